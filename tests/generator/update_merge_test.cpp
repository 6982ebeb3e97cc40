// The merge of a previous template into a new one (-UPDATE), over texts: which block wins, what
// is commented out and where, the messages and the counts; and, for every case, that nothing of
// the previous blocks is lost and that a second update changes nothing.
#include "generator/keywords.h"
#include "generator/update_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Ends each line with a newline, the last one included, so no lines give an empty text and {"a",
// "b"} gives "a\nb\n".
std::string text_of(const Lines &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return text;
}

// Undoes text_of(). A last line without a newline comes out the same as one with it, so a test
// that cares about the final newline compares the texts themselves. A carriage return stays part
// of its line.
Lines lines_of(const std::string &text)
{
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Exactly eighty dashes with no blank after the second, so comment_depth() gives 0 for this line,
// and expect_nothing_lost() can skip it by plain comparison.
const std::string SEP(80, '-');
const std::string STARS = "--" + std::string(80, '*');

// The three lines by which a file is known as a generated template, and an empty one. The word
// that opens the third line carries the language: HEADER for English, ENTETE for French.
Lines header(const char *headerWord = "HEADER")
{
    return {STARS, "-- tool : C Source Code Parser VERSION 8.3.0.1.342.020", std::string(headerWord) + " calc, , ", ""};
}

// The left side is taken by value, so a chain of additions grows a copy and the shared constants
// stay as they are. A bare brace list cannot be an operand of +, which is why the cases spell out
// Lines{...}.
Lines operator+(Lines a, const Lines &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Puts one comment level before each line. An empty line becomes "-- " with its trailing blank,
// and a line that is already a comment gets a second level, as in "-- -- By function returned type
// declaration" without its indent.
Lines commented(const Lines &lines)
{
    Lines result;
    for (const std::string &line : lines)
        result.push_back("-- " + line);
    return result;
}

// The English title that precedes retired blocks. The closing empty line belongs to it, so the
// first retired line follows directly in the expected texts.
Lines retired_banner() { return {SEP, "--", "-- BLOCKS NO LONGER GENERATED (-UPDATE OPTION)", "--", SEP, ""}; }

// A service as the tool writes it: parameters int, the return value int.
Lines service_head(const std::string &name, const Lines &parameters)
{
    // The heading of the parameters is left out when there are none, while the return value is
    // declared in either case.
    Lines lines{"SERVICE " + name, "SERVICE_TYPE extern", ""};
    if (!parameters.empty())
        lines.push_back("    -- Tested service parameters declarations");
    for (const std::string &p : parameters)
        lines.push_back("    #int " + p + ";");
    lines.push_back("    -- By function returned type declaration");
    lines.push_back("    #int ret_" + name + ";");
    lines.push_back("");
    return lines;
}

// One test block of a service. The init argument sets the value of the parameters alone; the
// return variable stays at 0. Passing "5", or "TEST 2" with "-1", gives the tests that look as if
// a user had written them.
Lines service_test(const std::string &name, const Lines &parameters, const std::string &test = "TEST 1",
                   const std::string &init = "0")
{
    Lines lines{"    " + test, "    FAMILY nominal", "", "        ELEMENT"};
    std::string call;
    for (const std::string &p : parameters) {
        lines.push_back("        VAR " + p + ",\t\tinit = " + init + ",\t\tev = init");
        // Builds the argument list of the call: for a and b it goes from "a" to "a, b", and the
        // line below becomes "#ret_add = add(a, b);".
        call += (call.empty() ? "" : ", ") + p;
    }
    lines.push_back("        VAR ret_" + name + ",\t\tinit = 0,\t\tev = init");
    lines.push_back("        #ret_" + name + " = " + name + "(" + call + ");");
    lines.push_back("        END ELEMENT");
    lines.push_back("");
    lines.push_back("    END " + test + " -- " + test);
    lines.push_back("");
    return lines;
}

// Kept apart from the rest of the block because, in a changed service, the expected text has the
// commented old block between the new test and this line.
Lines service_end(const std::string &name) { return {"END SERVICE -- " + name}; }

Lines service(const std::string &name, const Lines &parameters)
{
    return service_head(name, parameters) + service_test(name, parameters) + service_end(name);
}

// The text before and between the blocks, as the tool writes it.
Lines banner(const std::string &name) { return {"", SEP, "-- Declaration of the service " + name, SEP}; }

// Every entry is one line of text and gets the same indent, so a continuation line starting with &
// is passed as an entry of its own, right after the variable it continues.
Lines environment(const Lines &variables)
{
    Lines lines{"ENVIRONMENT ENV_calc_c"};
    for (const std::string &v : variables)
        lines.push_back("  " + v);
    lines.push_back("END ENVIRONMENT -- ENV_calc_c");
    return lines;
}

// For total and "7" this gives "VAR total,", two tabs, "init = 7,", two tabs and "ev = init". The
// indent is added by environment().
std::string var(const std::string &name, const std::string &init = "0")
{
    return "VAR " + name + ",\t\tinit = " + init + ",\t\tev = init";
}

// One row of the merge table: a previous template, the newly generated one, and what merging them
// must give. The struct has to stay an aggregate, since the rows fill it by position; the last two
// fields have defaults, so most rows leave them out.
struct MergeCase {
    const char *name;
    Lines previous;
    Lines fresh;
    Lines expected;
    std::vector<std::string> messages;  // code and argument
    // These count services alone. A retired environment or a changed stub block gives a message
    // but leaves all four unchanged, as the rows about them show.
    int kept, changed, added, removed;
    // 2 goes with the English keywords; the rows with French ones pass 0.
    int language = 2;
    bool restricted = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const MergeCase &c, std::ostream *os) { *os << c.name; }

// Joins code and argument into one string, such as "MAJSERMOD add", to keep the rows short. The
// line number is dropped here; MessagesNameTheLinesOfTheMergedText checks it.
std::vector<std::string> messages_of(const MergeResult &result)
{
    std::vector<std::string> messages;
    for (const MergeMessage &m : result.messages)
        messages.push_back(std::string(m.code) + " " + m.argument);
    return messages;
}

// Counts the leading "-- " groups: "-- -- x" gives 2, and "--" alone gives 0 because the blank is
// missing. The position advances after a full match of three characters, so it cannot pass the end
// of the string, where compare() would throw.
int comment_depth(const std::string &line)
{
    int depth = 0;
    for (std::size_t at = 0; line.compare(at, 3, "-- ") == 0; at += 3)
        ++depth;
    return depth;
}

// Every line of the previous file's blocks (and of its retired part) is in the merged text, as it
// was or commented out, as many times as it was there. A line can stand for itself or for itself
// commented out once more: taking the more deeply commented lines first, each taking its
// commented form when it is there, finds a place for every line whenever one exists.
void expect_nothing_lost(const Lines &previous, const std::string &merged)
{
    // A count for each distinct line rather than a set, because lines such as "END ELEMENT" or an
    // empty one occur many times and must all be accounted for.
    std::map<std::string, int> available;
    for (const std::string &line : lines_of(merged))
        ++available[line];
    Lines wanted;
    bool inBlock = false;
    bool retired = false;
    for (const std::string &line : previous) {
        // The openings are matched at the start of the line and with the blank after the keyword,
        // so neither "SERVICE_TYPE extern" nor the commented "-- SERVICE old" opens a block.
        const bool opens = line.rfind("SERVICE ", 0) == 0 || line.rfind("ENVIRONMENT ", 0) == 0 ||
                           line.rfind("DEFINE STUB ", 0) == 0;
        // The title itself is not asked for, since the merge writes the banner anew. What follows
        // it, up to the end of the file, counts as retired text.
        if (line.find("BLOCKS NO LONGER GENERATED") != std::string::npos) {
            retired = true;
            continue;
        }
        if (opens)
            inBlock = true;
        // Inside a block even empty lines are wanted. In the retired part the separators, bare
        // "--" and empty lines are layout and are passed over, while a user's note there must
        // survive.
        if (inBlock || (retired && line != SEP && line != "--" && !line.empty()))
            wanted.push_back(line);
        // Tested after the line has been taken, so that the closing line of the block is wanted
        // too.
        if (line.rfind("END SERVICE", 0) == 0 || line.rfind("END ENVIRONMENT", 0) == 0 ||
            line.rfind("END DEFINE", 0) == 0)
            inBlock = false;
    }
    // The order matters when the merged text holds "x" and "-- x", and both are wanted. If "x"
    // went first it would take "-- x", and the wanted "-- x" would find nothing. Deepest first,
    // "-- x" takes its own form and "x" is left for "x".
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const std::string &a, const std::string &b) { return comment_depth(a) > comment_depth(b); });
    for (const std::string &line : wanted) {
        // Each match uses up one occurrence, so one merged line cannot answer for two previous
        // ones. Looking up an unknown line adds an entry with count 0, which does no harm here.
        if (available["-- " + line] > 0)
            --available["-- " + line];
        else if (available[line] > 0)
            --available[line];
        else
            ADD_FAILURE() << "lost: " << line;
    }
}

class Merge : public testing::TestWithParam<MergeCase> {};

TEST_P(Merge, WritesTheExpectedTemplate)
{
    const MergeCase &c = GetParam();
    const MergeResult result = merge_previous_template(text_of(c.previous), text_of(c.fresh), c.language, c.restricted);
    // Comparing vectors of lines gives a readable difference, but does not notice whether the last
    // line ends in a newline.
    EXPECT_EQ(lines_of(result.text), c.expected);
    EXPECT_EQ(messages_of(result), c.messages);
    EXPECT_EQ(result.servicesKept, c.kept);
    EXPECT_EQ(result.servicesChanged, c.changed);
    EXPECT_EQ(result.servicesNew, c.added);
    EXPECT_EQ(result.servicesRemoved, c.removed);
}

TEST_P(Merge, LosesNoLineOfThePreviousBlocks)
{
    const MergeCase &c = GetParam();
    // The new template is not searched: this property is about the previous blocks, whatever the
    // row expects of the rest.
    expect_nothing_lost(c.previous, merge_previous_template(text_of(c.previous), text_of(c.fresh), c.language,
                                                            c.restricted)
                                        .text);
}

TEST_P(Merge, ChangesNothingTheSecondTime)
{
    const MergeCase &c = GetParam();
    // The first result becomes the previous template of a second update against the same new one.
    // A service changed the first time now holds its old block as comments, and must be recognised
    // as up to date instead of being commented out again.
    const std::string once =
        merge_previous_template(text_of(c.previous), text_of(c.fresh), c.language, c.restricted).text;
    const MergeResult twice = merge_previous_template(once, text_of(c.fresh), c.language, c.restricted);
    EXPECT_EQ(twice.text, once);
    // The number of kept services is not checked, because a service that was added the first time
    // is no longer new and so can raise that count above the row's own.
    EXPECT_EQ(twice.servicesChanged, 0);
    EXPECT_EQ(twice.servicesNew, 0);
    EXPECT_EQ(twice.servicesRemoved, 0);
}

// Defined ahead of EDITED_ADD, whose initialiser passes AB to service_test(): objects at namespace
// scope in one file are initialised in the order of their definitions.
const Lines AB{"a", "b"};
const Lines ABC{"a", "b", "c"};

// A service that the user made into real tests: another value, a second test, a native line.
const Lines EDITED_ADD = Lines{"SERVICE add", "SERVICE_TYPE extern", "", "    -- Tested service parameters declarations",
                               "    #int a;", "    #int b;", "    #int expected;",
                               "    -- By function returned type declaration", "    #int ret_add;", ""} +
                         service_test("add", AB, "TEST 1", "5") + service_test("add", AB, "TEST 2", "-1") +
                         service_end("add");

// The same service re-indented by the user.
const Lines REINDENTED_ADD = {"SERVICE   add", "SERVICE_TYPE\textern", "\t-- Tested service parameters declarations",
                              "\t#int  a;", "\t#int\tb;", "\t-- By function returned type declaration",
                              "\t#int ret_add;", "\tTEST 1", "\tELEMENT", "\t#ret_add = add(a,  b);", "\tEND ELEMENT",
                              "\tEND TEST", "END SERVICE"};

// Holds a bare prototype, a variable with a value, and a prototype offered as a comment.
// STUB_EDITED gives the first a body, changes the second from 5 to 7 and uncomments the third, and
// still has to count as the same block.
const Lines STUB = {"DEFINE STUB lib_c", "    #int get(void);", "    #int counter = 5;",
                    "-- to generate a stub for function  spare uncomment next line ", "--     #void spare(void);",
                    "END DEFINE"};
// Values and bodies filled in, the commented prototype taken up.
const Lines STUB_EDITED = {"DEFINE STUB lib_c", "    #int get(void) { return counter; }", "    #int counter = 7;",
                           "-- to generate a stub for function  spare uncomment next line ",
                           "    #void spare(void) { }", "    #int calls;", "END DEFINE"};
// get() returns long here, so the declaration in STUB_EDITED no longer agrees and the whole block
// is replaced, with the old one kept as comments.
const Lines STUB_RETYPED = {"DEFINE STUB lib_c", "    #long get(void);", "    #int counter = 5;", "END DEFINE"};

// The rows give previous, fresh, expected, messages and the four counts. In ParameterAdded, c has
// no declaration in EDITED_ADD, so the new head and test are written, then the whole old block as
// comments, then one END SERVICE, with counts 0, 1, 0, 0. In EnvironmentMergedVariableByVariable,
// total keeps the user's 7 and count arrives as generated, while limit is commented out because
// its keyword went from VAR to ARRAY.
INSTANTIATE_TEST_SUITE_P(
    Table, Merge,
    testing::Values(
        MergeCase{"UnchangedServiceKeepsTheUsersTests", header() + banner("add") + EDITED_ADD,
                  header() + banner("add") + service("add", AB), header() + banner("add") + EDITED_ADD, {}, 1, 0, 0, 0},
        MergeCase{"BlanksAndTabsComparedLoosely", header() + REINDENTED_ADD, header() + service("add", AB),
                  header() + REINDENTED_ADD, {}, 1, 0, 0, 0},
        MergeCase{"ParameterAdded", header() + EDITED_ADD, header() + service("add", ABC),
                  header() + service_head("add", ABC) + service_test("add", ABC) + commented(EDITED_ADD) +
                      service_end("add"),
                  {"MAJSERMOD add"}, 0, 1, 0, 0},
        // Every declaration of the new block is still there: the call tells.
        MergeCase{"ParameterRemoved", header() + EDITED_ADD, header() + service("add", {"a"}),
                  header() + service_head("add", {"a"}) + service_test("add", {"a"}) + commented(EDITED_ADD) +
                      service_end("add"),
                  {"MAJSERMOD add"}, 0, 1, 0, 0},
        MergeCase{"ParameterRetyped", header() + service("add", AB),
                  header() + Lines{"SERVICE add", "    #long a;", "    #int b;", "    TEST 1", "        ELEMENT",
                                   "        #ret_add = add(a, b);", "        END ELEMENT", "END SERVICE -- add"},
                  header() + Lines{"SERVICE add", "    #long a;", "    #int b;", "    TEST 1", "        ELEMENT",
                                   "        #ret_add = add(a, b);", "        END ELEMENT"} +
                      commented(service("add", AB)) + service_end("add"),
                  {"MAJSERMOD add"}, 0, 1, 0, 0},
        MergeCase{"NewServiceIsWrittenAsGenerated", header() + service("add", AB),
                  header() + service("add", AB) + banner("sub") + service("sub", {"x"}),
                  header() + service("add", AB) + banner("sub") + service("sub", {"x"}), {}, 1, 0, 1, 0},
        MergeCase{"RemovedServiceIsRetiredCommentedOut", header() + banner("old") + service("old", {"x"}) +
                                                             banner("add") + service("add", AB) + Lines{""},
                  header() + banner("add") + service("add", AB) + Lines{""},
                  header() + banner("add") + service("add", AB) + Lines{""} + retired_banner() +
                      commented(service("old", {"x"})) + Lines{""},
                  {"MAJBLCSUP SERVICE old"}, 1, 0, 0, 1},
        MergeCase{"RenamedServiceIsNewAndRetired", header() + service("add", AB), header() + service("plus", AB),
                  header() + service("plus", AB) + retired_banner() + commented(service("add", AB)) + Lines{""},
                  {"MAJBLCSUP SERVICE add"}, 0, 0, 1, 1},
        // A block the user wrote himself is not generated either.
        MergeCase{"UsersOwnBlockIsRetired", header() + service("add", AB) + Lines{"", "SERVICE mine", "END SERVICE"},
                  header() + service("add", AB),
                  header() + service("add", AB) + retired_banner() + Lines{"-- SERVICE mine", "-- END SERVICE", ""},
                  {"MAJBLCSUP SERVICE mine"}, 1, 0, 0, 1},
        // The retired part of an earlier update is carried over, and later retirements follow it.
        MergeCase{"RetiredPartIsCarriedOver",
                  header() + service("add", AB) + service("two", {}) + Lines{""} + retired_banner() +
                      commented(service("old", {"x"})) + Lines{"", "-- my note"},
                  header() + service("add", AB) + Lines{""},
                  header() + service("add", AB) + Lines{""} + retired_banner() + commented(service("old", {"x"})) +
                      Lines{"", "-- my note"} + commented(service("two", {})) + Lines{""},
                  {"MAJBLCSUP SERVICE two"}, 1, 0, 0, 1},
        MergeCase{"TextOutsideBlocksComesFromTheNewTemplate",
                  header() + Lines{"    #extern int old;", "-- user text outside", "BEGIN"} + service("add", AB),
                  header() + Lines{"    #extern long total;", "BEGIN"} + service("add", AB),
                  header() + Lines{"    #extern long total;", "BEGIN"} + service("add", AB), {}, 1, 0, 0, 0},
        MergeCase{"EnvironmentMergedVariableByVariable",
                  header() + environment({var("total", "7"), "-- checked by hand", var("gone", "3"), var("limit", "1"),
                                          "ARRAY buf,\t\tinit = { others => 1 },\t\tev = init"}) +
                      Lines{"USE ENV_calc_c"},
                  header() + environment({"ARRAY limit,\t\tinit = { others => 0 },\t\tev = init", var("count"),
                                          var("total"), "ARRAY buf,\t\tinit = { others => 0 },\t\tev = init"}) +
                      Lines{"USE ENV_calc_c"},
                  header() + Lines{"ENVIRONMENT ENV_calc_c", "  ARRAY limit,\t\tinit = { others => 0 },\t\tev = init",
                                   "  " + var("count"), "  " + var("total", "7"),
                                   "  ARRAY buf,\t\tinit = { others => 1 },\t\tev = init", "  -- checked by hand",
                                   "--   " + var("gone", "3"), "--   " + var("limit", "1"),
                                   "END ENVIRONMENT -- ENV_calc_c", "USE ENV_calc_c"},
                  {"MAJVARSUP gone (ENV_calc_c)", "MAJVARSUP limit (ENV_calc_c)"}, 0, 0, 0, 0},
        MergeCase{"EnvironmentLineKeepsItsContinuations",
                  header() + environment({"ARRAY big,\t\tinit = { 1 => 5", "&=> 6 }", "&=> 7 },\t\tev = init"}),
                  header() + environment({"ARRAY big,\t\tinit = { others => 0 },\t\tev = init"}),
                  header() + environment({"ARRAY big,\t\tinit = { 1 => 5", "&=> 6 }", "&=> 7 },\t\tev = init"}), {}, 0,
                  0, 0, 0},
        MergeCase{"RemovedEnvironmentIsRetired", header() + environment({var("total")}) + service("add", AB),
                  header() + service("add", AB),
                  header() + service("add", AB) + retired_banner() + commented(environment({var("total")})) + Lines{""},
                  {"MAJBLCSUP ENVIRONMENT ENV_calc_c"}, 1, 0, 0, 0},
        MergeCase{"StubValuesAndBodiesAreKept", header() + STUB_EDITED, header() + STUB, header() + STUB_EDITED, {}, 0,
                  0, 0, 0},
        // Comments of the tool that hold no code declare nothing: the user may remove them.
        MergeCase{"RemovedToolCommentsChangeNothing",
                  header() + Lines{"DEFINE STUB lib_c", "    #int get(void);", "    #int counter = 5;",
                                   "    #void spare(void);", "END DEFINE", "SERVICE add", "SERVICE_TYPE extern", "    #int a;",
                                   "    #int b;", "    #int ret_add;", "    TEST 1", "        #ret_add = add(a, b);",
                                   "        END ELEMENT", "END SERVICE"},
                  header() + STUB + service("add", AB),
                  header() + Lines{"DEFINE STUB lib_c", "    #int get(void);", "    #int counter = 5;",
                                   "    #void spare(void);", "END DEFINE", "SERVICE add", "SERVICE_TYPE extern", "    #int a;",
                                   "    #int b;", "    #int ret_add;", "    TEST 1", "        #ret_add = add(a, b);",
                                   "        END ELEMENT", "END SERVICE"},
                  {}, 1, 0, 0, 0},
        MergeCase{"StubDeclarationChanged", header() + STUB_EDITED, header() + STUB_RETYPED,
                  header() + Lines{STUB_RETYPED.begin(), STUB_RETYPED.end() - 1} + commented(STUB_EDITED) +
                      Lines{"END DEFINE"},
                  {"MAJMUEMOD lib_c"}, 0, 0, 0, 0},
        // Of two previous blocks of one name, the first meets the new block, the second is retired.
        MergeCase{"SecondBlockOfANameIsRetired", header() + EDITED_ADD + service("add", AB),
                  header() + service("add", AB),
                  header() + EDITED_ADD + retired_banner() + commented(service("add", AB)) + Lines{""},
                  {"MAJBLCSUP SERVICE add"}, 1, 0, 0, 1},
        // A block that is never closed ends where the next block of its kind opens.
        MergeCase{"UnclosedBlockEndsAtTheNextOfItsKind",
                  header() + service_head("add", AB) + service_test("add", AB) + service("sub", {"x"}),
                  header() + service("add", AB) + service("sub", {"x"}),
                  header() + service_head("add", AB) + service_test("add", AB) + service("sub", {"x"}),
                  {}, 2, 0, 0, 0},
        MergeCase{"FrenchKeywords",
                  header("ENTETE") + Lines{"SERVICE add", "    #int a;", "    TEST 1", "        ELEMENT",
                                           "        #ret_add = add(a);", "        #a = 4;", "        FIN ELEMENT",
                                           "FIN SERVICE -- add", "ENVIRONNEMENT ENV_c", "  VAR v,\t\tinit = 2",
                                           "FIN ENVIRONNEMENT", "DEFINIR MUET m", "    #int w = 1;", "FIN DEFINIR"},
                  header("ENTETE") + Lines{"SERVICE add", "    #int a;", "    TEST 1", "        ELEMENT",
                                           "        #ret_add = add(a);", "        FIN ELEMENT",
                                           "FIN SERVICE -- add", "ENVIRONNEMENT ENV_c", "  VAR v,\t\tinit = 0",
                                           "  TAB t,\t\tinit = { autres => 0 }", "FIN ENVIRONNEMENT -- ENV_c",
                                           "DEFINIR MUET m", "    #int w = 0;", "FIN DEFINIR"},
                  header("ENTETE") + Lines{"SERVICE add", "    #int a;", "    TEST 1", "        ELEMENT",
                                           "        #ret_add = add(a);", "        #a = 4;", "        FIN ELEMENT",
                                           "FIN SERVICE -- add", "ENVIRONNEMENT ENV_c", "  VAR v,\t\tinit = 2",
                                           "  TAB t,\t\tinit = { autres => 0 }", "FIN ENVIRONNEMENT",
                                           "DEFINIR MUET m", "    #int w = 1;", "FIN DEFINIR"},
                  {}, 1, 0, 0, 0, 0},
        MergeCase{"FrenchRetiredBanner", header("ENTETE") + Lines{"SERVICE f", "FIN SERVICE"}, header("ENTETE"),
                  header("ENTETE") + Lines{SEP, "--", "-- BLOCS QUI NE SONT PLUS GENERES (OPTION -MISE_A_JOUR)", "--",
                                           SEP, "", "-- SERVICE f", "-- FIN SERVICE", ""},
                  {"MAJBLCSUP SERVICE f"}, 0, 0, 0, 1, 0},
        // With -SERVICE the run writes one service: the others are not gone.
        MergeCase{"OnlySomeServicesGenerated", header() + service("add", AB) + service("sub", {"x"}),
                  header() + service("sub", {"x"}),
                  header() + service("sub", {"x"}) + service("add", AB) + Lines{""}, {}, 2, 0, 0, 0, 2, true}),
    [](const testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

struct ClassifyCase {
    const char *name;
    Lines text;
    // The language of the run, not of the text: 2 is English, 0 French without accents and 1
    // French with them.
    int language;
    PreviousTemplate expected;
};

void PrintTo(const ClassifyCase &c, std::ostream *os) { *os << c.name; }

class Classify : public testing::TestWithParam<ClassifyCase> {};

TEST_P(Classify, TellsWhatThePreviousFileIs)
{
    const ClassifyCase &c = GetParam();
    // The answer depends on the text and the run's language together; the same English file is
    // usable for 2 and other_language for 0 and 1.
    EXPECT_EQ(classify_previous_template(text_of(c.text), c.language), c.expected);
}

const std::string PLAIN_SERVICE = "-- Declaration du service f";
// The literal is split after \xe9 because a hexadecimal escape takes in all the hex digits that
// follow, and the c of the next letters is one. The byte is an accented e in Latin-1, not UTF-8.
const std::string ACCENTED_SERVICE = "-- D\xe9" "claration du service f";

// The first lines decide whether the file is a template at all: a service block does not make up
// for a foreign first line, nor the row of stars for another tool name. The header word then
// separates English from French, and a comment known in both spellings separates plain from
// accented French. Without such a comment a French file suits either French run.
INSTANTIATE_TEST_SUITE_P(
    Table, Classify,
    testing::Values(ClassifyCase{"English", header() + service("f", {}), 2, PreviousTemplate::usable},
                    ClassifyCase{"EnglishForAFrenchRun", header() + service("f", {}), 0,
                                 PreviousTemplate::other_language},
                    ClassifyCase{"EnglishForAnAccentedRun", header() + service("f", {}), 1,
                                 PreviousTemplate::other_language},
                    ClassifyCase{"FrenchForAnEnglishRun", header("ENTETE"), 2, PreviousTemplate::other_language},
                    // Without a comment of its own, French is either column.
                    ClassifyCase{"FrenchWithoutComments", header("ENTETE"), 1, PreviousTemplate::usable},
                    ClassifyCase{"PlainFrench", header("ENTETE") + Lines{PLAIN_SERVICE}, 0, PreviousTemplate::usable},
                    ClassifyCase{"PlainFrenchForAnAccentedRun", header("ENTETE") + Lines{PLAIN_SERVICE}, 1,
                                 PreviousTemplate::other_language},
                    ClassifyCase{"AccentedFrench", header("ENTETE") + Lines{ACCENTED_SERVICE}, 1,
                                 PreviousTemplate::usable},
                    ClassifyCase{"AccentedFrenchForAPlainRun", header("ENTETE") + Lines{ACCENTED_SERVICE}, 0,
                                 PreviousTemplate::other_language},
                    ClassifyCase{"EmptyFile", {}, 2, PreviousTemplate::not_generated},
                    ClassifyCase{"OneLine", {STARS}, 2, PreviousTemplate::not_generated},
                    ClassifyCase{"AnotherToolsFile", Lines{"int main(void) { return 0; }"} + service("f", {}), 2,
                                 PreviousTemplate::not_generated},
                    ClassifyCase{"HeaderOfAnotherTool", Lines{STARS, "-- tool : Something Else"}, 2,
                                 PreviousTemplate::not_generated}),
    [](const testing::TestParamInfo<ClassifyCase> &info) { return std::string(info.param.name); });

TEST(MergeText, EndsEveryLineAndKeepsCarriageReturns)
{
    // The last line ends in a carriage return without a newline. The merged text must add the
    // newline there and keep the carriage returns of the user's lines.
    const std::string previous = text_of(header()) + "SERVICE f\r\n    #int a;\r\n    #x = 1;\r\nEND SERVICE\r";
    // The new block has no carriage returns, so the service can be counted as kept only if the
    // comparison disregards them.
    const std::string fresh = text_of(header() + Lines{"SERVICE f", "    #int a;", "END SERVICE"});
    const MergeResult result = merge_previous_template(previous, fresh, 2);
    EXPECT_EQ(result.text, text_of(header()) + "SERVICE f\r\n    #int a;\r\n    #x = 1;\r\nEND SERVICE\r\n");
    EXPECT_EQ(result.servicesKept, 1);
}

// Lines are counted in the merged text, continuation lines included.
TEST(MergeText, MessagesNameTheLinesOfTheMergedText)
{
    // Set up for one message of each sort: gone has no counterpart in the new environment, add
    // gains the parameter c, and old is not generated any more. The continued variable before them
    // shifts the later lines, so counting joined lines would give wrong numbers.
    const Lines previous = header() + environment({"ARRAY big,\t\tinit = { 1 => 5", "&=> 6 },\t\tev = init",
                                                   var("gone")}) +
                           service("add", AB) + service("old", {});
    const Lines fresh = header() + environment({"ARRAY big,\t\tinit = { others => 0 },\t\tev = init"}) +
                        service("add", ABC);
    const MergeResult result = merge_previous_template(text_of(previous), text_of(fresh), 2);
    const Lines merged = lines_of(result.text);
    ASSERT_EQ(result.messages.size(), 3u);
    // In the order of the messages: the commented variable, the head of the changed service, and
    // the first line of the retired block. The blanks in the first are the comment mark followed
    // by the two of the variable's indent.
    const char *const starts[] = {"--   VAR gone", "SERVICE add", "-- SERVICE old"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(result.messages[i].code);
        // Line numbers start at 1. Both bounds are fatal checks because the number, less one, is
        // used as an index below.
        ASSERT_GE(result.messages[i].line, 1);
        ASSERT_LE(static_cast<std::size_t>(result.messages[i].line), merged.size());
        EXPECT_EQ(merged[static_cast<std::size_t>(result.messages[i].line) - 1].rfind(starts[i], 0), 0u);
    }
}

// With nothing before it, the new template comes back unchanged, its one service counts as new,
// and no message is given.
TEST(MergeText, EmptyPreviousTemplateGivesTheNewOne)
{
    const std::string fresh = text_of(header() + service("add", AB));
    const MergeResult result = merge_previous_template("", fresh, 2);
    EXPECT_EQ(result.text, fresh);
    EXPECT_EQ(result.servicesNew, 1);
    EXPECT_TRUE(result.messages.empty());
}

// ---------------------------------------------------------------------------------------------
// Seeded random templates, edits and source changes: nothing of the previous blocks is lost, and a
// second update gives the same text.

struct Function {
    // Parameters have no names of their own: the position gives them, so removing the last type
    // removes the highest p number and the others keep theirs.
    std::string name;
    std::vector<std::string> types;  // of the parameters p0, p1, ...
};

// A small model of a tested program. The changes are made here and rendered by template_of(), so
// the new template stays well formed, while the user's edits are made on the rendered lines.
struct Source {
    std::vector<Function> functions;
    std::vector<std::pair<std::string, std::string>> globals;  // keyword, name
    std::vector<std::string> stubs;                            // declarations of a stub block
};

// The generators draw an index with % 5 here and % 3 for the keywords below, so a change in the
// number of entries has to be made in those places too.
const char *const TYPES[] = {"int", "long", "char", "double", "unsigned"};
const char *const KEYWORDS[] = {"VAR", "ARRAY", "STRUCTURE"};

// Renders the model as the tool would write it, with the blocks in the order stub, environment,
// services. The result depends on the model alone, so equal models give equal templates.
Lines template_of(const Source &source)
{
    Lines lines = header() + Lines{SEP, "", "BEGIN", ""};
    if (!source.stubs.empty()) {
        lines.push_back("DEFINE STUB lib_c");
        for (const std::string &stub : source.stubs)
            lines.push_back("    #" + stub);
        lines.push_back("END DEFINE");
        lines.push_back("");
    }
    // Without globals there is neither an environment block nor its USE line, so removing the last
    // global makes the whole block of the previous template obsolete.
    if (!source.globals.empty()) {
        lines.push_back("ENVIRONMENT ENV_calc_c");
        for (const auto &global : source.globals)
            lines.push_back("  " + global.first + " " + global.second + ",\t\tinit = 0,\t\tev = init");
        lines.push_back("END ENVIRONMENT -- ENV_calc_c");
        lines.push_back("USE ENV_calc_c");
    }
    for (const Function &f : source.functions) {
        lines = lines + banner(f.name) + Lines{"SERVICE " + f.name, "SERVICE_TYPE extern", ""};
        std::string call;
        for (std::size_t i = 0; i < f.types.size(); ++i) {
            lines.push_back("    #" + f.types[i] + " p" + std::to_string(i) + ";");
            // The first parameter gives "p0" and the next ", p1", so two parameters make the call
            // f3(p0, p1). This line changes when a parameter is removed, even though the remaining
            // declarations are the same.
            call += (i ? ", p" : "p") + std::to_string(i);
        }
        lines = lines + Lines{"", "    TEST 1", "    FAMILY nominal", "", "        ELEMENT"};
        for (std::size_t i = 0; i < f.types.size(); ++i)
            lines.push_back("        VAR p" + std::to_string(i) + ",\t\tinit = 0,\t\tev = init");
        lines = lines + Lines{"        #" + f.name + "(" + call + ");", "        END ELEMENT", "",
                              "    END TEST -- TEST 1", "", "END SERVICE -- " + f.name, ""};
    }
    return lines;
}

// Works on raw values of the generator reduced with %, not on the library's distributions, whose
// results differ between implementations.
Source random_source(std::mt19937 &random)
{
    Source source;
    const int functions = static_cast<int>(random() % 5);
    for (int f = 0; f < functions; ++f) {
        // Up to four functions draw from eight names, so two of them can share one. That brings
        // repeated blocks of a name into the test, as in the row SecondBlockOfANameIsRetired.
        Function function{"f" + std::to_string(random() % 8), {}};
        const int parameters = static_cast<int>(random() % 4);
        for (int p = 0; p < parameters; ++p)
            function.types.push_back(TYPES[random() % 5]);
        source.functions.push_back(function);
    }
    const int globals = static_cast<int>(random() % 4);
    for (int g = 0; g < globals; ++g)
        source.globals.push_back({KEYWORDS[random() % 3], "g" + std::to_string(random() % 6)});
    // Half of the sources have no stub block. The limit is drawn again on each pass of the loop:
    // the first pass runs for any draw, the third needs a 2, and a fourth is impossible, so there
    // are one to three stubs.
    if (random() % 2)
        for (int s = 0; s < 1 + static_cast<int>(random() % 3); ++s)
            source.stubs.push_back(std::string(TYPES[random() % 5]) + " s" + std::to_string(s) + " = 0;");
    return source;
}

// What a change of the tested file does to the template's source: one of the changes of a
// parameter, a function or a global.
Source changed(Source source, std::mt19937 &random)
{
    // Applies one to three changes to the copy it was given; the caller's source stays as it was.
    // A change that finds nothing to work on is skipped, so the result can equal the input.
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int n = 0; n < changes; ++n) {
        switch (random() % 8) {
        case 0:  // a parameter added
            if (!source.functions.empty())
                source.functions[random() % source.functions.size()].types.push_back(TYPES[random() % 5]);
            break;
        case 1:  // a parameter removed
            if (!source.functions.empty() && !source.functions[0].types.empty())
                source.functions[0].types.pop_back();
            break;
        case 2:  // a parameter retyped
            // The new type may be the one already there, which gives an unchanged service.
            if (!source.functions.empty() && !source.functions.back().types.empty())
                source.functions.back().types[0] = TYPES[random() % 5];
            break;
        case 3:  // a function added
            // The n names cannot clash with the f names of random_source(), but two additions can
            // draw the same one.
            source.functions.push_back({"n" + std::to_string(random() % 4), {"int"}});
            break;
        case 4:  // a function removed (or turned static)
            if (!source.functions.empty())
                source.functions.erase(source.functions.begin() + static_cast<long>(random() % source.functions.size()));
            break;
        case 5:  // a function renamed
            // Turns f3 into f3_r, so the old name is the beginning of the new one: a merge that
            // compared just the start of the names would confuse the two.
            if (!source.functions.empty())
                source.functions[0].name += "_r";
            break;
        case 6:  // a global added or removed
            // With no globals left the change is an addition whatever the draw, so the erase below
            // has an element to remove.
            if (random() % 2 || source.globals.empty())
                source.globals.push_back({KEYWORDS[random() % 3], "h" + std::to_string(random() % 3)});
            else
                source.globals.erase(source.globals.begin());
            break;
        case 7:  // a global retyped, or a stub's declaration
            // The stub's turn comes when there are no globals. There "int s0 = 0;" is cut at its
            // first blank and becomes "float s0 = 0;"; float is not among TYPES, so the first such
            // change really alters the declaration.
            if (!source.globals.empty())
                source.globals[0].first = KEYWORDS[random() % 3];
            else if (!source.stubs.empty())
                source.stubs[0] = "float" + source.stubs[0].substr(source.stubs[0].find(' '));
            break;
        }
    }
    return source;
}

// What a user does to a template: lines added in blocks, values changed, tests added.
Lines edited(const Lines &lines, std::mt19937 &random)
{
    Lines result;
    for (const std::string &line : lines) {
        // One draw decides for the whole line, so a line gets at most one edit. Values 8 to 11
        // stand for no edit, and the lower ones have an effect just on the lines they fit.
        const unsigned roll = random() % 12;
        if (roll == 0 && line.find("init = 0") != std::string::npos) {
            std::string value = line;
            // 8 is the length of "init = 0", so the text around the value is kept. The changed
            // line replaces the original, hence the continue that skips the copy below.
            value.replace(value.find("init = 0"), 8, "init = " + std::to_string(random() % 100));
            result.push_back(value);
            continue;
        }
        if (roll == 1 && line.find(" = 0;") != std::string::npos) {  // a stub's value
            std::string value = line;
            // 5 is the length of " = 0;", so "    #int s0 = 0;" becomes "    #int s0 = 42;".
            value.replace(value.find(" = 0;"), 5, " = 42;");
            result.push_back(value);
            continue;
        }
        result.push_back(line);
        // From here on the line itself has already been copied, and an edit adds lines after it.
        // Matching at the start of the line keeps out commented blocks of an earlier update, which
        // begin with "-- ".
        if (roll == 2 && line.rfind("        ELEMENT", 0) == 0)
            result.push_back("        #native_" + std::to_string(random() % 10) + " = 1;");
        if (roll == 3 && line.rfind("    END TEST", 0) == 0)
            result = result + Lines{"", "    TEST 2", "    FAMILY robustness", "        ELEMENT", "        #call();",
                                    "        END ELEMENT", "    END TEST -- TEST 2"};
        if (roll == 4 && line.rfind("ENVIRONMENT", 0) == 0)
            result.push_back("  -- user note " + std::to_string(random() % 10));
        if (roll == 5 && line.rfind("DEFINE STUB", 0) == 0)
            result.push_back("    #int helper(void) { return 1; }");
        if (roll == 6 && line.rfind("SERVICE_TYPE", 0) == 0)
            result.push_back("    #int local_" + std::to_string(random() % 10) + ";");
        // A whole block of the user's own, placed after a service. The new template has no service
        // of that name, so the merge has to retire it; several can arise in one file.
        if (roll == 7 && line.rfind("END SERVICE", 0) == 0)
            result = result + Lines{"", "SERVICE mine", "    TEST 1", "    END TEST", "END SERVICE -- mine"};
    }
    return result;
}

TEST(MergeProperty, RandomEditsAndSourceChangesLoseNothingAndSettle)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A new generator for each seed, so a seed that fails gives the same case when it is run
        // alone.
        std::mt19937 random(seed);
        const Source before = random_source(random);
        Lines previous = edited(template_of(before), random);
        // Sometimes the previous template is itself the result of an update.
        if (random() % 3 == 0) {
            // The new template below is derived from before, not from this one. A change made here
            // can therefore be undone there: a service retired by the first update may be
            // generated again.
            const Source middle = changed(before, random);
            // The merged text is edited once more, so user lines can also stand beside commented
            // blocks and a retired part.
            previous = edited(lines_of(merge_previous_template(text_of(previous), text_of(template_of(middle)), 2).text),
                              random);
        }
        // Left unedited, since this side stands for the tool's own output.
        const std::string fresh = text_of(template_of(changed(before, random)));
        const MergeResult once = merge_previous_template(text_of(previous), fresh, 2);
        expect_nothing_lost(previous, once.text);
        // Same new template, with the merged text as the previous one: the text must settle after
        // a single update, with no service changed, new or removed.
        const MergeResult twice = merge_previous_template(once.text, fresh, 2);
        EXPECT_EQ(twice.text, once.text);
        EXPECT_EQ(twice.servicesChanged + twice.servicesNew + twice.servicesRemoved, 0);
        // Also catches the failures added inside expect_nothing_lost(). The loop stops at the
        // first failing seed and prints its three texts, so that later seeds do not bury them.
        if (HasFailure()) {
            ADD_FAILURE() << "--- previous\n" << text_of(previous) << "--- new\n" << fresh << "--- merged\n" << once.text;
            break;
        }
    }
}

}  // namespace
