// The layout of the tested file's structs and unions survives: a program built on the template's
// native declarations and one built on the tested file print the same sizeof and offsetof of every
// member, and the -PREPRO_ONLY text keeps the #pragma pack lines where they were.
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string HOST_PACK = std::string(ZV_DATA_DIR) + "/targets/host";

// The native lines before BEGIN: the declarations of the tested file as the template writes them.
std::string native_declarations(const std::string &templateText)
{
    std::istringstream lines(templateText);
    std::string line, code;
    // Reading ends at BEGIN, or at the end of the text if that line never comes. A kept line loses
    // its four spaces and one "#": "    #extern int f(void);" becomes "extern int f(void);". Lines
    // with "#" in the first column, such as "##include <stddef.h>", are passed over, so callers
    // must put back the headers that the declarations need.
    while (std::getline(lines, line) && line != "BEGIN")
        if (line.rfind("    #", 0) == 0)
            code += line.substr(5) + "\n";
    return code;
}

// A main that prints sizeof and offsetof of every member of the fixture's types, and the value of
// each bit-field read from the same bytes.
const char *const LAYOUT_MAIN = R"(
#include <stdio.h>
#include <string.h>
#define SHOW(T, m) printf("%s.%s %zu %zu\n", #T, #m, sizeof(T), offsetof(T, m));
#define SIZE(T) printf("%s %zu %zu\n", #T, sizeof(T), _Alignof(T));
#define BITS(T, m)                                                                             \
    {                                                                                          \
        T value;                                                                               \
        unsigned char bytes[sizeof(T)];                                                        \
        for (size_t k = 0; k < sizeof bytes; ++k)                                              \
            bytes[k] = (unsigned char)(k * 37 + 11);                                           \
        memcpy(&value, bytes, sizeof value);                                                   \
        printf("%s.%s = %lld\n", #T, #m, (long long)value.m);                                  \
    }
int main(void)
{
    SHOW(struct one_declarator, a) SHOW(struct one_declarator, b) SHOW(struct one_declarator, c)
    SHOW(struct one_declarator, d)
    SHOW(struct all_declarators, a) SHOW(struct all_declarators, b) SHOW(struct all_declarators, c)
    SHOW(struct all_declarators, d)
    SHOW(struct standard_attributes, a) SHOW(struct standard_attributes, b) SHOW(struct standard_attributes, c)
    SHOW(struct standard_attributes, d)
    SHOW(struct packed_bit_fields, y) BITS(struct packed_bit_fields, a) BITS(struct packed_bit_fields, b)
    SIZE(struct pack_bits) BITS(struct pack_bits, b)
    SIZE(struct pack_bits_only) BITS(struct pack_bits_only, b)
    SIZE(struct pack_wide_bits) SHOW(struct pack_wide_bits, d) BITS(struct pack_wide_bits, b) BITS(struct pack_wide_bits, s)
    SHOW(struct pack_anonymous, in) SHOW(struct pack_anonymous, d) SHOW(struct pack_anonymous, w)
    SHOW(struct pack_asks, a) SHOW(struct pack_asks, d) SHOW(struct pack_asks, s) SHOW(struct pack_asks, e)
    SHOW(struct pack_asks, p)
    SIZE(union pack_union_bits) BITS(union pack_union_bits, b)
    SHOW(struct pack_enumerations, e) SHOW(struct pack_enumerations, d) SHOW(struct pack_enumerations, f)
    SIZE(enum packed_enum) SIZE(enum packed_after) SIZE(packed_enum_t)
    SHOW(struct with_packed_enums, e) SHOW(struct with_packed_enums, f) SHOW(struct with_packed_enums, g)
    SHOW(struct packed_by_pragma, c) SHOW(struct packed_by_pragma, i) SHOW(struct packed_by_pragma, s)
    SHOW(struct packed_two, c) SHOW(struct packed_two, i) SHOW(struct packed_two, d) SHOW(struct packed_two, e)
    SHOW(struct packed_two, ll) SHOW(struct packed_two, inner)
    SHOW(struct packed_four, c) SHOW(struct packed_four, d) SHOW(struct packed_four, s)
    SHOW(struct packed_attribute, c) SHOW(struct packed_attribute, i)
    SHOW(struct aligned_before, c)
    SHOW(struct aligned_after, c) SHOW(struct aligned_after, i)
    SHOW(struct aligned_member, c) SHOW(struct aligned_member, i) SHOW(struct aligned_member, s)
    SHOW(struct aligned_member, p)
    SHOW(packed_typedef, c) SHOW(packed_typedef, l)
    SHOW(union packed_union, c) SHOW(union packed_union, i)
    SHOW(struct packed_and_aligned, c) SHOW(struct packed_and_aligned, i)
    SHOW(struct natural, c) SHOW(struct natural, i)
    return 0;
}
)";

// Builds and runs `code` in `directory`; returns what it printed, or the compiler's messages.
std::string layout_of(const std::string &directory, const std::string &name, const std::string &code)
{
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // source before gcc opens it.
    std::ofstream(directory + "/" + name + ".c", std::ios::binary) << code;
    // Compiler and program write to the same text file in turn. If gcc fails, && stops there and
    // its messages stay in the file; if it succeeds, the second redirection replaces them with the
    // program's output. -w keeps warnings out of those messages. Only the directory is quoted, so
    // the name must be a plain word.
    const std::string command = "cd '" + directory + "' && gcc -std=gnu11 -w -o " + name + " " + name + ".c > " +
                                name + ".txt 2>&1 && ./" + name + " > " + name + ".txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream stream(directory + "/" + name + ".txt", std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    // The prefix is the only sign of failure that callers get, whether the build or the program
    // failed. They look for "failed" at position 0 before they trust the text as a layout.
    return (status == 0 ? "" : "failed: ") + text.str();
}

// A file that can't be opened gives an empty string, not an error.
std::string file_text(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST(Layout, TemplateDeclarationsGiveTheTestedFilesLayout)
{
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    const WorkDirectory work({"layout.c"});
    const ToolRun run = run_tool({"layout.c", "layout.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string declarations = native_declarations(work.file("layout.ptu"));
    // The include lines were left out of the declarations, and LAYOUT_MAIN itself includes only
    // stdio.h and string.h, so offsetof has to come from the stddef.h added here. It stands first
    // because the declarations may need its types as well.
    const std::string fromTemplate =
        layout_of(work.path(), "from_template", "#include <stddef.h>\n" + declarations + LAYOUT_MAIN);
    const std::string tested = file_text(work.path() + "/layout.c");
    const std::string fromTestedFile = layout_of(work.path(), "from_tested_file", tested + LAYOUT_MAIN);
    // The reference program has to build by itself first; otherwise the comparison below would set
    // compiler messages against a layout.
    ASSERT_EQ(fromTestedFile.rfind("failed", 0), std::string::npos) << fromTestedFile;
    // Both programs end in the same LAYOUT_MAIN, so a differing line points to a declaration that
    // changed on its way through the template. Equality alone would also hold if both sides had
    // lost their packing, hence the fixed value checked next: char, int and short packed to 1 take
    // 1 + 4 + 2 = 7 bytes with i at offset 1, where natural alignment gives 12 bytes with i at 4.
    EXPECT_EQ(fromTemplate, fromTestedFile) << declarations;
    // The packing is the tested file's, not the compiler's natural one.
    EXPECT_NE(fromTestedFile.find("struct packed_by_pragma.i 7 1\n"), std::string::npos) << fromTestedFile;
}

// The same after the C library's headers, whose attribute macros follow the compiler's dialect
// that the host pack claims, and with the tested file's own attributes chosen by that dialect.
TEST(Layout, LayoutSurvivesTheCLibrarysHeaders)
{
    if (std::system("gcc --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no gcc";
    // The third case makes its attribute depend on __GNUC__. If the tool took the #else branch,
    // PACKED would be empty and the template's own_packed would have u at offset 4 in 8 bytes,
    // while gcc puts it at offset 1 in 5 bytes, and the two outputs would differ.
    struct Case {
        const char *prologue;  // before the fixture's text: includes, which the test program repeats
        const char *epilogue;  // after it
    } cases[] = {
        {"#include <stdio.h>\n", ""},
        {"#include <stdlib.h>\n#include <string.h>\n#include <sys/types.h>\n", ""},
        {"#include <stdint.h>\n#include <stdio.h>\n",
         "#ifdef __GNUC__\n#define PACKED __attribute__((packed))\n#else\n#define PACKED\n#endif\n"
         "struct own_packed { char c; uint32_t u; } PACKED;\nint own(struct own_packed *o) { return (int)o->u; }\n"},
    };
    for (const Case &c : cases) {
        const char *prologue = c.prologue;
        // A new directory for each case starts from the untouched fixture, so one case's prologue
        // and epilogue don't pile up on the next.
        const WorkDirectory work({"layout.c"});
        const std::string tested = prologue + file_text(work.path() + "/layout.c") + c.epilogue;
        // The extended text replaces the fixture under the same name, so the tool reads exactly
        // the text that is later compiled as the reference.
        std::ofstream(work.path() + "/layout.c", std::ios::binary) << tested;
        const ToolRun run = run_tool({"layout.c", "layout.ptu"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
        ASSERT_EQ(run.status, 0) << prologue << run.errors;
        const std::string declarations = native_declarations(work.file("layout.ptu"));
        std::string main = LAYOUT_MAIN;
        // Only a tested file that defines own_packed can have it shown; in the other cases the
        // extra line would not compile. It goes before the return of a copy, which leaves
        // LAYOUT_MAIN unchanged for the next case.
        if (tested.find("own_packed") != std::string::npos)
            main.insert(main.find("    return 0;"), "    SHOW(struct own_packed, u)\n");
        // The parentheses are needed: without them the first + would join a string literal to a
        // const char pointer, which doesn't compile. The prologue is repeated because the
        // extracted declarations have no include lines, yet may use names such as uint32_t.
        const std::string fromTemplate =
            layout_of(work.path(), "from_template", "#include <stddef.h>\n" + (prologue + declarations) + main);
        const std::string fromTestedFile = layout_of(work.path(), "from_tested_file", tested + main);
        ASSERT_EQ(fromTestedFile.rfind("failed", 0), std::string::npos) << fromTestedFile;
        EXPECT_EQ(fromTemplate, fromTestedFile) << prologue << declarations;
        // An int at offset 1 in a struct of 5 bytes has no padding before or after it, so the
        // attribute was still in force after the headers.
        EXPECT_NE(fromTestedFile.find("struct packed_attribute.i 5 1\n"), std::string::npos) << fromTestedFile;
    }
}

// Only the preprocessed text is examined, so this test needs no compiler and isn't skipped without
// gcc.
TEST(Layout, PreprocessedTextKeepsThePragmaLinesWhereTheyWere)
{
    const WorkDirectory work({"layout.c"});
    const ToolRun run = run_tool({"layout.c", "layout.i", "-PREPRO_ONLY"}, {{"TVLTGT", HOST_PACK.c_str()}}, work.path());
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::string text = work.file("layout.i");
    EXPECT_NE(text.find("#pragma pack(push, 1)\nstruct packed_by_pragma { char c; int i; short s; };\n#pragma pack(pop)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n#pragma pack(4)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#pragma pack()\n"), std::string::npos) << text;
    EXPECT_NE(text.find("} __attribute__((packed));"), std::string::npos) << text;
}

}  // namespace
