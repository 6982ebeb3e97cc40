/*
 * These tests drive the symbol table through hand-built declarations: small builders make types,
 * symbols and entries, the fixture inserts them, and the checks read back lookups, bucket chains
 * and collected reports. Names, units and scopes go through one interning helper, because many
 * checks compare text by pointer. The fixture's setup points the analyser's callback at a
 * file-wide report list, and its teardown releases the composition list and clears the table, so
 * ownership is exercised by each fixture test. The later tests compare the name index with a plain
 * walk over the buckets, under random insertion and removal and with large numbers of names.
 */
#include "declarations/symbol_table.h"

#include "declarations/compose.h"
#include "diagnostics/reporter.h"
#include "support/lex_context.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds copies of the callback's text, so a report can be read after the analyser's own buffers
// have changed.
struct Report {
    int kind;
    std::string code;
    std::string text;
    std::string file;
    int line;
};

// Filled by record and shared by the whole file. SetUp empties it, and tests that check several
// stages clear it between them so that codes() shows only the latest stage.
std::vector<Report> reports;

// Installed as the analyser's callback. A null file becomes an empty string, since building a
// std::string from a null pointer is undefined.
void record(int kind, const char *code, const QString &argument, const char *file, int line)
{
    reports.push_back({kind, code, argument.toStdString(), file ? file : "", line});
}

// Gives the shared copy of a text, so equal texts have equal pointers and EXPECT_EQ on a const
// char * is meaningful. Null stays null, which is how entry() makes an unscoped symbol.
const char *I(const char *text) { return intern_text(text); }

// Each call builds a new node, so two declarations share a type only where a test hands the same
// node to both.
TypeNode *integer(const char *name = "int", int bits = -32)
{
    return new TypeNode(KIND_INTEGER, new IntegerInfo(I(name), bits, 0));
}

// The target is held by pointer, not copied. Passing a node that the table owns therefore gives a
// pointer type that sees later changes to that node.
TypeNode *pointer_to(TypeNode *target) { return new TypeNode(KIND_POINTER, new PointerInfo(target)); }

// A function returning int; each name gives an int parameter (null: unnamed), "void" an unnamed
// void parameter.
TypeNode *function(std::vector<const char *> names)
{
    // The chain is doubly linked. For the first parameter last is still null, so the conditional
    // assignment below sets first; after that it sets the next link of the previous parameter.
    Parameter *first = nullptr;
    Parameter *last = nullptr;
    for (const char *name : names) {
        // The null test must come first: an unnamed parameter is passed as null, and a std::string
        // cannot be built from it.
        const bool isVoid = name && std::string(name) == "void";
        auto *symbol = new Symbol(isVoid ? nullptr : I(name),
                                  isVoid ? new TypeNode(KIND_VOID, nullptr) : integer(), nullptr);
        auto *parameter = new Parameter(symbol);
        parameter->previous = last;
        (last ? last->next : first) = parameter;
        last = parameter;
    }
    // The count is the number of names given, so {"void"} makes a function with a count of 1 while
    // {} makes one with a count of 0 and an empty chain. The parameter count test relies on that
    // difference.
    return new TypeNode(KIND_FUNCTION,
                        new FunctionInfo(integer(), static_cast<int32_t>(names.size()), first, last));
}

// The defaults describe a plain file-level declaration in a.c, the same unit that SetUp makes
// current. Tests override only what they are about: storage class, unit or scope.
TableEntry *entry(const char *name, TypeNode *type, int storage = 0, const char *unit = "a.c",
                  const char *scope = nullptr)
{
    auto *symbol = new Symbol(I(name), type, I(scope));
    symbol->storage = storage;
    symbol->unit = I(unit);
    return new TableEntry(symbol);
}

// The symbol's type is the typedef node itself, not the type it names. That node is what variables
// of the typedef type share, so tests compare its address before and after a redefinition.
TableEntry *typedef_entry(const char *name, TypeNode *type)
{
    return entry(name, new TypeNode(KIND_TYPEDEF, new TypedefInfo(I(name), type)));
}

Member *member(const char *name, TypeNode *type) { return new Member(new Symbol(I(name), type, nullptr)); }

// The symbol has no name, because the tag lives in the RecordInfo. An empty member list stands for
// a forward declaration or a mere reference such as struct S *p, and a non-empty one for a
// definition.
TableEntry *record_entry(TypeKind kind, const char *tag, std::vector<Member *> members,
                         const char *unit = "a.c")
{
    Member *first = nullptr;
    Member *last = nullptr;
    for (Member *m : members) {
        m->previous = last;
        (last ? last->next : first) = m;
        last = m;
    }
    auto *info = new RecordInfo(I(tag), static_cast<int32_t>(members.size()), first, last);
    auto *symbol = new Symbol(nullptr, new TypeNode(kind, info), nullptr);
    symbol->unit = I(unit);
    return new TableEntry(symbol);
}

// A null value means the constant has no written initialiser, so its text must be derived from the
// constants before it. As with records, an empty list acts as a reference or forward declaration.
TableEntry *enum_entry(const char *tag, std::vector<std::pair<const char *, const char *>> enumerators)
{
    Enumerator *first = nullptr;
    Enumerator *last = nullptr;
    for (const auto &[name, value] : enumerators) {
        auto *e = new Enumerator(I(name), value ? new ValueText(I(value)) : nullptr);
        e->previous = last;
        (last ? last->next : first) = e;
        last = e;
    }
    auto *info = new EnumInfo(I(tag), static_cast<int32_t>(enumerators.size()), first, last);
    return new TableEntry(new Symbol(nullptr, new TypeNode(KIND_ENUM, info), nullptr));
}

// Counts entries in the bucket chains, not distinct names: a global and a local of one name count
// as 2.
int count_entries(const SymbolTable &table, int space)
{
    int n = 0;
    for_each_entry(&table, space, [&](TableEntry *) { ++n; });
    return n;
}

// Flattens the reports to "CODE:text" strings, so one comparison checks their number, order and
// content.
std::vector<std::string> codes()
{
    std::vector<std::string> result;
    for (const Report &r : reports)
        result.push_back(r.code + ":" + r.text);
    return result;
}

// Gives each test its own table and a cleared report list. Tests that create a second table must
// clear it themselves, as TearDown handles only this one.
class SymbolTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the callback is installed, so nothing left by an earlier test can be
        // mistaken for a report of this one.
        reports.clear();
        analyser_callback = record;
        current_unit = I("a.c");
    }
    void TearDown() override
    {
        // This call takes the table, so it runs while the table's entries still exist. Clearing
        // comes after it, and the loop then checks that no namespace kept an entry.
        release_list(RELEASE_COMPOSITION, &table, 1);
        clear_table(&table);
        for (int space = 0; space < NAMESPACE_COUNT; ++space)
            EXPECT_EQ(count_entries(table, space), 0);
    }

    // The position is fixed at file.c, 12, which lets a test check that a report carries the
    // position of the insertion rather than the unit stored in the symbol.
    TableEntry *insert(TableEntry *e) { return insert_entries(e, &table, "file.c", 12); }
    // The default scope asks for file level. The name is interned here, but the scope is passed on
    // as given, so null and plain literals also reach the lookup.
    Symbol *find(const char *name, const char *scope = "")
    {
        TableEntry *e = lookup_ordinary(I(name), &table, scope);
        return e ? e->symbol : nullptr;
    }

    SymbolTable table;
};

// ---------------------------------------------------------------------------------------------

TEST(HashName, RowIsTheByteSumAndColumnTheLength)
{
    // Both coordinates are remainders by 10: "abc" sums to 294 and has length 3, giving row 4,
    // column 3, while a name of length 14 lands in column 4.
    struct Case {
        const char *name;
        int row;
        int column;
    } cases[] = {
        {"a", 7, 1},               // 97
        {"abc", 4, 3},             // 294
        {"", 0, 0},
        {"abcdefghij", 5, 0},      // 1015, length 10
        {"\xff", 5, 1},            // bytes are unsigned: 255
        {"_unamedStruct1", 3, 4},  // 1423, length 14
    };
    for (const Case &c : cases) {
        const BucketPosition p = hash_name(c.name);
        EXPECT_EQ(p.row, c.row) << c.name;
        EXPECT_EQ(p.column, c.column) << c.name;
    }
    // A null name must hash without being read. Anonymous tags depend on this, since they have no
    // text to sum.
    EXPECT_EQ(hash_name(nullptr).row, 0);
}

TEST_F(SymbolTableTest, LocalAndGlobalOfTheSameNameCoexist)
{
    insert(entry("counter", integer()));
    insert(entry("counter", integer("long", -32), 0, "a.c", "service"));
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 2);
    // A lookup prefers the entry whose scope matches and falls back to the unscoped one. "service"
    // therefore gets its local, while "other", which has none, gets the global.
    ASSERT_NE(find("counter", "service"), nullptr);
    EXPECT_EQ(find("counter", "service")->scope, I("service"));
    EXPECT_EQ(find("counter", "")->scope, nullptr);
    EXPECT_EQ(find("counter", nullptr)->scope, nullptr);
    // Another service sees the global.
    EXPECT_EQ(find("counter", "other")->scope, nullptr);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolTableTest, LocalOnlyIsInvisibleAtFileLevel)
{
    // The fallback runs in one direction only: a scoped lookup can reach a global, but a
    // file-level lookup must not reach a local.
    insert(entry("x", integer(), 0, "a.c", "service"));
    EXPECT_EQ(find("x", ""), nullptr);
    EXPECT_NE(find("x", "service"), nullptr);
    // A null table is a valid argument and finds nothing.
    EXPECT_EQ(lookup_ordinary(I("x"), nullptr, ""), nullptr);
}

TEST_F(SymbolTableTest, FileLevelLookupFindsTheLastUnscopedEntry)
{
    // Statics of two files: two unscoped entries in one bucket.
    insert(entry("s", integer(), SC_STATIC, "a.c"));
    // The different unit keeps this static from merging with the first. It is appended, and the
    // file-level lookup gives the later of the two.
    insert(entry("s", integer(), SC_STATIC, "b.c"));
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 2);
    EXPECT_EQ(find("s")->unit, I("b.c"));
    const BucketPosition p = hash_name("s");
    const Bucket &bucket = table.buckets[NS_ORDINARY][p.row][p.column];
    EXPECT_EQ(bucket.head->symbol->unit, I("a.c"));
    EXPECT_EQ(bucket.tail->symbol->unit, I("b.c"));
    EXPECT_EQ(bucket.head->next, bucket.tail);
    EXPECT_EQ(bucket.tail->previous, bucket.head);
}

TEST_F(SymbolTableTest, InsertionResultDependsOnWhetherTheBucketWasEmpty)
{
    // The name "ab" sums to 97 + 98 = 195 and has length 2, so it goes to row 5, column 2, as does
    // "ba". Only the first insertion finds that bucket empty. A distinct static is different: the
    // tests on statics get the new entry back even from a bucket in use.
    TableEntry *first = entry("ab", integer());
    EXPECT_EQ(insert(first), first);
    // "ba" has the same byte sum and length: same bucket, new name: appended, result none.
    EXPECT_EQ(insert(entry("ba", integer())), nullptr);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 2);
    // Local of a name known globally: appended, result none.
    EXPECT_EQ(insert(entry("ab", integer(), 0, "a.c", "f")), nullptr);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 3);
}

TEST_F(SymbolTableTest, SecondDefinitionOfAVariableWarnsOnceAndTheLaterWins)
{
    TableEntry *first = entry("x", integer());
    insert(first);
    // The new declaration is merged into the entry already linked, so the result is the first
    // entry and its address stays valid, while its type and unit become those of b.c.
    TableEntry *result = insert(entry("x", integer("long", -32), 0, "b.c"));
    EXPECT_EQ(result, first);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].kind, MSG_WARNING);
    EXPECT_EQ(reports[0].code, "REDEFSYMB");
    EXPECT_EQ(reports[0].text, "x");
    EXPECT_EQ(reports[0].file, "file.c");
    EXPECT_EQ(reports[0].line, 12);
    EXPECT_STREQ(find("x")->type->asInteger()->name, "long");
    EXPECT_EQ(find("x")->unit, I("b.c"));
}

TEST_F(SymbolTableTest, ExternRedeclarationNamesUnnamedParameters)
{
    insert(entry("f", function({nullptr})));
    // The extern declaration supplies the missing parameter name but does not make the symbol
    // extern: the storage stays 0.
    insert(entry("f", function({"b"}), SC_EXTERN));
    EXPECT_TRUE(reports.empty());
    Symbol *f = find("f");
    EXPECT_EQ(f->type->asFunction()->firstParam->symbol->name, I("b"));
    EXPECT_EQ(f->storage, 0);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);
}

TEST_F(SymbolTableTest, ParameterCountsAreChecked)
{
    // Differing counts warn, with one exception: an empty chain matches a single unnamed void
    // parameter, in either order. Counts of 0 and 1 with an int parameter still warn.
    struct Case {
        std::vector<const char *> first;
        std::vector<const char *> second;
        bool warns;
    } cases[] = {
        {{}, {"void"}, false},
        {{"void"}, {}, false},
        {{nullptr}, {nullptr, nullptr}, true},
        {{nullptr, nullptr}, {nullptr}, true},
        {{"a", "b"}, {nullptr, nullptr}, false},
        {{}, {nullptr}, true},  // only an unnamed void matches an empty chain
    };
    for (const Case &c : cases) {
        reports.clear();
        insert(entry("g", function(c.first)));
        // The second declaration is extern, which brings the count check into play. Two plain
        // declarations with 1 and 2 parameters pass without a report in a later test.
        insert(entry("g", function(c.second), SC_EXTERN));
        EXPECT_EQ(codes(), c.warns ? std::vector<std::string>{"REDEFSYMB:g"} : std::vector<std::string>{})
            << c.first.size() << " / " << c.second.size();
        // Without this the next row would merge into the function left by this one instead of
        // starting from its own first declaration.
        remove_ordinary(I("g"), &table, "");
        EXPECT_EQ(find("g"), nullptr);
    }
}

TEST_F(SymbolTableTest, DefinitionAfterExternDeclarationTakesTheDefinitionsType)
{
    TableEntry *declared = entry("f", function({"a"}), SC_EXTERN);
    insert(declared);
    // The definition's parameter is left unnamed on purpose. Finding null afterwards shows that
    // the whole type was taken over, not merged with the declaration's parameter "a".
    TypeNode *definition = function({nullptr});
    definition->asFunction()->defined = 1;
    definition->asFunction()->bodyText = I("{ return 0; }");
    EXPECT_EQ(insert(entry("f", definition, 0, "b.c")), declared);
    EXPECT_TRUE(reports.empty());
    Symbol *f = find("f");
    EXPECT_EQ(f->storage, 0);
    EXPECT_EQ(f->unit, I("b.c"));
    ASSERT_EQ(f->type->kind, KIND_FUNCTION);
    EXPECT_EQ(f->type->asFunction()->defined, 1);
    EXPECT_EQ(f->type->asFunction()->bodyText, I("{ return 0; }"));
    EXPECT_EQ(f->type->asFunction()->firstParam->symbol->name, nullptr);
}

TEST_F(SymbolTableTest, DefinitionFirstThenDeclarationKeepsDefinedAndBody)
{
    TypeNode *definition = function({"a"});
    definition->asFunction()->defined = 1;
    definition->asFunction()->bodyText = I("{}");
    insert(entry("f", definition));
    // The prototype has the same parameter but no body, so replacing the type outright would lose
    // both the defined flag and the body text.
    insert(entry("f", function({"a"})));  // a plain prototype after the definition
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(find("f")->type->asFunction()->defined, 1);
    EXPECT_EQ(find("f")->type->asFunction()->bodyText, I("{}"));
}

// A function defined with its body belongs to the file that defines it: a later declaration
// without body, in a header or in the same file, plain or extern, changes neither its unit nor
// its parameters. A declaration after a declaration still moves the unit.
TEST_F(SymbolTableTest, ADefinedFunctionKeepsItsUnitAndParameters)
{
    const struct {
        int definitionStorage;
        int declarationStorage;
        const char *declarationUnit;
    } cases[] = {
        {0, 0, "late.h"},
        {0, 0, "a.c"},
        {0, SC_EXTERN, "late.h"},
        {SC_EXTERN, 0, "late.h"},
        {SC_EXTERN, SC_EXTERN, "late.h"},
    };
    for (const auto &c : cases) {
        reports.clear();
        TypeNode *definition = function({"a"});
        // This flag is what ties the function to a.c. It is set without a body text, so the rows
        // show that the flag is enough for the unit to stay.
        definition->asFunction()->defined = 1;
        insert(entry("f", definition, c.definitionStorage));
        insert(entry("f", function({nullptr}), c.declarationStorage, c.declarationUnit));
        Symbol *f = find("f");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->unit, I("a.c")) << c.definitionStorage << " " << c.declarationStorage;
        EXPECT_EQ(f->type->asFunction()->defined, 1);
        if (c.definitionStorage == 0 && c.declarationStorage == 0) {
            EXPECT_EQ(f->type->asFunction()->firstParam->symbol->name, I("a"));
        }
        EXPECT_TRUE(reports.empty());
        // Each row needs an empty slot for "f"; otherwise its definition would be treated as a
        // redeclaration of the previous row's function.
        remove_ordinary(I("f"), &table, "");
    }

    // Neither type sets the defined flag, so the second declaration moves the unit to late.h.
    insert(entry("g", function({"a"})));
    insert(entry("g", function({"a"}), 0, "late.h"));
    EXPECT_EQ(find("g")->unit, I("late.h"));
}

TEST_F(SymbolTableTest, ExternAfterExternKeepsTheRedeclarations)
{
    insert(entry("v", integer(), SC_EXTERN));
    insert(entry("v", integer("long", -32), SC_EXTERN, "b.c"));
    insert(entry("v", integer("short", -16), SC_EXTERN, "c.c"));
    Symbol *v = find("v");
    EXPECT_STREQ(v->type->asInteger()->name, "int");
    EXPECT_EQ(v->unit, I("c.c"));
    // New redeclarations go to the front of the chain: after int, long and short it reads short,
    // long. The symbol keeps the first type, int, while its unit follows the latest declaration,
    // c.c.
    ASSERT_NE(v->redeclarations, nullptr);
    EXPECT_STREQ(v->redeclarations->type->asInteger()->name, "short");
    ASSERT_NE(v->redeclarations->next, nullptr);
    EXPECT_STREQ(v->redeclarations->next->type->asInteger()->name, "long");
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolTableTest, StaticAfterExtern)
{
    insert(entry("f", function({}), SC_EXTERN));
    insert(entry("f", function({}), SC_STATIC, "b.c"));
    // For a function the static declaration merges into the extern entry and takes over both
    // storage and unit.
    EXPECT_EQ(find("f")->storage, SC_STATIC);
    EXPECT_EQ(find("f")->unit, I("b.c"));
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);

    // Not functions: a distinct entry.
    insert(entry("v", integer(), SC_EXTERN));
    // Both declarations of v are in a.c, so it is the extern and static pair on a non-function
    // that keeps them apart, not the unit. The total of 3 is one f and two v.
    TableEntry *second = entry("v", integer(), SC_STATIC);
    EXPECT_EQ(insert(second), second);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 3);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolTableTest, StaticsOfTwoFilesAreDistinctAndOfOneFileMerge)
{
    insert(entry("s", integer(), SC_STATIC, "a.c"));
    // For statics the unit is part of the identity: the same unit merges silently, and another
    // unit gets an entry of its own.
    insert(entry("s", integer(), SC_STATIC, "a.c"));
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);
    TableEntry *other = entry("s", integer(), SC_STATIC, "b.c");
    EXPECT_EQ(insert(other), other);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 2);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolTableTest, StaticRedeclarationOfAPlainSymbol)
{
    insert(entry("v", integer()));
    insert(entry("v", integer(), SC_STATIC));  // same file: a variable redefined
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSYMB:v"});
    EXPECT_EQ(find("v")->storage, 0);
    reports.clear();
    // A declaration without a type must also be treated as a redefinition. The kind check may not
    // read through the null type, and no entry is added.
    insert(entry("v", nullptr, SC_STATIC));
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSYMB:v"});
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);

    reports.clear();
    insert(entry("f", function({})));
    insert(entry("f", function({}), SC_STATIC));
    EXPECT_TRUE(reports.empty());
    // A function accepts the later static and changes its storage, whereas the variable above was
    // reported and kept storage 0.
    EXPECT_EQ(find("f")->storage, SC_STATIC);

    TableEntry *other = entry("v", integer(), SC_STATIC, "b.c");
    EXPECT_EQ(insert(other), other);
    // The three entries are v of a.c, f, and the static v of b.c.
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 3);
}

TEST_F(SymbolTableTest, TwoFunctionDefinitionsDoNotWarnAndTheLaterWins)
{
    insert(entry("f", function({"a"})));
    insert(entry("f", function({"b", "c"})));
    EXPECT_TRUE(reports.empty());
    // The later type replaces the earlier one as a whole, so the count goes from 1 to 2 without a
    // report.
    EXPECT_EQ(find("f")->type->asFunction()->paramCount, 2);
}

TEST_F(SymbolTableTest, TypedefRedefinitionRefillsTheTypedefNodeInPlace)
{
    insert(typedef_entry("T", integer()));
    TypeNode *node = find("T")->type;
    // A variable of the typedef type refers to the table's node.
    insert(entry("x", copy_type(nullptr, node, &table, 0, nullptr, nullptr)));
    // The copy made with 0 as its fourth argument is the table's own node. Variables thus hold a
    // plain pointer into the typedef entry, and replacing that node instead of refilling it would
    // leave x pointing at the old one.
    EXPECT_EQ(find("x")->type, node);

    insert(typedef_entry("T", integer("long", -64)));
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSYMB:T"});
    EXPECT_EQ(find("T")->type, node);
    ASSERT_EQ(node->kind, KIND_TYPEDEF);
    EXPECT_STREQ(node->asTypedef()->type->asInteger()->name, "long");
    EXPECT_EQ(find("x")->type, node);
}

TEST_F(SymbolTableTest, TypedefNameRedeclaredAsAnotherKindKeepsItsNode)
{
    insert(typedef_entry("T", integer()));
    TypeNode *node = find("T")->type;
    insert(entry("x", pointer_to(copy_type(nullptr, node, &table, 0, nullptr, nullptr))));
    // T keeps its typedef node and the new integer type is not taken, because x still reaches the
    // node through its pointer. The attempt is reported.
    insert(entry("T", integer("long", -32)));
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSYMB:T"});
    EXPECT_EQ(find("T")->type, node);
    EXPECT_EQ(node->kind, KIND_TYPEDEF);
    EXPECT_EQ(find("x")->type->asPointer()->target, node);
}

TEST_F(SymbolTableTest, VariableRedeclaredAsTypedefBecomesATypedefName)
{
    insert(entry("T", integer()));
    insert(typedef_entry("T", integer("long", -32)));
    Symbol *t = find("T");
    ASSERT_EQ(t->type->kind, KIND_TYPEDEF);
    EXPECT_EQ(t->type->asTypedef()->name, I("T"));
    // A typedef node that the table owns resolves to itself, which shows that T is now registered
    // as a typedef name and does not just hold a typedef type.
    EXPECT_EQ(resolve_named_type(t->type, &table), t->type);

    // Extern variable, then a typedef of the same name.
    insert(entry("U", integer(), SC_EXTERN));
    insert(typedef_entry("U", integer("short", -16)));
    ASSERT_EQ(find("U")->type->kind, KIND_TYPEDEF);
    // The typedef replaces the extern variable and also drops its storage class.
    EXPECT_EQ(find("U")->storage, 0);
}

TEST_F(SymbolTableTest, TypedefNameIsNotReplacedByAPlainDeclarationAfterExtern)
{
    TableEntry *t = typedef_entry("T", integer());
    insert(t);
    // The storage is set by hand after insertion, so the next insertion meets an extern symbol
    // that is a typedef. The plain declaration must then leave it alone and return no entry.
    t->symbol->storage = SC_EXTERN;
    EXPECT_EQ(insert(entry("T", integer("long", -32))), nullptr);
    EXPECT_EQ(find("T")->type->kind, KIND_TYPEDEF);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);
}

TEST_F(SymbolTableTest, InsertEntriesDispatchesAndReleasesTheRest)
{
    // One chain mixes the kinds of entry an insertion can receive. The first three are linked by
    // what they hold; the last three have no type, no name or no symbol, and end up in no
    // namespace.
    TableEntry *named = entry("a", integer());
    TableEntry *structure = record_entry(KIND_STRUCT, "S", {member("m", integer())});
    TableEntry *enumeration = enum_entry("E", {{"ONE", nullptr}});
    TableEntry *untyped = new TableEntry(new Symbol(nullptr, nullptr, nullptr));
    TableEntry *unnamedInt = new TableEntry(new Symbol(nullptr, integer(), nullptr));
    TableEntry *empty = new TableEntry(nullptr);
    named->next = structure;
    structure->next = enumeration;
    enumeration->next = untyped;
    untyped->next = unnamedInt;
    unnamedInt->next = empty;
    // The result belongs to the head of the chain, here the named entry. The links must be set
    // before this call, since insertion takes the chain apart.
    EXPECT_EQ(insert(named), named);
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1);
    EXPECT_EQ(count_entries(table, NS_TAG), 2);
    // The constant ONE is registered as a side effect of inserting its enumeration.
    EXPECT_EQ(count_entries(table, NS_ENUMERATOR), 1);
    EXPECT_NE(lookup_tag(I("S"), &table, KIND_STRUCT), nullptr);
    EXPECT_NE(lookup_tag(I("E"), &table, KIND_ENUM), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Tags

TEST_F(SymbolTableTest, ForwardDeclaredStructIsCompletedInPlace)
{
    // An empty record stands for struct S; and leaves a node that other types may already point
    // to. Completion must therefore fill this node and not put another in its place.
    TableEntry *forward = record_entry(KIND_STRUCT, "S", {});
    EXPECT_EQ(insert(forward), forward);
    TypeNode *node = forward->symbol->type;
    // struct S *p; : a reference returns the table's entry.
    EXPECT_EQ(insert(record_entry(KIND_STRUCT, "S", {})), forward);
    insert(entry("p", pointer_to(node)));
    // The definition, whose member points to the struct itself.
    EXPECT_EQ(insert(record_entry(KIND_STRUCT, "S", {member("a", integer()), member("next", pointer_to(node))},
                                  "b.c")),
              forward);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(count_entries(table, NS_TAG), 1);
    EXPECT_EQ(forward->symbol->unit, I("b.c"));
    // p was declared while S was incomplete. Its target is still the same node, so it sees both
    // members of the later definition without being touched.
    TypeNode *target = find("p")->type->asPointer()->target;
    ASSERT_EQ(target, node);
    ASSERT_EQ(node->asRecord()->memberCount, 2);
    EXPECT_EQ(node->asRecord()->firstMember->symbol->name, I("a"));
    // The definition's own member was built on the forward node, so after completion it points
    // back to the struct that holds it.
    EXPECT_EQ(node->asRecord()->lastMember->symbol->type->asPointer()->target, node);
    EXPECT_EQ(node->asRecord()->lastMember->previous, node->asRecord()->firstMember);
}

TEST_F(SymbolTableTest, StructDefinedTwiceWarnsAndTheLaterWins)
{
    TableEntry *first = record_entry(KIND_STRUCT, "S", {member("a", integer())});
    insert(first);
    // The result is the existing entry with its members replaced, so holders of the node see b and
    // no longer a.
    EXPECT_EQ(insert(record_entry(KIND_STRUCT, "S", {member("b", integer())})), first);
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSTRU:S"});
    EXPECT_EQ(first->symbol->type->asRecord()->firstMember->symbol->name, I("b"));
    EXPECT_EQ(count_entries(table, NS_TAG), 1);
}

TEST_F(SymbolTableTest, StructAndUnionOfOneTagAreDifferentEntries)
{
    insert(record_entry(KIND_STRUCT, "U", {member("a", integer())}));
    insert(record_entry(KIND_UNION, "U", {member("b", integer())}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(count_entries(table, NS_TAG), 2);
    // A tag is found by name and kind together. The struct and the union each have their own
    // entry, and asking for another kind of the same tag finds nothing.
    EXPECT_EQ(lookup_tag(I("U"), &table, KIND_UNION)->symbol->type->kind, KIND_UNION);
    EXPECT_EQ(lookup_tag(I("U"), &table, KIND_STRUCT)->symbol->type->kind, KIND_STRUCT);
    EXPECT_EQ(lookup_tag(I("U"), &table, KIND_ENUM), nullptr);
    EXPECT_EQ(lookup_tag(I("U"), &table, KIND_TYPEDEF), nullptr);
}

TEST_F(SymbolTableTest, AnonymousAggregatesAllGoToTheFirstBucket)
{
    TableEntry *a = record_entry(KIND_STRUCT, nullptr, {member("x", integer())});
    TableEntry *b = record_entry(KIND_STRUCT, nullptr, {member("y", integer())});
    TableEntry *c = enum_entry(nullptr, {{"K", nullptr}});
    EXPECT_EQ(insert(a), a);
    EXPECT_EQ(insert(b), b);
    EXPECT_EQ(insert(c), c);
    // A null tag hashes to row 0, column 0. Anonymous types share that bucket but must not merge,
    // since the missing tag says nothing about whether two of them are the same type.
    const Bucket &bucket = table.buckets[NS_TAG][0][0];
    EXPECT_EQ(bucket.head, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(bucket.tail, c);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SymbolTableTest, StructContainingItself)
{
    TableEntry *forward = record_entry(KIND_STRUCT, "S", {});
    insert(forward);
    TypeNode *node = forward->symbol->type;
    insert(record_entry(KIND_STRUCT, "S", {member("self", node)}));
    // The member refers to its own enclosing node. Code that walks members has to stop at this
    // cycle, or copying and clearing would recurse without end.
    EXPECT_EQ(node->asRecord()->firstMember->symbol->type, node);
    insert(entry("s", node));
    // A deep copy of it refers to the copy.
    TypeNode *copy = copy_type(nullptr, node, &table, 1, nullptr, nullptr);
    EXPECT_EQ(copy->asRecord()->firstMember->symbol->type, copy);
    // The copy never entered the table, so TearDown would not release it and the test has to.
    destroy_type(copy, &table, TOP_OWNED_AGGREGATE | TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
}

// ---------------------------------------------------------------------------------------------
// Enumerations

TEST_F(SymbolTableTest, EnumRegistersItsConstants)
{
    // The value count is read without naming a table, so the test checks the growth by 3 rather
    // than assuming that it starts at zero.
    const int before = enumerator_value_count();
    TableEntry *e = enum_entry("E", {{"A", nullptr}, {"B", "5"}, {"C", nullptr}});
    e->symbol->scope = I("service");
    EXPECT_EQ(insert(e), e);
    EXPECT_EQ(enumerator_value_count(), before + 3);
    EXPECT_STREQ(enumerator_value_text("A"), "0");
    EXPECT_STREQ(enumerator_value_text("B"), "5");
    // A derived value is built as text and not computed: after a constant written as 5, the next
    // one is "5+1". Without a written value before it, the first constant is "0".
    EXPECT_STREQ(enumerator_value_text("C"), "5+1");
    EXPECT_EQ(count_entries(table, NS_ENUMERATOR), 3);
    for_each_entry(&table, NS_ENUMERATOR, [&](TableEntry *constant) {
        // A constant's entry borrows the enumeration's node as its type. Clearing the table must
        // therefore not release that node once for each constant.
        EXPECT_EQ(constant->symbol->type, e->symbol->type);
        EXPECT_EQ(constant->symbol->scope, I("service"));
    });
    TypeNode *enumeration = nullptr;
    Enumerator *b = lookup_enumerator(I("B"), &table, &enumeration);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, I("B"));
    EXPECT_EQ(enumeration, e->symbol->type);
    EXPECT_EQ(lookup_enumerator(I("D"), &table, &enumeration), nullptr);
}

TEST_F(SymbolTableTest, EnumReferenceDoesNotRegisterAgain)
{
    TableEntry *e = enum_entry("E", {{"A", nullptr}});
    insert(e);
    // The empty list is a reference to E, so it returns the existing entry and registers no
    // constants.
    EXPECT_EQ(insert(enum_entry("E", {})), e);
    EXPECT_EQ(count_entries(table, NS_ENUMERATOR), 1);
    EXPECT_EQ(count_entries(table, NS_TAG), 1);
}

TEST_F(SymbolTableTest, EnumRedefinitionReplacesTheEnumerators)
{
    TableEntry *e = enum_entry("E", {{"A", nullptr}});
    insert(e);
    EXPECT_EQ(insert(enum_entry("E", {{"X", "7"}})), e);
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSTRU:E"});
    // The two entries are the stale A and the new X: a redefinition adds constants but leaves the
    // old entries linked.
    EXPECT_EQ(count_entries(table, NS_ENUMERATOR), 2);
    TypeNode *enumeration = nullptr;
    // A's entry remains, but the enumeration no longer holds it.
    EXPECT_EQ(lookup_enumerator(I("A"), &table, &enumeration), nullptr);
    // The enumeration is handed back even though A is no longer in it, so a caller has to test the
    // returned enumerator and not this output.
    EXPECT_EQ(enumeration, e->symbol->type);
    Enumerator *x = lookup_enumerator(I("X"), &table, &enumeration);
    ASSERT_NE(x, nullptr);
    // The lookup returns the enumerator held in the type itself, not a separate copy.
    EXPECT_EQ(x, e->symbol->type->asEnum()->firstEnumerator);
    EXPECT_STREQ(value_text_image(x->valueText).c_str(), "7");
}

TEST_F(SymbolTableTest, ForwardEnumIsCompletedAndRegistered)
{
    TableEntry *e = enum_entry("E", {});
    insert(e);
    insert(enum_entry("E", {{"P", nullptr}, {"Q", nullptr}}));
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(count_entries(table, NS_ENUMERATOR), 2);
    // The forward node is filled in place, so the count is read through the entry inserted first.
    EXPECT_EQ(e->symbol->type->asEnum()->count, 2);
    EXPECT_NE(lookup_enumerator(I("Q"), &table, nullptr), nullptr);
}

TEST_F(SymbolTableTest, BigEnumLooksUpEveryConstant)
{
    std::vector<std::string> names;
    std::vector<std::pair<const char *, const char *>> enumerators;
    for (int i = 0; i < 20000; ++i)
        names.push_back("K" + std::to_string(i));
    // The pointers are taken only once names is complete. Taking them while it grows could leave
    // them dangling, because a reallocation moves the strings.
    for (const std::string &n : names)
        enumerators.emplace_back(n.c_str(), nullptr);
    insert(enum_entry("Big", enumerators));
    for (const std::string &n : names) {
        Enumerator *found = lookup_enumerator(I(n.c_str()), &table, nullptr);
        ASSERT_NE(found, nullptr);
        ASSERT_EQ(found->name, I(n.c_str()));
    }
    // With no written value anywhere, the texts are plain numbers from 0, so the last of the
    // 20,000 constants is 19999.
    EXPECT_STREQ(enumerator_value_text("K19999"), "19999");
}

// ---------------------------------------------------------------------------------------------
// Resolution, removal, clearing

TEST_F(SymbolTableTest, ResolveNamedTypeTellsTheTablesOwnNodes)
{
    insert(record_entry(KIND_STRUCT, "S", {member("a", integer())}));
    insert(typedef_entry("T", integer()));
    TypeNode *s = lookup_tag(I("S"), &table, KIND_STRUCT)->symbol->type;
    TypeNode *t = find("T")->type;
    EXPECT_EQ(resolve_named_type(s, &table), s);
    EXPECT_EQ(resolve_named_type(t, &table), t);
    TypeNode *copy = copy_type(nullptr, s, &table, 1, nullptr, nullptr);
    // The deep copy is a different node, yet it carries the tag S and so resolves to the node that
    // the table owns.
    EXPECT_EQ(resolve_named_type(copy, &table), s);
    destroy_type(copy, &table, TOP_OWNED_AGGREGATE | TOP_OWNED_TYPEDEF | TOP_FREE_NODE);
    TypeNode *i = integer();
    EXPECT_EQ(resolve_named_type(i, &table), nullptr);
    // The node and its info are separate allocations, and deleting the node does not release the
    // info. The typedef node further down is on the stack, so only its info is deleted.
    delete i->asInteger();
    delete i;
    // A typedef node naming a variable resolves to nothing.
    insert(entry("v", integer()));
    TypeNode named(KIND_TYPEDEF, new TypedefInfo(I("v"), nullptr));
    EXPECT_EQ(resolve_named_type(&named, &table), nullptr);
    delete named.asTypedef();
    EXPECT_EQ(resolve_named_type(s, nullptr), nullptr);
}

TEST_F(SymbolTableTest, RemoveOrdinaryUnlinksTheFoundEntry)
{
    insert(entry("ab", integer()));
    insert(entry("ba", integer()));
    insert(entry("ab", integer(), 0, "a.c", "f"));
    // Removal uses the same lookup rule as find, so this takes the local first. The second call,
    // at file level, takes the global.
    remove_ordinary(I("ab"), &table, "f");
    EXPECT_EQ(find("ab", "f")->scope, nullptr);  // the global remains
    remove_ordinary(I("ab"), &table, "");
    EXPECT_EQ(find("ab", "f"), nullptr);
    const BucketPosition p = hash_name("ab");
    const Bucket &bucket = table.buckets[NS_ORDINARY][p.row][p.column];
    ASSERT_NE(bucket.head, nullptr);
    // The two removed entries stood on either side of "ba". Head and tail must both end at the
    // survivor, with no link left to a released neighbour.
    EXPECT_EQ(bucket.head, bucket.tail);
    EXPECT_EQ(bucket.head->symbol->name, I("ba"));
    EXPECT_EQ(bucket.head->previous, nullptr);
    EXPECT_EQ(bucket.head->next, nullptr);
    remove_ordinary(I("ba"), &table, "");
    EXPECT_EQ(bucket.head, nullptr);
    EXPECT_EQ(bucket.tail, nullptr);
    // Removing a name that is not there leaves the table as it is.
    remove_ordinary(I("nothing"), &table, "");
    // The probe form: a function whose parameter is a typedef's node.
    insert(typedef_entry("T", integer()));
    TypeNode *function_type = function({});
    auto *parameter = new Parameter(new Symbol(nullptr, find("T")->type, nullptr));
    // The parameter is attached by hand so that its type is T's own node. Removing the function
    // must not release that node, which the check of T's kind afterwards relies on.
    function_type->asFunction()->firstParam = function_type->asFunction()->lastParam = parameter;
    insert(entry("__tavel_var", function_type));
    remove_ordinary(I("__tavel_var"), &table, "");
    EXPECT_EQ(find("__tavel_var"), nullptr);
    EXPECT_EQ(find("T")->type->kind, KIND_TYPEDEF);
}

TEST_F(SymbolTableTest, ClearTableReleasesSharedAndOwnedNodesOnce)
{
    // From here on the test builds a table in which one node is reached by many paths: struct S
    // through its own members, T, v and a parameter of f. Each node must be released once,
    // although several types lead to it.
    TableEntry *s = record_entry(KIND_STRUCT, "S", {});
    insert(s);
    TypeNode *node = s->symbol->type;
    insert(record_entry(KIND_STRUCT, "S", {member("next", pointer_to(node)), member("self", node)}));
    TableEntry *anonymous = record_entry(KIND_STRUCT, nullptr, {member("x", integer())});
    insert(anonymous);
    insert(enum_entry("E", {{"A", nullptr}, {"B", nullptr}}));
    TypeNode *e = lookup_tag(I("E"), &table, KIND_ENUM)->symbol->type;
    insert(typedef_entry("T", node));
    TypeNode *t = find("T")->type;
    insert(typedef_entry("U", t));
    insert(entry("v", node));
    insert(entry("w", anonymous->symbol->type));
    insert(entry("x", t));
    insert(entry("y", e));
    insert(entry("z", pointer_to(pointer_to(t))));
    TypeNode *f = function({"a"});
    // The parameter's own int type is released before it is replaced, since nothing else would
    // point to it afterwards.
    destroy_type(f->asFunction()->firstParam->symbol->type, nullptr);
    f->asFunction()->firstParam->symbol->type = pointer_to(node);
    insert(entry("f", f, SC_EXTERN));
    // A second extern declaration goes to the redeclaration chain, so clearing also has to release
    // types that hang there.
    insert(entry("f", function({"a"}), SC_EXTERN));
    insert(entry("local", t, 0, "a.c", "f"));
    TypeNode *array = new TypeNode(KIND_ARRAY, new ArrayInfo(integer(), I("3")));
    // A nested initialiser with two linked values makes clearing descend through the value list
    // and not stop at its first element.
    array->asArray()->initValue = new ValueText(2, new ValueText(I("1")));
    array->asArray()->initValue->first->next = new ValueText(I("2"));
    insert(entry("arr", array));
    clear_table(&table);
    for (int space = 0; space < NAMESPACE_COUNT; ++space)
        EXPECT_EQ(count_entries(table, space), 0);
    // These lookups also check the index: after clearing it must not return entries that have been
    // released.
    EXPECT_EQ(lookup_ordinary(I("v"), &table, ""), nullptr);
    EXPECT_EQ(lookup_tag(I("S"), &table, KIND_STRUCT), nullptr);
    EXPECT_EQ(lookup_enumerator(I("A"), &table, nullptr), nullptr);
    // The table is usable again.
    insert(entry("v", integer()));
    EXPECT_NE(find("v"), nullptr);
}

TEST_F(SymbolTableTest, ResetTableForgetsWithoutFreeing)
{
    SymbolTable fresh;
    // Each bucket gets a head that is not a table entry. Resetting must overwrite these pointers
    // without following them, which clearing could not do.
    for (auto &space : fresh.buckets)
        for (auto &row : space)
            for (Bucket &bucket : row)
                bucket = Bucket{reinterpret_cast<TableEntry *>(&fresh), nullptr};
    reset_table(&fresh);
    for (int space = 0; space < NAMESPACE_COUNT; ++space)
        EXPECT_EQ(count_entries(fresh, space), 0);
    insert_entries(entry("a", integer()), &fresh, "f", 1);
    EXPECT_NE(lookup_ordinary(I("a"), &fresh, ""), nullptr);
    // The fixture clears only its own table, so the entry inserted here is released explicitly.
    clear_table(&fresh);
}

TEST_F(SymbolTableTest, FallbackTableIsConsultedWhenTheNameIsMissing)
{
    SymbolTable other;
    insert_entries(entry("g", integer()), &other, "f", 1);
    insert(entry("h", integer()));
    EXPECT_EQ(lookup_ordinary_or_fallback(I("g"), &table, ""), nullptr);
    // The fallback is a file-wide setting, not an argument. The same lookup that failed a line
    // earlier now succeeds through the other table.
    fallback_table = &other;
    EXPECT_NE(lookup_ordinary_or_fallback(I("g"), &table, ""), nullptr);
    EXPECT_EQ(lookup_ordinary_or_fallback(I("h"), &table, "")->symbol->name, I("h"));
    // The fallback is this same table, so a name missing from it stays missing; h in the fixture's
    // table is not consulted.
    EXPECT_EQ(lookup_ordinary_or_fallback(I("h"), &other, ""), nullptr);
    // Reset before other goes out of scope, or later lookups would follow a pointer to a destroyed
    // table.
    fallback_table = nullptr;
    clear_table(&other);
}

TEST_F(SymbolTableTest, TypedefCycleDoesNotHang)
{
    insert(typedef_entry("T", integer()));
    insert(typedef_entry("T2", find("T")->type));
    // Redefine T as T2: T -> T2 -> T.
    insert(typedef_entry("T", find("T2")->type));
    TypeNode *t = find("T")->type;
    TypeNode *t2 = find("T2")->type;
    EXPECT_EQ(t->asTypedef()->type, t2);
    EXPECT_EQ(t2->asTypedef()->type, t);
    // A chain that comes back to its start has no underlying type, so the result is null. Callers
    // must allow for that.
    EXPECT_EQ(follow_typedefs(t), nullptr);
    reports.clear();
    // Insertion looks through typedefs to tell functions from variables, and each of these types
    // leads into the cycle. The two statics of one file merge silently, while the second plain w
    // is reported as a variable redefined.
    insert(entry("v", t, SC_STATIC));
    insert(entry("v", t, SC_STATIC));
    insert(entry("w", t));
    insert(entry("w", t2));
    EXPECT_EQ(codes(), std::vector<std::string>{"REDEFSYMB:w"});
}

// The index must give the answers of a walk over the buckets.
TableEntry *walk_lookup(const SymbolTable &table, const char *name, const char *scope)
{
    const BucketPosition p = hash_name(name);
    // Keeps being overwritten during the walk, so the last unscoped entry wins, as in a file-level
    // lookup. An exact scope match returns at once.
    TableEntry *unscoped = nullptr;
    for (TableEntry *e = table.buckets[NS_ORDINARY][p.row][p.column].head; e; e = e->next) {
        if (e->symbol->name != name)
            continue;
        // Name and scope are compared by pointer, so callers must pass interned texts. The empty
        // scope matches no stored one and leads to the unscoped result.
        if (e->symbol->scope == scope)
            return e;
        if (!e->symbol->scope)
            unscoped = e;
    }
    return unscoped;
}

TEST_F(SymbolTableTest, IndexAgreesWithTheBucketWalk)
{
    // The fixed seed makes a failing step repeatable.
    std::mt19937 random(7);
    // Several names are anagrams and share a bucket: "ab" and "ba" sum to 195, "abc" and "cab" to
    // 294, "x1" and "1x" to 169. A chain thus mixes names as well as scopes.
    const char *names[] = {"a", "b", "ab", "ba", "abc", "cab", "x1", "1x"};
    const char *scopes[] = {nullptr, "f", "g"};
    const char *units[] = {"a.c", "b.c"};
    const int storages[] = {0, SC_EXTERN, SC_STATIC};
    for (int step = 0; step < 3000; ++step) {
        const char *name = names[random() % 8];
        const char *scope = scopes[random() % 3];
        // About one step in five removes an entry. With only eight names, entries are therefore
        // removed and inserted again many times.
        if (random() % 5 == 0) {
            remove_ordinary(I(name), &table, scope ? scope : "");
        } else {
            TypeNode *type = random() % 2 ? integer() : function({});
            insert(entry(name, type, storages[random() % 3], units[random() % 2], scope));
        }
        // All 24 pairs of name and scope are checked after each step, so an index fault shows at
        // the operation that caused it.
        for (const char *n : names)
            for (const char *s : scopes) {
                const char *interned = I(s);
                ASSERT_EQ(lookup_ordinary(I(n), &table, s ? interned : ""),
                          walk_lookup(table, I(n), interned ? interned : ""))
                    << step << " " << n << " " << (s ? s : "-");
            }
    }
}

TEST_F(SymbolTableTest, RemovalKeepsEveryOtherNameFindable)
{
    // Thousands of names with locals, removed in a shuffled order: the index must keep finding
    // exactly the entries still in the buckets.
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        names.push_back("r" + std::to_string(i));
        // The pointer is used only during this call, and the name is interned there, so later
        // growth of the vector does no harm.
        insert(entry(names.back().c_str(), integer()));
        if (i % 3 == 0)
            insert(entry(names.back().c_str(), integer(), 0, "a.c", "service"));
    }
    std::vector<int> order(names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    std::vector<bool> removed(names.size(), false);
    for (std::size_t step = 0; step < order.size(); ++step) {
        const int victim = order[step];
        // Removal at file level takes the global and leaves the local, if there is one, in place.
        remove_ordinary(I(names[victim].c_str()), &table, "");
        removed[victim] = true;
        // A full check walks the buckets for 3,000 names, so it runs at every hundredth step and
        // after the last.
        if (step % 100 != 0 && step + 1 != order.size())
            continue;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const char *name = I(names[i].c_str());
            ASSERT_EQ(lookup_ordinary(name, &table, ""), walk_lookup(table, name, "")) << step << " " << i;
            ASSERT_EQ(lookup_ordinary(name, &table, "service"), walk_lookup(table, name, I("service")));
            ASSERT_EQ(lookup_ordinary(name, &table, "") != nullptr, !removed[i]);
        }
    }
    // Locals were added for i = 0, 3, ..., 2997, which makes 1,000, and none of them was removed.
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 1000);
}

TEST_F(SymbolTableTest, LookupsTakeAnyCopyOfTheName)
{
    insert(entry("copied", integer(), 0, "a.c", "service"));
    const std::string name = "copied";
    const std::string scope = "service";
    EXPECT_NE(lookup_ordinary(name.c_str(), &table, scope.c_str()), nullptr);
    // The general lookup accepts any copy of the texts and must agree with the variant that is
    // given interned pointers.
    EXPECT_EQ(lookup_ordinary(name.c_str(), &table, scope.c_str()),
              lookup_interned_ordinary(I("copied"), &table, I("service")));
    EXPECT_EQ(lookup_interned_ordinary(I("copied"), &table, nullptr), nullptr);
}

TEST_F(SymbolTableTest, ManyDeclarationsStayFast)
{
    // 100,000 distinct names and a local of each: with bucket walks this would take minutes.
    for (int i = 0; i < 100000; ++i) {
        // The names are 5 to 9 characters long, so they use at most 5 columns and 10 rows. The
        // 200,000 entries share 50 buckets at best, about 4,000 in each, which is why lookups
        // cannot rely on walking the chains.
        const std::string name = "name" + std::to_string(i);
        insert(entry(name.c_str(), integer()));
        insert(entry(name.c_str(), integer(), 0, "a.c", "service"));
    }
    for (int i = 0; i < 100000; ++i) {
        const std::string name = "name" + std::to_string(i);
        ASSERT_NE(lookup_ordinary(I(name.c_str()), &table, "service"), nullptr);
        // The local was inserted after the global, so this also shows that a later scoped entry
        // does not hide the global at file level.
        ASSERT_EQ(lookup_ordinary(I(name.c_str()), &table, "")->symbol->scope, nullptr);
    }
    EXPECT_EQ(count_entries(table, NS_ORDINARY), 200000);
}

}  // namespace
