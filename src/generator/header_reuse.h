// The environment state's parse of the headers that open the tested file, kept for the tested
// file's analysis.
//
// The include copy parses, in the environment state, the standard-define file and then each
// include of the tested file, one text at a time. As long as only includes have come (no code of
// the tested file), the environment table holds what the tested file's own analysis will have
// after the same headers, if that analysis reads the same text from the same starting state.
// The environment's table is copied at the end of that prefix, with the reports its parses would
// have made to the referenced-name collection. The tested analysis takes the copy, and parses only
// what follows, when it finds exactly that case:
// - its standard-define text is the environment's, byte for byte;
// - its preprocessed text starts with the headers' texts as the environment parsed them, byte for
//   byte from each header's first line marker to its last line that is not blank or a line
//   marker, with only blank lines and line markers between them, and a line marker naming a file
//   before the code that follows;
// - every parse of the prefix ended between two external declarations without a syntax error, and
//   the run-wide state that a parse reads (packing, extension mode, target sizes, type-modifier
//   words) was the same at the start and end of each of them and at the start of both of the
//   tested analysis's parses;
// - the unnamed members the headers made can take the numbers the tested analysis would give them
//   (their names are renamed in the copy): no text of the headers spells such a name, no message
//   was given during their parse and no declaration text the collection took holds one;
// - every enumerator value the prefix's parses looked up has the same value text now;
// - no block-level extern is moved ahead of the tested text.
// The messages of the prefix's parses are the environment's, which the run's reporting already
// gave at the same places (the tested analysis would give them again unseen).
#pragma once

#include <cstddef>
#include <string>

struct AnalysisTables;

// prepare_tables' parse of the standard-define text into a table.
void parse_standard_defines(const char *text, AnalysisTables analysis);
// The include copy's parse of a preprocessed text into the environment table, with `unit` for its
// new symbols; `include` for the text of one include directive.
void parse_environment_text(const char *text, const char *unit, bool include);
// The include copy is over: the prefix ends with it.
void end_environment_prefix();
// For the tested file's analysis of `text` (what it would parse in one go): the offset where the
// part it still has to parse starts, once the tested table holds the environment's copy of what
// comes before; npos when the whole text is to be parsed.
std::size_t take_environment_prefix(const char *text, AnalysisTables analysis);
// Frees what is kept (for tests and the end of a run).
void drop_environment_prefix();

// What the tested analyses of this process did with a kept prefix, for tests.
struct HeaderReuseCounts {
    long taken;
    long refused;
};
HeaderReuseCounts header_reuse_counts();
// Test seam: off, nothing is kept and every analysis parses its whole text.
void set_header_reuse(bool enabled);
