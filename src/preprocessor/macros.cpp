#include "preprocessor/macros.h"

#include "diagnostics/reporter.h"
#include "preprocessor/include_memo.h"
#include "support/memory.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>


namespace {

const char DEFINED_NAME[] = "defined";
constexpr int DEFINED_LENGTH = 7;
constexpr int ABSENT_NAME_LIMIT = 100;

QString parameter_text(const char *source)
{
    return QCoreApplication::translate("Warning Parameter", source);
}

void warn(const char *code, const QString &text = QString())
{
    pp_report(MSG_WARNING, 0, code, text);
}

// The message text is the half-open range [start, end), which needs no NUL.
void warn_bytes(const char *code, const char *start, const char *end)
{
    warn(code, text_from_bytes(start, static_cast<int>(end - start)));
}

// ---------------------------------------------------------------------------------------------
// Nodes and definitions still used by an expansion in progress. A directive inside a macro
// argument may undefine or redefine the macro being called; the node and its old definition then
// stay allocated (the node unlinked) until no level uses them any more.

std::vector<HashNode *> &pinned_nodes()
{
    static auto *nodes = new std::vector<HashNode *>;  // lives for the process
    return *nodes;
}

// Nodes already unlinked from their bucket whose memory an expansion may still read;
// release_retired frees them together with their current definition.
std::vector<HashNode *> &retired_nodes()
{
    static auto *nodes = new std::vector<HashNode *>;
    return *nodes;
}

// Definitions replaced while their node was in use. The node points to its new definition by then,
// so an entry here is owned by this list alone.
std::vector<MacroDef *> &retired_definitions()
{
    static auto *definitions = new std::vector<MacroDef *>;
    return *definitions;
}

bool node_in_use(const HashNode *node)
{
    for (const HashNode *pinned : pinned_nodes())
        if (pinned == node)
            return true;
    for (int i = 0; i <= pp.input_depth; ++i)
        if (pp.input_stack[i].macro == node)
            return true;
    return false;
}

bool expansions_in_progress()
{
    if (!pinned_nodes().empty())
        return true;
    for (int i = 0; i <= pp.input_depth; ++i)
        if (pp.input_stack[i].macro)
            return true;
    return false;
}

// A node holds its name and a definition its expansion text and its parameter names, each in the
// record's own allocation.
std::size_t node_size(int32_t nameLength) { return sizeof(HashNode) + static_cast<std::size_t>(nameLength) + 1; }
std::size_t definition_size(int32_t expansionLength, std::size_t namesLength)
{
    return sizeof(MacroDef) + static_cast<std::size_t>(expansionLength) + 1 + namesLength + 1;
}

void free_definition(MacroDef *definition)
{
    if (!definition)
        return;
    if (definition->holders > 0) {
        --definition->holders;  // another table or include record still holds it
        return;
    }
    for (PatternRef *ref = definition->pattern; ref;) {
        PatternRef *next = ref->next;
        record_release(ref, sizeof(PatternRef));
        ref = next;
    }
    record_release(definition, definition_size(definition->length, std::strlen(definition->argNames)));
}

// The caller must have stored the new definition in the node first; otherwise the node would be
// left pointing at memory that may be freed here.
void discard_definition(HashNode *node, MacroDef *definition)
{
    if (node_in_use(node))
        retired_definitions().push_back(definition);
    else
        free_definition(definition);
}

// A disabled macro still owns its definition. For the other types the union holds a constant,
// which must not be read as a pointer.
bool holds_definition(const HashNode *node)
{
    return node->type == HN_MACRO || node->type == HN_DISABLED;
}

void free_node(HashNode *node)
{
    if (holds_definition(node))
        free_definition(node->value.definition);
    record_release(node, node_size(node->length));
}

uint32_t running_hash(const char *name, int length)
{
    uint32_t hash = 0;
    for (int i = 0; i < length; ++i)
        hash = pp_hash_step(hash, static_cast<unsigned char>(name[i]));
    return hash;
}

// The newest node of each name of each bucket head, found by open addressing. A bucket of a large
// program holds many names, and finding one by walking the bucket would compare most of them; the
// buckets keep their chains, which the index only mirrors.
class NameIndex {
public:
    // `nameHash` is the running hash of the name (pp_hash_step), which the scanner has computed
    // as it read the name.
    HashNode *find(HashNode **bucket, const char *name, int length, uint32_t nameHash) const
    {
        if (slots_.empty())
            return nullptr;
        const uint64_t hash = key_hash(bucket, length, nameHash);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            const Slot &slot = slots_[i];
            if (slot.node == nullptr)
                return nullptr;
            if (slot.hash == hash && slot.node != removed() && names(slot.node, bucket, name, length))
                return slot.node;
        }
    }

    // `node` has just become the newest of its name in its bucket; `nameHash` is the running
    // hash of its name.
    void add(HashNode *node, uint32_t nameHash)
    {
        if ((used_ + removed_ + 1) * 2 >= slots_.size())
            rehash(std::max<std::size_t>(1024, used_ * 4));
        const uint64_t hash = key_hash(node->bucket, node->length, nameHash);
        Slot *free = nullptr;
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot &slot = slots_[i];
            if (slot.node == nullptr) {
                if (free == nullptr) {
                    free = &slot;
                    ++used_;
                } else {
                    --removed_;
                    ++used_;
                }
                *free = {hash, node};
                return;
            }
            if (slot.node == removed()) {
                if (free == nullptr)
                    free = &slot;
            } else if (slot.hash == hash && names(slot.node, node->bucket, node->name, node->length)) {
                slot.node = node;  // the older node of the name stays in its chain only
                return;
            }
        }
    }

    // `node` is about to leave its bucket; an older node of its name, if the chain holds one, takes
    // its place.
    void remove(HashNode *node)
    {
        if (slots_.empty())
            return;
        const uint64_t hash = key_hash(node);
        for (std::size_t i = hash & mask();; i = (i + 1) & mask()) {
            Slot &slot = slots_[i];
            if (slot.node == nullptr)
                return;  // not the newest of its name
            if (slot.node != node)
                continue;
            for (HashNode *older = node->next; older; older = older->next)
                if (older->length == node->length && std::memcmp(older->name, node->name, node->length) == 0) {
                    slot.node = older;
                    return;
                }
            slot.node = removed();
            --used_;
            ++removed_;
            return;
        }
    }

private:
    struct Slot {
        // Kept so that rehash can place the entry again without reading the name.
        uint64_t hash;
        HashNode *node;  // null: never used
    };

    // The mark of a slot whose node left: a search goes on past it.
    static HashNode *removed()
    {
        // Only the address of this node matters; its fields are not used as an entry.
        static HashNode mark{};
        return &mark;
    }

    // The bucket address is part of the key, so equal names in two different macro tables stay
    // separate entries.
    static bool names(const HashNode *node, HashNode **bucket, const char *name, int length)
    {
        return node->bucket == bucket && node->length == length && std::memcmp(node->name, name, length) == 0;
    }

    // Every identifier the scanner meets is looked up, with the running hash that it computed
    // as it read the name: the key mixes that hash, the length and the bucket head, so that the
    // name is not read again. Names of one length that share a running hash share a key; the
    // comparison of the names tells them apart.
    static uint64_t key_hash(HashNode **bucket, int length, uint32_t nameHash)
    {
        uint64_t key = (static_cast<uint64_t>(nameHash) << 32 | static_cast<uint32_t>(length))
                       ^ reinterpret_cast<uintptr_t>(bucket);
        key ^= key >> 33;
        key *= 0xff51afd7ed558ccdu;
        key ^= key >> 33;
        key *= 0xc4ceb9fe1a85ec53u;
        return key ^ (key >> 33);
    }
    static uint64_t key_hash(const HashNode *node)
    {
        return key_hash(node->bucket, node->length, running_hash(node->name, node->length));
    }

    // Valid only for a size that is a power of two: 1024 slots give 1023, and the AND then wraps
    // an index at the end of the table.
    std::size_t mask() const { return slots_.size() - 1; }

    // Rounds the capacity up to a power of two and enters the live nodes again. Marks are dropped,
    // so removed_ starts over at 0.
    void rehash(std::size_t capacity)
    {
        std::size_t size = 1;
        while (size < capacity)
            size *= 2;
        std::vector<Slot> old(size, Slot{0, nullptr});
        // After the swap slots_ is the empty new table, so mask() below already refers to the new
        // size.
        old.swap(slots_);
        used_ = 0;
        removed_ = 0;
        for (const Slot &slot : old) {
            if (slot.node == nullptr || slot.node == removed())
                continue;
            std::size_t i = slot.hash & mask();
            // No name comparison is needed, as the old table held each name of a bucket once.
            while (slots_[i].node != nullptr)
                i = (i + 1) & mask();
            slots_[i] = slot;
            ++used_;
        }
    }

    std::vector<Slot> slots_;  // a power of two of them, at most half of them taken: most
                               // lookups are of names the table does not hold
    std::size_t used_ = 0;
    // Slots holding the removal mark. They still count towards the load limit in add.
    std::size_t removed_ = 0;
};

// Made before main and kept to the end of the process; every identifier the scanner meets is
// looked up in it, with no guard of a first use.
NameIndex *const the_name_index = new NameIndex;

NameIndex &name_index()
{
    return *the_name_index;
}

// Takes the node out of its bucket and of the name index, leaving the table's fingerprint as it
// was.
void unlink_from_table(HashNode *node)
{
    name_index().remove(node);
    if (node->previous)
        node->previous->next = node->next;
    else
        *node->bucket = node->next;
    if (node->next)
        node->next->previous = node->previous;
    node->next = node->previous = nullptr;
}

void unlink_node(HashNode *node)
{
    fingerprint_node_left(node);
    unlink_from_table(node);
}

// Frees an unlinked node, or keeps it until no expansion uses it.
void dispose_node(HashNode *node)
{
    if (node_in_use(node))
        retired_nodes().push_back(node);
    else
        free_node(node);
}

void remove_node(HashNode *node)
{
    unlink_from_table(node);
    dispose_node(node);
}

// Waits until no expansion is running at all, because a retired definition does not record which
// node used it and cannot be checked by itself.
void release_retired()
{
    if (expansions_in_progress())
        return;
    for (HashNode *node : retired_nodes())
        free_node(node);
    retired_nodes().clear();
    for (MacroDef *definition : retired_definitions())
        free_definition(definition);
    retired_definitions().clear();
}

// The name must be followed by some character that cannot be in an identifier, such as the final
// NUL.
int identifier_length(const char *name)
{
    int length = 0;
    while (idchar(name[length]))
        ++length;
    return length;
}

// `hash` is the running hash of the name (pp_hash_step).
HashNode *new_node(const char *name, int length, int32_t type, uint32_t hash)
{
    auto *node = static_cast<HashNode *>(record_allocate(node_size(length)));
    node->name = reinterpret_cast<char *>(node + 1);
    std::memcpy(node->name, name, length);
    node->name[length] = '\0';
    node->length = length;
    node->type = type;
    node->value.definition = nullptr;
    node->bucket = &pp.macro_table[pp_bucket(hash)];
    node->previous = nullptr;
    node->next = *node->bucket;
    if (node->next)
        node->next->previous = node;
    *node->bucket = node;
    name_index().add(node, hash);
    pp_name_filter.add(hash, length);
    return node;
}

// ---------------------------------------------------------------------------------------------
// Body translation.

struct Parameter {
    // Points into the directive text, or at the literal "...", and is not NUL-terminated. The text
    // must outlive the list.
    const char *name;
    int length;
};

// Translates one body, then is thrown away. Parameter names are cut out of the text and recorded
// as references. For F(a,b) with the body "x a + b", the text becomes "x " and " + " plus a
// closing mark, 7 characters in all, with a reference to argument 0 after 2 characters and one to
// argument 1 after 3 more.
class BodyTranslator {
public:
    BodyTranslator(const std::vector<Parameter> &parameters, int nargs, int restArgs)
        : parameters_(parameters), nargs_(nargs), restArgs_(restArgs)
    {
    }

    MacroDef *translate(const char *start, const char *end);

private:
    void translate_ansi(const char *p, const char *end);
    void translate_traditional(const char *p, const char *end);
    int parameter_index(const char *name, int length) const;
    void add_reference(int argno, unsigned char stringify);
    void paste_operator();
    const char *copy_literal(const char *p, const char *end);
    const char *translate_word(const char *p, const char *end);

    // Held by reference: the list must live until translate returns.
    const std::vector<Parameter> &parameters_;
    int nargs_;
    int restArgs_;
    // The expansion text built so far, without the parameter names.
    std::string text_;
    std::vector<PatternRef> references_;
    std::size_t referenceEnd_ = 0;  // text length right after the last reference
    std::size_t floor_ = 0;         // the leading marks, never trimmed by ##
    bool pasteNext_ = false;        // the next reference directly follows ## (or a K&R comment)
    // Set when "//" occurs outside a literal in an ANSI body; it changes how the text is closed.
    bool lineComment_ = false;
};

// Gives the index of the first parameter with this name, -1 for __VA_ARGS__ in a macro declared
// with a bare "...", and -2 for anything else. Callers therefore test for >= -1.
int BodyTranslator::parameter_index(const char *name, int length) const
{
    for (std::size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].length == length && std::memcmp(parameters_[i].name, name, length) == 0)
            return static_cast<int>(i);
    if (restArgs_ == 2 && length == 11 && std::memcmp(name, "__VA_ARGS__", 11) == 0)
        return -1;
    return -2;
}

// Records a reference at the current end of the text. nchars counts from the previous reference,
// so two adjacent parameters give 0 for the second. The pending paste flag is used up here.
void BodyTranslator::add_reference(int argno, unsigned char stringify)
{
    PatternRef ref{};
    ref.stringify = stringify;
    ref.rawBefore = pasteNext_ ? 1 : 0;
    ref.nchars = static_cast<int32_t>(text_.size() - referenceEnd_);
    ref.argno = argno;
    references_.push_back(ref);
    referenceEnd_ = text_.size();
    pasteNext_ = false;
}

// ## with the horizontal space around it disappears; the reference just before it, when it ends
// right there, is pasted raw.
void BodyTranslator::paste_operator()
{
    // Trimming stops at the last reference, whose position is already counted in nchars, and at
    // the leading marks, which end in a blank and would otherwise be cut in half.
    const std::size_t limit = std::max(floor_, referenceEnd_);
    while (text_.size() > limit && hspace(text_.back()))
        text_.pop_back();
    // For "a ## b" the blank after a is trimmed, the text ends at the reference and a becomes raw.
    // For "a x ## b" the x lies between them, so a is left as it is.
    if (!references_.empty() && text_.size() == referenceEnd_)
        references_.back().rawAfter = 1;
    pasteNext_ = true;
}

// Copies a literal with its quotes, so parameter names in it are not replaced. Without a closing
// quote the copy stops at the end of the body.
const char *BodyTranslator::copy_literal(const char *p, const char *end)
{
    const char quote = *p;
    text_ += *p++;
    while (p < end && *p != quote) {
        // Takes the escaped character along, so that \" does not end the literal. A backslash that
        // is the last character is copied as an ordinary one.
        if (*p == '\\' && p + 1 < end)
            text_ += *p++;
        text_ += *p++;
    }
    if (p < end)
        text_ += *p++;
    return p;
}

// A run of identifier characters of the body: a parameter reference, or text copied as it is
// (a run that starts with a digit never names a parameter). Returns the position after it.
const char *BodyTranslator::translate_word(const char *p, const char *end)
{
    const char *name = p;
    while (p < end && idchar(*p))
        ++p;
    const int argno = idstart(*name) ? parameter_index(name, static_cast<int>(p - name)) : -2;
    if (argno >= -1) {
        add_reference(argno, 0);
    } else {
        text_.append(name, static_cast<std::size_t>(p - name));
        pasteNext_ = false;
    }
    return p;
}

// Handles one construct per round. The order of the tests matters: "##" has to be recognised
// before a single "#", and escapes before both.
void BodyTranslator::translate_ansi(const char *p, const char *end)
{
    while (p < end) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            p = copy_literal(p, end);
            pasteNext_ = false;
        } else if (c == '\\' && p + 1 < end) {
            // "\#" puts a plain # into the text without acting as an operator; other escaped pairs
            // keep their backslash.
            if (p[1] != '#')
                text_ += c;
            text_ += p[1];
            p += 2;
            pasteNext_ = false;
        } else if (c == '#' && p + 1 < end && p[1] == '#') {
            paste_operator();
            p += 2;
            while (p < end && hspace(*p))
                ++p;
        } else if (c == '#') {
            unsigned char stringify = '"';
            // "#@" asks for a character constant instead of a string.
            if (++p < end && *p == '@') {
                stringify = '\'';
                ++p;
            }
            while (p < end && hspace(*p))
                ++p;
            // With no parameters, or no identifier after it, the operator is dropped with a
            // warning. The loop goes on at the character after it, which is translated as usual.
            if (nargs_ <= 0 || p == end || !idstart(*p)) {
                warn("OPERMACRO");
                continue;
            }
            const char *name = p;
            while (p < end && idchar(*p))
                ++p;
            const int argno = parameter_index(name, static_cast<int>(p - name));
            if (argno >= -1) {
                add_reference(argno, stringify);
            } else {
                // The word is not a parameter: the # disappears and the word stays as text.
                warn("OPERMACRO");
                text_.append(name, p);
                pasteNext_ = false;
            }
        } else if (idchar(c)) {
            p = translate_word(p, end);
        } else {
            // Only noted here; the comment's characters are still copied into the text.
            if (c == '/' && p + 1 < end && p[1] == '/')
                lineComment_ = true;
            text_ += c;
            ++p;
            if (!hspace(c))
                pasteNext_ = false;
        }
    }
    // Closes the text so that its last token cannot join whatever follows the macro call. After a
    // "//" comment a plain blank is used instead of the mark pair. As a result, even an empty ANSI
    // body has a length of 2.
    text_ += lineComment_ ? std::string(" ") : std::string{MARK_LEAD, MARK_SEPARATOR};
}

// K&R rules: # and ## have no special meaning, a comment does the pasting, and no closing mark is
// added, so an empty body gives an empty text.
void BodyTranslator::translate_traditional(const char *p, const char *end)
{
    while (p < end) {
        const char c = *p;
        if (c == '"' || c == '\'') {
            // Parameters are replaced inside literals too, escaped like a stringized argument.
            const char quote = c;
            text_ += *p++;
            // The opening quote is text as well, so a comment before the literal does not make a
            // reference inside it raw.
            pasteNext_ = false;
            while (p < end && *p != quote) {
                if (*p == '\\' && p + 1 < end) {
                    text_ += *p++;
                    text_ += *p++;
                } else if (idchar(*p)) {
                    // A run that starts with a digit (1x) holds no parameter name.
                    const char *name = p;
                    while (p < end && idchar(*p))
                        ++p;
                    const int argno = idstart(*name) ? parameter_index(name, static_cast<int>(p - name)) : -2;
                    // The quote character is stored as the stringify kind. With parameter x, the
                    // literal "v=x" becomes the text "v= with its opening quote, a reference with
                    // stringify '"', and then the closing quote.
                    if (argno >= -1)
                        add_reference(argno, static_cast<unsigned char>(quote));
                    else
                        text_.append(name, p);
                } else {
                    text_ += *p++;
                }
            }
            if (p < end)
                text_ += *p++;
        } else if (c == '/' && p + 1 < end && p[1] == '*') {
            // A comment disappears; the reference after it is pasted raw.
            p += 2;
            while (p < end && !(p[0] == '*' && p + 1 < end && p[1] == '/'))
                ++p;
            // An unclosed comment swallows the rest of the body.
            p = p < end ? p + 2 : end;
            pasteNext_ = true;
        } else if (c == '\\' && p + 1 < end) {
            text_ += *p++;
            text_ += *p++;
            pasteNext_ = false;
        } else if (idchar(c)) {
            p = translate_word(p, end);
        } else {
            text_ += c;
            ++p;
            // Blanks keep the flag, so a parameter separated from the comment by spaces is still
            // marked raw.
            if (!hspace(c))
                pasteNext_ = false;
        }
    }
}

MacroDef *BodyTranslator::translate(const char *start, const char *end)
{
    while (end > start && space(end[-1]))
        --end;
    for (; start < end && space(*start); ++start) {
        text_ += MARK_LEAD;
        text_ += MARK_SEPARATOR;
    }
    floor_ = text_.size();
    if (pp.traditional)
        translate_traditional(start, end);
    else
        translate_ansi(start, end);

    std::string names;
    for (const Parameter &parameter : parameters_) {
        if (!names.empty())
            names += ", ";
        names.append(parameter.name, parameter.length);
    }
    const auto length = static_cast<int32_t>(text_.size());
    auto *definition = static_cast<MacroDef *>(record_allocate_zeroed(definition_size(length, names.size())));
    definition->nargs = nargs_;
    definition->restArgs = restArgs_;
    definition->length = length;
    definition->expansion = reinterpret_cast<char *>(definition + 1);
    std::memcpy(definition->expansion, text_.data(), text_.size());
    definition->argNames = definition->expansion + length + 1;
    std::memcpy(definition->argNames, names.c_str(), names.size() + 1);
    PatternRef **tail = &definition->pattern;
    for (const PatternRef &ref : references_) {
        auto *stored = static_cast<PatternRef *>(record_allocate(sizeof(PatternRef)));
        *stored = ref;
        stored->next = nullptr;
        *tail = stored;
        tail = &stored->next;
    }
    return definition;
}

MacroDef *collect_expansion(const char *start, const char *end, int nargs,
                            const std::vector<Parameter> &parameters, int restArgs)
{
    return BodyTranslator(parameters, nargs, restArgs).translate(start, end);
}

// ---------------------------------------------------------------------------------------------
// Parameter lists.

struct ParameterList {
    std::vector<Parameter> parameters;
    // 0 for no variadic parameter, 1 for a named one such as "args...", 2 for a bare "...".
    int restArgs = 0;
    // The position after the closing character; set only when the list was read to its end.
    const char *bodyStart = nullptr;
};

const char *skip_hspace(const char *p, const char *end)
{
    while (p < end && hspace(*p))
        ++p;
    return p;
}

// Reads the list after its opening character up to `closer`; false when the directive is
// abandoned.
bool read_parameter_list(const char *p, const char *end, char closer, ParameterList &list)
{
    p = skip_hspace(p, end);
    // An empty list is valid and leaves no parameters, so nargs becomes 0 and not the -1 of an
    // object-like macro.
    if (p < end && *p == closer) {
        list.bodyStart = p + 1;
        return true;
    }
    for (;;) {
        if (p >= end) {
            warn("UNTPARDEF");
            return false;
        }
        // A variadic parameter must be the last. Reaching this point with restArgs set means a
        // comma followed it.
        if (list.restArgs) {
            warn("BADPARDEF", parameter_text("another parameter follow \"...\""));
            return false;
        }
        const char *name = p;
        // Reported for anything but a letter, underscore, dollar or dot, an empty parameter too.
        if (!idstart(*p) && *p != '.')
            warn_bytes("PARASTART", p, end);
        // A bad first character was only reported: "1a" draws the warning and is then read as a
        // parameter. An empty name is rejected further down.
        while (p < end && idchar(*p))
            ++p;
        Parameter parameter{name, static_cast<int>(p - name)};
        if (p < end && *p == '.') {
            const char *dots = p;
            while (p < end && *p == '.')
                ++p;
            // A wrong number of dots is reported, yet the parameter still counts as variadic.
            if (p - dots != 3)
                warn("BADPARDEF", parameter_text("\"...\" expected"));
            // A bare "..." is stored under that name and reached through __VA_ARGS__; "args..." is
            // reached through its own name.
            if (parameter.length == 0) {
                parameter = Parameter{"...", 3};
                list.restArgs = 2;
            } else {
                list.restArgs = 1;
            }
        }
        p = skip_hspace(p, end);
        if (p >= end) {
            warn("UNTPARDEF");
            return false;
        }
        // Stops at input such as "a b", where neither a comma nor the closer follows, and at
        // "a,)", where the second name is empty.
        if (parameter.length == 0 || (*p != ',' && *p != closer)) {
            warn_bytes("BADPARDEF", name, end);
            return false;
        }
        list.parameters.push_back(parameter);
        if (*p == closer) {
            list.bodyStart = p + 1;
            return true;
        }
        p = skip_hspace(p + 1, end);
    }
}

// ---------------------------------------------------------------------------------------------
// Comparison of definitions.

bool splice_at(const char *p, const char *end)
{
    // Needs both characters inside the range; a backslash at the very end is not a splice.
    return p + 1 < end && p[0] == '\\' && p[1] == '\n';
}

// Past white space and backslash-newlines.
const char *skip_white(const char *p, const char *end)
{
    for (;;) {
        if (p < end && space(*p))
            ++p;
        else if (splice_at(p, end))
            p += 2;
        else
            return p;
    }
}

// Back over trailing white space and backslash-newlines.
const char *trim_white(const char *begin, const char *end)
{
    // A newline after a backslash is removed together with it; taking the newline alone would
    // leave the backslash as the last character and end the trimming.
    while (end > begin && space(end[-1]))
        end -= end[-1] == '\n' && end - 1 > begin && end[-2] == '\\' ? 2 : 1;
    return end;
}

// True when the pieces differ. A backslash-newline is ignored and a run of white space (with the
// backslash-newlines in it) matches a run of white space; `first` ignores leading, `last`
// trailing white space and backslash-newlines.
bool pieces_differ(bool first, const char *a, int aLength, const char *b, int bLength, bool last)
{
    const char *aEnd = a + aLength;
    const char *bEnd = b + bLength;
    if (first) {
        a = skip_white(a, aEnd);
        b = skip_white(b, bEnd);
    }
    if (last) {
        // Trimming starts from the already advanced beginning, so a piece of pure white space ends
        // up empty and the two ends cannot cross.
        aEnd = trim_white(a, aEnd);
        bEnd = trim_white(b, bEnd);
    }
    while (a < aEnd && b < bEnd) {
        // Splices are dropped on one side at a time, before the characters are compared, because
        // the other side may have none at this point.
        if (splice_at(a, aEnd)) {
            a += 2;
        } else if (splice_at(b, bEnd)) {
            b += 2;
        } else if (space(*a) && space(*b)) {
            // Both sides must have white space here: "a  b" matches "a b", but "a b" and "ab"
            // differ.
            a = skip_white(a, aEnd);
            b = skip_white(b, bEnd);
        } else if (*a == *b) {
            ++a;
            ++b;
        } else {
            return true;
        }
    }
    // What is left on one side may only be backslash-newlines.
    while (splice_at(a, aEnd))
        a += 2;
    while (splice_at(b, bEnd))
        b += 2;
    // Equal only if both pieces were used up; a remaining character on either side is a
    // difference.
    return a != aEnd || b != bEnd;
}

// Leaves nchars out on purpose, since it changes with the amount of white space, which
// compare_definitions tolerates.
bool same_references(const MacroDef *a, const MacroDef *b)
{
    const PatternRef *x = a->pattern;
    const PatternRef *y = b->pattern;
    for (; x && y; x = x->next, y = y->next)
        if (x->argno != y->argno || x->stringify != y->stringify || x->rawBefore != y->rawBefore
            || x->rawAfter != y->rawAfter)
            return false;
    // The loop ended with at least one null pointer, so the two are equal only when both lists ran
    // out together.
    return x == y;
}

bool same_definition(const MacroDef *a, const MacroDef *b)
{
    return a->nargs == b->nargs && std::strcmp(a->argNames, b->argNames) == 0 && same_references(a, b)
           && compare_definitions(a, b);
}

// Stores a definition of the name; with warnings, a different earlier one, or a predefined name,
// is reported as redefined.
void store_definition(const char *name, int length, MacroDef *definition, bool warnings)
{
    const uint32_t hash = running_hash(name, length);
    HashNode *node = pp_lookup_hashed(name, length, hash);
    if (!node) {
        node = new_node(name, length, HN_MACRO, hash);
        node->value.definition = definition;
        fingerprint_node_entered(node);
        return;
    }
    fingerprint_node_left(node);
    if (holds_definition(node)) {
        MacroDef *old = node->value.definition;
        if (warnings && !same_definition(old, definition))
            warn_bytes("IDENREDEF", name, name + length);
        node->value.definition = definition;
        discard_definition(node, old);
    } else {
        if (warnings && node->type != HN_CONST)
            warn_bytes("IDENREDEF", name, name + length);
        node->type = HN_MACRO;
        node->value.definition = definition;
    }
    fingerprint_node_entered(node);
}

void install_definition(const char *name, int length, MacroDef *definition)
{
    store_definition(name, length, definition, true);
    memo_note_define(name, length, definition);
}

// Removes every node of the name; with warnings, one that is neither a macro nor __STDC__ is
// reported.
void remove_name(const char *name, int length, bool warnings)
{
    while (HashNode *node = pp_lookup(name, length)) {
        if (warnings && node->type != HN_CONST && node->type != HN_MACRO)
            warn_bytes("UNDEFININ", name, name + length);
        pp_remove(node);
    }
}

void undefine_name(const char *name, int length)
{
    if (length == DEFINED_LENGTH && std::memcmp(name, DEFINED_NAME, DEFINED_LENGTH) == 0)
        warn("UNDEFININ", QStringLiteral("defined"));
    remove_name(name, length, true);
    memo_note_undefine(name, length);
}

// Runs a definition on a level of its own (the position of its messages).
void define_on_level(const char *levelName, char *text, int length)
{
    // Without a level nothing is defined.
    PpBuffer *level = push_level();
    if (!level)
        return;
    level->name = const_cast<char *>(levelName);
    level->line = 1;
    level->text = text;
    level->length = length;
    // Placed at the end, so the level has no input left to read; the text is handed to
    // handle_define directly.
    level->position = text + length;
    level->kind = LEVEL_TEMPORARY;
    handle_define(text, text + length, level, nullptr, nullptr);
    pop_level();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

NameFilter pp_name_filter;

int pp_hash(const char *name, int length) { return pp_bucket(running_hash(name, length)); }

HashNode *pp_lookup(const char *name, int length)
{
    if (length < 0)
        length = identifier_length(name);
    return pp_lookup_hashed(name, length, running_hash(name, length));
}

HashNode *pp_lookup_indexed(const char *name, int length, uint32_t hash)
{
    if (!pp.macro_table)
        return nullptr;
    return name_index().find(&pp.macro_table[pp_bucket(hash)], name, length, hash);
}

HashNode *pp_install(const char *name, int length, int32_t type, int32_t constant)
{
    if (length < 0)
        length = identifier_length(name);
    HashNode *node = new_node(name, length, type, running_hash(name, length));
    node->value.constant = constant;
    fingerprint_node_entered(node);
    return node;
}

HashNode *pp_install(const char *name, int length, int32_t type, MacroDef *definition)
{
    if (length < 0)
        length = identifier_length(name);
    HashNode *node = new_node(name, length, type, running_hash(name, length));
    node->value.definition = definition;
    fingerprint_node_entered(node);
    return node;
}

void pp_remove(HashNode *node)
{
    unlink_node(node);
    dispose_node(node);
}

void pp_install_predefined_names()
{
    struct Predefined {
        const char *name;
        int32_t type;
    };
    static const Predefined names[] = {
        {"__LINE__", HN_LINE},         {"__DATE__", HN_DATE},
        {"__FILE__", HN_FILE},         {"__BASE_FILE__", HN_BASE_FILE},
        {"__INCLUDE_LEVEL__", HN_INCLUDE_LEVEL}, {"__TIME__", HN_TIME},
        {"__COUNTER__", HN_COUNTER},   {"__has_include", HN_HAS_INCLUDE},
        {"__has_include_next", HN_HAS_INCLUDE_NEXT}, {"__has_attribute", HN_HAS_ATTRIBUTE},
        {"__has_c_attribute", HN_HAS_C_ATTRIBUTE}, {"__has_builtin", HN_HAS_BUILTIN},
        {"_Pragma", HN_PRAGMA},
    };
    for (const Predefined &entry : names)
        if (!pp_lookup(entry.name))
            pp_install(entry.name, -1, entry.type, 0);
    if (!pp.traditional && !pp_lookup("__STDC__"))
        pp_install("__STDC__", -1, HN_CONST, 0);
}

void pp_undefine_all()
{
    // Each name has one node here (a definition takes over the node of a predefined name), so
    // removing the macro nodes one by one is what an #undef of each name would do, without its
    // look-ups; the caller computes the table's fingerprint afresh.
    for (int bucket = 0; bucket < MACRO_BUCKETS; ++bucket) {
        HashNode *node = pp.macro_table[bucket];
        while (node) {
            HashNode *next = node->next;
            if (node->type == HN_MACRO)
                remove_node(node);
            node = next;
        }
    }
    release_retired();
}

void handle_define(const char *start, const char *end, PpBuffer *, PpBuffer *, const DirectiveEntry *)
{
    const char *p = skip_hspace(start, end);
    const char *name = p;
    while (p < end && idchar(*p))
        ++p;
    const int length = static_cast<int>(p - name);
    if (length == 0)
        warn("INVAMACRO");
    else if (!idstart(*name))
        warn_bytes("INVAMACRO", name, p);
    else if (length == DEFINED_LENGTH && std::memcmp(name, DEFINED_NAME, DEFINED_LENGTH) == 0)
        warn("INVDEFINE");

    ParameterList list;
    int nargs = -1;
    int bracketParams = 0;
    if (p < end && (*p == '(' || *p == '[')) {
        bracketParams = *p == '[';
        if (!read_parameter_list(p + 1, end, bracketParams ? ']' : ')', list))
            return;
        nargs = static_cast<int>(list.parameters.size());
        p = list.bodyStart;
        if (p < end && (*p == ' ' || *p == '\t'))
            ++p;
    } else if (p < end && hspace(*p)) {
        ++p;
    }
    MacroDef *definition = collect_expansion(p, end, nargs, list.parameters, list.restArgs);
    definition->bracketParams = bracketParams;
    install_definition(name, length, definition);
}

void handle_undef(const char *start, const char *end, PpBuffer *, PpBuffer *, const DirectiveEntry *)
{
    const char *name = skip_hspace(start, end);
    const char *p = name;
    while (p < end && idchar(*p))
        ++p;
    undefine_name(name, static_cast<int>(p - name));
}

void pp_define_option(const char *text)
{
    const char *p = text;
    while (idchar(*p))
        ++p;
    // The name must be followed by "=" or the end of the option, so "F(x)=1" is refused.
    if (p == text || (*p != '=' && *p != '\0')) {
        std::string option = std::string("-D") + text;
        warn("MALFOROPT", text_from_bytes(option.c_str()));
        return;
    }
    // Rewrites the option as a #define operand: "A" becomes "A 1", "A=x" becomes "A x", and "A="
    // becomes "A " with an empty body.
    std::string definition(text, p);
    definition += ' ';
    if (*p == '\0') {
        definition += '1';
    } else {
        for (++p; *p; ++p) {
            // A backslash-newline is left out: this step passes the backslash and the loop's own
            // step passes the newline.
            if (p[0] == '\\' && p[1] == '\n')
                ++p;
            else
                definition += *p;
        }
    }
    static char initialization[] = "*Initialization*";
    // The string may go away afterwards, because the stored definition has its own copies of the
    // text and names.
    define_on_level(initialization, &definition[0], static_cast<int>(definition.size()));
}

namespace {

// Where a directive operand written on one line ends: at a "//" comment outside literals and
// block comments, or at the end of the text.
const char *operand_end(const char *text)
{
    const char *p = text;
    while (*p != '\0') {
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            // An escape is stepped over as a pair so that \" does not close the literal; an
            // unclosed literal runs to the end of the text.
            while (*p != '\0' && *p != quote)
                p += (*p == '\\' && p[1] != '\0') ? 2 : 1;
            if (*p != '\0')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            const char *close = std::strstr(p + 2, "*/");
            p = close ? close + 2 : p + std::strlen(p);
        } else if (p[0] == '/' && p[1] == '/') {
            return p;
        } else {
            ++p;
        }
    }
    return p;
}

}  // namespace

void pp_define_if_absent(const char *text)
{
    const char *p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    int length = 0;
    while (length < ABSENT_NAME_LIMIT && idchar(p[length]))
        ++length;
    const HashNode *node = pp_lookup(p, length);
    if (node && node->type == HN_MACRO)
        return;
    // The text may come as written in a file: its comments and continuations go as they do when
    // the directive is read, so that the same definition met there is the same.
    int operandLength = 0;
    char *definition = copy_operand(text, operand_end(text), &directive_table[0], &operandLength);
    handle_define(definition, definition + operandLength, current_level(), nullptr, nullptr);
    xrelease(definition);
}

void pp_undefine(const char *name)
{
    // handle_undef takes writable text, so it gets a copy.
    std::string copy(name);
    handle_undef(&copy[0], &copy[0] + copy.size(), current_level(), nullptr, nullptr);
}

const char *pp_macro_text(const char *name)
{
    const HashNode *node = pp_lookup(name, static_cast<int>(std::strlen(name)));
    if (!node || node->type != HN_MACRO || node->value.definition->length == 0)
        return nullptr;
    return node->value.definition->expansion;
}

// Compares the texts piece by piece between references, so that a difference in spacing does not
// shift the pieces against each other. Which arguments are referenced is left to same_references.
bool compare_definitions(const MacroDef *a, const MacroDef *b)
{
    const char *p1 = a->expansion;
    const char *p2 = b->expansion;
    bool first = true;
    const PatternRef *x = a->pattern;
    const PatternRef *y = b->pattern;
    for (; x && y; x = x->next, y = y->next) {
        // Identical bytes settle the common case; the slower comparison runs only when the pieces
        // are not the same byte for byte.
        const bool same = x->nchars == y->nchars && std::memcmp(p1, p2, x->nchars) == 0;
        if (!same && pieces_differ(first, p1, x->nchars, p2, y->nchars, false))
            return false;
        first = false;
        p1 += x->nchars;
        p2 += y->nchars;
    }
    // One body has more references than the other.
    if (x || y)
        return false;
    // The rest after the last reference. Without references it is the whole text, and white space
    // is ignored at both of its ends.
    return !pieces_differ(first, p1, static_cast<int>(a->expansion + a->length - p1), p2,
                          static_cast<int>(b->expansion + b->length - p2), true);
}

bool macro_calls_in_progress()
{
    return expansions_in_progress();
}

MacroDef *share_definition(MacroDef *definition)
{
    ++definition->holders;
    return definition;
}

void release_definition(MacroDef *definition)
{
    free_definition(definition);
}

void replay_definition(const char *name, int length, MacroDef *definition)
{
    store_definition(name, length, definition, false);
}

void replay_undefinition(const char *name, int length)
{
    remove_name(name, length, false);
}

// Adds an entry per call, so a macro pinned twice needs two unpins.
void pin_macro(HashNode *node)
{
    pinned_nodes().push_back(node);
}

void unpin_macro(HashNode *node)
{
    std::vector<HashNode *> &nodes = pinned_nodes();
    // Searches from the back and erases one entry, leaving outer pins of the same node in place.
    // Retired memory is not freed here; it waits for release_retired.
    for (auto it = nodes.end(); it != nodes.begin();) {
        --it;
        if (*it == node) {
            nodes.erase(it);
            break;
        }
    }
}
