#include "pp_test_support.h"
#include <cstdio>
namespace {
std::string esc(const std::string &s){std::string r;for(char c:s){if(c=='\n')r+="\\n";else if(c=='\0')r+="\\0";else r+=c;}return r;}
TEST_F(PreprocessorTest, Probe)
{
    const char *cases[] = {
        "#include \"/tmp/pprev/inc/m.h\"\nafter\n",
        "#include \\\n  \"/tmp/pprev/inc/h.h\"\nafter\n",
        "#pragma tavel stop_analyse\n#include \"/nonexist\"\n#pragma tavel start_analyse\nx\n",
        "#if 1\nx\n#else\n1\n2\n3\n4\n5\n6\n7\n8\n#endif\ny\n",
        "a ??/\nb\n",
        "#define S(x) #x\nS(a<:b)\n",
    };
    prepro_only_run = 0;
    for (const char *c : cases) {
        captured_messages.clear(); analysis_active = 1;
        pp_output.line = 0;
        std::string out = run(c);
        std::printf("IN  %s\nOUT %s\nMSG %s\n\n", esc(c).c_str(), esc(out).c_str(), message_summary().c_str());
    }
}
}
