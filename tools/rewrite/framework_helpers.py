#!/usr/bin/env python3
"""The local copies of the framework's helpers go; their callers use the framework's:
find_directive(lu, keyword[, line, nchars]) and directive_text(), find_from_top(key),
block_line_text(i) and found_block_line() (Ruvogen/keyword_reader.hpp); report_line(text) and
report_lines({...}) (Ruvogen/report.hpp); FIRST_FREE_UNIT (Ruvogen/utilities.hpp)."""
import re, sys, pathlib

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")

# Definitions of local copies, removed whole (with the comment line right above them).
local_defs = [
    r'(?://[^\n]*\n)?bool find_directive\(std::string_view keyword\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?bool device_directive\(std::string_view keyword, FixedText<LINE_LENGTH>& line, std::int32_t& nchars\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?std::string directive_line\(\) \{[^\n]*\}\n\n',
    r'(?://[^\n]*\n)?std::string current_line_text\(\) \{[^\n]*\}\n\n',
    r'(?://[^\n]*\n)?bool search_from_top\(std::string_view key\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?bool from_top\(std::string_view key\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?std::string_view current_block_line\(\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?inline bool find_from_top\(std::string_view key\) \{\n[^}]*\}\n\n',
    r'(?://[^\n]*\n)?void line\(std::string_view text\) \{ PAGN2\(PageWord::NEWLINE, text\); \}\n\n',
    r'(?://[^\n]*\n)?void lines\(std::initializer_list<std::string_view> texts\) \{\n[^}]*\}\n\n',
    r'    auto line = \[\]\(const std::string& text\) \{ PAGN2\(PageWord::NEWLINE, text\); \};\n',
    r'using sizing::find_from_top;\n',
]
calls = [
    (r'(?<![\w.:])find_directive\("', r'find_directive(UNIT_DATA.command_unit, "'),
    (r'(?<![\w.:])find_directive\(keyword\)', r'find_directive(UNIT_DATA.command_unit, keyword)'),
    (r'(?<![\w.:])device_directive\(', r'find_directive(DEVICE_DATA.unit, '),
    (r'(?<![\w.:])(?:directive_line|current_line_text)\(\)', r'directive_text()'),
    (r'(?<![\w.:])(?:search_from_top|from_top)\(', r'find_from_top('),
    (r'(?<![\w.:])current_block_line\(\)', r'found_block_line()'),
    (r'(?<![\w.:])lines\(\{', r'report_lines({'),
    (r'(?<![\w.:])line\((?!\))', r'report_line('),
    (r'\bsizing::find_from_top\b', 'find_from_top'),
    (r'\b(?:[A-Z_]+_FIRST_UNIT|FIRST_FILE_UNIT)\b', 'FIRST_FREE_UNIT'),
]
constants = r'(?:inline )?constexpr (?:int|std::int32_t) FIRST_FREE_UNIT = 100;[^\n]*\n'

files = {'src/driver/directives.cpp', 'src/Ruvogen/device_config.cpp', 'src/driver/wavetype.cpp',
         'src/driver/sizing_seas.cpp', 'src/driver/sizing_support.hpp', 'src/driver/sizing_measurement.cpp',
         'src/driver/sizing_components.cpp', 'src/driver/value_sets.cpp', 'src/Ruvogen/tested_values.cpp',
         'src/driver/allocation.cpp'}
for path in sorted(list(root.glob('src/**/*.[ch]pp')) + list(root.glob('tests/**/*.[ch]pp'))):
    rel = path.relative_to(root).as_posix()
    text = path.read_text()
    new = text
    if rel in files:
        has_line_helper = re.search(r'void line\(std::string_view text\)|auto line = \[', text) is not None
        for d in local_defs:
            new = re.sub(d, '', new)
        for pattern, repl in calls:
            if 'report_line' in repl and not has_line_helper:
                continue
            new = re.sub(pattern, repl, new)
    else:
        new = re.sub(local_defs[-1], '', new)
        for pattern, repl in calls[-2:]:
            new = re.sub(pattern, repl, new)
    if rel != 'src/Ruvogen/utilities.hpp':
        new = re.sub(constants, '', new)
    if new != text:
        path.write_text(new)
        print('rewrote', rel)
