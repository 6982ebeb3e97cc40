#include "declarations/decl_lexer.h"

#include "declarations/decl_tokens.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"
#include "support/char_set.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

void (*skipped_identifier_hook)(int usedAsCall, const char *start, const char *end) = nullptr;
int32_t recording_skipped_names = 0;

namespace {

constexpr int INITIAL_TOKEN_ROOM = 50;

// The character classes, one table lookup each (`c` is a character's code, 0 to 255).
constexpr CharSet BLANKS(" \t\b\v\f\r");
constexpr CharSet WORD_STARTS("_$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr CharSet WORD_CHARS("_$abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

bool is_blank(int c) { return BLANKS.contains(static_cast<char>(c)); }
bool is_letter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_word_start(int c) { return WORD_STARTS.contains(static_cast<char>(c)); }
bool is_word_char(int c) { return WORD_CHARS.contains(static_cast<char>(c)); }

// Table codes that are no token: words the lexer passes over (__extension__ marks an extension
// that the analyser reads as plain C), words that are type qualifiers written as they were
// (_Complex and its spellings), and "bool", a keyword only where no typedef of that name exists
// (before C23 <stdbool.h> makes it a macro, and older code its own typedef).
constexpr int SKIPPED_WORD = 1000;
constexpr int QUALIFIER_WORD = 1001;
constexpr int SOFT_BOOL = 1002;

struct Keyword {
    const char *word;
    int token;
};

constexpr Keyword KEYWORDS[] = {
    {"asm", _ASM},           {"__asm", _ASM},          {"__asm__", _ASM},
    {"auto", AUTO},          {"break", BREAK},         {"case", CASE},
    {"char", CHAR},          {"const", CONST},         {"__const", CONST},
    {"__const__", CONST},    {"continue", CONTINUE},   {"default", DEFAULT},
    {"do", DO},              {"double", DOUBLE},       {"else", ELSE},
    {"enum", ENUM},          {"extern", EXTERN},       {"float", FLOAT},
    {"for", FOR},            {"goto", GOTO},           {"if", IF},
    {"inline", INLINE},      {"__inline", INLINE},     {"__inline__", INLINE},
    {"int", INT},            {"long", LONG},           {"register", REGISTER},
    {"return", RETURN},      {"short", SHORT},         {"signed", SIGNED},
    {"__signed", SIGNED},    {"__signed__", SIGNED},   {"sizeof", SIZEOF},
    {"static", TK_STATIC},   {"struct", STRUCT},       {"switch", SWITCH},
    {"typedef", TYPEDEF},    {"typeof", TYPEOF},       {"__typeof", TYPEOF},
    {"__typeof__", TYPEOF},  {"union", UNION},         {"unsigned", UNSIGNED},
    {"void", VOID},          {"volatile", VOLATILE},   {"__volatile", VOLATILE},
    {"__volatile__", VOLATILE}, {"while", WHILE},      {"__alignof", ALIGNOF},
    {"__alignof__", ALIGNOF}, {"__attribute", ATTRIBUTE}, {"__attribute__", ATTRIBUTE},
    // C11, C23 and the common compilers' words.
    {"_Atomic", ATOMIC},     {"_Bool", BOOL},          {"bool", SOFT_BOOL},
    {"_Static_assert", STATIC_ASSERT}, {"static_assert", STATIC_ASSERT},
    {"__int128", INT128},    {"__int128_t", INT128},   {"__uint128_t", INT128},
    {"_Alignas", ALIGNAS},   {"alignas", ALIGNAS},
    {"_BitInt", BITINT},     {"typeof_unqual", TYPEOF}, {"__typeof_unqual__", TYPEOF},
    {"_Complex", QUALIFIER_WORD}, {"__complex__", QUALIFIER_WORD}, {"__complex", QUALIFIER_WORD},
    {"_Imaginary", QUALIFIER_WORD}, {"__extension__", SKIPPED_WORD},
};

// Words recur all through a text, so the lexer remembers every word it has met: a keyword with
// its token, any other word with its interned copy (interned texts live for the run). A word then
// costs one probe of a flat table instead of a keyword search and a text-table lookup.
class WordTable {
public:
    struct Word {
        const char *interned;  // null for a keyword
        int keyword;           // 0 for other words
    };

    // What find() reads of a word: the word, NUL-terminated, and zeros up to at least
    // WORD_HEAD_LENGTH bytes.
    static constexpr std::size_t WORD_HEAD_LENGTH = 16;

    WordTable()
    {
        for (const Keyword &keyword : KEYWORDS) {
            const std::size_t length = std::strlen(keyword.word);
            char padded[WORD_HEAD_LENGTH] = {};
            std::memcpy(padded, keyword.word, std::min(length, WORD_HEAD_LENGTH));
            add(Slot{key_of(length <= WORD_HEAD_LENGTH ? padded : keyword.word, length),
                     static_cast<std::uint16_t>(length), static_cast<std::int16_t>(keyword.token), keyword.word});
        }
    }

    // `text` holds the word of `length` characters as described at WORD_HEAD_LENGTH.
    Word find(const char *text, std::size_t length)
    {
        const Key key = key_of(text, length);
        const bool remembered = length <= UINT16_MAX;
        if (remembered)
            for (std::size_t i = key.hash & mask();; i = (i + 1) & mask()) {
                const Slot &slot = slots_[i];
                if (slot.text == nullptr)
                    break;
                if (slot.hash == key.hash && slot.length == length && slot.holds(key, text))
                    return slot.keyword != 0 ? Word{nullptr, slot.keyword} : Word{slot.text, 0};
            }
        const char *interned = intern_text(text, length);
        if (remembered)
            add(Slot{key, static_cast<std::uint16_t>(length), 0, interned});
        return Word{interned, 0};
    }

private:
    static constexpr std::size_t HEAD_LENGTH = WORD_HEAD_LENGTH;

    // A word's first 16 characters, zero-padded, read as two machine words, and a hash of the
    // whole word: comparing two words of up to 16 characters is then two integer comparisons.
    struct Key {
        std::uint64_t head[2] = {};
        std::uint32_t hash = 0;
    };

    // `text` is readable up to at least HEAD_LENGTH bytes, zeros after the word.
    static Key key_of(const char *text, std::size_t length)
    {
        Key key;
        std::memcpy(key.head, text, HEAD_LENGTH);
        std::uint64_t hash = 0xcbf29ce484222325ULL ^ length;
        const auto mix = [&hash](std::uint64_t word) {
            hash = (hash ^ word) * 0x100000001b3ULL;
            hash ^= hash >> 29;
        };
        mix(key.head[0]);
        mix(key.head[1]);
        for (std::size_t i = HEAD_LENGTH; i < length; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, text + i, std::min<std::size_t>(8, length - i));
            mix(word);
        }
        hash ^= hash >> 32;
        hash *= 0xd6e8feb86659fd93ULL;
        hash ^= hash >> 32;
        key.hash = static_cast<std::uint32_t>(hash);
        return key;
    }

    // Half a cache line. Keywords keep their own text, other words the interned copy.
    struct Slot {
        std::uint32_t hash = 0;
        std::uint16_t length = 0;
        std::int16_t keyword = 0;
        const char *text = nullptr;  // null: free slot
        std::uint64_t head[2] = {};

        Slot() = default;
        Slot(const Key &key, std::uint16_t length, std::int16_t keyword, const char *text)
            : hash(key.hash), length(length), keyword(keyword), text(text), head{key.head[0], key.head[1]}
        {
        }

        // `word` has this slot's length and `key` is its key.
        bool holds(const Key &key, const char *word) const
        {
            return head[0] == key.head[0] && head[1] == key.head[1] &&
                   (length <= HEAD_LENGTH ||
                    std::memcmp(text + HEAD_LENGTH, word + HEAD_LENGTH, length - HEAD_LENGTH) == 0);
        }
    };

    std::size_t mask() const { return slots_.size() - 1; }

    void add(const Slot &slot)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(slot);
        ++count_;
    }

    void place(const Slot &slot)
    {
        std::size_t i = slot.hash & mask();
        while (slots_[i].text != nullptr)
            i = (i + 1) & mask();
        slots_[i] = slot;
    }

    void grow()
    {
        std::vector<Slot> old(slots_.empty() ? 256 : 2 * slots_.size());
        old.swap(slots_);
        for (const Slot &slot : old)
            if (slot.text != nullptr)
                place(slot);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

WordTable &word_table()
{
    static WordTable *const words = new WordTable;  // lives for the run, like the interned texts
    return *words;
}

void warn(const char *code, const char *text)
{
    analyser_report(MSG_WARNING, code, text, lexer_file(), lexer_line());
}

// The token buffer grows to twice its room plus 10 until `length` characters fit.
char *token_buffer(std::size_t length)
{
    DeclLexer &lx = decl_lexer;
    if (static_cast<std::size_t>(lx.tokenRoom) < length) {
        std::size_t room = static_cast<std::size_t>(lx.tokenRoom);
        while (room < length)
            room = 2 * room + 10;
        lx.context->text = static_cast<char *>(xrealloc(lx.context->text, room + 2));
        lx.tokenRoom = static_cast<int>(room);
    }
    return lx.context->text;
}

void set_token_text(const char *text, std::size_t length)
{
    char *buffer = token_buffer(length);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// A word as the token text, laid out for WordTable::find.
static_assert(INITIAL_TOKEN_ROOM >= WordTable::WORD_HEAD_LENGTH, "the token buffer holds a word's head");
void set_word_text(const char *text, std::size_t length)
{
    char *buffer = token_buffer(length);
    std::memset(buffer, 0, WordTable::WORD_HEAD_LENGTH);
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}

// The next character: the one held back by the previous token, else the one at the cursor. The
// cursor never moves past the terminating NUL.
int take_char()
{
    DeclLexer &lx = decl_lexer;
    if (lx.pendingChar >= 0) {
        const int c = lx.pendingChar;
        lx.pendingChar = -1;
        return c;
    }
    if (lx.cursor == nullptr)
        return 0;
    const int c = static_cast<unsigned char>(*lx.cursor);
    if (c != 0)
        ++lx.cursor;
    return c;
}

// Reads the character that ends a token into pendingChar.
void hold_next_char()
{
    decl_lexer.pendingChar = take_char();
}

void count_line(const char *nextLineStart)
{
    ++decl_lexer.context->line;
    decl_lexer.lineStart = nextLineStart;
}

// Moves the cursor behind the newline that ends the line at `p` (counting it), or to the end of
// the text, or onto a byte 0xFF.
void skip_rest_of_line(const char *p)
{
    p += std::strcspn(p, "\n\xFF");
    if (*p == '\n') {
        ++p;
        count_line(p);
    }
    decl_lexer.cursor = p;
}

const char *skip_blanks(const char *p)
{
    while (is_blank(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

bool starts_with(const char *p, std::string_view word)
{
    return std::strncmp(p, word.data(), word.size()) == 0;
}

const char *line_end(const char *p)
{
    while (*p != '\0' && *p != '\n')
        ++p;
    return p;
}

// #pragma pack ( [push|pop] [, identifier] [, n] ): the packing of the structs and unions
// defined next. `p` is behind "pack".
void pack_pragma(const char *p)
{
    DeclLexer &lx = decl_lexer;
    p = skip_blanks(p);
    if (*p != '(')
        return;
    const char *end = p;
    while (*end != ')' && *end != '\n' && *end != '\0')
        ++end;
    bool push = false, pop = false;
    int value = -1;
    for (const char *q = p + 1; q < end;) {
        if (is_word_start(static_cast<unsigned char>(*q))) {
            const char *start = q;
            while (q < end && is_word_char(static_cast<unsigned char>(*q)))
                ++q;
            const std::string_view word(start, static_cast<std::size_t>(q - start));
            push = push || word == "push";
            pop = pop || word == "pop";
        } else if (is_digit(static_cast<unsigned char>(*q))) {
            value = 0;
            for (; q < end && is_digit(static_cast<unsigned char>(*q)); ++q)
                value = value < 100000 ? value * 10 + (*q - '0') : value;
        } else {
            ++q;
        }
    }
    if (pop) {
        lx.pack = lx.packStack.empty() ? 0 : lx.packStack.back();
        if (!lx.packStack.empty())
            lx.packStack.pop_back();
        if (value >= 0)
            lx.pack = value;
        return;
    }
    if (push)
        lx.packStack.push_back(lx.pack);
    if (value >= 0 || !push)
        lx.pack = value >= 0 ? value : 0;
}

// "#pragma tavel sizeof ..." and "#pragma tavel signof ...": the rest of the line goes to the
// preprocessor's pragma rules; "#pragma pack" sets the packing. `p` is behind "pragma" and its
// blank.
void pragma_line(const char *p)
{
    p = skip_blanks(p);
    if (starts_with(p, "pack") && !is_word_char(static_cast<unsigned char>(p[4]))) {
        pack_pragma(p + 4);
        return;
    }
    if (!starts_with(p, "tavel") || (p[5] != ' ' && p[5] != '\t' && p[5] != '\n'))
        return;
    p = skip_blanks(p + 5);
    if (starts_with(p, "sizeof"))
        apply_sizeof_pragma(p + 6, line_end(p + 6));
    else if (starts_with(p, "signof"))
        apply_signof_pragma(p + 6, line_end(p + 6));
}

// A line marker: a number, then optionally a quoted file name on the same line. The newline that
// ends the marker brings the line to the number.
void line_marker(const char *p)
{
    DeclLexer &lx = decl_lexer;
    p = skip_blanks(p);
    if (!is_digit(static_cast<unsigned char>(*p))) {
        warn("DIESELINE", "");
        return;
    }
    uint32_t number = 0;
    for (; is_digit(static_cast<unsigned char>(*p)); ++p) {
        const uint32_t digit = static_cast<uint32_t>(*p - '0');
        number = number > (UINT32_MAX - digit) / 10 ? UINT32_MAX : number * 10 + digit;
    }
    lx.context->line = number - 1;
    p = skip_blanks(p);
    if (*p != '"')
        return;
    const char *start = ++p;
    // A marker that names the file of the marker before it (a file's lines going on after a gap)
    // is neither scanned nor interned again.
    const std::size_t marked = lx.markedFileLength;
    if (lx.markedFile != nullptr && std::strncmp(start, lx.markedFile, marked) == 0 && start[marked] == '"') {
        set_token_text(start, marked);
        current_unit = lx.markedFile;
        return;
    }
    // A backslash escapes the character after it, unless that ends the line or the text.
    p += std::strcspn(p, "\"\n\\");
    while (*p == '\\') {
        p += p[1] != '\n' && p[1] != '\0' ? 2 : 1;
        p += std::strcspn(p, "\"\n\\");
    }
    if (*p != '"')
        return;
    const std::size_t length = static_cast<std::size_t>(p - start);
    set_token_text(start, length);
    set_lex_file_name(lx.context, lx.context->text, static_cast<int>(length));
    current_unit = intern_text(lx.context->text);
    lx.markedFile = current_unit;
    lx.markedFileLength = length;
}

// One directive line; the cursor is behind its '#'. Leaves the cursor at the next line.
void directive_line()
{
    const char *p = skip_blanks(decl_lexer.cursor);
    const char *rest = p;
    if (is_letter(static_cast<unsigned char>(*p))) {
        const char *word = p;
        while (is_word_char(static_cast<unsigned char>(*p)))
            ++p;
        const std::string_view name(word, static_cast<std::size_t>(p - word));
        const bool blank = *p == ' ' || *p == '\t';
        if (name == "pragma") {
            if (blank)
                pragma_line(p + 1);
        } else if (name == "line") {
            if (blank)
                line_marker(p + 1);
            else if (*p != '\n' && *p != '\0')
                warn("DIESELINE", "");
        } else if (name[0] == 'p' || name[0] == 'l') {
            warn("DIESELINE", "");
        }
        rest = p;
    } else if (*p != '\n' && *p != '\0') {
        line_marker(p);
    }
    skip_rest_of_line(rest);
}

// At the beginning of a line: consumes the directive lines (line markers, pragmas, left-over
// directives) that start there.
void directive_lines()
{
    DeclLexer &lx = decl_lexer;
    while (lx.cursor != nullptr) {
        const char *p = skip_blanks(lx.cursor);
        if (*p != '#')
            return;
        lx.cursor = p + 1;
        directive_line();
    }
}

bool is_typedef_name(const TableEntry *entry)
{
    const Symbol *symbol = entry->symbol;
    return symbol->type != nullptr && symbol->type->kind == KIND_TYPEDEF &&
           symbol->type->asTypedef()->name == symbol->name;
}

// The unknown words of the target's compiler met where a declaration begins (interned), read as
// type-modifier words for the rest of the run once reported.
std::unordered_set<const char *> &words_read_as_modifiers()
{
    static auto *words = new std::unordered_set<const char *>;  // lives for the run
    return *words;
}

bool is_type_modifier_word(const char *word)
{
    const std::unordered_set<const char *> &words = words_read_as_modifiers();
    if (!words.empty() && words.count(word) != 0)
        return true;
    for (const TypeModifier *modifier = type_modifiers; modifier != nullptr; modifier = modifier->next)
        if (modifier->word == word)
            return true;
    return false;
}

// Keyword, typedef name, type-modifier word or identifier; `word` is laid out for
// WordTable::find, `after` is the text behind it. SKIPPED_WORD is returned as it is.
int classify_word(const char *word, std::size_t length, TokenValue *value, const char *after)
{
    const WordTable::Word known = word_table().find(word, length);
    switch (known.keyword) {
    case 0:
        break;
    case ATOMIC:
        // _Atomic ( type-name ) is the specifier; any other _Atomic qualifies.
        while (is_blank(static_cast<unsigned char>(*after)) || *after == '\n')
            ++after;
        if (*after == '(')
            return ATOMIC;
        value->word = intern_text(word);
        return TYPE_MODIFIER;
    case QUALIFIER_WORD:
        value->word = intern_text(word);
        return TYPE_MODIFIER;
    case BOOL:
    case ALIGNAS:
    case BITINT:
    case INT128:
        value->word = intern_text(word);
        return known.keyword;
    case SOFT_BOOL:
        if (TableEntry *entry = lookup_interned_ordinary(intern_text(word), decl_lexer.table, nullptr))
            if (is_typedef_name(entry)) {
                value->entry = entry;
                return TYPE_NAME;
            }
        value->word = intern_text(word);
        return BOOL;
    default:
        return known.keyword;
    }
    const char *interned = known.interned;
    if (TableEntry *entry = lookup_interned_ordinary(interned, decl_lexer.table, nullptr)) {
        if (is_typedef_name(entry)) {
            value->entry = entry;
            return TYPE_NAME;
        }
    }
    value->word = interned;
    return is_type_modifier_word(interned) ? TYPE_MODIFIER : IDENTIFIER;
}

int word_token()
{
    DeclLexer &lx = decl_lexer;
    const char *start = lx.cursor - 1;  // the first character was just taken
    const char *p = lx.cursor;
    while (is_word_char(static_cast<unsigned char>(*p)))
        ++p;
    const std::size_t length = static_cast<std::size_t>(p - start);
    set_word_text(start, length);
    lx.cursor = p;
    hold_next_char();
    return classify_word(lx.context->text, length, &lx.tokenValue, p);
}

int number_token()
{
    DeclLexer &lx = decl_lexer;
    const char *start = lx.cursor - 1;
    const char *p = lx.cursor;
    while (is_digit(static_cast<unsigned char>(*p)))
        ++p;
    set_token_text(start, static_cast<std::size_t>(p - start));
    lx.cursor = p;
    hold_next_char();
    return CONSTANT;
}

// A string literal up to the first unescaped quote; escape sequences stay as written.
int string_token()
{
    DeclLexer &lx = decl_lexer;
    const char *start = lx.cursor;
    const char *p = start;
    for (; *p != '"'; ++p) {
        if (*p == '\0' || (*p == '\\' && p[1] == '\0')) {
            lx.cursor = p + (*p == '\\');
            lx.atEnd = true;
            set_token_text("", 0);
            return 0;
        }
        if (*p == '\\')
            ++p;
        if (*p == '\n')
            count_line(p + 1);
    }
    set_token_text(start, static_cast<std::size_t>(p - start));
    lx.cursor = p + 1;
    hold_next_char();
    return STRING_LITERAL;
}

int single_char_token(int c)
{
    const char text = static_cast<char>(c);
    set_token_text(&text, 1);
    return c;
}

// With TV_EXT, an @ and everything after it up to the next ';' are extensions of the target
// compiler and skipped.
bool skip_extension()
{
    DeclLexer &lx = decl_lexer;
    if (!lx.extensionsOn && std::getenv("TV_EXT") == nullptr)
        return false;
    lx.extensionsOn = true;
    const char *p = lx.cursor;
    for (; *p != '\0' && *p != ';'; ++p)
        if (*p == '\n')
            count_line(p + 1);
    lx.cursor = p;
    return true;
}

// A C23 attribute specifier [[ ... ]], which the grammar does not see: the cursor is behind its
// first '['. Passes over it when the next character after blanks is the second '[', and keeps its
// list in standardAttributes.
bool skip_standard_attribute()
{
    DeclLexer &lx = decl_lexer;
    const char *p = lx.cursor;
    while (is_blank(static_cast<unsigned char>(*p)))
        ++p;
    if (*p != '[')
        return false;
    // The inner [ ... ] nests; the scan stops on the outer closing bracket. The words of an
    // attribute name no function or variable.
    const auto hook = skipped_identifier_hook;
    skipped_identifier_hook = nullptr;
    const char *end = skip_to(p, "]", true, &lx.context->line);
    skipped_identifier_hook = hook;
    lx.cursor = end != nullptr ? end : p + std::strlen(p);
    if (end != nullptr) {
        // The list ends at the inner ']', before the outer one.
        const char *stop = end - 1;
        while (stop > p + 1 && (is_blank(static_cast<unsigned char>(stop[-1])) || stop[-1] == '\n'))
            --stop;
        if (stop > p + 1 && stop[-1] == ']')
            --stop;
        lx.standardAttributes.append(p + 1, stop).append(", ");
    }
    return true;
}

}  // namespace

bool decl_blank(int c) { return is_blank(c); }

void init_lexer(const char *file, uint32_t line)
{
    DeclLexer &lx = decl_lexer;
    lx.context = C_CPP_init_lex(nullptr, file, line, INITIAL_TOKEN_ROOM, 0);
    lx.tokenRoom = INITIAL_TOKEN_ROOM;
    lx.pendingChar = -1;
    lx.atEnd = false;
    lx.pack = 0;
    lx.packStack.clear();
    lx.standardAttributes.clear();
    lx.lineStart = lx.cursor;
    lx.markedFile = nullptr;
    lx.markedFileLength = 0;
    directive_lines();
}

void read_as_type_modifier(const char *word)
{
    words_read_as_modifiers().insert(intern_text(word));
}

std::size_t type_modifier_word_count() { return words_read_as_modifiers().size(); }

void forget_words_read_as_type_modifiers()
{
    words_read_as_modifiers().clear();
}

void end_lexer()
{
    release_lex_context(decl_lexer.context);
    decl_lexer.context = nullptr;
    decl_lexer.tokenRoom = 0;
}

int peek_word_token(const char *p)
{
    if (p == nullptr)
        return 0;
    while (is_blank(static_cast<unsigned char>(*p)) || *p == '\n')
        ++p;
    if (!is_word_start(static_cast<unsigned char>(*p)))
        return static_cast<unsigned char>(*p);
    const char *start = p;
    while (is_word_char(static_cast<unsigned char>(*p)))
        ++p;
    std::string word(start, p);
    const std::size_t length = word.size();
    word.resize(std::max(length, WordTable::WORD_HEAD_LENGTH));  // laid out for WordTable::find
    TokenValue ignored{};
    const int token = classify_word(word.c_str(), length, &ignored, p);
    return token == SKIPPED_WORD ? peek_word_token(p) : token;
}

const char *token_text()
{
    return decl_lexer.context != nullptr ? decl_lexer.context->text : "";
}

const char *lexer_file()
{
    return decl_lexer.context != nullptr ? decl_lexer.context->fileName : "";
}

int lexer_line()
{
    return decl_lexer.context != nullptr ? static_cast<int>(decl_lexer.context->line) : 0;
}

int next_token()
{
    DeclLexer &lx = decl_lexer;
    for (;;) {
        // Blanks are passed over, the one read ahead by the previous token among them.
        if (lx.pendingChar >= 0 && is_blank(lx.pendingChar))
            lx.pendingChar = -1;
        if (lx.pendingChar < 0 && lx.cursor != nullptr)
            lx.cursor = skip_blanks(lx.cursor);
        const int c = take_char();
        switch (c) {
        case '\n':
            count_line(lx.cursor);
            if (lx.cursor != nullptr) {
                // Only a line whose first character after blanks is '#' holds a directive.
                const char *p = skip_blanks(lx.cursor);
                if (*p == '#')
                    directive_lines();
                else
                    lx.cursor = p;
            }
            continue;
        case '\\': {
            const int next = take_char();
            if (next == '\n')
                ++lx.context->line;
            else if (next == 0)
                lx.pendingChar = 0;
            else
                warn("CHAINUTIL", "'\\'");
            continue;
        }
        case '@':
            if (skip_extension())
                continue;
            return single_char_token(c);
        case 0:
            lx.atEnd = true;
            set_token_text("", 0);
            return 0;
        case '"':
            return string_token();
        case '.':
            if (lx.cursor[0] == '.' && lx.cursor[1] == '.') {
                lx.cursor += 2;
                set_token_text("...", 3);
                return ELLIPSIS;
            }
            return single_char_token(c);
        case '[':
            if (skip_standard_attribute())
                continue;
            return single_char_token(c);
        default:
            if (is_word_start(c)) {
                const int token = word_token();
                if (token == SKIPPED_WORD)
                    continue;
                return token;
            }
            if (is_digit(c))
                return number_token();
            return single_char_token(c);
        }
    }
}

namespace {

// Passes over the literal that starts at `p` (its quote); null when the text ends inside it.
const char *skip_literal(const char *p, uint32_t *lineCounter)
{
    const char quote = *p++;
    for (; *p != quote; ++p) {
        if (*p == '\\')
            ++p;
        if (*p == '\0')
            return nullptr;
        if (*p == '\n' && lineCounter != nullptr)
            ++*lineCounter;
    }
    return p + 1;
}

const char *closer_of(char opener)
{
    switch (opener) {
    case '(':
        return ")";
    case '[':
        return "]";
    case '{':
        return "}";
    default:
        return ">";
    }
}

// Whether the identifier at `start` names a member: written after '.' or "->" (white space
// between them allowed), looking no further back than `scanStart`.
bool is_member_name(const char *scanStart, const char *start)
{
    const char *p = start;
    while (p > scanStart && (p[-1] == ' ' || p[-1] == '\t' || p[-1] == '\n' || p[-1] == '\r'))
        --p;
    if (p > scanStart && p[-1] == '.')
        return true;
    return p - scanStart >= 2 && p[-1] == '>' && p[-2] == '-';
}

// Identifier tracking for the referenced-name collection: reports [start, end) with whether '('
// follows after blanks and tabs. A member name (s.count, ops->write(b)) is no use of a global or a
// function of that name and is not reported.
void report_skipped_identifier(const char *scanStart, const char *start, const char *end)
{
    if (is_member_name(scanStart, start))
        return;
    const char *p = end;
    while (*p == ' ' || *p == '\t')
        ++p;
    skipped_identifier_hook(*p == '(', start, end);
}

// Whether the character at `p` is the first of its line after blanks, looking no further back
// than `scanStart`.
bool begins_line(const char *scanStart, const char *p)
{
    while (p > scanStart && (p[-1] == ' ' || p[-1] == '\t'))
        --p;
    return p > scanStart && p[-1] == '\n';
}

}  // namespace

const char *skip_to(const char *cursor, const char *delimiters, bool inclusive, uint32_t *lineCounter)
{
    if (cursor == nullptr)
        return nullptr;
    const bool collecting = (collecting_names != 0 || recording_skipped_names != 0) && skipped_identifier_hook != nullptr;
    // The closers of the open nested scans, innermost last; inside one only its closer counts.
    std::string closers;
    // Inside a nested scan only literals, brackets, line ends and, when names are collected, words
    // matter: the characters between them are passed over at once.
    static constexpr CharSet nested_stops("\"'\n([{<)]}>#");
    static constexpr CharSet nested_collecting_stops("\"'\n([{<)]}>#_0123456789"
                                                     "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const CharSet &stops = collecting ? nested_collecting_stops : nested_stops;
    const char *p = cursor;
    for (;;) {
        if (!closers.empty())
            p = stops.find_in(p);
        const char c = *p;
        if (c == '\0')
            return nullptr;
        const bool nested = !closers.empty();
        // `d` is no NUL. The delimiters are a character or three, compared in place.
        const auto ends_scan = [&](char d) {
            if (nested)
                return d == closers.back();
            for (const char *delimiter = delimiters; *delimiter != '\0'; ++delimiter)
                if (*delimiter == d)
                    return true;
            return false;
        };
        if (c == '"' || c == '\'') {
            p = skip_literal(p, lineCounter);
            if (p == nullptr)
                return nullptr;
            continue;
        }
        if (c == '\n' && lineCounter != nullptr)
            ++*lineCounter;
        if (c == '#' && begins_line(cursor, p)) {
            // A directive line the preprocessor left in a body (#pragma omp ..., a line marker) is
            // passed over whole: its words are no code and its brackets need not match.
            while (*p != '\0' && *p != '\n')
                ++p;
            continue;
        }
        if (c == '(' || c == '[' || c == '{' || (c == '<' && ends_scan('>'))) {
            closers.push_back(*closer_of(c));
            ++p;
            continue;
        }
        if (ends_scan(c)) {
            if (!nested)
                return inclusive ? p + 1 : p;
            closers.pop_back();
            ++p;
            continue;
        }
        if (is_digit(static_cast<unsigned char>(c))) {
            // A number with its suffix or hex digits, never taken for an identifier.
            while (is_word_char(static_cast<unsigned char>(*p)))
                ++p;
            continue;
        }
        if (collecting && (is_letter(static_cast<unsigned char>(c)) || c == '_')) {
            const char *start = p;
            while (is_letter(static_cast<unsigned char>(*p)) || is_digit(static_cast<unsigned char>(*p)) || *p == '_')
                ++p;
            const std::string_view word(start, static_cast<std::size_t>(p - start));
            if (word == "__attribute__" || word == "__attribute") {
                // The words of an attribute in a body name nothing the test must provide.
                const char *open = p;
                while (is_blank(static_cast<unsigned char>(*open)) || *open == '\n')
                    ++open;
                if (*open == '(') {
                    const auto hook = skipped_identifier_hook;
                    skipped_identifier_hook = nullptr;
                    const char *end = skip_to(open + 1, ")", true, nullptr);
                    skipped_identifier_hook = hook;
                    if (end == nullptr)
                        return nullptr;
                    for (const char *q = p; q < end; ++q)
                        if (*q == '\n' && lineCounter != nullptr)
                            ++*lineCounter;
                    p = end;
                }
                continue;
            }
            report_skipped_identifier(cursor, start, p);
            continue;
        }
        ++p;
    }
}
