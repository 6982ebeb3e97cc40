// Differential test of the real operations against GMP's exact rationals. Decimal texts are drawn
// from a seeded generator (ZV_BIGINT_SEED repeats or varies a run); the value a real stands for is
// computed exactly from its fields, and every result is checked against the exact result of the
// operation on the operands' exact values. The mantissa carries 160 fraction bits, so a bound of
// 10^-40 leaves room for the truncations of the algorithms while still catching any wrong digit.
#include "bigint_helpers.h"

#include "bigint/real.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace {

constexpr int ROUNDS = 4000;

int byte_at(int s) { return s == PINT_BYTES - 1 ? 0 : s + 1; }

mpz_class power(unsigned long base, unsigned long n)
{
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), base, n);
    return r;
}

mpq_class ten_to(long n)
{
    mpq_class r(power(10, static_cast<unsigned long>(n < 0 ? -n : n)));
    return n < 0 ? mpq_class(1 / r) : r;
}

const mpq_class TOLERANCE = ten_to(-40);

// The value a real stands for: mantissa / 2^160 / 10 * 10^exponent, the mantissa read signed.
mpq_class value(const real &r)
{
    std::uint8_t little[PINT_BYTES];
    for (int s = 0; s < PINT_BYTES; ++s)
        little[s] = r.mantissa.byte[byte_at(s)];
    mpz_class m;
    mpz_import(m.get_mpz_t(), PINT_BYTES, -1, 1, 0, 0, little);
    if (little[PINT_BYTES - 1] & 0x80)
        m -= power(2, 8 * PINT_BYTES);
    mpq_class v(m, power(2, 160));
    v.canonicalize();
    v *= ten_to(r.exponent - 1);
    return r.negative ? mpq_class(-v) : v;
}

// The exact value of digits, an optional point and digits, and an optional exponent.
mpq_class text_value(const std::string &text)
{
    mpz_class digits = 0;
    long scale = 0, exponent = 0;
    bool after_point = false;
    std::string::size_type i = 0;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            after_point = true;
            continue;
        }
        digits = digits * 10 + (text[i] - '0');
        if (after_point)
            --scale;
    }
    if (i < text.size())
        exponent = std::strtol(text.c_str() + i + 1, nullptr, 10);
    return mpq_class(digits) * ten_to(scale + exponent);
}

// |x - y| <= TOLERANCE * |reference|.
::testing::AssertionResult close(const mpq_class &x, const mpq_class &y, const mpq_class &reference)
{
    if (abs(x - y) <= TOLERANCE * abs(reference))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << x.get_d() << " is not " << y.get_d();
}

// Zero is all zero; any other real has a top byte from 1 to 9 and a 0 or 1 sign flag.
::testing::AssertionResult normalised(const real &r)
{
    if (real_is_zero(r) ? r.negative == 0 && r.exponent == 0
                        : r.mantissa.byte[0] >= 1 && r.mantissa.byte[0] <= 9 && (r.negative == 0 || r.negative == 1))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << testing::PrintToString(r) << " is not normalised";
}

// The value of an image "0.ddd" or "-0.dddE<n>".
mpq_class image_value(const std::string &image)
{
    bool negative = image[0] == '-';
    std::string::size_type start = negative ? 3 : 2, mark = image.find('E');
    std::string digits = image.substr(start, mark == std::string::npos ? std::string::npos : mark - start);
    long exponent = mark == std::string::npos ? 0 : std::strtol(image.c_str() + mark + 1, nullptr, 10);
    mpq_class v = mpq_class(mpz_class(digits)) * ten_to(exponent - static_cast<long>(digits.size()));
    return negative ? mpq_class(-v) : v;
}

std::uint64_t seed()
{
    const char *text = std::getenv("ZV_BIGINT_SEED");
    return text && *text ? std::strtoull(text, nullptr, 0) : 0x5EED168;
}

class RealDifferential : public testing::Test {
protected:
    // Up to 60 digits with the point anywhere (or nowhere), runs of 0s and 9s now and then, and
    // an exponent half of the time.
    std::string text()
    {
        int count = 1 + static_cast<int>(rng_() % 60);
        std::string digits;
        char run = rng_() % 4 == 0 ? (rng_() % 2 ? '9' : '0') : 0;
        for (int i = 0; i < count; ++i)
            digits += run && rng_() % 5 ? run : static_cast<char>('0' + rng_() % 10);
        std::string::size_type point = rng_() % (digits.size() + 2);
        if (point <= digits.size())
            digits.insert(point, ".");
        if (rng_() % 2)
            digits += "e" + std::to_string(static_cast<long>(rng_() % 61) - 30);
        return digits;
    }

    real from_text(const std::string &t)
    {
        real r;
        EXPECT_EQ(real_from_text(r, t.c_str()), static_cast<int>(t.size())) << t;
        return r;
    }

    std::mt19937_64 rng_{seed()};
    ReportCapture capture;
};

TEST_F(RealDifferential, FromTextAndFromPint)
{
    for (int i = 0; i < ROUNDS; ++i) {
        std::string t = text();
        real r = from_text(t);
        EXPECT_TRUE(normalised(r)) << t;
        EXPECT_TRUE(close(value(r), text_value(t), text_value(t))) << t;

        std::int64_t n = static_cast<std::int64_t>(rng_()) >> (rng_() % 64);
        real_from_pint(r, int_pint(n));
        EXPECT_TRUE(normalised(r)) << n;
        EXPECT_TRUE(close(value(r), mpq_class(mpz_class(std::to_string(n))), mpq_class(n))) << n;
    }
    EXPECT_EQ(capture.errors(), 0);
}

TEST_F(RealDifferential, Arithmetic)
{
    for (int i = 0; i < ROUNDS; ++i) {
        std::string ta = text(), tb = text();
        real a = from_text(ta), b = from_text(tb);
        if (rng_() % 2)
            real_sub(a, real_zero, a);
        if (rng_() % 2)
            real_sub(b, real_zero, b);
        mpq_class x = value(a), y = value(b);
        mpq_class larger = abs(x) > abs(y) ? x : y;
        real r;

        real_add(r, a, b);
        EXPECT_TRUE(normalised(r));
        EXPECT_TRUE(close(value(r), x + y, larger)) << ta << " + " << tb;
        real_sub(r, a, b);
        EXPECT_TRUE(normalised(r));
        EXPECT_TRUE(close(value(r), x - y, larger)) << ta << " - " << tb;
        real_mul(r, a, b);
        EXPECT_TRUE(normalised(r));
        EXPECT_TRUE(close(value(r), x * y, x * y)) << ta << " * " << tb;
        if (y != 0) {
            real_div(r, a, b);
            EXPECT_TRUE(normalised(r));
            EXPECT_TRUE(close(value(r), x / y, x / y)) << ta << " / " << tb;
        }
        capture.clear();
    }
}

TEST_F(RealDifferential, CompareIsExactOnTheValues)
{
    for (int i = 0; i < ROUNDS; ++i) {
        std::string ta = text();
        real a = from_text(ta);
        // Half of the pairs are near-equal: the same text, or the same value written otherwise.
        real b;
        switch (rng_() % 4) {
        case 0:
            b = a;
            break;
        case 1:
            b = from_text(ta + "0");
            if (ta.find('.') == std::string::npos && ta.find('e') == std::string::npos)
                b = from_text(ta + ".0");
            break;
        default:
            b = from_text(text());
        }
        if (rng_() % 3 == 0)
            real_sub(a, real_zero, a);
        mpq_class x = value(a), y = value(b);
        int expected = x < y ? -1 : x > y ? 1 : 0;
        EXPECT_EQ(real_compare(a, b), expected) << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
    }
}

TEST_F(RealDifferential, ImageStaysWithinItsLastDigit)
{
    for (int i = 0; i < ROUNDS; ++i) {
        std::string t = text();
        real r = from_text(t);
        if (rng_() % 2)
            real_sub(r, real_zero, r);
        int digits = 1 + static_cast<int>(rng_() % 19);
        char text[REAL_IMAGE_SIZE];
        real_image(r, digits, text);
        std::string image = text;
        if (real_is_zero(r)) {
            EXPECT_EQ(image, "0.0");
            continue;
        }
        std::string::size_type start = r.negative ? 3 : 2;
        ASSERT_EQ(image.substr(0, start), r.negative ? "-0." : "0.") << t;
        std::string::size_type mark = image.find('E');
        std::string::size_type length = (mark == std::string::npos ? image.size() : mark) - start;
        EXPECT_GE(length, 1u) << image;
        EXPECT_LE(length, static_cast<std::size_t>(digits)) << image;
        // Cut digits are truncated, or rounded by dropping a last digit 0-3 or 7-9: the image is
        // off by less than four units of the place of the last digit asked for.
        mpq_class units = ten_to(r.exponent - digits) * 4;
        EXPECT_LT(abs(image_value(image) - value(r)), units) << t << " with " << digits << " digits: " << image;
    }
}

} // namespace
