#include "platform/terminal.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/file_kind.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"

namespace ruvo {

namespace {

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handler needs lock-free flags");

// What the restoration has to undo, and what a stop gives back and a continuation takes again.
// Lives for the whole process (the signal handler and the job-control thread read it), so it is
// not part of the state of a run.
struct TerminalState {
    // The terminal's changes and the window's writes, one at a time: a stop never cuts a drawing in
    // two, nor does a drawing follow the giving back. The signal handler takes no lock.
    std::mutex lock;
    // Raw input: wanted while the keyboard reads the terminal; set while the terminal holds the
    // run's raw modes. Saved: the modes the run found when it took the terminal last.
    std::atomic<bool> input_wanted{false};
    std::atomic<bool> raw_input{false};
    struct termios saved_input {};
    struct termios raw_modes {};
    // The window: its terminal (-1 when there is none, or the run has ended), whether the terminal
    // shows it now, and what it shows.
    std::atomic<int> screen_fd{-1};
    std::atomic<bool> screen_shown{false};
    const WindowPicture* window = nullptr;
    // Descriptors of the run's own for the terminals of the window and of stderr, open without
    // waiting on an open file description of their own, for the writes of the signal handler.
    std::atomic<int> screen_quick_fd{-1};
    std::atomic<int> stderr_quick_fd{-1};
    std::atomic<bool> stderr_line{false};
    std::atomic<bool> exit_hook{false};
    // The run's process group, for the foreground test of the signal handler.
    std::atomic<pid_t> group{0};
};

TerminalState TERMINAL;

// Leaves the alternate screen with default colours, wrapping on and the cursor shown.
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// How long a stop waits for the window's drawing in progress, which a terminal whose output is
// stopped can hold without end: then the terminal is given back without it.
constexpr auto DRAWING_WAIT = std::chrono::milliseconds(100);

// Takes DRAWING, waiting at most DRAWING_WAIT; whether it has it.
bool lock_within_drawing_wait(std::unique_lock<std::mutex>& drawing) {
    const auto give_up = std::chrono::steady_clock::now() + DRAWING_WAIT;
    while (!drawing.try_lock()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// While it lives, the given signals wait on the calling thread.
class SignalsHeld {
public:
    explicit SignalsHeld(std::initializer_list<int> signals) noexcept {
        sigset_t set;
        sigemptyset(&set);
        for (const int signo : signals) sigaddset(&set, signo);
        ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
    }
    ~SignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The run's process group: the one that main() found (it never changes in a run), else asked anew.
// Async-signal-safe.
pid_t own_group() noexcept {
    const pid_t group = TERMINAL.group.load();
    return group != 0 ? group : ::getpgrp();
}

bool same_modes(const struct termios& a, const struct termios& b) noexcept {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A descriptor of the run's own for the terminal on FD, for writing without waiting, on an open file
// description of its own (the flags of the one that FD shares with the shell stay as they are): the
// terminal opened anew through FD (open_own_terminal). -1 when FD is no terminal or it cannot be
// opened.
int open_quick_descriptor(int fd) {
    const dev_t held = terminal_device(fd);
    if (held == 0) return -1;
    return open_own_terminal("/proc/self/fd/" + std::to_string(fd), held);
}

// Writes DATA to the terminal on SHARED without waiting: through QUICK, the run's own descriptor
// that never waits, as far as the terminal takes it; without one, only when SHARED can take some
// now, and in one write. Async-signal-safe.
void write_without_waiting(int quick, int shared, const char* data, std::size_t n) noexcept {
    if (quick < 0) {
        struct pollfd room {shared, POLLOUT, 0};
        if (::poll(&room, 1, 0) == 1 && (room.revents & POLLOUT) != 0) (void)!::write(shared, data, n);
        return;
    }
    while (n > 0) {
        const ssize_t k = ::write(quick, data, n);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
}

// The terminal given back as the run found it: its modes where it still holds the run's own (SIGTTOU
// held: a run in the background of its terminal is not stopped for them), the window left where the
// run is not in the background. QUICK: the window's leaving never waits (a stop, a signal).
void give_back(bool quick) noexcept {
    if (TERMINAL.raw_input.exchange(false)) {
        const SignalsHeld held{SIGTTOU};
        struct termios now {};
        if (::tcgetattr(STDIN_FILENO, &now) == 0 && same_modes(now, TERMINAL.raw_modes))
            ::tcsetattr(STDIN_FILENO, TCSANOW, &TERMINAL.saved_input);
    }
    const int fd = TERMINAL.screen_fd.load();
    if (fd >= 0 && TERMINAL.screen_shown.exchange(false) && !terminal_in_background(fd)) {
        const SignalsHeld held{SIGTTOU};
        if (quick) write_without_waiting(TERMINAL.screen_quick_fd.load(), fd, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
        else write_all(fd, LEAVE_SCREEN, sizeof LEAVE_SCREEN - 1);
    }
}

// The terminal taken again by a run in its foreground (the lock held): raw input with the modes it
// finds saved anew, the window entered and drawn afresh.
void take_again() {
    if (TERMINAL.input_wanted.load() && !TERMINAL.raw_input.load() && ::isatty(STDIN_FILENO) &&
        terminal_in_foreground(STDIN_FILENO))
        terminal_enter_raw_input();
    const int fd = TERMINAL.screen_fd.load();
    if (fd < 0 || TERMINAL.screen_shown.load() || TERMINAL.window == nullptr || terminal_in_background(fd)) return;
    const std::string picture = TERMINAL.window->picture();
    TERMINAL.screen_shown.store(true);
    const SignalsHeld held{SIGTTOU};
    write_all(fd, picture.data(), picture.size());
}

void restore_at_exit() { terminal_restore(); }

void ensure_exit_hook() {
    if (!TERMINAL.exit_hook.exchange(true)) std::atexit(restore_at_exit);
}

// The restoration by a signal: the open stderr line ended and the terminal given back, without a
// lock and without waiting. Nothing is drawn after it. Async-signal-safe.
void restore_at_signal() noexcept {
    if (TERMINAL.stderr_line.exchange(false))
        write_without_waiting(TERMINAL.stderr_quick_fd.load(), STDERR_FILENO, "\n", 1);
    give_back(true);
    TERMINAL.screen_fd.store(-1);
}

// A terminating signal: the pending temporary files are removed and the terminal given back, then
// the signal ends the process with its default action, so that the exit status shows it. The other
// threads of the program hold these signals (TerminatingSignalsHeld), so this runs on the program
// thread; a write into a pipe whose reader has gone raises SIGPIPE there, and one that the
// restoration makes waits with the others until the process has ended.
extern "C" void on_terminating_signal(int signo) {
    remove_files_at_signal();
    restore_at_signal();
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
    restore_at_signal();
    if (PREVIOUS_TERMINATE != nullptr) PREVIOUS_TERMINATE();
    std::abort();
}

// ---- job control -----------------------------------------------------------------------------

// The signals that the job-control thread takes: SIGCONT, and SIGTSTP unless the process was
// started with it ignored.
sigset_t job_control_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCONT);
    struct sigaction old {};
    if (::sigaction(SIGTSTP, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) sigaddset(&set, SIGTSTP);
    return set;
}

// Ctrl-Z: the terminal given back, then the process stopped as SIGTSTP stops it, so that the shell
// sees it stopped by SIGTSTP. The lock is held until the process has been continued: until then no
// drawing of the program thread takes the terminal again. A drawing that its terminal holds (output
// stopped) does not hold the stop: the terminal is then given back without the lock, and the
// leaving of the window is lost.
void stop_at_ctrl_z() {
    std::unique_lock<std::mutex> drawing(TERMINAL.lock, std::defer_lock);
    (void)lock_within_drawing_wait(drawing);
    give_back(true);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::pthread_kill(::pthread_self(), SIGTSTP);
    // Let through, the signal stops the process here; it goes on from here when it is continued.
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

// SIGCONT: a run continued in the foreground takes its terminal again. Should a drawing hold the
// lock, the window's next write takes it.
void continue_in_foreground() {
    std::unique_lock<std::mutex> drawing(TERMINAL.lock, std::defer_lock);
    if (lock_within_drawing_wait(drawing)) take_again();
}

void job_control_loop(sigset_t signals) {
    // Its changes of the terminal are never stopped by SIGTTOU, nor its reads by SIGTTIN.
    const SignalsHeld held{SIGTTOU, SIGTTIN};
    for (;;) {
        int signo = 0;
        if (::sigwait(&signals, &signo) != 0) continue;
        if (signo == SIGTSTP) stop_at_ctrl_z();
        else continue_in_foreground();
    }
}

}  // namespace

int open_own_terminal(const std::string& path, dev_t device) {
    const auto open_for_writing = [](const char* name) {
        int fd;
        do fd = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        return fd;
    };
    int fd = open_for_writing(path.c_str());
    int error = errno;
    if (fd >= 0) {
        // What the name leads to now is the terminal it led to before, or the descriptor goes unused.
        const FileKindAnswer opened = kind_of_descriptor(fd);
        if (opened.kind == FileKind::TERMINAL && opened.device == device) return fd;
        ::close(fd);
        error = opened.kind != FileKind::TERMINAL ? ENOTTY : UNIT_ERROR_CHANGED;
    }
    if (device != 0) {
        fd = open_for_writing("/dev/tty");
        if (fd >= 0 && terminal_device(fd) == device) return fd;
        if (fd >= 0) ::close(fd);
    }
    errno = error;
    return -1;
}

bool terminal_in_foreground(int fd) {
    const pid_t group = ::tcgetpgrp(fd);
    return group >= 0 && group == own_group();
}

bool terminal_in_background(int fd) noexcept {
    const pid_t group = ::tcgetpgrp(fd);
    return group >= 0 && group != own_group();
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
    TERMINAL.raw_modes = raw;
    ensure_exit_hook();
    TERMINAL.input_wanted.store(true);
    TERMINAL.raw_input.store(true);
    const SignalsHeld held{SIGTTOU};
    if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) {
        TERMINAL.raw_input.store(false);
        return false;
    }
    // The modes as the terminal holds them, which a restoration compares.
    ::tcgetattr(STDIN_FILENO, &TERMINAL.raw_modes);
    return true;
}

void terminal_screen_entered(int fd, const WindowPicture* window) {
    ensure_exit_hook();
    const std::lock_guard<std::mutex> guard(TERMINAL.lock);
    if (TERMINAL.screen_quick_fd.load() < 0) TERMINAL.screen_quick_fd.store(open_quick_descriptor(fd));
    TERMINAL.window = window;
    TERMINAL.screen_shown.store(true);
    TERMINAL.screen_fd.store(fd);
}

void terminal_screen_gone(const WindowPicture* window) {
    const std::lock_guard<std::mutex> guard(TERMINAL.lock);
    if (TERMINAL.window == window) TERMINAL.window = nullptr;
}

void terminal_screen_write(int fd, std::string_view bytes) {
    const std::lock_guard<std::mutex> guard(TERMINAL.lock);
    if (TERMINAL.screen_fd.load() != fd || terminal_in_background(fd)) return;
    if (!TERMINAL.screen_shown.load()) {
        take_again();
        return;
    }
    const SignalsHeld held{SIGTTOU};
    write_all(fd, bytes.data(), bytes.size());
}

bool terminal_screen_active() { return TERMINAL.screen_fd.load() >= 0 && TERMINAL.screen_shown.load(); }

void stderr_line_opened() { TERMINAL.stderr_line.store(true); }
bool stderr_line_open() { return TERMINAL.stderr_line.load(); }
void end_stderr_line() {
    if (TERMINAL.stderr_line.exchange(false)) write_all(STDERR_FILENO, "\n", 1);
}

void terminal_restore() noexcept {
    end_stderr_line();
    // A lock that cannot be had (no room for the system's own use) does not keep the terminal from
    // its modes.
    std::unique_lock<std::mutex> guard(TERMINAL.lock, std::defer_lock);
    try {
        guard.lock();
    } catch (const std::system_error&) {
    }
    TERMINAL.input_wanted.store(false);
    give_back(false);
    TERMINAL.screen_fd.store(-1);
}

void install_terminal_signal_handlers() {
    TERMINAL.group.store(::getpgrp());
    for (const int signo : TERMINATING_SIGNALS) {
        struct sigaction old {};
        // Ignored from the start (nohup's SIGHUP, a SIGPIPE ignored by the program that started the
        // run): it stays so, and the run goes on.
        if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        struct sigaction act {};
        act.sa_handler = on_terminating_signal;
        // One handler at a time: another of these signals waits until the process has ended. The
        // terminal given back from the background stops nothing (SIGTTOU).
        sigemptyset(&act.sa_mask);
        for (const int other : TERMINATING_SIGNALS) sigaddset(&act.sa_mask, other);
        sigaddset(&act.sa_mask, SIGTTOU);
        act.sa_flags = 0;
        ::sigaction(signo, &act, nullptr);
    }
    PREVIOUS_TERMINATE = std::set_terminate(on_terminate);
}

void hold_job_control_signals() {
    const sigset_t signals = job_control_signals();
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void start_job_control() {
    if (TERMINAL.stderr_quick_fd.load() < 0) TERMINAL.stderr_quick_fd.store(open_quick_descriptor(STDERR_FILENO));
    const sigset_t signals = job_control_signals();
    if (!TERMINAL.input_wanted.load() && TERMINAL.screen_fd.load() < 0) {
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
        return;
    }
    // The thread lives as long as the process; the terminating signals are the program thread's.
    // Without one (no room for a thread), Ctrl-Z stops the run as it stops any program.
    try {
        const TerminatingSignalsHeld held;
        std::thread(job_control_loop, signals).detach();
    } catch (const std::system_error&) {
        ::pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    }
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
