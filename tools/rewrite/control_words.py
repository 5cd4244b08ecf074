#!/usr/bin/env python3
"""The control words of PAGN2, SETLU, MESSAGE_BODY and the keyword reader become named
constants (scoped enums): PAGN2("NEWLINE", ...) -> PAGN2(PageWord::NEWLINE, ...),
SETLU(u, "SET-NO-INIT") -> SETLU(u, SetluWord::SET), MESSAGE_BODY("START", ...) ->
MESSAGE_BODY(BoxWord::START, ...), the mode "CHANGE"/"NOCHNG" of SLEZEN, OPDR and VULREG ->
ReaderMode::..., VULREG's need "NEEDED" -> BlockNeed::NEEDED and any other word -> BlockNeed::NONEED."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
rules = [
    (re.compile(r'PAGN2\("(INIT|NEWPAGE|NEWLINE|PROGRESS|WAIT)"'), r'PAGN2(PageWord::\1'),
    (re.compile(r'(SETLU\([^,()]*(?:\([^()]*\))?[^,()]*, )"(?:SET|SET-NO-INIT)"\)'), r'\1SetluWord::SET)'),
    (re.compile(r'(SETLU\([^,()]*(?:\([^()]*\))?[^,()]*, )"(INIT|RESET)"\)'), r'\1SetluWord::\2)'),
    (re.compile(r'MESSAGE_BODY\("(START|END) ?"'), r'MESSAGE_BODY(BoxWord::\1'),
    (re.compile(r', "(CHANGE|NOCHNG)"\)'), r', ReaderMode::\1)'),
    (re.compile(r', "NEEDED", ReaderMode::'), r', BlockNeed::NEEDED, ReaderMode::'),
    (re.compile(r', "[^"]*", ReaderMode::'), r', BlockNeed::NONEED, ReaderMode::'),
    (re.compile(r'directive_lines\(lu, "(CHANGE|NOCHNG)"\)'), r'directive_lines(lu, ReaderMode::\1)'),
]
for path in sorted(list(root.glob('src/**/*.[ch]pp')) + list(root.glob('tests/**/*.[ch]pp'))):
    text = path.read_text()
    new = text
    for pattern, repl in rules:
        new = pattern.sub(repl, new)
    if new != text:
        path.write_text(new)
        print('rewrote', path)
