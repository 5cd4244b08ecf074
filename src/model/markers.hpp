#pragma once
// The value markers of the whole program. Both real markers and the threshold are exact in single
// precision, so a float field compares the same against them as a double does.
#include <cmath>
#include <cstdint>

namespace ruvo {

// A real that was not set; also a jump in a direction table, and a component or direction that a
// board does not generate.
inline constexpr float NOT_SET = 1.0E10f;

// A value that was not given (a facility value, the seed of a density block), and a direction that
// a board cannot take.
inline constexpr float NOT_GIVEN = -1.0E10f;

// A real whose magnitude lies beyond this counts as one of the two markers above.
inline constexpr float MARKER_MAGNITUDE = 1.0E9f;

// VALUE holds one of the two markers: its magnitude lies beyond MARKER_MAGNITUDE. NaN is no marker.
inline bool marked(float value) { return std::fabs(value) > MARKER_MAGNITUDE; }

// An integer that was not given (the ordering number of a WAVEBOARD block, the segment count of a
// SEGMENT line) while it is being read; never left in a record.
inline constexpr std::int32_t INTEGER_NOT_GIVEN = -1000000;

}  // namespace ruvo
