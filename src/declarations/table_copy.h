// A whole symbol table copied: every entry, symbol and type node it reaches, with the same
// sharing between them, so that the copy answers every lookup and walk as the original does and
// is released with clear_table like a table filled by a parse.
#pragma once

#include <unordered_map>

struct SymbolTable;

// Fills the empty `target` with a copy of `source` (entries in the same buckets and order).
void copy_table(const SymbolTable *source, SymbolTable *target);

// Gives every symbol that the table reaches (entries, members, parameters) whose name is a key of
// `names` the name it maps to, once each: the names are interned.
void rename_symbols(SymbolTable *table, const std::unordered_map<const char *, const char *> &names);
