/*
 * Turns a JSON compilation database into CompileEntry values with absolute, cleaned paths.
 * read_compile_database finds and parses the file, then walks its array once, and
 * split_command_line cuts up the command text of an entry that has no "arguments" key. A file that
 * cannot be opened or parsed returns before `entries` is touched, while an unusable element is
 * merely dropped.
 */
#include "project/compile_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

QStringList split_command_line(const QString &command)
{
    QStringList words;
    QString word;
    // Tells an empty quoted word from no word at all: a "" b gives three words, since the opening
    // quote sets this while `word` stays empty.
    bool inWord = false;
    enum { PLAIN, SINGLE, DOUBLE } quote = PLAIN;
    for (int i = 0; i < command.size(); ++i) {
        const QChar c = command.at(i);
        if (quote == SINGLE) {
            if (c == '\'')
                quote = PLAIN;
            else
                word += c;
        } else if (quote == DOUBLE) {
            if (c == '"') {
                quote = PLAIN;
            } else if (c == '\\' && i + 1 < command.size() && QString("\"\\$`").contains(command.at(i + 1))) {
                // Stepping over the escaped character keeps an escaped quote from closing the
                // string.
                word += command.at(++i);
            } else {
                word += c;
            }
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == '\'')
                quote = SINGLE;
            else if (c == '"')
                quote = DOUBLE;
            else if (c == '\\' && i + 1 < command.size())
                word += command.at(++i);
            else
                word += c;
        }
    }
    // The last word has no blank after it; the text of an unclosed quote is kept here too.
    if (inWord)
        words << word;
    return words;
}

bool read_compile_database(const QString &path, std::vector<CompileEntry> &entries, QString &error)
{
    QString name = path;
    if (QFileInfo(path).isDir())
        name = QDir(path).filePath("compile_commands.json");
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QString("cannot read the compilation database %1: %2").arg(name, file.errorString());
        return false;
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        error = QString("%1 is not a compilation database: %2 at offset %3")
                    .arg(name, parse.errorString()).arg(parse.offset);
        return false;
    }
    if (!document.isArray()) {
        error = QString("%1 is not a compilation database: it holds no array of entries").arg(name);
        return false;
    }

    // A relative "directory" is read from the database's own directory.
    const QDir base = QFileInfo(name).absoluteDir();
    for (const QJsonValue &value : document.array()) {
        // An element that is no object becomes an empty one, so the check for an empty file drops
        // it.
        const QJsonObject object = value.toObject();
        CompileEntry entry;
        entry.directory = QDir::cleanPath(base.absoluteFilePath(object.value("directory").toString(".")));
        entry.file = object.value("file").toString();
        // The key's presence decides: with an empty "arguments" the "command" is not consulted.
        if (object.contains("arguments")) {
            for (const QJsonValue &argument : object.value("arguments").toArray())
                entry.arguments << argument.toString();
        } else {
            entry.arguments = split_command_line(object.value("command").toString());
        }
        if (entry.file.isEmpty() || entry.arguments.isEmpty())
            continue;
        // Relative to the entry's directory, not the database's: ../src/a.c in /b/lib gives
        // /b/src/a.c.
        entry.absoluteFile = QDir::cleanPath(QDir(entry.directory).absoluteFilePath(entry.file));
        entries.push_back(entry);
    }
    return true;
}
