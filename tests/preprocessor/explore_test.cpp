#include "pp_test_support.h"
#include <cstdio>
namespace {
std::string esc(const std::string &s){std::string r;for(char c:s){if(c=='\n')r+="\\n";else if(c=='\0')r+="\\0";else r+=c;}return r;}
TEST_F(PreprocessorTest, Probe)
{
    const char *cases[] = {
        "# // c\nx\n",
        "# /* c */\nx\n",
        "#error x /* c */  \nn\n",
        "#pragma tavel s\nx\n",
        "#line 2147483646 \"x\"\na\nb\nc\n",
        "a\n#line 3 \"t.c\"\nb\n",
        "#define A(x) x\nA\n(1)\n",
        "#include_next \"nonexist.h\"\n",
    };
    prepro_only_run = 1;
    for (const char *c : cases) {
        captured_messages.clear(); analysis_active = 1;
        pp_output.line = 0;
        std::string out = run(c);
        std::printf("IN  %s\nOUT %s\nMSG %s\n\n", esc(c).c_str(), esc(out).c_str(), message_summary().c_str());
    }
}
}
