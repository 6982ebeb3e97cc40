// File-name variables and the few path operations the tool needs.

#include "support/file_names.h"

#include "diagnostics/reporter.h"

#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileNameVariable {
    const char *variable;
    const char *default_extension;
};

// Indexed by FileKind.
const FileNameVariable file_name_variables[] = {
    {"TAVELTDC", "tdc"},  {"TAVELRO", "ro"},   {"TAVELRIO", "rio"}, {"TAVELRIO2", "ri2"},
    {"TAVELPTU", "ptu"},  {"TAVELSEG", "seg"}, {"TAVELLIS", "lis"}, {"TAVELSMB", "smb"},
    {"TAVELDEF", "def"},  {"TAVELEXC", "c"},   {"TAVELEXH", "h"},   {"TAVELCPP", "cc"},
    {"TAVELROD", "rod"},  {"TAVELDDT", "ddt"}, {"TAVELMDT", "mdt"}, {"TAVELEXI", "i"},
};

static_assert(sizeof file_name_variables / sizeof file_name_variables[0] == FILE_KIND_COUNT);

// File names are bytes. Latin-1 maps every byte to one character and back, so the path keeps
// every byte through QFileInfo whatever the locale; only "/" matters to the split.
QString text_of_path(const char *path)
{
    return QString::fromLatin1(path);
}

std::string path_of_text(const QString &text)
{
    return text.toLatin1().toStdString();
}

} // namespace

const char *file_name_variable(FileKind kind)
{
    if (kind < 0 || kind >= FILE_KIND_COUNT)
        return nullptr;
    const FileNameVariable &entry = file_name_variables[kind];
    const char *value = std::getenv(entry.variable);
    return value ? value : entry.default_extension;
}

void split_extension(const char *name, char *extension, char *base)
{
    const char *dot = std::strrchr(name, '.');
    if (!dot) {
        extension[0] = '\0';
        std::memmove(base, name, std::strlen(name) + 1);
        return;
    }
    // The extension first: base may be name itself, and cutting it ends the extension's source.
    std::strcpy(extension, dot + 1);
    const std::size_t base_length = static_cast<std::size_t>(dot - name);
    std::memmove(base, name, base_length);
    base[base_length] = '\0';
}

void split_directory(const char *path, char *directory, char *name)
{
    const QFileInfo info(text_of_path(path));
    // An empty path is a bare (empty) file name: its directory is "." like any other bare name's,
    // never the root that an empty directory part followed by "/" would give.
    const QString directory_path = info.path().isEmpty() ? QStringLiteral(".") : info.path();
    const std::string directory_part = path_of_text(directory_path) + "/";
    const std::string name_part = path_of_text(info.fileName());
    // Both parts are computed before either buffer is written: name may be path itself.
    std::memcpy(directory, directory_part.c_str(), directory_part.size() + 1);
    std::memcpy(name, name_part.c_str(), name_part.size() + 1);
}

int file_unreadable(const char *path)
{
    return access(path, R_OK) == 0 ? 0 : 1;
}

int check_directory(const char *path)
{
    struct stat status;
    if (stat(path, &status) == 0 && S_ISDIR(status.st_mode))
        return 0;
    report_warning("INCLTYPER", text_from_bytes(path));
    return 1;
}
