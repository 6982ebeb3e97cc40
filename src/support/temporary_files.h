// Files the run writes under a temporary name before it moves them into place. Whatever ends the
// process before that (a fatal or internal error, SIGINT, SIGTERM) removes them, so that a failed
// run leaves nothing of its own behind.
#pragma once

#include <cstdio>
#include <string>

// Creates a new file for writing in the directory of `final_name`, under a name made from it, and
// opens it. Its path, or "" when it cannot be created (*stream is then null).
std::string create_temporary_file(const std::string &final_name, std::FILE **stream);
// The file at `path` is no longer temporary (it was moved into place, or removed by its owner).
void keep_temporary_file(const std::string &path);
// Removes every temporary file still outstanding.
void remove_temporary_files();
