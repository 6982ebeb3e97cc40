// The entry of the expression analyser, the nodes of its trees and the actions of its grammar
// that build them.
#include "expressions/expr_internal.h"
#include "expressions/expr_trace.h"

#include "declarations/declarations.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"

#include <QCoreApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

// Runs one analysis from text to expression tree. parse_expression sets the shared parse state
// aside, starts the lexer, runs the grammar parser and returns the tree left in result_holder,
// then puts the outer state back. The grammar actions build that tree by linking their operands
// into a new node, or release the operands they drop. A node owns what it links to, and
// release_expression frees a whole tree.
int expr_grammar_parse();

namespace expr {

// Shared by the lexer, the messages and the parse entry. A nested parse_expression saves it by
// value and restores it, so its pointers must not be freed by the inner parse.
ExprParse expr_parse;

namespace {

// The result holder of the parse in progress.
ExprValue *result_holder = nullptr;

// Tokens of the parse, kept while YYDEBUG asks for traces.
std::vector<int> *trace_tokens = nullptr;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Messages.

void expression_warning(const char *code, const char *text)
{
    analyser_report(MSG_WARNING, code, text, expr_parse.fileName, expr_parse.line);
}

void expression_information(const char *code, const char *text)
{
    analyser_report(MSG_INFORMATION, code, text, expr_parse.fileName, expr_parse.line);
}

void expression_translated_warning(const char *code, const char *source)
{
    // Calls the callback directly with the translated text, so without a callback the message is
    // dropped.
    if (analyser_callback != nullptr)
        analyser_callback(MSG_WARNING, code, QCoreApplication::translate("ana_c_cpp", source), expr_parse.fileName,
                          expr_parse.line);
}

void expression_syntax_error()
{
    expression_warning("EXPERRONE", expr_parse.text);
}

// ---------------------------------------------------------------------------------------------
// Traces.

bool parser_trace_wanted()
{
    const char *value = std::getenv("YYDEBUG");
    // Tracing needs a first character from 1 to 9; an empty value, "0" or a word leaves it off.
    return value != nullptr && value[0] >= '1' && value[0] <= '9';
}

void record_trace_token(int token)
{
    // Does nothing unless parse_expression found tracing on and supplied a list.
    if (trace_tokens != nullptr)
        trace_tokens->push_back(token);
}

// ---------------------------------------------------------------------------------------------
// Nodes.

ExprValue *new_value(ExprKind kind, ExprValue *first, ExprValue *second, ExprValue *third)
{
    auto *value = new ExprValue(kind);
    // The new node takes over the children; callers must not release them separately.
    value->first = first;
    value->second = second;
    value->third = third;
    return value;
}

// A negative width means a signed type of that many bits, a positive one an unsigned type.
ExprValue *new_integer(const pint &number, int32_t width)
{
    ExprValue *value = new_value(EXPR_INTEGER);
    value->value = number;
    value->width = width;
    return value;
}

ExprValue *error_value() { return new_value(EXPR_ERROR); }

std::string image_of(const ExprValue *value)
{
    std::string text;
    expression_image(value, text, expr_parse.fileName, expr_parse.line, analyser_callback);
    return text;
}

// ---------------------------------------------------------------------------------------------
// Grammar actions.

ExprValue *parenthesised(ExprValue *inner)
{
    // These kinds are returned unwrapped, so "(5)" is just the integer and "((a))" holds a single
    // level of parentheses.
    switch (inner->kind) {
    case EXPR_ERROR: case EXPR_INTEGER: case EXPR_REAL: case EXPR_PARENTHESES: case EXPR_INDEX:
    case EXPR_SLICE: case EXPR_CALL:
        return inner;
    default:
        return new_value(EXPR_PARENTHESES, inner);
    }
}

ExprValue *join_strings(ExprValue *left, ExprValue *right)
{
    if (left->kind == EXPR_STRING && right->kind == EXPR_STRING) {
        // The left node takes the text of both and is returned: "ab" followed by L"c" becomes one
        // wide string "abc". Operands of another kind are released and give an error value.
        left->text += right->text;
        left->wide = left->wide || right->wide;
        release_expression(right);
        return left;
    }
    release_expression(left);
    release_expression(right);
    return error_value();
}

ExprValue *new_call(ExprValue *function, ArgumentChain arguments)
{
    // second points to the first argument cell and third to the last of the same chain, so third
    // is a second link to a cell already owned.
    ExprValue *call = new_value(EXPR_CALL, function, arguments.first, arguments.last);
    call->count = arguments.count;
    return call;
}

ExprValue *new_member(ExprValue *base, ExprValue *member, int arrow)
{
    ExprValue *value = new_value(EXPR_MEMBER, base);
    value->name = member->name;
    value->arrow = arrow;
    // Just the name moves to the new node; the member's own node is no longer needed.
    release_expression(member);
    return value;
}

ExprValue *new_unary(int op, ExprValue *operand)
{
    ExprValue *value = new_value(EXPR_UNARY, operand);
    value->op = op;
    return value;
}

// Reports the assignment and keeps its left side, so "a = 5" yields the tree of a.
ExprValue *assignment(ExprValue *left, ExprValue *right)
{
    expression_warning("AFFECTATI", image_of(left).c_str());
    release_expression(right);
    return left;
}

ExprValue *comma_list(ExprValue *left, ExprValue *right)
{
    // The images are made before the right operand is released. The left one is the result, so "a,
    // b" is reported and yields a.
    expression_warning("SOUSEXPRE", (image_of(left) + "," + image_of(right)).c_str());
    release_expression(right);
    return left;
}

ExprValue *designated_range(ExprValue *from, ExprValue *to, ExprValue *value)
{
    // Both bounds must be integer constants; otherwise the three operands are released here, as
    // nothing else holds them any more.
    if (from->kind == EXPR_INTEGER && to->kind == EXPR_INTEGER)
        return new_value(EXPR_DESIGNATED, from, to, value);
    release_expression(from);
    release_expression(to);
    release_expression(value);
    return error_value();
}

void set_result(ExprValue *value)
{
    // The held tree goes first, so value must not be that tree or a part of it.
    release_expression(result_holder);
    result_holder = value;
}

}  // namespace expr

using namespace expr;

void release_expression(ExprValue *value)
{
    // Depth first with an explicit stack: trees may be deep (long operator chains).
    std::vector<ExprValue *> pending;
    if (value != nullptr)
        pending.push_back(value);
    while (!pending.empty()) {
        ExprValue *node = pending.back();
        pending.pop_back();
        // Links are read before the node is deleted. Following next means that releasing one cell
        // of a chain also releases the cells behind it.
        for (ExprValue *child : {node->first, node->second, node->next})
            if (child != nullptr)
                pending.push_back(child);
        // The last argument cell of a call is also the end of its chain.
        if (node->third != nullptr && node->kind != EXPR_CALL)
            pending.push_back(node->third);
        for (ExprValue *element : node->elements)
            if (element != nullptr)
                pending.push_back(element);
        // A node reached by two links would be deleted twice, so a tree must not share nodes; the
        // third link of a call is the exception skipped above.
        delete node;
    }
}

ExprValue *parse_expression(const char *text, const char *fileName, int line, AnalyserCallback callback)
{
    // An analysis may run inside another: the state of the one in progress is set aside.
    const AnalyserCallback installed = analyser_callback;
    // A copy by value: the outer cursor, lex context and token value come back untouched when it
    // is assigned again at the end.
    const ExprParse outer = expr_parse;
    ExprValue *const outerResult = result_holder;
    std::vector<int> *const outerTrace = trace_tokens;
    // The types made during the parse are those pushed on RELEASE_EXPRESSIONS above this mark.
    auto *const mark = new TypeNode(KIND_VOID, nullptr);
    // Pushed before the parse begins, so that types deferred by the caller lie below it and those
    // of this parse above.
    defer_release(mark, RELEASE_EXPRESSIONS);

    analyser_callback = callback;
    std::unordered_map<std::string, ProbeAnswer> probes;
    expr_parse = ExprParse{};
    expr_parse.text = text != nullptr ? text : "";
    expr_parse.fileName = fileName != nullptr ? fileName : "";
    expr_parse.line = line;
    expr_parse.probes = &probes;
    // The result if the parse sets none: null or empty text gives an EXPR_EMPTY node.
    result_holder = new_value(EXPR_EMPTY);
    std::vector<int> tokens;
    trace_tokens = parser_trace_wanted() ? &tokens : nullptr;

    if (text != nullptr && *text != '\0') {
        start_expression_lexer(text, expr_parse.fileName, line);
        if (expr_parse.context != nullptr) {
            expr_grammar_parse();
            // Must run while expr_parse still belongs to this parse, since it frees the context
            // and token value found there.
            end_expression_lexer();
        }
        if (trace_tokens != nullptr)
            print_parser_trace(tokens.data(), tokens.size());
    }
    ExprValue *result = result_holder;

    // Types made during the parse go; the caller's are kept.
    TypeNode *made = nullptr;
    // Pops from the newest down to the mark and leaves older types on the list. If the list runs
    // empty first, made is null and the mark is not deleted below.
    while ((made = pop_deferred(RELEASE_EXPRESSIONS)) != nullptr && made != mark)
        destroy_type(made, decl_parse.currentTable);
    if (made == mark)
        delete mark;
    forget_expression_types();
    trace_tokens = outerTrace;
    result_holder = outerResult;
    expr_parse = outer;
    analyser_callback = installed;
    // The caller now owns the tree and frees it with release_expression.
    return result;
}
