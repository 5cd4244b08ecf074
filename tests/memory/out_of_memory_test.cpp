// Runs whose allocations fail on the program thread: a failed allocation anywhere gets the
// out-of-memory box and stop code 10 (or the run does without what it asked for and ends as it
// would have), never an internal error or an abort, and the run leaves no temporary file behind;
// the threads of the segment pool keep nothing that the C library must allocate for when they
// start; and a transform whose tables could not be made is not run on tables that are not there.
//
// This test program replaces the global operator new, so that a test can make the n-th
// allocation of its own thread fail, once or from then on.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/failure.hpp"
#include "generation/segment_threads.hpp"
#include "main_sequence.hpp"
#include "platform/stop.hpp"
#include "platform/temporary_files.hpp"
#include "platform/units.hpp"
#include "platform/worker_thread.hpp"
#include "support/run_helper.hpp"
#include "support/temp_dir.hpp"
#include "support/threads_variable.hpp"

namespace {

// The allocations of this thread that succeed before one fails (-1: none fails), whether every
// allocation fails from then on, and the allocations made so far.
thread_local std::int64_t allocations_before_failure = -1;
thread_local bool failures_go_on = false;
thread_local std::int64_t allocations_made = 0;

}  // namespace

void* operator new(std::size_t size) {
    if (allocations_before_failure == 0) {
        if (!failures_go_on) allocations_before_failure = -1;
        throw std::bad_alloc();
    }
    if (allocations_before_failure > 0) --allocations_before_failure;
    ++allocations_made;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Destructors of thread_local objects registered by the threads of the segment pool.
std::atomic<int> worker_destructors{0};

}  // namespace

// A thread registers here the destructor of each of its thread_local objects that has one; the C
// library allocates for it and ends the program when it cannot.
extern "C" int __cxa_thread_atexit(void (*destructor)(void*), void* object, void* owner) noexcept {
    using Register = int (*)(void (*)(void*), void*, void*) noexcept;
    static const auto next = reinterpret_cast<Register>(::dlsym(RTLD_NEXT, "__cxa_thread_atexit"));
    if (ruvo::on_worker_thread) worker_destructors.fetch_add(1);
    return next(destructor, object, owner);
}

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

// The bench case d: a flap of 24 segments whose segments from 6 on are computed on the pool.
const fs::path BENCH_CASE_D = fs::path(TEST_DATA_DIR).parent_path().parent_path().parent_path() / "bench" / "cases" / "d";
const std::vector<std::string> OUTPUTS = {"CASED.DAT", "CASED.SEQ", "CASED.IFG", "CASED.STA"};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bench case d on a pool of four threads, with the allocation after the first FAIL_AFTER of the
// run's own thread failing (-1: none), once or, with GOING_ON, from then on. MADE: the allocations
// the run made.
RunResult run_case_d(std::int64_t fail_after, bool going_on, std::int64_t* made = nullptr) {
    RunSetup setup;
    setup.device_cnf = std::nullopt;
    setup.command_file = std::nullopt;
    for (const fs::directory_entry& e : fs::directory_iterator(BENCH_CASE_D))
        setup.files.push_back({e.path().filename().string(), read_file(e.path())});
    setup.output_files = OUTPUTS;
    setup.entry = [fail_after, going_on, made] {
        allocations_made = 0;
        failures_go_on = going_on;
        allocations_before_failure = fail_after;
        try {
            TALVIREN();
        } catch (...) {
            allocations_before_failure = -1;
            if (made != nullptr) *made = allocations_made;
            throw;
        }
    };
    const ThreadsVariable threads(4);
    return run_talviren(setup);
}

bool temporary(const std::string& name) { return name.find(".tmp") != std::string::npos; }

// A run whose allocation failed: the out-of-memory box (or the box of the array that could not be
// had), stop code 10, no output and no temporary file left; or, when the run could do without
// what it asked for, the outputs of a run without the failure.
void expect_stopped_for_memory_or_as(const RunResult& r, const RunResult& reference) {
    for (const std::string& name : r.left) EXPECT_FALSE(temporary(name)) << name << " is left";
    if (r.exit_status == 0) {
        EXPECT_EQ(r.files, reference.files);
        return;
    }
    EXPECT_EQ(r.exit_status, 10) << r.stop_text << "\n" << r.report;
    const std::string told = r.report + r.error_file + r.standard_error;
    const bool box = told.find("There is not enough memory for the run:\n") != std::string::npos ||
                     told.find("\ngives an error.\n") != std::string::npos;
    EXPECT_TRUE(box) << told.substr(told.size() > 3000 ? told.size() - 3000 : 0);
    EXPECT_TRUE(r.files.empty()) << r.files.begin()->first;
}

TEST(OutOfMemory, AFailedAllocationAnywhereStopsWithTheBoxAndLeavesNoTemporaryFile) {
    std::int64_t made = 0;
    const RunResult reference = run_case_d(-1, false, &made);
    ASSERT_EQ(reference.exit_status, 0) << reference.report;
    ASSERT_EQ(reference.files.size(), OUTPUTS.size());
    ASSERT_GT(made, 1000);
    // Spread over the whole run: its start, the facility, the spectrum, the segments of the
    // program thread and those of the pool (whose lines the program thread writes), the write-out
    // and the controller files.
    constexpr int POINTS = 16;
    int stopped = 0;
    for (int i = 0; i < POINTS; ++i) {
        const std::int64_t at = made * i / POINTS + 7;
        SCOPED_TRACE("allocation " + std::to_string(at) + " of " + std::to_string(made));
        RunResult r;
        ASSERT_NO_THROW(r = run_case_d(at, false));
        ASSERT_TRUE(r.stopped);
        expect_stopped_for_memory_or_as(r, reference);
        if (r.exit_status == 10) ++stopped;
    }
    EXPECT_GT(stopped, POINTS / 2);
}

// Without memory even for the box: a line on standard error instead, stop code 10, and still no
// temporary file.
TEST(OutOfMemory, WithoutMemoryForTheBoxTheRunStillStopsAndLeavesNoTemporaryFile) {
    std::int64_t made = 0;
    const RunResult reference = run_case_d(-1, false, &made);
    ASSERT_EQ(reference.exit_status, 0) << reference.report;
    for (const std::int64_t at : {made / 2, made * 9 / 10}) {
        SCOPED_TRACE("allocations from " + std::to_string(at) + " of " + std::to_string(made));
        RunResult r;
        ASSERT_NO_THROW(r = run_case_d(at, true));
        EXPECT_EQ(r.exit_status, 10) << r.stop_text;
        for (const std::string& name : r.left) EXPECT_FALSE(temporary(name)) << name << " is left";
        EXPECT_TRUE(r.files.empty());
    }
}

// A thread of the pool keeps no thread_local object with a destructor: the C library could not
// register it without memory, and would abort the run.
TEST(OutOfMemory, ThreadsOfThePoolRegisterNoDestructors) {
    worker_destructors = 0;
    const RunResult r = run_case_d(-1, false);
    ASSERT_EQ(r.exit_status, 0) << r.report;
    EXPECT_EQ(worker_destructors.load(), 0);
}

// A transform whose tables could not be made (the allocation of any of its first few failed)
// makes them at its next use, instead of running on tables that are not there.
TEST(OutOfMemory, ATransformWhoseTablesCouldNotBeMadeMakesThemAtItsNextUse) {
    constexpr int N = 360;   // stages of radix 8, 5, 3 and 3
    const auto pulse = [] {
        std::vector<float> x(2 * N, 0.0f);
        x[2] = 1.0f;   // value 1 at position 1
        return x;
    };
    for (std::int64_t failing = 0; failing < 4; ++failing) {
        SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
        FFT_PLAN_DATA.reset();
        std::vector<float> x = pulse();
        allocations_before_failure = failing;
        try {
            or_stop(FFT(x.data(), x.data() + 1, 1, N, 1, -2));
        } catch (const std::bad_alloc&) {
        }
        allocations_before_failure = -1;
        x = pulse();
        or_stop(FFT(x.data(), x.data() + 1, 1, N, 1, -2));
        // The transform of a pulse at position 1: exp(-2 pi i k / N).
        for (int k = 0; k < N; ++k) {
            const double angle = -2.0 * std::numbers::pi * k / N;
            EXPECT_NEAR(x[2 * static_cast<std::size_t>(k)], std::cos(angle), 1e-5) << k;
            EXPECT_NEAR(x[2 * static_cast<std::size_t>(k) + 1], std::sin(angle), 1e-5) << k;
        }
    }
    FFT_PLAN_DATA.reset();
}

// An open that makes a file allocates what it needs before the file is made: one whose allocation
// fails has made no file, which the run's removal of its temporary files would not know of. The
// files that the units have had open are kept in a table that grows by one at each open, through
// every size at which the table must take more memory.
TEST(OutOfMemory, AnOpenThatFailsForLackOfMemoryHasMadeNoFile) {
    const TempDir dir;
    Units units;
    constexpr int FILES = 40;
    constexpr std::int64_t MOST_ALLOCATIONS = 100;
    for (int k = 0; k < FILES; ++k) {
        const std::string name = dir.file("F" + std::to_string(k) + "-WITH-A-NAME-LONGER-THAN-A-SHORT-TEXT.TMP");
        OpenSpec how;
        how.name = name;
        how.status = UnitStatus::New;
        how.action = UnitAction::Write;
        bool opened = false;
        for (std::int64_t failing = 0; failing < MOST_ALLOCATIONS && !opened; ++failing) {
            SCOPED_TRACE("file " + std::to_string(k) + ", allocation " + std::to_string(failing) + " fails");
            allocations_before_failure = failing;
            int error = -1;
            try {
                error = units.open(10, how);
            } catch (const std::bad_alloc&) {
            }
            allocations_before_failure = -1;
            opened = error == 0;
            if (!opened) {
                EXPECT_FALSE(std::filesystem::exists(name)) << "made by an open that failed";
            }
        }
        ASSERT_TRUE(opened);
        units.close(10);
    }
}

}  // namespace
}  // namespace ruvo::test
