// The spreading input: SPREADING, ANGLE and ALLOCATION of the WAVETYPE block into SPREADING_DATA,
// the USER function's file and parameters, its boxed messages, and the boards that take part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directions/propagation.hpp"
#include "directions/spreading_input.hpp"
#include "directions_test_env.hpp"
#include "model/direction_records.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

// Fixture for the spreading input: each run loads a block body and passes it through
// GET_PROPAGATION, then the tests read SPREADING_DATA, BOARD_DATA and the USER parameter arrays
// that the call fills.
class SpreadingInput : public DirectionsRun {
protected:
    // Every case starts from one ALL_AROUND board and a short-crested wave whose directions come
    // from the spreading, so each test changes only what it sets after SetUp.
    void SetUp() override {
        DirectionsRun::SetUp();
        boards({ALL_AROUND});
        WAVETYPE_DATA.type_word = "SHORTCRESTED";
        SPREADING_DATA.direction_kind = "SPREADING";
    }
    // The spreading of the block BODY, read through the propagation input.
    void spread(std::string_view body) {
        // The block must be loaded before propagate() runs, because the propagation input reads
        // its directives from that block.
        load_block(body);
        // ASSERT_TRUE inside a helper returns only from the helper, so the calling test goes on to
        // its own checks after a failure.
        ASSERT_TRUE(completes([this] { propagate(); }));
    }
    // Returns the lines of the box shown when the run stops; a case that refuses nothing has no
    // such box to compare.
    BoxLines refused(std::string_view body) {
        load_block(body);
        return stop_box([this] { propagate(); });
    }
    // The order matters: reset_run_state clears the shared run data, then SetUp puts the fixture's
    // board and wave type back, so one test can run several cases without state leaking between
    // them.
    void again() {
        reset_run_state();
        SetUp();
    }

    // Sized for one USER parameter by default; UserSpreadingFileAndParameters reallocates both
    // arrays to three so that they match VALUE_SET_DATA.spreading_parameters.
    FArray1<float> parameters_{1};
    FArray1<FixedText<20>> names_{1};

private:
    // The direction table is a 1 by 3 placeholder with one row. The parameter count passed is the
    // current extent of parameters_, so resizing the array changes how many parameters the input
    // may fill.
    void propagate() {
        FArray2<float> table(1, 3);
        GET_PROPAGATION(table, 1, parameters_, names_, static_cast<std::int32_t>(parameters_.extent()));
    }
};

// With an empty block every value is a default: COS-M with parameter 2 over 90 degrees, borders at
// -90 and 90, main angle 0, single-frequency allocation and seed 100.
TEST_F(SpreadingInput, DefaultsWithoutDirectives) {
    spread("");
    const SpreadingData& s = SPREADING_DATA;
    EXPECT_EQ(s.spreading_method.str(), "COS-M");
    EXPECT_EQ(s.spreading_parameter, 2.0f);
    EXPECT_EQ(s.angle_range, 90.0f);
    EXPECT_EQ(s.low_border, -90.0f);
    EXPECT_EQ(s.high_border, 90.0f);
    EXPECT_EQ(s.propagation_angle(1), 0.0f);
    EXPECT_EQ(s.allocation.str(), "SINGLE-FREQUENCY");
    EXPECT_EQ(s.spreading_seed, 100);
    // Index 2 is the main angle at board 1, one column past the wanted direction at index 1.
    EXPECT_EQ(s.propagation_angle(2), 0.0f) << "the main angle at the board";
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));
}

// The method sets its angle range; the borders stay at plus and minus 90 degrees unless ANGLE
// changes them.
TEST_F(SpreadingInput, Directives) {
    // parameter is the spreading parameter, range the angle range, main the wanted direction and
    // count the number of directions. Example: "ANGLE,SPREADING=30,LOW=-10" first sets both
    // borders to ±30, then LOW replaces the low one, giving -10 and 30.
    struct Case {
        const char* body;
        const char* method;
        float parameter, range, low, high, main;
        const char* allocation;
        std::int32_t count, seed;
    };
    // The default parameter and range follow the method: COS-2S 1 and 180, NORMAL 90 and 180.
    // NARROW-BAND without M takes 30 directions, while M on SINGLE-FREQUENCY leaves the count at
    // 0.
    const std::vector<Case> cases = {
        {"SPREADING,METHOD=COS-2S\n", "COS-2S", 1.0f, 180, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
        {"SPREADING,METHOD=NORMAL\n", "NORMAL", 90.0f, 180, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
        {"SPREADING,S=12,METHOD=COS-2S\n", "COS-2S", 12.0f, 180, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
        {"SPREADING,METHOD=COS-M,M=0\n", "COS-M", 0.0f, 90, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
        {"SPREADING,METHOD=NORMAL,SIGMA=0.01\n", "NORMAL", 0.01f, 180, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
        {"SPREADING,METHOD=COS-2S\nANGLE,SPREADING=120\n", "COS-2S", 1.0f, 120, -120, 120, 0, "SINGLE-FREQUENCY", 0, 100},
        {"ANGLE,SPREADING=30,LOW=-10\n", "COS-M", 2.0f, 30, -10, 30, 0, "SINGLE-FREQUENCY", 0, 100},
        {"ANGLE,HIGH=20,LOW=-10,SPREADING=30\n", "COS-M", 2.0f, 30, -10, 20, 0, "SINGLE-FREQUENCY", 0, 100},
        {"ANGLE,10,LOW=-20,HIGH=30\nANGLE,90\n", "COS-M", 2.0f, 90, -20, 30, 10, "SINGLE-FREQUENCY", 0, 100},
        {"ALLOCATION,SEED=7\n", "COS-M", 2.0f, 90, -90, 90, 0, "SINGLE-FREQUENCY", 0, 7},
        {"ALLOCATION,NARROW-BAND\n", "COS-M", 2.0f, 90, -90, 90, 0, "NARROW-BAND", 30, 100},
        {"ALLOCATION,NARROW-BAND,SEED=2147483647,M=12\n", "COS-M", 2.0f, 90, -90, 90, 0, "NARROW-BAND", 12, 2147483647},
        {"ALLOCATION,SINGLE-FREQUENCY,M=50\n", "COS-M", 2.0f, 90, -90, 90, 0, "SINGLE-FREQUENCY", 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Each case starts from a fresh run; otherwise the SPREADING or ANGLE lines of an earlier
        // case would still be in SPREADING_DATA.
        again();
        spread(c.body);
        const SpreadingData& s = SPREADING_DATA;
        EXPECT_EQ(s.spreading_method.str(), c.method);
        // A float comparison within a few ulps, because parameters such as 0.01 pass through text
        // reading.
        EXPECT_FLOAT_EQ(s.spreading_parameter, c.parameter);
        EXPECT_EQ(s.angle_range, c.range);
        EXPECT_EQ(s.low_border, c.low);
        EXPECT_EQ(s.high_border, c.high);
        EXPECT_EQ(s.propagation_angle(1), c.main);
        EXPECT_EQ(s.allocation.str(), c.allocation);
        EXPECT_EQ(s.direction_count, c.count);
        EXPECT_EQ(s.spreading_seed, c.seed);
    }
}

TEST_F(SpreadingInput, DirectiveBoxes) {
    struct Case {
        const char* body;
        BoxLines box;
    };
    // Builds the frame that every directive message shares: a blank line, "Directive:", the
    // offending line indented by four spaces and a blank line, then the case's own texts, a blank
    // line and "Please correct".
    auto directive = [](const char* line, std::initializer_list<std::string> texts) {
        BoxLines box{"", "Directive:", std::string("    ") + line, ""};
        box.insert(box.end(), texts);
        box.insert(box.end(), {"", "Please correct"});
        return box;
    };
    const std::vector<Case> cases = {
        {"SPREADING,S=3\n", directive("SPREADING,S=3", {"has no METHOD parameter.", "", "It must be given when the directive is used."})},
        {"SPREADING,METHOD=\n", directive("SPREADING,METHOD=", {"The METHOD parameter has no name."})},
        {"SPREADING,METHOD\n", directive("SPREADING,METHOD", {"The METHOD parameter has no name."})},
        {"SPREADING,METHOD=COS\n", directive("SPREADING,METHOD=COS", {"The method must be COS-2S, COS-M, NORMAL or USER."})},
        {"ALLOCATION\n", directive("ALLOCATION", {"It has no parameter in the parameter field", "following the directive.",
                                                  "It is required."})},
        {"ALLOCATION,M=50\n", directive("ALLOCATION,M=50", {"The second parameter must be NARROW-BAND or",
                                                            "SINGLE-FREQUENCY when filled.", "",
                                                            "Also allowed is the \"SEED=value\" parameter."})},
        {"ANGLE,SPREADING=0\n", {"", "As a result the lowest direction border is equal", "or higher than the highest border.",
                                 "    low border :   0.000", "   high border :   0.000", "", "Please correct"}},
        {"ANGLE,30,LOW=10,HIGH=10\n", {"", "As a result the lowest direction border is equal",
                                       "or higher than the highest border.", "    low border :  40.000",
                                       "   high border :  40.000", "", "Please correct"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        again();
        EXPECT_EQ(refused(c.body), c.box);
    }
}

// Values outside their ranges meet the tested value reader's message. The spreading parameters
// stay where the cumulative table can integrate them; NARROW-BAND needs at least one direction.
TEST_F(SpreadingInput, ValuesOutsideTheirRangesAreRefused) {
    // range holds the consecutive box lines that state the allowed interval, from "It must be"
    // through the last bound.
    struct Case {
        const char* body;
        const char* parameter;   // the line naming the parameter or directive
        std::vector<std::string> range;
    };
    const std::vector<Case> cases = {
        {"ANGLE,SPREADING=120\n", "The parameter SPREADING is given", {"It must be", "   >=0.000000E+00", " and", "   <=0.900000E+02"}},
        {"ANGLE,400\n", "The directive ANGLE is given", {"It must be", "   >=0.000000E+00", " and", "   <=0.360000E+03"}},
        {"ANGLE,LOW=-91\n", "The parameter LOW is given", {"It must be", "   >=-.900000E+02", " and", "   <=0.900000E+02"}},
        {"ALLOCATION,NARROW-BAND,M=0\n", "The parameter M is given", {"It must be", "   >=1", " and", "   <=100000"}},
        {"ALLOCATION,NARROW-BAND,M=100001\n", "The parameter M is given", {"It must be", "   >=1", " and", "   <=100000"}},
        {"ALLOCATION,SEED=0\n", "The parameter SEED is given", {"It must be >=1"}},
        {"SPREADING,METHOD=NORMAL,SIGMA=0\n", "The parameter SIGMA is given", {"It must be >=0.100000E-01"}},
        {"SPREADING,METHOD=NORMAL,SIGMA=-5\n", "The parameter SIGMA is given", {"It must be >=0.100000E-01"}},
        {"SPREADING,METHOD=COS-M,M=0.5\n", "The parameter M is given", {"It must be", "   >=0.100000E+01", " and", "   <=0.100000E+07"}},
        {"SPREADING,METHOD=COS-M,M=2E6\n", "The parameter M is given", {"It must be", "   >=0.000000E+00", " and", "   <=0.100000E+07"}},
        {"SPREADING,METHOD=COS-2S,S=0.25\n", "The parameter S is given", {"It must be", "   >=0.500000E+00", " and", "   <=0.100000E+07"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        again();
        const BoxLines box = refused(c.body);
        // The line naming the parameter may sit anywhere in the box, so it is searched for rather
        // than taken at a fixed index. On failure the whole box is printed.
        const auto named = std::find(box.begin(), box.end(), c.parameter);
        ASSERT_NE(named, box.end()) << testing::PrintToString(box);
        // Only the first range line is searched for; the lines after it must then equal the rest
        // of range in order.
        const auto first = std::find(box.begin(), box.end(), c.range.front());
        ASSERT_NE(first, box.end()) << testing::PrintToString(box);
        EXPECT_EQ(BoxLines(first, first + static_cast<std::ptrdiff_t>(c.range.size())), c.range);
    }
    // The largest parameters that the table integrates are taken.
    again();
    // The upper bound 1E6 is inclusive and is stored unchanged.
    spread("SPREADING,METHOD=COS-2S,S=1E6\n");
    EXPECT_EQ(SPREADING_DATA.spreading_parameter, 1.0E6f);
}

// A wanted range through 0 degrees, within the board's range.
TEST_F(SpreadingInput, AWantedRangeThroughZero) {
    boards({FACING_X});
    // A wanted direction of 350 degrees with borders ±20 covers 330 to 10 degrees, which crosses
    // zero and still lies within the FACING_X board's range.
    spread("ANGLE,350,LOW=-20,HIGH=20\n");
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_NEAR(SPREADING_DATA.propagation_angle(2), 10.0f, 1.0E-4f);
}

TEST_F(SpreadingInput, AWantedRangeBeyondTheBoardsIsRefused) {
    boards({FACING_X});
    // Only the heading line and the closing line are compared, since the lines between them depend
    // on the ranges involved.
    const BoxLines box = refused("ANGLE,60\n");
    ASSERT_GE(box.size(), 4u);
    EXPECT_EQ(box[1], "The spreading range given can");
    EXPECT_EQ(box.back(), "Please correct.");
}

// Two boards: a board whose own range misses the wanted range stops generating; none is
// perpendicular-only.
TEST_F(SpreadingInput, ABoardOutsideTheWantedRangeStopsGenerating) {
    boards({FACING_Y, FACING_X});
    // Marked perpendicular-only on purpose, so the test shows that the spread clears the mark.
    BOARD_DATA.perpendicular_only(1) = true;
    spread("ANGLE,120,LOW=-30,HIGH=30\n");
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));
    EXPECT_FALSE(BOARD_DATA.generates(2));
    EXPECT_NEAR(SPREADING_DATA.propagation_angle(2), -30.0f, 1.0E-4f);
    // Board 2 no longer generates, so its column (board number + 1) holds NOT_GIVEN instead of an
    // angle.
    EXPECT_EQ(SPREADING_DATA.propagation_angle(3), NOT_GIVEN);

    // A board that was not generating on entry stays out.
    again();
    boards({FACING_Y, FACING_X});
    // Board 2 is switched off before the input runs; the spread does not switch it back on, even
    // though the wanted range here differs from the first case.
    BOARD_DATA.generates(2) = false;
    spread("ANGLE,10,LOW=-20,HIGH=20\n");
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.generates(2));
}

TEST_F(SpreadingInput, UserSpreadingFileAndParameters) {
    // The file must exist in the test directory, because a missing SPREADING-FILE is refused with
    // a box.
    dir_.write("USER.SPR", "anything\n");
    VALUE_SET_DATA.spreading_parameters = 3;
    parameters_.allocate(3, 0.0f);
    names_.allocate(3);
    // SPREADING-PARAMETER takes an index, a value and an optional name. Index 1 is given twice:
    // the second line replaces 0.5 with 0.75 and keeps the name WIDTH from the first. Index 2 is
    // never given, so it stays NOT_SET with an empty name.
    spread("SPREADING,METHOD=USER,U=2.5\nSPREADING-FILE,USER.SPR\nSPREADING-PARAMETER,1,0.5,WIDTH\n"
           "SPREADING-PARAMETER,3,7\nSPREADING-PARAMETER,1,0.75\n");
    const SpreadingData& s = SPREADING_DATA;
    EXPECT_EQ(s.spreading_method.str(), "USER");
    EXPECT_EQ(s.spreading_parameter, 2.5f);
    // The USER method sets an angle range of 180 degrees, as COS-2S does.
    EXPECT_EQ(s.angle_range, 180.0f);
    EXPECT_TRUE(s.spreading_file_given);
    EXPECT_TRUE(UNITS().connected(s.spreading_file_unit));
    EXPECT_EQ(parameters_(1), 0.75f) << "the later line wins";
    EXPECT_EQ(names_(1).str(), "WIDTH") << "a line without a name keeps the name";
    EXPECT_EQ(parameters_(2), NOT_SET);
    EXPECT_EQ(names_(2).str(), "");
    EXPECT_EQ(parameters_(3), 7.0f);
}

TEST_F(SpreadingInput, UserSpreadingBoxes) {
    struct Case {
        std::string body;
        BoxLines box;
    };
    const std::vector<Case> cases = {
        {"SPREADING-FILE\n", {"", "The SPREADING-FILE directive has no file name.", "This is obliged.", "", "Please correct."}},
        {"SPREADING-FILE,NOWHERE.SPR\n",
         {"", "The file", "  NOWHERE.SPR", "in the SPREADING-FILE directive", "does not exist.", "", "Please correct."}},
        {"SPREADING-PARAMETER,1,\n",
         {"", "Errors in reading the SPREADING-PARAMETER directive:", "   A directive has an empty value field.", "",
          "Please correct."}},
        {"SPREADING-PARAMETER,1,WIDE\n",
         {"", "Errors in reading the SPREADING-PARAMETER directive:", "   A directive has no correct value.", "",
          "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        again();
        // One parameter slot is allowed, matching the fixture's one-element arrays, so index 1 in
        // the cases is within range.
        VALUE_SET_DATA.spreading_parameters = 1;
        // Every body is preceded by METHOD=USER, so the SPREADING-FILE and SPREADING-PARAMETER
        // directives are read in each case.
        EXPECT_EQ(refused("SPREADING,METHOD=USER\n" + c.body), c.box);
    }
}

TEST_F(SpreadingInput, DebugReport) {
    debug_on();
    // The debug report shows the borders as absolute directions: 350 - 20 = 330 and 350 + 20 wraps
    // to 10. NARROW-BAND without M reports a band width of 30, matching the default direction
    // count.
    spread("ANGLE,350,LOW=-20,HIGH=20\nALLOCATION,NARROW-BAND,SEED=5\n");
    const std::string text = debug_text();
    EXPECT_NE(text.find("  SPREADING information\n  =====================\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Function       : COS-M \n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Low border     :    330.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  High border    :    10.0000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Allocation type: NARROW-BAND\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Band width     :           30\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  Random seed    :            5\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ruvo::test
