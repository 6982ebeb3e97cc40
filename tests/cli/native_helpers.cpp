/*
 * Turns the text of a template into one C source and has a compiler check it. The extraction walks
 * the lines once, keeps those marked with "#" and wraps each service's lines in a function, so
 * that element code, which C forbids at file scope, can stand next to the declarations. The result
 * is passed to the compile functions, which leave native.c and compiler.txt in the given directory
 * and return the shell's status, 0 when the code is accepted.
 */
#include "native_helpers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

bool starts_with(const std::string &text, const std::string &prefix) { return text.rfind(prefix, 0) == 0; }

// A stub definition with parameter modes (int f(int  _in a)) is the script language's, not C.
bool has_parameter_modes(const std::string &code)
{
    return code.find(" _in ") != std::string::npos || code.find(" _inout ") != std::string::npos;
}

}  // namespace

std::string native_lines_of(const std::string &templateText)
{
    std::istringstream lines(templateText);
    std::string line;
    std::string code;
    bool declarations = true;
    bool stubs = false;  // between BEGIN and the first service
    bool inService = false;
    int services = 0;
    while (std::getline(lines, line)) {
        if (declarations) {
            if (line == "BEGIN")
                declarations = false, stubs = true;
            else if (starts_with(line, "    #"))
                code += line.substr(5) + "\n";
            else if (starts_with(line, "#"))
                code += line.substr(1) + "\n";  // "##include" and the code lines copied before it
            continue;
        }
        // A line with parameter modes falls through to the tests below and is dropped, as no
        // service is open yet.
        if (stubs && starts_with(line, "    #") && !has_parameter_modes(line)) {
            code += line.substr(5) + "\n";
            continue;
        }
        if (starts_with(line, "SERVICE ")) {
            stubs = false;
            // Functions are numbered, not named after their service, so they can't clash with each
            // other when a service name repeats: the first is service_1, the next service_2.
            code += "void service_" + std::to_string(++services) + "(void)\n{\n";
            inService = true;
        } else if (starts_with(line, "END SERVICE")) {
            code += "}\n";
            inService = false;
        } else if (inService && starts_with(line, "        #")) {
            // Nine characters go here and five below. The two prefixes exclude each other, since
            // the fifth character is a space in one and "#" in the other.
            code += line.substr(9) + "\n";
        } else if (inService && starts_with(line, "    #")) {
            code += line.substr(5) + "\n";
        }
    }
    return code;
}

int compile_native_code(const std::string &directory, const std::string &code, const std::string &options,
                        std::string &messages)
{
    return compile_native_code_with("gcc", directory, code, options, messages);
}

int compile_native_code_with(const std::string &compiler, const std::string &directory, const std::string &code,
                             const std::string &options, std::string &messages)
{
    std::ofstream(directory + "/native.c", std::ios::binary) << code;
    // The options are pasted in unquoted, so one string may carry several.
    const std::string command = "cd '" + directory + "' && " + compiler + " -fsyntax-only -std=gnu11 " + options +
                                " native.c > compiler.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream stream(directory + "/compiler.txt", std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    messages = text.str();
    return status;
}
