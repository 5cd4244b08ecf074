// Whole runs on one thread and on a pool of four (TALVIREN_THREADS): the segments computed on the
// pool leave every output byte as a run on one thread does. Each run in-process is compared whole:
// exit status and stop text, report, error file, standard error, the screen at the end, and every
// file the run leaves (steering data, descriptor, controller files, debug file with its allocation
// log and transform trace), the names of the files in the run's directory included. The real
// program is run on the same files as well, for the progress texts and bars it writes without a
// terminal. The cases reach the places where the threads could part from one thread: the sine path
// with its progress bar per sample, a corner, a short-crested sea on two boards, the side-wall
// modes, k factors and idle segments, reflection compensation from a later segment on with a gap,
// a steering image that does not fit in memory, a stop in a segment computed on the pool, and a
// pool that cannot start all its threads; and the pool's results are what the run stores.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "generation/segment_threads.hpp"
#include "main_sequence.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "support/fixture_files.hpp"
#include "support/child_run.hpp"
#include "support/placed_descriptors.hpp"
#include "support/report_text.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/threads_variable.hpp"

extern char** environ;

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

constexpr int POOL_THREADS = 4;

// The bench case d: a flap of 24 segments, two minutes of long-crested sea at an angle with the
// second-order correction, reflection compensation from segment 5 on, k factors, an idle segment,
// fades, a paged report and the debug file with its allocation log.
const fs::path BENCH_CASE_D = fs::path(TEST_DATA_DIR) / ".." / ".." / ".." / "bench" / "cases" / "d";

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of DIRECTORY, by name.
std::vector<RunFile> files_of(const fs::path& directory) {
    std::vector<RunFile> files;
    for (const fs::directory_entry& e : fs::directory_iterator(directory))
        if (e.is_regular_file()) files.push_back({e.path().filename().string(), read_file(e.path())});
    EXPECT_FALSE(files.empty()) << directory;
    return files;
}

// The names of the files in the current directory.
std::set<std::string> current_listing() {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(fs::current_path()))
        if (e.is_regular_file()) names.insert(e.path().filename().string());
    return names;
}

// What a run leaves: the helper's result, and the names of the files in the run's directory when
// the run stopped (before its files were closed, so temporary names show), with the most threads a
// board's segments took and the segments whose results were taken from the pool.
struct Outcome {
    RunResult result;
    std::set<std::string> listing;
    std::int32_t segment_threads = 0;
    std::int32_t segments_from_pool = 0;
};

// The run of SETUP (its entry the main sequence, BEFORE run first) with TALVIREN_THREADS at THREADS.
Outcome run_on(int threads, RunSetup setup, const std::function<void()>& before = {}) {
    Outcome o;
    setup.entry = [&o, before] {
        if (before) before();
        try {
            TALVIREN();
        } catch (const RunStop&) {
            o.listing = current_listing();
            o.segment_threads = SYNTHESIS_DATA.segment_threads;
            o.segments_from_pool = SYNTHESIS_DATA.segments_from_pool;
            throw;
        }
    };
    ThreadsVariable variable(threads);
    EXPECT_EQ(CHOSEN_THREAD_COUNT(), threads);
    o.result = run_talviren(setup);
    return o;
}

// Where A and B first differ, for the message of a failed comparison.
std::string first_difference(const std::string& a, const std::string& b) {
    const auto at = static_cast<std::size_t>(std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at byte " +
           std::to_string(at) + "\none thread:\n" + a.substr(from, 120) + "\npool:\n" + b.substr(from, 120);
}

void expect_same_text(const std::string& what, const std::string& one, const std::string& pool) {
    EXPECT_TRUE(one == pool) << what << ": " << first_difference(one, pool);
}

// The run of SETUP on one thread and on the pool: everything either leaves is the same. Every file
// the run leaves in its directory must be among SETUP's output files. The run on one thread (and,
// when asked, the run on the pool in POOL_RUN).
Outcome expect_same_on_the_pool(const RunSetup& setup, const std::function<void()>& before = {},
                                Outcome* pool_run = nullptr) {
    const Outcome one = run_on(1, setup, before);
    const Outcome pool = run_on(POOL_THREADS, setup, before);
    if (pool_run != nullptr) *pool_run = pool;
    const RunResult& a = one.result;
    const RunResult& b = pool.result;
    EXPECT_EQ(a.stopped, b.stopped);
    EXPECT_EQ(a.exit_status, b.exit_status);
    EXPECT_EQ(a.stop_text, b.stop_text);
    EXPECT_EQ(a.report_name, b.report_name);
    EXPECT_EQ(a.error_file_name, b.error_file_name);
    expect_same_text("report", a.report, b.report);
    expect_same_text("error file", a.error_file, b.error_file);
    expect_same_text("standard error", a.standard_error, b.standard_error);
    EXPECT_EQ(a.screen, b.screen);
    EXPECT_EQ(one.listing, pool.listing);

    std::set<std::string> compared(setup.output_files.begin(), setup.output_files.end());
    for (const RunFile& f : setup.files) compared.insert(f.name);
    compared.insert(setup.command_file_name);
    compared.insert("DEVICE.CNF");
    for (const std::string& name : {a.report_name, a.error_file_name})
        if (!name.empty()) compared.insert(fs::path(name).filename().string());
    for (const std::string& name : one.listing) EXPECT_EQ(compared.count(name), 1u) << name << " is not compared";

    EXPECT_FALSE(a.files.empty()) << a.report;
    for (const auto& [name, content] : a.files) {
        const auto other = b.files.find(name);
        if (other == b.files.end()) {
            ADD_FAILURE() << name << " is missing on the pool";
            continue;
        }
        expect_same_text(name, content, other->second);
    }
    for (const auto& [name, content] : b.files)
        EXPECT_EQ(a.files.count(name), 1u) << name << " is left by the pool only";
    return one;
}

// The debug file carries the clock of the run, so it differs between two runs of the real program.
bool carries_the_clock(const std::string& name) { return name.rfind("TALVIREN.DBG", 0) == 0; }

// The real program run on the files of SETUP without a terminal, with TALVIREN_THREADS at THREADS
// in its environment and, when ADDRESS_SPACE is above 0, its address space limited to that many
// bytes (and its stack, which sets the size of a thread's stack, to 8 MB): its exit status, what it
// wrote to the standard error (the progress texts and bars, one line each, as the screen without a
// terminal shows them) and the output files of SETUP that it leaves, but for those that carry the
// clock.
std::vector<std::string> run_program(const RunSetup& setup, int threads, rlim_t address_space = 0) {
    TempDir dir;
    if (setup.device_cnf) dir.write("DEVICE.CNF", *setup.device_cnf);
    if (setup.command_file) dir.write(setup.command_file_name, *setup.command_file);
    for (const RunFile& f : setup.files) dir.write(f.name, f.content);
    const std::string progress = dir.file("progress.txt");
    // Everything the child needs is made before the fork: the environment with TALVIREN_THREADS, and
    // the limits (a stack limit above the hard one cannot be set and is left as it is).
    const std::string variable = std::string(THREADS_VARIABLE) + "=";
    std::vector<std::string> environment{variable + std::to_string(threads)};
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).rfind(variable, 0) != 0) environment.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    rlimit stack{};
    ::getrlimit(RLIMIT_STACK, &stack);
    stack.rlim_cur = std::min<rlim_t>(rlim_t{8} << 20, stack.rlim_max);
    const rlimit space{address_space, address_space};
    char* const argv[] = {const_cast<char*>(TALVIREN_EXE), nullptr};

    const pid_t child = ::fork();
    if (child == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(progress.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!place_descriptors({{in, STDIN_FILENO}, {out, STDOUT_FILENO}, {err, STDERR_FILENO}}) ||
            ::chdir(dir.path().c_str()) != 0)
            ::_exit(127);
        if (address_space > 0 && (::setrlimit(RLIMIT_STACK, &stack) != 0 || ::setrlimit(RLIMIT_AS, &space) != 0))
            ::_exit(126);
        ::execve(TALVIREN_EXE, argv, envp.data());
        ::_exit(127);
    }
    const int status = child < 0 ? -1 : shell_status_within(child, HANG_LIMIT);
    if (status < 0) ADD_FAILURE() << "the program did not run, or did not end within " << HANG_LIMIT.count() << " s";
    std::vector<std::string> left{status > 128 ? "signal " + std::to_string(status - 128) : "exit " + std::to_string(status),
                                  dir.read("progress.txt")};
    for (const std::string& name : setup.output_files)
        if (!carries_the_clock(name) && dir.exists(name)) left.push_back(name + "\n" + dir.read(name));
    return left;
}

// The real program on SETUP ends with EXIT_STATUS on one thread, and shows the same progress and
// leaves the same files on a pool of THREADS, both with the address space given (0: as the test
// has it).
void expect_same_program_run(const RunSetup& setup, int exit_status, int threads = POOL_THREADS,
                             rlim_t address_space = 0) {
    const std::vector<std::string> one = run_program(setup, 1, address_space);
    const std::vector<std::string> pool = run_program(setup, threads, address_space);
    EXPECT_EQ(one[0], "exit " + std::to_string(exit_status)) << "on one thread";
    EXPECT_EQ(one[0], pool[0]) << "exit status";
    // Without a terminal the segments of a board show one bar between them.
    EXPECT_NE(one[1].find(" Compute segments "), std::string::npos) << one[1].substr(0, 2000);
    expect_same_text("progress", one[1], pool[1]);
    const auto names = [](const std::vector<std::string>& left) {
        std::vector<std::string> all;
        for (std::size_t i = 2; i < left.size(); ++i) all.push_back(left[i].substr(0, left[i].find('\n')));
        return all;
    };
    ASSERT_EQ(names(one), names(pool)) << "the files left";
    for (std::size_t i = 2; i < one.size(); ++i) expect_same_text(names(one)[i - 2], one[i], pool[i]);
}

// The output files of a run with DATA,RUN1 and the files the wave-info file is made of, under their
// names and their temporary names.
std::vector<std::string> outputs(const std::string& data = "RUN1") {
    std::vector<std::string> names;
    for (const std::string& name : {data + ".DAT", data + ".SEQ", data + ".IFG", data + ".STA", std::string("RUN7.WVE"),
                                    std::string("TALVIREN.DBG")}) {
        names.push_back(name);
        names.push_back(temporary_name(name));
    }
    return names;
}

// TALVIREN_THREADS as the environment has it, or none.
std::optional<std::string> threads_variable() {
    const char* v = std::getenv(std::string(THREADS_VARIABLE).c_str());
    return v ? std::optional<std::string>(v) : std::nullopt;
}

RunSetup bench_case_d() {
    RunSetup setup;
    setup.device_cnf = std::nullopt;
    setup.command_file = std::nullopt;
    setup.files = files_of(BENCH_CASE_D);
    setup.output_files = outputs("CASED");
    return setup;
}

TEST(SegmentThreads, BenchCaseDLeavesEveryByteAsOnOneThread) {
    const std::optional<std::string> variable = threads_variable();
    const RunSetup setup = bench_case_d();
    const Outcome one = expect_same_on_the_pool(setup);
    ASSERT_EQ(one.result.exit_status, 0) << one.result.report;
    EXPECT_EQ(one.result.files.count("CASED.DAT"), 1u);
    const std::string& debug = one.result.files.at("TALVIREN.DBG");
    EXPECT_NE(debug.find("Allocation to \"Ay\""), std::string::npos) << "the corrections' allocations are logged";
    EXPECT_NE(debug.find("####Segment=024"), std::string::npos);
    EXPECT_EQ(threads_variable(), variable) << "the environment is as it was";

    expect_same_program_run(setup, 0);
}

const std::string DEBUG_ALLOCATE = "DEBUG,0,ALLOCATE=YES\n";
const std::string DEBUG_TRACE = "DEBUG,0,FOURIER=YES,ALLOCATE=YES\n";
const std::string NO_COMPENSATION = "DEPTH,0.8\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,NO\n";
const std::string COMPENSATION = "DEPTH,0.8\nTIME-STEP,0.04\nFACILITY,BASIN.POS\nDATA,RUN1\nREFLECTION-COMPENSATION,YES\n";
// Both boards of CORNER.POS make both components; the first reaches WEST at 80 degrees, which
// the corner's wall mirrors onto WEST's segments 8 to 10.
const std::string MULTI_AT_ANGLES = "WAVETYPE,MULTI-CHROMATIC\n  DURATION,30\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0,ANGLE=280\n"
                                    "  COMPONENT,HEIGHT=0.05,PERIOD=1.5,ANGLE=315\nEND:WAVETYPE\n";
const std::string JONSWAP = "WAVETYPE,JONSWAP-SPECTRUM\n  LONGCRESTED\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n"
                            "  GAMMA,3.3\nEND:WAVETYPE\n";
const std::string PER_SEGMENT = "####with DIRECTIONS or k-FACTORS between 0 and 1";

struct ThreadsCase {
    const char* what;
    std::string command;
    std::string facility;          // a fixture, the run's BASIN.POS
    std::vector<RunFile> files;    // beside it
    int exit_status;
    std::string shown;             // a line the report or debug file must hold: the case reaches its path
};

// The flap of ARC_FLAP.POS (20 segments, segment 1 idle, k factors of 0.5 at segments 2 to 4 and 0
// at segment 20) compensating reflections from segment 5 on, with a gap at segments 9 and 10.
std::vector<RunFile> compensated_flap() {
    return {{"FLAP.ARC", fixture("threads/GAP.ARC")}, {"FLAP.KF", fixture("KF_FLAP.KF")}};
}

ThreadsCase second_order_flap() {
    return {"a spectrum with the second-order correction, k factors, idle segments and compensation from segment 5 "
            "with a gap, with the transform trace",
            DEBUG_TRACE + COMPENSATION + "SECOND-ORDER,YES\n" + JONSWAP, "ARC_FLAP.POS", compensated_flap(), 0, PER_SEGMENT};
}

std::vector<ThreadsCase> further_cases() {
    return {
        {"a regular wave at an angle: the sine path, a bar step per sample",
         DEBUG_ALLOCATE + NO_COMPENSATION + "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\n  ANGLE,30\nEND:WAVETYPE\n",
         "DIRECTIONAL.POS", {}, 0, PER_SEGMENT},
        {"two components on two boards at a corner, one mirrored by the corner's wall, with the transform trace",
         DEBUG_TRACE + NO_COMPENSATION + MULTI_AT_ANGLES, "threads/CORNER.POS", {}, 0, "####COMPUTATION FOR BOARD 2"},
        {"a short-crested sea on two boards at a right angle",
         DEBUG_ALLOCATE + NO_COMPENSATION +
             "WAVETYPE,JONSWAP-SPECTRUM\n  DURATION,60\n  HM0,0.10\n  PEAK,FP=0.5\n  SHORTCRESTED\n"
             "  SPREADING,METHOD=COS-2S,S=10\n  ANGLE,45,LOW=-30,HIGH=30\n  ALLOCATION,SEED=11\nEND:WAVETYPE\n",
         "TWO_BOARDS.POS", {}, 0, "####COMPUTATION FOR BOARD 2"},
        {"side-wall modes of two components",
         DEBUG_ALLOCATE + NO_COMPENSATION + "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7\nWAVETYPE,MULTI-CHROMATIC\n"
                                            "  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n  COMPONENT,HEIGHT=0.05,PERIOD=1.25,PHASE=90\nEND:WAVETYPE\n",
         "SIDEWALL_ONE.POS", {{"RUN7.DAL", fixture("threads/SIDEWALL.DAL")}}, 0, "003  0.750000E+02  YES"},
        {"side-wall modes of a spectrum, no debug file",
         NO_COMPENSATION + "DALRYMPLE,CONTINUED\nWAVE-INFO-FILE,RUN7\n" + JONSWAP, "SIDEWALL_ONE.POS",
         {{"RUN7.DAL", fixture("threads/SIDEWALL.DAL")}}, 0, "0.800000E+00  YES"},
        second_order_flap(),
        {"two components with k factors, idle segments and compensation from segment 5 with a gap",
         DEBUG_ALLOCATE + COMPENSATION +
             "WAVETYPE,MULTI-CHROMATIC\n  DURATION,40\n  COMPONENT,HEIGHT=0.1,PERIOD=2.0\n"
             "  COMPONENT,HEIGHT=0.06,PERIOD=1.6,PHASE=40\nEND:WAVETYPE\n",
         "ARC_FLAP.POS", compensated_flap(), 0, PER_SEGMENT},
        // Segments 1 to 3 fit at half their stroke; segment 4, computed on the pool, does not.
        {"a set-point that does not fit in segment 4",
         DEBUG_ALLOCATE + NO_COMPENSATION + "WAVETYPE,REGULAR\n  HEIGHT,0.1\n  PERIOD,2.0\nEND:WAVETYPE\n",
         "threads/OVERFLOW.POS", {{"OVERFLOW.KF", fixture("threads/OVERFLOW.KF")}}, 10,
         "A wave generation value does not fit in a 2 bytes integer value"},
    };
}

RunSetup setup_of(const ThreadsCase& c) {
    RunSetup setup;
    setup.device_cnf = std::string(UNPAGED_DEVICE_CNF);
    setup.command_file = c.command;
    setup.files = c.files;
    setup.files.push_back({"BASIN.POS", fixture(c.facility)});
    setup.output_files = outputs();
    return setup;
}

TEST(SegmentThreads, FurtherCasesLeaveEveryByteAsOnOneThread) {
    for (const ThreadsCase& c : further_cases()) {
        SCOPED_TRACE(c.what);
        const RunSetup setup = setup_of(c);
        expect_same_program_run(setup, c.exit_status);
        const Outcome one = expect_same_on_the_pool(setup);
        const RunResult& r = one.result;
        ASSERT_EQ(r.exit_status, c.exit_status) << r.report;
        const auto debug = r.files.find("TALVIREN.DBG");
        const std::string text = r.report + (debug == r.files.end() ? "" : debug->second);
        EXPECT_NE(("\n" + text).find("\n" + c.shown + "\n"), std::string::npos) << c.shown << "\n" << r.report;
        if (c.exit_status == 0) {
            EXPECT_EQ(r.files.count("RUN1.DAT"), 1u);
        } else {
            for (const std::string& name : {std::string("RUN1.DAT"), temporary_name("RUN1.DAT"), std::string("RUN1.SEQ"),
                                            temporary_name("RUN1.SEQ")})
                EXPECT_EQ(r.files.count(name), 0u) << name;
        }
    }
}

// The total before and the size of the allocation of NAME in the allocation log of DEBUG; 0 and 0
// when it is not there.
std::pair<std::int64_t, std::int64_t> logged_allocation(const std::string& debug, const std::string& name) {
    const std::string head = "Allocation to \"" + name + "\".\n Already ";
    const std::size_t at = debug.find(head);
    if (at == std::string::npos) return {0, 0};
    const std::size_t already = at + head.size();
    const std::string grant = "New allocation of ";
    const std::size_t size = debug.find(grant, already);
    if (size == std::string::npos) return {0, 0};
    return {std::stoll(debug.substr(already)), std::stoll(debug.substr(size + grant.size()))};
}

// A byte limit one below what the in-memory steering image needs beside the reserve for the work
// arrays: the image is built record by record in the file instead.
TEST(SegmentThreads, AnImageOutsideMemoryLeavesEveryByteAsOnOneThread) {
    const RunSetup setup = setup_of(second_order_flap());
    std::int64_t limit = 0;
    {
        const Outcome probe = run_on(1, setup);
        ASSERT_EQ(probe.result.exit_status, 0) << probe.result.report;
        const auto [before, image] = logged_allocation(probe.result.files.at("TALVIREN.DBG"), "IN_MEMORY");
        ASSERT_GT(image, 0) << "the image is held in memory without a limit";
        limit = before + image - 1;
    }
    const Outcome one = expect_same_on_the_pool(setup, [limit] { WORK_ARRAYS.byte_limit = limit; });
    ASSERT_EQ(one.result.exit_status, 0) << one.result.report;
    const std::string& debug = one.result.files.at("TALVIREN.DBG");
    EXPECT_NE(debug.find(" It is not possible to write in memory."), std::string::npos);
    EXPECT_EQ(logged_allocation(debug, "IN_MEMORY").second, 0);
}

// Bench case d computes its segments 1 to 5 on the program thread (the compensation starts at
// segment 5) and the other 19 on the pool.
constexpr std::int32_t CASE_D_POOL_SEGMENTS = 19;

// The pool's results are what the run stores: no segment computed on the pool is computed again on
// the program thread (the run would be the same, only slower).
TEST(SegmentThreads, ThePoolsResultsAreStoredNotComputedAgain) {
    Outcome pool;
    const Outcome one = expect_same_on_the_pool(bench_case_d(), {}, &pool);
    ASSERT_EQ(one.result.exit_status, 0) << one.result.report;
    EXPECT_EQ(one.segments_from_pool, 0);
    EXPECT_EQ(pool.segment_threads, POOL_THREADS);
    EXPECT_EQ(pool.segments_from_pool, CASE_D_POOL_SEGMENTS);
}

// A pool that cannot start all its threads (the system has no room for more: here the threads beyond
// the first two, or every thread, fail to start) works with those that started, or leaves the
// segments to the program thread. The run is the same as on one thread.
TEST(SegmentThreads, APoolThatCannotStartAllItsThreadsLeavesEveryByteAsOnOneThread) {
    for (const std::int32_t started : {2, 0}) {
        SCOPED_TRACE("threads that start: " + std::to_string(started));
        Outcome pool;
        const Outcome one =
            expect_same_on_the_pool(bench_case_d(), [started] { SYNTHESIS_DATA.thread_start_limit = started; }, &pool);
        ASSERT_EQ(one.result.exit_status, 0) << one.result.report;
        EXPECT_EQ(pool.segment_threads, std::max(started, 1));
        EXPECT_EQ(pool.segments_from_pool, started > 0 ? CASE_D_POOL_SEGMENTS : 0);
    }
}

}  // namespace
}  // namespace ruvo::test
