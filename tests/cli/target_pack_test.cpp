// ziriravodo-target, the command that writes a target pack from a C compiler, run as a user runs
// it from the build tree; then packs of the cross compilers of two microcontrollers serve a tested
// file that uses their C libraries. The cross compilers come with scripts/setup (Debian packages
// gcc-arm-none-eabi libnewlib-arm-none-eabi gcc-avr avr-libc); the tests that need one are
// skipped only where it is not installed.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
const std::string NO_MESSAGE = BANNER + "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";

std::string read_file(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

struct CommandRun {
    int status;
    std::string errors;
};

// Runs ziriravodo-target of the build tree through the shell, with `arguments` as written for the
// shell, in `directory`.
CommandRun run_target_command(const std::string &directory, const std::string &arguments)
{
    const std::string command = "cd '" + directory + "' && '" + ZV_TARGET_COMMAND + "' " + arguments +
                                " >/dev/null 2>target_errors.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128, read_file(directory + "/target_errors.txt")};
}

bool compiler_installed(const std::string &compiler)
{
    return std::system(("command -v " + compiler + " >/dev/null 2>&1").c_str()) == 0;
}

// The value of a sizeof pragma of a pack's standard-define file, or -1.
int pack_size(const std::string &pack, const std::string &type)
{
    const std::regex pragma("#pragma tavel sizeof \\(" + type + "\\) = ([0-9]+)\n");
    std::smatch match;
    const std::string text = read_file(pack + "/ana/tvus_c.def");
    return std::regex_search(text, match, pragma) ? std::stoi(match[1]) : -1;
}

// ---------------------------------------------------------------------------------------------
// The command

TEST(TargetCommand, WithoutDirectoryAndCompilerShowsItsUsage)
{
    const WorkDirectory work;
    for (const char *arguments : {"", "pack", "-h", "--help"}) {
        SCOPED_TRACE(arguments);
        const CommandRun run = run_target_command(work.path(), arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.errors, "usage: ziriravodo-target DIR CC [FLAGS...]\n");
    }
    EXPECT_EQ(work.file("pack/ana/tvus_c.def"), "<missing>");
}

TEST(TargetCommand, ACompilerThatCannotRunIsNamed)
{
    const WorkDirectory work;
    CommandRun run = run_target_command(work.path(), "pack no-such-cc -mcpu=x");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "ziriravodo-target: cannot run the compiler no-such-cc: not found\n");

    // A compiler that runs but refuses the flags: its own message follows.
    run = run_target_command(work.path(), "pack gcc --no-such-flag");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors.rfind("ziriravodo-target: cannot run the compiler gcc --no-such-flag:\n  ", 0), 0u)
        << run.errors;
    EXPECT_NE(run.errors.find("--no-such-flag"), std::string::npos) << run.errors;
    EXPECT_EQ(work.file("pack/ana/tvus_c.def"), "<missing>");
}

// Every question the command asks the compiler carries the flags: the macros it defines (names
// outside the implementation's name space included), the include directories it adds, and the
// optimisation macros.
TEST(TargetCommand, PassesTheFlagsToTheCompiler)
{
    const WorkDirectory work;
    ASSERT_EQ(std::system(("mkdir -p '" + work.path() + "/board'").c_str()), 0);
    const CommandRun run = run_target_command(work.path(), "pack gcc -Os -DF_CPU=8000000UL -D BOARD -I board");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    const std::string def = work.file("pack/ana/tvus_c.def");
    EXPECT_EQ(def.rfind("/* Target pack, written by ziriravodo-target from gcc -Os -DF_CPU=8000000UL -D BOARD -I board. */\n", 0), 0u)
        << def;
    for (const char *line : {"\n#define F_CPU 8000000UL\n", "\n#define BOARD 1\n", "\n#define __OPTIMIZE__ 1\n",
                             "\n#define __OPTIMIZE_SIZE__ 1\n"})
        EXPECT_NE(def.find(line), std::string::npos) << line << def;
    EXPECT_NE(def.find("#pragma tavel incl_std = \"board\","), std::string::npos) << def;
    // The names outside the implementation's name space that the compiler predefines stay out.
    EXPECT_EQ(def.find("\n#define linux "), std::string::npos);
    EXPECT_EQ(def.find("\n#define unix "), std::string::npos);
    // The compiler's dialect is claimed as the compiler claims it, so that the headers and the
    // tested code take the paths it compiles.
    for (const char *name : {"__GNUC__", "__GNUC_MINOR__", "__GNUC_PATCHLEVEL__", "__VERSION__"})
        EXPECT_NE(def.find(std::string("\n#define ") + name + " "), std::string::npos) << name;
    EXPECT_NE(work.file("pack/system.def").find("__builtin_va_start\n"), std::string::npos);
}

// The neutralisations are one block, one definition a line, of words the analyser does not know.
TEST(TargetCommand, NeutralisationsAreOneBlockOfDefinitions)
{
    const std::string def = read_file(std::string(ZV_DATA_DIR) + "/targets/host/ana/tvus_c.def");
    const std::size_t begin = def.find("/* Neutralisations:");
    const std::size_t end = def.find("/* End of the neutralisations. */");
    ASSERT_NE(begin, std::string::npos) << def;
    ASSERT_NE(end, std::string::npos) << def;
    std::istringstream block(def.substr(def.find("*/\n", begin) + 3, end - def.find("*/\n", begin) - 3));
    std::vector<std::string> words;
    for (std::string line; std::getline(block, line);) {
        EXPECT_EQ(line.rfind("#define ", 0), 0u) << line;
        words.push_back(line.substr(8, line.find_first_of(" (", 8) - 8));
    }
    for (const char *word : {"__builtin_va_list", "__restrict", "__restrict__"})
        EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << word;
    for (const char *word : {"__extension__", "__attribute__", "_Atomic", "_Bool", "_Alignas", "__int128", "__inline__", "__asm__"})
        EXPECT_EQ(std::find(words.begin(), words.end(), word), words.end()) << word;
}

// In user code __extension__, an attribute with nested parentheses and the restrict words of the
// compiler do not cost the next function its service.
TEST(TargetCommand, ExtensionBeforeADeclarationLosesNoFunction)
{
    const WorkDirectory work;
    std::ofstream(work.path() + "/t.c") << "int before(void){return 1;}\n__extension__ int x;\n"
                                         "typedef int small __attribute__((__mode__(__QI__)));\n"
                                         "int copy(char *__restrict to, const char *__restrict__ from);\n"
                                         "int get(void){return 0;}\n";
    const std::string pack = std::string(ZV_DATA_DIR) + "/targets/host";
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {{"TVLTGT", pack.c_str()}}, work.path());
    EXPECT_EQ(run.errors, NO_MESSAGE);
    EXPECT_EQ(run.status, 0);
    const std::string text = work.file("t.ptu");
    EXPECT_NE(text.find("\nSERVICE get\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nSERVICE before\n"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------------------------
// Packs of cross compilers

struct CrossTarget {
    const char *name;
    const char *compiler;
    const char *flags;
    const char *packages;  // the Debian packages that bring the compiler and its C library
    const char *fixture;   // a tested file that includes the headers an embedded program uses
    int intBits, longBits, pointerBits;
    std::vector<const char *> services;
};

void PrintTo(const CrossTarget &target, std::ostream *os) { *os << target.name; }

class CrossPack : public ::testing::TestWithParam<CrossTarget> {
protected:
    void SetUp() override
    {
        const CrossTarget &target = GetParam();
        if (!compiler_installed(target.compiler))
            GTEST_SKIP() << target.compiler << " is not installed (scripts/setup installs " << target.packages << ")";
    }

    // Writes the target's pack into work/pack.
    void make_pack(const WorkDirectory &work)
    {
        const CrossTarget &target = GetParam();
        const CommandRun run =
            run_target_command(work.path(), std::string("pack ") + target.compiler + " " + target.flags);
        ASSERT_EQ(run.status, 0) << run.errors;
        ASSERT_EQ(run.errors, "");
        pack = work.path() + "/pack";
    }

    std::string pack;
};

TEST_P(CrossPack, SizesAreTheTargets)
{
    const CrossTarget &target = GetParam();
    const WorkDirectory work;
    make_pack(work);
    EXPECT_EQ(pack_size(pack, "char"), 8);
    EXPECT_EQ(pack_size(pack, "int"), target.intBits);
    EXPECT_EQ(pack_size(pack, "long"), target.longBits);
    EXPECT_EQ(pack_size(pack, "pointer"), target.pointerBits);

    // #if and folded bounds follow them.
    std::ofstream(work.path() + "/sizes.c")
        << "#if sizeof(int) * 8 == " << target.intBits << " && sizeof(long) * 8 == " << target.longBits
        << " && sizeof(void *) * 8 == " << target.pointerBits << " && sizeof(char *) * 8 == " << target.pointerBits
        << "\nint sizes_of_the_target;\n#endif\n";
    const ToolRun run = run_tool({"sizes.c", "sizes.i", "-PREPRO_ONLY"}, {{"TVLTGT", pack.c_str()}}, work.path());
    EXPECT_EQ(run.errors, NO_MESSAGE);
    EXPECT_NE(work.file("sizes.i").find("int sizes_of_the_target;"), std::string::npos) << work.file("sizes.i");
}

// A tested file that includes the target's C library headers and uses their types, with
// register structs, an interrupt handler, atomic objects and __extension__ declarations: its
// template has no message, a service per function, and native lines that the cross compiler
// accepts with the same flags.
TEST_P(CrossPack, TemplateOfAnEmbeddedFileHasNoMessageAndCompiles)
{
    const CrossTarget &target = GetParam();
    const WorkDirectory work({target.fixture});
    make_pack(work);
    const ToolRun run = run_tool({target.fixture, "t.ptu"}, {{"TVLTGT", pack.c_str()}, {"TVUTPDIR", pack.c_str()}},
                                 work.path());
    EXPECT_EQ(run.errors, NO_MESSAGE);
    EXPECT_EQ(run.status, 0);

    const std::string text = work.file("t.ptu");
    for (const char *service : target.services)
        EXPECT_NE(text.find(std::string("\nSERVICE ") + service + "\n"), std::string::npos) << service << "\n" << text;
    EXPECT_EQ(text.find("no prototype"), std::string::npos) << text;

    const std::string code = native_lines_of(text);
    std::string messages;
    EXPECT_EQ(compile_native_code_with(target.compiler, work.path(), code, target.flags, messages), 0)
        << messages << "\n--- native.c\n" << code;
    EXPECT_EQ(messages, "") << "\n--- native.c\n" << code;
}

// newlib's sys/cdefs.h gives __packed and __aligned only to a compiler of the GNU dialect, which
// the pack claims as the compiler does: the template's struct has the tested file's layout.
TEST(NewlibPack, LayoutMacrosOfTheCLibraryKeepTheLayout)
{
    if (!compiler_installed("arm-none-eabi-gcc"))
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed (scripts/setup installs gcc-arm-none-eabi)";
    const WorkDirectory work;
    const char *const flags = "-mcpu=cortex-m4 -mthumb";
    ASSERT_EQ(run_target_command(work.path(), std::string("pack arm-none-eabi-gcc ") + flags).status, 0);
    const std::string pack = work.path() + "/pack";
    std::ofstream(work.path() + "/wire.c")
        << "#include <sys/cdefs.h>\n#include <stdint.h>\n#include <stdio.h>\n"
           "struct wire { uint8_t tag; uint32_t value; } __packed;\n"
           "struct wide { char c; } __aligned(8);\n"
           "int get(struct wire *w, struct wide *x) { return (int)w->value + x->c; }\n";
    const ToolRun run = run_tool({"wire.c", "wire.ptu"}, {{"TVLTGT", pack.c_str()}, {"TVUTPDIR", pack.c_str()}},
                                 work.path());
    EXPECT_EQ(run.errors, NO_MESSAGE);
    const std::string code = native_lines_of(work.file("wire.ptu")) +
                             "_Static_assert(sizeof(struct wire) == 5 && __builtin_offsetof(struct wire, value) == 1,"
                             " \"packed\");\n_Static_assert(_Alignof(struct wide) == 8, \"aligned\");\n";
    std::string messages;
    EXPECT_EQ(compile_native_code_with("arm-none-eabi-gcc", work.path(), code, flags, messages), 0)
        << messages << "\n--- native.c\n" << code;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, CrossPack,
    ::testing::Values(
        CrossTarget{"CortexM4F", "arm-none-eabi-gcc", "-mcpu=cortex-m4 -mfloat-abi=hard -mfpu=fpv4-sp-d16",
                    "gcc-arm-none-eabi libnewlib-arm-none-eabi", "cortex_m4.c", 32, 32, 32,
                    {"SysTick_Handler", "uart_put", "format_reading", "checked_copy", "sum", "guarded"}},
        CrossTarget{"ATmega328P", "avr-gcc", "-mmcu=atmega328p -DF_CPU=16000000UL -Os", "gcc-avr avr-libc",
                    "atmega328p.c", 16, 32, 16,
                    {"__vector_18", "serial_init", "greeting_char", "blink", "show", "sum", "guarded"}}),
    [](const ::testing::TestParamInfo<CrossTarget> &info) { return std::string(info.param.name); });

}  // namespace
