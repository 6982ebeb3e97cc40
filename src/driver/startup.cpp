#include "driver/startup.h"

#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "support/language.h"
#include "support/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

[[noreturn]] void fail_without_quorvodir()
{
    std::fputs("Fatal Error: please setup QUORVODIR environment variable.\n", stderr);
    end_process(7);
}

}  // namespace

QStringList translation_prefixes()
{
    return {QStringLiteral("squelet_"), QStringLiteral("qrvoident_"), QStringLiteral("modbas_"),
            QStringLiteral("bibli_"),   QStringLiteral("anaccpp_"),   QStringLiteral("cab_")};
}

void load_translations(QCoreApplication &application, const QStringList &prefixes)
{
    const char *root = std::getenv("QUORVODIR");
    if (root == nullptr || *root == '\0')
        fail_without_quorvodir();

    const std::string directory = std::string(root) + '/' + "lib" + '/' + "locale";
    const QString path = QFile::decodeName(directory.c_str());
    if (!QFileInfo(path).isDir()) {
        const std::string line = "Warning: directory doesn't exist '" + directory + "'\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return;
    }

    const QString locale = QLocale::system().name();
    for (const QString &prefix : prefixes) {
        auto *translator = new QTranslator(&application);
        if (translator->load(prefix + locale, path))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

void read_language_setting()
{
    output_language = LANGUAGE_ENGLISH;
    const char *value = std::getenv("TAVELLAN");
    if (value == nullptr)
        return;
    std::string language = value;
    upper_case_text(language.data());
    if (language == "FR")
        output_language = LANGUAGE_FRENCH;
    else if (language == "FA")
        output_language = LANGUAGE_FRENCH_ACCENTED;
    else if (language == "GB")
        output_language = LANGUAGE_ENGLISH;
}

QString choose_title(const char *language)
{
    if (std::strcmp(language, "C") == 0)
        return QCoreApplication::translate("QRVOIdent", "C Source Code Parser");
    if (std::strcmp(language, "C++") == 0)
        return QCoreApplication::translate("QRVOIdent", "Deprecated C++ Test Template Generator");
    if (std::strcmp(language, "ADA") == 0)
        return QCoreApplication::translate("QRVOIdent", "Ada Source Code Parser");
    return QCoreApplication::translate("ziriravodoC", "Unit Test Template Generator",
                                       "Default message displayed when the tool is started");
}

void print_banner(const QString &title)
{
    const QString product = QCoreApplication::translate("QRVOIdent", "Quorvo");
    const QString version = QCoreApplication::translate("QRVOIdent", "8.3.0.1.342.020");
    report_information("STARTEXEC", QStringLiteral("%1 %2 %3").arg(product).arg(title).arg(version));
    if (std::getenv("TAVEL_SUPPRESS_COPYRIGHT") == nullptr)
        report_information("COPYRIGHT",
                           QCoreApplication::translate("QRVOIdent", "Copyright (C) Quorvo. All rights reserved."));
}
