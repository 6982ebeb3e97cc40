// Runs a program as a separate process with a controlled environment, in a directory of its own,
// and collects its output and status.
#pragma once

#include <map>
#include <string>
#include <vector>

struct CommandRun {
    int status;          // exit status; 128 + signal number when a signal ended the process
    std::string output;  // standard output and standard error, as the process wrote them
};

// LANG=C, PATH and QUORVODIR (the build's data directory), changed by `changes` (a null value
// removes the variable). A run that takes more than two minutes is killed.
using EnvironmentChanges = std::map<std::string, const char *>;
CommandRun run_command(const std::vector<std::string> &argv, const std::string &directory,
                       const EnvironmentChanges &changes = {});

// A fresh temporary directory, removed afterwards.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory &) = delete;
    ScratchDirectory &operator=(const ScratchDirectory &) = delete;

    const std::string &path() const { return path_; }
    // Copies a folder of the fixtures (a whole tree) into the directory.
    void copy_fixture(const std::string &fixture) const;
    // Writes a file of the directory (its folders made).
    void write(const std::string &name, const std::string &contents) const;
    // The contents of a file of the directory, or "<missing>".
    std::string file(const std::string &name) const;
    bool exists(const std::string &name) const;

private:
    std::string path_;
};

std::string read_file(const std::string &path);
