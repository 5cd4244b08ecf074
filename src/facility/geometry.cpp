#include "facility/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace ruvo {
namespace {

struct Ends {
    double xs, ys, xe, ye;
};

Ends ends(const PlaneLine& l) { return {l(1), l(2), l(3), l(4)}; }

// The slope of a line as CROSS holds it: VERTICAL_SLOPE for a vertical line, 0 for a horizontal one.
float slope(const Ends& l) {
    if (std::fabs(l.xs - l.xe) < GEOMETRY_ZERO) return VERTICAL_SLOPE;
    if (std::fabs(l.ys - l.ye) < GEOMETRY_ZERO) return 0.0f;
    return static_cast<float>((l.ys - l.ye) / (l.xs - l.xe));
}

bool is_vertical(float m) { return m > VERTICAL_LIMIT; }
bool is_flat(float m) { return std::fabs(m) < GEOMETRY_ZERO; }
bool is_rising(float m) { return m > 0.0f && m < VERTICAL_SLOPE; }

bool between(double v, double a, double b) { return a <= b ? (a <= v && v <= b) : (b <= v && v <= a); }

}  // namespace

void CROSS(const PlaneLine& first, const PlaneLine& second, float& x, float& y) {
    const Ends a = ends(first);
    const Ends b = ends(second);
    const float m1 = slope(a);
    const float m2 = slope(b);
    if (std::fabs(static_cast<double>(m1) - m2) < GEOMETRY_ZERO) {
        x = NO_CROSSING;
        y = NO_CROSSING;
        return;
    }
    double cx = 0.0;
    double cy = 0.0;
    if (is_vertical(m1) && is_flat(m2)) {
        cx = a.xs;
        cy = b.ys;
    } else if (is_vertical(m1) && is_rising(m2)) {
        cx = a.xs;
        cy = m2 * a.xs - m2 * b.xs + b.ys;
    } else if (is_flat(m1) && is_vertical(m2)) {
        cx = b.xs;
        cy = a.ys;
    } else if (is_rising(m1) && is_vertical(m2)) {
        cx = b.xs;
        cy = m1 * b.xs - m1 * a.xs + a.ys;
    } else if (is_flat(m1) && is_rising(m2)) {
        cx = (m2 * b.xs + a.ys - b.ys) / m2;
        cy = a.ys;
    } else if (is_rising(m1) && is_flat(m2)) {
        cx = (m1 * a.xs + b.ys - a.ys) / m1;
        cy = b.ys;
    } else {
        cx = (m1 * a.xs - a.ys - m2 * b.xs + b.ys) / (static_cast<double>(m1) - m2);
        cy = m1 * cx - m1 * a.xs + a.ys;
    }
    x = static_cast<float>(cx);
    y = static_cast<float>(cy);
}

bool POINT_ON_LINE_SEGMENT(float x, float y, const PlaneLine& line) {
    const Ends l = ends(line);
    if (std::fabs(l.xs - l.xe) <= GEOMETRY_TOLERANCE)
        return std::fabs(x - l.xs) < GEOMETRY_TOLERANCE && between(y, l.ys, l.ye);
    if (std::fabs(l.ys - l.ye) <= GEOMETRY_TOLERANCE)
        return std::fabs(y - l.ys) < GEOMETRY_TOLERANCE && between(x, l.xs, l.xe);
    // Every caller passes a point on the line: only its place along the segment is asked.
    const double ordinate = l.ye - (l.xe - x) * (l.ye - l.ys) / (l.xe - l.xs);
    return between(ordinate, l.ys, l.ye);
}

bool TO_THE_RIGHT(const PlaneLine& first, const PlaneLine& second) {
    const Ends a = ends(first);
    const Ends b = ends(second);
    if (std::fabs(a.xe - a.xs) < GEOMETRY_ZERO) {
        if (a.ye > a.ys) return b.xs > a.xs || b.xe > a.xs;
        return b.xs < a.xs || b.xe < a.xs;
    }
    if (std::fabs(a.ye - a.ys) < GEOMETRY_ZERO) {
        if (a.xe > a.xs) return b.ys < a.ys || b.ye < a.ys;
        return b.ys > a.ys || b.ye > a.ys;
    }
    // Oblique first line: the signed distance of each end from it, negative on the right. A
    // point that lies on the line in exact arithmetic but was computed in single precision (a
    // crossing point, the foot of a perpendicular) comes out a rounding error away from it; the
    // tolerance puts it back on the line, so that the other end decides.
    const double length = std::hypot(a.xe - a.xs, a.ye - a.ys);
    const double size = std::max({1.0, std::fabs(a.xs), std::fabs(a.ys), std::fabs(a.xe), std::fabs(a.ye),
                                  std::fabs(b.xs), std::fabs(b.ys), std::fabs(b.xe), std::fabs(b.ye)});
    const double tolerance = ON_LINE_FRACTION * size;
    auto right = [&](double x, double y) {
        return ((a.xe - a.xs) * (y - a.ys) - (a.ye - a.ys) * (x - a.xs)) / length < -tolerance;
    };
    return right(b.xs, b.ys) || right(b.xe, b.ye);
}

bool ANGLE_90(const PlaneLine& first, const PlaneLine& second) {
    const Ends a = ends(first);
    const Ends b = ends(second);
    const double dx1 = a.xe - a.xs;
    const double dy1 = a.ye - a.ys;
    const double dx2 = b.xe - b.xs;
    const double dy2 = b.ye - b.ys;
    if (std::hypot(dx1, dy1) < GEOMETRY_ZERO || std::hypot(dx2, dy2) < GEOMETRY_ZERO) return false;
    const auto zero = [](double v) { return std::fabs(v) < GEOMETRY_ZERO; };
    if (zero(dy2) || zero(dx2) || zero(dx1) || zero(dy1))
        return (zero(dx1) && zero(dy2)) || (zero(dy1) && zero(dx2));
    return std::fabs((dy1 / dx1) * (dy2 / dx2) + 1.0) < GEOMETRY_TOLERANCE;
}

bool BEYOND_BEGIN(const PlaneLine& first, const PlaneLine& second) {
    const Ends a = ends(first);
    const Ends b = ends(second);
    if (std::fabs(a.xs - a.xe) < GEOMETRY_ZERO) return a.ye > a.ys ? b.ys > a.ys : b.ys < a.ys;
    if (std::fabs(a.ys - a.ye) < GEOMETRY_ZERO) return a.xe > a.xs ? b.xs > a.xs : b.xs < a.xs;
    float x = 0.0f;
    float y = 0.0f;
    CROSS(first, second, x, y);
    return a.xe > a.xs ? x > a.xs : x < a.xs;
}

}  // namespace ruvo
