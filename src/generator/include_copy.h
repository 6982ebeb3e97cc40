// The line scanner behind the include-directive section: it reads the raw tested file, follows
// its conditional directives with an expression evaluator of its own, and copies each include
// with the definitions and code lines that stand before it (copy_tested_includes, header.h).
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Longest raw line one read gives (its newline included); the rest of a longer line is read as
// the next line.
constexpr std::size_t RAW_LINE_LIMIT = 8191;
// Longest line that continuation joining builds: no line is joined once the next read could
// carry it past this length.
constexpr std::size_t JOINED_LINE_LIMIT = 73727;

// A file read in blocks, from which the scanner takes its raw lines.
class RawReader {
public:
    explicit RawReader(std::FILE *file) : file_(file) {}
    // The next raw line into `line`: up to RAW_LINE_LIMIT bytes, ending after the first newline;
    // empty at end of file.
    void next_line(std::string &line);
    // The number of the line the next read starts in (1 for the first).
    int line_number() const { return newlines_ + 1; }

private:
    bool refill();

    std::FILE *file_;
    std::vector<char> block_;
    std::size_t start_ = 0;  // the unread bytes of the block
    std::size_t end_ = 0;
    int newlines_ = 0;  // the line ends read so far
};

// Reads one raw line into `line` and blanks every "#" that stands inside a comment; the comment
// state carries over from line to line. 0 at end of file, 1 otherwise.
int read_source_line(std::string &line, RawReader &reader);
// The comment state of a file just opened (also the literal state of the digraph conversion,
// which leaves digraphs inside string and character literals as written).
void reset_comment_state();
// Reads the next line the scanner works on: a raw line with its continuation lines joined (each
// after a "#"), trigraphs and digraphs replaced, and its trailing bytes below 33 (taken as
// signed) removed. 0 at end of file.
int read_scanner_line(std::string &line, RawReader &reader);

// Scans the reader's file from its current position to the end of the group that encloses it
// (to the end of the file for a whole file). outerActive: the enclosing text is processed;
// groupActive: the current group's condition holds; collect: definitions and code lines are kept
// for the copy.
void scan_directives(RawReader &reader, bool outerActive, bool groupActive, bool collect);

// The value of the condition expression at `cursor`, which is advanced past what was read.
long evaluate_condition(const char *&cursor);

// Defines a scanner macro from a text in #define operand form (after the directive word); with
// collect, the definition is also kept for the copy. The preprocessor's pp.macro_table must be set.
void define_scanner_macro(const char *operand, bool collect);
// Empties the scanner macros, the pending directives and the pending text.
void clear_scanner_lists();
// The whole state of the include copier back to program start: no scanner macro, nothing
// pending, the include section's banner due again. For tests that copy includes many times.
void reset_include_scanner();
