// Constant folding and the images of folded values.
#include "expression_support.h"

#include "diagnostics/reporter.h"
#include "preprocessor/preprocessor.h"

namespace {

// Checks that constant expressions fold to a single value and that values print in the expected
// spelling. Most rows are Case entries run through one shared Folding body, which parses the text
// against a small declaration table and compares the describe_value text, the width and the
// absence of messages. The separate tests declare what they need themselves; two of them also
// write to target_sizes, which sizeof reads when it folds, and put the earlier size back at their
// end.
struct Case {
    const char *text;
    const char *tree;  // describe_value of the result
    // The sign carries the signedness: -32 is a signed 32-bit result, as for 3, and 32 an unsigned
    // one, as for ~0U. A result of character form has -8.
    int width;         // of an integer result (0: not checked)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// A failing row is then named by its expression.
void PrintTo(const Case &c, std::ostream *os) { *os << c.text; }

class Folding : public ExpressionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Folding, GivesTheConstant)
{
    // Must come before the expression is parsed, since names are resolved in this table: "1 ? y :
    // 5" needs y, and "sizeof(struct S)" needs the tag.
    parse("int y; struct S { int a; } st; char *s;");
    const Case &c = GetParam();
    const ExprValue *value = expression(c.text);
    // The kind number in front tells a folded result from one left as an operator: "0:3" is an
    // integer, "9:1/0" a binary operation.
    EXPECT_EQ(describe_value(value), c.tree) << c.text;
    EXPECT_TRUE(message_lines().empty()) << c.text;
    // Rows with a non-zero width all expect an integer. The test on the kind makes a row that came
    // out otherwise fail on its tree and not on a meaningless width.
    if (c.width != 0 && value->kind == EXPR_INTEGER) {
        EXPECT_EQ(value->width, c.width) << c.text;
    }
    // Checked apart from the recorded messages: an operation left unfolded, such as 1 / 0, must
    // leave both untouched.
    EXPECT_EQ(error_count(), 0) << c.text;
}

// Reals print as a fraction times a power of ten, so -2.5 is -0.25E1. Negating 'a' (97) gives -97
// and complementing it -98; both keep the character width but print as numbers. The ! operator
// gives a plain signed 32-bit 0 or 1 even for a real operand.
INSTANTIATE_TEST_SUITE_P(
    UnaryOperators, Folding,
    ::testing::Values(Case{"-(3)", "0:-3", -32}, Case{"-3", "0:-3", -32}, Case{"~0", "0:-1", -32},
                      Case{"~0U", "0:-1U", 32},  // the Part's arithmetic keeps the bits, the width says unsigned
                      Case{"!0", "0:1", -32}, Case{"!7", "0:0", -32}, Case{"!2.5", "0:0", -32},
                      Case{"!0.0", "0:1", -32}, Case{"-2.5", "1:-0.25E1", 0}, Case{"+4", "0:4", -32},
                      Case{"-'a'", "0:-97", -8}, Case{"~'a'", "0:-98", -8}));

// Integer division rounds down here: -7 / 2 is -4 and -7 % 2 is 1, since 2 * -4 + 1 = -7, where C
// would give -3 and -1. A constant condition selects its branch even when that branch is no
// constant, as in "1 ? y : 5".
INSTANTIATE_TEST_SUITE_P(
    BinaryOperators, Folding,
    ::testing::Values(Case{"2 && 3", "0:1", -32}, Case{"0 || 0", "0:0", -32}, Case{"2 || 0", "0:1", -32},
                      Case{"2 && 0", "0:0", -32}, Case{"1 ? 4 : 5", "0:4", -32}, Case{"0 ? 4 : 5", "0:5", -32},
                      Case{"1 ? y : 5", "2:y", 0}, Case{"3 + 2.5", "1:0.55E1", 0},
                      Case{"2.5 * 2", "1:0.5E1", 0}, Case{"1 < 2.0", "0:1", -32}, Case{"2.0 == 2", "0:1", -32},
                      Case{"7 / 2", "0:3", -32}, Case{"7 % 3", "0:1", -32}, Case{"-7 / 2", "0:-4", -32},
                      Case{"-7 % 2", "0:1", -32}, Case{"1 << 4", "0:16", -32}, Case{"256 >> 4", "0:16", -32},
                      Case{"-16 >> 2", "0:-4", -32}, Case{"6 & 3", "0:2", -32}, Case{"6 | 3", "0:7", -32},
                      Case{"6 ^ 3", "0:5", -32}, Case{"2 * 3 + 4", "0:10", -32}, Case{"(1 + 2) * 3", "0:9", -32},
                      Case{"10 - 2 - 3", "0:5", -32}, Case{"5 > 3 == 1", "0:1", -32},
                      Case{"sizeof(int) * 2", "0:8", -32}, Case{"{1 + 1, 2 * 3}", "11:{2,6}", 0},
                      Case{"{1 ? 2 : 3 => 4}", "11:{2=>4}", 0}));

// The type of a result of two integers: the smaller width, signed when either is, the larger
// suffix count, character form only when both have it.
INSTANTIATE_TEST_SUITE_P(
    ResultWidths, Folding,
    ::testing::Values(Case{"10UL + 1U", "0:11UL", 32}, Case{"10UL + 1", "0:11L", -32},
                      Case{"1U + 10LL", "0:11LL", -32}, Case{"10ULL * 2ULL", "0:20ULL", 64},
                      Case{"10LL * 2LL", "0:20LL", -64}, Case{"'a' + 1", "0:98", -8},
                      Case{"'a' | ' '", "0:'a'", -8}, Case{"1 < 2U", "0:1", -32}));

// Operations left as written: their operands are not both constants, or the result would leave
// the range of the arithmetic, or the divisor is zero. None reports an error.
INSTANTIATE_TEST_SUITE_P(
    LeftUnfolded, Folding,
    ::testing::Values(Case{"1 / 0", "9:1/0", 0}, Case{"1 % 0", "9:1%0", 0}, Case{"1.5 / 0.0", "9:0.15E1/0.0", 0},
                      Case{"0x7FFFFFFFFFFFFFFF * 0x7FFFFFFFFFFFFFFF * 0x7FFFFFFFFFFFFFFF",
                           "9:85070591730234615847396907784232501249*9223372036854775807", 0},
                      Case{"1 << 200", "9:1<<200", 0}, Case{"1 << -1", "9:1<<-1", 0},
                      Case{"y && 1", "9:y&&1", 0}, Case{"1.5 && 1", "9:0.15E1&&1", 0},
                      Case{"1.5 % 2", "9:0.15E1%2", 0}, Case{"1.5 << 2", "9:0.15E1<<2", 0},
                      Case{"sizeof st", "8:sizeof(st)", 0}, Case{"sizeof(struct S)", "8:sizeof(struct S)", 0},
                      Case{"sizeof(struct S *[2])", "8:sizeof(struct S *[2])", 0}));

TEST_F(ExpressionTest, SizeofFollowsTheTargetSizes)
{
    parse("typedef long L; L l; short h;");
    EXPECT_EQ(described("sizeof(long)"), "0:4");
    EXPECT_EQ(described("sizeof(L)"), "0:4");
    EXPECT_EQ(described("sizeof l"), "0:4");
    EXPECT_EQ(described("sizeof h"), "0:2");
    EXPECT_EQ(described("sizeof(long long)"), "0:8");
    // Sizes are held in bits and sizeof answers in bytes, so 64 turns the 4 of the checks above
    // into 8.
    target_sizes[TARGET_LONG] = 64;
    EXPECT_EQ(described("sizeof(long)"), "0:8");
    target_sizes[TARGET_LONG] = 32;
}

// A pointer has the target's pointer size, 32 bits unless a pack says otherwise; a string literal
// is the array of its characters.
TEST_F(ExpressionTest, SizeofOfAPointerFollowsTheTargetPointerSize)
{
    parse("char *s; int y; typedef void *handle; struct S { int a; } st;");
    for (const int bits : {32, 16, 64}) {
        // The same texts are tried for each size, so a failure needs the bit count to tell the
        // rounds apart.
        SCOPED_TRACE(bits);
        target_sizes[TARGET_POINTER] = bits;
        const std::string size = "0:" + std::to_string(bits / 8);
        EXPECT_EQ(described("sizeof(void *)"), size);
        EXPECT_EQ(described("sizeof(char*)"), size);
        EXPECT_EQ(described("sizeof(handle)"), size);
        EXPECT_EQ(described("sizeof(struct S *)"), size);
        EXPECT_EQ(described("sizeof s"), size);
        EXPECT_EQ(described("sizeof &y"), size);
        // The folded size goes on as an ordinary integer: at 16 bits it is 3 * 16 / 8 = 6.
        EXPECT_EQ(described("sizeof(char *) * 3"), "0:" + std::to_string(3 * bits / 8));
        EXPECT_EQ(described("sizeof \"abc\""), "8:sizeof(\"abc\")");
    }
    target_sizes[TARGET_POINTER] = 32;
    // expression() empties the recorded messages before it parses, so this sees those of the last
    // expression.
    EXPECT_TRUE(message_lines().empty());
}

TEST_F(ExpressionTest, ImagesOfConstants)
{
    EXPECT_EQ(described("'A'"), "0:'A'");
    EXPECT_EQ(described("'\\n'"), "0:'\\n'");
    EXPECT_EQ(described("'\\t'"), "0:'\\t'");
    EXPECT_EQ(described("'\\\"'"), "0:'\\\"'");
    EXPECT_EQ(described("'\\001'"), "0:'\\001'");
    EXPECT_EQ(described("10UL"), "0:10UL");
    EXPECT_EQ(described("10ULL"), "0:10ULL");
    // The C++ literal stands for a newline escape, an escaped backslash and an octal escape; the
    // image has to spell each one as the source did.
    EXPECT_EQ(described("\"a\\nb\\\\\\001\""), "16:\"a\\nb\\\\\\001\"");
}

TEST_F(ExpressionTest, ImagesOfOperators)
{
    parse("int y, *p, f(int, int); struct S { int a; } st, *sp;");
    EXPECT_EQ(described("f(y, 2)"), "6:f(y,2)");
    EXPECT_EQ(described("(y)"), "3:(y)");
    EXPECT_EQ(described("y ? p : 0"), "13:(y?p:0)");
    EXPECT_EQ(described("&st.a"), "14:&st.a");
    EXPECT_EQ(described("*sp->a"), "15:*sp->a");
    // Nested operators print without added parentheses or blanks, whereas a conditional and the
    // operand of sizeof get parentheses of their own.
    EXPECT_EQ(described("y <= 1 || y >= 2 && y != 3"), "9:y<=1||y>=2&&y!=3");
    EXPECT_EQ(described("y % 2 ^ y | y & 1"), "9:y%2^y|y&1");
    EXPECT_EQ(described("(char)y"), "17:(char)y");
    EXPECT_EQ(described("sizeof *sp"), "8:sizeof(*sp)");
    EXPECT_EQ(described("{1 => {2, 3}, 4 .. 5 => y}"), "11:{1=>{2,3},4..5=>y}");
}

TEST_F(ExpressionTest, ImageOfAKindWithoutTextIsEmpty)
{
    ExprValue value(static_cast<ExprKind>(20));
    // The old content shows that the image replaces the string and is not appended to it.
    std::string image = "previous";
    expression_image(&value, image, "t.c", 1, record_message);
    EXPECT_EQ(image, "");
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(ExpressionTest, ImageOfAnUnknownKindIsAnInternalError)
{
    ExprValue value(static_cast<ExprKind>(27));
    std::string image;
    // EXPECT_EXIT makes the call in a child process, so the expected end with status 9 does not
    // stop the test run.
    EXPECT_EXIT(expression_image(&value, image, "t.c", 1, report_message), ::testing::ExitedWithCode(9), "");
}

}  // namespace
