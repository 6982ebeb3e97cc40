// Parses a preprocessed C file with parse_declarations into a fresh symbol table and prints the
// number of errors and warnings the analysis reports; the messages themselves go to the
// standard error stream.
//
//   parse_check FILE
#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

int errors = 0;
int warnings = 0;

void count_message(int kind, const char *code, const QString &argument, const char *file, int line)
{
    if (kind <= MSG_ERROR)
        ++errors;
    else if (kind == MSG_WARNING)
        ++warnings;
    else
        return;
    std::cerr << "  " << code << " [" << (file ? file : "") << ":" << line << "] " << message_bytes(argument) << "\n";
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: parse_check FILE\n";
        return 2;
    }
    std::ifstream stream(argv[1], std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    init_text_table();
    init_char_classes();
    SymbolTable table;
    reset_table(&table);
    parse_declarations(text.str().c_str(), &table, "", argv[1], 1, count_message, 0);
    std::printf("%d %d\n", errors, warnings);
    return 0;
}
