// The progress of whole runs with many segments. On a terminal every segment shows its own texts
// and bars, one replacing the other in the window. Without a terminal every screen line stays
// behind in standard error, so there the segments of a board show one bar between them instead:
// the log stays small, whatever the number of segments, and is the same on one thread and on a
// pool of threads.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/report.hpp"
#include "generation/segment_threads.hpp"
#include "main_sequence.hpp"
#include "platform/fortran_format.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/child_run.hpp"
#include "support/fixture_files.hpp"
#include "support/other_user.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/threads_variable.hpp"

namespace ruvo::test {
namespace {

constexpr int POOL_THREADS = 4;
constexpr int SEGMENTS = 150;   // on each of the two boards

// The window of a terminal that keeps every progress text it was given (the text after the star
// of the progress row), in order.
class RecordingScreen : public VirtualScreen {
public:
    explicit RecordingScreen(std::vector<std::string>& shown) : shown_(shown) {}
    void put_text(int row, int col, int attr, std::string_view text) override {
        VirtualScreen::put_text(row, col, attr, text);
        if (row == PROGRESS_ROW && text != "*") shown_.emplace_back(text);
    }

private:
    std::vector<std::string>& shown_;
};

// Two directional pistons of 75 m in 150 segments each at a right angle, meeting at a corner.
std::string two_long_boards() {
    std::string facility = "MIN-FREQUENCY,0.05\nCORNER,INDICATION=WEST\n";
    const char* boards[2][3] = {{"SOUTH", "X=75.5,Y=0", "X=0.5,Y=0"}, {"WEST", "X=0,Y=0.5", "X=0,Y=75.5"}};
    for (int b = 0; b < 2; ++b)
        facility += "WAVEBOARD," + std::to_string(b + 1) + "\n  INDICATION," + boards[b][0] + "\n  START," +
                    boards[b][1] + "\n  END," + boards[b][2] + "\n  SEGMENT,NUMBER=" + std::to_string(SEGMENTS) +
                    "\n  DIRECTIONAL,YES\n  HINGE,NO\n  DEFLECTION,0.5\n  MINIMUM-ANGLE,5\n  MAX-FREQUENCY,2.5\n"
                    "END:WAVEBOARD\n";
    return facility;
}

// A minute of short-crested sea on both boards: every segment gets a series of its own.
const std::string SHORT_CRESTED_SEA =
    "DEPTH,1.0\nTIME-STEP,0.04,S\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n"
    "WAVETYPE,JONSWAP-SPECTRUM\n  SHORTCRESTED\n  SPREADING,METHOD=COS-2S,S=10\n  ANGLE,45,LOW=-40,HIGH=40\n"
    "  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n  GAMMA,3.3\nEND:WAVETYPE\n";

RunSetup setup_of(const std::string& command, std::vector<RunFile> files) {
    RunSetup setup;
    setup.command_file = command;
    setup.files = std::move(files);
    setup.output_files = {"RUN1.DAT", "RUN1.SEQ"};
    setup.entry = [] { TALVIREN(); };
    return setup;
}

RunSetup many_segments() { return setup_of(SHORT_CRESTED_SEA, {{"BASIN.POS", two_long_boards()}}); }

// What the run of SETUP on THREADS threads without a terminal leaves in standard error.
std::string log_without_terminal(RunSetup setup, int threads) {
    setup.screen = [] { return make_null_screen(); };
    ThreadsVariable variable(threads);
    ::testing::internal::CaptureStderr();
    const RunResult r = run_talviren(setup);
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.exit_status, 0) << r.report;
    EXPECT_EQ(r.files.count("RUN1.DAT"), 1u);
    return log;
}

// The progress texts the run of SETUP on THREADS threads shows on a terminal, in order.
std::vector<std::string> texts_on_a_terminal(RunSetup setup, int threads) {
    auto shown = std::make_shared<std::vector<std::string>>();
    setup.screen = [shown] { return std::make_unique<RecordingScreen>(*shown); };
    ThreadsVariable variable(threads);
    const RunResult r = run_talviren(setup);
    EXPECT_EQ(r.exit_status, 0) << r.report;
    EXPECT_EQ(r.files.count("RUN1.DAT"), 1u);
    return *shown;
}

// How often PIECE stands in TEXT.
std::size_t occurrences(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size())) ++n;
    return n;
}

// The bar among the screen lines SHOWN (without a terminal, the track's shade block is written as
// its Unicode form) that is labelled LABEL: an empty track first, then one line for every step,
// each with the marks of one more step from the track's start, up to a full bar (the track's last
// column may be left, as in every bar). Returns the lines of the bar.
std::vector<std::string> expect_one_bar(const std::vector<std::string>& shown, const std::string& label) {
    const std::string track = "\u2593";
    std::vector<std::string> bar;
    for (const std::string& line : shown)
        if (line.rfind(label + " ", 0) == 0) bar.push_back(line.substr(label.size() + 1));
    EXPECT_GE(bar.size(), 2u) << label;
    if (bar.size() < 2) return bar;
    const std::size_t columns = occurrences(bar[0], track);
    const std::size_t step = bar[1].find_first_not_of('@');
    EXPECT_GE(step, 1u);
    for (std::size_t i = 0; i < bar.size(); ++i) {
        const std::size_t marks = i * step;
        EXPECT_EQ(bar[i], std::string(marks, '@') + [&] {
            std::string rest;
            for (std::size_t c = marks; c < columns; ++c) rest += track;
            return rest;
        }()) << label << ", line " << i << " of its bar";
    }
    EXPECT_TRUE(columns == (bar.size() - 1) * step || columns == (bar.size() - 1) * step + 1)
        << label << ": the last step fills the bar";
    return bar;
}

// Without a terminal: 300 segments leave a few hundred lines, where one line of every text and
// bar step of every segment made about 17,000. The segments of each board show one bar over the
// board's segments, and no text of a single segment (those carry the segment's record position
// between braces); the log is the same, byte for byte, on one thread and on a pool.
TEST(ProgressRuns, WithoutATerminalTheSegmentsOfABoardShowOneBar) {
    const std::string one = log_without_terminal(many_segments(), 1);
    const std::string pool = log_without_terminal(many_segments(), POOL_THREADS);
    EXPECT_TRUE(one == pool) << "one thread:\n" << one.substr(0, 3000) << "\npool:\n" << pool.substr(0, 3000);

    const std::vector<std::string> lines = lines_of(one);
    EXPECT_LT(lines.size(), 400u) << one.substr(0, 3000);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('{') != std::string::npos; }), 0)
        << one.substr(0, 3000);
    std::vector<std::string> shown;
    for (const std::string& line : lines)
        if (line.rfind('*', 0) == 0) shown.push_back(line.substr(1));
    for (const std::string board : {"SOUTH", "WEST"}) {
        // The label of 22 or 21 characters leaves room for a track of 56 or 57 columns: the 150
        // segments advance the bar every third segment, 50 steps.
        EXPECT_EQ(expect_one_bar(shown, board + " Compute segments").size(), 51u) << board;
    }
    // The steps of the run outside the segments are shown as they are on a terminal.
    for (const std::string text : {"Compute the wanted signal.", "SOUTH Prepare", "SOUTH Compute phase shifts",
                                   "WEST Prepare", "WEST Compute phase shifts"})
        EXPECT_EQ(std::count(shown.begin(), shown.end(), text), 1) << text;
    const auto written = std::count_if(shown.begin(), shown.end(),
                                       [](const std::string& t) { return t.rfind("Write data to file ", 0) == 0; });
    EXPECT_GT(written, 1);
    EXPECT_LE(written, 80);
}

// On a terminal every segment shows its own texts and bars, in segment order, also on a pool; the
// summary of the board is not shown.
TEST(ProgressRuns, OnATerminalEverySegmentShowsItsOwnProgress) {
    const std::vector<std::string> one = texts_on_a_terminal(many_segments(), 1);
    const std::vector<std::string> pool = texts_on_a_terminal(many_segments(), POOL_THREADS);
    EXPECT_TRUE(one == pool) << "the texts differ on the pool";

    std::size_t at = 0;
    for (int position = 1; position <= 2 * SEGMENTS; ++position) {
        const std::string board = position <= SEGMENTS ? "SOUTH" : "WEST";
        const std::string segment = board + "{" + fmt_I(position, 3, 3) + "}";
        // The set-point text of a spectrum carries the segment's number on its board.
        const int local = position <= SEGMENTS ? position : position - SEGMENTS;
        for (const std::string& text : {segment + " Compute basic spectrum", segment + " Compute spectra",
                                       board + "{" + fmt_I(local, 3, 3) + "} Compute setpoint"}) {
            const auto found = std::find(one.begin() + static_cast<std::ptrdiff_t>(at), one.end(), text);
            ASSERT_NE(found, one.end()) << text << " in its turn";
            at = static_cast<std::size_t>(found - one.begin());
        }
        // The segment's bar over its records.
        const std::string bar = segment + " Assign time series ";
        const auto bar_lines = std::count_if(one.begin(), one.end(), [&](const std::string& t) { return t.rfind(bar, 0) == 0; });
        EXPECT_GT(bar_lines, 40) << bar;
    }
    for (const std::string& text : one) EXPECT_EQ(text.find("Compute segments"), std::string::npos) << text;
}

// The board that compensates reflections at weights that differ from segment to segment: one
// series for the board, the set-points of every segment in turn. Without a terminal the board's
// segments show one bar; on a terminal each segment shows its own texts.
TEST(ProgressRuns, APerpendicularBoardWithItsOwnWeightPerSegment) {
    std::string facility = fixture("ARC_FLAP.POS");
    const std::string k_file = "K-FILE,FLAP.KF\n";
    facility.erase(facility.find(k_file), k_file.size());   // every k factor 1: the board's waves all perpendicular
    const RunSetup setup = setup_of(
        "DEPTH,0.8\nTIME-STEP,0.04\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,YES\n"
        "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n  GAMMA,3.3\nEND:WAVETYPE\n",
        {{"BASIN.POS", facility}, {"FLAP.ARC", fixture("ARC_FLAP.ARC")}});

    const std::vector<std::string> texts = texts_on_a_terminal(setup, 1);
    for (const std::string segment : {"FLAP{003}", "FLAP{020}"}) {
        EXPECT_EQ(std::count(texts.begin(), texts.end(), segment + " Compute setpoint"), 1) << segment;
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const std::string& t) { return t.rfind(segment + " Assign time series ", 0) == 0; }));
    }
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "FLAP{001} Compute setpoint"), 0) << "segment 1 is idle";
    for (const std::string& text : texts)
        EXPECT_EQ(text.find("Compute basic spectrum"), std::string::npos) << "one series for the board: " << text;

    const std::string log = log_without_terminal(setup, 1);
    EXPECT_EQ(log.find('{'), std::string::npos) << log.substr(0, 3000);
    std::vector<std::string> shown;
    for (const std::string& line : lines_of(log))
        if (line.rfind('*', 0) == 0) shown.push_back(line.substr(1));
    // 20 segments, the idle one among them, on a track of up to 57 columns: a step of the bar
    // (of two columns) for every segment.
    const std::vector<std::string> bar = expect_one_bar(shown, "FLAP Compute segments");
    EXPECT_EQ(bar.size(), 21u);
    if (bar.size() > 1) {
        EXPECT_EQ(bar[1].find_first_not_of('@'), 2u);
    }
}

// A progress file that is a regular file holds the run's last progress text, as the window last
// showed it, when the run ends, at its normal end and at a stop alike, however soon after the text
// before it that text came; no other file stays beside it.
TEST(ProgressRuns, AProgressFileHoldsTheLastTextAtEveryEnd) {
    const std::string general = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
    const std::string regular = "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n";
    struct Case {
        const char* what;
        std::string command;
        int exit_status;
    };
    const Case cases[] = {
        {"normal end", general + regular, 0},
        {"a stop after the input is read", general + "RESPONSE-FILE,NONE.RSP\n" + regular, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup = setup_of(c.command, {{"BASIN.POS", fixture("BASIN.POS")}});
        setup.device_cnf = "NEWPAGE,NO\nPROGRESS,YES,P.TXT\n";
        setup.output_files = {"P.TXT"};
        auto shown = std::make_shared<std::vector<std::string>>();
        setup.screen = [shown] { return std::make_unique<RecordingScreen>(*shown); };
        const RunResult r = run_talviren(setup);
        EXPECT_EQ(r.exit_status, c.exit_status) << r.report;
        ASSERT_GE(shown->size(), 2u);
        ASSERT_EQ(r.files.count("P.TXT"), 1u);
        EXPECT_EQ(r.files.at("P.TXT"), shown->back() + "\n");
        for (const std::string& name : r.left) EXPECT_EQ(name.find("P.TXT."), std::string::npos) << name;
    }
}

// Who a file belongs to: the one who runs the program, or (set up by the superuser) another user.
enum class Owner { RUNNER, NOBODY, SUPERUSER };

// MODE in octal, as ls and chmod give it: "0640".
std::string octal(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// The owner, group and mode of the file PATH, as "uid:gid mode".
std::string identity_of(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "(none)";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + " " + octal(st.st_mode);
}

// What a run in a child process that ends normally leaves: its output files, SEEN.TXT among them
// (what the child saw), and its text (report, error file, standard error and screen).
struct SeenRun {
    std::map<std::string, std::string> files;
    std::string text;
};

// The run of SETUP in a child process; nothing (a failure told) where it does not end, or ends
// without SEEN.TXT.
std::optional<SeenRun> seen_run_in_child(const RunSetup& setup) {
    const std::optional<ChildRun> run = run_in_child(setup);
    if (!run.has_value()) {
        ADD_FAILURE() << "the run has not ended";
        return std::nullopt;
    }
    EXPECT_FALSE(run->failed);
    EXPECT_EQ(run->exit_status, 0) << run->text;
    SeenRun seen{std::map<std::string, std::string>(run->files.begin(), run->files.end()), run->text};
    if (seen.files.count("SEEN.TXT") != 1) {
        ADD_FAILURE() << "no SEEN.TXT: " << run->text;
        return std::nullopt;
    }
    return seen;
}

// An earlier progress file keeps its mode, its owner and its group, whoever runs the program: each
// text replaces it by a new file that takes all three, or, where the new file cannot take them (the
// file is another user's) or cannot be made (the folder may not be written), goes into the file
// itself. At the end the file holds the run's last text, and nothing stays beside it. Each row runs
// in a child process; a row that needs another user than the runner is set up by the superuser,
// who then runs the program as nobody where file permissions must bind the runner (they do not
// bind the superuser); run by anybody else, or where no child can become nobody, those rows are
// left out.
TEST(ProgressRuns, AnEarlierProgressFileKeepsItsModeAndOwner) {
    struct Case {
        const char* what;
        std::string name;   // the progress file; in the folder D, which nobody may write
        mode_t mode;
        Owner owner;
        bool as_nobody;     // the superuser runs the program as nobody, whose the run's folder is
        std::string earlier = "an earlier text\n";
    };
    // An earlier text longer than any progress text (the line of a bar fills 80 columns): a text
    // written into the file in place leaves none of it behind.
    const std::string long_text = std::string(200, 'x') + "\n" + std::string(200, 'y') + "\n";
    const Case cases[] = {
        {"a file of mode 0600", "P.TXT", 0600, Owner::RUNNER, false},
        {"another user's file, which the runner may give to that user", "P.TXT", 0640, Owner::NOBODY, false},
        {"another user's file, which the runner may not give to that user", "P.TXT", 0666, Owner::SUPERUSER, true},
        {"a file in a folder that the runner may not write", "D/P.TXT", 0644, Owner::RUNNER, true},
        {"a file longer than any text in a folder that the runner may not write", "D/P.TXT", 0644, Owner::RUNNER, true,
         long_text},
    };
    const bool root = ::geteuid() == 0;
    const std::string no_other_user = why_no_child_as_other_user();
    std::string left_out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool locked = c.name.find('/') != std::string::npos;
        if (!root && c.owner != Owner::RUNNER) continue;
        if (root && (c.owner == Owner::NOBODY || c.as_nobody) && !no_other_user.empty()) {
            left_out += std::string("\n  ") + c.what;
            continue;
        }
        if (!root && locked) {
            TempDir probe;
            std::filesystem::create_directory(probe.path() / "D");
            ::chmod(probe.file("D").c_str(), 0555);
            const bool writable = ::access(probe.file("D").c_str(), W_OK) == 0;
            ::chmod(probe.file("D").c_str(), 0755);
            if (writable) continue;   // this user writes a folder that has no write permission
        }
        RunSetup setup = setup_of("DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n"
                                  "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n",
                                  {{"BASIN.POS", fixture("BASIN.POS")}});
        setup.device_cnf = "NEWPAGE,NO\nPROGRESS,YES," + c.name + "\n";
        setup.files.push_back({c.name, c.earlier});
        setup.output_files = {c.name, "SEEN.TXT"};
        auto shown = std::make_shared<std::vector<std::string>>();
        setup.screen = [shown] { return std::make_unique<RecordingScreen>(*shown); };
        setup.entry = [c, root, locked, shown] {
            const std::string folder = locked ? "D" : ".";
            if (root && c.as_nobody && !give_to_other_user(".")) ADD_FAILURE() << "the folder not given to the other user";
            if (c.owner == Owner::NOBODY && !give_to_other_user(c.name)) ADD_FAILURE() << "the file not given to the other user";
            if (c.owner == Owner::SUPERUSER) ::lchown(c.name.c_str(), 0, 0);
            ::chmod(c.name.c_str(), c.mode);
            if (locked) ::chmod(folder.c_str(), 0555);
            if (root && c.as_nobody && !become_other_user_for_the_run()) ADD_FAILURE() << "no change to the other user";
            const std::string before = identity_of(c.name);
            try {
                TALVIREN();
            } catch (const RunStop&) {
                WRITE_LAST_PROGRESS();
                std::string beside;
                for (const auto& entry : std::filesystem::directory_iterator(folder))
                    if (entry.path().filename().string().rfind("P.TXT.", 0) == 0) beside += entry.path().filename().string();
                std::ofstream(std::filesystem::path("SEEN.TXT"))
                    << before << "\n" << identity_of(c.name) << "\n" << beside << "\n"
                    << (shown->empty() ? std::string() : shown->back()) << "\n";
                if (locked) ::chmod(folder.c_str(), 0755);
                throw;
            }
        };
        const std::optional<SeenRun> run = seen_run_in_child(setup);
        ASSERT_TRUE(run.has_value());
        std::map<std::string, std::string> files = run->files;
        const std::vector<std::string> seen = lines_of(files.at("SEEN.TXT"));
        ASSERT_EQ(seen.size(), 4u);
        EXPECT_EQ(seen[0].substr(seen[0].find(' ') + 1), octal(c.mode));
        EXPECT_EQ(seen[1], seen[0]) << "the owner, group and mode of the file before the run and after";
        EXPECT_EQ(seen[2], "") << "left beside the file";
        EXPECT_EQ(files[c.name], seen[3] + "\n");
        EXPECT_EQ(run->text.find("PRGRSS"), std::string::npos) << run->text;
    }
    if (!left_out.empty()) GTEST_SKIP() << no_other_user << "; left out:" << left_out;
}

// A progress file written in place (it is the superuser's, mode 0666, and the run, as nobody, cannot
// give a new file that owner) is only ever the file that the run's first look at its name found:
// a file that takes the name later gets no text, and standard error says once that the progress
// text is skipped. What takes the name, moved there by rename as another process's mv does: a hard
// link of another of the superuser's files, while the run computes (at its open of the data file's
// new file, between two texts) or between the run's look at the name and its open for a text
// (Units::before_open); a node of /dev/null's device (1:3) at that open. The other file keeps its
// bytes; neither is ever opened to be written (inotify: no close of it after a write open).
TEST(ProgressRuns, AFileThatTakesTheNameOfAProgressFileWrittenInPlaceGetsNoText) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may run the program as another user";
    if (const std::string why = why_no_child_as_other_user(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* what;
        bool node;          // a node of /dev/null's device, else a hard link of OTHER.TXT
        const char* at;     // how the name begins whose open (by the unit layer) the swap comes with
    };
    const Case cases[] = {
        {"a hard link of another file, moved there while the run computes", false, "RUN1.DAT."},
        {"a hard link of another file, moved there as a text is opened", false, "P.TXT"},
        {"a node of /dev/null, moved there as a text is opened", true, "P.TXT"},
    };
    const std::string other = "another file of the superuser's\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunSetup setup = setup_of("DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n"
                                  "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n",
                                  {{"BASIN.POS", fixture("BASIN.POS")}});
        setup.device_cnf = "NEWPAGE,NO\nPROGRESS,YES,P.TXT\n";
        setup.files.push_back({"P.TXT", "an earlier text\n"});
        setup.files.push_back({"OTHER.TXT", other});
        setup.output_files = {"P.TXT", "OTHER.TXT", "SEEN.TXT"};
        setup.entry = [c] {
            if (!give_to_other_user(".")) ADD_FAILURE() << "the folder not given to the other user";
            for (const char* name : {"P.TXT", "OTHER.TXT"}) {
                ::lchown(name, 0, 0);
                ::chmod(name, 0666);
            }
            if (c.node ? ::mknod("SPARE", S_IFCHR | 0666, ::makedev(1, 3)) != 0 : ::link("OTHER.TXT", "SPARE") != 0)
                ADD_FAILURE() << "no SPARE: " << std::strerror(errno);
            const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch < 0 || ::inotify_add_watch(watch, "SPARE", IN_CLOSE_WRITE) < 0) ADD_FAILURE() << "no watch";
            const auto swapped = std::make_shared<bool>(false);
            UNITS().before_open([swapped, at = std::string(c.at)](const std::string& path) {
                if (*swapped || std::filesystem::path(path).filename().string().rfind(at, 0) != 0) return;
                *swapped = ::rename("SPARE", "P.TXT") == 0;
            });
            if (!become_other_user_for_the_run()) ADD_FAILURE() << "no change to the other user";
            try {
                TALVIREN();
            } catch (const RunStop&) {
                WRITE_LAST_PROGRESS();
                UNITS().before_open({});
                char events[4096];
                const bool written = watch >= 0 && ::read(watch, events, sizeof events) > 0;
                std::ofstream(std::filesystem::path("SEEN.TXT"))
                    << (*swapped ? "swapped" : "not swapped") << "\n"
                    << (written ? "opened to be written" : "not opened to be written") << "\n";
                throw;
            }
        };
        const std::optional<SeenRun> run = seen_run_in_child(setup);
        ASSERT_TRUE(run.has_value());
        std::map<std::string, std::string> files = run->files;
        EXPECT_EQ(files.at("SEEN.TXT"), "swapped\nnot opened to be written\n");
        EXPECT_EQ(files.at("OTHER.TXT"), other);
        if (!c.node) {
            EXPECT_EQ(files.at("P.TXT"), other);
        }
        EXPECT_NE(run->text.find(" PRGRSS>The progress file P.TXT cannot be opened; the progress text is skipped."),
                  std::string::npos)
            << run->text;
    }
}

}  // namespace
}  // namespace ruvo::test
