// Shared helpers of the driver tests: argument vectors, captured standard error, scoped
// environment variables and temporary files.
#pragma once

#include <string>
#include <vector>

struct CommandDescriptor;

// Result of one engine analysis: its return value and what it wrote on standard error.
struct AnalysisResult {
    int status;
    std::string errors;

    // The first line of the message, without the usage text.
    std::string first_line() const { return errors.substr(0, errors.find('\n')); }
};

// Runs analyse_arguments over a program name followed by `arguments`.
AnalysisResult analyse(CommandDescriptor &command, const std::vector<std::string> &arguments);

// A short printable form of arguments for test names: non-printable bytes become '?', long texts
// are cut.
std::string printable(const std::vector<std::string> &arguments);

// The first message line of an engine error: "Quorvo Command analysis : <text>[ <argument>]".
std::string engine_line(int error, const char *argument);

// Sets (or, with a null value, unsets) an environment variable for the life of the object.
class ScopedVariable {
public:
    ScopedVariable(const char *name, const char *value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable &) = delete;
    ScopedVariable &operator=(const ScopedVariable &) = delete;

private:
    std::string name_;
    bool had_value_;
    std::string old_value_;
};

// A file in a fresh temporary directory, removed with the directory at the end of the test.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string &contents, const char *name = "words.opt");
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    const std::string &path() const { return path_; }
    const std::string &directory() const { return directory_; }

private:
    std::string directory_;
    std::string path_;
};
