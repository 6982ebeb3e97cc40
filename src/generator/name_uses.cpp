#include "generator/name_uses.h"

#include "declarations/declarations.h"
#include "declarations/decl_lexer.h"
#include "texts/images.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "preprocessor/preprocessor.h"
#include "support/files_read.h"
#include "support/text_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

NameUse *name_uses = nullptr;

namespace {

// The words never recorded before system.def adds its own: the analyser's list, then the C and
// compiler keywords and builtins that can stand before '(' in a body (casts, asm statements,
// attributes, va_arg) but can never be provided by a test as a function.
const char *const BUILT_IN_IGNORED[] = {
    "asm", "int", "char", "long", "short", "float", "double", "unsigned", "signed", "struct", "typedef",
    "enum", "union", "static", "extern", "const", "main", "for", "switch", "case", "default", "break",
    "continue", "if", "then", "else", "while", "goto", "do", "return", "sizeof", "typeof",
    // Keywords and their compiler spellings.
    "auto", "register", "void", "volatile", "inline", "restrict", "_Bool", "_Complex", "_Imaginary",
    "_Alignas", "_Alignof", "_Atomic", "_Generic", "_Noreturn", "_Static_assert", "_Thread_local",
    "__asm", "__asm__", "__attribute", "__attribute__", "__const", "__const__", "__inline", "__inline__",
    "__signed", "__signed__", "__volatile", "__volatile__", "__typeof", "__typeof__", "__alignof",
    "__alignof__", "__extension__", "__restrict", "__restrict__", "__label__", "__real__", "__imag__",
    "__thread", "__auto_type", "__int128", "__int128_t", "__uint128_t", "__declspec",
    // Variable-argument and layout macros when left unexpanded.
    "va_arg", "va_start", "va_end", "va_copy", "__va_arg", "offsetof",
};

// The compiler's built-in functions: __builtin_*, and the __atomic_* and __sync_* that the
// macros of <stdatomic.h> expand to.
bool is_builtin_name(const char *name)
{
    return std::strncmp(name, "__builtin_", 10) == 0 || std::strncmp(name, "__atomic_", 9) == 0 ||
           std::strncmp(name, "__sync_", 7) == 0;
}

struct Collection {
    std::unordered_map<const char *, NameUse *> uses;  // by interned name
    std::unordered_set<const char *> ignored;          // interned names
    bool ignoredBuilt = false;
    std::vector<NameUse *> unresolved;  // entries without a declaration yet, oldest first
    // Answers of in_system_directory by interned unit, valid for one state of system_dirs.
    std::unordered_map<const char *, bool> systemUnits;
    const SystemDir *systemDirsSeen = nullptr;
    // Identifiers of the function body being taken, applied once the definition is known, so
    // that the function's own parameters are told apart from the globals they may shadow.
    std::vector<std::pair<const char *, int>> bodyReports;
};

Collection &collection()
{
    static Collection *instance = new Collection;  // lives for the process
    return *instance;
}

void build_ignored_names()
{
    Collection &c = collection();
    c.ignoredBuilt = true;
    for (const char *word : BUILT_IN_IGNORED)
        c.ignored.insert(intern_text(word));
    const char *directory = std::getenv("TVUTPDIR");
    if (directory == nullptr || *directory == '\0')
        return;
    const std::string path = std::string(directory) + "/system.def";
    std::ifstream words(path, std::ios::binary);
    if (words)
        note_file_read(path.c_str());
    std::string word;
    while (words >> word)  // any white space separates the words
        c.ignored.insert(intern_text(word.c_str()));
}

// A path in a comparable form: '\' read as '/', repeated separators collapsed, a final separator
// dropped.
std::string normalised_path(const char *path)
{
    std::string result;
    for (const char *p = path; *p != '\0'; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        if (c == '/' && !result.empty() && result.back() == '/')
            continue;
        result.push_back(c);
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

bool has_drive(const std::string &path)
{
    return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Whether `directory` is `file` or one of its ancestors, by whole components.
bool directory_contains(std::string directory, std::string file)
{
    if (has_drive(directory) != has_drive(file)) {
        if (has_drive(directory))
            directory.erase(0, 2);
        else
            file.erase(0, 2);
    }
    if (directory.empty() || file.compare(0, directory.size(), directory) != 0)
        return false;
    return file.size() == directory.size() || directory.back() == '/' || file[directory.size()] == '/';
}

// The declaration text of a symbol in `form`, with the native-line prefix.
const char *declaration_image(Symbol *symbol, DeclarationForm form)
{
    std::string text;
    declaration_text(symbol, text, symbol->name, form, 0, 0, "    #");
    return intern_text(text.c_str());
}

bool declares_typedef_name(const Symbol *symbol)
{
    return symbol->type != nullptr && symbol->type->kind == KIND_TYPEDEF &&
           symbol->type->asTypedef()->name == symbol->name;
}

// The use can never be a call of a function the test provides.
void make_not_callable(NameUse *use)
{
    use->notCallable = true;
    use->usedAsCall = 0;
}

}  // namespace

DeclarationFacts declaration_facts(Symbol *symbol)
{
    DeclarationFacts facts;
    facts.found = true;
    facts.system = symbol->unit != nullptr && in_system_directory(symbol->unit);
    if (facts.system)
        return facts;
    facts.typedefName = declares_typedef_name(symbol);
    if (facts.typedefName)
        return facts;
    const TypeNode *type = follow_typedefs(symbol->type);
    facts.function = type != nullptr && type->kind == KIND_FUNCTION;
    facts.isStatic = (symbol->storage & SC_STATIC) != 0;
    if (facts.isStatic)
        return facts;
    facts.storage = symbol->storage;
    facts.unit = symbol->unit;
    facts.text = declaration_image(symbol, facts.function ? FORM_STUB : FORM_PROTOTYPE);
    return facts;
}

namespace {

// Takes what the declaration found for a use tells. False when the name belongs to a system
// directory and is to be ignored.
bool apply_declaration(NameUse *use, const DeclarationFacts &facts)
{
    use->resolved = true;
    if (facts.system)
        return false;
    if (facts.typedefName) {
        make_not_callable(use);
        return true;
    }
    if (facts.isStatic) {
        // A static function keeps its calls; a static object is called only through a pointer.
        if (!facts.function)
            make_not_callable(use);
        return true;
    }
    if (facts.function) {
        use->usedAsCall = 1;
        use->declarationText = facts.text;
        use->unit = facts.unit;
    } else {
        use->storage = facts.storage;
        use->unit = facts.unit;
        use->declarationText = facts.text;
        make_not_callable(use);  // an object called through is a function pointer
    }
    return true;
}

// A use whose declaration lies in a system directory: it stays in the list but no section
// sees it any more.
void ignore_use(NameUse *use)
{
    collection().ignored.insert(use->name);
    use->referenced = 0;
    use->usedAsCall = 0;
    use->defined = 1;
    use->declarationText = nullptr;
}

Symbol *declaration_of(const char *name, const SymbolTable *table)
{
    const TableEntry *entry = lookup_interned_ordinary(name, table, nullptr);
    return entry != nullptr ? entry->symbol : nullptr;
}

// While reports recorded from another analysis are replayed: what the declarations of the names
// looked up told at the moment of the report being replayed.
const std::vector<RecordedFacts> *replayed_facts = nullptr;

// What the declaration of `name` in `table` tells; found is false when there is none.
DeclarationFacts facts_for(const char *name, const SymbolTable *table)
{
    if (replayed_facts != nullptr) {
        for (const RecordedFacts &recorded : *replayed_facts)
            if (recorded.name == name)
                return recorded.facts;
        return DeclarationFacts{};
    }
    Symbol *symbol = declaration_of(name, table);
    return symbol != nullptr ? declaration_facts(symbol) : DeclarationFacts{};
}

// Looks a use without declaration up again in the current table.
void resolve(NameUse *use, const SymbolTable *table)
{
    if (use->resolved)
        return;
    const DeclarationFacts facts = facts_for(use->name, table);
    if (facts.found && !apply_declaration(use, facts))
        ignore_use(use);
}

void push_front(NameUse *use)
{
    Collection &c = collection();
    use->next = name_uses;
    name_uses = use;
    c.uses.emplace(use->name, use);
    c.unresolved.push_back(use);
}

void apply_report(int usedAsCall, const char *name)
{
    const SymbolTable *table = decl_parse.currentTable;
    if (NameUse *use = find_name_use(name)) {
        use->referenced = 1;
        if (!use->notCallable)
            use->usedAsCall |= usedAsCall;
        resolve(use, table);
        return;
    }
    auto *use = new NameUse(name);
    use->referenced = 1;
    use->usedAsCall = usedAsCall;
    const DeclarationFacts facts = facts_for(name, table);
    if (facts.found) {
        if (!apply_declaration(use, facts)) {
            collection().ignored.insert(name);
            delete use;
            return;
        }
    }
    push_front(use);
}

// The names of a function's parameters (none for null).
std::vector<const char *> parameter_names(const Symbol *function)
{
    std::vector<const char *> names;
    const TypeNode *type = function != nullptr ? follow_typedefs(function->type) : nullptr;
    if (type != nullptr && type->kind == KIND_FUNCTION && type->asFunction() != nullptr)
        for (const Parameter *p = type->asFunction()->firstParam; p != nullptr; p = p->next)
            if (p->symbol != nullptr && p->symbol->name != nullptr)
                names.push_back(p->symbol->name);
    return names;
}

// The reports of the body just taken, but those of the function's parameters.
void apply_body_reports(const std::vector<const char *> &parameters)
{
    std::vector<std::pair<const char *, int>> reports;
    reports.swap(collection().bodyReports);
    if (reports.empty())
        return;
    const std::unordered_set<const char *> skipped(parameters.begin(), parameters.end());
    for (const auto &report : reports)
        if (skipped.count(report.first) == 0)
            apply_report(report.second, report.first);
}

void apply_body_reports(const Symbol *function)
{
    if (!collection().bodyReports.empty())
        apply_body_reports(parameter_names(function));
}

void record_function_body(const Symbol *function) { apply_body_reports(function); }

// The collection's answer to one identifier skip_to passed: `inBody` while a function body is
// being taken.
void take_identifier(int usedAsCall, const char *name, bool inBody)
{
    if (is_ignored_name(name))
        return;
    Collection &c = collection();
    if (inBody) {
        c.bodyReports.emplace_back(name, usedAsCall);
        return;
    }
    if (!c.bodyReports.empty())
        apply_body_reports(nullptr);  // a body that ended without a definition
    apply_report(usedAsCall, name);
}

// The recording in progress, and the hooks it replaced.
struct Recording {
    NameReportLog *log = nullptr;
    std::vector<const char *> pendingBody;  // names reported in the body being taken
    void (*identifierHook)(int, const char *, const char *) = nullptr;
    void (*bodyHook)(const Symbol *) = nullptr;
    void (*definedHook)(const char *) = nullptr;
};

Recording recording;

// What the declarations of `names` tell now, each name once.
std::vector<RecordedFacts> facts_now(std::vector<const char *> names)
{
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<RecordedFacts> facts;
    facts.reserve(names.size());
    for (const char *name : names)
        facts.push_back({name, facts_for(name, decl_parse.currentTable)});
    return facts;
}

// The facts of the names noted since the last report, which are then forgotten.
std::vector<RecordedFacts> take_pending_facts()
{
    std::vector<RecordedFacts> facts = facts_now(recording.pendingBody);
    recording.pendingBody.clear();
    return facts;
}

void record_identifier(int usedAsCall, const char *start, const char *end)
{
    if (start == nullptr || end <= start)
        return;
    RecordedReport report;
    report.kind = RecordedReport::IDENTIFIER;
    report.name = intern_text(start, static_cast<std::size_t>(end - start));
    report.usedAsCall = usedAsCall;
    report.inBody = decl_parse.takingBody;
    recording.pendingBody.push_back(report.name);
    if (!report.inBody)
        report.facts = take_pending_facts();
    recording.log->reports.push_back(std::move(report));
}

void record_body_end(const Symbol *function)
{
    RecordedReport report;
    report.kind = RecordedReport::BODY_END;
    report.parameters = parameter_names(function);
    report.facts = take_pending_facts();
    recording.log->reports.push_back(std::move(report));
}

void record_definition(const char *name)
{
    RecordedReport report;
    report.kind = RecordedReport::DEFINED_FUNCTION;
    report.name = name;
    recording.log->reports.push_back(std::move(report));
}

}  // namespace

NameUse *find_name_use(const char *name)
{
    const auto &uses = collection().uses;
    const auto found = uses.find(name);
    return found != uses.end() ? found->second : nullptr;
}

void install_name_collection()
{
    skipped_identifier_hook = report_identifier;
    function_body_hook = record_function_body;
    defined_function_hook = record_defined_function;
}

bool is_ignored_name(const char *name)
{
    Collection &c = collection();
    if (!c.ignoredBuilt)
        build_ignored_names();
    return c.ignored.count(name) != 0 || is_builtin_name(name);
}

bool in_system_directory(const char *file)
{
    Collection &c = collection();
    if (c.systemDirsSeen != system_dirs) {
        c.systemUnits.clear();
        c.systemDirsSeen = system_dirs;
    }
    const auto known = c.systemUnits.find(file);
    if (known != c.systemUnits.end())
        return known->second;
    const std::string path = normalised_path(file);
    bool inside = false;
    for (const SystemDir *dir = system_dirs; dir != nullptr && !inside; dir = dir->next)
        inside = directory_contains(normalised_path(dir->directory), path);
    c.systemUnits.emplace(file, inside);
    return inside;
}

void report_identifier(int usedAsCall, const char *start, const char *end)
{
    if (start == nullptr || end <= start)
        return;
    take_identifier(usedAsCall, intern_text(start, static_cast<std::size_t>(end - start)), decl_parse.takingBody);
}

void start_recording_name_reports(NameReportLog &log)
{
    recording.log = &log;
    recording.pendingBody.clear();
    recording.identifierHook = skipped_identifier_hook;
    recording.bodyHook = function_body_hook;
    recording.definedHook = defined_function_hook;
    skipped_identifier_hook = record_identifier;
    function_body_hook = record_body_end;
    defined_function_hook = record_definition;
    recording_skipped_names = 1;
}

bool stop_recording_name_reports()
{
    skipped_identifier_hook = recording.identifierHook;
    function_body_hook = recording.bodyHook;
    defined_function_hook = recording.definedHook;
    recording_skipped_names = 0;
    recording.log = nullptr;
    const bool complete = recording.pendingBody.empty();
    recording.pendingBody.clear();
    return complete;
}

bool name_collection_installed()
{
    return skipped_identifier_hook == report_identifier && function_body_hook == record_function_body &&
           defined_function_hook == record_defined_function;
}

bool name_reports_pending() { return !collection().bodyReports.empty(); }

void replay_name_reports(const NameReportLog &log)
{
    for (const RecordedReport &report : log.reports) {
        replayed_facts = &report.facts;
        switch (report.kind) {
        case RecordedReport::IDENTIFIER:
            take_identifier(report.usedAsCall, report.name, report.inBody);
            break;
        case RecordedReport::BODY_END:
            if (!collection().bodyReports.empty())
                apply_body_reports(report.parameters);
            break;
        case RecordedReport::DEFINED_FUNCTION:
            record_defined_function(report.name);
            break;
        }
    }
    replayed_facts = nullptr;
}

void record_defined_function(const char *name)
{
    if (!collecting_names || name == nullptr)
        return;
    if (NameUse *use = find_name_use(name)) {
        use->defined = 1;
        return;
    }
    auto *use = new NameUse(name);
    use->defined = 1;
    use->usedAsCall = 1;
    push_front(use);
}

void resolve_name_uses(const SymbolTable *table)
{
    if (!collection().bodyReports.empty())
        apply_body_reports(nullptr);
    std::vector<NameUse *> &unresolved = collection().unresolved;
    std::size_t kept = 0;
    for (NameUse *use : unresolved) {
        resolve(use, table);
        if (!use->resolved)
            unresolved[kept++] = use;
    }
    unresolved.resize(kept);
}

void reset_name_uses()
{
    Collection &c = collection();
    for (NameUse *use = name_uses; use != nullptr;) {
        NameUse *next = use->next;
        delete use;
        use = next;
    }
    name_uses = nullptr;
    c.uses.clear();
    c.unresolved.clear();
    c.bodyReports.clear();
    c.ignored.clear();
    c.ignoredBuilt = false;
    c.systemUnits.clear();
    c.systemDirsSeen = nullptr;
}
