/*
 * Turns the defined functions of the tested file's symbol table into SERVICE blocks on the
 * template stream, which must be open by then. Each block comes from one pass over the parameter
 * list that declares the variables and a second that writes their element lines, with the call
 * last. The declarations are also parsed into the environment table. Element lines and initial
 * values come from two recursive walks over types that share one set of aggregates being expanded.
 * The names given to services are kept for the process, so written_service_name finds a numbered
 * name only after write_services has written that service.
 */
#include "generator/services.h"

#include "texts/images.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "generator/environments.h"
#include "generator/header.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

const char *const TEST_INDENT = "    ";
const char *const ELEMENT_INDENT = "        ";
// Holds four blanks of its own, so that behind TEST_INDENT the # stands in the same column as text
// behind ELEMENT_INDENT.
const char *const NATIVE = "    #";

// The text goes out uncut, however long; element lines, which can grow with the type, use
// write_long_line instead.
void line(const std::string &text) { write_line(template_name, template_stream, text); }

// The services written so far: their count, their upper-cased names, and the name each function's
// service was given.
struct ServiceNames {
    // Counts every service, also those that keep their own name, so a number in a name is the
    // position of that service in the output.
    int counter = 0;
    std::unordered_set<std::string> upperNames;
    std::unordered_map<std::string, const char *> given;  // interned
};

ServiceNames &service_names()
{
    static ServiceNames *instance = new ServiceNames;  // lives for the process
    return *instance;
}

std::string upper_case(const char *text)
{
    // Only ASCII letters change, whatever the locale; other bytes are compared as they stand.
    std::string upper = text;
    for (char &c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

// The name of the next service: the function's own, or "<counter>_<name>" when a service of the
// same name in another letter case was written before.
std::string service_name_for(const char *name)
{
    ServiceNames &names = service_names();
    ++names.counter;
    std::string given = name;
    // One insert both tests and records the name. If Read is the first service and read the
    // second, READ is already there and the second becomes "2_read".
    if (!names.upperNames.insert(upper_case(name)).second)
        given = std::to_string(names.counter) + "_" + name;
    // The key keeps its letter case, so Read and read have separate entries although they clash in
    // upperNames.
    names.given[name] = intern_text(given.c_str());
    return given;
}

// Whether the words of a modifier (one word, or several merged with blanks) include "inline".
bool names_inline(const char *words)
{
    if (words == nullptr)
        return false;
    for (const char *p = words; *p != '\0';) {
        while (*p == ' ' || *p == '\t')
            ++p;
        const char *start = p;
        while (*p != '\0' && *p != ' ' && *p != '\t')
            ++p;
        // Whole words are compared: "const inline" matches at its second word, "inlined" does not.
        // Trailing blanks give an empty last word, which matches nothing.
        if (std::string_view(start, static_cast<std::size_t>(p - start)) == "inline")
            return true;
    }
    return false;
}

// Whether a chain of modifier nodes (each to the type it modifies) holds "inline"; `next` is
// where the walk goes on after the chain, null for none.
bool chain_names_inline(const TypeNode *node, const TypeNode **next)
{
    // Bounds the walk to 1000 nodes, so that a chain that loops back on itself still ends.
    int guard = 0;
    for (; node != nullptr && node->kind == KIND_MODIFIER && node->asModifier() != nullptr && guard < 1000;
         node = node->asModifier()->modified, ++guard) {
        if (names_inline(node->asModifier()->word))
            return true;
    }
    if (next != nullptr)
        *next = node;
    return false;
}

// Whether the function was declared inline: "inline" may stand anywhere among the declaration
// specifiers, so it is a modifier of the return type (inline int, static inline int), one merged
// with other words (const inline int), or a qualifier written after the basic type (int inline).
bool declared_inline(const FunctionInfo *function)
{
    const TypeNode *base = nullptr;
    if (chain_names_inline(function->returnType, &base))
        return true;
    // The first walk found no "inline" and left base at the node after the modifiers, for "int
    // inline" the int, whose qualifiers are a separate chain.
    return base != nullptr && chain_names_inline(base->qualifiers, nullptr);
}

// An inline function of a file whose base name is the tested file's but for its last two
// characters at most (calc.h or calc.hpp for calc.c).
bool is_inline_service(const FunctionInfo *function, const std::string &unitBase, const std::string &testedBase)
{
    if (!declared_inline(function))
        return false;
    const FileNameDifference d = file_name_difference(unitBase, testedBase);
    // One short remainder is enough: calc.hpp against calc.c share "calc." and leave 3 and 1
    // characters, and the 1 accepts the pair.
    return (d.leftInFirst == 0 && d.leftInSecond == 0) || d.leftInFirst <= 2 || d.leftInSecond <= 2;
}

// The native line of a declaration: "    #" before it and before each of its later lines.
std::string native_lines(const std::string &indent, const std::string &text)
{
    std::string lines = indent + NATIVE;
    for (const char c : text) {
        lines += c;
        // The prefix follows the newline at once: "int a;\nint b;" becomes two native lines, and a
        // text ending in a newline would end with an empty one.
        if (c == '\n')
            lines += indent + NATIVE;
    }
    return lines;
}

// Writes one block from its separator to its END SERVICE line. The type must lead to a function
// with its detail present, which write_services checks first, since info is used here without a
// test. Each call takes a new number from service_name_for, so a function must be passed once per
// block wanted.
void write_service(Symbol *function, bool isInline)
{
    const std::string serviceName = service_name_for(function->name);
    const char *name = serviceName.c_str();
    FunctionInfo *info = follow_typedefs(function->type)->asFunction();
    const std::string &generated = settings.generated_file;

    line("");
    line(SEPARATOR_LINE);
    line(std::string(keyword(CMT_SERVICE)) + function->name);
    line(SEPARATOR_LINE);
    line("SERVICE " + serviceName);
    line(std::string(keyword(KW_SERVICE_TYPE)) + " " + (isInline ? "inline" : "extern"));
    line("");

    // Set once a parameter or a return variable has been declared; without either, the element
    // holds only the call.
    bool declared = false;
    for (Parameter *parameter = info->firstParam; parameter != nullptr; parameter = parameter->next) {
        Symbol *symbol = parameter->symbol;
        // A parameter without a name cannot be declared as a variable. The element loop below
        // applies the same test, so that it sets only variables declared here.
        if (symbol == nullptr || symbol->name == nullptr)
            continue;
        if (!declared)
            line(std::string(TEST_INDENT) + keyword(CMT_PARAMETERS));
        declared = true;
        const std::string text = declaration_text(symbol, symbol->name, FORM_STUB_PARAMETER, false, false, "", "");
        // The text that is written is also parsed into the environment table, with the generated
        // file as its unit and the service name as its scope.
        parse_text(text.c_str(), environment_tables().table, generated.c_str(), name);
        line(native_lines("", text));
    }
    const std::string returned = declaration_text(function, name, FORM_RETURN_VARIABLE, false, false, "", "");
    // An empty text means that there is no return variable, so its heading is left out too.
    if (!returned.empty()) {
        line(std::string(TEST_INDENT) + keyword(CMT_RETURN_TYPE));
        parse_text(returned.c_str(), environment_tables().table, generated.c_str(), name);
        line(native_lines("", returned));
        declared = true;
    }
    line("");
    line(std::string(TEST_INDENT) + "TEST 1");
    line(std::string(TEST_INDENT) + keyword(KW_FAMILY) + " nominal");
    line("");
    line(std::string(ELEMENT_INDENT) + "ELEMENT");
    if (declared) {
        for (Parameter *parameter = info->firstParam; parameter != nullptr; parameter = parameter->next)
            if (parameter->symbol != nullptr && parameter->symbol->name != nullptr)
                write_element_lines(parameter->symbol, ELEMENT_INDENT, "", ELEMENT_PARAMETER, "");
        // Also reached by a void function that has named parameters; write_element_lines then
        // writes nothing for the return value.
        write_element_lines(function, ELEMENT_INDENT, serviceName, ELEMENT_RETURN, "");
    }
    line(native_lines(TEST_INDENT, declaration_text(function, name, FORM_CALL, false, false, "", "")));
    line(std::string(ELEMENT_INDENT) + keyword(KW_END) + " ELEMENT");
    line("");
    line(std::string(TEST_INDENT) + keyword(KW_END) + " TEST -- TEST 1");
    line("");
    line(std::string(keyword(KW_END)) + " SERVICE -- " + serviceName);
    line("");
}

const Member *first_named_member(const RecordInfo *record)
{
    // A missing record and one whose members are all nameless both give null.
    for (const Member *member = record ? record->firstMember : nullptr; member != nullptr; member = member->next)
        if (member->symbol != nullptr && member->symbol->name != nullptr)
            return member;
    return nullptr;
}

// Keeps the value and drops the kind word, since a nested value stands inside a line that already
// has one.
std::string initial_text(const TypeNode *type, int mode) { return initial_value_image(type, mode).initText; }

// The aggregates whose members are being written: a struct that holds itself through other
// structs (only malformed sources do) is not expanded again inside itself.
class Expansion {
public:
    // The insert tells whether the aggregate was already open, and the object marks it for just
    // its own scope. Two sibling members of the same struct type are therefore both expanded,
    // while one nested inside itself is refused.
    explicit Expansion(const TypeNode *aggregate) : aggregate_(aggregate), entered_(open().insert(aggregate).second) {}
    ~Expansion()
    {
        // A refused object must leave the mark alone, because it belongs to the outer expansion
        // still in progress.
        if (entered_)
            open().erase(aggregate_);
    }
    // A copy would erase the mark a second time, perhaps while the aggregate is open again.
    Expansion(const Expansion &) = delete;
    Expansion &operator=(const Expansion &) = delete;
    bool entered() const { return entered_; }

private:
    static std::unordered_set<const TypeNode *> &open()
    {
        static auto *const aggregates = new std::unordered_set<const TypeNode *>;  // lives for the process
        return *aggregates;
    }
    const TypeNode *aggregate_;
    bool entered_;
};

}  // namespace

bool is_string_pointer(const TypeNode *type)
{
    const TypeNode *stripped = strip_type(type);
    // A function is judged by what it returns, so the line of a return variable can pass the
    // function's whole type.
    if (stripped != nullptr && stripped->kind == KIND_FUNCTION && stripped->asFunction() != nullptr)
        stripped = strip_type(stripped->asFunction()->returnType);
    return stripped != nullptr && stripped->kind == KIND_POINTER && stripped->asPointer() != nullptr &&
           is_signed_char_type(stripped->asPointer()->target);
}

InitialValue initial_value_image(const TypeNode *type, int mode)
{
    const TypeNode *stripped = strip_type(type);
    // The switch below reads the detail of most kinds, so types without one are settled here. A
    // null type counts as a plain scalar, and an ellipsis gets neither value nor kind word.
    if (stripped == nullptr || stripped->detail == nullptr) {
        if (stripped != nullptr && stripped->kind == KIND_ELLIPSIS)
            return {"", ""};
        if (stripped != nullptr && stripped->kind == KIND_FLOAT)
            return {"0.0", "VAR"};
        return {"0", "VAR"};
    }
    switch (stripped->kind) {
    case KIND_FLOAT:
        return {"0.0", "VAR"};
    case KIND_POINTER:
        return {is_signed_char_type(stripped->asPointer()->target) ? "\"\"" : "NIL", "VAR"};
    case KIND_ARRAY: {
        const TypeNode *element = stripped->asArray()->element;
        // An array of text characters takes one string instead of a value per element.
        if (is_signed_char_type(element))
            return {"\"\"", "VAR"};
        // One value stands for all elements, whatever the size, and nests by dimension: int
        // a[3][4] gives an others aggregate whose value is another, holding 0.
        return {std::string("{ ") + keyword(KW_OTHERS) + " => " + initial_text(element, mode) + " }", keyword(KW_ARRAY)};
    }
    case KIND_STRUCT: {
        const Expansion expansion(stripped);
        if (!expansion.entered())
            return {"{  }", "STRUCTURE"};
        std::string text = "{ ";
        bool first = true;
        for (const Member *member = stripped->asRecord()->firstMember; member != nullptr; member = member->next) {
            if (member->symbol == nullptr || member->symbol->name == nullptr)
                continue;  // an unnamed bit-field holds no value
            if (!first)
                text += ", ";
            first = false;
            text += std::string(member->symbol->name) + " => " + initial_text(member->symbol->type, mode);
        }
        // A struct of int a and float b gives "{ a => 0, b => 0.0 }". With no named member the
        // result is "{  }", the same text as for a refused expansion.
        return {text + " }", "STRUCTURE"};
    }
    case KIND_UNION: {
        const Expansion expansion(stripped);
        // A refused expansion and a union without named members meet in the same null and give an
        // empty aggregate. Otherwise only the first named member is set: int i before float f
        // gives "{ i => 0 }".
        const Member *member = expansion.entered() ? first_named_member(stripped->asRecord()) : nullptr;
        if (member == nullptr)
            return {"{  }", "VAR"};
        return {"{ " + std::string(member->symbol->name) + " => " + initial_text(member->symbol->type, mode) + " }",
                "VAR"};
    }
    case KIND_ENUM: {
        const Enumerator *first = stripped->asEnum()->firstEnumerator;
        // The name is used whatever its value: for enum { RED = 1, BLUE } the text is RED, not 0.
        return {first != nullptr && first->name != nullptr ? first->name : "0", "VAR"};
    }
    case KIND_FUNCTION:
        // For a return variable the value is that of the returned type; in the other modes the
        // function stands for a pointer to it, hence NIL.
        if (mode == ELEMENT_RETURN)
            return {initial_text(stripped->asFunction()->returnType, mode), "VAR"};
        return {"NIL", "VAR"};
    default:
        return {"0", "VAR"};
    }
}

void write_variable_line(const char *name, const TypeNode *type, const std::string &indent, int mode,
                         const std::string &pathPrefix)
{
    const InitialValue value = initial_value_image(type, mode);
    // Parameters keep the plain form even when they point to text; only the other modes mark the
    // line with string_ptr.
    const char *middle =
        mode != ELEMENT_PARAMETER && is_string_pointer(type) ? ",\tstring_ptr,\tinit = " : ",\t\tinit = ";
    // The image of a large struct can pass the length limit of a line, and its " => " marks are
    // where write_long_line may cut it.
    write_long_line(template_name, template_stream,
                    indent + value.kindWord + " " + pathPrefix + name + middle + value.initText + ",\t\t" +
                        keyword(KW_EV) + " = init");
}

void write_element_lines(Symbol *symbol, const std::string &indent, const std::string &serviceName, int mode,
                         const std::string &pathPrefix)
{
    if (symbol == nullptr)
        return;
    const char *name = symbol->name != nullptr ? symbol->name : "";
    TypeNode *type = symbol->type;
    // Only modifiers are taken off here, at most 1000 of them; the switch then sees the next type
    // as it is.
    int guard = 0;
    while (type != nullptr && type->kind == KIND_MODIFIER && type->asModifier() != nullptr && guard++ < 1000)
        type = type->asModifier()->modified;  // the symbol is seen with the modified type
    // A named symbol without a type still gets a line, with the value 0 that initial_value_image
    // gives for null.
    if (type == nullptr) {
        if (*name != '\0')
            write_variable_line(name, nullptr, indent, mode, pathPrefix);
        return;
    }
    switch (type->kind) {
    case KIND_STRUCT:
    case KIND_UNION: {
        const Expansion expansion(type);
        // An aggregate met again inside itself adds no lines, which ends the recursion.
        if (!expansion.entered())
            return;
        // For a variable v with members a and t, where t is a struct holding b, the lines name v.a
        // and v.t.b.
        const std::string prefix = *name != '\0' ? pathPrefix + name + "." : pathPrefix;
        const RecordInfo *record = type->asRecord();
        for (const Member *member = record ? record->firstMember : nullptr; member != nullptr; member = member->next) {
            if (member->symbol == nullptr || member->symbol->name == nullptr)
                continue;  // unnamed bit-fields hold no value
            write_element_lines(member->symbol, indent, serviceName, mode, prefix);
            // The test comes after the write, so nameless members passed over before it do not use
            // up the union's one line.
            if (type->kind == KIND_UNION)
                break;
        }
        return;
    }
    case KIND_POINTER:
        // The empty prefix singles out the parameter itself: members of a struct parameter come
        // here in the same mode but keep their pointer type. With the target type, a pointer to a
        // struct gets a STRUCTURE line with the struct's value.
        if (mode == ELEMENT_PARAMETER && pathPrefix.empty() && is_declared_by_target(type))
            write_variable_line(name, type->asPointer()->target, indent, mode, pathPrefix);
        else
            write_variable_line(name, type, indent, mode, pathPrefix);
        return;
    case KIND_FUNCTION: {
        if (mode == ELEMENT_PARAMETER && pathPrefix.empty() && *name != '\0') {
            // A parameter of function type is a pointer to the function.
            write_variable_line(name, type, indent, mode, pathPrefix);
            return;
        }
        // Outside the parameter case, a function has a variable only for its return value.
        if (mode != ELEMENT_RETURN || type->asFunction() == nullptr)
            return;
        const TypeNode *returned = strip_type(type->asFunction()->returnType);
        if (returned != nullptr && returned->kind == KIND_VOID)
            return;
        // Uses the service's name, not the function's, so a numbered service 2_read has the
        // variable ret_2_read. The whole function type is passed because the mode leads
        // initial_value_image to the returned type.
        write_variable_line(("ret_" + serviceName).c_str(), type, indent, mode, "");
        return;
    }
    default:
        if (*name != '\0')
            write_variable_line(name, type, indent, mode, pathPrefix);
        return;
    }
}

// The lookup respects letter case. Without an entry the caller's own pointer comes back, null
// included, so only a found name is sure to be the interned one.
const char *written_service_name(const char *function)
{
    const ServiceNames &names = service_names();
    const auto found = function != nullptr ? names.given.find(function) : names.given.end();
    return found != names.given.end() ? found->second : function;
}

void write_services()
{
    // A copy is completed, so the name in the settings stays as given.
    std::string tested = settings.tested_file;
    complete_file_name(tested, KIND_SOURCE);
    SymbolTable *const table = tested_file_table();
    const std::string testedBase = file_base_name(tested);

    // The order of the table's entries decides which of two clashing names stays plain and which
    // is numbered. A return in the body only passes on to the next entry.
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        Symbol *symbol = entry->symbol;
        if (symbol == nullptr || symbol->name == nullptr)
            return;
        // A static function cannot be called by name from another source file, so it gets a
        // service only in insert mode; this also holds for static inline ones.
        if (!settings.insert_mode && (symbol->storage & SC_STATIC))
            return;
        const TypeNode *type = follow_typedefs(symbol->type);
        if (type == nullptr || type->kind != KIND_FUNCTION)
            return;
        const FunctionInfo *function = type->asFunction();
        // A function that is declared but not defined gets no service.
        if (function == nullptr || function->defined == 0)
            return;
        const std::string unitBase = symbol->unit != nullptr ? file_base_name(symbol->unit) : "";
        const bool isInline = is_inline_service(function, unitBase, testedBase);
        // Inline functions skip both tests below: they may come from a header, and they are
        // written even when service_name selects another function.
        if (!isInline) {
            if (!same_file_name(testedBase, unitBase))
                return;
            if (!settings.service_name.empty() && settings.service_name != symbol->name)
                return;
        }
        write_service(symbol, isInline);
    });
}
