#pragma once
// Working tools of the facility readers: the fields of a line (a directive of the facility file, a
// line found in the block buffer, a line of a file the facility file names), boxed messages, the
// parts of the boxed messages about a WAVEBOARD block (the block named by its board index, the line
// quoted as the reader stored it: blanks removed, upper case), and the opening of a file to read.
//
// A boxed message is under the program's name; a line " " is a blank line (written only when the
// report is not paged).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// Field N of LINE split at SEP, as PARAM takes it.
Field field_of(std::string_view line, std::int32_t n, std::string_view sep = ",");

// Field N of READER_DATA.line, the directive line found last (find_directive).
Field directive_field(std::int32_t n);

// A line of the block buffer as stored.
struct BlockLine {
    std::string text;
    std::int32_t length = 0;
    Field field(std::int32_t n) const;
};

// The first line of the block whose keyword is KEY (find_from_top), into LINE.
bool find_in_block(std::string_view key, BlockLine& line);
// The line the last block search found (found_block_line).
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

// A box of LINES composed by the caller: the run stops (code 10) after it.
[[noreturn]] void fatal_box(const std::vector<std::string>& lines);

// Opens the existing file NAME on UNIT for reading: 0, or the error number of the open (a pipe is
// refused, a device is read as it is).
int open_to_read(std::int32_t unit, const std::string& name);

// NAME begins with a drive letter and a colon ("C:"). This platform has no drives: a file name
// given with one is taken as a full descriptor without its drive.
bool drive_letter(std::string_view name);

}  // namespace ruvo::facility
