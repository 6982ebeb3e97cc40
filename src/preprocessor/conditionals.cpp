// Conditional directives: the stack of open conditionals, the skipping of false groups, the
// messages for misplaced directives, and the expansion of #if and #elif operands.
#include "preprocessor/conditionals.h"

#include "diagnostics/reporter.h"
#include "preprocessor/expansion.h"
#include "preprocessor/macros.h"
#include "support/char_set.h"
#include "support/memory.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// The conditional that a directive of `level` closes or continues: null when none is open in
// the level's file.
IfFrame *open_frame(const PpBuffer *level)
{
    if (pp.if_stack == nullptr || pp.if_stack == level->conditionalMark)
        return nullptr;
    return pp.if_stack;
}

void set_skipping(int32_t skipping)
{
    if (pp.cond_states != nullptr)
        pp.cond_states->skipping = skipping;
}

void push_frame(PpBuffer *level, DirectiveKind type)
{
    auto *frame = static_cast<IfFrame *>(record_allocate_zeroed(sizeof(IfFrame)));
    frame->next = pp.if_stack;
    // A level's name is an interned text or a constant one, which outlives the conditional.
    frame->fileName = level->name;
    frame->line = level->line;
    frame->type = type;
    pp.if_stack = frame;
}

void pop_frame()
{
    IfFrame *frame = pp.if_stack;
    pp.if_stack = frame->next;
    record_release(frame, sizeof(IfFrame));
}

void pop_state()
{
    CondState *state = pp.cond_states;
    pp.cond_states = state->next;
    record_release(state, sizeof(CondState));
}

void open_conditional(PpBuffer *level, PpBuffer *output, bool skip)
{
    push_frame(level, DIRECTIVE_IF);
    auto *state = static_cast<CondState *>(record_allocate_zeroed(sizeof(CondState)));
    state->frame = pp.if_stack;
    state->line = level->line;
    state->next = pp.cond_states;
    pp.cond_states = state;
    if (skip) {
        pp.if_stack->succeeded = 0;
        state->skipping = 1;
        skip_group(level, 0);
    } else {
        pp.if_stack->succeeded = 1;
        state->skipping = 0;
        emit_line_marker(level, output, 1);
    }
}

// ELIFAELSE for a second #else (or an #elif after #else) in live text, with the line (and the
// file, when it differs) of the conditional's opening directive.
void report_after_else(const IfFrame *frame, const PpBuffer *level, const char *text)
{
    pp_report(MSG_WARNING, 0, "ELIFAELSE", QString::fromLatin1(text));
    QString where = QStringLiteral(" %1").arg(frame->line);
    const char *name = level->name;
    if (frame->fileName != nullptr && name != nullptr && std::strcmp(frame->fileName, name) != 0)
        where += QStringLiteral(" file ") + text_from_bytes(frame->fileName);
    pp_report(MSG_INFORMATION, 0, "MATCHLINE", where);
}

const char *conditional_name(DirectiveKind type)
{
    switch (type) {
    case DIRECTIVE_IFDEF: return "ifdef";
    case DIRECTIVE_IFNDEF: return "ifndef";
    case DIRECTIVE_ELSE: return "else";
    case DIRECTIVE_ELIF: return "elif";
    default: return "if";
    }
}

// ---------------------------------------------------------------------------------------------
// Skipping.

// Length of a line splice (backslash, optional carriage return, newline) at p, or 0.
int splice_length(const char *p, const char *end)
{
    if (p < end && p[0] == '\\') {
        if (p + 1 < end && p[1] == '\n')
            return 2;
        if (p + 2 < end && p[1] == '\r' && p[2] == '\n')
            return 3;
    }
    return 0;
}

// The first character at or after p that is not part of a line splice; splices are counted in
// *lines.
char *past_splices(char *p, const char *end, int *lines)
{
    for (int n; (n = splice_length(p, end)) != 0; p += n)
        ++*lines;
    return p;
}

// A /* */ comment whose * is at p; returns the position after it (or the end). Its end is found
// first, from * to *, and its line ends are then counted over the whole comment.
char *skip_block_comment(char *p, char *end, PpBuffer *level)
{
    char *const start = ++p;
    char *after = end;
    while (p < end) {
        auto *star = static_cast<char *>(std::memchr(p, '*', static_cast<std::size_t>(end - p)));
        if (star == nullptr)
            break;
        int lines = 0;
        char *q = past_splices(star + 1, end, &lines);
        if (q < end && *q == '/') {
            after = q + 1;
            break;
        }
        p = star + 1;
    }
    level->line += count_newlines(start, after);
    return after;
}

// A // comment: up to (not including) the newline that ends it; splices continue it.
char *skip_line_comment(char *p, char *end, PpBuffer *level)
{
    static constexpr CharSet stops("\n\\");
    while ((p = stops.find_in(p, end)) < end && *p != '\n') {
        if (int n = splice_length(p, end)) {
            ++level->line;
            p += n;
        } else {
            ++p;
        }
    }
    return p;
}

// A literal whose opening quote is at p; returns the position after it. A string literal may
// continue over lines; a character constant ends at the newline with UNTERSTRI (in K&R mode any
// literal ends silently there); the end of the text inside a literal reports UNTERSTRI.
char *skip_literal(char *p, char *end, PpBuffer *level)
{
    static constexpr CharSet string_stops("\"\\\n");
    static constexpr CharSet character_stops("'\\\n");
    char quote = *p++;
    const CharSet &stops = quote == '"' ? string_stops : character_stops;
    int32_t startLine = level->line;
    while ((p = stops.find_in(p, end)) < end) {
        char c = *p;
        if (c == quote)
            return p + 1;
        if (c == '\\') {
            if (int n = splice_length(p, end)) {
                ++level->line;
                p += n;
            } else {
                p += p + 1 < end ? 2 : 1;
            }
        } else if (c == '\n') {
            if (pp.traditional)
                return p;
            if (quote == '\'') {
                pp_report(MSG_WARNING, startLine, "UNTERSTRI", QString());
                return p;
            }
            ++level->line;
            ++p;
        } else {
            ++p;
        }
    }
    pp_report(MSG_WARNING, startLine, "UNTERSTRI", QString());
    return end;
}

// Longest directive name worth keeping while a name is read.
constexpr int DIRECTIVE_NAME_ROOM = 16;

// What a directive met in skipped text does to the skip.
enum class SkipAction { Continue, Stop };

SkipAction skipped_directive(const DirectiveEntry *row, PpBuffer *level, int any)
{
    if (any)
        return SkipAction::Stop;
    switch (row->type) {
    case DIRECTIVE_IFDEF:
    case DIRECTIVE_IFNDEF:
    case DIRECTIVE_IF:
        push_frame(level, row->type);
        return SkipAction::Continue;
    case DIRECTIVE_ELSE:
    case DIRECTIVE_ELIF:
    case DIRECTIVE_ENDIF:
        break;
    default:
        return SkipAction::Continue;
    }
    if (open_frame(level) == nullptr) {
        pp_report(MSG_WARNING, 0, "NOCONDITI", QString::fromLatin1(row->name));
        return SkipAction::Continue;
    }
    if (pp.cond_states != nullptr && pp.if_stack == pp.cond_states->frame)
        return SkipAction::Stop;
    // A conditional nested in the skipped text.
    if (row->type == DIRECTIVE_ENDIF) {
        pop_frame();
    } else {
        if (pp.if_stack->type == DIRECTIVE_ELSE)
            pp_report(MSG_WARNING, 0, "ELIFAELSE",
                      QCoreApplication::translate("Warning Parameter", "else or elif"));
        pp.if_stack->type = row->type;
    }
    return SkipAction::Continue;
}

} // namespace

// ---------------------------------------------------------------------------------------------

void push_conditional(PpBuffer *level, int skip)
{
    open_conditional(level, &pp.output, skip != 0);
}

namespace {

void skip_text(PpBuffer *level, int any)
{
    char *p = level->position;
    char *end = level->text + level->length;
    // Only blanks, comments and splices since the start of the line: a # there is a directive.
    bool lineStart = p == level->text || p[-1] == '\n';
    while (p < end) {
        char c = *p;
        if (c == '\n') {
            ++level->line;
            lineStart = true;
            ++p;
        } else if (hspace(c)) {
            ++p;
        } else if (c == '\\') {
            if (int n = splice_length(p, end)) {
                ++level->line;
                p += n;
            } else {
                p += p + 1 < end ? 2 : 1;
                lineStart = false;
            }
        } else if (c == '/') {
            int lines = 0;
            char *q = past_splices(p + 1, end, &lines);
            if (q < end && (*q == '*' || *q == '/')) {
                level->line += lines;
                p = *q == '*' ? skip_block_comment(q, end, level) : skip_line_comment(q, end, level);
            } else {
                ++p;
                lineStart = false;
            }
        } else if (c == '"' || c == '\'') {
            p = skip_literal(p, end, level);
            lineStart = false;
        } else if (c == '#' && lineStart) {
            char *hash = p;
            int32_t hashLine = level->line;
            int lines = 0;
            char *q = p + 1;
            for (;;) {
                q = past_splices(q, end, &lines);
                if (q < end && hspace(*q)) {
                    ++q;
                } else if (q + 1 < end && q[0] == '/' && q[1] == '*') {
                    int32_t before = level->line;
                    q = skip_block_comment(q + 1, end, level);
                    lines += level->line - before;
                    level->line = before;
                } else {
                    break;
                }
            }
            char name[DIRECTIVE_NAME_ROOM];
            int length = 0;
            while (q < end) {
                if (int n = splice_length(q, end)) {
                    ++lines;
                    q += n;
                } else if (idchar(*q)) {
                    if (length < DIRECTIVE_NAME_ROOM)
                        name[length] = *q;
                    ++length;
                    ++q;
                } else {
                    break;
                }
            }
            level->line += lines;
            p = q;
            lineStart = false;
            const DirectiveEntry *row =
                length <= DIRECTIVE_NAME_ROOM ? find_directive(name, length) : nullptr;
            if (row != nullptr && skipped_directive(row, level, any) == SkipAction::Stop) {
                // The scanner reads the directive again from its #.
                level->line = hashLine;
                level->position = hash;
                return;
            }
        } else {
            // Within a line only its end, splices, comments and literals matter. The text ends
            // with a NUL, where the C library's search (which takes many characters a step) stops
            // at the latest; a NUL before the end is looked at as any other character.
            p = std::min(p + 1 + std::strcspn(p + 1, "\n\\/\"'"), end);
            lineStart = false;
        }
    }
    level->position = end;
}

}  // namespace

void skip_group(PpBuffer *level, int any)
{
    if (any || level->source == nullptr) {
        skip_text(level, any);
        return;
    }
    // A skip made before in the same kept text, in the same mode, ends at the same place: unless
    // it reported something or left nested conditionals open, it is taken again in one step.
    SkipMemo &skips = level->source->skips[pp.traditional != 0];
    const auto from = static_cast<int32_t>(level->position - level->text);
    const auto known = skips.find(from);
    if (known != skips.end()) {
        level->position = level->text + known->second.stop;
        level->line += known->second.lines;
        return;
    }
    const int32_t reports = pp.report_count;
    const IfFrame *const open = pp.if_stack;
    const int32_t line = level->line;
    skip_text(level, 0);
    if (pp.report_count == reports && pp.if_stack == open)
        skips.emplace(from, SkippedText{static_cast<int32_t>(level->position - level->text), level->line - line});
}

void handle_if(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *)
{
    bool skip = eval_if(start, static_cast<int>(end - start)) == 0;
    open_conditional(level, output, skip);
}

void handle_ifdef(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row)
{
    const char *p = start;
    while (p < end && hspace(*p))
        ++p;
    const char *last = end;
    while (last > p && hspace(last[-1]))
        --last;

    const auto report = [row](const char *code) {
        pp_report(MSG_WARNING, 0, code, QString::fromLatin1(row->name));
    };
    bool ifdef = row->type == DIRECTIVE_IFDEF;
    bool skip;
    if (p < last && idchar(*p)) {
        const char *q = p;
        while (q < last && idchar(*q))
            ++q;
        if (!pp.traditional && *p >= '0' && *p <= '9')
            report("STARTDIGI");
        else if (!pp.traditional && q < last)
            report("INVALIEND");
        bool found = pp_lookup(p, static_cast<int>(q - p)) != nullptr;
        skip = ifdef ? !found : found;
    } else {
        skip = ifdef;
        if (!pp.traditional)
            report(p == last ? "NOARGUMEN" : "ARGPUNCTU");
    }
    open_conditional(level, output, skip);
}

void handle_else(const char *, const char *, PpBuffer *level, PpBuffer *output, const DirectiveEntry *)
{
    IfFrame *frame = open_frame(level);
    if (frame == nullptr) {
        pp_report(MSG_WARNING, 0, "NOCONDITI", QStringLiteral("#else"));
        return;
    }
    if (frame->type == DIRECTIVE_ELSE)
        report_after_else(frame, level, "#else");
    frame->type = DIRECTIVE_ELSE;
    if (frame->succeeded) {
        set_skipping(1);
        skip_group(level, 0);
    } else {
        frame->succeeded = 1;
        set_skipping(0);
        emit_line_marker(level, output, 1);
    }
}

void handle_elif(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *)
{
    IfFrame *frame = open_frame(level);
    if (frame == nullptr) {
        pp_report(MSG_WARNING, 0, "NOCONDITI", QStringLiteral("#elif"));
        return;
    }
    if (frame->type == DIRECTIVE_ELSE)
        report_after_else(frame, level, "elif");
    frame->type = DIRECTIVE_ELIF;
    // A group already taken: the expression is not evaluated.
    if (frame->succeeded || eval_if(start, static_cast<int>(end - start)) == 0) {
        set_skipping(1);
        skip_group(level, 0);
    } else {
        set_skipping(0);
        ++frame->succeeded;
        emit_line_marker(level, output, 1);
    }
}

void handle_endif(const char *, const char *, PpBuffer *level, PpBuffer *output, const DirectiveEntry *)
{
    if (open_frame(level) == nullptr) {
        pp_report(MSG_WARNING, 0, "UNBAENDIF", QString());
        return;
    }
    if (pp.cond_states != nullptr)
        pop_state();
    pop_frame();
    emit_line_marker(level, output, 1);
}

// ---------------------------------------------------------------------------------------------

int64_t eval_if(const char *text, int length)
{
    // #machine(x) reads as defined(x) and #lint(on) as 0, each keeping its 9 characters. An
    // operand without a # (nearly every one) is read as it is.
    std::string rewritten;
    if (std::memchr(text, '#', static_cast<size_t>(length)) != nullptr) {
        rewritten.assign(text, static_cast<size_t>(length));
        static const struct {
            const char *from;
            const char *to;
        } rewrites[] = {{"#machine(", " defined("}, {"#lint(on)", "  (0)    "}};
        for (const auto &rewrite : rewrites) {
            for (size_t at = rewritten.find(rewrite.from); at != std::string::npos;
                 at = rewritten.find(rewrite.from, at + 9))
                rewritten.replace(at, 9, rewrite.to);
        }
        text = rewritten.data();
    }

    // `defined' exists only while the operand is expanded.
    int bucket = pp_hash("defined", 7);
    HashNode *defined = pp_install("defined", 7, HN_DEFINED, 0);
    ++pp.if_operand_expansions;
    const ExpandedText expanded(text, text + length, 0, OUTPUT_IF);
    --pp.if_operand_expansions;
    // A directive inside the operand may have removed the node already (and its memory may hold
    // another node since): only a node of that name at that address is the temporary one.
    for (HashNode *node = pp.macro_table[bucket]; node != nullptr; node = node->next) {
        if (node == defined && node->length == 7 && std::memcmp(node->name, "defined", 7) == 0) {
            pp_remove(defined);
            break;
        }
    }

    return parse_if_expression(expanded.text());
}

void release_conditionals()
{
    while (pp.cond_states != nullptr) {
        pp_report(MSG_WARNING, pp.cond_states->line, "UNTERCOND",
                  QString::fromLatin1(conditional_name(pp.cond_states->frame->type)));
        pop_state();
    }
    while (pp.if_stack != nullptr)
        pop_frame();
}
