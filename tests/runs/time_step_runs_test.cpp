// Whole runs against the time step of a sine wave. A REGULAR or MULTI-CHROMATIC component whose
// frequency, as fitted to the series, lies at or above half the sampling rate cannot be held by the
// series (its samples are those of the wave folded back to 1/TIME-STEP less its frequency): the run
// stops with a box before any output takes its name, whatever the run writes. With SECOND-ORDER,YES
// the box of a coarse time step names the highest frequency the series holds, as fitted, and a limit
// of TIME-STEP below which the same job never gets the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

// What an earlier run of worked job 1's DATA name left: a stop keeps every file of it.
const std::vector<RunFile> EARLIER_RUN = {{"REGULAR.DAT", "old data"},
                                          {"REGULAR.SEQ", "old descriptor"},
                                          {"REGULAR.IFG", "old ifg"},
                                          {"REGULAR.STA", "old sta"}};

// A flap for worked job 1's 0.6 m of water, in place of its piston.
constexpr std::string_view FLAP = "WAVEBOARD\n  INDICATION,FLAP\n  START,X=0,Y=0\n  END,X=0,Y=1\n  HINGE,0.1\n"
                                  "  DRIVING-TYPE,ANGLE,DEGREE\n  DEFLECTION,30\n  MAX-FREQUENCY,2.0\nEND:WAVEBOARD\n"
                                  "SETPOINT-RESOLUTION,0.0001,M\n";

struct Job {
    std::string dt;                          // TIME-STEP, s
    std::string block;                       // the WAVETYPE block
    std::string extra = "";                  // further general directives
    std::string max_frequency = "5.0";       // the board's MAX-FREQUENCY
    bool flap = false;                       // FLAP in place of the piston
    bool earlier = false;                    // the files of an earlier run stand beside
};

// Worked job 1 as JOB asks.
RunResult run_job(const Job& job) {
    const std::filesystem::path from = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "regular-piston";
    std::string command = read_text(from / "TALVIREN.KDF");
    command = replaced(command, "TIME-STEP,0.02,S", "TIME-STEP," + job.dt + ",S");
    command = replaced(command, "REFLECTION-COMPENSATION,NO\n", "REFLECTION-COMPENSATION,NO\n" + job.extra);
    command = command.substr(0, command.find("WAVETYPE,")) + job.block;
    const std::string board = job.flap ? std::string(FLAP) : read_text(from / "FLUME.POS");
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = command;
    setup.files = {{"FLUME.POS", replaced(board, "MAX-FREQUENCY,2.0", "MAX-FREQUENCY," + job.max_frequency)}};
    if (job.earlier) setup.files.insert(setup.files.end(), EARLIER_RUN.begin(), EARLIER_RUN.end());
    for (const RunFile& f : EARLIER_RUN) setup.output_files.push_back(f.name);
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

std::string regular(const std::string& wave, const std::string& more = "") {
    return "WAVETYPE,REGULAR\n  HEIGHT,0.01\n  " + wave + "\n" + more + "END:WAVETYPE\n";
}

std::string multi(const std::vector<std::string>& components, const std::string& more = "") {
    std::string block = "WAVETYPE,MULTI-CHROMATIC\n";
    for (const std::string& c : components) block += "  COMPONENT," + c + "\n";
    return block + more + "END:WAVETYPE\n";
}

// The number after the colon of LINE.
double value_of(const std::string& line) { return std::stod(line.substr(line.find(':') + 1)); }

// The line of BOX that begins with TEXT after its blanks; "" when none does.
std::string line_of(const BoxLines& box, std::string_view text) {
    for (const std::string& line : box)
        if (line.find_first_not_of(' ') != std::string::npos && line.substr(line.find_first_not_of(' ')).starts_with(text))
            return line;
    return "";
}

// ---- a wave the time step cannot hold ------------------------------------------------------------

// A component at or above half the sampling rate (as fitted: twice its whole periods in the series
// at least the series' samples) stops the run, in CYCLIC and in DURATION mode, under every SIGNAL, as
// a REGULAR wave or as a MULTI-CHROMATIC component, given as PERIOD, as FREQUENCY or under
// RADIAL-FREQUENCY. The box names the component, its frequency as fitted, TIME-STEP and half the
// sampling rate, and that a smaller TIME-STEP makes it; the files of an earlier run stay as they
// were. At 0.2 s half the sampling rate is 2.5 Hz: 0.3 s (3.33 Hz, which the data held folded back
// to 5 - 3.33 = 1.67 Hz), 0.4 s (2.5 Hz, on it) and 0.25 s (4 Hz) fit the series exactly.
TEST(TimeStepRuns, AWaveTheTimeStepCannotHoldStopsBeforeAnyOutput) {
    struct Row {
        std::string label;
        Job job;
        std::string shown;   // the directive line of the box
        double f;            // its frequency, as fitted, Hz
        bool regular = true;
    };
    const std::string cycle = "";
    const std::string lasting = "  DURATION,0:00:30\n";
    const std::vector<Row> rows = {
        {"PERIOD,0.3", {"0.2", regular("PERIOD,0.3", lasting)}, "PERIOD,0.3", 1.0 / 0.3},
        {"PERIOD,0.3, CYCLIC", {"0.2", regular("PERIOD,0.3", cycle)}, "PERIOD,0.3", 1.0 / 0.3},
        {"PERIOD,0.4, on half the rate", {"0.2", regular("PERIOD,0.4", lasting)}, "PERIOD,0.4", 2.5},
        {"PERIOD,0.25", {"0.2", regular("PERIOD,0.25", lasting)}, "PERIOD,0.25", 4.0},
        {"FREQUENCY,2.5", {"0.2", regular("FREQUENCY,2.5", lasting)}, "FREQUENCY,2.5", 2.5},
        {"FREQUENCY,4 under RADIAL-FREQUENCY", {"0.2", regular("FREQUENCY,25.132741", lasting), "RADIAL-FREQUENCY,YES\n"},
         "FREQUENCY,25.132741", 4.0},
        {"WAVE-WANTED", {"0.2", regular("PERIOD,0.3", lasting), "SIGNAL,WAVE-WANTED,ASCII\n"}, "PERIOD,0.3", 1.0 / 0.3},
        {"WAVE-TO-GENERATE", {"0.2", regular("PERIOD,0.3", lasting), "SIGNAL,WAVE-TO-GENERATE,BINARY\n"}, "PERIOD,0.3",
         1.0 / 0.3},
        {"SECOND-ORDER,YES", {"0.2", regular("PERIOD,0.3", lasting), "SECOND-ORDER,YES\n"}, "PERIOD,0.3", 1.0 / 0.3},
        {"0.4 s beside 2.0 s", {"0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,PERIOD=0.4"}, lasting)},
         "COMPONENT,HEIGHT=0.01,PERIOD=0.4", 2.5, false},
        {"0.4 s beside 2.0 s, CYCLIC", {"0.2", multi({"HEIGHT=0.01,PERIOD=0.4", "HEIGHT=0.01,PERIOD=2.0"}, cycle)},
         "COMPONENT,HEIGHT=0.01,PERIOD=0.4", 2.5, false},
        {"0.3 s and 0.25 s beside 2.0 s: the first",
         {"0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,PERIOD=0.3", "HEIGHT=0.01,PERIOD=0.25"}, lasting)},
         "COMPONENT,HEIGHT=0.01,PERIOD=0.3", 1.0 / 0.3, false},
        {"FREQUENCY=4 beside 2.0 s, WAVE-WANTED",
         {"0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,FREQUENCY=4"}, lasting), "SIGNAL,WAVE-WANTED,ASCII\n"},
         "COMPONENT,HEIGHT=0.01,FREQUENCY=4", 4.0, false},
        {"a 60 s component left out beside", {"0.2", multi({"HEIGHT=0.01,PERIOD=60", "HEIGHT=0.01,PERIOD=2.0",
                                                            "HEIGHT=0.01,PERIOD=0.3"}, lasting)},
         "COMPONENT,HEIGHT=0.01,PERIOD=0.3", 1.0 / 0.3, false},
    };
    auto check = [](Row row) {
        SCOPED_TRACE(row.label);
        row.job.earlier = true;
        const RunResult r = run_job(row.job);
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const auto boxes = boxes_of(r.report);
        ASSERT_FALSE(boxes.empty()) << r.report;
        const BoxLines& box = boxes.back();
        ASSERT_GE(box.size(), 9u) << r.report;
        EXPECT_EQ(box[1], "Directive:");
        EXPECT_EQ(box[2], "    " + row.shown);
        EXPECT_EQ(box[3], row.regular ? "The REGULAR wave lies at or above half the sampling"
                                      : "This component of the MULTI-CHROMATIC wave lies at");
        const std::string wave = line_of(box, "Wave, as fitted to the series");
        const std::string step = line_of(box, "TIME-STEP ");
        const std::string half = line_of(box, "Half the sampling rate");
        ASSERT_FALSE(wave.empty() || step.empty() || half.empty()) << r.report;
        EXPECT_NEAR(value_of(wave), row.f, 1e-5 * row.f);
        EXPECT_NEAR(value_of(step), 0.2, 1e-6);
        EXPECT_NEAR(value_of(half), 2.5, 1e-5);
        EXPECT_GE(value_of(wave), value_of(half));
        EXPECT_FALSE(line_of(box, "A smaller TIME-STEP makes it").empty()) << r.report;
        EXPECT_EQ(box.back(), "Please correct.");
        for (const RunFile& f : EARLIER_RUN) {
            const auto kept = r.files.find(f.name);
            ASSERT_NE(kept, r.files.end()) << f.name;
            EXPECT_EQ(kept->second, f.content) << f.name;
        }
        for (const std::string& name : r.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    };
    for (const Row& row : rows) check(row);
}

// Below half the sampling rate the waves run as before: 0.45 s at 0.2 s (2.22 Hz), alone and beside
// 2.0 s; and worked job 1 at a time step that holds its 0.3 s wave. A component that the steering
// leaves out below 0.02 Hz does not count: 61.3 s beside 2.0 s, which the series fitted with it
// holds many times over where the series of 2.0 s alone has few samples.
TEST(TimeStepRuns, AWaveBelowHalfTheSamplingRateRuns) {
    const std::string lasting = "  DURATION,0:00:30\n";
    const std::vector<Job> jobs = {
        {"0.2", regular("PERIOD,0.45", lasting)},
        {"0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,PERIOD=0.45"}, lasting)},
        {"0.1", regular("PERIOD,0.3", lasting)},
        {"0.2", multi({"HEIGHT=0.01,PERIOD=61.3", "HEIGHT=0.01,PERIOD=2.0"}, lasting)},
    };
    for (const Job& job : jobs) {
        SCOPED_TRACE(job.block);
        const RunResult r = run_job(job);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_EQ(r.stop_text, "normal end");
        // Only the box of a component left out.
        for (const BoxLines& box : boxes_of(r.report)) EXPECT_EQ(box[0], "WARNING") << r.report;
        EXPECT_EQ(r.files.count("REGULAR.DAT"), 1u);
    }
}

// The side-walls worked job at a time step of 0.5 s (half the sampling rate 1 Hz) with a wave of
// 0.8 s (1.25 Hz, 5 periods in 8 samples): its PREPARE run stops where its CONTINUED run does,
// before the wave-info file takes its name.
TEST(TimeStepRuns, ASideWallPrepareRunStopsWhereItsContinuedRunDoes) {
    const std::filesystem::path from = std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "side-walls";
    auto check = [&from](bool prepare) {
        SCOPED_TRACE(prepare ? "PREPARE" : "CONTINUED");
        std::string command = read_text(from / "TALVIREN.KDF");
        command = replaced(command, "TIME-STEP,0.04,S", "TIME-STEP,0.5,S");
        command = replaced(command, "  PERIOD,1.6\n", "  PERIOD,0.8\n");
        if (prepare) command = replaced(command, "\nDALRYMPLE,CONTINUED\n", "\nDALRYMPLE,PREPARE\n");
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = command;
        for (const char* name : {"BASIN.POS", "SECTION.DAL"}) setup.files.push_back({name, read_text(from / name)});
        setup.output_files = {"SECTION.WVE", "WALLS.DAT"};
        setup.entry = [] { TALVIREN(); };
        const RunResult r = run_talviren(setup);
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const auto boxes = boxes_of(r.report);
        ASSERT_EQ(boxes.size(), 1u) << r.report;
        EXPECT_EQ(boxes[0][2], "    PERIOD,0.8");
        EXPECT_NEAR(value_of(line_of(boxes[0], "Wave, as fitted to the series")), 1.25, 1e-6);
        EXPECT_NEAR(value_of(line_of(boxes[0], "Half the sampling rate")), 1.0, 1e-6);
        EXPECT_TRUE(r.files.empty());
        for (const std::string& name : r.left) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
    };
    check(true);
    check(false);
}

// ---- the coarse-time-step box at its edges -------------------------------------------------------

// The WARNING box of a coarse time step in REPORT; empty when there is none.
BoxLines coarse_box(const std::string& report) {
    for (const BoxLines& box : boxes_of(report))
        if (box.size() > 3 && box[3] == "The second-order terms reach half the sampling rate:") return box;
    return {};
}

// The box's f is the highest frequency the series holds, as fitted, whatever the board's
// MAX-FREQUENCY: a period just longer than 4 time steps that the fit moves onto 4 (0.8009 s at
// 0.2 s, 1.25 Hz) gets the box with a MAX-FREQUENCY of 1/0.8009 s = 1.2488 Hz, below the fitted
// frequency, as it does with 0.8 s and 1.25 Hz; so at 0.1, 0.05 and 0.25 s, piston and flap. Its
// limit allows for the fit: (T - ACCURACY)/4, which the time step of the box lies above.
TEST(TimeStepRuns, TheCoarseTimeStepBoxNamesTheFrequencyAsFitted) {
    struct Row {
        std::string dt;
        std::string period;
        std::string max_frequency;
        bool flap = false;
    };
    const std::vector<Row> rows = {
        {"0.2", "0.8009", "1.2488"},  {"0.2", "0.8", "1.25"},       {"0.1", "0.4009", "2.494388"},
        {"0.05", "0.2009", "4.977601"}, {"0.25", "1.0009", "0.999101"}, {"0.2", "0.8009", "1.2488", true},
        {"0.1", "0.4009", "2.494388", true},
    };
    auto check = [](const Row& row) {
        SCOPED_TRACE(row.dt + " s, " + row.period + " s" + (row.flap ? ", flap" : ""));
        const double dt = std::stod(row.dt);
        const double period = std::stod(row.period);
        Job job{row.dt, regular("PERIOD," + row.period), "SECOND-ORDER,YES\n", row.max_frequency, row.flap};
        const RunResult r = run_job(job);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        const BoxLines box = coarse_box(r.report);
        ASSERT_FALSE(box.empty()) << r.report;
        // Four time steps a period: f = 1/(4 dt).
        EXPECT_NEAR(value_of(line_of(box, "Highest frequency f")), 0.25 / dt, 1e-5 / dt);
        const double limit = value_of(line_of(box, "TIME-STEP limit"));
        EXPECT_NEAR(limit, (period - 0.001) / 4.0, 1e-6);
        EXPECT_GT(dt, limit);
    };
    for (const Row& row : rows) check(row);
}

// Worked job 1 at TIME-STEP DT with BLOCK, second order on: the coarse-time-step box, if any.
BoxLines coarse_box_of(const std::string& dt, const std::string& block) {
    const RunResult r = run_job({dt, block, "SECOND-ORDER,YES\n", "2.0"});
    EXPECT_EQ(r.exit_status, 0) << r.report;
    return coarse_box(r.report);
}

// The limit the box names holds: the same job at a time step below it never gets the box. For a
// regular wave of period T the fit moves T by less than ACCURACY, so the limit is (T - ACCURACY)/4:
// 0.625 s at 0.2 s gets 0.156 s (not 1/(4 f) = 0.15625 s: at 0.156 s the fit makes 0.625 s 0.624 s,
// four time steps, and the box is met again); 0.8 s at 0.1999 s and at 0.1998 s gets 0.19975 s (not
// 1/(4 f), 0.1999 s and 0.1998 s themselves). For a
// multi-chromatic wave whose shortest period is T the fit moves each period by less than 2 ACCURACY:
// (T - 2 ACCURACY)/4, 0.15575 s for 0.625 s beside 2.0 s. A sweep of time steps below the limit the
// box names, each written with 6 digits as the box writes it: no box.
TEST(TimeStepRuns, NoTimeStepBelowTheLimitOfTheBoxGetsTheBox) {
    struct Row {
        std::string label;
        std::string dt;
        std::string block;
        double limit;   // (T - ACCURACY)/4 or (T - 2 ACCURACY)/4, s
    };
    const std::vector<Row> rows = {
        {"0.625 s", "0.2", regular("PERIOD,0.625"), (0.625 - 0.001) / 4.0},
        {"0.8 s at 0.1999 s", "0.1999", regular("PERIOD,0.8"), (0.8 - 0.001) / 4.0},
        {"0.8 s at 0.1998 s", "0.1998", regular("PERIOD,0.8"), (0.8 - 0.001) / 4.0},
        {"0.8 s, DURATION", "0.2", regular("PERIOD,0.8", "  DURATION,0:00:30\n"), (0.8 - 0.001) / 4.0},
        {"0.6667 s, ACCURACY,0.002", "0.2", regular("PERIOD,0.6667", "  ACCURACY,0.002\n"), (0.6667 - 0.002) / 4.0},
        {"0.625 s beside 2.0 s", "0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,PERIOD=0.625"}),
         (0.625 - 0.002) / 4.0},
        {"FREQUENCY,1.6 beside 2.0 s, CYCLIC", "0.2", multi({"HEIGHT=0.01,PERIOD=2.0", "HEIGHT=0.01,FREQUENCY=1.6"}),
         (0.625 - 0.002) / 4.0},
        // T is the period of the frequency in Hz: 2 pi / 10.0531 rad/s.
        {"FREQUENCY,10.0531 under RADIAL-FREQUENCY", "0.2",
         "RADIAL-FREQUENCY,YES\n" + regular("FREQUENCY,10.0531"), (2.0 * std::numbers::pi / 10.0531 - 0.001) / 4.0},
    };
    auto check = [](const Row& row) {
        SCOPED_TRACE(row.label);
        const BoxLines box = coarse_box_of(row.dt, row.block);
        ASSERT_FALSE(box.empty());
        const double named = value_of(line_of(box, "TIME-STEP limit"));
        EXPECT_NEAR(named, row.limit, 1e-6);
        for (const double below : {1e-5, 1e-4, 3e-4, 1e-3, 2e-3, 5e-3, 1e-2, 3e-2, 0.1, 0.25}) {
            char text[32];
            std::snprintf(text, sizeof text, "%.6g", named * (1.0 - below));
            const std::string dt(text);
            SCOPED_TRACE(dt);
            ASSERT_LT(std::stod(dt), named);
            EXPECT_TRUE(coarse_box_of(dt, row.block).empty());
        }
    };
    for (const Row& row : rows) check(row);
}

// Where the fit may move a period by as much as the period less four time steps, no TIME-STEP is
// sure to keep twice f below half the sampling rate, and the box says so instead of a limit: 0.8 s
// in DURATION mode with ACCURACY,1.0; 0.8 s beside 1.0 s with ACCURACY,0.4, both fitted to 0.8 s.
TEST(TimeStepRuns, TheBoxSaysWhereNoTimeStepEnsuresIt) {
    struct Row {
        std::string block;
        std::vector<std::string> lines;
    };
    const std::vector<Row> rows = {
        {regular("PERIOD,0.8", "  DURATION,0:00:30\n  ACCURACY,1.0\n"),
         {"No TIME-STEP ensures that twice f stays below it:", "the fit moves T, the period as asked, by less than",
          "ACCURACY, and (T - ACCURACY)/4 is not above 0."}},
        {multi({"HEIGHT=0.01,PERIOD=0.8", "HEIGHT=0.01,PERIOD=1.0"}, "  ACCURACY,0.4\n"),
         {"No TIME-STEP ensures that twice f stays below it:", "the fit moves each period by less than 2 ACCURACY,",
          "and (T - 2 ACCURACY)/4, T the shortest period as", "asked, is not above 0."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.block);
        const BoxLines box = coarse_box_of("0.2", row.block);
        ASSERT_EQ(box.size(), 12 + row.lines.size() + 2);
        EXPECT_NEAR(value_of(line_of(box, "Highest frequency f")), 1.25, 1e-6);
        EXPECT_TRUE(line_of(box, "TIME-STEP limit").empty());
        EXPECT_EQ(std::vector<std::string>(box.begin() + 12, box.end() - 2), row.lines);
        EXPECT_EQ(box[box.size() - 2], "The run goes on.");
    }
}

}  // namespace
}  // namespace ruvo::test
