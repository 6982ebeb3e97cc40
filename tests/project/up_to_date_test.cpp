// Depfiles as the code-base command reads them, and the up-to-date rule they serve, the choice of
// files (source root and filters) and the order their runs start in.
#include "project/project_run.h"
#include "project/up_to_date.h"

#include "project_helpers.h"

#include <gtest/gtest.h>

#include <QDir>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A depfile text and the prerequisites expected from it, in order and with the escapes undone.
struct RuleCase {
    const char *text;
    QStringList prerequisites;
};

TEST(DepfilePrerequisites, UndoesTheEscapesOfMakeRules)
{
    const RuleCase cases[] = {
        {"out.ptu: a.c b.h\n", {"a.c", "b.h"}},
        {"out.ptu: \\\n /a/a.c \\\n /a/b.h\n", {"/a/a.c", "/a/b.h"}},
        {"/o/out.ptu: /dir\\ with\\ space/x.h /d$$1/y.h /h\\#/z.h\n", {"/dir with space/x.h", "/d$1/y.h", "/h#/z.h"}},
        {"o: a\\\\\\ b c\\d\n", {"a\\ b", "c\\d"}},
        {"o: a \\\r\n b\n", {"a", "b"}},
        {"c:/out.ptu: x.h\n", {"x.h"}},
        {"o:\n", {}},
        {"o: first\nsecond: rule\n", {"first"}},
    };
    for (const RuleCase &c : cases) {
        QStringList prerequisites;
        EXPECT_TRUE(depfile_prerequisites(c.text, prerequisites)) << c.text;
        EXPECT_EQ(prerequisites, c.prerequisites) << c.text;
    }
    // A rule without prerequisites, such as "o:" above, succeeds with an empty list; text without
    // a rule is a failure.
    QStringList none;
    EXPECT_FALSE(depfile_prerequisites("no rule here\n", none));
    EXPECT_FALSE(depfile_prerequisites("", none));
}

// Sets the access and modification times to a whole second, so comparisons do not depend on how
// fast the test runs. A failed assertion leaves only this helper, not the calling test.
void set_time(const std::string &path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

TEST(TemplateUpToDate, NewerThanEveryPrerequisiteAndAllOfThemThere)
{
    ScratchDirectory scratch;
    const std::string base = scratch.path();
    const QString templatePath = QString::fromStdString(base + "/t.ptu");
    const QString depfile = templatePath + ".d";
    scratch.write("a.c", "");
    scratch.write("h dir/a.h", "");
    scratch.write("t.ptu", "");
    scratch.write("t.ptu.d", base + "/t.ptu: " + base + "/a.c " + base + "/h\\ dir/a.h\n");
    // The times are set after the writes, because writing a file stamps it with the current time.
    set_time(base + "/a.c", 1000);
    set_time(base + "/h dir/a.h", 1000);
    set_time(base + "/t.ptu", 2000);
    EXPECT_TRUE(template_up_to_date(templatePath, depfile));

    set_time(base + "/h dir/a.h", 2000);  // the same time is not older
    EXPECT_FALSE(template_up_to_date(templatePath, depfile));
    set_time(base + "/h dir/a.h", 3000);
    EXPECT_FALSE(template_up_to_date(templatePath, depfile));
    // Back to the passing state, so that the missing header alone explains the next result.
    set_time(base + "/h dir/a.h", 1000);

    scratch.write("t.ptu.d", base + "/t.ptu: " + base + "/a.c " + base + "/gone.h\n");
    EXPECT_FALSE(template_up_to_date(templatePath, depfile)) << "a prerequisite that is gone";
    scratch.write("t.ptu.d", "garbage");
    EXPECT_FALSE(template_up_to_date(templatePath, depfile));
    // A missing depfile and a missing template both count as out of date.
    EXPECT_FALSE(template_up_to_date(templatePath, depfile + ".none"));
    EXPECT_FALSE(template_up_to_date(templatePath + ".none", depfile));
}

// Two templates share one header. Checks that are given the same ModificationTimes object reuse
// what an earlier check found, while a check without it looks at the files again.
TEST(TemplateUpToDate, TheChecksOfACommandLookEachPrerequisiteUpOnce)
{
    ScratchDirectory scratch;
    const std::string base = scratch.path();
    for (const char *name : {"a.c", "b.c", "shared.h", "a.ptu", "b.ptu"})
        scratch.write(name, "");
    scratch.write("a.ptu.d", base + "/a.ptu: " + base + "/a.c " + base + "/shared.h\n");
    scratch.write("b.ptu.d", base + "/b.ptu: " + base + "/b.c " + base + "/shared.h " + base + "/gone.h\n");
    for (const char *name : {"a.c", "b.c", "shared.h"})
        set_time(base + "/" + name, 1000);
    set_time(base + "/a.ptu", 2000);
    set_time(base + "/b.ptu", 2000);
    const auto path = [&base](const char *name) { return QString::fromStdString(base + "/" + name); };

    ModificationTimes times;
    // This check stores 1000 s for shared.h, which the later calls with the same object go on
    // using.
    EXPECT_TRUE(template_up_to_date(path("a.ptu"), path("a.ptu.d"), &times));
    // Changed after its first look: the times are those of the command's start.
    set_time(base + "/shared.h", 3000);
    // Without the stored times the new 3000 s is seen, which is later than the template's 2000 s.
    EXPECT_FALSE(template_up_to_date(path("a.ptu"), path("a.ptu.d")));
    EXPECT_TRUE(template_up_to_date(path("a.ptu"), path("a.ptu.d"), &times));
    // Times are kept in nanoseconds, so 1000 s reads as 1000 times 1000000000.
    EXPECT_EQ(times.of(path("shared.h")), 1000LL * 1000000000LL);
    // A missing file is known as missing.
    EXPECT_FALSE(template_up_to_date(path("b.ptu"), path("b.ptu.d"), &times));
    // -1 stands for a file that was looked up and not found.
    EXPECT_EQ(times.of(path("gone.h")), -1);
    EXPECT_EQ(times.of(path("b.c")), 1000LL * 1000000000LL);
}

TEST(SourceRoot, TheDeepestDirectoryHoldingEveryFile)
{
    // The entries differ only in their file, since the directory and the compiler arguments play
    // no part in these expectations.
    const auto entry = [](const char *file) { return CompileEntry{"/", file, file, {"cc"}}; };
    EXPECT_EQ(source_root({entry("/p/src/a.c"), entry("/p/src/sub/b.c"), entry("/p/lib/c.c")}), "/p");
    EXPECT_EQ(source_root({entry("/p/src/a.c")}), "/p/src");
    EXPECT_EQ(source_root({entry("/p/a.c"), entry("/q/b.c")}), "/");
    // The two paths share the letters /p/src, but src and srcx are different directories, so the
    // root is their parent.
    EXPECT_EQ(source_root({entry("/p/src/a.c"), entry("/p/srcx/b.c")}), "/p");
}

TEST(SelectedByFilters, PathsAndPatterns)
{
    const QString root = "/p";
    const QString here = QDir::currentPath();
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"/p/src"}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"/p/src/"}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"/p/src/a.c"}));
    // A directory filter matches whole path components, so /p/src does not select /p/srcx.
    EXPECT_FALSE(selected_by_filters("/p/srcx/a.c", root, {"/p/src"}));
    EXPECT_TRUE(selected_by_filters(here + "/x/a.c", root, {"x"}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"src/*.c"}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"/p/*/a.c"}));
    EXPECT_TRUE(selected_by_filters("/p/src/a.c", root, {"none", "*/?.c"}));
    EXPECT_FALSE(selected_by_filters("/p/src/a.c", root, {"lib/*.c"}));
}

TEST(OrderLongestFirst, NewFilesFirstThenTheLongestLastTime)
{
    // toRun holds job numbers, and lastTime is indexed by those numbers, not by position in toRun.
    // A time of -1 means that none is known.
    struct OrderCase {
        std::vector<int> toRun;
        std::vector<qint64> lastTime;  // per job
        std::vector<int> expected;
    };
    // In the first case job 3 has no time and leads, then come job 1 with 300, job 2 with 20 and
    // job 0 with 10. In the fourth, jobs 1 and 3 have the times 10 and 20, so 3 precedes 1 and the
    // larger times of jobs 0 and 2 have no effect.
    const OrderCase cases[] = {
        {{0, 1, 2, 3}, {10, 300, 20, -1}, {3, 1, 2, 0}},
        {{0, 1, 2}, {-1, -1, -1}, {0, 1, 2}},         // a first command keeps the database's order
        {{0, 1, 2, 3}, {5, -1, 5, -1}, {1, 3, 0, 2}},  // ties keep it too
        {{1, 3}, {900, 10, 800, 20}, {3, 1}},           // only the runs to make, by their own times
        {{0, 1}, {0, 7}, {1, 0}},                       // a run that took no measurable time is known
        {{}, {}, {}},
    };
    for (const OrderCase &c : cases) {
        // The ordering works in place, so it is given a copy of the constant case.
        std::vector<int> order = c.toRun;
        order_longest_first(order, c.lastTime);
        EXPECT_EQ(order, c.expected) << ::testing::PrintToString(c.lastTime);
    }
}

}  // namespace
