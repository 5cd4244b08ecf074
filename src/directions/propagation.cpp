/*
 * Settles the wave direction for the wave type. Short-crested waves go to the direction table or
 * to the spreading parameters. Long-crested waves take ANGLE from the block, or fall back to no
 * directional type. That falls to perpendicular generation at the middle of a single board's
 * range, or to a long-crested angle of 0 with two boards. CHECK_LONGCRESTED then sets the board
 * flags and the board angles in SPREADING_DATA.propagation_angle, whose entry 1 is the main angle
 * and entry b + 1 board b's angle.
 */
#include "directions/propagation.hpp"

#include <cmath>
#include <string>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/tested_values.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_table.hpp"
#include "directions/direction_tools.hpp"
#include "directions/spreading_input.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"

namespace ruvo {
namespace {

constexpr float PERPENDICULAR_TOLERANCE = 0.001f;   // degrees between the main angle and a normal

// The main angle's angles at the boards, (2) and (3) of SPREADING_DATA.propagation_angle.
PerBoard<float> board_angles() {
    // BOARD_ANGLES receives the current board angles as its starting values.
    PerBoard<float> a;
    a(1) = SPREADING_DATA.propagation_angle(2);
    a(2) = SPREADING_DATA.propagation_angle(3);
    return a;
}
void set_board_angles(const PerBoard<float>& a) {
    // Only board_count entries are written; with one board, propagation_angle(3) keeps its value.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) SPREADING_DATA.propagation_angle(b + 1) = a(b);
}

// The name of board B as the debug report shows it: its used length, or its number when blank.
std::string board_label(std::int32_t b) {
    const std::string name = BOARD_DATA.name(b).str();
    return name.empty() ? dir::digit(b) : name;
}

// One board: perpendicular generation at the middle of its range, which is its normal.
void perpendicular_to_the_board() {
    BoardData& d = BOARD_DATA;
    SpreadingData& s = SPREADING_DATA;
    d.perpendicular_only(1) = true;
    d.generates(1) = true;
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    s.propagation_angle(2) = 0.0f;
    const float left = d.direction_range(1, 1);
    const float right = d.direction_range(2, 1);
    // The range runs clockwise from the left limit to the right one. Example: left 135, right 45
    // give 90; left 10, right 290 wrap through 0 and give (10 + 290 + 360) / 2 = 330.
    float middle = right <= left ? (left + right) / 2.0f : (left + right + dir::FULL_CIRCLE) / 2.0f;
    if (middle >= dir::FULL_CIRCLE) middle -= dir::FULL_CIRCLE;
    s.propagation_angle(1) = middle;
    dir::debug("Wave generation perpendicular to the wave board.");
}

}  // namespace

void GET_PROPAGATION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows,
                     FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                     std::int32_t n) {
    WavetypeData& w = WAVETYPE_DATA;
    SpreadingData& s = SPREADING_DATA;
    dir::debug("Module>Get_propagation");
    dir::debug("^^^^^^^^^^^^^^^^^^^^^^");

    // Short-crested waves return here without CHECK_LONGCRESTED; on the table path,
    // CHECK_DIRECTION sets the board flags instead.
    if (w.shortcrested()) {
        if (s.direction_kind.used().starts_with("DIRECTION"))
            GET_DIRECTION(DIRECTION_BLOCK, direction_rows);
        else
            GET_SPREADING(USER_SPREADING_PARAMETERS, SPREADING_PARAMETER_NAMES, n);
        dir::debug("");
        return;
    }

    if (w.longcrested()) {
        // Without a usable ANGLE, the wave is treated as having no directional type.
        if (w.angles_ignored || !find_from_top("ANGLE")) {
            w.type_word = "NO-DIRECTIONAL-TYPE";
            s.direction_kind = "DEFAULT";
        } else {
            std::int32_t unused = 0;
            // The ANGLE line is read as a number in the range 0 .. 360 into the main angle.
            TESTED_VALUE(PROGRAM_ID, std::string(found_block_line()), "R4", 0.0f, dir::FULL_CIRCLE, s.propagation_angle(1), unused);
            s.direction_kind = "ANGLE";
        }
    }

    // This covers the type set just above and one that arrived as NO-DIRECTIONAL-TYPE; two boards
    // make it long-crested at 0 degrees.
    if (w.type_word.used().starts_with("NO-DIRECTIONAL-TYPE")) {
        if (BOARD_DATA.board_count == 1) {
            perpendicular_to_the_board();
            dir::debug("");
            return;
        }
        w.type_word = "LONGCRESTED";
        s.direction_kind = "ANGLE";
        s.propagation_angle(1) = 0.0f;
    }

    dir::debug("Wave propagation angle " + dir::fixed(s.propagation_angle(1), 7, 2));
    CHECK_LONGCRESTED();
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        const float a = s.propagation_angle(b + 1);
        // A marked angle means the board cannot generate the main direction.
        dir::debug("Wave board " + board_label(b) +
                   (!marked(a) ? ": direction is " + dir::fixed(a, 7, 2) : " can not be used."));
    }
    dir::debug("");
}

void CHECK_LONGCRESTED() {
    BoardData& d = BOARD_DATA;
    SpreadingData& s = SPREADING_DATA;
    const std::int32_t count = d.board_count;
    for (std::int32_t b = 1; b <= count; ++b) {
        d.generates(b) = false;
        d.perpendicular_only(b) = false;
    }
    const float main_angle = s.propagation_angle(1);

    // The first taking board whose normal is the main angle generates it perpendicularly.
    for (std::int32_t b = 1; b <= count; ++b) {
        // Normals are compared without wrapping around the circle, within PERPENDICULAR_TOLERANCE
        // degrees.
        if (EXCLUDED_BY_TWO_BOARDS(b) || std::fabs(d.normal_direction(b) - main_angle) >= PERPENDICULAR_TOLERANCE)
            continue;
        d.generates(b) = true;
        d.perpendicular_only(b) = true;
        s.propagation_angle(b + 1) = 0.0f;
        // The other board's entry is 4 - b: board 1 perpendicular marks entry 3 (board 2), and
        // board 2 perpendicular marks entry 2 (board 1).
        if (count == 2) s.propagation_angle(4 - b) = NOT_SET;
        dir::debug("Propagation angle =" + dir::fixed(main_angle, 6, 2));
        dir::debug("Board " + board_label(b) + " is used for perpendicular generation.");
        return;
    }

    PerBoard<float> angles = board_angles();
    BOARD_ANGLES(main_angle, angles);
    set_board_angles(angles);

    bool some_board = false;
    // Every board whose angle is not a marker generates; when none is left, the run stops.
    for (std::int32_t b = 1; b <= count; ++b) {
        if (!marked(angles(b))) {
            d.generates(b) = true;
            some_board = true;
        }
    }
    if (!some_board) FATAL_MESSAGE({" ", "The wanted direction can not be generated.", "Please correct.", " "});
}

}  // namespace ruvo
