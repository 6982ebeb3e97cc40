// One run of the tool per C file of a compilation database, several at a time.
#pragma once

#include "project/compile_database.h"

#include <QString>
#include <QtGlobal>
#include <QStringList>

#include <cstdio>
#include <vector>

struct ProjectOptions {
    QString database;          // -p: the database or its build directory
    QString outputDirectory;   // -o
    int jobs = 0;              // -j; 0: one per core
    bool force = false;        // --force: regenerate up-to-date templates too
    bool update = false;       // --update: the tool's update mode
    bool verbose = false;      // -v: the messages of every run, not only of those that reported
    QString tool;              // --tool, else the tool installed beside this command
    QStringList filters;       // paths or wildcard patterns; none selects every C file
};

// What the tool's process status means; a run that crashed or could not start counts as an
// internal error.
enum RunStatus { RUN_DONE = 0, RUN_WARNINGS = 3, RUN_ERRORS = 5, RUN_FATAL = 7, RUN_INTERNAL = 9 };

// One C file to template.
struct Job {
    CompileEntry entry;
    QString relative;      // the file's path under the source root, as shown
    QString templatePath;  // OUTPUT/relative with the extension .ptu
    QString depfilePath;   // the template's name followed by ".d"
    QStringList arguments; // the tool's arguments
};

// The source root: the deepest directory holding every file of the entries.
QString source_root(const std::vector<CompileEntry> &entries);

// Whether an absolute file path is selected by the filters (none selects all): a filter with a
// wildcard (* ? [) matches the whole path, or its part under the source root; any other filter
// names a file or a directory, relative to the working directory, holding the file.
bool selected_by_filters(const QString &file, const QString &root, const QStringList &filters);

// The order to start the runs in (indexes of jobs): runs at once end soonest when the longest start
// first, so that the command's last moments are short runs sharing the cores, not one long run
// left alone. A run's length is its time last time (`lastTime`, in milliseconds, -1 where not
// known); files that never ran go first, in their order, since they may be long.
void order_longest_first(std::vector<int> &toRun, const std::vector<qint64> &lastTime);

// The command's work: exit status (the worst status of the runs, or 7 when the command could not
// start them), output on `out`. A signal stops the runs and ends the command with 128 + signal.
int run_project(const ProjectOptions &options, std::FILE *out);
