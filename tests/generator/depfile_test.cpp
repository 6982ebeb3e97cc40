// The text of a depfile: the target and its prerequisites as make and ninja read them.
#include "generator/depfile.h"

#include <gtest/gtest.h>

namespace {

TEST(DepfileEscaped, BlanksHashesAndDollars)
{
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
    EXPECT_EQ(depfile_text("/o/t.ptu", {{"/s/t.c", 1, 1}, {"/i/a b.h", 1, 2}}),
              "/o/t.ptu: \\\n /s/t.c \\\n /i/a\\ b.h\n");
    EXPECT_EQ(depfile_text("/o/t.ptu", {}), "/o/t.ptu:\n");
}

}  // namespace
