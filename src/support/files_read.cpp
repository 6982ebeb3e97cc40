#include "support/files_read.h"

#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace {

struct Registry {
    std::vector<FileRead> files;
    std::set<std::pair<dev_t, ino_t>> known;
};

Registry &registry()
{
    static Registry *instance = new Registry;  // lives for the run
    return *instance;
}

std::string current_directory()
{
    std::string directory(256, '\0');
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        if (directory.size() > (1u << 20))
            return std::string();
        directory.resize(directory.size() * 2);
    }
    directory.resize(directory.find('\0'));
    return directory;
}

// The path made absolute against the working directory, without "." components and repeated
// separators. ".." stays, since removing it by text alone is wrong after a symbolic link.
std::string absolute_path(const char *path)
{
    std::string joined = path;
    if (joined.empty() || joined.front() != '/')
        joined = current_directory() + "/" + joined;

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

}  // namespace

void note_file_read(const char *path)
{
    struct stat status;
    if (path == nullptr || *path == '\0' || stat(path, &status) != 0)
        return;
    Registry &r = registry();
    if (r.known.emplace(status.st_dev, status.st_ino).second)
        r.files.push_back(FileRead{absolute_path(path), status.st_dev, status.st_ino});
}

const std::vector<FileRead> &files_read() { return registry().files; }

void forget_files_read()
{
    registry().files.clear();
    registry().known.clear();
}
