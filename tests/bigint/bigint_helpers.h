// Shared by the bigint tests: building pints from patterns, printing them, and capturing the
// reports of OVERFLOW and DIVBYZERO.
#pragma once

#include "bigint/pint.h"
#include "bigint/real.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// A pint from a hexadecimal pattern (most significant digit first, up to 42 digits, zero-extended),
// optionally preceded by "-" for its two's-complement negation. Built byte by byte, without the
// arithmetic under test.
pint hex_pint(const std::string &text);
// The pattern of a 64-bit value, sign-extended.
pint int_pint(std::int64_t value);
// 2^n (n in 0..167; 2^167 is the pattern of -2^167).
pint power_of_two(int n);
// Two's-complement negation and wrapping sum of patterns, for writing expected values.
pint neg(const pint &a);
pint plus(const pint &a, const pint &b);
// The extreme values.
pint max_pint();
pint min_pint();
// The pattern as 42 hexadecimal digits, for messages.
std::string pint_hex(const pint &a);

void PrintTo(const pint &a, std::ostream *os);
void PrintTo(const real &r, std::ostream *os);

std::string decimal(const pint &a);

// Installs a sink on the reporter, with the texts of the arithmetic diagnostics in the catalogue,
// and starts from zero counts. Each case calls clear() before the operation it checks, since the
// reporter holds back a repeated message at the same position.
class ReportCapture {
public:
    ReportCapture();
    ~ReportCapture();
    ReportCapture(const ReportCapture &) = delete;
    ReportCapture &operator=(const ReportCapture &) = delete;

    void clear();
    int errors() const;
    // The codes reported since the last clear(), in order.
    std::vector<std::string> codes() const;
    const std::vector<std::string> &lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};
