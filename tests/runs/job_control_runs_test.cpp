// The real program on a pseudo-terminal, run by a small job-control shell of the test's own: the
// terminal is the controlling terminal of a session that the shell leads, and the shell starts the
// run in a process group of its own, in the foreground, with its window (TERM not dumb) and its
// keyboard there. Ctrl-Z gives the terminal back as the run found it and stops the run; in the
// background nothing of the terminal stops it (a line typed in the shell, its window under `stty
// tostop`, its end) and SIGTERM ends it; in the foreground again it takes the terminal back. A
// signal ends the run at once whatever its terminal does: output stopped with Ctrl-S, or a terminal
// that nobody reads.
//
// The shell holds the run where it must be caught (the terminal's output stopped, or nobody reading
// it, so that the run waits at its next screen write, and the system says that it waits there)
// instead of counting on its time. It plays the shells' ways at a stop: bash sets the whole of the
// modes from a copy of its own, dash keeps them. It tells the test what it saw, one line each; the
// test kills it and the run when they have not ended within the hang bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.hpp"
#include "support/child_run.hpp"
#include "support/other_user.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"
#include "support/thread_waits.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// Only a guard against a hang: each shell ends in well under a second.
constexpr auto HANG_BOUND = std::chrono::seconds(90);
// Only guards against a change of the modes that waits without end, and a line that never comes.
constexpr auto DRAIN_BOUND = std::chrono::seconds(60);
constexpr auto LINE_BOUND = std::chrono::seconds(60);
// How often a row that must find the run in a wait of half a second tries a new run where it did
// not (only a machine too loaded to let the shell look within that time misses it).
constexpr int RETRIES_FOR_A_WAIT_NOT_FOUND = 5;

const fs::path EXAMPLE = TALVIREN_EXAMPLE_DIR;

// What the run draws on its terminal to enter and leave its window (the alternate screen), and the
// pieces of the leaving: colours reset, the cursor shown.
constexpr std::string_view ENTER_WINDOW = "\x1b[?1049h";
constexpr std::string_view LEAVE_WINDOW = "\x1b[?1049l";
constexpr std::string_view CURSOR_SHOWN = "\x1b[?25h";
constexpr std::string_view COLOURS_RESET = "\x1b[0m";
// The whole of the leaving.
constexpr std::string_view LEAVING = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";

// The bundled example, two hours long instead of ten minutes: a run of well under a second whose
// window shows its texts and progress bars all the while.
void copy_long_example(const TempDir& to) {
    for (const fs::directory_entry& e : fs::directory_iterator(EXAMPLE)) {
        if (!e.is_regular_file()) continue;
        std::string text = read_text(e.path());
        if (e.path().filename() == "TALVIREN.KDF") {
            const std::string ten_minutes = "DURATION,0:10:00";
            const std::size_t at = text.find(ten_minutes);
            ASSERT_NE(at, std::string::npos) << text;
            text.replace(at, ten_minutes.size(), "DURATION,2:00:00");
        }
        to.write(e.path().filename().string(), text);
    }
}

// FD moved to a number above the standard streams, closed on exec; -1 when FD is -1.
int above_standard_streams(int fd) {
    if (fd < 0) return -1;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}

// The terminal's modes that the run may change, the same in both.
bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// How a wait status reads: "exit N", "signal N" or "stopped N".
std::string told_status(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    if (WIFSTOPPED(status)) return "stopped " + std::to_string(WSTOPSIG(status));
    return "unknown";
}

// The time limit in milliseconds of WAIT where it is a wait in poll for COUNT descriptors (-1 for
// none), else -2 (also where the system has ppoll alone, which does not tell its limit here).
int poll_limit(const ThreadWait& wait, unsigned long long count) {
#ifdef SYS_poll
    if (wait.call == SYS_poll && wait.arguments[1] == count) return std::max(static_cast<int>(wait.arguments[2]), -1);
#endif
    (void)wait;
    (void)count;
    return -2;
}

// TEXT with the window's leaving, or the rest of it that was written last, taken out.
std::string without_leaving(std::string text) {
    for (std::size_t rest = LEAVING.size(); rest >= LEAVE_WINDOW.size(); --rest) {
        const std::size_t at = text.find(LEAVING.substr(LEAVING.size() - rest));
        if (at != std::string::npos) return text.erase(at, rest);
    }
    return text;
}

// TEXT with CR and NL spelt out, as a line is told.
std::string spelt(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\r' ? std::string("<CR>") : c == '\n' ? std::string("<NL>") : std::string(1, c);
    return out;
}

// Whether the terminal SHOWN entered the window again after AT, and drew it afresh there with a
// progress text in it ('*' and the text): "yes", "empty" or "no". The picture ends with the text
// position at the upper-left cell.
std::string drawn_afresh(const std::string& shown, std::size_t at) {
    const std::size_t entered = shown.find(ENTER_WINDOW, at);
    if (entered == std::string::npos) return "no";
    const std::string picture = shown.substr(entered, shown.find("\x1b[H", entered) - entered);
    for (std::size_t star = picture.find('*'); star != std::string::npos; star = picture.find('*', star + 1))
        if (star + 1 < picture.size() && std::isalpha(static_cast<unsigned char>(picture[star + 1]))) return "yes";
    return "empty";
}

// The system calls that the I/O counts IO (/proc/PID/io, or a thread's own) give in the line that
// begins with FIELD; -1 when the system does not count them.
long calls_counted(const std::string& io, const std::string& field) {
    std::ifstream in(io);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    return -1;
}

// The shell's side, in a child of the test: the session, its terminal and the run.
class Shell {
public:
    Shell(int master, int terminal, int told) : master_(master), terminal_(terminal), told_(told) { remember_modes(); }

    // Says NAME and what it is to the test, on one line (a control character as '.').
    void tell(const std::string& name, const std::string& what) const {
        std::string line = name + " " + what;
        for (char& c : line)
            if (static_cast<unsigned char>(c) < 32) c = '.';
        line += '\n';
        if (::write(told_, line.data(), line.size()) < 0) ::_exit(125);
    }

    const termios& modes_before() const { return before_; }
    termios modes_now() const {
        termios now{};
        ::tcgetattr(terminal_, &now);
        return now;
    }
    bool modes_as_before() const { return same_modes(modes_now(), before_); }
    bool input_raw() const { return (modes_now().c_lflag & ICANON) == 0; }
    // The terminal's modes set as the shell's own, before the run.
    void set_modes(const termios& modes) {
        ::tcsetattr(terminal_, TCSANOW, &modes);
        remember_modes();
    }

    // Starts the program in DIRECTORY in a process group of its own, in the foreground of the
    // terminal (or in its background: `talviren &`), which is its standard input, output and (unless
    // ERRORS names a file) error.
    void start(const std::string& directory, const std::string& errors, bool in_foreground = true) {
        run_ = ::fork();
        if (run_ == 0) {
            int in = above_standard_streams(::fcntl(terminal_, F_DUPFD, 0));
            int err = errors.empty() ? above_standard_streams(::fcntl(terminal_, F_DUPFD, 0))
                                     : above_standard_streams(::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
            if (::setpgid(0, 0) != 0 || (in_foreground && ::tcsetpgrp(in, ::getpgrp()) != 0) || in < 0 || err < 0 ||
                ::dup2(in, STDIN_FILENO) < 0 || ::dup2(in, STDOUT_FILENO) < 0 || ::dup2(err, STDERR_FILENO) < 0 ||
                ::chdir(directory.c_str()) != 0)
                ::_exit(126);
            for (const int signo : {SIGTTOU, SIGTTIN, SIGTSTP, SIGINT, SIGQUIT}) ::signal(signo, SIG_DFL);
            // SIGQUIT ends the run with a core dump: none is made in the folder.
            const struct rlimit no_core {0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            ::setenv("TERM", "xterm", 1);
            // DEVICE.CNF is the folder's own, or there is none.
            ::unsetenv("RUVOPC");
            // Under su: the other user, who may not open the terminal by its name, runs the copy of
            // the program in the folder.
            if (!other_user_program_.empty() && !become_other_user()) ::_exit(126);
            const char* program = other_user_program_.empty() ? TALVIREN_EXE : other_user_program_.c_str();
            char* const argv[] = {const_cast<char*>(program), nullptr};
            ::execve(program, argv, environ);
            ::_exit(127);
        }
        if (run_ < 0) ::_exit(125);
        ::setpgid(run_, run_);
        if (in_foreground) ::tcsetpgrp(terminal_, run_);
        started_.push_back(run_);
        tell(started_.size() == 1 ? "run" : "run-" + std::to_string(started_.size()), std::to_string(run_));
    }
    // Another program in the foreground of the terminal, in a process group of its own, that leaves
    // the terminal as it is (as `sleep 4` does); it waits until it is killed. The run stays the one
    // the shell follows.
    void start_other_program() {
        const pid_t other = ::fork();
        if (other == 0) {
            ::setpgid(0, 0);
            for (;;) ::pause();
        }
        if (other < 0) ::_exit(125);
        ::setpgid(other, other);
        ::tcsetpgrp(terminal_, other);
        started_.push_back(other);
        tell("run-" + std::to_string(started_.size()), std::to_string(other));
    }
    // From now on the runs are started as another user (as a shell under su), by PROGRAM, a name
    // relative to their folder (other_user.hpp).
    void as_other_user(const std::string& program) { other_user_program_ = program; }
    pid_t run() const { return run_; }
    // From now on the shell's waits and looks are for RUN (one that it started).
    void follow(pid_t run) { run_ = run; }
    // Every process that the shell started, in order.
    const std::vector<pid_t>& started() const { return started_; }

    // What the terminal has shown so far (the master read without waiting).
    const std::string& shown() {
        char buffer[4096];
        for (pollfd ready{master_, POLLIN, 0}; reading_ && ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            shown_.append(buffer, static_cast<std::size_t>(n));
        }
        return shown_;
    }
    // From now on nobody reads the terminal: what the run writes fills it.
    void stop_reading() { reading_ = false; }
    // The terminal read again: what it holds is taken.
    void resume_reading() { reading_ = true; }

    // Waits until WANTED() holds, reading the terminal meanwhile. False when the run stops or ends
    // before (that is told as NAME).
    bool wait_until(const std::function<bool()>& wanted, const std::string& name) {
        int status = 0;
        if (wait(wanted, status)) return true;
        tell(name, "no, the run came first to " + told_status(status));
        return false;
    }
    // Waits until the run stops or ends, reading the terminal meanwhile; tells it as NAME.
    int wait_for_run(const std::string& name) {
        int status = 0;
        wait([] { return false; }, status);
        tell(name, told_status(status));
        return status;
    }
    // The read calls that the run has made so far (all its threads, also once it has ended and is
    // not yet waited for); -1 when the system does not count them.
    long reads_so_far() const { return calls_counted("/proc/" + std::to_string(run_) + "/io", "syscr: "); }
    // Waits until the run has ended, reading the terminal meanwhile, and tells as NAME how it ended;
    // READS: its read calls up to its end (reads_so_far).
    void wait_for_end(const std::string& name, long& reads) {
        for (;;) {
            shown();
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(run_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == run_)
                break;
            pollfd ready{master_, POLLIN, 0};
            ::poll(&ready, reading_ ? 1 : 0, 5);
        }
        reads = reads_so_far();
        wait_for_run(name);
    }

    // The run has its window on the terminal, with a progress text in it ('*' in the text's colours),
    // and reads its keyboard in raw mode.
    bool run_holds_terminal() {
        return wait_until(
            [this] {
                const std::size_t entered = shown_.find(ENTER_WINDOW);
                return entered != std::string::npos && shown_.find("m*", entered) != std::string::npos && input_raw();
            },
            "taken");
    }
    // Waits until WANTED() holds, reading the terminal meanwhile, without waiting for the run (the
    // hang bound ends the wait). Tells NAME "yes".
    void wait_shown(const std::function<bool()>& wanted, const std::string& name) {
        for (;;) {
            shown();
            if (wanted()) break;
            pollfd ready{master_, POLLIN, 0};
            ::poll(&ready, 1, 5);
        }
        tell(name, "yes");
    }
    // What the terminal showed after the window's last leaving ("" when it was never left).
    std::string after_leaving() {
        const std::string& all = shown();
        const std::size_t left = all.rfind(LEAVE_WINDOW);
        return left == std::string::npos ? "" : all.substr(left + LEAVE_WINDOW.size());
    }

    // Whether the window that the terminal showed last has been left, with colours reset and the
    // cursor shown, as far as the terminal has shown.
    bool window_left() {
        const std::string& all = shown();
        const std::size_t entered = all.rfind(ENTER_WINDOW);
        const std::size_t left = all.rfind(LEAVE_WINDOW);
        return left != std::string::npos && (entered == std::string::npos || left > entered) &&
               all.find(CURSOR_SHOWN, entered == std::string::npos ? 0 : entered) < left &&
               all.find(COLOURS_RESET, entered == std::string::npos ? 0 : entered) < left;
    }

    // The terminal's output stopped (as by Ctrl-S) or let go again.
    void output(bool flowing) const { ::tcflow(terminal_, flowing ? TCOON : TCOOFF); }
    // Whether the terminal takes output now: a byte written without waiting.
    bool output_flows() const {
        const int fd = ::open(::ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const bool taken = fd >= 0 && ::write(fd, "x", 1) == 1;
        if (fd >= 0) ::close(fd);
        return taken;
    }
    // Writes to the terminal until it takes no more, and once more after a pause: the system moves
    // a part of what the terminal holds on towards its reader meanwhile. The bytes written.
    std::size_t fill() const {
        const int fd = ::open(::ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const std::string block(4096, 'x');
        std::size_t written = 0;
        for (int round = 0; round < 2 && fd >= 0; ++round) {
            for (ssize_t k; (k = ::write(fd, block.data(), block.size())) > 0;) written += static_cast<std::size_t>(k);
            ::poll(nullptr, 0, 20);
        }
        if (fd >= 0) ::close(fd);
        return written;
    }
    // The shell's prompt written on the terminal and read back, so that all the terminal held before
    // it has been read; where what the terminal has shown goes on after it.
    std::size_t show_prompt() {
        const std::string prompt = "[shell]$ ";
        const std::size_t from = shown_.size();
        const int fd = ::open(::ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        std::size_t written = 0;
        for (;;) {
            if (fd >= 0 && written < prompt.size()) {
                const ssize_t k = ::write(fd, prompt.data() + written, prompt.size() - written);
                if (k > 0) written += static_cast<std::size_t>(k);
            }
            const std::size_t at = shown().find(prompt, from);
            if (at != std::string::npos) {
                ::close(fd);
                return at + prompt.size();
            }
            pollfd ready{master_, POLLIN, 0};
            ::poll(&ready, 1, 5);
        }
    }
    // The thread of the run that waits for room to write its window: in poll for two descriptors
    // (its own of the terminal and its wake-up) without a time limit; 0 when none does.
    pid_t thread_waiting_for_room() const {
        for (const ThreadWait& wait : thread_waits(run_))
            if (waits_in_poll_without_limit(wait, 2)) return wait.thread;
        return 0;
    }
    bool run_waits_for_room() const { return thread_waiting_for_room() != 0; }
    // The write calls that thread THREAD of the run has made so far; -1 when the system does not
    // count them.
    long writes_of_thread(pid_t thread) const {
        return calls_counted("/proc/" + std::to_string(run_) + "/task/" + std::to_string(thread) + "/io", "syscw: ");
    }
    // Whether the run has taken the SIGCONT sent to it: it is not stopped, no SIGCONT waits for it,
    // and its thread that takes the job-control signals waits for the next one again (sigwait).
    bool continuation_taken() const {
        std::ifstream status("/proc/" + std::to_string(run_) + "/status");
        bool stopped = true;
        unsigned long long pending = ~0ULL;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("State:", 0) == 0) stopped = line.find('T') != std::string::npos;
            if (line.rfind("ShdPnd:", 0) == 0) pending = std::stoull(line.substr(7), nullptr, 16);
        }
        if (stopped || (pending & (1ULL << (SIGCONT - 1))) != 0) return false;
        for (const ThreadWait& wait : thread_waits(run_))
            if (wait.call == SYS_rt_sigtimedwait) return true;
        return false;
    }
    // Whether the run's keyboard thread has read since the run's read calls were READS, and waits
    // for the terminal again with nothing begun (no Esc waits for what may follow it): every key
    // typed before is in its ring.
    bool keys_taken(long reads) const {
        if (reads_so_far() <= reads) return false;
        for (const ThreadWait& wait : thread_waits(run_))
            if (const int limit = poll_limit(wait, 1); limit >= 0 && limit != ESC_WAIT_MILLISECONDS) return true;
        return false;
    }
    // Holds the run (SIGSTOP) where a thread of it waits, with a time limit, for room to write
    // through one descriptor (a stop's wait for the terminal to take the window's leaving: the
    // keyboard's waits are longer), so that whatever the time the terminal is read before the run
    // goes on (SIGCONT): it then finds room at once. Held elsewhere it is let go and held again;
    // false, and the run not held, once it has stopped by itself (its stop is left to be waited for).
    bool hold_in_wait_for_room() {
        for (;;) {
            ::kill(run_, SIGSTOP);
            siginfo_t info{};
            if (::waitid(P_PID, static_cast<id_t>(run_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0) return false;
            if (info.si_code != CLD_STOPPED || info.si_status != SIGSTOP) {
                // Stopped or ended by itself first: the SIGSTOP sent meanwhile goes with the next SIGCONT.
                return false;
            }
            int status = 0;
            ::waitpid(run_, &status, WUNTRACED);
            for (const ThreadWait& wait : thread_waits(run_))
                if (const int limit = poll_limit(wait, 1); limit >= 0 && limit < ESC_WAIT_MILLISECONDS) return true;
            ::kill(run_, SIGCONT);
        }
    }
    // Whether the run's program thread still waits in the call that it was stopped in, which the
    // system restarts at the continuation: a wait for room that the continuation did not wake.
    bool program_thread_waits_where_stopped() const {
        for (const ThreadWait& wait : thread_waits(run_))
            if (wait.thread == run_ && wait.call == SYS_restart_syscall) return true;
        return false;
    }
    // The run's real user.
    uid_t run_uid() const {
        std::ifstream status("/proc/" + std::to_string(run_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("Uid:", 0) == 0) return static_cast<uid_t>(std::stoul(line.substr(4)));
        return static_cast<uid_t>(-1);
    }
    // Whether the run holds the file PATH open.
    bool holds_file(const std::string& path) const {
        std::error_code error;
        const fs::path wanted = fs::weakly_canonical(path, error);
        for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(run_) + "/fd", error))
            if (fs::read_symlink(fd.path(), error) == wanted) return true;
        return false;
    }
    // Whether the run has stopped or ended by now (it is not waited for).
    bool run_stopped() const {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(run_), &info, WSTOPPED | WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == run_;
    }
    // Whether a change of the terminal's modes that waits until the terminal has written what it holds
    // (tcsetattr with TCSADRAIN, as a shell's line editor makes when the window's size changes) is
    // made, by a process of the shell's, within DRAIN_BOUND.
    bool drain_returns() const {
        const pid_t drain = ::fork();
        if (drain == 0) {
            termios modes{};
            ::_exit(::tcgetattr(terminal_, &modes) == 0 && ::tcsetattr(terminal_, TCSADRAIN, &modes) == 0 ? 0 : 1);
        }
        if (drain < 0) return false;
        const auto give_up = std::chrono::steady_clock::now() + DRAIN_BOUND;
        int status = 0;
        while (std::chrono::steady_clock::now() < give_up) {
            if (::waitpid(drain, &status, WNOHANG) == drain) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
            ::poll(nullptr, 0, 5);
        }
        ::kill(drain, SIGKILL);
        return false;
    }
    // Another process changes settings of the terminal during the run, as `stty -F <pty> -ixon
    // time 5` does: IXON off, and the time a read waits between two bytes (VTIME) half a second.
    void change_modes_from_outside() const {
        const int fd = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios modes{};
        if (fd < 0 || ::tcgetattr(fd, &modes) != 0) ::_exit(125);
        outside_changes(modes);
        ::tcsetattr(fd, TCSANOW, &modes);
        ::close(fd);
    }
    static void outside_changes(termios& modes) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
        modes.c_cc[VTIME] = 5;
    }
    // Whether the terminal holds MODES.
    bool modes_are(const termios& modes) const { return same_modes(modes_now(), modes); }
    // The terminal's modes set to MODES, as a shell sets its own at a stop.
    void write_modes(const termios& modes) const { ::tcsetattr(terminal_, TCSANOW, &modes); }
    // Keys typed on the terminal.
    void type(const std::string& keys) const {
        if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ::_exit(125);
    }
    // The terminal's foreground: the run's group or the shell's own.
    void foreground(bool run) const { ::tcsetpgrp(terminal_, run ? run_ : ::getpgrp()); }
    // What a read of the terminal finds once it finds something (the shell in the foreground): a line
    // just typed, as the modes give it, within LINE_BOUND; "" when they give nothing.
    std::string line_read() const {
        pollfd ready{terminal_, POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(std::chrono::milliseconds(LINE_BOUND).count()));
        return input_left();
    }
    // What a read of the terminal finds now (the shell in the foreground).
    std::string input_left() const {
        std::string text;
        char buffer[256];
        for (pollfd ready{terminal_, POLLIN, 0}; ::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN);) {
            const ssize_t n = ::read(terminal_, buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return text;
    }

private:
    void remember_modes() { ::tcgetattr(terminal_, &before_); }
    // Waits until WANTED() holds (true) or the run stops or ends (false, STATUS tells how).
    bool wait(const std::function<bool()>& wanted, int& status) {
        for (;;) {
            shown();
            if (wanted()) return true;
            if (::waitpid(run_, &status, WNOHANG | WUNTRACED) == run_) return false;
            pollfd ready{master_, POLLIN, 0};
            ::poll(&ready, reading_ ? 1 : 0, 5);
        }
    }

    int master_;
    int terminal_;
    int told_;
    termios before_{};
    pid_t run_ = -1;
    std::vector<pid_t> started_;
    std::string other_user_program_;
    std::string shown_;
    bool reading_ = true;
};

// What the shell saw, by name.
using Told = std::map<std::string, std::string>;

// Runs SCRIPT as the shell of a new session on a new pseudo-terminal (or, STARTED_FROM_A_SHELL, as a
// shell that the session's shell started), in a child of the test, with the program in DIRECTORY;
// what it told, or nothing (a skip) when the system has no pseudo-terminal. A shell that has not ended within the hang bound is killed, with its run.
std::optional<Told> in_shell(const std::function<void(Shell&)>& script, bool started_from_a_shell = false) {
    const int master = above_standard_streams(::posix_openpt(O_RDWR | O_NOCTTY));
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr) {
        if (master >= 0) ::close(master);
        return std::nullopt;
    }
    const std::string slave = ::ptsname(master);
    int ends[2];
    if (::pipe(ends) != 0) return std::nullopt;
    const int told_read = above_standard_streams(ends[0]);
    const int told_write = above_standard_streams(ends[1]);
    const pid_t shell = fork_child([&] {
        ::close(told_read);
        // A session of its own, whose controlling terminal is the pseudo-terminal; like any
        // job-control shell it may change the terminal while it is not in the foreground.
        if (::setsid() < 0) return 125;
        const int terminal = above_standard_streams(::open(slave.c_str(), O_RDWR | O_NOCTTY));
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) return 125;
        ::signal(SIGTTOU, SIG_IGN);
        ::signal(SIGTTIN, SIG_IGN);
        ::signal(SIGTSTP, SIG_IGN);
        if (started_from_a_shell) {
            // Started by the session's shell (dash from bash): a process group of its own, in the
            // foreground, while the outer shell waits for it.
            const pid_t inner = ::fork();
            if (inner < 0) return 125;
            if (inner > 0) {
                ::setpgid(inner, inner);
                ::tcsetpgrp(terminal, inner);
                int status = 0;
                ::waitpid(inner, &status, 0);
                ::tcsetpgrp(terminal, ::getpgrp());
                return WIFEXITED(status) ? WEXITSTATUS(status) : 125;
            }
            ::setpgid(0, 0);
            ::tcsetpgrp(terminal, ::getpgrp());
        }
        Shell session(master, terminal, told_write);
        script(session);
        for (const pid_t started : session.started()) ::kill(-started, SIGKILL);
        return 0;
    });
    ::close(told_write);
    ::close(master);
    Told told;
    std::string text;
    const auto give_up = std::chrono::steady_clock::now() + HANG_BOUND;
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < give_up) {
        pollfd ready{told_read, POLLIN, 0};
        if (::poll(&ready, 1, 50) != 1) continue;
        char buffer[1024];
        const ssize_t n = ::read(told_read, buffer, sizeof buffer);
        if (n > 0) text.append(buffer, static_cast<std::size_t>(n));
        else ended = true;
    }
    ::close(told_read);
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const std::size_t blank = line.find(' ');
        told[line.substr(0, blank)] = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    if (!ended) {
        told["hang"] = "the shell did not end within " + std::to_string(HANG_BOUND.count()) + " s";
        for (const auto& [name, what] : told)
            if (name.rfind("run", 0) == 0 && (name == "run" || name[3] == '-')) ::kill(-std::stoi(what), SIGKILL);
        ::kill(shell, SIGKILL);
    }
    int status = 0;
    ::waitpid(shell, &status, 0);
    if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) told["shell"] = told_status(status);
    return told;
}

// What the shell told as NAME, "(nothing)" when it did not tell it.
std::string said_in(const Told& told, const std::string& name) {
    return told.count(name) ? told.at(name) : "(nothing)";
}

// The shell ended within the hang bound, with nothing amiss.
void expect_shell_ended(const Told& told) {
    EXPECT_EQ(told.count("hang"), 0u);
    EXPECT_EQ(told.count("shell"), 0u);
}

std::string all_told(const Told& told) {
    std::string text;
    for (const auto& [name, what] : told) text += name + ": " + what + "\n";
    return text;
}

std::string signalled(int signo) { return "signal " + std::to_string(signo); }
std::string stopped(int signo) { return "stopped " + std::to_string(signo); }

// ---- Ctrl-Z, then the background or the foreground --------------------------------------------

enum class Then {
    BACKGROUND,            // `bg`, a line typed in the shell before: the run must leave it there
    BACKGROUND_TOSTOP,     // `bg` under `stty tostop` (standard error a file): its window writes nothing
    SIGTERM_IN_BACKGROUND, // `kill` and `bg`: SIGTERM ends it
    FOREGROUND,            // `fg`: the terminal is taken again
};

struct StopCase {
    const char* what;
    Then then;
};

// Row by row: the run takes the terminal (its window, raw input); the shell holds it there with
// Ctrl-S and types Ctrl-Z, which lets the output go again; the run stops, and the terminal has the
// modes it had before the run, out of the window. Then the shell continues it as the case
// says, and it ends as the case says, the terminal with the modes it had before the run.
TEST(JobControlRuns, CtrlZGivesTheTerminalBackAndNothingOfTheTerminalStopsTheRunAfterwards) {
    const std::vector<StopCase> cases = {
        {"bg after a line typed in the shell", Then::BACKGROUND},
        {"bg under stty tostop", Then::BACKGROUND_TOSTOP},
        {"SIGTERM and bg", Then::SIGTERM_IN_BACKGROUND},
        {"fg", Then::FOREGROUND},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            if (c.then == Then::BACKGROUND_TOSTOP) {
                termios modes = shell.modes_before();
                modes.c_lflag |= TOSTOP;
                shell.set_modes(modes);
            }
            shell.start(dir.path().string(), c.then == Then::BACKGROUND_TOSTOP ? dir.file("ERR.TXT") : "");
            if (!shell.run_holds_terminal()) return;
            // Ctrl-S holds the run at its next screen write; Ctrl-Z lets the output go again.
            shell.type({static_cast<char>(shell.modes_before().c_cc[VSTOP]),
                        static_cast<char>(shell.modes_before().c_cc[VSUSP])});
            if (!WIFSTOPPED(shell.wait_for_run("ctrl-z"))) return;
            shell.tell("modes-at-stop", shell.modes_as_before() ? "as before" : "the run's");
            shell.tell("window-at-stop", shell.window_left() ? "left" : "shown");
            const std::size_t stop_at = shell.shown().size();
            if (c.then == Then::FOREGROUND) {
                // Held again at its first screen write after it has set its modes.
                shell.output(false);
                ::kill(-shell.run(), SIGCONT);
                if (shell.wait_until([&] { return shell.input_raw(); }, "raw-again")) shell.tell("raw-again", "yes");
                shell.output(true);
            } else {
                shell.foreground(false);
                if (c.then == Then::BACKGROUND) shell.type("x\n");
                if (c.then == Then::SIGTERM_IN_BACKGROUND) ::kill(shell.run(), SIGTERM);
                ::kill(-shell.run(), SIGCONT);
            }
            if (WIFSTOPPED(shell.wait_for_run("end"))) return;
            shell.tell("modes-after", shell.modes_as_before() ? "as before" : "the run's");
            shell.tell("window-again", drawn_afresh(shell.shown(), stop_at));
            shell.tell("window-after", shell.window_left() ? "left" : "shown");
            if (c.then == Then::BACKGROUND) shell.tell("input-left", shell.input_left() == "x\n" ? "the line" : "not the line");
        });
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told) + dir.read("ERR.TXT"));
        EXPECT_EQ(said("ctrl-z"), stopped(SIGTSTP));
        EXPECT_EQ(said("modes-at-stop"), "as before");
        EXPECT_EQ(said("window-at-stop"), "left");
        EXPECT_EQ(said("end"), c.then == Then::SIGTERM_IN_BACKGROUND ? signalled(SIGTERM) : "exit 0");
        EXPECT_EQ(said("modes-after"), "as before");
        EXPECT_EQ(said("window-after"), "left");
        if (c.then == Then::FOREGROUND) {
            EXPECT_EQ(said("raw-again"), "yes");
            EXPECT_EQ(said("window-again"), "yes");
        } else {
            EXPECT_EQ(said("window-again"), "no");
        }
        if (c.then == Then::BACKGROUND) {
            EXPECT_EQ(said("input-left"), "the line");
        }
        expect_shell_ended(told);
    }
}

// ---- a run started in the background ------------------------------------------------------------

// A run started in the background of its terminal (`talviren &`), with its standard error there:
// the terminal shows none of its window's lines, and its modes stay the shell's. Its own last line
// is any program's: the terminal shows it, or under `stty tostop` the run stops on it and shows it
// once it is in the foreground.
TEST(JobControlRuns, ARunStartedInTheBackgroundShowsNoWindowLineThere) {
    for (const bool tostop : {false, true}) {
        SCOPED_TRACE(tostop ? "stty tostop" : "stty -tostop");
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            termios modes = shell.modes_before();
            if (tostop) modes.c_lflag |= TOSTOP;
            shell.set_modes(modes);
            shell.start(dir.path().string(), "", false);
            if (WIFSTOPPED(shell.wait_for_run("end"))) {
                shell.tell("shown-at-stop", std::to_string(shell.shown().size()) + " bytes");
                shell.foreground(true);
                ::kill(-shell.run(), SIGCONT);
                shell.wait_for_run("end-in-foreground");
            }
            shell.tell("modes-after", shell.modes_as_before() ? "as before" : "the run's");
            shell.tell("shown", shell.shown() == "normal end\r\n" ? "its last line" : "more: " + shell.shown().substr(0, 200));
        });
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        if (tostop) {
            EXPECT_EQ(said("end"), stopped(SIGTTOU));
            EXPECT_EQ(said("shown-at-stop"), "0 bytes");
            EXPECT_EQ(said("end-in-foreground"), "exit 0");
        } else {
            EXPECT_EQ(said("end"), "exit 0");
        }
        EXPECT_EQ(said("modes-after"), "as before");
        EXPECT_EQ(said("shown"), "its last line");
        EXPECT_EQ(told.count("hang"), 0u);
    }
}

// ---- a signal whatever the terminal does ----------------------------------------------------

enum class Output {
    STOPPED,   // Ctrl-S: the terminal takes no output until it is let go
    FULL,      // nobody reads the terminal, and it holds all it can
};

struct SignalCase {
    const char* what;
    Output output;
    int signo;
};

// The run has its window on the terminal; then the terminal takes no more output, and a signal is
// sent from outside: the run ends by it at once (well within the hang bound), the terminal has the
// modes it had before the run, and an output that was stopped is stopped still.
TEST(JobControlRuns, ASignalEndsTheRunAtOnceWhateverItsTerminalDoes) {
    const std::vector<SignalCase> cases = {
        {"output stopped, SIGTERM", Output::STOPPED, SIGTERM},
        {"output stopped, SIGINT", Output::STOPPED, SIGINT},
        {"terminal full, SIGTERM", Output::FULL, SIGTERM},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            shell.start(dir.path().string(), "");
            if (!shell.run_holds_terminal()) return;
            if (c.output == Output::STOPPED) {
                shell.output(false);
            } else {
                shell.stop_reading();
                shell.fill();
            }
            ::kill(shell.run(), c.signo);
            shell.wait_for_run("end");
            shell.tell("modes-after", shell.modes_as_before() ? "as before" : "the run's");
            if (c.output == Output::STOPPED) shell.tell("output", shell.output_flows() ? "flows" : "stopped");
        });
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        EXPECT_EQ(said("end"), signalled(c.signo));
        EXPECT_EQ(said("modes-after"), "as before");
        if (c.output == Output::STOPPED) {
            EXPECT_EQ(said("output"), "stopped");
        }
        EXPECT_EQ(told.count("hang"), 0u);
    }
}

// ---- every way of ending gives the terminal back -----------------------------------------------

// How a run with its window on the terminal ends, or stops and then ends.
enum class Ending {
    SIGNAL,              // a signal from another shell, the terminal full
    OUTPUT_STOPPED,      // Ctrl-S, then a signal; the output let go after the end
    CTRL_Z,              // Ctrl-Z (SIGTSTP to the run's group), then bg or fg
    SIGNAL_AFTER_SIGSTOP,// SIGSTOP, the shell's lines unread on the terminal, then SIGTERM and bg
    NORMAL,              // its normal end
};

struct EndingCase {
    const char* what;
    Ending ending;
    int signo = 0;
    bool shell_first = false;     // Ctrl-Z after the shell has taken the terminal (a script of the run's
                                  // process group stopped first)
    bool full = true;             // nobody reads the terminal when the signal or Ctrl-Z comes
    bool then_foreground = false; // fg after Ctrl-Z, else bg
    bool read_when_given_back = false;   // the full terminal read again once Ctrl-Z has given the modes
                                         // back, while the run waits for it to take the leaving
};

// Row by row: the shell's terminal has `min 2` (not the run's own 1); the run takes the terminal
// (its window, raw input); another process clears IXON and sets VTIME (`stty -F <pty> -ixon time
// 5`); then the run ends as the row says, with nobody reading the terminal (its queue full) when the
// signal or Ctrl-Z comes, and the terminal read again afterwards. Whatever the way, the window is
// left, with the cursor shown and the colours reset, and nothing of it follows its leaving; the
// modes are back as they were where they still hold the run's own (icanon, echo, iexten, min), and
// the other's -ixon and VTIME are kept.
//
// A signal in the foreground drops what the full terminal holds (the window's drawing, here the
// test's bytes), so that the leaving fits; in the background it drops nothing (the shell's lines).
// After Ctrl-S and a signal the small process that writes the leaving later holds nothing of the
// terminal: a shell's change of the modes that waits for the terminal (TCSADRAIN) is made at once,
// and Ctrl-C, Ctrl-\ and Ctrl-Z typed before the output is let go (with -ixon they do not let it go)
// neither end nor stop it. A Ctrl-Z that the terminal does not take at once waits for it to take
// the leaving (within half a second): read again then, it shows the leaving before the run stops.
TEST(JobControlRuns, EveryWayOfEndingLeavesTheWindowAndPutsTheModesBack) {
    const std::vector<EndingCase> cases = {
        {"SIGTERM", Ending::SIGNAL, SIGTERM},
        {"SIGINT", Ending::SIGNAL, SIGINT},
        {"SIGHUP", Ending::SIGNAL, SIGHUP},
        {"SIGQUIT", Ending::SIGNAL, SIGQUIT},
        {"Ctrl-S, then SIGTERM", Ending::OUTPUT_STOPPED, SIGTERM},
        {"SIGSTOP, then SIGTERM and bg", Ending::SIGNAL_AFTER_SIGSTOP, SIGTERM},
        {"Ctrl-Z, then bg", Ending::CTRL_Z},
        {"Ctrl-Z, the terminal read again once the modes are back, then bg", Ending::CTRL_Z, 0, false, true, false,
         true},
        {"Ctrl-Z, then fg", Ending::CTRL_Z, 0, false, true, true},
        {"Ctrl-Z after a script of its group stopped first, then bg", Ending::CTRL_Z, 0, true},
        {"Ctrl-Z after a script of its group stopped first, the terminal read, then fg", Ending::CTRL_Z, 0, true,
         false, true},
        {"the normal end", Ending::NORMAL},
    };
    for (const EndingCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        // A Ctrl-Z whose wait for the terminal the shell did not find in time (a loaded machine kept
        // it from looking within the half second) is tried again with a new run, a few times.
        std::optional<Told> seen;
        for (int attempt = 0; attempt < RETRIES_FOR_A_WAIT_NOT_FOUND; ++attempt) {
            seen = in_shell([&](Shell& shell) {
                termios own = shell.modes_before();
                own.c_cc[VMIN] = 2;
                shell.set_modes(own);
                termios expected = shell.modes_before();
                Shell::outside_changes(expected);
                shell.start(dir.path().string(), "");
                if (!shell.run_holds_terminal()) return;
                shell.change_modes_from_outside();
                // What the terminal holds unread when the signal comes: all that it shows from here on.
                std::size_t held_from = 0;
                std::size_t filled = 0;
                if (c.ending == Ending::NORMAL) {
                    shell.wait_for_run("end");
                } else if (c.ending == Ending::OUTPUT_STOPPED) {
                    shell.output(false);
                    ::kill(shell.run(), c.signo);
                    shell.wait_for_run("end");
                    shell.tell("output", shell.output_flows() ? "flows" : "stopped");
                    shell.tell("drain", shell.drain_returns() ? "returns" : "waits");
                    const termios& keys = shell.modes_before();
                    shell.type({static_cast<char>(keys.c_cc[VINTR]), static_cast<char>(keys.c_cc[VQUIT]),
                                static_cast<char>(keys.c_cc[VSUSP])});
                    // The keys reach the terminal's line discipline, which raises their signals, within
                    // a moment; the output is let go after it.
                    ::poll(nullptr, 0, 100);
                    shell.output(true);
                    shell.wait_shown([&] { return shell.window_left(); }, "left-when-let-go");
                } else if (c.ending == Ending::SIGNAL) {
                    held_from = shell.shown().size();
                    shell.stop_reading();
                    filled = shell.fill();
                    ::kill(shell.run(), c.signo);
                    shell.wait_for_run("end");
                    shell.resume_reading();
                } else if (c.ending == Ending::SIGNAL_AFTER_SIGSTOP) {
                    ::kill(-shell.run(), SIGSTOP);
                    if (!WIFSTOPPED(shell.wait_for_run("sigstop"))) return;
                    shell.foreground(false);
                    held_from = shell.show_prompt();
                    shell.stop_reading();
                    filled = shell.fill();
                    ::kill(shell.run(), c.signo);
                    ::kill(-shell.run(), SIGCONT);
                    shell.wait_for_run("end");
                    shell.resume_reading();
                } else {
                    if (c.shell_first) shell.foreground(false);
                    if (c.full) {
                        shell.stop_reading();
                        shell.fill();
                    }
                    ::kill(-shell.run(), SIGTSTP);
                    if (c.read_when_given_back) {
                        if (!shell.wait_until([&] { return !shell.input_raw(); }, "given-back")) return;
                        // Held where it waits for the terminal to take its leaving, the run finds it
                        // read when it goes on; one that has stopped before is not held.
                        const bool held = shell.hold_in_wait_for_room();
                        shell.tell("stopped-before-read", held ? "no" : "yes");
                        shell.resume_reading();
                        if (held) {
                            shell.shown();
                            ::kill(shell.run(), SIGCONT);
                        }
                    }
                    if (!WIFSTOPPED(shell.wait_for_run("ctrl-z"))) return;
                    shell.tell("modes-at-stop", shell.modes_are(expected) ? "as before, the other's changes kept" : "others");
                    shell.resume_reading();
                    if (!c.full || c.read_when_given_back) shell.tell("window-at-stop", shell.window_left() ? "left" : "shown");
                    const std::size_t stop_at = shell.shown().size();
                    shell.foreground(c.then_foreground);
                    ::kill(-shell.run(), SIGCONT);
                    if (WIFSTOPPED(shell.wait_for_run("end"))) return;
                    shell.tell("window-again", drawn_afresh(shell.shown(), stop_at));
                }
                if (filled > 0) {
                    shell.wait_shown([&] { return shell.window_left(); }, "left");
                    shell.tell("held", shell.shown().size() - held_from < filled ? "dropped" : "kept");
                }
                shell.tell("modes-after", shell.modes_are(expected) ? "as before, the other's changes kept" : "others");
                shell.tell("window-after", shell.window_left() ? "left" : "shown");
                shell.tell("after-leaving", shell.after_leaving());
            });
            if (!seen || !c.read_when_given_back || said_in(*seen, "stopped-before-read") == "no" ||
                said_in(*seen, "window-at-stop") == "left")
                break;
        }
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        const bool signalled =
            c.ending == Ending::SIGNAL || c.ending == Ending::OUTPUT_STOPPED || c.ending == Ending::SIGNAL_AFTER_SIGSTOP;
        EXPECT_EQ(said("end"), signalled ? "signal " + std::to_string(c.signo) : "exit 0");
        EXPECT_EQ(said("modes-after"), "as before, the other's changes kept");
        EXPECT_EQ(said("window-after"), "left");
        // After a signal nothing at all; else the run's last line.
        EXPECT_EQ(said("after-leaving"), signalled ? "" : "normal end..");
        if (c.ending == Ending::SIGNAL) {
            EXPECT_EQ(said("held"), "dropped");
        }
        if (c.ending == Ending::SIGNAL_AFTER_SIGSTOP) {
            EXPECT_EQ(said("sigstop"), stopped(SIGSTOP));
            EXPECT_EQ(said("held"), "kept");
        }
        if (c.ending == Ending::OUTPUT_STOPPED) {
            EXPECT_EQ(said("output"), "stopped");
            EXPECT_EQ(said("drain"), "returns");
            EXPECT_EQ(said("left-when-let-go"), "yes");
        }
        if (c.ending == Ending::CTRL_Z) {
            EXPECT_EQ(said("ctrl-z"), stopped(SIGTSTP));
            EXPECT_EQ(said("modes-at-stop"), "as before, the other's changes kept");
            // Read again while it waits (stopped-before-read "no"), or the terminal took the
            // leaving by itself before: either way the leaving comes before the stop.
            if (!c.full || c.read_when_given_back) {
                EXPECT_EQ(said("window-at-stop"), "left");
            }
            EXPECT_EQ(said("window-again"), c.then_foreground ? "yes" : "no");
        }
        expect_shell_ended(told);
    }
}

// ---- stopped, then continued in the background -------------------------------------------------

struct BackgroundStopCase {
    const char* what;
    bool ctrl_z;               // Ctrl-Z (SIGTSTP to the run's group) after the shell has taken the terminal
                               // (a script of the run's group stopped first); else SIGSTOP from outside,
                               // which the run cannot see, and the shell takes the terminal
    bool shell_sets_its_own;   // as bash does when a job stops: it sets the whole of the modes from a copy
                               // of its own, with its prompt's (no line editing, no echo, CR not turned
                               // into NL); else it keeps the modes it finds (dash)
    bool full_at_bg = false;   // nobody reads the terminal from before the stop to the run's end, and no
                               // line is typed: the drawing that waited for room is woken by bg alone
    bool started_from_a_shell = false;   // the shell was started by the session's shell (dash from bash)
    bool under_su = false;     // the run is another user's, who may not open the terminal by its name
};

// The modes that the shell sets as its own at a stop: those it had before the run, with the prompt's.
termios prompt_modes(const Shell& shell) {
    termios modes = shell.modes_before();
    modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL);
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}

// Row by row: the run has its window on the terminal; nobody reads the terminal, which holds all it
// can, and the run's drawing waits for room; the run is stopped as the row says and the shell has
// the terminal, with its modes as the row says; the shell reads the terminal again, and Enter (CR)
// ends a line as the shell's modes have it. Then a line is typed for the shell, and the run is
// continued in the background (bg). There the run draws nothing of its window, also not the rest of
// the drawing that waited for room, and reads none of the keys (the line stays the shell's); it never
// writes over the modes that a shell has set as its own, and gives back its own where the shell has
// kept them, at bg already; it is never stopped by its terminal (exit 0), and leaves its window at its
// end: after the stop the terminal shows the window's leaving and the run's last line, nothing else.
// Where nobody reads the terminal until the run's end, bg alone wakes the drawing that waits for
// room, which then finds the run in the background: the run goes on to its end, and waits there, its
// report closed, for the terminal to take the window's leaving.
TEST(JobControlRuns, InTheBackgroundAfterAStopTheRunDrawsNothingAndWritesNoModesOverTheShells) {
    if (!thread_waits_told()) GTEST_SKIP() << "the system does not tell what a thread waits in";
    const std::vector<BackgroundStopCase> cases = {
        {"SIGSTOP, the shell sets its own modes (bash)", false, true},
        {"SIGSTOP, the shell keeps the modes (dash)", false, false},
        {"Ctrl-Z after the shell has taken the terminal, the shell sets its own modes (bash)", true, true},
        {"Ctrl-Z after the shell has taken the terminal, the shell keeps the modes (dash)", true, false},
        {"SIGSTOP, the shell keeps the modes (dash), nobody reads the terminal until the end", false, false, true},
        {"SIGSTOP, dash started from bash", false, false, false, true},
        {"SIGSTOP, the shell keeps the modes (dash) under su", false, false, false, false, true},
    };
    for (const BackgroundStopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        std::string program;
        if (c.under_su) {
            // The run names its ARC file by the whole path of its folder, which the other user must pass.
            if (const std::string why = why_no_child_as_other_user(OtherUserNeeds::WHOLE_PATHS); !why.empty()) {
                std::printf("[   NOTE   ] %s: skipped: %s\n", c.what, why.c_str());
                continue;
            }
            program = program_copy_in(dir.path(), TALVIREN_EXE);
            ASSERT_TRUE(give_to_other_user(dir.path()));
        }
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            const termios shells = prompt_modes(shell);
            if (c.under_su) shell.as_other_user(program);
            shell.start(dir.path().string(), "");
            if (!shell.run_holds_terminal()) return;
            shell.tell("run-user", shell.run_uid() == ::getuid() ? "the shell's" : "another");
            shell.stop_reading();
            shell.fill();
            if (!shell.wait_until([&] { return shell.run_waits_for_room(); }, "waits-for-room")) return;
            if (c.ctrl_z) {
                shell.foreground(false);
                if (c.shell_sets_its_own) shell.write_modes(shells);
                ::kill(-shell.run(), SIGTSTP);
            } else {
                ::kill(-shell.run(), SIGSTOP);
            }
            if (!WIFSTOPPED(shell.wait_for_run("stop"))) return;
            if (!c.ctrl_z) {
                shell.foreground(false);
                if (c.shell_sets_its_own) shell.write_modes(shells);
            }
            // Whose the terminal's modes are.
            const auto whose = [&] {
                return shell.modes_are(shells) ? "the shell's" : shell.modes_as_before() ? "as before the run" : "others";
            };
            shell.tell("modes-at-stop", whose());
            // Once the run has taken its continuation in the background: whose the modes are.
            const auto continued = [&] {
                ::kill(-shell.run(), SIGCONT);
                shell.wait_shown([&] { return shell.continuation_taken() || shell.run_stopped(); }, "continued");
                shell.tell("modes-at-bg", whose());
            };
            if (c.full_at_bg) {
                continued();
                // The run goes on to its end, where it waits for the terminal to take the window's
                // leaving, its report closed.
                shell.wait_shown(
                    [&] {
                        return shell.run_waits_for_room() || shell.program_thread_waits_where_stopped() ||
                               shell.run_stopped();
                    },
                    "waits-again");
                shell.tell("report-while-it-waits", shell.holds_file(dir.file("TALVIREN.OUT")) ? "open" : "closed");
                shell.resume_reading();
                long reads_at_end = -1;
                shell.wait_for_end("end", reads_at_end);
                shell.tell("modes-after", whose());
                shell.tell("window-after", shell.window_left() ? "left" : "shown");
                return;
            }
            shell.resume_reading();
            shell.type("x\r");
            shell.tell("line-at-stop", spelt(shell.line_read()));
            shell.type("y\r");
            // All that the terminal shows before bg (its echo of the lines too) read.
            const std::size_t prompt_at = shell.show_prompt();
            const long reads_at_bg = shell.reads_so_far();
            continued();
            long reads_at_end = -1;
            shell.wait_for_end("end", reads_at_end);
            const long reads = reads_at_end - reads_at_bg;
            if (reads_at_bg < 0 || reads_at_end < 0) shell.tell("reads-in-background", "not counted here");
            else shell.tell("reads-in-background", reads < 100 ? "a handful" : std::to_string(reads));
            shell.tell("input-left", spelt(shell.input_left()));
            shell.tell("modes-after", whose());
            shell.tell("window-after", shell.window_left() ? "left" : "shown");
            shell.tell("after-stop", without_leaving(shell.shown().substr(prompt_at)));
        }, c.started_from_a_shell);
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        const std::string modes = c.shell_sets_its_own ? "the shell's" : "as before the run";
        // The shell's modes, or the run's where SIGSTOP kept it from giving them back.
        EXPECT_EQ(said("modes-at-stop"),
                  c.shell_sets_its_own ? "the shell's" : c.ctrl_z ? "as before the run" : "others");
        EXPECT_EQ(said("stop"), stopped(c.ctrl_z ? SIGTSTP : SIGSTOP));
        EXPECT_EQ(said("run-user"), c.under_su && ::getuid() == 0 ? "another" : "the shell's");
        // Given back at bg already, where the shell kept them.
        EXPECT_EQ(said("modes-at-bg"), modes);
        EXPECT_EQ(said("end"), "exit 0");
        EXPECT_EQ(said("modes-after"), modes);
        EXPECT_EQ(said("window-after"), "left");
        expect_shell_ended(told);
        if (c.full_at_bg) {
            // bg woke the drawing that waited for room: it found the run in the background and gave
            // up, and the run went on to its end.
            EXPECT_EQ(said("report-while-it-waits"), "closed");
            continue;
        }
        // Enter ends the line for the shell: as it comes (the shell's -icrnl), or turned into NL.
        const std::string enter = c.shell_sets_its_own ? "<CR>" : "<NL>";
        EXPECT_EQ(said("line-at-stop"), "x" + enter);
        if (said("reads-in-background") != "not counted here") {
            EXPECT_EQ(said("reads-in-background"), "a handful");
        }
        EXPECT_EQ(said("input-left"), "y" + enter);
        EXPECT_EQ(said("after-stop"), "normal end..");
    }
}

// ---- two runs on one terminal -------------------------------------------------------------------

struct TwoRunsCase {
    const char* what;
    bool shell_sets_its_own;   // bash: at the stop it sets its prompt's modes from a copy of its own,
                               // and before the next job the modes it had before the run; else dash,
                               // which keeps the modes it finds
    bool second_is_a_run;      // the program started at the prompt is a run; else another program
                               // that leaves the terminal as it is (sleep)
    bool first_killed = false; // A is killed with SIGKILL instead of stopped, and B runs to its end
};

// The terminal's mark slots (VEOL2, VEOL) as MODES hold them, in hexadecimal.
std::string mark_slots(const termios& modes) {
    char text[16];
    std::snprintf(text, sizeof text, "%02x %02x", modes.c_cc[VEOL2], modes.c_cc[VEOL]);
    return text;
}

// Row by row: run A takes the terminal; its group is stopped with SIGSTOP from another shell (A
// cannot give the terminal back); the shell takes the terminal as the row says and starts another
// program in the foreground: run B, held at its next screen write by Ctrl-S, or a program that
// leaves the terminal as it is. Then A's group is continued from the other shell while B runs, and
// A takes its continuation in the background. A never takes B's modes for its own: B keeps its
// raw input and Esc ends it. Where nothing took the terminal after A, A gives its modes back then:
// the shell's prompt has line editing and echo again. Once both have ended the mark slots hold
// what they held before the runs; also where A was killed with SIGKILL, which leaves its mark, and B
// ran to its end after it.
TEST(JobControlRuns, TwoRunsOnOneTerminalEachKnowOnlyTheirOwnModes) {
    if (!thread_waits_told()) GTEST_SKIP() << "the system does not tell what a thread waits in";
    const std::vector<TwoRunsCase> cases = {
        {"SIGSTOP, bash, a second run", true, true},
        {"SIGSTOP, dash, a second run", false, true},
        {"SIGSTOP, dash, another program (sleep)", false, false},
        {"SIGKILL, dash, a second run", false, true, true},
    };
    for (const TwoRunsCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir first;
        TempDir second;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(first));
        ASSERT_NO_FATAL_FAILURE(copy_long_example(second));
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            const termios before = shell.modes_before();
            shell.start(first.path().string(), "");
            const pid_t a = shell.run();
            if (!shell.run_holds_terminal()) return;
            const termios a_modes = shell.modes_now();
            ::kill(-a, c.first_killed ? SIGKILL : SIGSTOP);
            if (!WIFSTOPPED(shell.wait_for_run("stop-a")) && !c.first_killed) return;
            shell.foreground(false);
            if (c.shell_sets_its_own) {
                shell.write_modes(prompt_modes(shell));
                shell.write_modes(before);
            }
            const termios found = shell.modes_now();
            const std::size_t b_from = shell.shown().size();
            termios b_modes{};
            if (c.second_is_a_run) {
                shell.start(second.path().string(), "");
                if (!shell.wait_until(
                        [&] {
                            const std::size_t entered = shell.shown().find(ENTER_WINDOW, b_from);
                            return entered != std::string::npos &&
                                   shell.shown().find("m*", entered) != std::string::npos && shell.input_raw() &&
                                   !shell.modes_are(found);
                        },
                        "b-taken"))
                    return;
                b_modes = shell.modes_now();
                shell.tell("marks", mark_slots(a_modes) == mark_slots(b_modes) ? "the same" : "not the same");
                if (c.first_killed) shell.wait_for_run("end-b");
            }
            termios a_unmarked = a_modes;
            for (const int slot : {VEOL2, VEOL}) a_unmarked.c_cc[slot] = before.c_cc[slot];
            // How the modes are once both have ended.
            const auto tell_modes_after = [&] {
                const std::string marks = mark_slots(shell.modes_now());
                shell.tell("marks-after", marks == mark_slots(before) ? "as before" : marks);
                shell.tell("modes-after", shell.modes_as_before()           ? "as before"
                                          : shell.modes_are(a_unmarked) ? "a's without its mark"
                                                                        : "others");
            };
            if (c.first_killed) {
                tell_modes_after();
                return;
            }
            if (c.second_is_a_run) {
                shell.output(false);
                if (!shell.wait_until([&] { return shell.run_waits_for_room(); }, "b-held")) return;
            } else {
                shell.start_other_program();
            }
            const pid_t b = shell.started().back();
            shell.follow(a);
            ::kill(-a, SIGCONT);
            // A run that has ended by then has taken it too.
            shell.wait_shown([&] { return shell.continuation_taken() || shell.run_stopped(); }, "continued");
            if (c.second_is_a_run) {
                shell.tell("modes-while-b-runs", shell.modes_are(b_modes) ? "b's" : "others");
                shell.follow(b);
                const long reads = shell.reads_so_far();
                shell.type("\x1b");
                if (shell.modes_are(b_modes))
                    shell.wait_until([&] { return shell.keys_taken(reads); }, "esc-read");
                shell.output(true);
                shell.wait_for_run("end-b");
            } else {
                shell.tell("modes-while-b-runs", shell.modes_are(before) ? "as before the run" : "others");
                ::kill(b, SIGKILL);
                ::waitpid(b, nullptr, 0);
            }
            shell.follow(a);
            shell.wait_for_run("end-a");
            tell_modes_after();
        });
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        // Runs whose process ids are less than 169 apart (as here, unless many processes start
        // meanwhile) choose different marks; farther apart one pair in 169 chooses the same, as the
        // guide says, and nothing tells them apart then.
        if (said("marks") == "the same" && std::abs(std::stol(said("run-2")) - std::stol(said("run"))) >= 169) {
            std::printf("[   NOTE   ] %s: the two runs chose the same mark\n", c.what);
            continue;
        }
        EXPECT_EQ(said("marks"), c.second_is_a_run ? "not the same" : "(nothing)");
        if (c.first_killed) {
            // Only kill -9 leaves a mark, and the next run takes it away.
            EXPECT_EQ(said("stop-a"), signalled(SIGKILL));
            EXPECT_EQ(said("end-b"), "exit 0");
        } else {
            EXPECT_EQ(said("stop-a"), stopped(SIGSTOP));
            EXPECT_EQ(said("end-a"), "exit 0");
            EXPECT_EQ(said("modes-while-b-runs"), c.second_is_a_run ? "b's" : "as before the run");
            if (c.second_is_a_run) {
                EXPECT_EQ(said("end-b"), "exit 101");
            }
        }
        EXPECT_EQ(said("marks-after"), "as before");
        // bash's own modes and the modes given back by A are those before the runs; under dash B
        // gives back what it found, A's modes without A's mark.
        EXPECT_EQ(said("modes-after"), c.shell_sets_its_own || !c.second_is_a_run ? "as before" : "a's without its mark");
        expect_shell_ended(told);
    }
}

// ---- the foreground taken and given back without a signal ---------------------------------------

// The run's drawing waits for room on a terminal that nobody reads; the shell takes the terminal's
// foreground (no signal: the run goes on) and reads the terminal, so that the drawing finds the run
// in the background and drops what remains of it; then the shell gives the foreground back, again
// without a signal. The window no longer counts as drawn: the run's next drawing enters the window
// and draws it afresh before anything else. Where the run reached its end meanwhile (it drew nothing
// more in the foreground), it is tried again with a new run.
TEST(JobControlRuns, ADrawingDroppedInTheBackgroundIsDrawnAfreshInTheForeground) {
    if (!thread_waits_told()) GTEST_SKIP() << "the system does not tell what a thread waits in";
    std::optional<Told> seen;
    for (int attempt = 0; attempt < RETRIES_FOR_A_WAIT_NOT_FOUND; ++attempt) {
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        seen = in_shell([&](Shell& shell) {
            shell.start(dir.path().string(), "");
            if (!shell.run_holds_terminal()) return;
            shell.stop_reading();
            shell.fill();
            if (!shell.wait_until([&] { return shell.run_waits_for_room(); }, "waits-for-room")) return;
            shell.foreground(false);
            const pid_t drawing = shell.thread_waiting_for_room();
            const long writes = shell.writes_of_thread(drawing);
            if (writes < 0) {
                shell.tell("writes", "not counted here");
                return;
            }
            shell.resume_reading();
            // The drawing looks whether the run is in the background before each of its writes, and
            // its thread writes nothing else before that look: once the thread writes again (its data
            // file, at the latest), the look was made while the shell held the terminal, and what
            // remained of the drawing has been dropped. Leaving the wait for room is not enough: the
            // look may come after the shell has given the terminal back.
            if (!shell.wait_until([&] { return shell.writes_of_thread(drawing) > writes; }, "dropped")) return;
            // All that the terminal held read first.
            const std::size_t at = shell.show_prompt();
            shell.foreground(true);
            shell.wait_for_run("end");
            const std::string after = shell.shown().substr(at);
            std::string drawn = without_leaving(after);
            const std::size_t last_line = drawn.rfind("normal end\r\n");
            if (last_line != std::string::npos) drawn.erase(last_line);
            shell.tell("drawn-in-foreground", drawn.empty() ? "nothing" : drawn_afresh(after, 0));
            shell.tell("window-after", shell.window_left() ? "left" : "shown");
        });
        if (!seen || said_in(*seen, "drawn-in-foreground") != "nothing") break;
    }
    if (!seen) GTEST_SKIP() << "no pseudo-terminal";
    const Told& told = *seen;
    const auto said = [&told](const std::string& name) { return said_in(told, name); };
    if (said("writes") == "not counted here") GTEST_SKIP() << "the system does not count a thread's writes";
    SCOPED_TRACE(all_told(told));
    EXPECT_EQ(said("end"), "exit 0");
    EXPECT_EQ(said("drawn-in-foreground"), "yes");
    EXPECT_EQ(said("window-after"), "left");
    expect_shell_ended(told);
}

// ---- a run that waits for a key ----------------------------------------------------------------

// A run without DEVICE.CNF says so in its window and waits for a key (at most 100 s), drawing
// nothing meanwhile. Ctrl-Z gives the terminal back. `fg` takes it again at once, before anything
// else draws: raw input, and the window entered and drawn afresh, so that a key typed then ends the
// wait. `bg` (after a line typed in the shell) lets the run go on at once, as without a terminal: it
// reads none of the shell's keys and ends with the exit status of the missing DEVICE.CNF.
TEST(JobControlRuns, ARunWaitingForAKeyIsTakenAgainByFgAndWaitsForNothingAfterBg) {
    for (const bool then_foreground : {true, false}) {
        SCOPED_TRACE(then_foreground ? "fg" : "bg");
        TempDir dir;
        ASSERT_NO_FATAL_FAILURE(copy_long_example(dir));
        fs::remove(dir.path() / "DEVICE.CNF");
        const std::optional<Told> seen = in_shell([&](Shell& shell) {
            shell.start(dir.path().string(), "");
            const std::string waits = "Press any key to continue";
            if (!shell.wait_until([&] { return shell.shown().find(waits) != std::string::npos && shell.input_raw(); },
                                  "waiting"))
                return;
            ::kill(-shell.run(), SIGTSTP);
            if (!WIFSTOPPED(shell.wait_for_run("ctrl-z"))) return;
            shell.tell("modes-at-stop", shell.modes_as_before() ? "as before" : "the run's");
            shell.tell("window-at-stop", shell.window_left() ? "left" : "shown");
            const std::size_t stop_at = shell.shown().size();
            if (then_foreground) {
                shell.foreground(true);
                ::kill(-shell.run(), SIGCONT);
                if (!shell.wait_until(
                        [&] { return shell.shown().find(ENTER_WINDOW, stop_at) != std::string::npos && shell.input_raw(); },
                        "taken-again"))
                    return;
                shell.tell("taken-again", "yes");
                shell.type("x");
            } else {
                shell.foreground(false);
                shell.type("x\n");
                ::kill(-shell.run(), SIGCONT);
            }
            if (WIFSTOPPED(shell.wait_for_run("end"))) return;
            shell.tell("modes-after", shell.modes_as_before() ? "as before" : "the run's");
            shell.tell("window-after", shell.window_left() ? "left" : "shown");
            if (!then_foreground) shell.tell("input-left", shell.input_left() == "x\n" ? "the line" : "not the line");
        });
        if (!seen) GTEST_SKIP() << "no pseudo-terminal";
        const Told& told = *seen;
        const auto said = [&told](const std::string& name) { return said_in(told, name); };
        SCOPED_TRACE(all_told(told));
        EXPECT_EQ(said("ctrl-z"), stopped(SIGTSTP));
        EXPECT_EQ(said("modes-at-stop"), "as before");
        EXPECT_EQ(said("window-at-stop"), "left");
        if (then_foreground) {
            EXPECT_EQ(said("taken-again"), "yes");
        } else {
            EXPECT_EQ(said("input-left"), "the line");
        }
        EXPECT_EQ(said("end"), "exit 1");
        EXPECT_EQ(said("modes-after"), "as before");
        EXPECT_EQ(said("window-after"), "left");
        expect_shell_ended(told);
    }
}

}  // namespace
}  // namespace ruvo::test
