// The start-up steps: the output language, the title and banner, and the translation catalogues.
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "driver/command_engine.h"
#include "driver/options.h"
#include "driver/startup.h"
#include "driver_helpers.h"
#include "generator/settings.h"
#include "support/language.h"

#include <QCoreApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The language field holds the numeric value of an OutputLanguage, so reordering that enumeration
// changes what these rows mean.
struct LanguageCase {
    const char *value;  // null: unset
    int language;
};

// A null value cannot be made into a string and is shown as "unset"; the others go through
// printable because one row holds a non-ASCII byte.
void PrintTo(const LanguageCase &c, std::ostream *os)
{
    *os << (c.value != nullptr ? printable({c.value}) : std::string("unset"));
}

class LanguageSetting : public testing::TestWithParam<LanguageCase> {};

TEST_P(LanguageSetting, ComesFromTavellanUpperCased)
{
    const ScopedVariable language("TAVELLAN", GetParam().value);
    // Starts from a value that no row expects, so a call that left the variable untouched could
    // not pass on the result of an earlier row.
    output_language = static_cast<OutputLanguage>(-1);
    read_language_setting();
    EXPECT_EQ(output_language, GetParam().language);
}

// The whole upper-cased value has to match: "fr" gives 0 and "fa" gives 1, while "FRA", " FR", the
// empty string and an unset variable all fall back to 2. The last row's byte is negative where
// char is signed and must fall back as well.
INSTANTIATE_TEST_SUITE_P(Table, LanguageSetting,
                         testing::Values(LanguageCase{nullptr, 2}, LanguageCase{"FR", 0}, LanguageCase{"fr", 0},
                                         LanguageCase{"FA", 1}, LanguageCase{"fa", 1}, LanguageCase{"gB", 2},
                                         LanguageCase{"FRA", 2}, LanguageCase{"", 2}, LanguageCase{" FR", 2},
                                         LanguageCase{"\xe9", 2}));

// No case folding here, unlike the language setting: "ADA" has its own title, while "Ada" and "c"
// get the general one.
TEST(Title, DependsOnTheLanguageNameExactly)
{
    EXPECT_EQ(choose_title(BUILT_IN_LANGUAGE), "C Source Code Parser");
    EXPECT_EQ(choose_title("C++"), "Deprecated C++ Test Template Generator");
    EXPECT_EQ(choose_title("ADA"), "Ada Source Code Parser");
    EXPECT_EQ(choose_title("Ada"), "Unit Test Template Generator");
    EXPECT_EQ(choose_title("c"), "Unit Test Template Generator");
}

class Banner : public testing::Test {
protected:
    void SetUp() override
    {
        register_messages();
        reset_reporter();
        set_report_sink([this](const std::string &line) { lines.push_back(line); });
    }
    // The sink refers to this fixture's vector and must be gone before the fixture is.
    void TearDown() override { set_report_sink(nullptr); }

    std::vector<std::string> lines;
};

const char *const IDENTITY = "Quorvo-I-STARTEXEC,  Quorvo C Source Code Parser 8.3.0.1.342.020";

TEST_F(Banner, ShowsTheIdentityAndTheRightsStatement)
{
    const ScopedVariable suppress("TAVEL_SUPPRESS_COPYRIGHT", nullptr);
    print_banner(choose_title(BUILT_IN_LANGUAGE));
    // An assertion rather than an expectation, because the checks below index both lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], IDENTITY);
    // rfind with position 0 tests for a prefix only, so the wording of the statement may change
    // without breaking the test.
    EXPECT_EQ(lines[1].rfind("Quorvo-I-COPYRIGHT,  ", 0), 0u) << lines[1];
}

TEST_F(Banner, AnySuppressValueEvenEmptyHidesTheRightsStatement)
{
    for (const char *value : {"", "1", "no"}) {
        // The sink appends, so lines from the previous value would otherwise still be there and
        // fail the exact comparison.
        lines.clear();
        const ScopedVariable suppress("TAVEL_SUPPRESS_COPYRIGHT", value);
        print_banner(choose_title(BUILT_IN_LANGUAGE));
        EXPECT_EQ(lines, std::vector<std::string>{IDENTITY}) << "value '" << value << "'";
    }
}

// Starts an application object as the driver does.
class Application {
public:
    // QCoreApplication takes argc by reference and needs argc and argv to stay valid for its whole
    // life, which is why they are members and not locals.
    Application() : application_(argc_, argv_) {}
    QCoreApplication &get() { return application_; }

private:
    // Members are initialised in declaration order, so argc_, name_ and argv_ must stay above
    // application_, whose constructor reads them.
    int argc_ = 1;
    // Ten letters and the terminating null; a longer name needs a larger array.
    char name_[11] = "ziriravodo";
    char *argv_[2] = {name_, nullptr};
    QCoreApplication application_;
};

using TranslationsDeathTest = testing::Test;

TEST(TranslationsDeathTest, QuorvodirUnsetOrEmptyEndsTheRunAtOnce)
{
    // The cast gives both list elements the type const char *, without which the loop's list type
    // cannot be deduced.
    for (const char *value : {static_cast<const char *>(nullptr), ""}) {
        // The variable and the application are created inside the statement, so they exist only in
        // the child process that exits.
        EXPECT_EXIT(
            {
                const ScopedVariable root("QUORVODIR", value);
                Application application;
                load_translations(application.get(), translation_prefixes());
            },
            testing::ExitedWithCode(7), "^Fatal Error: please setup QUORVODIR environment variable.\n$");
    }
}

TEST(Translations, AMissingLocaleDirectoryIsAPlainWarning)
{
    const TemporaryFile file("not a directory");
    // The first root holds "%1" and "%s" to show that neither is taken as a placeholder in the
    // warning. The last one ends in a slash, and the message keeps the resulting "//lib/locale" as
    // it is.
    for (const std::string &root : {std::string("/nonexistent/%1%s"), file.path(), file.path() + "/"}) {
        const ScopedVariable variable("QUORVODIR", root.c_str());
        Application application;
        testing::internal::CaptureStderr();
        load_translations(application.get(), translation_prefixes());
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Warning: directory doesn't exist '" + root + "/lib/locale'\n");
        // The run goes on without catalogues, and translate then returns its source text.
        EXPECT_EQ(QCoreApplication::translate("CAB", "Unknown option,"), "Unknown option,");
    }
}

TEST(Translations, MissingCataloguesAreSkippedSilently)
{
    // Only its fresh directory is of use here; the file itself is never read.
    const TemporaryFile file("");
    const std::string root = file.directory() + "/quorvo";
    // The directory has to exist, or the missing-directory warning would appear and the test would
    // check the wrong case.
    ASSERT_EQ(system(("mkdir -p '" + root + "/lib/locale'").c_str()), 0);
    const ScopedVariable variable("QUORVODIR", root.c_str());
    Application application;
    testing::internal::CaptureStderr();
    load_translations(application.get(), translation_prefixes());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(choose_title(BUILT_IN_LANGUAGE), "C Source Code Parser");
    // Clears the tree made by this test before the TemporaryFile destructor removes the directory
    // around it.
    EXPECT_EQ(system(("rm -rf '" + root + "'").c_str()), 0);
}

TEST(Translations, AreLoadedPerPrefixAndUsedByTheEngineAndTheBanner)
{
    const ScopedVariable root("QUORVODIR", ZV_TEST_QUORVODIR);
    Application application;
    testing::internal::CaptureStderr();
    load_translations(application.get(), translation_prefixes());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    EXPECT_EQ(choose_title(BUILT_IN_LANGUAGE), "Analyseur de sources C");
    const AnalysisResult result = analyse(tool_command(), {"t.c", "g.ptu", "-ZZ"});
    EXPECT_EQ(result.first_line(), "Quorvo Analyse de commande : Option inconnue, ZZ");

    // A message argument is looked up in context "Command-line" too.
    testing::internal::CaptureStderr();
    // Only the text on standard error matters. The argument NOSUCH comes out as PASDETEL, while
    // the sentence around it stays in English.
    option_state(tool_command(), "NOSUCH");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Quorvo Analyse de commande : Internal error, bad option name PASDETEL\n");
}

// A translator looks for the prefix and the locale's name followed by ".qm", then for that name
// alone, then for both with the name cut at its last '_' or '.', and so on: a catalogue under any
// of these names is loaded, and one under any other name, or a directory, is not.
TEST(Translations, AreFoundUnderEveryNameATranslatorTriesAndNoOther)
{
    namespace fs = std::filesystem;
    // Read at run time so that the expected names fit the locale of whatever machine runs the
    // test.
    const std::string locale = QLocale::system().name().toStdString();
    const std::string compiled = std::string(ZV_TEST_QUORVODIR) + "/lib/locale/qrvoident.qm";
    struct Case {
        std::string name;
        bool directory;
        bool loaded;
    };
    // The directory row reuses the first row's name with the opposite result, so only the kind of
    // entry makes the difference. The "_extra" row fails because the search only ever shortens the
    // name.
    const std::vector<Case> cases = {
        {"qrvoident_" + locale + ".qm", false, true},
        {"qrvoident_" + locale, false, true},
        {"qrvoident.qm", false, true},
        {"qrvoident", false, true},
        {"qrvoident_" + locale + ".qm", true, false},
        {"qrvoident_" + locale + "_extra.qm", false, false},
        {"qrvoident_xx_YY.qm", false, false},
        {"qrvoiden.qm", false, false},
        {"qrvoident.qm.qm", false, false},
    };
    for (const Case &c : cases) {
        const TemporaryFile file("");
        const fs::path directory = fs::path(file.directory()) / "quorvo" / "lib" / "locale";
        fs::create_directories(directory);
        if (c.directory)
            fs::create_directory(directory / c.name);
        else
            fs::copy_file(compiled, directory / c.name);
        const std::string root = file.directory() + "/quorvo";
        const ScopedVariable variable("QUORVODIR", root.c_str());
        // A new application for each case keeps a catalogue loaded in one pass from translating
        // the title in the next.
        Application application;
        load_translations(application.get(), translation_prefixes());
        EXPECT_EQ(choose_title(BUILT_IN_LANGUAGE), c.loaded ? "Analyseur de sources C" : "C Source Code Parser")
            << c.name << (c.directory ? " (a directory)" : "");
        fs::remove_all(root);
    }
}

TEST(Translations, TranslateTheKrWarningArgumentWithItsComment)
{
    const ScopedVariable root("QUORVODIR", ZV_TEST_QUORVODIR);
    Application application;
    load_translations(application.get(), translation_prefixes());
    register_messages();
    reset_reporter();
    std::vector<std::string> lines;
    // Captures a local vector by reference, so the sink is removed right after the analysis,
    // before the vector goes out of scope.
    set_report_sink([&lines](const std::string &line) { lines.push_back(line); });
    const char *argv[] = {"ziriravodo", "t.c", "g.ptu", "-RESTRICTION=KR,ANSI", nullptr};
    std::string echo;
    analyse_command_line(4, argv, echo);
    set_report_sink(nullptr);
    // Only the argument is translated: "improper RESTR=KR option" becomes "option RESTR=KR
    // incorrecte", while "Bad command:" stays as it is.
    EXPECT_EQ(lines, std::vector<std::string>{"Quorvo-W-CMDERREUR,  Bad command: option RESTR=KR incorrecte"});
}

}  // namespace
