/*
 * Parses short C texts into a table and compares what was entered, as compact type text, and what
 * was reported, with expected values. A test calls parse() of the shared fixture, then reads the
 * table through symbol(), type_of(), members() or tag() and the messages through message_lines().
 * The table and the message list last for a whole test, so loops over cases clear the table
 * between them, and the message list too where messages are expected. The later part feeds in
 * broken text and checks which declarations survive it.
 */
#include "decl_parse_support.h"

#include "declarations/decl_lexer.h"
#include "preprocessor/preprocessor.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Declarations = DeclarationTest;

// The symbol to look up once the text is parsed, and its type in the notation of describe(), which
// reads from the name outwards to the base type.
struct TypeCase {
    const char *text;
    const char *name;
    const char *type;
};

TEST_F(Declarations, DeclaratorsBuildTheirTypes)
{
    // "int *ap[10]" is an array of pointers, "[10]*int", and "int (*pa)[10]" a pointer to an
    // array, "*[10]int". Qualifiers in braces belong to the '*' before them, so in "char *const
    // *cp" the pointer that cp points to is const: "**{const}char". A "?" means that no type was
    // written.
    const TypeCase cases[] = {
        {"int a;", "a", "int"},
        {"char *s;", "s", "*char"},
        {"unsigned long n[4];", "n", "[4]unsigned long"},
        {"long long ll;", "ll", "long long"},
        {"long double ld;", "ld", "long double"},
        {"int **pp;", "pp", "**int"},
        {"int *ap[10];", "ap", "[10]*int"},
        {"int (*pa)[10];", "pa", "*[10]int"},
        {"int m[2][3];", "m", "[2][3]int"},
        {"int (*fp)(void);", "fp", "*(void)int"},
        {"char *(*table[4])(int, ...);", "table", "[4]*(int, ...)*char"},
        {"static int f(int x, char *y);", "f", "(int x, *char y)int"},
        {"int g();", "g", "()int"},
        {"void v(int (*)(int), char [8], int *);", "v", "(*(int)int, [8]char, *int)void"},
        {"void r(register int a, auto char b);", "r", "(int a, char b)void"},
        {"const int ci;", "ci", "const int"},
        {"int const ic;", "ic", "int{const}"},
        {"volatile unsigned char vc;", "vc", "volatile unsigned char"},
        {"char *const *cp;", "cp", "**{const}char"},
        {"char **const pc;", "pc", "*{const}*char"},
        {"int *volatile *const *pq;", "pq", "**{const}*{volatile}int"},
        {"void (*signal(int sig, void (*h)(int)))(int);", "signal", "(int sig, *(int)void h)*(int)void"},
        {"struct S *sp;", "sp", "*struct S"},
        {"union U u;", "u", "union U"},
        {"enum E e;", "e", "enum E"},
        {"x = 1;", "x", "?"},
        {"int (y);", "y", "int"},
    };
    for (const TypeCase &c : cases) {
        parse(c.text);
        EXPECT_EQ(type_of(c.name), c.type) << c.text;
        // The text behind << is only evaluated when the check fails, so element 0 is read only
        // when there is a message. The same pattern is used throughout these tests.
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        // Lets the next case start with an empty table, so that no case merges with an earlier
        // one.
        clear_table(&table);
    }
}

TEST_F(Declarations, SeveralDeclaratorsShareTheSpecifiers)
{
    parse("static unsigned a, *b, c[2];\ntypedef struct { int x; } P, *PP;\nP p; PP q;");
    for (const char *name : {"a", "b", "c"})
        EXPECT_EQ(symbol(name)->storage, SC_STATIC) << name;
    EXPECT_EQ(type_of("a"), "unsigned");
    EXPECT_EQ(type_of("b"), "*unsigned");
    EXPECT_EQ(type_of("c"), "[2]unsigned");
    EXPECT_EQ(typedef_of("P"), "struct");
    EXPECT_EQ(typedef_of("PP"), "*struct");
    // Both names must lead to one struct node, P directly and PP through its pointer; with a node
    // each, P and the target of PP would be different types.
    EXPECT_EQ(symbol("P")->type->asTypedef()->type, symbol("PP")->type->asTypedef()->type->asPointer()->target);
    // A typedef name is shown as written and not resolved to "*struct".
    EXPECT_EQ(type_of("q"), "PP");
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, StorageAndScope)
{
    parse("static const int k = 3; extern int e; register int r; auto int t; int g;", "svc");
    EXPECT_EQ(symbol("k", "svc")->storage, SC_STATIC);
    EXPECT_STREQ(symbol("k", "svc")->initText, "3");
    EXPECT_EQ(symbol("e", "svc")->storage, SC_EXTERN);
    EXPECT_EQ(symbol("r", "svc")->storage, SC_REGISTER);
    EXPECT_EQ(symbol("t", "svc")->storage, SC_AUTO);
    // Zero stands for no storage class written.
    EXPECT_EQ(symbol("g", "svc")->storage, 0);
    // The scope and the unit are compared as interned pointers.
    EXPECT_EQ(symbol("g", "svc")->scope, intern_text("svc"));
    EXPECT_EQ(symbol("g", "svc")->unit, intern_text("t.c"));
}

TEST_F(Declarations, LeftmostStorageClassIsKept)
{
    // The position next to the type does not matter: "int static b" is static too. Of two classes
    // the first one written counts, so a is extern.
    parse("extern static int a; int static b;");
    EXPECT_EQ(symbol("a")->storage, SC_EXTERN);
    EXPECT_EQ(symbol("b")->storage, SC_STATIC);
}

TEST_F(Declarations, TypedefNamesAndTheirUse)
{
    parse("typedef int T; T x; T y[3]; typedef void (*handler)(int); handler h;", "svc");
    const Symbol *t = symbol("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->scope, nullptr);  // typedef names never keep a scope
    EXPECT_EQ(typedef_of("T"), "int");
    // A use of T points to the very node the typedef made, not to a copy, so the node must not be
    // changed or released on behalf of x.
    EXPECT_EQ(symbol("x", "svc")->type, t->type);  // the table's own typedef node
    EXPECT_EQ(type_of("y", "svc"), "[3]T");
    EXPECT_EQ(symbol("y", "svc")->type->asArray()->element, t->type);
    EXPECT_EQ(typedef_of("handler"), "*(int)void");
    EXPECT_EQ(type_of("h", "svc"), "handler");
}

TEST_F(Declarations, StructMembersNamedLikeTypedefs)
{
    // A TYPE_NAME followed by ';', ',' or '[' in a struct declaration is a member name.
    parse("typedef int T; struct S { T x; T T; T y[2]; T a, T; long T[4]; };");
    // In "T T;" the first T is the type and the second the name; in "T a, T;" the T behind the
    // comma is a name as well. The repeated member name is kept and draws no message.
    EXPECT_EQ(members(tag("S", KIND_STRUCT)),
              (std::vector<std::string>{"x:T", "T:T", "y:[2]T", "a:T", "T:T", "T:[4]long"}));
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
}

TEST_F(Declarations, StructMemberThatIsOnlyATypedefName)
{
    parse("typedef int T; struct S { T; int b; };");
    // With nothing behind it, the lone T is taken as a member name without a type, shown as "?".
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), (std::vector<std::string>{"T:?", "b:int"}));
}

TEST_F(Declarations, StructsUnionsAndBitFields)
{
    parse("struct { int a : 3; int : 5; unsigned b :\t2, c; } s;\n"
          "union V { int i; float f; };");
    const Symbol *s = symbol("s");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->type->kind, KIND_STRUCT);
    // The unnamed bit-field stays, without a name, so that the layout written back is the same.
    EXPECT_EQ(members(s->type), (std::vector<std::string>{"a:int: 3", ":int: 5", "b:unsigned: 2", "c:unsigned"}));
    // The unnamed bit-field is counted: a, the unnamed one, b and c.
    EXPECT_EQ(s->type->asRecord()->memberCount, 4);
    EXPECT_EQ(members(tag("V", KIND_UNION)), (std::vector<std::string>{"i:int", "f:float"}));
}

TEST_F(Declarations, ForwardStructIsCompletedInPlace)
{
    parse("struct S; struct S *p; struct S { int a; };");
    // The pointer was declared while S had no members. It must see them afterwards, so the
    // definition fills in the existing node instead of putting a new one in its place.
    const TypeNode *target = symbol("p")->type->asPointer()->target;
    EXPECT_EQ(target, tag("S", KIND_STRUCT));
    EXPECT_EQ(members(target), std::vector<std::string>{"a:int"});
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, RedefinedStructWarnsAndTheLaterWins)
{
    parse("struct S {int a;};\nstruct S {int b;};");
    EXPECT_EQ(message_lines(), std::vector<std::string>{"REDEFSTRU S"});
    // The line is that of the second definition, the one that replaces the first.
    EXPECT_EQ(reported_messages()[0].line, 2);
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), std::vector<std::string>{"b:int"});
}

TEST_F(Declarations, AnonymousMembersAreNumberedOverTheRun)
{
    // The counter runs on over all tests of the process, so the expected names are built from its
    // present value. Structs and unions draw from the same counter and get the same prefix.
    const int before = anonymous_counter;
    parse("struct S { struct { int x; }; union { int y; }; int z; };");
    const std::string first = "_unamedStruct" + std::to_string(before + 1);
    const std::string second = "_unamedStruct" + std::to_string(before + 2);
    EXPECT_EQ(members(tag("S", KIND_STRUCT)),
              (std::vector<std::string>{first + ":struct", second + ":union", "z:int"}));
    // Clearing the table does not start the numbers again, so the next member gets before + 3.
    clear_table(&table);
    parse("struct R { struct { int x; }; };");
    EXPECT_EQ(members(tag("R", KIND_STRUCT)),
              std::vector<std::string>{"_unamedStruct" + std::to_string(before + 3) + ":struct"});
}

TEST_F(Declarations, AnonymousMemberPrefixFromTheEnvironment)
{
    // The "threadsafe" style runs the test program anew for the child, so the prefix has not yet
    // been read there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the prefix is read once per process
    // The variable is set in the child process only, and the result comes back as the exit code: 0
    // when the one member has a name that begins with the prefix.
    EXPECT_EXIT(
        {
            setenv("TVL_UNAMESTRUCT", "anon_", 1);
            parse("struct S { struct { int x; }; };");
            const std::vector<std::string> list = members(tag("S", KIND_STRUCT));
            std::exit(list.size() == 1 && list[0].rfind("anon_", 0) == 0 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(Declarations, EnumerationsAndTheirValueTexts)
{
    parse("enum E {A, B = 5, C};\nenum {N = 3}; int a[N+1] = {1,2};");
    const TypeNode *e = tag("E", KIND_ENUM);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->asEnum()->count, 3);
    const Enumerator *b = e->asEnum()->firstEnumerator->next;
    EXPECT_STREQ(b->name, "B");
    ASSERT_NE(b->valueText, nullptr);
    EXPECT_STREQ(b->valueText->text, "5");
    // C has no value of its own, so its text is that of B with one added.
    EXPECT_STREQ(enumerator_value_text("C"), "5+1");
    TypeNode *enumeration = nullptr;
    EXPECT_NE(lookup_enumerator(intern_text("A"), &table, &enumeration), nullptr);
    // The lookup also hands back, through its last argument, the enumeration that the constant
    // belongs to.
    EXPECT_EQ(enumeration, e);

    const Symbol *a = symbol("a");
    // The constant N is replaced by its value text 3, and the sum is kept as text instead of being
    // worked out.
    EXPECT_EQ(describe(a->type), "[3+1]int");
    EXPECT_STREQ(a->initText, "{1,2}");
    ASSERT_NE(a->type->asArray()->initValue, nullptr);
    EXPECT_EQ(value_text_image(a->type->asArray()->initValue), "{1,2}");
}

TEST_F(Declarations, EnumeratorListForms)
{
    parse("enum F { P, Q, }; enum G { }; enum F f;");
    // A comma behind the last constant adds no entry, and an empty list is accepted.
    EXPECT_EQ(tag("F", KIND_ENUM)->asEnum()->count, 2);
    EXPECT_EQ(tag("G", KIND_ENUM)->asEnum()->count, 0);
    EXPECT_EQ(symbol("f")->type, tag("F", KIND_ENUM));
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, InitialisersAreTakenAsText)
{
    parse("int a = f(1, 2) + x[3], b = { {1}, \"s;\" }; char *p = (char *) 0;");
    // Commas inside brackets or braces and the ';' inside a string do not end an initialiser.
    // Blanks around the whole text are dropped, those within it are kept.
    EXPECT_STREQ(symbol("a")->initText, "f(1, 2) + x[3]");
    EXPECT_STREQ(symbol("b")->initText, "{ {1}, \"s;\" }");
    EXPECT_STREQ(symbol("p")->initText, "(char *) 0");
    EXPECT_EQ(type_of("p"), "*char");
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, InitialiserStartingWithAComparisonIsRefused)
{
    parse("int y == 2; int z;");
    // The first '=' opens the initialiser and the second is the error. Only y is lost; the parse
    // goes on with z.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"SYNTAXERR ="});
    EXPECT_EQ(symbol("y"), nullptr);
    EXPECT_NE(symbol("z"), nullptr);
}

// The bound as it should be stored, "" for an array without one.
struct BoundCase {
    const char *text;
    const char *bound;
};

TEST_F(Declarations, ArrayBoundsAreNormalised)
{
    // A cast is dropped when the word in its brackets is a type, be it a built-in one or the
    // typedef S16. The W in "(W) + 1" is no type, so its brackets stay. Number suffixes and
    // needless blanks go too: "(unsigned long) 10UL" becomes "10".
    const BoundCase cases[] = {
        {"int b[ (unsigned long) 10UL ];", "10"},
        {"char c[sizeof(int)];", "sizeof(int)"},
        {"typedef short S16; int d[(S16)4 + (int)2];", "4+2"},
        {"int e[ W  *  2 ];", "W*2"},
        {"int f[sizeof (long) * 3];", "sizeof(long)*3"},
        {"int g[(W) + 1];", "(W)+1"},
        {"int h[\n4\n];", "4"},
        {"int i[ ];", ""},
        {"void k(int [ ]);", ""},
    };
    for (const BoundCase &c : cases) {
        parse(c.text);
        const Symbol *s = nullptr;
        // The cases use different names and the table is emptied after each, so at most one of
        // these is found. When none is, the case is the function k, and the array is its first
        // parameter.
        for (const char *name : {"b", "c", "d", "e", "f", "g", "h", "i"})
            if (!s)
                s = symbol(name);
        const TypeNode *type = s ? s->type : symbol("k")->type->asFunction()->firstParam->symbol->type;
        ASSERT_EQ(type->kind, KIND_ARRAY) << c.text;
        // A missing bound is compared as "" so that it fits in the table of cases.
        const char *bound = type->asArray()->boundText;
        EXPECT_STREQ(bound ? bound : "", c.bound) << c.text;
        clear_table(&table);
    }
}

TEST_F(Declarations, BoundNormalisationRules)
{
    // Enters the constant directly, without parsing an enumeration, so that only the text rules
    // are under test.
    push_enumerator_value(intern_text("RED"), intern_text("7"));
    EXPECT_STREQ(normalise_bound_text("RED * 2"), "7*2");
    // The brackets behind sizeof hold its operand and are no cast, so they stay, while "( unsigned
    // int ) 3" loses them.
    EXPECT_STREQ(normalise_bound_text("sizeof ( unsigned ) + 1u"), "sizeof(unsigned)+1");
    EXPECT_STREQ(normalise_bound_text("( unsigned int ) 3"), "3");
    EXPECT_STREQ(normalise_bound_text("0x1FUL"), "0x1F");
    // A blank survives only where it keeps two words apart.
    EXPECT_STREQ(normalise_bound_text("a  b"), "a b");
    EXPECT_STREQ(normalise_bound_text("f()"), "f()");
    // A text of blanks is treated like no text at all, and both give a null result.
    EXPECT_EQ(normalise_bound_text("   "), nullptr);
    EXPECT_EQ(normalise_bound_text(nullptr), nullptr);
}

// An enumeration constant whose value is more than one token stays one operand of the bound that
// names it, explicit values and counted-on ones alike; a bound naming the constant alone is its
// value text unchanged.
TEST_F(Declarations, EnumeratorValuesInLongerBoundsAreParenthesised)
{
    // B follows A = 1 << 2, so its text is "(1<<2)+1", and inside "B * 2" the whole is bracketed
    // again: "((1<<2)+1)*2". A value already in brackets, such as (4), gets no second pair.
    // Without brackets "4 - A8" would read "4--1", which is a decrement.
    const BoundCase cases[] = {
        {"enum { A = 1 << 2, B }; int t[B * 2];", "((1<<2)+1)*2"},
        {"enum { A2 = 1 << 2 }; int t[A2 * 2];", "(1<<2)*2"},
        {"enum { A3 = (4) }; int t[A3 * 2];", "(4)*2"},
        {"enum { A4 = 1 << 2, B4 }; int t[B4];", "(1<<2)+1"},
        {"enum { A5 = 1 << 2 }; int t[ A5 ];", "1<<2"},
        {"enum { A6 = 3, B6 }; int t[B6 * 2];", "(3+1)*2"},
        {"enum { A7 = 3 }; int t[A7 * 2];", "3*2"},
        {"enum { A8 = -1 }; int t[4 - A8];", "4-(-1)"},
    };
    for (const BoundCase &c : cases) {
        parse(c.text);
        const Symbol *s = symbol("t");
        ASSERT_TRUE(s && s->type && s->type->kind == KIND_ARRAY) << c.text;
        const char *bound = s->type->asArray()->boundText;
        EXPECT_STREQ(bound ? bound : "", c.bound) << c.text;
        clear_table(&table);
    }
}

TEST_F(Declarations, VeryLongBoundIsEvaluated)
{
    std::string text = "1";
    // Starting from one character and adding two at a time, the loop stops at 60,001 characters,
    // which are 30,001 ones joined by plus signs.
    while (text.size() < 60000)
        text += "+1";
    const char *bound = normalise_bound_text(text.c_str());
    ASSERT_NE(bound, nullptr);
    // The number has five digits and up to ten characters are compared, so the check also proves
    // that nothing follows it.
    EXPECT_EQ(std::string(bound).substr(0, 10), std::to_string(text.size() / 2 + 1));
}

TEST_F(Declarations, FunctionDefinitionsKeepTheirBodies)
{
    parse("int f(int a) { if (a) { return a; } return 0; }\nstatic void g(void) {}\n");
    const Symbol *f = symbol("f");
    ASSERT_EQ(f->type->kind, KIND_FUNCTION);
    EXPECT_EQ(f->type->asFunction()->defined, 1);
    // The body is the text between the outer braces, with its blanks but without the braces.
    EXPECT_STREQ(f->type->asFunction()->bodyText, " if (a) { return a; } return 0; ");
    EXPECT_EQ(symbol("g")->storage, SC_STATIC);
    // An empty body leaves no text, so a null pointer does not mean that the function was only
    // declared; "defined" tells that.
    EXPECT_EQ(symbol("g")->type->asFunction()->bodyText, nullptr);
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, BodiesAreDroppedUnlessKept)
{
    // The last argument turns off the keeping of bodies.
    parse("int f(void) { return 1; }", "", "t.c", 1, 0);
    EXPECT_EQ(symbol("f")->type->asFunction()->bodyText, nullptr);
    EXPECT_EQ(symbol("f")->type->asFunction()->defined, 1);
}

TEST_F(Declarations, KnRDeclarationsTypeTheParametersTheyName)
{
    parse("int f(a, b) int b; char a; { return a + b; }\n"
          "g(p, q) register char *p; { }\n");
    // The declarations may come in another order than the names; the parameters keep the order of
    // the list, so a stays first.
    EXPECT_EQ(type_of("f"), "(char a, int b)int");
    // q has no declaration and stays without a type. The "?" at the end is the return type, which
    // was not written.
    EXPECT_EQ(type_of("g"), "(*char p, q)?");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
}

TEST_F(Declarations, IncorrectKnRDefinitionsAreReported)
{
    const char *cases[] = {
        "int g(a) int a, b; { }",       // more declarations than parameters
        "int h(int a) int a; { }",      // a parameter typed twice
        "int k(a) int z; { }",          // a declaration naming no parameter
    };
    for (const char *text : cases) {
        reported_messages().clear();
        parse(text);
        // Stops here if nothing was reported, as the next lines read the first message.
        ASSERT_FALSE(reported_messages().empty()) << text;
        EXPECT_EQ(reported_messages()[0].code, "FUNCT_DEF") << text;
        EXPECT_EQ(reported_messages()[0].kind, MSG_WARNING);
        clear_table(&table);
    }
    parse("int k(a) int z; { }");
    // The parameter a stays in the list without a type; the declaration of z does not add one.
    EXPECT_EQ(type_of("k"), "(a)int");
}

TEST_F(Declarations, LongKnRListsAreMatchedInLinearTime)
{
    // 40,000 parameters declared in reverse order: a search per parameter would cost some 800
    // million comparisons.
    const int count = 40000;
    std::string text = "int f(";
    for (int i = 0; i < count; ++i)
        text += (i ? ", p" : "p") + std::to_string(i);
    text += ")";
    for (int i = count - 1; i >= 0; --i)
        text += (i % 2 ? " char p" : " int p") + std::to_string(i) + ";";
    text += " { }";
    parse(text.c_str());
    // The test sets no time limit; a slow search would show only as a long run.
    EXPECT_TRUE(reported_messages().empty());
    const FunctionInfo *f = symbol("f")->type->asFunction();
    ASSERT_EQ(f->paramCount, count);
    EXPECT_EQ(describe(f->firstParam->symbol->type), "int");
    EXPECT_EQ(describe(f->firstParam->next->symbol->type), "char");
    EXPECT_EQ(describe(f->lastParam->symbol->type), "char");
}

TEST_F(Declarations, ExternDeclarationThenDefinition)
{
    parse("extern int f(int a);\nint f(int) { return 0; }\n");
    const Symbol *f = symbol("f");
    // The definition has no storage class, and it takes the place of the extern from the
    // declaration before it. Both share one table entry.
    EXPECT_EQ(f->storage, 0);
    EXPECT_EQ(f->type->asFunction()->defined, 1);
    EXPECT_TRUE(reported_messages().empty());
    EXPECT_EQ(count_entries(NS_ORDINARY), 1);
}

TEST_F(Declarations, RedeclarationsMerge)
{
    parse("int x;\nint x;\nint f(int);\nextern int f(int b);\nint g(int);\nextern int g(int, int);\n");
    // Repeating the variable x is reported, but declaring f again with the same parameter types is
    // not. g is reported because its second declaration has two parameters instead of one.
    EXPECT_EQ(message_lines(), (std::vector<std::string>{"REDEFSYMB x", "REDEFSYMB g"}));
    EXPECT_EQ(reported_messages()[0].line, 2);
    // The first declaration left the parameter unnamed; the name comes from the later one.
    EXPECT_STREQ(symbol("f")->type->asFunction()->firstParam->symbol->name, "b");
    EXPECT_EQ(count_entries(NS_ORDINARY), 3);
}

TEST_F(Declarations, AsmAttributesAndTypeof)
{
    parse("int x asm(\"foo\") __attribute__((aligned(8)));\n"
          "asm(\"nop\");\n"
          "typeof(x) a; __typeof__(int) b; typeof((x)+1) *c; typeof(struct Q) d; __typeof(x) e = 1;\n"
          "int after;");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(type_of("x"), "int");
    // The operand of typeof is not worked out, so the type is missing even where x is a known int.
    // A '*' behind it is still kept, as in "*?".
    EXPECT_EQ(type_of("a"), "?");
    EXPECT_EQ(type_of("c"), "*?");
    EXPECT_STREQ(symbol("e")->initText, "1");
    EXPECT_EQ(type_of("after"), "int");
}

TEST_F(Declarations, TypeNameProbeOfTheExpressionAnalyser)
{
    // "__tavel_var(T);" declares a function whose first parameter has a type and no name exactly
    // when T is a type name.
    parse("typedef int T; __tavel_var(T *);", "svc");
    const FunctionInfo *probe = symbol("__tavel_var", "svc")->type->asFunction();
    EXPECT_EQ(describe(probe->firstParam->symbol->type), "*T");
    EXPECT_EQ(probe->firstParam->symbol->name, nullptr);
    // The next probe declares the same name in the same scope, so the first entry is removed;
    // otherwise the two could be merged.
    remove_ordinary(intern_text("__tavel_var"), &table, intern_text("svc"));

    parse("__tavel_var(x + 1);", "svc");
    // "x + 1" is no type name, so the probe cannot be parsed as a declaration, and the caller
    // learns this from the message.
    EXPECT_FALSE(reported_messages().empty());
}

TEST_F(Declarations, MarkedTypeModifiers)
{
    parse("@const int a; %volatile int b;");
    const Symbol *a = symbol("a");
    ASSERT_EQ(a->type->kind, KIND_MODIFIER);
    // The mark is held in a flag and the word is stored without its sign, so describe() shows
    // "volatile" for b. The '@' reaches the parser only while the lexer's extensions are off; with
    // them on, the text up to the ';' would be dropped.
    EXPECT_EQ(a->type->asModifier()->marked, 1);
    EXPECT_EQ(type_of("b"), "volatile int");
}

TEST_F(Declarations, LineMarkersGiveUnitsAndPositions)
{
    parse("#line 10 \"h.h\"\nint a;\nstruct S {int x;};\n# 3 \"t.c\"\nint b;\nstruct S {int y;};\n");
    EXPECT_EQ(symbol("a")->unit, intern_text("h.h"));
    EXPECT_EQ(symbol("b")->unit, intern_text("t.c"));
    ASSERT_EQ(message_lines(), std::vector<std::string>{"REDEFSTRU S"});
    EXPECT_EQ(reported_messages()[0].file, "t.c");
    EXPECT_EQ(reported_messages()[0].line, 4);
}

TEST_F(Declarations, EmptyTextParsesNothing)
{
    parse("");
    // A null text is accepted and treated like an empty one.
    parse(nullptr);
    EXPECT_EQ(count_entries(NS_ORDINARY), 0);
    EXPECT_TRUE(reported_messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Bad input.

TEST_F(Declarations, SyntaxErrorIsReportedOnceAndTheNextDeclarationsEntered)
{
    parse("int a;\nint b c d e;\nint f;\n");
    // One message for the whole declaration, although d and e are as misplaced as c. The excerpt
    // ends just behind c, the word at which the parse failed.
    ASSERT_EQ(message_lines(), std::vector<std::string>{"SYNTAXERR int b c "});
    EXPECT_EQ(reported_messages()[0].kind, MSG_WARNING);
    EXPECT_EQ(reported_messages()[0].line, 2);
    EXPECT_NE(symbol("a"), nullptr);
    EXPECT_NE(symbol("f"), nullptr);
}

TEST_F(Declarations, UnbalancedBraceRecoversWithTheNextDeclaration)
{
    parse("int a; } int b;\n}}\nint c;");
    ASSERT_FALSE(reported_messages().empty());
    // Only the first message is checked; the stray braces on the next line may add more.
    EXPECT_EQ(reported_messages()[0].code, "SYNTAXERR");
    EXPECT_NE(symbol("b"), nullptr);
    EXPECT_NE(symbol("c"), nullptr);
}

TEST_F(Declarations, ErrorInsideAStructSkipsToTheNextMember)
{
    parse("struct S { int a; 3 b; int c; }; int after;");
    EXPECT_EQ(message_lines(), std::vector<std::string>{"SYNTAXERR struct S { int a; 3 "});
    // Only the bad member is dropped. The struct is still completed with the members around it,
    // and the parse goes on behind it.
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), (std::vector<std::string>{"a:int", "c:int"}));
    EXPECT_NE(symbol("after"), nullptr);
}

TEST_F(Declarations, LongLineExcerptQuotesTheLast59Characters)
{
    const std::string names(80, 'n');
    const std::string text = "int " + names + " oops;\n";
    parse(text.c_str());
    ASSERT_EQ(reported_messages().size(), 1u);
    const std::string &excerpt = reported_messages()[0].text;
    // The line has 4 + 80 + 6 = 90 characters, so the first 31 are cut off and the end, where the
    // error is, remains.
    EXPECT_EQ(excerpt.size(), 59u);
    EXPECT_EQ(excerpt.substr(excerpt.size() - 5), "oops;");
}

// The line is the one that the message must carry.
struct EndCase {
    const char *text;
    int line;
};

TEST_F(Declarations, UnterminatedTextsEndTheParse)
{
    const EndCase cases[] = {
        {"int a;\nint f(void) { if (x) {\n return 0;\n", 4},  // at the end of the text
        {"int a;\nint b = {1,\n2", 2},                           // where the initialiser began
        {"int a;\nenum { A = 1", 2},
        {"int a;\nstruct S { int x : 3", 2},
        {"int a;\nint b[3", 2},
        {"int a;\nint x asm(\"y\"", 2},
    };
    for (const EndCase &c : cases) {
        // Leaves only this case's message to compare; the table is cleared at the end of the loop.
        reported_messages().clear();
        parse(c.text);
        EXPECT_EQ(message_lines(), std::vector<std::string>{"UNEXP_EOF "}) << c.text;
        EXPECT_EQ(reported_messages()[0].kind, MSG_ERROR) << c.text;
        EXPECT_EQ(reported_messages()[0].line, c.line) << c.text;
        EXPECT_NE(symbol("a"), nullptr) << c.text;  // entries made before the error stay
        clear_table(&table);
    }
}

TEST_F(Declarations, DeepNestingOverflowsTheParserStack)
{
    // 10,000 nested brackets are more than the parser stack holds. Unlike an ordinary syntax error
    // this ends the parse, so a, entered before it, stays and b is never reached.
    const std::string text = "int a;\nint " + std::string(10000, '(') + "x" + std::string(10000, ')') + ";\nint b;\n";
    parse(text.c_str());
    ASSERT_EQ(reported_messages().size(), 1u);
    EXPECT_EQ(reported_messages()[0].code, "SYNTAXERR");
    EXPECT_NE(symbol("a"), nullptr);
    EXPECT_EQ(symbol("b"), nullptr);  // the parse ends at the overflow
}

TEST_F(Declarations, NestingWithinTheStackIsAccepted)
{
    // Forty levels still fit. Redundant brackets leave no trace in the type.
    const std::string text = "int " + std::string(40, '(') + "*x" + std::string(40, ')') + ";";
    parse(text.c_str());
    EXPECT_EQ(type_of("x"), "*int");
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Declarations, ErrorRecoveryReleasesWhatItDrops)
{
    // Values on the parser stack at an error (types, declarators, members, parameters) are
    // released by the parser; the leak checker verifies it.
    parse("struct S { int a; int (*f)(int, char *) ; struct T { int q; } t 1; };\n"
          "unsigned long (*g)(int, struct S *, ...) @@;\n"
          "int h(a, b) int a; char b; int int;\n"
          "enum { X = 1, Y } 5;\n"
          "int z;\n");
    // How many messages there are is left open. What matters is that the recovery gets past all
    // four faulty lines and still enters z.
    EXPECT_FALSE(reported_messages().empty());
    EXPECT_NE(symbol("z"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// C11, C23 and the common compilers' words.

TEST_F(Declarations, ModernWordsBuildTheirTypes)
{
    // A word before the type is shown in front, "_Atomic int", and one behind it in braces,
    // "int{_Atomic}". The form with brackets counts as standing behind, so "_Atomic(char *)"
    // qualifies the pointer and not the char. Alignment words stay with their argument as written,
    // while [[...]] and __extension__ leave nothing.
    const TypeCase cases[] = {
        {"static _Atomic int lock;", "lock", "_Atomic int"},
        {"int _Atomic la;", "la", "int{_Atomic}"},
        {"_Atomic(unsigned long) ticks;", "ticks", "unsigned long{_Atomic}"},
        {"_Atomic(char *) head;", "head", "*{_Atomic}char"},
        {"_Atomic (int) spaced;", "spaced", "int{_Atomic}"},
        {"int load(_Atomic int *p);", "load", "(*_Atomic int p)int"},
        {"int ld(_Atomic(int) *p);", "ld", "(*int{_Atomic} p)int"},
        {"_Bool flag;", "flag", "_Bool"},
        {"bool ok;", "ok", "bool"},
        {"void set(_Bool *b);", "set", "(*_Bool b)void"},
        {"__int128 w;", "w", "__int128"},
        {"unsigned __int128 uw;", "uw", "unsigned __int128"},
        {"__int128_t wt;", "wt", "__int128_t"},
        {"__uint128_t uwt;", "uwt", "__uint128_t"},
        {"double _Complex z;", "z", "double{_Complex}"},
        {"_Complex double zz;", "zz", "_Complex double"},
        {"float _Imaginary im;", "im", "float{_Imaginary}"},
        {"__extension__ long long ell;", "ell", "long long"},
        {"_Alignas(16) char buf[64];", "buf", "[64]_Alignas(16) char"},
        {"alignas(long) char al;", "al", "alignas(long) char"},
        {"[[nodiscard]] int nd(void);", "nd", "(void)int"},
        {"int at [[maybe_unused]];", "at", "int"},
        {"[[gnu::aligned(8), deprecated(\"x\")]] int g2;", "g2", "int"},
        {"_BitInt(12) b12;", "b12", "_BitInt(12)"},
        {"typeof_unqual(int) tu;", "tu", "?"},
    };
    for (const TypeCase &c : cases) {
        parse(c.text);
        EXPECT_EQ(type_of(c.name), c.type) << c.text;
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        clear_table(&table);
    }
}

TEST_F(Declarations, IntegerWidthsOfModernTypes)
{
    parse("_Bool b; __int128 w; unsigned __int128 uw; __int128_t wt; __uint128_t uwt; _BitInt(24) s; "
          "unsigned _BitInt(7) u;");
    // The sign of bits tells signed from unsigned: _BitInt(24) gives -24 and unsigned _BitInt(7)
    // gives 7. _Bool is as wide as char on the target and unsigned.
    const auto bits = [&](const char *name) { return symbol(name)->type->asInteger()->bits; };
    EXPECT_EQ(bits("b"), target_sizes[TARGET_CHAR]);
    EXPECT_EQ(bits("w"), -128);
    EXPECT_EQ(bits("uw"), 128);
    EXPECT_EQ(bits("wt"), -128);
    EXPECT_EQ(bits("uwt"), 128);
    EXPECT_EQ(bits("s"), -24);
    EXPECT_EQ(bits("u"), 7);
}

TEST_F(Declarations, StaticAssertionsAtEveryScope)
{
    parse("_Static_assert(sizeof(int) == 4, \"int\");\n"
          "static_assert(1);\n"
          "struct S { int a; _Static_assert(sizeof(struct S *) > 0, \"s\"); static_assert(1, \"(x)\"); int b; };\n"
          "int f(void) { static_assert(1, \"in a body\"); return 0; }\n"
          "int after;\n");
    // The quoted "(x)" and the brackets of sizeof lie inside the assertion's own brackets and must
    // not end it early.
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), (std::vector<std::string>{"a:int", "b:int"}));
    EXPECT_EQ(type_of("f"), "(void)int");
    EXPECT_EQ(type_of("after"), "int");
    // Shows that an assertion is not read as the declaration of a function of that name.
    EXPECT_EQ(type_of("_Static_assert"), "absent");
}

// C lets a parameter, a member or a local reuse a typedef name: once a declaration's specifiers
// hold a type, or behind a '*', the name is the declarator's.
TEST_F(Declarations, TypedefNamesDeclaredAgainInInnerScopes)
{
    // Put before each case, so that user, acct and T are type names when the case is read.
    const char *const typedefs = "typedef struct user { int id; } user; typedef struct acct { int n; } acct; "
                                 "typedef int T; ";
    // In "acct *user" the specifiers already hold acct, so user is the parameter's name. In the
    // list "int a, T b, user" nothing stands before user, so there it is the type of an unnamed
    // parameter.
    const TypeCase cases[] = {
        {"int get(acct *user);", "get", "(*acct user)int"},
        {"int get(acct *user) { return user->n; }", "get", "(*acct user)int"},
        {"int by_value(acct user, T acct);", "by_value", "(acct user, T acct)int"},
        {"int f(T T);", "f", "(T T)int"},
        {"int f(unsigned T);", "f", "(unsigned T)int"},
        {"int f(T *const T);", "f", "(*{const}T T)int"},
        {"int f(const T *T);", "f", "(*const T T)int"},
        {"int f(char T[4]);", "f", "([4]char T)int"},
        {"int f(int (*T)(T));", "f", "(*(T)int T)int"},
        {"int f(int a, T b, user);", "f", "(int a, T b, user)int"},
        {"int f(struct user *user);", "f", "(*struct user user)int"},
        {"int f(a) T a; { return a; }", "f", "(T a)int"},
        {"T T2, *T3;", "T3", "*T"},
    };
    for (const TypeCase &c : cases) {
        parse((std::string(typedefs) + c.text).c_str());
        EXPECT_EQ(type_of(c.name), c.type) << c.text;
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        clear_table(&table);
    }
}

TEST_F(Declarations, TypedefNamesAsMembersAndLocals)
{
    parse("typedef int T; typedef char *S; struct R { char *T; S S; T n; unsigned T : 3; };");
    // A member called T does not hide the typedef for the members after it: in "T n" the word is a
    // type again.
    EXPECT_EQ(members(tag("R", KIND_STRUCT)), (std::vector<std::string>{"T:*char", "S:S", "n:T", "T:unsigned: 3"}));
    parse("long T; T *p;", "svc");
    // The variable T belongs to the scope "svc" and stands beside the typedef of the same name,
    // which has no scope.
    EXPECT_EQ(type_of("T", "svc"), "long");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
}

TEST_F(Declarations, RepeatedTypedefsDeclareNothingNew)
{
    parse("typedef struct s s; typedef struct s s; typedef int T; typedef int T; s *p; T t;");
    // Unlike a variable declared twice, a typedef repeated with the same type draws no message.
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(type_of("p"), "*s");
    EXPECT_EQ(type_of("t"), "T");
}

TEST_F(Declarations, BoolIsAKeywordWhereNoTypedefNamesIt)
{
    parse("typedef int bool; bool b; int f(bool bool);");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(typedef_of("bool"), "int");
    // With the typedef in the table, "bool" here is the typedef's name; the describe() text would
    // be the same for the keyword, which is why the typedef itself is checked too.
    EXPECT_EQ(type_of("b"), "bool");
    EXPECT_EQ(type_of("f"), "(bool bool)int");
    clear_table(&table);
    // The table is empty again, so bool is the keyword. A variable may still take it as its name,
    // and that does not stop "bool *" from being read as a type behind it.
    parse("int bool; char *names(bool *);");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(type_of("bool"), "int");
    EXPECT_EQ(type_of("names"), "(*bool)*char");
}

// The packing of #pragma pack in effect at a struct's or union's closing brace goes with its
// definition.
TEST_F(Declarations, PackPragmasGoWithTheDefinitionsAfterThem)
{
    struct PackCase {
        const char *pragmas;
        int pack;
    } cases[] = {
        {"", 0},
        {"#pragma pack(1)\n", 1},
        {"#pragma pack(push, 2)\n", 2},
        {"#pragma pack(push, 2)\n#pragma pack(pop)\n", 0},
        {"#pragma pack(push, 2)\n#pragma pack(push, 4)\n#pragma pack(pop)\n", 2},
        {"#pragma pack(push, r1, 8)\n", 8},
        {"#pragma pack(4)\n#pragma pack()\n", 0},
        {"#pragma pack(4)\n#pragma pack(push)\n", 4},
        {"#  pragma   pack ( 2 )\n", 2},
        {"#pragma pack(pop)\n", 0},
        {"#pragma packed(1)\n", 0},
        {"#pragma GCC diagnostic push\n", 0},
    };
    // Packing does not carry over from one parse to the next: the case with pack(4) and push
    // leaves 4 in effect, yet later cases start from 0. Two pushes and one pop give 2, and a pop
    // with nothing pushed is silent.
    for (const PackCase &c : cases) {
        parse((std::string(c.pragmas) + "struct S { char c; int i; };\nstruct F;\n").c_str());
        EXPECT_TRUE(reported_messages().empty()) << c.pragmas << message_lines()[0];
        const TypeNode *s = tag("S", KIND_STRUCT);
        ASSERT_NE(s, nullptr) << c.pragmas;
        EXPECT_EQ(s->asRecord()->pack, c.pack) << c.pragmas;
        EXPECT_EQ(tag("F", KIND_STRUCT)->asRecord()->pack, 0) << c.pragmas;
        clear_table(&table);
    }
    parse("#pragma pack(push, 1)\nstruct A { char c; };\n#pragma pack(pop)\nstruct B { char c; };\n");
    EXPECT_EQ(tag("A", KIND_STRUCT)->asRecord()->pack, 1);
    EXPECT_EQ(tag("B", KIND_STRUCT)->asRecord()->pack, 0);
}

// packed and aligned, wherever they stand, go with the struct or union they apply to; the other
// attributes are passed over wherever GNU C allows them.
TEST_F(Declarations, LayoutAttributesGoWithTheirRecords)
{
    // A text that defines struct S, and the attributes that must be kept with it.
    struct LayoutCase {
        const char *text;
        const char *layout;  // of struct S, "" for none
    } cases[] = {
        {"struct S { char c; int i; } __attribute__((packed));", "__attribute__((packed))"},
        {"struct __attribute__((packed)) S { char c; int i; };", "__attribute__((packed))"},
        {"struct __attribute__ ((__packed__)) S { char c; };", "__attribute__((packed))"},
        {"struct S { char c; } __attribute__((aligned(8)));", "__attribute__((aligned(8)))"},
        {"struct S { char c; } __attribute__((__aligned__ (2 * 4)));", "__attribute__((aligned(2 * 4)))"},
        {"struct S { char c; } __attribute__((aligned));", "__attribute__((aligned))"},
        {"struct __attribute__((packed)) S { char c; } __attribute__((aligned(4)));",
         "__attribute__((packed)) __attribute__((aligned(4)))"},
        {"struct S { char c; } __attribute__((unused, packed, deprecated(\"x\")));", "__attribute__((packed))"},
        {"typedef struct S { char c; long l; } __attribute__((packed)) S_t;", "__attribute__((packed))"},
        {"struct S { char c; } __attribute__((unused));", ""},
        {"struct S { char c; } s __attribute__((aligned(16)));", ""},
        {"struct S { char c; }; struct S __attribute__((packed)) *p;", ""},
        {"struct __attribute__((packed)) R *r; struct S { char c; int i; };", ""},
        {"struct __attribute__((aligned(8))) O { struct S { char c; } s; char d; };", ""},
        {"struct __attribute__((packed)) S { struct R { char c; } r; struct Q *q; int i; };", "__attribute__((packed))"},
    };
    for (const LayoutCase &c : cases) {
        parse(c.text);
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        const TypeNode *s = tag("S", KIND_STRUCT);
        ASSERT_NE(s, nullptr) << c.text;
        const char *layout = s->asRecord()->layout;
        EXPECT_STREQ(layout ? layout : "", c.layout) << c.text;
        clear_table(&table);
    }
}

TEST_F(Declarations, AttributesArePassedOverWhereverTheyStand)
{
    parse("__attribute__((deprecated)) int old(void) __attribute__((noreturn)) __attribute__((cold));\n"
          "int f(int x __attribute__((unused)), char *__attribute__((aligned(8))) p) __attribute__((pure));\n"
          "static __attribute__((unused)) int counter;\n"
          "enum __attribute__((packed)) E { A, B };\n"
          "struct M { int a __attribute__((aligned(8))); char b; };\n"
          "int after;\n");
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    EXPECT_EQ(type_of("old"), "(void)int");
    EXPECT_EQ(type_of("f"), "(int x, *char p)int");
    // The attribute of a member is kept because it decides the layout. Those of the functions,
    // parameters and variables above leave nothing in the type text.
    EXPECT_EQ(members(tag("M", KIND_STRUCT)), (std::vector<std::string>{"a:int @__attribute__((aligned(8)))", "b:char"}));
    EXPECT_EQ(type_of("after"), "int");
}

// A member attribute written before the first declarator of a member declaration (or right behind
// its specifiers) applies to each declarator; one written behind or inside a declarator, to that
// declarator alone. C23 attributes of the gnu namespace decide layouts as __attribute__ does.
TEST_F(Declarations, MemberAttributesGoWithTheirDeclarators)
{
    // The ending that members() adds to a member with this attribute, kept here to shorten the
    // table.
    const char *const A8 = " @__attribute__((aligned(8)))";
    const char *const P = " @__attribute__((packed))";
    // The member declarations put between the braces of struct S, and the list members() must give
    // for them.
    struct MemberCase {
        const char *body;  // of struct S
        std::vector<std::string> members;
    } cases[] = {
        {"int a __attribute__((aligned(8))), b;", {std::string("a:int") + A8, "b:int"}},
        {"int a, b __attribute__((aligned(8)));", {"a:int", std::string("b:int") + A8}},
        {"char x; char c[3] __attribute__((packed)), d;", {"x:char", std::string("c:[3]char") + P, "d:char"}},
        {"__attribute__((aligned(8))) int a, b;", {std::string("a:int") + A8, std::string("b:int") + A8}},
        {"int __attribute__((aligned(8))) a, b;", {std::string("a:int") + A8, std::string("b:int") + A8}},
        {"__attribute__((packed)) int a, *p __attribute__((aligned(8)));",
         {std::string("a:int") + P, "p:*int @__attribute__((packed)) __attribute__((aligned(8)))"}},
        {"int (*f)(int) __attribute__((aligned(16))), g;", {"f:*(int)int @__attribute__((aligned(16)))", "g:int"}},
        {"__attribute__((packed)) int a : 3, b : 5;", {std::string("a:int: 3") + P, std::string("b:int: 5") + P}},
        {"int a : 3 __attribute__((packed)), b : 2 __attribute__ ((unused)), c : 1;",
         {std::string("a:int: 3") + P, "b:int: 2", "c:int: 1"}},
        {"struct N { int x __attribute__((packed)); } in __attribute__((aligned(8))); int y;",
         {std::string("in:struct N") + A8, "y:int"}},
        {"__attribute__((aligned(8))) struct N { int x; } in; int y;", {std::string("in:struct N") + A8, "y:int"}},
        {"int a [[gnu::aligned(8)]], b;", {std::string("a:int") + A8, "b:int"}},
        {"[[gnu::aligned(8)]] int a, b;", {std::string("a:int") + A8, std::string("b:int") + A8}},
        {"int [[__gnu__::aligned(8)]] a, b;", {std::string("a:int") + A8, std::string("b:int") + A8}},
        {"int a [[maybe_unused]], b [[deprecated(\"x\"), gnu::packed]];", {"a:int", std::string("b:int") + P}},
        {"int a __attribute__((unused)), b;", {"a:int", "b:int"}},
    };
    for (const MemberCase &c : cases) {
        parse((std::string("struct S { ") + c.body + " };").c_str());
        EXPECT_TRUE(reported_messages().empty()) << c.body << ": " << message_lines()[0];
        EXPECT_EQ(members(tag("S", KIND_STRUCT)), c.members) << c.body;
        clear_table(&table);
    }
    // A nested body has member declarations of its own.
    parse("struct S { __attribute__((aligned(8))) struct N { int x, y __attribute__((packed)); } in; int z; };");
    EXPECT_EQ(members(tag("N", KIND_STRUCT)), (std::vector<std::string>{"x:int", std::string("y:int") + P}));
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), (std::vector<std::string>{std::string("in:struct N") + A8, "z:int"}));
}

// The underlying type of a C23 enumeration is kept with its definition; a width after the tag of
// an unnamed bit-field is still a width.
TEST_F(Declarations, UnderlyingTypesOfEnumerationsAreKept)
{
    // The text holds an enumeration E, and base is its underlying type in the words of the source,
    // so u16 is not resolved.
    struct BaseCase {
        const char *text;
        const char *base;  // of enum E, "" for none
    } cases[] = {
        {"enum E : unsigned char { A, B };", "unsigned char"},
        {"typedef unsigned short u16; enum E : u16 { A = 1, B } e;", "u16"},
        {"typedef enum E : long long { A } E_t;", "long long"},
        {"enum E : int;", ""},
        {"enum E { A }; struct S { enum E : 3; enum E x : 2; };", ""},
    };
    for (const BaseCase &c : cases) {
        parse((std::string(c.text) + "\nint after(void);").c_str());
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        const TypeNode *e = tag("E", KIND_ENUM);
        ASSERT_NE(e, nullptr) << c.text;
        const char *base = e->asEnum()->base;
        EXPECT_STREQ(base ? base : "", c.base) << c.text;
        // The function behind each case shows that the parser found the end of the enumeration and
        // is back in step.
        EXPECT_EQ(type_of("after"), "(void)int") << c.text;
        clear_table(&table);
    }
    parse("enum E { A }; struct S { enum E : 3; enum E x : 2; };");
    EXPECT_EQ(members(tag("S", KIND_STRUCT)), (std::vector<std::string>{":enum E: 3", "x:enum E: 2"}));
}

// packed and aligned of an enumeration go with its definition, before its name or behind its body.
TEST_F(Declarations, LayoutAttributesGoWithTheirEnumerations)
{
    // The text defines enum E, and layout is what its definition must keep.
    struct EnumCase {
        const char *text;
        const char *layout;  // of enum E, "" for none
    } cases[] = {
        {"enum __attribute__((packed)) E { A, B };", "__attribute__((packed))"},
        {"enum E { A, B } __attribute__((__packed__));", "__attribute__((packed))"},
        {"typedef enum __attribute__((packed)) E { A } E_t;", "__attribute__((packed))"},
        {"enum [[gnu::packed]] E { A };", "__attribute__((packed))"},
        {"enum E { A }; enum __attribute__((packed)) E e;", ""},
        {"enum E { A } e __attribute__((aligned(8)));", ""},
    };
    for (const EnumCase &c : cases) {
        parse(c.text);
        EXPECT_TRUE(reported_messages().empty()) << c.text << ": " << message_lines()[0];
        const TypeNode *e = tag("E", KIND_ENUM);
        ASSERT_NE(e, nullptr) << c.text;
        const char *layout = e->asEnum()->layout;
        EXPECT_STREQ(layout ? layout : "", c.layout) << c.text;
        clear_table(&table);
    }
}

// Static because the hook is a plain function without a context argument; the test clears it
// before and after its use.
std::vector<std::string> &reported_names()
{
    static std::vector<std::string> names;
    return names;
}

void note_name(int, const char *start, const char *end) { reported_names().emplace_back(start, end); }

// The words of attributes name nothing of the program: the name collection hears none of them,
// but still hears the names of a body.
TEST_F(Declarations, AttributeWordsAreNoNamesOfTheProgram)
{
    reported_names().clear();
    skipped_identifier_hook = note_name;
    collecting_names = 1;
    parse("struct S { char c; } __attribute__((__aligned__(ALIGNMENT(8)), cleanup(release)));\n"
          "[[gnu::cleanup(release2), deprecated(reason)]] int f(void) { return used(1); }\n");
    // The hook and the flag are globals, so collecting is stopped before the checks and later
    // parses report nothing to this list.
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
    EXPECT_TRUE(reported_messages().empty()) << message_lines()[0];
    // Only words of the function body are heard. The names S, c and f of the declarations are not
    // in the list either, nor are the attribute's ALIGNMENT, release and reason.
    EXPECT_EQ(reported_names(), (std::vector<std::string>{"return", "used"}));
    reported_names().clear();
}

// A word of the target's compiler where a declaration or a parameter begins is reported once and
// then read as a type-modifier word: the declaration keeps it.
TEST_F(Declarations, UnknownWordsBeforeSpecifiersAreReadAsTypeModifiers)
{
    parse("__interrupt void isr(void) {}\nint g(__far int *p);\n__interrupt void other(void);\nint x = 1;\n");
    // The second function with __interrupt draws no message, because the word is known from its
    // first use. __far is new and gets its own.
    EXPECT_EQ(message_lines(), (std::vector<std::string>{"SYNTAXERR __interrupt ", "SYNTAXERR int g(__far "}));
    EXPECT_EQ(type_of("isr"), "(void)__interrupt void");
    // The body is still taken, so a word the parser had to learn does not cost the definition.
    EXPECT_EQ(symbol("isr")->type->asFunction()->defined, 1);
    EXPECT_EQ(type_of("g"), "(*__far int p)int");
    EXPECT_EQ(type_of("other"), "(void)__interrupt void");
    EXPECT_EQ(type_of("x"), "int");
}

// A construct the analyser does not know costs its own declaration at most: the recovery passes
// over a body whole and the definitions after it are analysed.
struct RecoveryCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char *label;
    const char *text;
    const char *message;  // the syntax error reported, "" for none
};

// Takes the table and parse() from the one base and the current row from the other, so each row
// runs as a test of its own with a fresh table.
class Recovery : public DeclarationTest, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(Recovery, TheNextDefinitionIsAnalysed)
{
    const RecoveryCase &c = GetParam();
    // The same definition and declaration follow each row. They must come out unharmed whatever
    // the row's text did to the parser.
    parse((std::string(c.text) + "\nint get(void) { return 0; }\nint last;\n").c_str());
    // An empty message expects an empty list, not a list with one empty line. This makes the check
    // strict both ways: a known construct must be silent, and an unknown one must report exactly
    // once.
    const std::vector<std::string> expected =
        *c.message != '\0' ? std::vector<std::string>{c.message} : std::vector<std::string>{};
    EXPECT_EQ(message_lines(), expected) << c.text;
    const Symbol *get = symbol("get");
    ASSERT_NE(get, nullptr) << c.text;
    ASSERT_EQ(type_of("get"), "(void)int");
    // Shows that the body was seen as a body and was not swallowed while recovering from the text
    // before it.
    EXPECT_EQ(get->type->asFunction()->defined, 1);
    EXPECT_EQ(type_of("last"), "int");
}

// The rows with a message hold words the parser does not know, before a definition, a declaration,
// a parameter or a member, or behind the specifiers. The excerpt begins at the start of the line,
// as in "int g(__far ". The other rows are known constructs and must draw nothing.
const RecoveryCase recovery_cases[] = {
    {"UnknownWordBeforeADefinition", "__interrupt void isr(void) {}", "SYNTAXERR __interrupt "},
    {"UnknownWordBeforeADefinitionWithStatements",
     "__interrupt void isr(void) { int i; for (i = 0; i < 3; i++) { if (i) { return; } } }", "SYNTAXERR __interrupt "},
    {"UnknownWordBeforeADeclaration", "__far int table[4];", "SYNTAXERR __far "},
    {"UnknownWordInAParameterList", "int g(__far int *p) { return *p; }", "SYNTAXERR int g(__far "},
    {"UnknownWordBeforeAMember", "struct S { __near int *q; int r; };", "SYNTAXERR struct S { __near "},
    {"UnknownWordAfterTheSpecifiers", "int stattic x;", "SYNTAXERR int stattic x;"},
    {"AtomicVariable", "static _Atomic int lock; int f(int a) { return a; }", ""},
    {"AtomicParameter", "int g(_Atomic int *p) { return *p; }", ""},
    {"StaticAssertion", "_Static_assert(sizeof(int) == 4, \"int\");", ""},
    {"StaticAssertionInAStruct", "struct S { int a; static_assert(1, \"a\"); };", ""},
    {"Int128", "__int128 big(unsigned __int128 x) { return x; }", ""},
    {"Int128TypedefNames", "__uint128_t mul(__int128_t a, __uint128_t b) { return a * b; }", ""},
    {"Complex", "double _Complex cz(double _Complex z) { return z; }", ""},
    {"Extension", "__extension__ typedef long long ll; __extension__ ll twice(ll v) { return 2 * v; }", ""},
    {"StandardAttributes", "[[nodiscard]] int nd(void) { return 1; } [[maybe_unused]] static int unused;", ""},
    {"Alignas", "_Alignas(8) static char pool[32];", ""},
    {"CompilerPragmaLines", "int one(void) { return 1; }\n#pragma GCC diagnostic push\n#pragma pack(push, 1)", ""},
    {"CompilerPragmaLinesInABody", "int two(void)\n{\n#pragma omp parallel for reduction(+:s)\n    return 2;\n}", ""},
    {"TypedefNameAsParameter",
     "typedef struct user { int id; } user; typedef struct acct { int n; } acct; int get2(acct *user) { return 0; }",
     ""},
};
// The function names each test after its label, so a failure points to the construct instead of to
// a row number.
INSTANTIATE_TEST_SUITE_P(Table, Recovery, ::testing::ValuesIn(recovery_cases),
                         [](const ::testing::TestParamInfo<RecoveryCase> &info) { return info.param.label; });

}  // namespace
