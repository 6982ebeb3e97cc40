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
    unsigned long generation = 1;
};

Registry &registry()
{
    static Registry *instance = new Registry;  // lives for the process
    return *instance;
}

}  // namespace

void note_file_read(const char *path)
{
    if (path == nullptr || *path == '\0' || registry().spellings.count(path) != 0)
        return;
    struct stat status {};
    if (stat(path, &status) != 0)
        return;  // nothing there: a later spelling that finds a file is still recorded
    note_file_read(path, status.st_dev, status.st_ino);
}

void note_file_read(const char *path, dev_t device, ino_t inode)
{
    if (path == nullptr || *path == '\0')
        return;
    Registry &r = registry();
    if (!r.spellings.insert(path).second)
        return;
    if (!r.identities.emplace(device, inode).second)
        return;
    r.files.push_back(FileRead{path, device, inode});
}

const std::vector<FileRead> &files_read() { return registry().files; }

void forget_files_read()
{
    Registry &r = registry();
    r.files.clear();
    r.spellings.clear();
    r.identities.clear();
    ++r.generation;
}

unsigned long files_read_generation() { return registry().generation; }
