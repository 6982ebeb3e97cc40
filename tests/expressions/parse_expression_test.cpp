#include "expressions/expressions.h"

#include <gtest/gtest.h>

TEST(ParseExpression, ListOfThreeConstants)
{
    ExprValue *value = parse_expression("{1, 2, 3}", "t.c", 1, silent_callback);
    ASSERT_EQ(value->kind, EXPR_LIST);
    EXPECT_EQ(value->elements.size(), 3u);
    release_expression(value);
}
