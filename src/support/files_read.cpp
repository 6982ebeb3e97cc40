#include "support/files_read.h"

#include <sys/stat.h>

#include <set>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

struct Registry {
    std::vector<FileRead> files;
    // The spellings already looked at: a header that every section includes again costs no
    // further stat.
    std::unordered_set<std::string> spellings;
    std::set<std::pair<dev_t, ino_t>> identities;
};

Registry &registry()
{
    static Registry *instance = new Registry;  // lives for the process
    return *instance;
}

}  // namespace

void note_file_read(const char *path)
{
    if (path == nullptr || *path == '\0')
        return;
    Registry &r = registry();
    if (r.spellings.count(path) != 0)
        return;
    struct stat status {};
    if (stat(path, &status) != 0)
        return;  // nothing there: a later spelling that finds a file is still recorded
    r.spellings.insert(path);
    if (!r.identities.emplace(status.st_dev, status.st_ino).second)
        return;
    r.files.push_back(FileRead{path, status.st_dev, status.st_ino});
}

const std::vector<FileRead> &files_read() { return registry().files; }

void forget_files_read()
{
    Registry &r = registry();
    r.files.clear();
    r.spellings.clear();
    r.identities.clear();
}
