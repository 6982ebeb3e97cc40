// The tool as a process: start-up failures, bad command lines and clean runs, compared with
// their exact standard-error text and exit status.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string fixtures = ZV_FIXTURES;
// Expected alone, with no identity line: the variable is checked before the banner is printed and
// before the command line is judged, since the case with only -S expects this text too. An empty
// value counts as unset.
const std::string QUORVODIR_MISSING = "Fatal Error: please setup QUORVODIR environment variable.\n";
// Ends only the runs with no counted warning. Runs that warn end with ENDNOEWAR and their count
// instead.
const std::string CLEAN_END = "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";
// The first operand has to be a std::string, because + can't join two character arrays.
const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters, digits and underscores. In the environment a null pointer removes a variable,
// while "" sets it to an empty value.
struct RunCase {
    const char *name;
    std::vector<std::string> arguments;
    EnvironmentChanges environment;
    std::string errors;
    int status;
};

// GoogleTest finds this by argument-dependent lookup; without it a failed case would be reported
// as a dump of the struct's bytes.
void PrintTo(const RunCase &c, std::ostream *os) { *os << c.name; }

class ToolRuns : public testing::TestWithParam<RunCase> {};

// The whole error text is compared, so a message that is extra, absent, reworded or out of order
// fails the case.
TEST_P(ToolRuns, WriteExactlyTheExpectedMessagesAndStatus)
{
    const RunCase &c = GetParam();
    // Every case gets its own copy of the fixtures and the tool runs inside that directory, so the
    // rows can use bare names such as @files.opt, and an out.ptu written by one case is gone
    // before the next.
    const WorkDirectory work({"empty.c", "files.opt", "continued.opt", "long_word.opt", "bad_value.opt"});
    const ToolRun run = run_tool(c.arguments, c.environment, work.path());
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(run.status, c.status);
    // Messages belong on standard error, even for a failed run; nothing may reach standard output.
    EXPECT_EQ(run.output, "");
}

// 300 letters and a two-character suffix give 302 characters. The message is expected to repeat
// the overlong word uncut, so this has to match the word in long_word.opt.
const std::string long_name = std::string(300, 'x') + ".c";

// Status 7 goes with a missing QUORVODIR or a bad command line, 3 with counted warnings and 0 with
// a clean end. It isn't the warning count: RepeatedWarningIsCountedNotShown counts 2 and still
// expects 3. The warning about a missing locale directory comes before the banner and isn't
// counted, so those runs end with 0 warning and status 0. TAVEL_SUPPRESS_COPYRIGHT drops the
// rights statement whether it is empty or set to "no". The rows with percent signs check that the
// user's text is printed as it stands and not used as a format.
INSTANTIATE_TEST_SUITE_P(
    Table, ToolRuns,
    testing::Values(
        // Start-up.
        RunCase{"QuorvodirUnset", {"empty.c", "out.ptu"}, {{"QUORVODIR", nullptr}}, QUORVODIR_MISSING, 7},
        RunCase{"QuorvodirEmpty", {"empty.c", "out.ptu"}, {{"QUORVODIR", ""}}, QUORVODIR_MISSING, 7},
        RunCase{"QuorvodirUnsetBeforeABadCommandLine", {"-S"}, {{"QUORVODIR", nullptr}}, QUORVODIR_MISSING, 7},
        RunCase{"QuorvodirNamesAFile",
                {"empty.c", "out.ptu"},
                {{"QUORVODIR", "empty.c"}},
                "Warning: directory doesn't exist 'empty.c/lib/locale'\n" + BANNER + CLEAN_END,
                0},
        RunCase{"QuorvodirWithPercent",
                {"empty.c", "out.ptu"},
                {{"QUORVODIR", "/nonexistent/%1%s%"}},
                "Warning: directory doesn't exist '/nonexistent/%1%s%/lib/locale'\n" + BANNER + CLEAN_END,
                0},
        RunCase{"QuorvodirWithFinalSlash", {"empty.c", "out.ptu"}, {{"QUORVODIR", ZV_DATA_DIR "/"}}, BANNER + CLEAN_END, 0},
        RunCase{"CopyrightSuppressedByAnEmptyValue",
                {"empty.c", "out.ptu"},
                {{"TAVEL_SUPPRESS_COPYRIGHT", ""}},
                std::string(IDENTITY_LINE) + CLEAN_END,
                0},
        // Bad command lines: the identity line first, then the engine, the usage and CMDFATALE.
        RunCase{"NoArgument", {}, {}, BANNER + command_error("Argument missing, tested_file"), 7},
        RunCase{"OnlyTheTestedFile", {"empty.c"}, {}, BANNER + command_error("Argument missing, generated_file"), 7},
        RunCase{"AmbiguousS", {"empty.c", "out.ptu", "-S"}, {}, BANNER + command_error("Ambiguous option, S"), 7},
        RunCase{"InclxIsUnknown",
                {"empty.c", "out.ptu", "-INCLX=dir"},
                {},
                BANNER + command_error("Unknown option, INCLX"),
                7},
        RunCase{"LonePrefix", {"empty.c", "out.ptu", "-"}, {}, BANNER + command_error("Unknown option, "), 7},
        RunCase{"ThirdPositional",
                {"empty.c", "out.ptu", "more.c"},
                {},
                BANNER + command_error("Too many arguments invalid argument, more.c"),
                7},
        RunCase{"RestrictionWithoutValue",
                {"empty.c", "out.ptu", "-RESTRICTION"},
                {},
                BANNER + command_error("Mandatory argument for this option, "
                                       "RESTRICTION=NOEXCEP|NOIMAGE|NOPOS|KR|ANSI|NOSQLSAV|SEPAR|NOALLOC"),
                7},
        RunCase{"PercentInAnArgument",
                {"empty.c", "out.ptu", "-%1%2%s"},
                {},
                BANNER + command_error("Unknown option, %1%2%s"),
                7},
        RunCase{"SourceBytesUnchanged",
                {"empty.c", "out.ptu", "-\xe9\xff"},
                {},
                BANNER + command_error("Unknown option, \xe9\xff"),
                7},
        RunCase{"SourceBytesUnchangedInUtf8",
                {"empty.c", "out.ptu", "-\xe9\xff"},
                {{"LANG", "C.UTF-8"}},
                BANNER + command_error("Unknown option, \xe9\xff"),
                7},
        RunCase{"UnreadableOptionFile",
                {"@/nonexistent/zv.opt"},
                {},
                BANNER + command_error("File not found /nonexistent/zv.opt"),
                7},
        RunCase{"OptionFileIsADirectory", {"-OPTION=."}, {}, BANNER + command_error("File not found ."), 7},
        RunCase{"OverlongWordInAnOptionFile",
                {"@long_word.opt"},
                {},
                BANNER + command_error("Arg length too large, " + long_name),
                7},
        RunCase{"BadValueInAnOptionFile",
                {"-INSERT", "@bad_value.opt"},
                {},
                BANNER + command_error("Ambiguous value of option, no"),
                7},
        RunCase{"OptionFilePathIsNotExpanded",
                {"@$ZV_DIR/files.opt"},
                {{"ZV_DIR", "."}},
                BANNER + command_error("File not found $ZV_DIR/files.opt"),
                7},
        RunCase{"CopyrightSuppressedBeforeABadCommandLine",
                {"empty.c", "out.ptu", "-XT=256"},
                {{"TAVEL_SUPPRESS_COPYRIGHT", "no"}},
                IDENTITY_LINE + command_error("Arg value too large, 256"),
                7},
        // Clean runs.
        RunCase{"Clean", {"empty.c", "out.ptu"}, {}, BANNER + CLEAN_END, 0},
        RunCase{"CleanPreproOnly", {"empty.c", "out.ptu", "-PREPRO_ONLY"}, {}, BANNER + CLEAN_END, 0},
        RunCase{"OptionFileWithoutFinalNewline", {"@files.opt"}, {}, BANNER + CLEAN_END, 0},
        RunCase{"OptionFileWithContinuationsAndReferences",
                {"-option=continued.opt"},
                {{"ZV_NAME", "empty"}},
                BANNER + CLEAN_END,
                0},
        RunCase{"TavellanAnyValue", {"empty.c", "out.ptu"}, {{"TAVELLAN", "fra"}}, BANNER + CLEAN_END, 0},
        // Warnings of the option analysis.
        RunCase{"OptionWarnings",
                {"empty.c", "out.ptu", "-INCL=/nonexistent/zv,.", "-CLASS=X", "-RESTRICTION=KR,ANSI"},
                {},
                BANNER + "Quorvo-W-INCLTYPER,  /nonexistent/zv is not a directory \n"
                         "Quorvo-W-OPCLASSIMP,  The option CLASS is allowed only with C++ language \n"
                         "Quorvo-W-CMDERREUR,  Bad command: improper RESTR=KR option\n"
                         "Quorvo-I-ENDNOEWAR,  End of execution with 3 warning(s)\n",
                3},
        // A second INCLTYPER repeats the code and the position of the first: counted, not shown.
        RunCase{"RepeatedWarningIsCountedNotShown",
                {"empty.c", "out.ptu", "-INCL=/nonexistent/a", "-INCL=/nonexistent/b"},
                {},
                BANNER + "Quorvo-W-INCLTYPER,  /nonexistent/a is not a directory \n"
                         "Quorvo-I-MORERWALI,  more detailed Errors/Warnings can be found in file \n"
                         "Quorvo-I-ENDNOEWAR,  End of execution with 2 warning(s)\n",
                3},
        RunCase{"KrAloneIsClean", {"empty.c", "out.ptu", "-RESTRICTION=kr"}, {}, BANNER + CLEAN_END, 0}),
    [](const testing::TestParamInfo<RunCase> &info) { return std::string(info.param.name); });

// The catalogues are chosen by the locale's name: a French locale gives a French run from the
// identity line to the summary.
const std::string FRENCH_BANNER = "Quorvo-I-STARTEXEC,  Quorvo Analyseur de code source C 8.3.0.1.342.020\n"
                                  "Quorvo-I-COPYRIGHT,  Copyright (C) Quorvo. Tous droits r\u00e9serv\u00e9s.\n";

// Covers what the locale must change, the message text, and what it must leave alone: the message
// codes, the exit status and the strings in the preprocessed file.
TEST(Translations, FrenchLocaleGivesAFrenchRun)
{
    const WorkDirectory work({"french.c"});
    // LANG here replaces the LANG=C that a run has by default. With -PREPRO_ONLY the second
    // argument receives the preprocessed text, which is read back below.
    const ToolRun french = run_tool({"french.c", "french.i", "-PREPRO_ONLY"}, {{"LANG", "fr_FR.UTF-8"}}, work.path());
    // The warnings come in source order, each with its file and line; the option warnings in the
    // table have no such position.
    EXPECT_EQ(french.errors, FRENCH_BANNER +
                                 "Quorvo-W-FILNOTANA,  [./french.c:1] Le fichier absent.h n'est pas analys\u00e9\n"
                                 "Quorvo-W-DIVISZERO,  [./french.c:2] Division par z\u00e9ro dans #if\n"
                                 "Quorvo-I-ENDNOEWAR,  Fin d'ex\u00e9cution avec 2 avertissement(s)\n");
    EXPECT_EQ(french.status, 3);
    // The digraph of the string is the program's data: it reaches the output as written.
    EXPECT_NE(work.file("french.i").find("\"function <%s:%d>\""), std::string::npos) << work.file("french.i");
}

// Runs the same bad command line under both locales, so that LANG alone accounts for the
// difference.
TEST(Translations, FrenchLocaleGivesFrenchCommandLineErrors)
{
    const WorkDirectory work({"french.c"});
    const ToolRun untranslated = run_tool({"french.c"}, {}, work.path());
    EXPECT_EQ(untranslated.errors, std::string(IDENTITY_LINE) + COPYRIGHT_LINE +
                                       command_error("Argument missing, generated_file"));

    const ToolRun french = run_tool({"french.c"}, {{"LANG", "fr_FR.UTF-8"}}, work.path());
    EXPECT_EQ(french.status, 7);
    const std::string &errors = french.errors;
    // With position 0, rfind can match only at the start, so this is a prefix test. The rest of
    // the usage text isn't compared; the last line is checked separately below.
    EXPECT_EQ(errors.rfind(FRENCH_BANNER + "Quorvo Analyse de commande : Argument manquant, fichier_genere\n"
                           "Utilisation de tavelstart :\n\t<fichier_teste>\n", 0), 0u) << errors;
    const std::string fatal = "Quorvo-F-CMDFATALE,  Ligne de commande erron\u00e9e \n";
    // Must stop the test here: with a shorter text the unsigned subtraction below would wrap round
    // and substr would throw.
    ASSERT_GE(errors.size(), fatal.size());
    EXPECT_EQ(errors.substr(errors.size() - fatal.size()), fatal) << errors;
}

}  // namespace
