// A declaration parse inside another (the expression analyser's type-name probe), and taking back
// the tags a trial parse declares.
#include "decl_parse_support.h"

#include "declarations/decl_lexer.h"

#include <string>
#include <vector>

namespace {

using Nested = DeclarationTest;

// The hook that starts the inner parse gets only a name, so its table, messages and run count are
// reached through these globals. The table belongs to the running test, which points inner_table
// at it before the hook is set.
SymbolTable *inner_table = nullptr;
std::vector<std::string> inner_messages;
int inner_runs = 0;

// Keeps the code, the argument and the line in one string, so that a message sent to the wrong
// callback shows up in the comparison of either list.
void inner_message(int, const char *code, const QString &argument, const char *, int line)
{
    inner_messages.push_back(std::string(code) + " " + message_bytes(argument) + " @" + std::to_string(line));
}

// Runs a parse of its own, with a syntax error, from inside the outer parse.
void nested_parse(const char *)
{
    ++inner_runs;
    // The hook runs once per function definition with the same text; without clearing, the second
    // run would meet inner and Inner already declared and report more than the syntax error.
    clear_table(inner_table);
    parse_nested_declarations("struct Inner { int i; } inner; int 9oops; long tail;", inner_table, "", "inner.h",
                              100, inner_message);
}

TEST_F(Nested, OuterParseGoesOnWithItsOwnState)
{
    SymbolTable scratch;
    reset_table(&scratch);
    inner_table = &scratch;
    inner_messages.clear();
    inner_runs = 0;
    defined_function_hook = nested_parse;
    parse("typedef unsigned char U8;\n"
          "int f(void) { return 0; }\n"
          "struct Outer { U8 a; int b[2]; } outer = { 1, { 2, 3 } };\n"
          "int g(int x) { return x; }\n"
          "int 3bad;\n"
          "U8 last[] = { 4, 5 };\n",
          "", "outer.c");
    defined_function_hook = nullptr;
    EXPECT_EQ(inner_runs, 2);
    // The excerpt runs one character past the token the parser stopped at: 9 is refused, and the o
    // behind it is quoted too.
    EXPECT_EQ(inner_messages, (std::vector<std::string>{"SYNTAXERR struct Inner { int i; } inner; int 9o @100",
                                        "SYNTAXERR struct Inner { int i; } inner; int 9o @100"}));
    // The outer table holds every outer declaration, entered in the outer unit; the inner ones
    // went to the inner table.
    EXPECT_EQ(type_of("outer"), "struct Outer");
    EXPECT_EQ(members(tag("Outer", KIND_STRUCT)), (std::vector<std::string>{"a:U8", "b:[2]int"}));
    EXPECT_EQ(symbol("outer")->initText, intern_text("{ 1, { 2, 3 } }"));
    EXPECT_EQ(type_of("last"), "[]U8");
    EXPECT_EQ(symbol("last")->unit, intern_text("outer.c"));
    EXPECT_EQ(type_of("inner"), "absent");
    // tail comes after the syntax error in the inner text, so finding it shows that the inner
    // parse recovered by itself.
    EXPECT_NE(lookup_ordinary(intern_text("tail"), &scratch, ""), nullptr);
    EXPECT_EQ(message_lines(), std::vector<std::string>{"SYNTAXERR int 3b"});
    EXPECT_EQ(reported_messages()[0].line, 5);
    EXPECT_EQ(analyser_callback, record_message);
    clear_table(&scratch);
}

TEST_F(Nested, NamesDoNotReachTheCollection)
{
    static std::vector<std::string> names;
    names.clear();
    // The hook is set from a lambda without captures, which is why names has to be static, and why
    // it is cleared at the start of the test.
    skipped_identifier_hook = [](int, const char *start, const char *end) { names.emplace_back(start, end); };
    collecting_names = 1;
    const int32_t counter = anonymous_counter;
    // The text has identifiers in a bound and in an initialiser, and an unnamed structure member
    // that would normally take a number from anonymous_counter.
    parse_nested_declarations("int a[sizeof(counted)] = { first, second }; struct { struct { int x; }; } s;", &table,
                              "", "t.c", 1, record_message);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(collecting_names, 1);
    // The second parse runs with collection off, to show that the flag is put back to its former
    // value and not simply set to 1.
    collecting_names = 0;
    const int values = enumerator_value_count();
    parse_nested_declarations("enum { NESTED_VALUE = 7 } e;", &table, "", "t.c", 1, record_message);
    // The constant's value must not stay behind, or a bound in the outer text could be rewritten
    // with it.
    EXPECT_EQ(enumerator_value_count(), values);
    EXPECT_EQ(enumerator_value_text("NESTED_VALUE"), nullptr);
    EXPECT_EQ(collecting_names, 0);
    EXPECT_EQ(anonymous_counter, counter);  // the nested parse does not use up unnamed-member numbers
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
}

TEST_F(Nested, TagsDeclaredAfterAMarkAreTakenBack)
{
    parse("struct Kept { int k; }; enum Colour { RED, GREEN }; struct Later;");
    const int tags = count_entries(NS_TAG);
    const int enumerators = count_entries(NS_ENUMERATOR);
    const TagMark mark = mark_tags(&table);
    // Added, the unnamed union and the unnamed enumeration are new since the mark. Colour is only
    // used again, and Later was known before the mark and is merely completed, so both have to
    // survive.
    parse("struct Added { int a; } *p; union { int u; } *q; enum { ONE, TWO } e; enum Colour c; struct Later { int l; };");
    // The symbols that refer to the tags to remove go first, as the probe's declaration does.
    remove_ordinary(intern_text("p"), &table, "");
    remove_ordinary(intern_text("q"), &table, "");
    remove_ordinary(intern_text("e"), &table, "");
    EXPECT_TRUE(remove_tags_since(&table, mark));
    EXPECT_EQ(count_entries(NS_TAG), tags);
    // ONE and TWO go together with the enumeration that declares them; RED and GREEN stay.
    EXPECT_EQ(count_entries(NS_ENUMERATOR), enumerators);
    EXPECT_EQ(tag("Added", KIND_STRUCT), nullptr);
    TypeNode *enumeration = nullptr;
    EXPECT_EQ(lookup_enumerator(intern_text("ONE"), &table, &enumeration), nullptr);
    EXPECT_NE(lookup_enumerator(intern_text("GREEN"), &table, &enumeration), nullptr);
    EXPECT_NE(tag("Kept", KIND_STRUCT), nullptr);
    // A tag completed in place keeps its members.
    EXPECT_EQ(members(tag("Later", KIND_STRUCT)), std::vector<std::string>{"l:int"});
    // With a mark taken just now there is nothing to remove, and the result says so.
    EXPECT_FALSE(remove_tags_since(&table, mark_tags(&table)));
}

TEST_F(Nested, TagsThatReferToEachOtherAreTakenBackTogether)
{
    const TagMark mark = mark_tags(&table);
    // Outer holds a member of type Inner and a pointer to Outer itself. A removal that waited for
    // a tag nobody refers to would never reach Outer, so the whole group has to go in one step.
    parse("struct Outer { struct Inner { int i; } inner; struct { int x; }; struct Outer *self; };");
    EXPECT_TRUE(remove_tags_since(&table, mark));
    EXPECT_EQ(count_entries(NS_TAG), 0);
}

}  // namespace
