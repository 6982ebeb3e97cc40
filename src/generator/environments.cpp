/*
 * Turns the symbol tables of the parsed sources into declarations, environment blocks and stub
 * definitions in the output template. A type walk goes depth first, so whatever a declaration
 * names comes before it. Each text written is also parsed into the environment table, and lookups
 * there keep a later walk from declaring it again. The other shared state is the mark "defined" on
 * the name uses: the declaration and environment writers set it for names the sources provide, and
 * the stub writer covers the names still unmarked, so it has to run after them.
 */
#include "generator/environments.h"

#include "texts/images.h"
#include "generator/name_uses.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "generator/header.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/services.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Starts each native code line; a text of several lines needs it again after every newline.
const char *const NATIVE = "    #";

// Type chains deeper than this are not followed further (hostile input).
constexpr int TYPE_DEPTH_LIMIT = 5000;

void line(const std::string &text) { write_line(template_name, template_stream, text); }

// What the template has declared so far. The walks below test against this table, while the
// "table" they are passed is where the declarations are taken from.
SymbolTable *environment() { return environment_tables().table; }

// Strips blanks and tabs at both ends; newlines stay. A text of blanks alone gives an empty
// string.
std::string trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last + 1 - first);
}

// "lib.c" as an identifier part: the stem with '.', ',' and '-' replaced by '_', "_" and the
// extension.
std::string file_identifier(const std::string &file)
{
    // "src/my-lib.v2.c" has the stem "my-lib.v2", which becomes "my_lib_v2", and the result is
    // "my_lib_v2_c". A name without an extension keeps the final "_".
    std::string stem = file_stem(file);
    for (char &c : stem)
        if (c == '.' || c == ',' || c == '-')
            c = '_';
    return stem + "_" + file_extension(file);
}

bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

// The declaration work of one section: the aggregates being declared (a reference from inside
// one of them gets a forward declaration) and the nesting depth.
struct TypeWalk {
    std::vector<const TypeNode *> inProgress;
    // Holds typedef nodes as well as records, so that a path leading back to either is recognized
    // instead of followed forever.
    std::unordered_set<const TypeNode *> inProgressSet;
    int depth = 0;
};

// One walk is shared by the mutually recursive functions below. Each of them removes what it added
// before it returns, so the walk is empty again between two top-level calls.
TypeWalk &type_walk()
{
    static TypeWalk walk;
    return walk;
}

void declare_types(TypeNode *type, const std::string &file, SymbolTable *table);

// Declares a tagged enumeration of the file's table unless the environment has its tag.
void declare_tagged_enum(const TypeNode *type, const std::string &file, SymbolTable *table)
{
    const char *tag = type->asEnum() != nullptr ? type->asEnum()->tag : nullptr;
    if (tag == nullptr || lookup_tag(tag, environment(), KIND_ENUM) != nullptr)
        return;
    // The text is made from a symbol, which the type node does not carry, so the tag leads back to
    // it through the file's table.
    const TableEntry *entry = lookup_tag(tag, table, KIND_ENUM);
    if (entry == nullptr || entry->symbol == nullptr)
        return;
    declare_in_environment(declaration_text(entry->symbol, nullptr, FORM_DECLARATION, true, false, "", ""), file);
}

// The enumerations whose constants a bound or a bit width names are declared before the array
// or the member that uses them: a tagged one like any tag, an anonymous one by its own image,
// once (the environment then knows its constants).
void declare_named_enumerations(const char *text, const std::string &file, SymbolTable *table)
{
    if (text == nullptr)
        return;
    // Picks the identifiers out of an expression: "2 * ROWS" skips to "ROWS" and looks up that
    // word alone. Both branches move p forward, so the scan ends at the terminator.
    for (const char *p = text; *p != '\0';) {
        if (!is_identifier_start(*p)) {
            ++p;
            continue;
        }
        const char *start = p;
        while (is_identifier_char(*p))
            ++p;
        const char *word = intern_text(start, static_cast<std::size_t>(p - start));
        TypeNode *enumeration = nullptr;
        // Words that are no enumeration constants are passed over, and so are constants the
        // environment has. With "ROWS * COLS" from one anonymous enumeration, ROWS brings in the
        // whole enumeration and COLS is then already known.
        if (lookup_enumerator(word, table, &enumeration) == nullptr || enumeration == nullptr ||
            lookup_enumerator(word, environment(), nullptr) != nullptr)
            continue;
        if (enumeration->asEnum() != nullptr && enumeration->asEnum()->tag != nullptr) {
            declare_tagged_enum(enumeration, file, table);
            continue;
        }
        // Without a tag there is no entry to look up, so the text is built from the type itself
        // with its list of constants.
        std::string base, prefix, suffix;
        type_image(enumeration, base, prefix, suffix, true, "", 1, CONTEXT_PLAIN);
        declare_in_environment(trimmed(base) + ";", file);
    }
}

// True for one pointer level only. A pointer to a pointer to the aggregate gives false and is
// walked normally, which ends in the forward declaration made by declare_record.
bool is_pointer_to(const TypeNode *type, const TypeNode *aggregate)
{
    const TypeNode *stripped = strip_type(type);
    return stripped != nullptr && stripped->kind == KIND_POINTER && stripped->asPointer() != nullptr &&
           strip_type(stripped->asPointer()->target) == aggregate;
}

// The first typedef on the way from a member's type to the record it points to, or null: the
// member is written with that name, which must be declared before the record.
TypeNode *typedef_before_target(TypeNode *type)
{
    // Only pointers and modifiers are stepped through. A "const T *" member goes from pointer to
    // modifier to the typedef T, which is returned; "struct node *" reaches the record and gives
    // null. The guard ends a chain that loops.
    for (int guard = 0; type != nullptr && guard < TYPE_DEPTH_LIMIT; ++guard) {
        switch (type->kind) {
        case KIND_TYPEDEF:
            return type;
        case KIND_POINTER:
            type = type->asPointer() != nullptr ? type->asPointer()->target : nullptr;
            break;
        case KIND_MODIFIER:
            type = type->asModifier() != nullptr ? type->asModifier()->modified : nullptr;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Declares what the members need and then the record itself. Take a, holding a pointer to b, while
// b points back to a: the walk enters a, then b, meets a again and writes "struct a;", then b in
// full, and finally a in full.
void declare_record(TypeNode *type, const std::string &file, SymbolTable *table)
{
    TypeWalk &walk = type_walk();
    const RecordInfo *record = type->asRecord();
    if (record == nullptr)
        return;
    // A record without a tag cannot be looked up or declared ahead. Its body appears inside the
    // declaration that contains it, so only the types its members need are declared here.
    if (record->tag == nullptr) {
        for (const Member *member = record->firstMember; member != nullptr; member = member->next) {
            declare_named_enumerations(member->bitWidthText, file, table);
            declare_types(member->symbol != nullptr ? member->symbol->type : nullptr, file, table);
        }
        return;
    }
    // The record's members are still being walked, so its body cannot be written yet. The tag
    // alone is enough for a pointer, and it is written once.
    if (walk.inProgressSet.count(type) != 0) {
        if (lookup_tag(record->tag, environment(), type->kind) == nullptr) {
            std::string base, prefix, suffix;
            type_image(type, base, prefix, suffix, false, "", 1, CONTEXT_PLAIN);
            declare_in_environment(base + prefix + suffix + ";", file);
        }
        return;
    }
    const TableEntry *known = lookup_tag(record->tag, environment(), type->kind);
    // A forward declaration also leaves an entry for the tag, so only an entry with members counts
    // as complete.
    const bool knownComplete = known != nullptr && known->symbol != nullptr && known->symbol->type != nullptr &&
                               known->symbol->type->asRecord() != nullptr &&
                               known->symbol->type->asRecord()->firstMember != nullptr;
    if (knownComplete)
        return;
    const TableEntry *own = lookup_tag(record->tag, table, type->kind);
    if (own == nullptr || own->symbol == nullptr || own->symbol->type == nullptr)
        return;
    TypeNode *ownType = own->symbol->type;
    const bool ownComplete = ownType->asRecord() != nullptr && ownType->asRecord()->firstMember != nullptr;
    // The tag is known and the file has no members to add, so a second declaration would say
    // nothing new.
    if (known != nullptr && !ownComplete)
        return;
    // The reference and the file's table may hold different nodes for the same tag. Both are
    // marked, since a member can lead back to either one.
    walk.inProgress.push_back(ownType);
    walk.inProgressSet.insert(ownType);
    if (ownType != type) {
        walk.inProgress.push_back(type);
        walk.inProgressSet.insert(type);
    }
    for (const Member *member = ownType->asRecord()->firstMember; member != nullptr; member = member->next) {
        declare_named_enumerations(member->bitWidthText, file, table);
        TypeNode *memberType = member->symbol != nullptr ? member->symbol->type : nullptr;
        // A record may name its own tag inside its body, so a plain pointer to itself needs
        // nothing beforehand. A typedef name in that place does, and it has to be written before
        // the record.
        if (!is_pointer_to(memberType, ownType))
            declare_types(memberType, file, table);
        else if (TypeNode *name = typedef_before_target(memberType))
            declare_types(name, file, table);  // a forward declaration of the record, then the name
    }
    declare_in_environment(declaration_text(own->symbol, nullptr, FORM_DECLARATION, true, false, "", ""), file);
    if (ownType != type) {
        walk.inProgressSet.erase(type);
        walk.inProgress.pop_back();
    }
    walk.inProgressSet.erase(ownType);
    walk.inProgress.pop_back();
}

// Declares the named type first and then the name. For a record node with a member "NODE *next",
// where NODE names that record, the walk from NODE enters the record and comes back to NODE. That
// inner call writes "struct node;" and the typedef, after which the record follows in full.
void declare_typedef(TypeNode *type, const std::string &file, SymbolTable *table)
{
    const TypedefInfo *info = type->asTypedef();
    if (info == nullptr || info->name == nullptr || lookup_ordinary(info->name, environment(), "") != nullptr)
        return;
    TypeWalk &walk = type_walk();
    if (walk.inProgressSet.count(type) != 0) {
        // Reached from inside the record it names (through a pointer of another type's member):
        // the record is declared ahead by its tag, then the name. Anything else is malformed.
        const TypeNode *named = info->type;
        const bool taggedRecord = named != nullptr && named->asRecord() != nullptr && named->asRecord()->tag != nullptr;
        // With the record in progress, the next call can only produce its forward declaration, so
        // it does not start the record over.
        if (!taggedRecord || walk.inProgressSet.count(named) == 0)
            return;
        declare_types(info->type, file, table);
    } else {
        walk.inProgressSet.insert(type);
        declare_types(info->type, file, table);
        walk.inProgressSet.erase(type);
    }
    // Asked a second time because walking the type may have declared this very name, as in the
    // NODE case.
    if (lookup_ordinary(info->name, environment(), "") != nullptr)
        return;
    const TableEntry *entry = lookup_ordinary(info->name, table, "");
    if (entry == nullptr || entry->symbol == nullptr)
        return;
    declare_in_environment(declaration_text(entry->symbol, nullptr, FORM_DECLARATION, false, false, "", ""), file);
}

// Walks a type down to the enumerations, records and typedefs it is made of and has each declared
// before its user. Other kinds need no declaration of their own.
void declare_types(TypeNode *type, const std::string &file, SymbolTable *table)
{
    TypeWalk &walk = type_walk();
    // A type without detail ends the walk here, which is why the cases below use their detail
    // untested. Past the depth limit a type is silently left undeclared.
    if (type == nullptr || walk.depth >= TYPE_DEPTH_LIMIT || type->detail == nullptr)
        return;
    ++walk.depth;
    switch (type->kind) {
    case KIND_POINTER:
        declare_types(type->asPointer()->target, file, table);
        break;
    case KIND_ARRAY:
        declare_named_enumerations(type->asArray()->boundText, file, table);
        declare_types(type->asArray()->element, file, table);
        break;
    case KIND_MODIFIER:
        declare_types(type->asModifier()->modified, file, table);
        break;
    case KIND_FUNCTION:
        declare_types(type->asFunction()->returnType, file, table);
        for (const Parameter *parameter = type->asFunction()->firstParam; parameter != nullptr;
             parameter = parameter->next)
            declare_types(parameter->symbol != nullptr ? parameter->symbol->type : nullptr, file, table);
        break;
    case KIND_TYPEDEF:
        declare_typedef(type, file, table);
        break;
    case KIND_ENUM:
        declare_tagged_enum(type, file, table);
        break;
    case KIND_STRUCT:
    case KIND_UNION:
        declare_record(type, file, table);
        break;
    default:
        break;
    }
    // Every case has to leave by break: a return inside the switch would keep the depth raised for
    // the rest of the run.
    --walk.depth;
}

// Whether the symbol's type is one an environment line can give a value to.
bool has_environment_kind(const Symbol *symbol)
{
    // The symbol itself is not tested for null; the caller runs environment_candidate first, which
    // does that.
    const TypeNode *type = symbol->type;
    if (type == nullptr)
        return symbol->name != nullptr;
    switch (type->kind) {
    case KIND_INTEGER:
    case KIND_FLOAT:
    case KIND_POINTER:
    case KIND_ARRAY:
    case KIND_VOID:
    case KIND_ELLIPSIS:
    case KIND_MODIFIER:
        return true;
    case KIND_STRUCT:
    case KIND_UNION:
    case KIND_ENUM:
        return symbol->name != nullptr;
    // Separates a variable whose type is a typedef from the symbol of the typedef itself, which
    // has no value.
    case KIND_TYPEDEF:
        return !is_typedef_name(symbol);
    // Functions end up here, so a file that defines nothing but functions gets no environment
    // block.
    default:
        return false;
    }
}

// The static rule, the file and the use: the symbols an environment block considers.
bool environment_candidate(const Symbol *symbol, const std::string &baseName, bool withStatics)
{
    // The order matters, because is_referenced marks the name as defined. The file and static
    // tests come first so that another file's symbol, or a static left out, stays unmarked.
    // Constness comes last: a const object gets no environment line but still counts as defined.
    return symbol != nullptr && symbol_in_file(symbol, baseName) && (withStatics || !(symbol->storage & SC_STATIC)) &&
           is_referenced(symbol) && !is_const_object(symbol->type);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// File-name parts.

std::string file_base_name(const std::string &file)
{
    // "src/lib.c" gives "lib.c"; a name without a slash is returned whole.
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

std::string file_stem(const std::string &file)
{
    // The directory is cut off first, so a dot in it does not count: "v1.2/Makefile" gives
    // "Makefile". Only the last dot splits, so "lib.tar.c" gives "lib.tar".
    std::string base = file_base_name(file);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos)
        base.erase(dot);
    return base;
}

std::string file_extension(const std::string &file)
{
    const std::string base = file_base_name(file);
    const std::size_t dot = base.rfind('.');
    return dot == std::string::npos ? "" : base.substr(dot + 1);
}

bool symbol_in_file(const Symbol *symbol, const std::string &baseName)
{
    // Expects baseName without a directory. Directories play no part, so symbols from "a/x.c" and
    // "b/x.c" both belong to "x.c".
    return symbol->unit != nullptr && same_file_name(file_base_name(symbol->unit), baseName);
}

// ---------------------------------------------------------------------------------------------
// Shared predicates and writers.

bool is_typedef_name(const Symbol *symbol)
{
    // Tells the typedef's own symbol from a variable of that type by comparing the names as
    // pointers, not letter by letter.
    return symbol != nullptr && symbol->type != nullptr && symbol->type->kind == KIND_TYPEDEF &&
           symbol->type->asTypedef() != nullptr && symbol->type->asTypedef()->name == symbol->name;
}

// More than a question: a referenced name is also marked as defined, which takes it off the list
// write_unit_stubs works through.
bool is_referenced(const Symbol *symbol)
{
    if (symbol == nullptr || symbol->name == nullptr || is_typedef_name(symbol))
        return false;
    NameUse *use = find_name_use(symbol->name);
    if (use == nullptr || !use->referenced)
        return false;
    use->defined = 1;
    return true;
}

// Asks about the object itself, not what it points to. "const int a[3]" goes from array to element
// and finds const there; "const char *p" stops at the pointer and is not const.
bool is_const_object(const TypeNode *type)
{
    const auto const_word = [](const TypeNode *modifier) {
        const char *word = modifier->asModifier() != nullptr ? modifier->asModifier()->word : nullptr;
        return word != nullptr && std::strstr(word, "const") != nullptr;
    };
    for (int guard = 0; type != nullptr && guard < TYPE_DEPTH_LIMIT; ++guard) {
        // Qualifiers can hang beside a type at any level of the chain, so they are looked at
        // before each step down.
        for (const TypeNode *q = type->qualifiers; q != nullptr && q->kind == KIND_MODIFIER; q = q->asModifier()->modified)
            if (const_word(q))
                return true;
        switch (type->kind) {
        case KIND_MODIFIER:
            if (const_word(type))
                return true;
            type = type->asModifier() != nullptr ? type->asModifier()->modified : nullptr;
            break;
        case KIND_TYPEDEF:
            type = type->asTypedef() != nullptr ? type->asTypedef()->type : nullptr;
            break;
        case KIND_ARRAY:
            type = type->asArray() != nullptr ? type->asArray()->element : nullptr;
            break;
        default:
            return false;  // a pointer (its own qualifiers were looked at), a function, a base type
        }
    }
    return false;
}

// Makes a declaration known and visible together. Writing without parsing would let the same text
// be declared again, and parsing without writing would leave later lines naming something the
// template lacks.
void declare_in_environment(const std::string &text, const std::string &unit)
{
    if (text.empty())
        return;
    parse_text(text.c_str(), environment(), unit.c_str(), "");
    std::string lines = NATIVE;
    for (const char c : text) {
        lines += c;
        if (c == '\n')
            lines += NATIVE;
    }
    line(lines);
}

void write_type_declarations(TypeNode *type, const std::string &file, SymbolTable *table)
{
    declare_types(type, file, table);
}

void write_global_declarations(const std::string &file, SymbolTable *table)
{
    const std::string baseName = file_base_name(file);
    const auto declare = [&](TableEntry *entry) {
        Symbol *symbol = entry->symbol;
        // Statics and symbols that come from other files, such as included headers, are not
        // declared for this file.
        if (symbol == nullptr || (symbol->storage & SC_STATIC) || !symbol_in_file(symbol, baseName))
            return;
        // Types come before the tests on the name, so a tag or typedef is declared even if no name
        // use refers to it.
        write_type_declarations(symbol->type, file, table);
        if (symbol->name == nullptr || is_typedef_name(symbol))
            return;
        NameUse *use = find_name_use(symbol->name);
        if (use == nullptr)
            return;
        const TypeNode *type = follow_typedefs(symbol->type);
        // An object that is not extern has its definition in this file and needs no stub. A
        // function or an extern object stays unmarked here, as its definition may lie elsewhere.
        if ((type == nullptr || type->kind != KIND_FUNCTION) && !(symbol->storage & SC_EXTERN))
            use->defined = 1;
        if (is_const_object(symbol->type))
            return;
        if (lookup_ordinary(symbol->name, environment(), symbol->scope) != nullptr)
            return;
        const std::string text = declaration_text(symbol, symbol->name, FORM_PROTOTYPE, false, false, "extern ", "");
        if (text.empty())
            return;
        parse_text(text.c_str(), environment(), file.c_str(), "");
        std::string lines = NATIVE;
        for (const char c : trimmed(text)) {
            lines += c;
            if (c == '\n')
                lines += NATIVE;
        }
        line(lines);
    };
    // Going through the tags as well brings in records and enumerations that no object or function
    // of the file mentions.
    for_each_entry(table, NS_TAG, declare);
    for_each_entry(table, NS_ORDINARY, declare);
}

// ---------------------------------------------------------------------------------------------
// The tested file.

void write_tested_file_declarations(const std::string &file)
{
    // Set for this section only and cleared at its end, so later sections do not run with the
    // tested file's table behind them.
    fallback_table = tested_tables().table;
    SymbolTable *const table = tested_file_table();
    resolve_name_uses(table);
    line("");
    line(keyword(CMT_GLOBALS));
    line("");
    write_global_declarations(file, table);
    fallback_table = nullptr;
}

void write_file_environment(const std::string &file, SymbolTable *table, bool withStatics)
{
    const std::string baseName = file_base_name(file);
    bool qualifies = false;
    // A first pass only finds out whether the block would have a line, so that no empty block is
    // opened.
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        // The candidate test has to stay in front of the kind test. For a file of functions alone
        // no kind fits and no block is written, yet each referenced function has been marked as
        // defined and is not stubbed later.
        if (!qualifies && environment_candidate(entry->symbol, baseName, withStatics) &&
            has_environment_kind(entry->symbol))
            qualifies = true;
    });
    if (!qualifies)
        return;
    // "src/lib.c" gives "ENV_lib_c". The same name opens the block, closes it and appears in the
    // use line after it.
    const std::string name = "ENV_" + file_identifier(file);
    line("");
    line(keyword(CMT_FILE_ENVIRONMENT) + file);
    line(std::string(keyword(KW_ENVIRONMENT)) + " " + name);
    // The second pass visits all entries, including those the first one skipped once it had found
    // a match, so their names are marked too.
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        if (environment_candidate(entry->symbol, baseName, withStatics))
            write_element_lines(entry->symbol, "  ", "", ELEMENT_ENVIRONMENT, "");
    });
    line(std::string(keyword(KW_END)) + " " + keyword(KW_ENVIRONMENT) + " -- " + name);
    line(std::string(keyword(KW_USE)) + " " + name);
    line("");
}

// Changes no marks. It has to be asked before write_unit_stubs, which marks the names it writes.
bool needs_unit_stubs()
{
    for (const NameUse *use = name_uses; use != nullptr; use = use->next)
        if (use->defined == 0 && (use->usedAsCall != 0 || use->declarationText != nullptr))
            return true;
    return false;
}

// Works in two passes over the name uses: names that are not called are written as plain
// declarations, then called ones go inside one stub block. Marking each name as defined keeps a
// repeated call from writing it twice.
void write_unit_stubs()
{
    const auto origin = [](const NameUse *use) {
        return std::string(" /* ") + (use->unit != nullptr ? use->unit : keyword(TXT_NO_PROTOTYPE_FILE)) + " */";
    };
    bool first = true;
    for (NameUse *use = name_uses; use != nullptr; use = use->next) {
        // Names without a storage class or with plain static storage are left out, as are those
        // with no declaration to copy.
        if (use->usedAsCall != 0 || use->defined != 0 || use->declarationText == nullptr || use->storage == 0 ||
            use->storage == SC_STATIC)
            continue;
        if (first)
            line("");
        first = false;
        line(use->declarationText + origin(use));
        use->defined = 1;
    }

    // The stub block is named after the tested file, as an identifier.
    const std::string blockName = file_identifier(settings.tested_file);
    // Used again for the second pass: the block is opened at the first function found, so a run
    // without any writes neither its first line nor its end.
    first = true;
    for (NameUse *use = name_uses; use != nullptr; use = use->next) {
        if (use->usedAsCall == 0 || use->defined != 0)
            continue;
        if (first) {
            line("");
            line(std::string(keyword(KW_DEFINE)) + " " + keyword(KW_STUB) + " " + blockName);
        }
        first = false;
        // A function called without a prototype still needs a declaration, so one is made up: for
        // the name foo it reads "void foo();", with a remark that no prototype was found.
        if (use->declarationText != nullptr)
            line(use->declarationText + origin(use));
        else
            line(std::string(NATIVE) + "void " + use->name + "(); /* " + keyword(TXT_NO_PROTOTYPE) + " */");
        use->defined = 1;
    }
    // If first is still true, no block was opened and there is nothing to close.
    if (!first)
        line(std::string(keyword(KW_END)) + " " + keyword(KW_DEFINE));
    line("");
}
