#!/usr/bin/env python3
"""Signed subscripts that -Wsign-conversion reports (file:line:col lines on stdin) become
[static_cast<std::size_t>(...)]. Positions that are not inside a subscript are printed."""
import sys, collections
todo = collections.defaultdict(list)
for entry in sys.stdin.read().split():
    f, line, col = entry.rsplit(':', 2)
    todo[f].append((int(line), int(col)))
for f, spots in todo.items():
    lines = open(f).read().split('\n')
    # right to left so that earlier columns stay valid
    for ln, col in sorted(set(spots), key=lambda p: (p[0], -p[1])):
        s = lines[ln - 1]
        i = col - 1
        depth = 0
        j = i
        while j >= 0:
            c = s[j]
            if c in ')]' and j != i: depth += 1
            elif c in '([':
                if depth == 0: break
                depth -= 1
            j -= 1
        if j < 0 or s[j] != '[':
            print('not a subscript:', f, ln, col, s.strip())
            continue
        k = j + 1
        depth = 0
        while k < len(s):
            c = s[k]
            if c in '([': depth += 1
            elif c in ')]':
                if depth == 0: break
                depth -= 1
            k += 1
        inner = s[j + 1:k]
        if inner.startswith('static_cast<std::size_t>('):
            continue
        lines[ln - 1] = s[:j + 1] + 'static_cast<std::size_t>(' + inner + ')' + s[k:]
    open(f, 'w').write('\n'.join(lines))
