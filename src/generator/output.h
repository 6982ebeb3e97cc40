// The generator's output files: the template, the symbol-table listing and the preprocessed file.
// Lines are written as bytes, without any character-set conversion. Every failure is a fatal error
// naming the file.
//
// A file opened for writing is written under a temporary name in its directory and takes its own
// name only when install_output_files moves it there, once the run has written it whole: a run
// that ends early leaves the file of that name as it was, and removes the temporary one.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

enum OutputMode { OUTPUT_READ = 0, OUTPUT_WRITE = 1, OUTPUT_READ_WRITE = 2 };

// Opens `name` in `mode`; 1 when open, else 0 after IMPOUVFIC. Opening for writing opens a new
// temporary file that install_output_files moves to `name`, and appends "PTU <name>" to the
// studio log when the name ends with ".ptu".
int open_output_file(const std::string &name, int mode, std::FILE **stream);
// Writes the text and a newline; IMPECRFIC when the write did not reach the file.
void write_line(const std::string &name, std::FILE *stream, const std::string &text);
// The same for the `length` bytes at `text` (a large text written without a copy).
void write_line(const std::string &name, std::FILE *stream, const char *text, std::size_t length);
// Writes a text longer than 4096 characters as several lines, cut before " => " and continued
// with "&".
void write_long_line(const std::string &name, std::FILE *stream, const std::string &text);
// Closes the stream; 1 on success, else 0 after IMPFERFIC.
int close_output_file(const std::string &name, std::FILE *stream);
// Renames `name` to `name` + "_bck"; the rename's status, 0 on success.
int backup_output_file(const std::string &name);

// The names of the outputs opened for writing and not yet installed, in the order opened.
std::vector<std::string> pending_output_names();
// Where the pending output of that name is being written; "" when there is none.
std::string pending_output_path(const std::string &name);
// Moves every pending output, its stream closed, to its own name, in the order opened; a move
// that fails is IMPOUVFIC with the output's name.
void install_output_files();
// Removes the temporary files of the pending outputs, whose streams are closed.
void discard_output_files();

// Test seam: when set, writes fail as on a full disk.
void set_output_failure(bool fail);
