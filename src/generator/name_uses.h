// The names that analysed function bodies use, and the functions the tested file defines.
//
// While collecting_names is set, skip_to reports every identifier it passes over in a body,
// initialiser or bound (report_identifier) and the grammar reports every function definition
// (record_defined_function). The generator reads the result, name_uses, to decide which globals
// get extern declarations and environment lines and which called functions need stubs.
#pragma once

#include <cstdint>
#include <vector>

struct Symbol;
struct SymbolTable;

struct NameUse {
    NameUse *next = nullptr;  // newer entries come first
    const char *name;         // interned identifier
    const char *unit = nullptr;  // file of the declaration found for the name, or null
    int32_t usedAsCall = 0;  // followed by '(' somewhere, or declared as a non-static function
    int32_t defined = 0;     // provided: defined by the tested file, or already declared by a section
    int32_t referenced = 0;  // occurs in analysed text
    int32_t storage = 0;     // storage bits of a referenced variable's declaration
    const char *declarationText = nullptr;  // interned "    #..." declaration text, or null

    // Set once a declaration was found for the name: it is not looked up again.
    bool resolved = false;
    // The name is declared as something a test cannot provide as a function (a typedef name, an
    // object called through): calls through it never make it a call.
    bool notCallable = false;

    explicit NameUse(const char *name) : name(name) {}
};

// The uses recorded so far, newest first.
extern NameUse *name_uses;

// The entry of an interned name, or null. Constant time.
NameUse *find_name_use(const char *name);

// Installs the two collection seams of the declaration analyser (skip_to's identifier report and
// the defined-function report). Idempotent.
void install_name_collection();

// skip_to's report of an identifier [start, end); usedAsCall when '(' follows after blanks.
void report_identifier(int usedAsCall, const char *start, const char *end);
// The grammar's report of a function definition (effective while collecting_names is set).
void record_defined_function(const char *name);

// Looks up again, in `table`, the entries that have no declaration yet (names used before their
// declaration was met). Called after a source was analysed in collection mode.
void resolve_name_uses(const SymbolTable *table);

// Whether a name is never recorded (keywords, main, the words of system.def, names declared in
// system directories). Builds the list on first use.
bool is_ignored_name(const char *name);

// Whether a file name lies in one of the preprocessor's system directories, compared by whole
// path components ('/' and '\' alike, repeated separators collapsed, a drive letter ignored when
// only one side has one).
bool in_system_directory(const char *file);

// What a use takes from the declaration found for its name (found is false when there is none).
struct DeclarationFacts {
    bool found = false;
    bool system = false;       // declared in a system directory: the name is ignored
    bool typedefName = false;
    bool function = false;
    bool isStatic = false;
    int32_t storage = 0;
    const char *unit = nullptr;
    const char *text = nullptr;  // the stub or prototype text, for a function or object of no system file
};
DeclarationFacts declaration_facts(Symbol *symbol);

// The reports that a parse would make to the collection, recorded while another parse of the same
// text runs with the collection off, and what the declarations of the names told at each report,
// so that they can be taken later as if that parse had run then.
struct RecordedFacts {
    const char *name;
    DeclarationFacts facts;
};
struct RecordedReport {
    enum Kind : std::uint8_t { IDENTIFIER, BODY_END, DEFINED_FUNCTION } kind = IDENTIFIER;
    const char *name = nullptr;  // identifier and defined function
    int usedAsCall = 0;
    bool inBody = false;
    std::vector<const char *> parameters;  // body end: the names its function's parameters take
    std::vector<RecordedFacts> facts;      // each name the collection may look up at this report
};
struct NameReportLog {
    std::vector<RecordedReport> reports;
};

// Installs the recorder in place of the collection's seams (and makes skip_to report) for the
// parses until stop_recording_name_reports, which restores them; it returns false when a body's
// reports were left waiting at the end (the log cannot be replayed).
void start_recording_name_reports(NameReportLog &log);
bool stop_recording_name_reports();
// Whether the collection's seams are the ones installed in the analyser.
bool name_collection_installed();
// Whether the collection holds reports of a body that are not taken yet.
bool name_reports_pending();
// Takes the recorded reports in order, with the recorded declarations instead of lookups.
void replay_name_reports(const NameReportLog &log);

// Test seam: forgets every use and the ignored names (rebuilt from TVUTPDIR on the next report).
void reset_name_uses();
