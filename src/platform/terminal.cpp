#include "platform/terminal.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/file_kind.hpp"
#include "platform/temporary_files.hpp"
#include "platform/unit_errors.hpp"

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
    // run's raw modes. Saved: the modes the run found when it took the terminal last (another run's
    // mark taken as unset); raw: those it set (ICANON, ECHO, IEXTEN, VMIN, VTIME and the mark, in
    // MARK_SLOTS, are the run's own).
    std::atomic<bool> input_wanted{false};
    std::atomic<bool> raw_input{false};
    struct termios saved_input {};
    struct termios raw_modes {};
    // The window: its terminal (-1 when there is none, or the run has ended), whether the terminal
    // shows it (entered, and its leaving not written whole: LEAVE_SCREEN up to leave_written is),
    // whether the run draws on it (it has not given it back), and what it shows.
    std::atomic<int> screen_fd{-1};
    std::atomic<bool> screen_shown{false};
    std::atomic<bool> screen_drawn{false};
    std::atomic<int> leave_written{0};
    const WindowPicture* window = nullptr;
    // Descriptors of the run's own for the terminals of the window and of stderr, open without
    // waiting on an open file description of their own: every write of the window goes through
    // the first, so that a drawing never sits in a write that nothing can end.
    std::atomic<int> screen_quick_fd{-1};
    std::atomic<int> stderr_quick_fd{-1};
    std::atomic<bool> stderr_line{false};
    std::atomic<bool> exit_hook{false};
    // Set by a stop (until the run is continued) and by the end of the run by a signal (for good):
    // the window's writer gives up at once, woken from its wait for room by a byte in the pipe. A
    // continuation wakes it too, to ask again whether the run is in the background.
    std::atomic<bool> cut{false};
    int wake_read = -1;
    int wake_write = -1;
    // The run ends by a signal (or an exception): nothing takes the terminal again; restored once
    // the terminal has been given back.
    std::atomic<bool> ending{false};
    std::atomic<bool> restored{false};
    // The end of the run gives the terminal back: nothing takes it again.
    std::atomic<bool> closing{false};
    // The thread (its id) that writes the window or changes the modes now, 0 when none: the signal
    // handler waits for it to give up before it gives the terminal back.
    std::atomic<pid_t> busy{0};
    // The run's process group, for the foreground test of the signal handler.
    std::atomic<pid_t> group{0};
};

TerminalState TERMINAL;

// Leaves the alternate screen with default colours, wrapping on and the cursor shown.
constexpr char LEAVE_SCREEN[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr int LEAVE_SIZE = sizeof LEAVE_SCREEN - 1;

// How long a stop waits for the window's drawing in progress where the window has no descriptor of
// the run's own (a drawing through the shared one can be held by a stopped terminal without end):
// then the terminal is given back without it.
constexpr auto DRAWING_WAIT = std::chrono::milliseconds(100);
// How long the end by a signal waits for another thread's change of the terminal to give up; it
// gives up at once, unless it writes through the shared descriptor.
constexpr int SECTION_WAIT_MILLISECONDS = 1000;
// How long the end by a signal waits for the process that writes the window's leaving later to
// be ready to write.
constexpr int LATER_WRITER_WAIT_MILLISECONDS = 1000;

// Takes DRAWING, waiting at most DRAWING_WAIT; whether it has it.
bool lock_within_drawing_wait(std::unique_lock<std::mutex>& drawing) {
    const auto give_up = std::chrono::steady_clock::now() + DRAWING_WAIT;
    while (!drawing.try_lock()) {
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Takes the terminal's lock for a stop: waiting for it where every writer of the window gives up
// when it is cut (the window has a descriptor of the run's own), else within DRAWING_WAIT. Whether
// it has it.
bool lock_for_stop(std::unique_lock<std::mutex>& drawing) {
    if (TERMINAL.screen_quick_fd.load() < 0) return lock_within_drawing_wait(drawing);
    try {
        drawing.lock();
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void sleep_one_millisecond() noexcept {
    struct timespec pause {0, 1000000};
    ::nanosleep(&pause, nullptr);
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

// While it lives, the calling thread writes the window or changes the modes (TerminalState::busy).
// A change of the modes asks for `ending` after it has begun, so that either the signal handler
// waits for it or it sees the end.
class TerminalSection {
public:
    TerminalSection() noexcept : previous_(TERMINAL.busy.exchange(::gettid())) {}
    ~TerminalSection() { TERMINAL.busy.store(previous_); }
    TerminalSection(const TerminalSection&) = delete;
    TerminalSection& operator=(const TerminalSection&) = delete;

private:
    pid_t previous_;
};

// The window's writer waiting for room gives up (TERMINAL.cut is set). Async-signal-safe.
void wake_writer() noexcept {
    if (TERMINAL.wake_write >= 0) (void)!::write(TERMINAL.wake_write, "", 1);
}

// The wake-ups of a stop taken back, once the run goes on.
void clear_wake() noexcept {
    char bytes[64];
    if (TERMINAL.wake_read >= 0)
        while (::read(TERMINAL.wake_read, bytes, sizeof bytes) > 0) {
        }
}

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

// The slots of the mark: while the run holds the terminal's modes, these settings, which nothing
// reads with line editing off, hold a mark of the run's own. A shell that sets its own modes from a
// copy of its own (bash, when a job stops) takes the mark away with the rest; one that keeps the
// modes as they are (dash), or another process that changes one setting of the current ones (`stty
// -ixon`), leaves it there. Each run marks with values of its own, so that two runs on one terminal
// tell each other's modes from their own.
constexpr int MARK_SLOTS[] = {VEOL2, VEOL};

// The values of a mark: bytes that no UTF-8 text holds, so that no key sends them.
constexpr cc_t MARK_VALUES[] = {0xc0, 0xc1, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa, 0xfb, 0xfc, 0xfd, 0xfe, 0xff};
constexpr std::size_t MARK_COUNT = sizeof MARK_VALUES;

bool mark_value(cc_t value) noexcept {
    return std::find(std::begin(MARK_VALUES), std::end(MARK_VALUES), value) != std::end(MARK_VALUES);
}

// Whether MODES hold a mark in every slot: a run's (another's, or one that kill -9 left).
bool marked_modes(const struct termios& modes) noexcept {
    return std::all_of(std::begin(MARK_SLOTS), std::end(MARK_SLOTS),
                       [&modes](int slot) { return mark_value(modes.c_cc[slot]); });
}

// Marks RAW as the run's own where it found FOUND: in each slot the value that the process id
// chooses (runs whose ids are less than 13 x 13 apart choose different pairs), or the next one
// where that is the value found there. A mark found in every slot is not the terminal's own: the
// run takes the slots as unset (_POSIX_VDISABLE) for what it gives back, in FOUND, so that a mark
// of another run never outlives both.
void mark_modes(struct termios& raw, struct termios& found, pid_t self) {
    const bool found_marked = marked_modes(found);
    std::size_t choice = static_cast<std::size_t>(self);
    for (const int slot : MARK_SLOTS) {
        std::size_t at = choice % MARK_COUNT;
        if (MARK_VALUES[at] == found.c_cc[slot]) at = (at + 1) % MARK_COUNT;
        raw.c_cc[slot] = MARK_VALUES[at];
        choice /= MARK_COUNT;
        if (found_marked) found.c_cc[slot] = _POSIX_VDISABLE;
    }
}

// Whether the terminal's modes NOW still hold the run's mark, set in RAW.
bool own_mark(const struct termios& now, const struct termios& raw) noexcept {
    return std::all_of(std::begin(MARK_SLOTS), std::end(MARK_SLOTS),
                       [&](int slot) { return now.c_cc[slot] == raw.c_cc[slot]; });
}

// The terminal's input modes put back, each of the run's own (ICANON, ECHO, IEXTEN, VMIN, VTIME and
// the mark) that still holds the run's value to what it was when the run took the terminal; every
// other setting stays as the terminal has it (another process may have changed it meanwhile). Where
// ONLY_WHERE_MARKED, nothing is put back unless the mark is still there: the shell has not set its
// own modes. What is compared is the mark and the run's settings, never the bits the system sets
// itself nor the speeds. SIGTTOU held by the caller. Async-signal-safe.
void put_modes_back(bool only_where_marked) noexcept {
    struct termios now {};
    if (::tcgetattr(STDIN_FILENO, &now) != 0) return;
    const struct termios& saved = TERMINAL.saved_input;
    const struct termios& raw = TERMINAL.raw_modes;
    if (only_where_marked && !own_mark(now, raw)) return;
    struct termios back = now;
    for (const tcflag_t flag : {static_cast<tcflag_t>(ICANON), static_cast<tcflag_t>(ECHO), static_cast<tcflag_t>(IEXTEN)})
        if ((now.c_lflag & flag) == (raw.c_lflag & flag)) back.c_lflag = (back.c_lflag & ~flag) | (saved.c_lflag & flag);
    for (const int slot : {VMIN, VTIME, MARK_SLOTS[0], MARK_SLOTS[1]})
        if (now.c_cc[slot] == raw.c_cc[slot]) back.c_cc[slot] = saved.c_cc[slot];
    if (!same_modes(back, now)) ::tcsetattr(STDIN_FILENO, TCSANOW, &back);
}

// The modes given back, once, where the run has set them: in the foreground setting by setting; in
// the background (at a stop after the shell has taken the terminal, at a continuation there, at the
// end there, after SIGSTOP too) only where the mark says that the modes are still the run's, so
// that the run never writes over the modes of a shell's prompt. Every way the run gives the
// terminal back calls it. SIGTTOU held by the caller. Async-signal-safe.
void give_modes_back() noexcept {
    if (TERMINAL.raw_input.exchange(false)) put_modes_back(terminal_in_background(STDIN_FILENO));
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

// Whose write goes to the window's terminal: the window's drawing, which goes there only while the
// run is not in the terminal's background, or its leaving, which goes there from the background too.
enum class Writing { DRAWING, LEAVING };

// Whether WRITING may go to the terminal on FD now. A drawing asks before each of its writes: the run
// may have been put in the background meanwhile, also while it waited for room, and also by
// SIGSTOP, which it cannot see; what remains of the drawing is then dropped, and the window counts
// as not drawn, so that the run draws it afresh once it is in the foreground again.
// Async-signal-safe.
bool may_write(Writing writing, int fd) noexcept {
    if (writing == Writing::LEAVING || !terminal_in_background(fd)) return true;
    TERMINAL.screen_drawn.store(false);
    return false;
}

// Writes DATA to the terminal on SHARED without waiting: through QUICK, the run's own descriptor
// that never waits, as far as the terminal takes it; without one, only when SHARED can take some
// now, and in one write. A drawing stops where the run is in the background. The bytes written.
// Async-signal-safe.
std::size_t write_without_waiting(int quick, int shared, const char* data, std::size_t n, Writing writing) noexcept {
    if (quick < 0) {
        struct pollfd room {shared, POLLOUT, 0};
        if (::poll(&room, 1, 0) != 1 || (room.revents & POLLOUT) == 0 || !may_write(writing, shared)) return 0;
        const ssize_t k = ::write(shared, data, n);
        return k > 0 ? static_cast<std::size_t>(k) : 0;
    }
    std::size_t done = 0;
    while (done < n && may_write(writing, shared)) {
        const ssize_t k = ::write(quick, data + done, n - done);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        done += static_cast<std::size_t>(k);
    }
    return done;
}

// How a write of the window waits for a terminal that takes no more now.
enum class Wait {
    NEVER,       // what it takes at once (a signal, a continuation)
    BRIEFLY,     // what it takes within LEAVE_WAIT (a stop: the window's writer is cut off already)
    UNTIL_CUT,   // until it has taken all, or a stop or the end by a signal cuts the write off
};

// How long a stop waits for a terminal that takes no more now to take the window's leaving: its
// reader is behind (a terminal emulator busy with the window's drawing) or has stopped reading.
constexpr int LEAVE_WAIT_MILLISECONDS = 500;
constexpr long long BRIEF_STEP_MILLISECONDS = 10;

// Milliseconds on a monotonic clock. Async-signal-safe.
long long monotonic_milliseconds() noexcept {
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Writes DATA as WRITING to the window's terminal FD; the bytes written. The run's own descriptor
// of the window never waits in a write: a writer that waits for room waits in poll, which a cut
// ends, and a continuation wakes (to ask again whether the run is in the background). Without one
// (the terminal could not be opened anew) the shared descriptor waits in each write as long as the
// terminal does, and a write that must not wait is one write of what the terminal takes now. A
// drawing asks before every write whether the run is in the background (may_write).
// Async-signal-safe with Wait::NEVER.
std::size_t write_window(int fd, const char* data, std::size_t n, Wait wait, Writing writing) noexcept {
    const int quick = TERMINAL.screen_quick_fd.load();
    if (wait == Wait::NEVER || (quick < 0 && wait == Wait::BRIEFLY))
        return write_without_waiting(quick, fd, data, n, writing);
    const int out = quick >= 0 ? quick : fd;
    const long long give_up = monotonic_milliseconds() + LEAVE_WAIT_MILLISECONDS;
    std::size_t done = 0;
    // A brief wait is a stop's own, while the writer is cut off; the end by a signal ends it.
    const bool brief = wait == Wait::BRIEFLY;
    while (done < n && !(brief ? TERMINAL.ending.load() : TERMINAL.cut.load()) && may_write(writing, fd)) {
        const ssize_t k = ::write(out, data + done, n - done);
        if (k > 0) {
            done += static_cast<std::size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (quick < 0 || k == 0 || errno != EAGAIN) break;
        // Woken by a cut or a continuation while waiting without end; a brief wait looks for the end
        // in short steps.
        struct pollfd wait_for[2] = {{quick, POLLOUT, 0}, {TERMINAL.wake_read, POLLIN, 0}};
        const long long left = brief ? give_up - monotonic_milliseconds() : -1;
        if (brief && left <= 0) break;
        const int step = brief ? static_cast<int>(std::min<long long>(left, BRIEF_STEP_MILLISECONDS)) : -1;
        if (::poll(wait_for, !brief && TERMINAL.wake_read >= 0 ? 2 : 1, step) < 0 && errno != EINTR) break;
        if ((wait_for[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) break;
        // The wake-up taken: the loop looks at what woke it.
        if ((wait_for[1].revents & POLLIN) != 0) clear_wake();
    }
    return done;
}

// The window's leaving written to FD (what of it the terminal has not taken yet), as WAIT says;
// whether it is written whole: the window then counts as left. SIGTTOU held by the caller (a run
// in the background of its terminal leaves its window all the same). Async-signal-safe with
// Wait::NEVER.
bool leave_window(int fd, Wait wait) noexcept {
    if (!TERMINAL.screen_shown.load()) return true;
    const int from = TERMINAL.leave_written.load();
    const std::size_t rest = static_cast<std::size_t>(LEAVE_SIZE - from);
    const std::size_t written = write_window(fd, LEAVE_SCREEN + from, rest, wait, Writing::LEAVING);
    if (written < rest) {
        TERMINAL.leave_written.store(from + static_cast<int>(written));
        return false;
    }
    TERMINAL.leave_written.store(0);
    TERMINAL.screen_shown.store(false);
    return true;
}

// Closes every descriptor of the process but KEEP and ALSO (-1: none). Async-signal-safe.
void close_all_but(int keep, int also) noexcept {
    const unsigned int low = static_cast<unsigned int>(also < 0 ? keep : std::min(keep, also));
    const unsigned int high = static_cast<unsigned int>(also < 0 ? keep : std::max(keep, also));
    if (low > 0) ::close_range(0, low - 1, 0);
    if (high > low + 1) ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
}

// The rest of the window's leaving, which the terminal takes no more now (its output is stopped,
// with Ctrl-S, or the shell's lines fill it), written once it takes it by a process of its own, so
// that the run ends by its signal at once. It writes through OWN, the run's own descriptor of the
// terminal, which never waits in a write: where the terminal takes nothing, it waits for room in
// poll, so that it never holds the terminal from the shell's own use of it (a shell that changes the
// modes waits for the terminal's writers). It stays in the run's process group, which may still be
// the terminal's foreground: the keyboard's signals (Ctrl-C, Ctrl-\, Ctrl-Z) do not end or stop it
// before it has written. It ends when it has written the leaving, at the terminal's hang-up, or at
// an error. The run waits until it is ready to write. Async-signal-safe.
void leave_window_later(int own) noexcept {
    const int from = TERMINAL.leave_written.load();
    int ready[2] = {-1, -1};
    if (::pipe2(ready, O_CLOEXEC) != 0) ready[0] = ready[1] = -1;
    const pid_t writer = ::_Fork();
    if (writer == 0) {
        struct sigaction act {};
        sigemptyset(&act.sa_mask);
        act.sa_handler = SIG_DFL;
        for (const int signo : TERMINATING_SIGNALS) ::sigaction(signo, &act, nullptr);
        // Written from the background, where the shell has the terminal by then.
        act.sa_handler = SIG_IGN;
        for (const int signo : {SIGINT, SIGQUIT, SIGTSTP, SIGTTOU}) ::sigaction(signo, &act, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        close_all_but(own, ready[1]);
        (void)!::chdir("/");
        if (ready[1] >= 0) {
            (void)!::write(ready[1], "", 1);
            ::close(ready[1]);
        }
        const char* data = LEAVE_SCREEN + from;
        std::size_t n = static_cast<std::size_t>(LEAVE_SIZE - from);
        while (n > 0) {
            const ssize_t k = ::write(own, data, n);
            if (k > 0) {
                data += k;
                n -= static_cast<std::size_t>(k);
                continue;
            }
            if (k < 0 && errno == EINTR) continue;
            if (k == 0 || errno != EAGAIN) break;
            struct pollfd room {own, POLLOUT, 0};
            while (::poll(&room, 1, -1) < 0 && errno == EINTR) {
            }
            if ((room.revents & POLLOUT) == 0) break;
        }
        ::_exit(0);
    }
    if (ready[1] >= 0) ::close(ready[1]);
    if (writer > 0 && ready[0] >= 0) {
        struct pollfd written {ready[0], POLLIN, 0};
        ::poll(&written, 1, LATER_WRITER_WAIT_MILLISECONDS);
    }
    if (ready[0] >= 0) ::close(ready[0]);
}

// Ctrl-Z: the terminal given back as the run found it, in the foreground or the background (a
// script of the run's process group may have stopped first, and the shell taken the terminal):
// its modes where they are still the run's (give_modes_back), the window left as far as the
// terminal takes it within LEAVE_WAIT. What it does not take, the continuation or the end of the
// run writes. The lock held.
void give_back_at_stop() noexcept {
    const SignalsHeld held{SIGTTOU};
    give_modes_back();
    TERMINAL.screen_drawn.store(false);
    const int fd = TERMINAL.screen_fd.load();
    if (fd >= 0) leave_window(fd, Wait::BRIEFLY);
}

// The terminal taken again by a run in its foreground (the lock held): raw input with the modes it
// finds saved anew, the window entered and drawn afresh, as far as the terminal takes it as WAIT
// says; a picture that it does not take whole is drawn again by the next drawing.
void take_again(Wait wait) {
    if (TERMINAL.input_wanted.load() && !TERMINAL.raw_input.load() && ::isatty(STDIN_FILENO) &&
        terminal_in_foreground(STDIN_FILENO))
        terminal_enter_raw_input();
    const int fd = TERMINAL.screen_fd.load();
    if (fd < 0 || TERMINAL.window == nullptr || terminal_in_background(fd)) return;
    const std::string picture = TERMINAL.window->picture();
    TERMINAL.leave_written.store(0);
    TERMINAL.screen_shown.store(true);
    const SignalsHeld held{SIGTTOU};
    TERMINAL.screen_drawn.store(write_window(fd, picture.data(), picture.size(), wait, Writing::DRAWING) ==
                                picture.size());
}

void restore_at_exit() { terminal_restore(); }

void ensure_exit_hook() {
    if (!TERMINAL.exit_hook.exchange(true)) std::atexit(restore_at_exit);
}

// The restoration at the end by a signal or an exception, once: the window's writer on any other
// thread cut off (it gives up at once; the handler's own thread never goes on), then the open
// stderr line ended and the terminal given back without a lock. In the foreground what the terminal
// holds queued (the window's drawing) is dropped, so that the window's leaving fits, and written
// whole again after it; in the background the queue (the shell's lines) is left as it is. The
// modes are given back as at every end (give_modes_back). A leaving that the terminal does not take
// now (its output stopped) is written once it does, after the run has ended, where the run has a
// descriptor of its own for the window; without one nothing is written later. Async-signal-safe.
void restore_at_signal() noexcept {
    if (TERMINAL.ending.exchange(true)) {
        // Another thread gives the terminal back: the end waits for it.
        for (int waited = 0; waited < SECTION_WAIT_MILLISECONDS && !TERMINAL.restored.load(); ++waited)
            sleep_one_millisecond();
        return;
    }
    TERMINAL.cut.store(true);
    wake_writer();
    const pid_t self = ::gettid();
    for (int waited = 0; waited < SECTION_WAIT_MILLISECONDS; ++waited) {
        const pid_t busy = TERMINAL.busy.load();
        if (busy == 0 || busy == self) break;
        sleep_one_millisecond();
    }
    const SignalsHeld held{SIGTTOU};
    const int fd = TERMINAL.screen_fd.exchange(-1);
    const bool shown = fd >= 0 && TERMINAL.screen_shown.load();
    const int quick = TERMINAL.screen_quick_fd.load();
    if (shown && !terminal_in_background(fd)) {
        ::tcflush(quick >= 0 ? quick : fd, TCOFLUSH);
        // A part of the leaving written before may have been dropped with the rest.
        TERMINAL.leave_written.store(0);
    }
    if (TERMINAL.stderr_line.exchange(false))
        (void)write_without_waiting(TERMINAL.stderr_quick_fd.load(), STDERR_FILENO, "\n", 1, Writing::LEAVING);
    give_modes_back();
    if (shown && !leave_window(fd, Wait::NEVER) && quick >= 0) leave_window_later(quick);
    TERMINAL.restored.store(true);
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

// Ctrl-Z: the window's writer cut off, the terminal given back, then the process stopped as SIGTSTP
// stops it, so that the shell sees it stopped by SIGTSTP. The lock is held until the process has
// been continued: until then no drawing of the program thread takes the terminal again. Without a
// descriptor of the run's own for the window, a drawing that its terminal holds (output stopped)
// keeps the lock: the terminal is then given back without it.
void stop_at_ctrl_z() {
    TERMINAL.cut.store(true);
    wake_writer();
    std::unique_lock<std::mutex> drawing(TERMINAL.lock, std::defer_lock);
    (void)lock_for_stop(drawing);
    {
        const TerminalSection section;
        if (!TERMINAL.ending.load()) give_back_at_stop();
    }
    // A terminating signal meanwhile ends the run instead.
    if (TERMINAL.ending.load()) return;
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    ::pthread_kill(::pthread_self(), SIGTSTP);
    // Let through, the signal stops the process here; it goes on from here when it is continued.
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
    ::pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    if (TERMINAL.ending.load()) return;
    clear_wake();
    TERMINAL.cut.store(false);
}

// SIGCONT: a run continued in the foreground takes its terminal again and draws its window afresh
// (the shell may have written into it while the run was stopped). A drawing that holds the lock
// meanwhile (it waits for room) takes the terminal again itself, the window's picture first, and
// keeps this thread free for the next Ctrl-Z. A run continued in the background (bg, after Ctrl-Z
// or after SIGSTOP, which it could not see) gives the modes back as any run in the background does
// (give_modes_back), and a drawing that waits for room meanwhile is woken to find itself there and
// drop what remains of it.
void at_continuation() {
    if (TERMINAL.closing.load()) return;
    wake_writer();
    std::unique_lock<std::mutex> drawing(TERMINAL.lock, std::defer_lock);
    if (!lock_within_drawing_wait(drawing)) return;
    const TerminalSection section;
    if (TERMINAL.ending.load() || TERMINAL.closing.load()) return;
    const int fd = TERMINAL.screen_fd.load();
    if (terminal_in_foreground(fd >= 0 ? fd : STDIN_FILENO)) take_again(Wait::NEVER);
    else give_modes_back();
}

void job_control_loop(sigset_t signals) {
    // Its changes of the terminal are never stopped by SIGTTOU, nor its reads by SIGTTIN.
    const SignalsHeld held{SIGTTOU, SIGTTIN};
    for (;;) {
        int signo = 0;
        if (::sigwait(&signals, &signo) != 0) continue;
        if (signo == SIGTSTP) stop_at_ctrl_z();
        else at_continuation();
    }
}

}  // namespace

int open_own_terminal(const std::string& path, dev_t device) {
    const auto open_for_writing = [](const char* name) {
        int fd;
        // By the name of a look's or the terminal's own descriptor (/proc/self/fd/N), or /dev/tty.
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
    mark_modes(raw, saved, ::getpid());
    TERMINAL.saved_input = saved;
    TERMINAL.raw_modes = raw;
    ensure_exit_hook();
    TERMINAL.input_wanted.store(true);
    const TerminalSection section;
    if (TERMINAL.ending.load()) return false;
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
    // A descriptor of the run's own for the window's terminal (a window of a test before may have
    // had another).
    const int quick = TERMINAL.screen_quick_fd.exchange(open_quick_descriptor(fd));
    if (quick >= 0) ::close(quick);
    if (TERMINAL.wake_read < 0) {
        int wake[2];
        if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
            TERMINAL.wake_read = wake[0];
            TERMINAL.wake_write = wake[1];
        }
    }
    TERMINAL.window = window;
    TERMINAL.leave_written.store(0);
    TERMINAL.screen_shown.store(true);
    TERMINAL.screen_drawn.store(true);
    TERMINAL.screen_fd.store(fd);
}

void terminal_screen_gone(const WindowPicture* window) {
    const std::lock_guard<std::mutex> guard(TERMINAL.lock);
    if (TERMINAL.window == window) TERMINAL.window = nullptr;
}

void terminal_screen_write(int fd, std::string_view bytes) {
    const std::lock_guard<std::mutex> guard(TERMINAL.lock);
    const TerminalSection section;
    if (TERMINAL.cut.load() || TERMINAL.screen_fd.load() != fd || terminal_in_background(fd)) return;
    if (!TERMINAL.screen_drawn.load()) {
        take_again(Wait::UNTIL_CUT);
        return;
    }
    const SignalsHeld held{SIGTTOU};
    write_window(fd, bytes.data(), bytes.size(), Wait::UNTIL_CUT, Writing::DRAWING);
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
    TERMINAL.closing.store(true);
    const int fd = TERMINAL.screen_fd.load();
    {
        const TerminalSection section;
        if (TERMINAL.ending.load()) return;
        const SignalsHeld held{SIGTTOU};
        // In the background the modes may be the shell's (its prompt sets some of the same).
        give_modes_back();
        TERMINAL.screen_drawn.store(false);
    }
    // The window left, in the background too, waiting for the terminal as any output of the run;
    // a stop meanwhile has the terminal first, and the leaving goes on once the run is continued.
    for (;;) {
        {
            const TerminalSection section;
            if (TERMINAL.ending.load() || fd < 0) return;
            const SignalsHeld held{SIGTTOU};
            if (leave_window(fd, Wait::UNTIL_CUT) || !TERMINAL.cut.load()) break;
        }
        if (!guard.owns_lock()) break;
        guard.unlock();
        while (TERMINAL.cut.load() && !TERMINAL.ending.load()) sleep_one_millisecond();
        try {
            guard.lock();
        } catch (const std::system_error&) {
        }
    }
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
