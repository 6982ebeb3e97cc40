// The -PREPRO_ONLY run as a user makes it: whole output files, standard-error lines, statuses.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
const std::string CLEAN_END = "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";
const std::string ONE_WARNING_END = "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n";

std::string renamed(const std::string &name)
{
    return "Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in 'generated_file'_bck: " + name + "\n";
}

// A tested file in src/ that includes a header of its own directory (found there because the
// search list is not empty), a header of the first -INCL directory that takes the next one with
// #include_next, conditionals, and a part suspended by the tavel pragmas.
TEST(PreproOnly, WritesThePreprocessedTreeWithLineMarkers)
{
    WorkDirectory work;
    work.copy_tree("prepro");
    const ToolRun run = run_tool({"src/main.c", "main.i", "-PREPRO_ONLY", "-INCL=inc1,inc2"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + CLEAN_END);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(work.file("main.i"), fixture("prepro_expected/main.i"));
    EXPECT_EQ(work.file("main.i_bck"), "<missing>");
}

TEST(PreproOnly, AnExistingOutputIsRenamedFirst)
{
    WorkDirectory work;
    work.copy_tree("prepro");
    write_file(work.path() + "/main.i", "previous output\n");
    write_file(work.path() + "/main.i_bck", "older output\n");
    const ToolRun run = run_tool({"src/main.c", "main.i", "-PREPRO_ONLY", "-INCL=inc1,inc2"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + renamed("main.i") + CLEAN_END);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(work.file("main.i_bck"), "previous output\n");
    EXPECT_EQ(work.file("main.i"), fixture("prepro_expected/main.i"));

    // An output the user cannot read is renamed all the same, never overwritten.
    chmod((work.path() + "/main.i").c_str(), 0);
    const ToolRun again = run_tool({"src/main.c", "main.i", "-PREPRO_ONLY", "-INCL=inc1,inc2"}, {}, work.path());
    EXPECT_EQ(again.errors, BANNER + renamed("main.i") + CLEAN_END);
    struct stat status {};
    ASSERT_EQ(stat((work.path() + "/main.i_bck").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0u);
}

TEST(PreproOnly, AMissingHeaderIsOnlyWarnedAbout)
{
    WorkDirectory work;
    write_file(work.path() + "/calc.c", "#include \"absent.h\"\nint x;\n");
    const ToolRun run = run_tool({"calc.c", "calc.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-FILNOTANA,  [./calc.c:1] File absent.h is not analysed\n" + ONE_WARNING_END);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(work.file("calc.i"), "\n#line 1 \"./calc.c\"\n\nint x;\n#line 1 \"\"\n\n");
}

// Each state of a run reads the standard-define file, and with it its incl_std pragma: the
// directories are searched once all the same, so #include_next from the last of them finds no
// further header, as a compiler finds none (it used to go round to the first one again).
TEST(PreproOnly, IncludeNextFromTheLastStandardDirectoryFindsNothing)
{
    WorkDirectory work;
    ASSERT_EQ(std::system(("mkdir -p '" + work.path() + "/s1' '" + work.path() + "/s2'").c_str()), 0);
    write_file(work.path() + "/std.def", "#pragma tavel incl_std = s1, s2\n");
    write_file(work.path() + "/s1/wrap.h", "#ifndef FIRST\n#define FIRST\n#include_next <wrap.h>\nint in_first;\n#endif\n");
    write_file(work.path() + "/s2/wrap.h", "#include_next <wrap.h>\nint in_second;\n");
    write_file(work.path() + "/t.c", "#include <wrap.h>\nint tested;\n");

    const ToolRun run = run_tool({"t.c", "t.i", "-PREPRO_ONLY", "-STD_DEFINE=std.def"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-FILNOTANA,  [s2/wrap.h:1] File wrap.h is not analysed\n" + ONE_WARNING_END);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(work.file("t.i"), "\n#line 1 \"./t.c\"\n#line 1 \"s1/wrap.h\"\n\n\n#line 1 \"s2/wrap.h\"\n\nint in_second;\n"
                                "#line 3 \"s1/wrap.h\"\n\nint in_first;\n\n#line 1 \"./t.c\"\n\nint tested;\n#line 1 \"\"\n\n");

    // A template run stops there.
    const ToolRun templated = run_tool({"t.c", "t.ptu", "-STD_DEFINE=std.def"}, {}, work.path());
    EXPECT_EQ(templated.errors, BANNER + "Quorvo-F-IMPOUVFIC,  [s2/wrap.h:1] Cannot open the file wrap.h\n");
    EXPECT_EQ(templated.status, 7);
}

TEST(PreproOnly, AMissingTestedFileIsOnlyWarnedAbout)
{
    WorkDirectory work;
    const ToolRun run = run_tool({"calc", "calc.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-FILNOTANA,  [1] File ./calc.c is not analysed\n" + ONE_WARNING_END);
    EXPECT_EQ(run.status, 3);
}

// The command line's definitions are checked before anything is preprocessed: a malformed one is
// a warning, the well-formed ones still apply.
TEST(PreproOnly, AMalformedDefinitionIsWarnedAbout)
{
    WorkDirectory work;
    write_file(work.path() + "/calc.c", "int x = GOOD;\n");
    const ToolRun run = run_tool({"calc.c", "calc.i", "-PREPRO_ONLY", "-DEFINE=A B,GOOD=2"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-MALFOROPT,  Malformed option -DA B\n" + ONE_WARNING_END);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(work.file("calc.i"), "\n#line 1 \"./calc.c\"\nint x = 2 ;\n#line 1 \"\"\n\n");
}

// Every spelling of the tested file as the generated file is refused before anything is touched.
TEST(PreproOnly, TheTestedFileIsNeverTheOutput)
{
    const struct {
        const char *tested;
        const char *generated;
    } cases[] = {
        {"calc.c", "calc.c"},     {"./calc.c", "calc.c"}, {"calc.c", "./calc.c"},
        {"calc", "calc.c"},       {"calc.c", "link.c"},   {"calc.c", "sub/../calc.c"},
        {"./calc.c", "./calc.c"},
    };
    for (const auto &c : cases) {
        WorkDirectory work;
        write_file(work.path() + "/calc.c", "int x;\n");
        ASSERT_EQ(link((work.path() + "/calc.c").c_str(), (work.path() + "/link.c").c_str()), 0);
        mkdir((work.path() + "/sub").c_str(), 0755);
        const ToolRun run = run_tool({c.tested, c.generated, "-PREPRO_ONLY"}, {}, work.path());
        EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file " + c.generated + "\n")
            << c.tested << " " << c.generated;
        EXPECT_EQ(run.status, 7);
        EXPECT_EQ(work.file("calc.c"), "int x;\n");
        EXPECT_EQ(work.file("calc.c_bck"), "<missing>");
    }
}

// The generated name is taken as given (no extension added); opening it for writing is recorded
// in the studio log when it names a template.
TEST(PreproOnly, TheGeneratedNameIsNotCompleted)
{
    const struct {
        const char *generated;
        const char *log;
    } cases[] = {
        {"calc", ""},
        {"calc.ptu", "PTU calc.ptu\n"},
        {"calc.PTU", ""},
    };
    for (const auto &c : cases) {
        WorkDirectory work;
        write_file(work.path() + "/calc.c", "int x;\n");
        const ToolRun run = run_tool({"calc.c", c.generated, "-PREPRO_ONLY", "-STUDIO_LOG=studio.log"}, {}, work.path());
        EXPECT_EQ(run.errors, BANNER + CLEAN_END) << c.generated;
        EXPECT_EQ(work.file(c.generated), "\n#line 1 \"./calc.c\"\nint x;\n#line 1 \"\"\n\n") << c.generated;
        EXPECT_EQ(work.file(std::string(c.generated) + ".ptu"), "<missing>") << c.generated;
        EXPECT_EQ(work.file("studio.log"), c.log) << c.generated;
    }
}

TEST(PreproOnly, AnOutputThatCannotBeCreatedIsFatal)
{
    WorkDirectory work;
    write_file(work.path() + "/calc.c", "int x;\n");
    const ToolRun run = run_tool({"calc.c", "missing/calc.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file missing/calc.i\n");
    EXPECT_EQ(run.status, 7);
}

TEST(PreproOnly, AFullDiskIsFatalAndTheOldOutputStays)
{
    WorkDirectory work;
    std::string body;
    for (int i = 0; i < 2000; ++i)
        body += "int variable_" + std::to_string(i) + ";\n";
    write_file(work.path() + "/calc.c", body);
    write_file(work.path() + "/calc.i", "previous output\n");
    const ToolRun run = run_tool({"calc.c", "calc.i", "-PREPRO_ONLY"}, {}, work.path(), 4096);
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPECRFIC,  Full disk space calc.i\n");
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(work.file("calc.i"), "previous output\n");
    EXPECT_EQ(work.file("calc.i_bck"), "<missing>");
}

TEST(PreproOnly, EmptyAndBinaryTestedFiles)
{
    WorkDirectory work;
    write_file(work.path() + "/empty.c", "");
    write_file(work.path() + "/bin.c", std::string("int a;\x01\x02\xff\xfe\n\0garbage", 18));
    const ToolRun empty = run_tool({"empty.c", "empty.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(empty.errors, BANNER + CLEAN_END);
    EXPECT_EQ(work.file("empty.i"), "\n#line 1 \"./empty.c\"\n#line 1 \"\"\n\n");
    // The text ends at the first NUL byte; other bytes pass unchanged.
    const ToolRun binary = run_tool({"bin.c", "bin.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(binary.errors, BANNER + CLEAN_END);
    EXPECT_EQ(work.file("bin.i"), "\n#line 1 \"./bin.c\"\nint a;\x01\x02\xff\xfe\n#line 1 \"\"\n\n");
}

// A half-edited file: thirty nested calls left open. The outermost one is reported and expanded;
// the ones inside it are not expanded again, so the run stays small.
TEST(PreproOnly, NestedUnterminatedCallsAreReportedOnceAndStaySmall)
{
    WorkDirectory work;
    std::string source = "#define F(a) a a\n";
    for (int i = 0; i < 30; ++i)
        source += "F(";
    write_file(work.path() + "/open.c", source + "\n");
    const ToolRun run = run_tool({"open.c", "open.i", "-PREPRO_ONLY"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-ERRINLINE,  [./open.c:3] Error in line: unterminated macro call\n" +
                              ONE_WARNING_END);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(work.file("open.i"), "\n#line 1 \"./open.c\"\n\nF F \n#line 1 \"\"\n\n");
#ifndef __SANITIZE_ADDRESS__
    // The sanitizers' shadow memory would dwarf the figure.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64L * 1024) << "peak resident memory in KB";
#endif
}

}  // namespace
