// Shared set-up of the expression tests: a declaration table the expressions resolve their names
// in, the messages a parse reports, and compact descriptions of trees.
#pragma once

#include "declarations/decl_parse_support.h"
#include "expressions/expressions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// "kind:image" of a value, e.g. "0:3", "11:{1,2,3}", "12:".
inline std::string describe_value(const ExprValue *value)
{
    if (value == nullptr)
        return "null";
    std::string image;
    expression_image(value, image, "t.c", 1, record_message);
    return std::to_string(value->kind) + ":" + image;
}

class ExpressionTest : public DeclarationTest {
protected:
    std::vector<ExprValue *> values;

    void TearDown() override
    {
        for (ExprValue *value : values)
            release_expression(value);
        release_list(RELEASE_EXPRESSIONS, &table, 1);
        DeclarationTest::TearDown();
    }

    // Parses `text` (kept until the end of the test) with the messages recorded.
    ExprValue *expression(const char *text)
    {
        reported_messages().clear();
        ExprValue *value = parse_expression(text, "t.c", 7, record_message);
        values.push_back(value);
        return value;
    }

    std::string described(const char *text) { return describe_value(expression(text)); }
};
