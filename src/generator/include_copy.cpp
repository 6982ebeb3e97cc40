#include "generator/include_copy.h"

#include "diagnostics/reporter.h"
#include "generator/header.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/char_set.h"
#include "support/files_read.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Scanner state. It lives only while copy_tested_includes runs, except the banner flag, which
// holds for the whole run.

struct ScannerMacro {
    std::string value;
    bool busy;  // set while the value is being evaluated
};

// A definition or undefinition met before the next include, copied with it.
struct PendingDirective {
    std::string text;  // the operand, as read
    bool isUndef;
};

// The scanner's macros by name, each name's definitions oldest first; the newest one is in use.
// A deque keeps the address of an entry whose value is being evaluated while newer entries are
// pushed for the same name.
std::unordered_map<std::string, std::deque<ScannerMacro>> scanner_macros;
std::vector<PendingDirective> pending_directives;  // oldest first
// The code lines met before the next include, each stored as a newline, a blank and the line.
std::string pending_text;
bool includes_banner_due = true;
int comment_state = 0;
// A block comment opened on a directive line is still open: the lines it covers belong to the
// directive, not to the code copied before the next include.
bool directive_comment_open = false;
// The nesting of braces and parentheses that the pending code leaves open, and whether it ends
// inside a block comment. An include met inside (a table's initialiser, a function body) is no
// place to cut the code: it stays in the pending text with the directives around it.
int code_depth = 0;
bool code_comment_open = false;
// Whether the pending text holds directives kept in place inside braces or parentheses.
bool directives_in_text = false;
// Whether the pending text holds code, not only comments and blank lines.
bool code_in_text = false;
// The names that directives kept in place in the pending text define or undefine: the
// preprocessor meets those directives only when the text is copied, so until then the scanner's
// own entries alone tell what the names are.
std::unordered_set<std::string> names_changed_in_text;
// The comment or literal that the digraph conversion left open at the end of the last line.
DigraphContext digraph_context;

// ---------------------------------------------------------------------------------------------
// Character classes of the scanner.

// Bytes below 33 taken as signed: blanks, control characters and bytes 128 to 255. The NUL that
// ends a text is never one of them.
bool below_33(char c) { return c != '\0' && static_cast<signed char>(c) < 33; }
bool blank_or_backslash(char c) { return c == ' ' || c == '\t' || c == '\\'; }
// Blanks and control characters, not the bytes 128 to 255.
bool control_or_blank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte > 0 && byte < 33) || byte == 127;
}
bool word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

const char *skip_blanks_and_backslashes(const char *p)
{
    while (blank_or_backslash(*p))
        ++p;
    return p;
}

bool starts_with(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The identifier that starts an operand, after its leading blanks and backslashes.
std::string operand_name(const char *operand)
{
    const char *start = operand;
    while (below_33(*start) || *start == '\\')
        ++start;
    const char *end = start;
    while (word_char(*end))
        ++end;
    return std::string(start, end);
}

// Line joining starts every continuation line with a "#" right after the backslash and newline.
// The preprocessor splices the lines itself and must not see that "#".
std::string without_joining_marks(const std::string &text)
{
    static const std::string mark = "\\\n#";
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (std::size_t found = text.find(mark); found != std::string::npos; found = text.find(mark, found + 2)) {
        result.append(text, start, found + 2 - start);
        start = found + 3;
    }
    result.append(text, start, std::string::npos);
    return result;
}

// The logical line of a joined text: backslash-newlines and their joining marks removed, as the
// preprocessor reads the same directive in the file.
std::string spliced(const std::string &text)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 2 < text.size() && text[i + 1] == '\n' && text[i + 2] == '#')
            i += 2;
        else
            result += text[i];
    }
    return result;
}

std::deque<ScannerMacro> *scanner_entries(const std::string &name)
{
    const auto found = scanner_macros.find(name);
    if (found == scanner_macros.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

// The preprocessor's body of a name, unless a directive kept in place changed the name since.
const char *preprocessor_body(const std::string &name)
{
    return names_changed_in_text.count(name) != 0 ? nullptr : pp_macro_text(name.c_str());
}

bool name_is_defined(const std::string &name)
{
    return scanner_entries(name) != nullptr || preprocessor_body(name) != nullptr;
}

// ---------------------------------------------------------------------------------------------
// Condition expressions.

enum TokenCode {
    TOKEN_OR = 1,
    TOKEN_AND = 2,
    TOKEN_NOT = 3,
    TOKEN_NEGATE = 4,
    TOKEN_NOT_EQUAL = 5,
    TOKEN_EQUAL = 6,
    TOKEN_GREATER_EQUAL = 7,
    TOKEN_GREATER = 8,
    TOKEN_LESS_EQUAL = 9,
    TOKEN_LESS = 10,
    TOKEN_OPEN = 11,
    TOKEN_CLOSE = 12,
    TOKEN_OPERAND = 13,
    TOKEN_DEFINED = 14,
};

// Operands of every kind (words, "defined" forms, sub-expressions) are kept as TOKEN_OPERAND
// with their value.
struct Token {
    TokenCode code;
    long value;
};

struct OperatorSpelling {
    const char *text;
    TokenCode code;
};

// Longer spellings before their prefixes.
constexpr OperatorSpelling OPERATORS[] = {
    {"||", TOKEN_OR},           {"&&", TOKEN_AND},    {"!=", TOKEN_NOT_EQUAL},
    {"!", TOKEN_NOT},           {"-", TOKEN_NEGATE},  {"==", TOKEN_EQUAL},
    {">=", TOKEN_GREATER_EQUAL}, {">", TOKEN_GREATER}, {"<=", TOKEN_LESS_EQUAL},
    {"<", TOKEN_LESS},
};

long evaluate_text(const std::string &text)
{
    const char *cursor = text.c_str();
    return evaluate_condition(cursor);
}

// Skips what the evaluator ignores between tokens: blanks, control characters, backslashes,
// "#", bytes 128 to 255 and comments.
void skip_ignored(const char *&cursor)
{
    for (;;) {
        const auto byte = static_cast<unsigned char>(*cursor);
        if (byte == 0)
            return;
        if (byte < 33 || byte >= 127 || byte == '\\' || byte == '#') {
            ++cursor;
        } else if (byte == '/' && cursor[1] == '*') {
            const char *end = std::strstr(cursor + 2, "*/");
            cursor = end ? end + 2 : cursor + std::strlen(cursor);
        } else {
            return;
        }
    }
}

TokenCode read_operator(const char *&cursor)
{
    for (const OperatorSpelling &spelling : OPERATORS) {
        if (starts_with(cursor, spelling.text)) {
            cursor += std::strlen(spelling.text);
            return spelling.code;
        }
    }
    return TokenCode{};
}

std::string read_word(const char *&cursor)
{
    const char *start = cursor;
    while (word_char(*cursor))
        ++cursor;
    return std::string(start, cursor);
}

// Macro values nest as deep as the preprocessor's input levels; a longer chain of macros naming
// macros ends the run as a recursion would, before it exhausts the call stack.
constexpr int MACRO_NESTING_LIMIT = INPUT_STACK_SIZE;
int macro_nesting = 0;
// The values of the macros evaluated within the outermost macro evaluation under way. The
// definitions do not change meanwhile, so each name is evaluated once: a name met again gives the
// same value and, being complete, cannot close a recursion. Without this, a macro reached twice
// at each level of a chain (scanner value, then preprocessor body) costs 2^depth evaluations.
std::unordered_map<std::string, long> evaluated_macros;

// Counts one level of macro evaluation for as long as it lives.
class NestedEvaluation {
public:
    explicit NestedEvaluation(const std::string &name)
    {
        if (++macro_nesting > MACRO_NESTING_LIMIT)
            report_fatal_error("NBRECURSI", text_from_bytes(name.c_str()));
    }
    ~NestedEvaluation()
    {
        if (--macro_nesting == 0)
            evaluated_macros.clear();
    }
    NestedEvaluation(const NestedEvaluation &) = delete;
    NestedEvaluation &operator=(const NestedEvaluation &) = delete;
};

// The value of a macro name: its scanner value, then its preprocessor body when it has one. An
// entry being evaluated marks the name busy, so that a macro that reaches itself ends the run.
long macro_value(const std::string &name)
{
    const NestedEvaluation nested(name);
    const auto known = evaluated_macros.find(name);
    if (known != evaluated_macros.end())
        return known->second;
    long value = 0;
    if (std::deque<ScannerMacro> *entries = scanner_entries(name)) {
        ScannerMacro &macro = entries->back();
        if (macro.busy)
            report_fatal_error("NBRECURSI", text_from_bytes(name.c_str()));
        macro.busy = true;
        value = evaluate_text(macro.value);
        macro.busy = false;
    }
    if (const char *body = preprocessor_body(name)) {
        // The body's entry guards against recursion while it is evaluated, and goes with it.
        std::deque<ScannerMacro> &entries = scanner_macros[name];
        entries.push_back({body, true});
        value = evaluate_text(entries.back().value);
        entries.pop_back();
    }
    evaluated_macros.emplace(name, value);
    return value;
}

// "defined" "(" word ")" or "defined" word, with the cursor after "defined"; any other form
// gives 0.
long defined_value(const char *&cursor)
{
    skip_ignored(cursor);
    if (*cursor != '(') {
        const std::string name = read_word(cursor);
        return !name.empty() && name_is_defined(name) ? 1 : 0;
    }
    ++cursor;
    skip_ignored(cursor);
    const std::string name = read_word(cursor);
    skip_ignored(cursor);
    if (*cursor != ')')
        return 0;
    ++cursor;
    return name_is_defined(name) ? 1 : 0;
}

// A number (hexadecimal when it starts with "0", decimal otherwise), a "defined" form or a macro
// name.
long operand_value(const char *&cursor)
{
    const std::string word = read_word(cursor);
    if (word.compare(0, 7, "defined") == 0)
        return defined_value(cursor);
    if (word[0] == '0')
        return std::strtol(word.c_str(), nullptr, 16);
    if (word[0] >= '1' && word[0] <= '9')
        return std::strtol(word.c_str(), nullptr, 10);
    return macro_value(word);
}

long apply_binary(TokenCode code, long left, long right)
{
    switch (code) {
    case TOKEN_OR: return left || right;
    case TOKEN_AND: return left && right;
    case TOKEN_NOT_EQUAL: return left != right;
    case TOKEN_EQUAL: return left == right;
    case TOKEN_GREATER_EQUAL: return left >= right;
    case TOKEN_GREATER: return left > right;
    case TOKEN_LESS_EQUAL: return left <= right;
    case TOKEN_LESS: return left < right;
    default: return right;
    }
}

bool is_comparison(TokenCode code) { return code >= TOKEN_NOT_EQUAL && code <= TOKEN_LESS; }

// The reduction passes walk the tokens from the last towards the first and build the remaining
// tokens in reverse: `passed` ends with the token right of the one at hand.

// "!" and "-" apply to the operand that follows them.
void unary_pass(std::vector<Token> &tokens)
{
    std::vector<Token> passed;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Token &token = tokens[i];
        if ((token.code == TOKEN_NOT || token.code == TOKEN_NEGATE) && !passed.empty()
            && passed.back().code == TOKEN_OPERAND) {
            long &operand = passed.back().value;
            operand = token.code == TOKEN_NOT ? !operand : -operand;
            continue;
        }
        passed.push_back(token);
    }
    tokens.assign(passed.rbegin(), passed.rend());
}

// Each selected binary operator combines its two neighbouring operands; the result replaces the
// right-hand one, so operators of one pass group from the right.
template <typename Selected>
void binary_pass(std::vector<Token> &tokens, Selected selected)
{
    std::vector<Token> passed;
    for (std::size_t i = tokens.size(); i-- > 0;) {
        const Token &token = tokens[i];
        if (selected(token.code) && i > 0 && tokens[i - 1].code == TOKEN_OPERAND && !passed.empty()
            && passed.back().code == TOKEN_OPERAND) {
            long &right = passed.back().value;
            right = apply_binary(token.code, tokens[i - 1].value, right);
            --i;  // the left operand is used up
            continue;
        }
        passed.push_back(token);
    }
    tokens.assign(passed.rbegin(), passed.rend());
}

// The value of one (sub-)expression: that of its last token after the four passes.
long reduce(std::vector<Token> &tokens)
{
    unary_pass(tokens);
    binary_pass(tokens, is_comparison);
    binary_pass(tokens, [](TokenCode code) { return code == TOKEN_AND; });
    binary_pass(tokens, [](TokenCode code) { return code == TOKEN_OR; });
    if (tokens.empty() || tokens.back().code != TOKEN_OPERAND)
        return 0;
    return tokens.back().value;
}

// ---------------------------------------------------------------------------------------------
// Lines.

bool ends_with_continuation(const std::string &line)
{
    const std::size_t n = line.size();
    return n >= 2 && line[n - 1] == '\n' && line[n - 2] == '\\';
}

// Where the block comment that a line leaves open starts (literals and "//" comments followed),
// or npos when the line ends outside a comment.
std::size_t open_comment_start(const std::string &line)
{
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '"' || c == '\'') {
            ++i;
            while (i < line.size() && line[i] != c)
                i += line[i] == '\\' ? 2 : 1;
            ++i;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            return std::string::npos;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            const std::size_t close = line.find("*/", i + 2);
            if (close == std::string::npos)
                return i;
            i = close + 2;
        } else {
            ++i;
        }
    }
    return std::string::npos;
}

// The part of a line that a comment left open by a directive does not cover: empty while the
// comment goes on, the text after its end when it closes.
bool leave_directive_comment(std::string &line)
{
    const std::size_t close = line.find("*/");
    if (close == std::string::npos) {
        line.clear();
        return false;
    }
    line.erase(0, close + 2);
    directive_comment_open = false;
    return true;
}

// Follows the braces and parentheses of a code line (literals and comments skipped); returns its
// last character outside comments and blanks, or 0.
char track_code_depth(const std::string &line)
{
    char last = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (code_comment_open) {
            const std::size_t close = line.find("*/", i);
            if (close == std::string::npos)
                break;
            code_comment_open = false;
            i = close + 2;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            code_comment_open = true;
            i += 2;
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < line.size() && line[i] != c)
                i += line[i] == '\\' ? 2 : 1;
            ++i;
            last = c;
        } else {
            if (c == '{' || c == '(')
                ++code_depth;
            else if ((c == '}' || c == ')') && code_depth > 0)
                --code_depth;
            // c and the plain characters after it: the last of them that is no blank counts.
            static constexpr CharSet structure("/\"'{}()");
            const std::size_t runEnd = structure.find_in(line, i + 1);
            for (std::size_t j = runEnd; j > i; --j) {
                if (!below_33(line[j - 1])) {
                    last = line[j - 1];
                    break;
                }
            }
            i = runEnd;
        }
    }
    return last;
}

// ---------------------------------------------------------------------------------------------
// The copy of an include and what stands before it.

void write_template_line(const std::string &text) { write_line(template_name, template_stream, text); }

// The file being scanned and the line of the include being copied.
std::string scanned_file;
int include_line = 0;

// The messages of a copied include that name no place (the header cannot be found) are given the
// place of its directive, as the sections that read the file give them.
void report_at_include(int kind, const char *code, const QString &argument, const char *file, int line)
{
    if ((file == nullptr || *file == '\0') && line == 0) {
        file = scanned_file.c_str();
        line = include_line;
    }
    analysis_report(kind, code, argument, file, line);
}

// Preprocesses a joined text with the environment state; null when nothing came out, otherwise
// released by the caller.
char *preprocess_in_environment(const std::string &text, AnalyserCallback report = nullptr)
{
    const AnalysisTables environment = environment_tables();
    char *result = preprocess_with(without_joining_marks(text).c_str(), environment.state, 0, report);
    macro_table = environment.state->macros;
    return result;
}

// The preprocessed text with its line markers of no file name, which stand for the copied lines
// themselves (where a directive kept in place spans several lines, or after an include kept in
// place), naming the generated file instead.
std::string with_copied_lines_named(const char *preprocessed)
{
    static const std::string marker = "#line ";
    const std::string named = "\"" + template_name + "\"";
    std::string result;
    const char *line = preprocessed;
    while (*line != '\0') {
        const char *end = std::strchr(line, '\n');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - line) : std::strlen(line);
        const std::string_view text(line, length);
        const std::size_t digits = text.find_first_not_of("0123456789", marker.size());
        if (text.compare(0, marker.size(), marker) == 0 && digits > marker.size() && digits != std::string_view::npos &&
            text.substr(digits) == " \"\"") {
            result.append(text.substr(0, digits + 1));
            result.append(named);
        } else {
            result.append(text);
        }
        if (end == nullptr)
            break;
        result += '\n';
        line = end + 1;
    }
    return result;
}

// Preprocesses a text with the environment state and parses the result into the environment
// table. The copied lines are part of the template, so its messages name the generated file, as
// those of the parameter declarations do: the text itself as a unit name would put the whole
// copied code, megabytes at times, into every position and stub comment.
void parse_in_environment(const std::string &text, AnalyserCallback report = nullptr)
{
    char *preprocessed = preprocess_in_environment(text, report);
    if (!preprocessed)
        return;
    const char *unit = intern_text(template_name.c_str());
    if (std::strstr(preprocessed, "#line ") != nullptr)
        parse_text(with_copied_lines_named(preprocessed).c_str(), environment_tables().table, unit, "");
    else
        parse_text(preprocessed, environment_tables().table, unit, "");
    xrelease(preprocessed);
}

bool same_completed_name(const std::string &included, const char *listed, FileKind kind)
{
    std::string a = included;
    std::string b = listed;
    complete_file_name(a, kind);
    complete_file_name(b, kind);
    return same_file_name(a, b);
}

// Includes of used and integrated files are left out: the template declares those files itself.
bool names_excluded_file(const std::string &included)
{
    for (const NameNode &used : settings.used_files) {
        if (same_completed_name(included, used.text, KIND_HEADER))
            return true;
    }
    for (const NameNode &integrated : settings.integrated_files) {
        if (same_completed_name(included, integrated.text, KIND_SOURCE))
            return true;
    }
    return false;
}

void write_includes_banner()
{
    if (!includes_banner_due)
        return;
    write_template_line(SEPARATOR_LINE);
    write_template_line("--");
    write_template_line(keyword(CMT_TESTED_FILE_INCLUDES));
    write_template_line("--");
    write_template_line(SEPARATOR_LINE);
    write_template_line("");
    includes_banner_due = false;
}

void flush_pending_directives()
{
    for (const PendingDirective &directive : pending_directives) {
        const std::string text = (directive.isUndef ? "#undef " : "#define ") + directive.text;
        write_template_line("#" + text);
        xrelease(preprocess_in_environment(text));
    }
    pending_directives.clear();
}

void flush_pending_text()
{
    if (pending_text.empty())
        return;
    parse_in_environment(pending_text);
    names_changed_in_text.clear();
    code_in_text = false;
    std::string shown = pending_text;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        if (shown[i - 1] == '\n')
            shown[i] = '#';
    }
    write_template_line(shown);
    pending_text.clear();
    directives_in_text = false;
}

void flush_pending()
{
    write_includes_banner();
    flush_pending_directives();
    flush_pending_text();
}

// `operand` is the text after the word "include", on the line `line` of the scanned file.
void copy_include(const char *operand, int line)
{
    const char *spelling = operand;
    while (below_33(*spelling) || *spelling == '#' || *spelling == '\\')
        ++spelling;
    const char *nameStart = (*spelling == '"' || *spelling == '<') ? spelling + 1 : spelling;
    const std::string name(nameStart, std::strcspn(nameStart, "\">"));
    if (names_excluded_file(name))
        return;
    flush_pending();
    include_line = line;
    parse_in_environment(std::string("#include ") + spelling, report_at_include);
    write_template_line(std::string("##include ") + spelling);
}

// The directives copied with the code: includes of files the template does not declare itself,
// definitions and undefinitions.
bool keeps_place_in_code(const char *word)
{
    if (starts_with(word, "include")) {
        const char *spelling = word + 7;
        while (below_33(*spelling) || *spelling == '#' || *spelling == '\\')
            ++spelling;
        const char *nameStart = (*spelling == '"' || *spelling == '<') ? spelling + 1 : spelling;
        return !names_excluded_file(std::string(nameStart, std::strcspn(nameStart, "\">")));
    }
    return starts_with(word, "define") || starts_with(word, "undef");
}

void undefine_scanner_macro(const char *operand, bool collect)
{
    const char *text = skip_blanks_and_backslashes(operand);
    if (collect)
        pending_directives.push_back({text, true});
    pp_undefine(text);
    // Every definition of the name goes, not only the newest.
    scanner_macros.erase(operand_name(text));
}

// A definition or undefinition kept in place in the pending text: the scanner follows it at once,
// the preprocessor when the text is copied, after the code before it.
void change_macro_in_text(const char *word)
{
    const bool undefines = starts_with(word, "undef");
    const char *text = skip_blanks_and_backslashes(word + (undefines ? 5 : 6));
    const std::string name = operand_name(text);
    names_changed_in_text.insert(name);
    if (undefines) {
        scanner_macros.erase(name);
        return;
    }
    const std::size_t nameLength = std::strcspn(text, " \t(=\\\n");
    const char *value = skip_blanks_and_backslashes(text + nameLength);
    if (*value == '=')
        ++value;
    scanner_macros[std::string(text, nameLength)].push_back({value, false});
}

void scan_file(const std::string &name, bool collect)
{
    std::FILE *file = std::fopen(name.c_str(), "r");
    if (!file)
        return;
    note_file_read(name.c_str());
    scanned_file = name;
    reset_comment_state();
    RawReader reader(file);
    scan_directives(reader, true, true, collect);
    std::fclose(file);
}

// A -DEFINE value (NAME or NAME=value) in #define operand form, as the option defines it.
std::string option_definition(const char *option)
{
    std::string definition = option;
    const std::size_t equals = definition.find('=');
    if (equals == std::string::npos)
        definition += " 1";
    else
        definition[equals] = ' ';
    return definition;
}

// An open conditional group of scan_directives.
struct Group {
    bool outerActive;  // the text around the chain is processed
    bool active;       // the current group's condition holds
    bool taken;        // a group of the chain has been taken
};

}  // namespace

// ---------------------------------------------------------------------------------------------

bool RawReader::refill()
{
    block_.resize(1 << 16);
    start_ = 0;
    end_ = std::fread(block_.data(), 1, block_.size(), file_);
    return end_ > 0;
}

void RawReader::next_line(std::string &line)
{
    line.clear();
    while (line.size() < RAW_LINE_LIMIT && (start_ < end_ || refill())) {
        const char *const from = block_.data() + start_;
        const std::size_t room = std::min(RAW_LINE_LIMIT - line.size(), end_ - start_);
        const auto *newline = static_cast<const char *>(std::memchr(from, '\n', room));
        const std::size_t taken = newline != nullptr ? static_cast<std::size_t>(newline - from) + 1 : room;
        line.append(from, taken);
        start_ += taken;
        if (newline != nullptr) {
            ++newlines_;
            break;
        }
    }
}

int read_source_line(std::string &line, RawReader &reader)
{
    reader.next_line(line);
    if (line.empty())
        return 0;
    // A "#" inside a block comment is blanked. Outside comments, "/*" inside a string or
    // character literal opens nothing, and neither does one after "//". A literal ends with its
    // line.
    static constexpr CharSet string_stops("\"\\");
    static constexpr CharSet character_stops("'\\");
    static constexpr CharSet code_stops("\"'/*");
    static constexpr CharSet comment_stops("*#");
    const std::size_t size = line.size();
    char quote = 0;
    std::size_t i = 0;
    while (i < size) {
        if (comment_state == 0 && quote != 0) {
            i = (quote == '"' ? string_stops : character_stops).find_in(line, i);
            if (i < size && line[i] == quote)
                quote = 0;
            else
                ++i;  // the escaped character
            ++i;
            continue;
        }
        i = (comment_state == 0 ? code_stops : comment_stops).find_in(line, i);
        if (i == size)
            break;
        const char c = line[i];
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '/') {
            if (i + 1 < size && line[i + 1] == '/')
                break;
        } else if (c == '#') {
            line[i] = ' ';
        } else if (i > 0 && line[i - 1] == '/') {
            comment_state = 1;  // c is '*'
        } else if (i + 1 < size && line[i + 1] == '/') {
            comment_state = 0;
        }
        ++i;
    }
    return 1;
}

void reset_comment_state()
{
    comment_state = 0;
    directive_comment_open = false;
    code_depth = 0;
    code_comment_open = false;
    digraph_context = DigraphContext{};
}

int read_scanner_line(std::string &line, RawReader &reader)
{
    if (!read_source_line(line, reader))
        return 0;
    std::string next;
    while (ends_with_continuation(line) && line.size() + 1 + RAW_LINE_LIMIT <= JOINED_LINE_LIMIT
           && read_source_line(next, reader)) {
        line += '#';
        line += next;
    }
    replace_trigraphs(&line[0], static_cast<int>(line.size()));
    replace_digraphs(&line[0], static_cast<int>(line.size()), digraph_context);
    while (!line.empty() && static_cast<signed char>(line.back()) < 33)
        line.pop_back();
    return 1;
}

void scan_directives(RawReader &reader, bool outerActive, bool groupActive, bool collect)
{
    // One entry per open conditional group; the scan ends with the group it was started in.
    std::vector<Group> groups{{outerActive, groupActive, groupActive}};
    std::string line;
    for (int lineNumber = reader.line_number(); !groups.empty() && read_scanner_line(line, reader);
         lineNumber = reader.line_number()) {
        const bool processed = groups.back().outerActive && groups.back().active;
        // A comment that a directive opened goes with it; what follows its end is code, when
        // there is any.
        if (directive_comment_open && (!leave_directive_comment(line) ||
                                       std::all_of(line.begin(), line.end(), below_33)))
            continue;
        std::size_t start = 0;
        while (start < line.size() && (below_33(line[start]) || line[start] == '\\'))
            ++start;
        if (start < line.size() && line[start] == '#') {
            const std::size_t opened = open_comment_start(line);
            if (opened != std::string::npos) {
                line.erase(opened);
                while (!line.empty() && below_33(line.back()))
                    line.pop_back();
                directive_comment_open = true;
            }
        }
        if (start == line.size() || line[start] != '#') {
            if (collect && processed) {
                pending_text += "\n ";
                pending_text += line;
                // Once the code around directives kept in place is complete, it is copied.
                const char last = track_code_depth(line);
                code_in_text = code_in_text || last != 0;
                if (directives_in_text && code_depth == 0 && !code_comment_open && (last == ';' || last == '}'))
                    flush_pending();
            }
            continue;
        }
        const char *word = line.c_str() + start + 1;
        while (control_or_blank(*word) || *word == '\\')
            ++word;
        // Inside braces or parentheses the directive stays in place in the pending text; so does a
        // definition or undefinition that follows pending code, which must see the macros as
        // they were before it. One that only comments precede is written ahead of them.
        const bool insideCode = code_depth > 0;
        if (collect && processed && keeps_place_in_code(word) &&
            (insideCode || (code_in_text && !starts_with(word, "include")))) {
            pending_text += "\n ";
            pending_text += line;
            if (insideCode)
                directives_in_text = true;
            if (starts_with(word, "define") || starts_with(word, "undef"))
                change_macro_in_text(word);
            continue;
        }

        if (starts_with(word, "include")) {
            if (processed)
                copy_include(word + 7, lineNumber);
        } else if (starts_with(word, "ifdef")) {
            const bool condition = processed && name_is_defined(operand_name(word + 5));
            groups.push_back({processed, condition, condition});
        } else if (starts_with(word, "undef")) {
            if (processed)
                undefine_scanner_macro(word + 5, collect);
        } else if (starts_with(word, "define")) {
            if (processed)
                define_scanner_macro(word + 6, collect);
        } else if (starts_with(word, "ifndef")) {
            const bool condition = processed && !name_is_defined(operand_name(word + 6));
            groups.push_back({processed, condition, condition});
        } else if (starts_with(word, "if")) {
            // The condition of a group skipped anyway is not evaluated: a macro there that names
            // itself does not end the run.
            const char *cursor = word + 2;
            const bool condition = processed && evaluate_condition(cursor) != 0;
            groups.push_back({processed, condition, condition});
        } else if (starts_with(word, "elif")) {
            Group &group = groups.back();
            const char *cursor = word + 4;
            group.active = group.outerActive && !group.taken && evaluate_condition(cursor) != 0;
            group.taken = group.taken || group.active;
        } else if (starts_with(word, "else")) {
            Group &group = groups.back();
            group.active = !group.taken;
            group.taken = true;
        } else if (starts_with(word, "endif")) {
            groups.pop_back();
        }
    }
}

long evaluate_condition(const char *&cursor)
{
    // The token lists of the expression and of its open sub-expressions, the innermost last.
    std::vector<std::vector<Token>> levels(1);
    for (;;) {
        skip_ignored(cursor);
        if (const TokenCode code = read_operator(cursor)) {
            levels.back().push_back({code, 0});
        } else if (*cursor == '(') {
            ++cursor;
            levels.emplace_back();
        } else if (*cursor == ')' && levels.size() > 1) {
            ++cursor;
            const long value = reduce(levels.back());
            levels.pop_back();
            levels.back().push_back({TOKEN_OPERAND, value});
        } else if (word_char(*cursor)) {
            const long value = operand_value(cursor);
            levels.back().push_back({TOKEN_OPERAND, value});
        } else {
            if (*cursor == ')')
                ++cursor;
            break;  // the end, a ")" closing the whole expression, or a character it stops at
        }
    }
    // Sub-expressions left open end where the expression ends.
    while (levels.size() > 1) {
        const long value = reduce(levels.back());
        levels.pop_back();
        levels.back().push_back({TOKEN_OPERAND, value});
    }
    return reduce(levels.back());
}

void define_scanner_macro(const char *operand, bool collect)
{
    const char *text = skip_blanks_and_backslashes(operand);
    if (collect)
        pending_directives.push_back({text, false});
    pp_define_if_absent(spliced(text).c_str());
    const std::size_t nameLength = std::strcspn(text, " \t(=\\\n");
    const char *value = skip_blanks_and_backslashes(text + nameLength);
    if (*value == '=')
        ++value;
    scanner_macros[std::string(text, nameLength)].push_back({value, false});
}

void clear_scanner_lists()
{
    std::unordered_map<std::string, std::deque<ScannerMacro>>().swap(scanner_macros);
    std::vector<PendingDirective>().swap(pending_directives);
    std::string().swap(pending_text);
    directives_in_text = false;
    code_in_text = false;
    names_changed_in_text.clear();
}

void reset_includes_banner() { includes_banner_due = true; }

void copy_tested_includes()
{
    // The scanner's definitions and lookups go to the environment state's macros, where the
    // headers already copied have left theirs.
    HashNode **const callerTable = macro_table;
    macro_table = environment_tables().state->macros;
    clear_scanner_lists();
    for (const NameNode &macro : settings.defined_macros)
        define_scanner_macro(option_definition(macro.text).c_str(), false);
    if (!settings.std_define_file.empty())
        scan_file(settings.std_define_file, false);
    add_file_directory(settings.tested_file.c_str());
    scan_file(settings.tested_file, true);
    clear_scanner_lists();
    macro_table = callerTable;
}
