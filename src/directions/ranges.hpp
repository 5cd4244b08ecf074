#pragma once
// Direction ranges on the circle of directions, held as short lists of intervals: element (1, k)
// the low and (2, k) the high end of interval k, in degrees 0..360, with a count beside the list.
// A range through 0/360 degrees is the two intervals (0, high) and (low, 360).
#include <cstdint>

#include "platform/fixed_text.hpp"
#include "platform/one_based.hpp"

namespace ruvo {

inline constexpr int MAX_RANGE_INTERVALS = 3;   // of a generated list; SET_RANGE_TYPE makes at most 2
inline constexpr int DIRECTION_CLASSES = 36;    // classes of 10 degrees of the debug overview

using DirectionRanges = OneBased<float, 2, MAX_RANGE_INTERVALS>;

// Area types of SET_AREA_TYPE.
inline constexpr std::int32_t AREA_INSIDE = 1;    // the wanted range lies completely inside
inline constexpr std::int32_t AREA_OUTSIDE = 2;   // no overlap
inline constexpr std::int32_t AREA_PARTLY = 3;    // partial overlap

// The list of the range from LOW counter-clockwise to HIGH: one interval when LOW <= HIGH, else
// (0, HIGH) and (LOW, 360).
void SET_RANGE_TYPE(float low, float high, std::int32_t& count, DirectionRanges& ranges);

// How the WANTED list lies against the POSSIBLE list: the overlap type (1..6, its meaning by the
// two counts) and the area type. With REPORT, an area type other than AREA_INSIDE writes a boxed
// message and stops the run (stop code 10).
void SET_AREA_TYPE(const DirectionRanges& possible, std::int32_t possible_count, const DirectionRanges& wanted,
                   std::int32_t wanted_count, std::int32_t& overlap, std::int32_t& area, bool report);

// The intersection of the two lists of SET_AREA_TYPE, from its overlap and area type.
void SET_GENERATE_RANGE(const DirectionRanges& possible, std::int32_t possible_count, const DirectionRanges& wanted,
                        std::int32_t wanted_count, std::int32_t overlap, std::int32_t area,
                        DirectionRanges& generated, std::int32_t& generated_count);

// The class (1..6) of the two spurious-free limits F1 and F2 against the band of the spectrum;
// FALSE only for class 1, both limits at or below the band.
bool NON_SPURIOUS_AREA(float f1, float f2, std::int32_t& frequency_class);

// RESULT: some interval of the generated list RANGES keeps part of the band free of spurious waves
// at board B.
void CHECK_FREQUENCY_RANGE(std::int32_t b, const DirectionRanges& ranges, std::int32_t count, bool& result);

// The class line of the list RANGES: one mark per class of the limits, "*" used completely, "+"
// partly, "-" not at all; blanks behind the classes.
void CLASS_USAGE(TextSpan line, const OneBased<float, 2>& limits, std::int32_t class_count,
                 const DirectionRanges& ranges, std::int32_t count);

// ---- the lists the checks compare ----

// A list with its count.
struct RangeList {
    DirectionRanges ranges{};
    std::int32_t count = 0;
};
// SET_RANGE_TYPE of LOW and HIGH.
RangeList range_list(float low, float high);
// The directions board B can generate: from its right limit counter-clockwise to its left limit.
RangeList board_range(std::int32_t b);
// The boards together: from the right limit of the last board to the left limit of board 1.
RangeList boards_range();
// SET_AREA_TYPE of the two lists without its message: the area type, the overlap type in OVERLAP.
std::int32_t area_type(const RangeList& possible, const RangeList& wanted, std::int32_t& overlap);
std::int32_t area_type(const RangeList& possible, const RangeList& wanted);

}  // namespace ruvo
