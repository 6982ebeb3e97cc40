// File-name variables (the extensions of the tool chain's file kinds) and file-system checks.
#pragma once

using FileKind = int;

// The kind's environment variable when set (an empty value counts as set), else its default
// extension; null for a kind outside 0..15.
const char *file_name_variable(FileKind kind);
void split_extension(const char *name, char *extension, char *base);
void split_directory(const char *path, char *directory, char *name);
int file_unreadable(const char *path);
int check_directory(const char *path);
