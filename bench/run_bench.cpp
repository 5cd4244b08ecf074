// Whole runs of the program at full size, each in a process of its own (forked), in a fresh
// temporary directory into which the benchmark writes the case's files (bench/cases/<case>):
//
//   a  an hour of long-crested sea at 25 Hz at an angle to one board of 500 segments, first order
//   b  case a with the second-order correction and active reflection compensation
//   c  an hour of short-crested sea at 25 Hz on two boards of 500 segments at 90 degrees
//   d  a small run for quick comparisons (24 segments, two minutes, every correction, debug file)
//
// Each case reports its wall time, the peak memory of its process (with the size of the in-memory
// steering image beside it) and its transform floor: the transforms the run made, counted by the
// transform kernel, times the time of one transform of that length measured in the same process
// after the run. Every case runs sequentially ("/threads:1", TALVIREN_THREADS=1) and with the
// segment threads of the program's own choice ("/threads:auto": TALVIREN_THREADS as the benchmark
// finds it, else the machine's threads within the memory of the steering image); the table at the
// end has every figure, with the threads the run took.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/report.hpp"
#include "main_sequence.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/program_arguments.hpp"
#include "platform/screen.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What the process of one case hands back to the benchmark.
struct CaseResult {
    int exit_status = -1;
    double wall_seconds = 0.0;
    double peak_megabytes = 0.0;
    double image_megabytes = 0.0;
    double transforms = 0.0;
    double floor_seconds = 0.0;
    int threads_used = 0;
    char stop_text[120] = {};
};

// The time of one transform of complex length N (a real series of 2N samples): the median of
// forward-and-back pairs, halved.
double transform_seconds(int n) {
    std::vector<float> x(2 * static_cast<std::size_t>(n) + 2);
    for (std::size_t i = 0; i < 2 * static_cast<std::size_t>(n); ++i)
        x[i] = static_cast<float>(static_cast<int>((i * 7919) % 1000)) / 500.0f - 1.0f;
    const int extent = static_cast<int>(x.size());
    const int pairs = std::clamp(static_cast<int>(2.0e7 / (static_cast<double>(n) + 1.0)), 5, 201);
    std::vector<double> times;
    for (int r = 0; r < pairs; ++r) {
        const Clock::time_point start = Clock::now();
        ruvo::or_stop(ruvo::FOURIER(x.data(), extent, n, ruvo::TIME_TO_FREQUENCY, "bench-floor", "BENCH"));
        ruvo::or_stop(ruvo::FOURIER(x.data(), extent, n, ruvo::FREQUENCY_TO_TIME, "bench-floor", "BENCH"));
        times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + pairs / 2, times.end());
    return 0.5 * times[static_cast<std::size_t>(pairs / 2)];
}

// The run of one case in this (forked) process, in DIRECTORY; the standard error (the progress
// lines without a terminal) goes to a file there.
CaseResult run_case(const fs::path& directory) {
    CaseResult result;
    fs::current_path(directory);
    std::fflush(stderr);
    if (std::freopen((directory / "stderr.txt").c_str(), "w", stderr) == nullptr) std::abort();
    ruvo::set_screen(nullptr);   // the null screen: no terminal window, the progress lines to stderr
    ruvo::set_program_arguments({"talviren"});

    const Clock::time_point start = Clock::now();
    try {
        ruvo::TALVIREN();
    } catch (ruvo::RunStop& stop) {
        ruvo::CLOSE_RUN_FILES(stop);
        result.exit_status = stop.exit_status();
        std::snprintf(result.stop_text, sizeof result.stop_text, "%s", stop.message().c_str());
    }
    ruvo::UNITS().close_all();
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    result.peak_megabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    result.image_megabytes = static_cast<double>(ruvo::SYNTHESIS_DATA.image_bytes) / 1.0e6;
    result.threads_used = ruvo::SYNTHESIS_DATA.segment_threads;

    // The counts of the run, before the timing adds its own.
    const auto made = ruvo::FFT_PLAN_DATA.made;
    for (const ruvo::TransformCount& c : made) {
        if (c.n == 0 || c.count == 0) continue;
        result.transforms += static_cast<double>(c.count);
        result.floor_seconds += static_cast<double>(c.count) * transform_seconds(c.n);
    }
    return result;
}

// The files of case NAME copied into a fresh temporary directory.
fs::path case_directory(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("talviren-bench-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path directory(pattern);
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(TALVIREN_BENCH_CASES) / name))
        fs::copy_file(e.path(), directory / e.path().filename());
    return directory;
}

// Case NAME in a child process with THREADS segment threads (0: the program's own choice).
CaseResult run_in_child(const std::string& name, int threads) {
    CaseResult result;
    const fs::path directory = case_directory(name);
    if (directory.empty()) return result;
    int channel[2];
    if (::pipe(channel) != 0) return result;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (threads > 0) ::setenv("TALVIREN_THREADS", std::to_string(threads).c_str(), 1);
        const CaseResult r = run_case(directory);
        const ssize_t written = ::write(channel[1], &r, sizeof r);
        ::_exit(written == static_cast<ssize_t>(sizeof r) ? 0 : 1);
    }
    ::close(channel[1]);
    if (child > 0) {
        std::size_t got = 0;
        char* into = reinterpret_cast<char*>(&result);
        while (got < sizeof result) {
            const ssize_t n = ::read(channel[0], into + got, sizeof result - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (got < sizeof result) result = CaseResult{};
    }
    ::close(channel[0]);
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    return result;
}

struct Row {
    std::string name;
    CaseResult result;
};
std::vector<Row> ROWS;

void BM_Run(benchmark::State& state, const std::string& name, int threads) {
    for (auto _ : state) {
        const CaseResult r = run_in_child(name, threads);
        if (r.exit_status != 0) {
            state.SkipWithError(("the run did not end normally: " + std::string(r.stop_text)).c_str());
            return;
        }
        state.SetIterationTime(r.wall_seconds);
        state.counters["peak_MB"] = r.peak_megabytes;
        state.counters["image_MB"] = r.image_megabytes;
        state.counters["transforms"] = r.transforms;
        state.counters["floor_s"] = r.floor_seconds;
        state.counters["wall/floor"] = r.floor_seconds > 0.0 ? r.wall_seconds / r.floor_seconds : 0.0;
        state.counters["threads"] = r.threads_used;
        ROWS.push_back({name, r});
    }
}

// THREADS 1: sequential; 0: the program's own choice.
void register_case(const std::string& name, int threads) {
    const std::string title = "run/" + name + "/threads:" + (threads == 0 ? std::string("auto") : std::to_string(threads));
    benchmark::RegisterBenchmark(title.c_str(), BM_Run, name, threads)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    for (const char* name : {"a", "b", "c", "d"}) {
        register_case(name, 1);
        register_case(name, 0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    double load[3] = {};
    const int loads = ::getloadavg(load, 3);
    std::printf("\n%-4s %7s %9s %9s %9s %11s %9s %10s\n", "case", "threads", "wall s", "peak MB", "image MB",
                "transforms", "floor s", "wall/floor");
    for (const Row& row : ROWS) {
        const CaseResult& r = row.result;
        std::printf("%-4s %7d %9.2f %9.1f %9.1f %11.0f %9.3f %10.2f\n", row.name.c_str(), r.threads_used, r.wall_seconds,
                    r.peak_megabytes, r.image_megabytes, r.transforms, r.floor_seconds,
                    r.floor_seconds > 0.0 ? r.wall_seconds / r.floor_seconds : 0.0);
    }
    if (loads == 3) std::printf("load average at the end: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    return 0;
}
