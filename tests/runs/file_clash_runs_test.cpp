// Whole runs whose output names meet the files the run reads or writes, or a file that its input
// names to be read though this run does not read it: a clash stops the run with a box that names
// both files, before anything is computed, and the file the output would have replaced stays as it
// was; an output name that a directory, a device, a pipe or a link to nothing
// holds is refused in the same way. A run that fails keeps the previous run's data file, descriptor
// and controller files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "main_sequence.hpp"
#include "platform/stop.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

constexpr std::string_view GENERAL = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
constexpr std::string_view JONSWAP =
    "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\nEND:WAVETYPE\n";
constexpr std::string_view REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";

// The WAVETYPE block BLOCK with the lines LINES before its end.
std::string with_lines(std::string_view block, const std::string& lines) {
    const std::string text(block);
    return text.substr(0, text.find("END:WAVETYPE")) + lines + "END:WAVETYPE\n";
}

// The general directives with the facility file FACILITY and the DATA line DATA.
std::string general_with(const std::string& facility, const std::string& data) {
    return "DEPTH,0.8\nFACILITY," + facility + "\nDATA," + data + "\nREFLECTION-COMPENSATION,NO\n";
}

// The facility with reflection compensation, its ARC-FILE and K-FILE lines naming ARC and KF.
std::string compensated_facility(const std::string& arc, const std::string& kf) {
    std::string text = fixture("ARC_FLAP.POS");
    text.replace(text.find("ARC-FILE,FLAP.ARC"), 17, "ARC-FILE," + arc);
    text.replace(text.find("K-FILE,FLAP.KF"), 14, "K-FILE," + kf);
    return text;
}

// A side-wall PREPARE run's facility: one piston along the y axis between two walls.
constexpr std::string_view SIDEWALL_FACILITY =
    "WALL,START:0.01;1.5,END:20;1.5,INDICATION=NEAR\nWALL,START:0.01;13.5,END:15;13.5,INDICATION=FAR\n"
    "WAVEBOARD,1\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=15\n  SEGMENT,NUMBER=30\n  HINGE,NO\n"
    "  DEFLECTION,0.4\nEND:WAVEBOARD\n";

struct Clash {
    const char* what;
    std::string command;
    std::vector<RunFile> files;             // BASIN.POS is the flap of the fixtures unless given here
    std::vector<std::string> arguments;
    std::string kept;                       // the file that must stay as it was ("" none)
    BoxLines box;
    std::string device_cnf = std::string(UNPAGED_DEVICE_CNF);
    // The other file is the ARC file, named by the absolute name under which the search finds it:
    // the box gives that path, of which the expected box gives the file's name.
    bool found_by_search = false;
};

// The lines of the box in which the output OUT would replace the file OTHER, which WHOSE tells of.
BoxLines replace_box(const std::string& out_use, const std::string& out, const std::string& other_use,
                     const std::string& other, const std::string& whose) {
    return {"", "The " + out_use + " of this run", "   " + out, "would replace the " + other_use, "   " + other,
            whose, "", "Please give one of them another name."};
}

// The lines of the clash box between the output OUT and the file OTHER.
BoxLines clash_box(const std::string& out_use, const std::string& out, const std::string& other_use,
                   const std::string& other, bool read) {
    return replace_box(out_use, out, other_use, other, read ? "that this run reads." : "that this run writes too.");
}

// The lines of the box between the output OUT and the file OTHER that the NAMED_BY file names to be
// read, though this run does not read it.
BoxLines named_input_box(const std::string& out_use, const std::string& out, const std::string& other_use,
                         const std::string& other, const std::string& named_by) {
    return replace_box(out_use, out, other_use, other, "that the " + named_by + " names.");
}

std::string example_file(const std::string& name) {
    return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / name);
}

// The facility of the bundled example, its ARC-FILE line naming ARC.
std::string example_facility(const std::string& arc) {
    std::string text = example_file("BASIN.POS");
    text.replace(text.find("ARC-FILE,FLAP.ARC"), 17, "ARC-FILE," + arc);
    return text;
}

RunResult run(const Clash& c, const std::vector<std::string>& outputs) {
    RunSetup setup;
    setup.device_cnf = c.device_cnf;
    setup.command_file = c.command;
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.files.insert(setup.files.end(), c.files.begin(), c.files.end());
    setup.arguments = c.arguments;
    setup.output_files = outputs;
    setup.entry = [] { TALVIREN(); };
    return run_talviren(setup);
}

// The content of the file NAME as the case wrote it into the run's directory.
std::string given(const Clash& c, const std::string& name) {
    if (name == "TALVIREN.KDF") return c.command;
    if (name == "DEVICE.CNF") return c.device_cnf;
    std::string content;
    for (const RunFile& f : c.files)
        if (f.name == name) content = f.content;   // the last one given counts
    return content;
}

TEST(FileClashRuns, AnOutputNeverReplacesAFileTheRunReadsOrWrites) {
    const std::string general(GENERAL);
    const std::string jonswap(JONSWAP);
    const std::string regular(REGULAR);
    const std::string basin = fixture("BASIN.POS");
    const std::string record = [] {
        std::string text;
        for (int i = 0; i < 400; ++i) text += std::to_string(0.05 * ((i % 7) - 3)) + "\n";
        return text;
    }();
    const std::vector<Clash> cases = {
        {"a dump file named like the command file", general + "DUMP-FILE,TALVIREN.KDF\n" + jonswap, {}, {},
         "TALVIREN.KDF", clash_box("dump file", "TALVIREN.KDF", "command file", "TALVIREN.KDF", true)},
        {"a dump file named like DEVICE.CNF", general + "DUMP-FILE,DEVICE.CNF\n" + jonswap, {}, {}, "DEVICE.CNF",
         clash_box("dump file", "DEVICE.CNF", "device configuration file", "DEVICE.CNF", true)},
        {"a facility file named like the STA file", general_with("RUN1.STA", "RUN1") + regular,
         {{"RUN1.STA", basin}}, {}, "RUN1.STA",
         clash_box("STA controller file", "RUN1.STA", "facility file", "RUN1.STA", true)},
        {"a facility file named like the STA file in another case",
         general_with("RUN1.STA", "RUN1") + regular, {{"run1.sta", basin}}, {},
         "run1.sta", clash_box("STA controller file", "RUN1.STA", "facility file", "RUN1.STA", true)},
        {"a facility file named like the IFG file", general_with("RUN1.IFG", "RUN1,DELETE") + regular,
         {{"RUN1.IFG", basin}}, {}, "RUN1.IFG",
         clash_box("IFG controller file", "RUN1.IFG", "facility file", "RUN1.IFG", true)},
        {"an old data file that is the facility file",
         general_with("RUN1.DAT", "RUN1,DELETE") + regular, {{"RUN1.DAT", basin}},
         {}, "RUN1.DAT", clash_box("steering data file", "RUN1.DAT", "facility file", "RUN1.DAT", true)},
        {"an ARC file named like the IFG file", "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n" + jonswap,
         {{"BASIN.POS", compensated_facility("RUN1.IFG", "FLAP.KF")}, {"RUN1.IFG", fixture("ARC_FLAP.ARC")},
          {"FLAP.KF", fixture("KF_FLAP.KF")}},
         {}, "RUN1.IFG", {}},
        {"a k-factor file named like the descriptor", "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n" + jonswap,
         {{"BASIN.POS", compensated_facility("FLAP.ARC", "RUN1.SEQ")}, {"FLAP.ARC", fixture("ARC_FLAP.ARC")},
          {"RUN1.SEQ", fixture("KF_FLAP.KF")}},
         {}, "RUN1.SEQ", clash_box("steering descriptor file", "RUN1.SEQ", "k-factor file", "RUN1.SEQ", true)},
        {"a response file named like the descriptor", general + "RESPONSE-FILE,RUN1.SEQ\n" + regular,
         {{"RUN1.SEQ", "0.1,1.0,0.0\n2.0,1.0,0.0\n"}}, {}, "RUN1.SEQ",
         clash_box("steering descriptor file", "RUN1.SEQ", "response file", "RUN1.SEQ", true)},
        {"a measured record named like the descriptor",
         general + "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE,RUN1.SEQ\nEND:WAVETYPE\n",
         {{"RUN1.SEQ", record}},
         {}, "RUN1.SEQ", clash_box("steering descriptor file", "RUN1.SEQ", "measured record file", "RUN1.SEQ", true)},
        {"a spectrum file named like the STA file",
         general + "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                   "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\n"
                   "  SPECTRUM-FILE,RUN1.STA\nEND:WAVETYPE\n",
         {{"RUN1.STA", "anything\n"}}, {}, "RUN1.STA",
         clash_box("STA controller file", "RUN1.STA", "spectrum file", "RUN1.STA", true)},
        {"a spreading file named like the STA file",
         general + "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n"
                   "  SPREADING,METHOD=USER,U=2.5\n  SPREADING-FILE,RUN1.STA\nEND:WAVETYPE\n",
         {{"BASIN.POS", fixture("DIRECTIONAL.POS")}, {"RUN1.STA", "anything\n"}}, {}, "RUN1.STA",
         clash_box("STA controller file", "RUN1.STA", "spreading file", "RUN1.STA", true)},
        {"the command file named like the descriptor", general_with("BASIN.POS", "CMD") + regular,
         {{"CMD.SEQ", general_with("BASIN.POS", "CMD") + regular}}, {"IN=CMD.SEQ"},
         "CMD.SEQ", clash_box("steering descriptor file", "CMD.SEQ", "command file", "CMD.SEQ", true)},
        {"the report named like the descriptor", general + regular, {{"RUN1.SEQ", "earlier report\n"}},
         {"OU=RUN1.SEQ"}, "RUN1.SEQ",
         clash_box("steering descriptor file", "RUN1.SEQ", "report file", "RUN1.SEQ", false)},
        {"the error file named like the STA file", general + regular, {{"RUN1.STA", "earlier errors\n"}},
         {"ER=RUN1.STA"}, "RUN1.STA", clash_box("STA controller file", "RUN1.STA", "error file", "RUN1.STA", false)},
        {"two outputs of one name", general + "DUMP-FILE,RUN1.SEQ\n" + jonswap, {}, {}, "",
         clash_box("dump file", "RUN1.SEQ", "steering descriptor file", "RUN1.SEQ", false)},
        {"a modulation-factors file named like the IFG file of a side-wall preparation",
         "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\nDALRYMPLE,PREPARE\n"
         "DISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\nMODULATION-FACTORS,RUN1.IFG\n" + regular,
         {{"BASIN.POS", std::string(SIDEWALL_FACILITY)}, {"RUN1.IFG", "1.0,0.5\n5.0,1.0\n"}}, {}, "RUN1.IFG",
         clash_box("IFG controller file", "RUN1.IFG", "modulation-factors file", "RUN1.IFG", true)},
        {"the wave-info file named like the report",
         "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\nDALRYMPLE,PREPARE\n"
         "DISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\n" + regular,
         {{"BASIN.POS", std::string(SIDEWALL_FACILITY)}, {"RUN7.WVE", "earlier report\n"}}, {"OU=RUN7.WVE"},
         "RUN7.WVE", clash_box("wave-info file", "RUN7.WVE", "report file", "RUN7.WVE", false)},
        {"a response file named like the density table of a bimodal sea",
         fixture("HEAD.KDF") + "RESPONSE-FILE,SEA.DNS\n" + fixture("RUN_BIMODAL.KDF"),
         {{"SEA.BMS", fixture("SEA.BMS")}, {"BASIN.POS", fixture("DIRECTIONAL.POS")}, {"SEA.DNS", "0.1,1.0,0.0\n"}},
         {}, "SEA.DNS", clash_box("density (DNS) file", "SEA.dns", "response file", "SEA.DNS", true)},
        // A file that the input names to be read is one, whether this run reads it or not.
        {"a dump file named like the ARC file of a run without reflection compensation",
         general + "DUMP-FILE,FLAP.ARC\n" + jonswap,
         {{"BASIN.POS", example_file("BASIN.POS")}, {"FLAP.ARC", example_file("FLAP.ARC")}}, {}, "FLAP.ARC",
         named_input_box("dump file", "FLAP.ARC", "ARC file", "FLAP.ARC", "facility file"),
         std::string(UNPAGED_DEVICE_CNF), true},
        {"the descriptor named like the ARC file of a run without reflection compensation", general + regular,
         {{"BASIN.POS", example_facility("RUN1.SEQ")}, {"RUN1.SEQ", example_file("FLAP.ARC")}}, {}, "RUN1.SEQ",
         named_input_box("steering descriptor file", "RUN1.SEQ", "ARC file", "RUN1.SEQ", "facility file"),
         std::string(UNPAGED_DEVICE_CNF), true},
        {"the STA file named like the spectrum file of a JONSWAP block",
         general + with_lines(JONSWAP, "  SPECTRUM-FILE,RUN1.STA\n"),
         {{"RUN1.STA", "anything\n"}}, {}, "RUN1.STA",
         named_input_box("STA controller file", "RUN1.STA", "spectrum file", "RUN1.STA", "command file")},
        {"the descriptor named like the spreading file of a regular wave",
         general + with_lines(REGULAR, "  SPREADING-FILE,RUN1.SEQ\n"),
         {{"RUN1.SEQ", "anything\n"}}, {}, "RUN1.SEQ",
         named_input_box("steering descriptor file", "RUN1.SEQ", "spreading file", "RUN1.SEQ", "command file")},
        // A spreading file is read by a spreading of the USER function only.
        {"the descriptor named like the spreading file of a cos-2s spreading",
         general + "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n"
                   "  SPREADING,METHOD=COS-2S,S=10\n  SPREADING-FILE,RUN1.SEQ\nEND:WAVETYPE\n",
         {{"BASIN.POS", fixture("DIRECTIONAL.POS")}, {"RUN1.SEQ", "anything\n"}}, {}, "RUN1.SEQ",
         named_input_box("steering descriptor file", "RUN1.SEQ", "spreading file", "RUN1.SEQ", "command file")},
        {"the IFG file named like the measured record of a regular wave",
         general + with_lines(REGULAR, "  DATAFILE,RUN1.IFG\n"),
         {{"RUN1.IFG", record}}, {}, "RUN1.IFG",
         named_input_box("IFG controller file", "RUN1.IFG", "measured record file", "RUN1.IFG", "command file")},
        {"the STA file named like the density file of a JONSWAP block",
         general + with_lines(JONSWAP, "  DENSITY,DF=0.05,FIRST=0.1\n    FILE,RUN1.STA\n  END:DENSITY\n"),
         {{"RUN1.STA", "0.0,0.5,1.0\n"}}, {}, "RUN1.STA",
         named_input_box("STA controller file", "RUN1.STA", "density file", "RUN1.STA", "command file")},
        {"the descriptor named like the direction file of a regular wave",
         general + with_lines(REGULAR, "  DIRECTION\n    FILE,RUN1.SEQ\n  END:DIRECTION\n"),
         {{"RUN1.SEQ", "0.1,10\n2.0,10\n"}}, {}, "RUN1.SEQ",
         named_input_box("steering descriptor file", "RUN1.SEQ", "direction file", "RUN1.SEQ", "command file")},
        {"a dump file named like the bimodal seas file of a JONSWAP block",
         general + "DUMP-FILE,SEA.BMS\n" + with_lines(JONSWAP, "  BIMODALSEAS-FILE,SEA.BMS\n"),
         {{"SEA.BMS", fixture("SEA.BMS")}}, {}, "SEA.BMS",
         named_input_box("dump file", "SEA.BMS", "bimodal seas file", "SEA.BMS", "command file")},
        {"a dump file named like the results file of a side-wall preparation",
         "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\nDALRYMPLE,PREPARE\n"
         "DISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\nDUMP-FILE,RUN7.DAL\n" + jonswap,
         {{"BASIN.POS", std::string(SIDEWALL_FACILITY)}, {"RUN7.DAL", "earlier results\n"}}, {}, "RUN7.DAL",
         named_input_box("dump file", "RUN7.DAL", "side-wall results file", "RUN7.DAL", "command file")},
        {"the STA file named like the response file of a WAVE-WANTED run",
         general + "SIGNAL,WAVE-WANTED\nRESPONSE-FILE,RUN1.STA\n" + regular,
         {{"RUN1.STA", "0.1,1.0,0.0\n2.0,1.0,0.0\n"}}, {}, "RUN1.STA",
         named_input_box("STA controller file", "RUN1.STA", "response file", "RUN1.STA", "command file")},
        {"the IFG file named like the modulation-factors file of a run without the side-wall method",
         general + "MODULATION-FACTORS,RUN1.IFG\n" + regular, {{"RUN1.IFG", "1.0,0.5\n5.0,1.0\n"}}, {}, "RUN1.IFG",
         named_input_box("IFG controller file", "RUN1.IFG", "modulation-factors file", "RUN1.IFG", "command file")},
        {"the descriptor named like the bottom file of a run without the side-wall method",
         general + "BOTTOM-FILE,RUN1.SEQ\n" + regular, {{"RUN1.SEQ", "5,0.9\n"}}, {}, "RUN1.SEQ",
         named_input_box("steering descriptor file", "RUN1.SEQ", "bottom file", "RUN1.SEQ", "command file")},
    };
    for (const Clash& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> outputs = {"RUN1.DAT", "RUN1.DAT.tmp", "RUN1.SEQ.tmp", "RUN1.STA.tmp", "SEA.dir"};
        if (!c.kept.empty()) outputs.push_back(c.kept);
        const RunResult result = run(c, outputs);
        EXPECT_EQ(result.exit_status, 10) << result.report;
        const std::vector<BoxLines> report_boxes = boxes_of(result.report);
        const std::vector<BoxLines> error_boxes = boxes_of(result.error_file);
        const std::vector<BoxLines> stderr_boxes = boxes_of(result.standard_error);
        // A clash with the report or the error file leaves nothing in either: the box is on standard
        // error, where blank lines are left out.
        const bool on_stderr = !stderr_boxes.empty();
        const std::vector<BoxLines>& all = on_stderr ? stderr_boxes : error_boxes.empty() ? report_boxes : error_boxes;
        EXPECT_FALSE(all.empty()) << result.report;
        if (all.empty()) {
        } else if (!c.box.empty()) {
            BoxLines expected = c.box;
            if (on_stderr) std::erase(expected, "");
            BoxLines box = all.back();
            if (c.found_by_search && box.size() > 4 && !on_stderr) {
                const std::filesystem::path path = box[4].substr(3);
                EXPECT_TRUE(path.is_absolute()) << box[4];
                box[4] = "   " + path.filename().string();
            }
            EXPECT_EQ(box, expected);
        } else {
            // The ARC file is named by the absolute name under which it opened.
            const BoxLines box = all.back();
            EXPECT_EQ(box.size(), 8u);
            EXPECT_EQ(box[1], "The IFG controller file of this run");
            EXPECT_EQ(box.size() > 3 ? box[3] : "", "would replace the ARC file");
            EXPECT_EQ(std::filesystem::path(box.size() > 4 ? box[4] : "").filename(), "RUN1.IFG");
        }
        if (!c.kept.empty()) {
            EXPECT_EQ(result.files.count(c.kept), 1u) << "the file must stay";
            const auto kept = result.files.find(c.kept);
            EXPECT_EQ(kept == result.files.end() ? std::string("(gone)") : kept->second, given(c, c.kept));
        }
        // Nothing was computed: no output file, not even under its temporary name, and no table of
        // directions.
        for (const char* name : {"RUN1.DAT", "RUN1.DAT.tmp", "RUN1.SEQ.tmp", "RUN1.STA.tmp", "SEA.dir"}) {
            if (name != c.kept) {
                EXPECT_EQ(result.files.count(name), 0u) << name;
            }
        }
    }
}

// A file that the input names only as an output, which this run does not write, is an earlier
// run's file: an output of this run may replace it.
TEST(FileClashRuns, AFileNamedOnlyAsAnOutputMayBeReplaced) {
    struct Case {
        const char* what;
        std::string command;
        std::string facility;
        std::string file;   // the earlier file that the dump replaces
    };
    const std::string jonswap(JONSWAP);
    const std::vector<Case> cases = {
        {"the descriptor of a series run", std::string(GENERAL) + "SIGNAL,WAVE-TO-GENERATE\nDUMP-FILE,RUN1.SEQ\n" + jonswap,
         fixture("BASIN.POS"), "RUN1.SEQ"},
        {"the data file of a side-wall preparation",
         general_with("BASIN.POS", "RUN1,DELETE") + "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\n"
                                                    "DUMP-FILE,RUN1.DAT\n" + jonswap,
         std::string(SIDEWALL_FACILITY), "RUN1.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = c.command;
        setup.files = {{"BASIN.POS", c.facility}, {c.file, "an earlier file\n"}};
        setup.output_files = {c.file};
        setup.entry = [] { TALVIREN(); };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 0) << result.report;
        ASSERT_EQ(result.files.count(c.file), 1u);
        EXPECT_NE(result.files.at(c.file), "an earlier file\n");
    }
}

// The files of an earlier run under the names of this one.
const std::vector<RunFile> EARLIER_RUN = {
    {"RUN1.DAT", "old data"}, {"RUN1.SEQ", "old descriptor"}, {"RUN1.STA", "old start"}, {"RUN1.IFG", "old ifg"}};

RunResult run_over_earlier(const std::string& command, std::vector<RunFile> files = EARLIER_RUN,
                           const std::vector<std::string>& outputs = {"RUN1.DAT", "RUN1.SEQ", "RUN1.STA", "RUN1.IFG",
                                                                      "RUN1.DAT.tmp", "RUN1.SEQ.tmp"}) {
    Clash c{"", command, std::move(files), {}, "", {}, std::string(UNPAGED_DEVICE_CNF)};
    return run(c, outputs);
}

// A run that fails after the DATA directive leaves the data file, descriptor and STA file of the
// earlier run together, with DELETE too; only the old IFG file is gone.
TEST(FileClashRuns, AFailedRunKeepsThePreviousRunsData) {
    const RunResult result =
        run_over_earlier("DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1,DELETE\nREFLECTION-COMPENSATION,NO\n"
                         "RESPONSE-FILE,MISSING.RSP\n" + std::string(REGULAR));
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<BoxLines> all = boxes_of(result.report);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back()[4], "The file from the filedescriptor not found.");
    ASSERT_EQ(result.files.count("RUN1.DAT"), 1u);
    EXPECT_EQ(result.files.at("RUN1.DAT"), "old data");
    EXPECT_EQ(result.files.at("RUN1.SEQ"), "old descriptor");
    EXPECT_EQ(result.files.at("RUN1.STA"), "old start");
    EXPECT_EQ(result.files.count("RUN1.IFG"), 0u);
    EXPECT_EQ(result.files.count("RUN1.DAT.tmp") + result.files.count("RUN1.SEQ.tmp"), 0u);
}

// With DELETE a run that ends normally replaces the old data file, also one whose name differs in
// case, and leaves nothing else behind.
TEST(FileClashRuns, ARunThatEndsNormallyReplacesTheOldData) {
    std::vector<RunFile> files = EARLIER_RUN;
    files[0].name = "run1.dat";
    std::vector<std::string> names;
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1,DELETE\nREFLECTION-COMPENSATION,NO\n" +
                         std::string(REGULAR);
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.files.insert(setup.files.end(), files.begin(), files.end());
    setup.output_files = {"RUN1.DAT", "RUN1.SEQ", "RUN1.STA", "RUN1.IFG"};
    setup.entry = [&names] {
        try {
            TALVIREN();
        } catch (const RunStop&) {
            for (const auto& entry : std::filesystem::directory_iterator("."))
                names.push_back(entry.path().filename().string());
            throw;
        }
    };
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BASIN.POS", "DEVICE.CNF", "RUN1.DAT", "RUN1.IFG", "RUN1.SEQ",
                                               "RUN1.STA", "TALVIREN.KDF", "TALVIREN.out"}));
    EXPECT_NE(result.files.at("RUN1.DAT"), "old data");
    EXPECT_EQ(result.files.at("RUN1.SEQ").rfind("STO\n", 0), 0u);
    EXPECT_NE(result.files.at("RUN1.STA"), "old start");
    EXPECT_NE(result.files.at("RUN1.IFG"), "old ifg");
}

// An output name that is a directory is refused before anything is computed, and the earlier
// run's descriptor stays.
TEST(FileClashRuns, AnOutputNamedLikeADirectoryIsRefusedBeforeComputing) {
    std::vector<RunFile> files = {{"RUN1.SEQ", "old descriptor"}, {"RUN1.STA/inside", "x"}};
    const RunResult result = run_over_earlier(std::string(GENERAL) + std::string(REGULAR), files,
                                              {"RUN1.SEQ", "RUN1.DAT", "RUN1.DAT.tmp", "RUN1.STA/inside"});
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<BoxLines> all = boxes_of(result.report);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), (BoxLines{"", "The STA controller file of this run", "   RUN1.STA",
                                    "cannot be written: a directory has that name.", "",
                                    "Please give the file another name, or move the directory."}));
    EXPECT_EQ(result.files.at("RUN1.SEQ"), "old descriptor");
    EXPECT_EQ(result.files.count("RUN1.DAT") + result.files.count("RUN1.DAT.tmp"), 0u);
    EXPECT_EQ(result.files.count("RUN1.STA/inside"), 1u);
}

// An output name that a device, a pipe or a link to nothing holds is refused before anything is
// computed or deleted, with what holds it: the old IFG file and the name stay as they were. The
// IFG name too, which the DATA directive looks at long before the check.
TEST(FileClashRuns, AnOutputNameThatNoFileCanTakeIsRefusedWithItsReason) {
    struct Case {
        const char* what;
        std::string name;                   // the output name
        std::string use;                    // what the output is to the run
        std::function<void()> make;         // puts the holder there, in the run's directory
        std::vector<std::string> lines;     // the box's lines after the name
    };
    const std::vector<std::string> link_to_null = {"cannot be written: its name is a link to", "   /dev/null",
                                                   "which is a device.", "",
                                                   "Please give the file another name, or remove the link."};
    const std::vector<std::string> pipe = {"cannot be written: a pipe or a socket has that name.", "",
                                           "Please give the file another name."};
    const std::vector<Case> cases = {
        {"a link to /dev/null", "RUN1.DAT", "steering data file",
         [] { std::filesystem::create_symlink("/dev/null", "RUN1.DAT"); }, link_to_null},
        {"a link to nothing", "RUN1.DAT", "steering data file",
         [] { std::filesystem::create_symlink("GONE/RUN1.DAT", "RUN1.DAT"); },
         {"cannot be written: its name is a link to", "   GONE/RUN1.DAT", "which does not exist.", "",
          "Please give the file another name, or remove the link."}},
        {"a pipe", "RUN1.SEQ", "steering descriptor file", [] { ASSERT_EQ(::mkfifo("RUN1.SEQ", 0644), 0); }, pipe},
        {"the IFG name a link to /dev/null", "RUN1.IFG", "IFG controller file",
         [] { std::filesystem::create_symlink("/dev/null", "RUN1.IFG"); }, link_to_null},
        {"the IFG name a link to nothing", "RUN1.IFG", "IFG controller file",
         [] { std::filesystem::create_symlink("GONE/RUN1.IFG", "RUN1.IFG"); },
         {"cannot be written: its name is a link to", "   GONE/RUN1.IFG", "which does not exist.", "",
          "Please give the file another name, or remove the link."}},
        {"the IFG name a pipe", "RUN1.IFG", "IFG controller file", [] { ASSERT_EQ(::mkfifo("RUN1.IFG", 0644), 0); },
         pipe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool old_ifg = c.name != "RUN1.IFG";
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1,DELETE\nREFLECTION-COMPENSATION,NO\n" +
                             std::string(REGULAR);
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
        if (old_ifg) setup.files.push_back({"RUN1.IFG", "old ifg"});
        setup.output_files = {"RUN1.IFG"};
        bool still_there = false;
        const std::function<void()> make = c.make;
        const std::string name = c.name;
        setup.entry = [make, name, &still_there] {
            make();
            try {
                TALVIREN();
            } catch (const RunStop&) {
                std::error_code ec;
                still_there = std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::regular &&
                              std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
                throw;
            }
        };
        const RunResult result = run_talviren(setup);
        EXPECT_EQ(result.exit_status, 10) << result.report;
        const std::vector<BoxLines> all = boxes_of(result.report);
        EXPECT_FALSE(all.empty());
        if (all.empty()) continue;
        BoxLines box{"", "The " + c.use + " of this run", "   " + c.name};
        box.insert(box.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(all.back(), box);
        if (old_ifg) {
            EXPECT_EQ(result.files.at("RUN1.IFG"), "old ifg");
        }
        EXPECT_TRUE(still_there);
    }
}

// An IFG name that is a link to a file is replaced by the new IFG file, as the other outputs'
// links are; the file the link led to stays as it was.
TEST(FileClashRuns, AnIfgNameThatLinksToAFileIsReplacedByTheNewFile) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = std::string(GENERAL) + std::string(REGULAR);
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}, {"ELSEWHERE.TXT", "another file\n"}};
    setup.output_files = {"RUN1.IFG", "ELSEWHERE.TXT"};
    bool link_left = true;
    setup.entry = [&link_left] {
        std::filesystem::create_symlink("ELSEWHERE.TXT", "RUN1.IFG");
        try {
            TALVIREN();
        } catch (const RunStop&) {
            link_left = std::filesystem::is_symlink("RUN1.IFG");
            throw;
        }
    };
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_FALSE(link_left);
    EXPECT_EQ(result.files.at("ELSEWHERE.TXT"), "another file\n");
    EXPECT_EQ(result.files.at("RUN1.IFG").rfind("FACILITY-FILE,BASIN.POS\n", 0), 0u) << result.files.at("RUN1.IFG");
}

// The progress file of DEVICE.CNF named like a file of the run in a spelling that a later look
// at the name finds elsewhere: with a separator at its end (dropped once the data file exists), or
// as a link to a file that the run is about to make. Its texts land where its name led when it was
// compared with the run's files, or nowhere: such a name gets no text, with one line on standard
// error, and the first run of the DATA name writes what it writes without a progress file, byte
// for byte, whether it ends normally or stops before its names are compared. A link to a file
// that is there leads the texts into that file.
TEST(FileClashRuns, AProgressFileLandsOnNoFileOfTheRun) {
    struct Spelling {
        const char* what;
        std::string name;   // in the PROGRESS line
        std::string link;   // where the link P.TXT leads ("" no link)
        std::string told;   // why its texts are skipped, on standard error ("" they are not)
    };
    const std::string folder = "ends in a separator: it names a folder, not a file";
    const std::vector<Spelling> spellings = {
        {"the data file and a separator", "EXAMPLE.DAT/", "", folder},
        {"the data file and a backslash", "EXAMPLE.DAT\\", "", folder},
        {"the descriptor and a separator", "EXAMPLE.SEQ/", "", folder},
        {"the dump file and a separator", "SEA.DMP/", "", folder},
        {"a link to the data file", "P.TXT", "EXAMPLE.DAT", "is a link to EXAMPLE.DAT, which does not exist"},
        {"a link to the dump file", "P.TXT", "SEA.DMP", "is a link to SEA.DMP, which does not exist"},
        {"a link to a file of the user's", "P.TXT", "MINE.TXT", ""},
    };
    const auto example = [](const std::string& name) {
        return read_text(std::filesystem::path(TALVIREN_EXAMPLE_DIR) / name);
    };
    // The first run of the bundled example's DATA name with a dump file (STOPPING: without its
    // DEPTH line) and the progress line PROGRESS ("" none).
    const auto first_run = [&example](bool stopping, const std::string& progress, const std::string& link) {
        RunSetup setup;
        setup.device_cnf = example("DEVICE.CNF") + progress;
        setup.command_file =
            replaced(example("TALVIREN.KDF"), "DATA,EXAMPLE,DELETE\n", "DATA,EXAMPLE,DELETE\nDUMP-FILE,SEA.DMP\n");
        if (stopping) setup.command_file = replaced(*setup.command_file, "DEPTH,0.8\n", "");
        setup.files = {{"BASIN.POS", example("BASIN.POS")}, {"FLAP.ARC", example("FLAP.ARC")}, {"MINE.TXT", "mine\n"}};
        setup.output_files = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.STA", "EXAMPLE.IFG", "SEA.DMP", "MINE.TXT"};
        setup.entry = [link] {
            if (!link.empty()) std::filesystem::create_symlink(link, "P.TXT");
            TALVIREN();
        };
        return run_talviren(setup);
    };
    for (const bool stopping : {false, true}) {
        const RunResult without = first_run(stopping, "", "");
        ASSERT_EQ(without.exit_status, stopping ? 10 : 0) << without.standard_error;
        ASSERT_EQ(without.files.count("SEA.DMP"), stopping ? 0u : 1u);
        for (const Spelling& s : spellings) {
            SCOPED_TRACE(std::string(s.what) + (stopping ? ", the run stopping" : ""));
            const RunResult with = first_run(stopping, "PROGRESS,YES," + s.name + "\n", s.link);
            EXPECT_EQ(with.exit_status, without.exit_status);
            EXPECT_TRUE(with.report == without.report) << with.report;
            for (const auto& [name, content] : without.files) {
                const auto now = with.files.find(name);
                ASSERT_NE(now, with.files.end()) << name;
                if (s.told.empty() && name == s.link) continue;   // the file that takes the texts
                EXPECT_TRUE(now->second == content)
                    << name << ": " << content.size() << " -> " << now->second.size() << " bytes";
            }
            std::vector<std::string> left = with.left;
            std::erase(left, "P.TXT");
            EXPECT_EQ(left, without.left) << "nothing stays beside the files";
            if (s.told.empty()) {
                EXPECT_EQ(with.standard_error, without.standard_error);
                EXPECT_NE(with.files.at(s.link), "mine\n");
            } else {
                EXPECT_EQ(with.standard_error, without.standard_error + " PRGRSS>The progress file " + s.name + " " +
                                                   s.told + "; the progress texts are skipped.\n");
            }
        }
    }
}

}  // namespace
}  // namespace ruvo::test
