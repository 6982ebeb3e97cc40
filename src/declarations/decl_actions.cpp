#include "declarations/decl_actions.h"

#include "declarations/compose.h"
#include "declarations/decl_lexer.h"
#include "declarations/decl_tokens.h"
#include "diagnostics/reporter.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"
#include "support/text_table.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

using namespace decl_actions;

DeclAnalysis decl_analysis;
DeclLexer &decl_lexer = decl_analysis.lexer;
DeclParse &decl_parse = decl_analysis.parse;
// Numbers the names that anonymous_member makes up. parse_declarations does not reset it, so
// numbering runs on from one parse to the next.
int32_t anonymous_counter = 0;
// Null switches the hook off. define_function calls it after function_body_hook.
void (*defined_function_hook)(const char *name) = nullptr;
// Receives the symbol once its body text and K&R parameter types are in place.
void (*function_body_hook)(const Symbol *function) = nullptr;

int decl_grammar_parse();

namespace {

SymbolTable *table()
{
    return decl_parse.currentTable;
}

TokenHistory &token_history()
{
    return decl_parse.tokens;
}

bool is_space(char c)
{
    // Backspace counts as white space here, unlike in isspace.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\b';
}

// [start, end) without the white space at both ends.
std::string trimmed(const char *start, const char *end)
{
    while (start < end && is_space(*start))
        ++start;
    while (end > start && is_space(end[-1]))
        --end;
    return std::string(start, end);
}

// Scans from the cursor to the first of `delimiters` with skip_to, counting lines; the cursor
// moves onto the delimiter, or is gone when the text ended first. Returns where the scan began.
const char *scan_raw_text(const char *delimiters)
{
    DeclLexer &lx = decl_lexer;
    const char *start = lx.cursor;
    lx.cursor = skip_to(start, delimiters, false, &lx.context->line);
    return start;
}

int count_parameters(const Parameter *first)
{
    int count = 0;
    for (; first != nullptr; first = first->next)
        ++count;
    return count;
}

// Puts a record or enum type into the table under a nameless symbol. Callers must go on with the
// returned type, which is the one held by the resulting entry, and not with the node they passed;
// it is null when the insertion gives no entry.
TypeNode *insert_carrier(TypeNode *type)
{
    auto *carrier = new Symbol(nullptr, type, nullptr);
    TableEntry *entry = insert_entries(new TableEntry(carrier), table(), lexer_file(), lexer_line());
    return entry != nullptr ? entry->symbol->type : nullptr;
}

TypeNode *copy_of(const TypeNode *type)
{
    return copy_type(nullptr, type, table(), 0, nullptr, nullptr);
}

void warn_function_definition(const Symbol *function)
{
    analyser_report(MSG_WARNING, "FUNCT_DEF", function->name, lexer_file(), lexer_line());
}

// K&R declarations type the parameters they name. A declaration that names no parameter, more
// declarations than parameters, and a parameter typed twice are reported with FUNCT_DEF.
// Parameters left without a declaration lose any type they had, except an ellipsis. The
// declarations of each name wait in order, so a long list costs no search per parameter.
void match_declarations(Symbol *function, Chain<Parameter> declarations)
{
    FunctionInfo *info = function->type->asFunction();
    bool reported = false;
    const int declared = count_parameters(declarations.first);
    // More declarations than parameters are reported up front, and the flag keeps the closing
    // check from reporting the same definition again.
    if (declared > info->paramCount) {
        warn_function_definition(function);
        reported = true;
    }
    struct Waiting {
        std::vector<const Parameter *> declarations;
        // Index of the first declaration of this name not yet given to a parameter.
        std::size_t next = 0;
    };
    // The map compares pointers, not characters, so it depends on names being interned: equal
    // names must share one address.
    std::unordered_map<const char *, Waiting> waiting;
    // Nameless declarations are left out of the map but still count in declared, so they show up
    // as unmatched at the end.
    for (const Parameter *d = declarations.first; d != nullptr; d = d->next)
        if (d->symbol->name != nullptr)
            waiting[d->symbol->name].declarations.push_back(d);
    int matched = 0;
    for (Parameter *parameter = info->firstParam; parameter != nullptr; parameter = parameter->next) {
        Symbol *symbol = parameter->symbol;
        const Parameter *declaration = nullptr;
        if (symbol->name != nullptr) {
            const auto found = waiting.find(symbol->name);
            if (found != waiting.end() && found->second.next < found->second.declarations.size()) {
                // With one parameter a and the declarations int a; char a; the parameter takes int
                // and the second declaration stays unmatched.
                declaration = found->second.declarations[found->second.next++];
                ++matched;
            }
        }
        if (declaration != nullptr) {
            if (symbol->type != nullptr) {
                warn_function_definition(function);
                reported = true;
                discard_type(symbol->type);
            }
            // The type is copied because the declarations keep their own and are released
            // separately by define_function.
            symbol->type = copy_of(declaration->symbol->type);
        } else if (symbol->type != nullptr && symbol->type->kind != KIND_ELLIPSIS) {
            discard_type(symbol->type);
            symbol->type = nullptr;
        }
    }
    // For f(a) followed by int b; nothing matches, so 0 < 1 gives the warning.
    if (!reported && matched < declared)
        warn_function_definition(function);
}

// Digits are included, so numbers are scanned as words too, and callers look at the first
// character to tell them apart.
bool is_identifier_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

bool is_integer_word(std::string_view word)
{
    return word == "unsigned" || word == "signed" || word == "short" || word == "char" || word == "long" ||
           word == "int";
}

// The word is looked up in the table of the current parse, so a typedef counts once it has been
// entered there.
bool is_typedef_word(const std::string &word)
{
    const TableEntry *entry = lookup_ordinary(intern_text(word.c_str()), table(), "");
    return entry != nullptr && entry->symbol->type != nullptr && entry->symbol->type->kind == KIND_TYPEDEF;
}

// Whether the group opened at text[open] is a cast to an integer or typedef type: only such words
// and blanks up to the ')'. Returns the position of the ')' or npos.
std::size_t cast_end(const std::string &text, std::size_t open)
{
    // For "(unsigned int)" this gives the position of the ')'. "(N)" with N no typedef, "(char *)"
    // and "()" give npos. Only ' ' is passed over as a blank, so control characters must have been
    // blanked beforehand.
    std::size_t i = open + 1;
    bool sawWord = false;
    for (;;) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t end = i;
        while (end < text.size() && is_identifier_char(text[end]))
            ++end;
        if (end == i)
            break;
        const std::string word = text.substr(i, end - i);
        if (!is_integer_word(word) && !is_typedef_word(word))
            return std::string::npos;
        sawWord = true;
        i = end;
    }
    return sawWord && i < text.size() && text[i] == ')' ? i : std::string::npos;
}

// The comparison is unsigned so that bytes from 0x80 up are kept where char is signed.
void blank_controls(std::string &text)
{
    for (char &c : text)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
}

// Removes blanks, keeping one between two identifier characters.
std::string squeeze_blanks(const std::string &text)
{
    // "4 + N" becomes "4+N", while "sizeof  int" keeps a single blank because the two words would
    // otherwise run together.
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != ' ') {
            result.push_back(text[i++]);
            continue;
        }
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (!result.empty() && is_identifier_char(result.back()) && i < text.size() && is_identifier_char(text[i]))
            result.push_back(' ');
    }
    return result;
}

// The C23 constants true and false of a bound, as the values 1 and 0 (also where an enumerator's
// value brought them), unless the program declares something of that name; an operand of sizeof
// keeps its type and its text.
void value_boolean_constants(std::string &text)
{
    std::size_t keptUntil = 0;  // the operand of a sizeof ends there
    for (std::size_t i = 0; i < text.size();) {
        if (!is_identifier_char(text[i]) || i < keptUntil) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_identifier_char(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        if (word == "sizeof" || word == "_Alignof" || word == "alignof" || word == "__alignof__") {
            std::size_t operand = end;
            while (operand < text.size() && text[operand] == ' ')
                ++operand;
            keptUntil = operand;
            if (operand < text.size() && text[operand] == '(') {
                int depth = 0;
                do {
                    depth += text[keptUntil] == '(' ? 1 : text[keptUntil] == ')' ? -1 : 0;
                    ++keptUntil;
                } while (keptUntil < text.size() && depth > 0);
            } else {
                while (keptUntil < text.size() && is_identifier_char(text[keptUntil]))
                    ++keptUntil;
            }
        } else if ((word == "true" || word == "false") && !(i > 0 && text[i - 1] == '.') &&
                   lookup_ordinary(intern_text(word.c_str()), table(), decl_parse.currentScope) == nullptr) {
            text.replace(i, end - i, word == "true" ? "1" : "0");
            end = i + 1;
        }
        i = end;
    }
}

// The length from which a bound is replaced by its value.
constexpr std::size_t EVALUATED_BOUND_LENGTH = 59990;

// Sizes and signs set by the tavel pragmas for a typedef name of the current parse.
TypeNode *integer_behind_typedef(const char *name)
{
    const TableEntry *entry = lookup_ordinary(intern_text(name), table(), "");
    if (entry == nullptr || entry->symbol->type == nullptr || entry->symbol->type->kind != KIND_TYPEDEF)
        return nullptr;
    // The typedef is followed to its end and the integer node found there is returned itself, so
    // the setters below change that node in place.
    TypeNode *type = follow_typedefs(entry->symbol->type);
    return type != nullptr && type->kind == KIND_INTEGER ? type : nullptr;
}

void set_typedef_size(const char *name, int bits)
{
    // The size is stored as a magnitude, which is the unsigned form. A sign set earlier is lost,
    // so set_typedef_sign has to come after this.
    if (TypeNode *type = integer_behind_typedef(name))
        type->asInteger()->bits = std::abs(bits);
}

void set_typedef_sign(const char *name, int isUnsigned)
{
    if (TypeNode *type = integer_behind_typedef(name)) {
        const int32_t magnitude = std::abs(type->asInteger()->bits);
        type->asInteger()->bits = isUnsigned ? magnitude : -magnitude;
    }
}

void clear_pending_values()
{
    DeclParse &p = decl_parse;
    p.pendingBoundText.reset();
    // The initialiser value is an owned pointer; it is set to null after the release so that a
    // second call does not release it again.
    release_value_text(p.pendingInitValue);
    p.pendingInitValue = nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entry and errors.

void parse_declarations(const char *text, SymbolTable *table, const char *scope, const char *file,
                        int line, AnalyserCallback callback, int keepBodies)
{
    analyser_callback = callback;
    if (table == nullptr)
        return;
    current_unit = intern_text(file);

    DeclLexer &lx = decl_lexer;
    lx.cursor = text;
    lx.lineStart = text;
    lx.table = table;

    DeclParse &p = decl_parse;
    const bool continues = std::exchange(p.continuesText, false);
    p.currentTable = table;
    p.currentScope = intern_text(scope);
    p.keepBodies = keepBodies != 0;
    p.currentStorage = 0;
    p.pendingBody = nullptr;
    p.initStartLine = 0;
    p.syntaxErrors = 0;
    p.end = EndOfText{};
    clear_pending_values();
    typedef_size_hook = set_typedef_size;
    typedef_sign_hook = set_typedef_sign;

    if (text == nullptr || *text == '\0')
        return;
    init_lexer(file, static_cast<uint32_t>(line));
    if (lx.context == nullptr)
        return;
    p.tokens = TokenHistory{};
    p.layout = PendingLayout{};
    p.pendingEnumBase = nullptr;
    p.continuesText = continues;
    decl_grammar_parse();
    end_lexer();
    release_list(RELEASE_COMPOSITION, table, 1);
    clear_pending_values();
}

NestedDeclarationAnalysis::NestedDeclarationAnalysis()
    : analysis_(std::move(decl_analysis)), unit_(current_unit), callback_(analyser_callback),
      anonymousCounter_(anonymous_counter), collectingNames_(collecting_names),
      definedFunctionHook_(defined_function_hook), skippedIdentifierHook_(skipped_identifier_hook)
{
    decl_analysis.lexer = analysis_.lexer;
    decl_analysis.parse = DeclParse{};
    while (TypeNode *type = pop_deferred(RELEASE_COMPOSITION))
        deferred_.push_back(type);
    // As while names are collected, enumerations get no value texts (the run's list of them keeps
    // only what the analysed sources declare); with the hooks off, no name is reported.
    collecting_names = 1;
    defined_function_hook = nullptr;
    skipped_identifier_hook = nullptr;
}

NestedDeclarationAnalysis::~NestedDeclarationAnalysis()
{
    for (auto it = deferred_.rbegin(); it != deferred_.rend(); ++it)
        defer_release(*it, RELEASE_COMPOSITION);
    skipped_identifier_hook = skippedIdentifierHook_;
    defined_function_hook = definedFunctionHook_;
    collecting_names = collectingNames_;
    anonymous_counter = anonymousCounter_;
    analyser_callback = callback_;
    current_unit = unit_;
    clear_pending_values();
    decl_analysis = std::move(analysis_);
}

void parse_nested_declarations(const char *text, SymbolTable *table, const char *scope, const char *file, int line,
                               AnalyserCallback callback)
{
    const NestedDeclarationAnalysis nested;
    parse_declarations(text, table, scope, file, line, callback, 0);
}

void reset_declaration_analysis()
{
    clear_pending_values();
    while (pop_deferred(RELEASE_COMPOSITION) != nullptr) {
    }
    decl_analysis = DeclAnalysis{};
    forget_words_read_as_type_modifiers();
    anonymous_counter = 0;
    current_unit = nullptr;
}

void report_syntax_error()
{
    DeclLexer &lx = decl_lexer;
    ++decl_parse.syntaxErrors;
    // A missing cursor means that the text ran out during a raw scan, so there is no line to
    // quote.
    if (lx.cursor == nullptr || lx.cursor < lx.lineStart) {
        // While an initialiser is being read, its first line is reported instead of the line where
        // the text ended.
        const uint32_t line = decl_parse.initStartLine != 0 ? decl_parse.initStartLine : lx.context->line;
        analyser_report(MSG_ERROR, "UNEXP_EOF", "", lexer_file(), static_cast<int>(line));
        return;
    }
    // The line up to the cursor, at most its last 59 characters.
    constexpr std::ptrdiff_t LONGEST_EXCERPT = 59;
    const char *start = lx.lineStart;
    if (lx.cursor - start > LONGEST_EXCERPT)
        start = lx.cursor - LONGEST_EXCERPT;
    const char *end = lx.cursor;
    // Line ends are cut off first, so an error noticed at the end of a line does not quote a
    // trailing blank.
    while (end > start && (end[-1] == '\n' || end[-1] == '\r'))
        --end;
    std::string excerpt(start, end);
    for (char &c : excerpt)
        if (c == '\n')
            c = ' ';
    analyser_report(MSG_WARNING, "SYNTAXERR", excerpt.c_str(), lexer_file(), lexer_line());
}

const char *anonymous_member_prefix()
{
    static const std::string prefix = [] {
        const char *value = std::getenv("TVL_UNAMESTRUCT");
        return std::string(value != nullptr && *value != '\0' ? value : "_unamedStruct");
    }();
    return prefix.c_str();
}

const char *anonymous_member_name(int32_t number)
{
    return intern_text((anonymous_member_prefix() + std::to_string(number)).c_str());
}

namespace decl_actions {

namespace {

bool is_type_specifier(int token)
{
    switch (token) {
    case TYPE_NAME: case CHAR: case SHORT: case INT: case LONG: case SIGNED: case UNSIGNED: case FLOAT:
    case DOUBLE: case VOID: case BOOL: case INT128: case BITINT: case ATOMIC: case TYPEOF:
    case STRUCT: case UNION: case ENUM:
        return true;
    default:
        return false;
    }
}

bool is_record_keyword(int token) { return token == STRUCT || token == UNION || token == ENUM; }

// A typedef name (or the word bool) that the declaration being read declares again is an
// identifier. Right behind a struct, union or enum keyword it is a tag, and right behind ')' it
// starts a K&R parameter declaration, so it keeps its type there. A typedef repeated at the same
// level (typedef struct s s; twice) stays what it was: a declaration of nothing new.
int reclassified(int token)
{
    const TokenHistory &h = token_history();
    const bool declared = (h.typeSpecified || h.afterPointer) && h.last != ')' && !is_record_keyword(h.last);
    if (!declared)
        return token;
    DeclLexer &lx = decl_lexer;
    const bool repeatedTypedef = h.typedefDeclaration && h.parentheses.empty();
    if (token == TYPE_NAME && !repeatedTypedef) {
        lx.tokenValue.word = intern_text(token_text());
        return IDENTIFIER;
    }
    if (token == BOOL && std::strcmp(token_text(), "bool") == 0)
        return IDENTIFIER;
    return token;
}

// The member declaration being read in the innermost open body, when that is a struct or union
// body; null elsewhere.
MemberLayout *open_member_declaration()
{
    const TokenHistory &h = token_history();
    std::vector<MemberLayout> &bodies = decl_parse.layout.bodies;
    if (h.recordBraces.empty() || !h.recordBraces.back() || bodies.empty())
        return nullptr;
    return &bodies.back();
}

// Whether `token`, in a member declaration, begins its first declarator (or is the ',' before a
// later one): a name that is no tag, a '*', a ':' of a bit-field, a '(' that opens no argument of
// a specifier.
bool begins_declarators(int token, const TokenHistory &h)
{
    switch (token) {
    case IDENTIFIER:
        return !is_record_keyword(h.last);
    case '*': case ':': case ',':
        return true;
    case '(':
        return h.last != TYPEOF && h.last != ATOMIC && h.last != ALIGNAS && h.last != BITINT;
    default:
        return false;
    }
}

// Follows the member declarations of struct and union bodies: where each begins, where its
// declarators begin, and which body the attributes read behind a keyword go with.
void follow_member_declarations(int token, const TokenHistory &h)
{
    PendingLayout &layout = decl_parse.layout;
    if (MemberLayout *member = open_member_declaration(); member != nullptr && h.parentheses.empty()) {
        if (token == ';')
            member->inDeclarators = false;
        else if (begins_declarators(token, h))
            member->inDeclarators = true;
    }
    if (token == '{') {
        MemberLayout body;
        if (is_record_keyword(h.last) || (is_record_keyword(h.beforeLast) && (h.last == IDENTIFIER || h.last == TYPE_NAME)))
            body.body = layout.beforeBody;
        layout.beforeBody = nullptr;
        layout.bodies.push_back(body);
    } else if (token == '}' && !layout.bodies.empty()) {
        layout.closedBody = layout.bodies.back().body;
        layout.bodies.pop_back();
    }
}

void remember(int token)
{
    TokenHistory &h = token_history();
    follow_member_declarations(token, h);
    const bool qualifier = token == CONST || token == VOLATILE || token == TYPE_MODIFIER;
    h.afterPointer = token == '*' || (h.afterPointer && qualifier);
    if (is_type_specifier(token))
        h.typeSpecified = true;
    switch (token) {
    case TYPEDEF:
        h.typedefDeclaration = true;
        break;
    case ';':
        h.typeSpecified = false;
        if (h.recordBraces.empty())
            h.typedefDeclaration = false;
        break;
    case '(':
        h.parentheses.push_back(h.typeSpecified);
        h.typeSpecified = false;
        break;
    case ')':
        if (!h.parentheses.empty()) {
            h.typeSpecified = h.parentheses.back();
            h.parentheses.pop_back();
        }
        break;
    case ',':
        if (!h.parentheses.empty())
            h.typeSpecified = false;  // the next parameter
        break;
    case '{':
        h.recordBraces.push_back(is_record_keyword(h.last) ||
                                 (is_record_keyword(h.beforeLast) && (h.last == IDENTIFIER || h.last == TYPE_NAME)));
        h.typeSpecified = false;
        h.parentheses.clear();
        break;
    case '}': {
        const bool record = !h.recordBraces.empty() && h.recordBraces.back();
        if (!h.recordBraces.empty())
            h.recordBraces.pop_back();
        h.typeSpecified = record;  // a record's specifier ends here, a function body ends its definition
        if (!record)
            h.typedefDeclaration = false;
        break;
    }
    default:
        break;
    }
    h.beforeLast = h.last;
    h.last = token;
}

// Whether an attribute list may hold an item that decides a layout: most (nothrow, nonnull,
// format, ...) spell neither word.
bool may_decide_layout(std::string_view list)
{
    return list.find("packed") != std::string_view::npos || list.find("aligned") != std::string_view::npos;
}

// The items of an attribute list that decide a layout, as one attribute: "packed", "aligned"
// and "aligned (n)" in any of their spellings; null when the list holds none.
const char *layout_attribute(const std::string &list)
{
    if (!may_decide_layout(list))
        return nullptr;
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < list.size()) {
        const unsigned char c = static_cast<unsigned char>(list[i]);
        if (!(std::isalpha(c) || c == '_')) {
            if (c == '(') {
                // The arguments of an item that does not decide the layout.
                int depth = 0;
                do {
                    depth += list[i] == '(' ? 1 : list[i] == ')' ? -1 : 0;
                    ++i;
                } while (i < list.size() && depth > 0);
                continue;
            }
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < list.size() && (std::isalnum(static_cast<unsigned char>(list[end])) || list[end] == '_'))
            ++end;
        std::string word = list.substr(i, end - i);
        i = end;
        if (word.size() > 4 && word.compare(0, 2, "__") == 0 && word.compare(word.size() - 2, 2, "__") == 0)
            word = word.substr(2, word.size() - 4);
        if (word == "packed") {
            items.push_back("packed");
        } else if (word == "aligned") {
            std::size_t p = i;
            while (p < list.size() && list[p] == ' ')
                ++p;
            if (p < list.size() && list[p] == '(') {
                const std::size_t open = p;
                int depth = 0;
                do {
                    depth += list[p] == '(' ? 1 : list[p] == ')' ? -1 : 0;
                    ++p;
                } while (p < list.size() && depth > 0);
                items.push_back("aligned" + list.substr(open, p - open));
                i = p;
            } else {
                items.push_back("aligned");
            }
        }
    }
    if (items.empty())
        return nullptr;
    std::string text = "__attribute__((";
    for (std::size_t k = 0; k < items.size(); ++k)
        text += (k > 0 ? ", " : "") + items[k];
    return intern_text((text + "))").c_str());
}

const char *joined_layout(const char *first, const char *second)
{
    if (first == nullptr)
        return second;
    if (second == nullptr)
        return first;
    return intern_text((std::string(first) + " " + second).c_str());
}

bool starts_specifiers(int token)
{
    switch (token) {
    case CHAR: case SHORT: case INT: case LONG: case SIGNED: case UNSIGNED: case FLOAT: case DOUBLE: case VOID:
    case BOOL: case INT128: case BITINT: case ATOMIC: case STRUCT: case UNION: case ENUM: case TYPEOF:
    case TYPE_NAME: case CONST: case VOLATILE: case INLINE: case TYPE_MODIFIER: case ALIGNAS:
    case TYPEDEF: case EXTERN: case TK_STATIC: case AUTO: case REGISTER:
        return true;
    default:
        return false;
    }
}

// An identifier where a declaration or a parameter begins, followed by a word that begins
// declaration specifiers (__interrupt void isr(void), int g(__far int *p)), has no reading in C: it
// is a word of the target's compiler that the pack does not declare. It is reported once, then
// read as a type-modifier word for the rest of the run, as the type_modifier pragma would declare
// it, so that the declaration is analysed and written back with the word. (Read as a declarator, it would make the declarations
// after it a K&R parameter list and cost the definition that follows.)
int unknown_word_as_modifier(int token)
{
    if (token != IDENTIFIER)
        return token;
    const TokenHistory &h = token_history();
    const bool inRecord = !h.recordBraces.empty() && h.recordBraces.back();
    const bool declarationStart = h.parentheses.empty() &&
                                  (h.last == 0 || h.last == ';' || (h.last == '}' && !h.typeSpecified) ||
                                   (h.last == '{' && inRecord));
    const bool parameterStart = !h.parentheses.empty() && (h.last == '(' || h.last == ',') &&
                                h.beforeLast != TYPEOF && h.beforeLast != ATOMIC && h.beforeLast != ALIGNAS;
    if (!declarationStart && !parameterStart)
        return token;
    const DeclLexer &lx = decl_lexer;
    // The text after the word: the character read ahead is the one before the cursor.
    const char *after = lx.pendingChar > 0 && lx.cursor != nullptr ? lx.cursor - 1 : lx.cursor;
    if (!starts_specifiers(peek_word_token(after)))
        return token;
    report_syntax_error();
    read_as_type_modifier(decl_lexer.tokenValue.word);
    return TYPE_MODIFIER;
}

// A layout attribute read before the token that follows the last one handed to the grammar goes
// with what it applies to there: the struct, union or enum whose keyword it follows, the
// definition whose closing brace it follows, or the member declaration being read.
void keep_layout_attribute(const char *attribute)
{
    if (attribute == nullptr)
        return;
    const TokenHistory &h = token_history();
    PendingLayout &layout = decl_parse.layout;
    if (is_record_keyword(h.last)) {
        layout.beforeBody = joined_layout(layout.beforeBody, attribute);
    } else if (h.last == '}' && layout.lastDefinition != nullptr && h.typeSpecified) {
        if (RecordInfo *record = layout.lastDefinition->asRecord())
            record->layout = joined_layout(record->layout, attribute);
        else if (EnumInfo *enumeration = layout.lastDefinition->asEnum())
            enumeration->layout = joined_layout(enumeration->layout, attribute);
    } else if (MemberLayout *member = open_member_declaration()) {
        const char *&kept = member->inDeclarators ? member->declarator : member->specifiers;
        kept = joined_layout(kept, attribute);
    }
}

// The items of the C23 attribute specifiers in `lists` (decl_lexer.standardAttributes) that decide
// a layout: those of the gnu namespace (gnu::packed, __gnu__::aligned(8)), taken as the same
// items of __attribute__ would be; the standard attributes decide none.
void keep_attribute_lists(std::string &lists)
{
    std::string items;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const char c = lists[i];
        if (c == '"' || c == '\'') {
            for (++i; i < lists.size() && lists[i] != c; ++i)
                if (lists[i] == '\\')
                    ++i;
            continue;
        }
        depth += c == '(' ? 1 : c == ')' ? -1 : 0;
        if (c != ',' || depth > 0)
            continue;
        std::string item = trimmed(lists.data() + start, lists.data() + i);
        start = i + 1;
        for (const char *space : {"gnu", "__gnu__"}) {
            const std::size_t length = std::strlen(space);
            if (item.compare(0, length, space) != 0)
                continue;
            std::size_t colons = item.find_first_not_of(" \t\n", length);
            if (colons != std::string::npos && item.compare(colons, 2, "::") == 0)
                items += item.substr(colons + 2) + ", ";
        }
    }
    lists.clear();
    keep_layout_attribute(layout_attribute(items));
}

// Those passed over before the last token read; most tokens follow none.
void keep_standard_attributes()
{
    std::string &lists = decl_lexer.standardAttributes;
    if (!lists.empty())
        keep_attribute_lists(lists);
}

// __attribute__ (( list )) after the keyword has been read: the list is passed over as raw text,
// wherever it stands, and what decides a layout is kept for the struct, union or member it
// applies to (the other attributes, and those of variables and functions, change no layout the
// test depends on). Returns the token that follows.
int attribute_then_next_token()
{
    const int open = next_token();
    if (open != '(')
        return open;
    // The words of an attribute name no function or variable of the program.
    const auto hook = skipped_identifier_hook;
    skipped_identifier_hook = nullptr;
    const char *start = scan_raw_text(")");
    skipped_identifier_hook = hook;
    if (decl_lexer.cursor == nullptr)
        return next_token();
    // The text between the two parentheses of (( list )), when it may decide a layout.
    std::string list;
    if (may_decide_layout(std::string_view(start, static_cast<std::size_t>(decl_lexer.cursor - start)))) {
        list = trimmed(start, decl_lexer.cursor);
        if (list.size() >= 2 && list.front() == '(' && list.back() == ')')
            list = list.substr(1, list.size() - 2);
    }
    next_token();  // the closing ')'
    keep_layout_attribute(layout_attribute(list));
    return next_token();
}

// The underlying type of an enumeration (C23: enum e : unsigned char { ... }), when the ':' just
// read follows the enum keyword or its tag and a type follows it (an unnamed bit-field of an enum
// type, enum e : 3, has a width there): it is kept for the definition and the token after it is
// returned, so that the grammar reads the enumeration as one without a base. Otherwise the ':'.
int enum_base_then_next_token()
{
    const TokenHistory &h = token_history();
    const bool afterHead = h.last == ENUM || (h.beforeLast == ENUM && (h.last == IDENTIFIER || h.last == TYPE_NAME));
    const DeclLexer &lx = decl_lexer;
    if (!afterHead || lx.cursor == nullptr || !starts_specifiers(peek_word_token(lx.cursor)))
        return ':';
    // A type name holds no brace: the base ends at the body or at the ';' of a declaration.
    DeclLexer &lexer = decl_lexer;
    const char *start = lexer.cursor;
    const char *stop = start;
    for (; *stop != '\0' && *stop != '{' && *stop != ';'; ++stop)
        if (*stop == '\n')
            ++lexer.context->line;
    std::string base = trimmed(start, stop);
    blank_controls(base);
    decl_parse.pendingEnumBase = intern_text(base.c_str());
    lexer.cursor = stop;
    return next_token();
}

}  // namespace

int grammar_token()
{
    // typeof of an expression: the parser, right after "typeof (", has to read a look-ahead
    // before it can choose between a type name and the raw-text action, so the argument is passed
    // over here, and the ')' that closes it becomes that look-ahead.
    if (token_history().last == '(' && token_history().beforeLast == TYPEOF) {
        switch (peek_word_token(decl_lexer.cursor)) {
        case TYPE_NAME: case TYPE_MODIFIER: case CHAR: case SHORT: case INT: case LONG:
        case SIGNED: case UNSIGNED: case FLOAT: case DOUBLE: case VOID: case STRUCT: case UNION:
        case ENUM: case CONST: case VOLATILE: case INLINE: case TYPEOF: case '@': case '%':
        case BOOL: case INT128: case BITINT: case ATOMIC: case ALIGNAS:
            break;
        default:
            skip_raw_text(")");
        }
    }
    int token = next_token();
    keep_standard_attributes();
    while (token == ATTRIBUTE) {
        token = attribute_then_next_token();
        keep_standard_attributes();
    }
    if (token == ':')
        token = enum_base_then_next_token();
    token = unknown_word_as_modifier(reclassified(token));
    remember(token);
    return token;
}

// ---------------------------------------------------------------------------------------------
// Type fragments.

TypeNode *compose(TypeNode *left, TypeNode *right)
{
    return C_compose_type(left, right, lexer_file(), lexer_line());
}

void discard_type(TypeNode *type)
{
    if (type != nullptr)
        destroy_type(type, table());
}

const char *keyword_spelling(int token)
{
    static constexpr std::pair<int, const char *> SPELLINGS[] = {
        {CHAR, "char"},     {SHORT, "short"},       {INT, "int"},           {LONG, "long"},
        {SIGNED, "signed"}, {UNSIGNED, "unsigned"}, {FLOAT, "float"},       {DOUBLE, "double"},
        {INLINE, "inline"}, {VOLATILE, "volatile"}, {CONST, "const"},       {ATOMIC, "_Atomic"}};
    using Interned = std::array<const char *, std::size(SPELLINGS)>;
    static const Interned interned = [] {
        Interned texts{};
        for (std::size_t i = 0; i < texts.size(); ++i)
            texts[i] = intern_text(SPELLINGS[i].second);
        return texts;
    }();
    for (std::size_t i = 0; i < interned.size(); ++i)
        if (SPELLINGS[i].first == token)
            return interned[i];
    return nullptr;
}

TypeNode *integer_type(const char *name, int32_t bits, int32_t isChar)
{
    return new TypeNode(KIND_INTEGER, new IntegerInfo(name, bits, isChar));
}

TypeNode *char_type()
{
    const int32_t width = target_sizes[TARGET_CHAR];
    return integer_type(keyword_spelling(CHAR), char_is_unsigned ? width : -width, 1);
}

TypeNode *float_type(const char *name)
{
    return new TypeNode(KIND_FLOAT, new FloatInfo(name));
}

TypeNode *void_type()
{
    return new TypeNode(KIND_VOID, nullptr);
}

TypeNode *modifier_type(ModifierInfo *modifier, int32_t marked)
{
    modifier->marked = marked;
    return new TypeNode(KIND_MODIFIER, modifier);
}

ModifierInfo *modifier_word(const char *word)
{
    return new ModifierInfo(word);
}

TypeNode *atomic_type(TypeNode *type)
{
    // _Atomic ( type-name ) is that type with the _Atomic qualifier at its top: a pointer's own,
    // the type's for any other.
    if (type == nullptr)
        return nullptr;
    return compose(type, modifier_type(modifier_word(keyword_spelling(ATOMIC)), 0));
}

TypeNode *int128_type(const char *keyword)
{
    // __int128 and the compilers' own typedef names of its two forms, written as they were.
    const int32_t bits = std::strcmp(keyword, "__uint128_t") == 0 ? 128 : -128;
    return integer_type(keyword, bits, 0);
}

TypeNode *bit_precise_type(const char *keyword, const char *width)
{
    // The width when it is written as a decimal number, the width of int otherwise.
    int32_t bits = target_sizes[TARGET_INT];
    if (*width != '\0' && std::strspn(width, "0123456789") == std::strlen(width) && std::strlen(width) < 9)
        bits = static_cast<int32_t>(std::strtol(width, nullptr, 10));
    const std::string name = std::string(keyword) + "(" + width + ")";
    return integer_type(intern_text(name.c_str()), -bits, 0);
}

const char *alignment_word(const char *keyword, const char *argument)
{
    return intern_text((std::string(keyword) + "(" + argument + ")").c_str());
}

TypeNode *pointer_to(TypeNode *target)
{
    return new TypeNode(KIND_POINTER, new PointerInfo(target));
}

TypeNode *pointer_below(TypeNode *chain, TypeNode *pointer)
{
    // Without a chain the new pointer is the whole result; otherwise it becomes the target of the
    // last pointer in the chain.
    if (chain == nullptr)
        return pointer;
    TypeNode *last = chain;
    while (last->kind == KIND_POINTER && last->asPointer() && last->asPointer()->target)
        last = last->asPointer()->target;
    // The chain does not end in a pointer, so there is no target to fill: the new pointer is
    // discarded and the chain comes back unchanged.
    if (last->kind != KIND_POINTER || !last->asPointer()) {
        discard_type(pointer);
        return chain;
    }
    last->asPointer()->target = pointer;
    return chain;
}

// The array declarator takes the bound just read: nothing of it stays pending behind the
// declarator (a member's or a parameter's bound goes through no declarator list).
TypeNode *array_node()
{
    auto &bound = decl_parse.pendingBoundText;
    const char *text = bound ? normalise_bound_text(bound->c_str()) : nullptr;
    bound.reset();
    return new TypeNode(KIND_ARRAY, new ArrayInfo(nullptr, text));
}

TypeNode *function_node(Chain<Parameter> parameters)
{
    // An ellipsis is a parameter node like the others, so (int, ...) counts two. The return type
    // stays null until the specifiers are composed in.
    const int count = count_parameters(parameters.first);
    return new TypeNode(KIND_FUNCTION, new FunctionInfo(nullptr, count, parameters.first, parameters.last));
}

// ---------------------------------------------------------------------------------------------
// Declarations.

Chain<TableEntry> declare_list(TypeNode *specifiers, Chain<TableEntry> list)
{
    const int32_t storage = decl_parse.currentStorage;
    for (TableEntry *entry = list.first; entry != nullptr; entry = entry->next) {
        Symbol *symbol = entry->symbol;
        // Each declarator gets its own copy of the specifiers: in int *a, b; one copy goes below
        // the pointer of a and another becomes the type of b. The original is discarded after the
        // loop.
        TypeNode *type = compose(copy_of(specifiers), symbol->type);
        if (storage & SC_TYPEDEF) {
            // A typedef wraps the composed type in a node bearing its name and loses its scope;
            // its storage field is left alone.
            symbol->type = new TypeNode(KIND_TYPEDEF, new TypedefInfo(symbol->name, type));
            symbol->scope = nullptr;
        } else {
            symbol->type = type;
            symbol->storage = storage;
        }
    }
    discard_type(specifiers);
    return list;
}

namespace {

// The initialiser taken for the declarator belongs to its array.
Chain<TableEntry> entry_for(Symbol *symbol)
{
    DeclParse &p = decl_parse;
    // Only an array without a value takes over the pending one. For other types the value is
    // released below, and the symbol keeps just its initText.
    if (symbol != nullptr && symbol->type != nullptr && symbol->type->kind == KIND_ARRAY &&
        symbol->type->asArray()->initValue == nullptr) {
        symbol->type->asArray()->initValue = p.pendingInitValue;
        p.pendingInitValue = nullptr;
    }
    // Clearing here keeps the bound and the value of this declarator from reaching the next one in
    // the list.
    clear_pending_values();
    return chain_of(symbol != nullptr ? new TableEntry(symbol) : nullptr);
}

}  // namespace

Chain<TableEntry> start_declarator_list(Symbol *symbol)
{
    return entry_for(symbol);
}

Chain<TableEntry> extend_declarator_list(Chain<TableEntry> list, Symbol *symbol)
{
    return concatenate(list, entry_for(symbol));
}

// Gives the symbol back with its initialiser text, or null. On null the symbol has been released
// here, except when the text ended: then *textEnded is set and the parser still owns it.
Symbol *take_initialiser(Symbol *symbol, bool *textEnded)
{
    DeclParse &p = decl_parse;
    // Remembered so that report_syntax_error can name the line where an unfinished initialiser
    // began.
    p.initStartLine = decl_lexer.context->line;
    const char *start = scan_raw_text(",;");
    const char *stop = decl_lexer.cursor;
    if (stop == nullptr) {
        report_syntax_error();
        p.initStartLine = 0;
        *textEnded = true;  // the parse ends; the parser releases the declarator
        return nullptr;
    }
    p.initStartLine = 0;
    const std::string text = trimmed(start, stop);
    // An empty initialiser drops the declarator without a report from here.
    if (text.empty() || (*stop != ',' && *stop != ';')) {
        release_declarator(symbol);
        return nullptr;
    }
    // No expression starts with these characters. They come from input such as a == 3, where the
    // text after the first '=' is "= 3".
    if (text[0] == '<' || text[0] == '=' || text[0] == '>') {
        ++p.syntaxErrors;
        analyser_report(MSG_WARNING, "SYNTAXERR", token_text(), lexer_file(), lexer_line());
        release_declarator(symbol);
        return nullptr;
    }
    symbol->initText = intern_text(text.c_str());
    // A value that no declarator took is released before the new one replaces it; entry_for
    // collects the new one.
    release_value_text(p.pendingInitValue);
    p.pendingInitValue = new ValueText(symbol->initText);
    return symbol;
}

void release_entries(Chain<TableEntry> chain)
{
    for (TableEntry *entry = chain.first; entry != nullptr;) {
        // The link is read before the entry is deleted.
        TableEntry *next = entry->next;
        release_symbol(entry->symbol, table());
        delete entry;
        entry = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Raw text.

void skip_raw_text(const char *delimiters)
{
    scan_raw_text(delimiters);
}

const char *raw_argument_text()
{
    const char *start = scan_raw_text(")");
    const char *stop = decl_lexer.cursor;
    if (stop == nullptr)
        return intern_text("");
    // Written on one line, each run of white space as one blank.
    std::string text;
    for (char c : trimmed(start, stop)) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (text.back() != ' ')
                text += ' ';
        } else {
            text += c;
        }
    }
    return intern_text(text.c_str());
}

void take_bound_text(bool blankIsEmpty)
{
    DeclParse &p = decl_parse;
    const char *start = scan_raw_text("]");
    const char *stop = decl_lexer.cursor;
    // The old bound is removed before the checks, so an empty pair of brackets cannot inherit the
    // bound of an earlier array.
    p.pendingBoundText.reset();
    if (stop == nullptr || stop == start)
        return;
    // With blankIsEmpty, "[ ]" counts as having no bound; otherwise the blanks are kept as the
    // bound text.
    if (blankIsEmpty && trimmed(start, stop).empty())
        return;
    p.pendingBoundText.emplace(start, stop);
}

void take_body_text()
{
    DeclParse &p = decl_parse;
    p.takingBody = true;
    const char *start = scan_raw_text("}");
    p.takingBody = false;
    const char *stop = decl_lexer.cursor;
    p.pendingBody = nullptr;
    if (p.keepBodies && stop != nullptr && stop != start)
        p.pendingBody = intern_text(start, static_cast<std::size_t>(stop - start));
}

// ---------------------------------------------------------------------------------------------
// Structs and unions.

namespace {

// What the body just closed was given behind its keyword.
const char *take_closed_body_layout()
{
    const char *attribute = decl_parse.layout.closedBody;
    decl_parse.layout.closedBody = nullptr;
    return attribute;
}

// The attributes of the member declaration that go to every one of its declarators.
const char *take_specifier_layout()
{
    MemberLayout *declaration = open_member_declaration();
    if (declaration == nullptr)
        return nullptr;
    const char *attribute = declaration->specifiers;
    declaration->specifiers = nullptr;
    return attribute;
}

}  // namespace

TypeNode *declare_record(int isStruct, const char *tag, Chain<Member> members)
{
    int count = 0;
    for (const Member *member = members.first; member != nullptr; member = member->next)
        ++count;
    auto *record = new RecordInfo(tag, count, members.first, members.last);
    if (members.first != nullptr) {
        record->layout = take_closed_body_layout();
        record->pack = decl_lexer.pack;
    } else {
        decl_parse.layout.beforeBody = nullptr;  // a reference: what it was given changes no layout
    }
    TypeNode *type = insert_carrier(new TypeNode(isStruct ? KIND_STRUCT : KIND_UNION, record));
    decl_parse.layout.lastDefinition = members.first != nullptr ? type : nullptr;
    return type;
}

Chain<Member> type_members(TypeNode *specifiers, Chain<Member> members)
{
    // An attribute before the first declarator applies to each member, as one written behind
    // each declarator would.
    const char *attribute = take_specifier_layout();
    for (Member *member = members.first; member != nullptr; member = member->next) {
        member->symbol->type = compose(copy_of(specifiers), member->symbol->type);
        member->layout = joined_layout(attribute, member->layout);
    }
    discard_type(specifiers);
    return members;
}

Chain<Member> untyped_members(Chain<Member> members)
{
    take_specifier_layout();
    return members;
}

Chain<Member> anonymous_member(TypeNode *specifier)
{
    auto *symbol = new Symbol(::anonymous_member_name(++anonymous_counter), copy_of(specifier), decl_parse.currentScope);
    discard_type(specifier);
    auto *member = new Member(symbol);
    member->layout = take_specifier_layout();
    return chain_of(member);
}

namespace {

// The attributes written behind the width of a bit-field (int a : 3 __attribute__((packed))),
// taken out of it: what decides a layout goes with the member, as behind a declarator.
const char *take_width_attributes(std::string &width)
{
    std::string lists;
    std::size_t cut = std::string::npos;
    int depth = 0;
    for (std::size_t i = 0; i < width.size();) {
        const char c = width[i];
        if (!is_identifier_char(c) || depth > 0) {
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < width.size() && is_identifier_char(width[end]))
            ++end;
        const std::string word = width.substr(i, end - i);
        if (word != "__attribute__" && word != "__attribute") {
            i = end;
            continue;
        }
        cut = std::min(cut, i);
        // The list between the two parentheses of (( list )).
        const std::size_t open = width.find('(', end);
        std::size_t close = open;
        for (int level = 0; close != std::string::npos && close < width.size(); ++close) {
            level += width[close] == '(' ? 1 : width[close] == ')' ? -1 : 0;
            if (level == 0)
                break;
        }
        if (open == std::string::npos || close >= width.size())
            break;
        std::string list = trimmed(width.data() + open + 1, width.data() + close);
        if (list.size() >= 2 && list.front() == '(' && list.back() == ')')
            lists += list.substr(1, list.size() - 2) + ", ";
        i = close + 1;
    }
    if (cut == std::string::npos)
        return nullptr;
    while (cut > 0 && width[cut - 1] == ' ')
        --cut;
    width.erase(cut);
    return layout_attribute(lists);
}

// A member for the declarator just read, with the attributes written behind or inside it.
Member *declared_member(Symbol *symbol)
{
    MemberLayout *declaration = open_member_declaration();
    const char *attribute = declaration != nullptr ? declaration->declarator : nullptr;
    if (declaration != nullptr)
        declaration->declarator = nullptr;
    if (symbol == nullptr)
        return nullptr;
    auto *member = new Member(symbol);
    member->layout = attribute;
    return member;
}

}  // namespace

Chain<Member> member_of(Symbol *symbol)
{
    return chain_of(declared_member(symbol));
}

// Takes the width of a bit-field (up to ';', '}' or ',') into a member of `symbol`.
Chain<Member> bit_field_of(Symbol *symbol)
{
    const char *start = scan_raw_text(";},");
    const char *stop = decl_lexer.cursor;
    Member *member = declared_member(symbol);
    if (member == nullptr)
        return no_chain<Member>();
    if (stop != nullptr) {
        std::string width(start, stop);
        blank_controls(width);
        member->layout = joined_layout(member->layout, take_width_attributes(width));
        member->bitWidthText = xstrdup(width.c_str());
    }
    return chain_of(member);
}

Chain<Member> unnamed_bit_field()
{
    // A nameless member keeps the padding it stands for: without it the struct written back would
    // have another layout.
    return bit_field_of(new Symbol(nullptr, nullptr, decl_parse.currentScope));
}

Chain<Member> bit_field_member(Symbol *symbol) { return bit_field_of(symbol); }

Symbol *pointer_declarator(TypeNode *pointer, Symbol *symbol)
{
    if (symbol == nullptr) {
        discard_type(pointer);
        return nullptr;
    }
    // The pointer goes in on the left, so it sinks to the innermost place: for *a[3] the array
    // stays on top and its element becomes the pointer.
    symbol->type = compose(pointer, symbol->type);
    return symbol;
}

Symbol *holder_symbol(DeclaratorHolder *holder)
{
    if (holder == nullptr)
        return nullptr;
    // The symbol is handed to the caller and just the holder is deleted.
    Symbol *symbol = holder->symbol;
    delete holder;
    return symbol;
}

DeclaratorHolder *new_declarator(const char *name)
{
    return new DeclaratorHolder(new Symbol(name, nullptr, decl_parse.currentScope), 0);
}

DeclaratorHolder *parenthesized_declarator(Symbol *symbol)
{
    return new DeclaratorHolder(symbol, 1);
}

DeclaratorHolder *declarator_suffix(DeclaratorHolder *holder, TypeNode *suffix)
{
    if (holder == nullptr || holder->symbol == nullptr) {
        discard_type(suffix);
        release_holder(holder);
        return nullptr;
    }
    Symbol *symbol = holder->symbol;
    // Parentheses reverse the order. In a[2][3] the new suffix goes below the type built so far;
    // in (*p)[3] the pointer stays on top and the array becomes its target.
    symbol->type = holder->parenthesized ? compose(suffix, symbol->type) : compose(symbol->type, suffix);
    // Only the first suffix after the parentheses is reversed. In (*p)[2][3] the [3] is composed
    // normally and reaches the element of [2] through the pointer.
    holder->parenthesized = 0;
    return holder;
}

// ---------------------------------------------------------------------------------------------
// Enumerations.

TypeNode *declare_enum(const char *tag, Chain<Enumerator> enumerators)
{
    int count = 0;
    for (const Enumerator *e = enumerators.first; e != nullptr; e = e->next)
        ++count;
    auto *info = new EnumInfo(tag, count, enumerators.first, enumerators.last);
    if (enumerators.first != nullptr) {
        info->layout = take_closed_body_layout();
        info->base = decl_parse.pendingEnumBase;
    } else {
        decl_parse.layout.beforeBody = nullptr;
    }
    decl_parse.pendingEnumBase = nullptr;
    TypeNode *type = insert_carrier(new TypeNode(KIND_ENUM, info));
    decl_parse.layout.lastDefinition = enumerators.first != nullptr ? type : nullptr;
    return type;
}

Chain<Enumerator> enumerator_with_value(const char *name, bool *textEnded)
{
    const char *start = scan_raw_text(",}");
    const char *stop = decl_lexer.cursor;
    // No enumerator is built when the text ends. The flag tells the parser to stop, and the error
    // has already been reported.
    if (stop == nullptr) {
        report_syntax_error();
        *textEnded = true;
        return no_chain<Enumerator>();
    }
    const std::string text = trimmed(start, stop);
    // A blank value, as in A = , gives no enumerator at all, so the name is left out of the
    // enumeration.
    if (text.empty())
        return no_chain<Enumerator>();
    return chain_of(new Enumerator(name, new ValueText(intern_text(text.c_str()))));
}

// ---------------------------------------------------------------------------------------------
// Parameters.

Chain<Parameter> ellipsis_parameter(Chain<Parameter> list)
{
    auto *symbol = new Symbol(nullptr, new TypeNode(KIND_ELLIPSIS, nullptr), decl_parse.currentScope);
    return append(list, new Parameter(symbol));
}

Parameter *named_parameter(const char *name)
{
    return new Parameter(new Symbol(name, nullptr, decl_parse.currentScope));
}

Parameter *declared_parameter(TypeNode *specifiers, Symbol *symbol, int32_t storage)
{
    if (symbol == nullptr) {
        // With neither specifiers nor a declarator there is nothing to declare, and the caller
        // gets null.
        if (specifiers == nullptr)
            return nullptr;
        symbol = new Symbol(nullptr, specifiers, decl_parse.currentScope);
    } else {
        symbol->type = compose(specifiers, symbol->type);
    }
    // A zero storage leaves the value the symbol already has.
    if (storage != 0)
        symbol->storage = storage;
    return new Parameter(symbol);
}

Parameter *abstract_parameter(TypeNode *type, int32_t storage)
{
    auto *symbol = new Symbol(nullptr, type, decl_parse.currentScope);
    if (storage != 0)
        symbol->storage = storage;
    return new Parameter(symbol);
}

// ---------------------------------------------------------------------------------------------
// Abstract declarators.

TypeNode *holder_type(AbstractHolder *holder)
{
    if (holder == nullptr)
        return nullptr;
    TypeNode *type = holder->type;
    delete holder;
    return type;
}

TypeNode *pointer_abstract(TypeNode *pointer, AbstractHolder *holder)
{
    TypeNode *type = holder_type(holder);
    // Without a type in the holder the pointer alone is the abstract type, as in int *.
    return type != nullptr ? compose(pointer, type) : pointer;
}

AbstractHolder *abstract_suffix(AbstractHolder *holder, TypeNode *suffix)
{
    // The first suffix of an abstract declarator has no holder yet, so one is made around it.
    if (holder == nullptr)
        return new AbstractHolder(suffix, 0);
    // This is the rule of declarator_suffix without a name: (*)[3] is a pointer to an array, while
    // *[3] is an array of pointers.
    holder->type = holder->parenthesized ? compose(suffix, holder->type) : compose(holder->type, suffix);
    holder->parenthesized = 0;
    return holder;
}

// ---------------------------------------------------------------------------------------------
// K&R declarations.

Chain<Parameter> typed_declarations(TypeNode *specifiers, Chain<Parameter> list, int32_t storage)
{
    for (Parameter *parameter = list.first; parameter != nullptr; parameter = parameter->next) {
        Symbol *symbol = parameter->symbol;
        // The declarators share one specifier list, so each composes with a copy; compose consumes
        // what it is given.
        symbol->type = compose(copy_of(specifiers), symbol->type);
        if (storage != 0)
            symbol->storage = storage;
    }
    discard_type(specifiers);
    return list;
}

Chain<Parameter> untyped_declarations(Chain<Parameter> list, int32_t storage)
{
    // Unlike typed_declarations, this stores the storage even when it is zero.
    for (Parameter *parameter = list.first; parameter != nullptr; parameter = parameter->next)
        parameter->symbol->storage = storage;
    return list;
}

Parameter *declarator_parameter(Symbol *symbol)
{
    return symbol != nullptr ? new Parameter(symbol) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// External definitions.

TableEntry *insert_definition(Chain<TableEntry> chain)
{
    decl_parse.currentStorage = 0;
    // Between external definitions no fragment is alive, so the nodes that composition dropped
    // can go now rather than at the end of the parse: memory stays bounded by one definition.
    release_list(RELEASE_COMPOSITION, table(), 1);
    if (chain.first == nullptr)
        return nullptr;
    const Symbol *first = chain.first->symbol;
    if (first->name == nullptr) {
        const TypeNode *type = first->type;
        if (type == nullptr || type->kind == KIND_STRUCT || type->kind == KIND_UNION || type->kind == KIND_ENUM) {
            release_entries(chain);
            return nullptr;
        }
    }
    return insert_entries(chain.first, table(), lexer_file(), lexer_line());
}

Chain<TableEntry> define_function(TypeNode *specifiers, Symbol *symbol, Chain<Parameter> declarations,
                                  bool withSpecifiers)
{
    // The declarator failed, but the specifiers and the K&R declarations were still passed in, so
    // they are released here.
    if (symbol == nullptr) {
        discard_type(specifiers);
        release_parameter_chain(declarations);
        return no_chain<TableEntry>();
    }
    // Without specifiers the type keeps an empty return type, and the storage is left as it was.
    if (withSpecifiers) {
        symbol->type = compose(specifiers, symbol->type);
        symbol->storage = decl_parse.currentStorage;
    }
    if (symbol->type != nullptr && symbol->type->kind == KIND_FUNCTION) {
        FunctionInfo *function = symbol->type->asFunction();
        // The body text was left by take_body_text, which must therefore run before this action.
        if (decl_parse.keepBodies)
            function->bodyText = decl_parse.pendingBody;
        function->defined = 1;
        if (declarations.first != nullptr)
            match_declarations(symbol, declarations);
    }
    // Both hooks run before the symbol goes into the table, which insert_definition does later.
    if (function_body_hook != nullptr)
        function_body_hook(symbol);
    if (defined_function_hook != nullptr)
        defined_function_hook(symbol->name);
    // match_declarations copied the types it needed, so the declarations can go now.
    release_parameter_chain(declarations);
    return chain_of(new TableEntry(symbol));
}

// ---------------------------------------------------------------------------------------------
// Releases.

void release_holder(DeclaratorHolder *holder)
{
    if (holder == nullptr)
        return;
    // The declarator inside goes together with its holder; holder_symbol is the way to keep it.
    release_declarator(holder->symbol);
    delete holder;
}

void release_abstract(AbstractHolder *holder)
{
    if (holder == nullptr)
        return;
    discard_type(holder->type);
    delete holder;
}

void release_member_chain(Chain<Member> chain)
{
    release_members(chain.first, table());
}

void release_parameter_chain(Chain<Parameter> chain)
{
    release_parameters(chain.first, table());
}

void release_enumerator_chain(Chain<Enumerator> chain)
{
    release_enumerators(chain.first);
}

void release_modifier(ModifierInfo *modifier)
{
    delete modifier;
}

void release_declarator(Symbol *symbol)
{
    if (symbol != nullptr)
        release_symbol(symbol, table());
}

}  // namespace decl_actions

// ---------------------------------------------------------------------------------------------
// Array bounds.

const char *normalise_bound_text(const char *source)
{
    if (source == nullptr)
        return nullptr;
    std::string text(source);
    blank_controls(text);

    bool afterSizeof = false;  // the next '(' belongs to sizeof and is kept
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '(') {
            const std::size_t close = afterSizeof ? std::string::npos : cast_end(text, i);
            afterSizeof = false;
            if (close != std::string::npos) {
                text.replace(i, close - i + 1, close - i + 1, ' ');
                i = close + 1;
            } else {
                ++i;
            }
            continue;
        }
        if (!is_identifier_char(c)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && is_identifier_char(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        if (c >= '0' && c <= '9') {
            for (std::size_t k = i; k < end; ++k)
                if (text[k] == 'L' || text[k] == 'U' || text[k] == 'l' || text[k] == 'u')
                    text[k] = ' ';
        } else if (word == "sizeof") {
            afterSizeof = true;
        } else if (const char *value = enumerator_value_text(word.c_str())) {
            std::string replacement(value);
            blank_controls(replacement);
            // Inside a longer bound the value is one operand: B * 2 with B = 1 << 2 must not
            // read 1 << 2 * 2.
            const bool alone = text.find_first_not_of(' ') == i && text.find_first_not_of(' ', end) == std::string::npos;
            if (!alone)
                replacement = operand_text(replacement);
            text.replace(i, end - i, replacement);
            end = i + replacement.size();
        }
        i = end;
    }

    value_boolean_constants(text);
    std::string result = squeeze_blanks(text);
    if (result.size() >= EVALUATED_BOUND_LENGTH) {
        const int64_t value = parse_if_expression(result.c_str());
        if (value > 0)
            result = std::to_string(value);
    }
    return intern_text(result.c_str());
}
