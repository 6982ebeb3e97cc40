// The evaluator of #if expressions, shared between its lexer (if_lexer.cpp) and its grammar
// (if_grammar.y): the value type, the lexer entry and the one error-reporting step.
#pragma once

#include "preprocessor/pp_state.h"

#include <cstdint>

// The width in bits of the target's intmax_t: the wider of long and long long, from 8 to 64.
int if_value_width();
// The value reduced to the target's width as a signed or an unsigned value.
int64_t normalise_if_value(int64_t value, bool isUnsigned);

// The grammar's semantic value type; no union is generated for it.
#define YYSTYPE IfValue

int if_grammar_lex();
void if_grammar_error(const char *message);
extern IfValue if_grammar_lval;

// Reports EXPERRONE with the expression read so far and flags the evaluation as failed.
void report_expression_error();
