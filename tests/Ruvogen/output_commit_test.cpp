// The commit of a run's output files is all or none: when one output cannot take its name, the
// outputs renamed before it go back and every old file they replaced stands as it stood.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"

namespace ruvo::test {
namespace {

struct Output {
    const char* name;
    OldFile old;
};

// A run that opens OUTPUTS in their order, writes a line "new" into each and commits them; the
// names in the run's directory at its end, sorted (the report, held while the run's file names are
// not compared, is not made yet).
RunResult commit_run(const std::vector<RunFile>& files, const std::vector<Output>& outputs,
                     std::vector<std::string>& names_left) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\n";
    setup.command_file = "* nothing\n";
    setup.files = files;
    setup.output_files = {"RUN1.SEQ", "run1.dat"};
    setup.entry = [&outputs, &names_left] {
        try {
            INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
            std::int32_t unit = 200;
            for (const Output& o : outputs) {
                OpenSpec how;
                how.action = UnitAction::Write;
                ASSERT_EQ(OPEN_OUTPUT_FILE(unit, o.name, how, o.old), 0) << o.name;
                UNITS().write_record(unit, "new");
                ++unit;
            }
            COMMIT_OUTPUT_FILES();
            ENDPR();
            STOP_RUN_TEXT(NORMAL_END);
        } catch (const RunStop&) {
            DISCARD_OUTPUT_FILES();
            for (const auto& entry : std::filesystem::directory_iterator("."))
                names_left.push_back(entry.path().filename().string());
            std::sort(names_left.begin(), names_left.end());
            throw;
        }
    };
    return run_talviren(setup);
}

// The content of the file NAME after the run, "(gone)" when there is none.
std::string content(const RunResult& result, const std::string& name) {
    const auto found = result.files.find(name);
    return found == result.files.end() ? "(gone)" : found->second;
}

// An old descriptor and a directory in the place of the STA file: the descriptor is swapped in
// first, the STA file cannot take its name, and the old descriptor comes back; an old data file
// in another case is not removed either.
TEST(OutputCommit, ARefusedCommitLeavesEveryOldFileAsItWas) {
    std::vector<std::string> names;
    const RunResult result =
        commit_run({{"RUN1.SEQ", "old descriptor"}, {"RUN1.STA/inside", "x"}, {"run1.dat", "old data"}},
                   {{"RUN1.DAT", OldFile::REPLACE_OLD_ANY_CASE}, {"RUN1.SEQ", OldFile::REPLACE_OLD},
                    {"RUN1.STA", OldFile::REPLACE_OLD}},
                   names);
    EXPECT_EQ(result.exit_status, 10);
    const std::vector<BoxLines> all = boxes_of(result.report);
    ASSERT_EQ(all.size(), 1u) << result.report;
    EXPECT_EQ(all[0], (BoxLines{"", "The output file", "   RUN1.STA", "cannot be given its name:", "   Is a directory",
                                "The results of this run are removed.", ""}));
    EXPECT_EQ(content(result, "RUN1.SEQ"), "old descriptor");
    EXPECT_EQ(content(result, "run1.dat"), "old data");
    EXPECT_EQ(names, (std::vector<std::string>{"DEVICE.CNF", "RUN1.SEQ", "RUN1.STA", "TALVIREN.KDF", "run1.dat"}));
}

// A commit that succeeds: the old descriptor is replaced, the old data file in another case is
// gone, and no temporary or old file is left.
TEST(OutputCommit, ACommitReplacesTheOldFilesAndLeavesNothingElse) {
    std::vector<std::string> names;
    const RunResult result =
        commit_run({{"RUN1.SEQ", "old descriptor"}, {"run1.dat", "old data"}},
                   {{"RUN1.DAT", OldFile::REPLACE_OLD_ANY_CASE}, {"RUN1.SEQ", OldFile::REPLACE_OLD}}, names);
    EXPECT_EQ(result.exit_status, 0) << result.report;
    EXPECT_EQ(content(result, "RUN1.SEQ"), "new\n");
    EXPECT_EQ(names, (std::vector<std::string>{"DEVICE.CNF", "RUN1.DAT", "RUN1.SEQ", "TALVIREN.KDF"}));
}

}  // namespace
}  // namespace ruvo::test
