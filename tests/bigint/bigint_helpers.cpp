/*
 * Builds expected pint values one byte at a time through a single index mapping, without calling
 * the arithmetic under test, so the same mistake cannot sit on both sides of a comparison. The
 * decimal form is the exception, because it comes from pint_image. The capture object points the
 * process-wide reporter at its own vector while it lives, and its destructor removes the sink
 * again.
 */
#include "bigint_helpers.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Significance order: index 0 holds bits 0-7, index 20 bits 160-167.
int byte_at(int s) { return s == PINT_BYTES - 1 ? 0 : s + 1; }

pint negate_pattern(const pint &a)
{
    pint r;
    // Inverts every bit and adds one. For zero the carry leaves the top byte and is dropped,
    // giving zero again, and the pattern of 2^167 negates to itself.
    unsigned carry = 1;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned v = (~a.byte[byte_at(s)] & 0xFFu) + carry;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(v);
        carry = v >> 8;
    }
    return r;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The failure is not fatal, so the caller carries on with the digit taken as 0.
    ADD_FAILURE() << "bad hexadecimal digit " << c;
    return 0;
}

} // namespace

pint hex_pint(const std::string &text)
{
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = text.substr(negative ? 1 : 0);
    // A longer pattern fails the test but still gives a value, made of its last 42 digits.
    if (digits.size() > 2 * PINT_BYTES)
        ADD_FAILURE() << "pattern too long: " << text;
    pint a = pint_zero;
    // Digits are taken from the right, two to a byte: for "1A5", 5 and A fill the lowest byte as
    // 0xA5 and 1 goes into the next.
    int nibble = 0;
    for (auto it = digits.rbegin(); it != digits.rend() && nibble < 2 * PINT_BYTES; ++it, ++nibble)
        a.byte[byte_at(nibble / 2)] |= static_cast<std::uint8_t>(hex_value(*it) << (4 * (nibble % 2)));
    return negative ? negate_pattern(a) : a;
}

pint neg(const pint &a) { return negate_pattern(a); }

pint plus(const pint &a, const pint &b)
{
    pint r;
    unsigned carry = 0;
    for (int s = 0; s < PINT_BYTES; ++s) {
        // At most 255 + 255 + 1 = 511, so the carry is 0 or 1; the one leaving the top byte is
        // dropped, which wraps the sum modulo 2^168.
        unsigned v = a.byte[byte_at(s)] + b.byte[byte_at(s)] + carry;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(v);
        carry = v >> 8;
    }
    return r;
}

pint max_pint() { return plus(power_of_two(167), int_pint(-1)); }

pint min_pint() { return power_of_two(167); }

pint int_pint(std::int64_t value)
{
    std::uint64_t bits = static_cast<std::uint64_t>(value);
    pint a;
    for (int s = 0; s < PINT_BYTES; ++s)
        a.byte[byte_at(s)] = s < 8 ? static_cast<std::uint8_t>(bits >> (8 * s)) : value < 0 ? 0xFF : 0x00;
    return a;
}

pint power_of_two(int n)
{
    pint a = pint_zero;
    // For n = 160 this is significance 20, stored in byte[0] with the value 1.
    a.byte[byte_at(n / 8)] = static_cast<std::uint8_t>(1u << (n % 8));
    return a;
}

std::string pint_hex(const pint &a)
{
    std::string out;
    char pair[3];
    for (int s = PINT_BYTES - 1; s >= 0; --s) {
        std::snprintf(pair, sizeof pair, "%02X", a.byte[byte_at(s)]);
        out += pair;
    }
    return out;
}

std::string decimal(const pint &a)
{
    char text[PINT_IMAGE_SIZE];
    pint_image(a, PINT_DECIMAL, 0, text);
    return text;
}

void PrintTo(const pint &a, std::ostream *os) { *os << "pint 0x" << pint_hex(a); }

void PrintTo(const real &r, std::ostream *os)
{
    *os << "real{negative " << r.negative << ", mantissa 0x" << pint_hex(r.mantissa) << ", exponent "
        << r.exponent << "}";
}

ReportCapture::ReportCapture()
{
    message_catalogue.insert("OVERFLOW", "%1Integer operation overflow %2");
    message_catalogue.insert("DIVBYZERO", "%1Division by zero");
    message_catalogue.insert("ERRINTFCT", "%1Internal error in the function %2");
    message_catalogue.insert("TRFSTRINT", "%1Cannot convert string %2 into an integer value");
    // The sink holds this object's address, so the object must stay where it is until the
    // destructor has removed the sink.
    set_report_sink([this](const std::string &line) { lines_.push_back(line); });
    clear();
}

ReportCapture::~ReportCapture()
{
    set_report_sink(nullptr);
    reset_reporter();
}

void ReportCapture::clear()
{
    lines_.clear();
    reset_reporter();
}

int ReportCapture::errors() const { return error_count(); }

std::vector<std::string> ReportCapture::codes() const
{
    // A line reads "Quorvo-<letter>-<code>,  <text>".
    std::vector<std::string> out;
    for (const std::string &line : lines_) {
        // With the second '-' at index 8 the code starts at 9 and runs up to the comma.
        std::string::size_type start = line.find('-', line.find('-') + 1) + 1;
        out.push_back(line.substr(start, line.find(',') - start));
    }
    return out;
}
