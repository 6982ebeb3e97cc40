/*
 * Checks the comment block and the HEADER line written at the top of a generated template,
 * comparing the text byte for byte or by fragments. Each test sets the global settings, writes
 * through the global template_stream, then calls written(), which closes the stream, installs the
 * output and reads the file back. Nothing can be written after that call until the stream is
 * opened again.
 */
#include "generator/header.h"
#include "generator/output.h"
#include "generator/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Binary mode keeps line ends as they are on disk, so comparisons see the exact bytes.
std::string read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string STARS = "--" + std::string(80, '*');
// Three leading characters, 78 spaces and the closing star make 82, the same width as STARS (2 +
// 80).
const std::string FRAME = "--*" + std::string(78, ' ') + "*";

class HeaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zv-header-XXXXXX";
        dir = mkdtemp(pattern);
        template_name = dir + "/calc.ptu";
        ASSERT_EQ(open_output_file(template_name, OUTPUT_WRITE, &template_stream), 1);
        settings.tested_file = "./calc.c";
        settings.generated_file = "./calc.ptu";
        output_language = LANGUAGE_ENGLISH;
    }
    void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

    // Closes the template and returns its content.
    std::string written()
    {
        // The stream must be closed and the output installed before the read, or the file under
        // its final name may be incomplete.
        close_output_file(template_name, template_stream);
        template_stream = nullptr;
        install_output_files();
        return read_file(template_name);
    }

    std::string dir;
};

TEST_F(HeaderTest, HeaderHoldsToolCommandFilesAndDate)
{
    settings.integrated_files = {{"lib.c"}, {"sub/other"}};
    // Passing the date as an argument makes the whole block predictable, so it can be compared in
    // full.
    write_header(template_stream, "ziriravodo \"calc.c\" \"calc.ptu\" -INTEGRATE=\"lib.c,sub/other\"",
                 "Mon Mar  4 10:20:30 2024");
    EXPECT_EQ(written(), STARS + "\n"
                         "-- tool : C Source Code Parser VERSION 8.3.0.1.342.020\n" +
                             FRAME + "\n"
                             "--%c ziriravodo \"calc.c\" \"calc.ptu\" -INTEGRATE=\"lib.c,sub/other\"\n" +
                             FRAME + "\n"
                             "-- File : ./calc.ptu\n"
                             "--%f \"./calc.c\" \"lib.c\" \"sub/other\" \n" +
                             FRAME + "\n"
                             "--%d DATE : Mon Mar  4 10:20:30 2024\n" +
                             FRAME + "\n" + STARS + "\n");
    EXPECT_EQ(STARS.size(), 82u);
    EXPECT_EQ(FRAME.size(), 82u);
}

TEST_F(HeaderTest, InsertedTestedFileIsNotListed)
{
    settings.insert_mode = true;
    settings.integrated_files = {{"lib.c"}};
    write_header(template_stream, "ziriravodo", "d");
    const std::string text = written();
    EXPECT_NE(text.find("\n--%f \"lib.c\" \n"), std::string::npos) << text;
    EXPECT_EQ(text.find("calc.c"), std::string::npos) << text;

    // The settings are global and SetUp does not reset these two fields, so they would carry over
    // into later tests of the same process.
    settings.insert_mode = false;
    settings.integrated_files.clear();
}

TEST_F(HeaderTest, DateIsTakenNowInCtimeForm)
{
    // The clock may tick during the call, so the times on both sides of it are accepted.
    const std::time_t before = std::time(nullptr);
    write_header(template_stream, "ziriravodo");
    const std::time_t after = std::time(nullptr);
    // ctime reuses one static buffer, so each result is copied into a string before the next call;
    // the newline it ends with is then dropped.
    std::string before_text = std::ctime(&before);
    std::string after_text = std::ctime(&after);
    before_text.pop_back();
    after_text.pop_back();

    const std::string text = written();
    const std::size_t line = text.find("--%d DATE : ");
    ASSERT_NE(line, std::string::npos);
    // The label "--%d DATE : " is 12 characters long; the date runs from there to the end of the
    // line.
    const std::string date = text.substr(line + 12, text.find('\n', line) - line - 12);
    EXPECT_TRUE(date == before_text || date == after_text) << date;
}

TEST_F(HeaderTest, HeaderLineNamesTheTestedFileStem)
{
    struct Case {
        const char *tested;
        int language;
        const char *expected;
    };
    // Only the directory and the last extension go: "/src/v1.2/calc.test.c" gives "calc.test", and
    // a name without an extension stays whole.
    const Case cases[] = {
        {"./calc.c", 2, "HEADER calc, , \n\n"},
        {"./calc.c", 0, "ENTETE calc, , \n\n"},
        {"/src/v1.2/calc.test.c", 2, "HEADER calc.test, , \n\n"},
        {"calc", 2, "HEADER calc, , \n\n"},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(open_output_file(template_name, OUTPUT_WRITE, &template_stream), 1);
        settings.tested_file = c.tested;
        output_language = static_cast<OutputLanguage>(c.language);
        write_header_line();
        EXPECT_EQ(written(), c.expected) << c.tested;
    }
}

}  // namespace
