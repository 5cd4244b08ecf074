// The correction of a series: the envelope about the reference frequency rebuilt with the
// first-order factor gives every component times the board's transfer, a quarter period ahead of
// the wave (the board's velocity in phase with the wave at the board); the low cut of the chain;
// the parts that this version does not compute stop the run with a box.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "generation/corrections.hpp"
#include "generation/records.hpp"
#include "generation/second_order_setup.hpp"
#include "generation_test_env.hpp"
#include "numerics/fourier.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

struct Component {
    std::int32_t k;   // spectral component (frequency (k - 1) df)
    double amplitude;
    double phase;     // rad
};

class Corrections : public GenerationRun {
protected:
    static constexpr std::int32_t N = 64;

    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec piston;
        set_board(1, piston);
        GENERATION_STATE.current_board = 1;
        GENERATION_STATE.progress_prefix = "PADDLE";
        GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);
        eta_.allocate(1);
    }

    // The coefficients of the components, as FOURIER leaves a series: X_k for Re(X_k e^(i omega t)).
    static std::vector<float> spectrum(const std::vector<Component>& components) {
        std::vector<float> x(2 * N + 2, 0.0f);
        for (const Component& c : components) {
            x[static_cast<std::size_t>(2 * c.k - 2)] = static_cast<float>(c.amplitude * std::cos(c.phase));
            x[static_cast<std::size_t>(2 * c.k - 1)] = static_cast<float>(c.amplitude * std::sin(c.phase));
        }
        return x;
    }

    FArray1<float> eta_;
};

TEST_F(Corrections, EveryComponentTimesTheTransferAQuarterPeriodAhead) {
    const std::int32_t m = 9;
    const float reference = static_cast<float>(m - 1) * GRID_DATA.df;
    const std::vector<Component> components = {{m, 0.04, 0.3}, {m + 3, 0.02, -1.2}, {m - 4, 0.01, 2.0}};
    std::vector<float> x = spectrum(components);
    x[0] = 0.5f;   // the mean level and the Nyquist component take no part
    x[2 * N] = 0.3f;
    CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series");

    // One transfer for all: the factor of the reference frequency.
    const double transfer = piston_transfer(reference, DIRECTIVE_DATA.depth);
    for (std::int32_t i = 1; i <= 2 * N; ++i) {
        const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
        double expected = 0.0;
        for (const Component& c : components)
            expected += transfer * c.amplitude * std::sin(2 * PI * (c.k - 1) * GRID_DATA.df * t + c.phase);
        EXPECT_NEAR(x[static_cast<std::size_t>(i - 1)], expected, 2e-6) << "sample " << i;
    }
    EXPECT_EQ(bytes_, 0) << "the work arrays are released again";
}

// The reference component of a frequency on the grid is that component's index less one: the one
// a step below; the set-up of the run is made at its first call only.
TEST_F(Corrections, TheGeneralSetUpOncePerRun) {
    const float reference = 7.0f * GRID_DATA.df;
    std::vector<float> x = spectrum({{8, 0.01, 0.0}});
    CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series");
    EXPECT_EQ(CORRECTION_STATE.reference_index, 7);
    EXPECT_FLOAT_EQ(static_cast<float>(SECOND_ORDER_DATA.frequency), reference);

    x = spectrum({{8, 0.01, 0.0}});
    CORRECTIONS(x.data(), 2 * N + 2, N, 2.0f * reference, bytes_, eta_, 1, false, "series");
    EXPECT_FLOAT_EQ(static_cast<float>(SECOND_ORDER_DATA.frequency), reference) << "the first call fixes it";
}

TEST_F(Corrections, TheLowCutCount) {
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.01f, 100), 2);   // 0 and 0.01 Hz go, 0.02 Hz stays
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.03f, 100), 1);   // only the mean level
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.001f, 10), 11);  // never beyond the Nyquist component
}

// The chain removes every component below 0.02 Hz; a component on 0.02 Hz stays.
TEST_F(Corrections, TheChainCutsTheLowestFrequencies) {
    GRID_DATA.dt = 0.5f;
    GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);   // 1/64 Hz: component 2 lies below 0.02 Hz
    FArray2<float> signal(2 * N + 2, 2);
    const std::vector<float> x = spectrum({{2, 0.01, 0.0}, {10, 0.02, 0.5}});
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
    FArray2<float> unused;
    T_ETA(1, signal, 2 * N + 2, N, 9.0f * GRID_DATA.df, bytes_, eta_, 1, false, "signal", GRID_DATA.df, unused, 1, 1,
          unused, 1, 1);
    FOURIER(signal.column(2), 2 * N + 2, N, TIME_TO_FREQUENCY, "check", "TEST");
    EXPECT_NEAR(std::hypot(signal(3, 2), signal(4, 2)), 0.0, 1e-7);
    EXPECT_GT(std::hypot(signal(19, 2), signal(20, 2)), 0.01);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.str(), "PADDLE Move");
}

// The words of the chain stand behind the caller's text, cut at the 40 characters of the prefix.
TEST_F(Corrections, TheStepWordIsCutAtTheEndOfThePrefix) {
    FArray2<float> signal(2 * N + 2, 2);
    const std::vector<float> x = spectrum({{10, 0.02, 0.5}});
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
    GENERATION_STATE.progress_prefix = std::string(38, 'P');
    FArray2<float> unused;
    T_ETA(1, signal, 2 * N + 2, N, 9.0f * GRID_DATA.df, bytes_, eta_, 1, false, "signal", GRID_DATA.df, unused, 1, 1,
          unused, 1, 1);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.str(), std::string(38, 'P') + " M");
}

// The second-order terms are not computed by this version: the report says so once, and the series
// takes the first-order path. An eta series is not computed either: a box, stop code 10.
TEST_F(Corrections, PartsNotComputed) {
    DIRECTIVE_DATA.second_order = true;
    std::vector<float> x = spectrum({{8, 0.01, 0.0}});
    std::vector<float> first_order = x;
    CORRECTIONS(x.data(), 2 * N + 2, N, 7.0f * GRID_DATA.df, bytes_, eta_, 1, false, "series");
    CORRECTIONS(first_order.data(), 2 * N + 2, N, 7.0f * GRID_DATA.df, bytes_, eta_, 1, false, "series");
    EXPECT_EQ(x, first_order);
    const std::string text = report();
    const std::string line = "CORRECTIONS: the second-order correction is not built yet.";
    EXPECT_EQ(text.find(line), text.rfind(line)) << "once per run";
    EXPECT_NE(text.find(line), std::string::npos);

    EXPECT_STOP(10, CORRECTIONS(x.data(), 2 * N + 2, N, 0.5f, bytes_, eta_, 1, true, "series"));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][2], "  Active reflection compensation");
    EXPECT_EQ(all[0][4], "  cannot be computed by this version");
}

}  // namespace
}  // namespace ruvo::test
