// The host target pack of the data directory: a tested file that includes the host's standard and
// POSIX headers is preprocessed with no message, its preprocessed text is analysed with none, and
// its template is written with none and has native lines that the host compiler accepts.
#include "cli_helpers.h"
#include "native_helpers.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string HOST_PACK = std::string(ZV_DATA_DIR) + "/targets/host";
const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;

std::string read_file(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

std::vector<std::string> &parse_messages()
{
    static std::vector<std::string> messages;
    return messages;
}

void record(int kind, const char *code, const QString &argument, const char *file, int line)
{
    parse_messages().push_back(std::to_string(kind) + " " + code + " " + message_bytes(argument) + " [" +
                               (file ? file : "") + ":" + std::to_string(line) + "]");
}

TEST(HostPack, HoldsMacrosAndPragmasOnly)
{
    std::istringstream lines(read_file(HOST_PACK + "/ana/tvus_c.def"));
    std::string line;
    int pragmas = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        SCOPED_TRACE(number);
        if (line.empty() || line.rfind("/*", 0) == 0)
            continue;
        if (line.rfind("#pragma tavel ", 0) == 0)
            ++pragmas;
        else
            EXPECT_EQ(line.rfind("#define ", 0), 0u) << line;
    }
    EXPECT_GT(pragmas, 0);
    EXPECT_NE(read_file(HOST_PACK + "/ana/tvus_c.def").find("#pragma tavel sizeof (long) = "), std::string::npos);
}

// The pack's sizeof pragmas give #if the sizes of the host's types, which its macros also tell.
TEST(HostPack, ConditionsSeeTheSizesOfTheHostTypes)
{
    const WorkDirectory work({"sizes.c"});
    const ToolRun run = run_tool({"sizes.c", "sizes.i", "-PREPRO_ONLY"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(work.file("sizes.i").find("sizes_of_the_host"), std::string::npos) << work.file("sizes.i");
}

TEST(HostPack, HostHeadersArePreprocessedAndAnalysedWithoutMessages)
{
    const WorkDirectory work({"hosted.c"});
    const ToolRun run = run_tool({"hosted.c", "hosted.i", "-PREPRO_ONLY"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(run.status, 0);

    const std::string text = work.file("hosted.i");
    ASSERT_NE(text.find("int log_line"), std::string::npos);
    init_text_table();
    init_char_classes();
    SymbolTable table;
    reset_table(&table);
    parse_declarations(text.c_str(), &table, "", "hosted.c", 1, record, 0);
    EXPECT_EQ(parse_messages(), std::vector<std::string>{});
    for (const char *name : {"lock", "recovery", "counter", "is_small", "log_line", "stamp", "printf", "pthread_create"})
        EXPECT_NE(lookup_ordinary(intern_text(name), &table, ""), nullptr) << name;
    clear_table(&table);
}

TEST(HostPack, TemplateOfAFileUsingHostHeadersCompiles)
{
    const WorkDirectory work({"hosted.c"});
    const ToolRun run = run_tool({"hosted.c", "hosted.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
    EXPECT_EQ(run.status, 0);

    const std::string text = work.file("hosted.ptu");
    // The header repeats the standard-define file that TVLTGT gives.
    EXPECT_NE(text.find(" -STD_DEFINE=\"" + HOST_PACK + "/ana/tvus_c.def\""), std::string::npos) << text;
    // The functions of the tested file are declared; what the host headers declare is not.
    EXPECT_NE(text.find("    #extern int log_line(FILE *out, const char *format, ...);"), std::string::npos) << text;
    EXPECT_EQ(text.find("pthread_mutex_lock"), std::string::npos) << text;
    EXPECT_EQ(text.find("__builtin_va_start"), std::string::npos) << text;

    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    const std::string code = native_lines_of(text);
    std::string messages;
    EXPECT_EQ(compile_native_code(work.path(), code, "", messages), 0) << messages << "\n--- native.c\n" << code;
}

}  // namespace

// The preprocessor features of current code (feature tests, #if past 2^63, __COUNTER__, _Pragma,
// stringizing of substituted arguments, a long macro argument) on the host pack and with no pack:
// every definition that they guard gets its service, and the run has no message.
TEST(HostPack, PreprocessorFeaturesOfCurrentCodeWorkOnEveryPack)
{
    struct PackCase {
        const char *name;
        EnvironmentChanges environment;
        std::vector<std::string> options;
        std::vector<std::string> services;
    };
    const std::vector<std::string> everywhere = {"has_include_works", "has_attribute_works", "pragma_operator_works",
                                                 "check_text", "long_argument"};
    std::vector<std::string> hosted = everywhere;
    hosted.push_back("has_include_finds_system_headers");
    const PackCase cases[] = {
        {"host pack", {{"TVLTGT", HOST_PACK.c_str()}, {"TVUTPDIR", HOST_PACK.c_str()}}, {"-DEFINE=HOSTED=1"}, hosted},
        {"no pack", {}, {}, everywhere},
    };
    for (const PackCase &c : cases) {
        SCOPED_TRACE(c.name);
        const WorkDirectory work({"modern_pp.c", "modern_pp.h"});
        std::vector<std::string> prepro = {"modern_pp.c", "modern_pp.i", "-PREPRO_ONLY"};
        prepro.insert(prepro.end(), c.options.begin(), c.options.end());
        const ToolRun preprocessed = run_tool(prepro, c.environment, work.path());
        EXPECT_EQ(preprocessed.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
        EXPECT_EQ(preprocessed.status, 0);
        EXPECT_NE(work.file("modern_pp.i").find("return \"(p) > 0\""), std::string::npos);

        std::vector<std::string> generate = {"modern_pp.c", "modern_pp.ptu"};
        generate.insert(generate.end(), c.options.begin(), c.options.end());
        const ToolRun run = run_tool(generate, c.environment, work.path());
        EXPECT_EQ(run.errors, BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n");
        EXPECT_EQ(run.status, 0);
        const std::string text = work.file("modern_pp.ptu");
        for (const std::string &service : c.services)
            EXPECT_NE(text.find("\nSERVICE " + service + "\n"), std::string::npos) << service;
        if (c.services.size() == everywhere.size()) {
            EXPECT_EQ(text.find("has_include_finds_system_headers"), std::string::npos);
        }
    }
}
