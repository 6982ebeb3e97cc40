// The native C lines of a template as one C translation unit.
#pragma once

#include <string>

// The include directives, code lines and declarations before the BEGIN line at file scope, then
// the definitions of the stub sections (those without parameter modes, which are the script
// language's), and each service's declarations and element code inside a function of its own.
std::string native_lines_of(const std::string &templateText);

// Compiles `code` with the system's C compiler (-fsyntax-only) in `directory` with the given
// options; returns its status and puts its messages in `messages`.
int compile_native_code(const std::string &directory, const std::string &code, const std::string &options,
                        std::string &messages);

// The same with another compiler command, such as a cross compiler and its target flags.
int compile_native_code_with(const std::string &compiler, const std::string &directory, const std::string &code,
                             const std::string &options, std::string &messages);
