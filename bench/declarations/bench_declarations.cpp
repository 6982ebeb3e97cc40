// Declaration-parser benchmark: generates preprocessed texts of N and 4N groups of declarations
// (typedefs, structs with bit-fields and self pointers, enums, prototypes, initialised arrays
// whose bounds use enumeration constants, and function definitions with long bodies), parses each
// with parse_declarations into a fresh symbol table, and prints both times (the best of five
// runs, each size measured in a fresh process) and their ratio. A linear parser gives a ratio
// near 4.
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

#include <sys/wait.h>
#include <unistd.h>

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

// The best of five parses: the machine may be busy with other work.
double parse_seconds(const std::string &text)
{
    double best = parse_once(text);
    for (int run = 1; run < 5; ++run)
        best = std::min(best, parse_once(text));
    return best;
}

// Measures one size in a child process of its own, so that neither size runs on the heap, the
// text table or the caches that the other one left behind. Returns the best time and the size of
// the generated text.
bool measure(int groups, double *seconds, double *megabytes)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        init_text_table();
        init_char_classes();
        const std::string text = generate(groups);
        const double figures[3] = {parse_seconds(text), text.size() / 1e6, static_cast<double>(message_count)};
        const bool written = write(channel[1], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
        _exit(written ? 0 : 1);
    }
    close(channel[1]);
    double figures[3] = {};
    const bool read_all = read(channel[0], figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!read_all || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    *seconds = figures[0];
    *megabytes = figures[1];
    message_count += static_cast<int>(figures[2]);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    const int groups = argc > 1 ? std::atoi(argv[1]) : 50000;
    double smallSeconds = 0, smallMegabytes = 0, largeSeconds = 0, largeMegabytes = 0;
    if (!measure(groups, &smallSeconds, &smallMegabytes) || !measure(4 * groups, &largeSeconds, &largeMegabytes)) {
        std::fprintf(stderr, "bench_declarations: a measuring process failed\n");
        return 1;
    }

    std::printf("N  = %d groups (%d declarations, %.1f MB): %.3f s\n", groups, 6 * groups, smallMegabytes,
                smallSeconds);
    std::printf("4N = %d groups (%d declarations, %.1f MB): %.3f s\n", 4 * groups, 24 * groups, largeMegabytes,
                largeSeconds);
    std::printf("ratio 4N / N = %.2f (linear: about 4, target at most 4.5)\n", largeSeconds / smallSeconds);
    if (message_count != 0)
        std::printf("messages reported: %d\n", message_count);
    return 0;
}
