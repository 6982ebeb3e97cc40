// The files a run has read, in the order it first read them: the tested file, its headers, the
// standard-define file, option files and every other source. A build tool learns from this list
// (through the depfile) which changes call for a new run.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct FileRead {
    std::string path;  // as the run first opened it, made absolute
    dev_t device;
    ino_t inode;
};

// Records a file opened for reading. A file already recorded (same device and inode, whatever the
// spelling of its path) and a path that no longer names a file are left out.
void note_file_read(const char *path);

const std::vector<FileRead> &files_read();

// Empties the list (a new run, or a test).
void forget_files_read();
