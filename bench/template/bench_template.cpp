// Template-run benchmark: generates a tested file of N and of 4N functions, with a header of many
// declarations, whose bodies use many globals and call many functions that nothing declares;
// runs the built tool on each (a fresh process per run, the best of five rounds that each run
// every command once) and, on the same files, gcc -fsyntax-only. Prints both times of each, the
// ratio of the two template runs (a linear run gives about 4) and the peak resident memory of the
// 4N run.
//
//   bench_template <tool> <data directory> [N]     (default N 5000)
// Wall and CPU times are both shown: on a shared machine the CPU time is the steadier figure.
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The header: typedefs, structs, enums, extern globals and prototypes for half of the calls.
void write_header(const std::string &path, int functions)
{
    std::ofstream out(path);
    out << "#ifndef BENCH_H\n#define BENCH_H\n";
    for (int i = 0; i < functions; ++i) {
        const std::string n = std::to_string(i);
        out << "typedef struct rec" << n << " { int id; long total; unsigned flag : 3; struct rec" << n
            << " *next; char name[16]; } rec" << n << "_t;\n";
        out << "enum mode" << n << " { M" << n << "_A, M" << n << "_B = 4, M" << n << "_C };\n";
        out << "extern int shared" << n << ";\n";
        out << "int provided" << n << "(rec" << n << "_t *r, const char *text);\n";
    }
    out << "#endif\n";
}

// The tested file: globals and functions whose bodies use globals of their own and of their
// neighbours, call a declared function and two functions that nothing declares.
void write_tested(const std::string &path, int functions)
{
    std::ofstream out(path);
    out << "#include \"bench.h\"\n";
    for (int i = 0; i < functions; ++i) {
        const std::string n = std::to_string(i);
        out << "int counter" << n << " = " << n << ";\n";
        out << "static double ratio" << n << ";\n";
        out << "rec" << n << "_t table" << n << "[4];\n";
    }
    for (int i = 0; i < functions; ++i) {
        const std::string n = std::to_string(i);
        const std::string next = std::to_string((i + 1) % functions);
        out << "int work" << n << "(rec" << n << "_t *r, int count, const char *text)\n{\n";
        out << "    int k, sum = counter" << n << " + shared" << n << ";\n";
        out << "    for (k = 0; k < count; ++k) {\n";
        out << "        sum += table" << n << "[k % 4].id + r->total + (int)ratio" << n << ";\n";
        out << "        sum += missing" << n << "(k, text) + provided" << n << "(r, \"x;y\");\n";
        out << "        if (sum > M" << n << "_C) sum -= counter" << next << " + unknown" << n << "(sum);\n";
        out << "    }\n    ratio" << n << " = sum / 2.0;\n    return sum;\n}\n";
    }
}

struct Run {
    double seconds;     // wall-clock time
    double cpuSeconds;  // user and system time of the process
    long peakKilobytes;
};

// Runs a command line in a fresh process; its wall time and peak resident memory.
Run run(const std::vector<std::string> &arguments, const std::string &directory)
{
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(127);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char *> argv;
        for (const std::string &a : arguments)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        std::fprintf(stderr, "could not run %s\n", arguments[0].c_str());
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return {seconds, cpu, usage.ru_maxrss};
}

// Keeps the best time of each command over the rounds, and its largest peak.
void keep_best(Run &best, const Run &r)
{
    best.seconds = std::min(best.seconds, r.seconds);
    best.cpuSeconds = std::min(best.cpuSeconds, r.cpuSeconds);
    best.peakKilobytes = std::max(best.peakKilobytes, r.peakKilobytes);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_template <tool> <data directory> [N]\n");
        return 2;
    }
    char *toolPath = realpath(argv[1], nullptr);
    char *dataPath = realpath(argv[2], nullptr);
    if (toolPath == nullptr || dataPath == nullptr) {
        std::fprintf(stderr, "no such tool or data directory\n");
        return 2;
    }
    const std::string tool = toolPath;
    setenv("QUORVODIR", dataPath, 1);
    std::free(toolPath);
    std::free(dataPath);
    const int n = argc > 3 ? std::atoi(argv[3]) : 5000;
    char pattern[] = "/tmp/zv-bench-template-XXXXXX";
    const std::string directory = mkdtemp(pattern);

    Run ours[2] = {{1e30, 1e30, 0}, {1e30, 1e30, 0}};
    Run gcc[2] = {{1e30, 1e30, 0}, {1e30, 1e30, 0}};
    const int sizes[2] = {n, 4 * n};
    std::string dirs[2];
    for (int s = 0; s < 2; ++s) {
        dirs[s] = directory + "/n" + std::to_string(sizes[s]);
        std::system(("mkdir -p " + dirs[s]).c_str());
        write_header(dirs[s] + "/bench.h", sizes[s]);
        write_tested(dirs[s] + "/bench.c", sizes[s]);
    }
    // Five rounds, each running every command once, so that a machine whose speed drifts over
    // the minutes weighs on both sizes alike.
    for (int round = 0; round < 5; ++round) {
        for (int s = 0; s < 2; ++s) {
            keep_best(ours[s], run({tool, "bench.c", "bench.ptu"}, dirs[s]));
            keep_best(gcc[s], run({"gcc", "-fsyntax-only", "-Wno-implicit-function-declaration", "bench.c"}, dirs[s]));
        }
    }
    for (int s = 0; s < 2; ++s)
        std::printf("%7d functions: template %7.3f s wall %7.3f s cpu (peak %ld KB)   gcc -fsyntax-only %7.3f s wall "
                    "%7.3f s cpu\n",
                    sizes[s], ours[s].seconds, ours[s].cpuSeconds, ours[s].peakKilobytes, gcc[s].seconds,
                    gcc[s].cpuSeconds);
    std::printf("ratio 4N/N (target at most 4.2): template %.2f wall, %.2f cpu; gcc %.2f wall, %.2f cpu\n",
                ours[1].seconds / ours[0].seconds, ours[1].cpuSeconds / ours[0].cpuSeconds,
                gcc[1].seconds / gcc[0].seconds, gcc[1].cpuSeconds / gcc[0].cpuSeconds);
    std::printf("peak resident memory of the 4N run: %ld KB\n", ours[1].peakKilobytes);
    if (std::getenv("ZV_BENCH_KEEP") == nullptr)
        std::system(("rm -rf " + directory).c_str());
    else
        std::printf("inputs kept in %s\n", directory.c_str());
    return 0;
}
