/*
 * Checks bounded concatenation, the allocation wrappers and the null-tolerant text helpers.
 * Ordinary results are compared in the test process, while calls that end the run go through
 * EXPECT_EXIT, which runs them in a child process and checks exit code 9 and the text on stderr.
 * Failure countdowns, new handlers and report sinks set inside such a statement therefore vanish
 * with the child.
 */
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

// Used as a regular expression that must match all of stderr; it holds no special characters, so
// it matches literally.
constexpr const char *OVERFLOW_LINE = "Quorvo-S-ERRINTFCT,  Internal error in the function memory overflow\n";

// %2 takes the name of the failing function, for example "xstrcat (2)" or "memory overflow". The
// death tests match the finished text, so each calls this before its first EXPECT_EXIT.
void register_errintfct() { message_catalogue.insert("ERRINTFCT", "%1Internal error in the function %2"); }

TEST(Concatenation, JoinsTextsUpToTheNullPointer)
{
    // The limit leaves out the terminating null, hence the extra byte.
    std::vector<char> dest(CONCAT_LIMIT + 1, '\0');
    xstrcpy(dest.data(), "ab", "", "cd", nullptr);
    EXPECT_STREQ(dest.data(), "abcd");
    xstrcat(dest.data(), "e", "fg", nullptr);
    EXPECT_STREQ(dest.data(), "abcdefg");
    // An empty list still writes the terminator, so the old text is gone.
    xstrcpy(dest.data(), nullptr);
    EXPECT_STREQ(dest.data(), "");
}

TEST(Concatenation, CutsSilentlyAtTheLimit)
{
    const std::string chunk(40000, 'x');
    std::vector<char> dest(CONCAT_LIMIT + 1, '\0');
    // The two chunks alone make 80000 characters, which uses up the limit, so nothing of "tail"
    // arrives.
    xstrcpy(dest.data(), chunk.c_str(), chunk.c_str(), "tail", nullptr);
    EXPECT_EQ(std::string(dest.data()), std::string(CONCAT_LIMIT, 'x'));
    xstrcat(dest.data(), "more", nullptr);
    EXPECT_EQ(std::string(dest.data()).size(), static_cast<std::size_t>(CONCAT_LIMIT));

    dest[0] = '\0';
    // Room for one character is left, so the cut falls inside "z!" and keeps only the z.
    xstrcat(dest.data(), std::string(CONCAT_LIMIT - 1, 'y').c_str(), "z!", nullptr);
    EXPECT_EQ(std::string(dest.data()), std::string(CONCAT_LIMIT - 1, 'y') + "z");
}

TEST(ConcatenationDeath, MisuseEndsTheRunWithAnInternalError)
{
    register_errintfct();
    char dest[16] = "ab";
    // The destination is refused as a source, even as a later argument; a null destination is told
    // apart by the "(2)" after the name.
    EXPECT_EXIT(xstrcat(dest, "x", dest, nullptr), testing::ExitedWithCode(9),
                testing::MatchesRegex("Quorvo-S-ERRINTFCT,  Internal error in the function xstrcat\n"));
    EXPECT_EXIT(xstrcpy(dest, dest, nullptr), testing::ExitedWithCode(9),
                testing::MatchesRegex("Quorvo-S-ERRINTFCT,  Internal error in the function xstrcpy\n"));
    EXPECT_EXIT(xstrcat(nullptr, "x", nullptr), testing::ExitedWithCode(9),
                testing::MatchesRegex("Quorvo-S-ERRINTFCT,  Internal error in the function xstrcat \\(2\\)\n"));
    EXPECT_EXIT(xstrcpy(nullptr, "x", nullptr), testing::ExitedWithCode(9),
                testing::MatchesRegex("Quorvo-S-ERRINTFCT,  Internal error in the function xstrcpy \\(2\\)\n"));
}

TEST(AllocationDeath, ExhaustionIsMemoryOverflow)
{
    register_errintfct();
    // Two allocations succeed and the third fails. Releasing the blocks does not restore the
    // count, and xrealloc of a null pointer counts as an allocation.
    EXPECT_EXIT(
        {
            set_allocation_failure_after(2);
            xrelease(xmalloc(8));
            xrelease(xcalloc(2, 8));
            xrealloc(nullptr, 8);
        },
        testing::ExitedWithCode(9), testing::MatchesRegex(OVERFLOW_LINE));
    EXPECT_EXIT(
        {
            set_allocation_failure_after(0);
            xstrdup("text");
        },
        testing::ExitedWithCode(9), testing::MatchesRegex(OVERFLOW_LINE));
}

TEST(AllocationDeath, AFailedNewIsMemoryOverflowToo)
{
    register_errintfct();
    // The handler that operator new calls when it finds no memory.
    EXPECT_EXIT(
        {
            install_new_handler();
            std::get_new_handler()();
        },
        testing::ExitedWithCode(9), testing::MatchesRegex(OVERFLOW_LINE));
#ifndef __SANITIZE_ADDRESS__
    // A real failed new (the address sanitizer's allocator reports such a request itself).
    EXPECT_EXIT(
        {
            install_new_handler();
            volatile std::size_t huge = static_cast<std::size_t>(-1) / 4;
            char *block = new char[huge];
            block[0] = 1;
        },
        testing::ExitedWithCode(9), testing::MatchesRegex(OVERFLOW_LINE));
#endif
}

// The sink stands in for the second failure by calling the report again. The empty pattern demands
// that nothing reaches stderr.
TEST(AllocationDeath, ExhaustionWhileReportingItEndsTheRunAllTheSame)
{
    register_errintfct();
    // The report of the overflow itself runs out of memory: the new handler enters the report
    // again, which must end the run rather than recurse.
    EXPECT_EXIT(
        {
            set_report_sink([](const std::string &) { report_memory_overflow(); });
            report_memory_overflow();
        },
        testing::ExitedWithCode(9), testing::MatchesRegex(""));
}

TEST(NullSafeTexts, CompareCopyAndEmpty)
{
    struct Case {
        const char *a;
        const char *b;
        int expected;
    };
    // A null on either side gives -1, even when both are null. Otherwise the result is the
    // difference of the first unequal bytes, taken as signed: "ab" against "abc" gives 0 - 99 =
    // -99, and "\x80" against "a" gives -128 - 97 = -225.
    const Case cases[] = {
        {nullptr, "x", -1}, {"x", nullptr, -1}, {nullptr, nullptr, -1}, {"abc", "abc", 0},
        {"abd", "abc", 1},  {"ab", "abc", -'c'}, {"\x80", "a", -128 - 'a'},
    };
    for (const Case &c : cases)
        EXPECT_EQ(compare_texts(c.a, c.b), c.expected) << (c.a ? c.a : "null") << " / " << (c.b ? c.b : "null");

    char buffer[8] = "junk";
    copy_text(nullptr, buffer);
    EXPECT_STREQ(buffer, "");
    copy_text("abc", buffer);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_STREQ(text_or_empty(nullptr), "");
    EXPECT_STREQ(text_or_empty("t"), "t");
    // Index 2 still holds the 'c' of "abc", so a zero there shows that the fill goes beyond the
    // first byte.
    zero_fill(buffer, sizeof buffer);
    EXPECT_EQ(buffer[2], '\0');
}

}  // namespace
