#include "directions/position_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "facility/geometry.hpp"
#include "facility/reading_tools.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"

namespace ruvo {

using facility::fatal_box;

namespace {

// Where the point of generation stands against the line of one board.
struct Foot {
    double along = 0.0;    // from the board's START to the foot F, positive towards its END
    double across = 0.0;   // from F to the point, positive on the right-hand side (in front)
    double length = 0.0;   // of the board, from START to END
    float fx = 0.0f;       // the foot F
    float fy = 0.0f;
};

Foot foot_on_board(std::int32_t b, double px, double py) {
    const PlaneLine& l = BOARD_DATA.line.column(b);
    double tx = double(l(3)) - l(1);
    double ty = double(l(4)) - l(2);
    const double length = std::hypot(tx, ty);
    if (length < GEOMETRY_ZERO) {
        // A board without a length counts as a vertical line pointing in -y, as in the geometry.
        tx = 0.0;
        ty = -1.0;
    } else {
        tx /= length;
        ty /= length;
    }
    const double rx = px - l(1);
    const double ry = py - l(2);
    Foot f;
    f.length = length;
    f.along = rx * tx + ry * ty;
    f.across = rx * ty - ry * tx;   // the right-hand normal is (ty, -tx)
    f.fx = static_cast<float>(l(1) + f.along * tx);
    f.fy = static_cast<float>(l(2) + f.along * ty);
    return f;
}

// The wave's angle at board B in the phases of its own segments, degrees: the long-crested angle
// at the board; 0 for a board that only generates perpendicular waves and for the crest types
// whose segments all get one phase.
float segment_angle(std::int32_t b) {
    if (BOARD_DATA.perpendicular_only(b)) return 0.0f;
    if (!WAVETYPE_DATA.longcrested()) return 0.0f;
    const float angle = SPREADING_DATA.propagation_angle(b + 1);
    return marked(angle) ? 0.0f : angle;
}


}  // namespace

double board_tie_path(float theta_segments, float theta_1, float theta_2) {
    if (marked(theta_1) || marked(theta_2)) return 0.0;
    const double to_rad = CONSTANTS.deg_to_rad;
    const double w1 = BOARD_DATA.segment_width(1);
    const double w2 = BOARD_DATA.segment_width(2);
    const double n1 = BOARD_DATA.segment_count(1);
    return (n1 - 1.0) * w1 * std::sin(theta_segments * to_rad) +
           (0.5 * w1 + CORNER_DATA.crossing_distance(1)) * std::sin(theta_1 * to_rad) +
           (0.5 * w2 + CORNER_DATA.crossing_distance(2)) * std::sin(theta_2 * to_rad);
}

void CHECK_XY() {
    if (WAVETYPE_DATA.shortcrested())
        fatal_box({" ", "Generation in a given position", "is only allowed for perpendicular",
                   "and longcrested generation.", " "});

    const double px = POSITION_DATA.x;
    const double py = POSITION_DATA.y;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        if (!BOARD_DATA.generates(b)) continue;
        const PlaneLine& line = BOARD_DATA.line.column(b);
        Foot f = foot_on_board(b, px, py);

        // A point on the board's line (to rounding) passes the side check at distance 0.
        const double size = std::max({1.0, std::fabs(px), std::fabs(py), std::fabs(double(line(1))),
                                      std::fabs(double(line(2))), std::fabs(double(line(3))), std::fabs(double(line(4)))});
        const double tolerance = ON_LINE_FRACTION * size;
        if (std::fabs(f.across) <= tolerance) {
            f.across = 0.0;
            f.fx = POSITION_DATA.x;
            f.fy = POSITION_DATA.y;
        } else if (!TO_THE_RIGHT(line, PlaneLine{f.fx, f.fy, POSITION_DATA.x, POSITION_DATA.y})) {
            fatal_box({" ", "The position of the point of", "generation is not at the right of",
                       "wave board " + BOARD_DATA.name(b).str() + ".", " "});
        }
        // The foot must lie between START and END, to the tolerance by which a point counts as
        // on the line: a point a rounding error in front of the board has its foot on it.
        const bool between = f.along >= -tolerance && f.along <= f.length + tolerance;
        if (BOARD_DATA.perpendicular_only(b) && !between)
            fatal_box({" ", "The position of the point of generation", "is not between the begin and",
                       "end of wave board " + BOARD_DATA.name(b).str() + ".", " "});

        // The plane wave that has the wanted phase at the point P travels in the direction u, the
        // board's normal turned clockwise by the angle theta. Its phase at a point X is the wanted
        // one less k u.(X - P). The series refers to the centre B of the board's first segment,
        // so the spectrum is moved by k u.(P - B) = k (d cos(theta) - (e - w/2) sin(theta)), d the
        // distance of P in front of the board and e the place of its foot along the board.
        const double theta = segment_angle(b) * double(CONSTANTS.deg_to_rad);
        const double half_width = 0.5 * BOARD_DATA.segment_width(b);
        double distance = f.across * std::cos(theta) - (f.along - half_width) * std::sin(theta);
        // Board 2 beside a generating board 1: its first segment's phase is tied to board 1's.
        if (b == 2 && BOARD_DATA.generates(1))
            distance -= board_tie_path(segment_angle(1), SPREADING_DATA.propagation_angle(2),
                                       SPREADING_DATA.propagation_angle(3));
        POSITION_DATA.board_distance(b) = static_cast<float>(distance);
    }
    POSITION_DATA.given = true;
}

}  // namespace ruvo
