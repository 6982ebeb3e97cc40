// The table-driven command-line analysis engine: option files, $NAME references, option names in
// several name columns with abbreviation, value conversion and checks, and the fixed error
// messages followed by the command's usage text. Nothing here knows a particular command: the
// caller supplies a CommandDescriptor and reads the results through the three queries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

constexpr int NAME_COLUMNS = 3;

// One value received by a parameter or an option: `text` for C kinds, `number` for I kinds.
struct ArgumentValue {
    std::string text;
    int number = 0;
};

// The kind of a value, also used for each positional parameter.
struct ArgumentKind {
    const char *names[NAME_COLUMNS];  // as written in the usage text of each column
    char type;                        // 'C' text (length checked) or 'I' integer (value checked)
    char list;                        // 'Y' several values separated by the list separator, 'N' one
    int min;
    int max;
    std::vector<ArgumentValue> values;  // filled by the analysis
};

struct KeywordValue {
    const char *names[NAME_COLUMNS];
};

struct OptionDescriptor {
    const char *names[NAME_COLUMNS];
    bool takesArgument;
    ArgumentKind *kind;  // null for a plain flag
    int state;           // 0 not given, 1 given
    std::vector<KeywordValue> keywords;  // the only values allowed, when not empty
    // An abbreviation shorter than this does not name the option, so that an option added later
    // leaves the short abbreviations of the earlier ones as they were.
    std::size_t shortestAbbreviation = 1;
};

struct CommandDescriptor {
    const char *name;
    char prefix;
    char valueSeparator;
    char listSeparator;
    int columns;
    std::vector<ArgumentKind *> parameters;
    std::vector<OptionDescriptor> options;  // the order gives each option's position
    const char *usage[NAME_COLUMNS];        // the last column's text is the one shown
};

// The engine's error numbers: the index of each text in the engine's message table.
enum CommandError {
    ARG_VALUE_TOO_SMALL = 0,
    ARG_VALUE_TOO_LARGE = 1,
    ARG_LENGTH_TOO_SMALL = 2,
    ARG_LENGTH_TOO_LARGE = 3,
    TOO_MANY_ARGUMENTS = 4,
    LIST_FORBIDDEN_ARGUMENT = 5,
    UNKNOWN_OPTION = 6,
    INVALID_CHARACTER_AFTER_OPTION = 7,
    OPTION_USED_TWICE = 8,
    MANDATORY_ARGUMENT = 9,
    NO_ARGUMENT_ALLOWED = 10,
    LIST_FORBIDDEN_OPTION = 11,
    ARGUMENT_MISSING = 12,
    AMBIGUOUS_OPTION = 13,
    UNKNOWN_OPTION_VALUE = 14,
    AMBIGUOUS_OPTION_VALUE = 15,
    ILLEGAL_COMBINATION = 16,
    OPTION_FILE_NOT_FOUND = 17,
    NO_MEMORY_LEFT = 18,
    COMMAND_ANALYSIS = 19,
    BAD_OPTION_NAME = 20,
    COMMAND_ERROR_COUNT = 21,
};

// The untranslated text of an error number (source text of context "CAB").
const char *command_error_text(int error);

// Expands and analyses the argument vector against the command. Every earlier result of the
// command is cleared first. Returns 0 on success, -1 after the first error has been reported.
int analyse_arguments(CommandDescriptor &command, int argc, const char *const *argv);

// 0 when the option (by its last-column name) was not given, else its 1-based position. An
// unknown name reports BAD_OPTION_NAME and gives 0.
int option_state(const CommandDescriptor &command, const char *name);
// The n-th value (from 1) of the option at `position`, or null.
const ArgumentValue *option_value(const CommandDescriptor &command, int position, int n);
// The n-th value (from 1) of the positional parameter at `position` (from 1), or null.
const ArgumentValue *parameter_value(const CommandDescriptor &command, int position, int n);

// The building blocks of analyse_arguments, open to tests.

// Replaces each $NAME (letters, digits, underscores) whose variable is set by its value; the
// inserted value is not scanned again. References to unset variables stay as written.
std::string expand_environment_references(const std::string &text);
// Cuts an option file into words (comments, quotes and line continuations applied). False when
// the file cannot be opened for reading.
bool read_option_file(const char *path, std::vector<std::string> &words);
// Writes the message of an engine error on standard error; `argument` may be null.
void report_command_error(const CommandDescriptor &command, int error, const std::string *argument);
