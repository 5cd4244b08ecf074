// The facility file's name from the FACILITY command, its opening (as named and through RUVOPC),
// its echo into the report, and RADIAL-FREQUENCY and MIN-FREQUENCY.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "facility_test_env.hpp"

namespace ruvo::test {
namespace {

const std::string BOARD_BLOCK = wave_board("WAVEBOARD");

// Expected names and box lines are written before the run's temporary directory exists, so each
// "{dir}" (5 characters) is replaced afterwards; with directory "/tmp/r", "{dir}/LIB" becomes
// "/tmp/r/LIB".
std::string with_dir(std::string text, const std::string& directory) {
    for (std::size_t at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at))
        text.replace(at, 5, directory);
    return text;
}

// Cases fill the fields in order and leave the tail at its defaults, so a plain success case is
// bare, has no warning and has an empty box.
struct NameCase {
    const char* what;
    std::string command{};                 // the FACILITY line
    std::vector<std::string> files{};      // facility files in the run's directory
    std::string name{};                    // FACILITY_DATA.file_name ({dir}: the run's directory)
    // Expected FACILITY_DATA.bare_name; every success case whose descriptor has a directory part
    // sets it false.
    bool bare = true;
    // When set, the "More than 1 dot" warning box must come first, before any fault box.
    bool dot_warning = false;
    // An empty box marks a case that must end normally; otherwise it is the whole expected last
    // box.
    BoxLines box{};                        // the fault's box; empty when the facility is read
};

TEST(FacilityFileName, TheDescriptorGivesTheNameThatOpensOrItsMessage) {
    const std::string stops = "The program stops.";
    const std::vector<NameCase> cases = {
        {"bare name, default extension, found case-blind", "FACILITY,basin", {"BASIN.POS"}, "basin.pos"},
        {"name and extension", "FACILITY,BASIN.DAT", {"BASIN.DAT"}, "BASIN.DAT"},
        {"a lone dot is no extension", "FACILITY,BASIN.", {"BASIN.POS"}, "BASIN.pos"},
        {"named parameter", "FACILITY,FILE=BASIN.POS", {"BASIN.POS"}, "BASIN.POS"},
        {"blanks inside the name stay", "facility , my basin.pos", {"my basin.pos"}, "my basin.pos"},
        {"no DOS limits", "FACILITY,LONGBASINNAME.POSITIONS", {"LONGBASINNAME.POSITIONS"}, "LONGBASINNAME.POSITIONS"},
        {"forward slashes keep the directory", "FACILITY,TANKS/BASIN.POS", {"TANKS/BASIN.POS"}, "{dir}/TANKS/BASIN.POS",
         false},
        {"backslashes keep the directory", "FACILITY,TANKS\\BASIN.POS", {"TANKS/BASIN.POS"}, "{dir}/TANKS/BASIN.POS",
         false},
        {"directory and name matched case-blind, kept as written", "FACILITY,tanks\\basin", {"TANKS/BASIN.POS"},
         "{dir}/tanks/basin.pos", false},
        {"more dots: a warning, then the name", "FACILITY,A.B.POS", {"A.B.POS"}, "A.B.POS", true, true},
        {"a relative directory becomes a full path", "FACILITY,TANKS/../BASIN.POS", {"BASIN.POS"}, "{dir}/BASIN.POS",
         false, true},
        {"no command", "", {}, "", true, false, {"No FACILITY command.", "It is an obliged command.", "Please correct.", "", stops}},
        {"no descriptor", "FACILITY", {}, "", true, false,
         {"Command: FACILITY", "", "No facility file-descriptor in the FACILITY command.",
          "This is not allowed because it is used open the configuration file.", "", stops}},
        {"empty descriptor", "FACILITY,", {}, "", true, false,
         {"Command: FACILITY,", "", "No facility file-descriptor in the FACILITY command.",
          "This is not allowed because it is used open the configuration file.", "", stops}},
        {"lone dot", "FACILITY,.", {}, "", true, false,
         {"Command: FACILITY,.", "", "Just a dot is not allowed.", "", stops}},
        {"two colons", "FACILITY,C:D:BASIN", {}, "", true, false,
         {"Command: FACILITY,C:D:BASIN", "", "More than 1 colon found.", "This is not allowed.", "", stops}},
        {"two backslashes", "FACILITY,\\\\SERVER\\BASIN", {}, "", true, false,
         {"Command: FACILITY,\\\\SERVER\\BASIN", "", "Two succeeding backslashes found.", "This is not allowed.", "",
          stops}},
        {"no name", "FACILITY,TANKS\\", {}, "", true, false,
         {"Command: FACILITY,TANKS\\", "", "No name in the facility file descriptor.",
          "This is not allowed because the name must be used as a file name.", "", stops}},
        // No drive letters here: the rest is a path from the root, which does not hold the file.
        {"drive and root directory", "FACILITY,C:\\TANKS\\BASIN", {}, "/TANKS/BASIN.pos", false, false,
         {"Opening the facility file is a problem.", "", "A complete filedescriptor was given:", "   /TANKS/BASIN.pos", "",
          "Error number=0002"}},
    };
    // Each case is a run of its own; setup.facility stays empty, so the only facility files
    // present are the ones the case lists.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        FacilitySetup setup;
        // The newline closes the FACILITY line; in the "no command" case the command file then
        // ends with just an empty line after the general directives.
        setup.command = c.command + "\n";
        for (const std::string& f : c.files) setup.files.push_back({f, BOARD_BLOCK});
        const FacilityRun run = read_facility(setup);
        const std::vector<BoxLines> boxes = run.boxes();
        // The number of warning boxes that come before the result: a success case must show
        // exactly this many boxes, a failing case one more.
        const std::size_t warnings = c.dot_warning ? 1 : 0;
        if (c.dot_warning) {
            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes[0], (BoxLines{"Command: " + c.command, "WARNING", "", "More than 1 dot found.",
                                          "Perhaps you must check it.", "", "The program does not stop."}));
        }
        if (c.box.empty()) {
            EXPECT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_EQ(boxes.size(), warnings) << run.result.report;
            // Compared after substitution, because a name with a directory is expanded to a full
            // path under the run's directory.
            EXPECT_EQ(run.facility.file_name.str(), with_dir(c.name, run.directory));
            EXPECT_EQ(run.facility.bare_name, c.bare);
            // One board proves the file that opened was read through to the end of its WAVEBOARD
            // block.
            EXPECT_EQ(run.boards.board_count, 1);
        } else {
            // A fault box stops the run with status 10, an open failure with its error number as
            // well as a refused descriptor.
            EXPECT_EQ(run.result.exit_status, 10);
            ASSERT_EQ(boxes.size(), warnings + 1) << run.result.report;
            EXPECT_EQ(boxes.back(), c.box);
        }
    }
}

// Only BASIN.POS exists, so if the second command counted, opening OTHER.POS would fail and the
// run would not end normally.
TEST(FacilityFileName, OnlyTheFirstFacilityCommandCounts) {
    FacilitySetup setup;
    setup.facility = BOARD_BLOCK;
    setup.command = "FACILITY,BASIN.POS\nFACILITY,OTHER.POS\n";
    const FacilityRun run = read_facility(setup);
    EXPECT_TRUE(run.normal_end()) << run.result.report;
    EXPECT_EQ(run.facility.file_name.str(), "BASIN.POS");
}

// ---- opening ------------------------------------------------------------------------------------

struct OpenCase {
    const char* what;
    std::string command{};
    std::vector<std::string> files{};
    // std::nullopt leaves RUVOPC unset, while "" sets it empty; the cases expect the same
    // one-attempt message for both.
    std::optional<std::string> ruvopc{};
    // The name that opened, compared with file_name and with the echo heading; empty for failing
    // cases.
    std::string name{};      // the name that opened
    BoxLines box{};
};

TEST(FacilityFileOpening, ABareNameIsLookedForHereAndThenInTheRuvopcDirectoryOnly) {
    const std::vector<OpenCase> cases = {
        {"here first, RUVOPC not read", "FACILITY,BASIN.POS", {"BASIN.POS", "LIB/BASIN.POS"}, "{dir}/NOWHERE",
         "BASIN.POS"},
        {"in the RUVOPC directory", "FACILITY,BASIN.POS", {"LIB/BASIN.POS"}, "{dir}/LIB", "{dir}/LIB/BASIN.POS"},
        {"in the RUVOPC directory, case-blind", "FACILITY,basin", {"LIB/BASIN.POS"}, "{dir}/lib", "{dir}/lib/basin.pos"},
        {"nowhere", "FACILITY,BASIN.POS", {}, "{dir}/LIB", "",
         {"Opening the facility file is a problem.", "", "The file name used:", "   BASIN.POS", "",
          "The file is neither in the working directory nor in the", "directory that RUVOPC names:", "   {dir}/LIB", "",
          "Error number=0002"}},
        {"RUVOPC unset: one attempt", "FACILITY,BASIN.POS", {"LIB/BASIN.POS"}, std::nullopt, "",
         {"Opening the facility file is a problem.", "", "The file name used:", "   BASIN.POS", "",
          "The file is not in the working directory,", "and RUVOPC names no other directory to look in.", "",
          "Error number=0002"}},
        {"RUVOPC empty: one attempt", "FACILITY,BASIN.POS", {"LIB/BASIN.POS"}, "", "",
         {"Opening the facility file is a problem.", "", "The file name used:", "   BASIN.POS", "",
          "The file is not in the working directory,", "and RUVOPC names no other directory to look in.", "",
          "Error number=0002"}},
        {"a name with a directory is not looked for in RUVOPC", "FACILITY,TANKS\\BASIN.POS", {"LIB/BASIN.POS"},
         "{dir}/LIB", "",
         {"Opening the facility file is a problem.", "", "A complete filedescriptor was given:",
          "   {dir}/TANKS/BASIN.POS", "", "Error number=0002"}},
        // A directory of the name is no file, and the message says so instead of "not in the
        // working directory".
        {"a directory is no file", "FACILITY,DIR.POS", {"DIR.POS/BASIN.POS"}, std::nullopt, "",
         {"Opening the facility file is a problem.", "", "The file name used:", "   DIR.POS", "",
          "The file cannot be opened in the working directory:", "   The name is that of a directory.",
          "and RUVOPC names no other directory to look in.", "", "Error number=0021"}},
        {"a directory here, nothing in the RUVOPC directory", "FACILITY,DIR.POS", {"DIR.POS/BASIN.POS"}, "{dir}/LIB", "",
         {"Opening the facility file is a problem.", "", "The file name used:", "   DIR.POS", "",
          "The file cannot be opened in the working directory:", "   The name is that of a directory.",
          "nor in the directory that RUVOPC names:", "   {dir}/LIB", "   No such file or directory.", "",
          "Error number=0002"}},
        {"a directory here, the file in the RUVOPC directory", "FACILITY,DIR.POS",
         {"DIR.POS/BASIN.POS", "LIB/DIR.POS"}, "{dir}/LIB", "{dir}/LIB/DIR.POS"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.what);
        FacilitySetup setup;
        setup.command = c.command + "\n";
        for (const std::string& f : c.files) setup.files.push_back({f, BOARD_BLOCK});
        // RUVOPC is given to the run's environment, and it only matters when the bare name is not
        // found in the working directory.
        setup.ruvopc = c.ruvopc;
        const FacilityRun run = read_facility(setup);
        if (c.box.empty()) {
            EXPECT_TRUE(run.normal_end()) << run.result.report;
            // The echo heading names the file that actually opened, so a file found through RUVOPC
            // shows its full path there.
            const std::string name = with_dir(c.name, run.directory);
            EXPECT_EQ(run.facility.file_name.str(), name);
            EXPECT_EQ(echo_lines(run.result.report).front(), "++++ FACILITY file " + name);
        } else {
            EXPECT_EQ(run.result.exit_status, 10);
            BoxLines expected;
            // The messages print the RUVOPC directory or the expanded full path, so every expected
            // line goes through the same substitution.
            for (const std::string& l : c.box) expected.push_back(with_dir(l, run.directory));
            EXPECT_EQ(run.first_box(), expected);
        }
    }
}

// The report of this very run (appended to an earlier one) is refused as the facility file; nothing
// is written into it, so the box is on standard error, where blank lines are left out.
TEST(FacilityFileOpening, TheReportOfTheRunIsNoFacilityFile) {
    FacilitySetup setup;
    setup.command = "FACILITY,TALVIREN.OUT\n";
    // TALVIREN.out is written before the run and becomes this run's report, which is appended to;
    // the descriptor TALVIREN.OUT reaches it through the case-blind match.
    setup.files = {{"TALVIREN.out", "WAVEBOARD\nEND:WAVEBOARD\n"}};
    const FacilityRun run = read_facility(setup);
    EXPECT_EQ(run.result.exit_status, 10);
    const std::vector<BoxLines> boxes = boxes_of(run.result.standard_error);
    ASSERT_EQ(boxes.size(), 1u) << run.result.standard_error;
    EXPECT_EQ(boxes.front(), (BoxLines{"Opening the facility file is a problem.", "The file name used:",
                                       "   TALVIREN.OUT", "It is the report or error file of this run."}));
    EXPECT_NE(run.result.standard_error.find(" The report file TALVIREN.out is a file that this run reads.\n"),
              std::string::npos)
        << run.result.standard_error;
    // The report holds only what was written before the run, which shows the refusal came before
    // anything was appended to it.
    EXPECT_EQ(run.result.report, "WAVEBOARD\nEND:WAVEBOARD\n");
}

// ---- the echo -----------------------------------------------------------------------------------

TEST(FacilityFileOpening, TheWholeFileIsCopiedIntoTheReportAsWritten) {
    // The file mixes a comment, a blank line, lower case, leading blanks and trailing blanks, to
    // check what the echo keeps.
    const std::string facility = "* A comment, kept\n\n   min-frequency , 0.05\nWAVEBOARD\n  HINGE,NO\n"
                                 "  Deflection, 0.3   \nEND:WAVEBOARD\n";
    const FacilityRun run = read_facility(facility);
    ASSERT_TRUE(run.normal_end()) << run.result.report;
    // The echo keeps comments, blank lines and leading blanks, but "  Deflection, 0.3   " appears
    // without its trailing blanks; the heading and "++++++++" frame it, each separated by a blank
    // line.
    EXPECT_EQ(echo_lines(run.result.report),
              (std::vector<std::string>{"++++ FACILITY file BASIN.POS", "", "* A comment, kept", "",
                                        "   min-frequency , 0.05", "WAVEBOARD", "  HINGE,NO",
                                        "  Deflection, 0.3", "END:WAVEBOARD", "", "++++++++"}));
    // The value is read as a float and widened, so it equals 0.05f as a double, not the double
    // 0.05.
    EXPECT_DOUBLE_EQ(run.facility.min_frequency, static_cast<double>(0.05f));
}

// A line cut at the reader's length would describe another facility: the reader refuses it, in a
// WAVEBOARD block as well as in a FACTORS block.
TEST(FacilityFileOpening, ALineLongerThanTheReaderTakesIsRefusedUnlessItIsAComment) {
    const std::string comment = "   * " + std::string(120, 'c') + "\n" + wave_board("WAVEBOARD");
    const FacilityRun accepted = read_facility(comment);
    EXPECT_TRUE(accepted.normal_end()) << accepted.result.report;
    const std::vector<std::string> lines = lines_of(accepted.result.report);
    // "   * " plus 95 c's is 100 characters: the echo shows the comment cut at 100.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   * " + std::string(95, 'c')), lines.end())
        << "the echo shows 100 characters";

    // "IDLE,1,2,3," has 11 characters, so 90 more make 101; "0.1,1.0," has 8, so 93 more make 101.
    const std::string idle = "IDLE,1,2,3," + std::string(90, '4');   // 101 characters
    const std::string factors = "0.1,1.0," + std::string(93, '0');    // 101 characters
    // Blanks behind column 100 make a line too long as well (105 characters).
    const std::string padded = "SETPOINT-RESOLUTION,0.002" + std::string(80, ' ');
    // The second item is the line number in the message: "* board" and WAVEBOARD push the IDLE
    // line to 3; BOARD_BLOCK's four lines put FACTORS at 5 and its data at 6, and the padded line
    // at 5.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"* board\n" + wave_board("WAVEBOARD", idle + "\n"), "Line 3"},
        {BOARD_BLOCK + "FACTORS\n" + factors + "\nEND:FACTORS\n", "Line 6"},
        {BOARD_BLOCK + padded + "\n", "Line 5"},
    };
    for (const auto& [facility, where] : cases) {
        const FacilityRun run = read_facility(facility);
        EXPECT_EQ(run.result.exit_status, 10);
        const BoxLines box = run.first_box();
        // At least four lines are needed before box[3] is read, so a short box fails here rather
        // than reading past its end.
        ASSERT_GE(box.size(), 4u) << run.result.report;
        EXPECT_EQ(box[1], "Error in file:");
        EXPECT_EQ(box[2], "   BASIN.POS");
        EXPECT_EQ(box[3], where + " has more than 100 characters:");
    }
}

// ---- frequencies --------------------------------------------------------------------------------

struct FrequencyCase {
    const char* what;
    std::string lines{};
    float divisor{};
    double min_frequency{};
    BoxLines box{};
};

TEST(FacilityFileOpening, RadialFrequencyAndMinFrequencyGovernTheFrequenciesOfTheFile) {
    // 8·atan(1) is π·2 in double; rounding it to float and widening gives the single-precision
    // value the reader divides by.
    const double two_pi = static_cast<double>(static_cast<float>(8.0 * std::atan(1.0)));
    // The same box is expected when RADIAL-FREQUENCY has no parameter and when its parameter is
    // empty.
    const BoxLines no_parameter = {"", "When the directive RADIAL-FREQUENCY is given", "in the configuration file",
                                   "there must be a parameter NO or YES.", "", "Please correct."};
    // A failing case's divisor and minimum are never checked, so they stay 0.
    const std::vector<FrequencyCase> cases = {
        {"defaults", "", 1.0f, 0.02},
        {"radial, default minimum not divided", "RADIAL-FREQUENCY,yes\n", static_cast<float>(two_pi), 0.02},
        {"radial minimum", "RADIAL-FREQUENCY,YES\nMIN-FREQUENCY,0.5\n", static_cast<float>(two_pi),
         0.5 / two_pi},
        {"NO", "RADIAL-FREQUENCY,NO\nMIN-FREQUENCY,0\n", 1.0f, 0.0},
        {"the first line counts", "MIN-FREQUENCY,0.1\nMIN-FREQUENCY,0.3\n", 1.0f, static_cast<double>(0.1f)},
        {"no parameter", "RADIAL-FREQUENCY\n", 0.0f, 0.0, no_parameter},
        {"empty parameter", "RADIAL-FREQUENCY,\n", 0.0f, 0.0, no_parameter},
        {"another word", "RADIAL-FREQUENCY,MAYBE\n", 0.0f, 0.0,
         {"", "When the directive RADIAL-FREQUENCY is given", "in the configuration file",
          "the parameter must be NO or YES.", "", "Please correct."}},
        {"negative minimum", "MIN-FREQUENCY,-1\n", 0.0f, 0.0,
         {"", "The directive MIN-FREQUENCY is given", "with a value that is not", "in the wanted range:", "",
          "    MIN-FREQUENCY,-1", "", "It must be >=0.000000E+00", "", "Please correct."}},
        // Above the upper bound: the box shows it ("It must be >=0" alone would not tell what is wrong).
        {"minimum above 1.0E10", "MIN-FREQUENCY,2E10\n", 0.0f, 0.0,
         {"", "The directive MIN-FREQUENCY is given", "with a value that is not", "in the wanted range:", "",
          "    MIN-FREQUENCY,2E10", "", "It must be", "   >=0.000000E+00", " and", "   <=0.100000E+11", "",
          "Please correct."}},
    };
    for (const FrequencyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The directives come before the board block, so each case still has exactly one board to
        // read.
        const FacilityRun run = read_facility(c.lines + BOARD_BLOCK);
        if (c.box.empty()) {
            EXPECT_TRUE(run.normal_end()) << run.result.report;
            EXPECT_FLOAT_EQ(run.facility.frequency_divisor, c.divisor);
            // The 1E-9 margin absorbs the difference between the reader's rounding and the double
            // 0.5 / two_pi computed here.
            EXPECT_NEAR(run.facility.min_frequency, c.min_frequency, 1.0E-9);
        } else {
            EXPECT_EQ(run.result.exit_status, 10);
            EXPECT_EQ(run.first_box(), c.box);
        }
    }
}

}  // namespace
}  // namespace ruvo::test
