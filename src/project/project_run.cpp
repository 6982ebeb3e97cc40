#include "project/project_run.h"

#include "project/tool_arguments.h"
#include "project/up_to_date.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegExp>
#include <QSet>
#include <QStandardPaths>
#include <QThread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

namespace {

constexpr const char *COMMAND = "ziriravodo-project";
constexpr int SLOWEST_SHOWN = 5;
constexpr int PLAIN_PROGRESS_MS = 10000;  // a plain progress line this often off a terminal
constexpr int TERMINAL_PROGRESS_MS = 500;

// ---------------------------------------------------------------------------------------------
// Signals: the handler only writes the signal's number to a pipe the loop watches. The end of a
// run comes the same way (SIGCHLD).

int signal_pipe[2] = {-1, -1};

void on_signal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    const int saved = errno;
    (void)!write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void catch_signals()
{
    if (signal_pipe[0] < 0 && pipe2(signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaction(number, &action, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Finding the tool and its data directory.

bool executable(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

QString locate_tool(const QString &given)
{
    // A path is taken from here, since each run starts in the directory of its entry; a bare
    // name is looked for as a shell does, or else here.
    if (given.contains('/'))
        return QFileInfo(given).absoluteFilePath();
    if (!given.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(given);
        return found.isEmpty() ? QFileInfo(given).absoluteFilePath() : found;
    }
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath("ziriravodo");
    if (executable(beside))
        return beside;
    // In the build tree the tool is built in the driver's folder beside this one.
    const QString built = QDir(QCoreApplication::applicationDirPath()).filePath("../driver/ziriravodo");
    if (executable(built))
        return QDir::cleanPath(built);
    return QStandardPaths::findExecutable("ziriravodo");
}

// The tool's environment: this one, with the data directory of the installation (or of the build
// tree) and its host target pack where the user set none.
QProcessEnvironment tool_environment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains("QUORVODIR")) {
        const QDir here(QCoreApplication::applicationDirPath());
        for (const QString &candidate : {here.filePath("../share/ziriravodo"), here.filePath("../../quorvo")})
            if (QFileInfo(QDir(candidate).filePath("lib/locale")).isDir()) {
                environment.insert("QUORVODIR", QDir::cleanPath(candidate));
                break;
            }
    }
    const QString pack = QDir(environment.value("QUORVODIR")).filePath("targets/host");
    if (environment.contains("QUORVODIR") && !environment.contains("TVLTGT") && QFileInfo(pack).isDir())
        environment.insert("TVLTGT", pack);
    if (environment.contains("TVLTGT") && !environment.contains("TVUTPDIR"))
        environment.insert("TVUTPDIR", environment.value("TVLTGT"));
    return environment;
}

// ---------------------------------------------------------------------------------------------
// What an interrupted run may leave: a template renamed to its backup with the new one half
// written. The state before the run puts it back.

struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
};

FileIdentity identity(const QString &path)
{
    struct stat status;
    FileIdentity result;
    if (stat(QFile::encodeName(path).constData(), &status) == 0) {
        result.exists = true;
        result.device = status.st_dev;
        result.inode = status.st_ino;
    }
    return result;
}

bool same(const FileIdentity &a, const FileIdentity &b)
{
    return a.exists == b.exists && (!a.exists || (a.device == b.device && a.inode == b.inode));
}

void restore_template(const QString &templatePath, const FileIdentity &before)
{
    const FileIdentity now = identity(templatePath);
    if (same(now, before))
        return;
    const QByteArray name = QFile::encodeName(templatePath);
    const QByteArray backup = QFile::encodeName(templatePath + "_bck");
    if (before.exists) {
        if (same(identity(templatePath + "_bck"), before))
            std::rename(backup.constData(), name.constData());
    } else if (now.exists) {
        std::remove(name.constData());
    }
}

// ---------------------------------------------------------------------------------------------
// Each template's last run, kept in the output directory: the tool's arguments, so that a template
// made with other options (a definition changed in the build) is not up to date whatever its age,
// and the run's time, so that the next command starts the longest runs first.

constexpr const char *RECORD_FILE = ".ziriravodo-project.json";

QJsonObject read_record(const QDir &output)
{
    QFile file(output.filePath(RECORD_FILE));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Written under a temporary name and renamed, so that an interruption leaves the previous record.
void write_record(const QDir &output, const QJsonObject &record)
{
    QDir().mkpath(output.absolutePath());
    const QString name = output.filePath(RECORD_FILE);
    QFile file(name + ".new");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray text = QJsonDocument(record).toJson();
    const bool written = file.write(text) == text.size();
    file.close();
    if (!written || std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(name).constData()) != 0)
        file.remove();
}

struct LastRun {
    QJsonArray arguments;
    qint64 milliseconds = -1;  // -1: not known
};

// A file's entry in the record: an object with both, or (as earlier versions wrote it) the
// arguments alone.
LastRun last_run(const QJsonObject &record, const QString &relative)
{
    const QJsonValue value = record.value(relative);
    LastRun last;
    if (value.isArray()) {
        last.arguments = value.toArray();
    } else if (value.isObject()) {
        const QJsonObject entry = value.toObject();
        last.arguments = entry.value("arguments").toArray();
        if (entry.value("milliseconds").isDouble())
            last.milliseconds = static_cast<qint64>(entry.value("milliseconds").toDouble());
    }
    return last;
}

QJsonObject run_entry(const QStringList &arguments, qint64 milliseconds)
{
    return QJsonObject{{"arguments", QJsonArray::fromStringList(arguments)},
                       {"milliseconds", static_cast<double>(milliseconds)}};
}

// ---------------------------------------------------------------------------------------------

const char *status_words(int status)
{
    switch (status) {
    case RUN_DONE: return "written";
    case RUN_WARNINGS: return "with warnings";
    case RUN_ERRORS: return "with errors";
    case RUN_FATAL: return "fatal error";
    default: return "internal error";
    }
}

QString seconds(qint64 milliseconds) { return QString::number(milliseconds / 1000.0, 'f', 2) + " s"; }

QString duration(qint64 milliseconds)
{
    const qint64 total = (milliseconds + 999) / 1000;
    if (total < 60)
        return QString("%1 s").arg(total);
    return QString("%1 min %2 s").arg(total / 60).arg(total % 60, 2, 10, QChar('0'));
}

// The runs at once: as asked, else one per core.
int job_count(const ProjectOptions &options)
{
    return std::max(1, options.jobs > 0 ? options.jobs : QThread::idealThreadCount());
}

struct Finished {
    int job;
    int status;
    qint64 milliseconds;
};

// The environment of the runs, as execve takes it.
class Environment {
public:
    explicit Environment(const QProcessEnvironment &environment)
    {
        for (const QString &pair : environment.toStringList())
            pairs_.push_back(pair.toLocal8Bit());
        for (QByteArray &pair : pairs_)
            pointers_.push_back(pair.data());
        pointers_.push_back(nullptr);
    }
    char *const *envp() const { return pointers_.data(); }

private:
    std::vector<QByteArray> pairs_;
    std::vector<char *> pointers_;
};

// One run of the tool: its process and what it has written so far, standard output and error
// merged in one pipe as a terminal would show them.
struct Run {
    int job = 0;
    pid_t pid = -1;
    int output = -1;  // the pipe's reading end, -1 once closed
    QByteArray text;
    QElapsedTimer timer;
    FileIdentity before;  // the template as it was, for an interruption
    bool exited = false;
    int waitStatus = 0;
};

// Reads what a run's pipe holds now; closes it at its end.
void read_output(Run &run)
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = read(run.output, buffer, sizeof buffer);
        if (count > 0) {
            run.text.append(buffer, static_cast<int>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN)
            return;
        close(run.output);
        run.output = -1;
        return;
    }
}

// Starts the runs with posix_spawn (no copy of this process's memory, as fork makes) and waits
// for them in one poll loop: their output pipes, the signal pipe and the progress line's clock.
class Scheduler {
public:
    Scheduler(std::vector<Job> &jobs, std::vector<int> toRun, int skipped, const ProjectOptions &options,
              const QString &tool, std::FILE *out)
        : jobs_(jobs), queue_(std::move(toRun)), skipped_(skipped), options_(options), tool_(QFile::encodeName(tool)),
          out_(out), terminal_(isatty(fileno(out)) != 0), environment_(tool_environment())
    {
    }

    // The jobs that ran and their statuses, once run() has returned.
    const std::vector<Finished> &finished() const { return finished_; }

    // Runs every queued job; the worst status, or 128 + signal after an interruption.
    int run()
    {
        clock_.start();
        const auto jobCount = static_cast<std::size_t>(job_count(options_));
        catch_signals();
        const qint64 period = terminal_ ? TERMINAL_PROGRESS_MS : PLAIN_PROGRESS_MS;
        qint64 nextProgress = period;

        std::vector<pollfd> watched;
        std::vector<Run *> watchedRuns;
        for (;;) {
            while (active_.size() < jobCount && start_next()) {
            }
            if (active_.empty())
                break;
            watched.assign(1, pollfd{signal_pipe[0], POLLIN, 0});
            watchedRuns.clear();
            for (const std::unique_ptr<Run> &run : active_)
                if (run->output >= 0) {
                    watched.push_back({run->output, POLLIN, 0});
                    watchedRuns.push_back(run.get());
                }
            const qint64 wait = std::max<qint64>(0, nextProgress - clock_.elapsed());
            if (poll(watched.data(), watched.size(), static_cast<int>(std::min<qint64>(wait, period))) > 0) {
                for (std::size_t i = 0; i < watchedRuns.size(); ++i)
                    if (watched[i + 1].revents != 0)
                        read_output(*watchedRuns[i]);
                if (watched.front().revents != 0 && read_signals())
                    reap();
            }
            if (clock_.elapsed() >= nextProgress) {
                show_progress();
                nextProgress = clock_.elapsed() + period;
            }
        }
        clear_progress();

        if (signal_ != 0) {
            std::fprintf(out_, "%s: interrupted: %d of %d files written, the others left as they were\n", COMMAND,
                         static_cast<int>(finished_.size()), static_cast<int>(jobs_.size()) - skipped_);
            std::fflush(out_);
            return 128 + signal_;
        }
        print_summary();
        int worst = 0;
        for (const Finished &finished : finished_)
            worst = std::max(worst, finished.status);
        return worst;
    }

private:
    // Handles the signals that came; whether a run has ended.
    bool read_signals()
    {
        bool childEnded = false;
        unsigned char byte = 0;
        while (read(signal_pipe[0], &byte, 1) == 1) {
            if (byte == SIGCHLD)
                childEnded = true;
            else
                interrupt(byte);
        }
        return childEnded;
    }

    bool start_next()
    {
        if (signal_ != 0 || next_ >= queue_.size())
            return false;
        const int index = queue_[next_++];
        const Job &job = jobs_[index];
        const QString directory = QFileInfo(job.templatePath).absolutePath();
        if (madeDirectories_.insert(directory).second)
            QDir().mkpath(directory);

        auto run = std::make_unique<Run>();
        run->job = index;
        run->before = identity(job.templatePath);
        QString failure;
        if (!spawn(job, *run, failure)) {
            finish(index, RUN_INTERNAL, 0, QByteArray(), QString("cannot start %1: %2").arg(QFile::decodeName(tool_), failure));
            return true;
        }
        active_.push_back(std::move(run));
        return true;
    }

    // Starts the tool on a job: its output in a pipe, its input empty, in the entry's directory.
    bool spawn(const Job &job, Run &run, QString &failure)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            failure = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        std::vector<QByteArray> words{tool_};
        for (const QString &argument : job.arguments)
            words.push_back(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        const QByteArray directory = QFile::encodeName(job.entry.directory);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        posix_spawn_file_actions_addchdir_np(&actions, directory.constData());
        // The runs start with no signal blocked and the default action for those this command
        // catches.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none, caught;
        sigemptyset(&none);
        sigemptyset(&caught);
        for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGPIPE})
            sigaddset(&caught, number);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &caught);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        run.timer.start();
        const int error = posix_spawn(&run.pid, tool_.constData(), &actions, &attributes, argv.data(), environment_.envp());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        if (error != 0) {
            close(ends[0]);
            failure = QString::fromLocal8Bit(std::strerror(error));
            return false;
        }
        fcntl(ends[0], F_SETFL, fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        run.output = ends[0];
        return true;
    }

    // Collects the runs that have ended. A run's output is complete when its process has ended;
    // whatever is left in the pipe is read first.
    void reap()
    {
        for (auto it = active_.begin(); it != active_.end();) {
            Run &run = **it;
            if (!run.exited) {
                pid_t ended;
                do
                    ended = waitpid(run.pid, &run.waitStatus, WNOHANG);
                while (ended < 0 && errno == EINTR);
                run.exited = ended == run.pid || ended < 0;
            }
            if (!run.exited) {
                ++it;
                continue;
            }
            if (run.output >= 0) {
                read_output(run);
                if (run.output >= 0) {
                    close(run.output);  // a process the tool started still holds it
                    run.output = -1;
                }
            }
            const std::unique_ptr<Run> ended = std::move(*it);
            it = active_.erase(it);
            done(*ended);
        }
    }

    void done(const Run &run)
    {
        int status = RUN_INTERNAL;
        QString note;
        if (WIFSIGNALED(run.waitStatus)) {
            note = QString("the tool ended on a signal (%1)").arg(QString::fromLocal8Bit(strsignal(WTERMSIG(run.waitStatus))));
        } else if (WIFEXITED(run.waitStatus)) {
            const int code = WEXITSTATUS(run.waitStatus);
            if (code == RUN_DONE || code == RUN_WARNINGS || code == RUN_ERRORS || code == RUN_FATAL)
                status = code;
        }
        // A run stopped by the interruption may have left half a template; one that ended by
        // itself wrote it whole.
        if (signal_ != 0 && status >= RUN_FATAL)
            restore_template(jobs_[run.job].templatePath, run.before);
        else
            finish(run.job, status, run.timer.elapsed(), run.text, note);
    }

    void finish(int index, int status, qint64 milliseconds, const QByteArray &output, const QString &note)
    {
        finished_.push_back({index, status, milliseconds});
        if (status >= RUN_ERRORS)
            ++failures_;
        if (status != RUN_DONE || options_.verbose) {
            clear_progress();
            std::fprintf(out_, "==> %s: %s (status %d)\n", QFile::encodeName(jobs_[index].relative).constData(),
                         status_words(status), status);
            std::fwrite(output.constData(), 1, output.size(), out_);
            if (!output.isEmpty() && !output.endsWith('\n'))
                std::fputc('\n', out_);
            if (!note.isEmpty())
                std::fprintf(out_, "%s: %s\n", COMMAND, note.toLocal8Bit().constData());
        }
        show_progress();
    }

    void interrupt(int number)
    {
        if (signal_ != 0)
            return;
        signal_ = number;
        for (const std::unique_ptr<Run> &run : active_)
            kill(run->pid, SIGTERM);
    }

    QString progress_text() const
    {
        const int total = static_cast<int>(queue_.size());
        const int done = static_cast<int>(finished_.size());
        QString text = QString("%1/%2 files, %3 failed").arg(done).arg(total).arg(failures_);
        if (done > 0 && done < total)
            text += ", about " + duration(clock_.elapsed() * (total - done) / done) + " left";
        return text;
    }

    void show_progress()
    {
        if (signal_ != 0)
            return;
        if (terminal_) {
            std::fprintf(out_, "\r\033[K%s", progress_text().toLocal8Bit().constData());
            shown_ = true;
        } else if (clock_.elapsed() - lastPlain_ >= PLAIN_PROGRESS_MS) {
            std::fprintf(out_, "%s: %s\n", COMMAND, progress_text().toLocal8Bit().constData());
            lastPlain_ = clock_.elapsed();
        }
        std::fflush(out_);
    }

    void clear_progress()
    {
        if (terminal_ && shown_) {
            std::fputs("\r\033[K", out_);
            shown_ = false;
        }
    }

    void print_summary()
    {
        const int total = static_cast<int>(jobs_.size());
        std::fprintf(out_, "%s: %d file%s in %s\n", COMMAND, total, total == 1 ? "" : "s",
                     seconds(clock_.elapsed()).toLocal8Bit().constData());
        std::fprintf(out_, "  %-16s %d\n", "up to date", skipped_);
        for (const int status : {RUN_DONE, RUN_WARNINGS, RUN_ERRORS, RUN_FATAL, RUN_INTERNAL}) {
            const auto count = std::count_if(finished_.begin(), finished_.end(),
                                             [status](const Finished &f) { return f.status == status; });
            std::fprintf(out_, "  %-16s %d\n", status_words(status), static_cast<int>(count));
        }
        std::vector<Finished> slowest = finished_;
        std::stable_sort(slowest.begin(), slowest.end(),
                         [](const Finished &a, const Finished &b) { return a.milliseconds > b.milliseconds; });
        if (!slowest.empty())
            std::fprintf(out_, "slowest:\n");
        for (int i = 0; i < static_cast<int>(slowest.size()) && i < SLOWEST_SHOWN; ++i)
            std::fprintf(out_, "  %8s  %s\n", seconds(slowest[i].milliseconds).toLocal8Bit().constData(),
                         QFile::encodeName(jobs_[slowest[i].job].relative).constData());
        std::fflush(out_);
    }

    std::vector<Job> &jobs_;
    std::vector<int> queue_;
    std::size_t next_ = 0;
    int skipped_;
    const ProjectOptions &options_;
    QByteArray tool_;
    std::FILE *out_;
    bool terminal_;
    bool shown_ = false;
    qint64 lastPlain_ = 0;
    Environment environment_;
    QElapsedTimer clock_;
    std::vector<std::unique_ptr<Run>> active_;
    std::set<QString> madeDirectories_;
    int failures_ = 0;
    int signal_ = 0;
    std::vector<Finished> finished_;
};

}  // namespace

QString source_root(const std::vector<CompileEntry> &entries)
{
    if (entries.empty())
        return QString("/");
    QStringList common = QFileInfo(entries.front().absoluteFile).absolutePath().split('/', Qt::SkipEmptyParts);
    for (const CompileEntry &entry : entries) {
        const QStringList parts = QFileInfo(entry.absoluteFile).absolutePath().split('/', Qt::SkipEmptyParts);
        int same = 0;
        while (same < common.size() && same < parts.size() && common.at(same) == parts.at(same))
            ++same;
        common = common.mid(0, same);
    }
    return "/" + common.join('/');
}

bool selected_by_filters(const QString &file, const QString &root, const QStringList &filters)
{
    if (filters.isEmpty())
        return true;
    const QString relative = QDir(root).relativeFilePath(file);
    for (const QString &filter : filters) {
        if (filter.contains(QRegExp("[*?[]"))) {
            QRegExp pattern(filter, Qt::CaseSensitive, QRegExp::WildcardUnix);
            if (pattern.exactMatch(file) || pattern.exactMatch(relative))
                return true;
            continue;
        }
        const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(filter));
        if (file == path || file.startsWith(path.endsWith('/') ? path : path + "/"))
            return true;
    }
    return false;
}

void order_longest_first(std::vector<int> &toRun, const std::vector<qint64> &lastTime)
{
    std::stable_sort(toRun.begin(), toRun.end(), [&lastTime](int a, int b) {
        const bool aKnown = lastTime[a] >= 0;
        const bool bKnown = lastTime[b] >= 0;
        return aKnown != bKnown ? !aKnown : lastTime[a] > lastTime[b];
    });
}

int run_project(const ProjectOptions &options, std::FILE *out)
{
    const auto fail = [out](const QString &message) {
        std::fprintf(out, "%s: error: %s\n", COMMAND, message.toLocal8Bit().constData());
        std::fflush(out);
        return static_cast<int>(RUN_FATAL);
    };

    std::vector<CompileEntry> entries;
    QString error;
    if (!read_compile_database(options.database, entries, error))
        return fail(error);

    // The C files, each once (a file compiled for several targets takes its first entry).
    std::vector<CompileEntry> cFiles;
    QSet<QString> seen;
    for (const CompileEntry &entry : entries)
        if (entry.absoluteFile.endsWith(".c") && !seen.contains(entry.absoluteFile)) {
            seen.insert(entry.absoluteFile);
            cFiles.push_back(entry);
        }
    // The root comes from every C file, so that a filter does not move the templates.
    const QString root = source_root(cFiles);

    const QString tool = locate_tool(options.tool);
    if (tool.isEmpty() || !executable(tool))
        return fail(QString("cannot find the tool ziriravodo%1").arg(tool.isEmpty() ? QString() : " at " + tool));
    const QDir output(QDir::current().absoluteFilePath(options.outputDirectory));

    std::vector<Job> jobs;
    QStringList unexpressedOrder;
    QMap<QString, int> unexpressedFiles;
    for (const CompileEntry &entry : cFiles) {
        if (!selected_by_filters(entry.absoluteFile, root, options.filters))
            continue;
        Job job;
        job.entry = entry;
        job.relative = QDir(root).relativeFilePath(entry.absoluteFile);
        job.templatePath = QDir::cleanPath(output.filePath(job.relative.left(job.relative.size() - 2) + ".ptu"));
        job.depfilePath = job.templatePath + ".d";

        const ToolArguments mapped = map_compiler_arguments(entry.arguments, entry.directory);
        for (const QString &flag : mapped.unexpressed) {
            if (!unexpressedFiles.contains(flag))
                unexpressedOrder << flag;
            ++unexpressedFiles[flag];
        }
        job.arguments << entry.file << job.templatePath << tool_options(mapped) << "-DEPFILE=" + job.depfilePath;
        if (options.update)
            job.arguments << "-UPDATE";
        jobs.push_back(job);
    }
    if (jobs.empty())
        return fail(options.filters.isEmpty() ? QString("the compilation database names no C file")
                                              : QString("no C file of the compilation database matches the filters"));

    // Each flag the tool cannot express is told once, with the number of files compiled with it.
    for (const QString &flag : unexpressedOrder) {
        const int count = unexpressedFiles.value(flag);
        std::fprintf(out, "%s: warning: %s changes what the preprocessor sees and the tool has no option for it: "
                          "left out (%d file%s)\n",
                     COMMAND, flag.toLocal8Bit().constData(), count, count == 1 ? "" : "s");
    }

    QJsonObject record = read_record(output);
    std::vector<int> toRun;
    std::vector<qint64> lastTime(jobs.size(), -1);
    ModificationTimes times;  // the checks come before any run, which could change them
    int skipped = 0;
    for (int i = 0; i < static_cast<int>(jobs.size()); ++i) {
        const Job &job = jobs[i];
        const LastRun last = last_run(record, job.relative);
        lastTime[i] = last.milliseconds;
        if (!options.force && last.arguments == QJsonArray::fromStringList(job.arguments) &&
            template_up_to_date(job.templatePath, job.depfilePath, &times))
            ++skipped;
        else
            toRun.push_back(i);
    }
    // With one job at a time the order changes nothing: the database's is kept.
    if (job_count(options) > 1)
        order_longest_first(toRun, lastTime);
    Scheduler scheduler(jobs, toRun, skipped, options, tool, out);
    const int status = scheduler.run();

    // A run that wrote its template records its arguments and time; one that failed leaves
    // none, so that the next command tries again (and early).
    for (const Finished &finished : scheduler.finished()) {
        const Job &job = jobs[finished.job];
        if (finished.status < RUN_FATAL)
            record.insert(job.relative, run_entry(job.arguments, finished.milliseconds));
        else
            record.remove(job.relative);
    }
    write_record(output, record);
    return status;
}
