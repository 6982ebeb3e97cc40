// The files a run has read, each once, in the order first read: the sources and headers the
// analysers open, the standard-define file, the option files, the word lists. The run checks its
// outputs against them, and lists them for the build tools that track what an output depends on.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct FileRead {
    std::string path;  // the spelling of the first read
    dev_t device;
    ino_t inode;
};

// Records `path` as read, unless it names a file already recorded (same device and inode) or no
// file at all.
void note_file_read(const char *path);
// The same for a file whose identity the caller took when it opened it.
void note_file_read(const char *path, dev_t device, ino_t inode);
// The files read so far, in the order first read.
const std::vector<FileRead> &files_read();
// Forgets every file read (a new run, or a test).
void forget_files_read();
// A count that changes each time the files read are forgotten: a spelling noted under the same
// count is noted already.
unsigned long files_read_generation();
