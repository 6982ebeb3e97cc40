// Whether a template is newer than every file its last run read, as its depfile lists them.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The prerequisites of the first rule of a depfile text (make syntax: "\ " and "\#" escape,
// "$$" is "$", a backslash before a line end continues the line). False when the text holds no
// rule.
bool depfile_prerequisites(const QByteArray &text, QStringList &prerequisites);

// The modification times of files, each looked up once: the files of a code base share most of
// their headers, so the checks of all its templates look at the same few hundred files.
class ModificationTimes {
public:
    // In nanoseconds, or -1 for a missing file.
    long long of(const QString &path);

private:
    QHash<QString, long long> times_;
};

// True when `templatePath` exists and is newer than every prerequisite of `depfilePath`, all of
// which exist; false when either file is missing or the depfile cannot be read. The times of the
// prerequisites come from `times`, or from the system where none is given.
bool template_up_to_date(const QString &templatePath, const QString &depfilePath, ModificationTimes *times = nullptr);
