#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

constexpr const char *OVERFLOW_LINE = "Quorvo-S-ERRINTFCT,  Internal error in the function memory overflow\n";

void register_errintfct() { message_catalogue.insert("ERRINTFCT", "%1Internal error in the function %2"); }

TEST(AllocationDeath, ExhaustionIsMemoryOverflow)
{
    register_errintfct();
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
    zero_fill(buffer, sizeof buffer);
    EXPECT_EQ(buffer[2], '\0');
}

}  // namespace
