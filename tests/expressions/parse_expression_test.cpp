// The trees parse_expression builds: kinds, folded values and the messages of the grammar.
#include "expression_support.h"

#include "preprocessor/preprocessor.h"

#include <cstdlib>

namespace {

// Checks the trees parse_expression builds and the messages it reports on the way. Table rows go
// through Trees against one fixed set of declarations; the later tests walk the tree through its
// links and element list for what the printed description does not show. Trees obtained through
// expression() are kept by the fixture and released in TearDown, while those from a direct
// parse_expression call are released by the test itself. Some tests switch global state, such as
// pp.traditional, around their parses.
struct Case {
    const char *text;
    const char *tree;                    // describe_value of the result
    std::vector<std::string> messages;   // "CODE text"
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.text; }

// This Case and the one in fold_test.cpp both sit in unnamed namespaces, so the two different
// types can be linked into one program.
class Trees : public ExpressionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Trees, BuildTheirValue)
{
    // The rows depend on these declarations: "(T)y" is a cast because T is a typedef, and sizeof y
    // folds to 4 because y is an int.
    parse("typedef int T; int y; int *p; char *s; struct S { int a; } st, *sp; int f(int); enum { RED };");
    const Case &c = GetParam();
    // Has to run before the messages are compared, because it clears the recorded ones and then
    // fills them from this parse.
    EXPECT_EQ(described(c.text), c.tree) << c.text;
    // Compares the whole list, so an extra message fails a row just as a missing one does.
    EXPECT_EQ(message_lines(), c.messages) << c.text;
}

// A syntax error with no recovery gives the empty value, "12:", while a recovered one leaves an
// erroneous value that prints as nothing: "(1 +) + 2" becomes "9:+2". Side effects are dropped
// with a warning, so "y++" and "y = 3" both leave y, and "(y, 3)" keeps its first operand.
// Parentheses vanish around a constant, an element or a call, and repeated ones around a name
// shrink to one pair.
INSTANTIATE_TEST_SUITE_P(
    Grammar, Trees,
    ::testing::Values(
        // Lists, designated elements and slices.
        Case{"{1, 2, 3}", "11:{1,2,3}", {}},
        Case{"{1, {2, 3}, y}", "11:{1,{2,3},y}", {}},
        Case{"[1, 2]", "11:{1,2}", {}},
        Case{"{0 .. 4 => 1}", "11:{0..4=>1}", {}},
        Case{"{2 => 7, 3 => 8}", "11:{2=>7,3=>8}", {}},
        Case{"{y .. 4 => 1}", "11:{}", {}},
        Case{"{1..3 => 0}", "11:{1..3=>0}", {}},
        Case{"[0..4]", "-1:", {"SYNTAXERR [min..max]"}},
        Case{"[0..]", "-1:", {"SYNTAXERR [min..max]"}},
        Case{"[..4]", "-1:", {"SYNTAXERR [min..max]"}},
        Case{"[1..3 => 0]", "12:", {"EXPERRONE [1..3 => 0]"}},
        Case{"y[1..3]", "5:y[1..3]", {}},
        Case{"y[2]", "4:y[2]", {}},
        // Primary expressions and rule 4.
        Case{"(y)", "3:(y)", {}},
        Case{"(3)", "0:3", {}},
        Case{"((y))", "3:(y)", {}},
        Case{"(y[1])", "4:y[1]", {}},
        Case{"(f(1))", "6:f(1)", {}},
        Case{"\"ab\" \"cd\"", "16:\"abcd\"", {}},
        Case{"L\"ab\"", "16:L\"ab\"", {}},
        // Postfix forms.
        Case{"f()", "6:f()", {}},
        Case{"f(1, y, 3)", "6:f(1,y,3)", {}},
        Case{"st.a", "7:st.a", {}},
        Case{"sp->a", "7:sp->a", {}},
        Case{"y++", "2:y", {"POSTINCRE y++"}},
        Case{"y--", "2:y", {"POSTDECRE y--"}},
        Case{"++y", "2:y", {"POSTINCRE ++y"}},
        Case{"--y", "2:y", {"POSTDECRE --y"}},
        // Unary operators.
        Case{"&y", "14:&y", {}},
        Case{"*p", "15:*p", {}},
        Case{"+y", "2:y", {}},
        Case{"-y", "8:-y", {}},
        Case{"!y", "8:!y", {}},
        Case{"~y", "8:~y", {}},
        Case{"(int)3", "17:(int)3", {}},
        Case{"(T)y", "17:(T)y", {}},
        Case{"(unsigned long *)p", "17:(unsigned long *)p", {}},
        Case{"(struct S *)p", "17:(struct S *)p", {}},
        Case{"sizeof(long)", "0:4", {}},
        Case{"sizeof(char)", "0:1", {}},
        Case{"sizeof(T)", "0:4", {}},
        Case{"sizeof y", "0:4", {}},
        Case{"sizeof(y)", "0:4", {}},
        Case{"sizeof st", "8:sizeof(st)", {}},
        Case{"sizeof(struct S)", "8:sizeof(struct S)", {}},
        Case{"__alignof__(y)", "8:", {}},
        // Assignments and comma lists are warned about.
        Case{"y = 3", "2:y", {"AFFECTATI y"}},
        Case{"y += 3", "2:y", {"AFFECTATI y"}},
        Case{"(y, 3)", "3:(y)", {"SOUSEXPRE y,3"}},
        // Operators that do not fold.
        Case{"y + 1", "9:y+1", {}},
        Case{"s + 1", "9:s+1", {}},
        Case{"\"ab\" + y", "9:\"ab\"+y", {}},
        Case{"p + 1", "9:p+1", {}},
        Case{"y ? 1 : 2", "13:(y?1:2)", {}},
        Case{"y * 2 - 1 << 3", "9:y*2-1<<3", {}},
        Case{"RED + 1", "9:RED+1", {}},
        // Errors.
        Case{"(", "12:", {"EXPERRONE ("}},
        Case{"1 +", "12:", {"EXPERRONE 1 +"}},
        Case{"(1 +) + 2", "9:+2", {"EXPERRONE (1 +) + 2"}},
        Case{"int", "12:", {"EXPERRONE int"}},
        Case{"y + / 2", "12:", {"EXPERRONE y + / 2"}},
        Case{")", "12:", {"EXPERRONE )"}}));

// Empty things are the empty value throughout (an empty text as "{}"), and an empty position of
// a list is no element.
INSTANTIATE_TEST_SUITE_P(
    EmptyIsTheEmptyValueAndNoElement, Trees,
    ::testing::Values(Case{"", "12:", {}}, Case{"   ", "12:", {}}, Case{"{}", "12:", {}}, Case{"[]", "12:", {}},
                      Case{"{1, 2, }", "11:{1,2}", {}}, Case{"{ , 1}", "11:{1}", {}},
                      Case{"{{}, 1}", "11:{1}", {}}, Case{"{{}}", "12:", {}}));

TEST_F(ExpressionTest, AbsentTextIsEmpty)
{
    ExprValue *value = parse_expression(nullptr, "t.c", 1, record_message);
    // Even absent text yields a value object; the assertion stops the test before the pointer is
    // used.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->kind, EXPR_EMPTY);
    EXPECT_EQ(expression_element_count(value), 0u);
    // This tree did not come through expression(), so TearDown does not know it.
    release_expression(value);
}

TEST_F(ExpressionTest, ElementCounts)
{
    // Only the outermost level is counted: a trailing comma adds nothing, a value that is no list
    // counts as one, and {{1, 2}, {3, 4}} has two elements, not four.
    EXPECT_EQ(expression_element_count(expression("{1, 2, 3}")), 3u);
    EXPECT_EQ(expression_element_count(expression("{1, 2, 3, }")), 3u);
    EXPECT_EQ(expression_element_count(expression("{}")), 0u);
    EXPECT_EQ(expression_element_count(expression("7")), 1u);
    EXPECT_EQ(expression_element_count(expression("{{1, 2}, {3, 4}}")), 2u);
}

TEST_F(ExpressionTest, ListOfConstantsHoldsIntegers)
{
    const ExprValue *list = expression("{1, 2, 3}");
    ASSERT_EQ(list->kind, EXPR_LIST);
    // An assertion and not an expectation, since the loop below indexes three elements without a
    // further check.
    ASSERT_EQ(list->elements.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ExprValue *element = list->elements[static_cast<std::size_t>(i)];
        EXPECT_EQ(element->kind, EXPR_INTEGER);
        pint expected;
        // The value is held as a pint, so the expected number is converted first: element 0 must
        // equal 1, element 2 must equal 3.
        pint_from_int(expected, i + 1);
        EXPECT_EQ(element->value, expected);
        EXPECT_EQ(element->width, -32);
    }
}

TEST_F(ExpressionTest, DesignatedRangeKeepsItsBounds)
{
    const ExprValue *list = expression("{0 .. 4 => 1}");
    ASSERT_EQ(list->kind, EXPR_LIST);
    const ExprValue *element = list->elements.at(0);
    ASSERT_EQ(element->kind, EXPR_DESIGNATED);
    EXPECT_EQ(element->first->kind, EXPR_INTEGER);
    EXPECT_EQ(element->second->kind, EXPR_INTEGER);
    EXPECT_EQ(element->third->kind, EXPR_INTEGER);
    // The pointer into the list stays valid because the fixture keeps the whole tree until
    // TearDown.
    const ExprValue *single = expression("{2 => 1}")->elements.at(0);
    EXPECT_EQ(single->kind, EXPR_DESIGNATED);
    // A null second bound is what tells a single index such as "2 => 1" from a range such as "0 ..
    // 4 => 1".
    EXPECT_EQ(single->second, nullptr);
}

TEST_F(ExpressionTest, CallCountsItsArguments)
{
    parse("int f(int, int);");
    const ExprValue *call = expression("f(1, 2)");
    ASSERT_EQ(call->kind, EXPR_CALL);
    EXPECT_EQ(call->count, 2);
    ASSERT_NE(call->second, nullptr);
    EXPECT_EQ(call->second->kind, EXPR_ARGUMENT);
    // The arguments are chained through next, with second at the head and third at the tail. With
    // two arguments, the tail is the one right after the head.
    EXPECT_EQ(call->third, call->second->next);
    EXPECT_EQ(expression("f()")->count, 0);
}

TEST_F(ExpressionTest, CastHoldsTheTypeNameText)
{
    const ExprValue *cast = expression("(unsigned int)3");
    ASSERT_EQ(cast->kind, EXPR_CAST);
    EXPECT_EQ(cast->first->kind, EXPR_IDENTIFIER);
    // The type is kept as its text in an identifier node, not as a resolved type, and the cast is
    // not folded even though its operand is a constant.
    EXPECT_STREQ(cast->first->name, "unsigned int");
    EXPECT_EQ(cast->second->kind, EXPR_INTEGER);
}

// Error recovery: rule 5 builds an erroneous value; the parse goes on after it.
TEST_F(ExpressionTest, ErrorInsideParenthesesIsRecovered)
{
    // The erroneous element keeps its place and prints as nothing, hence the leading comma. An
    // empty position, as in "{ , 1}", would have been left out.
    EXPECT_EQ(described("{(1 +), 2}"), "11:{,2}");
    // The message quotes the whole text that was parsed, not just the failing element.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE {(1 +), 2}"});
    EXPECT_EQ(expression("{(1 +), 2}")->elements.at(0)->kind, EXPR_ERROR);
}

// The grammar's one conflict: after '[' and a primary expression, ".." is a slice.
TEST_F(ExpressionTest, BracketedRangeIsASliceButBracedRangeIsAnElement)
{
    // Once the range is taken as a slice, "=>" cannot follow, so the entire text fails and not one
    // element of it.
    EXPECT_EQ(expression("[1..3 => 0]")->kind, EXPR_EMPTY);
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE [1..3 => 0]"});
    const ExprValue *braced = expression("{1..3 => 0}");
    ASSERT_EQ(braced->kind, EXPR_LIST);
    ASSERT_EQ(braced->elements.size(), 1u);
    EXPECT_EQ(braced->elements[0]->kind, EXPR_DESIGNATED);
}

TEST_F(ExpressionTest, KeywordsOtherThanSizeofAreSyntaxErrors)
{
    for (const char *text : {"return", "if", "struct", "typedef", "while"}) {
        EXPECT_EQ(expression(text)->kind, EXPR_EMPTY) << text;
        // Each parse starts with no recorded messages, so exactly one is expected per word.
        EXPECT_EQ(message_lines(), std::vector<std::string>{std::string("EXPERRONE ") + text}) << text;
    }
}

TEST_F(ExpressionTest, TraditionalModeKeepsOnlyTheUnderscoredKeywords)
{
    // In this mode const, volatile and signed are ordinary identifiers, so they print as names and
    // can be operands; __const remains a keyword and so still fails.
    pp.traditional = 1;
    EXPECT_EQ(described("const"), "2:const");
    EXPECT_EQ(described("volatile + signed"), "9:volatile+signed");
    EXPECT_EQ(expression("__const")->kind, EXPR_EMPTY);
    pp.traditional = 0;
    // Parsing the same word again after the switch shows that the mode is consulted anew and that
    // no earlier answer for const is kept.
    EXPECT_EQ(expression("const")->kind, EXPR_EMPTY);
}

TEST_F(ExpressionTest, NestingBeyondTheStackIsABadExpression)
{
    // 700 open parentheses are more than the parser stack takes, while the 200 further down still
    // fit and fold to 1. The failure is an ordinary bad expression, not an abort.
    std::string text(700, '(');
    text += "1";
    text += std::string(700, ')');
    EXPECT_EQ(expression(text.c_str())->kind, EXPR_EMPTY);
    // The message carries all 1401 characters of the text, uncut.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE " + text});
    std::string shallow(200, '(');
    shallow += "1";
    shallow += std::string(200, ')');
    EXPECT_EQ(described(shallow.c_str()), "0:1");
    EXPECT_TRUE(message_lines().empty());
}

TEST_F(ExpressionTest, MessagesCarryTheGivenPosition)
{
    // Needed because the direct call below skips the clearing that expression() does.
    reported_messages().clear();
    release_expression(parse_expression("y++", "unit.c", 42, record_message));
    ASSERT_EQ(reported_messages().size(), 1u);
    EXPECT_EQ(reported_messages()[0].file, "unit.c");
    EXPECT_EQ(reported_messages()[0].line, 42);
    EXPECT_EQ(reported_messages()[0].kind, MSG_WARNING);
}

TEST_F(ExpressionTest, CallbackIsRestoredAfterTheParse)
{
    // Deliberately different from the callback passed to the parse, since otherwise a callback
    // left in place would go unnoticed.
    analyser_callback = record_message;
    // The text is a syntax error, so the restoring is checked on the failing path, and the message
    // must reach the silent callback and not the one installed before.
    release_expression(parse_expression("1 +", "t.c", 1, silent_callback));
    EXPECT_EQ(analyser_callback, record_message);
    EXPECT_TRUE(reported_messages().empty());
}

}  // namespace
