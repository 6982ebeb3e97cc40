// The scanning loop: copies the current input level to an output buffer while it removes
// comments, follows literals and splices, hashes identifiers as it copies them and hands macro
// names to the expansion, recognises directives and dispatches them, and skips text while the
// analysis is suspended.
#include "preprocessor/pp_state.h"

#include "diagnostics/reporter.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/directives.h"
#include "preprocessor/expansion.h"
#include "preprocessor/macros.h"
#include "support/char_set.h"
#include "support/memory.h"

#include <cstring>
#include <memory>
#include <string>

const DirectiveEntry directive_table[] = {
    {6, handle_define, "define", DIRECTIVE_DEFINE, 0, 1, 0},
    {2, handle_if, "if", DIRECTIVE_IF, 0, 0, 0},
    {5, handle_ifdef, "ifdef", DIRECTIVE_IFDEF, 0, 0, 0},
    {6, handle_ifdef, "ifndef", DIRECTIVE_IFNDEF, 0, 0, 0},
    {5, handle_endif, "endif", DIRECTIVE_ENDIF, 0, 0, 0},
    {4, handle_else, "else", DIRECTIVE_ELSE, 0, 0, 0},
    {4, handle_elif, "elif", DIRECTIVE_ELIF, 0, 0, 0},
    {7, handle_include, "include", DIRECTIVE_INCLUDE, 1, 0, 0},
    {12, handle_include, "include_next", DIRECTIVE_INCLUDE, 1, 0, 0},
    {5, handle_undef, "undef", DIRECTIVE_UNDEF, 0, 0, 0},
    {6, handle_pragma, "pragma", DIRECTIVE_PRAGMA, 0, 0, 0},
    {7, handle_diagnostic, "warning", DIRECTIVE_DIAGNOSTIC, 0, 0, 1},
    {5, handle_diagnostic, "error", DIRECTIVE_DIAGNOSTIC, 0, 0, 1},
    {4, handle_line, "line", DIRECTIVE_LINE, 0, 0, 0},
    {-1, nullptr, nullptr, DirectiveKind{}, 0, 0, 0},
};

namespace {

// What the scanner does with a byte, decided by one table lookup.
enum CharClass : unsigned char {
    CC_PLAIN,      // copied; ends a directive-free line start
    CC_HSPACE,     // copied; keeps a line start (the two classes copied as they are come first)
    CC_IDSTART,
    CC_DIGIT,
    CC_QUOTE,
    CC_SLASH,
    CC_BACKSLASH,
    CC_NEWLINE,
    CC_HASH,
    CC_END,
};

unsigned char char_class[256];

void fill_char_classes()
{
    static bool filled = false;
    if (filled)
        return;
    filled = true;
    init_char_classes();
    for (int c = 0; c < 256; ++c) {
        unsigned char k = CC_PLAIN;
        if (is_hspace[c])
            k = CC_HSPACE;
        else if (c >= '0' && c <= '9')
            k = CC_DIGIT;
        else if (is_idstart[c])
            k = CC_IDSTART;
        else if (c == '"' || c == '\'')
            k = CC_QUOTE;
        else if (c == '/')
            k = CC_SLASH;
        else if (c == '\\')
            k = CC_BACKSLASH;
        else if (c == '\n')
            k = CC_NEWLINE;
        else if (c == '#')
            k = CC_HASH;
        else if (c == '\0')
            k = CC_END;
        char_class[c] = k;
    }
}

inline unsigned char class_of(char c) { return char_class[static_cast<unsigned char>(c)]; }
inline bool copied_as_is(unsigned char charClass) { return charClass <= CC_HSPACE; }

// Length of a backslash-newline (or backslash, carriage return, newline) at p, 0 if none.
inline int splice_length(const char *p)
{
    if (p[0] != '\\')
        return 0;
    if (p[1] == '\n')
        return 2;
    if (p[1] == '\r' && p[2] == '\n')
        return 3;
    return 0;
}

// The character at p after any splices; *lines counts the splices passed.
inline const char *after_splices(const char *p, int *lines)
{
    int n;
    while ((n = splice_length(p)) != 0) {
        p += n;
        ++*lines;
    }
    return p;
}

// A block comment passed over, from right after its "/*".
struct BlockComment {
    const char *after;  // after its "*/"; when it is not closed, the end of the text or the bound
    bool closed;
    int newlines;       // line ends inside it, those of splices excepted
    int splices;        // splices inside it and within its "*/"
};

// The first * of [p, bound), or bound; without a bound, the first * from p or the text's
// terminating NUL. The C library's searches pass over the text in large steps.
const char *next_star(const char *p, const char *bound)
{
    if (bound != nullptr) {
        const void *star = std::memchr(p, '*', static_cast<std::size_t>(bound - p));
        return star != nullptr ? static_cast<const char *>(star) : bound;
    }
    const char *star = std::strchr(p, '*');
    return star != nullptr ? star : p + std::strlen(p);
}

// The splices (backslash, optional carriage return, newline) that begin in [from, to).
int count_splices(const char *from, const char *to)
{
    int splices = 0;
    for (const char *p = from; p < to; ++p) {
        p = static_cast<const char *>(std::memchr(p, '\\', static_cast<std::size_t>(to - p)));
        if (p == nullptr)
            break;
        if (splice_length(p) != 0)
            ++splices;
    }
    return splices;
}

// Passes over the block comment whose text starts at p: up to its "*/", or, when it is not
// closed, to the end of the text. With a bound (the end of a directive operand) the comment ends
// at the bound at the latest, and only a "*/" that ends before the bound closes it. The end is
// found first, from * to *; the line ends and splices are then counted over the whole comment.
BlockComment skip_block_comment(const char *p, const char *bound = nullptr)
{
    const char *const start = p;
    BlockComment comment{nullptr, false, 0, 0};
    for (;;) {
        const char *star = next_star(p, bound);
        if (bound != nullptr ? star >= bound : *star == '\0') {
            comment.after = star;
            break;
        }
        int lines = 0;
        const char *slash = after_splices(star + 1, &lines);
        if ((bound == nullptr || slash < bound) && *slash == '/') {
            comment.after = slash + 1;
            comment.closed = true;
            break;
        }
        p = star + 1;
    }
    comment.splices = count_splices(start, comment.after);
    comment.newlines = count_newlines(start, comment.after) - comment.splices;
    return comment;
}

inline int level_line_for_message(const PpBuffer *level) { return level->name != nullptr ? level->line : 0; }

inline void rewind_output(PpBuffer *output, int count)
{
    output->position -= count;
    *output->position = '\0';
}

// After hspace at p, a word (identifier characters) that equals `word` over its length, non-empty
// and at most `limit` characters; returns the position after it, or null.
const char *word_prefix_of(const char *p, const char *end, const char *word, int limit)
{
    while (p < end && hspace(*p))
        ++p;
    const char *start = p;
    while (p < end && idchar(*p))
        ++p;
    const int length = static_cast<int>(p - start);
    if (length == 0 || length > limit || std::strncmp(start, word, static_cast<std::size_t>(length)) != 0)
        return nullptr;
    return p;
}

class Scanner {
public:
    Scanner(PpBuffer *output, int keepMarks) : output_(output), keepMarks_(keepMarks), base_(pp.input_depth) {}
    void run();

private:
    bool atMacroLevel() const { return level_->kind == LEVEL_MACRO; }
    void reload()
    {
        level_ = current_level();
        p_ = level_->position;
    }
    void sync() { level_->position = p_; }
    // Pops an exhausted macro level above the scan's own level; false when the level is not one.
    bool popExhaustedMacro()
    {
        if (level_->kind != LEVEL_MACRO || pp.input_depth <= base_)
            return false;
        pop_level();
        reload();
        return true;
    }

    // K&R: when identifier characters follow the exhausted expansions on top, pops them and
    // returns true. Otherwise nothing is popped, so that the name is looked up first.
    bool continuesBelow()
    {
        int below = pp.input_depth - 1;
        while (below > base_ && pp.input_stack[below].kind == LEVEL_MACRO && *pp.input_stack[below].position == '\0')
            --below;
        if (below < base_ || !idchar(*pp.input_stack[below].position))
            return false;
        while (pp.input_depth > below)
            pop_level();
        return true;
    }
    bool skipSuspended();
    bool resumesAnalysis(const char *hash, const char *end) const;
    void skipLineComment();
    // Scans tokens up to the end of the scan's own level (false), or up to a step after which the
    // flags that run() looks at may have changed (true): a directive, a comment, a macro name, the
    // end of an expansion. The other steps change none of them.
    bool scanTokens();
    // True when the identifier was a name of the macro table.
    bool identifier();
    void number();
    void literal();
    void blockComment();
    void slash();
    void backslash();
    void newline();

    // A directive, in its phases: what comes before the name, the name, the operand up to the
    // line end, and the handler of the directive's row.
    struct DirectiveOperand {
        char *end = nullptr;      // the end of the operand (before a comment that ends the line)
        char *lineEnd = nullptr;  // the newline or the end of the text that ends the directive
        bool needCopy = false;    // comments or continuations inside: the handler gets a copy
        bool dropped = false;     // an unterminated literal in ANSI mode: no handler runs
        bool ended = false;       // an unterminated literal ended the scan
    };
    void directive();
    char *skipBeforeDirectiveName(char *q);
    int readDirectiveName(char *&q, char (&name)[16]);
    DirectiveOperand scanDirectiveOperand(char *r, const DirectiveEntry *row);
    char *skipDirectiveLiteral(char *r, DirectiveOperand &operand);
    char *skipDirectiveHeaderName(char *r);
    // Comments inside a directive line, from just after their "/*" or "//": the character after
    // the "*/" (or the end of the text, *closed false), the newline or end that ends the line.
    char *skipDirectiveBlockComment(char *r, bool *closed);
    char *skipDirectiveLineComment(char *r);
    void runDirective(const DirectiveEntry *row, char *operandStart, const DirectiveOperand &operand);
    void macroName(HashNode *node, int length);
    bool lookAheadForCall(HashNode *node);

    PpBuffer *output_;
    int keepMarks_;
    int base_;
    PpBuffer *level_ = nullptr;
    char *p_ = nullptr;
    bool lineStart_ = true;    // only space, comments and splices since the start of the line
    bool noExpand_ = false;    // the next identifier follows a no-reexpansion mark
    const char *noAngleCloseFrom_ = nullptr;  // no > from here to the end of the scanned level
    char *textEnd_ = nullptr;                 // the end of that level's text
};

void Scanner::run()
{
    reload();
    for (;;) {
        if (!pp.analysis_active && !pp.force_active) {
            if (!skipSuspended())
                return;
            continue;
        }
        if (pp.in_line_comment) {
            skipLineComment();
            if (pp.in_line_comment) {
                // The comment ran to the end of this level too.
                if (!popExhaustedMacro()) {
                    sync();
                    return;
                }
                continue;
            }
        }
        if (!scanTokens())
            return;
    }
}

bool Scanner::scanTokens()
{
    for (;;) {
        switch (class_of(*p_)) {
        case CC_PLAIN:
        case CC_HSPACE: {
            // Blanks and punctuators go in one piece; only blanks keep a line start.
            const char *start = p_;
            while (copied_as_is(class_of(*++p_))) {
            }
            put_text(output_, start, static_cast<int>(p_ - start));
            if (lineStart_) {
                while (start < p_ && class_of(*start) == CC_HSPACE)
                    ++start;
                lineStart_ = start == p_;
            }
            noExpand_ = false;
            break;
        }
        case CC_IDSTART:
            lineStart_ = false;
            if (identifier())
                return true;
            break;
        case CC_DIGIT:
            lineStart_ = false;
            noExpand_ = false;
            number();
            break;
        case CC_QUOTE:
            lineStart_ = false;
            noExpand_ = false;
            literal();
            break;
        case CC_SLASH:
            noExpand_ = false;
            slash();
            return true;
        case CC_BACKSLASH:
            noExpand_ = false;
            backslash();
            break;
        case CC_NEWLINE:
            newline();
            break;
        case CC_HASH:
            noExpand_ = false;
            if (lineStart_ && !atMacroLevel()) {
                directive();
                return true;
            }
            put_char(output_, '#');
            ++p_;
            lineStart_ = false;
            break;
        case CC_END:
            if (!popExhaustedMacro()) {
                sync();
                return false;
            }
            return true;
        }
    }
}

// Suspended analysis: nothing is written; only a # that resumes the analysis is looked at.
// Returns false when the scan's own level ended meanwhile.
bool Scanner::skipSuspended()
{
    const char *lineEnd = nullptr;  // end of the line of the last # looked at
    for (;;) {
        const char c = *p_;
        if (c == '\0') {
            if (!popExhaustedMacro()) {
                sync();
                return false;
            }
            lineEnd = nullptr;
            continue;
        }
        if (c == '\n') {
            if (!atMacroLevel())
                ++level_->line;
            ++p_;
            lineEnd = nullptr;
            continue;
        }
        if (c == '#' && lineEnd == nullptr) {
            // Measured once per line, so that a line full of # stays linear.
            lineEnd = p_;
            while (*lineEnd != '\n' && *lineEnd != '\0')
                ++lineEnd;
        }
        if (c == '#' && resumesAnalysis(p_, lineEnd)) {
            pp.analysis_active = 1;
            p_ = const_cast<char *>(lineEnd);
            pp.pending_line_marker = 1;  // the skipped lines were not written
            lineStart_ = true;
            return true;
        }
        if (c == '_' && (p_ == level_->text || !idchar(p_[-1]))) {
            // _Pragma("tavel start_analyse") resumes the analysis as the #pragma line does.
            std::string pragma;
            const char *after = pragma_operator_text(p_, pragma);
            if (after != nullptr) {
                pragma.insert(0, "#pragma ");
                if (resumesAnalysis(pragma.data(), pragma.data() + pragma.size())) {
                    pp.analysis_active = 1;
                    p_ = const_cast<char *>(after);
                    lineStart_ = false;
                    // The rest of the line follows the skipped lines, which were not written.
                    if (level_->name != nullptr) {
                        sync();
                        emit_line_marker(level_, output_, 0);
                    } else {
                        pp.pending_line_marker = 1;
                    }
                    return true;
                }
            }
        }
        ++p_;
        while (*p_ != '\n' && *p_ != '#' && *p_ != '_' && *p_ != '\0')
            ++p_;
    }
}

bool Scanner::resumesAnalysis(const char *hash, const char *end) const
{
    if (is_start_pragma(hash + 1, end))
        return true;
    const char *p = word_prefix_of(hash + 1, end, "pragma", 7);
    if (p == nullptr)
        return false;
    const PragmaAlias *alias = find_pragma_alias(p, end);
    if (alias == nullptr)
        return false;
    const char *replacement = alias->replacement;
    while (hspace(*replacement))
        ++replacement;
    if (*replacement != '#')
        return false;
    return is_start_pragma(replacement + 1, replacement + std::strlen(replacement));
}

// The rest of a // comment that reached the end of a level: skipped up to the next newline.
void Scanner::skipLineComment()
{
    static constexpr CharSet stops("\n\\");
    for (;;) {
        p_ = stops.find_in(p_);
        const char c = *p_;
        if (c == '\n') {
            if (atMacroLevel() && p_[1] != '\n' && p_[1] != '\0') {
                p_ += 2;  // a mark of the expansion, not the end of a line
                continue;
            }
            pp.in_line_comment = 0;
            return;
        }
        if (c == '\0')
            return;
        const int splice = atMacroLevel() ? 0 : splice_length(p_);
        if (splice != 0) {
            p_ += splice;
            ++level_->line;
            continue;
        }
        ++p_;
    }
}

bool Scanner::identifier()
{
    uint32_t hash = 0;
    int length = 0;
    for (;;) {
        const char *start = p_;
        while (idchar(*p_)) {
            hash = pp_hash_step(hash, static_cast<unsigned char>(*p_));
            ++p_;
        }
        const int run = static_cast<int>(p_ - start);
        put_text(output_, start, run);
        length += run;
        if (!atMacroLevel()) {
            const int splice = splice_length(p_);
            if (splice != 0 && idchar(p_[splice])) {
                p_ += splice;
                ++level_->line;
                continue;
            }
        } else if (*p_ == '\0' && pp.traditional && continuesBelow()) {
            // K&R: an identifier at the end of an expansion goes on in the level below.
            reload();
            continue;
        }
        break;
    }
    if (noExpand_) {
        noExpand_ = false;
        return false;
    }
    HashNode *node = pp_lookup_hashed(output_->position - length, length, hash);
    if (node == nullptr)
        return false;
    macroName(node, length);
    return true;
}

// A name found in the macro table; it has just been copied to the output.
void Scanner::macroName(HashNode *node, int length)
{
    if (node->type == HN_DISABLED) {
        if (keepMarks_) {
            rewind_output(output_, length);
            const char mark[2] = {MARK_LEAD, MARK_NO_EXPAND};
            put_text(output_, mark, 2);
            put_text(output_, node->name, node->length);
        }
        return;
    }
    rewind_output(output_, length);
    if (node->type == HN_MACRO && node->value.definition->nargs >= 0) {
        if (!lookAheadForCall(node))
            put_text(output_, node->name, node->length);
        return;
    }
    sync();
    expand_macro(node, output_, 0);
    reload();
}

// After the name of a macro with parameters: white space, newlines and comments are passed over,
// crossing the end of exhausted expansions. At ( (or [ for a bracketed macro) the call is
// expanded; otherwise the look-ahead is undone and false returned.
bool Scanner::lookAheadForCall(HashNode *node)
{
    const int savedUsed = output_used(output_);
    const int32_t savedOutputLine = output_->line;
    char *savedPosition = p_;
    int32_t savedLine = level_->line;
    const bool brackets = node->value.definition->bracketParams != 0;
    char *q = p_;
    for (;;) {
        const char c = *q;
        if (hspace(c)) {
            ++q;
            continue;
        }
        if (atMacroLevel()) {
            if (c == MARK_LEAD && q[1] != '\0' && (space(q[1]) || q[1] == MARK_EDGE_NEWLINE)) {
                if (q[1] == '\n' || q[1] == MARK_EDGE_NEWLINE) {
                    put_char(output_, '\n');  // a newline of the source kept in an argument
                    ++output_->line;
                }
                q += 2;
                continue;
            }
            if (c == '\0' && pp.input_depth > base_) {
                pop_level();
                reload();
                q = p_;
                savedPosition = p_;
                savedLine = level_->line;
                continue;
            }
            break;
        }
        if (c == '\n') {
            put_char(output_, '\n');
            ++level_->line;
            ++output_->line;
            ++q;
            continue;
        }
        const int splice = splice_length(q);
        if (splice != 0) {
            q += splice;
            ++level_->line;
            continue;
        }
        if (c == '/') {
            int lines = 0;
            const char *next = after_splices(q + 1, &lines);
            if (*next == '*') {
                const char *r = next + 1;
                bool closed = false;
                while (*r != '\0') {
                    if (*r == '*') {
                        // The splices after a * count only when they end the comment: otherwise
                        // the walk meets their line ends again.
                        int closing = 0;
                        const char *slash = after_splices(r + 1, &closing);
                        if (*slash == '/') {
                            lines += closing;
                            r = slash + 1;
                            closed = true;
                            break;
                        }
                    } else if (*r == '\n') {
                        put_char(output_, '\n');
                        ++output_->line;
                        ++lines;
                    }
                    ++r;
                }
                if (!closed)
                    break;
                if (!pp.traditional)
                    put_char(output_, ' ');
                level_->line += lines;
                q = const_cast<char *>(r);
                continue;
            }
        }
        break;
    }
    const char c = *q;
    // A bracketed macro is called with [ only, any other with ( only.
    if (c == (brackets ? '[' : '(')) {
        level_->position = q + 1;
        expand_macro(node, output_, c == '(' ? ')' : ']');
        reload();
        return true;
    }
    rewind_output(output_, output_used(output_) - savedUsed);
    output_->line = savedOutputLine;
    p_ = savedPosition;
    level_->line = savedLine;
    return false;
}

void Scanner::number()
{
    // The characters of the number go in pieces between the splices that continue it.
    const char *start = p_;
    for (;;) {
        const char c = *p_;
        if (idchar(c)) {
            ++p_;
            if ((c == 'e' || c == 'E') && (*p_ == '+' || *p_ == '-')) {
                ++p_;
                if (pp.traditional)
                    break;
            }
            continue;
        }
        if (c == '.') {
            if (p_[1] == '.')
                break;
            ++p_;
            continue;
        }
        if (!atMacroLevel()) {
            const int splice = splice_length(p_);
            if (splice != 0 && (idchar(p_[splice]) || p_[splice] == '.')) {
                put_text(output_, start, static_cast<int>(p_ - start));
                p_ += splice;
                ++level_->line;
                start = p_;
                continue;
            }
        }
        break;
    }
    put_text(output_, start, static_cast<int>(p_ - start));
}

void Scanner::literal()
{
    const char quote = *p_;
    const int startLine = level_line_for_message(level_);
    put_char(output_, quote);
    ++p_;
    for (;;) {
        const char *start = p_;
        while (*p_ != quote && *p_ != '\\' && *p_ != '\n' && *p_ != '\0')
            ++p_;
        put_text(output_, start, static_cast<int>(p_ - start));
        const char c = *p_;
        if (c == quote) {
            put_char(output_, c);
            ++p_;
            return;
        }
        if (c == '\\') {
            const int splice = atMacroLevel() ? 0 : splice_length(p_);
            if (splice != 0) {
                p_ += splice;
                ++level_->line;
                continue;
            }
            put_char(output_, '\\');
            ++p_;
            if (*p_ != '\0' && !(atMacroLevel() && *p_ == MARK_LEAD))
                put_char(output_, *p_++);
            continue;
        }
        if (c == '\n') {
            if (!pp.traditional)
                pp_report(MSG_WARNING, startLine, "UNTERSTRI", QString());
            return;
        }
        // End of the level's text.
        if (!pp.traditional) {
            pp_report(MSG_WARNING, startLine, "UNTERSTRI", QString());
            return;
        }
        if (!popExhaustedMacro())
            return;
    }
}

// A comment of the text is one blank in ANSI mode and nothing in K&R mode, followed by its line
// ends (those of splices excepted).
void Scanner::blockComment()
{
    const int startLine = level_line_for_message(level_);
    if (!pp.traditional)
        put_char(output_, ' ');
    const BlockComment comment = skip_block_comment(p_);
    for (int i = 0; i < comment.newlines; ++i)
        put_char(output_, '\n');
    if (comment.newlines != 0)
        lineStart_ = true;
    output_->line += comment.newlines;
    level_->line += comment.newlines + comment.splices;
    p_ = const_cast<char *>(comment.after);
    if (!comment.closed)
        pp_report(MSG_WARNING, startLine, "UNTERCOMM", QString());
}

void Scanner::slash()
{
    int lines = 0;
    const char *next = atMacroLevel() ? p_ + 1 : after_splices(p_ + 1, &lines);
    if (*next == '*' && !atMacroLevel()) {
        level_->line += lines;
        p_ = const_cast<char *>(next) + 1;
        blockComment();
        return;
    }
    if (*next == '/') {
        level_->line += lines;
        put_char(output_, ' ');
        p_ = const_cast<char *>(next) + 1;
        pp.in_line_comment = 1;
        skipLineComment();
        return;
    }
    put_char(output_, '/');
    ++p_;
    lineStart_ = false;
}

void Scanner::backslash()
{
    if (!atMacroLevel()) {
        const int splice = splice_length(p_);
        if (splice != 0) {
            p_ += splice;
            ++level_->line;
            return;
        }
    }
    put_char(output_, '\\');
    ++p_;
    lineStart_ = false;
    if (*p_ != '\0' && *p_ != '\n')
        put_char(output_, *p_++);
}

void Scanner::newline()
{
    noExpand_ = false;
    if (atMacroLevel()) {
        const char second = p_[1];
        if (second == MARK_NO_EXPAND) {
            if (keepMarks_)
                put_text(output_, p_, 2);
            noExpand_ = true;
            p_ += 2;
            return;
        }
        if (second != '\0' && (space(second) || second == MARK_EDGE_NEWLINE)) {
            if (keepMarks_) {
                put_text(output_, p_, 2);
            } else {
                put_char(output_, second == MARK_EDGE_NEWLINE ? '\n' : second);
            }
            if (second == '\n' || second == MARK_EDGE_NEWLINE)
                ++output_->line;
            p_ += 2;
            return;
        }
        ++p_;  // a stray newline of an expansion stands for nothing
        return;
    }
    put_char(output_, '\n');
    ++p_;
    ++level_->line;
    ++output_->line;
    lineStart_ = true;
    if (pp.pending_line_marker && level_->name != nullptr) {
        pp.pending_line_marker = 0;
        sync();
        emit_line_marker(level_, output_, 0);
    } else if (level_->line != output_->line) {
        sync();
        emit_line_marker(level_, output_, 1);
    }
}

// A # at the start of a line of a file, text or temporary level.
char *Scanner::skipDirectiveBlockComment(char *r, bool *closed)
{
    const BlockComment comment = skip_block_comment(r);
    level_->line += comment.newlines + comment.splices;
    *closed = comment.closed;
    return const_cast<char *>(comment.after);
}

char *Scanner::skipDirectiveLineComment(char *r)
{
    while (*r != '\n' && *r != '\0') {
        const int splice = splice_length(r);
        if (splice != 0) {
            r += splice;
            ++level_->line;
        } else {
            ++r;
        }
    }
    return r;
}

char *Scanner::skipBeforeDirectiveName(char *q)
{
    for (;;) {
        if (hspace(*q)) {
            ++q;
            continue;
        }
        const int splice = splice_length(q);
        if (splice != 0) {
            q += splice;
            ++level_->line;
            continue;
        }
        if (q[0] == '/') {
            int lines = 0;
            char *next = const_cast<char *>(after_splices(q + 1, &lines));
            if (*next == '*') {
                level_->line += lines;
                bool closed = false;
                q = skipDirectiveBlockComment(next + 1, &closed);
                continue;
            }
            if (*next == '/') {
                // A // comment before any name: the line holds a null directive.
                level_->line += lines;
                return skipDirectiveLineComment(next + 1);
            }
        }
        return q;
    }
}

int Scanner::readDirectiveName(char *&q, char (&name)[16])
{
    int length = 0;
    for (;;) {
        if (idchar(*q)) {
            if (length < static_cast<int>(sizeof name))
                name[length] = *q;
            ++length;
            ++q;
            continue;
        }
        const int splice = splice_length(q);
        if (splice != 0 && idchar(q[splice])) {
            q += splice;
            ++level_->line;
            continue;
        }
        return length;
    }
}

char *Scanner::skipDirectiveLiteral(char *r, DirectiveOperand &operand)
{
    const char quote = *r;
    const int startLine = level_->line;
    ++r;
    for (;;) {
        const char d = *r;
        if (d == quote)
            return r + 1;
        if (d == '\0')
            break;
        if (d == '\\') {
            const int splice = splice_length(r);
            if (splice != 0) {
                operand.needCopy = true;
                r += splice;
                ++level_->line;
                continue;
            }
            r += r[1] != '\0' ? 2 : 1;
            continue;
        }
        if (d == '\n') {
            if (quote == '"' && !pp.traditional) {
                // A string may go on over the following lines.
                ++level_->line;
                ++r;
                continue;
            }
            break;
        }
        ++r;
    }
    if (*r == '\0' || quote == '\'')
        pp_report(MSG_WARNING, startLine, "UNTERSTRI", QString());
    if (!pp.traditional)
        operand.dropped = true;
    operand.ended = true;
    return r;
}

char *Scanner::skipDirectiveHeaderName(char *r)
{
    char *close = r + 1;
    int lines = 0;
    // Once a search found no > up to the end of the text, later ones need not look again.
    if (noAngleCloseFrom_ != nullptr && close >= noAngleCloseFrom_)
        close = textEnd_;
    while (*close != '>' && *close != '\0') {
        if (*close == '\n')
            ++lines;
        ++close;
    }
    if (*close == '>') {
        level_->line += lines;
        return close + 1;
    }
    noAngleCloseFrom_ = r + 1;
    textEnd_ = close;
    // No > anywhere: the span stops at the end of the line.
    while (*r != '\n' && *r != '\0')
        ++r;
    return r;
}

Scanner::DirectiveOperand Scanner::scanDirectiveOperand(char *r, const DirectiveEntry *row)
{
    // The characters that the cases below look at; the others are passed over by the C library's
    // search, which stops at them or at the NUL that ends the text.
    static constexpr char stops[] = "\n\\\"'</";
    DirectiveOperand operand;
    while (!operand.ended) {
        r += std::strcspn(r, stops);
        const char c = *r;
        if (c == '\n' || c == '\0')
            break;
        if (c == '\\') {
            const int splice = splice_length(r);
            if (splice != 0) {
                operand.needCopy = true;
                r += splice;
                ++level_->line;
                continue;
            }
            r += r[1] != '\0' && r[1] != '\n' ? 2 : 1;
            continue;
        }
        if (c == '"' || c == '\'') {
            r = skipDirectiveLiteral(r, operand);
            continue;
        }
        if (c == '<' && row->angleBrackets) {
            r = skipDirectiveHeaderName(r);
            continue;
        }
        if (c == '/') {
            int lines = 0;
            char *next = const_cast<char *>(after_splices(r + 1, &lines));
            if (*next == '/') {
                operand.end = r;
                level_->line += lines;
                r = skipDirectiveLineComment(next + 1);
                break;
            }
            if (*next == '*') {
                char *commentStart = r;
                const int32_t commentLine = level_->line;
                level_->line += lines;
                bool closed = false;
                r = skipDirectiveBlockComment(next + 1, &closed);
                if (!closed)
                    pp_report(MSG_WARNING, commentLine, "UNTERCOMM", QString());
                if (*r == '\n' || *r == '\0') {
                    // A comment followed directly by the line end ends the operand.
                    operand.end = commentStart;
                    break;
                }
                operand.needCopy = true;
                continue;
            }
            ++r;
            continue;
        }
        ++r;
    }
    if (operand.end == nullptr)
        operand.end = r;
    operand.lineEnd = r;
    return operand;
}

void Scanner::runDirective(const DirectiveEntry *row, char *operandStart, const DirectiveOperand &operand)
{
    char *start = operandStart;
    char *end = operand.end;
    // Freed however the handler ends.
    std::unique_ptr<char, void (*)(void *)> copy(nullptr, xrelease);
    if (operand.needCopy) {
        int length = 0;
        copy.reset(copy_operand(operandStart, operand.end, row, &length));
        start = copy.get();
        end = start + length;
    }
    if (row->passThrough) {
        put_char(output_, '#');
        put_text(output_, row->name, row->length);
        put_text(output_, start, static_cast<int>(end - start));
    }
    sync();
    row->handler(start, end, level_, output_, row);
    reload();
}

void Scanner::directive()
{
    char *const hash = p_;
    const int32_t lineAtHash = level_->line;
    char *q = skipBeforeDirectiveName(hash + 1);
    char name[16];
    const int nameLength = readDirectiveName(q, name);
    const DirectiveEntry *row =
        nameLength <= static_cast<int>(sizeof name) ? find_directive(name, nameLength) : nullptr;
    if (nameLength == 0 && (*q == '\n' || *q == '\0')) {
        p_ = q;  // the null directive
        return;
    }
    if (row == nullptr) {
        // A # followed by a number (a line marker) has no name.
        if (pp.no_output && level_->name != nullptr && nameLength != 0 && idstart(name[0])) {
            level_->position = q;
            skip_group(level_, 1);
            reload();
            lineStart_ = true;
            return;
        }
        // Not a directive: the # and the rest of the line are ordinary text.
        level_->line = lineAtHash;
        put_char(output_, '#');
        p_ = hash + 1;
        lineStart_ = false;
        return;
    }
    const DirectiveOperand operand = scanDirectiveOperand(q, row);
    p_ = operand.lineEnd;
    lineStart_ = true;
    if (!operand.dropped)
        runDirective(row, q, operand);
}

}  // namespace

// A copy of a directive operand that holds comments or continuations: literals unchanged, each
// comment one blank in ANSI mode and nothing in K&R mode (kept as written for #define in K&R
// mode), a continuation one blank when white space is next to it and nothing otherwise.
const DirectiveEntry *find_directive(const char *name, int length)
{
    // The first characters tell the rows apart before the names are compared.
    for (const DirectiveEntry *row = directive_table; row->length >= 0; ++row)
        if (row->length == length && row->name[0] == name[0]
            && std::memcmp(row->name, name, static_cast<std::size_t>(length)) == 0)
            return row;
    return nullptr;
}

char *copy_operand(const char *start, const char *end, const DirectiveEntry *row, int *length)
{
    char *copy = static_cast<char *>(xmalloc(static_cast<std::size_t>(end - start) + 1));
    char *w = copy;
    const char *p = start;
    int lines = 0;
    while (p < end) {
        const int splice = splice_length(p);
        if (splice != 0) {
            const bool before = w > copy && space(w[-1]);
            const bool after = p + splice < end && space(p[splice]);
            if (before || after)
                *w++ = ' ';
            p += splice;
            continue;
        }
        const char c = *p;
        if (c == '"' || c == '\'') {
            *w++ = *p++;
            while (p < end) {
                const int inner = splice_length(p);
                if (inner != 0) {
                    p += inner;
                    continue;
                }
                if (*p == '\\' && p + 1 < end) {
                    *w++ = *p++;
                    *w++ = *p++;
                    continue;
                }
                *w++ = *p;
                if (*p++ == c)
                    break;
            }
            continue;
        }
        if (c == '<' && row->angleBrackets) {
            while (p < end) {
                *w++ = *p;
                if (*p++ == '>')
                    break;
            }
            continue;
        }
        if (c == '/') {
            const char *next = after_splices(p + 1, &lines);
            if (next < end && *next == '*') {
                const char *q = skip_block_comment(next + 1, end).after;
                if (pp.traditional && row->keepComments) {
                    std::memcpy(w, p, static_cast<std::size_t>(q - p));
                    w += q - p;
                } else if (!pp.traditional) {
                    *w++ = ' ';
                }
                p = q;
                continue;
            }
        }
        *w++ = *p++;
    }
    *w = '\0';
    *length = static_cast<int>(w - copy);
    return copy;
}

void scan_text(PpBuffer *output, int keepMarks)
{
    fill_char_classes();
    if (pp.resume_skip) {
        pp.resume_skip = 0;
        if (pp.cond_states != nullptr && pp.cond_states->skipping)
            skip_group(current_level(), 0);
    }
    Scanner scanner(output, keepMarks);
    scanner.run();
}
