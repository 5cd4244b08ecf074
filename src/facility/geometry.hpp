#pragma once
// Plane geometry of board and wall lines. A line is x_start, y_start, x_end, y_end (PlaneLine, in
// m); the right-hand side of a line is on the right of an observer at its START looking to its END
// (for a board: the side into which it sends its waves). The routines keep no state, write nothing
// and never stop the run.
#include "model/facility_records.hpp"

namespace ruvo {

// A coordinate difference, slope or difference of slopes below this counts as zero.
inline constexpr float GEOMETRY_ZERO = 1.0E-10f;
// Across-line tolerance of POINT_ON_LINE_SEGMENT, perpendicularity tolerance of ANGLE_90.
inline constexpr float GEOMETRY_TOLERANCE = 1.0E-6f;
// CROSS: the slope of a vertical line; a slope above VERTICAL_LIMIT counts as vertical.
inline constexpr float VERTICAL_SLOPE = 1.0E10f;
inline constexpr float VERTICAL_LIMIT = 1.0E9f;
// CROSS of two parallel lines gives this point in x and y.
inline constexpr float NO_CROSSING = 1.0E10f;
// TO_THE_RIGHT: a point closer to the first line than this fraction of the layout's size (at least
// 1 m) lies on it. Crossing points and feet computed in single precision land within it.
inline constexpr double ON_LINE_FRACTION = 1.0E-5;

// The crossing point of the two lines taken without end; (NO_CROSSING, NO_CROSSING) when parallel.
void CROSS(const PlaneLine& first, const PlaneLine& second, float& x, float& y);

// TRUE when (x, y), a point on the line, lies between its START and END, both included.
bool POINT_ON_LINE_SEGMENT(float x, float y, const PlaneLine& line);

// TRUE when the START or the END of the second line lies strictly on the right-hand side of the
// first line. A point on the first line counts on neither side.
bool TO_THE_RIGHT(const PlaneLine& first, const PlaneLine& second);

// TRUE when both lines have a length and stand at right angles.
bool ANGLE_90(const PlaneLine& first, const PlaneLine& second);

// TRUE when the second line meets the first strictly beyond the first line's START, on the side of
// its END.
bool BEYOND_BEGIN(const PlaneLine& first, const PlaneLine& second);

}  // namespace ruvo
