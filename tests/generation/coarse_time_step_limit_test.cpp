// The limit of TIME-STEP that the coarse-time-step box of second order names. The box is met where
// the series of 2n samples holds a first-order component of m whole periods with 2m >= n, that is
// where that component's fitted period S dt / m is at most 4 dt. The fit accepts a series of S
// samples for waves whose longest period Tmax has M whole periods in it only where
// |S dt - M Tmax| < M ACCURACY and, for every other period T, |m T - M Tmax| < M ACCURACY, with
// m >= M. So a regular wave's period moves by less than ACCURACY, and a multi-chromatic wave's
// periods by less than 2 ACCURACY: below (T - ACCURACY)/4, and (T - 2 ACCURACY)/4 with T the
// shortest period, every fitted period stays above 4 dt, and no fit meets the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/sizing_components.hpp"
#include "generation/second_order_setup.hpp"
#include "model/input_records.hpp"
#include "platform/farray.hpp"
#include "support/run_fixture.hpp"

namespace ruvo::test {
namespace {

class CoarseLimit : public ScreenRun {
protected:
    // The waves of PERIODS (one: REGULAR) at ACCURACY in COMPONENT_DATA, none left out.
    static void set_waves(const std::vector<float>& periods, float accuracy) {
        ComponentData& c = COMPONENT_DATA;
        WAVETYPE_DATA.wave_type = periods.size() == 1 ? WAVE_TYPE_REGULAR : WAVE_TYPE_MULTI_CHROMATIC;
        c.component_count = static_cast<std::int32_t>(periods.size());
        c.accuracy = accuracy;
        for (std::int32_t j = 1; j <= c.component_count; ++j) {
            c.period(j) = periods[static_cast<std::size_t>(j - 1)];
            c.left_out(j) = false;
        }
    }

    // The series fitted at DT to the waves of COMPONENT_DATA: the whole periods of its highest
    // component and its samples.
    struct Series {
        std::int64_t highest = 0;
        std::int64_t samples = 0;
        // The box's condition: twice the highest component's periods at least half the samples.
        bool meets_the_box() const { return 2 * highest >= samples / 2; }
        double frequency(float dt) const { return static_cast<double>(highest) / (static_cast<double>(samples) * dt); }
    };
    static Series fitted(float dt) {
        const ComponentData& c = COMPONENT_DATA;
        OneBased<float, MAX_COMPONENTS> period = c.period;
        FArray1<std::int32_t> periods(c.component_count, 0);
        std::int32_t samples = 0;
        N_PERIODS(period, c.component_count, dt, c.accuracy, -1.0f, samples, periods);
        Series s;
        s.samples = samples;
        for (std::int32_t j = 1; j <= c.component_count; ++j) s.highest = std::max<std::int64_t>(s.highest, periods(j));
        return s;
    }
    static bool meets_the_box(float dt) { return fitted(dt).meets_the_box(); }

    // The limit the box names for the waves of COMPONENT_DATA at the first time step from a quarter
    // of the shortest period up at which the series meets the box (for a regular wave that quarter
    // itself, where the fit keeps the period as it is).
    static double limit_of_the_box() {
        const ComponentData& c = COMPONENT_DATA;
        float shortest = c.period(1);
        for (std::int32_t j = 2; j <= c.component_count; ++j) shortest = std::min(shortest, c.period(j));
        for (int i = 0; i < 1000; ++i) {
            const float dt = shortest / 4.0f * (1.0f + 1.0E-4f * static_cast<float>(i));
            const Series s = fitted(dt);
            if (s.meets_the_box()) return COARSE_TIME_STEP_LIMIT(static_cast<float>(s.frequency(dt)));
        }
        ADD_FAILURE() << "no series meets the box";
        return 0.0;
    }
};

struct Waves {
    std::vector<float> periods;
    float accuracy;
};

const std::vector<Waves> WAVES = {
    {{0.625f}, 0.001f}, {{0.8f}, 0.001f},  {{0.6667f}, 0.001f}, {{0.8009f}, 0.001f}, {{0.45f}, 0.01f},
    {{1.0f}, 0.05f},    {{2.0f}, 0.3f},    {{0.3f}, 0.002f},    {{0.625f, 2.0f}, 0.001f},
    {{0.7f, 0.6f}, 0.01f}, {{1.0f, 0.99f}, 0.02f}, {{0.77f, 1.3f, 3.1f}, 0.01f}, {{0.5f, 0.52f, 0.55f}, 0.005f},
    {{0.4f, 64.0f}, 0.05f},
};

// The time steps from LIMIT down to a fraction FROM of it, COUNT of them, each below LIMIT.
std::vector<float> steps_below(double limit, double from, int count) {
    std::vector<float> steps;
    for (int i = 0; i < count; ++i) {
        float dt = static_cast<float>(limit * (1.0 - (1.0 - from) * i / count));
        while (!(static_cast<double>(dt) < limit)) dt = std::nextafter(dt, 0.0f);
        steps.push_back(dt);
    }
    return steps;
}

// No time step below the limit makes a series that meets the box: the float just below the limit,
// a close sweep under it and a wide one down to half of it.
TEST_F(CoarseLimit, NoSeriesFittedBelowTheLimitMeetsTheBox) {
    for (const Waves& w : WAVES) {
        SCOPED_TRACE(::testing::PrintToString(w.periods) + " at " + std::to_string(w.accuracy));
        set_waves(w.periods, w.accuracy);
        const double limit = limit_of_the_box();
        ASSERT_GT(limit, 0.0);
        int met = 0;
        for (const float dt : steps_below(limit, 0.999, 400)) met += meets_the_box(dt) ? 1 : 0;
        for (const float dt : steps_below(limit, 0.5, 400)) met += meets_the_box(dt) ? 1 : 0;
        EXPECT_EQ(met, 0);
    }
}

// The limit of a regular wave is sharp: just above it the fit takes the period down to 4 time
// steps (it lies within ACCURACY of them), and the series meets the box; 1/(4 f) for the f of that
// series is the time step itself, so a limit of 1/(4 f) would name a time step that meets it.
TEST_F(CoarseLimit, JustAboveTheLimitOfARegularWaveTheSeriesMeetsTheBox) {
    for (const float period : {0.625f, 0.8f, 0.45f, 1.3f}) {
        for (const float accuracy : {0.001f, 0.01f}) {
            SCOPED_TRACE(std::to_string(period) + " s at " + std::to_string(accuracy));
            set_waves({period}, accuracy);
            const double limit = limit_of_the_box();
            EXPECT_NEAR(limit, (static_cast<double>(period) - accuracy) / 4.0, 1e-12);
            float above = static_cast<float>(limit);
            while (!(static_cast<double>(above) > limit)) above = std::nextafter(above, 1.0f);
            EXPECT_TRUE(meets_the_box(above));
            const float between = static_cast<float>(limit + 0.5 * (period / 4.0 - limit));
            EXPECT_TRUE(meets_the_box(between));
        }
    }
}

// A multi-chromatic wave needs its 2 ACCURACY: 0.4 s beside 0.45 s at ACCURACY 0.01 at a time step
// of 0.0963 s, below (0.4 - 0.01)/4 = 0.0975 s but above (0.4 - 0.02)/4 = 0.095 s, is fitted to a
// series of 32 samples that holds the 0.4 s wave 8 times (0.3852 s, moved by more than ACCURACY),
// which meets the box.
TEST_F(CoarseLimit, AMultiChromaticWaveNeedsTwiceTheAccuracy) {
    set_waves({0.4f, 0.45f}, 0.01f);
    const Series s = fitted(0.0963f);
    EXPECT_EQ(s.samples, 32);
    EXPECT_EQ(s.highest, 8);
    EXPECT_TRUE(s.meets_the_box());
    EXPECT_LT(0.0963, (0.4 - 0.01) / 4.0);
    EXPECT_NEAR(COARSE_TIME_STEP_LIMIT(1.0f), (0.4 - 0.02) / 4.0, 1e-8);
    EXPECT_GT(0.0963, COARSE_TIME_STEP_LIMIT(1.0f));
}

// A spectrum or a record keeps 1/(4 f); the periods of multi-chromatic components left out do not
// count; where the accuracy leaves nothing above 0, no time step ensures it (a limit of 0 or less).
TEST_F(CoarseLimit, TheLimitOfEachKindOfWave) {
    WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
    EXPECT_DOUBLE_EQ(COARSE_TIME_STEP_LIMIT(1.6f), 0.25 / static_cast<double>(1.6f));
    set_waves({60.0f, 2.0f, 0.625f}, 0.001f);
    EXPECT_NEAR(COARSE_TIME_STEP_LIMIT(1.0f), (0.625 - 0.002) / 4.0, 1e-9);
    set_waves({0.625f, 2.0f}, 0.001f);
    COMPONENT_DATA.left_out(1) = true;
    EXPECT_NEAR(COARSE_TIME_STEP_LIMIT(1.0f), (2.0 - 0.002) / 4.0, 1e-9);
    set_waves({0.8f}, 1.0f);
    EXPECT_LE(COARSE_TIME_STEP_LIMIT(1.0f), 0.0);
    set_waves({2.0f, 0.8f}, 0.5f);
    EXPECT_LE(COARSE_TIME_STEP_LIMIT(1.0f), 0.0);
}

}  // namespace
}  // namespace ruvo::test
