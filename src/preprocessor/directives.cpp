// #include and #include_next with the include search list, #line, #error and #warning, and
// #pragma with the tavel sub-keywords and the pragma aliases.
#include "preprocessor/directives.h"

#include "diagnostics/reporter.h"
#include "preprocessor/expansion.h"
#include "preprocessor/features.h"
#include "preprocessor/include_memo.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

PragmaAlias *pragma_aliases = nullptr;
PragmaAlias *pragma_aliases_tail = nullptr;

namespace {

// The range [p, end) need not end in a null character, so p < end is tested before each read. When
// nothing stops the walk, end itself is the result.
const char *skip_hspace(const char *p, const char *end)
{
    while (p < end && hspace(*p))
        ++p;
    return p;
}

const char *skip_word(const char *p, const char *end)
{
    while (p < end && idchar(*p))
        ++p;
    return p;
}

// The word at [p, end) is exactly `word` (not followed by an identifier character).
bool is_word(const char *p, const char *end, const char *word)
{
    // The length test comes first and keeps strncmp and p[n] inside the range: for tavel 5
    // characters must be left, and p[5] is read only when there is a sixth.
    const std::size_t n = std::strlen(word);
    return static_cast<std::size_t>(end - p) >= n && std::strncmp(p, word, n) == 0 &&
           (p + n == end || !idchar(p[n]));
}

const char *line_end(const char *p, const char *end)
{
    while (p < end && *p != '\n')
        ++p;
    return p;
}

// ---------------------------------------------------------------------------------------------
// #include

// Opens a file for reading (a directory does not count as found): its descriptor, or -1, with its
// identity and its size when it is a regular file (0 otherwise).
int open_source(const char *path, FileIdentity &identity, long long *size)
{
    const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        close(descriptor);
        return -1;
    }
    identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
    *size = S_ISREG(status.st_mode) ? status.st_size : 0;
    return descriptor;
}

// The directories that includes looked in. A name is looked for with a system call of its own
// until the directory has failed to hold a few of them; it is then listed, once per run, and a
// name it does not hold costs no system call. A directory where nearly every name looked for is
// found (the last standard directory, those of the C library) is never listed: its listing would
// cost more than the calls it saves. A directory that cannot be listed (missing, or not
// readable) is not listed: its names are looked for.
struct DirectoryEntries {
    int misses = 0;     // names looked for and not found before it was listed
    bool tried = false; // a listing was asked for
    bool listed = false;
    // The entries that may be regular files: those of the listing, and every name found in the
    // directory (before the listing too), so that a name it does not hold was never found there.
    std::unordered_set<std::string> names;
};

// The tables of the search live for the process (they are emptied when the list is built again):
// a run ends without taking them apart.
std::unordered_map<const char *, DirectoryEntries> &directories()  // by the interned directory name
{
    static auto *table = new std::unordered_map<const char *, DirectoryEntries>;
    return *table;
}

constexpr int LIST_AFTER_MISSES = 4;

void list_directory(const char *directory, DirectoryEntries &entries)
{
    DIR *stream = opendir(directory);
    if (stream == nullptr) {
        // A missing directory holds nothing; any other failure leaves the question to stat.
        entries.listed = errno == ENOENT || errno == ENOTDIR;
        return;
    }
    while (const dirent *entry = readdir(stream)) {
        if (entry->d_type != DT_DIR)
            entries.names.insert(entry->d_name);
    }
    closedir(stream);
    entries.listed = true;
}

// The directory of `path` (its interned name in *directory) and the name in it (from *name on);
// null when the name is not one that a listing holds.
DirectoryEntries *directory_of(const std::string &path, const char **directory, std::size_t *name)
{
    const std::size_t slash = path.rfind('/');
    *name = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t length = path.size() - *name;
    const char *start = path.c_str() + *name;
    if (length == 0 || (start[0] == '.' && (length == 1 || (length == 2 && start[1] == '.'))))
        return nullptr;
    *directory = slash == std::string::npos ? intern_text(".") : slash == 0 ? intern_text("/")
                                                                             : intern_text(path.data(), slash);
    return &directories()[*directory];
}

// The paths that includes tried since the search list was built, with the prepared text of those
// that were found: a header is looked for and read once per run, however many includes and
// analyses ask for it.
struct SourceFile {
    bool found = false;
    KeptSource source;
};
using SourceFiles = std::unordered_map<std::string, SourceFile>;
using KnownPath = SourceFiles::value_type;
SourceFiles &source_files()
{
    static auto *table = new SourceFiles;
    return *table;
}
std::vector<SourceFiles> &source_files_set_aside()
{
    static auto *tables = new std::vector<SourceFiles>;
    return *tables;
}

// A read text is kept in a block of its own size: the room that was left for a longer file than
// the system said goes back to the heap where it lies.
char *fitted(char *text, int length)
{
    void *fitted = std::realloc(text, static_cast<std::size_t>(length) + 1);
    return fitted != nullptr ? static_cast<char *>(fitted) : text;
}

KnownPath &source_file(std::string &&path)
{
    const auto place = source_files().try_emplace(std::move(path));
    KnownPath &known = *place.first;
    if (!place.second)
        return known;
    SourceFile &file = known.second;
    const std::string &name = known.first;
    const char *directoryName = nullptr;
    std::size_t nameStart = 0;
    DirectoryEntries *directory = directory_of(name, &directoryName, &nameStart);
    // False when the listing of the directory shows that it holds no such regular file.
    const bool mayBeAFile =
        directory == nullptr || !directory->listed || directory->names.count(name.substr(nameStart)) != 0;
    long long size = 0;
    const int descriptor = mayBeAFile ? open_source(name.c_str(), file.source.identity, &size) : -1;
    if (descriptor < 0 && directory != nullptr && !directory->tried && ++directory->misses >= LIST_AFTER_MISSES) {
        directory->tried = true;
        list_directory(directoryName, *directory);
    }
    file.found = descriptor >= 0;
    if (file.found) {
        if (directory != nullptr)
            directory->names.insert(name.substr(nameStart));
        int length = 0;
        char *text = read_whole_descriptor(descriptor, size, &length);
        close(descriptor);
        prepare_source_text(text, &length);
        file.source.text.reset(fitted(text, length));
        file.source.length = length;
    }
    return known;
}

// The directory of a search entry and a slash, interned: entries of the same directory have the
// same prefix. Null for the name as written.
const char *entry_prefix(SearchDir *entry)
{
    if (entry->prefix == nullptr && entry->directory != nullptr)
        entry->prefix = intern_text((std::string(entry->directory) + "/").c_str());
    return entry->prefix;
}

// A table from pairs of interned texts (either may be null) to a pointer, open-addressed: a
// look-up costs a multiply and nearly always one probe, and an entry no allocation of its own.
template <typename Value>
class PairTable {
public:
    // The pointer kept for (first, second): null when the pair is new (it is then kept with
    // whatever the caller stores there before the table's next look-up).
    Value *&operator()(const char *first, const char *second)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slot_of(first, second) & mask;; i = (i + 1) & mask) {
            Slot &slot = slots_[i];
            if (!slot.used) {
                slot = {first, second, nullptr, true};
                ++count_;
                return slot.value;
            }
            if (slot.first == first && slot.second == second)
                return slot.value;
        }
    }

    void clear()
    {
        slots_.clear();
        count_ = 0;
    }

private:
    struct Slot {
        const char *first;
        const char *second;
        Value *value;
        bool used;
    };

    static std::size_t slot_of(const char *first, const char *second)
    {
        uint64_t mixed = reinterpret_cast<uintptr_t>(first) * 0x9e3779b97f4a7c15u ^
                         reinterpret_cast<uintptr_t>(second) * 0xc2b2ae3d27d4eb4fu;
        mixed ^= mixed >> 32;
        return static_cast<std::size_t>(mixed);
    }

    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 64 : 2 * slots_.size());
        old.swap(slots_);
        const std::size_t mask = slots_.size() - 1;
        for (const Slot &slot : old) {
            if (!slot.used)
                continue;
            std::size_t i = slot_of(slot.first, slot.second) & mask;
            while (slots_[i].used)
                i = (i + 1) & mask;
            slots_[i] = slot;
        }
    }

    std::vector<Slot> slots_;  // a power of two, at most half used
    std::size_t count_ = 0;
};

// What each path that a search tried holds, found from the prefix of its directory (null for the
// name as written) and the name, both interned: a search looks a path up without building it.
PairTable<KnownPath> &paths_tried()
{
    static auto *table = new PairTable<KnownPath>;
    return *table;
}

// A name looked for, cut at its last slash: what comes before it, with the slash, interned ("sys/"
// of "sys/types.h"; null for a name without a slash), and what follows it; a listing holds that
// last part unless it is empty, "." or "..".
struct NameParts {
    const char *head = nullptr;
    std::string last;
    bool listable = false;
};

std::unordered_map<const char *, NameParts> &name_parts()  // by the interned name
{
    static auto *table = new std::unordered_map<const char *, NameParts>;
    return *table;
}

const NameParts &parts_of(const char *name, const char *interned)
{
    const auto known = name_parts().find(interned);
    if (known != name_parts().end())
        return known->second;
    NameParts parts;
    const char *slash = std::strrchr(name, '/');
    const char *last = slash != nullptr ? slash + 1 : name;
    if (slash != nullptr)
        parts.head = intern_text(name, static_cast<std::size_t>(last - name));
    parts.last = last;
    parts.listable = !parts.last.empty() && parts.last != "." && parts.last != "..";
    return name_parts().emplace(interned, std::move(parts)).first->second;
}

// The listing state of the directory where a path of a prefix (null for the name as written) and
// a head of a name lies: the path's own directory (as directory_of cuts it from the path).
PairTable<DirectoryEntries> &part_directories()
{
    static auto *table = new PairTable<DirectoryEntries>;
    return *table;
}

DirectoryEntries &directory_of_parts(const char *prefix, const char *head)
{
    DirectoryEntries *&directory = part_directories()(prefix, head);
    if (directory == nullptr) {
        std::string name = std::string(text_or_empty(prefix)) + text_or_empty(head);
        if (name.empty())
            name = ".";
        else if (name.size() > 1)
            name.pop_back();  // the slash that ends it
        directory = &directories()[intern_text(name.c_str())];
    }
    return *directory;
}

// What a path holds when the listing of its directory shows that it holds nothing: no file of
// that name was ever found there.
KnownPath &nothing()
{
    static auto *none = new KnownPath;
    return *none;
}

// The path of `name` (interned as `interned`) in the directory of `prefix`. A name that the
// listing of its directory does not hold is answered without building its path: looking the path
// up would find it missing.
KnownPath &path_in(const char *prefix, const char *name, const char *interned)
{
    KnownPath *&known = paths_tried()(prefix, interned);
    if (known != nullptr)
        return *known;
    const NameParts &parts = parts_of(name, interned);
    if (parts.listable) {
        const DirectoryEntries &directory = directory_of_parts(prefix, parts.head);
        if (directory.listed && directory.names.count(parts.last) == 0)
            return *(known = &nothing());
    }
    known = &source_file(prefix != nullptr ? std::string(prefix).append(name) : std::string(name));
    return *known;
}

// The operand [start, end), trimmed, is a quoted or bracketed non-empty name.
bool valid_include_operand(const char *&start, const char *&end)
{
    // start and end are references: the caller's bounds are narrowed to the trimmed operand, from
    // which handle_include cuts one character on each side.
    start = skip_hspace(start, end);
    while (end > start && hspace(end[-1]))
        --end;
    // Two delimiters and one character of name are the least, so "" and <> are refused.
    if (end - start < 3)
        return false;
    // The search covers what lies between the outer quotes: 3 characters for "a.h". A further
    // quote there refuses the operand.
    if (*start == '"')
        return end[-1] == '"' && std::memchr(start + 1, '"', static_cast<std::size_t>(end - start - 2)) == nullptr;
    if (*start == '<')
        return end[-1] == '>';
    return false;
}

// The innermost file level at or below `level` (null: no level, no file).
const PpBuffer *enclosing_file_level(const PpBuffer *level)
{
    if (level == nullptr)
        return nullptr;
    for (long i = level - pp.input_stack; i >= 0; --i)
        if (pp.input_stack[i].kind == LEVEL_FILE)
            return &pp.input_stack[i];
    return nullptr;
}

// The index of an entry in the search list; the list's length for null.
int entry_index(const SearchDir *wanted)
{
    int index = 0;
    for (const SearchDir *entry = search_list; entry != nullptr && entry != wanted; entry = entry->next)
        ++index;
    return index;
}

void remove_search_entry(SearchDir *entry)
{
    if (entry->previous != nullptr)
        entry->previous->next = entry->next;
    else
        search_list = entry->next;
    if (entry->next != nullptr)
        entry->next->previous = entry->previous;
    else
        search_list_tail = entry->previous;
    xrelease(entry->directory);
    record_release(entry, sizeof(SearchDir));
}

// The search of an #include or #include_next of `name` from `level`: the kept file (null when
// none is found), the path it was found by and the search entry that supplied it. The directory
// of the including file stays at the end of the search list for the life of the object, so that
// the included file is read with it there.
class IncludeSearch {
public:
    IncludeSearch(const char *name, bool next, bool angle, const PpBuffer *level);
    ~IncludeSearch()
    {
        if (including_ != nullptr)
            remove_search_entry(including_);
    }
    IncludeSearch(const IncludeSearch &) = delete;
    IncludeSearch &operator=(const IncludeSearch &) = delete;

    SourceFile *file = nullptr;
    const char *path = nullptr;
    SearchDir *supplier = nullptr;

private:
    SearchDir *including_ = nullptr;
};

IncludeSearch::IncludeSearch(const char *name, bool next, bool angle, const PpBuffer *level)
{
    SearchDir *start = search_list;
    const PpBuffer *nextFrom = nullptr;
    if (next && angle) {
        const PpBuffer *file = enclosing_file_level(level);
        if (file != nullptr && file->searchEntry != nullptr) {
            start = file->searchEntry->next;
            nextFrom = file;
        }
    }
    if (!(next && angle)) {
        const PpBuffer *named = innermost_named_level();
        if (named != nullptr)
            including_ = add_file_directory(named->name);
    }

    // The name as written, then the name in each directory from the first entry on.
    const char *interned = intern_text(name);
    KnownPath *found = &path_in(nullptr, name, interned);
    supplier = start;
    int lastEntry = -1;  // the index of the last entry looked in
    if (!found->second.found) {
        found = nullptr;
        lastEntry = entry_index(start) - 1;
        for (SearchDir *entry = start; entry != nullptr; entry = entry->next) {
            ++lastEntry;
            KnownPath *known = &path_in(entry_prefix(entry), name, interned);
            if (known->second.found) {
                found = known;
                supplier = entry;
                break;
            }
        }
    }
    if (found != nullptr) {
        file = &found->second;
        path = found->first.c_str();
    }
    memo_note_search(lastEntry, file != nullptr, nextFrom);
}

// The files that said #pragma once, per macro table: a preprocessor state reads each of them
// once, by whatever path, until its macros are dropped (pp_reset) or it starts anew (pp_init).
std::unordered_map<HashNode **, std::set<FileIdentity>> once_files;

void include_file(const char *name, bool next, bool angle, PpBuffer *level, PpBuffer *output)
{
    IncludeSearch search(name, next, angle, level);
    if (search.file != nullptr) {
        const auto once = once_files.find(pp.macro_table);
        if (once != once_files.end() && once->second.count(search.file->source.identity) != 0)
            return;
        read_kept_source(search.file->source, search.path, output, search.supplier);
    } else if (prepro_only_run) {
        pp_report_cstr(MSG_WARNING, 0, "FILNOTANA", name);
    } else {
        pp_report_cstr(MSG_FATAL, 0, "IMPOUVFIC", name);
    }
}

// ---------------------------------------------------------------------------------------------
// #pragma tavel

enum PragmaWord {
    PRAGMA_INCL_STD = 0,
    PRAGMA_STOP_ANALYSE = 1,
    PRAGMA_START_ANALYSE = 2,
    PRAGMA_SIZEOF = 3,
    PRAGMA_SIGNOF = 4,
    PRAGMA_ALIAS = 5,
    PRAGMA_TYPE_MODIFIER = 6,
    PRAGMA_STOP_ANALYZE = 10,
    PRAGMA_START_ANALYZE = 11,
    PRAGMA_HAS_ATTRIBUTE = 27,
    PRAGMA_HAS_C_ATTRIBUTE = 28,
    PRAGMA_HAS_BUILTIN = 29,
};

const char *const pragma_words[] = {
    "incl_std", "stop_analyse", "start_analyse", "sizeof", "signof", "pragma", "type_modifier",
    "crc_justify", "crc_justify_all", "crc_justify_everywhere", "stop_analyze", "start_analyze",
    "insert", "prefix_call", "type_boolean", "ex_call", "exit_instr", "accept", "reduce",
    "fctreduce", "nothingbefore", "nointerpret", "directive", "stop_instr", "start_instr",
    "ato_stub", "testing_tool_call_place", "has_attribute", "has_c_attribute", "has_builtin",
};
constexpr int PRAGMA_WORD_COUNT = sizeof pragma_words / sizeof pragma_words[0];

// A sub-keyword that changes nothing the preprocessor keeps: it stays in the output or is inert.
bool preprocessor_inert_pragma(int index)
{
    switch (index) {
    case PRAGMA_INCL_STD:
    case PRAGMA_STOP_ANALYSE:
    case PRAGMA_START_ANALYSE:
    case PRAGMA_ALIAS:
    case PRAGMA_TYPE_MODIFIER:
    case PRAGMA_STOP_ANALYZE:
    case PRAGMA_START_ANALYZE:
    case PRAGMA_HAS_ATTRIBUTE:
    case PRAGMA_HAS_C_ATTRIBUTE:
    case PRAGMA_HAS_BUILTIN:
        return false;
    default:
        return index >= 0;
    }
}

// The first sub-keyword of which [word, word + length) is a beginning, or -1.
int find_pragma_word(const char *word, int length)
{
    // An empty word would count as a beginning of the first entry and select incl_std.
    if (length == 0)
        return -1;
    for (int i = 0; i < PRAGMA_WORD_COUNT; ++i)
        if (std::strncmp(pragma_words[i], word, static_cast<std::size_t>(length)) == 0 &&
            std::strlen(pragma_words[i]) >= static_cast<std::size_t>(length))
            return i;
    return -1;
}

void pragma_incl_std(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p < end)
        ++p;  // the separator between the word and the list, such as =
    if (skip_hspace(p, end) == end) {
        pp_report(MSG_WARNING, 0, "SYNTAXERR", QStringLiteral("empty pragma tavel incl_std"));
        return;
    }
    p = skip_hspace(p, end);
    while (p < end) {
        std::string item;
        bool quoted = false;
        while (p < end && (quoted || (*p != ',' && !hspace(*p)))) {
            if (*p == '"')
                quoted = !quoted;
            else
                item += *p;
            ++p;
        }
        if (!item.empty())
            append_standard_dir(item.c_str());
        p = skip_hspace(p, end);
        if (p < end)
            ++p;  // the separator, normally a comma
        p = skip_hspace(p, end);
    }
}

// A text between double quotes at p (a quote after a backslash does not close it); *after gets
// the position after the closing quote.
std::string quoted_text(const char *p, const char *end, const char **after)
{
    // p must be at the opening quote. An escaped quote keeps its backslash: "a\"b" yields a\"b.
    // Without a closing quote the text runs to end, and *after is end.
    std::string text;
    ++p;
    while (p < end && *p != '"') {
        if (*p == '\\' && p + 1 < end && p[1] == '"') {
            text += *p++;
        }
        text += *p++;
    }
    *after = p < end ? p + 1 : p;
    return text;
}

// Horizontal space ignored, the two texts are equal.
// The text [p, end) without its horizontal space, up to its first newline. A pattern matches a
// text when the two are equal in this form.
std::string alias_key(const char *p, const char *end)
{
    std::string key;
    for (; p < end && *p != '\n'; ++p)
        if (!hspace(*p))
            key += *p;
    return key;
}

// The aliases by the key of their pattern, so that neither a definition nor a pragma walks the
// list of aliases.
std::unordered_map<std::string, PragmaAlias *> &alias_index()
{
    // The values point to nodes of the alias list and do not own them.
    static auto *index = new std::unordered_map<std::string, PragmaAlias *>;  // lives for the run
    return *index;
}

void pragma_alias(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    std::string pattern;
    bool havePattern = false;
    if (p < end && *p == '"') {
        pattern = quoted_text(p, end, &p);
        // A quoted text counts as given even when empty; a bare one counts only if something is
        // left after trimming.
        havePattern = true;
    } else {
        const char *start = p;
        while (p < end && *p != '=')
            ++p;
        const char *stop = p;
        while (stop > start && hspace(stop[-1]))
            --stop;
        pattern.assign(start, stop);
        havePattern = stop > start;
    }
    while (p < end && (hspace(*p) || *p == '='))
        ++p;
    std::string replacement;
    bool haveReplacement = false;
    if (p < end && *p == '"') {
        replacement = quoted_text(p, end, &p);
        haveReplacement = true;
    } else if (p < end) {
        const char *stop = end;
        while (stop > p && hspace(stop[-1]))
            --stop;
        replacement.assign(p, stop);
        haveReplacement = stop > p;
    }
    std::string key = alias_key(pattern.data(), pattern.data() + pattern.size());
    if (pattern.find('\n') != std::string::npos)
        key += '\n';  // such a pattern matches no pragma line, and no other pattern
    const auto known = alias_index().find(key);
    if (known != alias_index().end()) {
        // A redefinition changes the node in place, so its list position and index entry stay
        // valid. Without a replacement the known alias is left as it was.
        PragmaAlias *alias = known->second;
        if (haveReplacement && replacement != alias->replacement)
            alias->replacement = intern_text(replacement.c_str());
        return;
    }
    if (!havePattern || !haveReplacement)
        return;
    auto *alias = static_cast<PragmaAlias *>(xcalloc(1, sizeof(PragmaAlias)));
    alias->pattern = intern_text(pattern.c_str());
    alias->replacement = intern_text(replacement.c_str());
    if (alias->pattern == nullptr)
        alias->pattern = "";
    // A new alias stores an empty string instead of null, because handle_pragma takes strlen of
    // the replacement.
    if (alias->replacement == nullptr)
        alias->replacement = "";
    alias->previous = pragma_aliases_tail;
    if (pragma_aliases_tail != nullptr)
        pragma_aliases_tail->next = alias;
    else
        pragma_aliases = alias;
    pragma_aliases_tail = alias;
    alias_index().emplace(std::move(key), alias);
}

// Appends the word after = to type_modifiers unless it is there already. A missing = or word gives
// the warning and changes nothing.
void pragma_type_modifier(const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p == end || *p != '=') {
        pp_report(MSG_WARNING, 0, "TYPMODINC", QString());
        return;
    }
    p = skip_hspace(p + 1, end);
    const char *wordEnd = skip_word(p, end);
    if (wordEnd == p) {
        pp_report(MSG_WARNING, 0, "TYPMODINC", QString());
        return;
    }
    const std::string word(p, wordEnd);
    const char *interned = intern_text(word.c_str());
    // Comparing pointers is enough because both words are interned: equal texts share one address.
    for (const TypeModifier *m = type_modifiers; m != nullptr; m = m->next)
        if (m->word == interned)
            return;
    auto *modifier = static_cast<TypeModifier *>(xcalloc(1, sizeof(TypeModifier)));
    modifier->word = interned;
    modifier->previous = type_modifiers_tail;
    if (type_modifiers_tail != nullptr)
        type_modifiers_tail->next = modifier;
    else
        type_modifiers = modifier;
    type_modifiers_tail = modifier;
}

// has_attribute, has_c_attribute, has_builtin: "= name, name(value) ..." lists what the target
// supports besides the analyser's own table; a name alone has the value 1.
void pragma_features(FeatureKind kind, const char *p, const char *end)
{
    p = skip_hspace(p, end);
    if (p < end && *p == '=')
        ++p;
    const auto name_char = [](char c) { return idchar(c) || c == ':'; };
    for (;;) {
        while (p < end && (hspace(*p) || *p == ','))
            ++p;
        const char *start = p;
        while (p < end && name_char(*p))
            ++p;
        if (p == start)
            return;
        const std::string name(start, p);
        int64_t value = 1;
        if (p < end && *p == '(') {
            value = std::strtoll(p + 1, nullptr, 10);
            while (p < end && *p != ')')
                ++p;
            if (p < end)
                ++p;
        }
        add_target_feature(kind, name, value);
    }
}

// "(name) = value" or "name = value" of the sizeof and signof pragmas.
struct TargetPragma {
    std::string name;
    std::string value;
};

// Both (int) = 32 and int=32 give the name int and the value 32. Parentheses are skipped where
// they stand and need not match.
TargetPragma parse_target_pragma(const char *p, const char *end)
{
    TargetPragma pragma;
    p = skip_hspace(p, end);
    if (p < end && *p == '(')
        ++p;
    p = skip_hspace(p, end);
    const char *nameEnd = skip_word(p, end);
    pragma.name.assign(p, nameEnd);
    p = nameEnd;
    while (p < end && (hspace(*p) || *p == ')'))
        ++p;
    while (p < end && (hspace(*p) || *p == '='))
        ++p;
    pragma.value.assign(p, skip_word(p, end));
    return pragma;
}

int target_type_index(const std::string &name)
{
    static const char *const names[] = {"char", "short", "int", "long", "longlong", "pointer"};
    for (int i = 0; i < 6; ++i)
        if (name == names[i])
            return i;
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void forget_once_files(HashNode **table)
{
    once_files.erase(table);
}

const std::set<FileIdentity> &once_files_of_table()
{
    static const std::set<FileIdentity> none;
    const auto known = once_files.find(pp.macro_table);
    return known != once_files.end() ? known->second : none;
}

void mark_once_file(const FileIdentity &identity)
{
    if (once_files[pp.macro_table].insert(identity).second)
        memo_note_once_file(identity);
}

void forget_source_files()
{
    // Levels read kept texts in place: while one is open, the texts it may be reading are set
    // aside (moving the table keeps their addresses) until no level is open.
    if (pp.input_depth >= 0)
        source_files_set_aside().push_back(std::move(source_files()));
    else
        source_files_set_aside().clear();
    source_files().clear();
    paths_tried().clear();
    part_directories().clear();
    directories().clear();
    forget_include_records();
}

void handle_include(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row)
{
    const bool next = row->length == 12;
    const char *from = start;
    const char *to = end;
    std::optional<ExpandedText> expanded;
    if (!valid_include_operand(from, to)) {
        expanded.emplace(start, end, 0, OUTPUT_INCLUDE);
        from = expanded->text();
        to = from + expanded->length();
        if (!valid_include_operand(from, to)) {
            pp_report(MSG_WARNING, 0, "ERINCLUDE", QString());
            return;
        }
    }
    const std::string name(from + 1, to - 1);
    const bool angle = *from == '<';
    expanded.reset();
    include_file(name.c_str(), next, angle, level, output);
}

bool destringize_pragma(const char *start, const char *end, std::string &text)
{
    while (start < end && space(*start))
        ++start;
    while (end > start && space(end[-1]))
        --end;
    if (start < end && *start == 'L')
        ++start;
    if (end - start < 2 || *start != '"' || end[-1] != '"')
        return false;
    text.clear();
    for (const char *p = start + 1; p < end - 1; ++p) {
        if (*p == '\\' && p + 1 < end - 1 && (p[1] == '"' || p[1] == '\\'))
            ++p;
        else if (*p == '"')
            return false;  // two literals
        text += *p;
    }
    return true;
}

const char *pragma_operator_text(const char *p, std::string &text)
{
    if (std::strncmp(p, "_Pragma", 7) != 0 || idchar(p[7]))
        return nullptr;
    p = skip_hspace(p + 7, p + std::strlen(p));
    if (*p != '(')
        return nullptr;
    const char *start = ++p;
    for (char quote = 0; *p != '\0' && *p != '\n'; ++p) {
        if (quote) {
            if (*p == '\\' && p[1] != '\0' && p[1] != '\n')
                ++p;
            else if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == ')') {
            return destringize_pragma(start, p, text) ? p + 1 : nullptr;
        }
    }
    return nullptr;
}

bool include_exists(const char *start, const char *end, bool next)
{
    const char *from = start;
    const char *to = end;
    if (!valid_include_operand(from, to))
        return false;
    const std::string name(from + 1, to - 1);
    const IncludeSearch search(name.c_str(), next, *from == '<', current_level());
    return search.file != nullptr;
}

bool include_operand_is_valid(const char *start, const char *end)
{
    return valid_include_operand(start, end);
}

void handle_line(const char *start, const char *end, PpBuffer *level, PpBuffer *, const DirectiveEntry *)
{
    const char *p = skip_hspace(start, end);
    long long number = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        if (number < 1000000000000LL)
            number = number * 10 + (*p - '0');
        ++p;
    }
    while (p < end && space(*p))
        ++p;
    constexpr int WORD_LIMIT = 8199;
    std::string word;
    while (p < end && !space(*p) && static_cast<int>(word.size()) < WORD_LIMIT)
        word += *p++;
    if (number == 0 || word.empty())
        return;
    std::string name;
    for (const char c : word)
        if (c != '"' && c != ' ')
            name += c;
    const char *interned = intern_text(name.c_str());
    if (interned == nullptr)
        interned = "";
    // A new name must reach the output even when the line gap alone would write no marker.
    if (level->name == nullptr || std::strcmp(level->name, interned) != 0)
        pp.pending_line_marker = 1;
    level->name = interned;
    // The lines still to come are counted on from the number: keep that count within 32 bits.
    long long remaining = level->length - static_cast<long long>(level->position - level->text);
    if (remaining < 0)
        remaining = 0;
    const long long highest = INT32_MAX - 1 - remaining;
    level->line = static_cast<int32_t>(number > highest ? highest : number) - 1;
}

void handle_diagnostic(const char *start, const char *end, PpBuffer *, PpBuffer *, const DirectiveEntry *row)
{
    constexpr std::size_t TEXT_LIMIT = 8191;
    const char *p = skip_hspace(start, end);
    std::string text = std::string("#") + row->name + " ";
    text.append(p, line_end(p, end));
    if (text.size() > TEXT_LIMIT)
        text.resize(TEXT_LIMIT);
    pp_report_cstr(MSG_WARNING, 0, "WARNERR", text.c_str());
}

void handle_pragma(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *)
{
    run_pragma(start, end, level, output, PragmaOrigin::directive);
}

bool pragma_stays_in_output(const char *start, const char *end)
{
    return is_target_pragma(start, end) || is_compiler_pragma(start, end);
}

void run_pragma(const char *start, const char *end, PpBuffer *, PpBuffer *output, PragmaOrigin origin)
{
    if (pragma_stays_in_output(start, end)) {
        if (origin == PragmaOrigin::directive) {
            // The directive's line: the scanner writes the newline that ends it.
            put_text(output, "#pragma", 7);
            put_text(output, start, static_cast<int>(end - start));
        } else {
            // A line of its own, after the text before the operator.
            if (output->position != output->text && output->position[-1] != '\n') {
                put_char(output, '\n');
                ++output->line;
            }
            put_text(output, "#pragma ", 8);
            put_text(output, start, static_cast<int>(end - start));
            put_char(output, '\n');
            ++output->line;
        }
    }
    const char *p = skip_hspace(start, end);
    if (!is_word(p, end, "tavel")) {
        const PragmaAlias *alias = find_pragma_alias(p, end);
        if (alias != nullptr) {
            const char *replacement = alias->replacement;
            const ExpandedText expanded(replacement, replacement + std::strlen(replacement), 0, OUTPUT_ALIAS);
        } else if (is_word(p, end, "once")) {
            // The file that holds the pragma (for the operator, the file where the text that
            // expands to it stands).
            const PpBuffer *file = enclosing_file_level(current_level());
            if (file != nullptr && file->source != nullptr)
                mark_once_file(file->source->identity);
        }
        return;
    }
    p = skip_hspace(p + 5, end);
    const char *wordEnd = skip_word(p, end);
    const int index = find_pragma_word(p, static_cast<int>(wordEnd - p));
    // Most of the tool's own pragmas change settings of the run: an include that holds one is
    // not replayed. The others stay in the output for the declaration lexer (sizeof, signof) or
    // change nothing here. So does incl_std in a replay: the directories it appended while the
    // include was recorded stay listed as long as the record lives (both end when the search list
    // is built again), and a directory already listed is not appended again.
    if (index != PRAGMA_INCL_STD && !preprocessor_inert_pragma(index)) {
        memo_spoil();
        memo_settings_changed();
    }
    if (index < 0) {
        if (!quiet_unknown_pragmas) {
            const int length = wordEnd > p ? static_cast<int>(wordEnd - p) : (p < end ? 1 : 0);
            pp_report(MSG_WARNING, 0, "PRAGMAINC", text_from_bytes(p, length));
        }
        return;
    }
    switch (index) {
    case PRAGMA_INCL_STD:
        pragma_incl_std(wordEnd, end);
        break;
    case PRAGMA_STOP_ANALYSE:
    case PRAGMA_STOP_ANALYZE:
        pp.analysis_active = 0;
        break;
    case PRAGMA_START_ANALYSE:
    case PRAGMA_START_ANALYZE:
        pp.analysis_active = 1;
        break;
    case PRAGMA_ALIAS:
        pragma_alias(wordEnd, end);
        break;
    case PRAGMA_TYPE_MODIFIER:
        pragma_type_modifier(wordEnd, end);
        break;
    case PRAGMA_HAS_ATTRIBUTE:
        pragma_features(FeatureKind::attribute, wordEnd, end);
        break;
    case PRAGMA_HAS_C_ATTRIBUTE:
        pragma_features(FeatureKind::c_attribute, wordEnd, end);
        break;
    case PRAGMA_HAS_BUILTIN:
        pragma_features(FeatureKind::builtin, wordEnd, end);
        break;
    default:
        break;  // sizeof and signof stay in the output for the declaration lexer; the rest are inert
    }
}

// With no alias defined, the key is not even built. The result points to the list node and stays
// valid until forget_pragma_aliases.
PragmaAlias *find_pragma_alias(const char *start, const char *end)
{
    if (pragma_aliases == nullptr)
        return nullptr;
    const auto found = alias_index().find(alias_key(start, end));
    return found != alias_index().end() ? found->second : nullptr;
}

void forget_pragma_aliases()
{
    memo_settings_changed();
    while (PragmaAlias *alias = pragma_aliases) {
        pragma_aliases = alias->next;
        xrelease(alias);
    }
    pragma_aliases_tail = nullptr;
    alias_index().clear();
}

bool is_target_pragma(const char *start, const char *end)
{
    const char *p = skip_hspace(start, end);
    if (!is_word(p, end, "tavel"))
        return false;
    p = skip_hspace(p + 5, end);
    const std::size_t length = static_cast<std::size_t>(skip_word(p, end) - p);
    // Any beginning of either word, also one (s) that selects another sub-keyword.
    const auto beginning_of = [&](const char *word) {
        return length <= std::strlen(word) && std::strncmp(p, word, length) == 0;
    };
    return length > 0 && (beginning_of("sizeof") || beginning_of("signof"));
}

bool is_compiler_pragma(const char *start, const char *end)
{
    const char *p = skip_hspace(start, end);
    if (p == end || is_word(p, end, "tavel") || find_pragma_alias(start, end) != nullptr)
        return false;
    for (const char *word : {"once", "push_macro", "pop_macro"})
        if (is_word(p, end, word))
            return false;
    if (is_word(p, end, "GCC")) {
        const char *sub = skip_hspace(p + 3, end);
        for (const char *word : {"system_header", "poison", "dependency", "warning", "error"})
            if (is_word(sub, end, word))
                return false;
    }
    return true;
}

bool is_start_pragma(const char *start, const char *end)
{
    const char *p = skip_hspace(start, end);
    const char *word = skip_word(p, end);
    const int length = static_cast<int>(word - p);
    if (length == 0 || length > 7 || std::strncmp(p, "pragma", static_cast<std::size_t>(length)) != 0)
        return false;
    p = skip_hspace(word, end);
    if (!is_word(p, end, "tavel"))
        return false;
    p = skip_hspace(p + 5, end);
    word = skip_word(p, end);
    const int subLength = static_cast<int>(word - p);
    if (subLength == 0 || subLength > 14)
        return false;
    // Up to start_analy the first test is enough; from the twelfth letter on the spellings differ,
    // and start_analyz needs the second.
    return std::strncmp(p, "start_analyse", static_cast<std::size_t>(subLength)) == 0 ||
           std::strncmp(p, "start_analyze", static_cast<std::size_t>(subLength)) == 0;
}

void apply_sizeof_pragma(const char *text, const char *end)
{
    const TargetPragma pragma = parse_target_pragma(text, end);
    if (pragma.value.empty())
        return;
    const long bits = std::strtol(pragma.value.c_str(), nullptr, 10);
    auto *node = static_cast<SizeofPragma *>(xcalloc(1, sizeof(SizeofPragma)));
    node->name = xstrdup(pragma.name.c_str());
    node->size = static_cast<int32_t>(bits / 8);
    node->next = sizeof_pragmas;
    sizeof_pragmas = node;
    const int index = target_type_index(pragma.name);
    if (index >= 0)
        target_sizes[index] = static_cast<int32_t>(bits);
    else if (typedef_size_hook != nullptr && !pragma.name.empty())
        typedef_size_hook(pragma.name.c_str(), static_cast<int>(bits));
}

// Only the exact words signed and unsigned count. Of the basic types char alone can change; other
// names go to the typedef hook, with 1 for unsigned and 0 for signed.
void apply_signof_pragma(const char *text, const char *end)
{
    const TargetPragma pragma = parse_target_pragma(text, end);
    const bool isSigned = pragma.value == "signed";
    const bool isUnsigned = pragma.value == "unsigned";
    if (!isSigned && !isUnsigned)
        return;
    const int index = target_type_index(pragma.name);
    if (index == TARGET_CHAR)
        char_is_unsigned = isUnsigned ? 1 : 0;
    else if (index >= 0)
        return;  // the other basic types keep their sign
    else if (typedef_sign_hook != nullptr && !pragma.name.empty())
        typedef_sign_hook(pragma.name.c_str(), isUnsigned ? 1 : 0);
}
