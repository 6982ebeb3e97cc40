// Templates of code that real sources hold and that the generator once got wrong: functions
// redeclared after their definition, inline written among other specifiers, parameters of function
// type, pointers to const, directives among the copied code. Each template's native lines compile.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

struct FaultCase {
    const char *name;
    std::map<std::string, std::string> files;  // written into the work directory
    std::vector<std::string> arguments;        // the template is t.ptu
    std::vector<std::string> present;          // lines the template holds, in this order
    std::vector<std::string> absent;           // lines it does not hold
};

void PrintTo(const FaultCase &c, std::ostream *os) { *os << c.name; }

class TemplateFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(TemplateFaults, AreMended)
{
    const FaultCase &c = GetParam();
    WorkDirectory work;
    for (const auto &[name, contents] : c.files)
        write_file(work.path() + "/" + name, contents);
    const ToolRun run = run_tool(c.arguments, {}, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string text = work.file("t.ptu");
    std::size_t from = 0;
    for (const std::string &line : c.present) {
        const std::size_t at = text.find("\n" + line + "\n", from);
        EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n--- t.ptu\n" << text;
        if (at != std::string::npos)
            from = at + line.size() + 1;
    }
    for (const std::string &line : c.absent)
        EXPECT_EQ(text.find("\n" + line + "\n"), std::string::npos) << "present: " << line << "\n--- t.ptu\n" << text;

    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        return;
    const std::string code = native_lines_of(text);
    std::string messages;
    EXPECT_EQ(compile_native_code(work.path(), code, "-Werror=incompatible-pointer-types", messages), 0)
        << messages << "\n--- native.c\n" << code;
}

const char *const INLINE_SPELLINGS = "int inline f1(int a) { return a; }\n"
                                     "const inline int f2(int a) { return a; }\n"
                                     "static inline int f3(int a) { return a; }\n"
                                     "inline static int f4(int a) { return a; }\n"
                                     "inline int f5(int a) { return a; }\n"
                                     "int static inline f6(int a) { return a; }\n"
                                     "int f7(int a);\n";

INSTANTIATE_TEST_SUITE_P(
    Table, TemplateFaults,
    testing::Values(
        // A header included after the definition declares the function again.
        FaultCase{"DefinitionThenDeclarationInAHeader",
                  {{"t.c", "int f(int a) { return a; }\n#include \"late.h\"\n"}, {"late.h", "int f(int);\n"}},
                  {"t.c", "t.ptu"},
                  {"SERVICE f", "    #int a;", "        VAR a,\t\tinit = 0,\t\tev = init", "        #ret_f = f(a);"},
                  {}},
        FaultCase{"DefinitionThenDeclarationInTheFile",
                  {{"t.c", "int f(int a) { return a; }\nint f(int);\nextern int f(int b);\n"}},
                  {"t.c", "t.ptu"},
                  {"SERVICE f", "    #int a;", "        #ret_f = f(a);"},
                  {"    #int p1;"}},
        FaultCase{"InlineAmongTheSpecifiers",
                  {{"t.c", "#include \"t.h\"\n"}, {"t.h", INLINE_SPELLINGS}},
                  {"t.c", "t.ptu"},
                  {"SERVICE f1", "SERVICE_TYPE inline", "SERVICE f2", "SERVICE_TYPE inline", "SERVICE f5"},
                  {"SERVICE f3", "SERVICE f4", "SERVICE f6", "SERVICE f7"}},
        FaultCase{"InlineAmongTheSpecifiersInserted",
                  {{"t.c", "#include \"t.h\"\n"}, {"t.h", INLINE_SPELLINGS}},
                  {"t.c", "t.ptu", "-INSERT"},
                  {"SERVICE f1", "SERVICE f2", "SERVICE f3", "SERVICE f4", "SERVICE f5", "SERVICE f6"},
                  {"SERVICE f7"}},
        // A parameter of function type, written in the parameter and through a typedef.
        FaultCase{"ParametersOfFunctionType",
                  {{"t.c", "int apply(int g(int), int v) { return g(v); }\n"
                           "typedef int FN(int);\n"
                           "int apply2(FN g, int v) { return g(v); }\n"}},
                  {"t.c", "t.ptu"},
                  {"SERVICE apply", "    #int (*g)(int);", "        VAR g,\t\tinit = NIL,\t\tev = init",
                   "        #ret_apply = apply(g, v);", "SERVICE apply2", "    #FN *g;",
                   "        VAR g,\t\tinit = NIL,\t\tev = init", "        #ret_apply2 = apply2(g, v);"},
                  {"    #FN g;"}},
        // Only the variable's own const goes.
        FaultCase{"PointerToPointerToConst",
                  {{"t.c", "int parse(const char *s, const char **end) { *end = s; return 0; }\n"}},
                  {"t.c", "t.ptu"},
                  {"SERVICE parse", "    #char  s[200];", "    #const char *end;", "        #ret_parse = parse(s, &end);"},
                  {"    #char *end;"}},
        FaultCase{"ConstAtEveryLevel",
                  {{"t.c", "int scan(const char *const *words, char *const out, const int *n, int *const *m)\n"
                           "{ return out[0] + *n + **m + words[0][0]; }\n"}},
                  {"t.c", "t.ptu"},
                  {"SERVICE scan", "    #const char *words;", "    #char  out[200];", "    #int n;", "    #int *m;",
                   "        #ret_scan = scan(&words, out, &n, &m);"},
                  {"    #char *words;"}},
        // The directives among copied code keep their place.
        FaultCase{"DirectivesKeepTheirPlaceAmongCopiedCode",
                  {{"t.c", "struct s { int C; };\n#define C 3\nint f(void) {\n#define D 4\nreturn D; }\n"
                           "#include \"lib.h\"\nint g(struct s *p) { return p->C + C; }\n"},
                   {"lib.h", "int lib(void);\n"}},
                  {"t.c", "t.ptu"},
                  {"#struct s { int C; };", "##define C 3", "#int f(void) {", "##define D 4", "#return D; }",
                   "##include \"lib.h\"", "SERVICE g"},
                  {}},
        FaultCase{"AnUndefinitionAfterTheCodeThatUsesTheMacro",
                  {{"t.c", "#define LIMIT 10\nstatic int limit(void) { return LIMIT; }\n#undef LIMIT\n"
                           "#include \"lib.h\"\nint h(void) { return limit(); }\n"},
                   {"lib.h", "int lib(void);\n"}},
                  {"t.c", "t.ptu"},
                  {"##define LIMIT 10", "#static int limit(void) { return LIMIT; }", "##undef LIMIT",
                   "##include \"lib.h\"", "SERVICE h"},
                  {}},
        // Conditions after a directive kept in place see the macros as it left them, before the
        // preprocessor has met it.
        FaultCase{"ConditionsSeeTheDirectivesKeptInPlace",
                  {{"t.c", "#include \"a.h\"\nint x;\n#undef X\n#ifdef X\n#include \"wrong.h\"\n#endif\n"
                           "int y;\n#undef Y\n#define Y 2\n#if Y == 2\n#include \"right.h\"\n#endif\n"
                           "int f(void) { return x + y + Y; }\n"},
                   {"a.h", "#define X 1\n#define Y 1\n"},
                   {"wrong.h", "int wrong;\n"},
                   {"right.h", "int right;\n"}},
                  {"t.c", "t.ptu"},
                  {"##include \"a.h\"", "#int x;", "##undef X", "#int y;", "##undef Y", "##define Y 2",
                   "##include \"right.h\"", "SERVICE f"},
                  {"##include \"wrong.h\""}}),
    [](const testing::TestParamInfo<FaultCase> &info) { return std::string(info.param.name); });

// The listing shows the variables of a service renamed as a duplicate under its new name.
TEST(TemplateFaults, TheListingShowsRenamedServices)
{
    WorkDirectory work;
    write_file(work.path() + "/t.c", "int Init(int a) { return a; }\nint init(int b) { return b; }\n");
    const ToolRun run = run_tool({"t.c", "t.ptu", "-SYMBTAB=t.lis"}, {}, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(work.file("t.ptu").find("\nSERVICE 2_init\n"), std::string::npos);
    const std::string listing = work.file("t.lis");
    for (const char *part : {"Variables for Init's service", "\nret_Init :               integer\na :",
                             "Variables for 2_init's service", "\nret_2_init :             integer\nb :"})
        EXPECT_NE(listing.find(part), std::string::npos) << part << "\n--- t.lis\n" << listing;
}

// The messages of copied code name the template also after an include kept in place, where the
// preprocessor marks the copied lines with no file name.
TEST(TemplateFaults, CopiedCodeAfterAnIncludeInBracesNamesTheTemplate)
{
    WorkDirectory work;
    write_file(work.path() + "/vals.h", "1, 2\n");
    write_file(work.path() + "/lib.h", "int lib;\n");
    write_file(work.path() + "/t.c", "int t[] = {\n#include \"vals.h\"\n};\nint a;\nint a = 1;\n#include \"lib.h\"\n");
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {}, work.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("\nQuorvo-W-REDEFSYMB,  [./t.ptu:2] Symbol a redefined\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("[2]"), std::string::npos) << run.errors;
}

}  // namespace

// Conditionals left open by a header and by the tested file are reported once each when the run
// ends, and the template is still written.
TEST(TemplateFaults, ConditionalsLeftOpenAreReportedAtTheEnd)
{
    WorkDirectory work;
    write_file(work.path() + "/h.h", "#if 1\nint x;\n");
    write_file(work.path() + "/t.c", "#include \"h.h\"\nint f(void) { return 1; }\n#ifdef X\nint y;\n");
    const ToolRun run = run_tool({"t.c", "t.ptu"}, {}, work.path());
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.errors, std::string(IDENTITY_LINE) + COPYRIGHT_LINE +
                              "Quorvo-W-UNTERCOND,  [3] unterminated #if conditional\n"
                              "Quorvo-W-UNTERCOND,  [1] unterminated #if conditional\n"
                              "Quorvo-I-ENDNOEWAR,  End of execution with 2 warning(s)\n");
    EXPECT_NE(work.file("t.ptu").find("\nSERVICE f\n"), std::string::npos);
}
