// Whole runs of the main sequence: its normal end, the order of its steps by wave type and the
// TWO-BOARDS reading.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"

namespace ruvo::test {
namespace {

// The names of the allocation log, in order.
std::vector<std::string> logged_names(const std::string& debug_file) {
    // Collects the rest of each line that starts with either head, dropping the line's final
    // character; rfind with position 0 tests only the prefix.
    std::vector<std::string> names;
    for (const std::string& line : lines_of(debug_file)) {
        for (std::string_view head : {" Allocation to ", " Deallocation for "}) {
            if (line.rfind(head, 0) == 0) names.push_back(line.substr(head.size(), line.size() - head.size() - 1));
        }
    }
    return names;
}

// Quotes NAME after padding it with blanks to 100 characters; NAME must not be longer than 100.
std::string padded(const std::string& name) { return "\"" + name + std::string(100 - name.size(), ' ') + "\""; }

TEST(MainSequence, ASpectralRunReachesItsNormalEnd) {
    // The JONSWAP fixture is the whole command file; a normal end still counts as a stop, with
    // text "normal end".
    const RunResult result = run_main(fixture("JONSWAP.KDF"));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(result.stop_text, "normal end");
    EXPECT_EQ(result.report.find("message from program"), std::string::npos) << result.report;
}

TEST(MainSequence, ARegularRunReachesItsNormalEnd) {
    // Same normal end for the regular-wave fixture.
    const RunResult result = run_main(fixture("REGULAR.KDF"));
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(result.stop_text, "normal end");
}

// The work arrays that the main sequence itself allocates and releases, in its order, show which
// steps ran: the spectral path with directions, or the sine path without them.
TEST(MainSequence, SpectralWaveTypesTakeTheSpectralPathWithDirections) {
    // A DEBUG line with ALLOCATE=YES is put before the fixture so that allocations are logged into
    // TALVIREN.DBG, which is collected.
    const RunResult result = run_main("DEBUG,0,ALLOCATE=YES\n" + fixture("JONSWAP.KDF"), {}, {}, {"TALVIREN.DBG"});
    ASSERT_EQ(result.exit_status, 0) << result.report;
    std::vector<std::string> names = logged_names(result.files.at("TALVIREN.DBG"));
    // Arrays of the spectrum routines in between are theirs; the main sequence's come in this order.
    const std::vector<std::string> own = {"\"C_SPECTRAL_SIGNAL\"",
                                          "\"SPECTRAL_SIGNAL\"",
                                          "the DENSITY-block (Dummy)",
                                          "\"PHASE_BLOCK (dummy)\"",
                                          "\"USER_SPECTRUM_PARAMETERS\"",
                                          "\"SPECTRUM_PARAMETER_NAMES\"",
                                          "\"the DENSITY-block\"",
                                          "\"the PHASE-block\"",
                                          padded("DIRECTION_BLOCK (dummy)"),
                                          "\"USER_SPREADING_PARAMETERS\"",
                                          "\"SPREADING_PARAMETER_NAMES\"",
                                          padded("ANGLES_TO_USE"),
                                          "\"PHI\" and \"PERM\" (dummy)",
                                          "\"C_SPECTRAL_SIGNAL\"",
                                          "\"DIRECTION_BLOCK, PHI and PERM\"",
                                          "\"sine computation (dummy)\""};
    // Checks own as an ordered subsequence of the log: other names may come in between, and
    // C_SPECTRAL_SIGNAL must appear twice, in its two places. On failure the first unmatched name
    // is printed.
    std::size_t next = 0;
    for (const std::string& name : names)
        if (next < own.size() && name == own[next]) ++next;
    EXPECT_EQ(next, own.size()) << "missing from the log: " << (next < own.size() ? own[next] : "");
    // Debug reports are on and the generation's transforms ran: the registry listing follows.
    EXPECT_NE(result.files.at("TALVIREN.DBG").find("Status of variables changed by FOURIER"), std::string::npos);
}

// The transform trace of a run: a block for every transform, in the debug file, only when asked for.
TEST(MainSequence, TheTransformTraceGoesIntoTheDebugFileWhenAskedFor) {
    const RunResult traced = run_main("DEBUG,0,FOURIER=YES\n" + fixture("REGULAR.KDF"), {}, {}, {"TALVIREN.DBG"});
    ASSERT_EQ(traced.exit_status, 0) << traced.report;
    const std::vector<std::string> lines = lines_of(traced.files.at("TALVIREN.DBG"));
    int blocks = 0;
    // A block spans seven lines starting at i, the blank line before its header, so i stops while
    // i + 6 is still a valid index.
    for (std::size_t i = 0; i + 6 < lines.size(); ++i) {
        if (lines[i + 1].rfind("  >>FOURIER<< in module ", 0) != 0) continue;
        ++blocks;
        EXPECT_EQ(lines[i], " ");
        // Each transform is one of the two directions.
        EXPECT_TRUE(lines[i + 2] == "    type  =TIME-TO-FREQUENCY" || lines[i + 2] == "    type  =FREQUENCY-TO-TIME")
            << lines[i + 2];
        EXPECT_EQ(lines[i + 3].rfind("    array =", 0), 0u) << lines[i + 3];
        EXPECT_EQ(lines[i + 4].rfind("    status=", 0), 0u) << lines[i + 4];
        EXPECT_EQ(lines[i + 5], "  <<FOURIER>>");
        EXPECT_EQ(lines[i + 6], " ");
    }
    EXPECT_GT(blocks, 0);

    // DEBUG without FOURIER=YES must leave no trace block at all.
    const RunResult quiet = run_main("DEBUG,0\n" + fixture("REGULAR.KDF"), {}, {}, {"TALVIREN.DBG"});
    ASSERT_EQ(quiet.exit_status, 0) << quiet.report;
    EXPECT_EQ(quiet.files.at("TALVIREN.DBG").find(">>FOURIER<<"), std::string::npos);
}

TEST(MainSequence, RegularWavesTakeTheSinePath) {
    const RunResult result = run_main("DEBUG,0,ALLOCATE=YES\n" + fixture("REGULAR.KDF"), {}, {}, {"TALVIREN.DBG"});
    ASSERT_EQ(result.exit_status, 0) << result.report;
    const std::vector<std::string> names = logged_names(result.files.at("TALVIREN.DBG"));
    // The sine path begins with exactly these three allocations, in this order.
    ASSERT_GE(names.size(), 3u);
    const std::vector<std::string> first(names.begin(), names.begin() + 3);
    EXPECT_EQ(first, (std::vector<std::string>{"\"BOARD_DIRECTIONS\"", "\"SINE_SIGNAL\"",
                                               "arrays for spectral computation (dummy)"}));
    // No direction array and no spectral signal array is allocated anywhere on this path.
    for (const std::string& name : names) {
        EXPECT_EQ(name.find("DIRECTION_BLOCK"), std::string::npos);
        EXPECT_NE(name, "\"C_SPECTRAL_SIGNAL\"");
    }
}

TEST(MainSequence, AFailedAllocationEndsTheRunWithStopCode10) {
    // The byte limit of 1, set before the main sequence starts, makes the allocation fail.
    const RunResult result = run_main("DEBUG,0,ALLOCATE=YES\n" + fixture("JONSWAP.KDF"),
                                      [] { WORK_ARRAYS.byte_limit = 1; }, {}, {"TALVIREN.DBG"});
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<std::string> box = first_box(result.report);
    ASSERT_GE(box.size(), 10u) << result.report;
    EXPECT_EQ(box[2], "JONSWAP-SPECTRUM wave type");
    EXPECT_EQ(box[6], "the \"C_SPECTRAL_SIGNAL\"-array, but");
    EXPECT_EQ(box[9], "Possible solution: use a shorter DURATION");
    const std::vector<std::string> names = logged_names(result.files.at("TALVIREN.DBG"));
    ASSERT_FALSE(names.empty());
    // The last logged name is the array that the box reports.
    EXPECT_EQ(names.back(), "\"C_SPECTRAL_SIGNAL\"");
}

// One side-wall line, with the expected two-boards flag and name.
struct TwoBoardsCase {
    const char* line;
    bool two_boards;
    const char* name;
    // The fields that the run does not read, as its warning lists them; none: "".
    const char* unread = "";
};

TEST(MainSequence, ReadsTheTwoBoardsPartOfTheSideWallDirective) {
    // TWO-BOARDS counts only as field 3 behind PREPARE or CONTINUED; the name is field 4, cut to
    // 20 characters, so the 26 letters keep A to T. An empty field 4 gives an empty name. Other
    // combinations leave the flag off, and their extra fields are listed as unread.
    const TwoBoardsCase cases[] = {
        {"", false, ""},
        {"DALRYMPLE\n", false, ""},
        {"DALRYMPLE,NONE,TWO-BOARDS,FLAP\n", false, "",
         "      field 4 is not read: FLAP (DALRYMPLE takes field 4 only as TWO-BOARDS behind PREPARE or CONTINUED)"},
        {"DALRYMPLE,PREPARE,OTHER,FLAP\n", false, "", "      field 3 is not read: OTHER"},
        {"DALRYMPLE,PREPARE,TWO-BOARDS\n", true, ""},
        {"DALRYMPLE,PREPARE,TWO-BOARDS,\n", true, ""},
        {"dalrymple, continued, two-boards, flap\n", true, "FLAP"},
        {"DALRYMPLE,PREPARE,TWO-BOARDS,ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", true, "ABCDEFGHIJKLMNOPQRST"},
    };
    for (const TwoBoardsCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Filled by at_stop, which runs when the run stops either way, since even a normal end is
        // a stop.
        SidewallData s;
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = c.line + fixture("JONSWAP.KDF");
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
        setup.entry = [&] { main_sequence_entry({}, [&] { s = SIDEWALL_DATA; }); };
        // Tells the helper that this row's run is expected to warn about unread fields.
        setup.unread_fields_expected = *c.unread != '\0';
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(s.two_boards, c.two_boards);
        EXPECT_EQ(s.two_boards_name.str(), c.name);
        // For rows that expect a warning, the exact warning line must be one of the report's
        // lines.
        if (*c.unread != '\0') {
            const std::vector<std::string> lines = lines_of(result.report);
            EXPECT_NE(std::find(lines.begin(), lines.end(), c.unread), lines.end()) << result.report;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
