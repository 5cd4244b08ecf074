/*
 * Turns a real series into interleaved complex Fourier components with FOURIER and works on them.
 * GET_MOMENTS sums weighted squared half amplitudes of a zero-padded copy, giving one moment per
 * requested order. HILBERT works in place: it drops the mean and the small components, builds the
 * quadrature spectrum in Y, and transforms both arrays back to time.
 */
#include "spectra/moments.hpp"

#include <cmath>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "numerics/fourier.hpp"

namespace ruvo {
namespace {

constexpr float NEGLIGIBLE = 0.001f;   // of the largest amplitude

// Component K of the interleaved spectrum keeps its real part at 2K and its imaginary part at
// 2K+1.
float magnitude(const float* x, std::int32_t k) { return std::hypot(x[2 * k], x[2 * k + 1]); }

}  // namespace

void GET_MOMENTS(float* moments, const std::int32_t* orders, std::int32_t count, const float* series,
                 std::int32_t NDIM, std::int32_t n, float df) {
    // The copy has room for NDIM values and is zero past the n samples, so SERIES itself is never
    // written.
    std::vector<float> s(static_cast<std::size_t>(NDIM > n ? NDIM : n), 0.0f);
    for (std::int32_t i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = series[i];
    const std::int32_t half = n / 2;
    or_stop(FOURIER(s.data(), NDIM, half, TIME_TO_FREQUENCY, "s", "GET_MOMENTS"));

    std::vector<float> a(static_cast<std::size_t>(half > 0 ? half : 0));
    float largest = 0.0f;
    // The largest amplitude includes k = 0, the mean, so a large mean raises the level that the
    // other components must pass.
    for (std::int32_t k = 0; k < half; ++k) {
        const float re = 0.5f * s[static_cast<std::size_t>(2 * k)];
        const float im = 0.5f * s[static_cast<std::size_t>(2 * k + 1)];
        a[static_cast<std::size_t>(k)] = std::sqrt(re * re + im * im);
        if (a[static_cast<std::size_t>(k)] > largest) largest = a[static_cast<std::size_t>(k)];
    }
    const float level = NEGLIGIBLE * largest;
    for (std::int32_t j = 0; j < count; ++j) {
        double sum = 0.0;
        for (std::int32_t k = 1; k < half; ++k) {
            const float ak = a[static_cast<std::size_t>(k)];
            // Written as a negated test, so amplitudes equal to the level, and NaN, are both
            // skipped.
            if (!(ak > level)) continue;
            const float f = static_cast<float>(k) * df;
            sum += static_cast<double>(std::pow(f, orders[j])) * static_cast<double>(ak) * static_cast<double>(ak);
        }
        moments[j] = static_cast<float>(2.0 * sum);
    }
}

void HILBERT(float* x, float* y, std::int32_t NDIM, std::int32_t n) {
    const std::int32_t half = n / 2;
    for (std::int32_t i = n; i < NDIM; ++i) x[i] = 0.0f;
    or_stop(FOURIER(x, NDIM, half, TIME_TO_FREQUENCY, "spectral_signal-1", "HILBERT"));
    // Zeroing component 0 removes the mean before the threshold search and before both inverse
    // transforms.
    x[0] = 0.0f;
    x[1] = 0.0f;

    float largest = 0.0f;
    for (std::int32_t k = 1; k < half; ++k)
        if (magnitude(x, k) > largest) largest = magnitude(x, k);
    for (std::int32_t k = 1; k < half; ++k) {
        if (magnitude(x, k) < NEGLIGIBLE * largest) {
            x[2 * k] = 0.0f;
            x[2 * k + 1] = 0.0f;
        }
    }

    y[0] = 0.0f;
    y[1] = 0.0f;
    for (std::int32_t k = 1; k < half; ++k) {
        // This multiplies each component by i: (re, im) becomes (-im, re), a quarter turn ahead;
        // components already zeroed stay zero in Y.
        y[2 * k] = -x[2 * k + 1];
        y[2 * k + 1] = x[2 * k];
    }
    y[2 * half] = 0.0f;
    y[2 * half + 1] = 0.0f;
    or_stop(FOURIER(x, NDIM, half, FREQUENCY_TO_TIME, "spectral_signal-1", "HILBERT"));
    or_stop(FOURIER(y, NDIM, half, FREQUENCY_TO_TIME, "spectral_signal-2", "HILBERT"));
}

}  // namespace ruvo
