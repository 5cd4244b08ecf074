/*
 * Reads every WAVEBOARD block of the facility file into BOARD_DATA. It relies on BOARD_BLOCKS for
 * board_count and for ordering numbers that are valid board indices. BOARD_INFORMATION rewinds and
 * loads the blocks in file order, and read_board maps each to its index and runs the directive
 * readers in dependent order. START/END come before SEGMENT, segments before DIRECTIONAL and IDLE,
 * and the hinge before the driving type. Once all boards are read, the names must differ and the
 * TWO-BOARDS name must exist, because the ARC and k-factor files read last name boards.
 */
#include "facility/board_information.hpp"

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "facility/arc_file.hpp"
#include "facility/board_range.hpp"
#include "facility/board_steps.hpp"
#include "facility/idle.hpp"
#include "facility/kfactor_file.hpp"
#include "facility/reading_tools.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/markers.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

using facility::BlockLine;
using facility::block_error;
using facility::board_line;
using facility::directive_line;
using facility::Field;
using facility::find_in_block;

constexpr float WIDTH_COUNT_ROUNDING = 0.001f;   // lets L/w just below a whole number count as it
constexpr float WIDTH_LENGTH_TOLERANCE = 0.01f;  // m, on the board length, count from WIDTH
constexpr float WIDTH_MATCH_TOLERANCE = 0.001f;  // m, on one segment's width, NUMBER and WIDTH

// The ordering number of the block in the buffer: its board index (1 without a number).
std::int32_t board_index() {
    // BOARD_BLOCKS has already made the number 1 or 2 and unique, or absent only for a single
    // block.
    std::int32_t number = INTEGER_NOT_GIVEN;
    UNFORM(READER_DATA.block_line(1).view(), READER_DATA.block_line_length(1), 2, "I4", number, ",");
    return number == INTEGER_NOT_GIVEN ? 1 : number;
}

void read_indication(std::int32_t b) {
    BlockLine line;
    // INDICATION is optional; the name then stays the index text set in read_board.
    if (!find_in_block("INDICATION", line)) return;
    const Field name = line.field(2);
    if (!name.given())
        block_error(b, nullptr, {" ", board_line(b), directive_line(line), " ",
                                 "Error: an INDICATION line found without a name.", "Please correct."});
    if (name.length > MAX_NAME_LENGTH)
        block_error(b, nullptr, {" ", board_line(b), directive_line(line), " ",
                                 "Error: an INDICATION line found with a name", "that has more than 20 characters:", " ",
                                 "This is not allowed."});
    BOARD_DATA.name(b) = name.used();
}

// One coordinate X or Y of LINE into VALUE; FALSE, after its box (one of those that stop the run),
// when it is missing or empty.
bool read_coordinate(std::int32_t b, const BlockLine& line, std::string_view axis, float& value) {
    // Preset to NOT_SET, so a result above MARKER_MAGNITUDE means the coordinate was named without
    // a value.
    value = NOT_SET;
    const bool found = NAMEDV(line.text, line.length, axis, "R4", value);
    if (found && value <= MARKER_MAGNITUDE) return true;
    // STOP_BOX shows the box and returns, so the other coordinates are still checked before
    // STOP_AFTER_BOXES stops the run.
    STOP_BOX({" ", "Error found in:", board_line(b), directive_line(line),
              "Error: " + std::string(axis) + (found ? "-coordinate has no value." : "-coordinate not found.")});
    return false;
}

[[noreturn]] void one_end_only(std::int32_t b, std::string_view which) {
    block_error(b, nullptr, {" ", "In WAVEBOARD block number " + std::to_string(b), which, " ", "This is not allowed.",
                             "Please correct."});
}

void read_line(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    BlockLine start;
    BlockLine end;
    const bool has_start = find_in_block("START", start);
    const bool has_end = find_in_block("END", end);
    // START and END must come together; only then does the board have coordinates.
    if (has_start && !has_end) one_end_only(b, "there is a START directive without an END directive.");
    if (has_end && !has_start) one_end_only(b, "there is an END directive without a START directive.");
    d.has_coordinates(b) = has_start;
    if (!has_start) return;

    bool all_read = true;
    // read_coordinate is placed before the && so it runs even after an earlier failure, and every
    // missing coordinate gets its own box.
    all_read = read_coordinate(b, start, "X", d.line(1, b)) && all_read;
    all_read = read_coordinate(b, start, "Y", d.line(2, b)) && all_read;
    all_read = read_coordinate(b, end, "X", d.line(3, b)) && all_read;
    all_read = read_coordinate(b, end, "Y", d.line(4, b)) && all_read;
    if (!all_read) STOP_AFTER_BOXES();
    // A board without length has no segments and no direction.
    if (d.line(1, b) == d.line(3, b) && d.line(2, b) == d.line(4, b))
        block_error(b, nullptr, {" ", "Error found in:", board_line(b), directive_line(start), directive_line(end), " ",
                                 "The START and END points of the board are the same:", "the board has no length."});
}

[[noreturn]] void too_many_segments(std::int32_t b) {
    block_error(b, nullptr, {" ", "Error found in:", board_line(b), " ",
                             "The number of segments exceeds " + std::to_string(MAX_SEGMENTS) + ",",
                             "the most segments a board may have.", "Please correct."});
}

void read_segments(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    // Every path below gives at least one segment.
    d.segment_count(b) = 1;
    // Without coordinates the board is one segment of width 1.0.
    if (!d.has_coordinates(b)) {
        d.segment_width(b) = 1.0f;
        return;
    }
    const float dx = d.line(1, b) - d.line(3, b);
    const float dy = d.line(2, b) - d.line(4, b);
    const float length = std::sqrt(dx * dx + dy * dy);
    BlockLine line;
    // Without SEGMENT the whole board is one segment.
    if (!find_in_block("SEGMENT", line)) {
        d.segment_width(b) = length;
        return;
    }

    std::int32_t n = INTEGER_NOT_GIVEN;
    const bool has_number = NAMEDV(line.text, line.length, "NUMBER", "I4", n);
    // A value of n that is still INTEGER_NOT_GIVEN or below means NUMBER was named without a
    // value; otherwise n is 0 or negative.
    if (has_number && n <= 0)
        block_error(b, &line, {" ", n < INTEGER_NOT_GIVEN + 1 ? "The NUMBER parameter has no value."
                                                              : "The NUMBER parameter has a negative value."});
    float w = NOT_GIVEN;
    const bool has_width = NAMEDV(line.text, line.length, "WIDTH", "R4", w);
    // A value of w below -MARKER_MAGNITUDE is the preset NOT_GIVEN, so WIDTH was named without a
    // value.
    if (has_width && w <= 0.0f)
        block_error(b, &line, {" ", w < -MARKER_MAGNITUDE ? "The WIDTH parameter has no value."
                                                          : "The WIDTH parameter has a negative value."});

    if (!has_number && !has_width) block_error(b, &line, {" ", "No NUMBER or WIDTH parameter in the directive."});
    if (has_number && !has_width) {
        // For example, length 5 with NUMBER=4 gives a width of 1.25.
        d.segment_count(b) = n;
        d.segment_width(b) = length / static_cast<float>(n);
    } else if (has_width && !has_number) {
        // The count is bounded while it is still a real, so that no width can overflow it.
        const float count = length / w + WIDTH_COUNT_ROUNDING;
        if (!(count < static_cast<float>(MAX_SEGMENTS + 1))) too_many_segments(b);
        const auto segments = static_cast<std::int32_t>(count);
        if (segments < 1 || std::fabs(static_cast<float>(segments) * w - length) > WIDTH_LENGTH_TOLERANCE)
            block_error(b, &line, {" ", "The WIDTH value is such that it is not an ",
                                   "exact divider of the wave board length."});
        d.segment_count(b) = segments;
        d.segment_width(b) = w;
    } else {
        // For length 5, NUMBER=4 with WIDTH=1.25 passes, and WIDTH=1.3 fails by 0.05.
        if (std::fabs(length / static_cast<float>(n) - w) > WIDTH_MATCH_TOLERANCE)
            block_error(b, &line, {" ", "Both NUMBER and WIDTH parameter in the directive.",
                                   "The length of the wave board does not equal the given",
                                   "number of segments times the width."});
        d.segment_count(b) = n;
        d.segment_width(b) = w;
    }
}

void read_directional(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    d.directional(b) = false;
    BlockLine line;
    if (!find_in_block("DIRECTIONAL", line)) return;
    const Field word = line.field(2);
    if (!word.given()) block_error(b, &line, {" ", "The DIRECTIONAL directive has no parameter."});
    if (word == "YES") {
        d.directional(b) = true;
    } else if (!(word == "NO")) {
        block_error(b, &line, {" ", "The DIRECTIONAL directive must have a YES or NO parameter."});
    }
    // Relies on read_segments having run, since the test needs the segment count.
    if (d.directional(b) && d.segment_count(b) == 1)
        block_error(b, &line,
                    {" ", "The DIRECTIONAL directive must have a NO parameter", "because there is only one segment."});
}

void read_idle_segments(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    // All flags are cleared and the search restarts at the top of the block before the IDLE lines
    // mark segments.
    for (std::int32_t s = 1; s <= d.segment_count(b); ++s) d.idle(s, b) = false;
    READER_DATA.restart = true;
    while (ZOEK("IDLE")) {
        const BlockLine line = facility::current_block_line();
        IDLE(line.text, line.length, b, d.segment_count(b), d.idle.column(b));
    }
}

// The board of the WAVEBOARD block in the buffer.
void read_board() {
    BoardData& d = BOARD_DATA;
    const std::int32_t b = board_index();
    // The default name is the index text, so a nameless board is called "1" or "2".
    d.name(b) = std::to_string(b);
    read_indication(b);
    // Takes the board whose name matches the TWO-BOARDS name; BOARD_INFORMATION presets 1.
    if (SIDEWALL_DATA.two_boards && d.name(b) == SIDEWALL_DATA.two_boards_name) SIDEWALL_DATA.selected_board = b;
    read_line(b);
    read_segments(b);
    // The NUMBER path of read_segments is not bounded there, so the count is checked here.
    if (d.segment_count(b) > MAX_SEGMENTS) too_many_segments(b);
    read_directional(b);
    facility::read_hinge(b);
    // Piston boards do not read DRIVING-TYPE.
    if (d.kind(b) != BoardKind::PISTON) facility::read_driving_type(b);
    facility::read_deflection(b);
    facility::read_minimum_angle(b);
    // The range is read only for directional boards.
    if (d.directional(b)) BOARD_RANGE(b);
    facility::read_max_frequency(b);
    facility::read_filter(b);
    read_idle_segments(b);
}

// The reflection-compensation and k-factor files, the CORNER directive and the TWO-BOARDS choice
// name a board by its INDICATION, so no two boards may share one.
void test_names() {
    const BoardData& d = BOARD_DATA;
    // With one board there is nothing to compare.
    if (d.board_count < 2 || !(d.name(1) == d.name(2))) return;
    FATAL_MESSAGE({" ", "The two WAVEBOARD-blocks have the same name:", "   INDICATION," + d.name(1).str(), " ",
                   "Each board must have a name of its own.", "Please correct."});
}

// A side-wall run with TWO-BOARDS works with the one board it names; without a board of that name
// it would silently take board 1.
void test_two_boards_choice() {
    if (!SIDEWALL_DATA.two_boards) return;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        if (BOARD_DATA.name(b) == SIDEWALL_DATA.two_boards_name) return;
    // An empty name and an unknown name get different boxes.
    if (SIDEWALL_DATA.two_boards_name.length() == 0)
        FATAL_MESSAGE({" ", "The DALRYMPLE directive has TWO-BOARDS", "but it does not name the board to use.", " ",
                       "Please correct."});
    FATAL_MESSAGE({" ", "The DALRYMPLE directive has TWO-BOARDS with the board", "   " + SIDEWALL_DATA.two_boards_name.str(),
                   "but no WAVEBOARD-block has that INDICATION.", " ", "Please correct."});
}

}  // namespace

void BOARD_INFORMATION() {
    // Rewound so the blocks load from the top; the selected board starts as board 1.
    UNITS().rewind(FACILITY_DATA.unit);
    SIDEWALL_DATA.selected_board = 1;
    for (std::int32_t block = 1; block <= BOARD_DATA.board_count; ++block) {
        // NEEDED because BOARD_BLOCKS has counted exactly board_count blocks, so each must be
        // there.
        VULREG("WAVEBOARD", "END:WAVEBOARD", FACILITY_DATA.unit, BlockNeed::NEEDED, ReaderMode::CHANGE);
        read_board();
    }
    test_names();
    test_two_boards_choice();
    // Runs after the name tests, because both files name boards by INDICATION.
    ARC_INFO();
    K_FACTOR_INFO();
}

}  // namespace ruvo
