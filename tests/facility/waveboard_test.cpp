// The facility-wide part of WAVEBOARD: the direction reference, SETPOINT-RESOLUTION, AMPLIFICATION
// and the syntax and counts of the FACTORS blocks; and what the readers still to come leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facility_test_env.hpp"

namespace ruvo::test {
namespace {

// A minimal WAVEBOARD section; each case appends its own lines to it.
const std::string BOARD = wave_board("WAVEBOARD");

// Sets the defaults a facility file gets when no facility-wide directive is present.
TEST(Waveboard, AFileWithoutFacilityWideDirectivesTakesTheDefaults) {
    const FacilityRun run = read_facility(BOARD);
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    EXPECT_TRUE(run.boxes().empty());
    // The default resolution is 0.002, and its text is stored as written in the default line.
    EXPECT_FLOAT_EQ(run.facility.setpoint_resolution, 0.002f);
    EXPECT_EQ(run.facility.setpoint_line.view(), FixedText<40>("SETPOINT-RESOLUTION,.002,DEGREE").view());
    // The amplification is stored as a thousand times the factor, so this default stands for a
    // factor of 1 (0.25 gives 250 below).
    EXPECT_FLOAT_EQ(run.facility.amplification, 1000.0f);
    // With no FACTORS blocks, both the count and the largest number of pairs stay 0.
    EXPECT_EQ(run.facility.factor_block_count, 0);
    EXPECT_EQ(run.facility.factor_pair_max, 0);
    // Until the reflection-compensation and k-factor files are read: no compensation, k = 1.
    EXPECT_FALSE(run.reflection_compensation);
    EXPECT_FLOAT_EQ(run.kfactors.k(1, 1), 1.0f);
    // Segment 2 reads 0, so only segment 1 of the board got the default 1.
    EXPECT_FLOAT_EQ(run.kfactors.k(2, 1), 0.0f);
}

struct ReferenceCase {
    const char* what;
    std::string facility{};
    // A ten-character text padded with blanks: "BOARD     " when a board serves as reference,
    // "DIRECTION " otherwise.
    const char* reference;
    int board{};
};

TEST(Waveboard, TheFirstBoardAlongTheYAxisIsTheDirectionReference) {
    // Two boards stand at right angles, so at most one of them is along the y axis.
    const std::string along_x = "START,X=0,Y=0\nEND,X=10,Y=0\n";
    const std::string along_y = "START,X=12,Y=-1\nEND,X=12,Y=-11\n";
    // A board without START/END lines still serves as reference. Written first, board 2 is chosen
    // when only it lies along y. Diagonal boards leave DIRECTION and board 0.
    const std::vector<ReferenceCase> cases = {
        {"a board without a line", BOARD, "BOARD     ", 1},
        {"one board across", wave_board("WAVEBOARD", along_x), "DIRECTION ", 0},
        {"only board 2 along y", wave_board("WAVEBOARD,2", along_y) + wave_board("WAVEBOARD,1", along_x), "BOARD     ", 2},
        {"only board 1 along y", wave_board("WAVEBOARD,1", BOARD_1_LINE) + wave_board("WAVEBOARD,2", BOARD_2_LINE),
         "BOARD     ", 1},
        {"none along y",
         wave_board("WAVEBOARD,1", "START,X=0,Y=0\nEND,X=5,Y=5\n") +
             wave_board("WAVEBOARD,2", "START,X=6,Y=5\nEND,X=10,Y=1\n"),
         "DIRECTION ", 0},
    };
    for (const ReferenceCase& c : cases) {
        // Names the failing case in each message, since all cases share one test.
        SCOPED_TRACE(c.what);
        const FacilityRun run = read_facility(c.facility);
        ASSERT_TRUE(run.normal_end()) << run.result.report;
        EXPECT_EQ(run.boards.direction_reference.view(), c.reference);
        EXPECT_EQ(run.boards.reference_board, c.board);
    }
}

struct SettingCase {
    const char* what;
    std::string lines{};
    // When box is empty, the run must end normally with these three settings; otherwise it must
    // stop and show box first.
    float resolution{};
    std::string setpoint_line{};
    float amplification{};
    BoxLines box{};
};

// The stored text is the line upper-cased, with blanks, tabs, '$', form feeds and bytes of 128 or
// more removed. Only the first directive counts.
TEST(Waveboard, SetpointResolutionAndAmplification) {
    const std::vector<SettingCase> cases = {
        {"lower case with blanks", "SETPOINT-RESOLUTION, 0.005 , radian\n", 0.005f, "SETPOINT-RESOLUTION,0.005,RADIAN",
         1000.0f},
        {"the first line counts", "SETPOINT-RESOLUTION,0.01\nSETPOINT-RESOLUTION,0.02\n", 0.01f, "SETPOINT-RESOLUTION,0.01",
         1000.0f},
        // What reads as a blank goes as a blank goes: the text is that of the line written plainly.
        {"a tab after the comma", "SETPOINT-RESOLUTION,\t0.005,RADIAN\n", 0.005f, "SETPOINT-RESOLUTION,0.005,RADIAN",
         1000.0f},
        {"a tab before the keyword", "\tSETPOINT-RESOLUTION,0.005,RADIAN\n", 0.005f, "SETPOINT-RESOLUTION,0.005,RADIAN",
         1000.0f},
        {"a $ before the value", "SETPOINT-RESOLUTION,$0.005,RADIAN\n", 0.005f, "SETPOINT-RESOLUTION,0.005,RADIAN",
         1000.0f},
        {"a form feed before the comma", "SETPOINT-RESOLUTION\f,0.005,RADIAN\n", 0.005f,
         "SETPOINT-RESOLUTION,0.005,RADIAN", 1000.0f},
        {"a byte of 128 or more inside the unit", "SETPOINT-RESOLUTION,0.005,RAD\xa0IAN\n", 0.005f,
         "SETPOINT-RESOLUTION,0.005,RADIAN", 1000.0f},
        {"a line over 40 characters is cut in the text",
         "SETPOINT-RESOLUTION,0.000500000000000000000,MILLIMETRE\n", 0.0005f,
         "SETPOINT-RESOLUTION,0.000500000000000000", 1000.0f},
        {"AMPLIFICATION 1", "AMPLIFICATION,1\n", 0.002f, "SETPOINT-RESOLUTION,.002,DEGREE", 1000.0f},
        {"AMPLIFICATION 0.25", "AMPLIFICATION,0.25\n", 0.002f, "SETPOINT-RESOLUTION,.002,DEGREE", 250.0f},
        {"resolution without a value", "SETPOINT-RESOLUTION\n", 0, "", 0,
         {"", "When used the SETPOINT-RESOLUTION directive must have a parameter."}},
        {"resolution not a number", "SETPOINT-RESOLUTION,FINE\n", 0, "", 0,
         {"", "Error in:", "  SETPOINT-RESOLUTION,FINE", "", "The parameter in the SETPOINT-RESOLUTION directive",
          "must be a value."}},
        {"resolution 0", "SETPOINT-RESOLUTION,0\n", 0, "", 0,
         {"", "Error in:", "  SETPOINT-RESOLUTION,0", "", "The value in the SETPOINT-RESOLUTION directive", "must be >0."}},
        {"amplification without a value", "AMPLIFICATION,\n", 0, "", 0,
         {"", "When used the AMPLIFICATION directive must have a parameter."}},
        {"amplification not a number", "AMPLIFICATION,HALF\n", 0, "", 0,
         {"", "Error in:", "  AMPLIFICATION,HALF", "", "The parameter in the AMPLIFICATION directive", "must be a value."}},
        {"amplification 0", "AMPLIFICATION,0\n", 0, "", 0,
         {"", "Error in:", "  AMPLIFICATION,0", "", "The value in the AMPLIFICATION directive", "must be >0 and <=1."}},
        {"amplification 1.5", "AMPLIFICATION,1.5\n", 0, "", 0,
         {"", "Error in:", "  AMPLIFICATION,1.5", "", "The value in the AMPLIFICATION directive", "must be >0 and <=1."}},
    };
    // Each case reads a fresh facility: BOARD plus its own lines.
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FacilityRun run = read_facility(BOARD + c.lines);
        // A case without a box must end normally. One with a box must stop with status 10 and show
        // that box first.
        if (c.box.empty()) {
            ASSERT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_FLOAT_EQ(run.facility.setpoint_resolution, c.resolution);
            EXPECT_EQ(run.facility.setpoint_line.view(), FixedText<40>(c.setpoint_line).view());
            EXPECT_FLOAT_EQ(run.facility.amplification, c.amplification);
        } else {
            // The faults stop with status 10. The amplification range is >0 and <=1, so both 0 and
            // 1.5 fail.
            EXPECT_EQ(run.result.exit_status, 10);
            EXPECT_EQ(run.first_box(), c.box);
        }
    }
}

// count is the number of FACTORS blocks, and pair_max the most value pairs in any single block.
struct FactorsCase {
    const char* what;
    std::string blocks{};
    int count{};
    int pair_max{};
    BoxLines box{};
};

// Pairs may span lines and comment lines are skipped: "0.1,1.0,0.2" plus "1.1" gives four values,
// two pairs. Blocks with 1, 3 and 2 pairs give a maximum of 3.
TEST(Waveboard, FactorsBlocksAreCountedAndTheirSyntaxTested) {
    const std::vector<FactorsCase> cases = {
        {"one block without DIRECTION", "FACTORS\n0.1,1.0\n0.2,0.9\nEND:FACTORS\n", 1, 2},
        {"pairs across lines", "FACTORS\n0.1,1.0,0.2\n1.1\n* a comment\nEND:FACTORS\n", 1, 2},
        // The END line is found as every reader of the file finds it: blanks inside its keyword go.
        {"an END line with blanks and tabs", "FACTORS\n0.1,1.0\n\tEnd : Factors\t\n", 1, 1},
        {"the most pairs of three blocks",
         "FACTORS,DIRECTION=0\n0.1,1\nEND:FACTORS\nfactors , direction = 30\n0.1, 1, 0.2, 1 ,0.3,1\nend:factors\n"
         "FACTORS,DIRECTION=60\n0.1,1,0.2,1\nEND:FACTORS\n",
         3, 3},
        {"the second block without DIRECTION", "FACTORS,DIRECTION=0\n0.1,1\nEND:FACTORS\nFACTORS\n0.1,1\nEND:FACTORS\n", 0,
         0, {"", "When there are more FACTOR-blocks they all must", "have a DIRECTION parameter."}},
        {"only the second with DIRECTION", "FACTORS\n0.1,1\nEND:FACTORS\nFACTORS,DIRECTION=5\n0.1,1\nEND:FACTORS\n", 0, 0,
         {"", "When there are more FACTOR-blocks they all must", "have a DIRECTION parameter."}},
        {"DIRECTION without a value", "FACTORS,DIRECTION=\n0.1,1\nEND:FACTORS\n", 0, 0,
         {"", "Error in:", "  FACTORS,DIRECTION=", "", "When used the DIRECTION parameter must have a value."}},
        {"DIRECTION not a number", "FACTORS,DIRECTION=NORTH\n0.1,1\nEND:FACTORS\n", 0, 0,
         {"", "Error in:", "  FACTORS,DIRECTION=NORTH", "", "It must be a value in the DIRECTION parameter."}},
        {"a value that is not a number", "FACTORS\n0.1,one\nEND:FACTORS\n", 0, 0,
         {"", "Error in:", "", "   0.1,ONE", "", "Found a parameter which is not a value."}},
        {"a negative value", "FACTORS\n0.1, -1\nEND:FACTORS\n", 0, 0,
         {"", "Error in:", "", "   0.1, -1", "", "Found a negative value in a FACTORS-block.", "", "Please correct."}},
        {"an odd number of values", "FACTORS\n0.1,1.0,0.2\nEND:FACTORS\n", 0, 0,
         {"", "Reading in a factors block:", "", "Error in:", "   FACTORS-block number 01",
          "   In this FACTORS-block the number of values is odd.", "This means that a set is not complete."}},
        {"no pair", "FACTORS,DIRECTION=0\n0.1,1\nEND:FACTORS\nFACTORS,DIRECTION=1\nEND:FACTORS\n", 0, 0,
         {"", "Reading in a factors block:", "", "Error in:", "   FACTORS-block number 02",
          "   In this FACTORS-block there is not any set.", "", "Please correct or remove the block"}},
        {"a new block inside the third",
         "FACTORS,DIRECTION=0\n0.1,1\nEND:FACTORS\nFACTORS,DIRECTION=1\n0.1,1\nEND:FACTORS\n"
         "FACTORS,DIRECTION=2\n0.1,1\nFACTORS,DIRECTION=3\n0.1,1\nEND:FACTORS\n",
         0, 0,
         {"", "Error in:", "   FACTORS-block number 03", "", "   A new FACTORS-block while the current one has no",
          "   END:FACTORS directive."}},
        {"the end of the file inside a block", "FACTORS\n0.1,1\n", 0, 0,
         {"", "Reading in a factors block:", "", "The end of file is found and no END:FACTORS directive",
          "for the last FACTORS-block."}},
    };
    // Same split as the settings test: an empty box means a normal end with the expected counts.
    for (const FactorsCase& c : cases) {
        SCOPED_TRACE(c.what);
        const FacilityRun run = read_facility(BOARD + c.blocks);
        // Only then do the counts mean anything, since a fault stops before they are complete.
        if (c.box.empty()) {
            ASSERT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_EQ(run.facility.factor_block_count, c.count);
            EXPECT_EQ(run.facility.factor_pair_max, c.pair_max);
        } else {
            EXPECT_EQ(run.result.exit_status, 10);
            EXPECT_EQ(run.first_box(), c.box);
        }
    }
}

// The framework's message about an empty field names the FACTORS block being read.
TEST(Waveboard, AnEmptyFieldOfAFactorsBlockNamesItsBlock) {
    // The second block has an empty field between 0.1 and 1.
    const FacilityRun run = read_facility(BOARD + "FACTORS,DIRECTION=0\n0.1,1\nEND:FACTORS\n"
                                                  "FACTORS,DIRECTION=9\n0.1,,1\nEND:FACTORS\n");
    EXPECT_EQ(run.result.exit_status, 10);
    const BoxLines box = run.first_box();
    ASSERT_GE(box.size(), 5u);
    EXPECT_EQ(box[1], "Reading in a factors block:");
    // Here the block number is padded with a blank (" 2"), unlike the zero-padded "01" of the
    // block reader's own messages.
    EXPECT_EQ(box[4], "   FACTORS-block number  2");
    // The line is quoted as read, between "::" marks.
    EXPECT_EQ(box[5], "   Line= ::0.1,,1::");
}

}  // namespace
}  // namespace ruvo::test
