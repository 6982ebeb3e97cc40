/*
 * Parses small C declarations into a symbol table, has the listing writer put that table into
 * words, and compares the result with exact texts or fragments. Most tests call parse first, then
 * either listing or body for the whole output, or words_of and tag_words for the wording of one
 * type. Output lines travel from write_symbol_listing through collect_line into the string held by
 * written. Successive parse calls within a test add to the same table, so later checks may rely on
 * earlier declarations.
 */
#include "declarations/decl_parse_support.h"

#include "texts/listing.h"
#include "expressions/expressions.h"
#include "preprocessor/preprocessor.h"
#include "support/language.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every line the listing writes, appended with its newline.
std::string &written()
{
    // The line callback has no parameter for caller data, so the collected text must live in
    // static storage. It outlives each test and therefore has to be cleared before reuse.
    static std::string text;
    return text;
}

// Stands in for writing to a file: the FILE argument is ignored, which is why listing can pass a
// null one.
void collect_line(const std::string &, std::FILE *, const std::string &text)
{
    written() += text + "\n";
}

// One box line holding `content` (at most 68 characters).
std::string box(const std::string &content)
{
    // Content longer than 68 characters would make the unsigned subtraction wrap, and std::string
    // would throw instead of padding.
    return "/*" + content + std::string(68 - content.size(), ' ') + "*/\n";
}

const std::string STARS = "/*" + std::string(68, '*') + "*/\n";
const std::string EMPTY_BOX = box("");

// A variable line: the name and " :" padded to 24 characters, then the words (each type's words
// start with a blank).
std::string var_line(const std::string &name, const std::string &words)
{
    std::string text = name + " :";
    // The max keeps a long name whole, since resize to a smaller size would cut it. For "g" the
    // text "g :" has 3 characters and gains 21 blanks.
    text.resize(std::max<std::size_t>(text.size(), 24), ' ');
    return text + " " + words + "\n";
}

std::string section_title(const std::string &title)
{
    // The title sits behind eight blanks, and the extra newline after the closing stars is the
    // empty line that separates the heading from its entries.
    return STARS + EMPTY_BOX + box("        " + title) + EMPTY_BOX + STARS + "\n";
}

// Fixture that resets the collected text and the global output language before each test, so a
// test that switches language cannot affect the next one.
class Listing : public DeclarationTest {
protected:
    void SetUp() override
    {
        DeclarationTest::SetUp();
        written().clear();
        output_language = LANGUAGE_ENGLISH;
    }

    // The whole listing of the table, with the given services.
    std::string listing(const std::vector<const char *> &services = {})
    {
        std::vector<const char *> names;
        for (const char *name : services)
            names.push_back(intern_text(name));
        // Clearing here lets one test take several listings, each holding only its own output.
        written().clear();
        write_symbol_listing(nullptr, "./t.sym", &table, names, "C Source Code Parser", "8.3.0.1.342.020",
                             "cmd", "D", collect_line);
        return written();
    }

    // The listing after its header.
    std::string body(const std::vector<const char *> &services = {})
    {
        std::string text = listing(services);
        // Inside the header each star line is followed by an empty box line, so only the last one
        // is directly followed by a newline. Searching for the pair skips the earlier ones.
        std::string::size_type end = text.find(STARS + "\n");  // the header ends with a star line
        return end == std::string::npos ? text : text.substr(end + STARS.size() + 1);
    }

    // Words a symbol's type with a null own tag, so a tagged aggregate is given by name only, as
    // in "structure outer".
    std::string words_of(const char *name, const char *scope = "")
    {
        std::string text;
        type_words(symbol(name, scope)->type, text, nullptr);
        return text;
    }

    // Passes the tag's own name as third argument, which makes type_words describe the aggregate
    // in full rather than just name it.
    std::string tag_words(const char *name, TypeKind kind)
    {
        std::string text;
        type_words(tag(name, kind), text, intern_text(name));
        return text;
    }
};

TEST(BoxLine, LinesAreSeventyTwoCharactersWide)
{
    struct Case {
        std::string text;
        char fill;
        std::string expected;
    };
    const std::string s67(67, 'a'), s68(68, 'b'), s100(100, 'c');
    // A box has 68 inner columns, but a line that is broken holds 67 characters and a blank, and
    // each continuation starts with two blanks, leaving 65. Thus 200 characters split into 67 + 65
    // + 65 + 3. The fill character pads only the last line; the break itself keeps its blank even
    // when the fill is '-'.
    const Case cases[] = {
        {"", '*', "/*" + std::string(68, '*') + "*/"},
        {"", ' ', "/*" + std::string(68, ' ') + "*/"},
        {"  TOOL", ' ', "/*  TOOL" + std::string(62, ' ') + "*/"},
        {s67, ' ', "/*" + s67 + " */"},
        {s68, ' ', "/*" + s68.substr(0, 67) + " */\n/*  b" + std::string(65, ' ') + "*/"},
        {s100, '-', "/*" + s100.substr(0, 67) + " */\n/*  " + s100.substr(67) + std::string(33, '-') + "*/"},
        {std::string(200, 'd'), ' ',
         "/*" + std::string(67, 'd') + " */\n/*  " + std::string(65, 'd') + " */\n/*  " + std::string(65, 'd') +
             " */\n/*  ddd" + std::string(63, ' ') + "*/"},
    };
    for (const Case &c : cases) {
        std::string text = c.text;
        box_line(text, c.fill);
        EXPECT_EQ(text, c.expected) << c.text.size() << " characters";
        std::string::size_type start = 0;
        // The last line has no newline, so its end is the text size; start then passes the size
        // and the loop stops.
        while (start < text.size()) {
            std::string::size_type end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            EXPECT_EQ(end - start, 72u) << c.text.size() << " characters";
            start = end + 1;
        }
    }
}

TEST_F(Listing, EnglishListingOfGlobalsLocalsAndTypes)
{
    parse("int g; unsigned char c; char *s;\n"
          "struct node { int v; struct node *next; };\n"
          "int add(int a, int b) { return a + b; }\n");
    parse("int sum; char buffer[8];", "add");
    // Globals are expected as g, s, c although declared g, c, s: the order is that of the table
    // walk. The function add gets no line among them. Under its own tag, node words its member
    // next as a pointer on "the current structure".
    const std::string expected =
        STARS + EMPTY_BOX + box("  TOOL: C Source Code Parser        VERSION: 8.3.0.1.342.020") + EMPTY_BOX +
        box("  COMMAND: cmd") + EMPTY_BOX + box("  FILE: ./t.sym") + EMPTY_BOX + box("  DATE: D") + EMPTY_BOX +
        STARS + EMPTY_BOX + box("                SYMBOLS TABLE") + EMPTY_BOX + STARS + "\n" +
        section_title("Global variables") +
        var_line("g", "integer") + var_line("s", "pointer on character") + var_line("c", "unsigned integer") +
        "\n" + section_title("Variables for add's service") + var_line("sum", "integer") +
        var_line("buffer", "array [8] of character") + "\n" +
        section_title("Declared types") +
        "node : structure {\n"
        "\tv  integer;\n"
        "\tnext pointer on the current structure;\n"
        "}\n"
        "\n";
    EXPECT_EQ(listing({"add"}), expected);
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Listing, WordsFollowTheOutputLanguage)
{
    parse("unsigned u; char c; double d; int *p[2]; int (*f)(void);\nenum colour { RED };\n");
    struct Case {
        int language;
        std::vector<std::string> pieces;
    };
    // Language 0 expects French without accents, 1 French with accented letters as single bytes,
    // and 2 English. The literal for "r\xe9" is split from "el" because a hex escape takes in
    // every following hex digit, and the 'e' would become part of it.
    const Case cases[] = {
        {0,
         {"  OUTIL: C Source Code Parser        VERSION: ", "  COMMANDE: cmd", "  FICHIER: ./t.sym",
          "  DATE: D", "                TABLE DES SYMBOLES", "        Variables globales",
          "        Types declares", var_line("u", "entier non signe"),
          var_line("c", "caractere"), var_line("d", "reel"),
          var_line("p", "tableau [2] de pointeur sur entier"),
          var_line("f", "pointeur sur fonction retournant entier (\t void (type non precise))"),
          "colour : enum {\n\t RED\n}\n", "        Variables locales au service add"}},
        {1,
         {"  OUTIL: C Source Code Parser", "                TABLE DES SYMBOLES", "        Types declar\xe9s",
          var_line("u", "entier non sign\xe9"), var_line("c", "caract\xe8re"),
          var_line("d", "r\xe9" "el"), "(type non precis\xe9)"}},
        {2,
         {"  TOOL: C Source Code Parser", "        Declared types", var_line("u", "unsigned integer"),
          var_line("c", "character"), var_line("d", "real"),
          var_line("p", "array [2] of pointer on integer"),
          var_line("f", "pointer on function returning integer (\t void (type not specified))"),
          "        Variables for add's service"}},
    };
    parse("int x;", "add");
    for (const Case &c : cases) {
        // The table is parsed once and listed three times, so the language must take effect when
        // the words are written, not when the declarations are parsed.
        output_language = static_cast<OutputLanguage>(c.language);
        const std::string text = listing({"add"});
        for (const std::string &piece : c.pieces)
            EXPECT_NE(text.find(piece), std::string::npos) << c.language << ": " << piece << "\n" << text;
    }
}

TEST_F(Listing, FileWithoutVariablesWritesOnlyTheEmptyLineOfTheGlobals)
{
    parse("int f(void); typedef int T; struct { int a; } ;");
    // Functions, typedef names and a structure without a tag produce no entry and no heading, yet
    // the empty line that closes the globals is still written.
    EXPECT_EQ(body(), "\n");
    parse("static int hidden = 1;");
    // With one variable the heading appears. The newline inside "integer\n" is that same closing
    // empty line, a shorthand other tests use too.
    EXPECT_EQ(body(), section_title("Global variables") + var_line("hidden", "integer\n"));
}

TEST_F(Listing, TypedefNamesAreNotListedButTheirVariablesAre)
{
    parse("typedef unsigned long size; size n; typedef struct { int x; } P; P point; const int k;");
    const std::string text = body();
    EXPECT_EQ(text.find("size :"), std::string::npos);
    EXPECT_EQ(text.find("P :"), std::string::npos);
    // The additional blank before "unsigned" comes from the typedef: each typedef level passed on
    // the way to the real type adds one.
    EXPECT_NE(text.find(var_line("n", " unsigned integer")), std::string::npos) << text;
    EXPECT_NE(text.find(var_line("point", " structure {\n\tx  integer;\n}")), std::string::npos) << text;
    EXPECT_NE(text.find(var_line("k", "const integer")), std::string::npos) << text;
}

TEST_F(Listing, ArrayBoundsAreTheBoundTexts)
{
    // An empty bound is filled from the initializer: three values give 3 and a lone 7 gives 1.
    // Written bounds stay as text, so N is kept and 3 + 1 becomes "3+1" without being computed.
    parse("int a[] = {1, 2, 3}; int one[] = 7; char text[] = {'a', 'b'}; int b[N]; int m[2][3 + 1]; int u[];");
    EXPECT_EQ(words_of("a"), " array [3] of integer");
    EXPECT_EQ(words_of("one"), " array [1] of integer");
    EXPECT_EQ(words_of("text"), " array [2] of character");
    // The string "hi" needs 3 elements with its terminating zero. In sizes the nested braces count
    // as one element and the trailing comma adds none, which gives 3.
    parse("char greeting[] = \"hi\"; int sizes[] = {1, {2, 3}, 4,};");
    EXPECT_EQ(words_of("greeting"), " array [3] of character");
    EXPECT_EQ(words_of("sizes"), " array [3] of integer");
    EXPECT_EQ(words_of("b"), " array [N] of integer");
    EXPECT_EQ(words_of("m"), " array [2] of array [3+1] of integer");
    EXPECT_EQ(words_of("u"), " array [] of integer");
    // An empty initializer list leaves the bound blank instead of writing 0.
    parse("int none[] = {};");
    EXPECT_EQ(words_of("none"), " array [] of integer");
}

TEST_F(Listing, FunctionsAreWordedWithTheirParameters)
{
    parse("char *(*handler)(int code, const char *text, ...); void (*reset)();");
    EXPECT_EQ(words_of("handler"),
              " pointer on function returning pointer on character (\tcode integer,\n"
              "\ttext pointer on const character,\n\t ...)");
    // Empty parentheses are worded " ()", whereas a (void) parameter list is worded as a void
    // parameter, as the language test expects for f.
    EXPECT_EQ(words_of("reset"), " pointer on function returning void (type not specified) ()");
}

TEST_F(Listing, AggregatesAreDescribedInFullOnlyUnderTheirOwnTag)
{
    parse("struct flags { int a : 3; int : 5; };\n");
    // The unnamed bit-field still gets its line and width; only the place of its name is empty.
    EXPECT_EQ(tag_words("flags", KIND_STRUCT), " structure {\n\ta  integer:  3;\n\t  integer:  5;\n}");
    parse("struct inner { int a : 3; unsigned b : 1; };\n"
          "struct outer { struct inner in; struct inner inner; struct { int z; } anon; long l[4]; };\n"
          "union value { int i; double d; union value *self; };\n"
          "enum mode { OFF, ON = 5, AUTO };\n"
          "struct outer o; union value v; enum mode m;\n");
    EXPECT_EQ(tag_words("inner", KIND_STRUCT), " structure {\n\ta  integer:  3;\n\tb  unsigned integer:  1;\n}");
    // A member's name acts as the own tag for its type. The member inner has the same name as its
    // structure and is described in full, while in, of the same type, only names it. The structure
    // of anon has no tag to name, so it is written out.
    EXPECT_EQ(tag_words("outer", KIND_STRUCT),
              " structure {\n"
              "\tin  structure inner;\n"
              "\tinner  structure {\n\ta  integer:  3;\n\tb  unsigned integer:  1;\n};\n"
              "\tanon  structure {\n\tz  integer;\n};\n"
              "\tl  array [4] of integer;\n"
              "}");
    EXPECT_EQ(tag_words("value", KIND_UNION),
              " union {\n\t i integer;\n\t d real;\n\t self pointer on union value;\n}");
    // Only a value given in the source is shown: AUTO stands without a number although it follows
    // ON = 5.
    EXPECT_EQ(tag_words("mode", KIND_ENUM), " enum {\n\t OFF,\n\t ON = 5,\n\t AUTO\n}");
    EXPECT_EQ(words_of("o"), " structure outer");
    EXPECT_EQ(words_of("v"), " union value");
    EXPECT_EQ(words_of("m"), " enum mode");
}

TEST_F(Listing, AggregatesReferringToEachOtherAreNamedOnceInProgress)
{
    parse("struct device { struct driver *driver; int id; };\n"
          "struct driver { struct device *device; };\n"
          "union u { union u *u; int n; };\n"
          "struct a { struct b { struct a *b; } b; };\n");
    // The member driver matches its tag and is opened in full. Inside it, device also matches, but
    // that structure is already being described, so it is only named; otherwise the two would
    // expand each other without end.
    EXPECT_EQ(tag_words("device", KIND_STRUCT),
              " structure {\n"
              "\tdriver  pointer on structure {\n"
              "\tdevice  pointer on structure device;\n"
              "};\n"
              "\tid  integer;\n"
              "}");
    EXPECT_EQ(tag_words("u", KIND_UNION), " union {\n\t u pointer on union u;\n\t n integer;\n}");
    EXPECT_EQ(tag_words("a", KIND_STRUCT), " structure {\n\tb  structure {\n\tb  pointer on structure a;\n};\n}");
    const std::string text = body();
    EXPECT_NE(text.find("driver : structure {\n"), std::string::npos) << text;
}

TEST_F(Listing, UnnamedEnumeratorsAndUnknownKinds)
{
    // Enumerators without a name cannot be written in C; the table may still hold them.
    Enumerator *first = new Enumerator(intern_text("A"));
    Enumerator *unnamed = new Enumerator(nullptr);
    Enumerator *last = new Enumerator(nullptr);
    first->next = unnamed;
    unnamed->previous = first;
    unnamed->next = last;
    last->previous = unnamed;
    // The flag is global and must go back to 0 right after the construction, or it would still be
    // set for whatever runs next.
    collecting_names = 1;  // no value texts for this hand-made enumeration
    TypeNode enumeration(KIND_ENUM, new EnumInfo(intern_text("e"), 3, first, last));
    collecting_names = 0;
    std::string text;
    type_words(&enumeration, text, intern_text("e"));
    // Nameless enumerators contribute no name, so only separators remain after A.
    EXPECT_EQ(text, " enum {\n\t A,\n ,}");
    // The text has been taken by now, so the hand-made list can go: first the enumerators, then
    // the EnumInfo that refers to them.
    release_enumerators(first);
    delete enumeration.asEnum();

    // A kind the wording has no case for gives " ...", and a null type gives " int(type not
    // specified)"; neither stops the listing.
    TypeNode strange(static_cast<TypeKind>(12), nullptr);
    text.clear();
    type_words(&strange, text, nullptr);
    EXPECT_EQ(text, " ...");
    text.clear();
    type_words(nullptr, text, nullptr);
    EXPECT_EQ(text, " int(type not specified)");
}

TEST_F(Listing, ServicesAreListedInTheOrderOfTheList)
{
    parse("int total;");
    parse("int a1; struct { int q; } s1;", "first");
    parse("int b1;", "second");
    parse("int c1;", "unlisted");
    // "missing" has no variables in the table and leaves no trace, while "unlisted" has one but is
    // not asked for, so it gets no section.
    const std::string text = body({"second", "missing", "first"});
    const std::string second = section_title("Variables for second's service") + var_line("b1", "integer\n");
    const std::string first = section_title("Variables for first's service") + var_line("s1", "structure {\n\tq  integer;\n}") +
                              var_line("a1", "integer\n");  // the walk's order
    EXPECT_EQ(text, section_title("Global variables") + var_line("total", "integer\n") + second + first);
}

TEST_F(Listing, LocalFunctionsAreRefused)
{
    parse("int inner(void); int kept;", "outer");
    const std::string text = body({"outer"});
    // The refused local function gets no line, but the variable declared beside it is still
    // listed. The leading newline comes from the empty globals.
    EXPECT_EQ(text, "\n" + section_title("Variables for outer's service") + var_line("kept", "integer\n"));
    // ASSERT leaves the test on failure, which protects the access to element 0 below.
    ASSERT_EQ(reported_messages().size(), 1u);
    const ReportedMessage &message = reported_messages()[0];
    EXPECT_EQ(message.kind, 2);
    EXPECT_EQ(message.code, "PROCIMBRI");
    EXPECT_EQ(message.text, "");
    EXPECT_EQ(message.file, "./t.sym");
    EXPECT_EQ(message.line, 0);
}

TEST_F(Listing, HostileTablesGiveAListing)
{
    std::string wide = "struct wide {";
    for (int i = 0; i < 100000; ++i)
        wide += " int m" + std::to_string(i) + ";";
    wide += " };\n";
    std::string chain = "typedef int T0;\n";
    for (int i = 1; i <= 1000; ++i)
        chain += "typedef T" + std::to_string(i - 1) + " T" + std::to_string(i) + ";\n";
    chain += "T1000 deep;\n";
    parse((wide + chain).c_str());
    const std::string text = body();
    // The name column takes 24 characters, 6 for "deep :" and 18 blanks. T0 to T1000 are 1001
    // typedefs with a blank each, and one more blank belongs to "integer", so 1002 follow.
    EXPECT_NE(text.find("deep :" + std::string(18, ' ') + std::string(1000, ' ') + "  integer\n"), std::string::npos);
    EXPECT_NE(text.find("\tm99999  integer;\n}\n"), std::string::npos);
    // The shortest member line, for m0, has 14 characters with its tab and newline, so 100000
    // members need more than this bound.
    EXPECT_GT(text.size(), 100000u * 14);  // one long text, not cut
}

TEST_F(Listing, LongChainsNeedNoDeepStack)
{
    // A typedef chain far longer than any stack could follow by recursion.
    std::string chain = "typedef char C0;\n";
    for (int i = 1; i <= 100000; ++i)
        chain += "typedef C" + std::to_string(i - 1) + " C" + std::to_string(i) + ";\n";
    chain += "C100000 *deep;\n";
    parse(chain.c_str());
    // C0 to C100000 are 100001 typedefs, each adding one blank before " character".
    EXPECT_EQ(words_of("deep"), " pointer on" + std::string(100001, ' ') + " character");

    // Aggregates each holding the next under its own tag, and function types each taking the
    // previous one: past 1000 nested descriptions the next one is only named.
    std::string nested = "struct s3000 { int x; };\n";
    // Built from the innermost outwards, so each structure is complete before the next one holds
    // it. Each member bears its structure's tag, which is what asks for a full description at
    // every level.
    for (int i = 2999; i >= 0; --i)
        nested += "struct s" + std::to_string(i) + " { struct s" + std::to_string(i + 1) + " s" + std::to_string(i + 1) +
                  "; };\n";
    nested += "typedef void (*F0)(int);\n";
    for (int i = 1; i <= 3000; ++i)
        nested += "typedef void (*F" + std::to_string(i) + ")(F" + std::to_string(i - 1) + " f);\n";
    nested += "F3000 handler;\n";
    parse(nested.c_str());
    const std::string aggregates = tag_words("s0", KIND_STRUCT);
    // s0 to s999 are the 1000 descriptions allowed, so s1000 appears by name and s1001 not at all.
    EXPECT_NE(aggregates.find("\ts999  structure {\n\ts1000  structure s1000;\n}"), std::string::npos);
    EXPECT_EQ(aggregates.find("s1001"), std::string::npos);
    const std::string functions = words_of("handler");
    // The same limit counts function types: F3000 down to F2001 are written out, the last one
    // names its parameter's type F2000, and F1999 is not reached.
    EXPECT_NE(functions.find("(\tf  pointer on function returning void (type not specified) (\tf F2000)"),
              std::string::npos);
    EXPECT_EQ(functions.find("F1999"), std::string::npos);
}

}  // namespace
