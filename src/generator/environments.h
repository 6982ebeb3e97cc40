// The declaration, stub and environment sections of the template: the types and extern lines of
// the globals the tested code refers to, the stub blocks, and one ENVIRONMENT block per file.
//
// Every declaration written here is first parsed into the environment table, which remembers
// what is already declared: a name or tag found there is not declared again.
#pragma once

#include <string>

struct Symbol;
struct SymbolTable;
struct TypeNode;

// ---------------------------------------------------------------------------------------------
// File-name parts. F is a completed file name such as "./dir/calc.c".

std::string file_base_name(const std::string &file);  // "calc.c"
std::string file_stem(const std::string &file);       // "calc"
std::string file_extension(const std::string &file);  // "c"
// Whether a symbol's unit has the base name `baseName` (compared with same_file_name).
bool symbol_in_file(const Symbol *symbol, const std::string &baseName);

// ---------------------------------------------------------------------------------------------
// Shared predicates and writers.

// Whether the symbol is named by a referenced name use; marks that use as provided.
bool is_referenced(const Symbol *symbol);
// Whether the symbol is the typedef name its own KIND_TYPEDEF node declares.
bool is_typedef_name(const Symbol *symbol);
// Whether an object of this type cannot be assigned: a const qualifier reached through typedefs,
// modifier and qualifier chains and array elements, before any pointer (a pointer to const can
// be assigned; a const pointer cannot). Function types are never const objects.
bool is_const_object(const TypeNode *type);

// Parses a declaration text into the environment table (file scope, unit `unit`) and writes it
// as native lines: "    #" before the first line, and before every later line of a multi-line
// text that does not already carry it.
void declare_in_environment(const std::string &text, const std::string &unit);

// Declares the types a symbol of `type` needs (typedefs, tagged structs, unions and enums, and
// the enumerations whose constants bound its arrays), from `table`, in dependency order, each
// once.
void write_type_declarations(TypeNode *type, const std::string &file, SymbolTable *table);
// The types and extern lines of the globals of `file` (non-static symbols of its unit).
void write_global_declarations(const std::string &file, SymbolTable *table);

// ---------------------------------------------------------------------------------------------
// The tested file.

// Parses the tested file in collection mode and writes its globals' declarations.
void write_tested_file_declarations(const std::string &file);
// The ENVIRONMENT block of a file: its referenced, assignable globals (statics too with
// withStatics). Nothing when it has none.
void write_file_environment(const std::string &file, SymbolTable *table, bool withStatics);
// Whether some name use still needs a stub or a definition.
bool needs_unit_stubs();
// Definitions of referenced extern-only variables and the DEFINE STUB block of called functions
// no analysed file provides.
void write_unit_stubs();

// ---------------------------------------------------------------------------------------------
// The used, inserted, integrated and simulated files (file_sections.cpp).

void write_used_file_declarations(const std::string &file);
void mark_used_file_functions(const std::string &file);
void write_inserted_file_declarations(const std::string &file);
void write_integrated_file_declarations(const std::string &file);
void write_simulated_file_stubs(const std::string &file);
