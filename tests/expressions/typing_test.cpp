// expression_type: the types of trees in a parsed table, and the warnings of typing.
#include "expression_support.h"

#include "expressions/expr_internal.h"

namespace {

// Each row of both suites is typed against these declarations. The pointer later is declared
// before struct Later has its body, so the row later->x checks that a type completed afterwards is
// seen through the earlier pointer.
constexpr const char *DECLARATIONS =
    "typedef int T; typedef char *Text; int y; int *p; int a[4]; char *s; Text t; double d;"
    "struct S { int a; char *name; struct S *next; } st, *sp; union U { int i; float f; } u;"
    "int f(int); int (*fp)(int); enum E { RED, GREEN } e; struct Later *later; struct Later { int x; };";

struct Case {
    const char *text;
    const char *type;                   // describe() of the type, "?" for none
    std::vector<std::string> messages;  // of the typing alone
};

// GoogleTest finds this overload by argument-dependent lookup and shows the expression text for a
// failing row instead of the bytes of the struct.
void PrintTo(const Case &c, std::ostream *os) { *os << c.text; }

class Types : public ExpressionTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Types, OfTheTree)
{
    parse(DECLARATIONS);
    const Case &c = GetParam();
    ExprValue *value = expression(c.text);
    // Parsing can report too, since the operands of a plus are typed while the tree is built.
    // Those messages are dropped here so that the comparison below sees what expression_type alone
    // reports.
    reported_messages().clear();
    // expression_type takes no callback parameter; its messages arrive through this global, which
    // therefore has to be set before the call.
    analyser_callback = record_message;
    EXPECT_EQ(describe(expression_type(value, nullptr, "t.c", 3, "")), c.type) << c.text;
    EXPECT_EQ(message_lines(), c.messages) << c.text;
}

// Most failing rows pair "?" with exactly one message. The last two, an empty text and an
// incomplete sum, have no type and add no message while being typed. A subscript range such as
// a[1..2] has the type of one element, and 3UL is expected as unsigned int.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Types,
    ::testing::Values(
        Case{"y", "int", {}}, Case{"p", "*int", {}}, Case{"e", "enum E", {}}, Case{"RED", "int", {}},
        Case{"zz", "?", {"IDENTIINC zz"}}, Case{"t", "Text", {}}, Case{"(y)", "int", {}},
        Case{"a[1]", "int", {}}, Case{"p[1]", "int", {}}, Case{"a[1..2]", "int", {}},
        Case{"y[1]", "?", {"NONTABLEA y"}}, Case{"f(1)", "int", {}}, Case{"fp(1)", "int", {}},
        Case{"y(1)", "?", {"NONFONCTI y"}}, Case{"zz(1)", "?", {"NONFONCTI zz"}},  // the function is typed silently
        Case{"st.a", "int", {}}, Case{"sp->name", "*char", {}}, Case{"sp->next->next->a", "int", {}},
        Case{"u.f", "float", {}}, Case{"later->x", "int", {}}, Case{"st.b", "?", {"CHAMPINCO b"}},
        Case{"st->a", "?", {"POINSTRUC st"}}, Case{"sp.a", "?", {"NOPOSTRUC sp"}},
        Case{"y.a", "?", {"INVCHASTR y"}}, Case{"y->a", "?", {"INVCHASTR y"}},
        Case{"*p", "int", {}}, Case{"*a", "int", {}}, Case{"*y", "?", {"NONPOINTE y"}},
        Case{"&y", "*int", {}}, Case{"&st", "*struct S", {}}, Case{"\"ab\"", "*char", {}},
        Case{"L\"ab\"", "*int", {}}, Case{"3", "int", {}}, Case{"3UL", "unsigned int", {}},
        Case{"'a'", "char", {}}, Case{"2.5", "double", {}}, Case{"{1, 2}", "struct", {}},
        Case{"{1 => y}", "struct", {}}, Case{"(T)3", "T", {}}, Case{"(unsigned char *)p", "*unsigned char", {}},
        Case{"", "?", {}}, Case{"(1 +)", "?", {}}));

// These results are the module's own rules, not those of C: y * d and p + 1 are both int, while s
// + 1 stays *char. A type and a message can come together, as for !st. When the branches of a
// conditional differ, the first one gives the type, so y ? 'a' : 2 is char with a warning; s and t
// agree because Text is a typedef of char *.
INSTANTIATE_TEST_SUITE_P(
    Operators, Types,
    ::testing::Values(
        Case{"-y", "int", {}}, Case{"-d", "double", {}}, Case{"-st", "?", {"OPERARITH  \"-\" "}},
        Case{"~y", "int", {}}, Case{"~d", "?", {"OPERENTIE ~"}}, Case{"!p", "int", {}},
        Case{"!e", "int", {}}, Case{"!st", "int", {"OPERSCALA !"}}, Case{"sizeof st", "int", {}},
        Case{"__alignof__ y", "int", {}}, Case{"y + 1", "int", {}}, Case{"y + 1LL", "long long", {}},
        Case{"p + 1", "int", {}}, Case{"y * d", "int", {}}, Case{"y / 2", "int", {}},
        Case{"y < 2", "int", {}}, Case{"y & 1", "int", {}}, Case{"y & d", "?", {"OPERENTIE d"}},
        Case{"d | y", "?", {"OPERENTIE d"}}, Case{"s + 1", "*char", {}}, Case{"\"a\" + y", "*char", {}},
        Case{"L\"a\" + L\"b\"", "*int", {}}, Case{"L\"a\" + \"b\"", "*char", {}}, Case{"y ? y : 2", "int", {}},
        Case{"y ? y : p", "int", {"TYPESDIFF (y?y:p)"}}, Case{"y ? s : t", "*char", {}},
        Case{"y ? st : *sp", "struct S", {}}, Case{"y ? 'a' : 2", "char", {"TYPESDIFF (y?'a':2)"}}));

TEST_F(ExpressionTest, MemberNamesResolveInTheGivenStruct)
{
    parse(DECLARATIONS);
    // DECLARATIONS has no ordinary identifier called next, so the type found below can only come
    // from the struct passed as the second argument.
    ExprValue *name = expression("next");
    TypeNode *record = lookup_tag(intern_text("S"), &table, KIND_STRUCT)->symbol->type;
    EXPECT_EQ(describe(expression_type(name, record, "t.c", 1, "")), "*struct S");
    reported_messages().clear();
    analyser_callback = record_message;
    // A name that is not a member gives a null type, which callers must be ready for.
    EXPECT_EQ(expression_type(expression("missing"), record, "t.c", 1, ""), nullptr);
}

TEST_F(ExpressionTest, LocalNamesResolveInTheirScope)
{
    parse("int v;");
    parse("char v;", "service");
    ExprValue *value = expression("v");
    EXPECT_EQ(describe(expression_type(value, nullptr, "t.c", 1, "")), "int");
    // The same tree is typed twice with different scopes. The types remembered from the first call
    // are dropped in between, so that v is looked up again and found as the char of "service"
    // instead of the outer int.
    expr::forget_expression_types();
    EXPECT_EQ(describe(expression_type(value, nullptr, "t.c", 1, "service")), "char");
}

TEST_F(ExpressionTest, PlusTypesItsOperandsWhileParsing)
{
    parse("char *s; int y;");
    // The operator is read straight after parsing, with no call to expression_type, so the parser
    // itself must have typed both sides. A character pointer or string on either side selects
    // concatenation; &y is *int and keeps the plain addition.
    EXPECT_EQ(expression("s + y")->op, OP_CONCATENATE);
    EXPECT_EQ(expression("y + s")->op, OP_CONCATENATE);
    EXPECT_EQ(expression("\"ab\" + y")->op, OP_CONCATENATE);
    EXPECT_EQ(expression("y + y")->op, OP_ADD);
    EXPECT_EQ(expression("&y + 1")->op, OP_ADD);
}

// Each operand of a chain is typed once, not once per operator to its right.
TEST_F(ExpressionTest, ChainOfPlusWarnsEachUnknownOperandOnce)
{
    // Nothing is declared, so the four names are unknown, and the messages come from parsing
    // alone. The tree is ((z1 + z2) + z3) + z4: typing the left side afresh at each of its three
    // operators would report z1 three times.
    expression("z1 + z2 + z3 + z4");
    EXPECT_EQ(message_lines(), (std::vector<std::string>{"IDENTIINC z1", "IDENTIINC z2", "IDENTIINC z3", "IDENTIINC z4"}));
}

TEST_F(ExpressionTest, LongChainsAreTypedWithoutDeepRecursion)
{
    parse("int y;");
    std::string text = "y";
    // The product groups from the left, which makes a tree 100000 operators deep along its left
    // side. A typing or printing routine that called itself once per level could exhaust the
    // stack.
    for (int i = 0; i < 100000; ++i)
        text += " * y";
    ExprValue *value = expression(text.c_str());
    ASSERT_EQ(value->kind, EXPR_BINARY);
    EXPECT_EQ(describe(expression_type(value, nullptr, "t.c", 1, "")), "int");
    std::string image;
    expression_image(value, image, "t.c", 1, record_message);
    // The image holds 100001 names and 100000 operators without the blanks of the source: 100001 +
    // 100000 = 200001 characters.
    EXPECT_EQ(image.size(), 200001u);
}

TEST_F(ExpressionTest, TypesMadeBeforeAParseOutliveIt)
{
    parse("int y;");
    ExprValue *value = expression("y + 1");
    TypeNode *type = expression_type(value, nullptr, "t.c", 1, "");
    ASSERT_NE(type, nullptr);
    // The cast and the sizeof make the second parse create types of its own, so there is something
    // for it to release while the earlier pointer is still held.
    expression("(int)y + sizeof(long)");
    EXPECT_EQ(describe(type), "int");  // still alive: the parse released only its own types
}

}  // namespace
