#include "generator/depfile.h"

#include "diagnostics/reporter.h"
#include "generator/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string absolute(const std::string &path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    char *directory = getcwd(nullptr, 0);
    if (directory == nullptr)
        return path;
    std::string result = directory;
    std::free(directory);
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0)
        rest.erase(0, 2);
    return result + "/" + rest;
}

}  // namespace

std::string depfile_escaped(const std::string &path)
{
    std::string result;
    std::size_t backslashes = 0;
    for (const char c : path) {
        if (c == ' ' || c == '\t' || c == '#') {
            result.append(backslashes, '\\');
            result += '\\';
        } else if (c == '$') {
            result += '$';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        result += c;
    }
    return result;
}

std::string depfile_text(const std::string &target, const std::vector<FileRead> &prerequisites)
{
    std::string text = depfile_escaped(target) + ":";
    for (const FileRead &file : prerequisites)
        text += " \\\n " + depfile_escaped(file.path);
    return text + "\n";
}

void write_depfile()
{
    const std::string &name = settings.depfile;
    if (name.empty())
        return;
    const std::string text = depfile_text(absolute(settings.generated_file), files_read());

    // The temporary file is made in the depfile's own directory, so that the rename stays on one
    // file system and replaces the previous depfile in one step.
    std::string temporary = name + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0)
        report_fatal_error("IMPOUVFIC", text_from_bytes(name.c_str()));
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    std::FILE *stream = fdopen(descriptor, "w");
    bool written = stream != nullptr && std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    if (stream != nullptr)
        written = std::fclose(stream) == 0 && written;
    else
        close(descriptor);
    if (!written) {
        std::remove(temporary.c_str());
        report_fatal_error("IMPECRFIC", text_from_bytes(name.c_str()));
    }
    if (std::rename(temporary.c_str(), name.c_str()) != 0) {
        std::remove(temporary.c_str());
        report_fatal_error("IMPOUVFIC", text_from_bytes(name.c_str()));
    }
}
