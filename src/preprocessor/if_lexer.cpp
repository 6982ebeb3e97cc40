// The lexer of #if expressions and parse_if_expression, which runs the grammar of if_grammar.y
// over an already expanded expression.
#include "preprocessor/if_lexer.h"

#include "if_grammar.tab.h"

#include "diagnostics/reporter.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/include_memo.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"

#include <algorithm>
#include <cstring>

int if_grammar_parse();

namespace {

// Longest character constant, in characters.
constexpr int CHARACTER_CONSTANT_LIMIT = 999;

bool skipped_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_octal_digit(char c)
{
    return c >= '0' && c <= '7';
}

int hex_digit_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int lexical_error()
{
    report_expression_error();
    return IF_BAD;
}

int token_value(int token, int64_t value, bool isUnsigned)
{
    if_grammar_lval = IfValue{normalise_if_value(value, isUnsigned), isUnsigned ? 1 : 0};
    return token;
}

// A numeric escape above 255 keeps its low 8 bits.
int fit_in_byte(uint64_t value, bool overflow)
{
    if (overflow || value > 255) {
        pp_report(MSG_WARNING, 0, "NOFITBYTE", QString());
        return static_cast<int>(value & 0xff);
    }
    return static_cast<int>(value);
}

// The value of the escape whose backslash precedes *p; p moves past it.
int read_escape(const char *&p)
{
    char c = *p;
    switch (c) {
    case '\0': return 0;  // a backslash at the end of the text
    case '\n': ++p; return -2;
    case 'a': ++p; return 7;
    case 'b': ++p; return 8;
    case 'e': ++p; return 27;
    case 'f': ++p; return 12;
    case 'n': ++p; return 10;
    case 'r': ++p; return 13;
    case 't': ++p; return 9;
    case 'v': ++p; return 11;
    case 'x': {
        ++p;
        uint64_t value = 0;
        bool overflow = false;
        for (int digit; (digit = hex_digit_value(*p)) >= 0; ++p) {
            overflow = overflow || value > 255;
            value = value * 16 + static_cast<uint64_t>(digit);
        }
        return fit_in_byte(value, overflow);
    }
    case '^': {
        ++p;
        int control = 0;
        if (*p == '\\')
            control = read_escape(++p);
        else if (*p != '\0')
            control = static_cast<unsigned char>(*p++);
        return control == '?' ? 127 : (control & 0x9f);
    }
    default:
        break;
    }
    if (is_octal_digit(c)) {
        uint64_t value = 0;
        for (int count = 0; count < 3 && is_octal_digit(*p); ++count, ++p)
            value = value * 8 + static_cast<uint64_t>(*p - '0');
        return fit_in_byte(value, false);
    }
    ++p;
    return static_cast<unsigned char>(c);
}

// One character of a character constant (an escape or a plain byte); p moves past it.
int read_character(const char *&p)
{
    if (*p == '\\')
        return read_escape(++p);
    return static_cast<unsigned char>(*p++);
}

bool plain_char_unsigned()
{
    return pp.macro_table != nullptr && pp_lookup("__CHAR_UNSIGNED__") != nullptr;
}

// A character constant at cursor (on its opening quote).
int lex_character_constant()
{
    const char *p = pp.if_cursor + 1;
    if (*p != '\0' && *p != '\n') {
        int c = read_character(p);
        if (*p == '\'') {
            pp.if_cursor = p + 1;
            if (c >= 128 && !plain_char_unsigned())
                c -= 256;
            return token_value(IF_NUMBER, c, false);
        }
        // More than one character: the characters packed into 32 bits (the last four count).
        uint32_t packed = static_cast<uint32_t>(c) & 0xff;
        int count = 1;
        while (*p != '\'' && *p != '\n' && *p != '\0') {
            if (++count > CHARACTER_CONSTANT_LIMIT) {
                pp.if_cursor = p;
                return lexical_error();
            }
            packed = (packed << 8) | (static_cast<uint32_t>(read_character(p)) & 0xff);
        }
        if (*p == '\'')
            ++p;
        pp.if_cursor = p;
        // Such a constant is never 0, so that a test of it is true.
        return token_value(IF_NUMBER, packed != 0 ? packed : 1, true);
    }
    pp.if_cursor = p;
    return token_value(IF_NUMBER, 1, true);
}

// A number at cursor: identifier characters and dots, a radix prefix, digits, then u/U/l/L. A
// number without u or U that does not fit in intmax_t is a uintmax_t, as the compiler makes it;
// one that does not fit in uintmax_t keeps its low bits.
int lex_number()
{
    const char *start = pp.if_cursor;
    const char *end = pp.if_cursor;
    while (idchar(*end) || *end == '.')
        ++end;
    pp.if_cursor = end;
    if (std::memchr(start, '.', static_cast<size_t>(end - start)) != nullptr)
        return lexical_error();

    int radix = 10;
    const char *p = start;
    if (end - start >= 3 && start[0] == '0' && (start[1] == 'x' || start[1] == 'X')) {
        radix = 16;
        p += 2;
    } else if (start[0] == '0') {
        radix = 8;
    }
    uint64_t value = 0;
    bool overflow = false;
    for (; p < end; ++p) {
        int digit = is_digit(*p) ? *p - '0' : (radix == 16 ? hex_digit_value(*p) : -1);
        if (digit < 0)
            break;
        const uint64_t next = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        overflow = overflow || value > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(radix);
        value = next;
    }
    bool isUnsigned = false;
    for (; p < end && std::strchr("uUlL", *p) != nullptr; ++p)
        isUnsigned = isUnsigned || *p == 'u' || *p == 'U';
    if (p != end)
        return lexical_error();
    const int width = if_value_width();
    const uint64_t signedMaximum = (uint64_t{1} << (width - 1)) - 1;
    if (overflow || value > signedMaximum)
        isUnsigned = true;
    return token_value(IF_NUMBER, normalise_if_value(static_cast<int64_t>(value), isUnsigned), isUnsigned);
}

// The size in bytes of a sizeof type name: a sizeof pragma of that name first, then the target
// sizes of char, short, int and long, then the target's pointer size for a pointer type (a text
// whose last character other than a blank is *); 0 for any other text.
int64_t type_size(const char *name, size_t length)
{
    // The sizes change between preprocessings (the declaration lexer applies the sizeof pragmas
    // of the output): an include that reads one is not replayed.
    memo_spoil();
    for (const SizeofPragma *entry = sizeof_pragmas; entry != nullptr; entry = entry->next) {
        if (std::strlen(entry->name) == length && std::memcmp(entry->name, name, length) == 0)
            return entry->size;
    }
    static const struct {
        const char *name;
        TargetType type;
    } builtin[] = {
        {"char", TARGET_CHAR}, {"short", TARGET_SHORT}, {"long", TARGET_LONG}, {"int", TARGET_INT},
    };
    for (const auto &entry : builtin) {
        if (std::strlen(entry.name) == length && std::memcmp(entry.name, name, length) == 0)
            return target_sizes[entry.type] / 8;
    }
    while (length > 0 && (name[length - 1] == ' ' || name[length - 1] == '\t'))
        --length;
    if (length > 0 && name[length - 1] == '*')
        return target_sizes[TARGET_POINTER] / 8;
    return 0;
}

// The raw type name after sizeof (, up to the matching ) or ], which is the next token.
int lex_type_name()
{
    const char *start = pp.if_cursor;
    int depth = 0;
    for (; *pp.if_cursor != '\0'; ++pp.if_cursor) {
        if (*pp.if_cursor == '(' || *pp.if_cursor == '[') {
            ++depth;
        } else if (*pp.if_cursor == ')' || *pp.if_cursor == ']') {
            if (depth == 0) {
                pp.if_sizeof_state = SizeofState::Closer;
                break;
            }
            --depth;
        }
    }
    return token_value(IF_TYPE_SIZE, type_size(start, static_cast<size_t>(pp.if_cursor - start)), false);
}

int two_character_operator(const char *p)
{
    static const struct {
        char first, second;
        int token;
    } operators[] = {
        {'&', '&', IF_ANDAND}, {'|', '|', IF_OROR}, {'<', '<', IF_LSHIFT}, {'>', '>', IF_RSHIFT},
        {'=', '=', IF_EQ},     {'!', '=', IF_NE},   {'<', '=', IF_LE},     {'>', '=', IF_GE},
    };
    for (const auto &op : operators) {
        if (p[0] == op.first && p[1] == op.second)
            return op.token;
    }
    return 0;
}

} // namespace

int if_value_width()
{
    const int32_t widest = std::max(target_sizes[TARGET_LONG], target_sizes[TARGET_LONGLONG]);
    return std::clamp(static_cast<int>(widest), 8, 64);
}

int64_t normalise_if_value(int64_t value, bool isUnsigned)
{
    const int width = if_value_width();
    if (width >= 64)
        return value;
    const uint64_t mask = (uint64_t{1} << width) - 1;
    uint64_t bits = static_cast<uint64_t>(value) & mask;
    if (!isUnsigned && (bits >> (width - 1)) != 0)
        bits |= ~mask;
    return static_cast<int64_t>(bits);
}

int if_grammar_lex()
{
    if (pp.if_sizeof_state == SizeofState::TypeName) {
        pp.if_sizeof_state = SizeofState::None;
        return lex_type_name();
    }
    if (pp.if_sizeof_state == SizeofState::Closer) {
        pp.if_sizeof_state = SizeofState::None;
        ++pp.if_cursor;
        return ')';
    }
    bool afterSizeof = pp.if_sizeof_state == SizeofState::AfterSizeof;
    pp.if_sizeof_state = SizeofState::None;

    while (skipped_blank(*pp.if_cursor))
        ++pp.if_cursor;
    char c = *pp.if_cursor;
    if (c == '\0')
        return 0;
    if (int token = two_character_operator(pp.if_cursor)) {
        pp.if_cursor += 2;
        return token;
    }
    if (std::strchr("!%&()*+,-./:<=>?[]^{|}~@", c) != nullptr) {
        ++pp.if_cursor;
        if (c == '(' && afterSizeof)
            pp.if_sizeof_state = SizeofState::TypeName;
        return c;
    }
    if (c == '\'')
        return lex_character_constant();
    if (is_digit(c))
        return lex_number();
    if (idstart(c)) {
        const char *start = pp.if_cursor;
        while (idchar(*pp.if_cursor))
            ++pp.if_cursor;
        if (pp.if_cursor - start == 6 && std::memcmp(start, "sizeof", 6) == 0) {
            pp.if_sizeof_state = SizeofState::AfterSizeof;
            return IF_SIZEOF;
        }
        return token_value(IF_NAME, 0, false);
    }
    // A string literal, vertical tab, form feed or any other character.
    ++pp.if_cursor;
    return lexical_error();
}

void if_grammar_error(const char *)
{
    report_expression_error();
}

void report_expression_error()
{
    // The expression read so far, or its last 39 characters once more than 40 have been read.
    const char *start = pp.if_expression_start;
    int length = static_cast<int>(pp.if_cursor - pp.if_expression_start);
    if (length > 40) {
        start = pp.if_cursor - 39;
        length = 39;
    }
    pp_report(MSG_WARNING, 0, "EXPERRONE", text_from_bytes(start, length));
    pp.if_expression_failed = true;
}

int64_t parse_if_expression(const char *text)
{
    // Only a text without any character is empty; blanks alone are a syntax error.
    if (*text == '\0') {
        pp_report(MSG_WARNING, 0, "EMPTYEXPR", QStringLiteral("#if"));
        return 0;
    }

    pp.if_expression_start = text;
    pp.if_cursor = text;
    pp.if_expression_failed = false;
    pp.if_sizeof_state = SizeofState::None;
    pp.if_result = IfValue{0, 0};
    int status = if_grammar_parse();
    if (status != 0 || pp.if_expression_failed)
        return 0;

    // The grammar accepts only at the end of the text; this guards the lexer's end token.
    while (skipped_blank(*pp.if_cursor))
        ++pp.if_cursor;
    if (*pp.if_cursor != '\0')
        pp_report(MSG_WARNING, 0, "ERRAFTEND", QString());
    return pp.if_result.value;
}
