// From a compiler's arguments to the tool's options: include directories (-INCL) and macro
// definitions (-DEFINE). What changes the preprocessor's view of the file and has no such form is
// kept aside to be reported, never dropped silently.
#pragma once

#include <QString>
#include <QStringList>

struct ToolArguments {
    QStringList includeDirectories;  // -iquote, then -I, then -isystem directories, each in order
    QStringList definitions;         // NAME or NAME=value, after the -U that cancel them
    QStringList unexpressed;         // the flags left out, as the compiler was given them
};

// The longest option value the tool accepts.
constexpr int TOOL_VALUE_LIMIT = 255;

// Maps the arguments of one compilation (the compiler first) run in `directory`, against which
// relative include directories are read; those that do not exist are passed over, as the
// compiler passes over them.
ToolArguments map_compiler_arguments(const QStringList &arguments, const QString &directory);

// The tool's options for them: "-INCL=a,b" and "-DEFINE=X,Y=1", each only when it has values.
QStringList tool_options(const ToolArguments &mapped);
