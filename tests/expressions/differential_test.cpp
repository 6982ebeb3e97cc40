// Folding against a C compiler: seeded random integer constant expressions, written with C's
// precedence (parentheses only where needed, and some more at random), folded by
// parse_expression and compiled into a program that prints their values. Every operand is an
// int and every intermediate value stays an int, operands of "/", "%" and the shifts are not
// negative and no divisor is zero, so that C defines each value and the folding rules agree with it.
#include "expression_support.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Builds random C expressions together with the value C gives them, then checks that value against
// a program compiled by gcc and against the folded result. ExpressionGenerator puts text, value
// and precedence together from the leaves upwards and discards a combination that breaks the
// limits. The program prints one line per case in the order of the list, so both are read in step.
// The compiler's answer is compared first, so a mistake in the generator stops the test and is not
// taken for a folding error.
struct Generated {
    std::string text;
    // Wider than an int, so a result that leaves the int range can be computed first and then
    // refused by fits().
    int64_t value;
    int precedence;  // 15 primary, 14 unary, 13 "*" ... 4 "||", 3 "?:"
};

class ExpressionGenerator {
public:
    explicit ExpressionGenerator(uint64_t seed) : random_(seed) {}

    Generated make(int depth)
    {
        // Tries again until a combination is accepted. This comes to an end because one attempt in
        // four makes a leaf, and a leaf is never refused.
        for (;;) {
            Generated g;
            if (try_make(depth, g))
                return g;
        }
    }

private:
    std::mt19937_64 random_;

    int pick(int count) { return static_cast<int>(random_() % static_cast<uint64_t>(count)); }
    static bool fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

    Generated leaf()
    {
        // One leaf in twenty may reach 2147483646, the others stay below 1000. Leaves are never
        // negative, so negative values come only from operators.
        int64_t value = pick(20) == 0 ? pick(std::numeric_limits<int32_t>::max()) : pick(1000);
        char text[32];
        switch (pick(4)) {
        case 0: std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value)); break;
        // The leading 0 makes the literal octal, so 8 is written 010. Zero itself falls through to
        // the decimal form.
        case 1:
            if (value != 0) {
                std::snprintf(text, sizeof text, "0%llo", static_cast<unsigned long long>(value));
                break;
            }
            [[fallthrough]];
        default: std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value)); break;
        }
        return {text, value, 15};
    }

    // The text of `g` as an operand that needs at least `precedence`.
    std::string operand(const Generated &g, int precedence)
    {
        // Parentheses are added where the operand binds too weakly, and in one case out of five
        // where they are not needed. A primary never gets extra ones.
        if (g.precedence < precedence || (g.precedence < 15 && pick(5) == 0))
            return "(" + g.text + ")";
        return g.text;
    }

    bool try_make(int depth, Generated &out)
    {
        if (depth == 0 || pick(4) == 0) {
            out = leaf();
            return true;
        }
        // Shape 0 is a unary operator, 1 a conditional, and the remaining eight a binary operator.
        const int shape = pick(10);
        if (shape == 0) {
            const Generated a = make(depth - 1);
            const int op = pick(3);
            int64_t value = op == 0 ? -a.value : op == 1 ? ~a.value : !a.value;
            // Negating -2147483648 gives 2147483648, which is no int, so the attempt is dropped.
            if (!fits(value))
                return false;
            std::string text = operand(a, 14);
            const char *sign = op == 0 ? "-" : op == 1 ? "~" : "!";
            // The space keeps "-" before "-5" from turning into the decrement "--5".
            out = {std::string(sign) + (text[0] == '-' ? " " : "") + text, value, 14};
            return true;
        }
        if (shape == 1) {
            const Generated c = make(depth - 1);
            const Generated a = make(depth - 1);
            const Generated b = make(depth - 1);
            // A conditional used as condition or middle operand gets parentheses. The last operand
            // may be a bare one, because "a ? b : c ? d : e" groups to the right.
            out = {operand(c, 4) + " ? " + operand(a, 4) + " : " + operand(b, 3), c.value ? a.value : b.value, 3};
            return true;
        }
        struct Op {
            const char *text;
            int precedence;
        };
        static const Op ops[] = {{"*", 13},  {"/", 13},  {"%", 13},  {"+", 12}, {"-", 12}, {"<<", 11},
                                 {">>", 11}, {"<", 10},  {">", 10},  {"<=", 10}, {">=", 10}, {"==", 9},
                                 {"!=", 9},  {"&", 8},   {"^", 7},   {"|", 6},  {"&&", 5}, {"||", 4}};
        const int index = pick(sizeof ops / sizeof ops[0]);
        const Op &op = ops[index];
        const Generated a = make(depth - 1);
        const Generated b = make(depth - 1);
        const int64_t x = a.value;
        const int64_t y = b.value;
        // Both operands fit in 32 bits, so no product exceeds 2 to the power 62 and the 64-bit
        // arithmetic below cannot overflow.
        int64_t value = 0;
        const std::string name = op.text;
        if (name == "/" || name == "%") {
            // Negative operands are refused because folding rounds down where C rounds towards
            // zero: -7 / 2 folds to -4, but C gives -3.
            if (x < 0 || y <= 0)
                return false;
            value = name == "/" ? x / y : x % y;
        } else if (name == "<<" || name == ">>") {
            // With a count of at most 30 the shifted value stays within 64 bits; fits() then
            // refuses what is too large for an int.
            if (x < 0 || y < 0 || y > 30)
                return false;
            value = name == "<<" ? x << y : x >> y;
        } else if (name == "*") value = x * y;
        else if (name == "+") value = x + y;
        else if (name == "-") value = x - y;
        else if (name == "<") value = x < y;
        else if (name == ">") value = x > y;
        else if (name == "<=") value = x <= y;
        else if (name == ">=") value = x >= y;
        else if (name == "==") value = x == y;
        else if (name == "!=") value = x != y;
        else if (name == "&") value = x & y;
        else if (name == "^") value = x ^ y;
        else if (name == "|") value = x | y;
        else if (name == "&&") value = x && y;
        else value = x || y;
        if (!fits(value))
            return false;
        // Left associative: the right operand needs a higher level.
        out = {operand(a, op.precedence) + " " + name + " " + operand(b, op.precedence + 1), value, op.precedence};
        return true;
    }
};

// Returns what the command writes to standard output, or an empty string when it cannot be
// started. The exit status is ignored, so a failed run shows up only as missing lines.
std::string run_command_output(const std::string &command)
{
    std::string output;
    FILE *pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST_F(ExpressionTest, FoldingAgreesWithTheCompiler)
{
    if (std::system("gcc --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    ExpressionGenerator generator(20261218);
    std::vector<Generated> cases;
    // The depth limit runs through 1 to 5, so short and deeply nested expressions are mixed.
    for (int i = 0; i < 3000; ++i)
        cases.push_back(generator.make(1 + i % 5));

    // mkdtemp writes the final name over the six X characters, so this must be a writable array.
    char directory[] = "/tmp/zv_differentialXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string source = std::string(directory) + "/values.c";
    const std::string program = std::string(directory) + "/values";
    {
        // The stream lives in its own block, so the file is flushed and closed before gcc reads
        // it.
        std::ofstream out(source);
        out << "#include <stdio.h>\nint main(void)\n{\n";
        for (const Generated &g : cases)
            out << "    printf(\"%d\\n\", " << g.text << ");\n";
        out << "    return 0;\n}\n";
    }
    ASSERT_EQ(std::system(("gcc -w -O0 -o " + program + " " + source).c_str()), 0);
    std::istringstream printed(run_command_output(program));
    // The output is already held in memory, so the directory can go before the comparison starts.
    std::system(("rm -rf " + std::string(directory)).c_str());

    int mismatches = 0;
    for (const Generated &g : cases) {
        std::string expected;
        std::getline(printed, expected);
        ASSERT_EQ(expected, std::to_string(g.value)) << "generator and compiler disagree on " << g.text;
        const ExprValue *value = expression(g.text.c_str());
        // An integer is described as "0:42", so cutting two characters leaves the number. Other
        // kinds keep their prefix and therefore count as a mismatch.
        const std::string folded = value->kind == EXPR_INTEGER ? describe_value(value).substr(2) : describe_value(value);
        // Details are printed for the first ten mismatches only; the final check still counts them
        // all.
        if (folded != expected && ++mismatches <= 10)
            ADD_FAILURE() << g.text << " folds to " << folded << ", C gives " << expected;
        EXPECT_TRUE(message_lines().empty()) << g.text;
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
