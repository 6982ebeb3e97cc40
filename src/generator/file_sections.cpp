// The sections of the used, inserted, integrated and simulated files.
// Not written yet: each section writes nothing, so a template run with these options still gets
// every other section.
#include "generator/environments.h"

void write_used_file_declarations(const std::string &) {}

void mark_used_file_functions(const std::string &) {}

void write_inserted_file_declarations(const std::string &) {}

void write_integrated_file_declarations(const std::string &) {}

void write_simulated_file_stubs(const std::string &) {}
