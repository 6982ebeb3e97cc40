/*
 * Decimal floating arithmetic on a wide fixed-point mantissa and a power of ten. The arithmetic
 * functions and real_compare copy their operands, bring the copies into the form real_normalise
 * produces, and work on those. Results are built in locals and stored at the end, which is what
 * lets the destination be one of the operands. real_from_text builds on real_from_pint for the
 * integer digits and on real_add for the fraction digits, and real_image turns a value back into
 * text.
 */
#include "bigint/real.h"

#include "bigint/limbs.h"
#include "diagnostics/reporter.h"

#include <cstdio>
#include <limits>

namespace {

// A mantissa below 10 * 2^160 vanishes after this many divisions by ten.
constexpr long long VANISHING_SHIFT = 52;

// Most integer digits that real_from_text accumulates exactly: 10^50 - 1 < 2^167.
constexpr int EXACT_DIGITS = 50;

// Exponents are worked out in long long and narrowed here, so adding or subtracting two 32-bit
// exponents cannot overflow before it saturates.
std::int32_t clamp_exponent(long long e)
{
    if (e > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (e < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(e);
}

// The remainder is dropped, so a mantissa loses its lowest digits by truncation, not by rounding.
void divide_by_ten(pint &m)
{
    int rest;
    div_euclid_pint(m, m, 10, rest);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// -1, 0 or 1 for a normalised real.
int sign_of(const real &r) { return limbs::is_zero(r.mantissa) ? 0 : r.negative ? -1 : 1; }

} // namespace

void real_normalise(real &r)
{
    // Zero has to leave early: the scaling loop below multiplies until the top byte is non-zero,
    // which would never happen.
    if (limbs::is_zero(r.mantissa)) {
        r = real_zero;
        return;
    }
    int negative = r.negative ? 1 : 0;
    if (limbs::is_negative(r.mantissa)) {
        r.mantissa = limbs::negated(r.mantissa);
        negative = !negative;
    }
    long long exponent = r.exponent;
    // The top byte is read unsigned: the magnitude of -2^167 keeps its top bit.
    while (r.mantissa.byte[0] > 9) {
        // A top byte of 15 becomes mantissa 1.5 with the exponent raised by one, which leaves the
        // value unchanged.
        divide_by_ten(r.mantissa);
        ++exponent;
    }
    // A mantissa with top byte 0 is below 2^160, so one multiplication gives less than 10 * 2^160:
    // the top byte cannot jump past 9.
    while (r.mantissa.byte[0] == 0) {
        pint_mul_small(r.mantissa, r.mantissa, 10);
        --exponent;
    }
    r.negative = negative;
    r.exponent = clamp_exponent(exponent);
}

int real_compare(const real &a, const real &b)
{
    real x = a, y = b;
    real_normalise(x);
    real_normalise(y);
    int sign_x = sign_of(x), sign_y = sign_of(y);
    if (sign_x != sign_y)
        return sign_x < sign_y ? -1 : 1;
    if (sign_x == 0)
        return 0;
    // With both top bytes between 1 and 9, a larger exponent means a larger magnitude; mantissas
    // matter only when the exponents are equal.
    int order = x.exponent != y.exponent ? (x.exponent < y.exponent ? -1 : 1)
                                          : pint_compare(x.mantissa, y.mantissa);
    // The order found is that of the magnitudes, so it turns round for two negative values.
    return sign_x < 0 ? -order : order;
}

// Takes decimal digits from the low end and pushes each in at the top of the mantissa. For 15,
// digit 5 gives mantissa 5 and exponent 1; digit 1 then gives 0.5 + 1 = 1.5 and exponent 2.
void real_from_pint(real &dst, const pint &a)
{
    real r = real_zero;
    r.negative = limbs::is_negative(a) ? 1 : 0;
    pint m = limbs::magnitude(a);
    while (!limbs::is_zero(m)) {
        int digit, rest;
        div_euclid_pint(m, m, 10, digit);
        div_euclid_pint(r.mantissa, r.mantissa, 10, rest);
        // The tenth shifted out of the 160-bit fraction is rounded half up.
        if (rest > 4)
            pint_add_small(r.mantissa, r.mantissa, 1);
        // The top byte is 0 here unless the rounding carried into it; keep that unit.
        r.mantissa.byte[0] = static_cast<std::uint8_t>(r.mantissa.byte[0] + digit);
        ++r.exponent;
    }
    real_normalise(r);
    dst = r;
}

// Neither leading blanks nor a sign are accepted. Text that starts with none of the expected
// characters stores zero and returns 0.
int real_from_text(real &dst, const char *text)
{
    const char *p = text;
    pint whole = pint_zero;
    int significant = 0;
    long long scale = 0;
    for (; is_digit(*p); ++p) {
        int digit = *p - '0';
        // Leading zeros do not count as significant. From the fifty-first significant digit on, a
        // digit is passed over and adds one to the exponent.
        if (significant == EXACT_DIGITS)
            ++scale;
        else if (significant > 0 || digit != 0) {
            pint_mul_small(whole, whole, 10);
            pint_add_small(whole, whole, digit);
            ++significant;
        }
    }
    real r;
    real_from_pint(r, whole);
    if (!real_is_zero(r))
        r.exponent = clamp_exponent(r.exponent + scale);

    if (*p == '.') {
        long long position = 0;
        for (++p; is_digit(*p); ++p) {
            int digit = *p - '0';
            // The first digit after the point has exponent 0 and the next -1: in ".05" the 5
            // becomes 0.5 x 10^-1.
            long long exponent = 1 - ++position;
            // A digit that real_add would divide down to nothing changes nothing.
            if (digit == 0 || (!real_is_zero(r) && r.exponent - exponent > VANISHING_SHIFT))
                continue;
            real term;
            real_from_pint(term, pint_digits[digit]);
            term.exponent = clamp_exponent(exponent);
            real_add(r, r, term);
        }
    }

    if (*p == 'e' || *p == 'E') {
        const char *q = p + 1;
        int sign = 1;
        if (*q == '+' || *q == '-')
            sign = *q++ == '-' ? -1 : 1;
        // An E without a digit after it is not consumed, so p stays in front of it and the
        // returned length excludes it.
        if (is_digit(*q)) {
            long long exponent = 0;
            // Accumulation stops once the value reaches 10^10. It therefore stays below 10^11,
            // which fits long long and still saturates the 32-bit exponent.
            for (; is_digit(*q); ++q)
                if (exponent < 10'000'000'000LL)
                    exponent = exponent * 10 + (*q - '0');
            p = q;
            if (!real_is_zero(r))
                r.exponent = clamp_exponent(r.exponent + sign * exponent);
        }
    }
    dst = r;
    return static_cast<int>(p - text);
}

void real_add(real &dst, const real &a, const real &b)
{
    real x = a, y = b;
    real_normalise(x);
    real_normalise(y);
    // Zero carries exponent 0. Aligning a value such as 1E-100 to it would divide that value away,
    // so zeros are handled first.
    if (real_is_zero(x)) {
        dst = y;
        return;
    }
    if (real_is_zero(y)) {
        dst = x;
        return;
    }
    // Bring the smaller exponent up to the larger one.
    real &small = x.exponent < y.exponent ? x : y;
    const real &large = x.exponent < y.exponent ? y : x;
    // Stopping at a vanished mantissa bounds the loop however far apart the exponents are; the
    // assignment after it makes them equal in that case too.
    while (small.exponent < large.exponent && !limbs::is_zero(small.mantissa)) {
        divide_by_ten(small.mantissa);
        ++small.exponent;
    }
    small.exponent = large.exponent;

    // For unlike signs the difference may come out negative, and real_normalise then flips the
    // sign: 3 + (-5) gives mantissa -2 with the sign of 3, which becomes 2 with negative 1.
    real r;
    r.negative = x.negative;
    r.exponent = x.exponent;
    if (x.negative == y.negative)
        pint_add(r.mantissa, x.mantissa, y.mantissa);
    else
        pint_sub(r.mantissa, x.mantissa, y.mantissa);
    real_normalise(r);
    dst = r;
}

void real_sub(real &dst, const real &a, const real &b)
{
    real opposite = b;
    real_normalise(opposite);
    // Zero keeps negative 0, as a normalised zero must.
    if (!real_is_zero(opposite))
        opposite.negative = !opposite.negative;
    real_add(dst, a, opposite);
}

void real_mul(real &dst, const real &a, const real &b)
{
    real x = a, y = b;
    real_normalise(x);
    real_normalise(y);
    if (real_is_zero(x) || real_is_zero(y)) {
        dst = real_zero;
        return;
    }
    // Fixed-point product: both mantissas carry 160 fraction bits, so drop 160 (five limbs).
    limbs::Product product;
    limbs::multiply(limbs::to_limbs(x.mantissa), limbs::to_limbs(y.mantissa), product);
    limbs::Limbs fixed;
    for (int i = 0; i < limbs::COUNT; ++i)
        fixed[i] = product[i + 5];
    real r;
    r.mantissa = limbs::from_limbs(fixed);
    r.negative = x.negative != y.negative;
    // A real equals its mantissa times 10^(exponent - 1), hence the -1. For 2 x 3 the mantissa is
    // 6 and the exponent 1 + 1 - 1 = 1.
    r.exponent = clamp_exponent(static_cast<long long>(x.exponent) + y.exponent - 1);
    real_normalise(r);
    dst = r;
}

void real_div(real &dst, const real &a, const real &b)
{
    real x = a, y = b;
    real_normalise(x);
    real_normalise(y);
    if (real_is_zero(y)) {
        dst = real_zero;
        report_error("DIVBYZERO");
        return;
    }
    if (real_is_zero(x)) {
        dst = real_zero;
        return;
    }
    // Fixed-point quotient: the integer digit by subtraction, then 160 fraction bits by restoring
    // long division. The running remainder stays below the divisor (< 2^164).
    limbs::Limbs rest = limbs::to_limbs(x.mantissa), divisor = limbs::to_limbs(y.mantissa);
    limbs::Limbs quotient{};
    // Both mantissas lie from 1 up to below 10, so this subtracts at most nine times. Limb 5
    // starts at bit 160, the integer part.
    while (limbs::compare(rest, divisor) >= 0) {
        limbs::subtract(rest, divisor);
        ++quotient[5];
    }
    for (int bit = 159; bit >= 0; --bit) {
        limbs::shift_left_one(rest, 0);
        if (limbs::compare(rest, divisor) >= 0) {
            limbs::subtract(rest, divisor);
            quotient[bit / 32] |= std::uint32_t{1} << (bit % 32);
        }
    }
    real r;
    r.mantissa = limbs::from_limbs(quotient);
    r.negative = x.negative != y.negative;
    // For 1 / 4 the quotient is 0.25 with exponent 1 - 1 + 1 = 1, which normalises to 2.5 with
    // exponent 0.
    r.exponent = clamp_exponent(static_cast<long long>(x.exponent) - y.exponent + 1);
    real_normalise(r);
    dst = r;
}

bool real_is_zero(const real &r) { return limbs::is_zero(r.mantissa); }

void real_image(const real &r, int digits, char *text)
{
    real x = r;
    real_normalise(x);
    if (real_is_zero(x)) {
        std::snprintf(text, REAL_IMAGE_SIZE, "0.0");
        return;
    }
    int count = digits >= 1 && digits <= 19 ? digits : 19;
    int d[19];
    int length = 0;
    pint m = x.mantissa;
    // The top byte is the next digit; clearing it and multiplying by ten moves the following digit
    // up from the fraction.
    while (!limbs::is_zero(m) && length < count) {
        d[length++] = m.byte[0];
        m.byte[0] = 0;
        pint_mul_small(m, m, 10);
    }
    long long exponent = x.exponent;
    // Digits cut short of an exact end: a stray last digit after a run of 9s rounds the run up,
    // one after a run of 0s rounds it away.
    if (!limbs::is_zero(m) && length >= 2) {
        int last = d[length - 1], before = d[length - 2];
        if (last >= 7 && before == 9) {
            --length;
            while (length > 0 && d[length - 1] == 9)
                --length;
            // When the whole run was 9s the carry makes a new leading digit: 9 9 8 becomes a
            // single 1 with the exponent one higher.
            if (length == 0) {
                d[length++] = 1;
                ++exponent;
            } else
                ++d[length - 1];
        } else if (last <= 3 && before == 0) {
            --length;
            // The first digit of a normalised mantissa is not 0, so at least one digit remains: 2
            // 0 0 3 becomes 2.
            while (length > 0 && d[length - 1] == 0)
                --length;
        }
    }
    char *p = text;
    if (x.negative)
        *p++ = '-';
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < length; ++i)
        *p++ = static_cast<char>('0' + d[i]);
    if (exponent != 0)
        std::snprintf(p, REAL_IMAGE_SIZE - (p - text), "E%d", clamp_exponent(exponent));
    else
        *p = '\0';
}
