// The tested file's analysis taking the headers the include copy parsed: what it builds (the
// table, the referenced names, the messages) is what parsing every header again builds, and it
// takes them only when its text and state are the environment's.
#include "generator/header_reuse.h"

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "generator/header.h"
#include "generator/include_copy.h"
#include "generator/name_uses.h"
#include "generator/output.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "preprocessor/preprocessor.h"
#include "support/text_table.h"
#include "texts/images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files = std::map<std::string, std::string>;  // name in the work directory -> contents

// Everything of one analysis a later section can read, with the work directory written DIR.
struct Analysis {
    std::string table;     // every entry of the tested table, in walk order
    std::string uses;      // the referenced-name collection, newest first
    std::string messages;  // the messages reported, in order
    bool taken = false;    // the tested analysis took the environment's parse
};

class HeaderReuse : public testing::Test {
protected:
    void SetUp() override { register_messages(); }
    void TearDown() override
    {
        set_header_reuse(true);
        set_report_sink(nullptr);
        for (const std::string &dir : dirs_)
            std::system(("rm -rf " + dir).c_str());
    }

    // Runs the include copy and the tested file's analysis, as a template run does, on `files`
    // (the tested file is "tested.c", the include directory "inc"), each run in a directory of its own.
    Analysis analyse(const Files &files, bool reuse)
    {
        char pattern[] = "/tmp/zv-reuse-XXXXXX";
        const std::string dir = mkdtemp(pattern);
        dirs_.push_back(dir);
        mkdir((dir + "/inc").c_str(), 0777);
        for (const auto &file : files)
            std::ofstream(dir + "/" + file.first) << file.second;

        std::string messages;
        set_report_sink([&messages](const std::string &line) { messages += line + "\n"; });
        output_language = LANGUAGE_ENGLISH;
        settings = Settings();
        settings.tested_file = dir + "/tested.c";
        settings.include_directories = {{intern_text((dir + "/inc").c_str())}};
        if (files.count("std.def") != 0)
            settings.std_define_file = dir + "/std.def";
        complete_file_name(settings.tested_file, KIND_SOURCE);
        for (const AnalysisTables &tables : {environment_tables(), used_file_tables()})
            pp_reset(tables.state->macros, 1);
        clear_generator_tables();
        reset_name_uses();
        reset_declaration_analysis();
        install_name_collection();
        set_header_reuse(reuse);
        const long takenBefore = header_reuse_counts().taken;

        init_long_lived_tables();
        template_name = dir + "/t.ptu";
        open_output_file(template_name, OUTPUT_WRITE, &template_stream);
        reset_include_scanner();
        copy_tested_includes();
        collecting_names = 1;
        fallback_table = tested_tables().table;
        SymbolTable *table = tested_file_table();
        resolve_name_uses(table);
        fallback_table = nullptr;
        collecting_names = 0;

        Analysis analysis;
        analysis.taken = header_reuse_counts().taken > takenBefore;
        analysis.table = dump(table);
        for (const NameUse *use = name_uses; use != nullptr; use = use->next)
            analysis.uses += std::string(use->name) + " unit " + (use->unit ? use->unit : "-") + " call " +
                             std::to_string(use->usedAsCall) + " defined " + std::to_string(use->defined) +
                             " referenced " + std::to_string(use->referenced) + " storage " +
                             std::to_string(use->storage) + " " + (use->declarationText ? use->declarationText : "-") +
                             "\n";
        analysis.messages = messages;
        clear_generator_tables();
        drop_environment_prefix();
        close_output_file(template_name, template_stream);
        template_stream = nullptr;
        install_output_files();
        set_report_sink(nullptr);
        for (std::string *text : {&analysis.table, &analysis.uses, &analysis.messages})
            for (std::size_t at = text->find(dir); at != std::string::npos; at = text->find(dir, at))
                text->replace(at, dir.size(), "DIR");
        return analysis;
    }

    static std::string dump(SymbolTable *table)
    {
        std::string text;
        for (int space = 0; space < NAMESPACE_COUNT; ++space)
            for_each_entry(table, space, [&](TableEntry *entry) {
                Symbol *symbol = entry->symbol;
                text += std::to_string(space) + " " + (symbol->name ? symbol->name : "<tag>") + " unit " +
                        (symbol->unit ? symbol->unit : "-") + " storage " + std::to_string(symbol->storage) + ": " +
                        declaration_text(symbol, symbol->name ? symbol->name : "", FORM_PROTOTYPE, true, true, "") +
                        "\n";
            });
        return text;
    }

    // The analysis with the environment's parse taken equals the one that parses everything.
    // The run-wide enumerator values stay from one analysis to the next: the one that may take
    // the environment's parse runs first, as the first run of a process.
    void expect_same_analysis(const Files &files, bool taken)
    {
        const Analysis reused = analyse(files, true);
        const Analysis fresh = analyse(files, false);
        EXPECT_FALSE(fresh.taken);
        EXPECT_EQ(reused.taken, taken);
        EXPECT_EQ(reused.table, fresh.table);
        EXPECT_EQ(reused.uses, fresh.uses);
        EXPECT_EQ(reused.messages, fresh.messages);
        EXPECT_NE(fresh.table, "");
    }

    std::vector<std::string> dirs_;
};

const char *const RING_H =
    "#ifndef RING_H\n"
    "#define RING_H\n"
    "#if RING_SLOTS > 8\n"
    "typedef long slot_t;\n"
    "#else\n"
    "typedef short slot_t;\n"
    "#endif\n"
    "enum ring_limits { RING_LOW = 2, RING_HIGH = RING_SLOTS - RING_LOW };\n"
    "struct ring { slot_t slots[RING_SLOTS]; int used; char marks[RING_HIGH]; };\n"
    "extern int ring_total;\n"
    "int ring_full(struct ring *r);\n"
    "int ring_drain(struct ring *r);\n"
    "static inline int ring_level(const struct ring *r) { return r->used > RING_HIGH ? ring_drain((struct ring *)r) : ring_total; }\n"
    "#endif\n";

const char *const RING_C =
    "int ring_put(struct ring *r, slot_t value)\n"
    "{\n"
    "    if (r->used == RING_SLOTS)\n"
    "        return ring_full(r);\n"
    "    r->slots[r->used++] = value;\n"
    "    return ring_level(r);\n"
    "}\n";

}  // namespace

// A header's declarations that depend on what the tested file defines before including it, and a
// header included twice under different definitions: the analysis takes them as parsed.
TEST_F(HeaderReuse, HeadersDependingOnTheTestedFilesDefinitionsAreTakenAsParsed)
{
    const std::string tested = std::string("#define RING_SLOTS 16\n#include \"ring.h\"\n"
                                           "#define ENTRY_NAME first_entry\n#include \"entry.h\"\n"
                                           "#undef ENTRY_NAME\n#define ENTRY_NAME second_entry\n"
                                           "#include \"entry.h\"\n") +
                               RING_C + "int both(void) { return first_entry() + second_entry(); }\n";
    expect_same_analysis({{"tested.c", tested},
                          {"inc/ring.h", RING_H},
                          {"inc/entry.h", "int ENTRY_NAME(void);\nextern int ENTRY_NAME##_unused;\n"}},
                         false);
    // The same without the syntax error of the second header.
    expect_same_analysis({{"tested.c", tested}, {"inc/ring.h", RING_H}, {"inc/entry.h", "int ENTRY_NAME(void);\n"}},
                         true);
}

// Messages of the headers' parse are the environment's: given once, at the same places.
TEST_F(HeaderReuse, MessagesInsideHeadersAreGivenOnce)
{
    expect_same_analysis({{"tested.c", "#include \"clash.h\"\nint use(void) { return area(1); }\n"},
                          {"inc/clash.h", "struct shape { int sides; };\nstruct shape { int sides; int size; };\n"
                                          "int area(int width, int height);\nint area(int width);\n"}},
                         true);
}

// The standard-define file's pragmas and declarations come before the headers in both analyses.
TEST_F(HeaderReuse, TheStandardDefinitionsAreParsedFirstInBoth)
{
    expect_same_analysis({{"std.def", "#pragma tavel sizeof (int) = 16\n#define WIDE 1\ntypedef int word_t;\n"},
                          {"tested.c", "#include \"ring.h\"\nword_t count(struct ring *r) { return r->used + WIDE; }\n"},
                          {"inc/ring.h", RING_H}},
                         true);
}

// Cases where the tested analysis reads other text than the environment, or from another state,
// or where a header's parse does not end between declarations: it parses everything itself.
TEST_F(HeaderReuse, TheAnalysisParsesItselfWhatItWouldReadOtherwise)
{
    struct Case {
        const char *what;
        Files files;
        bool taken;
    };
    const Case cases[] = {
        {"code of the tested file before the first include",
         {{"tested.c", "int first;\n#include \"ring.h\"\n"}, {"inc/ring.h", RING_H}}, false},
        {"code between includes: the headers before it are taken",
         {{"tested.c", "#define RING_SLOTS 4\n#include \"ring.h\"\nint between;\n#include \"late.h\"\nint f(void) { return late(); }\n"},
          {"inc/ring.h", RING_H}, {"inc/late.h", "int late(void);\n"}},
         true},
        {"a declaration that a header leaves open",
         {{"tested.c", "#include \"open.h\"\n#include \"close.h\"\n"},
          {"inc/open.h", "extern int\n"}, {"inc/close.h", "opened;\n"}},
         false},
        {"an unnamed member",
         {{"tested.c", "#include \"anon.h\"\nint f(struct holder *h) { return h->x; }\n"},
          {"inc/anon.h", "struct holder { union { int x; float y; }; };\n"}},
         true},
        {"unnamed members that the tested analysis numbers after others",
         {{"tested.c", "#include \"anon.h\"\nstruct local { union { int p; }; struct { int q; }; } l;\n"
                       "#include \"late.h\"\nstruct holder h;\nint f(void) { return h.x + l.p + late(); }\n"},
          {"inc/anon.h", "struct holder { union { int x; float y; }; struct { int z; }; };\n"},
          {"inc/late.h", "int late(void);\nstruct after { union { int w; }; };\n"}},
         true},
        {"unnamed members and a message in the headers that spells none of their names",
         {{"tested.c", "#include \"anon.h\"\nstruct local { union { int p; }; } l;\n#include \"late.h\"\n"},
          {"inc/anon.h", "struct holder { union { int x; }; };\nstruct holder { int y; };\n"},
          {"inc/late.h", "int late(void);\n"}},
         true},
        {"a syntax error that the parse has recovered from before the header's end",
         {{"tested.c", "#include \"bad.h\"\n#include \"late.h\"\nint f(void) { return after_error() + late(); }\n"},
          {"inc/bad.h", "int broken(int a b);\nint after_error(void);\nextern int kept;\n"},
          {"inc/late.h", "int late(void);\n"}},
         true},
        {"a syntax error, recovered from, in a header with unnamed members numbered again",
         {{"tested.c", "#include \"bad.h\"\nstruct local { union { int p; }; } l;\n#include \"late.h\"\n"
                       "struct holder h;\nint f(void) { return h.x + l.p + late(); }\n"},
          {"inc/bad.h", "struct holder { union { int x; }; };\nint broken(int a b);\nint after_error(void);\n"
                        "struct tail { struct { int t; }; };\n"},
          {"inc/late.h", "int late(void);\n"}},
         true},
        {"a syntax error whose recovery still runs at the header's end",
         {{"tested.c", "#include \"bad.h\"\n#include \"late.h\"\nint f(void) { return late(); }\n"},
          {"inc/bad.h", "int fine(void);\nint broken(int a b);\n"},
          {"inc/late.h", "int late(void);\n"}},
         false},
        {"a syntax error at the end of a header",
         {{"tested.c", "#include \"bad.h\"\n#include \"late.h\"\nint f(void) { return late(); }\n"},
          {"inc/bad.h", "int fine(void);\nint broken(int a\n"},
          {"inc/late.h", ");\nint late(void);\n"}},
         false},
        {"unnamed members whose names a header spells",
         {{"tested.c", "#include \"anon.h\"\nstruct local { union { int p; }; } l;\n#include \"late.h\"\n"},
          {"inc/anon.h", "struct holder { union { int x; }; int _unamedStruct1; };\n"},
          {"inc/late.h", "int late(void);\n"}},
         false},
        {"a packing left pushed",
         {{"tested.c", "#include \"pack.h\"\nstruct after { char c; int i; };\n"},
          {"inc/pack.h", "#pragma pack(push, 1)\nstruct packed { char c; int i; };\n"}},
         false},
        {"a packing pushed and popped",
         {{"tested.c", "#include \"pack.h\"\nstruct after { char c; int i; };\n"},
          {"inc/pack.h", "#pragma pack(push, 1)\nstruct packed { char c; int i; };\n#pragma pack(pop)\n"}},
         true},
        {"a block-level extern moved ahead",
         {{"tested.c", "#include \"ring.h\"\nint f(void) { extern int hidden; return hidden; }\n"},
          {"inc/ring.h", RING_H}},
         true},
        {"a file and headers with CRLF line ends (blank lines of carriage returns between includes)",
         {{"tested.c", "#include \"outer.h\"\r\n\r\n#include \"guard.h\"\r\nint f(void) { return guarded() + outer(); }\r\n"},
          {"inc/outer.h", "/* The outer header. */\r\n\r\n#ifndef OUTER_H\r\n#define OUTER_H\r\n\r\n#include \"guard.h\"\r\nint outer(void);\r\n\r\n#endif\r\n"},
          {"inc/guard.h", "/* The guarded header,\r\n   written on another system. */\r\n\r\n#ifndef GUARD_H\r\n#define GUARD_H\r\n\r\nint guarded(void);\r\n\r\n#endif\r\n\r\n"}},
         true},
        {"a header whose last declaration is a structure with an array member",
         {{"tested.c", "#include \"frames.h\"\n#include \"late.h\"\nint f(struct frame *x) { return x->bytes[0] + late(); }\n"},
          {"inc/frames.h", "int checksum(const char data[8]);\nstruct frame { char bytes[16]; };\n"},
          {"inc/late.h", "int late(void);\n"}},
         true},
        {"an enumeration constant a bound names before it is defined",
         {{"tested.c", "#include \"bound.h\"\n#include \"values.h\"\n"},
          {"inc/bound.h", "extern char buffer[LATER];\n"}, {"inc/values.h", "enum { LATER = 4 };\n"}},
         false},
        {"an enumeration constant a bound names after it is defined",
         {{"tested.c", "#include \"values.h\"\n#include \"bound.h\"\n"},
          {"inc/bound.h", "extern char buffer[SOONER];\n"}, {"inc/values.h", "enum { SOONER = 4 };\n"}},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        expect_same_analysis(c.files, c.taken);
    }
}

// A header whose syntax error the parse recovers from before its end is taken: its message is
// given once, at its place, as when everything is parsed again.
TEST_F(HeaderReuse, AHeaderRecoveredFromASyntaxErrorIsTakenWithItsMessageOnce)
{
    const Files files = {{"tested.c", "#include \"bad.h\"\nint f(void) { return after_error(); }\n"},
                         {"inc/bad.h", "int fine(void);\nint broken(int a b);\nint after_error(void);\nextern int kept;\n"}};
    expect_same_analysis(files, true);
    const Analysis reused = analyse(files, true);
    EXPECT_TRUE(reused.taken);
    const std::string &messages = reused.messages;
    const std::size_t first = messages.find("SYNTAXERR");
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_EQ(messages.find("SYNTAXERR", first + 1), std::string::npos) << messages;
    EXPECT_NE(messages.find("bad.h:2]"), std::string::npos) << messages;
    EXPECT_NE(reused.table.find("after_error"), std::string::npos);
}

// The parser stack holds as many entries for the first declaration after taken headers as it
// does after parsed ones: a declaration nested up to the stack's limit is cut at the same depth.
TEST_F(HeaderReuse, TheFirstDeclarationAfterTakenHeadersHasTheSameStack)
{
    for (int depth = 140; depth <= 150; ++depth) {
        const std::string nested = "int " + std::string(static_cast<std::size_t>(depth), '(') + "deep" +
                                   std::string(static_cast<std::size_t>(depth), ')') + ";\n";
        SCOPED_TRACE(depth);
        expect_same_analysis({{"tested.c", "#include \"ring.h\"\n" + nested + "int after(void) { return 0; }\n"},
                              {"inc/ring.h", "#define RING_SLOTS 4\n" + std::string(RING_H)}},
                             true);
    }
}
