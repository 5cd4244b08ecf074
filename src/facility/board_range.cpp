#include "facility/board_range.hpp"

#include <cmath>

#include "model/facility_records.hpp"

namespace ruvo {
namespace {

constexpr float PARALLEL_TOLERANCE = 1.0E-6f;   // m: a smaller difference counts as parallel
constexpr float FULL_CIRCLE = 360.0f;

// Back into the circle: below 0 one turn is added, above 360 one is taken off; 0 and 360 stay.
float up_from_below_zero(float a) { return a < 0.0f ? a + FULL_CIRCLE : a; }
float down_from_above_full(float a) { return a > FULL_CIRCLE ? a - FULL_CIRCLE : a; }

}  // namespace

void BOARD_RANGE(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    const float x_start = d.line(1, b);
    const float y_start = d.line(2, b);
    const float x_end = d.line(3, b);
    const float y_end = d.line(4, b);
    const float m = d.minimum_angle(b);

    // Normal, left and right limit before the minimum angle narrows the arc.
    struct Arc {
        float normal, left, right;
    };
    Arc arc{};
    if (std::fabs(x_start - x_end) < PARALLEL_TOLERANCE) {
        // Along the y axis (also a board whose START is its END).
        arc = y_end > y_start ? Arc{0.0f, 90.0f, 270.0f} : Arc{180.0f, 270.0f, 90.0f};
    } else if (std::fabs(y_start - y_end) < PARALLEL_TOLERANCE) {
        arc = x_end > x_start ? Arc{270.0f, 360.0f, 180.0f} : Arc{90.0f, 180.0f, 0.0f};
    } else {
        const float a = std::atan2(y_end - y_start, x_end - x_start);
        const float pi = 4.0f * std::atan(1.0f);
        const float along = up_from_below_zero(a * 180.0f / pi);   // direction from START to END
        arc.normal = up_from_below_zero(along - 90.0f);
        arc.left = down_from_above_full(arc.normal + 90.0f);
        arc.right = up_from_below_zero(arc.normal - 90.0f);
    }
    d.normal_direction(b) = arc.normal;
    d.direction_range(1, b) = up_from_below_zero(arc.left - m);
    d.direction_range(2, b) = down_from_above_full(arc.right + m);
}

}  // namespace ruvo
