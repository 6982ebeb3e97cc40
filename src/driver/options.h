// The command line of ziriravodo: its descriptor for the analysis engine and the step that turns
// an analysed command line into the run's settings.
#pragma once

#include "driver/command_engine.h"

#include <string>

// The tool's command descriptor: two positional parameters and twenty-three options.
CommandDescriptor &tool_command();

// Analyses the process arguments and fills `settings` (settings.h); `echo` receives the
// command-line echo. A bad command line ends the process with CMDFATALE (status 7).
void analyse_command_line(int argc, const char *const *argv, std::string &echo);
