// Whether a template is newer than every file its last run read, as its depfile lists them.
#pragma once

#include <QString>
#include <QStringList>

// The prerequisites of the first rule of a depfile text (make syntax: "\ " and "\#" escape,
// "$$" is "$", a backslash before a line end continues the line). False when the text holds no
// rule.
bool depfile_prerequisites(const QByteArray &text, QStringList &prerequisites);

// True when `templatePath` exists and is newer than every prerequisite of `depfilePath`, all of
// which exist; false when either file is missing or the depfile cannot be read.
bool template_up_to_date(const QString &templatePath, const QString &depfilePath);
