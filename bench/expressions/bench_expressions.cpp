// Expression-analyser benchmark: parses generated expressions of N and 4N elements in several
// shapes (a list of constants, a list of casts through the type-name probe, a chain of "+" whose
// operands are typed at every operator, a chain of "*" typed and imaged afterwards, adjacent
// string literals) and prints the best of five times for each size and their ratio; a linear
// analyser gives ratios near 4. The list of constants is also compiled by gcc -fsyntax-only as an
// array initialiser, for a ratio to a compiler's own parser.
//
//   bench_expressions [elements]      (default 100000)
#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "expressions/expressions.h"
#include "support/text_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

void ignore(int, const char *, const QString &, const char *, int) {}

std::string repeated(const std::string &open, const std::string &item, const std::string &separator, int count,
                     const std::string &close)
{
    std::string text = open;
    text.reserve(static_cast<std::size_t>(count) * (item.size() + separator.size()) + 8);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += separator;
        text += item;
    }
    return text + close;
}

double best_seconds(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

double parse_seconds(const std::string &text, bool typeAndImage)
{
    return best_seconds([&] {
        ExprValue *value = parse_expression(text.c_str(), "bench.c", 1, ignore);
        if (typeAndImage) {
            expression_type(value, nullptr, "bench.c", 1, "");
            std::string image;
            expression_image(value, image, "bench.c", 1, ignore);
        }
        release_expression(value);
    });
}

double gcc_seconds(const std::string &list)
{
    const char *path = "/tmp/zv_bench_expressions.c";
    FILE *file = std::fopen(path, "w");
    if (file == nullptr)
        return -1;
    std::fprintf(file, "int a[] = %s;\n", list.c_str());
    std::fclose(file);
    return best_seconds([&] {
        if (std::system("gcc -fsyntax-only /tmp/zv_bench_expressions.c") != 0)
            std::fprintf(stderr, "gcc failed\n");
    });
}

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    init_text_table();
    static SymbolTable table;
    reset_table(&table);
    parse_declarations("typedef int T; int y;", &table, "", "bench.h", 1, ignore, 0);

    struct Shape {
        const char *name;
        std::function<std::string(int)> make;
        bool typeAndImage;
    };
    const Shape shapes[] = {
        {"list of constants", [](int k) { return repeated("{", "12345", ", ", k, "}"); }, false},
        {"list of casts", [](int k) { return repeated("{", "(T)1", ", ", k, "}"); }, false},
        {"chain of +", [](int k) { return repeated("", "y", " + ", k, ""); }, false},
        {"chain of *, typed, imaged", [](int k) { return repeated("", "y", " * ", k, ""); }, true},
        {"adjacent strings", [](int k) { return repeated("", "\"abcdefgh\"", " ", k, ""); }, false},
    };
    std::printf("%-28s %12s %12s %8s\n", "shape", "N", "4N", "ratio");
    for (const Shape &shape : shapes) {
        const double small = parse_seconds(shape.make(n), shape.typeAndImage);
        const double large = parse_seconds(shape.make(4 * n), shape.typeAndImage);
        std::printf("%-28s %11.4fs %11.4fs %8.2f\n", shape.name, small, large, large / small);
    }
    const std::string list = repeated("{", "12345", ", ", 4 * n, "}");
    const double ours = parse_seconds(list, false);
    const double gcc = gcc_seconds(list);
    if (gcc > 0)
        std::printf("list of %d constants: %.4fs here, %.4fs for gcc -fsyntax-only (ratio %.2f)\n", 4 * n, ours, gcc,
                    ours / gcc);
    return 0;
}
