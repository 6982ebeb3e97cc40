// Internals of the expression analyser shared by its lexer, grammar, folding, typing and images.
#pragma once

#include "expressions/expressions.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct LexContext;
struct SymbolTable;

namespace expr {

// Token codes of the expression lexer and grammar; single characters are their own code and 0
// ends the text. The grammar declares the same numbers.
enum Token : int {
    IDENTIFIER = 257, CONSTANT = 258, STRING_LITERAL = 259, SIZEOF = 260, TYPE_NAME = 261,
    PTR_OP = 262, INC_OP = 263, DEC_OP = 264, LEFT_OP = 265, RIGHT_OP = 266, LE_OP = 267,
    GE_OP = 268, EQ_OP = 269, NE_OP = 270, AND_OP = 271, OR_OP = 272, MUL_ASSIGN = 273,
    DIV_ASSIGN = 274, MOD_ASSIGN = 275, ADD_ASSIGN = 276, SUB_ASSIGN = 277, AND_ASSIGN = 278,
    XOR_ASSIGN = 279, OR_ASSIGN = 280, ASSIGN = 281, ANDBIT_OP = 282, ORBIT_OP = 283,
    MUL_OP = 284, DIV_OP = 285, MOD_OP = 286, ADD_OP = 287, NOT_OP = 288, INVBIT_OP = 289,
    SUB_OP = 290, XORBIT_OP = 291, LT_OP = 292, GT_OP = 293, POINT_POINT = 294, ARROW = 295,
    STR_CONCAT_OP = 296, TYPEDEF = 297, EXTERN = 298, TK_STATIC = 299, AUTO = 300,
    REGISTER = 301, ASM = 302, ATTRIBUTE = 303, TYPEOF = 304, ALIGNOF = 305, INLINE = 306,
    CHAR = 307, SHORT = 308, INT = 309, LONG = 310, SIGNED = 311, UNSIGNED = 312, FLOAT = 313,
    DOUBLE = 314, CONST = 315, VOLATILE = 316, VOID = 317, STRUCT = 318, UNION = 319, ENUM = 320,
    ELIPSIS = 321, CASE = 322, DEFAULT = 323, IF = 324, ELSE = 325, SWITCH = 326, WHILE = 327,
    DO = 328, FOR = 329, GOTO = 330, CONTINUE = 331, BREAK = 332, RETURN = 333,
};

// What the type-name probe found for a text.
struct ProbeAnswer {
    bool isType = false;
    TypeNode *type = nullptr;  // a copy on RELEASE_EXPRESSIONS, or null when none could be kept
};

// The state of one parse_expression; parse_expression saves and restores it around a parse, so
// that an analysis may run inside another.
struct ExprParse {
    const char *text = nullptr;      // the whole expression, for EXPERRONE
    const char *fileName = "";
    int line = 0;
    const char *cursor = nullptr;    // next unread character
    int lastSignificant = 0;         // code of the last token returned
    bool ended = false;              // an unmatched parenthesis ended the text
    LexContext *context = nullptr;   // token text, file name and line of messages
    int tokenRoom = 0;
    ExprValue *tokenValue = nullptr; // the value of the last IDENTIFIER, CONSTANT, STRING_LITERAL or TYPE_NAME
    std::unordered_map<std::string, ProbeAnswer> *probes = nullptr;  // answers of this parse
};

extern ExprParse expr_parse;

// Lexer.
void start_expression_lexer(const char *text, const char *fileName, int line);
void end_expression_lexer();
int expression_token();  // sets expr_parse.tokenValue for the tokens with a value

// Messages at the position of the parse.
void expression_warning(const char *code, const char *text);
void expression_information(const char *code, const char *text);
// A warning whose argument is a text of the analyser itself, translated.
void expression_translated_warning(const char *code, const char *source);

// The type-name probe: whether `text` names a type in the table and scope of the current
// declaration analysis. Answers are remembered for the rest of the current parse.
ProbeAnswer probe_type_name(const char *text, const char *fileName, int line);
// How many declaration parses the probe has run in this process (for tests and benchmarks).
long type_name_probes_run();

// A chain of argument cells (EXPR_ARGUMENT) with its last cell and its count.
struct ArgumentChain {
    ExprValue *first;
    ExprValue *last;
    int count;
};

// Grammar actions that build nodes (each consumes its operands).
ExprValue *parenthesised(ExprValue *inner);                            // rule 4
ExprValue *join_strings(ExprValue *left, ExprValue *right);            // rule 7
ExprValue *new_call(ExprValue *function, ArgumentChain arguments);     // rules 11, 12
ExprValue *new_member(ExprValue *base, ExprValue *member, int arrow);  // rules 13, 14
ExprValue *new_unary(int op, ExprValue *operand);
ExprValue *assignment(ExprValue *left, ExprValue *right);              // rule 64
ExprValue *comma_list(ExprValue *left, ExprValue *right);              // rule 78
ExprValue *designated_range(ExprValue *from, ExprValue *to, ExprValue *value);  // rule 89
void set_result(ExprValue *value);                                     // rules 79, 80
void expression_syntax_error();                                        // EXPERRONE

// Node makers.
ExprValue *new_value(ExprKind kind, ExprValue *first = nullptr, ExprValue *second = nullptr,
                     ExprValue *third = nullptr);
ExprValue *new_integer(const pint &value, int32_t width);
ExprValue *error_value();
std::string image_of(const ExprValue *value);

// Folding actions of the grammar (each consumes its operands).
ExprValue *fold_negate(ExprValue *operand);
ExprValue *fold_bitwise_not(ExprValue *operand);
ExprValue *fold_logical_not(ExprValue *operand);
ExprValue *fold_binary(int op, ExprValue *left, ExprValue *right);
ExprValue *fold_additive(ExprValue *left, ExprValue *right);  // "+", concatenation
ExprValue *fold_conditional(ExprValue *condition, ExprValue *then, ExprValue *otherwise);
ExprValue *fold_sizeof_expression(ExprValue *operand);
ExprValue *fold_sizeof_type(ExprValue *typeName);

// Typing helpers.
int32_t int_width();  // the signed int width (negative)
bool is_integer_type(TypeNode *type);
TypeNode *strip_type(TypeNode *type);  // through modifiers and typedefs
// Starts a new typing generation: every cached node type is forgotten (RELEASE_EXPRESSIONS was released).
void forget_expression_types();

}  // namespace expr
