/*
 * Parses a command line against a CommandDescriptor and stores the results in that same
 * descriptor. analyse_arguments first clears old results, then expand builds the full argument
 * list from argv, option files and environment references, and analyse sorts each argument into an
 * option or a positional parameter. Both paths end in add_values and convert_piece, which split,
 * check and append values. The first error is written to standard error and stops the work.
 * Afterwards callers ask option_state for a position and pass it to option_value, so these queries
 * depend on the latest analysis of the descriptor.
 */
#include "driver/command_engine.h"

#include "diagnostics/reporter.h"
#include "support/files_read.h"

#include <QCoreApplication>
#include <QRegExp>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Indexed by error number, so the order must follow the error constants; a text inserted in the
// middle shifts the messages after it.
const char *const command_errors[COMMAND_ERROR_COUNT] = {
    "Arg value too small,",
    "Arg value too large,",
    "Arg length too small,",
    "Arg length too large,",
    "Too many arguments invalid argument,",
    "List forbidden invalid argument,",
    "Unknown option,",
    "Invalid character following option,",
    "An option can't be used twice,",
    "Mandatory argument for this option,",
    "No argument for this option,",
    "List forbidden invalid option,",
    "Argument missing,",
    "Ambiguous option,",
    "Unknown value of option,",
    "Ambiguous value of option,",
    "Illegal combination of command elements,",
    "File not found",
    "Command analysis: No memory left",
    "Command analysis",
    "Internal error, bad option name",
};

constexpr char OPTION_FILE_WORD[] = "OPTION";
// The terminating null is left out of the length.
constexpr int OPTION_FILE_WORD_LENGTH = sizeof OPTION_FILE_WORD - 1;

// The name columns a descriptor uses, within the columns its records hold.
int used_columns(const CommandDescriptor &command) { return std::clamp(command.columns, 1, NAME_COLUMNS); }

// The column whose names messages and results show.
int shown_column(const CommandDescriptor &command) { return used_columns(command) - 1; }

// Letter case, character classes and numbers stay ASCII whatever the locale.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// The characters that may follow '$' in an environment reference; the first other one ends the
// name.
bool name_char(char c)
{
    return ascii_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The first `count` characters of `word` and `name` are equal, ignoring letter case.
bool same_ignoring_case(const std::string &word, std::size_t count, const char *name)
{
    // `count` must not exceed the length of `word`. `name` may be shorter: its terminating null
    // stops the loop before anything is read past it.
    for (std::size_t i = 0; i < count; ++i)
        if (name[i] == '\0' || ascii_upper(word[i]) != ascii_upper(name[i]))
            return false;
    return true;
}

bool equals_ignoring_case(const std::string &word, const char *name)
{
    // The comparison has to come first, as it proves that `name` is at least as long as `word` and
    // so makes the index valid.
    return same_ignoring_case(word, word.size(), name) && name[word.size()] == '\0';
}

// `word` is a non-empty proper prefix of `name`.
bool proper_prefix_ignoring_case(const std::string &word, const char *name)
{
    return !word.empty() && same_ignoring_case(word, word.size(), name) && name[word.size()] != '\0';
}

// `name` (non-empty) is where `piece` starts.
bool starts_with_ignoring_case(const std::string &piece, const char *name)
{
    const std::size_t length = std::strlen(name);
    // An empty name is refused because it would match the start of any piece.
    return length > 0 && length <= piece.size() && same_ignoring_case(piece, length, name);
}

// An argument of a message: translated in context "Command-line" when a catalogue has it, else
// its bytes as they stand.
QString message_argument(const std::string &argument)
{
    const QString translated = QCoreApplication::translate("Command-line", argument.c_str());
    // translate() hands back the source text when it has no translation. The original bytes are
    // used then, so that an argument which is not valid UTF-8 is still shown unchanged.
    if (translated == QString::fromUtf8(argument.c_str()))
        return text_from_bytes(argument.c_str(), static_cast<int>(argument.size()));
    return translated;
}

void write_to_stderr(const QString &text)
{
    const std::string bytes = message_bytes(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

// The two overloads let match_names serve both tables: an option sets its own minimum length,
// while one character is enough for a keyword.
std::size_t shortest_abbreviation(const OptionDescriptor &option) { return option.shortestAbbreviation; }
std::size_t shortest_abbreviation(const KeywordValue &) { return 1; }

// Outcome of matching a word against a set of names.
struct Match {
    // Still set when the match is ambiguous, so callers must test both fields.
    int index = -1;  // the option or keyword taken, -1 for none
    bool ambiguous = false;
};

// Matches a word against the names of a table of entries, column by column: a full match (or,
// with `leading`, a name the word starts with) is taken at once; otherwise the word must be a
// proper prefix of names of one entry only. A strictly longer partial match replaces a shorter
// one; an equally long one of another entry makes the match ambiguous.
template <typename Entry>
Match match_names(const std::vector<Entry> &entries, int columns, const std::string &word, bool leading)
{
    // With the names LIST and LINK, the word "LI" is ambiguous and "LIS" takes LIST. If LIST has a
    // shortest abbreviation of 3, "LI" takes LINK instead.
    Match match;
    std::size_t kept_length = 0;
    for (int column = 0; column < columns; ++column) {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const char *name = entries[i].names[column];
            if (name == nullptr)
                continue;
            const bool full = leading ? starts_with_ignoring_case(word, name) : equals_ignoring_case(word, name);
            // Returning here lets a full name win over abbreviations found earlier, even ambiguous
            // ones. When several names fit in full, the first in column and then table order is
            // taken.
            if (full)
                return Match{static_cast<int>(i), false};
            if (!proper_prefix_ignoring_case(word, name) || word.size() < shortest_abbreviation(entries[i]))
                continue;
            const int index = static_cast<int>(i);
            if (match.index < 0 || word.size() > kept_length) {
                match = Match{index, false};
                kept_length = word.size();
            } else if (word.size() == kept_length && match.index != index) {
                // The index test keeps an entry from competing with itself when the word
                // abbreviates its names in two columns.
                match.ambiguous = true;
            }
        }
    }
    return match;
}

// Splits a value at the list separators that no backslash protects.
std::vector<std::string> split_value(const std::string &value, char separator)
{
    // Starting with one piece means that an empty value gives one empty piece rather than none.
    // With ',' as separator, "a," gives "a" and an empty piece.
    std::vector<std::string> pieces(1);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // Both characters are kept, so the piece still shows its protection and convert_piece can
        // remove it. Taking them as a pair also means that the second of two backslashes does not
        // protect the separator after it.
        if (c == '\\' && i + 1 < value.size()) {
            pieces.back() += c;
            pieces.back() += value[++i];
        } else if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

// Reads a decimal integer as the C library's atoi does (leading blanks, a sign, digits up to the
// first other character), without overflow: magnitudes saturate far beyond any int range.
long long read_integer(const std::string &text)
{
    std::size_t i = 0;
    while (i < text.size() && ascii_blank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // "12abc" gives 12 and "abc" gives 0: text without digits is not an error here, and the
    // caller's range test decides. Once the value reaches LLONG_MAX / 100, further digits are
    // dropped, so neither the multiplication nor the final negation can overflow.
    long long value = 0;
    for (; i < text.size() && ascii_digit(text[i]); ++i)
        if (value < LLONG_MAX / 100)
            value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

// Holds the working state of one analysis. expand must succeed before analyse is called, since
// analyse reads the list that expand builds.
class Analysis {
public:
    explicit Analysis(CommandDescriptor &command) : command_(command) {}

    bool expand(int argc, const char *const *argv);
    bool analyse();

private:
    bool analyse_option(const std::string &text);
    bool add_positional(const std::string &text);
    bool add_values(ArgumentKind &kind, const std::string &value, const OptionDescriptor *option, int list_error);
    bool convert_piece(ArgumentKind &kind, const std::string &piece, const OptionDescriptor *option);
    // Returns false so that a caller can report and give up in one statement; that false travels
    // up unchanged to analyse_arguments.
    bool fail(int error, const std::string &argument)
    {
        report_command_error(command_, error, &argument);
        return false;
    }

    CommandDescriptor &command_;
    // Element 0 is the program name; option files are already replaced by their words.
    std::vector<std::string> arguments_;
    // Index of the next parameter to fill; it stops at the number of parameters.
    std::size_t next_parameter_ = 0;
};

// Accepts "@path" or the whole word OPTION between the prefix and the value separator. With '-'
// and '=', "-option=args.txt" has a head of 1 + 6 + 1 = 8 characters, so '=' is looked for at
// index 7 and the path starts at index 8. Abbreviations of the word are not recognised here.
bool is_option_file_argument(const CommandDescriptor &command, const std::string &argument, std::string &path)
{
    if (!argument.empty() && argument[0] == '@') {
        path = argument.substr(1);
        return true;
    }
    const std::size_t head = 1 + OPTION_FILE_WORD_LENGTH + 1;
    if (argument.size() < head || argument[0] != command.prefix || argument[head - 1] != command.valueSeparator)
        return false;
    if (!same_ignoring_case(argument.substr(1, OPTION_FILE_WORD_LENGTH), OPTION_FILE_WORD_LENGTH, OPTION_FILE_WORD))
        return false;
    path = argument.substr(head);
    return true;
}

bool Analysis::expand(int argc, const char *const *argv)
{
    // The program name is never taken for an option file, even if it starts with '@'.
    if (argc > 0)
        arguments_.push_back(expand_environment_references(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        std::string path;
        // The test runs on the raw argument, so a reference inside an option file's path is not
        // expanded, and a variable whose value starts with '@' does not name an option file.
        if (!is_option_file_argument(command_, argument, path)) {
            arguments_.push_back(expand_environment_references(argument));
            continue;
        }
        std::vector<std::string> words;
        if (!read_option_file(path.c_str(), words))
            return fail(OPTION_FILE_NOT_FOUND, path);
        // The words take the place of the argument, which keeps the order of the command line.
        // They are not tested for option files again, so option files do not nest and cannot loop.
        for (const std::string &word : words)
            arguments_.push_back(expand_environment_references(word));
    }
    return true;
}

bool Analysis::analyse()
{
    for (std::size_t i = 1; i < arguments_.size(); ++i) {
        const std::string &argument = arguments_[i];
        // An empty argument has no prefix to test and counts as positional.
        const bool ok = !argument.empty() && argument[0] == command_.prefix ? analyse_option(argument.substr(1))
                                                                             : add_positional(argument);
        if (!ok)
            return false;
    }
    // Runs after the whole line has been read, because parameters and options may be mixed. Each
    // parameter needs at least one value.
    for (ArgumentKind *parameter : command_.parameters)
        if (parameter->values.empty()) {
            const std::string name = parameter->names[shown_column(command_)];
            return fail(ARGUMENT_MISSING, name);
        }
    return true;
}

bool Analysis::add_positional(const std::string &text)
{
    if (command_.parameters.empty())
        return fail(TOO_MANY_ARGUMENTS, text);
    ArgumentKind *parameter;
    // Parameters are filled in order, and surplus arguments go to the last one if it accepts a
    // list. With two parameters, a third argument joins the second parameter or is refused.
    if (next_parameter_ < command_.parameters.size()) {
        parameter = command_.parameters[next_parameter_++];
    } else {
        parameter = command_.parameters.back();
        if (parameter->list != 'Y')
            return fail(TOO_MANY_ARGUMENTS, text);
    }
    return add_values(*parameter, text, nullptr, LIST_FORBIDDEN_ARGUMENT);
}

bool Analysis::analyse_option(const std::string &text)
{
    // Only the first separator counts: with '=', "X=a=b" gives the word "X" and the value "a=b".
    const std::size_t separator = text.find(command_.valueSeparator);
    const bool has_separator = separator != std::string::npos;
    const std::string word = text.substr(0, separator);
    const std::string value = has_separator ? text.substr(separator + 1) : std::string();

    const Match match = match_names(command_.options, used_columns(command_), word, false);
    if (match.index < 0)
        return fail(UNKNOWN_OPTION, word);
    if (match.ambiguous)
        return fail(AMBIGUOUS_OPTION, word);

    OptionDescriptor &option = command_.options[match.index];
    // A list option may be repeated, and its values then add up in the order given. An option
    // without a kind cannot.
    if (option.state != 0 && (option.kind == nullptr || option.kind->list != 'Y'))
        return fail(OPTION_USED_TWICE, word);
    option.state = 1;

    // A missing separator and an empty value after it are treated alike. If the option has
    // keywords, the message lists them, as in "MODE=FAST|SLOW".
    if (option.takesArgument && value.empty()) {
        if (option.keywords.empty())
            return fail(MANDATORY_ARGUMENT, word);
        std::string allowed = word + command_.valueSeparator;
        for (std::size_t i = 0; i < option.keywords.size(); ++i) {
            if (i > 0)
                allowed += '|';
            allowed += option.keywords[i].names[shown_column(command_)];
        }
        return fail(MANDATORY_ARGUMENT, allowed);
    }
    if (option.kind == nullptr) {
        // The separator alone is enough to be refused, even with nothing after it.
        if (has_separator)
            return fail(NO_ARGUMENT_ALLOWED, word);
        return true;
    }
    // The argument is optional at this point: the option counts as given but has no values, so
    // option_value returns null for it.
    if (!has_separator)
        return true;
    return add_values(*option.kind, value, &option, LIST_FORBIDDEN_OPTION);
}

bool Analysis::add_values(ArgumentKind &kind, const std::string &value, const OptionDescriptor *option,
                          int list_error)
{
    const std::vector<std::string> pieces = split_value(value, command_.listSeparator);
    // The caller chooses the error number, as only it knows whether the list came from an option
    // or a positional argument.
    if (pieces.size() > 1 && kind.list != 'Y')
        return fail(list_error, value);
    // Values are appended piece by piece, so those before a faulty piece remain in the descriptor
    // after a failure.
    for (const std::string &piece : pieces)
        if (!convert_piece(kind, piece, option))
            return false;
    return true;
}

bool Analysis::convert_piece(ArgumentKind &kind, const std::string &piece, const OptionDescriptor *option)
{
    ArgumentValue converted;
    // For type 'I' the limits bound the number itself; for other types they bound the length of
    // the text.
    if (kind.type == 'I') {
        const long long number = read_integer(piece);
        // The tests use the wide number, before it is narrowed to int, so a huge input is compared
        // at its saturated size and does not wrap into the range.
        if (number < kind.min)
            return fail(ARG_VALUE_TOO_SMALL, piece);
        if (number > kind.max)
            return fail(ARG_VALUE_TOO_LARGE, piece);
        converted.number = static_cast<int>(number);
        converted.text = piece;
        kind.values.push_back(converted);
        return true;
    }

    // The length is taken before backslashes are removed: with ',' as separator, "a\,b" counts as
    // 4 characters and is stored as "a,b". A backslash before any other character is kept.
    const long long length = static_cast<long long>(piece.size());
    if (length < kind.min)
        return fail(ARG_LENGTH_TOO_SMALL, piece);
    if (length > kind.max)
        return fail(ARG_LENGTH_TOO_LARGE, piece);
    for (std::size_t i = 0; i < piece.size(); ++i)
        if (!(piece[i] == '\\' && i + 1 < piece.size() && piece[i + 1] == command_.listSeparator))
            converted.text += piece[i];

    if (option != nullptr && !option->keywords.empty()) {
        // With `leading` set, a piece that merely starts with a keyword matches it: "FASTER" takes
        // FAST, as does the abbreviation "FA" when no other keyword begins with it.
        const Match match = match_names(option->keywords, used_columns(command_), converted.text, true);
        if (match.index < 0)
            return fail(UNKNOWN_OPTION_VALUE, piece);
        if (match.ambiguous)
            return fail(AMBIGUOUS_OPTION_VALUE, piece);
        // The keyword's own name replaces what was typed, so later code can compare with one
        // spelling whatever the case, abbreviation or column used.
        converted.text = option->keywords[match.index].names[shown_column(command_)];
    }
    kind.values.push_back(converted);
    return true;
}

// Without this, values of an earlier analysis would stay in the lists, and options given then
// would be refused as used twice.
void clear_results(CommandDescriptor &command)
{
    for (ArgumentKind *parameter : command.parameters)
        parameter->values.clear();
    for (OptionDescriptor &option : command.options) {
        option.state = 0;
        if (option.kind != nullptr)
            option.kind->values.clear();
    }
}

// Counts from 1. The pointer leads into the value list, so it must not be kept across another
// analysis of the same descriptor.
const ArgumentValue *nth_value(const ArgumentKind *kind, int n)
{
    if (kind == nullptr || n <= 0 || static_cast<std::size_t>(n) > kind->values.size())
        return nullptr;
    return &kind->values[n - 1];
}

}  // namespace

const char *command_error_text(int error)
{
    return error >= 0 && error < COMMAND_ERROR_COUNT ? command_errors[error] : "";
}

std::string expand_environment_references(const std::string &text)
{
    std::string result;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '$') {
            result += text[i++];
            continue;
        }
        std::size_t end = i + 1;
        while (end < text.size() && name_char(text[end]))
            ++end;
        const std::string name = text.substr(i + 1, end - i - 1);
        const char *value = std::getenv(name.c_str());
        // An unset variable leaves its reference in the text, '$' included, and so does a '$' with
        // no name after it. With A set to "x", "$A/b" becomes "x/b". The inserted value is not
        // scanned again, so a '$' inside it stays.
        if (value != nullptr)
            result += value;
        else
            result.append(text, i, end - i);
        i = end;
    }
    return result;
}

bool read_option_file(const char *path, std::vector<std::string> &words)
{
    // A directory opens for reading on some systems but has no words to give.
    struct stat status;
    if (stat(path, &status) == 0 && S_ISDIR(status.st_mode))
        return false;
    std::FILE *file = std::fopen(path, "r");
    if (file == nullptr)
        return false;
    note_file_read(path);

    std::string word;
    bool in_word = false;     // a word has started (possibly an empty quoted one)
    bool quoted = false;
    bool line_start = true;   // only blanks and tabs so far on this line
    bool in_comment = false;
    const auto end_word = [&] {
        if (in_word)
            words.push_back(word);
        word.clear();
        in_word = false;
    };

    // An int, so that EOF stays distinct from the byte 0xFF.
    int c;
    while ((c = std::getc(file)) != EOF) {
        if (in_comment) {
            if (c == '\n' || c == '\r') {
                in_comment = false;
                line_start = true;
            }
            continue;
        }
        // A '#' opens a comment only as the first non-blank character of a line; later in the line
        // it belongs to a word.
        if (!quoted && line_start && c == '#') {
            in_comment = true;
            continue;
        }
        if (c == '\\') {
            const int next = std::getc(file);
            // Both characters vanish and the word stays open, so "ab\" followed by a line with
            // "cd" gives "abcd".
            if (next == '\n' || next == '\r')
                continue;  // the line continues
            in_word = true;
            line_start = false;
            // The backslash stays in the word with the character after it, so a protected list
            // separator reaches split_value still protected. A quote taken this way does not open
            // or close quoting.
            word += '\\';
            if (next == EOF)
                break;
            word += static_cast<char>(next);
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            // Marks a word as started even if nothing follows, so "" gives an empty word. Quotes
            // may also sit inside a word: a" "b gives one word with a blank in it.
            in_word = true;
            line_start = false;
            continue;
        }
        const bool separator = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        // Inside quotes, blanks and line ends fall through and become part of the word.
        if (separator && !quoted) {
            end_word();
            if (c == '\n' || c == '\r')
                line_start = true;
            continue;
        }
        if (c != ' ' && c != '\t')
            line_start = false;
        word += static_cast<char>(c);
        in_word = true;
    }
    // Saves the last word of a file that does not end with a blank or a line end.
    end_word();
    std::fclose(file);
    return true;
}

void report_command_error(const CommandDescriptor &command, int error, const std::string *argument)
{
    const QString product = QCoreApplication::translate("CAB", "Quorvo");
    // This message goes without the analysis heading, the argument and the usage text.
    if (error == NO_MEMORY_LEFT) {
        write_to_stderr(product + QLatin1Char(' ') + QCoreApplication::translate("CAB", command_error_text(error)));
        return;
    }
    QString message = product + QLatin1Char(' ') + QCoreApplication::translate("CAB", command_error_text(COMMAND_ANALYSIS)) +
                      QLatin1String(" : ") + QCoreApplication::translate("CAB", command_error_text(error));
    if (argument != nullptr)
        message += QLatin1Char(' ') + message_argument(*argument);
    // An unknown name passed to option_state is the calling program's mistake, so showing the user
    // how to type the command would not help.
    if (error != BAD_OPTION_NAME) {
        QString usage = QCoreApplication::translate("Command-line", command.usage[shown_column(command)]);
        usage.remove(QRegExp(QStringLiteral("\t\\[-XT.*\n")));
        message += usage;
    }
    message += QLatin1Char('\n');
    write_to_stderr(message);
}

int analyse_arguments(CommandDescriptor &command, int argc, const char *const *argv)
{
    clear_results(command);
    Analysis analysis(command);
    // The && keeps a partly expanded list from being analysed. When this returns -1, the message
    // has already been written.
    return analysis.expand(argc, argv) && analysis.analyse() ? 0 : -1;
}

// Returns the option's position counted from 1 if it was given, or 0 if not. The name must equal
// the shown column's name exactly, letter case included, unlike words typed on the command line.
int option_state(const CommandDescriptor &command, const char *name)
{
    for (std::size_t i = 0; i < command.options.size(); ++i) {
        const char *own = command.options[i].names[shown_column(command)];
        if (own != nullptr && std::strcmp(own, name) == 0)
            return command.options[i].state != 0 ? static_cast<int>(i) + 1 : 0;
    }
    const std::string argument = name;
    report_command_error(command, BAD_OPTION_NAME, &argument);
    return 0;
}

const ArgumentValue *option_value(const CommandDescriptor &command, int position, int n)
{
    // Position 0 gives null, so the result of option_state can be passed on without a test.
    if (position <= 0 || static_cast<std::size_t>(position) > command.options.size())
        return nullptr;
    return nth_value(command.options[position - 1].kind, n);
}

const ArgumentValue *parameter_value(const CommandDescriptor &command, int position, int n)
{
    // Parameters count from 1 in descriptor order. After a successful analysis each has a first
    // value, while higher values of `n` occur for lists.
    if (position <= 0 || static_cast<std::size_t>(position) > command.parameters.size())
        return nullptr;
    return nth_value(command.parameters[position - 1], n);
}
