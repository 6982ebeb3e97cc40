// Composition of type fragments. Where the result is one operand with one of its links replaced
// by a further composition (a pointer's target, an array's element, a modifier's modified type),
// the composition continues in a loop on that link, so deep declarators cost no stack.
#include "declarations/compose.h"

#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"

#include <climits>
#include <cstring>
#include <string>

namespace {

bool contains(const char *text, const char *word) { return text && std::strstr(text, word); }

// A null part counts as empty but the blank is still put in, so a null and "const" give " const".
// The result is interned text, not a buffer for the caller to free.
const char *joined(const char *a, const char *b)
{
    std::string text = a ? a : "";
    text += ' ';
    text += b ? b : "";
    return intern_text(text.c_str());
}

// Saturates, because the negation of INT32_MIN does not fit in 32 bits.
int32_t negated(int32_t value) { return value == INT32_MIN ? INT32_MAX : -value; }
int32_t magnitude(int32_t value) { return value < 0 ? negated(value) : value; }

// Null for other kinds and for a node without detail; contains() takes null as text without a
// match, so callers need no check.
const char *name_of(const TypeNode *type)
{
    if (type->kind == KIND_INTEGER)
        return type->asInteger() ? type->asInteger()->name : nullptr;
    if (type->kind == KIND_FLOAT)
        return type->asFloat() ? type->asFloat()->name : nullptr;
    return nullptr;
}

// The node is queued, not deleted here: the list is released between external definitions and at
// the end of the parse. Anything the result still uses must therefore be unlinked from the node
// first.
void drop(TypeNode *type) { defer_release(type, RELEASE_COMPOSITION); }

// An impossible combination: both operands are dropped and the composition gives no type.
TypeNode *bad_construction(TypeNode *left, TypeNode *right, const char *text, const char *file, int line)
{
    analyser_report(MSG_WARNING, "CONSTRUCT", text, file, line);
    drop(left);
    drop(right);
    return nullptr;
}

TypeNode *unknown_combination(TypeNode *left, TypeNode *right, const char *file, int line)
{
    analyser_report(MSG_INTERNAL, "ERRINTERN", "C_compose_type", file, line);
    drop(left);
    drop(right);
    return nullptr;
}

// The node made of two basic types takes over their qualifier chains; the operands are dropped.
TypeNode *replace_pair(TypeNode *left, TypeNode *right, TypeNode *node, const char *file, int line)
{
    TypeNode *leftQualifiers = left->qualifiers;
    TypeNode *rightQualifiers = right->qualifiers;
    // The chains move to the new node; left linked, they would be released together with the
    // dropped operands.
    left->qualifiers = right->qualifiers = nullptr;
    drop(left);
    drop(right);
    // The left chain goes first; when only one operand has qualifiers, that chain is taken over as
    // it is.
    node->qualifiers = C_compose_type(leftQualifiers, rightQualifiers, file, line);
    return node;
}

// Integer specifier words: "unsigned" also contains "signed".
TypeNode *combine_integers(TypeNode *left, TypeNode *right, const char *file, int line)
{
    const char *a = name_of(left);
    const char *b = name_of(right);
    const char *text = joined(a, b);
    // As "unsigned" contains "signed", the first test also rejects unsigned before unsigned, while
    // signed before signed passes.
    if ((contains(a, "unsigned") && contains(b, "signed")) || (contains(a, "signed") && contains(b, "unsigned")) ||
        (contains(a, "short") && contains(b, "long")) || (contains(a, "long") && contains(b, "short")))
        return bad_construction(left, right, text, file, line);

    // The sign of bits carries the signedness: negative for a signed type, positive for an
    // unsigned one.
    const int32_t rightBits = right->asInteger() ? right->asInteger()->bits : 0;
    const int32_t rightChar = right->asInteger() ? right->asInteger()->isChar : 0;
    int32_t bits = 0;
    int32_t isChar = 0;
    // Has to come before the "signed" test, which an unsigned name would pass too. The width is
    // that of the right operand: unsigned before an int of -32 bits gives 32, and a char stays a
    // char.
    if (contains(a, "unsigned")) {
        bits = magnitude(rightBits);
        isChar = rightChar;
    } else if (contains(a, "signed")) {
        bits = negated(magnitude(rightBits));
        isChar = rightChar;
    } else if (contains(a, "long")) {
        // The width comes from the target settings, not from the right operand: a second "long"
        // selects the long long width. The value starts out signed and is turned positive when the
        // right operand is unsigned.
        bits = negated(target_sizes[contains(b, "long") ? TARGET_LONGLONG : TARGET_LONG]);
        if (rightBits > 0)
            bits = negated(bits);
    } else if (contains(a, "short")) {
        bits = rightBits <= 0 ? negated(target_sizes[TARGET_SHORT]) : target_sizes[TARGET_SHORT];
    } else {
        // The left name holds none of the four specifier words, as in int int, so it cannot modify
        // the type on its right.
        return bad_construction(left, right, text, file, line);
    }
    auto *node = new TypeNode(KIND_INTEGER, new IntegerInfo(text, bits, isChar));
    return replace_pair(left, right, node, file, line);
}

// The kinds whose trailing qualifier goes into their own qualifier chain; structs, unions, enums
// and typedefs are put below the modifier node instead.
bool is_basic(const TypeNode *type)
{
    switch (type->kind) {
    case KIND_INTEGER:
    case KIND_FLOAT:
    case KIND_POINTER:
    case KIND_ARRAY:
    case KIND_VOID:
        return true;
    default:
        return false;
    }
}

// A modifier on the left meets another modifier: their words merge into one modifier node.
TypeNode *merge_modifiers(TypeNode *left, TypeNode *right, const char *file, int line)
{
    ModifierInfo *outer = left->asModifier();
    TypeNode *merged = right;
    // The left modifier already applies to something, so the right one is composed with that
    // first.
    if (outer && outer->modified) {
        outer->modified = C_compose_type(outer->modified, right, file, line);
        // What came back is no modifier to merge with: for const over int followed by volatile,
        // the int took volatile into its chain, and the left node stays the root.
        if (!outer->modified || outer->modified->kind != KIND_MODIFIER || !outer->modified->asModifier())
            return left;
        merged = outer->modified;
    }
    ModifierInfo *inner = merged->asModifier();
    // The left words come first: const and then volatile give "const volatile", kept in the
    // surviving node.
    inner->word = joined(outer ? outer->word : nullptr, inner->word);
    // The merged node may still hang here, and dropping the left operand would release it with
    // that operand.
    if (outer)
        outer->modified = nullptr;
    drop(left);
    return merged;
}

// A qualifier written after a basic type (int const) joins the type's qualifier chain.
TypeNode *qualify_basic(TypeNode *left, TypeNode *right, const char *file, int line)
{
    ModifierInfo *qualifier = right->asModifier();
    // The qualifier may already have a type below it. That type is composed with the left operand,
    // and the bare qualifier is left over for the chain.
    TypeNode *inner = qualifier->modified;
    qualifier->modified = nullptr;
    TypeNode *base = C_compose_type(left, inner, file, line);
    // The failed composition has already dropped left and inner, so only the qualifier remains to
    // be dropped.
    if (!base) {
        drop(right);
        return nullptr;
    }
    TypeNode *chain = base->qualifiers;
    base->qualifiers = nullptr;
    // With no chain yet, the qualifier becomes the chain; for int const followed by volatile, the
    // two modifiers merge into one node reading "const volatile".
    base->qualifiers = C_compose_type(chain, right, file, line);
    return base;
}

}  // namespace

// Each round either stores a final value in *slot and returns the root, or hangs one operand there
// and moves slot to a link inside it. For int and a pointer without target, the pointer becomes
// the root, slot moves to its target, and the next round finds right null and stores int there.
// The helpers call back into this function, so their qualifier and modifier compositions do
// recurse.
TypeNode *C_compose_type(TypeNode *left, TypeNode *right, const char *file, int line)
{
    TypeNode *result = nullptr;
    TypeNode **slot = &result;  // where the composition of (left, right) goes
    for (;;) {
        // A descent ends here or at the next test, when the link it reached was empty. Two null
        // operands give null.
        if (!left) {
            *slot = right;
            return result;
        }
        if (!right) {
            *slot = left;
            return result;
        }
        bool intoLeftModifier = false;  // left.modified = compose(left.modified, right)
        switch (right->kind) {
        case KIND_INTEGER:
            if (left->kind == KIND_INTEGER) {
                *slot = combine_integers(left, right, file, line);
                return result;
            }
            if (left->kind != KIND_MODIFIER) {
                *slot = bad_construction(left, right, "", file, line);
                return result;
            }
            intoLeftModifier = true;
            break;

        case KIND_FLOAT:
            // long double: the integer node gives only its word and its qualifiers, and its width
            // is not used.
            if (left->kind == KIND_INTEGER && contains(name_of(left), "long")) {
                auto *node = new TypeNode(KIND_FLOAT, new FloatInfo(joined(name_of(left), name_of(right))));
                *slot = replace_pair(left, right, node, file, line);
                return result;
            }
            if (left->kind != KIND_MODIFIER) {
                *slot = bad_construction(left, right, "", file, line);
                return result;
            }
            intoLeftModifier = true;
            break;

        case KIND_POINTER:
        case KIND_FUNCTION: {
            // An ellipsis can be neither pointed to nor returned, and the links below are reached
            // through the detail without a further check.
            if (left->kind == KIND_ELLIPSIS || !right->detail) {
                *slot = unknown_combination(left, right, file, line);
                return result;
            }
            // right.target = compose(left, right.target)
            TypeNode **target = right->kind == KIND_POINTER ? &right->asPointer()->target
                                                           : &right->asFunction()->returnType;
            *slot = right;
            // The link still holds its old value, which right carries into the next round, where
            // the store through slot replaces it.
            slot = target;
            right = *target;
            continue;
        }

        case KIND_ARRAY: {
            if (!right->asArray()) {
                *slot = unknown_combination(left, right, file, line);
                return result;
            }
            // An array or a pointer chain ending in an array on the left takes the new dimension
            // at its innermost element.
            TypeNode *innermost = left;
            // For a[2][3], the left array of 2 has no element yet, so the array of 3 is stored as
            // its element: an array of 2 arrays of 3. Hanging the left array below the new one
            // would swap the dimensions.
            while (innermost && innermost->kind == KIND_POINTER && innermost->asPointer())
                innermost = innermost->asPointer()->target;
            if (innermost && innermost->kind == KIND_ARRAY && innermost->asArray()) {
                *slot = left;
                slot = &innermost->asArray()->element;
                left = *slot;
                continue;
            }
            // right.element = compose(left, right.element)
            *slot = right;
            slot = &right->asArray()->element;
            right = *slot;
            continue;
        }

        case KIND_TYPEDEF:
            // Both operands go without a CONSTRUCT warning, unlike a struct, union, enum or void
            // behind a left operand that is no modifier.
            if (left->kind != KIND_MODIFIER) {
                drop(left);
                drop(right);
                *slot = nullptr;
                return result;
            }
            intoLeftModifier = true;
            break;

        // An ellipsis stands alone: with a null left operand it was returned above, and any other
        // left operand is an error.
        case KIND_ELLIPSIS:
            *slot = bad_construction(left, right, "C_compose_type", file, line);
            return result;

        case KIND_MODIFIER: {
            ModifierInfo *modifier = right->asModifier();
            if (!modifier) {
                *slot = unknown_combination(left, right, file, line);
                return result;
            }
            modifier->applied = 1;
            switch (left->kind) {
            // The modifier becomes the upper node, so struct s const gets the same shape as const
            // struct s.
            case KIND_STRUCT:
            case KIND_UNION:
            case KIND_ENUM:
            case KIND_TYPEDEF:
                // right.modified = compose(left, right.modified)
                *slot = right;
                slot = &modifier->modified;
                right = *slot;
                continue;
            case KIND_FUNCTION: {
                // The modifier applies to what the function returns.
                TypeNode *returned = nullptr;
                if (FunctionInfo *function = left->asFunction()) {
                    returned = function->returnType;
                    // The return type lives on below the modifier, so it is unlinked before the
                    // function node is dropped.
                    function->returnType = nullptr;
                }
                drop(left);
                *slot = right;
                slot = &modifier->modified;
                left = returned;
                right = *slot;
                continue;
            }
            case KIND_MODIFIER:
                *slot = merge_modifiers(left, right, file, line);
                return result;
            default:
                // An ellipsis on the left is not basic and ends as an unknown combination.
                if (is_basic(left)) {
                    *slot = qualify_basic(left, right, file, line);
                    return result;
                }
                *slot = unknown_combination(left, right, file, line);
                return result;
            }
        }

        case KIND_STRUCT:
        case KIND_UNION:
        case KIND_ENUM:
        case KIND_VOID:
            if (left->kind != KIND_MODIFIER) {
                *slot = bad_construction(left, right, "", file, line);
                return result;
            }
            intoLeftModifier = true;
            break;

        default:
            *slot = unknown_combination(left, right, file, line);
            return result;
        }

        // Cases that break out of the switch have a modifier on the left. It stays on top and the
        // right operand goes on against what it modifies: for const over long followed by int, the
        // next round combines long and int below const.
        if (intoLeftModifier) {
            ModifierInfo *modifier = left->asModifier();
            if (!modifier) {
                *slot = unknown_combination(left, right, file, line);
                return result;
            }
            *slot = left;
            slot = &modifier->modified;
            left = *slot;
        }
    }
}
