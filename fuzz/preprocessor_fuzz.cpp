// The preprocessor on one text: the first byte chooses ANSI or K&R mode, the rest is the source.
#include "fuzz_support.h"

#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

namespace {

// Shared by every input of the process, so the macros one text defines must be gone before the
// next text is run.
HashNode *table[MACRO_BUCKETS];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int traditionalMode = data[0] & 1;
    const std::string text = input_text(data + 1, size - 1);
    char *result = nullptr;
    const int status = run_input([&] {
        pp.output.line = 0;
        pp_init(traditionalMode ? CDialect::traditional : CDialect::ansi, nullptr, nullptr, nullptr, table, 0);
        pp_preprocess_text(text.c_str(), 1, "fuzz.c", 1, &result, table, report_message);
    });
    // run_input gives -1 when the body ran to its end; 0 or more means RunEnded cut the
    // preprocessing short.
    if (status >= 0)
        pp_abandon_run();
    // Run through run_input as well, so that a RunEnded thrown by the reset does not leave the
    // fuzz target.
    run_input([&] { pp_reset(table, 1); });
    xrelease(result);
    reset_run_settings();
    return 0;
}
