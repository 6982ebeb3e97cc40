// Checked allocation and small null-safe text primitives. Exhaustion never returns to the caller:
// it is the internal error ERRINTFCT ("memory overflow"), status 9.
#pragma once

#include <cstddef>

void *xmalloc(std::size_t size);
void *xcalloc(std::size_t count, std::size_t size);
void *xrealloc(void *block, std::size_t size);
void xrelease(void *block);
char *xstrdup(const char *text);

// Storage for small records that are made and released by the hundred thousand (the type model's,
// the symbol tables'): each size has a list of released places that the next record of that size
// takes, and new places are cut from large blocks, which stay for the process. `size` must be the
// one the record was allocated with. Under the address sanitizer each record is its own block, so
// that a use after release is still found.
void *record_allocate(std::size_t size);
void record_release(void *record, std::size_t size);
// The same, zero-filled.
void *record_allocate_zeroed(std::size_t size);

void zero_fill(void *block, std::size_t n);
const char *text_or_empty(const char *text);
void copy_text(const char *text, char *buffer);
int compare_texts(const char *a, const char *b);

// Longest result of xstrjoin (support/text.h).
constexpr int CONCAT_LIMIT = 61440;

// Makes a failed operator new end the run like a failed xmalloc.
void install_new_handler();

// Lets the heap of the calling thread, when it has one of its own, take large pages; called
// first thing by the thread that does a run's work.
void prepare_thread_heap();

// Reports memory overflow exactly as an exhausted allocation does; never returns.
[[noreturn]] void report_memory_overflow();

// Test seam: the allocation after `successes` more successful ones fails (negative: never).
void set_allocation_failure_after(long successes);
