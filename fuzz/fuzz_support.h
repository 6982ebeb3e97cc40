// Shared parts of the fuzz targets: one-time set-up, and the run of one input with the end of the
// run (a fatal or internal error, which throws RunEnded in a fuzzing build) taken back.
#pragma once

#include "diagnostics/catalogue.h"
#include "diagnostics/reporter.h"
#include "preprocessor/directives.h"
#include "preprocessor/preprocessor.h"
#include "support/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <cstddef>
#include <cstdint>
#include <string>

// The last message line of the input being run.
inline std::string &last_message()
{
    static std::string line;
    return line;
}

// The catalogue, and a reporter that formats every message but writes none.
inline void start_fuzzing()
{
    register_messages();
    set_report_sink([](const std::string &line) { last_message() = line; });
}

// Runs body(); returns the status that ended the run early, or -1. An internal error is a
// finding, except the memory overflow of a text that truly grows past what the tool can hold.
template <typename Body>
int run_input(Body body)
{
    reset_reporter();
    last_message().clear();
    try {
        body();
    } catch (const RunEnded &ended) {
        if (ended.status == 9 && last_message().find("memory overflow") == std::string::npos) {
            std::fprintf(stderr, "internal error reached: %s\n", last_message().c_str());
            std::abort();
        }
        return ended.status;
    }
    return -1;
}

inline std::string input_text(const uint8_t *data, std::size_t size)
{
    return std::string(reinterpret_cast<const char *>(data), size);
}

// What a text can leave for the next one, which a run keeps on purpose: the target settings of
// the sizeof and signof pragmas, and the pragma aliases.
inline void reset_run_settings()
{
    forget_pragma_aliases();
    static const int32_t initial[5] = {8, 16, 32, 32, 64};
    std::copy(initial, initial + 5, target_sizes);
    char_is_unsigned = 0;
    while (SizeofPragma *pragma = sizeof_pragmas) {
        sizeof_pragmas = pragma->next;
        xrelease(pragma->name);
        xrelease(pragma);
    }
}

