// The start-up steps of the driver: translation catalogues, output language, identity line.
#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// This tool's language name; it selects the title of the identity line.
constexpr char BUILT_IN_LANGUAGE[] = "C";

// The module prefixes of the translation catalogues, in loading order.
QStringList translation_prefixes();

// Installs in `application` one translator per prefix, loaded from $QUORVODIR/lib/locale with
// the locale's name. QUORVODIR unset or empty ends the process (status 7); a missing directory
// is announced with a plain warning line and the texts stay untranslated.
void load_translations(QCoreApplication &application, const QStringList &prefixes);

// Sets output_language from TAVELLAN (FR 0, FA 1, GB 2; anything else or unset: 2).
void read_language_setting();

// The second word group of the identity line for a language name.
QString choose_title(const char *language);

// Reports the identity line (STARTEXEC) and, unless TAVEL_SUPPRESS_COPYRIGHT is set, the rights
// statement (COPYRIGHT).
void print_banner(const QString &title);
