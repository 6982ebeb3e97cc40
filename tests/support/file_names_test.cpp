/*
 * Checks the helpers that take file names apart, look up extensions in the environment and probe
 * files and directories. One table of kinds drives the environment tests, while the splitting
 * tests run literal cases through buffers owned by the caller, mostly once more with one output
 * laid over the input. The probing tests work on real paths, chiefly in a scratch directory that
 * cleans up after itself. The directory check reports through a shared reporter, so its tests call
 * capture_messages first and then read the list of captured lines.
 */
#include "support/file_names.h"

#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DefaultExtension {
    int kind;
    const char *variable;
    const char *extension;
};

// The kinds are plain numbers cast at the call, so the table pins the enumeration's values too: 4
// must go with TAVELPTU and ptu. They run from 0 to 15 without a gap, which makes 16 the first
// kind outside the table.
const DefaultExtension default_extensions[] = {
    {0, "TAVELTDC", "tdc"},  {1, "TAVELRO", "ro"},   {2, "TAVELRIO", "rio"}, {3, "TAVELRIO2", "ri2"},
    {4, "TAVELPTU", "ptu"},  {5, "TAVELSEG", "seg"}, {6, "TAVELLIS", "lis"}, {7, "TAVELSMB", "smb"},
    {8, "TAVELDEF", "def"},  {9, "TAVELEXC", "c"},   {10, "TAVELEXH", "h"},  {11, "TAVELCPP", "cc"},
    {12, "TAVELROD", "rod"}, {13, "TAVELDDT", "ddt"}, {14, "TAVELMDT", "mdt"}, {15, "TAVELEXI", "i"},
};

// A scratch directory removed with its contents at the end of the test.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // array.
        char pattern[] = "/tmp/file_names_test.XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDirectory()
    {
        // rmdir removes an empty directory only, so the files go first. Just the paths recorded by
        // file() are unlinked; a file made in another way would keep the directory alive.
        for (const std::string &file : files_)
            unlink(file.c_str());
        rmdir(path_.c_str());
    }
    std::string file(const char *name, mode_t mode = 0644)
    {
        const std::string path = path_ + "/" + name;
        std::FILE *stream = std::fopen(path.c_str(), "w");
        std::fputs("int x;\n", stream);
        std::fclose(stream);
        // The mode is set once the content is written, and chmod, unlike the creation of a file,
        // does not pass it through the umask.
        chmod(path.c_str(), mode);
        files_.push_back(path);
        return path;
    }
    const std::string &path() const { return path_; }

private:
    std::string path_;
    std::vector<std::string> files_;
};

// Lives at namespace scope because the sink that fills it stays installed after the test that set
// it has ended.
std::vector<std::string> captured_lines;

// Starts the reporter and the list afresh, so that warning_count and captured_lines speak only of
// the calls that follow.
void capture_messages()
{
    register_messages();
    reset_reporter();
    captured_lines.clear();
    set_report_sink([](const std::string &line) { captured_lines.push_back(line); });
}

} // namespace

TEST(FileNameVariable, GivesTheDefaultExtensionOfEachKindWhenItsVariableIsUnset)
{
    for (const DefaultExtension &row : default_extensions) {
        unsetenv(row.variable);
        ASSERT_NE(file_name_variable(static_cast<FileKind>(row.kind)), nullptr) << row.variable;
        EXPECT_STREQ(file_name_variable(static_cast<FileKind>(row.kind)), row.extension) << row.variable;
    }
}

TEST(FileNameVariable, GivesTheValueOfItsVariableWhenSetEvenEmpty)
{
    for (const DefaultExtension &row : default_extensions) {
        // The value contains the variable's own name, as in xTAVELRO, so reading another row's
        // variable would show as a mismatch.
        const std::string value = std::string("x") + row.variable;
        setenv(row.variable, value.c_str(), 1);
        EXPECT_EQ(file_name_variable(static_cast<FileKind>(row.kind)), value) << row.variable;
        // Set but empty is not the same as unset: the answer is the empty text, not the default
        // extension.
        setenv(row.variable, "", 1);
        EXPECT_STREQ(file_name_variable(static_cast<FileKind>(row.kind)), "") << row.variable;
        unsetenv(row.variable);
    }
    setenv("TAVELPTU", "tst", 1);
    EXPECT_STREQ(file_name_variable(FILE_PTU), "tst");
}

TEST(FileNameVariable, GivesNothingForAKindOutsideTheTable)
{
    for (int kind : {-1, 16, 17, 1000, -1000})
        EXPECT_EQ(file_name_variable(static_cast<FileKind>(kind)), nullptr) << kind;
}

TEST(SplitExtension, CutsAtTheLastDot)
{
    struct Case {
        const char *name, *base, *extension;
    };
    // The last dot counts wherever it stands, even in a directory: dir.d/file gives dir and
    // d/file. A leading dot is no exception, so .profile has an empty base.
    const Case cases[] = {
        {"a.b.c", "a.b", "c"},
        {"README", "README", ""},
        {"foo.c", "foo", "c"},
        {"name.", "name", ""},
        {".profile", "", "profile"},
        {".", "", ""},
        {"", "", ""},
        {"dir.d/file", "dir", "d/file"},
        {"/x/y/z.ptu", "/x/y/z", "ptu"},
        {"caf\xc3\xa9.\xe9t\xe9", "caf\xc3\xa9", "\xe9t\xe9"},
    };
    for (const Case &c : cases) {
        // Filled beforehand so that an empty result proves that a terminator was written.
        char extension[64] = "garbage";
        char base[64] = "garbage";
        split_extension(c.name, extension, base);
        EXPECT_STREQ(base, c.base) << c.name;
        EXPECT_STREQ(extension, c.extension) << c.name;

        // The base may be written over the name itself.
        char in_place[64];
        std::snprintf(in_place, sizeof in_place, "%s", c.name);
        split_extension(in_place, extension, in_place);
        EXPECT_STREQ(in_place, c.base) << c.name;
        EXPECT_STREQ(extension, c.extension) << c.name;
    }
}

TEST(SplitDirectory, GivesTheUnresolvedDirectoryWithASlashAndTheName)
{
    struct Case {
        const char *path, *directory, *name;
    };
    // Nothing is resolved: ./a/../ stays as written. A bare name gets ./ and a file in the root
    // gets two slashes.
    const Case cases[] = {
        {"foo.c", "./", "foo.c"},
        {"/x/y/z.c", "/x/y/", "z.c"},
        {"x/y/z.c", "x/y/", "z.c"},
        {"../z.c", "../", "z.c"},
        {"./a/../b.c", "./a/../", "b.c"},
        {"/z.c", "//", "z.c"},
        {"dir/", "dir/", ""},
        // An empty path is an empty bare name, in the current directory.
        {"", "./", ""},
    };
    for (const Case &c : cases) {
        char directory[64] = "garbage";
        char name[64] = "garbage";
        split_directory(c.path, directory, name);
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;

        // The name may be written over the path itself.
        char in_place[64];
        std::snprintf(in_place, sizeof in_place, "%s", c.path);
        split_directory(in_place, directory, in_place);
        EXPECT_STREQ(directory, c.directory) << c.path;
        EXPECT_STREQ(in_place, c.name) << c.path;
    }
}

TEST(SplitDirectory, KeepsEveryByteOfTheNameWhateverTheLocale)
{
    // Valid UTF-8, Latin-1 bytes that are not UTF-8, and a lone continuation byte.
    struct Case {
        const char *path, *directory, *name;
    };
    const Case cases[] = {
        {"/src/caf\xc3\xa9/\xc3\xa9t\xc3\xa9.c", "/src/caf\xc3\xa9/", "\xc3\xa9t\xc3\xa9.c"},
        {"r\xe9p/\xe9t\xe9.c", "r\xe9p/", "\xe9t\xe9.c"},
        {"\x80\xff.c", "./", "\x80\xff.c"},
    };
    for (const char *locale : {"C.UTF-8", "C"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const Case &c : cases) {
            char directory[64];
            char name[64];
            split_directory(c.path, directory, name);
            EXPECT_STREQ(directory, c.directory) << locale;
            EXPECT_STREQ(name, c.name) << locale;
        }
    }
    // The locale belongs to the whole process, so the later tests get back the one a program
    // starts in.
    std::setlocale(LC_ALL, "C");
}

TEST(FileUnreadable, TellsWhetherAFileCanBeOpenedForReading)
{
    ScratchDirectory scratch;
    // The answer is a flag for failure: 0 means that the file opens for reading, 1 that it does
    // not.
    EXPECT_EQ(file_unreadable(scratch.file("present.c").c_str()), 0);
    EXPECT_EQ(file_unreadable((scratch.path() + "/missing.c").c_str()), 1);
    EXPECT_EQ(file_unreadable((scratch.path() + "/missing/deeper.c").c_str()), 1);
    EXPECT_EQ(file_unreadable(""), 1);
}

TEST(FileUnreadable, AFileWithoutReadPermissionIsUnreadable)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "read permission does not bind the super-user";
    ScratchDirectory scratch;
    // Mode 0200 lets the owner write but not read, so the file exists and opening it for reading
    // still fails.
    EXPECT_EQ(file_unreadable(scratch.file("locked.c", 0200).c_str()), 1);
}

TEST(CheckDirectory, AcceptsAnExistingDirectorySilently)
{
    capture_messages();
    ScratchDirectory scratch;
    for (const std::string &path : {scratch.path(), scratch.path() + "/", std::string("."), std::string("/")})
        EXPECT_EQ(check_directory(path.c_str()), 0) << path;
    EXPECT_TRUE(captured_lines.empty());
    EXPECT_EQ(warning_count(), 0);
}

TEST(CheckDirectory, WarnsForAnythingElse)
{
    ScratchDirectory scratch;
    const std::string regular = scratch.file("plain.h");
    const std::string missing = scratch.path() + "/nowhere";
    // Ends in a name with a byte that is not valid UTF-8; the expected line repeats the path
    // unchanged, so the report must pass such bytes through.
    const std::string accented = scratch.path() + "/r\xe9p";

    for (const std::string &path : {regular, missing, accented}) {
        // A fresh reporter each time: the same warning at the same position would be held back.
        capture_messages();
        EXPECT_EQ(check_directory(path.c_str()), 1) << path;
        // Must stop the test on failure, because the next check reads the first element.
        ASSERT_EQ(captured_lines.size(), 1u) << path;
        EXPECT_EQ(captured_lines[0], "Quorvo-W-INCLTYPER,  " + path + " is not a directory ");
        EXPECT_EQ(warning_count(), 1);
    }
}
