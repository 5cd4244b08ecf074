/*
 * Table-driven tests of the plane-line helpers: CROSS, which writes the crossing of two unbounded
 * lines into x and y, or NO_CROSSING into both; POINT_ON_LINE_SEGMENT; TO_THE_RIGHT; ANGLE_90; and
 * BEYOND_BEGIN. Each case carries a label that is streamed into its failure message, so one loop
 * covers many layouts. Lines are built by L from start and end, and the direction from START to
 * END matters to the side, right-angle and beyond-start checks. The oblique side test builds its
 * points in double precision and passes them as floats, so a crossing rounded to single precision
 * must count as lying on the board.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "facility/geometry.hpp"

namespace ruvo {
namespace {

// Argument order is start x, start y, end x, end y, the same order the tests read back through the
// one-based call (1) to (4).
PlaneLine L(float xs, float ys, float xe, float ye) { return PlaneLine{xs, ys, xe, ye}; }

struct CrossCase {
    const char* what;
    PlaneLine first, second;
    float x, y;
};

// CROSS works on the lines, not the segments: y = x and y = 10 - x meet at (5, 5), outside both
// short segments, and reversing both directions gives the same point.
TEST(Cross, CrossingPointsOfLinesTakenWithoutEnd) {
    const CrossCase cases[] = {
        {"vertical with horizontal, exact", L(2, 0, 2, 5), L(0, 3, 9, 3), 2.0f, 3.0f},
        {"horizontal with vertical, exact", L(0, 3, 9, 3), L(2, 0, 2, 5), 2.0f, 3.0f},
        {"two oblique lines", L(0, 0, 10, 10), L(0, 10, 8, 2), 5.0f, 5.0f},
        {"vertical with rising", L(1, 0, 1, 1), L(0, 0, 2, 4), 1.0f, 2.0f},
        {"rising with vertical", L(0, 0, 2, 4), L(1, 0, 1, 1), 1.0f, 2.0f},
        {"flat with rising", L(0, 2, 5, 2), L(0, 0, 2, 4), 1.0f, 2.0f},
        {"rising with flat", L(0, 0, 2, 4), L(0, 2, 5, 2), 1.0f, 2.0f},
        {"vertical with falling", L(1, 0, 1, 1), L(0, 4, 2, 0), 1.0f, 2.0f},
        {"segments that do not reach each other", L(0, 0, 1, 1), L(10, 0, 9, 1), 5.0f, 5.0f},
        {"reversed directions", L(10, 10, 0, 0), L(8, 2, 0, 10), 5.0f, 5.0f},
    };
    for (const CrossCase& c : cases) {
        float x = 0.0f;
        float y = 0.0f;
        CROSS(c.first, c.second, x, y);
        EXPECT_NEAR(x, c.x, 1e-5) << c.what;
        EXPECT_NEAR(y, c.y, 1e-5) << c.what;
    }
}

// Exact equality: a vertical line at x = 0.1 and a horizontal one at y = 0.3 must give back those
// very floats, which slope arithmetic could round away.
TEST(Cross, AxisParallelPairsCrossWithoutArithmetic) {
    float x = 0.0f;
    float y = 0.0f;
    CROSS(L(0.1f, 0, 0.1f, 5), L(0, 0.3f, 9, 0.3f), x, y);
    EXPECT_EQ(x, 0.1f);
    EXPECT_EQ(y, 0.3f);
}

// Each pair must set both outputs to NO_CROSSING. Zero-length lines count as vertical, and an x
// difference of 1e-11 counts as none, so that line is parallel to the vertical at x = 3.
TEST(Cross, ParallelAndNearlyParallelLinesHaveNoCrossing) {
    const PlaneLine pairs[][2] = {
        {L(0, 0, 0, 5), L(3, 1, 3, 9)},                 // two vertical lines
        {L(0, 0, 5, 0), L(1, 3, 9, 3)},                 // two horizontal lines
        {L(0, 0, 4, 2), L(1, 1, 5, 3)},                 // equal slopes
        {L(0, 0, 0, 0), L(2, 2, 2, 2)},                 // two points: both vertical
        {L(0, 0, 1e-11f, 5), L(3, 0, 3, 5)},            // an x difference below 1e-10 is vertical
    };
    for (const auto& p : pairs) {
        float x = 0.0f;
        float y = 0.0f;
        CROSS(p[0], p[1], x, y);
        EXPECT_EQ(x, NO_CROSSING);
        EXPECT_EQ(y, NO_CROSSING);
    }
}

TEST(Cross, NearlyParallelLinesCrossFarAway) {
    // Slopes 0.5 and 0.5001 through (0, 0) and (0, 1): they meet at x = 1 / (0.5 - 0.5001).
    float x = 0.0f;
    float y = 0.0f;
    // The second slope is (6.001 - 1) / 10 = 0.5001, so 0.5x = 1 + 0.5001x gives x = -10000 and y
    // about -5000; the wide tolerance absorbs the rounding of 6.001f, magnified by a slope
    // difference of only 1e-4.
    CROSS(L(0, 0, 10, 5), L(0, 1, 10, 6.001f), x, y);
    EXPECT_NEAR(x, -10000.0f, 20.0f);
    EXPECT_NEAR(y, 0.5f * x, 10.0f);
}

struct PointCase {
    const char* what;
    float x, y;
    PlaneLine line;
    bool on;
};

// Ends count as on the segment. Beside a vertical segment 0.9e-6 is accepted and 2e-6 refused. For
// an oblique segment only x is checked against its range, so (5, -40) counts as on the line from
// (0, 0) to (10, 10).
TEST(PointOnLineSegment, EndsIncludedAndTheAcrossTolerance) {
    const PointCase cases[] = {
        {"vertical: START", 0, 0, L(0, 0, 0, 10), true},
        {"vertical: END", 0, 10, L(0, 0, 0, 10), true},
        {"vertical: beyond END", 0, 10.001f, L(0, 0, 0, 10), false},
        {"vertical reversed: inside", 0, 4, L(0, 10, 0, 0), true},
        {"vertical: 0.9e-6 beside", 0.9e-6f, 5, L(0, 0, 0, 10), true},
        {"vertical: 2e-6 beside", 2.0e-6f, 5, L(0, 0, 0, 10), false},
        {"horizontal: inside", 3, 7, L(10, 7, 0, 7), true},
        {"horizontal: before START", 11, 7, L(10, 7, 0, 7), false},
        {"horizontal: off the line", 3, 7.1f, L(10, 7, 0, 7), false},
        {"oblique: on it", 5, 5, L(0, 0, 10, 10), true},
        {"oblique: the point's own y plays no part", 5, -40, L(0, 0, 10, 10), true},
        {"oblique: beyond END", 10.5f, 10.5f, L(0, 0, 10, 10), false},
        {"oblique: at END", 10, 10, L(0, 0, 10, 10), true},
        {"a point segment, the point", 2, 2, L(2, 2, 2, 2), true},
    };
    for (const PointCase& c : cases) EXPECT_EQ(POINT_ON_LINE_SEGMENT(c.x, c.y, c.line), c.on) << c.what;
}

struct SideCase {
    const char* what;
    PlaneLine first, second;
    bool result;
};

// Looking from START to END of the first line, true when an end of the second lies strictly to the
// right: for a +y board the right is +x, for +x it is -y. Ends on the line decide nothing; a
// zero-length first line points in -y, so x = 0 is right of x = 1.
TEST(ToTheRight, RightHandSideLookingFromStartToEnd) {
    const SideCase cases[] = {
        {"+y board, end at +x", L(0, 0, 0, 10), L(0, 4, 3, 4), true},
        {"+y board, end at -x", L(0, 0, 0, 10), L(0, 4, -3, 4), false},
        {"-y board, end at -x", L(0, 10, 0, 0), L(0, 4, -3, 4), true},
        {"+x board, end below", L(0, 0, 10, 0), L(4, 0, 4, -2), true},
        {"+x board, end above", L(0, 0, 10, 0), L(4, 0, 4, 2), false},
        {"-x board, end above", L(10, 0, 0, 0), L(4, 0, 4, 2), true},
        {"oblique, end on the right", L(0, 0, 10, 10), L(5, 5, 8, 2), true},
        {"oblique, end on the left", L(0, 0, 10, 10), L(5, 5, 2, 8), false},
        {"both ends on the line", L(0, 0, 10, 10), L(2, 2, 7, 7), false},
        {"vertical, both ends on the line", L(0, 0, 0, 10), L(0, 2, 0, 7), false},
        {"either end may decide", L(0, 0, 0, 10), L(-3, 4, 3, 4), true},
        {"a zero-length first line points in -y", L(1, 1, 1, 1), L(0, 0, 0, 5), true},
    };
    for (const SideCase& c : cases) EXPECT_EQ(TO_THE_RIGHT(c.first, c.second), c.result) << c.what;
}

TEST(ToTheRight, ACrossingComputedOnAnObliqueLineLeavesTheDecisionToTheOtherEnd) {
    // Oblique boards and their perpendicular through a point behind and in front of them: the
    // crossing point, rounded to single precision, must count on neither side.
    const PlaneLine boards[] = {L(0.3f, 0.1f, 7.7f, 3.9f), L(12.1f, -3.3f, 1.7f, 8.9f), L(-50, 20, 47.3f, 21.9f)};
    for (const PlaneLine& board : boards) {
        const double dx = board(3) - board(1);
        const double dy = board(4) - board(2);
        for (double side : {-1.0, 1.0}) {
            for (double along : {0.1, 0.37, 0.9}) {
                // A point at distance 2 m on the given side (the right side has side = +1).
                const float px = static_cast<float>(board(1) + along * dx + side * 2.0 * dy / std::hypot(dx, dy));
                const float py = static_cast<float>(board(2) + along * dy - side * 2.0 * dx / std::hypot(dx, dy));
                // (dy, -dx) is (dx, dy) turned to the right, as in the offset above, so this line
                // runs through the point square to the board and its crossing with the board is
                // the point's foot on it.
                const PlaneLine perpendicular = L(px, py, px + static_cast<float>(dy), py - static_cast<float>(dx));
                float cx = 0.0f;
                float cy = 0.0f;
                CROSS(board, perpendicular, cx, cy);
                EXPECT_EQ(TO_THE_RIGHT(board, L(cx, cy, px, py)), side > 0) << along;
                EXPECT_EQ(TO_THE_RIGHT(board, L(px, py, cx, cy)), side > 0) << along;
                // A zero-length line at that foot, which lies on the board, must not count as to
                // the right.
                EXPECT_FALSE(TO_THE_RIGHT(board, L(cx, cy, cx, cy)));
            }
        }
    }
}

// Only an exact right angle counts: slopes 2 and -0.5 multiply to -1, while 89 degrees, two
// verticals or any zero-length line give false.
TEST(Angle90, RightAnglesOnly) {
    const SideCase cases[] = {
        {"slopes 2 and -0.5", L(0, 0, 1, 2), L(0, 0, 2, -1), true},
        {"vertical and horizontal", L(0, 0, 0, 4), L(1, 1, 5, 1), true},
        {"horizontal and vertical", L(1, 1, 5, 1), L(0, 4, 0, 0), true},
        {"two vertical lines", L(0, 0, 0, 4), L(1, 0, 1, 4), false},
        {"89 degrees", L(0, 0, 0, 10), L(0, 0, 10, std::tan(1.0f * 3.14159265f / 180.0f) * 10), false},
        {"a zero-length line", L(0, 0, 0, 0), L(1, 1, 5, 1), false},
        {"a zero-length second line", L(1, 1, 5, 1), L(2, 2, 2, 2), false},
        {"oblique and axis-parallel", L(0, 0, 3, 3), L(0, 0, 0, 5), false},
    };
    for (const SideCase& c : cases) EXPECT_EQ(ANGLE_90(c.first, c.second), c.result) << c.what;
}

// True when the second line crosses the first's line past START in its direction of travel; a
// crossing exactly at START is false. The crossing need not lie within the segment: the -y line
// ends at y = 5, yet a crossing at y = 2 counts.
TEST(BeyondBegin, TheSecondLineMeetsTheFirstBeyondItsStart) {
    const SideCase cases[] = {
        {"+y line, second beyond START", L(0, 5, 0, 20), L(3, 12, 8, 12), true},
        {"+y line, second behind START", L(0, 5, 0, 20), L(3, 2, 8, 2), false},
        {"+y line, crossing exactly at START", L(0, 5, 0, 20), L(3, 5, 8, 5), false},
        {"-y line", L(0, 20, 0, 5), L(3, 2, 8, 2), true},
        {"+x line", L(0, 0, 10, 0), L(4, 1, 4, 5), true},
        {"-x line", L(10, 0, 0, 0), L(4, 1, 4, 5), true},
        {"-x line, behind START", L(10, 0, 0, 0), L(12, 1, 12, 5), false},
        {"oblique towards +x", L(0, 0, 10, 10), L(6, 4, 8, 2), true},
        {"oblique towards +x, behind", L(0, 0, 10, 10), L(-1, 1, 1, -1), false},
        {"oblique towards -x", L(10, 10, 0, 0), L(6, 4, 8, 2), true},
        {"oblique towards -x, behind", L(10, 10, 0, 0), L(11, 13, 13, 11), false},
    };
    for (const SideCase& c : cases) EXPECT_EQ(BEYOND_BEGIN(c.first, c.second), c.result) << c.what;
}

}  // namespace
}  // namespace ruvo
