// Macro expansion: the expansion of recognised calls and of the predefined names, and the
// temporary expansion of a piece of text into a buffer of its own.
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

struct ExpansionBuffers;

// The scan of [start, end) into an output buffer of the given kind, held by the object. keepMarks
// keeps the internal marks (pre-expanded macro arguments). Most operands and arguments expand to
// a few dozen characters: the buffers (the output and the copy of the input that the scan reads)
// are those of an earlier expansion that has ended, and go back when the object goes.
class ExpandedText {
public:
    ExpandedText(const char *start, const char *end, int keepMarks, int32_t kind);
    ~ExpandedText();
    ExpandedText(const ExpandedText &) = delete;
    ExpandedText &operator=(const ExpandedText &) = delete;

    // The text written, NUL-terminated.
    const char *text() const;
    int length() const;
    int32_t kind() const;

private:
    ExpansionBuffers *buffers_;
};

#ifdef ZIRIRAVODO_FUZZING
// After a run ended early by a fatal error: the buffers of the expansions it left in progress
// serve again.
void reclaim_expansion_buffers();
#endif

// The feature tests of #if (__has_include, __has_include_next, __has_attribute,
// __has_c_attribute, __has_builtin) as the macro table of the current state knows them, for a
// reader of #if lines of its own: whether [name, name + length) is one, and the value it gives for
// the text between its parentheses, [operand, operand + operandLength), as in an #if of the
// current state (an include at the innermost file level, the include search list when no file is
// being read). False, and 0, when the name is no feature test or the operand is malformed; nothing
// is reported.
bool is_feature_test(const char *name, int length);
bool feature_test_value(const char *name, int length, const char *operand, int operandLength, int64_t &value);
