// The type model of analysed declarations: type nodes with their detail records, the chain
// records (members, parameters, enumerators), value texts and symbols.
//
// Every record is allocated with the checked record allocator (operator new of CheckedRecord) and is
// released with delete. All names, tags, scopes, units and texts stored in these records are
// interned texts (intern_text), so two of them are the same text exactly when their addresses
// are equal; the one exception, Member::bitWidthText, is an owned copy.
#pragma once

#include "bigint/pint.h"

#include <cstddef>
#include <cstdint>
#include <string>

struct SymbolTable;

// Records whose storage comes from the checked record allocator (record_allocate): exhaustion
// ends the run through the reporter instead of throwing. A record is deleted as the type it was
// made as (no record type derives from another), so the size given back is the size it took.
struct CheckedRecord {
    static void *operator new(std::size_t size);
    static void operator delete(void *block, std::size_t size);
};

enum TypeKind : int32_t {
    KIND_INTEGER = 0,
    KIND_FLOAT = 1,
    KIND_STRUCT = 2,
    KIND_POINTER = 3,
    KIND_ARRAY = 4,
    KIND_ENUM = 5,
    KIND_UNION = 6,
    KIND_TYPEDEF = 7,
    KIND_FUNCTION = 8,
    KIND_VOID = 9,
    KIND_ELLIPSIS = 10,  // the last parameter of a variadic function
    KIND_MODIFIER = 11,
};

// Storage-class bits of Symbol::storage. SC_TYPEDEF exists only in declaration specifiers: a
// typedef name is recognised by its KIND_TYPEDEF type.
enum StorageClass : int32_t {
    SC_TYPEDEF = 1,
    SC_EXTERN = 2,
    SC_STATIC = 4,
    SC_AUTO = 8,
    SC_REGISTER = 16,
};

struct IntegerInfo;
struct FloatInfo;
struct RecordInfo;
struct PointerInfo;
struct ArrayInfo;
struct EnumInfo;
struct TypedefInfo;
struct FunctionInfo;
struct ModifierInfo;
struct Symbol;

// One node of a type tree.
struct TypeNode : CheckedRecord {
    TypeKind kind;
    void *detail;                   // the kind's detail record; null for void, ellipsis, fragments
    TypeNode *qualifiers = nullptr;  // KIND_MODIFIER chain written after a basic type (int const)

    TypeNode(TypeKind kind, void *detail) : kind(kind), detail(detail) {}

    // The detail record seen as the record of the node's kind (the caller checks the kind).
    IntegerInfo *asInteger() const { return static_cast<IntegerInfo *>(detail); }
    FloatInfo *asFloat() const { return static_cast<FloatInfo *>(detail); }
    RecordInfo *asRecord() const { return static_cast<RecordInfo *>(detail); }
    PointerInfo *asPointer() const { return static_cast<PointerInfo *>(detail); }
    ArrayInfo *asArray() const { return static_cast<ArrayInfo *>(detail); }
    EnumInfo *asEnum() const { return static_cast<EnumInfo *>(detail); }
    TypedefInfo *asTypedef() const { return static_cast<TypedefInfo *>(detail); }
    FunctionInfo *asFunction() const { return static_cast<FunctionInfo *>(detail); }
    ModifierInfo *asModifier() const { return static_cast<ModifierInfo *>(detail); }
};

// A value written after `=`: a leaf holding one text, or a list of elements. Its printed form
// (value_text_image) is the leaf's text, or "{" + elements joined by ", " + "}".
struct ValueText : CheckedRecord {
    bool isList;
    const char *text = nullptr;  // leaf: interned text
    int32_t count = 0;           // list: number of elements
    ValueText *first = nullptr;  // list: first element
    ValueText *next = nullptr;   // the following element of the enclosing list

    explicit ValueText(const char *text) : isList(false), text(text) {}
    ValueText(int32_t count, ValueText *first) : isList(true), count(count), first(first) {}
};

ValueText *copy_value_text(const ValueText *value);  // element by element; null gives null
void release_value_text(ValueText *value);            // with its elements
std::string value_text_image(const ValueText *value);  // "" for null

struct IntegerInfo : CheckedRecord {
    const char *name;  // the specifier words joined by single blanks, e.g. "unsigned long int"
    int32_t bits;      // width in bits: negative for a signed type, positive for an unsigned one
    int32_t isChar;    // 1 for types built from char

    IntegerInfo(const char *name, int32_t bits, int32_t isChar) : name(name), bits(bits), isChar(isChar) {}
};

struct FloatInfo : CheckedRecord {
    const char *name;  // "float", "double", "long double"

    explicit FloatInfo(const char *name) : name(name) {}
};

struct Member;
struct Parameter;
struct Enumerator;

// Detail of a struct or a union.
struct RecordInfo : CheckedRecord {
    const char *tag;  // null for an anonymous struct or union
    int32_t memberCount;
    Member *firstMember;
    Member *lastMember;
    // Layout written with the definition: the interned attribute text that follows its closing
    // brace (packed, aligned), null when none; the #pragma pack value in effect there, 0 for none.
    const char *layout = nullptr;
    int32_t pack = 0;

    RecordInfo(const char *tag, int32_t memberCount, Member *first, Member *last)
        : tag(tag), memberCount(memberCount), firstMember(first), lastMember(last) {}
};

struct PointerInfo : CheckedRecord {
    TypeNode *target;  // null while the pointer is still a fragment

    explicit PointerInfo(TypeNode *target) : target(target) {}
};

struct ArrayInfo : CheckedRecord {
    TypeNode *element;
    const char *boundText;          // interned normalised bound; null for []
    ValueText *initValue = nullptr;  // initialiser of the declared array, owned

    // `boundText` must already be normalised and interned: the grammar passes the result of
    // normalise_bound_text.
    ArrayInfo(TypeNode *element, const char *boundText) : element(element), boundText(boundText) {}
};

struct EnumInfo : CheckedRecord {
    const char *tag;  // null for an anonymous enum
    int32_t count;    // number of enumerators
    Enumerator *firstEnumerator;
    Enumerator *lastEnumerator;
    // Layout written with the definition (packed, aligned): interned attribute text, null when none.
    const char *layout = nullptr;
    // The underlying type written after ':' (enum e : unsigned char { ... }), interned; null when none.
    const char *base = nullptr;

    // Also computes the value text of every enumerator and pushes it on the enumerator-value
    // list (not while collecting_names is set). copy_type builds its copies without this step.
    EnumInfo(const char *tag, int32_t count, Enumerator *first, Enumerator *last);

private:
    friend TypeNode *copy_type(TypeNode *, const TypeNode *, SymbolTable *, int, TypeNode *, const TypeNode *);
    friend class TableCopy;
    explicit EnumInfo(const char *tag) : tag(tag), count(0), firstEnumerator(nullptr), lastEnumerator(nullptr) {}
};

struct TypedefInfo : CheckedRecord {
    const char *name;  // the typedef name, the name of the Symbol the typedef declares
    TypeNode *type;    // the defined type

    TypedefInfo(const char *name, TypeNode *type) : name(name), type(type) {}
};

struct FunctionInfo : CheckedRecord {
    TypeNode *returnType;
    const char *bodyText = nullptr;  // interned body, kept only when the parse keeps bodies
    int32_t defined = 0;             // 1 once a definition with a body was seen
    int32_t paramCount;
    Parameter *firstParam;
    Parameter *lastParam;

    FunctionInfo(TypeNode *returnType, int32_t paramCount, Parameter *first, Parameter *last)
        : returnType(returnType), paramCount(paramCount), firstParam(first), lastParam(last) {}
};

struct ModifierInfo : CheckedRecord {
    const char *word;              // "const", "volatile", "inline", a target word, or merged words
    TypeNode *modified = nullptr;  // the type the modifier applies to
    int32_t applied = 0;           // 1 once composed as the right operand of C_compose_type
    int32_t marked = 0;            // 1 when written with a leading @ or %

    explicit ModifierInfo(const char *word) : word(word) {}
};

// A struct or union member. The symbol's name is null for an unnamed bit-field.
struct Member : CheckedRecord {
    Symbol *symbol;
    Member *next = nullptr;
    Member *previous = nullptr;
    char *bitWidthText = nullptr;  // width as written (owned, xstrdup); null for a plain member
    const char *layout = nullptr;  // interned attributes (packed, aligned) of this member; null when none

    explicit Member(Symbol *symbol) : symbol(symbol) {}
};

// A function parameter. The name may be null (prototype), the type null (identifier list until
// a K&R declaration supplies it).
struct Parameter : CheckedRecord {
    Symbol *symbol;
    Parameter *next = nullptr;
    Parameter *previous = nullptr;

    explicit Parameter(Symbol *symbol) : symbol(symbol) {}
};

// Status of Enumerator::value: the value has not been computed.
constexpr uint8_t ENUM_VALUE_UNKNOWN = 0;

struct Enumerator : CheckedRecord {
    const char *name;
    ValueText *valueText;  // the explicit `= value` (owned), null when none was written
    pint value = pint_zero;
    uint8_t valueStatus = ENUM_VALUE_UNKNOWN;
    Enumerator *next = nullptr;
    Enumerator *previous = nullptr;

    explicit Enumerator(const char *name, ValueText *valueText = nullptr) : name(name), valueText(valueText) {}
};

// The type of a further extern declaration of a symbol (owned by the node).
struct RedeclNode : CheckedRecord {
    RedeclNode *next;
    TypeNode *type;

    RedeclNode(RedeclNode *next, TypeNode *type) : next(next), type(type) {}
};

struct Symbol : CheckedRecord {
    const char *name;   // null for the carrier of a struct, union or enum tag
    TypeNode *type;
    const char *scope;  // the service whose locals are analysed; null at file level
    int32_t storage = 0;              // StorageClass bits
    const char *unit;                 // file the declaration was read from
    RedeclNode *redeclarations = nullptr;  // newest first
    const char *initText = nullptr;   // interned initialiser text after `=`

    // `unit` is taken from current_unit.
    Symbol(const char *name, TypeNode *type, const char *scope);
};

// The unit that new symbols receive: the parse's file, then the file of each line marker met.
// Set by the parse entry and the declaration lexer.
extern const char *current_unit;

// Set while the referenced-name collection is on: enumerations then get no value texts.
extern int32_t collecting_names;

// ---------------------------------------------------------------------------------------------
// Enumerator-value list: the value text of every enumeration constant met so far in the run, in
// the order pushed. The normalisation of array bounds replaces enumeration constants by it.

void push_enumerator_value(const char *name, const char *valueText);
// Seam for a recorder of what a parse reads from the list: called, when installed, with every
// name looked up (interned) and the answer.
extern void (*enumerator_value_lookup_hook)(const char *name, const char *answer);
// The value text pushed last for `name` (any copy of the text), or null. Constant time. The second
// form takes a word of `length` characters inside a longer text.
const char *enumerator_value_text(const char *name);
const char *enumerator_value_text(const char *name, std::size_t length);
int enumerator_value_count();

// `value` as an operand of a longer expression: parenthesised unless it is a single word (a
// number or a name) or already wholly parenthesised, so that "1 << 2" counted on reads
// "(1 << 2)+1" and a bound B * 2 keeps its meaning once B is replaced.
std::string operand_text(const std::string &value);

// ---------------------------------------------------------------------------------------------
// Copying and destruction (type model rules; `table` decides which struct, union, enum and
// typedef nodes are the table's own, see resolve_named_type).

// Copies `source` (null gives null). `target`, when given, is an existing node that receives the
// copy (a table-owned node completed or redefined in place). With `deep`, a struct, union, enum or
// typedef is copied itself; otherwise such nodes are shared. Sub-trees are copied without `deep`.
// A shared struct or union equal to `ownerSource` yields `ownerCopy`.
TypeNode *copy_type(TypeNode *target, const TypeNode *source, SymbolTable *table, int deep,
                    TypeNode *ownerCopy, const TypeNode *ownerSource);

// What destroy_type releases at the top of a tree, besides the nodes it always frees; the flags
// combine with |.
enum TopRelease : unsigned {
    TOP_SHARED = 0,           // a struct, union, enum or typedef at the top belongs to others
    TOP_OWNED_AGGREGATE = 1,  // a struct, union or enum at the top is released
    TOP_OWNED_TYPEDEF = 2,    // a typedef at the top is released
    TOP_FREE_NODE = 4,        // a struct, union, enum or typedef released also frees its node
};
constexpr TopRelease operator|(TopRelease a, TopRelease b)
{
    return static_cast<TopRelease>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}

// Releases what `type` owns (null does nothing). A struct, union or enum is released only with
// TOP_OWNED_AGGREGATE, a typedef only with TOP_OWNED_TYPEDEF; these four keep their node unless
// TOP_FREE_NODE is given. Every other node is always freed with its detail and qualifier chain.
// Sub-trees are destroyed as TOP_SHARED, so shared nodes below the top stay.
void destroy_type(TypeNode *type, SymbolTable *table, TopRelease top = TOP_SHARED);

// Frees a symbol with its redeclaration nodes, destroying its type first unless that type is the
// table's own node; a typedef node naming the symbol itself counts as the symbol's own.
void release_symbol(Symbol *symbol, SymbolTable *table);
// Frees a member or a parameter chain with their symbols (types as in release_symbol).
void release_members(Member *first, SymbolTable *table);
void release_parameters(Parameter *first, SymbolTable *table);
// Frees an enumerator chain with its value texts.
void release_enumerators(Enumerator *first);

// The node reached from `type` by following typedef nodes (null, or null on a typedef cycle).
TypeNode *follow_typedefs(TypeNode *type);

// ---------------------------------------------------------------------------------------------
// Release lists of type nodes whose destruction is deferred.
enum ReleaseList : int {
    RELEASE_COMPOSITION = 0,  // nodes that composition drops
    RELEASE_EXPRESSIONS = 1,  // the type copies of the expression analyser
};

void defer_release(TypeNode *type, ReleaseList list);
// Pops every node of the list, destroying each with destroy_type(node, table) when
// `destroy` is set. Deferred nodes may refer to a table's nodes: release the list before that
// table is cleared.
void release_list(ReleaseList list, SymbolTable *table, int destroy);
// Stack use of a list: the most recently pushed node is popped (null when empty); whether a node
// is on a list.
TypeNode *pop_deferred(ReleaseList list);
bool is_deferred(const TypeNode *type, ReleaseList list);
