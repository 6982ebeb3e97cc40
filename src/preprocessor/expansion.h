// Macro expansion: the expansion of recognised calls and of the predefined names, and the
// temporary expansion of a piece of text into a fresh buffer.
#pragma once

#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"

#include <cstdint>

// Resets __COUNTER__ to 0, at the start of each analysed source.
void reset_counter();

// Expands a macro or a predefined name that the scanner recognised. For a call, closer is ')' or
// ']' and the current level is positioned right after the opening character; closer is 0 for an
// object-like macro, a predefined name and `defined'. Pushes the expansion as a new macro level,
// or writes the text of a predefined name into output.
void expand_macro(HashNode *node, PpBuffer *output, int closer);

// The scan of [start, end) in a new output buffer of the given kind (release it with
// release_output); its `length` is the length written. keepMarks keeps the internal marks
// (pre-expanded macro arguments).
PpBuffer *expand_to_buffer(const char *start, const char *end, int keepMarks, int32_t kind);
