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

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

[[noreturn]] void fail_without_quorvodir()
{
    std::fputs("Fatal Error: please setup QUORVODIR environment variable.\n", stderr);
    end_process(7);
}

// The names of a directory's entries; false when it cannot be listed.
bool list_directory(const std::string &directory, std::vector<std::string> *names)
{
    DIR *stream = opendir(directory.c_str());
    if (stream == nullptr)
        return false;
    while (const dirent *entry = readdir(stream))
        names->emplace_back(entry->d_name);
    closedir(stream);
    return true;
}

// Whether a translator that loads `name` from a directory with these entries may find a file. It
// tries the name followed by ".qm", then the name alone, then both again with the name cut at its
// last '_' or '.', and so on: each file it tries is a start of the name, alone or followed by
// ".qm". Most runs find none of the six catalogues under the locale's name, and ask the system
// for none of the four files of each.
bool may_find_catalogue(const std::vector<std::string> &entries, const std::string &name)
{
    const auto starts_name = [&name](const std::string &entry, std::size_t length) {
        return length > 0 && length <= name.size() && name.compare(0, length, entry, 0, length) == 0;
    };
    constexpr std::size_t suffix_length = 3;
    for (const std::string &entry : entries) {
        if (starts_name(entry, entry.size()))
            return true;
        const std::size_t stem = entry.size() - suffix_length;
        if (entry.size() > suffix_length && entry.compare(stem, suffix_length, ".qm") == 0 &&
            starts_name(entry, stem))
            return true;
    }
    return false;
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

    std::vector<std::string> entries;
    const bool listed = list_directory(directory, &entries);
    const QString locale = QLocale::system().name();
    for (const QString &prefix : prefixes) {
        if (listed && !may_find_catalogue(entries, QFile::encodeName(prefix + locale).toStdString()))
            continue;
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
    // Only the presence of the variable counts, so an empty value suppresses the line too.
    if (std::getenv("TAVEL_SUPPRESS_COPYRIGHT") == nullptr)
        report_information("COPYRIGHT",
                           QCoreApplication::translate("QRVOIdent", "Copyright (C) Quorvo. All rights reserved."));
}
