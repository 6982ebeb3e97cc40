// The declaration analysis: the entry that parses a preprocessed source into a symbol table, and
// the parse-wide state that the expression analyser reads (the table and scope of the analysis).
#pragma once

#include "declarations/decl_lexer.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "support/lex_context.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Entry.

// Parses the preprocessed `text` into `table`. New symbols get the interned `scope` (none when
// empty) and the unit `file` (then the files of the line markers met); diagnostics go to
// `callback`, which stays installed. With keepBodies, function bodies are kept as text.
void parse_declarations(const char *text, SymbolTable *table, const char *scope, const char *file,
                        int line, AnalyserCallback callback, int keepBodies);

// parse_declarations inside another analysis (the expression analyser's type-name probe, which
// may run while a declaration is being analysed): the declaration analysis in progress is set
// aside for the parse and restored afterwards (NestedDeclarationAnalysis); the parse reports no
// name to the collection and adds no enumerator value text to the run's list. Bodies are not kept.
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
// State of the analysis.

// Parse-wide values, set up by parse_declarations.
// What the token reader remembers of the tokens it handed to the grammar: the last two (for the
// argument of typeof), and enough of their structure to tell whether a typedef name names its
// type or is declared again. C lets an inner declaration (a parameter, a member, a local) reuse a
// typedef name: once the declaration's specifiers hold a type, or right behind a '*' and its
// qualifiers, the name is the declarator's.
struct TokenHistory {
    int last = 0;
    int beforeLast = 0;
    bool typeSpecified = false;       // the current specifier sequence holds a type specifier
    bool afterPointer = false;        // behind a '*' and its qualifiers
    bool typedefDeclaration = false;  // a typedef declaration is being read
    // One byte per entry (read at every token), as bools.
    std::vector<unsigned char> parentheses;   // typeSpecified outside each open '('
    std::vector<unsigned char> recordBraces;  // for each open '{': whether it opens a struct, union or enum body
};

// The layout attributes of the member declaration being read in a struct or union body: those
// before its first declarator apply to each of its declarators, those behind a declarator (or
// inside it) to that declarator alone.
struct MemberLayout {
    const char *body = nullptr;        // read behind the struct, union or enum keyword of this body
    const char *specifiers = nullptr;  // for every declarator of the member declaration
    const char *declarator = nullptr;  // for the declarator being read
    bool inDeclarators = false;        // the first declarator of the member declaration has begun
};

// The layout attributes (packed, aligned) read where they apply to a struct, union or enum: behind
// its keyword, for the definition that follows; behind its closing brace, for the definition just
// made (its type node); inside its body, for the members being read.
struct PendingLayout {
    const char *beforeBody = nullptr;   // read behind a keyword whose body has not opened yet
    const char *closedBody = nullptr;   // what the body just closed was given before it opened
    TypeNode *lastDefinition = nullptr;
    std::vector<MemberLayout> bodies;   // one for each open '{'
};

// The parse as it was when the parser read the end of its text.
struct EndOfText {
    bool read = false;
    int recovery = 0;         // tokens still to shift before an error is reported again (0: none)
    int syntaxErrors = 0;     // the errors by then
    bool valuesPending = false;  // an array bound or initialiser taken but not yet given to its declarator
    int32_t storage = 0;      // storage bits of a declaration not yet reduced
};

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
    TokenHistory tokens;
    PendingLayout layout;
    const char *pendingEnumBase = nullptr;        // interned underlying type of the enum being defined
    EndOfText end;
    // Set before a parse of text that goes on from declarations parsed before it (the rest of a
    // text whose first part was taken from another parse): the parse then starts as after a
    // declaration, with its stack as deep as a parse of the whole text would have it there.
    bool continuesText = false;
};

// The whole state of the declaration analyser: the lexer and the parse. It is one object so that
// a nested analysis sets all of it aside at once, and a test starts again from program start.
struct DeclAnalysis {
    DeclLexer lexer;
    DeclParse parse;
};

extern DeclAnalysis decl_analysis;
extern DeclParse &decl_parse;  // decl_analysis.parse

// Run-wide count of unnamed struct members: a parse goes on from the count before it.
extern int32_t anonymous_counter;
// The name an unnamed member is given (interned): the prefix (TVL_UNAMESTRUCT, or
// "_unamedStruct") and its number in the count.
const char *anonymous_member_prefix();
const char *anonymous_member_name(int32_t number);

// For the length of its scope, a declaration analysis inside the one in progress: the whole
// DeclAnalysis is set aside (the nested parse starts from a fresh parse and a copy of the lexer,
// whose settings carry on) and so is what the analysis shares with the rest of the run: the
// deferred nodes of RELEASE_COMPOSITION, the unit of new symbols, the installed analyser callback and
// the count of unnamed members. The referenced-name collection is off inside: no hook is called
// and enumerations get no value texts. Everything is restored at the end of the scope.
class NestedDeclarationAnalysis {
public:
    NestedDeclarationAnalysis();
    ~NestedDeclarationAnalysis();
    NestedDeclarationAnalysis(const NestedDeclarationAnalysis &) = delete;
    NestedDeclarationAnalysis &operator=(const NestedDeclarationAnalysis &) = delete;

private:
    DeclAnalysis analysis_;
    std::vector<TypeNode *> deferred_;  // RELEASE_COMPOSITION, newest first
    const char *unit_;
    AnalyserCallback callback_;
    int32_t anonymousCounter_;
    int32_t collectingNames_;
    void (*definedFunctionHook_)(const char *name);
    void (*skippedIdentifierHook_)(int usedAsCall, const char *start, const char *end);
};

// Back to the state of program start: the whole DeclAnalysis, the count of unnamed members and
// the unit of new symbols (RELEASE_COMPOSITION is emptied without destroying its nodes). For tests
// that run many analyses in one process.
void reset_declaration_analysis();
