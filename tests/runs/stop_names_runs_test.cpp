// Runs that stop before the names of their files are compared, with the report, the error file,
// the debug file or the progress file named like a file that the input files name. The stop
// compares its held files with every file that the command and facility files name, as the run
// itself takes the names from their lines, so nothing is written into that file:
// - whatever spelling of the name a normal run accepts: Windows line ends, blanks that the reader
//   drops, a NAME= or backquoted name, the first of two FACILITY lines, drive letters, case as typed
//   beside another case, the search of the ARC file and of the facility file, the tables of a
//   bimodal sea, a long comment; and plain names (the STA and IFG files of an earlier run, a
//   k-factor file, a dump file, the file of a DIRECTION block). The run stops before it has read
//   its DATA line or after; each spelling also runs to its normal end once, which shows that the
//   run reads (or makes again) the file under that spelling;
// - whatever else the input holds that the run refuses: a line over 100 characters, an odd
//   backquote or a first field over 60 characters wherever it stands, a block over its length
//   (read in parts, and a DIRECTION or DENSITY block in it wherever the ends of the parts fall), a
//   second WAVETYPE block, a path over 256 characters;
// - whether the run reads the file or not (the ARC file without reflection compensation, the
//   results file of a side-wall PREPARE run): the comparison of the names refuses it too;
// - where the run passes an unreadable ARC file over and reads another.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ruvogen/input_files.hpp"
#include "main_sequence.hpp"
#include "platform/file_names.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/other_user.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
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
    // The folder, inside the run's directory, in which the run starts and its files stand ("" the
    // run's directory itself).
    std::string start_folder;
    // A line holds a field that the run reads otherwise than written (FILE=name in the place of a
    // name), which the run lists in its warning.
    bool unread_fields = false;

    Folder() {
        files["TALVIREN.KDF"] = replaced(example_file("TALVIREN.KDF"), "DURATION,0:10:00", "DURATION,0:00:30");
        files["BASIN.POS"] = example_file("BASIN.POS");
        files["FLAP.ARC"] = example_file("FLAP.ARC");
        earlier_outputs();
    }
    // The files of the job in the folder JOB but its DEVICE.CNF (the run has the example's).
    explicit Folder(const std::filesystem::path& job) {
        for (const auto& entry : std::filesystem::directory_iterator(job))
            if (entry.is_regular_file() && entry.path().filename() != "DEVICE.CNF")
                files[entry.path().filename().string()] = read_text(entry.path());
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

// The facility file with a k-factor file for its flap.
void k_factor_file(Folder& f) {
    f.files["BASIN.POS"] = replaced(f.files["BASIN.POS"], "ARC-FILE,FLAP.ARC\n", "ARC-FILE,FLAP.ARC\nK-FILE,FLAP.KF\n");
    f.files["FLAP.KF"] = fixture("KF_FLAP.KF");
}

// A short-crested sea on a directional board, its directions from the file of a DIRECTION block.
void direction_file(Folder& f) {
    f.command() = replaced(f.command(), "SECOND-ORDER,YES", "SECOND-ORDER,NO");
    f.command() = replaced(f.command(), "REFLECTION-COMPENSATION,YES", "REFLECTION-COMPENSATION,NO");
    f.wave_block("WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n"
                 "  DIRECTION\n    FILE,WAVE.DIR\n  END:DIRECTION\nEND:WAVETYPE");
    f.files["BASIN.POS"] = fixture("DIRECTIONAL.POS");
    f.files["WAVE.DIR"] = "0.1,350,0.5,300\n1.0,290\n";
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
             f.unread_fields = true;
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
        {"the STA file of an earlier run", [](Folder&) {}, "EXAMPLE.STA", true, After::DATA_WITHOUT_DELETE},
        {"the IFG file of an earlier run", [](Folder&) {}, "EXAMPLE.IFG", true, After::DATA_WITHOUT_DELETE},
        {"K-FILE,FLAP.KF", k_factor_file, "FLAP.KF"},
        {"DUMP-FILE,SEA.DMP, the dump of an earlier run",
         [](Folder& f) {
             f.command() = replaced(f.command(), "FADE-TIME,10\n", "FADE-TIME,10\nDUMP-FILE,SEA.DMP\n");
             f.files["SEA.DMP"] = "the dump of an earlier run\n";
         },
         "SEA.DMP", true},
        {"FILE,WAVE.DIR of a DIRECTION block", direction_file, "WAVE.DIR", false, After::DATA_WITHOUT_DELETE},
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
RunSetup setup_of(const Folder& folder, std::optional<Held> held, const std::string& file, bool* found = nullptr) {
    RunSetup setup;
    std::string device = example_file("DEVICE.CNF");
    if (held == Held::PROGRESS) device += "PROGRESS,YES," + file + "\n";
    if (held == Held::REPORT) setup.arguments.push_back("OU=" + file);
    if (held == Held::ERROR) setup.arguments.push_back("ER=" + file);
    // Every file where the run starts; the output files are looked up there too, where the run ends.
    const std::string start = folder.start_folder;
    const std::string at = start.empty() ? "" : start + "/";
    setup.device_cnf.reset();
    setup.files.push_back({at + "DEVICE.CNF", device});
    for (const auto& [name, content] : folder.files) {
        setup.files.push_back({at + name, content});
        setup.output_files.push_back(name);
    }
    setup.ruvopc = folder.ruvopc;
    setup.unread_fields_expected = folder.unread_fields;
    const bool debug_link = held == Held::DEBUG;
    setup.entry = [start, debug_link, file, found] {
        if (!start.empty()) std::filesystem::current_path(start);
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
    return setup;
}

RunResult run(const Folder& folder, std::optional<Held> held, const std::string& file, bool* found = nullptr) {
    return run_talviren(setup_of(folder, held, file, found));
}

// Every file of FOLDER is there after the run, byte for byte as it was (FILES: the run's files as
// the run left them).
void expect_unchanged(const Folder& folder, const std::map<std::string, std::string>& files) {
    for (const auto& [name, content] : folder.files) {
        const auto now = files.find(name);
        ASSERT_NE(now, files.end()) << name << " is gone";
        EXPECT_TRUE(now->second == content) << name << " changed: " << content.size() << " -> "
                                            << now->second.size() << " bytes";
    }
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
                expect_unchanged(files, result.files);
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

// Standard error tells once that the held file is FILE: the line that gives the report or the debug
// file to standard error names it, the line that skips the progress file names that.
void expect_clash_told(const std::string& text, Held held, const std::string& file) {
    const std::string head =
        held == Held::PROGRESS
            ? " PRGRSS>The progress file " + upper(file) + " "
            : " The " + std::string(use_of(held)) + " " + (held == Held::DEBUG ? "TALVIREN.DBG" : file) + " is ";
    const std::vector<std::string> lines = lines_of(text);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&head](const std::string& l) { return l.rfind(head, 0) == 0; }), 1)
        << head << "\n" << text;
}

// ---- a line that the run refuses, and the files named after it ----------------------------------

// A line that the run refuses: the stop code and the first words of the box that refuses it.
struct RefusedLine {
    const char* what;
    std::string text;
    int exit_status;
    std::string reason;
    // The copy of the command file at the head of the report stops at it: in that file, the run
    // stops before it reads its DEBUG line.
    bool ends_copy = false;
};

const std::vector<RefusedLine>& refused_lines() {
    static const std::vector<RefusedLine> lines = {
        {"a line of 120 characters", "NOTE,the flap was checked before this sea," + std::string(78, '='), 10,
         "has more than 100 characters", true},
        {"an odd backquote", "FADE-TIME,`10", 1, "The number of string indicators (`) must be"},
        {"a first field of 75 characters", "This sentence of the basin log has seventy-five characters and no comma in.",
         1, "The parameter-string that is found is greater than the available string"},
    };
    return lines;
}

// Where the refused line stands: PUT sets it there and gives the held file, one that a line after it
// names.
struct LinePlace {
    const char* what;
    std::function<std::string(Folder&, const std::string& line)> put;
    bool command_file = true;
};

const std::vector<LinePlace>& line_places() {
    static const std::vector<LinePlace> places = {
        {"before the FACILITY line",
         [](Folder& f, const std::string& line) {
             f.command() = replaced(f.command(), "FACILITY,BASIN.POS\n", line + "\nFACILITY,BASIN.POS\n");
             return std::string("BASIN.POS");
         }},
        {"in the WAVETYPE block, before its DATAFILE line",
         [](Folder& f, const std::string& line) {
             f.wave_block("WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  " + line + "\n  DATAFILE,REC.ASC\nEND:WAVETYPE");
             f.files["REC.ASC"] = RECORD;
             return std::string("REC.ASC");
         }},
        {"as the first line of the facility file",
         [](Folder& f, const std::string& line) {
             f.files["BASIN.POS"] = line + "\n" + f.files["BASIN.POS"];
             return std::string("FLAP.ARC");
         },
         false},
        // The reading looks for the missing lines to the end of the file.
        {"as the last line of the side-wall job of the guide, without DEPTH, which has no BOTTOM-FILE line",
         [](Folder& f, const std::string& line) {
             f = Folder(std::filesystem::path(TEST_DATA_DIR) / "guide" / "side-walls");
             f.command() = without_line(f.command(), "DEPTH,0.80") + line + "\n";
             return std::string("MODFAC.TXT");
         }},
    };
    return places;
}

// A short-crested sea (as direction_file) whose WAVETYPE block has LINES lines, more than the block
// buffer holds: its KIND block (DIRECTION or DENSITY) opens on line OPENER of the WAVETYPE block and
// names its file on line FILE_LINE, the lines between are values; the held file is the one it names.
std::function<std::string(Folder&)> long_sea_block(const std::string& kind, int opener, int file_line, int lines) {
    return [kind, opener, file_line, lines](Folder& f) {
        direction_file(f);
        const std::string file = kind == "DIRECTION" ? "WAVE.DIR" : "WAVE.DNS";
        f.files[file] = "0.1,350,0.5,300\n1.0,290\n";
        std::string block = "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n";
        for (int line = 6; line < lines; ++line) {
            if (line == opener) block += "  " + kind + "\n";
            else if (line == file_line) block += "    FILE," + file + "\n";
            else if (line == file_line + 1) block += "  END:" + kind + "\n";
            else if (line > opener && line < file_line) block += "    0.1,350\n";
            else block += "  GAMMA,3.3\n";
        }
        f.wave_block(block + "END:WAVETYPE");
        return file;
    };
}

// A run that stops where its input is refused: MAKE gives the held file, one that the input names.
struct RefusedInput {
    std::string what;
    std::function<std::string(Folder&)> make;
    int exit_status;
    std::string reason;   // the first words of the box that says why the run stops
    bool debug_held = true;   // the run has read its DEBUG line when it stops
};

std::vector<RefusedInput> refused_inputs() {
    std::vector<RefusedInput> rows;
    for (const RefusedLine& line : refused_lines())
        for (const LinePlace& place : line_places())
            rows.push_back({std::string(line.what) + " " + place.what,
                            [&line, &place](Folder& f) { return place.put(f, line.text); }, line.exit_status,
                            line.reason, !(line.ends_copy && place.command_file)});
    rows.push_back({"a WAVETYPE block of 501 lines, its DATAFILE line the third",
                    [](Folder& f) {
                        std::string block = "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,REC.ASC\n";
                        for (int i = 0; i < 497; ++i) block += "  ASCII,DT=0.04\n";
                        f.wave_block(block + "END:WAVETYPE");
                        f.files["REC.ASC"] = RECORD;
                        return std::string("REC.ASC");
                    },
                    1, "Number of lines in block greater 500"});
    // The block is read for names in parts of 500 lines: a DIRECTION or DENSITY block gives the
    // file of its first FILE line wherever the ends of the parts fall.
    struct LongBlock {
        const char* what;
        const char* kind;
        int opener;
        int file_line;
        int lines;
    };
    for (const LongBlock& b : {
             LongBlock{"its DIRECTION block opening on line 499, FILE on line 500", "DIRECTION", 499, 500, 520},
             LongBlock{"its DIRECTION block opening on line 500, FILE on line 501", "DIRECTION", 500, 501, 520},
             LongBlock{"its DIRECTION block opening on line 501, FILE on line 502", "DIRECTION", 501, 502, 520},
             LongBlock{"its DIRECTION block opening on line 499, FILE on line 501", "DIRECTION", 499, 501, 520},
             LongBlock{"its DENSITY block opening on line 500, FILE on line 501", "DENSITY", 500, 501, 520},
             LongBlock{"its DIRECTION block opening on line 300, FILE on line 1100", "DIRECTION", 300, 1100, 1200},
         })
        rows.push_back({std::string("a WAVETYPE block of ") + std::to_string(b.lines) + " lines, " + b.what,
                        long_sea_block(b.kind, b.opener, b.file_line, b.lines), 1,
                        "Number of lines in block greater 500"});
    rows.push_back({"a second WAVETYPE block, a measured record after the JONSWAP sea",
                    [](Folder& f) {
                        f.command() += "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,REC2.ASC\nEND:WAVETYPE\n";
                        f.files["REC2.ASC"] = RECORD;
                        return std::string("REC2.ASC");
                    },
                    10, "The number of WAVETYPE-blocks must be one."});
    rows.push_back({"FACILITY,./BASIN.POS from a folder whose path has over 256 characters",
                    [](Folder& f) {
                        f.command() = replaced(f.command(), "FACILITY,BASIN.POS", "FACILITY,./BASIN.POS");
                        for (int i = 0; i < 6; ++i)
                            f.start_folder += (i > 0 ? "/" : "") + std::string("folder_") + std::to_string(i) + "_" +
                                              std::string(40, 'x');
                        return std::string("BASIN.POS");
                    },
                    10, "The full name of the facility file has over 256 characters:"});
    return rows;
}

// The stop's reading for names goes on past a line that the run refuses, reads a block over its
// length to its end and every WAVETYPE block, and takes a name whose full path is too long as it
// stands: no held file is written into a file that a later line names.
TEST(StopNamesRuns, AStopWritesIntoNoFileThatALineAfterARefusedOneNames) {
    for (const RefusedInput& row : refused_inputs()) {
        for (const Held held : {Held::REPORT, Held::DEBUG, Held::PROGRESS}) {
            if (held == Held::DEBUG && !row.debug_held) continue;
            SCOPED_TRACE(row.what + ", the " + use_of(held) + " named like the file");
            Folder files;
            const std::string file = row.make(files);
            if (held == Held::DEBUG) files.command() = "DEBUG\n" + files.command();
            RunSetup setup = setup_of(files, held, file);
            // A refused line may be one whose keyword the program does not read: the stop lists it.
            setup.unknown_keywords_expected = true;
            const RunResult result = run_talviren(setup);
            EXPECT_EQ(result.exit_status, row.exit_status) << result.standard_error;
            expect_unchanged(files, result.files);
            // A stop in the copy of the command file comes before the first progress text: the
            // progress file is not held yet, and nothing is skipped.
            if (held == Held::PROGRESS && !row.debug_held)
                EXPECT_EQ(result.standard_error.find(" PRGRSS>"), std::string::npos) << result.standard_error;
            else
                expect_clash_told(result.standard_error, held, file);
            // The report is on standard error, with the box of the stop.
            if (held != Held::PROGRESS) {
                EXPECT_NE(result.standard_error.find(row.reason), std::string::npos) << row.reason;
            }
        }
    }
}

// ---- files that the inputs name and the run does not read ----------------------------------------

// A run whose inputs name FILE, which the run neither reads nor writes.
struct NamedUnread {
    const char* what;
    std::function<void(Folder&)> make;
    std::string file;
    std::string depth;   // the DEPTH line, without which the run stops before its DATA line
};

const std::vector<NamedUnread>& named_unread() {
    static const std::vector<NamedUnread> rows = {
        {"the ARC file of a run without reflection compensation",
         [](Folder& f) {
             f.command() = replaced(f.command(), "REFLECTION-COMPENSATION,YES", "REFLECTION-COMPENSATION,NO");
             // No earlier run: the outputs that the run makes are no files of the table.
             std::erase_if(f.files, [](const auto& file) { return file.first.rfind("EXAMPLE.", 0) == 0; });
         },
         "FLAP.ARC", "DEPTH,0.8"},
        {"the results file of the side-wall example, run as its PREPARE run",
         [](Folder& f) {
             f = Folder(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "side-walls");
             f.command() = replaced(f.command(), "\nDALRYMPLE,CONTINUED\n", "\nDALRYMPLE,PREPARE\n");
             f.command() = replaced(f.command(), "\nDATA,WALLS,DELETE\n", "\nDATA,PREPARE,DELETE\n");
             f.command() = replaced(f.command(), "DURATION,0:05:00", "DURATION,0:00:30");
         },
         "SECTION.DAL", "DEPTH,0.80"},
    };
    return rows;
}

// Some box on standard error has a line that holds each of PARTS.
bool box_on_stderr_names(const std::string& text, const std::vector<std::string>& parts) {
    for (const BoxLines& box : boxes_of(text)) {
        const auto in_box = [&box](const std::string& part) {
            return std::any_of(box.begin(), box.end(),
                               [&part](const std::string& line) { return line.find(part) != std::string::npos; });
        };
        if (std::all_of(parts.begin(), parts.end(), in_box)) return true;
    }
    return false;
}

// A held file is compared with every file that the command and facility files name, whether this
// run reads it or not: the comparison of the names refuses it as it refuses any other clash, and
// so does a stop before it; a progress file of that name is skipped.
TEST(StopNamesRuns, AFileThatTheInputsNameIsNoHeldFileThoughTheRunDoesNotReadIt) {
    for (const NamedUnread& row : named_unread()) {
        for (const bool stopping : {false, true}) {
            for (const Held held : {Held::REPORT, Held::DEBUG, Held::PROGRESS}) {
                SCOPED_TRACE(std::string(row.what) + ", the " + use_of(held) + " named like it, " +
                             (stopping ? "the run stopping before its DATA line" : "the run otherwise ending normally"));
                Folder files;
                row.make(files);
                if (stopping) files.command() = without_line(files.command(), row.depth);
                if (held == Held::DEBUG) files.command() = "DEBUG\n" + files.command();
                const RunResult result = run(files, held, row.file);
                expect_unchanged(files, result.files);
                if (stopping) {
                    EXPECT_EQ(result.exit_status, 10) << result.standard_error;
                    expect_clash_told(result.standard_error, held, row.file);
                } else if (held == Held::PROGRESS) {
                    EXPECT_EQ(result.exit_status, 0) << result.standard_error;
                    expect_clash_told(result.standard_error, held, row.file);
                } else {
                    // The box of the clash, with the report, on standard error.
                    EXPECT_EQ(result.exit_status, 10) << result.standard_error;
                    const std::string name = held == Held::DEBUG ? "TALVIREN.DBG" : row.file;
                    EXPECT_TRUE(box_on_stderr_names(result.standard_error, {use_of(held), name, row.file}))
                        << result.standard_error;
                }
            }
        }
    }
}

// ---- an ARC file that the run passes over --------------------------------------------------------

// FLAP.ARC of the working folder is unreadable, and the run finds the ARC file through RUVOPC in
// lib: the stop compares its held files with the ARC file that the run would read. Run in a child
// process, as another user when the test runs as the superuser (whom file permissions do not
// bind), who is given the run's folder; the places of the ARC file are whole paths.
TEST(StopNamesRuns, AStopPassesOverAnUnreadableArcFileAsTheRunDoes) {
    const bool root = ::geteuid() == 0;
    if (!root) {
        TempDir probe;
        const std::string path = probe.write("PROBE", "x");
        std::filesystem::permissions(path, std::filesystem::perms::none);
        if (std::ifstream(path).good()) GTEST_SKIP() << "this user reads a file that has no permissions";
    }
    if (const std::string why = why_no_child_as_other_user(OtherUserNeeds::WHOLE_PATHS); !why.empty())
        GTEST_SKIP() << why;
    Folder folder;
    folder.files["lib/FLAP.ARC"] = folder.files["FLAP.ARC"];
    folder.ruvopc = "{dir}/lib";
    for (const bool stopping : {false, true}) {
        SCOPED_TRACE(stopping ? "no DEPTH line, the report named lib/FLAP.ARC" : "the run as it is");
        Folder files = folder;
        if (stopping) files.command() = without_line(files.command(), "DEPTH,0.8");
        RunSetup setup = stopping ? setup_of(files, Held::REPORT, "lib/FLAP.ARC") : setup_of(files, std::nullopt, "");
        const std::function<void()> entry = setup.entry;
        setup.entry = [entry] {
            if (!give_to_other_user(".") || !become_other_user_for_the_run())
                throw std::runtime_error("no change to the other user");
            std::filesystem::permissions("FLAP.ARC", std::filesystem::perms::none);
            try {
                entry();
            } catch (...) {
                std::filesystem::permissions("FLAP.ARC", std::filesystem::perms::owner_read);
                throw;
            }
        };
        const std::optional<ChildRun> result = run_in_child(setup);
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(result->failed);
        if (!stopping) {
            // The run passes the unreadable file over and reads lib/FLAP.ARC.
            EXPECT_EQ(result->exit_status, 0) << result->text;
            continue;
        }
        EXPECT_EQ(result->exit_status, 10) << result->text;
        expect_unchanged(files, {result->files.begin(), result->files.end()});
        expect_clash_told(result->text, Held::REPORT, "lib/FLAP.ARC");
    }
}

}  // namespace
}  // namespace ruvo::test
