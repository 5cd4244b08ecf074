// Whole runs against the steering's low cut, which leaves out of every steering series each
// component below 0.02 Hz of the frequency the run uses (after the cyclic fit), whatever the
// facility's MIN-FREQUENCY says: a run whose whole wave the cut takes stops with a box before any
// output is written; a multi-chromatic component it takes beside others that stay is told, and the
// run goes on; steering data that hold no set-point other than 0 (every wave cut, or what is left
// rounding to 0 at the set-point resolution) stop before the outputs take their names; a wave
// series (SIGNAL WAVE-...) makes no steering series, and runs. A side-wall PREPARE run leaves out
// what its CONTINUED run leaves out; the CONTINUED run gives each block of its results file to the
// nearest component within that component's own reach; two components made at one frequency stop
// a side-wall run.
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
// COMMAND with BLOCK in place of its WAVETYPE block.
std::string with_block(std::string command, const std::string& block) {
    const std::string end = "END:WAVETYPE\n";
    const std::size_t first = command.find("WAVETYPE,");
    const std::size_t last = command.find(end);
    EXPECT_TRUE(first != std::string::npos && last != std::string::npos) << command;
    if (first != std::string::npos && last != std::string::npos)
        command.replace(first, last + end.size() - first, block);
    return command;
}

// The run of COMMAND in a copy of FOLDER's files, TALVIREN.KDF and DEVICE.CNF aside, where FILES
// take the place of those of their names; OUTPUTS are returned.
RunResult run_in_folder(const std::filesystem::path& from, const std::string& command, std::vector<RunFile> files,
                        std::vector<std::string> outputs) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    for (const auto& entry : std::filesystem::directory_iterator(from)) {
        const std::string file = entry.path().filename().string();
        const bool given = std::any_of(files.begin(), files.end(), [&file](const RunFile& f) { return f.name == file; });
        if (entry.is_regular_file() && file != "TALVIREN.KDF" && file != "DEVICE.CNF" && !given)
            setup.files.push_back({file, read_text(entry.path())});
    }
    setup.files.insert(setup.files.end(), files.begin(), files.end());
    setup.output_files = std::move(outputs);
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

RunResult run_example(const std::string& folder, const std::string& name, const std::string& block,
                      const std::string& directives = "") {
    const std::filesystem::path from = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / folder;
    std::vector<std::string> outputs;
    for (const char* extension : {".DAT", ".SEQ", ".IFG", ".STA"}) outputs.push_back(name + extension);
    return run_in_folder(from, directives + with_block(read_text(from / "TALVIREN.KDF"), block), {}, outputs);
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

// Worked job 1 for 5 minutes with COMPONENTS as a multi-chromatic wave.
std::string job_1_for_5_minutes(const std::vector<std::string>& components) {
    return multi_chromatic(components, "  DURATION,0:05:00\n");
}

// The outputs of two runs of worked job 1 are the same.
void expect_same_outputs(const RunResult& with, const RunResult& without) {
    for (const std::string name : {"REGULAR.DAT", "REGULAR.SEQ", "REGULAR.IFG", "REGULAR.STA"}) {
        ASSERT_EQ(with.files.count(name), 1u) << name;
        ASSERT_EQ(without.files.count(name), 1u) << name;
        EXPECT_TRUE(with.files.at(name) == without.files.at(name)) << name;
    }
}

// A component below the cut goes only where the run without those left out before it would leave
// it out too: one below the cut that a fit with it pulls a 50 s component (0.02 Hz, on the cut)
// below leaves that component in, and the run writes the files of the run without it. Of two below
// the cut the lowest goes first, and the other's box shows the frequency of the series fitted
// without the first, as the run without the first shows it.
TEST(LowCutRuns, AComponentIsLeftOutOnlyWhereTheRunWithoutThoseBeforeItLeavesItOut) {
    const std::string made = "HEIGHT=0.06,PERIOD=1.5";
    for (const std::string low : {"65", "51", "52", "85", "95"}) {
        for (const std::string fifty : {"PERIOD=50", "FREQUENCY=0.02"}) {
            SCOPED_TRACE(low + " s beside " + fifty);
            const std::string left_out = "HEIGHT=0.02,PERIOD=" + low;
            const std::vector<std::string> others = {"HEIGHT=0.005," + fifty, made};
            std::vector<std::string> all = {left_out};
            all.insert(all.end(), others.begin(), others.end());
            const RunResult with = run_example("regular-piston", "REGULAR", job_1_for_5_minutes(all));
            EXPECT_EQ(with.exit_status, 0) << with.report;
            const auto boxes = boxes_of(with.report);
            ASSERT_EQ(boxes.size(), 1u) << with.report;
            EXPECT_TRUE(holds(boxes[0], "    COMPONENT," + left_out)) << with.report;
            const RunResult without = run_example("regular-piston", "REGULAR", job_1_for_5_minutes(others));
            ASSERT_EQ(without.exit_status, 0) << without.report;
            EXPECT_TRUE(boxes_of(without.report).empty()) << without.report;
            expect_same_outputs(with, without);
        }
    }
    // 95 s and 60 s below the cut: the 95 s wave goes first; the 60 s wave, fitted without it, too.
    const std::string ninety_five = "HEIGHT=0.02,PERIOD=95";
    const std::string sixty = "HEIGHT=0.005,PERIOD=60";
    const RunResult both = run_example("regular-piston", "REGULAR", job_1_for_5_minutes({ninety_five, sixty, made}));
    EXPECT_EQ(both.exit_status, 0) << both.report;
    const RunResult sixty_only = run_example("regular-piston", "REGULAR", job_1_for_5_minutes({sixty, made}));
    EXPECT_EQ(sixty_only.exit_status, 0) << sixty_only.report;
    const auto boxes = boxes_of(both.report);
    ASSERT_EQ(boxes.size(), 2u) << both.report;
    EXPECT_TRUE(holds(boxes[0], "    COMPONENT," + ninety_five)) << both.report;
    EXPECT_EQ(boxes_of(sixty_only.report), std::vector<BoxLines>{boxes[1]}) << both.report;
    expect_same_outputs(both, sixty_only);
}

// Of the components below the cut that the series puts at one frequency (the same whole periods),
// the one asked at the lowest frequency in Hz goes first, whichever line comes first and however
// it is given: worked job 1 with 49.99 s (0.020004 Hz as asked) and 50.02 s (0.019992 Hz) beside its
// 1.5 s wave, both fitted to 0.0199890 Hz at ACCURACY,0.05, leaves out the 50.02 s component alone,
// in either order, and writes the files of the run without it. So too with FREQUENCY=0.1256 under
// RADIAL-FREQUENCY,YES (0.019990 Hz, the lower, although the number written is the larger) and at
// ACCURACY,0.3, CYCLIC. At ACCURACY,3 both 64 s and 66 s are fitted to 0.015 Hz: the 66 s component
// goes first, and the 64 s one, fitted without it to 1/64 Hz, goes next: the files are those of the
// 1.5 s wave alone.
TEST(LowCutRuns, OfComponentsAtOneFrequencyTheOneAskedLowestGoesFirstInEitherOrder) {
    const std::string made = "HEIGHT=0.06,PERIOD=1.5";
    struct Row {
        std::string label;
        std::string directives;
        std::string first, second;   // the two components below the cut, in one of the orders
        std::string lines;           // further lines of the WAVETYPE block
        std::vector<Told> told;      // those left out, with the frequency of each box
        std::string kept;            // the one of the two that is made; "" when none is
    };
    const std::string five_minutes = "  DURATION,0:05:00\n";
    const std::string fitted = "Wave, as fitted to the series : ";
    const std::vector<Row> rows = {
        {"49.99 s and 50.02 s", "", "HEIGHT=0.004,PERIOD=49.99", "HEIGHT=0.005,PERIOD=50.02",
         "  ACCURACY,0.05\n" + five_minutes,
         {{"HEIGHT=0.005,PERIOD=50.02", fitted + "0.199890E-01 Hz (0.125595E+00 rad/s)"}}, "HEIGHT=0.004,PERIOD=49.99"},
        {"49.99 s and 0.1256 rad/s", "RADIAL-FREQUENCY,YES\n", "HEIGHT=0.004,PERIOD=49.99",
         "HEIGHT=0.005,FREQUENCY=0.1256", "  ACCURACY,0.05\n" + five_minutes,
         {{"HEIGHT=0.005,FREQUENCY=0.1256", fitted + "0.199890E-01 Hz (0.125595E+00 rad/s)"}},
         "HEIGHT=0.004,PERIOD=49.99"},
        {"49.98 s and 50.03 s, CYCLIC", "", "HEIGHT=0.005,PERIOD=49.98", "HEIGHT=0.004,PERIOD=50.03", "  ACCURACY,0.3\n",
         {{"HEIGHT=0.004,PERIOD=50.03", fitted + "0.198929E-01 Hz (0.124991E+00 rad/s)"}}, "HEIGHT=0.005,PERIOD=49.98"},
        {"64 s and 66 s", "", "HEIGHT=0.01,PERIOD=64", "HEIGHT=0.01,PERIOD=66", "  ACCURACY,3\n" + five_minutes,
         {{"HEIGHT=0.01,PERIOD=66", fitted + "0.150000E-01 Hz (0.942478E-01 rad/s)"},
          {"HEIGHT=0.01,PERIOD=64", fitted + "0.156250E-01 Hz (0.981748E-01 rad/s)"}},
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string alone = "WAVETYPE,REGULAR\n  HEIGHT,0.06\n  PERIOD,1.5\n" + row.lines + "END:WAVETYPE\n";
        const RunResult without = run_example(
            "regular-piston", "REGULAR", row.kept.empty() ? alone : multi_chromatic({row.kept, made}, row.lines),
            row.directives);
        ASSERT_EQ(without.exit_status, 0) << without.report;
        for (const auto& [a, b] : {std::pair{row.first, row.second}, std::pair{row.second, row.first}}) {
            SCOPED_TRACE(a + " first");
            const RunResult with =
                run_example("regular-piston", "REGULAR", multi_chromatic({a, b, made}, row.lines), row.directives);
            EXPECT_EQ(with.exit_status, 0) << with.report;
            // The boxes stand in the order of the COMPONENT lines.
            std::vector<BoxLines> boxes;
            for (const std::string& component : {a, b})
                for (const Told& told : row.told)
                    if (told.component == component) boxes.push_back(warning_box(told));
            EXPECT_EQ(boxes_of(with.report), boxes) << with.report;
            expect_same_outputs(with, without);
        }
    }
}

// No series holds two components below the cut (130 s and 170.3 s within the program's largest
// series): as no other component would stay, none is left out, and the run stops with the box of
// the series that cannot be made.
TEST(LowCutRuns, TwoComponentsBelowTheCutThatNoSeriesHoldsStopWithTheSampleLimit) {
    const RunResult r = run_example("regular-piston", "REGULAR",
                                    job_1_for_5_minutes({"HEIGHT=0.02,PERIOD=130", "HEIGHT=0.02,PERIOD=170.3"}));
    EXPECT_EQ(r.exit_status, 10) << r.report;
    const auto boxes = boxes_of(r.report);
    ASSERT_EQ(boxes.size(), 1u) << r.report;
    EXPECT_TRUE(holds(boxes[0], "The sine series that closes on itself with the")) << r.report;
    EXPECT_TRUE(holds(boxes[0], "program can handle (")) << r.report;
}

// The side-walls worked job with BLOCK for its WAVETYPE block: its PREPARE run (which writes
// SECTION.WVE), or its CONTINUED run with RESULTS as SECTION.DAL ("": the job's own). EXTRA stands
// after its first line.
RunResult run_side_walls(bool prepare, const std::string& block, const std::string& results = "",
                         const std::string& extra = "") {
    const std::filesystem::path from = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "side-walls";
    std::string command = with_block(read_text(from / "TALVIREN.KDF"), block);
    command = replaced(command, "\nDEPTH,0.80\n", "\nDEPTH,0.80\n" + extra);
    if (prepare) {
        command = replaced(command, "\nDALRYMPLE,CONTINUED\n", "\nDALRYMPLE,PREPARE\n");
        command = replaced(command, "\nDATA,WALLS,DELETE\n", "\nDATA,PREPARE,DELETE\n");
        return run_in_folder(from, command, {}, {"SECTION.WVE", "PREPARE.DAT", "PREPARE.SEQ"});
    }
    std::vector<RunFile> files;
    if (!results.empty()) files.push_back({"SECTION.DAL", results});
    return run_in_folder(from, command, files, {"WALLS.DAT", "WALLS.SEQ", "WALLS.IFG", "WALLS.STA"});
}

// The lines of the wave block of a wave-info file.
std::vector<std::string> wave_lines(const std::string& wave_info) {
    std::vector<std::string> lines;
    bool in = false;
    for (const std::string& line : lines_of(wave_info)) {
        if (line == "END:WAVE-INFO") in = false;
        if (in) lines.push_back(line);
        if (line == "WAVE-INFO") in = true;
    }
    return lines;
}

// The frequency (the first field) of each line of the wave block of WAVE_INFO.
std::vector<std::string> wave_frequencies(const std::string& wave_info) {
    std::vector<std::string> frequencies;
    for (const std::string& line : wave_lines(wave_info)) {
        std::string f = line.substr(0, line.find(','));
        f.erase(0, f.find_first_not_of(' '));
        frequencies.push_back(f);
    }
    return frequencies;
}

// The block at the frequency F of a side-wall results file that gives modes 1 and 2, as the worked
// job's does, of the amplitude AMPLITUDE (in columns 7-18), and the further mode lines MORE.
std::string block_at(const std::string& f, const std::string& amplitude = "2.50000E-02", const std::string& more = "") {
    return "FREQUENCY," + f + "\n    1  " + amplitude + "   343.1250   -12.8000\n    2  " + amplitude +
           "    16.8750    12.8000\n" + more;
}

// The DPHASE-MODE block of the worked job's results file and BLOCKS.
std::string results_of(const std::vector<std::string>& blocks) {
    std::string text = "DPHASE-MODE\n11.25\n-11.25\n";
    for (const std::string& block : blocks) text += block;
    return text;
}

// A side-wall results file with the worked job's block at each of FREQUENCIES.
std::string results_at(const std::vector<std::string>& frequencies) {
    std::vector<std::string> blocks;
    for (const std::string& f : frequencies) blocks.push_back(block_at(f));
    return results_of(blocks);
}

// The outputs of two CONTINUED runs of the side-walls job are the same.
void expect_same_walls_outputs(const RunResult& with, const RunResult& without) {
    for (const std::string name : {"WALLS.DAT", "WALLS.SEQ", "WALLS.IFG", "WALLS.STA"}) {
        ASSERT_EQ(with.files.count(name), 1u) << name;
        ASSERT_EQ(without.files.count(name), 1u) << name;
        EXPECT_TRUE(with.files.at(name) == without.files.at(name)) << name;
    }
}

// The frequency rows of the overview of a CONTINUED run's report.
std::vector<std::string> frequency_overview(const std::string& report) {
    std::vector<std::string> rows;
    bool in = false;
    for (const std::string& line : lines_of(report)) {
        if (in && line.rfind(" -----------", 0) == 0) continue;
        if (in && (line.empty() || line[0] == ' ' || line.find("E") == std::string::npos)) {
            if (!rows.empty()) break;
            continue;
        }
        if (in) rows.push_back(line);
        if (line == "Overview of used/not-used frequencies") in = true;
    }
    return rows;
}

// A side-wall PREPARE run leaves out what its CONTINUED run leaves out, with the same box, and
// lists the others in its wave-info file at the frequencies that the CONTINUED run fits them to:
// the CONTINUED run that answers that file writes the files of the pair of runs without the
// component. So too a CYCLIC wave, whose series with the 60 s component the maximum duration does
// not hold, and a PREPARE run of SIGNAL WAVE-TO-GENERATE.
TEST(LowCutRuns, ASideWallPrepareRunLeavesOutWhatItsContinuedRunLeavesOut) {
    struct Row {
        std::string label;
        std::string left_out;
        std::vector<std::string> others;
        std::string lines;
    };
    const std::vector<Row> rows = {
        {"65 s beside 2.0 s and 1.995 s, DURATION", "HEIGHT=0.02,PERIOD=65",
         {"HEIGHT=0.1,PERIOD=2.0", "HEIGHT=0.05,PERIOD=1.995"}, "  DURATION,0:05:00\n"},
        {"60 s beside 1.6 s and 2.1 s, CYCLIC", "HEIGHT=0.02,PERIOD=60",
         {"HEIGHT=0.1,PERIOD=1.6", "HEIGHT=0.05,PERIOD=2.1"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        std::vector<std::string> all = {row.left_out};
        all.insert(all.end(), row.others.begin(), row.others.end());
        const RunResult prepared = run_side_walls(true, multi_chromatic(all, row.lines));
        EXPECT_EQ(prepared.exit_status, 0) << prepared.report;
        const auto boxes = boxes_of(prepared.report);
        EXPECT_EQ(boxes, std::vector<BoxLines>{warning_box({row.left_out, boxes.empty() ? "" : boxes[0][8].substr(3)})})
            << prepared.report;
        const RunResult prepared_without = run_side_walls(true, multi_chromatic(row.others, row.lines));
        ASSERT_EQ(prepared_without.exit_status, 0) << prepared_without.report;
        ASSERT_EQ(prepared.files.count("SECTION.WVE"), 1u);
        EXPECT_EQ(prepared.files.at("SECTION.WVE"), prepared_without.files.at("SECTION.WVE"));
        EXPECT_EQ(prepared.files.count("PREPARE.DAT"), 0u);

        const std::vector<std::string> listed = wave_frequencies(prepared.files.at("SECTION.WVE"));
        EXPECT_EQ(listed.size(), row.others.size());
        const RunResult continued = run_side_walls(false, multi_chromatic(all, row.lines), results_at(listed));
        EXPECT_EQ(continued.exit_status, 0) << continued.report;
        EXPECT_EQ(boxes_of(continued.report), boxes) << continued.report;
        const RunResult continued_without =
            run_side_walls(false, multi_chromatic(row.others, row.lines), results_at(listed));
        ASSERT_EQ(continued_without.exit_status, 0) << continued_without.report;
        expect_same_walls_outputs(continued, continued_without);
        const std::vector<std::string> overview = frequency_overview(continued.report);
        ASSERT_EQ(overview.size(), all.size()) << continued.report;
        EXPECT_EQ(overview[0].substr(12), "   NO") << "the component left out has no block";
    }
    // Whatever its SIGNAL, a PREPARE run decides alike.
    const std::string block = multi_chromatic({rows[0].left_out, rows[0].others[0], rows[0].others[1]}, rows[0].lines);
    const RunResult generated = run_side_walls(true, block, "", "SIGNAL,WAVE-TO-GENERATE,ASCII\n");
    EXPECT_EQ(generated.exit_status, 0) << generated.report;
    EXPECT_EQ(boxes_of(generated.report).size(), 1u) << generated.report;
    EXPECT_EQ(generated.files.count("SECTION.WVE") ? generated.files.at("SECTION.WVE") : "",
              run_side_walls(true, block).files.at("SECTION.WVE"));
}

// What would stop the CONTINUED run on the low cut stops its PREPARE run with the same box, and no
// wave-info file takes its name.
TEST(LowCutRuns, ASideWallPrepareRunStopsWhereItsContinuedRunStops) {
    const std::string for_5_minutes = "  DURATION,0:05:00\n";
    for (const std::string& block :
         {"WAVETYPE,REGULAR\n  HEIGHT,0.01\n  PERIOD,65\n" + for_5_minutes + "END:WAVETYPE\n",
          multi_chromatic({"HEIGHT=0.01,PERIOD=60", "HEIGHT=0.05,PERIOD=75"}, for_5_minutes)}) {
        SCOPED_TRACE(block);
        const RunResult prepared = run_side_walls(true, block);
        EXPECT_EQ(prepared.exit_status, 10) << prepared.report;
        EXPECT_EQ(prepared.files.count("SECTION.WVE"), 0u);
        for (const std::string& name : prepared.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        const auto boxes = boxes_of(prepared.report);
        ASSERT_EQ(boxes.size(), 1u) << prepared.report;
        EXPECT_TRUE(holds(boxes[0], "below the lowest frequency")) << prepared.report;
        const RunResult continued = run_side_walls(false, block);
        EXPECT_EQ(continued.exit_status, 10) << continued.report;
        EXPECT_EQ(boxes_of(continued.report), boxes) << continued.report;
    }
}

// A CONTINUED run matches the blocks of its results file with a tolerance from the components it
// makes alone, a kept component before one left out. A block at the frequency of a component
// left out (as a wave-info file of an earlier version listed it) is read, serves nothing and is
// shown as left out; one near no kept component stops the run with a box that points at the
// PREPARE run, where the run leaves components out.
TEST(LowCutRuns, AContinuedRunReadsTheBlocksOfComponentsLeftOut) {
    const std::string low = "HEIGHT=0.02,PERIOD=65";
    const std::vector<std::string> others = {"HEIGHT=0.1,PERIOD=2.0", "HEIGHT=0.05,PERIOD=1.995"};
    const std::string lines = "  DURATION,0:05:00\n";
    const std::string block = multi_chromatic({low, others[0], others[1]}, lines);
    const RunResult prepared = run_side_walls(true, multi_chromatic(others, lines));
    ASSERT_EQ(prepared.exit_status, 0) << prepared.report;
    const std::vector<std::string> kept = wave_frequencies(prepared.files.at("SECTION.WVE"));
    ASSERT_EQ(kept.size(), 2u);
    const RunResult without = run_side_walls(false, multi_chromatic(others, lines), results_at(kept));
    ASSERT_EQ(without.exit_status, 0) << without.report;

    // The 65 s component's block at its frequency in the series of every component.
    const RunResult with_block = run_side_walls(false, block, results_at({"0.0153845", kept[0], kept[1]}));
    EXPECT_EQ(with_block.exit_status, 0) << with_block.report;
    expect_same_walls_outputs(with_block, without);
    const std::vector<std::string> overview = frequency_overview(with_block.report);
    ASSERT_EQ(overview.size(), 3u) << with_block.report;
    EXPECT_EQ(overview[0], "0.153845E-01  left out");
    EXPECT_EQ(overview[1].substr(12), "  YES");

    // One component made: every block lies within its tolerance, yet the left-out one's goes to it.
    const RunResult one_kept = run_side_walls(false, multi_chromatic({low, others[0]}, lines),
                                              results_at({"0.0153845", "0.5"}));
    EXPECT_EQ(one_kept.exit_status, 0) << one_kept.report;
    EXPECT_EQ(frequency_overview(one_kept.report).at(0), "0.153845E-01  left out") << one_kept.report;

    // The blocks of a wave-info file of an earlier version, every component fitted: the 1.995 s
    // wave's lies 1.43E-4 Hz from its frequency now, beyond a tenth of the distance of the two kept.
    const RunResult earlier = run_side_walls(false, block, results_at({"0.0153845", "0.4999952", "0.5012455"}));
    EXPECT_EQ(earlier.exit_status, 10) << earlier.report;
    const auto boxes = boxes_of(earlier.report);
    ASSERT_EQ(boxes.size(), 2u) << earlier.report;
    EXPECT_TRUE(holds(boxes[1], "but the frequency 0.501245E+00 in file")) << earlier.report;
    EXPECT_TRUE(holds(boxes[1], "file written by an earlier run may need its")) << earlier.report;
    EXPECT_TRUE(holds(boxes[1], "PREPARE run again.")) << earlier.report;
    // Without a component left out, the box is as it was.
    const RunResult no_match = run_side_walls(false, multi_chromatic(others, lines), results_at({kept[0], "0.6"}));
    EXPECT_EQ(no_match.exit_status, 10) << no_match.report;
    const auto plain = boxes_of(no_match.report);
    ASSERT_EQ(plain.size(), 1u) << no_match.report;
    EXPECT_TRUE(holds(plain[0], "frequency component.")) << no_match.report;
    EXPECT_FALSE(holds(plain[0], "PREPARE run again.")) << no_match.report;
}

// A CONTINUED run gives each block of its results file to the nearest component, one that it makes
// before one that the low cut leaves out at the same distance. A component made takes a block within
// a tenth of the smallest distance between the components made (any block, where one is made), as
// the run without the others; one left out only within a tenth of the smallest distance above 0
// between any two components, and one block for each component left out at a frequency. So a block
// at 0.2 Hz beside a 65 s component left out and a 2.0 s one made is no component's; a block
// 1E-3 Hz above a 45 s component made serves it, though it lies further from it than a tenth of the
// 6.8E-3 Hz between it and the 65 s component; two blocks at the frequency of 64 s, left out twice,
// serve one each, and a third stops the run. The mode lines of a block of a component left out are
// checked as any others.
TEST(LowCutRuns, AContinuedRunGivesABlockToTheNearestComponentWithinItsOwnReach) {
    const std::string lines = "  DURATION,0:05:00\n";
    const std::string sixty_five = "HEIGHT=0.02,PERIOD=65";
    const std::string forty_five = "HEIGHT=0.002,PERIOD=45";
    const std::string two = "HEIGHT=0.1,PERIOD=2.0";
    const std::string sixty_four = "HEIGHT=0.02,PERIOD=64";
    const std::string one_six = "HEIGHT=0.05,PERIOD=1.6";
    // The 45 s wave's blocks, small enough for the piston's stroke.
    const std::string small = "2.50000E-04";
    struct Row {
        std::string label;
        std::vector<std::string> components;
        std::vector<std::string> blocks;
        std::vector<std::string> overview;   // the frequency rows of a run that ends normally
        std::vector<std::string> refused;    // lines of the box of a run that stops
        std::vector<std::string> made = {};  // the components of the run without those left out
        std::vector<std::string> made_blocks = {};
    };
    const std::vector<Row> rows = {
        {"a block at 0.2 Hz beside 65 s left out and 2.0 s made",
         {sixty_five, two},
         {block_at("0.2"), block_at("0.5")},
         {},
         {"but the frequency 0.200000E+00 in file", "SECTION.DAL is no", "frequency component."}},
        {"a block 1E-3 Hz above the 45 s component made",
         {sixty_five, forty_five, two},
         {block_at("0.0153845"), block_at("0.0232222", small), block_at("0.5")},
         {"0.153845E-01  left out", "0.222222E-01  YES", "0.500000E+00  YES"},
         {},
         {forty_five, two},
         {block_at("0.0232222", small), block_at("0.5")}},
        {"a second block at the frequency of the one component left out",
         {sixty_five, two},
         {block_at("0.0153845"), block_at("0.0153845"), block_at("0.5")},
         {},
         {"but the frequency 0.153845E-01 in file", "SECTION.DAL has more", "frequency blocks."}},
        {"mode 3 in the block of a component left out",
         {sixty_five, two},
         {block_at("0.0153845", "2.50000E-02", "    3  2.50000E-02    16.8750    12.8000\n"), block_at("0.5")},
         {},
         {" Frequency block 0.153845E-01", "  has the mode number 3, but the DPHASE-MODE block"}},
        {"two blocks at the frequency of 64 s, left out twice",
         {sixty_four, sixty_four, two, one_six},
         {block_at("0.015625"), block_at("0.015625"), block_at("0.5"), block_at("0.6250001")},
         {"0.156250E-01  left out", "0.156250E-01  left out", "0.500000E+00  YES", "0.625000E+00  YES"},
         {},
         {two, one_six},
         {block_at("0.5"), block_at("0.6250001")}},
        {"three blocks at the frequency of 64 s, left out twice",
         {sixty_four, sixty_four, two, one_six},
         {block_at("0.015625"), block_at("0.015625"), block_at("0.015625"), block_at("0.5"), block_at("0.6250001")},
         {},
         {"but the frequency 0.156250E-01 in file", "SECTION.DAL has more", "frequency blocks."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const RunResult r = run_side_walls(false, multi_chromatic(row.components, lines), results_of(row.blocks));
        if (!row.refused.empty()) {
            EXPECT_EQ(r.exit_status, 10) << r.report;
            const std::vector<BoxLines> boxes = boxes_of(r.report);
            ASSERT_FALSE(boxes.empty()) << r.report;
            for (const std::string& line : row.refused) EXPECT_TRUE(holds(boxes.back(), line)) << line << r.report;
            for (const std::string name : {"WALLS.DAT", "WALLS.SEQ", "WALLS.STA"}) EXPECT_EQ(r.files.count(name), 0u);
            continue;
        }
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_EQ(frequency_overview(r.report), row.overview) << r.report;
        const RunResult without = run_side_walls(false, multi_chromatic(row.made, lines), results_of(row.made_blocks));
        ASSERT_EQ(without.exit_status, 0) << without.report;
        expect_same_walls_outputs(r, without);
    }
}

// Two components that a side-wall run makes at one frequency of its series (the same whole periods)
// stop it, PREPARE and CONTINUED alike, before any output takes its name, with one box that names
// them: the side-wall results give one block a frequency, which serves one component only. 2.0 s
// twice, the second at 10 degrees, beside 1.6 s; 1.01 s and 1.0 s, both fitted to 1 Hz at
// ACCURACY,0.05, beside 1.6 s; and two such pairs in one box. Worked job 1, without the side-wall
// method, makes the first wave. Components at one frequency that the low cut leaves out take a
// block each (above).
TEST(LowCutRuns, TwoComponentsMadeAtOneFrequencyStopASideWallRun) {
    const std::string five_minutes = "  DURATION,0:05:00\n";
    const auto box = [](const std::vector<std::string>& named) {
        BoxLines lines = {"", "The side-wall results give one FREQUENCY block",
                          "a frequency, but the series puts components of", "the MULTI-CHROMATIC wave at one frequency:"};
        lines.insert(lines.end(), named.begin(), named.end());
        lines.insert(lines.end(), {"A block serves one component only: give such",
                                   "components as one, or at periods that the fit", "keeps apart (a smaller ACCURACY).",
                                   "", "Please correct."});
        return lines;
    };
    const std::string at_half = "   Frequency, as fitted to the series : 0.500000E+00 Hz (0.314159E+01 rad/s)";
    const std::string at_one = "   Frequency, as fitted to the series : 0.100000E+01 Hz (0.628319E+01 rad/s)";
    const std::string at_1_6 = "   Frequency, as fitted to the series : 0.625000E+00 Hz (0.392699E+01 rad/s)";
    struct Row {
        std::string label;
        std::vector<std::string> components;
        std::string lines;
        std::vector<std::string> blocks;   // the frequencies of the wave-info file's lines
        BoxLines box;
    };
    const std::vector<Row> rows = {
        {"2.0 s twice beside 1.6 s",
         {"HEIGHT=0.1,PERIOD=2.0", "HEIGHT=0.1,PERIOD=2.0,ANGLE=10", "HEIGHT=0.05,PERIOD=1.6"},
         five_minutes,
         {"0.5", "0.5", "0.6250001"},
         box({"    COMPONENT,HEIGHT=0.1,PERIOD=2.0", "    COMPONENT,HEIGHT=0.1,PERIOD=2.0,ANGLE=10", at_half})},
        {"1.01 s and 1.0 s beside 1.6 s, ACCURACY,0.05",
         {"HEIGHT=0.1,PERIOD=1.6", "HEIGHT=0.1,PERIOD=1.01", "HEIGHT=0.05,PERIOD=1.0"},
         "  ACCURACY,0.05\n" + five_minutes,
         {"0.6250001", "1.0", "1.0"},
         box({"    COMPONENT,HEIGHT=0.1,PERIOD=1.01", "    COMPONENT,HEIGHT=0.05,PERIOD=1.0", at_one})},
        {"2.0 s twice and 1.6 s twice",
         {"HEIGHT=0.05,PERIOD=1.6", "HEIGHT=0.1,PERIOD=2.0", "HEIGHT=0.05,PERIOD=1.6", "HEIGHT=0.1,PERIOD=2.0"},
         five_minutes,
         {"0.6250001", "0.5", "0.6250001", "0.5"},
         box({"    COMPONENT,HEIGHT=0.05,PERIOD=1.6", "    COMPONENT,HEIGHT=0.05,PERIOD=1.6", at_1_6,
              "    COMPONENT,HEIGHT=0.1,PERIOD=2.0", "    COMPONENT,HEIGHT=0.1,PERIOD=2.0", at_half})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        const std::string block = multi_chromatic(row.components, row.lines);
        const RunResult prepared = run_side_walls(true, block);
        EXPECT_EQ(prepared.exit_status, 10) << prepared.report;
        EXPECT_EQ(boxes_of(prepared.report), std::vector<BoxLines>{row.box}) << prepared.report;
        EXPECT_EQ(prepared.files.count("SECTION.WVE"), 0u);
        for (const std::string& name : prepared.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
        // The results that answer every line of the wave-info file an earlier version wrote.
        const RunResult continued = run_side_walls(false, block, results_at(row.blocks));
        EXPECT_EQ(continued.exit_status, 10) << continued.report;
        EXPECT_EQ(boxes_of(continued.report), std::vector<BoxLines>{row.box}) << continued.report;
        for (const std::string name : {"WALLS.DAT", "WALLS.SEQ", "WALLS.IFG", "WALLS.STA"})
            EXPECT_EQ(continued.files.count(name), 0u) << name;
        for (const std::string& name : continued.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    }
    const RunResult flume = run_example("regular-piston", "REGULAR",
                                        multi_chromatic({"HEIGHT=0.1,PERIOD=2.0", "HEIGHT=0.1,PERIOD=2.0",
                                                         "HEIGHT=0.05,PERIOD=1.6"}, five_minutes));
    EXPECT_EQ(flume.exit_status, 0) << flume.report;
    EXPECT_TRUE(boxes_of(flume.report).empty()) << flume.report;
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
