#include "generator/header_reuse.h"

#include "declarations/decl_lexer.h"
#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "declarations/table_copy.h"
#include "declarations/types.h"
#include "diagnostics/reporter.h"
#include "generator/name_uses.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"

#include <cstring>
#include <set>
#include <unordered_map>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The run-wide state that a parse reads besides its table and the enumerator values.
struct ParseGlobals {
    int32_t anonymousCount = 0;
    int pack = 0;
    std::vector<int> packStack;
    bool extensions = false;
    std::vector<int32_t> sizes;
    int32_t charUnsigned = 0;
    std::size_t modifierWords = 0;

    bool operator==(const ParseGlobals &other) const
    {
        return anonymousCount == other.anonymousCount && pack == other.pack && packStack == other.packStack &&
               extensions == other.extensions && sizes == other.sizes && charUnsigned == other.charUnsigned &&
               modifierWords == other.modifierWords;
    }
    bool operator!=(const ParseGlobals &other) const { return !(*this == other); }
    // The same but for the count of unnamed members, whose names a copy can take again.
    bool alike(const ParseGlobals &other) const
    {
        ParseGlobals counted = other;
        counted.anonymousCount = anonymousCount;
        return *this == counted;
    }
};

ParseGlobals current_globals()
{
    ParseGlobals globals;
    globals.anonymousCount = anonymous_counter;
    globals.pack = decl_lexer.pack;
    globals.packStack = decl_lexer.packStack;
    globals.extensions = decl_lexer.extensionsOn;
    globals.sizes.assign(std::begin(target_sizes), std::end(target_sizes));
    globals.charUnsigned = char_is_unsigned;
    globals.modifierWords = type_modifier_word_count();
    return globals;
}

std::set<std::string> system_directories()
{
    std::set<std::string> directories;
    for (const SystemDir *directory = system_dirs; directory != nullptr; directory = directory->next)
        directories.insert(directory->directory);
    return directories;
}

// Whether the parse that just ended stopped between two external declarations: a parse of more
// text after it would have gone on from the state a new parse starts in. A parse that met syntax
// errors qualifies when the parser had recovered from the last of them (three tokens shifted
// since) before it read the end of the text, and no error came after: it then went on as a parse
// without errors, and the same text from the same state gives the same messages at the same places.
bool ended_between_declarations()
{
    const DeclParse &parse = decl_parse;
    const TokenHistory &history = parse.tokens;
    const EndOfText &end = parse.end;
    const bool settled = end.read ? end.recovery == 0 && end.syntaxErrors == parse.syntaxErrors && !end.valuesPending &&
                                        end.storage == 0
                                  : parse.syntaxErrors == 0;
    return settled && !parse.takingBody && history.parentheses.empty() &&
           history.recordBraces.empty() && !history.typeSpecified && !history.afterPointer &&
           !history.typedefDeclaration && (history.last == 0 || history.last == ';' || history.last == '}') &&
           parse.layout.bodies.empty() && parse.layout.beforeBody == nullptr && parse.pendingEnumBase == nullptr &&
           decl_lexer.standardAttributes.empty();
}

// ---------------------------------------------------------------------------------------------
// Lines of a preprocessed text.

// The line [start, end) (end at its newline or the end of the text).
struct Line {
    const char *start;
    const char *end;
};

Line line_at(const char *p)
{
    const char *end = std::strchr(p, '\n');
    return {p, end != nullptr ? end : p + std::strlen(p)};
}

const char *after(Line line) { return *line.end == '\n' ? line.end + 1 : line.end; }

// A line of blanks as the analysis's lexer reads them (a carriage return of a CRLF text among them).
bool blank(Line line)
{
    for (const char *p = line.start; p < line.end; ++p)
        if (!decl_blank(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// "#line N" or "#line N "name"", as the preprocessor writes them; `named` tells which.
bool line_marker(Line line, bool *named)
{
    static constexpr std::string_view word = "#line ";
    const std::string_view text(line.start, static_cast<std::size_t>(line.end - line.start));
    if (text.compare(0, word.size(), word) != 0)
        return false;
    std::size_t i = word.size();
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i == digits)
        return false;
    *named = i < text.size();
    if (!*named)
        return true;
    return text.size() >= i + 3 && text[i] == ' ' && text[i + 1] == '"' && text.back() == '"' &&
           text.find('"', i + 2) == text.size() - 1;
}

// Blank lines and line markers give the parse no token.
bool gap(Line line)
{
    bool named = false;
    return blank(line) || line_marker(line, &named);
}

// The first line of a text that gives the parse tokens, or null; *marker is then the last line
// marker naming a file before it (null when none).
const char *first_token_line(const char *text, const char **marker)
{
    *marker = nullptr;
    for (const char *p = text; *p != '\0';) {
        const Line line = line_at(p);
        bool named = false;
        if (line_marker(line, &named)) {
            if (named)
                *marker = line.start;
        } else if (!blank(line)) {
            return line.start;
        }
        p = after(line);
    }
    return nullptr;
}

bool token_free(const char *text)
{
    const char *marker = nullptr;
    return first_token_line(text, &marker) == nullptr;
}

// What of a parsed text decides its parse: from the line marker naming a file that precedes its
// first line with tokens, to the end of its last line with tokens. Empty when the text has no
// token; false when no such marker precedes the first one.
bool region_of(const char *text, std::string &region)
{
    region.clear();
    const char *start = nullptr;
    const char *first = first_token_line(text, &start);
    if (first == nullptr)
        return true;
    if (start == nullptr)
        return false;
    // The last line with tokens, from the end: the lines after it are blank or line markers.
    const char *end = text + std::strlen(text);
    for (;;) {
        const char *lineEnd = end > text && end[-1] == '\n' ? end - 1 : end;
        const char *lineStart = lineEnd;
        while (lineStart > text && lineStart[-1] != '\n')
            --lineStart;
        if (!gap({lineStart, lineEnd}))
            break;
        end = lineStart;
    }
    if (end <= first || end[-1] != '\n')
        return false;
    region.assign(start, end);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The prefix.

struct Prefix {
    bool open = false;        // the environment's parses are being recorded
    bool ready = false;       // the copy is kept for the tested analysis
    SymbolTable table;        // the environment's table at the end of the prefix
    ParseGlobals globals;     // at the end of the environment's standard-define parse
    int32_t anonymousEnd = 0; // the count of unnamed members after the last header's parse
    bool reportedName = false;  // a message given during a header's parse spells an unnamed member's name
    std::string standardText; // what that parse read
    std::vector<std::string> regions;
    NameReportLog reports;
    std::vector<std::pair<const char *, const char *>> enumeratorLookups;
    std::set<std::string> systemDirs;  // in_system_directory answers alike for the same directories
    // The tested analysis's standard-define parse.
    bool testedStandardSeen = false;
    std::string testedStandardText;
    ParseGlobals testedGlobals;
};

bool reuse_enabled = true;
HeaderReuseCounts counts{0, 0};

Prefix &prefix()
{
    static Prefix *instance = new Prefix;  // lives for the process
    return *instance;
}

void record_enumerator_lookup(const char *name, const char *answer)
{
    prefix().enumeratorLookups.emplace_back(name, answer);
}

void forget_prefix()
{
    Prefix &kept = prefix();
    clear_table(&kept.table);
    kept.open = false;
    kept.ready = false;
    kept.regions.clear();
    kept.reports.reports.clear();
    kept.enumeratorLookups.clear();
    kept.standardText.clear();
    kept.reportedName = false;
}

void report_while_recording(int kind, const char *code, const QString &argument, const char *file, int line)
{
    if (message_bytes(argument).find(anonymous_member_prefix()) != std::string::npos)
        prefix().reportedName = true;
    analysis_report(kind, code, argument, file, line);
}

// Parses with the enumerator lookups recorded; true when the parse ended between declarations.
bool parse_recorded(const char *text, SymbolTable *table, const char *unit)
{
    enumerator_value_lookup_hook = record_enumerator_lookup;
    parse_declarations(text, table, "", unit, 0, report_while_recording, 1);
    analyser_callback = analysis_report;  // as parse_text leaves it
    enumerator_value_lookup_hook = nullptr;
    return ended_between_declarations();
}

// Whether every pragma line of a text comes before its first line of code: the code of a parse
// that starts with the target sizes the pragmas set is read as that of one that starts with others.
bool pragmas_lead(const char *text)
{
    bool code = false;
    for (const char *p = text; *p != '\0';) {
        const Line line = line_at(p);
        const char *q = line.start;
        while (q < line.end && (*q == ' ' || *q == '\t'))
            ++q;
        if (q < line.end && *q == '#') {
            if (std::strncmp(q, "#line ", 6) != 0 && code)
                return false;
        } else if (!blank(line)) {
            code = true;
        }
        p = after(line);
    }
    return true;
}

// Of what the standard-define text's parse changes, the target sizes alone (which its sizeof
// and signof pragmas set, before its code) leave a later parse of the same text the same.
bool only_sizes_changed(const ParseGlobals &before, const ParseGlobals &after)
{
    ParseGlobals sized = before;
    sized.sizes = after.sizes;
    sized.charUnsigned = after.charUnsigned;
    return sized == after;
}

void close_prefix()
{
    Prefix &kept = prefix();
    if (!kept.open)
        return;
    kept.open = false;
    if (kept.regions.empty()) {
        forget_prefix();
        return;
    }
    copy_table(environment_tables().table, &kept.table);
    kept.ready = true;
}

// Whether two texts give a parse the same tokens at the same places.
bool same_parse(const std::string &a, const std::string &b)
{
    if (a == b)
        return true;
    std::string regionA;
    std::string regionB;
    return region_of(a.c_str(), regionA) && region_of(b.c_str(), regionB) && regionA == regionB;
}

// Whether the unnamed members of the headers can be given the tested analysis's numbers by name:
// none was made, or the numbers stay, or their names are found nowhere else (no text of the
// headers, no message of their parse, no declaration text the collection took).
bool members_renamable()
{
    const Prefix &kept = prefix();
    if (kept.anonymousEnd == kept.globals.anonymousCount || anonymous_counter == kept.globals.anonymousCount)
        return true;
    if (kept.reportedName)
        return false;
    const char *const name = anonymous_member_prefix();
    for (const std::string &region : kept.regions)
        if (region.find(name) != std::string::npos)
            return false;
    for (const RecordedReport &report : kept.reports.reports)
        for (const RecordedFacts &recorded : report.facts)
            if (recorded.facts.text != nullptr && std::strstr(recorded.facts.text, name) != nullptr)
                return false;
    return true;
}

bool same_lookups()
{
    for (const auto &lookup : prefix().enumeratorLookups) {
        const char *now = enumerator_value_text(lookup.first);
        if (now != lookup.second && (now == nullptr || lookup.second == nullptr || std::strcmp(now, lookup.second) != 0))
            return false;
    }
    return true;
}

// Where in `text` the part after the prefix's regions starts, or npos when the text does not
// begin with them as the tested analysis would need.
std::size_t end_of_regions(const char *text)
{
    const char *p = text;
    for (const std::string &region : prefix().regions) {
        if (region.empty())
            continue;
        for (;;) {
            if (*p == '\0')
                return std::string::npos;
            if (std::strncmp(p, region.data(), region.size()) == 0)
                break;
            const Line line = line_at(p);
            if (!gap(line))
                return std::string::npos;
            p = after(line);
        }
        p += region.size();
    }
    // What follows starts with the position of its first token.
    const char *marker = nullptr;
    if (first_token_line(p, &marker) != nullptr && marker == nullptr)
        return std::string::npos;
    return static_cast<std::size_t>(p - text);
}

}  // namespace

void parse_standard_defines(const char *text, AnalysisTables analysis)
{
    Prefix &kept = prefix();
    const bool present = text != nullptr && *text != '\0';
    if (analysis.table == environment_tables().table) {
        forget_prefix();
        kept.testedStandardSeen = false;
        if (!reuse_enabled) {
            if (present)
                parse_text(text, analysis.table, "", "");
            return;
        }
        kept.open = true;
        kept.systemDirs = system_directories();
        kept.standardText = present ? text : "";
        const ParseGlobals before = current_globals();
        const bool clean = !present || (parse_recorded(text, analysis.table, "") && pragmas_lead(text));
        kept.globals = current_globals();
        kept.anonymousEnd = kept.globals.anonymousCount;
        if (!clean || !only_sizes_changed(before, kept.globals))
            forget_prefix();
        return;
    }
    if (analysis.table == tested_tables().table) {
        kept.testedStandardSeen = true;
        kept.testedStandardText = present ? text : "";
        kept.testedGlobals = current_globals();
    }
    if (present)
        parse_text(text, analysis.table, "", "");
}

void parse_environment_text(const char *text, const char *unit, bool include)
{
    Prefix &kept = prefix();
    SymbolTable *const table = environment_tables().table;
    if (kept.open && !token_free(text)) {
        if (!include) {
            close_prefix();
        } else {
            std::string region;
            const bool fresh = current_globals().alike(kept.globals) && anonymous_counter == kept.anonymousEnd;
            start_recording_name_reports(kept.reports);
            const bool clean = parse_recorded(text, table, unit) && current_globals().alike(kept.globals);
            const bool complete = stop_recording_name_reports();
            kept.anonymousEnd = anonymous_counter;
            if (fresh && clean && complete && region_of(text, region))
                kept.regions.push_back(std::move(region));
            else
                forget_prefix();
            return;
        }
    }
    parse_text(text, table, unit, "");
}

void end_environment_prefix() { close_prefix(); }

std::size_t take_environment_prefix(const char *text, AnalysisTables analysis)
{
    Prefix &kept = prefix();
    if (!kept.ready || analysis.table != tested_tables().table)
        return std::string::npos;
    kept.ready = false;
    const ParseGlobals now = current_globals();
    const bool testedStartsAlike = kept.testedStandardSeen && same_parse(kept.testedStandardText, kept.standardText) &&
                                   kept.testedGlobals.alike(kept.globals) && now.alike(kept.globals) &&
                                   kept.testedGlobals.anonymousCount == now.anonymousCount;
    const bool collectsAlike = collecting_names != 0 && name_collection_installed() && !name_reports_pending() &&
                               system_directories() == kept.systemDirs;
    const std::size_t rest = testedStartsAlike && collectsAlike && same_lookups() && members_renamable()
                                 ? end_of_regions(text)
                                 : std::string::npos;
    ++(rest != std::string::npos ? counts.taken : counts.refused);
    if (rest != std::string::npos) {
        // The table of the tested standard-define parse, the same as the environment's, goes
        // with the copy's other half.
        SymbolTable *const tested = analysis.table;
        std::swap(tested->buckets, kept.table.buckets);
        tested->index.swap(kept.table.index);
        // The unnamed members take the numbers the tested analysis gives them.
        const int32_t made = kept.anonymousEnd - kept.globals.anonymousCount;
        if (made > 0 && anonymous_counter != kept.globals.anonymousCount) {
            std::unordered_map<const char *, const char *> names;
            for (int32_t k = 1; k <= made; ++k)
                names.emplace(anonymous_member_name(kept.globals.anonymousCount + k), anonymous_member_name(anonymous_counter + k));
            rename_symbols(tested, names);
        }
        anonymous_counter += made;
        replay_name_reports(kept.reports);
    }
    forget_prefix();
    return rest;
}

void drop_environment_prefix()
{
    forget_prefix();
    prefix().testedStandardSeen = false;
}

HeaderReuseCounts header_reuse_counts() { return counts; }

void set_header_reuse(bool enabled) { reuse_enabled = enabled; }
