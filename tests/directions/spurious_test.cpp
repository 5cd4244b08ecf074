// The spurious-wave formulas against their criterion, worked out here by hand: a wave of linear
// length L leaving a board of segment width w at the angle theta is spurious when
// L < w (1 + |sin theta|); L from the dispersion relation (2 pi f)^2 = g k tanh(k h).
#include <gtest/gtest.h>

#include <cmath>

#include "directions/spurious.hpp"
#include "directions_test_env.hpp"
#include "support/linear_waves.hpp"

namespace ruvo::test {
namespace {

double wave_length(double f, double depth) { return linear_wave_length(f, depth); }
double frequency_of_length(double l, double depth) { return frequency_of_wave_length(l, depth); }

class Spurious : public DirectionsRun {};

TEST_F(Spurious, LimitFrequencyIsTheOneWhoseWaveLengthIsTheCriticalLength) {
    struct Case {
        float angle;   // radians
        float width;
        float depth;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f}, Case{static_cast<float>(PI / 6), 0.5f, 1.0f},
                          Case{-static_cast<float>(PI / 6), 0.5f, 1.0f}, Case{1.2f, 0.3f, 0.6f},
                          Case{static_cast<float>(PI / 2), 0.5f, 2.0f}}) {
        const double critical = c.width * (1.0 + std::fabs(std::sin(static_cast<double>(c.angle))));
        const double expected = frequency_of_length(critical, c.depth);
        EXPECT_NEAR(F_SPURIOUS(c.angle, c.width, c.depth), expected, 1.0E-5 * expected) << c.angle;
        EXPECT_NEAR(wave_length(F_SPURIOUS(c.angle, c.width, c.depth), c.depth), critical, 1.0E-5) << c.angle;
    }
    // The Part's figures: 1.2495 Hz for one metre at angle 0, 1.4428 Hz for 0.75 m.
    EXPECT_NEAR(F_SPURIOUS(0.0f, 1.0f, 1.0f), 1.2495f, 1.0E-4f);
    EXPECT_NEAR(F_SPURIOUS(static_cast<float>(PI / 6), 0.5f, 1.0f), 1.4428f, 1.0E-4f);
    // The lowest limit of all angles at plus and minus 90 degrees.
    EXPECT_LT(F_SPURIOUS(static_cast<float>(PI / 2), 0.5f, 1.0f), F_SPURIOUS(1.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(F_SPURIOUS(static_cast<float>(PI / 2), 0.5f, 1.0f), F_SPURIOUS(-static_cast<float>(PI / 2), 0.5f, 1.0f));
}

// A component is spurious only when its wave length lies more than 0.0001 m below the critical
// length, and never below 0.01 rad.
TEST_F(Spurious, CriterionWithItsTolerance) {
    const double f = 1.0;
    const double depth = 1.0;
    const double l = wave_length(f, depth);
    const float angle = 0.5f;
    const double factor = 1.0 + std::sin(0.5);
    struct Case {
        double critical_minus_length;
        bool spurious;
    };
    for (const Case& c : {Case{-0.01, false}, Case{0.0, false}, Case{0.00005, false}, Case{0.001, true}, Case{0.1, true}}) {
        const auto width = static_cast<float>((l + c.critical_minus_length) / factor);
        EXPECT_EQ(SPURIOUS(static_cast<float>(f), angle, width, static_cast<float>(depth)), c.spurious)
            << c.critical_minus_length;
        EXPECT_EQ(SPURIOUS(static_cast<float>(f), -angle, width, static_cast<float>(depth)), c.spurious)
            << "the sign of the angle does not count";
    }
    // Almost perpendicular: never spurious, even for a wave far shorter than a segment.
    EXPECT_FALSE(SPURIOUS(5.0f, 0.005f, 2.0f, 1.0f));
    EXPECT_TRUE(SPURIOUS(5.0f, 0.02f, 2.0f, 1.0f));
    // The mean has no wave length to compare.
    EXPECT_FALSE(SPURIOUS(0.0f, 1.0f, 2.0f, 1.0f));
}

TEST_F(Spurious, LargestDirectionFreeOfSpuriousWaves) {
    // 1.0 Hz in 1 m (about 1.56 m) exceeds 0.5 (1 + sin 85): the whole steerable range.
    EXPECT_FLOAT_EQ(SPURIOUS_DIRECTION(1.0f, 0.5f, 1.0f, 5.0f), 85.0f);
    // 1.5 Hz: asin(L / w - 1), about 22.82 degrees.
    const double expected = std::asin(wave_length(1.5, 1.0) / 0.5 - 1.0) * 180.0 / PI;
    EXPECT_NEAR(SPURIOUS_DIRECTION(1.5f, 0.5f, 1.0f, 5.0f), expected, 1.0E-3);
    EXPECT_NEAR(expected, 22.82, 0.01);
    // A wave shorter than a segment, and an arcsine below half a degree, give 0.5.
    EXPECT_FLOAT_EQ(SPURIOUS_DIRECTION(3.0f, 0.5f, 1.0f, 5.0f), 0.5f);
    const double l = wave_length(1.0, 1.0);
    const auto width = static_cast<float>(l / (1.0 + std::sin(0.3 * PI / 180.0)));
    EXPECT_FLOAT_EQ(SPURIOUS_DIRECTION(1.0f, width, 1.0f, 5.0f), 0.5f);
}

}  // namespace
}  // namespace ruvo::test
