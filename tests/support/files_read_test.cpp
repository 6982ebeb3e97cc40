#include "support/files_read.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

class FilesReadTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zv-files-read-XXXXXX";
        dir = mkdtemp(pattern);
        forget_files_read();
    }
    void TearDown() override
    {
        forget_files_read();
        std::system(("rm -rf " + dir).c_str());
    }
    std::string make(const std::string &name)
    {
        const std::string path = dir + "/" + name;
        std::ofstream(path) << name << "\n";
        return path;
    }
    std::vector<std::string> paths() const
    {
        std::vector<std::string> result;
        for (const FileRead &file : files_read())
            result.push_back(file.path);
        return result;
    }
    std::string dir;
};

// Each file once, under the spelling of its first read, in the order first read; another spelling,
// a hard link or a symbolic link to a file already read adds nothing.
TEST_F(FilesReadTest, EachFileOnceInTheOrderFirstRead)
{
    const std::string a = make("a.h");
    const std::string b = make("b.h");
    ASSERT_EQ(symlink(a.c_str(), (dir + "/sym.h").c_str()), 0);
    ASSERT_EQ(link(b.c_str(), (dir + "/hard.h").c_str()), 0);
    mkdir((dir + "/sub").c_str(), 0755);
    for (const std::string &path : {b, a, dir + "/sub/../a.h", dir + "/sym.h", dir + "/hard.h", b})
        note_file_read(path.c_str());
    EXPECT_EQ(paths(), (std::vector<std::string>{b, a}));

    struct stat status {};
    ASSERT_EQ(stat(a.c_str(), &status), 0);
    EXPECT_EQ(files_read()[1].device, status.st_dev);
    EXPECT_EQ(files_read()[1].inode, status.st_ino);
}

// A file noted with the identity its reader took when it opened it is recorded as one looked at
// by name: once, under its first spelling, whichever form noted it.
TEST_F(FilesReadTest, AFileNotedWithItsIdentityCountsOnceToo)
{
    const std::string a = make("a.h");
    const std::string b = make("b.h");
    ASSERT_EQ(symlink(a.c_str(), (dir + "/sym.h").c_str()), 0);
    struct stat status {};
    ASSERT_EQ(stat(a.c_str(), &status), 0);
    note_file_read(a.c_str(), status.st_dev, status.st_ino);
    note_file_read((dir + "/sym.h").c_str());
    note_file_read(b.c_str());
    note_file_read((dir + "/sym.h").c_str(), status.st_dev, status.st_ino);
    note_file_read("", status.st_dev, status.st_ino);
    EXPECT_EQ(paths(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(files_read()[0].device, status.st_dev);
    EXPECT_EQ(files_read()[0].inode, status.st_ino);
}

// A name that finds no file is not recorded, nor remembered: once the file is there, it counts.
TEST_F(FilesReadTest, MissingFilesAreNotRecorded)
{
    const std::string later = dir + "/later.h";
    note_file_read(later.c_str());
    note_file_read("");
    note_file_read(nullptr);
    EXPECT_TRUE(files_read().empty());
    make("later.h");
    note_file_read(later.c_str());
    EXPECT_EQ(paths(), std::vector<std::string>{later});
}

TEST_F(FilesReadTest, ForgettingStartsAfresh)
{
    const std::string a = make("a.h");
    note_file_read(a.c_str());
    forget_files_read();
    EXPECT_TRUE(files_read().empty());
    note_file_read(a.c_str());
    EXPECT_EQ(paths(), std::vector<std::string>{a});
}

}  // namespace
