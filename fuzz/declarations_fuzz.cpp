// The declaration parser on one preprocessed text: the first byte chooses whether function bodies
// are kept, the rest is the text.
#include "fuzz_support.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int keepBodies = data[0] & 1;
    const std::string text = input_text(data + 1, size - 1);
    static SymbolTable *table = new SymbolTable;
    run_input([&] { parse_declarations(text.c_str(), table, "", "fuzz.i", 1, report_message, keepBodies); });
    clear_table(table);
    reset_run_settings();
    return 0;
}
