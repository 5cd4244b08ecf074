// Whole runs against the steering's low cut, which leaves out of every steering series each
// component below 0.02 Hz of the frequency the run uses (after the cyclic fit), whatever the
// facility's MIN-FREQUENCY says: a run whose whole wave the cut takes stops with a box before any
// output is written; a multi-chromatic component it takes beside others that stay is told, and the
// run goes on; steering data that hold no set-point other than 0 (every wave cut, or what is left
// rounding to 0 at the set-point resolution) stop before the outputs take their names; a wave
// series (SIGNAL WAVE-...) and a side-wall PREPARE run make no steering series, and run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

// One segment each: a piston for 0.6 m of water, a flap for 2.0 m whose facility lowers
// MIN-FREQUENCY to 0.
constexpr std::string_view PISTON = "WAVEBOARD\n  INDICATION,PISTON\n  START,X=0,Y=0\n  END,X=0,Y=1\n  HINGE,NO\n"
                                    "  DEFLECTION,0.25\n  MAX-FREQUENCY,2.0\nEND:WAVEBOARD\n"
                                    "SETPOINT-RESOLUTION,0.0001,M\n";
constexpr std::string_view FLAP = "MIN-FREQUENCY,0\nWAVEBOARD\n  INDICATION,FLAP\n  START,X=0,Y=0\n  END,X=0,Y=1\n"
                                  "  HINGE,0.5\n  DRIVING-TYPE,ANGLE,DEGREE\n  DEFLECTION,30\n  MAX-FREQUENCY,2.0\n"
                                  "END:WAVEBOARD\n";

// What an earlier run of the DATA name left: a stop keeps every file of it.
const std::vector<RunFile> EARLIER_RUN = {
    {"RUN1.DAT", "old data"}, {"RUN1.SEQ", "old descriptor"}, {"RUN1.IFG", "old ifg"}, {"RUN1.STA", "old sta"}};
const std::vector<std::string> OUTPUTS = {"RUN1.DAT", "RUN1.SEQ", "RUN1.IFG", "RUN1.STA"};

// The limit's line of every box of a wave below the cut.
constexpr std::string_view LIMIT_LINE = "0.200000E-01 Hz (0.125664E+00 rad/s)";

struct Job {
    std::string_view facility;
    std::string depth;
    std::string block;        // the WAVETYPE block
    std::string extra = "";   // further general directives
    std::vector<RunFile> files = {};
    std::string_view compensation = "NO";
};

RunResult run_job(const Job& job) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH," + job.depth + "\nFACILITY,BASIN.POS\nDATA,RUN1,DELETE\nREFLECTION-COMPENSATION," +
                         std::string(job.compensation) + "\n" + job.extra + job.block;
    setup.files = {{"BASIN.POS", std::string(job.facility)}};
    setup.files.insert(setup.files.end(), EARLIER_RUN.begin(), EARLIER_RUN.end());
    setup.files.insert(setup.files.end(), job.files.begin(), job.files.end());
    setup.output_files = OUTPUTS;
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

std::string regular(const std::string& period) {
    return "WAVETYPE,REGULAR\n  HEIGHT,0.01\n  PERIOD," + period + "\nEND:WAVETYPE\n";
}

// The 16-bit set-points of the data file.
std::vector<int> set_points(const std::string& bytes) {
    std::vector<int> x;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2)
        x.push_back(static_cast<std::int16_t>(static_cast<std::uint16_t>(
            static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8))));
    return x;
}

bool holds(const BoxLines& box, std::string_view text) {
    return std::any_of(box.begin(), box.end(),
                       [text](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The stop: exit status 10, one box that names the wave and the limit, and every file of the
// earlier run as it was (the old IFG file too: the stop comes before it is removed, where WITH_IFG).
void expect_stop(const RunResult& r, std::string_view wave, std::string_view fitted, bool with_ifg,
                 const std::string& label) {
    SCOPED_TRACE(label);
    EXPECT_EQ(r.exit_status, 10) << r.report;
    const auto boxes = boxes_of(r.report);
    ASSERT_EQ(boxes.size(), 1u) << r.report;
    EXPECT_TRUE(holds(boxes[0], wave)) << r.report;
    EXPECT_TRUE(holds(boxes[0], "   Lowest frequency of steering")) << r.report;
    EXPECT_TRUE(holds(boxes[0], LIMIT_LINE)) << r.report;
    if (!fitted.empty()) {
        EXPECT_TRUE(holds(boxes[0], fitted)) << r.report;
    }
    EXPECT_EQ(boxes[0].back(), "Please correct.");
    for (const RunFile& f : EARLIER_RUN) {
        if (f.name == "RUN1.IFG" && !with_ifg) continue;
        const auto kept = r.files.find(f.name);
        ASSERT_NE(kept, r.files.end()) << f.name;
        EXPECT_EQ(kept->second, f.content) << f.name;
    }
    for (const std::string& name : r.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

// A regular wave of every period over 50 s that the cyclic fit accepts stops, on a piston in 0.6 m
// and on a flap in 2.0 m with MIN-FREQUENCY,0; 50 s (0.02 Hz, on the limit) is kept.
TEST(LowCutRuns, ARegularWaveBelowTheCutStopsBeforeAnyOutput) {
    struct Row {
        std::string period;
        std::string fitted;   // the wave's frequency in the series; "" where the run ends normally
    };
    const std::vector<Row> rows = {{"50", ""},
                                   {"60", "0.166667E-01 Hz (0.104720E+00 rad/s)"},
                                   {"64", "0.156250E-01 Hz (0.981748E-01 rad/s)"},
                                   {"75", "0.133333E-01 Hz (0.837758E-01 rad/s)"},
                                   {"100", "0.100000E-01 Hz (0.628319E-01 rad/s)"},
                                   {"200", "0.500000E-02 Hz (0.314159E-01 rad/s)"}};
    for (const auto& [facility, depth] : {std::pair{PISTON, "0.6"}, std::pair{FLAP, "2.0"}}) {
        for (const Row& row : rows) {
            const std::string label = std::string(depth) + " m, PERIOD," + row.period;
            const RunResult r = run_job({facility, depth, regular(row.period)});
            if (row.fitted.empty()) {
                EXPECT_EQ(r.exit_status, 0) << label << r.report;
                EXPECT_TRUE(boxes_of(r.report).empty()) << label << r.report;
                const std::vector<int> x = set_points(r.files.at("RUN1.DAT"));
                EXPECT_GT(*std::max_element(x.begin(), x.end()), 0) << label << ": the wave is made";
                continue;
            }
            expect_stop(r, "The REGULAR wave lies below the lowest frequency",
                        "   Wave, as fitted to the series : " + row.fitted, true, label);
            const auto boxes = boxes_of(r.report);
            EXPECT_TRUE(!boxes.empty() && holds(boxes[0], "    PERIOD," + row.period)) << label;
        }
    }
}

// The flap of FLAP with active reflection compensation by long-wave theory, and its ARC file.
constexpr std::string_view COMPENSATED_FLAP = "ARC-FILE,FLAP.ARC\nMIN-FREQUENCY,0\nWAVEBOARD\n  INDICATION,FLAP\n"
                                              "  START,X=0,Y=0\n  END,X=0,Y=1\n  HINGE,0.5\n"
                                              "  DRIVING-TYPE,ANGLE,DEGREE\n  DEFLECTION,30\n  MAX-FREQUENCY,2.0\n"
                                              "END:WAVEBOARD\n";
const RunFile FLAP_ARC = {"FLAP.ARC", "WAVEBOARD,FLAP\n  ARC-MODE,LONGWAVE-THEORY-2D\n  :,1.0\nEND:WAVEBOARD\n"};
// The flap of FLAP as four directional segments over 2 m.
constexpr std::string_view DIRECTIONAL_FLAP = "MIN-FREQUENCY,0\nWAVEBOARD\n  INDICATION,FLAP\n  START,X=0,Y=0\n"
                                              "  END,X=0,Y=2\n  SEGMENT,NUMBER=4\n  DIRECTIONAL,YES\n  HINGE,0.5\n"
                                              "  DRIVING-TYPE,ANGLE,DEGREE\n  DEFLECTION,30\n  MAX-FREQUENCY,2.0\n"
                                              "END:WAVEBOARD\n";

std::string multi_chromatic(const std::vector<std::string>& components, const std::string& lines = "") {
    std::string block = "WAVETYPE,MULTI-CHROMATIC\n";
    for (const std::string& c : components) block += "  COMPONENT," + c + "\n";
    return block + lines + "END:WAVETYPE\n";
}

// A component that the cut leaves out: its COMPONENT line and the frequency line of its box.
struct Told {
    std::string component;
    std::string wave = "Wave, as fitted to the series : 0.166667E-01 Hz (0.104720E+00 rad/s)";
};

// The WARNING box of a component left out.
BoxLines warning_box(const Told& told) {
    std::string wave = told.wave.substr(0, told.wave.find(" : "));
    std::string limit = "Lowest frequency of steering";
    const std::size_t width = std::max(wave.size(), limit.size());
    wave.resize(width, ' ');
    limit.resize(width, ' ');
    return {"WARNING",
            "=======",
            "",
            "Directive:",
            "    COMPONENT," + told.component,
            "This component of the MULTI-CHROMATIC wave lies",
            "below the lowest frequency of the steering, which",
            "leaves out every wave below it:",
            "   " + wave + told.wave.substr(told.wave.find(" : ")),
            "   " + limit + " : " + std::string(LIMIT_LINE),
            "This component is not generated; the run goes on.",
            ""};
}

// The largest difference between the set-points of WITH and WITHOUT, value by value; the first
// value that differs is put into FIRST. Files of different lengths differ by INT_MAX.
int largest_difference(const std::string& with, const std::string& without, std::size_t& first) {
    const std::vector<int> x = set_points(with);
    const std::vector<int> y = set_points(without);
    if (x.size() != y.size()) return std::numeric_limits<int>::max();
    int largest = 0;
    first = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const int difference = std::abs(x[i] - y[i]);
        if (difference > 0 && largest == 0) first = i + 1;
        largest = std::max(largest, difference);
    }
    return largest;
}

// A component below the cut beside other waves is told and left out wholly, and the run goes on: it
// takes no part in the fit of the series (its length, the periods of the others, the frequency step
// of the corrections), in the first-order series, in the second-order terms (its own second harmonic,
// its sum and difference terms with the others, their reference frequency), in the wave that
// reflection compensation wants, in which boards make waves (or at which angle), in the direction
// that second order asks all components to share, nor in the pairs that are told closer than
// MIN-FREQUENCY. Its data file is that of the others alone, or that of the same wave with the
// component perpendicular to the board. A component that the series of the others moves below the
// cut goes too, with its own box; where no series holds every component (the 130 s wave), the
// components are left out on their own frequency, as given. A 50 s component lies on the cut and is
// kept: no box, and data of both waves.
TEST(LowCutRuns, AMultiChromaticComponentBelowTheCutIsToldAndLeftOut) {
    const Told sixty{"HEIGHT=0.01,PERIOD=60"};
    const auto regular_2s_with = [](const std::string& lines) {
        return "WAVETYPE,REGULAR\n  HEIGHT,0.05\n  PERIOD,2\n" + lines + "END:WAVETYPE\n";
    };
    const std::string regular_2s = regular_2s_with("");
    const std::vector<std::string> two_waves = {"HEIGHT=0.1,PERIOD=2", "HEIGHT=0.1,PERIOD=2.5"};
    std::vector<std::string> perpendicular = {sixty.component};
    perpendicular.insert(perpendicular.end(), two_waves.begin(), two_waves.end());
    struct Row {
        std::string label;
        std::string_view facility;
        std::string depth;
        std::string extra;
        std::string_view compensation;
        std::vector<Told> told;               // the components left out, in their order
        std::vector<std::string> others;      // the components made
        std::string without = "";             // the WAVETYPE block of the run to compare with; "": the others
        std::string lines = "";               // further lines of the WAVETYPE block
    };
    const std::string second_order = "SECOND-ORDER,YES\n";
    const std::string duration = "  DURATION,0:01:00\n";
    const std::string coarse = "  ACCURACY,2\n";
    const std::vector<Row> rows = {
        {"piston", PISTON, "0.6", "", "NO", {sixty}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"flap", FLAP, "2.0", "", "NO", {sixty}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"flap, second order", FLAP, "2.0", second_order, "NO", {sixty}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"flap, compensated", COMPENSATED_FLAP, "2.0", "", "YES", {sixty}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"flap, compensated, second order", COMPENSATED_FLAP, "2.0", second_order, "YES", {sixty},
         {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"directional flap, the component at 180 degrees, which no board makes", DIRECTIONAL_FLAP, "2.0", "", "NO",
         {{sixty.component + ",ANGLE=180"}}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        {"directional flap, second order, the component at 20 degrees beside two waves", DIRECTIONAL_FLAP, "2.0",
         second_order, "NO", {{sixty.component + ",ANGLE=20"}}, two_waves, multi_chromatic(perpendicular)},
        {"piston, second order, a 45 s component 0.0056 Hz above it", PISTON, "0.6", second_order, "NO", {sixty},
         {"HEIGHT=0.01,PERIOD=45", "HEIGHT=0.05,PERIOD=2"},
         multi_chromatic({"HEIGHT=0.01,PERIOD=45", "HEIGHT=0.05,PERIOD=2"})},
        {"piston, DURATION", PISTON, "0.6", "", "NO", {sixty}, {"HEIGHT=0.05,PERIOD=2"}, regular_2s_with(duration),
         duration},
        // No series holds 130 s beside 2 s within the program's largest (DURATION) or the maximum
        // duration (CYCLIC): the 130 s wave is left out on its own frequency.
        {"piston, 130 s, DURATION", PISTON, "0.6", "", "NO",
         {{"HEIGHT=0.01,PERIOD=130", "Wave, as given : 0.769231E-02 Hz (0.483322E-01 rad/s)"}},
         {"HEIGHT=0.05,PERIOD=2"}, regular_2s_with(duration), duration},
        {"piston, 130 s, CYCLIC", PISTON, "0.6", "", "NO",
         {{"HEIGHT=0.01,PERIOD=130", "Wave, as given : 0.769231E-02 Hz (0.483322E-01 rad/s)"}},
         {"HEIGHT=0.05,PERIOD=2"}, regular_2s},
        // Fitted with the 60 s wave, the 49.5 s one gets 5 periods in 240 s, 0.0208 Hz; the series of it
        // and the 3 s wave alone is 51.2 s, one period of it: 0.0195 Hz, below the cut.
        {"piston, ACCURACY,2, 49.5 s moved below the cut", PISTON, "0.6", "", "NO",
         {sixty, {"HEIGHT=0.01,PERIOD=49.5", "Wave, as fitted to the series : 0.195313E-01 Hz (0.122718E+00 rad/s)"}},
         {"HEIGHT=0.05,PERIOD=3"}, "WAVETYPE,REGULAR\n  HEIGHT,0.05\n  PERIOD,3\n" + coarse + "END:WAVETYPE\n", coarse},
        {"piston, 50 s on the cut", PISTON, "0.6", "", "NO", {}, {"HEIGHT=0.01,PERIOD=50", "HEIGHT=0.05,PERIOD=2"},
         regular_2s},
        // Left out on their own frequency, as given, are those below 0.02 Hz only.
        {"piston, 50 s on the cut beside a 130 s wave", PISTON, "0.6", "", "NO",
         {{"HEIGHT=0.01,PERIOD=130", "Wave, as given : 0.769231E-02 Hz (0.483322E-01 rad/s)"}},
         {"HEIGHT=0.01,PERIOD=50", "HEIGHT=0.05,PERIOD=2"}},
    };
    // Each row on its own: a row that fails does not end the others.
    const auto check = [&](const Row& row) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> all;
        for (const Told& told : row.told) all.push_back(told.component);
        all.insert(all.end(), row.others.begin(), row.others.end());
        const RunResult with = run_job({row.facility, row.depth, multi_chromatic(all, row.lines), row.extra,
                                        {FLAP_ARC}, row.compensation});
        EXPECT_EQ(with.exit_status, 0) << with.report;
        std::vector<BoxLines> told;
        for (const Told& t : row.told) told.push_back(warning_box(t));
        EXPECT_EQ(boxes_of(with.report), told) << with.report;

        const std::string without_block = row.without.empty() ? multi_chromatic(row.others, row.lines) : row.without;
        const RunResult without =
            run_job({row.facility, row.depth, without_block, row.extra, {FLAP_ARC}, row.compensation});
        ASSERT_EQ(without.exit_status, 0) << without.report;
        ASSERT_EQ(with.files.count("RUN1.DAT"), 1u);
        const std::vector<int> y = set_points(without.files.at("RUN1.DAT"));
        ASSERT_FALSE(y.empty());
        EXPECT_GT(*std::max_element(y.begin(), y.end()), 0) << "the wave is made";
        std::size_t first = 0;
        const int largest = largest_difference(with.files.at("RUN1.DAT"), without.files.at("RUN1.DAT"), first);
        if (row.told.empty()) {
            EXPECT_GT(largest, 0) << "the component on the cut is made";
            return;
        }
        EXPECT_EQ(largest, 0) << "the largest difference, first at value " << first << " of "
                              << set_points(with.files.at("RUN1.DAT")).size() << " against " << y.size();
        for (const std::string name : {"RUN1.SEQ", "RUN1.IFG", "RUN1.STA"}) {
            EXPECT_EQ(with.files.count(name), 1u) << name;
            EXPECT_EQ(with.files.count(name) ? with.files.at(name) : "", without.files.count(name) ? without.files.at(name) : "")
                << name;
        }
    };
    for (const Row& row : rows) check(row);
}

// A worked job of examples/ (FOLDER; "" the bundled example, examples/ itself) with BLOCK for its
// WAVETYPE block, without paging. The outputs of its DATA name NAME are returned.
RunResult run_example(const std::string& folder, const std::string& name, const std::string& block) {
    const std::filesystem::path from = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / folder;
    std::string command = read_text(from / "TALVIREN.KDF");
    const std::string end = "END:WAVETYPE\n";
    const std::size_t first = command.find("WAVETYPE,");
    const std::size_t last = command.find(end);
    EXPECT_TRUE(first != std::string::npos && last != std::string::npos) << folder;
    if (first != std::string::npos && last != std::string::npos)
        command.replace(first, last + end.size() - first, block);
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string file = entry.path().filename().string();
        if (entry.is_regular_file() && file != "TALVIREN.KDF" && file != "DEVICE.CNF")
            setup.files.push_back({file, read_text(entry.path())});
    }
    for (const char* extension : {".DAT", ".SEQ", ".IFG", ".STA"}) setup.output_files.push_back(name + extension);
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// The worked examples with a component that the cut leaves out write the files of the same run
// without it, its series as long as that run's. The bundled example (second order, reflection
// compensation, FADE-TIME,10) with 0.02 m at 60 s beside 0.08 m at 2.0 s and 0.04 m at 1.5 s: a cyclic
// series of 12 s, not 60 s, and the second-order terms and the compensation on its frequency step.
// Worked job 1 made cyclic with a 60 s component beside its wave: 300 records, not 3,000.
TEST(LowCutRuns, AWorkedExampleWithAComponentLeftOutWritesTheFilesOfTheRunWithoutIt) {
    struct Row {
        std::string label;
        std::string folder;
        std::string name;                     // the DATA name
        std::size_t segments;                 // the set-points of a record
        std::string left_out;                 // the COMPONENT line left out
        std::vector<std::string> others;      // the components made
        std::string without;                  // the WAVETYPE block of the run to compare with
        std::size_t records;
    };
    const std::vector<Row> rows = {
        {"the bundled example", "", "EXAMPLE", 20, "HEIGHT=0.02,PERIOD=60",
         {"HEIGHT=0.08,PERIOD=2.0", "HEIGHT=0.04,PERIOD=1.5"},
         multi_chromatic({"HEIGHT=0.08,PERIOD=2.0", "HEIGHT=0.04,PERIOD=1.5"}), 300},
        {"worked job 1, cyclic", "regular-piston", "REGULAR", 1, "HEIGHT=0.02,PERIOD=60", {"HEIGHT=0.08,PERIOD=1.5"},
         "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n", 300},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> all = {row.left_out};
        all.insert(all.end(), row.others.begin(), row.others.end());
        const RunResult with = run_example(row.folder, row.name, multi_chromatic(all));
        EXPECT_EQ(with.exit_status, 0) << with.report;
        EXPECT_EQ(boxes_of(with.report), std::vector<BoxLines>{warning_box({row.left_out})}) << with.report;
        const RunResult without = run_example(row.folder, row.name, row.without);
        ASSERT_EQ(without.exit_status, 0) << without.report;
        const std::string data = row.name + ".DAT";
        ASSERT_EQ(with.files.count(data), 1u);
        EXPECT_EQ(set_points(with.files.at(data)).size(), row.records * row.segments);
        EXPECT_EQ(set_points(without.files.at(data)).size(), row.records * row.segments);
        std::size_t first = 0;
        EXPECT_EQ(largest_difference(with.files.at(data), without.files.at(data), first), 0)
            << "first at value " << first;
        for (const char* extension : {".SEQ", ".IFG", ".STA"}) {
            const std::string file = row.name + extension;
            ASSERT_EQ(with.files.count(file), 1u) << file;
            EXPECT_EQ(with.files.at(file), without.files.at(file)) << file;
        }
    }
}

// Every component of a multi-chromatic wave below the cut: the run stops.
TEST(LowCutRuns, AMultiChromaticWaveWhollyBelowTheCutStops) {
    const RunResult none = run_job({PISTON, "0.6",
                                    "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.01,PERIOD=60\n"
                                    "  COMPONENT,HEIGHT=0.05,PERIOD=75\nEND:WAVETYPE\n"});
    expect_stop(none, "Every component of the MULTI-CHROMATIC wave lies",
                "   Highest, as fitted to the series : 0.166667E-01 Hz (0.104720E+00 rad/s)", true, "every component");
}

// 4096 samples at 0.04 s of a wave that repeats in the 3840 samples that the run uses.
std::string record_of(double period) {
    std::string text;
    for (int i = 0; i < 4096; ++i)
        text += std::to_string(0.05 * std::sin(2.0 * std::numbers::pi * 0.04 * i / period)) + "\n";
    return text;
}

// A record with nothing at or above 0.02 Hz (a wave of 51.2 s, three periods in the series) stops at
// its analysis, after the old IFG file is removed; a record of 3.2 s runs.
TEST(LowCutRuns, ARecordWithNothingAboveTheCutStops) {
    const std::string block = "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,RECORD.ASC\nEND:WAVETYPE\n";
    const RunResult below = run_job({PISTON, "0.6", block, "", {{"RECORD.ASC", record_of(51.2)}}});
    expect_stop(below, "Of the measured record in the ASCII file RECORD.ASC", "", false, "51.2 s");
    const auto boxes = boxes_of(below.report);
    EXPECT_TRUE(!boxes.empty() && holds(boxes[0], "the band that is reproduced holds no wave at or above"))
        << below.report;
    EXPECT_EQ(below.files.count("RUN1.IFG"), 0u) << "removed, as at every stop after the names are compared";
    const RunResult above = run_job({PISTON, "0.6", block, "", {{"RECORD.ASC", record_of(3.2)}}});
    EXPECT_EQ(above.exit_status, 0) << above.report;
    EXPECT_TRUE(boxes_of(above.report).empty()) << above.report;
}

// A cyclic REGULAR wave of 49.5 s at 0.04 s, fitted within 2 s to 1280 samples (51.2 s, 0.0195313 Hz):
// the cut takes the wave as fitted, not as asked (0.0202 Hz), and the run stops with its box.
TEST(LowCutRuns, ARegularWaveFittedBelowTheCutStops) {
    const RunResult r = run_job({PISTON, "0.6", "WAVETYPE,REGULAR\n  HEIGHT,0.01\n  PERIOD,49.5\n  ACCURACY,2\nEND:WAVETYPE\n",
                                 "TIME-STEP,0.04,S\n"});
    expect_stop(r, "The REGULAR wave lies below the lowest frequency",
                "   Wave, as fitted to the series : 0.195313E-01 Hz (0.122718E+00 rad/s)", true, "PERIOD,49.5");
}

// The side-walls worked job as its PREPARE run with a 60 s wave: it makes no steering series, so
// the cut does not stop it; it writes its wave-info file and ends normally.
TEST(LowCutRuns, ASideWallPrepareRunIsNotCut) {
    const std::filesystem::path folder = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "side-walls";
    RunSetup setup;
    std::string command = read_text(folder / "TALVIREN.KDF");
    command = replaced(command, "\nDALRYMPLE,CONTINUED\n", "\nDALRYMPLE,PREPARE\n");
    command = replaced(command, "\nDATA,WALLS,DELETE\n", "\nDATA,PREPARE,DELETE\n");
    command = replaced(command, "PERIOD,1.6", "PERIOD,60");
    setup.command_file = command;
    setup.files = {{"BASIN.POS", read_text(folder / "BASIN.POS")}, {"DEVICE.CNF", read_text(folder / "DEVICE.CNF")}};
    setup.device_cnf.reset();
    setup.output_files = {"SECTION.WVE", "PREPARE.DAT"};
    setup.entry = [] { TALVIREN(); };
    const RunResult r = run_talviren(setup);
    EXPECT_EQ(r.exit_status, 0) << r.report;
    EXPECT_TRUE(boxes_of(r.report).empty()) << r.report;
    ASSERT_EQ(r.files.count("SECTION.WVE"), 1u);
    EXPECT_NE(r.files.at("SECTION.WVE").find("WAVE-INFO"), std::string::npos);
    EXPECT_EQ(r.files.count("PREPARE.DAT"), 0u);
}

// A record of 4096 samples at 0.04 s, each written to DECIMALS decimals: A m at 51.2 s (three
// periods in the 3840 samples that the run uses, 0.0195 Hz) and B m at 3.2 s.
std::string two_wave_record(double a, double b, int decimals) {
    std::string text;
    for (int i = 0; i < 4096; ++i) {
        const double t = 0.04 * i;
        const double x = a * std::sin(2.0 * std::numbers::pi * t / 51.2) + b * std::sin(2.0 * std::numbers::pi * t / 3.2);
        char line[32];
        std::snprintf(line, sizeof line, "%.*f\n", decimals, x);
        text += line;
    }
    return text;
}

// A bimodal seas file of the frequencies 0.01 to 0.50 Hz by 0.01 Hz and twelve directions: the
// same energy in the 0.01 Hz swell and the 0.5 Hz sea, both at 0 degrees.
std::string swell_and_sea() {
    std::string text = "A 0.01 Hz swell beside a 0.5 Hz sea\n\n\n\n\n\n\n\n 50\n";
    for (int k = 1; k <= 50; ++k) text += "      0." + std::string(k < 10 ? "0" : "") + std::to_string(k) + "\n";
    text += "directions\n\n 12\n";
    for (int d = 0; d < 360; d += 30) text += "     " + std::to_string(d) + ".0\n";
    text += "\n\n\n\n\n\n\n0.01, scale\n";
    for (int k = 1; k <= 50; ++k) text += (k == 1 || k == 50 ? "1.0" : "0.0") + std::string(" 0 0 0 0 0 0 0 0 0 0 0\n");
    return text;
}

// The directional piston of 10 m in 4 segments for the bimodal sea.
constexpr std::string_view PADDLE = "WAVEBOARD\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=10\n"
                                    "  SEGMENT,NUMBER=4\n  DIRECTIONAL,YES\n  HINGE,NO\n  DEFLECTION,0.30\n"
                                    "  MINIMUM-ANGLE,0\n  MAX-FREQUENCY,1.5\nEND:WAVEBOARD\nSETPOINT-RESOLUTION,0.0001,M\n";

// The piston with set-points in steps of a whole metre.
constexpr std::string_view COARSE_PISTON = "WAVEBOARD\n  INDICATION,PISTON\n  START,X=0,Y=0\n  END,X=0,Y=1\n"
                                           "  HINGE,NO\n  DEFLECTION,0.25\n  MAX-FREQUENCY,2.0\nEND:WAVEBOARD\n"
                                           "SETPOINT-RESOLUTION,1,M\n";

// FACILITY with set-points in steps of 10 m instead of its own resolution.
std::string in_steps_of_10_m(std::string_view facility) {
    std::string text(facility);
    text.replace(text.find("SETPOINT-RESOLUTION,"), std::string::npos, "SETPOINT-RESOLUTION,10,M\n");
    return text;
}

// Steering data that hold no set-point other than 0 stop with exit status 10 and a box that names
// the wave type as the WAVETYPE line writes it (TMA-SPECTRUM and BIMODALSEAS too), the lowest
// frequency of the steering and the set-point resolution: the earlier
// data, SEQ and STA files stay as they were, no temporary file is left, and the old IFG file is gone
// (removed at the start of every run). A run with one set-point other than 0 is not stopped.
TEST(LowCutRuns, SteeringDataOfOnlyZerosStop) {
    struct Row {
        std::string label;
        Job job;
        std::string wave;          // the box's first line; "" where the run ends normally
        std::string resolution;    // the box's resolution
    };
    const std::string record = "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04,SCALE=1\n  DATAFILE,REC.ASC\nEND:WAVETYPE\n";
    const std::string dt_004 = "TIME-STEP,0.04,S\n";
    const std::string dt_01 = "TIME-STEP,0.1,S\n";
    auto jonswap = [](const std::string& hm0, const std::string& fp, const std::string& duration) {
        return "WAVETYPE,JONSWAP-SPECTRUM\n  HM0," + hm0 + "\n  PEAK,FP=" + fp + "\n  DURATION," + duration +
               "\nEND:WAVETYPE\n";
    };
    const std::string coarse_piston = in_steps_of_10_m(PISTON);
    const std::string coarse_paddle = in_steps_of_10_m(PADDLE);
    const std::string bimodal =
        "WAVETYPE,BIMODALSEAS\n  BIMODALSEAS-FILE,SEA.BMS\n  HM0,0.10\n  DURATION,0:02:00\nEND:WAVETYPE\n";
    const std::vector<Row> rows = {
        {"TMA 0.1 m at 0.5 Hz, steps of 10 m",
         {coarse_piston, "0.6",
          "WAVETYPE,TMA-SPECTRUM\n  HM0,0.1\n  PEAK,FP=0.5\n  DURATION,0:02:00\nEND:WAVETYPE\n", dt_004},
         "TMA-SPECTRUM", "0.100000E+02"},
        {"BIMODALSEAS of 0.1 m, steps of 10 m", {coarse_paddle, "0.8", bimodal, dt_004, {{"SEA.BMS", swell_and_sea()}}},
         "BIMODALSEAS", "0.100000E+02"},
        {"0.04 m at 51.2 s, to 5 decimals", {PISTON, "0.6", record, dt_004, {{"REC.ASC", two_wave_record(0.04, 0, 5)}}},
         "MEASUREMENT", "0.100000E-03"},
        {"JONSWAP 0.01 m, peak 0.004 Hz", {PISTON, "0.6", jonswap("0.01", "0.004", "0:20:00"), dt_01},
         "JONSWAP-SPECTRUM", "0.100000E-03"},
        {"PRESCRIBED 0.03 to 0.1 rad/s",
         {PISTON, "0.6",
          "WAVETYPE,PRESCRIBED-SPECTRUM\n  HM0,0.05\n  DENSITY,SEED\n    0.03,1.0\n    0.1,1.0\n  END:DENSITY\n"
          "  DURATION,0:20:00\nEND:WAVETYPE\n",
          dt_01 + "RADIAL-FREQUENCY,YES\n"},
         "PRESCRIBED-SPECTRUM", "0.100000E-03"},
        {"REGULAR 0.01 m at 2 s, steps of 1 m", {COARSE_PISTON, "0.6", regular("2")}, "REGULAR", "0.100000E+01"},
        {"JONSWAP peak 0.021 Hz", {PISTON, "0.6", jonswap("0.01", "0.021", "0:10:00"), dt_01}, "", ""},
        {"JONSWAP peak 0.025 Hz", {PISTON, "0.6", jonswap("0.01", "0.025", "0:10:00"), dt_01}, "", ""},
        {"a 0.01 Hz swell beside a 0.5 Hz sea", {PADDLE, "0.8", bimodal, dt_004, {{"SEA.BMS", swell_and_sea()}}}, "", ""},
        {"0.04 m at 51.2 s beside 0.2 mm at 3.2 s",
         {PISTON, "0.6", record, dt_004, {{"REC.ASC", two_wave_record(0.04, 0.0002, 6)}}}, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const RunResult r = run_job(row.job);
        if (row.wave.empty()) {
            EXPECT_EQ(r.exit_status, 0) << r.report;
            const std::vector<int> x = set_points(r.files.at("RUN1.DAT"));
            EXPECT_TRUE(std::any_of(x.begin(), x.end(), [](int v) { return v != 0; }));
            continue;
        }
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const auto boxes = boxes_of(r.report);
        EXPECT_EQ(boxes.size(), 1u) << r.report;
        const BoxLines stop = {"",
                               "The steering data of the " + row.wave + " wave type",
                               "hold no set-point other than 0 on any board:",
                               "what the steering makes of the wave (nothing",
                               "below its lowest frequency) rounds to 0 at the",
                               "set-point resolution of the facility:",
                               "   Lowest frequency of steering : 0.200000E-01 Hz (0.125664E+00 rad/s)",
                               "   Set-point resolution         : " + row.resolution,
                               "No wave would be generated.",
                               "",
                               "Please correct."};
        if (!boxes.empty()) {
            EXPECT_EQ(boxes[0], stop);
        }
        for (const RunFile& f : EARLIER_RUN) {
            if (f.name == "RUN1.IFG") continue;
            const auto kept = r.files.find(f.name);
            EXPECT_TRUE(kept != r.files.end() && kept->second == f.content) << f.name << " as it was";
        }
        EXPECT_EQ(r.files.count("RUN1.IFG"), 0u) << "removed at the start of the run";
        for (const std::string& name : r.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
}

// The wave series of SIGNAL WAVE-WANTED and WAVE-TO-GENERATE is not cut: a 60 s wave runs. Nor is
// it steering data: a 2 s wave on a piston whose set-points go in steps of 1 m, whose steering
// would hold only zeros, runs and writes its wave.
TEST(LowCutRuns, AWaveSeriesIsNotCut) {
    for (const std::string kind : {"WAVE-WANTED", "WAVE-TO-GENERATE"}) {
        for (const auto& [facility, period] : {std::pair{PISTON, "60"}, std::pair{COARSE_PISTON, "2"}}) {
            SCOPED_TRACE(kind + " at " + period + " s");
            const RunResult r = run_job({facility, "0.6", regular(period), "SIGNAL," + kind + ",ASCII\n"});
            EXPECT_EQ(r.exit_status, 0) << r.report;
            EXPECT_TRUE(boxes_of(r.report).empty()) << r.report;
            EXPECT_NE(r.files.at("RUN1.DAT").find("4.99999989E-03"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace ruvo::test
