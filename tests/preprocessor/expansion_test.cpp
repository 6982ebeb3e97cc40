// Macro expansion through pp_preprocess_text: calls and their look-ahead, argument reading and
// count checks, stringizing, charizing, pasting, variadic forms, the predefined names,
// disabling during rescanning, and the limits.
#include "preprocessor/expansion.h"
#include "support/lex_context.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Messages as "<kind letter> <code> <argument>", kinds I F E W N (information).
std::vector<std::string> messages;

// `kind` indexes the five letters directly, so it must lie between 0 and 4. An empty argument
// still leaves the blank after the code, which is why expected entries such as `W OPERMACRO ` end
// in one.
void record_message(int kind, const char *code, const QString &argument, const char *, int)
{
    messages.push_back(std::string(1, "IFEWN"[kind]) + " " + code + " " + argument.toStdString());
}

// Messages on standard error, for death tests.
void print_message(int, const char *code, const QString &, const char *, int)
{
    // Death tests run in a child process, so a message put in the vector would be lost to the
    // parent; the pattern of EXPECT_EXIT is matched against standard error.
    std::fprintf(stderr, "%s\n", code);
}

// Messages with their position: "<code> <file>:<line>".
void record_position(int, const char *code, const QString &, const char *file, int line)
{
    messages.push_back(std::string(code) + " " + file + ":" + std::to_string(line));
}

// Shared by all the tests here. Static storage starts as null pointers, so the first start() finds
// each bucket empty.
HashNode *table[MACRO_BUCKETS];

// Preprocesses `text` as the text "t.c" from line 1 and returns the output.
std::string preprocess(const std::string &text, AnalyserCallback callback = record_message)
{
    char *result = nullptr;
    pp_preprocess_text(text.c_str(), 1, "t.c", 1, &result, table, callback);
    // The text is copied before the buffer is released, since the caller owns what was handed back
    // through `result`. A null result counts as empty output.
    std::string output = result ? result : "";
    xrelease(result);
    return output;
}

// A fresh macro table and output line count, then pp_init in the given mode.
void start(int traditionalMode)
{
    for (HashNode *&head : table)
        while (head)
            pp_remove(head);
    pp.output.line = 0;
    analyser_callback = record_message;
    pp_init(traditionalMode ? CDialect::traditional : CDialect::ansi, nullptr, nullptr, nullptr, table, 0);
    messages.clear();
}

// True when each character of text fits the shape: A an upper-case letter, a a lower-case letter,
// 9 a digit, d a digit or a blank, anything else itself.
bool has_shape(const std::string &text, const std::string &shape)
{
    // Equal lengths are checked first, so that `shape[i]` stays in range in the loop.
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool fits = shape[i] == 'A'   ? c >= 'A' && c <= 'Z'
                          : shape[i] == 'a' ? c >= 'a' && c <= 'z'
                          : shape[i] == '9' ? c >= '0' && c <= '9'
                          : shape[i] == 'd' ? c == ' ' || (c >= '0' && c <= '9')
                                            : c == shape[i];
        if (!fits)
            return false;
    }
    return true;
}

// The messages must match in number and order, so an empty list asserts that the input gives none.
struct Case {
    const char *input;
    const char *output;
    std::vector<std::string> messages;
};

// Each case runs on a fresh macro table.
void expect_cases(const std::vector<Case> &cases, int traditionalMode = 0)
{
    for (const Case &c : cases) {
        start(traditionalMode);
        const std::string output = preprocess(c.input);
        EXPECT_EQ(output, c.output) << "input:\n" << c.input;
        EXPECT_EQ(messages, c.messages) << "input:\n" << c.input;
        // Drops the macros of the case, so that the last one leaves nothing behind for the next
        // test.
        pp_reset(table, 0);
    }
}

TEST(Expansion, ObjectLikeMacrosAreFollowedByABlank)
{
    // Each level of expansion adds its own blank. B gives `A+A`, each A becomes `1 `, and the end
    // of B adds one more, which makes `1 +1  `. In `#define A  x` one blank separates the name
    // from the body and the second belongs to the body.
    expect_cases({
        {"#define A (x)\nA;\n", "\n(x) ;\n", {}},
        {"#define A\n[A]\n", "\n[ ]\n", {}},
        {"#define A 1\n#define B A+A\nB\n", "\n\n1 +1  \n", {}},
        {"#define A 1\nAA A_ A1 \"A\" 'A' 1A\n", "\nAA A_ A1 \"A\" 'A' 1A\n", {}},
        {"#define H \\#\nH\n", "\n# \n", {}},
        {"#define H #\nH\n", "\n \n", {"W OPERMACRO "}},
        {"#define A  x\nA\n", "\n x \n", {}},
        {"#define A (x)\n#undef A\nA\n", "\n\nA\n", {}},
    });
}

TEST(Expansion, FunctionLikeCallsAndTheirLookAhead)
{
    expect_cases({
        {"#define F(x) [x]\nF(1)\n", "\n[1] \n", {}},
        {"#define F(x) [x]\nF;\n", "\nF;\n", {}},
        {"#define F(x) [x]\nF\n(1)\n", "\n\n[1] \n", {}},
        {"#define F(x) [x]\nF\n+1\n", "\nF\n+1\n", {}},
        {"#define F(x) [x]\nF /* c */ (1)\n", "\n [1] \n", {}},
        // A * followed by a splice inside the comment: the splice's line is counted once.
        {"#define F(x) [x]\nF /* a *\\\nb */ (1)\n__LINE__\n", "\n\n [1] \n4\n", {}},
        {"#define F(x) [x]\n#define G F\nG(2)\n", "\n\n[2] \n", {}},
        {"#define F(x,y) x+y\nF(1,\n2)\nz\n", "\n1+\n2 \nz\n", {}},
        {"#define F(x,y) x+y\nF((a,b),[c,d])\n", "\n(a,b)+[c \n", {"W TOMANYARG F"}},
        {"#define F(x) x\nF(\"a,b\" ',' /* , */)\n", "\n\"a,b\" ','  \n", {}},
        {"#define F(x) x\nF(a // ,\n)\n", "\na\n \n", {}},
        {"#define F(x) x\nF( )\n", "\n \n", {}},
    });
}

TEST(Expansion, BracketedMacros)
{
    // Here the roles are swapped: nested square brackets are balanced but parentheses are not, so
    // `g(1,2)` splits at its comma and `g(1` is the argument.
    expect_cases({
        {"#define M[a,b] a+b\nM[1,2]\n", "\n1+2 \n", {}},
        {"#define F[x] <x>\nF[g(1,2)]\n", "\n<g(1> \n", {"W TOMANYARG F"}},
        {"#define F[x] <x>\nF[a[1]]\n", "\n<a[1]> \n", {}},
    });
}

TEST(Expansion, ArgumentCountChecks)
{
    expect_cases({
        {"#define F(x,y) x+y\nF(1)\n", "\n1+ \n", {"W NBARGMACR F"}},
        {"#define F(x,y) x+y\nF()\n", "\n+ \n", {"W NOARTOMAC F"}},
        {"#define F(x,y) x+y\nF(1,2,3)\n", "\n1+2 \n", {"W TOMANYARG F"}},
        // () gives a one-parameter macro its one argument, empty, as C says.
        {"#define G(x) <x>\nG()\n", "\n<> \n", {}},
        {"#define G(x) <x>\n#define E\nG(E)\n", "\n\n< > \n", {}},
        {"#define G(x) <x>\n#define P(a, b) G(a) b\nP(, 1)\n", "\n\n<>   1 \n", {}},
        {"#define E() 0\nE(1)\n", "\n0 \n", {"W ARGTOMACR E"}},
        {"#define E() 0\nE()\n", "\n0 \n", {}},
        {"#define E() 0\nE(  )\n", "\n0 \n", {}},
    });
    expect_cases(
        {
            {"#define G(x) <x>\nG()\n", "\n<>\n", {}},
            {"#define F(x,y) x+y\nF()\n", "\n+\n", {"W NOARTOMAC F"}},
        },
        1);
}

TEST(Expansion, ArgumentsArePreExpandedOnTheirOwn)
{
    expect_cases({
        {"#define f(x) (x+1)\n#define g(y) f(y)*2\ng(f(1))\n", "\n\n((1+1) +1) *2 \n", {}},
        {"#define A B\n#define B 2\n#define F(x) [x]\nF(A)\n", "\n\n\n[2 ] \n", {}},
        {"#define F(x) x x\n#define N 7\nF(N)\n", "\n\n7  7  \n", {}},
        // A source newline of an argument used twice would add a line to the output.
        {"#define F(x) x x\nF(a\nb)\nz\n", "\na b a b \nz\n", {}},
        {"#define F(x) x\nF(a\nb)\nz\n", "\na\nb \nz\n", {}},
        {"#define V(...) __VA_ARGS__ __VA_ARGS__\nV(a,\nb)\nz\n", "\na, b a, b \nz\n", {}},
    });
}

TEST(Expansion, StringizingAndCharizing)
{
    expect_cases({
        {"#define S(x) #x\nS(  a   +   b  )\n", "\n\"a + b\" \n", {}},
        {"#define S(x) #x\nS(\"x\\y\")\n", "\n\"\\\"x\\\\y\\\"\" \n", {}},
        {"#define S(x) #x\nS('\"')\n", "\n\"'\\\"'\" \n", {}},
        {"#define S(x) #x\nS(a\\b)\n", "\n\"a\\b\" \n", {}},
        {"#define S(x) #x\nS()\n", "\n\"\" \n", {}},
        // The C library's __STRING (__USER_LABEL_PREFIX__) with an empty prefix.
        {"#define S(x) #x\n#define P\n#define N(p, c) S(p) c\nN(P, \"f\")\n", "\n\n\n\"\"   \"f\" \n", {}},
        {"#define S(x) #x\nS(a\n   b)\n", "\n\"a b\" \n", {}},
        {"#define S(x) #x\n#define A 1\nS(A)\n", "\n\n\"A\" \n", {}},
        {"#define S(x) #x\nS(a/* c */b)\n", "\n\"a b\" \n", {}},
        {"#define S(x) #x\nS(\"a  b\")\n", "\n\"\\\"a b\\\"\" \n", {}},
        {"#define C(x) #@x\nC(a)\n", "\n'a' \n", {}},
        {"#define S(...) #__VA_ARGS__\nS(a, b)\n", "\n\"a, b\" \n", {}},
    });
    expect_cases(
        {
            {"#define Q(x) \"x\"\nQ('\"')\n", "\n\"'\\\"'\"\n", {}},
            {"#define S(x) #x\nS(a)\n", "\n#a\n", {}},
            {"#define Q(x) \"1x x\"\nQ(a b)\n", "\n\"1x a b\"\n", {}},
        },
        1);
}

// Stringizing sees an argument's tokens: the blanks at the ends of an argument that another
// macro substituted are not part of the text, inner runs are one blank, and the blanks of the
// body itself stay.
TEST(Expansion, StringizingCutsTheBlanksOfSubstitutedArguments)
{
    const std::string nest = "#define S(x) #x\n#define A(x) S(x)\n";
    const struct {
        std::string input;
        const char *output;
    } cases[] = {
        {nest + "#define CHECK(p) A((p) > 0)\nCHECK( p )\n", "\n\n\n\"(p) > 0\"   \n"},
        {nest + "#define CHECK(p) A((p) > 0)\nCHECK(\t p \t)\n", "\n\n\n\"(p) > 0\"   \n"},
        {nest + "#define CHECK(p) A(( p ) > 0)\nCHECK(p)\n", "\n\n\n\"( p ) > 0\"   \n"},
        {nest + "#define CHECK(p) A(( p ) > 0)\nCHECK(  p  )\n", "\n\n\n\"( p ) > 0\"   \n"},
        {nest + "#define CHECK(p) A([p])\nCHECK( a  +  b )\n", "\n\n\n\"[a + b]\"   \n"},
        {nest + "#define V(...) A((__VA_ARGS__))\nV( a ,  b )\n", "\n\n\n\"(a , b)\"   \n"},
        {nest + "#define E(p, q) A(<p|q>)\nE( , )\n", "\n\n\n\"<|>\"   \n"},
        {nest + "#define T(p) A(p)\n#define U(p) T([ p ])\nU( q )\n", "\n\n\n\n\"[ q ]\"    \n"},
        // Newlines at the ends of an argument are not part of it either (a string holds no newline:
        // the output catches up with the lines at its next marker).
        {nest + "#define CHECK(p) A((p) > 0)\nCHECK(\n   p\n)\n", "\n\n\n\"(p) > 0\"   \n"},
        {nest + "#define G(x, i) A(x[i])\nG(v,\n  i\n  )\n", "\n\n\n\"v[i]\"   \n"},
        {nest + "#define G(x, i) A(x[i])\nG(v, i +\n  1)\n", "\n\n\n\"v[i + 1]\"   \n"},
        // An argument used twice, its newlines turned into blanks.
        {nest + "#define G(x, i) (A(x[i]), x[i])\nG(v,\n  i\n  )\n", "\n\n\n(\"v[i]\"  , v[ i ]) \n"},
    };
    for (const auto &c : cases) {
        start(0);
        EXPECT_EQ(preprocess(c.input), c.output) << c.input;
        EXPECT_TRUE(messages.empty()) << c.input;
    }
}

// A substituted argument keeps its tokens apart from the body's with one blank at most.
TEST(Expansion, SubstitutedArgumentsLoseTheirEdgeBlanks)
{
    expect_cases({
        {"#define F(x) [x]\nF(  a  )\n", "\n[ a ] \n", {}},
        {"#define F(x) [x]\nF(a)\n", "\n[a] \n", {}},
        {"#define F(x) -x\nF( -1)\n", "\n- -1 \n", {}},
        {"#define F(x) [x]\nF(   )\n", "\n[] \n", {}},
        {"#define F(x, y) [x|y]\nF( , )\n", "\n[ | ] \n", {}},
        {"#define V(...) [__VA_ARGS__]\nV(  a,  b  )\n", "\n[ a,  b ] \n", {}},
        {"#define F(x) [x]\nF(\n  a\n)\n", "\n[\na\n] \n", {}},
        {"#define F(x) [x]\n#define G(x) F(x)\nG(\n  a  \n)\n", "\n\n[\na\n]  \n", {}},
        // In an argument used twice the newlines become blanks, as they do in a raw argument.
        {"#define F(x) [x x]\n#define G(x) F(x)\nG(\na\n)\n", "\n\n[ a   a ]  \n", {}},
    });
}

// The edges of arguments: names of the outer macro's parameters, empty operands of # and ##,
// calls, literals and comments over several lines, and the blanks, newlines and marks at the
// ends of what is substituted.
TEST(Expansion, ArgumentEdges)
{
    expect_cases({
        // An argument that names a parameter of the outer macro is expanded as the macro of that
        // name.
        {"#define x 2\n#define F(x) G(x)\n#define G(y) y+x\nF(x)\nF(G(x))\n",
         "\n\n\n2 +2   \n2 +2 +2   \n", {}},
        // # and ## with empty arguments.
        {"#define S(a) #a\n#define P(a,b) a##b\n#define Q(a,b) [a ## b]\n"
         "S() P(,) P(x,) P(,x) Q(,) Q( , ) S(  )\n",
         "\n\n\n\"\"    x  x  []  []  \"\" \n", {}},
        // Nested calls across lines; literals and comments that hold commas and parentheses. A
        // call with parentheses nests parentheses only, a bracketed call brackets only.
        {"#define G(y) y+1\n#define H(a,b) {a|b}\nH(G(1\n),\n  G(3)\n  )\n", "\n\n{1\n+1 |\n3+1\n} \n", {}},
        {"#define H(a,b) {a|b}\nH( (a,b) , [c,d] )\nH( \"a,(b\" , ',' )\nH( '\"' , \"\\\",\" )\n",
         "\n{ (a,b) | [c} \n{ \"a,(b\" | ',' } \n{ '\"' | \"\\\",\" } \n", {"W TOMANYARG H"}},
        {"#define H(a,b) {a|b}\nH( /* c, ( */ a , // d, )\n  b )\n", "\n{ a |\nb } \n", {}},
        // The blanks and newlines at the ends of arguments, a disabled name at an end.
        {"#define SELF SELF\n#define H(a,b) {a|b}\nH(a SELF , SELF   )\nH( a   \n   , b\t)\nH(\n  ,\n  )\n",
         "\n\n{a SELF | SELF } \n{ a\n| b } \n{\n|\n} \n", {}},
        {"#define SELF SELF\n#define T(a) a a\nT( SELF\n  )\nT( 1 )\n", "\n\n SELF   SELF  \n 1   1  \n", {}},
        {"#define E(a) [a]\nE(E(E(1\n)\n)\n)\nE(  /**/  )\nE( a /* */ )\n", "\n[[[1\n]\n]\n] \n[] \n[ a ] \n", {}},
        {"#define B[p] <p>\nB[ (a, [b]) ]\nB[ x[1] ]\n", "\n< (a> \n< x[1] > \n", {"W TOMANYARG B"}},
    });
}

// An argument whose scan gives its text back (names of no macro, numbers, literals closed on their
// line, punctuators) and arguments that differ from one only by a name, a comment, a # or the end
// of a number: each has the pre-expansion its scan gives.
TEST(Expansion, ArgumentsThatScanToThemselves)
{
    const std::vector<Case> cases = {
        {"#define x X\n#define y Y\n#define F(a) [a]\n#define G(a) F(a)\n"
         "G(1..x) G(1e+x) G(0x1p-x) G(1.2.3x) G(.5x) G(12 x) G(1 2 3)\n",
         "\n\n\n\n[1..X ]   [1e+x]   [0x1p-X ]   [1.2.3x]   [.5x]   [12 X ]   [1 2 3]  \n", {}},
        {"#define x X\n#define y Y\n#define F(a) [a]\n#define G(a) F(a)\n"
         "G(\"a\\\"b\" x) G('\\'' y) G(\"a\\\\\" x) G('\"') G(\"/*\" x) G(\"\")\n",
         "\n\n\n\n[\"a\\\"b\" X ]   ['\\'' Y ]   [\"a\\\\\" X ]   ['\"']   [\"/*\" X ]   [\"\"]  \n", {}},
        {"#define x X\n#define y Y\n#define F(a) [a]\n#define G(a) F(a)\n"
         "G(a/b) G(a / x) G(a/ /b) G(x/y) G(@ $x $) G(a $y)\n",
         "\n\n\n\n[a/b]   [a / X ]   [a/ /b]   [X /Y ]   [@ $x $]   [a $y]  \n", {}},
        {"#define x X\n#define y Y\n#define F(a) [a]\n#define G(a) F(a)\n"
         "G(# y) G(a # b) G(a ## y) G(+ - * / % < > = ! ~ ^ & | ? : ; .)\n",
         "\n\n\n\n[# Y ]   [a # b]   [a ## Y ]   [+ - * / % < > = ! ~ ^ & | ? : ; .]  \n", {}},
    };
    expect_cases(cases);
    // In K&R mode a number ends after the sign of its exponent.
    expect_cases({{"#define x X\n#define y Y\n#define F(a) [a]\n#define G(a) F(a)\n"
                   "G(1e+x) G(1E-x2) G(1.e+x)\n",
                   "\n\n\n\n[1e+X] [1E-x2] [1.e+X]\n", {}}},
                 1);
}

TEST(Expansion, Pasting)
{
    expect_cases({
        // A name that was disabled when its argument was expanded is pasted without its mark.
        {"#define CAT(A,B) A##B\n#define N2(A,B) CAT(A,B)\n#define X N2(Z,X)\nX\n", "\n\n\nZX   \n", {}},
        {"#define CAT(A,B) A##B\n#define N2(A,B) CAT(A,B)\n#define X N2(Z, X)\nX\n", "\n\n\nZX   \n", {}},
        {"#define CAT(A,B) A##B\n#define N2(A,B) CAT(A,B)\n#define X N2(X, Z)\nX\n", "\n\n\nXZ   \n", {}},
        {"#define P(a,b) a ## b\nP(x, y)\n", "\nxy \n", {}},
        {"#define P(a,b) a##b\n#define xy 5\nP(x,y)\n", "\n\n5  \n", {}},
        {"#define P(a,b) a##b\n#define A 1\nP(A, A)\n", "\n\nAA \n", {}},
        {"#define P(a) a ## 1\nP(x)\n", "\nx1 \n", {}},
        {"#define P(a) _ ## a\nP(  z  )\n", "\n_z   \n", {}},
    });
    expect_cases(
        {
            {"#define P(a,b) a/**/b\nP(x,y)\n", "\nxy\n", {}},
        },
        1);
}

TEST(Expansion, VariadicForms)
{
    expect_cases({
        {"#define V(...) f(__VA_ARGS__)\nV(1,2)\n", "\nf(1,2) \n", {}},
        {"#define V(...) f(__VA_ARGS__)\nV(,2)\n", "\nf(2) \n", {}},
        {"#define V(...) f(__VA_ARGS__)\nV(1,,2)\n", "\nf(1,,2) \n", {}},
        {"#define V(...) f(__VA_ARGS__)\nV()\n", "\nf() \n", {}},
        {"#define V(a,...) f(a;__VA_ARGS__)\nV(1,2,3)\n", "\nf(1;2,3) \n", {}},
        {"#define R(a,rest...) g(a,rest)\nR(1,2,3)\n", "\ng(1,2,3) \n", {}},
        {"#define R(a,rest...) g(a,rest)\nR(1,2)\n", "\ng(1,2) \n", {}},
        {"#define R(a,rest...) <rest>\nR(1,2,3,4)\n", "\n<2,3,4> \n", {}},
    });
}

// A variadic macro called with no variable argument at all, as GNU C and C23 allow: the
// variable part is empty and nothing is reported. Too few arguments for the named parameters
// still are.
TEST(Expansion, VariadicMacroCalledWithoutItsVariableArgument)
{
    expect_cases({
        {"#define ISR(v, ...) void v(void) __VA_ARGS__\nISR(x)\n", "\nvoid x(void)  \n", {}},
        {"#define ISR(v, ...) void v(void) __VA_ARGS__\nISR(x, y)\n", "\nvoid x(void)  y \n", {}},
        {"#define N(v, rest...) int v rest\nN(y);\n", "\nint y  ;\n", {}},
        {"#define T(a, b, ...) a b\nT(1, 2)\n", "\n1  2 \n", {}},
        {"#define T(a, b, ...) a b\nT(1)\n", "\n1  \n", {"W NBARGMACR T"}},
        {"#define T(a, b, ...) a b\nT()\n", "\n  \n", {"W NOARTOMAC T"}},
        {"#define N(v, rest...) int v rest\nN();\n", "\nint   ;\n", {"W NOARTOMAC N"}},
    });
}

// An argument, variadic or not, is as long as the call writes it: the text grows as needed. In
// the call and the expected output, @ stands for the long argument.
TEST(Expansion, ArgumentsHaveNoLengthLimit)
{
    struct LongCase {
        const char *text;
        const char *output;
        std::size_t length;
    };
    const LongCase cases[] = {
        {"#define T(...) __VA_ARGS__\nT(@)\n", "\n@ \n", 1000},
        {"#define T(...) __VA_ARGS__\nT(@)\n", "\n@ \n", 100000},
        {"#define T(...) [__VA_ARGS__]\nT(@,b)\n", "\n[@,b] \n", 998},
        {"#define T(a, rest...) <a,rest>\nT(x,@,b)\n", "\n<x,@,b> \n", 5000},
        {"#define T(x) (x)\nT(@)\n", "\n(@) \n", 100000},
    };
    const auto filled = [](std::string text, const std::string &argument) {
        const std::size_t at = text.find('@');
        return text.replace(at, 1, argument);
    };
    for (const LongCase &c : cases) {
        start(0);
        const std::string argument(c.length, 'a');
        EXPECT_EQ(preprocess(filled(c.text, argument)), filled(c.output, argument)) << c.text << c.length;
        EXPECT_TRUE(messages.empty()) << c.text << c.length;
    }
}

TEST(Expansion, SelfReferenceExpandsOnceInAnsiMode)
{
    // A name met again while its own expansion is rescanned is written as it is. `A` goes through
    // B back to `A` and stops there, collecting a blank from each of the two levels; the third
    // blank before B comes from the source.
    expect_cases({
        {"#define A A\nA\n", "\nA \n", {}},
        {"#define A 1+A\nA\n", "\n1+A \n", {}},
        {"#define F(x) F(x)+1\nF(F(2))\n", "\nF(F(2)+1 )+1 \n", {}},
        {"#define A B\n#define B A\nA B\n", "\n\nA   B  \n", {}},
    });
}

TEST(ExpansionDeathTest, SelfReferenceInTraditionalModeEndsWithTooManyRecursions)
{
    // In this mode a macro stays enabled during rescanning, so A gives A again until the nesting
    // limit ends the process. The alarm has to be set inside the statement, because a child made
    // by fork does not inherit a pending one.
    start(1);
    // An endless expansion would hang the test: the alarm ends it as a failure instead.
    EXPECT_EXIT(
        {
            alarm(10);
            preprocess("#define A A\nA\n", print_message);
        },
        testing::ExitedWithCode(7), "NBRECURSI");
}

TEST(ExpansionDeathTest, A2001stLevelIsTooManyRecursions)
{
    start(0);
    std::string text;
    // A2000 leads through A1999 down to A0, which takes 2000 expansions. With the text itself as
    // the first level, the last of them is level 2001.
    for (int i = 1; i <= 2000; ++i)
        text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "\n";
    text += "A2000\n";
    EXPECT_EXIT(preprocess(text, print_message), testing::ExitedWithCode(7), "NBRECURSI");
}

TEST(Expansion, NestingBelowTheLimitWorks)
{
    start(0);
    std::string text;
    for (int i = 1; i <= 1990; ++i)
        text += "#define A" + std::to_string(i) + " A" + std::to_string(i - 1) + "\n";
    text += "A1990\n";
    const std::string output = preprocess(text);
    // A0 is not a macro and stays as a name, and each of the 1990 levels above it adds one blank.
    const std::string tail = "A0" + std::string(1990, ' ') + "\n";
    // Keeps the subtraction below from wrapping around, as the sizes are unsigned.
    ASSERT_GE(output.size(), tail.size());
    EXPECT_EQ(output.substr(output.size() - tail.size()), tail);
    EXPECT_TRUE(messages.empty());

    // A fresh start, so that the second half does not depend on the 1990 macros above.
    start(0);
    std::string calls = "#define F(x) x\n";
    for (int i = 0; i < 500; ++i)
        calls += "F(";
    calls += "1";
    for (int i = 0; i < 500; ++i)
        calls += ")";
    const std::string nested = preprocess(calls + "\n");
    // The first newline is that of the #define line. The blanks after the 1 are left unchecked,
    // since the point is that 500 nested calls come through without a message.
    EXPECT_EQ(nested.substr(0, 2), "\n1");
    EXPECT_TRUE(messages.empty());
}

TEST(Expansion, UnterminatedCallsExpandWithTheArgumentsRead)
{
    expect_cases({
        {"#define F(x) [x]\nF(1", "\n[1] ", {"W ERRINLINE unterminated macro call"}},
        {"#define F(x) [x]\nF(", "\n[] ", {"W ERRINLINE unterminated macro call"}},
        {"#define F(x) [x]\n#define G F(\nG 1\n", "\n\n[ 1\n] ", {"W ERRINLINE unterminated macro call"}},
    });
}

// A call left open inside the arguments of an open call, or against an end of input that an open
// call has already reached, is written as its name: each would otherwise copy the rest of the
// input once more, and a parameter used twice doubles that at every level.
TEST(Expansion, UnterminatedCallsAreExpandedOnceForTheOutermost)
{
    expect_cases({
        {"#define F(a) a a\nF(F(F(", "\nF F ", {"W ERRINLINE unterminated macro call"}},
        {"#define F(a) [a]\nF(1, F(2", "\n[1] ", {"W ERRINLINE unterminated macro call", "W TOMANYARG F"}},
        // An open call reached by rescanning the expansion of another one, at the same end.
        {"#define F(a) G(a a\n#define G(a) F(a a\nF(x", "\n\nG", {"W ERRINLINE unterminated macro call"}},
        // Inside a terminated bracketed call: the first open call is the outermost one.
        {"#define B[x] <x>\n#define F(a) a a\nB[F(B[F(B[F(x]]]", "\n\n<<F>  <F> > ",
         {"W ERRINLINE unterminated macro call"}},
        // Separate ends of input each get their own expansion.
        {"#define B[x] <x>\n#define F(a) a a\nB[F(1] B[F(2]", "\n\n<1 1 >  <2 2 > ",
         {"W ERRINLINE unterminated macro call", "W ERRINLINE unterminated macro call"}},
    });
    // In K&R mode the macro stays enabled while its expansion is rescanned: the names written
    // instead of the inner calls are not calls either.
    expect_cases(
        {
            {"#define F(a) a a\nF(F(F(", "\nF F", {"W ERRINLINE unterminated macro call"}},
        },
        1);
}

TEST(Expansion, ADeepUnterminatedChainCostsItsLength)
{
    start(0);
    std::string text = "#define F(a) a a\n";
    // The output and the single message are the same as for three open calls. If each level were
    // expanded, the text would double 100000 times and the test would not end.
    for (int i = 0; i < 100000; ++i)
        text += "F(";
    EXPECT_EQ(preprocess(text), "\nF F ");
    EXPECT_EQ(messages, std::vector<std::string>{"W ERRINLINE unterminated macro call"});
}

// In a macro call written over several lines, __LINE__ gives the line where the outermost call
// starts, in its body and in its arguments, as the compiler gives it (an assertion's message
// then names the line of the call).
TEST(Expansion, LineOfAMultiLineCallIsTheLineOfItsStart)
{
    const std::string defines = "#define L __LINE__\n#define F(x) x L\n#define G(x) F(x)\n#define O L\n";
    expect_cases({
        {(defines + "int a = F(\n1\n);\n").c_str(), "\n\n\n\nint a = \n1\n 5  ;\n", {}},
        {(defines + "int b = G(\nL\n);\n").c_str(), "\n\n\n\nint b = \n6\n 5   ;\n", {}},
        {(defines + "int c = G(O\n);\n").c_str(), "\n\n\n\nint c = 5\n 5   ;\n", {}},
        {(defines + "int d = L\n;\n").c_str(), "\n\n\n\nint d = 5 \n;\n", {}},
        {(defines + "int e = O;\nint f = __LINE__;\n").c_str(), "\n\n\n\nint e = 5  ;\nint f = 6;\n", {}},
    });
}

TEST(Expansion, PredefinedNames)
{
    // Written directly, a predefined name gets no blank after it; through the macro L the usual
    // one is added.
    expect_cases({
        {"a __LINE__\n\nb __LINE__\n", "a 1\n\nb 3\n", {}},
        {"__FILE__ __BASE_FILE__ __INCLUDE_LEVEL__\n", "\"t.c\" \"t.c\" 0\n", {}},
        {"__STDC__\n", "0\n", {}},
        {"#define L __LINE__\nL\n", "\n2 \n", {}},
    });
    // Traditional mode doesn't define __STDC__, so it passes through as a plain name.
    expect_cases(
        {
            {"__STDC__\n", "__STDC__\n", {}},
        },
        1);
}

TEST(Expansion, DateAndTimeAreReadOncePerRun)
{
    start(0);
    const std::string first = preprocess("__DATE__ __TIME__\n");
    EXPECT_TRUE(has_shape(first, "\"Aaa d9 9999\" \"99:99:99\"\n")) << first;
    // Lets the clock move on by a second, so that a second reading would give another time and
    // fail the comparison.
    sleep(1);
    EXPECT_EQ(preprocess("__DATE__ __TIME__\n"), first);
}

TEST(Expansion, PredefinedNamesOutsideAnyFile)
{
    start(0);
    {
        const ExpandedText output("__LINE__", "__LINE__" + 8, 0, OUTPUT_IF);
        EXPECT_STREQ(output.text(), "");
        EXPECT_EQ(output.length(), 0);
    }
    EXPECT_EQ(messages, std::vector<std::string>({"W FICINCONN "}));
}

TEST(Expansion, DefinedInIfExpressions)
{
    // A `defined` that comes out of a macro counts too, as D shows. A skipped group leaves one
    // newline, that of the directive that ends it. A malformed `defined` gives a warning and makes
    // the condition false.
    expect_cases({
        {"#define X\n#if defined(X) && defined X\nyes\n#endif\n", "\n\nyes\n\n", {}},
        {"#if defined(Y)\nyes\n#else\nno\n#endif\n", "\nno\n\n", {}},
        {"#define D defined(X)\n#define X\n#if D\nyes\n#endif\n", "\n\n\nyes\n\n", {}},
        {"#if defined\n#endif\n", "\n", {"W ERDEFINED "}},
        {"#if defined(X\n#endif\n", "\n", {"W ERDEFINED "}},
        {"#if defined 1x\n#endif\n", "\n", {"W ERDEFINED ", "W EXPERRONE   0 1x", "W EXPERRONE   0 1x"}},
    });
}

TEST(Expansion, ExpandToBufferGivesTheScanOfAText)
{
    start(0);
    preprocess("#define A 1\n#define F(x) <x>\n");
    messages.clear();
    const char text[] = "A F(A) B";
    {
        const ExpandedText plain(text, text + sizeof text - 1, 0, OUTPUT_INCLUDE);
        EXPECT_EQ(std::string(plain.text(), plain.length()), "1  <1 >  B");
        EXPECT_EQ(plain.kind(), OUTPUT_INCLUDE);
    }
    const ExpandedText marked(text, text + sizeof text - 1, 1, OUTPUT_ARGUMENT);
    EXPECT_EQ(std::string(marked.text(), marked.length()), "1\n  <1\n >\n  B");
    EXPECT_EQ(marked.kind(), OUTPUT_ARGUMENT);
    EXPECT_EQ(pp.input_depth, -1);
}

// The buffers of an expansion that has ended serve the next one: texts held at the same time
// stay apart, a buffer taken again starts empty, and one grown past the size that is kept (a
// long expansion) is replaced. Each text gives what it gives alone.
TEST(Expansion, ExpandedTextsReuseTheBuffersOfEndedOnes)
{
    start(0);
    preprocess("#define A 1\n#define LONG(x) x x x x x x x x\n");
    messages.clear();
    const std::string shortText = "A A";
    const std::string longText = "LONG(" + std::string(20000, 'y') + ")";
    const std::string markedText = "(A)";
    const auto alone = [](const std::string &text, int keepMarks) {
        const ExpandedText expanded(text.data(), text.data() + text.size(), keepMarks, OUTPUT_IF);
        return std::string(expanded.text(), expanded.length());
    };
    const std::string shortAlone = alone(shortText, 0);
    const std::string longAlone = alone(longText, 0);
    const std::string markedAlone = alone(markedText, 1);
    EXPECT_EQ(shortAlone, "1  1 ");
    EXPECT_EQ(longAlone.size(), 8 * 20001u);
    EXPECT_EQ(markedAlone, "(1\n )");
    for (int round = 0; round < 3; ++round) {
        const ExpandedText outer(shortText.data(), shortText.data() + shortText.size(), 0, OUTPUT_IF);
        {
            const ExpandedText inner(longText.data(), longText.data() + longText.size(), 0, OUTPUT_INCLUDE);
            EXPECT_EQ(std::string(inner.text(), inner.length()), longAlone);
            EXPECT_EQ(inner.kind(), OUTPUT_INCLUDE);
        }
        const ExpandedText next(markedText.data(), markedText.data() + markedText.size(), 1, OUTPUT_ARGUMENT);
        EXPECT_EQ(std::string(next.text(), next.length()), markedAlone);
        EXPECT_EQ(next.kind(), OUTPUT_ARGUMENT);
        EXPECT_EQ(std::string(outer.text(), outer.length()), shortAlone);
        EXPECT_EQ(outer.kind(), OUTPUT_IF);
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pp.input_depth, -1);
}

TEST(Expansion, MessagesOfACallNameTheLineOfItsEnd)
{
    start(0);
    preprocess("#define F(x,y) x\n\nF(1)\nF(1,\n2,3)\n", record_position);
    EXPECT_EQ(messages, std::vector<std::string>({"NBARGMACR t.c:3", "TOMANYARG t.c:5"}));
}

TEST(Expansion, DirectiveInsideAnArgumentMayUndefineTheCalledMacro)
{
    start(0);
    const std::string output = preprocess("#define F(x) <x>\nF(\n#undef F\n1)\nF(2)\n");
    // The call already begun finishes with the definition it started with, so that definition must
    // survive the #undef until the call is done. After it, `F(2)` is ordinary text.
    EXPECT_EQ(output, "\n<\n\n1> \nF(2)\n");
    EXPECT_TRUE(messages.empty());
}

TEST(Expansion, HugeArgumentListsCostLinearMemory)
{
    start(0);
    std::string call = "#define F(x) x\nF(";
    // The call has 100001 arguments for one parameter: the first is used, the others are read and
    // dropped, and a single warning covers them all.
    for (int i = 0; i < 100000; ++i)
        call += "a,";
    call += "b)\n";
    EXPECT_EQ(preprocess(call), "\na \n");
    EXPECT_EQ(messages, std::vector<std::string>({"W TOMANYARG F"}));
}

}  // namespace
