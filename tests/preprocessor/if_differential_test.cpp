// #if evaluation against a C compiler's own: seeded random expressions over signed and unsigned
// 64-bit constants (decimal and hexadecimal, with and without suffixes, near the limits of both
// types) and every operator of #if. The compiler's value of each expression is collected bit by
// bit from a generated file of "#if ... / #endif" lines that it preprocesses; expressions that the
// compiler rejects (a division by zero) are left out. parse_if_expression must give the same
// value and the same signedness.
#include "preprocessor/conditionals.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"
#include "preprocessor/preprocessor.h"
#include "support/lex_context.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> messages;

void record_message(int, const char *code, const QString &argument, const char *, int)
{
    messages.push_back(std::string(code) + " " + argument.toStdString());
}

class ExpressionGenerator {
public:
    explicit ExpressionGenerator(uint64_t seed) : random_(seed) {}

    // An expression and its precedence level: 15 primary, 14 unary, 13 "*" ... 4 "||", 3 "?:".
    std::pair<std::string, int> make(int depth)
    {
        if (depth == 0 || pick(5) == 0)
            return {leaf(), 15};
        const int shape = pick(12);
        if (shape == 0) {
            static const char *const signs[] = {"-", "~", "!", "+"};
            const auto a = make(depth - 1);
            std::string text = operand(a, 14);
            return {std::string(signs[pick(4)]) + " " + text, 14};
        }
        if (shape == 1) {
            const auto c = make(depth - 1);
            const auto a = make(depth - 1);
            const auto b = make(depth - 1);
            return {operand(c, 4) + " ? " + operand(a, 4) + " : " + operand(b, 3), 3};
        }
        struct Op {
            const char *text;
            int precedence;
        };
        static const Op ops[] = {{"*", 13},  {"/", 13},  {"%", 13},  {"+", 12},  {"-", 12},  {"<<", 11},
                                 {">>", 11}, {"<", 10},  {">", 10},  {"<=", 10}, {">=", 10}, {"==", 9},
                                 {"!=", 9},  {"&", 8},   {"^", 7},   {"|", 6},   {"&&", 5},  {"||", 4}};
        const Op &op = ops[pick(sizeof ops / sizeof ops[0])];
        const auto a = make(depth - 1);
        const std::string name = op.text;
        // Shift counts are mostly in range; some are negative or too large.
        auto b = (name == "<<" || name == ">>") && pick(4) != 0 ? std::make_pair(count(), 15) : make(depth - 1);
        // A divisor is mostly kept from being zero (the compiler rejects such an expression).
        if ((name == "/" || name == "%") && pick(8) != 0) {
            const std::string divisor = operand(b, 4);
            b = {"(" + divisor + " ? " + divisor + " : " + leaf() + " | 1)", 15};
        }
        return {operand(a, op.precedence) + " " + name + " " + operand(b, op.precedence + 1), op.precedence};
    }

private:
    std::mt19937_64 random_;

    int pick(int n) { return static_cast<int>(random_() % static_cast<uint64_t>(n)); }

    std::string count()
    {
        const int n = pick(10) == 0 ? 60 + pick(10) : pick(64);
        return std::to_string(n) + (pick(4) == 0 ? "u" : "");
    }

    std::string leaf()
    {
        static const uint64_t edges[] = {0,
                                         1,
                                         2,
                                         0x7fffffffffffffffull,
                                         0x8000000000000000ull,
                                         0xffffffffffffffffull,
                                         0xfffffffffffffffeull,
                                         0xffffffffull,
                                         0x100000000ull,
                                         0x7fffffffull,
                                         0x80000000ull};
        uint64_t value;
        switch (pick(4)) {
        case 0: value = edges[pick(sizeof edges / sizeof edges[0])]; break;
        case 1: value = random_(); break;
        case 2: value = random_() >> pick(64); break;
        default: value = static_cast<uint64_t>(pick(100)); break;
        }
        static const char *const suffixes[] = {"", "", "", "u", "U", "ll", "LL", "ull", "UL", "l"};
        const char *suffix = suffixes[pick(sizeof suffixes / sizeof suffixes[0])];
        char text[48];
        if (pick(2) == 0)
            std::snprintf(text, sizeof text, "0x%llx%s", static_cast<unsigned long long>(value), suffix);
        else
            std::snprintf(text, sizeof text, "%llu%s", static_cast<unsigned long long>(value), suffix);
        return text;
    }

    // The text of `g` as an operand that needs at least `precedence`.
    std::string operand(const std::pair<std::string, int> &g, int precedence)
    {
        if (g.second < precedence || (g.second < 15 && pick(5) == 0))
            return "(" + g.first + ")";
        return g.first;
    }
};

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

// The compiler's view of an expression: its 64 value bits and whether it is signed.
struct CompilerValue {
    uint64_t bits = 0;
    bool isSigned = false;
};

TEST(IfDifferential, EvaluationAgreesWithTheCompiler)
{
    if (std::system("gcc --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    ExpressionGenerator generator(20270102);
    std::vector<std::string> cases;
    for (int i = 0; i < 3000; ++i)
        cases.push_back(generator.make(1 + i % 5).first);

    char directory[] = "/tmp/zv_if_differentialXXXXXX";
    ASSERT_NE(mkdtemp(directory), nullptr);
    const std::string source = std::string(directory) + "/values.c";
    // The line of the file at which each expression's lines start, to tell which one an error
    // message of the compiler belongs to.
    std::map<int, std::size_t> firstLines;
    {
        std::ofstream out(source);
        int line = 1;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            firstLines[line] = i;
            out << "#define E" << i << " (" << cases[i] << ")\n";
            out << "#if 0 * E" << i << " - 1 < 0\ns " << i << "\n#endif\n";
            line += 4;
            for (int bit = 0; bit < 64; ++bit) {
                out << "#if E" << i << " >> " << bit << " & 1\nb " << i << " " << bit << "\n#endif\n";
                line += 3;
            }
        }
    }
    const std::string errors = std::string(directory) + "/errors";
    std::istringstream printed(run_command_output("gcc -E -P -w -undef -nostdinc -fno-diagnostics-show-caret -x c " +
                                                  source + " 2>" + errors));
    std::set<std::size_t> rejected;
    {
        std::ifstream in(errors);
        for (std::string line; std::getline(in, line);) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos || line.find("error") == std::string::npos)
                continue;
            const int number = std::atoi(line.c_str() + colon + 1);
            auto at = firstLines.upper_bound(number);
            if (at != firstLines.begin())
                rejected.insert(std::prev(at)->second);
        }
    }
    std::system(("rm -rf " + std::string(directory)).c_str());

    std::vector<CompilerValue> expected(cases.size());
    for (std::string line; std::getline(printed, line);) {
        std::istringstream words(line);
        std::string kind;
        std::size_t index = 0;
        words >> kind >> index;
        if (index >= cases.size())
            continue;
        if (kind == "s") {
            expected[index].isSigned = true;
        } else if (kind == "b") {
            int bit = 0;
            words >> bit;
            expected[index].bits |= uint64_t{1} << bit;
        }
    }

    init_char_classes();
    HashNode *table[MACRO_BUCKETS] = {};
    reset_pp_state();
    pp.macro_table = table;
    analyser_callback = record_message;
    int compared = 0;
    int mismatches = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (rejected.count(i) != 0)
            continue;
        messages.clear();
        const int64_t value = parse_if_expression(cases[i].c_str());
        EXPECT_TRUE(messages.empty()) << cases[i] << ": " << (messages.empty() ? "" : messages[0]);
        // The signedness shows through: 0 * E - 1 is below 0 only for a signed E.
        messages.clear();
        const bool isSigned = parse_if_expression(("0 * (" + cases[i] + ") - 1 < 0").c_str()) != 0;
        ++compared;
        if ((static_cast<uint64_t>(value) != expected[i].bits || isSigned != expected[i].isSigned) &&
            ++mismatches <= 10)
            ADD_FAILURE() << cases[i] << " gives " << value << (isSigned ? " (signed)" : " (unsigned)")
                          << ", the compiler " << static_cast<int64_t>(expected[i].bits)
                          << (expected[i].isSigned ? " (signed)" : " (unsigned)");
    }
    analyser_callback = nullptr;
    pp.macro_table = nullptr;
    EXPECT_EQ(mismatches, 0);
    // Division by zero is rare enough that nearly every expression is compared.
    EXPECT_GT(compared, 2500);
}

}  // namespace
