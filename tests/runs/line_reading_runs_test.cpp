// A line is one line to every reader: the lines that keep the case and the blanks of the file they
// name (FACILITY in the command file, ARC-FILE and K-FILE in the facility file) are found by their
// keyword as every other line is, and a tab there reads as a blank, as the keyword reader reads it
// everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

// The k factors of the example's flap: its segments 1 and 2 at half the stroke.
const std::string K_FACTORS = "WAVEBOARD,FLAP\n1:2,0.5\nEND:WAVEBOARD\n";

// The files of the folder FOLDER of the examples (empty: the bundled example itself).
std::vector<RunFile> folder_files(const std::string& folder) {
    std::vector<RunFile> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    return files;
}

// The bundled example with its k-factor file BASIN.KF.
std::vector<RunFile> example_files() {
    std::vector<RunFile> files = folder_files("");
    files.push_back({"BASIN.KF", K_FACTORS});
    return files;
}

// The file NAME among FILES.
std::string& file(std::vector<RunFile>& files, const std::string& name) {
    for (RunFile& f : files)
        if (f.name == name) return f.content;
    ADD_FAILURE() << "no file " << name;
    return files.front().content;
}

// The example with the line FROM of the file NAME written as TO (FROM empty: TO added at its end).
RunResult example_run(const std::string& name, const std::string& from, const std::string& to) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = example_files();
    std::string& text = file(setup.files, name);
    text = from.empty() ? text + to + "\n" : replaced(text, from + "\n", to + "\n");
    setup.entry = [] { TALVIREN(); };
    setup.output_files = {"EXAMPLE.DAT"};
    return run_talviren(setup);
}

// A tab before the keyword, around its comma or at the name's ends reads as a blank there, and a
// blank inside the keyword goes as in every directive: the run makes the data of the line written
// plainly, without a word.
TEST(LineReadingRuns, ALineKeepingItsCaseReadsATabAsABlank) {
    struct Case {
        std::string file;
        std::string line;     // the example's line (empty: a K-FILE line added)
        std::string tabbed;   // as written with tabs
        std::string plain;    // the same line as it reads
    };
    const std::vector<Case> cases = {
        {"BASIN.POS", "", "\tK-FILE,BASIN.KF", " K-FILE,BASIN.KF"},
        {"BASIN.POS", "", "K-FILE,\tBASIN.KF", "K-FILE, BASIN.KF"},
        {"BASIN.POS", "", "K-FILE , BASIN.KF\t", "K-FILE , BASIN.KF "},
        {"BASIN.POS", "", "K - FILE,BASIN.KF", "K-FILE,BASIN.KF"},
        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "\tARC-FILE,FLAP.ARC", " ARC-FILE,FLAP.ARC"},
        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "ARC-FILE,\tFLAP.ARC", "ARC-FILE, FLAP.ARC"},
        {"TALVIREN.KDF", "FACILITY,BASIN.POS", "\tFACILITY,BASIN.POS", " FACILITY,BASIN.POS"},
        {"TALVIREN.KDF", "FACILITY,BASIN.POS", "FACILITY,\tBASIN.POS\t", "FACILITY, BASIN.POS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabbed);
        const RunResult tabbed = example_run(c.file, c.line, c.tabbed);
        const RunResult plain = example_run(c.file, c.line, c.plain);
        ASSERT_EQ(tabbed.exit_status, 0) << tabbed.report;
        ASSERT_EQ(plain.exit_status, 0) << plain.report;
        EXPECT_TRUE(boxes_of(tabbed.report).empty()) << tabbed.report;
        ASSERT_EQ(tabbed.files.count("EXAMPLE.DAT"), 1u);
        ASSERT_EQ(plain.files.count("EXAMPLE.DAT"), 1u);
        EXPECT_TRUE(tabbed.files.at("EXAMPLE.DAT") == plain.files.at("EXAMPLE.DAT"));
    }
    // The k factors apply: the data are not those of the example without them.
    const RunResult without = example_run("BASIN.POS", "", "");
    const RunResult with = example_run("BASIN.POS", "", "\tK-FILE,BASIN.KF");
    ASSERT_EQ(without.files.count("EXAMPLE.DAT"), 1u);
    ASSERT_EQ(with.files.count("EXAMPLE.DAT"), 1u);
    EXPECT_FALSE(with.files.at("EXAMPLE.DAT") == without.files.at("EXAMPLE.DAT"));
}

// Worked job 1 as a prescribed spectrum whose table stands in the density file TABLE.DNS.
RunResult density_file_run(const std::string& table) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = folder_files("regular-piston");
    std::string& command = file(setup.files, "TALVIREN.KDF");
    command = replaced(command, "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n",
                       "WAVETYPE,PRESCRIBED-SPECTRUM\n  HM0,0.10\n  DENSITY\n    FILE,TABLE.DNS\n  END:DENSITY\n");
    setup.files.push_back({"TABLE.DNS", table});
    setup.entry = [] { TALVIREN(); };
    setup.output_files = {"REGULAR.DAT"};
    return run_talviren(setup);
}

// The keyword lines of a table file (a density file's DENSITY line, its END:DENSITY line) are found
// by their keyword as the same lines of the command file are: blanks and tabs inside and around
// the keyword go.
TEST(LineReadingRuns, TheKeywordLinesOfATableFileAreFoundAsInTheCommandFile) {
    const RunResult plain = density_file_run("DENSITY,DF=0.05,FIRST=0.1,SEED=3\n0.0,0.5,1.0\n2.0,1.0\nEND:DENSITY\n");
    const RunResult spaced =
        density_file_run("Den sity , DF=0.05, FIRST=0.1,SEED=3\n0.0,0.5,1.0\n2.0,1.0\n\tEnd : Density\nnot read\n");
    ASSERT_EQ(plain.exit_status, 0) << plain.report;
    ASSERT_EQ(spaced.exit_status, 0) << spaced.report;
    EXPECT_EQ(boxes_of(spaced.report), boxes_of(plain.report)) << spaced.report;
    ASSERT_EQ(plain.files.count("REGULAR.DAT"), 1u);
    ASSERT_EQ(spaced.files.count("REGULAR.DAT"), 1u);
    EXPECT_TRUE(spaced.files.at("REGULAR.DAT") == plain.files.at("REGULAR.DAT"));
}

}  // namespace
}  // namespace ruvo::test
