// The generator's output files: the template and the symbol-table listing. Lines are written as
// bytes, without any character-set conversion. Every failure is a fatal error naming the file.
#pragma once

#include <cstdio>
#include <string>

enum OutputMode { OUTPUT_READ = 0, OUTPUT_WRITE = 1, OUTPUT_READ_WRITE = 2 };

// Opens `name` in `mode`; 1 when open, else 0 after IMPOUVFIC. Opening for writing also appends
// "PTU <name>" to the studio log when the name ends with ".ptu".
int open_output_file(const std::string &name, int mode, std::FILE **stream);
// Writes the text and a newline; IMPECRFIC when the write did not reach the file.
void write_line(const std::string &name, std::FILE *stream, const std::string &text);
// Writes a text longer than 4096 characters as several lines, cut before " => " and continued
// with "&".
void write_long_line(const std::string &name, std::FILE *stream, const std::string &text);
// Closes the stream; 1 on success, else 0 after IMPFERFIC.
int close_output_file(const std::string &name, std::FILE *stream);
// Renames `name` to `name` + "_bck"; the rename's status, 0 on success.
int backup_output_file(const std::string &name);

// Test seam: when set, writes fail as on a full disk.
void set_output_failure(bool fail);
