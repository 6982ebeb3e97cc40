/*
 * Decides whether a template can be kept by comparing its modification time with those of the
 * files its depfile names. The depfile text is split into words by a one-pass scanner, and each
 * resulting path is then looked up, through a shared cache when the caller passes one. A missing
 * file, an unreadable depfile or a text without a rule gives false, so doubt leads to
 * regeneration.
 */
#include "project/up_to_date.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The modification time in nanoseconds, or -1 for a missing file.
long long modification_time(const QString &path)
{
    struct stat status;
    // stat follows symbolic links, so a link counts with its target's time.
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

}  // namespace

long long ModificationTimes::of(const QString &path)
{
    const auto known = times_.constFind(path);
    if (known != times_.constEnd())
        return known.value();
    const long long time = modification_time(path);
    // A missing file's -1 is kept too: a file created or changed later goes unnoticed for this
    // object's lifetime.
    times_.insert(path, time);
    return time;
}

bool depfile_prerequisites(const QByteArray &text, QStringList &prerequisites)
{
    QStringList words;
    QByteArray word;
    bool colonSeen = false;
    const auto end_word = [&] {
        if (!word.isEmpty())
            words << QFile::decodeName(word);
        word.clear();
    };
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const char next = i + 1 < text.size() ? text.at(i + 1) : '\0';
        if (c == '\\' && (next == '\n' || (next == '\r' && i + 2 < text.size() && text.at(i + 2) == '\n'))) {
            end_word();
            i += next == '\r' ? 2 : 1;
        } else if (c == '\\' && (next == ' ' || next == '\t' || next == '#' || next == '\\')) {
            // A run of backslashes before a blank is halved; other backslashes stay as they are.
            int run = 0;
            while (i + run < text.size() && text.at(i + run) == '\\')
                ++run;
            const char after = i + run < text.size() ? text.at(i + run) : '\0';
            // Three backslashes and a space give one backslash and a literal space, the word going
            // on; two give one backslash, and the space, left for the next pass, ends the word.
            if (after == ' ' || after == '\t' || after == '#') {
                word.append(QByteArray(run / 2, '\\'));
                if (run % 2 == 1) {
                    word += after;
                    i += run;
                } else {
                    i += run - 1;
                }
            } else {
                word.append(QByteArray(run, '\\'));
                i += run - 1;
            }
        } else if (c == '$' && next == '$') {
            word += '$';
            ++i;
        } else if (c == ' ' || c == '\t') {
            end_word();
        } else if (c == '\n') {
            end_word();
            if (colonSeen)
                break;
        } else if (c == ':' && !colonSeen && (next == ' ' || next == '\t' || next == '\n' || next == '\0')) {
            end_word();
            colonSeen = true;
            words.clear();  // the targets
        } else {
            word += c;
        }
    }
    end_word();
    if (!colonSeen)
        return false;
    prerequisites = words;
    return true;
}

bool template_up_to_date(const QString &templatePath, const QString &depfilePath, ModificationTimes *times)
{
    const long long made = modification_time(templatePath);
    if (made < 0)
        return false;
    QFile depfile(depfilePath);
    if (!depfile.open(QIODevice::ReadOnly))
        return false;
    QStringList prerequisites;
    if (!depfile_prerequisites(depfile.readAll(), prerequisites))
        return false;
    for (const QString &prerequisite : prerequisites) {
        const long long changed = times != nullptr ? times->of(prerequisite) : modification_time(prerequisite);
        // Equal times count as changed, since they cannot show which was written first; -1 needs
        // its own test because it is below every valid `made`.
        if (changed < 0 || changed >= made)
            return false;
    }
    return true;
}
