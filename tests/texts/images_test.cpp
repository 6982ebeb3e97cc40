/*
 * Checks the C text written for the symbols and types in the parser's table. Most tests parse a
 * small source, find a symbol by a short textual path and compare its text, in a form chosen by
 * number, with an exact string. The compile tests hand combined texts to gcc, which shows that the
 * forms fit each other as well. The last group feeds in very deep, very large and circular types,
 * many of them built by hand. Parser flags, the hook and the message list are shared state, so
 * tests that change a flag or the hook put it back, and several clear the messages before the call
 * they check.
 */
#include "texts/images.h"

#include "declarations/decl_parse_support.h"

#include "support/deep_stack.h"
#include "preprocessor/pp_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A symbol of the parsed table: "name" (ordinary), "struct S", "union U", "enum E" (tags) or
// "f.p" (the parameter p of the function f, "f.2" the second one).
class Images : public DeclarationTest {
protected:
    // Returns null for a name that is not in the table, for a dotted path whose first part is not
    // itself a function, and for a parameter that does not exist. A pointer to a function does not
    // count as a function here, so its parameters cannot be reached this way.
    Symbol *find(const std::string &what)
    {
        for (const auto &[word, kind] : {std::pair<const char *, int>{"struct ", KIND_STRUCT},
                                         {"union ", KIND_UNION},
                                         {"enum ", KIND_ENUM}}) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test. The words end in a blank, so an ordinary name such as structure
            // is not taken for a tag.
            if (what.rfind(word, 0) == 0) {
                TableEntry *entry = lookup_tag(intern_text(what.substr(std::strlen(word)).c_str()), &table, kind);
                return entry ? entry->symbol : nullptr;
            }
        }
        const std::size_t dot = what.find('.');
        // Without a dot, dot is npos and substr gives the whole name, so this one lookup serves
        // plain names and the function part of a dotted path.
        TableEntry *entry = lookup_ordinary(intern_text(what.substr(0, dot).c_str()), &table, "");
        if (!entry || dot == std::string::npos)
            return entry ? entry->symbol : nullptr;
        const TypeNode *type = entry->symbol->type;
        if (!type || type->kind != KIND_FUNCTION)
            return nullptr;
        const std::string parameter = what.substr(dot + 1);
        int position = 0;
        for (Parameter *p = type->asFunction()->firstParam; p; p = p->next) {
            ++position;
            // An unnamed parameter has a null name, so the name is tested before it is compared;
            // the position, counted from 1, still finds it. With int two(int, char *), two.2 gives
            // the second parameter.
            if ((p->symbol->name && parameter == p->symbol->name) || parameter == std::to_string(position))
                return p->symbol;
        }
        return nullptr;
    }

    // The text of a symbol; the return variable and the call take the symbol's own name.
    std::string text(const char *what, int form, bool inlineAggregates = false, bool storageWords = false,
                     const char *prefix = "")
    {
        Symbol *s = find(what);
        // A missing symbol turns into a marker text, so the failed comparison tells which name was
        // looked up instead of the test crashing on a null pointer.
        if (!s)
            return "<no symbol " + std::string(what) + ">";
        return declaration_text(s, s->name, static_cast<DeclarationForm>(form), inlineAggregates, storageWords, prefix);
    }
};

struct TextCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must be unique within its table.
    const char *label;
    const char *source;
    const char *symbol;
    // The tables use 0 for a declaration, 1 for the variable that takes a function's result, 2 for
    // the call, 3 for a prototype, 4 for a stub and 7 for the variable declared for a tested
    // parameter.
    int form;
    const char *expected;
    // The three settings from here on have defaults, so a row that needs none of them ends with
    // its expected text.
    bool inlineAggregates = false;
    bool storageWords = false;
    const char *prefix = "";
};

std::string case_name(const ::testing::TestParamInfo<TextCase> &info) { return info.param.label; }

// Joins the parsing fixture with table rows as parameters. One test body serves all the tables of
// TextCase rows, each instantiated under its own prefix.
class DeclarationTexts : public Images, public ::testing::WithParamInterface<TextCase> {};

TEST_P(DeclarationTexts, Text)
{
    const TextCase &c = GetParam();
    parse(c.source);
    // Read before the text is made, so it covers what the parse reported and not what writing the
    // text might add. A row whose source draws a message fails here.
    EXPECT_EQ(message_lines(), std::vector<std::string>()) << c.source;
    EXPECT_EQ(text(c.symbol, c.form, c.inlineAggregates, c.storageWords, c.prefix), c.expected) << c.source;
}

// A declaration is put together from a base, a prefix before the name and a suffix after it. A
// pointer to an array or function needs parentheses round the prefix, as in int (*pa)[10]. A
// tagged type ends in a blank of its own, hence the two blanks in struct S  s. An unsized array
// takes its bound from the initialiser: "a\tb" "c" gives a, tab, b, c and the terminator, so 5,
// while an array of pointers counts each string as one element. Designators and empty braces give
// no bound.
const TextCase plain_texts[] = {
    {"PointerToFunctionFramesThePrefixNotTheBase", "int (*pf)(int a);", "pf", 0, "int (*pf)(int a);"},
    {"ArrayOfPointers", "char *names[4];", "names", 0, "char *names[4];"},
    {"PointerToArrayOfPointers", "int *(*p)[3];", "p", 0, "int *(*p)[3];"},
    {"PointerToArrayFramesThePrefixNotTheBase", "int (*pa)[10];", "pa", 0, "int (*pa)[10];"},
    {"ArrayOfFunctionPointers", "int (*ops[3])(int, char *);", "ops", 0, "int (*ops[3])(int, char *);"},
    {"TwoDimensions", "double m[2][3];", "m", 0, "double m[2][3];"},
    {"PointerToPointer", "char **argv;", "argv", 0, "char **argv;"},
    {"ConstPointer", "int * const cp;", "cp", 0, "int * const cp;"},
    {"PointerToConstPointer", "int * const * pcp;", "pcp", 0, "int * const *pcp;"},
    {"ConstPointerToPointer", "int ** const cpp;", "cpp", 0, "int ** const cpp;"},
    {"QualifierWrittenAfter", "int const ci = 3;", "ci", 0, "int const ci = 3;"},
    {"QualifierWrittenFirst", "const int k = 1;", "k", 0, "const int k = 1;"},
    {"Volatile", "volatile unsigned char reg;", "reg", 0, "volatile unsigned char reg;"},
    {"LongDouble", "long double ld;", "ld", 0, "long double ld;"},
    {"TaggedStructEndsWithABlank", "struct S { int a; }; struct S s;", "s", 0, "struct S  s;"},
    {"PointerToTaggedStruct", "struct S { int a; }; struct S *ps;", "ps", 0, "struct S  *ps;"},
    {"ConstStruct", "struct S { int a; }; const struct S cs;", "cs", 0, "const struct S  cs;"},
    {"StructQualifiedAfter", "struct S { int a; }; struct S const sc;", "sc", 0, "struct S const sc;"},
    {"EnumVariable", "enum E { R, G }; enum E colour;", "colour", 0, "enum E  colour;"},
    {"TypedefReference", "typedef unsigned long ul; ul big;", "big", 0, "ul big;"},
    {"TypedefDefinition", "typedef unsigned long ul;", "ul", 0, "typedef unsigned long ul;"},
    {"TypedefOfFunctionPointer", "typedef void (*handler)(int sig);", "handler", 0,
     "typedef void (*handler)(int sig);"},
    {"TypedefOfTaggedStructIsNotInlinedWithoutTheFlag", "typedef struct P { int x; } P_t;", "P_t", 0,
     "typedef struct P  P_t;"},
    {"InitialiserFollows", "int counter = 5;", "counter", 0, "int counter = 5;"},
    {"InitialiserCountsAnUnsizedArray", "int u[] = {1,2,3};", "u", 0, "int u[3] = {1,2,3};"},
    {"InitialiserTrailingCommaAddsNoElement", "int w[] = {1, 2, 3,};", "w", 0, "int w[3] = {1, 2, 3,};"},
    {"InitialiserNestedListsCountTheOuterElements", "int n[][2] = {{1, 2}, {3, 4}};", "n", 0,
     "int n[2][2] = {{1, 2}, {3, 4}};"},
    {"InitialiserStringCountsItsTerminator", "char s[] = \"abc\";", "s", 0, "char s[4] = \"abc\";"},
    {"InitialiserBracedStringCountsItsTerminator", "char s[] = {\"abc\"};", "s", 0, "char s[4] = {\"abc\"};"},
    {"InitialiserStringEscapesCountOnce", "unsigned char s[] = \"a\\tb\" \"c\";", "s", 0,
     "unsigned char s[5] = \"a\\tb\" \"c\";"},
    {"InitialiserStringOfAPointerArrayIsOneElement", "char *p[] = {\"abc\"};", "p", 0, "char *p[1] = {\"abc\"};"},
    {"InitialiserStringsOfAPointerArray", "const char *p[] = {\"a\", \"bc\", 0};", "p", 0,
     "const char *p[3] = {\"a\", \"bc\", 0};"},
    {"InitialiserSingleExpression", "int one[] = 5;", "one", 0, "int one[1] = 5;"},
    {"InitialiserEmptyBracesGiveNoBound", "int none[] = {};", "none", 0, "int none[] = {};"},
    {"InitialiserDesignatedGivesNoBoundAndNoMessage", "int d[] = {[2] = 5, [0] = 1};", "d", 0,
     "int d[] = {[2] = 5, [0] = 1};"},
    {"InitialiserMemberDesignatorsGiveNoBound", "struct P { int x; }; struct P ps[] = {{.x = 1}};", "ps", 0,
     "struct P  ps[] = {{.x = 1}};"},
    {"UnsizedArrayWithoutInitialiser", "extern int ext[];", "ext", 0, "int ext[];"},
    {"BoundWithEnumerator", "enum { N = 3 }; int a[N+1] = {1,2};", "a", 0, "int a[3+1] = {1,2};"},
    {"InlineFunctionWordIsNotPrinted", "static inline int sf(void);", "sf", 3, "int sf(void);"},
    {"StorageWordsExtern", "extern int counter;", "counter", 0, "extern int counter;", false, true, "    #"},
    {"StorageWordsStatic", "static int sv = 2;", "sv", 0, "static int sv = 2;", false, true, "    #"},
    {"StorageWordsNoneKeepThePrefix", "int plain;", "plain", 0, "    #int plain;", false, true, "    #"},
    {"PrefixWithoutStorageWords", "extern int counter;", "counter", 0, "    #int counter;", false, false, "    #"},
    {"ExternPrefixDropsTheInitialiser", "int counter = 5;", "counter", 3, "extern int counter;", false, false,
     "extern "},
    {"StorageWordExternDropsTheInitialiser", "extern int ev = 4;", "ev", 0, "extern int ev;", false, true},
    {"FunctionInFormZeroGivesNothing", "int f(int a);", "f", 0, ""},
};
// The label completes the name, so a single row can be run by a filter such as
// Plain/DeclarationTexts.Text/ConstPointer.
INSTANTIATE_TEST_SUITE_P(Plain, DeclarationTexts, ::testing::ValuesIn(plain_texts), case_name);

// The inline flag opens up only the aggregate that is asked for; another tagged aggregate inside
// it is written by its tag. One without a tag is opened up even without the flag, since nothing
// else could name it. The prefix is repeated on every line, before the tabs. A direct pointer to
// the struct being written has one blank after the tag, as in struct L *next, where other
// references have two.
const TextCase aggregate_texts[] = {
    {"InlineStructWithIndentOnEveryLine", "struct S { int a; char *b; };", "struct S", 0,
     "    #struct S {\n    #\tint a;\n    #\tchar *b;\n    #};", true, false, "    #"},
    {"InlineStructWithoutIndent", "struct S { int a; };", "struct S", 0, "struct S {\n\tint a;\n};", true},
    {"TagWithoutInlineIsAForwardDeclaration", "struct S { int a; };", "struct S", 0, "struct S ;"},
    {"InlineUnion", "union U { int i; float f; };", "union U", 0, "union U {\n\tint i;\n\tfloat f;\n};", true},
    {"InlineEnum", "enum E { R, G = 5, B };", "enum E", 0, "    #enum E {\n    #\tR,\n    #\tG = 5,\n    #\tB\n    #};",
     true, false, "    #"},
    {"BitFieldsTrimmedWidths", "struct B { int a : 3; unsigned b :5 ; };", "struct B", 0,
     "struct B {\n\tint a : 3;\n\tunsigned b : 5;\n};", true},
    {"SelfLink", "struct L { int v; struct L *next; };", "struct L", 0, "struct L {\n\tint v;\n\tstruct L *next;\n};",
     true},
    {"InlineAppliesToTheDeclaredAggregateOnlyMutualLinks", "struct A { struct B *b; }; struct B { struct A *a; };",
     "struct A", 0, "struct A {\n\tstruct B  *b;\n};", true},
    {"InlineAppliesToTheDeclaredAggregateOnlySelfLinkThroughTwoPointers", "struct S { struct S **pp; int n; };",
     "struct S", 0, "struct S {\n\tstruct S  **pp;\n\tint n;\n};", true},
    {"InlineAppliesToTheDeclaredAggregateOnlyMemberStruct", "struct In { int x; }; struct Out { struct In in; };",
     "struct Out", 0, "struct Out {\n\tstruct In  in;\n};", true},
    {"AnonymousMembersAreStillInline", "struct O { struct { int x; } in; int y; };", "struct O", 0,
     "    #struct O {\n    #\tstruct {\n    #\t\tint x;\n    #\t} in;\n    #\tint y;\n    #};", true, false, "    #"},
    {"AnonymousTypedefIsInline", "typedef struct { int x; } P;", "P", 0, "typedef struct {\n\tint x;\n} P;"},
    {"AnonymousEnumVariableIsInline", "enum { OFF, ON } state;", "state", 0, "enum {\n\tOFF,\n\tON\n} state;"},
    {"MemberArrayAndFunctionPointer", "struct V { char name[8]; int (*op)(int); };", "struct V", 0,
     "struct V {\n\tchar name[8];\n\tint (*op)(int);\n};", true},
};
INSTANTIATE_TEST_SUITE_P(Aggregates, DeclarationTexts, ::testing::ValuesIn(aggregate_texts), case_name);

// The result variable loses const on the result and on its direct target only: const char *
// becomes char *, but const char ** stays whole. A void function has no such variable, and its
// call has no assignment. In stubs, a pointer to a complete type that is not const is written as
// its target with _inout, and char * as an array of 200; const targets and plain values get _in.
// An empty list stays empty for a declaration but becomes void for a definition without
// parameters.
const TextCase function_texts[] = {
    // Return variables.
    {"ReturnVariable", "int add(int a, int b);", "add", 1, "int ret_add;"},
    {"ReturnVariableOfVoidFunctionIsNothing", "void reset(void);", "reset", 1, ""},
    {"ReturnVariableOfTypedefVoidIsNothing", "typedef void V; V r2(void);", "r2", 1, ""},
    {"ReturnVariableWithoutConstFormOneIsContextOne", "const char *h(void);", "h", 1, "char *ret_h;"},
    // The qualifiers behind the target stay: without them the result would not convert to the
    // variable's type.
    {"ReturnVariableKeepsConstBehindTheTarget", "const char **g(void);", "g", 1, "const char **ret_g;"},
    {"ReturnVariableDropsConstOfItsTarget", "char *const *k(void);", "k", 1, "char **ret_k;"},
    {"ReturnVariableDropsOnlyTheFirstTwoLevels", "const char *const *const *n(void);", "n", 1,
     "const char * const **ret_n;"},
    {"ReturnVariableKeepsTheFunctionTypeWhole", "const char *(*fp(void))(const char *);", "fp", 1,
     "const char *(*ret_fp)(const char *);"},
    {"ReturnVariableOfFunctionPointerKeepsTheSuffix", "int (*getfp(void))(int);", "getfp", 1,
     "int (*ret_getfp)(int);"},
    {"ReturnVariableOfSignalKeepsTheSuffix", "void (*signal(int sig, void (*func)(int)))(int);", "signal", 1,
     "void (*ret_signal)(int);"},
    {"ReturnVariableOfStruct", "struct S { int a; }; struct S mk(void);", "mk", 1, "struct S  ret_mk;"},
    // Calls.
    {"CallPassesTargetsByAddress", "int g(int *p, char *s, int n);", "g", 2, "ret_g = g(&p, s, n);"},
    {"CallOfVoidFunction", "void reset(void);", "reset", 2, "reset();"},
    {"CallSkipsTheEllipsis", "int log_msg(const char *fmt, ...);", "log_msg", 2, "ret_log_msg = log_msg(fmt);"},
    {"CallPassesVoidArrayAndFunctionPointersAsThemselves", "void k(void *v, int (*a)[3], int (*cb)(int), int t[]);",
     "k", 2, "k(v, a, cb, t);"},
    {"CallPassesOpaquePointersAsThemselves", "struct dev; int use(struct dev *d);", "use", 2,
     "ret_use = use(d);"},
    {"CallPassesCompleteStructPointersByAddress", "struct S { int a; }; void fill(struct S *s);", "fill", 2,
     "fill(&s);"},
    {"CallOfTheServiceExample", "struct S { int id; int len; }; char *name_of(struct S *s, char *buf);", "name_of", 2,
     "ret_name_of = name_of(&s, buf);"},
    {"ReturnVariableOfTheServiceExample", "struct S { int id; int len; }; char *name_of(struct S *s, char *buf);",
     "name_of", 1, "char *ret_name_of;"},
    {"CallNamesUnnamedParameters", "int two(int, char *);", "two", 2, "ret_two = two(p1, p2);"},
    // Prototypes.
    {"Prototype", "int add(int a, int b);", "add", 3, "int add(int a, int b);"},
    {"PrototypeWithoutParameters", "int get(void);", "get", 3, "int get(void);"},
    {"PrototypeOfSignal", "void (*signal(int sig, void (*func)(int)))(int);", "signal", 3,
     "void (*signal(int sig, void (*func)(int)))(int);"},
    {"PrototypeReturningAFunctionPointer", "int (*getfp(void))(int);", "getfp", 3, "int (*getfp(void))(int);"},
    {"PrototypeWrittenWithoutParameterListKeepsIt", "int old();", "old", 3, "int old();"},
    {"PrototypeOfDefinitionWithoutParametersIsVoid", "int d() { return 0; }", "d", 3, "int d(void);"},
    {"PrototypeUnnamedParameters", "int two(int, char *, ...);", "two", 3, "int two(int, char *, ...);"},
    {"PrototypeFunctionParameterIsAPointer", "void sort(int cmp(int, int));", "sort", 3,
     "void sort(int (*cmp)(int, int));"},
    {"PrototypeKeepsConst", "const char *h(const char *s);", "h", 3, "const char *h(const char *s);"},
    {"PrototypeWithExternPrefix", "int get(void);", "get", 3, "extern int get(void);", false, false, "extern "},
    // Stubs.
    {"StubModesKeepTheirBlanks", "void f(char *s, int *n, const int *c, int v);", "f", 4,
     "void f(char  _inout s[200], int  _inout n, const int * _in c, int  _in v);"},
    {"StubUnsizedArrayGetsTen", "void st(int t[]);", "st", 4, "void st(int  _in t[10]);"},
    {"StubUnsizedArrayOfArrays", "void m(int t[][3]);", "m", 4, "void m(int  _in t[10][3]);"},
    {"StubWritesAnUnnamedVoidListAsVoid", "int get(void);", "get", 4, "int get(void);"},
    {"StubWritesTheEllipsis", "int log_msg(const char *fmt, ...);", "log_msg", 4, "int log_msg(const char * _in fmt, ...);"},
    {"StubNamesUnnamedParameters", "int add(int, int);", "add", 4, "int add(int  _in p1, int  _in p2);"},
    {"StubPointerToVoid", "void pv(void *v);", "pv", 4, "void pv(void * _in v);"},
    {"StubPointerToFunctionHasNoMode", "void on(void (*cb)(int));", "on", 4, "void on(void (*cb)(int));"},
    {"StubFunctionParameterIsAPointer", "void sort(int cmp(int, int));", "sort", 4,
     "void sort(int (*cmp)(int, int));"},
    {"StubOpaquePointerIsThePointer", "struct dev; int use(struct dev *d);", "use", 4,
     "int use(struct dev  * _in d);"},
    {"StubOpaqueTypedefPointerIsThePointer", "typedef struct dev dev_t; int use(dev_t *d);", "use", 4,
     "int use(dev_t * _in d);"},
    {"StubKeepsConstFormFourIsContextFour", "const char *h(void);", "h", 4, "const char *h(void);"},
    {"StubReturningAFunctionPointer", "int (*getfp(int k))(int);", "getfp", 4, "int (*getfp(int  _in k))(int);"},
    {"StubDoesNotRedefineAStructOfAParameter", "struct S { int a; }; void fill(struct S *p);", "fill", 4,
     "void fill(struct S   _inout p);", true},
    {"StubOfStructParameterByValue", "struct S { int a; }; void use(struct S s);", "use", 4,
     "void use(struct S   _in s);", true},
    {"StubPointerToPointer", "void pp(char **out);", "pp", 4, "void pp(char * _inout out);"},
    {"StubConstPointerToConst", "void cc(const char * const s);", "cc", 4, "void cc(const char * const  _in s);"},
    {"StubWithPrefix", "int get(void);", "get", 4, "    #int get(void);", true, false, "    #"},
};
INSTANTIATE_TEST_SUITE_P(Functions, DeclarationTexts, ::testing::ValuesIn(function_texts), case_name);

// Form 7: the declaration of a tested parameter, as the test declares it.
const TextCase parameter_texts[] = {
    {"StringBecomesTwoHundredCharacters", "char *name_of(struct S *s, char *buf);", "name_of.buf", 7,
     "char  buf[200];"},
    {"VariadicFormatBecomesTwoHundredCharacters", "int log_msg(const char *fmt, ...);", "log_msg.fmt", 7,
     "char  fmt[200];"},
    {"ConstStringBecomesTwoHundredCharacters", "void put(const char *text);", "put.text", 7, "char  text[200];"},
    {"TypedefStringBecomesTwoHundredCharacters", "typedef char text_t; void put(text_t *t);", "put.t", 7,
     "char  t[200];"},
    {"IntPointerIsItsTarget", "void inc(int *n);", "inc.n", 7, "int n;"},
    {"ConstTargetLosesConstFormSevenIsContextSeven", "void show(const int *c);", "show.c", 7, "int c;"},
    {"StructPointerIsItsTarget", "struct S { int a; }; void fill(struct S *s);", "fill.s", 7, "struct S  s;"},
    {"PointerToPointerIsAPointer", "void pp(int **q);", "pp.q", 7, "int *q;"},
    {"PointerToVoidStays", "void pv(void *v);", "pv.v", 7, "void *v;"},
    {"PointerToArrayStays", "void pa(int (*a)[3]);", "pa.a", 7, "int (*a)[3];"},
    {"PointerToFunctionStays", "void on(void (*cb)(int));", "on.cb", 7, "void (*cb)(int);"},
    {"FunctionParameterIsAPointer", "void sort(int cmp(int, int));", "sort.cmp", 7, "int (*cmp)(int, int);"},
    {"OpaquePointerStays", "struct dev; void use(struct dev *d);", "use.d", 7, "struct dev  *d;"},
    {"UnsizedArrayGetsTen", "void st(int t[]);", "st.t", 7, "int t[10];"},
    {"ArrayOfStrings", "void many(char *list[4]);", "many.list", 7, "char *list[4];"},
    {"UnsignedCharPointerIsItsTarget", "void uc(unsigned char *u);", "uc.u", 7, "unsigned char u;"},
    {"PlainParameter", "int add(int a, int b);", "add.b", 7, "int b;"},
    {"TypedefPointerIsTheTypedef", "typedef int *ip; void ti(ip q);", "ti.q", 7, "ip q;"},
    {"UntypedOldStyleParameterIsAnInt", "int g(c) { return c; }", "g.c", 7, "int c;"},
    {"RegisterOnlyOldStyleParameterIsAnInt", "int f(a, b) register a; char b; { return a + b; }", "f.a", 7, "int a;"},
};
// These variables have to fit the calls of form 2. An int * parameter is declared as an int and
// passed with an ampersand, while char * becomes an array of 200 characters and is passed as it
// is. Pointers to void, arrays, functions and incomplete structs keep their type, because no
// variable of the target type could stand in for them. A typedef of char is looked through, so
// text_t * becomes an array of char as well.
INSTANTIATE_TEST_SUITE_P(StubParameters, DeclarationTexts, ::testing::ValuesIn(parameter_texts), case_name);

// The words of C11, C23 and the common compilers are written back as they were declared.
const TextCase modern_texts[] = {
    {"AtomicQualifier", "_Atomic int counter;", "counter", 0, "_Atomic int counter;"},
    {"AtomicQualifierAfterTheType", "int _Atomic counter;", "counter", 0, "int _Atomic counter;"},
    {"AtomicSpecifierOfABasicType", "_Atomic(long) ticks;", "ticks", 0, "long _Atomic ticks;"},
    {"AtomicSpecifierOfAPointerQualifiesThePointer", "_Atomic(int *) head;", "head", 0, "int * _Atomic head;"},
    {"AtomicSpecifierOfATypedef", "typedef struct N { int v; } N; _Atomic(N) node;", "node", 0, "N _Atomic node;"},
    {"AtomicPointedToParameter", "int load(_Atomic int *p);", "load", 3, "int load(_Atomic int *p);"},
    {"AtomicPointedToParameterVariable", "int load(_Atomic int *p);", "load.p", 7, "_Atomic int p;"},
    {"Bool", "_Bool ready;", "ready", 0, "_Bool ready;"},
    {"BoolWord", "bool ready;", "ready", 0, "bool ready;"},
    {"BoolPointerParameterVariableIsBool", "void set(_Bool *flag);", "set.flag", 7, "_Bool flag;"},
    {"BoolReturnVariable", "_Bool done(void);", "done", 1, "_Bool ret_done;"},
    {"Int128", "__int128 wide;", "wide", 0, "__int128 wide;"},
    {"UnsignedInt128", "unsigned __int128 uwide;", "uwide", 0, "unsigned __int128 uwide;"},
    {"SignedInt128", "signed __int128 swide;", "swide", 0, "signed __int128 swide;"},
    {"ComplexAfterTheType", "double _Complex z;", "z", 0, "double _Complex z;"},
    {"ComplexBeforeTheType", "_Complex float zf;", "zf", 0, "_Complex float zf;"},
    {"ComplexCompilerSpelling", "__complex__ double zc;", "zc", 0, "__complex__ double zc;"},
    {"Imaginary", "float _Imaginary im;", "im", 0, "float _Imaginary im;"},
    {"Extension", "__extension__ typedef long long wide_t;", "wide_t", 0, "typedef long long wide_t;"},
    {"ExtensionInsideAStruct", "struct E { __extension__ long long v; };", "struct E", 0,
     "struct E {\n\tlong long v;\n};", true},
    {"Alignas", "_Alignas(16) char buffer[64];", "buffer", 0, "_Alignas(16) char buffer[64];"},
    {"AlignasWord", "alignas(8) int slot;", "slot", 0, "alignas(8) int slot;"},
    {"AlignasOfAType", "_Alignas(long double) char raw[16];", "raw", 0, "_Alignas(long double) char raw[16];"},
    {"AlignasOfAMember", "struct A { char c; _Alignas(8) int i; };", "struct A", 0,
     "struct A {\n\tchar c;\n\t_Alignas(8) int i;\n};", true},
    {"StandardAttributesBeforeADeclaration", "[[nodiscard]] int check(void);", "check", 3, "int check(void);"},
    {"StandardAttributesAfterTheName", "int check [[maybe_unused]] (int v [[maybe_unused]]);", "check", 3,
     "int check(int v);"},
    {"StandardAttributesWithArguments", "[[deprecated(\"use other\"), gnu::cold]] void old(void);", "old", 3,
     "void old(void);"},
    {"TypeofUnqual", "typeof_unqual(int) j;", "j", 0, "j;"},
    {"BitInt", "_BitInt(24) sample;", "sample", 0, "_BitInt(24) sample;"},
    {"UnsignedBitInt", "unsigned _BitInt(7) small;", "small", 0, "unsigned _BitInt(7) small;"},
};
// _Atomic with parentheses comes back as a qualifier behind the type: _Atomic(long) gives long
// _Atomic, and with int * it lands on the pointer and not on the int. Words that do not change the
// type, such as __extension__ and attributes in double brackets, are left out, while alignment
// specifiers stay in front of the declaration.
INSTANTIATE_TEST_SUITE_P(Modern, DeclarationTexts, ::testing::ValuesIn(modern_texts), case_name);

// The layout that the tested file gives a struct or union is written with its definition.
const TextCase layout_texts[] = {
    {"PackedAttribute", "struct S { char c; int i; } __attribute__((packed));", "struct S", 0,
     "struct S {\n\tchar c;\n\tint i;\n} __attribute__((packed));", true},
    {"AlignedAttribute", "struct __attribute__((aligned(16))) S { char c; };", "struct S", 0,
     "struct S {\n\tchar c;\n} __attribute__((aligned(16)));", true},
    {"PackedTypedef", "typedef struct { char c; long l; } __attribute__((packed)) P;", "P", 0,
     "typedef struct {\n\tchar c;\n\tlong l;\n} __attribute__((packed)) P;"},
    {"PackPragmaOfOne", "#pragma pack(push, 1)\nstruct S { char c; int i; };\n#pragma pack(pop)\n", "struct S", 0,
     "struct S {\n\tchar c;\n\tint i;\n} __attribute__((packed));", true},
    {"PackPragmaCapsEachMember", "#pragma pack(2)\nunion U { char c; int i : 3; long l[2]; };\n", "union U", 0,
     "union U {\n\tchar c __attribute__((aligned(__alignof__(char) < 2 ? __alignof__(char) : 2)));\n\tint i : 3;"
     "\n\tlong l[2] __attribute__((aligned(__alignof__(long [2]) < 2 ? __alignof__(long [2]) : 2)));\n} "
     "__attribute__((packed)) __attribute__((aligned(__alignof__(int) < 2 ? __alignof__(int) : 2)));",
     true},
    {"PackPragmaAlignsOnTheBitFieldTypes", "#pragma pack(4)\nstruct S { char c; short s : 3; long long b : 30; int : 2; };\n",
     "struct S", 0,
     "struct S {\n\tchar c __attribute__((aligned(__alignof__(char) < 4 ? __alignof__(char) : 4)));\n\tshort s : 3;"
     "\n\tlong long b : 30;\n\tint : 2;\n} __attribute__((packed)) __attribute__((aligned(__alignof__(struct { short m0; "
     "long long m1; }) < 4 ? __alignof__(struct { short m0; long long m1; }) : 4)));",
     true},
    {"PackPragmaCapsAnAnonymousMember", "#pragma pack(2)\nstruct S { char c; struct { int y; } in; };\n", "struct S", 0,
     "struct S {\n\tchar c __attribute__((aligned(__alignof__(char) < 2 ? __alignof__(char) : 2)));\n\tstruct {\n\t\tint "
     "y __attribute__((aligned(__alignof__(int) < 2 ? __alignof__(int) : 2)));\n\t} __attribute__((packed)) in "
     "__attribute__((aligned(__alignof__(struct {\n\t\tint y __attribute__((aligned(__alignof__(int) < 2 ? "
     "__alignof__(int) : 2)));\n\t} __attribute__((packed))) % 4 ?: 2)));\n} __attribute__((packed));",
     true},
    {"PackPragmaCapsWhatAMemberAsks", "#pragma pack(2)\nstruct S { _Alignas(8) int a; int b __attribute__((packed)); };\n",
     "struct S", 0,
     "struct S {\n\tint a __attribute__((aligned(((8) > __alignof__(int) ? (8) : __alignof__(int)) < 2 ? ((8) > "
     "__alignof__(int) ? (8) : __alignof__(int)) : 2)));\n\tint b __attribute__((aligned(1 < 2 ? 1 : 2)));\n} "
     "__attribute__((packed));",
     true},
    {"AlignedMember", "struct S { char c; short s __attribute__((aligned(4))); };", "struct S", 0,
     "struct S {\n\tchar c;\n\tshort s __attribute__((aligned(4)));\n};", true},
    {"PackPragmaCapsAnAnonymousEnumeration", "#pragma pack(2)\nstruct S { char c; enum { A, B } e; };\n", "struct S", 0,
     "struct S {\n\tchar c __attribute__((aligned(__alignof__(char) < 2 ? __alignof__(char) : 2)));\n\tenum {\n\t\tA,"
     "\n\t\tB\n\t} e __attribute__((aligned(__alignof__(struct { __typeof__(A) m0; __typeof__(B) m1; }) < 2 ? "
     "__alignof__(struct { __typeof__(A) m0; __typeof__(B) m1; }) : 2)));\n} __attribute__((packed));",
     true},
    {"AttributesOfOneDeclarator", "struct S { char c[3] __attribute__((packed)), d; __attribute__((aligned(2))) int e : 3, f; };",
     "struct S", 0,
     "struct S {\n\tchar c[3] __attribute__((packed));\n\tchar d;\n\tint e : 3 __attribute__((aligned(2)));\n\tint f "
     "__attribute__((aligned(2)));\n};",
     true},
    {"EnumerationWithAnUnderlyingType", "enum E : unsigned char { A, B };", "enum E", 0,
     "enum E : unsigned char {\n\tA,\n\tB\n};", true},
    {"AnonymousEnumerationWithAnUnderlyingType", "typedef enum : short { A } E;", "E", 0,
     "typedef enum : short {\n\tA\n} E;"},
    {"PackedEnumeration", "enum __attribute__((packed)) E { A, B };", "enum E", 0,
     "enum E {\n\tA,\n\tB\n} __attribute__((packed));", true},
    {"PackedEnumerationTypedef", "typedef enum { A, B = 300 } __attribute__((packed)) E;", "E", 0,
     "typedef enum {\n\tA,\n\tB = 300\n} __attribute__((packed)) E;"},
    {"LayoutOfAReferenceIsNotWritten", "struct S { char c; } __attribute__((packed)); struct S v;", "v", 0,
     "struct S  v;"},
};
// In gcc the aligned attribute alone can only raise an alignment, so a pack limit is written as
// packed on the aggregate plus the smaller of natural alignment and limit on each member. With a
// limit of 2, a char keeps 1 and a long gets 2; a limit of 1 needs packed alone. Bit-fields carry
// no such attribute, so their types raise the alignment of the aggregate instead. For an anonymous
// struct, the form % 4 ?: 2 gives the same minimum while writing the type once: 1 gives 1, 2 gives
// 2, and 4 or 8 leave 0 and so give 2.
INSTANTIATE_TEST_SUITE_P(Layout, DeclarationTexts, ::testing::ValuesIn(layout_texts), case_name);

// ---------------------------------------------------------------------------------------------

TEST_F(Images, StubNamesOfUnnamedParametersAreStoredInTheParameters)
{
    // The invented names count the unnamed parameters and not the positions: the third parameter
    // becomes p2, because b in between uses up no number.
    parse("int add(int, int b, int);");
    EXPECT_EQ(text("add", 4), "int add(int  _in p1, int  _in b, int  _in p2);");
    EXPECT_STREQ(find("add.1")->name, "p1");
    // Compares addresses and not characters, so the name stored in the parameter must be the
    // interned copy.
    EXPECT_EQ(find("add.3")->name, intern_text("p2"));
    EXPECT_EQ(text("add", 2), "ret_add = add(p1, b, p2);");
}

TEST_F(Images, StubNamesOfUnnamedParametersSkipNamesAlreadyTaken)
{
    // Names that the source already uses are skipped. The first unnamed parameter finds p1 taken
    // and becomes p2; the next finds p3 taken and becomes p4.
    parse("int mix(int, int p1, int, int p3);");
    EXPECT_EQ(text("mix", 4), "int mix(int  _in p2, int  _in p1, int  _in p4, int  _in p3);");
    EXPECT_EQ(text("mix", 2), "ret_mix = mix(p2, p1, p4, p3);");
}

TEST_F(Images, VoidAmongSeveralParametersWarnsParamInco)
{
    parse("int bad(void, int k);");
    // Drops whatever the parse itself reported, so that the check below sees only the messages
    // from writing the stub.
    reported_messages().clear();
    EXPECT_EQ(text("bad", 4), "int bad(void, int  _in k);");
    EXPECT_EQ(message_lines(), std::vector<std::string>{"PARAMINCO bad"});
    reported_messages().clear();
    // Passes no name this time; the warning still has to name the function, which it can take only
    // from the symbol.
    declaration_text(find("bad"), nullptr, FORM_STUB, false, false, "");
    EXPECT_EQ(message_lines(), std::vector<std::string>{"PARAMINCO bad"});
    reported_messages().clear();
    // A void that stands alone means an empty parameter list and must not draw the warning.
    parse("int good(void);");
    reported_messages().clear();
    text("good", 4);
    EXPECT_TRUE(message_lines().empty());
}

TEST_F(Images, StorageWordStaticWinsOverExtern)
{
    parse("int both;");
    Symbol *s = find("both");
    // C allows only one of these two words in a declaration, so the combination is set on the
    // symbol by hand. The expected texts also show that a storage word takes the place of the
    // prefix: the indent appears in none of them.
    s->storage = SC_EXTERN | SC_STATIC;
    EXPECT_EQ(declaration_text(s, nullptr, FORM_DECLARATION, false, true, "    #"), "static int both;");
    s->storage = SC_REGISTER;
    EXPECT_EQ(declaration_text(s, nullptr, FORM_DECLARATION, false, true, "    #"), "register int both;");
    s->storage = SC_AUTO;
    EXPECT_EQ(declaration_text(s, nullptr, FORM_DECLARATION, false, true, "    #"), "auto int both;");
}

TEST_F(Images, ElementCountKeepsTheInstalledCallback)
{
    parse("int bad(void, int k[]); int d[] = {[1] = 2};");
    reported_messages().clear();
    // The count is -1 when no bound can be told, be it for a designator, an empty text or a null
    // one. A trailing comma adds no element, so the next list counts 2.
    EXPECT_EQ(initialiser_element_count("{[1] = 2}", nullptr), -1);
    EXPECT_EQ(initialiser_element_count("{1, 2, }", nullptr), 2);
    EXPECT_EQ(initialiser_element_count("", nullptr), -1);
    EXPECT_EQ(initialiser_element_count(nullptr, nullptr), -1);
    EXPECT_EQ(text("bad", 4), "int bad(void, int  _in k[10]);");
    // Counting elements parses an expression of its own. The warning arriving here shows that
    // afterwards messages still reach the fixture's list.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"PARAMINCO bad"});
}

// The name collection images declarations while the parse that found them is still running: the
// element count's expression parse must leave that parse as it was.
std::vector<std::string> &texts_during_parse()
{
    // The hook receives a single const char * and returns nothing, so it hands its results to the
    // test through this shared list.
    static std::vector<std::string> texts;
    return texts;
}

// Runs in the middle of a parse and therefore looks in the table that the parser is filling at
// that moment. Each call adds two texts, first for u and then for h, or a marker if the name is
// not there yet.
void image_during_parse(const char *)
{
    TableEntry *u = lookup_ordinary(intern_text("u"), decl_parse.currentTable, "");
    TableEntry *h = lookup_ordinary(intern_text("h"), decl_parse.currentTable, "");
    texts_during_parse().push_back(u ? declaration_text(u->symbol, nullptr, FORM_PROTOTYPE, false, false, "    #") : "no u");
    texts_during_parse().push_back(h ? declaration_text(h->symbol, "h", FORM_STUB, true, false, "    #") : "no h");
}

TEST_F(Images, TextsMadeInsideAParseLeaveItWhole)
{
    defined_function_hook = image_during_parse;
    // The initialiser of u can be counted only by an expression parse that knows T as a type. The
    // declaration of after uses T again once the hook has run, so a nested parse that disturbed
    // the outer one's types would show up there.
    parse("typedef int T; int u[] = {(T)1, sizeof(T), 3}; int h(char *s, T t[]);"
          "int f(void) { return 0; } T after; int g(void) { return 1; }");
    // The hook is global; left in place, it would also run in the parses of later tests.
    defined_function_hook = nullptr;
    const std::string u = "    #int u[3] = {(T)1, sizeof(T), 3};", h = "    #int h(char  _inout s[200], T  _in t[10]);";
    // The hook runs for f and again for g, the two functions with a body, which gives the pair
    // twice.
    EXPECT_EQ(texts_during_parse(), (std::vector<std::string>{u, h, u, h}));
    EXPECT_EQ(message_lines(), std::vector<std::string>());
    EXPECT_EQ(type_of("after"), "T");
    EXPECT_EQ(text("g", 3), "int g(void);");
}

TEST_F(Images, KernighanRitchieModeWritesEmptyParameterLists)
{
    parse("int k(int a, char *b); int v(void);");
    // The symbols were parsed in normal mode, so the flag takes effect when the text is written.
    // Setting it back to 0 brings the full list back for the same symbol.
    pp.traditional = 1;
    EXPECT_EQ(text("k", 3), "int k();");
    EXPECT_EQ(text("v", 3), "int v();");
    pp.traditional = 0;
    EXPECT_EQ(text("k", 3), "int k(int a, char *b);");
}

TEST_F(Images, CollectionModeTakesTheLongerSuffixOfARedeclaration)
{
    parse("extern int t[]; extern int t[10];");
    // Outside collection mode the array keeps the suffix of its first declaration, although the
    // second one gives a bound.
    EXPECT_EQ(text("t", 3), "int t[];");
    collecting_names = 1;
    EXPECT_EQ(text("t", 3), "int t[10];");
    EXPECT_EQ(text("t", 0, false, true), "extern int t[10];");
    // This flag is global as well, and later texts would come out differently if it stayed set.
    collecting_names = 0;
}

TEST_F(Images, TypeImageGivesTheThreeParts)
{
    parse("int (*table[4])(char *name); struct S { int a; } s;");
    // All three strings are passed on to type_image and changed by it. What they hold before the
    // call matters, as the second call below shows.
    std::string base, prefix = "", suffix;
    type_image(find("table")->type, base, prefix, suffix, false, "", 1, CONTEXT_PLAIN);
    EXPECT_EQ(base, "int");
    EXPECT_EQ(prefix, "(*");
    // Put together as base, blank, prefix, name and suffix, the parts give int (*table[4])(char
    // *name). The closing parenthesis belongs to the suffix because [4] binds to the name inside
    // it.
    EXPECT_EQ(suffix, "[4])(char *name)");

    // The prefix grows to the left of what is already there, the suffix to the right.
    base.clear();
    prefix = "*";
    suffix = "[2]";
    type_image(find("table")->type, base, prefix, suffix, false, "", 1, CONTEXT_PLAIN);
    EXPECT_EQ(prefix, "(**");
    EXPECT_EQ(suffix, "[2][4])(char *name)");

    base.clear();
    prefix.clear();
    suffix.clear();
    type_image(find("s")->type, base, prefix, suffix, true, "#", 2, CONTEXT_PLAIN);
    // The depth of 2 puts members behind two tabs and the closing brace behind one. The first line
    // has no indent text, since the caller writes what stands before it.
    EXPECT_EQ(base, "struct S {\n#\t\tint a;\n#\t}");
    base.clear();
    type_image(nullptr, base, prefix, suffix, false, "", 1, CONTEXT_PLAIN);
    // A missing type reads as int, which is also how an old-style parameter without a declaration
    // is written.
    EXPECT_EQ(base, "int");
}

TEST_F(Images, IndentTextCanDifferFromThePrefix)
{
    parse("extern struct { int a; } anon;");
    // The prefix goes on the first line only, and the separate indent text on the lines after it.
    // Without the last argument, extern would be repeated before each member, as the prefix is in
    // the inline rows above.
    EXPECT_EQ(declaration_text(find("anon"), nullptr, FORM_PROTOTYPE, false, false, "extern ", "    #"),
              "extern struct {\n    #\tint a;\n    #} anon;");
}

TEST_F(Images, PointerPredicates)
{
    parse("struct dev; struct S { int a; }; typedef struct dev dev_t; typedef const char ctext;"
          "void f(struct dev *a, struct S *b, dev_t *c, void *d, ctext *e, int (*g)[2], int (*h)(void),"
          "      unsigned char *i, int **j, int k);");
    // For each pointer parameter: whether its target is a struct that is never completed, and
    // whether a test would declare a variable of the target type for it. No row has both, since an
    // incomplete type cannot have variables.
    struct Expectation {
        const char *parameter;
        bool opaque, byTarget;
    } expectations[] = {
        {"a", true, false},  {"b", false, true}, {"c", true, false},  {"d", false, false}, {"e", false, false},
        {"g", false, false}, {"h", false, false}, {"i", false, true}, {"j", false, true},  {"k", false, false},
    };
    // Typedefs are looked through, so c is as opaque as a. The text pointer e is not declared by
    // its target, because strings become arrays, whereas the unsigned char pointer i counts as a
    // pointer to one value.
    for (const Expectation &e : expectations) {
        const TypeNode *type = find(std::string("f.") + e.parameter)->type;
        EXPECT_EQ(is_opaque_pointer(type), e.opaque) << e.parameter;
        EXPECT_EQ(is_declared_by_target(type), e.byTarget) << e.parameter;
    }
    // Plain char counts as signed here, and both the const and the typedef around it are looked
    // through.
    EXPECT_TRUE(is_signed_char_type(find("f.e")->type->asPointer()->target));
    EXPECT_FALSE(is_signed_char_type(find("f.i")->type->asPointer()->target));
}

TEST_F(Images, StructCompletedLaterIsNoLongerOpaque)
{
    // The struct is still incomplete where the prototype mentions it and is completed only
    // afterwards. The answer must follow the final state of the tag and not the state at the time
    // the parameter was read.
    parse("struct dev; void use(struct dev *d); struct dev { int id; };");
    EXPECT_FALSE(is_opaque_pointer(find("use.d")->type));
    EXPECT_EQ(text("use.d", 7), "struct dev  d;");
    EXPECT_EQ(text("use", 4), "void use(struct dev   _inout d);");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The texts compile: prototypes, declarations and return variables at file scope, the call in a
// function after the declarations of the tested parameters, stubs (with the modes defined empty)
// in a unit of their own, and aggregates written inline in another.

struct CompileCase {
    const char *label;
    const char *types;  // declarations every unit starts with (parsed too)
    const char *decls;  // declarations only parsed
    // Functions and variables to write out. Each is looked up by find, so it must be declared in
    // types or decls.
    std::vector<const char *> names;
    std::vector<const char *> tags = {};  // aggregates written inline, in this order, with no types
};

std::string compile_case_name(const ::testing::TestParamInfo<CompileCase> &info) { return info.param.label; }

// gcc's verdict on a C text: its messages, or "" when it compiles.
std::string compile(const std::string &text, bool *compiled)
{
    char path[] = "/tmp/zv_images_XXXXXX.c";
    // The 2 is the length of the .c ending, which mkstemps leaves alone while it replaces the X
    // characters in front of it.
    const int fd = mkstemps(path, 2);
    if (fd < 0) {
        *compiled = false;
        return "cannot create a temporary file";
    }
    // The stream takes over the descriptor, so fclose below closes both and flushes the text
    // before gcc reads the file.
    FILE *file = fdopen(fd, "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    // Only the syntax and types are checked, and no object file is written. Warnings are switched
    // off, so the output holds errors, and 2>&1 sends them into the pipe that is read here.
    const std::string command = std::string("gcc -fsyntax-only -std=c99 -w -x c ") + path + " 2>&1";
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // pclose waits for the command and returns its exit status, which is 0 only when gcc accepted
    // the text. A pipe that could not be opened counts as a failure.
    const int status = pipe ? pclose(pipe) : -1;
    // Must come after pclose: until then gcc may still be reading the file.
    std::remove(path);
    *compiled = status == 0;
    return output;
}

class CompiledTexts : public Images, public ::testing::WithParamInterface<CompileCase> {
protected:
    // Prints the whole unit with gcc's messages on failure, since the temporary file is already
    // gone by then.
    void expect_compiles(const std::string &unit)
    {
        bool compiled = false;
        const std::string messages = compile(unit, &compiled);
        EXPECT_TRUE(compiled) << unit << "\n--\n" << messages;
    }
};

TEST_P(CompiledTexts, Compile)
{
    const CompileCase &c = GetParam();
    parse((std::string(c.types) + "\n" + c.decls).c_str());
    // Stops at once if the parse reported anything, so texts from a faulty table are not passed to
    // gcc.
    ASSERT_EQ(message_lines(), std::vector<std::string>());
    const std::string start = std::string("#define _in\n#define _inout\n") + c.types + "\n";
    // The two units cannot be joined: a stub may change parameter types, as int *n becomes int n,
    // and would then clash with the prototype of the same function. Both start with the types,
    // because the texts refer to tags and typedefs without defining them.
    std::string file = start, stubs = start;
    for (const char *name : c.names) {
        Symbol *s = find(name);
        ASSERT_NE(s, nullptr) << name;
        if (!s->type || s->type->kind != KIND_FUNCTION) {
            // The extern declaration comes first and the full one after it, so gcc also rejects
            // the pair if their types or array bounds disagree. The extern prefix drops the
            // initialiser, which leaves one definition.
            file += declaration_text(s, nullptr, FORM_PROTOTYPE, false, false, "extern ") + "\n";
            file += declaration_text(s, nullptr, FORM_DECLARATION, false, false, "") + "\n";
            continue;
        }
        // The stub names unnamed parameters; the test declares every named one.
        std::string stub = declaration_text(s, s->name, FORM_STUB, true, false, "");
        // The stub text ends in a semicolon; cutting it off and adding an empty body turns int
        // add(...); into a definition.
        stubs += stub.substr(0, stub.size() - 1) + " { }\n";
        file += declaration_text(s, s->name, FORM_PROTOTYPE, false, false, "") + "\n";
        // For a void function this text is empty and only adds a blank line to the unit.
        file += declaration_text(s, s->name, FORM_RETURN_VARIABLE, false, false, "") + "\n";
        file += std::string("void test_") + name + "(void)\n{\n";
        // The variables are declared under the same names that the call below uses. A parameter
        // that still has no name, like the one that may stand for a lone void, gets no
        // declaration.
        for (Parameter *p = s->type->asFunction()->firstParam; p; p = p->next)
            if (p->symbol->name)
                file += "    " + declaration_text(p->symbol, nullptr, FORM_STUB_PARAMETER, false, false, "") + "\n";
        file += "    " + declaration_text(s, s->name, FORM_CALL, false, false, "") + "\n}\n";
    }
    expect_compiles(file);
    expect_compiles(stubs);
    // These units start without the types, because the inline texts are themselves the definitions
    // and C99 does not allow a tag to be defined twice.
    if (!c.tags.empty()) {
        std::string aggregates;
        for (const char *tag : c.tags)
            aggregates += declaration_text(find(tag), nullptr, FORM_DECLARATION, true, false, "") + "\n";
        expect_compiles(aggregates);
    }
}

// What a declaration needs to compile goes into types, which is repeated in the units; decls
// reaches gcc only through the texts written from it. In the Aggregates row the order of the tags
// matters: struct O holds a struct L by value, so L must be defined first, whereas A may mention Z
// early because it only points to it.
const CompileCase compile_cases[] = {
    {"Scalars", "", "int add(int a, int b); void reset(void); int old();", {"add", "reset", "old"}},
    {"Pointers", "", "void f(char *s, int *n, const int *c, int v); int g(int *p, char *s, int n);"
                     "void pp(char **out, int **q); const char *h(const char * const t);",
     {"f", "g", "pp", "h"}},
    {"FunctionPointers", "",
     "void (*signal(int sig, void (*func)(int)))(int); int (*getfp(int k))(int);"
     "void sort(int *base, int n, int cmp(const int *, const int *)); void on(void (*cb)(int), void *data);",
     {"signal", "getfp", "sort", "on"}},
    {"Structs", "struct S { int a; struct S *next; }; union U { int i; float f; };",
     "char *name_of(struct S *s, char *buf); struct S mk(struct S in, union U *u); struct S *first;",
     {"name_of", "mk", "first"}},
    {"OpaqueHandles", "struct dev; typedef struct dev *handle; typedef struct dev dev_t;",
     "int use(struct dev *d, void *v); int open_dev(handle *out, handle h, dev_t *t);", {"use", "open_dev"}},
    {"Arrays", "",
     "void st(int t[], int m[][3], char *list[4]); int u[] = {1,2,3}; char *names[4]; int (*pa)[10];"
     "int *(*pp)[3]; int (*ops[3])(int); double grid[2][3]; char greeting[] = \"hi\"; char *words[] = {\"a\", \"b\"};"
     "int designated[] = {[3] = 1};",
     {"st", "u", "names", "pa", "pp", "ops", "grid", "greeting", "words", "designated"}},
    {"UnnamedAndVariadic", "", "int two(int, char *, ...); int log_msg(const char *fmt, ...); int get(void);",
     {"two", "log_msg", "get"}},
    {"TypedefsAndEnums", "typedef enum { OFF, ON } state_t; typedef struct { int x, y; } point; enum colour { RED, GREEN = 4, BLUE };",
     "state_t toggle(state_t s, point *p, enum colour c); point origin; enum colour paint;",
     {"toggle", "origin", "paint"}},
    {"Qualifiers", "", "volatile unsigned int reg; const int limit = 10; int * const cp = 0; long double ld;"
                       "int * const * pcp = 0; int ** const cpp = 0; char * volatile * const * pvq;"
                       "unsigned long long big(unsigned char *bytes, const volatile int *status);",
     {"reg", "limit", "cp", "ld", "pcp", "cpp", "pvq", "big"}},
    {"Aggregates", "",
     "struct B { int a : 3; unsigned b : 5; }; struct L { int v; struct L *next; };"
     "struct A { struct Z *z; }; struct Z { struct A *a; int n; };"
     "struct O { struct { int x; } in; union { int i; char c; } u; struct L l; char name[8]; int (*op)(int); };"
     "enum E { R, G = 5, B2 };",
     {},
     {"struct B", "struct L", "struct A", "struct Z", "struct O", "enum E"}},
    {"OldStyleDefinitions", "", "int old_g(c) { return c; } int old_f(a, b) register a; char b; { return a + b; }",
     {"old_g", "old_f"}},
    {"EnumeratorBounds", "enum { A = 1 << 2, B }; enum { N = 3 };",
     "int t[B * 2]; int a[N + 1] = {1, 2}; void fill(int v[B]);", {"t", "a", "fill"}},
};
INSTANTIATE_TEST_SUITE_P(Gcc, CompiledTexts, ::testing::ValuesIn(compile_cases), compile_case_name);

// ---------------------------------------------------------------------------------------------
// Bad input: deep and cyclic types, long chains, very large aggregates.

// Type trees built by hand, released by the test.
class BuiltTypes : public Images {
protected:
    // The helpers return nodes allocated with new. The caller owns them and must release the
    // finished tree once, from its outermost node.
    TypeNode *integer() { return new TypeNode(KIND_INTEGER, new IntegerInfo(intern_text("int"), -32, 0)); }
    static TypeNode *pointer(TypeNode *target) { return new TypeNode(KIND_POINTER, new PointerInfo(target)); }
    static TypeNode *array(TypeNode *element) { return new TypeNode(KIND_ARRAY, new ArrayInfo(element, intern_text("1"))); }
    static TypeNode *function(TypeNode *result, TypeNode *parameterType)
    {
        // The parameter has no name, so its type is written alone, as in void (*)(int).
        auto *parameter = new Parameter(new Symbol(nullptr, parameterType, nullptr));
        return new TypeNode(KIND_FUNCTION, new FunctionInfo(result, 1, parameter, parameter));
    }
    static void destroy_deep(TypeNode *type)
    {
        // Runs the release on the larger stack, for trees whose functions are nested inside each
        // other's parameter lists. The runner passes one untyped pointer, so the lambda captures
        // nothing and casts it back.
        run_with_deep_stack([](void *t) { destroy_type(static_cast<TypeNode *>(t), nullptr); }, type);
    }
    static std::string repeat(const std::string &piece, int times)
    {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    }
};

// Even on purpose for the alternating chain below, which splits it into DEEP / 2 pointers and as
// many arrays.
constexpr int DEEP = 10000;

TEST_F(BuiltTypes, PointersTenThousandDeep)
{
    TypeNode *type = integer();
    for (int i = 0; i < DEEP; ++i)
        type = pointer(type);
    Symbol symbol(intern_text("p"), type, nullptr);
    // Each level adds one star. The stub parameter checked next is declared by its target, so it
    // has one star fewer.
    EXPECT_EQ(declaration_text(&symbol, nullptr, FORM_DECLARATION, false, false, ""), "int " + repeat("*", DEEP) + "p;");
    // A tested parameter is declared by its target.
    EXPECT_EQ(declaration_text(&symbol, nullptr, FORM_STUB_PARAMETER, false, false, ""), "int " + repeat("*", DEEP - 1) + "p;");
    destroy_type(type, nullptr);
}

TEST_F(BuiltTypes, ArraysAndPointersTenThousandDeep)
{
    TypeNode *type = integer();
    // Round 0 makes an array of int and round 1 a pointer to it. The last round is odd, so the
    // outermost type is a pointer and the pairs come out whole: two rounds give int (*a)[1], four
    // give int (*(*a)[1])[1].
    for (int i = 0; i < DEEP; ++i)
        type = i % 2 ? pointer(type) : array(type);
    Symbol symbol(intern_text("a"), type, nullptr);
    EXPECT_EQ(declaration_text(&symbol, nullptr, FORM_DECLARATION, false, false, ""),
              "int " + repeat("(*", DEEP / 2) + "a" + repeat(")[1]", DEEP / 2) + ";");
    destroy_type(type, nullptr);
}

TEST_F(BuiltTypes, ParametersTenThousandDeep)
{
    TypeNode *type = function(new TypeNode(KIND_VOID, nullptr), integer());
    // The loop starts at 1 because the function taking an int already exists, so there are DEEP
    // functions in all. The outermost carries the name f and the other DEEP - 1 appear as unnamed
    // parameters; with two levels the text would be void (*f)(void (*)(int));.
    for (int i = 1; i < DEEP; ++i)
        type = function(new TypeNode(KIND_VOID, nullptr), pointer(type));
    type = pointer(type);
    Symbol symbol(intern_text("f"), type, nullptr);
    const std::string text = declaration_text(&symbol, nullptr, FORM_DECLARATION, false, false, "");
    EXPECT_EQ(text, "void (*f)(" + repeat("void (*)(", DEEP - 1) + "int" + repeat(")", DEEP - 1) + ");");
    destroy_deep(type);
}

// Each line of a nested definition carries its depth in tabs, so the text grows with the square
// of the depth: two thousand levels already make two million tabs.
constexpr int NESTED = 2000;

TEST_F(BuiltTypes, AnonymousStructsTwoThousandDeep)
{
    std::vector<TypeNode *> records;
    TypeNode *inner = integer();
    TypeNode *innermost = inner;
    // Each round wraps the previous type as the single member of a new struct without a tag. The
    // first record pushed therefore holds the int, and the last one is the outermost.
    for (int i = 0; i < NESTED; ++i) {
        auto *member = new Member(new Symbol(intern_text("m"), inner, nullptr));
        inner = new TypeNode(KIND_STRUCT, new RecordInfo(nullptr, 1, member, member));
        records.push_back(inner);
    }
    Symbol symbol(intern_text("s"), inner, nullptr);
    const std::string text = declaration_text(&symbol, nullptr, FORM_DECLARATION, false, false, "#");
    EXPECT_EQ(text.substr(0, 19), "#struct {\n#\tstruct ");
    // Members of the outermost struct stand behind one tab and each level adds one, so the int at
    // the bottom has NESTED tabs.
    EXPECT_NE(text.find("#" + repeat("\t", NESTED) + "int m;\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 5), "#} s;");
    // The flat list lets the levels be released one by one, without recursing from struct to
    // struct. The int at the bottom is not in the list and is released after the loop.
    for (TypeNode *record : records) {
        delete record->asRecord()->firstMember->symbol;
        delete record->asRecord()->firstMember;
        delete record->asRecord();
        delete record;
    }
    destroy_type(innermost, nullptr);
}

TEST_F(BuiltTypes, AggregatesContainingThemselvesAreNamedOnly)
{
    // Corrupt tables: an anonymous struct holding itself, two holding each other.
    auto *selfMember = new Member(new Symbol(intern_text("again"), nullptr, nullptr));
    TypeNode self(KIND_STRUCT, new RecordInfo(nullptr, 1, selfMember, selfMember));
    // The member has to exist before the struct that lists it, so its type is filled in
    // afterwards, which closes the circle.
    selfMember->symbol->type = &self;
    auto *aMember = new Member(new Symbol(intern_text("b"), nullptr, nullptr));
    auto *bMember = new Member(new Symbol(intern_text("a"), nullptr, nullptr));
    TypeNode a(KIND_UNION, new RecordInfo(nullptr, 1, aMember, aMember));
    TypeNode b(KIND_STRUCT, new RecordInfo(nullptr, 1, bMember, bMember));
    aMember->symbol->type = &b;
    bMember->symbol->type = &a;

    Symbol s(intern_text("s"), &self, nullptr);
    // The inner mention leads back to the struct still being written, so only the word struct is
    // given. The two blanks stand on either side of a tag that is not there.
    EXPECT_EQ(declaration_text(&s, nullptr, FORM_DECLARATION, true, false, ""), "struct {\n\tstruct  again;\n} s;");
    Symbol u(intern_text("u"), &a, nullptr);
    EXPECT_EQ(declaration_text(&u, nullptr, FORM_DECLARATION, true, false, ""),
              "union {\n\tstruct {\n\t\tunion  a;\n\t} b;\n} u;");
    // The nodes are locals, but their records, members and symbols came from new. Each is taken
    // apart singly and the member types are not followed, since they lead round in a circle.
    for (TypeNode *node : {&self, &a, &b}) {
        delete node->asRecord()->firstMember->symbol;
        delete node->asRecord()->firstMember;
        delete node->asRecord();
    }
}

TEST_F(BuiltTypes, TypedefCyclesEndTheirWalk)
{
    auto *info = new TypedefInfo(intern_text("T"), nullptr);
    TypeNode cycle(KIND_TYPEDEF, info);
    // The typedef now names itself, so resolving it never reaches a real type.
    info->type = &cycle;
    TypeNode *type = pointer(&cycle);
    Symbol p(intern_text("p"), type, nullptr);
    // The walk has to end and answer null. The predicates below then say no, and the parameter
    // keeps its pointer, written with the typedef's name.
    EXPECT_EQ(strip_type(&cycle), nullptr);
    EXPECT_FALSE(is_signed_char_type(&cycle));
    EXPECT_FALSE(is_opaque_pointer(type));
    EXPECT_FALSE(is_declared_by_target(type));
    EXPECT_EQ(declaration_text(&p, nullptr, FORM_STUB_PARAMETER, false, false, ""), "T *p;");
    Symbol t(intern_text("T"), &cycle, nullptr);
    EXPECT_EQ(declaration_text(&t, nullptr, FORM_DECLARATION, false, false, ""), "typedef T T;");
    // Cuts the pointer off the circle, so that destroy_type frees the pointer alone. The typedef
    // node is a local, and its info is deleted by hand.
    type->asPointer()->target = nullptr;
    destroy_type(type, nullptr);
    delete info;
}

TEST_F(BuiltTypes, DeclaratorsLeadingBackToThemselvesEnd)
{
    PointerInfo pointerInfo(nullptr);
    TypeNode loop(KIND_POINTER, &pointerInfo);
    pointerInfo.target = &loop;
    Symbol p(intern_text("p"), &loop, nullptr);
    const std::string text = declaration_text(&p, nullptr, FORM_DECLARATION, false, false, "");
    // Only the end of the text is compared, so the test does not fix how many stars are written
    // before the walk stops.
    EXPECT_EQ(text.substr(text.size() - 3), "*p;");

    ModifierInfo modifierInfo(intern_text("const"));
    TypeNode qualifier(KIND_MODIFIER, &modifierInfo);
    modifierInfo.modified = &qualifier;
    IntegerInfo integerInfo(intern_text("int"), -32, 0);
    TypeNode number(KIND_INTEGER, &integerInfo);
    // Here the circle sits in the list of qualifiers: const leads back to itself and must be
    // written once, not again and again.
    number.qualifiers = &qualifier;
    Symbol n(intern_text("n"), &number, nullptr);
    EXPECT_EQ(declaration_text(&n, nullptr, FORM_DECLARATION, false, false, ""), "int const n;");
    Symbol m(intern_text("m"), &qualifier, nullptr);
    // As the type itself, the circular qualifier has no base to arrive at, so only the start of
    // the text is fixed.
    EXPECT_EQ(declaration_text(&m, nullptr, FORM_DECLARATION, false, false, "").substr(0, 6), "const ");
    EXPECT_EQ(strip_type(&qualifier), nullptr);
}

TEST_F(Images, ParsedArraysTenThousandDeep)
{
    // Takes the way through the parser instead of a tree built by hand, so reading the declaration
    // has to cope with the depth too.
    std::string source = "int a";
    for (int i = 0; i < DEEP; ++i)
        source += "[2]";
    source += ";";
    parse(source.c_str());
    std::string expected = "int a";
    for (int i = 0; i < DEEP; ++i)
        expected += "[2]";
    EXPECT_EQ(text("a", 0), expected + ";");
}

TEST_F(Images, TypedefChainOfAThousand)
{
    std::string source = "typedef char C0;";
    // Each name is defined by the one before it, so finding out that C999 is a char takes a walk
    // through the whole chain.
    for (int i = 1; i < 1000; ++i)
        source += " typedef C" + std::to_string(i - 1) + " C" + std::to_string(i) + ";";
    source += " void put(C999 *s, C999 c); C999 *strings[2];";
    parse(source.c_str());
    EXPECT_EQ(text("put.s", 7), "char  s[200];");
    // Both parameters use C999, but with different results. The pointer is recognised as a string
    // and written with char, while the plain value keeps the typedef's name.
    EXPECT_EQ(text("put", 4), "void put(char  _inout s[200], C999  _in c);");
    // A definition shows just one step of the chain, the name it was declared with.
    EXPECT_EQ(text("C999", 0), "typedef C998 C999;");
    EXPECT_EQ(text("strings", 0), "C999 *strings[2];");
}

TEST_F(Images, StructOfAHundredThousandMembers)
{
    const int count = 100000;
    std::string source = "struct Big {";
    for (int i = 0; i < count; ++i)
        source += " int m" + std::to_string(i) + ";";
    source += " }; void use(struct Big *b);";
    parse(source.c_str());
    const std::string text = declaration_text(find("struct Big"), nullptr, FORM_DECLARATION, true, false, "    #");
    // The first 28 characters reach just past the first member's int and so cover the prefix on
    // the opening line and on a member line.
    EXPECT_EQ(text.substr(0, 28), "    #struct Big {\n    #\tint ");
    // There is one line break after the opening brace and one after each member, but none after
    // the closing brace, hence count + 1.
    EXPECT_EQ(static_cast<int>(std::count(text.begin(), text.end(), '\n')), count + 1);
    EXPECT_NE(text.find("\n    #\tint m99999;\n    #};"), std::string::npos);
    // The local string named text hides the member function, so the call needs this->.
    EXPECT_EQ(this->text("use", 4), "void use(struct Big   _inout b);");
}

TEST_F(Images, FunctionOfTenThousandParameters)
{
    std::string source = "int wide(";
    // Only the first parameter goes without a comma; the names run from a0 to a9999.
    for (int i = 0; i < DEEP; ++i)
        source += (i ? ", int a" : "int a") + std::to_string(i);
    source += ");";
    parse(source.c_str());
    const std::string stub = text("wide", 4);
    EXPECT_EQ(stub.substr(0, 24), "int wide(int  _in a0, in");
    // The last parameter must be there with its mode, followed directly by the closing
    // parenthesis, so the list was neither cut short nor left with a comma.
    EXPECT_EQ(stub.substr(stub.size() - 16), "int  _in a9999);");
    const std::string call = text("wide", 2);
    // Plain int values are passed by name without an ampersand, so the call ends in the last two
    // names as declared.
    EXPECT_EQ(call.substr(call.size() - 14), "a9998, a9999);");
}
