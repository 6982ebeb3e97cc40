// The run's settings: filled once by the command-line analysis of the driver, read by the
// generator and the listing. Texts of the lists are the text table's copies.
#pragma once

#include "preprocessor/dialect.h"
#include "support/language.h"  // output_language, the run's other setting

#include <string>
#include <vector>

// One value of a list option, with a flag the generator sets while it works (file used, ...).
struct NameNode {
    const char *text;
    int flag = 0;
};
using NameList = std::vector<NameNode>;

struct Settings {
    std::string tested_file;
    std::string generated_file;
    NameList integrated_files;
    NameList simulated_files;
    NameList used_files;
    NameList include_directories;
    NameList defined_macros;
    bool insert_mode = false;
    bool prepro_only = false;
    bool update_mode = false;  // -UPDATE: the previous template's blocks are merged into the new one
    std::string std_define_file;
    std::string symbtab_file;
    std::string ada_link_file;
    std::string standard_file;
    std::string service_name;
    std::string studio_log_file;
    std::string depfile;  // -DEPFILE: the make rule of the run's inputs
    std::string class_name;
    std::string metrics_directory;
    bool metrics_given = false;
    CDialect dialect = CDialect::ansi;  // -RESTRICTION: KR alone chooses K&R C
    std::string command_echo;
};

extern Settings settings;
