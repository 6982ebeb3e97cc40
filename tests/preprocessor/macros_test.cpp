// The macro table and stored definitions: #define and #undef with their messages, body
// translation (references, marks, ANSI and K&R forms), redefinition, the -DEFINE options and
// the generator's entry points.
#include "support/lex_context.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Messages as "<kind letter> <code> <argument>", kinds I F E W N (information).
std::vector<std::string> messages;

// The kind picks its letter by position, so kind 3 gives W. It must lie in 0 to 4, since the index
// is not checked. Text, file and line are dropped, and a message without an argument keeps its
// trailing blank, as in "W OPERMACRO ".
void record_message(int kind, const char *code, const QString &argument, const char *, int)
{
    messages.push_back(std::string(1, "IFEWN"[kind]) + " " + code + " " + argument.toStdString());
}

// A reference written as "<argno><flags>", flags s (stringify "), c (charize '), q (K&R quote "),
// b (rawBefore), a (rawAfter), then ":" and nchars.
std::string reference_image(const PatternRef *ref)
{
    // The number can be negative: the __VA_ARGS__ of V(...) is expected as -1:2.
    std::string image = std::to_string(ref->argno);
    // Both modes store the same quote character for a replaced string, so only pp.traditional
    // tells s from q. The mode must therefore be the same here as when the macro was defined.
    if (ref->stringify == '"')
        image += pp.traditional ? "q" : "s";
    if (ref->stringify == '\'')
        image += "c";
    if (ref->rawBefore)
        image += "b";
    if (ref->rawAfter)
        image += "a";
    // nchars counts the characters of the expansion between the previous reference, or the start,
    // and this one. For F(a,b) a+b the stored text is + and the references are 0:0 and 1:1, the +
    // lying before b.
    return image + ":" + std::to_string(ref->nchars);
}

// The stored expansion with its marks made visible: \n followed by a blank as "~", \n followed
// by a hyphen as "!".
std::string visible(const char *text, int length)
{
    std::string image;
    for (int i = 0; i < length; ++i) {
        // The bound is tested before the next character is read, so a newline that ends the text
        // is copied as it is. The three characters "1\n " come out as 1~.
        if (text[i] == '\n' && i + 1 < length && text[i + 1] == ' ') {
            image += '~';
            ++i;
        } else if (text[i] == '\n' && i + 1 < length && text[i + 1] == '-') {
            image += '!';
            ++i;
        } else {
            image += text[i];
        }
    }
    return image;
}

class MacroTable : public testing::Test {
protected:
    // The level pushed here is the only one, at depth 0, and define() and undef() hand it to the
    // handlers. The recorder and the table must be in place before a test body defines anything.
    void SetUp() override
    {
        init_char_classes();
        reset_pp_state();
        pp.macro_table = table;
        analyser_callback = record_message;
        messages.clear();
        level = push_level();
        // The name is a member array and not a local one, so it still exists when TearDown pops
        // the level.
        level->name = fileName;
        level->line = 3;
        level->kind = LEVEL_TEXT;
    }
    void TearDown() override
    {
        // Levels that a test left open are popped too, down to the depth of -1 that means no
        // level.
        while (pp.input_depth >= 0)
            pop_level();
        // head refers to the bucket itself, so each pp_remove changes what the inner loop tests,
        // and the loop ends once the bucket is empty. The table goes away with the fixture, so
        // nodes left in it could no longer be reached.
        for (HashNode *&head : table)
            while (head)
                pp_remove(head);
        // Both pointers outlive the fixture: pp.macro_table would otherwise point into a destroyed
        // object when the next test starts.
        analyser_callback = nullptr;
        pp.macro_table = nullptr;
    }

    // Takes what follows the word #define. The handler gets a writable copy and a pointer one past
    // its end; for an empty operand both pointers are equal. The copy dies on return, while the
    // tests read the stored definition afterwards.
    void define(const char *operand)
    {
        std::string text(operand);
        handle_define(&text[0], &text[0] + text.size(), level, nullptr, nullptr);
    }
    void undef(const char *operand)
    {
        std::string text(operand);
        handle_undef(&text[0], &text[0] + text.size(), level, nullptr, nullptr);
    }
    // Gives null both for an unknown name and for a node of another type, such as the predefined
    // __LINE__, whose value is no definition. Tests that need to know whether any node exists call
    // pp_lookup themselves.
    const MacroDef *definition(const char *name)
    {
        const HashNode *node = pp_lookup(name, static_cast<int>(std::strlen(name)));
        return node && node->type == HN_MACRO ? node->value.definition : nullptr;
    }

    HashNode *table[MACRO_BUCKETS] = {};
    PpBuffer *level = nullptr;
    char fileName[8] = "t.c";
};

// One #define and what it must store. nargs is -1 for a macro without a parameter list and 0 for
// an empty one, so C and E() differ.
struct Translation {
    const char *operand;
    const char *name;
    int nargs;
    const char *expansion;  // visible form
    std::vector<std::string> references;
    std::vector<std::string> messages;
};

// The two functions are passed in because define() and definition() are protected members of the
// fixture. The cases of one call share a table, so their names must differ: a repeated name with
// another body would add an IDENREDEF message.
void expect_translations(const std::vector<Translation> &cases, const std::function<void(const char *)> &define,
                         const std::function<const MacroDef *(const char *)> &lookup)
{
    for (const Translation &c : cases) {
        messages.clear();
        define(c.operand);
        const MacroDef *def = lookup(c.name);
        // A failed assertion leaves this helper only: the remaining cases are skipped, but the
        // calling test goes on.
        ASSERT_NE(def, nullptr) << c.operand;
        EXPECT_EQ(def->nargs, c.nargs) << c.operand;
        EXPECT_EQ(visible(def->expansion, def->length), c.expansion) << c.operand;
        // The length counts each mark as two characters, and no null character may lie inside the
        // expansion.
        EXPECT_EQ(def->length, static_cast<int>(std::strlen(def->expansion))) << c.operand;
        std::vector<std::string> refs;
        // The list follows the order of the references in the body, and nchars makes sense only in
        // that order.
        for (const PatternRef *ref = def->pattern; ref; ref = ref->next)
            refs.push_back(reference_image(ref));
        EXPECT_EQ(refs, c.references) << c.operand;
        EXPECT_EQ(messages, c.messages) << c.operand;
    }
}

TEST_F(MacroTable, AnsiBodiesBecomeTextReferencesAndMarks)
{
    // White space at the end of a body is dropped, and a mark is expected there except for L. In
    // P2, "x " gives the 2 of 0a:2, then ## vanishes with its operands flagged on the sides that
    // met it, and " y" follows. A # without a parameter after it is reported and dropped while the
    // name stays, as y does in X.
    expect_translations(
        {
            {"A (x)", "A", -1, "(x)~", {}, {}},
            {"B  x", "B", -1, "~x~", {}, {}},
            {"C", "C", -1, "~", {}, {}},
            {"D 1  \t ", "D", -1, "1~", {}, {}},
            {"F(a,b) a+b", "F", 2, "+~", {"0:0", "1:1"}, {}},
            {"G( a , b ) (b)", "G", 2, "()~", {"1:1"}, {}},
            {"H \\#", "H", -1, "#~", {}, {}},
            {"I #", "I", -1, "~", {}, {"W OPERMACRO "}},
            {"S(x) #x", "S", 1, "~", {"0s:0"}, {}},
            {"S2(x) # x", "S2", 1, "~", {"0s:0"}, {}},
            {"Ch(x) #@x", "Ch", 1, "~", {"0c:0"}, {}},
            {"P(a,b) a ## b", "P", 2, "~", {"0a:0", "1b:0"}, {}},
            {"P2(a,b) x a##b y", "P2", 2, "x  y~", {"0a:2", "1b:0"}, {}},
            {"P3(a) a ## 1", "P3", 1, "1~", {"0a:0"}, {}},
            {"V(...) f(__VA_ARGS__)", "V", 1, "f()~", {"-1:2"}, {}},
            {"R(a,rest...) g(a,rest)", "R", 2, "g(,)~", {"0:2", "1:1"}, {}},
            {"M[a,b] a+b", "M", 2, "+~", {"0:0", "1:1"}, {}},
            {"E() 0", "E", 0, "0~", {}, {}},
            {"Q(x) \"x\" 'x' x", "Q", 1, "\"x\" 'x' ~", {"0:8"}, {}},
            {"U(_) _ __VA_ARGS__", "U", 1, " __VA_ARGS__~", {"0:0"}, {}},
            {"W(...) _ __VA_ARG", "W", 1, "_ __VA_ARG~", {}, {}},
            {"X(x) x#y", "X", 1, "y~", {"0:0"}, {"W OPERMACRO "}},
            {"Y #x", "Y", -1, "x~", {}, {"W OPERMACRO "}},
            {"Z() #", "Z", 0, "~", {}, {"W OPERMACRO "}},
            {"L a//b", "L", -1, "a//b ", {}, {}},
            {"N(x) 1x x1 x", "N", 1, "1x x1 ~", {"0:6"}, {}},
            {"K(x) #x ## x", "K", 1, "~", {"0sa:0", "0b:0"}, {}},
        },
        [this](const char *operand) { define(operand); },
        [this](const char *name) { return definition(name); });
    EXPECT_EQ(std::string(definition("F")->argNames), "a, b");
    // A named rest parameter gives 1 and a bare ... gives 2, though both count as one parameter in
    // nargs.
    EXPECT_EQ(definition("R")->restArgs, 1);
    EXPECT_EQ(definition("V")->restArgs, 2);
    EXPECT_EQ(definition("M")->bracketParams, 1);
    EXPECT_EQ(definition("F")->bracketParams, 0);
}

TEST_F(MacroTable, TraditionalBodiesKeepOperatorsAndReplaceInsideLiterals)
{
    // In this mode no mark closes the body, and # and ## stay as text. Parameters are replaced
    // inside literals, but only as whole identifiers: in "1x x _x" the one reference comes after
    // the quote, 1x and a blank, hence 4. An empty comment between two names disappears and flags
    // the second with b.
    pp.traditional = 1;
    expect_translations(
        {
            {"Q(x) \"x\"", "Q", 1, "\"\"", {"0q:1"}, {}},
            {"Q2(x) 'x-x'", "Q2", 1, "'-'", {"0c:1", "0c:1"}, {}},
            {"Q3(x) \"1x x _x\"", "Q3", 1, "\"1x  _x\"", {"0q:4"}, {}},
            {"P(a,b) a/**/b", "P", 2, "", {"0:0", "1b:0"}, {}},
            {"S(x) #x", "S", 1, "#", {"0:1"}, {}},
            {"T(a,b) a##b", "T", 2, "##", {"0:0", "1:2"}, {}},
            {"O 1", "O", -1, "1", {}, {}},
            {"B  x", "B", -1, "~x", {}, {}},
        },
        [this](const char *operand) { define(operand); },
        [this](const char *name) { return definition(name); });
}

TEST_F(MacroTable, DefinitionMessagesAndAbandonedDirectives)
{
    struct Case {
        const char *operand;
        std::vector<std::string> messages;
        const char *defined;  // the name that must now be a macro, or null when abandoned
    };
    // The rows share one table and the order counts. The empty operand defines a macro with an
    // empty name, so +x, which has an empty name too, is also reported as a redefinition. A
    // message does not always mean that the directive was abandoned: F8 and F15 are reported and
    // still defined. The argument shows the operand from the place where reading failed, so F3
    // gives ") x".
    const std::vector<Case> cases = {
        {"", {"W INVAMACRO "}, ""},
        {"+x", {"W INVAMACRO ", "W IDENREDEF "}, ""},
        {"1x y", {"W INVAMACRO 1x"}, "1x"},
        {"defined 1", {"W INVDEFINE "}, "defined"},
        {"F1(1a) x", {"W PARASTART 1a) x"}, "F1"},
        {"F2(a b) x", {"W BADPARDEF a b) x"}, nullptr},
        {"F3(a,) x", {"W PARASTART ) x", "W BADPARDEF ) x"}, nullptr},
        {"F4(a,+) x", {"W PARASTART +) x", "W BADPARDEF +) x"}, nullptr},
        {"F14(,a) x", {"W PARASTART ,a) x", "W BADPARDEF ,a) x"}, nullptr},
        {"F15( 1a , b) 1a", {"W PARASTART 1a , b) 1a"}, "F15"},
        {"F16(a, ...) a", {}, "F16"},
        {"F5(a", {"W UNTPARDEF "}, nullptr},
        {"F6(a,", {"W UNTPARDEF "}, nullptr},
        {"F7(", {"W UNTPARDEF "}, nullptr},
        {"F8(a..) x", {"W BADPARDEF \"...\" expected"}, "F8"},
        {"F9(....) x", {"W BADPARDEF \"...\" expected"}, "F9"},
        {"F10(...,a) x", {"W BADPARDEF another parameter follow \"...\""}, nullptr},
        {"F11(a...,b) x", {"W BADPARDEF another parameter follow \"...\""}, nullptr},
        {"F12[a) x", {"W BADPARDEF a) x"}, nullptr},
        {"F13(a...) a", {}, "F13"},
    };
    for (const Case &c : cases) {
        messages.clear();
        define(c.operand);
        EXPECT_EQ(messages, c.messages) << c.operand;
        // An empty string is not null here: it asks for the macro with the empty name.
        if (c.defined) {
            EXPECT_NE(definition(c.defined), nullptr) << c.operand;
        } else {
            // The abandoned rows all have a parameter list, so the name ends at the first ( or [.
            // The lookup is direct because no node of any type may remain.
            std::string name(c.operand, std::strcspn(c.operand, "(["));
            EXPECT_EQ(pp_lookup(name.c_str(), static_cast<int>(name.size())), nullptr) << c.operand;
        }
    }
}

TEST_F(MacroTable, RedefinitionIsSilentOnlyForTheSameDefinition)
{
    // Installed first so that the rows for __STDC__ and __LINE__ meet existing nodes. Redefining
    // the first is silent, the second is reported.
    pp_install_predefined_names();
    struct Case {
        const char *operand;
        std::vector<std::string> messages;
    };
    // Each row is compared with what the rows before it left. A reported definition still replaces
    // the old one, which is why the second "A 1+2" is silent. Runs of white space inside a body
    // are equal whatever their length, but differ from none: "1 + 2" matches "1  +\t2" and not
    // "1+2".
    const std::vector<Case> cases = {
        {"A 1 + 2", {}},
        {"A  1  +\t2 ", {}},
        {"A 1+2", {"W IDENREDEF A"}},
        {"A 1+2", {}},
        {"F(a) a + 1", {}},
        {"F(a)  a  +  1", {}},
        {"F(b) b + 1", {"W IDENREDEF F"}},
        {"F(b) #b + 1", {"W IDENREDEF F"}},
        {"F(b) b", {"W IDENREDEF F"}},
        {"F b", {"W IDENREDEF F"}},
        {"__STDC__ 1", {}},
        {"__LINE__ 1", {"W IDENREDEF __LINE__"}},
        {"__LINE__ 1", {}},
        // A backslash-newline is ignored, also among the leading and trailing white space.
        {"B x", {}},
        {"B \\\n x", {}},
        {"B \\\n\t\\\n x \\\n", {}},
        {"B x\\\ny", {"W IDENREDEF B"}},
        {"B xy", {}},
        {"B x \\\n y", {"W IDENREDEF B"}},
        {"B x  y", {}},
        {"B x\\\n y", {}},
        {"G(a) a\\\n+1", {}},
        {"G(a) a+1", {}},
        {"G(a) \\\n a+1", {}},
        {"G(a) \\\n a+1 \\\n", {}},
        {"G(a) a +1", {"W IDENREDEF G"}},
        {"G(a) a\\\n\\\n +1", {}},
    };
    for (const Case &c : cases) {
        messages.clear();
        define(c.operand);
        EXPECT_EQ(messages, c.messages) << c.operand;
    }
    EXPECT_EQ(std::string(pp_macro_text("__STDC__")), "1\n ");
    // The last row for F has no parameter list, so b is plain text now. As F(b) b it would have
    // been a reference, leaving only the mark.
    EXPECT_EQ(std::string(pp_macro_text("F")), "b\n ");
}

TEST_F(MacroTable, UndefRemovesEveryNodeOfTheName)
{
    pp_install_predefined_names();
    define("A 1");
    // The newer node hides the macro A, so lookups see the shadow first, and its type makes the
    // first #undef report.
    HashNode *shadow = pp_install("A", 1, HN_DEFINED, 0);
    ASSERT_EQ(pp_lookup("A", 1), shadow);
    struct Case {
        const char *operand;
        std::vector<std::string> messages;
    };
    // The second row is silent because the first removed the macro under the shadow as well. Text
    // after the name is ignored without a message, and undefining an unknown name is silent.
    const std::vector<Case> cases = {
        {" A junk", {"W UNDEFININ A"}},
        {"A", {}},
        {"NOT_DEFINED", {}},
        {"__LINE__", {"W UNDEFININ __LINE__"}},
        {"__STDC__", {}},
        {"defined", {"W UNDEFININ defined"}},
    };
    for (const Case &c : cases) {
        messages.clear();
        undef(c.operand);
        EXPECT_EQ(messages, c.messages) << c.operand;
    }
    EXPECT_EQ(pp_lookup("A", 1), nullptr);
    EXPECT_EQ(pp_lookup("__LINE__"), nullptr);
    EXPECT_EQ(pp_lookup("__STDC__"), nullptr);
    // A predefined name that no row mentions stays.
    EXPECT_NE(pp_lookup("__FILE__"), nullptr);
}

TEST_F(MacroTable, PredefinedNamesDependOnTheMode)
{
    // The traditional mode comes first, while the table holds no __STDC__ yet: the second call
    // adds it, and nothing here would take it away again.
    pp.traditional = 1;
    pp_install_predefined_names();
    EXPECT_EQ(pp_lookup("__STDC__"), nullptr);
    const char *names[] = {"__LINE__", "__DATE__", "__FILE__", "__BASE_FILE__", "__INCLUDE_LEVEL__", "__TIME__"};
    const int32_t types[] = {HN_LINE, HN_DATE, HN_FILE, HN_BASE_FILE, HN_INCLUDE_LEVEL, HN_TIME};
    // The two arrays are paired by index, and the bound is the length of both.
    for (int i = 0; i < 6; ++i) {
        const HashNode *node = pp_lookup(names[i]);
        ASSERT_NE(node, nullptr) << names[i];
        EXPECT_EQ(node->type, types[i]) << names[i];
    }
    pp.traditional = 0;
    pp_install_predefined_names();
    const HashNode *stdc = pp_lookup("__STDC__");
    ASSERT_NE(stdc, nullptr);
    EXPECT_EQ(stdc->type, HN_CONST);
    EXPECT_EQ(stdc->value.constant, 0);
}

TEST_F(MacroTable, DefineOptionsAndGeneratorEntryPoints)
{
    struct Case {
        const char *option;
        const char *name;
        const char *expansion;  // null: not defined
        std::vector<std::string> messages;
    };
    // Without = the body is 1, with nothing after = it is empty. The = ends the name, so V=(x) x
    // gives a macro without parameters whose body starts with a parenthesis. Malformed options are
    // shown with -D put before them.
    const std::vector<Case> cases = {
        {"X", "X", "1~", {}},
        {"Y=2", "Y", "2~", {}},
        {"Z=", "Z", "~", {}},
        {"W=a\\\nb", "W", "ab~", {}},
        {"V=(x) x", "V", "(x) x~", {}},
        {"X+", "X+", nullptr, {"W MALFOROPT -DX+"}},
        {"=3", "", nullptr, {"W MALFOROPT -D=3"}},
        {"", "", nullptr, {"W MALFOROPT -D"}},
    };
    for (const Case &c : cases) {
        messages.clear();
        pp_define_option(c.option);
        EXPECT_EQ(messages, c.messages) << c.option;
        // The full length is passed on, so X+ is looked up as two characters and the X of the
        // first row does not answer for it.
        const MacroDef *def = definition(c.name);
        if (c.expansion) {
            ASSERT_NE(def, nullptr) << c.option;
            EXPECT_EQ(visible(def->expansion, def->length), c.expansion) << c.option;
        } else if (def) {
            ADD_FAILURE() << "defined by " << c.option;
        }
    }
    // The options are read on a level of their own, and each call, malformed ones included, must
    // have popped it: 0 is the depth of the fixture's level.
    EXPECT_EQ(pp.input_depth, 0);

    // Y keeps the 2 of its option. This entry point takes the syntax of #define, where a blank
    // ends the name, so NEW(a) below does get a parameter.
    pp_define_if_absent("  Y 5");
    EXPECT_EQ(std::string(pp_macro_text("Y")), "2\n ");
    pp_define_if_absent("  NEW(a) a");
    ASSERT_NE(definition("NEW"), nullptr);
    EXPECT_EQ(definition("NEW")->nargs, 1);

    pp_undefine("Y");
    EXPECT_EQ(pp_macro_text("Y"), nullptr);
    EXPECT_EQ(pp_macro_text("UNKNOWN"), nullptr);
}

TEST_F(MacroTable, MessagesOfOptionsNameTheInitializationLevel)
{
    // The lambda needs no capture since messages is not a local variable. It records the file and
    // line that record_message drops, and TearDown unsets it like the usual recorder.
    analyser_callback = [](int, const char *code, const QString &, const char *file, int line) {
        messages.push_back(std::string(code) + " " + file + ":" + std::to_string(line));
    };
    pp_define_option("Q=1");
    pp_define_option("Q=2");
    EXPECT_EQ(messages, std::vector<std::string>({"IDENREDEF *Initialization*:1"}));
}

TEST_F(MacroTable, LookupUsesTheRunOfIdentifierCharactersAndTheNewestNode)
{
    define("ABC 1");
    // Without a length the name ends at the first character that cannot belong to an identifier,
    // here the +.
    HashNode *node = pp_lookup("ABC+1");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->length, 3);
    EXPECT_EQ(pp_lookup("AB"), nullptr);
    EXPECT_EQ(pp_lookup("ABCD"), nullptr);
    // A node points back to the head of its chain.
    EXPECT_EQ(node->bucket, &table[pp_hash("ABC", 3)]);
    // Hashing character by character and reducing at the end must give the same bucket as pp_hash,
    // or a name hashed while it is being read would be sought in the wrong chain.
    uint32_t hash = 0;
    for (const char *p = "ABC"; *p; ++p)
        hash = pp_hash_step(hash, static_cast<unsigned char>(*p));
    EXPECT_EQ(pp_bucket(hash), pp_hash("ABC", 3));
    // 65 * 4 + 66 is 326, and 326 * 4 + 67 is 1371, which is below 1403 and so is the bucket
    // itself.
    EXPECT_EQ(pp_hash("ABC", 3), static_cast<int>(((65u * 4 + 66) * 4 + 67) % 1403));

    HashNode *newer = pp_install("ABC", 3, HN_DEFINED, 0);
    EXPECT_EQ(pp_lookup("ABC"), newer);
    pp_remove(newer);
    EXPECT_EQ(pp_lookup("ABC"), node);
}

// A scope makes its table the one that lookups and installs use, nested scopes included, and
// gives back the table of before when it ends.
TEST_F(MacroTable, MacroTableScopeLendsATableAndGivesTheFormerOneBack)
{
    HashNode *outer[MACRO_BUCKETS] = {};
    HashNode *inner[MACRO_BUCKETS] = {};
    HashNode *mine = pp_install("N", 1, HN_CONST, 1);
    {
        const MacroTableScope outerScope(outer);
        EXPECT_EQ(pp.macro_table, outer);
        EXPECT_EQ(pp_lookup("N"), nullptr);
        HashNode *outerNode = pp_install("N", 1, HN_CONST, 2);
        {
            const MacroTableScope innerScope(inner);
            EXPECT_EQ(pp_lookup("N"), nullptr);
        }
        EXPECT_EQ(pp.macro_table, outer);
        EXPECT_EQ(pp_lookup("N"), outerNode);
        // Removed while its own table is still the current one. TearDown empties only the
        // fixture's table, so this node would be left behind.
        pp_remove(outerNode);
    }
    EXPECT_EQ(pp.macro_table, table);
    EXPECT_EQ(pp_lookup("N"), mine);
}

// Nodes of one name in two tables and several nodes of one name in a table, removed in every
// order, among enough other names that the lookup's own index grows and reuses its places.
TEST_F(MacroTable, LookupFollowsInstallsAndRemovalsInEveryOrder)
{
    HashNode *other[MACRO_BUCKETS] = {};
    char name[16];
    std::vector<HashNode *> fillers;
    // With more names than the 1403 values of the hash, some chains hold several nodes. The buffer
    // is reused for every name, so the later lookups also show that a node does not depend on it.
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(name, sizeof name, "F%d", i);
        fillers.push_back(pp_install(name, -1, HN_CONST, i));
    }
    // Both passes start with no DUP in either table. The first removes newest, oldest, middle, the
    // second oldest, middle, newest, so a node goes from the front, the middle and the end of the
    // run.
    for (const bool newestFirst : {true, false}) {
        HashNode *oldest = pp_install("DUP", 3, HN_CONST, 1);
        HashNode *middle = pp_install("DUP", 3, HN_CONST, 2);
        HashNode *newest = pp_install("DUP", 3, HN_CONST, 3);
        pp.macro_table = other;
        // Three nodes of the name exist, but in the other table: whatever the lookup remembers
        // must be told apart by table.
        EXPECT_EQ(pp_lookup("DUP"), nullptr);
        HashNode *elsewhere = pp_install("DUP", 3, HN_CONST, 4);
        EXPECT_EQ(pp_lookup("DUP"), elsewhere);
        pp.macro_table = table;
        EXPECT_EQ(pp_lookup("DUP"), newest);
        if (newestFirst) {
            pp_remove(newest);
            EXPECT_EQ(pp_lookup("DUP"), middle);
            pp_remove(oldest);
            EXPECT_EQ(pp_lookup("DUP"), middle);
            pp_remove(middle);
        } else {
            pp_remove(oldest);
            pp_remove(middle);
            EXPECT_EQ(pp_lookup("DUP"), newest);
            pp_remove(newest);
        }
        EXPECT_EQ(pp_lookup("DUP"), nullptr);
        pp.macro_table = other;
        // Removing the last DUP of one table must not hide the one in the other.
        EXPECT_EQ(pp_lookup("DUP"), elsewhere);
        pp_remove(elsewhere);
        // The fillers belong to this table, and pp_install adds to the current one, so it is
        // restored before they are touched.
        pp.macro_table = table;
        // Half of the other names go and come back.
        for (int i = 0; i < 3000; i += 2) {
            pp_remove(fillers[i]);
            std::snprintf(name, sizeof name, "F%d", i);
            EXPECT_EQ(pp_lookup(name), nullptr) << name;
            // The old pointer is dead after the removal, and the final loop compares with the new
            // node.
            fillers[i] = pp_install(name, -1, HN_CONST, i);
        }
    }
    // The odd fillers were never removed, so they show that the removals around them lost nothing.
    for (int i = 0; i < 3000; ++i) {
        std::snprintf(name, sizeof name, "F%d", i);
        ASSERT_EQ(pp_lookup(name), fillers[i]) << name;
    }
}

// The filter that answers most look-ups never turns a name away that was added, and lets few of
// the others through: the names of one prefix, lengths and last characters spread over its bits.
TEST(NameFilterTest, HoldsEveryNameAddedAndFewOthers)
{
    // The filter takes the hash before it is reduced to a bucket, together with the length. The
    // cast keeps characters above 127 from entering the hash as negative values.
    const auto key = [](const std::string &name) {
        uint32_t hash = 0;
        for (const char c : name)
            hash = pp_hash_step(hash, static_cast<unsigned char>(c));
        return hash;
    };
    auto filter = std::make_unique<NameFilter>();
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "__USE_NAME_" + std::to_string(i);
        filter->add(key(name), static_cast<int>(name.size()));
    }
    int passed = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::string name = "__USE_NAME_" + std::to_string(i);
        // A single lost name is an error, as a defined macro would then pass for undefined. A name
        // let through wrongly only costs a full lookup, so those are merely counted.
        ASSERT_TRUE(filter->mayHold(key(name), static_cast<int>(name.size()))) << name;
        const std::string other = "other_name_" + std::to_string(i);
        passed += filter->mayHold(key(other), static_cast<int>(other.size())) ? 1 : 0;
    }
    // At most 1499 of the 10000 foreign names may pass, just under 15 percent.
    EXPECT_LT(passed, 1500);
}

TEST_F(MacroTable, TenThousandMacrosStayReachable)
{
    char operand[32];
    for (int i = 0; i < 10000; ++i) {
        std::snprintf(operand, sizeof operand, "M%d %d", i, i);
        define(operand);
    }
    // The step samples 11 names, from M0 to M9990.
    for (int i = 0; i < 10000; i += 999) {
        std::snprintf(operand, sizeof operand, "M%d", i);
        const char *text = pp_macro_text(operand);
        ASSERT_NE(text, nullptr) << operand;
        EXPECT_EQ(std::string(text), std::to_string(i) + "\n ");
    }
    // All the names differ, so no definition may have been taken for a redefinition, however many
    // share a bucket.
    EXPECT_TRUE(messages.empty());
    pp_undefine_all();
    EXPECT_EQ(pp_macro_text("M5"), nullptr);
}

}  // namespace
