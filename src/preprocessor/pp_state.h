// Shared state of the preprocessor: text buffers for input levels and output, the state of an
// analysis (PpState pp: the input stack, the main output, the scanner flags, the open
// conditionals, the macro table in use, the expansion counters and the #if lexer), character
// classes, the directive table, the include search entries and the message entry. One
// preprocessor per process.
#pragma once

#include "preprocessor/dialect.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

struct HashNode;   // macro table node (macros.h)
struct IfFrame;    // open conditional (conditionals.h)
struct CondState;  // conditional opened in live text (conditionals.h)
struct SearchDir;

// Kinds of input levels and of output buffers. The kind does not change how a level is scanned.
enum PpBufferKind : int32_t {
    LEVEL_TEXT = 1,          // a caller's text (pp_preprocess_text)
    OUTPUT_MAIN = 2,         // the main output
    LEVEL_TEMPORARY = 3,     // a temporary input (ExpandedText)
    OUTPUT_ALIAS = 3,        // temporary output: pragma alias replacement
    OUTPUT_IF = 4,           // temporary output: #if / #elif expression
    OUTPUT_INCLUDE = 5,      // temporary output: #include operand
    LEVEL_FILE = 6,          // a file read by read_source_file
    LEVEL_MACRO = 7,         // a macro expansion
    OUTPUT_ARGUMENT = 8,     // temporary output: pre-expanded macro argument
};

// The skips of conditional text already made in one file's text: from the offset where a skip
// began, the offset where it stopped and the lines it passed over. A skip depends on the text and
// on the mode alone, so a header included again passes over its guarded body in one step.
struct SkippedText {
    int32_t stop;
    int32_t lines;
};
using SkipMemo = std::unordered_map<int32_t, SkippedText>;

// A file as the system knows it, whatever path reached it: its device and inode.
struct FileIdentity {
    uint64_t device;
    uint64_t inode;
    bool operator<(const FileIdentity &other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

// A header's prepared text, kept for the whole run (until the search list is rebuilt) and read in
// place by every level that includes it, with the skips made in it in each mode (indexed by
// `pp.traditional`) and the identity of the file it was read from.
struct KeptSource {
    struct Release {
        void operator()(char *text) const;  // xrelease
    };
    std::unique_ptr<char, Release> text;  // `length` bytes and a NUL, as read and prepared
    int32_t length = 0;
    SkipMemo skips[2];
    FileIdentity identity;
    const char *notedPath = nullptr;  // the path last noted as read, under notedGeneration
    unsigned long notedGeneration = 0;  // of the files read (files_read.h)
};

// One record type for every input level and every output buffer.
struct PpBuffer {
    const char *name;          // file path, caller's name (both interned), "*Initialization*";
                               // null if unnamed. It outlives the level.
    int32_t line;              // input: current line; output: line count of the text written so far
    int32_t length;            // input: number of text bytes; output: capacity
    char *text;                // input: followed by a NUL; output: kept NUL-terminated
    char *position;            // input: scan position; output: write position
    HashNode *macro;           // macro whose expansion this level holds, or null
    IfFrame *conditionalMark;  // top of the conditional stack when the level was entered
    char *release;             // freed when the level is popped, or null
    int32_t kind;              // PpBufferKind
    SearchDir *searchEntry;    // file level: include search entry that supplied the file
    int32_t endReached;        // input: an unterminated macro call has been expanded against its end
    KeptSource *source;        // file level: the kept text this level reads, or null
};

// ---------------------------------------------------------------------------------------------
// Input stack: files, caller texts, macro expansions and temporary inputs together.

constexpr int INPUT_STACK_SIZE = 2000;

// A value of an #if expression: an intmax_t or a uintmax_t of the target, held in 64 bits (a
// signed value sign-extended, an unsigned one zero-extended from the target's width).
struct IfValue {
    int64_t value;
    int32_t isUnsigned;
};

// sizeof in an #if expression takes the raw text between its parentheses as a type name: after
// the sizeof token and its (, the next token is that text, and the ) or ] that closes it reads
// as ).
enum class SizeofState { None, AfterSizeof, TypeName, Closer };

// The state of the preprocessor's analysis, one object for the process: what the analysis of a
// source builds and changes as it goes. The run's settings (include search list, pragma aliases,
// target sizes, type modifiers, system directories, the declaration analyser's hooks) and the
// constant tables stay apart. reset_pp_state returns the whole to program start.
struct PpState {
    // Input stack: files, caller texts, macro expansions and temporary inputs together. The stack
    // has no initializer of its own: the object is zero-filled at program start and its pages
    // cost nothing until levels use them (reset_pp_state zero-fills it).
    PpBuffer input_stack[INPUT_STACK_SIZE];
    int input_depth = -1;  // index of the current level, -1 when empty
    int deepest_input_depth = -1;  // the deepest index since the include memo last lowered it

    PpBuffer output{};  // the main output of the current pp_preprocess_text call

    // Flags of the scanner.
    int32_t analysis_active = 1;      // 0 between the tavel pragmas stop_analyse and start_analyse
    int32_t force_active = 0;         // scan even while analysis is suspended
    int32_t in_line_comment = 0;      // a // comment reached the end of a level before a newline
    int32_t resume_skip = 0;          // scan_text first resumes skipping an open false group
    int32_t traditional = 0;          // K&R mode (CDialect::traditional); ANSI C otherwise
    int32_t no_output = 0;            // no line markers (only while pp_init preprocesses a file)
    int32_t error_count = 0;          // MSG_ERROR messages since the start of pp_preprocess_text
    int32_t report_count = 0;         // messages of every kind reported so far
    int32_t pending_line_marker = 0;  // the next newline writes a line marker whatever the gap

    // Conditionals (conditionals.h).
    IfFrame *if_stack = nullptr;       // top frame, null when no conditional is open
    CondState *cond_states = nullptr;  // innermost first

    // The table of the current preprocessor call, set by the entry points (pp_init,
    // pp_preprocess_text, pp_reset).
    HashNode **macro_table = nullptr;

    // Macro expansion (expansion.h).
    // Non-zero while an #if or #elif operand is expanded: the feature tests (__has_include and
    // the others) answer only there, and stand for themselves anywhere else.
    int if_operand_expansions = 0;
    int counter = 0;                 // the next value of __COUNTER__
    int unterminated_arguments = 0;  // pre-expansions of arguments of unterminated calls in progress
    // While the arguments of a call that no expansion holds are expanded: the line where the
    // argument's text starts (or that of the call), -1 otherwise.
    int argument_call_line = -1;

    // The #if lexer (if_lexer.h): the expression being evaluated, the lexer's position in it, and
    // the value of the whole expression, set when the grammar accepts.
    const char *if_expression_start = nullptr;
    const char *if_cursor = nullptr;
    bool if_expression_failed = false;
    SizeofState if_sizeof_state = SizeofState::None;
    IfValue if_result{};
};

extern PpState pp;

// Returns the whole analysis state to that of program start. What its levels, output and
// conditionals hold must have been released before (pop_level, pp_preprocess_text, pp_reset).
void reset_pp_state();

inline PpBuffer *current_level() { return pp.input_depth >= 0 ? &pp.input_stack[pp.input_depth] : nullptr; }

// Pushes a zero-filled level and makes it current. Above 1998 levels it reports NBRECURSI
// (MSG_FATAL, which ends the run) instead.
PpBuffer *push_level();
// Pops the current level: frees its `release` text and, for a macro expansion in ANSI mode, makes
// its macro (HN_DISABLED while the expansion is scanned) HN_MACRO again.
void pop_level();
// The innermost level whose name is not null, or null.
PpBuffer *innermost_named_level();

// ---------------------------------------------------------------------------------------------
// Output buffers. `length` is the capacity; the text has capacity + 1 bytes.

// Makes `output` an empty output buffer of the given capacity and kind (line 0, no name).
void init_output(PpBuffer *output, int capacity, int32_t kind);
// A new heap output buffer; release it with release_output (text included).
PpBuffer *new_output(int capacity, int32_t kind);
void release_output(PpBuffer *output);
#ifdef ZIRIRAVODO_FUZZING
// After a run ended early by a fatal error: pops every input level and frees the heap outputs and
// the main output that it left.
void pp_abandon_run();
#endif

inline int output_used(const PpBuffer *output) { return static_cast<int>(output->position - output->text); }

// Makes room for n more bytes: nothing when n is below the free space, otherwise the capacity
// doubles, or becomes used + 2n when that is larger.
void grow_output(PpBuffer *output, int n);
inline void ensure_room(PpBuffer *output, int n)
{
    if (n >= output->length - output_used(output))
        grow_output(output, n);
}

inline void put_char(PpBuffer *output, char c)
{
    ensure_room(output, 1);
    *output->position++ = c;
    *output->position = '\0';
}
// Inline: the scanner writes every token through it.
inline void put_text(PpBuffer *output, const char *text, int length)
{
    if (length <= 0)
        return;
    ensure_room(output, length);
    if (length == 1)
        *output->position = *text;  // a blank or a punctuator: the most frequent piece
    else
        std::memcpy(output->position, text, static_cast<std::size_t>(length));
    output->position += length;
    *output->position = '\0';
}

// ---------------------------------------------------------------------------------------------
// Character classes, filled once by init_char_classes (pp_init calls it). Bytes 128-255 belong to
// no class; the dollar sign is an identifier character.

extern unsigned char is_idchar[256];   // A-Z a-z 0-9 _ $
extern unsigned char is_idstart[256];  // A-Z a-z _ $
extern unsigned char is_hspace[256];   // blank, tab, vertical tab, form feed, carriage return
extern unsigned char is_space[256];    // is_hspace and newline
void init_char_classes();

inline bool idchar(char c) { return is_idchar[static_cast<unsigned char>(c)] != 0; }
inline bool idstart(char c) { return is_idstart[static_cast<unsigned char>(c)] != 0; }
inline bool hspace(char c) { return is_hspace[static_cast<unsigned char>(c)] != 0; }
inline bool space(char c) { return is_space[static_cast<unsigned char>(c)] != 0; }

// The newlines of [from, to). Comments are passed over by finding their end first and then
// counting their lines here. The inner loop has no branch and counts in 8 bits, so that the
// compiler looks at 16 characters per step; 255 characters at most fit such a count, and a
// chunk of 240 is whole steps.
inline int count_newlines(const char *from, const char *to)
{
    constexpr long chunk_length = 240;
    int newlines = 0;
    while (from < to) {
        const char *const chunkEnd = to - from > chunk_length ? from + chunk_length : to;
        unsigned char chunk = 0;
        for (; from < chunkEnd; ++from)
            chunk += *from == '\n';
        newlines += chunk;
    }
    return newlines;
}


// ---------------------------------------------------------------------------------------------
// Settings of the run (the flags of the analysis are in PpState).

extern int32_t prepro_only_option;    // the -PREPRO_ONLY option was given (set by the driver)
extern int32_t prepro_only_run;       // the -PREPRO_ONLY work path is running
extern int32_t quiet_unknown_pragmas; // unknown tavel sub-keywords pass silently (set by the driver)

// ---------------------------------------------------------------------------------------------
// Include search entries. `directory` null stands for the file name as written.

struct SearchDir {
    SearchDir *previous;
    SearchDir *next;
    char *directory;
    const char *prefix;  // the directory and a slash, interned at the first search that needs it
};

// ---------------------------------------------------------------------------------------------
// Directive table and handlers.
//
// A handler receives the operand [start, end) (not NUL-terminated, read only: it may be the text of
// a kept header), the current input level, the output buffer and its own table row. The level's position
// is at the newline that ends the directive; scanning resumes wherever the handler leaves it.

// The kinds of directives. An open conditional records the kind of the directive that opened or
// last continued it (IfFrame::type), with the same values.
enum DirectiveKind : int32_t {
    DIRECTIVE_DEFINE = 1,
    DIRECTIVE_INCLUDE = 2,  // #include and #include_next
    DIRECTIVE_IFDEF = 3,
    DIRECTIVE_IFNDEF = 4,
    DIRECTIVE_IF = 5,
    DIRECTIVE_ELSE = 6,
    DIRECTIVE_ELIF = 7,
    DIRECTIVE_UNDEF = 8,
    DIRECTIVE_ENDIF = 9,
    DIRECTIVE_PRAGMA = 22,
    DIRECTIVE_DIAGNOSTIC = 23,  // #warning and #error
    DIRECTIVE_LINE = 24,
};

struct DirectiveEntry;
using DirectiveHandler = void (*)(const char *start, const char *end, PpBuffer *level, PpBuffer *output,
                                  const DirectiveEntry *row);

struct DirectiveEntry {
    int32_t length;               // -1 ends the table
    DirectiveHandler handler;
    const char *name;
    DirectiveKind type;
    unsigned char angleBrackets;  // the operand may be a <...> file name
    unsigned char keepComments;   // K&R mode keeps comments in the operand
    unsigned char passThrough;    // the directive line is also copied to the output
};

extern const DirectiveEntry directive_table[];
// The row of the directive [name, name + length), or null.
const DirectiveEntry *find_directive(const char *name, int length);

// ---------------------------------------------------------------------------------------------
// Reader and scanner.

// Reads a whole file (stream may be null: an empty text) into a new file level and scans it into
// `output`, with line markers on entry and on return. The stream is closed.
void read_source_file(std::FILE *stream, const char *path, PpBuffer *output, SearchDir *searchEntry);
// The same with a text read and prepared before, which the level reads in place.
void read_kept_source(KeptSource &source, const char *path, PpBuffer *output, SearchDir *searchEntry);
// Reads the stream whole, up to end of file or to the first NUL byte, into a new block with room
// for a final newline and a NUL. *length receives the text's length.
char *read_whole_stream(std::FILE *stream, int *length);
// The same from an open file descriptor, of which `size` is the size of a regular file (0 for
// another kind).
char *read_whole_descriptor(int descriptor, long long size, int *length);
// Converts trigraphs and digraphs in a text read by read_whole_stream and ends its last line.
void prepare_source_text(char *text, int *length);
// In-place conversions over [text, text + length); each line keeps its length (padding blanks
// before the line end).
void replace_trigraphs(char *text, int length);
// Digraphs are converted in code and comments, never inside string or character literals.
// The context carries an open comment or literal from one text to the next (a reader that
// converts a file line by line); the two-argument form starts afresh.
struct DigraphContext {
    enum State { code, block_comment, line_comment, string, character };
    State state = code;
};
void replace_digraphs(char *text, int length, DigraphContext &context);
void replace_digraphs(char *text, int length);
// Scans the current input level to its end into `output`. With keepMarks the expansion marks are
// kept (pre-expanded macro arguments), otherwise they are resolved. Macro calls are recognised
// here (disabled names, the look-ahead for ( or [); expand_macro is then called with the input
// positioned right after the opening character (closer ')' or ']'), or with closer 0 for an
// object-like macro or a predefined name. The name is not in the output when expand_macro runs.
void scan_text(PpBuffer *output, int keepMarks);
// A copy of a directive operand that holds comments or continuations, as the directive handler
// of `row` is given it; released by the caller.
char *copy_operand(const char *start, const char *end, const DirectiveEntry *row, int *length);
// Writes "#line %1 \"%2\"\n" for `level` when the output's line count must catch up with it.
void emit_line_marker(PpBuffer *level, PpBuffer *output, int conditional);

// ---------------------------------------------------------------------------------------------
// Messages of the preprocessor: the file name and line of the innermost named level (the given
// line when not 0). MSG_ERROR messages are counted in pp.error_count.

void pp_report(int kind, int line, const char *code, const QString &text);
void pp_report_cstr(int kind, int line, const char *code, const char *text);
// The message at the given place, counted and given to the analyser's callback (pp_report's
// last step, also taken by a replayed include).
void pp_deliver(int kind, const char *code, const QString &text, const char *file, int line);
