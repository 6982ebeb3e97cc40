/*
 * Carries out signed 168-bit arithmetic, bit operations and conversion to text on pint values.
 * Loops over the significance s go through byte_at, because the top byte is stored first and the
 * others follow from the lowest up. Full multiplication and division work on magnitudes in limb
 * form and put the sign back afterwards. Carrying and shifting operations collect the result in a
 * local and copy it to dst at the end, which lets dst be one of the operands. An overflow is
 * reported only after the result has been stored.
 */
#include "bigint/pint.h"

#include "bigint/limbs.h"
#include "diagnostics/reporter.h"

#include <cstdlib>

using limbs::byte_at;
using limbs::is_negative;
using limbs::top_byte;

namespace {

constexpr int PINT_BITS = 8 * PINT_BYTES;

void report_overflow() { report_error("OVERFLOW"); }

// The strict sign of a top byte: -1, 0 or 1.
int strict_sign(int top) { return (top > 0) - (top < 0); }

// The byte of significance s, or the fill beyond the pattern.
std::uint8_t byte_or_fill(const pint &a, int s, std::uint8_t fill)
{
    return s >= 0 && s < PINT_BYTES ? a.byte[byte_at(s)] : fill;
}

// Clears (or sets, with `set`) every bit at position `count` and above; 0 < count < 168.
void fill_from_bit(pint &a, int count, bool set)
{
    int s = count / 8;
    // A count of 12 gives s = 1 and the mask 0x0F: byte 1 keeps its low four bits and bytes 2 to
    // 20 are overwritten. A multiple of 8 gives an empty mask, so byte s is replaced whole.
    std::uint8_t low_mask = static_cast<std::uint8_t>((1u << (count % 8)) - 1);
    std::uint8_t &partial = a.byte[byte_at(s)];
    partial = set ? partial | static_cast<std::uint8_t>(~low_mask) : partial & low_mask;
    for (++s; s < PINT_BYTES; ++s)
        a.byte[byte_at(s)] = set ? 0xFF : 0x00;
}

bool bit_at(const pint &a, int position)
{
    return (a.byte[byte_at(position / 8)] >> (position % 8)) & 1;
}

} // namespace

void pint_from_int(pint &dst, std::int32_t value)
{
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    std::uint8_t fill = value < 0 ? 0xFF : 0x00;
    for (int s = 0; s < PINT_BYTES; ++s)
        dst.byte[byte_at(s)] = s < 4 ? static_cast<std::uint8_t>(bits >> (8 * s)) : fill;
}

int pint_compare(const pint &a, const pint &b)
{
    int ta = top_byte(a), tb = top_byte(b);
    if (ta != tb)
        return ta < tb ? -1 : 1;
    // With equal top bytes the rest compares as unsigned, for negative values too, since the lower
    // bytes add positive weight: -1 (lowest byte 0xFF) is above -256 (lowest byte 0x00).
    for (int i = PINT_BYTES - 1; i >= 1; --i)
        if (a.byte[i] != b.byte[i])
            return a.byte[i] < b.byte[i] ? -1 : 1;
    return 0;
}

void pint_is_zero(pint &dst, const pint &a)
{
    dst = limbs::is_zero(a) ? pint_one : pint_zero;
}

bool pint_fits(const pint &a, int count)
{
    if (count < 0)
        count = 0;
    // From 167 up only the sign bit, or nothing, is left to check, so every value fits.
    if (count >= PINT_BITS - 1)
        return true;
    // Extending from bit `count` changes nothing exactly when all higher bits already equal it.
    // 255 fits 8 because bit 8 is 0; for 7, bit 7 is 1 and the extension gives -1, which differs.
    pint extended = a;
    pint_sign_extend(extended, count + 1);
    return extended == a;
}

void pint_truncate(pint &a, int count)
{
    if (count <= 0)
        a = pint_zero;
    else if (count < PINT_BITS)
        fill_from_bit(a, count, false);
}

void pint_sign_extend(pint &a, int count)
{
    if (count <= 0)
        a = pint_zero;
    else if (count < PINT_BITS)
        fill_from_bit(a, count, bit_at(a, count - 1));
}

void pint_not(pint &dst, const pint &a)
{
    // Bytes at the same index are combined, so the storage order does not matter and dst can be
    // overwritten in place.
    for (int i = 0; i < PINT_BYTES; ++i)
        dst.byte[i] = static_cast<std::uint8_t>(~a.byte[i]);
}

void pint_and(pint &dst, const pint &a, const pint &b)
{
    for (int i = 0; i < PINT_BYTES; ++i)
        dst.byte[i] = a.byte[i] & b.byte[i];
}

void pint_or(pint &dst, const pint &a, const pint &b)
{
    for (int i = 0; i < PINT_BYTES; ++i)
        dst.byte[i] = a.byte[i] | b.byte[i];
}

void pint_xor(pint &dst, const pint &a, const pint &b)
{
    for (int i = 0; i < PINT_BYTES; ++i)
        dst.byte[i] = a.byte[i] ^ b.byte[i];
}

void pint_shift_left(pint &dst, const pint &a, int count)
{
    if (count < 0) {
        dst = pint_zero;
        return;
    }
    int distance = count & 0xFF;
    int bytes = distance / 8, bits = distance % 8;
    pint r;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned high = byte_or_fill(a, s - bytes, 0);
        unsigned low = byte_or_fill(a, s - bytes - 1, 0);
        // Each byte joins two neighbours of the source: 0xFF shifted by 12 gives 0xF0 in byte 1
        // and 0x0F in byte 2. When bits is 0, low >> 8 is zero, so whole-byte shifts need no case
        // of their own.
        r.byte[byte_at(s)] = static_cast<std::uint8_t>((high << bits) | (low >> (8 - bits)));
    }
    dst = r;
}

void pint_shift_right(pint &dst, const pint &a, int count)
{
    if (count < 0) {
        dst = pint_zero;
        return;
    }
    int distance = count & 0xFF;
    int bytes = distance / 8, bits = distance % 8;
    std::uint8_t fill = is_negative(a) ? 0xFF : 0x00;
    pint r;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned low = byte_or_fill(a, s + bytes, fill);
        unsigned high = byte_or_fill(a, s + bytes + 1, fill);
        // For -3 shifted by 1 the lowest byte is 0x7E from 0xFD, joined with 0x80 from the sign
        // fill: 0xFE, or -2. When bits is 0, high << 8 falls outside the byte and the cast drops
        // it.
        r.byte[byte_at(s)] = static_cast<std::uint8_t>((low >> bits) | (high << (8 - bits)));
    }
    dst = r;
}

void pint_add(pint &dst, const pint &a, const pint &b)
{
    // Both signs are taken before dst is written, because dst may be a or b.
    int sign_a = strict_sign(top_byte(a)), sign_b = strict_sign(top_byte(b));
    pint r;
    unsigned carry = 0;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned sum = a.byte[byte_at(s)] + b.byte[byte_at(s)] + carry;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    dst = r;
    if (sign_a != 0 && sign_a == sign_b && strict_sign(top_byte(r)) == -sign_a)
        report_overflow();
}

void pint_sub(pint &dst, const pint &a, const pint &b)
{
    int sign_a = strict_sign(top_byte(a)), sign_b = strict_sign(top_byte(b));
    pint r;
    // Each byte difference is biased by 512 so that the running value never goes negative.
    unsigned borrow = 0;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned diff = 512 + a.byte[byte_at(s)] - b.byte[byte_at(s)] - borrow;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(diff);
        // The bias leaves 2 in the bits above the byte without a borrow and 1 with one. 0 - 1
        // gives 511: byte 0xFF, 511 >> 8 = 1, so the borrow is 1.
        borrow = 2 - (diff >> 8);
    }
    dst = r;
    if (sign_a != 0 && sign_a == -sign_b && strict_sign(top_byte(r)) == -sign_a)
        report_overflow();
}

void pint_add_small(pint &dst, const pint &a, int k)
{
    pint addend;
    // Sign extension makes a negative k subtract through the same addition loop.
    pint_from_int(addend, k);
    pint r;
    unsigned carry = 0;
    for (int s = 0; s < PINT_BYTES; ++s) {
        unsigned sum = a.byte[byte_at(s)] + addend.byte[byte_at(s)] + carry;
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(sum);
        carry = sum >> 8;
    }
    dst = r;
}

void pint_mul_small(pint &dst, const pint &a, std::uint32_t k)
{
    int top_a = top_byte(a);
    pint r;
    std::uint64_t cell = 0;
    for (int s = 0; s < PINT_BYTES; ++s) {
        cell = std::uint64_t{a.byte[byte_at(s)]} * k + (cell >> 8);
        r.byte[byte_at(s)] = static_cast<std::uint8_t>(cell);
    }
    dst = r;
    // `cell` is now the top cell: bits 160 and above of the product of the unsigned pattern.
    int top_r = top_byte(r);
    // The tests catch bits beyond the pattern, a flipped strict sign, and a non-negative operand
    // that reaches the sign bit. The last is needed when the top byte was 0, which has no strict
    // sign: 2^159 * 256 ends with cell = 128 and passes the first two.
    bool overflow = cell >= 256 || (k != 0 && strict_sign(top_a) * strict_sign(top_r) < 0) ||
                    (top_a >= 0 && cell >= 128);
    if (overflow)
        report_overflow();
}

void pint_mul(pint &dst, const pint &a, const pint &b)
{
    bool negative = is_negative(a) != is_negative(b);
    limbs::Product product;
    limbs::multiply(limbs::to_limbs(limbs::magnitude(a)), limbs::to_limbs(limbs::magnitude(b)),
                    product);
    // The product of the magnitudes fits when it is below 2^167: bits 167 and up are zero.
    bool overflow = (product[5] >> 7) != 0;
    // The low six limbs hold the result; anything in the upper six is overflow. from_limbs then
    // drops bits 168 to 191, which gives the wrapped value.
    limbs::Limbs low;
    for (int i = 0; i < limbs::COUNT; ++i) {
        low[i] = product[i];
        overflow = overflow || product[i + limbs::COUNT] != 0;
    }
    pint r = limbs::from_limbs(low);
    dst = negative ? limbs::negated(r) : r;
    if (overflow)
        report_overflow();
}

void div_euclid_pint(pint &dst, const pint &a, int d, int &remainder)
{
    if (d < 1 || d > 255)
        report_internal_error("ERRINTFCT", QStringLiteral("gfmath div_euclid_pint"));
    pint q;
    unsigned rest = 0;
    // Long division in base 256 from the top byte down. rest is below d, so current / d fits one
    // byte: for 300 / 10, byte 1 gives 0 with rest 1, then 256 + 44 gives 30 with rest 0.
    for (int s = PINT_BYTES - 1; s >= 0; --s) {
        unsigned current = (rest << 8) | a.byte[byte_at(s)];
        q.byte[byte_at(s)] = static_cast<std::uint8_t>(current / d);
        rest = current % d;
    }
    dst = q;
    remainder = static_cast<int>(rest);
}

void pint_divide(pint &quotient, const pint &a, const pint &b, pint &remainder)
{
    if (limbs::is_zero(b)) {
        quotient = pint_zero;
        remainder = pint_zero;
        report_error("DIVBYZERO");
        return;
    }
    bool one_negative = is_negative(a) != is_negative(b);
    limbs::Limbs divisor = limbs::to_limbs(limbs::magnitude(b));
    limbs::Limbs q, r;
    limbs::divide(limbs::to_limbs(limbs::magnitude(a)), divisor, q, r);
    pint pq = limbs::from_limbs(q);
    if (one_negative) {
        // The magnitudes of -7 and 2 divide to 3 and 1, which become 3 + 1 = 4, negated below, and
        // 2 - 1 = 1. The subtraction cannot borrow because r is below |b|; divisor is not needed
        // afterwards and serves as scratch.
        if (!limbs::is_zero(r)) {
            pint_add_small(pq, pq, 1);
            limbs::subtract(divisor, r);
            r = divisor;
        }
        pq = limbs::negated(pq);
    }
    quotient = pq;
    remainder = limbs::from_limbs(r);
}

void pint_to_int(std::int32_t &out, const pint &a)
{
    pint m = limbs::magnitude(a);
    std::uint32_t accumulator = 0;
    for (int s = PINT_BYTES - 1; s >= 0; --s) {
        // Checked before each shift, this keeps the accumulator below 2^31. For 2^31 it holds
        // 0x800000 before the last byte and is refused; for 2^31-1 it holds 0x7FFFFF and passes.
        // The cast and the negation below therefore cannot overflow.
        if (accumulator >= 0x800000) {
            out = 0;
            report_overflow();
            return;
        }
        accumulator = (accumulator << 8) | m.byte[byte_at(s)];
    }
    std::int32_t value = static_cast<std::int32_t>(accumulator);
    out = is_negative(a) ? -value : value;
}

namespace {

char *decimal_image(const pint &a, char *text)
{
    // Zero needs its own case, since the digit loop would produce nothing for it.
    if (limbs::is_zero(a)) {
        *text++ = '0';
        return text;
    }
    char digits[PINT_IMAGE_SIZE];
    int count = 0;
    // Digits come out lowest first and are copied in reverse. The most negative value works too,
    // because div_euclid_pint reads the magnitude as unsigned.
    pint m = limbs::magnitude(a);
    while (!limbs::is_zero(m)) {
        int digit;
        div_euclid_pint(m, m, 10, digit);
        digits[count++] = static_cast<char>('0' + digit);
    }
    if (is_negative(a))
        *text++ = '-';
    while (count > 0)
        *text++ = digits[--count];
    return text;
}

// Writes the low `bytes` bytes, most significant first, as hexadecimal or binary digits.
char *pattern_digits(const pint &a, int bytes, bool binary, char *text)
{
    static const char hex[] = "0123456789ABCDEF";
    for (int s = bytes - 1; s >= 0; --s) {
        unsigned b = a.byte[byte_at(s)];
        if (binary)
            for (int bit = 7; bit >= 0; --bit)
                *text++ = static_cast<char>('0' + ((b >> bit) & 1));
        else {
            *text++ = hex[b >> 4];
            *text++ = hex[b & 0xF];
        }
    }
    return text;
}

// How many low bytes a hexadecimal or binary image prints, or -1 when the width asks for more
// bytes than a pint has.
int pattern_bytes(const pint &a, int width)
{
    // The wider type keeps the absolute value of the smallest int and the rounding up to whole
    // bytes from overflowing.
    long long span = std::llabs(static_cast<long long>(width));
    long long wanted = (span + 7) / 8;
    if (wanted > PINT_BYTES)
        return -1;
    // Leading 0x00 bytes of a non-negative value are left out; so are leading 0xFF bytes of a
    // negative value as long as the byte below still carries the sign, so that the image of -256
    // is FF00, not 00.
    bool negative = is_negative(a);
    int bytes = PINT_BYTES;
    if (negative)
        while (bytes > 1 && a.byte[byte_at(bytes - 1)] == 0xFF && (a.byte[byte_at(bytes - 2)] & 0x80))
            --bytes;
    else
        while (bytes > 1 && a.byte[byte_at(bytes - 1)] == 0x00)
            --bytes;
    // The width can only lengthen the image, never cut it. At width 0 both -1 and 255 need one
    // byte, FF; at width 16 they differ as FFFF and 00FF.
    return bytes > wanted ? bytes : static_cast<int>(wanted);
}

} // namespace

void pint_image(const pint &a, int type, int width, char *text)
{
    char *end = text;
    switch (type) {
    case 1:
    case 3:
    case 6:
        end = decimal_image(a, text);
        break;
    case PINT_HEX_H:
    case PINT_HEX_0X:
    case PINT_BINARY_B:
    case PINT_BINARY_0B: {
        int bytes = pattern_bytes(a, width);
        if (bytes < 0) {
            *text = '\0';
            report_overflow();
            return;
        }
        bool binary = type == PINT_BINARY_B || type == PINT_BINARY_0B;
        if (type == PINT_HEX_0X || type == PINT_BINARY_0B) {
            *end++ = '0';
            *end++ = binary ? 'b' : 'x';
        }
        // Only the high digit of the first printed byte decides: 255 becomes 0FFH, while 16 stays
        // 10H.
        if (type == PINT_HEX_H && (a.byte[byte_at(bytes - 1)] >> 4) >= 10)
            *end++ = '0';
        end = pattern_digits(a, bytes, binary, end);
        if (type == PINT_HEX_H)
            *end++ = 'H';
        else if (type == PINT_BINARY_B)
            *end++ = 'B';
        break;
    }
    default:
        report_internal_error("TRFSTRINT", QStringLiteral("gfmath pint_image"));
    }
    *end = '\0';
}
