/*
 * Turns a coded diagnostic into one output line, counts errors and warnings, and ends the process
 * for the kinds that must stop the run. The report calls pass through report_positioned, which
 * builds the position prefix and detects repeats, and then write_message, which looks up the text,
 * counts, and writes or holds back the line. They share one process-wide state without a lock, so
 * calls from several threads would need outside ordering. The position has to be set before a
 * report, and end_execution comes last because it derives the exit status from the counts.
 */
#include "diagnostics/reporter.h"

#include "diagnostics/catalogue.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

constexpr int ERROR_CONSOLE_LIMIT = 60;
constexpr int WARNING_CONSOLE_LIMIT = 120;

// Bytes above 127 of source text travel inside a QString as these private code points.
constexpr ushort SOURCE_BYTE_BASE = 0xF700;

// The argument is not kept, so two messages that differ only in their argument count as repeats.
struct PreviousMessage {
    bool present = false;
    QString code;
    std::string file;
    int line = 0;
};

struct ReporterState {
    std::string file;
    int line = 0;
    int errors = 0;
    int warnings = 0;
    PreviousMessage previous;
    // Stays set once a message has been held back; end_execution then adds one more line before
    // the summary.
    bool hidden = false;
    ReportSink sink;
};

ReporterState &state()
{
    // Never deleted, so a report made while static objects are being destroyed still finds its
    // state.
    static ReporterState *reporter = new ReporterState;  // lives for the process
    return *reporter;
}

QString position_prefix()
{
    const ReporterState &s = state();
    // The two-argument arg() fills both markers in one pass, so a "%2" inside a file name stays
    // plain text.
    if (!s.file.empty())
        return QStringLiteral("[%1:%2] ").arg(text_from_bytes(s.file.c_str()), QString::number(s.line));
    if (s.line != 0)
        return QStringLiteral("[%1] ").arg(s.line);
    return QString();
}

// Fills the two markers of a catalogue text in one pass, so that a marker inside an argument is
// never read again as a marker.
QString fill_markers(const QString &text, const QString &first, const QString &second)
{
    const bool has_first = text.contains(QLatin1String("%1"));
    const bool has_second = text.contains(QLatin1String("%2"));
    if (has_first && has_second)
        return text.arg(first, second);
    if (has_first)
        return text.arg(first);
    // arg() replaces the lowest-numbered marker present, so a lone %2 takes `second`.
    if (has_second)
        return text.arg(second);
    return text;
}

// Builds and writes one message line; `repeat` marks a held-back repeat of the previous message.
void write_message(MessageKind kind, const char *code, const QString &first, const QString &second,
                   bool repeat)
{
    // Indexed by MessageKind, so the letters must keep the order of the enum.
    static const char letters[] = {'S', 'F', 'E', 'W', 'I'};
    ReporterState &s = state();

    QString line = QStringLiteral("Quorvo-%1-%2,  ").arg(QChar(letters[kind]), QString::fromLatin1(code));
    QString text;
    if (message_catalogue.find(QString::fromLatin1(code), &text))
        line += fill_markers(text, first, second);
    else
        line += first + QLatin1Char(' ') + second;

    // The increment stands left of the ||, so held-back repeats are counted too. Error 60 is still
    // shown and error 61 is held back. Other kinds are neither counted nor hidden.
    bool hidden = false;
    if (kind == MSG_ERROR)
        hidden = ++s.errors > ERROR_CONSOLE_LIMIT || repeat;
    else if (kind == MSG_WARNING)
        hidden = ++s.warnings > WARNING_CONSOLE_LIMIT || repeat;

    if (hidden) {
        s.hidden = true;
    } else if (s.sink) {
        s.sink(message_bytes(line));
    } else {
        const std::string bytes = message_bytes(line) + '\n';
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    }

    if (kind == MSG_INTERNAL)
        end_process(9);
    if (kind == MSG_FATAL)
        end_process(7);
}

// The five entry points: position prefix, repeat rule, then the line.
void report_positioned(MessageKind kind, const char *code, const QString &argument)
{
    ReporterState &s = state();
    const QString code_text = QString::fromLatin1(code);
    // Only the directly preceding message is compared. An information message between two equal
    // errors takes its place, and the second error is shown again.
    const bool repeat = s.previous.present && s.previous.code == code_text && s.previous.file == s.file &&
                        s.previous.line == s.line;
    if (!repeat)
        s.previous = PreviousMessage{true, code_text, s.file, s.line};
    write_message(kind, code, position_prefix(), argument,
                  repeat && (kind == MSG_ERROR || kind == MSG_WARNING));
}

}  // namespace

void report_internal_error(const char *code, const QString &argument)
{
    report_positioned(MSG_INTERNAL, code, argument);
    std::abort();  // not reached: an internal error ends the process
}

void report_fatal_error(const char *code, const QString &argument)
{
    report_positioned(MSG_FATAL, code, argument);
    std::abort();  // not reached: a fatal error ends the process
}

void report_error(const char *code, const QString &argument) { report_positioned(MSG_ERROR, code, argument); }

void report_warning(const char *code, const QString &argument) { report_positioned(MSG_WARNING, code, argument); }

void report_information(const char *code, const QString &argument)
{
    report_positioned(MSG_INFORMATION, code, argument);
}

void report_message(int kind, const char *code, const QString &argument, const char *file, int line)
{
    // The position is set even for a kind that reports nothing, and it stays in force for later
    // reports.
    set_message_file(file);
    set_message_line(line);
    switch (kind) {
    // The first two cases need no break because their calls do not return.
    case MSG_INTERNAL: report_internal_error(code, argument);
    case MSG_FATAL: report_fatal_error(code, argument);
    case MSG_ERROR: report_error(code, argument); break;
    case MSG_WARNING: report_warning(code, argument); break;
    case MSG_INFORMATION: report_information(code, argument); break;
    default: break;
    }
}

void end_process(int status)
{
    std::fflush(stderr);
    std::fflush(stdout);
#ifdef ZIRIRAVODO_FUZZING
    throw RunEnded{status};
#else
    std::exit(status);
#endif
}

void set_message_file(const char *name) { state().file = name ? name : ""; }

void set_message_line(int line) { state().line = line; }

int error_count() { return state().errors; }

int warning_count() { return state().warnings; }

void end_execution()
{
    const ReporterState &s = state();
    const char *code = "ENDNOENWR";
    int status = 0;
    // Errors outweigh warnings: 2 errors and 4 warnings give status 5, 4 warnings alone give 3,
    // and neither gives 0. Held-back messages weigh the same as shown ones.
    if (s.errors > 0 && s.warnings > 0) {
        code = "ENDERRWAR";
        status = 5;
    } else if (s.errors > 0) {
        code = "ENDERRNWR";
        status = 5;
    } else if (s.warnings > 0) {
        code = "ENDNOEWAR";
        status = 3;
    }
    const QString errors = s.errors > 0 ? QString::number(s.errors) : QString();
    const QString warnings = s.warnings > 0 ? QString::number(s.warnings) : QString();

    if ((s.errors > 0 || s.warnings > 0) && s.hidden)
        write_message(MSG_INFORMATION, "MORERWALI", QString(), QString(), false);
    // Calling write_message directly leaves out the position prefix and the repeat rule, which
    // have no place in a summary. A zero count arrives as an empty text.
    write_message(MSG_INFORMATION, code, errors, warnings, false);
    end_process(status);
}

QString text_from_bytes(const char *bytes)
{
    return bytes ? text_from_bytes(bytes, static_cast<int>(std::char_traits<char>::length(bytes))) : QString();
}

QString text_from_bytes(const char *bytes, int length)
{
    QString text;
    text.reserve(length);
    for (int i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Byte 0xE9 becomes code point 0xF7E9, which message_bytes turns back into 0xE9. ASCII
        // bytes keep their value.
        text += byte < 0x80 ? QChar(byte) : QChar(static_cast<ushort>(SOURCE_BYTE_BASE + byte));
    }
    return text;
}

std::string message_bytes(const QString &text)
{
    std::string bytes;
    // Characters are collected and converted together, since a surrogate pair converted one half
    // at a time would lose its character.
    QString run;  // characters written through the locale's encoding
    auto flush_run = [&] {
        if (!run.isEmpty()) {
            const QByteArray local = run.toLocal8Bit();
            bytes.append(local.constData(), static_cast<std::size_t>(local.size()));
            run.clear();
        }
    };
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u >= SOURCE_BYTE_BASE + 0x80 && u <= SOURCE_BYTE_BASE + 0xFF) {
            // The pending characters go out first, or the raw byte would overtake the text before
            // it.
            flush_run();
            bytes += static_cast<char>(u - SOURCE_BYTE_BASE);
        } else {
            run += c;
        }
    }
    flush_run();
    return bytes;
}

// An empty function sends the lines to standard error again.
void set_report_sink(ReportSink sink) { state().sink = std::move(sink); }

void reset_reporter()
{
    // The sink is carried across the reset, so a test installs it once and can reset between runs.
    ReportSink sink = std::move(state().sink);
    state() = ReporterState{};
    state().sink = std::move(sink);
}
