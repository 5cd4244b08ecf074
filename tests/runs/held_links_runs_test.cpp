// A report, error or debug file whose name is a link: to a file of the run it is that file, and
// nothing is written into it; to nothing, the report and the error file are refused and the debug
// file is gone without, each with a reason that names where the link leads. And a stop that cannot
// know every name of the run writes into no report that exists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

std::string example_file(const std::string& name) {
    return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / name);
}

// The bundled example with a short sea; STOP drops its DEPTH line, so that it stops before its
// file names are compared.
RunSetup example(bool stop) {
    RunSetup setup;
    std::string kdf = replaced(example_file("TALVIREN.KDF"), "DURATION,0:10:00", "DURATION,0:00:20");
    if (stop) kdf = replaced(kdf, "DEPTH,0.8\n", "");
    setup.command_file = kdf;
    setup.files = {{"BASIN.POS", example_file("BASIN.POS")}, {"FLAP.ARC", example_file("FLAP.ARC")}};
    setup.output_files = {"BASIN.POS", "FLAP.ARC"};
    return setup;
}

// A run of SETUP in whose folder LINK is a symbolic link to TARGET before the run starts.
RunResult run_with_link(RunSetup setup, const std::string& link, const std::string& target) {
    setup.entry = [link, target] {
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        TALVIREN();
    };
    return run_talviren(setup);
}

TEST(HeldLinks, AHeldFileThatLinksToAFileOfTheRunIsThatFile) {
    for (const bool stop : {false, true}) {
        for (const char* target : {"BASIN.POS", "FLAP.ARC"}) {
            SCOPED_TRACE(std::string(target) + (stop ? ", a stop before the check" : ", the check"));
            RunSetup setup = example(stop);
            setup.arguments = {"OU=L.OUT"};
            const RunResult run = run_with_link(setup, "L.OUT", target);
            EXPECT_EQ(run.exit_status, 10);   // the clash at the check, or the stop on the missing DEPTH
            EXPECT_EQ(run.files.at("BASIN.POS"), example_file("BASIN.POS"));
            EXPECT_EQ(run.files.at("FLAP.ARC"), example_file("FLAP.ARC"));
            EXPECT_NE(run.standard_error.find("L.OUT"), std::string::npos) << run.standard_error;
        }
    }
}

TEST(HeldLinks, ALinkToNothingIsToldWithWhereItLeads) {
    const std::string reason = "Its name is a link to nowhere/X.OUT, which does not exist.";
    {
        RunSetup setup = example(false);
        setup.arguments = {"OU=L.OUT"};
        const RunResult run = run_with_link(setup, "L.OUT", "nowhere/X.OUT");
        EXPECT_EQ(run.exit_status, 14);
        EXPECT_NE(run.standard_error.find(" The report file cannot be opened: L.OUT\n " + reason + "\n"),
                  std::string::npos)
            << run.standard_error;
    }
    {
        RunSetup setup = example(false);
        setup.arguments = {"ER=L.ERR"};
        const RunResult run = run_with_link(setup, "L.ERR", "nowhere/X.OUT");
        EXPECT_NE(run.exit_status, 0);
        EXPECT_NE((run.report + run.standard_error).find(reason), std::string::npos) << run.report << run.standard_error;
    }
    {
        RunSetup setup = example(false);
        setup.command_file = *setup.command_file + "DEBUG\n";
        const RunResult run = run_with_link(setup, "TALVIREN.DBG", "nowhere/X.OUT");
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_NE(run.report.find("The debug file TALVIREN.DBG cannot be made:\n   " + reason), std::string::npos)
            << run.report;
    }
}

}  // namespace
}  // namespace ruvo::test

namespace ruvo::test {
namespace {

// A stop that cannot be sure of a name (one that runs on to where a line over 100 characters is
// cut) writes into no report that exists already: the report goes to standard error after one line
// that says why. A report still to be made is made. Blanks behind the 100 characters (and a CR line
// end) lengthen no name: the name is sure, and the stop appends its report to the one that exists,
// as any stop does.
TEST(UnsureNames, AReportThatExistsIsNotWrittenWhenANameMayBeCut) {
    struct NameLine {
        const char* what;
        std::string replaced;   // the example's line that LINE replaces ("": LINE is added)
        std::string line;
        bool sure;
    };
    const std::string facility = "FACILITY,BASIN.POS";   // 18 characters
    const std::vector<NameLine> rows = {
        {"a name that runs on to where its line is cut", "", "DUMP-FILE," + std::string(120, 'X'), false},
        {"95 blanks behind FACILITY,BASIN.POS", facility, facility + std::string(95, ' '), true},
        {"blanks to column 101", facility, facility + std::string(83, ' '), true},
        {"blanks to column 102", facility, facility + std::string(84, ' '), true},
        {"95 blanks and a CR line end", facility, facility + std::string(95, ' ') + "\r", true},
        {"blanks, then a character in column 101", facility, facility + std::string(82, ' ') + "X", false},
        {"blanks, then a character in column 102", facility, facility + std::string(83, ' ') + "X", false},
        {"blanks, then a character in column 200", facility, facility + std::string(181, ' ') + "X", false},
    };
    for (const NameLine& row : rows) {
        for (const bool exists : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (exists ? ", the report exists" : ", no report yet"));
            RunSetup setup = example(false);
            setup.command_file = row.replaced.empty() ? *setup.command_file + row.line + "\n"
                                                      : replaced(*setup.command_file, row.replaced + "\n", row.line + "\n");
            if (exists) setup.files.push_back({"TALVIREN.OUT", "an earlier report\n"});
            setup.output_files.push_back("TALVIREN.OUT");
            setup.entry = [] { TALVIREN(); };
            const RunResult run = run_talviren(setup);
            EXPECT_EQ(run.exit_status, 10);
            const std::string why = " The names of the files of this run cannot all be read (a file name may go on behind the "
                                    "100 characters of its line that are read)";
            EXPECT_EQ(run.standard_error.find(why) != std::string::npos, exists && !row.sure) << run.standard_error;
            const std::string& report = run.files.at("TALVIREN.OUT");
            if (exists && !row.sure) {
                EXPECT_EQ(report, "an earlier report\n");
                EXPECT_NE(run.standard_error.find("has more than 100 characters"), std::string::npos);
            } else {
                EXPECT_EQ(report.rfind(exists ? "an earlier report\n" : "", 0), 0u) << report;
                EXPECT_NE(report.find("has more than 100 characters"), std::string::npos) << report;
            }
        }
    }
}

}  // namespace
}  // namespace ruvo::test
