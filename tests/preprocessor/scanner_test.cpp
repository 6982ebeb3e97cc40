#include "pp_test_support.h"

TEST_F(PreprocessorTest, Smoke)
{
    std::string out = run("int a; /* c */ b\n#define X 1\nX + X\n\"s\\\"x\" 'a'\n");
    printf("[%s]\n%s\n", out.c_str(), message_summary().c_str());
}
