/*
 * Feeds short C texts to the declaration lexer and checks the codes, values, lines, files and
 * messages that come back; the last part checks skip_to(), which finds a delimiter behind nested
 * brackets and literals. The lexer keeps its state in globals such as decl_lexer and current_unit,
 * so a text is opened with start(), read with next_token() until it gives 0, and closed with
 * end_lexer() before the next one is opened. The skip_to() tests need no fixture, but those that
 * listen for names share a global hook, a global flag and one static list, which they must put
 * back.
 */
#include "decl_parse_support.h"

#include "declarations/decl_lexer.h"
#include "declarations/decl_tokens.h"
#include "support/lex_context.h"
#include "preprocessor/preprocessor.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds the text as its own string, so that a list of tokens stays valid after the lexer has moved
// on.
struct Token {
    int code;
    std::string text;
    int line;
};

// Lexes a text into `table` (typedef names are looked up there) from line 1 of "t.c".
class Lexer : public DeclarationTest {
protected:
    // The lexer is closed before the base class clears the table, because decl_lexer.table points
    // to it. Tests that end with their own end_lexer() reach this second call with no start()
    // between, so end_lexer() must bear being called twice.
    void TearDown() override
    {
        end_lexer();
        DeclarationTest::TearDown();
    }

    void start(const char *text, const char *file = "t.c", uint32_t line = 1)
    {
        // Set by hand because these tests run the lexer without parse_declarations(), which is
        // otherwise handed the callback, the table and the file name.
        analyser_callback = record_message;
        current_unit = intern_text(file);
        // The lexer reads from the caller's characters, so the text must outlive the last
        // next_token().
        decl_lexer.cursor = text;
        decl_lexer.table = &table;
        init_lexer(file, line);
    }

    // Reads up to code 0, the end of the text. The lexer is left open: a test that lexes a second
    // text calls end_lexer() in between.
    std::vector<Token> tokens(const char *text)
    {
        start(text);
        std::vector<Token> list;
        for (int code = next_token(); code != 0; code = next_token())
            list.push_back({code, token_text(), lexer_line()});
        return list;
    }

    std::vector<int> codes(const char *text)
    {
        std::vector<int> list;
        for (const Token &token : tokens(text))
            list.push_back(token.code);
        return list;
    }
};

TEST_F(Lexer, EveryKeywordGivesItsToken)
{
    // Alternative spellings share one code, for example const, __const and __const__ all give
    // CONST.
    const std::pair<const char *, int> keywords[] = {
        {"asm", _ASM}, {"__asm", _ASM}, {"__asm__", _ASM}, {"auto", AUTO}, {"break", BREAK},
        {"case", CASE}, {"char", CHAR}, {"const", CONST}, {"__const", CONST}, {"__const__", CONST},
        {"continue", CONTINUE}, {"default", DEFAULT}, {"do", DO}, {"double", DOUBLE}, {"else", ELSE},
        {"enum", ENUM}, {"extern", EXTERN}, {"float", FLOAT}, {"for", FOR}, {"goto", GOTO},
        {"if", IF}, {"inline", INLINE}, {"__inline", INLINE}, {"__inline__", INLINE}, {"int", INT},
        {"long", LONG}, {"register", REGISTER}, {"return", RETURN}, {"short", SHORT},
        {"signed", SIGNED}, {"__signed", SIGNED}, {"__signed__", SIGNED}, {"sizeof", SIZEOF},
        {"static", TK_STATIC}, {"struct", STRUCT}, {"switch", SWITCH}, {"typedef", TYPEDEF},
        {"typeof", TYPEOF}, {"__typeof", TYPEOF}, {"__typeof__", TYPEOF}, {"union", UNION},
        {"unsigned", UNSIGNED}, {"void", VOID}, {"volatile", VOLATILE}, {"__volatile", VOLATILE},
        {"__volatile__", VOLATILE}, {"while", WHILE}, {"__alignof", ALIGNOF},
        {"__alignof__", ALIGNOF}, {"__attribute", ATTRIBUTE}, {"__attribute__", ATTRIBUTE},
    };
    // Pins the size of the list, so that a row lost in an edit fails the test instead of quietly
    // narrowing it.
    ASSERT_EQ(std::size(keywords), 51u);
    std::string text;
    std::vector<int> expected;
    for (const auto &[word, token] : keywords) {
        // The blank keeps neighbours apart; without it "asm" and "__asm" would run together into
        // one identifier.
        text += std::string(word) + " ";
        expected.push_back(token);
    }
    EXPECT_EQ(codes(text.c_str()), expected);
}

// The words of C11, C23 and the common compilers: _Atomic is the specifier before '(' and a
// qualifier elsewhere; _Complex and its spellings are qualifiers; __extension__ and the
// attribute specifiers [[...]] are passed over.
TEST_F(Lexer, ModernWordsGiveTheirTokens)
{
    // The search for '(' behind _Atomic crosses blanks and line ends. The brackets of an attribute
    // may stand apart, and the ']' inside "a]" does not close it, while the single '[' of a[4]
    // stays a token. The last row has words that only begin like keywords.
    const std::pair<const char *, std::vector<int>> cases[] = {
        {"_Atomic(int)", {ATOMIC, '(', INT, ')'}},
        {"_Atomic (int)", {ATOMIC, '(', INT, ')'}},
        {"_Atomic\n(int)", {ATOMIC, '(', INT, ')'}},
        {"_Atomic int", {TYPE_MODIFIER, INT}},
        {"int *_Atomic p", {INT, '*', TYPE_MODIFIER, IDENTIFIER}},
        {"_Bool bool", {BOOL, BOOL}},
        {"_Static_assert static_assert", {STATIC_ASSERT, STATIC_ASSERT}},
        {"__int128 __int128_t __uint128_t", {INT128, INT128, INT128}},
        {"_Alignas alignas", {ALIGNAS, ALIGNAS}},
        {"_BitInt", {BITINT}},
        {"typeof_unqual __typeof_unqual__", {TYPEOF, TYPEOF}},
        {"_Complex __complex__ __complex _Imaginary", {TYPE_MODIFIER, TYPE_MODIFIER, TYPE_MODIFIER, TYPE_MODIFIER}},
        {"__extension__ long", {LONG}},
        {"[[nodiscard]] int", {INT}},
        {"[ [gnu::aligned(8), deprecated(\"a]\")] ] int", {INT}},
        {"int a[4]", {INT, IDENTIFIER, '[', CONSTANT, ']'}},
        {"_Atomicity __int1280 _Boolean", {IDENTIFIER, IDENTIFIER, IDENTIFIER}},
    };
    for (const auto &[text, expected] : cases) {
        EXPECT_EQ(codes(text), expected) << text;
        // Closes this text, since codes() opens the next one with start().
        end_lexer();
    }
}

TEST_F(Lexer, BoolNamedByATypedefIsThatTypedef)
{
    // The typedef has to be in the table before the text is lexed, as the lexer looks the word up
    // there. Only the spelling bool is affected; _Bool keeps its keyword code.
    parse_declarations("typedef int bool;", &table, "", "t.c", 1, record_message, 0);
    EXPECT_EQ(codes("bool _Bool"), (std::vector<int>{TYPE_NAME, BOOL}));
}

TEST_F(Lexer, WordsOutsideTheTableAreIdentifiers)
{
    // Case matters, and near misses of keywords are plain words.
    const std::vector<Token> list = tokens("__restrict Int inT a $x _1 __attribute__x");
    // A '$' may begin a word, and __restrict has no code of its own.
    ASSERT_EQ(list.size(), 7u);
    for (const Token &token : list)
        EXPECT_EQ(token.code, IDENTIFIER) << token.text;
    EXPECT_EQ(list[4].text, "$x");
}

TEST_F(Lexer, IdentifierValueIsTheInternedWord)
{
    start("count");
    ASSERT_EQ(next_token(), IDENTIFIER);
    // Compares pointers, not characters: intern_text() gives the same pointer for the same word,
    // and later lookups by name rest on that.
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("count"));
}

TEST_F(Lexer, RememberedWordsKeepTheirOwnValue)
{
    // Words met before come from the lexer's word table: near misses, prefixes and words longer
    // than the slot's inline room must each keep their own interned value.
    const char *text = "abcdefghijklmnopq abcdefghijklmnopr abcdefghijklmnop in int int_ i "
                       "abcdefghijklmnopr int_ in abcdefghijklmnopq abcdefghijklmnop";
    // The first pass meets the words and the second meets them all again after the lexer was
    // closed and reopened. The long words have 17 letters and differ only in the last, and their
    // common first 16 letters are a word too; in, int, int_ and i are prefixes of one another.
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Token> list = tokens(text);
        ASSERT_EQ(list.size(), 12u);
        for (const Token &token : list) {
            // The one keyword in the text; its code is checked, and it must not turn into an
            // identifier because of its neighbours in and int_.
            if (token.text == "int") {
                EXPECT_EQ(token.code, INT);
                continue;
            }
            EXPECT_EQ(token.code, IDENTIFIER) << token.text;
        }
        end_lexer();
    }
    // A new order, so that a value left over from the word before would show.
    start("abcdefghijklmnopr abcdefghijklmnopq int_");
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("abcdefghijklmnopr"));
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("abcdefghijklmnopq"));
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("int_"));
}

TEST_F(Lexer, ManyDistinctWordsStayDistinct)
{
    // Enough words to make the word table grow several times.
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "w" + std::to_string(i) + " ";
    // The second pass asks for w0 to w4999 once the table has reached its full size, so an entry
    // lost or mixed up while growing is found.
    for (int pass = 0; pass < 2; ++pass) {
        start(text.c_str());
        for (int i = 0; i < 5000; ++i) {
            ASSERT_EQ(next_token(), IDENTIFIER);
            // ASSERT stops at the first wrong word; EXPECT could print thousands of failures.
            ASSERT_EQ(decl_lexer.tokenValue.word, intern_text(("w" + std::to_string(i)).c_str())) << i;
        }
        EXPECT_EQ(next_token(), 0);
        end_lexer();
    }
}

TEST_F(Lexer, TypedefNamesAreLookedUpInTheTable)
{
    parse("typedef int T; int v;");
    start("T v");
    ASSERT_EQ(next_token(), TYPE_NAME);
    // The code tells which part of tokenValue to read: entry for a TYPE_NAME, word for an
    // IDENTIFIER. The variable v is in the table as well, but not as a typedef, so it comes back
    // as a plain word.
    EXPECT_EQ(decl_lexer.tokenValue.entry, lookup_ordinary(intern_text("T"), &table, ""));
    EXPECT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("v"));
}

TEST_F(Lexer, TypeModifierWordsOfThePragma)
{
    // A list of one node, so head and tail are the same. The node lives on this test's stack.
    TypeModifier near{intern_text("near"), 0, nullptr, nullptr};
    type_modifiers = type_modifiers_tail = &near;
    start("near far");
    EXPECT_EQ(next_token(), TYPE_MODIFIER);
    EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("near"));
    EXPECT_EQ(next_token(), IDENTIFIER);
    // Both globals must drop the node before it goes out of scope. The checks above are EXPECT,
    // which do not leave the function, so this line is reached even when one fails.
    type_modifiers = type_modifiers_tail = nullptr;
}

TEST_F(Lexer, NumbersAreDecimalDigitsOnly)
{
    // A number stops at the first character that is no decimal digit, and the rest starts a new
    // word: "0x10" gives 0 and x10, "12u" gives 12 and u.
    const std::vector<Token> list = tokens("0x10 12u");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].code, CONSTANT);
    EXPECT_EQ(list[0].text, "0");
    EXPECT_EQ(list[1].code, IDENTIFIER);
    EXPECT_EQ(list[1].text, "x10");
    EXPECT_EQ(list[2].text, "12");
    EXPECT_EQ(list[3].text, "u");
}

TEST_F(Lexer, OperatorsAreSingleCharacters)
{
    // Only "..." is joined into one token. "->" comes as '-' and '>', and a lone '.' stays itself.
    EXPECT_EQ(codes("-> ++ <= ... . ; / %"),
              (std::vector<int>{'-', '>', '+', '+', '<', '=', ELLIPSIS, '.', ';', '/', '%'}));
}

TEST_F(Lexer, StringLiteralKeepsEscapesWithoutQuotes)
{
    const std::vector<Token> list = tokens(R"("a\"b\\" x)");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].code, STRING_LITERAL);
    EXPECT_EQ(list[0].text, R"(a\"b\\)");
    EXPECT_EQ(list[1].text, "x");
}

TEST_F(Lexer, UnterminatedStringEndsTheText)
{
    start("\"abc");
    // No STRING_LITERAL is given for the part that was read; the caller sees the same 0 as at an
    // ordinary end.
    EXPECT_EQ(next_token(), 0);
    EXPECT_TRUE(decl_lexer.atEnd);
}

TEST_F(Lexer, LongTokensGrowTheBuffer)
{
    const std::string word(8000, 'w');
    // The joined string is a temporary that lives until the end of this statement, which is enough
    // because tokens() reads it all and copies each text.
    const std::vector<Token> list = tokens((word + " x").c_str());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, word);
}

TEST_F(Lexer, LineMarkersSetLineFileAndUnit)
{
    start("a\n# 25 \"h.h\"\nb\n#line 7\nc\n");
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(lexer_line(), 1);
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(lexer_line(), 25);
    EXPECT_STREQ(lexer_file(), "h.h");
    EXPECT_EQ(current_unit, intern_text("h.h"));
    ASSERT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(lexer_line(), 7);
    EXPECT_STREQ(lexer_file(), "h.h");
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Lexer, MarkerAtTheStartOfTheText)
{
    start("#line 40 \"x.h\"\n  #pragma once\nint");
    EXPECT_EQ(next_token(), INT);
    EXPECT_EQ(lexer_line(), 41);
    EXPECT_STREQ(lexer_file(), "x.h");
}

TEST_F(Lexer, MalformedMarkersAreReportedAndSkipped)
{
    const char *cases[] = {"#line abc\nx", "#lin 5\nx", "#pragmatic\nx", "# \"f.h\"\nx"};
    for (const char *text : cases) {
        // SetUp() clears the messages once per test, not once per case.
        reported_messages().clear();
        const std::vector<Token> list = tokens(text);
        ASSERT_EQ(list.size(), 1u) << text;
        EXPECT_EQ(list[0].text, "x");
        EXPECT_EQ(list[0].line, 2) << text;
        // The trailing blank comes from message_lines(), which joins code and argument with one;
        // the argument is empty here.
        ASSERT_EQ(message_lines(), std::vector<std::string>{"DIESELINE "}) << text;
        EXPECT_EQ(reported_messages()[0].kind, MSG_WARNING);
        EXPECT_EQ(reported_messages()[0].line, 1);
        end_lexer();
    }
}

TEST_F(Lexer, OtherDirectiveLinesAreSkippedSilently)
{
    // A bare "#line" is silent, unlike "#line abc" in the test before. "#if 0" is not evaluated,
    // so the x behind it is still read, and the six skipped lines are counted.
    const std::vector<Token> list = tokens("#define X 1\n#\n#line\n#pragma pack(1)\n#pragma\n#if 0\nx");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].line, 7);
    EXPECT_TRUE(reported_messages().empty());
}

TEST_F(Lexer, HugeLineNumberDoesNotWrapIntoNonsense)
{
    start("# 99999999999999999999 \"f\"\nx");
    EXPECT_EQ(next_token(), IDENTIFIER);
    // The number is held at the largest 32-bit value; lexer_line() is compared as an int, so the
    // expected value is cast the same way.
    EXPECT_EQ(lexer_line(), static_cast<int>(UINT32_MAX));
}

TEST_F(Lexer, MarkerNamingAVeryLongFile)
{
    // Longer than the room the lexer context keeps for a file name: the context holds the start
    // of it, the unit the whole name.
    const std::string name(8000, 'n');
    const std::string text = "# 3 \"" + name + "\"\nint x;\n";
    start(text.c_str(), "t.c");
    EXPECT_EQ(next_token(), INT);
    EXPECT_EQ(lexer_line(), 3);
    // The length kept is taken from lexer_file() itself, so the test does not depend on how much
    // room the context has.
    EXPECT_EQ(std::string(lexer_file()), name.substr(0, std::strlen(lexer_file())));
    EXPECT_EQ(current_unit, intern_text(name.c_str()));
}

// A marker that names the file of the marker before it, one whose name only begins with it or
// is a prefix of it, a name with an escaped quote, and one cut by the end of its line.
TEST_F(Lexer, MarkersNamingFilesInTurn)
{
    start("a\n# 2 \"h.h\"\nb\n  \t# 9 \"h.h\"\nc\n# 4 \"h.hh\"\nd\n# 5 \"h\"\ne\n"
          "# 6 \"h.h\"\nf\n# 7 \"q\\\"x.h\"\ng\n# 8 \"q\\\"x.h\"\nh\n# 3 \"cut\\\ni\n");
    // The backslash of an escaped quote stays in the name. The last marker has no closing quote on
    // its line: it still sets the line to 3, but the file stays the one named before it.
    const std::pair<int, const char *> expected[] = {
        {1, "t.c"}, {2, "h.h"}, {9, "h.h"}, {4, "h.hh"}, {5, "h"},
        {6, "h.h"}, {7, "q\\\"x.h"}, {8, "q\\\"x.h"}, {3, "q\\\"x.h"}};
    for (const auto &[line, file] : expected) {
        ASSERT_EQ(next_token(), IDENTIFIER) << file;
        EXPECT_EQ(lexer_line(), line) << file;
        EXPECT_STREQ(lexer_file(), file);
        if (line != 1) {
            EXPECT_EQ(current_unit, intern_text(file)) << file;
        }
    }
    EXPECT_EQ(next_token(), 0);
    EXPECT_TRUE(reported_messages().empty());
}

// Words longer than the part of a word the word table compares at once, equal up to their last
// character, each keep their own value and token.
TEST_F(Lexer, LongWordsDifferingAtTheirEnd)
{
    // Makes one of two words that differ only in their last character a type name, so a mix-up
    // shows in the token code as well as in the value.
    parse("typedef int abcdefghijklmnopqrstuvwxyz_1;");
    const char *text = "abcdefghijklmnopqrstuvwxyz_1 abcdefghijklmnopqrstuvwxyz_2 abcdefghijklmnop "
                       "abcdefghijklmnopqrstuvwxyz_2 abcdefghijklmnopqrstuvwxyz_1 __typeof_unqual__";
    for (int pass = 0; pass < 2; ++pass) {
        start(text);
        ASSERT_EQ(next_token(), TYPE_NAME);
        ASSERT_EQ(next_token(), IDENTIFIER);
        EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("abcdefghijklmnopqrstuvwxyz_2"));
        ASSERT_EQ(next_token(), IDENTIFIER);
        EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("abcdefghijklmnop"));
        ASSERT_EQ(next_token(), IDENTIFIER);
        EXPECT_EQ(decl_lexer.tokenValue.word, intern_text("abcdefghijklmnopqrstuvwxyz_2"));
        EXPECT_EQ(next_token(), TYPE_NAME);
        EXPECT_EQ(next_token(), TYPEOF);
        EXPECT_EQ(next_token(), 0);
        end_lexer();
    }
}

TEST_F(Lexer, BackslashContinuesTheLineOrIsStray)
{
    std::vector<Token> list = tokens("a \\\n b");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].line, 2);
    EXPECT_TRUE(reported_messages().empty());
    end_lexer();

    // A stray backslash is reported and takes the next character with it: of \xy only y is left.
    list = tokens("\\xy z");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, "y");
    EXPECT_EQ(message_lines(), std::vector<std::string>{"CHAINUTIL '\\'"});
}

TEST_F(Lexer, AtSignIsATokenWithoutExtensions)
{
    // The variable may be set in the environment the tests are run from.
    unsetenv("TV_EXT");
    EXPECT_EQ(codes("@ x"), (std::vector<int>{'@', IDENTIFIER}));
}

TEST_F(Lexer, ExtensionsSkipFromTheAtSignToTheSemicolon)
{
    setenv("TV_EXT", "", 1);
    // Text from '@' is dropped across the line end, but the ';' itself comes through, so the
    // declaration still ends.
    EXPECT_EQ(codes("int @near\n x; y"), (std::vector<int>{INT, ';', IDENTIFIER}));
    unsetenv("TV_EXT");
    // The setting is sticky once an @ was met.
    end_lexer();
    EXPECT_EQ(codes("@ x; y"), (std::vector<int>{';', IDENTIFIER}));
    // The flag outlives the environment variable, so it is cleared by hand; otherwise a later test
    // in this process could lose the text behind its '@'.
    decl_lexer.extensionsOn = false;
}

TEST_F(Lexer, SizeofAndSignofPragmaLinesAreApplied)
{
    // The two lines differ in their blanks and use a tab, which must not matter.
    start("#pragma tavel sizeof (long) = 64\n#pragma  tavel\tsignof (char) = unsigned\nx");
    EXPECT_EQ(next_token(), IDENTIFIER);
    EXPECT_EQ(target_sizes[TARGET_LONG], 64);
    EXPECT_EQ(char_is_unsigned, 1);
    EXPECT_EQ(lexer_line(), 3);
    // The sizes and the sign of char are globals that other tests read, so the values go back to
    // 32 and 0.
    target_sizes[TARGET_LONG] = 32;
    char_is_unsigned = 0;
}

TEST_F(Lexer, PragmaSetsTheWidthAndSignOfATypedef)
{
    parse("typedef unsigned short u16;\n#pragma tavel sizeof (u16) = 32\n"
          "typedef unsigned char byte;\n#pragma tavel signof (byte) = signed\n");
    // The sign of bits is the sign of the type: u16 is widened from 16 to 32 and stays unsigned,
    // while byte goes from 8 to -8.
    EXPECT_EQ(symbol("u16")->type->asTypedef()->type->asInteger()->bits, 32);
    EXPECT_EQ(symbol("byte")->type->asTypedef()->type->asInteger()->bits, -8);
}

// ---------------------------------------------------------------------------------------------
// skip_to

struct SkipCase {
    const char *text;
    const char *delimiters;
    int expected;  // offset of the result, -1 for none
    int lines;     // newlines counted
};

TEST(SkipTo, NestingLiteralsAndDelimiters)
{
    // In "a(b,c), d" the comma at offset 3 lies in brackets, so the one at 6 is found. A newline
    // that is itself the delimiter counts as a line, and a closing bracket that is a delimiter
    // stops the scan at once when nothing is open.
    const SkipCase cases[] = {
        {"a(b,c), d", ",;", 6, 0},
        {"x[1;2]{;}; y", ";", 9, 0},
        {"\"a;b\" ';' ;", ";", 10, 0},
        {"'\\'';", ";", 4, 0},
        {"a<b;c>;d", ";", 3, 0},       // < nests only when > is a delimiter
        {"<a>b> c", ">", 4, 0},
        {"f(a,\n b)\n,", ",", 9, 2},
        {"a\nb", "\n", 1, 1},
        {"(a;\n", ";", -1, 1},          // unclosed nesting runs to the end
        {"\"abc;", ";", -1, 0},         // unterminated literal
        {") x", ";)", 0, 0},
        {"a ] b", ",", -1, 0},          // stray closers are passed over
        {"{ ) } ;", ";", 6, 0},         // inside a nested scan only its closer counts
    };
    for (const SkipCase &c : cases) {
        uint32_t lines = 0;
        const char *result = skip_to(c.text, c.delimiters, false, &lines);
        EXPECT_EQ(result ? static_cast<int>(result - c.text) : -1, c.expected) << c.text;
        EXPECT_EQ(static_cast<int>(lines), c.lines) << c.text;
    }
}

TEST(SkipTo, InclusiveStopsBehindTheDelimiter)
{
    const char *text = "a, b";
    // The comma is at offset 1, so the result is offset 2. A null text gives null, and the line
    // counter may be left out.
    EXPECT_EQ(skip_to(text, ",", true, nullptr), text + 2);
    EXPECT_EQ(skip_to(nullptr, ",", true, nullptr), nullptr);
}

TEST(SkipTo, DeepNestingNeedsNoRecursion)
{
    // 200,000 open brackets would take as many nested calls in a recursive scan and could exhaust
    // the stack. The ';' stands behind both runs, at offset 400,000.
    const std::string text = std::string(200000, '(') + std::string(200000, ')') + ";";
    EXPECT_EQ(skip_to(text.c_str(), ";", false, nullptr), text.c_str() + 400000);
}

// The hook is called without a context argument, so what it hears is kept in this list, which
// outlives the single test.
std::vector<std::pair<std::string, int>> &passed_identifiers()
{
    static std::vector<std::pair<std::string, int>> list;
    return list;
}

// The end points one past the last character of the name.
void note_identifier(int usedAsCall, const char *start, const char *end)
{
    passed_identifiers().emplace_back(std::string(start, end), usedAsCall);
}

TEST(SkipTo, ReportsPassedIdentifiersWhileCollecting)
{
    skipped_identifier_hook = note_identifier;
    const char *text = "foo (1); x = 0x1Fu + \"str\" + y2; }";
    skip_to(text, "}", false, nullptr);
    // Holds only if no earlier test left names in the shared list.
    EXPECT_TRUE(passed_identifiers().empty());  // collection is off

    collecting_names = 1;
    skip_to(text, "}", false, nullptr);
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
    // "foo" counts as a call although a blank stands before its '('. Neither the letters in 0x1Fu
    // nor the word in the string is taken for a name.
    EXPECT_EQ(passed_identifiers(),
              (std::vector<std::pair<std::string, int>>{{"foo", 1}, {"x", 0}, {"y2", 0}}));
}

// The words of an attribute in a body are no names the collection hears.
TEST(SkipTo, AttributeWordsInABodyAreNotReported)
{
    skipped_identifier_hook = note_identifier;
    collecting_names = 1;
    passed_identifiers().clear();
    uint32_t lines = 0;
    // The newline lies inside the attribute: its words are dropped, but the line must still be
    // counted. The "{}" is a nested pair, so the scan ends at the last brace.
    const char *text = "for (char s __attribute__ ((__cleanup__(restore),\n unused)) = get(); s; s = 0) {} }";
    const char *end = skip_to(text, "}", false, &lines);
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
    EXPECT_EQ(end, text + std::strlen(text) - 1);
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(passed_identifiers(),
              (std::vector<std::pair<std::string, int>>{{"for", 1}, {"char", 0}, {"s", 0}, {"get", 1}, {"s", 0}, {"s", 0}}));
    passed_identifiers().clear();
}

// A directive line that the preprocessor left in a body is passed over whole.
TEST(SkipTo, PassesOverDirectiveLines)
{
    // Quotes and brackets in a directive line open nothing, and a '}' there does not end the scan.
    // The newline that ends the line is still counted. In the first row the line takes offsets 3
    // to 41, its newline 42, and the brace is at 43.
    const SkipCase cases[] = {
        {"a;\n#pragma omp parallel for reduction(+:s)\n}", "}", 43, 2},
        {"\n#pragma message(\"don't }\")\n}", "}", 28, 2},
        {"\n  #pragma unbalanced ( [ {\n}", "}", 28, 2},
        {"\n# 12 \"file.c\"\nx; }", "}", 18, 2},
        {"a # b }", "}", 6, 0},  // not at the start of a line
    };
    for (const SkipCase &c : cases) {
        uint32_t lines = 0;
        const char *result = skip_to(c.text, c.delimiters, false, &lines);
        EXPECT_EQ(result ? static_cast<int>(result - c.text) : -1, c.expected) << c.text;
        EXPECT_EQ(static_cast<int>(lines), c.lines) << c.text;
    }
    skipped_identifier_hook = note_identifier;
    collecting_names = 1;
    passed_identifiers().clear();
    skip_to("s = 0;\n#pragma omp parallel reduction(+:s)\n#pragma message(\"x\")\nreturn f(s); }", "}", false,
            nullptr);
    collecting_names = 0;
    skipped_identifier_hook = nullptr;
    // The s in reduction(+:s) is not heard; the two in the list come from the statements.
    EXPECT_EQ(passed_identifiers(), (std::vector<std::pair<std::string, int>>{{"s", 0}, {"return", 0}, {"f", 1}, {"s", 0}}));
    passed_identifiers().clear();
}

}  // namespace
