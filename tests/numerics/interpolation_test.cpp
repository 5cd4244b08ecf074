#include "numerics/interpolation.hpp"
#include "platform/run_record.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>


namespace ruvo {
namespace {

TEST(Interpolate, StraightLineThroughTwoPointsAlsoOutsideThem) {
    const std::array<float, 2> xx = {1.0f, 3.0f};
    const std::array<float, 2> yy = {10.0f, 20.0f};
    EXPECT_FLOAT_EQ(INTERPOLATE(2.0f, xx, yy), 15.0f);
    EXPECT_FLOAT_EQ(INTERPOLATE(1.0f, xx, yy), 10.0f);
    EXPECT_FLOAT_EQ(INTERPOLATE(3.0f, xx, yy), 20.0f);
    EXPECT_FLOAT_EQ(INTERPOLATE(5.0f, xx, yy), 30.0f);
    EXPECT_FLOAT_EQ(INTERPOLATE(-1.0f, xx, yy), 0.0f);
}

TEST(GetPointer, BracketsAndInterpolatedValues) {
    const std::array<float, 3> t = {1.0f, 2.0f, 4.0f};
    const std::array<float, 3> y = {10.0f, 20.0f, 0.0f};
    struct Case {
        float x;
        int pointer;
        float value;
    };
    const Case cases[] = {
        {0.5f, 0, 10.0f}, {1.0f, 0, 10.0f}, {1.5f, 1, 15.0f}, {2.0f, 2, 20.0f},
        {3.0f, 2, 10.0f}, {4.0f, 4, 0.0f},  {9.0f, 4, 0.0f},
    };
    for (const Case& c : cases) {
        const int i = GET_POINTER(c.x, t, 3);
        EXPECT_EQ(i, c.pointer) << c.x;
        EXPECT_FLOAT_EQ(INTERPOLATE_IN_ARRAY(i, c.x, t, y, 3), c.value) << c.x;
    }
}

TEST(GetPointer, OnePointTable) {
    const std::array<float, 1> t = {2.0f};
    const std::array<float, 1> y = {7.0f};
    EXPECT_EQ(GET_POINTER(1.0f, t, 1), 0);
    EXPECT_EQ(GET_POINTER(3.0f, t, 1), 2);
    EXPECT_EQ(INTERPOLATE_IN_ARRAY(2, 3.0f, t, y, 1), 7.0f);
}

// True when X lies between XX(JLO) and XX(JLO+1) of the table (0 and N being outside it).
bool encloses(const std::vector<float>& xx, int jlo, float x) {
    const int n = static_cast<int>(xx.size());
    const bool ascending = xx.back() > xx.front();
    auto before = [&](float a, float b) { return ascending ? a <= b : a >= b; };
    if (jlo == 0) return before(x, xx.front());
    if (jlo == n) return before(xx.back(), x);
    if (jlo < 0 || jlo > n) return false;
    return before(xx[static_cast<std::size_t>(jlo - 1)], x) && before(x, xx[static_cast<std::size_t>(jlo)]);
}

TEST(Hunt, FindsTheEnclosingIntervalFromEveryGuessInBothOrders) {
    std::vector<float> ascending;
    for (int i = 0; i < 37; ++i) ascending.push_back(0.5f * static_cast<float>(i * i) - 3.0f);
    const std::vector<float> descending(ascending.rbegin(), ascending.rend());
    const int n = static_cast<int>(ascending.size());
    for (const std::vector<float>* table : {static_cast<const std::vector<float>*>(&ascending), &descending}) {
        for (float x = -5.0f; x <= 700.0f; x += 3.7f) {
            for (int guess = -1; guess <= n + 1; ++guess) {
                int jlo = guess;
                HUNT(*table, n, x, jlo);
                EXPECT_TRUE(encloses(*table, jlo, x)) << "x " << x << " guess " << guess << " -> " << jlo;
            }
        }
    }
}

TEST(Hunt, TableValuesAndEndsAreEnclosed) {
    const std::vector<float> xx = {0.0f, 1.0f, 2.0f, 3.0f, 4.0f};
    for (int k = 0; k < 5; ++k) {
        for (int guess : {0, 1, 3, 5, 6}) {
            int jlo = guess;
            HUNT(xx, 5, xx[static_cast<std::size_t>(k)], jlo);
            EXPECT_TRUE(encloses(xx, jlo, xx[static_cast<std::size_t>(k)])) << k << " " << guess << " " << jlo;
        }
    }
    int jlo = 3;
    HUNT(xx, 5, -1.0f, jlo);
    EXPECT_EQ(jlo, 0);
    jlo = 2;
    HUNT(xx, 5, 9.0f, jlo);
    EXPECT_EQ(jlo, 5);
}

class AllowedToUse : public ::testing::Test {
protected:
    void SetUp() override { reset_run_state(); }
    void TearDown() override { reset_run_state(); }
    const std::array<float, 3> t{0.0f, 90.0f, 180.0f};
    const std::array<bool, 2> flags{true, false};
};

TEST_F(AllowedToUse, FlagOfTheIntervalThatHoldsX) {
    std::int32_t interval = 0;
    EXPECT_TRUE(ALLOWEDTOUSE(45.0f, t, flags, 3, interval));
    EXPECT_FALSE(ALLOWEDTOUSE(90.0f, t, flags, 3, interval));
    EXPECT_TRUE(ALLOWEDTOUSE(-10.0f, t, flags, 3, interval));
    EXPECT_FALSE(ALLOWEDTOUSE(179.0f, t, flags, 3, interval));
}

TEST_F(AllowedToUse, AtOrBeyondTheLastBorderTheLastIntervalIsUsedAgain) {
    std::int32_t interval = 0;
    EXPECT_TRUE(ALLOWEDTOUSE(10.0f, t, flags, 3, interval));
    EXPECT_TRUE(ALLOWEDTOUSE(180.0f, t, flags, 3, interval));
    EXPECT_FALSE(ALLOWEDTOUSE(100.0f, t, flags, 3, interval));
    EXPECT_FALSE(ALLOWEDTOUSE(200.0f, t, flags, 3, interval));
}

TEST_F(AllowedToUse, AFirstCallAtTheLastBorderTakesTheLastInterval) {
    std::int32_t interval = 0;
    EXPECT_FALSE(ALLOWEDTOUSE(180.0f, t, flags, 3, interval));
}

TEST_F(AllowedToUse, EachCallerKeepsItsOwnPreviousInterval) {
    const std::array<float, 4> borders{0.0f, 1.0f, 2.0f, 3.0f};
    const std::array<bool, 3> three{false, true, false};
    std::int32_t first = 0, second = 0;
    EXPECT_TRUE(ALLOWEDTOUSE(1.5f, borders, three, 4, first));
    EXPECT_EQ(first, 2);
    EXPECT_FALSE(ALLOWEDTOUSE(200.0f, t, flags, 3, second));  // a first call beyond the end: the last interval
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(ALLOWEDTOUSE(45.0f, t, flags, 3, second));
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(ALLOWEDTOUSE(3.0f, borders, three, 4, first));  // interval 2 again, not the other table's 1
    EXPECT_EQ(first, 2);
}

TEST(Spline, ClampedSplineReproducesACubic) {
    auto p = [](float x) { return 1.0f - 2.0f * x + 0.5f * x * x * x; };
    auto dp = [](float x) { return -2.0f + 1.5f * x * x; };
    const std::vector<float> x = {-2.0f, -1.2f, 0.0f, 0.5f, 1.7f, 3.0f};
    std::vector<float> y;
    for (float v : x) y.push_back(p(v));
    std::vector<float> y2(x.size()), u(x.size());
    const int n = static_cast<int>(x.size());
    SPLINE(x, y, n, dp(x.front()), dp(x.back()), y2, u);
    for (float v = -2.0f; v <= 3.0f; v += 0.125f) {
        float s = 0.0f;
        SPLINT(x, y, y2, n, v, s);
        EXPECT_NEAR(s, p(v), 2.0e-5f * (1.0f + std::fabs(p(v)))) << v;
    }
}

TEST(Spline, NaturalEndsHaveZeroSecondDerivativeAndPassThroughThePoints) {
    const std::vector<float> x = {0.0f, 1.0f, 2.5f, 3.0f};
    const std::vector<float> y = {1.0f, -1.0f, 2.0f, 0.5f};
    std::vector<float> y2(4), u(4);
    SPLINE(x, y, 4, 1.0e30f, 1.0e30f, y2, u);
    EXPECT_EQ(y2[0], 0.0f);
    EXPECT_EQ(y2[3], 0.0f);
    for (std::size_t i = 0; i < 4; ++i) {
        float s = 0.0f;
        SPLINT(x, y, y2, 4, x[i], s);
        EXPECT_NEAR(s, y[i], 1.0e-6f) << i;
    }
}

}  // namespace
}  // namespace ruvo
