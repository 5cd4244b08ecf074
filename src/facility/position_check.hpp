#pragma once
// The point of generation (POSITION of the WAVETYPE block) against the boards. Stand-in until the
// plane geometry of the facility is built (position_check.cpp).

namespace ruvo {

// Refuses a point of generation that the boards cannot use; else sets
// POSITION_DATA.board_distance of every generating board and POSITION_DATA.given.
void CHECK_XY();

}  // namespace ruvo
