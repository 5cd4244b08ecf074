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
#include <functional>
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
    bool unknown_keywords = false;   // a line whose keyword the program does not know may be listed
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
    setup.unknown_keywords_expected = in.unknown_keywords;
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

// A run that lists a field (TOLD) and the run of the line as the run reads it (SAME): the warning
// of TOLD lists LISTED (none: no warning), with the hint of the decimal point where HINT says; SAME
// lists nothing; both end normally with the same data.
struct ToldCase {
    std::string what;
    Inputs told;
    Inputs same;
    std::vector<std::string> listed;
    bool hint = false;
};

void expect_told_and_read_as_before(const ToldCase& c) {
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

// A field that the run does not read as it is written is listed, whatever place it stands in and
// however the line's kind reads it: a named field in the place of a value, read as that value
// whatever its name; a word in a place of option words that is none of them; a word or a named
// field that the line's kind does not read; a field on a line that takes none; a bare number right
// behind a number in the place of a name. The run reads the line as before: its data are those of
// the line as the run reads it. A named field that its reader finds by its name where it stands
// says nothing. Only a field that could be a number's decimals brings the hint of the decimal point.
TEST(UnreadFieldRuns, WhatIsNotReadAsWrittenIsToldAndReadAsBefore) {
    const std::string regular_end = "  PERIOD,1.5\n";
    const std::vector<ToldCase> cases = {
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
         {"File TALVIREN.KDF:", "   line 1: DEBUG,FOURIR=YES",
          "      field 2 is not read: FOURIR=YES (DEBUG takes a whole number in field 2)"}},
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
    for (const ToldCase& c : cases) expect_told_and_read_as_before(c);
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
        {"WALL's INDICATION behind the fields that it takes it in",
         [] {
             Inputs in = sidewall_run(RESULTS);
             in.facility = replaced(WALLED_FACILITY, "WALL,START:0.01;0,END:20;0,INDICATION=NEAR",
                                    "WALL,START:0.01;0,END:20,5;0,INDICATION=NEAR");
             return in;
         }(),
         "      field 5 is not read: INDICATION=NEAR (WALL takes INDICATION only in fields 2 to 4)",
         "   INDICATION-parameter field", false},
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

// The regular wave of COMMAND in place of which a block stands.
const std::string REGULAR_BLOCK = "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\nEND:WAVETYPE\n";

// The guide's prescribed spectrum with its DENSITY line LINE, and its table of a density a line
// (pairs of frequency and density where the line has no DF).
Inputs prescribed(const std::string& line, const std::string& table = "    0.0,0.5,1.0\n    2.0,1.0\n") {
    return with_command(replaced(COMMAND, REGULAR_BLOCK,
                                 "WAVETYPE,PRESCRIBED-SPECTRUM\n  HM0,0.10\n  " + line + "\n" + table +
                                     "  END:DENSITY\nEND:WAVETYPE\n"));
}

// The two boards of worked job 5, with its CORNER line LINE, for the regular wave of COMMAND.
Inputs corner(const std::string& line) {
    Inputs in;
    in.facility = replaced(read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "corner" / "BASIN.POS"),
                           "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2", line);
    return in;
}

// The short-crested sea SEA with its user spreading, whose SPREADING-PARAMETER line is LINE.
Inputs user_spreading(const std::string& line) {
    Inputs in = directional(replaced(SEA, "SPREADING,METHOD=COS-2S,S=10",
                                     "SPREADING,METHOD=USER,U=2.5\n  SPREADING-FILE,SPR.TXT\n  " + line));
    in.files.push_back({"SPR.TXT", "1.0\n"});
    return in;
}

// LINE with BEFORE and AFTER around each of its commas.
std::string around_commas(const std::string& line, const std::string& before, const std::string& after) {
    std::string spelt;
    for (const char c : line) spelt += c == ',' ? before + "," + after : std::string(1, c);
    return spelt;
}

// The lines of the field warnings of a run that tell a field, in their order.
std::vector<std::string> told_fields(const RunResult& r) {
    std::vector<std::string> told;
    for (const BoxLines& box : warnings(r))
        for (const std::string& line : box)
            if (line.starts_with("      field ")) told.push_back(line);
    return told;
}

// A line is read as its readers read it: a tab, a '$' or a form feed at its end or around its
// fields is a blank to the form the line is read in, as to the readers, so that the line says what
// it says without them. Each keyword whose line has other forms, in a form and, where a field is
// listed, with it.
TEST(UnreadFieldRuns, ALineSaysWhatItSaysWithTheBlanksOfItsControlCharacters) {
    struct Case {
        std::string what;
        std::function<Inputs(const std::string&)> inputs;   // the run, with the line
        std::string line;
        std::vector<std::string> told;   // the fields that its warning tells
    };
    const std::string regular_end = "  PERIOD,1.5\n";
    const auto command_line = [](const std::string& line) {
        return with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\n" + line + "\n"));
    };
    const auto regular_line = [&](const std::string& after) {
        return [=](const std::string& line) { return with_command(replaced(COMMAND, regular_end, regular_end + "  " + line + "\n" + after)); };
    };
    const auto density_line = [](const std::string& line) { return prescribed(line); };
    const auto sea_line = [](const std::string& line) {
        return directional(replaced(SEA, "  ANGLE,0,SPREADING=30\n", "  ANGLE,0,SPREADING=30\n  " + line + "\n"));
    };
    const std::vector<Case> cases = {
        {"DENSITY with DF", density_line, "DENSITY,DF=0.05,FIRST=0.1,SEED=3", {}},
        {"DENSITY with DF and a misspelt FIRST", density_line, "DENSITY,DF=0.05,FIRST=0.1,SEED=3,FRIST=2",
         {"      field 5 is not read: FRIST=2 (DENSITY takes no FRIST)"}},
        {"ACCURACY of a series of a given DURATION", regular_line("  DURATION,30\n"), "ACCURACY,0.001,MAX-DURATION=100",
         {"      field 3 is not read: MAX-DURATION=100 (ACCURACY takes MAX-DURATION only in CYCLIC mode)"}},
        {"ACCURACY of a cyclic series", regular_line(""), "ACCURACY,0.001,MAX-DURATION=100", {}},
        {"SIGNAL of the wanted wave", command_line, "SIGNAL,WAVE-WANTED,ASCII", {}},
        {"DEBUG at level 2", command_line, "DEBUG,2,FOURIER=YES",
         {"      field 3 is not read: FOURIER=YES (DEBUG takes FOURIER only at level none, 0, 1 or 3)"}},
        {"DALRYMPLE with TWO-BOARDS",
         [](const std::string& line) {
             Inputs in = sidewall_run(RESULTS);
             in.command = replaced(in.command, "DALRYMPLE,CONTINUED", line);
             return in;
         },
         "DALRYMPLE,CONTINUED,TWO-BOARDS,PADDLE", {}},
        {"ANGLE of a short-crested sea",
         [](const std::string& line) { return directional(replaced(SEA, "ANGLE,0,SPREADING=30", line)); },
         "ANGLE,0,SPREADING=30,LOW=-20", {}},
        {"SPREADING",
         [](const std::string& line) { return directional(replaced(SEA, "SPREADING,METHOD=COS-2S,S=10", line)); },
         "SPREADING,METHOD=COS-2S,S=10,M=5", {"      field 4 is not read: M=5 (SPREADING takes M only with METHOD=COS-M)"}},
        {"ALLOCATION", sea_line, "ALLOCATION,NARROW-BAND,M=5", {}},
        {"SPREADING-PARAMETER of a user spreading", user_spreading, "SPREADING-PARAMETER,1,2,5",
         {"      field 4 is read as a name: 5"}},
        {"CORNER with SEGMENTS", corner, "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2", {}},
        {"CORNER with SEGMENTS, NUMBER and LENGTH", corner, "CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2,LENGTH=1",
         {"      field 5 is not read: LENGTH=1 (CORNER takes LENGTH only with SEGMENTS and without NUMBER)"}},
    };
    const std::vector<std::pair<std::string, std::function<std::string(const std::string&)>>> spellings = {
        {"as written", [](const std::string& l) { return l; }},
        {"a tab at its end", [](const std::string& l) { return l + "\t"; }},
        {"a $ at its end", [](const std::string& l) { return l + "$"; }},
        {"a form feed at its end", [](const std::string& l) { return l + "\f"; }},
        {"tabs around its fields", [](const std::string& l) { return around_commas(l, "\t", "\t"); }},
        {"$ and form feeds around its fields", [](const std::string& l) { return around_commas(l, "$", "\f"); }},
    };
    for (const Case& c : cases) {
        for (const auto& [how, spelt] : spellings) {
            SCOPED_TRACE(c.what + ", " + how);
            const RunResult r = run(c.inputs(spelt(c.line)));
            EXPECT_EQ(r.exit_status, 0) << r.report;
            EXPECT_EQ(told_fields(r), c.told) << r.report;
        }
    }
}

// The fields of the lines read before a stop are those that the same lines name in a run that
// goes on: a line whose own fields choose the form it is read in holds that form from the moment it
// is read, whatever stops the run before its reader reads it.
TEST(UnreadFieldRuns, BeforeAStopTheLinesNameWhatTheyNameInARunThatGoesOn) {
    struct Case {
        std::string what;
        Inputs stopped;
        Inputs going_on;
        std::vector<std::string> told;
    };
    const auto without_end = [](Inputs in) {
        in.command = replaced(in.command, "END:DENSITY", "END:DENSIT");
        in.unknown_keywords = true;
        return in;
    };
    const auto second_order = [](Inputs in) {
        in.command = replaced(in.command, "DATA,RUN1\n", "DATA,RUN1\nSECOND-ORDER,YES\n");
        return in;
    };
    const std::string spreading = "SPREADING,METHOD=COS-2S,S=10,M=5";
    const std::vector<Case> cases = {
        {"a DENSITY block without its END line", without_end(prescribed("DENSITY,DF=0.05,FIRST=0.1,SEED=3")),
         prescribed("DENSITY,DF=0.05,FIRST=0.1,SEED=3"), {}},
        {"a DENSITY line with a misspelt field, without its END line",
         without_end(prescribed("DENSITY,DF=0.05,FIRST=0.1,SEED=3,FRIST=2")),
         prescribed("DENSITY,DF=0.05,FIRST=0.1,SEED=3,FRIST=2"),
         {"      field 5 is not read: FRIST=2 (DENSITY takes no FRIST)"}},
        {"a CORNER refused with second order", second_order(corner("CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2")),
         corner("CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2"), {}},
        {"a CORNER with NUMBER and LENGTH refused with second order",
         second_order(corner("CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2,LENGTH=1")),
         corner("CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2,LENGTH=1"),
         {"      field 5 is not read: LENGTH=1 (CORNER takes LENGTH only with SEGMENTS and without NUMBER)"}},
        {"a SPREADING line before a spectrum out of range",
         directional(replaced(replaced(SEA, "SPREADING,METHOD=COS-2S,S=10", spreading), "HM0,0.05", "HM0,9")),
         directional(replaced(SEA, "SPREADING,METHOD=COS-2S,S=10", spreading)),
         {"      field 4 is not read: M=5 (SPREADING takes M only with METHOD=COS-M)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult stopped = run(c.stopped);
        const RunResult going_on = run(c.going_on);
        EXPECT_EQ(stopped.exit_status, 10) << stopped.report;
        EXPECT_EQ(going_on.exit_status, 0) << going_on.report;
        EXPECT_EQ(told_fields(stopped), c.told) << stopped.report;
        EXPECT_EQ(told_fields(going_on), c.told) << going_on.report;
    }
}

// A line that is listed for any reason brings the hint of the decimal point where it holds digits
// alone right behind a whole number, wherever they stand; such digits in the place of a unit word
// are listed as read as that word. The run reads the line as before.
TEST(UnreadFieldRuns, TheDecimalPointIsHintedWhereverACommaMaySplitANumber) {
    const std::filesystem::path dir(TALVIREN_EXAMPLE_DIR);
    const auto example = [&](const std::string& command_line, const std::string& facility_line) {
        Inputs in = compensated(ARC);
        in.command = replaced(in.command, "END:WAVETYPE", command_line + "END:WAVETYPE");
        in.facility = replaced(in.facility, "SETPOINT-RESOLUTION,0.002,DEGREE", facility_line);
        return in;
    };
    const std::string resolution = "SETPOINT-RESOLUTION,0.002,DEGREE";
    const std::vector<ToldCase> cases = {
        {"SETPOINT-RESOLUTION,1,5,DEGREE", example("", "SETPOINT-RESOLUTION,1,5,DEGREE"),
         example("", "SETPOINT-RESOLUTION,1,DEGREE"),
         {"File FLUME.POS:", "   line 22: SETPOINT-RESOLUTION,1,5,DEGREE", "      field 3 is read as a word: 5",
          "      field 4 is not read: DEGREE"},
         true},
        {"SETPOINT-RESOLUTION,1,5", example("", "SETPOINT-RESOLUTION,1,5"), example("", "SETPOINT-RESOLUTION,1"),
         {"File FLUME.POS:", "   line 22: SETPOINT-RESOLUTION,1,5", "      field 3 is read as a word: 5"}, true},
        {"SIGMA,0,07,0.09", example("  SIGMA,0,07,0.09\n", resolution), example("  SIGMA,0,07\n", resolution),
         {"File TALVIREN.KDF:", "   line 21: SIGMA,0,07,0.09", "      field 4 is not read: 0.09"}, true},
    };
    for (const ToldCase& c : cases) expect_told_and_read_as_before(c);
}

// Every named field written is read or told: a name without '=' and its value, a second field of a
// name (its reader reads the first), and a word where the line reads a number only where one stands
// are listed; the run reads the line as before.
TEST(UnreadFieldRuns, EveryNamedFieldWrittenIsReadOrTold) {
    const std::string multi = replaced(COMMAND, REGULAR_BLOCK,
                                       "WAVETYPE,MULTI-CHROMATIC\n  COMPONENT,HEIGHT=0.04,PERIOD=1.5\n"
                                       "  COMPONENT,HEIGHT=0.1,PERIOD=2.0,PHASE=45\nEND:WAVETYPE\n");
    const std::string sea_end = "  PEAK,FP=0.5\n";
    const auto measured = [](const std::string& ascii) {
        Inputs in = with_command(replaced(COMMAND, REGULAR_BLOCK,
                                          "WAVETYPE,MEASUREMENT\n  " + ascii + "\n  DATAFILE,RECORD.ASC\nEND:WAVETYPE\n"));
        std::string samples;
        for (int i = 0; i < 1000; ++i) samples += std::to_string(0.01 * (i % 7 - 3)) + "\n";
        in.files.push_back({"RECORD.ASC", samples});
        return in;
    };
    const std::vector<ToldCase> cases = {
        // a name without its value
        {"SPREADING,METHOD=COS-2S,S", directional(replaced(SEA, "S=10", "S")), directional(replaced(SEA, "S=10", "S=1")),
         {"File TALVIREN.KDF:", "   line 8: SPREADING,METHOD=COS-2S,S",
          "      field 3 is not read: S (SPREADING takes S=value)"}},
        {"ALLOCATION,NARROW-BAND,M", directional(replaced(SEA, sea_end, sea_end + "  ALLOCATION,NARROW-BAND,M\n")),
         directional(replaced(SEA, sea_end, sea_end + "  ALLOCATION,NARROW-BAND\n")),
         {"File TALVIREN.KDF:", "   line 13: ALLOCATION,NARROW-BAND,M",
          "      field 3 is not read: M (ALLOCATION takes M=value)"}},
        {"COMPONENT,HEIGHT=0.1,PERIOD=2.0,PHASE", with_command(replaced(multi, "PHASE=45", "PHASE")),
         with_command(replaced(multi, ",PHASE=45", "")),
         {"File TALVIREN.KDF:", "   line 8: COMPONENT,HEIGHT=0.1,PERIOD=2.0,PHASE",
          "      field 4 is not read: PHASE (COMPONENT takes PHASE=value)"}},
        {"ASCII,DT=0.125,SCALE", measured("ASCII,DT=0.125,SCALE"), measured("ASCII,DT=0.125"),
         {"File TALVIREN.KDF:", "   line 7: ASCII,DT=0.125,SCALE", "      field 3 is not read: SCALE (ASCII takes SCALE=value)"}},
        // a second field of a name
        {"PHASE=45,PHASE=90", with_command(replaced(multi, "PHASE=45", "PHASE=45,PHASE=90")), with_command(multi),
         {"File TALVIREN.KDF:", "   line 8: COMPONENT,HEIGHT=0.1,PERIOD=2.0,PHASE=45,PHASE=90",
          "      field 5 is not read: PHASE=90 (COMPONENT reads PHASE in field 4)"}},
        {"SEGMENT,NUMBER=10,NUMBER=4", with_facility(replaced(FACILITY, "NUMBER=10", "NUMBER=10,NUMBER=4")),
         with_facility(FACILITY),
         {"File FLUME.POS:", "   line 5: SEGMENT,NUMBER=10,NUMBER=4",
          "      field 3 is not read: NUMBER=4 (SEGMENT reads NUMBER in field 2)"}},
        {"RANDOM,SEED=5,SEED=7", directional(replaced(SEA, sea_end, sea_end + "  RANDOM,SEED=5,SEED=7\n")),
         directional(replaced(SEA, sea_end, sea_end + "  RANDOM,SEED=5\n")),
         {"File TALVIREN.KDF:", "   line 13: RANDOM,SEED=5,SEED=7",
          "      field 3 is not read: SEED=7 (RANDOM reads SEED in field 2)"}},
        // a word where the line reads a number
        {"SECOND-ORDER,YES,ZZ", with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSECOND-ORDER,YES,ZZ\n")),
         with_command(replaced(COMMAND, "DATA,RUN1\n", "DATA,RUN1\nSECOND-ORDER,YES\n")),
         {"File TALVIREN.KDF:", "   line 5: SECOND-ORDER,YES,ZZ",
          "      field 3 is not read: ZZ (SECOND-ORDER takes a whole number in field 3)"}},
        {"DEBUG,ALL", with_command("DEBUG,ALL\n" + COMMAND), with_command("DEBUG\n" + COMMAND),
         {"File TALVIREN.KDF:", "   line 1: DEBUG,ALL", "      field 2 is not read: ALL (DEBUG takes a whole number in field 2)"}},
    };
    for (const ToldCase& c : cases) expect_told_and_read_as_before(c);
}

// The forms that the guide gives say nothing of fields that are not read: a DENSITY line's bare
// SEED, CORNER's SEGMENTS, two whole numbers side by side in places of values, the range lines of
// the ARC and k-factor files, the lines before DPHASE-MODE of the side-wall results file, and
// DEVICE.CNF's DISPLAY and COLOURTABLE blocks.
TEST(UnreadFieldRuns, TheDocumentedFormsSayNothing) {
    struct Case {
        std::string what;
        Inputs inputs;
    };
    const std::string k_file = "WAVEBOARD,PADDLE\n  :,1\n  1:2,0.5\n  3,1\n  9:,0\n  4:8,0.6\nEND:WAVEBOARD\n";
    const std::vector<Case> cases = {
        {"DENSITY's bare SEED", prescribed("DENSITY,SEED", "    0.1,0.5, 0.2,1.0\n    0.3,0.5\n")},
        {"DENSITY's bare SEED and DF", prescribed("DENSITY,SEED,DF=0.05,FIRST=0.1")},
        {"CORNER's SEGMENTS with NUMBER", corner("CORNER,INDICATION=WEST,SEGMENTS,NUMBER=2")},
        {"CORNER's SEGMENTS with LENGTH", corner("CORNER,INDICATION=WEST,SEGMENTS,LENGTH=1.0")},
        {"IDLE,1,2", with_facility(replaced(FACILITY, "END:WAVEBOARD", "  IDLE,1,2\nEND:WAVEBOARD"))},
        {"SPECTRUM-PARAMETER,4,3", with_command(replaced(USER, "SPECTRUM-PARAMETER,4,3.1416", "SPECTRUM-PARAMETER,4,3"))},
        {"the ARC file's range lines", compensated(replaced(ARC, "  :,1.0\n", "  :,1.0\n  1:4,0\n  5,1\n  20:,0.5\n"))},
        {"the k-factor file's range lines", with_facility("K-FILE,BASIN.KF\n" + FACILITY, {{"BASIN.KF", k_file}})},
        {"the lines before DPHASE-MODE of the side-wall results file",
         sidewall_run("SIDE-WALL COMPUTATION OF RUN7, 2 MODES\n0,5 HZ, 1,2\nDPHASE-MODE\n10.0\n20.0\nFREQUENCY,0.5\n"
                      "    1  1.00000E-02    10.0000    20.0000\n    2  1.00000E-02    20.0000   -20.0000\n")},
        {"DEVICE.CNF's DISPLAY and COLOURTABLE blocks", [] {
             Inputs in;
             in.device = std::string(UNPAGED_DEVICE_CNF) +
                         "DISPLAY\nCOLOUR\nPRINT-LINE,YELLOW,BLUE\nPRINT-HEAD,WHITEHIGH,BLACK\nEND:DISPLAY\n"
                         "COLOURTABLE\nRED,4,1\nBLUE,1,1\nGREY,7\nEND:COLOURTABLE\n";
             return in;
         }()},
        {"DEVICE.CNF's DISPLAY block of a monochrome screen", [] {
             Inputs in;
             in.device = std::string(UNPAGED_DEVICE_CNF) +
                         "DISPLAY\nMONOCHROME\nPRINT-LINE,REVERSE\nPRINT-HEAD,NORMAL,HIGHINTENSITY\nEND:DISPLAY\n";
             return in;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult r = run(c.inputs);
        EXPECT_EQ(r.exit_status, 0) << r.report;
        EXPECT_TRUE(warnings(r).empty()) << r.report;
    }
}

}  // namespace
}  // namespace ruvo::test
