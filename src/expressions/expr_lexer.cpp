// The expression lexer: identifiers (and type names in parentheses, through the type-name
// probe), keywords, numbers in every radix with their suffixes, character and string literals
// with their escapes, and the operators of the expression grammar.
#include "expressions/expr_internal.h"

#include "declarations/decl_lexer.h"
#include "declarations/declarations.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace expr {

// Turns the text of one expression into tokens for the grammar parser. expression_token drops an
// unclaimed token value and calls next_token, which skips blanks and picks a reader from the first
// character or two. The readers share the state in expr_parse: they move its cursor, copy the
// token text to the lex context and leave a value node in tokenValue for names and literals.
// start_expression_lexer must run first, and end_expression_lexer afterwards frees the context and
// the last untaken value. Malformed literals are reported but still give a token, so the parser
// can go on; 0 ends the input.
bool could_start_type(std::string_view word);  // probe.cpp

namespace {

constexpr int INITIAL_TOKEN_ROOM = 50;

bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_word_start(int c) { return is_letter(c) || c == '_' || c == '$'; }
bool is_word_char(int c) { return is_word_start(c) || is_digit(c); }
bool is_hex_digit(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int digit_value(int c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    // Larger than the radixes number_token uses, so a "digit >= radix" test rejects a character
    // that is no digit.
    return 99;
}
// Reads the byte as unsigned, so characters from 128 up come out positive. With a signed char they
// would be negative and pass tests such as the "<= ' '" trimming in word_token.
int at(const char *p) { return static_cast<unsigned char>(*p); }

// ---------------------------------------------------------------------------------------------
// Keywords: 51 words, looked up only for 2 to 13 characters.

struct Keyword {
    const char *word;
    int token;
    bool traditional;  // still a keyword in K&R mode
};

// The words marked false (typeof, inline, signed, const, volatile) become plain identifiers in K&R
// mode, while their underscored spellings stay keywords. Words must be unique, since the map built
// from this table keeps the first entry for a word.
constexpr Keyword KEYWORDS[] = {
    {"sizeof", SIZEOF, true},       {"typedef", TYPEDEF, true},     {"extern", EXTERN, true},
    {"static", TK_STATIC, true},    {"auto", AUTO, true},           {"register", REGISTER, true},
    {"asm", ASM, true},             {"__asm", ASM, true},           {"__asm__", ASM, true},
    {"__attribute__", ATTRIBUTE, true}, {"__attribute", ATTRIBUTE, true},
    {"typeof", TYPEOF, false},      {"__typeof", TYPEOF, true},     {"__typeof__", TYPEOF, true},
    {"__alignof", ALIGNOF, true},   {"__alignof__", ALIGNOF, true},
    {"inline", INLINE, false},      {"__inline", INLINE, true},     {"__inline__", INLINE, true},
    {"char", CHAR, true},           {"short", SHORT, true},         {"int", INT, true},
    {"long", LONG, true},           {"signed", SIGNED, false},      {"__signed", SIGNED, true},
    {"__signed__", SIGNED, true},   {"unsigned", UNSIGNED, true},   {"float", FLOAT, true},
    {"double", DOUBLE, true},       {"const", CONST, false},        {"__const", CONST, true},
    {"__const__", CONST, true},     {"volatile", VOLATILE, false},  {"__volatile", VOLATILE, true},
    {"__volatile__", VOLATILE, true}, {"void", VOID, true},         {"struct", STRUCT, true},
    {"union", UNION, true},         {"enum", ENUM, true},           {"case", CASE, true},
    {"default", DEFAULT, true},     {"if", IF, true},               {"else", ELSE, true},
    {"switch", SWITCH, true},       {"while", WHILE, true},         {"do", DO, true},
    {"for", FOR, true},             {"goto", GOTO, true},           {"continue", CONTINUE, true},
    {"break", BREAK, true},         {"return", RETURN, true},
};

// Returns 0 for a word that is no keyword, which word_token takes as the sign to make an
// identifier.
int keyword_token(std::string_view word)
{
    // The bounds are those of the table: "do" has 2 characters and "__attribute__" has 13. A
    // longer keyword added to the table would not be found until the upper bound is raised.
    if (word.size() < 2 || word.size() > 13)
        return 0;
    static const auto *table = [] {
        auto *map = new std::unordered_map<std::string_view, const Keyword *>;  // lives for the run
        // The map's keys are views of the string literals in KEYWORDS, so they stay valid without
        // copies.
        for (const Keyword &keyword : KEYWORDS)
            map->emplace(keyword.word, &keyword);
        return map;
    }();
    const auto found = table->find(word);
    if (found == table->end())
        return 0;
    if (pp.traditional && !found->second->traditional)
        return 0;
    return found->second->token;
}

// ---------------------------------------------------------------------------------------------
// Token text and messages.

void set_token_text(const char *text, std::size_t length)
{
    ExprParse &p = expr_parse;
    // The room doubles until the text fits: 120 characters with a room of 50 go 50, 100, 200, and
    // 202 bytes are allocated. tokenRoom records 200, leaving the terminator outside the count.
    // xrealloc may move the buffer, so pointers to the earlier token text must not be kept across
    // this call.
    if (static_cast<std::size_t>(p.tokenRoom) < length) {
        std::size_t room = static_cast<std::size_t>(p.tokenRoom);
        while (room < length)
            room *= 2;
        p.context->text = static_cast<char *>(xrealloc(p.context->text, room + 2));
        p.tokenRoom = static_cast<int>(room);
    }
    std::memcpy(p.context->text, text, length);
    p.context->text[length] = '\0';
}

std::string span(const char *start, const char *end) { return std::string(start, end); }

// Run-wide: TV_NOWCHAR is read when the first multibyte constant is met, MULTIBYTE given once.
struct MultibyteState {
    bool read = false;
    bool noWideChars = false;
    bool reported = false;
};
MultibyteState multibyte;

// The width in bits of the target's char, not the host's; read_literal and character_token derive
// their ranges from it.
int32_t char_width() { return target_sizes[TARGET_CHAR]; }

// ---------------------------------------------------------------------------------------------
// Escapes. `p` stands behind the backslash; the value saturates at 2^32 - 1.

uint32_t read_escape(const char *&p)
{
    const int c = at(p);
    switch (c) {
    case 'a': ++p; return 7;
    case 'b': ++p; return 8;
    case 'f': ++p; return 12;
    case 'n': ++p; return 10;
    case 'r': ++p; return 13;
    case 't': ++p; return 9;
    case 'v': ++p; return 11;
    case 'E': ++p; return 27;
    case '"': case '\'': case '(': case '?': case '[': case '\\': case '{':
        ++p;
        return static_cast<uint32_t>(c);
    case 'x': {
        ++p;
        // With no hex digit behind it, "\x" stands for the letter x itself, and the following
        // character is left for the caller to read.
        if (!is_hex_digit(at(p))) {
            expression_warning("NOHEXDIGI", "");
            return 'x';
        }
        uint64_t value = 0;
        // Once past 32 bits the value stops changing but the loop still consumes the digits, so
        // they are not read as further characters. The last multiplication starts from at most
        // 2^32 - 1, which a 64-bit value holds with room to spare.
        for (; is_hex_digit(at(p)); ++p)
            value = value > 0xFFFFFFFFu ? value : value * 16 + static_cast<uint64_t>(digit_value(at(p)));
        return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
    }
    default:
        if (c >= '0' && c <= '7') {
            uint32_t value = 0;
            // At most three octal digits belong to the escape: "\1234" gives 83 (1*64 + 2*8 + 3)
            // and leaves "4" as the next character.
            for (int i = 0; i < 3 && at(p) >= '0' && at(p) <= '7'; ++i, ++p)
                value = value * 8 + static_cast<uint32_t>(at(p) - '0');
            return value;
        }
        {
            const char text[2] = {static_cast<char>(c), '\0'};
            expression_warning("SEQUEINCO", text);
        }
        // An unknown escape is reported and stands for the character itself, so "\q" gives q.
        // read_literal has already ruled out a backslash at the end of the text, so this step
        // cannot pass the terminator.
        ++p;
        return static_cast<uint32_t>(c);
    }
}

// The characters of a literal up to `quote`; `p` stands behind the opening quote and ends behind
// the closing one. False when the text ended first (INVCSTCAR reported with the literal from
// `start`, `p` at the end).
bool read_literal(const char *start, const char *&p, char quote, bool wide, std::vector<uint32_t> &characters)
{
    // The largest value a character may hold. With an 8-bit char it is 255, and since it is a mask
    // of ones it also serves to cut larger escapes below.
    const uint64_t limit = wide ? 0xFFFFFFFFu : (uint64_t{1} << char_width()) - 1;
    while (*p != quote) {
        // A backslash as the last character is caught here, before it is stepped over; read_escape
        // would otherwise start on the terminator.
        if (*p == '\0' || (*p == '\\' && p[1] == '\0')) {
            p += std::strlen(p);
            expression_warning("INVCSTCAR", span(start, p).c_str());
            return false;
        }
        if (*p != '\\') {
            characters.push_back(static_cast<unsigned char>(*p++));
            continue;
        }
        ++p;
        uint32_t value = read_escape(p);
        // For an 8-bit char, "\x1FF" is 511, above the limit of 255; it is reported and cut to
        // 255. A wide literal has the limit 2^32 - 1, which read_escape cannot exceed.
        if (value > limit) {
            expression_warning("SEQOUTRAN", span(start, p).c_str());
            value = static_cast<uint32_t>(value & limit);
        }
        characters.push_back(value);
    }
    ++p;
    return true;
}

ExprValue *string_value(const std::vector<uint32_t> &characters, bool wide)
{
    ExprValue *value = new_value(EXPR_STRING);
    value->wide = wide;
    value->text.reserve(characters.size());
    for (uint32_t c : characters)
        value->text.push_back(static_cast<char>(c));
    return value;
}

int string_token(const char *start, bool wide)
{
    ExprParse &ps = expr_parse;
    const char *p = ps.cursor;
    std::vector<uint32_t> characters;
    // The result is not needed: on an unterminated string the characters read so far still make
    // the token, and the cursor at the end of the text makes the next token 0.
    read_literal(start, p, '"', wide, characters);
    ps.cursor = p;
    set_token_text(start, static_cast<std::size_t>(p - start));
    ps.tokenValue = string_value(characters, wide);
    return STRING_LITERAL;
}

// Reads a literal in single quotes, with the cursor already behind the opening quote. One
// character gives a character constant, two to four narrow ones an integer packed from their
// bytes, and five or more a string literal. An empty literal is reported and gets the value of a
// single quote.
int character_token(const char *start, bool wide)
{
    ExprParse &ps = expr_parse;
    const char *p = ps.cursor;
    std::vector<uint32_t> characters;
    read_literal(start, p, '\'', wide, characters);
    ps.cursor = p;
    set_token_text(start, static_cast<std::size_t>(p - start));
    const std::string text = span(start, p);

    const std::size_t count = characters.size();
    if (!wide && count >= 2) {
        if (!multibyte.read) {
            multibyte.read = true;
            multibyte.noWideChars = std::getenv("TV_NOWCHAR") != nullptr;
        }
        // TV_NOWCHAR, set to whatever value, turns the packed form off, so that two characters are
        // already taken as a string. Five or more would not fit the 32 bits that packing uses.
        if (count >= 5 || multibyte.noWideChars) {
            expression_warning("SYNTAXERR", "deprecated use of single quote strings");
            ps.tokenValue = string_value(characters, false);
            return STRING_LITERAL;
        }
        if (!multibyte.reported) {
            multibyte.reported = true;
            expression_information("MULTIBYTE", text.c_str());
        }
        uint32_t packed = 0;
        // The first character ends up in the highest byte used: 'ab' gives 0x61 * 256 + 0x62 =
        // 24930. With four characters the top bit may be set, which makes the value negative after
        // the cast.
        for (uint32_t c : characters)
            packed = (packed << 8) | (c & 0xFF);
        pint value;
        pint_from_int(value, static_cast<int32_t>(packed));
        // Imaged as the number it packs, not as one character.
        ps.tokenValue = new_integer(value, int_width());
        return CONSTANT;
    }

    uint32_t c = '\'';
    if (count == 0)
        expression_warning("CSTCARVID", text.c_str());
    else
        c = characters.front();
    // Extra characters of a wide constant are reported and dropped; the value is that of the first
    // one.
    if (wide && count > 1)
        expression_warning("TOLOCSTCA", text.c_str());
    pint value;
    int32_t width;
    if (wide) {
        pint_from_int(value, static_cast<int32_t>(c));
        width = int_width();
    } else if (char_is_unsigned) {
        pint_from_int(value, static_cast<int32_t>(c & 0xFF));
        width = char_width();
    } else {
        // A plain signed char is extended from its own width: with 8 bits, '\xFF' is read as 255
        // and becomes -1. The negative width marks the type as signed, as in constant_width.
        pint_from_int(value, static_cast<int32_t>(c));
        pint_sign_extend(value, char_width());
        width = -char_width();
    }
    ps.tokenValue = new_integer(value, width);
    // Marks the integer as written in character form; the packed constants above leave this unset.
    ps.tokenValue->charForm = 1;
    return CONSTANT;
}

// ---------------------------------------------------------------------------------------------
// Numbers.

bool ends_suffixed_number(int c) { return c == '\0' || c == ',' || c == ']' || c == '}'; }

// The extent of a number: letters, digits, "_", a "." not followed by another ".", and a sign
// after the exponent letter of a decimal number.
const char *number_end(const char *start)
{
    // In a hex number "e" is a digit, so a sign after it is an operator: "0x1e+5" is 0x1e, "+" and
    // 5, while "1e+5" is a single number.
    const bool hex = start[0] == '0' && (start[1] == 'x' || start[1] == 'X');
    const char *p = start;
    for (;;) {
        const int c = at(p);
        if (is_letter(c) || is_digit(c) || c == '_') {
            // Letters are taken whatever they are, so a malformed number such as "12abc" stays one
            // token and is reported as a whole by number_token.
            ++p;
        } else if (c == '.' && p[1] != '.') {
            // Stopping before two points lets "1..5" split into 1, POINT_POINT and 5. A point
            // followed by something else is taken, so "1.2.3" arrives whole in real_token and is
            // reported there.
            ++p;
        } else if ((c == '+' || c == '-') && !hex && p > start && (p[-1] == 'e' || p[-1] == 'E') &&
                   is_digit(at(p + 1))) {
            ++p;
        } else {
            return p;
        }
    }
}

// C's types for an integer constant: the widths it may take, in order.
bool fits_bits(const pint &value, int bits)
{
    pint copy = value;
    // Negative values are refused, so the bit count is that of an unsigned magnitude; callers ask
    // for one bit less to test a signed type.
    return pint_compare(copy, pint_zero) >= 0 && pint_fits(copy, bits);
}

// The width of an integer constant, by C's rules: the first of its candidate types (int, long,
// long long from its L suffixes; unsigned ones for a U suffix or a non-decimal constant, and
// unsigned long long last for a decimal one, as C compilers do) that holds its value. A constant
// that no type holds is ENTOUTRAN and takes the width of its suffix, its value cut to it (sign
// extended unless unsigned; a decimal value is kept unless it is beyond the arithmetic).
int32_t constant_width(pint &value, bool saturated, bool decimal, bool isUnsigned, int lCount, const std::string &text)
{
    const int32_t widths[3] = {target_sizes[TARGET_INT], target_sizes[TARGET_LONG], target_sizes[TARGET_LONGLONG]};
    // Without L the search starts at int, with one L at long, and with two or more at long long.
    const int firstRank = lCount >= 2 ? 2 : lCount;
    // Each rank tries the signed type before the unsigned one. With a 32-bit int, 0xFFFFFFFF needs
    // 32 bits, fails the 31-bit test and becomes unsigned int (32). Decimal 4294967295 may not
    // take that step and moves on to long. The result is negative for a signed type and positive
    // for an unsigned one.
    for (int rank = firstRank; rank < 3 && !saturated; ++rank) {
        const int32_t bits = widths[rank];
        if (!isUnsigned && fits_bits(value, bits - 1))
            return -bits;
        if ((isUnsigned || !decimal) && fits_bits(value, bits))
            return bits;
    }
    // The last resort for a plain decimal: with a 64-bit long long, 9223372036854775808 (2^63)
    // misses the signed range by one and becomes unsigned.
    if (!isUnsigned && decimal && !saturated && fits_bits(value, widths[2]))
        return widths[2];
    expression_warning("ENTOUTRAN", text.c_str());
    const int32_t bits = widths[firstRank];
    if (isUnsigned) {
        pint_truncate(value, bits);
        return bits;
    }
    if (!decimal || saturated) {
        // With a 32-bit int and a 64-bit long long, 0x1FFFFFFFFFFFFFFFF (65 bits) fits nothing: it
        // is cut to its low 32 bits, all ones, and extended to -1 with width -32.
        pint_truncate(value, bits);
        pint_sign_extend(value, bits);
    }
    return -bits;
}

// Checks the text of a real by hand while real_from_text computes the value. The scan leaves q
// behind the number proper, and what follows is judged as suffixes. Errors are reported but a real
// constant is returned all the same.
int real_token(const char *start, const char *end)
{
    ExprParse &ps = expr_parse;
    const std::string text = span(start, end);
    const char *p = text.c_str();
    // Digits, one point, digits, an exponent with its digits.
    const char *q = p;
    while (is_digit(at(q)))
        ++q;
    if (*q == '.') {
        ++q;
        while (is_digit(at(q)))
            ++q;
    }
    bool invalid = false;
    // A second point, as in "1.2.3". Setting invalid keeps the suffix loop from reporting the same
    // number again for its leftover characters.
    if (*q == '.') {
        expression_warning("CSTINCORR", text.c_str());
        invalid = true;
    } else if (*q == 'e' || *q == 'E') {
        const char *e = q + 1;
        if (*e == '+' || *e == '-')
            ++e;
        if (!is_digit(at(e))) {
            expression_warning("ERREXPOSA", text.c_str());
            // Moves past the exponent letter and its sign, so they are not reported a second time
            // as bad suffixes.
            q = e;
        } else {
            while (is_digit(at(e)))
                ++e;
            q = e;
        }
    }
    real value;
    real_from_text(value, p);
    char suffix = 0;
    int fCount = 0;
    int lCount = 0;
    for (; *q != '\0'; ++q) {
        if (*q == 'f' || *q == 'F') {
            // Testing for exactly 2 gives one report however often the letter is repeated. When f
            // and L are mixed, the last one decides the suffix.
            if (++fCount == 2)
                expression_warning("CARDOUFLO", text.c_str());
            suffix = 'f';
        } else if (*q == 'l' || *q == 'L') {
            if (++lCount == 2)
                expression_warning("CARDOUFLO", text.c_str());
            suffix = 'L';
        } else if (*q == '.') {
            if (!invalid)
                expression_warning("CSTINCORR", text.c_str());
            invalid = true;
        } else {
            if (!invalid)
                expression_warning("INVFINNUM", text.c_str());
            invalid = true;
        }
    }
    ExprValue *result = new_value(EXPR_REAL);
    result->realValue = value;
    result->realSuffix = suffix;
    ps.tokenValue = result;
    return CONSTANT;
}

// Finds the radix from the prefix, the suffix or a leading zero, passes decimal reals to
// real_token, then reads digits and suffixes and lets constant_width choose the type. The cursor
// is moved over the whole extent first, so an early stop in the loops below leaves nothing to be
// read again as a new token.
int number_token(const char *start)
{
    ExprParse &ps = expr_parse;
    const char *end = number_end(start);
    ps.cursor = end;
    set_token_text(start, static_cast<std::size_t>(end - start));
    const std::string text = span(start, end);
    const char *p = text.c_str();
    const char *last = p + text.size();

    int radix = 10;
    bool decimal = true;
    bool suffixRadix = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        radix = 16;
        p += 2;
    } else if (p[0] == '0' && (p[1] == 'b' || p[1] == 'B')) {
        radix = 2;
        // A trailing h or b names the radix just where the number ends the text or is followed by
        // ",", "]" or "}": "1Ah" is 26 and "101b" is 5. This comes before the test for reals, so
        // "1e5h" is the hex number 485 and not a real with an exponent.
        p += 2;
    } else if (last > p && (last[-1] == 'h' || last[-1] == 'H') && ends_suffixed_number(at(end)) &&
               text.find('.') == std::string::npos) {
        radix = 16;
        suffixRadix = true;
        --last;
    } else if (last > p && (last[-1] == 'b' || last[-1] == 'B') && ends_suffixed_number(at(end)) &&
               text.find('.') == std::string::npos) {
        radix = 2;
        suffixRadix = true;
        --last;
    } else {
        // A point or an exponent makes a real (reals are decimal, 08.5 included).
        const char *q = p;
        while (is_digit(at(q)))
            ++q;
        // Must come before the octal rule, or the leading zero of "08.5" would make it an octal
        // number with a bad digit.
        if (*q == '.' || *q == 'e' || *q == 'E')
            return real_token(start, end);
        // A lone "0" stays decimal; one more character, as in "017" or "0u", makes the number
        // octal. This matters beyond the digits, because constant_width lets non-decimal constants
        // take unsigned types.
        if (p[0] == '0' && last - p > 1)
            radix = 8;
    }
    decimal = radix == 10;
    bool complained = false;
    if (radix == 16 && !suffixRadix && std::strchr(p, '.') != nullptr) {
        expression_warning("CSTBASE16", text.c_str());
        // The digits before the point still count, so "0x1.8" has the value 1; the suffix loop is
        // skipped to avoid a second message.
        complained = true;
    }

    // Digits, each checked against the radix. Accumulation stops once the value is far beyond
    // any target width (it is then out of range anyway).
    pint value = pint_zero;
    bool anyDigit = false;
    bool saturated = false;
    const char *q = p;
    for (; q < last; ++q) {
        const int c = at(q);
        // Octal and binary numbers let 8 and 9 through here so that the radix check below can
        // report them. "089" is reported at the 8 and keeps the value 0.
        if (radix == 16 ? !is_hex_digit(c) : !is_digit(c))
            break;
        const int digit = digit_value(c);
        if (digit >= radix) {
            expression_warning("CARNUMERI", text.c_str());
            break;
        }
        anyDigit = true;
        // Tested before the multiplication, so the value grows by at most one more digit beyond
        // 150 bits. The remaining digits are still consumed, and the flag makes constant_width
        // report the constant as out of range.
        if (!pint_fits(value, 150)) {
            saturated = true;
            continue;
        }
        pint_mul_small(value, value, static_cast<uint32_t>(radix));
        pint_add_small(value, value, digit);
    }
    if (!anyDigit)
        expression_warning("CSTNUMERI", text.c_str());

    // Suffixes: u and l (ll), an i that starts a size suffix; letters after them are swallowed.
    int uCount = 0;
    int lCount = 0;
    for (; q < last && !complained; ++q) {
        const int c = at(q);
        // Digits can be left here after the digit loop stopped at one too large for the radix;
        // that was already reported.
        if (is_digit(c))
            continue;  // after CARNUMERI
        if (c == 'u' || c == 'U') {
            if (++uCount == 2)
                expression_warning("CARDOUINT", text.c_str());
        } else if (c == 'l' || c == 'L') {
            if (++lCount == 3)
                expression_warning("CARTRIINT", text.c_str());
        } else if (c == 'i' || c == 'I') {
            break;
        } else {
            // Chooses the message: in "12ab3" digits follow the stray letters, so the number
            // itself is called wrong (CARNONNUM), while "12abc" has a bad ending (INVFINNUM).
            // After a u or l suffix it is a bad ending in either case.
            bool digitsFollow = false;
            for (const char *r = q; r < last; ++r)
                digitsFollow = digitsFollow || is_digit(at(r));
            expression_warning(digitsFollow && uCount == 0 && lCount == 0 ? "CARNONNUM" : "INVFINNUM",
                               text.c_str());
            complained = true;
        }
    }

    const int32_t width = constant_width(value, saturated, decimal, uCount > 0, lCount, text);
    ExprValue *result = new_integer(value, width);
    // Capped at 2, since more than two L were reported above and count as long long.
    result->suffixCount = lCount >= 2 ? 2 : lCount;
    ps.tokenValue = result;
    return CONSTANT;
}

// ---------------------------------------------------------------------------------------------
// Words.

int word_token(const char *start)
{
    ExprParse &ps = expr_parse;
    const char *p = start;
    while (is_word_char(at(p)))
        ++p;
    const std::string_view word(start, static_cast<std::size_t>(p - start));

    // Tried before the keywords, so that "(unsigned int)" becomes one TYPE_NAME and not two
    // keyword tokens. could_start_type first sorts out words that cannot begin a type, which
    // spares them the scan and the probe.
    if (ps.lastSignificant == '(' && could_start_type(word)) {
        // The text up to the matching ')' may be a type name. The scan reports no names.
        const int32_t collecting = collecting_names;
        const int32_t recording = recording_skipped_names;
        collecting_names = 0;
        recording_skipped_names = 0;
        const char *close = skip_to(start, ")", false, nullptr);
        // Both settings are put back before the result is looked at, so the path without a closing
        // parenthesis restores them too.
        collecting_names = collecting;
        recording_skipped_names = recording;
        if (close == nullptr) {
            expression_warning("SYNTAXERR", "')' ?");
            // With no matching parenthesis the rest of the text is given up: this flag makes later
            // calls of next_token return 0.
            ps.ended = true;
            ps.cursor = start + std::strlen(start);
            set_token_text("", 0);
            return 0;
        }
        const char *textEnd = close;
        // Drops blanks before the parenthesis, so "(unsigned int )" gives the name "unsigned int".
        while (textEnd > start && (at(textEnd - 1) <= ' '))
            --textEnd;
        const std::string candidate(start, textEnd);
        if (probe_type_name(candidate.c_str(), ps.fileName, ps.line).isType) {
            // The cursor stays on the ")", which is the next token. When the probe says no, the
            // cursor has not moved, and the first word alone is read as a keyword or identifier
            // below.
            ps.cursor = close;
            set_token_text(candidate.data(), candidate.size());
            ExprValue *value = new_value(EXPR_IDENTIFIER);
            value->name = intern_text(candidate.c_str());
            ps.tokenValue = value;
            return TYPE_NAME;
        }
    }
    ps.cursor = p;
    set_token_text(word.data(), word.size());
    if (const int keyword = keyword_token(word))
        return keyword;
    ExprValue *value = new_value(EXPR_IDENTIFIER);
    // Taken from the token text because that copy ends in a terminator, while word is a view into
    // the middle of the source.
    value->name = intern_text(ps.context->text);
    ps.tokenValue = value;
    return IDENTIFIER;
}

struct Operator {
    char first, second;
    int token;
};

// The pairs are distinct, so their order does not matter. Three-character operators are not
// joined: "<<=" gives LEFT_OP and then ASSIGN.
constexpr Operator TWO_CHARACTER_OPERATORS[] = {
    {'-', '>', PTR_OP},     {'+', '+', INC_OP},     {'-', '-', DEC_OP},     {'<', '<', LEFT_OP},
    {'>', '>', RIGHT_OP},   {'<', '=', LE_OP},      {'>', '=', GE_OP},      {'=', '=', EQ_OP},
    {'!', '=', NE_OP},      {'&', '&', AND_OP},     {'|', '|', OR_OP},      {'*', '=', MUL_ASSIGN},
    {'/', '=', DIV_ASSIGN}, {'%', '=', MOD_ASSIGN}, {'+', '=', ADD_ASSIGN}, {'-', '=', SUB_ASSIGN},
    {'&', '=', AND_ASSIGN}, {'^', '=', XOR_ASSIGN}, {'|', '=', OR_ASSIGN},  {'=', '>', ARROW},
};

int single_operator(int c)
{
    switch (c) {
    case '=': return ASSIGN;
    case '&': return ANDBIT_OP;
    case '|': return ORBIT_OP;
    case '*': return MUL_OP;
    case '/': return DIV_OP;
    case '%': return MOD_OP;
    case '+': return ADD_OP;
    case '!': return NOT_OP;
    case '~': return INVBIT_OP;
    case '-': return SUB_OP;
    case '^': return XORBIT_OP;
    case '<': return LT_OP;
    case '>': return GT_OP;
    // Other characters are their own token code; word_token relies on this when it compares
    // lastSignificant with '('.
    default: return c;
    }
}

int next_token()
{
    ExprParse &ps = expr_parse;
    if (ps.ended)
        return 0;
    for (;;) {
        const char *start = ps.cursor;
        const int c = at(start);
        if (c == '\0') {
            set_token_text("", 0);
            // The cursor stays on the terminator, so further calls return 0 again.
            return 0;
        }
        if (c == ' ' || (c >= 8 && c <= 13)) {
            ++ps.cursor;
            continue;
        }
        if (c == '\\') {
            expression_warning("CHAINUTIL", "\\");
            ++ps.cursor;
            continue;
        }
        // Must precede the test for words, which would take the L as an identifier and leave the
        // literal without its wide mark.
        if (c == 'L' && (start[1] == '\'' || start[1] == '"')) {
            ps.cursor = start + 2;
            return start[1] == '"' ? string_token(start, true) : character_token(start, true);
        }
        if (is_word_start(c))
            return word_token(start);
        // A point begins a number if a digit follows, so ".5" is a real, while "..5" falls through
        // to POINT_POINT and then 5.
        if (is_digit(c) || (c == '.' && is_digit(at(start + 1))))
            return number_token(start);
        if (c == '"' || c == '\'') {
            ps.cursor = start + 1;
            return c == '"' ? string_token(start, false) : character_token(start, false);
        }
        if (c == '.' && start[1] == '.') {
            ps.cursor = start + 2;
            set_token_text(start, 2);
            return POINT_POINT;
        }
        // Pairs are tried before single characters, otherwise "->" would come out as SUB_OP and
        // GT_OP.
        for (const Operator &op : TWO_CHARACTER_OPERATORS)
            if (c == op.first && start[1] == op.second) {
                ps.cursor = start + 2;
                set_token_text(start, 2);
                return op.token;
            }
        ps.cursor = start + 1;
        set_token_text(start, 1);
        return single_operator(c);
    }
}

}  // namespace

void start_expression_lexer(const char *text, const char *fileName, int line)
{
    ExprParse &ps = expr_parse;
    // The text is not copied, so it must stay in place until the parse is over.
    ps.cursor = text;
    ps.lastSignificant = 0;
    ps.ended = false;
    ps.context = C_CPP_init_lex(nullptr, fileName, static_cast<uint32_t>(line), INITIAL_TOKEN_ROOM, 0);
    ps.tokenRoom = INITIAL_TOKEN_ROOM;
}

void end_expression_lexer()
{
    ExprParse &ps = expr_parse;
    release_lex_context(ps.context);
    ps.context = nullptr;
    ps.tokenRoom = 0;
    // Frees the value of a last token that the parser did not take, for instance after a syntax
    // error.
    release_expression(ps.tokenValue);
    ps.tokenValue = nullptr;
}

int expression_token()
{
    ExprParse &ps = expr_parse;
    release_expression(ps.tokenValue);  // a value the parser did not take
    ps.tokenValue = nullptr;
    const int token = next_token();
    // Set after next_token has run, because word_token needs the token before the current one.
    // Blanks are skipped inside next_token, so "( int" still counts as a word right behind the
    // parenthesis.
    ps.lastSignificant = token;
    return token;
}

}  // namespace expr
