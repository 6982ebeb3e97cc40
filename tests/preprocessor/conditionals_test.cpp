// Conditional directives through pp_preprocess_text: the groups taken and skipped, the line
// markers they leave, the messages of misplaced directives, #if operands with macros and
// `defined', and conditionals that span texts and files.
#include "preprocessor/conditionals.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Messages as "<kind letter> <line> <code> <argument>", kinds I F E W N (information).
std::vector<std::string> messages;

void record_message(int kind, const char *code, const QString &argument, const char *, int line)
{
    messages.push_back(std::string(1, "IFEWN"[kind]) + " " + std::to_string(line) + " " + code + " "
                       + argument.toStdString());
}

// The macro table lives for the run, like the generator's tables.
HashNode *table[MACRO_BUCKETS];

using Messages = std::vector<std::string>;

struct Case {
    const char *text;
    const char *output;
    Messages messages;
};

class Conditionals : public testing::Test {
protected:
    void SetUp() override
    {
        reset_pp_state();
        start(0);
    }

    void TearDown() override
    {
        analyser_callback = nullptr;
        pp_reset(table, 1);
    }

    // A fresh preprocessor in ANSI or K&R mode.
    void start(int kr)
    {
        pp_init(kr ? CDialect::traditional : CDialect::ansi, nullptr, nullptr, nullptr, table, 0);
        messages.clear();
    }

    // Preprocesses one text of the file t.c. Unless `more` is set, the text is the first one of
    // the run (output line count 0) and every conditional it leaves open is dropped silently.
    std::string preprocess(const char *text, const char *name = "t.c", int firstLine = 1, bool more = false)
    {
        if (!more)
            pp.output.line = 0;
        char *result = nullptr;
        pp_preprocess_text(text, 0, name, firstLine, &result, table, record_message);
        std::string output = result != nullptr ? result : "(null)";
        xrelease(result);
        return output;
    }

    void expect_cases(const std::vector<Case> &cases)
    {
        for (const Case &c : cases) {
            messages.clear();
            EXPECT_EQ(preprocess(c.text), c.output) << "text:\n" << c.text;
            EXPECT_EQ(messages, c.messages) << "text:\n" << c.text;
            EXPECT_EQ(pp.if_stack, nullptr) << "text:\n" << c.text;
            EXPECT_EQ(pp.cond_states, nullptr) << "text:\n" << c.text;
        }
    }

};

// A file that the test removes when it ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &text)
    {
        char name[] = "/tmp/conditionals_XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        if (fd >= 0) {
            ssize_t written = write(fd, text.data(), text.size());
            (void)written;
            close(fd);
        }
    }
    ~TemporaryFile() { unlink(path_.c_str()); }
    const std::string &path() const { return path_; }

private:
    std::string path_;
};

TEST_F(Conditionals, GroupsAreTakenOrSkipped)
{
    expect_cases({
        // A skipped group takes the newline of its opening directive with it; short gaps leave
        // the output's line count behind without a marker.
        {"#if 1\na\n#else\nb\n#endif\nc\n", "\na\n\nc\n", {}},
        {"#if 0\na\n#else\nb\n#endif\nc\n", "\nb\n\nc\n", {}},
        {"#if 0\na\n#elif 1\nb\n#elif 1\nc\n#else\nd\n#endif\n", "\nb\n\n", {}},
        {"#if 0\n#elif 0\n#elif 2\nx\n#endif\n", "\nx\n\n", {}},
        {"#if 0\na\n#elif 0\nb\n#else\nc\n#endif\n", "\nc\n\n", {}},
        // After a taken group, #elif is not evaluated.
        {"#if 1\na\n#elif 1/0\nb\n#endif\n", "\na\n\n", {}},
        // Text after #else and #endif is ignored.
        {"#if 0\n#else junk\nb\n#endif junk\n", "\nb\n\n", {}},
        {"#ifdef TVL_LINUX\na\n#endif\n#ifndef TVL_LINUX\nb\n#endif\n", "\na\n\n\n", {}},
        {"#ifdef NOPE\nc\n#endif\n#ifndef NOPE\nd\n#endif\n", "\n\nd\n\n", {}},
        // A node of any type counts as defined.
        {"#ifdef __LINE__\nx\n#endif\n", "\nx\n\n", {}},
        {"#define M\n#undef M\n#ifdef M\nx\n#endif\n", "\n\n\n", {}},
    });
}

TEST_F(Conditionals, NestedConditionalsOfSkippedGroupsAreFollowed)
{
    expect_cases({
        {"#if 0\n#if 1\na\n#else\nb\n#endif\nc\n#else\nd\n#endif\n", "#line 8 \"t.c\"\n\nd\n\n", {}},
        {"#if 0\n#ifdef X\n#elif 1\n#endif\n#elif 1\ny\n#endif\n", "\ny\n\n", {}},
        {"#if 1\n#if 0\na\n#endif\nb\n#else\n#if 1\nc\n#endif\n#endif\nd\n", "\n\nb\n\nd\n", {}},
        // A second #else in a skipped conditional.
        {"#if 0\n#if 1\n#else\n#else\n#endif\n#endif\nx\n", "\nx\n",
         {"W 4 ELIFAELSE else or elif"}},
        {"#if 0\n#ifndef A\n#else\n#elif 1\n#endif\n#endif\nx\n", "\nx\n",
         {"W 4 ELIFAELSE else or elif"}},
    });
}

TEST_F(Conditionals, ALongSkippedGroupLeavesALineMarker)
{
    std::string text = "#if 0\n";
    for (int i = 0; i < 10; ++i)
        text += "skipped\n";
    text += "#endif\nx\n";
    expect_cases({{text.c_str(), "#line 12 \"t.c\"\n\nx\n", {}}});
}

TEST_F(Conditionals, ElseAfterElseIsReportedWithTheOpeningLine)
{
    expect_cases({
        {"#if 1\n#else\n#else\nx\n#endif\n", "\n\n",
         {"W 3 ELIFAELSE #else", "N 3 MATCHLINE  1"}},
        {"\n#if 0\n#else\n#elif 1\n#endif\n", "\n\n\n",
         {"W 4 ELIFAELSE elif", "N 4 MATCHLINE  2"}},
        {"#if 0\n#else\nx\n#else\ny\n#endif\n", "\nx\n\n",
         {"W 4 ELIFAELSE #else", "N 4 MATCHLINE  1"}},
    });
}

TEST_F(Conditionals, DirectivesOutsideAConditionalAreReported)
{
    expect_cases({
        {"#else\n#elif 1\n#endif\nx\n", "\n\n\nx\n",
         {"W 1 NOCONDITI #else", "W 2 NOCONDITI #elif", "W 3 UNBAENDIF "}},
        {"#if 1\n#endif\n#endif\n", "\n\n\n", {"W 3 UNBAENDIF "}},
    });
}

TEST_F(Conditionals, IfdefOperandsAreChecked)
{
    expect_cases({
        {"#ifdef X Y\nx\n#endif\n", "\n", {"W 1 INVALIEND ifdef"}},
        {"#ifndef X Y\nx\n#endif\n", "\nx\n\n", {"W 1 INVALIEND ifndef"}},
        {"#ifdef TVL_LINUX Y\nx\n#endif\n", "\nx\n\n", {"W 1 INVALIEND ifdef"}},
        {"#ifdef 1x\nx\n#endif\n", "\n", {"W 1 STARTDIGI ifdef"}},
        {"#ifdef\nx\n#endif\n", "\n", {"W 1 NOARGUMEN ifdef"}},
        {"#ifndef\nx\n#endif\n", "\nx\n\n", {"W 1 NOARGUMEN ifndef"}},
        {"#ifdef +X\nx\n#endif\n", "\n", {"W 1 ARGPUNCTU ifdef"}},
        {"#ifndef (X)\nx\n#endif\n", "\nx\n\n", {"W 1 ARGPUNCTU ifndef"}},
        {"#ifdef \t TVL_LINUX \t\nx\n#endif\n", "\nx\n\n", {}},
        {"#ifdef TVL_LINUX /* comment */\nx\n#endif\n", "\nx\n\n", {}},
    });
}

TEST_F(Conditionals, IfdefOperandsAreNotCheckedInKandRMode)
{
    start(1);
    expect_cases({
        {"#ifdef X Y\nx\n#endif\n", "\n", {}},
        {"#ifdef TVL_LINUX Y\nx\n#endif\n", "\nx\n\n", {}},
        {"#ifdef 1x\nx\n#endif\n", "\n", {}},
        {"#ifdef\nx\n#endif\n", "\n", {}},
        {"#ifndef +\nx\n#endif\n", "\nx\n\n", {}},
    });
}

TEST_F(Conditionals, IfOperandsAreExpandedWithDefined)
{
    expect_cases({
        {"#define N 3\n#if N == 3\nx\n#endif\n", "\n\nx\n\n", {}},
        {"#define F(a) (a * 2)\n#if F(2) == 4\nx\n#endif\n", "\n\nx\n\n", {}},
        {"#if defined(TVL_LINUX) && defined USE_TVU\nx\n#endif\n", "\nx\n\n", {}},
        {"#if defined(NOPE)\nx\n#else\ny\n#endif\n", "\ny\n\n", {}},
        {"#if !defined NOPE\nx\n#endif\n", "\nx\n\n", {}},
        {"#if UNDEFINED_NAME\nx\n#endif\n", "\n", {}},
        {"#if TVL_CPLUSPLUS_LANGUAGE\nx\n#endif\n", "\n", {}},
        {"#if #machine(TVL_LINUX)\nx\n#endif\n", "\nx\n\n", {}},
        {"#if #machine(NOPE)\nx\n#endif\n", "\n", {}},
        {"#if #lint(on)\nx\n#else\ny\n#endif\n", "\ny\n\n", {}},
        {"#if 1 || #lint(on)\nx\n#endif\n", "\nx\n\n", {}},
        // The whole value counts, not its low 32 bits.
        {"#if 0x100000000\nx\n#endif\n", "\nx\n\n", {}},
        {"#if 0x100000001\nx\n#endif\n", "\nx\n\n", {}},
        {"#if -1 < 0u\nx\n#endif\n", "\n", {}},
        {"#if 'ab'\nx\n#endif\n", "\nx\n\n", {}},
        {"#if sizeof(int) == 4\nx\n#endif\n", "\nx\n\n", {}},
        {"#if sizeof( int )\nx\n#endif\n", "\n", {}},
        {"#if 1 /* comment */ + 1 == 2\nx\n#endif\n", "\nx\n\n", {}},
        {"#if 1 + \\\n 1 == 2\nx\n#endif\n", "\nx\n\n", {}},
    });
}

TEST_F(Conditionals, DefinedExistsOnlyWhileAnOperandIsExpanded)
{
    expect_cases({
        {"#if defined(X)\n#endif\n#ifdef defined\nx\n#endif\n", "\n\n", {}},
        {"#if defined\nx\n#endif\n", "\n", {"W 1 ERDEFINED "}},
    });
    EXPECT_EQ(pp_lookup("defined"), nullptr);
}

TEST_F(Conditionals, BadOperandsCountAsFalse)
{
    // The expanded operand begins with the blank that follows the directive name.
    std::string deep = "#if " + std::string(200, '(') + "1" + std::string(200, ')') + "\nx\n#else\ny\n#endif\n";
    expect_cases({
        {"#if\nx\n#endif\n", "\n", {"W 1 EMPTYEXPR #if"}},
        {"#if 0\n#elif\nx\n#endif\n", "\n", {"W 2 EMPTYEXPR #if"}},
        // Blanks are not an empty text: the grammar meets the end at once.
        {"#if \nx\n#endif\n", "\n", {"W 1 EXPERRONE  "}},
        {"#if /* c */\nx\n#endif\n", "\n", {"W 1 EXPERRONE  "}},
        {"#define E\n#if E\nx\n#endif\n", "\n\n", {"W 2 EXPERRONE   "}},
        {"#if 1.0\nx\n#endif\n", "\n", {"W 1 EXPERRONE  1.0", "W 1 EXPERRONE  1.0"}},
        {"#if \"s\"\nx\n#endif\n", "\n", {"W 1 EXPERRONE  \"", "W 1 EXPERRONE  \""}},
        {"#if 0 && 1/0\nx\n#endif\n", "\n", {"W 1 DIVISZERO #if"}},
        {"#if 1 +\nx\n#endif\n", "\n", {"W 1 EXPERRONE  1 +"}},
        {deep.c_str(), "\ny\n\n", {"W 1 EXPERRONE " + std::string(39, '(')}},
    });
}

TEST_F(Conditionals, SizeofFollowsTheSizeofPragmasOfEarlierTexts)
{
    // The declaration lexer applies the pragma once the text that holds it is preprocessed.
    EXPECT_EQ(preprocess("#pragma tavel sizeof (int) = 64\n#if sizeof(int) == 8\nx\n#endif\n"),
              "#pragma tavel sizeof (int) = 64\n\n");
    for (const char *rest : {" (int) = 64", " (myint) = 16"})
        apply_sizeof_pragma(rest, rest + std::strlen(rest));
    EXPECT_EQ(preprocess("#if sizeof(int) == 8 && sizeof(myint) == 2\nx\n#endif\n"), "\nx\n\n");
    EXPECT_TRUE(messages.empty());

    const char *back = " (int) = 32";
    apply_sizeof_pragma(back, back + std::strlen(back));
    EXPECT_EQ(preprocess("#if sizeof(int) == 4\nx\n#endif\n"), "\nx\n\n");
}

TEST_F(Conditionals, CharUnsignedMakesCharacterConstantsPositive)
{
    expect_cases({
        {"#if '\\377' < 0\nx\n#endif\n", "\nx\n\n", {}},
        {"#define __CHAR_UNSIGNED__\n#if '\\377' < 0\nx\n#endif\n", "\n\n", {}},
    });
}

TEST_F(Conditionals, SkippedTextFollowsLiteralsCommentsAndSplices)
{
    expect_cases({
        // A string literal continues over lines; the #endif inside it is not a directive.
        {"#if 0\n\"a\n#endif\n\"\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n'a\n#endif\nx\n", "\nx\n", {"W 2 UNTERSTRI "}},
        {"#if 0\n'#endif'\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n/*\n#endif\n*/\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n// x \\\n#endif\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n  /* c */ # /* d */ endif\nx\n", "\nx\n", {}},
        {"#if 0\n#en\\\ndif\nx\n", "\nx\n", {}},
        {"#if 0\nfoo # endif\n#endif\nx\n", "\nx\n", {}},
        // Lines are counted through comments, splices (also with a carriage return) and literals:
        // the marker that #endif writes names the line where its directive ends.
        {"#if 0\n/*\n\n*/ \"a\\\nb\" x\\\r\ny\n# /*\n*/ endif\nz\n", "#line 8 \"t.c\"\n\nz\n", {}},
        {"#if 0\n'\\\n'\n\n\n\n\n\n# \\\n endif\nz\n", "#line 10 \"t.c\"\n\nz\n", {}},
        {"#if 0\n/* a * \\\n b **\\\n/\n\n\n\n\n\n#endif\nz\n", "#line 10 \"t.c\"\n\nz\n", {}},
        {"#if 0\n#endif_x\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n#define A 1\n#undef TVL_LINUX\n#include \"nowhere.h\"\n#error no\n#endif\n"
         "#if defined(A) || !defined(TVL_LINUX)\ny\n#endif\n",
         "\n#line 9 \"t.c\"\n\n", {}},
    });
}

TEST_F(Conditionals, KandRLiteralsEndAtTheNewlineInSkippedText)
{
    start(1);
    expect_cases({
        {"#if 0\n'a\n#endif\nx\n", "\nx\n", {}},
        {"#if 0\n\"a\n#endif\nx\n", "\nx\n", {}},
    });
}

TEST_F(Conditionals, ConditionalsSpanTexts)
{
    messages.clear();
    EXPECT_EQ(preprocess("#if 0\na\n"), "");
    EXPECT_EQ(preprocess("b\n#else\nc\n#endif\nd\n", "t.c", 3, true), "\nc\n\nd\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.if_stack, nullptr);

    EXPECT_EQ(preprocess("#if 1\n"), "\n");
    EXPECT_EQ(preprocess("x\n#else\ny\n#endif\n", "t.c", 2, true), "x\n\n");
    EXPECT_EQ(pp.if_stack, nullptr);

    // The skip resumes inside nested conditionals of the skipped group.
    EXPECT_EQ(preprocess("#ifdef NOPE\n#if 1\n"), "");
    EXPECT_EQ(preprocess("#endif\n#endif\nz\n", "t.c", 3, true), "\nz\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.if_stack, nullptr);
}

TEST_F(Conditionals, ElseAfterElseInAnotherTextNamesTheOpeningFile)
{
    // The file is named whenever both names are set (the empty name included) and differ.
    struct {
        const char *opening, *closing, *matchLine;
    } cases[] = {
        {"a.c", "b.c", "N 1 MATCHLINE  1 file a.c"},
        {"a.c", "", "N 1 MATCHLINE  1 file a.c"},
        {"", "b.c", "N 1 MATCHLINE  1 file "},
        {"", "", "N 1 MATCHLINE  1"},
        {"a.c", "a.c", "N 1 MATCHLINE  1"},
    };
    for (const auto &c : cases) {
        messages.clear();
        EXPECT_EQ(preprocess("#if 1\n#else\n", c.opening), "\n");
        preprocess("#else\n#endif\n", c.closing, 1, true);
        EXPECT_EQ(messages, (Messages{"W 1 ELIFAELSE #else", c.matchLine}))
            << c.opening << " / " << c.closing;
        EXPECT_EQ(pp.if_stack, nullptr);
    }
}

TEST_F(Conditionals, UnterminatedConditionalsAreReportedByReset)
{
    messages.clear();
    // Open: an #else group, an #elif group, an #ifndef group and a skipped #ifdef group holding
    // a conditional of its own.
    preprocess("#if 0\n#else\n#if 0\n#elif 1\n#ifndef NOPE\n#ifdef NOPE\n#if 1\n");
    EXPECT_TRUE(messages.empty());
    pp_reset(table, 1);
    EXPECT_EQ(messages, (Messages{"W 6 UNTERCOND if", "W 5 UNTERCOND if", "W 3 UNTERCOND elif",
                                  "W 1 UNTERCOND else"}));
    EXPECT_EQ(pp.if_stack, nullptr);
    EXPECT_EQ(pp.cond_states, nullptr);

    messages.clear();
    pp_reset(table, 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Conditionals, AnEndifInAnIncludedFileDoesNotCloseTheIncludersConditional)
{
    TemporaryFile header("#endif\n");
    std::string text = "#if 1\n#include \"" + header.path() + "\"\n#endif\nx\n";
    std::string output = preprocess(text.c_str());
    EXPECT_EQ(output, "\n#line 1 \"" + header.path() + "\"\n\n#line 2 \"t.c\"\n\n\nx\n");
    EXPECT_EQ(messages, (Messages{"W 1 UNBAENDIF "}));
    EXPECT_EQ(pp.if_stack, nullptr);
}

TEST_F(Conditionals, AConditionalLeftOpenByAnIncludedFileStaysOpen)
{
    TemporaryFile header("#if 0\nhidden\n");
    std::string text = "#include \"" + header.path() + "\"\nx\n#endif\ny\n";
    std::string output = preprocess(text.c_str());
    EXPECT_EQ(output, "#line 1 \"" + header.path() + "\"\n#line 1 \"t.c\"\n\nx\n\ny\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.if_stack, nullptr);
}

TEST_F(Conditionals, FramesThatASkippedIncludedFileLeavesOpenAreClosedByTheIncluder)
{
    // The file ends inside its false group: its conditional and the one nested in the skipped
    // text stay open, and the includer goes on in live text.
    TemporaryFile header("#if 0\n#if 1\n");
    const std::string include = "#include \"" + header.path() + "\"\n";
    const std::string back = "#line 1 \"" + header.path() + "\"\n#line 1 \"t.c\"\n";

    // The first #endif takes the innermost open group and the top frame; the second closes the
    // frame that is left, which has no group of its own.
    std::string output = preprocess((include + "x\n#endif\ny\n#endif\nz\n").c_str());
    EXPECT_EQ(output, back + "\nx\n\ny\n\nz\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.if_stack, nullptr);
    EXPECT_EQ(pp.cond_states, nullptr);

    // Skipping a group of that frame: its #endif reads as one of a nested conditional, so the next
    // #endif has no conditional at all and is reported by its name while the skip goes on.
    messages.clear();
    output = preprocess((include + "#endif\n#else\n#else\n#endif\n#endif\n#elif 1\nz\n").c_str());
    EXPECT_EQ(output, back + "\n\n\n");
    EXPECT_EQ(messages, (Messages{"W 4 ELIFAELSE #else", "N 4 MATCHLINE  1 file " + header.path(),
                                  "W 6 NOCONDITI endif", "W 7 NOCONDITI elif"}));
    EXPECT_EQ(pp.if_stack, nullptr);
    EXPECT_EQ(pp.cond_states, nullptr);
}

TEST_F(Conditionals, DeepNestingStaysBounded)
{
    const int depth = 20000;
    std::string live, skipped = "#if 0\n";
    for (int i = 0; i < depth; ++i) {
        live += "#if 1\n";
        skipped += "#ifdef X\n";
    }
    for (int i = 0; i < depth; ++i) {
        live += "#endif\n";
        skipped += "#endif\n";
    }
    skipped += "#endif\nx\n";
    messages.clear();
    EXPECT_EQ(preprocess(live.c_str()), std::string(2 * depth, '\n'));
    EXPECT_EQ(preprocess(skipped.c_str()),
              "#line " + std::to_string(2 * depth + 2) + " \"t.c\"\n\nx\n");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.if_stack, nullptr);

    // Left open: every one is reported, innermost first.
    preprocess(live.substr(0, 6 * depth).c_str());
    pp_reset(table, 1);
    ASSERT_EQ(messages.size(), static_cast<size_t>(depth));
    EXPECT_EQ(messages.front(), "W " + std::to_string(depth) + " UNTERCOND if");
    EXPECT_EQ(messages.back(), "W 1 UNTERCOND if");
}

TEST_F(Conditionals, DirectivesInsideAnOperandLeaveASoundState)
{
    // The operand is scanned like any text, so a # at its start begins a directive. Whatever it
    // does to `defined' or to the conditional stack, the temporary node goes and the stack holds.
    expect_cases({
        {"#if # undef defined\nx\n#endif\n", "\n",
         {"W 1 UNDEFININ defined", "W 1 UNDEFININ defined", "W 1 EXPERRONE  "}},
        {"#if # define defined 1\nx\n#endif\n", "\n",
         {"W 1 INVDEFINE ", "W 1 IDENREDEF defined", "W 1 EXPERRONE  "}},
        {"#if # if 1\nx\n#endif\n#endif\n", "\n\n", {"W 1 EXPERRONE  "}},
    });
    EXPECT_EQ(pp_lookup("defined"), nullptr);

    // A string literal carries the operand over several lines, each of which may hold a
    // directive. DEFQYWX shares the bucket of `defined' and is made right after the temporary
    // node is freed, so its node may take the same memory: it must survive all the same.
    messages.clear();
    EXPECT_EQ(preprocess("#if \"\n# undef defined\n# define DEFQYWX 1\n\"\nx\n#endif\n"
                         "#ifdef DEFQYWX\ny\n#endif\n"),
              "\n\ny\n\n");
    EXPECT_NE(pp_lookup("DEFQYWX"), nullptr);
    EXPECT_EQ(pp_lookup("defined"), nullptr);
    EXPECT_EQ(messages, (Messages{"W 4 UNTERSTRI ", "W 4 UNDEFININ defined", "W 4 UNDEFININ defined",
                                  "W 4 UNTERSTRI ", "W 4 EXPERRONE  \"", "W 4 EXPERRONE  \""}));
}

TEST_F(Conditionals, ALiteralLeftOpenInASkippedGroupEndsTheSkip)
{
    EXPECT_EQ(preprocess("#if 0\n\"abc"), "");
    EXPECT_EQ(messages, (Messages{"W 2 UNTERSTRI "}));
    messages.clear();
    pp_reset(table, 1);
    EXPECT_EQ(messages, (Messages{"W 1 UNTERCOND if"}));
}

TEST_F(Conditionals, UnknownDirectivesOfAFileReadByInitStopAtTheNextKnownOne)
{
    TemporaryFile source("#unknown\n#define HIDDEN 1\n#another\nskipped text\n#define SHOWN 1\n#endif\n");
    messages.clear();
    analyser_callback = record_message;
    pp_init(CDialect::ansi, nullptr, nullptr, source.path().c_str(), table, 0);
    EXPECT_NE(pp_lookup("HIDDEN"), nullptr);
    EXPECT_NE(pp_lookup("SHOWN"), nullptr);
    EXPECT_EQ(messages, (Messages{"W 6 UNBAENDIF "}));
}

TEST_F(Conditionals, MessagesReadAsTheCatalogueWordsThem)
{
    register_messages();
    reset_reporter();
    std::vector<std::string> lines;
    set_report_sink([&lines](const std::string &line) { lines.push_back(line); });
    char *result = nullptr;
    pp_preprocess_text("#if 1\n#else\n#else\n#endif\n#if 0\n#if 1\n#else\n#elif 1\n#endif\n#endif\n"
                       "#endif\n#if 08 == 1.0\n#endif\n#ifdef\n#endif\n#if 1/0\n#endif\n",
                       0, "t.c", 1, &result, table, report_message);
    xrelease(result);
    set_report_sink(nullptr);
    // The reporter shows a repeated message once.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Quorvo-W-ELIFAELSE,  [t.c:3]  #else after else",
                         "Quorvo-I-MATCHLINE,  [t.c:3] Matches line  1",
                         "Quorvo-W-ELIFAELSE,  [t.c:8]  else or elif after else",
                         "Quorvo-W-UNBAENDIF,  [t.c:11] unbalanced endif ",
                         "Quorvo-W-EXPERRONE,  [t.c:12] Bad expression:  08 == 1.0",
                         "Quorvo-W-NOARGUMEN,  [t.c:14] ifdef with no argument",
                         "Quorvo-W-DIVISZERO,  [t.c:16] Division by zero in #if",
                     }));
}

} // namespace

