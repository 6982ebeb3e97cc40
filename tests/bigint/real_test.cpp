/*
 * Checks the decimal floating-point type real against fixed expected results: its field layout,
 * normalisation, conversion from integers and text, comparison, the four operations and printing.
 * Small helpers build operands from integers or text. Many results are read back through image, so
 * a fault in conversion or printing also shows up in the arithmetic tests, while same looks at the
 * raw fields where the representation itself matters. Several tests walk a table of cases, and
 * some hold a ReportCapture to check which errors were reported.
 */
#include "bigint_helpers.h"

#include "bigint/real.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Drops the count of characters read, which the FromText test checks on its own. Text that does
// not start with a number gives zero, as the "x" case there shows.
real from_text(const char *text)
{
    real r;
    real_from_text(r, text);
    return r;
}

real from_int(std::int64_t v)
{
    real r;
    real_from_pint(r, int_pint(v));
    return r;
}

// The buffer is filled with x first, so a terminator that real_image failed to write would leave
// stray characters in the string instead of being hidden by a zero byte that happened to be there.
std::string image(const real &r, int digits = 19)
{
    char text[REAL_IMAGE_SIZE];
    std::memset(text, 'x', sizeof text);
    real_image(r, digits, text);
    return text;
}

// Subtracts from zero instead of setting the sign flag, so a zero operand stays all zero.
real negated(const real &r)
{
    real minus;
    real_sub(minus, real_zero, r);
    return minus;
}

// Compares field by field, so equal values scaled differently are not the same: mantissa 25 with
// exponent 0 differs from 2.5 with exponent 1. real_compare, in contrast, goes by value.
bool same(const real &a, const real &b)
{
    return a.negative == b.negative && a.mantissa == b.mantissa && a.exponent == b.exponent;
}

TEST(RealLayout, FifteenIsOnePointFiveTimesTenSquared)
{
    real r = from_int(15);
    EXPECT_EQ(r.negative, 0);
    EXPECT_EQ(r.exponent, 2);
    // The mantissa has 160 fraction bits, so 2^160 stands for 1 and 2^159 for a half, together
    // 1.5. The value is mantissa / 10 * 10^exponent, here 1.5 / 10 * 100 = 15, so the exponent
    // field is also the one printed after "0.15E".
    EXPECT_EQ(r.mantissa, plus(power_of_two(160), power_of_two(159)));
    EXPECT_EQ(image(r), "0.15E2");

    // The sign lives in the flag alone: the mantissa is a magnitude and must match that of 15.
    real minus = from_int(-15);
    EXPECT_EQ(minus.negative, 1);
    EXPECT_EQ(minus.mantissa, r.mantissa);
    EXPECT_EQ(minus.exponent, 2);
}

TEST(RealLayout, ZeroIsAllZero)
{
    // Zero has a single form however it is written; the exponent 7 of "0e7" must not survive in
    // the fields.
    EXPECT_TRUE(same(from_int(0), real_zero));
    EXPECT_TRUE(same(from_text("0.000"), real_zero));
    EXPECT_TRUE(same(from_text("0e7"), real_zero));
    EXPECT_TRUE(real_is_zero(real_zero));
    EXPECT_FALSE(real_is_zero(from_int(1)));
    EXPECT_EQ(image(real_zero), "0.0");
}

TEST(RealNormalise, ScalesTheMantissaToOneDigit)
{
    struct Case {
        real in;
        real expected;
    };
    // 2 + 0.5 in units of 2^160; the next line is 16 + 8 + 1.
    pint two_and_a_half = plus(power_of_two(161), power_of_two(159));
    pint twenty_five = plus(plus(power_of_two(164), power_of_two(163)), power_of_two(160));
    // A mantissa of 10 or more is scaled down and the exponent raised to match. A negative
    // mantissa becomes positive and flips the flag, so flag 1 with -25 ends with flag 0. A zero
    // mantissa clears both flag and exponent, and a real already in normal form is left as it is.
    const Case cases[] = {
        {{0, twenty_five, 0}, {0, two_and_a_half, 1}},
        {{0, neg(twenty_five), 0}, {1, two_and_a_half, 1}},
        {{1, neg(twenty_five), 3}, {0, two_and_a_half, 4}},
        // 0.25 is scaled up: 2.5 with the exponent lowered.
        {{0, power_of_two(158), 0}, {0, two_and_a_half, -1}},
        {{1, pint_zero, 5}, real_zero},
        {{0, two_and_a_half, 7}, {0, two_and_a_half, 7}},
    };
    for (const Case &c : cases) {
        real r = c.in;
        real_normalise(r);
        EXPECT_TRUE(same(r, c.expected))
            << testing::PrintToString(c.in) << " gave " << testing::PrintToString(r);
    }
}

// Negating the most negative pint wraps to the same bits, so the magnitude has to be read
// unsigned, as 128. It becomes 1.28 with exponent 2, and 1.28 / 10 * 100 = 12.8 is the value
// printed.
TEST(RealNormalise, MostNegativeMantissaIsItsOwnMagnitude)
{
    real r{0, min_pint(), 0}; // -128 as a fixed-point mantissa
    real_normalise(r);
    EXPECT_EQ(r.negative, 1);
    EXPECT_EQ(r.exponent, 2);
    EXPECT_EQ(image(r), "-0.128E2");
}

TEST(RealConversion, FromPint)
{
    struct Case {
        pint a;
        const char *expected;
    };
    // Images carry no trailing zeros, so 100 prints a single digit. The largest and smallest pint
    // differ in magnitude by one, far beyond the 19 digits printed, so their images differ only in
    // sign.
    const Case cases[] = {
        {int_pint(1), "0.1E1"},
        {int_pint(-1), "-0.1E1"},
        {int_pint(100), "0.1E3"},
        {int_pint(1003), "0.1003E4"},
        {int_pint(999), "0.999E3"},
        {int_pint(-2147483648LL), "-0.2147483648E10"},
        {int_pint(12345678901234567LL), "0.12345678901234567E17"},
        {int_pint(2147483647), "0.2147483647E10"},
        {max_pint(), "0.1870722095783555735E51"},
        {min_pint(), "-0.1870722095783555735E51"},
        // 10^49 - 1: forty-nine 9s round up to the next power of ten.
        {hex_pint("6D79F82328EA3DA61E066EBB2F889FFFFFFFFFFFF"), "0.1E50"},
    };
    for (const Case &c : cases) {
        real r;
        real_from_pint(r, c.a);
        EXPECT_EQ(image(r), c.expected) << pint_hex(c.a);
    }
}

TEST(RealConversion, FromText)
{
    struct Case {
        const char *text;
        int length;
        const char *expected;
    };
    // Inputs longer than the mantissa can hold: 10^59 is above the largest pint, about 1.87 *
    // 10^50, so the digits cannot simply be gathered in one. The other two put the excess after
    // the point.
    const std::string sixty_digits = "1" + std::string(59, '0');
    const std::string tiny = "0." + std::string(59, '0') + "1";
    const std::string long_third = "0." + std::string(300, '3');
    // The length is the number of characters read. An exponent counts only when a digit follows
    // it, so "1e" and "1e+" both read one character and leave the rest to the caller.
    const Case cases[] = {
        {"0.5", 3, "0.5"},
        {".5", 2, "0.5"},
        {"1.5", 3, "0.15E1"},
        {"123", 3, "0.123E3"},
        {"7.", 2, "0.7E1"},
        {"0.1", 3, "0.1"},
        {"1.1", 3, "0.11E1"},
        {"0.001", 5, "0.1E-2"},
        {"3.14159", 7, "0.314159E1"},
        {"1e3", 3, "0.1E4"},
        {"1E+2", 4, "0.1E3"},
        {"2.5e-3", 6, "0.25E-2"},
        {"00012.5000", 10, "0.125E2"},
        {"123456789012345678901234567890", 30, "0.1234567890123456789E30"},
        {sixty_digits.c_str(), 60, "0.1E60"},
        {tiny.c_str(), 62, "0.1E-59"},
        {long_third.c_str(), 302, "0.3333333333333333333"},
        // Reading stops at the first character that is not part of the number.
        {"1.5f", 3, "0.15E1"},
        {"2E10L", 4, "0.2E11"},
        {"1e", 1, "0.1E1"},
        {"1e+", 1, "0.1E1"},
        {"1.2.3", 3, "0.12E1"},
        {"x", 0, "0.0"},
        // Exponents saturate instead of wrapping.
        {"1e99999999999999999999", 22, "0.1E2147483647"},
        {"1e-99999999999999999999", 23, "0.1E-2147483648"},
    };
    ReportCapture capture;
    for (const Case &c : cases) {
        real r;
        EXPECT_EQ(real_from_text(r, c.text), c.length) << c.text;
        EXPECT_EQ(image(r), c.expected) << c.text;
    }
    // Saturated exponents and text without a number are not reported as errors.
    EXPECT_EQ(capture.errors(), 0);
}

TEST(RealArithmetic, Compare)
{
    struct Case {
        real a, b;
        int expected;
    };
    // The exponent outweighs the leading digit: 1e5 is above 9e4 although 1 < 9, and negating both
    // reverses the order. In the last case the mantissa is 8 + 2 = 10 with exponent 0, and 10 / 10
    // = 1.
    const Case cases[] = {
        {from_text("1.5"), from_int(2), -1},
        {from_int(-1), from_int(1), -1},
        {real_zero, from_text("0.5"), -1},
        {from_int(-3), real_zero, -1},
        {from_int(-2), from_int(-1), -1},
        {from_text("1e5"), from_text("9e4"), 1},
        {negated(from_text("1e5")), negated(from_text("9e4")), -1},
        {from_text("0.25"), from_text("2.5e-1"), 0},
        {real_zero, real_zero, 0},
        {from_text("1e-40"), real_zero, 1},
        {from_int(15), from_text("15.0"), 0},
        // Unnormalised operands compare by value.
        {{1, pint_zero, 3}, real_zero, 0},
        {{0, plus(power_of_two(163), power_of_two(161)), 0}, from_int(1), 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(real_compare(c.a, c.b), c.expected) << image(c.a) << " vs " << image(c.b);
        // Swapping the operands must negate the result, which also covers each pair in the other
        // order.
        EXPECT_EQ(real_compare(c.b, c.a), -c.expected) << image(c.b) << " vs " << image(c.a);
    }
}

TEST(RealArithmetic, AddSubMulDiv)
{
    using Operation = void (*)(real &, const real &, const real &);
    struct Case {
        Operation operation;
        real a, b;
        const char *expected;
    };
    // With 1e2000000000 and 1e-2000000000 the exponents lie 4000000000 apart, more than a 32-bit
    // int holds, so their difference must not wrap. Taking 1e-25 from 0.13 leaves 0.12999...,
    // whose 19 printed digits end in 9s and round back to 0.13. Two thirds ends in 6, which is cut
    // without rounding. Squaring 1e2000000000 saturates the exponent.
    const Case cases[] = {
        {real_add, from_text("1.5"), from_text("2.25"), "0.375E1"},
        {real_add, from_int(1), from_int(-1), "0.0"},
        {real_add, from_text("0.1"), from_text("0.2"), "0.3"},
        {real_add, from_int(-5), from_int(3), "-0.2E1"},
        {real_add, from_int(3), from_int(-5), "-0.2E1"},
        {real_add, from_text("1e20"), from_int(1), "0.1E21"},
        {real_add, from_text("1e-60"), real_zero, "0.1E-59"},
        {real_add, real_zero, from_text("1e-60"), "0.1E-59"},
        {real_add, from_text("1e2000000000"), from_text("1e-2000000000"), "0.1E2000000001"},
        {real_add, from_int(99), from_int(1), "0.1E3"},
        {real_sub, from_int(5), from_int(3), "0.2E1"},
        {real_sub, from_int(3), from_int(5), "-0.2E1"},
        {real_sub, real_zero, from_text("2.5"), "-0.25E1"},
        {real_sub, real_zero, real_zero, "0.0"},
        {real_sub, from_text("0.75"), from_text("0.75"), "0.0"},
        {real_sub, from_int(1), from_text("1e-25"), "0.1E1"},
        {real_sub, from_text("0.13"), from_text("1e-25"), "0.13"},
        {real_add, from_text("0.13"), from_text("1e-25"), "0.13"},
        {real_mul, from_int(15), from_text("0.5"), "0.75E1"},
        {real_mul, from_int(-2), from_int(3), "-0.6E1"},
        {real_mul, from_int(-2), from_int(-3), "0.6E1"},
        {real_mul, real_zero, from_int(5), "0.0"},
        {real_mul, from_int(5), real_zero, "0.0"},
        {real_mul, from_text("1.1"), from_text("1.1"), "0.121E1"},
        {real_mul, from_text("1e10"), from_text("1e-10"), "0.1E1"},
        {real_mul, from_int(4), from_text("0.25"), "0.1E1"},
        {real_mul, from_text("1e2000000000"), from_text("1e2000000000"), "0.1E2147483647"},
        {real_div, from_int(1), from_int(3), "0.3333333333333333333"},
        {real_div, from_int(2), from_int(3), "0.6666666666666666666"},
        {real_div, from_int(15), from_text("0.5"), "0.3E2"},
        {real_div, from_int(1), from_int(-4), "-0.25"},
        {real_div, from_int(-1), from_int(-8), "0.125"},
        {real_div, real_zero, from_int(5), "0.0"},
        {real_div, from_int(1), from_text("1e-30"), "0.1E31"},
        {real_div, from_int(100), from_int(10), "0.1E2"},
    };
    ReportCapture capture;
    for (const Case &c : cases) {
        real r;
        c.operation(r, c.a, c.b);
        EXPECT_EQ(image(r), c.expected) << image(c.a) << " with " << image(c.b);
    }
    EXPECT_EQ(capture.errors(), 0);
}

TEST(RealArithmetic, DivisionByZeroReportsAndGivesZero)
{
    ReportCapture capture;
    for (const real &a : {from_int(5), real_zero, from_int(-2)}) {
        capture.clear();
        // Starts as 7 so that the zero found afterwards must have been written by real_div. Zero
        // divided by zero is reported in the same way.
        real r = from_int(7);
        real_div(r, a, real_zero);
        EXPECT_TRUE(same(r, real_zero));
        EXPECT_EQ(capture.codes(), std::vector<std::string>{"DIVBYZERO"});
    }
}

// Each operation must finish reading its operands before it overwrites the destination. The chain
// runs 1.5, 3, 9, 8, 1, so an early write would spoil the values that follow.
TEST(RealArithmetic, OperandsMayBeTheDestination)
{
    real x = from_text("1.5");
    real_add(x, x, x);
    EXPECT_EQ(image(x), "0.3E1");
    real_mul(x, x, x);
    EXPECT_EQ(image(x), "0.9E1");
    real_sub(x, x, from_int(1));
    EXPECT_EQ(image(x), "0.8E1");
    real_div(x, x, x);
    EXPECT_EQ(image(x), "0.1E1");
    // Here the destination is the second operand: 10 - 6 = 4.
    real y = from_int(6);
    real_sub(y, from_int(10), y);
    EXPECT_EQ(image(y), "0.4E1");
}

TEST(RealImage, DigitCountAndRounding)
{
    struct Case {
        real r;
        int digits;
        const char *expected;
    };
    real third;
    real_div(third, from_int(1), from_int(3));
    // Digit counts outside 1 to 19 give 19 digits. Otherwise digits are cut and the last one
    // decides: 0.1975 cut to 197 loses its 7 and 19 rounds up to 2, while 196 stays. Likewise 102
    // shrinks to 1, but 104 stays. The value 0.203125 is printed whole with 6 digits, yet with 3
    // it is cut to 203 and becomes 0.2.
    const Case cases[] = {
        {third, 5, "0.33333"},
        {third, 1, "0.3"},
        {third, 0, "0.3333333333333333333"},
        {third, 20, "0.3333333333333333333"},
        {third, -1, "0.3333333333333333333"},
        {from_int(-15), 19, "-0.15E2"},
        {from_text("0.5"), 1, "0.5"},
        {from_text("0.75"), 1, "0.7"},
        // A last digit 7 to 9 after a 9 rounds the run of 9s up.
        {from_text("0.1975"), 3, "0.2"},
        {from_text("0.1965"), 3, "0.196"},
        {from_text("0.0998"), 3, "0.1"},
        {from_text("0.998"), 3, "0.1E1"},
        {negated(from_text("99.8")), 3, "-0.1E3"},
        // A last digit 0 to 3 after a 0 drops the run of 0s.
        {from_text("0.1025"), 3, "0.1"},
        {from_text("0.1045"), 3, "0.104"},
        {from_text("0.2001"), 4, "0.2"},
        // Digits that end exactly are never rounded: 2.03125 and 5.078125 are binary fractions.
        {{0, plus(power_of_two(161), power_of_two(155)), 0}, 6, "0.203125"},
        {{0, plus(power_of_two(161), power_of_two(155)), 0}, 3, "0.2"},
        {{0, plus(plus(plus(power_of_two(162), power_of_two(160)), power_of_two(156)), power_of_two(154)), 0},
         7, "0.5078125"},
        {from_text("0.203125"), 19, "0.203125"},
        {from_int(1000), 2, "0.1E4"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(image(c.r, c.digits), c.expected) << image(c.r) << " with " << c.digits << " digits";
}

TEST(RealImage, LongestImageFitsItsBuffer)
{
    real minus_tiny, r;
    // 1e-2147483649 has mantissa 1 and the lowest 32-bit exponent, -2147483648. Dividing by 3
    // would need an exponent one lower, so it saturates there.
    real_sub(minus_tiny, real_zero, from_text("1e-2147483649"));
    real_div(r, minus_tiny, from_int(3));
    EXPECT_EQ(image(r), "-0.3333333333333333333E-2147483648");
    // The image has 34 characters: sign, "0.", 19 digits, E and an 11-character exponent. The
    // strict comparison keeps room for the terminator.
    EXPECT_LT(image(r).size(), static_cast<std::size_t>(REAL_IMAGE_SIZE));
}

} // namespace
