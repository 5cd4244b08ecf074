// Whole runs with a file name longer than the program keeps of it: the names of the run string
// (IN=, OU=, ER= and their long forms; 30 characters) and the progress file of DEVICE.CNF (40). Such
// a name stops the run at its start with exit status 1 and lines on standard error that name the
// field and its limit: no file is read, made or written, not even the one that the name's first 30
// (or 40) characters name. A name of just the limit runs as any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

// Worked job 1, 20 s long.
const std::string JOB =
    "DEPTH,0.60\nTIME-STEP,0.02,S\nFACILITY,FLUME.POS\nDATA,REGULAR,DELETE\nREFLECTION-COMPENSATION,NO\n"
    "FADE-TIME,6\nWAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n  DURATION,20\nEND:WAVETYPE\n";
const std::string FLUME =
    "WAVEBOARD\n  INDICATION,PISTON\n  START,X=0,Y=0\n  END,X=0,Y=1\n  HINGE,NO\n  DEFLECTION,0.25\n"
    "  MAX-FREQUENCY,2.0\nEND:WAVEBOARD\nSETPOINT-RESOLUTION,0.0001,M\n";
// What a file that the run must not touch holds.
const std::string EARLIER = "an earlier file\n";

// A name of LENGTH characters: HEAD, as many X as it takes, and TAIL.
std::string sized(const std::string& head, std::size_t length, const std::string& tail) {
    return head + std::string(length - head.size() - tail.size(), 'X') + tail;
}

enum class Field { INPUT, OUTPUT, ERROR, PROGRESS };

struct NameCase {
    const char* key;   // as typed in the run string ("" for the progress file)
    Field field;
    std::size_t length;
};

int limit_of(Field f) { return f == Field::PROGRESS ? 40 : 30; }

std::string name_of(const NameCase& c) {
    switch (c.field) {
        case Field::INPUT: return sized("JOBS/RUN_A_", c.length, ".KDF");
        case Field::OUTPUT: return sized("A_LONG_REPORT_", c.length, ".OUT");
        case Field::ERROR: return sized("A_LONG_ERROR_", c.length, ".ERR");
        case Field::PROGRESS: return sized("PROGRESS_DISPLAY_", c.length, ".TXT");
    }
    return {};
}

// The lines of the stop on standard error.
std::vector<std::string> stop_lines(const NameCase& c) {
    const char* file = c.field == Field::INPUT    ? "command file"
                       : c.field == Field::OUTPUT ? "report"
                       : c.field == Field::ERROR  ? "error file"
                                                  : "progress file";
    const std::string where =
        c.field == Field::PROGRESS ? "in the PROGRESS line of DEVICE.CNF" : "after " + std::string(c.key);
    return {" The name of the " + std::string(file) + " " + where + " has more than " +
                std::to_string(limit_of(c.field)) + " characters:",
            "    " + name_of(c), " Please give a shorter name."};
}

// The run of C, with a file beside it under the name's first 30 (40) characters: the file the name
// was cut to (a job of its own for IN=).
RunSetup setup_of(const NameCase& c) {
    const std::string name = name_of(c);
    const std::string cut = name.substr(0, static_cast<std::size_t>(limit_of(c.field)));
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    if (c.field == Field::PROGRESS) *setup.device_cnf += "PROGRESS,YES," + name + "\n";
    else setup.arguments = {std::string(c.key) + name};
    setup.command_file = JOB;
    setup.files = {{"FLUME.POS", FLUME}};
    if (c.field == Field::INPUT) setup.files.push_back({name, JOB});
    if (cut != name) setup.files.push_back({cut, c.field == Field::INPUT ? JOB : EARLIER});
    setup.output_files = {"DEVICE.CNF", "TALVIREN.KDF"};
    for (const RunFile& f : setup.files) setup.output_files.push_back(f.name);
    setup.entry = [] { TALVIREN(); };
    return setup;
}

// The files of the run's folder before the run: DEVICE.CNF, the command file and the files beside
// them there (not those in JOBS/).
std::vector<std::string> names_before(const RunSetup& setup) {
    std::vector<std::string> names = {"DEVICE.CNF", "TALVIREN.KDF"};
    for (const RunFile& f : setup.files)
        if (f.name.find('/') == std::string::npos) names.push_back(f.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The key as typed (PROGRESS for the progress file) and the name's length: IN_31.
std::string case_name(const ::testing::TestParamInfo<NameCase>& info) {
    std::string key = info.param.field == Field::PROGRESS ? "PROGRESS" : info.param.key;
    if (!key.empty() && key.back() == '=') key.pop_back();
    return key + "_" + std::to_string(info.param.length);
}

class NameOverItsLimit : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameOverItsLimit, StopsTheRunBeforeAnyFileIsTouched) {
    const NameCase c = GetParam();
    const RunSetup setup = setup_of(c);
    const RunResult run = run_talviren(setup);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(lines_of(run.standard_error), stop_lines(c));
    EXPECT_EQ(run.left, names_before(setup)) << "no report, error or progress file is made";
    EXPECT_EQ(run.report, "");
    // Every file as it was, the one of the cut name too.
    EXPECT_EQ(run.files.at("DEVICE.CNF"), *setup.device_cnf);
    EXPECT_EQ(run.files.at("TALVIREN.KDF"), JOB);
    for (const RunFile& f : setup.files) EXPECT_EQ(run.files.at(f.name), f.content) << f.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameOverItsLimit,
    ::testing::Values(NameCase{"IN=", Field::INPUT, 31}, NameCase{"INPUT=", Field::INPUT, 90},
                      NameCase{"OU=", Field::OUTPUT, 31}, NameCase{"output=", Field::OUTPUT, 93},
                      NameCase{"ER=", Field::ERROR, 31}, NameCase{"Error=", Field::ERROR, 94},
                      NameCase{"", Field::PROGRESS, 41}, NameCase{"", Field::PROGRESS, 87}),
    case_name);

class NameAtItsLimit : public ::testing::TestWithParam<NameCase> {};

// A name of just the limit is used whole, as every shorter one.
TEST_P(NameAtItsLimit, RunsAsAnyOther) {
    const NameCase c = GetParam();
    RunSetup setup = setup_of(c);
    const std::string name = name_of(c);
    if (c.field != Field::INPUT) setup.output_files.push_back(name);
    const RunResult run = run_talviren(setup);
    EXPECT_EQ(run.exit_status, 0) << run.report << run.standard_error;
    EXPECT_EQ(run.standard_error, "");
    switch (c.field) {
        case Field::INPUT:
            EXPECT_NE(run.report.find("++++ FILE " + name + " ++++ (01)"), std::string::npos) << run.report;
            break;
        case Field::OUTPUT: EXPECT_EQ(run.report_name, name); break;
        case Field::ERROR: EXPECT_EQ(run.error_file_name, name); break;
        case Field::PROGRESS:
            ASSERT_TRUE(run.files.count(name)) << name;
            EXPECT_EQ(run.files.at(name).substr(0, 18), "Write data to file");
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NameAtItsLimit,
                         ::testing::Values(NameCase{"IN=", Field::INPUT, 30}, NameCase{"OU=", Field::OUTPUT, 30},
                                           NameCase{"ER=", Field::ERROR, 30}, NameCase{"", Field::PROGRESS, 40}),
                         case_name);

}  // namespace
}  // namespace ruvo::test
