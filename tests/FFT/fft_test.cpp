// The transform package against a direct DFT in long double, closed forms, the documented factor
// lists and limits, and the stops with their error lines.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "FFT/kernel.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/report.hpp"
#include "platform/run_record.hpp"
#include "platform/units.hpp"
#include "support/error_capture.hpp"
#include "support/random_values.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

using cld = std::complex<long double>;
// Long-double pi for the reference roots, so the direct DFT is far more accurate than the
// single-precision transform under test.
constexpr long double PI_L = std::numbers::pi_v<long double>;

// Lengths 2^a 3^b 5^c up to `limit`, ascending.
std::vector<long long> friendly_lengths(long long limit) {
    // Each triple of exponents gives exactly one product, so no length repeats; 1 is included. For
    // limit 10 the list is 1, 2, 3, 4, 5, 6, 8, 9, 10.
    std::vector<long long> out;
    for (long long a = 1; a <= limit; a *= 2)
        for (long long b = a; b <= limit; b *= 3)
            for (long long c = b; c <= limit; c *= 5) out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
}

using test::random_values;

// Vector index of a signed position (the transform's lengths and positions are signed integers).
std::size_t at(long long i) { return static_cast<std::size_t>(i); }

// Complex value k of interleaved data z.
cld value(const std::vector<float>& z, std::size_t k) { return cld(z[2 * k], z[2 * k + 1]); }

// exp(sign 2 pi i t/n), t = 0..n-1.
std::vector<cld> roots(long long n, int sign) {
    // One table of n roots; dft_bin indexes it by (j k) mod n instead of taking a fresh angle for
    // each term.
    std::vector<cld> root(at(n));
    for (std::size_t t = 0; t < root.size(); ++t) {
        const long double angle = sign * 2.0L * PI_L * static_cast<long double>(t) / n;
        root[t] = cld(std::cos(angle), std::sin(angle));
    }
    return root;
}

// Bin k of the DFT of interleaved data z (n values), with the roots of roots().
cld dft_bin(const std::vector<float>& z, const std::vector<cld>& root, std::size_t k) {
    const std::size_t n = root.size();
    cld sum = 0;
    // Reducing j k mod n keeps the index in the table; at n = 131072 the product j k reaches about
    // 1.7e10, which fits in a 64-bit size_t.
    for (std::size_t j = 0; j < n; ++j) sum += value(z, j) * root[(j * k) % n];
    return sum;
}

// The whole DFT with exp(sign 2 pi i jk/n).
std::vector<cld> dft(const std::vector<float>& z, long long n, int sign) {
    const std::vector<cld> root = roots(n, sign);
    std::vector<cld> out(root.size());
    for (std::size_t k = 0; k < out.size(); ++k) out[k] = dft_bin(z, root, k);
    return out;
}

// Largest deviation of result from reference, relative to the reference's root mean square.
double relative_error(const std::vector<float>& result, const std::vector<cld>& reference, long double scale = 1.0L) {
    // The bar is the worst single bin against the reference's RMS, so one bad bin fails even when
    // the average error is small.
    long double power = 0, worst = 0;
    for (std::size_t k = 0; k < reference.size(); ++k) {
        const cld ref = reference[k] * scale;
        power += std::norm(ref);
        worst = std::max(worst, std::abs(cld(result[2 * k], result[2 * k + 1]) - ref));
    }
    // Dividing by the RMS over reference.size() bins, not by each bin's magnitude, keeps bins near
    // zero from inflating the error.
    return static_cast<double>(worst / std::sqrt(power / reference.size()));
}

// Single-precision rounding grows with the number of passes.
double tolerance(long long n) { return 4e-7 * (std::log2(static_cast<double>(n)) + 2.0); }

// Captures the error lines of a stop in errors_ for has_line.
class FftRun : public test::ErrorCaptureRun {};

// ---- factor lists ----

TEST(FftFactors, DocumentedLists) {
    struct Case {
        long long n;
        std::vector<int> list;
    };
    // Each length with the exact factor list expected, in order; 3600 and 4096 show lists that are
    // not merely sorted factors.
    const Case cases[] = {
        {16, {4, 4}},
        {4096, {4, 4, 4, 4, 4, 4}},
        {3600, {4, 3, 5, 5, 3, 4}},
        {30, {2, 3, 5}},
        {1000, {5, 2, 2, 5, 2, 5}},
        {2048, {4, 4, 2, 2, 2, 4, 4}},
        {19, {19}},
        {7, {7}},
    };
    for (const Case& c : cases) {
        FftFactors f;
        ASSERT_TRUE(FFT_FACTORS(c.n, f)) << c.n;
        EXPECT_EQ(std::vector<int>(f.f.begin(), f.f.begin() + f.count), c.list) << c.n;
    }
    FftFactors f;
    // pmax is checked for two lengths only: 29 for 30 and 2 for the prime 19.
    FFT_FACTORS(30, f);
    EXPECT_EQ(f.pmax, 29);
    FFT_FACTORS(19, f);
    EXPECT_EQ(f.pmax, 2);
}

TEST(FftFactors, FifteenEntriesAtMost) {
    FftFactors f;
    // 2^30 is the largest power of two tried and fills all 15 entries.
    ASSERT_TRUE(FFT_FACTORS(1LL << 30, f));
    EXPECT_EQ(f.count, 15);
    EXPECT_FALSE(FFT_FACTORS(12754584, f));  // 2^3 3^13
    // Every smaller length of the system's form fits, with a work space that fits.
    for (long long n : friendly_lengths(12754583)) {
        // friendly_lengths starts at 1, which is not tried here.
        if (n < 2) continue;
        ASSERT_TRUE(FFT_FACTORS(n, f)) << n;
        EXPECT_LE(f.fmax, 5) << n;
        EXPECT_LE(f.pmax, 29) << n;
    }
}

// ---- transforms against the direct DFT ----

// Runs FFT on interleaved data with SENSE = sign * 2 and compares with the direct DFT (the
// inverse scaled by 1/n).
double transform_error(long long n, int sign, unsigned seed) {
    // Interleaved data: the imaginary pointer is one float past the real one, with one segment and
    // spacing 1.
    std::vector<float> z = random_values(at(2 * n), seed);
    const std::vector<cld> ref = dft(z, n, sign);
    or_stop(FFT(z.data(), z.data() + 1, 1, static_cast<int>(n), 1, 2 * sign));
    return relative_error(z, ref, sign > 0 ? 1.0L / n : 1.0L);
}

TEST_F(FftRun, FriendlyLengthsMatchTheDirectDft) {
    std::vector<long long> lengths = friendly_lengths(500);
    lengths.insert(lengths.end(), {720, 1000, 1024});
    for (long long n : lengths) {
        for (int sign : {-1, 1}) {
            // The seed is the length itself, so every length gets different data.
            EXPECT_LT(transform_error(n, sign, static_cast<unsigned>(n)), tolerance(n)) << "n=" << n << " sign " << sign;
        }
    }
}

TEST_F(FftRun, OtherPrimesAndTheirCompositesMatchTheDirectDft) {
    // Primes 7 to 19 and lengths that mix them with each other or with 2, 3 and 5, such as 425 =
    // 5^2 17 and 171 = 3^2 19.
    for (long long n : {7, 11, 13, 17, 19, 14, 28, 42, 44, 49, 63, 76, 98, 117, 121, 171, 169, 196, 289, 361, 425}) {
        for (int sign : {-1, 1}) {
            EXPECT_LT(transform_error(n, sign, 7u), tolerance(n)) << "n=" << n << " sign " << sign;
        }
    }
}

TEST_F(FftRun, LongLengthsMatchTheDirectDftAtSampledBins) {
    // These lengths are too long for a full O(n^2) reference, so only a few bins are compared;
    // 131072 = 2^17 and 5625 = 3^2 5^4.
    for (long long n : {5625LL, 22500LL, 67500LL, 131072LL}) {
        std::vector<float> z = random_values(at(2 * n), 3u);
        const std::vector<float> original = z;
        or_stop(FFT(z.data(), z.data() + 1, 1, static_cast<int>(n), 1, -2));
        // For n = 5625 this is about 61.2, the expected size of a bin, so the error is measured
        // relative to a typical bin.
        const long double rms = std::sqrt(static_cast<long double>(n) / 1.5L);  // E|Z_k|^2 = n 2/3
        const std::vector<cld> root = roots(n, -1);
        // Bins near both ends and spread across the middle; n/7 and n/3 are integer divisions.
        for (long long k : {1LL, 3LL, n / 7, n / 3, n / 2, n - 1}) {
            const cld ref = dft_bin(original, root, at(k));
            EXPECT_LT(std::abs(value(z, at(k)) - ref) / rms, tolerance(n)) << "n=" << n << " k=" << k;
        }
        // Forward then SENSE 2 must give back the input; the bar is absolute because the inputs
        // are of unit size.
        or_stop(FFT(z.data(), z.data() + 1, 1, static_cast<int>(n), 1, 2));
        double worst = 0;
        for (std::size_t i = 0; i < z.size(); ++i) worst = std::max(worst, double(std::fabs(z[i] - original[i])));
        EXPECT_LT(worst, 2 * tolerance(n)) << "round trip n=" << n;
    }
}

TEST_F(FftRun, ClosedForms) {
    // Two powers of small primes, two mixed lengths and the prime 7.
    for (int n : {8, 15, 96, 125, 7}) {
        const std::size_t size = 2 * static_cast<std::size_t>(n);
        // Impulse at 0: all ones. Impulse at 1: the roots exp(-2 pi i k/n).
        std::vector<float> z(size, 0.0f);
        z[0] = 1.0f;
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        for (std::size_t k = 0; k < at(n); ++k) {
            EXPECT_NEAR(z[2 * k], 1.0f, 1e-6) << n;
            EXPECT_NEAR(z[2 * k + 1], 0.0f, 1e-6) << n;
        }
        std::fill(z.begin(), z.end(), 0.0f);
        // Float 2 is the real part of value 1, so this is the impulse at position 1.
        z[2] = 1.0f;
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        for (std::size_t k = 0; k < at(n); ++k) {
            const double angle = 2 * std::numbers::pi * static_cast<double>(k) / n;
            EXPECT_NEAR(z[2 * k], std::cos(angle), 1e-6) << n << " k " << k;
            EXPECT_NEAR(z[2 * k + 1], -std::sin(angle), 1e-6) << n << " k " << k;
        }
        // A constant (1 + 2i) gives n (1 + 2i) at k = 0 and nothing else; the inverse brings it back.
        for (std::size_t j = 0; j < at(n); ++j) {
            z[2 * j] = 1.0f;
            z[2 * j + 1] = 2.0f;
        }
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        // Every bar scales with n because the bin at 0 is n times the constant.
        EXPECT_NEAR(z[0], n, 1e-5 * n);
        EXPECT_NEAR(z[1], 2.0 * n, 1e-5 * n);
        for (std::size_t k = 1; k < at(n); ++k) EXPECT_NEAR(std::hypot(z[2 * k], z[2 * k + 1]), 0.0, 1e-5 * n) << n;
        // The inverse includes the 1/n factor, so it returns the constant itself, checked to 1e-6.
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, 2));
        for (std::size_t j = 0; j < at(n); ++j) {
            EXPECT_NEAR(z[2 * j], 1.0f, 1e-6);
            EXPECT_NEAR(z[2 * j + 1], 2.0f, 1e-6);
        }
    }
}

TEST_F(FftRun, ParsevalAndRoundTrip) {
    // 3 * 7 * 2 = 42 brings in the radix 7.
    for (int n : {1000, 4096, 5625, 3 * 7 * 2}) {
        std::vector<float> z = random_values(2 * static_cast<std::size_t>(n), 11u);
        const std::vector<float> original = z;
        long double time_power = 0, frequency_power = 0;
        for (float v : z) time_power += static_cast<long double>(v) * v;
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        for (float v : z) frequency_power += static_cast<long double>(v) * v;
        // For the unscaled forward transform the spectral power is n times the time power.
        EXPECT_NEAR(static_cast<double>(frequency_power / n / time_power), 1.0, 1e-5) << n;
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, 2));
        for (std::size_t i = 0; i < z.size(); ++i) ASSERT_NEAR(z[i], original[i], 2 * tolerance(n)) << n;
    }
}

TEST_F(FftRun, LengthOneLeavesTheDataAlone) {
    // SENSE 0, which stops with code 100 for length 8 below, leaves length 1 untouched with no
    // error lines at all.
    for (int sense : {-2, 2, 0}) {
        float z[2] = {0.25f, -3.0f};
        or_stop(FFT(z, z + 1, 1, 1, 1, sense));
        EXPECT_EQ(z[0], 0.25f);
        EXPECT_EQ(z[1], -3.0f);
    }
    EXPECT_TRUE(errors_.empty());
}

// Separate real and imaginary arrays (SENSE +-1), several segments and a spacing: every line of
// the transformed dimension is transformed on its own, the rest stays.
TEST_F(FftRun, SegmentsAndSpacingOnSeparateArrays) {
    // total = 3 * 12 * 4 = 144 floats in each array.
    const int segments = 3, n = 12, spacing = 4, total = segments * n * spacing;
    for (int sign : {-1, 1}) {
        std::vector<float> re = random_values(at(total), 5u), im = random_values(at(total), 6u);
        const std::vector<float> re0 = re, im0 = im;
        // Separate arrays take SENSE +-1, and here a negative segment count; the check below reads
        // three segments, each of n values spaced 4 apart.
        or_stop(FFT(re.data(), im.data(), -segments, n, spacing, sign));
        for (int b = 0; b < segments; ++b) {
            for (int a = 0; a < spacing; ++a) {
                std::vector<float> line(at(2 * n));
                for (int j = 0; j < n; ++j) {
                    // Value j of line a in segment b; for a = 1, j = 2, b = 1 that is 1 + 4 * (2 +
                    // 12) = 57.
                    const std::size_t from = at(a + spacing * (j + n * b));
                    line[at(2 * j)] = re0[from];
                    line[at(2 * j + 1)] = im0[from];
                }
                const std::vector<cld> ref = dft(line, n, sign);
                for (int k = 0; k < n; ++k) {
                    const std::size_t to = at(a + spacing * (k + n * b));
                    const cld want = ref[at(k)] * (sign > 0 ? 1.0L / n : 1.0L);
                    EXPECT_NEAR(re[to], static_cast<double>(want.real()), 1e-5);
                    EXPECT_NEAR(im[to], static_cast<double>(want.imag()), 1e-5);
                }
            }
        }
    }
}

TEST_F(FftRun, InterleavedSegmentsEachTransformed) {
    const int segments = 3, n = 30;
    // 2 * 3 * 30 = 180 floats, the segments back to back, 60 floats each.
    std::vector<float> z = random_values(2 * segments * n, 9u);
    const std::vector<float> z0 = z;
    or_stop(FFT(z.data(), z.data() + 1, segments, n, 1, -2));
    for (int b = 0; b < segments; ++b) {
        // Each segment must equal the DFT of that segment alone.
        const std::vector<float> seg(z0.begin() + 2 * n * b, z0.begin() + 2 * n * (b + 1));
        const std::vector<float> got(z.begin() + 2 * n * b, z.begin() + 2 * n * (b + 1));
        EXPECT_LT(relative_error(got, dft(seg, n, -1)), tolerance(n)) << b;
    }
}

// ---- real series ----

TEST_F(FftRun, RealSeriesTransformAndInverse) {
    // Small lengths, including 1, alongside longer ones and the lengths 7 and 76 that bring in 7
    // and 19.
    for (int n : {1, 2, 3, 4, 5, 8, 9, 30, 45, 64, 250, 360, 7, 76}) {
        const std::size_t samples = 2 * static_cast<std::size_t>(n);
        // 2n real samples packed as n complex values, plus one complex slot for bin n, since the
        // real transform gives bins 0 to n.
        std::vector<float> x = random_values(samples + 2, static_cast<unsigned>(n));
        x[samples] = x[samples + 1] = 0.0f;
        const std::vector<float> x0 = x;
        or_stop(FFT(x.data(), x.data() + 1, 1, n, 1, -2));
        or_stop(REALS(x.data(), x.data() + 1, n, -2));
        long double power = 0, worst = 0;
        for (std::size_t k = 0; k <= at(n); ++k) {
            cld ref = 0;
            for (std::size_t m = 0; m < samples; ++m) {
                // Bin k of the real series of length 2n is a sum of x_m exp(-2 pi i m k / 2n); the
                // index m k mod 2n keeps the angle reduced.
                const long double angle = -PI_L * static_cast<long double>((m * k) % samples) / n;
                ref += static_cast<long double>(x0[m]) * cld(std::cos(angle), std::sin(angle));
            }
            power += std::norm(ref);
            worst = std::max(worst, std::abs(value(x, k) - ref));
        }
        // The RMS is taken over all n + 1 bins, and the tolerance is that of length 2n, the length
        // of the real series.
        EXPECT_LT(static_cast<double>(worst / std::sqrt(power / (n + 1))), tolerance(2 * n)) << n;
        // The imaginary parts of bins 0 and n must be exactly zero.
        EXPECT_EQ(x[1], 0.0f) << n;
        EXPECT_EQ(x[samples + 1], 0.0f) << n;
        // The inverse runs REALS first and then FFT, the reverse of the forward order.
        or_stop(REALS(x.data(), x.data() + 1, n, 2));
        or_stop(FFT(x.data(), x.data() + 1, 1, n, 1, 2));
        for (std::size_t m = 0; m < samples; ++m) ASSERT_NEAR(x[m], x0[m], 2 * tolerance(2 * n)) << n << " m " << m;
    }
}

TEST_F(FftRun, RealSeriesOnSeparateArrays) {
    const int n = 6;
    // n = 6 complex values (12 samples) plus the zeroed slot for bin n.
    std::vector<float> x = random_values(2 * n + 2, 4u);
    x[2 * n] = x[2 * n + 1] = 0.0f;
    // n + 1 entries each, so bin n fits on the separate arrays.
    std::vector<float> re(n + 1), im(n + 1);
    for (std::size_t j = 0; j <= n; ++j) {
        re[j] = x[2 * j];
        im[j] = x[2 * j + 1];
    }
    or_stop(FFT(x.data(), x.data() + 1, 1, n, 1, -2));
    or_stop(REALS(x.data(), x.data() + 1, n, -2));
    // Forward on separate arrays uses SENSE -1 for both calls; the interleaved result above is the
    // reference.
    or_stop(FFT(re.data(), im.data(), 1, n, 1, -1));
    or_stop(REALS(re.data(), im.data(), n, -1));
    for (std::size_t k = 0; k <= n; ++k) {
        EXPECT_NEAR(re[k], x[2 * k], 1e-5);
        EXPECT_NEAR(im[k], x[2 * k + 1], 1e-5);
    }
}

// ---- plans ----

const FftPlan* kept_plan(int n) {
    // The plan kept for length n, or null when none is kept.
    for (const FftPlan& plan : FFT_PLAN_DATA.plans)
        if (plan.n == n) return &plan;
    return nullptr;
}

// A run transforms series of several lengths in turn (a series and its double length): the tables
// of each length are made once, and the results stay those of a fresh start.
TEST_F(FftRun, LengthsUsedInTurnKeepTheirPlans) {
    // n = 2250 and its double 4500, each a real series of twice its length.
    const int n = 2250;
    const std::vector<float> a0 = random_values(2 * n + 2, 1u), b0 = random_values(4 * n + 2, 2u);
    std::vector<float> a = a0, b = b0;
    auto forward = [](std::vector<float>& x, int len) {
        or_stop(FFT(x.data(), x.data() + 1, 1, len, 1, -2));
        or_stop(REALS(x.data(), x.data() + 1, len, -2));
    };
    auto inverse = [](std::vector<float>& x, int len) {
        or_stop(REALS(x.data(), x.data() + 1, len, 2));
        or_stop(FFT(x.data(), x.data() + 1, 1, len, 1, 2));
    };
    forward(a, n);
    const std::vector<float> a_fresh = a;
    // The reset before each fresh result means that result comes from a plan made for its own
    // length, with no other plan kept.
    FFT_PLAN_DATA.reset();
    forward(b, 2 * n);
    const std::vector<float> b_fresh = b;
    a = a0;
    b = b0;
    FFT_PLAN_DATA.reset();
    // Three rounds of forward and inverse on both lengths, each forward result bit-equal to the
    // fresh one.
    for (int round = 0; round < 3; ++round) {
        forward(a, n);
        forward(b, 2 * n);
        EXPECT_EQ(a, a_fresh) << round;
        EXPECT_EQ(b, b_fresh) << round;
        inverse(a, n);
        inverse(b, 2 * n);
        a = a0;
        b = b0;
    }
    // Twelve forward and inverse pairs over the two lengths, yet only one plan made for each
    // length.
    EXPECT_EQ(FFT_PLAN_DATA.plans_made, 2u);
    ASSERT_NE(kept_plan(n), nullptr);
    ASSERT_NE(kept_plan(2 * n), nullptr);
    // The plan for length n must hold a non-empty half_turn table after these transforms.
    EXPECT_FALSE(kept_plan(n)->half_turn.empty());
}

// One length more than the plans kept: the least recently used is dropped, made again when it is
// needed again, and gives the same result.
TEST_F(FftRun, LeastRecentlyUsedPlanIsDropped) {
    std::vector<int> lengths;
    for (long long n : friendly_lengths(1000))
        if (n >= 100 && lengths.size() < MAX_FFT_PLANS + 1) lengths.push_back(static_cast<int>(n));
    const std::vector<float> data = random_values(2000, 8u);
    std::vector<std::vector<float>> first;
    for (int n : lengths) {
        std::vector<float> z(data.begin(), data.begin() + 2 * n);
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        first.push_back(z);
    }
    // After one length more than the limit, only the first used is gone and every one was made
    // exactly once.
    EXPECT_EQ(kept_plan(lengths[0]), nullptr);
    for (std::size_t i = 1; i < lengths.size(); ++i) EXPECT_NE(kept_plan(lengths[i]), nullptr) << lengths[i];
    EXPECT_EQ(FFT_PLAN_DATA.plans_made, lengths.size());

    std::vector<float> z(data.begin(), data.begin() + 2 * lengths[0]);
    // Using the dropped length again makes its plan anew, with a bit-equal result, and drops
    // lengths[1], now the least recently used.
    or_stop(FFT(z.data(), z.data() + 1, 1, lengths[0], 1, -2));
    EXPECT_EQ(z, first[0]);
    EXPECT_EQ(FFT_PLAN_DATA.plans_made, lengths.size() + 1);
    EXPECT_EQ(kept_plan(lengths[1]), nullptr);
    EXPECT_NE(kept_plan(lengths[0]), nullptr);
}

// ---- the two forms of the kernel ----

// On processors with AVX2 the kernel takes four values at once where it can; each value goes
// through the same operations, so both forms give the same bits, for every radix and layout.
TEST_F(FftRun, WideAndNarrowFormsGiveTheSameBits) {
    // Without AVX2 there is only one form to compare.
    if (!fft_kernel::wide_form_available()) GTEST_SKIP() << "the processor has no AVX2";
    std::vector<long long> lengths = friendly_lengths(4000);
    lengths.insert(lengths.end(), {7 * 16, 11 * 32, 13 * 64, 49 * 8, 17 * 16, 19 * 4, 5625, 11250, 65536});
    for (long long n : lengths) {
        const int len = static_cast<int>(n);
        for (int sense : {-2, 2}) {
            std::vector<float> results[2];
            for (bool wide : {false, true}) {
                // The same data go through each form, since the seeds depend only on n.
                FFT_PLAN_DATA.wide_passes = wide;
                std::vector<float> z = random_values(at(2 * n + 2), static_cast<unsigned>(n));
                or_stop(FFT(z.data(), z.data() + 1, 1, len, 1, sense));
                or_stop(REALS(z.data(), z.data() + 1, len, sense));
                std::vector<float> x = random_values(at(2 * n + 2), static_cast<unsigned>(n) + 1u);
                // The real transforms are exercised too, forward or inverse to match the sense,
                // each with the factor 0.25f.
                if (sense < 0) or_stop(REAL_FORWARD(x.data(), len, 0.25f));
                else or_stop(REAL_INVERSE(x.data(), len, 0.25f));
                // Both outputs joined, so one ASSERT_EQ compares every bit of both.
                z.insert(z.end(), x.begin(), x.end());
                results[wide] = z;
            }
            ASSERT_EQ(results[0], results[1]) << "n=" << n << " sense " << sense;
        }
    }
}

// ---- work space ----

TEST_F(FftRun, WorkSpaceIsEmptyAfterEveryTransform) {
    for (int n : {2, 19, 30, 1000, 4096, 3600}) {
        std::vector<float> z = random_values(2 * static_cast<std::size_t>(n), 1u);
        or_stop(FFT(z.data(), z.data() + 1, 1, n, 1, -2));
        // After each transform the stack is back to LNOW 10 with word 1 at 0, for every length
        // tried.
        EXPECT_EQ(WORK_STACK_DATA.lnow(), 10);
        EXPECT_EQ(WORK_STACK_DATA.word(1), 0);
        EXPECT_EQ(WORK_STACK_DATA.word(3), 10);
    }
}

TEST_F(FftRun, StackBlocksAndTheirRelease) {
    // The first block starts just past LNOW, at word 11.
    EXPECT_EQ(or_stop(ISTKGT(5, 3)), 11);
    EXPECT_EQ(WORK_STACK_DATA.lnow(), 17);  // 5 words, then type and back pointer
    EXPECT_EQ(or_stop(ISTKGT(3, 2)), 18);
    // 17 + 3 words + 2 = 22, and word 1 now counts two blocks.
    EXPECT_EQ(WORK_STACK_DATA.lnow(), 22);
    EXPECT_EQ(WORK_STACK_DATA.word(1), 2);
    // Releasing 2 frees both blocks, back to LNOW 10; word 3 keeps 22, the value LNOW had before
    // the release.
    or_stop(ISTKRL(2));
    EXPECT_EQ(WORK_STACK_DATA.lnow(), 10);
    EXPECT_EQ(WORK_STACK_DATA.word(1), 0);
    EXPECT_EQ(WORK_STACK_DATA.word(3), 22);
}

TEST_F(FftRun, OverwrittenBackPointerStopsTheRelease) {
    or_stop(ISTKGT(5, 3));
    // The word at LNOW, the back pointer of the block just taken, is overwritten with 99.
    WORK_STACK_DATA.word(WORK_STACK_DATA.lnow()) = 99;
    // The release stops with an empty stop text and writes the three error lines below.
    EXPECT_STOP_TEXT("", or_stop(ISTKRL(1)));
    EXPECT_TRUE(has_line(" WARNING...POINTER AT ISTAK(LNOW) OVERWRITTEN")) << errors_;
    EXPECT_TRUE(has_line("           DE-ALLOCATION NOT COMPLETED")) << errors_;
    EXPECT_TRUE(has_line(" WARN ADMINISTRATOR")) << errors_;
}

// ---- stops ----

TEST_F(FftRun, ZeroArgumentStopsWithCode100) {
    struct Case {
        int segments, n, spacing, sense;
        const char* line;
    };
    // Each line repeats the four arguments in fields of ten characters after the message; any
    // single zero stops with code 100.
    const Case cases[] = {
        {1, 0, 1, -2, " ERROR - ZERO IN FFT PARAMETERS         1         0         1        -2"},
        {0, 8, 1, -2, " ERROR - ZERO IN FFT PARAMETERS         0         8         1        -2"},
        {1, 8, 0, 2, " ERROR - ZERO IN FFT PARAMETERS         1         8         0         2"},
        {1, 8, 1, 0, " ERROR - ZERO IN FFT PARAMETERS         1         8         1         0"},
    };
    for (const Case& c : cases) {
        errors_.clear();
        std::vector<float> z(16, 1.0f);
        EXPECT_STOP(100, or_stop(FFT(z.data(), z.data() + 1, c.segments, c.n, c.spacing, c.sense)));
        EXPECT_TRUE(has_line(c.line)) << errors_;
    }
}

TEST_F(FftRun, ZeroArgumentOfRealsStopsWithoutCode) {
    for (int n : {0, 8}) {
        errors_.clear();
        // n = 0 with SENSE 2, then n = 8 with SENSE 0: each has exactly one zero argument.
        const int sense = n == 0 ? 2 : 0;
        std::vector<float> z(18, 1.0f);
        EXPECT_STOP_TEXT("", or_stop(REALS(z.data(), z.data() + 1, n, sense)));
        const std::string line = n == 0 ? " ERROR - ZERO IN REALS PARAMETERS         0         2"
                                        : " ERROR - ZERO IN REALS PARAMETERS         8         0";
        EXPECT_TRUE(has_line(line)) << errors_;
        EXPECT_TRUE(has_line(" WARN ADMINISTRATOR")) << errors_;
    }
}

TEST_F(FftRun, TooManyFactorsStopWithoutCode) {
    float z[2] = {0, 0};  // never touched: the length is refused before any work
    EXPECT_STOP_TEXT("", or_stop(FFT(z, z + 1, 1, 12754584, 1, -2)));
    // The length is printed in a field after the message.
    EXPECT_TRUE(has_line(" ERROR - FFT PARAMETER N HAS MORE THAN 15 FACTORS-            12754584")) << errors_;
}

TEST_F(FftRun, PrimeOf23OverflowsTheWorkSpace) {
    // The prime 23 asks for more work space than the stack holds, and the stop names the 104 words
    // it needs.
    std::vector<float> z(46, 1.0f);
    EXPECT_STOP_TEXT("", or_stop(FFT(z.data(), z.data() + 1, 1, 23, 1, -2)));
    EXPECT_TRUE(has_line(" OVERFLOW OF COMMON ARRAY ISTAK --- NEED       104")) << errors_;
    // Words 1-10 of the empty stack, then words LNOW-1 and LNOW (9 and 10).
    EXPECT_TRUE(has_line("     0    10    10   100    10     1     1     1     2     2     2     2")) << errors_;
    EXPECT_TRUE(has_line(" WARN ADMINISTRATOR")) << errors_;
}

}  // namespace
}  // namespace ruvo
