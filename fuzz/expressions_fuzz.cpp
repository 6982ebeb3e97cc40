// The expression parser on one text: the bytes before the first NUL are declarations parsed
// first (so that the expression can name their identifiers and types), the rest is the expression,
// which is parsed, typed and written back as C.
#include "fuzz_support.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "expressions/expressions.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_fuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::string input = input_text(data, size);
    const std::size_t split = input.find('\0');
    const std::string declarations = split == std::string::npos ? std::string() : input.substr(0, split);
    const std::string expression = split == std::string::npos ? input : input.substr(split + 1);
    static SymbolTable *table = new SymbolTable;
    ExprValue *value = nullptr;
    run_input([&] {
        parse_declarations(declarations.c_str(), table, "", "fuzz.i", 1, report_message, 0);
        value = parse_expression(expression.c_str(), "fuzz.i", 1, report_message);
        expression_type(value, nullptr, "fuzz.i", 1, nullptr);
        std::string image;
        expression_image(value, image, "fuzz.i", 1, report_message);
    });
    release_expression(value);
    // The types made while typing live until the next parse: released here, so that an input
    // leaves the heap as it found it (and the fuzzer's leak check is not run after every input).
    release_list(RELEASE_EXPRESSIONS, table, 1);
    clear_table(table);
    reset_run_settings();
    return 0;
}
