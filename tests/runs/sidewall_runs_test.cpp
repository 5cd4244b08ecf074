// Whole runs of the side-wall method: a PREPARE run writes the head of the wave-info file and no
// steering data, a CONTINUED run reads a results file written here, reports the modes and
// frequencies it uses and moves every segment as the sum of the modes; with TWO-BOARDS the board
// named gives the section and the direction limits; a wall before the board's START is refused; a
// run that stops leaves no wave-info file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "generation/generation_test_env.hpp"
#include "main_sequence.hpp"
#include "model/direction_records.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

constexpr std::string_view REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
const std::vector<std::string> OUTPUTS = {"RUN7.WVE", temporary_name("RUN7.WVE"), "RUN7.DAL", "RUN1.DAT", "RUN1.SEQ"};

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

// The run of the side-wall directives SIDEWALL with the facility FACILITY, the further FILES and the
// wave block BLOCK.
SidewallRun run(const std::string& facility, const std::string& sidewall, std::vector<RunFile> files = {},
                std::string_view block = REGULAR) {
    SidewallRun r;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n" + sidewall +
                         "WAVE-INFO-FILE,RUN7\n" + std::string(block);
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

// The lines of the wave block of a wave-info file: frequency, amplitude, phase, direction.
std::vector<std::vector<std::string>> wave_block(const std::string& wave_info) {
    std::vector<std::vector<std::string>> lines;
    bool inside = false;
    for (const std::string& line : lines_of(wave_info)) {
        if (line == "WAVE-INFO" || line == "END:WAVE-INFO") {
            inside = line == "WAVE-INFO";
            continue;
        }
        if (!inside) continue;
        std::vector<std::string> fields;
        for (std::size_t at = 0; at <= line.size();) {
            const std::size_t comma = std::min(line.find(',', at), line.size());
            fields.push_back(line.substr(at, comma - at));
            at = comma + 1;
        }
        lines.push_back(fields);
    }
    return lines;
}

// A mode line of the side-wall computation's answer: mode, amplitude (m), phase and direction
// (degrees) of one component.
struct ModeLine {
    int mode;
    double amplitude, phase, direction;
};

std::string mode_line(const ModeLine& l) {
    char text[64];
    std::snprintf(text, sizeof text, "%5d %12.5E %10.4f %10.4f\n", l.mode, l.amplitude, l.phase, l.direction);
    return text;
}

// The value behind KEY in TEXT.
double value_after(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + key.size()));
}

constexpr double DEPTH = 0.8;
constexpr double RESOLUTION = 0.0001;   // m per unit of the set-points
// The modes' phase steps per segment (degrees).
const std::vector<double> DPHASE = {12.5, -40.0, 75.0};
// The directions that the boards' minimum angle of 5 degrees lets through.
constexpr double DIRECTION_LIMIT = 85.0;

// The answer for one frequency (as the wave-info file writes it): its mode lines.
struct FrequencyBlock {
    std::string frequency;
    std::vector<ModeLine> lines;
};

// The answer of the side-wall computation to WAVE_INFO for its lowest frequency and the one closest
// to 0.8 Hz: modes 1 and 3 at both, mode 2 only beyond the direction limits, so mode 3 is the
// second used one.
std::vector<FrequencyBlock> answer_to(const std::string& wave_info) {
    const auto waves = wave_block(wave_info);
    EXPECT_GE(waves.size(), 2u) << wave_info;
    if (waves.size() < 2) return {};
    std::size_t second = 1;
    for (std::size_t w = 1; w < waves.size(); ++w)
        if (std::fabs(std::stod(waves[w][0]) - 0.8) < std::fabs(std::stod(waves[second][0]) - 0.8)) second = w;
    return {{waves[0][0], {{1, 0.010, 45.0, 20.0}, {3, 0.006, 120.0, -30.0}, {2, 0.02, 0.0, 89.0}}},
            {waves[second][0], {{3, 0.008, 310.0, 15.0}, {1, 0.004, 200.0, 0.0}}}};
}

std::string results_file(const std::vector<FrequencyBlock>& blocks) {
    std::string text = "* answer of the side-wall computation\nDPHASE-MODE\n";
    for (double d : DPHASE) text += std::to_string(d) + "\n";
    for (const FrequencyBlock& b : blocks) {
        text += "FREQUENCY," + b.frequency + "\n";
        for (const ModeLine& l : b.lines) text += mode_line(l);
    }
    return text;
}

// The piston's stroke at segment S (1-based on the board in use) at time T: the sum, over the mode
// lines within the limits, of the mode's wave a cos(theta) moved by (S - 1) DPHASE, as a stroke:
// S/H(f) a cos(theta) sin(2 pi f t - phi - (S - 1) DPHASE).
double mode_sum(const std::vector<FrequencyBlock>& blocks, double s, double t) {
    double stroke = 0.0;
    for (const FrequencyBlock& b : blocks) {
        const double f = std::stod(b.frequency);
        for (const ModeLine& l : b.lines) {
            if (std::fabs(l.direction) > DIRECTION_LIMIT) continue;
            const double phase = l.phase + (s - 1.0) * DPHASE[static_cast<std::size_t>(l.mode - 1)];
            stroke += piston_transfer(f, DEPTH) * l.amplitude * std::cos(l.direction * PI / 180.0) *
                      std::sin(2.0 * PI * f * t - phase * PI / 180.0);
        }
    }
    return stroke;
}

// Every record of the steering data of RUN against the mode sum at the positions FIRST_POSITION ..
// POSITIONS (segment 1 .. of the board in use); the positions before them stay 0.
void expect_mode_sum(const SidewallRun& run, const std::vector<FrequencyBlock>& blocks, std::size_t first_position,
                     std::size_t positions) {
    ASSERT_TRUE(run.has("RUN1.DAT"));
    const std::string& seq = run.file("RUN1.SEQ");
    ASSERT_EQ(value_after(seq, "RECL,"), 2.0 * static_cast<double>(positions));
    const double dt = value_after(seq, "STEP=");
    const std::string& bytes = run.file("RUN1.DAT");
    ASSERT_EQ(bytes.size() % (2 * positions), 0u);
    const std::size_t records = bytes.size() / (2 * positions);
    ASSERT_GT(records, 40u);
    double largest = 0.0;
    for (std::size_t i = 0; i < records; ++i) {
        const double t = dt * static_cast<double>(i);
        for (std::size_t p = 1; p <= positions; ++p) {
            const std::size_t at = 2 * (i * positions + p - 1);
            const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(
                static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)));
            const double expected =
                p < first_position ? 0.0 : mode_sum(blocks, static_cast<double>(p - first_position + 1), t);
            largest = std::max(largest, std::fabs(expected));
            // Within the rounding to whole units.
            ASSERT_NEAR(value * RESOLUTION, expected, 0.6 * RESOLUTION) << "record " << i + 1 << " position " << p;
        }
    }
    EXPECT_GT(largest, 100 * RESOLUTION);
}

// A PREPARE run writes the wave-info file; the answer to it drives a CONTINUED run, in which every
// segment of the board in use moves as the sum of the modes (mode_sum), components and spectra
// alike. Board 2, named by TWO-BOARDS, counts its segments from its own first one; board 1 stays at
// rest.
TEST(SidewallRuns, APreparingRunThenAContinuedRunOnItsResults) {
    const std::string resolution = "SETPOINT-RESOLUTION,0.0001,M\n";
    const std::string multi = "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"
                              "  COMPONENT,PERIOD=0.8,HEIGHT=0.05,PHASE=90\nEND:WAVETYPE\n";
    const std::string jonswap = "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n"
                                "  GAMMA,3.3\nEND:WAVETYPE\n";
    const struct {
        const char* what;
        std::string facility, two_boards, block;
        std::size_t first_position, positions;
    } cases[] = {
        {"components, one board", one_board("1.5", "13.5") + resolution, "", multi, 1, 30},
        {"spectrum, one board", one_board("1.5", "13.5") + resolution, "", jonswap, 1, 30},
        {"components, board 2", fixture("SIDEWALL_TWO.POS") + resolution, ",TWO-BOARDS,WEST", multi, 14, 43},
        {"spectrum, board 2", fixture("SIDEWALL_TWO.POS") + resolution, ",TWO-BOARDS,WEST", jonswap, 14, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SidewallRun prepared =
            run(c.facility, "DALRYMPLE,PREPARE" + c.two_boards + "\nDISTANCE-TO-REALISATION,10\n",
                {{"RUN7.WVE", "an old wave-info file\n"}}, c.block);
        ASSERT_EQ(prepared.result.exit_status, 0) << prepared.result.report;
        EXPECT_TRUE(boxes_of(prepared.result.report).empty()) << prepared.result.report;
        // The old file is replaced at the normal end; the head stands first; no steering data.
        ASSERT_TRUE(prepared.has("RUN7.WVE"));
        EXPECT_EQ(prepared.file("RUN7.WVE").substr(0, std::string(HEAD).size()), HEAD);
        EXPECT_FALSE(prepared.has(temporary_name("RUN7.WVE")));
        EXPECT_FALSE(prepared.has("RUN1.DAT"));
        // The waves run perpendicular to the board in use, whichever board that is.
        for (const auto& wave : wave_block(prepared.file("RUN7.WVE"))) EXPECT_EQ(wave.back(), "    0.0000000");

        const std::vector<FrequencyBlock> blocks = answer_to(prepared.file("RUN7.WVE"));
        ASSERT_EQ(blocks.size(), 2u);
        const std::string answer = results_file(blocks);
        const SidewallRun continued = run(c.facility, "DALRYMPLE,CONTINUED" + c.two_boards + "\n",
                                          {{"RUN7.DAL", answer}}, c.block);
        ASSERT_EQ(continued.result.exit_status, 0) << continued.result.report;
        EXPECT_TRUE(continued.sidewall.results_used);
        EXPECT_EQ(continued.file("RUN7.DAL"), answer);
        EXPECT_FALSE(continued.has("RUN7.WVE"));
        for (const char* line : {"Overview of used/not-used modes", "001  0.125000E+02  YES",
                                 "002  -.400000E+02   NO", "003  0.750000E+02  YES"})
            EXPECT_TRUE(continued.report_has(line)) << line << "\n" << continued.result.report;
        expect_mode_sum(continued, blocks, c.first_position, c.positions);
    }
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

// A wave line whose value does not fit its F13.7 field (a component of 1,000,000 m) is refused
// with a box: the side-wall computation would read asterisks. The old wave-info file stays.
TEST(SidewallRuns, AWaveValueThatDoesNotFitItsFieldIsRefused) {
    const SidewallRun r = run(one_board("1.5", "13.5"), "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\n",
                              {{"RUN7.WVE", "an old wave-info file\n"}},
                              "WAVETYPE,REGULAR\n  HEIGHT,2000000\n  PERIOD,2.0\nEND:WAVETYPE\n");
    EXPECT_EQ(r.result.exit_status, 10);
    const std::vector<BoxLines> all = boxes_of(r.result.report);
    ASSERT_FALSE(all.empty()) << r.result.report;
    EXPECT_EQ(all.back(), (BoxLines{"", "The amplitude of a wave component does not fit",
                                    "its field in the wave-info file:",
                                    "   1000000.0000000 needs more than 13 columns (F13.7).",
                                    "It is the wave component at 0.500000E+00 Hz.", "", "Please correct."}));
    ASSERT_TRUE(r.has("RUN7.WVE"));
    EXPECT_EQ(r.file("RUN7.WVE"), "an old wave-info file\n");
    EXPECT_FALSE(r.has("RUN7.WVE.tmp"));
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
        EXPECT_FALSE(r.has(temporary_name("RUN7.WVE")));
    }
}

}  // namespace
}  // namespace ruvo::test
