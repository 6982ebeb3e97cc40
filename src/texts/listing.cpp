/*
 * Writes the symbol listing of an analysed source: a boxed header, the file-level variables, the
 * local symbols of the requested services, then the tagged aggregates, in that order. The symbol
 * table is only read; each section walks it, filters the entries and sends text to the caller's
 * line writer. Types become words through a recursive description that appends to one string and
 * remembers what is currently open, so self-referring types end. Names, tags and scopes are
 * matched by address, not by spelling, so callers must pass the very pointers the table holds.
 */
#include "texts/listing.h"

#include "texts/images.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "diagnostics/reporter.h"
#include "expressions/expressions.h"
#include "support/language.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

const LanguageWords TOOL_WORD = {{"OUTIL", "OUTIL", "TOOL"}};
const LanguageWords VERSION_WORD = {{"VERSION", "VERSION", "VERSION"}};
const LanguageWords COMMAND_WORD = {{"COMMANDE", "COMMANDE", "COMMAND"}};
const LanguageWords FILE_WORD = {{"FICHIER", "FICHIER", "FILE"}};
const LanguageWords DATE_WORD = {{"DATE", "DATE", "DATE"}};
const LanguageWords TITLE_WORD = {{"TABLE DES SYMBOLES", "TABLE DES SYMBOLES", "SYMBOLS TABLE"}};
const LanguageWords GLOBALS_TITLE = {{"Variables globales", "Variables globales", "Global variables"}};
const LanguageWords LOCALS_TITLE = {{"Variables locales au service %s", "Variables locales au service %s",
                             "Variables for %s's service"}};
const LanguageWords TYPES_TITLE = {{"Types declares", "Types declar\xe9s", "Declared types"}};
const LanguageWords INTEGER_WORD = {{"entier", "entier", "integer"}};
const LanguageWords UNSIGNED_WORD = {{"entier non signe", "entier non sign\xe9", "unsigned integer"}};
const LanguageWords CHARACTER_WORD = {{"caractere", "caract\xe8re", "character"}};
// The literal is split because a hexadecimal escape takes every hexadecimal digit that follows:
// joined, the "e" of "el" would become part of the escape.
const LanguageWords REAL_WORD = {{"reel", "r\xe9" "el", "real"}};
const LanguageWords ARRAY_WORD = {{"tableau [%s] de", "tableau [%s] de", "array [%s] of"}};
const LanguageWords POINTER_WORD = {{"pointeur sur", "pointeur sur", "pointer on"}};
const LanguageWords FUNCTION_WORD = {{"fonction retournant", "fonction retournant", "function returning"}};
const LanguageWords STRUCTURE_WORD = {{"structure", "structure", "structure"}};
const LanguageWords UNION_WORD = {{"union", "union", "union"}};
const LanguageWords ENUM_WORD = {{"enum", "enum", "enum"}};
const LanguageWords SELF_POINTER = {{"%s pointeur sur la structure en cours", "%s pointeur sur la structure en cours",
                             "%s pointer on the current structure"}};
const LanguageWords UNSPECIFIED_WORD = {{"type non precise", "type non precis\xe9", "type not specified"}};

const char *word(const LanguageWords &words) { return in_output_language(words); }

// The text of `words` with its "%s" replaced by `value`.
std::string word_with(const LanguageWords &words, const std::string &value)
{
    // Only the first "%s" is replaced, and by plain text replacement rather than formatting, so a
    // percent sign inside a bound or a name is copied as it is. Wording without a marker comes
    // back unchanged.
    std::string text = word(words);
    std::string::size_type at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}

// Replaces character by character, so the length is kept and a carriage return plus line feed
// becomes two blanks. The text must not be null; array_bound tests it before calling.
std::string blanks_for_line_breaks(const char *text)
{
    std::string result = text;
    std::replace_if(result.begin(), result.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return result;
}

// The node below any modifier nodes.
const TypeNode *skip_modifiers(const TypeNode *type)
{
    while (type && type->kind == KIND_MODIFIER)
        type = type->asModifier()->modified;
    return type;
}

// Wording of one type tree. The aggregates and typedef names being described along the current
// path are remembered, so that a type met again inside itself is named, not described again.
class TypeWords {
public:
    explicit TypeWords(std::string &text) : text_(text) {}

    // `ownName` is the name being declared, or null. An aggregate whose tag is that same pointer
    // is written with its members, while another tagged one is only named; a typedef node carrying
    // that name writes nothing. With null, every tagged aggregate is just named.
    void describe(const TypeNode *type, const char *ownName);

private:
    // Past this many nested descriptions, tagged aggregates and typedef names are named, not
    // described: a long chain of aggregates each holding the next gets a description of bounded
    // size, and the stack stays bounded.
    static constexpr int DEEPEST = 1000;

    void describe_chain(const TypeNode *type, const char *ownName, std::vector<const void *> &entered);
    void describe_record(const TypeNode *type, const char *ownName);
    void describe_enum(const TypeNode *type, const char *ownName);
    void describe_function(const FunctionInfo *function, const char *ownName);
    static std::string array_bound(const ArrayInfo *array);

    // Every piece appended here brings its own leading blank, so pieces can follow one another
    // without the caller adding separators.
    std::string &text_;
    std::unordered_set<const void *> inProgress_;  // aggregates and typedef names being described
    int depth_ = 0;
};

void TypeWords::describe(const TypeNode *type, const char *ownName)
{
    // describe_chain returns from many places, so the typedef names it opened are collected here
    // and closed once it is done. Closing them lets a sibling member of the same typedef be
    // expanded again; without it the second one would be reduced to its name.
    std::vector<const void *> entered;  // the typedef names this description expands
    ++depth_;
    describe_chain(type, ownName, entered);
    --depth_;
    for (const void *definition : entered)
        inProgress_.erase(definition);
}

// Words come out in reading order, outermost first: `int *a[10]` meets the array, the pointer,
// then the integer, and gives " array [10] of pointer on integer". Only functions and records call
// describe again and so deepen the recursion.
void TypeWords::describe_chain(const TypeNode *type, const char *ownName, std::vector<const void *> &entered)
{
    // Pointers, arrays, modifiers and typedef names put their words before those of the type they
    // lead to: a loop, so that long chains need no stack.
    for (;;) {
        if (!type) {
            // Reached by a missing type at the start or at the end of a chain, such as a pointer
            // without detail, whose target is taken as null below.
            text_ += std::string(" int(") + word(UNSPECIFIED_WORD) + ")";
            return;
        }
        switch (type->kind) {
        case KIND_INTEGER: {
            const IntegerInfo *integer = type->asInteger();
            // The sign of `bits` carries the signedness, and it is tested before `isChar`: an
            // unsigned char therefore reads "unsigned integer", and only a char that is not
            // unsigned reads "character".
            const LanguageWords &words = integer->bits > 0 ? UNSIGNED_WORD : integer->isChar ? CHARACTER_WORD : INTEGER_WORD;
            text_ += std::string(" ") + word(words);
            return;
        }
        case KIND_FLOAT:
            text_ += std::string(" ") + word(REAL_WORD);
            return;
        case KIND_POINTER:
            text_ += std::string(" ") + word(POINTER_WORD);
            type = type->detail ? type->asPointer()->target : nullptr;
            continue;
        case KIND_ARRAY:
            text_ += " " + word_with(ARRAY_WORD, array_bound(type->asArray()));
            type = type->asArray()->element;
            continue;
        case KIND_FUNCTION:
            describe_function(type->asFunction(), ownName);
            return;
        case KIND_VOID:
            text_ += std::string(" void (") + word(UNSPECIFIED_WORD) + ")";
            return;
        case KIND_ELLIPSIS:
            text_ += " ...";
            return;
        case KIND_MODIFIER:
            text_ += std::string(" ") + type->asModifier()->word;
            type = type->asModifier()->modified;
            continue;
        case KIND_TYPEDEF: {
            const TypedefInfo *definition = type->asTypedef();
            // The typedef's own declaration would otherwise be explained by itself. Nothing is
            // appended, not even a blank.
            if (!definition || definition->name == ownName)
                return;
            // A typedef chain that comes back to itself, or one met too deep inside other
            // descriptions, is named instead of expanded.
            if (depth_ > DEEPEST || !inProgress_.insert(definition).second) {
                text_ += std::string(" ") + definition->name;
                return;
            }
            entered.push_back(definition);
            // The typedef name itself is not written, only an extra blank: with `typedef int T`, a
            // variable of type T reads "  integer" with two blanks.
            text_ += " ";
            type = definition->type;
            continue;
        }
        case KIND_STRUCT:
        case KIND_UNION:
            describe_record(type, ownName);
            return;
        case KIND_ENUM:
            describe_enum(type, ownName);
            return;
        default:
            text_ += " ...";
            return;
        }
    }
}

// A written bound wins over a counted one. `int t[] = {1, 2, 3}` has no bound text, so its
// initialiser is counted and gives "3"; with neither, the wording becomes "array [] of".
std::string TypeWords::array_bound(const ArrayInfo *array)
{
    std::string bound;
    if (array->boundText) {
        bound = blanks_for_line_breaks(array->boundText);
    } else if (array->initValue) {
        const int count = initialiser_element_count(value_text_image(array->initValue).c_str(), array->element);
        if (count >= 0)
            bound = std::to_string(count);  // no count (the empty form) leaves the bound empty
    }
    return bound;
}

// The return type comes before the parameters, so `int f(int a, float b)` reads " function
// returning integer (\ta integer,\n\tb real)". An absent function description still gives the
// wording, with an unspecified return type and empty parentheses.
void TypeWords::describe_function(const FunctionInfo *function, const char *ownName)
{
    text_ += std::string(" ") + word(FUNCTION_WORD);
    describe(function ? function->returnType : nullptr, ownName);
    text_ += " (";
    for (const Parameter *parameter = function ? function->firstParam : nullptr; parameter;
         parameter = parameter->next) {
        if (parameter != function->firstParam)
            text_ += ",\n";
        text_ += "\t";
        const Symbol *symbol = parameter->symbol;
        if (symbol && symbol->name)
            text_ += symbol->name;
        // Each parameter is described under its own name rather than the function's. A parameter
        // without a symbol reads as an unspecified type.
        describe(symbol ? symbol->type : nullptr, symbol ? symbol->name : nullptr);
    }
    text_ += ")";
}

// Whether `member` is a pointer to the struct `record` itself.
bool points_to(const TypeNode *member, const TypeNode *record)
{
    if (!member || member->kind != KIND_POINTER || !member->detail)
        return false;
    const TypeNode *target = member->asPointer()->target;
    if (target == record)
        return true;
    // Two distinct nodes can stand for the same struct, so kind and tag are compared when the
    // nodes differ. An untagged struct has nothing to compare and matches by node identity alone.
    return target && target->kind == record->kind && target->detail && record->asRecord()->tag &&
           target->asRecord()->tag == record->asRecord()->tag;
}

// With tag "node" as `ownName`, `struct node { int v; struct node *next; }` gives " structure {",
// then "v  integer;" and "next pointer on the current structure;" on tabbed lines, then "}". The
// double blank after "v" is the member separator followed by the leading blank of the type
// wording.
void TypeWords::describe_record(const TypeNode *type, const char *ownName)
{
    const bool isStruct = type->kind == KIND_STRUCT;
    const RecordInfo *record = type->asRecord();
    text_ += std::string(" ") + word(isStruct ? STRUCTURE_WORD : UNION_WORD);
    if (!record)
        return;
    // A tagged record is expanded only when it is the one being declared, is not already open and
    // is not too deep. An untagged one has no name to fall back on, so it is always expanded.
    if (record->tag && (record->tag != ownName || inProgress_.count(record) || depth_ > DEEPEST)) {
        text_ += std::string(" ") + record->tag;
        return;
    }
    // Must precede the member loop, since a member may lead back to this record under the same
    // name; the matching erase after the loop lets later siblings expand it again.
    inProgress_.insert(record);
    text_ += " {\n";
    for (const Member *member = record->firstMember; member; member = member->next) {
        const Symbol *symbol = member->symbol;
        const char *name = symbol && symbol->name ? symbol->name : "";
        const TypeNode *memberType = symbol ? symbol->type : nullptr;
        text_ += "\t";
        // Only structs get this wording. A union member pointing to its own union is described
        // normally and ends in the union's tag.
        if (isStruct && points_to(memberType, type)) {
            text_ += word_with(SELF_POINTER, name);
        } else {
            // a struct member line is the name, a blank and the words; a union member line a blank
            // and the name, then the words
            text_ += isStruct ? std::string(name) + " " : " " + std::string(name);
            describe(memberType, symbol ? symbol->name : nullptr);
        }
        if (member->bitWidthText)
            text_ += std::string(": ") + member->bitWidthText;
        text_ += ";\n";
    }
    text_ += "}";
    inProgress_.erase(record);
}

// Enumerators hold no types, so an enum cannot contain itself and needs no entry in `inProgress_`.
// `enum { RED, GREEN = 3 }` gives " enum {", "\t RED,", "\t GREEN = 3" and "}" on four lines.
void TypeWords::describe_enum(const TypeNode *type, const char *ownName)
{
    const EnumInfo *enumeration = type->asEnum();
    text_ += std::string(" ") + word(ENUM_WORD);
    if (!enumeration)
        return;
    if (enumeration->tag && enumeration->tag != ownName) {
        text_ += std::string(" ") + enumeration->tag;
        return;
    }
    text_ += " {\n";
    for (const Enumerator *enumerator = enumeration->firstEnumerator; enumerator; enumerator = enumerator->next) {
        const bool last = !enumerator->next;
        // An enumerator without a name leaves just a separator, and nothing at all when it is the
        // last one.
        if (!enumerator->name) {
            if (!last)
                text_ += " ,";
            continue;
        }
        text_ += std::string("\t ") + enumerator->name;
        if (enumerator->valueText)
            text_ += " = " + value_text_image(enumerator->valueText);
        text_ += last ? "\n" : ",\n";
    }
    text_ += "}";
}

// The writer of one listing: its file and the sections written so far.
class ListingWriter {
public:
    ListingWriter(std::FILE *output, const std::string &name, ListingLineWriter writeLine)
        : output_(output), name_(name), writeLine_(writeLine)
    {
    }

    // A text may hold several lines, such as a wrapped box or an expanded struct; it still reaches
    // the line writer in a single call.
    void line(const std::string &text) { writeLine_(name_, output_, text); }

    // The text is taken by value because box_line replaces it in place. An empty text with '*' as
    // fill gives a full row of stars.
    void boxed(std::string text, char fill = ' ')
    {
        box_line(text, fill);
        line(text);
    }

    void boxed_with_space(const std::string &text)
    {
        boxed(text);
        boxed("");
    }

    void section_title(const std::string &title)
    {
        boxed("", '*');
        boxed("");
        boxed("        " + title);
        boxed("");
        boxed("", '*');
        line("");
    }

    void header(const char *toolTitle, const char *versionText, const char *commandText, const char *dateText);
    void variable(const Symbol *symbol);
    void type_declaration(const Symbol *carrier, const char *tag);
    void globals(const SymbolTable *table);
    void services(const SymbolTable *table, const std::vector<const char *> &names);
    void declared_types(const SymbolTable *table);

private:
    std::FILE *output_;
    // Kept by reference, so the string given to the constructor must outlive the writer;
    // write_symbol_listing uses the writer only during its own call.
    const std::string &name_;
    ListingLineWriter writeLine_;
};

void ListingWriter::header(const char *toolTitle, const char *versionText, const char *commandText,
                           const char *dateText)
{
    // Building a std::string from a null pointer is undefined, so absent header values are turned
    // into empty text.
    auto text = [](const char *value) { return std::string(value ? value : ""); };
    boxed("", '*');
    boxed("");
    boxed_with_space(std::string("  ") + word(TOOL_WORD) + ": " + text(toolTitle) + "        " + word(VERSION_WORD) +
                     ": " + text(versionText));
    boxed_with_space(std::string("  ") + word(COMMAND_WORD) + ": " + text(commandText));
    boxed_with_space(std::string("  ") + word(FILE_WORD) + ": " + name_);
    boxed_with_space(std::string("  ") + word(DATE_WORD) + ": " + text(dateText));
    boxed("", '*');
    boxed("");
    boxed_with_space(std::string(16, ' ') + word(TITLE_WORD));
    boxed("", '*');
    line("");
}

// One line: the name, " :", blanks up to 24 characters, the type in words.
void ListingWriter::variable(const Symbol *symbol)
{
    std::string text = std::string(symbol->name ? symbol->name : "") + " :";
    // "count :" has 7 characters and receives 17 blanks. A name of 22 characters or more receives
    // none, yet stays separated because the type wording starts with a blank.
    if (text.size() < 24)
        text.append(24 - text.size(), ' ');
    // With a null own name, a variable of a tagged struct shows just the tag; the members are left
    // to the section of declared types.
    type_words(symbol->type, text, nullptr);
    line(text);
}

// The tag, " :" and the full description of the aggregate, as one text.
void ListingWriter::type_declaration(const Symbol *carrier, const char *tag)
{
    std::string text = std::string(tag ? tag : "") + " :";
    // The tag must be the pointer held by the type itself: passing it as the own name is what
    // makes the description open the aggregate instead of naming it.
    type_words(carrier->type, text, tag);
    line(text);
    line("");
}

// Null stands for three cases alike: not an aggregate, an aggregate without detail, and an
// untagged one. Modifiers are not skipped here, so a caller that may meet them strips them first.
const char *aggregate_tag(const TypeNode *type)
{
    if (!type || !type->detail)
        return nullptr;
    if (type->kind == KIND_STRUCT || type->kind == KIND_UNION)
        return type->asRecord()->tag;
    if (type->kind == KIND_ENUM)
        return type->asEnum()->tag;
    return nullptr;
}

bool is_aggregate(const TypeNode *type)
{
    return type && (type->kind == KIND_STRUCT || type->kind == KIND_UNION || type->kind == KIND_ENUM);
}

// Whether a file-level symbol is a variable the globals section lists.
bool is_listed_global(const Symbol *symbol)
{
    const TypeNode *type = skip_modifiers(symbol->type);
    if (!type)
        return false;
    switch (type->kind) {
    case KIND_INTEGER:
    case KIND_FLOAT:
    case KIND_POINTER:
    case KIND_ARRAY:
    case KIND_VOID:
        return true;
    case KIND_STRUCT:
    case KIND_UNION:
    case KIND_ENUM:
        return symbol->name != nullptr;
    case KIND_TYPEDEF:
        // A typedef declaration is a symbol whose type node bears its own name: for `typedef int
        // T`, T is left out, while x in `T x` is kept because the names differ.
        return type->detail && type->asTypedef()->name != symbol->name;
    default:
        return false;
    }
}

void ListingWriter::globals(const SymbolTable *table)
{
    bool titled = false;
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        const Symbol *symbol = entry->symbol;
        // A null scope marks a file-level symbol; locals are left to the services section.
        if (symbol->scope || !is_listed_global(symbol))
            return;
        // The title waits for the first accepted symbol, so a table without globals shows no empty
        // section, although the blank line after the walk is written in either case.
        if (!titled)
            section_title(word(GLOBALS_TITLE));
        titled = true;
        variable(symbol);
    });
    line("");
}

void ListingWriter::services(const SymbolTable *table, const std::vector<const char *> &names)
{
    if (names.empty())
        return;
    // One walk groups the local symbols by service, each group in walk order.
    std::unordered_map<const char *, std::vector<const Symbol *>> locals;
    // Seeding the map with the requested names makes the walk below drop the symbols of any other
    // service. A name listed twice shares one group.
    for (const char *name : names)
        locals.emplace(name, std::vector<const Symbol *>());
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        const Symbol *symbol = entry->symbol;
        if (!symbol->scope)
            return;
        auto group = locals.find(symbol->scope);
        if (group != locals.end())
            group->second.push_back(symbol);
    });
    // Sections follow the order of `names`, not that of the table. A service without local symbols
    // gets neither title nor blank line.
    for (const char *name : names) {
        const std::vector<const Symbol *> &symbols = locals[name];
        if (symbols.empty())
            continue;
        section_title(word_with(LOCALS_TITLE, name));
        for (const Symbol *symbol : symbols) {
            const TypeNode *type = skip_modifiers(symbol->type);
            // The order of these tests matters: an unnamed aggregate is written as a type, a
            // typedef's own declaration is passed over, a function is reported as an error without
            // a line, and what remains is a variable. Since typedef nodes are not followed, a
            // symbol declared through a typedef of a function type still counts as a variable.
            if (!symbol->name && is_aggregate(type)) {
                type_declaration(symbol, aggregate_tag(type));
            } else if (symbol->type && symbol->type->kind == KIND_TYPEDEF && symbol->type->detail &&
                       symbol->type->asTypedef()->name == symbol->name) {
                continue;  // a local typedef name
            } else if (type && type->kind == KIND_FUNCTION) {
                analyser_report(MSG_ERROR, "PROCIMBRI", "", name_.c_str(), 0);
            } else {
                variable(symbol);
            }
        }
        line("");
    }
}

// Walks the tag namespace instead of the ordinary one and keeps file-level aggregates that have a
// tag. Each description ends with its own blank line, so none is added after the walk.
void ListingWriter::declared_types(const SymbolTable *table)
{
    bool titled = false;
    for_each_entry(table, NS_TAG, [&](TableEntry *entry) {
        const Symbol *carrier = entry->symbol;
        const char *tag = aggregate_tag(carrier->type);
        if (carrier->scope || !is_aggregate(carrier->type) || !tag)
            return;
        if (!titled)
            section_title(word(TYPES_TITLE));
        titled = true;
        type_declaration(carrier, tag);
    });
}

}  // namespace

void box_line(std::string &text, char fill)
{
    constexpr std::size_t widest = 69;  // a line never passes 69 characters before its closing " */"
    std::string box = "/*";
    // Each wrap adds 8 characters, 4 to close a line and 4 to open the next. A continuation line
    // carries 65 characters of text, so counting one wrap per 60 keeps the estimate on the high
    // side.
    box.reserve(text.size() + text.size() / 60 * 8 + 80);
    std::size_t lineStart = 0;
    for (char c : text) {
        // Tested before a character is added, so a text that exactly fills a line does not open an
        // empty one after it.
        if (box.size() - lineStart + 1 > widest) {
            box += " */\n";
            lineStart = box.size();
            box += "/*  ";
        }
        box += c;
    }
    const std::size_t lineLength = box.size() - lineStart;
    // The last line holds at most 69 characters here, so at least one fill character always stands
    // before the closing mark.
    if (lineLength < 70)
        box.append(70 - lineLength, fill);
    box += "*/";
    text.swap(box);
}

void type_words(const TypeNode *type, std::string &text, const char *ownName)
{
    // A new describer for each call starts with nothing open and depth zero, so one description
    // never shortens the next. The words are appended after what `text` already holds.
    TypeWords(text).describe(type, ownName);
}

void write_symbol_listing(std::FILE *output, const std::string &listingName, const SymbolTable *table,
                          const std::vector<const char *> &services, const char *toolTitle,
                          const char *versionText, const char *commandText, const char *dateText,
                          ListingLineWriter writeLine)
{
    ListingWriter writer(output, listingName, writeLine);
    writer.header(toolTitle, versionText, commandText, dateText);
    writer.globals(table);
    writer.services(table, services);
    writer.declared_types(table);
}
