// The command-line engine: option matching over the name columns, keyword values, value checks,
// positional parameters, option files, $NAME references and the error messages.
#include "driver/command_engine.h"
#include "driver/options.h"
#include "driver_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int OK = -1;

// The full usage text that a failed analysis of the tool's command prints after its error line.
// The tests compare it character for character, and the engine adds one more line end after it,
// hence the "\n" in the comparisons.
const char *const TOOL_USAGE =
    "\nUsage tavelstart:\n\t<tested_file>\n\t<generated_file>\n\t[-LANGUAGE=<language_name>]\n"
    "\t[-INTEGRATE=<integrated_file>[,integrated_file]]\n\t[-SIMULATE=<simulated_file>[,simulated_file]]\n"
    "\t[-INSERT]\n\t[-USE=<used_file>[,used_file]]\n\t[-INCL=<directory>[,directory]]\n"
    "\t[-DEFINE=<identifier>[,identifier]]\n\t[-STD_DEFINE=<define_file>]\n\t[-ADALINK=<ada_link_file>]\n"
    "\t[-NOPATH]\n\t[-SYMBTAB=<symbtab_file>]\n\t[-PREPRO_ONLY]\n"
    "\t[-RESTRICTION=<NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP>"
    "[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]\n"
    "\t[-STANDARD=<ada_standard_file>]\n\t[-CLASS=<class_name>]\n\t[-SERVICE=<service_name>]\n\t[-UPDATE]\n";

// The keywords as they follow the option name in the MANDATORY_ARGUMENT message. The order is the
// reverse of the one in TOOL_USAGE, so the two texts cannot share a constant.
const char *const RESTRICTION_CHOICES = "NOEXCEP|NOIMAGE|NOPOS|KR|ANSI|NOSQLSAV|SEPAR|NOALLOC";

// Puts both positional parameters in front of the given options. Without them a case could end in
// ARGUMENT_MISSING instead of the result it is about.
std::vector<std::string> with_files(std::vector<std::string> options)
{
    // The parameter is a copy, so the insertion leaves the caller's list alone.
    options.insert(options.begin(), {"t.c", "g.ptu"});
    return options;
}

// The values an option received, joined by "|"; "-" when the option was not given.
std::string values_of(const CommandDescriptor &command, const char *name)
{
    // The name has to be the exact English one: option_state also gives 0 for a name it does not
    // know, and this function would then answer "-" as if the option were merely absent.
    const int position = option_state(command, name);
    if (position == 0)
        return "-";
    // Values are numbered from 1 and the first null pointer ends the loop. An option given without
    // values, such as -INSERT, therefore yields "", which differs from the "-" of an absent one.
    std::string joined;
    for (int n = 1; const ArgumentValue *value = option_value(command, position, n); ++n)
        joined += (n > 1 ? "|" : "") + value->text;
    return joined;
}

// One failing command line. The argument is the text the message must quote: the option name as
// typed without its dash, the faulty piece of a value, or the name of a missing parameter.
struct ErrorCase {
    std::vector<std::string> arguments;
    int error;
    std::string argument;
};

// GoogleTest finds PrintTo by the namespace of its argument, so it has to stay beside the type.
// Without it a failing case would be shown as the raw bytes of the structure.
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << printable(c.arguments); }

class EngineErrors : public testing::TestWithParam<ErrorCase> {};

// Compares the whole error output and not just its first line, so a second message, a missing
// usage text or an extra line end also fails the case.
TEST_P(EngineErrors, ReportsTheFirstErrorWithItsArgumentAndFails)
{
    const ErrorCase &c = GetParam();
    const AnalysisResult result = analyse(tool_command(), c.arguments);
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.errors, engine_line(c.error, c.argument.c_str()) + TOOL_USAGE + "\n");
}

// One character more than the 255 that SYMBTAB accepts. The directory below has exactly the 1024
// characters allowed for RESTRICT_DIR_METRICS, so it passes as it is and fails with one more "d".
const std::string long_name(256, 'n');
const std::string longest_directory(1024, 'd');

// An abbreviation is ambiguous when it fits several options, not several names of one option: DEF
// fits DEFINE and DEFINE_STD, while DEFINI in the value table leaves a single option. Lengths
// count the raw text: 254 letters plus a backslash and a comma make 256 and fail, although only
// 255 characters would remain without the backslash. List pieces are checked from left to right,
// so -XT=1,-1 accepts 1 and then reports -1.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineErrors,
    testing::Values(
        // Option names: abbreviations, columns, ambiguity.
        ErrorCase{with_files({"-S"}), AMBIGUOUS_OPTION, "S"},
        ErrorCase{with_files({"-IN=x"}), AMBIGUOUS_OPTION, "IN"},
        ErrorCase{with_files({"-ST=x"}), AMBIGUOUS_OPTION, "ST"},
        ErrorCase{with_files({"-RESTR=KR"}), AMBIGUOUS_OPTION, "RESTR"},
        ErrorCase{with_files({"-INCLX=dir"}), UNKNOWN_OPTION, "INCLX"},
        ErrorCase{with_files({"-INSERTED"}), UNKNOWN_OPTION, "INSERTED"},
        ErrorCase{with_files({"-"}), UNKNOWN_OPTION, ""},
        ErrorCase{with_files({"-=x"}), UNKNOWN_OPTION, ""},
        ErrorCase{with_files({"-OPT=words"}), UNKNOWN_OPTION, "OPT"},
        ErrorCase{with_files({"-%1%s"}), UNKNOWN_OPTION, "%1%s"},
        // DEFINIR and DEFINE are one option, DEFINE_STD another; RESTRICT_DIR_METRICS shares a start
        // with RESTRICTION.
        ErrorCase{with_files({"-DEF=x"}), AMBIGUOUS_OPTION, "DEF"},
        ErrorCase{with_files({"-defin=x"}), AMBIGUOUS_OPTION, "defin"},
        ErrorCase{with_files({"-RESTRICT=KR"}), AMBIGUOUS_OPTION, "RESTRICT"},
        // Values required, refused, repeated.
        ErrorCase{with_files({"-INTEGRATE"}), MANDATORY_ARGUMENT, "INTEGRATE"},
        ErrorCase{with_files({"-integ="}), MANDATORY_ARGUMENT, "integ"},
        ErrorCase{with_files({"-RESTRICTION"}), MANDATORY_ARGUMENT, std::string("RESTRICTION=") + RESTRICTION_CHOICES},
        ErrorCase{with_files({"-restrictio="}), MANDATORY_ARGUMENT, std::string("restrictio=") + RESTRICTION_CHOICES},
        ErrorCase{with_files({"-INSERT=yes"}), NO_ARGUMENT_ALLOWED, "INSERT"},
        ErrorCase{with_files({"-NOPATH="}), NO_ARGUMENT_ALLOWED, "NOPATH"},
        ErrorCase{with_files({"-SYMBTAB=a", "-TABSYMB=b"}), OPTION_USED_TWICE, "TABSYMB"},
        ErrorCase{with_files({"-INSERT", "-inse"}), OPTION_USED_TWICE, "inse"},
        ErrorCase{with_files({"-STUDIO_LOG=a", "-STU=b"}), OPTION_USED_TWICE, "STU"},
        ErrorCase{with_files({"-PREPRO_ONLY=x"}), NO_ARGUMENT_ALLOWED, "PREPRO_ONLY"},
        // A list option may come again, but each time with a value.
        ErrorCase{with_files({"-INTEGRATE=a", "-INTEG"}), MANDATORY_ARGUMENT, "INTEG"},
        // Value checks.
        ErrorCase{with_files({"-SYMBTAB=a,b"}), LIST_FORBIDDEN_OPTION, "a,b"},
        ErrorCase{with_files({"-SYMBTAB=" + long_name}), ARG_LENGTH_TOO_LARGE, long_name},
        ErrorCase{with_files({"-INTEGRATE=a,,b"}), ARG_LENGTH_TOO_SMALL, ""},
        ErrorCase{with_files({"-RESTRICT_DIR_METRICS=" + longest_directory + "d"}), ARG_LENGTH_TOO_LARGE,
                  longest_directory + "d"},
        ErrorCase{with_files({"-XT=256"}), ARG_VALUE_TOO_LARGE, "256"},
        ErrorCase{with_files({"-XT=1,-1"}), ARG_VALUE_TOO_SMALL, "-1"},
        ErrorCase{with_files({"-XT=99999999999999999999"}), ARG_VALUE_TOO_LARGE, "99999999999999999999"},
        ErrorCase{with_files({"-XT=-99999999999999999999"}), ARG_VALUE_TOO_SMALL, "-99999999999999999999"},
        // The length is checked before the escapes are removed.
        ErrorCase{with_files({"-SYMBTAB=" + std::string(254, 'n') + "\\,"}), ARG_LENGTH_TOO_LARGE,
                  std::string(254, 'n') + "\\,"},
        // The whole value is shown when a kind that is no list gets several values.
        ErrorCase{with_files({"-CLASS=a\\,b,c"}), LIST_FORBIDDEN_OPTION, "a\\,b,c"},
        // Each piece of a list is checked in turn.
        ErrorCase{with_files({"-RESTRICTION=KR,"}), ARG_LENGTH_TOO_SMALL, ""},
        ErrorCase{with_files({"-RESTRICTION=KR,NOX"}), UNKNOWN_OPTION_VALUE, "NOX"},
        // Keyword values.
        ErrorCase{with_files({"-RESTRICTION=NO"}), AMBIGUOUS_OPTION_VALUE, "NO"},
        ErrorCase{with_files({"-RESTRICTION=n"}), AMBIGUOUS_OPTION_VALUE, "n"},
        ErrorCase{with_files({"-RESTRICTION=X"}), UNKNOWN_OPTION_VALUE, "X"},
        ErrorCase{with_files({"-RESTRICTION=NOPE"}), UNKNOWN_OPTION_VALUE, "NOPE"},
        ErrorCase{with_files({"-RESTRICTION=(KR,ANSI)"}), UNKNOWN_OPTION_VALUE, "(KR"},
        // Positional parameters.
        ErrorCase{{}, ARGUMENT_MISSING, "tested_file"},
        ErrorCase{{"t.c"}, ARGUMENT_MISSING, "generated_file"},
        ErrorCase{{"-INSERT", "t.c"}, ARGUMENT_MISSING, "generated_file"},
        ErrorCase{{"t.c", "g.ptu", "h.ptu"}, TOO_MANY_ARGUMENTS, "h.ptu"},
        ErrorCase{{"t.c,u.c", "g.ptu"}, LIST_FORBIDDEN_ARGUMENT, "t.c,u.c"},
        ErrorCase{{"", "g.ptu"}, ARG_LENGTH_TOO_SMALL, ""},
        ErrorCase{{"t.c", ""}, ARG_LENGTH_TOO_SMALL, ""},
        ErrorCase{{"-INSERT"}, ARGUMENT_MISSING, "tested_file"},
        // Option files are read before any argument is analysed.
        ErrorCase{{"-S", "@/nonexistent/zv.opt"}, OPTION_FILE_NOT_FOUND, "/nonexistent/zv.opt"},
        // The first error ends the analysis: the later ones are never seen.
        ErrorCase{with_files({"-BAD", "-S", "extra"}), UNKNOWN_OPTION, "BAD"},
        ErrorCase{{"t.c", "g.ptu", "h.ptu", "-S"}, TOO_MANY_ARGUMENTS, "h.ptu"}));

// One accepted command line with what must be stored for one option. The values are given as they
// stand after the analysis: escapes removed and keywords written out in full, so "kr" is expected
// as "KR".
struct ValueCase {
    std::vector<std::string> arguments;
    const char *option;  // English name
    std::string values;  // joined by "|"
};

void PrintTo(const ValueCase &c, std::ostream *os) { *os << printable(c.arguments); }

class EngineValues : public testing::TestWithParam<ValueCase> {};

TEST_P(EngineValues, SelectsTheOptionAndKeepsItsValues)
{
    const ValueCase &c = GetParam();
    const AnalysisResult result = analyse(tool_command(), c.arguments);
    // Stops here on failure, because the values stored by an analysis that broke off say nothing
    // about the case. The first error line is added to explain the failure.
    ASSERT_EQ(result.status, 0) << result.first_line();
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(values_of(tool_command(), c.option), c.values);
}

// A keyword that begins the value wins over the rest of it: KRX gives KR, and KR\,ANSI, kept as
// one piece by its escaped comma, also gives KR alone. Two backslashes before a comma do not
// escape it, so the list is split there and both stay in the text. -XT=abc passes because it reads
// as 0, which is within 0 to 255, while the stored text remains abc. -M selects METRICS although
// MISE_A_JOUR starts with M too; MI is enough for that one.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineValues,
    testing::Values(
        // Through the French, alias and English columns, any case, abbreviated.
        ValueCase{with_files({"-SIM=x"}), "SIMULATE", "x"},
        ValueCase{with_files({"-simulate=x"}), "SIMULATE", "x"},
        ValueCase{with_files({"-SIMULE=x"}), "SIMULATE", "x"},
        ValueCase{with_files({"-INTEG=x"}), "INTEGRATE", "x"},
        ValueCase{with_files({"-integre=x.c"}), "INTEGRATE", "x.c"},
        ValueCase{with_files({"-INC=dir"}), "INCL", "dir"},
        ValueCase{with_files({"-INSER"}), "INSERT", ""},
        ValueCase{with_files({"-DEFINE_STD=f"}), "STD_DEFINE", "f"},
        ValueCase{with_files({"-std=f"}), "STD_DEFINE", "f"},
        ValueCase{with_files({"-TABS=s"}), "SYMBTAB", "s"},
        ValueCase{with_files({"-prepro_s"}), "PREPRO_ONLY", ""},
        ValueCase{with_files({"-ONE"}), "ONE_LEVEL_METRICS", ""},
        ValueCase{with_files({"-M=m"}), "METRICS", "m"},
        ValueCase{with_files({"-SE=f"}), "SERVICE", "f"},
        ValueCase{with_files({"-U=h.h"}), "USE", "h.h"},  // UPDATE needs two letters
        ValueCase{with_files({"-UP"}), "UPDATE", ""},
        ValueCase{with_files({"-update"}), "UPDATE", ""},
        ValueCase{with_files({"-MI"}), "UPDATE", ""},
        ValueCase{with_files({"-mise_a_j"}), "UPDATE", ""},
        ValueCase{with_files({"-MISE_A_JOUR"}), "UPDATE", ""},
        ValueCase{with_files({"-DEFINI=x"}), "DEFINE", "x"},
        ValueCase{with_files({"-define=x"}), "DEFINE", "x"},  // a full name wins over DEFINE_STD
        ValueCase{with_files({"-RESTRICTI=KR"}), "RESTRICTION", "KR"},
        ValueCase{with_files({"-RESTRICT_=d"}), "RESTRICT_DIR_METRICS", "d"},
        ValueCase{with_files({"-PREPRO_"}), "PREPRO_ONLY", ""},
        ValueCase{with_files({"-STA=s"}), "STANDARD", "s"},
        ValueCase{with_files({"-C=K"}), "CLASS", "K"},
        ValueCase{with_files({"-T=s"}), "SYMBTAB", "s"},
        ValueCase{with_files({"-A=l"}), "ADALINK", "l"},
        ValueCase{with_files({"-langage=C"}), "LANGUAGE", "C"},
        ValueCase{with_files({"-N"}), "NOPATH", ""},
        ValueCase{with_files({"-X=1"}), "XT", "1"},
        // The value runs from the first separator to the end.
        ValueCase{with_files({"-DEFINE=N=1"}), "DEFINE", "N=1"},
        // Lists, escapes and accumulation.
        ValueCase{with_files({"-INTEGRATE=a,b", "-INTEGRE=c"}), "INTEGRATE", "a|b|c"},
        ValueCase{with_files({"-INTEGRATE=a\\,b"}), "INTEGRATE", "a,b"},
        ValueCase{with_files({"-SYMBTAB=a\\,b"}), "SYMBTAB", "a,b"},
        ValueCase{with_files({"-INTEGRATE=a\\\\,b"}), "INTEGRATE", "a\\\\|b"},
        ValueCase{with_files({"-SYMBTAB=a\\b"}), "SYMBTAB", "a\\b"},
        ValueCase{with_files({"-RESTRICT_DIR_METRICS=" + longest_directory}), "RESTRICT_DIR_METRICS",
                  longest_directory},
        // Integers read like atoi.
        ValueCase{with_files({"-XT=0,255"}), "XT", "0|255"},
        ValueCase{with_files({"-XT=abc"}), "XT", "abc"},
        // Keywords: a name the value starts with is taken at once, else the one it abbreviates.
        ValueCase{with_files({"-RESTRICTION=kr"}), "RESTRICTION", "KR"},
        ValueCase{with_files({"-RESTRICTION=KRX"}), "RESTRICTION", "KR"},
        ValueCase{with_files({"-RESTRICTION=a,sep,nop,NOA"}), "RESTRICTION", "ANSI|SEPAR|NOPOS|NOALLOC"},
        ValueCase{with_files({"-RESTRICTION=noexcepted"}), "RESTRICTION", "NOEXCEP"},
        ValueCase{with_files({"-RESTRICTION=s,k,an,nos,noi,noe"}), "RESTRICTION",
                  "SEPAR|KR|ANSI|NOSQLSAV|NOIMAGE|NOEXCEP"},
        ValueCase{with_files({"-RESTRICTION=KR\\,ANSI"}), "RESTRICTION", "KR"},
        // Lengths up to the maximum, counted before the escapes go.
        ValueCase{with_files({"-SYMBTAB=" + std::string(255, 'n')}), "SYMBTAB", std::string(255, 'n')},
        ValueCase{with_files({"-SYMBTAB=" + std::string(253, 'n') + "\\,"}), "SYMBTAB", std::string(253, 'n') + ","},
        // Options and positional values mix in any order; absent options stay absent.
        ValueCase{{"-INSERT", "t.c", "-USE=u.h", "g.ptu"}, "USE", "u.h"},
        ValueCase{with_files({}), "INTEGRATE", "-"}));

// A plain TEST that shares only the suite name with the fixture above: it does not use the
// EngineValues class and has no parameter.
TEST(EngineValues, IntegersStopAtTheFirstNonDigit)
{
    // The comma splits the value into " +7x", "-0" and "12abc". A leading blank and a sign are
    // accepted and reading stops at the first other character, which gives 7, 0 and 12. Minus zero
    // equals the minimum of 0, so it is not too small.
    const AnalysisResult result = analyse(tool_command(), with_files({"-XT= +7x,-0,12abc"}));
    ASSERT_EQ(result.status, 0) << result.first_line();
    const int position = option_state(tool_command(), "XT");
    // Has to be an assertion that ends the test: position 0 makes option_value return null, and
    // the lines below dereference its result.
    ASSERT_NE(position, 0);
    EXPECT_EQ(option_value(tool_command(), position, 1)->number, 7);
    EXPECT_EQ(option_value(tool_command(), position, 2)->number, 0);
    EXPECT_EQ(option_value(tool_command(), position, 3)->number, 12);
}

TEST(EngineValues, PositionalValuesLoseTheirEscapes)
{
    // The argument is t\,c. Its escaped comma does not make a list, so a parameter that refuses
    // lists accepts it, whereas t.c,u.c ends in LIST_FORBIDDEN_ARGUMENT.
    const AnalysisResult result = analyse(tool_command(), {"t\\,c", "g.ptu"});
    ASSERT_EQ(result.status, 0) << result.first_line();
    EXPECT_EQ(parameter_value(tool_command(), 1, 1)->text, "t,c");
    EXPECT_EQ(parameter_value(tool_command(), 2, 1)->text, "g.ptu");
}

// Callers may pass on the 0 that option_state gives for an absent option, or count upwards until
// null, without checking ranges first. The loop in values_of relies on this.
TEST(EngineQueries, OutOfRangePositionsAndIndexesGiveNothing)
{
    ASSERT_EQ(analyse(tool_command(), with_files({"-INTEGRATE=a"})).status, 0);
    const CommandDescriptor &command = tool_command();
    const int position = option_state(command, "INTEGRATE");
    // Positions are those of the descriptor's option table, counted from 1, and do not depend on
    // the command line: INTEGRATE is the only option given here and still has position 2. Moving
    // options in the table breaks the fixed numbers in this test.
    EXPECT_EQ(position, 2);
    EXPECT_EQ(option_state(command, "SIMULATE"), 0);
    // Only index 1 exists for the single value "a", so 0 lies just before it and 2 just after it.
    EXPECT_EQ(option_value(command, position, 0), nullptr);
    EXPECT_EQ(option_value(command, position, 2), nullptr);
    EXPECT_EQ(option_value(command, 0, 1), nullptr);
    EXPECT_EQ(option_value(command, 22, 1), nullptr);
    EXPECT_EQ(option_value(command, 4, 1), nullptr);  // INSERT has no values
    // The command has two parameters, so 3 and 0 lie on either side of the valid positions. The
    // last check asks an existing parameter for a second value it does not have.
    EXPECT_EQ(parameter_value(command, 3, 1), nullptr);
    EXPECT_EQ(parameter_value(command, 0, 1), nullptr);
    EXPECT_EQ(parameter_value(command, 1, 2), nullptr);
}

// The results live in the descriptor, and tool_command() hands the same one to each test. An
// analysis therefore has to clear both the options and the parameter values before it stores new
// ones.
TEST(EngineQueries, ANewAnalysisForgetsTheLastOne)
{
    ASSERT_EQ(analyse(tool_command(), with_files({"-INSERT", "-INTEGRATE=a"})).status, 0);
    ASSERT_EQ(analyse(tool_command(), {"u.c", "h.ptu", "-INSERT"}).status, 0);
    EXPECT_EQ(values_of(tool_command(), "INTEGRATE"), "-");
    EXPECT_EQ(parameter_value(tool_command(), 1, 1)->text, "u.c");
    // If the old values were kept and the new ones appended, the first parameter would now hold
    // two.
    EXPECT_EQ(parameter_value(tool_command(), 1, 2), nullptr);
}

TEST(EngineQueries, AnUnknownOptionNameIsAnInternalErrorWithoutUsage)
{
    ASSERT_EQ(analyse(tool_command(), with_files({"-INSERT"})).status, 0);
    // Lookup from the program is stricter than matching on the command line: there -inse selects
    // INSERT, but here even "insert" in lower case is refused. The answer is 0, as for an option
    // that was not given, so only the message tells them apart.
    for (const char *name : {"NOSUCH", "insert", "INSERE"}) {
        // Each capture has to be closed by GetCapturedStderr before the next one starts, as
        // GoogleTest allows only one at a time. That is why the pair stands inside the loop.
        testing::internal::CaptureStderr();
        EXPECT_EQ(option_state(tool_command(), name), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), engine_line(BAD_OPTION_NAME, name) + "\n");
    }
}

// A small command of its own: a list as last parameter, a usage text with an XT part.
struct SmallCommand {
    // The two numbers bound the length for a 'C' kind and the value for an 'I' kind, both ends
    // included. 'Y' lets the kind take a list and 'N' refuses one.
    ArgumentKind first{{"premier", "premier", "first"}, 'C', 'N', 1, 10, {}};
    // Pieces need 2 to 4 characters, so "ab" and "abcd" fit while "c" and "abcde" do not.
    ArgumentKind rest{{"reste", "reste", "rest"}, 'C', 'Y', 2, 4, {}};
    ArgumentKind count{{"nombre", "nombre", "count"}, 'I', 'N', -5, 5, {}};
    // The three characters introduce an option, separate its name from its value and separate list
    // pieces, as in /nb:-5 and ab;cd. COUNT has to have a value, while FAST takes none and so has
    // no kind. The XT line of the usage stands before the one for /FAST, so a cut that reaches the
    // end removes both.
    CommandDescriptor descriptor{
        "small", '/', ':', ';', NAME_COLUMNS,
        {&first, &rest},
        {OptionDescriptor{{"COMPTE", "NB", "COUNT"}, true, &count, 0, {}},
         OptionDescriptor{{"VITE", "RAPIDE", "FAST"}, false, nullptr, 0, {}}},
        {"", "", "\nUsage small:\n\t<first>\n\t[/COUNT:<count>]\n\t[-XT=<level>]\n\t[/FAST]\n"},
    };
};

TEST(SmallCommandEngine, UsesTheDescriptorsCharactersColumnsAndListParameter)
{
    SmallCommand small;
    // "ab;cd" fills the second parameter with two values, and "ef" is added as a third because a
    // list in last place goes on taking positional arguments. With the tool's command, whose last
    // parameter is no list, an extra argument is TOO_MANY_ARGUMENTS. /nb is the alias of COUNT and
    // /rap shortens the alias of FAST.
    const AnalysisResult result = analyse(small.descriptor, {"one", "ab;cd", "/nb:-5", "ef", "/rap"});
    ASSERT_EQ(result.status, 0) << result.first_line();
    EXPECT_EQ(parameter_value(small.descriptor, 1, 1)->text, "one");
    EXPECT_EQ(parameter_value(small.descriptor, 2, 1)->text, "ab");
    EXPECT_EQ(parameter_value(small.descriptor, 2, 2)->text, "cd");
    EXPECT_EQ(parameter_value(small.descriptor, 2, 3)->text, "ef");
    EXPECT_EQ(option_value(small.descriptor, 1, 1)->number, -5);
    EXPECT_EQ(option_state(small.descriptor, "FAST"), 2);
}

TEST(SmallCommandEngine, CutsTheUsageFromTheXtLineToItsEnd)
{
    SmallCommand small;
    // 6 is one above the maximum of count, which makes the analysis fail and print the usage.
    const AnalysisResult result = analyse(small.descriptor, {"one", "ab", "/count:6"});
    EXPECT_EQ(result.status, -1);
    // Of the two final line ends, the first closes the /COUNT line, the last one kept before the
    // cut, and the second is the one added after the usage.
    EXPECT_EQ(result.errors, engine_line(ARG_VALUE_TOO_LARGE, "6") + "\nUsage small:\n\t<first>\n\t[/COUNT:<count>]\n\n");
}

TEST(SmallCommandEngine, ChecksEachPieceOfAListParameter)
{
    SmallCommand small;
    // The first piece "ab" is accepted and only "c" is quoted in the message. The same descriptor
    // serves three analyses in a row, which works because each begins with cleared results.
    EXPECT_EQ(analyse(small.descriptor, {"one", "ab;c"}).first_line(), engine_line(ARG_LENGTH_TOO_SMALL, "c"));
    EXPECT_EQ(analyse(small.descriptor, {"one", "abcde"}).first_line(), engine_line(ARG_LENGTH_TOO_LARGE, "abcde"));
    // The seven characters of "one;two" are within the limit of 10, so it is the list that is
    // refused and not the length. The message quotes the argument whole.
    EXPECT_EQ(analyse(small.descriptor, {"one;two", "ab"}).first_line(),
              engine_line(LIST_FORBIDDEN_ARGUMENT, "one;two"));
}

TEST(EngineMessages, SourceBytesOfArgumentsReachTheMessageUnchanged)
{
    // Bytes above 0x7f are negative where char is signed, so matching without regard to case has
    // to handle them without altering the text. The letter t ends the first hexadecimal escape; a
    // letter from a to f there would be read as part of it.
    const std::string word = "-\xe9t\xe9";
    const AnalysisResult result = analyse(tool_command(), with_files({word}));
    EXPECT_EQ(result.first_line(), engine_line(UNKNOWN_OPTION, "\xe9t\xe9"));
}

TEST(EngineMessages, NoMemoryLeftIsOneTextWithoutLineEnd)
{
    testing::internal::CaptureStderr();
    // This message quotes no argument, so null is passed, and neither a usage text nor a line end
    // may follow.
    report_command_error(tool_command(), NO_MEMORY_LEFT, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quorvo Command analysis: No memory left");
}

TEST(EngineMessages, TheTableHoldsTheTwentyOneTexts)
{
    EXPECT_STREQ(command_error_text(ARG_VALUE_TOO_SMALL), "Arg value too small,");
    EXPECT_STREQ(command_error_text(INVALID_CHARACTER_AFTER_OPTION), "Invalid character following option,");
    EXPECT_STREQ(command_error_text(ILLEGAL_COMBINATION), "Illegal combination of command elements,");
    EXPECT_STREQ(command_error_text(OPTION_FILE_NOT_FOUND), "File not found");
    EXPECT_STREQ(command_error_text(BAD_OPTION_NAME), "Internal error, bad option name");
    // The count is one past the last error number and has to give an empty text, not null:
    // EXPECT_STREQ treats the two as different.
    EXPECT_STREQ(command_error_text(COMMAND_ERROR_COUNT), "");
}

// $NAME references.

struct ReferenceCase {
    const char *text;
    const char *expanded;
};

void PrintTo(const ReferenceCase &c, std::ostream *os) { *os << printable({c.text}); }

class EnvironmentReferences : public testing::TestWithParam<ReferenceCase> {};

// A name without a variable stays in the text as written, dollar sign included, whereas a variable
// set to the empty string is replaced by nothing.
TEST_P(EnvironmentReferences, ExpandSetVariablesOnly)
{
    // The variables need named objects that live until the end of the test; an unnamed temporary
    // would be destroyed before the expansion runs.
    const ScopedVariable a("ZV_A", "1");
    const ScopedVariable b("ZV_B", "two");
    // The value looks like a reference itself. The expected result is $ZV_A and not 1, so inserted
    // text is not scanned again.
    const ScopedVariable d("ZV_D", "$ZV_A");
    const ScopedVariable e("ZV_E", "");
    // A null value stands for a variable that is not set, unlike the empty string given to ZV_E.
    const ScopedVariable none("ZV_NONE", nullptr);
    EXPECT_EQ(expand_environment_references(GetParam().text), GetParam().expanded);
}

// A name runs as far as it can: $ZV_Ab asks for ZV_Ab, which is not set, and does not fall back to
// ZV_A, while a dot or a slash ends the name. In $$ZV_A the first dollar sign has no name after it
// and stays, and the second one begins the reference, which gives $1.
INSTANTIATE_TEST_SUITE_P(Table, EnvironmentReferences,
                         testing::Values(ReferenceCase{"$ZV_A/x", "1/x"},
                                         ReferenceCase{"$ZV_NONE/x", "$ZV_NONE/x"},
                                         ReferenceCase{"$ZV_A$ZV_B", "1two"},
                                         ReferenceCase{"x$ZV_A.y", "x1.y"},
                                         ReferenceCase{"$ZV_Ab", "$ZV_Ab"},
                                         ReferenceCase{"$ZV_D", "$ZV_A"},
                                         ReferenceCase{"<$ZV_E>", "<>"},
                                         ReferenceCase{"$", "$"},
                                         ReferenceCase{"a$", "a$"},
                                         ReferenceCase{"$$ZV_A", "$1"},
                                         ReferenceCase{"$-ZV_A", "$-ZV_A"},
                                         ReferenceCase{"plain", "plain"}));

// Option files.

struct OptionFileCase {
    // Becomes part of the GoogleTest name of the case, so it has to be unique in the table and
    // consist of letters and digits only.
    const char *name;
    std::string contents;
    std::vector<std::string> words;
};

void PrintTo(const OptionFileCase &c, std::ostream *os) { *os << c.name; }

class OptionFileWords : public testing::TestWithParam<OptionFileCase> {};

TEST_P(OptionFileWords, AreCutAsTheRulesSay)
{
    const TemporaryFile file(GetParam().contents);
    std::vector<std::string> words;
    ASSERT_TRUE(read_option_file(file.path().c_str(), words));
    EXPECT_EQ(words, GetParam().words);
}

// A # opens a comment only where no word has begun on the line, so after x, inside a word or after
// an empty pair of quotes it is ordinary text. A lone carriage return also ends a line: in a\r#b
// c\rd it lets the comment begin and then closes it, leaving a and d. A backslash before a line
// end joins the lines, except in a comment. Other backslashes stay in the word, so that the later
// analysis can still see an escaped comma.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionFileWords,
    testing::Values(
        OptionFileCase{"Separators", "a b\tc\r\nd\n\n  e", {"a", "b", "c", "d", "e"}},
        OptionFileCase{"EmptyFile", "", {}},
        OptionFileCase{"NoFinalNewline", "-INSERT", {"-INSERT"}},
        OptionFileCase{"CommentAfterBlanks", "   # a note\na", {"a"}},
        OptionFileCase{"CommentAfterTab", "\t#note a b\r\nc", {"c"}},
        OptionFileCase{"HashInsideWord", "a#b", {"a#b"}},
        OptionFileCase{"HashAfterWord", "x # not a comment", {"x", "#", "not", "a", "comment"}},
        OptionFileCase{"QuotedBlank", "\"a b\"", {"a b"}},
        OptionFileCase{"QuotesInsideWord", "x\"a b\"y z", {"xa by", "z"}},
        OptionFileCase{"QuotedLineEnd", "\"a\nb\"", {"a\nb"}},
        OptionFileCase{"QuotedHashAtLineStart", "\"#q\"", {"#q"}},
        OptionFileCase{"EmptyQuotedWord", "a \"\" b", {"a", "", "b"}},
        OptionFileCase{"UnclosedQuote", "\"a b", {"a b"}},
        OptionFileCase{"Continuation", "-INTEGRATE=a,\\\nb.c", {"-INTEGRATE=a,b.c"}},
        OptionFileCase{"ContinuationBeforeHash", "a\\\n#b", {"a#b"}},
        OptionFileCase{"CarriageReturnContinuation", "a \\\r\nb", {"a", "b"}},
        OptionFileCase{"EscapesKept", "a\\,b \\\"q\\\"", {"a\\,b", "\\\"q\\\""}},
        OptionFileCase{"BackslashAtEnd", "a\\", {"a\\"}},
        OptionFileCase{"AtSignIsAWord", "@inner -x", {"@inner", "-x"}},
        OptionFileCase{"CommentWithoutFinalNewline", "a\n# last", {"a"}},
        OptionFileCase{"CommentAfterCarriageReturn", "a\r#b c\rd", {"a", "d"}},
        OptionFileCase{"CommentHoldsNoContinuation", "# a \\\nb", {"b"}},
        OptionFileCase{"QuoteStartsNoComment", "\"\"#a", {"#a"}},
        OptionFileCase{"EscapedBlankAndQuote", "a\\ b \\\"c d", {"a\\ b", "\\\"c", "d"}},
        OptionFileCase{"QuotedContinuation", "\"a\\\nb\"", {"ab"}},
        OptionFileCase{"ContinuationThenFinalNewlineMissing", "a\\\n", {"a"}}),
    [](const testing::TestParamInfo<OptionFileCase> &info) { return std::string(info.param.name); });

TEST(OptionFiles, AWordHasNoLengthLimit)
{
    // Far longer than the limits on option values, which belong to the analysis and not to the
    // reading of the file. The short word in front shows that the cutting still works.
    const std::string word(100000, 'w');
    const TemporaryFile file("a " + word);
    std::vector<std::string> words;
    ASSERT_TRUE(read_option_file(file.path().c_str(), words));
    EXPECT_EQ(words, (std::vector<std::string>{"a", word}));
}

TEST(OptionFiles, MissingFilesAndDirectoriesCannotBeRead)
{
    const TemporaryFile file("a");
    std::vector<std::string> words;
    // Built from the path of an existing file, so the directory is there and only the file itself
    // is missing.
    EXPECT_FALSE(read_option_file((file.path() + ".missing").c_str(), words));
    // On Linux a directory can be opened for reading and only the read itself fails, so checking
    // the open alone would not be enough.
    EXPECT_FALSE(read_option_file(file.directory().c_str(), words));
    EXPECT_FALSE(read_option_file("", words));
    EXPECT_TRUE(words.empty());
}

TEST(OptionFiles, AreNamedByAnAtSignOrTheOptionWordInAnyCase)
{
    const ScopedVariable a("ZV_A", "tested");
    // Words of a file have their $NAME references expanded before they are analysed: $ZV_A.c
    // becomes tested.c, because the dot ends the name.
    const TemporaryFile file("$ZV_A.c g.ptu\n-INTEGRATE=$ZV_A.h\n");
    // The option word may be in any case but has to be complete: the error table expects
    // -OPT=words to be an unknown option.
    for (const std::string &argument : {"@" + file.path(), "-OPTION=" + file.path(), "-option=" + file.path(),
                                        "-Option=" + file.path()}) {
        const AnalysisResult result = analyse(tool_command(), {argument, "-INSERT"});
        ASSERT_EQ(result.status, 0) << argument << ": " << result.first_line();
        EXPECT_EQ(parameter_value(tool_command(), 1, 1)->text, "tested.c");
        EXPECT_EQ(values_of(tool_command(), "INTEGRATE"), "tested.h");
        EXPECT_EQ(values_of(tool_command(), "INSERT"), "");
    }
}

// Reading goes one level deep, so a file cannot include itself or another one. Here @inner is
// simply the value of the first parameter, and no file of that name is needed.
TEST(OptionFiles, WordsOfAFileAreNotOptionFilesThemselves)
{
    const TemporaryFile file("@inner g.ptu");
    const AnalysisResult result = analyse(tool_command(), {"@" + file.path()});
    ASSERT_EQ(result.status, 0) << result.first_line();
    EXPECT_EQ(parameter_value(tool_command(), 1, 1)->text, "@inner");
}

// Inside a file the word goes through the normal search of the option table, which has no OPTION,
// and the analysis fails.
TEST(OptionFiles, TheOptionWordInsideAFileIsAnOrdinaryOption)
{
    const TemporaryFile file("t.c g.ptu -OPTION=inner.opt");
    const AnalysisResult result = analyse(tool_command(), {"@" + file.path()});
    EXPECT_EQ(result.status, -1);
    EXPECT_EQ(result.first_line(), engine_line(UNKNOWN_OPTION, "OPTION"));
}

TEST(OptionFiles, SeveralFilesAndArgumentsKeepTheirOrder)
{
    const TemporaryFile first("-INTEGRATE=a t.c");
    const TemporaryFile second("-INTEGRATE=c\n# g.ptu\n");
    // The words of a file take the place of the argument that names it, which gives -INTEGRATE=a
    // t.c -INTEGRATE=b -INTEGRATE=c g.ptu. The g.ptu in the second file is in a comment; if it
    // counted, the last argument would be one too many.
    const AnalysisResult result =
        analyse(tool_command(), {"-OPTION=" + first.path(), "-INTEGRATE=b", "@" + second.path(), "g.ptu"});
    ASSERT_EQ(result.status, 0) << result.first_line();
    EXPECT_EQ(values_of(tool_command(), "INTEGRATE"), "a|b|c");
    EXPECT_EQ(parameter_value(tool_command(), 2, 1)->text, "g.ptu");
}

TEST(OptionFiles, AnUnreadableFileIsFileNotFoundWithItsUnexpandedPath)
{
    const TemporaryFile file("t.c g.ptu");
    const ScopedVariable directory("ZV_DIR", file.directory().c_str());
    // The four paths are one with a reference, a missing file, a directory and an empty path,
    // which is a bare "@". The message has to show $ZV_DIR as typed, not the directory it stands
    // for.
    for (const std::string &path : {std::string("$ZV_DIR/words.opt"), file.path() + ".missing", file.directory(),
                                    std::string()}) {
        // Both parameters are present, so the option file is the only reason for the failure.
        const AnalysisResult result = analyse(tool_command(), {"t.c", "@" + path, "g.ptu"});
        EXPECT_EQ(result.status, -1);
        EXPECT_EQ(result.errors, engine_line(OPTION_FILE_NOT_FOUND, path.c_str()) + TOOL_USAGE + "\n");
    }
}

}  // namespace
