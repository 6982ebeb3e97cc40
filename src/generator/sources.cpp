#include "generator/sources.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "generator/depfile.h"
#include "generator/header_reuse.h"
#include "generator/output.h"
#include "generator/settings.h"
#include "support/lex_context.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/char_set.h"
#include "support/files_read.h"
#include "support/memory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <unordered_set>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

// The generator's three tables and their preprocessor states, for the whole run.
struct GeneratorTables {
    SymbolTable environment_table;
    PreprocessorState environment_state;
    SymbolTable used_table;
    PreprocessorState used_state;
    SymbolTable scratch_table;
    PreprocessorState scratch_state;
    SymbolTable tested_table;
    PreprocessorState tested_state;
    bool tested_analysed = false;
};

GeneratorTables &tables()
{
    static GeneratorTables *instance = new GeneratorTables;  // lives for the process
    return *instance;
}

// A null-terminated list of the texts of a list option, for pp_init.
std::vector<const char *> text_list(const NameList &names)
{
    std::vector<const char *> texts;
    for (const NameNode &node : names)
        texts.push_back(node.text);
    texts.push_back(nullptr);
    return texts;
}

bool is_word_char(char c)
{
    static constexpr CharSet WORD_CHARS("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$");
    return WORD_CHARS.contains(c);
}

// Skips the literal that starts at text[i] (a quote), backslash escapes included; returns the
// index after its closing quote, or the end of the text.
std::size_t skip_literal(std::string_view text, std::size_t i)
{
    const char quote = text[i++];
    while (i < text.size() && text[i] != quote) {
        if (text[i] == '\\' && i + 1 < text.size())
            ++i;
        ++i;
    }
    return i < text.size() ? i + 1 : i;
}

// A place of the preprocessed text: its line, and the file that the last line marker before it
// names (empty before the first marker).
struct TextPlace {
    long line;
    std::string_view file;
};

// The last line marker before a position: where it starts, the text of its line number (none
// before the first marker, where the text starts at line 1) and the file it names.
struct LineMark {
    std::size_t start = 0;
    std::string_view number;  // data() is null before the first marker
    std::string_view file;
};

// A position of the text with the marker before it, whose line is counted only when it is used.
struct TextSpot {
    std::size_t position;
    LineMark mark;
};

// The places of spots, counted from their markers; the count goes on from the last place asked
// for when the next lies after it under the same marker, so asking in the order of the text
// counts each line once.
class PlaceCounter {
public:
    explicit PlaceCounter(std::string_view text) : text_(text) {}

    TextPlace place_of(const TextSpot &spot)
    {
        if (spot.mark.number.data() != number_ || spot.position < counted_) {
            number_ = spot.mark.number.data();
            counted_ = spot.mark.start;
            line_ = number_ ? std::strtol(std::string(spot.mark.number).c_str(), nullptr, 10) - 1 : 1;
        }
        line_ += static_cast<long>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_),
                                              text_.begin() + static_cast<std::ptrdiff_t>(spot.position), '\n'));
        counted_ = spot.position;
        return {line_, spot.mark.file};
    }

private:
    std::string_view text_;
    // The count so far, under the marker whose number this is (none: before the first marker).
    const char *number_ = nullptr;
    std::size_t counted_ = 0;
    long line_ = 1;
};

std::string line_marker(const TextPlace &place)
{
    return "#line " + std::to_string(place.line) + " \"" + std::string(place.file) + "\"\n";
}

// The last character before `position` other than white space and line markers, or 0.
char previous_significant(std::string_view text, std::size_t position)
{
    while (position > 0) {
        const char c = text[position - 1];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            --position;
            continue;
        }
        const std::size_t lineStart = text.rfind('\n', position - 1);
        const std::size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
        if (text.compare(begin, 6, "#line ") != 0)
            return c;
        position = begin;
    }
    return 0;
}

// Whether the file-scope text before a ; may be the head of a K&R definition with its first
// parameter declaration (int f(a, b) int a;): a group of names at parenthesis depth 0 followed by
// a word.
bool holds_kr_head(std::string_view segment)
{
    static const std::unordered_set<std::string_view> TYPE_WORDS = {
        "void", "char", "short", "int", "long", "float", "double", "signed", "unsigned", "_Bool", "bool",
        "struct", "union", "enum", "const", "volatile", "register", "auto", "static", "extern", "typedef"};
    // Once a group holds something else, only literals and parentheses matter up to its end.
    static constexpr CharSet groups("\"'()");
    int depth = 0;
    bool names = true;  // the innermost group holds only names and commas so far
    for (std::size_t i = 0; i < segment.size();) {
        if (!names) {
            i = groups.find_in(segment, i);
            if (i == segment.size())
                break;
        }
        const char c = segment[i];
        if (c == '"' || c == '\'') {
            i = skip_literal(segment, i);
            names = false;
            continue;
        }
        if (is_word_char(c)) {
            const std::size_t start = i;
            while (i < segment.size() && is_word_char(segment[i]))
                ++i;
            if (names && TYPE_WORDS.count(segment.substr(start, i - start)) > 0)
                names = false;
            continue;
        }
        ++i;
        if (c == '(') {
            ++depth;
            names = true;
        } else if (c == ')') {
            if (depth > 0 && --depth == 0 && names) {
                std::size_t next = i;
                while (next < segment.size() && std::isspace(static_cast<unsigned char>(segment[next])))
                    ++next;
                if (next < segment.size() && is_word_char(segment[next]))
                    return true;
            }
            names = false;
        } else if (c != ',' && !std::isspace(static_cast<unsigned char>(c))) {
            names = false;
        }
    }
    return false;
}

// The text with the extern declarations of its blocks, at any depth, moved ahead of the functions
// that hold them, so that the names they declare are known with their prototypes when the
// function bodies are read, and after the declarations they use. Each declaration is written at
// file scope after the declaration or function before that function, between line markers that
// keep every line where it was (for a K&R definition, before the declaration that holds its
// head); `ahead` receives those that have no such place (in the first function of the text), to
// be parsed before the text. Empty when the text has no such declaration.
std::string with_block_level_externs(const char *preprocessed, std::string &ahead)
{
    const std::string_view text(preprocessed);
    // At file scope only literals, braces, the ; that ends a declaration and the # of line
    // markers matter; inside a block also the keyword extern. The text ends with a NUL and holds
    // no other, so the C library's span search finds them.
    static constexpr const char *structure = "\"'{};#";
    static constexpr const char *block_structure = "\"'{}#";
    static constexpr std::string_view MARKER = "#line ";
    static constexpr std::string_view EXTERN = "extern";
    static constexpr std::size_t NO_PLACE = std::string_view::npos;

    LineMark mark;
    PlaceCounter places(text);

    // The file-scope declarations since the end of the last function: the place before each and
    // the ; that ends it. Whether one may hold the head of a K&R definition is asked only when a
    // K&R definition's body begins, of the last first.
    struct Declaration {
        std::size_t boundary;  // NO_PLACE for the first declaration of the text
        TextSpot before;
        std::size_t end;
    };
    std::vector<Declaration> declarations;
    const auto kr_head_declaration = [&]() -> const Declaration * {
        for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
            const std::size_t start = it->boundary == NO_PLACE ? 0 : it->boundary;
            if (holds_kr_head(text.substr(start, it->end - start)))
                return &*it;
        }
        return nullptr;
    };

    // Where the declarations of the current function go, and what each place receives.
    std::size_t boundary = NO_PLACE;
    TextSpot boundarySpot{0, mark};
    std::size_t insertion = NO_PLACE;
    TextSpot insertionSpot{0, mark};
    bool inFunction = false;
    struct Insertion {
        std::size_t position;
        TextPlace place;  // of the position, where the text goes on after the declarations
        std::string declarations;
    };
    std::vector<Insertion> inserted;  // in the order of the text

    // The next occurrence of "extern" at or after the position it was last looked for from, or
    // the end of the text; looked for again once the scan has gone past it.
    std::size_t nextExtern = 0;
    const auto extern_from = [&](std::size_t from) {
        if (nextExtern < from) {
            const void *found = memmem(preprocessed + from, text.size() - from, EXTERN.data(), EXTERN.size());
            nextExtern = found ? static_cast<std::size_t>(static_cast<const char *>(found) - preprocessed) : text.size();
        }
        return nextExtern;
    };

    int depth = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (depth > 0) {
            const std::size_t stop = i + std::strcspn(preprocessed + i, block_structure);
            const std::size_t start = extern_from(i);
            if (start < stop) {
                // Only the keyword itself, not the inside or the end of a longer word
                // ("externalDict", "some_extern", a member or an enumeration constant), starts a
                // declaration.
                i = start + EXTERN.size();
                if ((start > 0 && is_word_char(text[start - 1])) || (i < text.size() && is_word_char(text[i])))
                    continue;
                std::size_t end = i;
                while (end < text.size() && text[end] != ';' && text[end] != '{' && text[end] != '}') {
                    if (text[end] == '"' || text[end] == '\'')
                        end = skip_literal(text, end);
                    else
                        ++end;
                }
                if (end == text.size() || text[end] != ';') {
                    // Any later word before that brace or end would be abandoned at the same place.
                    i = end;
                    continue;
                }
                if (insertion != NO_PLACE && (inserted.empty() || inserted.back().position != insertion))
                    inserted.push_back({insertion, places.place_of(insertionSpot), "\n"});
                const TextPlace place = places.place_of({start, mark});
                std::string declaration = place.file.empty() ? std::string() : line_marker(place);
                declaration.append(text, start, end + 1 - start);
                declaration += '\n';
                if (insertion == NO_PLACE)
                    ahead += declaration;
                else
                    inserted.back().declarations += declaration;
                i = end + 1;
                continue;
            }
            i = stop;
        } else {
            i += std::strcspn(preprocessed + i, structure);
        }
        if (i == text.size())
            break;
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = skip_literal(text, i);
            continue;
        }
        if (c == ';') {
            // Only at file scope: the end of a declaration.
            declarations.push_back({boundary, boundarySpot, i});
            boundary = ++i;
            boundarySpot = {boundary, mark};
            continue;
        }
        if (c == '{') {
            if (depth++ == 0) {
                // A function body follows the ) of its declarator; after a ; it is a K&R
                // definition, whose parameter declarations leave no place inside its head: its
                // place is before the last declaration that may hold that head, if any.
                const char before = previous_significant(text, i);
                inFunction = before == ')' || before == ';';
                if (before == ';') {
                    const Declaration *head = kr_head_declaration();
                    insertion = head ? head->boundary : NO_PLACE;
                    if (head)
                        insertionSpot = head->before;
                } else {
                    insertion = boundary;
                    insertionSpot = boundarySpot;
                }
                if (insertion != NO_PLACE && insertionSpot.mark.file.empty())
                    insertion = NO_PLACE;
            }
            ++i;
            continue;
        }
        if (c == '}') {
            if (--depth == 0 && inFunction) {
                boundary = i + 1;
                boundarySpot = {boundary, mark};
                declarations.clear();
            }
            depth = std::max(depth, 0);
            ++i;
            continue;
        }
        // A # that begins a line marker "#line N \"name\"" at the start of a line: the next line
        // is line N.
        const std::size_t start = i++;
        if ((start > 0 && text[start - 1] != '\n') || text.compare(start, MARKER.size(), MARKER) != 0)
            continue;
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        const std::string_view marker = text.substr(start + MARKER.size(), newline - start - MARKER.size());
        const std::size_t open = marker.find('"');
        const std::size_t close = marker.rfind('"');
        if (open == std::string_view::npos || close == open)
            continue;
        mark = {start, marker.substr(0, open), marker.substr(open + 1, close - open - 1)};
        i = newline;
    }

    if (inserted.empty())
        return std::string();
    std::string result;
    result.reserve(text.size() + 64 * inserted.size());
    std::size_t copied = 0;
    for (const Insertion &insertion : inserted) {
        result.append(text, copied, insertion.position - copied);
        // The rest of the line goes on at its own place.
        result += insertion.declarations + line_marker(insertion.place);
        copied = insertion.position;
    }
    result.append(text, copied, text.size() - copied);
    return result;
}

bool same_existing_file(const std::string &a, const std::string &b)
{
    struct stat first {};
    struct stat second {};
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

std::string include_text(const std::string &file) { return "#include \"" + file + "\""; }

}  // namespace

// A template run analyses every source several times (the include copy, the declarations, the
// environment and the services each read the tested file and its headers): a message that an
// earlier analysis gave at the same place is neither shown nor counted again.
void analysis_report(int kind, const char *code, const QString &argument, const char *file, int line)
{
    static auto *const seen = new std::unordered_set<std::string>;  // lives for the process
    std::string key = std::to_string(kind);
    for (const std::string &part : {std::string(code ? code : ""), message_bytes(argument), std::string(file ? file : "")})
        key += '\0' + part;
    key += '\0' + std::to_string(line);
    if (seen->insert(key).second)
        report_message(kind, code, argument, file, line);
}

AnalysisTables environment_tables() { return {&tables().environment_table, &tables().environment_state}; }

AnalysisTables used_file_tables() { return {&tables().used_table, &tables().used_state}; }

AnalysisTables scratch_tables() { return {&tables().scratch_table, &tables().scratch_state}; }

AnalysisTables tested_tables() { return {&tables().tested_table, &tables().tested_state}; }

SymbolTable *tested_file_table()
{
    const AnalysisTables tested = tested_tables();
    if (!tables().tested_analysed) {
        tables().tested_analysed = true;
        std::string file = settings.tested_file;
        complete_file_name(file, KIND_SOURCE);
        prepare_tables(tested, 0);
        parse_source_file(file, tested);
    }
    return tested.table;
}

void clear_generator_tables()
{
    GeneratorTables &all = tables();
    if (all.tested_analysed)
        pp_reset(all.tested_state.macros, 0);
    for (SymbolTable *table : {&all.environment_table, &all.used_table, &all.scratch_table, &all.tested_table})
        clear_table(table);
    all.tested_analysed = false;
}

void complete_file_name(std::string &name, FileKind kind)
{
    std::vector<char> directory(name.size() + 3);
    std::vector<char> file(name.size() + 1);
    split_directory(name.c_str(), directory.data(), file.data());
    std::vector<char> extension(file.size());
    std::vector<char> stem(file.size());
    split_extension(file.data(), extension.data(), stem.data());

    std::string completed = std::string(directory.data()) + stem.data();
    if (extension[0]) {
        completed += std::string(".") + extension.data();
    } else {
        static const FileKind completed_kinds[] = {FILE_PTU, FILE_LIS, FILE_SMB, FILE_DEF,
                                                   FILE_EXC, FILE_EXH, FILE_CPP, FILE_EXI};
        const bool completes = std::find(std::begin(completed_kinds), std::end(completed_kinds), kind) !=
                               std::end(completed_kinds);
        const char *default_extension = completes ? file_name_variable(kind) : nullptr;
        if (default_extension && *default_extension)
            completed += std::string(".") + default_extension;
    }
    name = completed;
}

FileNameDifference file_name_difference(const std::string &a, const std::string &b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size() && a[i] == b[j]) {
        if (a[i] == '\\') {
            const bool a_pair = i + 1 < a.size() && a[i + 1] == '\\';
            const bool b_pair = j + 1 < b.size() && b[j + 1] == '\\';
            if (a_pair && !b_pair)
                ++i;
            else if (b_pair && !a_pair)
                ++j;
        }
        ++i;
        ++j;
    }
    return {a.size() - i, b.size() - j};
}

bool same_file_name(const std::string &a, const std::string &b)
{
    const FileNameDifference d = file_name_difference(a, b);
    return d.leftInFirst == 0 && d.leftInSecond == 0;
}

bool denotes_same_file(const std::string &a, const std::string &b)
{
    const auto in_directory = [](const std::string &name) {
        return name.find('/') == std::string::npos ? "./" + name : name;
    };
    return same_file_name(a, b) || same_file_name(in_directory(a), in_directory(b)) || same_existing_file(a, b);
}

char *preprocess_with(const char *text, PreprocessorState *state, int firstLine, AnalyserCallback report)
{
    char *result = nullptr;
    pp_preprocess_text(text, 0, "", firstLine, &result, state->macros, report ? report : analysis_report);
    return result;
}

void parse_text(const char *text, SymbolTable *table, const char *unit, const char *scope)
{
    parse_declarations(text, table, scope, unit, 0, analysis_report, 1);
}

void prepare_tables(AnalysisTables analysis, int mode)
{
    reset_table(analysis.table);
    const std::vector<const char *> directories = text_list(settings.include_directories);
    const std::vector<const char *> defines = text_list(settings.defined_macros);
    // The options' definitions report through the run's callback (a malformed -DEFINE), also when
    // this state is the first one the run prepares.
    analyser_callback = analysis_report;
    pp_init(settings.dialect, defines.data(), directories.data(), nullptr,
            analysis.state->macros, mode);
    if (settings.std_define_file.empty()) {
        parse_standard_defines(nullptr, analysis);
        return;
    }
    char *text = nullptr;
    pp_preprocess_text(include_text(settings.std_define_file).c_str(), 1, "", 0, &text, analysis.state->macros,
                       analysis_report);
    parse_standard_defines(text, analysis);
    xrelease(text);
}

void parse_source_file(const std::string &file, AnalysisTables analysis)
{
    std::string include = include_text(file);
    char *name = preprocess_with(file.c_str(), analysis.state);
    if (name && (name[0] == '<' || name[0] == '"'))
        include = std::string("#include ") + name;
    xrelease(name);

    char *text = preprocess_with(include.c_str(), analysis.state);
    if (!text)
        return;
    std::string ahead;
    const std::string moved = with_block_level_externs(text, ahead);
    if (!ahead.empty())
        parse_text(ahead.c_str(), analysis.table, file.c_str(), "");
    const char *const parsed = moved.empty() ? text : moved.c_str();
    // The headers the environment state parsed already, when the tested analysis would read them
    // alike, are taken from it.
    const std::size_t rest = ahead.empty() ? take_environment_prefix(parsed, analysis) : std::string::npos;
    decl_parse.continuesText = rest != std::string::npos;
    parse_text(rest != std::string::npos ? parsed + rest : parsed, analysis.table, file.c_str(), "");
    xrelease(text);
}

void init_long_lived_tables()
{
    const int counter = pp.counter;
    prepare_tables(environment_tables(), 1);
    // The used-files pair serves only the used files of a template run. Preparing it reads the
    // standard-define file again, which leaves the rest of the run as it was (the directories of
    // its incl_std pragma are listed already, its other pragmas set again what they set), unless
    // the file takes values of __COUNTER__: the pair is then prepared all the same, so that the
    // sources take the values they always took.
    const bool used = !settings.used_files.empty() && !prepro_only_run;
    if (used || pp.counter != counter)
        prepare_tables(used_file_tables(), 0);
}

void back_up_generated_file()
{
    // An existing output is renamed whether or not it is readable, so that it is never lost.
    const std::string &name = settings.generated_file;
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0)
        return;
    const QString argument = text_from_bytes(name.c_str());
    if (backup_output_file(name) != 0)
        report_fatal_error("IMPFICREN", argument);
    report_information("FICRENAME", argument);
}

void install_generated_files()
{
    // These messages are the run's own, at no place of a source.
    set_message_file(nullptr);
    set_message_line(0);
    // The run has read all it reads: its depfile can name them, and is refused like any other
    // output when it is one of them.
    write_depfile();
    // Compared by device and inode, so that another spelling of a header, or a link to it, is
    // caught as well as its own name.
    std::vector<std::string> outputs = pending_output_names();
    outputs.push_back(settings.generated_file + "_bck");
    for (const std::string &output : outputs) {
        struct stat status {};
        if (stat(output.c_str(), &status) != 0)
            continue;
        for (const FileRead &input : files_read())
            if (input.device == status.st_dev && input.inode == status.st_ino)
                report_fatal_error("IMPOUVFIC", text_from_bytes(output.c_str()));
    }
    back_up_generated_file();
    install_output_files();
}

void preprocess_only()
{
    prepro_only_run = 1;
    complete_file_name(settings.tested_file, KIND_SOURCE);

    // Every spelling of the tested file is refused: the literal one, the one with the directory
    // that completion gives ("./calc.c" for "calc.c"), and any other path to the same file. No
    // extension is added to the generated name: the output is written under the name as given, so
    // "calc" is not "calc.c".
    const std::string &tested = settings.tested_file;
    const std::string &generated = settings.generated_file;
    if (denotes_same_file(generated, tested))
        report_fatal_error("IMPOUVFIC", text_from_bytes(generated.c_str()));

    init_long_lived_tables();
    std::FILE *stream = nullptr;
    open_output_file(generated, OUTPUT_WRITE, &stream);

    char *text = nullptr;
    pp_preprocess_text(include_text(tested).c_str(), 0, "", 1, &text, environment_tables().state->macros,
                       analysis_report);
    if (text && *text)
        write_line(generated, stream, text, std::strlen(text));
    xrelease(text);
    close_output_file(generated, stream);
    install_generated_files();
}
