%{
// Grammar of #if and #elif expressions, evaluated as C evaluates them: every value is an intmax_t
// or a uintmax_t of the target's widths (the wider of long and long long), an operation on an
// unsigned and a signed operand converts the signed one, unsigned results wrap around, and
// signed ones wrap around too where C leaves an overflow undefined. Every operand is evaluated
// (&& and || only choose the result), so a division by zero in an unused operand is still
// reported.
#include "preprocessor/if_lexer.h"

#include "diagnostics/reporter.h"
#include "preprocessor/pp_state.h"

#include <cstdint>

// The parser stack holds 150 entries; deeper nesting is a syntax error ("yacc stack overflow"
// reaches if_grammar_error like any other). It is allocated by the first expression and kept for
// the process (no YY_NO_LEAKS): every #if would otherwise allocate and free it again.
#define YYMAXDEPTH 150
#define YYINITSTACKSIZE 150
// The stack type has a name of its own beside the other parsers' (see if_lexer.h for the values).
#define YYSTACKDATA IfGrammarStack

namespace {

IfValue truth(bool condition)
{
    return IfValue{condition ? 1 : 0, 0};
}

bool either_unsigned(const IfValue &a, const IfValue &b)
{
    return a.isUnsigned || b.isUnsigned;
}

// The operand converted to the common type of a binary operation.
uint64_t converted(const IfValue &a, bool toUnsigned)
{
    return static_cast<uint64_t>(normalise_if_value(a.value, toUnsigned));
}

IfValue result(uint64_t bits, bool isUnsigned)
{
    return IfValue{normalise_if_value(static_cast<int64_t>(bits), isUnsigned), isUnsigned ? 1 : 0};
}

// The value as a signed integer of the target's width, sign-extended to 64 bits.
int64_t signed_value(const IfValue &a)
{
    return normalise_if_value(a.value, false);
}

IfValue bitwise_or_additive(const IfValue &a, const IfValue &b, int op)
{
    const bool isUnsigned = either_unsigned(a, b);
    const uint64_t x = converted(a, isUnsigned);
    const uint64_t y = converted(b, isUnsigned);
    switch (op) {
    case '+': return result(x + y, isUnsigned);
    case '-': return result(x - y, isUnsigned);
    case '*': return result(x * y, isUnsigned);
    case '&': return result(x & y, isUnsigned);
    case '^': return result(x ^ y, isUnsigned);
    default: return result(x | y, isUnsigned);
    }
}

IfValue division(const IfValue &a, const IfValue &b, int op)
{
    const bool isUnsigned = either_unsigned(a, b);
    const uint64_t x = converted(a, isUnsigned);
    uint64_t y = converted(b, isUnsigned);
    if (y == 0) {
        pp_report(MSG_WARNING, 0, "DIVISZERO", QStringLiteral("#if"));
        y = 1;
    }
    if (isUnsigned)
        return result(op == '/' ? x / y : x % y, true);
    const int64_t sx = static_cast<int64_t>(x);
    const int64_t sy = static_cast<int64_t>(y);
    if (sy == -1) {
        // The one quotient that overflows (the most negative value by -1) wraps around.
        return result(op == '/' ? 0 - x : 0, false);
    }
    return result(static_cast<uint64_t>(op == '/' ? sx / sy : sx % sy), false);
}

// A shift keeps the type of its left operand. A count at least the width shifts every bit out
// (a negative value shifted right keeps its sign), and a negative count shifts the other way.
IfValue shift(const IfValue &a, const IfValue &b, bool left)
{
    const bool isUnsigned = a.isUnsigned != 0;
    const uint64_t x = converted(a, isUnsigned);
    uint64_t count = static_cast<uint64_t>(b.value);
    if (!b.isUnsigned && signed_value(b) < 0) {
        left = !left;
        count = 0 - static_cast<uint64_t>(signed_value(b));
    } else {
        count = converted(b, true);
    }
    const int width = if_value_width();
    const bool negative = !isUnsigned && static_cast<int64_t>(x) < 0;
    if (count >= static_cast<uint64_t>(width)) {
        if (left || !negative)
            return result(0, isUnsigned);
        return result(~uint64_t{0}, false);
    }
    if (left)
        return result(x << count, isUnsigned);
    if (negative)
        return result(~(~x >> count), false);
    return result(x >> count, isUnsigned);
}

enum class Relation { Less, Greater, LessOrEqual, GreaterOrEqual, Equal, NotEqual };

IfValue relation(const IfValue &a, const IfValue &b, Relation op)
{
    const bool isUnsigned = either_unsigned(a, b);
    const uint64_t x = converted(a, isUnsigned);
    const uint64_t y = converted(b, isUnsigned);
    bool less = isUnsigned ? x < y : static_cast<int64_t>(x) < static_cast<int64_t>(y);
    bool greater = isUnsigned ? x > y : static_cast<int64_t>(x) > static_cast<int64_t>(y);
    switch (op) {
    case Relation::Less: return truth(less);
    case Relation::Greater: return truth(greater);
    case Relation::LessOrEqual: return truth(!greater);
    case Relation::GreaterOrEqual: return truth(!less);
    case Relation::Equal: return truth(x == y);
    default: return truth(x != y);
    }
}

// The second or the third operand, in the common type of the two.
IfValue choice(const IfValue &condition, const IfValue &a, const IfValue &b)
{
    const bool isUnsigned = either_unsigned(a, b);
    return result(converted(condition.value != 0 ? a : b, isUnsigned), isUnsigned);
}

} // namespace
%}

%token IF_NUMBER IF_TYPE_SIZE IF_NAME IF_SIZEOF IF_BAD
%token IF_ANDAND IF_OROR IF_LSHIFT IF_RSHIFT IF_EQ IF_NE IF_LE IF_GE

%left IF_OROR
%left IF_ANDAND
%left '|'
%left '^'
%left '&'
%left IF_EQ IF_NE
%left '<' '>' IF_LE IF_GE
%left IF_LSHIFT IF_RSHIFT
%left '+' '-'
%left '*' '/' '%'

%%

if_expression
    : expression                        { pp.if_result = $1; }
    ;

expression
    : conditional
    | expression ',' conditional        { $$ = $3; }
    ;

conditional
    : binary
    | binary '?' conditional ':' conditional
                                        { $$ = choice($1, $3, $5); }
    ;

binary
    : unary
    | binary '*' binary                 { $$ = bitwise_or_additive($1, $3, '*'); }
    | binary '/' binary                 { $$ = division($1, $3, '/'); }
    | binary '%' binary                 { $$ = division($1, $3, '%'); }
    | binary '+' binary                 { $$ = bitwise_or_additive($1, $3, '+'); }
    | binary '-' binary                 { $$ = bitwise_or_additive($1, $3, '-'); }
    | binary IF_LSHIFT binary           { $$ = shift($1, $3, true); }
    | binary IF_RSHIFT binary           { $$ = shift($1, $3, false); }
    | binary '<' binary                 { $$ = relation($1, $3, Relation::Less); }
    | binary '>' binary                 { $$ = relation($1, $3, Relation::Greater); }
    | binary IF_LE binary               { $$ = relation($1, $3, Relation::LessOrEqual); }
    | binary IF_GE binary               { $$ = relation($1, $3, Relation::GreaterOrEqual); }
    | binary IF_EQ binary               { $$ = relation($1, $3, Relation::Equal); }
    | binary IF_NE binary               { $$ = relation($1, $3, Relation::NotEqual); }
    | binary '&' binary                 { $$ = bitwise_or_additive($1, $3, '&'); }
    | binary '^' binary                 { $$ = bitwise_or_additive($1, $3, '^'); }
    | binary '|' binary                 { $$ = bitwise_or_additive($1, $3, '|'); }
    | binary IF_ANDAND binary           { $$ = truth($1.value != 0 && $3.value != 0); }
    | binary IF_OROR binary             { $$ = truth($1.value != 0 || $3.value != 0); }
    ;

unary
    : primary
    | '-' unary                         { $$ = result(0 - converted($2, $2.isUnsigned), $2.isUnsigned); }
    | '+' unary                         { $$ = $2; }
    | '!' unary                         { $$ = truth($2.value == 0); }
    | '~' unary                         { $$ = result(~converted($2, $2.isUnsigned), $2.isUnsigned); }
    ;

primary
    : IF_NUMBER
    | IF_NAME                           { $$ = IfValue{0, 0}; }
    | '(' expression ')'                { $$ = $2; }
    | IF_SIZEOF '(' IF_TYPE_SIZE ')'    { $$ = $3; }
    ;

%%
