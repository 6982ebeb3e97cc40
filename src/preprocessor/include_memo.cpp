// Reuse of a header's preprocessing: the fingerprint of the macro tables, the recording of an
// include's effects and their replay (see include_memo.h for why a replay is the same).
#include "preprocessor/include_memo.h"

#include "preprocessor/conditionals.h"
#include "preprocessor/directives.h"
#include "preprocessor/expansion.h"
#include "preprocessor/features.h"
#include "preprocessor/macros.h"
#include "preprocessor/preprocessor.h"
#include "support/files_read.h"
#include "support/text_table.h"

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Hashing: two 64-bit lanes with different multipliers, each finished by an avalanche, so that
// two different tables with the same fingerprint would take a 128-bit collision.

struct Print {
    uint64_t a = 0;
    uint64_t b = 0;
    bool operator==(const Print &other) const { return a == other.a && b == other.b; }
};

uint64_t avalanche(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9u;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebu;
    x ^= x >> 31;
    return x;
}

class Hasher {
public:
    void word(uint64_t w)
    {
        a_ = (a_ ^ w) * 0x9e3779b97f4a7c15u;
        a_ ^= a_ >> 29;
        b_ = (b_ + w) * 0xc2b2ae3d27d4eb4fu;
        b_ = (b_ << 31) | (b_ >> 33);
    }
    void bytes(const char *p, std::size_t n)
    {
        word(n);
        for (; n >= 8; p += 8, n -= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        word(tail);
    }
    void text(const char *s) { s != nullptr ? bytes(s, std::strlen(s)) : word(~0ull); }
    Print result() const { return {avalanche(a_), avalanche(b_ ^ 0x5851f42d4c957f2du)}; }

private:
    uint64_t a_ = 0x243f6a8885a308d3u;
    uint64_t b_ = 0x13198a2e03707344u;
};

// A node's name, type and value. A macro whose expansion is being scanned is the same macro.
Print node_print(const HashNode *node)
{
    Hasher h;
    h.bytes(node->name, static_cast<std::size_t>(node->length));
    const int32_t type = node->type == HN_DISABLED ? HN_MACRO : node->type;
    h.word(static_cast<uint64_t>(type));
    if (type != HN_MACRO) {
        h.word(static_cast<uint64_t>(node->value.constant));
        return h.result();
    }
    const MacroDef *d = node->value.definition;
    h.word(static_cast<uint64_t>(d->nargs) << 32 ^ static_cast<uint32_t>(d->restArgs));
    h.word(static_cast<uint64_t>(d->bracketParams));
    h.bytes(d->expansion, static_cast<std::size_t>(d->length));
    h.text(d->argNames);
    for (const PatternRef *ref = d->pattern; ref != nullptr; ref = ref->next) {
        h.word(static_cast<uint64_t>(ref->stringify) | static_cast<uint64_t>(ref->rawBefore) << 8 |
               static_cast<uint64_t>(ref->rawAfter) << 16);
        h.word(static_cast<uint64_t>(static_cast<uint32_t>(ref->nchars)) << 32 | static_cast<uint32_t>(ref->argno));
    }
    return h.result();
}

// The fingerprint of each table, found from a node's bucket. The table of the current call is
// asked first; another is found from the bucket index of the node's name. A -PREPRO_ONLY run
// never uses the memo: there no fingerprint is kept, the change is only noted, and every table's
// fingerprint is computed afresh when a record is next looked for or made.
struct Fingerprint {
    Print print;
    bool current = false;
};
std::unordered_map<HashNode **, Fingerprint> &fingerprints()
{
    static auto *prints = new std::unordered_map<HashNode **, Fingerprint>;  // lives for the process
    return *prints;
}

bool fingerprints_kept() { return prepro_only_run == 0; }
bool changed_unkept = false;  // some table changed while no fingerprint was kept

Fingerprint &fingerprint_of_node(const HashNode *node)
{
    HashNode **table = pp.macro_table;
    if (table == nullptr || node->bucket < table || node->bucket >= table + MACRO_BUCKETS)
        table = node->bucket - pp_hash(node->name, node->length);
    static HashNode **cachedTable = nullptr;
    static Fingerprint *cached = nullptr;
    if (table != cachedTable) {
        cached = &fingerprints()[table];  // references to the map's elements stay valid
        cachedTable = table;
    }
    return *cached;
}

// The fingerprint that a change of the node's table updates, or null: none is current, or the run
// keeps none (the change is then only noted).
Fingerprint *fingerprint_to_update(const HashNode *node)
{
    if (!fingerprints_kept()) {
        changed_unkept = true;
        return nullptr;
    }
    Fingerprint &fingerprint = fingerprint_of_node(node);
    return fingerprint.current ? &fingerprint : nullptr;
}

void recompute_print(HashNode **table, Fingerprint &fingerprint)
{
    Print print;
    for (int bucket = 0; bucket < MACRO_BUCKETS; ++bucket)
        for (HashNode *node = table[bucket]; node != nullptr; node = node->next) {
            const Print p = node_print(node);
            node->print[0] = p.a;
            node->print[1] = p.b;
            print.a += p.a;
            print.b += p.b;
        }
    fingerprint.print = print;
    fingerprint.current = true;
}

Print fingerprint_of_table(HashNode **table)
{
    if (changed_unkept) {
        for (auto &known : fingerprints())
            known.second.current = false;
        changed_unkept = false;
    }
    Fingerprint &fingerprint = fingerprints()[table];
    if (!fingerprint.current)
        recompute_print(table, fingerprint);
    return fingerprint.print;
}

// ---------------------------------------------------------------------------------------------
// Effects, kept once for every record that holds them.

struct Effect {
    enum Kind { define, undefine, message, file_read, once_file };
    Effect(Kind k, std::string n = std::string()) : kind(k), name(std::move(n)) {}

    Kind kind;
    std::string name;                 // define, undefine: the macro; file_read: the path
    MacroDef *definition = nullptr;   // define: shared with the tables that hold it
    int messageKind = 0;              // message
    const char *code = nullptr;       // a literal of the reporting code
    QString text;
    const char *file = nullptr;       // a level name: interned or static
    int line = 0;
    FileIdentity identity{};          // once_file
};

std::deque<Effect> &effects()
{
    static auto *pool = new std::deque<Effect>;  // lives for the process
    return *pool;
}

// What an include's processing read, besides the header's own text and the search list.
struct Key {
    const char *name;  // the interned path
    const KeptSource *source;
    Print table;
    Print onceFiles;
    uint32_t flags;
    Print settings;
    bool operator==(const Key &o) const
    {
        return name == o.name && source == o.source && table == o.table && onceFiles == o.onceFiles &&
               flags == o.flags && settings == o.settings;
    }
};

struct KeyHash {
    std::size_t operator()(const Key &k) const
    {
        return static_cast<std::size_t>(k.table.a ^ reinterpret_cast<uintptr_t>(k.name));
    }
};

// The settings of the tavel pragmas that the preprocessing reads: the pragma aliases and the
// target features. Computed again after a tavel pragma.
Print settings_print;
bool settings_changed = true;

const Print &current_settings()
{
    if (!settings_changed)
        return settings_print;
    Hasher h;
    for (const PragmaAlias *alias = pragma_aliases; alias != nullptr; alias = alias->next) {
        h.text(alias->pattern);
        h.text(alias->replacement);
    }
    h.word(0);
    visit_target_features([&h](FeatureKind kind, const std::string &name, int64_t value) {
        h.word(static_cast<uint64_t>(kind));
        h.bytes(name.data(), name.size());
        h.word(static_cast<uint64_t>(value));
    });
    settings_print = h.result();
    settings_changed = false;
    return settings_print;
}

IncludeMemoCounts counts{};

int search_list_length()
{
    int length = 0;
    for (const SearchDir *entry = search_list; entry != nullptr; entry = entry->next)
        ++length;
    return length;
}

int search_index(const SearchDir *wanted)
{
    int index = 0;
    for (const SearchDir *entry = search_list; entry != nullptr; entry = entry->next, ++index)
        if (entry == wanted)
            return index;
    return -1;
}

// The fingerprint of the first `count` entries of the search list.
Print search_list_print(int count)
{
    Hasher h;
    const SearchDir *entry = search_list;
    for (int i = 0; i < count && entry != nullptr; ++i, entry = entry->next)
        h.text(entry->directory);
    return h.result();
}

// The distinct directories of the search list, in order, up to `rawCount` entries (all for -1)
// and up to `wanted` of them (all for -1): their fingerprint, and their count in *count.
Print distinct_directories_print(int rawCount, int wanted, int *count)
{
    Hasher h;
    std::vector<const char *> seen;
    const SearchDir *entry = search_list;
    for (int i = 0; entry != nullptr && i != rawCount && static_cast<int>(seen.size()) != wanted;
         ++i, entry = entry->next) {
        const char *directory = entry->directory != nullptr ? entry->directory : "";
        bool known = false;
        for (const char *other : seen)
            known = known || std::strcmp(other, directory) == 0;
        if (!known) {
            seen.push_back(directory);
            h.text(entry->directory);
        }
    }
    *count = static_cast<int>(seen.size());
    return h.result();
}

// The part of the search list that the processing of an include read. A search stops at the
// first entry that holds the name, so what comes after the entries a search looked at does not
// matter. A search that looked past the entries the list had when the include began (into the
// directories of the nested includers, or to the end) read all of it.
//
// Without #include_next, a search that starts at the head of the list finds a name in the first
// directory that holds it: an entry that repeats an earlier directory never finds anything, so
// two lists with the same distinct directories in the same order find the same files (the states
// of a run add the standard directories again).
struct ListUse {
    int entries = 0;     // the first entries read
    bool whole = false;  // and no other entry after them
    bool next = false;   // an #include_next or __has_include_next searched after an entry
    int supplier = -1;   // the index of the header's supplying entry, when an #include_next of
                         // the header itself started after it; -1 when none did
};

// A part of the text that an include appended to the output: a text of its own, or that of a
// nested include kept as a record of its own (so that a text is kept once however deep).
struct TextPiece {
    std::string text;
    const IncludeRecord *nested = nullptr;
};

// One effect of an include (an index in effects()), or those of a nested include kept as a
// record of its own.
struct EffectStep {
    uint32_t effect;
    const IncludeRecord *nested;
};

// The include being recorded, innermost last.
struct Recording {
    Key key;
    bool spoiled = false;
    const PpBuffer *output;
    int outputStart;
    int pieceStart;     // where the output's text not yet in `pieces` starts
    std::size_t kept = 0;  // the bytes of text in `pieces`
    std::vector<TextPiece> pieces;
    int startDepth;     // the includer's level
    int deepestBefore;  // pp.deepest_input_depth when the recording began
    int listLength;     // the search list's length when it began
    std::size_t standardDirs;  // the directories that incl_std pragmas had appended then
    const SearchDir *supplier;
    ListUse list;
    const IfFrame *ifStack;
    const CondState *condStates;
    std::vector<EffectStep> effects;
};
std::vector<std::unique_ptr<Recording>> recordings;

}  // namespace

struct IncludeRecord {
    std::vector<TextPiece> text;  // appended to the output
    int32_t outputLine;
    int32_t pendingLineMarker;
    int levelsUsed;    // the deepest level pushed, counted from the includer's
    ListUse list;
    Print listPrint;   // of the list's first list.entries entries
    int distinct;      // without #include_next: the distinct directories of those entries
    Print distinctPrint;
    std::vector<EffectStep> effects;
};

namespace {

// The output's text from the recording's piece start to `end` becomes a piece of its own.
// A text longer than this is not kept: a source that size is the analysed file itself rather
// than a header that another state includes again, and copying it would cost time and memory.
constexpr std::size_t RECORD_TEXT_LIMIT = std::size_t{2} << 20;

void cut_piece(Recording &recording, const PpBuffer *output, int end)
{
    const std::size_t length = end > recording.pieceStart ? static_cast<std::size_t>(end - recording.pieceStart) : 0;
    if (recording.kept + length > RECORD_TEXT_LIMIT) {
        recording.spoiled = true;
        recording.pieces.clear();
    }
    if (length > 0 && !recording.spoiled) {
        recording.pieces.push_back({std::string(output->text + recording.pieceStart, length)});
        recording.kept += length;
    }
    recording.pieceStart = end;
}

// The innermost recording's text from `start` to the output's end is that of a nested record.
void add_nested_piece(const IncludeRecord *nested, const PpBuffer *output, int start)
{
    if (recordings.empty())
        return;
    Recording &recording = *recordings.back();
    cut_piece(recording, output, start);
    recording.pieces.push_back({std::string(), nested});
    recording.pieceStart = output_used(output);
}

void put_pieces(PpBuffer *output, const std::vector<TextPiece> &pieces)
{
    for (const TextPiece &piece : pieces) {
        if (piece.nested != nullptr)
            put_pieces(output, piece.nested->text);
        else
            put_text(output, piece.text.data(), static_cast<int>(piece.text.size()));
    }
}

using RecordList = std::vector<std::unique_ptr<IncludeRecord>>;
std::unordered_map<Key, RecordList, KeyHash> &records()
{
    static auto *memo = new std::unordered_map<Key, RecordList, KeyHash>;  // lives for the process
    return *memo;
}

// The state flags that the processing of a header reads.
uint32_t state_flags()
{
    return static_cast<uint32_t>(pp.traditional != 0) | static_cast<uint32_t>(prepro_only_option != 0) << 1 |
           static_cast<uint32_t>(quiet_unknown_pragmas != 0) << 2 | static_cast<uint32_t>(pp.analysis_active != 0) << 3 |
           static_cast<uint32_t>(pp.force_active != 0) << 4 | static_cast<uint32_t>(pp.in_line_comment != 0) << 5 |
           static_cast<uint32_t>(pp.resume_skip != 0) << 6 | static_cast<uint32_t>(pp.pending_line_marker != 0) << 7;
}
constexpr uint32_t PENDING_LINE_MARKER_FLAG = 1u << 7;

// An include can be recorded or replayed: the main output of a template run's text, no macro
// expansion or #if operand in progress (the include is a directive of a source level).
bool memo_applies(const PpBuffer *output)
{
    if (output != &pp.output || pp.no_output || prepro_only_run || pp.if_operand_expansions != 0)
        return false;
    for (int i = 0; i <= pp.input_depth; ++i)
        if (pp.input_stack[i].kind != LEVEL_FILE && pp.input_stack[i].kind != LEVEL_TEXT)
            return false;
    return !macro_calls_in_progress();
}

Key make_key(const KeptSource &source, const char *path)
{
    Key key{};
    key.name = intern_text(path);
    key.source = &source;
    key.table = fingerprint_of_table(pp.macro_table);
    Hasher once;
    for (const FileIdentity &identity : once_files_of_table()) {
        once.word(identity.device);
        once.word(identity.inode);
    }
    key.onceFiles = once.result();
    key.flags = state_flags();
    key.settings = current_settings();
    return key;
}

// The search list reads as it did for the record.
bool same_list_use(const IncludeRecord &record, const SearchDir *supplier)
{
    const ListUse &use = record.list;
    const int length = search_list_length();
    if (use.supplier >= 0 && search_index(supplier) != use.supplier)
        return false;
    if (length >= use.entries && (!use.whole || length == use.entries) &&
        search_list_print(use.entries) == record.listPrint)
        return true;
    if (use.next)
        return false;
    int distinct = 0;
    const Print print = distinct_directories_print(-1, use.whole ? -1 : record.distinct, &distinct);
    return distinct == record.distinct && print == record.distinctPrint;
}

// Whether an effect would be kept: by the innermost recording, which its includers' recordings
// take with it.
bool recording_effects()
{
    return !recordings.empty() && !recordings.back()->spoiled;
}

void add_effect(Effect effect)
{
    effects().push_back(std::move(effect));
    recordings.back()->effects.push_back({static_cast<uint32_t>(effects().size() - 1), nullptr});
}

void apply_effects(const std::vector<EffectStep> &steps)
{
    for (const EffectStep &step : steps) {
        if (step.nested != nullptr) {
            apply_effects(step.nested->effects);
            continue;
        }
        const Effect &effect = effects()[step.effect];
        switch (effect.kind) {
        case Effect::define:
            replay_definition(effect.name.data(), static_cast<int>(effect.name.size()),
                              share_definition(effect.definition));
            break;
        case Effect::undefine:
            replay_undefinition(effect.name.data(), static_cast<int>(effect.name.size()));
            break;
        case Effect::message:
            pp_deliver(effect.messageKind, effect.code, effect.text, effect.file, effect.line);
            break;
        case Effect::file_read:
            note_file_read(effect.name.c_str());
            break;
        case Effect::once_file:
            mark_once_file(effect.identity);
            break;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void fingerprint_node_entered(HashNode *node)
{
    Fingerprint *fingerprint = fingerprint_to_update(node);
    if (fingerprint == nullptr)
        return;
    const Print p = node_print(node);
    node->print[0] = p.a;
    node->print[1] = p.b;
    fingerprint->print.a += p.a;
    fingerprint->print.b += p.b;
}

void fingerprint_node_left(const HashNode *node)
{
    Fingerprint *fingerprint = fingerprint_to_update(node);
    if (fingerprint == nullptr)
        return;
    fingerprint->print.a -= node->print[0];
    fingerprint->print.b -= node->print[1];
}

void recompute_fingerprint(HashNode **table)
{
    if (fingerprints_kept())
        recompute_print(table, fingerprints()[table]);
    else
        changed_unkept = true;
}

void memo_note_define(const char *name, int length, MacroDef *definition)
{
    if (!recording_effects())
        return;
    Effect effect(Effect::define, std::string(name, static_cast<std::size_t>(length)));
    effect.definition = share_definition(definition);
    add_effect(std::move(effect));
}

void memo_note_undefine(const char *name, int length)
{
    if (recording_effects())
        add_effect(Effect(Effect::undefine, std::string(name, static_cast<std::size_t>(length))));
}

void memo_note_message(int kind, const char *code, const QString &text, const char *file, int line)
{
    if (!recording_effects())
        return;
    Effect effect(Effect::message);
    effect.messageKind = kind;
    effect.code = code;
    effect.text = text;
    effect.file = file;
    effect.line = line;
    add_effect(std::move(effect));
}

void memo_note_file_read(const char *path)
{
    if (recording_effects())
        add_effect(Effect(Effect::file_read, path));
}

void memo_note_once_file(const FileIdentity &identity)
{
    if (!recording_effects())
        return;
    Effect effect(Effect::once_file);
    effect.identity = identity;
    add_effect(std::move(effect));
}

void memo_spoil()
{
    for (const auto &recording : recordings)
        recording->spoiled = true;
}

void memo_settings_changed()
{
    settings_changed = true;
}

const IncludeRecord *find_include_record(const KeptSource &source, const char *path, const SearchDir *searchEntry,
                                         const PpBuffer *output)
{
    if (records().empty() || !memo_applies(output))
        return nullptr;
    const auto known = records().find(make_key(source, path));
    if (known == records().end())
        return nullptr;
    for (const auto &record : known->second) {
        // Every level the processing pushes stays well below the depth that ends a run.
        if (pp.input_depth + record->levelsUsed <= INPUT_STACK_SIZE - 10 && same_list_use(*record, searchEntry))
            return record.get();
    }
    return nullptr;
}

namespace {

// The recording read the first `entries` entries of the search list, or the whole list.
void read_entries(Recording &recording, int entries, bool whole)
{
    ListUse &use = recording.list;
    if (whole || entries > recording.listLength) {
        use.entries = recording.listLength;
        use.whole = true;
    } else if (entries > use.entries) {
        use.entries = entries;
    }
}

}  // namespace

void memo_note_search(int lastEntry, bool found, const PpBuffer *nextFrom)
{
    for (const auto &recording : recordings) {
        read_entries(*recording, lastEntry + 1, !found);
        recording->list.next = recording->list.next || nextFrom != nullptr;
        if (nextFrom != nullptr && nextFrom == &pp.input_stack[recording->startDepth + 1])
            recording->list.supplier = search_index(recording->supplier);
    }
}

void replay_include(const IncludeRecord &record, PpBuffer *output)
{
    ++counts.replayed;
    const int start = output_used(output);
    put_pieces(output, record.text);
    add_nested_piece(&record, output, start);
    output->line = record.outputLine;
    pp.pending_line_marker = record.pendingLineMarker;
    // The enclosing includes being recorded read what the replayed one read.
    for (const auto &recording : recordings) {
        read_entries(*recording, record.list.entries, record.list.whole);
        recording->list.next = recording->list.next || record.list.next;
    }
    if (pp.input_depth + record.levelsUsed > pp.deepest_input_depth)
        pp.deepest_input_depth = pp.input_depth + record.levelsUsed;
    apply_effects(record.effects);
    if (!recordings.empty())
        recordings.back()->effects.push_back({0, &record});
}

void *begin_include_record(const KeptSource &source, const char *path, const SearchDir *searchEntry,
                           const PpBuffer *output)
{
    if (!memo_applies(output))
        return nullptr;
    auto recording = std::make_unique<Recording>();
    recording->key = make_key(source, path);
    recording->output = output;
    recording->outputStart = output_used(output);
    recording->pieceStart = recording->outputStart;
    recording->startDepth = pp.input_depth - 1;  // the header's level is pushed
    recording->deepestBefore = pp.deepest_input_depth;
    recording->listLength = search_list_length();
    recording->standardDirs = standard_dir_count();
    recording->supplier = searchEntry;
    recording->ifStack = pp.if_stack;
    recording->condStates = pp.cond_states;
    pp.deepest_input_depth = pp.input_depth;
    recordings.push_back(std::move(recording));
    return recordings.back().get();
}

void end_include_record(void *token, const PpBuffer *output)
{
    // Recordings end in the order they began (an include's scan ends before its includer's);
    // one dropped meanwhile (the records forgotten) ends with nothing kept. The search list is
    // as long as it was, but for the directories that incl_std pragmas appended: they stay listed
    // as long as the record lives, so that a replay finds them there and has nothing to append.
    if (token == nullptr || recordings.empty() || recordings.back().get() != token)
        return;
    std::unique_ptr<Recording> recording = std::move(recordings.back());
    recordings.pop_back();
    const int levelsUsed = pp.deepest_input_depth - recording->startDepth;
    if (recording->deepestBefore > pp.deepest_input_depth)
        pp.deepest_input_depth = recording->deepestBefore;
    const Key &key = recording->key;
    const bool sameState = output == recording->output && output_used(output) >= recording->outputStart &&
                           pp.if_stack == recording->ifStack && pp.cond_states == recording->condStates &&
                           (state_flags() | PENDING_LINE_MARKER_FLAG) == (key.flags | PENDING_LINE_MARKER_FLAG) &&
                           current_settings() == key.settings &&
                           search_list_length() == recording->listLength +
                                                       static_cast<int>(standard_dir_count() - recording->standardDirs);
    if (sameState)
        cut_piece(*recording, output, output_used(output));
    if (recording->spoiled || !sameState) {
        ++counts.spoiled;
        // The includer's record, if it is kept, holds what this one did.
        if (!recordings.empty())
            for (const EffectStep &step : recording->effects)
                recordings.back()->effects.push_back(step);
        return;
    }
    auto record = std::make_unique<IncludeRecord>();
    record->text = std::move(recording->pieces);
    record->outputLine = output->line;
    record->pendingLineMarker = pp.pending_line_marker;
    record->levelsUsed = levelsUsed;
    record->list = recording->list;
    record->listPrint = search_list_print(record->list.entries);
    record->distinctPrint = distinct_directories_print(record->list.entries, -1, &record->distinct);
    record->effects = std::move(recording->effects);
    add_nested_piece(record.get(), output, recording->outputStart);
    if (!recordings.empty())
        recordings.back()->effects.push_back({0, record.get()});
    records()[key].push_back(std::move(record));
    ++counts.recorded;
}

void forget_include_records()
{
    records().clear();
    for (Effect &effect : effects())
        if (effect.definition != nullptr)
            release_definition(effect.definition);
    effects().clear();
    recordings.clear();
}

IncludeMemoCounts include_memo_counts()
{
    return counts;
}
