// Differential test of the pint operations against GMP's exact integers. Operands are drawn from
// a seeded generator (set ZV_BIGINT_SEED to repeat or vary a run); every expected value is GMP's
// exact result reduced to 168 bits, and the overflow reports are checked against the rule each
// operation documents.
#include "bigint_helpers.h"

#include "bigint/pint.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int BITS = 8 * PINT_BYTES;
constexpr int ROUNDS = 20000;

// Must agree with the mapping in the helpers: significance 0 to 19 sits in byte[1] to byte[20],
// and the top byte, 20, in byte[0].
int byte_at(int s) { return s == PINT_BYTES - 1 ? 0 : s + 1; }

mpz_class power2(unsigned long n)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 2, n);
    return r;
}

const mpz_class TWO_168 = power2(BITS);
const mpz_class TWO_167 = power2(BITS - 1);

// The value reduced to the 168-bit range -2^167 .. 2^167-1.
mpz_class wrap(const mpz_class &v)
{
    // The floor remainder is non-negative even for a negative value, and its upper half then
    // stands for the negatives: -1 becomes 2^168 - 1 and returns to -1, while 2^167 becomes
    // -2^167.
    mpz_class r;
    mpz_fdiv_r_2exp(r.get_mpz_t(), v.get_mpz_t(), BITS);
    if (r >= TWO_167)
        r -= TWO_168;
    return r;
}

pint to_pint(const mpz_class &v)
{
    mpz_class u;
    mpz_fdiv_r_2exp(u.get_mpz_t(), v.get_mpz_t(), BITS);
    // mpz_export writes no more bytes than the value needs, and none for zero, so the array has to
    // start out cleared. The reduction above keeps the value within its 21 bytes.
    std::uint8_t little[PINT_BYTES] = {};
    std::size_t count = 0;
    mpz_export(little, &count, -1, 1, 0, 0, u.get_mpz_t());
    pint a;
    for (int s = 0; s < PINT_BYTES; ++s)
        a.byte[byte_at(s)] = little[s];
    return a;
}

mpz_class to_mpz(const pint &a)
{
    std::uint8_t little[PINT_BYTES];
    for (int s = 0; s < PINT_BYTES; ++s)
        little[s] = a.byte[byte_at(s)];
    mpz_class v;
    // The import reads the bytes as unsigned, least significant first; the correction below
    // restores the sign.
    mpz_import(v.get_mpz_t(), PINT_BYTES, -1, 1, 0, 0, little);
    if (v >= TWO_167)
        v -= TWO_168;
    return v;
}

// The top byte of a 168-bit value, signed.
int top_byte(const mpz_class &v)
{
    mpz_class t;
    // Floor division by 2^160 keeps the sign: -1 gives -1, 2^160 - 1 gives 0, 2^160 gives 1 and
    // -2^167 gives -128. The value must already lie in the 168-bit range.
    mpz_fdiv_q_2exp(t.get_mpz_t(), v.get_mpz_t(), BITS - 8);
    return static_cast<int>(t.get_si());
}

std::uint64_t seed()
{
    const char *text = std::getenv("ZV_BIGINT_SEED");
    // Base 0 accepts decimal as well as 0x notation. An unset or empty variable selects the fixed
    // default, so runs repeat unless a seed is given.
    return text && *text ? std::strtoull(text, nullptr, 0) : 0x5EED168;
}

// Operands spread over the whole range, with many near the bounds, near the top-byte boundary,
// near powers of two and in the 64-bit range.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}

    mpz_class next()
    {
        // The remainder picks one family of operands, and each family has the same share of the
        // draws. The order of draws from the generator decides all later operands, so adding or
        // removing one changes what a given seed produces.
        switch (rng_() % 10) {
        case 8:
            return limb_pattern();
        case 0:
            return wrap(bits(BITS));
        case 1:
            return signed_(bits(1 + rng_() % (BITS - 1)));
        case 2:
            // Within 1000 of the largest value; the next case does the same at the smallest.
            return TWO_167 - 1 - small();
        case 3:
            return -TWO_167 + small();
        case 4:
            return mpz_class(static_cast<long>(rng_() % 2001) - 1000);
        case 5:
            // Plus or minus a power of two, moved by -2 to 2. With the exponent 167 this can leave
            // the range, hence the wrap: 2^167 becomes -2^167.
            return wrap(signed_(power2(rng_() % BITS)) + static_cast<long>(rng_() % 5) - 2);
        case 6:
            return mpz_class(static_cast<long>(rng_()));
        case 7:
            // Magnitudes within 256 of 2^160, so the top byte of a positive one is 0 or 1, the
            // boundary on which the overflow rule of sums turns.
            return signed_(power2(160) + static_cast<long>(rng_() % 513) - 256);
        default:
            return signed_(bits(1 + rng_() % 40));
        }
    }

    // The bound n must not be zero.
    unsigned long below(unsigned long n) { return rng_() % n; }

    // A value whose 32-bit digits are extreme ones: the estimates of long division by such
    // digits are the ones that need correcting.
    mpz_class limb_pattern()
    {
        static const unsigned long digits[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0x80000001,
                                               0xFFFFFFFE, 0xFFFFFFFF, 0xFFFF, 0x10000};
        // Up to six digits make 192 bits, more than a pint holds, so the result is wrapped below.
        int count = 1 + static_cast<int>(rng_() % 6);
        mpz_class v = 0;
        for (int i = 0; i < count; ++i) {
            // About a quarter of the digits are random, the others come from the table.
            unsigned long digit = rng_() % 4 == 0 ? rng_() & 0xFFFFFFFF : digits[rng_() % std::size(digits)];
            v = (v << 32) + digit;
        }
        return signed_(wrap(v));
    }

private:
    mpz_class bits(unsigned long count)
    {
        mpz_class v = 0;
        // Whole 64-bit words are gathered and the surplus is cut off afterwards: 65 bits take two
        // draws, of which the low 65 bits stay.
        for (unsigned long done = 0; done < count; done += 64) {
            mpz_class word(static_cast<unsigned long>(rng_()));
            v = (v << 64) + word;
        }
        mpz_fdiv_r_2exp(v.get_mpz_t(), v.get_mpz_t(), count);
        return v;
    }
    mpz_class small() { return mpz_class(static_cast<unsigned long>(rng_() % 1000)); }
    // The negation is converted explicitly because GMP's operators give expression objects, and
    // both branches need one common type.
    mpz_class signed_(const mpz_class &v) { return rng_() & 1 ? mpz_class(-v) : v; }

    std::mt19937_64 rng_;
};

// A fresh fixture is built for each test, so each one restarts the generator from the same seed
// and gives the same operands whether it runs alone or with the others.
class PintDifferential : public testing::Test {
protected:
    // Kept for the failure messages, so that a failing run can be repeated through the environment
    // variable.
    void SetUp() override { trace_ = std::to_string(seed()); }

    Operands operands{seed()};
    ReportCapture capture;
    std::string trace_;

    // Checks the pint result of one operation and the number of OVERFLOW reports it made.
    void expect(const char *what, const mpz_class &a, const mpz_class &b, const pint &result,
                const mpz_class &expected, bool overflow)
    {
        // The expected value may be given unreduced; it is wrapped here, so callers pass the exact
        // result.
        EXPECT_EQ(to_mpz(result), wrap(expected))
            << what << " of " << a.get_str() << " and " << b.get_str() << " (seed " << trace_ << ")";
        EXPECT_EQ(capture.errors(), overflow ? 1 : 0)
            << what << " of " << a.get_str() << " and " << b.get_str() << " (seed " << trace_ << ")";
        // Clearing after each check gives the next operation a zero count and keeps the reporter
        // from holding back a repeated OVERFLOW.
        capture.clear();
    }
};

TEST_F(PintDifferential, RoundTripAndCompare)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next(), b = operands.next();
        // Fatal, unlike the other checks, since every later comparison relies on these two
        // conversions.
        ASSERT_EQ(to_mpz(to_pint(a)), a);
        int expected = a < b ? -1 : a > b ? 1 : 0;
        EXPECT_EQ(pint_compare(to_pint(a), to_pint(b)), expected) << a.get_str() << " vs " << b.get_str();
        EXPECT_EQ(pint_compare(to_pint(a), to_pint(a)), 0);
    }
}

TEST_F(PintDifferential, AddAndSub)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next(), b = operands.next();
        pint r;
        int ta = top_byte(a), tb = top_byte(b);

        pint_add(r, to_pint(a), to_pint(b));
        int tr = top_byte(to_mpz(r));
        // Only the signs of the top bytes count, and a top byte of 0 is neither positive nor
        // negative. Thus 2^167 - 1 plus 1 wraps without a report, because the top byte of 1 is 0.
        bool overflow = (ta > 0 && tb > 0 && tr < 0) || (ta < 0 && tb < 0 && tr > 0);
        expect("sum", a, b, r, a + b, overflow);

        pint_sub(r, to_pint(a), to_pint(b));
        tr = top_byte(to_mpz(r));
        // The same rule with the sign of the second operand turned round.
        overflow = (ta > 0 && tb < 0 && tr < 0) || (ta < 0 && tb > 0 && tr > 0);
        expect("difference", a, b, r, a - b, overflow);
    }
}

TEST_F(PintDifferential, Mul)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next(), b = operands.next();
        pint r;
        pint_mul(r, to_pint(a), to_pint(b));
        mpz_class product = a * b;
        // The bound applies to the magnitude, so a product of exactly -2^167 is reported although
        // it fits the pattern.
        expect("product", a, b, r, product, abs(product) >= TWO_167);
    }
}

TEST_F(PintDifferential, MulSmallAndAddSmall)
{
    const std::uint32_t factors[] = {0, 1, 2, 8, 10, 16, 255, 256, 1000, 0xFFFFFFFFu};
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next();
        // One time in three the factor is any 32-bit number, otherwise one of the listed ones.
        std::uint32_t k = operands.below(3) == 0 ? static_cast<std::uint32_t>(operands.below(1ul << 32))
                                                 : factors[operands.below(std::size(factors))];
        pint r;
        pint_mul_small(r, to_pint(a), k);
        mpz_class product = a * mpz_class(static_cast<unsigned long>(k));
        // A negative operand is reported for any factor from 2 up, even when the product fits: -1
        // times 2 gives -2 and a report.
        bool overflow = a >= 0 ? product >= TWO_167 : k >= 2;
        expect("small product", a, mpz_class(static_cast<unsigned long>(k)), r, product, overflow);

        int small = static_cast<int>(operands.below(2001)) - 1000;
        pint_add_small(r, to_pint(a), small);
        // No report is expected even when the sum wraps past a bound.
        expect("small sum", a, mpz_class(small), r, a + small, false);
    }
}

TEST_F(PintDifferential, DivideWithTheSignRule)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next(), b = operands.next();
        // A zero divisor is reported as DIVBYZERO, which would upset the count; pint_test.cpp
        // covers it.
        if (b == 0)
            continue;
        // The reference works on magnitudes: when exactly one operand is negative the quotient
        // is -(q + 1) with remainder |b| - r, or -q with 0 when the division is exact.
        mpz_class q = abs(a) / abs(b), r = abs(a) % abs(b);
        // For -7 by 2 the magnitudes give 3 and 1, which become -4 and 2 - 1 = 1.
        if ((a < 0) != (b < 0)) {
            if (r != 0) {
                q = -(q + 1);
                r = abs(b) - r;
            } else
                q = -q;
        }
        pint pq, pr;
        pint_divide(pq, to_pint(a), to_pint(b), pr);
        expect("quotient", a, b, pq, q, false);
        expect("remainder", a, b, pr, r, false);
        EXPECT_GE(to_mpz(pr), 0);
    }
}

TEST_F(PintDifferential, DivideExtremeDigits)
{
    for (int i = 0; i < 5 * ROUNDS; ++i) {
        mpz_class a = operands.limb_pattern(), b = operands.limb_pattern();
        if (b == 0)
            continue;
        mpz_class q = abs(a) / abs(b), r = abs(a) % abs(b);
        pint pq, pr;
        // Magnitudes keep the sign rule out of the way, so the quotient digits are compared as the
        // long division made them.
        pint_divide(pq, to_pint(abs(a)), to_pint(abs(b)), pr);
        expect("quotient", abs(a), abs(b), pq, q, false);
        expect("remainder", abs(a), abs(b), pr, r, false);
    }
    // Divisions whose first quotient digit estimate is too large even after its correction.
    const char *cases[][2] = {
        {"7fff800000000000", "800000000001"},
        {"800000000000000000000003", "200000000000000000000001"},
        {"80000000fffffffe00000000", "80000000ffffffff"},
        {"fffffffe00000000000000000000000000000000", "ffffffff00000000ffffffff"},
        {"7fffffff800000010000000000000000", "800000008000000200000005"},
    };
    for (const auto &c : cases) {
        mpz_class a(c[0], 16), b(c[1], 16);
        pint pq, pr;
        pint_divide(pq, to_pint(a), to_pint(b), pr);
        expect("quotient", a, b, pq, a / b, false);
        expect("remainder", a, b, pr, a % b, false);
    }
}

TEST_F(PintDifferential, ShortDivision)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next();
        int d = 1 + static_cast<int>(operands.below(255));
        // Short division reads the pattern as unsigned, so -1 is divided as 2^168 - 1. With the
        // divisor 1 the quotient can reach 2^167 or more, which expect() wraps back.
        mpz_class pattern = a < 0 ? a + TWO_168 : a;
        pint q;
        int rest;
        div_euclid_pint(q, to_pint(a), d, rest);
        expect("short quotient", a, mpz_class(d), q, pattern / d, false);
        EXPECT_EQ(rest, mpz_class(pattern % d).get_si()) << a.get_str() << " % " << d;
    }
}

TEST_F(PintDifferential, Shifts)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next();
        // Counts run from -100 to 599, taking in negative ones and ones beyond a single byte.
        int count = static_cast<int>(operands.below(700)) - 100;
        // Both results stay zero for a negative count, whatever the operand.
        mpz_class left = 0, right = 0;
        if (count >= 0) {
            // The low byte of the count is the distance: 300 shifts by 44.
            unsigned long distance = static_cast<unsigned long>(count) & 0xFF;
            mpz_mul_2exp(left.get_mpz_t(), a.get_mpz_t(), distance);
            // The right shift keeps the sign: GMP's floor division by 2^distance.
            mpz_fdiv_q_2exp(right.get_mpz_t(), a.get_mpz_t(), distance);
        }
        pint r;
        pint_shift_left(r, to_pint(a), count);
        expect("left shift", a, mpz_class(count), r, left, false);
        pint_shift_right(r, to_pint(a), count);
        expect("right shift", a, mpz_class(count), r, right, false);
    }
}

TEST_F(PintDifferential, BitwiseOperations)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next(), b = operands.next();
        pint r;
        pint_and(r, to_pint(a), to_pint(b));
        // GMP treats a negative number as two's complement with endless sign bits, so its results
        // agree with the 168-bit patterns once wrapped.
        expect("and", a, b, r, a & b, false);
        pint_or(r, to_pint(a), to_pint(b));
        expect("or", a, b, r, a | b, false);
        pint_xor(r, to_pint(a), to_pint(b));
        expect("xor", a, b, r, a ^ b, false);
        pint_not(r, to_pint(a));
        expect("not", a, b, r, ~a, false);
    }
}

TEST_F(PintDifferential, WidthOperations)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next();
        int count = 1 + static_cast<int>(operands.below(BITS - 1));
        mpz_class low;
        mpz_fdiv_r_2exp(low.get_mpz_t(), a.get_mpz_t(), count);
        // Bit count - 1 becomes the sign: with 8 bits, 0x7F stays 127 and 0x80 becomes 128 - 256 =
        // -128.
        mpz_class extended = low >= power2(count - 1) ? mpz_class(low - power2(count)) : low;

        pint r = to_pint(a);
        pint_truncate(r, count);
        expect("truncation", a, mpz_class(count), r, low, false);
        // Both operations work in place, so the operand has to be loaded again.
        r = to_pint(a);
        pint_sign_extend(r, count);
        expect("sign extension", a, mpz_class(count), r, extended, false);
        // The count leaves out the sign bit: 7 admits -128 to 127.
        bool fits = a >= -power2(count) && a < power2(count);
        EXPECT_EQ(pint_fits(to_pint(a), count), fits) << a.get_str() << " in " << count;
    }
}

TEST_F(PintDifferential, ToIntAndDecimalImage)
{
    for (int i = 0; i < ROUNDS; ++i) {
        mpz_class a = operands.next();
        // Few operands of the general mix lie near 2^31, so every second round draws from -2^32 to
        // 2^32 - 1, where about half of the values fit.
        if (i % 2)
            a = mpz_class(static_cast<long>(operands.below(1ul << 33)) - (1l << 32));
        std::int32_t out = 1;
        pint_to_int(out, to_pint(a));
        // The test is on the magnitude, so -2^31 does not fit although an int32 could hold it.
        bool fits = abs(a) < power2(31);
        EXPECT_EQ(out, fits ? a.get_si() : 0) << a.get_str();
        EXPECT_EQ(capture.errors(), fits ? 0 : 1) << a.get_str();
        capture.clear();

        char text[PINT_IMAGE_SIZE];
        pint_image(to_pint(a), PINT_DECIMAL, 0, text);
        EXPECT_EQ(text, a.get_str()) << a.get_str();
    }
}

} // namespace
