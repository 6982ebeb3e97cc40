// Entry points of the preprocessor: pp_init, pp_preprocess_text, pp_reset, the search list, the
// target pragmas, the lexer contexts and the analysers' message path.
#include "pp_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Walks the live search_list in link order, so callers can compare names and sequence in a single
// assertion. An entry without a directory is shown as a placeholder, since a std::string must not
// be built from a null pointer.
std::vector<std::string> search_directories()
{
    std::vector<std::string> dirs;
    for (const SearchDir *d = search_list; d != nullptr; d = d->next)
        dirs.push_back(d->directory != nullptr ? d->directory : "(as written)");
    return dirs;
}

TEST_F(PreprocessorTest, InitDefinesTheToolMacrosAndPredefinedNames)
{
    // In ANSI mode a tool macro's expansion is followed by a blank of its own. With the blank from
    // the source that makes two, while __STDC__ at the end of the line adds none.
    EXPECT_EQ(run("TVL_LINUX USE_TVU TVL_CPLUSPLUS_LANGUAGE __STDC__\n"), "1  1  0  0\n");
    // A fresh table in K&R mode: no __STDC__, no blank after an expansion.
    HashNode *krTable[MACRO_BUCKETS] = {};
    // The second table is separate, but pp_init also switches the shared pp state to K&R mode.
    // That is why pp.traditional is put back at the end.
    pp_init(CDialect::traditional, nullptr, nullptr, nullptr, krTable, 1);
    char *result = nullptr;
    // The output's line count is set to this text's first line, 0, so no catching up precedes the
    // text and the exact comparison can hold.
    pp.output.line = 0;
    pp_preprocess_text("TVL_LINUX __STDC__\n", 0, "t.c", 0, &result, krTable, capture_message);
    EXPECT_STREQ(result, "1 __STDC__\n");
    xrelease(result);
    pp_reset(krTable, 1);
    // TearDown only handles the fixture's own table. The predefined names left in this local one
    // by pp_reset have to be removed here.
    release_table(krTable);
    pp.traditional = 0;
}

// An option without a value defines its name as 1, so X becomes 1 and Y=2 becomes 2. Each
// expansion adds a blank: two after the 1, counting the source blank, and one before the newline.
TEST_F(PreprocessorTest, InitAppliesDefineOptions)
{
    const char *defines[] = {"X", "Y=2", nullptr};
    pp_reset(table, 1);
    init(CDialect::ansi, defines);
    EXPECT_EQ(run("X Y\n"), "1  2 \n");
}

TEST_F(PreprocessorTest, InitWithAPathKeepsOnlyItsDefinitions)
{
    // pp_init takes no callback argument, so the global one must be set before the call for
    // messages from the init file to be captured.
    analyser_callback = capture_message;
    pp_reset(table, 1);
    pp_init(CDialect::ansi, nullptr, nullptr, fixture("inc/init.h").c_str(), table, 1);
    // Output must be enabled again once the init file has been read, or the texts that follow
    // would produce nothing.
    EXPECT_EQ(pp.no_output, 0);
    // The unknown #bogus skips the text up to the next directive, which still applies.
    EXPECT_EQ(run("FROM_INIT AFTER hidden\n"), "5  6  hidden\n");
    EXPECT_EQ(message_summary(), "");
}

TEST_F(PreprocessorTest, InitWithAPathScansALineMarkerAsText)
{
    // "# 7" has no directive name: unlike an unknown name it does not skip to the next directive,
    // so the open call below is scanned and reaches the end of the file.
    ScratchDir dir;
    const std::string path = dir.file("m.h", "#define F(x) x\n# 7 \"x.c\"\nF(1\n#define AFTER 6\n");
    analyser_callback = capture_message;
    pp_reset(table, 1);
    pp_init(CDialect::ansi, nullptr, nullptr, path.c_str(), table, 1);
    EXPECT_EQ(message_summary(), "ERRINLINE@5");
}

TEST_F(PreprocessorTest, InitWithAMissingPath)
{
    analyser_callback = capture_message;
    // In a preprocess-only run a missing init file is just reported and pp_init returns. With the
    // flag at 0 the same call ends the process with status 7.
    prepro_only_run = 1;
    pp_init(CDialect::ansi, nullptr, nullptr, "no/such.h", table, 0);
    EXPECT_EQ(message_summary(), "FILNOTANA@0");
    EXPECT_EQ(captured_messages[0].text, "no/such.h");
    prepro_only_run = 0;
    // EXPECT_EXIT runs its statement in a child process, so the exit does not end the test program
    // and the parent's state stays as it was.
    EXPECT_EXIT(pp_init(CDialect::ansi, nullptr, nullptr, "no/such.h", table, 0), testing::ExitedWithCode(7), "");
}

TEST_F(PreprocessorTest, SearchListFromOptionsAndEnvironment)
{
    const char *dirs[] = {"/i1", "/a/much/longer/include/directory", nullptr};
    setenv("TVUTGT", "/tgt", 1);
    setenv("TVLTGT", "/ltgt", 1);
    unsetenv("TVW_ADD_USR_INCLUDE");
    pp_init(CDialect::ansi, nullptr, dirs, nullptr, table, 1);
    // Directories from the options come first, in the given order, followed by the target's lib
    // directory. With both variables set, TVUTGT wins and /ltgt does not appear.
    EXPECT_EQ(search_directories(), (std::vector<std::string>{"/i1", "/a/much/longer/include/directory", "/tgt/lib"}));
    // This is the length of the longest entry, /a/much/longer/include/directory, which has 32
    // characters.
    EXPECT_EQ(max_include_len, 32);
    EXPECT_STREQ(system_dirs->directory, "/tgt/lib");

    unsetenv("TVUTGT");
    setenv("TVW_ADD_USR_INCLUDE", "", 1);
    // No pp_reset comes before this call: pp_init rebuilds the list itself, so /i1 and the other
    // entries from before are gone.
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 1);
    EXPECT_EQ(search_directories(), (std::vector<std::string>{"/ltgt/lib", "/usr/include", "/usr/local/include"}));
    EXPECT_EQ(max_include_len, 19);
    // system_dirs links the same directories in reverse, with the last one added at its head.
    EXPECT_STREQ(system_dirs->directory, "/usr/local/include");
    EXPECT_STREQ(system_dirs->next->directory, "/usr/include");
    EXPECT_STREQ(system_dirs->next->next->directory, "/ltgt/lib");

    // Dropping the list keeps the built-in entries usable for the next rebuild.
    pp_reset(table, 1);
    EXPECT_EQ(search_list, nullptr);
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 1);
    EXPECT_EQ(search_directories().size(), 3u);

    // Environment variables belong to the whole process, so they are removed for later tests as
    // well. Without them and without options there is nothing to list, and search_list stays null.
    unsetenv("TVLTGT");
    unsetenv("TVW_ADD_USR_INCLUDE");
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 1);
    EXPECT_EQ(search_list, nullptr);
}

TEST_F(PreprocessorTest, SystemDirectoriesDoubleBackslashes)
{
    setenv("TVUTGT", "c:\\tgt", 1);
    pp_init(CDialect::ansi, nullptr, nullptr, nullptr, table, 1);
    unsetenv("TVUTGT");
    EXPECT_STREQ(system_dirs->directory, "c:\\\\tgt/lib");
    // The length counts the stored form: the 6 characters of the variable's value, one more for
    // the doubled backslash and 4 for "/lib" make 11.
    EXPECT_EQ(system_dirs->length, 11);
}

TEST_F(PreprocessorTest, AddFileDirectory)
{
    pp_reset(table, 1);
    EXPECT_EQ(add_file_directory("src/a.c"), nullptr);  // only onto a list that has entries
    append_search_dir("/inc");
    const SearchDir *entry = add_file_directory("src/a.c");
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->directory, "src");
    // A name without a slash, even an empty one, stands for the current directory.
    EXPECT_STREQ(add_file_directory("a.c")->directory, ".");
    EXPECT_STREQ(add_file_directory("")->directory, ".");
    // Duplicates are not merged: two names without a slash leave two "." entries, each at the end
    // of the list.
    EXPECT_EQ(search_directories(), (std::vector<std::string>{"/inc", "src", ".", "."}));
    // The directory is what precedes the last slash, for names in ASCII and in other bytes alike.
    const struct {
        const char *path;
        const char *directory;
    } cases[] = {
        {"/a.h", "/"},          {"/usr/include/sys/stat.h", "/usr/include/sys"}, {"a//b.h", "a/"},
        {"a/b/", "a/b"},        {"./x.h", "."},      {"../up/x.h", "../up"},      {"//x.h", "/"},
        {"r\xc3\xa9p/x.h", "r\xc3\xa9p"},  {"/d\xc3\xa9j\xc3\xa0/x\xc3\xa9.h", "/d\xc3\xa9j\xc3\xa0"},  {"\xc3\xa9.h", "."},
    };
    // When nothing precedes the last slash, the root "/" is the result, as for "/a.h". In "a//b.h"
    // the last slash is the second one, so the first stays and gives "a/".
    for (const auto &c : cases)
        EXPECT_STREQ(add_file_directory(c.path)->directory, c.directory) << c.path;
}

TEST_F(PreprocessorTest, ResetReportsOpenConditionalsAndForgetsMacros)
{
    run("#define M 1\n#pragma tavel type_modifier = far\n#if 1\n", "t.c", 1);
    ASSERT_NE(type_modifiers, nullptr);
    append_search_dir("/kept");
    // A second argument of 0 keeps the search list while macros, type modifiers and open
    // conditionals are dropped; the other tests pass 1, which drops the list too.
    pp_reset(table, 0);
    EXPECT_EQ(message_summary(), "UNTERCOND@3");
    EXPECT_EQ(captured_messages[0].text, "if");
    EXPECT_EQ(type_modifiers, nullptr);
    EXPECT_EQ(search_directories(), (std::vector<std::string>{"/kept"}));
    EXPECT_EQ(run("M __LINE__\n", "t.c", 1), "#line 1 \"t.c\"\nM 1\n");
}

TEST_F(PreprocessorTest, ConditionalsSpanTexts)
{
    // The #if 0 stays open when the call returns, so the next text is skipped whole. The #endif in
    // the third text closes it, leaving its own line empty, and no message is due.
    EXPECT_EQ(run("a\n#if 0\n"), "a\n");
    EXPECT_EQ(run("hidden\n", "t.c", 2), "");
    EXPECT_EQ(run("#endif\nb\n", "t.c", 3), "\nb\n");
    EXPECT_EQ(message_summary(), "");
}

TEST_F(PreprocessorTest, TextsAreNumberedFromTheirFirstLine)
{
    EXPECT_EQ(run("a\n", "f.c", 0), "a\n");
    // The output's line count goes on from the previous text.
    EXPECT_EQ(run("b\n", "f.c", 30), "#line 30 \"f.c\"\nb\n");
    // The text before was one line numbered 30, so the count already stands at 31 and no marker is
    // needed.
    EXPECT_EQ(run("c\n", "f.c", 31), "c\n");
    // An unnamed text writes no markers.
    EXPECT_EQ(run("d\n", nullptr, 90), "d\n");
}

TEST_F(PreprocessorTest, PreprocessOnlyRunStartsByCatchingUp)
{
    prepro_only_run = 1;
    const std::string a = fixture("inc/a.h");
    EXPECT_EQ(run(include_line(a), "", 1), "\n#line 1 \"" + a + "\"\nint a;\n#line 1 \"\"\n\n");
}

TEST_F(PreprocessorTest, ReturnsTheNumberOfErrors)
{
    EXPECT_EQ(pp.error_count, 0);
    PpBuffer *level = push_level();
    level->name = "e.c";
    level->line = 12;
    analyser_callback = capture_message;
    pp_report(MSG_ERROR, 0, "SOMEERROR", QStringLiteral("x"));
    pp_report_cstr(MSG_WARNING, 5, "SOMEWARN", "y\xe9");
    pop_level();
    // Only the error counts; the warning is passed on without raising the total.
    EXPECT_EQ(pp.error_count, 1);
    EXPECT_EQ(message_summary(), "SOMEERROR@12 SOMEWARN@5");
    EXPECT_EQ(captured_messages[0].file, "e.c");
    // The byte e9 alone is not valid UTF-8, so the expected text has to go through the same
    // conversion as the message.
    EXPECT_EQ(captured_messages[1].text, text_from_bytes("y\xe9").toStdString());
    run("x\n");
    // The result covers this call alone: the error counted above is not carried into it.
    EXPECT_EQ(errors, 0);
}

TEST_F(PreprocessorTest, MessagesOutsideAnyNamedLevel)
{
    analyser_callback = capture_message;
    pp_report(MSG_WARNING, 0, "SOMEWARN", QString());
    // With no level to supply a position, the line stays 0 and the file name arrives empty.
    EXPECT_EQ(message_summary(), "SOMEWARN@0");
    EXPECT_EQ(captured_messages[0].file, "");
}

TEST_F(PreprocessorTest, FatalMessageEndsTheRunEvenWhenTheCallbackReturns)
{
    analyser_callback = capture_message;
    // capture_message simply returns, so the exit with status 7 must come from pp_report itself.
    EXPECT_EXIT(pp_report(MSG_FATAL, 0, "NBRECURSI", QString()), testing::ExitedWithCode(7), "");
}

TEST_F(PreprocessorTest, DeeplyNestedMacroArguments)
{
    // This depth must pass without a message, whereas the chain of 2100 expansions in the next
    // test must end the run.
    const int depth = 1500;
    std::string text = "#define F(x) x\n";
    for (int i = 0; i < depth; ++i)
        text += "F(";
    text += "z";
    text += std::string(depth, ')');
    text += "\n";
    const std::string out = run(text);
    EXPECT_EQ(message_summary(), "");
    // The newline is what the #define line leaves behind. Only two characters are compared, so
    // blanks added after z by the expansions do not matter.
    EXPECT_EQ(out.substr(0, 2), "\nz");
}

TEST_F(PreprocessorTest, TooManyNestedExpansions)
{
    std::string text;
    // Each macro expands to the next, M0 to M1 and so on up to M2100, which is not defined. The
    // chain therefore ends by itself, and it is its depth that stops the run.
    for (int i = 0; i < 2100; ++i)
        text += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    text += "M0\n";
    EXPECT_EXIT(run(text), testing::ExitedWithCode(7), "");
}

struct HookCall {
    std::string name;
    int value;
};
// Kept at namespace scope because the hook lambdas capture nothing and could not reach a local
// variable. The fixture does not clear it.
std::vector<HookCall> hook_calls;

TEST_F(PreprocessorTest, SizeofPragma)
{
    typedef_size_hook = [](const char *name, int bits) { hook_calls.push_back({name, bits}); };
    const struct {
        const char *text;
        int index;
        int bits;
    } cases[] = {
        {" (int) = 64", TARGET_INT, 64},
        {"char=16", TARGET_CHAR, 16},
        {" ( longlong ) = = 128", TARGET_LONGLONG, 128},
        {"(short)=8", TARGET_SHORT, 8},
        {"(long) = 64", TARGET_LONG, 64},
        {"(pointer) = 16", TARGET_POINTER, 16},
        {"(long) = 64", TARGET_LONG, 64},
    };
    for (const auto &c : cases) {
        apply_sizeof_pragma(c.text, c.text + std::strlen(c.text));
        EXPECT_EQ(target_sizes[c.index], c.bits) << c.text;
        EXPECT_EQ(sizeof_pragmas->size, c.bits / 8) << c.text;
    }
    EXPECT_STREQ(sizeof_pragmas->name, "long");
    const char *typedefText = "(myint) = 16";
    // A name that is not a built-in type goes to the hook with its size in bits, and is still
    // recorded, 16 bits as 2 bytes.
    apply_sizeof_pragma(typedefText, typedefText + std::strlen(typedefText));
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].name, "myint");
    EXPECT_EQ(hook_calls[0].value, 16);
    EXPECT_STREQ(sizeof_pragmas->name, "myint");
    EXPECT_EQ(sizeof_pragmas->size, 2);

    SizeofPragma *before = sizeof_pragmas;
    const char *noValue = "(int) =";
    apply_sizeof_pragma(noValue, noValue + std::strlen(noValue));
    EXPECT_EQ(sizeof_pragmas, before);
    EXPECT_EQ(target_sizes[TARGET_INT], 64);
    typedef_size_hook = nullptr;
    const int32_t initial[] = {8, 16, 32, 32, 64, 32};
    // The sizes are global, so the values that the cases overwrote are put back for the tests that
    // follow.
    std::copy(std::begin(initial), std::end(initial), std::begin(target_sizes));
}

TEST_F(PreprocessorTest, SignofPragma)
{
    typedef_sign_hook = [](const char *name, int isUnsigned) { hook_calls.push_back({name, isUnsigned}); };
    hook_calls.clear();
    const char *text = "(char) = unsigned";
    apply_signof_pragma(text, text + std::strlen(text));
    EXPECT_EQ(char_is_unsigned, 1);
    text = "char=signed";
    apply_signof_pragma(text, text + std::strlen(text));
    EXPECT_EQ(char_is_unsigned, 0);
    // Signedness applies to char or to names handed to the hook. For int neither the char flag nor
    // the hook is touched, and an unknown word such as "maybe" is ignored in the same way.
    text = "(int) = unsigned";
    apply_signof_pragma(text, text + std::strlen(text));
    text = "(char) = maybe";
    apply_signof_pragma(text, text + std::strlen(text));
    EXPECT_EQ(char_is_unsigned, 0);
    EXPECT_TRUE(hook_calls.empty());
    text = "(myint) = signed";
    apply_signof_pragma(text, text + std::strlen(text));
    ASSERT_EQ(hook_calls.size(), 1u);
    EXPECT_EQ(hook_calls[0].name, "myint");
    EXPECT_EQ(hook_calls[0].value, 0);
    typedef_sign_hook = nullptr;
}

TEST(LexContext, CreationLinksAndNames)
{
    LexContext *first = C_CPP_init_lex(nullptr, "f.c", 7, 100, 10);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->text, "");
    EXPECT_EQ(first->line, 7u);
    EXPECT_STREQ(first->fileName, "f.c");
    EXPECT_EQ(first->previous, nullptr);
    EXPECT_EQ(first->next, nullptr);
    // These two writes touch the last element of each buffer: index 10 of 11 stack entries and
    // index 101 of 102 text bytes.
    first->stack[10] = 3;  // stackCapacity + 1 entries
    first->text[101] = '\0';  // textCapacity + 2 bytes

    LexContext *second = C_CPP_init_lex(first, nullptr, 0, 10, 1);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(second->previous, first);
    EXPECT_STREQ(second->fileName, "");

    const std::string longName(1900, 'n');
    set_lex_file_name(first, longName.c_str(), static_cast<int>(longName.size()));
    EXPECT_EQ(first->fileName, longName);
    const std::string tooLong(5000, 'm');
    set_lex_file_name(first, tooLong.c_str(), static_cast<int>(tooLong.size()));
    // A name that is too long is cut rather than refused, leaving one byte of the room for the
    // terminating null.
    EXPECT_EQ(std::strlen(first->fileName), static_cast<std::size_t>(first->fileNameRoom - 1));

    // Releasing the later context clears the link in the earlier one, so first holds no dangling
    // pointer when its own turn comes.
    release_lex_context(second);
    EXPECT_EQ(first->next, nullptr);
    release_lex_context(first);
}

TEST(AnalyserReport, GoesThroughTheCallback)
{
    // This test runs without the fixture, so it has to clear the shared messages and set the
    // callback itself.
    captured_messages.clear();
    analyser_callback = nullptr;
    analyser_report(MSG_WARNING, "CODE", "dropped", "f.c", 1);
    EXPECT_TRUE(captured_messages.empty());
    analyser_callback = capture_message;
    analyser_report(MSG_ERROR, "CODE", "t\xe9xt", "f.c", 9);
    ASSERT_EQ(captured_messages.size(), 1u);
    EXPECT_EQ(captured_messages[0].kind, MSG_ERROR);
    EXPECT_EQ(captured_messages[0].file, "f.c");
    EXPECT_EQ(captured_messages[0].line, 9);
    // The byte e9 must survive the whole round trip: to a QString for the callback, to UTF-8 in
    // the captured text, and back to the original byte.
    EXPECT_EQ(message_bytes(QString::fromStdString(captured_messages[0].text)), "t\xe9xt");

    message_seen = 0;
    analyser_callback = silent_callback;
    analyser_report(MSG_ERROR, "CODE", "x", "f.c", 9);
    EXPECT_EQ(message_seen, 1);
    // silent_callback notes in message_seen that something was reported but captures nothing, so
    // the count is still 1 from the earlier message.
    EXPECT_EQ(captured_messages.size(), 1u);
    analyser_callback = nullptr;
}

}  // namespace
