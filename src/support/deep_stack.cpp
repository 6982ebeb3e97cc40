// Includes and macro arguments recurse through the scanner once per nested level: 2000 levels of
// that need more than the usual 8 MB main stack (sanitizer builds make frames several times
// larger). The scan therefore runs on a stack of its own, reserved but only touched as needed.
#include "support/deep_stack.h"

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <csignal>
#include <exception>

namespace {

constexpr unsigned long DEEP_STACK_SIZE = 1UL << 30;
constexpr unsigned long GUARD_SIZE = 1UL << 16;

thread_local bool on_deep_stack = false;  // the calling thread runs on the deep stack

// The stack is reserved at the first call and kept for the process: a later call takes it again,
// and the end of a call neither clears nor unmaps a gigabyte of address space, which the system
// walks through to do either. A call that finds it taken (by another thread's call) gets one of
// its own from the thread library.
void *kept_stack = nullptr;
std::atomic<bool> kept_stack_taken{false};

// A stack with a guard below it, where running past its end faults instead of writing into
// whatever lies there; null when the system has no room for it.
void *reserve_stack()
{
    void *area = mmap(nullptr, GUARD_SIZE + DEEP_STACK_SIZE, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (area == MAP_FAILED)
        return nullptr;
    if (mprotect(area, GUARD_SIZE, PROT_NONE) != 0) {
        munmap(area, GUARD_SIZE + DEEP_STACK_SIZE);
        return nullptr;
    }
    return static_cast<char *>(area) + GUARD_SIZE;
}

struct Call {
    void (*body)(void *);
    void *context;
    sigset_t signals;  // the caller's signal mask, which the body runs with
    std::exception_ptr failure;  // what ended the body early, handed back to the caller
};

void *run_call(void *argument)
{
    auto *call = static_cast<Call *>(argument);
    pthread_sigmask(SIG_SETMASK, &call->signals, nullptr);
    on_deep_stack = true;
    try {
        call->body(call->context);
    } catch (...) {
        call->failure = std::current_exception();
    }
    on_deep_stack = false;
    return nullptr;
}

}  // namespace

void run_with_deep_stack(void (*body)(void *), void *context)
{
    if (on_deep_stack) {
        body(context);
        return;
    }
    // The interruptions a run handles go to the thread that does the work, never to the caller
    // waiting for it: the work blocks them for the moment a temporary output is created and
    // recorded, so that the handler always finds every file it must remove.
    Call call{body, context, {}, nullptr};
    sigset_t interruptions;
    sigemptyset(&interruptions);
    sigaddset(&interruptions, SIGINT);
    sigaddset(&interruptions, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &interruptions, &call.signals);
    const bool kept = !kept_stack_taken.exchange(true);
    if (kept && kept_stack == nullptr)
        kept_stack = reserve_stack();
    pthread_attr_t attributes;
    pthread_t runner;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        const bool sized = kept && kept_stack != nullptr
                               ? pthread_attr_setstack(&attributes, kept_stack, DEEP_STACK_SIZE) == 0
                               : pthread_attr_setstacksize(&attributes, DEEP_STACK_SIZE) == 0;
        started = sized && pthread_create(&runner, &attributes, run_call, &call) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started)
        pthread_join(runner, nullptr);
    if (kept)
        kept_stack_taken = false;
    pthread_sigmask(SIG_SETMASK, &call.signals, nullptr);
    if (!started)
        body(context);  // no room for a dedicated stack: the usual one has to do
    else if (call.failure)
        std::rethrow_exception(call.failure);
}
