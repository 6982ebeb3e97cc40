// The process-wide settings of a run, filled by the command-line analysis and read by the work
// paths, and the singly linked name lists they use.
#pragma once

#include <string>

// One text of a name list with its flag (0 when appended).
struct NameNode {
    const char *text;
    int flag;
    NameNode *next;
};

// A singly linked list of texts in insertion order. Nodes live for the whole run.
struct NameList {
    NameNode *first = nullptr;
    NameNode *last = nullptr;

    bool empty() const { return first == nullptr; }
};

// A new node holding `text` (not copied), flag 0, not yet linked.
NameNode *new_name_node(const char *text);
// Appends a new node holding `text` (not copied) at the end of the list.
void append_name(NameList &list, const char *text);

// Every text setting is a buffer of this size (at most 1023 characters), so that a file name can
// be completed in place. Command-line values hold at most 255 characters; a longer text (a
// default built from the environment) is cut.
constexpr int SETTING_TEXT_SIZE = 1024;

struct Settings {
    char tested_file[SETTING_TEXT_SIZE];
    char generated_file[SETTING_TEXT_SIZE];
    // Texts are the text table's copies, in command-line order.
    NameList integrated_files;
    NameList simulated_files;
    NameList used_files;
    NameList include_directories;  // existing directories only
    NameList defined_macros;
    int insert_mode;
    int prepro_only;
    char std_define_file[SETTING_TEXT_SIZE];  // STD_DEFINE, else $TVLTGT/ana/tvus_c.def, else empty
    char symbtab_file[SETTING_TEXT_SIZE];
    char ada_link_file[SETTING_TEXT_SIZE];
    char ada_standard_file[SETTING_TEXT_SIZE];
    char class_name[SETTING_TEXT_SIZE];
    char service_name[SETTING_TEXT_SIZE];
    char studio_log_file[SETTING_TEXT_SIZE];
    char metrics_directory[SETTING_TEXT_SIZE];
    int metrics_given;
    int restriction_kr;    // -RESTRICTION=KR alone: traditional (K&R) C
    int restriction_ansi;  // on unless KR alone was chosen
    std::string command_echo;  // the invocation as the template header repeats it
};

extern Settings settings;

// Keyword column of the template: 0 French, 1 French with accented Latin-1 letters, 2 English.
extern int output_language;
