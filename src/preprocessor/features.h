// What the feature tests of #if (__has_attribute, __has_c_attribute, __has_builtin) answer: the
// attributes and built-ins that the analyser reads and that a test of the analysed code may rely
// on, from one table, and the ones a target pack adds with the tavel pragmas has_attribute,
// has_c_attribute and has_builtin.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

enum class FeatureKind { attribute, c_attribute, builtin };

struct Feature {
    FeatureKind kind;
    const char *name;  // an attribute without the __ around it; a scoped one as scope::name
    int64_t value;     // what the test gives: 1, or the date of a standard attribute
};

// The feature's value, 0 when neither the table nor the pack lists it. An attribute name is
// compared without the __ around it and without a gnu:: scope (__has_attribute) or with its
// scope spelled gnu:: (__has_c_attribute).
int64_t feature_value(FeatureKind kind, const std::string &name);

// Adds a feature that the target supports (a value of 0 withdraws one), for the rest of the run.
void add_target_feature(FeatureKind kind, const std::string &name, int64_t value);
// Gives every feature added by target packs to `visit`, in a fixed order.
void visit_target_features(const std::function<void(FeatureKind, const std::string &, int64_t)> &visit);
// Forgets the features added by target packs (tests, a process that makes several runs).
void forget_target_features();
