// The predicates and values the declaration, environment and service sections rely on: which
// objects are const, the default initial values, and the file-name parts of block names.
#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "diagnostics/reporter.h"
#include "generator/environments.h"
#include "generator/services.h"
#include "generator/settings.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses short declarations of an object named v and checks whether it counts as const and which
// default initial value it gets; a last test splits file names and needs no declarations. The
// Declared fixture supplies a table for each test, and type_of fills it and returns the type that
// the checked functions receive. Messages of these parses are dropped, so only the resulting type
// matters.
void ignore_message(int, const char *, const QString &, const char *, int) {}

class Declared : public testing::Test {
protected:
    SymbolTable table;

    // Runs again for each row, so the typedefs and tags of one row cannot reach the next, and the
    // two init functions have to bear being called repeatedly.
    void SetUp() override
    {
        init_text_table();
        init_char_classes();
        reset_table(&table);
    }
    void TearDown() override { clear_table(&table); }

    TypeNode *type_of(const char *declarations, const char *name)
    {
        parse_declarations(declarations, &table, "", "t.c", 1, ignore_message, 1);
        const TableEntry *entry = lookup_ordinary(intern_text(name), &table, "");
        // Null means the name was not entered, for instance because the declaration did not parse.
        return entry != nullptr ? entry->symbol->type : nullptr;
    }
};

struct ConstCase {
    const char *declarations;
    bool isConst;
};

class ConstObjects : public Declared, public testing::WithParamInterface<ConstCase> {};

TEST_P(ConstObjects, AreThoseNoAssignmentCanChange)
{
    const TypeNode *type = type_of(GetParam().declarations, "v");
    ASSERT_NE(type, nullptr) << GetParam().declarations;
    EXPECT_EQ(is_const_object(type), GetParam().isConst) << GetParam().declarations;
}

// What counts is const on the object itself: "char *const v" cannot be reassigned, while "const
// char *v" can be pointed elsewhere. A typedef passes its const on, and const ip makes the pointer
// const, not the int. A const array counts through its elements, but a const member does not make
// its structure const.
INSTANTIATE_TEST_SUITE_P(Table, ConstObjects,
                         testing::Values(ConstCase{"const int v = 10;", true},
                                         ConstCase{"int const v = 10;", true},
                                         ConstCase{"char *const v = 0;", true},
                                         ConstCase{"const char *v;", false},
                                         ConstCase{"char const *v;", false},
                                         ConstCase{"typedef const int cint; cint v;", true},
                                         ConstCase{"typedef int *ip; const ip v;", true},
                                         ConstCase{"typedef const char *text; text v;", false},
                                         ConstCase{"const int v[3];", true},
                                         ConstCase{"volatile int v;", false},
                                         ConstCase{"const volatile int v;", true},
                                         ConstCase{"const int (*v)(int);", false},
                                         ConstCase{"int v(void);", false},
                                         ConstCase{"struct s { const int a; } v;", false},
                                         ConstCase{"int v;", false}));

struct ValueCase {
    const char *declarations;
    int mode;
    const char *initText;
    const char *kindWord;
};

class InitialValues : public Declared, public testing::WithParamInterface<ValueCase> {};

TEST_P(InitialValues, FollowTheType)
{
    // Set before the image is built, since the expected texts are those of the English output.
    output_language = LANGUAGE_ENGLISH;
    TypeNode *type = type_of(GetParam().declarations, "v");
    const InitialValue value = initial_value_image(type, GetParam().mode);
    EXPECT_EQ(value.initText, GetParam().initText) << GetParam().declarations;
    EXPECT_EQ(value.kindWord, GetParam().kindWord) << GetParam().declarations;
}

// A char pointer or array starts as an empty string, but an unsigned char pointer as NIL.
// Aggregates are built from their members: an array gives one value for all its elements, a
// structure names each member and leaves out the unnamed bit-field, and a union sets just its
// first member. An enumeration starts at its first enumerator.
INSTANTIATE_TEST_SUITE_P(
    Table, InitialValues,
    testing::Values(ValueCase{"int v;", 0, "0", "VAR"}, ValueCase{"double v;", 0, "0.0", "VAR"},
                    ValueCase{"char *v;", 0, "\"\"", "VAR"}, ValueCase{"unsigned char *v;", 0, "NIL", "VAR"},
                    ValueCase{"int *v;", 0, "NIL", "VAR"}, ValueCase{"char v[8];", 0, "\"\"", "VAR"},
                    ValueCase{"int v[8];", 0, "{ others => 0 }", "ARRAY"},
                    ValueCase{"struct p { int a; double b; } v[2];", 0, "{ others => { a => 0, b => 0.0 } }", "ARRAY"},
                    ValueCase{"struct f { unsigned a : 3; unsigned : 5; unsigned b : 2; } v;", 0, "{ a => 0, b => 0 }",
                              "STRUCTURE"},
                    ValueCase{"union u { int i; float f; } v;", 0, "{ i => 0 }", "VAR"},
                    ValueCase{"enum e { RED, GREEN } v;", 0, "RED", "VAR"},
                    ValueCase{"typedef struct { int x; } pt; pt v;", 0, "{ x => 0 }", "STRUCTURE"},
                    ValueCase{"const char *v(void);", 1, "\"\"", "VAR"},
                    ValueCase{"int v(void);", 0, "NIL", "VAR"},
                    ValueCase{"int (*v)(int);", 0, "NIL", "VAR"}));

TEST(FileParts, OfCompletedNames)
{
    EXPECT_EQ(file_base_name("./dir/lib-1.2.c"), "lib-1.2.c");
    // Only the last dot separates the extension, so the one inside 1.2 stays in the stem.
    EXPECT_EQ(file_stem("./dir/lib-1.2.c"), "lib-1.2");
    EXPECT_EQ(file_extension("./dir/lib-1.2.c"), "c");
    // The dot of dir.d belongs to a directory and must not be taken for the start of an extension.
    EXPECT_EQ(file_extension("./dir.d/README"), "");
    EXPECT_EQ(file_stem("./dir.d/README"), "README");
}

}  // namespace
