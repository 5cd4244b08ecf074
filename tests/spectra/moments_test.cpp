// Spectral moments of sinusoids, and the Hilbert transform of a cosine and the envelope of two.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/fourier.hpp"
#include "spectra/moments.hpp"
#include "spectra_test_env.hpp"
#include "support/error_capture.hpp"

namespace ruvo::test {
namespace {

constexpr int N = 64;           // the series has 2N samples
constexpr float DF = 0.125f;    // Hz

struct WaveComponent {
    int k;       // component: frequency k df
    double a, phi;
};

std::vector<float> series(const std::vector<WaveComponent>& waves, double mean = 0.0, int extra = 6) {
    std::vector<float> x(static_cast<std::size_t>(2 * N + 2 + extra), 0.0f);
    for (int n = 0; n < 2 * N; ++n) {
        double v = mean;
        for (const WaveComponent& w : waves) v += w.a * std::cos(PI * w.k * n / N - w.phi);
        x[static_cast<std::size_t>(n)] = static_cast<float>(v);
    }
    return x;
}

class Moments : public ErrorCaptureRun {
protected:
    std::vector<float> moments(const std::vector<float>& x) {
        REMOVE_VARIABLE("s");
        const std::int32_t orders[] = {0, 2, 1};
        std::vector<float> m(3);
        GET_MOMENTS(m.data(), orders, 3, x.data(), static_cast<std::int32_t>(x.size()), 2 * N, DF);
        return m;
    }
};

TEST_F(Moments, MomentsOfSinusoids) {
    struct Case {
        std::vector<WaveComponent> waves;
        double mean;
    };
    for (const Case& c : {Case{{{5, 0.3, 0.7}}, 0.0}, Case{{{5, 0.3, 0.7}, {20, 0.1, -1.0}}, 2.0},
                          Case{{{1, 1.0, 0.0}, {63, 0.5, 2.0}}, -1.0}}) {
        double m0 = 0, m1 = 0, m2 = 0;
        for (const WaveComponent& w : c.waves) {
            const double f = w.k * static_cast<double>(DF);
            m0 += w.a * w.a / 2;
            m1 += f * w.a * w.a / 2;
            m2 += f * f * w.a * w.a / 2;
        }
        const std::vector<float> x = series(c.waves, c.mean);
        const std::vector<float> m = moments(x);
        EXPECT_NEAR(m[0], m0, 1e-5 * m0);
        EXPECT_NEAR(m[1], m2, 1e-5 * m2);
        EXPECT_NEAR(m[2], m1, 1e-5 * m1);
        EXPECT_EQ(x, series(c.waves, c.mean)) << "the series is not changed";
    }
    // Nothing but a mean, or nothing at all: no moment.
    for (double mean : {0.0, 3.0}) EXPECT_EQ(moments(series({}, mean)), std::vector<float>(3, 0.0f));
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "FR");
}

// A component of less than 0.001 of the largest amplitude does not count.
TEST_F(Moments, NegligibleComponentsDoNotCount) {
    const std::vector<float> m = moments(series({{5, 1.0, 0.0}, {30, 0.0009, 0.0}}));
    EXPECT_NEAR(m[0], 0.5, 1e-6);
}

class Hilbert : public ErrorCaptureRun {
protected:
    std::vector<float> y_ = std::vector<float>(2 * N + 8, 7.0f);
    void hilbert(std::vector<float>& x) {
        HILBERT(x.data(), y_.data(), static_cast<std::int32_t>(x.size()), 2 * N);
    }
};

// A cosine keeps its form without its mean; its quadrature series is the same wave a quarter period
// ahead, so the envelope is its amplitude everywhere.
TEST_F(Hilbert, OfACosine) {
    std::vector<float> x = series({{6, 0.4, 0.3}}, 1.5);
    hilbert(x);
    for (int n = 0; n < 2 * N; ++n) {
        const double t = PI * 6 * n / N - 0.3;
        EXPECT_NEAR(x[static_cast<std::size_t>(n)], 0.4 * std::cos(t), 1e-6);
        EXPECT_NEAR(y_[static_cast<std::size_t>(n)], 0.4 * std::cos(t + PI / 2), 1e-6);
        EXPECT_NEAR(std::hypot(x[static_cast<std::size_t>(n)], y_[static_cast<std::size_t>(n)]), 0.4, 1e-6);
    }
    EXPECT_EQ(FOURIER_REGISTRY.count, 2);
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    EXPECT_EQ(FOURIER_REGISTRY.status[1].str(), "TI");
}

// Two cosines: the envelope of a1 cos(w1 t) + a2 cos(w2 t) is sqrt(a1^2 + a2^2 + 2 a1 a2 cos((w1 - w2) t)).
TEST_F(Hilbert, TheEnvelopeOfTwoCosines) {
    std::vector<float> x = series({{10, 1.0, 0.0}, {12, 0.5, 0.0}});
    hilbert(x);
    for (int n = 0; n < 2 * N; ++n) {
        const double beat = PI * 2 * n / N;
        const double envelope = std::sqrt(1.0 + 0.25 + 2 * 0.5 * std::cos(beat));
        EXPECT_NEAR(std::hypot(x[static_cast<std::size_t>(n)], y_[static_cast<std::size_t>(n)]), envelope, 2e-6) << n;
    }
}

// A constant gives zeros; a negligible component goes; the Nyquist component stays in X only; X is
// cleared beyond its samples.
TEST_F(Hilbert, CleansTheSeries) {
    std::vector<float> x = series({}, 2.0);
    hilbert(x);
    for (int n = 0; n < 2 * N; ++n) {
        EXPECT_EQ(x[static_cast<std::size_t>(n)], 0.0f);
        EXPECT_EQ(y_[static_cast<std::size_t>(n)], 0.0f);
    }
    REMOVE_VARIABLE("spectral_signal-1");
    REMOVE_VARIABLE("spectral_signal-2");
    x = series({{4, 1.0, 0.0}, {9, 0.0009, 0.0}, {N, 0.25, 0.0}});
    hilbert(x);
    for (int n = 0; n < 2 * N; ++n) {
        const double t = PI * 4 * n / N;
        EXPECT_NEAR(x[static_cast<std::size_t>(n)], std::cos(t) + 0.25 * ((n % 2) ? -1 : 1), 1e-6);
        EXPECT_NEAR(y_[static_cast<std::size_t>(n)], -std::sin(t), 1e-6);
    }
    for (std::size_t i = 2 * N; i < x.size(); ++i) EXPECT_EQ(x[i], 0.0f);
}

}  // namespace
}  // namespace ruvo::test
