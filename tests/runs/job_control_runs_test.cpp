// The real program on a pseudo-terminal, run by a small job-control shell of the test's own: the
// terminal is the controlling terminal of a session that the shell leads, and the shell starts the
// run in a process group of its own, in the foreground, with its window (TERM not dumb) and its
// keyboard there. Ctrl-Z gives the terminal back as the run found it and stops the run; in the
// background nothing of the terminal stops it (a line typed in the shell, its window under `stty
// tostop`, its end) and SIGTERM ends it; in the foreground again it takes the terminal back. A
// signal ends the run at once whatever its terminal does: output stopped with Ctrl-S, or a terminal
// that nobody reads.
//
// The shell holds the run where it must be caught (the terminal's output stopped, so that the run
// waits at its next screen write) instead of counting on its time. It tells the test what it saw,
// one line each; the test kills it and the run when they have not ended within the hang bound.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// Only a guard against a hang: each shell ends in well under a second.
constexpr auto HANG_BOUND = std::chrono::seconds(90);

const fs::path EXAMPLE = TALVIREN_EXAMPLE_DIR;

// What the run draws on its terminal to enter and leave its window (the alternate screen), and the
// pieces of the leaving: colours reset, the cursor shown.
constexpr std::string_view ENTER_WINDOW = "\x1b[?1049h";
constexpr std::string_view LEAVE_WINDOW = "\x1b[?1049l";
constexpr std::string_view CURSOR_SHOWN = "\x1b[?25h";
constexpr std::string_view COLOURS_RESET = "\x1b[0m";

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
            ::setenv("TERM", "xterm", 1);
            char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};
            ::execve(TALVIREN_EXE, argv, environ);
            ::_exit(127);
        }
        if (run_ < 0) ::_exit(125);
        ::setpgid(run_, run_);
        if (in_foreground) ::tcsetpgrp(terminal_, run_);
        tell("run", std::to_string(run_));
    }
    pid_t run() const { return run_; }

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
    // Writes to the terminal until it takes no more.
    void fill() const {
        const int fd = ::open(::ptsname(master_), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        const std::string block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        if (fd >= 0) ::close(fd);
    }
    // Keys typed on the terminal.
    void type(const std::string& keys) const {
        if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) ::_exit(125);
    }
    // The terminal's foreground: the run's group or the shell's own.
    void foreground(bool run) const { ::tcsetpgrp(terminal_, run ? run_ : ::getpgrp()); }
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
    std::string shown_;
    bool reading_ = true;
};

// What the shell saw, by name.
using Told = std::map<std::string, std::string>;

// Runs SCRIPT as the shell of a new session on a new pseudo-terminal, in a child of the test, with
// the program in DIRECTORY; what it told, or nothing (a skip) when the system has no
// pseudo-terminal. A shell that has not ended within the hang bound is killed, with its run.
std::optional<Told> in_shell(const std::function<void(Shell&)>& script) {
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
        Shell session(master, terminal, told_write);
        script(session);
        if (session.run() > 0) ::kill(-session.run(), SIGKILL);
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
        if (told.count("run") != 0) ::kill(-std::stoi(told["run"]), SIGKILL);
        ::kill(shell, SIGKILL);
    }
    int status = 0;
    ::waitpid(shell, &status, 0);
    if (ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) told["shell"] = told_status(status);
    return told;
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
        const auto said = [&told](const std::string& name) { return told.count(name) ? told.at(name) : "(nothing)"; };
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
        EXPECT_EQ(told.count("hang"), 0u);
        EXPECT_EQ(told.count("shell"), 0u);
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
        const auto said = [&told](const std::string& name) { return told.count(name) ? told.at(name) : "(nothing)"; };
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
        const auto said = [&told](const std::string& name) { return told.count(name) ? told.at(name) : "(nothing)"; };
        SCOPED_TRACE(all_told(told));
        EXPECT_EQ(said("end"), signalled(c.signo));
        EXPECT_EQ(said("modes-after"), "as before");
        if (c.output == Output::STOPPED) {
            EXPECT_EQ(said("output"), "stopped");
        }
        EXPECT_EQ(told.count("hang"), 0u);
    }
}

}  // namespace
}  // namespace ruvo::test
