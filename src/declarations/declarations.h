// The declaration analysis: the entry that parses a preprocessed source into a symbol table, and
// the parse-wide state that the expression analyser reads (the table and scope of the analysis).
#pragma once

#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "support/lex_context.h"

#include <cstdint>
#include <optional>
#include <string>

// ---------------------------------------------------------------------------------------------
// Entry.

// Parses the preprocessed `text` into `table`. New symbols get the interned `scope` (none when
// empty) and the unit `file` (then the files of the line markers met); diagnostics go to
// `callback`, which stays installed. With keepBodies, function bodies are kept as text.
void parse_declarations(const char *text, SymbolTable *table, const char *scope, const char *file,
                        int line, AnalyserCallback callback, int keepBodies);

// parse_declarations inside another analysis (the expression analyser's type-name probe, which
// may run while a declaration is being analysed): the state of the declaration analysis in
// progress (lexer, pending values, release list 0, the unit, the installed callback, the count of
// unnamed members, the hooks of the referenced-name collection) is set aside for the parse and
// restored afterwards; the parse reports no name to the collection and adds no enumerator value
// text to the run's list. Bodies are not kept.
void parse_nested_declarations(const char *text, SymbolTable *table, const char *scope, const char *file,
                               int line, AnalyserCallback callback);

// The normalised form of an array bound (casts to integer types removed, integer suffixes
// dropped, enumeration constants replaced by their value texts, blanks squeezed), interned; null
// for an empty result.
const char *normalise_bound_text(const char *text);

// The parser's error routine: SYNTAXERR with an excerpt of the current line, or UNEXP_EOF once a
// raw-text scan has run off the end of the text.
void report_syntax_error();

// Seam of the referenced-name collection: called, when installed, with the name of every function
// definition the grammar reduces.
extern void (*defined_function_hook)(const char *name);
// Seam of the referenced-name collection: called, when installed, with every function definition
// the grammar reduces, right after its body was taken (before defined_function_hook).
extern void (*function_body_hook)(const Symbol *function);

// ---------------------------------------------------------------------------------------------
// Parse-wide state, reset by parse_declarations.

struct DeclParse {
    SymbolTable *currentTable = nullptr;
    const char *currentScope = nullptr;   // interned; null at file level
    bool keepBodies = false;
    int32_t currentStorage = 0;           // storage bits of the declaration being reduced
    std::optional<std::string> pendingBoundText;  // raw text of the last array bound
    ValueText *pendingInitValue = nullptr;        // the last initialiser taken (owned)
    const char *pendingBody = nullptr;            // interned text of the last function body
    uint32_t initStartLine = 0;                   // line where the initialiser being taken began
    bool takingBody = false;                      // a function body is being skipped as raw text
    int syntaxErrors = 0;
};

extern DeclParse decl_parse;

// Run-wide count of unnamed struct members, never reset.
extern int32_t anonymous_counter;

