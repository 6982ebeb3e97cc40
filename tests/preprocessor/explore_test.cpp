#include "pp_test_support.h"
TEST_F(PreprocessorTest, Explore)
{
    const char *cases[] = {
        "#define F(x) [x]\nF(2)\n",
        "#define F(x) [x]\nF (2) z\n",
        "#define F(x) [x]\nF\n(2) z\n",
    };
    for (const char *c : cases) {
        captured_messages.clear();
        std::string out = run(c);
        printf("=====\n%s-----\n%s|\n%s\n", c, out.c_str(), message_summary().c_str());
    }
}
