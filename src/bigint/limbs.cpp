#include "bigint/limbs.h"

namespace limbs {

bool is_zero(const pint &a)
{
    for (std::uint8_t b : a.byte)
        if (b != 0)
            return false;
    return true;
}

pint negated(const pint &a)
{
    pint r;
    unsigned carry = 1;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned sum = static_cast<std::uint8_t>(~a.byte[byte_at(s)]) + carry;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    return r;
}

pint magnitude(const pint &a) { return is_negative(a) ? negated(a) : a; }

Limbs to_limbs(const pint &a)
{
    Limbs l{};
    for (int s = 0; s < PINT_BYTES; ++s)
        l[s / 4] |= std::uint32_t{a.byte[byte_at(s)]} << (8 * (s % 4));
    return l;
}

pint from_limbs(const Limbs &l)
{
    pint a;
    for (int s = 0; s < PINT_BYTES; ++s)
        a.byte[byte_at(s)] = static_cast<std::uint8_t>(l[s / 4] >> (8 * (s % 4)));
    return a;
}

bool is_zero(const Limbs &l)
{
    for (std::uint32_t x : l)
        if (x != 0)
            return false;
    return true;
}

int compare(const Limbs &a, const Limbs &b)
{
    for (int i = COUNT - 1; i >= 0; --i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

void subtract(Limbs &a, const Limbs &b)
{
    std::uint64_t borrow = 0;
    for (int i = 0; i < COUNT; ++i) {
        std::uint64_t diff = std::uint64_t{a[i]} - b[i] - borrow;
        a[i] = static_cast<std::uint32_t>(diff);
        borrow = (diff >> 32) & 1;
    }
}

void shift_left_one(Limbs &a, unsigned in_bit)
{
    std::uint32_t carry = in_bit & 1;
    for (std::uint32_t &x : a) {
        std::uint32_t out = x >> 31;
        x = (x << 1) | carry;
        carry = out;
    }
}

int bit_length(const Limbs &a)
{
    for (int i = COUNT - 1; i >= 0; --i)
        if (a[i] != 0) {
            int bits = 32;
            while ((a[i] >> (bits - 1)) == 0)
                --bits;
            return 32 * i + bits;
        }
    return 0;
}

void multiply(const Limbs &a, const Limbs &b, Product &product)
{
    product.fill(0);
    for (int i = 0; i < COUNT; ++i) {
        if (a[i] == 0)
            continue;
        std::uint64_t carry = 0;
        for (int j = 0; j < COUNT; ++j) {
            std::uint64_t cell = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(cell);
            carry = cell >> 32;
        }
        product[i + COUNT] = static_cast<std::uint32_t>(carry);
    }
}

void divide(const Limbs &n, const Limbs &d, Limbs &quotient, Limbs &remainder)
{
    quotient.fill(0);
    remainder.fill(0);
    if (bit_length(n) <= 64 && bit_length(d) <= 64) {
        std::uint64_t nn = (std::uint64_t{n[1]} << 32) | n[0];
        std::uint64_t dd = (std::uint64_t{d[1]} << 32) | d[0];
        std::uint64_t q = nn / dd, r = nn % dd;
        quotient[0] = static_cast<std::uint32_t>(q);
        quotient[1] = static_cast<std::uint32_t>(q >> 32);
        remainder[0] = static_cast<std::uint32_t>(r);
        remainder[1] = static_cast<std::uint32_t>(r >> 32);
        return;
    }
    // Restoring long division, one bit at a time from the dividend's highest set bit. The
    // remainder stays below d, so shifting it left never leaves the 192 bits.
    for (int bit = bit_length(n) - 1; bit >= 0; --bit) {
        shift_left_one(remainder, (n[bit / 32] >> (bit % 32)) & 1);
        if (compare(remainder, d) >= 0) {
            subtract(remainder, d);
            quotient[bit / 32] |= std::uint32_t{1} << (bit % 32);
        }
    }
}

} // namespace limbs
