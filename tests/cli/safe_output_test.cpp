// A failed run never costs the user a file: the outputs (template, listing, preprocessed file) are
// written under a temporary name and take their own only when the run has written them whole, and
// an output that is one of the files the run read is refused before anything is moved.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
const std::string CLEAN_END = "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";

std::string renamed(const std::string &name)
{
    return "Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in 'generated_file'_bck: " + name + "\n";
}

// A working directory with a tested file, its header and an edited template with a backup.
struct EditedTemplate {
    WorkDirectory work;
    EditedTemplate()
    {
        write_file(work.path() + "/h.h", "int h(void);\n");
        write_file(work.path() + "/t.c", "#include \"h.h\"\nint f(int a) { return a + h(); }\n");
        write_file(work.path() + "/t.ptu", "edited template\n");
        write_file(work.path() + "/t.ptu_bck", "older template\n");
        write_file(work.path() + "/t.lis", "edited listing\n");
        write_file(work.path() + "/t.i", "previous output\n");
    }
    // Nothing of the run is left, and the user's files are as they were.
    void expect_untouched(const std::string &what) const
    {
        EXPECT_EQ(work.file("t.ptu"), "edited template\n") << what;
        EXPECT_EQ(work.file("t.ptu_bck"), "older template\n") << what;
        EXPECT_EQ(work.file("t.lis"), "edited listing\n") << what;
        EXPECT_EQ(work.file("t.i"), "previous output\n") << what;
        EXPECT_EQ(work.file("h.h"), "int h(void);\n") << what;
        EXPECT_EQ(directory_entries(work.path()), (std::vector<std::string>{"h.h", "t.c", "t.i", "t.lis", "t.ptu", "t.ptu_bck"}))
            << what;
    }
};

// A missing header ends the template run with its position; twice in a row the edited template and
// its backup stay as they were, and a run that succeeds afterwards backs up as it always did.
TEST(SafeOutput, AMissingHeaderCostsNoFile)
{
    EditedTemplate edited;
    const WorkDirectory &work = edited.work;
    write_file(work.path() + "/t.c", "int g;\n#include \"missing.h\"\nint f(int a) { return a; }\n");
    for (const char *attempt : {"first", "second"}) {
        const ToolRun run = run_tool({"t.c", "t.ptu", "-SYMBTAB=t.lis"}, {}, work.path());
        EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  [./t.c:2] Cannot open the file missing.h\n") << attempt;
        EXPECT_EQ(run.status, 7) << attempt;
        edited.expect_untouched(attempt);
    }
    write_file(work.path() + "/missing.h", "int m;\n");
    const ToolRun run = run_tool({"t.c", "t.ptu", "-SYMBTAB=t.lis"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + renamed("./t.ptu") + CLEAN_END);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(work.file("t.ptu_bck"), "edited template\n");
    EXPECT_NE(work.file("t.ptu").find("SERVICE f"), std::string::npos);
    EXPECT_NE(work.file("t.lis"), "edited listing\n");
    EXPECT_EQ(work.file("t.lis_bck"), "<missing>");
}

// In an inserted run the sections themselves find the missing header: the same message.
TEST(SafeOutput, AMissingHeaderOfAnInsertedFileHasItsPosition)
{
    EditedTemplate edited;
    write_file(edited.work.path() + "/t.c", "int g;\n#include \"missing.h\"\nint f(int a) { return a; }\n");
    const ToolRun run = run_tool({"t.c", "t.ptu", "-INSERT"}, {}, edited.work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  [./t.c:2] Cannot open the file missing.h\n");
    EXPECT_EQ(run.status, 7);
    edited.expect_untouched("inserted");
}

// A full disk, for each kind of output, twice in a row; and a listing that cannot be opened once
// the template is written whole.
TEST(SafeOutput, AFullDiskCostsNoFile)
{
    EditedTemplate edited;
    const WorkDirectory &work = edited.work;
    std::string body = "#include \"h.h\"\n";
    for (int i = 0; i < 400; ++i)
        body += "int variable_" + std::to_string(i) + ";\nint f" + std::to_string(i) + "(int a) { return a + variable_" +
                std::to_string(i) + "; }\n";
    write_file(work.path() + "/t.c", body);
    const struct {
        std::vector<std::string> arguments;
        long limit;
        const char *message;
    } cases[] = {
        {{"t.c", "t.ptu", "-SYMBTAB=t.lis"}, 8192, "Quorvo-F-IMPECRFIC,  Full disk space ./t.ptu\n"},
        {{"t.c", "t.i", "-PREPRO_ONLY"}, 8192, "Quorvo-F-IMPECRFIC,  Full disk space t.i\n"},
        {{"t.c", "t.ptu", "-SYMBTAB=none/t.lis"}, -1, "Quorvo-F-IMPOUVFIC,  Cannot open the file none/t.lis\n"},
    };
    for (const auto &c : cases) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const ToolRun run = run_tool(c.arguments, {}, work.path(), c.limit);
            EXPECT_EQ(run.errors, BANNER + c.message) << c.arguments[1];
            EXPECT_EQ(run.status, 7);
            edited.expect_untouched(c.arguments[1]);
        }
    }
}

// The tested file's header named as the output, by its own name, by another spelling and through
// a link: the run reads it, so nothing is written, nothing renamed, and the header stays.
TEST(SafeOutput, AnOutputThatTheRunReadIsRefused)
{
    const struct {
        std::vector<std::string> arguments;
        const char *refused;
    } cases[] = {
        {{"t.c", "h.h"}, "./h.h"},
        {{"t.c", "sub/../h.h"}, "sub/../h.h"},
        {{"t.c", "link.h"}, "./link.h"},
        {{"t.c", "t.ptu", "-SYMBTAB=link.h"}, "./link.h"},
        {{"t.c", "link.h", "-PREPRO_ONLY"}, "link.h"},
        {{"t.c", "./sub/../h.h", "-PREPRO_ONLY"}, "./sub/../h.h"},
        // The listing given without extension is completed to a name that is not the header.
    };
    for (const auto &c : cases) {
        EditedTemplate edited;
        const WorkDirectory &work = edited.work;
        mkdir((work.path() + "/sub").c_str(), 0755);
        ASSERT_EQ(symlink("h.h", (work.path() + "/link.h").c_str()), 0);
        const ToolRun run = run_tool(c.arguments, {}, work.path());
        EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file " + c.refused + "\n") << c.refused;
        EXPECT_EQ(run.status, 7);
        EXPECT_EQ(work.file("h.h"), "int h(void);\n");
        EXPECT_EQ(work.file("t.ptu"), "edited template\n");
        EXPECT_EQ(work.file("t.ptu_bck"), "older template\n");
        EXPECT_EQ(directory_entries(work.path()),
                  (std::vector<std::string>{"h.h", "link.h", "sub", "t.c", "t.i", "t.lis", "t.ptu", "t.ptu_bck"}))
            << c.refused;
    }
}

// The headers of the used, integrated and simulated files are read too, and so is the
// standard-define file and what it includes.
TEST(SafeOutput, EveryFileReadIsProtected)
{
    const struct {
        std::vector<std::string> arguments;
        const char *refused;
        EnvironmentChanges environment;
    } cases[] = {
        {{"t.c", "u.h", "-USE=use.h"}, "./u.h", {}},
        {{"t.c", "i.h", "-INTEGRATE=lib.c"}, "./i.h", {}},
        {{"t.c", "i.h", "-SIMULATE=lib.c"}, "./i.h", {}},
        {{"t.c", "s.h", "-STD_DEFINE=std.def"}, "./s.h", {}},
        {{"t.c", "t.ptu", "-SYMBTAB=s.h", "-STD_DEFINE=std.def"}, "./s.h", {}},
        {{"t.c", "t.ptu", "-SYMBTAB=words.lis", "@words.lis"}, "./words.lis", {}},
        {{"t.c", "t.ptu", "-SYMBTAB=system.def"}, "./system.def", {{"TVUTPDIR", "."}}},
    };
    for (const auto &c : cases) {
        EditedTemplate edited;
        const WorkDirectory &work = edited.work;
        write_file(work.path() + "/use.h", "#include \"u.h\"\n");
        write_file(work.path() + "/u.h", "int u;\n");
        write_file(work.path() + "/lib.c", "#include \"i.h\"\nint lib(void) { return 0; }\n");
        write_file(work.path() + "/i.h", "int i;\n");
        write_file(work.path() + "/std.def", "#include \"s.h\"\n");
        write_file(work.path() + "/s.h", "#define S 1\n");
        write_file(work.path() + "/words.lis", "-DEFINE=W\n");
        write_file(work.path() + "/system.def", "ignored_word\n");
        const std::vector<std::string> before = directory_entries(work.path());
        const ToolRun run = run_tool(c.arguments, c.environment, work.path());
        EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file " + c.refused + "\n") << c.refused;
        EXPECT_EQ(run.status, 7);
        EXPECT_EQ(work.file("u.h"), "int u;\n");
        EXPECT_EQ(work.file("i.h"), "int i;\n");
        EXPECT_EQ(work.file("s.h"), "#define S 1\n");
        EXPECT_EQ(work.file("words.lis"), "-DEFINE=W\n");
        EXPECT_EQ(work.file("system.def"), "ignored_word\n");
        EXPECT_EQ(work.file("t.ptu"), "edited template\n");
        EXPECT_EQ(directory_entries(work.path()), before) << c.refused;
    }
}

// The backup of the generated file would replace a file the run read: refused as well.
TEST(SafeOutput, ABackupThatWouldReplaceAnInputIsRefused)
{
    EditedTemplate edited;
    const WorkDirectory &work = edited.work;
    write_file(work.path() + "/t.c", "#include \"t.ptu_bck\"\nint f(int a) { return a; }\n");
    write_file(work.path() + "/t.ptu_bck", "int older;\n");
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file ./t.ptu_bck\n");
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(work.file("t.ptu"), "edited template\n");
    EXPECT_EQ(work.file("t.ptu_bck"), "int older;\n");
}

// The messages of the analysis come first; the backup is made when the new file takes its place.
TEST(SafeOutput, TheBackupIsReportedWhenTheNewFileIsInPlace)
{
    EditedTemplate edited;
    const WorkDirectory &work = edited.work;
    write_file(work.path() + "/t.c", "#include \"h.h\"\n#include \"absent.h\"\nint x;\n");
    const ToolRun run = run_tool({"t.c", "t.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-FILNOTANA,  [./t.c:2] File absent.h is not analysed\n" + renamed("t.i") +
                              "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(work.file("t.i_bck"), "previous output\n");
    EXPECT_NE(work.file("t.i").find("int h(void);"), std::string::npos);
}

// SIGINT and SIGTERM remove the temporary file. The run is held up reading a header that is a
// pipe nobody writes to, once the template has been opened.
TEST(SafeOutput, AnInterruptedRunLeavesNothing)
{
    for (const int signal_number : {SIGINT, SIGTERM}) {
        EditedTemplate edited;
        const WorkDirectory &work = edited.work;
        ASSERT_EQ(mkfifo((work.path() + "/pipe.h").c_str(), 0644), 0);
        write_file(work.path() + "/t.c", "#include \"pipe.h\"\nint f(int a) { return a; }\n");
        const std::vector<std::string> before = directory_entries(work.path());

        std::vector<char *> argv{const_cast<char *>(ZV_TOOL), const_cast<char *>("t.c"), const_cast<char *>("t.ptu"),
                                 nullptr};
        std::string quorvo = std::string("QUORVODIR=") + ZV_DATA_DIR;
        std::vector<char *> envp{const_cast<char *>("LANG=C"), quorvo.data(), nullptr};
        const pid_t child = fork();
        if (child == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            if (chdir(work.path().c_str()) != 0)
                _exit(126);
            alarm(60);
            execve(ZV_TOOL, argv.data(), envp.data());
            _exit(127);
        }
        // Waits for the temporary template to appear.
        bool pending = false;
        for (int i = 0; i < 2000 && !pending; ++i) {
            pending = directory_entries(work.path()).size() > before.size();
            if (!pending)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(pending);
        kill(child, signal_number);
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
        EXPECT_EQ(directory_entries(work.path()), before) << signal_number;
        EXPECT_EQ(work.file("t.ptu"), "edited template\n");
        EXPECT_EQ(work.file("t.ptu_bck"), "older template\n");
    }
}

}  // namespace
