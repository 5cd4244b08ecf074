#pragma once
// The steps of BOARD_INFORMATION that say how a board moves, what limits it has and what its servo
// filter is, for board B of the WAVEBOARD block in the block buffer. Every fault ends the run with
// a boxed message naming the block (stop code 10).
#include <cstdint>

namespace ruvo::facility {

// HINGE (required): a flap with its hinge level, or HINGE,NO for a piston.
void read_hinge(std::int32_t b);
// DRIVING-TYPE of a flap: ANGLE[,DEGREE or RADIAN] or POSITION,level.
void read_driving_type(std::int32_t b);
// DEFLECTION (required).
void read_deflection(std::int32_t b);
// MINIMUM-ANGLE, 0 to 15 degrees, default 5.
void read_minimum_angle(std::int32_t b);
// MAX-FREQUENCY, above 0, default 5 Hz.
void read_max_frequency(std::int32_t b);
// The FILTER block: the zeros, the poles and the gain KDC of the board's servo response.
void read_filter(std::int32_t b);

}  // namespace ruvo::facility
