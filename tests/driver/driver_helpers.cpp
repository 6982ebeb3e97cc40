/*
 * Runs the command engine on test arguments and pairs its status with the standard error captured
 * during the call. Text helpers build readable test labels and the error line expected from the
 * engine. Two scope objects change the environment or the disk when built and undo it when
 * destroyed, so they must outlive the code under test.
 */
#include "driver_helpers.h"

#include "driver/command_engine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

AnalysisResult analyse(CommandDescriptor &command, const std::vector<std::string> &arguments)
{
    std::vector<const char *> argv{"ziriravodo"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    // The closing null is stored but not counted: two arguments make four entries and a count of
    // 3.
    argv.push_back(nullptr);
    testing::internal::CaptureStderr();
    const int status = analyse_arguments(command, static_cast<int>(argv.size()) - 1, argv.data());
    return AnalysisResult{status, testing::internal::GetCapturedStderr()};
}

std::string printable(const std::vector<std::string> &arguments)
{
    std::string text;
    for (const std::string &argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += argument;
    }
    // 37 characters plus three dots make 40, so a 41-character text shrinks to 40 and a
    // 40-character one is untouched.
    if (text.size() > 40)
        text = text.substr(0, 37) + "...";
    for (char &c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '?';
    return text;
}

std::string engine_line(int error, const char *argument)
{
    std::string line = std::string("Quorvo Command analysis : ") + command_error_text(error);
    if (argument != nullptr)
        line += std::string(" ") + argument;
    return line;
}

ScopedVariable::ScopedVariable(const char *name, const char *value) : name_(name)
{
    // Copied before setenv, which may overwrite the storage getenv points to.
    const char *old = std::getenv(name);
    had_value_ = old != nullptr;
    if (had_value_)
        old_value_ = old;
    if (value != nullptr)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable()
{
    if (had_value_)
        setenv(name_.c_str(), old_value_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

TemporaryFile::TemporaryFile(const std::string &contents, const char *name)
{
    char pattern[] = "/tmp/zv_driver_XXXXXX";
    const char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    directory_ = made != nullptr ? made : "/tmp";
    path_ = directory_ + "/" + name;
    std::ofstream(path_, std::ios::binary) << contents;
}

TemporaryFile::~TemporaryFile()
{
    std::remove(path_.c_str());
    rmdir(directory_.c_str());
}
