#!/usr/bin/env python3
"""Every record instance `inline T NAME;` of src/ becomes `inline RunRecord<T> NAME;`; every record
type with `void reset() { *this = T{}; }` gains a defaulted ==; the headers include
platform/run_record.hpp; the includes of Ruvogen/run_state.hpp become platform/run_record.hpp."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
decl = re.compile(r'^inline ([A-Z][A-Za-z0-9]*) ([A-Z][A-Z0-9_]*);', re.M)
reset = re.compile(r'^([ \t]*)void reset\(\) \{ \*this = ([A-Z][A-Za-z0-9]*)\{\}; \}\n(?!\s*bool operator==)', re.M)

def add_include(text, header):
    line = f'#include "{header}"\n'
    if line in text:
        return text
    incs = list(re.finditer(r'^#include "([^"]+)"[^\n]*\n', text, re.M))
    if not incs:
        incs = list(re.finditer(r'^#include <[^>]+>\n', text, re.M))
        pos = incs[-1].end() if incs else text.index('\n', text.index('#pragma once')) + 1
        return text[:pos] + '\n' + line + text[pos:]
    for m in incs:
        if m.group(1) > header:
            return text[:m.start()] + line + text[m.start():]
    return text[:incs[-1].end()] + line + text[incs[-1].end():]

for path in sorted(root.glob('src/**/*.hpp')):
    text = path.read_text()
    new = decl.sub(r'inline RunRecord<\1> \2;', text)
    new = reset.sub(lambda m: m.group(0) + f'{m.group(1)}bool operator==(const {m.group(2)}&) const = default;\n', new)
    if new != text:
        if 'RunRecord<' in new and path.as_posix() != 'src/platform/run_record.hpp':
            new = add_include(new, 'platform/run_record.hpp')
        path.write_text(new)
        print('rewrote', path)

for path in sorted(list(root.glob('src/**/*.[ch]pp')) + list(root.glob('tests/**/*.[ch]pp')) + list(root.glob('bench/**/*.[ch]pp'))):
    text = path.read_text()
    if '#include "Ruvogen/run_state.hpp"\n' not in text:
        continue
    text = text.replace('#include "Ruvogen/run_state.hpp"\n', '')
    text = add_include(text, 'platform/run_record.hpp')
    path.write_text(text)
    print('include', path)
