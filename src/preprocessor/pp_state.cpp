// Shared preprocessor state: the analysis state, output buffers, character classes and the
// preprocessor's message entry.
#include "preprocessor/pp_state.h"

#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/include_memo.h"
#include "preprocessor/macros.h"
#include "support/memory.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifdef ZIRIRAVODO_FUZZING
#include "preprocessor/expansion.h"

#include <unordered_set>
#endif

// Holds the one preprocessor state object and the small operations the scanner is built on. Input
// nests as a stack inside pp: push_level opens a zeroed slot, pop_level frees what the slot owns
// and re-enables its macro. Output goes to growable buffers that stay NUL-terminated, either
// embedded in a caller's object or made on the heap. Messages take their place from the innermost
// named level, then pass through pp_deliver, which counts them, calls the callback and ends the
// process on fatal kinds.
PpState pp;

unsigned char is_idchar[256];
unsigned char is_idstart[256];
unsigned char is_hspace[256];
unsigned char is_space[256];

int32_t prepro_only_option = 0;
int32_t prepro_only_run = 0;
int32_t quiet_unknown_pragmas = 0;

// The character tables and the three option flags live outside pp and keep their values.
void reset_pp_state() { pp = PpState{}; }

PpBuffer *push_level()
{
    // A push at depth 1998 still fits, since it fills index 1999, the last of the 2000 slots; at
    // depth 1999 the run ends.
    if (pp.input_depth > INPUT_STACK_SIZE - 2)
        pp_report(MSG_FATAL, 0, "NBRECURSI", QString());  // ends the run
    PpBuffer *level = &pp.input_stack[++pp.input_depth];
    if (pp.input_depth > pp.deepest_input_depth)
        pp.deepest_input_depth = pp.input_depth;
    *level = PpBuffer{};
    return level;
}

void pop_level()
{
    PpBuffer *level = current_level();
    if (level == nullptr)
        return;
    // Only a macro still marked HN_DISABLED is switched back; a node whose type is something else
    // by now keeps it.
    if (level->macro != nullptr && level->macro->type == HN_DISABLED)
        level->macro->type = HN_MACRO;
    xrelease(level->release);
    *level = PpBuffer{};
    --pp.input_depth;
}

PpBuffer *innermost_named_level()
{
    for (int i = pp.input_depth; i >= 0; --i)
        if (pp.input_stack[i].name != nullptr)
            return &pp.input_stack[i];
    return nullptr;
}

void init_output(PpBuffer *output, int capacity, int32_t kind)
{
    *output = PpBuffer{};
    output->length = capacity;
    output->text = static_cast<char *>(xmalloc(static_cast<std::size_t>(capacity) + 1));
    output->text[0] = '\0';
    output->position = output->text;
    output->kind = kind;
}

#ifdef ZIRIRAVODO_FUZZING
namespace {
// The heap outputs not yet released: a run ended early leaves them to pp_abandon_run.
std::unordered_set<PpBuffer *> &live_outputs()
{
    static std::unordered_set<PpBuffer *> outputs;
    return outputs;
}
}  // namespace

void pp_abandon_run()
{
    while (pp.input_depth >= 0)
        pop_level();
    forget_include_records();
    // release_output erases the buffer from the set, so begin() yields another one each time and
    // the loop ends.
    while (!live_outputs().empty())
        release_output(*live_outputs().begin());
    reclaim_expansion_buffers();
    xrelease(pp.output.text);
    pp.output = PpBuffer{};
}
#endif

PpBuffer *new_output(int capacity, int32_t kind)
{
    // The block comes uninitialised; init_output overwrites the whole record before anything reads
    // it.
    auto *output = static_cast<PpBuffer *>(xmalloc(sizeof(PpBuffer)));
    init_output(output, capacity, kind);
#ifdef ZIRIRAVODO_FUZZING
    live_outputs().insert(output);
#endif
    return output;
}

void release_output(PpBuffer *output)
{
    if (output == nullptr)
        return;
#ifdef ZIRIRAVODO_FUZZING
    live_outputs().erase(output);
#endif
    xrelease(output->text);
    xrelease(output);
}

void grow_output(PpBuffer *output, int n)
{
    // Computed in long long so that doubling or adding 2n cannot overflow before the limit is
    // checked.
    const long long used = output_used(output);
    if (n < output->length - used)
        return;
    // With capacity 30 and 25 bytes used, a request for 5 doubles to 60, while a request for 40
    // gives 25 + 80 = 105.
    long long capacity = 2LL * output->length;
    if (capacity < used + 2LL * n)
        capacity = used + 2LL * n;
    if (capacity >= INT_MAX)
        report_memory_overflow();  // the 32-bit capacity cannot describe the text
    output->text = static_cast<char *>(xrealloc(output->text, static_cast<std::size_t>(capacity) + 1));
    // The block may have moved, so the write position is rebuilt from the saved offset.
    output->position = output->text + used;
    output->length = static_cast<int32_t>(capacity);
}

void init_char_classes()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    for (int c = 0; c < 256; ++c) {
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
        const bool digit = c >= '0' && c <= '9';
        is_idstart[c] = letter;
        is_idchar[c] = letter || digit;
        is_hspace[c] = c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
        is_space[c] = is_hspace[c] || c == '\n';
    }
}

void pp_report(int kind, int line, const char *code, const QString &text)
{
    const PpBuffer *named = innermost_named_level();
    const char *file = named != nullptr ? named->name : "";
    if (line == 0)
        line = named != nullptr ? named->line : 0;
    // The memo is told first because pp_deliver does not return for fatal and internal kinds.
    memo_note_message(kind, code, text, file, line);
    pp_deliver(kind, code, text, file, line);
}

void pp_deliver(int kind, const char *code, const QString &text, const char *file, int line)
{
    // Fatal and internal messages raise report_count but not error_count.
    if (kind == MSG_ERROR)
        ++pp.error_count;
    ++pp.report_count;
    if (analyser_callback != nullptr)
        analyser_callback(kind, code, text, file, line);
    if (kind == MSG_FATAL || kind == MSG_INTERNAL) {
        // The run ends even when the callback returns (a test's own callback, or none): the
        // preprocessor cannot go on past these.
        if (analyser_callback == nullptr)
            report_message(kind, code, text, file, line);
        end_process(kind == MSG_FATAL ? 7 : 9);
    }
}

void pp_report_cstr(int kind, int line, const char *code, const char *text)
{
    pp_report(kind, line, code, text_from_bytes(text_or_empty(text)));
}
