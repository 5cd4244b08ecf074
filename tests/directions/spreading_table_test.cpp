// The cumulative spreading table against the integrals of the spreading functions in closed form,
// its border values, the inverse lookup, the narrow-band directions and the refusal of borders
// between which the table holds no probability.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "directions/spreading_table.hpp"
#include "directions_test_env.hpp"
#include "model/spectrum_records.hpp"

namespace ruvo::test {
namespace {

// The difference of two directions on the circle, degrees.
float circular(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class SpreadingTable : public DirectionsRun {
protected:
    // The table against the closed form CUMULATIVE (of the angle in radians, 0 at -range, 1 at
    // +range) at all 101 points.
    static void expect_table(const std::function<double(double)>& cumulative, double tolerance) {
        const SpreadingData& s = SPREADING_DATA;
        for (std::int32_t i = 1; i <= SPREADING_TABLE_POINTS; ++i) {
            const double theta = (-s.angle_range + (i - 1) * 2.0 * s.angle_range / 100.0) * DEG;
            EXPECT_NEAR(s.cumulative(i), cumulative(theta), tolerance) << "point " << i;
        }
    }
};

TEST_F(SpreadingTable, CosM2AgainstItsIntegral) {
    spreading("COS-M", 2.0f, 90.0f, -90.0f, 90.0f);
    NORMALIZED_DISTRIBUTION(COSM);
    expect_table([](double t) { return (t + PI / 2) / PI + std::sin(2 * t) / (2 * PI); }, 2.0E-6);
    EXPECT_NEAR(SPREADING_DATA.cumulative(26), 0.0908, 1.0E-4);
    EXPECT_NEAR(SPREADING_DATA.cumulative(76), 0.9092, 1.0E-4);
    EXPECT_EQ(SPREADING_DATA.cumulative_low, 0.0f);
    EXPECT_EQ(SPREADING_DATA.cumulative_high, 1.0f);
    EXPECT_NEAR(GET_CUMULATIVE(0.5f), 0.0f, 1.0E-3f);
    EXPECT_FLOAT_EQ(SPREADING_DATA.class_width, 1.8f);
}

TEST_F(SpreadingTable, Cos2s1AgainstItsIntegral) {
    spreading("COS-2S", 1.0f, 180.0f, -180.0f, 180.0f);
    NORMALIZED_DISTRIBUTION(COS2S);
    expect_table([](double t) { return (t + PI + std::sin(t)) / (2 * PI); }, 2.0E-6);
    // The same values as cos-m 2 at -90 and +90 degrees.
    EXPECT_NEAR(SPREADING_DATA.cumulative(26), 0.0908, 1.0E-4);
    EXPECT_NEAR(SPREADING_DATA.cumulative(76), 0.9092, 1.0E-4);
}

TEST_F(SpreadingTable, NormalAgainstTheErrorFunction) {
    spreading("NORMAL", 30.0f, 180.0f, -180.0f, 180.0f);
    NORMALIZED_DISTRIBUTION(NORMAL);
    const double sigma = 30.0 * DEG;
    auto phi = [&](double t) { return 0.5 * std::erfc(-t / (sigma * std::sqrt(2.0))); };
    expect_table([&](double t) { return (phi(t) - phi(-PI)) / (phi(PI) - phi(-PI)); }, 2.0E-6);
}

// USER: 0.5 beta / cosh(beta theta)^2 integrates to 0.5 tanh(beta theta); beta from the band and
// the peak frequency.
TEST_F(SpreadingTable, UserSpreadingAndItsBeta) {
    struct Case {
        std::int32_t first, last;
        float df, peak;
        double beta;
    };
    const double x9 = std::pow(0.9, static_cast<double>(1.3f));
    const std::vector<Case> cases = {
        {11, 11, 0.1f, 1.0f, 2.28},
        {10, 12, 0.1f, 1.0f, std::min(2.4 * x9, 2.28 / std::pow(1.1, static_cast<double>(1.3f)))},
        {2, 40, 0.1f, 1.0f, 1.24},
        {1, 11, 0.1f, 1.0f, 1.24},
        {11, 11, 0.1f, -1.0f, 1.24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " fp " + std::to_string(c.peak));
        reset_run_state();
        SetUp();
        grid(c.first, c.last, c.df);
        SPECTRUM_DATA.peak_frequency = c.peak;
        spreading("USER", 0.0f, 180.0f, -180.0f, 180.0f);
        NORMALIZED_DISTRIBUTION(USERSPRD);
        EXPECT_NEAR(DRAWING_DATA.user_beta, c.beta, 1.0E-6);
        const double b = c.beta;
        expect_table([b](double t) { return (std::tanh(b * t) + std::tanh(b * PI)) / (2 * std::tanh(b * PI)); }, 2.0E-6);
    }
    EXPECT_NEAR(cases[1].beta, 2.01, 0.01);
}

// s = 0 and m = 0: uniform spreading, the lookup linear in the probability between the borders.
TEST_F(SpreadingTable, UniformSpreadingLooksUpLinearly) {
    for (const char* method : {"COS-M", "COS-2S"}) {
        spreading(method, 0.0f, 90.0f, -30.0f, 60.0f);
        NORMALIZED_DISTRIBUTION(std::string(method) == "COS-M" ? COSM : COS2S);
        for (int k = 0; k <= 20; ++k) {
            const float p = static_cast<float>(k) / 20.0f;
            EXPECT_NEAR(GET_CUMULATIVE(p), -30.0f + 90.0f * p, 2.0E-3f) << method << " " << p;
        }
    }
}

// Border values: on a class border the table point itself, inside a class the straight line.
TEST_F(SpreadingTable, BorderValues) {
    spreading("COS-M", 2.0f, 90.0f, -45.0f, 45.0f);
    NORMALIZED_DISTRIBUTION(COSM);
    const SpreadingData& s = SPREADING_DATA;
    EXPECT_EQ(s.cumulative_low, s.cumulative(26));
    EXPECT_EQ(s.cumulative_high, s.cumulative(76));
    spreading("COS-M", 2.0f, 90.0f, -44.1f, 46.0f);
    NORMALIZED_DISTRIBUTION(COSM);
    EXPECT_NEAR(s.cumulative_low, s.cumulative(26) + 0.5f * (s.cumulative(27) - s.cumulative(26)), 1.0E-6f);
    EXPECT_NEAR(s.cumulative_high, s.cumulative(76) + (1.0f / 1.8f) * (s.cumulative(77) - s.cumulative(76)), 1.0E-6f);
    // The lookup inverts the table between the borders: its ends are the borders.
    spreading("COS-M", 2.0f, 90.0f, -30.0f, 30.0f);
    NORMALIZED_DISTRIBUTION(COSM);
    EXPECT_NEAR(GET_CUMULATIVE(0.0f), -30.0f, 1.0E-3f);
    EXPECT_NEAR(GET_CUMULATIVE(1.0f), 30.0f, 1.0E-3f);
    auto closed = [](double deg) { return (deg * DEG + PI / 2) / PI + std::sin(2 * deg * DEG) / (2 * PI); };
    for (int k = 1; k < 10; ++k) {
        const double p = k / 10.0;
        const double wanted = closed(-30.0) + p * (closed(30.0) - closed(-30.0));
        // Within the accuracy of the straight line in a class of 1.8 degrees.
        EXPECT_NEAR(closed(GET_CUMULATIVE(static_cast<float>(p))), wanted, 5.0E-5) << p;
    }
}

// Where the table holds little probability, every direction still lies within the borders.
TEST_F(SpreadingTable, LookupsStayWithinTheBorders) {
    spreading("COS-M", 50.0f, 90.0f, 30.0f, 40.0f);
    NORMALIZED_DISTRIBUTION(COSM);
    float last = 30.0f;
    for (int k = 0; k <= 1000; ++k) {
        const float direction = GET_CUMULATIVE(static_cast<float>(k) / 1000.0f);
        EXPECT_GE(direction, 30.0f);
        EXPECT_LE(direction, 40.0f);
        EXPECT_GE(direction, last) << "in order of probability";
        last = direction;
    }
}

// Borders between which the table holds (almost) no probability cannot place a direction there.
TEST_F(SpreadingTable, BordersWithoutProbabilityAreRefused) {
    spreading("COS-M", 50.0f, 90.0f, 60.0f, 80.0f, 10.0f);
    EXPECT_EQ(stop_box([] { NORMALIZED_DISTRIBUTION(COSM); }),
              (BoxLines{"", "The spreading function gives (almost) no waves", "between the direction borders:",
                        "    low border :  70.000", "   high border :  90.000", "",
                        "Choose other borders or another spreading parameter.", "", "Please correct"}));
}

TEST_F(SpreadingTable, NarrowBandDirections) {
    struct Case {
        std::int32_t count;
        float main, low, high;
        std::vector<float> directions;
    };
    const std::vector<Case> cases = {
        {2, 0.0f, -30.0f, 30.0f, {330.0f, 30.0f}},
        {3, 0.0f, -30.0f, 30.0f, {330.0f, 0.0f, 30.0f}},
        {1, 20.0f, -30.0f, 30.0f, {50.0f}},
        {3, 350.0f, -10.0f, 20.0f, {340.0f, 355.0f, 10.0f}},
    };
    for (const Case& c : cases) {
        spreading("COS-M", 0.0f, 90.0f, c.low, c.high, c.main);
        SPREADING_DATA.direction_count = c.count;
        FArray1<float> phi(c.count);
        ININARBA(COSM, phi, c.count);
        for (std::int32_t i = 1; i <= c.count; ++i)
            EXPECT_LT(circular(phi(i), c.directions[static_cast<std::size_t>(i - 1)]), 2.0E-3f)
                << c.count << " " << c.main << " " << i << ": " << phi(i);
    }
    // Symmetric function and borders: the middle direction is the median, the main angle.
    spreading("COS-M", 2.0f, 90.0f, -40.0f, 40.0f, 100.0f);
    SPREADING_DATA.direction_count = 3;
    FArray1<float> phi(3);
    ININARBA(COSM, phi, 3);
    EXPECT_NEAR(phi(2), 100.0f, 1.0E-3f);
}

// The seed is made negative, so the first draw restarts the generator from it.
TEST_F(SpreadingTable, InitialisationRestartsFromTheSeed) {
    spreading("COS-M", 2.0f, 90.0f, -90.0f, 90.0f);
    SPREADING_DATA.allocation = "SINGLE-FREQUENCY";
    SPREADING_DATA.spreading_seed = 17;
    FArray1<float> phi(1);
    INITIALIZE_SPREADING(phi, 1);
    EXPECT_EQ(SPREADING_DATA.spreading_seed, -17);
    EXPECT_EQ(SPREADING_DATA.cumulative(SPREADING_TABLE_POINTS), 1.0f);
}

}  // namespace
}  // namespace ruvo::test
