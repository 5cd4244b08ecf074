// Whole runs whose input file is there but cannot be read: a directory of its name, a file without
// read permission, and (for the files the program looks for as files, the ARC and k-factor files
// among them) a device. The box names the file and says what is wrong, never "not found"; a file
// that does not exist keeps its old box. A file without read permission binds no superuser: the run
// goes as another user then. Every run is made in a child process that never holds the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ruvogen/keyword_reader.hpp"
#include "main_sequence.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/other_user.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

const std::string GENERAL = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
const std::string COMPENSATED = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n";
const std::string REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
// Stands for the run's directory in a facility file (an absolute ARC-FILE name): a whole path that
// does not grow with TMPDIR.
const std::string HERE = "{here}";

// How the input file is spoiled.
enum class Spoil { Missing, Directory, NoPermission, Device };

struct InputCase {
    const char* what;
    std::string command;
    std::vector<RunFile> files;    // BASIN.POS is the flap of the fixtures unless given here
    std::string name;              // the file of the case, in the run's directory
    BoxLines missing_box;          // the box when the file does not exist ({here}: the run's directory)
    bool refuses_devices = false;  // looked for as a file: a device is refused
};

std::string facility_with_files(const std::string& arc, const std::string& kf) {
    std::string text = fixture("ARC_FLAP.POS");
    text.replace(text.find("ARC-FILE,FLAP.ARC"), 17, "ARC-FILE," + arc);
    text.replace(text.find("K-FILE,FLAP.KF"), 14, "K-FILE," + kf);
    return text;
}

std::vector<InputCase> input_cases() {
    const std::string sidewall = fixture("SIDEWALL_ONE.POS");
    const std::string directional = fixture("DIRECTIONAL.POS");
    const std::string arc = fixture("ARC_FLAP.ARC");
    const std::string kf = fixture("KF_FLAP.KF");
    const std::string spreading_head =
        "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n";
    return {
        {"measured record", GENERAL + "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE,REC.ASC\nEND:WAVETYPE\n", {},
         "REC.ASC", {"", "The ASCII file REC.ASC", "is not found.", "", "Please correct."}, true},
        {"response file", GENERAL + "RESPONSE-FILE,RESP.RSP\n" + REGULAR, {}, "RESP.RSP",
         {"", "Directive:", "  RESPONSE-FILE,RESP.RSP", "", "The file from the filedescriptor not found.", "Please check.",
          ""},
         true},
        {"side-wall results file", GENERAL + "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7\n" + REGULAR,
         {{"BASIN.POS", sidewall}}, "RUN7.DAL",
         {"", "Request for a continued Dalrymple computation,", "but the file RUN7.DAL is not found.", "",
          "Please correct."}},
        {"density file",
         GENERAL + "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n  DENSITY,DF=0.05,FIRST=0.1,SEED=3\n"
                   "    FILE,DNS.TXT\n  END:DENSITY\nEND:WAVETYPE\n",
         {}, "DNS.TXT",
         {"", "Directive:", "     FILE,DNS.TXT", "The FILE-directive in the DENSITY-block", "gives a filedescriptor but",
          "the file is not found.", "", "Please correct."},
         true},
        {"direction file", GENERAL + spreading_head + "  DIRECTION\n    FILE,DIR.TXT\n  END:DIRECTION\nEND:WAVETYPE\n",
         {{"BASIN.POS", directional}}, "DIR.TXT",
         {"", "Directive:", "     FILE,DIR.TXT", "The FILE-directive in the DIRECTION-block", "gives a filedescriptor but",
          "the file is not found.", "", "Please correct."},
         true},
        {"spectrum file",
         GENERAL + "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                   "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\n"
                   "  SPECTRUM-FILE,SPEC.TXT\nEND:WAVETYPE\n",
         {}, "SPEC.TXT",
         {"", "The file", "  SPEC.TXT", "in the SPECTRUM-FILE directive", "does not exist.", "", "Please correct."}, true},
        {"spreading file", GENERAL + spreading_head + "  SPREADING,METHOD=USER,U=2.5\n  SPREADING-FILE,SPR.TXT\nEND:WAVETYPE\n",
         {{"BASIN.POS", directional}}, "SPR.TXT",
         {"", "The file", "  SPR.TXT", "in the SPREADING-FILE directive", "does not exist.", "", "Please correct."}, true},
        {"ARC file by bare name", COMPENSATED + REGULAR,
         {{"BASIN.POS", facility_with_files("FLAP.ARC", "FLAP.KF")}, {"FLAP.KF", kf}}, "FLAP.ARC",
         {"finding the file with ARC-factors is a problem.", "", "The file looked for:", "   FLAP.ARC", ""}, true},
        {"ARC file by absolute name", COMPENSATED + REGULAR,
         {{"BASIN.POS", facility_with_files(HERE + "/FLAP.ARC", "FLAP.KF")}, {"FLAP.KF", kf}}, "FLAP.ARC",
         {"Opening the file with ARC-factors is a problem.", "", "The file looked for:", "   " + HERE + "/FLAP.ARC", "",
          "Error number=   2"},
         true},
        {"k-factor file", COMPENSATED + REGULAR,
         {{"BASIN.POS", facility_with_files("FLAP.ARC", "FLAP.KF")}, {"FLAP.ARC", arc}}, "FLAP.KF",
         {"Opening the file with k-factors is a problem.", "", "The file name used:", "   FLAP.KF", "",
          "Error number=   2"},
         true},
        {"bimodal seas file", GENERAL + fixture("RUN_BIMODAL.KDF"), {}, "SEA.BMS",
         {"Opening the Bimodalseas file is a problem.", "File SEA.BMS not found.", "", "Error number=2"}},
    };
}

// TEXT with every HERE the working folder's whole path.
std::string here_named(std::string text) {
    for (std::size_t at = text.find(HERE); at != std::string::npos; at = text.find(HERE))
        text.replace(at, HERE.size(), WORKING_FOLDER.string());
    return text;
}

// What a spoiled run ended with: its exit status and its report.
struct Spoiled {
    int exit_status = -1;
    std::string report;
};

// The run of case C with its file spoiled as SPOIL, in a child process; with no read permission,
// as the other user (whom the run's folder is given). Nothing when the child failed.
std::optional<Spoiled> spoiled_run(const InputCase& c, Spoil spoil) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = c.command;
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    for (const RunFile& f : c.files) setup.files.push_back({f.name, here_named(f.content)});
    setup.output_files = {"TALVIREN.OUT"};
    const std::string name = c.name;
    setup.entry = [name, spoil] {
        switch (spoil) {
            case Spoil::Missing: break;
            case Spoil::Directory: std::filesystem::create_directory(name); break;
            case Spoil::NoPermission:
                std::ofstream(name) << "0.1,1.0\n";
                ::chmod(name.c_str(), 0);
                if (!give_to_other_user(".") || !become_other_user_for_the_run())
                    throw std::runtime_error("no change to the other user");
                break;
            case Spoil::Device: std::filesystem::create_symlink("/dev/null", name); break;
        }
        TALVIREN();
    };
    const std::optional<ChildRun> run = run_in_child(setup);
    if (!run) return std::nullopt;
    EXPECT_FALSE(run->failed) << run->text;
    Spoiled spoiled{run->exit_status, {}};
    for (const auto& [file, content] : run->files)
        if (file == "TALVIREN.OUT") spoiled.report = content;
    return spoiled;
}

// The box that stopped the run.
BoxLines last_box(const Spoiled& run) {
    const std::vector<BoxLines> boxes = boxes_of(run.report);
    return boxes.empty() ? BoxLines{} : boxes.back();
}

bool has_line_with(const BoxLines& box, const std::string& text) {
    for (const std::string& line : box)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(UnreadableInputRuns, AFileThatIsThereButCannotBeReadIsToldAsSuch) {
    struct Kind {
        Spoil spoil;
        const char* what;
        std::string reason;
    };
    const std::vector<Kind> kinds = {
        {Spoil::Directory, "a directory", "The name is that of a directory."},
        {Spoil::NoPermission, "no read permission", "The file may not be read."},
        {Spoil::Device, "a device", "The name is that of a device or a pipe, not of a file (character device 1:3)."},
    };
    // The superuser reads a file without read permission all the same: another user runs those, who
    // must pass TMPDIR: the program looks for the ARC file by the whole path of its working folder.
    const std::string no_other_user = why_no_child_as_other_user(OtherUserNeeds::WHOLE_PATHS);
    if (const std::string why = why_no_working_folder_link(); !why.empty()) GTEST_SKIP() << why;
    for (const InputCase& c : input_cases()) {
        for (const Kind& k : kinds) {
            if (k.spoil == Spoil::NoPermission && !no_other_user.empty()) continue;
            if (k.spoil == Spoil::Device && !c.refuses_devices) continue;
            SCOPED_TRACE(std::string(c.what) + ", " + k.what);
            const std::optional<Spoiled> spoiled = spoiled_run(c, k.spoil);
            ASSERT_TRUE(spoiled) << "the run's child failed or did not end in time";
            const Spoiled& run = *spoiled;
            EXPECT_EQ(run.exit_status, 10) << run.report;
            const BoxLines box = last_box(run);
            EXPECT_TRUE(has_line_with(box, c.name)) << run.report;
            EXPECT_TRUE(has_line_with(box, k.reason)) << run.report;
            EXPECT_FALSE(has_line_with(box, "not found")) << run.report;
            EXPECT_FALSE(has_line_with(box, "does not exist")) << run.report;
        }
    }
    if (!no_other_user.empty()) GTEST_SKIP() << "a file without read permission left out: " << no_other_user;
}

TEST(UnreadableInputRuns, AFileThatDoesNotExistKeepsItsMessage) {
    if (const std::string why = why_no_working_folder_link(); !why.empty()) GTEST_SKIP() << why;
    for (const InputCase& c : input_cases()) {
        SCOPED_TRACE(c.what);
        const std::optional<Spoiled> spoiled = spoiled_run(c, Spoil::Missing);
        ASSERT_TRUE(spoiled) << "the run's child failed or did not end in time";
        BoxLines expected = c.missing_box;
        for (std::string& line : expected) line = here_named(line);
        EXPECT_EQ(spoiled->exit_status, 10) << spoiled->report;
        EXPECT_EQ(last_box(*spoiled), expected) << spoiled->report;
    }
}

}  // namespace
}  // namespace ruvo::test
