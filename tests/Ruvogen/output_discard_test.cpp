// A stopped run removes the temporary files of its outputs; one that cannot be removed is named on
// standard error with the system's reason, gets none of the records still pending for it, and a
// file that is already gone is no failure.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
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
#include "support/other_user.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// How the removal is made to fail once the temporary files stand: a directory takes the place of
// each (which no one removes as a file), or their folder may no longer be written.
enum class InTheWay { DIRECTORY, READ_ONLY_FOLDER };

struct TemporaryCase {
    InTheWay way;
    int error;   // what the removal meets
};

// Files may grow to this size at the stop, as on a disk that is nearly full: the report and the
// files written so far fit, the records still pending for the data file do not.
constexpr rlim_t FILE_LIMIT = 16 * 1024;

// Three outputs in a folder of their own: the data file still open with records pending, the
// descriptor written and closed, the STA file's temporary removed from outside during the run.
// Then the removal of the first two fails and the run stops.
void stop_with_temporaries_that_stay(const TemporaryCase c) {
    TempDir outputs;
    const std::string data = temporary_name(outputs.file("RUN1.DAT"));
    const std::string descriptor = temporary_name(outputs.file("RUN1.SEQ"));
    const std::string sta = temporary_name(outputs.file("RUN1.STA"));

    struct rlimit unlimited;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    RunSetup setup;
    setup.entry = [&] {
        INITPR(SYSTEM_NAME, PROGRAM_ID, PROGRAM_VERSION, BANNER_SECONDS);
        OpenSpec how;
        how.action = UnitAction::Write;
        for (const auto& [unit, name] : {std::pair{200, "RUN1.DAT"}, std::pair{201, "RUN1.SEQ"}, std::pair{202, "RUN1.STA"}}) {
            ASSERT_EQ(OPEN_OUTPUT_FILE(unit, outputs.file(name), how), 0) << name;
            UNITS().write_record(unit, "new");
        }
        // The data file holds its first record; the next ones, beyond the file-size limit, wait.
        ASSERT_EQ(UNITS().flush(200), 0);
        for (int k = 0; k < 40; ++k) ASSERT_EQ(UNITS().write_record(200, std::string(1000, 'p')), 0);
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
        struct rlimit limit = unlimited;
        limit.rlim_cur = FILE_LIMIT;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
        STOP_RUN(10);
    };
    const RunResult r = run_talviren(setup);
    fs::permissions(outputs.path(), fs::perms::owner_all);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &unlimited), 0);

    // The stop is the run's own: the given-up data file is not written at its close, so no write
    // of it fails on the full disk.
    EXPECT_EQ(r.exit_status, 10) << r.standard_error;
    const std::string reason = std::strerror(c.error);
    EXPECT_EQ(r.standard_error, " The temporary file " + data + " cannot be removed: " + reason + ".\n" +
                                    " The temporary file " + descriptor + " cannot be removed: " + reason + ".\n");
    EXPECT_TRUE(fs::exists(data));
    EXPECT_TRUE(fs::exists(descriptor));
    EXPECT_FALSE(fs::exists(sta));
    if (c.way == InTheWay::READ_ONLY_FOLDER) {
        // What stays is what was written before the stop, none of the records that waited.
        const std::string left = outputs.read(fs::path(data).filename().string());
        EXPECT_EQ(left.size(), 4u);
        EXPECT_EQ(left.substr(0, 4), "new\n");
    }
}

class TemporaryThatStays : public ::testing::TestWithParam<TemporaryCase> {};

// Each case in a child process of its own, so that what it changes stays there: the child runs as
// another user when the test runs as the superuser (whose rights pass over a folder's permissions),
// and a write beyond a file-size limit fails there instead of ending it.
TEST_P(TemporaryThatStays, IsNamedWithTheReasonAndTheStopStays) {
    const TemporaryCase c = GetParam();
    in_child_as_other_user(
        [c] {
            ::signal(SIGXFSZ, SIG_IGN);
            stop_with_temporaries_that_stay(c);
        },
        OtherUserNeeds::NEW_FOLDERS);
}

INSTANTIATE_TEST_SUITE_P(Ways, TemporaryThatStays,
                         ::testing::Values(TemporaryCase{InTheWay::DIRECTORY, EISDIR}, TemporaryCase{InTheWay::READ_ONLY_FOLDER, EACCES}));

}  // namespace
}  // namespace ruvo::test
