// Reading source files, trigraph and digraph conversion, and the line markers of the output.
#include "preprocessor/pp_state.h"

#include "preprocessor/conditionals.h"
#include "preprocessor/include_memo.h"
#include "diagnostics/reporter.h"
#include "support/char_set.h"
#include "support/files_read.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads with `read_some` (the count of bytes it gave, 0 at the end or on a failure) up to the end
// or to the first NUL byte; `size` is what the file holds, when known (0 otherwise).
template <typename ReadSome>
char *read_whole(long long size, ReadSome read_some, int *length)
{
    long long capacity = 8192 + size;
    long long used = 0;
    char *text = static_cast<char *>(xmalloc(static_cast<std::size_t>(capacity) + 2));
    for (;;) {
        if (used == capacity) {
            capacity *= 2;
            if (capacity > INT_MAX - 2)
                report_memory_overflow();  // a level's length is a 32-bit count
            text = static_cast<char *>(xrealloc(text, static_cast<std::size_t>(capacity) + 2));
        }
        const std::size_t got = read_some(text + used, static_cast<std::size_t>(capacity - used));
        if (got == 0)
            break;
        const void *nul = std::memchr(text + used, '\0', got);
        if (nul != nullptr) {
            used = static_cast<const char *>(nul) - text;
            break;
        }
        used += static_cast<long long>(got);
    }
    if (used > INT_MAX - 2)
        report_memory_overflow();
    text[used] = '\0';
    *length = static_cast<int>(used);
    return text;
}

}  // namespace

char *read_whole_stream(std::FILE *stream, int *length)
{
    struct stat status {};
    const long long size = fstat(fileno(stream), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
    return read_whole(
        size, [stream](char *to, std::size_t count) { return std::fread(to, 1, count, stream); }, length);
}

char *read_whole_descriptor(int descriptor, long long size, int *length)
{
    return read_whole(
        size,
        [descriptor](char *to, std::size_t count) -> std::size_t {
            for (;;) {
                const ssize_t got = read(descriptor, to, count);
                if (got >= 0)
                    return static_cast<std::size_t>(got);
                if (errno != EINTR)
                    return 0;
            }
        },
        length);
}

namespace {

inline bool physical_line_end(char c) { return c == '\n' || c == '\r'; }

char trigraph_replacement(char c)
{
    switch (c) {
    case '=': return '#';
    case '(': return '[';
    case ')': return ']';
    case '\'': return '^';
    case '<': return '{';
    case '>': return '}';
    case '-': return '~';
    case '/': return '\\';
    default: return 0;
    }
}

char digraph_replacement(char first, char second)
{
    if (first == '<' && second == ':') return '[';
    if (first == ':' && second == '>') return ']';
    if (first == '<' && second == '%') return '{';
    if (first == '%' && second == '>') return '}';
    if (first == '%' && second == ':') return '#';
    return 0;
}

bool only_blanks(const char *from, const char *to)
{
    for (; from < to; ++from)
        if (*from != ' ' && *from != '\t')
            return false;
    return true;
}

// Each replacement shortens the line; instead of moving the rest of the line on each one, the line
// is compacted in one pass and its freed places are filled with blanks before the line end.
void replace_line_trigraphs(char *line, char *lineEnd)
{
    char *read = line;
    char *write = line;
    bool continued = false;
    while (read < lineEnd) {
        char replacement = 0;
        if (read[0] == '?' && lineEnd - read >= 3 && read[1] == '?')
            replacement = trigraph_replacement(read[2]);
        if (replacement == 0) {
            *write++ = *read++;
            continue;
        }
        if (replacement == '\\' && only_blanks(read + 3, lineEnd)) {
            // ??/ ending the line: the line is continued by a backslash in its last place.
            continued = true;
            break;
        }
        *write++ = replacement;
        read += 3;
    }
    if (write != read || continued) {
        std::memset(write, ' ', static_cast<std::size_t>(lineEnd - write));
        if (continued)
            lineEnd[-1] = '\\';
    }
}

// Whether a digraph's two characters stand side by side somewhere in [text, end).
bool holds_digraph(const char *text, const char *end)
{
    const char *const last = end - 1;  // a pair starts before the last character
    for (const char first : {'<', '%', ':'}) {
        for (const char *p = text; p < last; ++p) {
            p = static_cast<const char *>(std::memchr(p, first, static_cast<std::size_t>(last - p)));
            if (p == nullptr)
                break;
            if (digraph_replacement(p[0], p[1]) != 0)
                return true;
        }
    }
    return false;
}


// The first "??" in [from, end), or null.
char *find_question_marks(char *from, char *end)
{
    for (char *p = from; p + 1 < end; ++p) {
        p = static_cast<char *>(std::memchr(p, '?', static_cast<std::size_t>(end - 1 - p)));
        if (p == nullptr)
            return nullptr;
        if (p[1] == '?')
            return p;
    }
    return nullptr;
}

}  // namespace

// Only the lines that hold "??" can change: they are found by searching, not by walking the text.
void replace_trigraphs(char *text, int length)
{
    char *const end = text + length;
    char *search = text;  // the start of a line
    while (search < end) {
        char *mark = find_question_marks(search, end);
        if (mark == nullptr)
            return;
        char *line = mark;
        while (line > search && !physical_line_end(line[-1]))
            --line;
        char *lineEnd = mark;
        while (lineEnd < end && !physical_line_end(*lineEnd))
            ++lineEnd;
        replace_line_trigraphs(line, lineEnd);
        search = lineEnd < end ? lineEnd + 1 : end;
    }
}

namespace {

// A backslash-newline (also backslash, carriage return, newline) at p: the position after it, or
// p when there is none.
const char *after_splice(const char *p, const char *end)
{
    if (p >= end || *p != '\\')
        return p;
    if (p + 1 < end && p[1] == '\n')
        return p + 2;
    if (p + 2 < end && p[1] == '\r' && p[2] == '\n')
        return p + 3;
    return p;
}

// The end of an escape that starts with the backslash at p: a backslash-newline, or the backslash
// and the character after it.
const char *escape_end(const char *p, const char *end)
{
    const char *next = after_splice(p, end);
    if (next != p)
        return next;
    return end - p >= 2 ? p + 2 : end;
}

// The first character at or after p that is not part of a backslash-newline.
const char *skip_splices(const char *p, const char *end)
{
    for (const char *next = after_splice(p, end); next != p; next = after_splice(p, end))
        p = next;
    return p;
}

// The characters that matter in each state of the conversion: those that change the state, and,
// where digraphs are converted, those that can start one. Everything else is only copied.
constexpr CharSet state_stops[][2] = {
    // without digraph starts, with them
    {CharSet("\"'\\/"), CharSet("<%:\"'\\/")},  // code
    {CharSet("*"), CharSet("<%:*")},              // block comment
    {CharSet("\\"), CharSet("\\")},             // line comment
    {CharSet("\"\\"), CharSet("\"\\")},        // string
    {CharSet("'\\"), CharSet("'\\")},          // character constant
};

// The first character of [p, end) that matters in `state`; the characters before it are only
// copied.
char *next_that_matters(DigraphContext::State state, bool digraphs, char *p, char *end)
{
    return state_stops[state][digraphs ? 1 : 0].find_in(p, end);
}

// The end of the physical line that starts at p: its '\n' or '\r', or the end.
char *line_end(char *p, char *end)
{
    auto *newline = static_cast<char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    if (newline == nullptr)
        newline = end;
    auto *carriageReturn = static_cast<char *>(std::memchr(p, '\r', static_cast<std::size_t>(newline - p)));
    return carriageReturn != nullptr ? carriageReturn : newline;
}

}  // namespace

// Digraphs are tokens: the conversion follows comments and literals so that a "<%" inside a string
// or character constant stays as written. Only lines whose characters move are rewritten, each in
// one pass, with the freed places filled with blanks before the line end.
void replace_digraphs(char *text, int length, DigraphContext &context)
{
    char *const end = text + length;
    char *read = text;
    // Characters before `consumed` belong to a construct already recognised (the second half of
    // a comment delimiter, an escaped character, a backslash-newline): they are copied as they are.
    const char *consumed = text;
    DigraphContext::State &state = context.state;
    // Without a digraph in the text only the state is followed, for the text that comes next.
    const bool digraphs = holds_digraph(text, end);
    while (read < end) {
        char *write = read;
        char *lineEnd = line_end(read, end);
        while (read < lineEnd) {
            if (read < consumed) {
                *write++ = *read++;
                continue;
            }
            if (write == read) {
                // Nothing has moved yet: the characters that do not matter are passed over.
                read = write = next_that_matters(state, digraphs, read, lineEnd);
                if (read == lineEnd)
                    break;
            }
            const char c = *read;
            // No digraph starts with a character that opens or closes a comment or a literal.
            if (digraphs && (state == DigraphContext::code || state == DigraphContext::block_comment)) {
                const char replacement = lineEnd - read >= 2 ? digraph_replacement(c, read[1]) : 0;
                if (replacement != 0) {
                    *write++ = replacement;
                    read += 2;
                    continue;
                }
            }
            switch (state) {
            case DigraphContext::code:
                if (c == '"') {
                    state = DigraphContext::string;
                } else if (c == '\'') {
                    state = DigraphContext::character;
                } else if (c == '\\') {
                    // Outside literals a backslash takes the next character with it.
                    consumed = escape_end(read, end);
                } else if (c == '/') {
                    const char *next = skip_splices(read + 1, end);
                    if (next < end && (*next == '*' || *next == '/')) {
                        state = *next == '*' ? DigraphContext::block_comment : DigraphContext::line_comment;
                        consumed = next + 1;
                    }
                }
                break;
            case DigraphContext::block_comment:
                if (c == '*') {
                    const char *next = skip_splices(read + 1, end);
                    if (next < end && *next == '/') {
                        state = DigraphContext::code;
                        consumed = next + 1;
                    }
                }
                break;
            case DigraphContext::line_comment:
                if (c == '\\')
                    consumed = after_splice(read, end);
                break;
            case DigraphContext::string:
            case DigraphContext::character:
                if (c == '\\')
                    consumed = escape_end(read, end);
                else if (c == (state == DigraphContext::string ? '"' : '\''))
                    state = DigraphContext::code;
                break;
            }
            *write++ = *read++;
        }
        if (write != read) {
            // A backslash that ended the line still ends it, so that the line stays continued.
            const bool continued = write[-1] == '\\';
            std::memset(write, ' ', static_cast<std::size_t>(lineEnd - write));
            if (continued) {
                write[-1] = ' ';
                lineEnd[-1] = '\\';
            }
        }
        // A line end that is not spliced ends a literal (unterminated) and a // comment.
        if (lineEnd < end && lineEnd >= consumed && state != DigraphContext::block_comment)
            state = DigraphContext::code;
        read = lineEnd < end ? lineEnd + 1 : end;
    }
}

void replace_digraphs(char *text, int length)
{
    // A text without a digraph's two characters side by side has nothing to convert, and no
    // context goes on from it.
    if (!holds_digraph(text, text + length))
        return;
    DigraphContext context;
    replace_digraphs(text, length, context);
}

void prepare_source_text(char *text, int *length)
{
    replace_trigraphs(text, *length);
    replace_digraphs(text, *length);
    if (*length > 0 && text[*length - 1] != '\n') {
        text[(*length)++] = '\n';
        text[*length] = '\0';
    }
}

namespace {

const char *level_name(const char *path)
{
    const char *name = intern_text(path);
    return name != nullptr ? name : "";
}

// Scans `text`, a prepared text of `length` characters followed by a NUL, as the file `path` into
// a new file level. The level frees `release` (the text, or null for a kept text, which is only
// read) when it is popped. A kept header's scan is recorded for the include memo.
void scan_source_text(char *text, int length, char *release, const char *path, PpBuffer *output,
                      SearchDir *searchEntry, KeptSource *source)
{
    PpBuffer *level = push_level();  // NBRECURSI above 1998 levels
    level->name = level_name(path);
    level->line = 1;
    level->kind = LEVEL_FILE;
    level->conditionalMark = pp.if_stack;
    level->searchEntry = searchEntry;
    level->text = text;
    level->position = text;
    level->length = length;
    level->release = release;
    level->source = source;

    emit_line_marker(level, output, 0);
    void *recording = source != nullptr ? begin_include_record(*source, path, searchEntry, output) : nullptr;
    scan_text(output, 0);
    pop_level();
    end_include_record(recording, output);
    if (pp.input_depth >= 0)
        emit_line_marker(current_level(), output, 0);
}

}  // namespace

void read_source_file(std::FILE *stream, const char *path, PpBuffer *output, SearchDir *searchEntry)
{
    int length = 0;
    char *text;
    if (stream != nullptr) {
        note_file_read(path);
        text = read_whole_stream(stream, &length);
        std::fclose(stream);
    } else {
        text = static_cast<char *>(xcalloc(8192, 1));
    }
    prepare_source_text(text, &length);
    scan_source_text(text, length, text, path, output, searchEntry, nullptr);
}

void KeptSource::Release::operator()(char *text) const { xrelease(text); }

void read_kept_source(KeptSource &source, const char *path, PpBuffer *output, SearchDir *searchEntry)
{
    // Included again by the same path, the header is among the files read already.
    if (source.notedPath != path || source.notedGeneration != files_read_generation()) {
        note_file_read(path, static_cast<dev_t>(source.identity.device), static_cast<ino_t>(source.identity.inode));
        source.notedPath = path;
        source.notedGeneration = files_read_generation();
    }
    memo_note_file_read(path);
    const IncludeRecord *record = find_include_record(source, path, searchEntry, output);
    if (record == nullptr) {
        // Nothing writes into the text of an input level (directive operands are read only; a
        // changed operand is a copy), so every inclusion reads the kept text itself.
        scan_source_text(source.text.get(), source.length, nullptr, path, output, searchEntry, &source);
        return;
    }
    // The same processing as the one recorded: its line marker on entry, its effects, and the
    // line marker on return.
    PpBuffer entry{};
    entry.name = level_name(path);
    entry.line = 1;
    emit_line_marker(&entry, output, 0);
    replay_include(*record, output);
    if (pp.input_depth >= 0)
        emit_line_marker(current_level(), output, 0);
}

// ---------------------------------------------------------------------------------------------
// Line markers

namespace {

// The level's text at its position, after any newlines, begins with a #line directive.
bool line_directive_follows(const PpBuffer *level)
{
    const char *p = level->position;
    if (p == nullptr)
        return false;
    while (*p == '\n')
        ++p;
    return std::strncmp(p, "#line", 5) == 0;
}

void put_marker_name(PpBuffer *output, const char *name)
{
    // A name without a character to escape (nearly every one) is written as it is, whatever the
    // run; otherwise the environment is looked at where it decides.
    const std::size_t plainLength = std::strcspn(name, "\\\"");
    if (name[plainLength] == '\0') {
        put_text(output, name, static_cast<int>(plainLength));
        return;
    }
    const bool escape = prepro_only_option
                        && !(prepro_only_run && std::getenv("TVU_START_PREPRO_ONLY_NO_DOUBLE_BACKSLASH") != nullptr);
    if (!escape) {
        put_text(output, name, static_cast<int>(std::strlen(name)));
        return;
    }
    // The runs between the characters to escape go whole.
    for (const char *p = name;;) {
        const std::size_t plain = std::strcspn(p, "\\\"");
        put_text(output, p, static_cast<int>(plain));
        p += plain;
        if (*p == '\0')
            return;
        put_char(output, '\\');
        put_char(output, *p++);
    }
}

}  // namespace

void emit_line_marker(PpBuffer *level, PpBuffer *output, int conditional)
{
    if (level->name == nullptr || pp.no_output) {
        output->line = level->line;
        return;
    }
    if (conditional) {
        const long long ahead = static_cast<long long>(level->line) - output->line;
        if (ahead == 0)
            return;
        if (ahead >= 1 && ahead <= 7) {
            if (prepro_only_run) {
                ensure_room(output, static_cast<int>(ahead));
                for (long long i = 0; i < ahead; ++i)
                    *output->position++ = '\n';
                *output->position = '\0';
                output->line = level->line;
            }
            return;
        }
        if (line_directive_follows(level))
            return;
    }
    if (output->position != output->text && output->position[-1] != '\n')
        put_char(output, '\n');
    char number[16];
    const char *const digitsEnd = std::to_chars(number, number + sizeof number, level->line).ptr;
    put_text(output, "#line ", 6);
    put_text(output, number, static_cast<int>(digitsEnd - number));
    put_text(output, " \"", 2);
    put_marker_name(output, level->name);
    put_text(output, "\"\n", 2);
    output->line = level->line;
}
