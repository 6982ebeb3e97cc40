// The decimal floating value of constant arithmetic, built on pint.
//
// The mantissa is read as a fixed-point number: its top byte is a decimal digit and bytes 1-20
// are a binary fraction of 160 bits. A normalised non-zero real has a top byte from 1 to 9 and
// means 0.d1d2d3... x 10^exponent, d1 being the top byte and the following decimal digits coming
// from the fraction; 15 is mantissa 1.5 with exponent 2. Zero has mantissa 0, exponent 0 and
// negative 0. No operation allocates; results go to the first argument, which may be an operand.
// Exponents saturate at the limits of 32 bits.
#pragma once

#include "bigint/pint.h"

#include <cstdint>

struct real {
    std::int32_t negative; // 1 for a negative value
    pint mantissa;
    std::int32_t exponent; // power of ten
};

inline constexpr real real_zero{};

// A zero mantissa gives the real zero; a negative mantissa is negated and the sign flipped; the
// mantissa is then scaled by ten until its top byte is a digit from 1 to 9.
void real_normalise(real &r);

// -1, 0 or 1.
int real_compare(const real &a, const real &b);

void real_from_pint(real &dst, const pint &a);

// Reads digits, an optional point and digits, and an optional exponent (E or e, an optional sign,
// digits) from text; returns the number of characters read. Integer digits beyond the fiftieth
// significant one only scale the value.
int real_from_text(real &dst, const char *text);

void real_add(real &dst, const real &a, const real &b);
void real_sub(real &dst, const real &a, const real &b);
void real_mul(real &dst, const real &a, const real &b);
// A zero divisor reports DIVBYZERO and gives zero.
void real_div(real &dst, const real &a, const real &b);

bool real_is_zero(const real &r);

// Longest image plus its terminating null: "-0.", 19 digits, "E" and a 32-bit exponent.
constexpr int REAL_IMAGE_SIZE = 40;

// Writes "0.0" for zero, else "0." (or "-0.") followed by at most `digits` decimal digits of the
// mantissa (1 to 19; any other count means 19) and, for a non-zero exponent, "E" and the
// exponent. A digit count that cuts the mantissa rounds away a trailing run of 9s or 0s that ends
// in a stray last digit (7-9 after a 9, 0-3 after a 0). text needs REAL_IMAGE_SIZE bytes.
void real_image(const real &r, int digits, char *text);
