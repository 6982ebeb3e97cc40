#include "generator/depfile.h"

#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "support/files_read.h"

#include "generator/output.h"

#include <unistd.h>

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
    // The generated file is no input of its own, whatever read it.
    const std::string target = absolute_path(settings.generated_file);
    std::vector<std::string> prerequisites;
    for (const FileRead &file : files_read()) {
        const std::string path = absolute_path(file.path);
        if (path != target)
            prerequisites.push_back(path);
    }
    std::string text = depfile_text(target, prerequisites);
    text.pop_back();  // write_line ends the last line

    // Like the other outputs, the depfile is written under a temporary name and moved into place
    // with them, so that a build tool never reads half a rule or one of a failed run.
    std::FILE *stream = nullptr;
    open_output_file(name, OUTPUT_WRITE, &stream);
    write_line(name, stream, text);
    close_output_file(name, stream);
}
