// parse_if_expression on already expanded texts: values, the unsigned flag rules, sizeof, the
// lexer's numbers and character constants, and the messages of bad expressions.
#include "preprocessor/conditionals.h"
#include "support/lex_context.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Messages as "<kind letter> <code> <argument>", kinds I F E W N (information).
std::vector<std::string> messages;

// The kind picks a letter out of "IFEWN", so kind 3 gives W. File and line are dropped, and an
// empty argument leaves a trailing blank, hence expectations such as "W NOFITBYTE ".
void record_message(int kind, const char *code, const QString &argument, const char *, int)
{
    messages.push_back(std::string(1, "IFEWN"[kind]) + " " + code + " " + argument.toStdString());
}

// The macro table lives for the run, like the generator's tables.
HashNode *table[MACRO_BUCKETS];

class IfExpression : public testing::Test {
protected:
    void SetUp() override
    {
        init_char_classes();
        reset_pp_state();
        pp.macro_table = table;
        analyser_callback = record_message;
        messages.clear();
    }
    void TearDown() override
    {
        analyser_callback = nullptr;
        pp.macro_table = nullptr;
    }

};

struct Case {
    const char *text;
    int64_t value;
    std::vector<std::string> messages;
};

void expect_cases(const std::vector<Case> &cases)
{
    for (const Case &c : cases) {
        // Clearing per case keeps one expression's messages out of the next comparison. EXPECT
        // rather than ASSERT lets the remaining cases run after a failure.
        messages.clear();
        EXPECT_EQ(parse_if_expression(c.text), c.value) << "expression: " << c.text;
        EXPECT_EQ(messages, c.messages) << "expression: " << c.text;
    }
}

TEST_F(IfExpression, ValuesAreIntmaxOfTheTarget)
{
    expect_cases({
        {"1", 1, {}},
        {"0", 0, {}},
        {"0x100000000", 0x100000000, {}},
        {"0x100000001", 0x100000001, {}},
        {"0x80000000", 0x80000000, {}},
        {"18446744073709551615", -1, {}},
        // Too large for uintmax_t: the low bits are kept.
        {"18446744073709551616", 0, {}},
        {"1 << 32", 0x100000000, {}},
        {"(1 << 32) != 0", 1, {}},
        // A count at least the width shifts every bit out.
        {"1 << 64", 0, {}},
        {"1 << 63 >> 63", -1, {}},
        {"-1 >> 1", -1, {}},
        {"-1 >> 64", -1, {}},
        {"1 >> -1", 2, {}},
        {"(0x100000001 * 1) == 1", 0, {}},
        {"0x100000000 / 2", 0x80000000, {}},
    });
}

// The reduced cases of code that picked the wrong branch when the comparisons kept 32 bits.
TEST_F(IfExpression, UnsignedValuesPastTwoToTheSixtyThreeCompareAsUnsigned)
{
    expect_cases({
        {"18446744073709551615UL > 18446744073709551615UL", 0, {}},
        {"18446744073709551615UL == 18446744073709551615UL", 1, {}},
        {"0xffffffffffffffffUL > 0xffffffffUL", 1, {}},
        {"0xffffffffffffffff > 0x7fffffffffffffff", 1, {}},
        {"0x8000000000000000 > 0", 1, {}},
        {"9223372036854775808 > 0", 1, {}},
        {"9223372036854775807 + 1 < 0", 1, {}},
        {"-9223372036854775807 - 1 < 0", 1, {}},
        {"0xffffffffffffffffu / 3 == 0x5555555555555555", 1, {}},
        {"0xffffffffffffffffu % 10", 5, {}},
        {"0xffffffffffffffffu >> 63", 1, {}},
        {"-1 > 0u", 1, {}},
        {"-2 / 2u", 0x7fffffffffffffff, {}},
    });
}

// intmax_t takes the width of long long (or of long when wider) from the target sizes.
TEST_F(IfExpression, TheWidthFollowsTheTarget)
{
    target_sizes[TARGET_LONGLONG] = 32;
    expect_cases({
        {"0xffffffff > 0", 1, {}},
        {"0x7fffffff + 1 < 0", 1, {}},
        {"0xffffffffu + 1", 0, {}},
        {"-1 == 0xffffffff", 1, {}},
        {"4294967296", 0, {}},
        {"1 << 31 < 0", 1, {}},
        {"1u << 32", 0, {}},
    });
    target_sizes[TARGET_LONGLONG] = 64;
    target_sizes[TARGET_LONG] = 64;
    EXPECT_EQ(parse_if_expression("0xffffffffu + 1"), 0x100000000);
    target_sizes[TARGET_LONG] = 32;
}

TEST_F(IfExpression, NumbersFollowTheirRadixAndSuffixes)
{
    // A leading 0 selects radix 8 but still admits the digits 8 and 9, so 019 is 1 * 8 + 9 = 17.
    // The suffix letters u and l may come in either order and case; a malformed number is a
    // lexical error, reported twice, with the value 0.
    expect_cases({
        {"08", 8, {}},
        {"019", 17, {}},
        {"010", 8, {}},
        {"0x1F", 31, {}},
        {"0XfF", 255, {}},
        {"1UL", 1, {}},
        {"1lu", 1, {}},
        {"1LLu", 1, {}},
        {"0x", 0, {"W EXPERRONE 0x", "W EXPERRONE 0x"}},
        {"1.0", 0, {"W EXPERRONE 1.0", "W EXPERRONE 1.0"}},
        {"1e5", 0, {"W EXPERRONE 1e5", "W EXPERRONE 1e5"}},
        {"0x1g", 0, {"W EXPERRONE 0x1g", "W EXPERRONE 0x1g"}},
        {"1ul2", 0, {"W EXPERRONE 1ul2", "W EXPERRONE 1ul2"}},
    });
}

TEST_F(IfExpression, UnsignedOperandsChangeComparisonsDivisionAndShifts)
{
    expect_cases({
        {"1u - 2 > 0", 1, {}},
        {"1 - 2 > 0", 0, {}},
        {"-1 < 0u", 0, {}},
        {"-1 < 0", 1, {}},
        {"0x100000001u > 1", 1, {}},
        {"1u < 0x100000000", 1, {}},
        {"-1u > 0", 1, {}},
        {"~0u > 0", 1, {}},
        {"0x1u - 2 > 0", 1, {}},
        {"-1 / 2u", 0x7fffffffffffffff, {}},
        {"-7 / 2", -3, {}},
        {"-7 % 2", -1, {}},
        {"(0x100000001u * 1) == 1", 0, {}},
        {"0x100000000u / 2", 0x80000000, {}},
        {"1u << 32", 0x100000000, {}},
        {"-1u >> 28", 0xfffffffff, {}},
        // A shift keeps the type of its left operand.
        {"-1 >> 1u", -1, {}},
        {"(1 ? -1 : 0u) < 0", 0, {}},
        {"(1 ? -1 : 0) < 0", 1, {}},
        // Comparisons and ! give signed results.
        {"(1u < 2) - 2 < 0", 1, {}},
        {"!1u - 2 < 0", 1, {}},
        // == and != compare in the common type.
        {"-1 == 0xffffffff", 0, {}},
        {"-1 == 0xffffffffffffffff", 1, {}},
        {"-1 != 0xffffffffffffffffu", 0, {}},
    });
}

TEST_F(IfExpression, OperatorsFollowCPrecedence)
{
    // The values are chosen so that wrong grouping shows: 6 & 3 ^ 1 | 8 goes 2, 3, 11, and 10 - 3
    // - 2 would be 9 if it grouped from the right. Line breaks inside the text count as blanks.
    expect_cases({
        {"2 * 3 + 4", 10, {}},
        {"2 + 3 * 4", 14, {}},
        {"(2 + 3) * 4", 20, {}},
        {"10 - 3 - 2", 5, {}},
        {"1 + 2 << 1", 6, {}},
        {"1 < 2 == 1", 1, {}},
        {"6 & 3 ^ 1 | 8", 11, {}},
        {"1 || 0 && 0", 1, {}},
        {"1 ? 2 : 3", 2, {}},
        {"0 ? 2 : 3", 3, {}},
        {"0 ? 1 : 0 ? 5 : 6", 6, {}},
        {"1, 2", 2, {}},
        {"(1, 0)", 0, {}},
        {"!0", 1, {}},
        {"!5", 0, {}},
        {"~0", -1, {}},
        {"-(-3)", 3, {}},
        {"+4", 4, {}},
        {"- -4", 4, {}},
        {"3 & 5", 1, {}},
        {"3 | 5", 7, {}},
        {"3 ^ 5", 6, {}},
        {"2 && 3", 1, {}},
        {"0 || 0", 0, {}},
        {"1 <= 1", 1, {}},
        {"2 >= 3", 0, {}},
        {"1 != 1", 0, {}},
        {"\t1\r\n+\n2 ", 3, {}},
    });
}

TEST_F(IfExpression, NamesAreZero)
{
    // A name left after macro expansion evaluates to 0 without a message. The operator defined
    // gets no special treatment at this stage, so parsing stops at its parenthesis.
    expect_cases({
        {"foo", 0, {}},
        {"foo + 3", 3, {}},
        {"$x_1 == 0", 1, {}},
        {"defined(X)", 0, {"W EXPERRONE defined("}},
    });
}

TEST_F(IfExpression, DivisionByZeroDividesByOne)
{
    expect_cases({
        {"1/0", 1, {"W DIVISZERO #if"}},
        {"5 % 0", 0, {"W DIVISZERO #if"}},
        {"7u / 0", 7, {"W DIVISZERO #if"}},
        // The one signed quotient that overflows wraps around.
        {"(-0x7fffffffffffffff - 1) / -1 == -0x7fffffffffffffff - 1", 1, {}},
        {"(-0x7fffffffffffffff - 1) % -1", 0, {}},
        // 0x8000000000000000 is unsigned, so -1 becomes the largest value.
        {"0x8000000000000000 / -1", 0, {}},
        {"-7 / -1", 7, {}},
        {"-7 % -1", 0, {}},
        // Both operands of && and || are evaluated.
        {"0 && 1/0", 0, {"W DIVISZERO #if"}},
        {"1 || 1/0", 1, {"W DIVISZERO #if"}},
    });
}

TEST_F(IfExpression, CharacterConstants)
{
    // '\^a' keeps the low five bits, 0x61 & 0x1f = 1, and the character after \^ may itself be an
    // escape. Values over a byte are reported and cut to eight bits: \777 is 511, cut to 255,
    // which is -1 as a signed char. Leading zeros in \x0000041 do not count towards the overflow.
    expect_cases({
        {"'a'", 97, {}},
        {"' '", 32, {}},
        {"'\\n'", 10, {}},
        {"'\\e'", 27, {}},
        {"'\\a' + '\\b' + '\\f' + '\\r' + '\\t' + '\\v'", 7 + 8 + 12 + 13 + 9 + 11, {}},
        {"'\\x41'", 65, {}},
        {"'\\101'", 65, {}},
        {"'\\0'", 0, {}},
        {"'\\q'", 'q', {}},
        {"'\\''", '\'', {}},
        {"'\\^?'", 127, {}},
        {"'\\^a'", 1, {}},
        {"'\\^\\x61'", 1, {}},
        {"'\\377'", -1, {}},
        {"'\\xff' < 0", 1, {}},
        {"'\\x100'", 0, {"W NOFITBYTE "}},
        {"'\\777'", -1, {"W NOFITBYTE "}},
        {"'\\x0000041'", 65, {}},
    });
}

TEST_F(IfExpression, LongOrUnclosedCharacterConstantsAreTrue)
{
    for (const char *text : {"'ab'", "'\\0\\0'", "'a", "'", "'\\377", "'abcdefgh'"}) {
        messages.clear();
        // The test fixes just that the value is nonzero and that no message appears, even when the
        // closing quote is absent.
        EXPECT_NE(parse_if_expression(text), 0) << text;
        EXPECT_TRUE(messages.empty()) << text;
    }
    // Such a constant is unsigned.
    EXPECT_EQ(parse_if_expression("-'ab' > 0"), 1);

    // 999 characters is the longest constant accepted; with one more the lexer gives up, which
    // produces the doubled message of a lexical error and the value 0.
    std::string longest = "'" + std::string(999, 'a') + "'";
    EXPECT_NE(parse_if_expression(longest.c_str()), 0);
    EXPECT_TRUE(messages.empty());

    std::string tooLong = "'" + std::string(1000, 'a') + "'";
    EXPECT_EQ(parse_if_expression(tooLong.c_str()), 0);
    std::string shown = "W EXPERRONE " + std::string(39, 'a');
    EXPECT_EQ(messages, (std::vector<std::string>{shown, shown}));
}

TEST_F(IfExpression, PlainCharIsUnsignedOnceCharUnsignedIsDefined)
{
    // Length -1 makes pp_install measure the name itself. The node stays in the shared table after
    // this test, so the tests that expect signed characters come before it.
    pp_install("__CHAR_UNSIGNED__", -1, HN_CONST, 0);
    expect_cases({
        {"'\\377'", 255, {}},
        {"'\\xff' < 0", 0, {}},
    });
}

TEST_F(IfExpression, SizeofUsesTheTargetSizesAndThePragmas)
{
    // The text between the brackets must match a known name exactly: blanks or an unknown type
    // give size 0 without a message. Nested brackets are skipped as a whole, so sizeof(int[2]) + 1
    // is 0 + 1.
    expect_cases({
        {"sizeof(int) == 4", 1, {}},
        {"sizeof(char)", 1, {}},
        {"sizeof(short)", 2, {}},
        {"sizeof(long)", 4, {}},
        {"sizeof (int)", 4, {}},
        {"sizeof( int )", 0, {}},
        {"sizeof(long long)", 0, {}},
        {"sizeof(longlong)", 0, {}},
        {"sizeof(mytype)", 0, {}},
        {"sizeof()", 0, {}},
        {"sizeof(int[2]) + 1", 1, {}},
        {"sizeof(f(int)) + 1", 1, {}},
        {"sizeof int", 0, {"W EXPERRONE sizeof int"}},
        // ) and ] both close the type name.
        {"sizeof(int] == 4", 1, {}},
        {"sizeof[int]", 0, {"W EXPERRONE sizeof["}},
        {"sizeof(int[2]] + 1", 1, {}},
        {"sizeof(int)]", 0, {"W EXPERRONE sizeof(int)]"}},
        {"sizeof(int", 0, {"W EXPERRONE sizeof(int"}},
        {"sizeof(int) * sizeof(short)", 8, {}},
    });

    // The sizes that the declaration lexer sets from the sizeof pragmas.
    target_sizes[TARGET_INT] = 64;
    EXPECT_EQ(parse_if_expression("sizeof(int)"), 8);
    SizeofPragma second{const_cast<char *>("int"), 2, nullptr};
    SizeofPragma first{const_cast<char *>("mytype"), 16, &second};
    sizeof_pragmas = &first;
    expect_cases({
        {"sizeof(mytype)", 16, {}},
        // A pragma of the name wins over the target sizes.
        {"sizeof(int)", 2, {}},
        {"sizeof(long) * 100 + sizeof(mytype)", 416, {}},
        {"sizeof(myType)", 0, {}},
    });
    // The list nodes are locals of this test, so the global pointer must be cleared before they go
    // out of scope; the int size returns to 32 bits for the tests that follow.
    sizeof_pragmas = nullptr;
    target_sizes[TARGET_INT] = 32;
}

// A type name whose last character other than a blank is * is a pointer: it has the target's
// pointer size, which the pointer form of the sizeof pragma sets.
TEST_F(IfExpression, SizeofOfAPointerIsTheTargetPointerSize)
{
    expect_cases({
        {"sizeof(void *)", 4, {}},
        {"sizeof(char*)", 4, {}},
        {"sizeof(int * )", 4, {}},
        {"sizeof(char **)", 4, {}},
        {"sizeof(void *) == sizeof(long)", 1, {}},
        {"sizeof(pointer)", 0, {}},
    });
    for (const int bits : {16, 64}) {
        target_sizes[TARGET_POINTER] = bits;
        EXPECT_EQ(parse_if_expression("sizeof(void *)"), bits / 8);
        EXPECT_EQ(parse_if_expression("sizeof(const char *)"), bits / 8);
    }
    target_sizes[TARGET_POINTER] = 32;
    EXPECT_TRUE(messages.empty());
}

TEST_F(IfExpression, EmptyTextIsAnEmptyExpression)
{
    expect_cases({
        {"", 0, {"W EMPTYEXPR #if"}},
        // Blanks alone are a text: the grammar meets the end at once.
        {" \t\n", 0, {"W EXPERRONE  \t\n"}},
    });
}

TEST_F(IfExpression, BadExpressionsShowTheTextReadSoFar)
{
    // The shown text ends with the token that stopped the parse, as in "1 =" for 1 = 2. Vertical
    // tab and form feed are not blanks here, and the middle operand of ?: does not accept a comma.
    expect_cases({
        // Syntax errors are reported once, lexical errors twice.
        {"1 +", 0, {"W EXPERRONE 1 +"}},
        {"(1", 0, {"W EXPERRONE (1"}},
        {"1 2", 0, {"W EXPERRONE 1 2"}},
        {"1 = 2", 0, {"W EXPERRONE 1 ="}},
        {"{1}", 0, {"W EXPERRONE {"}},
        {"@", 0, {"W EXPERRONE @"}},
        {"1 ? 2, 3 : 4", 0, {"W EXPERRONE 1 ? 2,"}},
        {"1 ? 2", 0, {"W EXPERRONE 1 ? 2"}},
        {"\"a\"", 0, {"W EXPERRONE \"", "W EXPERRONE \""}},
        {"1 # 2", 0, {"W EXPERRONE 1 #", "W EXPERRONE 1 #"}},
        {"1;", 0, {"W EXPERRONE 1;", "W EXPERRONE 1;"}},
        {"\v1", 0, {"W EXPERRONE \v", "W EXPERRONE \v"}},
        {"1 +\f2", 0, {"W EXPERRONE 1 +\f", "W EXPERRONE 1 +\f"}},
        {"1 + \\", 0, {"W EXPERRONE 1 + \\", "W EXPERRONE 1 + \\"}},
    });
}

TEST_F(IfExpression, LongBadExpressionsShowTheirLast39Characters)
{
    // 40 characters read: all of them are shown.
    std::string forty = std::string(38, '1') + " +";
    ASSERT_EQ(forty.size(), 40u);
    // 41 characters read: the last 39.
    std::string fortyOne = std::string(39, '1') + " +";
    // At 41 characters the first two are dropped, not one, so the shown text shrinks from 40 to
    // 39.
    expect_cases({
        {forty.c_str(), 0, {"W EXPERRONE " + forty}},
        {fortyOne.c_str(), 0, {"W EXPERRONE " + fortyOne.substr(2)}},
    });
}

TEST_F(IfExpression, NestingIsLimitedByTheParserStack)
{
    auto nested = [](int depth) { return std::string(depth, '(') + "1" + std::string(depth, ')'); };
    // The stack holds the initial state, the open parentheses, then the operand and its ).
    messages.clear();
    // Depth 147 needs 1 + 147 + 2 = 150 stack entries, and one more parenthesis exceeds the limit.
    EXPECT_EQ(parse_if_expression(nested(147).c_str()), 1);
    EXPECT_TRUE(messages.empty());

    EXPECT_EQ(parse_if_expression(nested(148).c_str()), 0);
    // The parser had read 148 parentheses and "1)", 150 characters, of which the last 39 are 37
    // parentheses and "1)".
    EXPECT_EQ(messages, std::vector<std::string>{"W EXPERRONE " + std::string(37, '(') + "1)"});

    // Far deeper nesting fails the same way, with no more than the fixed stack.
    messages.clear();
    EXPECT_EQ(parse_if_expression(nested(100000).c_str()), 0);
    EXPECT_EQ(messages, std::vector<std::string>{"W EXPERRONE " + std::string(39, '(')});

    // The evaluator recovers for the next expression.
    messages.clear();
    EXPECT_EQ(parse_if_expression("(((2)))"), 2);
    EXPECT_TRUE(messages.empty());
}

} // namespace
