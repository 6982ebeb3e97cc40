// Declaration-parser benchmark: generates preprocessed texts of N and 4N groups of declarations
// (typedefs, structs with bit-fields and self pointers, enums, prototypes, initialised arrays
// whose bounds use enumeration constants, and function definitions with long bodies), parses each
// with parse_declarations into a fresh symbol table, and prints both times (the best of three
// runs) and their ratio. A linear parser gives a ratio near 4.
//
//   bench_declarations [groups]      (default 50000 groups, six declarations each)
#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int message_count = 0;

void count_message(int, const char *, const QString &, const char *, int)
{
    ++message_count;
}

void append_body(std::string &text, int index)
{
    const std::string n = std::to_string(index);
    text += "{\n    int i, total = 0;\n    struct S" + n + " *p = s;\n";
    for (int line = 0; line < 12; ++line) {
        const std::string k = std::to_string(line);
        text += "    for (i = 0; i < a + " + k + "; ++i) {\n";
        text += "        if (p && p->a > (T" + n + ") " + k + ") { total += f" + n + "(i, p, \"%d;}\", b); }\n";
        text += "        else { total -= v" + n + "[i % 3] * '}'; p = p->next; }\n";
        text += "    }\n";
    }
    text += "    return total;\n}\n";
}

std::string generate(int groups)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(groups) * 1800);
    text += "#line 1 \"generated.h\"\n";
    for (int i = 0; i < groups; ++i) {
        const std::string n = std::to_string(i);
        text += "typedef unsigned int T" + n + ";\n";
        text += "struct S" + n + " { T" + n + " a; struct S" + n + " *next; char name[16]; int bits : 3; };\n";
        text += "enum E" + n + " { A" + n + "_0, A" + n + "_1 = 5, A" + n + "_2 };\n";
        text += "extern int f" + n + "(T" + n + " x, struct S" + n + " *s, const char *fmt, ...);\n";
        text += "static int v" + n + "[A" + n + "_2 + (unsigned) 1] = { 1, 2, 3 };\n";
        text += "int g" + n + "(int a, int b, struct S" + n + " *s)\n";
        append_body(text, i);
    }
    return text;
}

// Seconds to parse the text into a fresh table (the table is cleared afterwards, untimed).
double parse_once(const std::string &text)
{
    SymbolTable table;
    reset_table(&table);
    const auto start = std::chrono::steady_clock::now();
    parse_declarations(text.c_str(), &table, "", "generated.c", 1, count_message, 1);
    const auto stop = std::chrono::steady_clock::now();
    clear_table(&table);
    return std::chrono::duration<double>(stop - start).count();
}

// The best of three parses: the machine may be busy with other work.
double parse_seconds(const std::string &text)
{
    double best = parse_once(text);
    for (int run = 1; run < 3; ++run)
        best = std::min(best, parse_once(text));
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    const int groups = argc > 1 ? std::atoi(argv[1]) : 50000;
    init_text_table();
    init_char_classes();

    const std::string small = generate(groups);
    const std::string large = generate(4 * groups);
    const double smallSeconds = parse_seconds(small);
    const double largeSeconds = parse_seconds(large);

    std::printf("N  = %d groups (%d declarations, %.1f MB): %.3f s\n", groups, 6 * groups,
                small.size() / 1e6, smallSeconds);
    std::printf("4N = %d groups (%d declarations, %.1f MB): %.3f s\n", 4 * groups, 24 * groups,
                large.size() / 1e6, largeSeconds);
    std::printf("ratio 4N / N = %.2f (linear: about 4, target at most 4.5)\n", largeSeconds / smallSeconds);
    if (message_count != 0)
        std::printf("messages reported: %d\n", message_count);
    return 0;
}
