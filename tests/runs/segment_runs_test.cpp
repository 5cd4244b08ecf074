// Whole runs of the outputs that come with the per-segment path: a bimodal sea (a short-crested
// prescribed spectrum with its direction table) on a directional board writes real steering data,
// every segment its own; a run of the wanted wave series writes it with the controller files; a
// side-wall preparation adds the wave block to the wave-info file and writes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "platform/temporary_files.hpp"
#include "support/fixture_files.hpp"
#include "support/linear_waves.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

RunResult run(const std::string& command, const std::string& facility, std::vector<RunFile> files = {}) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = std::move(files);
    setup.files.push_back({"BASIN.POS", fixture(facility)});
    setup.output_files = {"RUN1.DAT", "RUN1.SEQ", "RUN1.IFG", "RUN1.STA", "RUN7.WVE", temporary_name("RUN1.DAT")};
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// The value behind KEY in TEXT.
double value_after(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    return at == std::string::npos ? 0.0 : std::stod(text.substr(at + key.size()));
}

// The bimodal sea of SEA.BMS on the directional piston of 20 segments: every segment moves, and
// each in its own way (the components reach the board from many directions); the descriptor and
// the controller files tell the same layout.
TEST(SegmentRuns, ABimodalSeaWritesItsSteeringData) {
    const RunResult r = run(fixture("HEAD.KDF") + fixture("RUN_BIMODAL.KDF"), "DIRECTIONAL.POS",
                            {{"SEA.BMS", fixture("SEA.BMS")}});
    ASSERT_EQ(r.exit_status, 0) << r.report;
    EXPECT_EQ(r.stop_text, "normal end");
    EXPECT_TRUE(boxes_of(r.report).empty()) << r.report;

    const std::string& seq = r.files.at("RUN1.SEQ");
    EXPECT_EQ(value_after(seq, "RECL,"), 40.0);
    const auto records = static_cast<std::size_t>(std::lround(value_after(seq, "HIGH=") / value_after(seq, "STEP=")) + 1);
    const std::string& bytes = r.files.at("RUN1.DAT");
    ASSERT_EQ(bytes.size(), 40 * records);
    EXPECT_EQ(value_after(r.files.at("RUN1.STA"), "TIME-SAMPLES,"), static_cast<double>(records));
    EXPECT_NE(r.files.at("RUN1.STA").find("BLADES, 20\n"), std::string::npos);
    EXPECT_NE(r.files.at("RUN1.IFG").find("WAVEBOARD,PADDLE\n  USE,YES\n  SEGMENTS, 20\n"), std::string::npos);

    std::vector<std::vector<int>> segments(20);
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8)));
        segments[(at / 2) % 20].push_back(v);
    }
    for (std::size_t s = 0; s < 20; ++s) {
        const int largest = std::abs(*std::max_element(segments[s].begin(), segments[s].end(),
                                                       [](int a, int b) { return std::abs(a) < std::abs(b); }));
        EXPECT_GT(largest, 10) << "segment " << s + 1 << " moves";   // 0.02 m
        if (s > 0) {
            EXPECT_NE(segments[s], segments[0]) << "segment " << s + 1;
        }
    }
}

// SIGNAL,WAVE-WANTED,ASCII: the wanted series one value a line, and the controller files; no
// descriptor.
TEST(SegmentRuns, AWantedSeriesWithItsControllerFiles) {
    const RunResult r = run(fixture("HEAD.KDF") + "SIGNAL,WAVE-WANTED,ASCII\n" + fixture("RUN_JONSWAP.KDF"), "FLAP.POS");
    ASSERT_EQ(r.exit_status, 0) << r.report;
    const std::vector<std::string> lines = lines_of(r.files.at("RUN1.DAT"));
    EXPECT_EQ(value_after(r.files.at("RUN1.STA"), "TIME-SAMPLES,"), static_cast<double>(lines.size()));
    EXPECT_NE(r.files.at("RUN1.IFG").find("CYCLIC,YES\n"), std::string::npos);
    EXPECT_EQ(r.files.count("RUN1.SEQ"), 0u);
    EXPECT_EQ(r.files.count(temporary_name("RUN1.DAT")), 0u);
}

// A regular wave in DURATION mode: the wanted series covers the whole duration (the samples the
// controller files name, as the steering data would), each value the wave at its time, not one
// cycle of it.
TEST(SegmentRuns, AWantedSeriesInDurationModeCoversTheDuration) {
    const RunResult r = run(fixture("HEAD.KDF") + "TIME-STEP,0.04,S\nSIGNAL,WAVE-WANTED,ASCII\n" +
                                fixture("RUN_REGULAR_DURATION.KDF"),
                            "FLAP.POS");
    ASSERT_EQ(r.exit_status, 0) << r.report;
    const std::vector<std::string> lines = lines_of(r.files.at("RUN1.DAT"));
    ASSERT_EQ(lines.size(), 22501u);   // 900 s at 0.04 s, both ends
    EXPECT_EQ(value_after(r.files.at("RUN1.STA"), "TIME-SAMPLES,"), static_cast<double>(lines.size()));
    EXPECT_NE(r.files.at("RUN1.IFG").find("CYCLIC,NO\n"), std::string::npos);
    for (std::size_t i = 0; i < lines.size(); i += 97) {
        const double t = 0.04 * static_cast<double>(i);
        EXPECT_NEAR(std::stod(lines[i]), 0.05 * std::cos(2 * WAVE_PI * t / 2.0), 2e-6) << "at " << t << " s";
    }
}

// A side-wall preparation of a regular wave: the head that the side-wall method writes, then the
// wave block with the one component (0.5 Hz, amplitude 0.05 m, phase 0, perpendicular to the
// board); no steering data and no controller files.
TEST(SegmentRuns, ASideWallPreparationWritesTheWaveBlock) {
    const RunResult r =
        run(fixture("HEAD.KDF") + "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\n" +
                fixture("RUN_REGULAR_CYCLIC.KDF"),
            "SIDEWALL_ONE.POS");
    ASSERT_EQ(r.exit_status, 0) << r.report;
    const std::string& wave_info = r.files.at("RUN7.WVE");
    const std::string block = "WAVE-INFO\n    0.5000000,    0.0500000,    0.0000000,    0.0000000\nEND:WAVE-INFO\n";
    ASSERT_GE(wave_info.size(), block.size());
    EXPECT_EQ(wave_info.substr(wave_info.size() - block.size()), block) << wave_info;
    EXPECT_EQ(wave_info.find("WAVE-INFO\n"), wave_info.size() - block.size()) << "after the head";
    for (const char* name : {"RUN1.DAT", "RUN1.SEQ", "RUN1.IFG", "RUN1.STA"}) EXPECT_EQ(r.files.count(name), 0u) << name;
}

}  // namespace
}  // namespace ruvo::test
