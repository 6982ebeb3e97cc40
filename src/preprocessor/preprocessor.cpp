// The preprocessor's entry points: initialisation for a macro table, preprocessing of a text,
// the reset at the end of a source, the include search list and the target settings.
#include "preprocessor/preprocessor.h"

#include "diagnostics/reporter.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/directives.h"
#include "preprocessor/expansion.h"
#include "preprocessor/include_memo.h"
#include "support/deep_stack.h"
#include "preprocessor/macros.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

// Drives the preprocessor from outside: pp_init prepares a macro table, pp_preprocess_text turns
// one text into output, and pp_reset clears up after a source. All of them work on the global pp
// and point pp.macro_table at the caller's table first. Include directories form a doubly linked
// list that pp_init rebuilds on request and that include handling extends at the tail.
// Definitions, files and texts are each fed in as an input level pushed on the shared stack.
// Conditionals and the output line count carry over from one text to the next.
int32_t target_sizes[6] = {8, 16, 32, 32, 64, 32};
int32_t char_is_unsigned = 0;
SizeofPragma *sizeof_pragmas = nullptr;
void (*typedef_size_hook)(const char *name, int bits) = nullptr;
void (*typedef_sign_hook)(const char *name, int isUnsigned) = nullptr;
TypeModifier *type_modifiers = nullptr;
TypeModifier *type_modifiers_tail = nullptr;
SystemDir *system_dirs = nullptr;

SearchDir *search_list = nullptr;
SearchDir *search_list_tail = nullptr;
// Length of the longest directory linked since build_search_list last set it to 19; emptying the
// list alone does not lower it.
int32_t max_include_len = 19;

namespace {

constexpr int INITIAL_OUTPUT = 30;

// The two built-in entries, appended on request; never freed.
char usr_include[] = "/usr/include";
char usr_local_include[] = "/usr/local/include";
SearchDir builtin_dirs[2] = {
    {nullptr, &builtin_dirs[1], usr_include, nullptr},
    {&builtin_dirs[0], nullptr, usr_local_include, nullptr},
};

// Built-in entries and their names are static storage, so they must never reach the release
// functions.
bool is_builtin(const SearchDir *entry) { return entry == &builtin_dirs[0] || entry == &builtin_dirs[1]; }

// The directories that incl_std pragmas put on the search list since it was built. Every state
// of a run preprocesses the standard-define file, whose pragma names the same directories again.
std::unordered_set<std::string> standard_dirs;

// Appends at the tail, so directories keep the order in which they were added. A null directory is
// linked but does not count towards max_include_len.
void link_search_dir(SearchDir *entry, std::size_t length)
{
    entry->previous = search_list_tail;
    entry->next = nullptr;
    if (search_list_tail != nullptr)
        search_list_tail->next = entry;
    else
        search_list = entry;
    search_list_tail = entry;
    if (entry->directory != nullptr && length > static_cast<std::size_t>(max_include_len))
        max_include_len = static_cast<int32_t>(length);
}

void link_search_dir(SearchDir *entry)
{
    link_search_dir(entry, entry->directory != nullptr ? std::strlen(entry->directory) : 0);
}

// An entry for the `length` bytes of `directory`.
SearchDir *append_directory_entry(const char *directory, std::size_t length)
{
    // Zeroed memory leaves prefix null, which marks it as not yet built for the first search that
    // needs it.
    auto *entry = static_cast<SearchDir *>(record_allocate_zeroed(sizeof(SearchDir)));
    entry->directory = static_cast<char *>(xmalloc(length + 1));
    // Copies by length because the source may be the front part of a longer path, with no NUL at
    // the cut.
    std::memcpy(entry->directory, directory, length);
    entry->directory[length] = '\0';
    link_search_dir(entry, length);
    return entry;
}

void empty_search_list()
{
    SearchDir *entry = search_list;
    while (entry != nullptr) {
        // The successor is read first, since the entry is released or unlinked below.
        SearchDir *next = entry->next;
        if (is_builtin(entry)) {
            entry->previous = nullptr;
            entry->next = nullptr;
        } else {
            xrelease(entry->directory);
            record_release(entry, sizeof(SearchDir));
        }
        entry = next;
    }
    search_list = nullptr;
    search_list_tail = nullptr;
    // Forgetting the names lets append_standard_dir put the same directories on the next list.
    standard_dirs.clear();
    forget_source_files();
}

}  // namespace

// Stores the directory with each backslash doubled and puts it at the head of system_dirs, so the
// latest one registered comes first. The first pass sizes the result: a\b has 3 characters and is
// stored in 4, plus the NUL.
void register_system_dir(const char *directory)
{
    std::size_t length = 0;
    for (const char *p = directory; *p != '\0'; ++p)
        length += *p == '\\' ? 2 : 1;
    auto *entry = static_cast<SystemDir *>(xcalloc(1, sizeof(SystemDir)));
    entry->directory = static_cast<char *>(xmalloc(length + 1));
    char *w = entry->directory;
    for (const char *p = directory; *p != '\0'; ++p) {
        *w++ = *p;
        if (*p == '\\')
            *w++ = '\\';
    }
    *w = '\0';
    entry->length = static_cast<int32_t>(length);
    entry->next = system_dirs;
    system_dirs = entry;
}

namespace {

// Applies a #define operand on a level of the given name, line 1.
void define_on_level(const char *name, const char *definition)
{
    // The level only supplies a name and a line; the operand goes to handle_define directly. Its
    // release field stays null, so the copy is freed by hand below.
    PpBuffer *level = push_level();
    level->name = name;
    level->line = 1;
    level->kind = LEVEL_TEXT;
    char *copy = xstrdup(definition);
    PpBuffer output;
    init_output(&output, INITIAL_OUTPUT, OUTPUT_MAIN);
    handle_define(copy, copy + std::strlen(copy), level, &output, &directive_table[0]);
    xrelease(output.text);
    xrelease(copy);
    pop_level();
}

void build_search_list(const char *const *includeDirs)
{
    // Must come before any linking: it also detaches the built-in entries, which may be linked
    // again further down.
    empty_search_list();
    max_include_len = 19;
    for (const char *const *dir = includeDirs; dir != nullptr && *dir != nullptr; ++dir)
        append_search_dir(*dir);
    // TVLTGT is consulted only when TVUTGT is unset; a variable set to an empty string still
    // counts and yields /lib.
    const char *target = std::getenv("TVUTGT");
    if (target == nullptr)
        target = std::getenv("TVLTGT");
    if (target != nullptr) {
        // Five extra bytes hold the four characters of /lib and the NUL.
        char *lib = static_cast<char *>(xmalloc(std::strlen(target) + 5));
        std::strcpy(lib, target);
        std::strcat(lib, "/lib");
        append_search_dir(lib);
        // Both calls store their own copy of the name, so lib can be released right after.
        register_system_dir(lib);
        xrelease(lib);
    }
    if (std::getenv("TVW_ADD_USR_INCLUDE") != nullptr) {
        for (SearchDir &entry : builtin_dirs) {
            link_search_dir(&entry);
            register_system_dir(entry.directory);
        }
    }
}

struct FileRun {
    const char *path;
};

void read_file_for_effects(void *context)
{
    const char *path = static_cast<FileRun *>(context)->path;
    std::FILE *stream = std::fopen(path, "r");
    // In a -PREPRO_ONLY run this is only a warning and the null stream is then read as an empty
    // text; otherwise the message is fatal and nothing below runs.
    if (stream == nullptr)
        pp_report_cstr(prepro_only_run ? MSG_WARNING : MSG_FATAL, 0, prepro_only_run ? "FILNOTANA" : "IMPOUVFIC", path);
    // The output text is thrown away; what counts is what reading the file leaves behind, such as
    // its macro definitions.
    PpBuffer output;
    init_output(&output, INITIAL_OUTPUT, OUTPUT_MAIN);
    read_source_file(stream, path, &output, nullptr);
    xrelease(output.text);
}

struct TextRun {
    const char *text;
    const char *name;
    int firstLine;
};

void preprocess_text_level(void *context)
{
    const auto *run = static_cast<TextRun *>(context);
    PpBuffer *level = push_level();
    if (run->name != nullptr) {
        // Interned because the name must outlive the level. The fallback to an empty string keeps
        // the level named, so messages still take their line from it.
        const char *interned = intern_text(run->name);
        level->name = interned != nullptr ? interned : "";
    }
    level->line = run->firstLine;
    const int length = static_cast<int>(std::strlen(run->text));
    // The conversions below write in place, so they need a private copy. They keep the text's
    // length, which is why length remains valid for the level.
    char *copy = static_cast<char *>(xmalloc(static_cast<std::size_t>(length) + 3));
    std::memcpy(copy, run->text, static_cast<std::size_t>(length) + 1);
    copy[length + 1] = '\0';
    replace_trigraphs(copy, length);
    replace_digraphs(copy, length);
    level->text = copy;
    level->position = copy;
    level->length = length;
    // Hands the copy to the level; pop_level frees it.
    level->release = copy;
    level->kind = LEVEL_TEXT;
    level->conditionalMark = nullptr;

    emit_line_marker(level, &pp.output, 1);
    // An earlier text may have ended inside a false conditional group, so scanning first resumes
    // that skip.
    pp.resume_skip = 1;
    scan_text(&pp.output, 0);
    pop_level();
}

}  // namespace

SearchDir *append_search_dir(const char *directory)
{
    return append_directory_entry(directory, std::strlen(directory));
}

bool append_standard_dir(const char *directory)
{
    // insert reports false for a name already present, so a repeated directory is linked and
    // registered once until the list is emptied.
    if (!standard_dirs.insert(directory).second)
        return false;
    append_search_dir(directory);
    register_system_dir(directory);
    return true;
}

std::size_t standard_dir_count() { return standard_dirs.size(); }

SearchDir *add_file_directory(const char *path)
{
    // Without a search list nothing is added and the caller gets null.
    if (search_list == nullptr)
        return nullptr;
    // Every include asks for this: an ASCII name, nearly every one, is cut at its last slash
    // (QFileInfo's cut) without a round trip through the locale's encoding.
    const std::size_t length = std::strlen(path);
    // Or-ing all bytes together leaves the top bit set if even one byte is outside ASCII.
    unsigned char bits = 0;
    for (std::size_t i = 0; i < length; ++i)
        bits |= static_cast<unsigned char>(path[i]);
    if (bits >= 0x80) {
        QString directory = QFileInfo(QString::fromLocal8Bit(path)).path();
        if (directory.isEmpty())
            directory = QStringLiteral(".");  // an empty name is in the working directory too
        return append_search_dir(directory.toLocal8Bit().constData());
    }
    const char *lastSlash = std::strrchr(path, '/');
    // Three cases: c.h gives a single dot, /c.h gives the root, and src/a.h is cut to its first 3
    // bytes, src.
    if (lastSlash == nullptr)
        return append_search_dir(".");
    if (lastSlash == path)
        return append_search_dir("/");
    return append_directory_entry(path, static_cast<std::size_t>(lastSlash - path));
}

void pp_init(CDialect dialect, const char *const *defines, const char *const *includeDirs, const char *path,
             HashNode **table, int mode)
{
    pp.macro_table = table;
    recompute_fingerprint(table);
    init_char_classes();
    pp.no_output = 0;
    // With mode 0 the search list of the previous call stays in use.
    if (mode != 0)
        build_search_list(includeDirs);

    // The mode comes first: it decides how the definitions below are stored.
    pp.traditional = dialect == CDialect::traditional;
    define_on_level("*Initialization*", "TVL_LINUX 1");
    define_on_level("*Initialization*", "USE_TVU 1");
    define_on_level("*Initialization*", "TVL_CPLUSPLUS_LANGUAGE 0");

    // __LINE__ serves as the mark of a table already set up, so a table used again does not get
    // the predefined names twice.
    if (pp_lookup("__LINE__", 8) == nullptr) {
        pp_install_predefined_names();
        forget_once_files(table);  // a new table: nothing was read in its state yet
    }

    // Option definitions come after the predefined names and before the file, which therefore sees
    // them.
    for (const char *const *define = defines; define != nullptr && *define != nullptr; ++define)
        pp_define_option(*define);

    if (path != nullptr) {
        // Line markers are off only while this file is read; the flag is cleared again for the
        // texts that follow.
        pp.no_output = 1;
        FileRun run{path};
        run_with_deep_stack(read_file_for_effects, &run);
        pp.no_output = 0;
    }
}

int pp_preprocess_text(const char *text, int force, const char *name, int firstLine, char **result,
                       HashNode **table, AnalyserCallback callback)
{
    init_char_classes();
    pp.macro_table = table;
    pp.force_active = force;
    pp.error_count = 0;
    // A line comment left open at the end of the previous text must not swallow the start of this
    // one.
    pp.in_line_comment = 0;
    analyser_callback = callback;

    // init_output zeroes the buffer, so the line count is carried across by hand; line markers
    // compare against it.
    const int32_t outputLine = pp.output.line;
    init_output(&pp.output, INITIAL_OUTPUT, OUTPUT_MAIN);
    pp.output.line = outputLine;

    TextRun run{text != nullptr ? text : "", name, firstLine};
    run_with_deep_stack(preprocess_text_level, &run);

    *result = pp.output.text;
    // The text now belongs to the caller. Clearing the pointers keeps pp.output from referring to
    // it, while line is left for the next call.
    pp.output.text = nullptr;
    pp.output.position = nullptr;
    pp.output.length = 0;
    pp.output.name = nullptr;
    return pp.error_count;
}

void pp_reset(HashNode **table, int dropSearchList)
{
    // Set first, since pp_undefine_all takes no table argument.
    pp.macro_table = table;
    release_conditionals();
    pp_undefine_all();
    // Taken after the undefinitions, so that the fingerprint describes the table as they leave it.
    recompute_fingerprint(table);
    forget_once_files(table);
    reset_counter();
    while (type_modifiers != nullptr) {
        TypeModifier *next = type_modifiers->next;
        xrelease(type_modifiers);
        type_modifiers = next;
    }
    // The last node is gone, so a tail left in place would point to freed memory.
    type_modifiers_tail = nullptr;
    if (dropSearchList)
        empty_search_list();
}
