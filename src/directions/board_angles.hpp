#pragma once
// Board angles: an absolute direction (degrees 0..360, counter-clockwise from the x axis) turned
// into its angle at each board, measured from the board's normal, positive clockwise (towards the
// board's right limit), within plus or minus (90 - the board's minimum angle). A board angle of
// magnitude MARKER_MAGNITUDE or more marks a direction the board does not generate: NOT_GIVEN
// outside the board's range or where another board takes the direction perpendicularly, NOT_SET for
// a board that is not used.
#include <cstdint>

#include "model/facility_records.hpp"

namespace ruvo {

// GIVEN: ANGLE is the wanted direction and stays; otherwise a default direction is chosen into
// ANGLE (SET_DEFAULT_DIR). BOARD_ANGLE(b) receives the angle at board b, b = 1 .. board count.
void ASSIGN_DIRECTION(bool given, float& angle, PerBoard<float>& board_angle);

// The angles of the direction ANGLE at every board; a board whose normal is ANGLE takes it
// perpendicularly and the other board gets NOT_GIVEN.
void SET_DIRECTIONS(float angle, PerBoard<float>& board_angle);

// The default direction of a component without ANGLE, with the board flags it implies: the normal
// of the one board; with two boards 0 degrees, or under the direction reference BOARD the normal of
// the reference board.
void SET_DEFAULT_DIR(float& angle, PerBoard<float>& board_angle);

// The angle of the direction ANGLE at board B, NOT_GIVEN when the board cannot generate it.
float SET_BOARD_DIRECTION(std::int32_t b, float angle);

// The angle of the direction ANGLE at board B as if B were the only board: 360 is 0, the board's
// own normal gives 0, else SET_BOARD_DIRECTION. Used where the other board does not take part.
float BOARD_ANGLE_ALONE(std::int32_t b, float angle);

// With the side-wall method's TWO-BOARDS choice only the chosen board takes part: TRUE for the
// other board of a two-board facility.
bool EXCLUDED_BY_TWO_BOARDS(std::int32_t b);

// The angles of the given direction ANGLE at the boards that take part: ASSIGN_DIRECTION, or, when
// the TWO-BOARDS choice leaves one board of two, that board's own angle and NOT_SET for the other.
void BOARD_ANGLES(float angle, PerBoard<float>& board_angle);

}  // namespace ruvo
