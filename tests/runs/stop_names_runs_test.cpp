// Runs that stop before the names of their files are compared, with the report, the error file,
// the debug file or the progress file named like a file of the run that the input files spell as a
// normal run accepts it: Windows line ends, blanks that the reader drops, a NAME= or backquoted
// name, the first of two FACILITY lines, drive letters, case as typed beside another case, the
// search of the ARC file and of the facility file, the tables of a bimodal sea, a long comment. The
// stop compares its held files with the names as the run itself takes them from those lines, so
// nothing is written into that file, whether the run stops before it has read its DATA line or
// after. Each spelling also runs to its normal end once, which shows that the run reads (or makes
// again) the file under that spelling.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Ruvogen/input_files.hpp"
#include "main_sequence.hpp"
#include "platform/file_names.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

std::string example_file(const std::string& name) {
    return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / name);
}

// TEXT without its line LINE, whichever line end it has.
std::string without_line(const std::string& text, const std::string& line) {
    for (const char* end : {"\r\n", "\n"}) {
        const std::size_t at = text.find(line + end);
        if (at != std::string::npos && (at == 0 || text[at - 1] == '\n'))
            return text.substr(0, at) + text.substr(at + line.size() + std::string(end).size());
    }
    ADD_FAILURE() << "no line " << line;
    return text;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The files of a run: the bundled example with a shorter sea, and the outputs of an earlier run of
// its DATA name.
struct Folder {
    std::map<std::string, std::string> files;
    std::string facility = "BASIN.POS";   // the file that the run reads as its facility file
    std::string data = "EXAMPLE";         // the DATA name, as the run makes it
    std::optional<std::string> ruvopc;

    Folder() {
        files["TALVIREN.KDF"] = replaced(example_file("TALVIREN.KDF"), "DURATION,0:10:00", "DURATION,0:00:30");
        files["BASIN.POS"] = example_file("BASIN.POS");
        files["FLAP.ARC"] = example_file("FLAP.ARC");
        earlier_outputs();
    }
    std::string& command() { return files["TALVIREN.KDF"]; }
    void earlier_outputs() {
        for (const char* ext : {".DAT", ".SEQ", ".IFG", ".STA"})
            files[data + ext] = "the " + std::string(ext + 1) + " file of an earlier run\n";
    }
    void wave_block(const std::string& block) {
        std::string& c = command();
        const std::size_t from = c.find("WAVETYPE,");
        const std::size_t to = c.find("END:WAVETYPE") + std::string("END:WAVETYPE").size();
        c.replace(from, to - from, block);
    }
};

// Where the run stops after it has read its DATA line.
enum class After { NO_HINGE, DATA_WITHOUT_DELETE };

struct Spelling {
    const char* what;
    std::function<void(Folder&)> make;
    std::string file;   // the file that the report, error, debug or progress file is named like
    bool made_again = false;   // an output of an earlier run, which the run makes again
    After after = After::NO_HINGE;
    // DEVICE.CNF upper-cases the name of the progress file: a name that leads to another file so
    // spelt cannot be the progress file's.
    bool progress_spelt = true;
    // The stop before the DATA line with the report only (a long file, read at every look-up).
    bool report_only = false;
};

const std::string RECORD = [] {
    std::string text;
    for (int i = 0; i < 750; ++i) text += std::to_string(0.05 * ((i % 25) - 12) / 12.0) + "\n";
    return text;
}();

// DATA,RUN 1: the reader drops the blank, and the outputs of an earlier run of RUN1 stand.
void run_1(Folder& f) {
    f.command() = replaced(f.command(), "DATA,EXAMPLE,DELETE", "DATA,RUN 1,DELETE");
    f.data = "RUN1";
    f.earlier_outputs();
}

// A bimodal sea (on a directional board, first order, without compensation) that has run before:
// its DNS and DIR tables stand.
void bimodal_sea(Folder& f) {
    f.command() = replaced(f.command(), "SECOND-ORDER,YES", "SECOND-ORDER,NO");
    f.command() = replaced(f.command(), "REFLECTION-COMPENSATION,YES", "REFLECTION-COMPENSATION,NO");
    f.wave_block("WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  ANGLE,0\n  BIMODALSEAS-FILE,SEA.BMS\nEND:WAVETYPE");
    f.files["BASIN.POS"] = fixture("DIRECTIONAL.POS");
    f.files["SEA.BMS"] = fixture("SEA.BMS");
    f.files["SEA.dns"] = "the DNS table of an earlier run\n";
    f.files["SEA.dir"] = "the DIR table of an earlier run\n";
}

const std::vector<Spelling>& spellings() {
    static const std::vector<Spelling> rows = {
        {"command and facility file with CRLF line ends",
         [](Folder& f) {
             f.command() = crlf(f.command());
             f.files["BASIN.POS"] = crlf(f.files["BASIN.POS"]);
         },
         "BASIN.POS"},
        {"CRLF command file, the descriptor of an earlier run", [](Folder& f) { f.command() = crlf(f.command()); },
         "EXAMPLE.SEQ", true, After::DATA_WITHOUT_DELETE},
        {"CRLF command file, the data file of an earlier run", [](Folder& f) { f.command() = crlf(f.command()); },
         "EXAMPLE.DAT", true, After::DATA_WITHOUT_DELETE},
        {"DATA,RUN 1: the reader drops the blank",
         run_1,
         "RUN1.SEQ", true, After::DATA_WITHOUT_DELETE},
        {"DATA,RUN 1, the data file",
         run_1,
         "RUN1.DAT", true, After::DATA_WITHOUT_DELETE},
        {"RESPONSE-FILE,BASIN .RSP",
         [](Folder& f) {
             f.command() += "RESPONSE-FILE,BASIN .RSP\n";
             f.files["BASIN.RSP"] = "0.1,1.0,0.0\n2.0,1.0,0.0\n";
         },
         "BASIN.RSP"},
        {"RESPONSE-FILE,FILE=BASIN.RSP",
         [](Folder& f) {
             f.command() += "RESPONSE-FILE,FILE=BASIN.RSP\n";
             f.files["BASIN.RSP"] = "0.1,1.0,0.0\n2.0,1.0,0.0\n";
         },
         "BASIN.RSP"},
        {"RESPONSE-FILE,`RE,SP.RSP`",
         [](Folder& f) {
             f.command() += "RESPONSE-FILE,`RE,SP.RSP`\n";
             f.files["RE,SP.RSP"] = "0.1,1.0,0.0\n2.0,1.0,0.0\n";
         },
         "RE,SP.RSP", false, After::NO_HINGE, false},
        {"DATA FILE,REC.ASC of a measured record",
         [](Folder& f) {
             f.wave_block("WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATA FILE,REC.ASC\nEND:WAVETYPE");
             f.files["REC.ASC"] = RECORD;
         },
         "REC.ASC"},
        {"a second FACILITY line after the first",
         [](Folder& f) {
             f.command() = replaced(f.command(), "FACILITY,BASIN.POS\n", "FACILITY,BASIN.POS\nFACILITY,OTHER.POS\n");
             f.files["OTHER.POS"] = f.files["BASIN.POS"];
         },
         "BASIN.POS"},
        {"FACILITY,C:BASIN.POS",
         [](Folder& f) { f.command() = replaced(f.command(), "FACILITY,BASIN.POS", "FACILITY,C:BASIN.POS"); },
         "BASIN.POS"},
        {"ARC-FILE,C:FLAP.ARC",
         [](Folder& f) { f.files["BASIN.POS"] = replaced(f.files["BASIN.POS"], "ARC-FILE,FLAP.ARC", "ARC-FILE,C:FLAP.ARC"); },
         "FLAP.ARC"},
        {"FLAP.ARC in the directory that RUVOPC names",
         [](Folder& f) {
             f.files["lib/FLAP.ARC"] = f.files["FLAP.ARC"];
             f.files.erase("FLAP.ARC");
             f.ruvopc = "{dir}/lib";
         },
         "lib/FLAP.ARC"},
        {"FLAP.ARC beside the program",
         [](Folder& f) {
             f.files["bin/FLAP.ARC"] = f.files["FLAP.ARC"];
             f.files.erase("FLAP.ARC");
         },
         "bin/FLAP.ARC"},
        {"the facility file in the directory that RUVOPC names",
         [](Folder& f) {
             f.files["lib/BASIN.POS"] = f.files["BASIN.POS"];
             f.files.erase("BASIN.POS");
             f.facility = "lib/BASIN.POS";
             f.ruvopc = "{dir}/lib";
         },
         "lib/BASIN.POS"},
        {"FACILITY,Basin.pos beside another BASIN.POS",
         [](Folder& f) {
             f.command() = replaced(f.command(), "FACILITY,BASIN.POS", "FACILITY,Basin.pos");
             f.files["Basin.pos"] = f.files["BASIN.POS"];
             f.files["BASIN.POS"] = "* not the facility file of this run\n";
             f.facility = "Basin.pos";
         },
         "Basin.pos", false, After::NO_HINGE, false},
        {"the density table of a bimodal sea run before",
         bimodal_sea,
         "SEA.dns", true, After::DATA_WITHOUT_DELETE},
        {"the direction table of a bimodal sea run before",
         bimodal_sea,
         "SEA.dir", true, After::DATA_WITHOUT_DELETE},
        {"17 MB of comments before the FACILITY line",
         [](Folder& f) {
             const std::string comment = "* " + std::string(1 << 20, 'c') + "\n";
             std::string comments;
             for (int i = 0; i < 17; ++i) comments += comment;
             f.command() = replaced(f.command(), "FACILITY,BASIN.POS", comments + "FACILITY,BASIN.POS");
         },
         "BASIN.POS", false, After::NO_HINGE, true, true},
    };
    return rows;
}

enum class Held { REPORT, ERROR, DEBUG, PROGRESS };
const Held HELD_FILES_OF_A_RUN[] = {Held::REPORT, Held::ERROR, Held::DEBUG, Held::PROGRESS};

const char* use_of(Held held) {
    switch (held) {
        case Held::REPORT: return "report file";
        case Held::ERROR: return "error file";
        case Held::DEBUG: return "debug file";
        case Held::PROGRESS: return "progress file";
    }
    return "";
}

// The run of FOLDER; with HELD, that file of the run is named like FILE (the debug file, whose name
// is fixed, is a hard link to FILE; the command file asks for it). FOUND: whether the run opened
// FILE to read it.
RunResult run(const Folder& folder, std::optional<Held> held, const std::string& file, bool* found = nullptr) {
    RunSetup setup;
    std::string device = example_file("DEVICE.CNF");
    if (held == Held::PROGRESS) device += "PROGRESS,YES," + file + "\n";
    if (held == Held::REPORT) setup.arguments.push_back("OU=" + file);
    if (held == Held::ERROR) setup.arguments.push_back("ER=" + file);
    setup.device_cnf = device;
    setup.command_file = folder.files.at("TALVIREN.KDF");
    for (const auto& [name, content] : folder.files)
        if (name != "TALVIREN.KDF") setup.files.push_back({name, content});
    for (const auto& [name, content] : folder.files) setup.output_files.push_back(name);
    setup.ruvopc = folder.ruvopc;
    const bool debug_link = held == Held::DEBUG;
    setup.entry = [debug_link, file, found] {
        if (debug_link) std::filesystem::create_hard_link(file, "TALVIREN.DBG");
        try {
            TALVIREN();
        } catch (...) {
            if (found != nullptr)
                *found = std::any_of(NOTED_FILES.inputs.begin(), NOTED_FILES.inputs.end(),
                                     [&file](const NotedFile& f) { return same_file(f.path, file); });
            throw;
        }
    };
    return run_talviren(setup);
}

TEST(StopNamesRuns, NoSpellingThatARunAcceptsLetsAStopWriteIntoTheFile) {
    for (const Spelling& row : spellings()) {
        SCOPED_TRACE(row.what);
        Folder folder;
        row.make(folder);

        // The run as it is: it reads the file under this spelling, or makes it again.
        bool found = false;
        const RunResult normal = run(folder, std::nullopt, row.file, &found);
        ASSERT_EQ(normal.exit_status, 0) << normal.standard_error << normal.report;
        if (row.made_again) {
            ASSERT_TRUE(normal.files.count(row.file));
            EXPECT_NE(normal.files.at(row.file), folder.files.at(row.file)) << "the run does not make " << row.file;
        } else {
            EXPECT_TRUE(found) << "the run does not read " << row.file;
        }

        for (const bool before_data : {true, false}) {
            if (row.report_only && !before_data) continue;
            Folder stopping = folder;
            if (before_data) {
                stopping.command() = without_line(stopping.command(), "DEPTH,0.8");
            } else if (row.after == After::DATA_WITHOUT_DELETE) {
                stopping.command() = replaced(stopping.command(), ",DELETE", "");
            } else {
                stopping.files[stopping.facility] = without_line(stopping.files[stopping.facility], "  HINGE,0.3");
            }
            for (const Held held : HELD_FILES_OF_A_RUN) {
                if (row.report_only && held != Held::REPORT) continue;
                if (held == Held::PROGRESS && !row.progress_spelt) continue;
                SCOPED_TRACE(std::string(use_of(held)) + ", the run stopping " +
                             (before_data ? "before its DATA line is read" : "after"));
                Folder files = stopping;
                if (held == Held::DEBUG) files.command() = "DEBUG\n" + files.command();
                const RunResult result = run(files, held, row.file);
                EXPECT_EQ(result.exit_status, 10) << result.standard_error;
                for (const auto& [name, content] : files.files) {
                    const auto now = result.files.find(name);
                    ASSERT_NE(now, result.files.end()) << name << " is gone";
                    EXPECT_TRUE(now->second == content) << name << " changed";
                }
                const std::string said =
                    held == Held::PROGRESS
                        ? " PRGRSS>The progress file " + upper(row.file) + " is a file that this run reads or writes"
                        : " The " + std::string(use_of(held)) + " " + (held == Held::DEBUG ? "TALVIREN.DBG" : row.file) +
                              " is the ";
                EXPECT_NE(result.standard_error.find(said), std::string::npos) << said;
            }
        }
    }
}

}  // namespace
}  // namespace ruvo::test
