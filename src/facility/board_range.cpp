#include "facility/board_range.hpp"

#include <cmath>

#include "facility/records.hpp"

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

    float normal = 0.0f;
    float left = 0.0f;
    float right = 0.0f;
    if (std::fabs(x_start - x_end) < PARALLEL_TOLERANCE) {
        // Along the y axis (also a board whose START is its END).
        if (y_end > y_start) {
            normal = 0.0f, left = 90.0f, right = 270.0f;
        } else {
            normal = 180.0f, left = 270.0f, right = 90.0f;
        }
    } else if (std::fabs(y_start - y_end) < PARALLEL_TOLERANCE) {
        if (x_end > x_start) {
            normal = 270.0f, left = 360.0f, right = 180.0f;
        } else {
            normal = 90.0f, left = 180.0f, right = 0.0f;
        }
    } else {
        const float a = std::atan2(y_end - y_start, x_end - x_start);
        const float pi = 4.0f * std::atan(1.0f);
        const float along = up_from_below_zero(a * 180.0f / pi);   // direction from START to END
        normal = up_from_below_zero(along - 90.0f);
        left = down_from_above_full(normal + 90.0f);
        right = up_from_below_zero(normal - 90.0f);
    }
    d.normal_direction(b) = normal;
    d.direction_range(1, b) = up_from_below_zero(left - m);
    d.direction_range(2, b) = down_from_above_full(right + m);
}

}  // namespace ruvo
