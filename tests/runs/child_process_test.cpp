// The tests' own way of running code in a child process (support/child_run.hpp): the child ends
// with what its body returns, or with CHILD_THREW whatever the body throws, a stop of the run among
// it; it never returns into the test runner, where it would run the remaining tests a second time.
// A run of the program in a child that waits without end is ended by its hang bound (HangBound).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stop.hpp"
#include "support/child_run.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

namespace ruvo::test {
namespace {

// The status of a child that came back out of fork_child, which this test ends at once.
constexpr int RETURNED_INTO_THE_RUNNER = 99;

TEST(ChildProcesses, AChildEndsWithItsBodyAndNeverReturnsIntoTheRunner) {
    struct Case {
        const char* what;
        std::function<int()> body;
        int status;
    };
    // The hung run's folder, which its child cannot remove, lies in a folder of this test.
    const TempDir runs;
    const std::vector<Case> cases = {
        {"a body that returns", [] { return 7; }, 7},
        {"a body that throws a std::exception", []() -> int { throw std::runtime_error("thrown"); }, CHILD_THREW},
        {"a body that stops the run", []() -> int { STOP_RUN_BARE(); }, CHILD_THREW},
        {"a body that throws what is no std::exception", []() -> int { throw 3; }, CHILD_THREW},
        {"a body whose run of the program waits without end, within a hang bound of a second",
         [&runs] {
             temporary_base() = runs.path();
             // The bound's line goes to a file of the test, not into the tests' log.
             const int told = ::open(runs.file("HUNG.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
             if (told < 0 || ::dup2(told, STDERR_FILENO) < 0) return 1;
             RunSetup setup;
             setup.hang_limit = std::chrono::seconds(1);
             setup.entry = [] {
                 for (;;) ::pause();
             };
             run_talviren(setup);
             return 0;
         },
         RUN_HUNG},
    };
    const pid_t runner = ::getpid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pid_t child = -1;
        try {
            child = fork_child(c.body);
        } catch (...) {
        }
        // A child here has come back: it goes no further.
        if (::getpid() != runner) ::_exit(RETURNED_INTO_THE_RUNNER);
        ASSERT_GE(child, 0) << "no child process could be made";
        EXPECT_EQ(shell_status_within(child, HANG_LIMIT), c.status);
    }
    // The hang bound's line names the test.
    EXPECT_NE(runs.read("HUNG.TXT").find("ChildProcesses.AChildEndsWithItsBodyAndNeverReturnsIntoTheRunner: a run of "
                                         "the program did not end within 1 s"),
              std::string::npos)
        << runs.read("HUNG.TXT");
}

}  // namespace
}  // namespace ruvo::test
