#pragma once
// The bounds of the runs in a test: a whole run in-process in a child process that the test kills
// when it has not ended in time, and a bound on a run in the test process itself (HangBound): a run
// that waits (for a pipe, say) or reads without end fails the test instead of holding it.
#include <pthread.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_helper.hpp"

namespace ruvo::test {

// The exit status of a test process that a HangBound ends.
inline constexpr int RUN_HUNG = 123;

// While it stands, a run in the test process is bounded: when it stands longer than LIMIT (the hang
// limit but in a test of the bound itself), the process ends with exit status RUN_HUNG and a line on
// standard error that names the test, instead of holding the tests (and the rest of them) without
// end. Its watch is a thread of its own that takes no signal and makes nothing with operator new
// (which some tests count); where no thread can be had, the run goes on without a bound and says so.
class HangBound {
public:
    explicit HangBound(std::chrono::seconds limit = HANG_LIMIT);
    ~HangBound();
    HangBound(const HangBound&) = delete;
    HangBound& operator=(const HangBound&) = delete;

private:
    static void* watch(void* self);
    pthread_mutex_t lock_ = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t ended_{};
    pthread_t watcher_{};
    bool watching_ = false;
    bool run_ended_ = false;
    std::chrono::seconds limit_;
    char told_[512] = {};   // the line for standard error, made before the watch begins
};

// The exit status of a child whose body threw: whatever it threw (a stop of the run is no
// std::exception), the child ends there instead of going back into the test runner, where it would
// run the remaining tests a second time.
inline constexpr int CHILD_THREW = 124;

// BODY in a child process that never returns into the test runner: it ends with BODY's result, or
// with CHILD_THREW (and what was thrown on standard error). The buffers of the standard streams are
// written out first, so that nothing in them is written twice. The child's id; -1 when there is none.
pid_t fork_child(const std::function<int()>& body);

// What the parent learns of a run in the child.
struct ChildRun {
    int exit_status = -1;
    std::string text;   // report, error file, standard error and screen, one after the other
    std::vector<std::pair<std::string, std::string>> files;   // the output files asked for that exist
    bool failed = false;            // a check of the run helper failed in the child
    long most_resident_kb = 0;      // the child's largest resident set
};

// The run of SETUP in a child process; nothing when it has not ended within LIMIT (the child is
// then killed).
std::optional<ChildRun> run_in_child(const RunSetup& setup, std::chrono::seconds limit = HANG_LIMIT);

// The exit status of the child PID as a shell gives it (128 + N after signal N), or -1 when it has
// not ended within LIMIT (it is then killed). MEANWHILE, when given, is called between the looks
// and takes the pause between them (a poll of what a terminal shows, say); else the look waits 5 ms.
int shell_status_within(pid_t pid, std::chrono::seconds limit, const std::function<void()>& meanwhile = {});

}  // namespace ruvo::test
