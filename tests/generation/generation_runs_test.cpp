// Whole runs that write steering data: every wave type reaches its normal end with a steering data
// file whose size its descriptor states, regular waves move the board as linear wavemaker theory
// says, and a run that stops leaves no output file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/main_sequence.hpp"
#include "driver/records.hpp"
#include "generation_test_env.hpp"
#include "platform/stop.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

// The general part of every command file: water depth 0.8, the facility file BASIN.POS given
// below, and DATA,RUN1, after which the outputs are looked up as RUN1.DAT and its descriptor
// RUN1.SEQ.
constexpr std::string_view HEAD = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n";
constexpr std::string_view BASIN = "* One board.\nWAVEBOARD\n  INDICATION,PADDLE\n  SEGMENT,NUMBER=1\n  HINGE,NO\n"
                                   "  DEFLECTION,1000\nEND:WAVEBOARD\n";

// The outcome of one run; components and left are filled only in the RunStop handler of run(), so
// they hold the state at the moment TALVIREN stopped.
struct SteeringRun {
    RunResult result;
    ComponentData components;
    std::vector<std::string> left;   // the files of the run's folder at its end

    const std::string& file(const std::string& name) const { return result.files.at(name); }
    // The records of the data file, position 1 of each.
    std::vector<std::int16_t> first_positions() const {
        const std::string& bytes = file("RUN1.DAT");
        const std::size_t length = record_length();
        std::vector<std::int16_t> values;
        for (std::size_t at = 0; at + length <= bytes.size(); at += length)
            values.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
                static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8))));
        return values;
    }
    // Parses the number right after the first occurrence of KEY in the descriptor; stod skips
    // leading blanks and stops at the first character that is not part of a number.
    double descriptor_value(const std::string& key) const {
        const std::string& seq = file("RUN1.SEQ");
        return std::stod(seq.substr(seq.find(key) + key.size()));
    }
    std::size_t record_length() const { return static_cast<std::size_t>(descriptor_value("RECL,")); }
};

SteeringRun run(const std::string& block, const std::string& general = "") {
    SteeringRun r;
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = std::string(HEAD) + general + block;
    setup.files = {{"BASIN.POS", std::string(BASIN)}, {"RECORD.ASC", ""}};
    // RECORD.ASC, for the measurement wave type: 4000 lines of a sum of two sinusoids, each
    // written by to_string with six decimals.
    for (int i = 0; i < 4000; ++i)
        setup.files.back().content += std::to_string(0.05 * std::sin(0.02 * i) + 0.02 * std::cos(0.13 * i)) + "\n";
    // The temporary names are listed as well, so that a stopped run leaving one of them would show
    // it in result.files.
    setup.output_files = {"RUN1.DAT", "RUN1.SEQ", "RUN1.DAT.tmp", "RUN1.SEQ.tmp"};
    setup.entry = [&r] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            r.components = COMPONENT_DATA;
            for (const auto& entry : std::filesystem::directory_iterator("."))
                r.left.push_back(entry.path().filename().string());
            throw;
        }
    };
    r.result = run_talviren(setup);
    return r;
}

TEST(GenerationRuns, EveryWaveTypeWritesItsSteeringData) {
    const std::vector<std::pair<const char*, std::string>> blocks = {
        {"regular", "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n"},
        {"regular for a duration", "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\n  DURATION,60\nEND:WAVETYPE\n"},
        {"multi-chromatic",
         "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"
         "  COMPONENT,PERIOD=0.8,HEIGHT=0.05,PHASE=90\nEND:WAVETYPE\n"},
        {"Pierson-Moskowitz", "WAVETYPE,PM-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\nEND:WAVETYPE\n"},
        {"JONSWAP",
         "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n"
         "  GAMMA,3.3\nEND:WAVETYPE\n"},
        {"prescribed",
         "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n  DENSITY,DF=0.05,FIRST=0.3,SEED=3\n"
         "    0.0,0.5,1.0\n    2.0,1.0\n  END:DENSITY\nEND:WAVETYPE\n"},
        {"user",
         "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
         "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\nEND:WAVETYPE\n"},
        {"measurement", "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,RECORD.ASC\nEND:WAVETYPE\n"},
    };
    for (const auto& [what, block] : blocks) {
        SCOPED_TRACE(what);
        const SteeringRun r = run(block);
        ASSERT_EQ(r.result.exit_status, 0) << r.result.report;
        ASSERT_EQ(r.result.files.count("RUN1.DAT"), 1u);
        // Records span 0 to HIGH in steps of STEP, both ends included: HIGH=60 and STEP=0.04 give
        // 1500 + 1 = 1501 records.
        const auto records =
            static_cast<std::size_t>(std::lround(r.descriptor_value("HIGH=") / r.descriptor_value("STEP=")) + 1);
        EXPECT_EQ(r.file("RUN1.DAT").size(), records * r.record_length());
        const std::vector<std::int16_t> values = r.first_positions();
        EXPECT_NE(*std::max_element(values.begin(), values.end()), 0) << "the board moves";
        // Any box in the report other than a warning fails the wave type.
        for (const BoxLines& box : boxes_of(r.result.report)) EXPECT_EQ(box[0], "WARNING") << r.result.report;
    }
}

// Regular waves H/2 cos(omega t) ask a piston for the stroke S/2 sin(omega t), S/H its transfer.
TEST(GenerationRuns, RegularWavesMoveThePistonAsWavemakerTheorySays) {
    const SteeringRun r = run("WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n");
    ASSERT_EQ(r.result.exit_status, 0) << r.result.report;
    // The frequency comes from the period the run actually used, which may differ from the 2.0 s
    // asked for.
    const double f = 1.0 / r.components.period_used(1);
    // Half the wave height, 0.05, times the stroke-to-height transfer at depth 0.8 gives the
    // stroke amplitude.
    const double stroke = piston_transfer(f, 0.8) * 0.05;
    const std::vector<std::int16_t> values = r.first_positions();
    ASSERT_EQ(values.size(), static_cast<std::size_t>(r.components.sample_count));
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_NEAR(values[i] * 0.002, stroke * std::sin(2 * PI * f * 0.04 * static_cast<double>(i)), 0.0011) << i;
}

// A run that stops after its steering data file was opened leaves neither that file nor its
// descriptor nor any temporary file.
TEST(GenerationRuns, ARunThatStopsLeavesNoOutputFile) {
    // SECOND-ORDER,YES in the general part makes this run stop with status 10 once its data file
    // is being written.
    const SteeringRun r = run("WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n", "SECOND-ORDER,YES\n");
    EXPECT_EQ(r.result.exit_status, 10);
    ASSERT_EQ(boxes_of(r.result.report).size(), 1u) << r.result.report;
    EXPECT_NE(std::find(r.left.begin(), r.left.end(), "RUN1.DAT.tmp"), r.left.end()) << "it was being written";
    // The message operand is evaluated only when the expectation fails, that is only when files is
    // not empty.
    EXPECT_TRUE(r.result.files.empty()) << r.result.files.begin()->first;
}

}  // namespace
}  // namespace ruvo::test
