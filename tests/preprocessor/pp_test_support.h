// Shared harness of the preprocessor tests: a fresh macro table, captured analyser messages and
// one call that preprocesses a text.
#pragma once

#include "diagnostics/reporter.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/directives.h"
#include "preprocessor/macros.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

struct CapturedMessage {
    int kind;
    std::string code;
    std::string text;
    std::string file;
    int line;
};

inline std::vector<CapturedMessage> captured_messages;

inline void capture_message(int kind, const char *code, const QString &argument, const char *file, int line)
{
    captured_messages.push_back({kind, code, argument.toStdString(), file != nullptr ? file : "", line});
}

// "CODE@line" for each message, joined by blanks: compact expectations for tables.
inline std::string message_summary()
{
    std::string summary;
    for (const CapturedMessage &m : captured_messages) {
        if (!summary.empty())
            summary += ' ';
        summary += m.code + "@" + std::to_string(m.line);
    }
    return summary;
}

class PreprocessorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        captured_messages.clear();
        reset_pp_state();
        prepro_only_option = 0;
        prepro_only_run = 0;
        quiet_unknown_pragmas = 0;
        init(CDialect::ansi);
    }

    void TearDown() override
    {
        pp_reset(table, 1);
        release_table(table);
    }

    // Frees the nodes that outlive pp_reset (the predefined names): the table dies with the test.
    static void release_table(HashNode **t)
    {
        for (int i = 0; i < MACRO_BUCKETS; ++i)
            while (t[i] != nullptr)
                pp_remove(t[i]);
    }

    // Starts the preprocessor for the table in ANSI or K&R mode.
    void init(CDialect dialect, const char *const *defines = nullptr, const char *const *includeDirs = nullptr)
    {
        pp_init(dialect, defines, includeDirs, nullptr, table, 1);
    }

    // A directory list as -INCL gives it to pp_init: the names, then a null.
    static std::vector<const char *> include_list(const std::vector<std::string> &dirs)
    {
        std::vector<const char *> list;
        for (const std::string &d : dirs)
            list.push_back(d.c_str());
        list.push_back(nullptr);
        return list;
    }

    // Restarts in ANSI mode with the given -INCL directories.
    void with_includes(const std::vector<std::string> &dirs)
    {
        pp_reset(table, 1);
        init(CDialect::ansi, nullptr, include_list(dirs).data());
    }

    // The preprocessed text of `text`, given the name "t.c" and first line 0 unless told.
    std::string run(const std::string &text, const char *name = "t.c", int firstLine = 0, int force = 0)
    {
        char *result = nullptr;
        errors = pp_preprocess_text(text.c_str(), force, name, firstLine, &result, table, capture_message);
        std::string output = result != nullptr ? result : "(null)";
        xrelease(result);
        return output;
    }

    HashNode *table[MACRO_BUCKETS] = {};
    int errors = 0;
};

#include <filesystem>
#include <fstream>

// A scratch directory of the test, removed with the object.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/zv_pp_XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    const std::string &path() const { return path_; }
    std::string file(const std::string &name, const std::string &content) const
    {
        const std::string full = path_ + "/" + name;
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        std::ofstream(full, std::ios::binary) << content;
        return full;
    }

private:
    std::string path_;
};

inline std::string fixture(const std::string &name) { return std::string(ZV_FIXTURES) + "/" + name; }

// The text "#include \"name\"\n".
inline std::string include_line(const std::string &name) { return "#include \"" + name + "\"\n"; }
