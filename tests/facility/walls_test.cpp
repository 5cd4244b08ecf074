// Reflection walls: reading the WALL lines and the wall checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_records_env.hpp"
#include "facility/walls.hpp"
#include "model/direction_records.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

// Fixture for reading WALL lines into WALL_DATA and for checking them against boards.
class Walls : public BoardRecordsRun {
protected:
    // Reads every WALL line of the facility file as the facility reader does.
    void read_walls(const std::string& lines) {
        facility(lines);
        // Rewinds the facility unit so REFLECTION_WALL starts from the file's first line.
        UNITS().rewind(FACILITY_UNIT);
        // Each call reads the next WALL line and returns true; the loop ends on the first false,
        // when no WALL line is left.
        while (REFLECTION_WALL(MAX_WALLS)) {
        }
    }
    // The four line values of wall w are start x, start y, end x and end y. For example, START:1;2
    // and END:3;4 give {1, 2, 3, 4}.
    static std::vector<float> wall(std::int32_t w) {
        return {WALL_DATA.line(1, w), WALL_DATA.line(2, w), WALL_DATA.line(3, w), WALL_DATA.line(4, w)};
    }
};

// The first line gives END before START, and its fourth field IGNORED is passed over. The second
// line has lower case and blanks around ':' and ';'.
TEST_F(Walls, FieldsInAnyOrderCaseAndBlanksDoNotCount) {
    read_walls("WALL,INDICATION=NORTH,END:0;12.5,START:0;0,IGNORED\n"
               "* a comment\nwall, start:1;2, end:3 ; 4, indication=North side\n");
    EXPECT_EQ(WALL_DATA.wall_count, 2);
    EXPECT_EQ(wall(1), (std::vector<float>{0, 0, 0, 12.5f}));
    EXPECT_EQ(WALL_DATA.name(1), "NORTH");
    EXPECT_EQ(wall(2), (std::vector<float>{1, 2, 3, 4}));
    // The name is upper-cased and its blank removed: "North side" becomes "NORTHSIDE".
    EXPECT_EQ(WALL_DATA.name(2), "NORTHSIDE");
}

TEST_F(Walls, WithoutWallLinesNothingIsRead) {
    facility("CORNER,INDICATION=A\n");
    // The very first call finds no WALL line, so it returns false and the count stays 0.
    EXPECT_FALSE(REFLECTION_WALL(MAX_WALLS));
    EXPECT_EQ(WALL_DATA.wall_count, 0);
}

// The third WALL line is counted without its fields being parsed, so its rubbish raises no error.
// Only the fourth call returns false.
TEST_F(Walls, AThirdWallIsCountedButNotRead) {
    facility("WALL,START:0;0,END:0;1,INDICATION=A\nWALL,START:0;0,END:0;1,INDICATION=B\nWALL,RUBBISH\n");
    EXPECT_TRUE(REFLECTION_WALL(MAX_WALLS));
    EXPECT_TRUE(REFLECTION_WALL(MAX_WALLS));
    EXPECT_TRUE(REFLECTION_WALL(MAX_WALLS));
    EXPECT_EQ(WALL_DATA.wall_count, 3);
    EXPECT_FALSE(REFLECTION_WALL(MAX_WALLS));
}

TEST_F(Walls, ALongNameIsCutToTwentyCharacters) {
    read_walls("WALL,START:0;0,END:0;1,INDICATION=ABCDEFGHIJKLMNOPQRSTUVWXY\n");
    // A 25-letter name is stored as its first 20 letters.
    EXPECT_EQ(WALL_DATA.name(1), "ABCDEFGHIJKLMNOPQRST");
}

// When INDICATION=START comes before the START field, the later real field replaces it. In the
// reverse order the START field lacks coordinates (see the cases below).
TEST_F(Walls, AnIndicationNamedStartIsReplacedByTheRealStartField) {
    read_walls("WALL,INDICATION=START,START:0;0,END:0;5\n");
    EXPECT_EQ(wall(1), (std::vector<float>{0, 0, 0, 5}));
    EXPECT_EQ(WALL_DATA.name(1), "START");
}

struct WallFault {
    const char* line;
    std::vector<std::string> message;   // after the line itself, blank lines left out
};

class WallLineFault : public Walls, public ::testing::WithParamInterface<WallFault> {};

// box[0] is "Error in:" and box[1] the line itself, which is printed on failure. The rest of the
// box is compared with the case's message.
TEST_P(WallLineFault, StopsWithItsMessage) {
    facility(std::string(GetParam().line) + "\n");
    EXPECT_STOP(10, REFLECTION_WALL(MAX_WALLS));
    const BoxLines box = text_lines(only_box());
    ASSERT_GE(box.size(), 2u);
    EXPECT_EQ(box[0], "Error in:");
    EXPECT_EQ(BoxLines(box.begin() + 2, box.end()), GetParam().message) << box[1];
}

// The message given when fewer than three non-empty fields are found.
const std::vector<std::string> THREE_FIELDS = {"Three parameter fields are used.", "A parameter is missing.",
                                               "You must give:", "    START:x;y", "    END:x;y",
                                               "    INDICATION=name"};

// An empty field counts as a missing field. "START=" with '=' is not a START field. A second START
// leaves END missing. -2.0E9 draws the same message as an absent X-coordinate.
INSTANTIATE_TEST_SUITE_P(
    Lines, WallLineFault,
    ::testing::Values(
        WallFault{"WALL,START:0;0,END:0;12.5", THREE_FIELDS},
        WallFault{"WALL,START:0;0,,INDICATION=A,END:0;5", THREE_FIELDS},
        WallFault{"WALL,START=0;0,END:0;12.5,INDICATION=A",
                  {"A parameter field is missing:", "   START-parameter field",
                   "It must be in one of the first 3 parameter fields", "where parameter fields are seperated by commas"}},
        WallFault{"WALL,START:0;0,START:1;1,INDICATION=A",
                  {"A parameter field is missing:", "   END-parameter field",
                   "It must be in one of the first 3 parameter fields", "where parameter fields are seperated by commas"}},
        WallFault{"WALL,A,B,C",
                  {"Parameter fields are missing:", "   START-parameter field", "   END-parameter field",
                   "   INDICATION-parameter field", "They must be found in the first 3 parameter fields",
                   "where parameter fields are seperated by commas"}},
        WallFault{"WALL,START:0,END:0;12.5,INDICATION=A", {"Coordinate missing in START :", "   Y-coordinate"}},
        WallFault{"WALL,START:0;0,END:,INDICATION=A",
                  {"Coordinate missing in END   :", "   X-coordinate", "   Y-coordinate"}},
        WallFault{"WALL,START:-2.0E9;0,END:0;1,INDICATION=A", {"Coordinate missing in START :", "   X-coordinate"}},
        WallFault{"WALL,START:0;0,END:0;5,INDICATION=START",
                  {"Coordinate missing in START :", "   X-coordinate", "   Y-coordinate"}},
        WallFault{"WALL,START:0;0,END:0;5,INDICATION=", {"No name in the INDICATION parameter."}},
        WallFault{"WALL,START:0;0,END:0;5,INDICATION", {"No name in the INDICATION parameter."}}));

// A coordinate that is not a number stops with status 1 in the conversion, not with the status 10
// of the wall checks.
TEST_F(Walls, ANonNumericCoordinateStopsInTheConversion) {
    facility("WALL,START:A;0,END:0;5,INDICATION=X\n");
    EXPECT_STOP(1, REFLECTION_WALL(MAX_WALLS));
}

// ---- wall checks ------------------------------------------------------------------------------

class WallChecks : public Walls {
protected:
    // Board 1 runs from (0, 0) to (0, 20), so its front is the side of positive x.
    static void one_board() { board(1, "PADDLE", 20, 0, 0, 0, 20); }
    // Two boards meeting at a corner: board 1 from (0, 0) to (0, 10), board 2 from (1, 12) to (11, 12).
    static void two_boards() {
        board(1, "ONE", 10, 0, 0, 0, 10);
        board(2, "TWO", 10, 1, 12, 11, 12);
    }
};

// SOUTH lies beyond the board's start and NORTH beyond its end, giving positions 1 and 2. NORTH is
// turned so that its start sits on the board line at x = 0.
TEST_F(WallChecks, WallsAtBothEndsOfOneBoardAreTurnedWithTheirStartAtTheBoardLine) {
    one_board();
    read_walls("WALL,START:0;-0.5,END:8;-0.5,INDICATION=SOUTH\nWALL,START:8;20.5,END:0;20.5,INDICATION=NORTH\n");
    CHECK_WALLS();
    EXPECT_EQ(WALL_DATA.board(1), 1);
    EXPECT_EQ(WALL_DATA.board(2), 1);
    EXPECT_EQ(WALL_DATA.position(1), 1);
    EXPECT_EQ(WALL_DATA.position(2), 2);
    EXPECT_EQ(wall(1), (std::vector<float>{0, -0.5f, 8, -0.5f}));
    EXPECT_EQ(wall(2), (std::vector<float>{0, 20.5f, 8, 20.5f}));
    EXPECT_TRUE(boxes().empty());
}

// The wall runs from x = -2 to 6 at y = 25. In either direction it is cut at the board line and
// kept as (0, 25)..(6, 25).
TEST_F(WallChecks, AWallReachingFromBehindTheBoardLineIsCutAtIt) {
    for (const char* line : {"WALL,START:-2;25,END:6;25,INDICATION=W", "WALL,START:6;25,END:-2;25,INDICATION=W"}) {
        // read_walls adds to WALL_DATA, so without a reset the second line would become wall 2.
        WALL_DATA.reset();
        one_board();
        read_walls(std::string(line) + "\n");
        CHECK_WALLS();
        EXPECT_EQ(wall(1), (std::vector<float>{0, 25, 6, 25})) << line;
    }
}

// A wall level with the board's end point (y = 20) gets position 0, not the 2 of an end wall
// beyond it, and draws no stop.
TEST_F(WallChecks, AWallCrossingTheBoardLineAtTheBoardsEndIsOnTheBoard) {
    one_board();
    read_walls("WALL,START:2;20,END:9;20,INDICATION=W\n");
    CHECK_WALLS();
    EXPECT_EQ(WALL_DATA.position(1), 0);
}

// The wall at y = 5 starts on the board line inside the board's 0..20 span, so it meets the board
// and the run stops.
TEST_F(WallChecks, AWallThatReachesItsBoardIntersectsIt) {
    one_board();
    read_walls("WALL,START:0;5,END:9;5,INDICATION=MIDDLE\n");
    EXPECT_STOP(10, CHECK_WALLS());
    EXPECT_EQ(only_box(), (BoxLines{"", "Wall MIDDLE intersects", "wave board PADDLE.", "Please correct."}));
}

// FRONT stops short at x = 1 and is turned to start there. BACK lies wholly behind at y = 7,
// within the board's span; it draws no box and keeps its order.
TEST_F(WallChecks, AWallStoppingShortOfItsBoardPassesOnEitherSide) {
    one_board();
    read_walls("WALL,START:9;5,END:1;5,INDICATION=FRONT\nWALL,START:-1;7,END:-9;7,INDICATION=BACK\n");
    CHECK_WALLS();
    EXPECT_EQ(wall(1), (std::vector<float>{1, 5, 9, 5}));
    EXPECT_EQ(wall(2), (std::vector<float>{-1, 7, -9, 7}));
}

// Both walls lie behind the board and beyond its ends. Each gets its own box before the single
// stop.
TEST_F(WallChecks, EveryWallWhollyBehindItsBoardGetsItsOwnBox) {
    one_board();
    read_walls("WALL,START:-1;-2,END:-9;-2,INDICATION=W1\nWALL,START:-1;22,END:-9;22,INDICATION=W2\n");
    EXPECT_STOP(10, CHECK_WALLS());
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], (BoxLines{"", "Wall W1 has no part in front", "of wave board PADDLE.",
                                "It will not be available for reflection.", "Please correct."}));
    EXPECT_EQ(all[1][1], "Wall W2 has no part in front");
}

// PARALLEL runs along y like the board. GOOD is perpendicular, so only one box appears.
TEST_F(WallChecks, AWallParallelToItsBoardIsNotPerpendicular) {
    one_board();
    read_walls("WALL,START:3;0,END:3;9,INDICATION=PARALLEL\nWALL,START:0;-1,END:5;-1,INDICATION=GOOD\n");
    EXPECT_STOP(10, CHECK_WALLS());
    EXPECT_EQ(only_box(), (BoxLines{"", " *****", "Wall PARALLEL is not", "perpendicular to a wave board."}));
}

// Without the side-wall method, two walls at board ONE alone are refused, naming that board.
TEST_F(WallChecks, TwoBoardsWallsOfOneBoardWithoutTheSideWallMethodOnTwoBoards) {
    two_boards();
    read_walls("WALL,START:0;-1,END:5;-1,INDICATION=A\nWALL,START:0;-2,END:5;-2,INDICATION=B\n");
    EXPECT_STOP(10, CHECK_WALLS());
    EXPECT_EQ(only_box(), (BoxLines{"", "The walls are perpendicular to one board: ONE"}));
}

// With the side-wall method selecting board 2, walls perpendicular to board 1 are refused, and the
// message names board TWO.
TEST_F(WallChecks, TwoBoardsWallsNotAtTheSelectedBoard) {
    two_boards();
    SIDEWALL_DATA.two_boards = true;
    SIDEWALL_DATA.selected_board = 2;
    read_walls("WALL,START:0;-1,END:5;-1,INDICATION=A\nWALL,START:0;-2,END:5;-2,INDICATION=B\n");
    EXPECT_STOP(10, CHECK_WALLS());
    EXPECT_EQ(only_box(), (BoxLines{"", "The walls are not perpendicularto board: TWO"}));
}

// Without the side-wall method, one wall must sit where the boards meet. Here A is past ONE's end
// and B lies before TWO's start, and both go into one box.
TEST_F(WallChecks, TwoBoardsNoWallWhereTheBoardsMeet) {
    two_boards();
    read_walls("WALL,START:0;11,END:6;11,INDICATION=A\nWALL,START:0;13,END:0;20,INDICATION=B\n");
    EXPECT_STOP(10, CHECK_WALLS());
    EXPECT_EQ(only_box(), (BoxLines{"", " *****", "Wall A is", "after the end of board ONE                 .", "",
                                    " *****", "Wall B is", "before the begin of board TWO                 ."}));
}

// With the side-wall method, the corner test is skipped. Each wall only takes its position: A
// beyond ONE's end is 2, and B before its start is 1.
TEST_F(WallChecks, TwoBoardsWithTheSideWallMethodMakeNoCornerTest) {
    two_boards();
    SIDEWALL_DATA.two_boards = true;
    SIDEWALL_DATA.selected_board = 1;
    read_walls("WALL,START:0;11,END:6;11,INDICATION=A\nWALL,START:0;-1,END:6;-1,INDICATION=B\n");
    CHECK_WALLS();
    EXPECT_EQ(WALL_DATA.position(1), 2);
    EXPECT_EQ(WALL_DATA.position(2), 1);
}

TEST_F(WallChecks, AnObliqueBoardAndAWallCutAtItsComputedCrossing) {
    // Board from (0, 0) to (8, 6); a wall perpendicular to it beyond its end, from behind to front.
    board(1, "SLANT", 10, 0, 0, 8, 6);
    // The wall's direction (12, -16) is perpendicular to the board's (8, 6), since 8·12 + 6·(-16)
    // = 0.
    read_walls("WALL,START:6;17,END:18;1,INDICATION=W\n");
    CHECK_WALLS();
    // The wall lies beyond the board's end (8, 6), so it takes position 2.
    EXPECT_EQ(WALL_DATA.position(1), 2);
    // It crosses the board line at (12, 9); the part in front (to the right) runs to (18, 1).
    EXPECT_NEAR(WALL_DATA.line(1, 1), 12.0f, 1e-4);
    EXPECT_NEAR(WALL_DATA.line(2, 1), 9.0f, 1e-4);
    // The end already lies in front of the board and is kept exactly.
    EXPECT_EQ(WALL_DATA.line(3, 1), 18.0f);
    EXPECT_EQ(WALL_DATA.line(4, 1), 1.0f);
}

}  // namespace
}  // namespace ruvo::test
