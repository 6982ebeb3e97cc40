// File-name variables (the extensions of the tool chain's file kinds) and file-system checks.
#pragma once

// The tool chain's file kinds, named after their variables TAVELTDC to TAVELEXI.
enum FileKind : int {
    FILE_TDC, FILE_RO, FILE_RIO, FILE_RIO2, FILE_PTU, FILE_SEG, FILE_LIS, FILE_SMB,
    FILE_DEF, FILE_EXC, FILE_EXH, FILE_CPP, FILE_ROD, FILE_DDT, FILE_MDT, FILE_EXI,
    FILE_KIND_COUNT
};

// The kind's environment variable when set (an empty value counts as set), else its default
// extension; null for a value that is no kind.
const char *file_name_variable(FileKind kind);
void split_extension(const char *name, char *extension, char *base);
void split_directory(const char *path, char *directory, char *name);
int file_unreadable(const char *path);
int check_directory(const char *path);
