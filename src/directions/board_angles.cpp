/*
 * Turns a wave direction in degrees into an angle for each board, held in a PerBoard array indexed
 * from 1 to board_count. It works from BOARD_DATA's normals, direction ranges and minimum angles.
 * A direction at a board's normal gives that board 0 and, with two boards, the other NOT_GIVEN;
 * otherwise each board gets an angle inside its range, or NOT_GIVEN outside it. Without a given
 * direction, SET_DEFAULT_DIR picks one from the reference setting and also sets BOARD_DATA's
 * generates and perpendicular_only flags. BOARD_ANGLES first lets SIDEWALL_DATA's two-board
 * setting mark the board that is not selected NOT_SET.
 */
#include "directions/board_angles.hpp"

#include <cmath>

#include "model/direction_records.hpp"
#include "model/markers.hpp"

namespace ruvo {
namespace {

constexpr float FULL_CIRCLE = 360.0f;
constexpr float RIGHT_ANGLE = 90.0f;
constexpr float FULL_CIRCLE_TOLERANCE = 1.0E-10f;   // a direction this close to 360 is 0
constexpr float NORMAL_TOLERANCE = 1.0E-6f;         // a direction this close to a normal is perpendicular

// A value at 360 becomes 0, so that it is compared with the normals and ranges as 0.
float without_full_circle(float a) { return std::fabs(a - FULL_CIRCLE) < FULL_CIRCLE_TOLERANCE ? 0.0f : a; }

}  // namespace

void ASSIGN_DIRECTION(bool given, float& angle, PerBoard<float>& board_angle) {
    if (given)
        SET_DIRECTIONS(angle, board_angle);
    else
        SET_DEFAULT_DIR(angle, board_angle);
}

void SET_DIRECTIONS(float angle, PerBoard<float>& board_angle) {
    const BoardData& d = BOARD_DATA;
    const float a = without_full_circle(angle);
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (std::fabs(a - d.normal_direction(b)) < NORMAL_TOLERANCE) {
            board_angle(b) = 0.0f;
            // With two boards the other one is 3 - b, so 1 pairs with 2 and 2 with 1; it gets no
            // angle.
            if (d.board_count == 2) board_angle(3 - b) = NOT_GIVEN;
            return;
        }
    }
    for (std::int32_t b = 1; b <= d.board_count; ++b) board_angle(b) = SET_BOARD_DIRECTION(b, a);
}

void SET_DEFAULT_DIR(float& angle, PerBoard<float>& board_angle) {
    BoardData& d = BOARD_DATA;
    if (d.board_count == 1) {
        d.generates(1) = true;
        board_angle(1) = 0.0f;
        angle = d.normal_direction(1);
        return;
    }
    // With two boards the angle is 0 unless BOARD names board 1 or 2; any other reference leaves
    // the board angles as they were.
    angle = 0.0f;
    if (d.direction_reference == "DIRECTION") {
        for (std::int32_t b = 1; b <= 2; ++b) {
            board_angle(b) = SET_BOARD_DIRECTION(b, 0.0f);
            d.generates(b) = true;
            d.perpendicular_only(b) = false;
        }
    } else if (d.direction_reference == "BOARD" && (d.reference_board == 1 || d.reference_board == 2)) {
        // The waves leave the reference board perpendicularly: their direction is its normal.
        const std::int32_t r = d.reference_board;
        const std::int32_t o = 3 - r;
        angle = d.normal_direction(r);
        d.generates(r) = true;
        board_angle(r) = 0.0f;
        board_angle(o) = NOT_GIVEN;
        d.perpendicular_only(o) = false;
    }
}

float SET_BOARD_DIRECTION(std::int32_t b, float angle) {
    const BoardData& d = BOARD_DATA;
    const float left = d.direction_range(1, b);
    const float right = d.direction_range(2, b);
    const float m = d.minimum_angle(b);
    // If left >= right, the range runs from right up to left. Otherwise it wraps through 0 as [0,
    // left] and [right, 360]. Example: left 90, right 270, minimum 90: angle 30 gives 60, angle
    // 300 gives -30, and 180 gives NOT_GIVEN.
    if (left >= right) {
        if (right <= angle && angle <= left) return (left - angle) + (m - RIGHT_ANGLE);
        return NOT_GIVEN;
    }
    if (0.0f <= angle && angle <= left) return (left - angle) + (m - RIGHT_ANGLE);
    if (right <= angle && angle <= FULL_CIRCLE) return (RIGHT_ANGLE - m) - (angle - right);
    return NOT_GIVEN;
}

float BOARD_ANGLE_ALONE(std::int32_t b, float angle) {
    const float a = without_full_circle(angle);
    if (std::fabs(a - BOARD_DATA.normal_direction(b)) < NORMAL_TOLERANCE) return 0.0f;
    return SET_BOARD_DIRECTION(b, a);
}

bool EXCLUDED_BY_TWO_BOARDS(std::int32_t b) {
    const SidewallData& s = SIDEWALL_DATA;
    // A board drops out only when two_boards is set and the method is not NONE.
    if (!s.two_boards || s.method_word() == "NONE") return false;
    // The chosen board is SIDEWALL_DATA.selected_board; any other number than 1 chooses board 2.
    return (b == 1) != (s.selected_board == 1);
}

void BOARD_ANGLES(float angle, PerBoard<float>& board_angle) {
    // With one board excluded, each board is worked out alone: the excluded one is NOT_SET, and
    // the other keeps its own angle instead of NOT_GIVEN.
    if (BOARD_DATA.board_count == 2 && (EXCLUDED_BY_TWO_BOARDS(1) || EXCLUDED_BY_TWO_BOARDS(2))) {
        for (std::int32_t b = 1; b <= 2; ++b)
            board_angle(b) = EXCLUDED_BY_TWO_BOARDS(b) ? NOT_SET : BOARD_ANGLE_ALONE(b, angle);
        return;
    }
    // ASSIGN_DIRECTION takes the angle by reference, so a local copy is passed; given true sends
    // it to SET_DIRECTIONS.
    float a = angle;
    ASSIGN_DIRECTION(true, a, board_angle);
}

}  // namespace ruvo
