#include "support/memory.h"

#include "diagnostics/reporter.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#ifdef __GLIBC__
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#endif

namespace {

long failure_countdown = -1;  // test seam: allocations left before one fails

bool allocation_fails()
{
    if (failure_countdown < 0)
        return false;
    if (failure_countdown == 0)
        return true;
    --failure_countdown;
    return false;
}

void *checked(void *block)
{
    if (!block)
        report_memory_overflow();
    return block;
}

}  // namespace

void report_memory_overflow()
{
    // Writing the message needs memory too. When that fails as well, this is entered again from
    // the new handler: end the run at once instead of recursing until the stack is gone.
    static bool reporting = false;
    if (reporting) {
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(9);
    }
    // Cleared again only where the end of the run gives control back (a fuzzing build).
    struct Reporting {
        Reporting() { reporting = true; }
        ~Reporting() { reporting = false; }
    } const scope;
    report_internal_error("ERRINTFCT",
                          QCoreApplication::translate("Error Parameter", "memory overflow",
                                                      "Used as a parameter for 'ERRINTFCT' error message"));
}

void *xmalloc(std::size_t size)
{
    if (allocation_fails())
        report_memory_overflow();
    return checked(std::malloc(size ? size : 1));
}

void *xcalloc(std::size_t count, std::size_t size)
{
    if (allocation_fails())
        report_memory_overflow();
    return checked(std::calloc(count ? count : 1, size ? size : 1));
}

void *xrealloc(void *block, std::size_t size)
{
    if (allocation_fails())
        report_memory_overflow();
    return checked(std::realloc(block, size ? size : 1));
}

void xrelease(void *block) { std::free(block); }

char *xstrdup(const char *text)
{
    const std::size_t length = std::strlen(text);
    auto *copy = static_cast<char *>(xmalloc(length + 1));
    std::memcpy(copy, text, length + 1);
    return copy;
}

namespace {

#ifndef __SANITIZE_ADDRESS__
constexpr std::size_t RECORD_GRAIN = alignof(std::max_align_t);
constexpr std::size_t LARGEST_POOLED_RECORD = 512;
constexpr std::size_t RECORD_BLOCK_SIZE = 64 << 10;

struct ReleasedRecord {
    ReleasedRecord *next;
};

struct RecordPool {
    ReleasedRecord *released[LARGEST_POOLED_RECORD / RECORD_GRAIN + 1] = {};
    char *unused = nullptr;  // the part of the last block not handed out yet
    std::size_t unusedSize = 0;
};

RecordPool record_pool;

std::size_t size_class(std::size_t size) { return (size + RECORD_GRAIN - 1) / RECORD_GRAIN; }
#endif

}  // namespace

void *record_allocate(std::size_t size)
{
#ifndef __SANITIZE_ADDRESS__
    if (size == 0 || size > LARGEST_POOLED_RECORD)
        return xmalloc(size);
    const std::size_t sizeClass = size_class(size);
    ReleasedRecord *&released = record_pool.released[sizeClass];
    if (released != nullptr) {
        void *record = released;
        released = released->next;
        return record;
    }
    const std::size_t placeSize = sizeClass * RECORD_GRAIN;
    if (record_pool.unusedSize < placeSize) {
        record_pool.unused = static_cast<char *>(xmalloc(RECORD_BLOCK_SIZE));
        record_pool.unusedSize = RECORD_BLOCK_SIZE;
    }
    void *record = record_pool.unused;
    record_pool.unused += placeSize;
    record_pool.unusedSize -= placeSize;
    return record;
#else
    return xmalloc(size);
#endif
}

void *record_allocate_zeroed(std::size_t size)
{
    void *record = record_allocate(size);
    std::memset(record, 0, size);
    return record;
}

void record_release(void *record, std::size_t size)
{
#ifndef __SANITIZE_ADDRESS__
    if (record == nullptr)
        return;
    if (size == 0 || size > LARGEST_POOLED_RECORD) {
        xrelease(record);
        return;
    }
    ReleasedRecord *&released = record_pool.released[size_class(size)];
    released = new (record) ReleasedRecord{released};
#else
    (void)size;
    xrelease(record);
#endif
}

void zero_fill(void *block, std::size_t n) { std::memset(block, 0, n); }

const char *text_or_empty(const char *text) { return text ? text : ""; }

void copy_text(const char *text, char *buffer)
{
    if (!text) {
        buffer[0] = '\0';
        return;
    }
    std::strcpy(buffer, text);
}

int compare_texts(const char *a, const char *b)
{
    if (!a || !b)
        return -1;
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    const int difference = static_cast<signed char>(*a) - static_cast<signed char>(*b);
    return difference;
}

void install_new_handler()
{
    std::set_new_handler([] { report_memory_overflow(); });
}

void set_allocation_failure_after(long successes) { failure_countdown = successes; }

void prepare_thread_heap()
{
#if defined(__GLIBC__) && UINTPTR_MAX > 0xffffffffu && !defined(__SANITIZE_ADDRESS__)
    // A thread's first allocation gives it a heap of its own: on 64-bit systems a 64 MB
    // reservation aligned on its size, which the heap grows in. Where the system offers large
    // pages on request, 8 MB of it take them: a run fills them in hundreds of page faults fewer
    // (one fault maps 2 MB, not 4 KB). Beyond them the heap keeps small pages, so that the last
    // large page of a big run does not make megabytes it never touches resident.
    constexpr std::uintptr_t heap_reservation = std::uintptr_t{64} << 20;
    constexpr std::size_t large_page = std::size_t{2} << 20;
    constexpr std::size_t large_pages_part = 4 * large_page;
    void *volatile probe = std::malloc(1);  // volatile: the allocation is made, not elided
    const auto address = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    const auto main_heap_end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (address < main_heap_end && main_heap_end - address < heap_reservation)
        return;  // the main thread's heap, which the program shares with the libraries
    const std::uintptr_t heap = address & ~(heap_reservation - 1);
    // The heap's header is already on small pages, and a large page can no longer come where
    // small ones are: the large pages begin at the heap's second 2 MB, and a fresh heap's first
    // 2 MB are filled with blocks that stay allocated for the whole process, so that the run's
    // allocations begin there. Only the blocks' headers are touched; each block is below the size
    // from which the C library maps a block of its own. A heap that a thread used before keeps
    // its blocks, and the first blocks of a heap come from its start.
    const std::uintptr_t large_start = heap + large_page;
    madvise(reinterpret_cast<void *>(large_start), large_pages_part, MADV_HUGEPAGE);
    constexpr std::size_t filler_size = std::size_t{124} << 10;  // the library maps from 128 KB on
    static void *fillers[large_page / filler_size + 1];
    if (fillers[0] != nullptr || address - heap >= filler_size)
        return;
    for (void *&filler : fillers) {
        filler = std::malloc(filler_size);
        const auto start = reinterpret_cast<std::uintptr_t>(filler);
        if (start < heap || start + filler_size >= large_start)
            break;
    }
#endif
}
