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
    std::string directory;
    FacilityData facility;
    BoardData boards;
    CornerData corner;
    WallData walls;
    ArcData arc;
    KfactorData kfactors;
    bool reflection_compensation = false;
};

// A run of the command file COMMAND with the facility file TANKS/BASIN.POS and FILES beside it.
WholeRun whole_run(const std::string& facility, const std::string& command = "FACILITY_RUN.KDF",
                   std::vector<RunFile> files = {}, const std::optional<std::string>& ruvopc = std::nullopt) {
    WholeRun run;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = fixture(command);
    setup.files = std::move(files);
    setup.files.push_back({"TANKS/BASIN.POS", fixture(facility)});
    setup.ruvopc = ruvopc;
    setup.entry = [&run] {
        run.directory = std::filesystem::current_path().string();
        try {
            TALVIREN();
        } catch (const RunStop&) {
            run.facility = FACILITY_DATA;
            run.boards = BOARD_DATA;
            run.corner = CORNER_DATA;
            run.walls = WALL_DATA;
            run.arc = ARC_DATA;
            run.kfactors = KFACTOR_DATA;
            run.reflection_compensation = DIRECTIVE_DATA.reflection_compensation;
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

// The segments 1..COUNT whose VALUE is V.
std::vector<int> segments_with(const PerBoard<float, MAX_SEGMENTS>& values, int count, float v) {
    std::vector<int> s;
    for (int i = 1; i <= count; ++i)
        if (values(i, 1) == v) s.push_back(i);
    return s;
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
    // Without a K-FILE every segment keeps k = 1, idle ones too.
    EXPECT_EQ(segments_with(run.kfactors.k, 20, 1.0f).size(), 20u);
    EXPECT_FALSE(run.kfactors.partial(1));
}

TEST(FacilityRuns, ATwoBoardFacilityRunsToItsNormalEnd) {
    const WholeRun run = whole_run("TWO_BOARDS.POS");
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_TRUE(boxes_of(run.result.report).empty()) << run.result.report;
    expect_echo(run, "TWO_BOARDS.POS");

    const BoardData& d = run.boards;
    const double two_pi = 8.0 * std::atan(1.0);
    EXPECT_EQ(d.board_count, 2);
    EXPECT_EQ(d.name(1).str(), "SOUTH");
    EXPECT_EQ(d.name(2).str(), "WEST");
    EXPECT_EQ(d.segment_count(1), 39);
    EXPECT_EQ(d.segment_count(2), 30);
    EXPECT_FLOAT_EQ(d.segment_width(1), 0.5f);
    // South sends its waves along +y, west along +x.
    EXPECT_FLOAT_EQ(d.normal_direction(1), 90.0f);
    EXPECT_FLOAT_EQ(d.direction_range(1, 1), 170.0f);
    EXPECT_FLOAT_EQ(d.direction_range(2, 1), 10.0f);
    EXPECT_FLOAT_EQ(d.normal_direction(2), 0.0f);
    EXPECT_FLOAT_EQ(d.direction_range(1, 2), 85.0f);
    EXPECT_FLOAT_EQ(d.direction_range(2, 2), 275.0f);
    EXPECT_NEAR(d.max_frequency(1), 18.85 / two_pi, 1.0E-5);
    EXPECT_NEAR(d.max_frequency(2), 15.708 / two_pi, 1.0E-5);
    EXPECT_NEAR(run.facility.min_frequency, 0.1257 / two_pi, 1.0E-6);
    // The corner ends are 0.5 m from the crossing point of the board lines, which is on neither board.
    EXPECT_FLOAT_EQ(run.corner.crossing_distance(1), 0.5f);
    EXPECT_FLOAT_EQ(run.corner.crossing_distance(2), 0.5f);
    EXPECT_EQ(d.direction_reference.str(), "BOARD");
    EXPECT_EQ(d.reference_board, 2);
    EXPECT_FLOAT_EQ(run.facility.amplification, 500.0f);
    EXPECT_EQ(run.facility.factor_block_count, 2);
    EXPECT_EQ(run.facility.factor_pair_max, 2);
}

}  // namespace
}  // namespace ruvo::test
