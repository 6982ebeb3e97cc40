// The directives that connect the preprocessor with files and with the test tool: #include and
// #include_next, #line, #pragma (with the tavel sub-keywords and pragma aliases), #error and
// #warning.
#pragma once

#include "preprocessor/pp_state.h"

#include <set>
#include <string>

// Headers are looked for and read once from the building of the search list to its end; this
// forgets what was found (the search list being built or emptied).
void forget_source_files();
// A macro table's preprocessor state forgets the files that said #pragma once.
void forget_once_files(HashNode **table);
// The files that said #pragma once in the current table's state, in a fixed order (the include
// memo compares them); marking one is what the pragma does.
const std::set<FileIdentity> &once_files_of_table();
void mark_once_file(const FileIdentity &identity);

void handle_include(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_line(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_pragma(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_diagnostic(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);

// Every pragma, from a #pragma line or from the _Pragma operator, goes through run_pragma with its
// text [start, end) (what follows the word pragma): the tool's own pragmas and the aliases take
// effect, and a pragma that stays in the preprocessed text is written to output (a directive's
// line where it stands, an operator's pragma on a line of its own).
enum class PragmaOrigin { directive, pragma_operator };
void run_pragma(const char *start, const char *end, PpBuffer *level, PpBuffer *output, PragmaOrigin origin);
// True when the pragma [start, end) stays in the preprocessed text.
bool pragma_stays_in_output(const char *start, const char *end);

// When p is a _Pragma operator written on one line (_Pragma, a parenthesis, a string literal, a
// parenthesis), its pragma text (the literal's contents, \" and \\ undone) and the position after
// it; null otherwise.
const char *pragma_operator_text(const char *p, std::string &text);
// The pragma text of the string literal [start, end) of a _Pragma operator (an L prefix allowed,
// blanks around it ignored), or false when it is not one string literal.
bool destringize_pragma(const char *start, const char *end, std::string &text);

// __has_include and __has_include_next: true when the operand [start, end), a quoted or bracketed
// name, names a file that an #include (or #include_next) at the current level would include.
bool include_exists(const char *start, const char *end, bool next);
// True when [start, end), blanks around it ignored, is a quoted or bracketed non-empty name.
bool include_operand_is_valid(const char *start, const char *end);

// A pragma alias: a pragma whose text matches `pattern` (horizontal space ignored) is replaced by
// `replacement`, which is preprocessed for its directives. Both texts are interned.
struct PragmaAlias {
    const char *pattern;
    const char *replacement;
    PragmaAlias *previous;
    PragmaAlias *next;
};
extern PragmaAlias *pragma_aliases;
extern PragmaAlias *pragma_aliases_tail;

// The alias whose pattern matches the text [start, end) up to the end of its line, or null.
PragmaAlias *find_pragma_alias(const char *start, const char *end);
// Frees every alias. A run keeps its aliases to the end; this serves a process that makes
// several runs (tests, fuzzing).
void forget_pragma_aliases();

// True when the operand [start, end) is "tavel" followed by a word that is a beginning of "sizeof"
// or of "signof": such pragma lines stay in the output for the declaration lexer.
bool is_target_pragma(const char *start, const char *end);

// True when the pragma operand [start, end) is one that the compiler reads, so that its line
// stays in the preprocessed text where it was (#pragma pack, GCC diagnostic, weak, STDC, ...):
// any pragma but the tool's own (tavel and the pragma aliases) and those a C preprocessor
// consumes itself (once, push_macro, pop_macro, GCC system_header, poison, dependency, warning
// and error).
bool is_compiler_pragma(const char *start, const char *end);

// True when [start, end), the text after a #, is the tavel start_analyse pragma, any beginning of
// "pragma" and of "start_analyse" / "start_analyze" being accepted.
bool is_start_pragma(const char *start, const char *end);
