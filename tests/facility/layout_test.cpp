// The two-board layout check and the corner reflection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_records_env.hpp"
#include "facility/layout.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"

namespace ruvo::test {
namespace {

// SetUp runs CONSTA and switches reflection compensation off, since CORNER refuses to run with it.
class TwoBoards : public BoardRecordsRun {
protected:
    void SetUp() override {
        BoardRecordsRun::SetUp();
        CONSTA();
        DIRECTIVE_DATA.reflection_compensation = false;
    }
    // Board 1 ONE from (0, 0) to (0, 10) and board 2 TWO along the given line, 10 segments each.
    static void layout(float xs, float ys, float xe, float ye, std::int32_t segments_1 = 10) {
        // Board 1 runs 10 m straight up, so with 10 segments each segment is 1 m wide.
        board(1, "ONE", segments_1, 0, 0, 0, 10);
        board(2, "TWO", 10, xs, ys, xe, ye);
    }
};

// line2 holds board 2's start and end; the distances locate the crossing point along each board's
// line, and the idle lists name the segments expected to be switched off.
struct LayoutCase {
    const char* what;
    float line2[4];
    float distance1, distance2;
    std::vector<int> idle1, idle2;
};

class AcceptedLayout : public TwoBoards, public ::testing::WithParamInterface<LayoutCase> {};

// The expected distances fit this reading: positive is a gap beyond board 1's end or before board
// 2's start, negative an overlap. With board 2 at y = 7.5 the crossing (0, 7.5) lies 2.5 m before
// board 1's end, giving -2.5 and idling segments 8 to 10, and 1 m before board 2's start, giving
// 1.
TEST_P(AcceptedLayout, CrossingDistancesAndIdleSegments) {
    const LayoutCase& c = GetParam();
    layout(c.line2[0], c.line2[1], c.line2[2], c.line2[3]);
    CHECK_BOARDS();
    EXPECT_NEAR(CORNER_DATA.crossing_distance(1), c.distance1, 1e-5) << c.what;
    EXPECT_NEAR(CORNER_DATA.crossing_distance(2), c.distance2, 1e-5) << c.what;
    // With 1 m segments the overlap in segments equals the size of the distance.
    EXPECT_NEAR(CORNER_DATA.crossing_segments(1), std::fabs(c.distance1), 1e-5);
    EXPECT_EQ(idle_segments(1), c.idle1) << c.what;
    EXPECT_EQ(idle_segments(2), c.idle2) << c.what;
    // A box, the idle warning, is written only when some segment is made idle.
    EXPECT_EQ(boxes().size(), c.idle1.empty() && c.idle2.empty() ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AcceptedLayout,
    ::testing::Values(LayoutCase{"a gap at both corner ends", {1, 12, 11, 12}, 2, 1, {}, {}},
                      LayoutCase{"board 2 in front of board 1's end", {1, 7.5f, 11, 7.5f}, -2.5f, 1, {8, 9, 10}, {}},
                      LayoutCase{"board 2 reaching behind board 1", {-2, 12, 8, 12}, 2, -2, {}, {1, 2}},
                      LayoutCase{"crossing exactly at board 1's end", {1, 10, 11, 10}, 0, 1, {10}, {}}));

TEST_F(TwoBoards, TheIdleWarningOfBoardTwo) {
    layout(-2, 12, 8, 12);
    CHECK_BOARDS();
    EXPECT_EQ(only_box(), (BoxLines{"WARNING", "=======", "", "Some segments in the begin of", "wave board 2 are made idle",
                                    "because it is not possible to use", "them for generation."}));
}

TEST_F(TwoBoards, TheToleranceIsAThousandthOfTheWidthInMetres) {
    // 2 m segments, the crossing 4.003 m from board 1's end: 2.0015 widths, two segments.
    board(1, "ONE", 10, 0, 0, 0, 20);
    board(2, "TWO", 10, 1, 15.997f, 11, 15.997f);
    CHECK_BOARDS();
    // The 0.003 m beyond two whole segments is ignored, so only segments 9 and 10 go idle, not a
    // third.
    EXPECT_EQ(idle_segments(1), (std::vector<int>{9, 10}));
}

struct RefusedCase {
    const char* what;
    float line2[4];
    std::vector<std::string> message;
};

class RefusedLayout : public TwoBoards, public ::testing::WithParamInterface<RefusedCase> {};

const std::vector<std::string> NOT_90 = {"When two wave boards are defined, the angle between",
                                         "the two boards must be 90 degrees.", "Please correct."};
const std::vector<std::string> LEFT = {"When two wave boards are defined, the second",
                                       "wave board must have an end at the  right of the start",
                                       "when looking to the end of wave board 1", "Please correct."};
const std::vector<std::string> CROSSING = {"The two wave boards do intersect.", "This is physically not possible.",
                                           "Please correct."};
const std::vector<std::string> IN_FRONT = {"The second wave board lies in front", "of the first wave board.",
                                           "Please correct."};
const std::vector<std::string> TURNED = {"When two wave boards are defined, the start of",
                                         "wave board 1 must be at the right of", "wave board 2 when looking to its end:",
                                         "the START of wave board 2 is its end at the corner.", "Please correct."};

// The message box starts with an empty line, and a refused layout leaves board 1's crossing
// distance at 0.
TEST_P(RefusedLayout, StopsWithItsMessage) {
    const RefusedCase& c = GetParam();
    layout(c.line2[0], c.line2[1], c.line2[2], c.line2[3]);
    EXPECT_STOP(10, CHECK_BOARDS());
    BoxLines expected = {""};
    for (const std::string& l : c.message) expected.push_back(l);
    EXPECT_EQ(only_box(), expected) << c.what;
    EXPECT_EQ(CORNER_DATA.crossing_distance(1), 0.0f);
}

// A rise of 0.1745 over 10 m is about 1 degree off square, and a zero-length board also fails the
// right-angle check. A board 2 starting at board 1's end counts as intersecting, and one whose
// START lies away from the corner is refused as turned round.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RefusedLayout,
    ::testing::Values(RefusedCase{"89 degrees", {1, 12, 11, 12.1745f}, NOT_90},
                      RefusedCase{"a board without a line", {0, 0, 0, 0}, NOT_90},
                      RefusedCase{"board 2 on the left", {-1, 12, -11, 12}, LEFT},
                      RefusedCase{"a shared corner point", {0, 10, 10, 10}, CROSSING},
                      RefusedCase{"a plus sign", {-5, 5, 5, 5}, CROSSING},
                      RefusedCase{"behind board 1's start", {1, -2, 11, -2}, IN_FRONT},
                      RefusedCase{"through board 1's start", {1, 0, 11, 0}, IN_FRONT},
                      RefusedCase{"board 2 turned round", {11, 12, 1, 12}, TURNED},
                      RefusedCase{"board 2 turned round, crossing board 1", {11, 5, 1, 5}, TURNED}));

// ---- CORNER ---------------------------------------------------------------------------------

class Corner : public TwoBoards {
protected:
    // The worked layout: board 2 from (1, 12) to (11, 12), crossing point (0, 12); and DIRECTIVE.
    void worked(const std::string& directive) {
        // Board 2 runs from (1, 12) to (11, 12), so the lines cross at (0, 12), 2 m past board 1's
        // end and 1 m before board 2's start; the directive follows a comment line in the facility
        // text.
        layout(1, 12, 11, 12);
        CHECK_BOARDS();
        facility("* corner\n" + directive + "\n");
    }
    // The section's start x, start y, end x and end y.
    static std::vector<float> section() {
        return {CORNER_DATA.section(1), CORNER_DATA.section(2), CORNER_DATA.section(3), CORNER_DATA.section(4)};
    }
};

// Naming board TWO makes board 1 face the gap, and the section runs from the crossing point to
// board 2's start.
TEST_F(Corner, BoardTwoNamedBoardOneFacesTheGap) {
    worked("CORNER,INDICATION=TWO");
    CORNER();
    EXPECT_TRUE(CORNER_DATA.facing(1));
    EXPECT_FALSE(CORNER_DATA.facing(2));
    EXPECT_EQ(section(), (std::vector<float>{0, 12, 1, 12}));
    // 90 - atan(1/12) and 90 - atan(1/3) in degrees.
    EXPECT_NEAR(CORNER_DATA.angle_limits(1, 1), 85.236358f, 1e-4);
    EXPECT_EQ(CORNER_DATA.angle_limits(1, 2), 90.0f);
    // The values fit each segment's edge farther from the section: segment 10 of board 1 spans y =
    // 9 to 10, and from (0, 9) the far section end (1, 12) lies 1 across and 3 along.
    EXPECT_NEAR(CORNER_DATA.angle_limits(10, 1), 71.565051f, 1e-4);
    EXPECT_TRUE(idle_segments(2).empty());
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Corner, SegmentsOfTheNamedBoardFormTheSection) {
    worked("CORNER , indication = TWO , segments , number = 3");
    CORNER();
    EXPECT_EQ(idle_segments(2), (std::vector<int>{1, 2, 3}));
    // Three 1 m segments of board 2 are idled and added to the section, which now ends at (4, 12).
    EXPECT_EQ(section(), (std::vector<float>{1, 12, 4, 12}));
    EXPECT_NEAR(CORNER_DATA.angle_limits(10, 1), 36.869898f, 1e-4);  // 90 - atan(4/3)
}

TEST_F(Corner, BoardOneNamedBoardTwoFacesTheGap) {
    worked("CORNER,INDICATION=ONE");
    // Segment 5 is marked idle and given a limit of 7 beforehand, so the last check can see that
    // CORNER passes over it.
    BOARD_DATA.idle(5, 2) = true;
    CORNER_DATA.angle_limits(5, 1) = 7.0f;
    CORNER();
    EXPECT_TRUE(CORNER_DATA.facing(2));
    EXPECT_EQ(section(), (std::vector<float>{0, 12, 0, 10}));
    EXPECT_EQ(CORNER_DATA.angle_limits(1, 1), -90.0f);
    EXPECT_NEAR(CORNER_DATA.angle_limits(1, 2), -45.0f, 1e-4);
    EXPECT_NEAR(CORNER_DATA.angle_limits(10, 2), -79.695154f, 1e-4);  // -(90 - atan(2/11))
    EXPECT_EQ(CORNER_DATA.angle_limits(5, 1), 7.0f);  // an idle segment keeps its limits
}

struct LengthCase {
    const char* fields;
    std::vector<int> idle;
};

class CornerLength : public Corner, public ::testing::WithParamInterface<LengthCase> {};

// Board 2's segments are 1 m: a length is rounded up to whole segments, 2.5 m taking three, and
// when both are given NUMBER decides, in either order.
TEST_P(CornerLength, WholeSegmentsCoverTheLength) {
    worked("CORNER,INDICATION=TWO,SEGMENTS," + std::string(GetParam().fields));
    CORNER();
    EXPECT_EQ(idle_segments(2), GetParam().idle);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CornerLength,
                         ::testing::Values(LengthCase{"LENGTH=2.5", {1, 2, 3}}, LengthCase{"LENGTH=2.0", {1, 2}},
                                           LengthCase{"LENGTH=1", {1}}, LengthCase{"NUMBER=2,LENGTH=5.0", {1, 2}},
                                           LengthCase{"LENGTH=5.0,NUMBER=2", {1, 2}},
                                           LengthCase{"LENGTH=10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}));

// A name longer than ONE or TWO, followed by SEGMENTS, must still match board 1; its last two
// segments go idle and the section runs from (0, 10) back to (0, 8).
TEST_F(Corner, ALongBoardNameBeforeSegmentsIsAccepted) {
    layout(1, 12, 11, 12);
    BOARD_DATA.name(1) = "BOARD-NUMBER-ONE";
    CHECK_BOARDS();
    facility("CORNER,INDICATION=BOARD-NUMBER-ONE,SEGMENTS,NUMBER=2\n");
    CORNER();
    EXPECT_TRUE(CORNER_DATA.facing(2));
    EXPECT_EQ(idle_segments(1), (std::vector<int>{9, 10}));
    EXPECT_EQ(section(), (std::vector<float>{0, 10, 0, 8}));
}

TEST_F(Corner, ObliqueNamedBoardOneRunsBackFromItsEnd) {
    // Board 1 from (0, 0) to (6, 8); board 2 perpendicular on its right, 2 m beyond its end.
    board(1, "ONE", 10, 0, 0, 6, 8);
    board(2, "TWO", 10, 8, 9, 16, 3);
    CHECK_BOARDS();
    facility("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2\n");
    CORNER();
    // Board 1 is 10 m long with unit direction (0.6, 0.8), so two 1 m segments back from its end
    // (6, 8) reach (4.8, 6.4).
    EXPECT_NEAR(CORNER_DATA.section(3), 4.8f, 1e-5);
    EXPECT_NEAR(CORNER_DATA.section(4), 6.4f, 1e-5);
    EXPECT_EQ(idle_segments(1), (std::vector<int>{9, 10}));
}

TEST_F(Corner, WithSegmentsACrossingOnTheNamedBoardStartsTheSection) {
    layout(1, 7.5f, 11, 7.5f);  // crossing at (0, 7.5) on board 1; its segments 8..10 idled
    CHECK_BOARDS();
    facility("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=4\n");
    CORNER();
    // The section starts at the crossing (0, 7.5), but the four segments are counted from the
    // board's end, so it ends at y = 6 and segment 7 joins 8 to 10.
    EXPECT_EQ(section(), (std::vector<float>{0, 7.5f, 0, 6}));
    EXPECT_EQ(idle_segments(1), (std::vector<int>{7, 8, 9, 10}));
}

// With the crossing point on the named board, a section of too few segments ends behind the
// other board: it would reflect none of that board's waves, and is refused.
struct BehindCase {
    const char* what;
    float line2[4];
    const char* directive;
    std::vector<std::string> message;   // empty: accepted
};

class CornerBehind : public Corner, public ::testing::WithParamInterface<BehindCase> {};

// An accepted case expects only the box already written by CHECK_BOARDS, the layout's idle
// warning.
TEST_P(CornerBehind, ASectionMustReachInFrontOfTheOtherBoard) {
    const BehindCase& c = GetParam();
    layout(c.line2[0], c.line2[1], c.line2[2], c.line2[3]);
    CHECK_BOARDS();
    facility(std::string(c.directive) + "\n");
    if (c.message.empty()) {
        CORNER();
        EXPECT_EQ(boxes().size(), 1u) << "only the idle warning of the layout";
        return;
    }
    EXPECT_STOP(10, CORNER());
    EXPECT_EQ(text_lines(boxes().back()), c.message) << c.what;
}

std::vector<std::string> behind(const std::string& directive, const std::string& board) {
    return {"Directive:", "   " + directive, "The corner section lies behind wave board " + board + ":",
            "it must reach in front of that board,", "past the crossing point of the two boards.", "Please correct."};
}

// Two segments of board 1 end at y = 8, still behind the crossing at 7.5; 2.5 m rounds up to three
// segments and reaches y = 7.
INSTANTIATE_TEST_SUITE_P(
    Sections, CornerBehind,
    ::testing::Values(
        // Crossing at (0, 7.5) on board 1: its segments 8..10 stand behind board 2.
        BehindCase{"one segment of board 1", {1, 7.5f, 11, 7.5f}, "CORNER,INDICATION=ONE,SEGMENTS,NUMBER=1",
                   behind("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=1", "TWO")},
        BehindCase{"two segments of board 1, ending at 8 m", {1, 7.5f, 11, 7.5f}, "CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2",
                   behind("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2", "TWO")},
        BehindCase{"2.5 m of board 1", {1, 7.5f, 11, 7.5f}, "CORNER,INDICATION=ONE,SEGMENTS,LENGTH=2.5", {}},
        // Crossing at (0, 8), a segment edge: a section that ends there lies on board 2's line.
        BehindCase{"board 1 up to the crossing point", {1, 8, 11, 8}, "CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2",
                   behind("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2", "TWO")},
        BehindCase{"board 1 past the crossing point", {1, 8, 11, 8}, "CORNER,INDICATION=ONE,SEGMENTS,NUMBER=3", {}},
        // Crossing at (0, 12) on board 2, whose segments 1 and 2 stand behind board 1.
        BehindCase{"one segment of board 2", {-2, 12, 8, 12}, "CORNER,INDICATION=TWO,SEGMENTS,NUMBER=1",
                   behind("CORNER,INDICATION=TWO,SEGMENTS,NUMBER=1", "ONE")},
        BehindCase{"three segments of board 2", {-2, 12, 8, 12}, "CORNER,INDICATION=TWO,SEGMENTS,NUMBER=3", {}}));

// With one board the directive does nothing: a facing flag set beforehand is cleared and no
// segment is idled.
TEST_F(Corner, AOneBoardFacilityIgnoresTheDirective) {
    board(1, "ONE", 10, 0, 0, 0, 10);
    facility("CORNER,INDICATION=ONE,SEGMENTS,NUMBER=2\n");
    CORNER_DATA.facing(1) = true;
    CORNER();
    EXPECT_FALSE(CORNER_DATA.facing(1));
    EXPECT_TRUE(idle_segments(1).empty());
}

// A WALL directive whose INDICATION is CORNER does not count as the CORNER directive.
TEST_F(Corner, WithoutTheDirectiveNoBoardFaces) {
    worked("WALL,START:0;0,END:1;1,INDICATION=CORNER");
    CORNER();
    EXPECT_FALSE(CORNER_DATA.facing(1));
    EXPECT_FALSE(CORNER_DATA.facing(2));
    EXPECT_TRUE(idle_segments(2).empty());
}

struct CornerFault {
    const char* directive;
    std::vector<std::string> message;
};

class CornerRefused : public Corner, public ::testing::WithParamInterface<CornerFault> {};

TEST_P(CornerRefused, StopsWithItsMessage) {
    worked(GetParam().directive);
    EXPECT_STOP(10, CORNER());
    EXPECT_EQ(text_lines(only_box()), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Directives, CornerRefused,
    ::testing::Values(
        CornerFault{"CORNER,SEGMENTS,NUMBER=2", {"The CORNER directive has no INDICATION parameter."}},
        CornerFault{"CORNER,INDICATION=", {"Directive:", "   CORNER,INDICATION=", "The INDICATION parameter has no name."}},
        CornerFault{"CORNER,INDICATION=THREE",
                    {"Directive:", "   CORNER,INDICATION=THREE", "The INDICATION parameter has no correct board name."}},
        CornerFault{"CORNER,INDICATION=TWO,SEGMENTS",
                    {"Directive:", "   CORNER,INDICATION=TWO,SEGMENTS", "The SEGMENTS option is used.",
                     "Then the NUMBER or LENGTH parameter must be given", "(with a value)."}}));

// Without SEGMENTS the named board must end in a gap before the crossing point; here the crossing
// lies on board 1 itself.
TEST_F(Corner, NoGapWhenTheCrossingLiesOnTheNamedBoard) {
    layout(1, 7.5f, 11, 7.5f);
    CHECK_BOARDS();
    facility("CORNER,INDICATION=ONE\n");
    EXPECT_STOP(10, CORNER());
    EXPECT_EQ(text_lines(boxes().back()),
              (BoxLines{"No gap between the two boards, so no wall here", "and no corner reflection possible."}));
}

TEST_F(Corner, NotWithReflectionCompensationOrSecondOrder) {
    // Each pass sets one of the two options; the NOBODY name shows this check comes before the
    // board name is looked up.
    for (int which = 0; which < 2; ++which) {
        worked("CORNER,INDICATION=NOBODY");
        DIRECTIVE_DATA.reflection_compensation = which == 0;
        DIRECTIVE_DATA.second_order = which == 1;
        EXPECT_STOP(10, CORNER());
        EXPECT_EQ(text_lines(boxes().back()),
                  (BoxLines{"You asked for corner reflection,", "but this is not allowed with second order",
                            "correction or reflection compensation.", "Make a new decision."}));
        // Closed after each pass, before worked writes the facility text again.
        UNITS().close(FACILITY_UNIT);
    }
}

// Eleven segments exceed board 2's ten; the stop comes with a Directive line and before any
// segment is idled.
TEST_F(Corner, ANumberOutsideTheBoardStopsInTheValueTest) {
    worked("CORNER,INDICATION=TWO,SEGMENTS,NUMBER=11");
    EXPECT_STOP(10, CORNER());
    EXPECT_TRUE(report_has_line("Directive:")) << report();
    EXPECT_TRUE(idle_segments(2).empty());
}

}  // namespace
}  // namespace ruvo::test
