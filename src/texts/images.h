// C text of analysed declarations: the image of a type in its three declarator parts, and the
// declaration of a symbol as a plain declaration, a return variable, a call, a prototype, a stub
// definition with parameter modes or a stub-parameter declaration.
#pragma once

#include "declarations/types.h"

#include <string>

// Contexts of an image: a few rules depend on where the text goes.
enum ImageContext {
    CONTEXT_PLAIN = 0,            // plain C
    CONTEXT_RETURN = 1,           // the return variable of a tested function (no const)
    CONTEXT_STUB = 4,             // a stub definition (unsized arrays get [10])
    CONTEXT_STUB_PARAMETER = 7,   // a tested parameter: pointers declared by their target
    CONTEXT_STUB_TARGET = 12,     // the element or target inside a stub parameter, or the target
                                  // of a return variable (no const at its own level)
};

// Forms of declaration_text.
enum DeclarationForm {
    FORM_DECLARATION = 0,      // a declaration of the symbol (any other value for a non-function)
    FORM_RETURN_VARIABLE = 1,  // return type, a blank, "ret_" + name
    FORM_CALL = 2,             // "ret_" + name + " = " + the call
    FORM_PROTOTYPE = 3,        // a prototype
    FORM_STUB = 4,             // a stub definition with the modes _in and _inout
    FORM_STUB_PARAMETER = 7,   // the declaration of a tested parameter (CONTEXT_STUB_PARAMETER)
};

// Appends the image of `type` to a declarator under construction: `base` receives the specifiers
// ("unsigned int", "struct S "), `prefix` what goes before the name ("*", "(*") and `suffix` what
// goes after it ("[10]", ")(int)"); the prefix grows to the left, the suffix to the right. With
// `inlineAggregates` a tagged struct, union or enum being declared writes its members (anonymous
// ones always do; aggregates reached through members or parameters are only named). Every line
// of a multi-line definition starts with `indentText`, member lines with `depth` tabs after it.
// A null type reads "int".
void type_image(const TypeNode *type, std::string &base, std::string &prefix, std::string &suffix,
                bool inlineAggregates, const char *indentText, int depth, ImageContext context);

// Writes the C text of `symbol` in `form` into `out` (replacing its contents): `prefix`, or with
// `storageWords` the storage word of the symbol in its place, then the declaration, then
// " = " + initialiser + ";" or ";". `name` is the name of the return variable and of the call.
// Nothing at all is written when the form gives no declaration (FORM_RETURN_VARIABLE of a void
// function, an ellipsis, a function in FORM_DECLARATION). Lines after the first start with
// `indentText`, by default the prefix. FORM_CALL and FORM_STUB name the unnamed parameters "p1",
// "p2"... (skipping a name another parameter has) and keep the names in the parameters; FORM_STUB
// warns PARAMINCO for a void among several parameters. A parameter of function type is written as a
// pointer to that function.
void declaration_text(Symbol *symbol, std::string &out, const char *name, DeclarationForm form,
                      bool inlineAggregates, bool storageWords, const char *prefix,
                      const char *indentText = nullptr);
std::string declaration_text(Symbol *symbol, const char *name, DeclarationForm form, bool inlineAggregates,
                             bool storageWords, const char *prefix, const char *indentText = nullptr);

// `type` followed through typedef and modifier nodes (null on a cycle or a missing type).
const TypeNode *strip_type(const TypeNode *type);

// A signed character type (an integer built from char with negative bits), reached through
// typedefs and modifiers: the target of the pointers that stubs and tests treat as strings.
bool is_signed_char_type(const TypeNode *type);

// A pointer to a struct or union that has no members (an opaque handle, incomplete once the
// whole source is parsed): it cannot be declared by its target, so it is declared, passed and
// stubbed as the pointer itself, like a pointer to void. The target is followed through typedefs
// and modifiers.
bool is_opaque_pointer(const TypeNode *type);

// Whether a tested parameter of this type is declared by its target type and passed as
// "&" + name: a pointer whose target is not a signed character type, an array, a function or
// void, and that is not an opaque pointer.
bool is_declared_by_target(const TypeNode *type);

// The number of elements an initialiser gives an array declared without bound: a braced list
// its elements (a trailing comma adds none), a string literal (alone or alone in braces) its
// length plus one when the elements are integers, any other expression 1. -1 when there is no
// count: an empty text, empty braces, or a text the expression analyser refuses (designated
// initialisers). The analysis reports nothing; the installed analyser callback is kept.
int initialiser_element_count(const char *text, const TypeNode *elementType);
