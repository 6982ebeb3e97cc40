/*
 * Does the unsigned arithmetic behind pint multiplication and division on arrays of 32-bit limbs,
 * lowest limb first. A caller takes the magnitude of a signed pint, converts it with to_limbs,
 * multiplies or divides, converts back with from_limbs and restores the sign with negated. The
 * functions share no state, and multiply and divide both skip the zero limbs at the top, so small
 * values take few steps.
 */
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
    // The initial carry is the one added after inverting the bits: 1 becomes 0xFE + 1 = 0xFF with
    // 0xFF in every higher byte, which is -1. Zero carries through all bytes and stays zero.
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
        // A negative difference wraps modulo 2^64 and sets bit 32: 0 - 1 stores 0xFFFFFFFF and
        // borrows 1 from the next limb.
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

namespace {

// The number of limbs up to the highest non-zero one.
int used(const Limbs &a)
{
    int n = COUNT;
    while (n > 0 && a[n - 1] == 0)
        --n;
    return n;
}

int leading_zeros(std::uint32_t x)
{
    int n = 0;
    // x must not be zero, or the loop would never end.
    for (; (x & 0x80000000u) == 0; x <<= 1)
        ++n;
    return n;
}

} // namespace

void multiply(const Limbs &a, const Limbs &b, Product &product)
{
    product.fill(0);
    int la = used(a), lb = used(b);
    for (int i = 0; i < la; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < lb; ++j) {
            // The sum cannot overflow: (2^32-1)^2 + 2 * (2^32-1) is exactly 2^64-1.
            std::uint64_t cell = std::uint64_t{a[i]} * b[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(cell);
            carry = cell >> 32;
        }
        product[i + lb] = static_cast<std::uint32_t>(carry);
    }
}

// Schoolbook long division on 32-bit digits (Knuth's algorithm D): the divisor is normalised so
// that its top digit has its high bit set, each quotient digit is estimated from the top two
// digits of the running remainder, corrected at most twice, and added back in the rare case the
// estimate was still one too large.
void divide(const Limbs &n, const Limbs &d, Limbs &quotient, Limbs &remainder)
{
    constexpr std::uint64_t BASE = std::uint64_t{1} << 32;
    // The outputs are cleared before the inputs are read, so they must be different objects from n
    // and d.
    quotient.fill(0);
    remainder.fill(0);
    int m = used(n), k = used(d);
    if (m < k) {
        remainder = n;
        return;
    }
    // One-limb divisors go apart because the general loop reads v[k - 2]; rest stays below d[0],
    // so each quotient digit fits 32 bits.
    if (k == 1) {
        std::uint64_t rest = 0;
        for (int i = m - 1; i >= 0; --i) {
            std::uint64_t current = (rest << 32) | n[i];
            quotient[i] = static_cast<std::uint32_t>(current / d[0]);
            rest = current % d[0];
        }
        remainder[0] = static_cast<std::uint32_t>(rest);
        return;
    }

    int shift = leading_zeros(d[k - 1]);
    std::uint32_t v[COUNT], u[COUNT + 1];
    // Scaling both numbers by the same power of two keeps the quotient. With shift 0 the
    // neighbour's bits are left out, since shifting a 32-bit value by 32 is undefined.
    for (int i = k - 1; i >= 0; --i)
        v[i] = (d[i] << shift) | (shift && i > 0 ? d[i - 1] >> (32 - shift) : 0);
    u[m] = shift ? n[m - 1] >> (32 - shift) : 0;
    for (int i = m - 1; i >= 0; --i)
        u[i] = (n[i] << shift) | (shift && i > 0 ? n[i - 1] >> (32 - shift) : 0);

    for (int j = m - k; j >= 0; --j) {
        std::uint64_t top = (std::uint64_t{u[j + k]} << 32) | u[j + k - 1];
        std::uint64_t qhat = top / v[k - 1], rhat = top % v[k - 1];
        while (qhat >= BASE || qhat * v[k - 2] > ((rhat << 32) | u[j + k - 2])) {
            --qhat;
            rhat += v[k - 1];
            if (rhat >= BASE)
                break;
        }
        // u[j .. j+k] -= qhat * v
        std::uint64_t carry = 0, borrow = 0;
        for (int i = 0; i < k; ++i) {
            std::uint64_t product = qhat * v[i] + carry;
            carry = product >> 32;
            std::uint64_t t = std::uint64_t{u[i + j]} - (product & 0xFFFFFFFFu) - borrow;
            u[i + j] = static_cast<std::uint32_t>(t);
            borrow = t >> 63;
        }
        std::uint64_t t = std::uint64_t{u[j + k]} - carry - borrow;
        u[j + k] = static_cast<std::uint32_t>(t);
        // A negative result means that qhat was one too large: v is added back once, and the carry
        // out of the top digit is dropped because it cancels the borrow.
        if (t >> 63) {
            --qhat;
            std::uint64_t back = 0;
            for (int i = 0; i < k; ++i) {
                std::uint64_t sum = std::uint64_t{u[i + j]} + v[i] + back;
                u[i + j] = static_cast<std::uint32_t>(sum);
                back = sum >> 32;
            }
            u[j + k] = static_cast<std::uint32_t>(u[j + k] + back);
        }
        quotient[j] = static_cast<std::uint32_t>(qhat);
    }
    // The remainder was scaled along with the dividend, so it is shifted back.
    for (int i = 0; i < k; ++i)
        remainder[i] = (u[i] >> shift) | (shift ? u[i + 1] << (32 - shift) : 0);
}

} // namespace limbs
