// Digraphs are tokens: a run converts those of the code and leaves the program's strings as they
// are, in the preprocessed text and in the include section of a template.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string HOST_PACK = std::string(ZV_DATA_DIR) + "/targets/host";

TEST(Digraphs, StringsKeepThemInThePreprocessedText)
{
    const WorkDirectory work({"digraphs.c"});
    const ToolRun run = run_tool({"digraphs.c", "digraphs.i", "-PREPRO_ONLY"}, {{"TVLTGT", HOST_PACK.c_str()}},
                                 work.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string text = work.file("digraphs.i");
    EXPECT_NE(text.find("const char *where(void)   { return \"function <%s:%d>\" ; }"), std::string::npos) << text;
}

TEST(Digraphs, StringsKeepThemInTheIncludeSection)
{
    const WorkDirectory work({"digraphs.c"});
    const ToolRun run = run_tool({"digraphs.c", "digraphs.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string text = work.file("digraphs.ptu");
    EXPECT_NE(text.find("\n##define FORMAT \"function <%s:%d>\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#// don't convert what a string holds\n##include <stddef.h>\n"), std::string::npos) << text;
}

}  // namespace
