// The command-line analysis on one option file: the tool is run as "ziriravodo @<file>", the
// file holding the input.
#include "fuzz_support.h"

#include "driver/options.h"
#include "generator/settings.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

std::string option_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_fuzzing();
    option_file = "/tmp/ziriravodo-fuzz-options-" + std::to_string(getpid());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    std::ofstream(option_file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    const std::string argument = "@" + option_file;
    const char *argv[] = {"ziriravodo", argument.c_str(), nullptr};
    std::string echo;
    run_input([&] { analyse_command_line(2, argv, echo); });
    settings = Settings{};
    std::remove(option_file.c_str());
    return 0;
}
