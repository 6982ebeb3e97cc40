// The macro table and the stored definitions: #define, #undef, the translation of a macro body
// with its parameter references and internal marks, the -DEFINE options and the macro entry
// points of the template generator.
#pragma once

#include "preprocessor/pp_state.h"

#include <cstdint>

// Node types. The predefined names are installed by pp_install_predefined_names.
enum HashType : int32_t {
    HN_LINE = 10,           // __LINE__
    HN_DATE = 11,           // __DATE__
    HN_FILE = 12,           // __FILE__
    HN_BASE_FILE = 13,      // __BASE_FILE__
    HN_INCLUDE_LEVEL = 14,  // __INCLUDE_LEVEL__
    HN_TIME = 16,           // __TIME__
    HN_CONST = 17,          // __STDC__, value 0
    HN_MACRO = 18,          // defined by #define or -DEFINE
    HN_DISABLED = 19,       // a macro whose expansion is being scanned
    HN_DEFINED = 20,        // `defined', present only while an #if expression is expanded
    HN_HAS_INCLUDE = 21,    // __has_include, in #if expressions
    HN_HAS_INCLUDE_NEXT = 22,  // __has_include_next, in #if expressions
    HN_HAS_ATTRIBUTE = 23,  // __has_attribute, in #if expressions
    HN_HAS_C_ATTRIBUTE = 24,   // __has_c_attribute, in #if expressions
    HN_HAS_BUILTIN = 25,    // __has_builtin, in #if expressions
    HN_COUNTER = 26,        // __COUNTER__
    HN_PRAGMA = 27,         // the _Pragma operator
};

// A macro table is an array of MACRO_BUCKETS bucket heads, owned by the caller.
constexpr int MACRO_BUCKETS = 1403;

// Internal marks of expansion texts and of pre-expanded arguments: MARK_LEAD followed by
// MARK_SEPARATOR is written to the final output as one blank; MARK_LEAD followed by
// MARK_NO_EXPAND stands before an identifier that must not be expanded again and is dropped.
// MARK_LEAD followed by any other white-space character stands for that character (a newline
// pair is a newline of the source kept in an argument). MARK_LEAD followed by MARK_EDGE_NEWLINE
// is a newline of the source at an end of a substituted argument: written as a newline, and, not
// being part of the argument's tokens, no blank when a later macro stringizes the text.
constexpr char MARK_LEAD = '\n';
constexpr char MARK_SEPARATOR = ' ';
constexpr char MARK_NO_EXPAND = '-';
constexpr char MARK_EDGE_NEWLINE = '|';

// A parameter reference of a macro body, in body order.
struct PatternRef {
    PatternRef *next;
    unsigned char stringify;  // 0, '"' for #, '\'' for #@; K&R: the quote of the enclosing literal
    unsigned char rawBefore;  // the reference directly follows ##
    unsigned char rawAfter;   // the reference is directly followed by ##
    int32_t nchars;           // expansion characters between the previous reference and this one
    int32_t argno;            // parameter index from 0, -1 for __VA_ARGS__
};

struct MacroDef {
    int32_t nargs;          // -1 object-like; otherwise the parameter count, the variadic one included
    int32_t length;         // length of expansion
    char *expansion;        // the translated body, NUL-terminated (same allocation as the record)
    int32_t restArgs;       // 0 not variadic, 1 name..., 2 ... (__VA_ARGS__)
    int32_t bracketParams;  // the parameter list was written in [ ]
    PatternRef *pattern;    // the parameter references, in body order
    char *argNames;         // parameter names joined by ", " ("" for an object-like macro), after
                            // the expansion in the same allocation
    int32_t holders;        // holders beyond the first (tables, include records); never changed
                            // otherwise once installed, so that they can share it
};

struct HashNode {
    HashNode *next;
    HashNode *previous;
    HashNode **bucket;  // the bucket head that holds the node
    int32_t type;       // HashType
    int32_t length;     // name length
    char *name;         // stored in the node's own allocation
    union {
        int32_t constant;     // HN_CONST
        MacroDef *definition; // HN_MACRO, HN_DISABLED
    } value;
    uint64_t print[2];  // the node's part of its table's fingerprint, as it entered (include_memo.h)
};

// Makes `table` the macro table in use for a scope, and the one in use before it again when the
// scope ends.
class MacroTableScope {
public:
    explicit MacroTableScope(HashNode **table) : saved_(pp.macro_table) { pp.macro_table = table; }
    ~MacroTableScope() { pp.macro_table = saved_; }
    MacroTableScope(const MacroTableScope &) = delete;
    MacroTableScope &operator=(const MacroTableScope &) = delete;

private:
    HashNode **saved_;
};

// The running hash of an identifier: start from 0 and feed each byte; pp_bucket gives its bucket.
inline uint32_t pp_hash_step(uint32_t hash, unsigned char byte) { return 4 * hash + byte; }
inline int pp_bucket(uint32_t hash) { return static_cast<int>((hash & 0x7fffffff) % MACRO_BUCKETS); }
// The bucket of a name.
int pp_hash(const char *name, int length);

// The names that some macro table may hold: one bit for each key of a running hash and a length,
// set when a node of such a name enters a table and never cleared. A clear bit is the answer to
// most look-ups (the scanner looks up every identifier it meets), found without the tables.
class NameFilter {
public:
    void add(uint32_t nameHash, int length) { bits_[bit(nameHash, length) / 64] |= mask(nameHash, length); }
    bool mayHold(uint32_t nameHash, int length) const
    {
        return (bits_[bit(nameHash, length) / 64] & mask(nameHash, length)) != 0;
    }

private:
    static constexpr int BITS_LOG2 = 17;
    static uint32_t bit(uint32_t nameHash, int length)
    {
        return ((nameHash ^ static_cast<uint32_t>(length) << 24) * 2654435761u) >> (32 - BITS_LOG2);
    }
    static uint64_t mask(uint32_t nameHash, int length) { return uint64_t{1} << (bit(nameHash, length) % 64); }

    uint64_t bits_[(1 << BITS_LOG2) / 64] = {};
};

extern NameFilter pp_name_filter;

// The newest node whose name equals [name, name + length), or null. A length below 0 stands for
// the run of identifier characters at name.
HashNode *pp_lookup(const char *name, int length = -1);
// The same for a name whose running hash (pp_hash_step over its characters) is known: through
// the filter, and for a name that passes it through the index of the tables.
HashNode *pp_lookup_indexed(const char *name, int length, uint32_t hash);
inline HashNode *pp_lookup_hashed(const char *name, int length, uint32_t hash)
{
    return pp_name_filter.mayHold(hash, length) ? pp_lookup_indexed(name, length, hash) : nullptr;
}
// A new node at the head of its bucket, holding a constant (HN_CONST, HN_DEFINED, the other
// predefined types) or a definition (HN_MACRO).
HashNode *pp_install(const char *name, int length, int32_t type, int32_t constant);
HashNode *pp_install(const char *name, int length, int32_t type, MacroDef *definition);
// Unlinks a node from its bucket and frees it (with its definition for HN_MACRO).
void pp_remove(HashNode *node);

// Installs __LINE__, __DATE__, __FILE__, __BASE_FILE__, __INCLUDE_LEVEL__, __TIME__, __COUNTER__,
// the feature tests __has_include, __has_include_next, __has_attribute, __has_c_attribute and
// __has_builtin, the _Pragma operator and, unless in K&R mode, __STDC__ in pp.macro_table.
void pp_install_predefined_names();
// Removes every HN_MACRO node of pp.macro_table, as an #undef of each name would; the predefined
// names stay. The table's fingerprint is not kept up to date: the caller computes it again.
void pp_undefine_all();

// Directive handlers (#define, #undef).
void handle_define(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);
void handle_undef(const char *start, const char *end, PpBuffer *level, PpBuffer *output, const DirectiveEntry *row);

// One -DEFINE option: NAME or NAME=value; anything else is MALFOROPT.
void pp_define_option(const char *text);
// A definition in #define operand form, applied unless its name is already an HN_MACRO.
void pp_define_if_absent(const char *text);
// #undef of the name.
void pp_undefine(const char *name);
// The stored expansion text (marks included) of an HN_MACRO with a non-empty body, or null.
const char *pp_macro_text(const char *name);

// A directive inside a macro argument may undefine or redefine the macro being called: while a
// node is pinned, or while an input level holds its expansion, the node and its replaced
// definitions stay allocated (an undefined node unlinked) instead of being freed.
void pin_macro(HashNode *node);
void unpin_macro(HashNode *node);

// True while a macro call is read or its expansion scanned (a node pinned or held by a level).
bool macro_calls_in_progress();
// The include memo keeps definitions and replays them: one more holder of a definition (each
// holder releases it with release_definition), and a definition or undefinition as a directive
// makes it, without its messages (the memo replays those).
MacroDef *share_definition(MacroDef *definition);
void release_definition(MacroDef *definition);
void replay_definition(const char *name, int length, MacroDef *definition);
void replay_undefinition(const char *name, int length);
// True when the definitions agree, white-space runs matching white-space runs.
bool compare_definitions(const MacroDef *a, const MacroDef *b);
