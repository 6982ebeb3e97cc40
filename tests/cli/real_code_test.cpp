// Template runs on forms that real C libraries use: small tested files, each reduced from a
// library's source, that must give a clean run and a sound template.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
const std::string CLEAN_END = "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";

struct RealCodeCase {
    const char *name;
    // The files of the work directory, the tested file "t.c" first.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> present;  // lines the template must hold
    std::vector<std::string> absent;   // texts the template must not hold
};

void PrintTo(const RealCodeCase &c, std::ostream *os) { *os << c.name; }

class RealCode : public testing::TestWithParam<RealCodeCase> {};

TEST_P(RealCode, GivesACleanRunAndASoundTemplate)
{
    const RealCodeCase &c = GetParam();
    WorkDirectory work;
    for (const auto &file : c.files)
        std::ofstream(work.path() + "/" + file.first, std::ios::binary) << file.second;
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + CLEAN_END);
    EXPECT_EQ(run.status, 0);
    const std::string text = "\n" + work.file("t.ptu");
    for (const std::string &line : c.present)
        EXPECT_NE(text.find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
    for (const std::string &piece : c.absent)
        EXPECT_EQ(text.find(piece), std::string::npos) << piece << "\n" << text;
    // Its native lines make a C file that compiles.
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        return;
    std::string messages;
    const std::string code = native_lines_of(text.substr(1));
    EXPECT_EQ(compile_native_code(work.path(), code, "", messages), 0) << messages << "\n--- native.c\n" << code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealCode,
    testing::Values(
        // A definition copied before an include, with a comment after its value: the copy read
        // from the file and the definition met in the preprocessed text are the same one.
        RealCodeCase{"DefinitionWithACommentBeforeAnInclude",
                     {{"t.c", "#define QUIET /* why */\n#define LEVEL 2 // two\n#include \"a.h\"\n"
                              "int f(int a) { return a + LEVEL; }\n"},
                      {"a.h", "#define QUIET\n#define LEVEL 2\nint h;\n"}},
                     {"##define QUIET /* why */", "##include \"a.h\""},
                     {}},
        // Words that start like "extern" inside the braces of a struct or an enumeration are
        // members and constants, not block-level extern declarations to parse ahead.
        RealCodeCase{"MembersAndConstantsThatStartLikeExtern",
                     {{"t.c", "#include \"h.h\"\nenum mode { noDict, externalDict };\n"
                              "struct handler h;\nint f(enum mode m) { extern int g; return m == externalDict ? g : 0; }\n"},
                      {"h.h", "typedef void (*subset_function)(void *);\n"
                              "struct handler {\n    subset_function externalSubset;\n    int external_lex_state;\n};\n"}},
                     {"    #extern int g;"},
                     {}},
        // A prototype declared extern in a nested block gives the stub its parameters.
        RealCodeCase{"ExternPrototypeInANestedBlock",
                     {{"t.c", "int f(int v) { if (v) { extern int g(int); return g(v); } return 0; }\n"}},
                     {"    #extern int g(int p1);"},
                     {"void g();"}},
        // The words of attributes, as a cross toolchain's headers and embedded code write them,
        // are the attributes' own and no functions to stub.
        RealCodeCase{"AttributeWordsAreNoNamesOfTheCode",
                     {{"t.c", "typedef int small __attribute__((__mode__(__QI__)));\n"
                              "int log_it(const char *f, ...) __attribute__((format(printf, 1, 2)));\n"
                              "static int table[4] __attribute__((aligned(8), section(\".data\")));\n"
                              "int f(void) { small s = 1; return table[0] + log_it(\"x\") + s; }\n"}},
                     {},
                     {"__mode__", "void format();", "void aligned();", "void section();", "printf"}},
        // An extern of a block whose type the tested file declares, as a markdown library's
        // allocator: it is read after that type, so it gives no message and is declared.
        RealCodeCase{"ExternOfABlockUsingATypeOfTheFile",
                     {{"t.c", "#include \"mem.h\"\n"
                              "int first(void) { return 1; }\n"
                              "int size(void) { if (first()) { extern mem default_mem; return default_mem.n; } return 0; }\n"},
                      {"mem.h", "typedef struct { int n; } mem;\n"}},
                     {"    #extern mem default_mem;"},
                     {}},
        // A K&R definition holding a block extern: its parameter declarations leave no place for
        // it in the definition's head.
        RealCodeCase{"ExternOfABlockInAKandRDefinition",
                     {{"t.c", "int twice(a)\nint a;\n{\n    extern int g(int);\n    return g(a) * 2;\n}\n"}},
                     {"    #extern int g(int p1);"},
                     {"void g();"}},
        // A comment that a directive line leaves open covers the lines up to its end: they are
        // not code copied before the next include.
        RealCodeCase{"CommentOpenedOnADirectiveLine",
                     {{"t.c", "#define WRITEABLE 0x004 /* set before\n"
                              "                       ** writing the page */\n"
                              "#define READY 1 /* one\n   line */ int counter;\n"
                              "#include \"a.h\" /* first\n   header */\n"
                              "int f(void) { return counter + WRITEABLE + READY; }\n"},
                      {"a.h", "int h;\n"}},
                     {"##define WRITEABLE 0x004", "##define READY 1", "# int counter;", "##include \"a.h\""},
                     {"writing", "line */", "header"}},
        // Includes inside a table's initialiser, with definitions around them, and a source file
        // included in mid-file: the code around the inner includes is copied whole, with its
        // directives in place.
        RealCodeCase{"IncludesInsideAnInitialiserAndASourceIncludedInMidFile",
                     {{"t.c", "#include \"a.h\"\n"
                              "static int add(int a, int b) { return a + b; }\n"
                              "#define PREFIX(name) small_##name\n"
                              "#include \"impl.c\"\n"
                              "#undef PREFIX\n"
                              "static const int table[] = {\n"
                              "#define ONE 1\n"
                              "#include \"tab.h\"\n"
                              "#undef ONE\n"
                              "#include \"tab.h\"\n"
                              "};\n"
                              "int f(int i) { return add(table[i], small_get()); }\n"},
                      {"a.h", "int h;\n"},
                      {"impl.c", "static int PREFIX(get)(void) { return 1; }\n"},
                      {"tab.h", "#ifdef ONE\n  1,\n#else\n  2,\n#endif\n"}},
                     {"#static int add(int a, int b) { return a + b; }", "##define PREFIX(name) small_##name",
                      "##include \"impl.c\"", "##undef PREFIX", "#static const int table[] = {", "##define ONE 1",
                      "##include \"tab.h\"", "##undef ONE", "#};"},
                     {}},
        // "defined NAME" without parentheses chooses the group whose definition the code before
        // an include uses.
        RealCodeCase{"DefinedWithoutParenthesesChoosesTheGroup",
                     {{"t.c", "#define USE_MUTEX 1\n"
                              "#if defined _WIN32\n# define LOCK_TYPE 0\n#elif defined USE_MUTEX\n"
                              "# define LOCK_TYPE (10 + \\\n    4)\n#endif\n"
                              "enum { lock_desc = 270 * (LOCK_TYPE % 120) };\n"
                              "#include \"a.h\"\n"
                              "int f(void) { return lock_desc; }\n"},
                      {"a.h", "int h;\n"}},
                     {"##define LOCK_TYPE (10 + \\", "#    4)", "#enum { lock_desc = 270 * (LOCK_TYPE % 120) };"},
                     {"LOCK_TYPE 0"}},
        // A record whose members point to it by a typedef name, directly or through another
        // record: the name is declared before the members that use it.
        RealCodeCase{"TypedefNamesOfARecordUsedInsideIt",
                     {{"t.c", "typedef struct Node Node;\nstruct Node { int weight; Node *tail; };\n"
                              "typedef struct Pool *PoolPtr;\nstruct Pool { PoolPtr next; };\n"
                              "typedef struct StackNode StackNode;\n"
                              "typedef struct { StackNode *node; int pending; } StackLink;\n"
                              "struct StackNode { StackLink links[8]; };\n"
                              "int f(Node *n, struct Pool *p, StackNode *s) { return n->weight + (p->next != 0) + s->links[0].pending; }\n"}},
                     {"    #typedef struct Node  Node;", "    #typedef struct Pool  *PoolPtr;",
                      "    #typedef struct StackNode  StackNode;"},
                     {}}),
    [](const testing::TestParamInfo<RealCodeCase> &info) { return std::string(info.param.name); });

// Code copied before an include is part of the template: a message about it names the generated
// file, never the copied text itself.
TEST(CopiedCode, MessagesNameTheGeneratedFile)
{
    WorkDirectory work;
    std::ofstream(work.path() + "/t.c", std::ios::binary)
        << "int x;\nstruct { int a } y;\n#include \"a.h\"\nint f(void) { return x; }\n";
    std::ofstream(work.path() + "/a.h", std::ios::binary) << "int h;\n";
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {}, work.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("Quorvo-W-SYNTAXERR,  [./t.ptu:"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("[\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("int x;\n"), std::string::npos) << run.errors;
}

}  // namespace
