// The update mode as a user meets it: a template generated, edited into tests, the tested file
// changed, the template generated again with -UPDATE. The merged template is checked whole and
// rule by rule, with the messages, the backup, the native lines compiled, and a second update that
// changes nothing; then the previous files that are not merged; then seeded random edits and
// source changes.
#include "cli_helpers.h"
#include "native_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Standard error is compared whole, from its first character, so the expected texts written out in
// full below begin with this.
const std::string BANNER = std::string(IDENTITY_LINE) + COPYRIGHT_LINE;
// Eighty dashes, the rule that frames a banner in the template. The parentheses matter: with
// braces the initializer-list constructor would be chosen and give the two characters "P" and "-".
const std::string SEP(80, '-');

// True for a file and for a directory alike; a failed stat, whatever its cause, counts as absent.
bool exists(const std::string &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The template with the date of its header replaced by a mark.
std::string without_date(const std::string &text)
{
    // The leading newline ties the match to the start of a line. Unlike a check of the date's
    // form, all the text up to the end of that line is dropped, whatever it says.
    const std::string prefix = "\n--%d DATE : ";
    const std::size_t start = text.find(prefix);
    if (start == std::string::npos)
        return text;
    // The search begins one past `start` because `start` is itself a newline and would be found at
    // once. The newline at `end` stays in the result.
    const std::size_t end = text.find('\n', start + 1);
    return text.substr(0, start) + "\n--%d DATE : <date>" + text.substr(end);
}

// Replaces the one occurrence of `from` after `after` (the whole text when empty); fails the test
// when there is none, so that an edit never silently misses.
void edit(std::string &text, const std::string &after, const std::string &from, const std::string &to)
{
    // The search for `from` begins at the first character of `after`, not past it, so the replaced
    // text may overlap the anchor. The first match is taken and its uniqueness is not checked, so
    // the anchor has to be narrow enough. The text is changed through a reference because the
    // ASSERT macros need a function that returns void; a failure leaves this function but not its
    // caller.
    const std::size_t start = after.empty() ? 0 : text.find(after);
    ASSERT_NE(start, std::string::npos) << after;
    const std::size_t at = text.find(from, start);
    ASSERT_NE(at, std::string::npos) << from << " after " << after;
    text.replace(at, from.size(), to);
}

// The lines of a block of a template, from its opening line to its END line.
std::string block(const std::string &text, const std::string &opening, const std::string &end)
{
    // With a newline on both sides the opening must be a complete line: "-- SERVICE add" does not
    // match, nor does "SERVICE add" find "SERVICE added". A block on the very first line of the
    // text would not be found.
    const std::size_t start = text.find("\n" + opening + "\n");
    if (start == std::string::npos)
        return "<no block " + opening + ">";
    // Only the beginning of the closing line is given, since the name follows it, as in "END
    // SERVICE -- add". A commented "-- END SERVICE" does not close the block, because the newline
    // must come right before `end`.
    const std::size_t stop = text.find("\n" + end, start + 1);
    if (stop == std::string::npos)
        return "<unclosed block " + opening + ">";
    // The length counts from `start`, one before the first character taken, so the final newline
    // is included. For "\nA\nEND\n", start is 0, stop is 2 and the last newline is at 6: substr(1,
    // 6) gives "A\nEND\n".
    return text.substr(start + 1, text.find('\n', stop + 1) - start);
}

// Gives the form in which the update keeps old lines. An empty line becomes "-- " with its
// trailing blank, and a line that is already commented gets a second mark, "-- -- ".
std::string commented(const std::string &lines)
{
    std::string result;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);)
        result += "-- " + line + "\n";
    return result;
}

// The same options serve the first run and the update, so that the differences come from the edits
// and the changed source and not from the command line.
const std::vector<std::string> PROJECT_RUN = {"calc.c", "calc.ptu", "-SIMULATE=lib.c", "-INTEGRATE=util.c"};

// The list is taken by value, so PROJECT_RUN itself stays without the option.
std::vector<std::string> with_update(std::vector<std::string> arguments)
{
    arguments.push_back("-UPDATE");
    return arguments;
}

// What a user makes of the generated template of the project: other values, more tests, native
// lines in a service, values in the environments and in the stub block.
std::string edited_project_template(std::string text)
{
    // add: its first test takes other values and sets a global; a second test follows.
    edit(text, "SERVICE add\n", "VAR a,\t\tinit = 0,\t\tev = init", "VAR a,\t\tinit = 3,\t\tev = 3");
    // The native line sets `total` before the variables of the element. The inserted text repeats
    // the ELEMENT line, because `edit` replaces what it matches.
    edit(text, "SERVICE add\n", "        ELEMENT\n", "        ELEMENT\n        #total = 10;\n");
    edit(text, "SERVICE add\n", "    END TEST -- TEST 1\n",
         "    END TEST -- TEST 1\n\n    TEST 2\n    FAMILY robustness\n\n        ELEMENT\n"
         "        VAR a,\t\tinit = -1,\t\tev = init\n        VAR b,\t\tinit = 1,\t\tev = init\n"
         "        VAR ret_add,\t\tinit = 0,\t\tev = 0\n        #ret_add = add(a, b);\n        END ELEMENT\n\n"
         "    END TEST -- TEST 2\n");
    // weigh: a second test (its declarations change with the source).
    edit(text, "SERVICE weigh\n", "    END TEST -- TEST 1\n",
         "    END TEST -- TEST 1\n\n    TEST 2\n    FAMILY nominal\n        ELEMENT\n"
         "        VAR factor,\t\tinit = 2.0,\t\tev = init\n        #ret_weigh = weigh(&it, factor);\n"
         "        END ELEMENT\n    END TEST -- TEST 2\n");
    // name_of: a string value.
    edit(text, "SERVICE name_of\n", "VAR buf,\t\tinit = \"\",\t\tev = init", "VAR buf,\t\tinit = \"abc\",\t\tev = \"abc\"");
    // record: a native declaration of the user's, and a native line in the element.
    edit(text, "SERVICE record\n", "    #int where;\n", "    #int where;\n    #long expected;\n");
    // Uses the `expected` declared by the edit just above, so the two lines must survive together:
    // this service is expected back line for line, and the merged native lines are compiled.
    edit(text, "SERVICE record\n", "        #record(value, where);\n",
         "        #expected = value;\n        #record(value, where);\n");
    // old_name, soon renamed: another value.
    edit(text, "SERVICE old_name\n", "VAR x,\t\tinit = 0,", "VAR x,\t\tinit = 41,");
    // The environments: values, and a comment of the user's.
    edit(text, "ENVIRONMENT ENV_calc_c\n", "VAR total,\t\tinit = 0,\t\tev = init", "VAR total,\t\tinit = 7,\t\tev = 8");
    edit(text, "ENVIRONMENT ENV_calc_c\n", "VAR state,\t\tinit = MODE_OFF,", "VAR state,\t\tinit = MODE_ON,");
    // After the source change `history` comes back as a VAR line, so this value 1 is not carried
    // into it; it is expected in a commented ARRAY line of the same environment.
    edit(text, "ENVIRONMENT ENV_calc_c\n", "ARRAY history,\t\tinit = { others => 0 },",
         "ARRAY history,\t\tinit = { others => 1 },");
    // No anchor is needed, as the opening line is itself the text looked for. The closing line
    // reads "END ENVIRONMENT -- ENV_calc_c" and cannot match. The opening line is written back, so
    // it can still anchor other edits.
    edit(text, "", "ENVIRONMENT ENV_calc_c\n", "ENVIRONMENT ENV_calc_c\n  -- state is set by name_of\n");
    // The merged ENV_calc_c has a `scale` line too, and it is expected to stay at 0: a value
    // belongs to its own environment and must not reach a variable of the same name in another.
    edit(text, "ENVIRONMENT ENV_util_c\n", "VAR scale,\t\tinit = 0,", "VAR scale,\t\tinit = 2,");
    // The stub block: a value, and the commented stub taken up.
    edit(text, "DEFINE STUB lib_c\n", "    #int counter = 5;", "    #int counter = 9;");
    // Taking away "-- " leaves the four blanks of an active line. The stub block is later expected
    // exactly as edited, so the update must not comment this line out again.
    edit(text, "DEFINE STUB lib_c\n", "--     #void spare(void);", "    #void spare(void);");
    return text;
}

// Each test gets a new object, and so a work directory of its own and two runs of the tool before
// its body. A test may therefore run the tool again or overwrite files without touching the
// others. A fatal failure in SetUp keeps the body from running.
class UpdateRun : public testing::Test {
protected:
    // Generates the project's template, edits it as a user, changes the tested file and updates.
    void SetUp() override
    {
        work.copy_tree("update/project");
        const ToolRun first = run_tool(PROJECT_RUN, {}, work.path());
        ASSERT_EQ(first.status, 0) << first.errors;
        generated = work.file("calc.ptu");
        edited = edited_project_template(generated);
        write_file(work.path() + "/calc.ptu", edited);
        // The new source takes the old name, so the command line and the block names stay the
        // same. This has to follow the first run, which must see the old source, and precede the
        // update.
        write_file(work.path() + "/calc.c", work.file("calc_v2.c"));
        // The status is not checked here, because this update is expected to end with warnings;
        // the first test of the fixture checks it.
        update = run_tool(with_update(PROJECT_RUN), {}, work.path());
        merged = work.file("calc.ptu");
    }

    WorkDirectory work;
    std::string generated, edited, merged;
    ToolRun update{};
};

TEST_F(UpdateRun, WritesTheMergedTemplate)
{
    // In these tests a run ends with 0 when it has no warning, 3 when it has warnings and 7 when
    // it is refused or fails. The changes of this project give eight warnings.
    EXPECT_EQ(update.status, 3);
    EXPECT_EQ(without_date(merged), without_date(fixture("update_expected/calc.ptu")));
}

TEST_F(UpdateRun, ReportsEachChangeAndSumsUp)
{
    // The messages follow the order of the lines in the merged template. The eight warnings are
    // two variables, three changed services and three removed ones; the lines with "-I-" are not
    // counted. `history` is reported as gone because its line changed from ARRAY to VAR. The
    // numbers move when an edit or a source gains or loses a line, and the same eight stand in
    // MessagesPointAtTheirLines, so both have to be adapted together.
    EXPECT_EQ(update.errors,
              BANNER + "Quorvo-W-MAJVARSUP,  [./calc.ptu:124] The variable removed_global (ENV_calc_c) is no longer in its environment: "
                       "its line is kept commented out\n"
                       "Quorvo-W-MAJVARSUP,  [./calc.ptu:125] The variable history (ENV_calc_c) is no longer in its environment: its "
                       "line is kept commented out\n"
                       "Quorvo-W-MAJSERMOD,  [./calc.ptu:138] The declarations of the service weigh changed: its previous block is kept "
                       "commented out in the new one\n"
                       "Quorvo-W-MAJSERMOD,  [./calc.ptu:270] The declarations of the service add changed: its previous block is kept "
                       "commented out in the new one\n"
                       "Quorvo-W-MAJSERMOD,  [./calc.ptu:353] The declarations of the service move changed: its previous block is kept "
                       "commented out in the new one\n"
                       "Quorvo-W-MAJBLCSUP,  [./calc.ptu:424] The block SERVICE helper is no longer generated: it is kept commented out "
                       "at the end of the template\n"
                       "Quorvo-W-MAJBLCSUP,  [./calc.ptu:445] The block SERVICE old_name is no longer generated: it is kept commented "
                       "out at the end of the template\n"
                       "Quorvo-W-MAJBLCSUP,  [./calc.ptu:466] The block SERVICE gone is no longer generated: it is kept commented out at "
                       "the end of the template\n"
                       "Quorvo-I-MAJBILANS,  Services of the updated template: 3 kept, 3 changed, 2 new, 3 removed\n"
                       "Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in 'generated_file'_bck: "
                       "./calc.ptu\n"
                       "Quorvo-I-ENDNOEWAR,  End of execution with 8 warning(s)\n");
}

// Each message names the line of the merged template that it is about.
TEST_F(UpdateRun, MessagesPointAtTheirLines)
{
    std::vector<std::string> lines;
    std::istringstream in(merged);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const std::map<int, std::string> expected = {
        {124, "--   VAR removed_global,"}, {125, "--   ARRAY history,"}, {138, "SERVICE weigh"},
        {270, "SERVICE add"},            {353, "SERVICE move"},        {424, "-- SERVICE helper"},
        {445, "-- SERVICE old_name"},    {466, "-- SERVICE gone"}};
    for (const auto &line : expected) {
        ASSERT_LT(static_cast<std::size_t>(line.first), lines.size());
        // Messages count lines from 1 and the vector from 0, so 124 is looked up at index 123.
        // `rfind` from position 0 compares the beginning of the line only. The ASSERT before it
        // keeps the index in range.
        EXPECT_EQ(lines[static_cast<std::size_t>(line.first - 1)].rfind(line.second, 0), 0u) << line.first;
    }
}

TEST_F(UpdateRun, BacksUpThePreviousTemplateAsItWas)
{
    // The backup must hold the user's edits, so it is compared with `edited` and not with the
    // template as first generated.
    EXPECT_EQ(work.file("calc.ptu_bck"), edited);
}

TEST_F(UpdateRun, KeepsTheServicesWhoseDeclarationsStayWholeAsTheUserLeftThem)
{
    // Covers edited and untouched blocks: `name_of` got a new value, `record` a declaration and a
    // native line, `reset` nothing. The declaration that the user added to `record` must not count
    // as a change of its declarations.
    for (const char *name : {"name_of", "record", "reset"})
        EXPECT_EQ(block(merged, std::string("SERVICE ") + name, "END SERVICE"),
                  block(edited, std::string("SERVICE ") + name, "END SERVICE"))
            << name;
}

TEST_F(UpdateRun, WritesTheNewBlockOfAChangedServiceWithThePreviousOneCommentedOut)
{
    // A parameter added (add), removed (weigh) and retyped (move).
    for (const char *name : {"add", "weigh", "move"}) {
        SCOPED_TRACE(name);
        const std::string opening = std::string("SERVICE ") + name;
        // The commented previous block inside the new one has its own "-- END SERVICE" line;
        // `block` passes over it and stops at the active one, so `fresh` holds both versions.
        const std::string fresh = block(merged, opening, "END SERVICE");
        const std::string previous = block(edited, opening, "END SERVICE");
        const std::string end = "END SERVICE -- " + std::string(name) + "\n";
        ASSERT_GT(fresh.size(), end.size());
        // The previous block, its END line included, must stand commented out directly before the
        // active END line, with nothing in between.
        EXPECT_NE(fresh.find(commented(previous) + end), std::string::npos) << fresh;
        // The newline before the blanks makes this look for an active line: the kept copy reads
        // "--     TEST 2" and does not match.
        EXPECT_EQ(fresh.find("\n    TEST 2\n"), std::string::npos) << "the user's second test is active";
    }
    // The call and declaration lines show the new signatures: `c` added, `factor` dropped, `dx`
    // now a long.
    EXPECT_NE(merged.find("        #ret_add = add(a, b, c);\n"), std::string::npos);
    EXPECT_NE(merged.find("        #ret_weigh = weigh(&it);\n"), std::string::npos);
    EXPECT_NE(merged.find("    #long dx;\n"), std::string::npos);
}

TEST_F(UpdateRun, WritesTheNewServicesAsGenerated)
{
    // A plain run on the changed source, which SetUp left in calc.c, gives the reference blocks.
    // Another output name keeps the merged calc.ptu out of its way.
    const ToolRun fresh = run_tool({"calc.c", "fresh.ptu", "-SIMULATE=lib.c", "-INTEGRATE=util.c"}, {}, work.path());
    ASSERT_EQ(fresh.status, 0) << fresh.errors;
    for (const char *name : {"fresh_fn", "new_name"})
        EXPECT_EQ(block(merged, std::string("SERVICE ") + name, "END SERVICE"),
                  block(work.file("fresh.ptu"), std::string("SERVICE ") + name, "END SERVICE"))
            << name;
}

TEST_F(UpdateRun, RetiresTheServicesTheTemplateNoLongerHas)
{
    // Removed (gone), renamed (old_name) and turned static (helper).
    const std::string banner = SEP + "\n--\n-- BLOCKS NO LONGER GENERATED (-UPDATE OPTION)\n--\n" + SEP + "\n\n";
    const std::size_t retired = merged.find(banner);
    ASSERT_NE(retired, std::string::npos);
    // The comparison runs to the end of the text, so nothing may follow the retired blocks.
    // `commented` already ends with a newline; the extra "\n" is an empty line after each block
    // that carries no comment mark.
    EXPECT_EQ(merged.substr(retired + banner.size()),
              commented(block(edited, "SERVICE helper", "END SERVICE")) + "\n" +
                  commented(block(edited, "SERVICE old_name", "END SERVICE")) + "\n" +
                  commented(block(edited, "SERVICE gone", "END SERVICE")) + "\n");
}

TEST_F(UpdateRun, MergesTheEnvironmentsVariableByVariable)
{
    // The active lines come first and are those of the new template, with the user's values where
    // the variable is still there, as 7 and 8 for `total`. The user's comment follows them, then
    // the lines that lost their variable. `added_global` has its generated value.
    EXPECT_EQ(block(merged, "ENVIRONMENT ENV_calc_c", "END ENVIRONMENT"),
              "ENVIRONMENT ENV_calc_c\n"
              "  VAR scale,\t\tinit = 0,\t\tev = init\n"
              "  STRUCTURE current,\t\tinit = { id => 0, weight => 0.0 },\t\tev = init\n"
              "  VAR label,\tstring_ptr,\tinit = \"\",\t\tev = init\n"
              "  VAR state,\t\tinit = MODE_ON,\t\tev = init\n"
              "  VAR history,\t\tinit = 0,\t\tev = init\n"
              "  VAR added_global,\t\tinit = 0,\t\tev = init\n"
              "  VAR total,\t\tinit = 7,\t\tev = 8\n"
              "  VAR origin.x,\t\tinit = 0,\t\tev = init\n"
              "  VAR origin.y,\t\tinit = 0,\t\tev = init\n"
              "  VAR counter,\t\tinit = 0,\t\tev = init\n"
              "  -- state is set by name_of\n"
              "--   VAR removed_global,\t\tinit = 0,\t\tev = init\n"
              "--   ARRAY history,\t\tinit = { others => 1 },\t\tev = init\n"
              "END ENVIRONMENT -- ENV_calc_c\n");
    EXPECT_EQ(block(merged, "ENVIRONMENT ENV_util_c", "END ENVIRONMENT"),
              block(edited, "ENVIRONMENT ENV_util_c", "END ENVIRONMENT"));
}

TEST_F(UpdateRun, KeepsTheValuesOfTheStubBlock)
{
    EXPECT_EQ(block(merged, "DEFINE STUB lib_c", "END DEFINE"), block(edited, "DEFINE STUB lib_c", "END DEFINE"));
}

TEST_F(UpdateRun, TakesTheTextOutsideTheBlocksFromTheNewTemplate)
{
    // The header echoes the tool's own form of the command line: names quoted and -INTEGRATE
    // before -SIMULATE, although PROJECT_RUN gives them the other way round.
    EXPECT_NE(merged.find("--%c ziriravodo \"calc.c\" \"calc.ptu\" -INTEGRATE=\"util.c\" -SIMULATE=\"lib.c\" -UPDATE\n"),
              std::string::npos);
    EXPECT_NE(merged.find("    #extern long total;\n"), std::string::npos);
    // The pattern has no newline in front, so it would also match within a commented line: old
    // text outside the blocks is expected to be gone, not kept as a comment.
    EXPECT_EQ(merged.find("    #extern int total;\n"), std::string::npos);
    EXPECT_EQ(merged.find("    #extern int gone(int x);\n"), std::string::npos);
}

TEST_F(UpdateRun, NativeLinesOfTheMergedTemplateCompile)
{
    // A machine where gcc does not answer skips the test and does not fail it.
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    const std::string code = native_lines_of(merged);
    std::string messages;
    EXPECT_EQ(compile_native_code(work.path(), code, "", messages), 0) << messages << "\n--- native.c\n" << code;
}

TEST_F(UpdateRun, SecondUpdateChangesNothing)
{
    const ToolRun again = run_tool(with_update(PROJECT_RUN), {}, work.path());
    // No warning is left to give. The 3 kept, 3 changed and 2 new services of the first update now
    // all count as kept, 8 in all. The retired blocks are comments by now, so they are not
    // reported as removed a second time.
    EXPECT_EQ(again.status, 0) << again.errors;
    EXPECT_EQ(without_date(work.file("calc.ptu")), without_date(merged));
    EXPECT_NE(again.errors.find("Quorvo-I-MAJBILANS,  Services of the updated template: 8 kept, 0 changed, 0 new, "
                                "0 removed\n"),
              std::string::npos)
        << again.errors;
}

// The merged template is longer than the new one: a disk that holds the one and not the other
// fails the run in the merge, and the edited template and the directory stay as they were.
TEST(Update, AFullDiskInTheMergeCostsNoFile)
{
    WorkDirectory work;
    work.copy_tree("update/project");
    ASSERT_EQ(run_tool(PROJECT_RUN, {}, work.path()).status, 0);
    const std::string edited = edited_project_template(work.file("calc.ptu"));
    write_file(work.path() + "/calc.ptu", edited);
    write_file(work.path() + "/calc.c", work.file("calc_v2.c"));
    // Measures the size of the new template under another name, so that the edited calc.ptu is not
    // touched.
    ASSERT_EQ(run_tool({"calc.c", "plain.ptu", "-SIMULATE=lib.c", "-INTEGRATE=util.c"}, {}, work.path()).status, 0);
    const long fresh = static_cast<long>(work.file("plain.ptu").size());
    // The file has to go before the check of the directory below, which accepts no other name with
    // ".ptu" than calc.ptu.
    ASSERT_EQ(std::remove((work.path() + "/plain.ptu").c_str()), 0);

    // The 64 bytes to spare cover small differences between the two headers, such as " -UPDATE", 8
    // characters that the plain run does not echo. The commented blocks of the merged template
    // need more than that, so the failure falls in the merge.
    const ToolRun update = run_tool(with_update(PROJECT_RUN), {}, work.path(), fresh + 64);
    EXPECT_EQ(update.status, 7);
    EXPECT_EQ(update.errors, BANNER + "Quorvo-F-IMPECRFIC,  Full disk space ./calc.ptu\n");
    EXPECT_EQ(work.file("calc.ptu"), edited);
    // Without a backup in the directory, the run has failed before the previous template was
    // renamed.
    EXPECT_FALSE(exists(work.path() + "/calc.ptu_bck"));
    const std::string listing = work.path() + "/listing.txt";
    // The shell creates listing.txt before `ls` runs, so the listing contains its own name and the
    // loop must accept it. With -A, a temporary file whose name starts with a dot is seen too.
    std::system(("ls -A '" + work.path() + "' > '" + listing + "'").c_str());
    std::ifstream names(listing);
    for (std::string name; std::getline(names, name);)
        EXPECT_TRUE(name == "listing.txt" || name.find(".ptu") == std::string::npos || name == "calc.ptu") << name;
}

// ---------------------------------------------------------------------------------------------

TEST(Update, WithoutAPreviousTemplateIsAPlainRun)
{
    WorkDirectory work;
    work.copy_tree("update/project");
    const ToolRun plain = run_tool(PROJECT_RUN, {}, work.path());
    ASSERT_EQ(plain.status, 0) << plain.errors;
    const std::string expected = work.file("calc.ptu");
    ASSERT_EQ(std::remove((work.path() + "/calc.ptu").c_str()), 0);
    const ToolRun update = run_tool(with_update(PROJECT_RUN), {}, work.path());
    EXPECT_EQ(update.status, 0);
    // The messages are the same to the last character, so a run without a previous template gives
    // no summary of services either.
    EXPECT_EQ(update.errors, plain.errors);
    std::string echoed = without_date(expected);
    // The echoed command line is the one difference allowed between the two templates, so it is
    // put into the expected text before the comparison. The newline in the pattern ties it to the
    // end of that line.
    edit(echoed, "", " -SIMULATE=\"lib.c\"\n", " -SIMULATE=\"lib.c\" -UPDATE\n");
    EXPECT_EQ(without_date(work.file("calc.ptu")), echoed);
    EXPECT_FALSE(exists(work.path() + "/calc.ptu_bck"));
}

TEST(Update, FileOfAnotherToolIsBackedUpAndNotMerged)
{
    WorkDirectory work;
    work.copy_tree("update/project");
    // Has the SERVICE and END SERVICE lines of a template but no header, so such lines alone must
    // not make a file count as one of the tool's own.
    const std::string mine = "SERVICE add\n-- my own notes\nEND SERVICE\n";
    write_file(work.path() + "/calc.ptu", mine);
    const ToolRun update = run_tool(with_update(PROJECT_RUN), {}, work.path());
    EXPECT_EQ(update.status, 3);
    EXPECT_EQ(update.errors,
              BANNER +
                  "Quorvo-W-MAJNONGEN,  The file ./calc.ptu was not written by this tool: it is not merged, only backed "
                  "up\n"
                  "Quorvo-I-FICRENAME,  The file 'generated_file' has been renamed in 'generated_file'_bck: ./calc.ptu\n"
                  "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(work.file("calc.ptu_bck"), mine);
    EXPECT_EQ(work.file("calc.ptu").find("-- my own notes"), std::string::npos);
}

struct LanguageCase {
    const char *name;
    const char *generatedIn;  // TAVELLAN of the first run (null: unset)
    const char *updatedIn;
};

// GoogleTest finds this function through the argument's type. Without it a failing case would be
// shown as the raw bytes of the structure, which are mostly pointers.
void PrintTo(const LanguageCase &c, std::ostream *os) { *os << c.name; }

class UpdateLanguage : public testing::TestWithParam<LanguageCase> {};

// A template of another language is refused before anything is renamed or written.
TEST_P(UpdateLanguage, OtherLanguageEndsTheRunWithEveryFileAsItWas)
{
    const LanguageCase &c = GetParam();
    WorkDirectory work;
    work.copy_tree("update/project");
    // The language is set for one run at a time, so the first template and the update can differ
    // while the sources stay the same.
    ASSERT_EQ(run_tool(PROJECT_RUN, {{"TAVELLAN", c.generatedIn}}, work.path()).status, 0);
    const std::string previous = work.file("calc.ptu");
    const ToolRun update = run_tool(with_update(PROJECT_RUN), {{"TAVELLAN", c.updatedIn}}, work.path());
    EXPECT_EQ(update.status, 7);
    EXPECT_EQ(update.errors, BANNER + "Quorvo-F-MAJLANGUE,  The previous template ./calc.ptu is written in another "
                                      "language than this run: set TAVELLAN as for that template\n");
    EXPECT_EQ(work.file("calc.ptu"), previous);
    EXPECT_FALSE(exists(work.path() + "/calc.ptu_bck"));
}

// With TAVELLAN unset the template is in English. The last two cases show that the two forms of
// French, "FR" and "FA", count as different languages, in both directions.
INSTANTIATE_TEST_SUITE_P(Table, UpdateLanguage,
                         testing::Values(LanguageCase{"EnglishForFrench", nullptr, "FR"},
                                         LanguageCase{"FrenchForEnglish", "FR", "GB"},
                                         LanguageCase{"AccentedForPlainFrench", "FA", "FR"},
                                         LanguageCase{"PlainForAccentedFrench", "FR", "FA"}),
                         [](const testing::TestParamInfo<LanguageCase> &info) { return std::string(info.param.name); });

TEST(Update, FrenchTemplateKeepsItsEditsInFrench)
{
    WorkDirectory work;
    work.copy_tree("update/project");
    const EnvironmentChanges french{{"TAVELLAN", "FA"}};
    ASSERT_EQ(run_tool(PROJECT_RUN, french, work.path()).status, 0);
    std::string text = work.file("calc.ptu");
    edit(text, "SERVICE add\n", "VAR a,\t\tinit = 0,\t\tva = init", "VAR a,\t\tinit = 3,\t\tva = 3");
    edit(text, "ENVIRONNEMENT ENV_calc_c\n", "VAR total,\t\tinit = 0,", "VAR total,\t\tinit = 7,");
    write_file(work.path() + "/calc.ptu", text);
    write_file(work.path() + "/calc.c", work.file("calc_v2.c"));
    // The options are given by their French names. The header is still expected to echo -UPDATE,
    // while the banner of the retired blocks names -MISE_A_JOUR.
    const ToolRun update = run_tool({"calc.c", "calc.ptu", "-SIMULE=lib.c", "-INTEGRE=util.c", "-MISE_A_JOUR"}, french,
                                    work.path());
    EXPECT_EQ(update.status, 3);
    const std::string merged = work.file("calc.ptu");
    EXPECT_NE(merged.find("  VAR total,\t\tinit = 7,"), std::string::npos);
    // The declarations of `add` changed, so the edited value is found in the commented copy of its
    // previous block: "-- " followed by the eight blanks of the line.
    EXPECT_NE(merged.find("--         VAR a,\t\tinit = 3,\t\tva = 3\n"), std::string::npos);
    EXPECT_NE(merged.find("-- BLOCS QUI NE SONT PLUS GENERES (OPTION -MISE_A_JOUR)\n"), std::string::npos);
    EXPECT_NE(merged.find("FIN SERVICE -- gone"), std::string::npos);
    EXPECT_NE(merged.find("-UPDATE\n"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Seeded random sources, edits and changes, through the tool.

// A tested file made of a random choice of functions and globals.
struct Piece {
    const char *global;    // a global, or null
    const char *function;  // a function using it, or null
};

// Each even entry and the one after it are two versions of one piece of code.
const Piece PIECES[] = {
    {"int total;", "int add(int a, int b) { total += a; return a + b; }"},
    {"long total;", "int add(int a, int b, int c) { total += a; return a + b + c; }"},
    {"double ratio;", "double scale(double v) { return v * ratio; }"},
    {"double ratio[4];", "double scale(float v, int i) { return v * ratio[i]; }"},
    {"struct pair { int l; int r; } last;", "void put(struct pair *p) { last = *p; }"},
    {"char *name;", "char *rename(char *to) { name = to; return to; }"},
    {nullptr, "static int hidden(int x) { return x; }"},
    {nullptr, "int hidden(int x) { return x; }"},
    {"unsigned flags;", "void set_flag(unsigned f) { flags |= f; }"},
    {"unsigned short flags;", "void set_flag(unsigned f, int on) { if (on) flags |= f; }"},
    {"enum colour { RED, GREEN } colour;", "enum colour paint(enum colour c) { colour = c; return c; }"},
    {nullptr, "void tick(void) { }"},
};
// Must stay even: `random_pieces` steps by two and may take the entry after `i`, which for an odd
// count would lie past the end of the array.
constexpr std::size_t PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];

std::string source_of(const std::vector<std::size_t> &pieces)
{
    std::string text;
    // Every global comes before every function, so a function finds its global declared. An empty
    // choice gives an empty source.
    for (std::size_t i : pieces)
        if (PIECES[i].global)
            text += std::string(PIECES[i].global) + "\n";
    for (std::size_t i : pieces)
        if (PIECES[i].function)
            text += std::string(PIECES[i].function) + "\n";
    return text;
}

std::vector<std::size_t> random_pieces(std::mt19937 &random)
{
    std::vector<std::size_t> pieces;
    // A pair is used in about two cases of three, and then one of its two entries. As each call
    // chooses anew, a function can stay, change its declarations, vanish or appear between two
    // sources. Taking both versions of `add` would define the name twice. Plain remainders are
    // used because the numbers of mt19937 are fixed by the standard, so a seed gives the same case
    // with any library.
    for (std::size_t i = 0; i < PIECE_COUNT; i += 2)
        if (random() % 3 != 0)
            pieces.push_back(i + random() % 2);  // one of each pair of variants
    return pieces;
}

// A user's edits: values, tests, native lines and comments in the blocks.
std::string randomly_edited(const std::string &text, std::mt19937 &random)
{
    std::istringstream in(text);
    std::string result;
    bool inBlock = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("SERVICE ", 0) == 0 || line.rfind("ENVIRONMENT ", 0) == 0 || line.rfind("DEFINE STUB ", 0) == 0)
            inBlock = true;
        // One draw a line allows at most one edit. Outside the blocks the roll is 99, which fits
        // no edit: the update takes that text from the new template, so an edit there would
        // rightly be lost.
        const unsigned roll = inBlock ? random() % 10 : 99;
        const std::size_t init = line.find("init = 0,");
        // The 9 is the length of "init = 0,". With a draw of 37, "VAR a, init = 0, ev = init" gets
        // "init = 37,"; the comma in the pattern keeps values such as 0.0 out.
        if (roll == 0 && init != std::string::npos)
            line.replace(init, 9, "init = " + std::to_string(random() % 50) + ",");
        result += line + "\n";
        if (roll == 1 && line == "        ELEMENT")
            result += "        #int scratch_" + std::to_string(random() % 9) + " = 0;\n";
        if (roll == 2 && line.rfind("    END TEST", 0) == 0)
            result += "\n    TEST 9\n    FAMILY robustness\n        ELEMENT\n        END ELEMENT\n    END TEST -- TEST 9\n";
        if (roll == 3 && line.rfind("ENVIRONMENT ", 0) == 0)
            result += "  -- checked on target\n";
        // Checked after the line has been written and rolled for, so the END line still belongs to
        // its block.
        if (line.rfind("END ", 0) == 0 && line.find(" TEST") == std::string::npos &&
            line.find(" ELEMENT") == std::string::npos)
            inBlock = false;
    }
    return result;
}

// Every line of the previous template's blocks is in the merged one, as it was or commented out.
void expect_block_lines_kept(const std::string &previous, const std::string &merged)
{
    // Copies are counted, not just noted as present: a line that occurs twice in the previous
    // blocks needs two copies in the merged template.
    std::map<std::string, int> available;
    std::istringstream out(merged);
    for (std::string line; std::getline(out, line);)
        ++available[line];
    std::vector<std::string> wanted;
    std::istringstream in(previous);
    bool inBlock = false;
    bool retired = false;
    for (std::string line; std::getline(in, line);) {
        if (line.find("BLOCKS NO LONGER GENERATED") != std::string::npos) {
            retired = true;
            continue;
        }
        if (line.rfind("SERVICE ", 0) == 0 || line.rfind("ENVIRONMENT ", 0) == 0 || line.rfind("DEFINE STUB ", 0) == 0)
            inBlock = true;
        // Retired blocks are all comments and have no opening line to recognise, so after the
        // banner's title each line counts except empty ones and the banner's own frame. The title
        // itself has been skipped above.
        if (inBlock || (retired && !line.empty() && line != "--" && line != SEP))
            wanted.push_back(line);
        if (line.rfind("END SERVICE", 0) == 0 || line.rfind("END ENVIRONMENT", 0) == 0 || line.rfind("END DEFINE", 0) == 0)
            inBlock = false;
    }
    // The more deeply commented lines first, each taking its commented form when it is there.
    auto depth = [](const std::string &line) {
        int d = 0;
        // `at` moves on only after three matching characters, so it never passes the end of the
        // line, where `compare` would throw. "-- -- x" has depth 2.
        for (std::size_t at = 0; line.compare(at, 3, "-- ") == 0; at += 3)
            ++d;
        return d;
    };
    // Suppose "x" and "-- x" are wanted and the merged text holds both unchanged. Were "x" served
    // first, it would take the copy "-- x", and the real "-- x" would be reported lost. Served
    // first, "-- x" finds no "-- -- x", takes its own copy and leaves "x" for the other.
    std::stable_sort(wanted.begin(), wanted.end(),
                     [&](const std::string &a, const std::string &b) { return depth(a) > depth(b); });
    for (const std::string &line : wanted) {
        if (available["-- " + line] > 0)
            --available["-- " + line];
        else if (available[line] > 0)
            --available[line];
        else
            ADD_FAILURE() << "lost: " << line;
    }
}

TEST(UpdateProperty, RandomEditsAndSourceChangesLoseNoLineAndSettle)
{
    WorkDirectory work;
    const std::vector<std::string> run = {"t.c", "t.ptu", "-UPDATE"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        // Each seed starts without a template, so the first run with -UPDATE is a plain one. The
        // result is ignored because the first seed has no file to remove.
        std::remove((work.path() + "/t.ptu").c_str());
        write_file(work.path() + "/t.c", source_of(random_pieces(random)));
        ASSERT_EQ(run_tool(run, {}, work.path()).status, 0);
        // In the second round the previous template may already hold commented and retired blocks,
        // which must survive another update.
        for (int round = 0; round < 2; ++round) {
            const std::string previous = randomly_edited(work.file("t.ptu"), random);
            write_file(work.path() + "/t.ptu", previous);
            write_file(work.path() + "/t.c", source_of(random_pieces(random)));
            const ToolRun update = run_tool(run, {}, work.path());
            // Both 0 and 3 are right here, as the random source may or may not give warnings; 7
            // would mean that the run was refused or failed.
            ASSERT_LE(update.status, 3) << update.errors;
            const std::string merged = work.file("t.ptu");
            expect_block_lines_kept(previous, merged);
            // With the source and the template left alone, one more run must find nothing to warn
            // about and write the same text.
            const ToolRun again = run_tool(run, {}, work.path());
            EXPECT_EQ(again.status, 0) << again.errors;
            EXPECT_EQ(without_date(work.file("t.ptu")), without_date(merged));
            // Stops at the first failing round and prints both templates, since later rounds would
            // build on a result that is already wrong.
            if (HasFailure()) {
                ADD_FAILURE() << "--- previous\n" << previous << "--- merged\n" << merged;
                return;
            }
        }
    }
}

}  // namespace
