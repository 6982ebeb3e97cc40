// Declaration-image benchmark: for inputs of size N and 4N it times the texts of
//   - a struct of N members written inline, against the parse of its source (the peer);
//   - the stub, prototype and call of a function of N parameters, against the parse of its source;
//   - a pointer to a function whose parameter is a pointer to a function ... N levels deep;
//   - a declarator of N alternating pointers and arrays;
// each the best of five runs, and prints the times, the ratio 4N / N (linear: about 4) and the
// ratio of the image to the parse of the same source.
//
//   bench_images [size]      (default 100000)
#include "declarations/declarations.h"
#include "texts/images.h"
#include "declarations/symbol_table.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

void ignore_message(int, const char *, const QString &, const char *, int) {}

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
    double image = 0, parse = 0;
    std::size_t length = 0;
};

// Times the parse of `source` and the texts `write` makes from the parsed table.
Figures parsed(const std::string &source, const std::function<std::size_t(SymbolTable &)> &write)
{
    Figures f;
    f.parse = best_of_five([&] {
        SymbolTable table;
        reset_table(&table);
        parse_declarations(source.c_str(), &table, "", "bench.c", 1, ignore_message, 0);
        clear_table(&table);
    });
    SymbolTable table;
    reset_table(&table);
    parse_declarations(source.c_str(), &table, "", "bench.c", 1, ignore_message, 0);
    f.image = best_of_five([&] { f.length = write(table); });
    clear_table(&table);
    return f;
}

Figures wide_struct(int n)
{
    std::string source = "struct Big {";
    for (int i = 0; i < n; ++i)
        source += " int m" + std::to_string(i) + "; char *s" + std::to_string(i) + "[4];";
    source += " };";
    return parsed(source, [](SymbolTable &table) {
        Symbol *s = lookup_tag(intern_text("Big"), &table, KIND_STRUCT)->symbol;
        return declaration_text(s, nullptr, FORM_DECLARATION, true, false, "    #").size();
    });
}

Figures wide_function(int n)
{
    std::string source = "int wide(";
    for (int i = 0; i < n; ++i)
        source += std::string(i ? ", " : "") + "const char *s" + std::to_string(i) + ", int *p" + std::to_string(i);
    source += ");";
    return parsed(source, [](SymbolTable &table) {
        Symbol *s = lookup_ordinary(intern_text("wide"), &table, "")->symbol;
        return declaration_text(s, s->name, FORM_STUB, true, false, "    #").size() +
               declaration_text(s, s->name, FORM_PROTOTYPE, false, false, "").size() +
               declaration_text(s, s->name, FORM_CALL, false, false, "").size();
    });
}

TypeNode *integer() { return new TypeNode(KIND_INTEGER, new IntegerInfo(intern_text("int"), -32, 0)); }
TypeNode *pointer(TypeNode *t) { return new TypeNode(KIND_POINTER, new PointerInfo(t)); }
TypeNode *array(TypeNode *t) { return new TypeNode(KIND_ARRAY, new ArrayInfo(t, intern_text("2"))); }
TypeNode *function(TypeNode *parameterType)
{
    auto *parameter = new Parameter(new Symbol(nullptr, parameterType, nullptr));
    return new TypeNode(KIND_FUNCTION, new FunctionInfo(new TypeNode(KIND_VOID, nullptr), 1, parameter, parameter));
}

Figures built(TypeNode *type)
{
    Figures f;
    Symbol symbol(intern_text("x"), type, nullptr);
    f.image = best_of_five([&] { f.length = declaration_text(&symbol, nullptr, FORM_DECLARATION, false, false, "").size(); });
    return f;  // the tree is left to the end of the process
}

Figures deep_parameters(int n)
{
    TypeNode *type = function(integer());
    for (int i = 1; i < n; ++i)
        type = function(pointer(type));
    return built(pointer(type));
}

Figures deep_declarator(int n)
{
    TypeNode *type = integer();
    for (int i = 0; i < n; ++i)
        type = i % 2 ? pointer(type) : array(type);
    return built(type);
}

void report(const char *what, const Figures &small, const Figures &large, bool peer)
{
    std::printf("%-34s N: %8.4f s (%9zu bytes)  4N: %8.4f s (%9zu bytes)  ratio %.2f", what, small.image,
                small.length, large.image, large.length, large.image / small.image);
    if (peer)
        std::printf("  image/parse %.2f", large.image / large.parse);
    std::printf("\n");
}

}  // namespace

int main(int argc, char **argv)
{
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    init_text_table();
    init_char_classes();
    std::printf("N = %d\n", n);
    report("struct of N x 2 members, inline", wide_struct(n), wide_struct(4 * n), true);
    report("stub+prototype+call, 2N parameters", wide_function(n / 10), wide_function(4 * n / 10), true);
    report("parameters N/10 deep", deep_parameters(n / 10), deep_parameters(4 * n / 10), false);
    report("pointers and arrays N deep", deep_declarator(n), deep_declarator(4 * n), false);
    return 0;
}
