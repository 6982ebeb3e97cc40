%{
// Grammar of #if and #elif expressions: C precedence over 64-bit values that carry an unsigned
// flag. Every operand is evaluated (&& and || only choose the result), so a division by zero in
// an unused operand is still reported.
#include "preprocessor/if_lexer.h"

#include "diagnostics/reporter.h"
#include "preprocessor/pp_state.h"

#include <cstdint>

// The parser stack holds 150 entries; deeper nesting is a syntax error ("yacc stack overflow"
// reaches if_grammar_error like any other).
#define YYMAXDEPTH 150
#define YYINITSTACKSIZE 150
#define YY_NO_LEAKS 1
// The stack type has a name of its own beside the other parsers' (see if_lexer.h for the values).
#define YYSTACKDATA IfGrammarStack

namespace {

IfValue make_value(int64_t value, bool isUnsigned)
{
    return IfValue{value, isUnsigned ? 1 : 0};
}

IfValue truth(bool condition)
{
    return make_value(condition ? 1 : 0, false);
}

bool either_unsigned(const IfValue &a, const IfValue &b)
{
    return a.isUnsigned || b.isUnsigned;
}

// Wrap-around 64-bit arithmetic, done on unsigned values to stay defined.
int64_t wrap(uint64_t value)
{
    return static_cast<int64_t>(value);
}

// With an unsigned operand, * / and % take the left operand's low 32 bits.
int64_t low_bits(int64_t value)
{
    return static_cast<int64_t>(static_cast<uint32_t>(value));
}

IfValue additive(const IfValue &a, const IfValue &b, int op)
{
    uint64_t x = static_cast<uint64_t>(a.value);
    uint64_t y = static_cast<uint64_t>(b.value);
    uint64_t result = 0;
    switch (op) {
    case '+': result = x + y; break;
    case '-': result = x - y; break;
    case '&': result = x & y; break;
    case '^': result = x ^ y; break;
    default: result = x | y; break;
    }
    return make_value(wrap(result), either_unsigned(a, b));
}

IfValue multiplicative(const IfValue &a, const IfValue &b, int op)
{
    bool isUnsigned = either_unsigned(a, b);
    int64_t x = isUnsigned ? low_bits(a.value) : a.value;
    int64_t y = b.value;
    if (op == '*')
        return make_value(wrap(static_cast<uint64_t>(x) * static_cast<uint64_t>(y)), isUnsigned);
    if (y == 0) {
        pp_report(MSG_WARNING, 0, "DIVISZERO", QStringLiteral("#if"));
        y = 1;
    }
    if (y == -1) {
        // The one quotient that overflows: wrap it.
        int64_t result = op == '/' ? wrap(0 - static_cast<uint64_t>(x)) : 0;
        return make_value(result, isUnsigned);
    }
    return make_value(op == '/' ? x / y : x % y, isUnsigned);
}

IfValue shift(const IfValue &a, const IfValue &b, bool left)
{
    if (a.isUnsigned) {
        uint32_t x = static_cast<uint32_t>(a.value);
        unsigned count = static_cast<unsigned>(b.value) & 31u;
        uint32_t result = left ? x << count : x >> count;
        return make_value(result, true);
    }
    unsigned count = static_cast<unsigned>(b.value) & 63u;
    if (left)
        return make_value(wrap(static_cast<uint64_t>(a.value) << count), false);
    return make_value(a.value >> count, false);
}

enum class Relation { Less, Greater, LessOrEqual, GreaterOrEqual };

// < > <= >=: signed comparison, or the left operand's low 32 bits against the full right one.
IfValue relation(const IfValue &a, const IfValue &b, Relation op)
{
    int64_t x = either_unsigned(a, b) ? low_bits(a.value) : a.value;
    int64_t y = b.value;
    switch (op) {
    case Relation::Less: return truth(x < y);
    case Relation::Greater: return truth(x > y);
    case Relation::LessOrEqual: return truth(x <= y);
    default: return truth(x >= y);
    }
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
    : expression                        { if_result = $1; }
    ;

expression
    : conditional
    | expression ',' conditional        { $$ = $3; }
    ;

conditional
    : binary
    | binary '?' conditional ':' conditional
                                        { $$ = make_value($1.value != 0 ? $3.value : $5.value,
                                                          either_unsigned($3, $5)); }
    ;

binary
    : unary
    | binary '*' binary                 { $$ = multiplicative($1, $3, '*'); }
    | binary '/' binary                 { $$ = multiplicative($1, $3, '/'); }
    | binary '%' binary                 { $$ = multiplicative($1, $3, '%'); }
    | binary '+' binary                 { $$ = additive($1, $3, '+'); }
    | binary '-' binary                 { $$ = additive($1, $3, '-'); }
    | binary IF_LSHIFT binary           { $$ = shift($1, $3, true); }
    | binary IF_RSHIFT binary           { $$ = shift($1, $3, false); }
    | binary '<' binary                 { $$ = relation($1, $3, Relation::Less); }
    | binary '>' binary                 { $$ = relation($1, $3, Relation::Greater); }
    | binary IF_LE binary               { $$ = relation($1, $3, Relation::LessOrEqual); }
    | binary IF_GE binary               { $$ = relation($1, $3, Relation::GreaterOrEqual); }
    | binary IF_EQ binary               { $$ = truth($1.value == $3.value); }
    | binary IF_NE binary               { $$ = truth($1.value != $3.value); }
    | binary '&' binary                 { $$ = additive($1, $3, '&'); }
    | binary '^' binary                 { $$ = additive($1, $3, '^'); }
    | binary '|' binary                 { $$ = additive($1, $3, '|'); }
    | binary IF_ANDAND binary           { $$ = truth($1.value != 0 && $3.value != 0); }
    | binary IF_OROR binary             { $$ = truth($1.value != 0 || $3.value != 0); }
    ;

unary
    : primary
    | '-' unary                         { $$ = make_value(wrap(0 - static_cast<uint64_t>($2.value)),
                                                          $2.isUnsigned); }
    | '+' unary                         { $$ = $2; }
    | '!' unary                         { $$ = truth($2.value == 0); }
    | '~' unary                         { $$ = make_value(~$2.value, $2.isUnsigned); }
    ;

primary
    : IF_NUMBER
    | IF_NAME                           { $$ = make_value(0, false); }
    | '(' expression ')'                { $$ = $2; }
    | IF_SIZEOF '(' IF_TYPE_SIZE ')'    { $$ = $3; }
    ;

%%
