#include "support/char_set.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The first member at or after `from` found one character at a time: what every scan must give.
std::size_t first_member(const CharSet &set, const std::string &text, std::size_t from)
{
    while (from < text.size() && !set.contains(text[from]))
        ++from;
    return from;
}

// Every start position of texts of every length around the four-character steps, with members at
// the first, middle and last places, none at all, and a NUL inside the text.
TEST(CharSet, ScansFindTheFirstMemberFromEveryPosition)
{
    static constexpr CharSet set("*\n\\");
    const std::string texts[] = {
        "",        "a",          "*",         "ab*",       "abc\n",      "abcd*",     "abcdefgh",
        "abcdefg\\", "*bcdefghi", "abc*efgh*", "a\nb\nc\nd\n", "long text without any of them",
        std::string("ab\0cd*ef", 8),          std::string("\0\0*", 3),
    };
    for (const std::string &text : texts) {
        for (std::size_t from = 0; from <= text.size(); ++from) {
            const char *begin = text.data();
            const char *end = begin + text.size();
            EXPECT_EQ(set.find_in(begin + from, end) - begin, static_cast<long>(first_member(set, text, from)))
                << '"' << text << "\" from " << from;
            EXPECT_EQ(set.find_in(text, from), first_member(set, text, from)) << '"' << text << "\" from " << from;
            // The NUL-ended scan stops at a member or at the first NUL, whichever comes first.
            const std::size_t nul = text.find('\0', from);
            const std::size_t member = first_member(set, text, from);
            const std::size_t expected = nul != std::string::npos && nul < member ? nul : member;
            EXPECT_EQ(set.find_in(begin + from) - begin, static_cast<long>(expected))
                << '"' << text << "\" from " << from;
        }
    }
}

TEST(CharSet, MembersAreTheCharactersGiven)
{
    static constexpr CharSet set("\"'\xe9");
    EXPECT_TRUE(set.contains('"'));
    EXPECT_TRUE(set.contains('\''));
    EXPECT_TRUE(set.contains('\xe9'));
    EXPECT_FALSE(set.contains('\0'));  // the NUL ends a scan without being a member
    EXPECT_FALSE(set.contains('a'));
}

}  // namespace
