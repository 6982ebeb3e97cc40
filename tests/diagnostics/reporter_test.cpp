/*
 * Checks how the reporter formats, counts, hides and finally summarises messages. The fixture
 * resets the reporter, fills the global catalogue with a few texts and collects each written line
 * through a sink. Position, counts and the place of the previous message persist between calls, so
 * the order of reports within a test decides what is shown. Tests that end the process remove the
 * sink and run in a child process, where the output is matched on standard error together with the
 * exit status.
 */
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Captures the lines the reporter writes; the catalogue holds just the texts a case needs.
class ReporterTest : public testing::Test {
protected:
    void SetUp() override
    {
        reset_reporter();
        // The catalogue is shared by the whole program, so texts registered by other tests must
        // go; some cases depend on a code being absent.
        message_catalogue.clear();
        // In ordinary messages %1 receives the position prefix, with its trailing blank, and %2
        // the argument.
        message_catalogue.insert("SYNTAXERR", "%1Syntax error: %2");
        message_catalogue.insert("INCLTYPER", "%1%2 is not a directory ");
        message_catalogue.insert("NOMESSDEF", "no message for %1");
        message_catalogue.insert("ENDERRWAR", "End of execution with %1 error(s) and %2 warning(s)");
        message_catalogue.insert("ENDERRNWR", "End of execution with %1 error(s)");
        // With two warnings the line must read "with 2 warning(s)", so one of the two adjacent
        // markers has to receive an empty text.
        message_catalogue.insert("ENDNOEWAR", "End of execution with %1%2 warning(s)");
        // The expected line ends right after "warning", so both markers are filled with nothing.
        message_catalogue.insert("ENDNOENWR", "End of execution with 0 error and 0 warning%1%2");
        message_catalogue.insert("MORERWALI", "more detailed Errors/Warnings can be found in file %1");
        set_report_sink([this](const std::string &line) { lines.push_back(line); });
    }
    // The sink holds a pointer to this fixture and must not outlive it.
    void TearDown() override { set_report_sink(nullptr); }

    std::vector<std::string> lines;
};

// The prefix is empty without file and line, "[12] " with a line alone, and "[f.c:12] " with both.
// Once a file is set the line is shown even when it is 0.
TEST_F(ReporterTest, LineFormatAndPositionPrefixes)
{
    struct Case {
        const char *file;
        int line;
        const char *code;
        const char *argument;
        const char *expected;
    };
    const Case cases[] = {
        {"", 0, "SYNTAXERR", "x", "Quorvo-W-SYNTAXERR,  Syntax error: x"},
        {"", 12, "SYNTAXERR", "x", "Quorvo-W-SYNTAXERR,  [12] Syntax error: x"},
        {"f.c", 12, "SYNTAXERR", "x", "Quorvo-W-SYNTAXERR,  [f.c:12] Syntax error: x"},
        {"f.c", 0, "SYNTAXERR", "x", "Quorvo-W-SYNTAXERR,  [f.c:0] Syntax error: x"},
        // A code absent from the catalogue: the prefix, a blank and the argument.
        {"f.c", 3, "NOSUCHCOD", "arg", "Quorvo-W-NOSUCHCOD,  [f.c:3]  arg"},
        // Markers inside the file name or the argument are never substituted again.
        {"%2.c", 4, "SYNTAXERR", "%1 and %2", "Quorvo-W-SYNTAXERR,  [%2.c:4] Syntax error: %1 and %2"},
        {"", 0, "INCLTYPER", "d%1", "Quorvo-W-INCLTYPER,  d%1 is not a directory "},
        // A text with only %1 takes the prefix there.
        {"g.c", 9, "NOMESSDEF", "ignored", "Quorvo-W-NOMESSDEF,  no message for [g.c:9] "},
    };
    // Neighbouring rows differ in file or line, so none of them is held back as a repeat of the
    // one before.
    for (const Case &c : cases) {
        lines.clear();
        set_message_file(c.file);
        set_message_line(c.line);
        report_warning(c.code, c.argument);
        ASSERT_EQ(lines.size(), 1u) << c.expected;
        EXPECT_EQ(lines[0], c.expected);
    }
}

TEST_F(ReporterTest, ReportMessageSetsThePositionAndIgnoresUnknownKinds)
{
    report_message(MSG_ERROR, "SYNTAXERR", "e", "a.c", 7);
    report_message(MSG_INFORMATION, "SYNTAXERR", "i", "b.c", 8);
    // Kinds 5 and -1 write and count nothing, yet they still move the position to c.c:9, which the
    // last check relies on.
    report_message(5, "SYNTAXERR", "none", "c.c", 9);
    report_message(-1, "SYNTAXERR", "none", "c.c", 9);
    EXPECT_EQ(lines, (std::vector<std::string>{"Quorvo-E-SYNTAXERR,  [a.c:7] Syntax error: e",
                                               "Quorvo-I-SYNTAXERR,  [b.c:8] Syntax error: i"}));
    EXPECT_EQ(error_count(), 1);
    EXPECT_EQ(warning_count(), 0);
    // A direct report afterwards carries the analyser's last position.
    report_warning("SYNTAXERR", "w");
    EXPECT_EQ(lines.back(), "Quorvo-W-SYNTAXERR,  [c.c:9] Syntax error: w");
}

TEST_F(ReporterTest, RepeatsAtTheSamePositionAreCountedButHidden)
{
    report_message(MSG_WARNING, "SYNTAXERR", "a", "f.c", 1);
    report_message(MSG_WARNING, "SYNTAXERR", "b", "f.c", 1);  // repeat: hidden
    report_message(MSG_WARNING, "SYNTAXERR", "c", "f.c", 2);
    report_message(MSG_WARNING, "SYNTAXERR", "d", "f.c", 1);  // not a repeat of the previous one
    // The kind does not matter for hiding: this error is held back because a warning came just
    // before at the same place.
    report_message(MSG_ERROR, "SYNTAXERR", "e", "f.c", 1);    // repeat of an error: hidden
    report_message(MSG_INFORMATION, "SYNTAXERR", "f", "f.c", 1);  // repeats of informations are shown
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Quorvo-W-SYNTAXERR,  [f.c:1] Syntax error: a",
                         "Quorvo-W-SYNTAXERR,  [f.c:2] Syntax error: c",
                         "Quorvo-W-SYNTAXERR,  [f.c:1] Syntax error: d",
                         "Quorvo-I-SYNTAXERR,  [f.c:1] Syntax error: f",
                     }));
    // Warnings a, b, c and d all count although b was hidden, and so does the hidden error e.
    EXPECT_EQ(warning_count(), 4);
    EXPECT_EQ(error_count(), 1);
}

// Errors and warnings have separate limits, 60 and 120 shown lines. The 61st error and the 121st
// warning are counted but not written.
TEST_F(ReporterTest, ConsoleLimitsOfErrorsAndWarnings)
{
    // The line number changes each time, so only the limit can hide a message, not the rule on
    // repeats.
    for (int i = 1; i <= 61; ++i)
        report_message(MSG_ERROR, "SYNTAXERR", "e", "f.c", i);
    for (int i = 1; i <= 121; ++i)
        report_message(MSG_WARNING, "SYNTAXERR", "w", "g.c", i);
    EXPECT_EQ(lines.size(), 60u + 120u);
    EXPECT_EQ(error_count(), 61);
    EXPECT_EQ(warning_count(), 121);
    // Index 59 is the sixtieth and last error shown; the warnings follow it.
    EXPECT_EQ(lines[59], "Quorvo-E-SYNTAXERR,  [f.c:60] Syntax error: e");
    EXPECT_EQ(lines.back(), "Quorvo-W-SYNTAXERR,  [g.c:120] Syntax error: w");
}

TEST_F(ReporterTest, SourceBytesAreWrittenUnchangedInAUtf8Locale)
{
    // A UTF-8 locale is where decoding and encoding again would damage bytes that are not valid
    // UTF-8.
    std::setlocale(LC_ALL, "C.UTF-8");
    const char name[] = "caf\xe9\xff.c";  // not valid UTF-8
    report_message(MSG_WARNING, "SYNTAXERR", text_from_bytes("\x80\xc3\xa9"), name, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Quorvo-W-SYNTAXERR,  [caf\xe9\xff.c:1] Syntax error: \x80\xc3\xa9");
    // Ordinary Unicode text must also leave as UTF-8, so both sources of text share one way out.
    EXPECT_EQ(message_bytes(QString::fromUtf8("\xc3\xa9t\xc3\xa9")), "\xc3\xa9t\xc3\xa9");
}

// The summary and the exit statuses run the whole end of the process.
struct SummaryCase {
    int errors;
    int warnings;
    bool hidden;
    // A regular expression, hence the escaped parentheses; the final $ demands that nothing
    // follows the summary.
    const char *expected;
    int status;
};

class SummaryTest : public ReporterTest, public testing::WithParamInterface<SummaryCase> {};

TEST_P(SummaryTest, EndExecutionWritesTheSummaryAndExits)
{
    const SummaryCase c = GetParam();
    // Without a sink the lines go to standard error, which the exit check reads.
    set_report_sink(nullptr);
    // The statement runs in a child process, so its counts and its exit do not touch the other
    // tests.
    EXPECT_EXIT(
        {
            for (int i = 0; i < c.errors; ++i)
                report_message(MSG_ERROR, "SYNTAXERR", "e", "f.c", c.hidden ? 1 : i + 1);
            for (int i = 0; i < c.warnings; ++i)
                report_message(MSG_WARNING, "SYNTAXERR", "w", "g.c", i + 1);
            report_information("NOSUCHCOD", "only an information");
            end_execution();
        },
        testing::ExitedWithCode(c.status), testing::ContainsRegex(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, SummaryTest,
    testing::Values(
        SummaryCase{0, 0, false, "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n$", 0},
        SummaryCase{0, 2, false, "Quorvo-I-ENDNOEWAR,  End of execution with 2 warning\\(s\\)\n$", 3},
        SummaryCase{3, 0, false, "Quorvo-I-ENDERRNWR,  End of execution with 3 error\\(s\\)\n$", 5},
        SummaryCase{2, 5, false, "Quorvo-I-ENDERRWAR,  End of execution with 2 error\\(s\\) and 5 warning\\(s\\)\n$",
                    5},
        SummaryCase{2, 0, true,
                    "Quorvo-I-MORERWALI,  more detailed Errors/Warnings can be found in file \n"
                    "Quorvo-I-ENDERRNWR,  End of execution with 2 error\\(s\\)\n$",
                    5},
        // Beyond the console limits: counted in the summary, announced by MORERWALI.
        SummaryCase{61, 0, false,
                    "only an information\n"
                    "Quorvo-I-MORERWALI,  more detailed Errors/Warnings can be found in file \n"
                    "Quorvo-I-ENDERRNWR,  End of execution with 61 error\\(s\\)\n$",
                    5},
        SummaryCase{60, 120, false,
                    "only an information\n"
                    "Quorvo-I-ENDERRWAR,  End of execution with 60 error\\(s\\) and 120 warning\\(s\\)\n$",
                    5},
        SummaryCase{0, 121, false,
                    "only an information\n"
                    "Quorvo-I-MORERWALI,  more detailed Errors/Warnings can be found in file \n"
                    "Quorvo-I-ENDNOEWAR,  End of execution with 121 warning\\(s\\)\n$",
                    3}));

// MatchesRegex has to match the entire output, so a summary after the message would make these
// checks fail.
TEST_F(ReporterTest, FatalAndInternalErrorsEndTheProcessWithoutSummary)
{
    set_report_sink(nullptr);
    EXPECT_EXIT(
        {
            set_message_file("f.c");
            set_message_line(2);
            report_fatal_error("SYNTAXERR", "bad");
        },
        testing::ExitedWithCode(7), testing::MatchesRegex("Quorvo-F-SYNTAXERR,  \\[f.c:2\\] Syntax error: bad\n"));
    // The code is not in the fixture's catalogue, so the two usual blanks are followed by an empty
    // prefix, one more blank and the argument.
    EXPECT_EXIT(report_message(MSG_INTERNAL, "ERRINTFCT", "x", "", 0), testing::ExitedWithCode(9),
                testing::MatchesRegex("Quorvo-S-ERRINTFCT,   x\n"));
}

}  // namespace
