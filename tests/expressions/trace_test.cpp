// The parser traces that YYDEBUG turns on, on standard output.
#include "expression_support.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// getline drops the line ends, and a final newline adds no empty last entry. An empty text gives
// an empty vector, so callers check for that before using front() or back().
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether `text` is exactly `format` (integers as %d, names and rule texts in parentheses as
// "(...)", which must close the line).
bool matches(const std::string &text, const std::string &format)
{
    std::size_t t = 0;
    for (std::size_t f = 0; f < format.size(); ++f) {
        if (format.compare(f, 2, "%d") == 0) {
            // Takes as many digits as there are and needs at least one; a sign is not accepted.
            // The cast avoids undefined behaviour in isdigit for negative chars.
            const std::size_t start = t;
            while (t < text.size() && std::isdigit(static_cast<unsigned char>(text[t])))
                ++t;
            if (t == start)
                return false;
            // Steps over the '%', and the increment of the loop then steps over the 'd'.
            ++f;
        } else if (format.compare(f, 5, "(...)") == 0) {
            // Accepts whatever stands between the first parenthesis and the one that ends the
            // line, so "(CONSTANT)" fits. The last condition requires "(...)" to be the end of the
            // format as well.
            return t < text.size() && text[t] == '(' && text.back() == ')' && f + 5 == format.size();
        } else if (t >= text.size() || text[t++] != format[f]) {
            return false;
        }
    }
    // Text left over after the end of the format is a mismatch.
    return t == text.size();
}

bool any_matches(const std::vector<std::string> &lines, const std::string &format)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string &line) { return matches(line, format); });
}

class Traces : public ExpressionTest {
protected:
    // Runs one parse with YYDEBUG set and returns its standard output, leaving standard error in
    // the errors member. The variable is removed again at the end so that later parses print no
    // traces.
    std::string traced(const char *text, const char *level = "1")
    {
        setenv("YYDEBUG", level, 1);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        expression(text);
        // Both captures have to be closed before the next call, because GoogleTest allows one
        // capture per stream at a time.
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
    // Each line of the trace must fit one of these forms, so an unexpected kind of line fails the
    // test and not just a missing one.
    const char *const forms[] = {"C_tvexp_debug: state %d, reading %d (...)", "C_tvexp_debug: state %d, shifting to state %d",
                                 "C_tvexp_debug: state %d, reducing by rule %d (...)",
                                 "C_tvexp_debug: after reduction, shifting from state %d to state %d"};
    for (const std::string &line : lines)
        EXPECT_TRUE(std::any_of(std::begin(forms), std::end(forms), [&](const char *f) { return matches(line, f); }))
            << line;
    EXPECT_TRUE(any_matches(lines, "C_tvexp_debug: state %d, reading 0 (end-of-file)"));
    EXPECT_TRUE(any_matches(lines, "C_tvexp_debug: state %d, reducing by rule 2 (primary_expr : CONSTANT)"));
    EXPECT_TRUE(any_matches(lines, "C_tvexp_debug: state %d, reducing by rule 80 (initializer_or_empty : initializer)"));
    EXPECT_TRUE(matches(lines.back(), "C_tvexp_debug: after reduction, shifting from state 0 to state %d")) << lines.back();
    EXPECT_EQ(errors, "");  // the generated parser's own traces stay off
}

TEST_F(Traces, ShowTheErrorRecovery)
{
    // The ']' cannot follow "1 +", so the parser drops states until the error rule fits, discards
    // tokens up to the ')' and reduces by rule 5. The checks below look for these moves one by
    // one.
    const std::string out = traced("{(1 + ]), 2}", "9");
    EXPECT_NE(out.find("C_tvexp_debug: error recovery discarding state "), std::string::npos) << out;
    const std::vector<std::string> lines = lines_of(out);
    EXPECT_TRUE(any_matches(lines, "C_tvexp_debug: state %d, error recovery shifting to state %d")) << out;
    // A token of a single character is numbered by its character code, and ']' is 93 in ASCII.
    EXPECT_TRUE(any_matches(lines, "C_tvexp_debug: state %d, error recovery discards token 93 (']')")) << out;
    EXPECT_NE(out.find("reducing by rule 5 (primary_expr : '(' error ')')"), std::string::npos) << out;
}

TEST_F(Traces, NameUnknownTokensIllegal)
{
    // '@' arrives under its ASCII code 64, and as the grammar has no such token the trace has no
    // name to print for it.
    const std::string out = traced("@");
    EXPECT_NE(out.find("C_tvexp_debug: state 0, reading 64 (illegal-symbol)\n"), std::string::npos) << out;
}

TEST_F(Traces, NeedADigitFromOneToNine)
{
    EXPECT_EQ(traced("1", "0"), "");
    EXPECT_EQ(traced("1", "x"), "");
    EXPECT_EQ(traced("1", ""), "");
    ::testing::internal::CaptureStdout();
    // traced() would set the variable, so this case captures the output itself to cover the state
    // where YYDEBUG is absent.
    expression("1");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
