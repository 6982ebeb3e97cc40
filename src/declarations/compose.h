// Composition of type fragments: the declaration specifiers, declarator derivations and
// qualifiers that the grammar reduces separately are joined into one type tree.
#pragma once

#include "declarations/types.h"

// Composes `left` (the fragment written first or outermost) with `right`. Both operands are
// consumed: the result reuses one of them, and an operand that is not part of the result goes to
// RELEASE_COMPOSITION. Either operand null: the other is the result. Impossible combinations warn
// CONSTRUCT at (file, line) and give null; unknown ones report ERRINTERN.
TypeNode *C_compose_type(TypeNode *left, TypeNode *right, const char *file, int line);
