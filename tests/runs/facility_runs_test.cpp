// Whole runs with real facility files: a one-board and a two-board facility from a sub-directory,
// each echoed into the report and read into the facility records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/main_sequence.hpp"
#include "facility/facility_test_env.hpp"

namespace ruvo::test {
namespace {

struct WholeRun {
    RunResult result;
    FacilityData facility;
    BoardData boards;
};

WholeRun whole_run(const std::string& facility) {
    WholeRun run;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = fixture("FACILITY_RUN.KDF");
    setup.files = {{"TANKS/BASIN.POS", fixture(facility)}};
    setup.entry = [&run] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            run.facility = FACILITY_DATA;
            run.boards = BOARD_DATA;
            throw;
        }
    };
    run.result = run_talviren(setup);
    return run;
}

// The echo shows the file under the name that opened, every line that is not empty as written.
void expect_echo(const WholeRun& run, const std::string& facility) {
    std::vector<std::string> expected = {"++++ FACILITY file " + run.facility.file_name.str(), ""};
    for (const std::string& line : lines_of(fixture(facility))) expected.push_back(line);
    expected.insert(expected.end(), {"", "++++++++"});
    EXPECT_EQ(echo_lines(run.result.report), expected);
    const std::string name = run.facility.file_name.str();
    EXPECT_EQ(name.substr(name.size() - 16), "/TANKS/BASIN.POS");
    EXPECT_EQ(name.front(), '/');
}

TEST(FacilityRuns, AOneBoardFacilityRunsToItsNormalEnd) {
    const WholeRun run = whole_run("ONE_BOARD.POS");
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_TRUE(boxes_of(run.result.report).empty()) << run.result.report;
    expect_echo(run, "ONE_BOARD.POS");

    const BoardData& d = run.boards;
    EXPECT_EQ(d.board_count, 1);
    EXPECT_EQ(d.name(1).str(), "FLAP");
    EXPECT_EQ(d.segment_count(1), 20);
    EXPECT_FLOAT_EQ(d.segment_width(1), 0.5f);
    EXPECT_TRUE(d.hinged(1));
    EXPECT_FLOAT_EQ(d.hinge_level(1), 0.3f);
    EXPECT_EQ(d.drive_type(1).str(), "ANGLE,RADIAN");
    EXPECT_FLOAT_EQ(d.deflection(1), 0.35f);
    EXPECT_FLOAT_EQ(d.max_frequency(1), 2.5f);
    EXPECT_EQ(d.zero_count(1), 1);
    EXPECT_EQ(d.pole_count(1), 2);
    EXPECT_EQ(d.poles(2, 1), std::complex<float>(-30.0f, -5.0f));
    EXPECT_FLOAT_EQ(d.filter_gain(1), 1.2f);
    EXPECT_TRUE(d.idle(1, 1));
    EXPECT_FALSE(d.idle(2, 1));
    EXPECT_TRUE(d.idle(20, 1));
    EXPECT_EQ(d.direction_reference.str(), "BOARD");
    EXPECT_EQ(d.reference_board, 1);
    EXPECT_DOUBLE_EQ(run.facility.min_frequency, static_cast<double>(0.05f));
    EXPECT_FLOAT_EQ(run.facility.setpoint_resolution, 0.0001f);
    EXPECT_EQ(run.facility.setpoint_line.str(), "SETPOINT-RESOLUTION,0.0001,RADIAN");
}

TEST(FacilityRuns, ATwoBoardFacilityRunsToItsNormalEnd) {
    const WholeRun run = whole_run("TWO_BOARDS.POS");
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_TRUE(boxes_of(run.result.report).empty()) << run.result.report;
    expect_echo(run, "TWO_BOARDS.POS");

    const BoardData& d = run.boards;
    const double two_pi = 8.0 * std::atan(1.0);
    EXPECT_EQ(d.board_count, 2);
    EXPECT_EQ(d.name(1).str(), "WEST");
    EXPECT_EQ(d.name(2).str(), "SOUTH");
    EXPECT_EQ(d.segment_count(1), 30);
    EXPECT_EQ(d.segment_count(2), 39);
    EXPECT_FLOAT_EQ(d.segment_width(2), 0.5f);
    // West sends its waves along +x, south along +y.
    EXPECT_FLOAT_EQ(d.normal_direction(1), 0.0f);
    EXPECT_FLOAT_EQ(d.direction_range(1, 1), 85.0f);
    EXPECT_FLOAT_EQ(d.direction_range(2, 1), 275.0f);
    EXPECT_FLOAT_EQ(d.normal_direction(2), 90.0f);
    EXPECT_FLOAT_EQ(d.direction_range(1, 2), 170.0f);
    EXPECT_FLOAT_EQ(d.direction_range(2, 2), 10.0f);
    EXPECT_NEAR(d.max_frequency(1), 15.708 / two_pi, 1.0E-5);
    EXPECT_NEAR(d.max_frequency(2), 18.85 / two_pi, 1.0E-5);
    EXPECT_NEAR(run.facility.min_frequency, 0.1257 / two_pi, 1.0E-6);
    EXPECT_EQ(d.direction_reference.str(), "BOARD");
    EXPECT_EQ(d.reference_board, 1);
    EXPECT_FLOAT_EQ(run.facility.amplification, 500.0f);
    EXPECT_EQ(run.facility.factor_block_count, 2);
    EXPECT_EQ(run.facility.factor_pair_max, 2);
}

}  // namespace
}  // namespace ruvo::test
