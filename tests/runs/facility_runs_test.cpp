// Whole runs with real facility files: a one-board and a two-board facility from a sub-directory,
// each echoed into the report and read into the facility records; a flap with its
// reflection-compensation and k-factor files; two boards framing a corner, with walls.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "facility/facility_test_env.hpp"
#include "main_sequence.hpp"
#include "model/direction_records.hpp"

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
    PositionData position;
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
            run.position = POSITION_DATA;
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
    EXPECT_FLOAT_EQ(d.deflection(1), 0.6f);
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

// The reflection-compensation file is found in the RUVOPC directory, the k-file as named in the
// working directory; the compensation stays on.
TEST(FacilityRuns, AFlapWithItsReflectionCompensationAndKFactorFiles) {
    const WholeRun run = whole_run("ARC_FLAP.POS", "ARC_RUN.KDF",
                                   {{"LIB/FLAP.ARC", fixture("ARC_FLAP.ARC")}, {"FLAP.KF", fixture("KF_FLAP.KF")}},
                                   "{dir}/LIB");
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_TRUE(boxes_of(run.result.report).empty()) << run.result.report;
    expect_echo(run, "ARC_FLAP.POS");

    const ArcData& a = run.arc;
    EXPECT_TRUE(run.reflection_compensation);
    EXPECT_EQ(a.file_name, run.directory + "/LIB/FLAP.ARC");
    EXPECT_EQ(a.mode(1), 3);
    EXPECT_TRUE(a.active(1));
    EXPECT_FLOAT_EQ(a.adjustment, 0.9f);
    EXPECT_FLOAT_EQ(a.adjust_sine, 0.5f);
    // Segment 1 is idle and keeps 0; later lines win; segment 20, idled by its k of 0 afterwards,
    // keeps its alpha.
    EXPECT_EQ(segments_with(a.alpha, 20, 0.0f), (std::vector<int>{1, 2}));
    EXPECT_EQ(segments_with(a.alpha, 20, 0.5f), (std::vector<int>{19, 20}));
    EXPECT_EQ(segments_with(a.alpha, 20, 0.8f).size(), 16u);
    // The block for SHORTWAVE-THEORY wins over the one without a mode word.
    EXPECT_EQ(a.filter_count(1), 2);
    EXPECT_EQ(a.coefficient_count(1, 1, 1), 2);
    EXPECT_EQ(a.coefficient_count(2, 1, 1), 1);
    EXPECT_EQ(a.coefficient_count(1, 2, 1), 1);
    EXPECT_EQ(a.coefficient_count(2, 2, 1), 2);
    EXPECT_FLOAT_EQ(a.coefficients(1, 1, 2, 1), -0.5f);
    EXPECT_FLOAT_EQ(a.coefficients(2, 1, 1, 1), 0.5f);
    EXPECT_FLOAT_EQ(a.coefficients(2, 2, 2, 1), 0.25f);

    const KfactorData& k = run.kfactors;
    EXPECT_EQ(k.file_name.str(), "FLAP.KF");
    EXPECT_EQ(segments_with(k.k, 20, 0.0f), (std::vector<int>{1, 20}));
    EXPECT_EQ(segments_with(k.k, 20, 0.5f), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(segments_with(k.k, 20, 1.0f).size(), 15u);
    EXPECT_TRUE(k.partial(1));
    std::vector<int> idle;
    for (int s = 1; s <= 20; ++s)
        if (run.boards.idle(s, 1)) idle.push_back(s);
    EXPECT_EQ(idle, (std::vector<int>{1, 20}));

    // The point of generation lies 5 m in front of the flap, which makes the waves perpendicularly;
    // the synthesis has moved the spectrum there once (and cleared the mark).
    EXPECT_FALSE(run.position.given);
    EXPECT_FLOAT_EQ(run.position.board_distance(1), 5.0f);
}

// Two boards framing a corner: the layout, the corner reflection and the walls. The ARC file,
// beside the program, leaves every board without compensation, so the corner is allowed.
TEST(FacilityRuns, TwoBoardsFramingACornerWithWalls) {
    const WholeRun run = whole_run("ARC_CORNER.POS", "ARC_RUN.KDF", {{"bin/CORNER.ARC", fixture("ARC_CORNER.ARC")}});
    ASSERT_EQ(run.result.exit_status, 0) << run.result.report;
    EXPECT_TRUE(boxes_of(run.result.report).empty()) << run.result.report;
    expect_echo(run, "ARC_CORNER.POS");

    EXPECT_FALSE(run.reflection_compensation);
    EXPECT_EQ(run.arc.file_name, run.directory + "/bin/CORNER.ARC");
    EXPECT_EQ(run.arc.mode(1), 0);
    EXPECT_EQ(run.arc.alpha(5, 1), 0.0f);

    // The board lines cross at (0, 12): 2 m beyond WEST's END, 1 m before NORTH's START.
    const CornerData& c = run.corner;
    EXPECT_FLOAT_EQ(c.crossing_distance(1), 2.0f);
    EXPECT_FLOAT_EQ(c.crossing_distance(2), 1.0f);
    EXPECT_TRUE(c.facing(1));
    EXPECT_FALSE(c.facing(2));
    EXPECT_FLOAT_EQ(c.section(1), 0.0f);
    EXPECT_FLOAT_EQ(c.section(2), 12.0f);
    EXPECT_FLOAT_EQ(c.section(3), 1.0f);
    EXPECT_FLOAT_EQ(c.section(4), 12.0f);
    // Segment s of WEST sees the 1 m gap from its far edge, 12 - (s - 1) m from the crossing point.
    const double degrees = 45.0 / std::atan(1.0);
    for (int s = 1; s <= 10; ++s) {
        SCOPED_TRACE(s);
        EXPECT_NEAR(c.angle_limits(s, 1), 90.0 - std::atan(1.0 / (13 - s)) * degrees, 1.0E-4);
        EXPECT_FLOAT_EQ(c.angle_limits(s, 2), 90.0f);
    }
    EXPECT_NEAR(c.angle_limits(1, 1), 85.2364, 1.0E-4);
    EXPECT_NEAR(c.angle_limits(10, 1), 71.5651, 1.0E-4);
    for (int s = 1; s <= 10; ++s) {
        EXPECT_FALSE(run.boards.idle(s, 1));
        EXPECT_FALSE(run.boards.idle(s, 2));
    }

    // The south wall is cut at WEST's line, the east wall turned to start at NORTH's line.
    const WallData& w = run.walls;
    EXPECT_EQ(w.wall_count, 2);
    EXPECT_EQ(w.name(1).str(), "SOUTHWALL");
    EXPECT_EQ(w.name(2).str(), "EASTWALL");
    EXPECT_EQ(w.board(1), 1);
    EXPECT_EQ(w.board(2), 2);
    EXPECT_EQ(w.position(1), 1);
    EXPECT_EQ(w.position(2), 2);
    const std::vector<float> south = {w.line(1, 1), w.line(2, 1), w.line(3, 1), w.line(4, 1)};
    const std::vector<float> east = {w.line(1, 2), w.line(2, 2), w.line(3, 2), w.line(4, 2)};
    EXPECT_EQ(south, (std::vector<float>{0.0f, -0.5f, 8.0f, -0.5f}));
    EXPECT_EQ(east, (std::vector<float>{11.5f, 12.0f, 11.5f, 2.0f}));

    // The waves go along WEST's normal, which NORTH cannot make: the point of generation is
    // WEST's, 5 m in front of it. The synthesis has moved the spectrum there (and cleared the mark).
    EXPECT_TRUE(run.boards.generates(1));
    EXPECT_FALSE(run.boards.generates(2));
    EXPECT_FALSE(run.position.given);
    EXPECT_FLOAT_EQ(run.position.board_distance(1), 5.0f);
    EXPECT_EQ(run.position.board_distance(2), 0.0f);
}

// NORTH's line crosses WEST 2.5 m before WEST's END: a corner section of WEST's last segment
// lies wholly behind NORTH and is refused; one of four segments reaches in front of it.
TEST(FacilityRuns, ACornerSectionBehindTheOtherBoardIsRefused) {
    auto facility = [](int segments) {
        return "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=" + std::to_string(segments) +
               "\nWAVEBOARD,1\n  INDICATION,WEST\n  START,X=0,Y=0\n  END,X=0,Y=10\n  SEGMENT,NUMBER=10\n"
               "  HINGE,NO\n  DEFLECTION,0.3\nEND:WAVEBOARD\nWAVEBOARD,2\n  INDICATION,NORTH\n  START,X=1,Y=7.5\n"
               "  END,X=11,Y=7.5\n  SEGMENT,NUMBER=10\n  HINGE,NO\n  DEFLECTION,0.3\nEND:WAVEBOARD\n";
    };
    auto run = [&](int segments) {
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = fixture("FACILITY_RUN.KDF");
        setup.files = {{"TANKS/BASIN.POS", facility(segments)}};
        setup.entry = [] { TALVIREN(); };
        return run_talviren(setup);
    };
    const RunResult refused = run(1);
    EXPECT_EQ(refused.exit_status, 10) << refused.report;
    const std::vector<BoxLines> all = boxes_of(refused.report);
    ASSERT_FALSE(all.empty()) << refused.report;
    EXPECT_EQ(all.back(), (BoxLines{"", "Directive:", "   CORNER,INDICATION=WEST,SEGMENTS,NUMBER=1", "",
                                    "The corner section lies behind wave board NORTH:",
                                    "it must reach in front of that board,", "past the crossing point of the two boards.",
                                    "", "Please correct.", ""}));

    const RunResult accepted = run(4);
    EXPECT_EQ(accepted.exit_status, 0) << accepted.report;
}

}  // namespace
}  // namespace ruvo::test
