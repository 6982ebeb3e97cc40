// ziriravodo-project at process level, on the compilation database that CMake writes for a small
// code base: a file that fails, a file with a blank in its path, flags the tool cannot express,
// and the second runs that skip what is up to date.
#include "project_helpers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace {

// The summary's status lines for the counts given, in their order.
std::string summary_counts(int upToDate, int written, int warnings, int errors, int fatal, int internal)
{
    // Pads the words to 16 columns: \"written\" with 2 gives two blanks, the word, ten blanks and
    // the 2.
    const auto line = [](const char *words, int count) {
        char text[64];
        std::snprintf(text, sizeof text, "  %-16s %d\n", words, count);
        return std::string(text);
    };
    // The six lines come back as one block, so a single search in the output checks all the
    // counts, their order and that nothing stands between them.
    return line("up to date", upToDate) + line("written", written) + line("with warnings", warnings) +
           line("with errors", errors) + line("fatal error", fatal) + line("internal error", internal);
}

std::size_t count_of(const std::string &text, const std::string &part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Moves a file's modification time ahead, as an edit made after the last run does.
void touch_later(const std::string &path)
{
    struct stat status {};
    // An ASSERT in a helper leaves the helper and not the test, but the failure is still recorded.
    ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
    timespec times[2] = {status.st_atim, status.st_mtim};
    // Ten seconds are well beyond the resolution of file times, so the file is newer than anything
    // a run has just written.
    times[0].tv_sec += 10;
    times[1].tv_sec += 10;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each test gets its own copy of the code base, configured afresh, so templates and records of one
// test cannot make files look up to date in another.
class ProjectCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        work.copy_fixture("codebase");
        // This configures the project without building it, which is enough for CMake to write the
        // database. It needs cmake and ninja on the machine.
        const CommandRun configure =
            run_command({"/bin/sh", "-c", "cmake -S . -B build -G Ninja >/dev/null"}, work.path());
        ASSERT_EQ(configure.status, 0) << configure.output;
        ASSERT_TRUE(work.exists("build/compile_commands.json"));
    }

    // Runs the command from the scratch directory, which is why the tests can pass relative names
    // such as build and out.
    CommandRun project(std::vector<std::string> arguments, const EnvironmentChanges &changes = {}) const
    {
        arguments.insert(arguments.begin(), ZV_PROJECT_COMMAND);
        return run_command(arguments, work.path(), changes);
    }

    // A stand-in for the tool: a shell script of the scratch directory.
    std::string fake_tool(const std::string &name, const std::string &script) const
    {
        work.write(name, "#!/bin/sh\n" + script);
        const std::string path = work.path() + "/" + name;
        // The script has to be executable, since it is started as a program through its #! line.
        chmod(path.c_str(), 0755);
        return path;
    }

    ScratchDirectory work;
};

TEST_F(ProjectCommand, StatusesMessagesAndSummaryOfAFirstRun)
{
    // One job at a time fixes the order of the messages. The checks below rely on it: warned.c is
    // followed by another run's heading, and failing.c comes last, directly before the summary.
    const CommandRun run = project({"-p", "build", "-o", "out", "-j", "1"});
    EXPECT_EQ(run.status, 7) << "the worst status of the runs";
    const std::string &out = run.output;

    // Each flag that the tool cannot express is told once, before the runs.
    EXPECT_EQ(out.rfind("ziriravodo-project: warning: -funsigned-char changes what the preprocessor sees and the tool "
                        "has no option for it: left out (4 files)\n"
                        "ziriravodo-project: warning: -include " + work.path() + "/include/config.h changes what the "
                        "preprocessor sees and the tool has no option for it: left out (1 file)\n",
                        0),
              0u)
        << out;

    // Only the runs that reported something show their messages, each run's together.
    EXPECT_NE(out.find("==> warned.c: with warnings (status 3)\n"
                       "Quorvo-I-STARTEXEC,  Quorvo C Source Code Parser 8.3.0.1.342.020\n"
                       "Quorvo-I-COPYRIGHT,  Copyright (C) Quorvo. All rights reserved.\n"
                       "Quorvo-W-WARNERR,  [" + work.path() + "/src/warned.c:1]  #warning \"half done\"\n"
                       "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n==> "),
              std::string::npos)
        << out;
    // A pattern, because the elapsed time differs from run to run and any number of informational
    // lines may precede the fatal one.
    const std::regex failing("==> failing\\.c: fatal error \\(status 7\\)\n"
                             "Quorvo-I-STARTEXEC,[^\n]*\nQuorvo-I-COPYRIGHT,[^\n]*\n"
                             "(Quorvo-I-[^\n]*\n)*Quorvo-F-IMPOUVFIC,  [^\n]*not_there\\.h\n"
                             "ziriravodo-project: 4 files in [0-9.]+ s\n");
    EXPECT_TRUE(std::regex_search(out, failing)) << out;
    EXPECT_EQ(out.find("==> good.c"), std::string::npos);
    EXPECT_EQ(out.find("==> with space/spaced.c"), std::string::npos);

    // Two written files (good.c and spaced.c), one with warnings (warned.c) and one fatal error
    // (failing.c). The list of the slowest runs follows at once.
    EXPECT_NE(out.find(summary_counts(0, 2, 1, 0, 1, 0) + "slowest:\n"), std::string::npos) << out;
    // The $ ties the list to the end of the output: four lines, one for each run, and nothing
    // after them.
    EXPECT_TRUE(std::regex_search(out, std::regex("slowest:\n(  +[0-9]+\\.[0-9]{2} s  [^\n]+\\.c\n){4}$"))) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << "no progress line off a terminal";

    // The templates mirror the source tree, made with the entries' own options.
    const std::string spaced = work.file("out/with space/spaced.ptu");
    EXPECT_NE(spaced.find("-INCL=\"" + work.path() + "/include\" -DEFINE=\"LEVEL=2\""), std::string::npos) << spaced;
    for (const char *name : {"out/good.ptu", "out/good.ptu.d", "out/with space/spaced.ptu.d", "out/warned.ptu",
                             "out/warned.ptu.d"})
        EXPECT_TRUE(work.exists(name)) << name;
    // A run that failed leaves no depfile, while one that ended with warnings does.
    EXPECT_FALSE(work.exists("out/failing.ptu.d"));
}

TEST_F(ProjectCommand, ASecondRunSkipsTheTemplatesThatAreUpToDate)
{
    // Nothing changed, yet failing.c still counts as fatal: it has no finished template to keep
    // and runs again each time. That is also why the second run ends with status 7. A template
    // made with warnings counts as up to date.
    const std::string allUpToDate = summary_counts(3, 0, 0, 0, 1, 0);
    // Here -p names the database file itself; the later runs name its directory, and both reach
    // the same entries.
    ASSERT_EQ(project({"-p", "build/compile_commands.json", "-o", "out"}).status, 7);
    const CommandRun second = project({"-p", "build", "-o", "out"});
    EXPECT_EQ(second.status, 7);
    EXPECT_NE(second.output.find(allUpToDate), std::string::npos) << second.output;
    EXPECT_EQ(count_of(second.output, "==> "), 1u) << second.output;

    // The build's options changed: the templates made with the others are not up to date.
    std::string database = work.file("build/compile_commands.json");
    // The search text is 9 characters long and the replacement does not contain it, so each round
    // removes one occurrence and the loop ends.
    for (std::size_t at; (at = database.find("-DLEVEL=2")) != std::string::npos;)
        database.replace(at, 9, "-DLEVEL=3");
    work.write("build/compile_commands.json", database);
    const CommandRun changed = project({"-p", "build", "-o", "out"});
    EXPECT_NE(changed.output.find(summary_counts(0, 2, 1, 0, 1, 0)), std::string::npos) << changed.output;
    EXPECT_NE(work.file("out/good.ptu").find("-DEFINE=\"LEVEL=3\""), std::string::npos);
    // The run with the new options has renewed the record, so the same options now find everything
    // up to date again.
    EXPECT_NE(project({"-p", "build", "-o", "out"}).output.find(allUpToDate), std::string::npos);

    // A header changed: the files that read it run again, and only they.
    touch_later(work.path() + "/include/core.h");
    // The header is read by good.c and spaced.c but not by warned.c, which gives one file up to
    // date, two written and the usual fatal one. With -v the written runs show their headings too;
    // without it the output would not mention them.
    const CommandRun third = project({"-p", "build", "-o", "out", "-v"});
    EXPECT_NE(third.output.find(summary_counts(1, 2, 0, 0, 1, 0)), std::string::npos) << third.output;
    EXPECT_NE(third.output.find("==> good.c: written (status 0)\n"), std::string::npos) << third.output;
    EXPECT_NE(third.output.find("==> with space/spaced.c: written (status 0)\n"), std::string::npos);
    EXPECT_EQ(third.output.find("==> warned.c"), std::string::npos);

    const CommandRun forced = project({"-p", "build", "-o", "out", "--force"});
    EXPECT_NE(forced.output.find(summary_counts(0, 2, 1, 0, 1, 0)), std::string::npos) << forced.output;
}

TEST_F(ProjectCommand, FiltersSelectFilesWithoutMovingTheirTemplates)
{
    // A directory given as filter selects the files below it, so failing.c does not run and the
    // status is 0.
    const CommandRun directory = project({"-p", "build", "-o", "out", "src/with space"});
    EXPECT_EQ(directory.status, 0) << directory.output;
    EXPECT_NE(directory.output.find("ziriravodo-project: 1 file in "), std::string::npos) << directory.output;
    // The template keeps its \"with space\" directory. A source root worked out from the selected
    // files alone would put it at out/spaced.ptu, and the same file would move whenever the
    // filters changed.
    EXPECT_TRUE(work.exists("out/with space/spaced.ptu"));
    EXPECT_FALSE(work.exists("out/good.ptu"));
    // The flags told are those of the selected files.
    EXPECT_NE(directory.output.find("-funsigned-char changes what the preprocessor sees and the tool has no option "
                                    "for it: left out (1 file)\n"),
              std::string::npos);

    // No shell is there to expand the pattern, so the command matches * and ? itself. Several
    // filters add up: good.c comes from the pattern and warned.c from the plain name, whose
    // warning gives status 3.
    const CommandRun pattern = project({"-p", "build", "-o", "out", "*/go?d.c", "src/warned.c"});
    EXPECT_EQ(pattern.status, 3) << pattern.output;
    EXPECT_NE(pattern.output.find(summary_counts(0, 1, 1, 0, 0, 0)), std::string::npos) << pattern.output;

    // Filters that match nothing are an error, not an empty run that succeeds.
    const CommandRun none = project({"-p", "build", "-o", "out", "src/none.c"});
    EXPECT_EQ(none.status, 7);
    EXPECT_EQ(none.output, "ziriravodo-project: error: no C file of the compilation database matches the filters\n");
}

TEST_F(ProjectCommand, FindsTheToolAndItsDataDirectoryOfTheBuild)
{
    // Without --tool the command has to find the tool by itself.
    const CommandRun run = project({"-p", "build", "-o", "out", "src/good.c"},
                                   {{"QUORVODIR", nullptr}, {"TVLTGT", nullptr}, {"TVUTPDIR", nullptr}});
    EXPECT_EQ(run.status, 0) << run.output;
    // The host pack served: the depfile names its definitions file.
    EXPECT_NE(work.file("out/good.ptu.d").find("/targets/host/ana/tvus_c.def"), std::string::npos);
}

TEST_F(ProjectCommand, PassesTheEntrysOptionsTheDepfileAndTheUpdateMode)
{
    // Brackets around each argument show where it starts and ends, which matters for paths with
    // blanks. The script writes to the parent of its working directory, so the file turns up in
    // the scratch directory just when the run was started in build, the directory of the entry.
    const std::string tool = fake_tool("tool.sh", "for a in \"$@\"; do echo \"[$a]\"; done >> \"$PWD/../arguments\"\n");
    const CommandRun run = project({"-p", "build", "-o", "out", "--tool", tool, "--update", "src/with space"});
    EXPECT_EQ(run.status, 0) << run.output;
    // The whole command line of a run, in order: source, template, the entry's options in the
    // tool's spelling (-DLEVEL=2 becomes -DEFINE=LEVEL=2), the depfile and the update mode.
    const std::string expected = "[" + work.path() + "/src/with space/spaced.c]\n[" + work.path() +
                                 "/out/with space/spaced.ptu]\n[-INCL=" + work.path() +
                                 "/include]\n[-DEFINE=LEVEL=2]\n[-DEPFILE=" + work.path() +
                                 "/out/with space/spaced.ptu.d]\n[-UPDATE]\n";
    EXPECT_EQ(work.file("arguments"), expected);

    // A tool named by a relative path is found from the command's directory, not from the
    // directory each run starts in.
    const CommandRun relative = project({"-p", "build", "-o", "out", "--tool", "./tool.sh", "--update", "src/with space"});
    EXPECT_EQ(relative.status, 0) << relative.output;
    // The script appends, so a second run with the same arguments doubles the file.
    EXPECT_EQ(work.file("arguments"), expected + expected);
}

TEST_F(ProjectCommand, ARunThatCrashesIsAnInternalErrorAndStopsNoOther)
{
    // The first argument is the source, so just the run for good.c sends itself a segmentation
    // fault; the others end with status 0.
    const std::string tool = fake_tool("crash.sh", "case \"$1\" in *good.c) kill -SEGV $$;; esac\nexit 0\n");
    const CommandRun run = project({"-p", "build", "-o", "out", "--tool", tool});
    EXPECT_EQ(run.status, 9) << run.output;
    EXPECT_NE(run.output.find("==> good.c: internal error (status 9)\n"
                              "ziriravodo-project: the tool ended on a signal (Segmentation fault)\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(summary_counts(0, 3, 0, 0, 0, 1)), std::string::npos) << run.output;

    // A tool the system cannot start (its interpreter is missing) fails every run the same way.
    const std::string broken = fake_tool("broken.sh", "exit 0\n");
    // The content is replaced after fake_tool has made the file executable. Starting it then fails
    // for the missing interpreter, which the system reports as \"No such file or directory\" even
    // though the script itself exists.
    work.write("broken.sh", "#!/nonexistent/interpreter\nexit 0\n");
    const CommandRun unstarted = project({"-p", "build", "-o", "out", "--tool", broken});
    EXPECT_EQ(unstarted.status, 9) << unstarted.output;
    EXPECT_EQ(count_of(unstarted.output, ": internal error (status 9)\nziriravodo-project: cannot start " + broken +
                                             ": No such file or directory\n"),
              4u)
        << unstarted.output;
    EXPECT_NE(unstarted.output.find(summary_counts(0, 0, 0, 0, 0, 4)), std::string::npos) << unstarted.output;
}

TEST_F(ProjectCommand, TheRecordKeepsEachRunsTimeAndAnEarlierRecordStillServes)
{
    ASSERT_EQ(project({"-p", "build", "-o", "out"}).status, 7);
    const std::string record = work.file("out/.ziriravodo-project.json");
    // An entry is named by the path below the source root and holds the arguments of the run,
    // source first, and its duration in whole milliseconds.
    const std::regex entry("\"good\\.c\": \\{\n +\"arguments\": \\[\n +\"" + work.path() +
                           "/src/good\\.c\",\n[^\\]]*\\],\n +\"milliseconds\": [0-9]+\n +\\}");
    EXPECT_TRUE(std::regex_search(record, entry)) << record;
    EXPECT_EQ(record.find("failing.c"), std::string::npos) << "a failed run leaves no record";

    // The record as earlier versions wrote it: each file's arguments alone.
    std::string earlier = std::regex_replace(record, std::regex("\\{\n +\"arguments\": (\\[[^\\]]*\\]),\n +"
                                                                "\"milliseconds\": [0-9]+\n +\\}"),
                                             "$1");
    // Makes sure that the rewriting took effect; otherwise the run below would read the present
    // form and prove nothing about the earlier one.
    ASSERT_EQ(earlier.find("milliseconds"), std::string::npos) << earlier;
    work.write("out/.ziriravodo-project.json", earlier);
    const CommandRun second = project({"-p", "build", "-o", "out"});
    // The three recorded files are still up to date, so a record without times loses no template.
    EXPECT_NE(second.output.find(summary_counts(3, 0, 0, 0, 1, 0)), std::string::npos) << second.output;
}

TEST_F(ProjectCommand, TheLongestRunsStartFirst)
{
    // The last times: warned.c the longest, then spaced.c, then good.c; failing.c never ran.
    const auto last = [](const char *file, int milliseconds) {
        return "\"" + std::string(file) + "\": {\"arguments\": [], \"milliseconds\": " +
               std::to_string(milliseconds) + "}";
    };
    // The recorded argument lists are empty; the times are what this test is about.
    work.write("out/.ziriravodo-project.json", "{" + last("good.c", 10) + ", " + last("warned.c", 300) + ", " +
                                                   last("with space/spaced.c", 20) + "}\n");
    // Each stand-in notes its start; the first two wait for each other, so that no third one can
    // start before both have.
    const std::string started = work.path() + "/started";
    // With two jobs, the first two runs each wait until the file has two lines. The wait ends
    // after 400 rounds of 0.05 seconds, about 20 seconds, so a wrong schedule makes the test fail
    // and not hang.
    const std::string tool = fake_tool("note.sh", "echo \"$1\" >> '" + started + "'\n"
                                                  "n=0\nwhile [ \"$(wc -l < '" + started + "')\" -lt 2 ] && "
                                                  "[ $n -lt 400 ]; do sleep 0.05; n=$((n + 1)); done\n");
    const CommandRun run = project({"-p", "build", "-o", "out", "--force", "-j", "2", "--tool", tool});
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> order;
    std::istringstream lines(work.file("started"));
    // Cuts the source path after /src/, five characters, which leaves names such as \"with
    // space/spaced.c\".
    for (std::string line; std::getline(lines, line);)
        order.push_back(line.substr(line.rfind("/src/") + 5));
    // The ranges below reach two elements in from the start, so the count has to be right first.
    ASSERT_EQ(order.size(), 4u) << work.file("started");
    // Two runs that start together may note themselves in either order, so the pairs are compared
    // as sets. The file without a recorded time goes with the longest one, ahead of those of 20
    // and 10 milliseconds.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 2), (std::set<std::string>{"failing.c", "warned.c"}));
    EXPECT_EQ(std::set<std::string>(order.begin() + 2, order.end()),
              (std::set<std::string>{"with space/spaced.c", "good.c"}));
}

TEST_F(ProjectCommand, AnInterruptionLeavesEveryTemplateOldOrNew)
{
    // The stand-in renames the template to its backup, writes half a new one and waits.
    const std::string tool = fake_tool("slow.sh", "[ -f \"$2\" ] && mv \"$2\" \"$2_bck\"\n"
                                                  "echo half > \"$2\"\nexec sleep 60\n");
    // This template exists beforehand, so the run has an old version to bring back; the other
    // files have none, and their half-written templates have to disappear.
    work.write("out/good.ptu", "edited by the user\n");
    // Empties the output buffers before the fork, so that the child does not inherit a copy of
    // pending text.
    std::fflush(nullptr);
    const pid_t child = fork();
    // The child discards its output and becomes the command. If that fails it leaves through
    // _exit, which skips the exit handlers and the test framework's code that belong to the
    // parent.
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        if (chdir(work.path().c_str()) != 0)
            _exit(126);
        // Four jobs for four files: all the runs are under way at the same time when the signal
        // comes.
        execl(ZV_PROJECT_COMMAND, ZV_PROJECT_COMMAND, "-p", "build", "-o", "out", "-j", "4", "--tool", tool.c_str(),
              static_cast<char *>(nullptr));
        _exit(127);
    }
    // Every run has written its half template.
    for (int i = 0; i < 200; ++i) {
        // Checks every 50 milliseconds, for at most 10 seconds, until all four templates hold the
        // half text; an interruption before that would test less.
        if (work.file("out/good.ptu") == "half\n" && work.file("out/warned.ptu") == "half\n" &&
            work.file("out/failing.ptu") == "half\n" && work.file("out/with space/spaced.ptu") == "half\n")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(work.file("out/good.ptu"), "half\n");
    // The signal goes to the command's process alone and not to the tools, so ending them is up to
    // the command.
    kill(child, SIGINT);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The command has to exit by itself with 130, that is 128 plus the 2 of SIGINT. A process
    // killed by the signal would already fail the WIFEXITED check.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_EQ(work.file("out/good.ptu"), "edited by the user\n");
    EXPECT_FALSE(work.exists("out/good.ptu_bck"));
    EXPECT_FALSE(work.exists("out/warned.ptu"));
    EXPECT_FALSE(work.exists("out/with space/spaced.ptu"));
}

TEST_F(ProjectCommand, CommandLineAndDatabaseErrors)
{
    const CommandRun missing = project({"-p", "nowhere", "-o", "out"});
    EXPECT_EQ(missing.status, 7);
    EXPECT_EQ(missing.output, "ziriravodo-project: error: cannot read the compilation database nowhere: No such "
                              "file or directory\n");

    work.write("broken.json", "[{\"file\": \"a.c\",");
    const CommandRun broken = project({"-p", "broken.json", "-o", "out"});
    EXPECT_EQ(broken.status, 7);
    // Compared as a prefix, because the JSON parser's own description follows.
    EXPECT_EQ(broken.output.rfind("ziriravodo-project: error: broken.json is not a compilation database: ", 0), 0u)
        << broken.output;

    // In turn: no database, no output directory, a job count of 0 and an unknown option. Each is
    // refused with status 7, an error line first and the usage text after it.
    for (const std::vector<std::string> &arguments :
         {std::vector<std::string>{"-o", "out"}, {"-p", "build"}, {"-p", "build", "-o", "out", "-j", "0"},
          {"-p", "build", "-o", "out", "--frobnicate"}}) {
        const CommandRun run = project(arguments);
        EXPECT_EQ(run.status, 7) << arguments.back();
        EXPECT_EQ(run.output.rfind("ziriravodo-project: error: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("usage: ziriravodo-project -p BUILD_DIR -o OUTPUT_DIR"), std::string::npos);
    }
}

}  // namespace
