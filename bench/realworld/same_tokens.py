#!/usr/bin/env python3
"""Compares two preprocessed C texts token by token, line markers and #pragma lines left out.

File names that __FILE__ gives are spelled differently by the two preprocessors when a header is
found in the directory of the file that includes it ("./array.h" against "././array.h"): a string
literal's leading "./" parts are not compared.

    same_tokens.py TOOL_OUTPUT COMPILER_OUTPUT

Prints "yes", or "no" followed by the first tokens that differ, with a little context from each
side. Exits 0 when the texts hold the same tokens, 1 otherwise.
"""
import re
import sys

TOKEN = re.compile(r'''
    (?:L|u8|u|U)?"(?:\\.|[^"\\\n])*"?         # string literal (an unterminated one to the line end)
  | (?:L|u8|u|U)?'(?:\\.|[^'\\\n])*'?         # character constant
  | [A-Za-z_$][A-Za-z0-9_$]*                  # identifier
  | \.?[0-9](?:[eEpP][+-]|[A-Za-z0-9_.])*     # preprocessing number
  | %:%:|\.\.\.|<<=|>>=|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||\*=|/=|%=|\+=|-=|&=|\^=|\|=|\#\#
  | <:|:>|<%|%>|%:
  | \S                                        # any other character
''', re.VERBOSE)
DOT_SLASHES = re.compile(r'^((?:L|u8|u|U)?")(?:\./)+')
MARKER = re.compile(r'^\s*#\s*(?:line\s+)?[0-9]+(?:\s.*)?$')
PRAGMA = re.compile(r'^\s*#\s*pragma\b')


def tokens(path):
    with open(path, encoding='latin-1') as stream:
        text = stream.read()
    kept = []
    for line in text.split('\n'):
        if MARKER.match(line) or PRAGMA.match(line):
            continue
        kept.append(line)
    return [DOT_SLASHES.sub(r'\1', token) for token in TOKEN.findall('\n'.join(kept))]


def resync(ours, theirs, i, j, window=300, run=12):
    """The first positions after a difference where both texts agree again for `run` tokens."""
    for distance in range(1, 2 * window):
        for skip in range(max(0, distance - window), min(distance, window) + 1):
            a, b = i + skip, j + distance - skip
            if ours[a:a + run] == theirs[b:b + run] and a + run <= len(ours) and b + run <= len(theirs):
                return a, b
    return None


def main():
    ours, theirs = tokens(sys.argv[1]), tokens(sys.argv[2])
    differences = []
    i = j = 0
    while i < len(ours) and j < len(theirs):
        if ours[i] == theirs[j]:
            i += 1
            j += 1
            continue
        found = resync(ours, theirs, i, j)
        end = found or (len(ours), len(theirs))
        differences.append('%s | %s' % (' '.join(ours[max(0, i - 3):min(end[0], i + 8)]),
                                         ' '.join(theirs[max(0, j - 3):min(end[1], j + 8)])))
        if not found:
            break
        i, j = found
    if not differences and len(ours) != len(theirs):
        differences.append('%d tokens against %d' % (len(ours), len(theirs)))
    if not differences:
        print('yes')
        return 0
    print('no: %d difference(s): %s' % (len(differences), ' || '.join(differences[:4])))
    return 1


if __name__ == '__main__':
    sys.exit(main())
