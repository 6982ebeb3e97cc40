/*
 * Parses brace lists into expression trees and checks that service_names() gives their identifiers
 * in list order, skips numbers and strings, and returns an empty result for an empty text or a
 * null tree.
 */
#include "generator/generate.h"

#include "expressions/expressions.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

void ignore_message(int, const char *, const QString &, const char *, int) {}

}  // namespace

TEST(SymbolListing, ServiceNamesAreTheIdentifiersOfTheParsedList)
{
    struct Case {
        const char *list;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"{add,reset,get}", {"add", "reset", "get"}},
        {"{only}", {"only"}},
        {"", {}},
        {"lone", {"lone"}},
        {"{f, 1, \"text\", g}", {"f", "g"}},
    };
    for (const Case &c : cases) {
        ExprValue *list = parse_expression(c.list, "", 0, ignore_message);
        std::vector<std::string> names;
        // Copied into strings before the tree is released, so the comparison does not depend on
        // its memory.
        for (const char *name : service_names(list))
            names.push_back(name);
        EXPECT_EQ(names, c.names) << c.list;
        release_expression(list);
    }
    EXPECT_TRUE(service_names(nullptr).empty());
}
