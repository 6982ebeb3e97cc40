// C11, C23 and the compilers' words through the whole tool with the host target pack: the C
// library's own headers for them are read without a message, every function defined after them
// gets its service, their declarations are written back as declared, and the native lines of the
// template compile where a pointer of another type would be refused.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string HOST_PACK = std::string(ZV_DATA_DIR) + "/targets/host";
const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;

class ModernC : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        work_ = new WorkDirectory({"modern.c"});
        run_ = new ToolRun(run_tool({"modern.c", "modern.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work_->path()));
        template_ = new std::string(work_->file("modern.ptu"));
    }
    static void TearDownTestSuite()
    {
        delete template_;
        delete run_;
        delete work_;
    }

    static WorkDirectory *work_;
    static ToolRun *run_;
    static std::string *template_;
};

WorkDirectory *ModernC::work_ = nullptr;
ToolRun *ModernC::run_ = nullptr;
std::string *ModernC::template_ = nullptr;

TEST_F(ModernC, RunsWithoutAMessage)
{
    EXPECT_EQ(run_->errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(run_->status, 0);
}

TEST_F(ModernC, EveryFunctionGetsItsService)
{
    for (const char *name : {"after_atomic", "atomic_parameter", "bump", "set_flag", "widen", "rotate", "checked",
                             "get", "twice", "record_size", "sum_all"})
        EXPECT_NE(template_->find(std::string("\nSERVICE ") + name + "\n"), std::string::npos) << name;
}

TEST_F(ModernC, DeclarationsAreWrittenBackAsDeclared)
{
    for (const char *line : {
             "    #extern int atomic_parameter(_Atomic int *p);",
             "    #extern _Bool set_flag(_Bool *flag, _Bool value);",
             "    #extern __int128 widen(unsigned __int128 x);",
             "    #extern double _Complex rotate(double _Complex z);",
             "    #extern int get(acct *user);",
             "    #\t_Alignas(8) unsigned char tag;",
             "    #_Bool flag;",
             "    #_Atomic int p;",
         })
        EXPECT_NE(template_->find(std::string(line) + "\n"), std::string::npos) << line << "\n" << *template_;
    EXPECT_EQ(template_->find("unsigned char flag"), std::string::npos) << *template_;
    EXPECT_EQ(template_->find("no prototype"), std::string::npos) << *template_;
}

TEST_F(ModernC, NativeLinesCompileWithStrictPointerTypes)
{
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    const std::string code = native_lines_of(*template_);
    std::string messages;
    EXPECT_EQ(compile_native_code(work_->path(), code, "-Werror=incompatible-pointer-types", messages), 0)
        << messages << "\n--- native.c\n" << code;
}

// A word of the target's compiler that the pack does not declare is reported once, and costs no
// function: the one it qualifies keeps it, the one after it is analysed.
TEST(UnknownWord, CostsNoFunction)
{
    const WorkDirectory work;
    std::ofstream(work.path() + "/isr.c", std::ios::binary)
        << "__interrupt void isr(void) {}\nint get(void) { return 0; }\n";
    const ToolRun run = run_tool({"isr.c", "isr.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-W-SYNTAXERR,  [./isr.c:1] Syntax error: __interrupt \n"
                                   "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(run.status, 3);
    const std::string text = work.file("isr.ptu");
    EXPECT_NE(text.find("\nSERVICE get\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSERVICE isr\n"), std::string::npos) << text;
    EXPECT_NE(text.find("    #extern __interrupt void isr(void);\n"), std::string::npos) << text;
}

// A header that says #pragma once, included twice by the tested file (once through another path):
// the include section copies both lines, the header's declarations are read once, and the run
// has no message.
TEST(PragmaOnce, AHeaderIncludedAgainIsNotReadAgain)
{
    const WorkDirectory work;
    std::filesystem::create_directories(work.path() + "/inc");
    std::ofstream(work.path() + "/inc/point.h", std::ios::binary)
        << "#pragma once\ntypedef struct point { int x; } point;\nint twice(point p);\n";
    std::ofstream(work.path() + "/once.c", std::ios::binary)
        << "#include \"inc/point.h\"\n#include \"inc/../inc/point.h\"\n"
           "int twice(point p) { return p.x * 2; }\n";
    const ToolRun run = run_tool({"once.c", "once.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(run.status, 0);
    const std::string text = work.file("once.ptu");
    EXPECT_NE(text.find("##include \"inc/point.h\"\n##include \"inc/../inc/point.h\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\nSERVICE twice\n"), std::string::npos) << text;

    const ToolRun prepro = run_tool({"once.c", "once.i", "-PREPRO_ONLY"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(prepro.status, 0) << prepro.errors;
    const std::string preprocessed = work.file("once.i");
    const std::size_t first = preprocessed.find("typedef struct point");
    ASSERT_NE(first, std::string::npos) << preprocessed;
    EXPECT_EQ(preprocessed.find("typedef struct point", first + 1), std::string::npos) << preprocessed;
    EXPECT_EQ(preprocessed.find("once\n"), std::string::npos) << preprocessed;
}

// A file with CR LF line ends (as brotli's sources are shipped): a definition continued on the
// next line is copied whole before the include that follows it, and the template has no message.
TEST(CrLfLineEnds, AContinuedDefinitionIsCopiedWhole)
{
    const WorkDirectory work;
    std::ofstream(work.path() + "/size.h", std::ios::binary) << "#define BASE 16\r\n";
    std::ofstream(work.path() + "/crlf.c", std::ios::binary)
        << "/* sizes */\r\n#define TABLE_SIZE \\\r\n  (BASE * 2)\r\n#include \"size.h\"\r\n"
           "int table[TABLE_SIZE];\r\nint get(int i) { return table[i]; }\r\n";
    const ToolRun run = run_tool({"crlf.c", "crlf.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    const std::string text = work.file("crlf.ptu");
    EXPECT_NE(text.find("##define TABLE_SIZE \\\n#  (BASE * 2)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSERVICE get\n"), std::string::npos) << text;
}

}  // namespace
