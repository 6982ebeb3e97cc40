// The one reporter of coded diagnostics: message lines on standard error, error and warning
// counts, the run summary and the process status.
#pragma once

#include <QString>

#include <functional>
#include <string>

enum MessageKind {
    MSG_INTERNAL = 0,
    MSG_FATAL = 1,
    MSG_ERROR = 2,
    MSG_WARNING = 3,
    MSG_INFORMATION = 4,
};

// Report with the current position as prefix. Internal and fatal errors end the process
// (statuses 9 and 7) after flushing both standard streams.
[[noreturn]] void report_internal_error(const char *code, const QString &argument = QString());
[[noreturn]] void report_fatal_error(const char *code, const QString &argument = QString());
void report_error(const char *code, const QString &argument = QString());
void report_warning(const char *code, const QString &argument = QString());
void report_information(const char *code, const QString &argument = QString());

// The callback form handed to the analysers: sets the position, then reports with `kind`.
// A kind outside 0..4 reports nothing.
void report_message(int kind, const char *code, const QString &argument, const char *file, int line);

void set_message_file(const char *name);
void set_message_line(int line);

// Writes the run summary and ends the process with the run's status.
[[noreturn]] void end_execution();

// Flushes both standard streams and ends the process with `status`. In a fuzzing build it throws
// RunEnded instead, so that the fuzzer gets the run back and goes on with its next input.
[[noreturn]] void end_process(int status);
#ifdef ZIRIRAVODO_FUZZING
struct RunEnded {
    int status;
};
#endif

int error_count();
int warning_count();

// Source bytes (file names, excerpts, directive lines) reach messages unchanged whatever the
// locale: text_from_bytes keeps every byte above 127 as a private code point that the reporter
// writes back as the same byte. Use it for any message argument taken from source text.
QString text_from_bytes(const char *bytes);
QString text_from_bytes(const char *bytes, int length);
// The bytes a message text is written as: the local 8-bit encoding, source bytes unchanged.
std::string message_bytes(const QString &text);

// Test seams. A sink receives each message line that would be written (without its line end)
// instead of standard error; reset_reporter() clears the counts, the position, the previous
// message and the hidden flag.
using ReportSink = std::function<void(const std::string &line)>;
void set_report_sink(ReportSink sink);
void reset_reporter();
