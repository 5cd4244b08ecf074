// The example of the examples folder, run as the README's example command runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "driver/main_sequence.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

TEST(Example, RunsToItsNormalEnd) {
    const std::filesystem::path folder(TALVIREN_EXAMPLE_DIR);
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    RunSetup setup;
    setup.device_cnf.reset();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        setup.files.push_back({entry.path().filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    setup.entry = [] { TALVIREN(); };
    const RunResult result = run_talviren(setup);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(result.stop_text, "normal end");
    EXPECT_EQ(result.report_name.substr(result.report_name.size() - 12), "TALVIREN.OUT");
    EXPECT_EQ(result.report.find("message from program"), std::string::npos) << result.report;
}

}  // namespace
}  // namespace ruvo::test
