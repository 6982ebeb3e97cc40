// The native C lines of templates compile: the include directives and declarations before the
// BEGIN line at file scope, then the definitions of the stub sections (the variables a stub block
// or the unit stubs define, after the tested file's declarations), and each service's
// declarations and element code inside a function of its own, checked with the system's C
// compiler.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool starts_with(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

// A stub definition with parameter modes (int f(int  _in a)) is the script language's, not C.
bool has_parameter_modes(const std::string &code)
{
    return code.find(" _in ") != std::string::npos || code.find(" _inout ") != std::string::npos;
}

// The C translation unit made of a template's native lines.
std::string native_code(const std::string &templateText)
{
    std::istringstream lines(templateText);
    std::string line;
    std::string code;
    bool declarations = true;
    bool stubs = false;  // between BEGIN and the first service
    bool inService = false;
    int services = 0;
    while (std::getline(lines, line)) {
        if (declarations) {
            if (line == "BEGIN")
                declarations = false, stubs = true;
            else if (starts_with(line, "    #"))
                code += line.substr(5) + "\n";
            else if (starts_with(line, "#"))
                code += line.substr(1) + "\n";  // "##include" and the code lines copied before it
            continue;
        }
        if (stubs && starts_with(line, "    #") && !has_parameter_modes(line)) {
            code += line.substr(5) + "\n";
            continue;
        }
        if (starts_with(line, "SERVICE ")) {
            stubs = false;
            code += "void service_" + std::to_string(++services) + "(void)\n{\n";
            inService = true;
        } else if (starts_with(line, "END SERVICE")) {
            code += "}\n";
            inService = false;
        } else if (inService && starts_with(line, "        #")) {
            code += line.substr(9) + "\n";
        } else if (inService && starts_with(line, "    #")) {
            code += line.substr(5) + "\n";
        }
    }
    return code;
}

struct NativeCase {
    const char *name;
    const char *tree;  // fixture folder, copied into the work directory
    std::vector<std::string> arguments;
    const char *output;
    const char *includes;  // -I options of the compiler
};

void PrintTo(const NativeCase &c, std::ostream *os) { *os << c.name; }

class NativeCode : public testing::TestWithParam<NativeCase> {};

TEST_P(NativeCode, CompilesWithTheSystemCompiler)
{
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    const NativeCase &c = GetParam();
    WorkDirectory work;
    work.copy_tree(c.tree);
    const ToolRun run = run_tool(c.arguments, {}, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string code = native_code(work.file(c.output));
    std::ofstream(work.path() + "/native.c", std::ios::binary) << code;
    const std::string command = "cd '" + work.path() + "' && gcc -fsyntax-only -std=gnu11 " + c.includes +
                                " native.c > compiler.txt 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << work.file("compiler.txt") << "\n--- native.c\n" << code;
}

INSTANTIATE_TEST_SUITE_P(
    Table, NativeCode,
    testing::Values(
        NativeCase{"Worked", "template/worked", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
        NativeCase{"Services", "template/services", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
        NativeCase{"Duplicates", "template/duplicates", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
        NativeCase{"InlineHeader", "template/inline", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
        NativeCase{"InlineHeaderInserted", "template/inline", {"calc.c", "calc.ptu", "-INSERT"}, "calc.ptu", ""},
        NativeCase{"HeadersAndBodies", "template/features", {"dev.c", "dev.ptu", "-INCL=inc"}, "dev.ptu", "-Iinc"},
        NativeCase{"DeclarationKinds", "template/compile", {"shapes.c", "shapes.ptu", "-INCL=include"}, "shapes.ptu",
                   "-Iinclude"},
        NativeCase{"SimulatedFile", "sections/simulated", {"calc.c", "calc.ptu", "-SIMULATE=lib.c"}, "calc.ptu", ""},
        NativeCase{"SimulatedFiles", "sections/simulated_several", {"calc.c", "calc.ptu", "-SIMULATE=lib.c,hw.c,quiet.c"},
                   "calc.ptu", ""},
        NativeCase{"IntegratedFiles", "sections/integrated", {"calc.c", "calc.ptu", "-INTEGRATE=util.c,scale.c"},
                   "calc.ptu", ""},
        NativeCase{"UsedHeaders", "sections/used", {"calc.c", "calc.ptu", "-INCL=inc", "-USE=lib,more.h"}, "calc.ptu",
                   "-Iinc"},
        NativeCase{"InsertedFile", "sections/inserted", {"calc.c", "calc.ptu", "-INSERT"}, "calc.ptu", ""},
        NativeCase{"ListingRun", "sections/listing", {"calc.c", "calc.ptu", "-SYMBTAB=calc.sym"}, "calc.ptu", ""}),
    [](const testing::TestParamInfo<NativeCase> &info) { return std::string(info.param.name); });

}  // namespace
