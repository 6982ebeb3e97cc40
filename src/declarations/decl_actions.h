// The actions of the declaration grammar (decl_grammar.y): the raw-text actions that take
// bodies, initialisers, bounds and widths as text, and the actions that build types, members,
// parameters and enumerators into the symbol table. Only the grammar uses them.
#pragma once

#include "declarations/declarations.h"
#include "declarations/symbol_table.h"
#include "declarations/types.h"

namespace decl_actions {

// ---------------------------------------------------------------------------------------------
// Semantic values of the grammar.

// A doubly linked chain (members, parameters, enumerators, table entries) with its last link, so
// that left-recursive rules append in constant time.
template <typename T>
struct Chain {
    T *first;
    T *last;
};

// What a declarator2 reduces to: the symbol being declared, and whether a parenthesised
// declarator was just closed (the next suffix then applies inside it).
struct DeclaratorHolder : CheckedRecord {
    Symbol *symbol;
    int32_t parenthesized;

    DeclaratorHolder(Symbol *symbol, int32_t parenthesized) : symbol(symbol), parenthesized(parenthesized) {}
};

// The same for an abstract declarator, which has a type but no symbol.
struct AbstractHolder : CheckedRecord {
    TypeNode *type;
    int32_t parenthesized;

    AbstractHolder(TypeNode *type, int32_t parenthesized) : type(type), parenthesized(parenthesized) {}
};

// ---------------------------------------------------------------------------------------------
// Actions (numbers are the grammar's rules).

int grammar_token();  // the token reader of the parser

template <typename T>
Chain<T> chain_of(T *item)
{
    return Chain<T>{item, item};
}

template <typename T>
Chain<T> append(Chain<T> chain, T *item)
{
    if (item == nullptr)
        return chain;
    if (chain.first == nullptr)
        return chain_of(item);
    chain.last->next = item;
    item->previous = chain.last;
    chain.last = item;
    return chain;
}

template <typename T>
Chain<T> concatenate(Chain<T> head, Chain<T> tail)
{
    if (head.first == nullptr)
        return tail;
    if (tail.first == nullptr)
        return head;
    head.last->next = tail.first;
    tail.first->previous = head.last;
    return Chain<T>{head.first, tail.last};
}

template <typename T>
Chain<T> no_chain()
{
    return Chain<T>{nullptr, nullptr};
}

// Type fragments. The names and words they are given are interned texts.
TypeNode *compose(TypeNode *left, TypeNode *right);
void discard_type(TypeNode *type);
// The interned spelling of a keyword token that names a type or qualifies one (CHAR, SHORT, INT,
// LONG, SIGNED, UNSIGNED, FLOAT, DOUBLE, INLINE, VOLATILE, CONST, ATOMIC): each declaration
// takes it without interning it again.
const char *keyword_spelling(int token);
TypeNode *integer_type(const char *name, int32_t bits, int32_t isChar);
TypeNode *char_type();
TypeNode *float_type(const char *name);
TypeNode *void_type();
TypeNode *modifier_type(ModifierInfo *modifier, int32_t marked);
ModifierInfo *modifier_word(const char *word);
// _Atomic ( type ): the type qualified _Atomic at its top.
TypeNode *atomic_type(TypeNode *type);
// __int128, __int128_t or __uint128_t, by the word that named it.
TypeNode *int128_type(const char *keyword);
// _BitInt ( width ), signed; `width` as written.
TypeNode *bit_precise_type(const char *keyword, const char *width);
// The qualifier word of _Alignas ( argument ), in the keyword's own spelling.
const char *alignment_word(const char *keyword, const char *argument);
TypeNode *pointer_to(TypeNode *target);
// The pointer chain of `chain` with `pointer` put at its far end: in * const * p the star
// written first is the one the base type attaches to, and the star next to the name is the type
// of p.
TypeNode *pointer_below(TypeNode *chain, TypeNode *pointer);
TypeNode *array_node();  // element missing, bound from pendingBoundText
TypeNode *function_node(Chain<Parameter> parameters);

// Declarations (1-14).
Chain<TableEntry> declare_list(TypeNode *specifiers, Chain<TableEntry> list);                // 3
Chain<TableEntry> start_declarator_list(Symbol *symbol);                                      // 11
Chain<TableEntry> extend_declarator_list(Chain<TableEntry> list, Symbol *symbol);             // 12
Symbol *take_initialiser(Symbol *symbol, bool *textEnded);                                    // 14
void release_entries(Chain<TableEntry> chain);

// Raw text (16, 19, 43, 71, 92, 125, 127, 133, 152).
void skip_raw_text(const char *delimiters);
// The text up to the next ')' at depth 0 (the cursor stays on it), trimmed, on one line.
const char *raw_argument_text();
void take_bound_text(bool blankIsEmpty);
void take_body_text();

// Structs and unions (49-72).
TypeNode *declare_record(int isStruct, const char *tag, Chain<Member> members);
Chain<Member> type_members(TypeNode *specifiers, Chain<Member> members);                     // 58
Chain<Member> anonymous_member(TypeNode *specifier);                                          // 59
// A member declaration without specifiers: its members as declared (60, 61).
Chain<Member> untyped_members(Chain<Member> members);
Chain<Member> member_of(Symbol *symbol);                                                      // 64, 65
Chain<Member> unnamed_bit_field();                                                            // 66
Chain<Member> bit_field_member(Symbol *symbol);                                               // 67
Symbol *pointer_declarator(TypeNode *pointer, Symbol *symbol);                                // 69, 88
Symbol *holder_symbol(DeclaratorHolder *holder);                                              // 68, 87
DeclaratorHolder *new_declarator(const char *name);                                           // 70, 89
DeclaratorHolder *parenthesized_declarator(Symbol *symbol);                                   // 90, 91
DeclaratorHolder *declarator_suffix(DeclaratorHolder *holder, TypeNode *suffix);              // 72, 93-96

// Enumerations (73-86).
TypeNode *declare_enum(const char *tag, Chain<Enumerator> enumerators);
Chain<Enumerator> enumerator_with_value(const char *name, bool *textEnded);                   // 86

// Parameters (103-118).
Chain<Parameter> ellipsis_parameter(Chain<Parameter> list);                                   // 104, 108
Parameter *named_parameter(const char *name);                                                 // 105
Parameter *declared_parameter(TypeNode *specifiers, Symbol *symbol, int32_t storage);         // 111-115
Parameter *abstract_parameter(TypeNode *type, int32_t storage);                               // 116-118

// Abstract declarators (121-132).
TypeNode *holder_type(AbstractHolder *holder);                                                // 122
TypeNode *pointer_abstract(TypeNode *pointer, AbstractHolder *holder);                        // 123
AbstractHolder *abstract_suffix(AbstractHolder *holder, TypeNode *suffix);                    // 128, 131, 132

// K&R declarations (137-145).
Chain<Parameter> typed_declarations(TypeNode *specifiers, Chain<Parameter> list, int32_t storage);
Chain<Parameter> untyped_declarations(Chain<Parameter> list, int32_t storage);
Parameter *declarator_parameter(Symbol *symbol);

// External definitions (148-158).
TableEntry *insert_definition(Chain<TableEntry> chain);
Chain<TableEntry> define_function(TypeNode *specifiers, Symbol *symbol, Chain<Parameter> declarations,
                                  bool withSpecifiers);

// Releases of values the parser discards.
void release_holder(DeclaratorHolder *holder);
void release_abstract(AbstractHolder *holder);
void release_member_chain(Chain<Member> chain);
void release_parameter_chain(Chain<Parameter> chain);
void release_enumerator_chain(Chain<Enumerator> chain);
void release_modifier(ModifierInfo *modifier);
void release_declarator(Symbol *symbol);

}  // namespace decl_actions
