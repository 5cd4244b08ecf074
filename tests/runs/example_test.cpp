// The example of the examples folder, run as the README's example command runs it, with the
// steering data file it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "main_sequence.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

TEST(Example, RunsToItsNormalEnd) {
    const std::filesystem::path folder(TALVIREN_EXAMPLE_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    RunSetup setup;
    setup.device_cnf.reset();
    // The files of the folder itself: its sub-folders are the worked jobs of the guide.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        setup.files.push_back({entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    setup.entry = [] { TALVIREN(); };
    setup.output_files = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.IFG", "EXAMPLE.STA"};
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(result.stop_text, "normal end");
    EXPECT_EQ(result.report_name.substr(result.report_name.size() - 12), "TALVIREN.OUT");
    EXPECT_EQ(result.report.find("message from program"), std::string::npos) << result.report;

    // The steering data file holds the records of 0 .. HIGH s at STEP s, each of RECL bytes.
    ASSERT_EQ(result.files.count("EXAMPLE.DAT"), 1u);
    ASSERT_EQ(result.files.count("EXAMPLE.SEQ"), 1u);
    const std::string& seq = result.files.at("EXAMPLE.SEQ");
    const auto value = [&seq](const std::string& key) { return std::stod(seq.substr(seq.find(key) + key.size())); };
    const auto records = static_cast<std::size_t>(std::lround(value("HIGH=") / value("STEP=")) + 1);
    EXPECT_EQ(records, 15000u) << seq;
    const std::string& data = result.files.at("EXAMPLE.DAT");
    EXPECT_EQ(data.size(), static_cast<std::size_t>(value("RECL,")) * records);
    // The fade: the flap starts and ends at rest.
    EXPECT_EQ(data.substr(0, 40), std::string(40, '\0'));

    // The controller files: 20 blades, the 15000 samples played cyclically at 25 Hz.
    ASSERT_EQ(result.files.count("EXAMPLE.STA"), 1u);
    EXPECT_EQ(result.files.at("EXAMPLE.STA"),
              "FREQUENCY, 25.000000\nBLADES, 20\nSTART,WAIT\nTIME-SAMPLES,  15000\nCYCLIC\nCLOCK,1000,INTERN\n");
    ASSERT_EQ(result.files.count("EXAMPLE.IFG"), 1u);
    EXPECT_EQ(result.files.at("EXAMPLE.IFG").substr(0, 35), "FACILITY-FILE,BASIN.POS\nSETPOINT-RE");
}

}  // namespace
}  // namespace ruvo::test
