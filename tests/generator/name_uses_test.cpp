// The collection of the names that function bodies use, through the analyser's own seams: a
// parse with collecting_names set records identifiers of bodies and initialisers, calls and the
// functions defined.
#include "declarations/decl_parse_support.h"

#include "generator/name_uses.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Each test starts from an empty name_uses list with recording switched on. The list and the flag
// are globals, so one test's names would otherwise show up in the next test of the same process.
class NameUses : public DeclarationTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and the flag is raised last, so recording begins only
        // once the list is empty and the collection is installed.
        DeclarationTest::SetUp();
        reset_name_uses();
        install_name_collection();
        collecting_names = 1;
    }
    void TearDown() override
    {
        collecting_names = 0;
        DeclarationTest::TearDown();
    }

    // Looks the name up by its interned text; a null result means that the name was never
    // recorded.
    const NameUse *use(const char *name) { return find_name_use(intern_text(name)); }

    // The names in list order (newest first).
    std::vector<std::string> names()
    {
        std::vector<std::string> list;
        for (const NameUse *u = name_uses; u; u = u->next)
            list.push_back(u->name);
        return list;
    }
};

TEST_F(NameUses, CallsGlobalsAndDefinitions)
{
    parse("int counter;\n"
          "int helper(int);\n"
          "int f(int a) { counter++; x; x(1); return helper(a) + foo (2); }\n");
    // Entries stand in the order of first use, reversed: the second x adds nothing, and f comes
    // first because its definition is recorded after its body.
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "foo", "helper", "x", "counter"}));
    const NameUse *counter = use("counter");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->usedAsCall, 0);
    EXPECT_EQ(counter->referenced, 1);
    EXPECT_STREQ(counter->declarationText, "    #int counter;");
    EXPECT_STREQ(counter->unit, "t.c");
    EXPECT_EQ(use("x")->usedAsCall, 1);  // met as x and as x(
    EXPECT_EQ(use("foo")->usedAsCall, 1);
    EXPECT_EQ(use("foo")->declarationText, nullptr);
    const NameUse *helper = use("helper");
    EXPECT_EQ(helper->usedAsCall, 1);
    // The unnamed parameter of the prototype is printed as p1, while a named one keeps its name,
    // as v does for later().
    EXPECT_STREQ(helper->declarationText, "    #int helper(int  _in p1);");
    const NameUse *f = use("f");
    EXPECT_EQ(f->defined, 1);
    EXPECT_EQ(f->referenced, 0);
    EXPECT_EQ(use("a"), nullptr);  // the function's own parameter
}

TEST_F(NameUses, KeywordsMainAndLiteralsAreNeverRecorded)
{
    // This source is only parsed, so the call through a null pointer never runs. It puts a
    // parenthesis after casts and keywords, which must not pass for calls.
    parse("int f(void) { if (main()) return sizeof(int); while (0) {} "
          "__builtin_expect(1, 0); asm volatile (\"nop\"); va_arg(ap, int); (void)(*(void (*)(void))0)();"
          " return g(\"h(1)\", 'i'); }\n");
    // va_arg is skipped but its argument ap is still a use; h and i, which stand inside literals,
    // are not.
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "g", "ap"}));
}

TEST_F(NameUses, ADefinedFunctionThatIsCalledKeepsBoth)
{
    parse("int g(void) { return 1; }\nint f(void) { return g(); }\n");
    EXPECT_EQ(use("g")->defined, 1);
    EXPECT_EQ(use("g")->referenced, 1);
    EXPECT_EQ(use("g")->usedAsCall, 1);
}

TEST_F(NameUses, MembersAreNoUsesOfGlobals)
{
    // The blanks around -> and the newline before .count check that a member is recognised by the
    // preceding token, not by the preceding character.
    parse("struct ops { int (*write)(int); int count; } *ops;\n"
          "int f(struct ops *o) { return ops->write(1) + ops -> count + o\n.count + write(2); }\n");
    EXPECT_EQ(use("count"), nullptr);
    ASSERT_NE(use("write"), nullptr);  // called directly once
    EXPECT_EQ(use("write")->usedAsCall, 1);
    EXPECT_EQ(use("o"), nullptr);
    EXPECT_EQ(use("ops")->usedAsCall, 0);
}

TEST_F(NameUses, NamesThatTestsCannotProvideAsFunctionsAreNoCalls)
{
    // status_t is followed by a parenthesis just like a call, yet it is a type. hook and
    // local_hook are variables holding pointers, so calling through them does not set usedAsCall.
    parse("typedef int status_t;\n"
          "int (*hook)(int);\n"
          "static int (*local_hook)(int);\n"
          "int f(int (*cb)(int)) { status_t (*h)(int) = 0; return hook(1) + local_hook(2) + cb(3); }\n");
    EXPECT_EQ(use("status_t")->usedAsCall, 0);
    EXPECT_EQ(use("hook")->usedAsCall, 0);
    EXPECT_STREQ(use("hook")->declarationText, "    #int (*hook)(int);");
    EXPECT_EQ(use("local_hook")->usedAsCall, 0);
    EXPECT_EQ(use("cb"), nullptr);
}

TEST_F(NameUses, ANameUsedBeforeItsPrototypeTakesItOnceKnown)
{
    parse("int f(void) { return later(1); }\nint later(int v);\n");
    EXPECT_EQ(use("later")->declarationText, nullptr);
    // At the time of the call no prototype was known. This pass over the finished table fills in
    // the declaration and leaves the call mark as it was.
    resolve_name_uses(&table);
    EXPECT_STREQ(use("later")->declarationText, "    #int later(int  _in v);");
    EXPECT_EQ(use("later")->usedAsCall, 1);
}

TEST_F(NameUses, NothingIsRecordedOutsideCollection)
{
    // SetUp has already installed the collection, so the flag alone must keep both the call of g
    // and the definition of f out of the list.
    collecting_names = 0;
    parse("int f(void) { return g(); }\n");
    EXPECT_EQ(name_uses, nullptr);
}

TEST_F(NameUses, WordsOfSystemDefAreIgnored)
{
    char pattern[] = "/tmp/zv_name_uses_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the parse. Tab, leading blanks and CRLF all have to work as separators.
    std::ofstream(directory + "/system.def") << "alpha\tbeta\n  gamma\r\n";
    setenv("TVUTPDIR", directory.c_str(), 1);
    parse("int f(void) { return alpha() + beta + gamma + delta; }\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"f", "delta"}));
    unsetenv("TVUTPDIR");
    std::remove((directory + "/system.def").c_str());
    rmdir(directory.c_str());
}

TEST_F(NameUses, NamesDeclaredInSystemDirectoriesAreIgnored)
{
    register_system_dir("/usr/include");
    // The line markers switch the current file, so each declaration belongs to the file named
    // above it. /usr/include2 shares the prefix of the registered directory without lying inside
    // it.
    parse("# 1 \"/usr/include/stdio.h\"\nint printf(const char *, ...);\n"
          "# 1 \"/usr/include2/x.h\"\nint near_miss(void);\n"
          "# 1 \"t.c\"\nint f(void) { printf(\"x\"); near_miss(); return foo(1); }\n");
    EXPECT_EQ(use("printf"), nullptr);
    EXPECT_TRUE(is_ignored_name(intern_text("printf")));
    ASSERT_NE(use("near_miss"), nullptr);
    EXPECT_EQ(use("foo")->usedAsCall, 1);
}

struct DirectoryCase {
    const char *directory;
    const char *file;
    bool inside;
};

class SystemDirectories : public testing::TestWithParam<DirectoryCase> {};

TEST_P(SystemDirectories, AreComparedByWholeComponents)
{
    reset_name_uses();
    register_system_dir(GetParam().directory);
    // EXPECT lets a failing case go on to the clean-up below, which an ASSERT would skip.
    EXPECT_EQ(in_system_directory(intern_text(GetParam().file)), GetParam().inside) << GetParam().file;
    SystemDir *entry = system_dirs;  // the list as it was, for the next case of the process
    system_dirs = entry->next;
    // The entry owns its directory text, so the text is released before the entry that points to
    // it.
    xrelease(entry->directory);
    xrelease(entry);
}

// The rows cover shared prefixes, trailing and doubled separators, backslashes against slashes,
// and a drive letter on one side only. A directory counts as inside itself, but a parent is not
// inside its child.
INSTANTIATE_TEST_SUITE_P(Table, SystemDirectories,
                         testing::Values(DirectoryCase{"/usr/include", "/usr/include/stdio.h", true},
                                         DirectoryCase{"/usr/include", "/usr/include/sys/types.h", true},
                                         DirectoryCase{"/usr/include", "/usr/include2/x.h", false},
                                         DirectoryCase{"/usr/include/", "/usr/include//stdio.h", true},
                                         DirectoryCase{"/usr/include", "/usr/includes.h", false},
                                         DirectoryCase{"C:\\tools\\inc", "C:\\\\tools\\\\inc\\\\a.h", true},
                                         DirectoryCase{"C:\\tools\\inc", "/tools/inc/a.h", true},
                                         DirectoryCase{"/tools/inc", "D:/tools/inc/a.h", true},
                                         DirectoryCase{"/opt", "/opt", true},
                                         DirectoryCase{"/opt/x", "/opt", false}));

}  // namespace
