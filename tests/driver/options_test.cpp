// The tool's options: the settings and the command-line echo that analyse_command_line builds,
// the warnings it raises, and the end of the run for a bad command line.
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "driver/options.h"
#include "driver_helpers.h"
#include "generator/settings.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies each node's text into a std::string, in list order, so that EXPECT_EQ compares characters
// and not the addresses held by the nodes. The flags are dropped. A null text must not reach this
// function, since a std::string cannot be built from a null pointer.
std::vector<std::string> texts_of(const NameList &list)
{
    std::vector<std::string> texts;
    for (const NameNode &node : list)
        texts.emplace_back(node.text);
    return texts;
}

// Runs the option analysis in-process and gathers its warnings. The settings and the reporter are
// global and outlive each test, so a test must look at them after its own run() and before the
// next one.
class CommandLine : public testing::Test {
protected:
    void SetUp() override
    {
        register_messages();
        // The reporter shows a message only once for a given code and position and merely counts
        // repeats, so state carried over from an earlier test could hide a warning that this one
        // expects.
        reset_reporter();
        set_report_sink([this](const std::string &line) { messages.push_back(line); });
    }
    // The sink captures this fixture's address, so it has to be removed before the fixture is
    // destroyed; a later report would otherwise append to a dead vector.
    void TearDown() override { set_report_sink(nullptr); }

    // Runs the analysis over "ziriravodo" and the arguments; returns the echo.
    std::string run(const std::vector<std::string> &arguments)
    {
        std::vector<const char *> argv{"ziriravodo"};
        // The loop variable must stay a reference: argv borrows the character data of the caller's
        // strings, and pointers taken from a per-iteration copy would dangle before the analysis
        // starts.
        for (const std::string &argument : arguments)
            argv.push_back(argument.c_str());
        // Ends the vector with a null pointer, as main's argv does. The count passed on leaves it
        // out: for {"t.c", "g.ptu"} argv holds four entries and the count is 3.
        argv.push_back(nullptr);
        std::string echo;
        analyse_command_line(static_cast<int>(argv.size()) - 1, argv.data(), echo);
        // The echo is delivered twice, through the reference parameter and in the settings.
        // Checking here that both agree covers every test that calls run(), even those that ignore
        // its result.
        EXPECT_EQ(echo, settings.command_echo);
        return echo;
    }

    std::vector<std::string> messages;
};

// One invocation with the exact echo and the complete list of warnings it must produce. An empty
// messages list is a check too: the run must then raise no warning.
struct EchoCase {
    const char *name;
    std::vector<std::string> arguments;
    const char *tvltgt;  // null: unset
    std::string echo;
    std::vector<std::string> messages;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EchoCase; without it a failure would print the raw bytes of the row.
void PrintTo(const EchoCase &c, std::ostream *os) { *os << c.name; }

// CommandLine already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class CommandEcho : public CommandLine, public testing::WithParamInterface<EchoCase> {};

TEST_P(CommandEcho, RepeatsTheInvocationWithEnglishNamesInAFixedOrder)
{
    const EchoCase &c = GetParam();
    // Must be in place before run(), because TVLTGT supplies a default -STD_DEFINE. Unsetting it
    // for null rows keeps a value from the developer's own environment out of the echo.
    const ScopedVariable target("TVLTGT", c.tvltgt);
    // Gives the rows that contain $ZV_X a known value: "$ZV_X.c" must come back as "expanded.c".
    const ScopedVariable x("ZV_X", "expanded");
    EXPECT_EQ(run(c.arguments), c.echo);
    EXPECT_EQ(messages, c.messages);
}

// Has to name an existing directory, as the rows that pass it to -INCL expect no INCLTYPER warning
// for it.
const std::string fixtures = ZV_FIXTURES;
// The comparison is exact, so the two spaces after the comma and the one at the end belong to the
// expected text.
const std::string OPCLASSIMP = "Quorvo-W-OPCLASSIMP,  The option CLASS is allowed only with C++ language ";
const std::string CMDERREUR = "Quorvo-W-CMDERREUR,  Bad command: improper RESTR=KR option";

// Echo order does not depend on argument order: -INTEGRATE comes last in EveryOptionInReverseOrder
// and is echoed first. Abbreviated keywords are echoed in full, so "sep,noa" becomes
// "SEPAR,NOALLOC". In "-USE=(a),(b)" both values lose their closing parenthesis but only the first
// loses its opening one, which gives "a,(b". An escaped comma is echoed without its backslash, so
// "a\,b" looks like two values. Row names become test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandEcho,
    testing::Values(
        EchoCase{"FilesOnly", {"t.c", "g.ptu"}, nullptr, "ziriravodo \"t.c\" \"g.ptu\"", {}},
        EchoCase{"FrenchName", {"t.c", "g.ptu", "-INTEGRE=x.c"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -INTEGRATE=\"x.c\"", {}},
        EchoCase{"Parentheses", {"t.c", "g.ptu", "-integrate=(a.c,b.c)"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -INTEGRATE=\"a.c,b.c\"", {}},
        EchoCase{"OnlyTheFirstOpeningParenthesis", {"t.c", "g.ptu", "-USE=(a),(b)"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -USE=\"a,(b\"", {}},
        EchoCase{"EngineValues", {"$ZV_X.c", "g.ptu", "-SIM=$ZV_X,a\\,b"}, nullptr,
                 "ziriravodo \"expanded.c\" \"g.ptu\" -SIMULATE=\"expanded,a,b\"", {}},
        EchoCase{"EveryOptionInReverseOrder",
                 {"t.c", "g.ptu", "-UPDATE", "-STUDIO_LOG=log", "-RESTRICT_DIR_METRICS=r", "-ONE", "-METRICS=m", "-XT=3",
                  "-NOPATH", "-LANGUAGE=C", "-RESTRICTION=sep,noa", "-CLASS=K", "-PREPRO_ONLY", "-SERVICE=f",
                  "-STANDARD=std.ads", "-ADALINK=l.txt", "-SYMBTAB=s.smb", "-STD_DEFINE=d.def", "-DEFINE=A=1,B",
                  "-INCL=" + fixtures, "-INSERT", "-USE=u.h", "-SIMULATE=s.c", "-INTEGRATE=i.c"},
                 "/opt/t",
                 "ziriravodo \"t.c\" \"g.ptu\" -INTEGRATE=\"i.c\" -SIMULATE=\"s.c\" -USE=\"u.h\" -INSERT -INCL=\"" +
                     fixtures +
                     "\" -DEFINE=\"A=1,B\" -STD_DEFINE=\"d.def\" -SYMBTAB=s.smb -ADALINK=l.txt -STANDARD=std.ads "
                     "-SERVICE=f -PREPRO_ONLY -UPDATE -CLASS=K -RESTRICTION=\"SEPAR,NOALLOC\"",
                 {OPCLASSIMP}},
        EchoCase{"StdDefineFromTarget", {"t.c", "g.ptu"}, "/opt/t",
                 "ziriravodo \"t.c\" \"g.ptu\" -STD_DEFINE=\"/opt/t/ana/tvus_c.def\"", {}},
        EchoCase{"StdDefineFromEmptyTarget", {"t.c", "g.ptu"}, "",
                 "ziriravodo \"t.c\" \"g.ptu\" -STD_DEFINE=\"/ana/tvus_c.def\"", {}},
        EchoCase{"UpdateAbbreviated", {"t.c", "g.ptu", "-up"}, nullptr, "ziriravodo \"t.c\" \"g.ptu\" -UPDATE", {}},
        EchoCase{"ServiceAlone", {"t.c", "g.ptu", "-SERVICE=f"}, nullptr, "ziriravodo \"t.c\" \"g.ptu\" -SERVICE=f", {}},
        EchoCase{"Class", {"t.c", "g.ptu", "-CLASSE=X"}, nullptr, "ziriravodo \"t.c\" \"g.ptu\" -CLASS=X", {OPCLASSIMP}},
        EchoCase{"NotEchoed", {"t.c", "g.ptu", "-STUDIO_LOG=l", "-METRICS=m", "-XT=1", "-LANGUAGE=C", "-NOPATH"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\"", {}},
        EchoCase{"MissingDirectoryStillEchoed", {"t.c", "g.ptu", "-INCL=/nonexistent/zv"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -INCL=\"/nonexistent/zv\"",
                 {"Quorvo-W-INCLTYPER,  /nonexistent/zv is not a directory "}},
        EchoCase{"KeywordsInEnglish", {"t.c", "g.ptu", "-RESTRICTION=kr"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -RESTRICTION=\"KR\"", {}},
        EchoCase{"KrWithAnsi", {"t.c", "g.ptu", "-RESTRICTION=KR,ANSI"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -RESTRICTION=\"KR,ANSI\"", {CMDERREUR}},
        EchoCase{"KrAndAnsiGivenApart", {"t.c", "g.ptu", "-RESTRICTION=ansi", "-restriction=k"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -RESTRICTION=\"ANSI,KR\"", {CMDERREUR}},
        // Only the first value of all the option's occurrences loses an opening parenthesis.
        EchoCase{"ParenthesesOverRepeatedOptions", {"t.c", "g.ptu", "-INTEGRATE=(a,b)", "-INTEGRE=(c,d)"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -INTEGRATE=\"a,b,(c,d\"", {}},
        EchoCase{"LoneParentheses", {"t.c", "g.ptu", "-DEFINE=(,)"}, nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -DEFINE=\",\"", {}},
        EchoCase{"GivenStdDefineWinsOverTarget", {"t.c", "g.ptu", "-DEFINE_STD=$ZV_X.def"}, "/opt/t",
                 "ziriravodo \"t.c\" \"g.ptu\" -STD_DEFINE=\"expanded.def\"", {}},
        EchoCase{"FrenchNamesEchoInEnglish",
                 {"t.c", "g.ptu", "-SIMULE=s.c", "-UTILISE=u.h", "-INSERE", "-DEFINIR=D", "-TABSYMB=s", "-ADALIEN=a",
                  "-PREPRO_SEUL", "-MISE_A_JOUR", "-CLASSE=K", "-RESTRICTION=nopos"},
                 nullptr,
                 "ziriravodo \"t.c\" \"g.ptu\" -SIMULATE=\"s.c\" -USE=\"u.h\" -INSERT -DEFINE=\"D\" -SYMBTAB=s "
                 "-ADALINK=a -PREPRO_ONLY -UPDATE -CLASS=K -RESTRICTION=\"NOPOS\"",
                 {OPCLASSIMP}},
        // The second INCLTYPER repeats the first one's code and position: it is counted, not shown.
        EchoCase{"SeveralMissingDirectories", {"t.c", "g.ptu", "-INCL=(/nonexistent/a," + fixtures + ",/nonexistent/b)"},
                 nullptr, "ziriravodo \"t.c\" \"g.ptu\" -INCL=\"/nonexistent/a," + fixtures + ",/nonexistent/b\"",
                 {"Quorvo-W-INCLTYPER,  /nonexistent/a is not a directory "}}),
    [](const testing::TestParamInfo<EchoCase> &info) { return std::string(info.param.name); });

struct RestrictionCase {
    std::vector<std::string> arguments;
    CDialect dialect;
};

// These rows have no name of their own, so a failure is identified by its arguments.
void PrintTo(const RestrictionCase &c, std::ostream *os) { *os << printable(c.arguments); }

class Restrictions : public CommandLine, public testing::WithParamInterface<RestrictionCase> {};

// Checks the dialect left in the settings; the warning for KR combined with ANSI is covered by the
// echo table.
TEST_P(Restrictions, KrAloneSwitchesAnsiOff)
{
    std::vector<std::string> arguments{"t.c", "g.ptu"};
    // The two file names come first because each command line here needs them; the row adds only
    // its restrictions.
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    run(arguments);
    EXPECT_EQ(settings.dialect, GetParam().dialect);
}

// The empty row fixes ansi as the default. KR selects the traditional dialect even when another
// keyword such as NOPOS is given in a separate option, but ANSI beside it keeps ansi.
INSTANTIATE_TEST_SUITE_P(Table, Restrictions,
                         testing::Values(RestrictionCase{{}, CDialect::ansi},
                                         RestrictionCase{{"-RESTRICTION=kr"}, CDialect::traditional},
                                         RestrictionCase{{"-RESTRICTION=KR", "-RESTRICTION=NOPOS"},
                                                         CDialect::traditional},
                                         RestrictionCase{{"-RESTRICTION=KR,ANSI"}, CDialect::ansi},
                                         RestrictionCase{{"-RESTRICTION=ansi"}, CDialect::ansi},
                                         RestrictionCase{{"-RESTRICTION=NOEXCEP,SEPAR"}, CDialect::ansi}));

TEST_F(CommandLine, FillsTheSettingsFromTheOptions)
{
    // With TVLTGT set, std_define_file would receive a default path and the check for an empty
    // string below would fail.
    const ScopedVariable target("TVLTGT", nullptr);
    run({"t.c", "g.ptu", "-INTEGRE=a.c,b.c", "-SIMULATE=s.c", "-USE=u.h", "-INCL=" + fixtures + ",/nonexistent/zv",
         "-DEFINE=A,B=2", "-INSERT", "-SYMBTAB=s.smb", "-SERVICE=f", "-STUDIO_LOG=log", "-CLASS=K",
         "-ADALINK=l", "-STANDARD=st", "-METRICS=m"});
    EXPECT_EQ(settings.tested_file, "t.c");
    EXPECT_EQ(settings.generated_file, "g.ptu");
    // The extra parentheses keep the comma between the braces from being read as a macro argument
    // separator; the one-element lists do without them.
    EXPECT_EQ(texts_of(settings.integrated_files), (std::vector<std::string>{"a.c", "b.c"}));
    EXPECT_EQ(texts_of(settings.simulated_files), std::vector<std::string>{"s.c"});
    EXPECT_EQ(texts_of(settings.used_files), std::vector<std::string>{"u.h"});
    // The missing directory is reported and left out of this list, although the command echo still
    // repeats it.
    EXPECT_EQ(texts_of(settings.include_directories), std::vector<std::string>{fixtures});
    EXPECT_EQ(texts_of(settings.defined_macros), (std::vector<std::string>{"A", "B=2"}));
    EXPECT_TRUE(settings.insert_mode);
    EXPECT_FALSE(settings.prepro_only);
    EXPECT_FALSE(settings.update_mode);
    // This is the preprocessor's own copy of the switch, an integer kept apart from
    // settings.prepro_only; both must agree.
    EXPECT_EQ(prepro_only_option, 0);
    EXPECT_EQ(settings.std_define_file, "");
    EXPECT_EQ(settings.symbtab_file, "s.smb");
    EXPECT_EQ(settings.service_name, "f");
    EXPECT_EQ(settings.studio_log_file, "log");
    EXPECT_EQ(settings.class_name, "K");
    EXPECT_EQ(settings.ada_link_file, "l");
    EXPECT_EQ(settings.standard_file, "st");
    EXPECT_EQ(settings.metrics_directory, "m");
    EXPECT_TRUE(settings.metrics_given);
    // The warnings come in the order of the analysis steps.
    EXPECT_EQ(messages, (std::vector<std::string>{"Quorvo-W-INCLTYPER,  /nonexistent/zv is not a directory ",
                                                  OPCLASSIMP}));
}

// Covers the English and French names and a two-letter, lower-case abbreviation of each. The
// spelling is streamed into the checks because the loop would otherwise hide which one failed.
TEST_F(CommandLine, UpdateSetsTheUpdateMode)
{
    for (const char *spelling : {"-UPDATE", "-up", "-MISE_A_JOUR", "-mi"}) {
        run({"t.c", "g.ptu", spelling});
        EXPECT_TRUE(settings.update_mode) << spelling;
        EXPECT_FALSE(settings.insert_mode) << spelling;
    }
}

TEST_F(CommandLine, ListTextsAreTheTextTablesCopiesWithCleanFlags)
{
    run({"t.c", "g.ptu", "-INTEGRATE=x.c", "-DEFINE=x.c"});
    ASSERT_EQ(settings.integrated_files.size(), 1u);
    ASSERT_EQ(settings.defined_macros.size(), 1u);
    // Compares addresses, not characters: the list must hold the very pointer that the text table
    // returns for "x.c". The next check follows from this, as the same text in two different lists
    // is stored once.
    EXPECT_EQ(settings.integrated_files[0].text, intern_text("x.c"));
    EXPECT_EQ(settings.defined_macros[0].text, settings.integrated_files[0].text);
    EXPECT_EQ(settings.integrated_files[0].flag, 0);
}

TEST_F(CommandLine, AnEmptyListValueStaysAnEmptyText)
{
    // Removing both parentheses leaves nothing between them, yet the option still counts as given
    // with one value, so the list has one node and is not empty.
    run({"t.c", "g.ptu", "-USE=()"});
    ASSERT_EQ(settings.used_files.size(), 1u);
    // Code such as texts_of builds strings straight from the node's text and relies on it never
    // being null.
    ASSERT_NE(settings.used_files[0].text, nullptr);
    EXPECT_STREQ(settings.used_files[0].text, "");
}

TEST_F(CommandLine, PreproOnlyReachesThePreprocessor)
{
    // Uses the French name, and both places that hold the switch have to follow it.
    run({"t.c", "g.ptu", "-PREPRO_SEUL"});
    EXPECT_TRUE(settings.prepro_only);
    EXPECT_EQ(prepro_only_option, 1);
}

TEST_F(CommandLine, AGivenStdDefineWinsOverTheTarget)
{
    // On its own this value would give "/opt/t/ana/tvus_c.def"; the explicit option has to replace
    // it in the settings as well as in the echo.
    const ScopedVariable target("TVLTGT", "/opt/t");
    run({"t.c", "g.ptu", "-STD_DEFINE=mine.def"});
    EXPECT_EQ(settings.std_define_file, "mine.def");
}

TEST_F(CommandLine, AnAbsentMetricsOptionLeavesItsFlagOff)
{
    run({"t.c", "g.ptu"});
    // The flag records whether the option was present, separately from the directory text, which
    // is empty here.
    EXPECT_FALSE(settings.metrics_given);
    EXPECT_EQ(settings.metrics_directory, "");
    EXPECT_TRUE(settings.integrated_files.empty());
    EXPECT_TRUE(settings.include_directories.empty());
}

TEST_F(CommandLine, ReadsAnOptionFile)
{
    // The '@' argument is replaced by the contents of the named file, which supplies even the two
    // file names. Arguments after it are still read: -INSERT follows the file here, but the echo
    // puts it in its fixed place before -DEFINE.
    run({"@" + fixtures + "/tool.opt", "-INSERT"});
    EXPECT_EQ(settings.tested_file, "calc.c");
    EXPECT_EQ(settings.generated_file, "calc.ptu");
    EXPECT_EQ(texts_of(settings.integrated_files), (std::vector<std::string>{"io.c", "util.c"}));
    EXPECT_EQ(texts_of(settings.defined_macros), std::vector<std::string>{"NAME=a b"});
    EXPECT_EQ(settings.command_echo, "ziriravodo \"calc.c\" \"calc.ptu\" -INTEGRATE=\"io.c,util.c\" -INSERT "
                                     "-DEFINE=\"NAME=a b\" -RESTRICTION=\"KR\"");
}

using CommandLineDeathTest = CommandLine;

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test program.
// GoogleTest runs suites whose name ends in DeathTest before the others.
TEST_F(CommandLineDeathTest, ABadCommandLineEndsTheRunWithCmdfatale)
{
    // The expected text is matched against the child's standard error. With the fixture's sink
    // still installed, the final CMDFATALE line would go into the messages vector and the match
    // would fail.
    set_report_sink(nullptr);
    const std::vector<std::vector<std::string>> bad{{"t.c"}, {"t.c", "g.ptu", "-S"}, {"t.c", "g.ptu", "-INCLX=dir"},
                                                    {"t.c", "g.ptu", "x.c"}};
    // Paired by index with the command lines above, so a row added to one array needs its
    // counterpart in the other.
    const char *const expected[] = {"Argument missing, generated_file", "Ambiguous option, S",
                                    "Unknown option, INCLX", "Too many arguments invalid argument, x.c"};
    // The pattern is anchored at both ends: the engine's message comes first, then the usage text,
    // and the CMDFATALE line must be the last output.
    for (std::size_t i = 0; i < bad.size(); ++i)
        EXPECT_EXIT(run(bad[i]), testing::ExitedWithCode(7),
                    std::string("^Quorvo Command analysis : ") + expected[i] +
                        "\nUsage tavelstart:\n.*SERVICE=<service_name>]\n\t\\[-UPDATE\\]\n\nQuorvo-F-CMDFATALE,  Wrong command line \n$");
}

}  // namespace
