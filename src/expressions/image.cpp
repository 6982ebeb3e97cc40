// The C text of expression trees.
#include "expressions/expr_internal.h"

#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "support/memory.h"

#include <QCoreApplication>

#include <cstdio>
#include <vector>

namespace {

// An unknown operator gives an empty text, so its operands are written side by side with nothing
// between them.
const char *binary_operator_text(int op)
{
    switch (op) {
    case OP_ADD: return "+";
    case OP_SUBTRACT: return "-";
    case OP_MULTIPLY: return "*";
    case OP_DIVIDE: return "/";
    case OP_MODULO: return "%";
    case OP_LESS: return "<";
    case OP_GREATER: return ">";
    case OP_LESS_EQUAL: return "<=";
    case OP_GREATER_EQUAL: return ">=";
    case OP_NOT_EQUAL: return "!=";
    case OP_EQUAL: return "==";
    case OP_LOGICAL_AND: return "&&";
    case OP_LOGICAL_OR: return "||";
    case OP_BITWISE_OR: return "|";
    case OP_BITWISE_AND: return "&";
    case OP_BITWISE_XOR: return "^";
    case OP_CONCATENATE: return "+";
    case OP_SHIFT_LEFT: return "<<";
    case OP_SHIFT_RIGHT: return ">>";
    default: return "";
    }
}

void octal_escape(std::string &out, unsigned char c)
{
    // Three digits are always written because C reads up to three after the backslash: byte 1
    // followed by the character 2 becomes \0012, which cannot be taken for a shorter escape that
    // swallows the 2.
    char text[8];
    std::snprintf(text, sizeof text, "\\%03o", c);
    out += text;
}

// One character of a character constant or a string, in C's escape form where it needs one.
void escaped_character(std::string &out, unsigned char c)
{
    // Serves both character constants and strings, so both kinds of quote are escaped everywhere,
    // even where C would accept them bare.
    switch (c) {
    case 8: out += "\\b"; break;
    case 9: out += "\\t"; break;
    case 10: out += "\\n"; break;
    case 11: out += "\\v"; break;
    case 12: out += "\\f"; break;
    case 13: out += "\\r"; break;
    case 34: out += "\\\""; break;
    case 39: out += "\\'"; break;
    case 92: out += "\\\\"; break;
    default:
        // Everything outside printable ASCII goes out in octal, which keeps the text plain ASCII
        // whatever the source encoding was.
        if (c < 32 || c > 126)
            octal_escape(out, c);
        else
            out += static_cast<char>(c);
    }
}

void character_image(std::string &out, const pint &value)
{
    // The low byte of the value is the character; a null character reads '\0'.
    const unsigned char c = value.byte[1];
    out += '\'';
    // The short form is unambiguous here since the closing quote follows. In a string the same
    // byte goes through octal_escape and reads \000, because a digit may come next.
    if (c == 0)
        out += "\\0";
    else
        escaped_character(out, c);
    out += '\'';
}

void string_image(std::string &out, const ExprValue *value)
{
    if (value->wide)
        out += 'L';
    out += '"';
    // The node holds resolved escapes, so they are put back: a newline byte becomes \n again. The
    // loop runs over the string's full length and therefore passes embedded null bytes.
    for (const char character : value->text)
        escaped_character(out, static_cast<unsigned char>(character));
    out += '"';
}

void integer_image(std::string &out, const ExprValue *value)
{
    // The character form wins over width and suffix, neither of which is written for it.
    if (value->charForm) {
        character_image(out, value->value);
        return;
    }
    char text[PINT_IMAGE_SIZE];
    pint_image(value->value, PINT_DECIMAL, 0, text);
    out += text;
    // A positive width means unsigned. Width 64 with suffixCount 1 and value 5 reads 5UL; a
    // suffixCount of 2 passes both tests below and gives 5ULL.
    if (value->width > 0)
        out += 'U';
    if (value->suffixCount >= 1)
        out += 'L';
    if (value->suffixCount >= 2)
        out += 'L';
}

void real_text(std::string &out, const ExprValue *value)
{
    char text[REAL_IMAGE_SIZE];
    real_image(value->realValue, 19, text);
    out += text;
    if (value->realSuffix != 0)
        out += value->realSuffix;
}

// One step of the walk: a node to write, or a text to append.
struct Step {
    // A null node marks a text step, so only non-null children may be pushed; that is why the
    // optional end of a designated range is tested first. Both pointers are borrowed and must
    // outlive the walk.
    const ExprValue *node;
    const char *text;
};

}  // namespace

void expression_image(const ExprValue *value, std::string &out, const char *fileName, int line,
                      AnalyserCallback callback)
{
    // A null value pushes no step and leaves `out` empty.
    out.clear();
    // Written with an explicit stack (steps pushed in reverse), since trees may be deep.
    std::vector<Step> steps;
    const auto node = [&](const ExprValue *child) { steps.push_back(Step{child, nullptr}); };
    const auto text = [&](const char *t) { steps.push_back(Step{nullptr, t}); };
    if (value != nullptr)
        node(value);
    while (!steps.empty()) {
        // Copied before the pop, as the cases below push new steps into the same vector.
        const Step step = steps.back();
        steps.pop_back();
        if (step.node == nullptr) {
            out += step.text;
            continue;
        }
        const ExprValue *v = step.node;
        switch (v->kind) {
        case EXPR_INTEGER:
            integer_image(out, v);
            break;
        case EXPR_REAL:
            real_text(out, v);
            break;
        case EXPR_IDENTIFIER:
            out += text_or_empty(v->name);
            break;
        case EXPR_PARENTHESES:
            // Read these lines from right to left: the last step pushed is written first, so this
            // gives "(", the inner value, ")". The comma operator guarantees the order of the
            // pushes.
            text(")"), node(v->first), text("(");
            break;
        case EXPR_INDEX:
            text("]"), node(v->second), text("["), node(v->first);
            break;
        case EXPR_SLICE:
            text("]"), node(v->third), text(".."), node(v->second), text("["), node(v->first);
            break;
        case EXPR_CALL: {
            text(")");
            // The argument cells are linked forwards only, so they are gathered first to be pushed
            // backwards. For f(a,b) the pushes are ")", b, ",", a, "(", f.
            std::vector<const ExprValue *> arguments;
            for (const ExprValue *cell = v->second; cell != nullptr; cell = cell->next)
                arguments.push_back(cell);
            for (std::size_t i = arguments.size(); i-- > 0;) {
                node(arguments[i]);
                if (i > 0)
                    text(",");
            }
            text("("), node(v->first);
            break;
        }
        case EXPR_MEMBER:
            text(text_or_empty(v->name)), text(v->arrow ? "->" : "."), node(v->first);
            break;
        case EXPR_UNARY:
            switch (v->op) {
            case OP_LOGICAL_NOT: node(v->first), text("!"); break;
            case OP_NEGATE: node(v->first), text("-"); break;
            case OP_BITWISE_NOT: node(v->first), text("~"); break;
            // sizeof brings its own parentheses, so its operand, an expression or a type name,
            // needs none.
            case OP_SIZEOF: text(")"), node(v->first), text("sizeof("); break;
            default: break;  // alignof writes nothing
            }
            break;
        case EXPR_BINARY:
            // No parentheses are added for precedence; they come only from EXPR_PARENTHESES nodes.
            // A product whose left child is a bare sum a+b would read a+b*c, so whoever builds
            // trees must keep those nodes.
            node(v->second), text(binary_operator_text(v->op)), node(v->first);
            break;
        case EXPR_DESIGNATED:
            // Comes out as 3=>5 for a single index and as 1..4=>0 for a range, whose end is null
            // in the first case.
            node(v->third), text("=>");
            if (v->second != nullptr)
                node(v->second), text("..");
            node(v->first);
            break;
        case EXPR_LIST:
            text("}");
            // The comma is pushed after its element and so written before it; the first element
            // gets none.
            for (std::size_t i = v->elements.size(); i-- > 0;) {
                node(v->elements[i]);
                if (i > 0)
                    text(",");
            }
            text("{");
            break;
        case EXPR_EMPTY:
        case EXPR_ERROR:
            break;
        case EXPR_CONDITIONAL:
            // Always wrapped in parentheses, so that a neighbouring operator cannot bind into one
            // of its branches.
            text(")"), node(v->third), text(":"), node(v->second), text("?"), node(v->first), text("(");
            break;
        case EXPR_ADDRESS:
            node(v->first), text("&");
            break;
        case EXPR_INDIRECTION:
            node(v->first), text("*");
            break;
        case EXPR_STRING:
            string_image(out, v);
            break;
        case EXPR_CAST:
            node(v->second), text(")"), node(v->first), text("(");
            break;
        case EXPR_ARGUMENT:
            node(v->first);
            break;
        default:
            // A kind above 26 is reported if there is a callback, and the walk goes on with the
            // remaining steps.
            if (v->kind > 26 && callback != nullptr)
                callback(MSG_INTERNAL, "ERRINTERN", QCoreApplication::translate("ana_c_cpp", "expression image search"),
                         fileName, line);
            break;
        }
    }
}
