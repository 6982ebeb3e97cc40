// Shared set-up of the declaration-parser tests: a table to parse into, the messages the parse
// reports, and a compact text form of type trees for assertions.
#pragma once

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "diagnostics/reporter.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct ReportedMessage {
    int kind;
    std::string code;
    std::string text;
    std::string file;
    int line;
};

inline std::vector<ReportedMessage> &reported_messages()
{
    static std::vector<ReportedMessage> messages;
    return messages;
}

inline void record_message(int kind, const char *code, const QString &argument, const char *file, int line)
{
    reported_messages().push_back({kind, code, message_bytes(argument), file ? file : "", line});
}

// The messages as "CODE text" lines, for compact expectations.
inline std::vector<std::string> message_lines()
{
    std::vector<std::string> lines;
    for (const ReportedMessage &m : reported_messages())
        lines.push_back(m.code + " " + m.text);
    return lines;
}

// Text form of a type tree: "int", "*char", "[3+1]int", "(int a, *char)int", "struct S",
// "const int", "int{const}", "T" for a typedef reference, "?" for a missing type.
inline std::string describe(const TypeNode *type);

// The qualifier chain written after a basic type or a '*', as "{const}".
inline std::string qualifier_words(const TypeNode *type)
{
    std::string text;
    for (const TypeNode *q = type->qualifiers; q && q->kind == KIND_MODIFIER; q = q->asModifier()->modified)
        text += std::string("{") + q->asModifier()->word + "}";
    return text;
}

inline std::string describe_parameters(const FunctionInfo *function)
{
    std::string text = "(";
    for (const Parameter *p = function->firstParam; p; p = p->next) {
        if (p != function->firstParam)
            text += ", ";
        if (p->symbol->type)
            text += describe(p->symbol->type);
        if (p->symbol->name)
            text += std::string(p->symbol->type ? " " : "") + p->symbol->name;
    }
    return text + ")";
}

inline std::string describe(const TypeNode *type)
{
    if (!type)
        return "?";
    std::string text;
    switch (type->kind) {
    case KIND_INTEGER:
        text = type->asInteger()->name;
        break;
    case KIND_FLOAT:
        text = type->asFloat()->name;
        break;
    case KIND_VOID:
        text = "void";
        break;
    case KIND_ELLIPSIS:
        text = "...";
        break;
    case KIND_POINTER:
        text = "*" + qualifier_words(type) + describe(type->asPointer()->target);
        return text;
    case KIND_ARRAY: {
        const ArrayInfo *array = type->asArray();
        text = std::string("[") + (array->boundText ? array->boundText : "") + "]" + describe(array->element);
        break;
    }
    case KIND_FUNCTION:
        text = describe_parameters(type->asFunction()) + describe(type->asFunction()->returnType);
        break;
    case KIND_STRUCT:
    case KIND_UNION: {
        const char *tag = type->asRecord()->tag;
        text = std::string(type->kind == KIND_STRUCT ? "struct" : "union") + (tag ? std::string(" ") + tag : "");
        break;
    }
    case KIND_ENUM: {
        const char *tag = type->asEnum()->tag;
        text = std::string("enum") + (tag ? std::string(" ") + tag : "");
        break;
    }
    case KIND_TYPEDEF:
        text = type->asTypedef()->name;
        break;
    case KIND_MODIFIER:
        text = std::string(type->asModifier()->word) + " " + describe(type->asModifier()->modified);
        break;
    }
    return text + qualifier_words(type);
}

// A table that each test fills with parse_declarations and clears at the end, so that the leak
// checker sees every node released. Each test starts from the analyser state of program start,
// and leaves no pointer to its table behind.
class DeclarationTest : public ::testing::Test {
protected:
    SymbolTable table;

    void SetUp() override
    {
        init_text_table();
        init_char_classes();  // the pragma rules of the preprocessor use them
        reset_declaration_analysis();
        reset_table(&table);
        reported_messages().clear();
    }
    void TearDown() override
    {
        clear_table(&table);
        reset_declaration_analysis();
    }

    void parse(const char *text, const char *scope = "", const char *file = "t.c", int line = 1,
               int keepBodies = 1)
    {
        parse_declarations(text, &table, scope, file, line, record_message, keepBodies);
    }

    const Symbol *symbol(const char *name, const char *scope = "")
    {
        const TableEntry *entry = lookup_ordinary(intern_text(name), &table, scope);
        return entry ? entry->symbol : nullptr;
    }

    // The type of an ordinary symbol in text form ("absent" when there is no such symbol).
    std::string type_of(const char *name, const char *scope = "")
    {
        const Symbol *s = symbol(name, scope);
        return s ? describe(s->type) : "absent";
    }

    // The defined type of a typedef name.
    std::string typedef_of(const char *name)
    {
        const Symbol *s = symbol(name);
        if (!s || !s->type || s->type->kind != KIND_TYPEDEF)
            return "not a typedef";
        return describe(s->type->asTypedef()->type);
    }

    const TypeNode *tag(const char *name, TypeKind kind)
    {
        const TableEntry *entry = lookup_tag(intern_text(name), &table, kind);
        return entry ? entry->symbol->type : nullptr;
    }

    // "name:type" of every member of a struct or union type, with ":width" for a bit-field and
    // " @attributes" for the layout attributes of the member.
    static std::vector<std::string> members(const TypeNode *record)
    {
        std::vector<std::string> list;
        if (!record)
            return list;
        for (const Member *m = record->asRecord()->firstMember; m; m = m->next) {
            std::string item = std::string(m->symbol->name ? m->symbol->name : "") + ":" + describe(m->symbol->type);
            if (m->bitWidthText)
                item += std::string(":") + m->bitWidthText;
            if (m->layout)
                item += std::string(" @") + m->layout;
            list.push_back(item);
        }
        return list;
    }

    int count_entries(int space)
    {
        int count = 0;
        for_each_entry(&table, space, [&](TableEntry *) { ++count; });
        return count;
    }
};
