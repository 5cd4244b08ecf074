// Fields that nothing reads: a line that the run reads and that holds a field its keyword does not
// take (a decimal comma, a unit word, a misspelt named field, a word that is none of its place's
// words, a field that the line's kind does not read), or a field that its place reads otherwise
// than it is written (a named field in the place of a value, a number in the place of a name), is
// listed in one warning for its file, in each of the six keyword files; the run goes on with the
// data it made before. Empty fields, repeated directives and the lines that a run leaves unread say
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

// The first line of the warning.
constexpr std::string_view HEAD = "These lines hold a field that the program does not read: a field";
// The closing hint of a warning that lists a field which could be the decimals of a number.
constexpr std::string_view DECIMAL_HINT = "A number takes a decimal point, not a comma: 1.5, not 1,5.";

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

// The warning that lists LISTED; with HINT, that a number takes a decimal point.
BoxLines warning(const std::vector<std::string>& listed, bool hint = true) {
    BoxLines box = {"WARNING",
                    "=======",
                    "",
                    std::string(HEAD),
                    "behind the fields that its line takes, or a word or a named field",
                    "that its line does not take; or a field read otherwise than it may",
                    "be meant: a named field in the place of a value gives that value,",
                    "whatever its name, and a number in the place of a name is a name.",
                    ""};
    box.insert(box.end(), listed.begin(), listed.end());
    box.emplace_back("");
    if (hint) box.emplace_back(DECIMAL_HINT);
    box.emplace_back("The program does not stop.");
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
        bool hint = true;   // a listed field could be the decimals of a number
    };
    const std::vector<Case> cases = {
        {"a decimal comma in the command file", with_command(replaced(COMMAND, "PERIOD,1.5", "PERIOD,1,5")),
         {"File TALVIREN.KDF:", "   line 8: PERIOD,1,5", "      field 3 is not read: 5"}},
        {"a word behind the value, as written",
         with_command(replaced(COMMAND, "  PERIOD,1.5", "  Period , 1.5 , abc")),
         {"File TALVIREN.KDF:", "   line 8: Period , 1.5 , abc", "      field 3 is not read: abc"}, false},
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
          "      field 4 is not read: PHSE=90 (COMPONENT takes no PHSE)"}, false},
        {"a unit word that is not read",
         with_command(replaced(COMMAND, "END:WAVETYPE", "  DURATION,10,MIN\nEND:WAVETYPE")),
         {"File TALVIREN.KDF:", "   line 9: DURATION,10,MIN", "      field 3 is not read: MIN"}, false},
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
            EXPECT_EQ(found[0], warning(c.listed, c.hint)) << r.report;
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

// A short-crested and a long-crested sea on a directional piston of 20 segments.
const std::string SEA = replaced(COMMAND, "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n",
                                 "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  SPREADING,METHOD=COS-2S,S=10\n"
                                 "  ANGLE,0,SPREADING=30\n  DURATION,30\n  HM0,0.05\n  PEAK,FP=0.5\nEND:WAVETYPE\n");
const std::string LONG_SEA = replaced(replaced(SEA, "  SHORTCRESTED\n  SPREADING,METHOD=COS-2S,S=10\n", "  LONGCRESTED\n"),
                                      "ANGLE,0,SPREADING=30", "ANGLE,45");

Inputs directional(const std::string& command) {
    Inputs in = with_command(command);
    in.facility = fixture("DIRECTIONAL.POS");
    return in;
}

// The bundled example, a sea of 30 s, with the ARC file ARC.
Inputs compensated(const std::string& arc) {
    const std::filesystem::path dir(TALVIREN_EXAMPLE_DIR);
    Inputs in;
    in.command = replaced(replaced(replaced(read_text(dir / "TALVIREN.KDF"), "DURATION,0:10:00", "DURATION,0:00:30"),
                                   "FACILITY,BASIN.POS", "FACILITY,FLUME.POS"),
                          "DATA,EXAMPLE,DELETE", "DATA,RUN1");
    in.facility = read_text(dir / "BASIN.POS");
    in.files = {{"FLAP.ARC", arc}};
    return in;
}
const std::string ARC = read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "FLAP.ARC");

// The guide's user spectrum in worked job 1.
const std::string USER = replaced(COMMAND, "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n",
                                  "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                                  "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n"
                                  "  SPECTRUM-PARAMETER,4,3.1416\nEND:WAVETYPE\n");

// The warning's lines of the file that a run names by its whole path (the ARC file it found) with
// the file's name alone.
BoxLines named_by_file_name(BoxLines box) {
    for (std::string& line : box)
        if (line.starts_with("File /")) line = "File " + line.substr(line.rfind('/') + 1);
    return box;
}

// A field that the run does not read as it is written is listed, whatever place it stands in and
// however the line's kind reads it: a named field in the place of a value, read as that value
// whatever its name; a word in a place of option words that is none of them; a word or a named
// field that the line's kind does not read; a field on a line that takes none; a bare number right
// behind a number in the place of a name. The run reads the line as before: its data are those of
// the line as the run reads it. A named field that its reader finds by its name where it stands
// says nothing. Only a field that could be a number's decimals brings the hint of the decimal point.
TEST(UnreadFieldRuns, WhatIsNotReadAsWrittenIsToldAndReadAsBefore) {
    struct Case {
        std::string what;
        Inputs told;
        Inputs same;    // the line as the run reads it
        std::vector<std::string> listed;   // none: no warning
        bool hint = false;
    };
    const std::string regular_end = "  PERIOD,1.5\n";
    const std::vector<Case> cases = {
        // a named field in the place of a value
        {"DEPTH,D=0.6", with_command(replaced(COMMAND, "DEPTH,0.6", "DEPTH,D=0.6")), with_command(COMMAND),
         {"File TALVIREN.KDF:", "   line 1: DEPTH,D=0.6", "      field 2 is read by its place, as 0.6: D=0.6"}},
        {"SECOND-ORDER,YES,FOO=1", with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSECOND-ORDER,YES,FOO=1\n")),
         with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSECOND-ORDER,YES,1\n")),
         {"File TALVIREN.KDF:", "   line 5: SECOND-ORDER,YES,FOO=1", "      field 3 is read by its place, as 1: FOO=1"}},
        {"ACCURACY,MAX-DURATON=0.05",
         with_command(replaced(COMMAND, regular_end, regular_end + "  ACCURACY,MAX-DURATON=0.05\n")),
         with_command(replaced(COMMAND, regular_end, regular_end + "  ACCURACY,0.05\n")),
         {"File TALVIREN.KDF:", "   line 9: ACCURACY,MAX-DURATON=0.05",
          "      field 2 is read by its place, as 0.05: MAX-DURATON=0.05"}},
        {"ACCURACY,MAX-DURATION=0.05 of a series of a given DURATION",
         with_command(replaced(COMMAND, regular_end, regular_end + "  ACCURACY,MAX-DURATION=0.05\n  DURATION,30\n")),
         with_command(replaced(COMMAND, regular_end, regular_end + "  ACCURACY,0.05\n  DURATION,30\n")),
         {"File TALVIREN.KDF:", "   line 9: ACCURACY,MAX-DURATION=0.05",
          "      field 2 is read by its place, as 0.05: MAX-DURATION=0.05"}},
        {"DEBUG,FOURIR=YES", with_command("DEBUG,FOURIR=YES\n" + COMMAND), with_command("DEBUG\n" + COMMAND),
         {"File TALVIREN.KDF:", "   line 1: DEBUG,FOURIR=YES", "      field 2 is read by its place, as YES: FOURIR=YES"}},
        {"DEBUG,FOURIER=YES: found by its name", with_command("DEBUG,FOURIER=YES\n" + COMMAND),
         with_command("DEBUG,,FOURIER=YES\n" + COMMAND), {}},
        {"ANGLE,HIHG=40 of a regular wave", directional(replaced(COMMAND, regular_end, regular_end + "  ANGLE,HIHG=40\n")),
         directional(replaced(COMMAND, regular_end, regular_end + "  ANGLE,40\n")),
         {"File TALVIREN.KDF:", "   line 9: ANGLE,HIHG=40", "      field 2 is read by its place, as 40: HIHG=40"}},
        {"ANGLE,SPRAEDING=10 of a short-crested sea",
         directional(replaced(SEA, "ANGLE,0,SPREADING=30", "ANGLE,SPRAEDING=10,LOW=-30,HIGH=30")),
         directional(replaced(SEA, "ANGLE,0,SPREADING=30", "ANGLE,10,LOW=-30,HIGH=30")),
         {"File TALVIREN.KDF:", "   line 9: ANGLE,SPRAEDING=10,LOW=-30,HIGH=30",
          "      field 2 is read by its place, as 10: SPRAEDING=10"}},
        {"ANGLE,SPREADING=30 of a short-crested sea: found by its name",
         directional(replaced(SEA, "ANGLE,0,SPREADING=30", "ANGLE,SPREADING=30")), directional(SEA), {}},
        {"WAVEBOARD,FOO=1", with_facility(replaced(FACILITY, "WAVEBOARD\n", "WAVEBOARD,FOO=1\n")),
         with_facility(replaced(FACILITY, "WAVEBOARD\n", "WAVEBOARD,1\n")),
         {"File FLUME.POS:", "   line 1: WAVEBOARD,FOO=1", "      field 2 is read by its place, as 1: FOO=1"}},
        {"IDLE,1,9:10,FOO=7", with_facility(replaced(FACILITY, "END:WAVEBOARD", "  IDLE,1,9:10,FOO=7\nEND:WAVEBOARD")),
         with_facility(replaced(FACILITY, "END:WAVEBOARD", "  IDLE,1,9:10,7\nEND:WAVEBOARD")),
         {"File FLUME.POS:", "   line 9: IDLE,1,9:10,FOO=7", "      field 4 is read by its place, as 7: FOO=7"}},
        // a word that is none of its place's words; what the line's kind does not read; a line that takes no field
        {"DATA,RUN1,DELET", with_command(replaced(COMMAND, "DATA,RUN1", "DATA,RUN1,DELET")), with_command(COMMAND),
         {"File TALVIREN.KDF:", "   line 4: DATA,RUN1,DELET", "      field 3 is not read: DELET"}},
        {"SIGNAL,GENERATION,ASCII",
         with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSIGNAL,GENERATION,ASCII\n")),
         with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSIGNAL,GENERATION\n")),
         {"File TALVIREN.KDF:", "   line 5: SIGNAL,GENERATION,ASCII",
          "      field 3 is not read: ASCII (SIGNAL takes field 3 only with WAVE-WANTED or WAVE-TO-GENERATE)"}},
        {"CYCLIC,NO where the series is cyclic", with_command(replaced(COMMAND, regular_end, regular_end + "  CYCLIC,NO\n")),
         with_command(COMMAND), {"File TALVIREN.KDF:", "   line 9: CYCLIC,NO", "      field 2 is not read: NO"}},
        {"CYCLIC,YES", with_command(replaced(COMMAND, regular_end, regular_end + "  CYCLIC,YES\n")), with_command(COMMAND),
         {}},
        {"END:WAVETYPE,X", with_command(replaced(COMMAND, "END:WAVETYPE", "END:WAVETYPE,X")), with_command(COMMAND),
         {"File TALVIREN.KDF:", "   line 9: END:WAVETYPE,X", "      field 2 is not read: X"}},
        {"END:WAVEBOARD,X", with_facility(replaced(FACILITY, "END:WAVEBOARD", "END:WAVEBOARD,X")), with_facility(FACILITY),
         {"File FLUME.POS:", "   line 9: END:WAVEBOARD,X", "      field 2 is not read: X"}},
        {"END:FACTORS,X",
         with_facility(FACILITY + "FACTORS\n  0.1,1.0, 3.0,1.0\nEND:FACTORS,X\n"),
         with_facility(FACILITY + "FACTORS\n  0.1,1.0, 3.0,1.0\nEND:FACTORS\n"),
         {"File FLUME.POS:", "   line 13: END:FACTORS,X", "      field 2 is not read: X"}},
        {"DALRYMPLE,CONTINUED,X",
         [] {
             Inputs in = sidewall_run(RESULTS);
             in.command = replaced(in.command, "DALRYMPLE,CONTINUED", "DALRYMPLE,CONTINUED,X");
             return in;
         }(),
         sidewall_run(RESULTS), {"File TALVIREN.KDF:", "   line 6: DALRYMPLE,CONTINUED,X", "      field 3 is not read: X"}},
        {"SPREADING,METHOD=COS-2S,S=10,M=5",
         directional(replaced(SEA, "SPREADING,METHOD=COS-2S,S=10", "SPREADING,METHOD=COS-2S,S=10,M=5")), directional(SEA),
         {"File TALVIREN.KDF:", "   line 8: SPREADING,METHOD=COS-2S,S=10,M=5",
          "      field 4 is not read: M=5 (SPREADING takes M only with METHOD=COS-M)"}},
        {"ANGLE,45,SPREADING=10 of a long-crested sea",
         directional(replaced(LONG_SEA, "ANGLE,45", "ANGLE,45,SPREADING=10")), directional(LONG_SEA),
         {"File TALVIREN.KDF:", "   line 8: ANGLE,45,SPREADING=10",
          "      field 3 is not read: SPREADING=10 (ANGLE takes SPREADING only in a short-crested sea with spreading)"}},
        {"the ARC file",
         compensated(replaced(replaced(replaced(replaced(ARC, "ARC-ADJUSTMENT,1.0", "ARC-ADJUSTMENT,1,0"),
                                                "WAVEBOARD,FLAP", "WAVEBOARD,FLAP,X"),
                                       "ARC-MODE,LONGWAVE-THEORY-2D", "ARC-MODE,LONGWAVE-THEORY-2D,FOO=1"),
                              "END:WAVEBOARD", "END:WAVEBOARD,X")),
         compensated(replaced(ARC, "ARC-ADJUSTMENT,1.0", "ARC-ADJUSTMENT,1")),
         {"File FLAP.ARC:", "   line 4: ARC-ADJUSTMENT,1,0", "      field 3 is not read: 0", "   line 6: WAVEBOARD,FLAP,X",
          "      field 3 is not read: X", "   line 7: ARC-MODE,LONGWAVE-THEORY-2D,FOO=1",
          "      field 3 is not read: FOO=1 (ARC-MODE takes no FOO)", "   line 9: END:WAVEBOARD,X",
          "      field 2 is not read: X"},
         true},
        {"ARC-ADJUSTMENT,0,5", compensated(replaced(ARC, "ARC-ADJUSTMENT,1.0", "ARC-ADJUSTMENT,0,5")),
         compensated(replaced(ARC, "ARC-ADJUSTMENT,1.0", "ARC-ADJUSTMENT,0")),
         {"File FLAP.ARC:", "   line 4: ARC-ADJUSTMENT,0,5", "      field 3 is not read: 5"}, true},
        // a bare number right behind a number in the place of a name
        {"SPECTRUM-PARAMETER,2,3,3", with_command(replaced(USER, "SPECTRUM-PARAMETER,2,3.3", "SPECTRUM-PARAMETER,2,3,3")),
         with_command(replaced(USER, "SPECTRUM-PARAMETER,2,3.3", "SPECTRUM-PARAMETER,2,3")),
         {"File TALVIREN.KDF:", "   line 10: SPECTRUM-PARAMETER,2,3,3", "      field 4 is read as a name: 3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult told = run(c.told);
        const RunResult same = run(c.same);
        EXPECT_EQ(told.exit_status, 0) << told.report;
        const std::vector<BoxLines> found = warnings(told);
        EXPECT_EQ(found.size(), c.listed.empty() ? 0u : 1u) << told.report;
        if (found.size() == 1 && !c.listed.empty()) {
            EXPECT_EQ(named_by_file_name(found[0]), warning(c.listed, c.hint)) << told.report;
        }
        EXPECT_TRUE(warnings(same).empty()) << same.report;
        ASSERT_EQ(told.files.count("RUN1.DAT"), 1u) << told.report;
        ASSERT_EQ(same.files.count("RUN1.DAT"), 1u) << same.report;
        EXPECT_TRUE(told.files.at("RUN1.DAT") == same.files.at("RUN1.DAT"));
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
        {"a named field read by its place, which stops the run",
         with_command(replaced(COMMAND, "  PERIOD,1.5\n", "  PERIOD,1.5\n  ACCURACY,MAX-DURATION=0.05\n")),
         "      field 2 is read by its place, as 0.05: MAX-DURATION=0.05 (ACCURACY takes MAX-DURATION behind field 2)",
         "is not reached within the maximum duration.", false},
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
