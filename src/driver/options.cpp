/*
 * Turns the process arguments into the run's settings and into one line that repeats the
 * invocation. A single lasting descriptor lists the parameters and options; the engine writes the
 * received values into it, and small readers then fetch them by English option name. The list
 * readers do two jobs in one pass: they collect the cleaned values and return the matching piece
 * of the echo. The order of calls matters: the text table is set up first, the analysis must
 * succeed before a value is read, and the settings are reset before they are filled.
 */
#include "driver/options.h"

#include "support/file_names.h"
#include "diagnostics/reporter.h"
#include "generator/settings.h"
#include "preprocessor/pp_state.h"
#include "support/text.h"
#include "support/text_table.h"

#include <QCoreApplication>
#include <QString>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Written by hand and not derived from the option table, so a new or renamed option has to be
// edited in both places. The table also accepts options that this text does not list, such as
// STUDIO_LOG and METRICS.
constexpr char ENGLISH_USAGE[] =
    "\n"
    "Usage tavelstart:\n"
    "\t<tested_file>\n"
    "\t<generated_file>\n"
    "\t[-LANGUAGE=<language_name>]\n"
    "\t[-INTEGRATE=<integrated_file>[,integrated_file]]\n"
    "\t[-SIMULATE=<simulated_file>[,simulated_file]]\n"
    "\t[-INSERT]\n"
    "\t[-USE=<used_file>[,used_file]]\n"
    "\t[-INCL=<directory>[,directory]]\n"
    "\t[-DEFINE=<identifier>[,identifier]]\n"
    "\t[-STD_DEFINE=<define_file>]\n"
    "\t[-ADALINK=<ada_link_file>]\n"
    "\t[-NOPATH]\n"
    "\t[-SYMBTAB=<symbtab_file>]\n"
    "\t[-PREPRO_ONLY]\n"
    "\t[-RESTRICTION=<NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP>"
    "[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]\n"
    "\t[-STANDARD=<ada_standard_file>]\n"
    "\t[-CLASS=<class_name>]\n"
    "\t[-SERVICE=<service_name>]\n"
    "\t[-UPDATE]\n";

// Kept beside the English text for the French columns; the engine shows the last column only.
constexpr char FRENCH_USAGE[] =
    "\n"
    "Usage tavelstart:\n"
    "\t<fichier_teste>\n"
    "\t<fichier_genere>\n"
    "\t[-LANGAGE=<nom_langage>]\n"
    "\t[-INTEGRE=<fichier_integre>[,fichier_integre]]\n"
    "\t[-SIMULE=<fichier_simule>[,fichier_simule]]\n"
    "\t[-INSERE]\n"
    "\t[-UTILISE=<fichier_utilise>[,fichier_utilise]]\n"
    "\t[-INCL=<repertoire>[,repertoire]]\n"
    "\t[-DEFINIR=<identificateur>[,identificateur]]\n"
    "\t[-DEFINE_STD=<fichier_define>]\n"
    "\t[-ADALIEN=<fichier_lien_ada>]\n"
    "\t[-NOPATH]\n"
    "\t[-TABSYMB=<fichier_tabsymb>]\n"
    "\t[-PREPRO_SEUL]\n"
    "\t[-RESTRICTION=<NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP>"
    "[=NOALLOC|SEPAR|NOSQLSAV|ANSI|KR|NOPOS|NOIMAGE|NOEXCEP]]\n"
    "\t[-STANDARD=<fichier_standard_ada>]\n"
    "\t[-CLASSE=<nom_classe>]\n"
    "\t[-SERVICE=<nom_service>]\n"
    "\t[-MISE_A_JOUR]\n";

// Appended unchanged to the value of TVLTGT, hence the leading slash: TVLTGT=/opt/t gives
// /opt/t/ana/tvus_c.def.
constexpr char STD_DEFINE_DEFAULT[] = "/ana/tvus_c.def";

// The French name fills the first two columns and the English one the last, which is the column
// that option lookups by name use. The value list starts empty, for the engine to fill.
ArgumentKind kind(const char *french, const char *english, char type, char list, int min, int max)
{
    return ArgumentKind{{french, french, english}, type, list, min, max, {}};
}

// One text of 1 to 255 characters; the list flag 'N' makes the engine refuse several values.
ArgumentKind text_kind(const char *french, const char *english) { return kind(french, english, 'C', 'N', 1, 255); }

ArgumentKind list_kind(const char *french, const char *english) { return kind(french, english, 'C', 'Y', 1, 255); }

// Whether the option takes an argument follows from the pointer, so the two cannot disagree. The
// kind is pointed at, not owned, and must outlive the descriptor. The keyword list starts empty,
// meaning no restriction on values, and the shortest abbreviation stays at 1; an option that needs
// another minimum is written out in the table, as UPDATE is.
OptionDescriptor option(const char *french, const char *english, ArgumentKind *argument)
{
    return OptionDescriptor{{french, french, english}, argument != nullptr, argument, 0, {}};
}

KeywordValue keyword(const char *name) { return KeywordValue{{name, name, name}}; }

// The kinds live beside the descriptor that points at them.
struct ToolCommand {
    ArgumentKind testedFile = text_kind("fichier_teste", "tested_file");
    ArgumentKind generatedFile = text_kind("fichier_genere", "generated_file");
    ArgumentKind languageName = text_kind("nom_langage", "language_name");
    ArgumentKind integratedFile = list_kind("fichier_integre", "integrated_file");
    ArgumentKind simulatedFile = list_kind("fichier_simule", "simulated_file");
    ArgumentKind usedFile = list_kind("fichier_utilise", "used_file");
    ArgumentKind directory = list_kind("repertoire", "directory");
    ArgumentKind identifier = list_kind("identificateur", "identifier");
    ArgumentKind defineFile = text_kind("fichier_define", "define_file");
    ArgumentKind adaLinkFile = text_kind("fichier_lien_ada", "ada_link_file");
    ArgumentKind symbtabFile = text_kind("fichier_tabsymb", "symbtab_file");
    ArgumentKind restriction = list_kind("restriction", "restriction");
    ArgumentKind adaStandardFile = text_kind("fichier_standard_ada", "ada_standard_file");
    ArgumentKind className = text_kind("nom_classe", "class_name");
    ArgumentKind serviceName = text_kind("nom_service", "service_name");
    ArgumentKind studioLogFile = text_kind("fichier_studio_log", "studio_log_file");
    // An integer kind: 0 and 255 bound the value itself, not the length of its text.
    ArgumentKind level = kind("niveau", "level", 'I', 'Y', 0, 255);
    ArgumentKind metricsDirectory = text_kind("rep_metriques", "metrics_directory");
    ArgumentKind restrictionDir = kind("rep-restriction", "restriction-dir", 'C', 'Y', 1, 1024);
    ArgumentKind depfileFile = text_kind("fichier_dependances", "depfile_file");

    // The table holds addresses of the members above, so a copied ToolCommand would still point at
    // the kinds of the first one; hand out references instead. Each kind serves one entry, which
    // keeps the values of different options apart. Positions count from 1 in this order: LANGUAGE
    // is 1 and UPDATE is 23.
    CommandDescriptor descriptor{
        "ziriravodo", '-', '=', ',', NAME_COLUMNS,
        {&testedFile, &generatedFile},
        {
            option("LANGAGE", "LANGUAGE", &languageName),
            option("INTEGRE", "INTEGRATE", &integratedFile),
            option("SIMULE", "SIMULATE", &simulatedFile),
            option("INSERE", "INSERT", nullptr),
            option("UTILISE", "USE", &usedFile),
            option("INCL", "INCL", &directory),
            option("DEFINIR", "DEFINE", &identifier),
            option("DEFINE_STD", "STD_DEFINE", &defineFile),
            option("ADALIEN", "ADALINK", &adaLinkFile),
            option("NOPATH", "NOPATH", nullptr),
            option("TABSYMB", "SYMBTAB", &symbtabFile),
            option("PREPRO_SEUL", "PREPRO_ONLY", nullptr),
            option("RESTRICTION", "RESTRICTION", &restriction),
            option("STANDARD", "STANDARD", &adaStandardFile),
            option("CLASSE", "CLASS", &className),
            option("SERVICE", "SERVICE", &serviceName),
            option("STUDIO_LOG", "STUDIO_LOG", &studioLogFile),
            option("XT", "XT", &level),
            option("METRIQUES", "METRICS", &metricsDirectory),
            option("ONE_LEVEL_METRICS", "ONE_LEVEL_METRICS", nullptr),
            option("RESTRICT_DIR_METRICS", "RESTRICT_DIR_METRICS", &restrictionDir),
            option("DEPENDANCES", "DEPFILE", &depfileFile),
            // After USE and METRICS: -U and -M still name those two.
            OptionDescriptor{{"MISE_A_JOUR", "MISE_A_JOUR", "UPDATE"}, false, nullptr, 0, {}, 2},
        },
        {FRENCH_USAGE, FRENCH_USAGE, ENGLISH_USAGE},
    };

    ToolCommand()
    {
        // Finds the entry by its English name rather than by position, so reordering the table
        // does no harm. Once the list is filled, the engine accepts these eight words and no
        // others as values of the option.
        for (OptionDescriptor &entry : descriptor.options)
            if (std::strcmp(entry.names[NAME_COLUMNS - 1], "RESTRICTION") == 0)
                for (const char *name : {"NOEXCEP", "NOIMAGE", "NOPOS", "KR", "ANSI", "NOSQLSAV", "SEPAR", "NOALLOC"})
                    entry.keywords.push_back(keyword(name));
    }
};

// The first value of an option given by its English name, or null when the option is absent.
const ArgumentValue *first_value(const CommandDescriptor &command, const char *name)
{
    // An absent option has position 0, for which option_value is expected to give null, so callers
    // need a single null test. The name must be in the table, otherwise BAD_OPTION_NAME is
    // reported.
    return option_value(command, option_state(command, name), 1);
}

// Leaves the setting untouched when the option is absent, so the value from the earlier reset
// stands.
void store_option(const CommandDescriptor &command, const char *name, std::string &setting)
{
    if (const ArgumentValue *value = first_value(command, name))
        setting = value->text;
}

// The values of a list option, each without a "(" opening the first value and a ")" closing it,
// upper-cased when asked, and the option's part of the command-line echo.
std::string read_list_option(const CommandDescriptor &command, const char *name, bool upper,
                             std::vector<std::string> &values)
{
    const int position = option_state(command, name);
    // An empty piece lets the caller append the result without asking whether the option was
    // given.
    if (position == 0)
        return std::string();
    std::string echo = std::string(" -") + name + "=\"";
    for (int n = 1; const ArgumentValue *value = option_value(command, position, n); ++n) {
        std::string text = value->text;
        // A list may be written in parentheses, which the engine's cutting at commas leaves on the
        // outer values: -USE=(a.c,b.c) arrives as "(a.c" and "b.c)", and becomes a.c and b.c with
        // the echo -USE="a.c,b.c". The opening one is looked for on the first value alone.
        if (n == 1 && !text.empty() && text.front() == '(')
            text.erase(0, 1);
        // Tested on each value, since the loop does not know yet which one is last. The second
        // empty test is needed because a value of just "(" has become empty by now.
        if (!text.empty() && text.back() == ')')
            text.pop_back();
        if (upper)
            upper_case_text(text.data());
        if (n > 1)
            echo += ',';
        echo += text;
        values.push_back(text);
    }
    return echo + '"';
}

// The text table's copy of a value; an empty value stays an empty text.
const char *kept_text(const std::string &value)
{
    // The list nodes keep bare pointers, so the text must outlive the local strings it comes from.
    // A null result is replaced by "" to give readers a pointer they can always follow.
    const char *interned = intern_text(value.c_str());
    return interned != nullptr ? interned : "";
}

// Appends in command-line order and keeps duplicates; the local strings end with this call, only
// their kept texts go into the list.
std::string read_name_list(const CommandDescriptor &command, const char *name, NameList &list)
{
    std::vector<std::string> values;
    const std::string echo = read_list_option(command, name, false, values);
    for (const std::string &value : values)
        list.push_back(NameNode{kept_text(value)});
    return echo;
}

// -RESTRICTION: the dialect, from the KR and ANSI values. KR alone chooses K&R C; KR with ANSI is
// improper and leaves ANSI C.
std::string read_restrictions(const CommandDescriptor &command)
{
    std::vector<std::string> values;
    // Upper case is asked for so that the exact comparisons below hold however the user typed the
    // words; the echo shows them in upper case too.
    const std::string echo = read_list_option(command, "RESTRICTION", true, values);
    bool kr = false;
    bool ansi = false;
    // The other keywords have no effect on the dialect but remain in the returned echo.
    for (const std::string &value : values) {
        if (value == "KR")
            kr = true;
        else if (value == "ANSI")
            ansi = true;
    }
    if (kr && ansi)
        report_warning("CMDERREUR", QCoreApplication::translate("CmdLine", "improper RESTR=KR option",
                                                                "First parameter (%1) for CMDERREUR error"));
    // No value or ANSI gives ansi, KR gives traditional, and KR,ANSI gives the warning and ansi.
    settings.dialect = kr && !ansi ? CDialect::traditional : CDialect::ansi;
    return echo;
}

void append_valued(std::string &echo, const char *name, const std::string &value, bool quoted)
{
    if (value.empty())
        return;
    const char *quote = quoted ? "\"" : "";
    echo += std::string(" -") + name + "=" + quote + value + quote;
}

}  // namespace

CommandDescriptor &tool_command()
{
    // Built on the first call and shared by later ones, so a new analysis replaces the results
    // that earlier callers could read.
    static ToolCommand *command = new ToolCommand;  // lives for the run
    return command->descriptor;
}

void analyse_command_line(int argc, const char *const *argv, std::string &echo)
{
    init_text_table();
    CommandDescriptor &command = tool_command();
    // The fatal report ends the process. The code below depends on that: both positional values
    // are read without a null test.
    if (analyse_arguments(command, argc, argv) != 0)
        report_fatal_error("CMDFATALE", QString());

    // Must come before any reading: the lists are appended to and absent options leave their
    // setting alone, so values of an earlier call would otherwise survive.
    settings = Settings{};
    settings.tested_file = parameter_value(command, 1, 1)->text;
    settings.generated_file = parameter_value(command, 2, 1)->text;

    const std::string integrated = read_name_list(command, "INTEGRATE", settings.integrated_files);
    const std::string simulated = read_name_list(command, "SIMULATE", settings.simulated_files);
    const std::string used = read_name_list(command, "USE", settings.used_files);

    settings.insert_mode = option_state(command, "INSERT") != 0;
    settings.prepro_only = option_state(command, "PREPRO_ONLY") != 0;
    settings.update_mode = option_state(command, "UPDATE") != 0;
    // The same choice is copied to a separate 0 or 1 variable, so the two must change together.
    prepro_only_option = settings.prepro_only ? 1 : 0;

    std::vector<std::string> directories;
    const std::string included = read_list_option(command, "INCL", false, directories);
    // Directories that fail the check are dropped from the search list without a message here, yet
    // they stay in the echo, which was built before the check.
    for (const std::string &directory : directories)
        if (check_directory(directory.c_str()) == 0)
            settings.include_directories.push_back(NameNode{kept_text(directory)});
    const std::string defined = read_name_list(command, "DEFINE", settings.defined_macros);

    // The option wins over the environment; with neither, the setting stays empty. A default built
    // from TVLTGT also appears in the echo, as if it had been typed.
    if (const ArgumentValue *file = first_value(command, "STD_DEFINE"))
        settings.std_define_file = file->text;
    else if (const char *target = std::getenv("TVLTGT"))
        settings.std_define_file = std::string(target) + STD_DEFINE_DEFAULT;

    store_option(command, "SYMBTAB", settings.symbtab_file);
    store_option(command, "ADALINK", settings.ada_link_file);
    store_option(command, "STANDARD", settings.standard_file);

    const bool class_given = option_state(command, "CLASS") != 0;
    if (class_given) {
        store_option(command, "CLASS", settings.class_name);
        report_warning("OPCLASSIMP", QString());
    }

    store_option(command, "STUDIO_LOG", settings.studio_log_file);
    store_option(command, "SERVICE", settings.service_name);
    store_option(command, "DEPFILE", settings.depfile);

    const std::string restrictions = read_restrictions(command);

    std::string &line = settings.command_echo;
    // The echo follows a fixed order, not the user's: "a.c a.ptu -INSERT -USE=b.c" gives
    // ziriravodo "a.c" "a.ptu" -USE="b.c" -INSERT when nothing else is set. The reference makes
    // the settings hold the line, and the caller gets a copy at the end.
    line = std::string(command.name) + " \"" + settings.tested_file + "\" \"" + settings.generated_file + "\"";
    line += integrated + simulated + used;
    if (settings.insert_mode)
        line += " -INSERT";
    line += included + defined;
    append_valued(line, "STD_DEFINE", settings.std_define_file, true);
    append_valued(line, "SYMBTAB", settings.symbtab_file, false);
    append_valued(line, "ADALINK", settings.ada_link_file, false);
    append_valued(line, "STANDARD", settings.standard_file, false);
    append_valued(line, "SERVICE", settings.service_name, false);
    if (settings.prepro_only)
        line += " -PREPRO_ONLY";
    if (settings.update_mode)
        line += " -UPDATE";
    if (class_given)
        line += " -CLASS=" + settings.class_name;
    line += restrictions;

    // Read after the line is complete, so the metrics choice does not show in the echo.
    if (const ArgumentValue *metrics = first_value(command, "METRICS")) {
        settings.metrics_directory = metrics->text;
        settings.metrics_given = true;
    }

    echo = line;
}
