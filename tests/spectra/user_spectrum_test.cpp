// The user spectrum: its SPECTRUM-PARAMETER and SPECTRUM-FILE directives, the built-in density
// against its closed form, the band, the cut at the boards' maximum frequency with its warning, and
// the wave height of the components as assigned.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/fortran_format.hpp"
#include "spectra/user_spectrum.hpp"
#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

// Four lines that give parameters 1 to 4 each a value above 0, as the user spectrum requires.
// Parameter 4 is the peak in rad/s: 3.1416 / two_pi is about 0.5 Hz.
const std::string PARAMETERS =
    "SPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,3.3\nSPECTRUM-PARAMETER,3,0.2\nSPECTRUM-PARAMETER,4,3.1416\n";

// Every body is read as wave type 6, with DURATION,60 and HM0,0.1 placed before it.
class UserSpectrum : public SpectraRun {
protected:
    // spectrum() turns a stop of the run into false, so callers wrap this in ASSERT_TRUE.
    bool user(const std::string& body) { return spectrum(6, "DURATION,60\nHM0,0.1\n" + body); }
    void user_stops(const std::string& body) {
        // The block is sized before EXPECT_STOP, so the stop with code 10 is expected from the
        // spectrum engine alone.
        size_block(6, "DURATION,60\nHM0,0.1\n" + body);
        EXPECT_STOP(10, spectral_density());
    }
};

TEST_F(UserSpectrum, TheParameterLinesFillTheParameterTable) {
    // Parameter 1 is given again, now with a name, and parameter 6 gets a name longer than 20
    // characters.
    ASSERT_TRUE(user(PARAMETERS + "SPECTRUM-PARAMETER,1,0.0090,FIRST\nSPECTRUM-PARAMETER,6,7,"
                                  "A_NAME_OF_MORE_THAN_TWENTY_CHARACTERS\n"));
    const WorkArrays& w = WORK_ARRAYS;
    // The count is the highest index given (6), although no line sets parameter 5.
    ASSERT_EQ(w.parameter_count, 6);
    EXPECT_FLOAT_EQ(w.USER_SPECTRUM_PARAMETERS(1), 0.009f);  // the lower line wins
    EXPECT_EQ(w.SPECTRUM_PARAMETER_NAMES(1).str(), "FIRST");
    EXPECT_EQ(w.SPECTRUM_PARAMETER_NAMES(2).str(), "");
    EXPECT_FLOAT_EQ(w.USER_SPECTRUM_PARAMETERS(5), 1.0E10f);  // no line sets it
    // A longer name is cut to its first 20 characters.
    EXPECT_EQ(w.SPECTRUM_PARAMETER_NAMES(6).str(), "A_NAME_OF_MORE_THAN_");
    // The peak frequency in Hz is parameter 4 divided by two_pi.
    EXPECT_FLOAT_EQ(SPECTRUM_DATA.peak_frequency, 3.1416f / CONSTANTS.two_pi);
    // Without a SPECTRUM-FILE line, no file is opened.
    EXPECT_FALSE(USER_SPECTRUM_DATA.spectrum_file_open);
}

// alpha g^2 omega^-4 omega_p^-1 exp(-(omega_p / omega)^4) gamma^exp(-(omega / omega_p - 1)^2 / (2 s^3)).
TEST_F(UserSpectrum, TheDensityHasItsBuiltInForm) {
    ASSERT_TRUE(user(PARAMETERS));
    // The values are taken as floats and then widened, so the closed form rounds the same way as
    // the float parameters read from the block.
    const double g = 9.81f, wp = 3.1416f, s = 0.2f, gamma = 3.3f, alpha = 0.0081f;
    // These frequencies lie below, at, near and above the 0.5 Hz peak. At 0.5 Hz, w / wp is about
    // 1, so p is about 1 and the enhancement is about gamma.
    for (double f : {0.3, 0.5, 0.55, 1.2}) {
        const double w = static_cast<double>(CONSTANTS.two_pi) * f;
        const double p = std::exp(-(w / wp - 1) * (w / wp - 1) / (2 * s * s * s));
        const double expected = alpha * g * g / (w * w * w * w * wp) * std::exp(-std::pow(wp / w, 4)) * std::pow(gamma, p);
        // The tolerance is relative. The 1e-300 term keeps the bound above zero if an expected
        // density is zero.
        EXPECT_NEAR(DP_ACTION(f), expected, 1e-12 * expected + 1e-300) << f;
    }
}

// The band holds every component above 1/10000 of the density at the peak; the height is that of
// the components as assigned: 4.0004 times the square root of the series' variance.
TEST_F(UserSpectrum, TheBandAndTheWaveHeight) {
    ASSERT_TRUE(user(PARAMETERS));
    const GridData& g = GRID_DATA;
    // The band's edge is one ten-thousandth of the density at the peak frequency.
    const double threshold = DP_ACTION(SPECTRUM_DATA.peak_frequency) / 10000.0;
    // Component k lies at (k - 1) * df. So first_component is above the edge, and the component
    // just below it is not.
    EXPECT_GT(DP_ACTION((g.first_component - 1) * static_cast<double>(g.df)), threshold);
    EXPECT_LE(DP_ACTION((g.first_component - 2) * static_cast<double>(g.df)), threshold);
    EXPECT_GT(DP_ACTION((g.last_component - 1) * static_cast<double>(g.df)), threshold);
    // last_component * df is the frequency of the component after the last one, and that component
    // must be at or below the edge.
    EXPECT_LE(DP_ACTION(g.last_component * static_cast<double>(g.df)), threshold);
    EXPECT_NEAR(SPECTRUM_DATA.hm0, 4.0004 * std::sqrt(variance(series(1))), 1e-5);
    EXPECT_GT(SPECTRUM_DATA.hm0, 0.0f);
    // The run must set this flag, which reset_run_state clears.
    EXPECT_TRUE(SPECTRUM_DATA.maximum_frequency_handled);
    // The only box expected is the warning that the user function fixes the height.
    EXPECT_EQ(boxes().size(), 1u) << "only the height box: " << report();
}

// HM0 is required but the user function fixes the height: the report gives the height of the
// wanted series, 4.0004 times its standard deviation, beside the HM0 given.
TEST_F(UserSpectrum, TheReportGivesTheHeightOfTheSeriesBesideHm0) {
    for (const char* hm0 : {"0.1", "0.25"}) {
        SCOPED_TRACE(hm0);
        TearDown();
        SetUp();
        // The box echoes the HM0 given, while the height reported comes from the series. Two HM0
        // values check that the echo follows the input.
        ASSERT_TRUE(spectrum(6, "DURATION,60\nHM0," + std::string(hm0) + "\n" + PARAMETERS));
        const std::vector<BoxLines> all = boxes();
        ASSERT_EQ(all.size(), 1u) << report();
        const BoxLines& box = all[0];
        ASSERT_EQ(box.size(), 6u) << report();
        EXPECT_EQ(BoxLines(box.begin(), box.begin() + 3),
                  (BoxLines{"WARNING", "", "The user function fixes the wave height, not HM0:"}));
        // fmt_E(value, 12, 6) gives a 12-character field such as 0.100000E+00.
        EXPECT_EQ(box[3], "   HM0 given                : " + fmt_E(std::stod(hm0), 12, 6) + " m");
        // The label takes 30 characters, the number takes characters 30 to 41, and " m" starts at
        // 42.
        ASSERT_EQ(box[4].substr(0, 30), "   Hm0 of the wanted series : ");
        const double height = std::stod(box[4].substr(30, 12));
        EXPECT_NEAR(height, 4.0004 * std::sqrt(variance(series(1))), 1e-6);
        EXPECT_EQ(box[4].substr(42), " m");
        EXPECT_EQ(box[5], "");
    }
}

TEST_F(UserSpectrum, ParametersOneToFourMustBeGivenAndAboveZero) {
    const std::string head = "The USER-SPECTRUM needs the SPECTRUM-PARAMETER";
    const std::string second = "directives 1 to 4, each with a value above 0:";
    struct Case {
        std::string body;
        std::vector<std::string> faults;
    };
    // Faults are listed in parameter order. A missing parameter is "not given", and 0 or below is
    // "not above 0". The third case shows both kinds in one box. In the last case, a later line
    // for parameter 1 replaces the valid 0.0081 with -0.1.
    const std::vector<Case> cases = {
        {"", {"   Parameter 1 (scale alpha) is not given.", "   Parameter 2 (peak enhancement gamma) is not given.",
              "   Parameter 3 (width of the peak enhancement) is not given.",
              "   Parameter 4 (peak radian frequency) is not given."}},
        {"SPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,3.3\nSPECTRUM-PARAMETER,4,3\n",
         {"   Parameter 3 (width of the peak enhancement) is not given."}},
        {"SPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,0\nSPECTRUM-PARAMETER,3,0.2\n",
         {"   Parameter 2 (peak enhancement gamma) is not above 0.", "   Parameter 4 (peak radian frequency) is not given."}},
        {PARAMETERS + "SPECTRUM-PARAMETER,1,-0.1\n", {"   Parameter 1 (scale alpha) is not above 0."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TearDown();
        SetUp();
        user_stops(c.body);
        // The box is a blank line, the two head lines, one line per fault, a blank line, then
        // "Please correct.".
        BoxLines box = {"", head, second};
        box.insert(box.end(), c.faults.begin(), c.faults.end());
        box.insert(box.end(), {"", "Please correct."});
        EXPECT_EQ(first_box(), box);
    }
}

TEST_F(UserSpectrum, FaultsOfTheDirectivesStopWithTheirBoxes) {
    struct Case {
        std::string body;
        BoxLines box;
    };
    // The first two cases are read faults: an empty value field and a value that is not a number.
    // A run with time step 0.04 s has a Nyquist frequency of 12.5 Hz, while 1000 rad/s is about
    // 159 Hz. So no component falls in the band, and the user function sets neither range.
    const std::vector<Case> cases = {
        {"SPECTRUM-PARAMETER,1\n",
         {"", "Errors in reading the SPECTRUM-PARAMETER directive:", "   A directive has an empty value field.", "",
          "Please correct."}},
        {"SPECTRUM-PARAMETER,1,ABC\n",
         {"", "Errors in reading the SPECTRUM-PARAMETER directive:", "   A directive has no correct value.", "",
          "Please correct."}},
        {PARAMETERS + "SPECTRUM-FILE\n",
         {"", "The SPECTRUM-FILE directive has no file name.", "This is obliged.", "", "Please correct."}},
        {PARAMETERS + "SPECTRUM-FILE,NOWHERE.SPC\n",
         {"", "The file", "  NOWHERE.SPC", "in the SPECTRUM-FILE directive", "does not exist.", "", "Please correct."}},
        // A peak far above the Nyquist frequency leaves the band empty.
        {"SPECTRUM-PARAMETER,1,0.0081\nSPECTRUM-PARAMETER,2,3.3\nSPECTRUM-PARAMETER,3,0.2\nSPECTRUM-PARAMETER,4,1000\n",
         {"", "Errors in the User function for the spectrum.", "The next variables were not set:",
          "  - The frequency_range variable.", "  - The component_range variable.", "", "Please correct."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TearDown();
        SetUp();
        user_stops(c.body);
        EXPECT_EQ(first_box(), c.box);
    }
}

TEST_F(UserSpectrum, TheSpectrumFileIsOpenedForReadingAndChangesNothing) {
    ASSERT_TRUE(user(PARAMETERS));
    const std::vector<double> without = series(1);
    TearDown();
    SetUp();
    // The file's content does not matter; the test checks only that the file is opened.
    dir_.write("USER.SPC", "anything\n");
    ASSERT_TRUE(user(PARAMETERS + "SPECTRUM-FILE,USER.SPC\n"));
    const UserSpectrumData& u = USER_SPECTRUM_DATA;
    EXPECT_TRUE(u.spectrum_file_open);
    EXPECT_EQ(u.spectrum_file.str(), "USER.SPC");
    // The file gets a unit of 100 or more, connected read-only.
    EXPECT_GE(u.spectrum_file_unit, 100);
    EXPECT_TRUE(UNITS().connected(u.spectrum_file_unit));
    EXPECT_TRUE(UNITS().read_only(u.spectrum_file_unit));
    // The series is the same as without the file.
    EXPECT_EQ(series(1), without);
}

// Boards of 0.8 Hz cut the band of the 0.5 Hz peak; the amplitudes kept hold less than 0.99 of the
// trapezoid sum of the band: a warning, and the band ends at the board's last component.
TEST_F(UserSpectrum, ACutBelowThePrecisionIsWarnedAbout) {
    // This lowers the first board's limit from the default 5 Hz to below the band of the 0.5 Hz
    // peak.
    BOARD_DATA.max_frequency(1) = 0.8f;
    ASSERT_TRUE(user(PARAMETERS));
    const GridData& g = GRID_DATA;
    // kmax is 0.8 / df truncated. Since component k lies at (k - 1) * df, the last frequency kept
    // is (kmax - 1) * df, which is the one the box reports.
    const int kmax = static_cast<int>(0.8f / g.df);
    EXPECT_EQ(g.last_component, kmax);
    const BoxLines box = first_box();
    ASSERT_EQ(box.size(), 9u) << report();
    EXPECT_EQ(BoxLines(box.begin(), box.begin() + 3),
              (BoxLines{"", "The wanted precision is not possible.", "   Wanted precision   : 0.990000E+00"}));
    // The fraction possible is read from column 24 onwards of the fourth box line.
    const double possible = std::stod(box[3].substr(24));
    EXPECT_GT(possible, 0.5);
    EXPECT_LT(possible, 0.99);
    EXPECT_EQ(box[4], "   Max. freq. allowed : " + fmt_E((kmax - 1) * static_cast<double>(g.df), 12, 6));
    EXPECT_EQ(BoxLines(box.begin() + 5, box.end()),
              (BoxLines{"Solutions:", "   1.  Reset the wanted precision.", "   2.  Set maximum frequency higher", ""}));

    // PRECISION no higher than the fraction kept: no warning, the same cut.
    TearDown();
    SetUp();
    BOARD_DATA.max_frequency(1) = 0.8f;
    // PRECISION is set just under the fraction possible. std::to_string writes it with six
    // decimals, so no precision box is expected.
    ASSERT_TRUE(user(PARAMETERS + "PRECISION," + std::to_string(possible - 1e-4) + "\n"));
    ASSERT_EQ(boxes().size(), 1u) << "no precision box: " << report();
    EXPECT_EQ(first_box()[2], "The user function fixes the wave height, not HM0:");
    // Without the warning the cut stays the same; only the height box remains.
    EXPECT_EQ(GRID_DATA.last_component, kmax);
}

}  // namespace
}  // namespace ruvo::test
