#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Used as a regular expression that must match all of stderr; it holds no special characters, so
// it matches literally.
constexpr const char *OVERFLOW_LINE = "Quorvo-S-ERRINTFCT,  Internal error in the function memory overflow\n";

// %2 takes the name of the failing function, for example "xstrcat (2)" or "memory overflow". The
// death tests match the finished text, so each calls this before its first EXPECT_EXIT.
void register_errintfct() { message_catalogue.insert("ERRINTFCT", "%1Internal error in the function %2"); }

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

// Records of many sizes, some released and allocated again in between: every live record keeps
// what was written into it, whatever the pool hands out next.
TEST(RecordAllocation, LiveRecordsNeverShareTheirPlaces)
{
    struct Live {
        unsigned char *record;
        std::size_t size;
        unsigned char fill;
    };
    std::vector<Live> live;
    const auto allocate = [&live](std::size_t size, unsigned char fill) {
        auto *record = static_cast<unsigned char *>(record_allocate(size));
        std::memset(record, fill, size);
        live.push_back({record, size, fill});
    };
    const auto intact = [](const Live &l) {
        for (std::size_t i = 0; i < l.size; ++i)
            if (l.record[i] != l.fill)
                return false;
        return true;
    };
    // Sizes around the size classes, a record of the largest pooled size and larger ones, enough
    // of them to take several blocks.
    const std::size_t sizes[] = {1, 8, 15, 16, 17, 24, 40, 100, 511, 512, 513, 4096};
    for (int round = 0; round < 3000; ++round)
        for (std::size_t size : sizes)
            allocate(size, static_cast<unsigned char>(live.size() % 251 + 1));
    // Every other record goes; those that stay must not be touched by the next ones.
    std::vector<Live> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (i % 2 == 0)
            record_release(live[i].record, live[i].size);
        else
            kept.push_back(live[i]);
    }
    live = kept;
    for (int round = 0; round < 2000; ++round)
        for (std::size_t size : sizes)
            allocate(size, static_cast<unsigned char>(live.size() % 251 + 1));
    std::size_t damaged = 0;
    for (const Live &l : live)
        damaged += intact(l) ? 0 : 1;
    EXPECT_EQ(damaged, 0u);
    for (const Live &l : live)
        record_release(l.record, l.size);
    record_release(nullptr, 16);  // nothing to release
}

#if defined(__GLIBC__) && UINTPTR_MAX > 0xffffffffu && !defined(__SANITIZE_ADDRESS__)
TEST(ThreadHeap, ARunsAllocationsBeginPastTheFirstTwoMegabytesOfItsHeap)
{
    // A process of its own, whose first thread after the main one gets a fresh heap.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            constexpr std::uintptr_t reservation = std::uintptr_t{64} << 20;
            constexpr std::uintptr_t large_page = std::uintptr_t{2} << 20;
            std::vector<std::uintptr_t> offsets;
            std::thread worker([&offsets] {
                prepare_thread_heap();
                // (The smallest size would take back the block that the preparation freed.)
                for (std::size_t size : {100, 5000, 60000}) {
                    void *block = xmalloc(size);
                    std::memset(block, 1, size);
                    offsets.push_back(reinterpret_cast<std::uintptr_t>(block) & (reservation - 1));
                }
                // Asked again, as by a later run on the same heap: nothing more is set aside.
                prepare_thread_heap();
                offsets.push_back(reinterpret_cast<std::uintptr_t>(xmalloc(100)) & (reservation - 1));
            });
            worker.join();
            for (std::uintptr_t offset : offsets)
                if (offset < large_page || offset >= 2 * large_page)
                    std::exit(1);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
