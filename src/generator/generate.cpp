#include "generator/generate.h"

#include "generator/name_uses.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"
#include "support/file_names.h"
#include "diagnostics/reporter.h"
#include "generator/environments.h"
#include "generator/header.h"
#include "generator/keywords.h"
#include "generator/output.h"
#include "generator/services.h"
#include "generator/settings.h"
#include "generator/sources.h"
#include "generator/update_merge.h"
#include "support/deep_stack.h"
#include "preprocessor/conditionals.h"
#include "preprocessor/preprocessor.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

void line(const std::string &text) { write_line(template_name, template_stream, text); }

// The five lines that announce a section: separators around the row's text.
void banner(const KeywordRow &row)
{
    line(SEPARATOR_LINE);
    line("--");
    line(keyword(row));
    line("--");
    line(SEPARATOR_LINE);
}

// The values of a list option, each completed with the default extension of `kind`.
std::vector<std::string> completed_names(const NameList &names, FileKind kind)
{
    // complete_file_name edits its argument in place, so each name is copied first and the
    // settings keep the names as they were given.
    std::vector<std::string> completed;
    for (const NameNode &node : names) {
        std::string name = node.text;
        complete_file_name(name, kind);
        completed.push_back(name);
    }
    return completed;
}

bool is_directory(const std::string &name)
{
    struct stat status {};
    // A name that stat cannot find counts as no directory, so an output that does not exist yet
    // passes.
    return stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Does not return: the checks below call it in mid-loop and rely on the run ending there.
[[noreturn]] void refuse(const std::string &name) { report_fatal_error("IMPOUVFIC", text_from_bytes(name.c_str())); }

// An output that would replace an input, or a directory, is refused before anything is renamed
// or written, so that a mistyped command line never costs the user a source or a template.
void refuse_overwriting_inputs()
{
    if (file_unreadable(settings.tested_file.c_str()) || is_directory(settings.tested_file))
        refuse(settings.tested_file);

    // The tested and standard-define names were completed by open_template; the list names are
    // completed here, so that every comparison uses the name that will be opened.
    std::vector<std::string> inputs{settings.tested_file};
    for (const std::string &name : completed_names(settings.integrated_files, KIND_SOURCE))
        inputs.push_back(name);
    for (const std::string &name : completed_names(settings.simulated_files, KIND_SOURCE))
        inputs.push_back(name);
    for (const std::string &name : completed_names(settings.used_files, KIND_HEADER))
        inputs.push_back(name);
    if (!settings.std_define_file.empty())
        inputs.push_back(settings.std_define_file);

    std::vector<std::string> outputs{settings.generated_file};
    if (!settings.symbtab_file.empty()) {
        // The loop below compares outputs with inputs only, so two outputs naming one file must be
        // caught here.
        if (denotes_same_file(settings.symbtab_file, settings.generated_file))
            refuse(settings.symbtab_file);
        outputs.push_back(settings.symbtab_file);
    }
    for (const std::string &output : outputs) {
        if (is_directory(output))
            refuse(output);
        for (const std::string &input : inputs)
            if (denotes_same_file(output, input))
                refuse(output);
    }
}

// The environment block of each file of a list, analysed afresh in the scratch pair.
void write_environments(const NameList &files)
{
    for (const std::string &file : completed_names(files, KIND_SOURCE)) {
        // Every file reuses the same scratch pair, so each turn prepares it, parses, writes the
        // block while the table is still filled, and only then empties it for the next file.
        const AnalysisTables scratch = scratch_tables();
        prepare_tables(scratch, 0);
        parse_source_file(file, scratch);
        write_file_environment(file, scratch.table, false);
        pp_reset(scratch.state->macros, 0);
        clear_table(scratch.table);
    }
}

// -UPDATE: the previous template, read before it is backed up, and whether it is to be merged
// into the new one.
std::string previous_template;
bool merge_pending = false;

// The whole content of a file; false when it cannot be opened or read.
bool read_whole_file(const std::string &name, std::string &text)
{
    std::FILE *stream = std::fopen(name.c_str(), "rb");
    if (stream == nullptr)
        return false;
    char block[65536];
    std::size_t got;
    text.clear();
    while ((got = std::fread(block, 1, sizeof block, stream)) > 0)
        text.append(block, got);
    const bool whole = std::ferror(stream) == 0;
    std::fclose(stream);
    return whole;
}

// With -UPDATE, the existing template is read before anything is written: a template of another
// language ends the run here, with every file as it was.
void read_previous_template()
{
    if (!settings.update_mode)
        return;
    const std::string &name = settings.generated_file;
    struct stat status {};
    if (stat(name.c_str(), &status) != 0)
        return;  // no previous template: a plain run
    const QString argument = text_from_bytes(name.c_str());
    set_message_file(nullptr);
    set_message_line(0);
    std::string text;
    if (!read_whole_file(name, text))
        report_fatal_error("IMPLECFIC", argument);
    switch (classify_previous_template(text, output_language)) {
    case PreviousTemplate::usable:
        previous_template = std::move(text);
        merge_pending = true;
        break;
    case PreviousTemplate::not_generated:
        report_warning("MAJNONGEN", argument);
        break;
    case PreviousTemplate::other_language:
        report_fatal_error("MAJLANGUE", argument);
    }
}

// The template just written, closed and whole under its temporary name, with the previous one
// merged into it before it takes its own name.
void merge_previous_into_template()
{
    const QString argument = text_from_bytes(template_name.c_str());
    const std::string written = pending_output_path(template_name);
    std::string fresh;
    if (written.empty() || !read_whole_file(written, fresh))
        report_fatal_error("IMPLECFIC", argument);
    const MergeResult merged = merge_previous_template(previous_template, fresh, output_language,
                                                       !settings.service_name.empty());
    previous_template.clear();
    merge_pending = false;

    std::FILE *stream = std::fopen(written.c_str(), "wb");
    if (stream == nullptr)
        report_fatal_error("IMPOUVFIC", argument);
    const bool whole = std::fwrite(merged.text.data(), 1, merged.text.size(), stream) == merged.text.size() &&
                       std::fflush(stream) == 0;
    if (!whole) {
        std::fclose(stream);
        report_fatal_error("IMPECRFIC", argument);
    }
    if (std::fclose(stream) != 0)
        report_fatal_error("IMPFERFIC", argument);

    for (const MergeMessage &message : merged.messages)
        report_message(MSG_WARNING, message.code, text_from_bytes(message.argument.c_str()), template_name.c_str(),
                       message.line);
    set_message_file(nullptr);
    set_message_line(0);
    report_information("MAJBILANS", QCoreApplication::translate("Update", "%1 kept, %2 changed, %3 new, %4 removed",
                                                                "Argument (%2) of MAJBILANS: numbers of services")
                                        .arg(merged.servicesKept)
                                        .arg(merged.servicesChanged)
                                        .arg(merged.servicesNew)
                                        .arg(merged.servicesRemoved));
}

}  // namespace

void generate_template(const std::string &commandLine)
{
    // On false the template could not be opened: there is no stream to write or close, so
    // finish_template is skipped too.
    if (!open_template(commandLine))
        return;
    // The sections walk type trees recursively, as deep as the sources nest their types: they run
    // on the analysers' deep stack.
    struct Run {
        // The callback captures nothing and receives a void pointer, so the command line travels
        // in this struct, which must outlive the call.
        const std::string *commandLine;
    } run{&commandLine};
    run_with_deep_stack(
        [](void *context) {
            write_template_sections();
            finish_template(*static_cast<Run *>(context)->commandLine);
        },
        &run);
}

bool open_template(const std::string &commandLine)
{
    complete_file_name(settings.tested_file, KIND_SOURCE);
    complete_file_name(settings.generated_file, KIND_GENERATED);
    if (!settings.symbtab_file.empty())
        complete_file_name(settings.symbtab_file, KIND_LISTING);
    if (!settings.std_define_file.empty())
        complete_file_name(settings.std_define_file, KIND_STD_DEFINE);
    refuse_overwriting_inputs();

    install_name_collection();
    init_long_lived_tables();
    read_previous_template();
    template_name = settings.generated_file;
    if (!open_output_file(template_name, OUTPUT_WRITE, &template_stream))
        return false;
    write_header(template_stream, commandLine);
    return true;
}

void write_template_sections()
{
    write_header_line();
    // The copied includes are parsed into the environment table, so this must precede the
    // declaration sections: what a header already declares is then not declared again.
    if (!settings.insert_mode)
        copy_tested_includes();

    // Collection mode spans the declaration sections and is switched off after the begin line, so
    // the files that write_environments parses later are read outside it.
    collecting_names = 1;
    if (!settings.used_files.empty()) {
        banner(CMT_USE_DECLARATIONS);
        line("");
        for (const std::string &file : completed_names(settings.used_files, KIND_HEADER))
            write_used_file_declarations(file);
        for (const NameNode &node : settings.used_files)
            mark_used_file_functions(node.text);
        line("");
    }
    if (settings.insert_mode) {
        banner(CMT_INSERT_DECLARATIONS);
        line("");
        write_inserted_file_declarations(settings.tested_file);
        line("");
    } else {
        banner(CMT_TESTED_FILE_DECLARATIONS);
        write_tested_file_declarations(settings.tested_file);
    }
    if (!settings.integrated_files.empty()) {
        banner(CMT_INTEGRATE_DECLARATIONS);
        line("");
        for (const std::string &file : completed_names(settings.integrated_files, KIND_SOURCE))
            write_integrated_file_declarations(file);
        line("");
    }
    line(SEPARATOR_LINE);
    line("");
    line(keyword(KW_BEGIN));
    line("");
    collecting_names = 0;

    if (!settings.simulated_files.empty()) {
        banner(CMT_SIMULATED_STUBS);
        for (const std::string &file : completed_names(settings.simulated_files, KIND_SOURCE))
            write_simulated_file_stubs(file);
    }
    // Asked only after the declaration sections, whose parsing collects the name uses; the test
    // also avoids a banner with nothing under it.
    if (needs_unit_stubs()) {
        banner(CMT_UNIT_STUBS);
        write_unit_stubs();
    }
    banner(CMT_ENVIRONMENTS);
    line("");
    if (!settings.integrated_files.empty()) {
        line(SEPARATOR_LINE);
        line(keyword(CMT_INTEGRATED_FILES_ENVIRONMENTS));
        line(SEPARATOR_LINE);
        write_environments(settings.integrated_files);
    }
    if (!settings.simulated_files.empty()) {
        line(SEPARATOR_LINE);
        line(keyword(CMT_SIMULATED_FILES_ENVIRONMENTS));
        line(SEPARATOR_LINE);
        write_environments(settings.simulated_files);
    }
    line(SEPARATOR_LINE);
    line(keyword(settings.insert_mode ? CMT_INSERTED_FILE_ENVIRONMENT : CMT_TESTED_FILE_ENVIRONMENT));
    line(SEPARATOR_LINE);
    // The tested file is not parsed again as the listed files are: its own table, kept since the
    // declarations, is used. Statics are included only in insert mode.
    write_file_environment(settings.tested_file, tested_file_table(), settings.insert_mode);
    banner(CMT_SERVICES);
    write_services();
}

void finish_template(const std::string &commandLine)
{
    if (!settings.symbtab_file.empty())
        make_symbol_listing(commandLine);
    // The process ends with the run, and the tables with it (a caller that runs again resets
    // them first): tearing them down macro by macro and symbol by symbol would only cost time.
    // What the resets report, the conditionals left open, is still reported here.
    release_conditionals();
    close_output_file(template_name, template_stream);
    template_stream = nullptr;
    if (merge_pending)
        merge_previous_into_template();
    install_generated_files();
}
