// Source preparation shared by every section of the template: file-name completion, the
// generator's three symbol tables with their preprocessor states, the parse of a source into a
// table, the backup of the generated file, and the preprocess-only work path.
#pragma once

#include "support/file_names.h"
#include "support/lex_context.h"
#include "preprocessor/macros.h"

#include <cstddef>
#include <string>

struct SymbolTable;

// File kinds the generator completes names with.
constexpr FileKind KIND_GENERATED = FILE_PTU;
constexpr FileKind KIND_LISTING = FILE_SMB;
constexpr FileKind KIND_STD_DEFINE = FILE_DEF;
constexpr FileKind KIND_SOURCE = FILE_EXC;  // tested, integrated and simulated files
constexpr FileKind KIND_HEADER = FILE_EXH;  // used files

// A preprocessor state: the macro table a source is preprocessed with.
struct PreprocessorState {
    HashNode *macros[MACRO_BUCKETS] = {};
};

// One symbol table with its preprocessor state.
struct AnalysisTables {
    SymbolTable *table;
    PreprocessorState *state;
};

// The environment pair and the used-files pair live for the whole run; the scratch pair is
// prepared afresh for each file a section analyses.
AnalysisTables environment_tables();
AnalysisTables used_file_tables();
AnalysisTables scratch_tables();

// The tested file's analysis, shared by every section that reads it (declarations, environment,
// services and the listing): the first call prepares the tested pair and parses the tested file
// into it, later calls give the same table. The analysis is kept for the rest of the run.
AnalysisTables tested_tables();
SymbolTable *tested_file_table();
// Frees what the four tables hold, the tested pair's macros too (the other preprocessor states are
// kept): for tests that run many analyses in one process. A run never needs it, its tables and
// states live until it ends.
void clear_generator_tables();

// Completes `name` with its directory ("./" for none) and, when it has no extension, the default
// extension of `kind`.
void complete_file_name(std::string &name, FileKind kind);
// Equality of file names, where a pair of backslashes in one matches a single one in the other.
bool same_file_name(const std::string &a, const std::string &b);
// Where two file names first differ under that rule: the characters of each name left from that
// place (both 0 when the names are equal).
struct FileNameDifference {
    std::size_t leftInFirst;
    std::size_t leftInSecond;
};
FileNameDifference file_name_difference(const std::string &a, const std::string &b);
// Whether two names denote the same file: equal names (same_file_name), equal once a bare name
// gets the "./" that completion gives it, or two paths to one existing file (device and inode).
bool denotes_same_file(const std::string &a, const std::string &b);

void prepare_tables(AnalysisTables tables, int mode);
void parse_source_file(const std::string &file, AnalysisTables tables);
void init_long_lived_tables();
void parse_text(const char *text, SymbolTable *table, const char *unit, const char *scope);

// Preprocesses `text` with a state (force 0, no name, first line 0); null when nothing came out.
// The result is released by the caller with xrelease. Messages go to analysis_report unless
// another callback is given.
char *preprocess_with(const char *text, PreprocessorState *state, int firstLine = 0,
                      AnalyserCallback report = nullptr);

// The run's reporting callback for analyses: a message that an earlier analysis gave at the same
// place is neither shown nor counted again.
void analysis_report(int kind, const char *code, const QString &argument, const char *file, int line);

void back_up_generated_file();
// Ends a run that wrote its outputs whole: writes the depfile (-DEPFILE), refuses with IMPOUVFIC
// an output (or the generated file's backup) that is one of the files the run read, before
// anything is moved; then backs up the generated file and moves every output into place.
void install_generated_files();
// The -PREPRO_ONLY work path: the preprocessed tested file is written to the generated file.
void preprocess_only();
