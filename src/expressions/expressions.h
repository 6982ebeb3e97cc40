// The expression analyser: turns the text of a C expression or initialiser (with the test
// language's designated elements, bracketed lists and slices) into an ExprValue tree, folding
// constant sub-expressions on the way; types and images of such trees.
#pragma once

#include "bigint/pint.h"
#include "bigint/real.h"
#include "declarations/types.h"
#include "support/lex_context.h"

#include <cstdint>
#include <string>
#include <vector>

struct TypeNode;

enum ExprKind : int32_t {
    EXPR_ERROR = -1,        // erroneous construct
    EXPR_INTEGER = 0,       // value, width, charForm, suffixCount
    EXPR_REAL = 1,          // realValue, realSuffix
    EXPR_IDENTIFIER = 2,    // name (also the text of a type name)
    EXPR_PARENTHESES = 3,   // first: the inner value
    EXPR_INDEX = 4,         // first: base, second: index
    EXPR_SLICE = 5,         // first: base, second: from, third: to
    EXPR_CALL = 6,          // first: function, second: first argument cell, third: last cell, count
    EXPR_MEMBER = 7,        // first: base, name: member, arrow: 1 for "->", 0 for "."
    EXPR_UNARY = 8,         // op (UnaryOperator), first: operand
    EXPR_BINARY = 9,        // op (BinaryOperator), first: left, second: right
    EXPR_DESIGNATED = 10,   // first: from, second: to (null for a single index), third: value
    EXPR_LIST = 11,         // elements (never empty, see parse_expression)
    EXPR_EMPTY = 12,        // nothing
    EXPR_CONDITIONAL = 13,  // first: condition, second: then, third: else
    EXPR_ADDRESS = 14,      // first: operand
    EXPR_INDIRECTION = 15,  // first: operand
    EXPR_STRING = 16,       // wide, text (escapes resolved)
    EXPR_CAST = 17,         // first: the type name (EXPR_IDENTIFIER), second: operand
    EXPR_ARGUMENT = 18,     // first: argument value, next: following cell
};

enum UnaryOperator : int32_t {
    OP_NEGATE = 1,
    OP_LOGICAL_NOT = 13,
    OP_BITWISE_NOT = 17,
    OP_SIZEOF = 44,
    OP_ALIGNOF = 305,
};

enum BinaryOperator : int32_t {
    OP_ADD = 0,
    OP_SUBTRACT = 1,
    OP_MULTIPLY = 2,
    OP_DIVIDE = 3,
    OP_MODULO = 4,
    OP_LESS = 5,
    OP_GREATER = 6,
    OP_LESS_EQUAL = 7,
    OP_GREATER_EQUAL = 8,
    OP_NOT_EQUAL = 9,
    OP_EQUAL = 10,
    OP_LOGICAL_AND = 11,
    OP_LOGICAL_OR = 12,
    OP_BITWISE_OR = 14,
    OP_BITWISE_AND = 15,
    OP_BITWISE_XOR = 16,
    OP_CONCATENATE = 18,  // a "+" with a text-typed operand
    OP_SHIFT_LEFT = 19,
    OP_SHIFT_RIGHT = 20,
};

// One node of an analysed expression. The fields a kind uses are listed with ExprKind; the
// others keep their initial values. A node owns its children (first, second, third, the argument
// chain through next, the elements of a list); the last argument cell of a call (third) is also
// reached through the chain and is not owned twice.
struct ExprValue : CheckedRecord {
    ExprKind kind = EXPR_EMPTY;

    pint value = pint_zero;    // integer constant
    int32_t width = 0;         // its width in bits, negative for a signed type
    int32_t charForm = 0;      // 1 when written as a character constant
    int32_t suffixCount = 0;   // 0, 1 for L, 2 for LL
    real realValue = real_zero;
    char realSuffix = 0;       // 'f', 'L' or 0

    const char *name = nullptr;  // interned identifier, member name or type-name text
    int32_t op = 0;
    int32_t arrow = 0;
    int32_t count = 0;           // arguments of a call

    ExprValue *first = nullptr;
    ExprValue *second = nullptr;
    ExprValue *third = nullptr;
    ExprValue *next = nullptr;
    std::vector<ExprValue *> elements;

    bool wide = false;
    std::string text;

    // The type expression_type found for this node during the current typing generation.
    mutable TypeNode *cachedType = nullptr;
    mutable uint32_t typeGeneration = 0;

    ExprValue() = default;
    explicit ExprValue(ExprKind kind) : kind(kind) {}
    ExprValue(const ExprValue &) = delete;
    ExprValue &operator=(const ExprValue &) = delete;
};

// Parses `text` and returns its tree, to be freed with release_expression; never null. Messages
// go through `callback` (installed as the analyser's callback for the parse, then the previous
// one is restored) with `fileName` and `line`. Identifiers are resolved in the table and scope
// of the current declaration analysis (decl_parse).
//
// Empty things are EXPR_EMPTY throughout: an absent, empty or blank text, "{}" and "[]". An
// empty position of a list is no element (as an empty argument is no argument), so
// "{1, 2, }" is a list of two elements, and a list left without elements is EXPR_EMPTY: the
// element count of a value is elements.size() for a list, 0 for EXPR_EMPTY, 1 otherwise.
ExprValue *parse_expression(const char *text, const char *fileName, int line, AnalyserCallback callback);

// Frees a tree with all its children; null does nothing.
void release_expression(ExprValue *value);

// The type of `value`, or null. `structType` is given only to resolve a member name inside a
// struct or union type. Warnings go through the analyser's callback at (fileName, line).
// Types made here (for constants and operators) go on RELEASE_EXPRESSIONS; they stay valid until the
// caller releases that list (a parse_expression releases only the types it makes itself).
TypeNode *expression_type(const ExprValue *value, TypeNode *structType, const char *fileName, int line,
                          const char *scope);

// Clears `out` and writes the C text of `value`.
void expression_image(const ExprValue *value, std::string &out, const char *fileName, int line,
                      AnalyserCallback callback);

// The number of elements `value` stands for in an initialiser (see parse_expression).
inline std::size_t expression_element_count(const ExprValue *value)
{
    if (value == nullptr || value->kind == EXPR_EMPTY)
        return 0;
    return value->kind == EXPR_LIST ? value->elements.size() : 1;
}
