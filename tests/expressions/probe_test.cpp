// The type-name probe: what it recognises, what it leaves in the table, and its use from inside
// a declaration parse.
#include "expression_support.h"

#include "declarations/decl_lexer.h"
#include "expressions/expr_internal.h"

#include <string>
#include <vector>

namespace {

// Checks how an expression parse decides that words in parentheses are a type name, and that
// asking leaves the declaration table, the anonymous counter and the collected names as they were.
// Later tests nest the parsers: an expression parse started from the callbacks of a declaration
// parse, and one started from the message callback of another expression parse. Those callbacks
// are plain functions, so they hand their results over in static or namespace-level vectors that
// the tests empty first.
class Probe : public ExpressionTest {
protected:
    int entries()
    {
        // Adds up the ordinary names, tags and enumerators, so one number before and after shows
        // whether a probe left an entry in any of the three.
        return count_entries(NS_ORDINARY) + count_entries(NS_TAG) + count_entries(NS_ENUMERATOR);
    }
};

TEST_F(Probe, RecognisesTypesOfTheTable)
{
    parse("typedef int T; typedef struct S { int a; } SS; int y;");
    EXPECT_EQ(described("(int)3"), "17:(int)3");
    EXPECT_EQ(described("(T)y"), "17:(T)y");
    EXPECT_EQ(described("(SS *)0"), "17:(SS *)0");
    EXPECT_EQ(described("(const T)y"), "17:(const T)y");
    EXPECT_EQ(described("(int (*)(int))0"), "17:(int (*)(int))0");
    EXPECT_EQ(described("(y)"), "3:(y)");
    EXPECT_TRUE(message_lines().empty());
    // Not a type: an identifier, and then a syntax error.
    EXPECT_EQ(described("(U)y"), "12:");
    // U is not declared, so "(U)" is a parenthesised name and the y after it cannot follow; the
    // whole text fails.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE (U)y"});
    // A type followed by a name is a declaration, not a type name.
    EXPECT_EQ(described("(int x)"), "-1:");
    // Here the error lies inside the parentheses and is recovered there, which gives an erroneous
    // value and not the empty one.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE (int x)"});
}

// The type words of C11 and of the compilers start type names too.
TEST_F(Probe, RecognisesModernTypeWords)
{
    parse("int y;");
    EXPECT_EQ(described("(_Bool)y"), "17:(_Bool)y");
    EXPECT_EQ(described("(unsigned __int128)y"), "17:(unsigned __int128)y");
    EXPECT_EQ(described("(_Atomic int *)0"), "17:(_Atomic int *)0");
    EXPECT_EQ(described("(double _Complex)y"), "17:(double _Complex)y");
    // This type name has parentheses of its own, so the first closing one does not end it.
    EXPECT_EQ(described("(_BitInt(8))y"), "17:(_BitInt(8))y");
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // message to index.
    EXPECT_TRUE(message_lines().empty()) << message_lines()[0];
}

TEST_F(Probe, LeavesNoSymbolNoTagAndNoCount)
{
    parse("typedef int T; struct Known { int k; }; int *p;");
    // Taken after the declarations and before the first probe, so that only what the probes add
    // can change it.
    const int before = entries();
    const int32_t counter = anonymous_counter;
    // Apart from the last two, each text would bring in something new if entered as a real
    // declaration: a tag, enumerators or an unnamed structure, which the counter would show.
    for (const char *text : {"(struct Fresh *)p", "(enum { A1, B1 })0", "sizeof(struct { int x; })",
                             "(struct { struct { int x; }; } *)p", "(union Other { T t; } *)p",
                             "(struct Known *)p", "(int)0"})
        EXPECT_NE(expression(text)->kind, EXPR_EMPTY) << text;
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(anonymous_counter, counter);
    // Looked up by name as well, because a count alone would miss an entry that replaced another.
    // Known, declared before, must still be found.
    EXPECT_EQ(lookup_tag(intern_text("Fresh"), &table, KIND_STRUCT), nullptr);
    EXPECT_EQ(lookup_tag(intern_text("Other"), &table, KIND_UNION), nullptr);
    EXPECT_NE(lookup_tag(intern_text("Known"), &table, KIND_STRUCT), nullptr);
    TypeNode *ignored = nullptr;
    EXPECT_EQ(lookup_enumerator(intern_text("A1"), &table, &ignored), nullptr);
    EXPECT_EQ(lookup_ordinary(intern_text("__tavel_var"), &table, ""), nullptr);
    EXPECT_TRUE(message_lines().empty());
}

TEST_F(Probe, ReportsNoNameToTheCollection)
{
    parse("typedef int T; int x, y;");
    // Static because the hook is a plain function pointer: a lambda that captures a local could
    // not be converted to one.
    static std::vector<std::string> reported;
    reported.clear();
    skipped_identifier_hook = [](int, const char *start, const char *end) { reported.emplace_back(start, end); };
    // Switched on only around the expression, so the declarations parsed above do not add their
    // own names.
    collecting_names = 1;
    expression("(int)x + (T)y + sizeof(struct Q { int m; })");
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
    EXPECT_TRUE(reported.empty());
}

// One declaration parse per distinct text in a parse, and none for words that cannot start a type.
TEST_F(Probe, AnswersAreRememberedWithinAParse)
{
    parse("typedef int T; int a;");
    std::string list = "{";
    for (int i = 0; i < 64000; ++i)
        list += "(T)1, ";
    list += "(int)2}";
    const long before = expr::type_name_probes_run();
    EXPECT_EQ(expression_element_count(expression(list.c_str())), 64001u);
    // The counter runs on across parses, hence the difference. The list of 64001 casts has two
    // distinct texts, T and int, so two probes are enough.
    EXPECT_EQ(expr::type_name_probes_run() - before, 2);

    std::string nested;
    for (int i = 0; i < 100; ++i)
        nested += "(a+";
    nested += "a";
    nested += std::string(100, ')');
    const long beforeNested = expr::type_name_probes_run();
    EXPECT_EQ(expression(nested.c_str())->kind, EXPR_PARENTHESES);
    // The word after each of the 100 open parentheses is the variable a, which cannot start a
    // type, so no probe runs.
    EXPECT_EQ(expr::type_name_probes_run(), beforeNested);
}

// A declaration parse whose messages and function definitions start expression analyses, which
// probe casts with declaration parses of their own.
struct Nesting {
    static std::vector<std::string> results;
    static void analyse(const char *text)
    {
        ExprValue *value = parse_expression(text, "inner.c", 1, silent_callback);
        // The description is stored as text because the tree is released right after it.
        results.push_back(describe_value(value));
        release_expression(value);
    }
    static void on_message(int kind, const char *code, const QString &argument, const char *file, int line)
    {
        // Recorded before the inner analysis starts, with the position of the outer parse.
        record_message(kind, code, argument, file, line);
        analyse("{(T)1, sizeof(T), (struct Nested *)0}");
    }
    static void on_definition(const char *) { analyse("(long)2 + sizeof(struct { T t; })"); }
};
std::vector<std::string> Nesting::results;

TEST_F(Probe, RunsInsideADeclarationParse)
{
    Nesting::results.clear();
    // Set before the parse, which calls it for f and for g; the message for the third line falls
    // between them. That order gives the three results expected below.
    defined_function_hook = Nesting::on_definition;
    parse_declarations("typedef short T;\n"
                       "int f(void) { return 0; }\n"
                       "int 3bad;\n"
                       "struct After { T member; } after;\n"
                       "int g(int x) { return x; }\n"
                       "T last;\n",
                       &table, "", "outer.c", 1, Nesting::on_message, 1);
    defined_function_hook = nullptr;
    EXPECT_EQ(Nesting::results,
              (std::vector<std::string>{"9:(long)2+sizeof(struct { T t; })", "11:{(T)1,2,(struct Nested *)0}",
                                        "9:(long)2+sizeof(struct { T t; })"}));
    // The outer parse went on with its own state: every declaration entered, its messages through
    // its own callback at its own position.
    EXPECT_EQ(type_of("after"), "struct After");
    EXPECT_EQ(members(tag("After", KIND_STRUCT)), std::vector<std::string>{"member:T"});
    EXPECT_EQ(type_of("g"), "(int x)int");
    EXPECT_EQ(type_of("last"), "T");
    EXPECT_EQ(symbol("after")->unit, intern_text("outer.c"));
    ASSERT_EQ(reported_messages().size(), 1u);
    EXPECT_EQ(reported_messages()[0].code, "SYNTAXERR");
    EXPECT_EQ(reported_messages()[0].file, "outer.c");
    EXPECT_EQ(reported_messages()[0].line, 3);
    EXPECT_EQ(lookup_ordinary(intern_text("__tavel_var"), &table, ""), nullptr);
    EXPECT_EQ(lookup_tag(intern_text("Nested"), &table, KIND_STRUCT), nullptr);
    // Each inner parse put back the callback it found, so the one of the outer parse is still
    // installed.
    EXPECT_EQ(analyser_callback, Nesting::on_message);
}

}  // namespace

namespace {

// An expression analysis started from the messages of another.
std::vector<std::string> outer_messages;
std::vector<std::string> inner_results;
void analysing_callback(int kind, const char *code, const QString &argument, const char *file, int line)
{
    outer_messages.push_back(std::string(code) + " " + message_bytes(argument));
    // The inner parse gets the silent callback, so its messages cannot come back here and start
    // another analysis.
    ExprValue *inner = parse_expression("{(T)5 + zz, 'AB' + 1, sizeof(T)}", "inner.c", 9, silent_callback);
    inner_results.push_back(describe_value(inner));
    release_expression(inner);
    (void)kind, (void)file, (void)line;
}

TEST_F(Probe, ExpressionAnalysisInsideAnother)
{
    parse("typedef char T; char *s; int y;");
    outer_messages.clear();
    inner_results.clear();
    ExprValue *value = parse_expression("{y++, (T)1, s + y, (long)2 == 2, unknown}", "outer.c", 3, analysing_callback);
    EXPECT_EQ(describe_value(value), "11:{y,(T)1,s+y,(long)2==2,unknown}");
    EXPECT_EQ(value->elements.at(2)->op, OP_CONCATENATE);  // typed after the inner analysis
    EXPECT_EQ(outer_messages, std::vector<std::string>{"POSTINCRE y++"});
    // One message means one inner run. 'AB' is 65 * 256 + 66 = 16706, so adding 1 gives 16707;
    // sizeof(T) is 1 because T is char here.
    EXPECT_EQ(inner_results, std::vector<std::string>{"11:{(T)5+zz,16707,1}"});
    release_expression(value);
}

}  // namespace
