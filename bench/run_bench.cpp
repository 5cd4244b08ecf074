// Whole runs of the program at full size, each in a process of its own (forked), in a fresh
// temporary directory into which the benchmark writes the case's files (bench/cases/<case>):
//
//   a  an hour of long-crested sea at 25 Hz at an angle to one board of 500 segments, first order
//   b  case a with the second-order correction and active reflection compensation
//   c  an hour of short-crested sea at 25 Hz on two boards of 500 segments at 90 degrees
//   d  a small run for quick comparisons (24 segments, two minutes, every correction, debug file)
//
// Every case runs with every thread setting of the list (TALVIREN_THREADS at that count; "auto":
// the variable unset, the program's own choice), in rounds: each round runs every case with every
// setting once, so a passing load falls on all of them alike rather than on the repetitions of one.
// Of each run the benchmark takes the wall time, the CPU time of the process and of its program
// thread, the threads the segments took, the peak memory of the process beside the size of the
// in-memory steering image, the transforms the run made (counted by the transform kernel) and their
// floor: each transform's count times the time of one transform of its length, measured in the
// same process after the run. The CPU time the other processes of the machine took during the run
// (from /proc/stat) shows how loaded the machine was.
//
// The table at the end has the medians of the rounds per case and setting, the speed-up against
// one thread, the ratio of the wall time to the case's floor (the median of its runs' floors), and
// the machine's load average at the start and the end.
//
// What a progress file costs: every round also runs case c four times with the program's own
// thread choice, twice as it is and twice with a regular progress file in its working folder
// (PROGRESS,YES,P.TXT in DEVICE.CNF), and reports the wall time of the runs with the file over those
// without ("progress/c", counter with/without; the table ends with the median of the rounds). The
// progress file must then hold the run's last text. And as much for a terminal that is read: case c
// with its progress on a pseudo-terminal whose master a thread of the benchmark drains every 10 ms,
// as a terminal window reads it ("progress-terminal/c", counters with/without and texts, the texts
// the terminal showed); the terminal must then have shown the run's last text.
//
// Options beside Google Benchmark's own (--benchmark_filter=run/d runs case d alone):
//   --threads=LIST   the thread settings, counts from 1 to 256 and "auto" (default 1,2,4,8,auto)
//   --rounds=N       the rounds (default 3)
//   --case-dir=DIR   the folder of the case folders (default this source tree's bench/cases)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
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

constexpr int AUTO = 0;   // the thread setting of the program's own choice
constexpr const char* THREADS_VARIABLE = "TALVIREN_THREADS";

// What the process of one case hands back to the benchmark.
struct CaseResult {
    int exit_status = -1;
    double wall_seconds = 0.0;
    double cpu_seconds = 0.0;        // user and system time of every thread of the run
    double main_cpu_seconds = 0.0;   // of the program thread alone
    double others_seconds = 0.0;     // CPU time the machine's other processes took meanwhile
    double peak_megabytes = 0.0;
    double image_megabytes = 0.0;
    double transforms = 0.0;
    double floor_seconds = 0.0;
    int threads_used = 0;
    char stop_text[120] = {};
    char progress_text[160] = {};    // what the progress file P.TXT holds after the run, when it has one
};

double seconds_of(const timeval& t) { return static_cast<double>(t.tv_sec) + 1.0e-6 * static_cast<double>(t.tv_usec); }

// User and system time of this process (WHO RUSAGE_SELF) or of its waited-for children.
double cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1.0e-9 * static_cast<double>(t.tv_nsec);
}

// The CPU time every processor of the machine has spent busy since it started (user, nice,
// system, interrupts and stolen time of the first line of /proc/stat); 0 where there is no such file.
double machine_busy_seconds() {
    std::ifstream in("/proc/stat");
    std::string label;
    in >> label;
    if (!in || label != "cpu") return 0.0;
    unsigned long long v[8] = {};   // user nice system idle iowait irq softirq steal
    for (unsigned long long& x : v) in >> x;
    if (!in) return 0.0;
    const unsigned long long busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
    return static_cast<double>(busy) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The three load averages of /proc/loadavg (1, 5 and 15 minutes) as written there.
std::string load_averages() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return in ? one + " " + five + " " + fifteen : std::string("(not known)");
}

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

    const double busy_before = machine_busy_seconds();
    const double cpu_before = cpu_seconds(RUSAGE_SELF);
    const double main_before = thread_cpu_seconds();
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
    result.main_cpu_seconds = thread_cpu_seconds() - main_before;
    result.cpu_seconds = cpu_seconds(RUSAGE_SELF) - cpu_before;
    if (busy_before > 0.0) result.others_seconds = std::max(0.0, machine_busy_seconds() - busy_before - result.cpu_seconds);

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

fs::path CASES_ROOT = TALVIREN_BENCH_CASES;

// The files of case NAME copied into a fresh temporary directory; empty when that fails.
fs::path case_directory(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / ("talviren-bench-" + name + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) return {};
    const fs::path directory(pattern);
    std::error_code failed;
    for (const fs::directory_entry& e : fs::directory_iterator(CASES_ROOT / name, failed))
        if (e.is_regular_file()) fs::copy_file(e.path(), directory / e.path().filename(), failed);
    if (failed) {
        fs::remove_all(directory, failed);
        return {};
    }
    return directory;
}

// The progress file of the runs with one (in the case's folder) and the line that names it.
constexpr const char* PROGRESS_FILE = "P.TXT";
constexpr const char* PROGRESS_LINE = "PROGRESS,YES,P.TXT\n";

// Case NAME in a child process with THREADS segment threads (AUTO: the program's own choice);
// DEVICE_LINES are added to the case's DEVICE.CNF.
CaseResult run_in_child(const std::string& name, int threads, const std::string& device_lines = {}) {
    CaseResult result;
    const fs::path directory = case_directory(name);
    if (directory.empty()) {
        std::snprintf(result.stop_text, sizeof result.stop_text, "the files of case %s could not be copied",
                      name.c_str());
        return result;
    }
    if (!device_lines.empty()) std::ofstream(directory / "DEVICE.CNF", std::ios::app) << device_lines;
    int channel[2];
    if (::pipe(channel) != 0) return result;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        if (threads == AUTO) ::unsetenv(THREADS_VARIABLE);
        else ::setenv(THREADS_VARIABLE, std::to_string(threads).c_str(), 1);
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
        if (got < sizeof result) {
            result = CaseResult{};
            std::snprintf(result.stop_text, sizeof result.stop_text, "the process of the run ended without its figures");
        }
    }
    ::close(channel[0]);
    if (std::ifstream progress(directory / PROGRESS_FILE); progress)
        progress.getline(result.progress_text, sizeof result.progress_text);
    std::error_code ignored;
    fs::remove_all(directory, ignored);
    return result;
}

std::string setting_text(int threads) { return threads == AUTO ? std::string("auto") : std::to_string(threads); }

// The runs of one case with one thread setting, round after round.
struct Series {
    std::string name;
    int threads = AUTO;
    std::vector<CaseResult> runs;
};
std::vector<Series> SERIES;   // in the order of the first round
int FAILED_RUNS = 0;

Series& series_of(const std::string& name, int threads) {
    for (Series& s : SERIES)
        if (s.name == name && s.threads == threads) return s;
    SERIES.push_back({name, threads, {}});
    return SERIES.back();
}

void BM_Run(benchmark::State& state, const std::string& name, int threads) {
    for (auto _ : state) {
        const CaseResult r = run_in_child(name, threads);
        if (r.exit_status != 0) {
            ++FAILED_RUNS;
            state.SkipWithError(("the run did not end normally: " + std::string(r.stop_text)).c_str());
            return;
        }
        state.SetIterationTime(r.wall_seconds);
        state.counters["threads"] = r.threads_used;
        state.counters["cpu_s"] = r.cpu_seconds;
        state.counters["main_cpu_s"] = r.main_cpu_seconds;
        state.counters["peak_MB"] = r.peak_megabytes;
        state.counters["image_MB"] = r.image_megabytes;
        state.counters["transforms"] = r.transforms;
        state.counters["floor_s"] = r.floor_seconds;
        state.counters["wall/floor"] = r.floor_seconds > 0.0 ? r.wall_seconds / r.floor_seconds : 0.0;
        state.counters["others_cores"] = r.wall_seconds > 0.0 ? r.others_seconds / r.wall_seconds : 0.0;
        series_of(name, threads).runs.push_back(r);
    }
}

// The wall time of case c with a regular progress file over the same run without one, per round.
std::vector<double> PROGRESS_RATIOS;
constexpr const char* PROGRESS_CASE = "c";
constexpr const char* PROGRESS_LAST_TEXT = "Write data to file";

// The four runs of a progress benchmark (without, with, with, without) ended normally; else the
// benchmark is skipped with the stop of the one that did not.
bool ended_normally(benchmark::State& state, const CaseResult (&runs)[4]) {
    for (const CaseResult& r : runs)
        if (r.exit_status != 0) {
            ++FAILED_RUNS;
            state.SkipWithError(("the run did not end normally: " + std::string(r.stop_text)).c_str());
            return false;
        }
    return true;
}

// The wall time of the runs with a progress file over those without, as the benchmark's time and
// counters, and into RATIOS.
void count_ratio(benchmark::State& state, const CaseResult (&runs)[4], std::vector<double>& ratios) {
    const double without = runs[0].wall_seconds + runs[3].wall_seconds;
    const double with = runs[1].wall_seconds + runs[2].wall_seconds;
    state.SetIterationTime(with / 2.0);
    state.counters["without_s"] = without / 2.0;
    state.counters["with_s"] = with / 2.0;
    state.counters["with/without"] = without > 0.0 ? with / without : 0.0;
    ratios.push_back(state.counters["with/without"]);
}

void BM_ProgressFile(benchmark::State& state) {
    for (auto _ : state) {
        // Without, with, with, without: a load that grows or falls during the four runs falls on
        // both kinds alike.
        CaseResult runs[4];
        for (int i = 0; i < 4; ++i)
            runs[i] = run_in_child(PROGRESS_CASE, AUTO, i == 1 || i == 2 ? PROGRESS_LINE : "");
        if (!ended_normally(state, runs)) return;
        for (const CaseResult* r : {&runs[1], &runs[2]})
            if (std::string(r->progress_text).rfind(PROGRESS_LAST_TEXT, 0) != 0) {
                ++FAILED_RUNS;
                state.SkipWithError(("the progress file does not hold the last text: " + std::string(r->progress_text)).c_str());
                return;
            }
        count_ratio(state, runs, PROGRESS_RATIOS);
    }
}

// A pseudo-terminal that a thread reads as a terminal window does: whatever has come, every 10 ms.
class ReadTerminal {
public:
    ReadTerminal() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[256];
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0)
            return;
        slave_ = name;
        // The slave held open by the benchmark, so that the terminal stays while no run has it open.
        held_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        reader_ = std::thread([this] {
            char buffer[4096];
            while (!stop_.load()) {
                pollfd ready{master_, POLLIN, 0};
                while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
                    const ssize_t n = ::read(master_, buffer, sizeof buffer);
                    if (n <= 0) break;
                    const std::lock_guard<std::mutex> lock(mutex_);
                    shown_.append(buffer, static_cast<std::size_t>(n));
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~ReadTerminal() {
        stop_.store(true);
        if (reader_.joinable()) reader_.join();
        if (held_ >= 0) ::close(held_);
        if (master_ >= 0) ::close(master_);
    }
    ReadTerminal(const ReadTerminal&) = delete;
    ReadTerminal& operator=(const ReadTerminal&) = delete;

    const std::string& slave() const { return slave_; }
    // What the terminal has shown since the last call.
    std::string taken() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return std::exchange(shown_, std::string());
    }

private:
    int master_ = -1;
    int held_ = -1;
    std::string slave_;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string shown_;
};

// The wall time of case c with a terminal that is read as its progress file over the same run
// without one, per round.
std::vector<double> TERMINAL_RATIOS;

void BM_ProgressTerminal(benchmark::State& state) {
    for (auto _ : state) {
        ReadTerminal terminal;
        if (terminal.slave().empty()) {
            state.SkipWithError("no pseudo-terminal");
            return;
        }
        const std::string line = "PROGRESS,YES," + terminal.slave() + "\n";
        CaseResult runs[4];
        std::string shown;
        for (int i = 0; i < 4; ++i) {
            const bool with = i == 1 || i == 2;
            runs[i] = run_in_child(PROGRESS_CASE, AUTO, with ? line : "");
            // What the last text of the run left on the terminal has been read by the next 10 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (with) shown += terminal.taken();
        }
        if (!ended_normally(state, runs)) return;
        if (shown.find(PROGRESS_LAST_TEXT) == std::string::npos) {
            ++FAILED_RUNS;
            state.SkipWithError("the terminal did not show the last text");
            return;
        }
        count_ratio(state, runs, TERMINAL_RATIOS);
        state.counters["texts"] = static_cast<double>(std::count(shown.begin(), shown.end(), '\n')) / 2.0;
    }
}

void register_progress(int round) {
    const std::string title = std::string("progress/") + PROGRESS_CASE + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(title.c_str(), BM_ProgressFile)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
    const std::string terminal = std::string("progress-terminal/") + PROGRESS_CASE + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(terminal.c_str(), BM_ProgressTerminal)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

void register_run(const std::string& name, int threads, int round) {
    const std::string title = "run/" + name + "/threads:" + setting_text(threads) + "/round:" + std::to_string(round);
    benchmark::RegisterBenchmark(title.c_str(), BM_Run, name, threads)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 == 1 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

template <class Field>
double median_of(const std::vector<CaseResult>& runs, Field field) {
    std::vector<double> v;
    for (const CaseResult& r : runs) v.push_back(field(r));
    return median(v);
}

// The threads the runs took: one count, or the least and the most.
std::string threads_taken(const std::vector<CaseResult>& runs) {
    int least = 0, most = 0;
    for (const CaseResult& r : runs) {
        least = least == 0 ? r.threads_used : std::min(least, r.threads_used);
        most = std::max(most, r.threads_used);
    }
    return least == most ? std::to_string(most) : std::to_string(least) + "-" + std::to_string(most);
}

void print_table(int rounds, const std::string& load_at_start, double session_seconds, double others_seconds) {
    // A case's floor: the median of the floors of all its runs, whatever their threads.
    std::map<std::string, std::vector<double>> floors;
    for (const Series& s : SERIES)
        for (const CaseResult& r : s.runs) floors[s.name].push_back(r.floor_seconds);

    std::printf("\nMedians of %d interleaved round%s (each round runs every case with every thread setting once)\n",
                rounds, rounds == 1 ? "" : "s");
    std::printf("%-4s %7s %5s %8s %8s %8s %8s %8s %10s %8s %8s %6s %10s %7s\n", "case", "threads", "took", "wall s",
                "speed-up", "cpu s", "main s", "floor s", "wall/floor", "peak MB", "image MB", "peak/", "transforms",
                "others");
    std::printf("%-4s %7s %5s %8s %8s %8s %8s %8s %10s %8s %8s %6s %10s %7s\n", "", "", "", "", "", "", "", "", "", "", "",
                "image", "", "cores");
    bool counts_differ = false;
    for (const Series& s : SERIES) {
        if (s.runs.empty()) continue;
        const double wall = median_of(s.runs, [](const CaseResult& r) { return r.wall_seconds; });
        const double floor = median(floors[s.name]);
        const double peak = median_of(s.runs, [](const CaseResult& r) { return r.peak_megabytes; });
        const double image = median_of(s.runs, [](const CaseResult& r) { return r.image_megabytes; });
        std::string speed_up = "-";
        for (const Series& one : SERIES)
            if (one.name == s.name && one.threads == 1 && !one.runs.empty() && wall > 0.0) {
                char text[32];
                std::snprintf(text, sizeof text, "%.2f",
                              median_of(one.runs, [](const CaseResult& r) { return r.wall_seconds; }) / wall);
                speed_up = text;
            }
        std::vector<double> transforms;
        for (const CaseResult& r : s.runs) transforms.push_back(r.transforms);
        const bool same_transforms = std::equal(transforms.begin() + 1, transforms.end(), transforms.begin());
        counts_differ = counts_differ || !same_transforms;
        std::printf("%-4s %7s %5s %8.3f %8s %8.3f %8.3f %8.3f %10.2f %8.1f %8.1f %6.2f %10.0f%s %6.2f\n", s.name.c_str(),
                    setting_text(s.threads).c_str(), threads_taken(s.runs).c_str(), wall, speed_up.c_str(),
                    median_of(s.runs, [](const CaseResult& r) { return r.cpu_seconds; }),
                    median_of(s.runs, [](const CaseResult& r) { return r.main_cpu_seconds; }), floor,
                    floor > 0.0 ? wall / floor : 0.0, peak, image, image > 0.0 ? peak / image : 0.0, median(transforms),
                    same_transforms ? " " : "*",
                    median_of(s.runs, [](const CaseResult& r) {
                        return r.wall_seconds > 0.0 ? r.others_seconds / r.wall_seconds : 0.0;
                    }));
    }
    std::printf("threads: the setting (TALVIREN_THREADS; auto: the program's own choice); took: the threads the\n"
                "segments took; speed-up: the wall time on 1 thread over this one; cpu s: the CPU time of every\n"
                "thread of the run, main s: of the program thread alone; floor s: the transforms the run made\n"
                "times the time of one transform of their length (the median of the case's runs); peak MB: the\n"
                "peak memory of the run's process; others: the CPU time other processes took during the run,\n"
                "in cores (of %ld)%s.\n",
                ::sysconf(_SC_NPROCESSORS_ONLN), counts_differ ? "; *: the rounds made different numbers of transforms" : "");
    std::printf("load average (1, 5, 15 minutes) at the start: %s; at the end: %s\n", load_at_start.c_str(),
                load_averages().c_str());
    if (session_seconds > 0.0)
        std::printf("other processes took %.1f s of CPU time during the %.1f s of the rounds: %.2f cores on average\n",
                    others_seconds, session_seconds, others_seconds / session_seconds);
    if (!PROGRESS_RATIOS.empty())
        std::printf("case %s with a progress file over without one (wall time, %zu round%s): median %.3f\n",
                    PROGRESS_CASE, PROGRESS_RATIOS.size(), PROGRESS_RATIOS.size() == 1 ? "" : "s",
                    median(PROGRESS_RATIOS));
    if (!TERMINAL_RATIOS.empty())
        std::printf("case %s with a read terminal as its progress file over without one (wall time, %zu round%s): "
                    "median %.3f\n",
                    PROGRESS_CASE, TERMINAL_RATIOS.size(), TERMINAL_RATIOS.size() == 1 ? "" : "s",
                    median(TERMINAL_RATIOS));
}

// The thread settings of LIST ("1,2,4,8,auto"); empty when one is not a count from 1 to 256 or "auto".
std::vector<int> thread_settings(const std::string& list) {
    std::vector<int> settings;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (item == "auto") {
            settings.push_back(AUTO);
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != '\0' || n < 1 || n > 256) return {};
        settings.push_back(static_cast<int>(n));
    }
    return settings;
}

void usage() {
    std::fprintf(stderr,
                 "run_bench [--threads=1,2,4,8,auto] [--rounds=3] [--case-dir=DIR] [Google Benchmark options]\n"
                 "  --threads   the thread settings: counts from 1 to 256 and auto (the program's own choice)\n"
                 "  --rounds    how often every case runs with every setting, round after round\n"
                 "  --case-dir  the folder holding the case folders a, b, c and d\n"
                 "  --benchmark_filter=run/d  runs case d alone (run/c/threads:8 case c on 8 threads;\n"
                 "                            progress: case c without and with a progress file, a regular\n"
                 "                            one and a read terminal)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> settings = thread_settings("1,2,4,8,auto");
    int rounds = 3;
    // Our own options are taken out before Google Benchmark reads the rest.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--threads=", 0) == 0) {
            settings = thread_settings(a.substr(10));
            if (settings.empty()) {
                std::fprintf(stderr, "run_bench: %s: give counts from 1 to 256 and auto, separated by commas\n", a.c_str());
                return 2;
            }
        } else if (a.rfind("--rounds=", 0) == 0) {
            char* end = nullptr;
            const long n = std::strtol(a.c_str() + 9, &end, 10);
            if (a.size() == 9 || *end != '\0' || n < 1 || n > 100) {
                std::fprintf(stderr, "run_bench: %s: give a number of rounds from 1 to 100\n", a.c_str());
                return 2;
            }
            rounds = static_cast<int>(n);
        } else if (a.rfind("--case-dir=", 0) == 0) {
            CASES_ROOT = a.substr(11);
            std::error_code failed;
            if (!fs::is_directory(CASES_ROOT / "a", failed)) {
                std::fprintf(stderr, "run_bench: %s: no case folder a there\n", a.c_str());
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    argv[argc] = nullptr;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        usage();
        return 1;
    }
    for (int round = 1; round <= rounds; ++round) {
        for (const char* name : {"a", "b", "c", "d"})
            for (const int threads : settings) register_run(name, threads, round);
        register_progress(round);
    }

    const std::string load_at_start = load_averages();
    const double busy_before = machine_busy_seconds();
    const double own_before = cpu_seconds(RUSAGE_SELF) + cpu_seconds(RUSAGE_CHILDREN);
    const Clock::time_point start = Clock::now();
    benchmark::RunSpecifiedBenchmarks();
    const double session_seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double own = cpu_seconds(RUSAGE_SELF) + cpu_seconds(RUSAGE_CHILDREN) - own_before;
    const double others = busy_before > 0.0 ? std::max(0.0, machine_busy_seconds() - busy_before - own) : 0.0;
    benchmark::Shutdown();

    print_table(rounds, load_at_start, busy_before > 0.0 ? session_seconds : 0.0, others);
    if (FAILED_RUNS > 0) {
        std::printf("%d run%s did not end normally\n", FAILED_RUNS, FAILED_RUNS == 1 ? "" : "s");
        return 1;
    }
    return 0;
}
