// The symbol table: buckets in walk order, an index by name that answers the lookups, the
// insertion and redeclaration rules, removal and clearing.
#include "declarations/symbol_table.h"

#include "declarations/flat_map.h"

#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "support/text_table.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

SymbolTable *fallback_table = nullptr;

namespace {

std::string_view view(const char *text) { return text ? std::string_view(text) : std::string_view(); }

bool same_text(const char *a, const char *b) { return a == b || view(a) == view(b); }

struct NameScope {
    const char *name = nullptr;
    const char *scope = nullptr;  // null at file level
    bool operator==(const NameScope &other) const { return name == other.name && scope == other.scope; }
    bool operator!=(const NameScope &other) const { return !(*this == other); }
    bool empty() const { return name == nullptr; }
    std::size_t hash() const { return address_hash(name, reinterpret_cast<std::uintptr_t>(scope)); }
};

struct TagKey {
    const char *tag = nullptr;
    int kind = 0;
    bool operator==(const TagKey &other) const { return tag == other.tag && kind == other.kind; }
    bool operator!=(const TagKey &other) const { return !(*this == other); }
    bool empty() const { return tag == nullptr; }
    std::size_t hash() const { return address_hash(tag, static_cast<std::uintptr_t>(kind)); }
};

struct EnumeratorKey {
    const EnumInfo *enumeration = nullptr;
    const char *name = nullptr;
    bool operator==(const EnumeratorKey &other) const
    {
        return enumeration == other.enumeration && name == other.name;
    }
    bool operator!=(const EnumeratorKey &other) const { return !(*this == other); }
    bool empty() const { return enumeration == nullptr; }
    std::size_t hash() const { return address_hash(enumeration, reinterpret_cast<std::uintptr_t>(name)); }
};

// The ordinary entries of one (name, scope) in bucket order. Most names have one entry; the list
// is kept only once a second one arrives.
struct EntryList {
    TableEntry *first = nullptr;
    TableEntry *last = nullptr;
    std::unique_ptr<std::vector<TableEntry *>> all;

    void append(TableEntry *entry)
    {
        if (first && !all)
            all = std::make_unique<std::vector<TableEntry *>>(1, first);
        if (all)
            all->push_back(entry);
        else
            first = entry;
        last = entry;
    }
};

}  // namespace

// Answers the lookups without walking buckets, keyed by the addresses of the stored (interned)
// names, which is how the bucket walk compares them.
struct TableIndex {
    FlatMap<NameScope, EntryList> ordinary;
    // The first tag entry of each (tag, kind).
    FlatMap<TagKey, TableEntry *> tags;
    // The first enumeration-constant entry of each name.
    FlatMap<NameKey, TableEntry *> enumerators;
    // The first enumerator of each name in the chain of an enumeration of the table.
    FlatMap<EnumeratorKey, Enumerator *> chains;
};

SymbolTable::SymbolTable() = default;
SymbolTable::~SymbolTable() = default;

namespace {

TableIndex &index_of(SymbolTable *table)
{
    if (!table->index)
        table->index = std::make_unique<TableIndex>();
    return *table->index;
}

Bucket &bucket_at(SymbolTable *table, int space, BucketPosition position)
{
    return table->buckets[space][position.row][position.column];
}

void append(Bucket &bucket, TableEntry *entry)
{
    entry->next = nullptr;
    entry->previous = bucket.tail;
    if (bucket.tail)
        bucket.tail->next = entry;
    else
        bucket.head = entry;
    bucket.tail = entry;
}

void unlink(Bucket &bucket, TableEntry *entry)
{
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        bucket.head = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        bucket.tail = entry->previous;
    entry->next = entry->previous = nullptr;
}

NameScope ordinary_key(const Symbol *symbol) { return {symbol->name, symbol->scope}; }

// `bucket` is the ordinary bucket of the entry's name.
void append_ordinary(SymbolTable *table, TableEntry *entry, Bucket &bucket)
{
    append(bucket, entry);
    index_of(table).ordinary.get(ordinary_key(entry->symbol)).append(entry);
}

void remove_from_index(SymbolTable *table, TableEntry *entry)
{
    auto &ordinary = table->index->ordinary;
    const NameScope key = ordinary_key(entry->symbol);
    EntryList *list = ordinary.find(key);
    if (!list)
        return;
    if (!list->all) {
        if (list->first == entry)
            ordinary.erase(key);
        return;
    }
    std::vector<TableEntry *> &all = *list->all;
    for (auto it = all.begin(); it != all.end(); ++it)
        if (*it == entry) {
            all.erase(it);
            break;
        }
    if (all.empty()) {
        ordinary.erase(key);
        return;
    }
    list->first = all.front();
    list->last = all.back();
}

void append_tag(SymbolTable *table, TableEntry *entry, const char *tag)
{
    append(bucket_at(table, NS_TAG, tag ? hash_name(tag) : BucketPosition{0, 0}), entry);
    if (tag) {
        bool added = false;
        TableEntry *&first = index_of(table).tags.get(TagKey{tag, entry->symbol->type->kind}, &added);
        if (added)
            first = entry;
    }
}

// The lookups on interned texts (null for an empty scope).
TableEntry *find_ordinary(const char *name, const SymbolTable *table, const char *scope)
{
    if (!table || !table->index || !name)
        return nullptr;
    const auto &ordinary = table->index->ordinary;
    if (scope) {
        const EntryList *local = ordinary.find(NameScope{name, scope});
        if (local && local->first)
            return local->first;
    }
    const EntryList *global = ordinary.find(NameScope{name, nullptr});
    return global ? global->last : nullptr;
}

TableEntry *find_tag(const char *tag, const SymbolTable *table, int kind)
{
    if (!table || !table->index || !tag)
        return nullptr;
    if (kind != KIND_STRUCT && kind != KIND_ENUM && kind != KIND_UNION)
        return nullptr;
    TableEntry *const *found = table->index->tags.find(TagKey{tag, kind});
    return found ? *found : nullptr;
}

void warn(const char *code, const char *text, const char *file, int line)
{
    analyser_report(MSG_WARNING, code, text, file, line);
}

bool is_function(const TypeNode *type) { return type && type->kind == KIND_FUNCTION && type->detail; }

bool both_functions(const Symbol *x, const Symbol *y) { return is_function(x->type) && is_function(y->type); }

// A typedef name: its type is the typedef node that names the symbol itself.
bool is_typedef_name(const Symbol *symbol)
{
    const TypeNode *type = symbol->type;
    return type && type->kind == KIND_TYPEDEF && type->asTypedef() && symbol->name &&
           type->asTypedef()->name == symbol->name;
}

// To merge function information into x from y.
void merge_function(Symbol *x, const Symbol *y)
{
    if (!both_functions(x, y))
        return;
    FunctionInfo *into = x->type->asFunction();
    const FunctionInfo *from = y->type->asFunction();
    into->defined |= from->defined;
    if (!into->bodyText)
        into->bodyText = from->bodyText;
}

bool unnamed_void(const Parameter *parameter)
{
    return parameter && parameter->symbol && !parameter->symbol->name && parameter->symbol->type &&
           parameter->symbol->type->kind == KIND_VOID;
}

// Unnamed parameters of the existing prototype take the new names; the chains must have the same
// length, an empty chain matching a lone unnamed void.
void check_prototypes(Symbol *existing, const Symbol *added, const char *file, int line)
{
    if (!both_functions(existing, added))
        return;
    const FunctionInfo *x = existing->type->asFunction();
    const FunctionInfo *y = added->type->asFunction();
    Parameter *p = x->firstParam;
    const Parameter *q = y->firstParam;
    for (; p && q; p = p->next, q = q->next)
        if (p->symbol && !p->symbol->name && q->symbol)
            p->symbol->name = q->symbol->name;
    if (!p && !q)
        return;
    if ((!x->firstParam && unnamed_void(y->firstParam)) || (!y->firstParam && unnamed_void(x->firstParam)))
        return;
    warn("REDEFSYMB", existing->name, file, line);
}

// Destroys what a symbol's type owns and leaves the symbol without type.
void drop_type(Symbol *symbol, SymbolTable *table)
{
    TypeNode *type = symbol->type;
    symbol->type = nullptr;
    if (!type || resolve_named_type(type, table) == type)
        return;
    destroy_type(type, table, is_typedef_name(symbol) ? TOP_OWNED_TYPEDEF | TOP_FREE_NODE : TOP_SHARED);
}

// Frees an entry that did not enter the table, with its symbol and what its type owns.
void discard(TableEntry *entry, SymbolTable *table)
{
    release_symbol(entry->symbol, table);
    delete entry;
}

// The existing symbol takes a copy of the new one's type. A new typedef name's own node is copied
// deep: a shared copy would resolve to the existing symbol's old type.
void adopt_type(Symbol *existing, const Symbol *added, SymbolTable *table)
{
    TypeNode *copy = copy_type(nullptr, added->type, table, is_typedef_name(added), nullptr, nullptr);
    drop_type(existing, table);
    existing->type = copy;
}

// A function defined with its body, named again by a declaration without body: the function
// belongs to the file that defines it.
bool keeps_its_definition(const Symbol *existing, const Symbol *added)
{
    return both_functions(existing, added) && existing->type->asFunction()->defined &&
           !added->type->asFunction()->defined;
}

// The merge of a redeclaration that keeps the existing symbol: function information, prototype
// check, and the new declaration is freed.
TableEntry *merge_into_existing(TableEntry *found, TableEntry *entry, SymbolTable *table, const char *file,
                                int line)
{
    Symbol *e = found->symbol;
    Symbol *n = entry->symbol;
    merge_function(e, n);
    check_prototypes(e, n, file, line);
    discard(entry, table);
    return found;
}

void register_enumerators(SymbolTable *table, TableEntry *tagEntry)
{
    TypeNode *type = tagEntry->symbol->type;
    EnumInfo *info = type->asEnum();
    if (!info)
        return;
    TableIndex &index = index_of(table);
    for (Enumerator *enumerator = info->firstEnumerator; enumerator; enumerator = enumerator->next) {
        if (!enumerator->name)
            continue;
        auto *symbol = new Symbol(enumerator->name, type, tagEntry->symbol->scope);
        symbol->unit = tagEntry->symbol->unit;
        auto *entry = new TableEntry(symbol);
        append(bucket_at(table, NS_ENUMERATOR, hash_name(enumerator->name)), entry);
        bool added = false;
        TableEntry *&first = index.enumerators.get(NameKey{enumerator->name}, &added);
        if (added)
            first = entry;
        Enumerator *&known = index.chains.get(EnumeratorKey{info, enumerator->name}, &added);
        if (added)
            known = enumerator;
    }
}

void forget_enumerators(SymbolTable *table, const TypeNode *type)
{
    const EnumInfo *info = type->asEnum();
    if (!info || !table->index)
        return;
    for (const Enumerator *enumerator = info->firstEnumerator; enumerator; enumerator = enumerator->next)
        table->index->chains.erase(EnumeratorKey{info, enumerator->name});
}

bool has_members(const TypeNode *type)
{
    if (type->kind == KIND_ENUM)
        return type->asEnum() && type->asEnum()->firstEnumerator;
    return type->asRecord() && type->asRecord()->firstMember;
}

const char *tag_of(const TypeNode *type)
{
    if (type->kind == KIND_ENUM)
        return type->asEnum() ? type->asEnum()->tag : nullptr;
    return type->asRecord() ? type->asRecord()->tag : nullptr;
}

// Frees a tag entry that did not enter the table; its type is not the table's.
void discard_tag(TableEntry *entry, SymbolTable *table)
{
    destroy_type(entry->symbol->type, table, TOP_OWNED_AGGREGATE | TOP_FREE_NODE);
    entry->symbol->type = nullptr;
    discard(entry, table);
}

// A tag known before: a reference leaves it alone, a definition fills (or redefines) the table's
// node in place so that every reference sees the members.
TableEntry *merge_tag(TableEntry *found, TableEntry *entry, SymbolTable *table, const char *file, int line)
{
    TypeNode *added = entry->symbol->type;
    TypeNode *existing = found->symbol->type;
    if (!has_members(added) || added == existing) {
        if (added == existing)
            entry->symbol->type = nullptr;
        discard_tag(entry, table);
        return found;
    }
    if (has_members(existing))
        warn("REDEFSTRU", tag_of(existing), file, line);
    if (existing->kind == KIND_ENUM)
        forget_enumerators(table, existing);
    destroy_type(existing, table, TOP_OWNED_AGGREGATE);
    copy_type(existing, added, table, 1, existing, added);
    found->symbol->unit = entry->symbol->unit;
    discard_tag(entry, table);
    return found;
}

}  // namespace

BucketPosition hash_name(const char *name)
{
    // The sum of the bytes, taken modulo the row count once at the end: the same row as a sum
    // reduced at every byte.
    std::uint64_t sum = 0;
    std::size_t length = 0;
    if (name)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(name); *p; ++p, ++length)
            sum += *p;
    return {static_cast<int>(sum % BUCKET_ROWS), static_cast<int>(length % BUCKET_COLUMNS)};
}

TableEntry *lookup_ordinary(const char *name, const SymbolTable *table, const char *scope)
{
    if (!table || !table->index || !name)
        return nullptr;
    return find_ordinary(intern_text(name), table, intern_text(scope));
}

TableEntry *lookup_interned_ordinary(const char *name, const SymbolTable *table, const char *scope)
{
    return find_ordinary(name, table, scope);
}

TableEntry *lookup_ordinary_or_fallback(const char *name, const SymbolTable *table, const char *scope)
{
    TableEntry *entry = lookup_ordinary(name, table, scope);
    if (!entry && fallback_table && fallback_table != table)
        entry = lookup_ordinary(name, fallback_table, scope);
    return entry;
}

TableEntry *lookup_tag(const char *name, const SymbolTable *table, int kind)
{
    if (!table || !table->index || !name)
        return nullptr;
    return find_tag(intern_text(name), table, kind);
}

Enumerator *lookup_enumerator(const char *name, const SymbolTable *table, TypeNode **enumeration)
{
    if (!table || !table->index || !name)
        return nullptr;
    name = intern_text(name);
    TableIndex &index = *table->index;
    TableEntry *const *found = index.enumerators.find(NameKey{name});
    if (!found)
        return nullptr;
    TypeNode *type = (*found)->symbol->type;
    if (enumeration)
        *enumeration = type;
    if (!type || type->kind != KIND_ENUM || !type->asEnum())
        return nullptr;
    const EnumInfo *info = type->asEnum();
    if (Enumerator *const *known = index.chains.find(EnumeratorKey{info, name}))
        return *known;
    for (Enumerator *enumerator = info->firstEnumerator; enumerator; enumerator = enumerator->next)
        if (enumerator->name == name)
            return enumerator;
    return nullptr;
}

TypeNode *resolve_named_type(const TypeNode *type, const SymbolTable *table)
{
    if (!type || !table)
        return nullptr;
    const TableEntry *entry = nullptr;
    switch (type->kind) {
    case KIND_STRUCT:
    case KIND_UNION:
    case KIND_ENUM:
        if (const char *tag = tag_of(type))
            entry = find_tag(tag, table, type->kind);
        break;
    case KIND_TYPEDEF:
        if (type->asTypedef() && type->asTypedef()->name) {
            entry = find_ordinary(type->asTypedef()->name, table, nullptr);
            // Only a typedef name stands for a typedef node.
            if (entry && (!entry->symbol->type || entry->symbol->type->kind != KIND_TYPEDEF))
                entry = nullptr;
        }
        break;
    default:
        break;
    }
    return entry ? entry->symbol->type : nullptr;
}

TableEntry *insert_entries(TableEntry *chain, SymbolTable *table, const char *file, int line)
{
    TableEntry *firstResult = nullptr;
    for (TableEntry *entry = chain; entry;) {
        TableEntry *next = entry->next;
        entry->next = entry->previous = nullptr;
        TableEntry *result = nullptr;
        const Symbol *symbol = entry->symbol;
        if (symbol && symbol->name)
            result = insert_ordinary(entry, table, file, line);
        else if (symbol && symbol->type &&
                 (symbol->type->kind == KIND_STRUCT || symbol->type->kind == KIND_UNION))
            result = insert_record_tag(entry, table, file, line);
        else if (symbol && symbol->type && symbol->type->kind == KIND_ENUM)
            result = insert_enum_tag(entry, table, file, line);
        else
            discard(entry, table);
        if (entry == chain)
            firstResult = result;
        entry = next;
    }
    return firstResult;
}

TableEntry *insert_ordinary(TableEntry *entry, SymbolTable *table, const char *file, int line)
{
    Symbol *n = entry->symbol;
    Bucket &bucket = bucket_at(table, NS_ORDINARY, hash_name(n->name));
    if (!bucket.head) {
        append_ordinary(table, entry, bucket);
        return entry;
    }
    TableEntry *found = find_ordinary(n->name, table, n->scope);
    if (!found || !same_text(found->symbol->scope, n->scope)) {
        append_ordinary(table, entry, bucket);
        return nullptr;
    }
    Symbol *e = found->symbol;
    const bool newExtern = n->storage & SC_EXTERN;
    const bool newStatic = n->storage & SC_STATIC;

    if (e->storage & SC_EXTERN) {
        if (newExtern) {
            // A further extern declaration: its type is kept among the redeclarations.
            const bool keepsUnit = keeps_its_definition(e, n);
            if (n->type) {
                merge_function(e, n);
                check_prototypes(e, n, file, line);
                e->redeclarations = new RedeclNode(e->redeclarations, n->type);
                n->type = nullptr;
            }
            if (!keepsUnit)
                e->unit = n->unit;
            discard(entry, table);
            return found;
        }
        if (!newStatic) {
            // The definition or plain declaration after an extern one replaces it.
            if (is_typedef_name(e)) {
                discard(entry, table);
                return nullptr;
            }
            const bool keepsUnit = keeps_its_definition(e, n);
            merge_function(n, e);
            adopt_type(e, n, table);
            if (!keepsUnit)
                e->unit = n->unit;
            e->storage = 0;
            discard(entry, table);
            return found;
        }
        if (both_functions(e, n)) {
            e->storage = SC_STATIC;
            e->unit = n->unit;
            return merge_into_existing(found, entry, table, file, line);
        }
        append_ordinary(table, entry, bucket);
        return entry;
    }

    if ((e->storage & SC_STATIC) || newExtern) {
        // A static of another file is a distinct symbol; otherwise the redeclaration merges.
        if ((e->storage & SC_STATIC) && !same_text(n->unit, e->unit)) {
            append_ordinary(table, entry, bucket);
            return entry;
        }
        return merge_into_existing(found, entry, table, file, line);
    }

    if (newStatic) {
        if (!same_text(n->unit, e->unit)) {
            append_ordinary(table, entry, bucket);
            return entry;
        }
        if (!is_function(follow_typedefs(n->type)))
            warn("REDEFSYMB", n->name, file, line);
        if (both_functions(e, n)) {
            e->storage = SC_STATIC;
            e->unit = n->unit;
        }
        return merge_into_existing(found, entry, table, file, line);
    }

    // A function defined with its body stays what its definition made it, unit included, when a
    // later declaration without body names it again (a header included after the definition).
    if (keeps_its_definition(e, n)) {
        merge_function(e, n);
        discard(entry, table);
        return found;
    }

    // A second definition: the later one wins.
    const bool functionRedefinition = is_function(follow_typedefs(n->type));
    if (!functionRedefinition)
        warn("REDEFSYMB", n->name, file, line);
    merge_function(n, e);
    if (is_typedef_name(e)) {
        // References to the typedef node must see the new definition, so the node is refilled in
        // place; a node of another kind would turn shared references into owned ones, so only a
        // typedef redefines a typedef name.
        if (n->type && n->type->kind == KIND_TYPEDEF && n->type != e->type) {
            destroy_type(e->type, table, TOP_OWNED_TYPEDEF);
            copy_type(e->type, n->type, table, 1, nullptr, nullptr);
            e->unit = n->unit;
        } else if (functionRedefinition) {
            warn("REDEFSYMB", n->name, file, line);
        }
    } else {
        adopt_type(e, n, table);
        e->unit = n->unit;
    }
    discard(entry, table);
    return found;
}

TableEntry *insert_record_tag(TableEntry *entry, SymbolTable *table, const char *file, int line)
{
    const TypeNode *type = entry->symbol ? entry->symbol->type : nullptr;
    if (!type || (type->kind != KIND_STRUCT && type->kind != KIND_UNION)) {
        discard(entry, table);
        return nullptr;
    }
    const char *tag = tag_of(type);
    if (!tag) {
        append_tag(table, entry, nullptr);
        return entry;
    }
    TableEntry *found = find_tag(tag, table, type->kind);
    if (!found) {
        append_tag(table, entry, tag);
        return entry;
    }
    return merge_tag(found, entry, table, file, line);
}

TableEntry *insert_enum_tag(TableEntry *entry, SymbolTable *table, const char *file, int line)
{
    const TypeNode *type = entry->symbol ? entry->symbol->type : nullptr;
    if (!type || type->kind != KIND_ENUM) {
        discard(entry, table);
        return nullptr;
    }
    const char *tag = tag_of(type);
    TableEntry *result = entry;
    if (!tag) {
        append_tag(table, entry, nullptr);
    } else if (!bucket_at(table, NS_TAG, hash_name(tag)).head) {
        append_tag(table, entry, tag);
    } else if (TableEntry *found = find_tag(tag, table, KIND_ENUM)) {
        if (!has_members(type))
            return merge_tag(found, entry, table, file, line);  // a reference: constants stay
        result = merge_tag(found, entry, table, file, line);
    } else {
        append_tag(table, entry, tag);
    }
    register_enumerators(table, result);
    return result;
}

void remove_ordinary(const char *name, SymbolTable *table, const char *scope)
{
    TableEntry *entry = lookup_ordinary(name, table, scope);
    if (!entry)
        return;
    unlink(bucket_at(table, NS_ORDINARY, hash_name(entry->symbol->name)), entry);
    remove_from_index(table, entry);
    discard(entry, table);
}

TagMark mark_tags(const SymbolTable *table)
{
    TagMark mark{};
    for (int space = 0; space < 2; ++space)
        for (int row = 0; row < BUCKET_ROWS; ++row)
            for (int column = 0; column < BUCKET_COLUMNS; ++column)
                mark.tails[space][row][column] = table->buckets[NS_TAG + space][row][column].tail;
    return mark;
}

namespace {

bool is_shared_kind(const TypeNode *type)
{
    return type->kind == KIND_STRUCT || type->kind == KIND_UNION || type->kind == KIND_ENUM ||
           type->kind == KIND_TYPEDEF;
}

void cut_shared_links(TypeNode *type);

// Cuts the link in `slot` when it leads to a struct, union, enum or typedef node, otherwise
// continues below it.
void cut_link(TypeNode **slot)
{
    if (*slot && is_shared_kind(*slot))
        *slot = nullptr;
    else
        cut_shared_links(*slot);
}

void cut_symbol_links(Symbol *symbol)
{
    if (symbol)
        cut_link(&symbol->type);
}

// Below `type` (a node the tree owns), every link to a struct, union, enum or typedef node is cut:
// those nodes belong to table entries that may be released first.
void cut_shared_links(TypeNode *type)
{
    while (type && type->detail) {
        cut_link(&type->qualifiers);
        TypeNode **next = nullptr;
        switch (type->kind) {
        case KIND_POINTER:
            next = &type->asPointer()->target;
            break;
        case KIND_ARRAY:
            next = &type->asArray()->element;
            break;
        case KIND_MODIFIER:
            next = &type->asModifier()->modified;
            break;
        case KIND_FUNCTION:
            for (Parameter *parameter = type->asFunction()->firstParam; parameter; parameter = parameter->next)
                cut_symbol_links(parameter->symbol);
            next = &type->asFunction()->returnType;
            break;
        case KIND_TYPEDEF:
            next = &type->asTypedef()->type;
            break;
        case KIND_STRUCT:
        case KIND_UNION:
            for (Member *member = type->asRecord()->firstMember; member; member = member->next)
                cut_symbol_links(member->symbol);
            return;
        default:
            return;
        }
        if (*next && is_shared_kind(*next)) {
            *next = nullptr;
            return;
        }
        type = *next;
    }
    if (type)
        cut_link(&type->qualifiers);
}

}  // namespace

bool remove_tags_since(SymbolTable *table, const TagMark &mark)
{
    std::vector<TableEntry *> tags;
    bool removed = false;
    // Enumeration constants first: they share the types of their tags.
    for (const int space : {NS_ENUMERATOR, NS_TAG})
        for (int row = 0; row < BUCKET_ROWS; ++row)
            for (int column = 0; column < BUCKET_COLUMNS; ++column) {
                Bucket &bucket = table->buckets[space][row][column];
                TableEntry *const last = mark.tails[space - NS_TAG][row][column];
                TableEntry *entry = last ? last->next : bucket.head;
                while (entry) {
                    TableEntry *next = entry->next;
                    unlink(bucket, entry);
                    removed = true;
                    Symbol *symbol = entry->symbol;
                    TypeNode *type = symbol->type;
                    if (space == NS_ENUMERATOR) {
                        // The first entry of a name is older than the mark unless it is this one.
                        TableEntry *const *first = table->index->enumerators.find(NameKey{symbol->name});
                        if (first && *first == entry)
                            table->index->enumerators.erase(NameKey{symbol->name});
                        symbol->type = nullptr;
                        discard(entry, table);
                    } else {
                        if (const char *tag = type ? tag_of(type) : nullptr) {
                            TableEntry *const *first = table->index->tags.find(TagKey{tag, type->kind});
                            if (first && *first == entry)
                                table->index->tags.erase(TagKey{tag, type->kind});
                        }
                        if (type && type->kind == KIND_ENUM)
                            forget_enumerators(table, type);
                        tags.push_back(entry);
                    }
                    entry = next;
                }
            }
    // The removed types may refer to each other (a struct member of another new struct type): the
    // links between them are cut before any goes.
    for (TableEntry *entry : tags)
        cut_shared_links(entry->symbol->type);
    for (TableEntry *entry : tags)
        discard_tag(entry, table);
    return removed;
}

void clear_table(SymbolTable *table)
{
    if (!table)
        return;
    // (1) Struct, union and enum nodes belong to their tag entries, a typedef node to its typedef
    // name: every other link to them is cut, so that no release reaches a node released before.
    for_each_entry(table, NS_TAG, [&](TableEntry *entry) {
        if (entry->symbol)
            cut_shared_links(entry->symbol->type);
    });
    std::unordered_set<const TypeNode *> ownTypedefs;
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        Symbol *symbol = entry->symbol;
        if (!symbol)
            return;
        for (RedeclNode *redeclaration = symbol->redeclarations; redeclaration; redeclaration = redeclaration->next)
            cut_link(&redeclaration->type);
        TypeNode *type = symbol->type;
        if (type && type->kind == KIND_TYPEDEF && is_typedef_name(symbol) && ownTypedefs.insert(type).second)
            cut_shared_links(type);
        else
            cut_link(&symbol->type);
    });
    // (2) tags, (3) ordinary identifiers: everything they own.
    for (const int space : {NS_TAG, NS_ORDINARY})
        for_each_entry(table, space, [&](TableEntry *entry) {
            if (Symbol *symbol = entry->symbol) {
                destroy_type(symbol->type, table, TOP_OWNED_AGGREGATE | TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
                symbol->type = nullptr;
                release_symbol(symbol, nullptr);
            }
            delete entry;
        });
    // (4) enumeration constants share the types released with their tags.
    for_each_entry(table, NS_ENUMERATOR, [&](TableEntry *entry) {
        if (Symbol *symbol = entry->symbol) {
            symbol->type = nullptr;
            release_symbol(symbol, nullptr);
        }
        delete entry;
    });
    // (5)
    reset_table(table);
}

void rebuild_index(SymbolTable *table)
{
    table->index.reset();
    TableIndex &index = index_of(table);
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        index.ordinary.get(ordinary_key(entry->symbol)).append(entry);
    });
    for_each_entry(table, NS_TAG, [&](TableEntry *entry) {
        TypeNode *type = entry->symbol ? entry->symbol->type : nullptr;
        if (!type)
            return;
        if (const char *tag = tag_of(type)) {
            bool added = false;
            TableEntry *&first = index.tags.get(TagKey{tag, type->kind}, &added);
            if (added)
                first = entry;
        }
        if (type->kind != KIND_ENUM || !type->asEnum())
            return;
        EnumInfo *info = type->asEnum();
        for (Enumerator *enumerator = info->firstEnumerator; enumerator; enumerator = enumerator->next) {
            if (!enumerator->name)
                continue;
            bool added = false;
            Enumerator *&known = index.chains.get(EnumeratorKey{info, enumerator->name}, &added);
            if (added)
                known = enumerator;
        }
    });
    for_each_entry(table, NS_ENUMERATOR, [&](TableEntry *entry) {
        bool added = false;
        TableEntry *&first = index.enumerators.get(NameKey{entry->symbol->name}, &added);
        if (added)
            first = entry;
    });
}

void reset_table(SymbolTable *table)
{
    if (!table)
        return;
    for (auto &space : table->buckets)
        for (auto &row : space)
            for (Bucket &bucket : row)
                bucket = Bucket{nullptr, nullptr};
    table->index.reset();
}
