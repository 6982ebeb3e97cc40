/*
 * Checks how C_compose_type joins two partial type trees into one, and what it returns, reports
 * and defers when they do not fit. Small builders make nodes, and specifiers() folds a list of
 * words through C_compose_type from right to left, much as a parser would. Messages arrive through
 * the global analyser_callback and collect in reports, which the tests then compare. Results
 * handed to keep() are destroyed in TearDown, while operands the composer drops wait on the
 * RELEASE_COMPOSITION list until release_list runs. The target sizes, the callback and that list
 * are global, so a test that changes them affects the ones after it.
 */
#include "declarations/compose.h"

#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

namespace {

// One captured message. The strings are copies, so an entry stays valid after the callback's
// arguments are gone.
struct Report {
    int kind;
    std::string code;
    std::string text;
};

// At namespace scope because the callback is a plain function and cannot reach the fixture. It
// grows until cleared, so a count covers everything since the last clear().
std::vector<Report> reports;

// Matches the callback's signature; the last two arguments are ignored. Unlike report_message, it
// returns after an internal error, so the composer's null result can be checked.
void record(int kind, const char *code, const QString &argument, const char *, int)
{
    reports.push_back({kind, code, argument.toStdString()});
}

const char *I(const char *text) { return intern_text(text); }

// The sign of bits carries signedness: -32 is a signed 32-bit integer and 32 an unsigned one.
TypeNode *integer(const char *name, int bits, int isChar = 0)
{
    return new TypeNode(KIND_INTEGER, new IntegerInfo(I(name), bits, isChar));
}

TypeNode *modifier(const char *word) { return new TypeNode(KIND_MODIFIER, new ModifierInfo(I(word))); }
// The null target is an open end: composing a type with the pointer fills it. array() below leaves
// its element open in the same way.
TypeNode *pointer() { return new TypeNode(KIND_POINTER, new PointerInfo(nullptr)); }
TypeNode *array(const char *bound) { return new TypeNode(KIND_ARRAY, new ArrayInfo(nullptr, I(bound))); }

// The node the grammar makes for one specifier word.
TypeNode *word(const std::string &w)
{
    // Plain char takes its sign from char_is_unsigned. Sizes are read on each call, so a test can
    // change target_sizes before it builds a type.
    if (w == "char")
        return integer("char", char_is_unsigned ? target_sizes[TARGET_CHAR] : -target_sizes[TARGET_CHAR], 1);
    if (w == "short")
        return integer("short", -target_sizes[TARGET_SHORT]);
    if (w == "int")
        return integer("int", -target_sizes[TARGET_INT]);
    if (w == "long")
        return integer("long", -target_sizes[TARGET_LONG]);
    if (w == "signed")
        return integer("signed", -target_sizes[TARGET_INT]);
    if (w == "unsigned")
        return integer("unsigned", target_sizes[TARGET_INT]);
    if (w == "float" || w == "double")
        return new TypeNode(KIND_FLOAT, new FloatInfo(I(w.c_str())));
    if (w == "void")
        return new TypeNode(KIND_VOID, nullptr);
    // Every other word becomes a modifier, so a misspelt type name in a test gives a modifier node
    // instead of an error.
    return modifier(w.c_str());
}

// Declaration specifiers reduce from the right.
TypeNode *specifiers(const std::vector<std::string> &words)
{
    // Starts with the last word, so the list must not be empty. For unsigned long long, the two
    // longs are composed first and unsigned is then put to the left of the result.
    TypeNode *type = word(words.back());
    for (auto w = words.rbegin() + 1; w != words.rend(); ++w)
        type = C_compose_type(word(*w), type, "t.c", 3);
    return type;
}

// Gives the words in writing order with single spaces, which is both the name expected on a
// composed integer and the text expected in the warning for a bad pair.
std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

// Installs the recording callback before each test and cleans up afterwards. Only results go
// through keep(); dropped operands are already on the deferred list and must not be kept as well.
class ComposeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reports.clear();
        analyser_callback = record;
    }
    void TearDown() override
    {
        // Runs even when an ASSERT has left the test early, so whatever was kept by then is still
        // destroyed.
        for (TypeNode *type : results)
            destroy_type(type, nullptr);
        release_list(RELEASE_COMPOSITION, nullptr, 1);
    }
    // Results are destroyed after the test.
    TypeNode *keep(TypeNode *type)
    {
        // Keep only the outermost node of a tree. Returning the argument lets the call wrap an
        // expression inside a check.
        results.push_back(type);
        return type;
    }
    std::vector<TypeNode *> results;
};

// The name keeps the order as written, while width and sign come from the combination: long
// unsigned stays "long unsigned" but has 32 bits, positive because unsigned.
TEST_F(ComposeTest, IntegerSpecifierWords)
{
    struct Case {
        std::vector<std::string> words;
        int bits;
        int isChar;
    } cases[] = {
        {{"long", "long"}, -64, 0},
        {{"unsigned", "long", "long"}, 64, 0},
        {{"long", "unsigned"}, 32, 0},
        {{"signed", "char"}, -8, 1},
        {{"unsigned", "char"}, 8, 1},
        {{"short", "int"}, -16, 0},
        {{"unsigned", "short"}, 16, 0},
        {{"short", "unsigned"}, 16, 0},
        {{"long", "int"}, -32, 0},
        {{"long", "long", "int"}, -64, 0},
        {{"long", "unsigned", "int"}, 32, 0},
        {{"unsigned", "long", "long", "int"}, 64, 0},
        {{"signed", "short", "int"}, -16, 0},
    };
    for (const Case &c : cases) {
        // Kept before the assertions, so a failed one does not leak the node.
        TypeNode *type = keep(specifiers(c.words));
        ASSERT_NE(type, nullptr) << joined(c.words);
        ASSERT_EQ(type->kind, KIND_INTEGER);
        EXPECT_STREQ(type->asInteger()->name, joined(c.words).c_str());
        EXPECT_EQ(type->asInteger()->bits, c.bits) << joined(c.words);
        EXPECT_EQ(type->asInteger()->isChar, c.isChar) << joined(c.words);
    }
    EXPECT_TRUE(reports.empty());
}

// Each pair must give null and exactly one warning naming both words. The pairs have two words
// because null is taken as an absent operand: a third word to the left would simply be returned as
// the result.
TEST_F(ComposeTest, ImpossibleIntegerCombinationsWarn)
{
    const std::vector<std::vector<std::string>> cases = {
        {"unsigned", "signed"}, {"signed", "unsigned"}, {"short", "long"},
        {"long", "short"},      {"unsigned", "unsigned"}, {"int", "int"},
        {"char", "int"},
    };
    for (const auto &words : cases) {
        reports.clear();
        EXPECT_EQ(specifiers(words), nullptr);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, MSG_WARNING);
        EXPECT_EQ(reports[0].code, "CONSTRUCT");
        EXPECT_EQ(reports[0].text, joined(words));
    }
}

// Changes the sizes so that widths fixed in the composer would show up: long becomes 64 bits and
// short 8.
TEST_F(ComposeTest, WidthsComeFromTheTargetSettings)
{
    target_sizes[TARGET_LONG] = 64;
    target_sizes[TARGET_SHORT] = 8;
    TypeNode *l = keep(specifiers({"long", "int"}));
    TypeNode *ul = keep(specifiers({"unsigned", "long"}));
    TypeNode *s = keep(specifiers({"short", "int"}));
    // The sizes are global, so they go back as soon as the types are built. The nodes hold their
    // own widths, and the checks below still see the changed ones.
    target_sizes[TARGET_LONG] = 32;
    target_sizes[TARGET_SHORT] = 16;
    EXPECT_EQ(l->asInteger()->bits, -64);
    EXPECT_EQ(ul->asInteger()->bits, 64);
    EXPECT_EQ(s->asInteger()->bits, -8);
}

TEST_F(ComposeTest, LongDoubleAndBadFloats)
{
    TypeNode *ld = keep(specifiers({"long", "double"}));
    ASSERT_EQ(ld->kind, KIND_FLOAT);
    EXPECT_STREQ(ld->asFloat()->name, "long double");
    EXPECT_TRUE(reports.empty());

    // reports is not cleared between these two calls, so the count of two below covers one warning
    // from each.
    EXPECT_EQ(specifiers({"int", "double"}), nullptr);
    EXPECT_EQ(specifiers({"float", "double"}), nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].code, "CONSTRUCT");
    EXPECT_EQ(reports[0].text, "");
}

// The modifier becomes the root with the integer below it, and applied stays 0. The next test
// shows the other order, where the integer stays the root.
TEST_F(ComposeTest, ModifierWrittenFirstWrapsTheType)
{
    TypeNode *type = keep(specifiers({"const", "int"}));
    ASSERT_EQ(type->kind, KIND_MODIFIER);
    EXPECT_STREQ(type->asModifier()->word, "const");
    EXPECT_EQ(type->asModifier()->applied, 0);
    ASSERT_NE(type->asModifier()->modified, nullptr);
    EXPECT_EQ(type->asModifier()->modified->kind, KIND_INTEGER);
}

// Here the modifier hangs from the integer's qualifiers with applied set to 1 and modified null,
// so code looking for const has to check both places.
TEST_F(ComposeTest, ModifierWrittenAfterABasicTypeQualifiesIt)
{
    TypeNode *type = keep(specifiers({"int", "const"}));
    ASSERT_EQ(type->kind, KIND_INTEGER);
    ASSERT_NE(type->qualifiers, nullptr);
    EXPECT_STREQ(type->qualifiers->asModifier()->word, "const");
    EXPECT_EQ(type->qualifiers->asModifier()->applied, 1);
    EXPECT_EQ(type->qualifiers->asModifier()->modified, nullptr);

    // Two qualifiers after the type merge their words.
    TypeNode *both = keep(C_compose_type(specifiers({"int", "const"}), modifier("volatile"), "t.c", 1));
    ASSERT_EQ(both->kind, KIND_INTEGER);
    EXPECT_STREQ(both->qualifiers->asModifier()->word, "const volatile");
    EXPECT_EQ(both->qualifiers->asModifier()->modified, nullptr);

    // long const double: the qualifier moves to the composed float.
    TypeNode *ld = keep(specifiers({"long", "const", "double"}));
    ASSERT_EQ(ld->kind, KIND_FLOAT);
    EXPECT_STREQ(ld->asFloat()->name, "long double");
    ASSERT_NE(ld->qualifiers, nullptr);
    EXPECT_STREQ(ld->qualifiers->asModifier()->word, "const");
    EXPECT_TRUE(reports.empty());
}

TEST_F(ComposeTest, ConsecutiveModifiersMergeIntoOne)
{
    TypeNode *type = keep(specifiers({"const", "volatile", "int"}));
    ASSERT_EQ(type->kind, KIND_MODIFIER);
    EXPECT_STREQ(type->asModifier()->word, "const volatile");
    ASSERT_NE(type->asModifier()->modified, nullptr);
    EXPECT_EQ(type->asModifier()->modified->kind, KIND_INTEGER);

    // With no type in the list, the words still merge into one modifier whose modified stays null,
    // ready for a type to come.
    TypeNode *words = keep(specifiers({"const", "volatile", "near"}));
    EXPECT_STREQ(words->asModifier()->word, "const volatile near");
    EXPECT_EQ(words->asModifier()->modified, nullptr);

    // A modified modifier composes inside first: const (int volatile).
    TypeNode *nested = keep(C_compose_type(specifiers({"const", "int"}), modifier("volatile"), "t.c", 1));
    ASSERT_EQ(nested->kind, KIND_MODIFIER);
    EXPECT_STREQ(nested->asModifier()->word, "const");
    EXPECT_STREQ(nested->asModifier()->modified->qualifiers->asModifier()->word, "volatile");
}

// A struct node belongs to the symbol table and is shared by its users. A modifier on either side
// therefore wraps it in a new node and leaves the node itself as it was.
TEST_F(ComposeTest, ModifiersOverNamedTypes)
{
    SymbolTable table;
    auto *info = new RecordInfo(I("S"), 0, nullptr, nullptr);
    insert_entries(new TableEntry(new Symbol(nullptr, new TypeNode(KIND_STRUCT, info), nullptr)), &table, "t.c", 1);
    TypeNode *s = lookup_tag(I("S"), &table, KIND_STRUCT)->symbol->type;

    TypeNode *after = C_compose_type(s, modifier("const"), "t.c", 1);
    ASSERT_EQ(after->kind, KIND_MODIFIER);
    // The same pointer, not a copy. For const after the struct, applied is 1 although the modifier
    // wraps, unlike the qualifiers of a basic type.
    EXPECT_EQ(after->asModifier()->modified, s);
    EXPECT_EQ(after->asModifier()->applied, 1);
    keep(after);

    TypeNode *before = C_compose_type(modifier("const"), s, "t.c", 1);
    ASSERT_EQ(before->kind, KIND_MODIFIER);
    EXPECT_EQ(before->asModifier()->modified, s);
    keep(before);

    // A typedef after a basic type: both dropped, silently.
    auto *t = new TypeNode(KIND_TYPEDEF, new TypedefInfo(I("T"), nullptr));
    TypeNode *i = integer("int", -32);
    EXPECT_EQ(C_compose_type(i, t, "t.c", 1), nullptr);
    EXPECT_TRUE(is_deferred(i, RELEASE_COMPOSITION));
    EXPECT_TRUE(is_deferred(t, RELEASE_COMPOSITION));
    // A struct after a basic type is a bad construction; the table's node stays.
    EXPECT_EQ(C_compose_type(integer("int", -32), s, "t.c", 1), nullptr);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].code, "CONSTRUCT");
    release_list(RELEASE_COMPOSITION, &table, 1);
    EXPECT_EQ(lookup_tag(I("S"), &table, KIND_STRUCT)->symbol->type, s);
    // The typedef node is still there after the release, so the test ends it here itself.
    destroy_type(t, nullptr, TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
    // Both kept modifiers point at the table's struct, so they go before clear_table. Emptying
    // results then stops TearDown from destroying them again.
    for (TypeNode *type : results)
        destroy_type(type, nullptr);
    results.clear();
    clear_table(&table);
}

// The result is the modified return type and not a function: the function node is dropped onto the
// deferred list.
TEST_F(ComposeTest, ModifierAfterAFunctionAppliesToItsReturnType)
{
    auto *function = new TypeNode(KIND_FUNCTION, new FunctionInfo(integer("int", -32), 0, nullptr, nullptr));
    TypeNode *type = keep(C_compose_type(function, modifier("const"), "t.c", 1));
    ASSERT_EQ(type->kind, KIND_MODIFIER);
    EXPECT_EQ(type->asModifier()->modified->kind, KIND_INTEGER);
    EXPECT_TRUE(is_deferred(function, RELEASE_COMPOSITION));
}

TEST_F(ComposeTest, PointerAndFunctionTakeTheTypeAsTarget)
{
    TypeNode *p = pointer();
    TypeNode *q = pointer();
    // Builds a pointer to a pointer with the inner target open. Composing int must walk past p and
    // fill q, giving int **, and return the same root p.
    p->asPointer()->target = q;
    TypeNode *i = integer("int", -32);
    EXPECT_EQ(keep(C_compose_type(i, p, "t.c", 1)), p);
    EXPECT_EQ(q->asPointer()->target, i);

    auto *f = new TypeNode(KIND_FUNCTION, new FunctionInfo(nullptr, 0, nullptr, nullptr));
    TypeNode *v = new TypeNode(KIND_VOID, nullptr);
    EXPECT_EQ(keep(C_compose_type(v, f, "t.c", 1)), f);
    EXPECT_EQ(f->asFunction()->returnType, v);

    // int * const: the qualifier joins the pointer.
    TypeNode *cp = keep(C_compose_type(pointer(), modifier("const"), "t.c", 1));
    ASSERT_EQ(cp->kind, KIND_POINTER);
    EXPECT_STREQ(cp->qualifiers->asModifier()->word, "const");
    EXPECT_TRUE(reports.empty());
}

// A base type goes to the innermost open end, so the declarator can be built first and int added
// last.
TEST_F(ComposeTest, ArrayDimensionsNestInWritingOrder)
{
    // a[2][3]: the declarator composes each new suffix into the existing type.
    TypeNode *a = C_compose_type(C_compose_type(nullptr, array("2"), "t.c", 1), array("3"), "t.c", 1);
    TypeNode *type = keep(C_compose_type(integer("int", -32), a, "t.c", 1));
    ASSERT_EQ(type->kind, KIND_ARRAY);
    EXPECT_STREQ(type->asArray()->boundText, "2");
    TypeNode *inner = type->asArray()->element;
    ASSERT_EQ(inner->kind, KIND_ARRAY);
    EXPECT_STREQ(inner->asArray()->boundText, "3");
    EXPECT_EQ(inner->asArray()->element->kind, KIND_INTEGER);

    // (*p)[3][4]: the second dimension goes below the pointed-to array.
    TypeNode *p = C_compose_type(array("3"), pointer(), "t.c", 1);
    p = C_compose_type(p, array("4"), "t.c", 1);
    p = keep(C_compose_type(integer("int", -32), p, "t.c", 1));
    ASSERT_EQ(p->kind, KIND_POINTER);
    TypeNode *three = p->asPointer()->target;
    ASSERT_EQ(three->kind, KIND_ARRAY);
    EXPECT_STREQ(three->asArray()->boundText, "3");
    TypeNode *four = three->asArray()->element;
    ASSERT_EQ(four->kind, KIND_ARRAY);
    EXPECT_STREQ(four->asArray()->boundText, "4");
    EXPECT_EQ(four->asArray()->element->kind, KIND_INTEGER);

    // *q[5]: an array of pointers.
    TypeNode *q = keep(C_compose_type(integer("int", -32), C_compose_type(pointer(), array("5"), "t.c", 1), "t.c", 1));
    ASSERT_EQ(q->kind, KIND_ARRAY);
    EXPECT_EQ(q->asArray()->element->kind, KIND_POINTER);
    EXPECT_EQ(q->asArray()->element->asPointer()->target->kind, KIND_INTEGER);
}

// Lets callers start from null and compose in a loop without a special case for the first part.
// The other operand comes back as the same node, so it is kept once.
TEST_F(ComposeTest, AbsentOperandGivesTheOther)
{
    TypeNode *i = integer("int", -32);
    EXPECT_EQ(C_compose_type(i, nullptr, "t.c", 1), i);
    EXPECT_EQ(C_compose_type(nullptr, i, "t.c", 1), i);
    EXPECT_EQ(C_compose_type(nullptr, nullptr, "t.c", 1), nullptr);
    keep(i);
    EXPECT_TRUE(reports.empty());
}

// A null result does not hand the operands back: both go on the deferred list, so the caller must
// neither reuse nor destroy them.
TEST_F(ComposeTest, BadConstructionsDropBothOperands)
{
    struct Case {
        TypeNode *left;
        TypeNode *right;
        const char *text;
    } cases[] = {
        {integer("int", -32), new TypeNode(KIND_ELLIPSIS, nullptr), "C_compose_type"},
        {integer("int", -32), new TypeNode(KIND_VOID, nullptr), ""},
        {pointer(), integer("int", -32), ""},
        {new TypeNode(KIND_VOID, nullptr), new TypeNode(KIND_FLOAT, new FloatInfo(I("double"))), ""},
    };
    for (const Case &c : cases) {
        reports.clear();
        EXPECT_EQ(C_compose_type(c.left, c.right, "t.c", 1), nullptr);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].kind, MSG_WARNING);
        EXPECT_EQ(reports[0].code, "CONSTRUCT");
        EXPECT_EQ(reports[0].text, c.text);
        EXPECT_TRUE(is_deferred(c.left, RELEASE_COMPOSITION));
        EXPECT_TRUE(is_deferred(c.right, RELEASE_COMPOSITION));
    }
    // const void is fine.
    reports.clear();
    keep(specifiers({"const", "void"}));
    EXPECT_TRUE(reports.empty());
}

// These report MSG_INTERNAL, where the pairs above give a warning. The recording callback returns,
// so three such errors can be counted in one run.
TEST_F(ComposeTest, UnknownCombinationsAreInternalErrors)
{
    TypeNode *strange = new TypeNode(static_cast<TypeKind>(12), nullptr);
    EXPECT_EQ(C_compose_type(integer("int", -32), strange, "t.c", 1), nullptr);
    EXPECT_EQ(C_compose_type(new TypeNode(KIND_ELLIPSIS, nullptr), pointer(), "t.c", 1), nullptr);
    EXPECT_EQ(C_compose_type(new TypeNode(KIND_ELLIPSIS, nullptr), modifier("const"), "t.c", 1), nullptr);
    ASSERT_EQ(reports.size(), 3u);
    for (const Report &r : reports) {
        EXPECT_EQ(r.kind, MSG_INTERNAL);
        EXPECT_EQ(r.code, "ERRINTERN");
        EXPECT_EQ(r.text, "C_compose_type");
    }
    // A kind outside the model is nothing to destroy: the test frees it.
    release_list(RELEASE_COMPOSITION, nullptr, 1);
    // Comes after the release, so the deferred list is not walked while it could still point at a
    // deleted node.
    delete strange;
}

// Uses no fixture, since it needs the real reporter. EXPECT_EXIT runs the call in a child process,
// so exit code 9 ends that process and not the test run.
TEST(ComposeDeathTest, InternalErrorEndsTheRunUnderTheReporter)
{
    analyser_callback = report_message;
    EXPECT_EXIT(C_compose_type(new TypeNode(KIND_ELLIPSIS, nullptr), pointer(), "t.c", 4),
                ::testing::ExitedWithCode(9), "");
}

// Composing, copying and destroying must all loop instead of recursing: one call frame per level
// could overflow the stack at this depth. Destroying is exercised in TearDown.
TEST_F(ComposeTest, DeepDeclaratorsUseNoStack)
{
    // A chain of 200,000 pointers and one of 200,000 arrays.
    TypeNode *pointers = nullptr;
    TypeNode *arrays = nullptr;
    for (int i = 0; i < 200000; ++i) {
        TypeNode *p = pointer();
        // Each new node goes on top of the chain, so building takes no walk. The first node made
        // stays innermost, with the open end that the base type has to reach.
        p->asPointer()->target = pointers;
        pointers = p;
        TypeNode *a = array("1");
        a->asArray()->element = arrays;
        arrays = a;
    }
    TypeNode *p = keep(C_compose_type(integer("int", -32), pointers, "t.c", 1));
    TypeNode *a = keep(C_compose_type(integer("char", -8, 1), arrays, "t.c", 1));
    TypeNode *copy = keep(copy_type(nullptr, a, nullptr, 0, nullptr, nullptr));
    int depth = 0;
    // Stops at the char below the last array, so the count shows that the copy has every level.
    for (TypeNode *node = copy; node->kind == KIND_ARRAY; node = node->asArray()->element)
        ++depth;
    EXPECT_EQ(depth, 200000);
    EXPECT_EQ(p->kind, KIND_POINTER);
}

}  // namespace
