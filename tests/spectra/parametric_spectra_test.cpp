// The Pierson-Moskowitz, JONSWAP and TMA spectra against their closed forms: the peak enhancement,
// the area and cumulative of the shape, the finite-depth factor, the wave height of the series,
// and the precision limit at the boards' maximum frequency with its warning.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "spectra/parametric_spectra.hpp"
#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

// The area of x^-5 exp(-1.25 x^-4) from 0 to X.
double pm_cumulative(double x) { return 0.2 * std::exp(-1.25 / (x * x * x * x)); }

// The number behind LABEL in a box line.
double value_after(const BoxLines& box, const std::string& label) {
    for (const std::string& line : box)
        if (line.rfind(label, 0) == 0) return std::stod(line.substr(label.size()));
    ADD_FAILURE() << "no line " << label;
    return -1.0;
}

// k of the linear dispersion relation, solved on its own in long double.
long double wave_number(long double f, long double h) {
    const long double omega = 2.0L * std::numbers::pi_v<long double> * f;
    long double k = omega * omega / 9.81L;
    for (int i = 0; i < 200; ++i) {
        const long double t = std::tanh(k * h);
        const long double r = k * t - omega * omega / 9.81L;
        k -= r / (t + k * h * (1.0L - t * t));
    }
    return k;
}

class ParametricSpectra : public SpectraRun {
protected:
    // The normalised energy range of the Pierson-Moskowitz shape of a 0.5 Hz peak and its area.
    struct PmRange {
        double low, high, area;
    };
    static PmRange pm_range() {
        SPECTRUM_DATA.gamma = 1.0;
        SPECTRUM_DATA.peak_frequency = 0.5f;
        SPECTRAL_RANGE();
        const double low = GRID_DATA.frequency_low, high = GRID_DATA.frequency_high;
        return {low, high, pm_cumulative(high) - pm_cumulative(low)};
    }
    // The normalised frequency below which the shape holds AREA from the lower end of the range.
    static double pm_frequency(const PmRange& r, double area) {
        return std::pow(-1.25 / std::log(5.0 * (pm_cumulative(r.low) + area)), 0.25);
    }
};

// The peak enhancement G(1) is gamma whatever the sigma values: SPEKFP(1) = gamma exp(-1.25).
TEST_F(ParametricSpectra, ThePeakValueIsGammaTimesThePiersonMoskowitzPeak) {
    SPECTRUM_DATA.peak_frequency = 0.5f;
    for (double gamma : {1.0, 3.3, 7.0}) {
        SPECTRUM_DATA.gamma = gamma;
        EXPECT_NEAR(SPEKFP(1.0), gamma * std::exp(-1.25), 1.0E-12) << gamma;
    }
    SPECTRUM_DATA.gamma = 1.0;
    for (double x : {0.7, 1.3, 2.0}) EXPECT_NEAR(SPEKFP(x), std::pow(x, -5.0) * std::exp(-1.25 / std::pow(x, 4.0)), 1e-14);
}

// The whole area of the Pierson-Moskowitz shape is 0.2: the first estimate of the scale factor,
// integrated to x = 2 and with the tail beyond it, is (1/4.004)^2 / 0.2.
TEST_F(ParametricSpectra, TheAreaOfThePiersonMoskowitzShapeIsOneFifth) {
    SPECTRUM_DATA.gamma = 1.0;
    SPECTRUM_DATA.peak_frequency = 0.5f;
    EXPECT_NEAR(ALPHA(1.0E-8, 2.0), (1.0 / 4.004) * (1.0 / 4.004) / 0.2, 2.0E-6);
}

TEST_F(ParametricSpectra, TheEnergyRangeDependsOnGammaOnly) {
    struct Case {
        double gamma;
        float low, high;
    };
    for (const Case& c : {Case{1.0, 0.58f, 5.11f}, Case{3.3, 0.60f, 4.03f}}) {
        for (float fp : {0.2f, 1.0f}) {
            SPECTRUM_DATA.gamma = c.gamma;
            SPECTRUM_DATA.peak_frequency = fp;
            SPECTRAL_RANGE();
            EXPECT_NEAR(GRID_DATA.frequency_low, c.low, 1.0E-5) << c.gamma;
            EXPECT_NEAR(GRID_DATA.frequency_high, c.high, 1.0E-5) << c.gamma;
        }
    }
}

// TMA: the JONSWAP shape times tanh^2(kh) / (1 + 2kh / sinh 2kh), here against a wave number of
// its own in long double; in deep water the factor tends to 1.
TEST_F(ParametricSpectra, TheTmaFactorIsTheFiniteDepthTransformation) {
    SPECTRUM_DATA.gamma = 3.3;
    SPECTRUM_DATA.peak_frequency = 0.5f;
    for (float depth : {0.3f, 0.8f, 50.0f}) {
        DIRECTIVE_DATA.depth = depth;
        for (double x : {0.7, 1.0, 1.6, 3.0}) {
            WAVETYPE_DATA.tma = false;
            const double jonswap = SPEKFP(x);
            WAVETYPE_DATA.tma = true;
            const long double kh = wave_number(0.5L * x, depth) * depth;
            const long double t = std::tanh(kh);
            const double factor = static_cast<double>(t * t / (1.0L + 2.0L * kh / std::sinh(2.0L * kh)));
            EXPECT_NEAR(SPEKFP(x) / jonswap, factor, 1.0E-12) << depth << " " << x;
            if (depth > 10.0f) {
                EXPECT_NEAR(factor, 1.0, 1.0E-12);
            }
        }
    }
}

// The JONSWAP peak is narrower below fp (sigma 0.07) than above it (sigma 0.09). With random phases
// the component at f carries a^2 = 2 S(f) df, so on a grid of 0.0005 Hz that holds 0.93 fp, fp and
// 1.09 fp (fp 0.5 Hz) the ratios of a^2 taken from the series are those of the closed form
// S(f) ~ f^-5 exp(-1.25 (fp/f)^4) gamma^exp(-(f - fp)^2 / (2 sigma^2 fp^2)), free of Hm0 and alpha.
TEST_F(ParametricSpectra, TheJonswapPeakIsNarrowerBelowThanAbove) {
    ASSERT_TRUE(spectrum(4, "DURATION,2000\nHM0,0.10\nPEAK,FP=0.5\nGAMMA,3.3\nRANDOM,TYPE=PHASE\n"));
    ASSERT_EQ(GRID_DATA.df, 0.0005f);
    const std::vector<double> x = series(1);
    const double n = static_cast<double>(x.size()) / 2.0;
    // a^2 of the component at J df: |(1/N) sum x_i e^(-i pi j i / N)|^2.
    const auto power = [&](int j) {
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < x.size(); ++i)
            sum += x[i] * std::polar(1.0, -PI * static_cast<double>((static_cast<std::size_t>(j) * i) % x.size()) / n);
        return std::norm(sum / n);
    };
    // S(r fp) / S(fp) with gamma 3.3 and SIGMA.
    const double gamma = 3.3;
    const auto ratio = [&](double r, double sigma) {
        const double s = (r - 1.0) / sigma;
        return std::pow(r, -5.0) * std::exp(-1.25 * (std::pow(r, -4.0) - 1.0)) * std::pow(gamma, std::exp(-0.5 * s * s)) / gamma;
    };
    const double peak = power(1000);
    EXPECT_NEAR(power(930) / peak, ratio(0.93, 0.07), 1.0E-4 * ratio(0.93, 0.07));
    EXPECT_NEAR(power(1090) / peak, ratio(1.09, 0.09), 1.0E-4 * ratio(1.09, 0.09));
}

// With random phases every component has the amplitude sqrt(2 S df), so the series' variance is the
// sum of S df over the components, the zeroth moment: Hm0 = 4.0004 sqrt(m0) as asked.
TEST_F(ParametricSpectra, TheSeriesHasTheWaveHeightAskedFor) {
    struct Case {
        const char* what;
        int type;
        bool tma;
        float depth;
        const char* body;
    };
    const std::vector<Case> cases = {
        {"PM", 3, false, 0.8f, "DURATION,120\nHM0,0.10\nPEAK,FP=0.5\n"},
        {"JONSWAP", 4, false, 0.8f, "DURATION,120\nHM0,0.08\nPEAK,TP=2.5\nGAMMA,3.3\nRANDOM,SEED=11\n"},
        {"TMA", 4, true, 0.8f, "DURATION,120\nHM0,0.05\nPEAK,FP=0.6\n"},
        // The shallow-water factor of h = 0.3 m at fp = 0.5 Hz: its integrals converge only with a
        // wave number in double precision.
        {"TMA in 0.3 m", 4, true, 0.3f, "DURATION,120\nHM0,0.05\nPEAK,FP=0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        DIRECTIVE_DATA.depth = c.depth;
        WAVETYPE_DATA.tma = c.tma;
        ASSERT_TRUE(spectrum(c.type, c.body));
        EXPECT_TRUE(boxes().empty()) << report();
        const double hm0 = 4.0004 * std::sqrt(variance(series(1)));
        EXPECT_NEAR(hm0, SPECTRUM_DATA.hm0, 0.002 * SPECTRUM_DATA.hm0);
        EXPECT_TRUE(SPECTRUM_DATA.maximum_frequency_handled);
        // The range never reaches frequency 0.
        EXPECT_GE(GRID_DATA.first_component, 2);
    }
}

// Peak 0.5 Hz, boards up to 1 Hz: the part of the Pierson-Moskowitz shape below x = 2 holds less
// than 0.99 of its area. The warning gives that fraction and the maximum frequency that would
// reach 0.99, both from the cumulative 0.2 exp(-1.25 / x^4); the range ends at 1 Hz.
TEST_F(ParametricSpectra, ALowMaximumFrequencyGivesThePrecisionWarning) {
    const PmRange range = pm_range();
    const double possible = (pm_cumulative(2.0) - pm_cumulative(range.low)) / range.area;
    const double x_s = pm_frequency(range, 0.99 * range.area);

    BOARD_DATA.max_frequency(1) = 1.0f;
    ASSERT_TRUE(spectrum(3, "DURATION,60\nHM0,0.10\nPEAK,FP=0.5\n"));
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    const BoxLines& box = all.front();
    const BoxLines head = {"WARNING", "=======", "", "The wanted precision is not possible.",
                           "   Wanted precision   : 0.990000E+00"};
    EXPECT_EQ(BoxLines(box.begin(), box.begin() + 5), head);
    EXPECT_NEAR(value_after(box, "   Possible precision : "), possible, 1.0E-6);
    EXPECT_EQ(box[6], "   Max. freq. allowed : 0.100000E+01 Hz (0.628319E+01 rad/s)");
    EXPECT_EQ(BoxLines(box.begin() + 7, box.begin() + 10),
              (BoxLines{"Solutions:", "   1.  Reset the wanted precision.", "   2.  Set maximum frequency higher"}));
    EXPECT_NEAR(value_after(box, "       to "), 0.5 * x_s + 0.005, 0.0011);
    EXPECT_EQ(box.size(), 12u) << report();
    EXPECT_EQ(GRID_DATA.last_component, static_cast<int>(1.0f / GRID_DATA.df) + 1);
    EXPECT_NEAR(GRID_DATA.frequency_low, static_cast<float>(GRID_DATA.first_component - 1) * GRID_DATA.df, 1e-7);
}

// A maximum frequency that keeps just less than PRECISION of the range but more when the part below
// the range is counted: no warning, and the components start at df.
TEST_F(ParametricSpectra, ThePartBelowTheRangeMayMakeUpThePrecision) {
    const PmRange range = pm_range();
    // The area kept: 0.99 of the range less half of what lies below the range.
    const double x_max = pm_frequency(range, 0.99 * range.area - 0.5 * pm_cumulative(range.low));

    BOARD_DATA.max_frequency(1) = static_cast<float>(0.5 * x_max);
    ASSERT_TRUE(spectrum(3, "DURATION,60\nHM0,0.10\nPEAK,FP=0.5\n"));
    EXPECT_TRUE(boxes().empty()) << report();
    EXPECT_EQ(GRID_DATA.first_component, 2);
    EXPECT_EQ(GRID_DATA.last_component, static_cast<int>(BOARD_DATA.max_frequency(1) / GRID_DATA.df) + 1);
}

// PRECISION 1.0 with a cut: the root of the suggestion has no sign change in its bracket. The run
// does not pause for it; the suggestion is the upper end of the range, and the run goes on.
TEST_F(ParametricSpectra, PrecisionOneWarnsWithoutWaiting) {
    capture_screen();
    const double x_high = pm_range().high;
    BOARD_DATA.max_frequency(1) = 2.0f;
    const bool done = spectrum(3, "DURATION,60\nHM0,0.10\nPEAK,FP=0.5\nPRECISION,1.0\n");
    UNITS().capture(0, nullptr);
    ASSERT_TRUE(done);
    EXPECT_EQ(screen_errors_.find("Root must be bracketed"), std::string::npos) << screen_errors_;
    const BoxLines box = first_box();
    EXPECT_NEAR(value_after(box, "       to "), 0.5 * x_high + 0.005, 0.0011);
    EXPECT_NEAR(GRID_DATA.frequency_high, 2.0f - GRID_DATA.df, GRID_DATA.df);
}

// A range cut at the Nyquist frequency would end one past the last component: it ends on it.
TEST_F(ParametricSpectra, ARangeCutAtTheNyquistFrequencyEndsOnTheLastComponent) {
    set_time_step(0.25f);  // 2 Hz; the Pierson-Moskowitz range of fp 0.5 Hz reaches 2.55 Hz
    ASSERT_TRUE(spectrum(3, "DURATION,60\nHM0,0.10\nPEAK,FP=0.5\nPRECISION,0.9\n"));
    EXPECT_EQ(GRID_DATA.last_component, GRID_DATA.N_IN_SPECTRUM);
    EXPECT_TRUE(boxes().empty()) << report();
}

// A peak so low that fp times the lower end of the shape lies below df: no density is taken at or
// below frequency 0 (with random coefficients the first is taken half a step below the first
// component), and the series has no NaN.
TEST_F(ParametricSpectra, APeakBelowTheFirstFrequencyStepGivesNoNan) {
    for (const char* method : {"PHASE", "COEFFICIENT"}) {
        SCOPED_TRACE(method);
        TearDown();
        SetUp();
        ASSERT_TRUE(spectrum(3, std::string("DURATION,30\nHM0,0.10\nPEAK,FP=0.04\nRANDOM,TYPE=") + method + "\n"));
        EXPECT_EQ(GRID_DATA.first_component, 2);
        for (double v : series(1)) ASSERT_TRUE(std::isfinite(v));
        for (double v : series(2)) ASSERT_TRUE(std::isfinite(v));
    }
}

}  // namespace
}  // namespace ruvo::test
