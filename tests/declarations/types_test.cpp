/*
 * Exercises building, copying and destroying type descriptions, with ownership as the common
 * thread. The cases make nodes by hand, pass them to copy_type or destroy_type, and check both the
 * result and what had to stay untouched. Structs, enums and typedefs held by a symbol table are
 * shared by a plain copy and duplicated by a deep one, so those cases run on a fixture with its
 * own table. Enumerator value texts and release lists are global and can outlive a case, which is
 * why counts are compared with one taken beforehand.
 */
#include "declarations/types.h"

#include "declarations/symbol_table.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Equal texts have to give the same pointer, because many checks below compare names with
// EXPECT_EQ on const char *, which compares addresses and not characters.
const char *I(const char *text) { return intern_text(text); }

TypeNode *integer(const char *name = "int", int bits = -32, int isChar = 0)
{
    return new TypeNode(KIND_INTEGER, new IntegerInfo(I(name), bits, isChar));
}

TypeNode *modifier(const char *word, TypeNode *modified = nullptr)
{
    auto *info = new ModifierInfo(I(word));
    info->modified = modified;
    return new TypeNode(KIND_MODIFIER, info);
}

// Links the enumerators both ways in the order given and hands back both ends, as EnumInfo takes
// them. A null value stands for an enumerator without an explicit value; an empty list leaves both
// ends null.
Enumerator *chain(std::vector<std::pair<const char *, const char *>> items, Enumerator **last)
{
    Enumerator *first = nullptr;
    *last = nullptr;
    for (const auto &[name, value] : items) {
        auto *e = new Enumerator(I(name), value ? new ValueText(I(value)) : nullptr);
        // *last is still the former tail here, so it may move on only after both links are made.
        // For the first item the conditional picks first as the target of the assignment, later
        // the tail's next.
        e->previous = *last;
        (*last ? (*last)->next : first) = e;
        *last = e;
    }
    return first;
}

TEST(TypeRecords, CreationValues)
{
    TypeNode node(KIND_VOID, nullptr);
    EXPECT_EQ(node.qualifiers, nullptr);

    FunctionInfo function(nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(function.defined, 0);
    EXPECT_EQ(function.bodyText, nullptr);
    ModifierInfo modifierInfo(I("const"));
    EXPECT_EQ(modifierInfo.applied | modifierInfo.marked, 0);
    Enumerator enumerator(I("E"));
    EXPECT_EQ(enumerator.valueStatus, ENUM_VALUE_UNKNOWN);
    EXPECT_EQ(enumerator.value, pint_zero);
    Member member(nullptr);
    EXPECT_EQ(member.bitWidthText, nullptr);

    // The Symbol constructor takes its unit from this global, so it has to be set before the
    // symbol is built.
    current_unit = I("unit.c");
    Symbol symbol(I("x"), nullptr, nullptr);
    EXPECT_EQ(symbol.unit, I("unit.c"));
    EXPECT_EQ(symbol.storage, 0);
}

TEST(ValueTexts, ImageCopyAndRelease)
{
    // {1, {2, 3}, x}
    auto *inner = new ValueText(2, new ValueText(I("2")));
    inner->first->next = new ValueText(I("3"));
    // The counts 2 and 3 are given up front, while the siblings are linked by hand and must agree
    // with them. The next of inner leads on to x in the outer list, its first leads down to 2 and
    // 3.
    auto *outer = new ValueText(3, new ValueText(I("1")));
    outer->first->next = inner;
    inner->next = new ValueText(I("x"));
    EXPECT_EQ(value_text_image(outer), "{1, {2, 3}, x}");
    ValueText *copy = copy_value_text(outer);
    EXPECT_NE(copy, outer);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(value_text_image(copy), "{1, {2, 3}, x}");
    release_value_text(outer);
    EXPECT_EQ(value_text_image(copy), "{1, {2, 3}, x}");
    release_value_text(copy);
    // No value at all gives an empty image, while a list without elements still gives its braces.
    EXPECT_EQ(value_text_image(nullptr), "");
    ValueText empty(0, nullptr);
    EXPECT_EQ(value_text_image(&empty), "{}");
}

// An enumerator without a value continues from the last explicit one, or from 0 when there is
// none. After 5 comes 5+1; X << 2 goes into parentheses as a base, since + binds tighter than <<,
// and the offset grows from 1 to 2. The text " 7 " keeps its blanks for its own enumerator but is
// trimmed as a base, giving 7+1.
TEST(EnumeratorValues, CountOnFromTheLastExplicitValue)
{
    struct Case {
        std::vector<std::pair<const char *, const char *>> enumerators;
        std::vector<const char *> texts;
    } cases[] = {
        {{{"A1", nullptr}, {"B1", "5"}, {"C1", nullptr}}, {"0", "5", "5+1"}},
        {{{"A2", nullptr}, {"B2", nullptr}, {"C2", "X << 2"}, {"D2", nullptr}, {"E2", nullptr}},
         {"0", "1", "X << 2", "(X << 2)+1", "(X << 2)+2"}},
        {{{"A3", " 7 "}, {"B3", nullptr}}, {" 7 ", "7+1"}},
    };
    for (const Case &c : cases) {
        Enumerator *last = nullptr;
        Enumerator *first = chain(c.enumerators, &last);
        // Earlier cases may have left texts behind, so the growth is checked and not the total.
        // Constructing the EnumInfo adds the texts, one for each enumerator.
        const int before = enumerator_value_count();
        auto *info = new EnumInfo(I("E"), static_cast<int32_t>(c.enumerators.size()), first, last);
        EXPECT_EQ(enumerator_value_count(), before + static_cast<int>(c.texts.size()));
        for (std::size_t i = 0; i < c.texts.size(); ++i)
            EXPECT_STREQ(enumerator_value_text(c.enumerators[i].first), c.texts[i]);
        TypeNode type(KIND_ENUM, info);
        // The node is on the stack: this flag releases the enum's content, and TOP_FREE_NODE must
        // stay out.
        destroy_type(&type, nullptr, TOP_OWNED_AGGREGATE);
    }
}

TEST(EnumeratorValues, LatestPushWinsAndWordsAreFoundInsideTexts)
{
    push_enumerator_value("N", "1");
    push_enumerator_value("N", "2");
    EXPECT_STREQ(enumerator_value_text("N"), "2");
    const char *bound = "N+M";
    // The length limits the name to the start of the text, so a word can be looked up inside a
    // bound: 1 takes N out of N+M, while 3 takes all of N+M, which is no enumerator's name.
    EXPECT_STREQ(enumerator_value_text(bound, 1), "2");
    EXPECT_EQ(enumerator_value_text(bound, 3), nullptr);
    EXPECT_EQ(enumerator_value_text("unknown"), nullptr);
    EXPECT_EQ(enumerator_value_text(nullptr), nullptr);
}

TEST(EnumeratorValues, NoneWhileCollectingNames)
{
    // The flag counts while the EnumInfo is constructed, so it is set before and put back right
    // after; left at 1, it would keep later enums from getting value texts.
    collecting_names = 1;
    Enumerator *last = nullptr;
    Enumerator *first = chain({{"Quiet", nullptr}}, &last);
    const int before = enumerator_value_count();
    TypeNode type(KIND_ENUM, new EnumInfo(I("Q"), 1, first, last));
    collecting_names = 0;
    EXPECT_EQ(enumerator_value_count(), before);
    EXPECT_EQ(enumerator_value_text("Quiet"), nullptr);
    destroy_type(&type, nullptr, TOP_OWNED_AGGREGATE);
}

// ---------------------------------------------------------------------------------------------
// copy_type

TEST(CopyType, BasicNodesAndTheirQualifiersAreCopied)
{
    TypeNode *source = integer("unsigned", 32);
    source->qualifiers = modifier("const");
    source->qualifiers->asModifier()->applied = 1;
    // With a null destination copy_type makes a new node, which the caller must destroy. The 0
    // asks for a plain copy, and the last two arguments pair an owner copy with its source, as
    // OwnerCopyReplacesTheOwnerSource shows.
    TypeNode *copy = copy_type(nullptr, source, nullptr, 0, nullptr, nullptr);
    ASSERT_NE(copy, source);
    EXPECT_NE(copy->detail, source->detail);
    EXPECT_EQ(copy->asInteger()->name, I("unsigned"));
    EXPECT_EQ(copy->asInteger()->bits, 32);
    ASSERT_NE(copy->qualifiers, nullptr);
    EXPECT_NE(copy->qualifiers, source->qualifiers);
    EXPECT_EQ(copy->qualifiers->asModifier()->applied, 1);
    // Both are destroyed in full, so a detail or qualifier that they still shared would be
    // released twice.
    destroy_type(source, nullptr);
    destroy_type(copy, nullptr);

    TypeNode *f = new TypeNode(KIND_FLOAT, new FloatInfo(I("double")));
    TypeNode *v = new TypeNode(KIND_VOID, nullptr);
    TypeNode *e = new TypeNode(KIND_ELLIPSIS, nullptr);
    for (TypeNode *node : {f, v, e}) {
        TypeNode *c = copy_type(nullptr, node, nullptr, 0, nullptr, nullptr);
        EXPECT_EQ(c->kind, node->kind);
        if (node == f) {
            EXPECT_STREQ(c->asFloat()->name, "double");
        }
        destroy_type(c, nullptr);
        destroy_type(node, nullptr);
    }
    EXPECT_EQ(copy_type(nullptr, nullptr, nullptr, 1, nullptr, nullptr), nullptr);
}

TEST(CopyType, ArraysFunctionsAndModifiers)
{
    auto *arrayInfo = new ArrayInfo(integer(), I("N+1"));
    arrayInfo->initValue = new ValueText(1, new ValueText(I("7")));
    TypeNode *array = new TypeNode(KIND_ARRAY, arrayInfo);
    TypeNode *arrayCopy = copy_type(nullptr, array, nullptr, 0, nullptr, nullptr);
    const ArrayInfo *a = arrayCopy->asArray();
    // The bound text is interned, so source and copy may hold the same pointer. The initial value
    // gets nodes of its own, even with the deep flag at 0.
    EXPECT_EQ(a->boundText, I("N+1"));
    ASSERT_NE(a->initValue, nullptr);
    EXPECT_NE(a->initValue, arrayInfo->initValue);
    EXPECT_EQ(value_text_image(a->initValue), "{7}");
    EXPECT_NE(a->element, arrayInfo->element);
    destroy_type(array, nullptr);
    destroy_type(arrayCopy, nullptr);

    auto *parameter = new Parameter(new Symbol(I("p"), integer(), I("service")));
    auto *second = new Parameter(new Symbol(nullptr, new TypeNode(KIND_ELLIPSIS, nullptr), nullptr));
    parameter->next = second;
    second->previous = parameter;
    auto *functionInfo = new FunctionInfo(integer("long", -32), 2, parameter, second);
    functionInfo->bodyText = I("{ }");
    functionInfo->defined = 1;
    TypeNode *function = new TypeNode(KIND_FUNCTION, functionInfo);
    TypeNode *functionCopy = copy_type(nullptr, function, nullptr, 0, nullptr, nullptr);
    const FunctionInfo *f = functionCopy->asFunction();
    EXPECT_EQ(f->paramCount, 2);
    EXPECT_EQ(f->bodyText, I("{ }"));
    EXPECT_EQ(f->defined, 1);
    EXPECT_STREQ(f->returnType->asInteger()->name, "long");
    ASSERT_NE(f->firstParam, nullptr);
    EXPECT_NE(f->firstParam, parameter);
    EXPECT_EQ(f->firstParam->symbol->name, I("p"));
    EXPECT_NE(f->firstParam->symbol->type, parameter->symbol->type);
    // These two checks together show that the links run inside the copy in both directions and do
    // not lead back to the source's parameters.
    EXPECT_EQ(f->lastParam, f->firstParam->next);
    EXPECT_EQ(f->lastParam->previous, f->firstParam);
    EXPECT_EQ(f->lastParam->symbol->type->kind, KIND_ELLIPSIS);
    destroy_type(function, nullptr);
    destroy_type(functionCopy, nullptr);

    TypeNode *mod = modifier("const", integer());
    mod->asModifier()->applied = 1;
    mod->asModifier()->marked = 1;
    TypeNode *modCopy = copy_type(nullptr, mod, nullptr, 0, nullptr, nullptr);
    EXPECT_EQ(modCopy->asModifier()->word, I("const"));
    EXPECT_EQ(modCopy->asModifier()->applied, 1);
    EXPECT_EQ(modCopy->asModifier()->marked, 1);
    EXPECT_NE(modCopy->asModifier()->modified, mod->asModifier()->modified);
    destroy_type(mod, nullptr);
    destroy_type(modCopy, nullptr);
}

// Inserted types stay with the table until TearDown clears it, whereas a copy taken out of it
// belongs to the case and is destroyed there.
class TableTypes : public ::testing::Test {
protected:
    void TearDown() override { clear_table(&table); }

    TypeNode *insert_record(TypeKind kind, const char *tag, std::vector<std::pair<const char *, TypeNode *>> members)
    {
        Member *first = nullptr;
        Member *last = nullptr;
        for (const auto &[name, type] : members) {
            auto *m = new Member(new Symbol(I(name), type, nullptr));
            m->previous = last;
            (last ? last->next : first) = m;
            last = m;
        }
        auto *info = new RecordInfo(I(tag), static_cast<int32_t>(members.size()), first, last);
        // If the table already has the tag, it can complete its own node, as the second insertion
        // of Node shows. The type must be read from the returned entry, since the node passed in
        // may not be the one that stays.
        TableEntry *e = insert_entries(new TableEntry(new Symbol(nullptr, new TypeNode(kind, info), nullptr)),
                                       &table, "t.c", 1);
        return e->symbol->type;
    }

    SymbolTable table;
};

TEST_F(TableTypes, AggregatesAreSharedUnlessDeep)
{
    TypeNode *s = insert_record(KIND_STRUCT, "S", {{"a", integer()}});
    EXPECT_EQ(copy_type(nullptr, s, &table, 0, nullptr, nullptr), s);
    TypeNode *p = new TypeNode(KIND_POINTER, new PointerInfo(s));
    TypeNode *pc = copy_type(nullptr, p, &table, 1, nullptr, nullptr);
    EXPECT_NE(pc, p);
    EXPECT_EQ(pc->asPointer()->target, s);  // the pointer's target is never copied deep
    destroy_type(p, &table);
    destroy_type(pc, &table);
    EXPECT_EQ(s->asRecord()->firstMember->symbol->name, I("a"));
}

TEST_F(TableTypes, DeepCopyOfAStructCopiesMembersAndPointsSelfReferencesToTheCopy)
{
    // The first insertion has no members; it gives the next pointer a node to refer to. The second
    // one fills that same node, as the check on full confirms.
    TypeNode *s = insert_record(KIND_STRUCT, "Node", {});
    TypeNode *full = insert_record(
        KIND_STRUCT, "Node", {{"value", integer()}, {"next", new TypeNode(KIND_POINTER, new PointerInfo(s))}});
    ASSERT_EQ(full, s);
    // Unlike a name, this text is a separate allocation for each member, so the copy must hold
    // equal characters at another address.
    s->asRecord()->firstMember->bitWidthText = strdup(" 3");
    TypeNode *copy = copy_type(nullptr, s, &table, 1, nullptr, nullptr);
    ASSERT_NE(copy, s);
    const RecordInfo *r = copy->asRecord();
    EXPECT_EQ(r->tag, I("Node"));
    EXPECT_EQ(r->memberCount, 2);
    EXPECT_STREQ(r->firstMember->bitWidthText, " 3");
    EXPECT_NE(r->firstMember->bitWidthText, s->asRecord()->firstMember->bitWidthText);
    // The self pointer points to the copy, since the copy is the struct being copied.
    EXPECT_EQ(r->lastMember->symbol->type->asPointer()->target, copy);
    EXPECT_EQ(s->asRecord()->lastMember->symbol->type->asPointer()->target, s);
    // One flag lets the copy's content go, the other the node itself. The self pointer inside
    // leads back to the copy, so its target must not be destroyed along with it.
    destroy_type(copy, &table, TOP_OWNED_AGGREGATE | TOP_FREE_NODE);
}

TEST_F(TableTypes, OwnerCopyReplacesTheOwnerSource)
{
    TypeNode *s = insert_record(KIND_STRUCT, "S", {});
    auto *member = new Member(new Symbol(I("self"), new TypeNode(KIND_POINTER, new PointerInfo(nullptr)), nullptr));
    auto *info = new RecordInfo(I("S"), 1, member, member);
    TypeNode added(KIND_STRUCT, info);
    member->symbol->type->asPointer()->target = &added;
    // Completing the table's node from a separate definition: references to the definition go to
    // the table's node.
    destroy_type(s, &table, TOP_OWNED_AGGREGATE);
    // The content of s has just been released but its node kept, so the copy fills it in place and
    // the address held by the table's entry stays good. The last pair turns pointers to added into
    // pointers to s.
    copy_type(s, &added, &table, 1, s, &added);
    EXPECT_EQ(s->kind, KIND_STRUCT);
    EXPECT_EQ(s->asRecord()->firstMember->symbol->type->asPointer()->target, s);
    destroy_type(&added, &table, TOP_OWNED_AGGREGATE);
}

TEST_F(TableTypes, EnumDeepCopyDuplicatesValueTexts)
{
    Enumerator *last = nullptr;
    Enumerator *first = chain({{"RED", nullptr}, {"GREEN", "4"}}, &last);
    TableEntry *e = insert_entries(
        new TableEntry(new Symbol(nullptr, new TypeNode(KIND_ENUM, new EnumInfo(I("Colour"), 2, first, last)), nullptr)),
        &table, "t.c", 1);
    TypeNode *type = e->symbol->type;
    EXPECT_EQ(copy_type(nullptr, type, &table, 0, nullptr, nullptr), type);
    const int before = enumerator_value_count();
    TypeNode *copy = copy_type(nullptr, type, &table, 1, nullptr, nullptr);
    EXPECT_EQ(enumerator_value_count(), before);  // copies compute no value texts
    const EnumInfo *info = copy->asEnum();
    EXPECT_EQ(info->tag, I("Colour"));
    EXPECT_EQ(info->count, 2);
    EXPECT_EQ(info->firstEnumerator->name, I("RED"));
    EXPECT_EQ(info->firstEnumerator->valueText, nullptr);
    ASSERT_NE(info->lastEnumerator->valueText, nullptr);
    EXPECT_NE(info->lastEnumerator->valueText, last->valueText);
    EXPECT_EQ(value_text_image(info->lastEnumerator->valueText), "4");
    EXPECT_EQ(info->lastEnumerator->previous, info->firstEnumerator);
    destroy_type(copy, &table, TOP_OWNED_AGGREGATE | TOP_FREE_NODE);
}

TEST_F(TableTypes, TypedefCopiesResolveToTheTablesNode)
{
    auto *symbol = new Symbol(I("T"), nullptr, nullptr);
    symbol->type = new TypeNode(KIND_TYPEDEF, new TypedefInfo(I("T"), integer()));
    TableEntry *e = insert_entries(new TableEntry(symbol), &table, "t.c", 1);
    TypeNode *t = e->symbol->type;
    EXPECT_EQ(copy_type(nullptr, t, &table, 0, nullptr, nullptr), t);
    // A typedef node of another origin resolves to the table's node, or to nothing.
    TypeNode other(KIND_TYPEDEF, new TypedefInfo(I("T"), nullptr));
    // The lookup goes by name: other has a null type and still finds the table's T.
    EXPECT_EQ(copy_type(nullptr, &other, &table, 0, nullptr, nullptr), t);
    other.asTypedef()->name = I("Unknown");
    EXPECT_EQ(copy_type(nullptr, &other, &table, 0, nullptr, nullptr), nullptr);
    delete other.asTypedef();

    // A deep copy duplicates the typedef node and the type it names, so releasing the result takes
    // the typedef flag.
    TypeNode *deep = copy_type(nullptr, t, &table, 1, nullptr, nullptr);
    ASSERT_NE(deep, t);
    EXPECT_EQ(deep->kind, KIND_TYPEDEF);
    EXPECT_EQ(deep->asTypedef()->name, I("T"));
    EXPECT_NE(deep->asTypedef()->type, t->asTypedef()->type);
    EXPECT_EQ(deep->asTypedef()->type->kind, KIND_INTEGER);
    destroy_type(deep, &table, TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
}

// ---------------------------------------------------------------------------------------------
// destroy_type

TEST_F(TableTypes, DestroyKeepsWhatIsNotOwned)
{
    TypeNode *s = insert_record(KIND_STRUCT, "S", {{"a", integer()}});
    destroy_type(s, &table);  // not owned: untouched
    EXPECT_EQ(s->asRecord()->firstMember->symbol->name, I("a"));
    TypeNode t(KIND_TYPEDEF, new TypedefInfo(I("T"), integer()));
    // Without the typedef flag the detail stays. With it the content is released and detail set to
    // null, which leaves no stale pointer in the kept node.
    destroy_type(&t, &table);
    ASSERT_NE(t.detail, nullptr);
    destroy_type(&t, &table, TOP_OWNED_TYPEDEF);  // owned, node kept
    EXPECT_EQ(t.detail, nullptr);
    // A pointer to the struct releases the pointer only; an unknown kind is nothing to do.
    destroy_type(new TypeNode(KIND_POINTER, new PointerInfo(s)), &table, TOP_OWNED_AGGREGATE | TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
    // The TOP_ flags hold for the node passed in and do not carry over to a pointer's target, so
    // the struct survives although the aggregate flag was set.
    EXPECT_EQ(s->asRecord()->memberCount, 1);
    // This node is on the stack, so if its kind were released with TOP_FREE_NODE set, a local
    // variable would be deleted.
    TypeNode strange(static_cast<TypeKind>(12), nullptr);
    destroy_type(&strange, &table, TOP_OWNED_AGGREGATE | TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
}

TEST(FollowTypedefs, EndsOnTheFirstOtherNodeOrOnACycle)
{
    TypeNode i(KIND_INTEGER, nullptr);
    TypeNode a(KIND_TYPEDEF, nullptr);
    TypeNode b(KIND_TYPEDEF, nullptr);
    TypedefInfo ai(I("A"), &b);
    TypedefInfo bi(I("B"), &i);
    a.detail = &ai;
    b.detail = &bi;
    EXPECT_EQ(follow_typedefs(&a), &i);
    EXPECT_EQ(follow_typedefs(&i), &i);
    EXPECT_EQ(follow_typedefs(nullptr), nullptr);
    // Both nodes are typedefs now, so the walk would never meet another kind; it has to notice the
    // cycle and end with null.
    bi.type = &a;  // A -> B -> A
    EXPECT_EQ(follow_typedefs(&a), nullptr);
    ai.type = &a;  // A -> A
    EXPECT_EQ(follow_typedefs(&a), nullptr);
    bi.type = nullptr;
    ai.type = &b;
    EXPECT_EQ(follow_typedefs(&a), nullptr);  // B defines nothing
    // ai and bi are declared after the nodes and so are destroyed first; clearing the details
    // keeps the nodes from pointing at them.
    a.detail = b.detail = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Release lists

TEST(ReleaseLists, StackOrderAndDestruction)
{
    TypeNode *a = integer();
    TypeNode *b = integer();
    defer_release(a, RELEASE_COMPOSITION);
    defer_release(b, RELEASE_COMPOSITION);
    EXPECT_TRUE(is_deferred(a, RELEASE_COMPOSITION));
    EXPECT_FALSE(is_deferred(a, RELEASE_EXPRESSIONS));
    // The node deferred last comes out first, and popping hands it back alive: a and b are used
    // again below.
    EXPECT_EQ(pop_deferred(RELEASE_COMPOSITION), b);
    EXPECT_EQ(pop_deferred(RELEASE_COMPOSITION), a);
    EXPECT_EQ(pop_deferred(RELEASE_COMPOSITION), nullptr);

    // Without destruction only the cells go.
    defer_release(a, RELEASE_EXPRESSIONS);
    release_list(RELEASE_EXPRESSIONS, nullptr, 0);
    EXPECT_FALSE(is_deferred(a, RELEASE_EXPRESSIONS));
    defer_release(a, RELEASE_EXPRESSIONS);
    defer_release(b, RELEASE_EXPRESSIONS);
    release_list(RELEASE_EXPRESSIONS, nullptr, 1);  // LeakSanitizer checks that both nodes are gone
    EXPECT_EQ(pop_deferred(RELEASE_EXPRESSIONS), nullptr);
}

}  // namespace
