#include "support/temporary_files.h"

#include "support/memory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

// The outstanding paths, in a form a signal handler may read: slots of a fixed array, each set
// only once its text is complete. A run writes at most a few outputs at a time.
constexpr int SLOTS = 8;
char *volatile outstanding[SLOTS] = {};

// A signal handler only unlinks: releasing memory is not safe there.
void remove_outstanding(bool release)
{
    for (char *volatile &slot : outstanding) {
        char *path = slot;
        if (path != nullptr) {
            slot = nullptr;
            unlink(path);
            if (release)
                xrelease(path);
        }
    }
}

void remove_at_exit() { remove_outstanding(true); }

extern "C" void remove_and_resignal(int signal_number)
{
    remove_outstanding(false);
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void install_cleanup()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    std::atexit(remove_at_exit);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        action.sa_handler = remove_and_resignal;
        sigemptyset(&action.sa_mask);
        struct sigaction previous {};
        // A signal the caller chose to ignore stays ignored.
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(signal_number, &action, nullptr);
    }
}

// The permissions a newly created file gets from the process's mask.
mode_t creation_mode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string create_temporary_file(const std::string &final_name, std::FILE **stream)
{
    *stream = nullptr;
    install_cleanup();
    int free_slot = -1;
    for (int i = 0; i < SLOTS && free_slot < 0; ++i)
        if (outstanding[i] == nullptr)
            free_slot = i;
    if (free_slot < 0)
        return "";

    // ".<name>.XXXXXX" next to the final file: the same file system, so that moving it into
    // place is a rename, and hidden from a plain listing of the directory.
    const std::size_t slash = final_name.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : final_name.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? final_name : final_name.substr(slash + 1);
    // A name as long as the file system allows leaves no room for the marks around it.
    constexpr std::size_t BASE_LIMIT = 200;
    if (base.size() > BASE_LIMIT)
        base.resize(BASE_LIMIT);
    std::string pattern = directory + "." + base + ".XXXXXX";
    char *path = xstrdup(pattern.c_str());
    // Blocked while the file is created and its slot is set, so that an interruption finds it.
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    sigaddset(&blocked, SIGTERM);
    sigprocmask(SIG_BLOCK, &blocked, &previous);
    const int descriptor = mkstemp(path);
    if (descriptor >= 0)
        outstanding[free_slot] = path;
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor < 0) {
        xrelease(path);
        return "";
    }
    fchmod(descriptor, creation_mode());
    *stream = fdopen(descriptor, "w");
    if (*stream == nullptr) {
        close(descriptor);
        const std::string created = path;
        keep_temporary_file(created);
        unlink(created.c_str());
        return "";
    }
    return path;
}

void keep_temporary_file(const std::string &path)
{
    for (char *volatile &slot : outstanding) {
        char *held = slot;
        if (held != nullptr && path == held) {
            slot = nullptr;
            xrelease(held);
        }
    }
}

void remove_temporary_files() { remove_outstanding(true); }
