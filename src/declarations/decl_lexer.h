// The declaration lexer: cuts the preprocessed text of one source into the tokens of the
// declaration grammar (decl_tokens.h), tells typedef names from identifiers through the symbol
// table of the parse, follows line markers and applies the tavel sizeof and signof pragma lines.
//
// The grammar's raw-text actions and the expression analyser move the same cursor with skip_to;
// the lexer resumes behind it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LexContext;
struct SymbolTable;
struct TableEntry;

// Semantic value of the last token: the interned word of an IDENTIFIER or TYPE_MODIFIER, the
// table entry of a TYPE_NAME. Other tokens leave it as it was.
union TokenValue {
    const char *word;
    TableEntry *entry;
};

struct DeclLexer {
    const char *cursor = nullptr;     // next unread character; null once a raw-text scan ran off the end
    const char *lineStart = nullptr;  // first character of the current line (diagnostic excerpts)
    int pendingChar = -1;             // character read ahead by the previous token, -1 when none
    bool atEnd = false;               // the end of the text has been reached
    TokenValue tokenValue{};
    LexContext *context = nullptr;    // token text, current line and file name
    int tokenRoom = 0;                // characters the token buffer of `context` can hold
    SymbolTable *table = nullptr;     // where typedef names are looked up
    bool extensionsOn = false;        // sticky: an @ was met while TV_EXT was set
    int pack = 0;                     // the #pragma pack value in effect, 0 for the compiler's own
    std::vector<int> packStack;       // the values saved by #pragma pack(push ...)
    const char *markedFile = nullptr;  // the file the last line marker named (interned), if any
    std::size_t markedFileLength = 0;
    // The lists of the C23 attribute specifiers [[ ... ]] passed over before the last token, each
    // followed by ", ", for the reader of attributes to take.
    std::string standardAttributes;
};

// The lexer of the declaration analysis in progress (decl_analysis.lexer, declarations.h).
extern DeclLexer &decl_lexer;

// Starts lexing at decl_lexer.cursor (set by the caller, with decl_lexer.table): pushes a new
// LexContext for (file, line) with a 50-character token buffer and consumes the directive lines at
// the start of the text.
void init_lexer(const char *file, uint32_t line);
// From now on in the run, `word` is read as a type-modifier word, as if the type_modifier pragma
// had declared it; the second call forgets every such word (a new run in the same process).
void read_as_type_modifier(const char *word);
void forget_words_read_as_type_modifiers();
// Releases the lexer's LexContext.
void end_lexer();

// The next token code (0 at the end of the text); sets tokenValue and the token text.
int next_token();

// Whether the lexer passes over the character `c` (a code 0 to 255) as a blank inside a line.
bool decl_blank(int c);
// The text of the last token, as held by the LexContext ("" before the first token).
const char *token_text();
// The token that the first word after the white space at `p` would give (keyword, TYPE_NAME,
// TYPE_MODIFIER or IDENTIFIER), or the first character's code; the lexer does not move.
int peek_word_token(const char *p);
// Current file name and line of the lexer, for diagnostics.
const char *lexer_file();
int lexer_line();

// The raw-text scanner. From `cursor`, returns the first character of `delimiters` met at nesting
// depth 0 (or the position behind it when `inclusive`), or null when the text ends first.
// Literals are passed whole; (, [ and { nest up to their closer, < up to > only when > is a
// delimiter; inside a nested scan only the closer counts. Newlines increment *lineCounter (when
// given) and end the scan when "\n" is a delimiter.
const char *skip_to(const char *cursor, const char *delimiters, bool inclusive, uint32_t *lineCounter);

// Seam of the referenced-name collection: while collecting_names is set and this is installed,
// skip_to reports every identifier it passes outside literals, with whether it is followed
// (after blanks and tabs) by '('.
extern void (*skipped_identifier_hook)(int usedAsCall, const char *start, const char *end);
// Set while a recorder of the names a parse would report is installed as skipped_identifier_hook
// outside the collection (collecting_names clear): skip_to then reports as while collecting.
extern int32_t recording_skipped_names;

// How many words are read as type-modifier words (read_as_type_modifier); the set only grows.
std::size_t type_modifier_word_count();
