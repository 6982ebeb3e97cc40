// The evaluator of #if expressions, shared between its lexer (if_lexer.cpp) and its grammar
// (if_grammar.y): the value type, the lexer entry and the one error-reporting step.
#pragma once

#include <cstdint>

// A value of an #if expression: an intmax_t or a uintmax_t of the target, held in 64 bits (a
// signed value sign-extended, an unsigned one zero-extended from the target's width).
struct IfValue {
    int64_t value;
    int32_t isUnsigned;
};

// The width in bits of the target's intmax_t: the wider of long and long long, from 8 to 64.
int if_value_width();
// The value reduced to the target's width as a signed or an unsigned value.
int64_t normalise_if_value(int64_t value, bool isUnsigned);

// The grammar's semantic value type; no union is generated for it.
#define YYSTYPE IfValue

int if_grammar_lex();
void if_grammar_error(const char *message);
extern IfValue if_grammar_lval;

// Value of the whole expression, set when the grammar accepts.
extern IfValue if_result;

// Reports EXPERRONE with the expression read so far and flags the evaluation as failed.
void report_expression_error();
