// The general directives: their defaults, the values they take, the data file and its IFG file, and
// the message of every fault.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "driver_test_support.hpp"
#include "model/input_records.hpp"

namespace ruvo::test {
namespace {

// Appended after each case's lines; since the first line of a keyword counts, a DEPTH or DATA line
// in a case overrides these.
constexpr std::string_view BASE_COMMANDS = "DEPTH,1\nDATA,RUN1\n";

// Copies of the two records, taken while the run still holds them.
struct Settings {
    DirectiveData directives;
    GridData grid;
};

// The general directives of a run whose command file holds LINES before DEPTH,1 and DATA,RUN1 (so
// that a DEPTH or DATA line of LINES is the one that counts).
Settings settings_of(const std::string& lines, RunResult* result_out = nullptr) {
    Settings s;
    // The lambda runs as at_end, after GET_VARIOUS_DIRECTIVES and before the run ends, so the
    // copies show the records just as the directives left them.
    const RunResult result = run_directives(lines + std::string(BASE_COMMANDS), [&s] {
        s.directives = DIRECTIVE_DATA;
        s.grid = GRID_DATA;
    });
    // Every settings case must end normally; on failure the case's lines and the report are
    // printed.
    EXPECT_EQ(result.exit_status, 0) << lines << "\n" << result.report;
    // result_out is optional; callers that look at the report pass it.
    if (result_out) *result_out = result;
    return s;
}

// One command prefix and every directive value expected from it.
struct SettingsCase {
    const char* lines;
    bool radial;
    float factor;
    float dt, sample_frequency, nyquist;
    float depth;
    const char* signal;
    const char* storage;
    const char* data_file;
    bool second_order;
    int modes;
    bool compensation;
};

// Computed in double and cast to float; the frequency factor is compared exactly with EXPECT_EQ,
// so this must equal the factor the run sets for RADIAL-FREQUENCY,YES.
const float TWO_PI = static_cast<float>(2.0 * 3.14159265358979323846);

// Time values follow from the step: the default 0.04 s gives 25 Hz sampling and a 12.5 Hz Nyquist
// frequency. "0.05" or "0.05,S" gives 20 and 10, and "50,hz" gives dt 0.02 and Nyquist 25. The
// number of modes is taken whether SECOND-ORDER is YES or NO ("NO,50" gives 50). A non-numeric
// count such as ABC keeps 200. Blanks around commas and lower case are accepted.
const SettingsCase SETTINGS[] = {
    // Only DEPTH and DATA: every other directive at its default.
    {"", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"RADIAL-FREQUENCY,yes\n", true, TWO_PI, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"RADIAL-FREQUENCY,NO\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"TIME-STEP,0.05\n", false, 1.0f, 0.05f, 20.0f, 10.0f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"TIME-STEP,0.05,S\n", false, 1.0f, 0.05f, 20.0f, 10.0f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"TIME-STEP,50,hz\n", false, 1.0f, 0.02f, 50.0f, 25.0f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    // The first line of a keyword counts.
    {"TIME-STEP,0.05\nTIME-STEP,0.1\n", false, 1.0f, 0.05f, 20.0f, 10.0f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"DEPTH,0.01\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 0.01f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    {"DEPTH,100\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 100.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
    // The storage word counts only for the two WAVE kinds.
    {"SIGNAL,BOARD,ASCII\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "BOARD", "BINARY", "RUN1.DAT", false, 200, true},
    {"SIGNAL,WAVE-WANTED,ASCII\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "WAVE-WANTED", "ASCII", "RUN1.DAT", false, 200, true},
    {"SIGNAL,WAVE-TO-GENERATE\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "WAVE-TO-GENERATE", "BINARY", "RUN1.DAT", false, 200, true},
    // The data file always gets the extension DAT.
    {"DATA,run2.bin\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN2.DAT", false, 200, true},
    {"SECOND-ORDER,YES,350\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", true, 200, true},
    {"SECOND-ORDER,NO,50\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 50, true},
    {"SECOND-ORDER,YES,ABC\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", true, 200, true},
    {"SECOND-ORDER,YES,0\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", true, 0, true},
    {"second-order , yes\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", true, 200, true},
    {"REFLECTION-COMPENSATION,no\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, false},
    {"REFLECTION-COMPENSATION,YES\n", false, 1.0f, 0.04f, 25.0f, 12.5f, 1.0f, "GENERATION", "BINARY", "RUN1.DAT", false, 200, true},
};

// Each case is a separate run; the floats derived from the step are compared with EXPECT_FLOAT_EQ,
// while the factor and the flags must match exactly.
TEST(GeneralDirectives, TakeTheirValuesAndDefaults) {
    for (const SettingsCase& c : SETTINGS) {
        SCOPED_TRACE(c.lines);
        const Settings s = settings_of(c.lines);
        EXPECT_EQ(s.directives.radial_frequency, c.radial);
        EXPECT_EQ(s.directives.frequency_factor, c.factor);
        EXPECT_FLOAT_EQ(s.grid.dt, c.dt);
        EXPECT_FLOAT_EQ(s.grid.sample_frequency, c.sample_frequency);
        EXPECT_FLOAT_EQ(s.grid.F_NYQUIST, c.nyquist);
        EXPECT_FLOAT_EQ(s.directives.depth, c.depth);
        // The fixed-length text fields are compared through str() with the expected words.
        EXPECT_EQ(s.directives.signal_kind.str(), c.signal);
        EXPECT_EQ(s.directives.storage_kind.str(), c.storage);
        EXPECT_EQ(s.directives.data_file.str(), c.data_file);
        EXPECT_EQ(s.directives.second_order, c.second_order);
        EXPECT_EQ(s.directives.second_order_modes, c.modes);
        EXPECT_EQ(s.directives.reflection_compensation, c.compensation);
    }
}

// Accepted directives must not write any program message into the report.
TEST(GeneralDirectives, WriteNothingIntoTheReport) {
    RunResult result;
    settings_of("TIME-STEP,0.05\nSIGNAL,BOARD\nSECOND-ORDER,YES\n", &result);
    // The report is searched for the text that program messages carry.
    EXPECT_EQ(result.report.find("message from program"), std::string::npos) << result.report;
}

// One faulty command file and the message it must give.
struct FaultCase {
    const char* name;
    const char* command;
    std::vector<std::string> box;   // the lines between the box's head and its closing line
};

// Where a box echoes the line, it shows it in upper case with the blanks around commas removed,
// e.g. "time-step, 0.05, ms" appears as "TIME-STEP,0.05,MS". DEPTH takes values from 0.01 to 100,
// so 150 and 0.005 both give the two-bound message. Without a DEPTH or DATA line, the fault names
// the missing directive.
const std::vector<FaultCase> FAULTS = {
    {"E1 RADIAL-FREQUENCY without a value", "RADIAL-FREQUENCY,\nDEPTH,1\nDATA,RUN1\n",
     {"", "When the directive RADIAL-FREQUENCY is given", "in the script file", "there must be a parameter NO or YES.",
      "", "Please correct."}},
    {"E2 RADIAL-FREQUENCY with another word", "RADIAL-FREQUENCY,MAYBE\nDEPTH,1\nDATA,RUN1\n",
     {"", "When the directive RADIAL-FREQUENCY is given", "in the script file", "the parameter must be NO or YES.", "",
      "Please correct."}},
    {"E3 TIME-STEP with a wrong unit", "time-step, 0.05, ms\nDEPTH,1\nDATA,RUN1\n",
     {"", "When the type for the time-step is given", "it must be HZ or S:", "", "   TIME-STEP,0.05,MS", "",
      "Please correct."}},
    {"E4 no DEPTH", "DATA,RUN1\n", {"", "No DEPTH directive found", "but it is required.", "", "Please correct."}},
    {"E5 SIGNAL without a value", "SIGNAL\nDEPTH,1\nDATA,RUN1\n",
     {"", "If directive SIGNAL is given", "it must have a parameter.", "", "Please correct."}},
    {"E6 SIGNAL with another word", "SIGNAL,WAVES\nDEPTH,1\nDATA,RUN1\n",
     {"", "The parameter in the directive SIGNAL must be", "WAVE-WANTED, WAVE-TO-GENERATE, BOARD or GENERATION.", "",
      "Please correct."}},
    {"E7 wrong storage word", "SIGNAL,WAVE-WANTED,TEXT\nDEPTH,1\nDATA,RUN1\n",
     {"", "The type of storage is given but it", "is not correct.", "It must be ASCII or BINARY.", "",
      "Please correct."}},
    {"E8 no DATA", "DEPTH,1\n", {"", "No DATA directive found but it", "is required.", "", "Please correct."}},
    {"E9 DATA without a name", "DEPTH,1\nDATA,\n",
     {"", "A DATA directive found without", "a file descriptor.", "", "Please correct."}},
    {"E11 SECOND-ORDER without a value", "SECOND-ORDER\nDEPTH,1\nDATA,RUN1\n",
     {"", "The SECOND-ORDER directive found", "without a parameter.", "", "Please correct."}},
    {"E12 SECOND-ORDER with another word", "second-order, maybe\nDEPTH,1\nDATA,RUN1\n",
     {"", "Directive:", "   SECOND-ORDER,MAYBE", "", "The SECOND-ORDER directive found",
      "but the parameter is not correct, it must be:", "", "    NO", " or", "    YES", "", "Please correct."}},
    {"E13 REFLECTION-COMPENSATION without a value", "REFLECTION-COMPENSATION\nDEPTH,1\nDATA,RUN1\n",
     {"", "The REFLECTION-COMPENSATION directive found", "but it has no parameter.", "", "Please correct."}},
    {"E14 REFLECTION-COMPENSATION with an empty value", "REFLECTION-COMPENSATION,\nDEPTH,1\nDATA,RUN1\n",
     {"", "Directive:", "   REFLECTION-COMPENSATION,", "", "The REFLECTION-COMPENSATION directive found",
      "but the parameter is not correct, it must be:", "", "    NO", " or", "    YES", "", "Please correct."}},
    // Values out of range are refused by the tested value reader.
    {"TIME-STEP of 0", "TIME-STEP,0\nDEPTH,1\nDATA,RUN1\n",
     {"", "The directive TIME-STEP is given", "with a value that is not", "in the wanted range:", "",
      "    TIME-STEP,0", "", "It must be >=0.100000E-09", "", "Please correct."}},
    {"DEPTH of 150", "DEPTH,150\nDATA,RUN1\n",
     {"", "The directive DEPTH is given", "with a value that is not", "in the wanted range:", "", "    DEPTH,150", "",
      "It must be", "   >=0.100000E-01", " and", "   <=0.100000E+03", "", "Please correct."}},
    {"DEPTH of 0.005", "DEPTH,0.005\nDATA,RUN1\n",
     {"", "The directive DEPTH is given", "with a value that is not", "in the wanted range:", "", "    DEPTH,0.005", "",
      "It must be", "   >=0.100000E-01", " and", "   <=0.100000E+03", "", "Please correct."}},
    // A negative number of evanescent modes is refused (lower bound 0).
    {"SECOND-ORDER with negative modes", "SECOND-ORDER,YES,-5\nDEPTH,1\nDATA,RUN1\n",
     {"", "The directive SECOND-ORDER is given", "with a value that is not", "in the wanted range:", "",
      "    SECOND-ORDER,-5", "", "It must be >=0", "", "Please correct."}},
};

// Every fault must stop with code 10 and give its box as the report's first box; the whole report
// is printed on a mismatch.
TEST(GeneralDirectives, FaultsStopTheRunWithTheirMessage) {
    for (const FaultCase& c : FAULTS) {
        SCOPED_TRACE(c.name);
        const RunResult result = run_directives(c.command);
        EXPECT_EQ(result.exit_status, 10);
        EXPECT_EQ(first_box(result.report), c.box) << result.report;
    }
}

TEST(DataFile, AnExistingDataFileStopsTheRunWithoutDelete) {
    // A RUN1.DAT already exists and is collected as an output. The lower-case "data,run1" still
    // names RUN1.DAT, and without DELETE the run must stop.
    const RunResult result = run_directives("DEPTH,1\ndata,run1\n", {}, {{"RUN1.DAT", "old data"}}, {"RUN1.DAT"});
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<std::string> box = {"", "Directive:", "   DATA,RUN1", "", "The data file already exists and no",
                                          "permission to delete it.", "", "Please correct."};
    EXPECT_EQ(first_box(result.report), box);
    // The collected files show the old data file was not removed.
    EXPECT_EQ(result.files.count("RUN1.DAT"), 1u) << "the old data file must stay";
}

// DELETE lets the run replace the old data file, which stays until the new one takes its name.
TEST(DataFile, DeleteKeepsTheOldDataFileUntilTheRunReplacesIt) {
    bool replaces = false;
    // DELETE with the name RUN1.BIN still targets RUN1.DAT, since the extension is always DAT. The
    // flag is copied at the end of the directives.
    const RunResult result = run_directives("DEPTH,1\nDATA,RUN1.BIN,DELETE\n",
                                            [&replaces] { replaces = DIRECTIVE_DATA.replaces_old_data; },
                                            {{"RUN1.DAT", "old data"}}, {"RUN1.DAT"});
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_TRUE(replaces);
    ASSERT_EQ(result.files.count("RUN1.DAT"), 1u);
    // Only the directives run here, so nothing has been written yet and the old content is still
    // there.
    EXPECT_EQ(result.files.at("RUN1.DAT"), "old data");
    // Same directive with no old file present: DELETE alone does not set the flag.
    const RunResult without_old = run_directives("DEPTH,1\nDATA,RUN1,DELETE\n", [&replaces] {
        replaces = DIRECTIVE_DATA.replaces_old_data;
    });
    EXPECT_EQ(without_old.exit_status, 0);
    EXPECT_FALSE(replaces) << "no old data file to replace";
}

TEST(DataFile, AnOldIfgFileIsRemovedAndNoneIsLeftBehind) {
    // With and without DELETE, whatever the case of the old file's name: the directives leave it,
    // and it goes once the names of the run's files are checked.
    for (const char* data : {"DATA,RUN1\n", "DATA,RUN1,DELETE\n"}) {
        SCOPED_TRACE(data);
        bool left_by_the_directives = false;
        const RunResult with_old = run_directives(
            std::string("DEPTH,1\n") + data,
            [&left_by_the_directives] {
                // Checked before the removal: the directives themselves leave the lower-case
                // run1.ifg in place.
                left_by_the_directives = std::filesystem::exists("run1.ifg");
                // REMOVE_OLD_IFG_FILE must find the old file whatever the case of its name.
                REMOVE_OLD_IFG_FILE();
            },
            {{"run1.ifg", "old"}}, {"RUN1.IFG", "run1.ifg"});
        EXPECT_EQ(with_old.exit_status, 0) << with_old.report;
        EXPECT_TRUE(left_by_the_directives);
        // Nothing is left under either spelling.
        EXPECT_TRUE(with_old.files.empty());
        // With no old IFG file the removal still ends normally and creates nothing.
        const RunResult without = run_directives(std::string("DEPTH,1\n") + data, [] { REMOVE_OLD_IFG_FILE(); }, {},
                                                 {"RUN1.IFG"});
        EXPECT_EQ(without.exit_status, 0);
        EXPECT_TRUE(without.files.empty());
    }
}

TEST(DataFile, AFolderThatCannotHoldTheDataFileStopsTheRun) {
    // NOFOLDER does not exist, so no file can be made in it.
    const RunResult result = run_directives("DEPTH,1\nDATA,NOFOLDER/RUN1\n");
    EXPECT_EQ(result.exit_status, 10);
    // The box quotes the path with the IFG extension rather than the DAT name of the data file.
    const std::vector<std::string> box = {"", "Directive:", "   DATA,NOFOLDER/RUN1", "", "No file can be made where the",
                                          "data file is to be written:", "   NOFOLDER/RUN1.IFG", "", "Please correct."};
    EXPECT_EQ(first_box(result.report), box);
}

}  // namespace
}  // namespace ruvo::test
