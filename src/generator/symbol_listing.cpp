// The -SYMBTAB listing run. Not written yet: the listing file is not produced.
#include "generator/generate.h"

void make_symbol_listing(const std::string &) {}
