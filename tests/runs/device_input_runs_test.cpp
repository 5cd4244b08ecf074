// Inputs whose names lead to a device that is no file to read: a block device, or a character
// device other than a terminal and /dev/null (one that never ends, or whose open acts on the
// machine, as a watchdog's arms a timer that restarts it). Every reader of the run is refused before
// anything opens the device, by its name or a link, with the reason that names the device's kind
// and number. The devices are nodes that the test makes, of a number that no driver serves: an open
// that reached one would fail with "No such device", and every open that the unit layer makes is
// also counted (Units::before_open), so that none of the device goes unseen.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "platform/units.hpp"
#include "support/device_nodes.hpp"
#include "support/fixture_files.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path EXAMPLES = TALVIREN_EXAMPLE_DIR;

// The files of the folder FOLDER of examples/ (its files, not its folders) but its DEVICE.CNF, its
// command file and OMIT.
std::vector<RunFile> example_files(const fs::path& folder, const std::string& omit) {
    std::vector<RunFile> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name != omit && name != "DEVICE.CNF" && name != "TALVIREN.KDF")
            files.push_back(RunFile{name, read_text(e.path())});
    }
    return files;
}

// The bundled example's sea, which a road may replace by the block that reads its input.
const std::string EXAMPLE_SEA = "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,0:10:00\n  HM0,0.10\n"
                                "  PEAK,FP=0.5\n  GAMMA,3.3\nEND:WAVETYPE\n";

// A road by which the run reads an input, with the name that is made to lead to the device.
struct InputRoad {
    const char* what;
    fs::path folder;                  // the example whose files the run starts from
    std::string name;                 // the input's name
    std::string from, to;             // in the command file, FROM replaced by TO ("": unchanged)
    std::vector<std::string> arguments;
    int status;
    std::string told;                 // a line before the reason, in the report or on standard error
};

// How the name leads to the device.
struct NameForm {
    const char* what;
    bool block;   // a block device, else a character device
    bool link;    // the name is a link to the node, else the node itself
};

TEST(DeviceInputRuns, AnInputOnADeviceIsRefusedBeforeAnyOpenWithTheDevicesNumber) {
    const std::vector<InputRoad> roads = {
        {"the command file (IN=)", EXAMPLES, "W.KDF", "", "", {"IN=W.KDF"}, 10, " Error when opening commandfile W.KDF"},
        {"DEVICE.CNF", EXAMPLES, "DEVICE.CNF", "", "", {}, 1, " The configuration file DEVICE.CNF cannot be used:"},
        {"the facility file", EXAMPLES, "W.POS", "FACILITY,BASIN.POS", "FACILITY,W.POS", {}, 10,
         "The file cannot be opened in the working directory:"},
        {"the side-wall results file", EXAMPLES / "side-walls", "SECTION.DAL", "", "", {}, 10,
         "but the file SECTION.DAL cannot be opened:"},
        {"the bimodal seas file", EXAMPLES, "SEA.BMS", EXAMPLE_SEA,
         "WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  BIMODALSEAS-FILE,SEA.BMS\nEND:WAVETYPE\n", {}, 10,
         "File SEA.BMS cannot be opened."},
        {"the measured record (DATAFILE)", EXAMPLES, "W.ASC", EXAMPLE_SEA,
         "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE,W.ASC\nEND:WAVETYPE\n", {}, 10, "cannot be opened:"},
    };
    const std::vector<NameForm> forms = {{"a link to a character device", false, true},
                                         {"a character device", false, false},
                                         {"a link to a block device", true, true},
                                         {"a block device", true, false}};
    for (const InputRoad& road : roads) {
        for (const NameForm& form : forms) {
            SCOPED_TRACE(std::string(road.what) + ", " + form.what);
            RunSetup setup;
            setup.files = example_files(road.folder, road.name);
            setup.command_file = read_text(road.folder / "TALVIREN.KDF");
            if (!road.from.empty()) setup.command_file = replaced(*setup.command_file, road.from, road.to);
            // Unpaged, so that a box shows all its lines.
            setup.device_cnf = read_text(road.folder / "DEVICE.CNF") + std::string(UNPAGED_DEVICE_CNF);
            if (road.name == "DEVICE.CNF") setup.device_cnf.reset();
            setup.arguments = road.arguments;
            // Every open of the unit layer, by the name it opens.
            const auto opened = std::make_shared<std::vector<std::string>>();
            const auto why_not = std::make_shared<std::string>();
            const std::string name = road.name;
            const NameForm f = form;
            setup.entry = [opened, why_not, name, f] {
                fs::remove(name);
                const std::string node = f.link ? "W.NODE" : name;
                *why_not = make_unserved_node(node, f.block);
                if (!why_not->empty()) return;
                if (f.link) fs::create_symlink(node, name);
                UNITS().before_open([opened](const std::string& path) { opened->push_back(path); });
                TALVIREN();
            };
            const RunResult run = run_talviren(setup);
            UNITS().before_open({});
            if (!why_not->empty()) GTEST_SKIP() << *why_not;
            const std::string told = run.report + run.error_file + run.standard_error;
            EXPECT_EQ(run.exit_status, road.status) << told;
            const std::string reason = std::string("The name is that of a device or a pipe, not of a file (") +
                                       (form.block ? "block" : "character") + " device " + UNSERVED_NUMBER + ").";
            EXPECT_NE(told.find(road.told), std::string::npos) << told;
            EXPECT_NE(told.find(reason), std::string::npos) << told;
            for (const std::string& path : *opened)
                EXPECT_NE(fs::path(path).filename(), fs::path(road.name).filename()) << "opened: " << path;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
