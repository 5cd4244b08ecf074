/*
 * Runs a program run in a forked child under a time limit and passes its result back to the parent
 * through a pipe. encoded() and decoded() pack the result as length-prefixed fields that must be
 * read in the order they were written. HangBound instead bounds a run inside the test process: a
 * watcher thread ends the process with RUN_HUNG if the object is not destroyed in time.
 * shell_status_within waits for a process with a limit and reports its status the way a shell
 * does.
 */
#include "support/child_run.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <thread>

namespace ruvo::test {
namespace {

// Each field is its size as an 8-byte integer in host byte order, followed by its bytes. Both ends
// come from the same program after fork, so the byte order agrees.
void put(std::string& out, const std::string& s) {
    const std::uint64_t n = s.size();
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += s;
}

// This returns an empty string when fewer than 8 bytes remain. substr cuts a size that runs past
// the end, so at stops at in.size().
std::string take(const std::string& in, std::size_t& at) {
    std::uint64_t n = 0;
    if (at + sizeof n > in.size()) return {};
    std::copy_n(in.data() + at, sizeof n, reinterpret_cast<char*>(&n));
    at += sizeof n;
    std::string s = in.substr(at, static_cast<std::size_t>(n));
    at += s.size();
    return s;
}

// The field order is: exit status as text, failed flag, one text of report, error file, standard
// error and screen rows, then a name and a content for each file. decoded() reads the fields in
// this same order.
std::string encoded(const RunResult& r, bool failed) {
    std::string text = r.report + r.error_file + r.standard_error;
    for (const std::string& row : r.screen) text += row + "\n";
    std::string out;
    put(out, std::to_string(r.exit_status));
    put(out, failed ? "1" : "0");
    put(out, text);
    for (const auto& [name, content] : r.files) {
        put(out, name);
        put(out, content);
    }
    return out;
}

ChildRun decoded(const std::string& in) {
    ChildRun run;
    std::size_t at = 0;
    const std::string status = take(in, at);
    // An empty status means nothing arrived, and it becomes -1.
    run.exit_status = status.empty() ? -1 : std::stoi(status);
    run.failed = take(in, at) != "0";
    run.text = take(in, at);
    // Whatever follows the text field is read as name and content pairs until the input ends.
    while (at < in.size()) {
        std::string name = take(in, at);
        run.files.emplace_back(std::move(name), take(in, at));
    }
    return run;
}

}  // namespace

// The message is formatted now, because the watcher thread only write()s it and then calls _exit.
HangBound::HangBound(std::chrono::seconds limit) : limit_(limit) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::snprintf(told_, sizeof told_,
                  "%s%s%s: a run of the program did not end within %lld s (it waits or loops without end); "
                  "the test process is ended here.\n",
                  test == nullptr ? "a run outside a test" : test->test_suite_name(), test == nullptr ? "" : ".",
                  test == nullptr ? "" : test->name(), static_cast<long long>(limit_.count()));
    // The condition variable uses the monotonic clock, like the deadline in watch, so changes to
    // the wall clock do not move the limit.
    pthread_condattr_t clock;
    ::pthread_condattr_init(&clock);
    ::pthread_condattr_setclock(&clock, CLOCK_MONOTONIC);
    ::pthread_cond_init(&ended_, &clock);
    ::pthread_condattr_destroy(&clock);
    // The watch takes no signal: one sent to the process goes to the run's threads, as without it.
    sigset_t all, before;
    ::sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_attr_t small;
    ::pthread_attr_init(&small);
    ::pthread_attr_setstacksize(&small, 256 * 1024);
    // The thread is created while all signals are blocked, so it inherits that mask. The caller's
    // mask is restored afterwards.
    watching_ = ::pthread_create(&watcher_, &small, &HangBound::watch, this) == 0;
    ::pthread_attr_destroy(&small);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (!watching_) std::fprintf(stderr, "(no thread to bound the run: it goes on without a bound)\n");
}

// The flag is set and signalled under the lock so the watcher leaves its loop. It is joined before
// the condition variable is destroyed.
HangBound::~HangBound() {
    if (watching_) {
        ::pthread_mutex_lock(&lock_);
        run_ended_ = true;
        ::pthread_cond_signal(&ended_);
        ::pthread_mutex_unlock(&lock_);
        ::pthread_join(watcher_, nullptr);
    }
    ::pthread_cond_destroy(&ended_);
}

void* HangBound::watch(void* self) {
    auto* bound = static_cast<HangBound*>(self);
    timespec until{};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += static_cast<time_t>(bound->limit_.count());
    ::pthread_mutex_lock(&bound->lock_);
    while (!bound->run_ended_) {
        // The loop survives spurious wakeups. Only a timeout with the run still going ends the
        // process, via _exit, without running destructors.
        if (::pthread_cond_timedwait(&bound->ended_, &bound->lock_, &until) == ETIMEDOUT && !bound->run_ended_) {
            const ssize_t written = ::write(STDERR_FILENO, bound->told_, std::strlen(bound->told_));
            static_cast<void>(written);
            ::_exit(RUN_HUNG);
        }
    }
    ::pthread_mutex_unlock(&bound->lock_);
    return nullptr;
}

pid_t fork_child(const std::function<int()>& body) {
    // Output is flushed before fork so that buffered text is not written twice, once by each
    // process.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    // A body that throws leaves the status at CHILD_THREW. _exit keeps the child from returning
    // into the test framework.
    int status = CHILD_THREW;
    try {
        status = body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "The child process threw: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "The child process threw something that is no std::exception.\n");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

std::optional<ChildRun> run_in_child(const RunSetup& setup, std::chrono::seconds limit) {
    int channel[2];
    if (::pipe(channel) != 0) return std::nullopt;
    const pid_t pid = fork_child([&setup, &channel] {
        ::close(channel[0]);
        const RunResult result = run_talviren(setup);
        // A gtest failure in the child is not visible in the parent, so it travels as the failed
        // flag.
        const std::string out = encoded(result, ::testing::Test::HasFailure());
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(channel[1], out.data() + done, out.size() - done);
            // If the write fails, the child exits with 1, and the parent then returns nullopt.
            if (n <= 0) return 1;
            done += static_cast<std::size_t>(n);
        }
        return 0;
    });
    if (pid < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return std::nullopt;
    }
    ::close(channel[1]);
    std::string in;
    bool ended = false;
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (!ended && std::chrono::steady_clock::now() < give_up) {
        struct pollfd wait {channel[0], POLLIN, 0};
        // Waking every 50 ms lets the limit be checked even when the child writes nothing.
        if (::poll(&wait, 1, 50) <= 0) continue;
        char buffer[65536];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0) in.append(buffer, static_cast<std::size_t>(n));
        else ended = true;
    }
    ::close(channel[0]);
    // The child is killed when time runs out. wait4 then reaps it and collects its peak resident
    // size.
    if (!ended) ::kill(pid, SIGKILL);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    ChildRun run = decoded(in);
    run.most_resident_kb = usage.ru_maxrss;
    return run;
}

// The process is polled without blocking, calling meanwhile or sleeping 5 ms between checks. A
// timeout kills and reaps it and returns -1. Death by a signal gives 128 plus the signal number,
// so SIGKILL gives 137.
int shell_status_within(pid_t pid, std::chrono::seconds limit, const std::function<void()>& meanwhile) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        if (meanwhile) meanwhile();
        else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

}  // namespace ruvo::test
