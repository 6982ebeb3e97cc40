#include "preprocessor/expansion.h"

#include "diagnostics/reporter.h"
#include "preprocessor/directives.h"
#include "preprocessor/features.h"
#include "preprocessor/include_memo.h"
#include "support/char_set.h"
#include "support/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The checks refuse a depth above this limit. At the limit itself one more push is possible and
// brings input_depth to INPUT_STACK_SIZE - 1.
constexpr int EXPANSION_DEPTH_LIMIT = INPUT_STACK_SIZE - 2;

// An unterminated call takes the rest of its input as arguments. Expanding a second unterminated
// call inside those arguments, or against an end of input that one has already reached, would copy
// that rest once more at every level (a parameter used twice doubles it each time), so such a
// call is written as its name and not expanded: the cost stays linear in the input, and ERRINLINE
// is reported once, for the outermost call.

class UnterminatedArguments {
public:
    explicit UnterminatedArguments(bool active) : active_(active) { pp.unterminated_arguments += active_; }
    ~UnterminatedArguments() { pp.unterminated_arguments -= active_; }
    UnterminatedArguments(const UnterminatedArguments &) = delete;
    UnterminatedArguments &operator=(const UnterminatedArguments &) = delete;

private:
    int active_;
};

void warn(const char *code, const QString &text = QString())
{
    pp_report(MSG_WARNING, 0, code, text);
}

QString node_name(const HashNode *node)
{
    return text_from_bytes(node->name, node->length);
}

// In these levels a MARK_LEAD character is a newline of the source, and line splices are still
// present. In a macro level it opens a mark of two characters.
bool is_source_level(const PpBuffer *level)
{
    return level->kind == LEVEL_FILE || level->kind == LEVEL_TEXT;
}

char *level_end(const PpBuffer *level)
{
    return level->text + level->length;
}

// The current level, after popping the exhausted macro levels above it; null when the input ends
// here (an exhausted level that is not a macro expansion).
PpBuffer *readable_level()
{
    // Only exhausted macro levels are popped, so a macro name at the end of an expansion can find
    // its arguments in the text that follows. The end of a file or of a temporary level is a
    // barrier that reading does not cross.
    for (;;) {
        PpBuffer *level = current_level();
        if (!level)
            return nullptr;
        if (level->position < level_end(level))
            return level;
        if (level->kind != LEVEL_MACRO)
            return nullptr;
        pop_level();
    }
}

// Keeps a macro's node allocated while its call is read and expanded.
class PinnedMacro {
public:
    // Pin and unpin are tied to the scope, so each return from the call, early ones included,
    // gives the node up again.
    explicit PinnedMacro(HashNode *node) : node_(node) { pin_macro(node_); }
    ~PinnedMacro() { unpin_macro(node_); }
    PinnedMacro(const PinnedMacro &) = delete;
    PinnedMacro &operator=(const PinnedMacro &) = delete;

private:
    HashNode *node_;
};

// ---------------------------------------------------------------------------------------------
// Predefined names.

const std::tm &run_time()
{
    // The clock is read once, so all dates and times written in a run agree. If localtime fails,
    // moment stays zeroed, and tm_mon 0 is still a valid index into the month names.
    static std::tm moment;
    static bool read = false;
    if (!read) {
        const std::time_t now = std::time(nullptr);
        if (const std::tm *local = std::localtime(&now))
            moment = *local;
        read = true;
    }
    return moment;
}

// The line that __LINE__ gives: in a macro expansion, or in the arguments of a call, the line of
// the outermost call, which a macro level keeps in its `line`; elsewhere the current line of the
// innermost named level.
int expansion_line(const PpBuffer *named)
{
    for (long i = named - pp.input_stack + 1; i <= pp.input_depth; ++i)
        if (pp.input_stack[i].kind == LEVEL_MACRO)
            return pp.input_stack[i].line;
    if (pp.argument_call_line >= 0)
        return pp.argument_call_line;
    return named->line;
}

int named_level_count()
{
    int count = 0;
    for (int i = 0; i <= pp.input_depth; ++i)
        if (pp.input_stack[i].name)
            ++count;
    return count;
}

// Goes on across the ends of macro levels. In a macro level a mark is skipped as a pair, since its
// second character alone would look like text.
void skip_operand_space()
{
    while (PpBuffer *level = readable_level()) {
        char *p = level->position;
        if (hspace(*p)) {
            level->position = p + 1;
        } else if (*p == MARK_LEAD && level->kind == LEVEL_MACRO && p + 1 < level_end(level)) {
            level->position = p + 2;
        } else {
            return;
        }
    }
}

// `defined' in an #if expression: defined NAME or defined(NAME).
void expand_defined(PpBuffer *output)
{
    skip_operand_space();
    PpBuffer *level = readable_level();
    bool parenthesis = false;
    if (level && *level->position == '(') {
        parenthesis = true;
        ++level->position;
        skip_operand_space();
        level = readable_level();
    }
    if (!level || !idstart(*level->position)) {
        warn("ERDEFINED");
        put_text(output, " 0 ", 3);
        return;
    }
    const char *name = level->position;
    char *p = level->position;
    while (p < level_end(level) && idchar(*p))
        ++p;
    level->position = p;
    const bool found = pp_lookup(name, static_cast<int>(p - name)) != nullptr;
    skip_operand_space();
    if (parenthesis) {
        level = readable_level();
        if (level && *level->position == ')')
            ++level->position;
        else
            warn("ERDEFINED");
    }
    put_text(output, found ? " 1 " : " 0 ", 3);
}

// The text of a feature test's operand, from after its ( to the ) that closes it, across the
// levels it spans (the marks of expansions dropped, a separator as a blank); false when the
// input ends first. The input is left after the ).
bool read_operand(std::string &text)
{
    int depth = 0;
    char quote = 0;
    while (PpBuffer *level = readable_level()) {
        char *p = level->position;
        const char c = *p;
        level->position = p + 1;
        if (c == MARK_LEAD && level->kind == LEVEL_MACRO && p + 1 < level_end(level)) {
            if (p[1] != MARK_NO_EXPAND)
                text += ' ';
            level->position = p + 2;
            continue;
        }
        if (c == '\n' && is_source_level(level))
            ++level->line;
        if (quote) {
            if (c == '\\' && p + 1 < level_end(level)) {
                text += c;
                text += p[1];
                level->position = p + 2;
                continue;
            }
            if (c == quote || c == '\n')
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 0)
                return true;
            --depth;
        }
        text += c;
    }
    return false;
}

// After a feature test's name: the ( that opens its operand, blanks before it skipped.
bool operand_opens()
{
    skip_operand_space();
    PpBuffer *level = readable_level();
    if (level == nullptr || *level->position != '(')
        return false;
    ++level->position;
    return true;
}

void put_value(PpBuffer *output, int64_t value)
{
    const std::string text = " " + std::to_string(value) + " ";
    put_text(output, text.data(), static_cast<int>(text.size()));
}

// The value of __has_include or __has_include_next for its operand: <name>, "name", or tokens
// that expand to either. False when the operand is none of these.
bool has_include_value(const HashNode *node, const std::string &operand, int64_t &value)
{
    const char *start = operand.data();
    const char *end = start + operand.size();
    std::optional<ExpandedText> expanded;
    if (!include_operand_is_valid(start, end)) {
        expanded.emplace(start, end, 0, OUTPUT_INCLUDE);
        start = expanded->text();
        end = start + expanded->length();
    }
    const bool valid = include_operand_is_valid(start, end);
    value = valid && include_exists(start, end, node->type == HN_HAS_INCLUDE_NEXT) ? 1 : 0;
    return valid;
}

// The value of __has_attribute, __has_c_attribute or __has_builtin for its operand: one name, or
// a scope, :: and a name (gnu::packed), blanks allowed around the :: only. False when the operand
// is not of that form.
bool has_feature_value(const HashNode *node, const std::string &operand, int64_t &value)
{
    std::string name;
    bool wellFormed = true;
    for (std::size_t i = 0; i < operand.size(); ++i) {
        const char c = operand[i];
        if (space(c)) {
            std::size_t next = i;
            while (next < operand.size() && space(operand[next]))
                ++next;
            if (!name.empty() && next < operand.size() && idchar(name.back()) && idchar(operand[next]))
                wellFormed = false;
            i = next - 1;
            continue;
        }
        wellFormed = wellFormed && (idchar(c) || c == ':');
        name += c;
    }
    value = 0;
    if (!wellFormed || name.empty() || !idstart(name[0]))
        return false;
    const FeatureKind kind = node->type == HN_HAS_ATTRIBUTE     ? FeatureKind::attribute
                             : node->type == HN_HAS_C_ATTRIBUTE ? FeatureKind::c_attribute
                                                                : FeatureKind::builtin;
    value = feature_value(kind, name);
    return true;
}

bool is_feature_test_node(const HashNode *node)
{
    return node != nullptr && node->type >= HN_HAS_INCLUDE && node->type <= HN_HAS_BUILTIN;
}

bool feature_test_operand_value(const HashNode *node, const std::string &operand, int64_t &value)
{
    return node->type == HN_HAS_INCLUDE || node->type == HN_HAS_INCLUDE_NEXT ? has_include_value(node, operand, value)
                                                                             : has_feature_value(node, operand, value);
}

// A feature test in an #if operand, its parenthesised operand read from the input. A malformed
// test gives 0: ERINCLUDE for __has_include and __has_include_next, EXPERRONE for the others.
void expand_feature_test(const HashNode *node, PpBuffer *output)
{
    std::string operand;
    int64_t value = 0;
    if (!operand_opens() || !read_operand(operand) || !feature_test_operand_value(node, operand, value)) {
        const bool include = node->type == HN_HAS_INCLUDE || node->type == HN_HAS_INCLUDE_NEXT;
        warn(include ? "ERINCLUDE" : "EXPERRONE", node_name(node));
        value = 0;
    }
    put_value(output, value);
}

// _Pragma("text"): the text, its \" and \\ undone, is run as the pragma of a #pragma line. Only
// in the final output (and in the replacement of a pragma alias, whose directives take effect);
// while an argument is expanded beforehand the operator stays as it is written, and runs once
// the argument is substituted.
void expand_pragma_operator(const HashNode *node, PpBuffer *output)
{
    if (output->kind != OUTPUT_MAIN && output->kind != OUTPUT_ALIAS) {
        put_text(output, node->name, node->length);
        return;
    }
    skip_operand_space();
    PpBuffer *level = readable_level();
    if (level == nullptr || *level->position != '(') {
        put_text(output, node->name, node->length);
        return;
    }
    ++level->position;
    std::string operand;
    if (!read_operand(operand)) {
        warn("ERRINLINE", QStringLiteral("_Pragma"));
        return;
    }
    std::string text;
    if (!destringize_pragma(operand.data(), operand.data() + operand.size(), text)) {
        warn("ERRINLINE", QStringLiteral("_Pragma"));
        return;
    }
    run_pragma(text.data(), text.data() + text.size(), current_level(), output, PragmaOrigin::pragma_operator);
}

void expand_predefined(HashNode *node, PpBuffer *output)
{
    switch (node->type) {
    case HN_HAS_INCLUDE:
    case HN_HAS_INCLUDE_NEXT:
    case HN_HAS_ATTRIBUTE:
    case HN_HAS_C_ATTRIBUTE:
    case HN_HAS_BUILTIN:
        if (pp.if_operand_expansions == 0)
            put_text(output, node->name, node->length);
        else
            expand_feature_test(node, output);
        return;
    case HN_COUNTER: {
        memo_spoil();  // the next include takes the next value
        const std::string text = std::to_string(pp.counter++);
        put_text(output, text.data(), static_cast<int>(text.size()));
        return;
    }
    case HN_PRAGMA:
        expand_pragma_operator(node, output);
        return;
    default:
        break;
    }

    const PpBuffer *named = innermost_named_level();
    if (!named) {
        warn("FICINCONN");
        return;
    }
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text;
    char number[64];
    switch (node->type) {
    case HN_LINE:
        text = std::to_string(expansion_line(named));
        break;
    case HN_DATE: {
        const std::tm &now = run_time();
        std::snprintf(number, sizeof number, "\"%s %2d %4d\"", months[now.tm_mon], now.tm_mday,
                      now.tm_year + 1900);
        text = number;
        break;
    }
    case HN_TIME: {
        const std::tm &now = run_time();
        std::snprintf(number, sizeof number, "\"%02d:%02d:%02d\"", now.tm_hour, now.tm_min, now.tm_sec);
        text = number;
        break;
    }
    case HN_FILE:
        text = std::string("\"") + named->name + "\"";
        break;
    case HN_BASE_FILE:
        memo_spoil();  // the same header's text differs by the source it is analysed for
        text = std::string("\"") + text_or_empty(pp.input_stack[0].name) + "\"";
        break;
    case HN_INCLUDE_LEVEL:
        memo_spoil();  // the same header's text differs by the depth it is included at
        text = std::to_string(named_level_count() - 1);
        break;
    case HN_CONST:
        text = std::to_string(node->value.constant);
        break;
    case HN_DEFINED:
        expand_defined(output);
        return;
    default:
        pp_report(MSG_INTERNAL, 0, "INVHASTYP", QString());
        return;
    }
    put_text(output, text.data(), static_cast<int>(text.size()));
}

// ---------------------------------------------------------------------------------------------
// Reading the arguments of a call.

struct MacroArg {
    std::string raw;       // as read; a newline of the source is kept as a newline pair
    std::string expanded;  // pre-expanded, marks kept
    std::string stringized;
    bool stringizedReady = false;
    int newlines = 0;
    bool comments = false;
    int uses = 0;
    int firstLine = -1;  // the source line of its first character that is not white space
};

// The characters that end a run of an argument's text that the reader takes at once: in a
// literal its quote, a backslash and a mark; outside one also a slash, a quote, the brackets of
// the call and a comma.
const CharSet &run_stops(char quote, char closer)
{
    static_assert(MARK_LEAD == '\n', "the sets below stop at MARK_LEAD");
    static constexpr CharSet inString("\n\\\"");
    static constexpr CharSet inCharacter("\n\\'");
    static constexpr CharSet inParentheses("\n\\/\"'(),");
    static constexpr CharSet inBrackets("\n\\/\"'[],");
    if (quote != 0)
        return quote == '"' ? inString : inCharacter;
    return closer == ']' ? inBrackets : inParentheses;
}

class ArgumentReader {
public:
    // The opener follows from the closer, so that nested pairs of the same kind can be counted;
    // brackets of the other kind are plain text.
    ArgumentReader(std::vector<MacroArg> &args, char closer)
        : args_(args), closer_(closer), opener_(closer == ']' ? '[' : '(')
    {
    }

    // Reads up to the closer at depth 0; false when the input ends first, with `ended` the
    // exhausted level that ended the input (null when the input stack is empty).
    bool read(PpBuffer *&ended);

private:
    MacroArg &current() { return args_.back(); }
    // Notes the line of the argument's first character that is not white space.
    void note_first_line(const PpBuffer *level, const char *from, const char *to)
    {
        if (current().firstLine >= 0 || !is_source_level(level))
            return;
        for (const char *q = from; q < to; ++q) {
            if (!space(*q)) {
                current().firstLine = level->line;
                return;
            }
        }
    }
    // Handles one character of a level; returns false at the end of the call.
    bool step(PpBuffer *level);
    void read_comment(PpBuffer *level, bool lineComment);

    std::vector<MacroArg> &args_;
    char closer_;
    char opener_;
    int depth_ = 0;
    char quote_ = 0;  // the quote of the literal being read, or 0
};

// The opener of the call must already be consumed, or it would count as a nested one. The first
// argument is added before reading, so current() is valid and an empty call yields one empty
// argument.
bool ArgumentReader::read(PpBuffer *&ended)
{
    args_.emplace_back();
    while (PpBuffer *level = readable_level())
        if (!step(level))
            return true;
    ended = current_level();
    return false;
}

void ArgumentReader::read_comment(PpBuffer *level, bool lineComment)
{
    char *p = level->position + 2;
    char *end = level_end(level);
    current().comments = true;
    if (lineComment) {
        while (p < end && *p != '\n')
            ++p;
    } else {
        while (p < end && !(p[0] == '*' && p + 1 < end && p[1] == '/')) {
            if (*p == '\n') {
                current().raw += MARK_LEAD;
                current().raw += '\n';
                ++current().newlines;
                ++level->line;
            }
            ++p;
        }
        p = p < end ? p + 2 : end;
        if (!pp.traditional)
            current().raw += ' ';
    }
    level->position = p;
}

bool ArgumentReader::step(PpBuffer *level)
{
    char *p = level->position;
    char *end = level_end(level);
    std::string &raw = current().raw;

    // A run of characters that mean nothing here is taken at once.
    char *run = run_stops(quote_, closer_).find_in(p, end);
    if (run > p) {
        note_first_line(level, p, run);
        raw.append(p, static_cast<std::size_t>(run - p));
        level->position = run;
        return true;
    }

    const char c = *p;
    if (c == MARK_LEAD) {
        if (is_source_level(level)) {
            // A newline of the source: kept as a newline pair, so that it reaches the output.
            raw += MARK_LEAD;
            raw += '\n';
            ++current().newlines;
            ++level->line;
            quote_ = 0;
            level->position = p + 1;
        } else {
            // A mark: both characters as they are.
            raw += c;
            if (p + 1 < end && level->kind == LEVEL_MACRO) {
                if (p[1] == MARK_EDGE_NEWLINE)
                    ++current().newlines;
                raw += *++p;
            }
            level->position = p + 1;
        }
        return true;
    }
    if (c == '\\' && p + 1 < end && is_source_level(level)) {
        // A line splice disappears.
        char *next = p + 1;
        if (*next == '\r' && next + 1 < end && next[1] == '\n')
            ++next;
        if (*next == '\n') {
            ++level->line;
            level->position = next + 1;
            return true;
        }
    }
    if (quote_) {
        raw += c;
        if (c == '\\' && p + 1 < end) {
            raw += p[1];
            ++p;
        } else if (c == quote_) {
            quote_ = 0;
        }
        level->position = p + 1;
        return true;
    }
    if (c == '/' && p + 1 < end && (p[1] == '*' || p[1] == '/') && level->kind != LEVEL_MACRO) {
        read_comment(level, p[1] == '/');
        return true;
    }
    level->position = p + 1;
    note_first_line(level, p, p + 1);
    if (c == '"' || c == '\'') {
        quote_ = c;
    } else if (c == opener_) {
        ++depth_;
    } else if (c == closer_) {
        if (depth_ == 0)
            return false;
        --depth_;
    } else if (c == ',' && depth_ == 0) {
        args_.emplace_back();
        return true;
    }
    raw += c;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Substitution.

bool is_neutral_mark(const std::string &text, std::size_t i)
{
    return text[i] == MARK_LEAD && i + 1 < text.size() &&
           (text[i + 1] == MARK_SEPARATOR || text[i + 1] == MARK_NO_EXPAND || text[i + 1] == MARK_EDGE_NEWLINE);
}

// A mark of white space, or of a newline at an end of a substituted argument.
bool is_blank_mark(const std::string &text, std::size_t i)
{
    return text[i] == MARK_LEAD && i + 1 < text.size() && (space(text[i + 1]) || text[i + 1] == MARK_EDGE_NEWLINE);
}

// The argument as a literal's contents: white-space runs become one blank, marks outside them
// disappear, double quotes (and backslashes inside literals) get a backslash, other
// non-printable bytes are written in octal.
std::string stringize(const std::string &raw)
{
    // For example, the raw text  a  "b\n"  becomes a \"b\\n\" : the outer blanks are dropped, the
    // inner run becomes one blank, and the quotes and the backslash inside the literal are
    // escaped.
    std::string out;
    bool pendingBlank = false;
    char literal = 0;
    bool escaped = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (is_neutral_mark(raw, i)) {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(raw[i]);
        // A newline pair counts as one white-space character: the lead is skipped and the newline
        // handled below.
        if (c == MARK_LEAD && i + 1 < raw.size() && space(raw[i + 1]))
            c = static_cast<unsigned char>(raw[++i]);
        if (space(static_cast<char>(c))) {
            pendingBlank = true;
            escaped = false;
            continue;
        }
        // A blank is written only when something follows and something precedes, so none is left
        // at either end.
        if (pendingBlank && !out.empty())
            out += ' ';
        pendingBlank = false;
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"' || c == '\'') {
            literal = literal == static_cast<char>(c) ? 0 : static_cast<char>(c);
        }
        if (c == '"' || (c == '\\' && literal))
            out += '\\';
        // White space was handled above, so this meets other control characters and bytes above
        // 0x7e: 0xE9 becomes \351.
        if (c < 0x20 || c > 0x7e) {
            char octal[8];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            out += octal;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Bounds of a raw argument without its leading (rawBefore) or trailing (rawAfter) white space
// and marks.
void trim_raw(const std::string &raw, bool leading, bool trailing, std::size_t &begin, std::size_t &end)
{
    begin = 0;
    end = raw.size();
    if (leading) {
        while (begin < end) {
            if (begin + 1 < end && is_blank_mark(raw, begin))
                begin += 2;
            else if (begin + 1 < end && raw[begin] == MARK_LEAD)
                break;  // a no-reexpansion mark is not a newline
            else if (space(raw[begin]))
                ++begin;
            else
                break;
        }
        if (begin + 1 < end && raw[begin] == MARK_LEAD && raw[begin + 1] == MARK_NO_EXPAND)
            begin += 2;
    }
    if (trailing) {
        std::size_t significant = begin;
        for (std::size_t i = begin; i < end;) {
            if (raw[i] == MARK_LEAD && i + 1 < end) {
                i += 2;
            } else if (space(raw[i])) {
                ++i;
            } else {
                significant = ++i;
            }
        }
        end = significant;
    }
}

// A source newline of an argument used more than once becomes a blank, so that the output does
// not gain lines.
void flatten_newlines(std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == MARK_LEAD && i + 1 < text.size()) {
            if (text[i + 1] == '\n' || text[i + 1] == MARK_EDGE_NEWLINE) {
                out += MARK_LEAD;
                out += MARK_SEPARATOR;
            } else {
                out += text[i];
                out += text[i + 1];
            }
            ++i;
        } else {
            out += text[i];
        }
    }
    text.swap(out);
}

// The end of the number that starts at p, as the scanner reads it (a splice, which the caller
// refuses, ends it here).
const char *number_end(const char *p)
{
    for (;;) {
        const char c = *p;
        if (idchar(c)) {
            ++p;
            if ((c == 'e' || c == 'E') && (*p == '+' || *p == '-')) {
                ++p;
                if (pp.traditional)
                    return p;
            }
        } else if (c == '.' && p[1] != '.') {
            ++p;
        } else {
            return p;
        }
    }
}

// True when the scan of an argument would give its text back unchanged: its names are in no macro
// table, its literals end on their line, and it holds no comment, directive, splice, mark or NUL.
// Such an argument is its own pre-expansion, and the scan is spared.
bool scans_to_itself(const std::string &raw)
{
    if (!pp.analysis_active && !pp.force_active)
        return false;  // a suspended analysis writes nothing
    const char *p = raw.data();
    const char *const end = p + raw.size();
    while (p < end) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            p = number_end(p);
        } else if (idstart(c)) {
            const char *const name = p;
            uint32_t hash = 0;
            for (; idchar(*p); ++p)
                hash = pp_hash_step(hash, static_cast<unsigned char>(*p));
            if (pp_lookup_hashed(name, static_cast<int>(p - name), hash) != nullptr)
                return false;
        } else if (c == '"' || c == '\'') {
            for (++p; p < end && *p != c; ++p) {
                if (*p == '\n' || *p == '\0' || (*p == '\\' && (p + 1 == end || p[1] == '\n' || p[1] == '\r' || p[1] == '\0')))
                    return false;
                if (*p == '\\')
                    ++p;
            }
            if (p == end)
                return false;
            ++p;
        } else if (c == '/') {
            if (p[1] == '*' || p[1] == '/')
                return false;
            ++p;
        } else if (c == '\n' || c == '\\' || c == '#' || c == '\0') {
            return false;
        } else {
            ++p;
        }
    }
    return true;
}

void expand_argument(MacroArg &arg)
{
    if (!pp.resume_skip && pp.input_depth <= EXPANSION_DEPTH_LIMIT && scans_to_itself(arg.raw)) {
        arg.expanded = arg.raw;
        return;
    }
    const ExpandedText expanded(arg.raw.data(), arg.raw.data() + arg.raw.size(), 1, OUTPUT_ARGUMENT);
    arg.expanded.assign(expanded.text(), static_cast<std::size_t>(expanded.length()));
}

// A mark counts as white space with both its characters, and so does a newline pair. Empty text
// gives true.
bool only_white_space(const std::string &text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == MARK_LEAD && i + 1 < text.size())
            ++i;
        else if (!space(text[i]))
            return false;
    }
    return true;
}

void check_argument_count(const HashNode *node, const MacroDef *definition, int given)
{
    const int nargs = definition->nargs;
    // A variadic macro may be called with no variable argument at all: ISR(v, ...) as ISR(x).
    const bool variableArgumentLeftOut = definition->restArgs != 0 && given == nargs - 1;
    // () gives a one-parameter macro its one argument, empty, as C says: the C library's
    // __STRING (__USER_LABEL_PREFIX__) is such a call.
    if (given < nargs && !variableArgumentLeftOut) {
        if (given > 0)
            warn("NBARGMACR", node_name(node));
        else if (nargs > 1)
            warn("NOARTOMAC", node_name(node));
    } else if (nargs == 0 && given > 0) {
        warn("ARGTOMACR", node_name(node));
    } else if (given > nargs && definition->restArgs == 0) {
        warn("TOMANYARG", node_name(node));
    }
}

// The variadic arguments joined; the text grows as long as they are.
std::string variadic_text(const MacroDef *definition, const std::vector<MacroArg> &args, int given)
{
    std::string joined;
    if (definition->restArgs == 2) {
        for (int i = definition->nargs - 1; i < given; ++i) {
            if (!joined.empty())
                joined += ',';
            joined += args[i].raw;
        }
    } else if (definition->restArgs == 1) {
        for (int i = definition->nargs; i < given; ++i) {
            joined += ',';
            joined += args[i].raw;
        }
    }
    return joined;
}

// The marks that stand for an end of a substituted argument: one edge-newline mark per newline of
// the source, so that the output keeps its lines, or else one separator for blanks.
struct EdgeMarks {
    int newlines = 0;
    bool blanks = false;

    std::size_t size() const { return newlines > 0 ? 2 * static_cast<std::size_t>(newlines) : blanks ? 2 : 0; }
    char *write(char *out) const
    {
        for (int i = 0; i < newlines; ++i) {
            *out++ = MARK_LEAD;
            *out++ = MARK_EDGE_NEWLINE;
        }
        if (newlines == 0 && blanks) {
            *out++ = MARK_LEAD;
            *out++ = MARK_SEPARATOR;
        }
        return out;
    }
};

struct Substitution {
    const std::string *text;
    std::size_t begin;
    std::size_t end;
    bool stringized;
    unsigned char quote;  // written before and after a stringized text, or 0
    EdgeMarks leading;    // marks that stand for the white space cut at the start
    EdgeMarks trailing;   // and at the end
};

// A substituted argument is its tokens: the white space at its ends is not part of it, and is
// written as marks that keep the tokens apart and the lines counted, and that stringizing of a
// later macro drops.
void cut_edge_blanks(Substitution &s)
{
    const std::string &text = *s.text;
    std::size_t begin = s.begin;
    int newlines = 0;
    bool blanks = false;
    while (begin < s.end) {
        if (hspace(text[begin])) {
            blanks = true;
            ++begin;
        } else if (begin + 1 < s.end && text[begin] == MARK_LEAD &&
                   (text[begin + 1] == '\n' || text[begin + 1] == MARK_EDGE_NEWLINE)) {
            ++newlines;
            begin += 2;
        } else if (begin + 1 < s.end && text[begin] == MARK_LEAD && space(text[begin + 1])) {
            blanks = true;  // a separator, or a newline of an argument used more than once
            begin += 2;
        } else {
            break;
        }
    }
    s.leading = EdgeMarks{newlines, blanks};
    // The white space after the last token, read forwards since marks are pairs: from mark to
    // mark, of the characters between two marks only the blanks after the last other one count.
    std::size_t end = begin;
    newlines = 0;
    blanks = false;
    for (std::size_t i = begin; i < s.end;) {
        const auto *mark = static_cast<const char *>(std::memchr(text.data() + i, MARK_LEAD, s.end - i));
        const std::size_t markAt = mark != nullptr ? static_cast<std::size_t>(mark - text.data()) : s.end;
        std::size_t last = markAt;
        while (last > i && hspace(text[last - 1]))
            --last;
        if (last > i) {
            newlines = 0;
            blanks = last < markAt;
            end = last;
        } else if (markAt > i) {
            blanks = true;
        }
        i = markAt;
        if (i == s.end)
            break;
        if (i + 1 == s.end) {
            // A lead character that ends the text is no mark.
            newlines = 0;
            blanks = false;
            end = ++i;
            break;
        }
        const char second = text[i + 1];
        if (second == '\n' || second == MARK_EDGE_NEWLINE) {
            ++newlines;
        } else if (space(second)) {
            blanks = true;
        } else {
            newlines = 0;  // a no-reexpansion mark belongs to the name after it
            blanks = false;
            end = i + 2;
        }
        i += 2;
    }
    s.trailing = EdgeMarks{newlines, blanks};
    s.begin = begin;
    s.end = end;
}

Substitution substitution_for(const PatternRef *ref, std::vector<MacroArg> &args, MacroArg &variadic)
{
    MacroArg &arg = ref->argno < 0 ? variadic : args[static_cast<std::size_t>(ref->argno)];
    Substitution s{&arg.raw, 0, arg.raw.size(), false, 0, {}, {}};
    if (ref->stringify) {
        if (!arg.stringizedReady) {
            arg.stringized = stringize(arg.raw);
            arg.stringizedReady = true;
        }
        s.text = &arg.stringized;
        s.end = arg.stringized.size();
        s.stringized = true;
        // A K&R reference inside a literal takes the literal's own quotes.
        if (!pp.traditional)
            s.quote = ref->stringify;
    } else if (ref->argno < 0) {
        // The joined variadic text is used raw.
        cut_edge_blanks(s);
    } else if (ref->rawBefore || ref->rawAfter) {
        trim_raw(arg.raw, ref->rawBefore, ref->rawAfter, s.begin, s.end);
    } else {
        s.text = &arg.expanded;
        s.end = arg.expanded.size();
        cut_edge_blanks(s);
    }
    return s;
}

// Must run after the arguments are expanded and before substitute, because it rewrites the texts
// from which substitute takes its pieces. Stringized references do not count, as stringize writes
// no newlines.
void count_uses(const MacroDef *definition, std::vector<MacroArg> &args, MacroArg &variadic)
{
    for (const PatternRef *ref = definition->pattern; ref; ref = ref->next)
        if (!ref->stringify)
            ++(ref->argno < 0 ? variadic : args[static_cast<std::size_t>(ref->argno)]).uses;
    for (MacroArg &arg : args) {
        if (arg.uses > 1 && arg.newlines > 0) {
            flatten_newlines(arg.raw);
            flatten_newlines(arg.expanded);
        }
    }
    // The joined variadic text keeps the newlines of its arguments.
    if (variadic.uses > 1)
        flatten_newlines(variadic.raw);
}

// The expansion text of a call, its length computed first so that it is allocated once.
char *substitute(const MacroDef *definition, std::vector<MacroArg> &args, MacroArg &variadic,
                 const std::string &extra, int &length)
{
    std::vector<Substitution> pieces;
    std::size_t total = static_cast<std::size_t>(definition->length) + extra.size();
    for (const PatternRef *ref = definition->pattern; ref; ref = ref->next) {
        pieces.push_back(substitution_for(ref, args, variadic));
        const Substitution &s = pieces.back();
        total += s.end - s.begin + (s.quote ? 2 : 0) + s.leading.size() + s.trailing.size();
    }
    char *text = static_cast<char *>(xmalloc(total + 1));
    char *out = text;
    const char *body = definition->expansion;
    std::size_t index = 0;
    for (const PatternRef *ref = definition->pattern; ref; ref = ref->next, ++index) {
        std::memcpy(out, body, static_cast<std::size_t>(ref->nchars));
        out += ref->nchars;
        body += ref->nchars;
        const Substitution &s = pieces[index];
        out = s.leading.write(out);
        if (s.quote)
            *out++ = static_cast<char>(s.quote);
        std::memcpy(out, s.text->data() + s.begin, s.end - s.begin);
        out += s.end - s.begin;
        if (s.quote)
            *out++ = static_cast<char>(s.quote);
        out = s.trailing.write(out);
    }
    // Extra arguments of a name... parameter follow the last reference.
    std::memcpy(out, extra.data(), extra.size());
    out += extra.size();
    const std::size_t rest = static_cast<std::size_t>(definition->expansion + definition->length - body);
    std::memcpy(out, body, rest);
    out += rest;
    *out = '\0';
    length = static_cast<int>(out - text);
    return text;
}

// The line of a call that starts now: that of the outermost call when there is one.
int call_line()
{
    const PpBuffer *named = innermost_named_level();
    return named != nullptr ? expansion_line(named) : 0;
}

void push_expansion(HashNode *node, char *text, int length, char *release, int line)
{
    PpBuffer *level = push_level();
    level->line = line;
    level->text = text;
    level->length = length;
    level->position = text;
    level->macro = node;
    level->release = release;
    level->kind = LEVEL_MACRO;
    if (!pp.traditional)
        node->type = HN_DISABLED;
}

// Keeps the line of the outermost call for the __LINE__ of its arguments.
class ArgumentCallLine {
public:
    explicit ArgumentCallLine(int line) : saved_(pp.argument_call_line) { pp.argument_call_line = line; }
    ~ArgumentCallLine() { pp.argument_call_line = saved_; }
    ArgumentCallLine(const ArgumentCallLine &) = delete;
    ArgumentCallLine &operator=(const ArgumentCallLine &) = delete;

private:
    int saved_;
};

void expand_call(HashNode *node, int closer, PpBuffer *output)
{
    const int line = call_line();
    MacroDef *definition = node->value.definition;
    std::vector<MacroArg> args;
    // Room for the arguments of a call that gives as many as the macro takes (at least one is
    // read), so that none is moved while the others are read.
    args.reserve(static_cast<std::size_t>(std::max(definition->nargs, 1)));
    PpBuffer *ended = nullptr;
    const bool terminated = ArgumentReader(args, static_cast<char>(closer)).read(ended);
    if (!terminated) {
        if (pp.unterminated_arguments > 0 || (ended && ended->endReached)) {
            put_text(output, node->name, node->length);
            return;
        }
        warn("ERRINLINE", QStringLiteral("unterminated macro call"));
        if (ended)
            ended->endReached = 1;
    }
    if (args.size() == 1 && only_white_space(args[0].raw))
        args.clear();
    const int given = static_cast<int>(args.size());
    check_argument_count(node, definition, given);
    if (definition->nargs == 0) {
        push_expansion(node, definition->expansion, definition->length, nullptr, line);
        return;
    }
    {
        const UnterminatedArguments scope(!terminated);
        for (MacroArg &arg : args) {
            // A call in an argument read from the source is at the argument's own line.
            const ArgumentCallLine argumentLine(arg.firstLine >= 0 ? arg.firstLine : line);
            expand_argument(arg);
        }
    }
    if (given < definition->nargs)
        args.resize(static_cast<std::size_t>(definition->nargs));

    MacroArg variadic;
    std::string extra;
    if (definition->restArgs == 2)
        variadic.raw = variadic_text(definition, args, given);
    else if (definition->restArgs == 1)
        extra = variadic_text(definition, args, given);
    count_uses(definition, args, variadic);
    int length = 0;
    char *text = substitute(definition, args, variadic, extra, length);
    push_expansion(node, text, length, text, line);
}

}  // namespace

void reset_counter()
{
    pp.counter = 0;
}

void expand_macro(HashNode *node, PpBuffer *output, int closer)
{
    if (pp.input_depth > EXPANSION_DEPTH_LIMIT) {
        pp_report(MSG_FATAL, 0, "NBRECURSI", QString());
        return;
    }
    if (node->type != HN_MACRO && node->type != HN_DISABLED) {
        expand_predefined(node, output);
        return;
    }
    MacroDef *definition = node->value.definition;
    if (definition->nargs < 0 || closer == 0) {
        push_expansion(node, definition->expansion, definition->length, nullptr, call_line());
        return;
    }
    const PinnedMacro pinned(node);
    expand_call(node, closer, output);
}

struct ExpansionBuffers {
    PpBuffer output{};  // `length` is its capacity, kept from one expansion to the next
    std::string input;  // the copy of the text scanned, followed by a second NUL
};

namespace {

// The buffers of every expansion made so far, and those not in use. The process keeps them.
struct ExpansionPool {
    std::vector<std::unique_ptr<ExpansionBuffers>> all;
    std::vector<ExpansionBuffers *> available;
};

ExpansionPool &expansion_pool()
{
    static ExpansionPool *pool = new ExpansionPool;  // lives for the process
    return *pool;
}

// A buffer grown past this by a long expansion is not kept: the memory goes back at once.
constexpr int KEPT_OUTPUT_CAPACITY = 64 * 1024;

ExpansionBuffers *take_expansion_buffers(int32_t kind, int length)
{
    ExpansionPool &pool = expansion_pool();
    if (pool.available.empty()) {
        pool.all.push_back(std::make_unique<ExpansionBuffers>());
        pool.available.push_back(pool.all.back().get());
    }
    ExpansionBuffers *buffers = pool.available.back();
    pool.available.pop_back();
    PpBuffer &output = buffers->output;
    if (output.text == nullptr)
        init_output(&output, 2 * length + 256, kind);
    output.kind = kind;
    output.line = 0;
    output.position = output.text;
    *output.position = '\0';
    return buffers;
}

void give_back_expansion_buffers(ExpansionBuffers *buffers)
{
    PpBuffer &output = buffers->output;
    if (output.length > KEPT_OUTPUT_CAPACITY) {
        xrelease(output.text);
        output = PpBuffer{};
        std::string().swap(buffers->input);
    }
    expansion_pool().available.push_back(buffers);
}

}  // namespace

#ifdef ZIRIRAVODO_FUZZING
void reclaim_expansion_buffers()
{
    ExpansionPool &pool = expansion_pool();
    pool.available.clear();
    for (const auto &buffers : pool.all)
        pool.available.push_back(buffers.get());
}
#endif

ExpandedText::ExpandedText(const char *start, const char *end, int keepMarks, int32_t kind)
{
    if (pp.input_depth > EXPANSION_DEPTH_LIMIT)
        pp_report(MSG_FATAL, 0, "NBRECURSI", QString());
    const int length = static_cast<int>(end - start);
    buffers_ = take_expansion_buffers(kind, length);
    // The scan reads the copy, which stays as it is until the level goes.
    std::string &copy = buffers_->input;
    copy.assign(start, static_cast<std::size_t>(length));
    copy += '\0';

    PpBuffer *level = push_level();
    level->line = 1;
    level->text = &copy[0];
    level->length = length;
    level->position = level->text;
    level->kind = LEVEL_TEMPORARY;
    const int depth = pp.input_depth;
    const int32_t lineComment = pp.in_line_comment;
    pp.in_line_comment = 0;
    scan_text(&buffers_->output, keepMarks);
    pp.in_line_comment = lineComment;
    while (pp.input_depth >= depth)
        pop_level();
}

ExpandedText::~ExpandedText()
{
    give_back_expansion_buffers(buffers_);
}

const char *ExpandedText::text() const
{
    return buffers_->output.text;
}

int ExpandedText::length() const
{
    return output_used(&buffers_->output);
}

int32_t ExpandedText::kind() const
{
    return buffers_->output.kind;
}

bool is_feature_test(const char *name, int length)
{
    return is_feature_test_node(pp_lookup(name, length));
}

bool feature_test_value(const char *name, int length, const char *operand, int operandLength, int64_t &value)
{
    value = 0;
    const HashNode *node = pp_lookup(name, length);
    if (!is_feature_test_node(node))
        return false;
    return feature_test_operand_value(node, std::string(operand, static_cast<std::size_t>(operandLength)), value);
}
