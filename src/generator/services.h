// The services of the template: one SERVICE block per function defined in the tested file, with
// a nominal test whose element declares the parameters and the return value as test variables
// and calls the function. The element-line writers also serve the environment blocks.
#pragma once

#include <string>

struct Symbol;
struct TypeNode;

// What a variable line stands for.
enum ElementMode {
    ELEMENT_ENVIRONMENT = 0,  // a global of an environment block
    ELEMENT_RETURN = 1,       // the return value of a tested function
    ELEMENT_PARAMETER = 7,    // a parameter of a tested function
};

// Writes every service block of the tested file.
void write_services();
// The name under which the service of a function was written (interned): its own, or the
// numbered one of a duplicate; the function's name when no service was written for it.
const char *written_service_name(const char *function);

// The element lines of one symbol: one line per scalar, a struct through its members (the path
// prefix grows with "name."), a union through its first member. Nameless members (unnamed
// bit-fields) are skipped.
void write_element_lines(Symbol *symbol, const std::string &indent, const std::string &serviceName, int mode,
                         const std::string &pathPrefix);
// Writes one element line: indent, kind word, path and name, initial value and expected value.
void write_variable_line(const char *name, const TypeNode *type, const std::string &indent, int mode,
                         const std::string &pathPrefix);

struct InitialValue {
    std::string initText;  // "0", "0.0", "\"\"", "NIL", "{ others => 0 }", ...
    std::string kindWord;  // "VAR", "STRUCTURE" or the array keyword
};
// The default initial value of a variable of `type` and the kind word of its line.
InitialValue initial_value_image(const TypeNode *type, int mode);

// Whether `type`, through typedefs and modifiers, is a pointer to a text type (a signed
// character type), or (for a function) returns one.
bool is_string_pointer(const TypeNode *type);
