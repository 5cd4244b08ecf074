#pragma once
// Working tools of the facility readers: a directive of the facility file, a line found in the
// block buffer, their fields, and the parts of the boxed messages about a WAVEBOARD block (the
// block named by its board index, the line quoted as the reader stored it: blanks removed, upper
// case).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo::facility {

// One field of a line: its text and length (-1 absent, 0 empty).
struct Field {
    FixedText<LINE_LENGTH> text;
    std::int32_t length = -1;
    bool given() const { return length > 0; }
    std::string_view used() const { return length > 0 ? text.sub(1, length) : std::string_view(); }
    bool operator==(std::string_view word) const { return length > 0 && text == word; }
};

// The first line of the facility file whose keyword is KEYWORD (the file is rewound first), into
// READER_DATA.line with its length, blanks removed and in upper case.
bool find_facility_directive(std::string_view keyword);
// Field N of READER_DATA.line.
Field directive_field(std::int32_t n);
// READER_DATA.line up to its length.
std::string current_directive();

// A line of the block buffer as stored.
struct BlockLine {
    std::string text;
    std::int32_t length = 0;
    Field field(std::int32_t n) const;
};

// The first line of the block whose keyword is KEY (the search starts again at the block's first
// line), into LINE.
bool find_in_block(std::string_view key, BlockLine& line);
// The line the last block search stopped on.
BlockLine current_block_line();

// "   WAVEBOARD block number: " and the board index.
std::string board_line(std::int32_t b);
// "   Directive: " and the line.
std::string directive_line(const BlockLine& line);

// A boxed message of LINES for board B's block: when HEAD, the standard head first (a blank line,
// "Error found in:", the board line and the directive line of LINE). The run stops (code 10).
[[noreturn]] void block_error(std::int32_t b, const BlockLine* head, std::initializer_list<std::string_view> lines);

// The same box, the run goes on.
void block_warning(std::int32_t b, const BlockLine& line, std::initializer_list<std::string_view> lines);

}  // namespace ruvo::facility
