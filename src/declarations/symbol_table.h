// The symbol table: three namespaces of 10 x 10 buckets, the lookups, insertion with the
// redeclaration rules, removal and clearing.
//
// The bucket walk order (namespace, then row 0-9, column 0-9, each list from head to tail) is
// the order in which every walker of a table meets symbols. Beside the buckets the table keeps an
// index by the addresses of the (interned) names, so that lookups give the bucket walk's answers
// in constant time; entries must therefore enter and leave a table only through the operations
// below, and the name and scope of an inserted symbol must be interned and must not change.
#pragma once

#include "declarations/types.h"

#include <memory>

struct TableEntry : CheckedRecord {
    Symbol *symbol;
    TableEntry *next = nullptr;
    TableEntry *previous = nullptr;

    explicit TableEntry(Symbol *symbol) : symbol(symbol) {}
};

struct Bucket {
    TableEntry *head;
    TableEntry *tail;
};

enum TableNamespace {
    NS_ORDINARY = 0,    // objects, functions, typedef names
    NS_TAG = 1,         // struct, union and enum tags (carriers: symbols without a name)
    NS_ENUMERATOR = 2,  // enumeration constants, sharing the enumeration's type node
};

constexpr int NAMESPACE_COUNT = 3;
constexpr int BUCKET_ROWS = 10;
constexpr int BUCKET_COLUMNS = 10;

struct TableIndex;  // private to symbol_table.cpp

// The table owns its entries, symbols and types; struct, union and enum types belong to their
// tag entry, and other types refer to them without owning them.
struct SymbolTable {
    Bucket buckets[NAMESPACE_COUNT][BUCKET_ROWS][BUCKET_COLUMNS] = {};
    std::unique_ptr<TableIndex> index;

    SymbolTable();
    ~SymbolTable();  // frees only the index: a table's contents go with clear_table
    SymbolTable(const SymbolTable &) = delete;
    SymbolTable &operator=(const SymbolTable &) = delete;
};

// Consulted by lookup_ordinary_or_fallback when a name is not found in the given table.
extern SymbolTable *fallback_table;

struct BucketPosition {
    int row;     // sum of the name's bytes (unsigned) modulo 10
    int column;  // length modulo 10
};
BucketPosition hash_name(const char *name);

// Calls fn(entry) for every entry of a namespace in walk order. fn must not insert or remove.
template <typename Fn>
void for_each_entry(const SymbolTable *table, int space, Fn fn)
{
    for (int row = 0; row < BUCKET_ROWS; ++row)
        for (int column = 0; column < BUCKET_COLUMNS; ++column)
            for (TableEntry *entry = table->buckets[space][row][column].head; entry;) {
                TableEntry *next = entry->next;
                fn(entry);
                entry = next;
            }
}

// Among the ordinary entries named `name`: the first whose scope is `scope`, else the last one
// without scope, else null. An empty or null scope stands for file level. Null table: null.
TableEntry *lookup_ordinary(const char *name, const SymbolTable *table, const char *scope);
// lookup_ordinary for a name and scope already interned (scope null at file level): no text is
// hashed, for the lexer's lookup of every word.
TableEntry *lookup_interned_ordinary(const char *name, const SymbolTable *table, const char *scope);
// lookup_ordinary in `table`, then in fallback_table when that is set and is another table.
TableEntry *lookup_ordinary_or_fallback(const char *name, const SymbolTable *table, const char *scope);
// The first tag entry of kind `kind` (KIND_STRUCT, KIND_ENUM or KIND_UNION) with that tag.
TableEntry *lookup_tag(const char *name, const SymbolTable *table, int kind);
// The enumerator of the first enumeration-constant entry named `name`, taken from that entry's
// enumeration (stored in *enumeration when found); null when the chain no longer holds it.
Enumerator *lookup_enumerator(const char *name, const SymbolTable *table, TypeNode **enumeration);
// The table's own node that a named struct, union, enum or typedef node stands for (the type of
// its tag or typedef-name entry), or null. `type` is the table's object when the result is itself.
TypeNode *resolve_named_type(const TypeNode *type, const SymbolTable *table);

// Inserts every entry of a chain linked through `next`: named symbols as ordinary identifiers,
// carriers of struct, union and enum types as tags; any other entry is released. Returns the
// result of the first entry. `file` and `line` position the warnings.
TableEntry *insert_entries(TableEntry *chain, SymbolTable *table, const char *file, int line);
// Each takes ownership of `entry`: it is appended, or merged into an existing entry and freed.
// The result is the entry that now stands for the declaration, or null (see the rules).
TableEntry *insert_ordinary(TableEntry *entry, SymbolTable *table, const char *file, int line);
TableEntry *insert_record_tag(TableEntry *entry, SymbolTable *table, const char *file, int line);
TableEntry *insert_enum_tag(TableEntry *entry, SymbolTable *table, const char *file, int line);

// The tag and enumeration-constant entries of a table at one moment, so that the entries a trial
// parse appends can be taken back.
struct TagMark {
    TableEntry *tails[2][BUCKET_ROWS][BUCKET_COLUMNS];
};
TagMark mark_tags(const SymbolTable *table);
// Unlinks and frees, with their types, the tag and enumeration-constant entries appended since
// `mark`; true when there were any. Tags completed in place keep their members.
bool remove_tags_since(SymbolTable *table, const TagMark &mark);

// Unlinks and frees the entry lookup_ordinary finds, with its symbol and type.
void remove_ordinary(const char *name, SymbolTable *table, const char *scope);
// Builds the table's index afresh from its buckets, as the insertions that filled them in walk
// order build it (for a table whose buckets were filled directly, as copy_table does).
void rebuild_index(SymbolTable *table);

// Destroys everything in the table and leaves all 300 buckets empty.
void clear_table(SymbolTable *table);
// Empties all buckets without freeing anything (for a fresh table).
void reset_table(SymbolTable *table);
