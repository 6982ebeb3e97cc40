// The native C lines of templates compile: the include directives and declarations before the
// BEGIN line at file scope, and each service's declarations and element code inside a function
// of its own, checked with the system's C compiler.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool starts_with(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

// The C translation unit made of a template's native lines.
std::string native_code(const std::string &templateText)
{
    std::istringstream lines(templateText);
    std::string line;
    std::string code;
    bool declarations = true;
    bool inService = false;
    int services = 0;
    while (std::getline(lines, line)) {
        if (declarations) {
            if (line == "BEGIN")
                declarations = false;
            else if (starts_with(line, "    #"))
                code += line.substr(5) + "\n";
            else if (starts_with(line, "#"))
                code += line.substr(1) + "\n";  // "##include" and the code lines copied before it
            continue;
        }
        if (starts_with(line, "SERVICE ")) {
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
    const char *tree;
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
    work.copy_tree(std::string("template/") + c.tree);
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
    testing::Values(NativeCase{"Worked", "worked", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
                    NativeCase{"Services", "services", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
                    NativeCase{"Duplicates", "duplicates", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
                    NativeCase{"InlineHeader", "inline", {"calc.c", "calc.ptu"}, "calc.ptu", ""},
                    NativeCase{"HeadersAndBodies", "features", {"dev.c", "dev.ptu", "-INCL=inc"}, "dev.ptu", "-Iinc"},
                    NativeCase{"DeclarationKinds", "compile", {"shapes.c", "shapes.ptu", "-INCL=include"}, "shapes.ptu",
                               "-Iinclude"}),
    [](const testing::TestParamInfo<NativeCase> &info) { return std::string(info.param.name); });

}  // namespace
