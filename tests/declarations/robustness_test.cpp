// Robustness of the declaration analyser on text shaped like real preprocessed system headers:
// line markers, GNU extensions, function-pointer declarators, K&R definitions and bodies whose
// strings hold braces. The parse must end cleanly and keep what it can read.
#include "decl_parse_support.h"

#include <fstream>
#include <sstream>
#include <string>

namespace {

using Robustness = DeclarationTest;

std::string read_fixture(const char *name)
{
    std::ifstream in(std::string(ZV_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Robustness, HeaderLikeTextParsesAndKeepsItsDeclarations)
{
    const std::string text = read_fixture("header_like.i");
    ASSERT_FALSE(text.empty());
    parse(text.c_str(), "", "t.c", 1, /*keepBodies=*/1);

    // Declarations the analyser does not read (GNU extensions) are reported and skipped; what
    // follows them is still read.
    for (const ReportedMessage &m : reported_messages())
        EXPECT_EQ(m.code, "SYNTAXERR") << m.text;
    for (const char *name : {"size_t", "FILE", "stdin", "remove", "__uflow", "signal", "bsd_signal",
                             "__sigset_t", "sin", "jmp_buf", "setjmp", "names", "old_style", "head",
                             "main"})
        EXPECT_NE(lookup_ordinary(name, &table, nullptr), nullptr) << name;
    // The braces inside strings and character constants do not end the body early.
    const TableEntry *entry = lookup_ordinary("main", &table, nullptr);
    ASSERT_NE(entry, nullptr);
    const TypeNode *main = entry->symbol->type;
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->kind, KIND_FUNCTION);
    EXPECT_STREQ(main->asFunction()->bodyText, " printf (\"%d\\n\", old_style (1, \"}\", 0)); return 0; ");
    TypeNode *enumeration = nullptr;
    EXPECT_NE(lookup_enumerator("SI_KERNEL", &table, &enumeration), nullptr);
    for (const char *tag : {"_IO_FILE", "__jmp_buf_tag", "list"})
        EXPECT_NE(lookup_tag(tag, &table, KIND_STRUCT), nullptr) << tag;
}

}  // namespace
