// The 168-bit two's-complement integer of constant arithmetic.
//
// A pint is 21 bytes with value semantics:
//   byte[0]        bits 160-167, read as a signed byte (its bit 7 is the sign of the value);
//   byte[1..20]    bits 0-159, least significant byte first.
// The value is byte[0] * 2^160 + the unsigned little-endian number of bytes 1-20; the range is
// -2^167 .. 2^167-1. No operation allocates. Results go to the first argument, which may be one of
// the operands. Overflow and division by zero are reported as errors (OVERFLOW, DIVBYZERO) and the
// run goes on with the documented result.
#pragma once

#include <cstdint>

constexpr int PINT_BYTES = 21;

struct pint {
    std::uint8_t byte[PINT_BYTES];
};

inline bool operator==(const pint &a, const pint &b)
{
    for (int i = 0; i < PINT_BYTES; ++i)
        if (a.byte[i] != b.byte[i])
            return false;
    return true;
}
inline bool operator!=(const pint &a, const pint &b) { return !(a == b); }

// Zero, and the digits 0 to 9 (pint_digits[0] is zero).
inline constexpr pint pint_zero{};
inline constexpr pint pint_digits[10] = {
    {{0, 0}}, {{0, 1}}, {{0, 2}}, {{0, 3}}, {{0, 4}},
    {{0, 5}}, {{0, 6}}, {{0, 7}}, {{0, 8}}, {{0, 9}},
};
inline constexpr pint pint_one = pint_digits[1];

// Sign-extends a 32-bit value.
void pint_from_int(pint &dst, std::int32_t value);

// Signed comparison: -1, 0 or 1.
int pint_compare(const pint &a, const pint &b);

// dst = 1 when a is zero, else 0.
void pint_is_zero(pint &dst, const pint &a);

// True when every bit from position `count` upward equals the bit at `count`: for a non-negative
// value, a < 2^count; for a negative one, a >= -2^count. A negative count is taken as 0.
bool pint_fits(const pint &a, int count);

// Clears every bit at position `count` and above (keeps an unsigned `count`-bit value).
// A count of 0 or less gives zero; 168 or more changes nothing.
void pint_truncate(pint &a, int count);

// Copies bit `count`-1 into every higher bit. A count of 0 or less gives zero; 168 or more changes
// nothing.
void pint_sign_extend(pint &a, int count);

void pint_not(pint &dst, const pint &a);
void pint_and(pint &dst, const pint &a, const pint &b);
void pint_or(pint &dst, const pint &a, const pint &b);
void pint_xor(pint &dst, const pint &a, const pint &b);

// A negative count gives zero; otherwise the distance is count modulo 256. Bits shifted out are
// lost without a report. The right shift is arithmetic: the vacated top bits take the sign, so
// that it rounds towards minus infinity.
void pint_shift_left(pint &dst, const pint &a, int count);
void pint_shift_right(pint &dst, const pint &a, int count);

// Wrapping addition and subtraction. OVERFLOW is judged on the top bytes only:
//   add: both operands' top bytes strictly positive (or both strictly negative) and the result's
//        top byte strictly of the other sign;
//   sub: the operands' top bytes of strictly opposite signs and the result's top byte strictly
//        opposite to the first operand's.
// So 2^167-1 plus 1 wraps to -2^167 without a report. The wrapped result is stored anyway.
void pint_add(pint &dst, const pint &a, const pint &b);
void pint_sub(pint &dst, const pint &a, const pint &b);

// dst = a + k, wrapping, without an overflow report (used to append a digit after
// pint_mul_small, which has already judged the range).
void pint_add_small(pint &dst, const pint &a, int k);

// dst = a * k (wrapped to 168 bits), meant for non-negative operands. OVERFLOW when the product
// of a non-negative operand exceeds 2^167-1; a negative operand reports it whenever k is 2 or more.
void pint_mul_small(pint &dst, const pint &a, std::uint32_t k);

// dst = a * b (wrapped to 168 bits). OVERFLOW when |a| * |b| is 2^167 or more, which includes
// an exact product of -2^167.
void pint_mul(pint &dst, const pint &a, const pint &b);

// Short division of the 168-bit pattern of a, read as unsigned, by d in 1..255: dst is the
// quotient and `remainder` receives 0..d-1. Any other d is the internal error ERRINTFCT.
void div_euclid_pint(pint &dst, const pint &a, int d, int &remainder);

// General division. A zero divisor reports DIVBYZERO and gives zero quotient and remainder.
// Otherwise q and r come from the magnitudes; when exactly one operand is negative, the quotient
// becomes -(q + 1) and the remainder |b| - r if r is non-zero, else -q and 0. The remainder is
// never negative: -7 / 2 gives -4 and 1, 7 / -2 gives -4 and 1, -7 / -2 gives 3 and 1.
// -2^167 / -1 wraps to -2^167 without a report.
void pint_divide(pint &quotient, const pint &a, const pint &b, pint &remainder);

// The 32-bit value of a; when |a| does not fit in 31 bits (-2^31 included) OVERFLOW is reported
// and the result is 0.
void pint_to_int(std::int32_t &out, const pint &a);

// Image formats of pint_image; 3 and 6 are decimal as well.
enum PintImageType {
    PINT_HEX_H = 0,     // 0FFH: upper-case digits, "H", a "0" before a leading letter
    PINT_DECIMAL = 1,   // -5
    PINT_BINARY_B = 2,  // 11111111B
    PINT_BINARY_0B = 7, // 0b11111111
    PINT_HEX_0X = 8,    // 0xFF
};

// Longest image plus its terminating null: 168 binary digits with "0b".
constexpr int PINT_IMAGE_SIZE = 171;

// Writes the image of a in `type` into text (PINT_IMAGE_SIZE bytes). Decimal ignores the width.
// Hexadecimal and binary print whole bytes of the two's-complement pattern: width 0 prints the
// minimal form (leading bytes that only repeat the sign left out, at least one byte: 0x00 bytes
// of a non-negative value, 0xFF bytes of a negative one while the byte below has its top bit
// set); another width prints at least the low ceil(|width| / 8) bytes. A width needing more than 21
// bytes reports OVERFLOW and leaves the text empty. An unknown type (4, 5, negative or above 8) is
// the internal error TRFSTRINT.
void pint_image(const pint &a, int type, int width, char *text);
