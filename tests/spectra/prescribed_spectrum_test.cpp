// The prescribed spectrum: the density table in its forms (block, file, equidistant, descending),
// the wave height of the series, the phases of the table, the cut-off warning and the tables that
// give no energy.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "numerics/random.hpp"
#include "spectra/prescribed_spectrum.hpp"
#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

// A triangle from 0.2 Hz over 0.5 Hz (density 1) to 0.8 Hz: area 0.3.
const std::string TRIANGLE = "0.2,0,0.5,1\n0.8,0\n";

class PrescribedSpectrum : public SpectraRun {
protected:
    bool prescribed(const std::string& body) { return spectrum(5, "DURATION,60\nHM0,0.1\n" + body); }
    // The components of the band as the run left them: the series' spectrum is not kept, so they
    // are made again from the table.
    static std::vector<std::complex<float>> components() {
        WorkArrays& w = WORK_ARRAYS;
        FArray1<std::complex<float>> c(w.spectral_length, {0.0f, 0.0f});
        RANDOM_DATA.reset();
        GET_SHAPE(c, w.spectral_length, w.DENSITY_FREQUENCY, w.DENSITY_VALUE, w.DENSITY_PHASE, w.PHASE_BLOCK,
                  w.phase_rows);
        std::vector<std::complex<float>> v;
        for (int k = GRID_DATA.first_component; k <= GRID_DATA.last_component; ++k) v.push_back(c(k));
        return v;
    }
};

TEST_F(PrescribedSpectrum, TheTriangleHasTheWaveHeightAskedFor) {
    ASSERT_TRUE(prescribed("DENSITY,SEED=3\n" + TRIANGLE + "END:DENSITY\n"));
    EXPECT_TRUE(boxes().empty()) << report();
    EXPECT_NEAR(4.0004 * std::sqrt(variance(series(1))), 0.1, 0.0005);
    EXPECT_NEAR(SPECTRUM_DATA.alpha, 0.01f / 16.0032f / 0.3f, 1e-6);
    // From the first grid frequency above 0.2 Hz to the one at least 0.9999 steps below 0.8 Hz (0.2 Hz
    // is itself a grid frequency here, 12 df, which single precision may take either way).
    const double df = GRID_DATA.df, rounding = 1e-6;
    EXPECT_GT((GRID_DATA.first_component - 1) * df, 0.2 - rounding);
    EXPECT_LE((GRID_DATA.first_component - 2) * df, 0.2 + rounding);
    EXPECT_LE((GRID_DATA.last_component - 1) * df, 0.8 - 0.9999 * df + rounding);
    EXPECT_GT(GRID_DATA.last_component * df, 0.8 - 0.9999 * df - rounding);
    EXPECT_TRUE(SPECTRUM_DATA.maximum_frequency_handled);
}

// The same table in every form gives the same components: equidistant or with frequencies,
// ascending or descending, in the block or in a density file (headers in any case and order).
TEST_F(PrescribedSpectrum, EveryFormOfTheTableGivesTheSameComponents) {
    ASSERT_TRUE(prescribed("DENSITY,SEED=3\n" + TRIANGLE + "END:DENSITY\n"));
    const std::vector<std::complex<float>> reference = components();
    ASSERT_FALSE(reference.empty());
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"DENSITY,SEED=3,DF=0.3,FIRST=0.2\n0,1,0\nEND:DENSITY\n", ""},
        {"DENSITY,SEED=3\n0.8,0\n0.5,1,0.2,0\nEND:DENSITY\n", ""},
        {"DENSITY\nFILE,TRIANGLE.DNS\nEND:DENSITY\n", "random,seed=3\nDensity,Seed,df=0.3,first=0.2\n0\n1\n0\n"},
        {"DENSITY,SEED\nFILE,TRIANGLE.DNS\nEND:DENSITY\nRANDOM,SEED=3\n", "0.5,1\n0.2,0\n0.8,0\nend:density\n9,9\n"},
    };
    for (const auto& [block, file] : forms) {
        SCOPED_TRACE(block);
        TearDown();
        SetUp();
        if (!file.empty()) dir_.write("TRIANGLE.DNS", file);
        ASSERT_TRUE(prescribed(block));
        EXPECT_EQ(components(), reference);
    }
}

// Phases given in the table (degrees here) are interpolated at every component, with the value
// following its frequency when the sets stand in descending order.
TEST_F(PrescribedSpectrum, PhasesOfTheTableAreInterpolated) {
    for (const char* table : {"0.2,0,10,0.5,1,40\n0.8,0,100\n", "0.8,0,100,0.5,1,40\n0.2,0,10\n"}) {
        SCOPED_TRACE(table);
        TearDown();
        SetUp();
        ASSERT_TRUE(prescribed(std::string("DENSITY,PHASE=DEGREE\n") + table + "END:DENSITY\n"));
        const std::vector<std::complex<float>> c = components();
        for (std::size_t i = 0; i < c.size(); ++i) {
            const double f = (GRID_DATA.first_component - 1 + static_cast<int>(i)) * static_cast<double>(GRID_DATA.df);
            const double degrees = f <= 0.5 ? 10 + (f - 0.2) * 100 : 40 + (f - 0.5) * 200;
            const double density = f <= 0.5 ? (f - 0.2) / 0.3 : (0.8 - f) / 0.3;
            EXPECT_NEAR(std::arg(c[i]), degrees * PI / 180, 1e-5) << f;
            EXPECT_NEAR(std::abs(c[i]), std::sqrt(2 * SPECTRUM_DATA.alpha * density * GRID_DATA.df), 1e-6) << f;
        }
    }
}

// A PHASE table with a random density table: the phases come from the PHASE table.
TEST_F(PrescribedSpectrum, APhaseTableGivesThePhases) {
    ASSERT_TRUE(prescribed("DENSITY,SEED\n" + TRIANGLE + "END:DENSITY\nPHASE\n0.1,30,1.0,30\nEND:PHASE\n"));
    for (const auto& c : components()) EXPECT_NEAR(std::arg(c), PI / 6, 1e-6);
}

// Boards of 0.6 Hz: the triangle above 0.6 Hz, 0.5 x 0.2 x 2/3, is 2/9 of its area, more than the
// 5 % allowed: a warning, and the band ends below 0.6 Hz.
TEST_F(PrescribedSpectrum, TooMuchAreaAboveTheMaximumFrequencyIsWarnedAbout) {
    BOARD_DATA.max_frequency(1) = 0.6f;
    ASSERT_TRUE(prescribed("DENSITY,SEED\n" + TRIANGLE + "END:DENSITY\n"));
    EXPECT_EQ(first_box(), (BoxLines{"WARNING", "=======", "", "Too much of the spectral area can not be used.",
                                     "   Fraction allowed to cut off: 0.500000E-01",
                                     "   Really cut off             : 0.222222E+00",
                                     "   Max. freq. allowed : 0.600000E+00 Hz (0.376991E+01 rad/s)", "Solutions:",
                                     "   1.  Reset the allowedcut off.", "   2.  Set maximum frequency higher", ""}));
    EXPECT_LE((GRID_DATA.last_component - 1) * static_cast<double>(GRID_DATA.df), 0.6);
    // The scale still gives the whole table the height asked for.
    EXPECT_NEAR(SPECTRUM_DATA.alpha, 0.01f / 16.0032f / 0.3f, 1e-6);

    TearDown();
    SetUp();
    BOARD_DATA.max_frequency(1) = 0.6f;
    ASSERT_TRUE(prescribed("CUT-OFF,0.25\nDENSITY,SEED\n" + TRIANGLE + "END:DENSITY\n"));
    EXPECT_TRUE(boxes().empty()) << report();
}

TEST_F(PrescribedSpectrum, ATableWithoutEnergyStops) {
    struct Case {
        const char* what;
        std::string table;
        BoxLines box;
    };
    const std::vector<Case> cases = {
        {"no area", "0.2,0,0.5,0\n0.8,0\n",
         {"", "The density table of the PRESCRIBED-SPECTRUM wave type", "has no spectral area: its density values are all 0,",
          "or its frequencies are all the same.", "There is no energy for the wave.", "", "Please correct."}},
        {"narrower than a step", "0.5,1,0.51,1\n",
         {"", "The density table of the PRESCRIBED-SPECTRUM wave type", "gives no spectral component any energy: no frequency",
          "of the spectral grid (step 0.166667E-01 Hz) lies above", "the first frequency of the table (0.500000E+00 Hz)",
          "and at least one step below 0.510000E+00 Hz, the end", "of the table or the maximum frequency.", "",
          "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        size_block(5, "DURATION,60\nHM0,0.1\nDENSITY,SEED\n" + c.table + "END:DENSITY\n");
        EXPECT_STOP(10, spectral_density());
        EXPECT_EQ(first_box(), c.box);
    }
}

// Two sets of one frequency above the maximum frequency leave the cut value without a slope: the
// value before the jump counts, and the ratio is a number.
TEST_F(PrescribedSpectrum, TwoSetsOfOneFrequencyAboveTheCutGiveANumber) {
    BOARD_DATA.max_frequency(1) = 0.1f;
    size_block(5, "DURATION,60\nHM0,0.1\nDENSITY,SEED\n0.2,1,0.2,3\n0.5,1\nEND:DENSITY\n");
    EXPECT_STOP(10, spectral_density());
    const BoxLines warning = boxes().front();
    ASSERT_GE(warning.size(), 6u) << report();
    // Above 0.1 Hz: 0.5 x 0.1 x (1 + 1) from the cut to the jump, and the whole table (0.6 or 0.3).
    const double ratio = std::stod(warning[5].substr(33));
    EXPECT_TRUE(std::isfinite(ratio));
    EXPECT_GT(ratio, 1.0);
}

}  // namespace
}  // namespace ruvo::test
