#include "diagnostics/catalogue.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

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
        char pattern[] = "/tmp/zv-output-XXXXXX";
        dir = mkdtemp(pattern);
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
        std::vector<std::string> lines;
        std::istringstream in(read_file(name));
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
    early.replace(4000, 4, " => ");
    EXPECT_EQ(long_line_result(early), std::vector<std::string>{early});

    // Cuts at 5000 and, in the rest, again past its own index 4096.
    std::string text(13000, 'c');
    text.replace(5000, 4, " => ");
    text.replace(9500, 4, " => ");
    const std::vector<std::string> lines = long_line_result(text);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], text.substr(0, 5000));
    EXPECT_EQ(lines[1], "&" + text.substr(5001, 9500 - 5001));
    EXPECT_EQ(lines[2], "&" + text.substr(9501));
    EXPECT_EQ(lines[1].substr(0, 4), "&=> ");
}

TEST_F(OutputTest, StudioLogRecordsTemplatesOnly)
{
    settings.studio_log_file = dir + "/studio.log";
    std::FILE *stream = nullptr;
    ASSERT_EQ(open_output_file(dir + "/calc.ptu", OUTPUT_WRITE, &stream), 1);
    close_output_file(dir + "/calc.ptu", stream);
    ASSERT_EQ(open_output_file(dir + "/calc.PTU", OUTPUT_WRITE, &stream), 1);
    close_output_file(dir + "/calc.PTU", stream);
    ASSERT_EQ(open_output_file(dir + "/calc.ptu", OUTPUT_READ, &stream), 1);
    close_output_file(dir + "/calc.ptu", stream);
    EXPECT_EQ(read_file(settings.studio_log_file), "PTU " + dir + "/calc.ptu\n");

    // The log gets its line even when the template cannot be opened.
    const std::string missing = dir + "/no/such/dir/x.ptu";
    EXPECT_EXIT(open_output_file(missing, OUTPUT_WRITE, &stream), testing::ExitedWithCode(7),
                testing::MatchesRegex("Quorvo-F-IMPOUVFIC,  Cannot open the file " + missing + "\n"));
    EXPECT_EQ(read_file(settings.studio_log_file), "PTU " + dir + "/calc.ptu\nPTU " + missing + "\n");
}

TEST_F(OutputTest, FailuresAreFatal)
{
    std::FILE *stream = nullptr;
    EXPECT_EXIT(open_output_file(dir + "/x.ptu", 3, &stream), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPOUVFIC,  Cannot open the file " + dir + "/x.ptu"));
    settings.studio_log_file = dir + "/missing/studio.log";
    EXPECT_EXIT(open_output_file(dir + "/x.ptu", OUTPUT_WRITE, &stream), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPOUVFIC,  Cannot open the file " + settings.studio_log_file));
    settings.studio_log_file.clear();

    ASSERT_EQ(open_output_file(dir + "/x.ptu", OUTPUT_WRITE, &stream), 1);
    set_output_failure(true);
    EXPECT_EXIT(write_line(dir + "/x.ptu", stream, "line"), testing::ExitedWithCode(7),
                testing::HasSubstr("Quorvo-F-IMPECRFIC,  Full disk space " + dir + "/x.ptu"));
    set_output_failure(false);
    close_output_file(dir + "/x.ptu", stream);
}

TEST_F(OutputTest, BackupKeepsOnlyTheLatestPreviousVersion)
{
    const std::string name = dir + "/calc.ptu";
    for (const char *content : {"first\n", "second\n"}) {
        std::ofstream(name) << content;
        EXPECT_EQ(backup_output_file(name), 0);
    }
    EXPECT_EQ(read_file(name + "_bck"), "second\n");
    EXPECT_NE(backup_output_file(name), 0);  // nothing left to rename
}

TEST(Keywords, ColumnsFollowTheOutputLanguage)
{
    struct Case {
        int language;
        const KeywordRow *row;
        const char *expected;
    };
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
        output_language = c.language;
        EXPECT_STREQ(keyword(*c.row), c.expected);
    }
    EXPECT_EQ(std::string(SEPARATOR_LINE), std::string(80, '-'));
}

}  // namespace
