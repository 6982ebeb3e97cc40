// Conditional directives (#if, #ifdef, #ifndef, #elif, #else, #endif): the stack of open
// conditionals, the skipping of false groups and the evaluation of #if and #elif operands.
//
// The conditional state outlives a pp_preprocess_text call, so that a conditional opened in one
// text can be closed in a later one; pp_reset ends it with release_conditionals.
#pragma once

#include "preprocessor/pp_state.h"

#include <cstdint>

// One open conditional (zero-filled at creation).
struct IfFrame {
    IfFrame *next;         // the enclosing conditional
    const char *fileName;  // name of the input level in which the conditional began (null for
                           // an unnamed level)
    int32_t line;          // line of the opening directive
    int32_t succeeded;     // non-zero once a group of this conditional has been taken
    DirectiveKind type;    // DIRECTIVE_IF when opened in live text; in skipped text the opening
                           // directive (IFDEF, IFNDEF or IF); ELSE after #else, ELIF after #elif
};

// One conditional opened in live text (zero-filled at creation).
struct CondState {
    IfFrame *frame;
    int32_t skipping;  // 1 while the current group of the conditional is being skipped
    int32_t line;      // line of the opening directive
    CondState *next;
};

// Opens a conditional on `level`; with skip set, its first group is skipped at once.
void push_conditional(PpBuffer *level, int skip);

// Skips text of `level` from its position without output, up to the directive that ends the
// skipped group (the position is left at its #) or to the end of the text. With any = 1 the skip
// stops at any known directive.
void skip_group(PpBuffer *level, int any);

// Directive handlers (directive_table rows if, ifdef, ifndef, else, elif, endif).
void handle_if(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_ifdef(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_else(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_elif(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_endif(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);

// The value of an #if or #elif operand: macros are expanded (with `defined` and the feature
// tests available), then the text is evaluated by parse_if_expression.
int64_t eval_if(const char *text, int length);

// Parses and evaluates an expanded #if expression; 0 after any error. The value is the
// expression's intmax_t or uintmax_t, in 64 bits.
int64_t parse_if_expression(const char *text);

// Reports every open conditional as unterminated (UNTERCOND, innermost first, at its line) and
// frees the whole conditional state. Used by pp_reset.
void release_conditionals();
