// C text of analysed declarations.
//
// A type is imaged as C declarator syntax needs it: the chain of derivations from the declared
// name outwards (pointers, arrays, functions, modifiers) is walked iteratively, pointers growing
// the prefix to the left and arrays and parameter lists growing the suffix to the right, until a
// base type (integer, float, void, struct, union, enum, typedef name) ends it. Only members of an
// aggregate written inline and the parameters of function types recurse; an image that nests a
// few hundred levels deep is made on a deep stack, and an aggregate already being written is only
// named.
#include "texts/images.h"

#include "declarations/symbol_table.h"
#include "expressions/expressions.h"
#include "support/deep_stack.h"
#include "support/lex_context.h"
#include "preprocessor/pp_state.h"
#include "support/text_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Recursion levels run on the usual stack before the image moves to a deep one.
constexpr int SHALLOW_NESTING = 200;

// Texts up to this length are copied into the line that holds them rather than kept as pieces.
constexpr std::size_t SHORT_TEXT = 256;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Brent's cycle detection for a walk along single links (typedefs, modifiers, qualifier chains,
// declarator chains): repeats(node) turns true once the walk comes back to a node it passed.
class CycleGuard {
public:
    bool repeats(const TypeNode *node)
    {
        if (node == mark_)
            return true;
        if (++length_ == power_) {
            mark_ = node;
            power_ *= 2;
            length_ = 0;
        }
        return false;
    }

private:
    const TypeNode *mark_ = nullptr;
    long power_ = 1, length_ = 0;
};

bool drops_const(ImageContext context)
{
    return context == CONTEXT_RETURN || context == CONTEXT_STUB_PARAMETER || context == CONTEXT_STUB_TARGET;
}

// The words of a modifier that this context prints, joined by single blanks: "inline" never,
// "const" not in the return-variable and stub-parameter contexts.
std::string printed_words(const char *words, ImageContext context)
{
    std::string printed;
    const char *p = words ? words : "";
    while (*p) {
        while (is_blank(*p))
            ++p;
        const char *start = p;
        while (*p && !is_blank(*p))
            ++p;
        std::string word(start, p);
        if (word.empty() || word == "inline" || (word == "const" && drops_const(context)))
            continue;
        if (!printed.empty())
            printed += ' ';
        printed += word;
    }
    return printed;
}

// The printed words of a qualifier chain (KIND_MODIFIER nodes linked through `modified`).
std::string qualifier_words(const TypeNode *chain, ImageContext context)
{
    std::string words;
    CycleGuard guard;
    for (const TypeNode *q = chain; q && q->kind == KIND_MODIFIER && q->asModifier() && !guard.repeats(q);
         q = q->asModifier()->modified) {
        std::string w = printed_words(q->asModifier()->word, context);
        if (w.empty())
            continue;
        if (!words.empty())
            words += ' ';
        words += w;
    }
    return words;
}

// A text made of pieces and joined once: nested declarators and aggregates take in whole
// sub-texts without copying them, so an image costs the length of its text.
class Rope {
public:
    Rope() = default;
    explicit Rope(std::string text) { append(std::move(text)); }

    void append(std::string text)
    {
        if (text.empty())
            return;
        size_ += text.size();
        pieces_.push_back(std::move(text));
    }
    void append(Rope &&other)
    {
        size_ += other.size_;
        pieces_.splice(pieces_.end(), other.pieces_);
        other.size_ = 0;
    }
    void prepend(std::string text)
    {
        if (text.empty())
            return;
        size_ += text.size();
        pieces_.push_front(std::move(text));
    }
    void prepend(Rope &&other)
    {
        size_ += other.size_;
        pieces_.splice(pieces_.begin(), other.pieces_);
        other.size_ = 0;
    }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    char back() const { return pieces_.back().back(); }  // not empty
    void write_to(std::string &out) const
    {
        out.reserve(out.size() + size_);
        for (const std::string &piece : pieces_)
            out += piece;
    }
    std::string str() const
    {
        std::string out;
        write_to(out);
        return out;
    }

private:
    std::list<std::string> pieces_;
    std::size_t size_ = 0;
};

// Appends `word` to `text` with one blank between them when `text` does not end with one.
void append_word(Rope &text, const std::string &word)
{
    if (word.empty())
        return;
    if (!text.empty() && !is_blank(text.back()) && text.back() != '\n')
        text.append(" ");
    text.append(word);
}

void append_word(std::string &text, const std::string &word)
{
    if (word.empty())
        return;
    if (!text.empty() && !is_blank(text.back()) && text.back() != '\n')
        text += ' ';
    text += word;
}

const TypeNode *skip_modifiers(const TypeNode *type)
{
    CycleGuard guard;
    while (type && type->kind == KIND_MODIFIER && type->asModifier() && !guard.repeats(type))
        type = type->asModifier()->modified;
    return type;
}

// The three parts of an image.
struct Image {
    Rope base, prefix, suffix;
};

// The declaration of a name from the three parts: base, a blank, prefix, name, suffix. The blank
// is left out when nothing follows the base (an unnamed parameter, a tag declaration).
Rope join_declaration(Image &&image, const char *name)
{
    Rope text = std::move(image.base);
    const bool named = name && *name;
    if (named || !image.prefix.empty() || !image.suffix.empty()) {
        text.append(" ");
        text.append(std::move(image.prefix));
        if (named)
            text.append(name);
        text.append(std::move(image.suffix));
    }
    return text;
}

std::string joined(Image &&image, const char *name) { return join_declaration(std::move(image), name).str(); }

// A parameter's type as C reads it: a parameter of function type is a pointer to that function.
// `holder` receives the pointer node when one is needed.
struct AdjustedType {
    PointerInfo info{nullptr};
    TypeNode pointer{KIND_POINTER, &info};
};

const TypeNode *parameter_type(const TypeNode *type, AdjustedType &holder)
{
    if (type && type->kind == KIND_FUNCTION) {
        holder.info.target = const_cast<TypeNode *>(type);
        return &holder.pointer;
    }
    return type;
}

class Imager {
public:
    explicit Imager(const char *indentText) : indent_(indentText ? indentText : "") {}

    // Extends `image` by `type`: the base grows to the right, the prefix to the left, the suffix
    // to the right.
    void image(const TypeNode *type, Image &image, bool inlineAggregates, int depth, ImageContext context);
    Image image_of(const TypeNode *type, bool inlineAggregates, int depth, ImageContext context)
    {
        Image result;
        image(type, result, inlineAggregates, depth, context);
        return result;
    }

    // Image of a nested type (a member or a parameter).
    Image nested_image(const TypeNode *type, bool inlineAggregates, int depth, ImageContext context);

    Rope parameter_list(const FunctionInfo *function);

private:
    void base_image(const TypeNode *type, Rope &base, bool inlineAggregates, int depth, ImageContext context);
    void record_definition(const TypeNode *type, Rope &base, int depth);
    void enum_definition(const TypeNode *type, Rope &base, int depth);
    std::string line_start(int tabs) const { return indent_ + std::string(tabs > 0 ? tabs : 0, '\t'); }
    std::string bound_of(const ArrayInfo *array, ImageContext context);

    std::string indent_;
    int nesting_ = 0;
    std::unordered_set<const TypeNode *> defining_;  // aggregates whose members are being written
};

struct NestedCall {
    Imager *imager;
    const TypeNode *type;
    Image *image;
    bool inlineAggregates;
    int depth;
    ImageContext context;
};

void run_nested(void *argument)
{
    auto *call = static_cast<NestedCall *>(argument);
    call->imager->image(call->type, *call->image, call->inlineAggregates, call->depth, call->context);
}

Image Imager::nested_image(const TypeNode *type, bool inlineAggregates, int depth, ImageContext context)
{
    Image result;
    ++nesting_;
    if (nesting_ == SHALLOW_NESTING) {
        // The entry points move deep images to a deep stack beforehand (a call there runs
        // directly); this is the safety net.
        NestedCall call{this, type, &result, inlineAggregates, depth, context};
        run_with_deep_stack(run_nested, &call);
    } else {
        image(type, result, inlineAggregates, depth, context);
    }
    --nesting_;
    return result;
}

// Whether the image of `type` nests members or parameters SHALLOW_NESTING levels deep: the walk
// of the imager, without texts, with an explicit stack.
bool nests_deeply(const TypeNode *type, bool inlineAggregates)
{
    std::vector<std::pair<const TypeNode *, int>> pending{{type, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth >= SHALLOW_NESTING)
            return true;
        CycleGuard guard;
        while (node && !guard.repeats(node)) {
            const TypeNode *next = nullptr;
            switch (node->kind) {
            case KIND_POINTER:
                next = node->asPointer() ? node->asPointer()->target : nullptr;
                break;
            case KIND_ARRAY:
                next = node->asArray() ? node->asArray()->element : nullptr;
                break;
            case KIND_MODIFIER:
                next = node->asModifier() ? node->asModifier()->modified : nullptr;
                break;
            case KIND_FUNCTION:
                if (const FunctionInfo *f = node->asFunction()) {
                    for (const Parameter *p = f->firstParam; p; p = p->next)
                        if (p->symbol && p->symbol->type)
                            pending.emplace_back(p->symbol->type, depth + 1);
                    next = f->returnType;
                }
                break;
            case KIND_STRUCT:
            case KIND_UNION:
                if (const RecordInfo *r = node->asRecord())
                    if ((inlineAggregates && depth == 0) || !r->tag)
                        for (const Member *m = r->firstMember; m; m = m->next)
                            if (m->symbol && m->symbol->type)
                                pending.emplace_back(m->symbol->type, depth + 1);
                break;
            default:
                break;
            }
            node = next;
        }
    }
    return false;
}

std::string Imager::bound_of(const ArrayInfo *array, ImageContext context)
{
    if (array->boundText) {
        std::string bound = array->boundText;
        bool blank = true;
        for (char &c : bound) {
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
        if (count > 0)
            return std::to_string(count);
    }
    if (context == CONTEXT_STUB || context == CONTEXT_STUB_PARAMETER)
        return "10";
    return std::string();
}

void Imager::image(const TypeNode *type, Image &image, bool inlineAggregates, int depth, ImageContext context)
{
    Rope outer;        // pointer pieces, each further from the name than the one before
    std::string after;  // modifier words written after the type they qualify
    const TypeNode *node = type;
    CycleGuard guard;
    for (;;) {
        if (!node) {
            append_word(image.base, "int");
            break;
        }
        if (guard.repeats(node))
            break;  // a declarator that leads back to itself ends here
        if (node->kind == KIND_POINTER) {
            const TypeNode *target = node->asPointer() ? node->asPointer()->target : nullptr;
            if (context == CONTEXT_STUB_PARAMETER) {
                if (is_signed_char_type(target)) {
                    // Strings of a tested parameter become 200-character arrays.
                    append_word(image.base, "char ");
                    image.suffix.append("[200]");
                    break;
                }
                if (is_declared_by_target(node)) {
                    node = target;
                    context = CONTEXT_STUB_TARGET;
                    continue;
                }
                context = CONTEXT_PLAIN;
            }
            std::string piece = "*";
            const std::string words = qualifier_words(node->qualifiers, context);
            if (!words.empty())
                piece += " " + words + " ";
            const TypeNode *inner = skip_modifiers(target);
            if (inner && (inner->kind == KIND_ARRAY || inner->kind == KIND_FUNCTION)) {
                piece.insert(0, "(");
                image.suffix.append(")");
            }
            outer.prepend(std::move(piece));
            node = target;
            // Only the variable's own qualifiers stop it from being assigned: those of what it
            // points to stay, or its address would not convert to the parameter's type. A return
            // variable also drops those of its target (a const char * result goes into a char *,
            // with at most a qualifier warning); deeper ones stay, or the result would not convert
            // to the variable's type (const char ** into char **).
            if (context == CONTEXT_STUB_TARGET)
                context = CONTEXT_PLAIN;
            else if (context == CONTEXT_RETURN)
                context = CONTEXT_STUB_TARGET;
            continue;
        }
        if (node->kind == KIND_ARRAY) {
            const ArrayInfo *array = node->asArray();
            if (!array) {
                node = nullptr;
                continue;
            }
            image.suffix.append("[" + bound_of(array, context) + "]");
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
            image.suffix.append("(");
            image.suffix.append(parameter_list(function));
            image.suffix.append(")");
            node = function->returnType;
            // The type of a function pointed to is written whole.
            if (context == CONTEXT_STUB_TARGET)
                context = CONTEXT_PLAIN;
            continue;
        }
        if (node->kind == KIND_MODIFIER) {
            const ModifierInfo *modifier = node->asModifier();
            if (!modifier) {
                node = nullptr;
                continue;
            }
            const std::string words = printed_words(modifier->word, context);
            if (modifier->applied)
                append_word(after, words);
            else
                append_word(image.base, words);
            if (!modifier->modified)
                break;  // a modifier alone qualifies nothing
            node = modifier->modified;
            continue;
        }
        base_image(node, image.base, inlineAggregates, depth, context);
        break;
    }
    append_word(image.base, after);
    image.prefix.prepend(std::move(outer));
}

void Imager::base_image(const TypeNode *type, Rope &base, bool inlineAggregates, int depth, ImageContext context)
{
    switch (type->kind) {
    case KIND_INTEGER:
    case KIND_FLOAT:
    case KIND_VOID: {
        const char *name = type->kind == KIND_VOID ? "void"
                           : type->kind == KIND_INTEGER ? (type->asInteger() ? type->asInteger()->name : "int")
                                                        : (type->asFloat() ? type->asFloat()->name : "double");
        append_word(base, name ? name : "int");
        append_word(base, qualifier_words(type->qualifiers, context));
        break;
    }
    case KIND_ELLIPSIS:
        append_word(base, "...");
        break;
    case KIND_TYPEDEF:
        append_word(base, type->asTypedef() && type->asTypedef()->name ? type->asTypedef()->name : "int");
        break;
    case KIND_STRUCT:
    case KIND_UNION: {
        const RecordInfo *record = type->asRecord();
        append_word(base, type->kind == KIND_STRUCT ? "struct " : "union ");
        if (!record)
            break;
        if (record->tag)
            base.append(std::string(record->tag) + " ");
        if ((inlineAggregates || !record->tag) && record->firstMember && !defining_.count(type))
            record_definition(type, base, depth);
        break;
    }
    case KIND_ENUM: {
        const EnumInfo *info = type->asEnum();
        append_word(base, "enum ");
        if (!info)
            break;
        if (info->tag)
            base.append(std::string(info->tag) + " ");
        if ((inlineAggregates || !info->tag) && info->firstEnumerator)
            enum_definition(type, base, depth);
        break;
    }
    default:
        break;  // kinds outside the model image as nothing
    }
}

std::string trimmed_width(const char *width)
{
    while (is_blank(*width))
        ++width;
    std::size_t length = std::strlen(width);
    while (length > 0 && is_blank(width[length - 1]))
        --length;
    return std::string(width, length);
}

// The anonymous struct, union or enum whose definition a member's type writes; null when none.
const TypeNode *defined_aggregate(const TypeNode *type)
{
    CycleGuard guard;
    while (type && !guard.repeats(type)) {
        switch (type->kind) {
        case KIND_STRUCT:
        case KIND_UNION:
            return type->asRecord() && !type->asRecord()->tag ? type : nullptr;
        case KIND_ENUM:
            return type->asEnum() && !type->asEnum()->tag ? type : nullptr;
        case KIND_POINTER:
            type = type->asPointer() ? type->asPointer()->target : nullptr;
            break;
        case KIND_ARRAY:
            type = type->asArray() ? type->asArray()->element : nullptr;
            break;
        case KIND_MODIFIER:
            type = type->asModifier() ? type->asModifier()->modified : nullptr;
            break;
        default:
            return nullptr;
        }
    }
    return nullptr;
}

// Whether writing the definition of `aggregate` a second time would declare enumerators again.
bool defines_enumerators(const TypeNode *aggregate)
{
    if (aggregate == nullptr)
        return false;
    if (aggregate->kind == KIND_ENUM)
        return true;
    const RecordInfo *record = aggregate->asRecord();
    for (const Member *member = record ? record->firstMember : nullptr; member; member = member->next)
        if (member->symbol && defines_enumerators(defined_aggregate(member->symbol->type)))
            return true;
    return false;
}

// The alignment of a member whose type is an anonymous enumeration defined there (or an array of
// one), which cannot be named again without declaring its constants again: that of a struct
// holding one object of the type of each constant, since a constant too wide for int has the
// enumeration's type. False for other types, and for an enumeration whose size its attributes or
// its underlying type decide.
bool enumeration_alignment(const TypeNode *type, std::string &alignment)
{
    while (type && type->kind == KIND_ARRAY && type->asArray())
        type = type->asArray()->element;
    const EnumInfo *enumeration = type && type->kind == KIND_ENUM ? type->asEnum() : nullptr;
    if (!enumeration || enumeration->tag || enumeration->layout || enumeration->base || !enumeration->firstEnumerator)
        return false;
    alignment = "__alignof__(struct {";
    int k = 0;
    for (const Enumerator *e = enumeration->firstEnumerator; e; e = e->next)
        alignment += " __typeof__(" + std::string(e->name ? e->name : "0") + ") m" + std::to_string(k++) + ";";
    alignment += " })";
    return true;
}

// The alignments a member asks for in its attributes: whether it is packed, and the arguments of
// its aligned items (aligned alone asks for the target's biggest alignment).
struct AskedAlignment {
    bool packed = false;
    std::vector<std::string> values;
};

void read_alignment_items(const char *attributes, AskedAlignment &asked)
{
    const std::string text = attributes ? attributes : "";
    std::size_t i = 0;
    while (i < text.size()) {
        if (!(std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string word = text.substr(i, end - i);
        i = end;
        if (word == "packed") {
            asked.packed = true;
        } else if (word == "aligned" || word == "_Alignas" || word == "alignas") {
            while (i < text.size() && text[i] == ' ')
                ++i;
            if (i >= text.size() || text[i] != '(') {
                asked.values.push_back("__BIGGEST_ALIGNMENT__");
                continue;
            }
            const std::size_t open = i;
            int depth = 0;
            do {
                depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
                ++i;
            } while (i < text.size() && depth > 0);
            asked.values.push_back(text.substr(open, i - open));
        }
    }
}

// Takes the alignment specifiers (_Alignas (x), alignas (x)) out of a member's declaration text,
// into `asked`: under a packing they would raise the member above it.
void take_alignment_specifiers(std::string &declaration, AskedAlignment &asked)
{
    for (const char *keyword : {"_Alignas", "alignas"}) {
        const std::size_t length = std::strlen(keyword);
        std::size_t at = 0;
        while ((at = declaration.find(keyword, at)) != std::string::npos) {
            const bool wordStart = at == 0 || !(std::isalnum(static_cast<unsigned char>(declaration[at - 1])) ||
                                                declaration[at - 1] == '_');
            std::size_t open = at + length;
            while (open < declaration.size() && declaration[open] == ' ')
                ++open;
            if (!wordStart || open >= declaration.size() || declaration[open] != '(') {
                at += length;
                continue;
            }
            std::size_t close = open;
            int depth = 0;
            do {
                depth += declaration[close] == '(' ? 1 : declaration[close] == ')' ? -1 : 0;
                ++close;
            } while (close < declaration.size() && depth > 0);
            read_alignment_items(declaration.substr(at, close - at).c_str(), asked);
            while (close < declaration.size() && declaration[close] == ' ')
                ++close;
            declaration.erase(at, close - at);
        }
    }
}

// The alignment a member has under #pragma pack (n), as an attribute: the smaller of n and the
// alignment the member would have without the packing (its type's, raised by the alignments it
// asks for, or those alone when it is packed). `natural` is that of its type.
std::string packed_member_alignment(const std::string &natural, const AskedAlignment &asked, int pack,
                                    bool longNatural)
{
    const std::string packText = std::to_string(pack);
    std::string alignment = asked.packed && !asked.values.empty() ? std::string() : natural;
    if (asked.packed && asked.values.empty())
        alignment = "1";
    for (const std::string &value : asked.values)
        alignment = alignment.empty() ? value : "(" + value + " > " + alignment + " ? " + value + " : " + alignment + ")";
    if (longNatural && asked.values.empty() && !asked.packed)
        // A definition written once: alignments and pack values are powers of two, so the
        // remainder by 2n is the alignment when it is at most n, 0 above.
        return " __attribute__((aligned(" + alignment + " % " + std::to_string(2 * pack) + " ?: " + packText + ")))";
    return " __attribute__((aligned(" + alignment + " < " + packText + " ? " + alignment + " : " + packText + ")))";
}

void Imager::record_definition(const TypeNode *type, Rope &base, int depth)
{
    const RecordInfo *record = type->asRecord();
    // The packing of #pragma pack (n), written as attributes that give the same layout: the
    // record packed, each member aligned on the smaller of its own alignment and n, and the
    // record aligned at least on the smaller of n and the alignment of each named bit-field's type
    // (its bits stay where the packing puts them).
    const int pack = record->pack;
    std::vector<std::string> bitFieldTypes;
    defining_.insert(type);
    base.append("{\n");
    for (const Member *member = record->firstMember; member; member = member->next) {
        const Symbol *symbol = member->symbol;
        const char *name = symbol && symbol->name ? symbol->name : "";
        const TypeNode *memberType = symbol ? symbol->type : nullptr;
        const TypeNode *aggregate = defined_aggregate(memberType);
        std::string alignment;
        std::string line = line_start(depth);
        if (record->tag && memberType && memberType->kind == KIND_POINTER && memberType->asPointer() &&
            memberType->asPointer()->target == type) {
            // A link to the aggregate itself.
            line += std::string(type->kind == KIND_STRUCT ? "struct " : "union ") + record->tag + " *" + name;
        } else {
            Rope declaration = join_declaration(nested_image(memberType, false, depth + 1, CONTEXT_PLAIN), name);
            if (declaration.size() > SHORT_TEXT) {
                // A nested definition is taken in whole, not copied.
                base.append(std::move(line));
                base.append(std::move(declaration));
                line.clear();
            } else {
                const std::size_t start = line.size();
                declaration.write_to(line);
                if (pack > 1 && !member->bitWidthText && !aggregate) {
                    // What they ask for is read from the member's type below.
                    std::string text = line.substr(start);
                    AskedAlignment written;
                    take_alignment_specifiers(text, written);
                    line.replace(start, std::string::npos, text);
                }
            }
        }
        if (member->bitWidthText) {
            line += " : " + trimmed_width(member->bitWidthText);
            if (pack > 1 && symbol && symbol->name && memberType && !aggregate) {
                std::string typeText = joined(nested_image(memberType, false, depth + 1, CONTEXT_PLAIN), nullptr);
                if (std::find(bitFieldTypes.begin(), bitFieldTypes.end(), typeText) == bitFieldTypes.end())
                    bitFieldTypes.push_back(std::move(typeText));
            }
        }
        if (pack > 1 && !member->bitWidthText && memberType && !defines_enumerators(aggregate)) {
            AskedAlignment asked;
            read_alignment_items(member->layout, asked);
            std::string typeText = joined(nested_image(memberType, false, depth + 1, CONTEXT_PLAIN), nullptr);
            take_alignment_specifiers(typeText, asked);
            line += packed_member_alignment("__alignof__(" + typeText + ")", asked, pack, aggregate != nullptr);
        } else if (pack > 1 && !member->bitWidthText && enumeration_alignment(memberType, alignment)) {
            AskedAlignment asked;
            read_alignment_items(member->layout, asked);
            line += packed_member_alignment(alignment, asked, pack, false);
        } else if (member->layout) {
            line += std::string(" ") + member->layout;
        }
        line += ";\n";
        base.append(std::move(line));
    }
    base.append(line_start(depth - 1) + "}");
    if (pack > 0)
        base.append(" __attribute__((packed))");
    if (!bitFieldTypes.empty()) {
        std::string alignment = "__alignof__(" + bitFieldTypes.front() + ")";
        if (bitFieldTypes.size() > 1) {
            // The greatest alignment of the types is that of a struct holding one of each.
            alignment = "__alignof__(struct {";
            for (std::size_t k = 0; k < bitFieldTypes.size(); ++k)
                alignment += " " + bitFieldTypes[k] + " m" + std::to_string(k) + ";";
            alignment += " })";
        }
        base.append(packed_member_alignment(alignment, AskedAlignment{}, pack, false));
    }
    if (record->layout)
        base.append(std::string(" ") + record->layout);
    defining_.erase(type);
}

void Imager::enum_definition(const TypeNode *type, Rope &base, int depth)
{
    if (type->asEnum()->base)
        base.append(std::string(": ") + type->asEnum()->base + " ");
    base.append("{\n");
    for (const Enumerator *e = type->asEnum()->firstEnumerator; e; e = e->next) {
        std::string line = e == type->asEnum()->firstEnumerator ? std::string() : std::string(",\n");
        line += line_start(depth);
        line += e->name ? e->name : "";
        if (e->valueText)
            line += " = " + value_text_image(e->valueText);
        base.append(std::move(line));
    }
    base.append("\n" + line_start(depth - 1) + "}");
    if (type->asEnum()->layout)
        base.append(std::string(" ") + type->asEnum()->layout);
}

// The parameters of a function type in a nested declarator: each declared in plain C, an unnamed
// one by its type alone.
Rope Imager::parameter_list(const FunctionInfo *function)
{
    Rope list;
    for (const Parameter *p = function->firstParam; p; p = p->next) {
        if (p != function->firstParam)
            list.append(", ");
        const Symbol *symbol = p->symbol;
        AdjustedType holder;
        list.append(join_declaration(
            nested_image(parameter_type(symbol ? symbol->type : nullptr, holder), false, 1, CONTEXT_PLAIN),
            symbol ? symbol->name : nullptr));
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Declaration forms.

bool is_void_type(const TypeNode *type)
{
    const TypeNode *stripped = strip_type(type);
    return stripped && stripped->kind == KIND_VOID;
}

bool is_const_qualified(const TypeNode *type)
{
    CycleGuard guard;
    while (type && !guard.repeats(type)) {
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
            return qualifier_words(type->qualifiers, CONTEXT_PLAIN).find("const") != std::string::npos;
        }
    }
    return false;
}

bool is_unnamed_void(const Parameter *p)
{
    return p->symbol && !p->symbol->name && is_void_type(p->symbol->type);
}

bool is_ellipsis(const Parameter *p)
{
    return p->symbol && p->symbol->type && p->symbol->type->kind == KIND_ELLIPSIS;
}

// Names the unnamed parameters of a function in a call or a stub: "p" + the position among the
// parameters that are neither void nor "...", skipping a name another parameter already has. The
// name is kept in the parameter, so every later text of the function uses it.
class ParameterNamer {
public:
    explicit ParameterNamer(const FunctionInfo *function) : function_(function) {}

    const char *name(Parameter *p)
    {
        if (!p->symbol)
            return "";
        if (!p->symbol->name) {
            std::string candidate;
            do
                candidate = "p" + std::to_string(++position_);
            while (taken(candidate));
            p->symbol->name = intern_text(candidate.c_str());
        }
        return p->symbol->name;
    }

private:
    bool taken(const std::string &candidate)
    {
        if (!collected_) {
            for (const Parameter *p = function_->firstParam; p; p = p->next)
                if (p->symbol && p->symbol->name)
                    names_.insert(p->symbol->name);
            collected_ = true;
        }
        return names_.count(candidate) != 0;
    }

    const FunctionInfo *function_;
    int position_ = 0;
    bool collected_ = false;
    std::unordered_set<std::string> names_;
};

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

bool is_own_typedef(const Symbol *symbol)
{
    const TypeNode *type = symbol->type;
    if (!type || type->kind != KIND_TYPEDEF || !type->asTypedef() || !symbol->name)
        return false;
    const char *defined = type->asTypedef()->name;
    return defined == symbol->name || (defined && std::strcmp(defined, symbol->name) == 0);
}

std::string prototype_parameters(Imager &imager, const FunctionInfo *function)
{
    if (pp.traditional)
        return "()";
    // A declaration written without a parameter list says nothing of its parameters: "(void)"
    // would refuse the arguments of every call.
    if (!function->firstParam && !function->defined)
        return "()";
    if (!function->firstParam || (function->firstParam == function->lastParam && is_unnamed_void(function->firstParam)))
        return "(void)";
    return "(" + imager.parameter_list(function).str() + ")";
}

std::string stub_parameters(Imager &imager, const Symbol *symbol, FunctionInfo *function, const char *name)
{
    std::string list;
    ParameterNamer namer(function);
    for (Parameter *p = function->firstParam; p; p = p->next) {
        if (p != function->firstParam)
            list += ", ";
        if (is_ellipsis(p)) {
            list += "...";
            continue;
        }
        if (is_unnamed_void(p)) {
            if (function->paramCount > 1)
                analyser_report(3, "PARAMINCO", name ? name : symbol->name ? symbol->name : "", symbol->unit, 0);
            list += "void";
            continue;
        }
        const char *parameterName = namer.name(p);
        AdjustedType holder;
        const TypeNode *type = parameter_type(p->symbol ? p->symbol->type : nullptr, holder);
        const char *mode = "_in";
        const TypeNode *declared = type;  // in-out parameters are declared by their target
        bool text = false;
        if (type && type->kind == KIND_POINTER) {
            const TypeNode *target = type->asPointer() ? type->asPointer()->target : nullptr;
            const TypeNode *stripped = strip_type(target);
            if (stripped && stripped->kind == KIND_FUNCTION) {
                mode = "";
            } else if (stripped && stripped->kind != KIND_VOID && !is_const_qualified(target) &&
                       !is_opaque_pointer(type)) {
                mode = "_inout";
                declared = target;
                text = is_signed_char_type(target);
            }
        }
        Image image;
        if (text) {
            image.base.append("char");
            image.suffix.append("[200]");
        } else {
            imager.image(declared, image, false, 1, CONTEXT_STUB);
        }
        if (*mode) {
            image.base.append(" ");
            image.base.append(std::move(image.prefix));
            image.base.append(std::string(" ") + mode + " " + parameterName);
            image.base.append(std::move(image.suffix));
            image.base.write_to(list);
        } else {
            list += joined(std::move(image), parameterName);
        }
    }
    return list;
}

std::string call_text(Symbol *symbol, FunctionInfo *function, const char *name)
{
    std::string text;
    if (!is_void_type(function->returnType))
        text = std::string("ret_") + (name ? name : "") + " = ";
    text += symbol->name ? symbol->name : "";
    text += "(";
    bool first = true;
    ParameterNamer namer(function);
    for (Parameter *p = function->firstParam; p; p = p->next) {
        if (is_ellipsis(p) || is_unnamed_void(p))
            continue;
        const char *parameterName = namer.name(p);
        if (!first)
            text += ", ";
        first = false;
        if (p->symbol && is_declared_by_target(p->symbol->type))
            text += "&";
        text += parameterName;
    }
    return text + ")";
}

// The declaration proper of `symbol` in `form` (empty when the form gives none).
std::string declaration_body(Imager &imager, Symbol *symbol, const char *name, DeclarationForm form, bool inlineAggregates)
{
    const ImageContext context = form == FORM_RETURN_VARIABLE  ? CONTEXT_RETURN
                                 : form == FORM_STUB           ? CONTEXT_STUB
                                 : form == FORM_STUB_PARAMETER ? CONTEXT_STUB_PARAMETER
                                                               : CONTEXT_PLAIN;
    TypeNode *type = symbol->type;
    if (!type) {
        // A K&R parameter that no declaration types (or that only "register" declares) is an
        // int: its test variable says so, where the name alone would be no declaration at all.
        const std::string bare = symbol->name ? symbol->name : "";
        return form == FORM_STUB_PARAMETER ? "int " + bare : bare;
    }
    if (form == FORM_STUB_PARAMETER && type->kind != KIND_FUNCTION) {
        const TypeNode *named = strip_type(type);
        if (named && named->kind == KIND_FUNCTION) {
            // A parameter of a function type named by a typedef is a pointer to that type.
            AdjustedType holder;
            holder.info.target = type;
            return joined(imager.image_of(&holder.pointer, false, 1, CONTEXT_PLAIN), symbol->name);
        }
    }
    switch (type->kind) {
    case KIND_TYPEDEF:
        if (is_own_typedef(symbol))
            return "typedef " +
                   joined(imager.image_of(type->asTypedef()->type, inlineAggregates, 1, context), symbol->name);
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
            return joined(imager.image_of(parameter_type(type, holder), false, 1, CONTEXT_PLAIN), symbol->name);
        }
        if (form == FORM_RETURN_VARIABLE) {
            if (is_void_type(function->returnType))
                return std::string();
            const std::string variable = std::string("ret_") + (name ? name : "");
            return joined(imager.image_of(function->returnType, false, 1, context), variable.c_str());
        }
        if (form == FORM_CALL)
            return call_text(symbol, function, name);
        if (form == FORM_PROTOTYPE || form == FORM_STUB) {
            Image result = imager.image_of(function->returnType, false, 1, context);
            result.prefix.append(symbol->name ? symbol->name : "");
            result.prefix.append(form == FORM_PROTOTYPE ? prototype_parameters(imager, function)
                                                        : "(" + stub_parameters(imager, symbol, function, name) + ")");
            result.prefix.append(std::move(result.suffix));
            result.base.append(" ");
            result.base.append(std::move(result.prefix));
            return result.base.str();
        }
        return std::string();
    }
    default:
        break;
    }
    Image image = imager.image_of(type, inlineAggregates, 1, context);
    if (collecting_names && type->kind == KIND_ARRAY) {
        // A further extern declaration may give the bound that this one leaves out.
        std::string own = image.suffix.str();
        for (const RedeclNode *r = symbol->redeclarations; r; r = r->next) {
            if (!r->type || r->type->kind != KIND_ARRAY)
                continue;
            const std::string other = imager.image_of(r->type, false, 1, context).suffix.str();
            if (other.size() > own.size())
                own = other;
        }
        image.suffix = Rope(own);
    }
    return joined(std::move(image), symbol->name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

const TypeNode *strip_type(const TypeNode *type)
{
    CycleGuard guard;
    while (type && (type->kind == KIND_TYPEDEF || type->kind == KIND_MODIFIER)) {
        if (guard.repeats(type))
            return nullptr;
        if (type->kind == KIND_TYPEDEF)
            type = type->asTypedef() ? type->asTypedef()->type : nullptr;
        else
            type = type->asModifier() ? type->asModifier()->modified : nullptr;
    }
    return type;
}

bool is_signed_char_type(const TypeNode *type)
{
    const TypeNode *stripped = strip_type(type);
    return stripped && stripped->kind == KIND_INTEGER && stripped->asInteger() &&
           stripped->asInteger()->isChar && stripped->asInteger()->bits < 0;
}

bool is_opaque_pointer(const TypeNode *type)
{
    if (!type || type->kind != KIND_POINTER || !type->asPointer())
        return false;
    const TypeNode *target = strip_type(type->asPointer()->target);
    return target && (target->kind == KIND_STRUCT || target->kind == KIND_UNION) &&
           (!target->asRecord() || !target->asRecord()->firstMember);
}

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

namespace {

// Runs `work` on a deep stack when the image of `type` nests deeply, directly otherwise.
template <typename Work>
void run_image(const TypeNode *type, bool inlineAggregates, Work &work)
{
    if (nests_deeply(type, inlineAggregates))
        run_with_deep_stack([](void *w) { (*static_cast<Work *>(w))(); }, &work);
    else
        work();
}

}  // namespace

void type_image(const TypeNode *type, std::string &base, std::string &prefix, std::string &suffix,
                bool inlineAggregates, const char *indentText, int depth, ImageContext context)
{
    Imager imager(indentText);
    Image image;
    image.prefix.append(std::move(prefix));
    image.suffix.append(std::move(suffix));
    auto work = [&] { imager.image(type, image, inlineAggregates, depth, context); };
    run_image(type, inlineAggregates, work);
    image.base.write_to(base);
    prefix = image.prefix.str();
    suffix = image.suffix.str();
}

void declaration_text(Symbol *symbol, std::string &out, const char *name, DeclarationForm form, bool inlineAggregates,
                      bool storageWords, const char *prefix, const char *indentText)
{
    out.clear();
    if (!symbol)
        return;
    Imager imager(indentText ? indentText : prefix);
    std::string body;
    auto work = [&] { body = declaration_body(imager, symbol, name, form, inlineAggregates); };
    run_image(symbol->type, inlineAggregates, work);
    if (body.empty())
        return;
    const std::string word = storageWords ? storage_word(symbol->storage) : std::string();
    out = word.empty() ? std::string(prefix ? prefix : "") : word;
    out += body;
    if (symbol->initText && out.compare(0, 7, "extern ") != 0)
        out += std::string(" = ") + symbol->initText + ";";
    else
        out += ";";
}

std::string declaration_text(Symbol *symbol, const char *name, DeclarationForm form, bool inlineAggregates,
                             bool storageWords, const char *prefix, const char *indentText)
{
    std::string out;
    declaration_text(symbol, out, name, form, inlineAggregates, storageWords, prefix, indentText);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Element counts of initialisers.

namespace {

bool initialiser_refused = false;

// Collects nothing but whether the analyser refused the text.
void count_callback(int kind, const char *code, const QString &, const char *, int)
{
    if (kind <= 2 || std::strcmp(code, "EXPERRONE") == 0)
        initialiser_refused = true;
}

}  // namespace

int initialiser_element_count(const char *text, const TypeNode *elementType)
{
    initialiser_refused = false;
    ExprValue *value = parse_expression(text, "", 0, count_callback);
    const TypeNode *element = strip_type(elementType);
    const bool integerElements = element && element->kind == KIND_INTEGER;
    // A string fills an array of characters with its characters and the terminating null.
    const ExprValue *single = value->kind == EXPR_LIST && value->elements.size() == 1 ? value->elements[0] : value;
    int count;
    if (initialiser_refused || value->kind == EXPR_EMPTY)
        count = -1;
    else if (integerElements && single->kind == EXPR_STRING)
        count = static_cast<int>(single->text.size()) + 1;
    else if (value->kind == EXPR_LIST)
        count = static_cast<int>(value->elements.size());
    else
        count = 1;
    release_expression(value);
    return count;
}
