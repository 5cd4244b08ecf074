// Real-series transforms, forward and back, at the lengths of the system's series (L = 2N samples):
// the transform service FOURIER, the package routines FFT + REALS, FOURIER on two lengths taken in
// turn (N and 2N, as a run does), and, when single-precision FFTW is at hand, FFTW's r2c + c2r planned
// with FFTW_ESTIMATE and with FFTW_MEASURE (each out of place and in place; FFTW's inverse is scaled
// here, as FOURIER's is). The benchmark is built with the program's own flags (see the bench preset).
//
// Every benchmark runs with repetitions in random interleaving unless the command line says
// otherwise, which evens out the load of a busy machine; the table at the end compares the medians:
// our time over FFTW's (the faster of its two placements) per length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/failure.hpp"
#include "numerics/fourier.hpp"

#if defined(TALVIREN_WITH_FFTW3F)
#include <fftw3.h>
#endif

namespace {

// Powers of two 2^10 .. 2^18, and 11250 = 2 3^2 5^4 with its doublings (and 135000).
const std::vector<long> LENGTHS = {1024,  2048,  4096,  8192,   16384,  32768,  65536, 131072,
                                   262144, 11250, 22500, 45000, 90000, 135000, 180000};

std::vector<float> series(long samples) {
    std::vector<float> x(static_cast<std::size_t>(samples) + 2, 0.0f);
    for (long i = 0; i < samples; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>((i * 7919) % 1000) / 500.0f - 1.0f;
    return x;
}

void BM_Fourier(benchmark::State& state) {
    const long samples = state.range(0);
    const int n = static_cast<int>(samples / 2);
    std::vector<float> x = series(samples);
    ruvo::FOURIER_REGISTRY.reset();
    for (auto _ : state) {
        ruvo::or_stop(ruvo::FOURIER(x.data(), static_cast<int>(x.size()), n, "TIME-TO-FREQUENCY", "bench", "BENCH"));
        ruvo::or_stop(ruvo::FOURIER(x.data(), static_cast<int>(x.size()), n, "FREQUENCY-TO-TIME", "bench", "BENCH"));
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
}

// A series of L samples and one of 2L, each forward and back, in turn: the time of both.
void BM_FourierTwoLengths(benchmark::State& state) {
    const long samples = state.range(0);
    const int n = static_cast<int>(samples / 2);
    std::vector<float> x = series(samples), y = series(2 * samples);
    ruvo::FOURIER_REGISTRY.reset();
    for (auto _ : state) {
        ruvo::or_stop(ruvo::FOURIER(x.data(), static_cast<int>(x.size()), n, "TIME-TO-FREQUENCY", "short", "BENCH"));
        ruvo::or_stop(ruvo::FOURIER(y.data(), static_cast<int>(y.size()), 2 * n, "TIME-TO-FREQUENCY", "long", "BENCH"));
        ruvo::or_stop(ruvo::FOURIER(x.data(), static_cast<int>(x.size()), n, "FREQUENCY-TO-TIME", "short", "BENCH"));
        ruvo::or_stop(ruvo::FOURIER(y.data(), static_cast<int>(y.size()), 2 * n, "FREQUENCY-TO-TIME", "long", "BENCH"));
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::ClobberMemory();
    }
}

void BM_FftReals(benchmark::State& state) {
    const long samples = state.range(0);
    const int n = static_cast<int>(samples / 2);
    std::vector<float> x = series(samples);
    for (auto _ : state) {
        ruvo::or_stop(ruvo::FFT(x.data(), x.data() + 1, 1, n, 1, -2));
        ruvo::or_stop(ruvo::REALS(x.data(), x.data() + 1, n, -2));
        ruvo::or_stop(ruvo::REALS(x.data(), x.data() + 1, n, 2));
        ruvo::or_stop(ruvo::FFT(x.data(), x.data() + 1, 1, n, 1, 2));
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
}

#if defined(TALVIREN_WITH_FFTW3F)
// Arguments: length, planner (0 FFTW_ESTIMATE, 1 FFTW_MEASURE), placement (0 out of place, 1 in place).
void BM_Fftw(benchmark::State& state) {
    const int samples = static_cast<int>(state.range(0));
    const unsigned planner = state.range(1) != 0 ? FFTW_MEASURE : FFTW_ESTIMATE;
    const bool in_place = state.range(2) != 0;
    float* x = fftwf_alloc_real(static_cast<std::size_t>(samples) + 2);
    fftwf_complex* c = in_place ? reinterpret_cast<fftwf_complex*>(x) : fftwf_alloc_complex(static_cast<std::size_t>(samples / 2 + 1));
    // Measuring plans overwrite the arrays: the series is filled in afterwards.
    fftwf_plan forward = fftwf_plan_dft_r2c_1d(samples, x, c, planner);
    fftwf_plan backward = fftwf_plan_dft_c2r_1d(samples, c, x, planner);
    const std::vector<float> init = series(samples);
    std::copy(init.begin(), init.begin() + samples, x);
    const float scale = 1.0f / static_cast<float>(samples);
    for (auto _ : state) {
        fftwf_execute(forward);
        fftwf_execute(backward);
        for (int i = 0; i < samples; ++i) x[i] *= scale;  // FFTW leaves its inverse unscaled
        benchmark::DoNotOptimize(x);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(forward);
    fftwf_destroy_plan(backward);
    if (!in_place) fftwf_free(c);
    fftwf_free(x);
}
#endif

// Console output as usual, and the time per iteration of every benchmark kept for the ratio table:
// the median with repetitions, the single run otherwise.
class TableReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::map<long, double>> times;  // family (with its arguments) -> length -> ns
    std::map<std::string, bool> from_median;             // benchmark name -> a median was kept
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const std::string name = run.run_name.str();
            if (!median && (run.run_type != Run::RT_Iteration || from_median[name])) continue;
            if (median) from_median[name] = true;
            // "BM_Fftw/65536/1/0" -> family "BM_Fftw/1/0", length 65536.
            const std::size_t slash = name.find('/');
            const std::string rest = name.substr(slash + 1);
            const std::size_t end = rest.find('/');
            const long length = std::stol(rest.substr(0, end));
            const std::string family = name.substr(0, slash) + (end == std::string::npos ? "" : rest.substr(end));
            times[family][length] = run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                    benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double get(const std::string& family, long length) const {
        auto f = times.find(family);
        if (f == times.end()) return 0.0;
        auto v = f->second.find(length);
        return v == f->second.end() ? 0.0 : v->second;
    }
    // The faster of FFTW's two placements with one planner (0 when not measured).
    double fftw(int planner, long length) const {
        const double a = get("BM_Fftw/" + std::to_string(planner) + "/0", length);
        const double b = get("BM_Fftw/" + std::to_string(planner) + "/1", length);
        if (a <= 0.0) return b;
        return b > 0.0 ? std::min(a, b) : a;
    }
};

// Repetitions in random interleaving unless the command line sets them.
char REPETITIONS[] = "--benchmark_repetitions=5";
char INTERLEAVING[] = "--benchmark_enable_random_interleaving=true";
std::vector<char*> with_defaults(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool given = false;
    for (int i = 1; i < argc; ++i) given = given || std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    if (!given) {
        args.insert(args.begin() + 1, INTERLEAVING);
        args.insert(args.begin() + 1, REPETITIONS);
    }
    return args;
}

double ratio(double ours, double theirs) { return ours > 0.0 && theirs > 0.0 ? ours / theirs : 0.0; }

}  // namespace

BENCHMARK(BM_Fourier)->ArgsProduct({LENGTHS})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FftReals)->ArgsProduct({LENGTHS})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourierTwoLengths)->Arg(16384)->Arg(90000)->Unit(benchmark::kMicrosecond);
#if defined(TALVIREN_WITH_FFTW3F)
BENCHMARK(BM_Fftw)->ArgsProduct({LENGTHS, {0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
#endif

int main(int argc, char** argv) {
    std::vector<char*> args = with_defaults(argc, argv);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
#if defined(TALVIREN_WITH_FFTW3F)
    std::printf("\nForward + back, real series of L samples (medians). FFTW: the faster of out of place and in place.\n");
    std::printf("%8s %11s %11s %11s %11s %9s %9s %9s\n", "L", "FOURIER us", "FFT+REALS", "MEASURE us", "ESTIMATE",
                "F/MEAS", "P/MEAS", "F/EST");
    for (long length : LENGTHS) {
        const double ours = reporter.get("BM_Fourier", length), package = reporter.get("BM_FftReals", length);
        const double measure = reporter.fftw(1, length), estimate = reporter.fftw(0, length);
        if (measure <= 0.0 && estimate <= 0.0) continue;
        std::printf("%8ld %11.2f %11.2f %11.2f %11.2f %9.2f %9.2f %9.2f\n", length, ours / 1e3, package / 1e3,
                    measure / 1e3, estimate / 1e3, ratio(ours, measure), ratio(package, measure), ratio(ours, estimate));
    }
#endif
    return 0;
}
