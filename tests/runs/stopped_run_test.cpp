// Runs stopped from outside, by their disk or by their memory: a signal that ends the run from outside
// (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, ...), sent or raised by a screen write into a pipe whose
// reader has gone, removes the temporary files of the outputs, keeps the earlier outputs and ends the
// program by the signal, the temporary names carry the
// process id (so that the leftovers of killed runs are no hindrance), a data file that cannot be
// written is named on standard error, a disk that the data file filled still takes the report, and
// a run under any address-space limit ends with its own stop and leaves no file of its outputs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "main_sequence.hpp"
#include "platform/temporary_files.hpp"
#include "support/child_run.hpp"
#include "support/placed_descriptors.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// The bench case d: its steering data file (CASED.DAT, 144000 bytes) is the last output to be
// complete, after 24 segments each with its progress texts.
const fs::path BENCH_CASE_D = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path() / "bench" / "cases" / "d";
const std::vector<std::string> OUTPUTS = {"CASED.DAT", "CASED.SEQ", "CASED.IFG", "CASED.STA"};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool temporary(const std::string& name) { return name.find(".tmp") != std::string::npos; }

std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(directory)) names.push_back(e.path().filename().string());
    return names;
}

// The bench case d in DIRECTORY, with DEVICE_CNF.
void copy_case_d(const fs::path& directory, const std::string& device_cnf) {
    for (const fs::directory_entry& e : fs::directory_iterator(BENCH_CASE_D))
        fs::copy_file(e.path(), directory / e.path().filename(), fs::copy_options::overwrite_existing);
    std::ofstream(directory / "DEVICE.CNF", std::ios::binary) << device_cnf;
}

// In a child: standard input from /dev/null, standard error to ERRORS (or standard output and error
// both to SCREEN, as with `2>&1 | head`, when SCREEN is a descriptor), the working directory, then
// the program on one thread (so that its progress is the same on every machine), with an address
// space of at most ADDRESS_SPACE bytes when that is above 0.
[[noreturn]] void exec_program(const std::string& directory, const std::string& errors, rlim_t address_space = 0,
                               int screen = -1) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int err = screen >= 0 ? screen : ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const bool placed = screen >= 0 ? place_descriptors({{in, STDIN_FILENO}, {err, STDERR_FILENO}, {screen, STDOUT_FILENO}})
                                    : place_descriptors({{in, STDIN_FILENO}, {err, STDERR_FILENO}});
    if (!placed || ::chdir(directory.c_str()) != 0) ::_exit(127);
    ::setenv("TALVIREN_THREADS", "1", 1);
    ::setenv("TERM", "dumb", 1);
    char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};
    const struct rlimit limit {address_space, address_space};
    if (address_space > 0 && ::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    ::execve(TALVIREN_EXE, argv, environ);
    ::_exit(127);
}

// Waits for PID; false (and the process killed) when it has not ended within the hang limit.
bool wait_for_exit(pid_t pid, int& status) {
    const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT;
    while (std::chrono::steady_clock::now() < give_up) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return false;
}

// ---- a run stopped by a signal -------------------------------------------------------------------

// What the folder holds before the run: the outputs of an earlier run of the same DATA name.
std::string earlier_output(const std::string& name) { return "the earlier run's " + name + "\n"; }

// A signal that ends the run from outside: sent by another process, or (SCREEN_READER_GONE) raised
// by the run's own screen write into a pipe whose reader has gone, as under `talviren 2>&1 | head`.
struct StoppingSignal {
    const char* name;
    int signo;
    bool screen_reader_gone = false;
};

void PrintTo(const StoppingSignal& way, std::ostream* os) { *os << way.name; }

// The run is held where its data file stands under the temporary name, with many texts still to
// come (those of 24 segments, far more than a pipe of 4 kB holds). A signal that is sent: the run's
// progress file is such a pipe, which the test reads, so that the run goes on while the test reads
// and waits when it stops. The screen write: standard output and error are such a pipe, which the
// test reads until the temporary file stands there and then closes, while the run has more than
// 10 kB of screen lines still to write.
class ProgramStoppedBySignal : public ::testing::TestWithParam<StoppingSignal> {
protected:
    // Starts the run (with the signal ignored from the start when IGNORED), holds it, then sends the
    // signal or closes the screen's pipe, and waits for the run's end: its STATUS; false (with a
    // failure) when the run ended too soon or not at all.
    bool run_to_the_signal(bool ignored, int& status) {
        const StoppingSignal& way = GetParam();
        // The screen's window shown without a terminal: its lines on standard error.
        copy_case_d(work_.path(), way.screen_reader_gone ? "OUTPUT,TALVIREN.OUT\n"
                                                         : "OUTPUT,TALVIREN.OUT\nPROGRESS,NO,PROGRESS.TXT\n");
        for (const std::string& name : OUTPUTS) work_.write(name, earlier_output(name));
        int held = -1;     // the end of the holding pipe that the test reads
        int screen = -1;   // the run's standard output and error
        if (way.screen_reader_gone) {
            int ends[2];
            if (::pipe2(ends, O_CLOEXEC) != 0) return fail("no pipe");
            held = ends[0];
            screen = ends[1];
            ::fcntl(held, F_SETFL, O_NONBLOCK);
        } else {
            const std::string pipe = work_.file("PROGRESS.TXT");
            if (::mkfifo(pipe.c_str(), 0644) != 0) return fail("no FIFO");
            // Open for reading before the run starts, so that its opens for writing never wait.
            held = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        }
        if (held < 0 || ::fcntl(held, F_SETPIPE_SZ, 4096) < 0) return fail("no pipe of 4 kB");

        const std::string errors = out_.file("stderr.txt");
        pid_ = ::fork();
        if (pid_ < 0) return fail("no fork");
        if (pid_ == 0) {
            // SIGQUIT, SIGXCPU and SIGSYS end a process with a core dump: none is made in the folder.
            const struct rlimit no_core {0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            // Ignored or not as the test says, whatever the test's caller left it at (nohup, `&`).
            ::signal(way.signo, ignored ? SIG_IGN : SIG_DFL);
            exec_program(work_.path().string(), errors, 0, screen);
        }
        if (screen >= 0) ::close(screen);

        // Texts are taken until a temporary file stands in the run's directory.
        std::string shown;
        const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT;
        bool ended = false;
        while (temporaries_.empty() && !ended && std::chrono::steady_clock::now() < give_up) {
            char buffer[4096];
            const ssize_t n = ::read(held, buffer, sizeof buffer);
            if (n > 0 && way.screen_reader_gone) shown.append(buffer, static_cast<std::size_t>(n));
            for (const std::string& name : names_in(work_.path()))
                if (temporary(name)) temporaries_.push_back(name);
            if (n <= 0) {
                struct pollfd wait {held, POLLIN, 0};
                ::poll(&wait, 1, 10);
                ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
            }
        }
        told_ = way.screen_reader_gone ? shown : read_file(errors);
        if (ended || temporaries_.empty()) {
            ::close(held);
            if (!ended) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
            return fail(ended ? "the run ended before a temporary file was seen" : "no temporary file within the hang limit");
        }
        if (way.screen_reader_gone) ::close(held);
        else ::kill(pid_, way.signo);
        const bool exited = wait_for_exit(pid_, status);
        if (!way.screen_reader_gone) ::close(held);
        return exited || fail("the run did not end");
    }
    bool fail(const char* what) {
        ADD_FAILURE() << what << "\n" << told_;
        return false;
    }

    TempDir work_;
    TempDir out_;
    pid_t pid_ = -1;
    std::vector<std::string> temporaries_;   // the temporary files seen
    std::string told_;                       // standard error as far as the test has read it
};

TEST_P(ProgramStoppedBySignal, LeavesNoTemporaryFileKeepsTheEarlierOutputsAndEndsByTheSignal) {
    const StoppingSignal& way = GetParam();
    int status = 0;
    ASSERT_TRUE(run_to_the_signal(false, status));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << "\n"
                                     << told_;
    EXPECT_EQ(WTERMSIG(status), way.signo);

    // The temporary names carry the process id of the run.
    for (const std::string& name : temporaries_) {
        const std::string part = "." + std::to_string(pid_) + ".tmp";
        EXPECT_TRUE(name.size() > part.size() && name.compare(name.size() - part.size(), part.size(), part) == 0) << name;
        EXPECT_EQ(name.rfind("CASED.", 0), 0u) << name;
    }
    const std::vector<std::string> left = names_in(work_.path());
    for (const std::string& name : left) EXPECT_FALSE(temporary(name)) << name << " is left";
    // The earlier data file, descriptor and STA file stay whole; the earlier IFG was deleted before
    // anything was computed.
    for (const std::string& name : OUTPUTS) {
        if (name == "CASED.IFG") EXPECT_FALSE(work_.exists(name)) << name;
        else EXPECT_EQ(work_.read(name), earlier_output(name)) << name;
    }
    // The report keeps the pages the run completed before the signal: the review of its files.
    const std::string report = read_file(work_.path() / "TALVIREN.OUT");
    EXPECT_NE(report.find("DATA,CASED,DELETE"), std::string::npos) << report;
    EXPECT_NE(report.find("/1.."), std::string::npos) << "the end of page 1:\n" << report;
}

// A signal that the run was started with ignored (nohup's SIGHUP; a SIGPIPE that the starting
// program ignores, so that the screen lines without a reader are lost) ends no run: it goes on to
// its normal end and its outputs take their names.
using ProgramStartedWithTheSignalIgnored = ProgramStoppedBySignal;

TEST_P(ProgramStartedWithTheSignalIgnored, GoesOnToItsNormalEnd) {
    int status = 0;
    ASSERT_TRUE(run_to_the_signal(true, status));
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(work_.path() / "TALVIREN.OUT");
    for (const std::string& name : names_in(work_.path())) EXPECT_FALSE(temporary(name)) << name << " is left";
    EXPECT_EQ(work_.read("CASED.DAT").size(), 144000u) << "two minutes at 0.04 s on 24 segments, 2 bytes each";
    for (const std::string& name : OUTPUTS) EXPECT_NE(work_.read(name), earlier_output(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramStartedWithTheSignalIgnored,
                         ::testing::Values(StoppingSignal{"Sighup", SIGHUP},
                                           StoppingSignal{"SigpipeOfAScreenWriteWhoseReaderHasGone", SIGPIPE, true}),
                         [](const ::testing::TestParamInfo<StoppingSignal>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Signals, ProgramStoppedBySignal,
    ::testing::Values(StoppingSignal{"Sigint", SIGINT}, StoppingSignal{"Sigterm", SIGTERM},
                      StoppingSignal{"Sighup", SIGHUP}, StoppingSignal{"Sigpipe", SIGPIPE},
                      StoppingSignal{"SigpipeOfAScreenWriteWhoseReaderHasGone", SIGPIPE, true},
                      StoppingSignal{"Sigquit", SIGQUIT}, StoppingSignal{"Sigusr1", SIGUSR1},
                      StoppingSignal{"Sigusr2", SIGUSR2}, StoppingSignal{"Sigalrm", SIGALRM},
                      StoppingSignal{"Sigvtalrm", SIGVTALRM}, StoppingSignal{"Sigprof", SIGPROF},
                      StoppingSignal{"Sigxcpu", SIGXCPU}, StoppingSignal{"Sigio", SIGIO},
                      StoppingSignal{"Sigpwr", SIGPWR}, StoppingSignal{"Sigstkflt", SIGSTKFLT},
                      StoppingSignal{"Sigsys", SIGSYS}),
    [](const ::testing::TestParamInfo<StoppingSignal>& info) { return std::string(info.param.name); });

// ---- leftovers of killed runs ------------------------------------------------------------------

// What runs that were killed left beside the outputs (under the names of earlier versions, and of
// other processes) neither stops a run nor is touched by it.
TEST(LeftoversOfKilledRuns, NeitherStopARunNorAreTouched) {
    RunSetup setup;
    setup.device_cnf = std::nullopt;
    setup.command_file = std::nullopt;
    for (const fs::directory_entry& e : fs::directory_iterator(BENCH_CASE_D))
        setup.files.push_back({e.path().filename().string(), read_file(e.path())});
    std::vector<std::string> leftovers;
    for (const std::string& output : OUTPUTS) {
        leftovers.push_back(output + ".tmp");
        for (int i = 1; i < 100; ++i) leftovers.push_back(output + ".tmp" + std::to_string(i));
        leftovers.push_back(output + ".1.tmp");
        leftovers.push_back(temporary_name(output).substr(output.size()).insert(0, output + ".9"));
    }
    for (const std::string& name : leftovers) setup.files.push_back({name, "left by a killed run\n"});
    setup.entry = [] { TALVIREN(); };
    setup.output_files = OUTPUTS;
    setup.output_files.insert(setup.output_files.end(), leftovers.begin(), leftovers.end());

    const RunResult r = run_talviren(setup);
    ASSERT_EQ(r.exit_status, 0) << r.report;
    for (const std::string& name : OUTPUTS) EXPECT_EQ(r.files.count(name), 1u) << name;
    for (const std::string& name : leftovers) {
        const auto left = r.files.find(name);
        ASSERT_NE(left, r.files.end()) << name;
        EXPECT_EQ(left->second, "left by a killed run\n") << name;
    }
    EXPECT_EQ(r.left.size(), setup.files.size() + OUTPUTS.size() + 2) << "the report and the debug file";
}

// ---- a data file that cannot be written ----------------------------------------------------------

// The data file grows beyond the file size limit (every other file of the run stays below it): the
// line on standard error names the data file as the run names it, and no part of it is left.
TEST(ProgramWhoseDataFileCannotBeWritten, NamesTheFileAndLeavesNothingOfIt) {
    TempDir work, out;
    copy_case_d(work.path(), "OUTPUT,TALVIREN.OUT\nPROGRESS,NO\n");
    const std::string errors = out.file("stderr.txt");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const struct rlimit limit {100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        exec_program(work.path().string(), errors);
    }
    int status = 0;
    ASSERT_TRUE(wait_for_exit(pid, status));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    const std::string told = read_file(errors);
    EXPECT_EQ(WEXITSTATUS(status), 13) << told;
    EXPECT_NE(told.find(" The file CASED.DAT on unit "), std::string::npos) << told;
    EXPECT_NE(told.find(" cannot be written: File too large. The program stops.\n"), std::string::npos) << told;
    for (const std::string& name : names_in(work.path())) EXPECT_FALSE(temporary(name)) << name << " is left";
    for (const std::string& name : OUTPUTS) EXPECT_FALSE(work.exists(name)) << name;
}

// ---- a full disk -----------------------------------------------------------------------------------

// The child's own view of the file systems, with a small file system of SIZE mounted on DIRECTORY;
// false when the system does not let the test have one.
bool mount_small_file_system(const std::string& directory, const char* size) {
    if (::unshare(CLONE_NEWNS) != 0) {
        // Without the right to mount: as the owner of a user namespace of its own.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        const auto put = [](const char* file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            return static_cast<bool>(out.flush());
        };
        if (!put("/proc/self/setgroups", "deny") || !put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return false;
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
    return ::mount("tmpfs", directory.c_str(), "tmpfs", 0, size) == 0;
}

constexpr int NO_SMALL_FILE_SYSTEM = 77;

// The steering data file fills the disk of the run's directory (128 kB: room for everything
// but the data file's 144000 bytes). The run stops with the report-write stop, the line names the
// data file, and once the temporary files are gone the report and the debug file are written whole.
TEST(ProgramOnAFullDisk, KeepsTheReportAndNamesTheFile) {
    TempDir outside;
    const fs::path disk = outside.path() / "disk";
    const fs::path kept = outside.path() / "kept";
    fs::create_directory(disk);
    fs::create_directory(kept);
    const std::string errors = (kept / "stderr.txt").string();

    const pid_t child = fork_child([&disk, &kept, &errors] {
        if (!mount_small_file_system(disk.string(), "size=128k")) return NO_SMALL_FILE_SYSTEM;
        copy_case_d(disk, "OUTPUT,TALVIREN.OUT\nPROGRESS,NO\n");
        const pid_t run = ::fork();
        if (run == 0) exec_program(disk.string(), errors);
        const int status = run < 0 ? -1 : shell_status_within(run, HANG_LIMIT);
        if (status < 0 || status >= 128) return 126;
        // What the run left, kept outside the small file system, which goes with the child.
        std::ofstream(kept / "listing.txt") << [&disk] {
            std::string all;
            for (const std::string& name : names_in(disk)) all += name + "\n";
            return all;
        }();
        for (const char* name : {"TALVIREN.OUT", "TALVIREN.DBG"})
            if (fs::exists(disk / name)) fs::copy_file(disk / name, kept / name);
        return status;
    });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_TRUE(wait_for_exit(child, status));
    ASSERT_TRUE(WIFEXITED(status)) << status;
    if (WEXITSTATUS(status) == NO_SMALL_FILE_SYSTEM) GTEST_SKIP() << "no small file system can be mounted here";

    const std::string told = read_file(errors);
    EXPECT_EQ(WEXITSTATUS(status), 13) << told;
    EXPECT_NE(told.find(" The file CASED.DAT on unit "), std::string::npos) << told;
    EXPECT_NE(told.find(" cannot be written: No space left on device. The program stops.\n"), std::string::npos) << told;
    const std::string listing = read_file(kept / "listing.txt");
    EXPECT_EQ(listing.find(".tmp"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("CASED."), std::string::npos) << listing;

    // The report is there to the footer of its last page: blanks, '/' and the page number, which
    // ends in column 76.
    const std::string report = read_file(kept / "TALVIREN.OUT");
    ASSERT_GT(report.size(), 2u) << "the report is lost";
    EXPECT_NE(report.find("DATA,CASED,DELETE"), std::string::npos) << "the file review";
    const std::string footer = report.substr(report.rfind('\n', report.size() - 2) + 1);
    EXPECT_EQ(footer.size(), 77u) << footer;
    const std::size_t slash = footer.find('/');
    ASSERT_NE(slash, std::string::npos) << footer;
    EXPECT_EQ(footer.find_first_not_of(' '), slash) << footer;
    EXPECT_EQ(footer.find_first_not_of("0123456789\n", slash + 1), std::string::npos) << footer;
    EXPECT_NE(read_file(kept / "TALVIREN.DBG").find("####Segment=024"), std::string::npos) << "the debug file is whole";
}

// ---- a run without memory --------------------------------------------------------------------------

// What a run of case d in a fresh copy of the case, under an address-space limit, came to: how the
// process ended, the files it left that were not there before, and its standard error.
struct LimitedRun {
    int status = 0;
    std::vector<std::string> new_files;
    std::string told;
};

LimitedRun run_case_d_with_address_space(rlim_t kilobytes) {
    TempDir work, out;
    copy_case_d(work.path(), read_file(BENCH_CASE_D / "DEVICE.CNF"));
    const std::vector<std::string> before = names_in(work.path());
    const std::string errors = out.file("stderr.txt");
    LimitedRun run;
    const pid_t pid = ::fork();
    if (pid == 0) exec_program(work.path().string(), errors, kilobytes * 1024);
    if (pid < 0 || !wait_for_exit(pid, run.status)) {
        ADD_FAILURE() << "the run under " << kilobytes << " KB did not end";
        return run;
    }
    for (const std::string& name : names_in(work.path()))
        if (std::find(before.begin(), before.end(), name) == before.end()) run.new_files.push_back(name);
    std::sort(run.new_files.begin(), run.new_files.end());
    run.told = read_file(errors);
    return run;
}

bool loader_gave_up(const LimitedRun& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 127; }

// The address space is stepped by 64 KB from the lowest limit at which the loader runs (it gives up
// with exit status 127; below, the system cannot even start it) to 10 MB, where the run completes.
// Whatever the limit, the run ends as the loader or the program itself ends it, never by a signal
// (an abort before main() or when the unit table, a record or a buffer cannot be had), and leaves
// neither a temporary file nor an output of the run: only the report and the debug file, which are
// written as the run goes.
TEST(ProgramWithoutMemory, EndsWithItsOwnStopAndLeavesNoFileAtAnyAddressSpace) {
#ifdef TALVIREN_SANITIZED_PROGRAM
    GTEST_SKIP() << "the sanitizers' run-time needs an address space far beyond any limit tried here";
#endif
    constexpr rlim_t STEP_KB = 64;
    constexpr rlim_t TOP_KB = 10 * 1024;
    rlim_t floor_kb = STEP_KB;
    while (floor_kb < TOP_KB && !loader_gave_up(run_case_d_with_address_space(floor_kb))) floor_kb += STEP_KB;
    ASSERT_LT(floor_kb, TOP_KB) << "the loader never ran";

    const std::vector<std::string> written = {"TALVIREN.DBG", "TALVIREN.OUT"};
    const std::vector<std::string> completed = {"CASED.DAT", "CASED.IFG", "CASED.SEQ", "CASED.STA",
                                                "TALVIREN.DBG", "TALVIREN.OUT"};
    int own_stops = 0;
    for (rlim_t kb = floor_kb; kb <= TOP_KB; kb += STEP_KB) {
        const LimitedRun run = run_case_d_with_address_space(kb);
        SCOPED_TRACE(std::to_string(kb) + " KB:\n" + run.told);
        ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
        const int status = WEXITSTATUS(run.status);
        if (status == 127) continue;
        if (status == 0) {
            EXPECT_EQ(run.new_files, completed);
            continue;
        }
        ++own_stops;
        EXPECT_EQ(status, 10);
        EXPECT_NE(run.told.find("Stop - Program terminated. Return code 10\n"), std::string::npos);
        for (const std::string& name : run.new_files)
            EXPECT_NE(std::find(written.begin(), written.end(), name), written.end()) << name << " is left";
    }
    EXPECT_GT(own_stops, 0) << "no limit let the program start and stop it";
}

}  // namespace
}  // namespace ruvo::test
