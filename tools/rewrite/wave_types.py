#!/usr/bin/env python3
"""Wave-type numbers compared with, assigned to or switched on wave_type become the named
constants of driver/records.hpp."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
NAMES = {1: 'WAVE_TYPE_REGULAR', 2: 'WAVE_TYPE_MULTI_CHROMATIC', 3: 'WAVE_TYPE_PM_SPECTRUM',
         4: 'WAVE_TYPE_JONSWAP_SPECTRUM', 5: 'WAVE_TYPE_PRESCRIBED_SPECTRUM', 6: 'WAVE_TYPE_USER_SPECTRUM',
         7: 'WAVE_TYPE_MEASUREMENT'}
compare = re.compile(r'(\bwave_type\s*(?:==|!=|<=|>=|<|>|=)\s*)([1-7])\b(?!\.)')
expect = re.compile(r'(\bwave_type,\s*)([1-7])\)')
switch = re.compile(r'switch \([\w.]*wave_type\) \{')

def in_switches(text):
    out, pos = [], 0
    for m in switch.finditer(text):
        depth, i = 0, m.end() - 1
        while True:
            depth += {'{': 1, '}': -1}.get(text[i], 0)
            if depth == 0:
                break
            i += 1
        out.append(text[pos:m.end()])
        out.append(re.sub(r'\bcase ([1-7]):', lambda c: f'case {NAMES[int(c.group(1))]}:', text[m.end():i]))
        pos = i
    out.append(text[pos:])
    return ''.join(out)

for path in sorted(list(root.glob('src/**/*.[ch]pp')) + list(root.glob('tests/**/*.[ch]pp'))):
    if path.name == 'records.hpp' and path.parent.name == 'driver':
        continue
    text = path.read_text()
    new = compare.sub(lambda m: m.group(1) + NAMES[int(m.group(2))], text)
    new = expect.sub(lambda m: m.group(1) + NAMES[int(m.group(2))] + ')', new)
    new = in_switches(new)
    if new != text:
        path.write_text(new)
        print('rewrote', path)
