// The drawing of directions: single-frequency directions follow the spreading (a chi-square test of
// their histogram against the closed-form distribution, at the 0.1 % level, with fixed seeds), the
// same seed gives the same directions whatever came before, and narrow-band allocation hands out
// every direction once per pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "directions/drawing.hpp"
#include "directions_test_env.hpp"
#include "numerics/random.hpp"

namespace ruvo::test {
namespace {

class Drawing : public DirectionsRun {
protected:
    // N directions, as PREPARE_SPECTRUM asks for them.
    std::vector<float> draw(std::int32_t n) {
        const std::int32_t length = std::max<std::int32_t>(SPREADING_DATA.direction_count, 1);
        if (phi_.extent() != length) {
            phi_.allocate(length, 0.0f);
            perm_.allocate(length, 0);
        }
        FArray2<float> angles(1, 2);
        std::vector<float> out;
        for (std::int32_t r = 1; r <= n; ++r) {
            float scratch = 0.0f;
            out.push_back(GET_FROM_SPREADING("NEW   ", phi_, perm_, length, angles, 1, 2, r, 0.1f, scratch));
        }
        return out;
    }
    FArray1<float> phi_;
    FArray1<std::int32_t> perm_;
};

// Relative angle of an absolute direction around MAIN, in -180..180.
double relative(float direction, float main) {
    double d = static_cast<double>(direction) - static_cast<double>(main);
    while (d > 180.0) d -= 360.0;
    while (d < -180.0) d += 360.0;
    return d;
}

// Pearson's chi-square of the directions in bins of BIN degrees between LOW and HIGH (relative),
// against the closed-form cumulative distribution CUMULATIVE (of degrees).
double chi_square(const std::vector<float>& directions, float main, double low, double high, double bin,
                  const std::function<double(double)>& cumulative) {
    const auto bins = static_cast<std::size_t>(std::lround((high - low) / bin));
    std::vector<double> observed(bins, 0.0);
    for (float d : directions) {
        const double r = relative(d, main);
        EXPECT_GE(r, low - 1.0E-3);
        EXPECT_LE(r, high + 1.0E-3);
        const auto k = std::min(bins - 1, static_cast<std::size_t>(std::max(0.0, (r - low) / bin)));
        observed[k] += 1.0;
    }
    const double total = cumulative(high) - cumulative(low);
    double chi2 = 0.0;
    for (std::size_t k = 0; k < bins; ++k) {
        const double a = low + static_cast<double>(k) * bin;
        const double expected = static_cast<double>(directions.size()) * (cumulative(a + bin) - cumulative(a)) / total;
        chi2 += (observed[k] - expected) * (observed[k] - expected) / expected;
    }
    return chi2;
}

// cos^2 over plus and minus 90 degrees: 18 bins of 10 degrees, 17 degrees of freedom, critical value
// 40.79 at 0.1 %. With borders -30 .. 60: 9 bins, 8 degrees of freedom, 26.12.
TEST_F(Drawing, SingleFrequencyDirectionsFollowTheSpreading) {
    auto cos_m2 = [](double deg) { return (deg * DEG + PI / 2) / PI + std::sin(2 * deg * DEG) / (2 * PI); };
    spreading("COS-M", 2.0f, 90.0f, -90.0f, 90.0f, 0.0f, "SINGLE-FREQUENCY");
    const std::vector<float> all = draw(20000);
    EXPECT_LT(chi_square(all, 0.0f, -90.0, 90.0, 10.0, cos_m2), 40.79);
    for (float d : all) EXPECT_TRUE((d >= 0.0f && d <= 90.0f) || (d >= 270.0f && d <= 360.0f)) << d;

    reset_run_state();
    SetUp();
    spreading("COS-M", 2.0f, 90.0f, -30.0f, 60.0f, 200.0f, "SINGLE-FREQUENCY", 0, 31);
    const std::vector<float> part = draw(20000);
    EXPECT_LT(chi_square(part, 200.0f, -30.0, 60.0, 10.0, cos_m2), 26.12);

    // Normal, sigma 20 degrees, over plus and minus 60: 12 bins, 11 degrees of freedom, 31.26.
    reset_run_state();
    SetUp();
    auto normal = [](double deg) { return 0.5 * std::erfc(-deg / (20.0 * std::sqrt(2.0))); };
    spreading("NORMAL", 20.0f, 180.0f, -60.0f, 60.0f, 90.0f, "SINGLE-FREQUENCY", 0, 5);
    EXPECT_LT(chi_square(draw(20000), 90.0f, -60.0, 60.0, 10.0, normal), 31.26);
}

// The first draw restarts the generator from the spreading's seed: the spectrum's draws before it
// change nothing.
TEST_F(Drawing, TheSameSeedGivesTheSameDirections) {
    spreading("COS-2S", 4.0f, 180.0f, -60.0f, 60.0f, 0.0f, "SINGLE-FREQUENCY", 0, 42);
    const std::vector<float> first = draw(50);

    reset_run_state();
    SetUp();
    std::int32_t other = -7;
    for (int i = 0; i < 333; ++i) RAN3(other);
    spreading("COS-2S", 4.0f, 180.0f, -60.0f, 60.0f, 0.0f, "SINGLE-FREQUENCY", 0, 42);
    EXPECT_EQ(draw(50), first);

    reset_run_state();
    SetUp();
    spreading("COS-2S", 4.0f, 180.0f, -60.0f, 60.0f, 0.0f, "SINGLE-FREQUENCY", 0, 43);
    EXPECT_NE(draw(50), first) << "another seed, other directions";
}

// 30 directions and 100 components: three full passes and ten of a fourth; every pass hands out each
// direction once, in its own order, the five nearest the high border in their own order.
TEST_F(Drawing, NarrowBandHandsOutEveryDirectionOncePerPass) {
    spreading("COS-M", 2.0f, 90.0f, -60.0f, 60.0f, 30.0f, "NARROW-BAND", 30, 9);
    const std::vector<float> all = draw(100);
    std::vector<std::vector<float>> passes;
    for (std::size_t p = 0; p < 3; ++p) passes.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(30 * p), all.begin() + static_cast<std::ptrdiff_t>(30 * p + 30));
    std::vector<float> set(phi_.data(), phi_.data() + 30);
    std::sort(set.begin(), set.end());
    for (const auto& pass : passes) {
        std::vector<float> sorted = pass;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, set);
        // PHI(26 .. 30) keep their order within the pass.
        std::vector<std::size_t> where;
        for (std::int32_t j = 26; j <= 30; ++j)
            where.push_back(static_cast<std::size_t>(std::find(pass.begin(), pass.end(), phi_(j)) - pass.begin()));
        EXPECT_TRUE(std::is_sorted(where.begin(), where.end()));
    }
    EXPECT_NE(passes[0], passes[1]);
    EXPECT_NE(passes[1], passes[2]);
    std::map<float, int> count;
    for (float d : all) ++count[d];
    for (const auto& [direction, n] : count) EXPECT_TRUE(n == 3 || n == 4) << direction << " " << n;
    EXPECT_EQ(count.size(), 30u);
}

// With five directions or fewer no number is drawn: the order of PHI, over and over.
TEST_F(Drawing, NarrowBandOfFiveOrFewerKeepsItsOrder) {
    spreading("COS-M", 0.0f, 90.0f, -40.0f, 40.0f, 0.0f, "NARROW-BAND", 5);
    const std::vector<float> all = draw(12);
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], phi_(static_cast<std::int32_t>(i % 5) + 1)) << i;
    EXPECT_FLOAT_EQ(phi_(1), 320.0f);
    EXPECT_FLOAT_EQ(phi_(5), 40.0f);
}

// Six directions: one random place per pass for PHI(1); the other five keep their order.
TEST_F(Drawing, NarrowBandOfSixDrawsOnePlacePerPass) {
    spreading("COS-M", 0.0f, 90.0f, -50.0f, 50.0f, 0.0f, "NARROW-BAND", 6, 3);
    const std::vector<float> all = draw(6 * 40);
    std::set<std::size_t> places;
    for (std::size_t p = 0; p < 40; ++p) {
        std::vector<float> pass(all.begin() + static_cast<std::ptrdiff_t>(6 * p), all.begin() + static_cast<std::ptrdiff_t>(6 * p + 6));
        const auto first = std::find(pass.begin(), pass.end(), phi_(1));
        ASSERT_NE(first, pass.end());
        places.insert(static_cast<std::size_t>(first - pass.begin()));
        pass.erase(first);
        EXPECT_EQ(pass, (std::vector<float>{phi_(2), phi_(3), phi_(4), phi_(5), phi_(6)}));
    }
    EXPECT_EQ(places.size(), 6u) << "PHI(1) takes every place in 40 passes";
}

}  // namespace
}  // namespace ruvo::test
