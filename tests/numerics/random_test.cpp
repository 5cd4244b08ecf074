#include "numerics/random.hpp"
#include "platform/run_record.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>


namespace ruvo {
namespace {

class Random : public ::testing::Test {
protected:
    void SetUp() override { reset_run_state(); }
    void TearDown() override { reset_run_state(); }

    // COUNT draws after a restart from SEED (made negative, as callers restart the sequence).
    static std::vector<float> stream(std::int32_t seed, int count) {
        std::int32_t s = seed > 0 ? -seed : seed;
        std::vector<float> out;
        for (int i = 0; i < count; ++i) out.push_back(RAN3(s));
        return out;
    }
};

// Whole numbers of the subtractive generator worked out separately for a few seeds.
TEST_F(Random, KnownStreams) {
    struct Case {
        std::int32_t seed;
        std::int64_t first[3];
    };
    const Case cases[] = {
        {0, {533923850, 323008803, 401103978}},
        {-1, {298227348, 715119168, 33021107}},
        {-4711, {167702928, 554938318, 362698697}},
    };
    for (const Case& c : cases) {
        reset_run_state();
        std::int32_t seed = c.seed;
        for (std::int64_t u : c.first) {
            EXPECT_EQ(RAN3(seed), static_cast<float>(u) * 1.0e-9f) << c.seed;
        }
    }
    EXPECT_EQ(stream(-4711, 100)[99], static_cast<float>(292025263) * 1.0e-9f);
}

TEST_F(Random, EachDrawIsTheDifferenceOfTheDraws55And24Before) {
    // u(n) = u(n-55) - u(n-24) modulo 1, up to the rounding of the single-precision results.
    const std::vector<float> u = stream(-31415, 2000);
    for (std::size_t n = 55; n < u.size(); ++n) {
        double d = static_cast<double>(u[n - 55]) - static_cast<double>(u[n - 24]);
        if (d < 0.0) d += 1.0;
        const double gap = std::fabs(d - static_cast<double>(u[n]));
        EXPECT_LT(std::min(gap, 1.0 - gap), 2.0e-7) << n;
    }
}

TEST_F(Random, EqualSeedsGiveEqualStreamsAndTheSeedBecomesOne) {
    std::int32_t seed = -4711;
    const float first = RAN3(seed);
    EXPECT_EQ(seed, 1);
    std::vector<float> a = {first};
    for (int i = 0; i < 999; ++i) a.push_back(RAN3(seed));
    EXPECT_EQ(seed, 1);
    EXPECT_EQ(stream(-4711, 1000), a);
    EXPECT_NE(stream(-4712, 1000), a);
}

TEST_F(Random, APositiveSeedStartsOnlyTheFirstSequenceOfARun) {
    std::int32_t seed = 4711;
    const float first = RAN3(seed);   // first call of the run: the table is built from |SEED|
    EXPECT_EQ(seed, 1);
    EXPECT_EQ(first, stream(-4711, 1)[0]);
    // Later positive seeds continue the sequence.
    reset_run_state();
    std::int32_t s1 = -99;
    const std::vector<float> continued = {RAN3(s1), RAN3(s1)};
    std::int32_t other = 12345;
    const float third = RAN3(other);
    EXPECT_EQ(other, 12345);
    EXPECT_EQ(third, stream(-99, 3)[2]);
    EXPECT_EQ(continued[1], stream(-99, 2)[1]);
}

TEST_F(Random, ASeedOfZeroOnTheFirstCallStartsFromTheSeedConstant) {
    std::int32_t seed = 0;
    std::vector<float> a;
    for (int i = 0; i < 200; ++i) a.push_back(RAN3(seed));
    EXPECT_EQ(seed, 1);
    // |SEED| enters only through S0 - |SEED| modulo 1.0E9.
    EXPECT_EQ(stream(-1000000000, 200), a);
}

TEST_F(Random, SeedsAboveTheSeedConstantAreReducedIntoRange) {
    // S0 - |SEED| is congruent for these pairs, so the streams are equal, and every draw is in [0, 1).
    const std::int32_t pairs[][2] = {{-5, -1000000005}, {-161803399, -1161803399}, {-200000000, -1200000000}};
    for (const auto& p : pairs) {
        const std::vector<float> a = stream(p[0], 500);
        EXPECT_EQ(stream(p[1], 500), a) << p[0];
        for (float u : a) {
            EXPECT_GE(u, 0.0f);
            EXPECT_LT(u, 1.0f);
        }
    }
    for (std::int32_t seed : {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        for (float u : stream(seed, 500)) {
            EXPECT_GE(u, 0.0f);
            EXPECT_LT(u, 1.0f);
        }
    }
}

TEST_F(Random, DrawsAreUniformOnTheUnitInterval) {
    constexpr int COUNT = 1000000;
    constexpr int BINS = 20;
    std::int32_t seed = -123;
    double sum = 0.0, sum2 = 0.0, lag = 0.0;
    std::vector<int> bins(BINS, 0);
    float previous = 0.0f;
    for (int i = 0; i < COUNT; ++i) {
        const float u = RAN3(seed);
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
        sum += u;
        sum2 += static_cast<double>(u) * u;
        lag += (static_cast<double>(u) - 0.5) * (static_cast<double>(previous) - 0.5);
        previous = u;
        ++bins[static_cast<std::size_t>(u * BINS)];
    }
    const double mean = sum / COUNT;
    const double variance = sum2 / COUNT - mean * mean;
    // Five standard errors.
    EXPECT_NEAR(mean, 0.5, 5.0 * std::sqrt(1.0 / 12.0 / COUNT));
    EXPECT_NEAR(variance, 1.0 / 12.0, 5.0 * std::sqrt(1.0 / 180.0 / COUNT));
    EXPECT_NEAR(lag / COUNT / (1.0 / 12.0), 0.0, 5.0 / std::sqrt(COUNT));
    double chi2 = 0.0;
    const double expected = static_cast<double>(COUNT) / BINS;
    for (int b : bins) chi2 += (b - expected) * (b - expected) / expected;
    EXPECT_LT(chi2, 43.8);   // 19 degrees of freedom, 0.1 % level
}

TEST_F(Random, TheLargestWholeNumbersStayBelowOne) {
    // Set the table so that the next draw is 999999999, which in single precision rounds to 1.0E9.
    std::int32_t seed = -1;
    RAN3(seed);
    RandomData& r = RANDOM_DATA;
    const int j1 = r.j1 % RAN3_TABLE_SIZE + 1;
    const int j2 = r.j2 % RAN3_TABLE_SIZE + 1;
    r.table(j1) = 999999999;
    r.table(j2) = 0;
    const float u = RAN3(seed);
    EXPECT_LT(u, 1.0f);
    EXPECT_GT(u, 0.9999999f);
}

TEST_F(Random, Cnor2GivesStandardNormalPairs) {
    constexpr int COUNT = 200000;
    std::int32_t seed = -2024;
    double sr = 0.0, si = 0.0, srr = 0.0, sii = 0.0, sri = 0.0;
    int beyond_two = 0;
    for (int i = 0; i < COUNT; ++i) {
        const std::complex<float> z = CNOR2(seed);
        const double re = z.real(), im = z.imag();
        ASSERT_TRUE(std::isfinite(re) && std::isfinite(im));
        sr += re;
        si += im;
        srr += re * re;
        sii += im * im;
        sri += re * im;
        if (std::fabs(re) > 2.0) ++beyond_two;
    }
    const double n = COUNT;
    const double tolerance_mean = 5.0 / std::sqrt(n);
    const double tolerance_variance = 5.0 * std::sqrt(2.0 / n);
    EXPECT_NEAR(sr / n, 0.0, tolerance_mean);
    EXPECT_NEAR(si / n, 0.0, tolerance_mean);
    EXPECT_NEAR(srr / n, 1.0, tolerance_variance);
    EXPECT_NEAR(sii / n, 1.0, tolerance_variance);
    EXPECT_NEAR(sri / n, 0.0, tolerance_mean);
    // P(|X| > 2) = 1 - erf(2/sqrt 2) = 0.0455.
    const double p2 = std::erfc(2.0 / std::sqrt(2.0));
    EXPECT_NEAR(beyond_two / n, p2, 5.0 * std::sqrt(p2 * (1.0 - p2) / n));
}

TEST_F(Random, Cnor2IsBoxMullerOnTwoConsecutiveDraws) {
    const std::vector<float> u = stream(-77, 6);
    std::int32_t seed = -77;
    for (int pair = 0; pair < 3; ++pair) {
        const std::complex<float> z = CNOR2(seed);
        const double r = std::sqrt(-2.0 * std::log(static_cast<double>(u[static_cast<std::size_t>(2 * pair)])));
        const double theta = 2.0 * std::numbers::pi * u[static_cast<std::size_t>(2 * pair + 1)];
        EXPECT_NEAR(z.real(), r * std::cos(theta), 1.0e-5 * (1.0 + r)) << pair;
        EXPECT_NEAR(z.imag(), r * std::sin(theta), 1.0e-5 * (1.0 + r)) << pair;
    }
    // Exactly two draws per pair: the next uniform number is the seventh of the stream.
    const float next = RAN3(seed);
    EXPECT_EQ(next, stream(-77, 7)[6]);
}

TEST_F(Random, Cnor2KeepsAZeroDrawFinite) {
    std::int32_t seed = -5;
    RAN3(seed);
    RandomData& r = RANDOM_DATA;
    const int j1 = r.j1 % RAN3_TABLE_SIZE + 1;
    const int j2 = r.j2 % RAN3_TABLE_SIZE + 1;
    r.table(j1) = 1234;
    r.table(j2) = 1234;   // the next draw is exactly 0
    const std::complex<float> z = CNOR2(seed);
    EXPECT_TRUE(std::isfinite(z.real()));
    EXPECT_TRUE(std::isfinite(z.imag()));
    EXPECT_GT(std::abs(z), 10.0f);
}

// The Park-Miller sequence from state 1 is the standard library's minstd_rand with its default
// seed, whose 10000th value the C++ standard gives as 399268537; the draw is the state / 2^31. A new
// run starts the sequence again.
TEST_F(Random, ParkMillerKnownValues) {
    EXPECT_EQ(PARK_MILLER(), static_cast<float>(48271.0 / 2147483648.0));
    EXPECT_EQ(PARK_MILLER_DATA.state, 48271);
    std::minstd_rand reference;
    reference.discard(1);
    for (int k = 2; k <= 10000; ++k) {
        const float u = PARK_MILLER();
        const std::uint_fast32_t expected = reference();
        ASSERT_EQ(PARK_MILLER_DATA.state, static_cast<std::int64_t>(expected)) << k;
        ASSERT_EQ(u, static_cast<float>(static_cast<double>(expected) / 2147483648.0)) << k;
    }
    EXPECT_EQ(PARK_MILLER_DATA.state, 399268537);
    reset_run_state();
    EXPECT_EQ(PARK_MILLER(), static_cast<float>(48271.0 / 2147483648.0));
}

// States whose quotient rounds to 1.0 give the largest single below 1.
TEST_F(Random, ParkMillerStaysBelowOne) {
    PARK_MILLER_DATA.state = 1;
    // The state before 2^31 - 2: (2^31 - 2) / 48271 modulo 2^31 - 1, through the inverse of 48271,
    // 48271^(m - 2) modulo the prime m.
    std::int64_t inverse = 1;
    for (std::int64_t e = PARK_MILLER_MODULUS - 2, b = PARK_MILLER_MULTIPLIER; e > 0; e >>= 1, b = b * b % PARK_MILLER_MODULUS)
        if (e & 1) inverse = inverse * b % PARK_MILLER_MODULUS;
    PARK_MILLER_DATA.state = (PARK_MILLER_MODULUS - 1) * inverse % PARK_MILLER_MODULUS;
    const float u = PARK_MILLER();
    EXPECT_EQ(PARK_MILLER_DATA.state, PARK_MILLER_MODULUS - 1);
    EXPECT_LT(u, 1.0f);
    EXPECT_EQ(u, std::nextafter(1.0f, 0.0f));
}

}  // namespace
}  // namespace ruvo
