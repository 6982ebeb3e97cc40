// A whole symbol table copied: every entry, symbol and type node it reaches, with the same
// sharing between them, so that the copy answers every lookup and walk as the original does and
// is released with clear_table like a table filled by a parse.
#pragma once

struct SymbolTable;

// Fills the empty `target` with a copy of `source` (entries in the same buckets and order).
void copy_table(const SymbolTable *source, SymbolTable *target);
