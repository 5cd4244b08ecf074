// Whole runs whose input file is a file of 4 GB of NUL bytes without a line end (sparse, so it
// takes no room): a line longer than any reader takes. Every reader reads a bounded piece of a
// line, so each run stops at once with the box about a line that is too long, instead of growing
// its memory without end or skipping NUL lines for ever. A link to /dev/zero, whose line never
// ends, is no file to read: it is refused before it is opened, with the device's number.
//
// A run that stops before it has compared the names of its files reads the command file and the
// facility file once more for the names they give, with the same bounded reader: a facility file
// or a command file of 1 GB of NUL bytes costs that reading no more time or memory than the run's
// own reading. Those runs are made in a child that is killed when it has not ended in time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "main_sequence.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

const std::string PM_BLOCK = "WAVETYPE,PM-SPECTRUM\nDURATION,30\nHM0,0.10\nPEAK,FP=0.5\nEND:WAVETYPE\n";
const std::string HEAD = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n";
const std::string NO_ARC = "REFLECTION-COMPENSATION,NO\n";
const std::string SHOWN_ZEROS = "   (only blanks or unprintable characters)";

struct EndlessCase {
    const char* what;
    std::string link;                       // the name of the file of NUL bytes, or of the link to /dev/zero
    bool regular = false;                   // the name is a file of NUL bytes only, never a link
    std::string command;                    // the command file
    std::string file_line;                  // the start of the box's line naming the file
    std::string limit_line{};               // the box's lines that give the limit
    std::string last_line{};
};

TEST(EndlessLineRuns, ALinkToDevZeroStopsWithTheTooLongLineBox) {
    if (::access("/dev/zero", R_OK) != 0) GTEST_SKIP() << "no /dev/zero";
    const std::string comment = "A line may hold at most 100 characters; only a comment line";
    const std::string comment_end = "may be longer. Please correct.";
    const std::string bimodal = "WAVETYPE,BIMODALSEAS\nDURATION,30\nHM0,0.10\nBIMODALSEAS-FILE,SEA.BMS\nEND:WAVETYPE\n";
    const std::vector<EndlessCase> cases = {
        {"facility file", "BASIN.POS", false, HEAD + NO_ARC + PM_BLOCK, "   BASIN.POS", comment, comment_end},
        {"command file", "TALVIREN.KDF", false, HEAD + NO_ARC + PM_BLOCK, "   TALVIREN.KDF", comment, comment_end},
        {"reflection-compensation file", "FLAP.ARC", true, HEAD + PM_BLOCK, "   /", comment, comment_end},
        {"bimodal seas file", "SEA.BMS", false, HEAD + NO_ARC + bimodal, "   SEA.BMS",
         "A line before the energy matrix may hold at most 100 characters.", "Please correct."},
    };
    const std::string zero = "The name is that of a device or a pipe, not of a file (character device 1:5).";
    for (const EndlessCase& c : cases) {
        for (const bool regular : {true, false}) {
            if (!regular && c.regular) continue;
            SCOPED_TRACE(std::string(c.what) + (regular ? ", a file of NUL bytes" : ", a link to /dev/zero"));
            RunSetup setup;
            setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
            setup.command_file = c.command;
            setup.files = {{"BASIN.POS", fixture("BASIN.POS") + "ARC-FILE,FLAP.ARC\n"}};
            const std::string link = c.link;
            setup.entry = [link, regular] {
                std::filesystem::remove(link);
                if (regular) {
                    std::ofstream(link, std::ios::binary).put('\0');
                    std::filesystem::resize_file(link, std::uintmax_t{1} << 32);
                } else {
                    std::filesystem::create_symlink("/dev/zero", link);
                }
                TALVIREN();
            };
            const RunResult run = run_talviren(setup);
            EXPECT_EQ(run.exit_status, 10) << run.report;
            if (!regular) {
                // Refused before it is read: the reason with the device's number.
                EXPECT_NE(run.report.find(c.link), std::string::npos) << run.report;
                EXPECT_NE(run.report.find(zero), std::string::npos) << run.report;
                EXPECT_EQ(run.report.find("has more than 100 characters"), std::string::npos) << run.report;
                continue;
            }
            const std::vector<BoxLines> boxes = boxes_of(run.report);
            ASSERT_EQ(boxes.size(), 1u) << run.report;
            const BoxLines& box = boxes.front();
            ASSERT_EQ(box.size(), 10u) << run.report;
            EXPECT_EQ(box[1], "Error in file:");
            EXPECT_EQ(box[2].substr(0, c.file_line.size()), c.file_line);
            EXPECT_NE(box[2].find(c.link), std::string::npos) << box[2];
            EXPECT_EQ(box[3], "Line 1 has more than 100 characters:");
            EXPECT_EQ(box[4], SHOWN_ZEROS);
            EXPECT_EQ(box[6], SHOWN_ZEROS);
            EXPECT_EQ(box[8], c.limit_line);
            EXPECT_EQ(box[9], c.last_line);
        }
    }
}

// DEVICE.CNF is read before the report exists: the box goes to standard error. As a link to
// /dev/zero it is refused before it is read, on the screen.
TEST(EndlessLineRuns, ADeviceConfigurationThatIsALinkToDevZeroStops) {
    if (::access("/dev/zero", R_OK) != 0) GTEST_SKIP() << "no /dev/zero";
    for (const bool regular : {true, false}) {
        SCOPED_TRACE(regular ? "a file of NUL bytes" : "a link to /dev/zero");
        RunSetup setup;
        setup.command_file = HEAD + NO_ARC + PM_BLOCK;
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
        setup.entry = [regular] {
            std::filesystem::remove("DEVICE.CNF");
            if (regular) {
                std::ofstream("DEVICE.CNF", std::ios::binary).put('\0');
                std::filesystem::resize_file("DEVICE.CNF", std::uintmax_t{1} << 32);
            } else {
                std::filesystem::create_symlink("/dev/zero", "DEVICE.CNF");
            }
            TALVIREN();
        };
        const RunResult run = run_talviren(setup);
        if (regular) {
            EXPECT_EQ(run.exit_status, 10);
            EXPECT_NE(run.standard_error.find("\nLine 1 has more than 100 characters:\n"), std::string::npos)
                << run.standard_error;
        } else {
            EXPECT_EQ(run.exit_status, 1);
            EXPECT_NE(run.standard_error.find(" The configuration file DEVICE.CNF cannot be used:\n    DEVICE.CNF\n"
                                              " The name is that of a device or a pipe, not of a file (character "
                                              "device 1:5).\n"),
                      std::string::npos)
                << run.standard_error;
        }
    }
}

// A file of 1 GB: TEXT and then NUL bytes to the end, without a line end (sparse: it takes no room).
void gigabyte_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::resize_file(name, std::uintmax_t{1} << 30);
}

TEST(EndlessLineRuns, AStopReadsTheNamesOfAGigabyteFileAsBoundedAsTheRun) {
    struct Case {
        const char* what;
        std::string file;      // the file of 1 GB
        std::string text;      // its text before the NUL bytes
        std::string command;   // the command file, when it is not the file of 1 GB
        std::string box_line;  // a line of the box of the stop
    };
    const std::string no_depth = "FACILITY,BASIN.POS\nDATA,RUN1\n" + NO_ARC + PM_BLOCK;
    const std::vector<Case> cases = {
        // The run stops before it opens the facility file; the stop reads its first line for the
        // names of the ARC and k-factor files.
        {"a facility file of one line of NUL bytes", "BASIN.POS", "", no_depth, "No DEPTH directive found"},
        // The run's own look-up of DEPTH stops at the NUL bytes; every look-up of the stop meets them.
        {"a command file without DEPTH and a tail of NUL bytes", "TALVIREN.KDF", no_depth, "",
         "has more than 100 characters:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup;
        setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
        setup.command_file = c.command.empty() ? std::string("* replaced\n") : c.command;
        setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
        setup.output_files = {"TALVIREN.out"};
        const std::string file = c.file;
        const std::string text = c.text;
        setup.entry = [file, text] {
            gigabyte_file(file, text);
            TALVIREN();
        };
        const std::optional<ChildRun> run = run_in_child(setup);
        ASSERT_TRUE(run.has_value()) << "the run did not end within " << HANG_LIMIT.count() << " s";
        EXPECT_FALSE(run->failed);
        EXPECT_EQ(run->exit_status, 10) << run->text;
        EXPECT_NE(run->text.find(c.box_line), std::string::npos) << run->text;
        // Far below the gigabyte that a reading without a bound on its lines takes into memory.
        EXPECT_LT(run->most_resident_kb, 512 * 1024);
    }
}

}  // namespace
}  // namespace ruvo::test
