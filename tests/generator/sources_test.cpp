/*
 * Tests completion and comparison of file names, preparation of the analysis tables, parsing of
 * sources into them, and the backup of the generated file. The name tests stand alone; the rest
 * use a fixture that makes a scratch directory, resets the global settings and collects report
 * lines in a vector. A parsing test writes its source there, lets parsed() prepare the scratch
 * pair and fill it, then looks names up in the symbol table. Macro lookups go through the global
 * pp.macro_table, which must first be pointed at the pair under test. The tests of fatal errors
 * remove the report sink and run the call in a child process.
 */
#include "declarations/symbol_table.h"
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so that a test can tell an absent
// file from an empty one, which gives "".
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string &path, const std::string &contents)
{
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // contents are on disk before the caller goes on. An existing file is truncated.
    std::ofstream(path, std::ios::binary) << contents;
}

// ---------------------------------------------------------------------------------------------
// File names

TEST(FileNames, CompletionAddsTheDirectoryAndTheKindsExtension)
{
    // The kind is a plain int so that rows can hold numbers such as 6, 11 or 99 without a named
    // constant; the loop casts it to FileKind.
    struct Case {
        const char *name;
        int kind;
        const char *completed;
    };
    const Case cases[] = {
        {"calc", KIND_SOURCE, "./calc.c"},
        {"calc.c", KIND_SOURCE, "./calc.c"},
        {"/src/calc.c", KIND_SOURCE, "/src/calc.c"},
        {"/src/calc.x", KIND_SOURCE, "/src/calc.x"},
        {"sub/calc", KIND_HEADER, "sub/calc.h"},
        {"v1.2/calc", KIND_SOURCE, "v1.2/calc.c"},  // a dot of the directory is no extension
        {"calc.", KIND_SOURCE, "./calc.c"},         // an empty extension is none
        {"calc", KIND_GENERATED, "./calc.ptu"},
        {"calc", 6, "./calc.lis"},
        {"calc", KIND_LISTING, "./calc.smb"},
        {"calc", KIND_STD_DEFINE, "./calc.def"},
        {"calc", 11, "./calc.cc"},
        {"calc", 15, "./calc.i"},
        // Kinds without completion keep the bare name.
        {"calc", 0, "./calc"},
        {"calc", 5, "./calc"},
        {"calc", 12, "./calc"},
        {"calc", 99, "./calc"},
        {"", KIND_SOURCE, "./.c"},
    };
    for (const Case &c : cases) {
        std::string name = c.name;
        // The name is completed in place, hence the copy of the row's constant.
        complete_file_name(name, static_cast<FileKind>(c.kind));
        EXPECT_EQ(name, c.completed) << c.name << " kind " << c.kind;
    }
}

TEST(FileNames, CompletionTakesTheExtensionVariables)
{
    // The environment belongs to the whole process, so both variables are removed again at the end
    // of the test; the checks are EXPECTs, which let the test run on to that point even when one
    // fails.
    setenv("TAVELEXC", "cpp", 1);
    setenv("TAVELEXH", "", 1);
    std::string source = "calc";
    std::string header = "calc";
    complete_file_name(source, KIND_SOURCE);
    complete_file_name(header, KIND_HEADER);
    EXPECT_EQ(source, "./calc.cpp");
    EXPECT_EQ(header, "./calc");  // an empty value adds nothing, not even the dot
    unsetenv("TAVELEXC");
    unsetenv("TAVELEXH");
}

TEST(FileNames, DoubledBackslashesMatchSingleOnes)
{
    struct Case {
        const char *a;
        const char *b;
        bool same;
    };
    // The literals are escaped once more by C++: "a\\\\b" is a, two backslashes, b. The rows check
    // both argument orders, a pair at the very end of a name, and that a slash does not match a
    // backslash.
    const Case cases[] = {
        {"calc.c", "calc.c", true},
        {"calc.c", "calc.h", false},
        {"calc", "calc.c", false},
        {"calc.c", "calc", false},
        {"", "", true},
        {"a\\\\b", "a\\b", true},
        {"a\\b", "a\\\\b", true},
        {"a\\\\b", "a\\\\b", true},
        {"a\\b", "a\\b", true},
        {"c:\\\\src\\\\calc.c", "c:\\src\\calc.c", true},
        {"a\\\\b", "a\\c", false},
        {"a\\", "a\\\\", true},
        {"a\\", "a", false},
        {"a/b", "a\\b", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(same_file_name(c.a, c.b), c.same) << c.a << " | " << c.b;
}

// ---------------------------------------------------------------------------------------------
// Tables and parses

class SourcesTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, not a string constant, because mkdtemp() replaces the X characters in
        // place.
        char pattern[] = "/tmp/zv-sources-XXXXXX";
        dir = mkdtemp(pattern);
        register_messages();
        // The settings are global, so without this assignment the options set by an earlier test
        // would still hold.
        settings = Settings();
        output_language = LANGUAGE_ENGLISH;
        reset_reporter();  // no position left by an earlier case's message
        // The sink captures this fixture by pointer, so TearDown has to remove it before the
        // object goes away.
        set_report_sink([this](const std::string &line) { messages.push_back(line); });
    }
    void TearDown() override
    {
        set_report_sink(nullptr);
        // The tables are reached through global accessors rather than owned by the fixture, so
        // names declared by one test are cleared here before the next one looks.
        clear_generator_tables();
        // The removal has to be recursive: one test leaves a non-empty directory inside this one.
        std::system(("rm -rf " + dir).c_str());
    }

    // Writes a file into the scratch directory and returns its full path. A second call with the
    // same name replaces the contents, which the table-driven test relies on for std.def.
    std::string file(const std::string &name, const std::string &contents)
    {
        const std::string path = dir + "/" + name;
        write_file(path, contents);
        return path;
    }

    // Prepares the scratch pair and parses one source into it.
    AnalysisTables parsed(const std::string &source)
    {
        // The pair is returned by value, but its state is reached through a pointer, so the caller
        // sees what the preparation and the parse have put there. The preparation must come first:
        // it brings in the macros and declarations that the source may use.
        const AnalysisTables scratch = scratch_tables();
        prepare_tables(scratch, 0);
        parse_source_file(source, scratch);
        return scratch;
    }

    // Tells whether the ordinary lookup finds the name in the pair's symbol table; a null result
    // means that it is not declared.
    static bool declared(const char *name, const AnalysisTables &tables)
    {
        return lookup_ordinary(name, tables.table, "") != nullptr;
    }

    std::string dir;
    std::vector<std::string> messages;
};

TEST_F(SourcesTest, PreparedTablesHoldTheOptionsAndTheStandardDefinitions)
{
    settings.defined_macros = {{"FROM_OPTION=4"}};
    settings.std_define_file = file("std.def", "#define FROM_STD 5\nint std_variable;\n");
    const AnalysisTables scratch = scratch_tables();
    prepare_tables(scratch, 0);
    // pp_macro_text() takes no table argument, so the lookup needs the current macro table set to
    // the scratch pair's first.
    pp.macro_table = scratch.state->macros;
    ASSERT_NE(pp_macro_text("FROM_OPTION"), nullptr);
    ASSERT_NE(pp_macro_text("FROM_STD"), nullptr);
    EXPECT_TRUE(declared("std_variable", scratch));
    EXPECT_THAT(messages, testing::IsEmpty());
}

// The environment pair is always prepared; the used-files pair for a template run with used
// files, or when the standard-define file takes values of __COUNTER__ (so that the sources take
// the values that follow the ones of both preparations).
TEST_F(SourcesTest, LongLivedTablesArePreparedForTheRunsThatUseThem)
{
    // used_prepared is the expectation for the used-files pair. In the last row FROM_STD expands
    // to __COUNTER__ inside an array size, so reading the definitions takes a counter value and
    // the pair is expected although used_files is false.
    struct Case {
        const char *name;
        const char *std_define;
        bool used_files;
        bool prepro_only;
        bool used_prepared;
    } cases[] = {
        {"used files", "#define FROM_STD 5\nint std_variable;\n", true, false, true},
        {"no used files", "#define FROM_STD 5\nint std_variable;\n", false, false, false},
        {"used files, preprocessing only", "#define FROM_STD 5\nint std_variable;\n", true, true, false},
        {"a counter taken", "#define FROM_STD __COUNTER__\nint std_variable[FROM_STD + 1];\n", false, false, true},
    };
    for (const Case &c : cases) {
        // Both pairs outlive an iteration. Unless they are emptied here, FROM_STD and std_variable
        // of an earlier row would still be found in a row that expects them to be absent.
        for (const AnalysisTables &tables : {environment_tables(), used_file_tables()}) {
            pp_reset(tables.state->macros, 1);
            clear_table(tables.table);
        }
        settings.std_define_file = file("std.def", c.std_define);
        settings.used_files.clear();
        if (c.used_files)
            settings.used_files.push_back(NameNode{"used.h"});
        // The flag is global and is set just around the call, so that the following rows and tests
        // start from 0.
        prepro_only_run = c.prepro_only ? 1 : 0;
        init_long_lived_tables();
        prepro_only_run = 0;
        pp.macro_table = environment_tables().state->macros;
        EXPECT_NE(pp_macro_text("FROM_STD"), nullptr) << c.name;
        EXPECT_TRUE(declared("std_variable", environment_tables())) << c.name;
        pp.macro_table = used_file_tables().state->macros;
        // Comparing two booleans lets one line check presence in some rows and absence in others.
        EXPECT_EQ(pp_macro_text("FROM_STD") != nullptr, c.used_prepared) << c.name;
        EXPECT_EQ(declared("std_variable", used_file_tables()), c.used_prepared) << c.name;
    }
    settings.used_files.clear();
    // The pairs must not share a symbol table, or preparing one would add names to another.
    EXPECT_NE(environment_tables().table, used_file_tables().table);
    EXPECT_NE(environment_tables().table, scratch_tables().table);
}

TEST_F(SourcesTest, SourcesAreParsedIntoTheTable)
{
    const AnalysisTables scratch =
        parsed(file("calc.c", "int calc_value;\nint calc(int a) { return a; }\n"));
    EXPECT_TRUE(declared("calc_value", scratch));
    EXPECT_TRUE(declared("calc", scratch));
    EXPECT_THAT(messages, testing::IsEmpty());
}

// Bodies are kept as text, so an extern declared inside a function, in its outermost block or in
// a nested one, is known only because it is moved ahead of its function.
TEST_F(SourcesTest, BlockLevelExternsAreParsedFirst)
{
    // The first three lines hold braces and an escaped quote in constants, which would upset a
    // scan that counts braces without skipping literals. The others set traps for the search: the
    // word extern inside a string (not_one), an extern without its semicolon (no_end), and
    // identifiers that merely contain the word (some_extern, my_extern_x).
    const AnalysisTables scratch = parsed(file("calc.c",
                                               "char *open = \"{\";\n"
                                               "char close = '}';\n"
                                               "char quote = '\\'';\n"
                                               "int f(void) { extern int g; return g; }\n"
                                               "int h(void) { const char *s = \"extern int not_one;\"; { extern int deep; }\n"
                                               "              extern int after_block; return 0; }\n"
                                               "int k(void) { extern int no_end }\n"
                                               "int m(int v) { if (v) { while (v) { extern int deeper(int); v = deeper(v); } } return v; }\n"
                                               "int n(void) { int some_extern = 0; { int my_extern_x; return some_extern + my_extern_x; } }\n"));
    EXPECT_TRUE(declared("g", scratch));
    EXPECT_TRUE(declared("after_block", scratch));
    EXPECT_TRUE(declared("f", scratch));
    // The unfinished extern in the body of k is dropped without losing k itself.
    EXPECT_TRUE(declared("k", scratch));
    EXPECT_FALSE(declared("not_one", scratch));
    EXPECT_TRUE(declared("deep", scratch));
    EXPECT_FALSE(declared("no_end", scratch));
    EXPECT_TRUE(declared("deeper", scratch));
    EXPECT_TRUE(declared("n", scratch));
}

// The externs of blocks are read after the declarations before their function, and every line
// keeps its number: a message after them is given at its own line.
TEST_F(SourcesTest, BlockLevelExternsKeepTheLinesOfTheText)
{
    const AnalysisTables scratch = parsed(file("calc.c",
                                               "typedef struct { int n; } mem;\n"
                                               "int f(void) { return 0; } int g(void)\n"
                                               "{\n"
                                               "    { extern mem m; return m.n; }\n"
                                               "}\n"
                                               "int h(void) { extern int k; return k; }\n"
                                               "int int;\n"));
    EXPECT_TRUE(declared("m", scratch));
    EXPECT_TRUE(declared("k", scratch));
    EXPECT_TRUE(declared("g", scratch));
    EXPECT_TRUE(declared("h", scratch));
    // A fatal check, since messages[0] is read next. The count of one also shows that the moved
    // externs raise no message.
    ASSERT_EQ(messages.size(), 1u) << testing::PrintToString(messages);
    EXPECT_THAT(messages[0], testing::HasSubstr(":7"));
}

// The externs of a K&R definition's blocks are read before the declaration that holds its head,
// after the declarations they use; a parameter declaration that looks like a head stays inside.
TEST_F(SourcesTest, BlockLevelExternsOfKAndRDefinitionsFollowTheTypesTheyUse)
{
    // Each extern needs a typedef that precedes its function, and L comes after h, so moving all
    // externs to the top of the text would fail. In h the parameter int (*fp)(int) resembles a
    // function head, and the head of m spreads over two lines.
    const AnalysisTables scratch = parsed(file("calc.c",
                                               "typedef int T;\n"
                                               "typedef char *S;\n"
                                               "int f(a) int a; { extern T g; return g + a; }\n"
                                               "int h(a, b, fp) T a; S b; int (*fp)(int); { extern S s; return a + fp(0); }\n"
                                               "typedef long L;\n"
                                               "int m(x)\n  register x;\n{ extern L l; return x; }\n"
                                               "int n(int v) { extern L l2; return v; }\n"));
    EXPECT_THAT(messages, testing::IsEmpty());
    for (const char *name : {"f", "g", "h", "s", "m", "l", "n", "l2"})
        EXPECT_TRUE(declared(name, scratch)) << name;
}

// A source named by a macro whose value is a header name is read under that name.
TEST_F(SourcesTest, AMacroMayNameTheSource)
{
    file("real.h", "int real_value;\n");
    // The quotes belong to the macro's value: QUOTED expands to a header name in quotes, not to a
    // bare path. parsed() reads this definition file before it opens the source.
    settings.std_define_file = file("std.def", "#define QUOTED \"" + dir + "/real.h\"\n");
    const AnalysisTables scratch = parsed("QUOTED");
    EXPECT_TRUE(declared("real_value", scratch));
}

// Outside a -PREPRO_ONLY run a source that cannot be read ends the run.
TEST_F(SourcesTest, AMissingSourceIsFatal)
{
    // EXPECT_EXIT matches what the child process writes to stderr; with the sink in place the
    // message would go into the vector instead.
    set_report_sink(nullptr);
    EXPECT_EXIT(parsed(dir + "/absent.c"), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPOUVFIC,  Cannot open the file " + dir + "/absent.c"));
}

// ---------------------------------------------------------------------------------------------
// Backup of the generated file

TEST_F(SourcesTest, AnExistingGeneratedFileIsBackedUp)
{
    settings.generated_file = file("calc.ptu", "old\n");
    back_up_generated_file();
    // The old name must be gone: the backup is a rename, not a copy.
    EXPECT_EQ(read_file(settings.generated_file), "<missing>");
    EXPECT_EQ(read_file(settings.generated_file + "_bck"), "old\n");
    EXPECT_EQ(messages, std::vector<std::string>{"Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in "
                                                 "'generated_file'_bck: " +
                                                 settings.generated_file});
    // Emptied so that the next check sees just what the second call reports.
    messages.clear();
    back_up_generated_file();  // nothing left to rename: nothing said
    EXPECT_THAT(messages, testing::IsEmpty());
}

TEST_F(SourcesTest, AFailedBackupIsFatal)
{
    settings.generated_file = file("calc.ptu", "old\n");
    // A directory under the backup's name makes the rename fail, since a file cannot replace a
    // directory. The file written into it next also keeps a plain remove() from clearing the way.
    mkdir((settings.generated_file + "_bck").c_str(), 0777);
    write_file(settings.generated_file + "_bck/keep", "x");
    set_report_sink(nullptr);
    EXPECT_EXIT(back_up_generated_file(), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPFICREN,  Unable to rename the file 'generated_file' in "
                                   "'generated_file'_bck: " +
                                   settings.generated_file + "\n"));
    // The call ran in a child process but on the same file system, so the parent can check that
    // the failed backup left the original in place.
    EXPECT_EQ(read_file(settings.generated_file), "old\n");
}

}  // namespace
