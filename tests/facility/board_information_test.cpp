// The WAVEBOARD blocks read into BOARD_DATA: identity, line and segments, DIRECTIONAL, hinge,
// drive and limits, the servo filter and the idle segments, with the messages of their faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "facility_test_env.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

// The line 0,0 to 0,10: a board of 10 m along the y axis.
const std::string ALONG_Y = "START,X=0,Y=0\nEND,X=0,Y=10\n";

// Builds the opening lines of a fault box for one directive of block b; for example, head("HINGE")
// gives "", "Error found in:", "   WAVEBOARD block number: 1", "   Directive: HINGE".
BoxLines head(const std::string& directive, int b = 1) {
    return {"", "Error found in:", "   WAVEBOARD block number: " + std::to_string(b), "   Directive: " + directive};
}

// Takes its left operand by value and appends the right one to it, so a case can write head(...) +
// BoxLines{...} without changing either input.
BoxLines operator+(BoxLines a, const BoxLines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One board case: the lines inside an unnumbered WAVEBOARD block, plus either a check on the read
// boards or the box the read must stop with.
struct BoardCase {
    const char* what;
    std::string body{};                                   // lines of the WAVEBOARD block
    // Called only when box is empty; cases that expect a fault leave it empty.
    std::function<void(const BoardData&)> check{};        // when the block is read
    BoxLines box{};                                       // the fault's box otherwise
};

// Wraps each body in an unnumbered WAVEBOARD block, after the optional before text, and reads it.
// A normal case must end with no box at all, not even a warning, before its check runs. A fault
// case must stop with status 10, and its first box must match.
void run_cases(const std::vector<BoardCase>& cases, const std::string& before = "") {
    for (const BoardCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FacilityRun run = read_facility(before + wave_board("WAVEBOARD", c.body));
        if (c.box.empty()) {
            // ASSERT_TRUE returns from run_cases itself, so a case that fails here also skips
            // every case after it in the vector.
            ASSERT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_TRUE(run.boxes().empty()) << run.result.report;
            c.check(run.boards);
        } else {
            EXPECT_EQ(run.result.exit_status, 10);
            EXPECT_EQ(run.first_box(), c.box);
        }
    }
}

// ---- identity and line --------------------------------------------------------------------------

TEST(BoardInformation, NameAndLine) {
    // With no START and END, the board has no coordinates, a default line, and one segment of
    // width 1.0. The 20-character name shows that blanks are dropped and letters are upper-cased,
    // and that a second INDICATION and a second START are passed over.
    const std::vector<BoardCase> cases = {
        {"no INDICATION, no line", "",
         [](const BoardData& d) {
             EXPECT_EQ(d.name(1).str(), "1");
             EXPECT_FALSE(d.has_coordinates(1));
             EXPECT_EQ(d.line.column(1), PlaneLine{});
             EXPECT_EQ(d.segment_count(1), 1);
             EXPECT_FLOAT_EQ(d.segment_width(1), 1.0f);
         }},
        {"a name of 20 characters, the first INDICATION counts",
         "indication, wave maker 12345678901\nINDICATION,OTHER\n" + ALONG_Y + "START,X=5,Y=5\n",
         [](const BoardData& d) {
             EXPECT_EQ(d.name(1).str(), "WAVEMAKER12345678901");
             EXPECT_TRUE(d.has_coordinates(1));
             // The line runs from START (0,0) to END (0,10), as ALONG_Y gives it.
             EXPECT_EQ(d.line.column(1), (PlaneLine{0.0f, 0.0f, 0.0f, 10.0f}));
             EXPECT_EQ(d.segment_count(1), 1);
             // With no SEGMENT line, the single segment spans the whole 10 m board.
             EXPECT_FLOAT_EQ(d.segment_width(1), 10.0f);
         }},
        {"INDICATION without a name", "INDICATION\n", {},
         {"", "   WAVEBOARD block number: 1", "   Directive: INDICATION", "",
          "Error: an INDICATION line found without a name.", "Please correct."}},
        {"a name of 21 characters", "INDICATION,ABCDEFGHIJKLMNOPQRSTU\n", {},
         {"", "   WAVEBOARD block number: 1", "   Directive: INDICATION,ABCDEFGHIJKLMNOPQRSTU", "",
          "Error: an INDICATION line found with a name", "that has more than 20 characters:", "",
          "This is not allowed."}},
        {"START without END", "START,X=0,Y=0\n", {},
         {"", "In WAVEBOARD block number 1", "there is a START directive without an END directive.", "",
          "This is not allowed.", "Please correct."}},
        {"END without START", "END,X=0,Y=0\n", {},
         {"", "In WAVEBOARD block number 1", "there is an END directive without a START directive.", "",
          "This is not allowed.", "Please correct."}},
        {"START and END the same", "START,X=2,Y=3\nEND,X=2,Y=3\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "   Directive: START,X=2,Y=3",
          "   Directive: END,X=2,Y=3", "", "The START and END points of the board are the same:",
          "the board has no length."}},
    };
    run_cases(cases);
}

// Every coordinate that fails has its own box; the run stops once all four were tried.
TEST(BoardInformation, EveryFailingCoordinateIsToldBeforeTheRunStops) {
    // START has no Y, and END has an empty Y; the X values are present and raise nothing. Exactly
    // two boxes are expected, one for each failing coordinate, in file order.
    const FacilityRun run = read_facility(wave_board("WAVEBOARD", "START,X=1\nEND,X=5,Y=\n"));
    EXPECT_EQ(run.result.exit_status, 10);
    const std::vector<BoxLines> boxes = run.boxes();
    ASSERT_EQ(boxes.size(), 2u) << run.result.report;
    EXPECT_EQ(boxes[0], (BoxLines{"", "Error found in:", "   WAVEBOARD block number: 1", "   Directive: START,X=1",
                                  "Error: Y-coordinate not found."}));
    EXPECT_EQ(boxes[1], (BoxLines{"", "Error found in:", "   WAVEBOARD block number: 1", "   Directive: END,X=5,Y=",
                                  "Error: Y-coordinate has no value."}));
}

// ---- segments and DIRECTIONAL ------------------------------------------------------------------

std::function<void(const BoardData&)> segments(int count, float width) {
    // Checks the count and width of board 1; shared by the segment cases below.
    return [count, width](const BoardData& d) {
        EXPECT_EQ(d.segment_count(1), count);
        EXPECT_FLOAT_EQ(d.segment_width(1), width);
    };
}

TEST(BoardInformation, SegmentsFromNumberWidthOrBoth) {
    // The limit is the program's own, not the memory of the computer.
    const BoxLines too_many = {"", "Error found in:", "   WAVEBOARD block number: 1", "",
                               "The number of segments exceeds 500,", "the most segments a board may have.",
                               "Please correct."};
    // Expected after head(...) for any WIDTH whose count would not come out whole.
    const BoxLines not_a_divider = {"", "The WIDTH value is such that it is not an",
                                    "exact divider of the wave board length."};
    // All of these cases use the 10 m board of ALONG_Y. NUMBER=20 gives 10/20 = 0.5, and WIDTH=0.5
    // gives 20 segments. WIDTH=0.3333 gives 10/0.3333 ≈ 30.003, which is accepted as 30 with the
    // width kept as given, while WIDTH=0.3 gives 33.3 and is refused. With both given, 20 × 0.5009
    // = 10.018 is 0.0009 off per segment and is kept, while 20 × 0.502 is 0.002 off per segment
    // and is refused. WIDTH=0.01996007984 gives 501, and WIDTH=1E-30 gives far more; both get the
    // too_many box, which has no Directive line. NUMBER=0 draws the negative-value message.
    // Without a line, even a NUMBER=0 SEGMENT is not read, and after the first SEGMENT a later one
    // is not read either.
    const std::vector<BoardCase> cases = {
        {"no SEGMENT: one segment over the board", ALONG_Y, segments(1, 10.0f)},
        {"NUMBER", ALONG_Y + "SEGMENT,NUMBER=20\n", segments(20, 0.5f)},
        {"WIDTH", ALONG_Y + "SEGMENT,WIDTH=0.5\n", segments(20, 0.5f)},
        {"WIDTH just off a divider", ALONG_Y + "SEGMENT,WIDTH=0.3333\n", segments(30, 0.3333f)},
        {"both, matching", ALONG_Y + "SEGMENT,NUMBER=20,WIDTH=0.5\n", segments(20, 0.5f)},
        {"both, within 0.001 m a segment", ALONG_Y + "SEGMENT,NUMBER=20,WIDTH=0.5009\n", segments(20, 0.5009f)},
        {"500 segments", ALONG_Y + "SEGMENT,NUMBER=500\n", segments(500, 0.02f)},
        {"500 segments from WIDTH", ALONG_Y + "SEGMENT,WIDTH=0.02\n", segments(500, 0.02f)},
        {"no line: SEGMENT not read", "SEGMENT,NUMBER=0\n", segments(1, 1.0f)},
        {"the first SEGMENT counts", ALONG_Y + "SEGMENT,NUMBER=4\nSEGMENT,NUMBER=0\n", segments(4, 2.5f)},
        {"WIDTH not a divider", ALONG_Y + "SEGMENT,WIDTH=0.3\n", {}, head("SEGMENT,WIDTH=0.3") + not_a_divider},
        {"WIDTH longer than the board", ALONG_Y + "SEGMENT,WIDTH=20\n", {}, head("SEGMENT,WIDTH=20") + not_a_divider},
        {"both, not matching", ALONG_Y + "SEGMENT,NUMBER=20,WIDTH=0.502\n", {},
         head("SEGMENT,NUMBER=20,WIDTH=0.502") +
             BoxLines{"", "Both NUMBER and WIDTH parameter in the directive.",
                      "The length of the wave board does not equal the given", "number of segments times the width."}},
        {"NUMBER=0", ALONG_Y + "SEGMENT,NUMBER=0\n", {},
         head("SEGMENT,NUMBER=0") + BoxLines{"", "The NUMBER parameter has a negative value."}},
        {"NUMBER without a value", ALONG_Y + "SEGMENT,NUMBER=\n", {},
         head("SEGMENT,NUMBER=") + BoxLines{"", "The NUMBER parameter has no value."}},
        {"WIDTH=-1", ALONG_Y + "SEGMENT,WIDTH=-1\n", {},
         head("SEGMENT,WIDTH=-1") + BoxLines{"", "The WIDTH parameter has a negative value."}},
        {"WIDTH without a value", ALONG_Y + "SEGMENT,WIDTH=\n", {},
         head("SEGMENT,WIDTH=") + BoxLines{"", "The WIDTH parameter has no value."}},
        {"neither", ALONG_Y + "SEGMENT\n", {},
         head("SEGMENT") + BoxLines{"", "No NUMBER or WIDTH parameter in the directive."}},
        {"501 segments", ALONG_Y + "SEGMENT,NUMBER=501\n", {}, too_many},
        {"WIDTH for 501 segments", ALONG_Y + "SEGMENT,WIDTH=0.01996007984\n", {}, too_many},
        {"a WIDTH too small for any count", ALONG_Y + "SEGMENT,WIDTH=1E-30\n", {}, too_many},
    };
    run_cases(cases);
}

TEST(BoardInformation, DirectionalNeedsMoreThanOneSegment) {
    // Builds a check that board 1's DIRECTIONAL flag equals the given value.
    const auto directional = [](bool yes) { return [yes](const BoardData& d) { EXPECT_EQ(d.directional(1), yes); }; };
    // DIRECTIONAL is off by default and may be lower-case with blanks. YES needs at least two
    // segments, so YES without a line is refused just as one explicit segment is. Only the full
    // words YES and NO are accepted.
    const std::vector<BoardCase> cases = {
        {"default", ALONG_Y + "SEGMENT,NUMBER=2\n", directional(false)},
        {"YES", ALONG_Y + "SEGMENT,NUMBER=2\ndirectional, yes\n", directional(true)},
        {"NO on one segment", ALONG_Y + "DIRECTIONAL,NO\n", directional(false)},
        {"YES on one segment", ALONG_Y + "SEGMENT,NUMBER=1\nDIRECTIONAL,YES\n", {},
         head("DIRECTIONAL,YES") + BoxLines{"", "The DIRECTIONAL directive must have a NO parameter",
                                            "because there is only one segment."}},
        {"YES without a line", "DIRECTIONAL,YES\n", {},
         head("DIRECTIONAL,YES") + BoxLines{"", "The DIRECTIONAL directive must have a NO parameter",
                                            "because there is only one segment."}},
        {"no parameter", ALONG_Y + "DIRECTIONAL\n", {},
         head("DIRECTIONAL") + BoxLines{"", "The DIRECTIONAL directive has no parameter."}},
        {"an abbreviation", ALONG_Y + "SEGMENT,NUMBER=2\nDIRECTIONAL,Y\n", {},
         head("DIRECTIONAL,Y") + BoxLines{"", "The DIRECTIONAL directive must have a YES or NO parameter."}},
    };
    run_cases(cases);
}

// A directional board gets its direction range from its line; one that is not keeps 0.
TEST(BoardInformation, ADirectionalBoardHasItsDirectionRange) {
    // Board 1 runs from (10,0) to (0,0) in 10 segments and is directional with a minimum angle of
    // 10. Board 2 is a plain board with a line along y.
    const FacilityRun run =
        read_facility(wave_board("WAVEBOARD,1", "START,X=10,Y=0\nEND,X=0,Y=0\nSEGMENT,NUMBER=10\nDIRECTIONAL,YES\n"
                                                "MINIMUM-ANGLE,10\n") +
                      wave_board("WAVEBOARD,2", "START,X=-1,Y=1\nEND,X=-1,Y=11\n"));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    // The expected range fits the normal ± (90 − MINIMUM-ANGLE): 90 + 80 = 170 and 90 − 80 = 10.
    // The first argument is the range end, the second the board.
    EXPECT_FLOAT_EQ(run.boards.normal_direction(1), 90.0f);
    EXPECT_FLOAT_EQ(run.boards.direction_range(1, 1), 170.0f);
    EXPECT_FLOAT_EQ(run.boards.direction_range(2, 1), 10.0f);
    // Board 2 is not directional, so its normal direction and both range ends are expected to stay
    // 0 even though it has a line.
    EXPECT_FLOAT_EQ(run.boards.normal_direction(2), 0.0f);
    EXPECT_FLOAT_EQ(run.boards.direction_range(1, 2), 0.0f);
    EXPECT_FLOAT_EQ(run.boards.direction_range(2, 2), 0.0f);
}

// ---- hinge, drive and limits --------------------------------------------------------------------

TEST(BoardInformation, HingeAndDrive) {
    // Builds a check that board 1 is hinged at the given level and has the given drive type,
    // compared through FixedText<14> views.
    const auto flap = [](float level, const char* drive) {
        return [level, drive](const BoardData& d) {
            EXPECT_TRUE(d.hinged(1));
            EXPECT_FLOAT_EQ(d.hinge_level(1), level);
            EXPECT_EQ(d.drive_type(1).view(), FixedText<14>(drive).view());
        };
    };
    const BoxLines position_above = {"", "Error: POSITION must have a value that", "is above the hinge position."};
    // A piston never reads its DRIVING-TYPE, not even a nonsense one, and keeps NOT_GIVEN and an
    // empty drive type. A flap defaults to ANGLE,DEGREE, and the unit is upper-cased. These cases
    // put the water surface at 0.8: 0.81 is refused as below the water depth, and 0.8 as at the
    // surface. The POSITION level must be 0 or more and strictly above the hinge, so -0.1 over a
    // hinge at -1 is refused as negative, and 0 over a hinge at 0 is refused as not above.
    const std::vector<BoardCase> cases = {
        {"piston; its DRIVING-TYPE is not read", "HINGE,NO\nDRIVING-TYPE,NONSENSE\n",
         [](const BoardData& d) {
             EXPECT_FALSE(d.hinged(1));
             EXPECT_EQ(d.hinge_level(1), NOT_GIVEN);
             EXPECT_EQ(d.drive_type(1).length(), 0);
         }},
        {"flap without DRIVING-TYPE", "HINGE,0.3\n", flap(0.3f, "ANGLE,DEGREE")},
        {"hinge below the floor stays a flap", "HINGE,-0.5\n", flap(-0.5f, "ANGLE,DEGREE")},
        {"ANGLE", "HINGE,0.3\nDRIVING-TYPE,ANGLE\n", flap(0.3f, "ANGLE,DEGREE")},
        {"ANGLE,RADIAN", "HINGE,0.3\nDRIVING-TYPE,ANGLE,radian\n", flap(0.3f, "ANGLE,RADIAN")},
        {"POSITION above the hinge", "HINGE,0.3\nDRIVING-TYPE,POSITION,0.5\n",
         [](const BoardData& d) {
             EXPECT_EQ(d.drive_type(1).view(), FixedText<14>("POSITION").view());
             EXPECT_FLOAT_EQ(d.drive_level(1), 0.5f);
         }},
        {"no HINGE", "* HINGE left out\nDEFLECTION,1\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "", "There must be a HINGE directive."}},
        {"HINGE without a parameter", "HINGE\n", {}, head("HINGE") + BoxLines{"", "The HINGE directive has no parameter."}},
        {"HINGE,YES", "HINGE,YES\n", {},
         head("HINGE,YES") + BoxLines{"", "The HINGE directive must have NO when", "it is not a value."}},
        {"hinge above the water", "HINGE,0.81\n", {},
         head("HINGE,0.81") + BoxLines{"", "The water depth is such that it is below the hinge position."}},
        {"hinge at the water surface", "HINGE,0.8\n", {},
         head("HINGE,0.8") + BoxLines{"", "The hinge position is at the water surface:", "the flap would move no water."}},
        {"DRIVING-TYPE without a parameter", "HINGE,0.3\nDRIVING-TYPE\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "", "When the directive DRIVING-TYPE is given",
          "there must be a second parameter,", "and it must be POSITION or ANGLE."}},
        {"DRIVING-TYPE,POS", "HINGE,0.3\nDRIVING-TYPE,POS,0.5\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "", "When the directive DRIVING-TYPE is given",
          "the second parameter  must be POSITION or ANGLE."}},
        {"ANGLE,GRAD", "HINGE,0.3\nDRIVING-TYPE,ANGLE,GRAD\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "", "When the directive DRIVING-TYPE has an ANGLE type",
          "the parameter  DEGREE or RADIAN must be given in the", "directive."}},
        {"POSITION without a level", "HINGE,0.3\nDRIVING-TYPE,POSITION\n", {},
         head("DRIVING-TYPE,POSITION") + BoxLines{"", "Error: POSITION must have a value when it is given."}},
        {"POSITION below the floor", "HINGE,-1\nDRIVING-TYPE,POSITION,-0.1\n", {},
         head("DRIVING-TYPE,POSITION,-0.1") +
             BoxLines{"", "Error: POSITION must have a positive value when it is given."}},
        {"POSITION below the hinge", "HINGE,0.5\nDRIVING-TYPE,POSITION,0.2\n", {},
         head("DRIVING-TYPE,POSITION,0.2") + position_above},
        {"POSITION at the hinge: no lever", "HINGE,0\nDRIVING-TYPE,POSITION,0\n", {},
         head("DRIVING-TYPE,POSITION,0") + position_above},
    };
    run_cases(cases);
}

// The kind of board as the HINGE line makes it: the piston, the flap and the flap hinged below
// the floor, however deep.
TEST(BoardInformation, TheKindOfBoardFollowsTheHinge) {
    // Builds a check that board 1 is of the given kind.
    const auto kind = [](BoardKind k) { return [k](const BoardData& d) { EXPECT_EQ(d.kind(1), k); }; };
    // A hinge at 0 is still a plain flap; only a level below 0 makes the below-floor kind, with no
    // lower bound, as -5E9 shows.
    const std::vector<BoardCase> cases = {
        {"piston", "HINGE,NO\n", kind(BoardKind::PISTON)},
        {"flap", "HINGE,0.3\n", kind(BoardKind::FLAP)},
        {"flap hinged on the floor", "HINGE,0\n", kind(BoardKind::FLAP)},
        {"flap hinged below the floor", "HINGE,-0.5\n", kind(BoardKind::FLAP_BELOW_FLOOR)},
        {"flap hinged far below the floor", "HINGE,-5E9\n", kind(BoardKind::FLAP_BELOW_FLOOR)},
    };
    run_cases(cases);
}

TEST(BoardInformation, DeflectionMinimumAngleAndMaxFrequency) {
    // MINIMUM-ANGLE and MAX-FREQUENCY default to 5 when left out. A minimum angle of 15 is
    // allowed, while 15.5 and -1 are refused. MAX-FREQUENCY must be strictly above 0.
    const std::vector<BoardCase> cases = {
        {"defaults", "DEFLECTION,20\n",
         [](const BoardData& d) {
             EXPECT_FLOAT_EQ(d.deflection(1), 20.0f);
             EXPECT_FLOAT_EQ(d.minimum_angle(1), 5.0f);
             EXPECT_FLOAT_EQ(d.max_frequency(1), 5.0f);
         }},
        {"bounds included", "DEFLECTION,1\nMINIMUM-ANGLE,15\nMAX-FREQUENCY,2.5\n",
         [](const BoardData& d) {
             EXPECT_FLOAT_EQ(d.minimum_angle(1), 15.0f);
             EXPECT_FLOAT_EQ(d.max_frequency(1), 2.5f);
         }},
        {"DEFLECTION without a parameter", "HINGE,NO\nDEFLECTION\n", {},
         head("DEFLECTION") + BoxLines{"", "The DEFLECTION directive must have a parameter."}},
        {"DEFLECTION not a number", "DEFLECTION,X\n", {},
         head("DEFLECTION,X") + BoxLines{"", "The parameter in the DEFLECTION directive", "must be a value."}},
        {"MINIMUM-ANGLE above 15", "MINIMUM-ANGLE,15.5\n", {},
         head("MINIMUM-ANGLE,15.5") + BoxLines{"", "The parameter in the MINIMUM-ANGLE directive", "must be between 0 an 15."}},
        {"MINIMUM-ANGLE below 0", "MINIMUM-ANGLE,-1\n", {},
         head("MINIMUM-ANGLE,-1") + BoxLines{"", "The parameter in the MINIMUM-ANGLE directive", "must be between 0 an 15."}},
        {"MINIMUM-ANGLE without a parameter", "MINIMUM-ANGLE,\n", {},
         head("MINIMUM-ANGLE,") + BoxLines{"", "The MINIMUM-ANGLE directive must have a parameter."}},
        {"MAX-FREQUENCY 0", "MAX-FREQUENCY,0\n", {},
         head("MAX-FREQUENCY,0") + BoxLines{"", "The parameter in the MAX-FREQUENCY directive", "must be >0."}},
        {"MAX-FREQUENCY not a number", "MAX-FREQUENCY,HIGH\n", {},
         head("MAX-FREQUENCY,HIGH") + BoxLines{"", "The parameter in the MAX-FREQUENCY directive", "must be a value."}},
    };
    run_cases(cases);
}

TEST(BoardInformation, TheDeflectionIsRequired) {
    // Raw text without wave_board, so the block has a HINGE but no DEFLECTION line at all.
    const FacilityRun run = read_facility("WAVEBOARD\nHINGE,NO\nEND:WAVEBOARD\n");
    EXPECT_EQ(run.result.exit_status, 10);
    EXPECT_EQ(run.first_box(), (BoxLines{"", "Error found in:", "   WAVEBOARD block number: 1", "",
                                         "The DEFLECTION directive is obliged.", "Please correct."}));
}

// Set-points beyond the deflection are counted, not refused: a deflection of 0 or less stays, with
// a warning that every set-point will be counted.
TEST(BoardInformation, ADeflectionNotAbove0IsKeptWithAWarning) {
    // The read ends normally with -2 kept; the only box expected first is the warning.
    const FacilityRun run = read_facility(wave_board("WAVEBOARD", "DEFLECTION,-2\n"));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    EXPECT_FLOAT_EQ(run.boards.deflection(1), -2.0f);
    EXPECT_EQ(run.first_box(), (BoxLines{"", "WARNING", "   WAVEBOARD block number: 1", "   Directive: DEFLECTION,-2",
                                         "", "The DEFLECTION is not above 0:", "every set-point will count as beyond it.",
                                         "", "The program does not stop."}));
}

TEST(BoardInformation, MaxFrequencyInRadiansPerSecondIsStoredInHertz) {
    // RADIAL-FREQUENCY,YES comes before the blocks. Board 1's 6.2832 rad/s divided by 2π ≈
    // 6.283185 gives ≈ 1.0000023 Hz, within the 1E-5 tolerance.
    const FacilityRun run = read_facility("RADIAL-FREQUENCY,YES\n" + wave_board("WAVEBOARD,1", "MAX-FREQUENCY,6.2832\n" + BOARD_1_LINE) +
                                          wave_board("WAVEBOARD,2", BOARD_2_LINE));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    EXPECT_NEAR(run.boards.max_frequency(1), 1.0f, 1.0E-5f);
    EXPECT_FLOAT_EQ(run.boards.max_frequency(2), 5.0f);   // the default is not divided
}

// ---- servo filter -------------------------------------------------------------------------------

std::string roots(const std::string& key, int n) {
    // Root j is written as (-j, j); for example, roots("ZERO", 2) gives "ZERO,-1,1\nZERO,-2,2\n".
    // Index j can then be checked against (-j, j).
    std::string lines;
    for (int j = 1; j <= n; ++j) lines += key + ",-" + std::to_string(j) + "," + std::to_string(j) + "\n";
    return lines;
}

TEST(BoardInformation, ServoFilter) {
    // Builds a check of board 1's zero count, pole count and gain.
    const auto filter = [](int zeros, int poles, float gain) {
        return [zeros, poles, gain](const BoardData& d) {
            EXPECT_EQ(d.zero_count(1), zeros);
            EXPECT_EQ(d.pole_count(1), poles);
            EXPECT_FLOAT_EQ(d.filter_gain(1), gain);
        };
    };
    const BoxLines too_many_tail = {"", "Please correct", "   or", "WARN the administrator to enlarge the array."};
    // An empty FILTER leaves no roots and a gain of 1. POLE, KDC and ZERO lines may come in any
    // order, and only the first KDC is kept. 20 roots of each kind are allowed; a 21st gets a box
    // with no head lines. A root is refused only when both of its parts are zero, and "0.0,-0"
    // counts as such a root. A ZERO with one part is refused with the line echoed.
    const std::vector<BoardCase> cases = {
        {"an empty FILTER", "FILTER\nEND:FILTER\n", filter(0, 0, 1.0f)},
        {"20 zeros and 20 poles, any order", "FILTER\n" + roots("POLE", 20) + "KDC,2\n" + roots("ZERO", 20) + "END:FILTER\n",
         [](const BoardData& d) {
             EXPECT_EQ(d.zero_count(1), 20);
             EXPECT_EQ(d.pole_count(1), 20);
             // zeros and poles take the root index first and the board second; ZERO 20 from roots
             // is (-20, 20).
             EXPECT_EQ(d.zeros(20, 1), std::complex<float>(-20.0f, 20.0f));
             EXPECT_EQ(d.poles(1, 1), std::complex<float>(-1.0f, 1.0f));
             EXPECT_FLOAT_EQ(d.filter_gain(1), 2.0f);
         }},
        {"the first KDC", "FILTER\nZERO,-3.5,1.2\nKDC,2\nKDC,4\nEND:FILTER\n",
         [](const BoardData& d) {
             EXPECT_EQ(d.zero_count(1), 1);
             EXPECT_EQ(d.zeros(1, 1), std::complex<float>(-3.5f, 1.2f));
             EXPECT_EQ(d.pole_count(1), 0);
             EXPECT_FLOAT_EQ(d.filter_gain(1), 2.0f);
         }},
        {"no END:FILTER", "FILTER\nZERO,1,1\n", {},
         {"", "Error found in:", "   WAVEBOARD block number: 1", "", "A FILTER-block has no END:FILTER directive."}},
        {"a 21st ZERO", "FILTER\n" + roots("ZERO", 21) + "END:FILTER\n", {},
         BoxLines{"", "The number of ZERO directives exceeds the", "number that may be used: 20"} + too_many_tail},
        {"a 21st POLE", "FILTER\n" + roots("POLE", 21) + "END:FILTER\n", {},
         BoxLines{"", "The number of POLE directives exceeds the", "number that may be used: 20"} + too_many_tail},
        {"a ZERO of 0", "FILTER\nZERO,0,0\nEND:FILTER\n", {},
         head("ZERO,0,0") + BoxLines{"", "A ZERO of (0,0) is not allowed:", "the servo response is divided by every root."}},
        {"a POLE of 0", "FILTER\nPOLE,0.0,-0\nEND:FILTER\n", {},
         head("POLE,0.0,-0") + BoxLines{"", "A POLE of (0,0) is not allowed:", "the servo response is divided by every root."}},
        {"KDC,0", "FILTER\nKDC,0\nEND:FILTER\n", {},
         head("KDC,0") + BoxLines{"", "The gain KDC must not be 0:", "the signal is divided by the servo response."}},
        {"KDC without a value", "FILTER\nKDC\nEND:FILTER\n", {},
         {"", "The directive KDC is given,", "but no value for it.", "Please correct."}},
        {"a ZERO without its imaginary part", "FILTER\nZERO,-1.5\nEND:FILTER\n", {},
         {"", "The directive ZERO is given,", "but no complex value for it:", "", "   ZERO,-1.5", "",
          "The imaginar part is missing.", "Please correct."}},
    };
    run_cases(cases);
}

// Filter lines outside a FILTER block are not read: the board has no filter of them, and the run
// lists them as lines that no reader takes.
TEST(BoardInformation, FilterLinesOutsideTheFilterBlockAreNotRead) {
    // The expected zero count and gain for board 1, and the lines the run is expected to list as
    // unread, in order.
    struct Case {
        const char* what;
        std::string body;
        std::int32_t zeros;
        float gain;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"no FILTER", "ZERO,1,1\nKDC,3\n", 0, 1.0f, {"   line 2: ZERO,1,1", "   line 3: KDC,3"}},
        {"after END:FILTER", "FILTER\nZERO,-3.5,1.2\nKDC,2\nEND:FILTER\nPOLE,1,1\n", 1, 2.0f,
         {"   line 6: POLE,1,1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FacilitySetup setup;
        setup.facility = wave_board("WAVEBOARD", c.body);
        // Set because each of these cases expects the box that lists unread lines.
        setup.unknown_keywords_expected = true;
        const FacilityRun run = read_facility(setup);
        ASSERT_TRUE(run.normal_end()) << run.result.report;
        EXPECT_EQ(run.boards.zero_count(1), c.zeros);
        EXPECT_EQ(run.boards.pole_count(1), 0);
        EXPECT_FLOAT_EQ(run.boards.filter_gain(1), c.gain);
        // That listing must be the only box; the filter lines that were read add none.
        ASSERT_EQ(run.boxes().size(), 1u) << run.result.report;
        const BoxLines box = run.first_box();
        // The unread lines are expected right after the "File BASIN.POS:" line, one per listed
        // entry.
        const auto file = std::find(box.begin(), box.end(), "File BASIN.POS:");
        ASSERT_NE(file, box.end()) << run.result.report;
        EXPECT_EQ(std::vector<std::string>(file + 1, file + 1 + static_cast<std::ptrdiff_t>(c.listed.size())), c.listed);
    }
}

// Each board keeps the gain of its own FILTER block.
TEST(BoardInformation, EachBoardHasTheGainOfItsOwnFilter) {
    // Both boards have a FILTER block, each with a different KDC, so a shared or overwritten gain
    // would show.
    const FacilityRun run = read_facility(wave_board("WAVEBOARD,1", "FILTER\nKDC,2.0\nEND:FILTER\n" + BOARD_1_LINE) +
                                          wave_board("WAVEBOARD,2", "FILTER\nKDC,3.0\nEND:FILTER\n" + BOARD_2_LINE));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    EXPECT_FLOAT_EQ(run.boards.filter_gain(1), 2.0f);
    EXPECT_FLOAT_EQ(run.boards.filter_gain(2), 3.0f);

    // Board 2 has no FILTER, so it must keep the default gain of 1 and not take board 1's 2.0.
    const FacilityRun second_without = read_facility(
        wave_board("WAVEBOARD,1", "FILTER\nKDC,2.0\nEND:FILTER\n" + BOARD_1_LINE) + wave_board("WAVEBOARD,2", BOARD_2_LINE));
    ASSERT_TRUE(second_without.normal_end()) << second_without.result.report;
    EXPECT_FLOAT_EQ(second_without.boards.filter_gain(1), 2.0f);
    EXPECT_FLOAT_EQ(second_without.boards.filter_gain(2), 1.0f);
}

// ---- idle segments ------------------------------------------------------------------------------

TEST(BoardInformation, IdleLinesAddUpPerBoard) {
    // IDLE,3:4 marks segments 3 and 4, and the open-ended IDLE,18: marks 18 through 20, the last
    // of 20 segments. The HINGE line between the two IDLE lines does not stop them adding up.
    // Board 2's IDLE,1 marks segment 1 only.
    const FacilityRun run =
        read_facility(wave_board("WAVEBOARD,1", ALONG_Y + "SEGMENT,NUMBER=20\nIDLE,3:4\nHINGE,NO\nIDLE,18:\n") +
                      wave_board("WAVEBOARD,2", BOARD_2_LINE + "SEGMENT,NUMBER=10\nIDLE,1\n"));
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    std::vector<int> idle1;
    std::vector<int> idle2;
    // Scans every possible segment index of both boards; idle takes the segment first and the
    // board second.
    for (int s = 1; s <= MAX_SEGMENTS; ++s) {
        if (run.boards.idle(s, 1)) idle1.push_back(s);
        if (run.boards.idle(s, 2)) idle2.push_back(s);
    }
    EXPECT_EQ(idle1, (std::vector<int>{3, 4, 18, 19, 20}));
    EXPECT_EQ(idle2, (std::vector<int>{1}));
}

// ---- the boards together ------------------------------------------------------------------------

TEST(BoardInformation, TwoBoardsMayNotShareAName) {
    // Board 2 has no INDICATION, so its name defaults to "2", the same name board 1 gives itself.
    const FacilityRun run = read_facility(wave_board("WAVEBOARD,1", "INDICATION,2\n") + wave_board("WAVEBOARD,2"));
    EXPECT_EQ(run.result.exit_status, 10);
    EXPECT_EQ(run.first_box(), (BoxLines{"", "The two WAVEBOARD-blocks have the same name:", "   INDICATION,2", "",
                                         "Each board must have a name of its own.", "Please correct."}));
}

// One TWO-BOARDS case: whether the choice is asked, the board name given, and either the board
// number expected to be selected or the box expected instead.
struct TwoBoardsCase {
    const char* what;
    bool two_boards{};
    std::string name{};
    int selected{};
    BoxLines box{};
};

// The side-wall method with TWO-BOARDS works with the board it names.
TEST(BoardInformation, TheTwoBoardsChoiceNamesABoardOfTheFacility) {
    // Block 2 comes first in the file and is named LEFT; block 1 is named RIGHT.
    const std::string facility = wave_board("WAVEBOARD,2", "INDICATION,LEFT\n" + BOARD_2_LINE) +
                                 wave_board("WAVEBOARD,1", "INDICATION,RIGHT\n" + BOARD_1_LINE);
    // The selection is the board's number, not its place in the file: LEFT gives 2 and RIGHT gives
    // 1. With the choice not asked, board 1 is selected.
    const std::vector<TwoBoardsCase> cases = {
        {"not asked", false, "", 1},
        {"the first block in the file", true, "LEFT", 2},
        {"the second block in the file", true, "RIGHT", 1},
        {"no board named", true, "", 0,
         {"", "The DALRYMPLE directive has TWO-BOARDS", "but it does not name the board to use.", "", "Please correct."}},
        {"a board that is not there", true, "MIDDLE", 0,
         {"", "The DALRYMPLE directive has TWO-BOARDS with the board", "   MIDDLE",
          "but no WAVEBOARD-block has that INDICATION.", "", "Please correct."}},
    };
    for (const TwoBoardsCase& c : cases) {
        SCOPED_TRACE(c.what);
        FacilitySetup setup;
        setup.facility = facility;
        // Sets the side-wall choice before the facility is read; it captures the case by
        // reference, and setup lives only within this iteration.
        setup.before = [&c] {
            SIDEWALL_DATA.two_boards = c.two_boards;
            SIDEWALL_DATA.two_boards_name = c.name;
        };
        const FacilityRun run = read_facility(setup);
        if (c.box.empty()) {
            ASSERT_TRUE(run.normal_end()) << run.result.report;
            // Compared only on a normal end; the 0 in the fault cases is never checked.
            EXPECT_EQ(run.sidewall.selected_board, c.selected);
        } else {
            EXPECT_EQ(run.result.exit_status, 10);
            EXPECT_EQ(run.first_box(), c.box);
        }
    }
}

}  // namespace
}  // namespace ruvo::test
