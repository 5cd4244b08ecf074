#include "facility/layout.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "facility/geometry.hpp"
#include "facility/reading_tools.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::Field;
using facility::field_of;

namespace {

// A count of segments is shortened by this fraction of a segment width (CHECK_BOARDS: of the
// width in m, subtracted from the count) before it is rounded up.
constexpr double SEGMENT_TOLERANCE = 0.001;
// CORNER: a board line whose two x (or y) differ by less than this is parallel to that axis.
constexpr float AXIS_TOLERANCE = 0.001f;

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

float distance(Point a, Point b) { return static_cast<float>(std::hypot(double(a.x) - b.x, double(a.y) - b.y)); }

const PlaneLine& line_of(std::int32_t b) { return BOARD_DATA.line.column(b); }

// The corner end of a board: the END of board 1, the START of board 2.
Point corner_end(std::int32_t b) {
    const PlaneLine& l = line_of(b);
    return b == 1 ? Point{l(3), l(4)} : Point{l(1), l(2)};
}

Point crossing_point() {
    Point c;
    CROSS(line_of(1), line_of(2), c.x, c.y);
    return c;
}

// Makes idle N segments at the corner end of board B: board 1's last ones, board 2's first ones.
void idle_at_corner_end(std::int32_t b, std::int32_t n) {
    const std::int32_t count = BOARD_DATA.segment_count(b);
    for (std::int32_t i = 0; i < n; ++i) BOARD_DATA.idle(b == 1 ? count - i : 1 + i, b) = true;
}

[[noreturn]] void layout_fault(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {" "};
    all.insert(all.end(), lines.begin(), lines.end());
    fatal_box(all);
}

void idle_warning(std::int32_t b) {
    if (b == 2)
        WARNING_MESSAGE({"WARNING", "=======", " ", "Some segments in the begin of ", "wave board 2 are made idle",
                         "because it is not possible to use", "them for generation."});
    else
        WARNING_MESSAGE({"WARNING", "=======", " ", "Some segments at the end of ", "wave board 1 are made idle",
                         "because it is not possible to use", "them for generation."});
}

// ---- CORNER ---------------------------------------------------------------------------------

[[noreturn]] void corner_fault(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {" "};
    all.insert(all.end(), lines.begin(), lines.end());
    all.emplace_back(" ");
    fatal_box(all);
}

[[noreturn]] void corner_fault_with_line(std::string_view directive, const std::string& text) {
    corner_fault({"Directive:", "   " + std::string(directive), " ", text});
}

// TRUE when one of fields 2, 3, ... of LINE is WORD, or WORD=<anything>. Fields are compared
// whole, so a long field elsewhere on the line (a long board name) does no harm.
bool has_option(std::string_view word, std::string_view line) {
    for (std::int32_t n = 2;; ++n) {
        const Field f = field_of(line, n, ",=");
        if (f.length < 0) return false;
        const std::string_view v = f.used();
        if (v.substr(0, v.find('=')) == word) return true;
    }
}

// The number of segments of a SEGMENTS corner section of board K: NUMBER=n, else LENGTH=l turned
// into the fewest whole segments that cover it.
std::int32_t section_segments(std::string_view directive, std::int32_t k) {
    const float width = BOARD_DATA.segment_width(k);
    const std::int32_t count = BOARD_DATA.segment_count(k);
    std::int32_t position = 0;
    float length = 0.0f;
    std::int32_t n = 0;
    // NUMBER wins over LENGTH.
    if (PAR_POSITION("NUMBER", directive, position)) {
        READ_AS(directive, "NUMBER");
        TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, directive, field_of(directive, position, ",=").used(), "I4", 1.0f,
                                  static_cast<float>(count), length, n);
        return n;
    }
    READ_AS(directive, "LENGTH");
    if (PAR_POSITION("LENGTH", directive, position)) {
        TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, directive, field_of(directive, position, ",=").used(), "R4", width,
                                  static_cast<float>(count) * width, length, n);
        return static_cast<std::int32_t>((length - SEGMENT_TOLERANCE * width) / width) + 1;
    }
    corner_fault({"Directive:", "   " + std::string(directive), " ", "The SEGMENTS option is used.",
                  "Then the NUMBER or LENGTH parameter must be given", "(with a value)."});
}

// The far point of a section of LENGTH from the corner end P of board K, along the board.
Point section_far_point(std::int32_t k, Point p, float length) {
    const PlaneLine& l = line_of(k);
    // Into the board: towards its START for board 1, towards its END for board 2.
    const float into = k == 1 ? -1.0f : 1.0f;
    if (std::fabs(l(1) - l(3)) < AXIS_TOLERANCE)
        return {p.x, p.y + (l(4) > l(2) ? into : -into) * length};
    if (std::fabs(l(2) - l(4)) < AXIS_TOLERANCE)
        return {p.x + (l(3) > l(1) ? into : -into) * length, p.y};
    const double theta = std::atan2(double(l(4)) - l(2), double(l(3)) - l(1));
    return {static_cast<float>(p.x + into * length * std::cos(theta)),
            static_cast<float>(p.y + into * length * std::sin(theta))};
}

// The angle limits of the working segments of the facing board.
void angle_limits(Point far) {
    const Point c = crossing_point();
    const double d2 = distance(c, far);
    if (CORNER_DATA.facing(1)) {
        const PlaneLine& l = line_of(1);
        const double d = distance(c, Point{l(1), l(2)});
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(1); ++s) {
            if (BOARD_DATA.idle(s, 1)) continue;
            const double r = d - (s - 1) * double(BOARD_DATA.segment_width(1));
            CORNER_DATA.angle_limits(s, 1) = static_cast<float>(90.0 - std::atan2(d2, r) * CONSTANTS.rad_to_deg);
            CORNER_DATA.angle_limits(s, 2) = 90.0f;
        }
    } else if (CORNER_DATA.facing(2)) {
        const PlaneLine& l = line_of(2);
        const double d = distance(c, Point{l(3), l(4)});
        const std::int32_t count = BOARD_DATA.segment_count(2);
        for (std::int32_t s = count; s >= 1; --s) {
            if (BOARD_DATA.idle(s, 2)) continue;
            const double r = d - (count - s) * double(BOARD_DATA.segment_width(2));
            CORNER_DATA.angle_limits(s, 1) = -90.0f;
            CORNER_DATA.angle_limits(s, 2) = static_cast<float>(-(90.0 - std::atan2(d2, r) * CONSTANTS.rad_to_deg));
        }
    }
}

}  // namespace

void CHECK_BOARDS() {
    const PlaneLine& first = line_of(1);
    const PlaneLine& second = line_of(2);
    if (!ANGLE_90(first, second))
        layout_fault({"When two wave boards are defined, the angle between", "the two boards must be 90 degrees.",
                      "Please correct."});
    if (!TO_THE_RIGHT(first, second))
        layout_fault({"When two wave boards are defined, the second",
                      "wave board must have an end at the  right of the start", "when looking to the end of wave board 1",
                      "Please correct."});
    const Point c = crossing_point();
    const bool on[] = {false, POINT_ON_LINE_SEGMENT(c.x, c.y, first), POINT_ON_LINE_SEGMENT(c.x, c.y, second)};
    if (on[1] && on[2])
        layout_fault({"The two wave boards do intersect.", "This is physically not possible.", "Please correct."});
    if (!BEYOND_BEGIN(first, second))
        layout_fault({"The second wave board lies in front", "of the first wave board.", "Please correct."});
    // Board 2 turned round (START and END swapped) would send its waves away from board 1's, and
    // its segments would be placed from its far end: board 1's START must lie in front of it.
    if (!TO_THE_RIGHT(second, PlaneLine{first(1), first(2), first(1), first(2)}))
        layout_fault({"When two wave boards are defined, the start of", "wave board 1 must be at the right of",
                      "wave board 2 when looking to its end:", "the START of wave board 2 is its end at the corner.",
                      "Please correct."});

    for (std::int32_t b = 1; b <= 2; ++b) {
        const float d = distance(c, corner_end(b));
        const float width = BOARD_DATA.segment_width(b);
        CORNER_DATA.crossing_distance(b) = on[b] ? -d : d;
        CORNER_DATA.crossing_segments(b) = d / width;
        if (!on[b]) continue;
        // The segments between the crossing point and the corner end stand behind the other board.
        const auto cut = static_cast<std::int32_t>(double(CORNER_DATA.crossing_segments(b)) - SEGMENT_TOLERANCE * width);
        const std::int32_t n = std::clamp(cut + 1, 1, BOARD_DATA.segment_count(b));
        idle_warning(b);
        idle_at_corner_end(b, n);
    }
}

void CORNER() {
    CORNER_DATA.facing(1) = false;
    CORNER_DATA.facing(2) = false;
    if (BOARD_DATA.board_count != 2) return;
    UNITS().rewind(FACILITY_DATA.unit);
    if (!OPDR("CORNER", FACILITY_DATA.unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) return;
    const std::string directive(READER_DATA.line.sub(1, READER_DATA.line_length));
    const auto length = static_cast<std::int32_t>(directive.size());

    if (DIRECTIVE_DATA.reflection_compensation || DIRECTIVE_DATA.second_order)
        corner_fault({"You asked for corner reflection,", "but this is not allowed with second order",
                      "correction or reflection compensation.", " ", "Make a new decision."});

    FixedText<LINE_LENGTH> name;
    std::int32_t name_length = 0;
    if (!NAMEDS(directive, length, "INDICATION", name, name_length, ","))
        corner_fault({"The CORNER directive has no INDICATION parameter."});
    if (name_length <= 0) corner_fault_with_line(directive, "The INDICATION parameter has no name.");
    std::int32_t k = 0;
    for (std::int32_t b = 1; b <= 2; ++b) {
        if (BOARD_DATA.name(b) == name.sub(1, name_length)) {
            k = b;
            CORNER_DATA.facing(3 - b) = true;
        }
    }
    if (k == 0) corner_fault_with_line(directive, "The INDICATION parameter has no correct board name.");

    Point near;
    Point far;
    if (!has_option("SEGMENTS", directive)) {
        // The gap between the crossing point and the named board's corner end.
        near = crossing_point();
        if (POINT_ON_LINE_SEGMENT(near.x, near.y, line_of(k)))
            corner_fault({"No gap between the two boards, so no wall here", "and no corner reflection possible."});
        far = corner_end(k);
    } else {
        // Segments at the named board's corner end.
        const std::int32_t n = section_segments(directive, k);
        idle_at_corner_end(k, n);
        near = corner_end(k);
        far = section_far_point(k, near, static_cast<float>(n) * BOARD_DATA.segment_width(k));
        if (CORNER_DATA.crossing_distance(k) < 0.0f) near = crossing_point();
        // A section that ends behind the other board (or on its line) reflects none of its waves.
        const std::int32_t other = 3 - k;
        if (!TO_THE_RIGHT(line_of(other), PlaneLine{far.x, far.y, far.x, far.y}))
            corner_fault({"Directive:", "   " + std::string(directive), " ",
                          "The corner section lies behind wave board " + std::string(BOARD_DATA.name(other).used()) + ":",
                          "it must reach in front of that board,", "past the crossing point of the two boards.", " ",
                          "Please correct."});
    }
    CORNER_DATA.section(1) = near.x;
    CORNER_DATA.section(2) = near.y;
    CORNER_DATA.section(3) = far.x;
    CORNER_DATA.section(4) = far.y;
    angle_limits(far);
}

}  // namespace ruvo
