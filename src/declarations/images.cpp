// C text of analysed declarations.
//
// A type is imaged as C declarator syntax needs it: the chain of derivations from the declared
// name outwards (pointers, arrays, functions, modifiers) is walked iteratively, pointers growing
// the prefix to the left and arrays and parameter lists growing the suffix to the right, until a
// base type (integer, float, void, struct, union, enum, typedef name) ends it. Only members of an
// aggregate written inline and the parameters of function types recurse; that recursion moves to
// a deep stack after a few hundred levels, and an aggregate already being written is only named.
#include "declarations/images.h"

#include "declarations/symbol_table.h"
#include "preprocessor/deep_stack.h"
#include "preprocessor/lex_context.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Recursion levels run on the usual stack before the image moves to a deep one.
constexpr int SHALLOW_NESTING = 200;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// CONTEXT_STUB_TARGET is listed because image switches a stub parameter to it after its first
// pointer or array. A const behind that first step is therefore dropped as well.
bool drops_const(int context)
{
    return context == CONTEXT_RETURN || context == CONTEXT_STUB_PARAMETER || context == CONTEXT_STUB_TARGET;
}

// The words of a modifier that this context prints, joined by single blanks: "inline" never,
// "const" not in the return-variable and stub-parameter contexts.
std::string printed_words(const char *words, int context)
{
    // A null `words` counts as empty text. As an example, "inline const  int" gives "const int" in
    // the plain context and "int" in the return-variable context.
    std::string printed;
    const char *p = words ? words : "";
    while (*p) {
        while (is_blank(*p))
            ++p;
        const char *start = p;
        while (*p && !is_blank(*p))
            ++p;
        std::string word(start, p);
        // The word is empty when only trailing blanks were left. Skipping it keeps a stray blank
        // out of the joined result.
        if (word.empty() || word == "inline" || (word == "const" && drops_const(context)))
            continue;
        if (!printed.empty())
            printed += ' ';
        printed += word;
    }
    return printed;
}

// The printed words of a qualifier chain (KIND_MODIFIER nodes linked through `modified`).
std::string qualifier_words(const TypeNode *chain, int context)
{
    std::string words;
    // The guard bounds the walk, so a chain that links back to itself still ends after 64 nodes.
    int guard = 0;
    for (const TypeNode *q = chain; q && q->kind == KIND_MODIFIER && q->asModifier() && guard < 64;
         q = q->asModifier()->modified, ++guard) {
        std::string w = printed_words(q->asModifier()->word, context);
        if (w.empty())
            continue;
        if (!words.empty())
            words += ' ';
        words += w;
    }
    return words;
}

// Appends `word` to `text` with one blank between them when `text` does not end with one.
void append_word(std::string &text, const std::string &word)
{
    // An empty word must leave `text` untouched. Callers pass the result of printed_words
    // unchecked, and that is often empty.
    if (word.empty())
        return;
    if (!text.empty() && !is_blank(text.back()) && text.back() != '\n')
        text += ' ';
    text += word;
}

// Looks through modifier nodes but not typedefs. A typedef name stands as a complete base type, so
// an array or function hidden behind one needs no parentheses in the declarator. On a cyclic chain
// the guard ends the walk and a modifier node is returned.
const TypeNode *skip_modifiers(const TypeNode *type)
{
    int guard = 0;
    while (type && type->kind == KIND_MODIFIER && type->asModifier() && guard++ < 1000)
        type = type->asModifier()->modified;
    return type;
}

// The declaration of a name from its three parts: base, a blank, prefix, name, suffix. The blank
// is left out when nothing follows the base (an unnamed parameter, a tag declaration).
std::string join_declaration(const std::string &base, const std::string &prefix, const char *name,
                             const std::string &suffix)
{
    // With base "int", prefix "(*", name "f" and suffix ")[3]" the result is "int (*f)[3]".
    std::string text = base;
    const bool named = name && *name;
    if (named || !prefix.empty() || !suffix.empty()) {
        text += ' ';
        text += prefix;
        if (named)
            text += name;
        text += suffix;
    }
    return text;
}

// A parameter's type as C reads it: a parameter of function type is a pointer to that function.
// `holder` receives the pointer node when one is needed.
struct AdjustedType {
    // `pointer` is built with the address of the `info` beside it, so the holder has to stay in
    // place and alive for as long as the adjusted type is being imaged.
    PointerInfo info{nullptr};
    TypeNode pointer{KIND_POINTER, &info};
};

// Returns either `type` itself or a node inside `holder`, so the result must not outlive the
// holder. Only a direct function node is adjusted; a typedef of a function type keeps its name.
const TypeNode *parameter_type(const TypeNode *type, AdjustedType &holder)
{
    if (type && type->kind == KIND_FUNCTION) {
        holder.info.target = const_cast<TypeNode *>(type);
        return &holder.pointer;
    }
    return type;
}

// Writes a type into three strings that the caller joins around the declared name: base, prefix
// (left of the name) and suffix (right of it). Nesting count and the set of open aggregates belong
// to the object, so all nested images of one declaration must go through the same Imager.
class Imager {
public:
    explicit Imager(const char *indentText) : indent_(indentText ? indentText : "") {}

    // Appends to `base` and `suffix` and inserts in front of `prefix`, so callers normally pass
    // empty strings. `depth` is the number of tabs before the members of an aggregate written
    // inline.
    void image(const TypeNode *type, std::string &base, std::string &prefix, std::string &suffix,
               bool inlineAggregates, int depth, int context);

    // Image of a nested type (a member or a parameter), on a deep stack past SHALLOW_NESTING.
    void nested_image(const TypeNode *type, std::string &base, std::string &prefix,
                      std::string &suffix, bool inlineAggregates, int depth, int context);

    std::string parameter_list(const FunctionInfo *function);

private:
    void base_image(const TypeNode *type, std::string &base, bool inlineAggregates, int depth,
                    int context);
    void record_definition(const TypeNode *type, std::string &base, int depth);
    void enum_definition(const TypeNode *type, std::string &base, int depth);
    // Negative counts are clamped because the closing brace asks for `depth - 1`, and a negative
    // number converted to a string length would be enormous.
    std::string line_start(int tabs) const { return indent_ + std::string(tabs > 0 ? tabs : 0, '\t'); }
    std::string bound_of(const ArrayInfo *array, int context);

    std::string indent_;
    // Calls of nested_image now in progress, not the indentation depth.
    int nesting_ = 0;
    std::unordered_set<const TypeNode *> defining_;  // aggregates whose members are being written
};

// The arguments of Imager::image, packed to pass through the single void pointer that
// run_with_deep_stack hands on. The strings stay the caller's, so the image is written straight
// into them.
struct NestedCall {
    Imager *imager;
    const TypeNode *type;
    std::string *base, *prefix, *suffix;
    bool inlineAggregates;
    int depth, context;
};

// Runs on the deep stack and unpacks the NestedCall made by nested_image.
void run_nested(void *argument)
{
    auto *call = static_cast<NestedCall *>(argument);
    call->imager->image(call->type, *call->base, *call->prefix, *call->suffix, call->inlineAggregates,
                        call->depth, call->context);
}

void Imager::nested_image(const TypeNode *type, std::string &base, std::string &prefix,
                          std::string &suffix, bool inlineAggregates, int depth, int context)
{
    ++nesting_;
    // The test is for equality so that the switch happens once on the way down: level 200 moves to
    // the deep stack, and levels 201 and beyond are already running on it.
    if (nesting_ == SHALLOW_NESTING) {
        NestedCall call{this, type, &base, &prefix, &suffix, inlineAggregates, depth, context};
        run_with_deep_stack(run_nested, &call);
    } else {
        image(type, base, prefix, suffix, inlineAggregates, depth, context);
    }
    // Undoing the count lets the next member or parameter at this level start from the same
    // nesting as its sibling.
    --nesting_;
}

// Picks the text between the brackets in a fixed order: the bound as written, then the element
// count of the initialiser, then "10" for the two stub contexts, and otherwise nothing, which
// leaves "[]".
std::string Imager::bound_of(const ArrayInfo *array, int context)
{
    if (array->boundText) {
        std::string bound = array->boundText;
        bool blank = true;
        for (char &c : bound) {
            // Line breaks and tabs become blanks so that the declarator stays on one line. A bound
            // with nothing but such characters is replaced by "100" below.
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
            if (c != ' ')
                blank = false;
        }
        return blank ? std::string("100") : bound;
    }
    if (array->initValue) {
        const std::string value = value_text_image(array->initValue);
        const int count = initialiser_element_count(value.c_str(), array->element);
        // A count of -1 means the initialiser gave no usable number, and the choice falls through
        // to the context.
        if (count > 0)
            return std::to_string(count);
    }
    if (context == CONTEXT_STUB || context == CONTEXT_STUB_PARAMETER)
        return "10";
    return std::string();
}

// Follows the type from the declared name towards its base. For `char *(*f)[3]` the first pointer
// gives the piece "(*" and the suffix ")", the array extends the suffix to ")[3]", the second
// pointer gives "*", and "char" ends the walk. The pieces joined in reverse make the prefix "*(*".
void Imager::image(const TypeNode *type, std::string &base, std::string &prefix, std::string &suffix,
                   bool inlineAggregates, int depth, int context)
{
    // Pointer pieces from the name outwards; the prefix reads them from the outermost in.
    std::vector<std::string> pieces;
    std::string after;  // modifier words written after the type they qualify
    const TypeNode *node = type;
    for (;;) {
        // A missing type reads as int. The branches below set `node` to null when a node lacks its
        // details, and so end up here too.
        if (!node) {
            append_word(base, "int");
            break;
        }
        if (node->kind == KIND_POINTER) {
            const TypeNode *target = node->asPointer() ? node->asPointer()->target : nullptr;
            // This block applies only to the first pointer of a stub parameter, since each way out
            // of it either ends the walk or changes the context.
            if (context == CONTEXT_STUB_PARAMETER) {
                if (is_signed_char_type(target)) {
                    // Strings of a tested parameter become 200-character arrays.
                    append_word(base, "char ");
                    suffix += "[200]";
                    break;
                }
                // The pointer itself is left out and its target declared instead: `const int *p`
                // becomes `int p`, and `int **p` becomes `int *p`. call_text adds the matching
                // "&", using the same predicate.
                if (is_declared_by_target(node)) {
                    node = target;
                    context = CONTEXT_STUB_TARGET;
                    continue;
                }
                // Pointers to void, to opaque records, to arrays and to functions keep their star.
                // From here on const is printed again, because the target is not the object being
                // declared.
                context = CONTEXT_PLAIN;
            }
            std::string piece = "*";
            const std::string words = qualifier_words(node->qualifiers, context);
            if (!words.empty())
                piece += " " + words + " ";
            // Brackets and parameter lists bind tighter than "*", so a pointer to an array or
            // function needs parentheses. The closing one goes into the suffix now, before the
            // next turn of the loop appends the bound or parameters that must follow it.
            const TypeNode *inner = skip_modifiers(target);
            if (inner && (inner->kind == KIND_ARRAY || inner->kind == KIND_FUNCTION)) {
                piece.insert(0, "(");
                suffix += ")";
            }
            pieces.push_back(std::move(piece));
            node = target;
            continue;
        }
        if (node->kind == KIND_ARRAY) {
            const ArrayInfo *array = node->asArray();
            if (!array) {
                node = nullptr;
                continue;
            }
            suffix += "[" + bound_of(array, context) + "]";
            // The array was the declared object, so its elements count as targets: a pointer
            // element keeps its star, while const is still dropped.
            if (context == CONTEXT_STUB_PARAMETER)
                context = CONTEXT_STUB_TARGET;
            node = array->element;
            continue;
        }
        if (node->kind == KIND_FUNCTION) {
            const FunctionInfo *function = node->asFunction();
            if (!function) {
                node = nullptr;
                continue;
            }
            suffix += "(" + parameter_list(function) + ")";
            // A function without a return type leaves `node` null, which the top of the loop
            // writes as int.
            node = function->returnType;
            continue;
        }
        if (node->kind == KIND_MODIFIER) {
            const ModifierInfo *modifier = node->asModifier();
            if (!modifier) {
                node = nullptr;
                continue;
            }
            const std::string words = printed_words(modifier->word, context);
            // Words marked as applied wait in `after` until the base is known, so they land behind
            // the type name; the others go in front of it.
            if (modifier->applied)
                append_word(after, words);
            else
                append_word(base, words);
            if (!modifier->modified)
                break;  // a modifier alone qualifies nothing
            node = modifier->modified;
            continue;
        }
        base_image(node, base, inlineAggregates, depth, context);
        break;
    }
    append_word(base, after);
    std::string outer;
    // The piece found last belongs furthest from the name, hence the reverse order. Inserting at
    // the front keeps any text already in `prefix` next to the name.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        outer += *piece;
    prefix.insert(0, outer);
}

// Ends the walk of image with the innermost type. Aggregates leave a trailing blank in `base`,
// which append_word recognises, so no second one is added before a following modifier.
void Imager::base_image(const TypeNode *type, std::string &base, bool inlineAggregates, int depth,
                        int context)
{
    switch (type->kind) {
    case KIND_INTEGER:
    case KIND_FLOAT:
    case KIND_VOID: {
        const char *name = type->kind == KIND_VOID ? "void"
                           : type->kind == KIND_INTEGER ? (type->asInteger() ? type->asInteger()->name : "int")
                                                        : (type->asFloat() ? type->asFloat()->name : "double");
        append_word(base, name ? name : "int");
        // Qualifiers kept on the base node itself are written behind its name, as in "int const".
        append_word(base, qualifier_words(type->qualifiers, context));
        break;
    }
    case KIND_ELLIPSIS:
        append_word(base, "...");
        break;
    case KIND_TYPEDEF:
        // A typedef is printed by name and never expanded here; only declaration_body goes through
        // to the type it stands for, when it declares the typedef itself.
        append_word(base, type->asTypedef() && type->asTypedef()->name ? type->asTypedef()->name : "int");
        break;
    case KIND_STRUCT:
    case KIND_UNION: {
        const RecordInfo *record = type->asRecord();
        append_word(base, type->kind == KIND_STRUCT ? "struct " : "union ");
        if (!record)
            break;
        if (record->tag) {
            base += record->tag;
            base += ' ';
        }
        // An untagged aggregate has no name to refer to it by, so its members are written even
        // when inlining is off. The `defining_` test stops a type that contains a path back to
        // itself from being expanded without end.
        if ((inlineAggregates || !record->tag) && record->firstMember && !defining_.count(type))
            record_definition(type, base, depth);
        break;
    }
    case KIND_ENUM: {
        const EnumInfo *info = type->asEnum();
        append_word(base, "enum ");
        if (!info)
            break;
        if (info->tag) {
            base += info->tag;
            base += ' ';
        }
        // No check against `defining_` is needed, since enumerators carry no types that could lead
        // back here.
        if ((inlineAggregates || !info->tag) && info->firstEnumerator)
            enum_definition(type, base, depth);
        break;
    }
    default:
        break;  // kinds outside the model image as nothing
    }
}

void Imager::record_definition(const TypeNode *type, std::string &base, int depth)
{
    const RecordInfo *record = type->asRecord();
    // Must come before the members are imaged, because they may reach this type again. The erase
    // at the end allows a later, separate use of the type to be written out.
    defining_.insert(type);
    base += "{\n";
    for (const Member *member = record->firstMember; member; member = member->next) {
        const Symbol *symbol = member->symbol;
        const char *name = symbol && symbol->name ? symbol->name : "";
        const TypeNode *memberType = symbol ? symbol->type : nullptr;
        base += line_start(depth);
        // Catches only a direct pointer to this very node; links through a typedef or a modifier
        // take the general route below.
        if (record->tag && memberType && memberType->kind == KIND_POINTER && memberType->asPointer() &&
            memberType->asPointer()->target == type) {
            // A link to the aggregate itself.
            base += std::string(type->kind == KIND_STRUCT ? "struct " : "union ") + record->tag + " *" + name;
        } else {
            std::string memberBase, memberPrefix, memberSuffix;
            // Inlining is turned off for members, so tagged aggregates are only named while
            // untagged ones are written out one tab deeper.
            nested_image(memberType, memberBase, memberPrefix, memberSuffix, false, depth + 1, CONTEXT_PLAIN);
            base += join_declaration(memberBase, memberPrefix, name, memberSuffix);
        }
        if (member->bitWidthText) {
            int leading = 0, length = 0;
            const char *width = member->bitWidthText;
            // Trims the blanks around the width, so " 3 " is printed as " : 3". The scan stops at
            // the terminator, which is not a blank, so an all-blank text gives length 0.
            while (is_blank(width[leading]))
                ++leading;
            length = static_cast<int>(std::strlen(width + leading));
            while (length > 0 && is_blank(width[leading + length - 1]))
                --length;
            base += " : ";
            base.append(width + leading, length);
        }
        base += ";\n";
    }
    // Members sit at `depth` tabs and the brace one less: at depth 1 it lines up with the indent
    // text alone.
    base += line_start(depth - 1) + "}";
    defining_.erase(type);
}

// The caller has checked that the details and the first enumerator exist; both are used here
// without a test.
void Imager::enum_definition(const TypeNode *type, std::string &base, int depth)
{
    base += "{\n";
    for (const Enumerator *e = type->asEnum()->firstEnumerator; e; e = e->next) {
        // The separator goes before each enumerator except the first, which leaves no comma behind
        // the last.
        if (e != type->asEnum()->firstEnumerator)
            base += ",\n";
        base += line_start(depth);
        base += e->name ? e->name : "";
        // Only enumerators with a stored value text get an explicit value; the others rely on C
        // counting on from the one before.
        if (e->valueText)
            base += " = " + value_text_image(e->valueText);
    }
    base += "\n" + line_start(depth - 1) + "}";
}

// The parameters of a function type in a nested declarator: each declared in plain C, an unnamed
// one by its type alone.
std::string Imager::parameter_list(const FunctionInfo *function)
{
    std::string list;
    for (const Parameter *p = function->firstParam; p; p = p->next) {
        if (p != function->firstParam)
            list += ", ";
        const Symbol *symbol = p->symbol;
        // A fresh holder for each parameter: parameter_type may return a node inside it, and that
        // node is read during nested_image.
        AdjustedType holder;
        std::string b, pre, suf;
        nested_image(parameter_type(symbol ? symbol->type : nullptr, holder), b, pre, suf, false, 1,
                     CONTEXT_PLAIN);
        list += join_declaration(b, pre, symbol ? symbol->name : nullptr, suf);
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Declaration forms.

bool is_void_type(const TypeNode *type)
{
    // Typedefs of void count as void. A missing type does not, which matches its being imaged as
    // int.
    const TypeNode *stripped = strip_type(type);
    return stripped && stripped->kind == KIND_VOID;
}

// Asks about the outermost level only. `const char *` is not const by this test, but its target
// is, so stub_parameters passes the target. Typedefs are followed because const may be hidden in
// their definition.
bool is_const_qualified(const TypeNode *type)
{
    // Bounds the walk in case typedefs or modifiers form a cycle.
    int guard = 0;
    while (type && guard++ < 100000) {
        if (type->kind == KIND_MODIFIER) {
            const ModifierInfo *m = type->asModifier();
            if (!m)
                return false;
            if (m->word && std::strstr(m->word, "const"))
                return true;
            type = m->modified;
        } else if (type->kind == KIND_TYPEDEF) {
            type = type->asTypedef() ? type->asTypedef()->type : nullptr;
        } else {
            for (const TypeNode *q = type->qualifiers; q && q->kind == KIND_MODIFIER && q->asModifier();
                 q = q->asModifier()->modified)
                if (q->asModifier()->word && std::strstr(q->asModifier()->word, "const"))
                    return true;
            return false;
        }
    }
    return false;
}

// Recognises the lone void of `f(void)`, which stands for an empty parameter list. A void
// parameter that has a name does not match.
bool is_unnamed_void(const Parameter *p)
{
    return p->symbol && !p->symbol->name && is_void_type(p->symbol->type);
}

bool is_ellipsis(const Parameter *p)
{
    return p->symbol && p->symbol->type && p->symbol->type->kind == KIND_ELLIPSIS;
}

// The name of a parameter in a call or a stub: an unnamed one (neither void nor "...") is named
// "p" + its position among such parameters, and keeps that name.
const char *parameter_name(Parameter *p, int &unnamed)
{
    if (!p->symbol)
        return "";
    if (!p->symbol->name) {
        // The new name is stored in the symbol, so a stub and a call produced later agree on it.
        // For `(int, char c, long)` the names are p1, c and p2, as only unnamed parameters advance
        // the counter.
        const std::string name = "p" + std::to_string(++unnamed);
        p->symbol->name = intern_text(name.c_str());
    }
    return p->symbol->name;
}

// Gives at most one word, the first match in this order when several bits are set. The trailing
// blank is part of the result; declaration_text looks for "extern " including it.
std::string storage_word(int32_t storage)
{
    if (storage & SC_STATIC)
        return "static ";
    if (storage & SC_EXTERN)
        return "extern ";
    if (storage & SC_AUTO)
        return "auto ";
    if (storage & SC_REGISTER)
        return "register ";
    return std::string();
}

// Tells the symbol that defines a typedef from a variable declared with it, as both have a typedef
// node as their type. For `typedef int T` the names agree; for `T x` they differ.
bool is_own_typedef(const Symbol *symbol)
{
    const TypeNode *type = symbol->type;
    if (!type || type->kind != KIND_TYPEDEF || !type->asTypedef() || !symbol->name)
        return false;
    const char *defined = type->asTypedef()->name;
    return defined == symbol->name || (defined && std::strcmp(defined, symbol->name) == 0);
}

struct ReturnImage {
    std::string base, prefix, suffix;
};

// The parts stay separate because the function's name and parameter list have to go between prefix
// and suffix.
ReturnImage return_image(Imager &imager, const FunctionInfo *function, int context)
{
    ReturnImage r;
    imager.image(function->returnType, r.base, r.prefix, r.suffix, false, 1, context);
    return r;
}

std::string prototype_parameters(Imager &imager, const Symbol *symbol, const FunctionInfo *function)
{
    if (!ansi)
        return "()";
    // A declaration written without a parameter list says nothing of its parameters: "(void)"
    // would refuse the arguments of every call.
    if (!function->firstParam && !function->defined)
        return "()";
    // Comparing first and last parameter makes sure the unnamed void is the only one.
    if (!function->firstParam || (function->firstParam == function->lastParam && is_unnamed_void(function->firstParam)))
        return "(void)";
    (void)symbol;
    return "(" + imager.parameter_list(function) + ")";
}

// Writes each parameter with a mode word between the declarator's prefix and the name. Giving
// names to unnamed parameters changes their symbols, which is why `function` is not const.
std::string stub_parameters(Imager &imager, const Symbol *symbol, FunctionInfo *function, const char *name)
{
    std::string list;
    int unnamed = 0;
    for (Parameter *p = function->firstParam; p; p = p->next) {
        if (p != function->firstParam)
            list += ", ";
        if (is_ellipsis(p)) {
            list += "...";
            continue;
        }
        if (is_unnamed_void(p)) {
            // A void beside other parameters is reported as inconsistent, yet still written to the
            // list.
            if (function->paramCount > 1)
                analyser_report(3, "PARAMINCO", name ? name : "", symbol->unit, 0);
            list += "void";
            continue;
        }
        const char *parameterName = parameter_name(p, unnamed);
        AdjustedType holder;
        const TypeNode *type = parameter_type(p->symbol->type, holder);
        std::string b, pre, suf;
        const char *mode = "_in";
        if (type && type->kind == KIND_POINTER) {
            const TypeNode *target = type->asPointer() ? type->asPointer()->target : nullptr;
            const TypeNode *stripped = strip_type(target);
            // A pointer to a function gets no mode word and is declared in the usual way by
            // join_declaration.
            if (stripped && stripped->kind == KIND_FUNCTION) {
                mode = "";
            } else if (stripped && stripped->kind != KIND_VOID && !is_const_qualified(target) &&
                       !is_opaque_pointer(type)) {
                mode = "_inout";
                if (is_signed_char_type(target)) {
                    b = "char";
                    suf = "[200]";
                } else {
                    // The target is imaged in place of the pointer, so the parameter is declared
                    // one level down: `int *n` turns into an int named n with "_inout".
                    imager.image(target, b, pre, suf, false, 1, CONTEXT_STUB);
                }
            }
        }
        // An empty base means that the block above has not written the declaration, so the pointer
        // or value type itself is imaged.
        if (b.empty())
            imager.image(type, b, pre, suf, false, 1, CONTEXT_STUB);
        if (*mode)
            list += b + " " + pre + " " + mode + " " + parameterName + suf;
        else
            list += join_declaration(b, pre, parameterName, suf);
    }
    return list;
}

std::string call_text(Symbol *symbol, FunctionInfo *function, const char *name)
{
    std::string text;
    // The variable name has to match the one built for FORM_RETURN_VARIABLE, so both forms must be
    // asked for with the same `name`.
    if (!is_void_type(function->returnType))
        text = std::string("ret_") + (name ? name : "") + " = ";
    text += symbol->name ? symbol->name : "";
    text += "(";
    bool first = true;
    int unnamed = 0;
    for (Parameter *p = function->firstParam; p; p = p->next) {
        // Skipped parameters may come first in the list, so the separator depends on `first` and
        // not on the position of the parameter.
        if (is_ellipsis(p) || is_unnamed_void(p))
            continue;
        const char *parameterName = parameter_name(p, unnamed);
        if (!first)
            text += ", ";
        first = false;
        // Parameters that image declares by their target in the stub-parameter context are
        // objects, so the call passes their address. Character arrays and plain arrays decay to
        // pointers and need no "&".
        if (is_declared_by_target(p->symbol->type))
            text += "&";
        text += parameterName;
    }
    return text + ")";
}

// The declaration proper of `symbol` in `form` (empty when the form gives none).
std::string declaration_body(Imager &imager, Symbol *symbol, const char *name, int form, bool inlineAggregates)
{
    const int context = form == FORM_RETURN_VARIABLE ? CONTEXT_RETURN
                        : form == FORM_STUB          ? CONTEXT_STUB
                        : form == FORM_STUB_PARAMETER ? CONTEXT_STUB_PARAMETER
                                                      : CONTEXT_PLAIN;
    TypeNode *type = symbol->type;
    // Without a type there is nothing to image, and the bare name is returned.
    if (!type)
        return symbol->name ? symbol->name : "";
    std::string base, prefix, suffix;
    switch (type->kind) {
    case KIND_TYPEDEF:
        // The definition is written from the type behind the typedef. Any other symbol of typedef
        // type leaves the switch and is declared with the typedef's name.
        if (is_own_typedef(symbol)) {
            imager.image(type->asTypedef()->type, base, prefix, suffix, inlineAggregates, 1, context);
            return "typedef " + join_declaration(base, prefix, symbol->name, suffix);
        }
        break;
    case KIND_VOID:
        return std::string("void ") + (symbol->name ? symbol->name : "");
    case KIND_ELLIPSIS:
        return std::string();
    case KIND_FUNCTION: {
        FunctionInfo *function = type->asFunction();
        if (!function)
            return std::string();
        if (form == FORM_STUB_PARAMETER) {
            // A parameter of function type is a pointer to the function.
            AdjustedType holder;
            imager.image(parameter_type(type, holder), base, prefix, suffix, false, 1, CONTEXT_PLAIN);
            return join_declaration(base, prefix, symbol->name, suffix);
        }
        if (form == FORM_RETURN_VARIABLE) {
            // A void function has no result to hold. The empty text makes declaration_text give no
            // output at all, not even a semicolon.
            if (is_void_type(function->returnType))
                return std::string();
            const ReturnImage r = return_image(imager, function, context);
            return join_declaration(r.base, r.prefix, (std::string("ret_") + (name ? name : "")).c_str(), r.suffix);
        }
        if (form == FORM_CALL)
            return call_text(symbol, function, name);
        if (form == FORM_PROTOTYPE || form == FORM_STUB) {
            const ReturnImage r = return_image(imager, function, context);
            const std::string parameters = form == FORM_PROTOTYPE
                                               ? prototype_parameters(imager, symbol, function)
                                               : "(" + stub_parameters(imager, symbol, function, name) + ")";
            // The parameter list goes directly behind the name and before the return type's
            // suffix. A function f returning a pointer to int[3] comes out as `int (*f(void))[3]`.
            return r.base + " " + r.prefix + (symbol->name ? symbol->name : "") + parameters + r.suffix;
        }
        return std::string();
    }
    default:
        break;
    }
    imager.image(type, base, prefix, suffix, inlineAggregates, 1, context);
    if (collecting_names && type->kind == KIND_ARRAY) {
        // A later extern declaration may know the bound that this one leaves out.
        for (const RedeclNode *r = symbol->redeclarations; r; r = r->next) {
            if (!r->type || r->type->kind != KIND_ARRAY)
                continue;
            std::string b, p, s;
            imager.image(r->type, b, p, s, false, 1, context);
            // The longer suffix wins, so "[10]" from a redeclaration replaces "[]".
            if (s.size() > suffix.size())
                suffix = s;
        }
    }
    return join_declaration(base, prefix, symbol->name, suffix);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const TypeNode *strip_type(const TypeNode *type)
{
    // Brent's cycle detection over typedef and modifier nodes.
    const TypeNode *mark = type;
    // `mark` moves forward after steps 1, 3, 7 and so on, with the distance doubling each time. If
    // the nodes form a cycle, the walk meets the mark again and null is returned, so callers must
    // allow for null even when given a type.
    int power = 1, length = 0;
    while (type && (type->kind == KIND_TYPEDEF || type->kind == KIND_MODIFIER)) {
        if (type->kind == KIND_TYPEDEF)
            type = type->asTypedef() ? type->asTypedef()->type : nullptr;
        else
            type = type->asModifier() ? type->asModifier()->modified : nullptr;
        if (type == mark)
            return nullptr;
        if (++length == power) {
            mark = type;
            power *= 2;
            length = 0;
        }
    }
    return type;
}

bool is_signed_char_type(const TypeNode *type)
{
    const TypeNode *stripped = strip_type(type);
    // Negative `bits` is required, so a character type with a positive value there is not treated
    // as a string.
    return stripped && stripped->kind == KIND_INTEGER && stripped->asInteger() &&
           stripped->asInteger()->isChar && stripped->asInteger()->bits < 0;
}

// True for a pointer to a struct or union with no members known, of which no object can be
// declared. The pointer must be direct; a typedef naming a pointer type is not followed.
bool is_opaque_pointer(const TypeNode *type)
{
    if (!type || type->kind != KIND_POINTER || !type->asPointer())
        return false;
    const TypeNode *target = strip_type(type->asPointer()->target);
    return target && (target->kind == KIND_STRUCT || target->kind == KIND_UNION) &&
           (!target->asRecord() || !target->asRecord()->firstMember);
}

// Image and call_text both depend on this answer: one drops the pointer and the other adds "&".
// Changing the rule changes declarations and calls together, and they have to stay in step.
bool is_declared_by_target(const TypeNode *type)
{
    if (!type || type->kind != KIND_POINTER || !type->asPointer())
        return false;
    const TypeNode *target = type->asPointer()->target;
    if (is_signed_char_type(target) || is_opaque_pointer(type))
        return false;
    const TypeNode *stripped = strip_type(target);
    return stripped && stripped->kind != KIND_ARRAY && stripped->kind != KIND_FUNCTION &&
           stripped->kind != KIND_VOID;
}

// Appends to what the strings already hold and does not clear them. Each call starts with a new
// Imager, so no aggregate counts as already being written.
void type_image(const TypeNode *type, std::string &base, std::string &prefix, std::string &suffix,
                bool inlineAggregates, const char *indentText, int depth, int context)
{
    Imager imager(indentText);
    imager.image(type, base, prefix, suffix, inlineAggregates, depth, context);
}

void declaration_text(Symbol *symbol, std::string &out, const char *name, int form, bool inlineAggregates,
                      bool storageWords, const char *prefix, const char *indentText)
{
    // Clearing first means that a null symbol or a form without text leaves `out` empty and not
    // with its old contents.
    out.clear();
    if (!symbol)
        return;
    Imager imager(indentText ? indentText : prefix);
    const std::string body = declaration_body(imager, symbol, name, form, inlineAggregates);
    if (body.empty())
        return;
    const std::string word = storageWords ? storage_word(symbol->storage) : std::string();
    // A storage word takes the place of `prefix`; the prefix is printed only when there is no such
    // word.
    out = word.empty() ? std::string(prefix ? prefix : "") : word;
    out += body;
    // An initialiser would turn an extern declaration into a definition, so it is left out. The
    // test reads the finished text and thus also covers a `prefix` that begins with "extern ".
    if (symbol->initText && out.compare(0, 7, "extern ") != 0)
        out += std::string(" = ") + symbol->initText + ";";
    else
        out += ";";
}

std::string declaration_text(Symbol *symbol, const char *name, int form, bool inlineAggregates,
                             bool storageWords, const char *prefix, const char *indentText)
{
    std::string out;
    declaration_text(symbol, out, name, form, inlineAggregates, storageWords, prefix, indentText);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Element counts of initialisers.

int initialiser_element_count(const char *text, const TypeNode *elementType)
{
    // Stand-in until the expression analyser is linked: counts the top-level elements of a
    // braced list.
    (void)elementType;
    if (!text)
        return -1;
    while (is_blank(*text))
        ++text;
    if (!*text)
        return -1;
    if (*text != '{')
        return 1;
    // `level` is 1 directly inside the outer braces, and only commas there separate elements.
    // `element` records whether anything stood since the last one, so a trailing comma adds
    // nothing: "{1, {2, 3}, 4,}" counts 3.
    int count = 0, level = 0;
    bool element = false;
    for (const char *p = text; *p; ++p) {
        if (*p == '{' || *p == '(' || *p == '[') {
            if (level++ == 1)
                element = true;
            continue;
        }
        if (*p == '}' || *p == ')' || *p == ']') {
            --level;
            if (level == 0) {
                count += element;
                break;
            }
            continue;
        }
        if (level == 1 && *p == ',') {
            count += element;
            element = false;
        } else if (level == 1 && !is_blank(*p)) {
            element = true;
        }
    }
    // Empty braces give -1 and not 0, so bound_of treats them like a missing count.
    return count > 0 ? count : -1;
}
