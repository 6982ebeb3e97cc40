// The evaluator of #if expressions, shared between its lexer (if_lexer.cpp) and its grammar
// (if_grammar.y): the value type, the lexer entry and the one error-reporting step.
#pragma once

#include <cstdint>

// A value of an #if expression: 64 bits and whether it counts as unsigned.
struct IfValue {
    int64_t value;
    int32_t isUnsigned;
};

// The grammar's semantic value type; no union is generated for it.
#define YYSTYPE IfValue

int if_grammar_lex();
void if_grammar_error(const char *message);
extern IfValue if_grammar_lval;

// Value of the whole expression, set when the grammar accepts.
extern IfValue if_result;

// Reports EXPERRONE with the expression read so far and flags the evaluation as failed.
void report_expression_error();
