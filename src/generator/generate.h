// The template work path: opens the template, writes its sections in order, writes the optional
// symbol-table listing and closes the template.
#pragma once

#include <string>
#include <vector>

struct ExprValue;

// The whole template run for the command-line echo `commandLine`.
void generate_template(const std::string &commandLine);

// Completes the file names, refuses an output name that would overwrite an input, prepares the
// long-lived tables, backs up an existing template, opens it and writes its header.
bool open_template(const std::string &commandLine);
// Every section after the header, in the template's order.
void write_template_sections();
// The listing (with -SYMBTAB), the conditionals left open, the close. The tables are left as
// they are: the run ends the process, or its caller resets them before the next run.
void finish_template(const std::string &commandLine);

// The -SYMBTAB listing of the environment table (symbol_listing.cpp).
void make_symbol_listing(const std::string &commandLine);

// The identifier elements of a parsed list of service names, in order (none for null and for the
// empty form; a lone identifier names one service).
std::vector<const char *> service_names(const ExprValue *services);
