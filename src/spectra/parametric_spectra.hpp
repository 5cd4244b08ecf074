#pragma once
// The parametric spectra: Pierson-Moskowitz (wave type 3), JONSWAP (wave type 4) and its
// finite-depth form TMA, from SPECTRUM_DATA.hm0, peak_frequency and gamma.
//
// Shape, for x = f / fp: E(x) = x^-5 exp(-1.25 x^-4), times the peak factor
// G(x) = gamma^exp(-0.5 ((x - 1) / sigma)^2) (sigma 0.07 for x <= 1, 0.09 above; G = 1 for
// gamma 1), times for TMA the depth factor tanh^2(kh) / (1 + 2kh / sinh 2kh) at the frequency
// x fp. The density is scaled so that the trapezoid sum of its zeroth moment over the energy range
// is Hm0^2 / 4.0004^2.
#include <complex>
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Wave type 3: gamma := 1, then GET_DENSITY.
void PM_SPECTRAL(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK,
                 std::int32_t rows);

// Wave type 4, also TMA: GET_DENSITY.
void JONSWAP_SPECTRAL(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM,
                      FArray2<float>& PHASE_BLOCK, std::int32_t rows);

// The energy range, the scale factor SPECTRUM_DATA.alpha, the cut at the boards' maximum
// frequency (PRECISED), the component range and the components (ASSIGN_ENERGY).
void GET_DENSITY(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK,
                 std::int32_t rows);

// The density in m2/Hz at the frequency F in Hz.
double SPEKF(double f);

// The normalised shape at X = f / fp.
double SPEKFP(double x);

// GRID_DATA.frequency_low and frequency_high := the normalised range where the shape exceeds
// 0.001 of its value at the peak.
void SPECTRAL_RANGE();

// First estimate of the scale factor from the area of the shape between A and B.
float ALPHA(double a, double b);

}  // namespace ruvo
