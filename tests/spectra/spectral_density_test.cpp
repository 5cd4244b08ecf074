// The spectrum engine: the spectral directives with their defaults and boxed messages, the PHASE
// table, and the two columns of the wanted series.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

class SpectralDensity : public SpectraRun {};

TEST_F(SpectralDensity, ABlockWithoutOptionalDirectivesTakesTheDefaults) {
    ASSERT_TRUE(spectrum(4, "DURATION,30\nHM0,0.1\nPEAK,FP=0.5\n"));
    const SpectrumData& s = SPECTRUM_DATA;
    EXPECT_EQ(s.extend_type.str(), "YES");
    EXPECT_FLOAT_EQ(s.precision, 0.99f);
    EXPECT_DOUBLE_EQ(s.gamma, 3.3);
    EXPECT_FLOAT_EQ(s.sigma_low, 0.07f);
    EXPECT_FLOAT_EQ(s.sigma_high, 0.09f);
    EXPECT_FLOAT_EQ(s.hm0, 0.1f);
}

// A period is never divided by the frequency factor; a frequency in rad/s becomes Hz.
TEST_F(SpectralDensity, ThePeakIsAFrequencyOrAPeriod) {
    struct Case {
        const char* peak;
        bool radial;
        float fp, tp;
    };
    for (const Case& c : {Case{"PEAK,TP=2", true, 0.5f, 2.0f}, Case{"PEAK,FP=3.1416", true, 0.5f, 2.0f},
                          Case{"PEAK,FP=0.4", false, 0.4f, 2.5f}}) {
        SCOPED_TRACE(c.peak);
        TearDown();
        SetUp();
        DIRECTIVE_DATA.frequency_factor = c.radial ? CONSTANTS.two_pi : 1.0f;
        ASSERT_TRUE(spectrum(3, std::string("DURATION,30\nHM0,0.1\n") + c.peak + "\n"));
        EXPECT_NEAR(SPECTRUM_DATA.peak_frequency, c.fp, 2e-6);
        EXPECT_NEAR(SPECTRUM_DATA.peak_period, c.tp, 1e-5);
        EXPECT_DOUBLE_EQ(SPECTRUM_DATA.gamma, 1.0);
    }
}

// Directives of other wave types are not read: a value that would be refused does not stop.
TEST_F(SpectralDensity, EachWaveTypeReadsOnlyItsOwnDirectives) {
    ASSERT_TRUE(spectrum(3, "DURATION,30\nHM0,0.1\nHM0,9\nPEAK,FP=0.5\nCUT-OFF,7\nGAMMA,-1\n"));
    EXPECT_FLOAT_EQ(SPECTRUM_DATA.hm0, 0.1f);  // the first HM0 line counts
    TearDown();
    SetUp();
    ASSERT_TRUE(spectrum(5, "DURATION,30\nHM0,0.1\nPRECISION,7\nCUT-OFF,0.2\nDENSITY,DF=0.1,FIRST=0.3,SEED\n1,2,1\nEND:DENSITY\n"));
    EXPECT_FLOAT_EQ(SPECTRUM_DATA.cut_off, 0.2f);
}

TEST_F(SpectralDensity, FaultsOfTheDirectivesStopWithTheirBoxes) {
    struct Case {
        const char* what;
        int type;
        bool tma;
        std::string body;
        BoxLines box;
    };
    const std::string peak = "PEAK,FP=0.5\n";
    const std::vector<Case> cases = {
        {"no HM0", 4, false, "DURATION,30\n" + peak,
         {"", "No HM0 directive in the JONSWAP-SPECTRUM wave type,", "it is obliged", "", "Please correct."}},
        {"no HM0, TMA", 4, true, "DURATION,30\n" + peak,
         {"", "No HM0 directive in the TMA-spectrum wave type,", "it is obliged", "", "Please correct."}},
        {"EXTEND without a word", 3, false, "HM0,0.1\nEXTEND\n" + peak,
         {"", "The EXTEND directive in the PM-SPECTRUM wave type,", "has no parameter.", "", "Please correct."}},
        {"EXTEND with another word", 3, false, "HM0,0.1\nEXTEND,FULL\n" + peak,
         {"", "The EXTEND directive in the PM-SPECTRUM wave type,", "has no correct parameter.",
          "It must be NO, YES or HALF.", "", "Please correct."}},
        {"no PEAK", 3, false, "HM0,0.1\n",
         {"", "The PEAK directive in the PM-SPECTRUM wave type,", "is not found.", "It is required.", "",
          "Please correct."}},
        {"FP and TP", 4, false, "HM0,0.1\nPEAK,FP=0.5,TP=2\n",
         {"", "The PEAK directive in the JONSWAP-SPECTRUM wave type,", "has both the FP and TP named parameters.",
          "Only one is allowed.", "", "Please correct."}},
        {"FP without a value", 4, false, "HM0,0.1\nPEAK,FP\n",
         {"", "The PEAK directive in the JONSWAP-SPECTRUM wave type,", "has no TP or FP named parameter.",
          "One is requires.", "", "Please correct."}},
        {"GAMMA 0", 4, false, "HM0,0.1\nGAMMA,0\n" + peak,
         {"", "The GAMMA directive in the JONSWAP-SPECTRUM wave type,", "has a value of 0 or below.",
          "It must be greater than 0.", "", "Please correct."}},
        {"GAMMA below 0", 4, false, "HM0,0.1\nGAMMA,-3.3\n" + peak,
         {"", "The GAMMA directive in the JONSWAP-SPECTRUM wave type,", "has a value of 0 or below.",
          "It must be greater than 0.", "", "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        WAVETYPE_DATA.tma = c.tma;
        size_block(c.type, c.body);
        EXPECT_STOP(10, spectral_density());
        EXPECT_EQ(first_box(), c.box) << report();
    }
}

// Only the spectral wave types have a spectrum here: any other wave type can only come from a
// fault of the program, which stops the run with stop code 1 after the coding-error lines.
TEST_F(SpectralDensity, AWaveTypeWithoutASpectrumIsACodingError) {
    for (const int type : {WAVE_TYPE_REGULAR, WAVE_TYPE_MULTI_CHROMATIC, WAVE_TYPE_MEASUREMENT}) {
        SCOPED_TRACE(type);
        TearDown();
        SetUp();
        size_block(3, "DURATION,30\nHM0,0.1\nPEAK,FP=0.5\n");
        WAVETYPE_DATA.wave_type = type;
        EXPECT_STOP(1, spectral_density());
        const std::string text = report();
        EXPECT_NE(text.find(" SPECTRAL_DENSITY>No spectrum of wave type " + std::to_string(type) + "\n"
                            "              This is a coding error.\n"
                            "              WARN administrator."),
                  std::string::npos)
            << text;
    }
}

// HM0 5.0 is taken, 5.01 refused by the tested value reader.
TEST_F(SpectralDensity, HM0IsTestedAgainstItsBounds) {
    ASSERT_TRUE(spectrum(3, "DURATION,30\nHM0,5.0\nPEAK,FP=0.5\n"));
    TearDown();
    SetUp();
    size_block(3, "DURATION,30\nHM0,5.01\nPEAK,FP=0.5\n");
    EXPECT_STOP(10, spectral_density());
    const BoxLines box = first_box();
    EXPECT_NE(std::find(box.begin(), box.end(), "    HM0,5.01"), box.end()) << report();
}

// The PHASE table: values run on over the lines; degrees become radians, RADIAN is kept; the rows are
// sorted by frequency.
TEST_F(SpectralDensity, ThePhaseTableIsReadAndSorted) {
    struct Case {
        const char* table;
        std::vector<float> frequency, phase;
    };
    const float d = static_cast<float>(PI / 180.0);
    for (const Case& c : {Case{"PHASE\n0.1,30,0.2\n45\nEND:PHASE\n", {0.1f, 0.2f}, {30 * d, 45 * d}},
                          Case{"PHASE,RADIAN\n0.3,1.5\n0.1,0.5,0.2,1.0\nEND:PHASE\n", {0.1f, 0.2f, 0.3f}, {0.5f, 1.0f, 1.5f}}}) {
        SCOPED_TRACE(c.table);
        TearDown();
        SetUp();
        ASSERT_TRUE(spectrum(3, std::string("DURATION,30\nHM0,0.1\nPEAK,FP=0.5\n") + c.table));
        EXPECT_EQ(SPECTRUM_DATA.random_method.str(), "TABLE");
        ASSERT_EQ(VALUE_SET_DATA.phase_sets, static_cast<int>(c.frequency.size()));
        for (std::size_t i = 0; i < c.frequency.size(); ++i) {
            EXPECT_FLOAT_EQ(WORK_ARRAYS.PHASE_BLOCK(static_cast<std::ptrdiff_t>(i + 1), 1), c.frequency[i]);
            EXPECT_NEAR(WORK_ARRAYS.PHASE_BLOCK(static_cast<std::ptrdiff_t>(i + 1), 2), c.phase[i], 1e-6);
        }
    }
}

// Column 2 is the series of column 1 half a time step later: column 1 expanded into its Fourier
// series by a direct sum, and that sum taken at the mid-points.
TEST_F(SpectralDensity, ColumnTwoIsTheSeriesHalfAStepLater) {
    ASSERT_TRUE(spectrum(4, "DURATION,20\nHM0,0.1\nPEAK,FP=0.7\nRANDOM,SEED=5\n"));
    const std::vector<double> x = series(1), y = series(2);
    const int m = static_cast<int>(x.size());
    const int n = m / 2;
    std::vector<double> re(static_cast<std::size_t>(n)), im(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < m; ++j) {
            re[static_cast<std::size_t>(k)] += x[static_cast<std::size_t>(j)] * std::cos(PI * k * j / n) / n;
            im[static_cast<std::size_t>(k)] += x[static_cast<std::size_t>(j)] * std::sin(PI * k * j / n) / n;
        }
    }
    double largest = 0.0, worst = 0.0;
    for (int j = 0; j < m; ++j) {
        const double t = j + 0.5;
        double v = re[0] / 2;
        for (int k = 1; k < n; ++k)
            v += re[static_cast<std::size_t>(k)] * std::cos(PI * k * t / n) + im[static_cast<std::size_t>(k)] * std::sin(PI * k * t / n);
        largest = std::max(largest, std::fabs(v));
        worst = std::max(worst, std::fabs(v - y[static_cast<std::size_t>(j)]));
    }
    EXPECT_GT(largest, 0.01);
    EXPECT_LT(worst, 1e-5 * largest * 10);
}

// SIGMA reaches only the debug report: the series is the same without it.
TEST_F(SpectralDensity, SigmaChangesOnlyTheDebugReport) {
    ASSERT_TRUE(spectrum(4, "DURATION,30\nHM0,0.1\nPEAK,FP=0.5\n"));
    const std::vector<double> plain = series(1);
    TearDown();
    SetUp();
    debug_on();
    ASSERT_TRUE(spectrum(4, "DURATION,30\nHM0,0.1\nPEAK,FP=0.5\nSIGMA,0.2,0.3\n"));
    EXPECT_EQ(series(1), plain);
    const std::string debug = debug_text();
    EXPECT_NE(debug.find("Spectrum type  : JONSWAP-SPECTRUM\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find("Sigma 1 (<=Fp) :  0.200000003\n"), std::string::npos) << debug;
    // Without a cut the components carry the height asked for.
    const std::size_t possible = debug.find("Hm0 possible      :");
    ASSERT_NE(possible, std::string::npos) << debug;
    EXPECT_NEAR(std::stod(debug.substr(possible + 19)), 0.1, 1e-5);
}

}  // namespace
}  // namespace ruvo::test
