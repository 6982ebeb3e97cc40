#!/usr/bin/env python3
"""Writes one megabyte (about) of each kind of hostile source into the given directory: the
texts that fuzzing or half-edited files showed to be costly. Each kind is a .c file."""
import os
import sys

MEGABYTE = 1 << 20


def fill(unit, size=MEGABYTE):
    return unit * (size // len(unit))


def kinds():
    yield 'unterminated_nested', '#define F(a) a a\n' + fill('F(')
    yield 'unterminated_bracketed', '#define B[x] <x>\n#define F(a) a a\n' + fill('B[F(')
    yield 'unterminated_rescanned', '#define F(a) G(a a\n#define G(a) F(a a\nF(x' + fill(' x')
    # Terminated calls nested 900 deep (below the recursion limit), repeated.
    nested = 'F(' * 900 + '1' + ')' * 900 + '\n'
    yield 'nested_calls', '#define F(a) a\n' + fill(nested)
    yield 'many_arguments', '#define F(a) a\nF(' + fill('a,') + ')\n'
    yield 'open_conditionals', fill('#if 1\n')
    yield 'pragma_aliases', ''.join('#pragma tavel pragma p%d = r%d\n' % (i, i) for i in range(MEGABYTE // 32))
    yield 'sizeof_pragmas', ''.join('#pragma tavel sizeof(t%d) = 32\n' % i for i in range(MEGABYTE // 32)) + \
        '#if sizeof(int) == 4\nint x;\n#endif\n'
    yield 'one_long_line', fill('abc ') + '\n'
    yield 'unterminated_literals', fill('"abc\n\'d\n')
    yield 'many_macros', ''.join('#define M%d(a, b) a + b + M%d(a, b)\n' % (i, i - 1) for i in range(MEGABYTE // 40)) + \
        'M100(1, 2)\n'
    # Declarations.
    yield 'many_declarators', 'int ' + ', '.join('v%d' % i for i in range(MEGABYTE // 8)) + ';\n'
    yield 'many_members', 'struct s {\n' + ''.join('int m%d;\n' % i for i in range(MEGABYTE // 10)) + '} x;\n'
    yield 'many_enumerators', 'enum e {\n' + ''.join('E%d,\n' % i for i in range(MEGABYTE // 8)) + '};\n'
    yield 'many_parameters', 'int f(' + ', '.join('int p%d' % i for i in range(MEGABYTE // 10)) + ');\n'
    yield 'nested_declarators', fill('int ' + '(' * 100 + '*x' + ')' * 100 + ';\n')
    yield 'syntax_errors', fill('int int ) ( ; } {\n')
    yield 'open_bodies', 'void f(void) {\n' + fill('{ if (a) { b(c(d(')
    # A guarded header of 10 KB included again and again: each include reads and skips it anew.
    yield 'many_includes', fill('#include "guarded.h"\n')
    yield 'deep_initialisers', 'int a[] = ' + '{' * 100000 + '1' + '}' * 100000 + ';\n'


def main():
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, 'guarded.h'), 'w') as out:
        out.write('#ifndef GUARDED_H\n#define GUARDED_H\n' + ''.join('int g%d;\n' % i for i in range(1000)) + '#endif\n')
    for name, text in kinds():
        with open(os.path.join(directory, name + '.c'), 'w') as out:
            out.write(text)


if __name__ == '__main__':
    main()
