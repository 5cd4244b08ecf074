// A file name in the command file or the facility file that is longer than the program keeps is
// refused with a box that names its line and the limit, before that file is read: cut, the name
// would be that of another file, which the run would then read. A name at the limit is read as
// before.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

std::string example_file(const std::string& name) {
    return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / "regular-piston" / name);
}

// The regular wave of the piston example, its WAVETYPE block (with its END line) replaced by BLOCK.
std::string command_file(const std::string& block) {
    const std::string kdf = example_file("TALVIREN.KDF");
    const std::string end = "END:WAVETYPE\n";
    const std::size_t from = kdf.find("WAVETYPE,");
    const std::size_t to = kdf.find(end);
    return kdf.substr(0, from) + block + kdf.substr(to + end.size());
}

struct NameField {
    const char* what;
    const char* command;   // the box's name for the line
    // The input of a run whose field names the file NAME, and that file's content.
    std::string (*command_file)(const std::string& name);
    std::string (*facility_file)(const std::string& name);
    std::string content;
    // The box's words for the name that the limit measures, before " is longer than".
    std::string whose = "whose name";
};

std::string record_block(const std::string& name) {
    return command_file("WAVETYPE,MEASUREMENT\n  ASCII,DT=0.02\n  DATAFILE," + name + "\nEND:WAVETYPE\n");
}
std::string density_block(const std::string& name) {
    return command_file("WAVETYPE,PRESCRIBED-SPECTRUM\n  HM0,0.05\n  DENSITY,DF=0.05,FIRST=0.1,SEED=3\n    FILE," + name +
                        "\n  END:DENSITY\n  DURATION,0:01:00\nEND:WAVETYPE\n");
}
std::string spectrum_block(const std::string& name) {
    return command_file(
        "WAVETYPE,USER-SPECTRUM\n  HM0,0.05\n  SPECTRUM-PARAMETER,1,0.0081\n  SPECTRUM-PARAMETER,2,3.3\n"
        "  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\n  SPECTRUM-FILE," +
        name + "\n  DURATION,0:01:00\nEND:WAVETYPE\n");
}
std::string bimodal_block(const std::string& name) {
    return command_file("WAVETYPE,BIMODALSEAS\n  BIMODALSEAS-FILE," + name +
                        "\n  HM0,0.05\n  ANGLE,0\n  DURATION,0:00:30\nEND:WAVETYPE\n");
}
std::string guide_basin_file(const std::string& name) {
    return read_text(std::filesystem::path(TEST_DATA_DIR) / "guide" / "basin" / name);
}
// The directional basin of the guide, under the name of the example's facility file.
std::string directional_facility_file(const std::string&) { return guide_basin_file("BASIN.POS"); }
std::string example_command_file(const std::string&) { return example_file("TALVIREN.KDF"); }
std::string example_facility_file(const std::string&) { return example_file("FLUME.POS"); }
std::string k_file_line(const std::string& name) { return example_file("FLUME.POS") + "K-FILE," + name + "\n"; }

std::string record_values() {
    std::string values;
    for (int i = 0; i < 3000; ++i) values += (i % 50 < 25 ? "0.01\n" : "-0.01\n");
    return values;
}

const std::vector<NameField> FIELDS = {
    {"DATAFILE", "DATAFILE command", record_block, example_facility_file, record_values()},
    {"FILE of a DENSITY block", "FILE command of the DENSITY block", density_block, example_facility_file,
     "0.0,0.5,1.0\n2.0,1.0\n"},
    {"SPECTRUM-FILE", "SPECTRUM-FILE command", spectrum_block, example_facility_file, "any text\n"},
    {"K-FILE", "K-FILE command", example_command_file, k_file_line, "1-10,1.0\n"},
    // The DNS and DIR tables take the name with their extension, and are read back as the files of
    // a DENSITY and a DIRECTION block.
    {"BIMODALSEAS-FILE", "BIMODALSEAS-FILE command", bimodal_block, directional_facility_file,
     guide_basin_file("SEA.BMS"),
     "whose name with DNS or DIR as its extension (the name of its\ndensity or direction table)"},
};

RunResult run_with(const NameField& field, const std::string& name, const std::vector<std::string>& files_there) {
    RunSetup setup;
    setup.command_file = field.command_file(name);
    setup.files = {{"FLUME.POS", field.facility_file(name)}};
    for (const std::string& file : files_there) setup.files.push_back({file, field.content});
    setup.arguments = {"OU=REPORT.OUT"};
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

TEST(FileNameLimits, ANameOverItsLimitIsRefusedBeforeTheCutNameIsRead) {
    constexpr std::size_t LIMIT = 64;
    for (const NameField& field : FIELDS) {
        SCOPED_TRACE(field.what);
        const std::string long_name = std::string(LIMIT - 4, 'N') + "LONG.TXT";   // 68 characters
        // Over the limit, with files of the name and of the cut name beside: the run stops at the name.
        const RunResult over = run_with(field, long_name, {long_name, long_name.substr(0, LIMIT)});
        EXPECT_EQ(over.exit_status, 10);
        const std::string box = std::string("The ") + field.command + " names the file\n   " + long_name + "\n" +
                                field.whose + " is longer than 64 characters.\nPlease correct.";
        EXPECT_NE(over.report.find(box), std::string::npos) << over.report;
        // Nothing is written but the report: no table made from the file either.
        std::vector<std::string> expected = {"DEVICE.CNF", "FLUME.POS", "REPORT.OUT", "TALVIREN.KDF", long_name,
                                             long_name.substr(0, LIMIT)};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(over.left, expected);

        // At the limit the file is read as before: no such box.
        const std::string name = std::string(LIMIT - 4, 'N') + ".TXT";
        const RunResult at = run_with(field, name, {name});
        EXPECT_EQ(at.report.find("is longer than"), std::string::npos) << at.report;
    }
}

// ---- a limit measures the name as written --------------------------------------------------------

// A folder of DEPTH characters below the run's directory (folders of 50 characters).
std::string deep_folder(std::size_t depth) {
    std::string folder;
    for (int i = 0; folder.size() < depth; ++i)
        folder += (i > 0 ? "/" : "") + std::string("folder_") + std::to_string(i) + "_" + std::string(40, 'x');
    return folder;
}

// The bundled example, 30 s long, in FOLDER (no trailing separator) below the run's directory.
std::vector<RunFile> example_in(const std::string& folder) {
    const std::filesystem::path examples(TALVIREN_EXAMPLE_DIR);
    std::string kdf = read_text(examples / "TALVIREN.KDF");
    kdf.replace(kdf.find("DURATION,0:10:00"), 16, "DURATION,0:00:30");
    const std::string at = folder + "/";
    return {{at + "TALVIREN.KDF", kdf}, {at + "BASIN.POS", read_text(examples / "BASIN.POS")},
            {at + "FLAP.ARC", read_text(examples / "FLAP.ARC")}, {at + "DEVICE.CNF", read_text(examples / "DEVICE.CNF")}};
}

// Where the run finds the example's ARC file: PLACE moves it from FOLDER to where the search finds it.
struct ArcPlace {
    const char* what;
    void (*place)(RunSetup& setup, const std::string& folder);
};

// FLAP.ARC of SETUP moved from FOLDER into FOLDER/SUB.
void move_arc(RunSetup& setup, const std::string& folder, const std::string& sub) {
    for (RunFile& f : setup.files)
        if (f.name == folder + "/FLAP.ARC") f.name = folder + "/" + sub + "/FLAP.ARC";
}

const ArcPlace ARC_PLACES[] = {
    {"the working folder", [](RunSetup&, const std::string&) {}},
    {"the folder that RUVOPC names",
     [](RunSetup& setup, const std::string& folder) {
         move_arc(setup, folder, "LIB");
         setup.ruvopc = std::string(RUN_DIRECTORY_TOKEN) + "/" + folder + "/LIB";
     }},
    // The program started as bin/TALVIREN from the folder.
    {"the program's folder",
     [](RunSetup& setup, const std::string& folder) {
         move_arc(setup, folder, "bin");
         setup.program_path = "bin/TALVIREN";
     }},
};

// The example started in FOLDER, its ARC file where ARC puts it: its report, outputs and stop.
RunResult run_in(const ArcPlace& arc, const std::string& folder) {
    RunSetup setup;
    setup.device_cnf.reset();
    setup.command_file.reset();
    setup.files = example_in(folder);
    arc.place(setup, folder);
    // The outputs are looked up where the run ends, in FOLDER.
    setup.output_files = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.IFG", "EXAMPLE.STA"};
    setup.entry = [folder] {
        std::filesystem::current_path(folder);
        TALVIREN();
    };
    return run_talviren(setup);
}

// Where the run finds a file (the working folder, RUVOPC, the program's folder) is no part of its
// name: from a folder whose path is over any limit of a name, the run is as from a short one, byte
// for byte.
TEST(FileNameLimits, ANameIsMeasuredAsWrittenNotAsThePathThatTheRunFindsItUnder) {
    const std::string deep = deep_folder(300);
    for (const ArcPlace& arc : ARC_PLACES) {
        SCOPED_TRACE(std::string("the example, its ARC file in ") + arc.what);
        const RunResult near = run_in(arc, "short");
        const RunResult far = run_in(arc, deep);
        EXPECT_EQ(near.exit_status, 0) << near.report;
        EXPECT_EQ(far.exit_status, 0) << far.report;
        for (const char* name : {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.IFG", "EXAMPLE.STA"}) {
            const auto a = near.files.find(name);
            const auto b = far.files.find(name);
            if (a == near.files.end() || b == far.files.end()) ADD_FAILURE() << name << " is not there";
            else EXPECT_TRUE(a->second == b->second) << name << " differs";
        }
        EXPECT_EQ(near.report, far.report);
        EXPECT_EQ(near.standard_error, far.standard_error);
    }
}

}  // namespace
}  // namespace ruvo::test
