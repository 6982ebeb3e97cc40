#include "preprocessor/features.h"

#include "preprocessor/include_memo.h"

#include <map>
#include <utility>

namespace {

// The one table of what the analyser supports. An attribute is listed when the declaration
// grammar reads it (every __attribute__ is taken as raw text) and leaving it out of the template
// does not change a type: the attributes that make other types (mode, vector_size) or change how
// a function is called (transparent_union) are not. A built-in is listed when the code that
// calls it in a function body is analysed as it stands (the name collection ignores every
// __builtin_ name); the forms that take a type or make a constant of the declarations are not.
// The declaration lexer passes over every [[...]] attribute: the standard attributes that change
// no type are listed for __has_c_attribute with the value of the C standard that brought them;
// [[gnu::packed]] and [[gnu::aligned]] are not, since their layout would be lost.
const Feature built_in_features[] = {
    {FeatureKind::attribute, "aligned", 1},
    {FeatureKind::attribute, "alias", 1},
    {FeatureKind::attribute, "alloc_size", 1},
    {FeatureKind::attribute, "always_inline", 1},
    {FeatureKind::attribute, "artificial", 1},
    {FeatureKind::attribute, "cold", 1},
    {FeatureKind::attribute, "const", 1},
    {FeatureKind::attribute, "constructor", 1},
    {FeatureKind::attribute, "deprecated", 1},
    {FeatureKind::attribute, "destructor", 1},
    {FeatureKind::attribute, "error", 1},
    {FeatureKind::attribute, "externally_visible", 1},
    {FeatureKind::attribute, "fallthrough", 1},
    {FeatureKind::attribute, "flatten", 1},
    {FeatureKind::attribute, "format", 1},
    {FeatureKind::attribute, "format_arg", 1},
    {FeatureKind::attribute, "gnu_inline", 1},
    {FeatureKind::attribute, "hot", 1},
    {FeatureKind::attribute, "leaf", 1},
    {FeatureKind::attribute, "malloc", 1},
    {FeatureKind::attribute, "may_alias", 1},
    {FeatureKind::attribute, "no_instrument_function", 1},
    {FeatureKind::attribute, "no_sanitize", 1},
    {FeatureKind::attribute, "no_sanitize_address", 1},
    {FeatureKind::attribute, "noclone", 1},
    {FeatureKind::attribute, "noinline", 1},
    {FeatureKind::attribute, "nonnull", 1},
    {FeatureKind::attribute, "nonstring", 1},
    {FeatureKind::attribute, "noreturn", 1},
    {FeatureKind::attribute, "nothrow", 1},
    {FeatureKind::attribute, "packed", 1},
    {FeatureKind::attribute, "pure", 1},
    {FeatureKind::attribute, "returns_nonnull", 1},
    {FeatureKind::attribute, "returns_twice", 1},
    {FeatureKind::attribute, "section", 1},
    {FeatureKind::attribute, "sentinel", 1},
    {FeatureKind::attribute, "unused", 1},
    {FeatureKind::attribute, "used", 1},
    {FeatureKind::attribute, "visibility", 1},
    {FeatureKind::attribute, "warn_unused_result", 1},
    {FeatureKind::attribute, "warning", 1},
    {FeatureKind::attribute, "weak", 1},
    {FeatureKind::c_attribute, "deprecated", 201904},
    {FeatureKind::c_attribute, "fallthrough", 201904},
    {FeatureKind::c_attribute, "maybe_unused", 201904},
    {FeatureKind::c_attribute, "nodiscard", 202003},
    {FeatureKind::builtin, "__builtin_abort", 1},
    {FeatureKind::builtin, "__builtin_add_overflow", 1},
    {FeatureKind::builtin, "__builtin_alloca", 1},
    {FeatureKind::builtin, "__builtin_assume_aligned", 1},
    {FeatureKind::builtin, "__builtin_bswap16", 1},
    {FeatureKind::builtin, "__builtin_bswap32", 1},
    {FeatureKind::builtin, "__builtin_bswap64", 1},
    {FeatureKind::builtin, "__builtin_clz", 1},
    {FeatureKind::builtin, "__builtin_clzl", 1},
    {FeatureKind::builtin, "__builtin_clzll", 1},
    {FeatureKind::builtin, "__builtin_constant_p", 1},
    {FeatureKind::builtin, "__builtin_ctz", 1},
    {FeatureKind::builtin, "__builtin_ctzl", 1},
    {FeatureKind::builtin, "__builtin_ctzll", 1},
    {FeatureKind::builtin, "__builtin_expect", 1},
    {FeatureKind::builtin, "__builtin_ffs", 1},
    {FeatureKind::builtin, "__builtin_memcmp", 1},
    {FeatureKind::builtin, "__builtin_memcpy", 1},
    {FeatureKind::builtin, "__builtin_memmove", 1},
    {FeatureKind::builtin, "__builtin_memset", 1},
    {FeatureKind::builtin, "__builtin_mul_overflow", 1},
    {FeatureKind::builtin, "__builtin_parity", 1},
    {FeatureKind::builtin, "__builtin_popcount", 1},
    {FeatureKind::builtin, "__builtin_popcountl", 1},
    {FeatureKind::builtin, "__builtin_popcountll", 1},
    {FeatureKind::builtin, "__builtin_prefetch", 1},
    {FeatureKind::builtin, "__builtin_strlen", 1},
    {FeatureKind::builtin, "__builtin_sub_overflow", 1},
    {FeatureKind::builtin, "__builtin_trap", 1},
    {FeatureKind::builtin, "__builtin_unreachable", 1},
};

using FeatureKey = std::pair<FeatureKind, std::string>;

std::map<FeatureKey, int64_t> &target_features()
{
    static auto *features = new std::map<FeatureKey, int64_t>;  // lives for the run
    return *features;
}

// The name as the table holds it: an attribute without the __ around it, a gnu:: scope (also
// spelled __gnu__::) dropped by __has_attribute and kept as gnu:: by __has_c_attribute.
std::string key_name(FeatureKind kind, std::string name)
{
    if (kind == FeatureKind::builtin)
        return name;
    std::string scope;
    const std::size_t colons = name.find("::");
    if (colons != std::string::npos) {
        scope = name.substr(0, colons);
        name = name.substr(colons + 2);
        if (scope == "__gnu__")
            scope = "gnu";
    }
    if (name.size() > 4 && name.compare(0, 2, "__") == 0 && name.compare(name.size() - 2, 2, "__") == 0)
        name = name.substr(2, name.size() - 4);
    if (scope.empty() || (kind == FeatureKind::attribute && scope == "gnu"))
        return name;
    return scope + "::" + name;
}

}  // namespace

int64_t feature_value(FeatureKind kind, const std::string &name)
{
    const std::string key = key_name(kind, name);
    const auto added = target_features().find({kind, key});
    if (added != target_features().end())
        return added->second;
    for (const Feature &feature : built_in_features)
        if (feature.kind == kind && key == feature.name)
            return feature.value;
    return 0;
}

void add_target_feature(FeatureKind kind, const std::string &name, int64_t value)
{
    target_features()[{kind, key_name(kind, name)}] = value;
}

void visit_target_features(const std::function<void(FeatureKind, const std::string &, int64_t)> &visit)
{
    for (const auto &[key, value] : target_features())
        visit(key.first, key.second, value);
}

void forget_target_features()
{
    memo_settings_changed();
    target_features().clear();
}
