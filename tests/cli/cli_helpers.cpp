/*
 * Starts the tool as a child process and gives a test everything it leaves behind: status, both
 * streams and files. A run builds its environment from nothing, sends the streams to two temporary
 * files, waits for the child and only then reads them back by name. Working directories are made
 * fresh under /tmp, filled from the fixtures folder and deleted by the destructor. Problems with a
 * file come back as a marker text or an empty result, so that the comparison in the test shows
 * them.
 */
#include "cli_helpers.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char *const USAGE =
    "\nUsage tavelstart:\n\t<tested_file>\n\t<generated_file>\n\t[-LANGUAGE=<language_name>]\n"
    "\t[-INTEGRATE=<integrated_file>[,integrated_file]]\n\t[-SIMULATE=<simulated_file>[,simulated_file]]\n"
    "\t[-INSERT]\n\t[-USE=<used_file>[,used_file]]\n\t[-INCL=<directory>[,directory]]\n"
    "\t[-DEFINE=<identifier>[,identifier]]\n\t[-STD_DEFINE=<define_file>]\n\t[-ADALINK=<ada_link_file>]\n"
    "\t[-NOPATH]\n\t[-SYMBTAB=<symbtab_file>]\n\t[-PREPRO_ONLY]\n"
    "\t[-RESTRICTION=<NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP>"
    "[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]\n"
    "\t[-STANDARD=<ada_standard_file>]\n\t[-CLASS=<class_name>]\n\t[-SERVICE=<service_name>]\n\t[-UPDATE]\n";

// A file that cannot be opened gives an empty string, the same as an empty file; callers that must
// tell the two apart check first.
std::string read_file(const std::string &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

}  // namespace

std::string command_error(const std::string &message)
{
    return "Quorvo Command analysis : " + message + USAGE + "\nQuorvo-F-CMDFATALE,  Wrong command line \n";
}

ToolRun run_tool(const std::vector<std::string> &arguments, const EnvironmentChanges &changes,
                 const std::string &directory, long file_size_limit)
{
    // The changes are applied after these two entries, so a test can replace or remove LANG and
    // QUORVODIR as well.
    std::map<std::string, std::string> environment{{"LANG", "C"}, {"QUORVODIR", ZV_DATA_DIR}};
    for (const auto &[name, value] : changes) {
        if (value != nullptr)
            environment[name] = value;
        else
            environment.erase(name);
    }
    std::vector<std::string> pairs;
    for (const auto &[name, value] : environment)
        pairs.push_back(name + "=" + value);

    std::vector<char *> argv{const_cast<char *>(ZV_TOOL)};
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // envp points into the strings of `pairs`, so `pairs` must be complete first: a later
    // push_back could move them.
    std::vector<char *> envp;
    for (std::string &pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);

    // mkstemp writes the final name over the X's, so these must be writable arrays; they are used
    // again below to read and unlink the files.
    char errors_name[] = "/tmp/zv_cli_errors_XXXXXX";
    char output_name[] = "/tmp/zv_cli_output_XXXXXX";
    const int errors_fd = mkstemp(errors_name);
    const int output_fd = mkstemp(output_name);
    EXPECT_GE(errors_fd, 0);
    EXPECT_GE(output_fd, 0);

    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output_fd, STDOUT_FILENO);
        dup2(errors_fd, STDERR_FILENO);
        // Status 126 means the directory could not be entered, 127 that execve failed. _exit skips
        // the exit handlers copied from the test process.
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        // The timer survives execve, and SIGALRM then ends a hanging tool: on Linux signal 14, so
        // status 142.
        alarm(60);
        if (file_size_limit >= 0) {
            // The limit also covers the two stream files, since they are regular files. An ignored
            // signal stays ignored across execve, so the tool sees a failed write instead of being
            // killed.
            const rlimit limit{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        }
        execve(ZV_TOOL, argv.data(), envp.data());
        _exit(127);
    }
    int wait_status = 0;
    waitpid(child, &wait_status, 0);
    close(errors_fd);
    close(output_fd);

    ToolRun run;
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    run.errors = read_file(errors_name);
    run.output = read_file(output_name);
    unlink(errors_name);
    unlink(output_name);
    return run;
}

WorkDirectory::WorkDirectory(const std::vector<std::string> &fixtures)
{
    char pattern[] = "/tmp/zv_cli_XXXXXX";
    const char *made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    // If mkdtemp fails, the path is plain /tmp, which the prefix test in the destructor keeps from
    // being removed.
    path_ = made != nullptr ? made : "/tmp";
    for (const std::string &fixture : fixtures)
        std::ofstream(path_ + "/" + fixture, std::ios::binary) << read_file(std::string(ZV_FIXTURES) + "/" + fixture);
}

WorkDirectory::~WorkDirectory()
{
    const std::string command = "rm -rf '" + path_ + "'";
    if (path_.rfind("/tmp/zv_cli_", 0) == 0) {
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
}

void WorkDirectory::copy_tree(const std::string &fixture) const
{
    // The ending "/." copies what the folder holds, hidden names included, and not the folder
    // itself.
    const std::string command = "cp -R '" + std::string(ZV_FIXTURES) + "/" + fixture + "/.' '" + path_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string WorkDirectory::file(const std::string &name) const
{
    struct stat status {};
    // Checked first because read_file would give an empty string for a missing file too.
    if (stat((path_ + "/" + name).c_str(), &status) != 0)
        return "<missing>";
    return read_file(path_ + "/" + name);
}

std::string fixture(const std::string &name)
{
    std::ifstream stream(std::string(ZV_FIXTURES) + "/" + name, std::ios::binary);
    if (!stream)
        return "<missing fixture " + name + ">";
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

void write_file(const std::string &path, const std::string &contents)
{
    // The temporary stream is closed at the end of this statement, so a tool started next finds
    // the whole contents.
    std::ofstream(path, std::ios::binary) << contents;
}

std::vector<std::string> directory_entries(const std::string &directory)
{
    std::vector<std::string> names;
    if (DIR *listing = opendir(directory.c_str())) {
        while (const dirent *entry = readdir(listing))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.push_back(entry->d_name);
        closedir(listing);
    }
    // readdir promises no order; sorting makes the lists comparable.
    std::sort(names.begin(), names.end());
    return names;
}
