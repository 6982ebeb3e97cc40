// Hostile tested files: the template run ends with a template or a coded message and a defined
// status, never with a crash or a hang.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace {

// The source is a function, not a string, so that the large texts are built only when their case
// runs. expectedLine may be empty but not null, as its first character is read.
struct HostileCase {
    const char *name;
    std::function<std::string()> source;
    const char *expectedLine;  // a line the template must hold ("" for none)
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

class HostileInputs : public testing::TestWithParam<HostileCase> {};

// A run is killed after a minute and a signal is reported as 128 plus its number, so a hang or a
// crash, for example 139 for a segmentation fault, falls outside the accepted statuses.
TEST_P(HostileInputs, GiveATemplateAndADefinedStatus)
{
    const HostileCase &c = GetParam();
    WorkDirectory work;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool starts. Binary mode keeps the bytes as generated.
    std::ofstream(work.path() + "/hostile.c", std::ios::binary) << c.source();
    const ToolRun run = run_tool({"hostile.c", "hostile.ptu"}, {}, work.path());
    EXPECT_TRUE(run.status == 0 || run.status == 3 || run.status == 5) << run.status << "\n" << run.errors.substr(0, 2000);
    EXPECT_NE(run.errors.find("End of execution"), std::string::npos);
    const std::string text = work.file("hostile.ptu");
    EXPECT_EQ(text.rfind("--****", 0), 0u);
    EXPECT_NE(text.find("SERVICES DECLARATIONS"), std::string::npos);
    if (*c.expectedLine) {
        EXPECT_NE(text.find(c.expectedLine), std::string::npos) << c.expectedLine;
    }
}

// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string binary_bytes()
{
    std::mt19937 random(11);
    std::string bytes(100000, '\0');
    for (char &b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// 250000 additions of 4 characters make a first line of about a megabyte. f stands after it, so
// finding its service shows that the analysis got past that line.
std::string megabyte_line()
{
    std::string text = "int total = 0";
    for (int i = 0; i < 250000; ++i)
        text += " + 1";
    return text + ";\nint f(void) { return total; }\n";
}

// Each function reads a global of its own and calls an undeclared function. The table looks for
// the last one, f9999.
std::string many_functions()
{
    std::string text;
    for (int i = 0; i < 10000; ++i) {
        const std::string n = std::to_string(i);
        text += "int g" + n + "; int f" + n + "(int a) { return g" + n + " + h" + n + "(a); }\n";
    }
    return text;
}

std::string many_parameters()
{
    std::string text = "int wide(";
    for (int i = 0; i < 10000; ++i)
        text += (i ? ", int p" : "int p") + std::to_string(i);
    return text + ") { return p0; }\n";
}

// Builds two chains of 2000 links, structs holding structs and typedefs naming typedefs. Both
// loops start at 1 because each link names the one before it.
std::string nested_types()
{
    std::string text = "struct s0 { int a; };\n";
    for (int i = 1; i < 2000; ++i)
        text += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i - 1) + " m; };\n";
    text += "typedef int t0;\n";
    for (int i = 1; i < 2000; ++i)
        text += "typedef t" + std::to_string(i - 1) + " t" + std::to_string(i) + ";\n";
    return text + "struct s1999 top; t1999 tv;\nint use(struct s1999 *p) { return top.m.a + tv; }\n";
}

// The stars and the round parentheses are well formed and only deep, but the 500 opening brackets
// are never closed. The table expects no particular line from this source.
std::string deep_declarators()
{
    return "int " + std::string(3000, '*') + "p;\nint " + std::string(3000, '(') + "q" + std::string(3000, ')') +
           ";\nint " + std::string(500, '[') + "\nint f(void) { return " + std::string(100000, '(') + "1" +
           std::string(100000, ')') + "; }\nint ok(void) { return 0; }\n";
}

// Only a malformed source has structs that hold each other by value.
std::string structs_holding_each_other()
{
    // Expanding ga member by member would never end, since ga.b.a is a struct A again. The table
    // still expects ga.x to be listed.
    return "struct A;\nstruct B { struct A a; };\nstruct A { struct B b; int x; };\nstruct A ga;\n"
           "int f(struct A *p) { return ga.x + p->x; }\n";
}

// Resolving t9999 to int takes 9999 steps, five times the depth of the typedefs in nested_types.
std::string long_typedef_chain()
{
    std::string text = "typedef int t0;\n";
    for (int i = 1; i < 10000; ++i)
        text += "typedef t" + std::to_string(i - 1) + " t" + std::to_string(i) + ";\n";
    return text + "t9999 tv;\nint use(t9999 *p) { return tv + *p; }\n";
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostileInputs,
    testing::Values(HostileCase{"BinaryFile", binary_bytes, ""},
                    HostileCase{"MegabyteLine", megabyte_line, "SERVICE f"},
                    HostileCase{"TenThousandFunctions", many_functions, "SERVICE f9999"},
                    HostileCase{"TenThousandParameters", many_parameters, "VAR p9999,\t\tinit = 0,\t\tev = init"},
                    HostileCase{"DeeplyNestedTypes", nested_types, "    #extern t1999 tv;"},
                    HostileCase{"DeepDeclaratorsAndExpressions", deep_declarators, ""},
                    HostileCase{"StructsHoldingEachOther", structs_holding_each_other, "  VAR ga.x,\t\tinit = 0,\t\tev = init"},
                    HostileCase{"LongTypedefChain", long_typedef_chain, "    #extern t9999 tv;"}),
    [](const testing::TestParamInfo<HostileCase> &info) { return std::string(info.param.name); });

}  // namespace
