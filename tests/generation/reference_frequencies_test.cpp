// The reference frequencies of the synthesis: the peak frequency of a spectrum (the centroid of the
// region above 0.8 of the largest amplitude, worked by hand for the cases below; its work array; a
// spectrum without energy), the mean frequency of components; and the move of a spectrum to its
// point of generation.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "generation/spectrum_move.hpp"
#include "generation_test_env.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"
#include "spectra/reference_frequencies.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

class SetFp : public ReportRun {
protected:
    // The moduli as components with a phase of their own, one more (the Nyquist component) of
    // modulus 9 that must not count.
    float peak(const std::vector<float>& moduli) {
        const auto n = static_cast<std::int32_t>(moduli.size());
        std::vector<float> spectrum(static_cast<std::size_t>(2 * n + 2));
        for (std::size_t k = 0; k < moduli.size(); ++k) {
            const double phase = 0.3 * static_cast<double>(k) + 0.1;
            spectrum[2 * k] = static_cast<float>(moduli[k] * std::cos(phase));
            spectrum[2 * k + 1] = static_cast<float>(moduli[k] * std::sin(phase));
        }
        spectrum[static_cast<std::size_t>(2 * n)] = 9.0f;
        return SET_FP(spectrum.data(), 2 * n + 2, n, bytes_);
    }
    std::int64_t bytes_ = 1000;
};

TEST_F(SetFp, TheCentroidOfTheRegionAboveEightTenthsOfThePeak) {
    GRID_DATA.df = 0.1f;
    struct Case {
        std::vector<float> moduli;
        double fp;
    };
    const std::vector<Case> cases = {
        // symmetric: the peak itself
        {{0, 0, 1, 2, 1, 0, 0}, 0.3},
        // the region above 1.6 from 0.16 to 0.3 Hz leans towards the higher side
        {{0, 1, 2, 1.8f, 0.5f, 0}, 0.23652},
        // two equal largest components: midway
        {{0, 1, 2, 2, 1, 0}, 0.25},
        // two equal peaks: midway between them, where the spectrum itself is small
        {{0, 1, 2, 1, 0, 1, 2, 1, 0}, 0.4},
        // the last component above the level: no closing piece; the trapezoid from the crossing of
        // 1.6 at 0.36 Hz to 2 at 0.4 Hz
        {{0, 0, 0, 1, 2}, (0.36 * 1.6 + 0.4 * 2) / (1.6 + 2)},
        // the mean above the level: the region begins at 0 Hz, flat at 2 to 0.1 Hz (area 0.2, moment
        // 0.01), then falls to 1.6 at 0.12 Hz (area 0.036, moment 0.02 (0.1 x 2 + 0.12 x 1.6) / 2)
        {{2, 2, 0, 0}, (0.01 + 0.02 * (0.2 + 0.12 * 1.6) / 2) / (0.2 + 0.036)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(peak(c.moduli), c.fp, 2e-5) << ::testing::PrintToString(c.moduli);
        EXPECT_EQ(bytes_, 1000) << "the work array is released again";
    }
}

// A spectrum without energy (a constant record after the band-pass) has no peak frequency.
TEST_F(SetFp, ASpectrumWithoutEnergyStops) {
    GRID_DATA.df = 0.1f;
    EXPECT_STOP(10, peak({0, 0, 0, 0}));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all.front(), (BoxLines{"", "The wave spectrum has no energy: every", "spectral component is zero, so it has",
                                     "no peak frequency.", "", "Please correct."}));
}

// Whatever the spectrum holds, the peak search stays within its work array: a component that is not
// finite (or whose modulus single precision cannot hold) leaves no peak frequency to find.
TEST_F(SetFp, ASpectrumThatIsNotFiniteStops) {
    GRID_DATA.df = 0.1f;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoxLines not_finite = {"", "The wave spectrum is not finite: a spectral component",
                                 "is too large for the program, so it has", "no peak frequency.", "", "Please correct."};
    const struct {
        const char* what;
        std::vector<float> moduli;
        BoxLines box;
    } cases[] = {
        {"an infinite component", {0, 1, inf, 1, 0}, not_finite},
        {"a component of 3E38", {0, 1, 3.0E38f, 1, 0}, not_finite},
        {"a NaN component", {0, nan, 2, 1, 0}, not_finite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = boxes().size();
        EXPECT_STOP(10, peak(c.moduli));
        const auto all = boxes();
        ASSERT_EQ(all.size(), before + 1) << report();
        EXPECT_EQ(all.back(), c.box);
    }
}

// The work array "SPM" of n amplitudes is asked for through the allocation service.
TEST_F(SetFp, TheWorkArrayIsAskedForAndReported) {
    GRID_DATA.df = 0.1f;
    WORK_ARRAYS.byte_limit = 1;
    WORK_ARRAYS.allocated_bytes = 0;
    EXPECT_STOP(10, peak({0, 1, 2, 1, 0}));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    const BoxLines& box = all.front();
    EXPECT_NE(std::find(box.begin(), box.end(), "Tried to allocate      20 bytes to"), box.end()) << report();
    EXPECT_NE(std::find(box.begin(), box.end(), "the \"SPM\"-array, but"), box.end()) << report();
    EXPECT_NE(std::find(box.begin(), box.end(), "Possible solution: Module>set_fp"), box.end()) << report();
}

}  // namespace
}  // namespace ruvo::test

namespace ruvo::test {
namespace {

// The amplitude-weighted mean frequency, rounded to the grid; a mean halfway goes up. A component
// left out does not count, in the weighted mean nor in the plain one of components without height.
TEST(SetFm, TheMeanFrequencyOnTheGrid) {
    struct Case {
        std::vector<float> heights, frequencies;
        float df, fm;
        std::array<bool, 3> left_out = {};
    };
    const std::vector<Case> cases = {
        {{1.0f, 3.0f}, {0.5f, 1.0f}, 0.25f, 1.0f},   // 0.875 Hz, halfway between 0.75 and 1.0
        {{2.0f}, {0.61f}, 0.1f, 0.6f},
        {{1.0f, 1.0f, 2.0f}, {0.3f, 0.5f, 0.6f}, 0.05f, 0.5f},
        {{0.0f, 0.0f}, {0.4f, 0.6f}, 0.1f, 0.5f},     // no height: the plain mean
        // 0.01 m at 1/60 Hz left out beside 0.05 m at 0.5 Hz: 0.5 Hz, not the 0.419 Hz of both.
        {{0.01f, 0.05f}, {1.0f / 60.0f, 0.5f}, 1.0f / 60.0f, 0.5f, {true, false}},
        {{0.0f, 0.0f, 0.0f}, {0.01f, 0.4f, 0.6f}, 0.1f, 0.5f, {true, false, false}},
        {{0.01f, 0.05f}, {0.01f, 0.015f}, 0.005f, 0.0f, {true, true}},   // none left
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(SET_FM(c.heights.data(), c.frequencies.data(), c.left_out.data(),
                               static_cast<std::int32_t>(c.heights.size()), c.df),
                        c.fm);
}

// The move to the point of generation: a component that has the phase phi at the point x ahead
// of the board has the phase phi + k x at the board (linear propagation, exp(i(omega t - k x)));
// its modulus stays.
TEST(MoveSpectrum, ThePhasesAtTheBoardOfTheWavesWantedAtThePoint) {
    reset_run_state();
    CONSTA();
    const double h = 0.8, x = 7.5;
    const std::int32_t n = 64;
    DIRECTIVE_DATA.depth = static_cast<float>(h);
    GRID_DATA.df = 0.02f;
    GRID_DATA.first_component = 10;
    GRID_DATA.last_component = 40;
    POSITION_DATA.given = true;
    POSITION_DATA.board_distance(2) = static_cast<float>(x);
    std::vector<float> spectrum(2 * n + 2);
    for (std::int32_t k = 1; k <= n; ++k) {
        spectrum[static_cast<std::size_t>(2 * k - 2)] = 1.0E-4f * static_cast<float>(std::cos(0.37 * k));
        spectrum[static_cast<std::size_t>(2 * k - 1)] = 1.0E-4f * static_cast<float>(std::sin(0.37 * k));
    }
    const std::vector<float> before = spectrum;
    MOVE_SPECTRUM(spectrum.data(), 2 * n + 2, n, 2, "spectral_signal-1");
    for (std::int32_t k = 1; k <= n; ++k) {
        const std::complex<double> was(before[static_cast<std::size_t>(2 * k - 2)],
                                       before[static_cast<std::size_t>(2 * k - 1)]);
        const std::complex<double> is(spectrum[static_cast<std::size_t>(2 * k - 2)],
                                      spectrum[static_cast<std::size_t>(2 * k - 1)]);
        if (k < GRID_DATA.first_component || k > GRID_DATA.last_component) {
            EXPECT_EQ(is, was) << k;
            continue;
        }
        const double kw = wave_number((k - 1) * static_cast<double>(GRID_DATA.df), h);
        // The wave number of the dispersion routine is good to about 1.0E-4 of itself.
        EXPECT_NEAR(std::abs(is - was * std::polar(1.0, kw * x)), 0.0, (1e-4 * kw * x + 2e-6) * std::abs(was)) << k;
    }

    // Without a POSITION directive nothing moves.
    POSITION_DATA.given = false;
    const std::vector<float> kept = spectrum;
    MOVE_SPECTRUM(spectrum.data(), 2 * n + 2, n, 2, "spectral_signal-1");
    EXPECT_EQ(spectrum, kept);
    reset_run_state();
}

}  // namespace
}  // namespace ruvo::test
