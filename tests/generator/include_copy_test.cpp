#include "declarations/symbol_table.h"
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "generator/header.h"
#include "generator/include_copy.h"
#include "generator/output.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads without translating line ends, because the sections are compared byte for byte.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A temporary stream holding `text`, positioned at its start.
std::FILE *stream_of(const std::string &text)
{
    // The file from tmpfile disappears when it is closed, so the callers only have to call fclose.
    // The text is written by length, which lets NUL bytes through.
    std::FILE *file = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), file);
    // The same stream is written and then read, and C requires a repositioning between the two.
    std::rewind(file);
    return file;
}

// Returns the raw lines, newlines included. The comment state is deliberately not reset here: a
// comment left open by one call still applies to the next until reset_comment_state is called.
std::vector<std::string> raw_lines(const std::string &text)
{
    std::FILE *file = stream_of(text);
    RawReader reader(file);
    std::vector<std::string> lines;
    for (std::string line; read_source_line(line, reader);)
        lines.push_back(line);
    std::fclose(file);
    return lines;
}

// Like raw_lines but through read_scanner_line, so continuations are joined, trigraphs and
// digraphs are replaced, and trailing blanks and newlines are gone.
std::vector<std::string> scanner_lines(const std::string &text)
{
    std::FILE *file = stream_of(text);
    RawReader reader(file);
    std::vector<std::string> lines;
    for (std::string line; read_scanner_line(line, reader);)
        lines.push_back(line);
    std::fclose(file);
    return lines;
}

// Evaluates a condition for its value alone; where the cursor stops is checked separately in
// ConditionAdvancesTheCursor.
long evaluate(const char *text)
{
    const char *cursor = text;
    return evaluate_condition(cursor);
}

// The macro table of the scanner tests; process-wide so that its macros stay reachable.
HashNode *scanner_table[MACRO_BUCKETS];

class ScannerTest : public testing::Test {
protected:
    void SetUp() override
    {
        init_char_classes();
        pp.macro_table = scanner_table;
        clear_scanner_lists();
        reset_comment_state();
        message_catalogue.insert("NBRECURSI", "%1There are too many macro or include recursions %2");
    }
};

// ---------------------------------------------------------------------------------------------
// Raw lines

TEST_F(ScannerTest, CommentStateBlanksDirectiveMarksAcrossLines)
{
    // A directive mark inside a comment becomes a blank, so later steps cannot take the line for a
    // directive while the length stays the same. The mark before c follows the end of the comment
    // and is kept.
    EXPECT_EQ(raw_lines("a /* b\n#include x\n  # define y */ #c\n#d\n"),
              (std::vector<std::string>{"a /* b\n", " include x\n", "    define y */ #c\n", "#d\n"}));
    // "/*/" opens a comment; the state survives until reset, as for a new file.
    EXPECT_EQ(raw_lines("/*/\n#x\n"), (std::vector<std::string>{"/*/\n", " x\n"}));
    EXPECT_EQ(raw_lines("#y\n"), (std::vector<std::string>{" y\n"}));
    reset_comment_state();
    EXPECT_EQ(raw_lines("#y"), (std::vector<std::string>{"#y"}));
    // A NUL byte is a character like any other: it neither opens nor closes anything.
    reset_comment_state();
    // The length is given because the literal holds NUL bytes, at which the plain constructor
    // would stop. The lines have 12 and 9 bytes, 21 together. The NUL between the slash and the
    // star prevents a comment from opening, so it is the later one that blanks the mark before z.
    const std::string nul("/\0* \"\0\" /*\0\n#z */\0#w\n", 21);
    EXPECT_EQ(raw_lines(nul), (std::vector<std::string>{std::string("/\0* \"\0\" /*\0\n", 12),
                                                        std::string(" z */\0#w\n", 9)}));
}

TEST_F(ScannerTest, CommentMarksInLiteralsAndLineCommentsOpenNothing)
{
    // The directive on the next line is the probe: if a mark inside a string, behind an escaped
    // quote or in a line comment opened a comment, the # of #ifdef or #endif would come out as a
    // blank.
    EXPECT_EQ(raw_lines("f(\" /* \", '\\'', \"\\\" /*\");\n#ifdef A\nx; // see /* here\n#endif\n"),
              (std::vector<std::string>{"f(\" /* \", '\\'', \"\\\" /*\");\n", "#ifdef A\n",
                                        "x; // see /* here\n", "#endif\n"}));
    // After a comment that ends on the line, literals are followed again.
    EXPECT_EQ(raw_lines("/* a */ s = \"/*\";\n#define B\n"),
              (std::vector<std::string>{"/* a */ s = \"/*\";\n", "#define B\n"}));
}

TEST_F(ScannerTest, LongRawLinesAreReadInPieces)
{
    const std::string line(20000, 'x');
    // With its newline the line has 20001 characters and comes out in three pieces. Only the last
    // piece ends in a newline, so a reader can tell an unfinished line by its absence.
    const std::vector<std::string> lines = raw_lines(line + "\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], line.substr(0, RAW_LINE_LIMIT));
    EXPECT_EQ(lines[1], line.substr(RAW_LINE_LIMIT, RAW_LINE_LIMIT));
    EXPECT_EQ(lines[2], line.substr(2 * RAW_LINE_LIMIT) + "\n");
}

// The file is read in blocks: lines that cross from one block into the next come out whole, and
// a last line without a newline is read too.
TEST_F(ScannerTest, LinesAcrossReadBlocksComeOutWhole)
{
    std::vector<std::string> expected;
    std::string text;
    for (int i = 0; text.size() < 300000; ++i) {
        // Lengths run through 1, 38, 75 and so on up to 5000 at most, so line ends fall at varied
        // places relative to the blocks. Even the longest stays below the raw line limit, so every
        // line should come back as one entry.
        expected.push_back(std::string(1 + i * 37 % 5000, static_cast<char>('a' + i % 26)) + "\n");
        text += expected.back();
    }
    expected.push_back("last");
    text += "last";
    EXPECT_EQ(raw_lines(text), expected);
}

TEST_F(ScannerTest, ScannerLinesJoinContinuationsAndLoseTrailingBytes)
{
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"#define X \\\n  1\nint y;\n", {"#define X \\\n#  1", "int y;"}},
        {"#define X \\\n\\\n 1\n", {"#define X \\\n#\\\n# 1"}},
        // CR LF line ends join as the preprocessor splices them.
        {"#define X \\\r\n  1\r\nint y;\r\n", {"#define X \\\n#  1", "int y;"}},
        {"#define X \\\r\n\\\n 1 \\\r\n", {"#define X \\\n#\\\n# 1 \\"}},
        {"#define X \\ \r\n 1\r\n", {"#define X \\", " 1"}},
        // A backslash on the last line of the file has nothing to join.
        {"#define X \\\n", {"#define X \\"}},
        {"int a; \\", {"int a; \\"}},
        // Bytes 128 to 255 count as below 33 at the end of a line only.
        {"caf\xe9 x \xe9\xff\t \r\n", {"caf\xe9 x"}},
        {"\?\?=define T \?\?( 1 \?\?)\n", {"#define T [ 1 ]"}},
        {"%:include <a.h>\n", {"#include <a.h>"}},
        // Digraphs inside literals stay; a comment's apostrophe opens no literal.
        {"%:define M \"<%s>\" <%\n", {"#define M \"<%s>\" {"}},
        {"/* don't\n*/ %:include \"a<:b.h\"\n", {"/* don't", "*/ #include \"a<:b.h\""}},
        {"// it's\n%:define Q '<:'\n", {"// it's", "#define Q '<:'"}},
        {"\n   \n", {"", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(scanner_lines(c.text), c.lines) << c.text;
}

TEST_F(ScannerTest, JoiningStopsBeforeTheJoinedLineLimit)
{
    // Nine raw lines of the longest size fill a joined line exactly; the tenth starts a new one.
    const std::string piece = std::string(RAW_LINE_LIMIT - 2, 'a') + "\\\n";
    // Twelve pieces of exactly RAW_LINE_LIMIT characters follow, and every one ends in a backslash
    // and newline, so only the size limit can stop the joining.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += piece;
    const std::vector<std::string> lines = scanner_lines(text);
    ASSERT_EQ(lines.size(), 2u);
    // Nine pieces with eight # marks between them make 9 * RAW_LINE_LIMIT + 8 characters, less one
    // for the newline.
    EXPECT_EQ(lines[0].size(), JOINED_LINE_LIMIT - 1);  // its final newline is stripped
    // Three pieces are left, with two # marks between them: 3 * RAW_LINE_LIMIT + 2, less the
    // stripped newline. The backslash at the end stays.
    EXPECT_EQ(lines[1].size(), 3 * (RAW_LINE_LIMIT + 1) - 2);
    // The first piece fills positions 0 to RAW_LINE_LIMIT - 1, so the inserted mark comes next,
    // followed by the second piece.
    EXPECT_EQ(lines[0].substr(RAW_LINE_LIMIT, 2), "#a");
}

// ---------------------------------------------------------------------------------------------
// Conditions

TEST_F(ScannerTest, ConditionValues)
{
    define_scanner_macro("VERSION 2", false);
    // Blanks and a backslash before the name are passed over. The body is another macro's name, so
    // RELEASE has the value of VERSION, which is 2, and CHAIN reaches it through one more step.
    define_scanner_macro("  \\ RELEASE VERSION", false);
    // A macro without a body counts as defined but has the value 0, so the two questions must not
    // be mixed up.
    define_scanner_macro("EMPTY", false);
    define_scanner_macro("CHAIN RELEASE", false);
    struct Case {
        const char *text;
        long value;
    };
    // && binds tighter than ||, as in C, but comparisons do not group as in C: 3 > 2 > 1 is 3 > 1
    // and gives 1, where C would compare 1 > 1 and give 0. Malformed text does not fail: a missing
    // parenthesis is tolerated, a missing operand counts as 0, and an unknown character ends the
    // expression with the value so far. Logical operators reduce their result to 0 or 1, so (0 ||
    // 3 gives 1 while ((2)) stays 2.
    const Case cases[] = {
        {"", 0},
        {"1", 1},
        {" 0", 0},
        {"42", 42},
        {"010 == 16", 1},  // a leading 0 reads hexadecimal
        {"0x10 == 16", 1},
        {"012", 18},
        {"10 == 10", 1},
        {"VERSION >= 3", 0},
        {"VERSION >= 2", 1},
        {"RELEASE == 2", 1},
        {"CHAIN", 2},
        {"UNKNOWN", 0},
        {"EMPTY", 0},
        {"!0", 1},
        {"!!5", 1},
        {"!VERSION", 0},
        {"-1 < 0", 1},
        {"- -3 == 3", 1},
        {"1 || 0 && 0", 1},
        {"0 && 1 || 1", 1},
        {"(1 || 0) && 0", 0},
        {"((2))", 2},
        {"3 > 2 > 1", 1},   // comparisons group from the right: 3 > (2 > 1)
        {"2 < 3 == 1", 0},  // 2 < (3 == 1)
        {"1 != 2", 1},
        {"2 <= 2", 1},
        {"defined(VERSION)", 1},
        {"defined ( VERSION ) && VERSION == 2", 1},
        {"defined(UNKNOWN)", 0},
        {"!defined(UNKNOWN)", 1},
        {"defined(EMPTY)", 1},
        {"defined VERSION", 1},
        {"defined UNKNOWN", 0},
        {"!defined UNKNOWN && defined VERSION", 1},
        {"defined", 0},
        {"defined(VERSION", 0},
        {"1 /* && 0 */ && 2", 1},
        {"1 // && 0", 1},
        {"5 + 1", 5},  // the expression ends at a character it does not know
        {"0 ? 1 : 1", 0},
        {"1 & 0", 1},
        {"(1", 1},
        {"(0 || 3", 1},
        {"7 ) 0", 7},
        {"#\\ 1 \xe9", 1},
        {"1 2", 2},  // the value is that of the last token
        {"1 &&", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(evaluate(c.text), c.value) << c.text;
}

TEST_F(ScannerTest, DeepNestingNeedsNoDeepCallStack)
{
    // None of the 200000 parentheses is closed; the value inside still comes out, and the
    // evaluator must keep its pending levels somewhere other than the call stack.
    EXPECT_EQ(evaluate((std::string(200000, '(') + "3").c_str()), 3);

    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "#if 1\n";
    // This definition sits inside all 200000 groups and the next one after they have closed.
    // Finding both shows that no level was lost on the way in or out.
    text += "#define DEEP 1\n";
    for (int i = 0; i < 200000; ++i)
        text += "#endif\n";
    text += "#define AFTER 1\n";
    std::FILE *file = stream_of(text);
    RawReader reader(file);
    scan_directives(reader, true, true, false);
    std::fclose(file);
    EXPECT_EQ(evaluate("defined(DEEP) && defined(AFTER)"), 1);
}

TEST_F(ScannerTest, ConditionAdvancesTheCursor)
{
    const char *text = "1 ) rest";
    const char *cursor = text;
    EXPECT_EQ(evaluate_condition(cursor), 1);
    // Evaluation consumes the unmatched parenthesis and stops right behind it, so a caller can
    // continue from the cursor.
    EXPECT_STREQ(cursor, " rest");
    // Starts at the word rest, an undefined name, which counts as 0.
    cursor = text + 4;
    EXPECT_EQ(evaluate_condition(cursor), 0);
}

TEST_F(ScannerTest, MacroBodiesOfTheTableCount)
{
    // Known to the preprocessor's table only, as a header already copied leaves them.
    pp_define_if_absent("FROM_HEADER 7");
    // The body is itself a condition: FROM_HEADER is 7 in the table, so 7 == 7 gives 1.
    pp_define_if_absent("TWICE (FROM_HEADER == 7)");
    EXPECT_EQ(evaluate("FROM_HEADER"), 7);
    EXPECT_EQ(evaluate("TWICE"), 1);
    EXPECT_EQ(evaluate("defined(FROM_HEADER)"), 1);
    // The body replaces the scanner's own value.
    define_scanner_macro("FROM_HEADER 1", false);
    EXPECT_EQ(evaluate("FROM_HEADER"), 7);
}

TEST_F(ScannerTest, SelfReferencingMacroEndsTheRun)
{
    define_scanner_macro("LOOP (LOOP + 1)", false);
    // EXPECT_EXIT runs the call in a child process, so the exit with code 7 ends the child only
    // and the remaining checks go on. The matcher looks at what the child wrote to its error
    // output.
    EXPECT_EXIT(evaluate("1 && LOOP"), testing::ExitedWithCode(7),
                testing::HasSubstr("NBRECURSI,  There are too many macro or include recursions LOOP"));
    pp_define_if_absent("ONLY_BODY ONLY_BODY");
    EXPECT_EXIT(evaluate("ONLY_BODY"), testing::ExitedWithCode(7), testing::HasSubstr("NBRECURSI"));
    // Neither macro names itself here; the recursion only shows after going through both, so
    // checking a macro against its own name alone would miss it.
    define_scanner_macro("PING PONG", false);
    define_scanner_macro("PONG PING", false);
    EXPECT_EXIT(evaluate("PING"), testing::ExitedWithCode(7), testing::HasSubstr("PING"));
}

// A chain of macros that name macros nests evaluations; past the preprocessor's nesting depth
// it ends the run as a recursion does instead of exhausting the call stack.
TEST_F(ScannerTest, LongMacroChainsEndTheRunBeforeTheStackDoes)
{
    // Defines prefix0 as 1 and every later macro as the name of the one before it, so evaluating
    // the last one nests as many levels as the chain is long.
    const auto define_chain = [](const std::string &prefix, int length) {
        define_scanner_macro((prefix + "0 1").c_str(), false);
        for (int i = 1; i < length; ++i)
            define_scanner_macro((prefix + std::to_string(i) + " " + prefix + std::to_string(i - 1)).c_str(), false);
    };
    // Each of these is a scanner macro and a body of the table: both are evaluated at every level.
    define_chain("SHORT", 1000);
    // A thousand levels are still within the limit and reach the 1 at the bottom.
    EXPECT_EQ(evaluate("SHORT999 == 1"), 1);
    // Every macro of this chain names the previous one twice. If both mentions were evaluated in
    // full, WIDE63 would reach WIDE0 2^63 times, so the test can only finish if the work does not
    // double at each level.
    define_scanner_macro("WIDE0 1", false);
    for (int i = 1; i < 64; ++i) {
        const std::string previous = "WIDE" + std::to_string(i - 1);
        define_scanner_macro(("WIDE" + std::to_string(i) + " " + previous + " && " + previous).c_str(), false);
    }
    EXPECT_EQ(evaluate("WIDE63"), 1);
    // At 100000 levels the limit has to step in; the chain has no cycle, so only its depth can
    // trigger the message.
    define_chain("LONG", 100000);
    EXPECT_EXIT(evaluate("LONG99999"), testing::ExitedWithCode(7),
                testing::HasSubstr("NBRECURSI,  There are too many macro or include recursions LONG"));
    // Chains through the preprocessor's bodies count as well.
    pp_define_if_absent("BODY0 1");
    // The same depth again, this time with macros known only to the preprocessor's table, so the
    // depth must be counted on that path too.
    for (int i = 1; i < 100000; ++i)
        pp_define_if_absent(("BODY" + std::to_string(i) + " BODY" + std::to_string(i - 1)).c_str());
    EXPECT_EXIT(evaluate("BODY99999"), testing::ExitedWithCode(7), testing::HasSubstr("NBRECURSI"));
}

TEST_F(ScannerTest, ConditionsOfSkippedGroupsAreNotEvaluated)
{
    // LOOP names itself, so evaluating it would end the run with code 7. It stands in a nested #if
    // and its #elif inside a skipped group, and in an #elif after a group already taken. Getting
    // as far as AFTER is the proof that none of them was evaluated.
    std::FILE *file = stream_of("#define LOOP LOOP\n"
                                "#if 0\n#if LOOP\n#elif LOOP\n#endif\n#endif\n"
                                "#if 1\n#elif LOOP\n#endif\n"
                                "#define AFTER 1\n");
    RawReader reader(file);
    scan_directives(reader, true, true, false);
    std::fclose(file);
    EXPECT_EQ(evaluate("defined(AFTER)"), 1);
}

TEST_F(ScannerTest, UndefRemovesEveryDefinitionOfTheName)
{
    // X is defined twice before the #undef. A removal that dropped only the newest definition
    // would bring the value 1 back. Y shows that X still had its first value when the #if was
    // read.
    std::FILE *file = stream_of("#define X 1\n"
                                "#if X\n"
                                "#define Y 1\n"
                                "#else\n"
                                "#define Z 1\n"
                                "#endif\n"
                                "#define X 2\n"
                                "#undef X /* gone */\n");
    RawReader reader(file);
    scan_directives(reader, true, true, false);
    std::fclose(file);
    EXPECT_EQ(evaluate("defined(X)"), 0);
    EXPECT_EQ(evaluate("defined(Y)"), 1);
    EXPECT_EQ(evaluate("defined(Z)"), 0);
    // The name must be gone from the preprocessor's table as well, since a body left there would
    // still be used in conditions.
    EXPECT_EQ(pp_macro_text("X"), nullptr);
}

TEST_F(ScannerTest, DefinitionsFollowTheConditionalChains)
{
    // Once a group of a chain is taken, the rest is skipped even if its condition is true: A1 is
    // taken, so A2 under another #elif 1 and A3 under #else are not. In the skipped outer group
    // neither D1 nor D2 may be defined, whatever the inner condition says.
    std::FILE *file = stream_of("#if 0\n#define A0 1\n#elif 1\n#define A1 1\n#elif 1\n#define A2 1\n"
                                "#else\n#define A3 1\n#endif\n"
                                "#ifdef A1\n#  if 0\n#  else\n#define B1 1\n#  endif\n#else\n#define B2 1\n#endif\n"
                                "#ifndef A1\n#define C1 1\n#elif A1\n#define C2 1\n#endif\n"
                                "#if 0\n#if 1\n#define D1 1\n#else\n#define D2 1\n#endif\n#endif\n"
                                "#define E\\\n   1\n");
    RawReader reader(file);
    scan_directives(reader, true, true, false);
    std::fclose(file);
    for (const char *name : {"A1", "B1", "C2", "E"})
        EXPECT_EQ(evaluate(("defined(" + std::string(name) + ")").c_str()), 1) << name;
    for (const char *name : {"A0", "A2", "A3", "B2", "C1", "D1", "D2"})
        EXPECT_EQ(evaluate(("defined(" + std::string(name) + ")").c_str()), 0) << name;
    // The name and its value are on different source lines. The backslash, newline and # left
    // between them by the joining must not become part of the name or change the value.
    EXPECT_EQ(evaluate("E"), 1);
}

// ---------------------------------------------------------------------------------------------
// The include section

const std::string SEPARATOR(80, '-');
// The heading is written only when there is an include to copy, so tests in which nothing
// qualifies expect an empty text instead of this banner.
const std::string BANNER = SEPARATOR + "\n--\n-- TESTED FILE INCLUDE DIRECTIVES \n--\n" + SEPARATOR + "\n\n";

class IncludeCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zv-includes-XXXXXX";
        dir = mkdtemp(pattern);
        register_messages();
        output_language = LANGUAGE_ENGLISH;
        settings = Settings();
        // A target directory makes the include search list non-empty, so that the tested file's
        // directory is searched as well.
        setenv("TVLTGT", dir.c_str(), 1);
        mkdir((dir + "/lib").c_str(), 0777);
        std::ofstream(dir + "/lib/target.h") << "extern int target_value;\n";
    }
    void TearDown() override
    {
        unsetenv("TVLTGT");
        std::system(("rm -rf " + dir).c_str());
    }

    // The include section written for a tested file of the fixtures.
    std::string section_of(const char *tested)
    {
        settings.tested_file = fixture(tested);
        complete_file_name(settings.tested_file, KIND_SOURCE);
        // A section written before in this process leaves nothing behind.
        for (const AnalysisTables &tables : {environment_tables(), used_file_tables()}) {
            pp_reset(tables.state->macros, 1);
            clear_table(tables.table);
        }
        init_long_lived_tables();
        template_name = dir + "/t.ptu";
        open_output_file(template_name, OUTPUT_WRITE, &template_stream);
        reset_include_scanner();
        copy_tested_includes();
        close_output_file(template_name, template_stream);
        template_stream = nullptr;
        install_output_files();
        return read_file(template_name);
    }

    static std::string fixture(const char *name) { return std::string(ZV_FIXTURES) + "/header/" + name; }

    std::string dir;
};

TEST_F(IncludeCopyTest, ConditionalGroupsDecideWhichIncludesAreCopied)
{
    // Macros are given as name and value joined by an equals sign, or as a name alone.
    settings.defined_macros = {{"VERSION=2"}, {"FLAG"}};
    // Copied lines get a # in front, which turns a directive's own mark into ##. The header
    // third.h appears twice: an include met again is copied again, not merged with the earlier
    // one.
    EXPECT_EQ(section_of("conditionals.c"), BANNER +
                                                "##include \"first.h\"\n"
                                                "##include \"second.h\"\n"
                                                "##include \"third.h\"\n"
                                                "##include \"nested.h\"\n"
                                                "##include \"a.h\"\n"
                                                "##include \"lib.h\"\n"
                                                "##include \"third.h\"\n");
}

// The preprocessor's feature tests answer in the section's conditions as in an #if of the
// environment state.
TEST_F(IncludeCopyTest, FeatureTestsAnswerAsThePreprocessorDoes)
{
    const std::string section = section_of("features.c");
    EXPECT_EQ(section.find("never.h"), std::string::npos) << section;
    for (const char *comment : {"angle, found in the target directory", "quoted, found in the tested file's directory",
                                "a macro naming the header", "next, from the start of the search", "defined",
                                "ifdef", "attributes", "a standard attribute's date",
                                "built-ins", "in a macro's value"})
        EXPECT_NE(section.find(std::string("##include \"first.h\" /* ") + comment + " */\n"), std::string::npos)
            << comment << "\n" << section;
}

TEST_F(IncludeCopyTest, DirectivesAndCodeBeforeAnIncludeAreCopiedWithIt)
{
    std::vector<std::string> messages;
    set_report_sink([&messages](const std::string &line) { messages.push_back(line); });
    // The directives after the code keep their place after it.
    EXPECT_EQ(section_of("context.c"), BANNER +
                                           "\n"
                                           "#/* x */\n"
                                           "#int before;\n"
                                           "##define LIMIT 3\n"
                                           "##define SUM(a, b) \\\n"
                                           "#    ((a) + (b))\n"
                                           "##undef LIMIT\n"
                                           "##include \"a.h\"\n"
                                           "\n"
                                           "#int between;\n"
                                           "#int spl\\\n"
                                           "#it;\n"
                                           "##include \"first.h\" /* first */\n");
    // The continued definition reaches the preprocessor twice (scanned, then copied) as one
    // definition: no redefinition warning.
    EXPECT_EQ(messages, std::vector<std::string>{});
    set_report_sink(nullptr);
    // Everything copied went through the environment state into the environment table.
    const AnalysisTables environment = environment_tables();
    pp.macro_table = environment.state->macros;
    EXPECT_NE(pp_macro_text("SUM"), nullptr);
    EXPECT_EQ(pp_macro_text("LIMIT"), nullptr);
    for (const char *name : {"before", "a_value", "between", "split", "first_value"})
        EXPECT_NE(lookup_ordinary(name, environment.table, ""), nullptr) << name;
    EXPECT_EQ(lookup_ordinary("after", environment.table, ""), nullptr);
}

TEST_F(IncludeCopyTest, IncludesInsideCommentsStayCode)
{
    // Inside the comment the directive's own mark was blanked by the line reader, so the line
    // shows a single # from the copying, then a blank. It is therefore code that goes along with
    // the next include, and never.h is not included.
    EXPECT_EQ(section_of("comment.c"), BANNER +
                                           "\n"
                                           "#/*\n"
                                           "# include \"never.h\"\n"
                                           "#*/\n"
                                           "##include \"a.h\"\n");
}

TEST_F(IncludeCopyTest, UsedAndIntegratedFilesAreLeftOut)
{
    struct Case {
        NameList used;
        NameList integrated;
        std::string expected;
    };
    const Case cases[] = {
        {{}, {}, BANNER + "\n#int kept;\n##include \"lib.h\"\n##include \"other.c\"\n"},
        {{{"lib.h"}}, {}, BANNER + "\n#int kept;\n##include \"other.c\"\n"},
        {{{"./lib.h"}}, {{"other.c"}}, ""},
        {{{"lib"}}, {{"other"}}, ""},  // completed with the default extensions
        {{{"sub/lib.h"}}, {{"sub/other.c"}}, BANNER + "\n#int kept;\n##include \"lib.h\"\n##include \"other.c\"\n"},
    };
    for (const Case &c : cases) {
        // Both lists are replaced for every row, so no exclusion carries over from the row before.
        settings.used_files = c.used;
        settings.integrated_files = c.integrated;
        EXPECT_EQ(section_of("excluded.c"), c.expected);
    }
}

TEST_F(IncludeCopyTest, StandardDefinitionsAreScannedFirst)
{
    // Its include is copied, its definitions and code lines are not; its header is found in the
    // target's library directory.
    settings.std_define_file = fixture("std.def");
    // The header target.h is the one SetUp wrote to the lib directory below the directory named by
    // TVLTGT.
    EXPECT_EQ(section_of("std_flag.c"), BANNER + "##include \"target.h\"\n##include \"a.h\"\n");
}

TEST_F(IncludeCopyTest, MissingTestedFileGivesNoSection)
{
    // The template is still created and closed, so this compares an existing empty file: neither a
    // banner nor a partial section may be written.
    EXPECT_EQ(section_of("no_such_file.c"), "");
}

TEST_F(IncludeCopyTest, SelfReferencingMacroInAConditionEndsTheRun)
{
    // The whole section is made in the child process, so its exit leaves the tables and settings
    // of this process as they were.
    EXPECT_EXIT(section_of("recursion.c"), testing::ExitedWithCode(7), testing::HasSubstr("NBRECURSI"));
}

}  // namespace
