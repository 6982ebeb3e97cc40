// The text of a depfile: the target and its prerequisites as make and ninja read them.
#include "generator/depfile.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

// Checks, by comparing exact strings, how paths are escaped, how a whole depfile is laid out and
// how paths are made absolute.
TEST(DepfileEscaped, BlanksHashesAndDollars)
{
    // One backslash before a blank comes out as three: two for the doubled backslash and one to
    // escape the blank.
    const std::pair<const char *, const char *> cases[] = {
        {"/a/b.h", "/a/b.h"},
        {"/a dir/b.h", "/a\\ dir/b.h"},
        {"/a\tb", "/a\\\tb"},
        {"/a#b", "/a\\#b"},
        {"/a$b", "/a$$b"},
        {"/a\\ b", "/a\\\\\\ b"},  // the backslashes before a blank are doubled
        {"/a\\b", "/a\\b"},        // others stay
        {"/a:b", "/a:b"},
    };
    for (const auto &[path, escaped] : cases)
        EXPECT_EQ(depfile_escaped(path), escaped) << path;
}

TEST(DepfileText, OnePrerequisiteALine)
{
    // Every prerequisite follows a backslash and newline; without any, the line ends at the colon.
    EXPECT_EQ(depfile_text("/o/t.ptu", {"/s/t.c", "/i/a b.h"}),
              "/o/t.ptu: \\\n /s/t.c \\\n /i/a\\ b.h\n");
    EXPECT_EQ(depfile_text("/o/t.ptu", {}), "/o/t.ptu:\n");
}

TEST(AbsolutePath, AgainstTheWorkingDirectoryWithoutDotsAndRepeatedSeparators)
{
    char here[PATH_MAX];
    // Read at run time, since the relative rows depend on where the tests are started.
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    const std::string cwd = here;
    const std::pair<const char *, std::string> cases[] = {
        {"/a/b.h", "/a/b.h"},
        {"/a//./b.h", "/a/b.h"},
        {"a.h", cwd + "/a.h"},
        {"./a.h", cwd + "/a.h"},
        {".//inc/./a.h", cwd + "/inc/a.h"},
        {"inc/../a.h", cwd + "/inc/../a.h"},  // ".." stays
        {"/", "/"},
    };
    for (const auto &[path, absolute] : cases)
        EXPECT_EQ(absolute_path(path), absolute) << path;
}

}  // namespace
