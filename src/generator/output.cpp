/*
 * Writes the generator's output through temporary files, so that a target keeps its old content
 * until the run's results are put in place. Opening for writing creates a temporary and queues it
 * with its final name; lines then go to the stream, which the caller closes. The process-wide
 * queue ends in install_output_files, which renames each temporary over its target, or in
 * discard_output_files, which deletes them. Streams should be closed before installing, since
 * closing flushes the last buffered text and reports late write errors.
 */
#include "generator/output.h"

#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "support/temporary_files.h"

#include <cstdio>
#include <utility>

namespace {

constexpr std::size_t LONG_LINE_LIMIT = 4096;

bool output_fails = false;

struct PendingOutput {
    std::string name;
    std::string temporary;
};

std::vector<PendingOutput> &pending_outputs()
{
    static auto *const outputs = new std::vector<PendingOutput>;  // lives for the process
    return *outputs;
}

const char *open_mode(int mode)
{
    switch (mode) {
    case OUTPUT_READ: return "r";
    case OUTPUT_WRITE: return "w";
    case OUTPUT_READ_WRITE: return "w+";
    default: return nullptr;
    }
}

// Case-sensitive. The size test comes first because size() - 4 would wrap around for a shorter
// name.
bool ends_with_ptu(const std::string &name)
{
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".ptu") == 0;
}

void append_to_studio_log(const std::string &name)
{
    const std::string &log_name = settings.studio_log_file;
    if (log_name.empty())
        return;
    // Opened before the suffix is tested, so a log that cannot be opened is reported for other
    // outputs too.
    std::FILE *log = std::fopen(log_name.c_str(), "a");
    if (!log)
        report_fatal_error("IMPOUVFIC", text_from_bytes(log_name.c_str()));
    if (ends_with_ptu(name))
        std::fprintf(log, "PTU %s\n", name.c_str());
    std::fclose(log);
}

}  // namespace

int open_output_file(const std::string &name, int mode, std::FILE **stream)
{
    const char *how = open_mode(mode);
    *stream = nullptr;
    // The target itself is not touched here: the stream belongs to the temporary, whereas the read
    // modes open the named file directly.
    if (mode == OUTPUT_WRITE) {
        const std::string temporary = create_temporary_file(name, stream);
        if (*stream)
            pending_outputs().push_back(PendingOutput{name, temporary});
        append_to_studio_log(name);
    } else if (how) {
        *stream = std::fopen(name.c_str(), how);
    }
    if (!*stream) {
        report_fatal_error("IMPOUVFIC", text_from_bytes(name.c_str()));
    }
    return 1;
}

void write_line(const std::string &name, std::FILE *stream, const std::string &text)
{
    write_line(name, stream, text.data(), text.size());
}

void write_line(const std::string &name, std::FILE *stream, const char *text, std::size_t length)
{
    std::fwrite(text, 1, length, stream);
    std::fputc('\n', stream);
    // A write the disk refused shows in the error indicator once the stream's buffer is flushed,
    // at the latest when the file is closed (close_output_file checks it too).
    if (output_fails || std::ferror(stream))
        report_fatal_error("IMPECRFIC", text_from_bytes(name.c_str()));
}

// Cuts fall at the first " => " at or after 4096 characters from the piece's start, so pieces may
// exceed the limit, and text without such a mark stays whole. With 5000 characters and a mark at
// 4100, the first line takes 4100 characters and the second takes 900, beginning "&=> ".
void write_long_line(const std::string &name, std::FILE *stream, const std::string &text)
{
    // The rest to write is text[start...]; after a cut its first character, the blank of the cut,
    // is written as "&". Positions in the text spare a copy of the rest at each cut.
    std::size_t start = 0;
    const auto piece = [&](std::size_t end) {
        std::string part = text.substr(start, end - start);
        if (start > 0)
            part[0] = '&';
        return part;
    };
    while (text.size() - start > LONG_LINE_LIMIT) {
        const std::size_t cut = text.find(" => ", start + LONG_LINE_LIMIT);
        if (cut == std::string::npos)
            break;
        write_line(name, stream, piece(cut));
        start = cut;
    }
    write_line(name, stream, piece(text.size()));
}

int close_output_file(const std::string &name, std::FILE *stream)
{
    const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
    // fclose stands first in the condition so that the stream is closed even when the flush
    // failed.
    if (std::fclose(stream) != 0 || !flushed || output_fails)
        report_fatal_error("IMPFERFIC", text_from_bytes(name.c_str()));
    return 1;
}

// Returns rename's result, zero on success; a failure is left to the caller, and afterwards the
// original name no longer exists.
int backup_output_file(const std::string &name)
{
    const std::string backup = name + "_bck";
    return std::rename(name.c_str(), backup.c_str());
}

std::vector<std::string> pending_output_names()
{
    std::vector<std::string> names;
    for (const PendingOutput &output : pending_outputs())
        names.push_back(output.name);
    return names;
}

// An empty result means that no output of that name is waiting.
std::string pending_output_path(const std::string &name)
{
    for (const PendingOutput &output : pending_outputs())
        if (output.name == name)
            return output.temporary;
    return "";
}

void install_output_files()
{
    std::vector<PendingOutput> &outputs = pending_outputs();
    while (!outputs.empty()) {
        // The entry leaves the queue before the rename, so a later discard cannot act on an output
        // already installed.
        const PendingOutput output = std::move(outputs.front());
        outputs.erase(outputs.begin());
        if (std::rename(output.temporary.c_str(), output.name.c_str()) != 0)
            report_fatal_error("IMPOUVFIC", text_from_bytes(output.name.c_str()));
        keep_temporary_file(output.temporary);
    }
}

void discard_output_files()
{
    for (const PendingOutput &output : pending_outputs()) {
        std::remove(output.temporary.c_str());
        keep_temporary_file(output.temporary);
    }
    pending_outputs().clear();
}

// While set, the next line written or file closed is reported as failed, even if the disk accepted
// it.
void set_output_failure(bool fail) { output_fails = fail; }
