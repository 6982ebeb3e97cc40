// The native C lines of templates compile: the include directives and declarations before the
// BEGIN line at file scope, then the definitions of the stub sections (the variables a stub block
// or the unit stubs define, after the tested file's declarations), and each service's
// declarations and element code inside a function of its own, checked with the system's C
// compiler.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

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
    const std::string code = native_lines_of(work.file(c.output));
    std::string messages;
    EXPECT_EQ(compile_native_code(work.path(), code, c.includes, messages), 0) << messages << "\n--- native.c\n" << code;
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
