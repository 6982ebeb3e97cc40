// The tokens of the expression lexer seen through the values they give: numbers in every radix
// with their suffixes and diagnostics, character and string literals, escapes, operators.
#include "expression_support.h"

#include "preprocessor/preprocessor.h"

#include <cstdlib>

namespace {

// One table row: the text goes through the whole expression parser, so a token is judged by the
// value built from it and by the messages it causes, not by a token code from the lexer.
struct Case {
    const char *text;
    // The number before the colon is the kind of the value: 0 is an integer, 1 a real, 2 an
    // identifier, 11 a list, 12 the empty value and 16 a string.
    const char *tree;                   // describe_value of the result
    // The sign carries the signedness: "10" expects -32, a signed 32-bit integer, and "10U"
    // expects 32, an unsigned one.
    int width;                          // of an integer result (0: not checked)
    // Compared as a whole vector, so order counts, and an empty list asserts that nothing was
    // reported.
    std::vector<std::string> messages;  // "CODE text"
};

// GoogleTest finds this overload through argument-dependent lookup, so a failing row is shown by
// its expression text instead of a byte dump of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.text; }

class Tokens : public ExpressionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Tokens, GiveTheirValue)
{
    const Case &c = GetParam();
    const ExprValue *value = expression(c.text);
    EXPECT_EQ(describe_value(value), c.tree) << c.text;
    EXPECT_EQ(message_lines(), c.messages) << c.text;
    // A wrong kind has already failed on the prefix of the tree; the test on the kind keeps the
    // width from being compared for a value that is not an integer.
    if (c.width != 0 && value->kind == EXPR_INTEGER) {
        EXPECT_EQ(value->width, c.width) << c.text;
    }
}

// Prefix letters work in both cases: 0X1F is 16 + 15 = 31 and 0B101 is 4 + 1 = 5. A leading zero
// alone makes the number octal, so 017 is 8 + 7 = 15.
INSTANTIATE_TEST_SUITE_P(
    Radixes, Tokens,
    ::testing::Values(Case{"10", "0:10", -32, {}}, Case{"017", "0:15", -32, {}}, Case{"0X1F", "0:31", -32, {}},
                      Case{"0B101", "0:5", -32, {}}, Case{"0", "0:0", -32, {}}));

// The 0x and 0b prefixes are tested before the h and b suffixes.
INSTANTIATE_TEST_SUITE_P(
    PrefixesBeforeSuffixes, Tokens,
    ::testing::Values(Case{"0x1b", "0:27", -32, {}}, Case{"0b11", "0:3", -32, {}}, Case{"0x1B", "0:27", -32, {}}));

// The h and b suffixes are tested before the leading-zero octal rule, and hold only before the
// end of the text, ",", "]" or "}".
INSTANTIATE_TEST_SUITE_P(
    SuffixRadixesBeforeLeadingZeroOctal, Tokens,
    ::testing::Values(Case{"0FFh", "0:255", -32, {}}, Case{"1010b", "0:10", -32, {}}, Case{"0101B", "0:5", -32, {}},
                      Case{"{0FFh, 10b}", "11:{255,2}", 0, {}}, Case{"[1Ah]", "11:{26}", 0, {}},
                      Case{"12b", "0:1", -32, {"CARNUMERI 12b"}}, Case{"0FFh + 1", "0:1", -32, {"INVFINNUM 0FFh"}}));

// Without a suffix the constant takes the first type that holds it: 2147483648 is one past the
// signed 32-bit limit and becomes signed 64-bit, while hexadecimal 0xFFFFFFFF may also be unsigned
// and stays at 32 bits. A repeated suffix letter is reported but still counts, so 10UU is
// unsigned. A hexadecimal constant beyond 64 bits is reported and cut to its low 32 bits:
// 0x1FFFFFFFFFFFFFFFF leaves 0xFFFFFFFF, which reads as -1 when signed and as 4294967295 with the
// U suffix.
INSTANTIATE_TEST_SUITE_P(
    IntegerSuffixesAndRanges, Tokens,
    ::testing::Values(
        Case{"10U", "0:10U", 32, {}},
        Case{"10L", "0:10L", -32, {}},
        Case{"10LL", "0:10LL", -64, {}},
        Case{"10UL", "0:10UL", 32, {}},
        Case{"10ull", "0:10ULL", 64, {}},
        Case{"10i64", "0:10", -32, {}},
        Case{"10UU", "0:10U", 32, {"CARDOUINT 10UU"}},
        Case{"10LLL", "0:10LL", -64, {"CARTRIINT 10LLL"}},
        Case{"2147483647", "0:2147483647", -32, {}},
        // Valid C constants that take a wider or an unsigned type: no report.
        Case{"2147483648", "0:2147483648", -64, {}},
        Case{"0xFFFFFFFF", "0:4294967295U", 32, {}},
        Case{"0x7FFFFFFFFFFFFFFF", "0:9223372036854775807", -64, {}},
        Case{"18446744073709551615", "0:18446744073709551615U", 64, {}},
        Case{"4294967295U", "0:4294967295U", 32, {}},
        // Beyond every type.
        Case{"18446744073709551616", "0:18446744073709551616", -32, {"ENTOUTRAN 18446744073709551616"}},
        Case{"0x10000000000000000", "0:0", -32, {"ENTOUTRAN 0x10000000000000000"}},
        Case{"0x1FFFFFFFFFFFFFFFF", "0:-1", -32, {"ENTOUTRAN 0x1FFFFFFFFFFFFFFFF"}},
        Case{"0x1FFFFFFFFFFFFFFFFU", "0:4294967295U", 32, {"ENTOUTRAN 0x1FFFFFFFFFFFFFFFFU"}},
        Case{"999999999999999999999999999999999999999999999999999999999999999", "0:-1", -32,
             {"ENTOUTRAN 999999999999999999999999999999999999999999999999999999999999999"}}));

// A malformed number is reported and still gives a value from the part that could be read, so the
// parse goes on: 12a3 gives 12, 12UZ keeps its U and gives 12U, and 1.2.3 gives 1.2, which prints
// as 0.12E1. Reals print normalised, with the first significant digit right after the point.
INSTANTIATE_TEST_SUITE_P(
    NumberDiagnostics, Tokens,
    ::testing::Values(
        Case{"0x", "0:0", -32, {"CSTNUMERI 0x"}},
        Case{"08", "0:0", -32, {"CARNUMERI 08"}},
        Case{"12a3", "0:12", -32, {"CARNONNUM 12a3"}},
        Case{"12UZ", "0:12U", 32, {"INVFINNUM 12UZ"}},
        Case{"0x1.5", "0:1", -32, {"CSTBASE16 0x1.5"}},
        Case{"1e", "1:0.1E1", 0, {"ERREXPOSA 1e"}},
        Case{"1.2.3", "1:0.12E1", 0, {"CSTINCORR 1.2.3"}},
        Case{"1.5ff", "1:0.15E1f", 0, {"CARDOUFLO 1.5ff"}}));

// What C calls a number: a sign may follow the exponent letter; reals are decimal; a point
// followed by a point ends the number.
INSTANTIATE_TEST_SUITE_P(
    Reals, Tokens,
    ::testing::Values(
        Case{"1e-3", "1:0.1E-2", 0, {}},
        Case{"1E+2", "1:0.1E3", 0, {}},
        Case{"0.5e3", "1:0.5E3", 0, {}},
        Case{"08.5", "1:0.85E1", 0, {}},
        Case{"0e0", "1:0.0", 0, {}},
        Case{".25", "1:0.25", 0, {}},
        Case{"2.5f", "1:0.25E1f", 0, {}},
        Case{"1.5L", "1:0.15E1L", 0, {}},
        Case{"{0..4 => 1}", "11:{0..4=>1}", 0, {}},
        Case{"1e-3 - 1", "1:-0.999", 0, {}}));

// The backslashes are doubled for C++, so '\\x41' reaches the lexer as '\x41'. A plain constant
// has the width of a char, -8, and an L constant has 32 bits. An escape that is too large is
// reported and keeps its low 8 bits: 0x141 leaves 0x41, which is 'A'. Bytes outside printable
// ASCII print in octal, so 0xFF appears as \377.
INSTANTIATE_TEST_SUITE_P(
    CharacterConstants, Tokens,
    ::testing::Values(
        Case{"'A'", "0:'A'", -8, {}},
        Case{"'\\n'", "0:'\\n'", -8, {}},
        Case{"'\\0'", "0:'\\0'", -8, {}},
        Case{"'\\x41'", "0:'A'", -8, {}},
        Case{"'\\101'", "0:'A'", -8, {}},
        Case{"'\\E'", "0:'\\033'", -8, {}},
        Case{"'\\''", "0:'\\''", -8, {}},
        Case{"'\\\\'", "0:'\\\\'", -8, {}},
        Case{"'\\q'", "0:'q'", -8, {"SEQUEINCO q"}},
        Case{"'\\x'", "0:'x'", -8, {"NOHEXDIGI "}},
        Case{"'\\x141'", "0:'A'", -8, {"SEQOUTRAN '\\x141"}},
        Case{"'\\xFFFFFFFFFFFFFFFFFFFFFFFF'", "0:'\\377'", -8, {"SEQOUTRAN '\\xFFFFFFFFFFFFFFFFFFFFFFFF"}},
        Case{"''", "0:'\\''", -8, {"CSTCARVID ''"}},
        Case{"L'A'", "0:'A'", -32, {}},
        Case{"L'AB'", "0:'A'", -32, {"TOLOCSTCA L'AB'"}},
        Case{"'\xff'", "0:'\\377'", -8, {}},
        Case{"'A", "0:'A'", -8, {"INVCSTCAR 'A"}},
        Case{"'\\", "0:'\\''", -8, {"INVCSTCAR '\\", "CSTCARVID '\\"}}));

// Adjacent literals become one value, and an L on the first makes the whole string wide. An
// unterminated literal is reported but keeps the characters read so far. Single quotes around five
// characters give a string, whereas 'ABCD' with four is still an integer.
INSTANTIATE_TEST_SUITE_P(
    StringLiterals, Tokens,
    ::testing::Values(
        Case{"\"a\\tb\"", "16:\"a\\tb\"", 0, {}},
        Case{"\"\\x41\\102\\\"\"", "16:\"AB\\\"\"", 0, {}},
        Case{"\"ab\" \"cd\" \"ef\"", "16:\"abcdef\"", 0, {}},
        Case{"L\"ab\" \"cd\"", "16:L\"abcd\"", 0, {}},
        Case{"\"\\001\xe9\"", "16:\"\\001\\351\"", 0, {}},
        Case{"\"abc", "16:\"abc\"", 0, {"INVCSTCAR \"abc"}},
        Case{"\"a\\", "16:\"a\"", 0, {"INVCSTCAR \"a\\"}},
        Case{"'ABCDE'", "16:\"ABCDE\"", 0, {"SYNTAXERR deprecated use of single quote strings"}}));

// Shifts group from the left: 8 >> 1 is 4 and 4 << 2 is 16, where grouping from the right would
// give 8 >> 4 = 0. The stray backslash is reported and skipped, so the sum around it is still 3.
INSTANTIATE_TEST_SUITE_P(
    OperatorsAndStrayCharacters, Tokens,
    ::testing::Values(
        Case{"1 \\ + 2", "0:3", -32, {"CHAINUTIL \\"}},
        Case{"1\t+\n2\r", "0:3", -32, {}},
        Case{"8 >> 1 << 2", "0:16", -32, {}},
        Case{"1 <= 2 >= 1 != 0 == 1", "0:1", -32, {}},
        Case{"1 => 2", "0:1", 0, {"EXPERRONE 1 => 2"}},  // the holder keeps what was built
        Case{"y...", "2:y", 0, {"EXPERRONE y..."}},
        Case{"\x01", "12:", 0, {"EXPERRONE \x01"}},
        Case{"$a_1$", "2:$a_1$", 0, {}}));

TEST_F(ExpressionTest, MultibyteConstantIsReportedOncePerRun)
{
    // An inherited TV_NOWCHAR would turn 'AB' into a string, as the next test shows.
    unsetenv("TV_NOWCHAR");
    const ExprValue *first = expression("'AB'");
    EXPECT_EQ(first->kind, EXPR_INTEGER);
    // Each further character moves the earlier ones up by 8 bits: 65 * 256 + 66 = 16706.
    EXPECT_EQ(describe_value(first), "0:16706");  // 0x4142
    EXPECT_EQ(message_lines(), std::vector<std::string>{"MULTIBYTE 'AB'"});
    // message_lines() left the records in place, so their kind can still be read here. The next
    // described() call starts a new record, which is why the list is empty after it.
    ASSERT_EQ(reported_messages().size(), 1u);
    EXPECT_EQ(reported_messages()[0].kind, MSG_INFORMATION);
    EXPECT_EQ(described("'ABCD'"), "0:1094861636");
    EXPECT_TRUE(message_lines().empty());
}

// TV_NOWCHAR is read once per run: the case runs in a process of its own.
TEST_F(ExpressionTest, MultibyteConstantIsAStringWithNoWideChars)
{
    // The threadsafe style runs the test binary afresh for the child, so nothing read from the
    // environment by earlier tests is carried over, as it would be in a plain fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code, so its three results are folded into one number.
    // The messages are read before 'A' is analysed, because that analysis starts a new record.
    EXPECT_EXIT(
        {
            setenv("TV_NOWCHAR", "1", 1);
            const bool string = described("'AB'") == "16:\"AB\"";
            const bool warned =
                message_lines() == std::vector<std::string>{"SYNTAXERR deprecated use of single quote strings"};
            const bool single = described("'A'") == "0:'A'";
            std::exit(string && warned && single ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ExpressionTest, PlainCharsFollowTheTargetSign)
{
    // The same byte 0xFF is 255 with width 8 for an unsigned target char, and -1 with width -8 for
    // a signed one. The second half also leaves the flag at 0 for later tests.
    char_is_unsigned = 1;
    const ExprValue *value = expression("'\xff'");
    EXPECT_EQ(value->width, 8);
    pint expected;
    pint_from_int(expected, 255);
    EXPECT_EQ(value->value, expected);
    char_is_unsigned = 0;
    value = expression("'\xff'");
    EXPECT_EQ(value->width, -8);
    pint_from_int(expected, -1);
    EXPECT_EQ(value->value, expected);
}

TEST_F(ExpressionTest, TargetSizesGiveTheWidths)
{
    // Sizes are in bits. With a 16-bit int, 40000 exceeds 32767 and moves to long, while 0xFFFF is
    // exactly the limit of unsigned int, which a hexadecimal constant may take before long.
    target_sizes[TARGET_INT] = 16;
    target_sizes[TARGET_LONG] = 32;
    EXPECT_EQ(expression("10")->width, -16);
    EXPECT_EQ(expression("10L")->width, -32);
    EXPECT_EQ(expression("40000")->width, -32);  // too wide for a 16-bit int: long
    EXPECT_EQ(expression("0xFFFF")->width, 16);  // an unsigned int
    EXPECT_TRUE(message_lines().empty());
    // Long already had 32 bits, as the width of 10L in the suffix table shows, so int is the one
    // entry to put back.
    target_sizes[TARGET_INT] = 32;
}

TEST_F(ExpressionTest, AdjacentStringsAreJoinedWhole)
{
    // Either half fits a 16-bit length, but their sum of 80000 exceeds 65535, so a length cut to
    // 16 bits would show in the size.
    const std::string part(40000, 'x');
    const std::string text = "\"" + part + "\" \"" + part + "\"";
    const ExprValue *value = expression(text.c_str());
    ASSERT_EQ(value->kind, EXPR_STRING);
    EXPECT_EQ(value->text.size(), 80000u);
}

TEST_F(ExpressionTest, LongTokensGrowTheTokenBuffer)
{
    // The expected text repeats the full name after the identifier prefix, so a single lost
    // character fails the comparison.
    const std::string name(5000, 'n');
    EXPECT_EQ(described(name.c_str()), "2:" + name);
}

}  // namespace
