/*
 * Checks trimming, padding, upper-casing, joining and path comparison, mostly through tables of
 * inputs with expected results. Helpers that write into a caller's buffer are run on one buffer
 * again and again, so each call must terminate its own result. Joined texts are allocated instead,
 * and the test releases each one with xrelease.
 */
#include "support/memory.h"
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, TrimBounds)
{
    struct Case {
        const char *text;
        int leading;
        int length;
        const char *rest;
    };
    // The returned rest starts at the first character that is not a blank or tab but keeps the
    // trailing ones; only the length leaves them out. "\tab  \t" gives leading 1, length 2 and the
    // rest "ab  \t".
    const Case cases[] = {
        {"  x\t", 2, 1, "x\t"},
        {"", 0, 0, ""},
        {" \t \t", 4, 0, ""},
        {"a b", 0, 3, "a b"},
        {"\tab  \t", 1, 2, "ab  \t"},
    };
    for (const Case &c : cases) {
        // Starting at -1 shows that both outputs are written even for an empty text.
        int leading = -1;
        int length = -1;
        EXPECT_STREQ(trim_bounds(c.text, &leading, &length), c.rest);
        EXPECT_EQ(leading, c.leading) << '"' << c.text << '"';
        EXPECT_EQ(length, c.length) << '"' << c.text << '"';
    }
}

TEST(Text, CopyTrimmedAndPad)
{
    char buffer[32];
    copy_trimmed(" \t ", buffer);
    EXPECT_STREQ(buffer, "");
    copy_trimmed("\t a b \t", buffer);
    EXPECT_STREQ(buffer, "a b");

    struct Case {
        const char *text;
        int width;
        const char *expected;
    };
    // The width both fills and cuts: 5 turns "abc" into "abc..", 2 into "ab". Zero or a negative
    // width gives an empty text.
    const Case cases[] = {{"abc", 5, "abc.."}, {"abc", 2, "ab"}, {"abc", 0, ""}, {"abc", -3, ""}, {"", 3, "..."}};
    for (const Case &c : cases) {
        pad_text(c.text, '.', c.width, buffer);
        EXPECT_STREQ(buffer, c.expected) << c.text << " " << c.width;
    }
}

TEST(Text, UpperCaseIsAsciiOnly)
{
    char text[] = "abz_AZ09\xe9\xff";
    upper_case_text(text);
    EXPECT_STREQ(text, "ABZ_AZ09\xe9\xff");
}

TEST(Text, JoinAllocatesTheConcatenation)
{
    // Even without any characters to join, the result is an allocated empty text, not null.
    char *empty = xstrjoin("", nullptr);
    EXPECT_STREQ(empty, "");
    xrelease(empty);
    char *none = xstrjoin(nullptr);
    EXPECT_STREQ(none, "");
    xrelease(none);
    char *joined = xstrjoin("a", "", "bc", "d", nullptr);
    EXPECT_STREQ(joined, "abcd");
    xrelease(joined);

    const std::string chunk(50000, 'j');
    char *cut = xstrjoin(chunk.c_str(), chunk.c_str(), nullptr);
    EXPECT_EQ(std::string(cut), std::string(CONCAT_LIMIT, 'j'));
    xrelease(cut);
}

TEST(Text, SamePathPrefix)
{
    struct Case {
        const char *a;
        const char *b;
        int n;
        int expected;
    };
    // The result is 0 for a match and 1 for a difference, and n counts characters of a. Two texts
    // that end together before n runs out still match.
    const Case cases[] = {
        {"C:/usr/a", "/usr/a", 8, 0},  // the drive of a is skipped and n reduced by 2
        {"/usr/a", "C:/usr/a", 6, 0},  // the drive of b is skipped
        {"a//b", "a\\b", 4, 0},        // separator runs of either style match
        {"a/b", "a//b", 3, 0},
        {"C:/x", "D:/x", 4, 1},
        {"a/b", "a_b", 3, 1},
        {"abc", "abd", 2, 0},
        {"abc", "abd", 3, 1},
        {"ab", "ab", 5, 0},
        {"ab", "abc", 5, 1},
        {"x", "y", 0, 0},
        {"a//", "a/", 2, 0},  // the count runs out inside a run of separators
    };
    for (const Case &c : cases)
        EXPECT_EQ(same_path_prefix(c.a, c.b, c.n), c.expected) << c.a << " ~ " << c.b << " / " << c.n;
}

}  // namespace
