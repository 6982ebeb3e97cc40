#include "project/tool_arguments.h"

#include <QDir>
#include <QFileInfo>
#include <QRegExp>

#include <algorithm>

namespace {

// Options of a compiler that take the next argument as their value when it is not joined to them,
// and that do not change what the preprocessor sees.
const QStringList SEPARATE_VALUE = {"-o", "-MF", "-MT", "-MQ", "-x", "-aux-info", "-Xlinker", "-Xassembler",
                                    "-L", "-l", "-T", "-u", "-z", "-e", "--param", "-target", "--target",
                                    "-arch", "-dumpbase", "-dumpdir", "-G"};

// Options that change what the preprocessor sees and that the tool cannot express. Those marked
// with a value take the next argument when it is not joined.
struct Unexpressible {
    const char *name;
    bool prefix;  // matches every option that starts with the name
    bool value;   // the value may be the next argument
};
const Unexpressible UNEXPRESSIBLE[] = {
    {"-include", false, true}, {"-imacros", false, true}, {"-idirafter", false, true},
    {"-iprefix", false, true}, {"-iwithprefix", false, true}, {"-iwithprefixbefore", false, true},
    {"-isysroot", false, true}, {"-imultilib", false, true}, {"-Xpreprocessor", false, true},
    {"--sysroot", false, true}, {"-nostdinc", false, false}, {"-undef", false, false},
    {"-trigraphs", false, false}, {"-traditional", false, false}, {"-traditional-cpp", false, false},
    {"-ansi", false, false}, {"-std=", true, false}, {"--std=", true, false}, {"-funsigned-char", false, false},
    {"-fsigned-char", false, false}, {"-fshort-wchar", false, false}, {"-fpic", false, false},
    {"-fPIC", false, false}, {"-fpie", false, false}, {"-fPIE", false, false}, {"-fopenmp", false, false},
    {"-pthread", false, false}, {"-Wp,", true, false}, {"-m", true, false}, {"-O", true, false},
    {"--sysroot=", true, false},
};

// The option's name part of a joined form ("-include" of "-includeconfig.h").
const Unexpressible *unexpressible(const QString &argument, bool &joined)
{
    for (const Unexpressible &entry : UNEXPRESSIBLE) {
        const QString name = entry.name;
        if (argument == name) {
            joined = false;
            return &entry;
        }
        if ((entry.prefix || entry.value) && argument.startsWith(name)) {
            joined = true;
            return &entry;
        }
    }
    return nullptr;
}

bool expressible_value(const QString &value)
{
    // The tool splits its list options at commas and reads $NAME as an environment reference.
    return !value.isEmpty() && value.size() <= TOOL_VALUE_LIMIT && !value.contains(',') && !value.contains('$');
}

// The macro name of a -D or -U value.
QString macro_name(const QString &value)
{
    const int end = value.indexOf(QRegExp("[=(]"));
    return end < 0 ? value : value.left(end);
}

}  // namespace

ToolArguments map_compiler_arguments(const QStringList &arguments, const QString &directory)
{
    ToolArguments mapped;
    QStringList quoteDirectories, directories, systemDirectories;
    QStringList definitions;  // in order, a -U removing those of its name
    const auto leave_out = [&](const QString &flag) {
        if (!mapped.unexpressed.contains(flag))
            mapped.unexpressed << flag;
    };

    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // The value of an option given as "-X value" or "-Xvalue", and the flag as it was given.
        QString shown;
        const auto value_of = [&](const QString &option, QString &value) {
            if (argument == option) {
                if (i + 1 >= arguments.size())
                    return false;
                value = arguments.at(++i);
                shown = option + " " + value;
                return true;
            }
            if (argument.startsWith(option)) {
                value = argument.mid(option.size());
                shown = argument;
                return true;
            }
            return false;
        };

        QString value;
        if (argument == "-O0") {
            continue;
        } else if (value_of("-iquote", value) || value_of("-isystem", value) || value_of("-I", value)) {
            QStringList &list = shown.startsWith("-iquote") ? quoteDirectories
                                : shown.startsWith("-isystem") ? systemDirectories : directories;
            // A directory that does not exist is passed over, as the compiler does.
            if (!QFileInfo(QDir(directory).absoluteFilePath(value)).isDir())
                continue;
            if (!expressible_value(value))
                leave_out(shown);
            else
                list << value;
        } else if (value_of("-D", value)) {
            if (!expressible_value(value))
                leave_out(shown);
            else
                definitions << value;
        } else if (value_of("-U", value)) {
            const QString name = macro_name(value);
            const auto named = [&](const QString &definition) { return macro_name(definition) == name; };
            if (std::any_of(definitions.begin(), definitions.end(), named))
                definitions.erase(std::remove_if(definitions.begin(), definitions.end(), named), definitions.end());
            else
                leave_out("-U" + value);  // a predefined macro: the tool has no way to undefine it
        } else if (bool joined = false; const Unexpressible *entry = unexpressible(argument, joined)) {
            if (entry->value && !joined && i + 1 < arguments.size())
                leave_out(argument + " " + arguments.at(++i));
            else
                leave_out(argument);
        } else if (SEPARATE_VALUE.contains(argument)) {
            ++i;
        } else if (argument.startsWith('@')) {
            leave_out(argument);  // a response file: its arguments are not read
        }
    }
    mapped.includeDirectories = quoteDirectories + directories + systemDirectories;
    mapped.includeDirectories.removeDuplicates();
    mapped.definitions = definitions;
    return mapped;
}

QStringList tool_options(const ToolArguments &mapped)
{
    QStringList options;
    if (!mapped.includeDirectories.isEmpty())
        options << "-INCL=" + mapped.includeDirectories.join(',');
    if (!mapped.definitions.isEmpty())
        options << "-DEFINE=" + mapped.definitions.join(',');
    return options;
}
