// The wave-group series: the groupiness of a bichromatic series against its closed-form envelope,
// the window selection against a brute-force search, the new series and grid, and the boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "driver/sizing_test_env.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "spectra/group_series.hpp"
#include "spectra_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr double G = 9.81;

struct Wave {
    int k;   // frequency k df
    double a, phi;
};

class GroupSeries : public SizingRun {
protected:
    // The grid of a series of 2N samples at DT, its band over the components FIRST .. LAST, and
    // the peak frequency FP.
    void grid(float dt, std::int32_t n_half, float fp, std::int32_t first = 2, std::int32_t last = 0) {
        set_time_step(dt);
        GridData& g = GRID_DATA;
        g.N_IN_SPECTRUM = n_half;
        g.df = g.F_NYQUIST / static_cast<float>(n_half);
        g.actual_duration = 1.0 / static_cast<double>(g.df);
        g.first_component = first;
        g.last_component = last > 0 ? last : n_half / 2;
        SPECTRUM_DATA.peak_frequency = fp;
        ndim_ = 2 * n_half + 2;
        signal_.allocate(ndim_, 2, 0.0f);
    }

    // Column 1 := the sum of WAVES (cosines a cos(2 pi k df t - phi)).
    void fill(const std::vector<Wave>& waves) {
        const GridData& g = GRID_DATA;
        for (std::int32_t i = 0; i < 2 * g.N_IN_SPECTRUM; ++i) {
            const double t = i * static_cast<double>(g.dt);
            double v = 0.0;
            for (const Wave& w : waves) v += w.a * std::cos(2 * PI * w.k * static_cast<double>(g.df) * t - w.phi);
            signal_(i + 1, 1) = static_cast<float>(v);
        }
    }

    void group_series() { GROUP_SERIES(signal_, ndim_, bytes_); }

    // The value after LABEL in the debug report.
    double debug_value(const std::string& label) {
        const std::string text = debug_text();
        const std::size_t p = text.find(" " + label);
        if (p == std::string::npos) {
            ADD_FAILURE() << "no debug line " << label << "\n" << text;
            return std::numeric_limits<double>::quiet_NaN();
        }
        return std::stod(text.substr(p + 1 + label.size(), 12));
    }

    FArray2<float> signal_;
    std::int32_t ndim_ = 0;
    std::int64_t bytes_ = 1000;
};

// The closed-form envelope of a sum of waves: |sum a e^(i theta)|.
std::vector<double> envelope(const std::vector<Wave>& waves, std::int32_t n, double dt, double df) {
    std::vector<double> a(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) {
        std::complex<double> z = 0.0;
        for (const Wave& w : waves) z += w.a * std::polar(1.0, 2 * PI * w.k * df * i * dt - w.phi);
        a[static_cast<std::size_t>(i)] = std::abs(z);
    }
    return a;
}

// Half amplitudes of the components 1 .. last of the series X (count samples from FIRST), by a
// naive DFT: |(1/count) sum x e^(-2 pi i j k / count)|.
std::vector<double> half_amplitudes(const std::vector<double>& x, std::size_t first, std::size_t count, int last) {
    std::vector<double> h(static_cast<std::size_t>(last + 1), 0.0);
    for (int k = 1; k <= last; ++k) {
        std::complex<double> s = 0.0;
        for (std::size_t j = 0; j < count; ++j)
            s += x[first + j] * std::polar(1.0, -2 * PI * static_cast<double>(j) * k / static_cast<double>(count));
        h[static_cast<std::size_t>(k)] = std::abs(s) / static_cast<double>(count);
    }
    return h;
}

struct Groupiness {
    double period, steepness;
};

Groupiness groupiness(const std::vector<double>& h, double df) {
    double s0 = 0.0, s2 = 0.0;
    for (std::size_t k = 1; k < h.size(); ++k) {
        s0 += h[k] * h[k];
        s2 += (static_cast<double>(k) * df) * (static_cast<double>(k) * df) * h[k] * h[k];
    }
    const double tg = std::sqrt(s0 / s2);
    return {tg, std::sqrt(2 * s0) / G / (tg * tg)};
}

double kappa(const std::vector<double>& a, std::size_t first, std::size_t count, std::size_t lag, double q) {
    double c1 = 0.0, c0 = 0.0;
    for (std::size_t j = 0; j < count; ++j) {
        const double u = a[first + j] * a[first + j] - q;
        c0 += u * u;
        if (j + lag < count) c1 += u * (a[first + j + lag] * a[first + j + lag] - q);
    }
    return std::sqrt(std::fabs(c1 / c0));
}

// A bichromatic series of equal amplitudes a: its envelope 2a |cos(pi dF t)| has the harmonics
// 8a / (pi (4m^2 - 1)) at m dF. With only the first one below half the peak frequency, the
// groupiness period is 1/dF and the steepness sqrt(2) (4a / 3 pi) dF^2 / g; Kappa follows from the
// envelope at the samples.
TEST_F(GroupSeries, BichromaticSeriesHasItsClosedFormGroupiness) {
    const float dt = 0.1f;
    grid(dt, 3000, 0.5f);   // 600 s, df = 1/600 Hz
    const double df = GRID_DATA.df;
    const double a = 0.05;
    const std::vector<Wave> waves = {{255, a, 0.3}, {345, a, 1.1}};   // 0.425 and 0.575 Hz
    fill(waves);
    load_block(WAVE_TYPE_PM_SPECTRUM, "GROUP-SERIES\n");
    debug_on();
    ASSERT_TRUE(completes([&] { group_series(); }));

    const double beat = 90 * df;   // 0.15 Hz
    EXPECT_NEAR(debug_value("Groupiness period  : "), 1.0 / beat, 1e-4 / beat);
    const double steepness = std::sqrt(2.0) * 4 * a / (3 * PI) * beat * beat / G;
    EXPECT_NEAR(debug_value("Steepness          : "), steepness, 1e-4 * steepness);

    // One mean period: sqrt(m0/m2) with m0 = a^2, m2 = a^2 (f1^2 + f2^2) / 2, in whole samples.
    const double f1 = 255 * df, f2 = 345 * df;
    const auto lag = static_cast<std::size_t>((std::sqrt(2 / (f1 * f1 + f2 * f2)) + 0.5 * dt) / dt);
    const std::vector<double> A = envelope(waves, 6000, dt, df);
    double mean = 0.0;
    for (double v : A) mean += v;
    mean /= 5999.0;
    const double kappa0 = kappa(A, 0, A.size(), lag, mean * mean);
    EXPECT_NEAR(debug_value("Kappa              : "), kappa0, 1e-4);

    // Five groupiness periods of 33.3 s: the window of 360 samples, 40 tail samples, N' = 200.
    const GridData& g = GRID_DATA;
    EXPECT_EQ(g.N_IN_SPECTRUM, 200);
    EXPECT_FLOAT_EQ(GROUP_SERIES_DATA.duration, 359 * dt);
    EXPECT_DOUBLE_EQ(g.actual_duration, 400 * static_cast<double>(dt));
    EXPECT_FLOAT_EQ(g.df, static_cast<float>(1.0 / g.actual_duration));
    EXPECT_NEAR(debug_value("Added in front     : "), 39 * static_cast<double>(dt), 1e-5);
    EXPECT_NEAR(GROUP_SERIES_DATA.norm_kappa, debug_value("Kappa              : "), 1e-6);
    EXPECT_EQ(bytes_, 1000) << "every work array is released";
}

// A spectrum that leaves its peak frequency unset (a prescribed spectrum, a bimodal sea) is measured
// with the peak of its series: for two equal waves at 0.425 and 0.575 Hz the centroid of the part of
// the amplitude spectrum above 0.8 of its largest value, 0.5 Hz, so the same measures and series as
// with that peak given. The peak itself stays unset for the steering synthesis.
TEST_F(GroupSeries, AnUnsetPeakIsTheSeriesOwn) {
    const std::vector<Wave> waves = {{255, 0.05, 0.3}, {345, 0.05, 1.1}};
    std::vector<std::string> measures;
    std::vector<float> series;
    for (const float fp : {0.5f, -1.0f}) {
        SCOPED_TRACE(fp);
        reset_run_state();
        SetUp();
        grid(0.1f, 3000, fp);
        fill(waves);
        load_block(WAVE_TYPE_PRESCRIBED_SPECTRUM, "GROUP-SERIES\n");
        debug_on();
        ASSERT_TRUE(completes([&] { group_series(); }));
        EXPECT_EQ(SPECTRUM_DATA.peak_frequency, fp);
        EXPECT_EQ(bytes_, 1000) << "every work array is released";
        ASSERT_EQ(GRID_DATA.N_IN_SPECTRUM, 200);
        const std::string text = debug_text();
        measures.push_back(text.substr(text.find("Groupiness period")));
        if (series.empty())
            for (std::int32_t i = 1; i <= 400; ++i) series.push_back(signal_(i, 1));
        else
            for (std::int32_t i = 1; i <= 400; ++i) EXPECT_NEAR(signal_(i, 1), series[static_cast<std::size_t>(i - 1)], 1e-6f) << i;
    }
    EXPECT_EQ(measures[0], measures[1]);
}

// The series, grid and band after a group series: 2N' samples of window and tails, the window's
// samples in place, no mean, the band on the new grid and below the boards' maximum frequency.
TEST_F(GroupSeries, TheNewSeriesAndGrid) {
    const float dt = 0.25f;
    grid(dt, 1000, 0.2f, 41, 121);   // band 0.08 .. 0.24 Hz
    BOARD_DATA.max_frequency(1) = 0.2f;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> amplitude(0.005, 0.01), phase(0.0, 2 * PI);
    std::vector<Wave> waves;
    for (int k = 80; k <= 120; k += 2) waves.push_back({k, amplitude(random), phase(random)});
    fill(waves);
    std::vector<float> before(2000);
    for (int i = 0; i < 2000; ++i) before[static_cast<std::size_t>(i)] = signal_(i + 1, 1);
    load_block(WAVE_TYPE_PM_SPECTRUM, "GROUP-SERIES\nGROUP-SERIES-DURATION,1:40\n");
    ASSERT_TRUE(completes([&] { group_series(); }));

    // 100 s: L = 432 samples, taper 40, N' = 240, E = 48.
    const GridData& g = GRID_DATA;
    ASSERT_EQ(g.N_IN_SPECTRUM, 240);
    EXPECT_FLOAT_EQ(GROUP_SERIES_DATA.duration, 431 * dt);
    EXPECT_DOUBLE_EQ(g.actual_duration, 480 * static_cast<double>(dt));
    const float df = g.df;
    // Entry band 0.08 .. 0.24 Hz on the step 1/120 Hz: 0.075 (component 10), and 0.2 Hz at most.
    EXPECT_EQ(g.first_component, 10);
    EXPECT_EQ(g.last_component, 25);
    EXPECT_NEAR(static_cast<float>(g.last_component - 1) * df, 0.2f, 1e-6f) << "the boards' maximum frequency";
    EXPECT_FLOAT_EQ(g.frequency_low, 9 * df);
    EXPECT_FLOAT_EQ(g.frequency_high, 24 * df);

    // The window's samples stand after the 48 tail samples, less the mean of the new series: they
    // are those of one of the candidate windows, which start a whole number of mean periods apart.
    double mean = 0.0;
    for (int i = 1; i <= 480; ++i) mean += signal_(i, 1);
    EXPECT_NEAR(mean / 480, 0.0, 1e-7);
    int found = -1;
    double best = 1e30;
    for (int s = 49; s + 432 <= 2000; s += 1) {
        double shift = 0.0;
        for (int j = 0; j < 432; ++j) shift += before[static_cast<std::size_t>(s - 1 + j)] - signal_(49 + j, 1);
        shift /= 432;
        double d = 0.0;
        for (int j = 0; j < 432; ++j)
            d += std::fabs(signal_(49 + j, 1) + shift - before[static_cast<std::size_t>(s - 1 + j)]);
        if (d < best) {
            best = d;
            found = s;
        }
    }
    EXPECT_LT(best / 432, 1e-4) << "the window is in the new series";
    double m0 = 0.0, m2 = 0.0;
    for (const Wave& w : waves) {
        m0 += w.a * w.a / 2;
        m2 += (w.k * 0.002) * (w.k * 0.002) * w.a * w.a / 2;
    }
    const auto period = static_cast<int>((std::sqrt(m0 / m2) + 0.5 * dt) / dt);
    EXPECT_EQ((found - 49) % period, 0) << found << " " << period;
}

// The selected window against a search over every candidate window with its own envelope,
// spectra and covariances: its criterion is the smallest one.
TEST_F(GroupSeries, SelectsTheWindowThatABruteForceSearchFinds) {
    struct Case {
        const char* line;
        double kappa, steepness;   // targets; negative: those of the whole series
    };
    const Case cases[] = {{"GROUP-SERIES\n", -1, -1},
                          {"GROUP-SERIES,NORM-KAPPA=0.6,NORM-STEEPNESS=0.001\n", 0.6, 0.001},
                          // The order of the steepness of a laboratory sea.
                          {"GROUP-SERIES,NORM-KAPPA=0.6,NORM-STEEPNESS=2E-5\n", 0.6, 2e-5},
                          {"GROUP-SERIES,NORM-STEEPNESS=3.5E-7\n", -1, 3.5e-7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reset_run_state();
        SetUp();
        const float dt = 0.25f;
        grid(dt, 1000, 0.2f, 41, 121);
        std::mt19937 random(11);
        std::uniform_real_distribution<double> amplitude(0.004, 0.01), phase(0.0, 2 * PI);
        std::vector<Wave> waves;
        for (int k = 80; k <= 120; ++k) waves.push_back({k, amplitude(random), phase(random)});
        fill(waves);
        load_block(WAVE_TYPE_PM_SPECTRUM, std::string(c.line) + "GROUP-SERIES-DURATION,100\n");
        debug_on();
        ASSERT_TRUE(completes([&] { group_series(); }));

        const double df = 0.002, T = dt;
        const std::vector<double> A = envelope(waves, 2000, T, df);
        double m0 = 0.0, m2 = 0.0;
        for (const Wave& w : waves) {
            m0 += w.a * w.a / 2;
            m2 += (w.k * df) * (w.k * df) * w.a * w.a / 2;
        }
        const auto P = static_cast<std::size_t>((std::sqrt(m0 / m2) + 0.5 * T) / T);
        double mean = 0.0;
        for (double v : A) mean += v;
        mean /= 1999.0;
        const double q = mean * mean;
        const Groupiness whole = groupiness(half_amplitudes(A, 0, 2000, 48), df);   // K = 50
        const double target_kappa = c.kappa > 0 ? c.kappa : kappa(A, 0, 2000, P, q);
        const double target_steepness = c.steepness > 0 ? c.steepness : whole.steepness;

        // Windows of 432 samples after 48 tail samples, every P samples; K2 = 11.
        double lowest = 1e30;
        for (std::size_t s = 48; s + 432 + 48 < 2000; s += P) {
            const Groupiness w = groupiness(half_amplitudes(A, s, 432, 10), 1.0 / (432 * T));
            const double dk = (kappa(A, s, 432, P, q) - target_kappa) / target_kappa;
            const double ds = (w.steepness - target_steepness) / target_steepness;
            lowest = std::min(lowest, std::sqrt((dk * dk + ds * ds) / 2));
        }
        EXPECT_NEAR(debug_value("Criterium reached  : "), lowest, 1e-4 * std::max(lowest, 1.0));
        EXPECT_GT(lowest, 0.0);
    }
}

// Without GROUP-SERIES nothing changes, and GROUP-SERIES-DURATION alone is not read.
TEST_F(GroupSeries, NothingWithoutTheDirective) {
    grid(0.25f, 1000, 0.2f, 41, 121);
    fill({{100, 0.01, 0.0}});
    const FArray2<float> entry = signal_;
    const GridData grid_entry = GRID_DATA;
    load_block(WAVE_TYPE_PM_SPECTRUM, "GROUP-SERIES-DURATION,NOT-A-TIME\n");
    ASSERT_TRUE(completes([&] { group_series(); }));
    EXPECT_TRUE(signal_ == entry);
    EXPECT_TRUE(GRID_DATA == grid_entry);
    EXPECT_FALSE(GROUP_SERIES_DATA.requested);
    EXPECT_EQ(bytes_, 1000);
}

// Every fault and every selection that cannot be made stops the run with its box.
TEST_F(GroupSeries, BoxedMessages) {
    struct Case {
        const char* what;
        std::string block;
        float fp;
        bool silent;   // a series of zeros
        std::vector<std::string> box;
    };
    const std::string value = "^   0\\.\\d{6}E[+-]\\d\\d$";
    const std::vector<Case> cases = {
        {"time string", "GROUP-SERIES\nGROUP-SERIES-DURATION,1:X\n", 0.2f, false,
         {"", "The directive GROUP-SERIES-DURATION is given,", "with a time string that is not correct:",
          "    GROUP-SERIES-DURATION,1:X", "", "Please correct."}},
        {"longer than the series", "GROUP-SERIES\nGROUP-SERIES-DURATION,500.1\n", 0.2f, false,
         {"", "The directive GROUP-SERIES-DURATION is given,", "with a time that is greater than the total duration.",
          "    GROUP-SERIES-DURATION,500.1", "", "Please correct."}},
        {"no room for the window", "GROUP-SERIES\nGROUP-SERIES-DURATION,450\n", 0.2f, false,
         {"", "Module>>GROUPSER", "  The asked group duration is too", "  long for the available duration.",
          " Group duration wanted            =0.479750E+03", " Extra duration used for smoothing=0.397500E+02",
          " Duration that is really available=0.500000E+03", "", "When possible correct."}},
        {"no count for window and taper", "GROUP-SERIES\nGROUP-SERIES-DURATION,495\n", 0.2f, false,
         {"", "Module>>GROUPSER", "  The asked group duration is too", "  long for the available duration.",
          " Group duration wanted            =0.499750E+03", " Extra duration used for smoothing=0.197500E+02",
          " Duration that is really available=0.500000E+03", "", "When possible correct."}},
        {"criterion", "GROUP-SERIES,CRITERIUM=0.001\n", 0.2f, false,
         {"", "Module>>GROUP_SERIES:", "  You gave a criterium for the", "  selection of a series.",
          "  The criterium found is higher:", "", value, "", "Change your criterium."}},
        {"too short", "GROUP-SERIES\n", 0.004f, false,
         {"", "Module>>GROUP_SERIES:", "  The series is too short to measure", "  its wave groups: half the peak frequency",
          "  lies within two frequency steps of 0.", " Peak frequency                   =0.400000E-02",
          " Frequency step of the series     =0.200000E-02", "", "When possible take a longer duration."}},
        {"no waves", "GROUP-SERIES\n", 0.2f, true,
         {"", "Module>>GROUP_SERIES:", "  No part of the series has wave groups", "  whose steepness and Kappa can be",
          "  measured and compared with the wanted values.", "", "Change the wanted values or the wave."}},
        {"target out of bounds", "GROUP-SERIES,NORM-KAPPA=0\n", 0.2f, false, {}},
        {"steepness of 0", "GROUP-SERIES,NORM-STEEPNESS=0\n", 0.2f, false,
         {"", "Directive:", "    GROUP-SERIES,NORM-STEEPNESS=0", "The parameter NORM-STEEPNESS is given",
          "with a value of 0 or below.", "It must be greater than 0.", "", "Please correct."}},
        {"negative steepness", "GROUP-SERIES,NORM-STEEPNESS=-2E-5\n", 0.2f, false,
         {"", "Directive:", "    GROUP-SERIES,NORM-STEEPNESS=-2E-5", "The parameter NORM-STEEPNESS is given",
          "with a value of 0 or below.", "It must be greater than 0.", "", "Please correct."}},
        {"steepness above the bound", "GROUP-SERIES,NORM-STEEPNESS=2E10\n", 0.2f, false,
         {"", "Directive:", "    GROUP-SERIES,NORM-STEEPNESS=2E10", "The parameter NORM-STEEPNESS is given",
          "with a value that is not", "in the wanted range:", "", "    NORM-STEEPNESS=2E10", "",
          "It must be <=0.100000E+11", "", "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_run_state();
        SetUp();
        grid(0.25f, 1000, c.fp, 41, 121);
        if (!c.silent) fill({{90, 0.01, 0.0}, {100, 0.012, 1.0}, {110, 0.008, 2.0}});
        load_block(WAVE_TYPE_PM_SPECTRUM, c.block);
        EXPECT_STOP(10, group_series());
        const BoxLines box = first_box();
        if (c.box.empty()) {
            EXPECT_NE(box.size(), 0u);
            continue;
        }
        ASSERT_GE(box.size(), c.box.size());
        for (std::size_t i = 0; i < c.box.size(); ++i) {
            if (c.box[i] == value)
                EXPECT_TRUE(std::regex_match(box[i], std::regex(value))) << box[i];
            else
                EXPECT_EQ(box[i], c.box[i]) << "line " << i;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
