// The condition evaluator of the include copier: the value of an #if or #elif operand as the
// copier reads it, with its own macros before the preprocessor's.

#include "generator/include_copy.h"

#include "diagnostics/reporter.h"
#include "generator/include_scanner.h"
#include "preprocessor/macros.h"
#include "preprocessor/preprocessor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

using namespace include_copier;

namespace {

long evaluate_text(const std::string &text);

enum TokenCode {
    TOKEN_OR = 1,
    TOKEN_AND = 2,
    TOKEN_NOT = 3,
    TOKEN_NEGATE = 4,
    TOKEN_NOT_EQUAL = 5,
    TOKEN_EQUAL = 6,
    TOKEN_GREATER_EQUAL = 7,
    TOKEN_GREATER = 8,
    TOKEN_LESS_EQUAL = 9,
    TOKEN_LESS = 10,
    TOKEN_OPEN = 11,
    TOKEN_CLOSE = 12,
    TOKEN_OPERAND = 13,
    TOKEN_DEFINED = 14,
};

// Operands of every kind (words, "defined" forms, sub-expressions) are kept as TOKEN_OPERAND
// with their value.
struct Token {
    TokenCode code;
    long value;
};

struct OperatorSpelling {
    const char *text;
    TokenCode code;
};

// Longer spellings before their prefixes.
constexpr OperatorSpelling OPERATORS[] = {
    {"||", TOKEN_OR},           {"&&", TOKEN_AND},    {"!=", TOKEN_NOT_EQUAL},
    {"!", TOKEN_NOT},           {"-", TOKEN_NEGATE},  {"==", TOKEN_EQUAL},
    {">=", TOKEN_GREATER_EQUAL}, {">", TOKEN_GREATER}, {"<=", TOKEN_LESS_EQUAL},
    {"<", TOKEN_LESS},
};

// Skips what the evaluator ignores between tokens: blanks, control characters, backslashes,
// "#", bytes 128 to 255 and comments.
void skip_ignored(const char *&cursor)
{
    for (;;) {
        const auto byte = static_cast<unsigned char>(*cursor);
        if (byte == 0)
            return;
        if (byte < 33 || byte >= 127 || byte == '\\' || byte == '#') {
            ++cursor;
        } else if (byte == '/' && cursor[1] == '*') {
            const char *end = std::strstr(cursor + 2, "*/");
            cursor = end ? end + 2 : cursor + std::strlen(cursor);
        } else {
            return;
        }
    }
}

TokenCode read_operator(const char *&cursor)
{
    for (const OperatorSpelling &spelling : OPERATORS) {
        if (starts_with(cursor, spelling.text)) {
            cursor += std::strlen(spelling.text);
            return spelling.code;
        }
    }
    return TokenCode{};
}

std::string read_word(const char *&cursor)
{
    const char *start = cursor;
    while (word_char(*cursor))
        ++cursor;
    return std::string(start, cursor);
}

// Macro values nest as deep as the preprocessor's input levels; a longer chain of macros naming
// macros ends the run as a recursion would, before it exhausts the call stack.
constexpr int MACRO_NESTING_LIMIT = INPUT_STACK_SIZE;
int macro_nesting = 0;
// The values of the macros evaluated within the outermost macro evaluation under way. The
// definitions do not change meanwhile, so each name is evaluated once: a name met again gives the
// same value and, being complete, cannot close a recursion. Without this, a macro reached twice
// at each level of a chain (scanner value, then preprocessor body) costs 2^depth evaluations.
std::unordered_map<std::string, long> evaluated_macros;

// Counts one level of macro evaluation for as long as it lives.
class NestedEvaluation {
public:
    explicit NestedEvaluation(const std::string &name)
    {
        if (++macro_nesting > MACRO_NESTING_LIMIT)
            report_fatal_error("NBRECURSI", text_from_bytes(name.c_str()));
    }
    ~NestedEvaluation()
    {
        if (--macro_nesting == 0)
            evaluated_macros.clear();
    }
    NestedEvaluation(const NestedEvaluation &) = delete;
    NestedEvaluation &operator=(const NestedEvaluation &) = delete;
};

// The value of a macro name: its scanner value, then its preprocessor body when it has one. An
// entry being evaluated marks the name busy, so that a macro that reaches itself ends the run.
long macro_value(const std::string &name)
{
    const NestedEvaluation nested(name);
    const auto known = evaluated_macros.find(name);
    if (known != evaluated_macros.end())
        return known->second;
    long value = 0;
    if (std::list<ScannerMacro> *entries = scanner_entries(name)) {
        ScannerMacro &macro = entries->back();
        if (macro.busy)
            report_fatal_error("NBRECURSI", text_from_bytes(name.c_str()));
        macro.busy = true;
        value = evaluate_text(macro.value);
        macro.busy = false;
    }
    if (const char *body = preprocessor_body(name)) {
        // The body's entry guards against recursion while it is evaluated, and goes with it.
        std::list<ScannerMacro> &entries = include_scanner.macros[name];
        entries.push_back({body, true});
        value = evaluate_text(entries.back().value);
        entries.pop_back();
    }
    evaluated_macros.emplace(name, value);
    return value;
}

// "defined" "(" word ")" or "defined" word, with the cursor after "defined"; any other form
// gives 0.
long defined_value(const char *&cursor)
{
    skip_ignored(cursor);
    if (*cursor != '(') {
        const std::string name = read_word(cursor);
        return !name.empty() && name_is_defined(name) ? 1 : 0;
    }
    ++cursor;
    skip_ignored(cursor);
    const std::string name = read_word(cursor);
    skip_ignored(cursor);
    if (*cursor != ')')
        return 0;
    ++cursor;
    return name_is_defined(name) ? 1 : 0;
}

// A feature test's operand, with the cursor after its name: the text between its parentheses
// (nested ones and literals passed over), the cursor left after the closing one. False, the cursor
// left where it was, when no complete operand follows.
bool feature_test_operand(const char *&cursor, std::string &operand)
{
    const char *p = cursor;
    skip_ignored(p);
    if (*p != '(')
        return false;
    const char *start = ++p;
    int depth = 0;
    for (char quote = 0; *p != '\0'; ++p) {
        if (quote) {
            if (*p == '\\' && p[1] != '\0')
                ++p;
            else if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '(') {
            ++depth;
        } else if (*p == ')' && depth-- == 0) {
            operand.assign(start, p);
            cursor = p + 1;
            return true;
        }
    }
    return false;
}

// A feature test of the preprocessor (__has_include(<stdio.h>), __has_attribute(packed) ...): the
// value the preprocessor's #if gives it in the environment state; 0 for a malformed one. Kept out
// of operand_value, whose frame is one of those that a chain of macros nests as deep as the
// input levels allow.
[[gnu::noinline]] long feature_test(const std::string &name, const char *&cursor)
{
    std::string operand;
    if (!feature_test_operand(cursor, operand))
        return 0;
    int64_t value = 0;
    feature_test_value(name.data(), static_cast<int>(name.size()), operand.data(), static_cast<int>(operand.size()),
                       value);
    return static_cast<long>(value);
}

// A number (hexadecimal when it starts with "0", decimal otherwise), a "defined" form, a feature
// test or a macro name.
long operand_value(const char *&cursor)
{
    const std::string word = read_word(cursor);
    if (word.compare(0, 7, "defined") == 0)
        return defined_value(cursor);
    if (is_feature_test(word.data(), static_cast<int>(word.size())))
        return feature_test(word, cursor);
    if (word[0] == '0')
        return std::strtol(word.c_str(), nullptr, 16);
    if (word[0] >= '1' && word[0] <= '9')
        return std::strtol(word.c_str(), nullptr, 10);
    return macro_value(word);
}

long apply_binary(TokenCode code, long left, long right)
{
    switch (code) {
    case TOKEN_OR: return left || right;
    case TOKEN_AND: return left && right;
    case TOKEN_NOT_EQUAL: return left != right;
    case TOKEN_EQUAL: return left == right;
    case TOKEN_GREATER_EQUAL: return left >= right;
    case TOKEN_GREATER: return left > right;
    case TOKEN_LESS_EQUAL: return left <= right;
    case TOKEN_LESS: return left < right;
    default: return right;
    }
}

bool is_comparison(TokenCode code) { return code >= TOKEN_NOT_EQUAL && code <= TOKEN_LESS; }

// The reduction passes walk the tokens from the last towards the first and build the remaining
// tokens in reverse: `passed` ends with the token right of the one at hand.

// "!" and "-" apply to the operand that follows them.
void unary_pass(std::vector<Token> &tokens)
{
    std::vector<Token> passed;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Token &token = tokens[i];
        if ((token.code == TOKEN_NOT || token.code == TOKEN_NEGATE) && !passed.empty()
            && passed.back().code == TOKEN_OPERAND) {
            long &operand = passed.back().value;
            operand = token.code == TOKEN_NOT ? !operand : -operand;
            continue;
        }
        passed.push_back(token);
    }
    tokens.assign(passed.rbegin(), passed.rend());
}

// Each selected binary operator combines its two neighbouring operands; the result replaces the
// right-hand one, so operators of one pass group from the right.
template <typename Selected>
void binary_pass(std::vector<Token> &tokens, Selected selected)
{
    std::vector<Token> passed;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Token &token = tokens[i];
        if (selected(token.code) && i > 0 && tokens[i - 1].code == TOKEN_OPERAND && !passed.empty()
            && passed.back().code == TOKEN_OPERAND) {
            long &right = passed.back().value;
            right = apply_binary(token.code, tokens[i - 1].value, right);
            --i;  // the left operand is used up
            continue;
        }
        passed.push_back(token);
    }
    tokens.assign(passed.rbegin(), passed.rend());
}

// The value of one (sub-)expression: that of its last token after the four passes.
long reduce(std::vector<Token> &tokens)
{
    unary_pass(tokens);
    binary_pass(tokens, is_comparison);
    binary_pass(tokens, [](TokenCode code) { return code == TOKEN_AND; });
    binary_pass(tokens, [](TokenCode code) { return code == TOKEN_OR; });
    if (tokens.empty() || tokens.back().code != TOKEN_OPERAND)
        return 0;
    return tokens.back().value;
}

long evaluate_text(const std::string &text)
{
    const char *cursor = text.c_str();
    return evaluate_condition(cursor);
}

}  // namespace

long evaluate_condition(const char *&cursor)
{
    // The token lists of the expression and of its open sub-expressions, the innermost last.
    std::vector<std::vector<Token>> levels(1);
    for (;;) {
        skip_ignored(cursor);
        if (const TokenCode code = read_operator(cursor)) {
            levels.back().push_back({code, 0});
        } else if (*cursor == '(') {
            ++cursor;
            levels.emplace_back();
        } else if (*cursor == ')' && levels.size() > 1) {
            ++cursor;
            const long value = reduce(levels.back());
            levels.pop_back();
            levels.back().push_back({TOKEN_OPERAND, value});
        } else if (word_char(*cursor)) {
            const long value = operand_value(cursor);
            levels.back().push_back({TOKEN_OPERAND, value});
        } else {
            if (*cursor == ')')
                ++cursor;
            break;  // the end, a ")" closing the whole expression, or a character it stops at
        }
    }
    // Sub-expressions left open end where the expression ends.
    while (levels.size() > 1) {
        const long value = reduce(levels.back());
        levels.pop_back();
        levels.back().push_back({TOKEN_OPERAND, value});
    }
    return reduce(levels.back());
}

