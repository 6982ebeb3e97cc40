// The parser traces that YYDEBUG turns on, on standard output.
#include "expression_support.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class Traces : public ExpressionTest {
protected:
    std::string traced(const char *text, const char *level = "1")
    {
        setenv("YYDEBUG", level, 1);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        expression(text);
        errors = ::testing::internal::GetCapturedStderr();
        std::string out = ::testing::internal::GetCapturedStdout();
        unsetenv("YYDEBUG");
        return out;
    }
    std::string errors;
};

TEST_F(Traces, FollowTheParserMoves)
{
    const std::vector<std::string> lines = lines_of(traced("1"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "C_tvexp_debug: state 0, reading 258 (CONSTANT)");
    const std::regex end("C_tvexp_debug: state [0-9]+, reading 0 \\(end-of-file\\)");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return std::regex_match(l, end); }));
    const std::regex form("C_tvexp_debug: (state [0-9]+, (reading [0-9]+ \\(.*\\)|shifting to state [0-9]+|"
                          "reducing by rule [0-9]+ \\(.*\\))|after reduction, shifting from state [0-9]+ to state "
                          "[0-9]+)");
    for (const std::string &line : lines)
        EXPECT_TRUE(std::regex_match(line, form)) << line;
    const std::regex rule2("C_tvexp_debug: state [0-9]+, reducing by rule 2 \\(primary_expr : CONSTANT\\)");
    const std::regex rule80(
        "C_tvexp_debug: state [0-9]+, reducing by rule 80 \\(initializer_or_empty : initializer\\)");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return std::regex_match(l, rule2); }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string &l) { return std::regex_match(l, rule80); }));
    const std::regex accept("C_tvexp_debug: after reduction, shifting from state 0 to state [0-9]+");
    EXPECT_TRUE(std::regex_match(lines.back(), accept)) << lines.back();
    EXPECT_EQ(errors, "");  // the generated parser's own traces stay off
}

TEST_F(Traces, ShowTheErrorRecovery)
{
    const std::string out = traced("{(1 + ]), 2}", "9");
    EXPECT_NE(out.find("C_tvexp_debug: error recovery discarding state "), std::string::npos) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("C_tvexp_debug: state [0-9]+, error recovery shifting to state [0-9]+\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("C_tvexp_debug: state [0-9]+, error recovery discards token 93 \\(']'\\)\n")))
        << out;
    EXPECT_NE(out.find("reducing by rule 5 (primary_expr : '(' error ')')"), std::string::npos) << out;
}

TEST_F(Traces, NameUnknownTokensIllegal)
{
    const std::string out = traced("@");
    EXPECT_NE(out.find("C_tvexp_debug: state 0, reading 64 (illegal-symbol)\n"), std::string::npos) << out;
}

TEST_F(Traces, NeedADigitFromOneToNine)
{
    EXPECT_EQ(traced("1", "0"), "");
    EXPECT_EQ(traced("1", "x"), "");
    EXPECT_EQ(traced("1", ""), "");
    ::testing::internal::CaptureStdout();
    expression("1");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
