// ziriravodo-project: the templates of every C file of a compilation database, several runs of
// the tool at a time.
#include "project/project_run.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

constexpr char USAGE[] =
    "usage: ziriravodo-project -p BUILD_DIR -o OUTPUT_DIR [-j N] [--force] [--update] [-v] [--tool PATH]"
    " [FILTER...]\n"
    "  -p BUILD_DIR   compile_commands.json, or the build directory holding it\n"
    "  -o OUTPUT_DIR  where the templates are written, in the layout of the source tree\n"
    "  -j N           runs at once (default: one per core)\n"
    "  --force        regenerate templates that are up to date\n"
    "  --update       run the tool in its update mode\n"
    "  -v             show the messages of every run, not only of those that reported something\n"
    "  --tool PATH    the tool to run (default: the one installed beside this command)\n"
    "  FILTER         a file or directory, or a wildcard pattern: only the C files it selects\n";

// Prints `argument` directly after `message`, so a message brings its own separator; the result is
// the exit status of main.
int usage_error(const char *message, const char *argument)
{
    std::fprintf(stderr, "ziriravodo-project: error: %s%s\n%s", message, argument, USAGE);
    return 7;
}

}  // namespace

int main(int argc, char **argv)
{
    // Must exist before run_project, which asks it for the program's directory when locating the
    // tool.
    QCoreApplication application(argc, argv);
    ProjectOptions options;
    bool filtersOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        // The value of an option given as "-X value", "-Xvalue" or "--name=value".
        const auto value_of = [&](const char *option, QString &value) {
            // Matches and stores in one call, so the branch trying -p, -o and --tool needs no
            // body; a miss leaves the target untouched.
            const std::size_t length = std::strlen(option);
            if (std::strcmp(argument, option) == 0) {
                if (i + 1 >= argc)
                    return false;
                // Advances the loop's own index, or the value would be read again as a filter.
                value = QString::fromLocal8Bit(argv[++i]);
                return true;
            }
            if (std::strncmp(argument, option, length) == 0 &&
                (option[1] != '-' || argument[length] == '=')) {
                // "-j4" yields "4" and "--tool=/x/t" yields "/x/t", the extra 1 skipping the
                // equals sign. "--toolbox" does not get here, as a long name must be followed by
                // one.
                value = QString::fromLocal8Bit(argument + length + (option[1] == '-' ? 1 : 0));
                return true;
            }
            return false;
        };
        QString value;
        // A lone "-" and an empty argument count as filters; after "--" so does a name starting
        // with a dash.
        if (filtersOnly || argument[0] != '-' || argument[1] == '\0') {
            options.filters << QString::fromLocal8Bit(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            filtersOnly = true;
        } else if (std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (std::strcmp(argument, "--force") == 0) {
            options.force = true;
        } else if (std::strcmp(argument, "--update") == 0) {
            options.update = true;
        } else if (std::strcmp(argument, "-v") == 0 || std::strcmp(argument, "--verbose") == 0) {
            options.verbose = true;
        } else if (value_of("-p", options.database) || value_of("-o", options.outputDirectory) ||
                   value_of("--tool", options.tool)) {
        } else if (value_of("-j", value)) {
            bool number = false;
            // Text that is no number, or too large for an int, gives 0 with `number` false. Zero
            // is refused here because job_count would take it as one run per core.
            options.jobs = value.toInt(&number);
            if (!number || options.jobs < 1)
                return usage_error("-j needs a number of jobs above 0: ", value.toLocal8Bit().constData());
        } else {
            return usage_error("unknown option ", argument);
        }
    }
    // Checked after the loop, so options may come in any order; an empty value is refused like a
    // missing option.
    if (options.database.isEmpty())
        return usage_error("-p names no compilation database", "");
    if (options.outputDirectory.isEmpty())
        return usage_error("-o names no output directory", "");
    // The worst status among the runs, or 128 plus the signal after an interruption: SIGINT (2)
    // gives 130.
    return run_project(options, stdout);
}
