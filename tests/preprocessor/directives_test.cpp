// #include and #include_next with the search list, #line, #error, and #pragma with the tavel
// sub-keywords and pragma aliases.
#include "pp_test_support.h"

#include "support/files_read.h"

#include <sstream>

#include <unistd.h>

namespace {

class DirectivesTest : public PreprocessorTest {
protected:
    // Goes back to the saved directory before the base class cleans up, so that neither that
    // cleanup nor a later test in this process runs in the directory of this test.
    void TearDown() override
    {
        // An empty string means that enter() was not called, and the working directory is then
        // left alone.
        if (!savedCwd_.empty()) {
            EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
        }
        PreprocessorTest::TearDown();
    }

    // Runs the rest of the test in `dir`, so that names "as written" are opened there.
    void enter(const std::string &dir)
    {
        // Must be read before chdir, since afterwards the old directory is no longer known. A
        // second call in one test would overwrite it with the directory of the first call.
        savedCwd_ = std::filesystem::current_path().string();
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }

    std::string savedCwd_;
};

// The output of a text holding one #include of a file whose text is `body`, opened as `opened`.
std::string included(const std::string &opened, const std::string &body)
{
    return "#line 1 \"" + opened + "\"\n" + body + "#line 0 \"\"\n\n";
}

TEST_F(DirectivesTest, IncludeYieldsMarkersAroundTheFile)
{
    const std::string a = fixture("inc/a.h");
    EXPECT_EQ(run(include_line(a), ""), included(a, "int a;\n"));
    EXPECT_EQ(message_summary(), "");
}

TEST_F(DirectivesTest, IncludedFileForms)
{
    struct Case {
        const char *file;
        const char *body;
    } cases[] = {
        {"inc/nonl.h", "int z;\n"},  // a last line without newline is completed
        {"inc/empty.h", ""},          // an empty file gives only its two markers
    };
    for (const Case &c : cases) {
        pp.output.line = 0;
        const std::string path = fixture(c.file);
        EXPECT_EQ(run(include_line(path), ""), included(path, c.body)) << c.file;
    }
}

TEST_F(DirectivesTest, NulByteEndsTheFile)
{
    ScratchDir dir;
    // The explicit length carries the text past the NUL byte. Built from the literal alone, the
    // string would stop at that byte and there would be no hidden text to test.
    const std::string path = dir.file("nul.h", std::string("int x;\nint y;\0int hidden;\n", 26));
    EXPECT_EQ(run(include_line(path), ""), included(path, "int x;\nint y;\n"));
}

TEST_F(DirectivesTest, LinesOfTheIncludedFileAndTheReturn)
{
    ScratchDir dir;
    const std::string path = dir.file("h.h", "a\n#if 0\n1\n2\n3\n4\n5\n6\n7\n8\n#endif\nb\n");
    EXPECT_EQ(run("x\n" + include_line(path) + "y\n", ""),
              "x\n#line 1 \"" + path + "\"\na\n#line 11 \"" + path + "\"\n\nb\n#line 1 \"\"\n\ny\n");
}

TEST_F(DirectivesTest, SearchOrder)
{
    ScratchDir dir;
    dir.file("work/a.h", "cwd\n");
    dir.file("d1/a.h", "d1\n");
    dir.file("d2/a.h", "d2\n");
    dir.file("d2/b.h", "d2\n");
    dir.file("d1/c.h", "d1\n");
    with_includes({dir.path() + "/d1", dir.path() + "/d2"});
    enter(dir.path() + "/work");

    struct Case {
        const char *text;
        const char *opened;
        const char *body;
    } cases[] = {
        {"#include \"a.h\"\n", "a.h", "cwd\n"},   // as written first
        {"#include <a.h>\n", "a.h", "cwd\n"},     // also for the bracketed form
        {"#include \"b.h\"\n", "/d2/b.h", "d2\n"},
        {"#include <c.h>\n", "/d1/c.h", "d1\n"},
    };
    for (const Case &c : cases) {
        pp.output.line = 0;
        std::string opened = c.opened[0] == '/' ? dir.path() + c.opened : c.opened;
        EXPECT_EQ(run(c.text, ""), included(opened, c.body)) << c.text;
    }
}

// A directory is looked in name by name until it has failed to hold four of them; it is then
// listed once for the run: a file that appears afterwards is not seen, one that appeared before
// is. A subdirectory named like a header is never taken for it, listed or not.
TEST_F(DirectivesTest, ADirectoryIsListedOnceItHasFailedToHoldAFewNames)
{
    ScratchDir dir;
    dir.file("d1/a.h", "d1\n");
    dir.file("d1/sub.h/x", "");
    dir.file("d2/sub.h", "d2 sub\n");
    dir.file("d2/late1.h", "d2\n");
    dir.file("d2/late2.h", "d2\n");
    with_includes({dir.path() + "/d1", dir.path() + "/d2"});
    const std::string d1 = dir.path() + "/d1/";
    const std::string d2 = dir.path() + "/d2/";
    struct Step {
        const char *create;  // written into d1 before the include, when not null
        const char *name;
        std::string opened;
        const char *body;
    } steps[] = {
        {nullptr, "a.h", d1 + "a.h", "d1\n"},
        {nullptr, "sub.h", d2 + "sub.h", "d2 sub\n"},  // first miss in d1
        {"late1.h", "late1.h", d1 + "late1.h", "d1 late\n"},  // d1 not listed yet
        {nullptr, "m1.h", "", ""},  // misses 2 to 4: d1 is listed
        {nullptr, "m2.h", "", ""},
        {nullptr, "m3.h", "", ""},
        {"late2.h", "late2.h", d2 + "late2.h", "d2\n"},  // the listing does not hold it
        {nullptr, "sub.h", d2 + "sub.h", "d2 sub\n"},
        {nullptr, "a.h", d1 + "a.h", "d1\n"},
    };
    prepro_only_run = 1;  // a missing header is a warning
    for (const Step &step : steps) {
        if (step.create != nullptr)
            dir.file(std::string("d1/") + step.create, "d1 late\n");
        captured_messages.clear();
        pp.output.line = 0;
        const std::string out = run("#include <" + std::string(step.name) + ">\n", "");
        if (step.opened.empty()) {
            EXPECT_EQ(message_summary(), "FILNOTANA@0") << step.name;
        } else {
            EXPECT_EQ(out, included(step.opened, step.body)) << step.name;
            EXPECT_EQ(message_summary(), "") << step.name;
        }
    }
}

TEST_F(DirectivesTest, IncludingFileDirectoryIsSearchedLast)
{
    ScratchDir dir;
    // sub.h exists both in d1 and beside main.h, so it shows which place is tried first; other.h
    // exists beside main.h alone, so it shows that this place is tried at all.
    dir.file("inc/main.h", "#include \"sub.h\"\n#include \"other.h\"\n");
    dir.file("inc/sub.h", "inc\n");
    dir.file("inc/other.h", "inc\n");
    dir.file("d1/sub.h", "d1\n");
    with_includes({dir.path() + "/d1"});
    const std::string main = dir.path() + "/inc/main.h";
    const std::string out = run(include_line(main), "");
    EXPECT_NE(out.find("#line 1 \"" + dir.path() + "/d1/sub.h\"\nd1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("#line 1 \"" + dir.path() + "/inc/other.h\"\ninc\n"), std::string::npos) << out;
    // The directory entry lasts only for the include.
    ASSERT_NE(search_list, nullptr);
    // Head and tail being the same entry means that one directory is left, the d1 given at the
    // start.
    EXPECT_EQ(search_list, search_list_tail);
}

TEST_F(DirectivesTest, WithoutSearchListOnlyTheNameAsWrittenIsTried)
{
    prepro_only_run = 1;  // not found: a warning
    const std::string main = fixture("rel/main.h");
    const std::string out = run(include_line(main), "");
    // The failed #include leaves its blank line between the two markers of main.h, so the line
    // count inside that file stays right.
    EXPECT_EQ(out, "#line 1 \"" + main + "\"\n\n#line 0 \"\"\n\n");
    ASSERT_EQ(captured_messages.size(), 1u);
    EXPECT_EQ(captured_messages[0].code, "FILNOTANA");
    EXPECT_EQ(captured_messages[0].kind, MSG_WARNING);
    EXPECT_EQ(captured_messages[0].text, "sub.h");
    EXPECT_EQ(captured_messages[0].file, main);
    // Lines of an included file count from 1, while those of the outer text count from 0 here.
    EXPECT_EQ(captured_messages[0].line, 1);
}

TEST_F(DirectivesTest, IncludeNextSearchesAfterTheSupplyingEntry)
{
    with_includes({fixture("d1"), fixture("d2")});
    const std::string out = run("#include <x.h>\n", "");
    const std::string d1 = fixture("d1") + "/x.h";
    const std::string d2 = fixture("d2") + "/x.h";
    EXPECT_EQ(out, "#line 1 \"" + d1 + "\"\nint d1;\n#line 1 \"" + d2 + "\"\nint d2;\n#line 2 \"" + d1 +
                       "\"\n\n#line 0 \"\"\n\n");
}

// The files that a preprocessed text went through, in order: the lines of the text that are
// string literals, which the headers of these tests write with __FILE__, named from `root` on.
std::vector<std::string> files_entered(const std::string &out, const std::string &root)
{
    std::vector<std::string> files;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < 2 || line.front() != '"')
            continue;
        std::string name = line.substr(1, line.find('"', 1) - 1);
        if (name.compare(0, root.size() + 1, root + "/") == 0)
            name.erase(0, root.size() + 1);
        files.push_back(name);
    }
    return files;
}

// A search goes through the whole list as it stands at the include: the directories of every
// includer on the way (the innermost last), and for #include_next <...> only what follows the
// supplying entry. The same name, included again in the same run from another includer, another
// depth or another start, is found where that search finds it.
TEST_F(DirectivesTest, TheSameNameIsFoundWhereEachSearchFindsIt)
{
    ScratchDir dir;
    dir.file("work/.keep", "");
    dir.file("a/main.h", "__FILE__\n#include \"h.h\"\n");
    dir.file("a/h.h", "__FILE__\n");
    dir.file("a/deep.h", "__FILE__\n#include \"../b/main.h\"\n");
    dir.file("b/main.h", "__FILE__\n#include \"h.h\"\n");
    dir.file("b/h.h", "__FILE__\n");
    dir.file("d1/y.h", "__FILE__\n#include_next <y.h>\n");
    dir.file("d2/y.h", "__FILE__\n");
    dir.file("d1/q.h", "__FILE__\n#ifndef Q\n#define Q\n#include_next \"q.h\"\n#include_next <q.h>\n#endif\n");
    dir.file("d2/q.h", "__FILE__\n");
    with_includes({dir.path() + "/d1", dir.path() + "/d2"});
    enter(dir.path() + "/work");
    using Files = std::vector<std::string>;
    struct Step {
        std::string text;
        Files entered;
    } steps[] = {
        {include_line(dir.path() + "/a/main.h"), {"a/main.h", "a/h.h"}},
        {include_line(dir.path() + "/b/main.h"), {"b/main.h", "b/h.h"}},
        {include_line(dir.path() + "/a/main.h"), {"a/main.h", "a/h.h"}},
        // From b/main.h included by a/deep.h, a's directory comes before b's.
        {include_line(dir.path() + "/a/deep.h"), {"a/deep.h", "../b/main.h", "a/h.h"}},
        {include_line(dir.path() + "/b/main.h"), {"b/main.h", "b/h.h"}},
        {"#include <y.h>\n", {"d1/y.h", "d2/y.h"}},
        {"#include \"y.h\"\n", {"d1/y.h", "d2/y.h"}},
        // The quoted #include_next searches from the head, the bracketed one after d1.
        {"#include <q.h>\n", {"d1/q.h", "d1/q.h", "d2/q.h"}},
        {"#include_next <y.h>\n", {"d1/y.h", "d2/y.h"}},
    };
    for (const Step &step : steps) {
        pp.output.line = 0;
        const std::string out = run("#undef Q\n" + step.text);
        EXPECT_EQ(files_entered(out, dir.path()), step.entered) << step.text << out;
        EXPECT_EQ(message_summary(), "") << step.text;
    }
}

// What a path holds is looked for once per run, whatever name and directory reach it: a file
// that appears after it was missed is not seen, a file changed after it was read keeps the text
// read first, until the search list is built again.
TEST_F(DirectivesTest, APathHoldsWhatItHeldAtItsFirstSearch)
{
    ScratchDir dir;
    dir.file("d/sub/h.h", "first\n");
    dir.file("d/sub/late.h", "sub\n");
    with_includes({dir.path() + "/d", dir.path() + "/d/sub"});
    const std::string h = dir.path() + "/d/sub/h.h";
    const std::string subLate = dir.path() + "/d/sub/late.h";
    const std::string late = dir.path() + "/d/late.h";
    EXPECT_EQ(run("#include <sub/h.h>\n", ""), included(h, "first\n"));
    dir.file("d/sub/h.h", "second\n");
    pp.output.line = 0;
    EXPECT_EQ(run("#include <h.h>\n", ""), included(h, "first\n"));  // d/h.h missed, then d/sub/h.h
    pp.output.line = 0;
    EXPECT_EQ(run("#include <late.h>\n", ""), included(subLate, "sub\n"));
    dir.file("d/late.h", "d\n");
    pp.output.line = 0;
    EXPECT_EQ(run("#include <late.h>\n", ""), included(subLate, "sub\n"));
    pp.output.line = 0;
    EXPECT_EQ(run("#include \"sub/../late.h\"\n", ""), included(dir.path() + "/d/sub/../late.h", "d\n"));

    with_includes({dir.path() + "/d", dir.path() + "/d/sub"});
    pp.output.line = 0;
    EXPECT_EQ(run("#include <late.h>\n", ""), included(late, "d\n"));
    pp.output.line = 0;
    EXPECT_EQ(run("#include <h.h>\n", ""), included(h, "second\n"));
}

TEST_F(DirectivesTest, IncludeOperandForms)
{
    prepro_only_run = 1;
    const std::string a = fixture("inc/a.h");
    struct Case {
        std::string text;
        std::string expected;
        const char *messages;
    } cases[] = {
        // A macro naming the file: the return marker names the line of the #include.
        {"#define H \"" + a + "\"\n#include H\n", "\n#line 1 \"" + a + "\"\nint a;\n#line 1 \"\"\n\n", ""},
        {"#include   \"" + a + "\"   \n", included(a, "int a;\n"), ""},
        {"#include a.h\n", "\n", "ERINCLUDE@0"},
        {"#include \"\"\n", "\n", "ERINCLUDE@0"},
        {"#include\n", "\n", "ERINCLUDE@0"},
        {"#include <a.h\n", "\n", "ERINCLUDE@0"},
        {"#include \"a.h\n", "", "UNTERSTRI@1"},  // the string runs to the end of the text
    };
    for (const Case &c : cases) {
        captured_messages.clear();
        pp.output.line = 0;
        EXPECT_EQ(run(c.text, ""), c.expected) << c.text;
        EXPECT_EQ(message_summary(), c.messages) << c.text;
    }
}

TEST_F(DirectivesTest, MissingFileEndsATemplateRun)
{
    // EXPECT_EXIT runs the statement in a child process, so the exit doesn't end the test program.
    // The same failure is a mere warning in the tests that set prepro_only_run.
    EXPECT_EXIT(run("#include \"no/such.h\"\n", ""), testing::ExitedWithCode(7), "");
}

TEST_F(DirectivesTest, DirectoryIsNotAnIncludedFile)
{
    ScratchDir dir;
    prepro_only_run = 1;
    // No markers are expected: the directory is refused before any switch of file is written to
    // the output, and just the newline of the directive remains.
    EXPECT_EQ(run(include_line(dir.path()), ""), "\n");
    EXPECT_EQ(message_summary(), "FILNOTANA@0");
    EXPECT_EQ(captured_messages[0].text, dir.path());
}

TEST_F(DirectivesTest, AHeaderIsReadOnceUntilTheSearchListIsBuiltAgain)
{
    ScratchDir dir;
    const std::string path = dir.file("h.h", "first\n");
    with_includes({dir.path()});
    EXPECT_EQ(run(include_line(path), ""), included(path, "first\n"));
    dir.file("h.h", "second\n");
    // Within the run the text read first holds, for every state that includes the header.
    pp.output.line = 0;
    EXPECT_EQ(run(include_line(path), ""), included(path, "first\n"));
    // A new search list starts a new run.
    with_includes({dir.path()});
    pp.output.line = 0;
    EXPECT_EQ(run(include_line(path), ""), included(path, "second\n"));
}

TEST_F(DirectivesTest, AMissingHeaderIsLookedForAgainInANewRun)
{
    ScratchDir dir;
    prepro_only_run = 1;
    with_includes({dir.path()});
    EXPECT_EQ(run("#include <late.h>\n", ""), "\n");
    EXPECT_EQ(message_summary(), "FILNOTANA@0");
    const std::string path = dir.file("late.h", "here\n");
    with_includes({dir.path()});
    pp.output.line = 0;
    EXPECT_EQ(run("#include <late.h>\n", ""), included(path, "here\n"));
}

// A header found by one spelling of its path is found by every other, also once its directory
// has been listed without it (the file was removed in between): the listing answers only for the
// names never found there.
TEST_F(DirectivesTest, AHeaderFoundBeforeItsDirectoryIsListedStaysFound)
{
    ScratchDir dir;
    dir.file("work/.keep", "");
    const std::string a = dir.file("d/sub/a.h", "a\n");
    with_includes({dir.path() + "/d", dir.path() + "/d/sub", dir.path()});
    enter(dir.path() + "/work");
    prepro_only_run = 1;  // a missing header is a warning
    EXPECT_EQ(run("#include <sub/a.h>\n", ""), included(a, "a\n"));
    std::filesystem::remove(a);
    for (const char *missing : {"m1.h", "m2.h", "m3.h", "m4.h", "m5.h"}) {
        captured_messages.clear();
        run("#include <" + std::string(missing) + ">\n", "");
        EXPECT_EQ(message_summary(), "FILNOTANA@0") << missing;
    }
    for (const char *name : {"a.h", "d/sub/a.h"}) {
        captured_messages.clear();
        pp.output.line = 0;
        EXPECT_EQ(run("#include <" + std::string(name) + ">\n", ""), included(a, "a\n")) << name;
        EXPECT_EQ(message_summary(), "") << name;
    }
}

// A header is among the files read once, by the spelling it was first read by, however often it
// is included; once the files read are forgotten, its next include notes it again.
TEST_F(DirectivesTest, AHeaderIsNotedAsReadOncePerListOfFilesRead)
{
    ScratchDir dir;
    const std::string h = dir.file("d/h.h", "int h;\n");
    with_includes({dir.path() + "/d"});
    const auto paths = [] {
        std::vector<std::string> read;
        for (const FileRead &file : files_read())
            read.push_back(file.path);
        return read;
    };
    forget_files_read();
    run("#include <h.h>\n#include <h.h>\n" + include_line(h) + "#include <h.h>\n");
    EXPECT_EQ(paths(), std::vector<std::string>{h});
    forget_files_read();
    run("#include <h.h>\n");
    EXPECT_EQ(paths(), std::vector<std::string>{h});
    forget_files_read();
}

// The search looks into listings of its directories: entries of each kind are found, or not, as
// when each name is looked for on its own.
TEST_F(DirectivesTest, EntriesOfEveryKindInSearchedDirectories)
{
    ScratchDir dir;
    dir.file("d/plain.h", "plain\n");
    dir.file("d/sub/deep.h", "deep\n");
    dir.file("d/folder.h/inside.h", "inside\n");
    std::filesystem::create_symlink(dir.path() + "/d/plain.h", dir.path() + "/d/link.h");
    std::filesystem::create_symlink(dir.path() + "/d/sub", dir.path() + "/d/linked");
    std::filesystem::create_symlink(dir.path() + "/d/sub", dir.path() + "/d/dirlink.h");
    with_includes({dir.path() + "/missing", dir.path() + "/d"});
    prepro_only_run = 1;
    struct Case {
        const char *name;
        const char *body;  // null: not found
    } cases[] = {
        {"plain.h", "plain\n"},         {"sub/deep.h", "deep\n"},  {"link.h", "plain\n"},
        {"linked/deep.h", "deep\n"},    {"folder.h", nullptr},     {"dirlink.h", nullptr},
        {"sub/../plain.h", "plain\n"},  {"none.h", nullptr},       {"sub/none.h", nullptr},
    };
    for (const Case &c : cases) {
        captured_messages.clear();
        pp.output.line = 0;
        const std::string out = run(std::string("#include <") + c.name + ">\n", "");
        if (c.body == nullptr) {
            EXPECT_EQ(message_summary(), "FILNOTANA@0") << c.name;
        } else {
            EXPECT_EQ(out, included(dir.path() + "/d/" + c.name, c.body)) << c.name;
            EXPECT_EQ(message_summary(), "") << c.name;
        }
    }
}

// A guarded header included again passes over its body in one step; its lines, markers and the
// code after its end stay those of a full skip: that of a run where the guard is defined from the
// start and the header is read for the first time.
TEST_F(DirectivesTest, AGuardedHeaderIncludedAgainGivesTheSameLines)
{
    ScratchDir dir;
    const std::string path = dir.file(
        "g.h", "/* guard */\n#ifndef G_H\n#define G_H\nint a;\n/* one\n two */\nchar *s = \"#endif\";\n"
               "#if X\n#else\n#endif\n#endif /* G_H */\n\nint after;\n");
    const char *const directories[] = {dir.path().c_str(), nullptr};
    const char *const guard[] = {"G_H", nullptr};
    pp_reset(table, 1);
    init(CDialect::ansi, guard, directories);
    const std::string skipped = run(include_line(path), "");
    EXPECT_EQ(skipped.find("int a;"), std::string::npos) << skipped;
    EXPECT_NE(skipped.find("int after;"), std::string::npos) << skipped;
    for (int i = 0; i < 2; ++i) {
        pp.output.line = 0;
        EXPECT_EQ(run(include_line(path), ""), skipped) << i;
    }
    // A new state of the same run, without the guard: the body is read, and skipped again after.
    pp_reset(table, 0);
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 0);
    pp.output.line = 0;
    const std::string twice = run(include_line(path) + include_line(path), "");
    const std::size_t body = twice.find("int a;");
    EXPECT_NE(body, std::string::npos) << twice;
    EXPECT_EQ(twice.find("int a;", body + 1), std::string::npos) << twice;
    const std::size_t after = twice.find("int after;");
    EXPECT_NE(twice.find("int after;", after + 1), std::string::npos) << twice;
    EXPECT_EQ(message_summary(), "");
}

// A file that said #pragma once is not read again in the same state, by whatever path it is
// reached; its pragma line stays an empty line. Each case includes h.h, then `again`.
TEST_F(DirectivesTest, PragmaOnceReadsAFileOnceInAState)
{
    struct Case {
        const char *header;  // the text of d/h.h
        const char *again;   // the name of the second include, in the directory
        bool readAgain;
    } cases[] = {
        {"#pragma once\nint h;\n", "d/h.h", false},
        {"#pragma once\nint h;\n", "d/../d/h.h", false},
        {"#pragma once\nint h;\n", "link.h", false},       // a symbolic link to d/h.h
        {"#pragma once\nint h;\n", "hard.h", false},       // a hard link to d/h.h
        {"#pragma once\nint h;\n", "copy.h", true},        // the same text in another file
        {"int h;\n#pragma once\n", "d/h.h", false},        // anywhere in the file
        {"#  pragma   once  \nint h;\n", "d/h.h", false},
        {"_Pragma(\"once\") int h;\n", "d/h.h", false},
        {"#define ONCE _Pragma(\"once\")\nONCE int h;\n", "d/h.h", false},
        {"#if 0\n#pragma once\n#endif\nint h;\n", "d/h.h", true},
        {"#pragma onces\nint h;\n", "d/h.h", true},
        {"int h;\n", "d/h.h", true},
    };
    for (const Case &c : cases) {
        ScratchDir dir;
        const std::string path = dir.file("d/h.h", c.header);
        dir.file("copy.h", c.header);
        std::filesystem::create_symlink(path, dir.path() + "/link.h");
        std::filesystem::create_hard_link(path, dir.path() + "/hard.h");
        captured_messages.clear();
        with_includes({dir.path()});
        pp.output.line = 0;
        const std::string out = run("#include <d/h.h>\n#include <" + std::string(c.again) + ">\n", "");
        const std::size_t first = out.find("int h;");
        ASSERT_NE(first, std::string::npos) << c.header << " | " << c.again;
        EXPECT_EQ(out.find("int h;", first + 1) != std::string::npos, c.readAgain)
            << c.header << " | " << c.again << "\n" << out;
        // Only the pragma of another name stays in the text.
        const bool otherPragma = std::string(c.header).find("onces") != std::string::npos;
        EXPECT_EQ(out.find("pragma once") != std::string::npos, otherPragma) << out;
        EXPECT_EQ(out.find("_Pragma"), std::string::npos) << out;
        EXPECT_EQ(message_summary(), "") << c.header;
    }
}

// The pragma holds for the state that read it: another macro table, or a new state of the run
// (pp_reset), reads the file again.
TEST_F(DirectivesTest, PragmaOnceHoldsForOneState)
{
    ScratchDir dir;
    const std::string path = dir.file("o.h", "#pragma once\nint o;\n");
    with_includes({dir.path()});
    const auto reads = [&](HashNode **t) {
        char *result = nullptr;
        pp_preprocess_text(include_line(path).c_str(), 0, "", 0, &result, t, capture_message);
        const bool read = std::string(result).find("int o;") != std::string::npos;
        xrelease(result);
        return read;
    };
    EXPECT_TRUE(reads(table));
    EXPECT_FALSE(reads(table));
    HashNode *other[MACRO_BUCKETS] = {};
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, other, 0);
    EXPECT_TRUE(reads(other));
    EXPECT_FALSE(reads(other));
    pp_reset(other, 0);
    release_table(other);
    EXPECT_FALSE(reads(table));
    pp_reset(table, 0);
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 0);
    EXPECT_TRUE(reads(table));
    EXPECT_FALSE(reads(table));
    EXPECT_EQ(message_summary(), "");
}

// Every inclusion of a header reads the text kept for it: nothing that runs on the text may change
// it. The header holds the directives whose operands are rewritten before use (comments and
// continuations in operands, #machine in #if, a macro as #include operand, #line, _Pragma); it
// includes itself once more, so that two levels read the same text at once, and it is included
// three times: each inclusion gives the same lines.
TEST_F(DirectivesTest, AHeaderReadInPlaceGivesTheSameTextAtEveryInclusion)
{
    ScratchDir dir;
    dir.file("leaf.h", "leaf\n");
    const std::string path = dir.file(
        "kept.h", "#define /* c */ WORD /* d */ word \\\n  continued\n"
                  "#if #machine(none) || defined /* e */ (WORD)\nWORD\n#endif\n"
                  "#define LEAF \"leaf.h\"\n#include LEAF\n"
                  "#ifndef INNER\n#define INNER\n#include \"kept.h\"\n#undef INNER\n#endif\n"
                  "#line 40 \"renamed.h\"\n_Pragma(\"tavel stop_analyse\") _Pragma(\"tavel start_analyse\")\n"
                  "#undef WORD\n#undef LEAF\nend __LINE__\n");
    with_includes({dir.path()});
    const std::string once = run(include_line(path), "");
    EXPECT_NE(once.find("word    continued"), std::string::npos) << once;
    EXPECT_NE(once.find("leaf\n"), std::string::npos) << once;
    EXPECT_NE(once.find("end 43"), std::string::npos) << once;
    for (int i = 0; i < 2; ++i) {
        pp.output.line = 0;
        EXPECT_EQ(run(include_line(path), ""), once) << i;
    }
    pp.output.line = 0;
    const std::string thrice = run(include_line(path) + include_line(path) + include_line(path), "");
    std::size_t inclusions = 0;
    for (std::size_t at = thrice.find("word    continued"); at != std::string::npos;
         at = thrice.find("word    continued", at + 1))
        ++inclusions;
    EXPECT_EQ(inclusions, 6u) << thrice;
    EXPECT_EQ(message_summary(), "");
}

// A skip that reported something is made in full each time.
TEST_F(DirectivesTest, ASkipWithMessagesReportsThemEachTime)
{
    ScratchDir dir;
    const std::string quote = dir.file("quote.h", "#if 0\n'\n#endif\n");
    with_includes({dir.path()});
    run(include_line(quote) + include_line(quote), "");
    EXPECT_EQ(message_summary(), "UNTERSTRI@2 UNTERSTRI@2");
}

TEST_F(DirectivesTest, DeeplyNestedIncludesWork)
{
    ScratchDir dir;
    const int depth = 1990;
    for (int i = 0; i < depth; ++i) {
        // Each file includes the next one, from f0.h to f1989.h. The last one gets no #include,
        // which ends the chain.
        const std::string next = i + 1 < depth ? "#include \"" + dir.path() + "/f" + std::to_string(i + 1) + ".h\"\n" : "";
        dir.file("f" + std::to_string(i) + ".h", next + "x\n");
    }
    const std::string out = run(include_line(dir.path() + "/f0.h"), "");
    EXPECT_EQ(message_summary(), "");
    std::size_t markers = 0;
    // Going on from `at + 1` steps past the marker just found; searching from `at` would find it
    // again without end.
    for (std::size_t at = out.find("#line "); at != std::string::npos; at = out.find("#line ", at + 1))
        ++markers;
    // Each of the 1990 files gives one marker on entry and one on return, 3980 in all.
    EXPECT_EQ(markers, 2u * depth);
}

TEST_F(DirectivesTest, SelfIncludingFileEndsWithTooManyRecursions)
{
    with_includes({fixture("inc")});
    // If the run came back, the exit with 0 would fail the check for code 7.
    EXPECT_EXIT(
        {
            run("#include \"self.h\"\n", "");
            std::exit(0);
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(DirectivesTest, RecursionLimitIsReportedAsSuch)
{
    with_includes({fixture("inc")});
    // The death test matches its pattern against standard error, so the sink writes the report
    // lines there. Exit code 7 is shared with other fatal errors, such as a missing file; the
    // message code tells them apart.
    EXPECT_EXIT(
        {
            set_report_sink([](const std::string &line) { std::fprintf(stderr, "%s\n", line.c_str()); });
            char *result = nullptr;
            pp_preprocess_text("#include \"self.h\"\n", 0, "", 0, &result, table, report_message);
        },
        testing::ExitedWithCode(7), "NBRECURSI");
}

TEST_F(DirectivesTest, LineDirective)
{
    struct Case {
        const char *text;
        const char *expected;
    } cases[] = {
        {"#line 10 \"x.c\"\nb\n", "\n#line 10 \"x.c\"\nb\n"},
        {"#line 3 \"x.c\"\nb\n", "\n#line 3 \"x.c\"\nb\n"},  // a new name needs a marker
        {"#line 10\nb\n", "\nb\n"},
        {"#line 0 \"x.c\"\nb\n", "\nb\n"},
        {"#line 20 \"a b\"\nb\n", "\n#line 20 \"a\"\nb\n"},  // the name ends at white space
    };
    for (const Case &c : cases) {
        pp.output.line = 0;
        EXPECT_EQ(run(c.text, "t.c"), c.expected) << c.text;
    }
}

TEST_F(DirectivesTest, LineNumberNearTheTopOfTheRangeKeepsCounting)
{
    // The number is held back just enough for the lines that follow to be counted.
    const std::string out = run("#line 2147483647 \"x.c\"\na\nb\n__LINE__\n", "t.c");
    // A search backwards from position 0 can match at the start alone, so this is a test for a
    // prefix.
    ASSERT_EQ(out.rfind("\n#line 21474836", 0), 0u) << out;
    // `"\n#line "` is 7 characters long, so the number starts at index 7. It is line number of
    // `a`, which makes the __LINE__ two lines below give first + 2.
    const long long first = std::stoll(out.substr(7));
    EXPECT_GT(first, 2147483600LL);
    EXPECT_EQ(out.substr(out.find("\"x.c\"\n")), "\"x.c\"\na\nb\n" + std::to_string(first + 2) + "\n") << out;
}

TEST_F(DirectivesTest, LineDirectiveRenamesMessages)
{
    run("#line 40 \"x.c\"\n#error e\n", "t.c");
    ASSERT_EQ(captured_messages.size(), 1u);
    EXPECT_EQ(captured_messages[0].file, "x.c");
    EXPECT_EQ(captured_messages[0].line, 40);
}

TEST_F(DirectivesTest, DiagnosticTextIsCut)
{
    run("#warning " + std::string(9000, 'w') + "\n", "t.c");
    ASSERT_EQ(captured_messages.size(), 1u);
    // The limit of 8191 characters covers the whole text: `#warning ` takes 9 of them, which
    // leaves 8182 of the 9000 letters.
    EXPECT_EQ(captured_messages[0].text, "#warning " + std::string(8191 - 9, 'w'));
}

TEST_F(DirectivesTest, TavelPragmaWords)
{
    struct Case {
        const char *text;
        int quiet;
        const char *messages;
        const char *argument;
    } cases[] = {
        {"#pragma tavel whatever\n", 0, "PRAGMAINC@0", "whatever"},
        {"#pragma tavel whatever\n", 1, "", ""},
        {"#pragma tavel =x\n", 0, "PRAGMAINC@0", "="},
        {"#pragma tavel\n", 0, "PRAGMAINC@0", ""},
        {"#pragma tavel crc\n", 0, "", ""},
        {"#pragma tavel testing_tool_call_place\n", 0, "", ""},
        {"#pragma tavelx y\n", 0, "", ""},
        {"#pragma tavel incl_std\n", 0, "SYNTAXERR@0", "empty pragma tavel incl_std"},
        {"#pragma tavel incl_std =  \n", 0, "SYNTAXERR@0", "empty pragma tavel incl_std"},
        {"#pragma tavel type_modifier far\n", 0, "TYPMODINC@0", ""},
        {"#pragma tavel type_modifier = \n", 0, "TYPMODINC@0", ""},
    };
    for (const Case &c : cases) {
        captured_messages.clear();
        quiet_unknown_pragmas = c.quiet;
        run(c.text);
        EXPECT_EQ(message_summary(), c.messages) << c.text;
        // The cases that expect no message have no argument to compare, and indexing the empty
        // vector would be undefined.
        if (!captured_messages.empty()) {
            EXPECT_EQ(captured_messages[0].text, c.argument) << c.text;
        }
    }
}

// The compiler's pragmas stay in the preprocessed text where they were, as written; the tool's
// own and those a C preprocessor consumes itself leave an empty line.
TEST_F(DirectivesTest, CompilerPragmaLinesStayInTheText)
{
    struct Case {
        const char *text;
        const char *output;
    } cases[] = {
        {"#pragma pack(push, 1)\n", "#pragma pack(push, 1)\n"},
        {"#pragma pack(pop)\n", "#pragma pack(pop)\n"},
        {"#  pragma   pack(2)\n", "#pragma   pack(2)\n"},
        {"#pragma GCC diagnostic push\n", "#pragma GCC diagnostic push\n"},
        {"#pragma GCC diagnostic ignored \"-Wcast-align\"\n", "#pragma GCC diagnostic ignored \"-Wcast-align\"\n"},
        {"#pragma weak w\n", "#pragma weak w\n"},
        {"#pragma STDC FP_CONTRACT ON\n", "#pragma STDC FP_CONTRACT ON\n"},
        {"#pragma omp parallel for\n", "#pragma omp parallel for\n"},
        {"#pragma GCC push_options\n", "#pragma GCC push_options\n"},
        {"#pragma message (\"m\")\n", "#pragma message (\"m\")\n"},
        {"#pragma pack(push, /* one */ 1)\n", "#pragma pack(push,   1)\n"},
        {"#pragma once\n", "\n"},
        {"#pragma push_macro(\"X\")\n", "\n"},
        {"#pragma pop_macro(\"X\")\n", "\n"},
        {"#pragma GCC system_header\n", "\n"},
        {"#pragma GCC poison gets\n", "\n"},
        {"#pragma GCC warning \"w\"\n", "\n"},
        {"#pragma GCC error \"e\"\n", "\n"},
        {"#pragma GCC dependency \"a.h\"\n", "\n"},
        {"#pragma\n", "\n"},
        {"#pragma tavel crc\n", "\n"},
    };
    for (const Case &c : cases) {
        pp.output.line = 0;
        EXPECT_EQ(run(c.text), c.output) << c.text;
        EXPECT_EQ(message_summary(), "") << c.text;
    }
    run("#pragma tavel pragma \"vendor pack\" = \"#define PACKED 1\"\n");
    pp.output.line = 0;
    EXPECT_EQ(run("#pragma vendor pack\nPACKED\n"), "\n1 \n");
    forget_pragma_aliases();
}

TEST_F(DirectivesTest, InclStdAddsSystemDirectories)
{
    SystemDir *before = system_dirs;
    run("#pragma tavel incl_std = /opt/inc, \"/my dir\"\n");
    std::vector<std::string> added;
    for (const SearchDir *d = search_list; d != nullptr; d = d->next)
        added.push_back(d->directory);
    EXPECT_EQ(added, (std::vector<std::string>{"/opt/inc", "/my dir"}));
    // The list must have grown before its first two entries are read below.
    ASSERT_NE(system_dirs, before);
    EXPECT_STREQ(system_dirs->directory, "/my dir");
    EXPECT_STREQ(system_dirs->next->directory, "/opt/inc");
    EXPECT_EQ(system_dirs->next->next, before);
}

// Every state of a run reads the standard-define file, whose pragma names the same directories:
// they are on the list once, so #include_next from the last of them finds no further file,
// while a directory that no earlier pragma named is still appended after them.
TEST_F(DirectivesTest, InclStdDirectoriesAreListedOncePerSearchList)
{
    ScratchDir dir;
    dir.file("s1/x.h", "#include_next <x.h>\nint s1;\n");
    dir.file("s2/x.h", "#include_next <x.h>\nint s2;\n");
    const std::string pragma = "#pragma tavel incl_std = " + dir.path() + "/s1, " + dir.path() + "/s2\n";
    run(pragma);
    SystemDir *const registered = system_dirs;
    HashNode *other[MACRO_BUCKETS] = {};  // a second state, sharing the run's search list
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, other, 0);
    char *result = nullptr;
    pp_preprocess_text((pragma + "#pragma tavel incl_std = " + dir.path() + "/s3\n").c_str(), 0, "t.c", 0, &result,
                       other, capture_message);
    xrelease(result);
    pp_reset(other, 0);
    release_table(other);

    std::vector<std::string> listed;
    for (const SearchDir *d = search_list; d != nullptr; d = d->next)
        listed.push_back(d->directory);
    EXPECT_EQ(listed, (std::vector<std::string>{dir.path() + "/s1", dir.path() + "/s2", dir.path() + "/s3"}));
    ASSERT_NE(system_dirs, nullptr);
    EXPECT_EQ(system_dirs->directory, dir.path() + "/s3");
    EXPECT_EQ(system_dirs->next, registered);

    prepro_only_run = 1;  // not found: a warning
    captured_messages.clear();
    pp.output.line = 0;
    const std::string s1 = dir.path() + "/s1/x.h";
    const std::string s2 = dir.path() + "/s2/x.h";
    EXPECT_EQ(run("#include <x.h>\n", ""), "#line 1 \"" + s1 + "\"\n#line 1 \"" + s2 + "\"\n\nint s2;\n#line 1 \"" +
                                               s1 + "\"\n\nint s1;\n#line 0 \"\"\n\n");
    EXPECT_EQ(message_summary(), "FILNOTANA@1");
    ASSERT_EQ(captured_messages.size(), 1u);
    EXPECT_EQ(captured_messages[0].file, s2);
    // A list built anew takes them again.
    pp_reset(table, 1);
    init(CDialect::ansi);
    run(pragma);
    EXPECT_NE(search_list, nullptr);
    EXPECT_EQ(search_list->next, search_list_tail);
}

TEST_F(DirectivesTest, TypeModifiersAreListedOnce)
{
    run("#pragma tavel type_modifier = far\n#pragma tavel type_modifier=near\n#pragma tavel type_mod = far\n");
    std::vector<std::string> words;
    for (const TypeModifier *m = type_modifiers; m != nullptr; m = m->next)
        words.push_back(m->word);
    EXPECT_EQ(words, (std::vector<std::string>{"far", "near"}));
    EXPECT_EQ(message_summary(), "");
}

TEST_F(DirectivesTest, PragmaAliasDefinitionAndReplacement)
{
    run("#pragma tavel pragma \"a  b\" = \"#define X 1\"\n"
        "#pragma tavel pragma \"ab\" = \"#define X 2\"\n"  // same pattern: replacement replaced
        "#pragma tavel pragma c = #define Y 3\n");
    int count = 0;
    for (const PragmaAlias *a = pragma_aliases; a != nullptr; a = a->next)
        ++count;
    EXPECT_GE(count, 2);
    const std::string text = "#pragma a b\n#pragma c\nX Y\n";
    pp.output.line = 0;
    EXPECT_EQ(run(text), "\n\n2  3 \n");
}

// Many aliases: each pragma finds its own, whatever its spacing, and a pattern given again
// replaces the replacement of the first definition.
TEST_F(DirectivesTest, ManyPragmaAliasesEachFindTheirOwn)
{
    forget_pragma_aliases();
    std::string definitions;
    for (int i = 0; i < 5000; ++i)
        definitions += "#pragma tavel pragma \"p " + std::to_string(i) + "\" = \"#define V" + std::to_string(i) + " " +
                       std::to_string(i) + "\"\n";
    definitions += "#pragma tavel pragma \"p4 999\" = \"#define V4999 last\"\n";
    run(definitions);
    int count = 0;
    for (const PragmaAlias *a = pragma_aliases; a != nullptr; a = a->next)
        ++count;
    EXPECT_EQ(count, 5000);
    // A pragma that no alias matches is the compiler's and stays in the text.
    pp.output.line = 0;
    EXPECT_EQ(run("#pragma p 17\n#pragma   p4999  \n#pragma p 5000\nV17 V4999 V5000\n"),
              "\n\n#pragma p 5000\n17  last  V5000\n");
    EXPECT_EQ(message_summary(), "");
    forget_pragma_aliases();
    EXPECT_EQ(pragma_aliases, nullptr);
    pp.output.line = 0;
    EXPECT_EQ(run("#undef V17\n#pragma p 17\nV17\n"), "\n#pragma p 17\nV17\n");
}

}  // namespace
