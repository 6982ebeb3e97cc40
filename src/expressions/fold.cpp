// Constant folding: the grammar's operators on integer and real constants.
#include "expressions/expr_internal.h"

#include "declarations/declarations.h"
#include "preprocessor/preprocessor.h"

#include <algorithm>
#include <cstdlib>

namespace expr {

namespace {

// Folded values stay below 2^160 in magnitude, far from the 168 bits of the arithmetic, so that
// no fold reports OVERFLOW on valid code; an operation that would leave that range is not folded.
constexpr int KEPT_BITS = 160;

bool is_int(const ExprValue *value) { return value->kind == EXPR_INTEGER; }
bool is_real(const ExprValue *value) { return value->kind == EXPR_REAL; }
bool is_number(const ExprValue *value) { return is_int(value) || is_real(value); }

// The least n with |value| < 2^n (for a negative value, value >= -2^n).
int magnitude_bits(const pint &value)
{
    // Binary search over widths 0 to 168, which works because a value that fits n bits also fits
    // any larger n. For 5 the bounds close in on 3, as 5 is below 8 but not below 4. Width 168
    // itself is never tested, so it is the answer for a value that fits nothing smaller.
    int low = 0;
    int high = 168;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (pint_fits(value, middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

bool kept(const pint &value) { return pint_fits(value, KEPT_BITS); }

real as_real(const ExprValue *value)
{
    // Whatever is not a real is read as an integer, so callers check is_number first.
    if (is_real(value))
        return value->realValue;
    real converted;
    real_from_pint(converted, value->value);
    return converted;
}

// Comparisons and logical operators yield the int constants 1 and 0, as in C, even when their
// operands are reals.
ExprValue *truth(bool value) { return new_integer(value ? pint_one : pint_zero, int_width()); }

ExprValue *unary_node(int op, ExprValue *operand)
{
    return new_unary(op, operand);
}

ExprValue *binary_node(int op, ExprValue *left, ExprValue *right)
{
    ExprValue *node = new_value(EXPR_BINARY, left, right);
    node->op = op;
    return node;
}

// The integer result of two integer operands takes the smaller width, signed when the left
// operand is, otherwise with the right operand's sign.
void integer_result(ExprValue *result, const ExprValue *left, const ExprValue *right)
{
    // Widths carry the sign: an unsigned 32 with a signed -64 gives magnitude 32, then -32 because
    // one side is signed. The character form survives only if both operands have it, so 'a' + 1 is
    // written 98.
    const int32_t magnitude = std::min(std::abs(left->width), std::abs(right->width));
    result->width = left->width < 0 || right->width < 0 ? -magnitude : magnitude;
    result->charForm = left->charForm && right->charForm;
    result->suffixCount = std::max(left->suffixCount, right->suffixCount);
}

ExprValue *real_result(const real &value, const ExprValue *left, const ExprValue *right)
{
    ExprValue *result = new_value(EXPR_REAL);
    result->realValue = value;
    // At least one operand is real here, since two integers are folded earlier. In 2 * 1.5f the
    // left side is an integer, so the suffix 'f' comes from the right.
    result->realSuffix = is_real(left) ? left->realSuffix : right->realSuffix;
    return result;
}

// The folded value of `op` on two integers, or false when it is not folded.
bool fold_integers(int op, const ExprValue *left, const ExprValue *right, pint &out)
{
    // `out` is written only when the result is true. Comparisons and logical operators never get
    // this far, because folded() answers them itself.
    const pint &a = left->value;
    const pint &b = right->value;
    switch (op) {
    // Sums need no check beforehand: two values within 160 bits give at most 161, which the
    // arithmetic still holds, and folded() then drops a result that is out of range.
    case OP_ADD: pint_add(out, a, b); return true;
    case OP_SUBTRACT: pint_sub(out, a, b); return true;
    case OP_MULTIPLY:
        // A product can need as many bits as both factors together, so this is tested before
        // multiplying. The test is cautious: 2^80 * 2^79 counts as 81 + 80 = 161 bits and stays
        // unfolded, although the product would fit.
        if (magnitude_bits(a) + magnitude_bits(b) > KEPT_BITS)
            return false;
        pint_mul(out, a, b);
        return true;
    case OP_DIVIDE:
    case OP_MODULO: {
        if (b == pint_zero)
            return false;  // left as written, without a division-by-zero error on the run
        pint quotient;
        pint remainder;
        pint_divide(quotient, a, b, remainder);
        out = op == OP_DIVIDE ? quotient : remainder;
        return true;
    }
    case OP_SHIFT_LEFT:
    case OP_SHIFT_RIGHT: {
        // Only counts from 0 to 255 are folded; a negative or larger one leaves the shift as
        // written.
        if (pint_compare(b, pint_zero) < 0 || !pint_fits(b, 8))
            return false;
        int32_t count = 0;
        pint_to_int(count, b);
        if (op == OP_SHIFT_LEFT) {
            // A left shift adds `count` bits. 1 << 159 counts as 1 + 159 = 160 and folds, while 1
            // << 160 does not. A right shift cannot grow the value and needs no such test.
            if (magnitude_bits(a) + count > KEPT_BITS)
                return false;
            pint_shift_left(out, a, count);
        } else {
            pint_shift_right(out, a, count);
        }
        return true;
    }
    case OP_BITWISE_AND: pint_and(out, a, b); return true;
    case OP_BITWISE_OR: pint_or(out, a, b); return true;
    case OP_BITWISE_XOR: pint_xor(out, a, b); return true;
    default: return false;
    }
}

int compare_numbers(const ExprValue *left, const ExprValue *right)
{
    // Two integers are compared as integers, without a detour through real; a mixed pair such as 1
    // and 1.0 is compared as reals.
    if (is_int(left) && is_int(right))
        return pint_compare(left->value, right->value);
    return real_compare(as_real(left), as_real(right));
}

bool is_zero(const ExprValue *value)
{
    return is_int(value) ? value->value == pint_zero : real_is_zero(value->realValue);
}

// The folded result of `op`, or null when the operands do not fold.
ExprValue *folded(int op, ExprValue *left, ExprValue *right)
{
    // Only reads the operands and never frees them. On a result the caller must release both; on
    // null it still needs them for the unfolded node.
    if (!is_number(left) || !is_number(right))
        return nullptr;
    const bool integers = is_int(left) && is_int(right);
    switch (op) {
    case OP_LESS: return truth(compare_numbers(left, right) < 0);
    case OP_GREATER: return truth(compare_numbers(left, right) > 0);
    case OP_LESS_EQUAL: return truth(compare_numbers(left, right) <= 0);
    case OP_GREATER_EQUAL: return truth(compare_numbers(left, right) >= 0);
    case OP_EQUAL: return truth(compare_numbers(left, right) == 0);
    case OP_NOT_EQUAL: return truth(compare_numbers(left, right) != 0);
    // Both sides must be integer constants: 0 && x is kept as written, and so is a logical
    // operator with a real operand.
    case OP_LOGICAL_AND: return integers ? truth(!is_zero(left) && !is_zero(right)) : nullptr;
    case OP_LOGICAL_OR: return integers ? truth(!is_zero(left) || !is_zero(right)) : nullptr;
    default: break;
    }
    if (integers) {
        pint value;
        // The width passed to new_integer below is a placeholder that integer_result replaces. A
        // value outside the kept range is discarded and the expression stays a node.
        if (!fold_integers(op, left, right, value) || !kept(value))
            return nullptr;
        ExprValue *result = new_integer(value, 0);
        integer_result(result, left, right);
        return result;
    }
    // At least one side is real from here on, so the other is converted. Modulo, shifts and
    // bitwise operators have no real form and end in the default case.
    const real a = as_real(left);
    const real b = as_real(right);
    real value;
    switch (op) {
    case OP_ADD: real_add(value, a, b); break;
    case OP_SUBTRACT: real_sub(value, a, b); break;
    case OP_MULTIPLY: real_mul(value, a, b); break;
    case OP_DIVIDE:
        // Covers an integer zero too, since `b` is already converted: 1.5 / 0 stays as written.
        if (real_is_zero(b))
            return nullptr;
        real_div(value, a, b);
        break;
    default: return nullptr;
    }
    return real_result(value, left, right);
}

const char *scope_text() { return decl_parse.currentScope ? decl_parse.currentScope : ""; }

// A text type: a pointer to or an array of chars (a string literal included).
bool is_text_type(TypeNode *type)
{
    // Typedefs and modifiers are stripped at both levels, so a pointer to const char counts. Only
    // one level of pointer or array is looked through: a char ** has a pointer as its element and
    // is not text.
    type = strip_type(type);
    if (type == nullptr)
        return false;
    TypeNode *element = nullptr;
    if (type->kind == KIND_POINTER && type->detail)
        element = type->asPointer()->target;
    else if (type->kind == KIND_ARRAY && type->detail)
        element = type->asArray()->element;
    element = strip_type(element);
    return element != nullptr && element->kind == KIND_INTEGER && element->detail && element->asInteger()->isChar;
}

bool has_text_type(const ExprValue *value)
{
    // A literal is text whatever its type; this matters for wide ones, whose elements are not
    // typed as chars.
    if (value->kind == EXPR_STRING)
        return true;
    return is_text_type(expression_type(value, nullptr, expr_parse.fileName, expr_parse.line, scope_text()));
}

// The size of an integer type, or of a pointer on the target, as an int constant; null for
// another type.
ExprValue *size_constant(TypeNode *type)
{
    // `type` must already be stripped. Widths are signed, hence the abs, and bits round up to
    // whole bytes: -32 gives (32 + 7) / 8 = 4.
    int32_t bits = 0;
    if (type != nullptr && type->kind == KIND_INTEGER && type->detail)
        bits = std::abs(type->asInteger()->bits);
    else if (type != nullptr && type->kind == KIND_POINTER)
        bits = target_sizes[TARGET_POINTER];
    else
        return nullptr;
    pint value;
    pint_from_int(value, (bits + 7) / 8);
    return new_integer(value, int_width());
}

}  // namespace

// Negative because int is signed, the convention of ExprValue::width.
int32_t int_width() { return -target_sizes[TARGET_INT]; }

ExprValue *fold_negate(ExprValue *operand)
{
    // Constants are changed in place, so the same node comes back and nothing is released. The
    // character form is cleared because -'a' is -97, and a character constant is written from its
    // low byte alone.
    if (is_int(operand)) {
        pint_sub(operand->value, pint_zero, operand->value);
        operand->charForm = 0;
        return operand;
    }
    if (is_real(operand)) {
        real_sub(operand->realValue, real_zero, operand->realValue);
        return operand;
    }
    return unary_node(OP_NEGATE, operand);
}

ExprValue *fold_bitwise_not(ExprValue *operand)
{
    // Only integers fold; a real operand ends up under an ordinary unary node.
    if (is_int(operand)) {
        pint_not(operand->value, operand->value);
        operand->charForm = 0;
        return operand;
    }
    return unary_node(OP_BITWISE_NOT, operand);
}

ExprValue *fold_logical_not(ExprValue *operand)
{
    // Unlike && and ||, this folds reals as well: !0.0 gives 1. The operand is read before it is
    // released.
    if (is_number(operand)) {
        ExprValue *result = truth(is_zero(operand));
        release_expression(operand);
        return result;
    }
    return unary_node(OP_LOGICAL_NOT, operand);
}

ExprValue *fold_binary(int op, ExprValue *left, ExprValue *right)
{
    // Takes over both operands in either case: they are freed once a folded result replaces them,
    // or become children of the new node. The caller must not use them afterwards.
    if (ExprValue *result = folded(op, left, right)) {
        release_expression(left);
        release_expression(right);
        return result;
    }
    return binary_node(op, left, right);
}

ExprValue *fold_additive(ExprValue *left, ExprValue *right)
{
    // Two numbers are added without being typed. Only what does not fold needs its types, to tell
    // an addition from a "+" on text.
    if (ExprValue *result = folded(OP_ADD, left, right)) {
        release_expression(left);
        release_expression(right);
        return result;
    }
    // Both operands are typed, for their warnings.
    const bool leftText = has_text_type(left);
    const bool rightText = has_text_type(right);
    // Both operators are written "+", but typing gives a concatenation a char pointer: "ab" + 1
    // becomes OP_CONCATENATE, while x + 1 with an int x stays OP_ADD.
    return binary_node(leftText || rightText ? OP_CONCATENATE : OP_ADD, left, right);
}

ExprValue *fold_conditional(ExprValue *condition, ExprValue *then, ExprValue *otherwise)
{
    // Only an integer constant picks a branch; a real constant as condition keeps the whole node.
    if (!is_int(condition))
        return new_value(EXPR_CONDITIONAL, condition, then, otherwise);
    // Read before the condition is released. With 1 ? a : b the node of b is freed and a itself is
    // returned, without a wrapper.
    const bool chosen = !is_zero(condition);
    release_expression(condition);
    release_expression(chosen ? otherwise : then);
    return chosen ? then : otherwise;
}

ExprValue *fold_sizeof_expression(ExprValue *operand)
{
    // A string literal is an array of its characters, not the pointer its type says.
    TypeNode *type = strip_type(expression_type(operand, nullptr, expr_parse.fileName, expr_parse.line, scope_text()));
    // The size comes from the type alone, so the operand tree can go once it is known. Arrays,
    // records and floating types give no constant here and keep their sizeof.
    if (ExprValue *result = operand->kind != EXPR_STRING ? size_constant(type) : nullptr) {
        release_expression(operand);
        return result;
    }
    return unary_node(OP_SIZEOF, operand);
}

ExprValue *fold_sizeof_type(ExprValue *typeName)
{
    // The node's name holds the text of the type. If the probe finds no type, strip_type and
    // size_constant pass the null on, and the sizeof is kept with that text.
    TypeNode *type = strip_type(probe_type_name(typeName->name, expr_parse.fileName, expr_parse.line).type);
    if (ExprValue *result = size_constant(type)) {
        release_expression(typeName);
        return result;
    }
    return unary_node(OP_SIZEOF, typeName);
}

}  // namespace expr
