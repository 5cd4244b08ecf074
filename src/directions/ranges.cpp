/*
 * Builds direction-interval lists, works out how a wanted list lies against a possible list, and
 * builds the intersection of the two. range_list, board_range and boards_range make their lists
 * through SET_RANGE_TYPE, so a range through 0/360 always arrives as (0, high) and (low, 360).
 * SET_AREA_TYPE returns an overlap type and an area type. SET_GENERATE_RANGE must be given both
 * types from SET_AREA_TYPE for the same two lists, because it reuses that case split to pick its
 * cuts. The file also tests a board's generated list against the band of spectral frequencies and
 * draws a class-usage line for debugging.
 */
#include "directions/ranges.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_tools.hpp"
#include "directions/spurious.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"

namespace ruvo {
namespace {

// Writes the intervals of one list (FIRST, then the pieces) into GENERATED.
void put(DirectionRanges& generated, std::int32_t& count, float low, float high) {
    // count is raised before the write, so indexes stay one-based. The caller sets count to 0
    // before the first put.
    ++count;
    generated(1, count) = low;
    generated(2, count) = high;
}

// One list of the message of SET_AREA_TYPE, added to LINES: HEAD_ONE for one interval; HEAD_TWO
// with UNDERLINE for two.
void list_lines(std::vector<std::string>& lines, const DirectionRanges& list, std::int32_t count,
                std::string_view head_one, std::string_view head_two, std::string_view underline) {
    // Writes the low and high ends of interval k with width 6 and 2 decimals, then a blank line.
    auto ends = [&](std::int32_t k) {
        lines.insert(lines.end(),
                     {"   low  : " + dir::fixed(list(1, k), 6, 2), "   high : " + dir::fixed(list(2, k), 6, 2), " "});
    };
    // A count of 0 prints interval 1 as well, the same as a count of 1.
    if (count <= 1) {
        lines.emplace_back(head_one);
        ends(1);
        return;
    }
    lines.insert(lines.end(), {std::string(head_two), std::string(underline)});
    // A split range prints both pieces, joined by "combined with".
    for (std::int32_t k = 1; k <= 2; ++k) {
        lines.push_back("  Range " + dir::digit(k));
        ends(k);
        if (k == 1) lines.insert(lines.end(), {"combined with", " "});
    }
}

// Lists the possible intervals, then the wanted ones, then stops through FATAL_MESSAGE. The two
// underlines are 40 and 17 characters long.
[[noreturn]] void not_completely_possible(const DirectionRanges& possible, std::int32_t possible_count,
                                          const DirectionRanges& wanted, std::int32_t wanted_count) {
    std::vector<std::string> lines{" ", "The spreading range given can ", "not be generated (completely)",
                                   possible_count <= 1 ? "by the wave board." : "by the wave boards.", " "};
    list_lines(lines, possible, possible_count, "Possible Direction range:",
               "Possible direction ranges at the boards:", std::string(40, '='));
    list_lines(lines, wanted, wanted_count, "Wanted spreading range:", "Wanted spreading ranges:",
               std::string(17, '='));
    lines.emplace_back("Please correct.");
    FATAL_MESSAGE(lines);
}

// Position of a frequency against the band of the spectrum: 1 at or below it, 2 inside, 3 at or
// above it.
std::int32_t band_position(float f) {
    // A frequency equal to a band end counts as outside the band.
    if (f <= GRID_DATA.frequency_low) return 1;
    if (f >= GRID_DATA.frequency_high) return 3;
    return 2;
}

}  // namespace

// For example, low 10 and high 80 give one interval (10, 80). Low 350 and high 20 give (0, 20) and
// (350, 360). Equal ends give one interval of zero width.
void SET_RANGE_TYPE(float low, float high, std::int32_t& count, DirectionRanges& ranges) {
    if (low <= high) {
        count = 1;
        ranges(1, 1) = low;
        ranges(2, 1) = high;
        return;
    }
    count = 2;
    ranges(1, 1) = 0.0f;
    ranges(2, 1) = high;
    ranges(1, 2) = low;
    ranges(2, 2) = dir::FULL_CIRCLE;
}

void SET_AREA_TYPE(const DirectionRanges& possible, std::int32_t possible_count, const DirectionRanges& wanted,
                   std::int32_t wanted_count, std::int32_t& overlap, std::int32_t& area, bool report) {
    // A and B: the possible interval, or the gap between the two possible intervals.
    const bool possible_two = possible_count >= 2;
    const bool wanted_two = wanted_count >= 2;
    // With one piece, the possible directions are [a, b]. With two pieces (0, a) and (b, 360),
    // they are everything outside the gap (a, b). In the same way, a split wanted range covers
    // everything outside (h, l).
    const float a = possible_two ? possible(2, 1) : possible(1, 1);
    const float b = possible_two ? possible(1, 2) : possible(2, 1);
    // l and h: the wanted interval, or the ends of the two wanted pieces that face each other.
    const float l = wanted_two ? wanted(1, 2) : wanted(1, 1);
    const float h = wanted(2, 1);
    auto is = [&](std::int32_t o, std::int32_t a_type) {
        overlap = o;
        area = a_type;
    };

    // Worked example: possible (30, 150) and wanted (100, 200). l = 100 is not above b, and h =
    // 200 is above b, so the result is overlap 2, partly. SET_GENERATE_RANGE then gives (100,
    // 150).
    if (!possible_two && !wanted_two) {
        if (l > b) is(1, AREA_OUTSIDE);
        else if (a <= l && h <= b) is(3, AREA_INSIDE);
        else if (a <= l) is(2, AREA_PARTLY);
        else if (h > b) is(6, AREA_PARTLY);
        else if (h < a) is(5, AREA_OUTSIDE);
        else is(4, AREA_PARTLY);
    } else if (!possible_two) {
        // Example: possible (30, 150) and wanted (0, 40) + (300, 360). l = 300 is above b, but h =
        // 40 is neither above b nor below a. This gives overlap 2, partly, and the generated list
        // is (30, 40).
        if (l > b && h > b) is(3, AREA_PARTLY);
        else if (l > b && h < a) is(1, AREA_OUTSIDE);
        else if (l > b) is(2, AREA_PARTLY);
        else if (l < a) is(5, AREA_PARTLY);
        else if (h < a) is(4, AREA_PARTLY);
        else is(6, AREA_PARTLY);
    } else if (!wanted_two) {
        // A wanted range that falls wholly in either possible piece is inside. Overlap 1 is the
        // upper piece and overlap 5 the lower one. A range wholly in the gap (a, b) is outside.
        if (l >= b) is(1, AREA_INSIDE);
        else if (l > a && h < b) is(3, AREA_OUTSIDE);
        else if (l > a) is(2, AREA_PARTLY);
        else if (h >= b) is(6, AREA_PARTLY);
        else if (h <= a) is(5, AREA_INSIDE);
        else is(4, AREA_PARTLY);
    } else {
        // Both lists contain 0/360 here, so they always overlap and the area is never outside.
        if (l >= b && h >= b) is(3, AREA_PARTLY);
        else if (l >= b && h <= a) is(1, AREA_INSIDE);
        else if (l >= b) is(2, AREA_PARTLY);
        else if (l <= a) is(5, AREA_PARTLY);
        else if (h <= a) is(4, AREA_PARTLY);
        else is(6, AREA_PARTLY);
    }

    // Both a partial and an outside area stop the run. area_type passes false to avoid this.
    if (report && area != AREA_INSIDE) not_completely_possible(possible, possible_count, wanted, wanted_count);
}

void SET_GENERATE_RANGE(const DirectionRanges& possible, std::int32_t possible_count, const DirectionRanges& wanted,
                        std::int32_t wanted_count, std::int32_t overlap, std::int32_t area,
                        DirectionRanges& generated, std::int32_t& generated_count) {
    // An outside area leaves the generated list empty. An inside area copies the wanted list
    // unchanged.
    generated_count = 0;
    if (area == AREA_INSIDE) {
        for (std::int32_t k = 1; k <= wanted_count; ++k) put(generated, generated_count, wanted(1, k), wanted(2, k));
        return;
    }
    if (area != AREA_PARTLY) return;

    const bool possible_two = possible_count >= 2;
    const bool wanted_two = wanted_count >= 2;
    const float a = possible_two ? possible(2, 1) : possible(1, 1);
    const float b = possible_two ? possible(1, 2) : possible(2, 1);
    const float l = wanted_two ? wanted(1, 2) : wanted(1, 1);
    const float h = wanted(2, 1);
    // "0" and "360" of the tables: the outer ends of the wanted pieces.
    const float zero = wanted(1, 1);
    // zero and full are used only when both lists are split.
    const float full = wanted_two ? wanted(2, 2) : dir::FULL_CIRCLE;
    auto out = [&](float low, float high) { put(generated, generated_count, low, high); };

    if (!possible_two && !wanted_two) {
        if (overlap == 2) out(l, b);
        else if (overlap == 6) out(a, b);
        else if (overlap == 4) out(a, h);
    } else if (!possible_two) {
        if (overlap == 3 || overlap == 5) out(a, b);
        else if (overlap == 2) out(a, h);
        else if (overlap == 4) out(l, b);
        else if (overlap == 6) {
            out(a, h);
            out(l, b);
        }
    } else if (!wanted_two) {
        if (overlap == 2) out(b, h);
        else if (overlap == 6) {
            out(l, a);
            out(b, h);
        } else if (overlap == 4) out(l, a);
    } else {
        // Here h reaches past b and l is at or above b. The intersection is (0, a), (b, h) and (l,
        // 360), which uses all three columns allowed by MAX_RANGE_INTERVALS.
        if (overlap == 3) {
            out(zero, a);
            out(b, h);
            out(l, full);
        } else if (overlap == 2) {
            out(zero, a);
            out(l, full);
        } else if (overlap == 5) {
            out(zero, h);
            out(l, a);
            out(b, full);
        } else if (overlap == 4) {
            out(zero, h);
            out(b, full);
        } else if (overlap == 6) {
            out(zero, a);
            out(b, full);
        }
    }
}

// Each position is 1, 2 or 3, so the product can only be 1, 2, 3, 4, 6 or 9. For example, f1
// inside the band and f2 above it give 2 × 3 = 6, which is class 4. Both at or below the band give
// 1, which is class 1, so the result is false.
bool NON_SPURIOUS_AREA(float f1, float f2, std::int32_t& frequency_class) {
    // By the product of the two positions; 5, 7 and 8 cannot occur.
    static constexpr std::int32_t CLASS_OF_PRODUCT[9] = {1, 2, 6, 3, 0, 4, 0, 0, 5};
    const std::int32_t product = band_position(f1) * band_position(f2);
    frequency_class = CLASS_OF_PRODUCT[product - 1];
    return frequency_class != 1;
}

void CHECK_FREQUENCY_RANGE(std::int32_t b, const DirectionRanges& ranges, std::int32_t count, bool& result) {
    // result becomes true as soon as any interval passes; the class itself is discarded.
    result = false;
    const float width = BOARD_DATA.segment_width(b);
    const float depth = DIRECTIVE_DATA.depth;
    for (std::int32_t k = 1; k <= count; ++k) {
        // Each end at this board's own angle, also where the other board takes it perpendicularly.
        const float a1 = BOARD_ANGLE_ALONE(b, ranges(1, k));
        const float a2 = BOARD_ANGLE_ALONE(b, ranges(2, k));
        const float largest = std::max(std::fabs(a1), std::fabs(a2));
        // Opposite signs, or a zero, at the two ends mean the interval passes through angle 0 at
        // this board. The smallest absolute angle is then 0.
        const float smallest = a1 * a2 <= 0.0f ? 0.0f : std::min(std::fabs(a1), std::fabs(a2));
        const float f_high = F_SPURIOUS(smallest * CONSTANTS.deg_to_rad, width, depth);
        const float f_low = F_SPURIOUS(largest * CONSTANTS.deg_to_rad, width, depth);
        std::int32_t frequency_class = 0;
        if (NON_SPURIOUS_AREA(f_high, f_low, frequency_class)) result = true;
    }
}

void CLASS_USAGE(TextSpan line_text, const OneBased<float, 2>& limits, std::int32_t class_count,
                 const DirectionRanges& ranges, std::int32_t count) {
    // The class count is limited to the capacity of the line. The clear leaves blanks behind the
    // classes.
    const std::int32_t classes = std::clamp<std::int32_t>(class_count, 0, static_cast<std::int32_t>(line_text.capacity()));
    line_text.clear();
    for (std::int32_t i = 1; i <= classes; ++i) line_text.at(i) = '-';
    if (classes < 1) return;
    // For example, limits (0, 360) with 36 classes give w = 10. classes ≥ 1 here, so class_count
    // is not zero.
    const float w = (limits(2) - limits(1)) / static_cast<float>(class_count);
    // A class index of an end on 0 or 360 degrees stays within the classes.
    auto inside = [&](std::int32_t i) { return std::clamp<std::int32_t>(i, 1, classes); };
    for (std::int32_t k = 1; k <= count; ++k) {
        const float lo = ranges(1, k);
        const float hi = ranges(2, k);
        // The ±0.001 shifts put an end that lies on a border into the class that starts or ends
        // there. With w = 10 and the interval (20, 45): i1 = 3, and 20 lies on its border, so it
        // gets '*'. i2 = 5, and 45 is inside it, so it gets '+'. Class 4 gets '*'. When i1 equals
        // i2, the mark of the high end wins.
        const std::int32_t i1 = inside(static_cast<std::int32_t>(lo / w + 0.001f) + 1);
        const std::int32_t i2 = inside(static_cast<std::int32_t>(hi / w - 0.001f) + 1);
        line_text.at(i1) = std::fabs(static_cast<float>(i1 - 1) * w - lo) < 0.001f * w ? '*' : '+';
        line_text.at(i2) = std::fabs(static_cast<float>(i2 - 1) * w - hi) > 0.999f * w ? '*' : '+';
        for (std::int32_t i = i1 + 1; i <= i2 - 1; ++i) line_text.at(i) = '*';
    }
}

RangeList range_list(float low, float high) {
    RangeList list;
    SET_RANGE_TYPE(low, high, list.count, list.ranges);
    return list;
}

// Row 2 is passed as the low end and row 1 as the high end, so a board range that crosses 0/360 is
// split in two.
RangeList board_range(std::int32_t b) { return range_list(BOARD_DATA.direction_range(2, b), BOARD_DATA.direction_range(1, b)); }

RangeList boards_range() {
    const BoardData& d = BOARD_DATA;
    // The outer ends of the boards together: row 2 of the last board and row 1 of board 1.
    return range_list(d.direction_range(2, d.board_count), d.direction_range(1, 1));
}

std::int32_t area_type(const RangeList& possible, const RangeList& wanted, std::int32_t& overlap) {
    std::int32_t area = 0;
    // With report false, SET_AREA_TYPE neither writes a message nor stops the run.
    SET_AREA_TYPE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area, false);
    return area;
}

std::int32_t area_type(const RangeList& possible, const RangeList& wanted) {
    std::int32_t overlap = 0;
    // The overlap type is thrown away; only the area type is returned.
    return area_type(possible, wanted, overlap);
}

}  // namespace ruvo
