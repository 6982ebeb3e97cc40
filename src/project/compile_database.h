// The compilation database that build systems write (compile_commands.json): one entry per
// compilation, with its working directory, its source file and the compiler's arguments.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

struct CompileEntry {
    QString directory;     // the compilation's working directory (absolute)
    QString file;          // the source file as the entry names it
    QString absoluteFile;  // the same, absolute and cleaned
    QStringList arguments; // the compiler and its arguments
};

// The words of a command text as a POSIX shell splits them: blanks separate, single quotes keep
// everything, double quotes keep all but a backslash before " \ $ `, a backslash outside quotes
// keeps the next character.
QStringList split_command_line(const QString &command);

// Reads the database at `path` (the file itself, or a directory holding compile_commands.json)
// into `entries`, in file order. False with a message in `error` when it cannot be read or is not
// a database; entries without a file or a command are left out.
bool read_compile_database(const QString &path, std::vector<CompileEntry> &entries, QString &error);
