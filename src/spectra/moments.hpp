#pragma once
// Spectral moments of a series and its Hilbert transform, for the wave-group series.
#include <cstdint>

namespace ruvo {

// MOMENTS(j) := the one-sided spectral moment of order ORDERS(j) (j = 1 .. count) of the first n
// samples of SERIES (not changed), frequency step df (Hz): 2 sum (k df)^order a_k^2 over the
// components k = 1 .. N - 1 (N = n/2) whose half amplitude a_k exceeds 0.001 of the largest one
// (the mean taking part in that largest). Order 0 gives the variance. Works on a copy of NDIM values
// registered as "s".
void GET_MOMENTS(float* moments, const std::int32_t* orders, std::int32_t count, const float* series,
                 std::int32_t NDIM, std::int32_t n, float df);

// X (n samples in NDIM values) := the series without its mean and without the components below
// 0.001 of the largest amplitude; Y := its quadrature series, every component a quarter turn
// ahead. The envelope is sqrt(X^2 + Y^2). Registered as "spectral_signal-1" and "spectral_signal-2".
void HILBERT(float* x, float* y, std::int32_t NDIM, std::int32_t n);

}  // namespace ruvo
