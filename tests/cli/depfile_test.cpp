// -DEPFILE at process level: the rule names the generated file and exactly the files the run
// read, those a compiler's dependency listing gives for the same sources (system headers
// included) and the tool's own inputs, each by its absolute path.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace {

// HOST keeps pointers to the characters of this string, so it must be defined before HOST and stay
// unchanged.
const std::string PACK = std::string(ZV_DATA_DIR) + "/targets/host";
// One argument naming two directories. run_tool uses no shell, so the blank in the second needs no
// quotes. compiler_dependencies passes the same two directories to gcc and must be kept in step.
const std::string OPTIONS = "-INCL=inc,inc dir";

// The environment of the runs: the host pack, with its word list.
const EnvironmentChanges HOST = {{"TVLTGT", PACK.c_str()}, {"TVUTPDIR", PACK.c_str()}};

std::string read_file(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

// Resolves links, "." and "..", so that two spellings of one file compare equal. The file must
// exist; otherwise the result is a marker holding the path, which shows up in the failed
// comparison.
std::string real_path(const std::string &path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : "<no file " + path + ">";
}

// The words of a make rule: targets before the colon, prerequisites after, escapes undone.
struct Rule {
    std::vector<std::string> targets;
    // Kept in the order written, with repeats, so a test can check both position and count.
    std::vector<std::string> prerequisites;
};

Rule parse_rule(const std::string &text)
{
    Rule rule;
    std::vector<std::string> *words = &rule.targets;
    std::string word;
    // Empty words are dropped, so runs of blanks and continued lines add nothing to the lists.
    const auto end_word = [&] {
        if (!word.empty())
            words->push_back(word);
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // At the last character `next` is a null, which matches none of the pairs tested below.
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        // A continued line separates words just as a blank does; the backslash must not end up in
        // a word.
        if (c == '\\' && next == '\n') {
            end_word();
            ++i;
        } else if (c == '\\' && (next == ' ' || next == '#')) {
            word += next;
            ++i;
        } else if (c == '$' && next == '$') {
            word += '$';
            // Only the first colon followed by a blank or a newline ends the targets. Other colons
            // stay part of their word.
            ++i;
        } else if (c == ':' && words == &rule.targets && (next == ' ' || next == '\n')) {
            end_word();
            words = &rule.prerequisites;
        } else if (c == ' ' || c == '\n') {
            end_word();
        } else {
            word += c;
        }
    }
    // Stores a last word that no newline follows.
    end_word();
    return rule;
}

// As a set the result ignores order and merges repeats, including two spellings of one file.
// Checks on either of these must use the vector.
std::set<std::string> real_paths(const std::vector<std::string> &paths)
{
    std::set<std::string> result;
    for (const std::string &path : paths)
        result.insert(real_path(path));
    return result;
}

// The standard directories of the pack, in its order, as compiler options.
std::vector<std::string> pack_system_directories()
{
    std::vector<std::string> directories{"-isystem", PACK + "/lib"};
    const std::string definitions = read_file(PACK + "/ana/tvus_c.def");
    std::smatch match;
    if (std::regex_search(definitions, match, std::regex("#pragma tavel incl_std = ([^\n]*)"))) {
        // A named copy, because the iterator below keeps pointing into the string it searches.
        const std::string list = match[1];
        const std::regex quoted("\"([^\"]*)\"");
        for (std::sregex_iterator it(list.begin(), list.end(), quoted), end; it != end; ++it) {
            directories.push_back("-isystem");
            directories.push_back((*it)[1]);
        }
    }
    return directories;
}

// What `gcc -M` lists for a source of the directory, with the pack's standard directories and
// its definitions file given as the compiler's own, as the tool sees them.
std::set<std::string> compiler_dependencies(const std::string &directory, const std::string &source)
{
    // -undef and -nostdinc take away gcc's own system macros and standard directories, so that
    // only the pack decides which headers are found. The quotes keep "inc dir" one word in the
    // shell.
    std::string command = "cd '" + directory + "' && gcc -M -undef -nostdinc -Iinc '-Iinc dir'";
    for (const std::string &word : pack_system_directories())
        command += " '" + word + "'";
    command += " -imacros '" + PACK + "/ana/tvus_c.def' -DTVL_LINUX=1 -DUSE_TVU=1 " + source;
    std::string listing;
    // Reads to the end of the output before pclose, which gives the exit status; a failing gcc
    // fails the test with the command shown.
    if (std::FILE *pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            listing.append(buffer.data(), got);
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    // gcc names files relative to `directory`, which only its shell has entered. The prefix lets
    // real_path find them from the test process.
    std::vector<std::string> relative = parse_rule(listing).prerequisites;
    for (std::string &path : relative)
        if (path.front() != '/')
            path = directory + "/" + path;
    return real_paths(relative);
}

class Depfile : public ::testing::Test {
protected:
    // Googletest makes a new fixture object for each test, so each one changes its own copy of the
    // tree.
    void SetUp() override { work.copy_tree("depfile"); }

    // With no depfile the parsed text is "<missing>", which gives one target of that name and no
    // prerequisites. Checking the number of targets is therefore not enough; the name must be
    // compared too.
    Rule rule(const std::string &name) const { return parse_rule(work.file(name)); }

    // Every prerequisite is an absolute path written as the run first opened it.
    static void expect_absolute(const Rule &rule)
    {
        for (const std::string &path : rule.prerequisites)
            EXPECT_EQ(path.front(), '/') << path;
    }

    WorkDirectory work;
};

TEST_F(Depfile, TemplateRunListsWhatTheCompilerListsAndTheToolsOwnInputs)
{
    const ToolRun run = run_tool({"tested.c", "tested.ptu", OPTIONS, "-USE=used.c", "-SIMULATE=simulated.c",
                                  "-DEPFILE=tested.d"},
                                 HOST, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const Rule made = rule("tested.d");
    ASSERT_EQ(made.targets.size(), 1u);
    EXPECT_EQ(made.targets[0], real_path(work.path()) + "/tested.ptu");
    expect_absolute(made);

    // The run reads three sources, so the expected set is the union of three gcc listings; headers
    // they share count once.
    std::set<std::string> expected = compiler_dependencies(work.path(), "tested.c");
    for (const char *source : {"used.c", "simulated.c"})
        for (const std::string &path : compiler_dependencies(work.path(), source))
            expected.insert(path);
    expected.insert(real_path(PACK + "/system.def"));  // the word list of the names left out
    EXPECT_EQ(real_paths(made.prerequisites), expected);
    // Each file once, the tested file among the first read.
    EXPECT_EQ(made.prerequisites.size(), expected.size());
    // The set comparison above does not see order, so this index is what pins the tested file to
    // second place.
    EXPECT_EQ(made.prerequisites[1], real_path(work.path()) + "/tested.c");
}

TEST_F(Depfile, BlanksAndDollarsAreEscapedAsMakeAndNinjaRead)
{
    const ToolRun run = run_tool({"tested.c", "tested.ptu", OPTIONS, "-DEPFILE=tested.d"}, HOST, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string text = work.file("tested.d");
    // Searches the raw text, since parse_rule would undo the escapes. The file "odd name$1.h" in
    // "inc dir" must appear with a backslash before each blank and the dollar doubled, on a
    // continued line of its own.
    EXPECT_NE(text.find(" \\\n " + real_path(work.path()) + "/inc\\ dir/odd\\ name$$1.h"), std::string::npos) << text;
    EXPECT_EQ(text.rfind(real_path(work.path()) + "/tested.ptu: \\\n", 0), 0u) << text;
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(Depfile, PreprocessOnlyAndListingRunsNameTheirInputsToo)
{
    const ToolRun prepro = run_tool({"tested.c", "tested.i", OPTIONS, "-PREPRO_ONLY", "-DEPENDANCES=prepro.d"},
                                    HOST, work.path());
    ASSERT_EQ(prepro.status, 0) << prepro.errors;
    const Rule made = rule("prepro.d");
    ASSERT_EQ(made.targets.size(), 1u);
    EXPECT_EQ(made.targets[0], real_path(work.path()) + "/tested.i");
    // The word list system.def is not expected here, as the run only preprocesses; it is added
    // below for the listing run.
    std::set<std::string> expected = compiler_dependencies(work.path(), "tested.c");
    EXPECT_EQ(real_paths(made.prerequisites), expected);

    const ToolRun listing = run_tool({"tested.c", "tested.ptu", OPTIONS, "-SYMBTAB=tested.lst", "-DEPFILE=listing.d"},
                                     HOST, work.path());
    ASSERT_EQ(listing.status, 0) << listing.errors;
    expected.insert(real_path(PACK + "/system.def"));
    EXPECT_EQ(real_paths(rule("listing.d").prerequisites), expected);
    EXPECT_NE(work.file("tested.lst"), "<missing>");
}

TEST_F(Depfile, AnOptionFileIsAnInputOfTheRun)
{
    // The stream is a temporary, closed before the tool starts, so the option file is complete
    // when read.
    std::ofstream(work.path() + "/run.opt") << "-INCL=inc,\"inc dir\"\n";
    const ToolRun run = run_tool({"tested.c", "tested.ptu", "@run.opt", "-DEPFILE=tested.d"}, HOST, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::set<std::string> read = real_paths(rule("tested.d").prerequisites);
    EXPECT_EQ(read.count(real_path(work.path() + "/run.opt")), 1u);
}

TEST_F(Depfile, AFailedRunWritesNoDepfileAndLeavesThePreviousOne)
{
    // The old rule is put there first, so the test can tell a depfile left alone from one emptied
    // or rewritten by the failed run.
    std::ofstream(work.path() + "/missing.d") << "previous rule\n";
    const ToolRun run = run_tool({"missing.c", "missing.ptu", OPTIONS, "-DEPFILE=missing.d"}, HOST, work.path());
    EXPECT_EQ(run.status, 7) << run.errors;
    EXPECT_EQ(work.file("missing.d"), "previous rule\n");
    // The dot at the end of the pattern spares missing.d itself and catches names that add a
    // suffix to it.
    for (const std::string &name : directory_entries(work.path()))
        EXPECT_EQ(name.find("missing.d."), std::string::npos) << "temporary file left: " << name;
}

TEST_F(Depfile, TheDepfileReplacesThePreviousOneWhole)
{
    // Much filler, so that writing over only the start of the old file would leave a tail of x's.
    // The check below looks for eleven in a row.
    std::ofstream(work.path() + "/tested.d") << std::string(100000, 'x');
    const ToolRun run = run_tool({"tested.c", "tested.ptu", OPTIONS, "-DEPFILE=tested.d"}, HOST, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(work.file("tested.d").find('x' + std::string(10, 'x')), std::string::npos);
    // The two extra entries are tested.d, which was already there before the run, and tested.ptu;
    // a third would be a leftover.
    EXPECT_EQ(directory_entries(work.path()).size(), directory_entries(std::string(ZV_FIXTURES) + "/depfile").size() + 2)
        << "the new tested.d, tested.ptu and no temporary file";
}

TEST_F(Depfile, ADepfileThatCannotBeWrittenIsAFatalError)
{
    const ToolRun run = run_tool({"tested.c", "tested.ptu", OPTIONS, "-DEPFILE=no_such_dir/tested.d"}, HOST,
                                 work.path());
    EXPECT_EQ(run.status, 7);
    // The message must repeat the name as given on the command line, not an absolute path.
    EXPECT_NE(run.errors.find("Quorvo-F-IMPOUVFIC,  Cannot open the file no_such_dir/tested.d\n"), std::string::npos)
        << run.errors;
}

TEST_F(Depfile, ADepfileThatIsAnInputOfTheRunIsRefused)
{
    const std::string header = work.file("inc/local.h");
    // The "./" spells the header differently from the path it is included by, so comparing names
    // as text would not find the match.
    const ToolRun run = run_tool({"tested.c", "tested.ptu", OPTIONS, "-DEPFILE=inc/./local.h"}, HOST, work.path());
    EXPECT_EQ(run.status, 7);
    EXPECT_NE(run.errors.find("Quorvo-F-IMPOUVFIC,  Cannot open the file inc/./local.h\n"), std::string::npos)
        << run.errors;
    // The refusal must come before anything is written: the header keeps its contents and no
    // generated file appears.
    EXPECT_EQ(work.file("inc/local.h"), header);
    EXPECT_EQ(work.file("tested.ptu"), "<missing>");
}

TEST_F(Depfile, WithoutTheOptionNoDepfileIsWrittenAndTheEchoIsUnchanged)
{
    const ToolRun plain = run_tool({"tested.c", "plain.ptu", OPTIONS}, HOST, work.path());
    const ToolRun with = run_tool({"tested.c", "with.ptu", OPTIONS, "-DEPFILE=with.d"}, HOST, work.path());
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(with.status, 0);
    // Two things may differ between the runs: the date line, which is removed, and the output
    // names, which both become X. An echoed -DEPFILE option would still show, as only one run has
    // it.
    const std::regex date("--%d DATE : [^\n]*\n"), file("plain|with");
    EXPECT_EQ(std::regex_replace(std::regex_replace(work.file("plain.ptu"), date, ""), file, "X"),
              std::regex_replace(std::regex_replace(work.file("with.ptu"), date, ""), file, "X"));
}

}  // namespace
