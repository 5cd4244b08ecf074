// The spectral components and their series: FOUR2 against the cosines the components stand for,
// the table interpolation, the range tests of ASSIGN_ENERGY as boxes, random phases that are
// uniform and random coefficients that are normal (fixed seeds, stated tolerances), phases from the
// PHASE table, and the cut of a series at the boards' maximum frequency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "numerics/fourier.hpp"
#include "numerics/random.hpp"
#include "spectra/components.hpp"
#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

struct Component {
    int k;          // 1-based: frequency (k - 1) df
    double a;       // amplitude
    double phi;     // radians
};

// sum a cos(2 pi (k - 1) (n - 1) / (2M) - phi), n = 1 .. 2M, directly.
std::vector<double> cosines(const std::vector<Component>& parts, int m) {
    std::vector<double> x(static_cast<std::size_t>(2 * m), 0.0);
    for (int n = 0; n < 2 * m; ++n)
        for (const Component& c : parts)
            x[static_cast<std::size_t>(n)] += c.a * std::cos(2.0 * PI * (c.k - 1) * n / (2.0 * m) - c.phi);
    return x;
}

TEST(Four2, EveryComponentIsTheCosineItStandsFor) {
    const int m = 24;
    const std::vector<std::vector<Component>> cases = {
        {{2, 1.0, 0.0}},
        {{5, 0.3, 1.2}},
        {{12, 2.0, -2.5}},
        {{3, 0.5, 0.4}, {7, 0.25, 3.0}, {11, 1.5, -1.0}},
    };
    for (const auto& parts : cases) {
        std::vector<float> x(2 * m + 2 + 4, 0.0f);
        for (const Component& c : parts) {
            x[static_cast<std::size_t>(2 * c.k - 2)] = static_cast<float>(c.a * std::cos(c.phi));
            x[static_cast<std::size_t>(2 * c.k - 1)] = static_cast<float>(c.a * std::sin(c.phi));
        }
        FOUR2(x.data(), m);
        const std::vector<double> expected = cosines(parts, m);
        for (int n = 0; n < 2 * m; ++n) EXPECT_NEAR(x[static_cast<std::size_t>(n)], expected[static_cast<std::size_t>(n)], 2e-6) << n;
        EXPECT_EQ(x[2 * m], 0.0f);
        EXPECT_EQ(x[2 * m + 1], 0.0f);
    }
    // A coefficient at frequency 0 gives half its real part as a constant; FOUR2 registers nothing.
    std::vector<float> x(2 * m + 2, 0.0f);
    x[0] = 3.0f;
    FOUR2(x.data(), m);
    for (int n = 0; n < 2 * m; ++n) EXPECT_NEAR(x[static_cast<std::size_t>(n)], 1.5f, 1e-6);
    EXPECT_EQ(FOURIER_REGISTRY.count, 0);
}

TEST(SpekInterpolate, IsLinearInsideAndHoldsTheEndValuesOutside) {
    const float xt[] = {0.1f, 0.2f, 0.4f};
    const float yt[] = {1.0f, 3.0f, 2.0f};
    EXPECT_FLOAT_EQ(SPEK_INTERPOLATE(0.0, xt, yt, 3), 1.0f);
    EXPECT_FLOAT_EQ(SPEK_INTERPOLATE(0.1, xt, yt, 3), 1.0f);
    EXPECT_NEAR(SPEK_INTERPOLATE(0.15, xt, yt, 3), 2.0f, 1e-6);
    EXPECT_NEAR(SPEK_INTERPOLATE(0.3, xt, yt, 3), 2.5f, 1e-6);
    EXPECT_FLOAT_EQ(SPEK_INTERPOLATE(static_cast<double>(0.4f), xt, yt, 3), 2.0f);
    EXPECT_FLOAT_EQ(SPEK_INTERPOLATE(9.0, xt, yt, 3), 2.0f);
    for (double x : {-1.0, 0.1, 5.0}) EXPECT_FLOAT_EQ(SPEK_INTERPOLATE(x, xt, yt, 1), 1.0f);
}

class AssignEnergy : public SpectraRun {
protected:
    static constexpr int N = 1000;
    FArray1<std::complex<float>> c_{2 * N + 2, {0.0f, 0.0f}};
    FArray2<float> phases_{1, 2, 0.0f};

    void SetUp() override {
        SpectraRun::SetUp();
        GridData& g = GRID_DATA;
        g.N_IN_SPECTRUM = N;
        g.df = g.F_NYQUIST / static_cast<float>(N);
        range(2, N - 1);
    }
    static void range(int first, int last) {
        GridData& g = GRID_DATA;
        g.first_component = first;
        g.last_component = last;
        g.frequency_low = static_cast<float>(first - 1) * g.df;
        g.frequency_high = static_cast<float>(last - 1) * g.df;
    }
    void assign(const DoubleFunction& density) { ASSIGN_ENERGY(c_, 2 * N + 2, phases_, 1, density); }
    void assign_flat() { assign([](double) { return 1.0; }); }
    std::vector<std::complex<float>> components() const {
        std::vector<std::complex<float>> v;
        for (int k = GRID_DATA.first_component; k <= GRID_DATA.last_component; ++k) v.push_back(c_(k));
        return v;
    }
};

TEST_F(AssignEnergy, RangeFaultsStopWithOneBoxListingThem) {
    struct Case {
        const char* what;
        int first, last;
        float low, high;
        BoxLines box;
    };
    const GridData g = GRID_DATA;
    const std::vector<Case> cases = {
        {"unset", -1, -1, -1.0f, -1.0f,
         {"", "Errors in the User function for the spectrum.", "The next variables were not set:",
          "  - The frequency_range variable.", "  - The component_range variable.", "", "Please correct."}},
        {"first 0", 0, 5, g.df, 4 * g.df,
         {"", "Errors in the User function for the spectrum.", "", "*The start of the component range",
          " must be 1 or higher.", "", "Please correct."}},
        {"three at once", 5, N + 1, g.F_NYQUIST + g.df, g.F_NYQUIST + g.df,
         {"", "Errors in the User function for the spectrum.", "", "*The start of the frequency range is",
          " is not lower than the end.", "", "*The end of the frequency range is",
          " higher than F_NYQUIST= 12.5000 (   78.539818 rad/s)", "", "*The end of the component range is",
          " higher than the last allowed index N_IN_SPECTRUM (   1000)", "", "Please correct."}},
        {"empty ranges", 7, 7, 6 * g.df, 6 * g.df,
         {"", "Errors in the User function for the spectrum.", "", "*The start of the frequency range is",
          " is not lower than the end.", "", "*The start of the component range is", " is not lower than the end.", "",
          "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GRID_DATA.first_component = c.first;
        GRID_DATA.last_component = c.last;
        GRID_DATA.frequency_low = c.low;
        GRID_DATA.frequency_high = c.high;
        EXPECT_STOP(10, assign_flat());
        EXPECT_EQ(first_box(), c.box);
    }
}

// Random phases: amplitude sqrt(2 S df) each, phases uniform over the circle. A chi-square test of
// 998 phases in 10 classes against its 0.1 % limit for 9 degrees of freedom (27.88), for fixed seeds.
TEST_F(AssignEnergy, RandomPhasesAreUniformAndTheAmplitudesFollowTheDensity) {
    for (float seed : {1.0f, 12345.0f}) {
        TearDown();
        SetUp();
        SPECTRUM_DATA.random_method = "PHASE";
        SPECTRUM_DATA.seed = seed;
        assign([](double f) { return 1.0 + f; });
        std::vector<int> classes(10, 0);
        for (int k = GRID_DATA.first_component; k <= GRID_DATA.last_component; ++k) {
            const double f = (k - 1) * static_cast<double>(GRID_DATA.df);
            EXPECT_NEAR(std::abs(c_(k)), std::sqrt(2.0 * (1.0 + f) * GRID_DATA.df), 1e-6);
            const double phase = std::arg(c_(k)) < 0 ? std::arg(c_(k)) + 2 * PI : std::arg(c_(k));
            ++classes[static_cast<std::size_t>(std::min(9, static_cast<int>(phase / (2 * PI) * 10)))];
        }
        const double expected = (N - 2) / 10.0;
        double chi2 = 0.0;
        for (int n : classes) chi2 += (n - expected) * (n - expected) / expected;
        EXPECT_LT(chi2, 27.88) << seed;
        EXPECT_EQ(c_(1), std::complex<float>(0.0f, 0.0f));
        EXPECT_EQ(c_(N), std::complex<float>(0.0f, 0.0f));
    }
}

// Random coefficients: two independent standard-normal numbers times sqrt(S df), with S the mean of
// the density at the two edges of the component's band. Mean, variance, kurtosis and correlation of
// the 2 x 998 numbers within 4 standard errors of 0, 1, 3 and 0.
TEST_F(AssignEnergy, RandomCoefficientsAreNormal) {
    SPECTRUM_DATA.random_method = "COEFFICIENT";
    SPECTRUM_DATA.seed = 99.0f;
    std::vector<double> asked;
    assign([&asked](double f) {
        asked.push_back(f);
        return 4.0;
    });
    // One evaluation more than components, the first half a step below the first component.
    ASSERT_EQ(asked.size(), static_cast<std::size_t>(N - 2 + 1));
    EXPECT_NEAR(asked.front(), 0.5 * GRID_DATA.df, 1e-9);
    const double scale = std::sqrt(4.0 * GRID_DATA.df);
    std::vector<double> u, v;
    for (const auto& c : components()) {
        u.push_back(c.real() / scale);
        v.push_back(c.imag() / scale);
    }
    std::vector<double> all = u;
    all.insert(all.end(), v.begin(), v.end());
    const double n = static_cast<double>(all.size());
    double mean = 0, m2 = 0, m4 = 0, uv = 0;
    for (double x : all) mean += x / n;
    for (double x : all) {
        m2 += (x - mean) * (x - mean) / n;
        m4 += std::pow(x - mean, 4) / n;
    }
    for (std::size_t i = 0; i < u.size(); ++i) uv += u[i] * v[i] / static_cast<double>(u.size());
    EXPECT_LT(std::fabs(mean), 4.0 / std::sqrt(n));
    EXPECT_LT(std::fabs(m2 - 1.0), 4.0 * std::sqrt(2.0 / n));
    EXPECT_LT(std::fabs(m4 / (m2 * m2) - 3.0), 4.0 * std::sqrt(24.0 / n));
    EXPECT_LT(std::fabs(uv), 4.0 / std::sqrt(static_cast<double>(u.size())));
}

// The same seed gives the same components; seeds 7 and -7 too; no seed (-1) is the seed 1.
TEST_F(AssignEnergy, EqualSeedsGiveEqualComponents) {
    struct Pair {
        const char* method;
        float a, b;
    };
    for (const Pair& p : {Pair{"PHASE", 7.0f, 7.0f}, Pair{"PHASE", 7.0f, -7.0f}, Pair{"PHASE", -1.0f, 1.0f},
                          Pair{"COEFFICIENT", 3.0f, -3.0f}}) {
        SCOPED_TRACE(std::string(p.method) + " " + std::to_string(p.a) + " " + std::to_string(p.b));
        std::vector<std::vector<std::complex<float>>> runs;
        for (float seed : {p.a, p.b}) {
            TearDown();
            SetUp();
            SPECTRUM_DATA.random_method = p.method;
            SPECTRUM_DATA.seed = seed;
            assign_flat();
            runs.push_back(components());
        }
        EXPECT_EQ(runs[0], runs[1]);
    }
}

// TABLE: the phase of every component interpolated in the PHASE table, no random draw.
TEST_F(AssignEnergy, TablePhasesAreInterpolated) {
    SPECTRUM_DATA.random_method = "TABLE";
    phases_.allocate(2, 2);
    phases_(1, 1) = 1.0f;
    phases_(2, 1) = 3.0f;
    phases_(1, 2) = 0.5f;
    phases_(2, 2) = 2.5f;
    VALUE_SET_DATA.phase_sets = 2;
    assign_flat();
    for (int k : {2, 200, 400, 900}) {
        const double f = (k - 1) * static_cast<double>(GRID_DATA.df);
        const double phase = f <= 1.0 ? 0.5 : (f >= 3.0 ? 2.5 : 0.5 + (f - 1.0));
        EXPECT_NEAR(std::arg(c_(k)), phase, 2e-5) << k;
    }
    EXPECT_FALSE(RANDOM_DATA.initialised);
}

// The cut at the boards' maximum frequency removes the component at kmax df = the maximum
// frequency itself and every one above, but not the Nyquist component.
TEST_F(SpectraRun, ClipEnergyRemovesTheComponentsFromTheMaximumFrequencyUp) {
    const int n = 16;
    GRID_DATA.N_IN_SPECTRUM = n;
    GRID_DATA.df = 0.25f;
    const double dt = 1.0 / (2.0 * n * 0.25);
    FArray2<float> signal(2 * n + 2, 2, 0.0f);
    auto wave = [&](int i, bool with_three) {
        const double t = (i - 1) * dt;
        return std::cos(2 * PI * 0.5 * t) + (with_three ? 0.5 * std::cos(2 * PI * 0.75 * t + 1.0) : 0.0) +
               0.25 * std::cos(PI * (i - 1));
    };
    for (float fmax : {0.75f, 100.0f}) {
        for (int i = 1; i <= 2 * n; ++i) signal(i, 1) = signal(i, 2) = static_cast<float>(wave(i, true));
        BOARD_DATA.max_frequency(1) = fmax;
        FOURIER_REGISTRY.count = 0;
        CLIP_ENERGY(signal, 2 * n + 2, n);
        for (int i = 1; i <= 2 * n; ++i) {
            EXPECT_NEAR(signal(i, 1), wave(i, fmax > 10.0f), 1e-5) << fmax << " " << i;
            EXPECT_EQ(signal(i, 2), static_cast<float>(wave(i, true)));
        }
        EXPECT_EQ(FOURIER_REGISTRY.variable_name[0].str(), "spectral-signal-1");
        EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    }
}

}  // namespace
}  // namespace ruvo::test
