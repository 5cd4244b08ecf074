#pragma once
// Entry of the facility description: the facility file named by the FACILITY command, with its
// facility-wide directives, its WAVEBOARD blocks and the files it names, read and tested in one
// fixed order.
#include <cstdint>

namespace ruvo {

// Reads the facility description into FACILITY_DATA, BOARD_DATA and the other facility records
// and sets SIDEWALL_DATA.selected_board. Returns only when the whole facility is correct; the
// facility file stays open on FACILITY_DATA.unit (GET_FACTORS reads its FACTORS blocks later).
void WAVEBOARD();

// ---- readers still to come ----------------------------------------------------------------------
// The reflection-compensation and k-factor files, the two-board layout, the corner and the walls
// are completed by the reflection-compensation, k-factor, layout and wall readers. Until then
// waveboard.cpp stands in for them, so that the reading sequence calls each at its place:
// ARC_INFO leaves every board without reflection compensation (REFLECTION-COMPENSATION,NO),
// K_FACTOR_INFO gives every segment k = 1, REFLECTION_WALL finds no wall, and the checks find
// nothing to do.

void ARC_INFO();
void K_FACTOR_INFO();
void CHECK_BOARDS();
void CORNER();
bool REFLECTION_WALL(std::int32_t max_walls);
void CHECK_WALLS();

}  // namespace ruvo
