// The depfile of a run (-DEPFILE): the generated file as target and every file the run read as
// its prerequisites, in the syntax make and ninja read, each path absolute since a build tool
// reads relative paths from its own directory.
#pragma once

#include <string>
#include <vector>

// The path made absolute against the working directory, without "." components and repeated
// separators. ".." stays: removing it by text alone is wrong after a symbolic link.
std::string absolute_path(const std::string &path);

// A path as a make rule writes it: blanks and '#' escaped with a backslash (with the backslashes
// before them doubled), '$' doubled.
std::string depfile_escaped(const std::string &path);

// The rule's text: "target: \" then one prerequisite a line, the last line ending the rule; the
// paths are written as given.
std::string depfile_text(const std::string &target, const std::vector<std::string> &prerequisites);

// Writes the depfile named by the settings, if any, for the generated file and the files read so
// far, as a pending output (output.h) that takes its name with the run's other outputs.
void write_depfile();
