// The template run on one tested file: the input is written to fuzz.c in the working directory
// and the run writes fuzz.ptu beside it, with the default options.
#include "fuzz_support.h"

#include "generator/name_uses.h"
#include "generator/output.h"
#include "declarations/symbol_table.h"
#include "generator/generate.h"
#include "generator/header.h"
#include "generator/include_copy.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "support/deep_stack.h"
#include "support/files_read.h"
#include "preprocessor/pp_state.h"

#include <cstdio>
#include <fstream>

namespace {

// What a run leaves in the long-lived tables, the template stream and the scanners; the tables
// are cleared, not freed, as between two sections of one run.
void reset_template_run()
{
    pp_abandon_run();
    run_input([] { release_tested_file_table(); });
    for (const AnalysisTables &tables : {environment_tables(), used_file_tables(), scratch_tables()}) {
        run_input([&] { pp_reset(tables.state->macros, 1); });
        clear_table(tables.table);
    }
    reset_pp_state();
    if (template_stream != nullptr)
        std::fclose(template_stream);
    template_stream = nullptr;
    discard_output_files();
    forget_files_read();
    reset_include_scanner();
    reset_name_uses();
    settings = Settings{};
    reset_run_settings();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::ofstream("fuzz.c", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    settings.tested_file = "fuzz.c";
    settings.generated_file = "fuzz.ptu";
    // One deep stack for the whole run: each preprocessing would otherwise start a thread of its own.
    run_input([] {
        run_with_deep_stack([](void *) { generate_template("ziriravodo fuzz.c fuzz.ptu"); }, nullptr);
    });
    reset_template_run();
    std::remove("fuzz.ptu");
    std::remove("fuzz.ptu_bck");
    return 0;
}
