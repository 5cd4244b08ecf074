// A stopped run removes the temporary files of its outputs; one that cannot be removed is named on
// standard error with the system's reason, and a file that is already gone is no failure.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/startup.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// How the removal is made to fail once the temporary files stand: a directory takes the place of
// each (which no one, root included, removes as a file), or their folder may no longer be written
// (which root passes over).
enum class InTheWay { DIRECTORY, READ_ONLY_FOLDER };

struct Case {
    InTheWay way;
    int error;   // what the removal meets
};

class TemporaryThatStays : public ::testing::TestWithParam<Case> {};

// Three outputs in a folder of their own: the data file still open, the descriptor written and
// closed, the STA file's temporary removed from outside during the run. Then the removal of the
// first two fails and the run stops.
TEST_P(TemporaryThatStays, IsNamedWithTheReasonAndTheStopStays) {
    const Case c = GetParam();
    if (c.way == InTheWay::READ_ONLY_FOLDER && ::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TempDir outputs;
    const std::string data = temporary_name(outputs.file("RUN1.DAT"));
    const std::string descriptor = temporary_name(outputs.file("RUN1.SEQ"));
    const std::string sta = temporary_name(outputs.file("RUN1.STA"));

    RunSetup setup;
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
        OpenSpec how;
        how.action = UnitAction::Write;
        for (const auto& [unit, name] : {std::pair{200, "RUN1.DAT"}, std::pair{201, "RUN1.SEQ"}, std::pair{202, "RUN1.STA"}}) {
            ASSERT_EQ(OPEN_OUTPUT_FILE(unit, outputs.file(name), how), 0) << name;
            UNITS().write_record(unit, "new");
        }
        CLOSE_OUTPUT_FILE(201);
        ASSERT_TRUE(fs::remove(sta));
        if (c.way == InTheWay::DIRECTORY) {
            for (const std::string& path : {data, descriptor}) {
                fs::remove(path);
                fs::create_directory(path);
            }
        } else {
            fs::permissions(outputs.path(), fs::perms::owner_read | fs::perms::owner_exec);
        }
        STOP_RUN(10);
    };
    const RunResult r = run_talviren(setup);
    fs::permissions(outputs.path(), fs::perms::owner_all);

    // The stop is the run's own: no unit's close is taken for a write that failed.
    EXPECT_EQ(r.exit_status, 10) << r.standard_error;
    const std::string reason = std::strerror(c.error);
    EXPECT_EQ(r.standard_error, " The temporary file " + data + " cannot be removed: " + reason + ".\n" +
                                    " The temporary file " + descriptor + " cannot be removed: " + reason + ".\n");
    EXPECT_TRUE(fs::exists(data));
    EXPECT_TRUE(fs::exists(descriptor));
    EXPECT_FALSE(fs::exists(sta));
}

INSTANTIATE_TEST_SUITE_P(Ways, TemporaryThatStays,
                         ::testing::Values(Case{InTheWay::DIRECTORY, EISDIR}, Case{InTheWay::READ_ONLY_FOLDER, EACCES}));

}  // namespace
}  // namespace ruvo::test
