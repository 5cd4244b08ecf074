// Whole runs of the side-wall method: a PREPARE run writes the head of the wave-info file and no
// steering data, a CONTINUED run reads a results file written here and reports the modes and
// frequencies it uses; with TWO-BOARDS the board named gives the section and the direction limits;
// a wall before the board's START is refused; a run that stops leaves no wave-info file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directions/records.hpp"
#include "driver/main_sequence.hpp"
#include "platform/stop.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

constexpr std::string_view REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
const std::vector<std::string> OUTPUTS = {"RUN7.WVE", "RUN7.WVE.tmp", "RUN7.DAL", "RUN1.DAT", "RUN1.SEQ"};

// One piston along the y axis from (0, 0) to (0, 15) in 30 segments of 0.5 m, with walls across it
// at Y1 (20 m long) and Y2 (15 m long), each starting just in front of the board.
std::string one_board(const std::string& y1, const std::string& y2) {
    return "WALL,START:0.01;" + y1 + ",END:20;" + y1 + ",INDICATION=NEAR\nWALL,START:0.01;" + y2 + ",END:15;" + y2 +
           ",INDICATION=FAR\nWAVEBOARD,1\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=15\n"
           "  SEGMENT,NUMBER=30\n  HINGE,NO\n  DEFLECTION,0.4\nEND:WAVEBOARD\n";
}

struct SidewallRun {
    RunResult result;
    SidewallData sidewall;

    bool has(const std::string& name) const { return result.files.count(name) > 0; }
    const std::string& file(const std::string& name) const { return result.files.at(name); }
    bool report_has(const std::string& line) const {
        return ("\n" + result.report).find("\n" + line + "\n") != std::string::npos;
    }
};

// The run of the side-wall directives SIDEWALL with the facility FACILITY and the further FILES.
SidewallRun run(const std::string& facility, const std::string& sidewall, std::vector<RunFile> files = {}) {
    SidewallRun r;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n" + sidewall +
                         "WAVE-INFO-FILE,RUN7\n" + std::string(REGULAR);
    setup.files = std::move(files);
    setup.files.push_back({"BASIN.POS", facility});
    setup.output_files = OUTPUTS;
    setup.entry = [&r] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            r.sidewall = SIDEWALL_DATA;
            throw;
        }
    };
    r.result = run_talviren(setup);
    return r;
}

constexpr const char* HEAD = "WAVEBOARD-WIDTH, 12.000\nSEGMENT-WIDTH,0.500\nDISTANCE-TO-REALISATION,  10.00\n"
                             "DEPTH, 0.80\nGRAV-ACCEL,9.810\n";

// A results file of three modes with a block for the regular wave's 0.5 Hz.
std::string results(const std::string& mode_lines) {
    return "* answer of the side-wall computation\nDPHASE-MODE\n10.0\n20.0\n30.0\nFREQUENCY,0.5\n" + mode_lines;
}

TEST(SidewallRuns, APreparingRunThenAContinuedRunOnItsResults) {
    const SidewallRun prepared = run(one_board("1.5", "13.5"), "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\n",
                                     {{"RUN7.WVE", "an old wave-info file\n"}});
    ASSERT_EQ(prepared.result.exit_status, 0) << prepared.result.report;
    EXPECT_TRUE(boxes_of(prepared.result.report).empty()) << prepared.result.report;
    // The old file is replaced at the normal end; the head stands first; no steering data.
    ASSERT_TRUE(prepared.has("RUN7.WVE"));
    EXPECT_EQ(prepared.file("RUN7.WVE").substr(0, std::string(HEAD).size()), HEAD);
    EXPECT_FALSE(prepared.has("RUN7.WVE.tmp"));
    EXPECT_FALSE(prepared.has("RUN1.DAT"));

    const std::string answer = results("    1  0.10000E-01    45.0000    20.0000\n"
                                       "    3  0.50000E-02     0.0000   -30.0000\n");
    const SidewallRun continued = run(one_board("1.5", "13.5"), "DALRYMPLE,CONTINUED\n", {{"RUN7.DAL", answer}});
    ASSERT_EQ(continued.result.exit_status, 0) << continued.result.report;
    EXPECT_TRUE(continued.sidewall.results_used);
    EXPECT_EQ(continued.file("RUN7.DAL"), answer);
    EXPECT_TRUE(continued.has("RUN1.DAT"));
    EXPECT_FALSE(continued.has("RUN7.WVE"));
    for (const char* line : {"Overview of used/not-used modes", "001  0.100000E+02  YES", "002  0.200000E+02   NO",
                             "003  0.300000E+02  YES", "Overview of used/not-used frequencies", "0.500000E+00  YES"})
        EXPECT_TRUE(continued.report_has(line)) << line << "\n" << continued.result.report;
}

// With TWO-BOARDS naming WEST (board 2, 0.5 m segments, minimum angle 5 degrees) the section and the
// direction limits are WEST's, not those of SOUTH (1.5 m segments, 10 degrees): a mode at 82
// degrees is used.
TEST(SidewallRuns, TwoBoardsWorkWithTheBoardNamed) {
    const SidewallRun prepared =
        run(fixture("SIDEWALL_TWO.POS"), "DALRYMPLE,PREPARE,TWO-BOARDS,WEST\nDISTANCE-TO-REALISATION,10\n");
    ASSERT_EQ(prepared.result.exit_status, 0) << prepared.result.report;
    EXPECT_EQ(prepared.sidewall.selected_board, 2);
    EXPECT_EQ(prepared.file("RUN7.WVE").substr(0, std::string(HEAD).size()), HEAD);

    const SidewallRun continued =
        run(fixture("SIDEWALL_TWO.POS"), "DALRYMPLE,CONTINUED,TWO-BOARDS,WEST\n",
            {{"RUN7.DAL", results("    2  0.10000E-01    45.0000    82.0000\n")}});
    ASSERT_EQ(continued.result.exit_status, 0) << continued.result.report;
    EXPECT_TRUE(continued.report_has("002  0.200000E+02  YES")) << continued.result.report;
}

// Walls the facility accepts but the side-wall method cannot use, and a bottom above the water
// found after the wave-info file was begun: the run stops, and no wave-info file is left.
TEST(SidewallRuns, ARefusedSectionLeavesNoWaveInfoFile) {
    const struct {
        std::string y1, y2, more;
        std::vector<std::string> box;
    } cases[] = {
        {"-0.5", "11.5", "", {"", "A wall is positioned before", "the begin of the wave board.", "Please correct."}},
        {"3.5", "15.5", "", {"", "A wall is positioned too far", "beyond the end of the board.", "Please correct."}},
        {"1.5", "13.5", "DISTANCE-TO-REALISATION,10\nBOTTOM-FILE,BOTTOM.TXT\n",
         {"", "As a result from the BOTTOM-FILE file", "a bottom height is above the water level",
          "before or on the position of line distance.", "Please correct."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y1 + " " + c.y2);
        const SidewallRun r = run(one_board(c.y1, c.y2), "DALRYMPLE,PREPARE\n" + c.more, {{"BOTTOM.TXT", "5,0.9\n"}});
        EXPECT_EQ(r.result.exit_status, 10);
        const std::vector<BoxLines> all = boxes_of(r.result.report);
        ASSERT_FALSE(all.empty()) << r.result.report;
        EXPECT_EQ(all.back(), c.box);
        EXPECT_FALSE(r.has("RUN7.WVE"));
        EXPECT_FALSE(r.has("RUN7.WVE.tmp"));
    }
}

}  // namespace
}  // namespace ruvo::test
