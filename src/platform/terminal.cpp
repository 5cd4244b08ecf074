#include "platform/terminal.hpp"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

#include <termios.h>
#include <unistd.h>

#include "platform/temporary_files.hpp"

namespace ruvo {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free flags");

// What the restoration has to undo. Lives for the whole process (the signal handler reads it), so
// it is not part of the state of a run.
struct TerminalState {
    std::atomic<bool> raw_input{false};
    struct termios saved_input {};
    std::atomic<int> screen_fd{-1};
    std::atomic<bool> stderr_line{false};
    std::atomic<bool> exit_hook{false};
};

TerminalState TERMINAL;

// Leaves the alternate screen with default colours, wrapping on and the cursor shown.
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";


void restore_at_exit() { terminal_restore(); }

void ensure_exit_hook() {
    if (!TERMINAL.exit_hook.exchange(true)) std::atexit(restore_at_exit);
}

// A terminating signal: the pending temporary files are removed and the terminal given back, then
// the signal ends the process with its default action, so that the exit status shows it. The other
// threads of the program hold these signals (TerminatingSignalsHeld), so this runs on the program
// thread; a write into a pipe whose reader has gone raises SIGPIPE there, and one that the
// restoration makes waits with the others until the process has ended.
extern "C" void on_terminating_signal(int signo) {
    remove_files_at_signal();
    terminal_restore();
    struct sigaction act {};
    act.sa_handler = SIG_DFL;
    sigemptyset(&act.sa_mask);
    ::sigaction(signo, &act, nullptr);
    // The signal waits while its handler runs; raised again and let through, it takes effect here.
    ::raise(signo);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::_exit(128 + signo);
}

// An exception that nothing catches (on any thread) ends the process through std::terminate:
// the temporary files and the terminal first.
std::terminate_handler PREVIOUS_TERMINATE = nullptr;

[[noreturn]] void on_terminate() {
    remove_files_at_signal();
    terminal_restore();
    if (PREVIOUS_TERMINATE != nullptr) PREVIOUS_TERMINATE();
    std::abort();
}

}  // namespace

bool terminal_in_foreground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group >= 0 && group == ::getpgrp();
}

bool terminal_enter_raw_input() {
    if (TERMINAL.raw_input.load()) return true;
    if (!::isatty(STDIN_FILENO)) return false;
    // A background job may neither change nor read its terminal (SIGTTOU/SIGTTIN would stop the
    // process): it runs as without a terminal.
    if (!terminal_in_foreground(STDIN_FILENO)) return false;
    struct termios saved {};
    if (::tcgetattr(STDIN_FILENO, &saved) != 0) return false;
    struct termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    TERMINAL.saved_input = saved;
    ensure_exit_hook();
    TERMINAL.raw_input.store(true);
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        TERMINAL.raw_input.store(false);
        return false;
    }
    return true;
}

void terminal_screen_entered(int fd) {
    ensure_exit_hook();
    TERMINAL.screen_fd.store(fd);
}

bool terminal_screen_active() { return TERMINAL.screen_fd.load() >= 0; }

void stderr_line_opened() { TERMINAL.stderr_line.store(true); }
bool stderr_line_open() { return TERMINAL.stderr_line.load(); }
void end_stderr_line() {
    if (TERMINAL.stderr_line.exchange(false)) write_all(STDERR_FILENO, "\n", 1);
}

void terminal_restore() noexcept {
    if (TERMINAL.stderr_line.exchange(false)) write_all(STDERR_FILENO, "\n", 1);
    if (TERMINAL.raw_input.exchange(false)) ::tcsetattr(STDIN_FILENO, TCSANOW, &TERMINAL.saved_input);
    int fd = TERMINAL.screen_fd.exchange(-1);
    if (fd >= 0) write_all(fd, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
}

void install_terminal_signal_handlers() {
    for (const int signo : TERMINATING_SIGNALS) {
        struct sigaction old {};
        // Ignored from the start (nohup's SIGHUP, a SIGPIPE ignored by the program that started the
        // run): it stays so, and the run goes on.
        if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = on_terminating_signal;
        // One handler at a time: another of these signals waits until the process has ended.
        sigemptyset(&act.sa_mask);
        for (const int other : TERMINATING_SIGNALS) sigaddset(&act.sa_mask, other);
        act.sa_flags = 0;
        ::sigaction(signo, &act, nullptr);
    }
    PREVIOUS_TERMINATE = std::set_terminate(on_terminate);
}

void write_all(int fd, const char* data, std::size_t n) noexcept {
    while (n > 0) {
        ssize_t k = ::write(fd, data, n);
        if (k < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += k;
        n -= static_cast<std::size_t>(k);
    }
}

}  // namespace ruvo
