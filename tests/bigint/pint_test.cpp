/*
 * Checks the pint operations on hand-picked values where a rule changes: the ends of the range,
 * the step from the lower bytes into the top byte, counts and widths outside their normal range,
 * and destinations that are also operands. Most tests walk a table of cases and compare with
 * patterns built by the helpers. Where reports matter, a capture object stands by and is cleared
 * before each operation, so a case sees its own reports alone. The two death tests check arguments
 * that end the process, which gtest runs in a child.
 */
#include "bigint_helpers.h"

#include "bigint/pint.h"
#include "diagnostics/catalogue.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> NO_REPORT;
const std::vector<std::string> OVERFLOW_REPORT{"OVERFLOW"};

pint p2(int n) { return power_of_two(n); }
// Takes 64 bits, so n(0xFFFFFFFFLL) is the positive 2^32 - 1 and not -1.
pint n(std::int64_t v) { return int_pint(v); }

// Reads the bytes by their raw index, because the helpers go through a mapping of their own. The
// lowest byte is byte[1], significance rises up to byte[20], and byte[0] is the top one.
TEST(PintLayout, FromIntSignExtendsIntoTheTopByte)
{
    pint a;
    pint_from_int(a, -1);
    for (int i = 0; i < PINT_BYTES; ++i)
        EXPECT_EQ(a.byte[i], 0xFF) << "byte " << i;

    // Bit 7 of the lowest byte is not a sign: the bytes above it must stay zero.
    pint_from_int(a, 255);
    EXPECT_EQ(a.byte[1], 0xFF);
    for (int i = 2; i < PINT_BYTES; ++i)
        EXPECT_EQ(a.byte[i], 0x00) << "byte " << i;
    EXPECT_EQ(a.byte[0], 0x00);

    pint_from_int(a, 0x12345678);
    EXPECT_EQ(a.byte[1], 0x78);
    // The highest of the four bytes of an int lands in byte[4]; everything above it is sign fill.
    EXPECT_EQ(a.byte[4], 0x12);
    EXPECT_EQ(a.byte[0], 0x00);

    pint_from_int(a, INT32_MIN);
    EXPECT_EQ(a, n(INT32_MIN));
    EXPECT_EQ(a.byte[4], 0x80);
    EXPECT_EQ(a.byte[0], 0xFF);
}

TEST(PintLayout, ConstantsAreTheDigits)
{
    EXPECT_EQ(pint_zero, n(0));
    EXPECT_EQ(pint_one, n(1));
    // The table is indexed by the digit's own value, 0 to 9.
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(pint_digits[d], n(d)) << d;
}

// The order is signed through the top byte alone; the lower bytes compare as unsigned. So 2^160,
// with top byte 1, exceeds the twenty FF bytes of 2^160 - 1.
TEST(PintCompare, SignedOrder)
{
    struct Case {
        pint a, b;
        int expected;
    };
    const Case cases[] = {
        {n(0), n(0), 0},
        {n(1), n(2), -1},
        {n(-1), n(0), -1},
        {n(0), n(-1), 1},
        {n(-2), n(-1), -1},
        {max_pint(), min_pint(), 1},
        {min_pint(), max_pint(), -1},
        {max_pint(), max_pint(), 0},
        // The top byte decides before the lower ones.
        {p2(160), hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 1},
        // Lower bytes compare unsigned, from byte 20 down.
        {p2(159), p2(158), 1},
        {n(0x80), n(0x7F), 1},
        {plus(p2(100), n(1)), p2(100), 1},
        {n(-256), n(-255), -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pint_compare(c.a, c.b), c.expected) << pint_hex(c.a) << " vs " << pint_hex(c.b);
        // Swapping the operands must negate the result, which also requires exactly 1 and -1
        // rather than just any positive or negative number.
        EXPECT_EQ(pint_compare(c.b, c.a), -c.expected) << pint_hex(c.b) << " vs " << pint_hex(c.a);
    }
}

// The answer is itself a pint, 1 for zero and 0 otherwise. The operands 2^160 and 2^167 have
// nonzero bits in the top byte alone, so a scan that left out byte[0] would take them for zero.
TEST(PintCompare, IsZeroGivesOneOrZero)
{
    struct Case {
        pint a, expected;
    };
    const Case cases[] = {
        {n(0), n(1)}, {n(1), n(0)}, {n(-1), n(0)}, {p2(160), n(0)}, {min_pint(), n(0)}, {p2(159), n(0)},
    };
    for (const Case &c : cases) {
        // Starts from 77, a value that is no valid answer, so a destination left unwritten shows
        // up.
        pint dst = n(77);
        pint_is_zero(dst, c.a);
        EXPECT_EQ(dst, c.expected) << pint_hex(c.a);
    }
    pint same = n(0);
    // The operand must be examined before the destination is written, as they are the same object.
    pint_is_zero(same, same);
    EXPECT_EQ(same, n(1));
}

// The count is the number of bits besides the sign: 7 admits -128 to 127, and 0 admits just 0 and
// -1. A negative count acts like 0 in the cases here, and from 167 up both ends of the range fit.
TEST(PintBits, Fits)
{
    struct Case {
        pint a;
        int count;
        bool expected;
    };
    const Case cases[] = {
        {n(0xFFFFFFFFLL), 32, true},
        {n(0x100000000LL), 32, false},
        {n(0), 0, true},
        {n(1), 0, false},
        {n(-1), 0, true},
        {n(127), 7, true},
        {n(128), 7, false},
        {n(-128), 7, true},
        {n(-129), 7, false},
        {n(-0x100000000LL), 32, true},
        {n(-0x100000001LL), 32, false},
        {max_pint(), 167, true},
        {max_pint(), 166, false},
        {min_pint(), 167, true},
        {min_pint(), 166, false},
        {min_pint(), 500, true},
        {p2(159), 160, true},
        {p2(160), 160, false},
        {n(1), -5, false},
        {n(0), -5, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pint_fits(c.a, c.count), c.expected) << pint_hex(c.a) << " in " << c.count;
}

// Truncation keeps the low bits and clears the rest, while extension copies bit count - 1 upwards.
// For 0x2A5 with 3 bits, the low bits 101 give 5 and, read as signed, 5 - 8 = -3. A count of zero
// or less gives zero in both, and one of 168 or more leaves the value alone.
TEST(PintBits, TruncateAndSignExtend)
{
    struct Case {
        pint a;
        int count;
        pint truncated, extended;
    };
    const Case cases[] = {
        {n(0x1FF), 8, n(0xFF), n(-1)},
        {n(0x17F), 8, n(0x7F), n(0x7F)},
        {n(0x80), 8, n(0x80), n(-128)},
        {n(-1), 32, n(0xFFFFFFFFLL), n(-1)},
        {n(-1), 1, n(1), n(-1)},
        {n(0x2A5), 3, n(5), n(-3)},
        {n(-1), 0, n(0), n(0)},
        {n(-1), -4, n(0), n(0)},
        {n(-1), 168, n(-1), n(-1)},
        {n(12345), 1000, n(12345), n(12345)},
        {max_pint(), 167, max_pint(), neg(n(1))},
        {min_pint(), 167, n(0), n(0)},
        {hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 160,
         hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), n(-1)},
        {p2(159), 160, p2(159), neg(p2(159))},
        {plus(p2(161), p2(160)), 161, p2(160), neg(p2(160))},
    };
    for (const Case &c : cases) {
        // Each operation overwrites its argument, so each gets its own copy.
        pint t = c.a;
        pint_truncate(t, c.count);
        EXPECT_EQ(t, c.truncated) << pint_hex(c.a) << " truncated to " << c.count;
        pint e = c.a;
        pint_sign_extend(e, c.count);
        EXPECT_EQ(e, c.extended) << pint_hex(c.a) << " extended from " << c.count;
    }
}

// Lined up digit by digit, the two patterns pair ones with ones, zeros with ones, ones with zeros
// and zeros with zeros, so each operation is seen on every combination of bits.
TEST(PintBits, BitwiseOverAllBytes)
{
    pint a = hex_pint("F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0");
    pint b = hex_pint("FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF");
    pint r;
    pint_not(r, a);
    EXPECT_EQ(r, hex_pint("0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F0F"));
    pint_and(r, a, b);
    EXPECT_EQ(r, hex_pint("F000F000F000F000F000F000F000F000F000F000F0"));
    pint_or(r, a, b);
    EXPECT_EQ(r, hex_pint("FFF0FFF0FFF0FFF0FFF0FFF0FFF0FFF0FFF0FFF0FF"));
    pint_xor(r, a, b);
    EXPECT_EQ(r, hex_pint("0FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00F"));
    pint_not(r, n(0));
    EXPECT_EQ(r, n(-1));
    // The destination may be an operand.
    pint x = n(6);
    // 6 and 3 share just bit 1, which leaves 2.
    pint_and(x, x, n(3));
    EXPECT_EQ(x, n(2));
    pint_xor(x, x, x);
    EXPECT_EQ(x, n(0));
}

// A negative count gives zero for both directions, even for -1, whereas a long right shift of -1
// by a valid count stays -1. Otherwise the distance is the count modulo 256: 264 shifts by 8,
// taking 3 to 0x300, and 256 does not shift at all. Distances of 168 to 255 push out every bit to
// the left. A right shift rounds downwards, so -7 by 1 gives -4.
TEST(PintBits, Shifts)
{
    struct Case {
        pint a;
        int count;
        pint left, right;
    };
    const Case cases[] = {
        {n(1), 0, n(1), n(1)},
        {n(1), 1, n(2), n(0)},
        {n(0x81), 7, n(0x4080), n(1)},
        {n(0xABCD), 8, n(0xABCD00), n(0xAB)},
        {n(0xABCD), 12, n(0xABCD000), n(0xA)},
        {n(1), -1, n(0), n(0)},
        {n(-1), -1, n(0), n(0)},
        {n(1), INT_MIN, n(0), n(0)},
        // The distance is the low byte of the count.
        {n(3), 264, n(0x300), n(0)},
        {n(0x300), 256, n(0x300), n(0x300)},
        {n(5), 255, n(0), n(0)},
        {n(1), 167, min_pint(), n(0)},
        {n(1), 168, n(0), n(0)},
        {min_pint(), 167, n(0), n(-1)},
        {max_pint(), 166, neg(p2(166)), n(1)},
        {p2(160), 1, p2(161), p2(159)},
        {p2(159), 1, p2(160), p2(158)},
        {p2(159), 9, n(0), p2(150)},
        // A negative value shifts right arithmetically.
        {n(-8), 1, n(-16), n(-4)},
        {n(-7), 1, n(-14), n(-4)},
        {n(-1), 200, n(0), n(-1)},
        {min_pint(), 160, n(0), n(-128)},
    };
    for (const Case &c : cases) {
        pint r;
        pint_shift_left(r, c.a, c.count);
        EXPECT_EQ(r, c.left) << pint_hex(c.a) << " << " << c.count;
        pint_shift_right(r, c.a, c.count);
        EXPECT_EQ(r, c.right) << pint_hex(c.a) << " >> " << c.count;
    }
    pint x = n(0x10);
    // Moving bytes within one object must not overwrite any that are still to be read: 0x10 goes
    // to 0x100 and then back down to 1.
    pint_shift_left(x, x, 4);
    EXPECT_EQ(x, n(0x100));
    pint_shift_right(x, x, 8);
    EXPECT_EQ(x, n(1));
}

// One row for an operation on two operands: the wrapped result and the codes it must report, in
// order. An empty list demands silence.
struct BinaryCase {
    pint a, b, expected;
    std::vector<std::string> reports;
};

void check_binary(void (*operation)(pint &, const pint &, const pint &), const char *name,
                  const std::vector<BinaryCase> &cases)
{
    ReportCapture capture;
    for (const BinaryCase &c : cases) {
        // Without this, the reports of earlier rows would add up, and a repeated OVERFLOW would be
        // held back by the reporter.
        capture.clear();
        pint r;
        operation(r, c.a, c.b);
        EXPECT_EQ(r, c.expected) << pint_hex(c.a) << ' ' << name << ' ' << pint_hex(c.b);
        EXPECT_EQ(capture.codes(), c.reports) << pint_hex(c.a) << ' ' << name << ' ' << pint_hex(c.b);
        // Compares the reporter's own count as well as the captured lines, since the two are kept
        // separately.
        EXPECT_EQ(capture.errors(), static_cast<int>(c.reports.size()));
    }
}

// A report needs both operands' top bytes on the same side of zero and the sum's top byte on the
// other, with 0 on neither side. The smallest value plus -1 has top bytes -128 and -1 and a sum
// with 127, so it is reported. The smallest value added to itself wraps to 0, whose top byte is
// not positive, and goes unreported.
TEST(PintArithmetic, AddReportsOnTopByteSigns)
{
    check_binary(pint_add, "+",
                 {
                     {n(2), n(3), n(5), NO_REPORT},
                     {n(-2), n(3), n(1), NO_REPORT},
                     {n(0xFF), n(1), n(0x100), NO_REPORT},
                     {n(-1), n(-1), n(-2), NO_REPORT},
                     {hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), n(1), p2(160), NO_REPORT},
                     // Both top bytes positive, the sum reaches 2^167.
                     {p2(166), p2(166), min_pint(), OVERFLOW_REPORT},
                     {max_pint(), p2(160), plus(min_pint(), plus(p2(160), n(-1))), OVERFLOW_REPORT},
                     // The top byte of 1 is 0, not positive: the wrap goes unreported.
                     {max_pint(), n(1), min_pint(), NO_REPORT},
                     {n(1), max_pint(), min_pint(), NO_REPORT},
                     // Both top bytes negative, the sum comes out positive.
                     {min_pint(), n(-1), max_pint(), OVERFLOW_REPORT},
                     {neg(p2(166)), neg(plus(p2(166), n(1))), max_pint(), OVERFLOW_REPORT},
                     // ... but a top byte of 0 is not positive.
                     {min_pint(), min_pint(), n(0), NO_REPORT},
                     {neg(p2(166)), neg(p2(166)), min_pint(), NO_REPORT},
                 });
}

// The wrap is judged by top bytes here too, so the two ends differ. The largest value minus -1 is
// reported, as -1 has the negative top byte 0xFF. The smallest minus 1 wraps just the same but
// goes unreported, since the top byte of 1 is 0.
TEST(PintArithmetic, SubReportsOnTopByteSigns)
{
    check_binary(pint_sub, "-",
                 {
                     {n(1), n(2), n(-1), NO_REPORT},
                     {n(5), n(-3), n(8), NO_REPORT},
                     {n(0), n(0), n(0), NO_REPORT},
                     {p2(160), n(1), hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), NO_REPORT},
                     {p2(160), neg(p2(160)), p2(161), NO_REPORT},
                     {p2(166), neg(p2(166)), min_pint(), OVERFLOW_REPORT},
                     {neg(p2(166)), plus(p2(166), n(1)), max_pint(), OVERFLOW_REPORT},
                     {max_pint(), n(-1), min_pint(), OVERFLOW_REPORT},
                     {min_pint(), n(1), max_pint(), NO_REPORT},
                     {n(0), min_pint(), min_pint(), NO_REPORT},
                     {p2(163), neg(p2(163)), p2(164), NO_REPORT},
                 });
}

// The small operand is signed, so a borrow must run through all bytes: 0 plus -1 sets every one of
// them to FF.
TEST(PintArithmetic, AddSmallAppendsADigit)
{
    ReportCapture capture;
    struct Case {
        pint a;
        int k;
        pint expected;
    };
    const Case cases[] = {
        {n(120), 3, n(123)},
        {n(0xFF), 1, n(0x100)},
        {n(0), -1, n(-1)},
        {n(5), -7, n(-2)},
        {hex_pint("FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 1, p2(160)},
        {max_pint(), 1, min_pint()},
        {n(-1), 1, n(0)},
    };
    for (const Case &c : cases) {
        pint r;
        pint_add_small(r, c.a, c.k);
        EXPECT_EQ(r, c.expected) << pint_hex(c.a) << " + " << c.k;
    }
    // The count was not cleared between cases, so this covers the whole table, including the
    // largest value plus 1, which wraps silently.
    EXPECT_EQ(capture.errors(), 0);
}

// Unlike the sum, this reports on the product itself for an operand that is not negative: reaching
// 2^167 is enough, even from a top byte of 0, as with 2^159 times 256. A negative operand is
// judged by the factor alone.
TEST(PintArithmetic, MulSmall)
{
    ReportCapture capture;
    struct Case {
        pint a;
        std::uint32_t k;
        pint expected;
        std::vector<std::string> reports;
    };
    // Ten times this is 2^167 - 8, which still fits. One more gives 2^167 + 2, which wraps to the
    // smallest value plus 2 and is reported, so the two rows using it stand on either side of the
    // bound.
    pint big = hex_pint("0CCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCC"); // (2^167 - 1) / 10, rounded down
    const Case cases[] = {
        {n(123), 10, n(1230), NO_REPORT},
        {n(0xABC), 16, n(0xABC0), NO_REPORT},
        {n(7), 0, n(0), NO_REPORT},
        {n(0xFFFFFFFFLL), 0xFFFFFFFFu, hex_pint("FFFFFFFE00000001"), NO_REPORT},
        {big, 10, hex_pint("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF8"), NO_REPORT},
        {plus(big, n(1)), 10, plus(min_pint(), n(2)), OVERFLOW_REPORT},
        {p2(163), 16, min_pint(), OVERFLOW_REPORT},
        {p2(162), 16, p2(166), NO_REPORT},
        {p2(164), 16, n(0), OVERFLOW_REPORT},
        // The top byte is 0 and the product reaches the sign bit.
        {p2(159), 256, min_pint(), OVERFLOW_REPORT},
        {p2(158), 256, p2(166), NO_REPORT},
        // A negative operand overflows once the factor is 2 or more.
        {n(-1), 2, n(-2), OVERFLOW_REPORT},
        {n(-1), 1, n(-1), NO_REPORT},
        {n(-1), 0, n(0), NO_REPORT},
    };
    for (const Case &c : cases) {
        capture.clear();
        pint r;
        pint_mul_small(r, c.a, c.k);
        EXPECT_EQ(r, c.expected) << pint_hex(c.a) << " * " << c.k;
        EXPECT_EQ(capture.codes(), c.reports) << pint_hex(c.a) << " * " << c.k;
    }
}

// The exact product decides, and the wrapped result is stored even when it is reported. The
// largest value times 2 is 2^168 - 2, kept as -2, and its square leaves 1. The largest value times
// -1 stays one short of the bound and is silent, while the smallest times 1 is reported although
// nothing is lost.
TEST(PintArithmetic, MulReportsWhenTheMagnitudeReaches2To167)
{
    check_binary(pint_mul, "*",
                 {
                     {n(6), n(7), n(42), NO_REPORT},
                     {n(-6), n(7), n(-42), NO_REPORT},
                     {n(6), n(-7), n(-42), NO_REPORT},
                     {n(-6), n(-7), n(42), NO_REPORT},
                     {n(0), min_pint(), n(0), NO_REPORT},
                     {max_pint(), n(1), max_pint(), NO_REPORT},
                     {max_pint(), n(-1), neg(max_pint()), NO_REPORT},
                     {p2(83), p2(83), p2(166), NO_REPORT},
                     {neg(p2(83)), p2(83), neg(p2(166)), NO_REPORT},
                     {n(0xFFFFFFFFFFFFLL), n(0xFFFFFFFFFFFFLL),
                      hex_pint("FFFFFFFFFFFE000000000001"), NO_REPORT},
                     {p2(83), p2(84), min_pint(), OVERFLOW_REPORT},
                     {p2(100), p2(100), n(0), OVERFLOW_REPORT},
                     {max_pint(), n(2), n(-2), OVERFLOW_REPORT},
                     {max_pint(), max_pint(), n(1), OVERFLOW_REPORT},
                     // Exactly -2^167 still counts as reaching 2^167; the result is right.
                     {neg(p2(83)), p2(84), min_pint(), OVERFLOW_REPORT},
                     {min_pint(), n(1), min_pint(), OVERFLOW_REPORT},
                     {min_pint(), n(-1), min_pint(), OVERFLOW_REPORT},
                     {n(-1), n(-1), n(1), NO_REPORT},
                 });
}

// Each step feeds the previous result back in, so one wrong value makes the later checks fail as
// well. The chain runs 12, 24, 76, 5776, 57760, 57763, and then 577 with remainder 63.
TEST(PintArithmetic, OperandsMayBeTheDestination)
{
    ReportCapture capture;
    pint x = n(12);
    pint_add(x, x, x);
    EXPECT_EQ(x, n(24));
    pint_sub(x, n(100), x);
    EXPECT_EQ(x, n(76));
    pint_mul(x, x, x);
    EXPECT_EQ(x, n(5776));
    pint_mul_small(x, x, 10);
    EXPECT_EQ(x, n(57760));
    pint_add_small(x, x, 3);
    EXPECT_EQ(x, n(57763));
    pint r;
    pint_divide(x, x, n(100), r);
    EXPECT_EQ(x, n(577));
    EXPECT_EQ(r, n(63));
    pint y = n(-7);
    pint z = n(2);
    // The divisor doubles as the remainder's destination, so it must be read in full before the
    // remainder is written. The magnitudes give 3 and 1, and the opposite signs turn them into -4
    // and 2 - 1 = 1.
    pint_divide(y, y, z, z);
    EXPECT_EQ(y, n(-4));
    EXPECT_EQ(z, n(1));
    int rest;
    div_euclid_pint(x, x, 10, rest);
    EXPECT_EQ(x, n(57));
    EXPECT_EQ(rest, 7);
    EXPECT_EQ(capture.errors(), 0);
}

// The division works on magnitudes. With opposite signs an inexact quotient q becomes -(q + 1) and
// the remainder |b| - r; with equal signs both stay as they are. So -1 by 5 goes from 0 and 1 to
// -1 and 4. The remainder is never negative, even for a negative divisor: 5 by the smallest value
// gives -1 and 2^167 - 5.
TEST(PintDivision, SignRule)
{
    ReportCapture capture;
    struct Case {
        pint a, b, quotient, remainder;
    };
    const Case cases[] = {
        {n(7), n(2), n(3), n(1)},
        {n(-7), n(2), n(-4), n(1)},
        {n(7), n(-2), n(-4), n(1)},
        {n(-7), n(-2), n(3), n(1)},
        {n(6), n(-3), n(-2), n(0)},
        {n(-6), n(3), n(-2), n(0)},
        {n(-6), n(-3), n(2), n(0)},
        {n(0), n(-5), n(0), n(0)},
        {n(1), n(5), n(0), n(1)},
        {n(-1), n(5), n(-1), n(4)},
        {max_pint(), n(1), max_pint(), n(0)},
        {max_pint(), max_pint(), n(1), n(0)},
        {min_pint(), n(1), min_pint(), n(0)},
        {min_pint(), n(2), neg(p2(166)), n(0)},
        {min_pint(), max_pint(), n(-2), plus(max_pint(), n(-1))},
        {min_pint(), min_pint(), n(1), n(0)},
        {n(5), min_pint(), n(-1), plus(max_pint(), n(-4))},
        // The magnitude 2^167 has no positive pint: the quotient wraps.
        {min_pint(), n(-1), min_pint(), n(0)},
        {plus(p2(100), n(3)), p2(50), p2(50), n(3)},
        {neg(plus(p2(100), n(3))), p2(50), neg(plus(p2(50), n(1))), plus(p2(50), n(-3))},
        {hex_pint("123456789ABCDEF0123456789ABCDEF0123456789A"), n(0x1000),
         hex_pint("123456789ABCDEF0123456789ABCDEF01234567"), n(0x89A)},
        {n(0x7FFFFFFFFFFFFFFFLL), n(3), n(0x2AAAAAAAAAAAAAAALL), n(1)},
    };
    for (const Case &c : cases) {
        pint q, r;
        pint_divide(q, c.a, c.b, r);
        EXPECT_EQ(q, c.quotient) << pint_hex(c.a) << " / " << pint_hex(c.b);
        EXPECT_EQ(r, c.remainder) << pint_hex(c.a) << " % " << pint_hex(c.b);
    }
    // Nothing in the table is reported, not even the smallest value divided by -1, whose quotient
    // wraps.
    EXPECT_EQ(capture.errors(), 0);
}

TEST(PintDivision, ByZeroReportsAndGivesZeros)
{
    ReportCapture capture;
    for (const pint &a : {n(0), n(7), n(-7), max_pint(), min_pint()}) {
        capture.clear();
        // Nonzero at the start, so that the zeros checked below must have been written by the
        // division.
        pint q = n(99), r = n(98);
        pint_divide(q, a, n(0), r);
        EXPECT_EQ(q, n(0));
        EXPECT_EQ(r, n(0));
        EXPECT_EQ(capture.codes(), std::vector<std::string>{"DIVBYZERO"});
        EXPECT_EQ(capture.errors(), 1);
    }
    // Looks at the line left by the last round, as the lines are cleared at the start of each one.
    EXPECT_EQ(capture.lines().front(), "Quorvo-E-DIVBYZERO,  Division by zero");
}

// The sign bit counts as an ordinary bit here, in contrast to pint_divide: the smallest value by 2
// gives +2^166. The divisor lies in 1 to 255. All 21 bytes of -1 are 255, so dividing by 255
// leaves 1 in each byte and no remainder.
TEST(PintDivision, ShortDivisionReadsThePatternUnsigned)
{
    struct Case {
        pint a;
        int d;
        pint quotient;
        int remainder;
    };
    const Case cases[] = {
        {n(123), 10, n(12), 3},
        {n(0), 7, n(0), 0},
        {n(255), 255, n(1), 0},
        {n(254), 255, n(0), 254},
        {max_pint(), 1, max_pint(), 0},
        // -1 is 2^168 - 1 unsigned.
        {n(-1), 255, hex_pint("010101010101010101010101010101010101010101"), 0},
        {n(-1), 16, hex_pint("0FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"), 15},
        {min_pint(), 2, p2(166), 0},
        {plus(p2(160), n(5)), 10, hex_pint("199999999999999999999999999999999999999A"), 1},
    };
    for (const Case &c : cases) {
        pint q;
        // No remainder can be -1, so a result that was not written is noticed.
        int rest = -1;
        div_euclid_pint(q, c.a, c.d, rest);
        EXPECT_EQ(q, c.quotient) << pint_hex(c.a) << " / " << c.d;
        EXPECT_EQ(rest, c.remainder) << pint_hex(c.a) << " % " << c.d;
    }
}

// Each parameter is a divisor outside 1 to 255, for which the short division stops the process
// instead of returning.
class PintDeathTest : public testing::TestWithParam<int> {};

TEST_P(PintDeathTest, ShortDivisionByOutOfRangeDivisorEndsTheRun)
{
    // No capture object exists in this test, so the message text has to be put into the catalogue
    // here.
    message_catalogue.insert("ERRINTFCT", "%1Internal error in the function %2");
    pint q;
    int rest;
    // The statement runs in a child process, which must exit with status 9 after writing the
    // expected text to its standard error.
    EXPECT_EXIT(div_euclid_pint(q, n(100), GetParam(), rest), testing::ExitedWithCode(9),
                "Quorvo-S-ERRINTFCT,  Internal error in the function gfmath div_euclid_pint");
}

// 0 and 256 lie directly outside the accepted range; the others are further off on both sides.
INSTANTIATE_TEST_SUITE_P(Divisors, PintDeathTest, testing::Values(0, 256, -1, 1000, INT_MIN));

// The magnitude has to stay below 2^31, so -2^31 is refused although an int32 could hold it. On
// overflow the output is set to 0. The values with bits above the lowest four bytes, such as
// 0x1234567800, show that the upper bytes are examined and not just cut off.
TEST(PintConversion, ToIntNeedsThirtyOneBits)
{
    ReportCapture capture;
    struct Case {
        pint a;
        std::int32_t expected;
        bool overflow;
    };
    const Case cases[] = {
        {n(0), 0, false},
        {n(1), 1, false},
        {n(-1), -1, false},
        {n(0x7FFFFFFF), INT32_MAX, false},
        {n(-0x7FFFFFFF), -INT32_MAX, false},
        {n(0x80000000LL), 0, true},
        {n(-0x80000000LL), 0, true},
        {n(0x100000000LL), 0, true},
        {n(0x1234567800LL), 0, true},
        {p2(160), 0, true},
        {max_pint(), 0, true},
        {min_pint(), 0, true},
    };
    for (const Case &c : cases) {
        capture.clear();
        std::int32_t out = 12345;
        pint_to_int(out, c.a);
        EXPECT_EQ(out, c.expected) << pint_hex(c.a);
        EXPECT_EQ(capture.codes(), c.overflow ? OVERFLOW_REPORT : NO_REPORT) << pint_hex(c.a);
    }
    capture.clear();
    std::int32_t out;
    pint_to_int(out, max_pint());
    ASSERT_EQ(capture.lines().size(), 1u);
    // The line ends in a blank: the text's second placeholder comes out empty.
    EXPECT_EQ(capture.lines()[0], "Quorvo-E-OVERFLOW,  Integer operation overflow ");
}

// Types 1, 3 and 6 give signed decimal and ignore the width. The others write whole bytes, as few
// as keep the value's sign or as many as the width asks for, its own sign being ignored: 17 bits
// take three bytes. A width too small for the value cuts nothing off. -129 needs FF7F, since 7F
// alone would read as 127. The form ending in "H" adds a 0 before a leading letter. The image does
// not tell signs apart: 128 and -128 both give 80H.
TEST(PintImage, Forms)
{
    ReportCapture capture;
    struct Case {
        pint a;
        int type, width;
        const char *expected;
    };
    const Case cases[] = {
        {n(-5), 1, 0, "-5"},
        {n(0), 1, 0, "0"},
        {n(5), 3, 0, "5"},
        {n(-1234567890123LL), 6, 0, "-1234567890123"},
        {n(-5), 1, -32, "-5"},
        {n(42), 1, 500, "42"},
        {max_pint(), 1, 0, "187072209578355573530071658587684226515959365500927"},
        {min_pint(), 1, 0, "-187072209578355573530071658587684226515959365500928"},
        {p2(160), 1, 0, "1461501637330902918203684832716283019655932542976"},
        // Hexadecimal with "H": a "0" goes before a leading letter.
        {n(255), 0, 8, "0FFH"},
        {n(255), 0, 0, "0FFH"},
        {n(0x7F), 0, 0, "7FH"},
        {n(0), 0, 0, "00H"},
        {n(0x1234), 0, 0, "1234H"},
        {n(0x1234), 0, 8, "1234H"},
        {n(0x1234), 0, 32, "00001234H"},
        {n(0x1234), 0, -32, "00001234H"},
        {n(0x1234), 0, 17, "001234H"},
        {n(-1), 0, 0, "0FFH"},
        {n(-1), 0, 16, "0FFFFH"},
        {n(-2), 0, 0, "0FEH"},
        {n(-256), 0, 0, "0FF00H"},
        {n(-128), 0, 0, "80H"},
        {n(-129), 0, 0, "0FF7FH"},
        {n(-129), 8, 0, "0xFF7F"},
        {n(-129), 2, 0, "1111111101111111B"},
        {n(0x80), 0, 0, "80H"},
        {n(-0x8000), 0, 0, "8000H"},
        {max_pint(), 0, 0, "7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFH"},
        {min_pint(), 0, 168, "800000000000000000000000000000000000000000H"},
        {min_pint(), 0, 0, "800000000000000000000000000000000000000000H"},
        {n(-1), 0, 168, "0FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFH"},
        // Hexadecimal with "0x".
        {n(255), 8, 0, "0xFF"},
        {n(0xABC), 8, 0, "0x0ABC"},
        {n(0xABC), 8, 32, "0x00000ABC"},
        {n(-1), 8, 0, "0xFF"},
        {n(0), 8, 0, "0x00"},
        // Binary, each byte as two groups of four.
        {n(5), 2, 0, "00000101B"},
        {n(0x1A5), 2, 0, "0000000110100101B"},
        {n(5), 7, 0, "0b00000101"},
        {n(-1), 7, 9, "0b1111111111111111"},
        {n(3), 7, 24, "0b000000000000000000000011"},
    };
    for (const Case &c : cases) {
        char text[PINT_IMAGE_SIZE];
        pint_image(c.a, c.type, c.width, text);
        EXPECT_STREQ(text, c.expected) << pint_hex(c.a) << " type " << c.type << " width " << c.width;
    }
    EXPECT_EQ(capture.errors(), 0);
}

// The "0b" form at full width is 2 + 168 characters, 171 with the terminating zero, which must be
// exactly the declared buffer size. A longer prefix or a wider pint needs a larger buffer.
TEST(PintImage, LongestImageFitsItsBuffer)
{
    char text[PINT_IMAGE_SIZE];
    pint_image(min_pint(), PINT_BINARY_0B, 168, text);
    EXPECT_EQ(std::string(text), "0b1" + std::string(167, '0'));
    EXPECT_EQ(std::string(text).size() + 1, static_cast<std::size_t>(PINT_IMAGE_SIZE));
}

TEST(PintImage, WidthBeyondTwentyOneBytesOverflows)
{
    ReportCapture capture;
    // Just the types that use the width; the decimal ones accept any, as the width of 500 above
    // shows.
    for (int type : {0, 2, 7, 8}) {
        // 169 is the first width past 21 bytes. INT_MIN has no positive counterpart in an int, so
        // it tests how the sign of the width is dropped.
        for (int width : {169, -169, 1000, INT_MIN, INT_MAX}) {
            capture.clear();
            // Filled beforehand, so that the empty text must come from the call.
            char text[PINT_IMAGE_SIZE] = "junk";
            pint_image(n(1), type, width, text);
            EXPECT_STREQ(text, "") << "type " << type << " width " << width;
            EXPECT_EQ(capture.codes(), OVERFLOW_REPORT) << "type " << type << " width " << width;
        }
    }
}

// Each parameter is a type number without an image form, which ends the process rather than
// leaving the text empty as too large a width does.
class PintImageDeathTest : public testing::TestWithParam<int> {};

TEST_P(PintImageDeathTest, UnknownTypeEndsTheRun)
{
    message_catalogue.insert("TRFSTRINT", "%1Cannot convert string %2 into an integer value");
    char text[PINT_IMAGE_SIZE];
    EXPECT_EXIT(pint_image(n(1), GetParam(), 0, text), testing::ExitedWithCode(9),
                "Quorvo-S-TRFSTRINT,  Cannot convert string gfmath pint_image into an integer value");
}

// 4 and 5 are gaps between the numbers in use, while -1 and 9 lie directly outside them.
INSTANTIATE_TEST_SUITE_P(Types, PintImageDeathTest, testing::Values(4, 5, 9, -1, 100));

} // namespace
