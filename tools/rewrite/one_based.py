#!/usr/bin/env python3
"""Subscripts of the fixed 1-based record arrays become the one accessor in the documented order:
RECORD.field[b][s]... -> RECORD.field(s, ..., b) (the first, board or wall, index moves last),
CORNER_DATA.angle_limits[s][k] -> (s, k), single [i] -> (i); static_cast<std::size_t>(x) -> x.
Also user_angle[c] -> user_angle(c) and the RAN3 table."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
records = r'(?:BOARD_DATA|WALL_DATA|CORNER_DATA|ARC_DATA|KFACTOR_DATA|POSITION_DATA|SPREADING_DATA)'
access = re.compile(r'\b(' + records + r'\.[a-z_]+)((?:\[[^\[\]]*\])+)')
single = re.compile(r'\b((?:[A-Za-z_]+\.)?(?:user_angle|table))((?:\[[^\[\]]*\])+)')
cast = re.compile(r'^static_cast<std::size_t>\((.*)\)$')

def indices(subs):
    out = re.findall(r'\[([^\[\]]*)\]', subs)
    return [cast.sub(r'\1', i.strip()) for i in out]

def fix(m, keep_order=False):
    idx = indices(m.group(2))
    name = m.group(1)
    if len(idx) > 1 and not keep_order and not name.endswith('angle_limits'):
        idx = idx[1:] + idx[:1]
    return f'{name}({", ".join(idx)})'

for path in sorted(list(root.glob('src/**/*.[ch]pp')) + list(root.glob('tests/**/*.[ch]pp'))):
    text = path.read_text()
    new = access.sub(fix, text)
    new = single.sub(lambda m: fix(m, True), new)
    if new != text:
        path.write_text(new)
        print('rewrote', path)
