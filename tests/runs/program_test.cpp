// The real program, started as a user starts it: the exit status of a start-up stop, no wait for a
// key without a terminal, and the terminal given back on every way out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "support/child_run.hpp"
#include "support/other_user.hpp"
#include "support/placed_descriptors.hpp"
#include "support/temp_dir.hpp"
#include "support/run_helper.hpp"

extern char** environ;

namespace ruvo {
namespace {

using test::TempDir;

// A guard against a hang only: the program ends in well under a second when it does not wait, and
// would wait 100 seconds for a key if it did. A loaded machine may take many times as long.
constexpr auto HANG_LIMIT = std::chrono::seconds(60);

// The environment of the run: the caller's, without RUVOPC (so that no DEVICE.CNF is found through
// it), with TERM as given.
class Environment {
public:
    explicit Environment(const std::string& term) {
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            if (entry.rfind("RUVOPC=", 0) == 0 || entry.rfind("TERM=", 0) == 0) continue;
            entries_.push_back(entry);
        }
        entries_.push_back("TERM=" + term);
        for (std::string& entry : entries_) pointers_.push_back(entry.data());
        pointers_.push_back(nullptr);
    }
    char* const* get() { return pointers_.data(); }

private:
    std::vector<std::string> entries_;
    std::vector<char*> pointers_;
};

// Waits for PID, calling IDLE between looks; false (and the process killed) when it has not ended
// within LIMIT.
bool wait_for_exit(pid_t pid, int& status, const std::function<void()>& idle = [] {},
                   std::chrono::seconds limit = HANG_LIMIT) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < give_up) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0) return false;
        idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// A run in an empty working directory, with a copy of the program alone in a directory of its own:
// DEVICE.CNF is found nowhere.
class Program : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = bin_.file("talviren");
        std::filesystem::copy_file(TALVIREN_EXE, program_);
        error_file_ = out_.file("stderr.txt");
    }
    // In the child: the working directory, stderr to the error file, then the program (started as
    // PROGRAM, or the program's own path) with the run string ARGUMENTS.
    [[noreturn]] void exec_program(char* const* env, bool stderr_to_file = true,
                                   std::vector<std::string> arguments = {}, std::string program = {}) {
        if (stderr_to_file) {
            const int err = ::open(error_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (!test::place_descriptors({{err, STDERR_FILENO}})) ::_exit(127);
        }
        if (program.empty()) program = unprivileged_ ? unprivileged_program_ : program_;
        // The signals that a test sends end the program as they end any program, whatever the
        // test's caller left them at (nohup, or a script's job in the background, ignores some).
        for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(s, SIG_DFL);
        if (::chdir(work_.path().c_str()) != 0) ::_exit(127);
        // File permissions do not bind the superuser: a run that must meet them runs as another
        // user, from the working directory on.
        if (unprivileged_ && !test::become_other_user()) ::_exit(126);
        std::vector<char*> argv{program.data()};
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execve(program.c_str(), argv.data(), env);
        ::_exit(127);
    }
    // The runs from here on must meet file permissions: as another user when the test runs as the
    // superuser, who may reach neither the build tree nor TMPDIR by a whole path, so a copy of the
    // program in the working directory, started by its relative name. Why that cannot be ("" when
    // it can).
    std::string run_unprivileged() {
        const std::string why = test::why_no_child_as_other_user();
        if (!why.empty()) return why;
        unprivileged_program_ = test::program_copy_in(work_.path(), TALVIREN_EXE);
        unprivileged_ = true;
        return {};
    }
    // The program run without a terminal (input from /dev/null, TERM=dumb) with the run string
    // ARGUMENTS, started as PROGRAM when given; IN_CHILD runs in the child first. The exit status,
    // or -1 when the program did not exit by itself. Its standard error is a pipe, read as the run
    // goes and then kept in the error file: a file-size limit that IN_CHILD sets binds the files of
    // the run, not what it says there.
    int run_without_terminal(std::vector<std::string> arguments = {}, const std::function<void()>& in_child = {},
                             std::string program = {}) {
        Environment env("dumb");
        int said[2];
        if (::pipe(said) != 0) return -1;
        // IN_CHILD is the test's own code: whatever it throws ends the child.
        const pid_t pid = test::fork_child([&]() -> int {
            ::close(said[0]);
            const int in = ::open("/dev/null", O_RDONLY);
            if (!test::place_descriptors({{in, STDIN_FILENO}, {said[1], STDERR_FILENO}})) return 127;
            if (in_child) in_child();
            exec_program(env.get(), false, std::move(arguments), std::move(program));
        });
        if (pid < 0) return -1;
        ::close(said[1]);
        ::fcntl(said[0], F_SETFL, ::fcntl(said[0], F_GETFL) | O_NONBLOCK);
        std::string text;
        const auto take = [&text, &said] {
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(said[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        };
        int status = 0;
        const bool ended = wait_for_exit(pid, status, take);
        take();
        ::close(said[0]);
        out_.write("stderr.txt", text);
        if (!ended || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // The files of the bundled example (not its sub-folders, the guide's worked jobs) in the working
    // directory, with DEVICE.CNF as given.
    void copy_example(const std::string& device_cnf) {
        for (const auto& entry : std::filesystem::directory_iterator(TALVIREN_EXAMPLE_DIR))
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), work_.path() / entry.path().filename());
        work_.write("DEVICE.CNF", device_cnf);
    }
    std::string error_text() const { return out_.read("stderr.txt"); }
    bool work_directory_empty() const { return std::filesystem::is_empty(work_.path()); }

    bool unprivileged_ = false;   // the run drops the superuser's rights (run_unprivileged)
    std::string unprivileged_program_;   // the copy of the program that it starts
    TempDir work_;   // the working directory of the run
    TempDir bin_;    // the program's own directory
    TempDir out_;    // what the run writes to stderr
    std::string program_;
    std::string error_file_;
};

TEST_F(Program, WithoutDeviceFileStopsWithStatusOneAndDoesNotWaitWithoutATerminal) {
    Environment env("xterm");
    const std::string output = out_.file("stdout.txt");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!test::place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}})) ::_exit(127);
        exec_program(env.get());
    }
    int status = 0;
    ASSERT_TRUE(wait_for_exit(pid, status)) << "the program waited for a key without a terminal";
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = error_text();
    EXPECT_NE(err.find(" There is no configuration file DEVICE.CNF found.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("  Press any key to continue\n"), std::string::npos) << err;
    EXPECT_TRUE(work_directory_empty()) << "no report exists before DEVICE.CNF is read";
}

// A report that cannot be written in full never ends as a complete run: the failure of the last
// write, flushed when the files are closed at the very end, gives the report-write stop. What the
// report could not take (here nearly all of it: the review of the input files) is on standard
// error before the line of the failed write.
struct ReportThatCannotBeWritten {
    const char* name;
    const char* report_argument;   // run string, or ""
    rlim_t file_size_limit;        // bytes, or RLIM_INFINITY
    bool signal_ignored;           // SIGXFSZ ignored by the caller; otherwise the program must see to it
};
void PrintTo(const ReportThatCannotBeWritten& c, std::ostream* os) { *os << c.name; }

class ProgramWhoseReportCannotBeWritten : public Program,
                                          public ::testing::WithParamInterface<ReportThatCannotBeWritten> {};

TEST_P(ProgramWhoseReportCannotBeWritten, StopsWithTheReportWriteStop) {
    const ReportThatCannotBeWritten& c = GetParam();
    // No progress texts: standard error holds only what the stop says.
    copy_example("OUTPUT,TALVIREN.OUT\nPROGRESS,NO\n");
    std::vector<std::string> arguments;
    if (*c.report_argument != '\0') arguments.emplace_back(c.report_argument);
    const int status = run_without_terminal(arguments, [&c] {
        // A write beyond the limit then fails with EFBIG instead of ending the process.
        ::signal(SIGXFSZ, c.signal_ignored ? SIG_IGN : SIG_DFL);
        const struct rlimit limit {c.file_size_limit, c.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const std::string err = error_text();
    EXPECT_EQ(status, 13) << err;
    const std::size_t line = err.find("cannot be written");
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_LT(err.find("\nOverview of files\n"), line) << err;
    EXPECT_NE(err.find("Stop - Program terminated. Return code 13\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("normal end"), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ProgramWhoseReportCannotBeWritten,
    ::testing::Values(ReportThatCannotBeWritten{"OnAFullDevice", "OU=/dev/full", RLIM_INFINITY, true},
                      ReportThatCannotBeWritten{"BeyondTheFileSizeLimit", "", 600, true},
                      ReportThatCannotBeWritten{"BeyondTheFileSizeLimitWithTheSignalAtItsDefault", "", 600, false}),
    [](const ::testing::TestParamInfo<ReportThatCannotBeWritten>& info) { return std::string(info.param.name); });

// A run whose report, or debug file, cannot be written to its end fails as a whole: the data file,
// descriptor and STA file of the earlier run keep their names and contents, and no temporary file
// stays. Here the report
// fails only at its very last lines (the file-size limit one byte short of the whole report, the
// earlier report grown beyond the data file's size), after the steering data is computed: the line
// that the file did not take in full is on standard error before the line of the failed write.
TEST_F(Program, ARunWhoseReportOrDebugFileCannotBeWrittenKeepsTheEarlierOutputs) {
    copy_example("OUTPUT,TALVIREN.OUT\nPROGRESS,NO\n");
    ASSERT_EQ(run_without_terminal(), 0) << error_text();
    const std::uintmax_t one_report = std::filesystem::file_size(work_.path() / "TALVIREN.OUT");
    // (The IFG file of an earlier run goes in every run, once the input is read.)
    const std::vector<std::string> outputs = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.STA"};
    // The file-size limit below lets the data file through.
    ASSERT_LT(std::filesystem::file_size(work_.path() / "EXAMPLE.DAT"), 700000u);
    // Outputs of an earlier run that this run would not make alike.
    std::vector<std::string> earlier;
    for (const std::string& name : outputs) {
        earlier.push_back("the earlier run's " + name + "\n");
        work_.write(name, earlier.back());
    }
    std::string grown;
    for (int i = 0; i < 7000; ++i) grown += std::string(99, 'x') + "\n";
    work_.write("TALVIREN.OUT", grown);
    const auto limit = static_cast<rlim_t>(700000 + one_report - 1);

    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> in_child;
        std::string lost;   // on standard error before the line of the failed write
    };
    const Case cases[] = {
        {"the last lines of the report beyond the file-size limit", [] {},
         [limit] {
             ::signal(SIGXFSZ, SIG_IGN);
             const struct rlimit l {limit, limit};
             ::setrlimit(RLIMIT_FSIZE, &l);
         },
         std::string(74, ' ') + "/1\n"},
        {"the debug file on a full device",
         [this] {
             work_.write("TALVIREN.KDF", "DEBUG\n" + work_.read("TALVIREN.KDF"));
             std::filesystem::create_symlink("/dev/full", work_.path() / "TALVIREN.DBG");
         },
         {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (std::string(c.what).find("full") != std::string::npos && !std::filesystem::exists("/dev/full")) continue;
        c.before();
        EXPECT_EQ(run_without_terminal({}, c.in_child), 13) << error_text();
        const std::size_t line = error_text().find("cannot be written");
        EXPECT_NE(line, std::string::npos) << error_text();
        EXPECT_LT(error_text().find(c.lost), line) << error_text();
        for (std::size_t i = 0; i < outputs.size(); ++i)
            EXPECT_TRUE(work_.read(outputs[i]) == earlier[i]) << outputs[i] << " is not the earlier run's";
        for (const auto& entry : std::filesystem::directory_iterator(work_.path()))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// The progress file only shows the run's progress: one that cannot take its texts (a full device,
// which no text is written to) is told once, on a line of its own, and the run ends as it would
// without it, with the same outputs.
TEST_F(Program, AProgressFileThatCannotBeWrittenCostsTheRunNothing) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::vector<std::string> outputs = {"EXAMPLE.DAT", "EXAMPLE.SEQ", "EXAMPLE.IFG", "EXAMPLE.STA"};
    copy_example("OUTPUT,TALVIREN.OUT\nPROGRESS,YES\n");
    ASSERT_EQ(run_without_terminal(), 0) << error_text();
    std::vector<std::string> made;
    for (const std::string& name : outputs) {
        made.push_back(work_.read(name));
        std::filesystem::remove(work_.path() / name);
    }

    work_.write("DEVICE.CNF", "OUTPUT,TALVIREN.OUT\nPROGRESS,YES,/dev/full\n");
    const int status = run_without_terminal();
    const std::string err = error_text();
    EXPECT_EQ(status, 0) << err;
    const std::string told =
        "\n PRGRSS>The progress file /DEV/FULL is a device that is neither a terminal nor /dev/null; the progress "
        "texts are skipped.\n";
    EXPECT_NE(err.find(told), std::string::npos) << err;
    EXPECT_EQ(err.find(told), err.rfind(told)) << err;
    EXPECT_NE(err.find("\nnormal end\n"), std::string::npos) << err;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        EXPECT_TRUE(work_.read(outputs[i]) == made[i]) << outputs[i] << " is not the run's own";
}

// Two runs at once in one folder, with one report file: every line of both reports lands whole in
// it, and each run's lines stand in their own order (here the one report is split into the two
// runs' own reports, made each alone before, the time in the page headers left out).
TEST_F(Program, TwoRunsAtOnceInOneFolderKeepBothReports) {
    copy_example("OUTPUT,TALVIREN.OUT\nPROGRESS,NO\n");
    const std::string command = work_.read("TALVIREN.KDF");
    for (const char* run : {"A", "B"}) {
        std::string own = command;
        own.replace(own.find("DATA,EXAMPLE"), 12, std::string("DATA,RUN") + run);
        work_.write(std::string(run) + ".KDF", own);
    }
    const auto report_lines = [this] {
        std::vector<std::string> lines;
        std::string text = work_.read("TALVIREN.OUT");
        for (std::size_t begin = 0; begin < text.size();) {
            const std::size_t end = text.find('\n', begin);
            std::string line = text.substr(begin, end - begin);
            if (line.find("program = TALVIREN Version") != std::string::npos) line = "(page header)";
            lines.push_back(line);
            begin = end == std::string::npos ? text.size() : end + 1;
        }
        return lines;
    };
    std::vector<std::string> alone[2];
    for (int r = 0; r < 2; ++r) {
        std::filesystem::remove(work_.path() / "TALVIREN.OUT");
        ASSERT_EQ(run_without_terminal({r == 0 ? "IN=A.KDF" : "IN=B.KDF"}), 0) << error_text();
        alone[r] = report_lines();
    }
    std::filesystem::remove(work_.path() / "TALVIREN.OUT");

    Environment env("dumb");
    pid_t pids[2];
    for (int r = 0; r < 2; ++r) {
        pids[r] = ::fork();
        ASSERT_GE(pids[r], 0);
        if (pids[r] == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            if (!test::place_descriptors({{in, STDIN_FILENO}})) ::_exit(127);
            exec_program(env.get(), false, {r == 0 ? "IN=A.KDF" : "IN=B.KDF"});
        }
    }
    for (const pid_t pid : pids) {
        int status = 0;
        ASSERT_TRUE(wait_for_exit(pid, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const std::vector<std::string> both = report_lines();
    ASSERT_EQ(both.size(), alone[0].size() + alone[1].size());
    // split[i][j]: the first i + j lines of BOTH are the first i lines of A's and j of B's, interleaved.
    std::vector<std::vector<char>> split(alone[0].size() + 1, std::vector<char>(alone[1].size() + 1, 0));
    split[0][0] = 1;
    for (std::size_t i = 0; i <= alone[0].size(); ++i) {
        for (std::size_t j = 0; j <= alone[1].size(); ++j) {
            if (i > 0 && split[i - 1][j] && both[i + j - 1] == alone[0][i - 1]) split[i][j] = 1;
            if (j > 0 && split[i][j - 1] && both[i + j - 1] == alone[1][j - 1]) split[i][j] = 1;
        }
    }
    EXPECT_TRUE(split[alone[0].size()][alone[1].size()]) << work_.read("TALVIREN.OUT");
}

// Started through a symbolic link in another directory, the program finds the DEVICE.CNF that
// stands beside the program itself.
TEST_F(Program, ThroughASymbolicLinkFindsTheDeviceFileBesideTheProgram) {
    copy_example("");
    std::filesystem::remove(work_.path() / "DEVICE.CNF");
    bin_.write("DEVICE.CNF", "PROGRESS,NO\nOUTPUT,BESIDE.OUT\n");
    TempDir links;
    const std::string link = links.file("talviren");
    std::filesystem::create_symlink(program_, link);
    const int status = run_without_terminal({}, {}, link);
    EXPECT_EQ(status, 0) << error_text();
    EXPECT_EQ(error_text().find("DEVICE.CNF found"), std::string::npos) << error_text();
    EXPECT_TRUE(work_.exists("BESIDE.OUT"));
}

// A DEVICE.CNF or a command file that may not be read is told as such, not as a missing file.
TEST_F(Program, AFileThatMayNotBeReadIsToldAsSuch) {
    struct Case {
        const char* locked;
        int status;
        const char* told_in;   // "stderr" or the report file
    };
    if (const std::string why = run_unprivileged(); !why.empty()) GTEST_SKIP() << why;
    for (const Case c : {Case{"DEVICE.CNF", 1, "stderr"}, Case{"TALVIREN.KDF", 10, "TALVIREN.out"}}) {
        work_.write("DEVICE.CNF", "NEWPAGE,NO\nPROGRESS,NO\n");
        work_.write("TALVIREN.KDF", "DEPTH,1\n");
        std::filesystem::remove(work_.path() / "TALVIREN.out");
        ::chmod(work_.path().c_str(), 0777);
        ::chmod(work_.file(c.locked).c_str(), 0);
        const int status = run_without_terminal();
        const std::string told = std::string(c.told_in) == "stderr" ? error_text() : work_.read(c.told_in);
        EXPECT_EQ(status, c.status) << c.locked << ": " << error_text();
        EXPECT_NE(told.find("\n The file may not be read.\n"), std::string::npos) << c.locked << ": " << told;
        EXPECT_EQ(told.find("not available"), std::string::npos) << c.locked << ": " << told;
        EXPECT_EQ(told.find("no configuration file"), std::string::npos) << c.locked << ": " << told;
        ::chmod(work_.file(c.locked).c_str(), 0644);
    }
}

// Outputs in a folder that may not be written: the messages say that the file may not be written
// (not that it may not be read), and the report's failure names the report file and the reason.
TEST_F(Program, AnOutputInAFolderThatMayNotBeWrittenIsToldAsSuch) {
    const std::string may_not_be_written = "The file, or the folder it is to stand in, may not be written.";
    // The run's own folder: the report cannot be made.
    work_.write("DEVICE.CNF", "NEWPAGE,NO\nPROGRESS,NO\n");
    work_.write("TALVIREN.KDF", "DEPTH,1\n");
    if (const std::string why = run_unprivileged(); !why.empty()) GTEST_SKIP() << why;
    ::chmod(work_.path().c_str(), 0555);
    EXPECT_EQ(run_without_terminal(), 14) << error_text();
    EXPECT_NE(error_text().find(" Error number : 13\n The report file cannot be opened: TALVIREN.out\n " +
                                may_not_be_written + "\n"),
              std::string::npos)
        << error_text();
    ::chmod(work_.path().c_str(), 0777);

    // A dump file and a wave-info file in a folder of their own that may not be written.
    const std::string facility =
        "WALL,START:0.01;1.5,END:20;1.5,INDICATION=NEAR\nWALL,START:0.01;13.5,END:15;13.5,INDICATION=FAR\n"
        "WAVEBOARD,1\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=15\n  SEGMENT,NUMBER=30\n  HINGE,NO\n"
        "  DEFLECTION,0.4\nEND:WAVEBOARD\n";
    const std::string head = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
    const struct {
        const char* what;
        std::string command;
        std::string box_line;
    } cases[] = {
        {"dump file",
         head + "DUMP-FILE,RO/DUMP.TXT\nWAVETYPE,PM-SPECTRUM\nDURATION,30\nHM0,0.1\nPEAK,FP=0.5\nEND:WAVETYPE\n",
         "The dump file cannot be made:"},
        {"wave-info file",
         head + "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RO/RUN7\n"
                "WAVETYPE,REGULAR\nHEIGHT,0.1\nPERIOD,2.0\nEND:WAVETYPE\n",
         "The wave-info file cannot be made:"},
    };
    std::filesystem::create_directory(work_.path() / "RO");
    ::chmod(work_.file("RO").c_str(), 0555);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        work_.write("BASIN.POS", facility);
        work_.write("TALVIREN.KDF", c.command);
        std::filesystem::remove(work_.path() / "TALVIREN.out");
        EXPECT_EQ(run_without_terminal(), 10) << error_text();
        const std::string report = work_.read("TALVIREN.out");
        const std::size_t at = report.find("\n" + c.box_line + "\n");
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_NE(report.find("\n   " + may_not_be_written + "\n", at), std::string::npos) << report;
        EXPECT_EQ(report.find("may not be read"), std::string::npos) << report;
    }
    ::chmod(work_.file("RO").c_str(), 0755);
}

// A pseudo-terminal that plays the user's terminal.
class Terminal {
public:
    Terminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name == nullptr) return;
        slave_name_ = name;
        slave_ = ::open(slave_name_.c_str(), O_RDWR | O_NOCTTY);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    }
    ~Terminal() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    bool ok() const { return master_ >= 0 && slave_ >= 0; }
    // In a child: a new session whose controlling terminal this is.
    int take_as_controlling_terminal() const {
        ::setsid();
        const int tty = ::open(slave_name_.c_str(), O_RDWR);
        ::close(master_);
        ::close(slave_);
        return tty;
    }
    // Everything the program has written to the terminal so far.
    const std::string& drain() {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(master_, buffer, sizeof buffer)) > 0) shown_.append(buffer, static_cast<std::size_t>(n));
        return shown_;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    tcflag_t local_modes() const {
        struct termios t {};
        ::tcgetattr(slave_, &t);
        return t.c_lflag;
    }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slave_name_;
    std::string shown_;
};

// The texts of the last bar of a run whose data file holds RECORDS records: the bar of "Write data to
// file" over 60 columns, empty first, then one more step for every pass of its loop, as a pipe gets
// them. Of more records than columns a step stands for as many records as make at most 60 steps,
// so a count that is no multiple of 60 ends short of the track's last column.
std::vector<std::string> last_bar_texts(std::int64_t records) {
    const std::string label = "Write data to file ";
    const std::int64_t columns = 60;
    const std::int64_t every = records > columns ? (records - 1) / columns + 1 : 1;
    const std::int64_t step = records > columns ? 1 : columns / records;
    const std::int64_t steps = records / every;
    const std::int64_t track = std::min(steps * step + 1, columns);
    std::vector<std::string> texts;
    for (std::int64_t s = 0; s <= steps; ++s)
        texts.push_back(label + std::string(static_cast<std::size_t>(s * step), '@') +
                        std::string(static_cast<std::size_t>(track - s * step), '\xB2'));
    return texts;
}

// Where the progress texts of a run go when its progress file is one of the run's own standard
// streams, or a descriptor that it was given, and what the run itself writes there.
struct StreamCase {
    const char* what;
    std::string progress;       // the PROGRESS name of DEVICE.CNF
    // LOG: batch.log appended to; READ_ONLY_LOG: batch.log open for reading only.
    enum class Kind { PIPE, SOCKET, LOG, READ_ONLY_LOG, TERMINAL, NAMED_FIFO, REPORT } kind;
    int fd;                     // the run's descriptor of the stream
    std::string earlier;        // what the stream (a log) holds before the run
    int also = -1;              // a further descriptor of the run on the stream
    std::string link = {};      // a hard link of the log, made before the run
};

// A progress file that is a file that the run's standard output or error has open, under whatever
// name, gets every text as a line after what the stream holds, through the run's own descriptor: a
// log keeps its earlier lines, and the run's own last line stays the last line of its standard
// error. So does any other descriptor that the run was started with (`3>>batch.log`), under any
// name of its file, a pipe there as well: the log keeps its inode. One open for reading only gets
// no text, and one line says so. Standard output appended to the run's report is a file of the
// run: it gets no text. The job is the regular wave of worked job 1, whose data file of 15,001
// records ends its bar one step short.
TEST_F(Program, AProgressFileOnTheRunsOwnStreamGetsTheTextsAfterWhatItHolds) {
    using Kind = StreamCase::Kind;
    const std::string earlier = "an earlier line\nand another\n";
    const StreamCase cases[] = {
        {"standard output a pipe, /dev/stdout", "/dev/stdout", Kind::PIPE, 1, ""},
        // Standard error first: a text goes on a line of its own after the window's open line.
        {"standard output and error one pipe, /dev/stdout", "/dev/stdout", Kind::PIPE, 2, "", 1},
        {"standard output appended to a log, /dev/stdout", "/dev/stdout", Kind::LOG, 1, earlier},
        {"standard output appended to a log, /dev/fd/1", "/dev/fd/1", Kind::LOG, 1, earlier},
        {"standard output appended to a log, its own name", "batch.log", Kind::LOG, 1, earlier},
        {"standard error appended to a log, /dev/stderr", "/dev/stderr", Kind::LOG, 2, earlier},
        {"standard error a file, /dev/fd/2", "/dev/fd/2", Kind::LOG, 2, ""},
        {"standard error a terminal, /dev/fd/2", "/dev/fd/2", Kind::TERMINAL, 2, ""},
        {"standard output a socket, /proc/self/fd/1", "/proc/self/fd/1", Kind::SOCKET, 1, ""},
        {"a pipe on descriptor 5, /dev/fd/5", "/dev/fd/5", Kind::PIPE, 5, ""},
        {"a named FIFO on descriptor 5, /dev/fd/5", "/dev/fd/5", Kind::NAMED_FIFO, 5, ""},
        {"a log appended to on descriptor 3, /dev/fd/3", "/dev/fd/3", Kind::LOG, 3, earlier},
        {"a log appended to on descriptor 3, /proc/self/fd/3", "/proc/self/fd/3", Kind::LOG, 3, earlier},
        {"a log appended to on descriptor 3, its own name", "batch.log", Kind::LOG, 3, earlier},
        {"a log appended to on descriptor 3, a hard link of it", "batch.link", Kind::LOG, 3, earlier, -1, "batch.link"},
        {"a log open for reading only on descriptor 3, /dev/fd/3", "/dev/fd/3", Kind::READ_ONLY_LOG, 3, earlier},
        {"standard output appended to the report", "/dev/stdout", Kind::REPORT, 1, ""},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(work_.path())) std::filesystem::remove_all(entry);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TALVIREN_EXAMPLE_DIR) + "/regular-piston"))
            std::filesystem::copy_file(entry.path(), work_.path() / entry.path().filename());
        work_.write("DEVICE.CNF", "OUTPUT,TALVIREN.OUT\nLINES,60\nPROGRESS,YES," + c.progress + "\n");
        const std::string log = c.kind == Kind::REPORT ? "TALVIREN.OUT" : "batch.log";
        const bool logged = c.kind == Kind::LOG || c.kind == Kind::READ_ONLY_LOG || c.kind == Kind::REPORT;
        if (logged) work_.write(log, c.earlier);
        if (!c.link.empty()) std::filesystem::create_hard_link(work_.file(log), work_.file(c.link));
        struct stat log_before {};
        if (logged) ::stat(work_.file(log).c_str(), &log_before);
        if (c.kind == Kind::NAMED_FIFO) {
            ASSERT_EQ(::mkfifo(work_.file("P.FIFO").c_str(), 0644), 0);
        }
        Terminal terminal;
        if (c.kind == Kind::TERMINAL && !terminal.ok()) continue;
        // The end of the stream that the test reads, and the one that the run writes into.
        int ends[2] = {-1, -1};
        if (c.kind == Kind::PIPE) {
            ASSERT_EQ(::pipe(ends), 0);
            // Room for all that the run writes there, so that no text finds the pipe half full
            // (the window's lines share it in one row), however slowly the test reads.
            ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20), 1 << 19);
        }
        if (c.kind == Kind::SOCKET) {
            ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
        }
        if (c.kind == Kind::NAMED_FIFO) ends[0] = ::open(work_.file("P.FIFO").c_str(), O_RDONLY | O_NONBLOCK);
        const std::string log_path = work_.file(log);
        const std::string fifo_path = work_.file("P.FIFO");
        Environment env("dumb");
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (ends[0] >= 0) ::close(ends[0]);
            int stream = ends[1];
            if (c.kind == Kind::LOG || c.kind == Kind::REPORT) stream = ::open(log_path.c_str(), O_WRONLY | O_APPEND);
            if (c.kind == Kind::READ_ONLY_LOG) stream = ::open(log_path.c_str(), O_RDONLY);
            if (c.kind == Kind::TERMINAL) stream = terminal.take_as_controlling_terminal();
            if (c.kind == Kind::NAMED_FIFO) stream = ::open(fifo_path.c_str(), O_WRONLY);
            const int nothing = ::open("/dev/null", O_RDWR);
            const int err = ::open(error_file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // A later placement replaces an earlier one: the stream /dev/null or the error file.
            if (!test::place_descriptors({{nothing, STDIN_FILENO},
                                          {nothing, STDOUT_FILENO},
                                          {err, STDERR_FILENO},
                                          {stream, c.fd},
                                          {stream, c.also >= 0 ? c.also : c.fd}}) ||
                ::chdir(work_.path().c_str()) != 0)
                ::_exit(127);
            exec_program(env.get(), false);
        }
        if (ends[1] >= 0) ::close(ends[1]);
        if (ends[0] >= 0) ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        std::string taken;
        const auto take = [&] {
            if (c.kind == Kind::TERMINAL) taken = terminal.drain();
            char buffer[4096];
            ssize_t n;
            while (ends[0] >= 0 && (n = ::read(ends[0], buffer, sizeof buffer)) > 0)
                taken.append(buffer, static_cast<std::size_t>(n));
        };
        int status = 0;
        const bool ended = wait_for_exit(pid, status, take);
        take();
        if (ends[0] >= 0) ::close(ends[0]);
        if (!ended || !WIFEXITED(status)) {
            ADD_FAILURE() << "the run did not end by itself";
            continue;
        }
        const std::string err = error_text();
        EXPECT_EQ(WEXITSTATUS(status), 0) << err;
        if (logged) {
            taken = work_.read(log);
            struct stat log_after {};
            EXPECT_EQ(::stat(work_.file(log).c_str(), &log_after), 0);
            EXPECT_EQ(log_after.st_ino, log_before.st_ino) << "the log is the same file";
        }
        if (c.kind == Kind::READ_ONLY_LOG) {
            EXPECT_EQ(taken, c.earlier) << "the log as it was";
            const std::string told = " PRGRSS>The progress file /DEV/FD/3 cannot be written (open for reading only); "
                                     "the progress text is skipped.\n";
            const std::size_t at = err.find(told);
            EXPECT_NE(at, std::string::npos) << err;
            EXPECT_EQ(err.find("PRGRSS", at + told.size()), std::string::npos) << "one line\n" << err;
            continue;
        }
        if (c.kind == Kind::TERMINAL) {
            // The terminal ends each line with a carriage return before its line end.
            for (std::size_t at = taken.find("\r\n"); at != std::string::npos; at = taken.find("\r\n", at)) taken.erase(at, 1);
        }
        if (c.kind == Kind::REPORT) {
            EXPECT_NE(err.find("\n PRGRSS>The progress file /DEV/STDOUT is a file that this run reads or writes; the "
                               "progress texts are skipped.\n"),
                      std::string::npos)
                << err;
            EXPECT_EQ(taken.find("Write data"), std::string::npos);
            continue;
        }
        EXPECT_EQ(err.find("PRGRSS"), std::string::npos) << err;
        EXPECT_EQ(taken.substr(0, c.earlier.size()), c.earlier) << "the stream's earlier lines";
        const std::vector<std::string> lines = test::lines_of(taken.substr(c.earlier.size()));
        // The texts of the last bar, every one as a line of its own (the screen's lines, on standard
        // error, begin with '*'), and after them only the run's own last line on standard error.
        std::vector<std::string> bar;
        for (const std::string& line : lines)
            if (line.rfind("Write data to file ", 0) == 0) bar.push_back(line);
        std::error_code missing;
        const auto bytes = std::filesystem::file_size(work_.path() / "REGULAR.DAT", missing);
        const std::int64_t records = missing ? 0 : static_cast<std::int64_t>(bytes / 2);
        EXPECT_EQ(records, 15001) << "five minutes at 0.02 s, the last sample at rest";
        const std::vector<std::string> texts = last_bar_texts(records);
        if (c.kind == Kind::TERMINAL) {
            // A terminal takes a text only when it has room for it at once: one that a burst of the
            // run's lines has filled (its reader, or the system behind it, is slower than the run)
            // misses texts, or takes the start of one, which then stands on a line of its own. What
            // comes is in order.
            std::size_t next = 0;
            bool in_order = !bar.empty();
            for (const std::string& text : bar) {
                const auto at = std::find_if(texts.begin() + static_cast<std::ptrdiff_t>(next), texts.end(),
                                             [&text](const std::string& t) { return t.starts_with(text); });
                in_order = in_order && at != texts.end();
                next = in_order ? static_cast<std::size_t>(at - texts.begin()) + 1 : texts.size();
            }
            EXPECT_TRUE(in_order) << bar.size() << " texts of the last bar";
        } else {
            EXPECT_TRUE(bar == texts) << bar.size() << " texts of the last bar";
        }
        EXPECT_EQ(lines.empty() ? std::string("(nothing)") : lines.back(), c.fd == STDERR_FILENO ? std::string("normal end") : last_bar_texts(records).back());
        EXPECT_EQ(err.substr(err.size() - std::min<std::size_t>(err.size(), 11)),
                  c.fd == STDERR_FILENO ? "" : "normal end\n");
    }
}

// A progress file /dev/null, with the run's standard input read from /dev/null (as a batch job's):
// a device held for reading only is no descriptor to write through, and opening it replaces nothing,
// so the texts go to /dev/null as ever, without a word.
TEST_F(Program, AProgressFileOnTheDeviceOfStandardInputIsOpenedByItsName) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TALVIREN_EXAMPLE_DIR) + "/regular-piston"))
        std::filesystem::copy_file(entry.path(), work_.path() / entry.path().filename());
    work_.write("DEVICE.CNF", "OUTPUT,TALVIREN.OUT\nPROGRESS,YES,/dev/null\n");
    const std::string out = out_.file("stdout.txt");
    const int status = run_without_terminal({}, [&out] {
        const int file = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!test::place_descriptors({{file, STDOUT_FILENO}})) ::_exit(127);
    });
    EXPECT_EQ(status, 0) << error_text();
    EXPECT_EQ(error_text().find("PRGRSS"), std::string::npos) << error_text();
}

// A run whose standard output is the progress file and a pipe or a socket that nobody reads while
// the run goes on never waits for it: the texts that do not fit at once are missed, without a word,
// and those that went in are whole lines. The pipe is of the least size that a pipe may have (a
// page), of which the run fills no more than half; the socket takes as little as one may. A pipe
// keeps its bytes in pages: one whose only page a reader has nearly emptied before the run still
// holds few bytes, yet a line that no longer fits behind them would have to wait for the page. A
// pipe on another descriptor that the run was started with is held to the same half. A pipe whose
// reader has gone before the start, on standard output or another descriptor, takes no text: the
// run says so once, with the reason, and ends as without a progress file, its data written (the
// failed writes end no run by SIGPIPE).
TEST_F(Program, AProgressFileOnAStandardStreamThatIsNotReadHoldsNoRun) {
    struct Case {
        const char* what;
        bool socket;
        std::size_t read_before = 0;   // of a page written into the pipe before the run, the bytes read
        int fd = STDOUT_FILENO;        // the run's descriptor of the pipe
        bool reader_gone = false;      // the pipe's reader has closed it before the run
    };
    for (const Case& c : {Case{"a pipe", false}, Case{"a socket", true},
                          Case{"a pipe whose page a reader has nearly emptied", false, 3000},
                          Case{"a pipe whose reader has gone before the start", false, 0, STDOUT_FILENO, true},
                          Case{"a pipe on descriptor 5", false, 0, 5},
                          Case{"a pipe on descriptor 5 whose reader has gone", false, 0, 5, true}}) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : std::filesystem::directory_iterator(work_.path())) std::filesystem::remove_all(entry);
        for (const auto& entry : std::filesystem::directory_iterator(std::string(TALVIREN_EXAMPLE_DIR) + "/regular-piston"))
            std::filesystem::copy_file(entry.path(), work_.path() / entry.path().filename());
        const std::string name = c.fd == STDOUT_FILENO ? "/dev/stdout" : "/dev/fd/" + std::to_string(c.fd);
        work_.write("DEVICE.CNF", "OUTPUT,TALVIREN.OUT\nPROGRESS,YES," + name + "\n");
        int ends[2] = {-1, -1};
        ASSERT_EQ(c.socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) : ::pipe(ends), 0);
        const int least = 1;
        if (c.socket) {
            ::setsockopt(ends[0], SOL_SOCKET, SO_RCVBUF, &least, sizeof least);
            ::setsockopt(ends[1], SOL_SOCKET, SO_SNDBUF, &least, sizeof least);
        } else {
            ::fcntl(ends[1], F_SETPIPE_SZ, least);
        }
        const long room = c.socket ? -1 : ::fcntl(ends[1], F_GETPIPE_SZ);
        std::string before;
        if (c.read_before > 0) {
            const std::string filled(c.read_before + 10, '.');
            ASSERT_EQ(::write(ends[1], filled.data(), filled.size()), static_cast<ssize_t>(filled.size()));
            before.resize(c.read_before);
            ASSERT_EQ(::read(ends[0], before.data(), before.size()), static_cast<ssize_t>(before.size()));
        }
        if (c.reader_gone) {
            ::close(ends[0]);
            ends[0] = -1;
        }
        const int status = run_without_terminal({}, [&ends, &c] {
            // The read end is closed before anything is put on a number that it may hold.
            if (ends[0] >= 0) ::close(ends[0]);
            const int nothing = c.fd != STDOUT_FILENO ? ::open("/dev/null", O_WRONLY) : ends[1];
            if (!test::place_descriptors({{nothing, STDOUT_FILENO}, {ends[1], c.fd}})) ::_exit(127);
        });
        ::close(ends[1]);
        if (c.reader_gone) {
            const std::string err = error_text();
            EXPECT_EQ(status, 0) << "(-1: the run did not end by itself)\n" << err;
            const std::string told = "\n PRGRSS>The progress file " +
                                     std::string(c.fd == STDOUT_FILENO ? "/DEV/STDOUT" : "/DEV/FD/5") +
                                     " cannot be written (Broken pipe); the progress text is skipped.\n";
            EXPECT_NE(err.find(told), std::string::npos) << err;
            std::size_t said = 0;
            for (std::size_t at = err.find("PRGRSS"); at != std::string::npos; at = err.find("PRGRSS", at + 1)) ++said;
            EXPECT_EQ(said, 1u) << "told once:\n" << err;
            std::error_code missing;
            EXPECT_EQ(std::filesystem::file_size(work_.path() / "REGULAR.DAT", missing), 2u * 15001)
                << "five minutes at 0.02 s, the last sample at rest";
            EXPECT_EQ(err.substr(err.size() - std::min<std::size_t>(err.size(), 11)), "normal end\n");
            continue;
        }
        std::string taken;
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(ends[0], buffer, sizeof buffer)) > 0) taken.append(buffer, static_cast<std::size_t>(n));
        ::close(ends[0]);
        EXPECT_EQ(status, 0) << error_text();
        EXPECT_EQ(error_text().find("PRGRSS"), std::string::npos) << error_text();
        // What stood in the pipe before the run comes first.
        const std::size_t left = c.read_before > 0 ? 10 : 0;
        ASSERT_EQ(taken.substr(0, left), std::string(left, '.'));
        taken.erase(0, left);
        if (!c.socket) {
            EXPECT_LE(static_cast<long>(taken.size()), room / 2);
        }
        EXPECT_TRUE(taken.empty() || taken.back() == '\n') << "the last text that went in is a whole line";
        EXPECT_EQ(taken.find("\n\n"), std::string::npos) << taken;
        // The pipe whose only page is taken has no room that is sure: it gets no text.
        if (c.read_before > 0) {
            EXPECT_EQ(taken, "");
            continue;
        }
        EXPECT_EQ(taken.rfind("Handle WAVETYPE block\n", 0), 0u) << "the first text, which waited for the comparison";
    }
}

struct WayOut {
    const char* name;
    int signal;          // sent to the program while it waits, or 0
    const char* typed;   // typed at the terminal while it waits
    int status;          // exit status, or (ended_by) the signal that ends the program
    bool ended_by = false;
};

class ProgramOnATerminal : public Program, public ::testing::WithParamInterface<WayOut> {};

TEST_P(ProgramOnATerminal, GivesTheTerminalBack) {
    const WayOut& way = GetParam();
    Terminal terminal;
    if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal";
    const tcflag_t before = terminal.local_modes();
    ASSERT_TRUE(before & ICANON);
    Environment env("xterm");

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int tty = terminal.take_as_controlling_terminal();
        if (!test::place_descriptors({{tty, STDIN_FILENO}, {tty, STDOUT_FILENO}})) ::_exit(127);
        exec_program(env.get());
    }

    // The program asks for a key once DEVICE.CNF has been looked for everywhere.
    const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT;
    while (error_text().find("Press any key") == std::string::npos && std::chrono::steady_clock::now() < give_up) {
        terminal.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool asked = error_text().find("Press any key") != std::string::npos;
    const tcflag_t waiting = terminal.local_modes();
    if (asked) {
        if (way.signal != 0) ::kill(pid, way.signal);
        terminal.type(way.typed);
    }
    int status = 0;
    const bool ended = wait_for_exit(pid, status, [&] { terminal.drain(); });
    ASSERT_TRUE(asked) << error_text();
    ASSERT_TRUE(ended) << "the wait did not end";
    EXPECT_FALSE(waiting & ICANON) << "the keyboard reader had the terminal in raw mode";

    if (way.ended_by) {
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), way.status);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), way.status);
    }
    EXPECT_EQ(terminal.local_modes(), before) << "line editing and echo are back";
    const std::string& shown = terminal.drain();
    const std::size_t entered = shown.rfind("\x1b[?1049h");
    const std::size_t left = shown.rfind("\x1b[?1049l");
    ASSERT_NE(entered, std::string::npos);
    EXPECT_NE(left, std::string::npos);
    EXPECT_GT(left, entered) << "the normal screen is back";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ProgramOnATerminal,
                         ::testing::Values(WayOut{"KeyEndsTheWaitAndTheRunStops", 0, "x", 1},
                                           WayOut{"LoneEscEndsTheWait", 0, "\x1b", 1},
                                           WayOut{"Sigterm", SIGTERM, "", SIGTERM, true},
                                           WayOut{"Sigint", SIGINT, "", SIGINT, true},
                                           WayOut{"Sighup", SIGHUP, "", SIGHUP, true},
                                           WayOut{"CtrlC", 0, "\x03", SIGINT, true}),
                         [](const ::testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// What the program writes to stderr while its own screen is shown would vanish with that screen:
// the lines are written again once the terminal is given back.
TEST_F(Program, ScreenLinesOfAStopStayVisibleAfterTheTerminalIsGivenBack) {
    Terminal terminal;
    if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal";
    Environment env("xterm");
    // A report that cannot be opened: stop 14.
    work_.write("DEVICE.CNF", "OUTPUT,SUB\n");
    work_.write("SUB/inside", "");

    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int tty = terminal.take_as_controlling_terminal();
        if (!test::place_descriptors({{tty, STDIN_FILENO}, {tty, STDOUT_FILENO}, {tty, STDERR_FILENO}})) ::_exit(127);
        exec_program(env.get(), false);
    }
    int status = 0;
    ASSERT_TRUE(wait_for_exit(pid, status, [&] { terminal.drain(); }));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 14);
    const std::string& shown = terminal.drain();
    const std::size_t left = shown.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << shown;
    EXPECT_NE(shown.find(" Module OUTPUT error.", left), std::string::npos) << shown;
}

// Started in the background of a terminal session (as with '&'), the program may neither read nor
// change the terminal: it runs as without one instead of being stopped by the terminal.
TEST_F(Program, AsABackgroundJobRunsAsWithoutATerminal) {
    Terminal terminal;
    if (!terminal.ok()) GTEST_SKIP() << "no pseudo-terminal";
    Environment env("xterm");

    const pid_t session = ::fork();
    ASSERT_GE(session, 0);
    if (session == 0) {
        // The session leader holds the terminal in the foreground; the program runs in a
        // process group of its own, in the background.
        const int tty = terminal.take_as_controlling_terminal();
        const pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            if (!test::place_descriptors({{tty, STDIN_FILENO}, {tty, STDOUT_FILENO}})) ::_exit(127);
            exec_program(env.get());
        }
        ::setpgid(job, job);
        for (const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT; std::chrono::steady_clock::now() < give_up;) {
            int st = 0;
            const pid_t r = ::waitpid(job, &st, WNOHANG | WUNTRACED);
            if (r == job && WIFEXITED(st)) ::_exit(WEXITSTATUS(st));
            if (r == job && WIFSTOPPED(st)) {
                ::kill(job, SIGKILL);
                ::_exit(99);   // stopped by the terminal
            }
            if (r != 0) ::_exit(98);
            ::usleep(10000);
        }
        ::kill(job, SIGKILL);
        ::_exit(97);   // waited for a key
    }
    int status = 0;
    // The session's leader gives up on the job first.
    ASSERT_TRUE(wait_for_exit(session, status, [&] { terminal.drain(); }, 2 * HANG_LIMIT));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 99) << "the terminal stopped the background job";
    EXPECT_NE(WEXITSTATUS(status), 97) << "the background job waited for a key";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(error_text().find(" There is no configuration file DEVICE.CNF found.\n"), std::string::npos);
}


// ---- runs side by side in one folder -------------------------------------------------------------

// Two runs in one working directory, started together as a user starts them from two shells.
class RunsSideBySide : public Program {
protected:
    // Starts the program with ARGUMENTS (no terminal, standard error to ERROR_NAME in the output
    // folder); the process id.
    pid_t start(std::vector<std::string> arguments, const std::string& error_name) {
        Environment env("dumb");
        const std::string error_path = out_.file(error_name);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int in = ::open("/dev/null", O_RDONLY);
            const int err = ::open(error_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int nothing = ::open("/dev/null", O_WRONLY);
            if (!test::place_descriptors({{in, STDIN_FILENO}, {err, STDERR_FILENO}, {nothing, STDOUT_FILENO}}))
                ::_exit(127);
            exec_program(env.get(), false, std::move(arguments));
        }
        return pid;
    }
    // The exit status of PID, -1 when it did not exit by itself.
    static int finish(pid_t pid) {
        int status = 0;
        if (pid < 0 || !wait_for_exit(pid, status) || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
    // The example's command file with its DATA line naming NAME, a short sea, and LINES added.
    std::string command_file(const std::string& name, const std::string& lines = {}) {
        std::string text = work_.read("TALVIREN.KDF");
        text.replace(text.find("DATA,EXAMPLE,DELETE"), 19, "DATA," + name + ",DELETE\n" + lines);
        text.replace(text.find("DURATION,0:10:00"), 16, "DURATION,30");
        return text;
    }
};

// A run that stops on a clash with its report never removes that report: another run may have
// made it and written into it meanwhile.
TEST_F(RunsSideBySide, ARunThatStopsLeavesTheReportThatAnotherRunWrites) {
    copy_example("OUTPUT,TALVIREN.OUT\n");
    work_.write("A.KDF", command_file("RUNA", "DUMP-FILE,SHARED.OUT"));
    work_.write("B.KDF", command_file("RUNB"));
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        std::filesystem::remove(work_.path() / "SHARED.OUT");
        const pid_t a = start({"IN=A.KDF", "OU=SHARED.OUT"}, "a.txt");
        const pid_t b = start({"IN=B.KDF", "OU=SHARED.OUT"}, "b.txt");
        EXPECT_EQ(finish(a), 10) << out_.read("a.txt");
        ASSERT_EQ(finish(b), 0) << out_.read("b.txt");
        ASSERT_TRUE(work_.exists("SHARED.OUT"));
        EXPECT_NE(work_.read("SHARED.OUT").find("RUNB"), std::string::npos);
    }
}

// Two runs that name one error file, missing when they start, both run to their end.
TEST_F(RunsSideBySide, TwoRunsShareANewErrorFile) {
    copy_example("OUTPUT,TALVIREN.OUT\n");
    work_.write("A.KDF", command_file("RUNA"));
    work_.write("B.KDF", command_file("RUNB"));
    for (int pair = 0; pair < 20; ++pair) {
        SCOPED_TRACE(pair);
        std::filesystem::remove(work_.path() / "RUN.ERR");
        const pid_t a = start({"IN=A.KDF", "ER=RUN.ERR", "OU=A.OUT"}, "a.txt");
        const pid_t b = start({"IN=B.KDF", "ER=RUN.ERR", "OU=B.OUT"}, "b.txt");
        EXPECT_EQ(finish(a), 0) << out_.read("a.txt");
        EXPECT_EQ(finish(b), 0) << out_.read("b.txt");
    }
}

// Whether the process PID holds a file of the name NAME open.
bool reads(pid_t pid, const std::string& name) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec))
        if (std::filesystem::read_symlink(fd.path(), ec).filename() == name) return true;
    return false;
}

// A run ended by a signal before its file names are compared leaves the report that another run
// has made and written in full meanwhile.
TEST_F(RunsSideBySide, ARunEndedBySignalLeavesTheReportOfAnotherRun) {
    copy_example("OUTPUT,TALVIREN.OUT\n");
    // A long record keeps the first run reading its input.
    std::string record;
    for (int i = 0; i < 400000; ++i) record += i % 2 == 0 ? "0.01\n" : "-0.01\n";
    work_.write("LONG.ASC", record);
    std::string waiting = command_file("RUNA");
    const std::size_t block = waiting.find("WAVETYPE,");
    waiting = waiting.substr(0, block) + "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.04\n  DATAFILE,LONG.ASC\nEND:WAVETYPE\n";
    work_.write("A.KDF", waiting);
    work_.write("B.KDF", command_file("RUNB"));

    const pid_t a = start({"IN=A.KDF"}, "a.txt");
    // The first run is stopped once it reads its record (so after its start, before its end),
    // whatever the load of the machine.
    const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT;
    while (!reads(a, "LONG.ASC") && std::chrono::steady_clock::now() < give_up) ::usleep(200);
    if (!reads(a, "LONG.ASC")) ::kill(a, SIGKILL);
    ASSERT_TRUE(reads(a, "LONG.ASC")) << "the first run was not seen reading its record\n" << out_.read("a.txt");
    ASSERT_EQ(::kill(a, SIGSTOP), 0);
    const pid_t b = start({"IN=B.KDF"}, "b.txt");
    EXPECT_EQ(finish(b), 0) << out_.read("b.txt");
    const std::string report = work_.read("TALVIREN.OUT");
    ::kill(a, SIGTERM);
    ::kill(a, SIGCONT);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(a, status));
    ASSERT_TRUE(work_.exists("TALVIREN.OUT"));
    EXPECT_EQ(work_.read("TALVIREN.OUT"), report);
    EXPECT_NE(report.find("RUNB"), std::string::npos);
}

}  // namespace
}  // namespace ruvo
