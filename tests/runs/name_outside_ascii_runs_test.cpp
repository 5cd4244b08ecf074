// A file name in a keyword file is read in ASCII: the reader reads a byte of 128 or more as a blank,
// so a name with such a byte inside it (a letter of UTF-8) stops the run, naming the file, the line
// and the name, before any file takes a name, rather than being used with blanks. Around a name
// such a byte goes with the blanks, as a tab does; a name of the run string keeps every byte.
#include <gtest/gtest.h>

#include <algorithm>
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

namespace fs = std::filesystem;

// Letters of UTF-8, two bytes each; a no-break space; the byte-order mark that editors write.
const std::string A_UMLAUT = "\xC3\x84";
const std::string O_UMLAUT = "\xC3\x96";
const std::string U_UMLAUT = "\xC3\xBC";
const std::string NO_BREAK_SPACE = "\xC2\xA0";
const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";
// What an earlier run left in its IFG file.
const std::string EARLIER_IFG = "an earlier run's IFG file";

// One change of a job: the line FROM of the file FILE written as TO; FROM empty: TO added as a line
// at the file's end (a new file when there is none).
struct Edit {
    std::string file;
    std::string from;
    std::string to;
};

// A job: the files of a folder with EDITS, DEVICE.CNF without paging unless an edit gives it.
struct Job {
    fs::path folder;
    std::vector<Edit> edits;
};

fs::path example(const std::string& folder) { return fs::path(TALVIREN_EXAMPLE_DIR) / folder; }
fs::path guide(const std::string& folder) { return fs::path(TEST_DATA_DIR) / "guide" / folder; }

std::vector<RunFile> job_files(const Job& job) {
    std::vector<RunFile> files{{"DEVICE.CNF", std::string(UNPAGED_DEVICE_CNF)}};
    for (const auto& entry : fs::directory_iterator(job.folder)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "DEVICE.CNF") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    for (const Edit& e : job.edits) {
        auto f = std::find_if(files.begin(), files.end(), [&](const RunFile& g) { return g.name == e.file; });
        if (f == files.end()) f = files.insert(files.end(), RunFile{e.file, ""});
        f->content = e.from.empty() ? f->content + e.to + "\n" : replaced(f->content, e.from, e.to);
    }
    return files;
}

// The run of JOB, with the contents of its files OUTPUTS, run with ARGUMENTS.
RunResult run_job(const Job& job, const std::vector<std::string>& outputs = {},
                  const std::vector<std::string>& arguments = {}) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.files = job_files(job);
    setup.output_files = outputs;
    setup.arguments = arguments;
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// The number of the line TEXT in the file NAME of FILES (0 when it holds none).
int line_number(const std::vector<RunFile>& files, const std::string& name, const std::string& text) {
    for (const RunFile& f : files) {
        if (f.name != name) continue;
        const std::vector<std::string> lines = lines_of(f.content);
        const auto at = std::find(lines.begin(), lines.end(), text);
        if (at != lines.end()) return static_cast<int>(at - lines.begin()) + 1;
    }
    return 0;
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// TEXT as the box shows it: the bytes of the letters above as their codes.
std::string shown(std::string text) {
    text = replace_all(text, A_UMLAUT, "<C3><84>");
    text = replace_all(text, O_UMLAUT, "<C3><96>");
    return replace_all(text, U_UMLAUT, "<C3><BC>");
}

// The IFG file that an earlier run of the job left under the DATA name of its command file; ""
// when that name holds a byte of 128 or more.
std::string earlier_ifg(const std::vector<RunFile>& files) {
    for (const RunFile& f : files) {
        if (f.name != "TALVIREN.KDF") continue;
        for (const std::string& line : lines_of(f.content)) {
            if (line.rfind("DATA,", 0) != 0) continue;
            const std::string name = line.substr(5, line.find(',', 5) - 5);
            const bool ascii = std::none_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; });
            return ascii ? name + ".IFG" : std::string();
        }
    }
    return {};
}

// Every name keyword of every keyword file with such a letter inside its name: the run stops with
// exit status 10 and a box that names the file, the line (its number, and the line as the reader
// takes it) and the name, and leaves no file but its inputs and its report. The job of each reaches
// the reading of the name. The stop comes before the IFG file of an earlier run is removed and
// before any output is made (the tables of a bimodal sea), also where the run itself reads the
// name only later (the dump, response, spectrum and spreading files): the names of the run's files
// are checked first.
TEST(NameOutsideAsciiRuns, ANameWithAByteOf128OrMoreInsideItStopsTheRun) {
    struct Case {
        std::string keyword;
        Job job;
        std::string file;      // the keyword file that names the file
        std::string line;      // its line as written
        std::string name;      // the name as the reader takes it
        std::string as_read = {};   // the line as the reader takes it, when not the line without its indent
    };
    const std::string a = A_UMLAUT;
    const std::string o = O_UMLAUT;
    const std::string u = U_UMLAUT;
    // The line FROM of FILE of the folder written as LINE, or LINE added to FILE (FROM empty).
    const auto edited = [](const fs::path& folder, const std::string& file, const std::string& from,
                           const std::string& line) { return Job{folder, {{file, from, line}}}; };
    // The guide's basin folder with its WAVETYPE block, but for its END line, written as BLOCK.
    const auto wavetype = [](const std::string& block) {
        return Job{guide("basin"),
                   {{"TALVIREN.KDF", "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  HM0,0.10\n  PEAK,FP=0.5\n", block}}};
    };
    const std::string jonswap = "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  HM0,0.10\n  PEAK,FP=0.5\n";
    const std::string density = "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n"
                                "  DENSITY,DF=0.05,FIRST=0.1,SEED=3\n    FILE,D" + o + "NS.DNS\n  END:DENSITY\n";
    const std::vector<Case> cases = {
        {"DATA", edited(example(""), "TALVIREN.KDF", "DATA,EXAMPLE,DELETE", "DATA,EX" + a + "MPLE,DELETE"),
         "TALVIREN.KDF", "DATA,EX" + a + "MPLE,DELETE", "EX" + a + "MPLE"},
        // A line of the command file is read in upper case and without blanks; its bytes stay.
        {"DUMP-FILE", edited(example(""), "TALVIREN.KDF", "", "dump-file , d" + u + "mp.spc"),
         "TALVIREN.KDF", "dump-file , d" + u + "mp.spc", "D" + u + "MP.SPC", "DUMP-FILE,D" + u + "MP.SPC"},
        // Between backquotes a letter at the name's start is inside it: the backquotes keep it.
        {"RESPONSE-FILE", edited(example(""), "TALVIREN.KDF", "", "RESPONSE-FILE,`" + o + "RESP.RSP`"),
         "TALVIREN.KDF", "RESPONSE-FILE,`" + o + "RESP.RSP`", o + "RESP.RSP"},
        {"FACILITY", edited(example(""), "TALVIREN.KDF", "FACILITY,BASIN.POS", "FACILITY, J" + u + "rgen/Basin One.pos"),
         "TALVIREN.KDF", "FACILITY, J" + u + "rgen/Basin One.pos", "J" + u + "rgen/Basin One.pos"},
        {"ARC-FILE", edited(example(""), "BASIN.POS", "ARC-FILE,FLAP.ARC", "ARC-FILE,J" + u + "rgen/FLAP.ARC"),
         "BASIN.POS", "ARC-FILE,J" + u + "rgen/FLAP.ARC", "J" + u + "rgen/FLAP.ARC"},
        {"K-FILE", edited(example(""), "BASIN.POS", "", "K-FILE,B" + a + "SIN.KF"), "BASIN.POS",
         "K-FILE,B" + a + "SIN.KF", "B" + a + "SIN.KF"},
        {"WAVE-INFO-FILE", edited(example("side-walls"), "TALVIREN.KDF", "WAVE-INFO-FILE,SECTION", "WAVE-INFO-FILE,SECTI" + o + "N"),
         "TALVIREN.KDF", "WAVE-INFO-FILE,SECTI" + o + "N", "SECTI" + o + "N"},
        {"MODULATION-FACTORS",
         edited(guide("side-walls"), "TALVIREN.KDF", "MODULATION-FACTORS,MODFAC.TXT", "MODULATION-FACTORS,M" + o + "DFAC.TXT"),
         "TALVIREN.KDF", "MODULATION-FACTORS,M" + o + "DFAC.TXT", "M" + o + "DFAC.TXT"},
        {"BOTTOM-FILE", edited(guide("side-walls"), "TALVIREN.KDF", "", "BOTTOM-FILE,B" + o + "TTOM.TXT"),
         "TALVIREN.KDF", "BOTTOM-FILE,B" + o + "TTOM.TXT", "B" + o + "TTOM.TXT"},
        {"DATAFILE", wavetype("WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE,REC" + o + "RD.ASC\n"),
         "TALVIREN.KDF", "  DATAFILE,REC" + o + "RD.ASC", "REC" + o + "RD.ASC"},
        {"BIMODALSEAS-FILE",
         wavetype("WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  ANGLE,0\n  BIMODALSEAS-FILE,SE" + a + ".BMS\n"),
         "TALVIREN.KDF", "  BIMODALSEAS-FILE,SE" + a + ".BMS", "SE" + a + ".BMS"},
        // A bimodal sea checks the names before its density and direction tables are written.
        {"DUMP-FILE of a bimodal sea",
         Job{guide("basin"),
             {{"TALVIREN.KDF", jonswap, "WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  ANGLE,0\n  BIMODALSEAS-FILE,SEA.BMS\n"},
              {"TALVIREN.KDF", "", "DUMP-FILE,D" + u + "MP.SPC"}}},
         "TALVIREN.KDF", "DUMP-FILE,D" + u + "MP.SPC", "D" + u + "MP.SPC"},
        {"SPECTRUM-FILE",
         wavetype("WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                  "  SPECTRUM-FILE,SP" + a + "C.TXT\n"),
         "TALVIREN.KDF", "  SPECTRUM-FILE,SP" + a + "C.TXT", "SP" + a + "C.TXT"},
        {"SPREADING-FILE",
         wavetype(jonswap + "  SPREADING,METHOD=USER,U=1\n  SPREADING-PARAMETER,1,10\n  SPREADING-FILE,SPR" + a + "AD.TXT\n"),
         "TALVIREN.KDF", "  SPREADING-FILE,SPR" + a + "AD.TXT", "SPR" + a + "AD.TXT"},
        {"FILE of DENSITY", wavetype(density), "TALVIREN.KDF", "    FILE,D" + o + "NS.DNS", "D" + o + "NS.DNS"},
        {"FILE of DIRECTION", wavetype(jonswap + "  DIRECTION\n    FILE,D" + u + "R.DIR\n  END:DIRECTION\n"),
         "TALVIREN.KDF", "    FILE,D" + u + "R.DIR", "D" + u + "R.DIR"},
        {"OUTPUT of DEVICE.CNF", edited(example(""), "DEVICE.CNF", "", "OUTPUT,R" + a + "P.OUT"), "DEVICE.CNF",
         "OUTPUT,R" + a + "P.OUT", "R" + a + "P.OUT"},
        {"PROGRESS of DEVICE.CNF", edited(example(""), "DEVICE.CNF", "", "PROGRESS,YES,PR" + o + "G.TXT"), "DEVICE.CNF",
         "PROGRESS,YES,PR" + o + "G.TXT", "PR" + o + "G.TXT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        Job job = c.job;
        const std::string ifg = earlier_ifg(job_files(c.job));
        if (!ifg.empty()) job.edits.push_back({ifg, "", EARLIER_IFG});
        const std::vector<RunFile> inputs = job_files(job);
        const int number = line_number(inputs, c.file, c.line);
        ASSERT_GT(number, 0) << c.line;
        const RunResult r = run_job(job, ifg.empty() ? std::vector<std::string>{} : std::vector<std::string>{ifg});
        EXPECT_EQ(r.exit_status, 10) << r.stop_text;
        // The IFG file of an earlier run stays.
        if (!ifg.empty()) {
            const auto kept = r.files.find(ifg);
            EXPECT_TRUE(kept != r.files.end() && kept->second == EARLIER_IFG + "\n") << ifg << " is removed or changed";
        }
        // No output file is made, under any name: the folder holds the job's files and the report.
        for (const std::string& name : r.left) {
            const bool input = std::any_of(inputs.begin(), inputs.end(), [&](const RunFile& f) { return f.name == name; });
            EXPECT_TRUE(input || (!r.report_name.empty() && fs::path(r.report_name).filename() == name)) << name;
        }
        // A stop before the report exists writes its box on standard error.
        const std::vector<BoxLines> boxes = boxes_of(r.report + r.standard_error);
        if (boxes.empty()) {
            ADD_FAILURE() << "no box";
            continue;
        }
        const BoxLines expected = {"Error in file:", "   " + c.file,
                                   "Line " + std::to_string(number) + " names a file with a character that is not ASCII:",
                                   "   " + shown(c.as_read.empty() ? c.line.substr(c.line.find_first_not_of(' ')) : c.as_read),
                                   "The name, each byte of 128 or more as its hexadecimal code in < >:",
                                   "   " + shown(c.name)};
        BoxLines box = boxes.back();
        std::erase(box, "");
        box.resize(std::min(box.size(), expected.size()));
        EXPECT_EQ(box, expected);
    }
}

// Around a name such a byte goes with the blanks there, as a tab or another control character
// does; in a comment, and in a field that is no name, it reads as a blank as before; a name that
// the run does not read stops nothing. Each run is the run of its line written with blanks (or
// with a '$', a blank that stays) in their places.
TEST(NameOutsideAsciiRuns, AByteOf128OrMoreAroundANameOrOutsideANameReadsAsABlank) {
    struct Case {
        std::string what;
        Job with;
        Job without;
        std::vector<std::string> outputs;
    };
    const std::string k_factors = "WAVEBOARD,FLAP\n1:2,0.5\nEND:WAVEBOARD\n";
    const Edit k_file{"BASIN.KF", "", k_factors};
    const std::vector<std::string> example_outputs = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.IFG", "EXAMPLE.STA"};
    const std::vector<std::string> regular_outputs = {"REGULAR.DAT", "REGULAR.SEQ", "REGULAR.IFG", "REGULAR.STA"};
    const std::vector<std::string> cos2s_outputs = {"SHORTCR.DAT", "SHORTCR.SEQ", "SHORTCR.IFG", "SHORTCR.STA",
                                                    "SHORTCR.DMP"};
    const std::string cos2s = "  SPREADING,METHOD=COS-2S,S=10\n";
    const std::vector<Case> cases = {
        {"no-break spaces around the DATA name",
         {example(""), {{"TALVIREN.KDF", "DATA,EXAMPLE,", "DATA," + NO_BREAK_SPACE + "EXAMPLE" + NO_BREAK_SPACE + ","}}},
         {example(""), {}},
         example_outputs},
        {"a tab and a no-break space in front of the K-FILE name",
         {example(""), {k_file, {"BASIN.POS", "", "K-FILE,\t" + NO_BREAK_SPACE + "BASIN.KF"}}},
         {example(""), {k_file, {"BASIN.POS", "", "K-FILE,BASIN.KF"}}},
         example_outputs},
        {"a control character and a letter's bytes around the FACILITY name",
         {example(""), {{"TALVIREN.KDF", "FACILITY,BASIN.POS", "FACILITY,\x01" "BASIN.POS" + A_UMLAUT}}},
         {example(""), {}},
         example_outputs},
        {"a byte-order mark in front of the first line of the k-factor file",
         {example(""), {{"BASIN.KF", "", BYTE_ORDER_MARK + k_factors}, {"BASIN.POS", "", "K-FILE,BASIN.KF"}}},
         {example(""), {k_file, {"BASIN.POS", "", "K-FILE,BASIN.KF"}}},
         example_outputs},
        {"a letter in a comment",
         {example("regular-piston"), {{"TALVIREN.KDF", "", "* The flume of J" + U_UMLAUT + "rgen's lab"}}},
         {example("regular-piston"), {}},
         regular_outputs},
        {"a letter in the name of a board",
         {example("regular-piston"), {{"FLUME.POS", "INDICATION,PISTON", "INDICATION,PIST" + O_UMLAUT + "N"}}},
         {example("regular-piston"), {{"FLUME.POS", "INDICATION,PISTON", "INDICATION,PIST$$N"}}},
         regular_outputs},
        // Names that the run does not read.
        {"a letter in the ARC-FILE name with the compensation off",
         {example(""), {{"TALVIREN.KDF", "REFLECTION-COMPENSATION,YES", "REFLECTION-COMPENSATION,NO"},
                        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "ARC-FILE,J" + U_UMLAUT + "rgen/FLAP.ARC"}}},
         {example(""), {{"TALVIREN.KDF", "REFLECTION-COMPENSATION,YES", "REFLECTION-COMPENSATION,NO"},
                        {"BASIN.POS", "ARC-FILE,FLAP.ARC", "ARC-FILE,J$$rgen/FLAP.ARC"}}},
         example_outputs},
        {"a letter in the DUMP-FILE name of a regular wave",
         {example("regular-piston"), {{"TALVIREN.KDF", "", "DUMP-FILE,D" + U_UMLAUT + "MP.SPC"}}},
         {example("regular-piston"), {{"TALVIREN.KDF", "", "DUMP-FILE,D$$MP.SPC"}}},
         regular_outputs},
        {"a letter in the SPECTRUM-FILE name of a JONSWAP sea",
         {example(""), {{"TALVIREN.KDF", "  GAMMA,3.3\n", "  GAMMA,3.3\n  SPECTRUM-FILE,SP" + A_UMLAUT + "C.TXT\n"}}},
         {example(""), {{"TALVIREN.KDF", "  GAMMA,3.3\n", "  GAMMA,3.3\n  SPECTRUM-FILE,SP$$C.TXT\n"}}},
         example_outputs},
        {"a letter in the SPREADING-FILE name of a cos-2s spreading",
         {example("shortcrested-cos2s"), {{"TALVIREN.KDF", cos2s, cos2s + "  SPREADING-FILE,SPR" + A_UMLAUT + "AD.TXT\n"}}},
         {example("shortcrested-cos2s"), {{"TALVIREN.KDF", cos2s, cos2s + "  SPREADING-FILE,SPR$$AD.TXT\n"}}},
         cos2s_outputs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RunResult with = run_job(c.with, c.outputs);
        const RunResult without = run_job(c.without, c.outputs);
        ASSERT_EQ(with.exit_status, 0) << with.report;
        ASSERT_EQ(without.exit_status, 0) << without.report;
        EXPECT_EQ(boxes_of(with.report), boxes_of(without.report)) << with.report;
        for (const std::string& name : c.outputs) {
            ASSERT_EQ(with.files.count(name), 1u) << name;
            ASSERT_EQ(without.files.count(name), 1u) << name;
            EXPECT_TRUE(with.files.at(name) == without.files.at(name)) << name;
        }
    }
}

// A run that stops on another fault compares its report with the names of its input, as every
// stop does: those are read as the reader reads them, and such a name in a line that the run has
// not come to does not stop it again, whether the run would read it (the dump file of a spectral
// sea) or not (that of a regular wave).
TEST(NameOutsideAsciiRuns, AStopReadsTheNamesOfItsInputAsBefore) {
    const Edit dump{"TALVIREN.KDF", "", "DUMP-FILE,D" + U_UMLAUT + "MP.SPC"};
    for (const Job& job : {Job{example("regular-piston"), {{"TALVIREN.KDF", "DEPTH,0.60\n", ""}, dump}},
                           Job{example(""), {{"TALVIREN.KDF", "DEPTH,0.8\n", ""}, dump}}}) {
        SCOPED_TRACE(job.folder.string());
        const RunResult r = run_job(job);
        EXPECT_EQ(r.exit_status, 10) << r.report;
        const std::vector<BoxLines> boxes = boxes_of(r.report + r.standard_error);
        ASSERT_EQ(boxes.size(), 1u) << r.report << r.standard_error;
        EXPECT_NE(std::find(boxes.front().begin(), boxes.front().end(), "No DEPTH directive found"), boxes.front().end())
            << r.report;
    }
}

// A name of the run string keeps its bytes: the report is written under the name given.
TEST(NameOutsideAsciiRuns, ANameOfTheRunStringKeepsItsBytes) {
    const std::string report = "R" + A_UMLAUT + "P.OUT";
    const RunResult r = run_job(Job{example("regular-piston"), {}}, {report}, {"OU=" + report});
    ASSERT_EQ(r.exit_status, 0) << r.report;
    EXPECT_EQ(fs::path(r.report_name).filename(), report);
    ASSERT_EQ(r.files.count(report), 1u);
    EXPECT_FALSE(r.files.at(report).empty());
}

}  // namespace
}  // namespace ruvo::test
