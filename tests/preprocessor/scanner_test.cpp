// The source reader and scanning loop: trigraphs and digraphs, comments, literals, splices,
// numbers, identifiers, directive recognition, suspended analysis and line markers.
#include "pp_test_support.h"

#include <cstdlib>
#include <cstring>

namespace {

// Both conversions work in place, so expected has exactly as many characters as input. What a
// replacement saves comes back as blanks at the end of the same line, before its newline, which
// keeps every later line at its old offset.
struct ConversionCase {
    const char *input;
    const char *expected;
};

// Runs a conversion on a private copy of the text. The string keeps its size whatever the
// conversion does, so characters left over after a shorter result would show up in the comparison.
// The pointer type selects the two-argument form of replace_digraphs, the one without a context.
std::string converted(const char *input, void (*convert)(char *, int))
{
    std::string text = input;
    convert(text.data(), static_cast<int>(text.size()));
    return text;
}

TEST(Trigraphs, ReplacedInPlaceKeepingLineLengths)
{
    const ConversionCase cases[] = {
        {"?\?=?\?(?\?)?\?'?\?<?\?>?\?-", "#[]^{}~              "},
        {"a?\?/b\n", "a\\b  \n"},
        {"?\?! stays", "?\?! stays"},
        {"?\?\?=x", "?#x  "},
        {"x?\?/  \ny", "x    \\\ny"},
        {"x?\?/\ny", "x  \\\ny"},
        {"\"?\?(\" /* ?\?) */\r\nz", "\"[\" /* ] */    \r\nz"},
        {"?\?", "?\?"},
        {"a?\?=", "a#  "},
        // Text before the first replacement, between replacements and on later lines.
        {"int a? b ?\?( c ? d ?\?) e\nf ? g ?\?< h\n", "int a? b [ c ? d ] e    \nf ? g { h  \n"},
    };
    for (const ConversionCase &c : cases)
        EXPECT_EQ(converted(c.input, replace_trigraphs), c.expected) << c.input;
}

TEST(Digraphs, ReplacedInPlaceKeepingLineLengths)
{
    // Pairs are taken from left to right and their characters are not used twice: <%: gives { and
    // a lone colon, although %: is a digraph as well, and <::> splits into <: and :>. The text of
    // a comment is converted like code, as the third row shows.
    const ConversionCase cases[] = {
        {"<: :> <% %> %:", "[ ] { } #     "},
        {"%:%: x\n", "## x  \n"},
        {"/* %> */\nq", "/* } */ \nq"},
        {"<::>", "[]  "},
        {"<%:", "{: "},
        {"a<", "a<"},
        {"x < y : z <: w % v %> u\na % b <% c\n", "x < y : z [ w % v } u  \na % b { c \n"},
    };
    for (const ConversionCase &c : cases)
        EXPECT_EQ(converted(c.input, replace_digraphs), c.expected) << c.input;
}

// Digraphs are tokens: inside a string or character literal they are the program's data.
TEST(Digraphs, LiteralsKeepTheirCharacters)
{
    // The converter has to know where literals and comments begin and end, since one mistake
    // upsets all that follows. If the apostrophe of don't counted as an opening quote, the <:
    // after the comment would pass for literal text and stay as it is.
    const ConversionCase cases[] = {
        {"f(\"function <%s:%d>\"); <%\n", "f(\"function <%s:%d>\"); { \n"},
        {"c = '<:'; x<:1:>\n", "c = '<:'; x[1]  \n"},
        {"\"a\\\"<:\" <:\n", "\"a\\\"<:\" [ \n"},
        {"'\\'' <%\n", "'\\'' { \n"},
        // The apostrophe of a comment opens nothing.
        {"/* don't */ a<:1:>;\n", "/* don't */ a[1];  \n"},
        {"// don't\n<%\n", "// don't\n{ \n"},
        {"/* don't\n */ <%\n", "/* don't\n */ { \n"},
        {"/\\\n* it's */ <:\n", "/\\\n* it's */ [ \n"},
        // A literal goes on over a backslash-newline and ends, unterminated, at a newline.
        {"\"a\\\n<:\" <:\n", "\"a\\\n<:\" [ \n"},
        {"\"a\\\r\n<:\" <:\n", "\"a\\\r\n<:\" [ \n"},
        {"\"open <:\n<:\n", "\"open <:\n[ \n"},
        // So does a // comment.
        {"// it's \\\n<: 'x\n<%\n", "// it's \\\n<: 'x\n{ \n"},
        // A backslash outside literals takes the next character: \' opens nothing.
        {"\\'<:\n", "\\'[ \n"},
        // The padding goes before a backslash that ends the line: the line stays continued.
        {"#define B <% \\\n}\n", "#define B {  \\\n}\n"},
    };
    for (const ConversionCase &c : cases)
        EXPECT_EQ(converted(c.input, replace_digraphs), c.expected) << c.input;
}

TEST(Digraphs, ContextCarriesAnOpenCommentOrLiteral)
{
    // One context passed through successive calls, in the order of the text, makes the pieces read
    // as one text. The first piece leaves a comment open, the second closes it and opens a
    // character literal that its last backslash continues, and the third closes that literal.
    DigraphContext context;
    std::string first = "x /* it's\n", second = "<% */ 'a<:\\\n", third = "<:' <:\n";
    replace_digraphs(first.data(), static_cast<int>(first.size()), context);
    replace_digraphs(second.data(), static_cast<int>(second.size()), context);
    // The <% is converted because the piece starts inside a comment, while the <: after the
    // apostrophe is literal text and stays. The one blank saved goes before the final backslash
    // even though the literal is open, so the line is still continued.
    EXPECT_EQ(second, "{ */ 'a<: \\\n");
    EXPECT_EQ(context.state, DigraphContext::character);
    replace_digraphs(third.data(), static_cast<int>(third.size()), context);
    EXPECT_EQ(third, "<:' [ \n");
    EXPECT_EQ(context.state, DigraphContext::code);
}

TEST(Digraphs, LongLineIsConvertedInOnePass)
{
    // Four million characters on one line. A converter that moved the rest of the line down at
    // each pair would copy about 2,000,000 characters 2,000,000 times over and in practice not
    // finish.
    const int pairs = 2'000'000;
    std::string line;
    line.reserve(2 * pairs + 1);
    for (int i = 0; i < pairs; ++i)
        line += "<:";
    line += '\n';
    replace_digraphs(line.data(), static_cast<int>(line.size()));
    // Every pair saves one character, so the first half of the line is all brackets and the second
    // half all padding, with the newline still at the very end.
    EXPECT_EQ(line.substr(0, pairs), std::string(pairs, '['));
    EXPECT_EQ(line.substr(pairs, pairs), std::string(pairs, ' '));
    EXPECT_EQ(line.back(), '\n');
}

// One text to scan, with the output and the diagnostics it must give. The title appears in failure
// messages alone.
struct ScanCase {
    const char *title;
    const char *input;
    const char *expected;
    const char *messages;  // "CODE@line ..."
    // Nonzero scans in the K&R dialect, where a comment leaves no blank and an expansion adds no
    // separator after itself; 0 scans in the ANSI dialect.
    int traditionalMode;
    int firstLine;
};

class ScanTable : public PreprocessorTest {
protected:
    // Rows of a table share one fixture object, so each run begins by putting the state back.
    // Without that a macro defined by one row, such as the A that many of them define, would
    // expand in the next, and the messages of earlier rows would be counted again.
    void check(const ScanCase &c)
    {
        pp_reset(table, 1);
        captured_messages.clear();
        reset_pp_state();
        init(c.traditionalMode ? CDialect::traditional : CDialect::ansi);
        EXPECT_EQ(run(c.input, "t.c", c.firstLine), c.expected) << c.title;
        EXPECT_EQ(message_summary(), c.messages) << c.title;
    }
};

TEST_F(ScanTable, CommentsLiteralsAndSplices)
{
    const ScanCase cases[] = {
        {"comment is a blank", "a/**/b\n", "a b\n", "", 0, 0},
        {"K&R comment joins", "a/**/b\n", "ab\n", "", 1, 0},
        {"line comment", "x // c\ny\n", "x  \ny\n", "", 0, 0},
        {"continued line comment", "x // c \\\n still\ny\n", "x  \ny\n", "", 0, 0},
        {"newlines of a comment stay", "a /* 1\n2 */ b\n", "a  \n b\n", "", 0, 0},
        {"splice inside comment opener", "a/\\\n* c */b\n", "a b\n", "", 0, 0},
        {"splice inside comment closer", "a/* c *\\\n/b\n", "a b\n", "", 0, 0},
        {"unterminated comment", "a /* x\ny", "a  \n", "UNTERCOMM@1", 0, 1},
        // Inside a comment a splice counts a line of the source but writes no newline; stars
        // that close nothing are passed over.
        {"splices and newlines inside a comment", "a /* * 1 \\\n 2 **\n 3 *\\\r\n/ __LINE__\n__LINE__\n",
         "a  \n 3\n4\n", "", 0, 0},
        {"unterminated comment with a splice", "a /* x \\\ny\nz *", "a  \n", "UNTERCOMM@1", 0, 1},
        {"unterminated string", "\"abc\nd\n", "\"abc\nd\n", "UNTERSTRI@1", 0, 1},
        {"K&R unterminated string", "\"abc\nd\n", "\"abc\nd\n", "", 1, 1},
        {"unterminated character", "x 'a\n", "x 'a\n", "UNTERSTRI@1", 0, 1},
        {"string at end of text", "s = \"abc", "s = \"abc", "UNTERSTRI@1", 0, 1},
        {"escapes in literals", "\"a\\\"b /* no */\" '\\''\n", "\"a\\\"b /* no */\" '\\''\n", "", 0, 0},
        {"splice in a literal", "\"a\\\nb\"\n", "\"ab\"\n", "", 0, 0},
        {"splice outside literals", "ab\\\ncd\n", "abcd\n", "", 0, 0},
        {"splice with carriage return", "ab\\\r\ncd\n", "abcd\n", "", 0, 0},
        {"other backslash copied", "a \\x b\n", "a \\x b\n", "", 0, 0},
        {"bytes above 127 copied", "\xe9t\xe9\n", "\xe9t\xe9\n", "", 0, 0},
        {"trigraphs before scanning", "?\?=define A 1\nA ?\?! ?\?\?=\n", "\n1  ?\?! ?#  \n", "", 0, 0},
        {"trigraph continuation", "x?\?/  \ny\n", "x    y\n", "", 0, 0},
        {"digraphs before scanning", "%:define B 2\nB <: :>\n", "\n2  [ ]  \n", "", 0, 0},
        {"digraph in a literal", "\"a<:b\" <:\n", "\"a<:b\" [ \n", "", 0, 0},
        {"trigraph escape in a literal", "\"?\?/\"<:\" <:\n", "\"\\\"<:\" [   \n", "", 0, 0},
        {"digraph after a comment apostrophe", "// don't\n%:define C 3\nC\n", " \n\n3 \n", "", 0, 0},
    };
    for (const ScanCase &c : cases)
        check(c);
}

// A comment ends at the first / that a * of its text stands before, splices between them
// allowed: the / of its opening, slashes alone and stars alone end nothing; in live text, in a
// directive's operand and in a skipped group alike.
TEST_F(ScanTable, CommentsEndAtTheirFirstStarSlash)
{
    const ScanCase cases[] = {
        {"slash after the opening", "a/*/ x */b\n", "a b\n", "", 0, 0},
        {"stars and slashes", "a/***/b /* x/y // z / * */c\n", "a b  c\n", "", 0, 0},
        {"second opening", "a/*/*/b\n", "a b\n", "", 0, 0},
        {"splice after the opening", "a/*\\\n/ x */b __LINE__\n", "a b 1\n", "", 0, 0},
        {"two splices in the closer", "a/* x *\\\n\\\r\n/b __LINE__\n", "a b 2\n", "", 0, 0},
        {"operand", "#define A 1 /* x *\\\n/ + 2\n#define B 1 /*/ 2 */ 3\nA B\n", "\n\n1   + 2  1   3 \n", "", 0, 0},
        {"skipped group", "#if 0\n/* #endif */ /*/ #else */ x\n#else\nyes\n#endif\n", "\nyes\n\n", "", 0, 0},
        {"unclosed after a slash", "a /* x / *", "a  ", "UNTERCOMM@1", 0, 1},
    };
    for (const ScanCase &c : cases)
        check(c);
}

TEST_F(ScanTable, NumbersAndIdentifiers)
{
    // An ANSI number takes the sign after an e and the letters behind it, so 1e+e is one token and
    // its last e does not expand; in K&R the number ends after the sign and the same text gives
    // 1e+1. An ANSI expansion is followed by a blank that keeps it apart from the text behind it.
    // K&R writes none, so the ab from F(1) joins the c that follows, and the resulting abc is
    // looked up as a macro and gives 9.
    const ScanCase cases[] = {
        {"numbers are never expanded", "#define e 1\n1e+e 0x1e+e .5e-e 1..e\n", "\n1e+e 0x1e+e .5e-e 1..1 \n", "", 0, 0},
        {"K&R number ends after the sign", "#define e 1\n1e+e\n", "\n1e+1\n", "", 1, 0},
        {"letters continue a number", "#define x 1\n12x x12 x\n", "\n12x x12 1 \n", "", 0, 0},
        {"dollar is an identifier character", "#define a$b 7\na$b a$\n", "\n7  a$\n", "", 0, 0},
        {"identifier across a splice", "#define AB 1\nA\\\nB\n", "\n1 \n", "", 0, 0},
        {"self reference expands once", "#define A A+1\nA\n", "\nA+1 \n", "", 0, 0},
        {"K&R identifier goes on after an expansion", "#define F(x) ab\n#define abc 9\nF(1)c\n", "\n\n9\n", "", 1, 0},
        {"ANSI identifier ends with the expansion", "#define F(x) ab\n#define abc 9\nF(1)c\n", "\n\nab c\n", "", 0, 0},
        {"function-like name without call", "#define F(x) [x]\nF ; F\n(2)\n", "\nF ; \n[2] \n", "", 0, 0},
        {"call across a comment", "#define F(x) [x]\nF /* c */ (3)\n", "\n [3] \n", "", 0, 0},
        {"bracketed macro", "#define M[a,b] a+b\nM[1,2] M(1,2)\n", "\n1+2  M(1,2)\n", "", 0, 0},
    };
    for (const ScanCase &c : cases)
        check(c);
}

TEST_F(ScanTable, DirectiveRecognition)
{
    const ScanCase cases[] = {
        {"null directive", "#\nx\n", "\nx\n", "", 0, 0},
        {"line-number form is text", "# 12 \"f.c\"\n", "# 12 \"f.c\"\n", "", 0, 0},
        {"unknown directive is text", "#ident \"x\"\n", "#ident \"x\"\n", "", 0, 0},
        {"comment before the hash", "/* x */ #define A 1\nA\n", "  \n1 \n", "", 0, 0},
        {"space and comment before the name", "#  /* c */ define A 1\nA\n", "\n1 \n", "", 0, 0},
        {"splice inside the name", "#def\\\nine A 1\nA\n", "\n1 \n", "", 0, 0},
        {"hash after an expansion is text", "#define E\nE #define A 1\nA\n", "\n  #define A 1\nA\n", "", 0, 0},
        {"hash after text is text", "x # define A 1\nA\n", "x # define A 1\nA\n", "", 0, 0},
        {"continued directive", "#define A 1 \\\n + 2\nA\n", "\n1   + 2 \n", "", 0, 0},
        {"error is copied and reported", "#error stop here\nnext\n", "#error stop here\nnext\n", "WARNERR@1", 0, 1},
        {"warning is copied and reported", "#warning w\n", "#warning w\n", "WARNERR@1", 0, 1},
        {"comment inside an operand", "#error a /* c */ b\n", "#error a   b\n", "WARNERR@0", 0, 0},
        {"K&R comment inside an operand", "#error a /* c */ b\n", "#error a  b\n", "WARNERR@0", 1, 0},
        {"comment ending the operand", "#error x /* c\n d */\nnext\n", "#error x \nnext\n", "WARNERR@1", 0, 0},
        {"line comment ending the operand", "#error x // c\nnext\n", "#error x \nnext\n", "WARNERR@0", 0, 0},
        {"open character constant drops the directive", "#error don't\nx\n", "\nx\n", "UNTERSTRI@1", 0, 1},
        {"K&R open character constant", "#error don't\nx\n", "#error don't\nx\n", "UNTERSTRI@1 WARNERR@1", 1, 1},
        {"size pragma stays in the output", "#pragma tavel sizeof (int) = 64\n", "#pragma tavel sizeof (int) = 64\n", "", 0, 0},
        {"sign pragma prefix stays", "#pragma tavel sig(char)=unsigned\n", "#pragma tavel sig(char)=unsigned\n", "", 0, 0},
        {"other pragma leaves an empty line", "#pragma once\nx\n", "\nx\n", "", 0, 0},
        {"word only starting like sizeof", "#pragma tavel sizes\nx\n", "\nx\n", "PRAGMAINC@0", 0, 0},
        {"line comment before the name", "# // c \\\n d\nx\n", "\nx\n", "", 0, 0},
        {"spliced comment before the name", "#/\\\n* c */define A 1\nA\n", "\n1 \n", "", 0, 0},
        {"comment then blanks before the line end", "#error x /* c */  \nn\n", "#error x    \nn\n", "WARNERR@0", 0, 0},
        {"comment directly before the line end", "#error x /* c */\nn\n", "#error x \nn\n", "WARNERR@0", 0, 0},
    };
    for (const ScanCase &c : cases)
        check(c);
}

TEST_F(ScanTable, MessagesOfDiagnosticDirectives)
{
    run("#error stop  here\n", "t.c", 4);
    // The checks below index the first message, so the test has to stop here if there is none.
    ASSERT_EQ(captured_messages.size(), 1u);
    EXPECT_EQ(captured_messages[0].code, "WARNERR");
    EXPECT_EQ(captured_messages[0].kind, MSG_WARNING);
    // The text of the message is the directive as written, both blanks included, without its
    // newline.
    EXPECT_EQ(captured_messages[0].text, "#error stop  here");
    EXPECT_EQ(captured_messages[0].file, "t.c");
    EXPECT_EQ(captured_messages[0].line, 4);
}

TEST_F(ScanTable, LineMarkersAfterSkippedGroups)
{
    const std::string sixSkipped = "a\n#if 0\n1\n2\n3\n4\n5\n6\n#endif\nb\n";
    const std::string sevenSkipped = "a\n#if 0\n1\n2\n3\n4\n5\n6\n7\n#endif\nb\n";
    // Analysis run: a short gap writes nothing and the counts stay apart.
    EXPECT_EQ(run(sixSkipped), "a\n\nb\n");
    pp.output.line = 0;
    EXPECT_EQ(run(sevenSkipped), "a\n#line 9 \"t.c\"\n\nb\n");
    // Preprocess-only run: the short gap is filled with newlines.
    prepro_only_run = 1;
    pp.output.line = 0;
    EXPECT_EQ(run(sixSkipped), "a\n" + std::string(8, '\n') + "b\n");
    pp.output.line = 0;
    EXPECT_EQ(run(sevenSkipped), "a\n#line 9 \"t.c\"\n\nb\n");
}

TEST_F(ScanTable, LineDirectiveAfterAGapWritesTheOnlyMarker)
{
    const std::string text = "a\n#if 0\n1\n2\n3\n4\n5\n6\n7\n8\n#endif\n#line 50 \"x.c\"\nb\n";
    EXPECT_EQ(run(text), "a\n\n\n#line 50 \"x.c\"\nb\n");
}

TEST_F(ScanTable, SuspendedAnalysis)
{
    const ScanCase cases[] = {
        {"stop and start", "#pragma tavel stop_analyse\n#define Q 1\nQ\n#pragma tavel start\nQ\n",
         "\n#line 4 \"t.c\"\nQ\n", "", 0, 0},
        {"any beginning of the words", "#pragma tavel stop\nx\n# prag tavel s\ny\n", "\n#line 3 \"t.c\"\ny\n", "", 0, 0},
        {"american spelling", "#pragma tavel stop_analyze\nx\n#pragma tavel start_analyze\ny\n",
         "\n#line 3 \"t.c\"\ny\n", "", 0, 0},
        // s selects stop_analyse and, being a beginning of sizeof, also keeps its line.
        {"live s stops", "a\n#pragma tavel s\nx\n", "a\n#pragma tavel s", "", 0, 0},
        {"live si is the size pragma", "#pragma tavel si\nx\n", "#pragma tavel si\nx\n", "", 0, 0},
        {"other words do not resume", "#pragma tavel stop\n#pragma tavel sta_x\n#pragma tavelstart\nx\n", "", "", 0, 0},
    };
    for (const ScanCase &c : cases)
        check(c);
}

TEST_F(ScanTable, ForcedScanIgnoresSuspension)
{
    pp.analysis_active = 0;
    EXPECT_EQ(run("x\n", "t.c", 0, 1), "x\n");
    // Only the marker that catches up with the text's first line is written.
    EXPECT_EQ(run("x\n", "t.c", 0, 0), "#line 0 \"t.c\"\n");
    // Puts the state back to running, which the test changed by hand.
    pp.analysis_active = 1;
}

TEST_F(ScanTable, SuspensionOutlivesTheText)
{
    EXPECT_EQ(run("a\n#pragma tavel stop_analyse\n"), "a\n");
    EXPECT_EQ(run("b\n#define Q 1\n", "t.c", 2), "");
    EXPECT_EQ(run("#pragma tavel start_analyse\nQ\n", "t.c", 20), "#line 20 \"t.c\"\n\n#line 21 \"t.c\"\nQ\n");
}

TEST_F(ScanTable, PragmaAliasesSuspendAndResume)
{
    const std::string text =
        "#pragma tavel pragma \"my off\" = \"#pragma tavel stop_analyse\"\n"
        "#pragma tavel pragma \"my on\" = \"#pragma tavel start_analyse\"\n"
        "a\n"
        "#pragma my   off\n"
        "hidden\n"
        "#pragma  my on\n"
        "b\n";
    EXPECT_EQ(run(text), "\n\na\n\n#line 6 \"t.c\"\nb\n");
}

// One combination of the settings that decide how a file name is written in a line marker.
struct MarkerCase {
    const char *title;
    int optionGiven;
    int preproOnlyRun;
    // Whether the environment variable exists during the call.
    bool keepBackslashes;
    const char *expected;
};

TEST_F(ScanTable, MarkerNameEscaping)
{
    // The name is a\b"c.h. Once the option has been given, its backslash is doubled and its quote
    // gets a backslash, giving a\\b\"c.h. The variable switches this off in a preprocess-only run
    // and has no effect elsewhere, as the last two rows show.
    const MarkerCase cases[] = {
        {"template run", 0, 0, false, "#line 3 \"a\\b\"c.h\"\n"},
        {"option given", 1, 0, false, "#line 3 \"a\\\\b\\\"c.h\"\n"},
        {"preprocess-only run", 1, 1, false, "#line 3 \"a\\\\b\\\"c.h\"\n"},
        {"preprocess-only run, variable set", 1, 1, true, "#line 3 \"a\\b\"c.h\"\n"},
        {"variable outside a preprocess-only run", 1, 0, true, "#line 3 \"a\\\\b\\\"c.h\"\n"},
    };
    for (const MarkerCase &c : cases) {
        prepro_only_option = c.optionGiven;
        prepro_only_run = c.preproOnlyRun;
        if (c.keepBackslashes)
            setenv("TVU_START_PREPRO_ONLY_NO_DOUBLE_BACKSLASH", "", 1);
        else
            unsetenv("TVU_START_PREPRO_ONLY_NO_DOUBLE_BACKSLASH");
        // The braces zero the fields that the test does not set, while the output buffer gets its
        // values from init_output.
        PpBuffer level{};
        level.name = "a\\b\"c.h";
        level.line = 3;
        PpBuffer output;
        init_output(&output, 30, OUTPUT_MAIN);
        emit_line_marker(&level, &output, 0);
        EXPECT_EQ(output.text, std::string(c.expected)) << c.title;
        // Writing the marker also moves the output's count to the line the marker names, so the
        // two agree afterwards.
        EXPECT_EQ(output.line, 3) << c.title;
        // The test owns the text of a buffer it has set up and releases it in each round.
        xrelease(output.text);
    }
    // The environment belongs to the whole process, so a variable left behind would change the
    // markers of later tests.
    unsetenv("TVU_START_PREPRO_ONLY_NO_DOUBLE_BACKSLASH");
}

TEST_F(ScanTable, MarkerRules)
{
    // The steps below share this one output, and each starts from the count and the text the step
    // before it left.
    PpBuffer output;
    init_output(&output, 30, OUTPUT_MAIN);
    put_text(&output, "x", 1);
    output.line = 5;

    PpBuffer unnamed{};
    // A level without a name cannot be named in a marker, so nothing is written, yet the output
    // takes over its line number.
    unnamed.line = 40;
    emit_line_marker(&unnamed, &output, 0);
    EXPECT_STREQ(output.text, "x");
    EXPECT_EQ(output.line, 40);

    PpBuffer level{};
    level.name = "f.c";
    level.line = 40;
    emit_line_marker(&level, &output, 1);  // equal counts
    EXPECT_STREQ(output.text, "x");
    level.line = 47;
    emit_line_marker(&level, &output, 1);  // 7 ahead in an analysis run
    EXPECT_STREQ(output.text, "x");
    // The skipped marker before this left output.line at 40, so 48 is 8 ahead of it. The x has no
    // newline yet, and a marker has to start a line of its own.
    level.line = 48;
    emit_line_marker(&level, &output, 1);  // 8 ahead: a newline first, then the marker
    EXPECT_STREQ(output.text, "x\n#line 48 \"f.c\"\n");
    level.line = 30;
    emit_line_marker(&level, &output, 1);  // behind
    EXPECT_STREQ(output.text, "x\n#line 48 \"f.c\"\n#line 30 \"f.c\"\n");

    // With output switched off the count still follows the source, here to 90, though the text
    // stays as it was.
    pp.no_output = 1;
    level.line = 90;
    emit_line_marker(&level, &output, 0);
    EXPECT_EQ(output.line, 90);
    EXPECT_STREQ(output.text, "x\n#line 48 \"f.c\"\n#line 30 \"f.c\"\n");
    pp.no_output = 0;
    xrelease(output.text);
}

TEST_F(ScanTable, OutputGrowth)
{
    PpBuffer output;
    init_output(&output, 30, OUTPUT_MAIN);
    put_text(&output, "0123456789", 10);
    // Ten characters of 30 are used, so 20 are free. A request for exactly the free space already
    // makes the buffer grow, which leaves room beyond what was asked for.
    ensure_room(&output, 19);  // below the free space of 20: unchanged
    EXPECT_EQ(output.length, 30);
    ensure_room(&output, 20);  // doubles
    EXPECT_EQ(output.length, 60);
    ensure_room(&output, 100);  // doubling is not enough: used + 2n
    EXPECT_EQ(output.length, 210);
    EXPECT_STREQ(output.text, "0123456789");
    EXPECT_EQ(output_used(&output), 10);
    xrelease(output.text);
}

TEST_F(ScanTable, LongMacroHeavyLineStaysLinear)
{
    std::string text = "#define P(x) <x>\n";
    for (int i = 0; i < 200000; ++i)
        text += "P(a)<:";
    text += '\n';
    const std::string out = run(text);
    // One newline for the #define; five characters for each call, made of <a>, the separator blank
    // and the bracket; one padding blank for each digraph, gathered at the end of the line; and
    // the final newline.
    EXPECT_EQ(out.size(), 1 + 200000 * std::strlen("<a> [") + 200000 + 1);
    EXPECT_EQ(out.substr(1, 12), "<a> [<a> [<a");
}

TEST_F(ScanTable, BinaryGarbageEndsCleanly)
{
    std::string text;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    unsigned state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        char c = static_cast<char>((state >> 16) & 0xff);
        text += c == '\0' ? '\x01' : c;
    }
    quiet_unknown_pragmas = 1;
    const std::string out = run(text);
    // No exact text is expected from such input. The limit catches output that grows out of
    // proportion to what was read.
    EXPECT_LE(out.size(), 4 * text.size());
}

}  // namespace

namespace {

// Bad input ends with the message it calls for (or none) and a defined text, never a hang.
TEST_F(ScanTable, UnterminatedConstructsAtTheEndOfTheText)
{
    const ScanCase cases[] = {
        {"comment", "int a; /* open", "int a;  ", "UNTERCOMM@1", 0, 1},
        {"string", "x = \"open", "x = \"open", "UNTERSTRI@1", 0, 1},
        {"character", "x = 'o", "x = 'o", "UNTERSTRI@1", 0, 1},
        {"line comment without newline", "x // open", "x  ", "", 0, 1},
        {"splice at the end", "x \\", "x \\", "", 0, 1},
        {"lone hash", "#", "", "", 0, 1},
        {"directive name at the end", "#defi", "#defi", "", 0, 1},
        {"operand comment at the end", "#error x /* open", "#error x ", "UNTERCOMM@1 WARNERR@1", 0, 1},
        {"operand comment after a continuation", "#error x \\\n /* open\n", "#error x   ", "UNTERCOMM@2 WARNERR@3", 0, 1},
        {"macro call", "#define F(x) [x]\nF(1", "\n[1] ", "ERRINLINE@2", 0, 1},
    };
    for (const ScanCase &c : cases)
        check(c);
}

// Inputs that a scan looking again at the rest of the line or text for each character would
// take quadratic time over.
TEST_F(ScanTable, RepeatedLookAheadsStayLinear)
{
    // A suspended line full of #: each one is checked for the start pragma.
    std::string text = "#pragma tavel stop_analyse\n" + std::string(1'000'000, '#') + "\n#pragma tavel start\nz\n";
    // Looking ahead to the end of the line from each of the million # would read about
    // 500,000,000,000 characters.
    EXPECT_EQ(run(text), "\n#line 3 \"t.c\"\nz\n");
    // Many bracketed include names without any closing >.
    prepro_only_run = 1;
    text.clear();
    // Each line is 17 characters long, so the text has 850,000. A search for > that ran past the
    // end of its line would go through the rest of the text for each of the 50,000 directives.
    for (int i = 0; i < 50'000; ++i)
        text += "#include <none.h\n";
    pp.output.line = 0;
    const std::string out = run(text);
    EXPECT_EQ(out, std::string(50'000, '\n'));
    // One message for each directive. The list has not been emptied since the suspended text
    // above, so this also shows that the text gave no message.
    EXPECT_EQ(captured_messages.size(), 50'000u);
}

TEST_F(ScanTable, LineCommentAtTheEndOfAnExpansionEatsTheRestOfTheLine)
{
    // The pasted "//" becomes one blank after the blank before the call; the expansion's final
    // separator and the rest of the line go with the comment.
    EXPECT_EQ(run("#define S(a,b) a##b\nx S(/,/) y z\nw\n"), "\nx  \nw\n");
}

}  // namespace
