// Runs the built tool as a separate process with a controlled environment and collects its
// standard streams and status.
#pragma once

#include <map>
#include <string>
#include <vector>

struct ToolRun {
    int status;  // exit status; 128 + signal number when a signal ended the process
    std::string errors;
    std::string output;
};

// Environment of a run: LANG=C and QUORVODIR=<data directory>, changed by `changes` (a null value
// removes the variable). Nothing else of the caller's environment reaches the tool.
using EnvironmentChanges = std::map<std::string, const char *>;

// Runs ZV_TOOL with `arguments` in `directory`. A run that takes more than a minute is killed.
// A file_size_limit of 0 or more (in bytes) limits what the tool may write to a file, as a full
// disk does: writes past it fail (SIGXFSZ is ignored).
ToolRun run_tool(const std::vector<std::string> &arguments, const EnvironmentChanges &changes = {},
                 const std::string &directory = ".", long file_size_limit = -1);

// A fresh temporary working directory holding copies of the named fixtures; removed afterwards.
class WorkDirectory {
public:
    explicit WorkDirectory(const std::vector<std::string> &fixtures = {});
    ~WorkDirectory();
    WorkDirectory(const WorkDirectory &) = delete;
    WorkDirectory &operator=(const WorkDirectory &) = delete;

    const std::string &path() const { return path_; }
    // Copies the fixture folder's contents (a whole tree) into the directory.
    void copy_tree(const std::string &fixture) const;
    // The contents of a file of the directory, or "<missing>".
    std::string file(const std::string &name) const;

private:
    std::string path_;
};

// The contents of a file of the test folder's fixtures/, or "<missing fixture NAME>".
std::string fixture(const std::string &name);
// Writes `contents` to `path`, replacing what the file held.
void write_file(const std::string &path, const std::string &contents);
// The names in a directory, hidden ones included, sorted; "." and ".." left out.
std::vector<std::string> directory_entries(const std::string &directory);

// The first lines of every run that gets past the catalogues: the identity line and the rights
// statement.
constexpr char IDENTITY_LINE[] = "Quorvo-I-STARTEXEC,  Quorvo C Source Code Parser 8.3.0.1.342.020\n";
constexpr char COPYRIGHT_LINE[] = "Quorvo-I-COPYRIGHT,  Copyright (C) Quorvo. All rights reserved.\n";
// What a bad command line ends with: the engine's message, the usage text and CMDFATALE.
std::string command_error(const std::string &message);
