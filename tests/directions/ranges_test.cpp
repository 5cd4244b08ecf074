// The algebra of direction ranges: lists of one or two intervals, their overlap, the generated
// intersection, the spurious-free test of a generated list and the class line of the overview.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "directions/ranges.hpp"
#include "directions/spurious.hpp"
#include "directions_test_env.hpp"

namespace ruvo::test {
namespace {

using Intervals = std::vector<std::pair<float, float>>;

// Flattens a RangeList into (low, high) pairs, reading row 1 as the low end and row 2 as the high
// end of columns 1..count; a count of 0 gives an empty vector, which is how the cases below write
// "nothing generated".
Intervals intervals(const RangeList& list) {
    Intervals out;
    for (std::int32_t k = 1; k <= list.count; ++k) out.emplace_back(list.ranges(1, k), list.ranges(2, k));
    return out;
}

class Ranges : public DirectionsRun {};

// A range whose low end is above its high end wraps through 0 and is split into two intervals, the
// piece from 0 listed first: 350..10 becomes 0..10 then 350..360. Equal ends give one interval of
// zero width, not the full circle.
TEST_F(Ranges, ARangeThroughZeroIsTwoIntervals) {
    EXPECT_EQ(intervals(range_list(350.0f, 10.0f)), (Intervals{{0.0f, 10.0f}, {350.0f, 360.0f}}));
    EXPECT_EQ(intervals(range_list(10.0f, 350.0f)), (Intervals{{10.0f, 350.0f}}));
    EXPECT_EQ(intervals(range_list(30.0f, 30.0f)), (Intervals{{30.0f, 30.0f}}));
}

// Every overlap type of every combination of one and two intervals: the area type and the
// intersection.
TEST_F(Ranges, OverlapAreaAndIntersection) {
    // overlap is the code that area_type writes for this pair of lists and area its AREA_ result;
    // both are pinned here because SET_GENERATE_RANGE takes them as input.
    struct Case {
        float possible_low, possible_high, wanted_low, wanted_high;
        std::int32_t overlap, area;
        Intervals generated;
    };
    const std::vector<Case> cases = {
        // One possible and one wanted interval.
        {30, 90, 100, 120, 1, AREA_OUTSIDE, {}},
        {30, 90, 40, 60, 3, AREA_INSIDE, {{40, 60}}},
        {30, 90, 30, 90, 3, AREA_INSIDE, {{30, 90}}},
        {30, 90, 40, 100, 2, AREA_PARTLY, {{40, 90}}},
        {30, 90, 10, 100, 6, AREA_PARTLY, {{30, 90}}},
        {30, 90, 10, 20, 5, AREA_OUTSIDE, {}},
        {30, 90, 10, 50, 4, AREA_PARTLY, {{30, 50}}},
        {0, 90, 20, 40, 3, AREA_INSIDE, {{20, 40}}},
        {30, 90, 20, 40, 4, AREA_PARTLY, {{30, 40}}},
        {50, 90, 20, 40, 5, AREA_OUTSIDE, {}},
        // One possible interval, a wanted range through 0.
        {30, 90, 300, 100, 3, AREA_PARTLY, {{30, 90}}},
        {30, 90, 300, 10, 1, AREA_OUTSIDE, {}},
        {30, 90, 300, 50, 2, AREA_PARTLY, {{30, 50}}},
        {30, 90, 20, 10, 5, AREA_PARTLY, {{30, 90}}},
        {30, 90, 60, 10, 4, AREA_PARTLY, {{60, 90}}},
        {30, 90, 60, 40, 6, AREA_PARTLY, {{30, 40}, {60, 90}}},
        // A possible range through 0 (normal 0, minimum angle 30), one wanted interval.
        {300, 60, 300, 320, 1, AREA_INSIDE, {{300, 320}}},
        {300, 60, 100, 200, 3, AREA_OUTSIDE, {}},
        {300, 60, 100, 320, 2, AREA_PARTLY, {{300, 320}}},
        {300, 60, 50, 310, 6, AREA_PARTLY, {{50, 60}, {300, 310}}},
        {300, 60, 10, 50, 5, AREA_INSIDE, {{10, 50}}},
        {300, 60, 40, 100, 4, AREA_PARTLY, {{40, 60}}},
        // Both through 0.
        {300, 60, 350, 10, 1, AREA_INSIDE, {{0, 10}, {350, 360}}},
        {300, 60, 330, 310, 3, AREA_PARTLY, {{0, 60}, {300, 310}, {330, 360}}},
        {300, 60, 330, 100, 2, AREA_PARTLY, {{0, 60}, {330, 360}}},
        {300, 60, 40, 20, 5, AREA_PARTLY, {{0, 20}, {40, 60}, {300, 360}}},
        {300, 60, 100, 20, 4, AREA_PARTLY, {{0, 20}, {300, 360}}},
        {300, 60, 100, 80, 6, AREA_PARTLY, {{0, 60}, {300, 360}}},
    };
    // Each case runs area_type first and then hands its overlap code and area to
    // SET_GENERATE_RANGE, so a wrong code shows up as a wrong intersection too. Example: possible
    // 30..90 against wanted 300..50 (split into 0..50 and 300..360) meets only in 30..50, so the
    // area is PARTLY.
    for (const Case& c : cases) {
        const RangeList possible = range_list(c.possible_low, c.possible_high);
        const RangeList wanted = range_list(c.wanted_low, c.wanted_high);
        // Written by area_type through its reference parameter; the start value is only a
        // placeholder.
        std::int32_t overlap = 0;
        const std::int32_t area = area_type(possible, wanted, overlap);
        SCOPED_TRACE("possible " + std::to_string(c.possible_low) + ".." + std::to_string(c.possible_high) + ", wanted " +
                     std::to_string(c.wanted_low) + ".." + std::to_string(c.wanted_high));
        EXPECT_EQ(overlap, c.overlap);
        EXPECT_EQ(area, c.area);
        // Starts empty; SET_GENERATE_RANGE fills both its table and its count.
        RangeList generated;
        SET_GENERATE_RANGE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area,
                           generated.ranges, generated.count);
        EXPECT_EQ(intervals(generated), c.generated);
    }
}

// Reported, a wanted range that is not completely possible stops the run, partly as well as
// wholly outside.
TEST_F(Ranges, AWantedRangeNotCompletelyPossibleIsReported) {
    // The wanted 300..10 is split into 0..10 and 300..360, which share nothing with 30..90, and
    // the box lists those pieces in the split order, 0..10 as Range 1.
    const RangeList possible = range_list(30.0f, 90.0f);
    const RangeList wanted = range_list(300.0f, 10.0f);
    std::int32_t overlap = 0;
    std::int32_t area = 0;
    // The last argument true asks for the report; stop_box gives the box shown when the run stops.
    const BoxLines box = stop_box([&] {
        SET_AREA_TYPE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area, true);
    });
    EXPECT_EQ(box, (BoxLines{"", "The spreading range given can", "not be generated (completely)",
                             "by the wave board.", "", "Possible Direction range:", "   low  :  30.00",
                             "   high :  90.00", "", "Wanted spreading ranges:", "=================", "  Range 1",
                             "   low  :   0.00", "   high :  10.00", "", "combined with", "", "  Range 2",
                             "   low  : 300.00", "   high : 360.00", "", "Please correct."}));

    // Here the possible range 275..85 is itself two intervals, and the expected heading switches
    // to "wave boards" and the possible-ranges header; the wanted 60..100 runs past 85, so it is
    // still refused.
    const RangeList boards = range_list(275.0f, 85.0f);
    const RangeList partly = range_list(60.0f, 100.0f);
    const BoxLines second = stop_box([&] {
        SET_AREA_TYPE(boards.ranges, boards.count, partly.ranges, partly.count, overlap, area, true);
    });
    // Only the first eight lines are compared; the listing of each range below them takes the
    // layout already checked in the first box, and the closing line is checked on its own.
    const BoxLines head(second.begin(), second.begin() + 8);
    EXPECT_EQ(head, (BoxLines{"", "The spreading range given can", "not be generated (completely)",
                              "by the wave boards.", "", "Possible direction ranges at the boards:",
                              std::string(40, '='), "  Range 1"}));
    EXPECT_EQ(second.back(), "Please correct.");
}

// Both pieces of 300..60, 0..60 and 300..360, lie inside the pieces 0..85 and 275..360 of the
// possible range. So even with reporting asked for, the run completes and no box is shown.
TEST_F(Ranges, InsideIsNotReported) {
    const RangeList possible = range_list(275.0f, 85.0f);
    const RangeList wanted = range_list(300.0f, 60.0f);
    std::int32_t overlap = 0;
    std::int32_t area = 0;
    ASSERT_TRUE(completes([&] {
        SET_AREA_TYPE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area, true);
    }));
    EXPECT_EQ(area, AREA_INSIDE);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Ranges, FrequencyClassesAgainstTheBand) {
    GRID_DATA.frequency_low = 0.1f;
    GRID_DATA.frequency_high = 1.0f;
    struct Case {
        float f1, f2;
        std::int32_t frequency_class;
    };
    for (const Case& c : {Case{0.05f, 0.05f, 1}, Case{0.1f, 0.1f, 1}, Case{0.05f, 0.5f, 2}, Case{0.5f, 0.5f, 3},
                          Case{0.05f, 2.0f, 6}, Case{0.5f, 2.0f, 4}, Case{2.0f, 2.0f, 5}, Case{1.0f, 1.0f, 5}}) {
        for (const bool swapped : {false, true}) {
            std::int32_t frequency_class = 0;
            const bool some = swapped ? NON_SPURIOUS_AREA(c.f2, c.f1, frequency_class)
                                      : NON_SPURIOUS_AREA(c.f1, c.f2, frequency_class);
            EXPECT_EQ(frequency_class, c.frequency_class) << c.f1 << " " << c.f2;
            EXPECT_EQ(some, c.frequency_class != 1) << c.f1 << " " << c.f2;
        }
    }
}

// Some part of the band free of spurious waves within an interval: its smallest angle decides,
// which is 0 when the interval holds the board's normal.
TEST_F(Ranges, FrequencyRangeOfAGeneratedInterval) {
    // Board 1's normal is 0 and board 2's is 45, going by the angles in the cases. at_0, at_10 and
    // at_25 are F_SPURIOUS at those angles in radians.
    boards({FACING_X, FACING_45});
    const float at_0 = F_SPURIOUS(0.0f, 0.5f, 1.0f);
    const float at_10 = F_SPURIOUS(10.0f * CONSTANTS.deg_to_rad, 0.5f, 1.0f);
    const float at_25 = F_SPURIOUS(25.0f * CONSTANTS.deg_to_rad, 0.5f, 1.0f);
    struct Case {
        std::int32_t board;
        float low, high;
        float band_low;
        bool free;
    };
    const std::vector<Case> cases = {
        // Board 1, directions 300..350: angles 60..10.
        {1, 300.0f, 350.0f, 0.99f * at_10, true},
        {1, 300.0f, 350.0f, 1.01f * at_10, false},
        // Across the normal: angle 0 counts.
        {1, 350.0f, 360.0f, 0.99f * at_0, true},
        {1, 0.0f, 10.0f, 0.99f * at_0, true},
        // Board 2, directions 0..20, one end on board 1's normal: angles 45..25 at board 2 itself.
        {2, 0.0f, 20.0f, 0.99f * at_25, true},
        {2, 0.0f, 20.0f, 1.01f * at_25, false},
    };
    // Each band starts at 0.99 or 1.01 times the value for the interval's smallest angle, so the
    // result flips right at that frequency. The upper end stays at 3.0, so only the lower edge
    // decides.
    for (const Case& c : cases) {
        GRID_DATA.frequency_low = c.band_low;
        GRID_DATA.frequency_high = 3.0f;
        const RangeList list = range_list(c.low, c.high);
        bool free = false;
        CHECK_FREQUENCY_RANGE(c.board, list.ranges, list.count, free);
        EXPECT_EQ(free, c.free) << "board " << c.board << " " << c.low << ".." << c.high << " band from " << c.band_low;
    }
}

// CLASS_USAGE marks 36 classes of 10 degrees over 0..360. A class wholly covered gets '*', one
// partly covered gets '+', and one not touched gets '-'; the four blanks after them fill the
// 40-character field. For example, 5..355 covers the first and last class only in half, so both
// get '+'.
TEST_F(Ranges, ClassLineOfTenDegreeClasses) {
    struct Case {
        Intervals list;
        std::string marks;
    };
    const std::vector<Case> cases = {
        {{{0, 360}}, std::string(36, '*')},
        {{{5, 355}}, "+" + std::string(34, '*') + "+"},
        {{{2, 8}}, "+" + std::string(35, '-')},
        {{{10, 20}}, "-*" + std::string(34, '-')},
        {{{0, 10}, {350, 360}}, "*" + std::string(34, '-') + "*"},
        // An end on 360 stays within the classes.
        {{{355, 360}, {360, 360}}, std::string(35, '-') + "*"},
    };
    // The list is built by hand rather than with range_list, so that the zero-width piece 360..360
    // can be given; it must not mark beyond class 36.
    for (const Case& c : cases) {
        RangeList list;
        for (const auto& [low, high] : c.list) {
            ++list.count;
            list.ranges(1, list.count) = low;
            list.ranges(2, list.count) = high;
        }
        FixedText<40> line;
        CLASS_USAGE(line.span(), OneBased<float, 2>{0.0f, 360.0f}, 36, list.ranges, list.count);
        EXPECT_EQ(std::string(line.view()), c.marks + "    ");
    }
}

}  // namespace
}  // namespace ruvo::test
