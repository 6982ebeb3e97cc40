/*
 * Duplicates a whole symbol table, and renames symbols throughout one in place. Copying walks the
 * source buckets in order and recursively rebuilds each entry's symbol, type tree and lists, then
 * builds the target's index once the buckets are full. Renaming follows the same graph from entry
 * to symbol to type and back to the symbols of members and parameters. Both keep their record of
 * visited nodes across all entries, and both end on self-referential types because a struct,
 * union, enum or typedef node is recognised when it is met again.
 */
#include "declarations/table_copy.h"

#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "support/memory.h"

#include <unordered_map>
#include <unordered_set>

// Copies the records of a table. Struct, union, enum and typedef nodes are shared (by the entry
// that owns them and every type that names them): they go through a map from each original to
// its copy, so that each is copied once and shared as before. Every other record has one owner
// and is copied with it. Texts are interned and stay shared, but the owned bit-field widths.
class TableCopy {
public:
    Symbol *symbol(const Symbol *source)
    {
        if (source == nullptr)
            return nullptr;
        auto *copy = new Symbol(source->name, nullptr, source->scope);
        copy->storage = source->storage;
        // The constructor stamps current_unit, which need not be the unit that declared the source
        // symbol, so the stamp is overwritten here.
        copy->unit = source->unit;
        copy->initText = source->initText;
        copy->type = type(source->type);
        // slot is the link to fill next: first the symbol's head pointer, then the next field of
        // the node just added. The list thus keeps its source order with no special case for the
        // first node.
        RedeclNode **slot = &copy->redeclarations;
        for (const RedeclNode *redeclaration = source->redeclarations; redeclaration;
             redeclaration = redeclaration->next) {
            *slot = new RedeclNode(nullptr, type(redeclaration->type));
            slot = &(*slot)->next;
        }
        return copy;
    }

    // An unshared node gives a new copy at each call, while a shared one gives the copy made on
    // the first call, whichever type reached it first. If a tag entry and two pointers lead to one
    // struct, all three end at the same new node.
    TypeNode *type(const TypeNode *source)
    {
        if (source == nullptr)
            return nullptr;
        const bool shared = source->kind == KIND_STRUCT || source->kind == KIND_UNION || source->kind == KIND_ENUM ||
                            source->kind == KIND_TYPEDEF;
        if (shared) {
            const auto known = copies_.find(source);
            if (known != copies_.end())
                return known->second;
        }
        auto *copy = new TypeNode(source->kind, nullptr);
        // The copy must be registered before its detail is filled. In struct node { struct node
        // *next; } the member leads back to the source node, finds this unfinished copy and points
        // at it; registering it afterwards would recurse without end.
        if (shared)
            copies_.emplace(source, copy);
        copy->detail = detail(source);
        copy->qualifiers = type(source->qualifiers);
        return copy;
    }

private:
    // The result is stored untyped in the new node, so the record built for each kind must be the
    // one that kind's accessor expects.
    void *detail(const TypeNode *source)
    {
        if (source->detail == nullptr)
            return nullptr;
        void *copy = nullptr;
        switch (source->kind) {
        case KIND_INTEGER: {
            const IntegerInfo *info = source->asInteger();
            copy = new IntegerInfo(info->name, info->bits, info->isChar);
            break;
        }
        case KIND_FLOAT:
            copy = new FloatInfo(source->asFloat()->name);
            break;
        case KIND_POINTER: {
            auto *info = new PointerInfo(nullptr);
            info->target = type(source->asPointer()->target);
            copy = info;
            break;
        }
        case KIND_ARRAY: {
            const ArrayInfo *original = source->asArray();
            auto *info = new ArrayInfo(nullptr, original->boundText);
            // destroy_type releases an array's initial value together with the array, so the copy
            // needs a value tree of its own.
            info->initValue = copy_value_text(original->initValue);
            info->element = type(original->element);
            copy = info;
            break;
        }
        case KIND_STRUCT:
        case KIND_UNION:
            copy = record(source->asRecord());
            break;
        case KIND_ENUM:
            copy = enumeration(source->asEnum());
            break;
        case KIND_TYPEDEF: {
            const TypedefInfo *original = source->asTypedef();
            // The name pointer is carried over unchanged, because release_symbol recognises a
            // typedef's own symbol by comparing the two name addresses.
            auto *info = new TypedefInfo(original->name, nullptr);
            info->type = type(original->type);
            copy = info;
            break;
        }
        case KIND_FUNCTION:
            copy = function(source->asFunction());
            break;
        case KIND_MODIFIER: {
            const ModifierInfo *original = source->asModifier();
            auto *info = new ModifierInfo(original->word);
            info->applied = original->applied;
            info->marked = original->marked;
            info->modified = type(original->modified);
            copy = info;
            break;
        }
        default:
            break;  // void, ellipsis and fragments carry no detail
        }
        return copy;
    }

    RecordInfo *record(const RecordInfo *source)
    {
        auto *info = new RecordInfo(source->tag, source->memberCount, nullptr, nullptr);
        info->layout = source->layout;
        info->pack = source->pack;
        for (const Member *member = source->firstMember; member; member = member->next) {
            auto *copied = new Member(symbol(member->symbol));
            // release_members frees this text with its member, so a shared pointer would be
            // released twice once both tables are cleared.
            copied->bitWidthText = member->bitWidthText ? xstrdup(member->bitWidthText) : nullptr;
            copied->layout = member->layout;
            // previous must take the old tail before lastMember moves on; the new member is then
            // hung on that tail, or on the head while the list is empty.
            copied->previous = info->lastMember;
            (info->lastMember ? info->lastMember->next : info->firstMember) = copied;
            info->lastMember = copied;
        }
        return info;
    }

    EnumInfo *enumeration(const EnumInfo *source)
    {
        // Only the tag is passed and the enumerators are linked afterwards, so the constructor has
        // none to record and copying leaves the enumerator-value list as it was.
        auto *info = new EnumInfo(source->tag);
        info->count = source->count;
        info->layout = source->layout;
        info->base = source->base;
        for (const Enumerator *enumerator = source->firstEnumerator; enumerator; enumerator = enumerator->next) {
            auto *copied = new Enumerator(enumerator->name, copy_value_text(enumerator->valueText));
            copied->value = enumerator->value;
            copied->valueStatus = enumerator->valueStatus;
            copied->previous = info->lastEnumerator;
            (info->lastEnumerator ? info->lastEnumerator->next : info->firstEnumerator) = copied;
            info->lastEnumerator = copied;
        }
        return info;
    }

    // A parameter without a symbol still gets a node, so the list stays as long as the source's
    // and positions keep their meaning.
    FunctionInfo *function(const FunctionInfo *source)
    {
        auto *info = new FunctionInfo(nullptr, source->paramCount, nullptr, nullptr);
        info->bodyText = source->bodyText;
        info->defined = source->defined;
        for (const Parameter *parameter = source->firstParam; parameter; parameter = parameter->next) {
            auto *copied = new Parameter(symbol(parameter->symbol));
            copied->previous = info->lastParam;
            (info->lastParam ? info->lastParam->next : info->firstParam) = copied;
            info->lastParam = copied;
        }
        info->returnType = type(source->returnType);
        return info;
    }

    std::unordered_map<const TypeNode *, TypeNode *> copies_;
};

// Entries are appended directly and not through the insert functions, which could merge one entry
// into another. Anything already in the target's buckets would stay in front of the copies.
void copy_table(const SymbolTable *source, SymbolTable *target)
{
    // One object has to serve all namespaces: an enumeration's node is reached from its tag entry
    // and again from its constants, and must be copied once.
    TableCopy copy;
    for (int space = 0; space < NAMESPACE_COUNT; ++space)
        for (int row = 0; row < BUCKET_ROWS; ++row)
            for (int column = 0; column < BUCKET_COLUMNS; ++column) {
                Bucket &bucket = target->buckets[space][row][column];
                for (const TableEntry *entry = source->buckets[space][row][column].head; entry; entry = entry->next) {
                    auto *copied = new TableEntry(copy.symbol(entry->symbol));
                    copied->previous = bucket.tail;
                    (bucket.tail ? bucket.tail->next : bucket.head) = copied;
                    bucket.tail = copied;
                }
            }
    // This has to follow the last append, since the index covers only what the buckets hold at the
    // time of the call.
    rebuild_index(target);
}

namespace {

// Walks what a table reaches, each shared node once, renaming symbols on the way.
class SymbolRenaming {
public:
    // Only a reference to the map is kept, so the map must outlive this object.
    explicit SymbolRenaming(const std::unordered_map<const char *, const char *> &names) : names_(names) {}

    // Names are matched by address, so an equal text stored elsewhere does not match. The types
    // are walked whether or not the symbol itself was renamed.
    void symbol(Symbol *symbol)
    {
        if (symbol == nullptr)
            return;
        // If the map swaps a and b, a second visit would turn a renamed symbol back, so renamed
        // symbols are remembered. Those without a match need no record: they would not match later
        // either.
        if (symbol->name != nullptr && renamed_.count(symbol) == 0) {
            const auto found = names_.find(symbol->name);
            if (found != names_.end()) {
                symbol->name = found->second;
                renamed_.insert(symbol);
            }
        }
        type(symbol->type);
        for (RedeclNode *redeclaration = symbol->redeclarations; redeclaration; redeclaration = redeclaration->next)
            type(redeclaration->type);
    }

    void type(TypeNode *type)
    {
        while (type != nullptr) {
            const bool shared = type->kind == KIND_STRUCT || type->kind == KIND_UNION || type->kind == KIND_ENUM ||
                                type->kind == KIND_TYPEDEF;
            // A shared node met before has been walked or is being walked further up the call
            // stack, so the walk can stop here.
            if (shared && !seen_.insert(type).second)
                return;
            this->type(type->qualifiers);
            if (type->detail == nullptr)
                return;
            TypeNode *next = nullptr;
            switch (type->kind) {
            case KIND_POINTER:
                next = type->asPointer()->target;
                break;
            case KIND_ARRAY:
                next = type->asArray()->element;
                break;
            case KIND_MODIFIER:
                next = type->asModifier()->modified;
                break;
            case KIND_TYPEDEF:
                next = type->asTypedef()->type;
                break;
            case KIND_FUNCTION:
                for (Parameter *parameter = type->asFunction()->firstParam; parameter; parameter = parameter->next)
                    symbol(parameter->symbol);
                next = type->asFunction()->returnType;
                break;
            case KIND_STRUCT:
            case KIND_UNION:
                for (Member *member = type->asRecord()->firstMember; member; member = member->next)
                    symbol(member->symbol);
                break;
            default:
                break;
            }
            type = next;
        }
    }

private:
    const std::unordered_map<const char *, const char *> &names_;
    std::unordered_set<const TypeNode *> seen_;
    std::unordered_set<const Symbol *> renamed_;
};

}  // namespace

void rename_symbols(SymbolTable *table, const std::unordered_map<const char *, const char *> &names)
{
    SymbolRenaming renaming(names);
    for (int space = 0; space < NAMESPACE_COUNT; ++space)
        for_each_entry(table, space, [&](TableEntry *entry) { renaming.symbol(entry->symbol); });
}
