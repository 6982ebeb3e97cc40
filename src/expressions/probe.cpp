// The type-name probe: whether a text names a type, found by declaring a function with that text
// as its only parameter in the table of the current declaration analysis and looking at the
// parameter, then taking the declaration back.
#include "expressions/expr_internal.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"

#include <cstring>
#include <string>
#include <string_view>

namespace expr {

namespace {

int probe_errors = 0;
long probes_run = 0;

void count_errors(int kind, const char *, const QString &, const char *, int)
{
    if (kind <= 3)
        ++probe_errors;
}

// The probe itself, without memory of earlier answers.
ProbeAnswer run_probe(const char *text, const char *fileName, int line)
{
    ProbeAnswer answer;
    // Before any declaration analysis, the words of C still name types: a table of its own.
    static SymbolTable *const emptyTable = new SymbolTable;  // lives for the run
    SymbolTable *table = decl_parse.currentTable != nullptr ? decl_parse.currentTable : emptyTable;
    const char *scope = decl_parse.currentScope;
    const std::string declaration = std::string("__tavel_var(") + text + ");";
    ++probes_run;
    const TagMark tags = mark_tags(table);
    const int outerErrors = probe_errors;
    probe_errors = 0;
    parse_nested_declarations(declaration.c_str(), table, scope ? scope : "", fileName, line, count_errors);
    const bool clean = probe_errors == 0;
    probe_errors = outerErrors;

    const char *probeName = intern_text("__tavel_var");
    const TableEntry *entry = lookup_ordinary(probeName, table, scope);
    if (entry != nullptr && entry->symbol->scope != scope)
        entry = nullptr;  // a declaration of that name that the probe did not make
    const TypeNode *function = entry ? entry->symbol->type : nullptr;
    const Parameter *parameter =
        function && function->kind == KIND_FUNCTION && function->detail ? function->asFunction()->firstParam : nullptr;
    answer.isType = clean && parameter && parameter->symbol && parameter->symbol->type && !parameter->symbol->name;
    // A type that refers to tags the text declared cannot be kept: they go again below.
    const TagMark now = mark_tags(table);
    const bool tagsAdded = std::memcmp(&now, &tags, sizeof now) != 0;
    if (answer.isType && !tagsAdded) {
        answer.type = copy_type(nullptr, parameter->symbol->type, table, 0, nullptr, nullptr);
        defer_release(answer.type, RELEASE_EXPRESSIONS);
    }
    if (entry != nullptr)
        remove_ordinary(probeName, table, scope);
    remove_tags_since(table, tags);
    return answer;
}

}  // namespace

bool could_start_type(std::string_view word)
{
    static const std::string_view TYPE_WORDS[] = {
        "char", "short", "int", "long", "signed", "__signed", "__signed__", "unsigned", "float", "double",
        "void", "struct", "union", "enum", "const", "__const", "__const__", "volatile", "__volatile",
        "__volatile__", "typeof", "__typeof", "__typeof__", "inline", "__inline", "__inline__",
        "__attribute__", "__attribute", "_Bool", "__int128", "_Atomic", "_Complex", "__complex__", "__complex",
        "_Imaginary", "_BitInt", "_Alignas", "alignas", "typeof_unqual", "__typeof_unqual__", "__extension__",
    };
    for (std::string_view typeWord : TYPE_WORDS)
        if (word == typeWord)
            return true;
    SymbolTable *table = decl_parse.currentTable;
    if (table == nullptr)
        return false;
    const std::string text(word);
    const char *name = intern_text(text.c_str());
    if (const TableEntry *entry = lookup_ordinary(name, table, "")) {
        const TypeNode *type = entry->symbol->type;
        if (type != nullptr && type->kind == KIND_TYPEDEF)
            return true;
    }
    for (const TypeModifier *modifier = type_modifiers; modifier != nullptr; modifier = modifier->next)
        if (modifier->word == name)
            return true;
    return false;
}

long type_name_probes_run() { return probes_run; }

ProbeAnswer probe_type_name(const char *text, const char *fileName, int line)
{
    ExprParse &ps = expr_parse;
    if (ps.probes != nullptr) {
        const auto known = ps.probes->find(text);
        if (known != ps.probes->end())
            return known->second;
    }
    const ProbeAnswer answer = run_probe(text, fileName, line);
    if (ps.probes != nullptr)
        ps.probes->emplace(text, answer);
    return answer;
}

}  // namespace expr
