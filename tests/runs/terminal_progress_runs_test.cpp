// The real program with a terminal as its progress file (a pseudo-terminal that the test holds):
// whatever name leads to the terminal, the run writes it through a descriptor of its own that never
// waits, skips a text that the terminal does not take at once, and leaves the descriptor that it
// shares with the shell as it found it. A run in the background of its terminal skips the texts and
// is never stopped. Each run is killed when it has not ended in time, so a run that waits fails the
// test instead of holding it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_run.hpp"
#include "support/other_user.hpp"
#include "support/placed_descriptors.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path EXAMPLE = TALVIREN_EXAMPLE_DIR;
// Case c runs for about a second (far longer under a sanitizer on a loaded machine): long enough to
// be signalled after its first text; its limit only tells a hang.
const fs::path CASE_C = fs::path(TALVIREN_BENCH_CASES_DIR) / "c";
constexpr auto CASE_C_LIMIT = std::chrono::seconds(600);

// The folder FROM (its files, not its folders) in a new directory, with LINE added to DEVICE.CNF.
void copy_run(const fs::path& from, const TempDir& to, const std::string& line) {
    for (const fs::directory_entry& e : fs::directory_iterator(from))
        if (e.is_regular_file())
            to.write(e.path().filename().string(),
                     read_text(e.path()) + (e.path().filename() == "DEVICE.CNF" ? line : std::string()));
}

// In a child: the program in DIRECTORY, standard output and error to OUT.TXT and ERR.TXT there, the
// terminal descriptor TERMINAL on descriptor HOLDER (0 or 3; standard input from /dev/null when 3).
[[noreturn]] void exec_program(const std::string& directory, int terminal, int holder) {
    const int in = holder == STDIN_FILENO ? terminal : ::open("/dev/null", O_RDONLY);
    const int out = ::open((directory + "/OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((directory + "/ERR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}, {terminal, holder}}) ||
        ::chdir(directory.c_str()) != 0)
        ::_exit(127);
    ::setenv("TERM", "dumb", 1);
    char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};
    ::execve(TALVIREN_EXE, argv, environ);
    ::_exit(127);
}

pid_t start_program(const TempDir& dir, int terminal, int holder) {
    const pid_t child = ::fork();
    if (child == 0) exec_program(dir.path().string(), terminal, holder);
    return child;
}


// The data file of the bundled example run without a progress file (made once).
const std::string& example_data() {
    static const std::string data = [] {
        TempDir plain;
        copy_run(EXAMPLE, plain, "");
        const int terminal = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(shell_status_within(start_program(plain, terminal, STDIN_FILENO), HANG_LIMIT), 0) << plain.read("ERR.TXT");
        ::close(terminal);
        return plain.read("EXAMPLE.DAT");
    }();
    return data;
}

enum class Output {
    STOPPED,   // Ctrl-S: the terminal takes no output until it is let go
    FULL,      // nobody reads it, and it holds all it can
    READ,      // the test reads what comes, and ends the run with SIGTERM after its first text
};

struct TerminalCase {
    const char* what;
    std::string name;   // the progress file of DEVICE.CNF ("": the terminal's own path)
    int holder;         // the descriptor that holds the terminal for reading and writing
    Output output;
};

// Row 3: the bundled example (case c for the signalled run) with its progress on a terminal that
// the run was started with, held as an interactive shell holds it. Each run ends within its bound,
// with the data of the run without progress, and the flags of the descriptor that the run shared
// stay as they were, at the normal end and after SIGTERM.
TEST(TerminalProgressRuns, ATerminalNeverHoldsTheRunNorHasTheSharedDescriptorChanged) {
    const std::vector<TerminalCase> cases = {
        {"its own path, held on standard input, output stopped", "", STDIN_FILENO, Output::STOPPED},
        {"/dev/fd/3 of a terminal on descriptor 3, output stopped", "/dev/fd/3", 3, Output::STOPPED},
        {"/proc/self/fd/0, a terminal that nobody reads", "/proc/self/fd/0", STDIN_FILENO, Output::FULL},
        {"its own path, SIGTERM after the first text", "", STDIN_FILENO, Output::READ},
    };
    for (const TerminalCase& c : cases) {
        SCOPED_TRACE(c.what);
        PseudoTerminal pty;
        if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
        const int terminal = pty.open_slave(O_RDWR);
        ASSERT_GE(terminal, 0);
        const int flags = ::fcntl(terminal, F_GETFL);
        if (c.output == Output::STOPPED) {
            ASSERT_EQ(::tcflow(terminal, TCOOFF), 0);
        }
        if (c.output == Output::FULL) pty.fill();
        const bool signalled = c.output == Output::READ;
        TempDir dir;
        copy_run(signalled ? CASE_C : EXAMPLE, dir, "PROGRESS,YES," + (c.name.empty() ? pty.slave() : c.name) + "\n");
        const pid_t run = start_program(dir, terminal, c.holder);
        ASSERT_GT(run, 0);
        if (signalled) {
            EXPECT_TRUE(pty.shows_within(CASE_C_LIMIT)) << "no text came";
            ::kill(run, SIGTERM);
            EXPECT_EQ(shell_status_within(run, CASE_C_LIMIT), 128 + SIGTERM) << dir.read("ERR.TXT");
        } else {
            const int status = shell_status_within(run, HANG_LIMIT);
            EXPECT_EQ(status, 0) << "the run did not end by itself within " << HANG_LIMIT.count() << " s\n"
                                 << dir.read("ERR.TXT");
            if (status == 0) {
                EXPECT_TRUE(dir.read("EXAMPLE.DAT") == example_data());
                EXPECT_EQ(dir.read("ERR.TXT").find("PRGRSS>"), std::string::npos) << dir.read("ERR.TXT");
            }
        }
        EXPECT_EQ(::fcntl(terminal, F_GETFL), flags);
        ::close(terminal);
    }
}

// A run in a process group of its own, in the background of its controlling terminal (a
// pseudo-terminal with TOSTOP set, as under `stty tostop`): it ends at its normal end, is not
// stopped by SIGTTOU, and the terminal gets none of its texts. The session's leader reports a run
// that was stopped as 128 + the stopping signal.
TEST(TerminalProgressRuns, ARunInTheBackgroundOfItsTerminalSkipsTheTextsAndIsNeverStopped) {
    PseudoTerminal pty;
    if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
    TempDir dir;
    copy_run(EXAMPLE, dir, "PROGRESS,YES," + pty.slave() + "\n");
    const std::string& plain = example_data();
    int told[2];
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const pid_t leader = ::fork();
    ASSERT_GE(leader, 0);
    if (leader == 0) {
        // A new session whose controlling terminal is the pseudo-terminal, its foreground group the
        // leader's own.
        const int terminal = ::setsid() < 0 ? -1 : pty.open_slave(O_RDWR);
        struct termios modes {};
        if (terminal < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0 || ::tcgetattr(terminal, &modes) != 0) ::_exit(125);
        modes.c_lflag |= TOSTOP;
        if (::tcsetattr(terminal, TCSANOW, &modes) != 0) ::_exit(125);
        const pid_t run = ::fork();
        if (run == 0) {
            if (::setpgid(0, 0) != 0) ::_exit(125);
            exec_program(dir.path().string(), terminal, STDIN_FILENO);
        }
        ::setpgid(run, run);
        if (run < 0 || ::write(told[1], &run, sizeof run) != sizeof run) ::_exit(125);
        int status = 0;
        if (::waitpid(run, &status, WUNTRACED) != run) ::_exit(125);
        if (WIFSTOPPED(status)) {
            ::kill(run, SIGKILL);
            ::_exit(128 + WSTOPSIG(status));
        }
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    ::close(told[1]);
    pid_t run = -1;
    const bool started = ::read(told[0], &run, sizeof run) == sizeof run;
    ::close(told[0]);
    const int status = shell_status_within(leader, HANG_LIMIT);
    if (status == -1 && started) ::kill(run, SIGKILL);
    EXPECT_NE(status, 128 + SIGTTOU) << "the run was stopped by SIGTTOU";
    EXPECT_EQ(status, 0) << dir.read("ERR.TXT");
    EXPECT_TRUE(dir.read("EXAMPLE.DAT") == plain);
    EXPECT_EQ(dir.read("ERR.TXT").find("PRGRSS>"), std::string::npos) << dir.read("ERR.TXT");
    EXPECT_EQ(pty.shown(), "");
}

// ---- a terminal that the run may not open ----------------------------------------------------------

// In a child: a session of its own (CONTROLLING, unless -1, its controlling terminal), standard
// input from /dev/null, output to OUT.TXT in DIRECTORY and error to ERRORS (-1: ERR.TXT there),
// then, as the other user (support/other_user.hpp) where AS_OTHER_USER, PROGRAM (a whole path, or
// one relative to DIRECTORY).
pid_t start_in_session(const std::string& directory, const char* program, int controlling, int errors,
                       bool as_other_user = false) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open((directory + "/OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = errors >= 0 ? errors : ::open((directory + "/ERR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (::setsid() < 0 || (controlling >= 0 && ::ioctl(controlling, TIOCSCTTY, 0) != 0) ||
        !place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}}) ||
        ::chdir(directory.c_str()) != 0)
        ::_exit(126);
    if (as_other_user && !become_other_user()) ::_exit(126);
    ::setenv("TERM", "dumb", 1);
    char* const argv[] = {const_cast<char*>(program), nullptr};
    ::execve(program, argv, environ);
    ::_exit(127);
}

// Worked job 1 run as nobody, whose controlling terminal is one of root's terminals (mode 620, as
// after su) and whose progress file is another of root's: the run may open neither by its name,
// and /dev/tty, which it may open, is the other terminal. Neither terminal gets a text. The run
// starts from a copy of the program in its folder, by a path relative to that folder, so that
// nobody needs to reach nothing above it.
TEST(TerminalProgressRuns, AnotherUsersTerminalThatIsNotTheRunsOwnGetsNoTextNorDoesItsOwn) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may run the program as another user";
    if (const std::string why = why_no_child_as_other_user(); !why.empty()) GTEST_SKIP() << why;
    PseudoTerminal own, named;
    if (!own.open() || !named.open()) GTEST_SKIP() << "no pseudo-terminal";
    for (const PseudoTerminal* pty : {&own, &named}) {
        ASSERT_EQ(::chown(pty->slave().c_str(), 0, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(pty->slave().c_str(), 0620), 0);
    }
    TempDir dir;
    // A job that reads its files by the names of its folder, as nobody may.
    copy_run(EXAMPLE / "regular-piston", dir, "PROGRESS,YES," + named.slave() + "\n");
    const std::string program = program_copy_in(dir.path(), TALVIREN_EXE);
    ASSERT_TRUE(give_to_other_user(dir.path()));
    const int terminal = own.open_slave(O_RDWR);
    ASSERT_GE(terminal, 0);
    const pid_t run = start_in_session(dir.path().string(), program.c_str(), terminal, -1, true);
    ASSERT_GE(run, 0);
    ::close(terminal);
    std::string shown;
    const int status = shell_status_within(run, HANG_LIMIT, [&] {
        pollfd ready[2] = {{own.master(), POLLIN, 0}, {named.master(), POLLIN, 0}};
        ::poll(ready, 2, 5);
        shown += own.shown() + named.shown();
    });
    shown += own.shown() + named.shown();
    const std::string err = dir.read("ERR.TXT");
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(shown, "") << "a terminal showed texts";
    EXPECT_NE(err.find(" cannot be opened; the progress text is skipped."), std::string::npos) << err;
}

// ---- a name that leads to another terminal ---------------------------------------------------------

// The progress file is a link to a terminal that cannot be opened yet (a pseudo-terminal that its
// maker has not unlocked): the first text is told as not opened, and each later one tries afresh.
// Then the link is made to lead to another terminal: the run opens the name anew, finds another
// terminal than the one that it checked, and writes nothing there. Standard error is a small pipe
// that the test stops reading once the first failure is told, so that the run waits there until
// the link has changed.
TEST(TerminalProgressRuns, ANameThatLeadsToAnotherTerminalAtItsOpenGetsNoText) {
    const int locked = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (locked < 0 || ::grantpt(locked) != 0 || ::ptsname(locked) == nullptr) GTEST_SKIP() << "no pseudo-terminal";
    const std::string locked_slave = ::ptsname(locked);
    PseudoTerminal other;
    if (!other.open()) GTEST_SKIP() << "no pseudo-terminal";
    TempDir dir;
    copy_run(EXAMPLE, dir, "PROGRESS,YES,TTY\n");
    const fs::path link = dir.path() / "TTY";
    fs::create_symlink(locked_slave, link);
    int errors[2];
    ASSERT_EQ(::pipe2(errors, O_CLOEXEC), 0);
    ASSERT_GE(::fcntl(errors[0], F_SETPIPE_SZ, 4096), 0);
    const pid_t run = start_in_session(dir.path().string(), TALVIREN_EXE, -1, errors[1]);
    ASSERT_GE(run, 0);
    ::close(errors[1]);
    std::string told;
    bool changed = false;
    std::string shown;
    const int status = shell_status_within(run, HANG_LIMIT, [&] {
        pollfd ready[2] = {{errors[0], POLLIN, 0}, {other.master(), POLLIN, 0}};
        ::poll(ready, 2, 5);
        if ((ready[0].revents & (POLLIN | POLLHUP)) != 0) {
            char buffer[256];
            const ssize_t n = ::read(errors[0], buffer, sizeof buffer);
            if (n > 0) told.append(buffer, static_cast<std::size_t>(n));
        }
        if (!changed && told.find("PRGRSS>") != std::string::npos && told.find('\n', told.find("PRGRSS>")) != std::string::npos) {
            // The link changed while the run waits for its standard error.
            const fs::path changing = dir.path() / "TTY.NEW";
            fs::create_symlink(other.slave(), changing);
            fs::rename(changing, link);
            changed = true;
        }
        shown += other.shown();
    });
    shown += other.shown();
    ::close(errors[0]);
    ::close(locked);
    EXPECT_TRUE(changed) << told;
    EXPECT_EQ(status, 0) << told;
    EXPECT_EQ(shown, "") << "the other terminal showed texts";
}

}  // namespace
}  // namespace ruvo::test
