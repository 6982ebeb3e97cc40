// Hostile texts: each gets a message the analyser names (or none) and a defined result, without
// a crash, a hang or unbounded memory. The large cases also show linear work: they would take far
// longer than the suite allows if any step were quadratic.
#include "expression_support.h"

#include <random>
#include <string>

namespace {

// Feeds parse_expression texts that are very deep, very long, random or cut short, and checks the
// kind of the result and the recorded messages. The fixture's expression() clears the message list
// before it parses, so message_lines() speaks only for the latest text, and it keeps the values
// until TearDown releases them. The random tests also build the image and ask for the type of each
// result, so odd trees pass through those functions too. Their generators have fixed seeds, so a
// failing sequence comes back on the next run.
TEST_F(ExpressionTest, TenThousandNestedParentheses)
{
    const std::string text = std::string(10000, '(') + "1" + std::string(10000, ')');
    EXPECT_EQ(expression(text.c_str())->kind, EXPR_EMPTY);
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE " + text});
    const std::string open(10000, '(');
    EXPECT_EQ(expression(open.c_str())->kind, EXPR_EMPTY);
    // Balanced braces nested this deep end as EXPR_EMPTY too, just like the parentheses.
    const std::string braces = std::string(10000, '{') + std::string(10000, '}');
    EXPECT_EQ(expression(braces.c_str())->kind, EXPR_EMPTY);
}

TEST_F(ExpressionTest, MegabyteStrings)
{
    const std::string body(1 << 20, 's');
    EXPECT_EQ(expression(("\"" + body + "\"").c_str())->text.size(), body.size());
    // A missing closing quote costs no text: the result is still a string with the whole body, and
    // exactly one message is recorded.
    const ExprValue *unterminated = expression(("\"" + body).c_str());
    EXPECT_EQ(unterminated->kind, EXPR_STRING);
    EXPECT_EQ(unterminated->text.size(), body.size());
    ASSERT_EQ(reported_messages().size(), 1u);
    EXPECT_EQ(reported_messages()[0].code, "INVCSTCAR");
    // Adjacent literals are joined, so 20000 pieces of 26 letters give 520000 characters, without
    // the quotes and spaces. Copying the whole result for each piece would make this quadratic.
    std::string many;
    for (int i = 0; i < 20000; ++i)
        many += "\"abcdefghijklmnopqrstuvwxyz\" ";
    EXPECT_EQ(expression(many.c_str())->text.size(), 20000u * 26);
    const std::string name(1 << 20, 'n');
    EXPECT_EQ(expression(name.c_str())->kind, EXPR_IDENTIFIER);
    const std::string digits(1 << 20, '7');
    const ExprValue *number = expression(digits.c_str());
    EXPECT_EQ(number->kind, EXPR_INTEGER);
    // Too many digits still give an integer value, with a single message that quotes the full
    // text.
    EXPECT_EQ(message_lines(), std::vector<std::string>{"ENTOUTRAN " + digits});
}

TEST_F(ExpressionTest, MegabyteNumbers)
{
    const std::string nines(1 << 20, '9');
    EXPECT_EQ(expression((nines + ".5").c_str())->kind, EXPR_REAL);
    EXPECT_EQ(expression(("0x" + std::string(1 << 20, 'F')).c_str())->kind, EXPR_INTEGER);
    // Leading zeros add nothing to the value, however many there are.
    EXPECT_EQ(described((std::string(1 << 20, '0') + "1").c_str()), "0:1");
    EXPECT_EQ(described("1e999999999999999"), "1:0.1E2147483647");  // the exponent saturates
    // The exponents add up to 99999999 + 99999999 + 99999999 = 299999997, which is still below the
    // limit of 2147483647 seen above.
    EXPECT_EQ(expression("1.5e99999999 * 1.5e99999999 / 1e-99999999")->kind, EXPR_REAL);
    EXPECT_EQ(expression(("L'" + std::string(1 << 20, 'w') + "'").c_str())->kind, EXPR_INTEGER);
}

TEST_F(ExpressionTest, HundredThousandElementInitialiser)
{
    // T has to be a known type name for "(T)1" to be read as a cast.
    parse("typedef int T; int y;");
    std::string text = "{";
    // Three element shapes take turns: a cast, a sum and a nested list. The text ends in ", }",
    // and the count of 100000 shows that the trailing comma adds no element.
    for (int i = 0; i < 100000; ++i)
        text += i % 3 == 0 ? "(T)1, " : i % 3 == 1 ? "y + 2, " : "{1, 2}, ";
    text += "}";
    const ExprValue *value = expression(text.c_str());
    EXPECT_EQ(expression_element_count(value), 100000u);
    EXPECT_TRUE(message_lines().empty());
    std::string image;
    expression_image(value, image, "t.c", 1, record_message);
    // The image drops the spaces; the first 20 characters cover one full turn of the three shapes
    // and the start of the next.
    EXPECT_EQ(image.substr(0, 20), "{(T)1,y+2,{1,2},(T)1");
}

TEST_F(ExpressionTest, LongOperatorChains)
{
    parse("int y;");
    // The variable y has no constant value, so the chain cannot shrink to a number as the next one
    // does. TearDown must later release this long tree.
    std::string chain = "y";
    for (int i = 0; i < 100000; ++i)
        chain += i % 2 ? " + y" : " - 1";
    EXPECT_EQ(expression(chain.c_str())->kind, EXPR_BINARY);
    // 1 plus 100000 further ones gives 100001, with each sum folded into a single constant.
    std::string folded = "1";
    for (int i = 0; i < 100000; ++i)
        folded += " + 1";
    EXPECT_EQ(described(folded.c_str()), "0:100001");
    // The space keeps two signs from being read as "--". Each sign has to wait for its operand, so
    // 1000 of them pile up, while a binary chain is reduced as it is read.
    std::string unary;
    for (int i = 0; i < 1000; ++i)
        unary += "- ";
    unary += "1";
    EXPECT_EQ(expression(unary.c_str())->kind, EXPR_EMPTY);  // deeper than the parser stack
    EXPECT_EQ(message_lines(), std::vector<std::string>{"EXPERRONE " + unary});
}

TEST_F(ExpressionTest, BinaryBytes)
{
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        // The bytes run from 1 to 255. Zero is left out because the text is passed as a C string
        // and would end there.
        for (int i = 0; i < 200; ++i)
            text += static_cast<char>(1 + random() % 255);
        const ExprValue *value = expression(text.c_str());
        EXPECT_GE(value->kind, EXPR_ERROR);
        EXPECT_LE(value->kind, EXPR_ARGUMENT);
        std::string image;
        expression_image(value, image, "t.c", 1, record_message);
        // The result is not compared; the call only has to return for whatever tree came out.
        expression_type(value, nullptr, "t.c", 1, "");
    }
}

// Random sequences of the grammar's own tokens: every error path of the parser, with the values
// it drops on the way (the leak checker sees each one released).
TEST_F(ExpressionTest, TokenSoup)
{
    // These declarations give the names in the vocabulary a meaning: a type, a variable, a
    // pointer, a function, a structure and a pointer to it.
    parse("typedef int T; int y, *p, f(int); struct S { int a; } st, *sp;");
    const char *const vocabulary[] = {"(", ")", "[", "]", "{", "}", ",", "..", "=>", "1", "2.5", "y", "p", "f", "st",
                                      "sp", "a", "(int)", "(T)", "sizeof", "__alignof__", "+", "-", "*", "/", "%",
                                      "<<", "&&", "||", "!", "~", "&", "|", "^", "?", ":", "\"s\"", "L\"w\"", "'c'",
                                      "'AB'", "->", ".", "++", "--", "=", "+=", "==", "<", ">=", "return", "int"};
    std::mt19937 random(11);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int length = 1 + static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i) {
            text += vocabulary[random() % (sizeof vocabulary / sizeof vocabulary[0])];
            // The space keeps neighbours apart, so "+" followed by "+" stays two tokens and does
            // not become "++".
            text += ' ';
        }
        const ExprValue *value = expression(text.c_str());
        EXPECT_GE(value->kind, EXPR_ERROR) << text;
        EXPECT_LE(value->kind, EXPR_ARGUMENT) << text;
        std::string image;
        expression_image(value, image, "t.c", 1, record_message);
        expression_type(value, nullptr, "t.c", 1, "");
    }
    // After 3000 parses, most of them broken off somewhere, this name must not be left declared in
    // the table.
    EXPECT_EQ(lookup_ordinary(intern_text("__tavel_var"), &table, ""), nullptr);
}

TEST_F(ExpressionTest, UnterminatedLiteralsAndBrackets)
{
    struct Case {
        const char *text;
        std::vector<std::string> messages;
    };
    // Messages are listed in the order they are reported. An open character constant gives two and
    // an open string one; "(int" first names the missing parenthesis, while "(1" gets only the
    // general message.
    const Case cases[] = {
        {"'", {"INVCSTCAR '", "CSTCARVID '"}},
        {"'\\", {"INVCSTCAR '\\", "CSTCARVID '\\"}},
        {"\"", {"INVCSTCAR \""}},
        {"\"\\", {"INVCSTCAR \"\\"}},
        {"L'", {"INVCSTCAR L'", "CSTCARVID L'"}},
        {"{1, 2", {"EXPERRONE {1, 2"}},
        {"[1, 2", {"EXPERRONE [1, 2"}},
        {"(1", {"EXPERRONE (1"}},
        {"(int", {"SYNTAXERR ')' ?", "EXPERRONE (int"}},
        {"sizeof(int", {"SYNTAXERR ')' ?", "EXPERRONE sizeof(int"}},
        {"(int \"", {"SYNTAXERR ')' ?", "EXPERRONE (int \""}},
        {"f(1", {"EXPERRONE f(1"}},
        {"a[1", {"EXPERRONE a[1"}},
        {"1 ? 2", {"EXPERRONE 1 ? 2"}},
        {"{1 .. }", {"EXPERRONE {1 .. }"}},
    };
    for (const Case &c : cases) {
        const ExprValue *value = expression(c.text);
        EXPECT_NE(value, nullptr) << c.text;
        EXPECT_EQ(message_lines(), c.messages) << c.text;
    }
}

// Each token alone gives EXPR_EMPTY and exactly one message quoting it, including characters such
// as "#" and "@" that are no C operators.
TEST_F(ExpressionTest, EveryOperatorWithoutOperands)
{
    for (const char *op : {"+", "-", "*", "/", "%", "<", ">", "<=", ">=", "==", "!=", "&&", "||", "|", "&", "^",
                           "<<", ">>", "!", "~", "?", ":", "=", "+=", "-=", "*=", "/=", "%=", "&=", "^=", "|=",
                           "++", "--", "->", ".", "..", "=>", ",", "sizeof", "__alignof__", "[", "]", "(", ")",
                           "{", "}", "...", "#", "@", "`"}) {
        const ExprValue *value = expression(op);
        EXPECT_EQ(value->kind, EXPR_EMPTY) << op;
        EXPECT_EQ(message_lines(), std::vector<std::string>{std::string("EXPERRONE ") + op}) << op;
    }
}

}  // namespace
