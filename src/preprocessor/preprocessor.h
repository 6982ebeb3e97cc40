// Entry points of the preprocessor and the settings it shares with the declaration analyser.
#pragma once

#include "support/lex_context.h"
#include "preprocessor/pp_state.h"

#include <cstddef>
#include <cstdint>

// Prepares the preprocessor for a run or for a new macro table (an array of 1403 bucket heads).
// dialect: the -RESTRICTION choice; defines, includeDirs: null-terminated lists (or null) of
// -DEFINE and -INCL texts; path: a source to preprocess for its side effects, or null; mode
// non-zero rebuilds the include search list.
void pp_init(CDialect dialect, const char *const *defines, const char *const *includeDirs, const char *path,
             HashNode **table, int mode);

// Preprocesses one text (name and firstLine give its position) and stores the NUL-terminated
// preprocessed text in *result (release it with xrelease). force: scan even while analysis is
// suspended. callback becomes analyser_callback. Returns the number of MSG_ERROR messages.
int pp_preprocess_text(const char *text, int force, const char *name, int firstLine, char **result,
                       HashNode **table, AnalyserCallback callback);

// Ends the analysis of a source: reports open conditionals (UNTERCOND), undefines every macro,
// frees the type-modifier words and, with dropSearchList, empties the include search list.
void pp_reset(HashNode **table, int dropSearchList);

// Appends the directory part of path ("." for a bare name) to the include search list, when the
// list is not empty; returns the new entry or null.
SearchDir *add_file_directory(const char *path);

// Apply the rest of a tavel sizeof / signof pragma line [text, end): "(name) = value".
void apply_sizeof_pragma(const char *text, const char *end);
void apply_signof_pragma(const char *text, const char *end);

// ---------------------------------------------------------------------------------------------
// Target settings, shared with the declaration analyser.

// The sizes of the basic types and, last, of a data pointer ("pointer" in the sizeof pragma).
enum TargetType { TARGET_CHAR, TARGET_SHORT, TARGET_INT, TARGET_LONG, TARGET_LONGLONG, TARGET_POINTER };
extern int32_t target_sizes[6];  // in bits: 8, 16, 32, 32, 64, 32 initially
extern int32_t char_is_unsigned;

struct SizeofPragma {
    char *name;    // type name (owned copy)
    int32_t size;  // in bytes
    SizeofPragma *next;
};
extern SizeofPragma *sizeof_pragmas;  // newest first

// The typedef branch of the sizeof and signof pragmas needs the symbol table of the current
// parse: the declaration analyser installs these hooks. The size hook sets the bits of the
// integer type that ends the typedef chain of `name` (when there is one); the sign hook makes
// them negative (signed) or positive (unsigned), keeping the magnitude.
extern void (*typedef_size_hook)(const char *name, int bits);
extern void (*typedef_sign_hook)(const char *name, int isUnsigned);

// Words declared by the tavel pragma type_modifier, in order of declaration.
struct TypeModifier {
    const char *word;  // interned
    int32_t value;     // always 0
    TypeModifier *next;
    TypeModifier *previous;
};
extern TypeModifier *type_modifiers;
extern TypeModifier *type_modifiers_tail;

// Directories the declaration analyser treats as system directories (newest first); each holds the
// directory with every backslash doubled.
struct SystemDir {
    char *directory;
    int32_t length;
    SystemDir *next;
};
extern SystemDir *system_dirs;
// Registers a directory (backslashes doubled) at the front of system_dirs.
void register_system_dir(const char *directory);

// ---------------------------------------------------------------------------------------------
// Include search list (appended at the tail).

extern SearchDir *search_list;       // head
extern SearchDir *search_list_tail;
extern int32_t max_include_len;      // longest directory of the list, 19 after a rebuild

// Appends a copy of `directory` to the search list and returns the new entry.
SearchDir *append_search_dir(const char *directory);
// A directory of the incl_std pragma: appended to the search list and registered as a system
// directory, unless an earlier incl_std pragma put it on the list since the list was built (false
// then). A second entry would only give #include_next from the last standard directory the first
// one again, where a compiler finds no further file.
bool append_standard_dir(const char *directory);
// The number of directories that incl_std pragmas appended to the search list since it was built.
std::size_t standard_dir_count();
