// The types of expression trees.
#include "expressions/expr_internal.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace expr {

namespace {

// Starts at 1 so that a fresh node, whose typeGeneration is 0, counts as not yet typed.
uint32_t type_generation = 1;

// Typedef and modifier chains longer than this are taken for cycles.
constexpr int LONGEST_CHAIN = 10000;

// The place and scope of one expression_type call, handed down the recursion by reference. The
// pointers are borrowed for that call.
struct Typing {
    const char *fileName;
    int line;
    const char *scope;

    void warn(const char *code, const std::string &text) const
    {
        analyser_report(MSG_WARNING, code, text.c_str(), fileName, line);
    }
};

const char *integer_name(int32_t bits, int32_t isChar)
{
    // The sign of `bits` only decides the "unsigned" prefix; the base name comes from the
    // magnitude. The order of the tests settles ties: where long and long long are both 64 bits,
    // the name is "long". A width that matches nothing is called "int".
    const int32_t magnitude = std::abs(bits);
    const char *base = "int";
    if (isChar && magnitude == target_sizes[TARGET_CHAR])
        base = "char";
    else if (magnitude == target_sizes[TARGET_INT])
        base = "int";
    else if (magnitude == target_sizes[TARGET_SHORT])
        base = "short";
    else if (magnitude == target_sizes[TARGET_LONG])
        base = "long";
    else if (magnitude == target_sizes[TARGET_LONGLONG])
        base = "long long";
    return intern_text(bits > 0 ? (std::string("unsigned ") + base).c_str() : base);
}

// New nodes: only the root of each made type goes on RELEASE_EXPRESSIONS.
TypeNode *made(TypeNode *type)
{
    // Call this once for each type, on its outermost node, and not on a node that will hang below
    // another one.
    defer_release(type, RELEASE_EXPRESSIONS);
    return type;
}

TypeNode *integer_node(int32_t bits, int32_t isChar)
{
    // Not put on the release list, so that char_pointer can hang it under a pointer that is listed
    // itself. A type that stands alone comes from new_integer_type.
    return new TypeNode(KIND_INTEGER, new IntegerInfo(integer_name(bits, isChar), bits, isChar));
}

TypeNode *new_integer_type(int32_t bits, int32_t isChar) { return made(integer_node(bits, isChar)); }
TypeNode *signed_int() { return new_integer_type(int_width(), 0); }

TypeNode *new_pointer(TypeNode *target) { return made(new TypeNode(KIND_POINTER, new PointerInfo(target))); }

TypeNode *char_pointer(bool wide)
{
    const int32_t charBits = target_sizes[TARGET_CHAR];
    // A plain string has elements marked as chars, with the target's signedness, which is what
    // is_text_type looks for. Wide elements are signed integers of int width without that mark.
    TypeNode *element = wide ? integer_node(int_width(), 0)
                             : integer_node(char_is_unsigned ? charBits : -charBits, 1);
    return new_pointer(element);
}

// The type of a list: one anonymous struct without members for the whole run.
TypeNode *list_type()
{
    // Shared and never put on the release list. Since it has no tag, same_type can match two lists
    // only because both have this very pointer.
    static TypeNode *const type = new TypeNode(KIND_STRUCT, new RecordInfo(nullptr, 0, nullptr, nullptr));
    return type;
}

// Also demands the detail, so a true answer means the matching as...() accessor may be
// dereferenced.
bool kind_is(TypeNode *type, TypeKind kind) { return type != nullptr && type->kind == kind && type->detail; }
bool is_integer(TypeNode *type) { return kind_is(type, KIND_INTEGER); }
bool is_record(TypeNode *type)
{
    return type != nullptr && (type->kind == KIND_STRUCT || type->kind == KIND_UNION) && type->detail;
}

// A struct or union reference whose members live in its tag entry.
TypeNode *complete_record(TypeNode *type)
{
    // A type that already has members, has no tag, or whose tag is not found comes back unchanged,
    // so the caller must still expect a record without members.
    if (!is_record(type) || type->asRecord()->firstMember || !type->asRecord()->tag)
        return type;
    if (const TableEntry *entry = lookup_tag(type->asRecord()->tag, decl_parse.currentTable, type->kind))
        if (is_record(entry->symbol->type))
            return entry->symbol->type;
    return type;
}

TypeNode *member_type(TypeNode *record, const char *name, const Typing &typing)
{
    // Completing the record first makes a mere reference such as struct s usable. Names are
    // compared by pointer, which works only because both are interned.
    record = complete_record(strip_type(record));
    if (is_record(record))
        for (const Member *member = record->asRecord()->firstMember; member; member = member->next)
            if (member->symbol && member->symbol->name == name)
                return member->symbol->type;
    // Reached when the type is no record as well as when the member is missing.
    typing.warn("CHAMPINCO", name ? name : "");
    return nullptr;
}

// Types compared by structure.
bool same_type(TypeNode *a, TypeNode *b, int depth = 0)
{
    // Modifiers are stripped too, so const int and int count as the same. Two null types are equal
    // and one null is not: a conditional with a single untyped branch gets the warning, one with
    // two does not.
    a = strip_type(a);
    b = strip_type(b);
    if (a == b)
        return true;
    // The depth limit ends the recursion on a type that refers back to itself through pointers.
    if (a == nullptr || b == nullptr || a->kind != b->kind || depth > LONGEST_CHAIN)
        return false;
    if (a->detail == nullptr || b->detail == nullptr)
        return a->detail == b->detail;
    switch (a->kind) {
    case KIND_INTEGER:
        // Widths are signed, so int and unsigned int differ here.
        return a->asInteger()->bits == b->asInteger()->bits && a->asInteger()->isChar == b->asInteger()->isChar;
    case KIND_FLOAT:
        return std::string(text_or_empty(a->asFloat()->name)) == text_or_empty(b->asFloat()->name);
    case KIND_POINTER:
        return same_type(a->asPointer()->target, b->asPointer()->target, depth + 1);
    case KIND_ARRAY:
        // Only the elements count: int[3] and int[4] are the same type here.
        return same_type(a->asArray()->element, b->asArray()->element, depth + 1);
    case KIND_STRUCT:
    case KIND_UNION:
        // Tags are compared by pointer. Records without a tag match only if they are one and the
        // same node, which was caught above.
        return a->asRecord()->tag != nullptr && a->asRecord()->tag == b->asRecord()->tag;
    case KIND_ENUM:
        return a->asEnum()->tag != nullptr && a->asEnum()->tag == b->asEnum()->tag;
    case KIND_FUNCTION:
        // Parameters are not compared.
        return same_type(a->asFunction()->returnType, b->asFunction()->returnType, depth + 1);
    default:
        return true;
    }
}

TypeNode *type_of(const ExprValue *value, TypeNode *structType, const Typing &typing);

TypeNode *typed(const ExprValue *value, const Typing &typing) { return type_of(value, nullptr, typing); }

TypeNode *identifier_type(const ExprValue *value, TypeNode *structType, const Typing &typing)
{
    // With a struct type given, the name is sought among its members alone and never in the
    // surrounding scope.
    if (structType != nullptr)
        return member_type(structType, value->name, typing);
    SymbolTable *table = decl_parse.currentTable;
    // Ordinary names come before enumerators. An enumerator is typed as a signed int, not as its
    // enumeration.
    if (const TableEntry *entry = lookup_ordinary_or_fallback(value->name, table, typing.scope))
        return entry->symbol->type;
    TypeNode *enumeration = nullptr;
    if (lookup_enumerator(value->name, table, &enumeration) != nullptr)
        return signed_int();
    typing.warn("IDENTIINC", value->name ? value->name : "");
    return nullptr;
}

TypeNode *unary_type(const ExprValue *value, const Typing &typing)
{
    // The operand is not typed here, so it raises no warnings from this place.
    if (value->op == OP_SIZEOF)
        return signed_int();
    TypeNode *operand = value->op == OP_ALIGNOF ? nullptr : strip_type(typed(value->first, typing));
    switch (value->op) {
    case OP_LOGICAL_NOT:
        // A null operand stays silent, here and below: its own typing has already had the chance
        // to warn. Enumerations are accepted for "!" but not for "~" or "-".
        if (operand != nullptr && !is_integer(operand) && !kind_is(operand, KIND_FLOAT) &&
            !kind_is(operand, KIND_POINTER) && operand->kind != KIND_ENUM)
            typing.warn("OPERSCALA", "!");
        return signed_int();
    case OP_BITWISE_NOT:
        // The operand's stripped type is returned without promotion, so ~ on a char stays a char.
        if (is_integer(operand))
            return operand;
        if (operand != nullptr)
            typing.warn("OPERENTIE", "~");
        return nullptr;
    case OP_NEGATE:
        if (is_integer(operand) || kind_is(operand, KIND_FLOAT))
            return operand;
        if (operand != nullptr)
            typing.warn("OPERARITH", " \"-\" ");
        return nullptr;
    default:
        // alignof, and any other operator: an int.
        return signed_int();
    }
}

TypeNode *wider_integer(TypeNode *left, TypeNode *right)
{
    const int32_t a = left->asInteger()->bits;
    const int32_t b = right->asInteger()->bits;
    const int32_t magnitude = std::max(std::abs(a), std::abs(b));
    // The result is unsigned only if an operand of the larger width is: 32 with -32 gives 32,
    // while 32 with -64 gives -64, as the signed 64 bits hold every unsigned 32-bit value.
    const bool isUnsigned = (a > 0 && std::abs(a) == magnitude) || (b > 0 && std::abs(b) == magnitude);
    return new_integer_type(isUnsigned ? magnitude : -magnitude,
                            left->asInteger()->isChar && right->asInteger()->isChar);
}

bool is_wide_string(const ExprValue *value) { return value->kind == EXPR_STRING && value->wide; }

TypeNode *binary_type(const ExprValue *value, const Typing &typing)
{
    // Both sides are typed whatever the operator, so that each gives its warnings even where the
    // result type does not depend on them.
    TypeNode *left = strip_type(typed(value->first, typing));
    TypeNode *right = strip_type(typed(value->second, typing));
    switch (value->op) {
    case OP_ADD:
    case OP_SUBTRACT:
    case OP_MULTIPLY:
        return is_integer(left) && is_integer(right) ? wider_integer(left, right) : signed_int();
    case OP_BITWISE_AND:
    case OP_BITWISE_OR:
    case OP_BITWISE_XOR:
        if (is_integer(left) && is_integer(right))
            return wider_integer(left, right);
        // At most one warning is given, for the first operand whose type is known and not an
        // integer.
        if (left != nullptr && !is_integer(left))
            typing.warn("OPERENTIE", image_of(value->first));
        else if (right != nullptr && !is_integer(right))
            typing.warn("OPERENTIE", image_of(value->second));
        return nullptr;
    case OP_CONCATENATE:
        // Wide only if both sides are wide literals: L"a" + L"b" gives wide elements, L"a" + x
        // plain chars.
        return char_pointer(is_wide_string(value->first) && is_wide_string(value->second));
    default:
        return signed_int();
    }
}

TypeNode *member_access_type(const ExprValue *value, const Typing &typing)
{
    TypeNode *base = strip_type(typed(value->first, typing));
    if (base == nullptr)
        return nullptr;
    // Worked out for "." too, because the warnings need it: a record used with "->" and a pointer
    // to a record used with "." each get their own code, and everything else is INVCHASTR.
    TypeNode *pointed = kind_is(base, KIND_POINTER) ? strip_type(base->asPointer()->target) : nullptr;
    if (value->arrow) {
        if (is_record(pointed))
            return member_type(pointed, value->name, typing);
        typing.warn(is_record(base) ? "POINSTRUC" : "INVCHASTR", image_of(value->first));
        return nullptr;
    }
    if (is_record(base))
        return member_type(base, value->name, typing);
    typing.warn(is_record(pointed) ? "NOPOSTRUC" : "INVCHASTR", image_of(value->first));
    return nullptr;
}

TypeNode *call_type(const ExprValue *value, const Typing &typing)
{
    // The called function is typed without warnings.
    const AnalyserCallback installed = analyser_callback;
    // An unknown function thus gives the single NONFONCTI warning below instead of an unknown
    // identifier as well.
    analyser_callback = nullptr;
    TypeNode *function = strip_type(typed(value->first, typing));
    // Must be restored before the arguments are typed, or their warnings would be lost too.
    analyser_callback = installed;
    // The arguments' types are not checked against the parameters; this loop is there for the
    // warnings only.
    for (const ExprValue *cell = value->second; cell != nullptr; cell = cell->next)
        typed(cell, typing);
    // Lets a pointer to a function be called directly, as C allows.
    if (kind_is(function, KIND_POINTER))
        function = strip_type(function->asPointer()->target);
    if (kind_is(function, KIND_FUNCTION))
        return function->asFunction()->returnType;
    typing.warn("NONFONCTI", image_of(value->first));
    return nullptr;
}

TypeNode *compute_type(const ExprValue *value, TypeNode *structType, const Typing &typing)
{
    // Does the work for type_of, which adds the cache. Children are typed through typed(), so they
    // come back through that cache.
    switch (value->kind) {
    case EXPR_INTEGER:
        return new_integer_type(value->width, value->charForm);
    case EXPR_REAL:
        return made(new TypeNode(KIND_FLOAT, new FloatInfo(intern_text("double"))));
    case EXPR_IDENTIFIER:
        // The only kind that uses `structType`; the others type their children without it.
        return identifier_type(value, structType, typing);
    case EXPR_PARENTHESES:
    case EXPR_ARGUMENT:
        return typed(value->first, typing);
    case EXPR_INDEX:
    case EXPR_SLICE: {
        TypeNode *base = strip_type(typed(value->first, typing));
        // The index and the bounds of a slice are typed for their warnings only. A slice has the
        // type of one element, just like a single index.
        typed(value->second, typing);
        if (value->third != nullptr)
            typed(value->third, typing);
        if (kind_is(base, KIND_ARRAY))
            return base->asArray()->element;
        if (kind_is(base, KIND_POINTER))
            return base->asPointer()->target;
        typing.warn("NONTABLEA", image_of(value->first));
        return nullptr;
    }
    case EXPR_CALL:
        return call_type(value, typing);
    case EXPR_MEMBER:
        return member_access_type(value, typing);
    case EXPR_UNARY:
        return unary_type(value, typing);
    case EXPR_BINARY:
        return binary_type(value, typing);
    case EXPR_DESIGNATED:
        // The positions before the value are not typed.
        return typed(value->third, typing);
    case EXPR_LIST:
        return list_type();
    case EXPR_CONDITIONAL: {
        typed(value->first, typing);
        TypeNode *then = typed(value->second, typing);
        TypeNode *otherwise = typed(value->third, typing);
        // The difference only causes a warning; the type of the second operand is the result in
        // any case.
        if (!same_type(then, otherwise))
            typing.warn("TYPESDIFF", image_of(value));
        return then;
    }
    case EXPR_ADDRESS: {
        TypeNode *operand = typed(value->first, typing);
        if (operand == nullptr)
            return nullptr;
        // The new pointer goes on the release list with its target below it, while the operand's
        // type may belong to a symbol table entry; hence the copy.
        return new_pointer(copy_type(nullptr, operand, decl_parse.currentTable, 0, nullptr, nullptr));
    }
    case EXPR_INDIRECTION: {
        TypeNode *operand = strip_type(typed(value->first, typing));
        if (kind_is(operand, KIND_POINTER))
            return operand->asPointer()->target;
        if (kind_is(operand, KIND_ARRAY))
            return operand->asArray()->element;
        typing.warn("NONPOINTE", image_of(value->first));
        return nullptr;
    }
    case EXPR_STRING:
        return char_pointer(value->wide);
    case EXPR_CAST:
        // Typed for its warnings; the result depends on the type name alone, and is null if the
        // probe gets no type from it.
        typed(value->second, typing);
        return value->first != nullptr && value->first->name != nullptr
                   ? probe_type_name(value->first->name, typing.fileName, typing.line).type
                   : nullptr;
    default:
        return nullptr;  // empty, erroneous, or a kind that has no type
    }
}

TypeNode *type_of(const ExprValue *value, TypeNode *structType, const Typing &typing)
{
    if (value == nullptr)
        return nullptr;
    // A member lookup depends on the record given, not on the node alone, so its answer must not
    // be stored in the node.
    const bool cacheable = structType == nullptr;
    // A stored null counts as an answer too, so an expression without a type warns once in a
    // generation and not at every query.
    if (cacheable && value->typeGeneration == type_generation)
        return value->cachedType;
    // A long chain along the first operands (a * b * c ...) is typed from its bottom, so that the
    // recursion stays shallow.
    std::vector<const ExprValue *> spine;
    // Collects the first operands that are still untyped, going down until one is missing or
    // already cached.
    for (const ExprValue *node = value->first; node != nullptr && node->typeGeneration != type_generation;
         node = node->first)
        spine.push_back(node);
    // From the bottom up, each node finds its first operand cached, so a chain of 1000 products
    // never recurses 1000 deep. Up to 64 nodes the plain recursion is shallow enough.
    if (spine.size() > 64)
        for (auto it = spine.rbegin(); it != spine.rend(); ++it)
            type_of(*it, nullptr, typing);
    TypeNode *type = compute_type(value, structType, typing);
    if (cacheable) {
        value->cachedType = type;
        value->typeGeneration = type_generation;
    }
    return type;
}

}  // namespace

TypeNode *strip_type(TypeNode *type)
{
    // A typedef of const int goes typedef, modifier, int. A chain that ends in null or exceeds the
    // limit gives null, so callers must test the result; a typedef or modifier without detail is
    // returned as it is.
    for (int steps = 0; type != nullptr && steps < LONGEST_CHAIN; ++steps) {
        if (type->kind == KIND_MODIFIER && type->detail)
            type = type->asModifier()->modified;
        else if (type->kind == KIND_TYPEDEF && type->detail)
            type = type->asTypedef()->type;
        else
            return type;
    }
    return nullptr;
}

bool is_integer_type(TypeNode *type) { return is_integer(strip_type(type)); }

// Makes every cachedType stale at once without visiting a tree. The cached pointers do not keep
// their types alive, so this is needed before typing a tree again once those types have been
// released.
void forget_expression_types() { ++type_generation; }

}  // namespace expr

using namespace expr;

TypeNode *expression_type(const ExprValue *value, TypeNode *structType, const char *fileName, int line, const char *scope)
{
    // Null texts become empty ones here, so the functions above need not test them. The returned
    // type is not the caller's to free: it may belong to a declaration or to the release list.
    const Typing typing{fileName != nullptr ? fileName : "", line, scope != nullptr ? scope : ""};
    return type_of(value, structType, typing);
}
