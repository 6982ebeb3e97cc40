#include "generator/depfile.h"

#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "support/files_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

std::string absolute_path(const std::string &path)
{
    std::string joined = path;
    if (joined.empty() || joined.front() != '/') {
        char *directory = getcwd(nullptr, 0);
        if (directory == nullptr)
            return path;
        joined = std::string(directory) + "/" + joined;
        std::free(directory);
    }
    std::string result;
    std::size_t start = 0;
    while (start < joined.size()) {
        std::size_t end = joined.find('/', start);
        if (end == std::string::npos)
            end = joined.size();
        const std::string part = joined.substr(start, end - start);
        if (!part.empty() && part != ".")
            result += "/" + part;
        start = end + 1;
    }
    return result.empty() ? std::string("/") : result;
}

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

std::string depfile_text(const std::string &target, const std::vector<std::string> &prerequisites)
{
    std::string text = depfile_escaped(target) + ":";
    for (const std::string &path : prerequisites)
        text += " \\\n " + depfile_escaped(path);
    return text + "\n";
}

void write_depfile()
{
    const std::string &name = settings.depfile;
    if (name.empty())
        return;
    std::vector<std::string> prerequisites;
    for (const FileRead &file : files_read())
        prerequisites.push_back(absolute_path(file.path));
    const std::string text = depfile_text(absolute_path(settings.generated_file), prerequisites);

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
