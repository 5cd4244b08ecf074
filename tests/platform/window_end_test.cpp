// An exception that nothing catches ends the process through the terminal's restoration, as a
// terminating signal does: the window's writer on another thread is cut off, what the terminal
// holds queued is dropped (the process is in its foreground), and the window is left, with the
// cursor shown, the modes put back. The process is a child of the test, in a session of its own on
// a pseudo-terminal that the test holds.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/screen.hpp"
#include "platform/temporary_files.hpp"
#include "platform/terminal.hpp"
#include "support/child_run.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/thread_waits.hpp"

namespace ruvo {
namespace {

using test::PseudoTerminal;

constexpr std::string_view ENTER = "\x1b[?1049h";
constexpr std::string_view LEAVING = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The child: a session whose controlling terminal is SLAVE, on its standard streams, with raw
// input and the window; it tells READY, then draws on the program thread without end while
// another thread waits for GO and throws. It never returns.
[[noreturn]] void draw_until_an_exception(const std::string& slave, int ready, int go) {
    try {
        const struct rlimit no_core {0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        const int terminal = ::setsid() < 0 ? -1 : ::open(slave.c_str(), O_RDWR);
        // The run-time's line about the exception goes nowhere.
        const int nowhere = ::open("/dev/null", O_WRONLY);
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::dup2(terminal, STDIN_FILENO) < 0 ||
            ::dup2(terminal, STDOUT_FILENO) < 0 || nowhere < 0 || ::dup2(nowhere, STDERR_FILENO) < 0)
            ::_exit(125);
        install_terminal_signal_handlers();
        if (!terminal_enter_raw_input()) ::_exit(125);
        std::unique_ptr<Screen> screen = make_ansi_screen(STDOUT_FILENO);
        std::thread([go] {
            char byte = 0;
            if (::read(go, &byte, 1) == 1) throw std::runtime_error("a fault of the program");
        }).detach();
        if (::write(ready, "r", 1) != 1) ::_exit(125);
        for (int row = 0;; row = (row + 1) % 25) screen->put_text(row, 0, 7, "a line of the window, drawn again and again");
    } catch (...) {
    }
    ::_exit(125);
}

TEST(WindowEnd, AnExceptionThatEndsTheProcessLeavesTheWindowOfAFullTerminal) {
    PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    struct termios before {};
    {
        const int slave = pty.open_slave(O_RDWR);
        ASSERT_GE(slave, 0);
        ASSERT_EQ(::tcgetattr(slave, &before), 0);
        ::close(slave);
    }
    int ready[2], go[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) draw_until_an_exception(pty.slave(), ready[1], go[0]);
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    pollfd told{ready[0], POLLIN, 0};
    const bool started = ::poll(&told, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
    // Nobody reads the terminal: the window's drawing waits for room when the exception comes.
    pty.fill();
    if (::write(go[1], "g", 1) != 1) ADD_FAILURE() << "the child is gone";
    std::string shown;
    const int status = test::shell_status_within(child, test::HANG_LIMIT, [&] {
        shown += pty.shown();
        ::poll(nullptr, 0, 5);
    });
    shown += pty.shown();
    ::close(ready[0]);
    ::close(go[1]);
    ASSERT_TRUE(started);
    EXPECT_EQ(status, 128 + SIGABRT);
    const std::size_t entered = shown.rfind(ENTER);
    const std::size_t left = shown.rfind(LEAVING);
    ASSERT_NE(left, std::string::npos) << "the window is not left";
    EXPECT_TRUE(entered == std::string::npos || entered < left);
    EXPECT_EQ(shown.substr(left + LEAVING.size()), "") << "drawn after the leaving";
    struct termios after {};
    const int slave = pty.open_slave(O_RDWR);
    ASSERT_GE(slave, 0);
    ASSERT_EQ(::tcgetattr(slave, &after), 0);
    ::close(slave);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
}

// The child: a session whose controlling terminal is SLAVE, on its standard streams, with the window,
// made while the pseudo-terminal is locked (MASTER), so that it cannot be opened anew, neither by its
// name nor as /dev/tty: the window has no descriptor of its own and is drawn through the one shared
// with the shell. (A failed open leaves the terminal refusing every write until it is opened again:
// unlocked, it is, once.) Another thread draws without end; the program thread tells READY and
// waits for a signal. It never returns.
int draw_on_the_shared_descriptor(const std::string& slave, int master, int ready) {
    const struct rlimit no_core {0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int terminal = ::setsid() < 0 ? -1 : ::open(slave.c_str(), O_RDWR);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    int lock = 1;
    if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || nowhere < 0 || ::dup2(terminal, STDIN_FILENO) < 0 ||
        ::dup2(terminal, STDOUT_FILENO) < 0 || ::dup2(nowhere, STDERR_FILENO) < 0 ||
        ::ioctl(master, TIOCSPTLCK, &lock) != 0)
        return 125;
    install_terminal_signal_handlers();
    const std::unique_ptr<Screen> screen = make_ansi_screen(STDOUT_FILENO);
    lock = 0;
    const int again = ::ioctl(master, TIOCSPTLCK, &lock) == 0 ? ::open(slave.c_str(), O_RDWR | O_NOCTTY) : -1;
    if (again < 0) return 125;
    ::close(again);
    {
        const TerminatingSignalsHeld held;
        std::thread([&screen] {
            for (int row = 0;; row = (row + 1) % 25) screen->put_text(row, 0, 7, "a line of the window, drawn again and again");
        }).detach();
    }
    if (::write(ready, "r", 1) != 1) return 125;
    for (;;) ::pause();
}

// A signal that ends the process while another thread's drawing waits in its write on the shared
// descriptor (the terminal's output stopped, as with Ctrl-S) waits for that drawing, within a second
// (no write that the window's leaving could follow is left behind it): the terminal's output let go
// meanwhile, the drawing ends and the window is left, with nothing after it. (A leaving that the
// terminal does not take is not written later where the window has no descriptor of its own.)
TEST(WindowEnd, ASignalWaitsForAnotherThreadsDrawingThatTheTerminalHoldsAndThenLeavesTheWindow) {
    if (!test::thread_waits_told()) GTEST_SKIP() << "the system does not tell what a thread waits in";
    PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    // The terminal as the shell holds it, opened before the child locks it.
    const int held = pty.open_slave(O_RDWR);
    ASSERT_GE(held, 0);
    const pid_t child =
        test::fork_child([&] { return draw_on_the_shared_descriptor(pty.slave(), pty.master(), ready[1]); });
    ASSERT_GT(child, 0);
    ::close(ready[1]);
    char byte = 0;
    pollfd told{ready[0], POLLIN, 0};
    const bool started = ::poll(&told, 1, 60000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    std::string shown;
    // What the child does: the terminal read meanwhile, until the child has ended.
    const auto child_is = [&](const std::function<bool(const std::vector<test::ThreadWait>&)>& wanted) {
        for (const auto give_up = std::chrono::steady_clock::now() + test::HANG_LIMIT;
             std::chrono::steady_clock::now() < give_up; ::poll(nullptr, 0, 1)) {
            shown += pty.shown();
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
                return false;
            if (wanted(test::thread_waits(child))) return true;
        }
        return false;
    };
    bool drawing_held = false;
    bool end_waits = false;
    if (started) {
        ::tcflow(held, TCOOFF);
        // The drawing thread waits in a write that the terminal holds.
        drawing_held = child_is([&](const std::vector<test::ThreadWait>& waits) {
            for (const test::ThreadWait& wait : waits)
                if (wait.thread != child && wait.call == SYS_write) return true;
            return false;
        });
        ::kill(child, SIGTERM);
        // The end by the signal waits for it (the program thread sleeps) before it gives the
        // terminal back; only then is the output let go.
        end_waits = child_is([&](const std::vector<test::ThreadWait>& waits) {
            for (const test::ThreadWait& wait : waits)
                if (wait.thread == child && test::sleeps(wait)) return true;
            return false;
        });
        ::tcflow(held, TCOON);
    }
    const int status = test::shell_status_within(child, test::HANG_LIMIT, [&] {
        shown += pty.shown();
        ::poll(nullptr, 0, 5);
    });
    shown += pty.shown();
    ::close(held);
    ASSERT_TRUE(started);
    EXPECT_TRUE(drawing_held);
    EXPECT_TRUE(end_waits) << "the end did not wait for the drawing";
    EXPECT_EQ(status, 128 + SIGTERM);
    const std::size_t left = shown.rfind(LEAVING);
    ASSERT_NE(left, std::string::npos) << "the window is not left";
    EXPECT_EQ(shown.substr(left + LEAVING.size()), "") << "drawn after the leaving";
}

}  // namespace
}  // namespace ruvo
