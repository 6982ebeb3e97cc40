// The feature tests of #if (__has_include, __has_include_next, __has_attribute,
// __has_c_attribute, __has_builtin), __COUNTER__ and the _Pragma operator.
#include "pp_test_support.h"

#include "preprocessor/features.h"

#include <unistd.h>

namespace {

class FeaturesTest : public PreprocessorTest {
protected:
    void TearDown() override
    {
        forget_target_features();
        forget_pragma_aliases();
        pp.analysis_active = 1;
        PreprocessorTest::TearDown();
    }

    // "yes" when the #if condition holds, "no" otherwise, with the messages.
    std::string condition(const std::string &expression)
    {
        captured_messages.clear();
        pp.output.line = 0;
        const std::string out = run("#if " + expression + "\nyes\n#else\nno\n#endif\n", "");
        const bool yes = out.find("yes") != std::string::npos;
        const bool no = out.find("no") != std::string::npos;
        std::string answer = yes && !no ? "yes" : !yes && no ? "no" : "?" + out;
        if (!captured_messages.empty())
            answer += " " + message_summary();
        return answer;
    }

    struct Case {
        const char *expression;
        const char *answer;
    };
    void expect_conditions(const std::vector<Case> &cases)
    {
        for (const Case &c : cases)
            EXPECT_EQ(condition(c.expression), c.answer) << c.expression;
    }
};

// Code tests for the operators before it uses them, as it does for a macro.
TEST_F(FeaturesTest, EveryOperatorIsDefined)
{
    expect_conditions({
        {"defined __has_include", "yes"},
        {"defined(__has_include)", "yes"},
        {"defined __has_include_next", "yes"},
        {"defined __has_attribute", "yes"},
        {"defined __has_c_attribute", "yes"},
        {"defined __has_builtin", "yes"},
        {"defined __COUNTER__", "yes"},
        {"defined _Pragma", "yes"},
    });
    pp.output.line = 0;
    EXPECT_EQ(run("#ifdef __has_include\nyes\n#endif\n#ifndef __has_builtin\nno\n#endif\n", ""), "\nyes\n\n\n");
}

// They are there in K&R mode too.
TEST_F(FeaturesTest, EveryOperatorIsDefinedInKAndRMode)
{
    pp_reset(table, 1);
    init(CDialect::traditional);
    expect_conditions({
        {"defined __has_include", "yes"},
        {"__has_attribute(packed)", "yes"},
    });
}

TEST_F(FeaturesTest, HasIncludeAnswersAsTheIncludeSearchFinds)
{
    ScratchDir dir;
    dir.file("d1/a.h", "");
    dir.file("d2/b.h", "");
    dir.file("d2/a.h", "");
    dir.file("d2/sub/c.h", "");
    dir.file("d2/dir.h/x", "");
    with_includes({dir.path() + "/d1", dir.path() + "/d2"});
    expect_conditions({
        {"__has_include(<a.h>)", "yes"},
        {"__has_include(\"a.h\")", "yes"},
        {"__has_include(<b.h>)", "yes"},
        {"__has_include( <sub/c.h> )", "yes"},
        {"__has_include (\"b.h\")", "yes"},
        {"__has_include(<none.h>)", "no"},
        {"!__has_include(\"none.h\")", "yes"},
        // A directory is not a file that an include would read.
        {"__has_include(<dir.h>)", "no"},
        {"__has_include(<a.h>) && __has_include(<b.h>)", "yes"},
        {"__has_include(<a.h>) + __has_include(<b.h>) == 2", "yes"},
    });
}

TEST_F(FeaturesTest, HasIncludeTakesANameThatMacrosGive)
{
    ScratchDir dir;
    dir.file("d1/a.h", "");
    with_includes({dir.path() + "/d1"});
    run("#define HEADER <a.h>\n#define QUOTED \"a.h\"\n#define NONE <none.h>\n"
        "#define HAS(x) __has_include(x)\n", "");
    expect_conditions({
        {"__has_include(HEADER)", "yes"},
        {"__has_include(QUOTED)", "yes"},
        {"__has_include(NONE)", "no"},
        {"HAS(<a.h>)", "yes"},
        {"HAS(HEADER)", "yes"},
        {"HAS(<none.h>)", "no"},
    });
}

TEST_F(FeaturesTest, MalformedOperandsAreReported)
{
    expect_conditions({
        {"__has_include(a.h)", "no ERINCLUDE@0"},
        {"__has_include()", "no ERINCLUDE@0"},
        {"__has_include", "no ERINCLUDE@0"},
        {"__has_include(<a.h>", "no ERINCLUDE@0"},
        {"__has_attribute", "no EXPERRONE@0"},
        {"__has_attribute()", "no EXPERRONE@0"},
        {"__has_attribute(1x)", "no EXPERRONE@0"},
        {"__has_builtin(__builtin_ expect)", "no EXPERRONE@0"},
        {"__has_attribute( gnu :: packed )", "yes"},
    });
}

// #include_next finds the file of the directories after the one that supplied the current file.
TEST_F(FeaturesTest, HasIncludeNextSearchesAfterTheSupplyingEntry)
{
    ScratchDir dir;
    dir.file("d1/x.h", "#if __has_include_next(<x.h>)\nnext_x\n#endif\n"
                       "#if __has_include_next(<y.h>)\nnext_y\n#endif\n"
                       "#if __has_include(<y.h>)\ny\n#endif\n");
    dir.file("d1/y.h", "");
    dir.file("d2/x.h", "");
    with_includes({dir.path() + "/d1", dir.path() + "/d2"});
    const std::string out = run("#include <x.h>\n", "");
    EXPECT_NE(out.find("next_x"), std::string::npos) << out;
    EXPECT_EQ(out.find("next_y"), std::string::npos) << out;
    EXPECT_NE(out.find("\ny\n"), std::string::npos) << out;
    EXPECT_TRUE(captured_messages.empty()) << message_summary();
    // The including file's directory, searched for the test, is gone again.
    EXPECT_EQ(search_list->next, search_list_tail);
}

TEST_F(FeaturesTest, HasAttributeAnswersFromTheTable)
{
    expect_conditions({
        {"__has_attribute(packed)", "yes"},
        {"__has_attribute(__packed__)", "yes"},
        {"__has_attribute(gnu::packed)", "yes"},
        {"__has_attribute(__gnu__::packed)", "yes"},
        {"__has_attribute(aligned) && __has_attribute(unused) && __has_attribute(format)", "yes"},
        {"__has_attribute(__always_inline__)", "yes"},
        {"__has_attribute(fallthrough)", "yes"},
        {"__has_attribute(no_sanitize) && __has_attribute(__no_sanitize_address__)", "yes"},
        // Attributes that make other types are not supported.
        {"__has_attribute(vector_size)", "no"},
        {"__has_attribute(mode)", "no"},
        {"__has_attribute(clang::fallthrough)", "no"},
        {"__has_attribute(no_such_attribute)", "no"},
        {"__has_attribute(packed) == 1", "yes"},
    });
}

TEST_F(FeaturesTest, HasBuiltinAnswersFromTheTable)
{
    expect_conditions({
        {"__has_builtin(__builtin_expect)", "yes"},
        {"__has_builtin(__builtin_unreachable)", "yes"},
        {"__has_builtin(__builtin_clz)", "yes"},
        {"__has_builtin(__builtin_offsetof)", "no"},
        {"__has_builtin(__builtin_types_compatible_p)", "no"},
        {"__has_builtin(expect)", "no"},
    });
}

// The standard attributes that change no type are answered with the value of their standard;
// gnu::packed, whose layout the analyser would not keep from a [[...]] form, is not.
TEST_F(FeaturesTest, HasCAttributeAnswersFromTheTable)
{
    expect_conditions({
        {"__has_c_attribute(nodiscard) == 202003", "yes"},
        {"__has_c_attribute(__nodiscard__) == 202003", "yes"},
        {"__has_c_attribute(maybe_unused) == 201904", "yes"},
        {"__has_c_attribute(deprecated) == 201904", "yes"},
        {"__has_c_attribute(fallthrough) == 201904", "yes"},
        {"__has_c_attribute(gnu::packed)", "no"},
        {"__has_c_attribute(gnu::aligned)", "no"},
        {"__has_c_attribute(unknown)", "no"},
    });
}

// A target pack lists what it supports besides the analyser's own table.
TEST_F(FeaturesTest, APackListsMoreFeatures)
{
    run("#pragma tavel has_attribute = vector_size, mode\n"
        "#pragma tavel has_builtin = __builtin_offsetof\n"
        "#pragma tavel has_c_attribute = nodiscard(202003) gnu::packed\n"
        "#pragma tavel has_attribute = unused(0)\n",
        "");
    expect_conditions({
        {"__has_attribute(vector_size) && __has_attribute(__mode__)", "yes"},
        {"__has_builtin(__builtin_offsetof)", "yes"},
        {"__has_c_attribute(nodiscard) == 202003", "yes"},
        {"__has_c_attribute(__nodiscard__) == 202003", "yes"},
        {"__has_c_attribute(gnu::packed) == 1", "yes"},
        {"__has_c_attribute(__gnu__::__packed__)", "yes"},
        // A value of 0 withdraws a feature of the table.
        {"__has_attribute(unused)", "no"},
    });
}

// Outside #if the operators stand for themselves.
TEST_F(FeaturesTest, OutsideConditionsTheOperatorsAreNames)
{
    EXPECT_EQ(run("__has_include(<a.h>) __has_attribute(packed) __has_builtin(x)\n", ""),
              "__has_include(<a.h>) __has_attribute(packed) __has_builtin(x)\n");
    EXPECT_TRUE(captured_messages.empty());
}

TEST_F(FeaturesTest, CounterCountsFromZeroForEachSource)
{
    EXPECT_EQ(run("__COUNTER__ __COUNTER__\n#define C __COUNTER__\nC C\n", ""), "0 1\n\n2  3 \n");
    pp.output.line = 0;
    EXPECT_EQ(run("#if __COUNTER__ == 4\nyes\n#endif\n", ""), "\nyes\n\n");
    pp_reset(table, 0);
    pp.output.line = 0;
    EXPECT_EQ(run("__COUNTER__\n", ""), "0\n");
}

// _Pragma runs its pragma as a #pragma line would: the tool's own pragmas take effect, the target
// pragmas and those the compiler reads stay in the text on a line of their own, the others leave
// nothing.
TEST_F(FeaturesTest, PragmaOperator)
{
    const struct {
        const char *text;
        const char *output;
    } cases[] = {
        // A pragma that the compiler reads stays, as its #pragma line does.
        {"int a;\n_Pragma(\"GCC diagnostic push\")\nint b;\n", "int a;\n#pragma GCC diagnostic push\n\n#line 2 \"t.c\"\nint b;\n"},
        {"int a; _Pragma(\"once\") int b;\n", "int a;  int b;\n"},
        {"_Pragma ( \"GCC diagnostic push\" ) int b;\n", "#pragma GCC diagnostic push\n int b;\n#line 1 \"t.c\"\n"},
        {"_Pragma(L\"x\")int b;\n", "#pragma x\nint b;\n#line 1 \"t.c\"\n"},
        // One that a preprocessor consumes itself leaves nothing.
        {"int a; _Pragma(\"GCC poison x\") int b;\n", "int a;  int b;\n"},
        {"_Pragma(\"tavel sizeof (int) = 16\")\nint b;\n", "#pragma tavel sizeof (int) = 16\n\n#line 1 \"t.c\"\nint b;\n"},
        {"int a; _Pragma(\"tavel signof (char) = unsigned\") int b;\n",
         "int a; \n#pragma tavel signof (char) = unsigned\n int b;\n#line 1 \"t.c\"\n"},
        {"#define P(x) _Pragma(#x)\nP(tavel sizeof (long) = 64) int b;\n",
         "\n#pragma tavel sizeof (long) = 64\n  int b;\n#line 2 \"t.c\"\n"},
        {"#define Q(x) _Pragma(x)\nQ(\"tavel sizeof (short) = 8\")\n", "\n#pragma tavel sizeof (short) = 8\n \n#line 2 \"t.c\"\n"},
        // Only the final output runs the operator: an argument keeps it for the substitution.
        {"#define F(x) [x]\nF(_Pragma(\"tavel sizeof (int) = 8\"))\n", "\n[\n#pragma tavel sizeof (int) = 8\n] \n#line 2 \"t.c\"\n"},
        {"_Pragma\nint b;\n", "_Pragma\nint b;\n"},
        // An operator written over several lines keeps the count of lines.
        {"_Pragma(\n\"tavel sizeof (int) = 16\"\n) int b;\nint c;\n",
         "#pragma tavel sizeof (int) = 16\n int b;\nint c;\n"},
    };
    for (const auto &c : cases) {
        pp.output.line = 0;
        captured_messages.clear();
        EXPECT_EQ(run(c.text), c.output) << c.text;
        EXPECT_TRUE(captured_messages.empty()) << c.text << message_summary();
    }
}

TEST_F(FeaturesTest, PragmaOperatorSuspendsAndResumesTheAnalysis)
{
    const struct {
        const char *text;
        const char *output;
    } cases[] = {
        {"a _Pragma(\"tavel stop_analyse\") b\nc\nd _Pragma(\"tavel start_analyse\") e\nf\n", "a \n#line 2 \"t.c\"\n e\nf\n"},
        {"_Pragma(\"tavel stop\")\nb\n#pragma tavel start_analyse\nc\n", "\n#line 3 \"t.c\"\nc\n"},
        // Only the operator itself resumes, not a longer name that ends with it.
        {"#pragma tavel stop_analyse\nb\nx_Pragma(\"tavel start_analyse\")\n_Pragma(\"tavel start\") c\n",
         "#line 3 \"t.c\"\n c\n"},
    };
    for (const auto &c : cases) {
        pp.output.line = 0;
        EXPECT_EQ(run(c.text), c.output) << c.text;
        EXPECT_EQ(pp.analysis_active, 1) << c.text;
        EXPECT_TRUE(captured_messages.empty()) << c.text << message_summary();
    }
}

TEST_F(FeaturesTest, PragmaOperatorUsesTheAliases)
{
    run("#pragma tavel pragma \"my off\" = \"#pragma tavel stop_analyse\"\n"
        "#pragma tavel pragma \"my on\" = \"#pragma tavel start_analyse\"\n");
    pp.output.line = 0;
    EXPECT_EQ(run("a\n_Pragma(\"my   off\") b\nc\n_Pragma(\"my on\")\nd\n"), "a\n#line 3 \"t.c\"\n\nd\n");
    // The escapes of the literal are undone.
    run("_Pragma(\"tavel pragma \\\"q\\\" = \\\"#pragma tavel stop_analyse\\\"\")\n");
    pp.output.line = 0;
    EXPECT_EQ(run("a\n#pragma q\nb\n"), "a\n");
    EXPECT_EQ(pp.analysis_active, 0);
    EXPECT_TRUE(captured_messages.empty()) << message_summary();
}

TEST_F(FeaturesTest, MalformedPragmaOperators)
{
    const struct {
        const char *text;
        const char *output;
        const char *messages;
    } cases[] = {
        {"_Pragma(x) int b;\n", " int b;\n", "ERRINLINE@0"},
        {"_Pragma(\"a\" \"b\") int b;\n", " int b;\n", "ERRINLINE@0"},
        {"_Pragma(\"a\"\n", "", "ERRINLINE@1"},
    };
    for (const auto &c : cases) {
        pp.output.line = 0;
        captured_messages.clear();
        EXPECT_EQ(run(c.text), c.output) << c.text;
        EXPECT_EQ(message_summary(), c.messages) << c.text;
    }
}

}  // namespace
