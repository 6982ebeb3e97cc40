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

// The feature tests of #if (__has_include, __has_include_next, __has_attribute,
// __has_c_attribute, __has_builtin) as the macro table of the current state knows them, for a
// reader of #if lines of its own: whether [name, name + length) is one, and the value it gives for
// the text between its parentheses, [operand, operand + operandLength), as in an #if of the
// current state (an include at the innermost file level, the include search list when no file is
// being read). False, and 0, when the name is no feature test or the operand is malformed; nothing
// is reported.
bool is_feature_test(const char *name, int length);
bool feature_test_value(const char *name, int length, const char *operand, int operandLength, int64_t &value);
