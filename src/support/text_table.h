// The process-wide table of interned texts: one shared copy of each distinct text for the whole
// run, so that interned texts compare by address. Returned texts never move or change.
#pragma once

void init_text_table();
#include <cstddef>

// The table's copy of `text`; null for a null or empty text.
const char *intern_text(const char *text);
// The same for the `length` bytes at `text` (which need no terminating zero).
const char *intern_text(const char *text, std::size_t length);
// The table's hash of `text`, 0..19996.
int text_hash(const char *text);
