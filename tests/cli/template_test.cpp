// The template run as a user makes it: whole template files compared byte for byte (the date of
// the header matched by its form), standard-error lines and statuses.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
const std::string CLEAN_END = "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";
const std::string DATE_MARK = "--%d DATE : <date>";

// Whether `date` has the form that ctime gives, such as "Fri Dec 18 22:26:01 2026".
bool is_ctime_date(const std::string &date)
{
    const std::string form = "AAA AAA #9 99:99:99 9999";  // A letter, 9 digit, # digit or blank
    if (date.size() != form.size())
        return false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(date[i]);
        const bool fits = form[i] == 'A'   ? std::isalpha(c) != 0
                          : form[i] == '9' ? std::isdigit(c) != 0
                          : form[i] == '#' ? std::isdigit(c) != 0 || c == ' '
                                           : c == static_cast<unsigned char>(form[i]);
        if (!fits)
            return false;
    }
    return true;
}

// The template with the date of its header replaced by a mark, when the date has the form that
// ctime gives; any other date text stays and fails the comparison.
std::string with_date_mark(const std::string &text)
{
    const std::string prefix = "\n--%d DATE : ";
    const std::size_t start = text.find(prefix);
    if (start == std::string::npos)
        return text;
    const std::size_t date = start + prefix.size();
    const std::size_t end = text.find('\n', date);
    if (end == std::string::npos || !is_ctime_date(text.substr(date, end - date)))
        return text;
    return text.substr(0, start + 1) + DATE_MARK + text.substr(end);
}

struct TemplateCase {
    const char *name;
    const char *tree;  // fixture folder under template/, copied into the work directory
    std::vector<std::string> arguments;
    EnvironmentChanges environment;
    const char *output;    // the template written, in the work directory
    const char *expected;  // its expected text under template_expected/
};

void PrintTo(const TemplateCase &c, std::ostream *os) { *os << c.name; }

class Templates : public testing::TestWithParam<TemplateCase> {};

TEST_P(Templates, AreWrittenByteForByte)
{
    const TemplateCase &c = GetParam();
    WorkDirectory work;
    work.copy_tree(std::string("template/") + c.tree);
    const ToolRun run = run_tool(c.arguments, c.environment, work.path());
    EXPECT_EQ(run.errors, BANNER + CLEAN_END);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(with_date_mark(work.file(c.output)), fixture(std::string("template_expected/") + c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Templates,
    testing::Values(
        // A global and a function that uses it: the whole template. The header echoes the command
        // line as the tool builds it, with its own command name.
        TemplateCase{"GlobalAndFunctionEchoingTheToolsOwnCommandName", "worked", {"calc.c", "calc.ptu"}, {}, "calc.ptu", "worked.ptu"},
        // Services of int parameters, a void function, a struct pointer and a text.
        TemplateCase{"ServicesOfScalarsVoidStructPointerAndText", "services", {"calc.c", "calc.ptu"}, {}, "calc.ptu", "services.ptu"},
        TemplateCase{"ServicesInFrench", "services", {"calc.c", "calc.ptu"}, {{"TAVELLAN", "FR"}}, "calc.ptu", "services_fr.ptu"},
        TemplateCase{"ServicesInFrenchWithAccents", "services", {"calc.c", "calc.ptu"}, {{"TAVELLAN", "fa"}}, "calc.ptu", "services_fa.ptu"},
        TemplateCase{"OnlyTheNamedService", "services", {"calc.c", "calc.ptu", "-SERVICE=add"}, {}, "calc.ptu", "service_add.ptu"},
        TemplateCase{"ServiceNamesAreCaseSensitive", "services", {"calc.c", "calc.ptu", "-SERVICE=ADD"}, {}, "calc.ptu", "service_none.ptu"},
        TemplateCase{"DuplicateNamesAreNumbered", "duplicates", {"calc.c", "calc.ptu"}, {}, "calc.ptu", "duplicates.ptu"},
        TemplateCase{"InlineFunctionsOfTheTestedHeader", "inline", {"calc.c", "calc.ptu"}, {}, "calc.ptu", "inline.ptu"},
        TemplateCase{"StaticFunctionsWithInsert", "inline", {"calc.c", "calc.ptu", "-INSERT"}, {}, "calc.ptu", "inline_insert.ptu"},
        TemplateCase{"TestedFileWithHeaders", "features", {"dev.c", "dev.ptu", "-INCL=inc"}, {}, "dev.ptu", "features.ptu"},
        TemplateCase{"TestedFileWithHeadersInFrench", "features", {"dev.c", "dev.ptu", "-INCL=inc"}, {{"TAVELLAN", "FR"}},
                     "dev.ptu", "features_fr.ptu"},
        TemplateCase{"DeclarationKinds", "compile", {"shapes.c", "shapes.ptu", "-INCL=include"}, {}, "shapes.ptu",
                     "declaration_kinds.ptu"},
        // Const objects get no extern line and no environment line; a block of them alone is not written.
        TemplateCase{"ConstGlobalsAreNotAssigned", "const_only", {"calc.c", "calc.ptu"}, {}, "calc.ptu", "const_only.ptu"},
        TemplateCase{"TestedFileGivenWithoutExtension", "worked", {"calc", "calc"}, {}, "calc.ptu", "worked_completed.ptu"},
        // Headers preprocessed in the include copy's state and replayed in the tested file's
        // analysis (nested includes, definitions, an #undef, __has_include and #include_next):
        // the template is the one that preprocessing every header anew writes.
        TemplateCase{"HeadersReusedBetweenStates", "reused", {"queue.c", "queue.ptu", "-INCL=inc,inc/next"}, {},
                     "queue.ptu", "reused.ptu"}),
    [](const testing::TestParamInfo<TemplateCase> &info) { return std::string(info.param.name); });

TEST(Template, AnExistingTemplateIsKeptUnderTheBackupName)
{
    WorkDirectory work;
    work.copy_tree("template/worked");
    write_file(work.path() + "/calc.ptu", "edited template\n");
    const ToolRun run = run_tool({"calc.c", "calc.ptu"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER +
                              "Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in "
                              "'generated_file'_bck: ./calc.ptu\n" +
                              CLEAN_END);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(work.file("calc.ptu_bck"), "edited template\n");
    EXPECT_EQ(with_date_mark(work.file("calc.ptu")), fixture("template_expected/worked.ptu"));
}

// Long element lines are continued before " => " on lines that start with "&".
TEST(Template, LongElementLinesAreContinued)
{
    WorkDirectory work;
    std::string source = "struct big {";
    for (int i = 0; i < 700; ++i)
        source += " int member_" + std::to_string(i) + ";";
    source += " };\nint f(struct big *b) { return 0; }\n";
    write_file(work.path() + "/big.c", source);
    const ToolRun run = run_tool({"big.c", "big.ptu"}, {}, work.path());
    EXPECT_EQ(run.status, 0);
    const std::string text = work.file("big.ptu");
    std::istringstream lines(text);
    std::string line;
    std::string element;
    int continued = 0;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 4096u + 200u);
        if (line.rfind("        STRUCTURE b,", 0) == 0) {
            element = line;
        } else if (!element.empty() && line.rfind("&=> ", 0) == 0) {
            ++continued;
            element += " " + line.substr(1);
        } else if (!element.empty()) {
            break;
        }
    }
    EXPECT_GE(continued, 2);
    std::string whole = "        STRUCTURE b,\t\tinit = { ";
    for (int i = 0; i < 700; ++i)
        whole += (i ? ", member_" : "member_") + std::to_string(i) + " => 0";
    whole += " },\t\tev = init";
    EXPECT_EQ(element, whole);
}

// Every refusal leaves the inputs and an existing template as they were.
struct RefusalCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *refused;  // the name in the message
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class Refusals : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, EndTheRunBeforeAnythingIsRenamedOrWritten)
{
    const RefusalCase &c = GetParam();
    WorkDirectory work;
    work.copy_tree("template/worked");
    write_file(work.path() + "/lib.c", "int lib;\n");
    write_file(work.path() + "/use.h", "int use;\n");
    write_file(work.path() + "/std.def", "#define STD 1\n");
    write_file(work.path() + "/calc.ptu", "edited template\n");
    mkdir((work.path() + "/folder.d").c_str(), 0755);
    const std::string tested = work.file("calc.c");
    const ToolRun run = run_tool(c.arguments, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  Cannot open the file " + c.refused + "\n");
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(work.file("calc.c"), tested);
    EXPECT_EQ(work.file("lib.c"), "int lib;\n");
    EXPECT_EQ(work.file("use.h"), "int use;\n");
    EXPECT_EQ(work.file("std.def"), "#define STD 1\n");
    EXPECT_EQ(work.file("calc.ptu"), "edited template\n");
    EXPECT_EQ(work.file("calc.ptu_bck"), "<missing>");
    EXPECT_EQ(work.file("calc.c_bck"), "<missing>");
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refusals,
    testing::Values(
        RefusalCase{"GeneratedIsTheTestedFile", {"calc.c", "calc.c"}, "./calc.c"},
        RefusalCase{"GeneratedIsTheTestedFileInInsertMode", {"calc.c", "./calc.c", "-INSERT"}, "./calc.c"},
        RefusalCase{"GeneratedIsTheTestedFileByAnotherPath", {"calc.c", "folder.d/../calc.c"}, "folder.d/../calc.c"},
        RefusalCase{"GeneratedIsAnIntegratedFile", {"calc.c", "lib.c", "-INTEGRATE=lib"}, "./lib.c"},
        RefusalCase{"GeneratedIsASimulatedFile", {"calc.c", "lib.c", "-SIMULATE=lib.c"}, "./lib.c"},
        RefusalCase{"GeneratedIsAUsedFile", {"calc.c", "use.h", "-USE=use"}, "./use.h"},
        RefusalCase{"GeneratedIsTheStandardDefineFile", {"calc.c", "std.def", "-STD_DEFINE=std.def"}, "./std.def"},
        RefusalCase{"GeneratedIsADirectory", {"calc.c", "folder.d"}, "./folder.d"},
        RefusalCase{"ListingIsTheTestedFile", {"calc.c", "calc.ptu", "-SYMBTAB=calc.c"}, "./calc.c"},
        RefusalCase{"ListingIsTheGeneratedFile", {"calc.c", "calc.ptu", "-SYMBTAB=calc.ptu"}, "./calc.ptu"},
        RefusalCase{"ListingIsAUsedFile", {"calc.c", "calc.ptu", "-USE=use.h", "-SYMBTAB=use.h"}, "./use.h"},
        RefusalCase{"TestedFileCannotBeRead", {"calx.c", "calc.ptu"}, "./calx.c"},
        RefusalCase{"TestedFileIsADirectory", {"folder.d", "calc.ptu"}, "./folder.d"}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

// A half-edited tested file: thirty nested calls left open before an include. The include scanner
// preprocesses the code line, and every section preprocesses the file again: each time only the
// outermost call is expanded, so the run stays small.
TEST(Template, NestedUnterminatedCallsStaySmall)
{
    WorkDirectory work;
    std::string source = "#define F(a) a a\n";
    for (int i = 0; i < 30; ++i)
        source += "F(";
    write_file(work.path() + "/lib.h", "int lib;\n");
    write_file(work.path() + "/open.c", source + "\n#include \"lib.h\"\nint f(int x) { return x; }\n");
    const ToolRun run = run_tool({"open.c", "open.ptu"}, {}, work.path());
    EXPECT_EQ(run.status, 3) << run.errors;
    // The open call takes the rest of the file. At most one report per preprocessing of the file
    // (the include scanner's and those of three sections), never one per open call.
    std::size_t reports = 0;
    for (std::size_t at = run.errors.find("-ERRINLINE,"); at != std::string::npos;
         at = run.errors.find("-ERRINLINE,", at + 1))
        ++reports;
    EXPECT_GE(reports, 1U) << run.errors;
    EXPECT_LE(reports, 4U) << run.errors;
    EXPECT_LT(work.file("open.ptu").size(), 100000U);
#ifndef __SANITIZE_ADDRESS__
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 64L * 1024) << "peak resident memory in KB";
#endif
}

}  // namespace

namespace {

// The sections read the tested file through one analysis: each message is shown and counted once,
// the command line's own before those of the file.
TEST(Template, EachAnalysisMessageIsGivenOnce)
{
    WorkDirectory work;
    write_file(work.path() + "/e.c", "int x y;\nint ok;\nint z w;\nint f(void) { return ok; }\n");
    const ToolRun run = run_tool({"e.c", "e.ptu", "-DEFINE=A B"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER +
                              "Quorvo-W-MALFOROPT,  Malformed option -DA B\n"
                              "Quorvo-W-SYNTAXERR,  [./e.c:1] Syntax error: int x y;\n"
                              "Quorvo-W-SYNTAXERR,  [./e.c:3] Syntax error: int z w;\n"
                              "Quorvo-I-ENDNOEWAR,  End of execution with 3 warning(s)\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(work.file("e.ptu").find("SERVICE f\n"), std::string::npos);
}

}  // namespace

namespace {

// An anonymous member is named once, when the tested file is analysed: the environment block and
// the service's variables name it as the declarations section declares it.
TEST(Template, AnAnonymousMemberHasOneNameInEverySection)
{
    WorkDirectory work;
    write_file(work.path() + "/a.c", "struct S { union { int i; char c; }; int n; };\n"
                                     "struct S g;\n"
                                     "int f(struct S s) { return s.n + g.n; }\n");
    const ToolRun run = run_tool({"a.c", "a.ptu"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + CLEAN_END);
    const std::string ptu = work.file("a.ptu");
    EXPECT_NE(ptu.find("    #\t} _unamedStruct1;\n"), std::string::npos);
    EXPECT_NE(ptu.find("  VAR g._unamedStruct1.i,\t\tinit = 0,\t\tev = init\n"), std::string::npos);
    EXPECT_NE(ptu.find("        VAR s._unamedStruct1.i,\t\tinit = 0,\t\tev = init\n"), std::string::npos);
    EXPECT_EQ(ptu.find("_unamedStruct2"), std::string::npos);
}

}  // namespace

namespace {

// A header that cannot be found is named with the place of its directive in the tested file,
// whether the directive stands between declarations or inside braces, where it is copied with the
// code around it.
struct MissingHeaderCase {
    const char *name;
    const char *source;
    const char *place;
};

void PrintTo(const MissingHeaderCase &c, std::ostream *os) { *os << c.name; }

class MissingHeaders : public testing::TestWithParam<MissingHeaderCase> {};

TEST_P(MissingHeaders, AreReportedAtTheirDirective)
{
    const MissingHeaderCase &c = GetParam();
    WorkDirectory work;
    write_file(work.path() + "/m.c", c.source);
    const ToolRun run = run_tool({"m.c", "m.ptu"}, {}, work.path());
    EXPECT_EQ(run.errors, BANNER + "Quorvo-F-IMPOUVFIC,  [./m.c:" + c.place + "] Cannot open the file absent.h\n");
    EXPECT_EQ(run.status, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Template, MissingHeaders,
    testing::Values(
        MissingHeaderCase{"between_declarations", "int a;\n\n#include \"absent.h\"\nint f(void) { return a; }\n", "3"},
        MissingHeaderCase{"in_a_function_body",
                          "/* one */\n\nint f(void)\n{\n    int x = 0;\n#include \"absent.h\"\n    return x;\n}\n", "6"},
        MissingHeaderCase{"in_an_initialiser", "int t[] = {\n    1,\n\n#include \"absent.h\"\n};\n", "4"}),
    [](const testing::TestParamInfo<MissingHeaderCase> &info) { return std::string(info.param.name); });

}  // namespace
