#include "support/memory.h"

#include "diagnostics/reporter.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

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
