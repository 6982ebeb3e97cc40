// The state of the include copier (include_copy.cpp) and what its condition evaluator
// (include_condition.cpp) shares with it: the scanner's macros, the character classes of the
// scanner. Only these two files include it.
#pragma once

#include "preprocessor/expansion.h"
#include "preprocessor/macros.h"
#include "preprocessor/pp_state.h"

#include <cstring>
#include <list>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace include_copier {

struct ScannerMacro {
    std::string value;
    bool busy;  // set while the value is being evaluated
};

// A definition or undefinition met before the next include, copied with it.
struct PendingDirective {
    std::string text;  // the operand, as read
    bool isUndef;
};

// The whole state of the include copier. It lives only while copy_tested_includes runs, except
// the banner flag, which holds for the whole run.
struct IncludeScanner {
    // The scanner's macros by name, each name's definitions oldest first; the newest one is in
    // use. A list keeps the address of an entry whose value is being evaluated while newer
    // entries are pushed for the same name, and an empty one takes no memory (most names have
    // one definition, and a name looked up while evaluating a condition may get an empty list).
    std::unordered_map<std::string, std::list<ScannerMacro>> macros;
    std::vector<PendingDirective> pendingDirectives;  // oldest first
    // The code lines met before the next include, each stored as a newline, a blank and the line.
    std::string pendingText;
    // The line of the scanned file that each line of the pending text comes from.
    std::vector<int> pendingLines;
    bool includesBannerDue = true;
    int commentState = 0;
    // A block comment opened on a directive line is still open: the lines it covers belong to the
    // directive, not to the code copied before the next include.
    bool directiveCommentOpen = false;
    // The nesting of braces and parentheses that the pending code leaves open, and whether it
    // ends inside a block comment. An include met inside (a table's initialiser, a function body)
    // is no place to cut the code: it stays in the pending text with the directives around it.
    int codeDepth = 0;
    bool codeCommentOpen = false;
    // Whether the pending text holds directives kept in place inside braces or parentheses.
    bool directivesInText = false;
    // Whether the pending text holds code, not only comments and blank lines.
    bool codeInText = false;
    // The names that directives kept in place in the pending text define or undefine: the
    // preprocessor meets those directives only when the text is copied, so until then the
    // scanner's own entries alone tell what the names are.
    std::unordered_set<std::string> namesChangedInText;
    // The comment or literal that the digraph conversion left open at the end of the last line.
    DigraphContext digraphContext;
    // The file being scanned and the line of the include being copied.
    std::string scannedFile;
    int includeLine = 0;
};

extern IncludeScanner include_scanner;

// Character classes of the scanner.

// Bytes below 33 taken as signed: blanks, control characters and bytes 128 to 255. The NUL that
// ends a text is never one of them.
inline bool below_33(char c) { return c != '\0' && static_cast<signed char>(c) < 33; }
inline bool blank_or_backslash(char c) { return c == ' ' || c == '\t' || c == '\\'; }
// Blanks and control characters, not the bytes 128 to 255.
inline bool control_or_blank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte > 0 && byte < 33) || byte == 127;
}
inline bool word_char(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

inline const char *skip_blanks_and_backslashes(const char *p)
{
    while (blank_or_backslash(*p))
        ++p;
    return p;
}

inline bool starts_with(const char *text, const char *prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

inline std::list<ScannerMacro> *scanner_entries(const std::string &name)
{
    const auto found = include_scanner.macros.find(name);
    if (found == include_scanner.macros.end() || found->second.empty())
        return nullptr;
    return &found->second;
}

// The preprocessor's body of a name, unless a directive kept in place changed the name since.
inline const char *preprocessor_body(const std::string &name)
{
    return include_scanner.namesChangedInText.count(name) != 0 ? nullptr : pp_macro_text(name.c_str());
}

// A scanner macro, a macro of the preprocessor, or one of the preprocessor's feature tests
// (__has_include and the others), which #ifdef finds defined as the preprocessor does.
inline bool name_is_defined(const std::string &name)
{
    return scanner_entries(name) != nullptr || preprocessor_body(name) != nullptr ||
           is_feature_test(name.data(), static_cast<int>(name.size()));
}

}  // namespace include_copier
