// Includes and macro arguments recurse through the scanner once per nested level: 2000 levels of
// that need more than the usual 8 MB main stack (sanitizer builds make frames several times
// larger). The scan therefore runs on a stack of its own, reserved but only touched as needed.
#include "support/deep_stack.h"

#include <pthread.h>

#include <csignal>
#include <exception>

namespace {

constexpr unsigned long DEEP_STACK_SIZE = 1UL << 30;

bool on_deep_stack = false;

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
    pthread_attr_t attributes;
    pthread_t runner;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        started = pthread_attr_setstacksize(&attributes, DEEP_STACK_SIZE) == 0 &&
                  pthread_create(&runner, &attributes, run_call, &call) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started)
        pthread_join(runner, nullptr);
    pthread_sigmask(SIG_SETMASK, &call.signals, nullptr);
    if (!started)
        body(context);  // no room for a dedicated stack: the usual one has to do
    else if (call.failure)
        std::rethrow_exception(call.failure);
}
