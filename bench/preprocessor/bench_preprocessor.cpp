// Preprocessor benchmark: generates a large macro-heavy source tree, preprocesses it with this
// tool's preprocessor and with `gcc -E -P`, both writing their output to a file, and prints the two
// times and their ratio.
//
//   bench_preprocessor [scale]      (scale 1 gives some tens of megabytes of output)
// With ZV_BENCH_KEEP set, the generated tree and both outputs are kept.
#include "diagnostics/reporter.h"
#include "preprocessor/macros.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void write_header(const fs::path &path, int index, int lines)
{
    std::ofstream out(path);
    out << "/* header " << index << ": definitions and declarations */\n";
    out << "#ifndef HEADER_" << index << "_H\n#define HEADER_" << index << "_H\n";
    for (int i = 0; i < lines; ++i) {
        out << "#define K" << index << "_" << i << " (" << i << " + " << index << ")\n";
        if (i % 4 == 0)
            out << "#define F" << index << "_" << i << "(a, b) ((a) * K" << index << "_" << i << " + (b))\n";
        if (i % 10 == 0)
            out << "#if K" << index << "_" << i << " > 5 && defined(HEADER_" << index << "_H)\n"
                << "typedef int t" << index << "_" << i << "; // a line comment\n"
                << "#else\nskipped text " << i << "\n#endif\n";
        out << "extern int v" << index << "_" << i << "; /* a block comment\n   over two lines */\n";
    }
    out << "#endif\n";
}

void write_main(const fs::path &path, int headers, int lines, int macrosPerHeader)
{
    std::ofstream out(path);
    for (int h = 0; h < headers; ++h)
        out << "#include \"h" << h << ".h\"\n";
    out << "#define SQUARE(x) ((x) * (x))\n#define MAX(a, b) ((a) > (b) ? (a) : (b))\n"
        << "#define CALL(f, ...) f(__VA_ARGS__)\n";
    for (int i = 0; i < lines; ++i) {
        const int h = i % headers;
        const int k = (i * 7) % macrosPerHeader / 4 * 4;
        out << "int r" << i << " = MAX(SQUARE(K" << h << "_" << k << "), F" << h << "_" << k << "(" << i
            << ", K" << h << "_" << (k + 1) % macrosPerHeader << ")); /* note */ char *s" << i
            << " = \"text with MAX(1,2) inside\"; // trailing\n";
        if (i % 50 == 0)
            out << "#if defined(MAX) && " << i << " % 3 == 0\nint even" << i << ";\n#elif 1\nint odd" << i
                << ";\n#endif\n";
    }
}

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

HashNode *table[MACRO_BUCKETS];

// Writes the tree of the given scale into `dir`: the headers and main.c, which includes them all.
void write_tree(const fs::path &dir, double scale)
{
    const int headers = static_cast<int>(100 * scale) + 1;
    const int macrosPerHeader = 400;
    const int mainLines = static_cast<int>(150000 * scale);
    for (int h = 0; h < headers; ++h)
        write_header(dir / ("h" + std::to_string(h) + ".h"), h, macrosPerHeader);
    write_main(dir / "main.c", headers, mainLines, macrosPerHeader);
}

}  // namespace

// bench_preprocessor --generate DIR [scale] only writes the tree (DIR/main.c and its headers), for
// benchmarks that run the tool itself on it.
int main(int argc, char **argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--generate") == 0) {
        fs::create_directories(argv[2]);
        write_tree(argv[2], argc > 3 ? std::atof(argv[3]) : 1.0);
        return 0;
    }
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;

    char pattern[] = "/tmp/zv_bench_XXXXXX";
    const fs::path dir = mkdtemp(pattern);
    write_tree(dir, scale);
    const fs::path main = dir / "main.c";
    std::size_t files = 0;
    std::uintmax_t inputBytes = 0;
    for (const auto &entry : fs::directory_iterator(dir)) {
        inputBytes += entry.file_size();
        ++files;
    }

    // This tool's preprocessor: the "#include" text that the generator preprocesses.
    quiet_unknown_pragmas = 1;
    const char *includeDirs[] = {dir.c_str(), nullptr};
    const auto ourStart = std::chrono::steady_clock::now();
    pp_init(CDialect::ansi, nullptr, includeDirs, nullptr, table, 1);
    char *result = nullptr;
    const std::string text = "#include \"" + main.string() + "\"\n";
    pp_preprocess_text(text.c_str(), 0, "", 1, &result, table, report_message);
    const fs::path ourOutput = dir / "ours.i";
    std::FILE *out = std::fopen(ourOutput.c_str(), "wb");
    const std::size_t ourBytes = std::strlen(result);
    std::fwrite(result, 1, ourBytes, out);
    std::fclose(out);
    const double ours = seconds_since(ourStart);
    xrelease(result);

    const fs::path gccOutput = dir / "gcc.i";
    const std::string command = "gcc -E -P -I" + dir.string() + " " + main.string() + " -o " + gccOutput.string();
    const auto gccStart = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double gcc = seconds_since(gccStart);

    std::printf("input:  %.1f MB in %zu files\n", inputBytes / 1e6, files);
    std::printf("output: %.1f MB (ours), %.1f MB (gcc -E -P)\n", ourBytes / 1e6,
                fs::exists(gccOutput) ? fs::file_size(gccOutput) / 1e6 : 0.0);
    std::printf("ours:   %.3f s\n", ours);
    std::printf("gcc:    %.3f s%s\n", gcc, status == 0 ? "" : " (gcc failed)");
    std::printf("ratio:  %.2f (ours / gcc)\n", ours / gcc);
    if (std::getenv("ZV_BENCH_KEEP") != nullptr)
        std::printf("kept:   %s\n", dir.c_str());
    else
        fs::remove_all(dir);
    return 0;
}
