// Fields that nothing reads: a line that the run reads and that holds a field its keyword does not
// take (a decimal comma, a unit word, a misspelt named field) is listed in one warning for its
// file, in each of the five keyword files; the run goes on with the data it made before. Empty
// fields, repeated directives and the lines that a run leaves unread say nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

// The first line of the warning.
constexpr std::string_view HEAD = "These lines hold a field that the program does not read: a field";

const std::string COMMAND =
    "DEPTH,0.6\n"
    "TIME-STEP,0.04,S\n"
    "FACILITY,FLUME.POS\n"
    "DATA,RUN1\n"
    "REFLECTION-COMPENSATION,NO\n"
    "WAVETYPE,REGULAR\n"
    "  HEIGHT,0.08\n"
    "  PERIOD,1.5\n"
    "END:WAVETYPE\n";

const std::string MULTI_CHROMATIC =
    "WAVETYPE,MULTI-CHROMATIC\n"
    "  COMPONENT,HEIGHT=0.04,PERIOD=1.5\n"
    "  COMPONENT,HEIGHT=0.02,PERIOD=2.5\n"
    "END:WAVETYPE\n";

// A piston of 10 segments of 0.5 m along the y axis.
const std::string FACILITY =
    "WAVEBOARD\n"
    "  INDICATION,PADDLE\n"
    "  START,X=0,Y=0\n"
    "  END,X=0,Y=5\n"
    "  SEGMENT,NUMBER=10\n"
    "  HINGE,NO\n"
    "  DEFLECTION,0.25\n"
    "  MAX-FREQUENCY,2.0\n"
    "END:WAVEBOARD\n"
    "SETPOINT-RESOLUTION,0.0001,M\n";

const std::string K_FACTORS = "WAVEBOARD,PADDLE\n  :,1\n  6:8,0.6\nEND:WAVEBOARD\n";

// The same piston between two walls, for the side-wall method, and the answer of the side-wall
// computation for its 0.5 Hz wave in RUN7.DAL.
const std::string WALLED_FACILITY = "WALL,START:0.01;0,END:20;0,INDICATION=NEAR\n"
                                    "WALL,START:0.01;5,END:20;5,INDICATION=FAR\n" +
                                    FACILITY;
const std::string SIDEWALL_COMMAND = replaced(replaced(COMMAND, "PERIOD,1.5", "PERIOD,2.0"), "WAVETYPE,REGULAR",
                                              "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7\nWAVETYPE,REGULAR");
const std::string RESULTS = "* answer of the side-wall computation\nDPHASE-MODE\n10.0\n20.0\nFREQUENCY,0.5\n"
                            "    1  1.00000E-02    10.0000    20.0000\n"
                            "    2  1.00000E-02    20.0000   -20.0000\n";

struct Inputs {
    std::string command = COMMAND;
    std::string facility = FACILITY;
    std::string device = std::string(UNPAGED_DEVICE_CNF);
    std::vector<RunFile> files;
};

RunResult run(const Inputs& in) {
    RunSetup setup;
    setup.device_cnf = in.device;
    setup.command_file = in.command;
    setup.files = in.files;
    setup.files.push_back({"FLUME.POS", in.facility});
    setup.output_files = {"RUN1.DAT"};
    setup.entry = [] { TALVIREN(); };
    setup.unread_fields_expected = true;
    return run_talviren(setup);
}

// The warnings of the run's report that list unread fields.
std::vector<BoxLines> warnings(const RunResult& r) {
    std::vector<BoxLines> found;
    for (const BoxLines& box : boxes_of(r.report))
        if (std::find(box.begin(), box.end(), HEAD) != box.end()) found.push_back(box);
    return found;
}

// The warning that lists LISTED.
BoxLines warning(const std::vector<std::string>& listed) {
    BoxLines box = {"WARNING",
                    "=======",
                    "",
                    std::string(HEAD),
                    "behind the fields that its line takes, or a named field whose",
                    "name the keyword does not take. Each line is read without it.",
                    ""};
    box.insert(box.end(), listed.begin(), listed.end());
    box.insert(box.end(), {"", "A number takes a decimal point, not a comma: 1.5, not 1,5.", "The program does not stop."});
    return box;
}

Inputs with_command(const std::string& command) {
    Inputs in;
    in.command = command;
    return in;
}

Inputs with_facility(const std::string& facility, std::vector<RunFile> files = {}) {
    Inputs in;
    in.facility = facility;
    in.files = std::move(files);
    return in;
}

Inputs sidewall_run(const std::string& results) {
    Inputs in;
    in.command = SIDEWALL_COMMAND;
    in.facility = WALLED_FACILITY;
    in.files = {{"RUN7.DAL", results}};
    return in;
}

// Each of the five keyword files tells the fields of the lines it reads that nothing reads: a
// decimal comma, a word behind the value, a named field of a name that the keyword does not take,
// a unit word that is not read. The run ends normally.
TEST(UnreadFieldRuns, EachKeywordFileListsTheFieldsThatNothingReads) {
    struct Case {
        std::string what;
        Inputs inputs;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases = {
        {"a decimal comma in the command file", with_command(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1,5")),
         {"File TALVIREN.KDF:", "   line 8: PERIOD,1,5", "      field 3 is not read: 5"}},
        {"a word behind the value, as written",
         with_command(replaced(COMMAND, "  PERIOD,1.5", "  Period , 1.5 , abc")),
         {"File TALVIREN.KDF:", "   line 8: Period , 1.5 , abc", "      field 3 is not read: abc"}},
        {"a decimal comma in a named field",
         with_command(replaced(replaced(COMMAND, "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n",
                                        MULTI_CHROMATIC),
                               "PERIOD=1.5", "PERIOD=1,5")),
         {"File TALVIREN.KDF:", "   line 7: COMPONENT,HEIGHT=0.04,PERIOD=1,5", "      field 4 is not read: 5"}},
        {"a named field of an unknown name",
         with_command(replaced(replaced(COMMAND, "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n",
                                        MULTI_CHROMATIC),
                               "PERIOD=2.5", "PERIOD=2.5,PHSE=90")),
         {"File TALVIREN.KDF:", "   line 8: COMPONENT,HEIGHT=0.02,PERIOD=2.5,PHSE=90",
          "      field 4 is not read: PHSE=90 (COMPONENT takes no PHSE)"}},
        {"a unit word that is not read",
         with_command(replaced(COMMAND, "END:WAVETYPE", "  DURATION,10,MIN\nEND:WAVETYPE")),
         {"File TALVIREN.KDF:", "   line 9: DURATION,10,MIN", "      field 3 is not read: MIN"}},
        {"the facility file", with_facility(replaced(FACILITY, "MAX-FREQUENCY,2.0", "MAX-FREQUENCY,2,5")),
         {"File FLUME.POS:", "   line 8: MAX-FREQUENCY,2,5", "      field 3 is not read: 5"}},
        {"DEVICE.CNF", [] {
             Inputs in;
             in.device = std::string(UNPAGED_DEVICE_CNF) + "LINES,60,5\n";
             return in;
         }(),
         {"File DEVICE.CNF:", "   line 2: LINES,60,5", "      field 3 is not read: 5"}},
        {"the k-factor file",
         with_facility("K-FILE,BASIN.KF\n" + FACILITY, {{"BASIN.KF", replaced(K_FACTORS, "6:8,0.6", "6:8,0,6")}}),
         {"File BASIN.KF:", "   line 3: 6:8,0,6", "      field 3 is not read: 6"}},
        {"the side-wall results file", sidewall_run(replaced(replaced(RESULTS, "20.0\n", "20,5\n"), "FREQUENCY,0.5",
                                                             "FREQUENCY,0.5,HZ")),
         {"File RUN7.DAL:", "   line 4: 20,5", "      field 2 is not read: 5", "   line 5: FREQUENCY,0.5,HZ",
          "      field 3 is not read: HZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run(c.inputs);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        const std::vector<BoxLines> found = warnings(r);
        EXPECT_EQ(found.size(), 1u) << r.report;
        if (found.size() == 1) {
            EXPECT_EQ(found[0], warning(c.listed)) << r.report;
        }
    }
}

// The run reads what it read before: the field that nothing reads changes nothing in the data.
TEST(UnreadFieldRuns, TheDataAreThoseOfTheLineWithoutTheField) {
    struct Case {
        std::string what;
        Inputs told;
        Inputs without;
    };
    const std::vector<Case> cases = {
        {"PERIOD,1,5 is PERIOD,1", with_command(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1,5")),
         with_command(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1"))},
        {"6:8,0,6 is 6:8,0",
         with_facility("K-FILE,BASIN.KF\n" + FACILITY, {{"BASIN.KF", replaced(K_FACTORS, "6:8,0.6", "6:8,0,6")}}),
         with_facility("K-FILE,BASIN.KF\n" + FACILITY, {{"BASIN.KF", replaced(K_FACTORS, "6:8,0.6", "6:8,0")}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult told = run(c.told);
        const RunResult without = run(c.without);
        EXPECT_EQ(warnings(told).size(), 1u) << told.report;
        ASSERT_EQ(told.files.count("RUN1.DAT"), 1u) << told.report;
        ASSERT_EQ(without.files.count("RUN1.DAT"), 1u) << without.report;
        EXPECT_TRUE(told.files.at("RUN1.DAT") == without.files.at("RUN1.DAT"));
    }
}

// Only the lines that the run reads are looked at: an empty field, a second line of a directive,
// the lines of another wave type and a line that this board does not read say nothing.
TEST(UnreadFieldRuns, WhatTheRunDoesNotReadSaysNothing) {
    struct Case {
        std::string what;
        Inputs inputs;
    };
    const std::vector<Case> cases = {
        {"an empty field", with_command(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1.5,"))},
        {"a repeated directive", with_command(replaced(COMMAND, "DEPTH,0.6", "DEPTH,0.6\nDEPTH,0,6"))},
        {"a repeated line of the block", with_command(replaced(COMMAND, "END:WAVETYPE", "  PERIOD,1,5\nEND:WAVETYPE"))},
        {"the lines of another wave type",
         with_command(replaced(COMMAND, "END:WAVETYPE", "  HM0,0,1\n  PEAK,FP=0,5\nEND:WAVETYPE"))},
        {"a line for flaps on a piston",
         with_facility(replaced(FACILITY, "  HINGE,NO", "  HINGE,NO\n  DRIVING-TYPE,ANGLE,DEGREE,1,5"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run(c.inputs);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_TRUE(warnings(r).empty()) << r.report;
    }
}

// A file's warning comes as soon as the run has read the file: a stop that follows shows it. The
// command file's comes before the computation, with the directives that the computation reads. A
// stop before that shows the lines read so far in a warning right before its box, which then does
// not say that the run goes on: a decimal comma that makes a value out of range is told with it.
TEST(UnreadFieldRuns, TheWarningComesBeforeAStopThatFollows) {
    struct Case {
        std::string what;
        Inputs inputs;
        std::string listed;   // the line of the warning
        std::string stop;     // a line of the box of the stop that follows it
        bool goes_on = true;  // the warning says that the run goes on
    };
    const std::vector<Case> cases = {
        {"the facility file, then the wave",
         [] {
             Inputs in = with_facility(replaced(FACILITY, "MAX-FREQUENCY,2.0", "MAX-FREQUENCY,2,5"));
             in.command = replaced(COMMAND, "  HEIGHT,0.08\n", "");
             return in;
         }(),
         "   line 8: MAX-FREQUENCY,2,5", "No HEIGHT directive in the regular wave type,"},
        {"the command file, then the computation",
         with_command(replaced(COMMAND, "WAVETYPE,REGULAR", "RESPONSE-FILE,NONE.RSP,TXT\nWAVETYPE,REGULAR")),
         "   line 6: RESPONSE-FILE,NONE.RSP,TXT", "The file from the filedescriptor not found."},
        {"the command file, stopped while it is read",
         with_command(replaced(COMMAND, "  PERIOD,1.5\n", "  PERIOD,1.5\n  ACCURACY,0,001\n")),
         "   line 9: ACCURACY,0,001", "    ACCURACY,0,001", false},
        {"the facility file, stopped while it is read",
         with_facility(replaced(FACILITY, "MAX-FREQUENCY,2.0", "MAX-FREQUENCY,0,5")), "   line 8: MAX-FREQUENCY,0,5",
         "   Directive: MAX-FREQUENCY,0,5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run(c.inputs);
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const std::vector<BoxLines> boxes = boxes_of(r.report);
        EXPECT_GE(boxes.size(), 2u) << r.report;
        if (boxes.size() < 2) continue;
        const BoxLines& told = boxes[boxes.size() - 2];
        EXPECT_NE(std::find(told.begin(), told.end(), c.listed), told.end()) << r.report;
        EXPECT_NE(std::find(boxes.back().begin(), boxes.back().end(), c.stop), boxes.back().end()) << r.report;
        EXPECT_EQ(told.back() == "The program does not stop.", c.goes_on) << r.report;
    }
}

// One warning for each file, listing all its lines in the order of the file.
TEST(UnreadFieldRuns, OneWarningForEachFile) {
    Inputs in = with_facility(replaced(replaced(FACILITY, "MAX-FREQUENCY,2.0", "MAX-FREQUENCY,2,5"), "DEFLECTION,0.25",
                                       "DEFLECTION,0.25,M"));
    in.command = replaced(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1,5"), "DEPTH,0.6", "DEPTH,0.6,M");
    const RunResult r = run(in);
    EXPECT_EQ(r.exit_status, 0) << r.report;
    const std::vector<BoxLines> found = warnings(r);
    ASSERT_EQ(found.size(), 2u) << r.report;
    EXPECT_EQ(found[0], warning({"File FLUME.POS:", "   line 7: DEFLECTION,0.25,M", "      field 3 is not read: M",
                                 "   line 8: MAX-FREQUENCY,2,5", "      field 3 is not read: 5"}));
    EXPECT_EQ(found[1], warning({"File TALVIREN.KDF:", "   line 1: DEPTH,0.6,M", "      field 3 is not read: M",
                                 "   line 8: PERIOD,1,5", "      field 3 is not read: 5"}));
}

}  // namespace
}  // namespace ruvo::test
