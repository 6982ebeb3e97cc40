// Reuse of a header's preprocessing. A run preprocesses the same headers in several states (the
// include copy's environment, the tested file's analysis) and, within one state, may include a
// header again. When everything the processing of an #include reads is the same as at an earlier
// one, its effects are the same: the memo records them the first time and replays them after.
//
// What an include's processing reads: the header's text (kept for the run), its path and the
// search entry that supplied it, the include search list (for the nested includes and
// __has_include), the macro table and the files that said #pragma once in its state, the dialect
// and the run's modes, the scanner flags at entry, and the settings the tavel pragmas change.
// The macro table is compared by a fingerprint that every install, change and removal of a node
// keeps up to date: the sum of a 128-bit hash of each node's name, type and full definition, so
// that equal tables have equal fingerprints whatever the order the nodes came in (the order of a
// bucket is not observable: no output lists the table). The output starts the same way for
// every include (the entry line marker has just been written), so the header's text in the
// output does not depend on the includer.
//
// What it changes, recorded in order and replayed: the text appended to the output (line markers
// included) with the output's line count and the pending line marker, the definitions and
// undefinitions, the files that said #pragma once, the messages (through the current callback,
// counted as reported), and the files read. Anything else makes the record unusable: a tavel
// pragma that changes a setting (pragma aliases, type modifiers, target features, the analysis
// suspended, an unknown word), a target size read by sizeof in #if (the declaration lexer sets the
// sizes between preprocessings), __COUNTER__, __BASE_FILE__, __INCLUDE_LEVEL__, a conditional or
// comment left open; a text of more than 2 MB is not kept either. The tavel pragmas that stay in
// the output (sizeof, signof) or are inert here are replayed with it, and so is incl_std: the
// directories it appended stay listed as long as the record lives, and a replay has nothing to
// append. A replay also needs the input stack to have room for the levels the processing pushed.
#pragma once

#include "preprocessor/pp_state.h"

#include <QString>

#include <cstdint>

struct HashNode;
struct MacroDef;

// ---------------------------------------------------------------------------------------------
// The fingerprint of the macro tables. The macro table code reports every node that enters or
// leaves a table, or whose type or definition is about to change (left) and has changed (entered).

void fingerprint_node_entered(HashNode *node);
void fingerprint_node_left(const HashNode *node);
// Computes the fingerprint of `table` from its nodes (a table prepared or emptied as a whole).
void recompute_fingerprint(HashNode **table);

// ---------------------------------------------------------------------------------------------
// Recording. Each of these adds the effect to every include being recorded.

void memo_note_define(const char *name, int length, MacroDef *definition);
void memo_note_undefine(const char *name, int length);
void memo_note_message(int kind, const char *code, const QString &text, const char *file, int line);
void memo_note_file_read(const char *path);
void memo_note_once_file(const FileIdentity &identity);
// A search of the include search list looked at its entries up to index lastEntry (-1: none, the
// name as written was found) and found the name or not; nextFrom is the file level an
// #include_next or __has_include_next started from (after its supplying entry), or null.
void memo_note_search(int lastEntry, bool found, const PpBuffer *nextFrom);
// Something happened that a replay cannot reproduce: no include being recorded can be replayed.
void memo_spoil();
// A setting of the run that the preprocessing reads (the pragma aliases, the target features) may
// have changed: its fingerprint is taken again.
void memo_settings_changed();

// ---------------------------------------------------------------------------------------------
// The include of a kept header. read_kept_source asks find_include_record first; on a hit it
// writes the entry line marker and calls replay_include instead of scanning the header. Otherwise
// the header's scan, from just after its entry line marker to the pop of its level, lies between
// begin_include_record and end_include_record.

struct IncludeRecord;
const IncludeRecord *find_include_record(const KeptSource &source, const char *path, const SearchDir *searchEntry,
                                         const PpBuffer *output);
void replay_include(const IncludeRecord &record, PpBuffer *output);
// Returns a token for end_include_record (null when the include cannot be recorded).
void *begin_include_record(const KeptSource &source, const char *path, const SearchDir *searchEntry,
                           const PpBuffer *output);
void end_include_record(void *token, const PpBuffer *output);

// Forgets every record and every recording in progress (the headers are read again, a new run
// starts, or a run was abandoned).
void forget_include_records();
// The include memo's own activity in this process, for tests.
struct IncludeMemoCounts {
    long recorded;  // records completed and kept
    long spoiled;   // recordings that could not be kept
    long replayed;  // includes replayed
};
IncludeMemoCounts include_memo_counts();
