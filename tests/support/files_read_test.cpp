// The registry of files read: each file once, whatever the spelling of its path, in the order
// first read, by absolute path.
#include "support/files_read.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

class FilesRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        forget_files_read();
        char pattern[] = "/tmp/zv_files_read_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        char resolved[PATH_MAX];
        ASSERT_NE(realpath(pattern, resolved), nullptr);
        directory = resolved;
        ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
        ASSERT_EQ(chdir(directory.c_str()), 0);
        for (const char *name : {"a.h", "b.h"})
            std::ofstream(directory + "/" + name) << "x\n";
    }
    void TearDown() override
    {
        forget_files_read();
        ASSERT_EQ(chdir(previous), 0);
        EXPECT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
    }

    std::string directory;
    char previous[PATH_MAX];
};

TEST_F(FilesRead, EachFileOnceInTheOrderFirstRead)
{
    note_file_read("b.h");
    note_file_read("./a.h");
    note_file_read((directory + "/b.h").c_str());  // another spelling of b.h
    note_file_read(".//a.h");
    ASSERT_EQ(files_read().size(), 2u);
    EXPECT_EQ(files_read()[0].path, directory + "/b.h");
    EXPECT_EQ(files_read()[1].path, directory + "/a.h");
}

TEST_F(FilesRead, ALinkIsTheFileItNames)
{
    ASSERT_EQ(symlink("a.h", "link.h"), 0);
    note_file_read("link.h");
    note_file_read("a.h");
    ASSERT_EQ(files_read().size(), 1u);
    EXPECT_EQ(files_read()[0].path, directory + "/link.h") << "the path as the run first opened it";
}

TEST_F(FilesRead, PathsThatNameNoFileAreLeftOut)
{
    note_file_read("missing.h");
    note_file_read("");
    note_file_read(nullptr);
    EXPECT_TRUE(files_read().empty());
}

TEST_F(FilesRead, DotDotStaysAsWritten)
{
    ASSERT_EQ(mkdir("sub", 0755), 0);
    note_file_read("sub/../a.h");
    ASSERT_EQ(files_read().size(), 1u);
    EXPECT_EQ(files_read()[0].path, directory + "/sub/../a.h");
}

TEST_F(FilesRead, ForgettingStartsAfresh)
{
    note_file_read("a.h");
    forget_files_read();
    EXPECT_TRUE(files_read().empty());
    note_file_read("a.h");
    EXPECT_EQ(files_read().size(), 1u);
}

}  // namespace
