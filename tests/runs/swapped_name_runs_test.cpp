// A name that another process swaps during a run: a file is written only where it is the file
// that was looked at. The report, the error file and the debug file are held until the run has
// compared its file names; a name that leads to another file at their release (a link to the run's
// own FLAP.ARC, a hard link of it, or FLAP.ARC itself moved there, in the place of the file looked at
// when it was held, or of the nothing that was there) is refused with the error of a changed name: the run stops, and nothing is
// written, cut or appended anywhere. The swap is made by the call that the unit layer makes between
// its look at a name and its open (Units::before_open), or before a release looks at its name
// (Units::before_release), so that it comes at that moment in every run. The comparison of the
// run's file names takes a held file as the file that its look found, whatever its name leads to
// then, and a release opens none of the files that the run has read. What stays: a report that
// another run has made meanwhile is appended to, a report moved away is made anew. The IFG file
// that shows that files can be made where the data file is to be is made only as a new file, and
// the place of the progress file is decided from one look at its name, whatever takes the name
// meanwhile.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Ruvogen/report.hpp"
#include "main_sequence.hpp"
#include "platform/units.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path EXAMPLE = TALVIREN_EXAMPLE_DIR;
const std::string EARLIER = "an earlier text\n";

std::string example_file(const std::string& name) { return read_text(EXAMPLE / name); }

void write_text(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

// The bundled example with a short sea, COMMAND_HEAD before its command file's lines; the files
// that the result returns: FLAP.ARC, and NAME and its MOVED copy.
RunSetup example(const std::string& command_head, const std::string& name) {
    RunSetup setup;
    setup.device_cnf = example_file("DEVICE.CNF");
    setup.command_file = command_head + replaced(example_file("TALVIREN.KDF"), "DURATION,0:10:00", "DURATION,0:00:20");
    setup.files = {{"BASIN.POS", example_file("BASIN.POS")}, {"FLAP.ARC", example_file("FLAP.ARC")}};
    setup.output_files = {"FLAP.ARC", name, name + ".MOVED"};
    return setup;
}

// A held file of the run: its name, and how the run names it.
struct HeldRoad {
    const char* what;
    const char* use;   // as the run's messages name it
    std::string name;
    std::vector<std::string> arguments;
    std::string command_head;
};

const std::vector<HeldRoad>& held_roads() {
    static const std::vector<HeldRoad> roads = {
        {"the report", "report file", "TALVIREN.OUT", {}, ""},
        {"the error file (ER=)", "error file", "RUN.ERR", {"ER=RUN.ERR"}, ""},
        {"the debug file", "debug file", "TALVIREN.DBG", {}, "DEBUG\n"},
    };
    return roads;
}

// What takes the held file's name, and when.
struct Swap {
    const char* what;
    bool existed;    // the held file was there when it was held (it is moved away by the swap)
    bool hard;       // a hard link of FLAP.ARC, else a symbolic link to it
    bool earlier;    // at the report's own open at its release, before the look of this file's
                     // release; else at this file's own open, after that look
    bool moved = false;   // FLAP.ARC itself moved there (`mv FLAP.ARC NAME`), in place of a link
};

// A run of SETUP in which ACTION is done by the call that the unit layer makes before its first
// open of a file named AT (between its look at the name and the open).
RunResult run_with(RunSetup setup, const std::string& at, std::function<void()> action) {
    setup.entry = [at, action] {
        const auto done = std::make_shared<bool>(false);
        UNITS().before_open([done, at, action](const std::string& path) {
            if (*done || fs::path(path).filename() != at) return;
            *done = true;
            action();
        });
        TALVIREN();
    };
    const RunResult run = run_talviren(setup);
    UNITS().before_open({});
    return run;
}

TEST(SwappedNameRuns, AHeldFileWhoseNameLeadsToAnotherFileAtItsReleaseIsNeitherWrittenNorCut) {
    const std::vector<Swap> swaps = {
        {"a file, moved away and a link to FLAP.ARC in its place at its open", true, false, false},
        {"a file, moved away and a hard link of FLAP.ARC in its place at its open", true, true, false},
        {"nothing, a link to FLAP.ARC there at its open", false, false, false},
        {"nothing, a hard link of FLAP.ARC there at its open", false, true, false},
        {"a file, moved away and a link to FLAP.ARC in its place before its release", true, false, true},
        {"nothing, a hard link of FLAP.ARC there before its release", false, true, true},
        {"nothing, FLAP.ARC moved there at its open", false, false, false, true},
        {"nothing, FLAP.ARC moved there before its release", false, false, true, true},
    };
    const std::string flap = example_file("FLAP.ARC");
    for (const HeldRoad& road : held_roads()) {
        for (const Swap& swap : swaps) {
            // The report is released first: nothing comes between the look of its release and the
            // looks before it but its own open.
            if (swap.earlier && road.name == "TALVIREN.OUT") continue;
            SCOPED_TRACE(std::string(road.what) + ": " + swap.what);
            RunSetup setup = example(road.command_head, road.name);
            setup.arguments = road.arguments;
            if (swap.existed) setup.files.push_back({road.name, EARLIER});
            const std::string name = road.name;
            const RunResult run = run_with(setup, swap.earlier ? "TALVIREN.OUT" : name, [name, swap] {
                if (swap.existed) fs::rename(name, name + ".MOVED");
                if (swap.moved) fs::rename("FLAP.ARC", name);
                else if (swap.hard) fs::create_hard_link("FLAP.ARC", name);
                else fs::create_symlink("FLAP.ARC", name);
            });
            EXPECT_EQ(run.exit_status, 13) << run.standard_error;
            EXPECT_NE(run.standard_error.find(" cannot be written: another file took the name as it was opened."),
                      std::string::npos)
                << run.standard_error;
            // The ARC file keeps its bytes, under its own name or the one it was moved to.
            const std::string arc = swap.moved ? name : "FLAP.ARC";
            ASSERT_EQ(run.files.count(arc), 1u);
            EXPECT_EQ(run.files.at(arc), flap) << "FLAP.ARC has been written";
            if (swap.existed) {
                EXPECT_EQ(run.files.at(road.name + ".MOVED"), EARLIER);
            }
        }
    }
}

// NAME made a link to FLAP.ARC, or a file of its own, in one rename, as another process's mv does.
void name_leads_to_flap(const std::string& name) {
    fs::create_symlink("FLAP.ARC", "SWAP.TMP");
    fs::rename("SWAP.TMP", name);
}
void name_is_a_file(const std::string& name) {
    write_text("SWAP.TMP", EARLIER);
    fs::rename("SWAP.TMP", name);
}

// A held file is the file that its look found when it was held, whatever its name leads to when
// the run compares it with its own files. The name is a link to FLAP.ARC when it is held; when the
// names are compared it is a file of its own (at the check, or at a stop before it: the run without
// its DEPTH line), or nothing (at a stop whose names cannot all be read: an ARC-FILE line of 120
// characters); at its release it is a link to FLAP.ARC again. To the comparison the held file is
// the ARC file, or one that exists already: its text goes to standard error with the line that
// tells why, and nothing is written into FLAP.ARC. The name changes at the run's first open of the
// facility file (after the holds, before the names are compared) and at every release
// (Units::before_release: before the release looks at the name).
TEST(SwappedNameRuns, AHeldFileIsComparedAsTheFileThatItsLookFound) {
    struct Moment {
        const char* what;
        std::function<void(RunSetup&)> make;
        bool moved;   // nothing has the name when the names are compared, else a file
        std::function<std::string(const HeldRoad&)> told;   // on standard error
    };
    const std::string long_name = std::string(111, 'A') + ".ARC";
    const std::vector<Moment> moments = {
        {"at the check", [](RunSetup&) {}, false, [](const HeldRoad&) { return "\nwould write into the ARC file\n"; }},
        {"at a stop before the check",
         [](RunSetup& setup) { setup.command_file = replaced(*setup.command_file, "DEPTH,0.8\n", ""); }, false,
         [](const HeldRoad& road) {
             return " The " + std::string(road.use) + " " + road.name + " is the ARC file that this run reads.\n";
         }},
        {"at a stop whose names cannot all be read",
         [long_name](RunSetup& setup) {
             setup.files[0].content = replaced(setup.files[0].content, "ARC-FILE,FLAP.ARC", "ARC-FILE," + long_name);
         },
         true,
         [](const HeldRoad&) {
             return "a report, error or debug file that exists already is not written; its text follows.\n";
         }},
    };
    const std::string flap = example_file("FLAP.ARC");
    for (const HeldRoad& road : held_roads()) {
        for (const Moment& moment : moments) {
            SCOPED_TRACE(std::string(road.what) + ", " + moment.what);
            RunSetup setup = example(road.command_head, road.name);
            setup.arguments = road.arguments;
            moment.make(setup);
            const std::string name = road.name;
            const bool moved = moment.moved;
            setup.entry = [name, moved] {
                name_leads_to_flap(name);
                const auto compared = std::make_shared<bool>(false);
                UNITS().before_open([compared, name, moved](const std::string& path) {
                    if (*compared || fs::path(path).filename() != "BASIN.POS") return;
                    *compared = true;
                    if (moved) fs::remove(name);
                    else name_is_a_file(name);
                });
                UNITS().before_release([name](const std::string& path) {
                    if (fs::path(path).filename() == name) name_leads_to_flap(name);
                });
                TALVIREN();
            };
            const RunResult run = run_talviren(setup);
            UNITS().before_open({});
            UNITS().before_release({});
            EXPECT_EQ(run.files.at("FLAP.ARC"), flap) << "FLAP.ARC has been written";
            EXPECT_EQ(run.exit_status, 10) << run.standard_error;
            EXPECT_NE(run.standard_error.find(moment.told(road)), std::string::npos) << run.standard_error;
        }
    }
}

// The release itself opens no file of the run's own (one that it has read or written, by device
// and inode), whatever the comparison of names found: FLAP.ARC, which the run has read, and a
// held file whose name was a link to it when it was held, are both away from their names when the
// names are compared, at the check or at a stop after the run has read FLAP.ARC (the run without
// the HM0 line of its sea): FLAP.ARC's name leads to a copy of it, the held file's to a file of its
// own, from the second open of the facility file on (the comparison's own). Both are back at the
// release. The release refuses the held file: its text goes to standard error with the line that
// tells why, and the run stops as at a write that fails; nothing is written into FLAP.ARC.
TEST(SwappedNameRuns, TheReleaseOpensNoFileThatTheRunHasRead) {
    const std::string flap = example_file("FLAP.ARC");
    for (const HeldRoad& road : held_roads()) {
        for (const bool stop : {false, true}) {
            SCOPED_TRACE(std::string(road.what) + (stop ? ", at a stop before the check" : ", at the check"));
            RunSetup setup = example(road.command_head, road.name);
            setup.arguments = road.arguments;
            if (stop) setup.command_file = replaced(*setup.command_file, "  HM0,0.10\n", "");
            const std::string name = road.name;
            setup.entry = [name] {
                name_leads_to_flap(name);
                const auto facility_opens = std::make_shared<int>(0);
                UNITS().before_open([facility_opens, name](const std::string& path) {
                    // The run's own open of the facility file, then the comparison's.
                    if (fs::path(path).filename() != "BASIN.POS" || ++*facility_opens != 2) return;
                    fs::rename("FLAP.ARC", "FLAP.KEEP");
                    fs::copy_file("FLAP.KEEP", "FLAP.ARC");
                    name_is_a_file(name);
                });
                UNITS().before_release([name](const std::string& path) {
                    if (fs::path(path).filename() != name) return;
                    fs::rename("FLAP.KEEP", "FLAP.ARC");
                    name_leads_to_flap(name);
                });
                TALVIREN();
            };
            const RunResult run = run_talviren(setup);
            UNITS().before_open({});
            UNITS().before_release({});
            EXPECT_EQ(run.files.at("FLAP.ARC"), flap) << "FLAP.ARC has been written";
            EXPECT_EQ(run.exit_status, 13) << run.standard_error;
            EXPECT_NE(run.standard_error.find(" The file " + name + " on unit "), std::string::npos)
                << run.standard_error;
            EXPECT_NE(run.standard_error.find(" cannot be written: one of the files that this run reads or writes."),
                      std::string::npos)
                << run.standard_error;
        }
    }
}

// What another run does to a held file's name meanwhile, as two runs at once in one folder do:
// a report that it has made there is appended to (it is a regular file, no link, and none of this
// run's files); a report that it has moved away is made anew.
TEST(SwappedNameRuns, AReportMadeOrMovedByAnotherRunMeanwhileIsStillWritten) {
    {
        SCOPED_TRACE("made at the open of its release");
        RunSetup setup = example("", "TALVIREN.OUT");
        const RunResult run =
            run_with(setup, "TALVIREN.OUT", [] { write_text("TALVIREN.OUT", "another run's page\n"); });
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        const std::string& report = run.files.at("TALVIREN.OUT");
        EXPECT_EQ(report.rfind("another run's page\n", 0), 0u) << report;
        EXPECT_NE(report.find("program = TALVIREN"), std::string::npos) << report;
    }
    {
        SCOPED_TRACE("moved away before its release");
        RunSetup setup = example("", "TALVIREN.OUT");
        setup.files.push_back({"TALVIREN.OUT", EARLIER});
        const RunResult run =
            run_with(setup, "BASIN.POS", [] { fs::rename("TALVIREN.OUT", "TALVIREN.OUT.MOVED"); });
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.files.at("TALVIREN.OUT.MOVED"), EARLIER);
        EXPECT_NE(run.files.at("TALVIREN.OUT").find("program = TALVIREN"), std::string::npos);
    }
}

// The IFG file of the check where the data file is to be written is made as a new file: a file of
// another's that takes its name as it is made is neither opened nor removed; the run stops with the
// box that says no file can be made there.
TEST(SwappedNameRuns, TheIfgFileOfTheCheckIsMadeNewOrNotAtAll) {
    const RunResult run =
        run_with(example("", "EXAMPLE.IFG"), "EXAMPLE.IFG", [] { write_text("EXAMPLE.IFG", "another's\n"); });
    EXPECT_EQ(run.exit_status, 10);
    EXPECT_NE(run.report.find("No file can be made where the"), std::string::npos) << run.report;
    ASSERT_EQ(run.files.count("EXAMPLE.IFG"), 1u);
    EXPECT_EQ(run.files.at("EXAMPLE.IFG"), "another's\n");
}

// The place of the progress file is decided from one look at its name: what the name leads to
// and where that file lies come from the same moment. While another thread puts a FIFO and a link
// to a file of the user's in the name's place by turns, every decision is either the FIFO (its
// texts opened there) or the file the link leads to (replaced whole), never the kind of the one with
// the place of the other.
TEST(SwappedNameRuns, TheProgressPlaceIsDecidedFromOneLookAtItsName) {
    // The unit table knows the descriptors that the process holds now, as a run starts.
    UNITS().close_all();
    TempDir dir;
    const CurrentDirectory here(dir.path());
    write_text("USER.TXT", "the user's own\n");
    ASSERT_EQ(::mkfifo("P.NAME", 0600), 0);
    std::atomic<bool> stop{false};
    std::thread swapper([&stop] {
        for (bool fifo = false; !stop.load(); fifo = !fifo) {
            if (fifo) ::mkfifo("SPARE", 0600);
            else ::symlink("USER.TXT", "SPARE");
            ::rename("SPARE", "P.NAME");
        }
    });
    const std::string user = fs::canonical("USER.TXT").string();
    int mixed = 0;
    int fifos = 0;
    int links = 0;
    constexpr int DECISIONS = 20000;
    PAGE_DATA.progress_file = "P.NAME";
    for (int i = 0; i < DECISIONS; ++i) {
        PROGRESS_PLACE.reset();
        PLACE_PROGRESS_FILE();
        const ProgressPlaceData& place = PROGRESS_PLACE;
        const bool as_fifo = place.kind == FileKind::PIPE && place.landing == ProgressLanding::OPENED;
        const bool as_link = place.landing == ProgressLanding::WHOLE_FILE && place.path == user;
        fifos += as_fifo ? 1 : 0;
        links += as_link ? 1 : 0;
        if (!as_fifo && !as_link) ++mixed;
    }
    stop = true;
    swapper.join();
    PROGRESS_PLACE.reset();
    PAGE_DATA.reset();
    EXPECT_EQ(mixed, 0) << "of " << DECISIONS << " decisions (" << fifos << " the FIFO, " << links << " the link)";
    EXPECT_EQ(read_text("USER.TXT"), "the user's own\n");
}

}  // namespace
}  // namespace ruvo::test
