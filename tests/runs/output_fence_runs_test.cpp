// Where the outputs of a run may go, in whole runs: nothing is ever written onto a block device,
// whichever name or descriptor leads there (the report and the error file stop, the debug file
// gets its box, a progress name costs one line); a terminal that the run may not open by its name
// but that is its controlling terminal gets the progress texts through /dev/tty; and no open makes
// a terminal the run's controlling terminal. The real program runs in a child process that the
// test kills when it has not ended in time: a run that waits fails the test instead of holding it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/loop.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Ruvogen/report.hpp"
#include "main_sequence.hpp"
#include "platform/units.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/other_user.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path EXAMPLE = TALVIREN_EXAMPLE_DIR;
// A run that does not wait ends in well under a second; one that waits never does.
constexpr auto RUN_LIMIT = std::chrono::seconds(60);
// Descriptors from this number up are free of the ones a child places (0 to 3).
constexpr int ABOVE_PLACED = 10;

// FD moved to a number above those that a child places; -1 stays -1.
int moved_up(int fd) { return fd < 0 ? -1 : ::fcntl(fd, F_DUPFD_CLOEXEC, ABOVE_PLACED); }

// The example folder (its files, not its folders) in DIR; DEVICE.CNF takes DEVICE_CNF in place of
// its OUTPUT line when that is one, else after its lines, and the command file begins with
// COMMAND_HEAD.
void copy_example(const TempDir& dir, const std::string& device_cnf = {}, const std::string& command_head = {}) {
    for (const fs::directory_entry& e : fs::directory_iterator(EXAMPLE)) {
        if (!e.is_regular_file()) continue;
        std::string text = read_text(e.path());
        const std::string name = e.path().filename().string();
        if (name == "DEVICE.CNF" && device_cnf.rfind("OUTPUT,", 0) == 0) {
            const std::size_t line = text.find("\nOUTPUT,");
            text.replace(line + 1, text.find('\n', line + 1) - line, device_cnf);
        } else if (name == "DEVICE.CNF") {
            text += device_cnf;
        } else if (name == "TALVIREN.KDF") {
            text = command_head + text;
        }
        dir.write(name, text);
    }
}

// How the child that runs the program is set up.
struct ChildSetup {
    // The program: a whole path, or a name relative to the run's folder, the child's working folder.
    std::string program = TALVIREN_EXE;
    std::vector<std::string> arguments;
    int input = -1;    // the descriptor for standard input (-1: /dev/null)
    int third = -1;    // the descriptor placed as 3 (-1: none)
    // In the child, after the descriptors are placed and before the program starts: false ends
    // the child with status 125.
    bool (*before_exec)(int terminal) = nullptr;
    int terminal = -1;   // handed to BEFORE_EXEC
};

// In a child: the program in DIRECTORY, standard output and error to OUT.TXT and ERR.TXT there.
[[noreturn]] void exec_program(const std::string& directory, const ChildSetup& setup) {
    const int in = moved_up(setup.input >= 0 ? setup.input : ::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int out = moved_up(::open((directory + "/OUT.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    const int err = moved_up(::open((directory + "/ERR.TXT").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    const int third = moved_up(setup.third);
    const int terminal = moved_up(setup.terminal);
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out, STDOUT_FILENO) < 0 ||
        ::dup2(err, STDERR_FILENO) < 0 || (third >= 0 && ::dup2(third, 3) < 0) || ::chdir(directory.c_str()) != 0)
        ::_exit(125);
    if (setup.before_exec != nullptr && !setup.before_exec(terminal)) ::_exit(125);
    ::setenv("TERM", "dumb", 1);
    std::vector<char*> argv = {const_cast<char*>(setup.program.c_str())};
    for (const std::string& a : setup.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execve(setup.program.c_str(), argv.data(), environ);
    ::_exit(127);
}

// The exit status of PID as a shell gives it (128 + N after signal N), or -1 when it has not ended
// within RUN_LIMIT (it is then killed). DRAIN, when given, is read meanwhile (what a terminal
// shows), and what it gives is added to SHOWN.
int status_of(pid_t pid, int drain = -1, std::string* shown = nullptr) {
    if (drain < 0) return shell_status_within(pid, RUN_LIMIT);
    return shell_status_within(pid, RUN_LIMIT, [drain, shown] {
        pollfd ready{drain, POLLIN, 0};
        if (::poll(&ready, 1, 5) != 1 || (ready.revents & POLLIN) == 0) return;
        char buffer[4096];
        const ssize_t n = ::read(drain, buffer, sizeof buffer);
        if (n > 0 && shown != nullptr) shown->append(buffer, static_cast<std::size_t>(n));
    });
}

int run_program(const TempDir& dir, const ChildSetup& setup, int drain = -1, std::string* shown = nullptr) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) exec_program(dir.path().string(), setup);
    return child < 0 ? -1 : status_of(child, drain, shown);
}

// ---- a block device ------------------------------------------------------------------------------

constexpr std::size_t IMAGE_BYTES = 256 * 1024;

// A loop device on a scratch image of zeros in a folder of the test's own, detached again when the
// test ends, also at a failed assertion (and, should the test process die, when its last
// descriptor closes). Where the test may not make one, WHY_NOT says why.
class LoopDevice {
public:
    explicit LoopDevice(const TempDir& dir) {
        if (::geteuid() != 0) {
            why_not_ = "only the superuser may make a loop device";
            return;
        }
        const std::string image = dir.write("SCRATCH.IMG", std::string(IMAGE_BYTES, '\0'));
        const int control = ::open("/dev/loop-control", O_RDWR | O_CLOEXEC);
        const int backing = ::open(image.c_str(), O_RDWR | O_CLOEXEC);
        if (control < 0 || backing < 0) why_not_ = "no loop devices here (/dev/loop-control)";
        for (int attempt = 0; attempt < 10 && why_not_.empty() && fd_ < 0; ++attempt) {
            const int number = ::ioctl(control, LOOP_CTL_GET_FREE);
            if (number < 0) {
                why_not_ = "no free loop device";
                break;
            }
            path_ = "/dev/loop" + std::to_string(number);
            const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                why_not_ = path_ + " cannot be opened here";
                break;
            }
            // Another process may have taken it meanwhile: the next free one then.
            if (::ioctl(fd, LOOP_SET_FD, backing) != 0) {
                if (errno != EBUSY) why_not_ = "a loop device cannot be set up here";
                ::close(fd);
                continue;
            }
            fd_ = fd;
            loop_info64 info{};
            info.lo_flags = LO_FLAGS_AUTOCLEAR;
            ::ioctl(fd_, LOOP_SET_STATUS64, &info);
        }
        if (fd_ < 0 && why_not_.empty()) why_not_ = "no loop device could be had";
        if (control >= 0) ::close(control);
        if (backing >= 0) ::close(backing);
    }
    ~LoopDevice() {
        if (fd_ < 0) return;
        ::ioctl(fd_, LOOP_CLR_FD, 0);
        ::close(fd_);
    }
    LoopDevice(const LoopDevice&) = delete;
    LoopDevice& operator=(const LoopDevice&) = delete;

    const std::string& why_not() const { return why_not_; }
    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    // Whether the device holds nothing but zeros, as it was made (read through the device itself,
    // which holds what was written to it even before it reaches the image).
    bool untouched() const {
        std::string bytes(IMAGE_BYTES, 'x');
        return ::pread(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
               std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
    }

private:
    std::string path_;
    std::string why_not_;
    int fd_ = -1;
};

struct BlockDeviceCase {
    const char* what;
    std::string device_cnf;     // added to DEVICE.CNF ({dev}: the device)
    std::string command_head;   // before the command file's lines
    std::string argument;       // of the run string ({dev}: the device)
    std::string link;           // a file of this name is a link to the device
    bool third = false;         // the device is descriptor 3 of the run, open for reading and writing
    int status;
    std::string told;           // in the report or on standard error
};

std::string with_device(std::string text, const std::string& device) {
    for (std::size_t at; (at = text.find("{dev}")) != std::string::npos;) text.replace(at, 5, device);
    return text;
}

// The bundled example with a block device (a loop device on a scratch image) where an output may
// go, by each name that can lead there: nothing is written onto the device, and each output that
// cannot be written stops the run, or is left out, as it would be for a folder of that name; a data
// file's name that leads there is refused as a device's is.
TEST(OutputFenceRuns, NothingIsEverWrittenOntoABlockDevice) {
    const std::string reason = "The name is that of a block device (a disk), not of a file.";
    const std::vector<BlockDeviceCase> cases = {
        {"PROGRESS,YES,{dev} in DEVICE.CNF", "PROGRESS,YES,{dev}\n", "", "", "", false, 0,
         " PRGRSS>The progress file {DEV} is a block device (a disk), not a file; the progress texts are skipped.\n"},
        {"OU={dev}", "", "", "OU={dev}", "", false, 14, " The report file cannot be opened: {dev}\n " + reason},
        {"OUTPUT,{dev} in DEVICE.CNF", "OUTPUT,{dev}\n", "", "", "", false, 14,
         " The report file cannot be opened: {DEV}\n " + reason},
        {"ER={dev} with an unknown keyword", "", "UNKNOWN-KEYWORD,1\n", "ER={dev}", "", false, 10,
         "Error when opening errorfile {dev}\nError number : 1012\n" + reason},
        {"TALVIREN.DBG a link to {dev} under DEBUG", "", "DEBUG\n", "", "TALVIREN.DBG", false, 0,
         "The debug file TALVIREN.DBG cannot be made:\n   " + reason},
        {"EXAMPLE.DAT a link to {dev}", "", "", "", "EXAMPLE.DAT", false, 10,
         "cannot be written: its name is a link to\n   {dev}\nwhich is a device."},
        {"PROGRESS,YES,/dev/fd/3 with descriptor 3 on {dev}", "PROGRESS,YES,/dev/fd/3\n", "", "", "", true, 0,
         " PRGRSS>The progress file /DEV/FD/3 is a block device (a disk), not a file; the progress texts are skipped.\n"},
    };
    for (const BlockDeviceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const LoopDevice device(dir);
        if (!device.why_not().empty()) GTEST_SKIP() << device.why_not();
        std::string upper = device.path();
        std::transform(upper.begin(), upper.end(), upper.begin(), [](char ch) { return static_cast<char>(std::toupper(ch)); });
        const auto named = [&](const std::string& text) {
            std::string t = with_device(text, device.path());
            for (std::size_t at; (at = t.find("{DEV}")) != std::string::npos;) t.replace(at, 5, upper);
            return t;
        };
        copy_example(dir, named(c.device_cnf), c.command_head);
        if (!c.link.empty()) fs::create_symlink(device.path(), dir.path() / c.link);
        ChildSetup setup;
        if (!c.argument.empty()) setup.arguments.push_back(named(c.argument));
        if (c.third) setup.third = device.fd();
        const int status = run_program(dir, setup);
        const std::string told = dir.read("TALVIREN.OUT") + dir.read("ERR.TXT");
        EXPECT_EQ(status, c.status) << told;
        EXPECT_NE(told.find(named(c.told)), std::string::npos) << told;
        EXPECT_TRUE(device.untouched()) << "the device has been written";
    }
}

// ---- a character device that takes no text ----------------------------------------------------------

struct CharacterDeviceCase {
    const char* what;
    std::string device;         // {dev} below: a path, "{node}" (a node of 5:2 in the job's folder)
                                // or "{master}" (/dev/fd/3, descriptor 3 the master side of a
                                // pseudo-terminal that the test holds)
    std::string device_cnf;     // added to DEVICE.CNF
    std::string command_head;   // before the command file's lines
    std::string argument;       // of the run string
    std::string link;           // a file of this name is a link to the device
    int status;
    std::string told;           // in the report or on standard error
};

// The bundled example with a character device where an output may go. Of those, the report, the
// error file and the debug file take only a terminal, /dev/null, /dev/full (whose writes fail, and
// the run says so) and a printer port: /dev/zero and /dev/urandom, whose writes nobody reads, and
// the pseudo-terminal multiplexer, whose every open makes a new terminal that nobody holds (the
// name /dev/ptmx, /dev/pts/ptmx, a node of its number, /dev/fd/3 of a master that the run was
// started with), are refused as a block device is: the report and the error file stop the run
// with the reason and the device's number, the debug file gets its box; a progress name that leads
// to the multiplexer costs one line. Nothing is typed into the terminal of the master. Nor is the
// multiplexer read: as the command file or DEVICE.CNF, where a read would wait for ever, it stops
// the run.
TEST(OutputFenceRuns, NoCharacterDeviceButATerminalNullFullOrAPrinterTakesTheReportErrorOrDebugFile) {
    const std::string multiplexer = "The name is that of the pseudo-terminal multiplexer (5:2), not of a file.";
    const std::string zero = "The name is that of character device 1:5, not of a file, a terminal or a printer.";
    const std::string urandom = "The name is that of character device 1:9, not of a file, a terminal or a printer.";
    const std::vector<CharacterDeviceCase> cases = {
        {"OU=/dev/zero", "/dev/zero", "", "", "OU={dev}", "", 14, " The report file cannot be opened: {dev}\n " + zero},
        {"OU=/dev/urandom", "/dev/urandom", "", "", "OU={dev}", "", 14,
         " The report file cannot be opened: {dev}\n " + urandom},
        {"OUTPUT,/dev/urandom in DEVICE.CNF", "/dev/urandom", "OUTPUT,{dev}\n", "", "", "", 14,
         " The report file cannot be opened: /DEV/URANDOM\n " + urandom},
        {"OU=/dev/ptmx", "/dev/ptmx", "", "", "OU={dev}", "", 14,
         " The report file cannot be opened: {dev}\n " + multiplexer},
        {"OU=/dev/fd/3 of a master", "{master}", "", "", "OU={dev}", "", 14,
         " The report file cannot be opened: {dev}\n " + multiplexer},
        {"OU= a node of 5:2", "{node}", "", "", "OU={dev}", "", 14,
         " The report file cannot be opened: {dev}\n " + multiplexer},
        {"ER=/dev/zero", "/dev/zero", "", "", "ER={dev}", "", 10,
         "Error when opening errorfile {dev}\nError number : 1016\n" + zero},
        {"ER=/dev/pts/ptmx", "/dev/pts/ptmx", "", "", "ER={dev}", "", 10,
         "Error when opening errorfile {dev}\nError number : 1015\n" + multiplexer},
        {"TALVIREN.DBG a link to /dev/ptmx under DEBUG", "/dev/ptmx", "", "DEBUG,1,FOURIER=YES,ALLOCATE=YES\n", "",
         "TALVIREN.DBG", 0, "The debug file TALVIREN.DBG cannot be made:\n   " + multiplexer},
        {"TALVIREN.DBG a link to /dev/urandom under DEBUG", "/dev/urandom", "", "DEBUG\n", "", "TALVIREN.DBG", 0,
         "The debug file TALVIREN.DBG cannot be made:\n   " + urandom},
        {"PROGRESS,YES,/dev/ptmx", "/dev/ptmx", "PROGRESS,YES,{dev}\n", "", "", "", 0,
         " PRGRSS>The progress file /DEV/PTMX is the pseudo-terminal multiplexer (5:2), not a file; the progress "
         "texts are skipped.\n"},
        {"PROGRESS,YES,/dev/fd/3 of a master", "{master}", "PROGRESS,YES,{dev}\n", "", "", "", 0,
         " PRGRSS>The progress file /DEV/FD/3 is the pseudo-terminal multiplexer (5:2), not a file; the progress "
         "texts are skipped.\n"},
        {"IN=/dev/ptmx", "/dev/ptmx", "", "", "IN={dev}", "", 10,
         " Error when opening commandfile {dev}\n Error number : 1015\n " + multiplexer},
        {"DEVICE.CNF a link to /dev/ptmx", "/dev/ptmx", "", "", "", "DEVICE.CNF", 1,
         " The configuration file DEVICE.CNF cannot be used:\n    DEVICE.CNF\n " + multiplexer},
        // As before: /dev/full fails the writes, /dev/null takes them.
        {"OU=/dev/full", "/dev/full", "", "", "OU={dev}", "", 13,
         " The file /dev/full on unit 11 cannot be written: No space left on device. The program stops."},
        {"OU=/dev/null", "/dev/null", "", "", "OU={dev}", "", 0, "normal end"},
    };
    for (const CharacterDeviceCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        PseudoTerminal pty;
        std::string device = c.device;
        if (device == "{master}") {
            if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
            device = "/dev/fd/3";
        } else if (device == "{node}") {
            device = "PTMX.NODE";   // in the job's folder, where the run starts
            if (::mknod(dir.file(device).c_str(), S_IFCHR | 0600, makedev(5, 2)) != 0) {
                std::printf("(no node of 5:2 made here: only the superuser may make one)\n");
                continue;
            }
        } else if (struct stat st {}; ::stat(device.c_str(), &st) != 0 || !S_ISCHR(st.st_mode)) {
            std::printf("(no %s here)\n", device.c_str());
            continue;
        }
        copy_example(dir, with_device(c.device_cnf, device), c.command_head);
        if (!c.link.empty()) {
            fs::remove(dir.path() / c.link);
            fs::create_symlink(device, dir.path() / c.link);
        }
        // The test holds the slave side, so that what would be typed into that terminal waits there.
        const int slave = pty.open() ? pty.open_slave(O_RDWR | O_NONBLOCK) : -1;
        ChildSetup setup;
        if (!c.argument.empty()) setup.arguments.push_back(with_device(c.argument, device));
        if (c.device == "{master}") setup.third = pty.master();
        const int status = run_program(dir, setup);
        const std::string told = dir.read("TALVIREN.OUT") + dir.read("ERR.TXT") + dir.read("OUT.TXT");
        EXPECT_EQ(status, c.status) << told;
        EXPECT_NE(told.find(with_device(c.told, device)), std::string::npos) << told;
        if (slave >= 0) {
            char typed[256];
            EXPECT_LE(::read(slave, typed, sizeof typed), 0) << "a text was typed into the master's terminal";
            ::close(slave);
        }
    }
}

// ---- a name whose file changes as the run opens it -----------------------------------------------------

// The progress file a FIFO that nobody reads, whose place a link to a file of the user's takes
// between the run's look at the name and its open: that file is neither cut nor written, by that
// open nor by the texts after it, which go to the FIFO that was placed or nowhere; the run ends as
// without a progress file, with one line. The link is put in place by the call that the unit layer
// makes between its look at a name and its open, at the first open of the FIFO's name, so that it
// comes there in every run.
TEST(OutputFenceRuns, AFileThatTakesTheProgressFifosPlaceAsItIsOpenedIsNeitherCutNorWritten) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\nPROGRESS,NO,P.FIFO\n";
    setup.command_file = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n"
                         "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}, {"USER.TXT", "the user's own\n"}};
    setup.output_files = {"USER.TXT"};
    setup.entry = [] {
        if (::mkfifo("P.FIFO", 0644) != 0) ADD_FAILURE() << "no FIFO";
        const auto taken = std::make_shared<bool>(false);
        UNITS().before_open([taken](const std::string& path) {
            if (*taken || fs::path(path).filename() != "P.FIFO") return;
            *taken = true;
            fs::remove("P.FIFO");
            fs::create_symlink("USER.TXT", "P.FIFO");
        });
        TALVIREN();
    };
    const std::optional<ChildRun> run = run_in_child(setup);
    ASSERT_TRUE(run.has_value()) << "the run did not end within " << HANG_LIMIT.count() << " s";
    EXPECT_FALSE(run->failed);
    EXPECT_EQ(run->exit_status, 0) << run->text;
    EXPECT_NE(run->text.find(" PRGRSS>The progress file P.FIFO cannot be opened; the progress text is skipped.\n"),
              std::string::npos)
        << run->text;
    ASSERT_EQ(run->files.size(), 1u);
    EXPECT_EQ(run->files[0].second, "the user's own\n");
}

// ---- a terminal paced -----------------------------------------------------------------------------

struct PacedCase {
    const char* what;
    bool held;   // standard input is the terminal, held for reading and writing
};

// The bundled example with its progress on a terminal that the test reads, named by its path and
// held by the run or not: the texts are paced as a file's are, at most one each
// PROGRESS_FILE_INTERVAL (the first at once, the last at the end of the run, whatever its time),
// so the terminal shows no more of the run's 162 texts than the run's time allows; and the last
// text, the bar of `Write data to file`, is among them.
TEST(OutputFenceRuns, ATerminalGetsTheTextsPacedAndTheLastOne) {
    for (const PacedCase& c : {PacedCase{"named only", false}, PacedCase{"held on standard input", true}}) {
        SCOPED_TRACE(c.what);
        PseudoTerminal pty;
        if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
        const int terminal = pty.open_slave(O_RDWR);
        ASSERT_GE(terminal, 0);
        TempDir dir;
        copy_example(dir, "PROGRESS,YES," + pty.slave() + "\n");
        ChildSetup setup;
        if (c.held) setup.input = terminal;
        std::string shown;
        const auto start = std::chrono::steady_clock::now();
        const int status = run_program(dir, setup, pty.master(), &shown);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        ::close(terminal);
        shown += pty.shown();
        EXPECT_EQ(status, 0) << dir.read("ERR.TXT");
        const auto texts = std::count(shown.begin(), shown.end(), '\n');
        EXPECT_LE(static_cast<double>(texts), 2.0 + took.count() / PROGRESS_FILE_INTERVAL)
            << "in " << took.count() << " s the terminal showed:\n" << shown;
        EXPECT_NE(shown.find("Write data to file @"), std::string::npos) << shown;
    }
}

// ---- a terminal that is another user's ------------------------------------------------------------

// In the child: a session of its own whose controlling terminal is TERMINAL, then the other user.
bool become_other_user_of(int terminal) {
    if (::setsid() < 0 || ::ioctl(terminal, TIOCSCTTY, 0) != 0) return false;
    ::close(terminal);
    return become_other_user();
}

struct OtherUserCase {
    const char* what;
    std::string name;   // the progress file
    bool on_third;      // the terminal is descriptor 3 (standard input /dev/null), else standard input
};

// The bundled example run as another user on a terminal that stays the first user's (mode 620, as
// after su): the terminal is the run's controlling terminal and its standard input, or descriptor
// 3, and it is named by /dev/stdin or /dev/fd/3, which the run may not open. The texts reach it all
// the same, through /dev/tty, the last text of the run among them, and no line says otherwise. The
// other user is given the run's folder and a copy of the program in it, which it may reach where
// the build tree may not be reached. The example runs without its reflection compensation: the
// program names the places of its ARC file by whole paths, which that user may not pass where TMPDIR
// is private.
TEST(OutputFenceRuns, ATerminalOfAnotherUserThatIsTheRunsOwnGetsTheTexts) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may run the program as another user";
    if (const std::string why = why_no_child_as_other_user(); !why.empty()) GTEST_SKIP() << why;
    const std::vector<OtherUserCase> cases = {
        {"/dev/stdin, the terminal on standard input", "/dev/stdin", false},
        {"/dev/fd/3, the terminal on descriptor 3", "/dev/fd/3", true},
    };
    for (const OtherUserCase& c : cases) {
        SCOPED_TRACE(c.what);
        PseudoTerminal pty;
        if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
        // The first user's terminal: root's, mode 620.
        ASSERT_EQ(::chown(pty.slave().c_str(), 0, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chmod(pty.slave().c_str(), 0620), 0);
        const int terminal = pty.open_slave(O_RDWR);
        ASSERT_GE(terminal, 0);
        TempDir dir;
        copy_example(dir, "PROGRESS,YES," + c.name + "\n", "REFLECTION-COMPENSATION,NO\n");
        ChildSetup setup;
        setup.program = program_copy_in(dir.path(), TALVIREN_EXE);
        ASSERT_TRUE(give_to_other_user(dir.path()));

        if (c.on_third) setup.third = terminal;
        else setup.input = terminal;
        setup.terminal = terminal;
        setup.before_exec = become_other_user_of;
        std::string shown;
        const int status = run_program(dir, setup, pty.master(), &shown);
        ::close(terminal);
        shown += pty.shown();
        const std::string err = dir.read("ERR.TXT");
        EXPECT_EQ(status, 0) << err;
        EXPECT_EQ(err.find("PRGRSS>"), std::string::npos) << err;
        EXPECT_NE(shown.find("Write data to file @"), std::string::npos) << "the terminal showed:\n" << shown;
    }
}

// ---- no controlling terminal taken ------------------------------------------------------------------

// The controlling terminal of this process, from field 7 (tty_nr) of /proc/self/stat: 0 for none;
// -1 when it cannot be read.
long controlling_terminal_number() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t name_end = stat.rfind(')');
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state, ppid, pgrp, session, tty;
    if (!(fields >> state >> ppid >> pgrp >> session >> tty)) return -1;
    return std::stol(tty);
}

struct TakenTerminalCase {
    const char* key;
    // The command file read from the terminal: its lines and an end of file, which the terminal
    // holds before the run starts, so that nothing waits.
    bool input;
};

// A run that has no controlling terminal (a session of its own, as `setsid talviren` starts it)
// and that is given a terminal by name, as its report, its error file or its command file, opens
// it and runs to its end, and afterwards still has no controlling terminal: no open took it. Each
// run is a whole run in a child process, whose number of the controlling terminal (tty_nr of
// /proc/self/stat) the test reads through a pipe.
TEST(OutputFenceRuns, NoOpenMakesATerminalTheRunsControllingTerminal) {
    const std::vector<TakenTerminalCase> cases = {{"OU=", false}, {"ER=", false}, {"IN=", true}};
    for (const TakenTerminalCase& c : cases) {
        SCOPED_TRACE(c.key);
        PseudoTerminal pty;
        if (!pty.open()) GTEST_SKIP() << "no pseudo-terminal";
        // The test holds the slave open, so that what it writes waits for the run.
        const int held = moved_up(pty.open_slave(O_RDWR));
        ASSERT_GE(held, 0);
        if (c.input) {
            struct termios modes {};
            ASSERT_EQ(::tcgetattr(held, &modes), 0);
            std::string typed = "* the command file, typed\n";
            typed.append(4, static_cast<char>(modes.c_cc[VEOF]));
            ASSERT_EQ(::write(pty.master(), typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
        }
        int told[2];
        ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
        const int reader = moved_up(told[0]);
        const int writer = moved_up(told[1]);
        ::close(told[0]);
        ::close(told[1]);
        const pid_t child = fork_child([&c, &pty, writer] {
            long number = -2;
            if (::setsid() >= 0 && controlling_terminal_number() == 0) {
                RunSetup setup;
                setup.command_file = "* no directive\n";
                setup.arguments = {c.key + pty.slave()};
                run_talviren(setup);
                number = controlling_terminal_number();
            }
            const bool sent = ::write(writer, &number, sizeof number) == static_cast<ssize_t>(sizeof number);
            return sent ? 0 : 1;
        });
        ASSERT_GE(child, 0);
        ::close(writer);
        std::string shown;
        EXPECT_EQ(status_of(child, pty.master(), &shown), 0) << shown;
        long number = -3;
        EXPECT_EQ(::read(reader, &number, sizeof number), static_cast<ssize_t>(sizeof number));
        ::close(reader);
        ::close(held);
        EXPECT_NE(number, -2) << "the child could not start a session of its own without a terminal";
        EXPECT_EQ(number, 0) << "the run took " << pty.slave() << " as its controlling terminal";
        if (std::string(c.key) == "OU=") {
            EXPECT_NE(shown.find("program = TALVIREN"), std::string::npos) << shown;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
