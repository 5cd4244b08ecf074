// The side-wall modes in the generation: the intake of the results (DPHASE values, mode arrays,
// the frequencies of the run's components and their matching tolerance) and the mode series T1
// and T2, whose combination cos(psi) T1 + sin(psi) T2 must be every mode's series moved by psi.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "facility/reading_tools.hpp"
#include "generation/generation_test_env.hpp"
#include "generation/sidewall_modes.hpp"
#include "model/direction_records.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "support/report_text.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr int RESULTS_UNIT = 100;

std::string mode_line(int mode, float amplitude, float phase, float direction) {
    char line[64];
    std::snprintf(line, sizeof line, "%5d %12.5E %10.4f %10.4f\n", mode, static_cast<double>(amplitude),
                  static_cast<double>(phase), static_cast<double>(direction));
    return line;
}

class SidewallModesRun : public GenerationRun {
protected:
    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec board;
        board.segments = 4;
        set_board(1, board);
        BOARD_DATA.minimum_angle(1) = 5.0f;
        SIDEWALL_DATA.method = "CONTINUED";
        SIDEWALL_DATA.method_length = 9;
        SIDEWALL_DATA.wave_info_file = "RUN7.DAL";
        SIDEWALL_DATA.wave_info_unit = RESULTS_UNIT;
    }

    void results(const std::string& text) {
        UNITS().close(RESULTS_UNIT);
        ASSERT_EQ(facility::open_to_read(RESULTS_UNIT, dir_.write("RUN7.DAL", text)), 0);
    }
    // Components of the frequencies F (Hz), as the driver leaves them before its intake.
    static void sine_components(const std::vector<float>& f) {
        WAVETYPE_DATA.wave_type = f.size() == 1 ? WAVE_TYPE_REGULAR : WAVE_TYPE_MULTI_CHROMATIC;
        COMPONENT_DATA.component_count = static_cast<std::int32_t>(f.size());
        for (std::size_t j = 0; j < f.size(); ++j) COMPONENT_DATA.frequency_used(static_cast<std::int32_t>(j + 1)) = f[j];
    }
    // Spectral components FIRST .. LAST of the step DF in a series of 2N samples.
    static void spectral_components(std::int32_t n, float df, std::int32_t first, std::int32_t last) {
        WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
        GRID_DATA.N_IN_SPECTRUM = n;
        GRID_DATA.df = df;
        GRID_DATA.first_component = first;
        GRID_DATA.last_component = last;
    }
    // The component that the block of frequency F matches: the mode arrays after the intake of a
    // file with one mode and that block. 0 when F matches none.
    std::int32_t matched(float f, std::int32_t nc) {
        results("DPHASE-MODE\n5\nFREQUENCY," + std::to_string(f) + "\n" + mode_line(1, 0.01f, 0.0f, 0.0f));
        SidewallModes modes;
        std::int64_t bytes = 0;
        try {
            READ_SIDEWALL_RESULTS(modes, nc, bytes);
        } catch (const RunStop&) {
            return 0;
        }
        for (std::int32_t i = 1; i <= nc; ++i)
            if (modes.DAL_USE_FREQUENCY(i) != 0) return i;
        return -1;
    }
};

TEST_F(SidewallModesRun, TheIntakeOfTheResults) {
    sine_components({0.50f, 0.52f, 0.60f});
    results("DPHASE-MODE\n12.5\n-3\nFREQUENCY,0.60\n" + mode_line(2, 0.02f, 30.0f, -10.0f) + mode_line(1, 0.01f, 0.0f, 0.0f));
    SidewallModes modes;
    std::int64_t bytes = 100;
    READ_SIDEWALL_RESULTS(modes, 3, bytes);

    EXPECT_TRUE(SIDEWALL_DATA.results_used);
    EXPECT_EQ(modes.mode_count, 2);
    EXPECT_EQ(modes.rows, 3);
    const auto& dphase = COMPUTE_DATA.DPHASE;
    EXPECT_EQ(dphase(1), 12.5f);
    EXPECT_EQ(dphase(2), -3.0f);
    for (std::int32_t j = 3; j <= MAX_DPHASE_VALUES; ++j) ASSERT_EQ(dphase(j), DPHASE_NO_VALUE) << j;
    EXPECT_EQ(modes.DAL_NR(1, 3), 1);
    EXPECT_EQ(modes.DAL_NR(2, 3), 1);
    EXPECT_EQ(modes.DAL_NR(1, 1), 0);
    EXPECT_FLOAT_EQ(modes.DAL_AMPL(2, 3), 0.02f);
    EXPECT_FLOAT_EQ(modes.DAL_PHASE(2, 3), 30.0f);
    EXPECT_FLOAT_EQ(modes.DAL_DIR(2, 3), 10.0f);
    EXPECT_EQ(modes.DAL_USE_FREQUENCY(3), 1);
    EXPECT_EQ(modes.DAL_USE_FREQUENCY(1), 0);
    // Flags 2 bytes, reals 4, of 2 modes and 3 components; DAL_FREQUENCY came and went.
    EXPECT_EQ(bytes, 100 + 2 * 6 + 3 * 4 * 6 + 2 * 2 + 2 * 3);
    EXPECT_TRUE(report_has_line("0.600000E+00  YES")) << report();
}

// The tolerance: a tenth of the smallest distance of two components (0.50, 0.52, 0.60 Hz: 0.002 Hz),
// a tenth of the frequency step of a spectrum (0.01 Hz: 0.001 Hz), any block for a single component.
TEST_F(SidewallModesRun, BlocksMatchWithinATenthOfTheComponentDistance) {
    sine_components({0.50f, 0.52f, 0.60f});
    EXPECT_EQ(matched(0.5019f, 3), 1);
    EXPECT_EQ(matched(0.5181f, 3), 2);
    EXPECT_EQ(matched(0.5021f, 3), 0);
    sine_components({0.25f});
    EXPECT_EQ(matched(3.7f, 1), 1);
    spectral_components(64, 0.01f, 11, 13);
    EXPECT_EQ(matched(0.1009f, 3), 1);
    EXPECT_EQ(matched(0.1209f, 3), 3);
    EXPECT_EQ(matched(0.1011f, 3), 0);
}

// With a component left out (0.625 Hz beside 0.5 and 1.5 Hz made), a block goes to the nearest
// component, one made before one left out at the same distance (0.5625 Hz), and only within that
// component's reach: a tenth of the distance between the components made (0.1 Hz) for one made, a
// tenth of the smallest distance between any two (0.0125 Hz) for one left out. A block at 0.59 Hz,
// within the reach of the 0.5 Hz component but nearer the one left out, is refused.
TEST_F(SidewallModesRun, ABlockGoesToTheNearestComponentWithinItsReach) {
    sine_components({0.5f, 0.625f, 1.5f});
    COMPONENT_DATA.left_out(2) = true;
    EXPECT_EQ(matched(0.5625f, 3), 1);
    EXPECT_EQ(matched(0.63f, 3), -1) << "taken by the component left out, which uses no block";
    EXPECT_EQ(matched(0.59f, 3), 0);
    EXPECT_EQ(matched(0.41f, 3), 1);
}

// Mode 1 given for both components, mode 2 for none, mode 3 for the second only (at 90 degrees in
// one test, so its weight vanishes), with the board's transfer 2 and 0.5 times its reference.
class ModeSeries : public SidewallModesRun {
protected:
    struct Term {
        std::int32_t mode, component;
        float amplitude, phase, direction;
    };

    void SetUp() override {
        SidewallModesRun::SetUp();
        biesel_.allocate(2, 1);
        biesel_(1, 1) = 2.0f;
        biesel_(2, 1) = 0.5f;
        pass_.board = 1;
        pass_.biesel_reference = 1.0f;
        modes_.mode_count = 3;
        modes_.rows = 2;
        modes_.DAL_NR.allocate(3, 2, 0);
        modes_.DAL_AMPL.allocate(3, 2, 0.0f);
        modes_.DAL_PHASE.allocate(3, 2, 0.0f);
        modes_.DAL_DIR.allocate(3, 2, 0.0f);
        modes_.DAL_USE_MODE.allocate(3, 0);
    }
    void give(const Term& t) {
        modes_.DAL_NR(t.mode, t.component) = 1;
        modes_.DAL_USE_MODE(t.mode) = 1;
        modes_.DAL_AMPL(t.mode, t.component) = t.amplitude;
        modes_.DAL_PHASE(t.mode, t.component) = t.phase;
        modes_.DAL_DIR(t.mode, t.component) = t.direction;
    }
    std::int32_t prepare() {
        FArray1<float> eta(1);
        SynthesisArguments a{sine_, spectral_, {directions_, angles_}, eta, bytes_, biesel_, modes_, COMPUTE_DATA.DPHASE};
        return SIDEWALL_PREPARATIONS(a, pass_, T1_, T2_);
    }
    // cos(psi) T1 + sin(psi) T2 of column C at sample N against the sum, over TERMS, of
    // A cos(theta) cos(w t - phi - psi), t = (n - 1) dt.
    void expect_moved(std::int32_t c, const std::vector<Term>& terms, const std::vector<double>& frequency,
                      std::int32_t samples) {
        for (double psi : {0.0, 0.3, 2.0, -1.2}) {
            for (std::int32_t n = 1; n <= samples; ++n) {
                const double t = (n - 1) * static_cast<double>(GRID_DATA.dt);
                double expected = 0.0;
                for (const Term& term : terms) {
                    const double a = term.amplitude * biesel_(term.component, 1) *
                                     std::cos(term.direction * PI / 180.0);
                    const double w = 2.0 * PI * frequency[std::size_t(term.component - 1)];
                    expected += a * std::cos(w * t - term.phase * PI / 180.0 - psi);
                }
                const double got = std::cos(psi) * T1_(n, c) + std::sin(psi) * T2_(n, c);
                ASSERT_NEAR(got, expected, 2.0E-6) << "column " << c << " psi " << psi << " sample " << n;
            }
        }
    }

    FArray2<float> biesel_, T1_, T2_;
    BoardPass pass_;
    SidewallModes modes_;
};

TEST_F(ModeSeries, SineComponents) {
    const std::int32_t samples = 200;
    set_components(samples, {10, 17}, {0.2f, 0.2f}, {0.0f, 0.0f});
    COMPONENT_DATA.frequency_used(1) = 10.0f / (samples * GRID_DATA.dt);
    COMPONENT_DATA.frequency_used(2) = 17.0f / (samples * GRID_DATA.dt);
    const std::vector<double> f = {COMPONENT_DATA.frequency_used(1), COMPONENT_DATA.frequency_used(2)};
    const std::vector<Term> mode1 = {{1, 1, 0.01f, 30.0f, 20.0f}, {1, 2, 0.004f, 200.0f, 0.0f}};
    const std::vector<Term> mode3 = {{3, 2, 0.02f, 45.0f, 60.0f}};
    for (const Term& t : mode1) give(t);
    for (const Term& t : mode3) give(t);
    const std::int64_t before = bytes_;
    EXPECT_EQ(prepare(), 2);
    ASSERT_EQ(T1_.cols(), 2);
    EXPECT_EQ(T1_.rows(), sine_.rows());
    EXPECT_EQ(bytes_ - before, 2 * 4 * sine_.rows() * 2);
    expect_moved(1, mode1, f, samples);
    expect_moved(2, mode3, f, samples);
    // At t = 0: T1 = sum A cos(theta) cos(phi), T2 = -sum A cos(theta) sin(phi).
    EXPECT_NEAR(T2_(1, 2), -0.02 * 0.5 * std::cos(PI / 3) * std::sin(PI / 4), 1.0E-7);
}

TEST_F(ModeSeries, SpectralComponents) {
    const std::int32_t n = 64;
    GRID_DATA.dt = 0.05f;
    set_spectrum(n, {}, 5, 6, 0.2f);
    const std::vector<double> f = {4.0 * GRID_DATA.df, 5.0 * GRID_DATA.df};
    const std::vector<Term> mode1 = {{1, 1, 0.01f, 30.0f, 20.0f}, {1, 2, 0.004f, 200.0f, 0.0f}};
    const std::vector<Term> mode3 = {{3, 2, 0.02f, 45.0f, 90.0f}};
    for (const Term& t : mode1) give(t);
    for (const Term& t : mode3) give(t);
    EXPECT_EQ(prepare(), 2);
    ASSERT_EQ(T1_.cols(), 2);
    EXPECT_EQ(T1_.rows(), spectral_.rows());
    expect_moved(1, mode1, f, 2 * n);
    // A mode direction of 90 degrees gives no wave.
    expect_moved(2, mode3, f, 2 * n);
    for (const char* name : {"T1-001", "T2-001", "T1-002", "T2-002"}) {
        bool time_domain = false;
        for (std::int32_t i = 0; i < FOURIER_REGISTRY.count; ++i)
            if (FOURIER_REGISTRY.variable_name[std::size_t(i)] == name)
                time_domain = FOURIER_REGISTRY.status[std::size_t(i)] == "TI";
        EXPECT_TRUE(time_domain) << name;
    }
}

TEST_F(ModeSeries, WithoutAUsedModeTheSeriesHaveNoColumns) {
    set_components(100, {10, 17}, {0.2f, 0.2f}, {0.0f, 0.0f});
    EXPECT_EQ(prepare(), 0);
    EXPECT_EQ(T1_.cols(), 0);
    EXPECT_EQ(T2_.cols(), 0);
}

}  // namespace
}  // namespace ruvo::test
