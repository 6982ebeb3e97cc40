// Reading compilation databases: both forms of an entry's command, relative directories, and the
// files that are not databases.
#include "project/compile_database.h"

#include "project_helpers.h"

#include <gtest/gtest.h>

namespace {

// A command line and the words it must be split into, without their quotes and escapes.
struct SplitCase {
    const char *command;
    QStringList words;
};

TEST(SplitCommandLine, SplitsAsAShellDoes)
{
    // Quoted and bare pieces that touch form one word, so 'it''s' gives its, and a pair of quotes
    // with nothing inside still makes an empty word. Within double quotes a backslash goes away
    // before a quote but stays before an ordinary letter; within single quotes it stays as well.
    // Outside quotes it makes the next character, here a blank or a quote, part of the word.
    const SplitCase cases[] = {
        {"cc -c a.c", {"cc", "-c", "a.c"}},
        {"  cc\t-c   a.c  ", {"cc", "-c", "a.c"}},
        {"cc \"dir with space/a.c\"", {"cc", "dir with space/a.c"}},
        {"cc 'it''s' x", {"cc", "its", "x"}},
        {"cc -DNAME=\\\"v\\\"", {"cc", "-DNAME=\"v\""}},
        {"cc \"-DNAME=\\\"v\\\"\"", {"cc", "-DNAME=\"v\""}},
        {"cc \"a\\b\" 'a\\b'", {"cc", "a\\b", "a\\b"}},
        {"cc dir\\ with\\ space/a.c", {"cc", "dir with space/a.c"}},
        {"cc '' x", {"cc", "", "x"}},
        {"", {}},
    };
    for (const SplitCase &c : cases)
        EXPECT_EQ(split_command_line(c.command), c.words) << c.command;
}

class Database : public ::testing::Test {
protected:
    // Writes the text as build/compile_commands.json and passes the directory, not the file, so
    // the reader has to find the database in it.
    bool read(const std::string &json, std::vector<CompileEntry> &entries, QString &error)
    {
        scratch.write("build/compile_commands.json", json);
        return read_compile_database(QString::fromStdString(scratch.path() + "/build"), entries, error);
    }

    // Absolute path of something in the scratch directory; the argument brings its own leading
    // slash.
    QString at(const char *path) const { return QString::fromStdString(scratch.path()) + path; }

    ScratchDirectory scratch;
};

TEST_F(Database, ReadsBothFormsOfAnEntry)
{
    std::vector<CompileEntry> entries;
    QString error;
    ASSERT_TRUE(read("[{\"directory\": \"" + scratch.path() + "/build\", \"file\": \"../src/a.c\","
                     " \"arguments\": [\"cc\", \"-Iinc\", \"-c\", \"../src/a.c\"]},"
                     " {\"directory\": \"sub\", \"file\": \"/abs/b.c\", \"command\": \"cc -DX 'b c'\"},"
                     " {\"directory\": \".\", \"command\": \"cc -c nofile.c\"},"
                     " {\"directory\": \".\", \"file\": \"x.c\"}]",
                     entries, error))
        << error.toStdString();
    // The last two objects lack a file or a command. The test stops here on a wrong count, as the
    // lines below index both entries.
    ASSERT_EQ(entries.size(), 2u) << "entries without a file or a command are left out";
    EXPECT_EQ(entries[0].directory, at("/build"));
    EXPECT_EQ(entries[0].file, "../src/a.c");
    // The file resolved against the entry's directory: build and ../src/a.c give src/a.c, with the
    // .. worked out. The file field keeps the spelling of the database.
    EXPECT_EQ(entries[0].absoluteFile, at("/src/a.c"));
    EXPECT_EQ(entries[0].arguments, QStringList({"cc", "-Iinc", "-c", "../src/a.c"}));
    // A relative directory is read from the database's own directory.
    EXPECT_EQ(entries[1].directory, at("/build/sub"));
    EXPECT_EQ(entries[1].absoluteFile, "/abs/b.c");
    EXPECT_EQ(entries[1].arguments, QStringList({"cc", "-DX", "b c"}));
}

TEST_F(Database, TellsWhatIsWrongWithAFileThatIsNoDatabase)
{
    struct Case {
        std::string json;
        std::string message;
    };
    const Case cases[] = {
        {"{\"file\": \"a.c\"}", " is not a compilation database: it holds no array of entries"},
        {"[{\"file\": ", " is not a compilation database: "},
    };
    for (const Case &c : cases) {
        std::vector<CompileEntry> entries;
        QString error;
        EXPECT_FALSE(read(c.json, entries, error));
        // Calling rfind with position 0 tests for a prefix. The second message goes on with the
        // JSON parser's own words, which are not checked.
        EXPECT_EQ(error.toStdString().rfind(scratch.path() + "/build/compile_commands.json" + c.message, 0), 0u)
            << error.toStdString();
    }
    std::vector<CompileEntry> entries;
    QString error;
    // Here the argument names a file directly, and the message repeats that path with the system's
    // reason.
    EXPECT_FALSE(read_compile_database(at("/none.json"), entries, error));
    EXPECT_EQ(error, "cannot read the compilation database " + at("/none.json") + ": No such file or directory");
}

}  // namespace
