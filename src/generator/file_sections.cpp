// The sections of the used, inserted, integrated and simulated files: the ##include lines of the
// used and inserted files, the declarations that the integrated files contribute, and the
// DEFINE STUB blocks of the simulated files.
#include "generator/environments.h"

#include "texts/images.h"
#include "generator/name_uses.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "generator/header.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"

#include <unordered_set>

namespace {

void line(const std::string &text) { write_line(template_name, template_stream, text); }

std::string include_line(const std::string &file) { return "##include \"" + file + "\""; }

// The name of a file's stub block: stem, "_" and extension, with ".", "," and "-" made "_".
std::string stub_block_name(const std::string &file)
{
    std::string name = file_stem(file) + "_" + file_extension(file);
    for (char &c : name)
        if (c == '.' || c == ',' || c == '-')
            c = '_';
    return name;
}

bool is_function(const Symbol *symbol) { return symbol->type && symbol->type->kind == KIND_FUNCTION; }

// A function of the simulated file that its stub block defines: not static, with a body.
bool is_stubbed_function(const Symbol *symbol)
{
    return is_function(symbol) && !(symbol->storage & SC_STATIC) && symbol->type->asFunction()->defined;
}

// The names the stub blocks have defined. A function or a variable that two simulated files define
// is defined by the first block only (the test would not link with two), also when the
// environment table could not take the variable's definition back.
std::unordered_set<const char *> &stubbed_names()
{
    static std::unordered_set<const char *> names;
    return names;
}

bool already_stubbed(const Symbol *symbol) { return stubbed_names().count(symbol->name) != 0; }

// Whether a variable of the simulated file is defined by its stub block: one the tested code
// refers to, that no earlier section defined, and that is neither extern nor static there.
bool is_stub_variable(const Symbol *symbol)
{
    if (symbol->storage & (SC_EXTERN | SC_STATIC))
        return false;
    const TableEntry *known = lookup_ordinary(symbol->name, environment_tables().table, "");
    if (known && !(known->symbol->storage & SC_EXTERN))
        return false;
    if (already_stubbed(symbol))
        return false;
    return is_referenced(symbol);
}

// The symbols of the simulated file that the stub block looks at, in the table's walk order:
// symbols of its unit, without the typedef names.
template <typename Fn>
void for_each_simulated_symbol(SymbolTable *table, const std::string &baseName, Fn fn)
{
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        Symbol *symbol = entry->symbol;
        if (!symbol->name || is_typedef_name(symbol) || !symbol_in_file(symbol, baseName))
            return;
        fn(symbol);
    });
}

// Every line of `text` commented out with "-- ".
std::string commented(const std::string &text)
{
    std::string result = "-- ";
    for (char c : text) {
        result += c;
        if (c == '\n')
            result += "-- ";
    }
    return result;
}

}  // namespace

void write_used_file_declarations(const std::string &file)
{
    parse_source_file(file, environment_tables());
    parse_source_file(file, used_file_tables());
    line(include_line(file));
}

void mark_used_file_functions(const std::string &file)
{
    // The option names the file as the user wrote it ("lib", "sub/lib.h"); the units carry the
    // path the header was found at, also through an include directory. The base names of the
    // completed name and of the unit are what match.
    std::string completed = file;
    complete_file_name(completed, KIND_HEADER);
    const std::string baseName = file_base_name(completed);
    for_each_entry(used_file_tables().table, NS_ORDINARY, [&](TableEntry *entry) {
        const Symbol *symbol = entry->symbol;
        if (symbol->name && is_function(symbol) && !(symbol->storage & SC_STATIC) && symbol_in_file(symbol, baseName))
            record_defined_function(symbol->name);
    });
}

void write_inserted_file_declarations(const std::string &file)
{
    parse_source_file(file, environment_tables());
    line(include_line(file));

    // The inserted file defines its variables for the test, statics included: none of them needs
    // a definition among the unit stubs.
    const std::string baseName = file_base_name(file);
    for_each_entry(environment_tables().table, NS_ORDINARY, [&](TableEntry *entry) {
        const Symbol *symbol = entry->symbol;
        if (!symbol->name || is_function(symbol) || (symbol->storage & SC_EXTERN) || is_typedef_name(symbol) ||
            !symbol_in_file(symbol, baseName))
            return;
        if (NameUse *use = find_name_use(symbol->name))
            use->defined = 1;
    });
}

void write_integrated_file_declarations(const std::string &file)
{
    line(keyword(CMT_INTEGRATED_FILE) + file_stem(file));
    line("");
    const AnalysisTables scratch = scratch_tables();
    prepare_tables(scratch, 0);
    parse_source_file(file, scratch);
    write_global_declarations(file, scratch.table);
    pp_reset(scratch.state->macros, 0);
    clear_table(scratch.table);
}

void write_simulated_file_stubs(const std::string &file)
{
    const AnalysisTables scratch = scratch_tables();
    prepare_tables(scratch, 0);
    parse_source_file(file, scratch);
    const std::string baseName = file_base_name(file);

    line("");
    line(keyword(CMT_SIMULATED_FILE) + file_stem(file));
    line("");

    // First the types that the stubs and the variable definitions need.
    bool needed = false;
    for_each_simulated_symbol(scratch.table, baseName, [&](Symbol *symbol) {
        if (is_function(symbol)) {
            if (!is_stubbed_function(symbol) || already_stubbed(symbol) || !is_referenced(symbol))
                return;
            needed = true;
            const FunctionInfo *function = symbol->type->asFunction();
            write_type_declarations(function->returnType, file, scratch.table);
            for (const Parameter *parameter = function->firstParam; parameter; parameter = parameter->next)
                write_type_declarations(parameter->symbol->type, file, scratch.table);
        } else if (is_stub_variable(symbol)) {
            needed = true;
            write_type_declarations(symbol->type, file, scratch.table);
        }
    });

    if (needed) {
        line("");
        line(std::string(keyword(KW_DEFINE)) + " " + keyword(KW_STUB) + " " + stub_block_name(file));
        for_each_simulated_symbol(scratch.table, baseName, [&](Symbol *symbol) {
            if (is_function(symbol)) {
                if (!is_stubbed_function(symbol) || already_stubbed(symbol))
                    return;
                const std::string stub = declaration_text(symbol, symbol->name, FORM_STUB, true, false, "    #");
                if (is_referenced(symbol)) {
                    stubbed_names().insert(symbol->name);
                    line(stub);
                } else {
                    line("-- to generate a stub for function  " + std::string(symbol->name) + " uncomment next line ");
                    line(commented(stub));
                }
            } else if (is_stub_variable(symbol)) {
                stubbed_names().insert(symbol->name);
                declare_in_environment(declaration_text(symbol, symbol->name, FORM_DECLARATION, false, false, ""),
                                       file);
            }
        });
        line(std::string(keyword(KW_END)) + " " + keyword(KW_DEFINE));
        line("");
    }

    pp_reset(scratch.state->macros, 0);
    clear_table(scratch.table);
}
