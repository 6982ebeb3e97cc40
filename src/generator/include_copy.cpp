#include "generator/include_copy.h"

#include "generator/include_scanner.h"

#include "diagnostics/reporter.h"
#include "generator/header.h"
#include "generator/header_reuse.h"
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
#include <list>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace include_copier;

namespace {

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

// ---------------------------------------------------------------------------------------------
// Lines.

// A backslash before the newline, or before the carriage return of a CR LF line end: the
// preprocessor splices both.
bool ends_with_continuation(const std::string &line)
{
    const std::size_t n = line.size();
    if (n < 2 || line[n - 1] != '\n')
        return false;
    return line[n - 2] == '\\' || (n >= 3 && line[n - 2] == '\r' && line[n - 3] == '\\');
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
    include_scanner.directiveCommentOpen = false;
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
        if (include_scanner.codeCommentOpen) {
            const std::size_t close = line.find("*/", i);
            if (close == std::string::npos)
                break;
            include_scanner.codeCommentOpen = false;
            i = close + 2;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
            break;
        } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
            include_scanner.codeCommentOpen = true;
            i += 2;
        } else if (c == '"' || c == '\'') {
            ++i;
            while (i < line.size() && line[i] != c)
                i += line[i] == '\\' ? 2 : 1;
            ++i;
            last = c;
        } else {
            if (c == '{' || c == '(')
                ++include_scanner.codeDepth;
            else if ((c == '}' || c == ')') && include_scanner.codeDepth > 0)
                --include_scanner.codeDepth;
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

// The messages of a copied include that name no place (the header cannot be found) are given the
// place of its directive, as the sections that read the file give them.
void report_at_include(int kind, const char *code, const QString &argument, const char *file, int line)
{
    if ((file == nullptr || *file == '\0') && line == 0) {
        file = include_scanner.scannedFile.c_str();
        line = include_scanner.includeLine;
    }
    analysis_report(kind, code, argument, file, line);
}

// The messages of the pending text that name no file (a header included inside braces cannot be
// found) are given the place of the line they stand on in the scanned file. The text's line 0 is
// the newline that starts it; its line n is the pending line n - 1.
void report_in_pending_text(int kind, const char *code, const QString &argument, const char *file, int line)
{
    const std::vector<int> &lines = include_scanner.pendingLines;
    if ((file == nullptr || *file == '\0') && line >= 1 && static_cast<std::size_t>(line) <= lines.size()) {
        file = include_scanner.scannedFile.c_str();
        line = lines[static_cast<std::size_t>(line) - 1];
    }
    analysis_report(kind, code, argument, file, line);
}

// Preprocesses a joined text with the environment state; null when nothing came out, otherwise
// released by the caller.
char *preprocess_in_environment(const std::string &text, AnalyserCallback report = nullptr)
{
    const AnalysisTables environment = environment_tables();
    char *result = preprocess_with(without_joining_marks(text).c_str(), environment.state, 0, report);
    pp.macro_table = environment.state->macros;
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
void parse_in_environment(const std::string &text, AnalyserCallback report = nullptr, bool include = false)
{
    char *preprocessed = preprocess_in_environment(text, report);
    if (!preprocessed)
        return;
    const char *unit = intern_text(template_name.c_str());
    if (std::strstr(preprocessed, "#line ") != nullptr)
        parse_environment_text(with_copied_lines_named(preprocessed).c_str(), unit, include);
    else
        parse_environment_text(preprocessed, unit, include);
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
    if (!include_scanner.includesBannerDue)
        return;
    write_template_line(SEPARATOR_LINE);
    write_template_line("--");
    write_template_line(keyword(CMT_TESTED_FILE_INCLUDES));
    write_template_line("--");
    write_template_line(SEPARATOR_LINE);
    write_template_line("");
    include_scanner.includesBannerDue = false;
}

void flush_pending_directives()
{
    for (const PendingDirective &directive : include_scanner.pendingDirectives) {
        const std::string text = (directive.isUndef ? "#undef " : "#define ") + directive.text;
        write_template_line("#" + text);
        xrelease(preprocess_in_environment(text));
    }
    include_scanner.pendingDirectives.clear();
}

void flush_pending_text()
{
    if (include_scanner.pendingText.empty())
        return;
    parse_in_environment(include_scanner.pendingText, report_in_pending_text);
    include_scanner.namesChangedInText.clear();
    include_scanner.codeInText = false;
    std::string shown = include_scanner.pendingText;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        if (shown[i - 1] == '\n')
            shown[i] = '#';
    }
    write_template_line(shown);
    include_scanner.pendingText.clear();
    include_scanner.pendingLines.clear();
    include_scanner.directivesInText = false;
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
    include_scanner.includeLine = line;
    parse_in_environment(std::string("#include ") + spelling, report_at_include, true);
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
        include_scanner.pendingDirectives.push_back({text, true});
    pp_undefine(text);
    // Every definition of the name goes, not only the newest.
    include_scanner.macros.erase(operand_name(text));
}

// A definition or undefinition kept in place in the pending text: the scanner follows it at once,
// the preprocessor when the text is copied, after the code before it.
void change_macro_in_text(const char *word)
{
    const bool undefines = starts_with(word, "undef");
    const char *text = skip_blanks_and_backslashes(word + (undefines ? 5 : 6));
    const std::string name = operand_name(text);
    include_scanner.namesChangedInText.insert(name);
    if (undefines) {
        include_scanner.macros.erase(name);
        return;
    }
    const std::size_t nameLength = std::strcspn(text, " \t(=\\\n");
    const char *value = skip_blanks_and_backslashes(text + nameLength);
    if (*value == '=')
        ++value;
    include_scanner.macros[std::string(text, nameLength)].push_back({value, false});
}

void scan_file(const std::string &name, bool collect)
{
    std::FILE *file = std::fopen(name.c_str(), "r");
    if (!file)
        return;
    note_file_read(name.c_str());
    include_scanner.scannedFile = name;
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
        if (include_scanner.commentState == 0 && quote != 0) {
            i = (quote == '"' ? string_stops : character_stops).find_in(line, i);
            if (i < size && line[i] == quote)
                quote = 0;
            else
                ++i;  // the escaped character
            ++i;
            continue;
        }
        i = (include_scanner.commentState == 0 ? code_stops : comment_stops).find_in(line, i);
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
            include_scanner.commentState = 1;  // c is '*'
        } else if (i + 1 < size && line[i + 1] == '/') {
            include_scanner.commentState = 0;
        }
        ++i;
    }
    return 1;
}

void reset_comment_state()
{
    include_scanner.commentState = 0;
    include_scanner.directiveCommentOpen = false;
    include_scanner.codeDepth = 0;
    include_scanner.codeCommentOpen = false;
    include_scanner.digraphContext = DigraphContext{};
}

int read_scanner_line(std::string &line, RawReader &reader)
{
    if (!read_source_line(line, reader))
        return 0;
    std::string next;
    while (ends_with_continuation(line) && line.size() + 1 + RAW_LINE_LIMIT <= JOINED_LINE_LIMIT
           && read_source_line(next, reader)) {
        // The joined line holds a backslash-newline whatever the line end was.
        if (line[line.size() - 2] == '\r')
            line.erase(line.size() - 2, 1);
        line += '#';
        line += next;
    }
    replace_trigraphs(&line[0], static_cast<int>(line.size()));
    replace_digraphs(&line[0], static_cast<int>(line.size()), include_scanner.digraphContext);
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
        if (include_scanner.directiveCommentOpen && (!leave_directive_comment(line) ||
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
                include_scanner.directiveCommentOpen = true;
            }
        }
        if (start == line.size() || line[start] != '#') {
            if (collect && processed) {
                include_scanner.pendingText += "\n ";
                include_scanner.pendingText += line;
                include_scanner.pendingLines.push_back(lineNumber);
                // Once the code around directives kept in place is complete, it is copied.
                const char last = track_code_depth(line);
                include_scanner.codeInText = include_scanner.codeInText || last != 0;
                if (include_scanner.directivesInText && include_scanner.codeDepth == 0 && !include_scanner.codeCommentOpen && (last == ';' || last == '}'))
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
        const bool insideCode = include_scanner.codeDepth > 0;
        if (collect && processed && keeps_place_in_code(word) &&
            (insideCode || (include_scanner.codeInText && !starts_with(word, "include")))) {
            include_scanner.pendingText += "\n ";
            include_scanner.pendingText += line;
            include_scanner.pendingLines.push_back(lineNumber);
            if (insideCode)
                include_scanner.directivesInText = true;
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

void define_scanner_macro(const char *operand, bool collect)
{
    const char *text = skip_blanks_and_backslashes(operand);
    if (collect)
        include_scanner.pendingDirectives.push_back({text, false});
    pp_define_if_absent(spliced(text).c_str());
    const std::size_t nameLength = std::strcspn(text, " \t(=\\\n");
    const char *value = skip_blanks_and_backslashes(text + nameLength);
    if (*value == '=')
        ++value;
    include_scanner.macros[std::string(text, nameLength)].push_back({value, false});
}

void clear_scanner_lists()
{
    std::unordered_map<std::string, std::list<ScannerMacro>>().swap(include_scanner.macros);
    std::vector<PendingDirective>().swap(include_scanner.pendingDirectives);
    std::string().swap(include_scanner.pendingText);
    std::vector<int>().swap(include_scanner.pendingLines);
    include_scanner.directivesInText = false;
    include_scanner.codeInText = false;
    include_scanner.namesChangedInText.clear();
}

void reset_include_scanner() { include_scanner = IncludeScanner{}; }

IncludeScanner include_copier::include_scanner;

void copy_tested_includes()
{
    // The scanner's definitions and lookups go to the environment state's macros, where the
    // headers already copied have left theirs.
    const MacroTableScope environmentMacros(environment_tables().state->macros);
    clear_scanner_lists();
    for (const NameNode &macro : settings.defined_macros)
        define_scanner_macro(option_definition(macro.text).c_str(), false);
    if (!settings.std_define_file.empty())
        scan_file(settings.std_define_file, false);
    add_file_directory(settings.tested_file.c_str());
    scan_file(settings.tested_file, true);
    clear_scanner_lists();
    end_environment_prefix();
}
