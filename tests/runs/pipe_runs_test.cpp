// Whole runs where a file of the run is a pipe (a FIFO) that nobody writes into or reads from: no
// open waits for the other end. An input, the report, the error file and the debug file that are
// pipes are refused at once with the reason; the progress file shows the run's progress only, so
// a pipe without a reader costs its texts and one line, a pipe with a reader gets the texts, and a
// reader that does not read costs the texts that do not fit, never the run's time.
//
// Each run is made in a child process that the test kills when it has not ended in time: a run
// that waits for a pipe fails the test instead of holding it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

#include "main_sequence.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/placed_descriptors.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/text_file.hpp"

namespace ruvo::test {
namespace {

const std::string GENERAL = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
const std::string COMPENSATED = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\n";
const std::string REGULAR = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
const std::string JONSWAP =
    "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\nEND:WAVETYPE\n";
const std::string SIDEWALL_PREPARE = "DALRYMPLE,PREPARE\nDISTANCE-TO-REALISATION,10\nWAVE-INFO-FILE,RUN7\n";
const std::string PIPE_REASON = "The name is that of a pipe or a socket, not of a file.";

std::string sidewall_facility() {
    return "WALL,START:0.01;1.5,END:20;1.5,INDICATION=NEAR\nWALL,START:0.01;13.5,END:15;13.5,INDICATION=FAR\n"
           "WAVEBOARD,1\n  INDICATION,PADDLE\n  START,X=0,Y=0\n  END,X=0,Y=15\n  SEGMENT,NUMBER=30\n  HINGE,NO\n"
           "  DEFLECTION,0.4\nEND:WAVEBOARD\n";
}

// A run with one file of it a pipe.
struct PipeCase {
    const char* what;
    std::string command;              // TALVIREN.KDF
    std::vector<RunFile> files;       // BASIN.POS is the flap of the fixtures unless given here
    std::string pipe;                 // the file that is a pipe, in the run's directory
    std::vector<std::string> arguments;
    int exit_status;
    std::vector<std::string> lines;   // lines the run shows (in the report, on standard error, ...)
    std::string device_cnf = std::string(UNPAGED_DEVICE_CNF);
};

std::vector<PipeCase> pipe_cases() {
    const std::string directional = fixture("DIRECTIONAL.POS");
    const std::string arc = fixture("ARC_FLAP.ARC");
    const std::string kf = fixture("KF_FLAP.KF");
    const std::string compensated = fixture("ARC_FLAP.POS");   // its ARC-FILE is FLAP.ARC, its K-FILE FLAP.KF
    const std::string refused = "   " + PIPE_REASON;
    const std::string spreading_head =
        "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  DURATION,30\n  HM0,0.10\n  PEAK,FP=0.5\n";
    return {
        {"command file", GENERAL + REGULAR, {}, "RUN.KDF", {"IN=RUN.KDF"}, 10,
         {" Error when opening commandfile RUN.KDF", " " + PIPE_REASON}},
        {"device configuration", GENERAL + REGULAR, {}, "DEVICE.CNF", {}, 1,
         {" The configuration file DEVICE.CNF cannot be used:", " " + PIPE_REASON}},
        {"facility file", GENERAL + REGULAR, {}, "BASIN.POS", {}, 10,
         {"Opening the facility file is a problem.", refused}},
        {"ARC file", COMPENSATED + JONSWAP, {{"BASIN.POS", compensated}, {"FLAP.KF", kf}},
         "FLAP.ARC", {}, 10, {"Opening the file with ARC-factors is a problem.", refused}},
        {"k-factor file", COMPENSATED + JONSWAP, {{"BASIN.POS", compensated}, {"FLAP.ARC", arc}},
         "FLAP.KF", {}, 10, {"Opening the file with k-factors is a problem.", refused}},
        {"bimodal seas file",
         GENERAL + "WAVETYPE,BIMODALSEAS\n  DURATION,30\n  HM0,0.10\n  ANGLE,0\n  BIMODALSEAS-FILE,SEA.BMS\nEND:WAVETYPE\n",
         {{"BASIN.POS", directional}}, "SEA.BMS", {}, 10, {"File SEA.BMS cannot be opened.", PIPE_REASON}},
        {"side-wall results file", GENERAL + "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7\n" + REGULAR,
         {{"BASIN.POS", sidewall_facility()}}, "RUN7.DAL", {}, 10, {"but the file RUN7.DAL cannot be opened:", refused}},
        // Only named in the wave-info file: a warning, and the run goes on.
        {"modulation-factors file", GENERAL + SIDEWALL_PREPARE + "MODULATION-FACTORS,MOD.TXT\n" + REGULAR,
         {{"BASIN.POS", sidewall_facility()}}, "MOD.TXT", {}, 0, {"cannot be opened: " + PIPE_REASON}},
        {"bottom file", GENERAL + SIDEWALL_PREPARE + "BOTTOM-FILE,BOTTOM.TXT\n" + REGULAR,
         {{"BASIN.POS", sidewall_facility()}}, "BOTTOM.TXT", {}, 0, {"cannot be opened: " + PIPE_REASON}},
        {"measured record", GENERAL + "WAVETYPE,MEASUREMENT\n  ASCII,DT=0.125\n  DATAFILE,REC.ASC\nEND:WAVETYPE\n", {},
         "REC.ASC", {}, 10, {"The ASCII file REC.ASC", refused}},
        {"response file", GENERAL + "RESPONSE-FILE,RESP.RSP\n" + REGULAR, {}, "RESP.RSP", {}, 10,
         {"The file from the filedescriptor cannot be opened:", refused}},
        {"density file",
         GENERAL + "WAVETYPE,PRESCRIBED-SPECTRUM\n  DURATION,60\n  HM0,0.10\n  DENSITY,DF=0.05,FIRST=0.1,SEED=3\n"
                   "    FILE,DNS.TXT\n  END:DENSITY\nEND:WAVETYPE\n",
         {}, "DNS.TXT", {}, 10, {"the file cannot be opened:", refused}},
        {"direction file", GENERAL + spreading_head + "  DIRECTION\n    FILE,DIR.TXT\n  END:DIRECTION\nEND:WAVETYPE\n",
         {{"BASIN.POS", directional}}, "DIR.TXT", {}, 10, {"the file cannot be opened:", refused}},
        {"spectrum file",
         GENERAL + "WAVETYPE,USER-SPECTRUM\n  DURATION,30\n  HM0,0.10\n  SPECTRUM-PARAMETER,1,0.0081\n"
                   "  SPECTRUM-PARAMETER,2,3.3\n  SPECTRUM-PARAMETER,3,0.2\n  SPECTRUM-PARAMETER,4,3.1416\n"
                   "  SPECTRUM-FILE,SPEC.TXT\nEND:WAVETYPE\n",
         {}, "SPEC.TXT", {}, 10, {"  SPEC.TXT", refused}},
        {"spreading file", GENERAL + spreading_head + "  SPREADING,METHOD=USER,U=2.5\n  SPREADING-FILE,SPR.TXT\nEND:WAVETYPE\n",
         {{"BASIN.POS", directional}}, "SPR.TXT", {}, 10, {"  SPR.TXT", refused}},
        {"report file", GENERAL + REGULAR, {}, "REPORT.OUT", {"OU=REPORT.OUT"}, 14,
         {" The report file cannot be opened: REPORT.OUT", " " + PIPE_REASON}},
        {"error file", GENERAL + REGULAR, {}, "RUN.ERR", {"ER=RUN.ERR"}, 10,
         {"Error when opening errorfile RUN.ERR", "Error number : 1010", PIPE_REASON}},
        // Without its file the run goes on without debug output.
        {"debug file", "DEBUG\n" + GENERAL + REGULAR, {}, "TALVIREN.DBG", {}, 0,
         {"The debug file TALVIREN.DBG cannot be made:", "   " + PIPE_REASON}},
        {"progress file without a reader", GENERAL + REGULAR, {}, "PROGRESS.TXT", {}, 0,
         {" PRGRSS>The progress file PROGRESS.TXT cannot be opened; the progress text is skipped."},
         "NEWPAGE,NO\nPROGRESS,YES,PROGRESS.TXT\n"},
    };
}

bool shows(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos || text.rfind(line + "\n", 0) == 0;
}

RunSetup setup_of(const PipeCase& c) {
    RunSetup setup;
    setup.device_cnf = c.device_cnf;
    setup.command_file = c.command;
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.files.insert(setup.files.end(), c.files.begin(), c.files.end());
    setup.arguments = c.arguments;
    return setup;
}

TEST(PipeRuns, APipeInAnyPlaceIsRefusedAtOnceWithItsReason) {
    for (const PipeCase& c : pipe_cases()) {
        SCOPED_TRACE(c.what);
        RunSetup setup = setup_of(c);
        const std::string pipe = c.pipe;
        setup.entry = [pipe] {
            std::filesystem::remove(pipe);
            if (::mkfifo(pipe.c_str(), 0644) != 0) ADD_FAILURE() << "no pipe " << pipe;
            TALVIREN();
        };
        const std::optional<ChildRun> run = run_in_child(setup);
        ASSERT_TRUE(run.has_value()) << "the run did not end within " << HANG_LIMIT.count() << " s";
        EXPECT_FALSE(run->failed);
        EXPECT_EQ(run->exit_status, c.exit_status) << run->text;
        for (const std::string& line : c.lines) EXPECT_TRUE(shows(run->text, line)) << line << "\n" << run->text;
    }
}

// A reader that holds the progress pipe open while the run writes its texts, and keeps what came:
// as the file PROGRESS.SEEN when the run has ended.
class ProgressReader {
public:
    explicit ProgressReader(const std::string& pipe) {
        if (::mkfifo(pipe.c_str(), 0644) == 0) fd_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) ADD_FAILURE() << "no reader for " << pipe;
    }
    ~ProgressReader() {
        std::string seen;
        char buffer[4096];
        ssize_t n;
        while (fd_ >= 0 && (n = ::read(fd_, buffer, sizeof buffer)) > 0) seen.append(buffer, static_cast<std::size_t>(n));
        if (fd_ >= 0) ::close(fd_);
        std::ofstream("PROGRESS.SEEN", std::ios::binary) << seen;
    }
    ProgressReader(const ProgressReader&) = delete;
    ProgressReader& operator=(const ProgressReader&) = delete;

private:
    int fd_ = -1;
};

TEST(PipeRuns, AProgressPipeWithAReaderGetsTheTexts) {
    RunSetup setup;
    setup.device_cnf = "NEWPAGE,NO\nPROGRESS,YES,PROGRESS.TXT\n";
    setup.command_file = GENERAL + REGULAR;
    setup.files = {{"BASIN.POS", fixture("BASIN.POS")}};
    setup.output_files = {"PROGRESS.SEEN", "RUN1.DAT"};
    setup.entry = [] {
        const ProgressReader reader("PROGRESS.TXT");
        TALVIREN();
    };
    const std::optional<ChildRun> run = run_in_child(setup);
    ASSERT_TRUE(run.has_value()) << "the run did not end within " << HANG_LIMIT.count() << " s";
    EXPECT_FALSE(run->failed);
    EXPECT_EQ(run->exit_status, 0) << run->text;
    EXPECT_EQ(run->text.find("PRGRSS>"), std::string::npos) << run->text;
    ASSERT_EQ(run->files.size(), 2u) << run->text;
    const std::string& seen = run->files[0].second;
    EXPECT_NE(seen.find("\nPrepare the computation.\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nWrite data to file"), std::string::npos) << seen;
}

// ---- The real program, with a reader of its progress pipe that reads and one that does not ---------

namespace fs = std::filesystem;

// The real program started in DIR without a terminal, its standard error in the file STDERR.TXT;
// its exit status, or -1 when it has not ended within LIMIT (it is then killed).
int run_program_in(const TempDir& dir, std::chrono::seconds limit) {
    const std::string directory = dir.path().string();
    const std::string error_file = dir.file("STDERR.TXT");
    char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {out, STDERR_FILENO}}) ||
            ::chdir(directory.c_str()) != 0)
            ::_exit(127);
        ::execve(TALVIREN_EXE, argv, environ);
        ::_exit(127);
    }
    const auto give_up = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > give_up) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The files A and B hold the same bytes (read piece by piece: the steering data of case c is large).
bool same_bytes(const fs::path& a, const fs::path& b) {
    std::ifstream in_a(a, std::ios::binary);
    std::ifstream in_b(b, std::ios::binary);
    if (!in_a || !in_b) return false;
    std::vector<char> piece_a(1 << 20), piece_b(1 << 20);
    for (;;) {
        in_a.read(piece_a.data(), static_cast<std::streamsize>(piece_a.size()));
        in_b.read(piece_b.data(), static_cast<std::streamsize>(piece_b.size()));
        if (in_a.gcount() != in_b.gcount() ||
            !std::equal(piece_a.begin(), piece_a.begin() + in_a.gcount(), piece_b.begin()))
            return false;
        if (in_a.gcount() == 0) return true;
    }
}

// A reader of the progress pipe: a child process that opens the pipe for reading before the run
// starts. A suspended viewer neither reads nor closes it until it is killed; `cat P.FIFO` reads
// what comes up to its first end of file (the last writer has closed the pipe) and leaves it in
// the file SEEN beside the pipe.
class PipeReader {
public:
    enum class Kind { Suspended, Cat };
    PipeReader(const std::string& pipe, Kind kind) : seen_((fs::path(pipe).parent_path() / "SEEN").string()) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = fork_child([this, &pipe, &ready, kind] {
            const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            const char told = fd >= 0 ? '1' : '0';
            if (::write(ready[1], &told, 1) != 1 || fd < 0) return 1;
            if (kind == Kind::Suspended)
                for (;;) ::pause();
            // Until a writer has come and gone, the pipe shows neither data nor an end.
            std::string seen;
            char buffer[4096];
            for (;;) {
                struct pollfd wait {fd, POLLIN, 0};
                if (::poll(&wait, 1, -1) <= 0) continue;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0) break;
            }
            std::ofstream(seen_, std::ios::binary) << seen;
            return 0;
        });
        ::close(ready[1]);
        char told = '0';
        open_ = pid_ > 0 && ::read(ready[0], &told, 1) == 1 && told == '1';
        ::close(ready[0]);
    }
    ~PipeReader() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    PipeReader(const PipeReader&) = delete;
    PipeReader& operator=(const PipeReader&) = delete;
    // The reader holds the pipe open.
    bool open() const { return open_; }
    // What `cat` read, once it has met the end of the pipe within the hang limit; nothing when it
    // has not (it is then killed).
    std::optional<std::string> seen() {
        const auto give_up = std::chrono::steady_clock::now() + HANG_LIMIT;
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > give_up) return std::nullopt;
            ::usleep(10000);
        }
        pid_ = -1;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return read_text(seen_);
    }

private:
    std::string seen_;
    pid_t pid_ = -1;
    bool open_ = false;
};

// The real program with its progress pipe read by `cat P.FIFO`: the pipe stays open from the first
// text to the end of the run, so the reader gets every text, one line each, up to the last bar of
// the data file, and meets the end of the pipe when the run ends.
TEST(PipeRuns, AReaderOfTheProgressPipeGetsEveryTextToTheEndOfTheRun) {
    TempDir dir;
    dir.write("DEVICE.CNF", "NEWPAGE,NO\nPROGRESS,YES,P.FIFO\n");
    dir.write("TALVIREN.KDF", GENERAL + REGULAR);
    dir.write("BASIN.POS", fixture("BASIN.POS"));
    ASSERT_EQ(::mkfifo(dir.file("P.FIFO").c_str(), 0644), 0);
    PipeReader reader(dir.file("P.FIFO"), PipeReader::Kind::Cat);
    ASSERT_TRUE(reader.open());
    ASSERT_EQ(run_program_in(dir, HANG_LIMIT), 0) << dir.read("STDERR.TXT");
    EXPECT_EQ(dir.read("STDERR.TXT").find("PRGRSS>"), std::string::npos) << dir.read("STDERR.TXT");
    const std::optional<std::string> seen = reader.seen();
    ASSERT_TRUE(seen.has_value()) << "the reader met no end of the pipe";
    const std::vector<std::string> lines = lines_of(*seen);
    ASSERT_GE(lines.size(), 3u) << *seen;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Prepare the computation."), lines.end()) << *seen;
    EXPECT_EQ(lines.back().rfind("Write data to file @", 0), 0u) << *seen;
}

const fs::path CASE_C = fs::path(TALVIREN_BENCH_CASES_DIR) / "c";
// Case c takes about a second in the release build and far longer under a sanitizer on a loaded
// machine: the limit only tells a run that waits for its progress pipe, which never ends.
constexpr auto CASE_C_LIMIT = std::chrono::seconds(600);
// Several megabytes of progress texts go to the progress file of case c: far more than a pipe holds.
constexpr const char* CASE_C_OUTPUTS[] = {"CASEC.DAT", "CASEC.SEQ", "CASEC.IFG", "CASEC.STA"};
constexpr const char* CASE_C_REPORT = "TALVIREN.OUT";

// Case c with DEVICE.CNF naming a progress pipe that a suspended viewer holds open: the pipe is
// full after the first few hundred texts, and the run skips the rest of them. It ends at its normal
// end, with no line about the progress file, and leaves the bytes that the case leaves without it.
TEST(PipeRuns, AProgressPipeThatIsNotReadHoldsNoRun) {
    TempDir plain, viewed;
    for (const fs::directory_entry& e : fs::directory_iterator(CASE_C)) {
        const std::string name = e.path().filename().string();
        plain.write(name, read_text(e.path()));
        viewed.write(name, read_text(e.path()) + (name == "DEVICE.CNF" ? "PROGRESS,YES,P.FIFO\n" : ""));
    }
    ASSERT_EQ(::mkfifo(viewed.file("P.FIFO").c_str(), 0644), 0);
    ASSERT_EQ(run_program_in(plain, CASE_C_LIMIT), 0) << plain.read("STDERR.TXT");
    {
        const PipeReader viewer(viewed.file("P.FIFO"), PipeReader::Kind::Suspended);
        ASSERT_TRUE(viewer.open());
        ASSERT_EQ(run_program_in(viewed, CASE_C_LIMIT), 0)
            << "the run did not end by itself within " << CASE_C_LIMIT.count() << " s\n" << viewed.read("STDERR.TXT");
    }
    EXPECT_EQ(viewed.read("STDERR.TXT").find("PRGRSS>"), std::string::npos) << viewed.read("STDERR.TXT");
    for (const char* name : CASE_C_OUTPUTS) EXPECT_TRUE(same_bytes(plain.file(name), viewed.file(name))) << name;
    EXPECT_EQ(without_date_lines(viewed.read(CASE_C_REPORT)), without_date_lines(plain.read(CASE_C_REPORT)));
}

}  // namespace
}  // namespace ruvo::test
