/*
 * Runs programs in child processes whose two output streams go to one temporary file, and builds
 * the directories such runs work in. run_command prepares the environment and argument arrays
 * before it forks, waits for the child, then reads the file back through read_file and deletes it.
 * ScratchDirectory makes its directory in the constructor, fills it on request and removes it in
 * the destructor. A failed mkdtemp or shell command is reported as a non-fatal expectation, so the
 * code carries on after it.
 */
#include "project_helpers.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

std::string read_file(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

CommandRun run_command(const std::vector<std::string> &arguments, const std::string &directory,
                       const EnvironmentChanges &changes)
{
    const char *path = std::getenv("PATH");
    std::map<std::string, std::string> environment{
        {"LANG", "C"}, {"PATH", path != nullptr ? path : "/usr/bin:/bin"}, {"QUORVODIR", ZV_DATA_DIR}};
    for (const auto &[name, value] : changes) {
        if (value != nullptr)
            environment[name] = value;
        else
            environment.erase(name);
    }
    // envp will point into these strings, so the list is completed before the first pointer is
    // taken; a later push_back could move them.
    std::vector<std::string> pairs;
    for (const auto &[name, value] : environment)
        pairs.push_back(name + "=" + value);
    std::vector<char *> envp;
    for (std::string &pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);

    char output_name[] = "/tmp/zv_project_output_XXXXXX";
    const int output_fd = mkstemp(output_name);
    EXPECT_GE(output_fd, 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // Both descriptors share one file offset, so the two streams land in the file in the order
        // they are written.
        dup2(output_fd, STDOUT_FILENO);
        dup2(output_fd, STDERR_FILENO);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        // A pending alarm survives execve, so it also limits the program that replaces this child.
        alarm(120);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails; 126 above marks a directory that could not be entered.
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    close(output_fd);
    CommandRun run;
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    run.output = read_file(output_name);
    unlink(output_name);
    return run;
}

ScratchDirectory::ScratchDirectory()
{
    char pattern[] = "/tmp/zv_project_XXXXXX";
    const char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    path_ = made != nullptr ? made : "/tmp";
}

ScratchDirectory::~ScratchDirectory()
{
    // The fallback path "/tmp" lacks this prefix, so it is never deleted.
    if (path_.rfind("/tmp/zv_project_", 0) == 0) {
        const std::string command = "rm -rf '" + path_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

void ScratchDirectory::copy_fixture(const std::string &fixture) const
{
    const std::string command = "cp -R '" + std::string(ZV_FIXTURES) + "/" + fixture + "/.' '" + path_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

void ScratchDirectory::write(const std::string &name, const std::string &contents) const
{
    const std::string full = path_ + "/" + name;
    const std::string command = "mkdir -p \"$(dirname '" + full + "')\"";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ofstream(full, std::ios::binary) << contents;
}

std::string ScratchDirectory::file(const std::string &name) const
{
    return exists(name) ? read_file(path_ + "/" + name) : std::string("<missing>");
}

bool ScratchDirectory::exists(const std::string &name) const
{
    struct stat status {};
    return stat((path_ + "/" + name).c_str(), &status) == 0;
}
