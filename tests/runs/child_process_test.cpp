// The tests' own way of running code in a child process (support/child_run.hpp): the child ends
// with what its body returns, or with CHILD_THREW whatever the body throws, a stop of the run among
// it; it never returns into the test runner, where it would run the remaining tests a second time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/stop.hpp"
#include "support/child_run.hpp"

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
    const std::vector<Case> cases = {
        {"a body that returns", [] { return 7; }, 7},
        {"a body that throws a std::exception", []() -> int { throw std::runtime_error("thrown"); }, CHILD_THREW},
        {"a body that stops the run", []() -> int { STOP_RUN_BARE(); }, CHILD_THREW},
        {"a body that throws what is no std::exception", []() -> int { throw 3; }, CHILD_THREW},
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
}

}  // namespace
}  // namespace ruvo::test
