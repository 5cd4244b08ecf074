#pragma once
// The direction range of a directional wave board: the direction in which it sends its waves (to
// the right of its line, looking from START to END) and the arc of directions it may generate,
// narrowed on both sides by its minimum angle. Degrees, counter-clockwise from the x axis, 0..360.
#include <cstdint>

namespace ruvo {

// BOARD_DATA.normal_direction(b) and BOARD_DATA.direction_range(1..2, b) from the board's line and
// minimum angle: range 1 the left limit (END side), 2 the right limit (START side); the arc runs
// counter-clockwise from the right limit to the left one.
void BOARD_RANGE(std::int32_t b);

}  // namespace ruvo
