// A line is one line to every reader: the lines that keep the case and the blanks of the file they
// name (FACILITY in the command file, ARC-FILE and K-FILE in the facility file) are found by their
// keyword as every other line is, a tab or another control character reads as a blank in every
// file, and the keyword lines of a table file are found as those of the command file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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

// A record of 4000 samples at 0.05 s of a wave of 0.5 Hz, one value a line: line 1 is 0.00000.
std::string measured_record() {
    std::string text;
    for (int k = 0; k < 4000; ++k) {
        char line[32];
        std::snprintf(line, sizeof line, "%.5f\n", 0.03 * std::sin(2.0 * std::acos(-1.0) * 0.5 * 0.05 * k));
        text += line;
    }
    return text;
}

// One change of a job: the line FROM of the file FILE written as TO; FROM empty: TO added at the
// file's end (a new file when there is none).
struct Edit {
    std::string file;
    std::string from;
    std::string to;
};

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

// The job of the examples folder FOLDER (or of the folder at the absolute path FOLDER) with EDITS;
// its steering data file DATA and the output files MORE.
RunResult job_run(const std::string& folder, const std::vector<Edit>& edits, const std::string& data,
                  const std::vector<std::string>& more = {}) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = folder_files(folder);
    for (const Edit& e : edits) {
        RunFile* f = nullptr;
        for (RunFile& g : setup.files)
            if (g.name == e.file) f = &g;
        if (f == nullptr) f = &setup.files.emplace_back(RunFile{e.file, ""});
        f->content = e.from.empty() ? f->content + e.to : replaced(f->content, e.from, e.to);
    }
    setup.entry = [] { TALVIREN(); };
    setup.output_files = {data};
    setup.output_files.insert(setup.output_files.end(), more.begin(), more.end());
    return run_talviren(setup);
}

// The bundled example with its k-factor file BASIN.KF and the line FROM of the file NAME written as
// TO (FROM empty: TO added at its end).
RunResult example_run(const std::string& name, const std::string& from, const std::string& to) {
    const std::vector<Edit> edits = {{"BASIN.KF", "", K_FACTORS},
                                     {name, from.empty() ? from : from + "\n", to.empty() ? to : to + "\n"}};
    return job_run("", edits, "EXAMPLE.DAT");
}

// Both runs end normally with the same boxes and the same steering data file DATA.
void expect_same_run(const RunResult& a, const RunResult& b, const std::string& data) {
    ASSERT_EQ(a.exit_status, 0) << a.report;
    ASSERT_EQ(b.exit_status, 0) << b.report;
    EXPECT_EQ(boxes_of(a.report), boxes_of(b.report)) << a.report;
    ASSERT_EQ(a.files.count(data), 1u);
    ASSERT_EQ(b.files.count(data), 1u);
    EXPECT_TRUE(a.files.at(data) == b.files.at(data));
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
        {"BASIN.POS", "", "\tK-FILE\t,\tBASIN.KF\t", " K-FILE , BASIN.KF "},
        {"BASIN.POS", "", "K - FILE,BASIN.KF", "K-FILE,BASIN.KF"},
        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "\tARC-FILE,FLAP.ARC", " ARC-FILE,FLAP.ARC"},
        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "ARC-FILE,\tFLAP.ARC", "ARC-FILE, FLAP.ARC"},
        {"TALVIREN.KDF", "FACILITY,BASIN.POS", "\tFACILITY,BASIN.POS", " FACILITY,BASIN.POS"},
        {"TALVIREN.KDF", "FACILITY,BASIN.POS", "FACILITY,\tBASIN.POS\t", "FACILITY, BASIN.POS "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabbed);
        const RunResult tabbed = example_run(c.file, c.line, c.tabbed);
        EXPECT_TRUE(boxes_of(tabbed.report).empty()) << tabbed.report;
        expect_same_run(tabbed, example_run(c.file, c.line, c.plain), "EXAMPLE.DAT");
    }
    // The k factors apply: the data are not those of the example without them.
    const RunResult without = example_run("BASIN.POS", "", "");
    const RunResult with = example_run("BASIN.POS", "", "\tK-FILE,BASIN.KF");
    ASSERT_EQ(without.files.count("EXAMPLE.DAT"), 1u);
    ASSERT_EQ(with.files.count("EXAMPLE.DAT"), 1u);
    EXPECT_FALSE(with.files.at("EXAMPLE.DAT") == without.files.at("EXAMPLE.DAT"));
}

// The fields of such a line are noted by the keyword that found it: a field behind the name that
// nothing reads is listed as in any line, and the line is read.
TEST(LineReadingRuns, AFieldThatNothingReadsInALineKeepingItsCaseIsListed) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = folder_files("");
    setup.files.push_back({"BASIN.KF", K_FACTORS});
    for (RunFile& f : setup.files)
        if (f.name == "BASIN.POS") f.content += "K - File,\tBASIN.KF,X\n";
    setup.unread_fields_expected = true;
    setup.entry = [] { TALVIREN(); };
    setup.output_files = {"EXAMPLE.DAT"};
    const RunResult told = run_talviren(setup);
    ASSERT_EQ(told.exit_status, 0) << told.report;
    const std::vector<BoxLines> boxes = boxes_of(told.report);
    ASSERT_EQ(boxes.size(), 1u) << told.report;
    const BoxLines& box = boxes.front();
    EXPECT_NE(std::find(box.begin(), box.end(), "   line 24: K - File, BASIN.KF,X"), box.end()) << told.report;
    EXPECT_NE(std::find(box.begin(), box.end(), "      field 3 is not read: X"), box.end()) << told.report;
    const RunResult plain = example_run("BASIN.POS", "", "K-FILE,BASIN.KF");
    ASSERT_EQ(told.files.count("EXAMPLE.DAT"), 1u);
    ASSERT_EQ(plain.files.count("EXAMPLE.DAT"), 1u);
    EXPECT_TRUE(told.files.at("EXAMPLE.DAT") == plain.files.at("EXAMPLE.DAT"));
}

// The file-name check names the file that a tabbed K-FILE line names as the run opens it.
TEST(LineReadingRuns, TheFileNameCheckNamesTheFileAsItIsOpened) {
    const RunResult r = job_run("", {{"EXAMPLE.DAT", "", K_FACTORS}, {"BASIN.POS", "", "K-FILE,\tEXAMPLE.DAT\n"}},
                                "EXAMPLE.DAT");
    EXPECT_EQ(r.exit_status, 10) << r.report;
    const std::vector<BoxLines> boxes = boxes_of(r.report);
    ASSERT_FALSE(boxes.empty()) << r.report;
    const BoxLines& box = boxes.back();
    ASSERT_GE(box.size(), 4u);
    EXPECT_EQ(BoxLines(box.begin(), box.begin() + 4), (BoxLines{"The steering data file of this run", "   EXAMPLE.DAT",
                                                                 "would replace the k-factor file", "   EXAMPLE.DAT"}));
}

// A line that an output copies for the controller (the IFG file) or for the side-wall computation
// (the wave-info file) is copied as read: a tab, a '$', a form feed or another control character
// reads as a blank, and goes as the line's other blanks go. The copy is that of the line written
// without them, and the run's outputs are those of that line.
TEST(LineReadingRuns, ALineCopiedForAnotherProgramIsCopiedAsRead) {
    struct Case {
        std::string folder;
        std::string file;
        std::string line;      // as the job has it (empty: the written line is added)
        std::string written;   // with such characters
        std::string plain;     // the same line written plainly: its copy
        std::string output;    // the file that copies it
        std::string data;
    };
    const std::string walls = (std::filesystem::path(TEST_DATA_DIR) / "guide" / "side-walls").string();
    const std::string setpoint = "SETPOINT-RESOLUTION,0.002,DEGREE";
    const std::string modfac = "MODULATION-FACTORS,MODFAC.TXT";
    const std::vector<Case> cases = {
        {"", "BASIN.POS", setpoint, "SETPOINT-RESOLUTION,\t0.002,DEGREE", setpoint, "EXAMPLE.IFG", "EXAMPLE.DAT"},
        {"", "BASIN.POS", setpoint, "\tSETPOINT-RESOLUTION,0.002,DEGREE", setpoint, "EXAMPLE.IFG", "EXAMPLE.DAT"},
        {"", "BASIN.POS", setpoint, "SETPOINT-RESOLUTION,$0.002,DEGREE", setpoint, "EXAMPLE.IFG", "EXAMPLE.DAT"},
        {"", "BASIN.POS", setpoint, "SETPOINT-RESOLUTION\f,0.002,DEGREE", setpoint, "EXAMPLE.IFG", "EXAMPLE.DAT"},
        {walls, "TALVIREN.KDF", modfac, "MODULATION-FACTORS,\tMODFAC.TXT", modfac, "DALRYMPL.WVE", "SIDES.DAT"},
        {walls, "TALVIREN.KDF", modfac, "MODULATION-FACTORS\t,MODFAC.TXT", modfac, "DALRYMPL.WVE", "SIDES.DAT"},
        {walls, "TALVIREN.KDF", modfac, "MODULATION-FACTORS,MODFAC.TXT\t", modfac, "DALRYMPL.WVE", "SIDES.DAT"},
        {walls, "TALVIREN.KDF", "", "BOTTOM-FILE,\x01" "BOTTOM.TXT\n", "BOTTOM-FILE,BOTTOM.TXT\n", "DALRYMPL.WVE",
         "SIDES.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const RunResult written = job_run(c.folder, {{c.file, c.line, c.written}}, c.data, {c.output});
        const RunResult plain = job_run(c.folder, {{c.file, c.line, c.plain}}, c.data, {c.output});
        ASSERT_EQ(written.exit_status, 0) << written.report;
        ASSERT_EQ(written.files.count(c.output), 1u) << written.report;
        ASSERT_EQ(plain.files.count(c.output), 1u) << plain.report;
        const std::string copy = c.plain.ends_with('\n') ? c.plain : c.plain + "\n";
        EXPECT_NE(written.files.at(c.output).find("\n" + copy), std::string::npos) << written.files.at(c.output);
        EXPECT_EQ(written.files.at(c.output), plain.files.at(c.output));
    }
}

// A control character reads as a blank where it stands, in every file (as in a density file, a data
// line of the keyword reader): in a value of a measured record, in a column of a side-wall mode line.
TEST(LineReadingRuns, AControlCharacterReadsAsABlankInEveryFile) {
    struct Case {
        std::string what;
        std::string folder;
        std::vector<Edit> job;   // the job without the line
        std::string file;
        std::string line;        // as the job has it
        std::string control;     // with a control character
        std::string blank;       // with a blank for it
        std::string data;
    };
    const std::string measured = "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.05\n  DATAFILE,REC.TXT\n";
    const std::string regular = "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n  DURATION,0:05:00\n";
    const std::vector<Case> cases = {
        {"a measured record", "regular-piston", {{"TALVIREN.KDF", regular, measured}, {"REC.TXT", "", measured_record()}},
         "REC.TXT", "0.00000\n", "0.00\r000\x01\n", "0.00 000 \n", "REGULAR.DAT"},
        {"a side-wall results file", "side-walls", {}, "SECTION.DAL", "    1  2.50000E-02",
         "    1 \x01" "2.50000E-02", "    1  2.50000E-02", "WALLS.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Edit> control = c.job;
        control.push_back({c.file, c.line, c.control});
        std::vector<Edit> blank = c.job;
        blank.push_back({c.file, c.line, c.blank});
        expect_same_run(job_run(c.folder, control, c.data), job_run(c.folder, blank, c.data), c.data);
    }
}

// The keyword lines of a table file (a density file's DENSITY line, its END:DENSITY line) are found
// by their keyword as the same lines of the command file are: blanks and tabs inside and around
// the keyword go.
TEST(LineReadingRuns, TheKeywordLinesOfATableFileAreFoundAsInTheCommandFile) {
    const std::string regular = "WAVETYPE,REGULAR\n  HEIGHT,0.08\n  PERIOD,1.5\n";
    const std::string density = "WAVETYPE,PRESCRIBED-SPECTRUM\n  HM0,0.10\n  DENSITY\n    FILE,TABLE.DNS\n  END:DENSITY\n";
    const auto run = [&](const std::string& table) {
        return job_run("regular-piston", {{"TALVIREN.KDF", regular, density}, {"TABLE.DNS", "", table}}, "REGULAR.DAT");
    };
    expect_same_run(run("Den sity , DF=0.05, FIRST=0.1,SEED=3\n0.0,0.5,1.0\n2.0,1.0\n\tEnd : Density\nnot read\n"),
                    run("DENSITY,DF=0.05,FIRST=0.1,SEED=3\n0.0,0.5,1.0\n2.0,1.0\nEND:DENSITY\n"), "REGULAR.DAT");
}

}  // namespace
}  // namespace ruvo::test
