// The include memo: a header included again with the same macros, search list and settings, in
// another state of the run or in the same one, is replayed with the output, macros and messages
// that processing it gives; anything it cannot reproduce makes the header be processed again.
#include "pp_test_support.h"

#include "preprocessor/include_memo.h"

namespace {

class IncludeMemoTest : public PreprocessorTest {
protected:
    void SetUp() override
    {
        PreprocessorTest::SetUp();
        with_includes({});
    }

    void TearDown() override
    {
        pp_reset(second, 0);
        release_table(second);
        PreprocessorTest::TearDown();
    }

    // Restarts both states with the given -INCL directories (the second one as the generator
    // prepares its later states: the search list is kept).
    void with_includes(const std::vector<std::string> &dirs)
    {
        PreprocessorTest::with_includes(dirs);
        const std::vector<const char *> list = include_list(dirs);
        pp_reset(second, 0);
        pp_init(CDialect::ansi, nullptr, list.data(), nullptr, second, 0);
    }

    // The preprocessed text of `text` with the given table (the second state by default).
    std::string run_in(const std::string &text, HashNode **t = nullptr)
    {
        char *result = nullptr;
        pp.output.line = 0;  // as in a fresh process: no line marker for the start of the text
        pp_preprocess_text(text.c_str(), 0, "", 0, &result, t != nullptr ? t : second, capture_message);
        std::string output = result != nullptr ? result : "(null)";
        xrelease(result);
        return output;
    }

    static long replayed() { return include_memo_counts().replayed; }

    HashNode *second[MACRO_BUCKETS] = {};
    ScratchDir dir;
};

// The text of a macro in the current table, or a mark for none.
std::string macro(const char *name)
{
    const HashNode *node = pp_lookup(name);
    if (node == nullptr)
        return "<undefined>";
    const char *text = pp_macro_text(name);
    return text != nullptr ? text : "<empty>";
}

std::vector<std::string> messages_text()
{
    std::vector<std::string> texts;
    for (const CapturedMessage &m : captured_messages)
        texts.push_back(m.code + " " + m.text + " " + m.file + ":" + std::to_string(m.line));
    return texts;
}

TEST_F(IncludeMemoTest, AReplayGivesTheOutputMacrosAndMessagesOfTheProcessing)
{
    const std::string inner = dir.file("inner.h", "#define INNER 7\nint inner;\n");
    const std::string header = dir.file(
        "h.h", "#ifndef H_H\n#define H_H\n#include \"" + inner +
                   "\"\n#define TWICE(x) ((x) * 2)\n#undef GONE\n#warning careful\n"
                   "int h = TWICE(INNER);\n\n\n\n\n\n\n\n\n\nint far_line = __LINE__;\n#endif\n");
    const std::string text = "#define GONE 1\n#include \"" + header + "\"\nint after = TWICE(3) + GONE;\n";

    const std::string first = run_in(text, table);
    const std::vector<std::string> firstMessages = messages_text();
    const std::string firstMacros = macro("INNER") + " " + macro("TWICE") + " " + macro("GONE") + " " + macro("H_H");
    ASSERT_EQ(firstMessages.size(), 1u);
    EXPECT_EQ(firstMessages[0], "WARNERR #warning careful " + header + ":6");

    captured_messages.clear();
    const long before = replayed();
    const std::string again = run_in(text);
    EXPECT_EQ(replayed(), before + 1);  // the outer header only: its nested one comes with it
    EXPECT_EQ(again, first);
    EXPECT_EQ(messages_text(), firstMessages);
    EXPECT_EQ(macro("INNER") + " " + macro("TWICE") + " " + macro("GONE") + " " + macro("H_H"), firstMacros);
    EXPECT_NE(first.find("#line 1 \"" + inner + "\""), std::string::npos);
    EXPECT_NE(first.find("int far_line = 17;"), std::string::npos);
}

TEST_F(IncludeMemoTest, TheOrderInWhichTheMacrosCameDoesNotMatter)
{
    const std::string header = dir.file("h.h", "int v = A + B;\n");
    const std::string first = run_in("#define A 1\n#define B 2\n#define C 3\n#undef C\n#include \"" + header + "\"\n", table);
    const long before = replayed();
    EXPECT_EQ(run_in("#define B 2\n#define A 1\n#define C 4\n#undef C\n#include \"" + header + "\"\n"), first);
    EXPECT_EQ(replayed(), before + 1);
}

// What the header reads or does differs from the recorded processing, or cannot be replayed:
// the second state processes it again.
struct MissCase {
    const char *name;
    const char *header;  // the text of h.h
    const char *before;  // what the second state's text has before the #include
    const char *expected;  // in the second state's output
};

void PrintTo(const MissCase &c, std::ostream *os) { *os << c.name; }

class IncludeMemoMisses : public IncludeMemoTest, public testing::WithParamInterface<MissCase> {};

TEST_P(IncludeMemoMisses, ProcessTheHeaderAgain)
{
    const MissCase &c = GetParam();
    const std::string header = dir.file("h.h", c.header);
    const std::string include = "#include \"" + header + "\"\n";
    run_in(include, table);
    const long before = replayed();
    const std::string again = run_in(std::string(c.before) + include);
    EXPECT_EQ(replayed(), before);
    EXPECT_NE(again.find(c.expected), std::string::npos) << again;
}

INSTANTIATE_TEST_SUITE_P(
    Table, IncludeMemoMisses,
    testing::Values(
        MissCase{"AnotherMacroIsDefined", "#ifdef X\nint x = X;\n#endif\n", "#define X 2\n", "int x = 2 ;"},
        MissCase{"AMacroIsDefinedOtherwise", "int x = X;\n", "#define X 3\n", "int x = 3 ;"},
        MissCase{"TheHeaderTakesTheNextCounter", "int c = __COUNTER__;\n", "", "int c = 1;"},
        // The definition after the pragma is not kept (nor leaked) by the unusable record.
        MissCase{"TheHeaderHoldsATavelPragma", "#pragma tavel type_modifier = __near\n#define N 1\nint n = N;\n", "",
                 "int n = 1 ;"},
        MissCase{"TheHeaderLeavesAConditionalOpen", "#if 1\nint open;\n", "", "int open;"}),
    [](const testing::TestParamInfo<MissCase> &info) { return std::string(info.param.name); });

// The sizes that sizeof reads in #if are set between preprocessings (the declaration lexer applies
// the sizeof pragmas of the output): a header that reads one is processed again.
TEST_F(IncludeMemoTest, AHeaderThatReadsATargetSizeIsProcessedAgain)
{
    const std::string header = dir.file("h.h", "#if sizeof(int) == 2\nint small;\n#else\nint big;\n#endif\n");
    const std::string include = "#include \"" + header + "\"\n";
    EXPECT_NE(run_in(include, table).find("int big;"), std::string::npos);
    target_sizes[TARGET_INT] = 16;
    const long before = replayed();
    const std::string again = run_in(include);
    target_sizes[TARGET_INT] = 32;
    EXPECT_EQ(replayed(), before);
    EXPECT_NE(again.find("int small;"), std::string::npos) << again;
}

// The tool's pragmas that the preprocessor keeps nothing of are replayed with the rest: sizeof
// and signof stay in the output for the declaration lexer, and incl_std appends no directory in a
// replay, since the ones it appended are listed already.
TEST_F(IncludeMemoTest, AHeaderWithTargetPragmasIsReplayed)
{
    const std::string header =
        dir.file("std.def", "#pragma tavel incl_std = " + dir.path() + "/std\n#pragma tavel sizeof (int) = 32\n"
                            "#pragma tavel signof (char) = signed\n#pragma tavel crc_justify\n#define STD 1\n");
    const std::string include = "#include \"" + header + "\"\n";
    const std::string first = run_in(include, table);
    const std::string defined = macro("STD");
    ASSERT_NE(search_list, nullptr);
    EXPECT_STREQ(search_list_tail->directory, (dir.path() + "/std").c_str());
    const long before = replayed();
    EXPECT_EQ(run_in(include), first);
    EXPECT_EQ(replayed(), before + 1);
    EXPECT_EQ(macro("STD"), defined);
    EXPECT_NE(first.find("#pragma tavel sizeof (int) = 32\n"), std::string::npos) << first;
    EXPECT_EQ(search_list->next, nullptr);  // the directory once
}

TEST_F(IncludeMemoTest, AnIncludeNextIsReplayedOnlyAfterTheSameEntry)
{
    // d2 is searched first and again after d1: its x.h continues with the next directory that
    // holds one, which depends on where it was found.
    dir.file("d1/y.h", "#include_next <x.h>\n");
    dir.file("d2/x.h", "two\n#include_next <x.h>\n");
    dir.file("d3/x.h", "three\n");
    with_includes({dir.path() + "/d2", dir.path() + "/d1", dir.path() + "/d2", dir.path() + "/d3"});
    const std::string first = run_in("#include <y.h>\n", table);
    EXPECT_EQ(first.find("two"), first.rfind("two"));
    const std::string again = run_in("#include <x.h>\n");
    // d2/x.h from the first entry, then d2/x.h from the third (replayed), then d3/x.h.
    const std::size_t two = again.find("two\n");
    ASSERT_NE(two, std::string::npos);
    EXPECT_NE(again.find("two\n", two + 1), std::string::npos) << again;
    EXPECT_NE(again.find("three\n"), std::string::npos) << again;
}

TEST_F(IncludeMemoTest, AHeaderThatLooksForAMissingFileSeesTheDirectoriesAddedSince)
{
    const std::string header = dir.file("h.h", "#if __has_include(\"later.h\")\nint found;\n#else\nint missing;\n#endif\n");
    dir.file("late/later.h", "");
    const std::string include = "#include \"" + header + "\"\n";
    EXPECT_NE(run_in(include, table).find("int missing;"), std::string::npos);
    append_search_dir((dir.path() + "/late").c_str());
    const long before = replayed();
    EXPECT_NE(run_in(include).find("int found;"), std::string::npos);
    EXPECT_EQ(replayed(), before);
}

TEST_F(IncludeMemoTest, TheStandardDirectoriesAddedAgainChangeNoSearch)
{
    // Each state's standard-define file adds its directories again: the same directories in the
    // same order find the same files.
    dir.file("std/s.h", "int s;\n");
    const std::string header = dir.file("h.h", "#include <s.h>\n#if __has_include(<none.h>)\n#endif\n");
    with_includes({dir.path() + "/std"});
    const std::string include = "#include \"" + header + "\"\n";
    const std::string first = run_in(include, table);
    append_search_dir((dir.path() + "/std").c_str());
    const long before = replayed();
    EXPECT_EQ(run_in(include), first);
    EXPECT_EQ(replayed(), before + 1);
}

TEST_F(IncludeMemoTest, FilesThatSaidPragmaOnceAreReadAndMarkedAsInTheProcessing)
{
    const std::string once = dir.file("once.h", "#pragma once\nint once;\n");
    const std::string header = dir.file("h.h", "#include \"" + once + "\"\nint h;\n");
    const std::string includeHeader = "#include \"" + header + "\"\n";
    const std::string includeOnce = "#include \"" + once + "\"\n";
    run_in(includeHeader + includeOnce, table);

    // Replayed, the header marks once.h: the include after it reads nothing.
    long before = replayed();
    const std::string again = run_in(includeHeader + includeOnce);
    EXPECT_EQ(replayed(), before + 1);
    EXPECT_EQ(again.find("int once;"), again.rfind("int once;"));
    EXPECT_NE(again.find("int once;"), std::string::npos);

    // With once.h read before, the header reads it no more: it is processed again.
    pp_reset(second, 0);
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, second, 0);
    before = replayed();
    const std::string afterOnce = run_in(includeOnce + includeHeader);
    EXPECT_EQ(afterOnce.find("int once;"), afterOnce.rfind("int once;")) << afterOnce;
    EXPECT_NE(afterOnce.find("int h;"), std::string::npos);
}

TEST_F(IncludeMemoTest, AHeaderOfMoreThanTwoMegabytesIsNotKept)
{
    std::string big;
    while (big.size() <= (std::size_t{2} << 20))
        big += "int a_declaration_of_the_big_source;\n";
    const std::string include = "#include \"" + dir.file("big.h", big) + "\"\n";
    const std::string first = run_in(include, table);
    const long before = replayed();
    EXPECT_EQ(run_in(include), first);
    EXPECT_EQ(replayed(), before);
}

TEST_F(IncludeMemoTest, APreprocessOnlyRunRecordsNothing)
{
    const std::string header = dir.file("h.h", "int h;\n");
    const std::string include = "#include \"" + header + "\"\n";
    prepro_only_run = 1;
    const IncludeMemoCounts before = include_memo_counts();
    const std::string first = run_in(include, table);
    EXPECT_EQ(run_in(include), first);
    EXPECT_EQ(include_memo_counts().recorded, before.recorded);
    EXPECT_EQ(include_memo_counts().replayed, before.replayed);
}

TEST_F(IncludeMemoTest, AHeaderIncludedAgainInTheSameStateIsReplayed)
{
    // Unguarded, with nothing changed between the two includes.
    const std::string header = dir.file("h.h", "int h;\n");
    const std::string include = "#include \"" + header + "\"\n";
    const long before = replayed();
    const std::string out = run_in(include + include);
    EXPECT_EQ(replayed(), before + 1);
    EXPECT_EQ(out, "#line 1 \"" + header + "\"\nint h;\n#line 0 \"\"\n\n#line 1 \"" + header + "\"\nint h;\n#line 1 \"\"\n\n");
}

// A -PREPRO_ONLY run keeps no fingerprint of its tables: one changed there is fingerprinted
// afresh when the memo is next asked, so that a record made before the change is not replayed
// after it, and is again once the table is back as it was.
TEST_F(IncludeMemoTest, ATableChangedWithoutFingerprintsIsFingerprintedAfresh)
{
    const std::string header = dir.file("h.h", "#ifdef A\nint yes;\n#else\nint no;\n#endif\n");
    const std::string include = "#include \"" + header + "\"\n";
    const std::string without = run_in(include);  // recorded with A undefined
    ASSERT_NE(without.find("int no;"), std::string::npos) << without;

    prepro_only_run = 1;
    run_in("#define A 1\n");
    prepro_only_run = 0;
    long before = replayed();
    const std::string with = run_in(include);
    EXPECT_NE(with.find("int yes;"), std::string::npos) << with;
    EXPECT_EQ(replayed(), before);
    EXPECT_EQ(run_in(include), with);  // recorded with A defined, then replayed
    EXPECT_EQ(replayed(), before + 1);

    prepro_only_run = 1;
    run_in("#undef A\n");
    prepro_only_run = 0;
    before = replayed();
    EXPECT_EQ(run_in(include), without);
    EXPECT_EQ(replayed(), before + 1);
}

}  // namespace
