// The symbol-table listing of -SYMBTAB: a boxed header, the global variables with their types in
// words, the variables of each service, and the declared struct, union and enum types with their
// members, worded in the run's output language (output_language).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct SymbolTable;
struct TypeNode;

// How the listing writes one line: the text and a newline (a text holding line breaks gives
// several lines). The generator hands in its write_line.
using ListingLineWriter = void (*)(const std::string &name, std::FILE *stream, const std::string &text);

// Writes the whole listing to `output`: the header, the global variables, the variables of each
// service named in `services`, in order, the declared types. PROCIMBRI reports name `listingName`
// at line 0.
void write_symbol_listing(std::FILE *output, const std::string &listingName, const SymbolTable *table,
                          const std::vector<const char *> &services, const char *toolTitle,
                          const char *versionText, const char *commandText, const char *dateText,
                          ListingLineWriter writeLine);

// Turns `text` into comment-box lines 72 characters wide, in place: "/*", the text broken before
// a line would pass 69 characters (continued after "/*" and two blanks), the last line padded
// with `fill` to 70 characters, then "*/".
void box_line(std::string &text, char fill);

// Appends the wording of `type` to `text`. `ownName` is the name of what is being described: a
// tagged aggregate is described in full only under its own tag (and only once along one path, so
// that aggregates referring to each other end).
void type_words(const TypeNode *type, std::string &text, const char *ownName);

