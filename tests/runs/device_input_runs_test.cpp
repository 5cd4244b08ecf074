// Inputs whose names lead to a device that is no file to read: a block device, or a character
// device other than a terminal (one that never ends, or whose open acts on the machine, as a
// watchdog's arms a timer that restarts it). Every reader of the run is refused before anything
// opens the device, by its name or a link, with the reason that names the device's kind and number.
// A link leads to a device of the machine that any user may reach (/dev/zero, /dev/full),
// or to a node that the test makes, of a number that no driver serves (an open that reached one would
// fail with "No such device"); only the superuser may make a node, so only those rows skip for
// another user. Every open that the unit layer makes is counted (Units::before_open), so that none
// of the device goes unseen.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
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
    const char* name;    // the row's name
    bool block;          // a block device, else a character device
    bool link;           // the name is a link to the device, else the node itself
    const char* device;  // a device of the machine that the link leads to; null: a node of the test's own
    const char* number;  // the device's number as the reason gives it (the machine's device list)
};

void PrintTo(const NameForm& form, std::ostream* os) { *os << form.name; }

class DeviceInputRuns : public ::testing::TestWithParam<NameForm> {};

TEST_P(DeviceInputRuns, AnInputOnADeviceIsRefusedBeforeAnyOpenWithTheDevicesNumber) {
    const NameForm form = GetParam();
    if (form.device != nullptr) {
        struct stat st {};
        if (::stat(form.device, &st) != 0 || !S_ISCHR(st.st_mode) ||
            std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) != form.number)
            GTEST_SKIP() << form.device << " is not the character device " << form.number << " here";
    }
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
    for (const InputRoad& road : roads) {
        SCOPED_TRACE(road.what);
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
        setup.entry = [opened, why_not, name, form] {
            fs::remove(name);
            if (form.device != nullptr) {
                fs::create_symlink(form.device, name);
            } else {
                const std::string node = form.link ? "W.NODE" : name;
                *why_not = make_unserved_node(node, form.block);
                if (!why_not->empty()) return;
                if (form.link) fs::create_symlink(node, name);
            }
            UNITS().before_open([opened](const std::string& path) { opened->push_back(path); });
            TALVIREN();
        };
        const RunResult run = run_talviren(setup);
        UNITS().before_open({});
        if (!why_not->empty()) GTEST_SKIP() << *why_not;
        const std::string told = run.report + run.error_file + run.standard_error;
        EXPECT_EQ(run.exit_status, road.status) << told;
        const std::string reason = std::string("The name is that of a device or a pipe, not of a file (") +
                                   (form.block ? "block" : "character") + " device " + form.number + ").";
        EXPECT_NE(told.find(road.told), std::string::npos) << told;
        EXPECT_NE(told.find(reason), std::string::npos) << told;
        for (const std::string& path : *opened) {
            EXPECT_NE(fs::path(path).filename(), fs::path(road.name).filename()) << "opened: " << path;
            if (form.device != nullptr) {
                EXPECT_NE(path, form.device) << "opened: " << path;
            }
        }
    }
}

// The numbers of the machine's devices are those of the system's device list (major 1: memory
// devices, 5 zero, 7 full). /dev/null (1:3) is no such device: a reader may read it, as an empty file.
INSTANTIATE_TEST_SUITE_P(
    NameForms, DeviceInputRuns,
    ::testing::Values(NameForm{"LinkToDevZero", false, true, "/dev/zero", "1:5"},
                      NameForm{"LinkToDevFull", false, true, "/dev/full", "1:7"},
                      NameForm{"LinkToACharacterNode", false, true, nullptr, UNSERVED_NUMBER},
                      NameForm{"ACharacterNode", false, false, nullptr, UNSERVED_NUMBER},
                      NameForm{"LinkToABlockNode", true, true, nullptr, UNSERVED_NUMBER},
                      NameForm{"ABlockNode", true, false, nullptr, UNSERVED_NUMBER}),
    [](const ::testing::TestParamInfo<NameForm>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ruvo::test
