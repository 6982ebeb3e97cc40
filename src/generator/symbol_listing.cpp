// The -SYMBTAB listing run: the services of the tested file are taken from a fresh analysis of
// it, and the listing of the environment table is written to the listing file.
#include "generator/generate.h"

#include "texts/listing.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "diagnostics/reporter.h"
#include "expressions/expressions.h"
#include "generator/environments.h"
#include "generator/header.h"
#include "generator/output.h"
#include "generator/services.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"

#include <string>
#include <vector>

namespace {

// The list of the functions of the tested file, "{f,g}" ("" for none), in the table's walk order:
// its non-static symbols whose type, through typedef names, is a function. Declarations without
// a body count.
std::string tested_services(const SymbolTable *table, const std::string &testedFile)
{
    const std::string baseName = file_base_name(testedFile);
    std::string list;
    for_each_entry(table, NS_ORDINARY, [&](TableEntry *entry) {
        const Symbol *symbol = entry->symbol;
        if (!symbol->name || (symbol->storage & SC_STATIC) || !symbol_in_file(symbol, baseName))
            return;
        const TypeNode *type = follow_typedefs(symbol->type);
        if (type && type->kind == KIND_FUNCTION && type->detail)
            list += (list.empty() ? "{" : ",") + std::string(symbol->name);
    });
    return list.empty() ? list : list + "}";
}

}  // namespace

std::vector<const char *> service_names(const ExprValue *services)
{
    std::vector<const char *> names;
    if (!services)
        return names;
    if (services->kind == EXPR_IDENTIFIER && services->name)
        names.push_back(services->name);
    if (services->kind == EXPR_LIST)
        for (const ExprValue *element : services->elements)
            if (element && element->kind == EXPR_IDENTIFIER && element->name)
                names.push_back(element->name);
    return names;
}

void make_symbol_listing(const std::string &commandLine)
{
    std::string tested = settings.tested_file;
    complete_file_name(tested, KIND_SOURCE);
    const std::string list = tested_services(tested_file_table(), tested);
    ExprValue *services = parse_expression(list.c_str(), "", 0, report_message);

    const std::string date = date_text();
    const std::string &name = settings.symbtab_file;
    std::FILE *stream = nullptr;
    if (open_output_file(name, OUTPUT_WRITE, &stream)) {
        // A service renamed as a duplicate holds its variables under its new name.
        std::vector<const char *> names = service_names(services);
        for (const char *&service : names)
            service = written_service_name(service);
        write_symbol_listing(stream, name, environment_tables().table, names, TOOL_TITLE, TOOL_VERSION,
                             commandLine.c_str(), date.c_str(), write_line);
        close_output_file(name, stream);
    }
    release_expression(services);
}
