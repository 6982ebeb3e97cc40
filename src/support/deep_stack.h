// Running the scan on a stack deep enough for 2000 nested levels.
#pragma once

// Calls body(context) on a large dedicated stack and returns when it returns. The caller waits
// meanwhile, so the process still runs one thing at a time. A nested call (from the body, on the
// same thread) runs body directly. The stack is reserved at the first call and kept for the later
// ones; a call from another thread while it is taken gets a stack of its own.
void run_with_deep_stack(void (*body)(void *), void *context);
