// Symbol-table listing benchmark: for inputs of size N and 4N it times the listing of
//   - N globals, N services with one local each, and N tagged structs of one member;
//   - one struct of N members, described under Declared types;
// each the best of five runs written to /dev/null, and prints the times, the ratio 4N / N (linear:
// about 4) and the ratio of the listing to the parse of the same source (the peer).
//
//   bench_listing [size]      (default 50000)
#include "declarations/declarations.h"
#include "texts/listing.h"
#include "declarations/symbol_table.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

void ignore_message(int, const char *, const QString &, const char *, int) {}

void put_line(const std::string &, std::FILE *stream, const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fputc('\n', stream);
}

double best_of_five(const std::function<void()> &work)
{
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const auto stop = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(stop - start).count());
    }
    return best;
}

struct Figures {
    double listing = 0, parse = 0;
};

// Parses the file-level `source` and, for each service, its `locals`, then times the listing.
Figures measure(const std::string &source, const std::vector<std::string> &services, const std::string &locals)
{
    Figures f;
    SymbolTable table;
    auto fill = [&] {
        reset_table(&table);
        parse_declarations(source.c_str(), &table, "", "bench.c", 1, ignore_message, 0);
        for (const std::string &service : services)
            parse_declarations(locals.c_str(), &table, service.c_str(), "bench.c", 1, ignore_message, 0);
    };
    f.parse = best_of_five([&] {
        fill();
        clear_table(&table);
    });
    fill();
    std::vector<const char *> names;
    for (const std::string &service : services)
        names.push_back(intern_text(service.c_str()));
    std::FILE *sink = std::fopen("/dev/null", "w");
    f.listing = best_of_five([&] {
        write_symbol_listing(sink, "bench.sym", &table, names, "C Source Code Parser", "8.3.0.1.342.020", "bench",
                             "date", put_line);
    });
    std::fclose(sink);
    clear_table(&table);
    return f;
}

Figures many_symbols(int n)
{
    std::string source;
    std::vector<std::string> services;
    for (int i = 0; i < n; ++i) {
        source += "int g" + std::to_string(i) + "; struct t" + std::to_string(i) + " { int v; };\n";
        services.push_back("f" + std::to_string(i));
    }
    return measure(source, services, "int local;");
}

Figures wide_struct(int n)
{
    std::string source = "struct Big {";
    for (int i = 0; i < n; ++i)
        source += " int m" + std::to_string(i) + "; char *s" + std::to_string(i) + "[4];";
    source += " };";
    return measure(source, {}, "");
}

void report(const char *name, const std::function<Figures(int)> &run, int n)
{
    const Figures small = run(n);
    const Figures large = run(4 * n);
    std::printf("%-40s N=%d: %.4fs  4N: %.4fs  ratio 4N/N %.2f  listing/parse at 4N %.2f\n", name, n, small.listing,
                large.listing, large.listing / small.listing, large.listing / large.parse);
}

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 50000;
    init_text_table();
    init_char_classes();
    report("globals, services and structs", many_symbols, n);
    report("one struct of N members", wide_struct, n);
}
