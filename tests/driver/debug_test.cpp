// The constants of the run and the DEBUG directive.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/units.hpp"

namespace ruvo::test {
namespace {

// Runs directive text through run_directives and checks the run's constants and the DEBUG
// directive. Global state (CONSTANTS, WAVETYPE_DATA, DEBUG_DATA, FOURIER_TRACE) is copied inside a
// callback while the run is live, then checked together with the report, standard error and the
// collected files. DEBUG lines are put in front of BASE, so every run also has a depth and a data
// line. One table of DEBUG lines drives two tests: one on the level and switches, one on where the
// Fourier trace goes. Further tests cover the debug file's head, replacing an old file, a file
// that cannot be made, and records written with no open debug file.
constexpr std::string_view BASE = "DEPTH,1\nDATA,RUN1\n";

// The callback copies the structures by value during the run, and the checks read those copies
// after run_directives has returned.
TEST(Constants, AreThoseOfTheDocumentation) {
    Constants c;
    WavetypeData w;
    run_directives(std::string(BASE), [&] {
        c = CONSTANTS;
        w = WAVETYPE_DATA;
    });
    // pi must equal its float rounding exactly and two_pi exactly twice that float, while the
    // degree factors are only held to tolerances.
    const double pi = 3.14159265358979323846;
    EXPECT_EQ(c.pi, static_cast<float>(pi));
    EXPECT_EQ(c.two_pi, c.pi * 2.0f);
    EXPECT_NEAR(c.rad_to_deg, 180.0 / pi, 1e-5);
    EXPECT_NEAR(c.deg_to_rad, pi / 180.0, 1e-9);
    EXPECT_EQ(c.g, 9.81f);

    const std::vector<std::string> names = {"REGULAR",     "MULTI-CHROMATIC", "PM-SPECTRUM", "JONSWAP-SPECTRUM",
                                            "PRESCRIBED-SPECTRUM", "USER-SPECTRUM", "MEASUREMENT"};
    // Each number is the character count of the name above it, for example 7 for REGULAR and 19
    // for PRESCRIBED-SPECTRUM.
    const std::vector<int> lengths = {7, 15, 11, 16, 19, 13, 11};
    ASSERT_EQ(w.type_count, 7);
    for (int i = 1; i <= 7; ++i) {
        EXPECT_EQ(w.type_name(i).str(), names[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(w.type_name_length(i), lengths[static_cast<std::size_t>(i - 1)]);
    }
    // Slots 8 to 10 exist but hold empty names, while type_count stays 7.
    for (int i = 8; i <= 10; ++i) EXPECT_EQ(w.type_name(i).length(), 0);
}

// One DEBUG text with the level and the three switches expected after the run; the level is 0 when
// no number is given.
struct DebugCase {
    const char* lines;
    int level;
    bool report, fourier, allocation;
};

// At levels 2 and 4 the report is off, and both trace switches stay off even when asked for.
// Values such as Y, YESS, an empty value or an overlong value leave a switch off. Keywords match
// in lower case and with spaces around the equals sign.
const DebugCase DEBUG_CASES[] = {
    {"DEBUG\n", 0, true, false, false},
    {"DEBUG,1,FOURIER=YES\n", 1, true, true, false},
    {"DEBUG,2,FOURIER=YES,ALLOCATE=YES\n", 2, false, false, false},
    {"DEBUG,3,FOURIER=YES,ALLOCATE=YES\n", 3, true, true, true},
    {"DEBUG,4,FOURIER=YES,ALLOCATE=YES\n", 4, false, false, false},
    {"DEBUG,-1,ALLOCATE=YES\n", -1, true, false, true},
    {"debug, allocate = yes\n", 0, true, false, true},
    // Field 2 is the value YES, which is not a level.
    {"DEBUG,FOURIER=YES\n", 0, true, true, false},
    {"DEBUG,X,FOURIER=Y,ALLOCATE=YESS\n", 0, true, false, false},
    {"DEBUG,0,FOURIER=,ALLOCATE\n", 0, true, false, false},
    {"DEBUG,0,FOURIER=YESYESYESYESYESYESYESYESYES\n", 0, true, false, false},
    // The first DEBUG line counts.
    {"DEBUG,2\nDEBUG,0,FOURIER=YES\n", 2, false, false, false},
};

TEST(DebugDirective, SetsLevelAndSwitches) {
    for (const DebugCase& c : DEBUG_CASES) {
        SCOPED_TRACE(c.lines);
        DebugData d;
        // The debug file is collected for every case, and the test expects it to exist even where
        // the report is off.
        const RunResult result =
            run_directives(c.lines + std::string(BASE), [&] { d = DEBUG_DATA; }, {}, {"TALVIREN.DBG"});
        EXPECT_EQ(result.exit_status, 0) << result.report;
        EXPECT_EQ(d.level, c.level);
        EXPECT_EQ(d.report, c.report);
        EXPECT_EQ(d.trace_fourier, c.fourier);
        EXPECT_EQ(d.trace_allocation, c.allocation);
        EXPECT_EQ(result.files.count("TALVIREN.DBG"), 1u);
    }
}

TEST(DebugDirective, TheDebugFileTakesTheTransformTraceWhenItIsAskedFor) {
    for (const DebugCase& c : DEBUG_CASES) {
        SCOPED_TRACE(c.lines);
        TraceSink sink = nullptr;
        const RunResult result = run_directives(
            c.lines + std::string(BASE), [&] { sink = FOURIER_TRACE.sink; }, {}, {"TALVIREN.DBG"});
        EXPECT_EQ(result.exit_status, 0) << result.report;
        // The transform's sink must be the debug record exactly when the FOURIER switch ends up
        // on, and null otherwise.
        EXPECT_EQ(sink, c.fourier ? &DEBUG_RECORD : nullptr);
    }
    // It starts non-null, so the check proves that a run without DEBUG leaves the sink null.
    TraceSink sink = DEBUG_RECORD;
    run_directives(std::string(BASE), [&] { sink = FOURIER_TRACE.sink; });
    EXPECT_EQ(sink, nullptr);
}

TEST(DebugDirective, WithoutItNoDebugFileAndEverySwitchOff) {
    DebugData d;
    // All three are set to true first, so the checks show that the run itself clears them.
    d.report = d.trace_fourier = d.trace_allocation = true;
    const RunResult result = run_directives(std::string(BASE), [&] { d = DEBUG_DATA; }, {}, {"TALVIREN.DBG"});
    EXPECT_FALSE(d.report);
    EXPECT_FALSE(d.trace_fourier);
    EXPECT_FALSE(d.trace_allocation);
    EXPECT_TRUE(result.files.empty());
}

TEST(DebugDirective, DebugFileHeadHoldsTheRunTimeAndTheRemark) {
    for (const char* debug : {"DEBUG,3\n", "DEBUG,2\n"}) {
        SCOPED_TRACE(debug);
        const RunResult result = run_directives(debug + std::string(BASE), {}, {}, {"TALVIREN.DBG"});
        // The run's date-time text opens the report's page header.
        const std::string header = lines_of(result.report).at(0);
        // The time text is everything before ".  program = " in the first report line; the debug
        // file head repeats it with a two-space indent, then the remark lines.
        const std::string time_text = header.substr(0, header.find(".  program = "));
        const std::vector<std::string> expected = {"  " + time_text, "  ", "  !!! REMARK",
                                                   "  !!! All frequencies in the DBG file are presented in Hz",
                                                   "  !!!"};
        EXPECT_EQ(lines_of(result.files.at("TALVIREN.DBG")), expected);
    }
}

TEST(DebugDirective, AnOldDebugFileIsWrittenAgainFromItsStart) {
    // The old file has two lines of 2000 characters; finding only the five head lines afterwards
    // shows it was replaced, not appended to.
    const std::string old(2000, 'x');
    const RunResult result =
        run_directives("DEBUG,2\n" + std::string(BASE), {}, {{"TALVIREN.DBG", old + "\n" + old + "\n"}}, {"TALVIREN.DBG"});
    EXPECT_EQ(lines_of(result.files.at("TALVIREN.DBG")).size(), 5u);
}

TEST(DebugDirective, ADebugFileThatCannotBeMadeIsWarnedAboutAndTheRunGoesOn) {
    DebugData d;
    // A folder of that name stands in the way.
    const RunResult result = run_directives("DEBUG,3,ALLOCATE=YES\n" + std::string(BASE), [&] { d = DEBUG_DATA; },
                                            {{"TALVIREN.DBG/KEEP", ""}});
    // Exit status 0: the failure to make the file only raises a warning box.
    EXPECT_EQ(result.exit_status, 0) << result.report;
    // The warning pattern of every box that lets the run go on.
    const std::vector<std::string> box = {"WARNING",
                                          "=======",
                                          "",
                                          "The debug file TALVIREN.DBG cannot be made:",
                                          "   The name is that of a directory.",
                                          "The run goes on without debug output.",
                                          "The program does not stop."};
    EXPECT_EQ(first_box(result.report), box);
    // Both switches stay off although DEBUG,3,ALLOCATE=YES asked for them.
    EXPECT_FALSE(d.report);
    EXPECT_FALSE(d.trace_allocation);
}

// Without an open debug file a debug record goes nowhere: not to standard error (unit 0 without a
// DEBUG directive), not into a file that later took the unit of a debug file that could not be made.
TEST(DebugRecord, WritesNothingWithoutAnOpenDebugFile) {
    struct Case {
        std::string command;
        std::vector<RunFile> files;
    };
    const std::vector<Case> cases = {
        {std::string(BASE), {}},
        {"DEBUG,3\n" + std::string(BASE), {{"TALVIREN.DBG/KEEP", ""}}},
    };
    constexpr std::string_view RECORD = "a debug record without a debug file";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const RunResult result = run_directives(
            c.command,
            [&] {
                // When a debug unit number was assigned, another file is opened on that unit
                // first, so a stray record would show up in it.
                if (DEBUG_DATA.unit > 0) {
                    OpenSpec how;
                    how.name = "OTHER.TXT";
                    how.status = UnitStatus::Replace;
                    how.action = UnitAction::Write;
                    ASSERT_EQ(UNITS().open(DEBUG_DATA.unit, how), 0);
                }
                DEBUG_RECORD(RECORD);
            },
            c.files, {"OTHER.TXT"});
        EXPECT_EQ(result.exit_status, 0) << result.report;
        EXPECT_EQ(result.standard_error.find(RECORD), std::string::npos) << result.standard_error;
        EXPECT_EQ(result.report.find(RECORD), std::string::npos);
        // Every collected file, OTHER.TXT included, must be empty.
        for (const auto& [name, content] : result.files) EXPECT_EQ(content, "") << name;
    }
}

}  // namespace
}  // namespace ruvo::test
