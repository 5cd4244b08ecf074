#pragma once
// The per-board value files: the reflection-compensation (ARC) file and the k-factor file. Each
// holds one block per wave board,
//
//     WAVEBOARD,<board INDICATION>
//     <segment range>,<value>
//     ...
//     END:WAVEBOARD
//
// whose data lines give one value, between 0 and 1, to a range of the board's segments: n, m:n,
// m: (to the last segment), :n (from the first) or : (every segment). Lines are read upper-cased
// and without blanks; lines between blocks are passed over. read_value_blocks makes the two passes
// that both files share: the block census and the block reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "model/facility_records.hpp"

namespace ruvo::facility {

// The line of a value file being read, for the file's own checks and messages.
struct ValueLine {
    std::string_view kind;        // "ARC-file" or "k-file"
    std::string_view file_name;
    std::int32_t board = 0;       // the board of the block
    std::string_view line;        // as read: upper case, without blanks
};

// The message lines of a fault of a block line: the head (naming the file), the block line
// (naming the board), a blank line and the line itself, followed by LINES.
std::vector<std::string> value_line_message(const ValueLine& at, const std::vector<std::string>& lines);

// The file's own lines of its value faults (each written after the line itself).
struct ValueFaults {
    std::vector<std::string> missing;     // an empty or absent value field
    std::vector<std::string> not_number;
    std::vector<std::string> below_zero;
    std::vector<std::string> above_one;
};

// What one file adds to the shared passes.
struct ValueFileRules {
    std::string_view kind;                            // "ARC-file" or "k-file", in message heads
    std::string_view file_name;                       // the file as named in message heads
    PerBoard<float, MAX_SEGMENTS>* values = nullptr;  // (s, b); idle segments are not written
    ValueFaults faults;
    // The k-file refuses a block line whose first field is empty; the ARC file reads it as a data
    // line without a segment range.
    bool refuse_empty_first_field = false;
    // A line inside a block whose first field is a keyword of the file's own (not WAVEBOARD,
    // END:WAVEBOARD): TRUE when the file handled it. Absent: the file has no such lines.
    bool (*keyword_line)(const ValueLine& at, std::string_view keyword) = nullptr;
    // Called for every value stored, after it is stored.
    void (*stored)(float value, std::int32_t segment, std::int32_t board) = nullptr;
};

// NAME := the name that the facility file's directive KEYWORD (ARC-FILE or K-FILE), found as
// NAMED, gives. FALSE when the facility file has no such directive; a directive without a name
// ends the run with a boxed message.
bool value_file_name(std::string_view keyword, const NamedFile& named, std::string& name);

// The block census and the block reading of the value file open on UNIT (rewound first): every
// block must name a board, there are no more blocks than boards and at least one; every data line
// is checked (value first, then the segment range) and its value stored for the non-idle segments
// of its range, later lines winning. A second block for the same board and a reversed range draw a
// warning; every fault ends the run with a boxed message.
void read_value_blocks(std::int32_t unit, const ValueFileRules& rules);

}  // namespace ruvo::facility
