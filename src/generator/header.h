// The template's comment header, its header line, and the copy of the tested file's include
// directives with the definitions and code lines that stand before them.
#pragma once

#include <cstdio>
#include <string>

// The tool's title and version, as the header and the listing name them.
constexpr const char *TOOL_TITLE = "C Source Code Parser";
constexpr const char *TOOL_VERSION = "8.3.0.1.342.020";

// The local time now in ctime form, without its final newline.
std::string date_text();

// Writes the comment header on the template stream; the date is taken now.
void write_header(std::FILE *stream, const std::string &commandLine);
// Test seam: the date text of the header, in ctime form without its newline.
void write_header(std::FILE *stream, const std::string &commandLine, const std::string &date);
// Writes the header keyword line and an empty line.
void write_header_line();
// Writes the include-directive section (when the tested file is not inserted).
void copy_tested_includes();

// The template being written: set when it is opened.
extern std::string template_name;
extern std::FILE *template_stream;
