// Records of the type model, value texts, the enumerator-value list, copying and destruction of
// type trees, and the release lists.
#include "declarations/types.h"

#include "declarations/flat_map.h"
#include "declarations/symbol_table.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

// The Symbol constructor copies this pointer into each new symbol; copy_symbol then replaces it
// with the unit of its source.
const char *current_unit = nullptr;
// While this is non-zero the EnumInfo constructor keeps its enumerators but records no values for
// them.
int32_t collecting_names = 0;

void *CheckedRecord::operator new(std::size_t size) { return record_allocate(size); }

// The size is that of the type named in the delete expression, so a record has to be deleted
// through its real type. The detail pointer of a node is untyped and must first go through
// asPointer() or a similar accessor.
void CheckedRecord::operator delete(void *block, std::size_t size) { record_release(block, size); }

Symbol::Symbol(const char *name, TypeNode *type, const char *scope)
    : name(name), type(type), scope(scope), unit(current_unit)
{
}

// ---------------------------------------------------------------------------------------------
// Value texts

ValueText *copy_value_text(const ValueText *value)
{
    // A missing value stays missing, so callers can pass an optional value unchecked.
    if (!value)
        return nullptr;
    if (!value->isList)
        return new ValueText(value->text);
    ValueText *first = nullptr;
    // link is the place for the next copy, so elements keep their order. Following it after the
    // recursive call is sound because a non-null element gives a non-null copy.
    ValueText **link = &first;
    for (const ValueText *element = value->first; element; element = element->next) {
        *link = copy_value_text(element);
        link = &(*link)->next;
    }
    return new ValueText(value->count, first);
}

void release_value_text(ValueText *value)
{
    if (!value)
        return;
    for (ValueText *element = value->first; element;) {
        // The successor has to be read before the recursive call deletes the element.
        ValueText *next = element->next;
        release_value_text(element);
        element = next;
    }
    delete value;
}

// Nested lists are written recursively: a list of 1 and a list of 2 and 3 gives "{1, {2, 3}}". An
// empty list gives "{}", while a null value or a null text gives an empty string.
std::string value_text_image(const ValueText *value)
{
    if (!value)
        return std::string();
    if (!value->isList)
        return value->text ? std::string(value->text) : std::string();
    std::string image = "{";
    for (const ValueText *element = value->first; element; element = element->next) {
        if (element != value->first)
            image += ", ";
        image += value_text_image(element);
    }
    image += "}";
    return image;
}

// ---------------------------------------------------------------------------------------------
// Enumerator-value list

namespace {

// A name pushed twice stands twice in pushed but once in latest, where the later text replaces the
// earlier one.
struct EnumeratorValues {
    std::vector<std::pair<const char *, const char *>> pushed;  // (name, value text), in order
    FlatMap<NameKey, const char *> latest;                      // interned name -> value text pushed last
};

EnumeratorValues &enumerator_values()
{
    static EnumeratorValues *values = new EnumeratorValues;  // lives for the run
    return *values;
}

// Only spaces and tabs are cut, and only at the ends: " a b " becomes "a b". A text made of
// nothing else becomes empty.
std::string trimmed(const std::string &text)
{
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::string();
    const std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// `name` is interned.
void push_interned_value(const char *name, const char *valueText)
{
    // An enumerator without a name is neither recorded nor counted.
    if (!name)
        return;
    // The caller's text may be a temporary, as in the EnumInfo constructor, so the interned
    // pointer is what gets stored.
    valueText = intern_text(valueText);
    EnumeratorValues &values = enumerator_values();
    values.pushed.emplace_back(name, valueText);
    values.latest.get(NameKey{name}) = valueText;
}

}  // namespace

// The map is keyed by the address of the name, so the name has to be interned before it can be
// stored or found.
void push_enumerator_value(const char *name, const char *valueText)
{
    push_interned_value(intern_text(name), valueText);
}

// For a name inside a longer buffer, with no terminator behind it. The temporary string dies after
// the call, but the answer points to an interned value text and not into that string.
const char *enumerator_value_text(const char *name, std::size_t length)
{
    if (!name)
        return nullptr;
    return enumerator_value_text(std::string(name, length).c_str());
}

// When set, this is called after each lookup with the interned name and the answer, which is null
// for an unknown name. The overload with a length ends in the plain one, so its lookups are
// reported too, except for a null name.
void (*enumerator_value_lookup_hook)(const char *name, const char *answer) = nullptr;

const char *enumerator_value_text(const char *name)
{
    const char *const key = intern_text(name);
    const char *const *found = enumerator_values().latest.find(NameKey{key});
    const char *const answer = found ? *found : nullptr;
    if (enumerator_value_lookup_hook != nullptr)
        enumerator_value_lookup_hook(key, answer);
    return answer;
}

// Prepares a value text to stand before "+k". "X" stays as it is, while "1<<2" becomes "(1<<2)":
// without the parentheses "1<<2+1" would mean 1<<3, which is 8 and not 5.
std::string operand_text(const std::string &value)
{
    const std::string text = trimmed(value);
    bool word = !text.empty();
    // The cast is needed because isalnum is defined only for unsigned char values and EOF, and a
    // plain char may be negative.
    for (char c : text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'))
            word = false;
    if (word)
        return text;
    if (!text.empty() && text.front() == '(') {
        // Wholly parenthesised when the first '(' closes at the last character.
        int level = 0;
        // In "((a)+1)" the level returns to 0 at index 6, the last character, and the text is
        // kept. In "(a)+(b)" it does so at index 2 of 6, so the text is wrapped. If the first
        // parenthesis never closes, i ends at size() and the text is wrapped too.
        std::size_t i = 0;
        for (; i < text.size(); ++i) {
            if (text[i] == '(')
                ++level;
            else if (text[i] == ')' && --level == 0)
                break;
        }
        if (i == text.size() - 1)
            return text;
    }
    return "(" + text + ")";
}

// Counts pushes and not distinct names, so a repeated name counts each time.
int enumerator_value_count() { return static_cast<int>(enumerator_values().pushed.size()); }

// Each enumerator without an explicit value counts on from the last explicit one: "v+k", or just
// k while no value was written yet.
EnumInfo::EnumInfo(const char *tag, int32_t count, Enumerator *first, Enumerator *last)
    : tag(tag), count(count), firstEnumerator(first), lastEnumerator(last)
{
    if (collecting_names)
        return;
    // For A, B, C = X, D, E the texts are "0", "1", "X", "X+1" and "X+2". An explicit value sets k
    // to 1 for its successor; before the first one, k is simply the position.
    int k = 0;
    bool haveValue = false;
    std::string lastValue;
    for (Enumerator *enumerator = first; enumerator; enumerator = enumerator->next) {
        std::string text;
        if (enumerator->valueText) {
            text = value_text_image(enumerator->valueText);
            lastValue = text;
            haveValue = true;
            k = 1;
        } else {
            // The base is the last explicit text and not the previous enumerator's, so the result
            // stays at one addition: "X+2", not "X+1+1". Nothing is evaluated here.
            text = haveValue ? operand_text(trimmed(lastValue)) + "+" + std::to_string(k) : std::to_string(k);
            ++k;
        }
        push_interned_value(enumerator->name, text.c_str());
    }
}

// ---------------------------------------------------------------------------------------------
// Copying

namespace {

// Takes over `type` as given, so the caller copies it first. The redeclaration list is not carried
// over.
Symbol *copy_symbol(const Symbol *source, TypeNode *type)
{
    auto *copy = new Symbol(source->name, type, source->scope);
    copy->storage = source->storage;
    copy->unit = source->unit;
    copy->initText = source->initText;
    return copy;
}

char *duplicate(const char *text) { return text ? xstrdup(text) : nullptr; }

// The node that receives a copy: `target` (emptied of its qualifier chain) or a new node.
TypeNode *receiving_node(TypeNode *target, TypeKind kind)
{
    if (!target)
        return new TypeNode(kind, nullptr);
    // The target's old qualifiers are freed here, but its old detail is merely overwritten, so a
    // caller passing a target has to have dealt with that detail beforehand.
    destroy_type(target->qualifiers, nullptr);
    target->qualifiers = nullptr;
    target->kind = kind;
    target->detail = nullptr;
    return target;
}

// `copy` and `original` go down as the owner pair, so a member of type pointer to the same record
// ends at the new record and not at the old one. Other structs, unions and enums that members name
// are referenced, not copied.
RecordInfo *copy_record(const RecordInfo *source, SymbolTable *table, TypeNode *copy,
                        const TypeNode *original)
{
    auto *info = new RecordInfo(source->tag, source->memberCount, nullptr, nullptr);
    info->layout = source->layout;
    info->pack = source->pack;
    for (const Member *member = source->firstMember; member; member = member->next) {
        Symbol *symbol = nullptr;
        if (member->symbol)
            symbol = copy_symbol(member->symbol,
                                 copy_type(nullptr, member->symbol->type, table, 0, copy, original));
        auto *copied = new Member(symbol);
        copied->bitWidthText = duplicate(member->bitWidthText);
        copied->layout = member->layout;
        copied->previous = info->lastMember;
        if (info->lastMember)
            info->lastMember->next = copied;
        else
            info->firstMember = copied;
        info->lastMember = copied;
    }
    return info;
}

// copy_type passes a null returnType and fills the field in its own loop, so a chain of return
// types adds no recursion.
FunctionInfo *copy_function(const FunctionInfo *source, TypeNode *returnType, SymbolTable *table,
                            TypeNode *ownerCopy, const TypeNode *ownerSource)
{
    auto *info = new FunctionInfo(returnType, source->paramCount, nullptr, nullptr);
    info->bodyText = source->bodyText;
    info->defined = source->defined;
    for (const Parameter *parameter = source->firstParam; parameter; parameter = parameter->next) {
        Symbol *symbol = nullptr;
        if (parameter->symbol)
            symbol = copy_symbol(parameter->symbol, copy_type(nullptr, parameter->symbol->type, table, 0,
                                                              ownerCopy, ownerSource));
        auto *copied = new Parameter(symbol);
        copied->previous = info->lastParam;
        if (info->lastParam)
            info->lastParam->next = copied;
        else
            info->firstParam = copied;
        info->lastParam = copied;
    }
    return info;
}

}  // namespace

// Pointer targets, array elements, modified types and return types form the spine of a type
// tree; it is copied in a loop so that very deep declarators cannot exhaust the stack.
TypeNode *copy_type(TypeNode *target, const TypeNode *source, SymbolTable *table, int deep,
                    TypeNode *ownerCopy, const TypeNode *ownerSource)
{
    TypeNode *result = nullptr;
    // slot is where the next node belongs. For a pointer to an array of int, the first pass fills
    // result, the second the pointer's target and the third the array's element.
    TypeNode **slot = &result;
    while (source) {
        const TypeKind kind = source->kind;
        if (kind == KIND_STRUCT || kind == KIND_UNION || kind == KIND_ENUM) {
            // Unless `deep` is set, an aggregate is referenced, because it belongs to its tag
            // entry. The record being copied at the moment is the exception: a reference to it
            // becomes a reference to its copy. An enum cannot contain itself and needs no such
            // case.
            if (!deep) {
                if (kind != KIND_ENUM && source == ownerSource)
                    *slot = ownerCopy;
                else
                    *slot = const_cast<TypeNode *>(source);
                break;
            }
        } else if (kind == KIND_TYPEDEF && !deep) {
            *slot = resolve_named_type(source, table);
            // A typedef reference becomes the table's own node for that name, or null if the table
            // has none, and the spine ends there.
            break;
        } else if (kind > KIND_MODIFIER || kind < KIND_INTEGER) {
            *slot = nullptr;
            break;
        }

        TypeNode *node = receiving_node(target, kind);
        *slot = node;
        const TypeNode *next = nullptr;
        TypeNode **nextSlot = nullptr;
        switch (kind) {
        case KIND_INTEGER:
            if (const IntegerInfo *info = source->asInteger())
                node->detail = new IntegerInfo(info->name, info->bits, info->isChar);
            break;
        case KIND_FLOAT:
            if (const FloatInfo *info = source->asFloat())
                node->detail = new FloatInfo(info->name);
            break;
        case KIND_VOID:
        case KIND_ELLIPSIS:
            break;
        case KIND_POINTER:
            if (const PointerInfo *info = source->asPointer()) {
                auto *copy = new PointerInfo(nullptr);
                node->detail = copy;
                next = info->target;
                nextSlot = &copy->target;
            }
            break;
        case KIND_ARRAY:
            if (const ArrayInfo *info = source->asArray()) {
                auto *copy = new ArrayInfo(nullptr, info->boundText);
                copy->initValue = copy_value_text(info->initValue);
                node->detail = copy;
                next = info->element;
                nextSlot = &copy->element;
            }
            break;
        case KIND_FUNCTION:
            if (const FunctionInfo *info = source->asFunction()) {
                FunctionInfo *copy = copy_function(info, nullptr, table, ownerCopy, ownerSource);
                node->detail = copy;
                next = info->returnType;
                nextSlot = &copy->returnType;
            }
            break;
        case KIND_MODIFIER:
            if (const ModifierInfo *info = source->asModifier()) {
                auto *copy = new ModifierInfo(info->word);
                copy->applied = info->applied;
                copy->marked = info->marked;
                node->detail = copy;
                next = info->modified;
                nextSlot = &copy->modified;
            }
            break;
        case KIND_STRUCT:
        case KIND_UNION:
            // The node goes along as owner while its detail is still unset; members only store its
            // address, so that is enough.
            if (const RecordInfo *info = source->asRecord())
                node->detail = copy_record(info, table, node, source);
            break;
        case KIND_ENUM:
            if (const EnumInfo *info = source->asEnum()) {
                // Built from the tag alone, with the enumerators linked afterwards, so the
                // constructor does not push their values again and raise enumerator_value_count.
                auto *copy = new EnumInfo(info->tag);
                copy->count = info->count;
                copy->layout = info->layout;
                copy->base = info->base;
                for (const Enumerator *enumerator = info->firstEnumerator; enumerator;
                     enumerator = enumerator->next) {
                    auto *copied = new Enumerator(enumerator->name, copy_value_text(enumerator->valueText));
                    copied->value = enumerator->value;
                    copied->valueStatus = enumerator->valueStatus;
                    copied->previous = copy->lastEnumerator;
                    if (copy->lastEnumerator)
                        copy->lastEnumerator->next = copied;
                    else
                        copy->firstEnumerator = copied;
                    copy->lastEnumerator = copied;
                }
                node->detail = copy;
            }
            break;
        case KIND_TYPEDEF:
            // Only the typedef node itself is copied deep. Its type is copied with deep 0, so a
            // typedef of a struct still refers to that same struct.
            if (const TypedefInfo *info = source->asTypedef())
                node->detail = new TypedefInfo(info->name, copy_type(nullptr, info->type, table, 0,
                                                                     ownerCopy, ownerSource));
            break;
        }
        // free_node destroys the qualifier chain with its node, so each copy needs a chain of its
        // own.
        node->qualifiers = copy_type(nullptr, source->qualifiers, table, 0, ownerCopy, ownerSource);

        // Basic types, aggregates, typedefs and nodes without detail set no nextSlot and so end
        // the spine.
        if (!nextSlot)
            break;
        source = next;
        slot = nextSlot;
        // The caller's node can receive only the top of the tree, and `deep` applies only to the
        // top as well; below it, aggregates and typedefs are references.
        target = nullptr;
        deep = 0;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Destruction

namespace {

void release_redeclarations(RedeclNode *node)
{
    while (node) {
        RedeclNode *next = node->next;
        destroy_type(node->type, nullptr);
        delete node;
        node = next;
    }
}

// A symbol inside a member or parameter chain: it never owns a typedef or aggregate node.
void release_chain_symbol(Symbol *symbol)
{
    if (!symbol)
        return;
    destroy_type(symbol->type, nullptr);
    release_redeclarations(symbol->redeclarations);
    delete symbol;
}

// The detail must already be freed or cleared, since it is not looked at here. The qualifier
// pointer is saved first because the node is gone by the time the chain is destroyed.
void free_node(TypeNode *node)
{
    TypeNode *qualifiers = node->qualifiers;
    delete node;
    destroy_type(qualifiers, nullptr);
}

}  // namespace

// Frees from `member` to the end of the list and leaves the caller's head pointer as it was, so
// the owning record must be deleted or reset afterwards, as destroy_type does.
void release_members(Member *member, SymbolTable *)
{
    while (member) {
        Member *next = member->next;
        release_chain_symbol(member->symbol);
        xrelease(member->bitWidthText);
        delete member;
        member = next;
    }
}

void release_parameters(Parameter *parameter, SymbolTable *)
{
    while (parameter) {
        Parameter *next = parameter->next;
        release_chain_symbol(parameter->symbol);
        delete parameter;
        parameter = next;
    }
}

void release_enumerators(Enumerator *enumerator)
{
    while (enumerator) {
        Enumerator *next = enumerator->next;
        release_value_text(enumerator->valueText);
        delete enumerator;
        enumerator = next;
    }
}

// Sub-trees are destroyed with all flags clear: below the top, struct, union, enum and typedef
// nodes always belong to a table entry (or to nobody's ownership but their tag's), so only the
// nodes a type tree owns are freed. The spine is walked in a loop.
void destroy_type(TypeNode *type, SymbolTable *table, TopRelease top)
{
    // The flags describe only the node passed in. For an aggregate or typedef they decide
    // separately whether its contents go and whether the node goes too; keeping the node leaves an
    // empty one that other types can still point at. Pointers, arrays, functions, modifiers and
    // basic types are freed whatever the flags say.
    bool ownedAggregate = (top & TOP_OWNED_AGGREGATE) != 0;
    bool ownedTypedef = (top & TOP_OWNED_TYPEDEF) != 0;
    bool freeNode = (top & TOP_FREE_NODE) != 0;
    while (type) {
        TypeNode *next = nullptr;
        switch (type->kind) {
        case KIND_STRUCT:
        case KIND_UNION:
            if (!ownedAggregate)
                return;
            if (RecordInfo *info = type->asRecord()) {
                release_members(info->firstMember, table);
                delete info;
            }
            // If the node is kept, the null detail shows that it has no contents any more, so a
            // later destruction does not free them again.
            type->detail = nullptr;
            if (freeNode)
                free_node(type);
            return;
        case KIND_ENUM:
            if (!ownedAggregate)
                return;
            if (EnumInfo *info = type->asEnum()) {
                release_enumerators(info->firstEnumerator);
                delete info;
            }
            type->detail = nullptr;
            if (freeNode)
                free_node(type);
            return;
        case KIND_TYPEDEF:
            if (!ownedTypedef)
                return;
            // The typedef's type tree hangs only on this record, so it has to be destroyed before
            // the record is deleted.
            if (TypedefInfo *info = type->asTypedef()) {
                destroy_type(info->type, table);
                delete info;
            }
            type->detail = nullptr;
            if (freeNode)
                free_node(type);
            return;
        case KIND_POINTER:
            if (PointerInfo *info = type->asPointer()) {
                // The next spine node must be read before the record holding the link is deleted;
                // the cases below do the same.
                next = info->target;
                delete info;
            }
            break;
        case KIND_ARRAY:
            if (ArrayInfo *info = type->asArray()) {
                next = info->element;
                release_value_text(info->initValue);
                delete info;
            }
            break;
        case KIND_MODIFIER:
            if (ModifierInfo *info = type->asModifier()) {
                next = info->modified;
                delete info;
            }
            break;
        case KIND_FUNCTION:
            if (FunctionInfo *info = type->asFunction()) {
                next = info->returnType;
                release_parameters(info->firstParam, table);
                delete info;
            }
            break;
        case KIND_INTEGER:
            delete type->asInteger();
            break;
        case KIND_FLOAT:
            delete type->asFloat();
            break;
        case KIND_VOID:
        case KIND_ELLIPSIS:
            break;
        default:
            return;  // not a kind of the model: nothing to do
        }
        free_node(type);
        type = next;
        // Ownership ends with the top node. Destroying a pointer to struct S with the aggregate
        // flag set frees the pointer node, then stops at S and leaves it whole.
        ownedAggregate = ownedTypedef = false;
        freeNode = true;
    }
}

void release_symbol(Symbol *symbol, SymbolTable *table)
{
    if (!symbol)
        return;
    TypeNode *type = symbol->type;
    // If the table resolves the type to this very node, the node is still in use as the table's
    // own and is left alone; only the symbol and its redeclarations go. The outcome thus depends
    // on what the table holds at the time of the call.
    if (type && resolve_named_type(type, table) != type) {
        // Equal name addresses mark the symbol that declares the typedef. After typedef int T,
        // symbol T matches its node's name and frees it; a variable x of type T does not match and
        // leaves the node alone.
        const bool ownTypedef = type->kind == KIND_TYPEDEF && type->asTypedef() &&
                                type->asTypedef()->name == symbol->name && symbol->name;
        destroy_type(type, table, ownTypedef ? TOP_OWNED_TYPEDEF | TOP_FREE_NODE : TOP_SHARED);
    }
    release_redeclarations(symbol->redeclarations);
    delete symbol;
}

TypeNode *follow_typedefs(TypeNode *type)
{
    // Brent's cycle detection: a typedef chain that returns to itself ends in null.
    TypeNode *mark = type;
    // mark moves up to the current node after 1, then 2, then 4 further steps. In a loop of T1 and
    // T2, step one reaches T2 and marks it, step two reaches T1, and step three meets T2 again and
    // returns null.
    int power = 1, length = 0;
    while (type && type->kind == KIND_TYPEDEF) {
        type = type->asTypedef() ? type->asTypedef()->type : nullptr;
        if (type == mark)
            return nullptr;
        if (++length == power) {
            mark = type;
            power *= 2;
            length = 0;
        }
    }
    // Null here means a typedef with nothing behind it, or a null argument; callers cannot tell
    // this from a cycle.
    return type;
}

// ---------------------------------------------------------------------------------------------
// Release lists: singly linked cells from the checked allocator, reachable from these heads for
// as long as they are held.

namespace {

// A ReleaseList value is used directly as an index into release_heads, so each must stay below
// this number.
constexpr int RELEASE_LISTS = 2;

struct ReleaseCell {
    TypeNode *type;
    ReleaseCell *next;
};

ReleaseCell *release_heads[RELEASE_LISTS] = {};

}  // namespace

// Cells are pushed at the head, so the type deferred last is popped first. Duplicates are not
// detected: a node deferred twice would be destroyed twice, and is_deferred can tell beforehand.
void defer_release(TypeNode *type, ReleaseList list)
{
    if (!type)
        return;
    auto *cell = static_cast<ReleaseCell *>(xmalloc(sizeof(ReleaseCell)));
    cell->type = type;
    cell->next = release_heads[list];
    release_heads[list] = cell;
}

// Null means the list is empty, which is unambiguous because defer_release stores no null types.
// The caller takes over the popped type.
TypeNode *pop_deferred(ReleaseList list)
{
    if (!release_heads[list])
        return nullptr;
    ReleaseCell *cell = release_heads[list];
    TypeNode *type = cell->type;
    release_heads[list] = cell->next;
    xrelease(cell);
    return type;
}

// Each cell is unlinked before its type is destroyed, and the head is read anew on each pass. With
// `destroy` zero the list is emptied but the types stay alive.
void release_list(ReleaseList list, SymbolTable *table, int destroy)
{
    while (release_heads[list]) {
        TypeNode *type = pop_deferred(list);
        if (destroy)
            destroy_type(type, table);
    }
}

// Compares node addresses along the whole list, so a type that is merely part of a deferred tree
// is not found.
bool is_deferred(const TypeNode *type, ReleaseList list)
{
    for (const ReleaseCell *cell = release_heads[list]; cell; cell = cell->next)
        if (cell->type == type)
            return true;
    return false;
}
