// The names that analysed function bodies use, and the functions the tested file defines.
//
// While collecting_names is set, skip_to reports every identifier it passes over in a body,
// initialiser or bound (report_identifier) and the grammar reports every function definition
// (record_defined_function). The generator reads the result, name_uses, to decide which globals
// get extern declarations and environment lines and which called functions need stubs.
#pragma once

#include <cstdint>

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

// Test seam: forgets every use and the ignored names (rebuilt from TVUTPDIR on the next report).
void reset_name_uses();
