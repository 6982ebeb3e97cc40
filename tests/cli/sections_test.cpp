// The sections of the used, inserted, integrated and simulated files and the -SYMBTAB listing,
// run as a user runs them: whole templates and listings compared byte for byte (dates matched by
// their form). Their native C lines are compiled by native_code_test.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string CLEAN_RUN = std::string(IDENTITY_LINE) + COPYRIGHT_LINE +
                              "Quorvo-I-ENDNOENWR,  End of execution with 0 error and 0 warning\n";

// Whether the 24 characters at `at` have the form of a ctime date ("Fri Dec 18 22:26:01 2026").
bool is_date_at(const std::string &text, std::size_t at)
{
    static const char form[] = "Aaa Aaa #9 99:99:99 9999";  // A upper, a lower, 9 digit, # digit or blank
    if (at + sizeof form - 1 > text.size())
        return false;
    for (std::size_t i = 0; i + 1 < sizeof form; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[at + i]);
        const bool fits = form[i] == 'A' ? std::isupper(c) != 0
                          : form[i] == 'a' ? std::islower(c) != 0
                          : form[i] == '9' ? std::isdigit(c) != 0
                          : form[i] == '#' ? (std::isdigit(c) != 0 || c == ' ')
                                           : c == static_cast<unsigned char>(form[i]);
        if (!fits)
            return false;
    }
    return true;
}

// The dates of a template header and of a listing header replaced by marks: "<date>" in the
// template, a mark of the same length in the listing (its box keeps its width). A date of another
// form stays and fails the comparison.
std::string with_date_marks(const std::string &text)
{
    const std::string header = "--%d DATE : ";
    std::string marked;
    for (std::size_t i = 0; i < text.size();) {
        if (is_date_at(text, i)) {
            const bool inHeader = marked.size() >= header.size() &&
                                  marked.compare(marked.size() - header.size(), header.size(), header) == 0;
            marked += inHeader ? "<date>" : "Www Mmm dd hh:mm:ss yyyy";
            i += 24;
        } else {
            marked += text[i++];
        }
    }
    return marked;
}

struct SectionCase {
    const char *name;
    const char *tree;  // fixture folder under sections/
    std::vector<std::string> arguments;
    EnvironmentChanges environment;
    const char *output;    // the file compared, in the work directory
    const char *expected;  // its expected text under sections_expected/
};

void PrintTo(const SectionCase &c, std::ostream *os) { *os << c.name; }

const SectionCase SECTION_CASES[] = {
    // The simulated-file worked example. Its stub lines come in the table's walk order (get, then
    // counter), where the example shows counter first.
    {"SimulatedFileWorkedExampleInTheTableWalkOrder", "simulated", {"calc.c", "calc.ptu", "-SIMULATE=lib.c"}, {},
     "calc.ptu", "simulated.ptu"},
    // Types declared before a stub block, a file without referenced names gets no block.
    {"SeveralSimulatedFiles", "simulated_several", {"calc.c", "calc.ptu", "-SIMULATE=lib.c,hw.c,quiet.c"}, {},
     "calc.ptu", "simulated_several.ptu"},
    {"SeveralIntegratedFiles", "integrated", {"calc.c", "calc.ptu", "-INTEGRATE=(util.c,scale.c)"}, {}, "calc.ptu",
     "integrated.ptu"},
    {"SeveralUsedHeadersFoundThroughAnIncludeDirectory", "used", {"calc.c", "calc.ptu", "-INCL=inc", "-USE=lib,more.h"},
     {}, "calc.ptu", "used.ptu"},
    {"InsertedFileWithItsStatics", "inserted", {"calc.c", "calc.ptu", "-INSERT"}, {}, "calc.ptu", "inserted.ptu"},
    {"TemplateOfTheListingRun", "listing", {"calc.c", "calc.ptu", "-SYMBTAB=calc.sym"}, {}, "calc.ptu",
     "listing.ptu"},
};

const SectionCase LISTING_CASES[] = {
    {"ListingInEnglish", "listing", {"calc.c", "calc.ptu", "-SYMBTAB=calc.sym"}, {}, "calc.sym", "listing_gb.sym"},
    {"ListingInFrench", "listing", {"calc.c", "calc.ptu", "-SYMBTAB=calc.sym"}, {{"TAVELLAN", "FR"}}, "calc.sym",
     "listing_fr.sym"},
    {"ListingInFrenchWithAccents", "listing", {"calc.c", "calc.ptu", "-SYMBTAB=calc.sym"}, {{"TAVELLAN", "FA"}},
     "calc.sym", "listing_fa.sym"},
    // The listing name is completed with its default extension.
    {"ListingOfAFileWithoutFunctions", "listing", {"globals.c", "globals.ptu", "-SYMBTAB=globals"}, {}, "globals.smb",
     "globals.smb"},
};

class Sections : public testing::TestWithParam<SectionCase> {};
class Listings : public Sections {};

void expect_written(const SectionCase &c)
{
    WorkDirectory work;
    work.copy_tree(std::string("sections/") + c.tree);
    const ToolRun run = run_tool(c.arguments, c.environment, work.path());
    EXPECT_EQ(run.errors, CLEAN_RUN);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(with_date_marks(work.file(c.output)), fixture(std::string("sections_expected/") + c.expected));
}

TEST_P(Sections, AreWrittenByteForByte) { expect_written(GetParam()); }
TEST_P(Listings, AreWrittenByteForByte) { expect_written(GetParam()); }

std::string case_name(const testing::TestParamInfo<SectionCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Table, Sections, testing::ValuesIn(SECTION_CASES), case_name);
INSTANTIATE_TEST_SUITE_P(Table, Listings, testing::ValuesIn(LISTING_CASES), case_name);

// The headers that the include copy parses before any code of the tested file (one whose
// declarations depend on the tested file's definition before it, one included twice under
// different definitions, one the analysis warns about): the template, the listing and the messages
// are those of an analysis that parses every header again, as the tool wrote them before taking
// the include copy's parse.
TEST(SharedHeaders, GiveTheSectionsAndMessagesOfTheirOwnParse)
{
    WorkDirectory work;
    work.copy_tree("sections/shared_headers");
    const ToolRun run = run_tool({"ring.c", "ring.ptu", "-INCL=inc", "-SYMBTAB=ring.smb"}, {}, work.path());
    EXPECT_EQ(run.errors, std::string(IDENTITY_LINE) + COPYRIGHT_LINE +
                              "Quorvo-W-REDEFSTRU,  [inc/clash.h:3] Structure or union data type shape redefined\n"
                              "Quorvo-I-ENDNOEWAR,  End of execution with 1 warning(s)\n");
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(with_date_marks(work.file("ring.ptu")), fixture("sections_expected/shared_headers.ptu"));
    EXPECT_EQ(with_date_marks(work.file("ring.smb")), fixture("sections_expected/shared_headers.smb"));
}

// Used headers named without extension, with one, with a path, and found through -INCL: each
// makes its functions count as provided, so that only the function no file declares is stubbed.
TEST(UsedFiles, TheirFunctionsNeedNoStub)
{
    const std::string provided = "DEFINE STUB calc_c\n    #void missing(); /* no prototype */\nEND DEFINE\n";
    struct Case {
        std::vector<std::string> use;
        std::string stubs;
    };
    const Case cases[] = {
        {{"-USE=lib,more"}, provided},
        {{"-USE=lib.h,more.h"}, provided},
        {{"-USE=inc/lib.h,inc/more"}, provided},
        {{"-USE=lib"},
         "DEFINE STUB calc_c\n    #void missing(); /* no prototype */\n    #int more(void); /* inc/more.h */\nEND DEFINE\n"},
        {{},
         "DEFINE STUB calc_c\n    #void missing(); /* no prototype */\n    #int more(void); /* inc/more.h */\n"
         "    #int lib_twice(int  _in v); /* inc/lib.h */\nEND DEFINE\n"},
    };
    for (const Case &c : cases) {
        WorkDirectory work;
        work.copy_tree("sections/used");
        std::vector<std::string> arguments = {"calc.c", "calc.ptu", "-INCL=inc"};
        arguments.insert(arguments.end(), c.use.begin(), c.use.end());
        const ToolRun run = run_tool(arguments, {}, work.path());
        EXPECT_EQ(run.errors, CLEAN_RUN);
        const std::string ptu = work.file("calc.ptu");
        const std::string::size_type start = ptu.find("DEFINE STUB");
        const std::string::size_type end = ptu.find("END DEFINE\n", start);
        ASSERT_NE(end, std::string::npos) << ptu;
        EXPECT_EQ(ptu.substr(start, end + 11 - start), c.stubs) << (c.use.empty() ? "no -USE" : c.use[0]);
    }
}

// A simulated file none of whose names the tested code refers to gets its comment line only.
TEST(SimulatedFiles, WithoutReferencedNamesGetNoStubBlock)
{
    WorkDirectory work;
    work.copy_tree("sections/simulated_several");
    ASSERT_EQ(run_tool({"calc.c", "calc.ptu", "-SIMULATE=quiet.c"}, {}, work.path()).status, 0);
    const std::string ptu = work.file("calc.ptu");
    EXPECT_NE(ptu.find("\n-- Simulated file declarations quiet\n\n-----"), std::string::npos) << ptu;
    EXPECT_EQ(ptu.find("DEFINE STUB quiet_c"), std::string::npos) << ptu;
    EXPECT_EQ(ptu.find("ENV_quiet_c"), std::string::npos) << ptu;
}

// Two simulated files defining the same names: the first one's stub block defines them, the
// second one's has nothing left to define.
TEST(SimulatedFiles, NamesDefinedTwiceAreDefinedOnce)
{
    WorkDirectory work;
    work.copy_tree("sections/simulated_several");
    ASSERT_EQ(run_tool({"calc.c", "calc.ptu", "-SIMULATE=lib.c,lib_copy.c"}, {}, work.path()).status, 0);
    const std::string ptu = work.file("calc.ptu");
    EXPECT_NE(ptu.find("DEFINE STUB lib_c\n    #int get(void);\n    #int counter = 5;\n"), std::string::npos) << ptu;
    EXPECT_EQ(ptu.find("int counter = 7;"), std::string::npos) << ptu;
    EXPECT_EQ(ptu.find("DEFINE STUB lib_copy_c"), std::string::npos) << ptu;
    EXPECT_NE(ptu.find("\n-- Simulated file declarations lib_copy\n\n-----"), std::string::npos) << ptu;
}

}  // namespace
