/*
 * Checks how generated files reach the disk and which words are written in each output language.
 * An output is opened, written and closed under a temporary name, then either installed under its
 * final name or discarded; the tests look at the directory between these steps. Fatal errors end
 * the process with code 7, so they run in a child process, whose changes to files are visible to
 * the test but whose changes to memory are not. The studio log setting, the failure switch, the
 * list of pending outputs and the output language are globals, which tests have to put back where
 * later steps depend on them.
 */
#include "diagnostics/catalogue.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string, just like an empty file.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OutputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the pattern must be a writable array;
        // dir keeps its own copy of the result.
        char pattern[] = "/tmp/zv-output-XXXXXX";
        dir = mkdtemp(pattern);
        // The fatal errors take their text from this catalogue, and %2 is where the file name
        // appears in the expected messages.
        message_catalogue.insert("IMPOUVFIC", "%1Cannot open the file %2");
        message_catalogue.insert("IMPECRFIC", "%1Full disk space %2");
        message_catalogue.insert("IMPFERFIC", "%1Cannot close the file %2");
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    // Writes `text` with write_long_line and returns the lines of the file.
    std::vector<std::string> long_line_result(const std::string &text)
    {
        const std::string name = dir + "/long.ptu";
        std::FILE *stream = nullptr;
        open_output_file(name, OUTPUT_WRITE, &stream);
        write_long_line(name, stream, text);
        close_output_file(name, stream);
        // Without the install the text would still be under its temporary name, and reading the
        // final name would find nothing.
        install_output_files();
        std::vector<std::string> lines;
        std::istringstream in(read_file(name));
        // getline drops the newline, so the expected lines are written without one.
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string dir;
};

TEST_F(OutputTest, LongLinesAreCutBeforeArrowsAfterIndex4096)
{
    const std::string short_line(4096, 'a');
    EXPECT_EQ(long_line_result(short_line), std::vector<std::string>{short_line});

    // An arrow that starts before index 4096 does not count.
    std::string early(9000, 'b');
    // The arrow starts at 4000 and no other follows, so the line stays whole although it is 9000
    // characters long.
    early.replace(4000, 4, " => ");
    EXPECT_EQ(long_line_result(early), std::vector<std::string>{early});

    // Cuts at 5000 and, in the rest, again past its own index 4096.
    std::string text(13000, 'c');
    text.replace(5000, 4, " => ");
    text.replace(9500, 4, " => ");
    // The first cut leaves a rest of 8000 characters: an ampersand and the text from 5001 on. In
    // it the second arrow starts at 9500 - 5001 + 1 = 4500, which is past 4096, so it is cut
    // again.
    const std::vector<std::string> lines = long_line_result(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], text.substr(0, 5000));
    // The blank that starts the arrow is dropped at the cut and the ampersand takes its place, so
    // the continuation begins with the arrow itself.
    EXPECT_EQ(lines[1], "&" + text.substr(5001, 9500 - 5001));
    EXPECT_EQ(lines[2], "&" + text.substr(9501));
    EXPECT_EQ(lines[1].substr(0, 4), "&=> ");
}

// Many cuts, with arrows closer together than the limit, one right at the limit, and one at the
// very end; checked against the cut rule applied to copies of the rest.
TEST_F(OutputTest, LongLinesWithManyArrows)
{
    std::string text;
    // A piece is 306 characters long, or 1506 for every seventh one, so the distance from index
    // 4096 to the next arrow varies from cut to cut.
    for (int i = 0; text.size() < 60000; ++i)
        text += "x" + std::to_string(i % 10) + std::string(i % 7 == 0 ? 1500 : 300, 'v') + " => ";
    // Overwrites four characters with four, so the length and the positions of the other arrows
    // stay the same.
    text.replace(8191, 4, " => ");
    text += "end =>  => ";

    std::vector<std::string> expected;
    std::string rest = text;
    // The size is tested first, and cut is set only when the rest is longer than 4096. Each round
    // shortens the rest by cut, at least 4096 characters, so the loop ends.
    for (std::size_t cut; rest.size() > 4096 && (cut = rest.find(" => ", 4096)) != std::string::npos;) {
        expected.push_back(rest.substr(0, cut));
        rest = "&" + rest.substr(cut + 1);
    }
    expected.push_back(rest);
    // Makes sure that the text really leads to many cuts; with only a few lines the comparison
    // would prove little.
    ASSERT_GT(expected.size(), 10u);
    EXPECT_EQ(long_line_result(text), expected);

    // The blank of an arrow at index 4096 itself is a cut.
    std::string at_limit(5000, 'd');
    // The limit is inclusive: an arrow starting at 4096 leaves a first line of exactly 4096
    // characters.
    at_limit.replace(4096, 4, " => ");
    EXPECT_EQ(long_line_result(at_limit),
              (std::vector<std::string>{at_limit.substr(0, 4096), "&" + at_limit.substr(4097)}));
}

TEST_F(OutputTest, StudioLogRecordsTemplatesOnly)
{
    settings.studio_log_file = dir + "/studio.log";
    std::FILE *stream = nullptr;
    ASSERT_EQ(open_output_file(dir + "/calc.ptu", OUTPUT_WRITE, &stream), 1);
    close_output_file(dir + "/calc.ptu", stream);
    // The suffix is compared with its case, so calc.PTU leaves no line in the log.
    ASSERT_EQ(open_output_file(dir + "/calc.PTU", OUTPUT_WRITE, &stream), 1);
    close_output_file(dir + "/calc.PTU", stream);
    install_output_files();
    // Opening for reading adds no log line either. It comes after the install because calc.ptu
    // does not exist under its own name before that.
    ASSERT_EQ(open_output_file(dir + "/calc.ptu", OUTPUT_READ, &stream), 1);
    close_output_file(dir + "/calc.ptu", stream);
    EXPECT_EQ(read_file(settings.studio_log_file), "PTU " + dir + "/calc.ptu\n");

    // The log gets its line even when the template cannot be opened.
    const std::string missing = dir + "/no/such/dir/x.ptu";
    // The child writes the log line before it exits, and the parent finds it in the file
    // afterwards. MatchesRegex covers the whole error output, so nothing else may be printed.
    EXPECT_EXIT(open_output_file(missing, OUTPUT_WRITE, &stream), testing::ExitedWithCode(7),
                testing::MatchesRegex("Quorvo-F-IMPOUVFIC,  Cannot open the file " + missing + "\n"));
    EXPECT_EQ(read_file(settings.studio_log_file), "PTU " + dir + "/calc.ptu\nPTU " + missing + "\n");
}

TEST_F(OutputTest, FailuresAreFatal)
{
    std::FILE *stream = nullptr;
    // 3 is not a known mode, and it ends in the same fatal message as a file that cannot be
    // opened.
    EXPECT_EXIT(open_output_file(dir + "/x.ptu", 3, &stream), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPOUVFIC,  Cannot open the file " + dir + "/x.ptu"));
    settings.studio_log_file = dir + "/missing/studio.log";
    // The directory of the log does not exist, so the message names the log and not the template.
    EXPECT_EXIT(open_output_file(dir + "/x.ptu", OUTPUT_WRITE, &stream), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPOUVFIC,  Cannot open the file " + settings.studio_log_file));
    // The setting was changed in the parent, so it must be cleared, or the next open would fail on
    // the log as well.
    settings.studio_log_file.clear();

    ASSERT_EQ(open_output_file(dir + "/x.ptu", OUTPUT_WRITE, &stream), 1);
    // Set in the parent and inherited by the child, which dies on the write. It is reset before
    // the close below, so that the parent can close its own stream normally.
    set_output_failure(true);
    EXPECT_EXIT(write_line(dir + "/x.ptu", stream, "line"), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPECRFIC,  Full disk space " + dir + "/x.ptu"));
    set_output_failure(false);
    close_output_file(dir + "/x.ptu", stream);
    // The parent still has x.ptu pending; discarding it keeps it out of the list of pending
    // outputs that a later test compares.
    discard_output_files();
}

// The names of a directory, hidden ones included.
std::vector<std::string> directory_entries(const std::string &dir)
{
    // Only the entries for the directory itself and its parent are left out. Temporary outputs
    // start with a dot and must be counted. A directory that cannot be opened gives an empty list.
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *entry = readdir(d))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(d);
    }
    // readdir promises no order, so the names are sorted before they are compared with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// An output is written next to its final name and takes that name only when installed; until
// then the file of that name is as it was.
TEST_F(OutputTest, AnOutputTakesItsNameWhenInstalled)
{
    const std::string name = dir + "/calc.ptu";
    std::ofstream(name) << "edited\n";
    std::FILE *stream = nullptr;
    ASSERT_EQ(open_output_file(name, OUTPUT_WRITE, &stream), 1);
    write_line(name, stream, "new");
    close_output_file(name, stream);
    // Closing is not enough to replace the old file; its content must survive until the install.
    EXPECT_EQ(read_file(name), "edited\n");
    EXPECT_EQ(pending_output_names(), std::vector<std::string>{name});
    const std::string temporary = pending_output_path(name);
    // rfind with position 0 tests for a prefix: the temporary file lies in the same directory and
    // its name is a dot, the final name, another dot and a suffix.
    ASSERT_EQ(temporary.rfind(dir + "/.calc.ptu.", 0), 0u) << temporary;
    EXPECT_EQ(read_file(temporary), "new\n");
    EXPECT_EQ(directory_entries(dir).size(), 2u);

    install_output_files();
    EXPECT_EQ(read_file(name), "new\n");
    EXPECT_TRUE(pending_output_names().empty());
    EXPECT_EQ(pending_output_path(name), "");
    EXPECT_EQ(directory_entries(dir), std::vector<std::string>{"calc.ptu"});

    // The permissions are those of a file created anew.
    struct stat status {};
    ASSERT_EQ(stat(name.c_str(), &status), 0);
    // umask can only be read by setting it, so it is set to 0 and put back at once. With a mask of
    // 022 the expected permissions are 0644; a file left with private permissions such as 0600
    // would fail.
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

// A name as long as a file name may be still gets its temporary file beside it.
TEST_F(OutputTest, ALongNameHasItsTemporaryFileToo)
{
    // The name has 254 characters, and common file systems allow 255. Adding a leading dot, a
    // second dot and a suffix would exceed that, so the temporary name cannot contain the whole
    // final name.
    const std::string name = dir + "/" + std::string(250, 'n') + ".ptu";
    std::FILE *stream = nullptr;
    ASSERT_EQ(open_output_file(name, OUTPUT_WRITE, &stream), 1);
    write_line(name, stream, "new");
    close_output_file(name, stream);
    install_output_files();
    EXPECT_EQ(read_file(name), "new\n");
    EXPECT_EQ(directory_entries(dir).size(), 1u);
}

TEST_F(OutputTest, ADiscardedOutputLeavesNothing)
{
    const std::string name = dir + "/calc.ptu";
    std::ofstream(name) << "edited\n";
    std::FILE *stream = nullptr;
    ASSERT_EQ(open_output_file(name, OUTPUT_WRITE, &stream), 1);
    write_line(name, stream, "new");
    close_output_file(name, stream);
    // The output is already closed but not installed, so discarding removes the temporary file and
    // leaves the edited one untouched.
    discard_output_files();
    EXPECT_EQ(directory_entries(dir), std::vector<std::string>{"calc.ptu"});
    EXPECT_EQ(read_file(name), "edited\n");
}

// A run that ends with a fatal error (here a full disk) removes its temporary file.
TEST_F(OutputTest, AFatalErrorRemovesTheTemporaryFile)
{
    const std::string name = dir + "/calc.ptu";
    std::ofstream(name) << "edited\n";
    // The whole sequence runs in the child, so neither the failure switch nor the pending output
    // reaches the parent, and nothing has to be reset here.
    EXPECT_EXIT(
        {
            std::FILE *stream = nullptr;
            open_output_file(name, OUTPUT_WRITE, &stream);
            set_output_failure(true);
            write_line(name, stream, "new");
        },
        testing::ExitedWithCode(7), testing::HasSubstr("Quorvo-F-IMPECRFIC,  Full disk space " + name));
    // The child must have removed its temporary file before exiting, since the parent never knew
    // of it and could not clean it up.
    EXPECT_EQ(directory_entries(dir), std::vector<std::string>{"calc.ptu"});
    EXPECT_EQ(read_file(name), "edited\n");
}

TEST_F(OutputTest, BackupKeepsOnlyTheLatestPreviousVersion)
{
    const std::string name = dir + "/calc.ptu";
    for (const char *content : {"first\n", "second\n"}) {
        // The backup renames the file away, so each round creates it anew; the second backup then
        // replaces the first under the same _bck name.
        std::ofstream(name) << content;
        EXPECT_EQ(backup_output_file(name), 0);
    }
    EXPECT_EQ(read_file(name + "_bck"), "second\n");
    EXPECT_NE(backup_output_file(name), 0);  // nothing left to rename
}

TEST(Keywords, ColumnsFollowTheOutputLanguage)
{
    // Languages 0 and 1 select the French text without and with accents, and 2 selects the English
    // text.
    struct Case {
        int language;
        const KeywordRow *row;
        const char *expected;
    };
    // A literal is split after a byte such as \xe9 when a letter like c follows, because a hex
    // escape takes in every hex digit after it. The adjacent pieces are joined again by the
    // language.
    const Case cases[] = {
        {2, &KW_HEADER, "HEADER"},
        {0, &KW_HEADER, "ENTETE"},
        {1, &KW_ENVIRONMENT, "ENVIRONNEMENT"},
        {2, &KW_EV, "ev"},
        {0, &KW_EV, "va"},
        {0, &CMT_SERVICE, "-- Declaration du service "},
        {1, &CMT_SERVICE, "-- D\xe9" "claration du service "},
        {2, &CMT_SERVICE, "-- Declaration of the service "},
        {1, &CMT_PARAMETERS, "-- D\xe9" "clarations des param\xe8" "tres du service test\xe9"},
        {1, &CMT_INTEGRATED_FILE, "-- D\xe9" "clarations li\xe9" "es au fichier int\xe9gr\xe9 "},
        {1, &CMT_TESTED_FILE_INCLUDES, "-- FICHIERS EN INCLUSION DU FICHIER TESTE "},
        {2, &CMT_TESTED_FILE_INCLUDES, "-- TESTED FILE INCLUDE DIRECTIVES "},
        {2, &CMT_INSERTED_FILE_ENVIRONMENT, "-- INCLUDED FILE ENVIRONNEMENT"},
        {2, &TXT_NO_PROTOTYPE_FILE, "no prototype file"},
    };
    for (const Case &c : cases) {
        // keyword() chooses the column from this global when it is called, so the language has to
        // be set before each call.
        output_language = static_cast<OutputLanguage>(c.language);
        EXPECT_STREQ(keyword(*c.row), c.expected);
    }
    EXPECT_EQ(std::string(SEPARATOR_LINE), std::string(80, '-'));
}

// Every row in its three columns, byte for byte: the accented column holds Latin-1 bytes.
TEST(Keywords, EveryRowInEveryColumn)
{
    // The index into columns is the language number used in the loop below.
    struct Row {
        const KeywordRow *row;
        const char *columns[3];
    };
    // Trailing blanks belong to the texts and are compared too. They can differ between the
    // columns of one row: the stubs comment for simulated files ends in a blank in French but not
    // in English.
    const Row rows[] = {
        {&KW_HEADER, {"ENTETE", "ENTETE", "HEADER"}},
        {&KW_BEGIN, {"DEBUT", "DEBUT", "BEGIN"}},
        {&KW_SERVICE_TYPE, {"TYPE_SERVICE", "TYPE_SERVICE", "SERVICE_TYPE"}},
        {&KW_USE, {"UTILISE", "UTILISE", "USE"}},
        {&KW_ENVIRONMENT, {"ENVIRONNEMENT", "ENVIRONNEMENT", "ENVIRONMENT"}},
        {&KW_END, {"FIN", "FIN", "END"}},
        {&KW_FAMILY, {"FAMILLE", "FAMILLE", "FAMILY"}},
        {&KW_DEFINE, {"DEFINIR", "DEFINIR", "DEFINE"}},
        {&KW_STUB, {"MUET", "MUET", "STUB"}},
        {&KW_OTHERS, {"autres", "autres", "others"}},
        {&KW_ARRAY, {"TAB", "TAB", "ARRAY"}},
        {&KW_EV, {"va", "va", "ev"}},
        {&CMT_USE_DECLARATIONS,
         {"-- DECLARATIONS DES HEADERS EN INCLUSION (OPTION -UTILISE)",
          "-- DECLARATIONS DES HEADERS EN INCLUSION (OPTION -UTILISE)",
          "-- INCLUDED HEADERS DECLARATIONS (-USE OPTION)"}},
        {&CMT_INSERT_DECLARATIONS,
         {"-- DECLARATIONS DU FICHIER EN INCLUSION (OPTION -INSERE)",
          "-- DECLARATIONS DU FICHIER EN INCLUSION (OPTION -INSERE)",
          "-- INCLUDED FILE DECLARATIONS (-INCLUDED OPTION)"}},
        {&CMT_INTEGRATE_DECLARATIONS,
         {"-- DECLARATIONS NECESSAIRES AU TEST (OPTION -INTEGRE)",
          "-- DECLARATIONS NECESSAIRES AU TEST (OPTION -INTEGRE)",
          "-- TO THE TEST NECESSARY DECLARATIONS (-INTEGRATE OPTION)"}},
        {&CMT_ENVIRONMENTS,
         {"-- DECLARATIONS DES ENVIRONNEMENTS",
          "-- DECLARATIONS DES ENVIRONNEMENTS",
          "-- ENVIRONMENTS DECLARATIONS"}},
        {&CMT_SERVICES,
         {"-- DECLARATIONS DES SERVICES",
          "-- DECLARATIONS DES SERVICES",
          "-- SERVICES DECLARATIONS"}},
        {&CMT_INSERTED_FILE_ENVIRONMENT,
         {"-- ENVIRONNEMENT DU FICHIER INSERE",
          "-- ENVIRONNEMENT DU FICHIER INSERE",
          "-- INCLUDED FILE ENVIRONNEMENT"}},
        {&CMT_INTEGRATED_FILES_ENVIRONMENTS,
         {"-- ENVIRONNEMENTS DES FICHIERS INTEGRES",
          "-- ENVIRONNEMENTS DES FICHIERS INTEGRES",
          "-- INTEGRATED FILES ENVIRONNEMENTS"}},
        {&CMT_SIMULATED_FILES_ENVIRONMENTS,
         {"-- ENVIRONNEMENTS DES FICHIERS SIMULES",
          "-- ENVIRONNEMENTS DES FICHIERS SIMULES",
          "-- SIMULATED FILES ENVIRONNEMENTS"}},
        {&CMT_TESTED_FILE_ENVIRONMENT,
         {"-- ENVIRONNEMENT DU FICHIER TESTE",
          "-- ENVIRONNEMENT DU FICHIER TESTE",
          "-- TESTED FILE ENVIRONNEMENT"}},
        {&CMT_TESTED_FILE_DECLARATIONS,
         {"-- DECLARATIONS LIEES AU FICHIER TESTE ",
          "-- DECLARATIONS LIEES AU FICHIER TESTE ",
          "-- TESTED FILE DECLARATIONS "}},
        {&CMT_TESTED_FILE_INCLUDES,
         {"-- FICHIERS EN INCLUSION DU FICHIER TESTE ",
          "-- FICHIERS EN INCLUSION DU FICHIER TESTE ",
          "-- TESTED FILE INCLUDE DIRECTIVES "}},
        {&CMT_SIMULATED_STUBS,
         {"-- DECLARATIONS DES MUETS DES FICHIERS SIMULES ",
          "-- DECLARATIONS DES MUETS DES FICHIERS SIMULES ",
          "-- STUB DECLARATIONS OF THE SIMULATED FILES"}},
        {&CMT_UNIT_STUBS,
         {"-- DECLARATIONS DES MUETS DES UNITES TESTEES OU INTEGREES",
          "-- DECLARATIONS DES MUETS DES UNITES TESTEES OU INTEGREES",
          "-- STUB DECLARATIONS OF THE TESTED OR INTEGRATED UNITS"}},
        {&CMT_SERVICE,
         {"-- Declaration du service ",
          "-- D\xe9" "claration du service ",
          "-- Declaration of the service "}},
        {&CMT_PARAMETERS,
         {"-- Declarations des parametres du service teste",
          "-- D\xe9" "clarations des param\xe8" "tres du service test\xe9",
          "-- Tested service parameters declarations"}},
        {&CMT_RETURN_TYPE,
         {"-- Declaration du type retourne par la fonction",
          "-- D\xe9" "claration du type retourn\xe9" " par la fonction",
          "-- By function returned type declaration"}},
        {&CMT_GLOBALS,
         {"-- Declarations des variables globales du fichier teste",
          "-- D\xe9" "clarations des variables globales du fichier test\xe9",
          "-- Declarations of the global variables of the tested file"}},
        {&CMT_INTEGRATED_FILE,
         {"-- Declarations liees au fichier integre ",
          "-- D\xe9" "clarations li\xe9" "es au fichier int\xe9" "gr\xe9 ",
          "-- Integrated file declarations "}},
        {&CMT_SIMULATED_FILE,
         {"-- Declarations liees au fichier simule ",
          "-- D\xe9" "clarations li\xe9" "es au fichier simul\xe9 ",
          "-- Simulated file declarations "}},
        {&CMT_FILE_ENVIRONMENT,
         {"-- Environnement du fichier ",
          "-- Environnement du fichier ",
          "-- Environment of the file "}},
        {&TXT_NO_PROTOTYPE_FILE,
         {"pas de fichier de prototype",
          "pas de fichier de prototype",
          "no prototype file"}},
        {&TXT_NO_PROTOTYPE, {"pas de prototype", "pas de prototype", "no prototype"}},
    };
    for (const Row &r : rows) {
        for (int language = 0; language < 3; ++language) {
            output_language = static_cast<OutputLanguage>(language);
            // Both sides become std::string so that contents are compared, not addresses. The
            // English column is printed on failure to show which row is wrong.
            EXPECT_EQ(std::string(keyword(*r.row)), std::string(r.columns[language])) << r.columns[2];
        }
    }
    // The language outlives this test, so it is left at a fixed value for whatever runs next in
    // the process.
    output_language = LANGUAGE_ENGLISH;
}

}  // namespace
