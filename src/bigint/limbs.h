// Inside the bigint library: a pint's bit pattern as little-endian 32-bit limbs, the form in which
// multiplication and division work. 192 bits hold the 168-bit pattern; the limbs above bit 167
// are zero after to_limbs and ignored by from_limbs.
#pragma once

#include "bigint/pint.h"

#include <array>
#include <cstdint>

namespace limbs {

constexpr int COUNT = 6;
using Limbs = std::array<std::uint32_t, COUNT>;
using Product = std::array<std::uint32_t, 2 * COUNT>;

// Index in pint::byte of the byte of significance s (0: bits 0-7 ... 20: bits 160-167).
constexpr int byte_at(int s) { return s == PINT_BYTES - 1 ? 0 : s + 1; }

inline bool is_negative(const pint &a) { return (a.byte[0] & 0x80) != 0; }

// The top byte read as a signed byte.
inline int top_byte(const pint &a) { return a.byte[0] < 128 ? a.byte[0] : a.byte[0] - 256; }

bool is_zero(const pint &a);
pint negated(const pint &a);
// |a| as an unsigned 168-bit pattern (-2^167 gives the pattern of 2^167).
pint magnitude(const pint &a);

Limbs to_limbs(const pint &a);
pint from_limbs(const Limbs &l);

bool is_zero(const Limbs &l);
int compare(const Limbs &a, const Limbs &b);
void subtract(Limbs &a, const Limbs &b);   // a -= b, a >= b
void shift_left_one(Limbs &a, unsigned in_bit);

// The full 384-bit product.
void multiply(const Limbs &a, const Limbs &b, Product &product);

// Unsigned division; d must not be zero.
void divide(const Limbs &n, const Limbs &d, Limbs &quotient, Limbs &remainder);

} // namespace limbs
