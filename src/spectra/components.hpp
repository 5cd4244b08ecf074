#pragma once
// Spectral components and their time series, shared by every spectral wave type.
//
// Component k (from 1) has the frequency (k - 1) df and is held as element k of C_SPECTRAL_SIGNAL
// in the form a (cos phi, sin phi): the cosine a cos(2 pi f t - phi) that it adds to the series.
#include <complex>
#include <cstdint>

#include "numerics/integration.hpp"  // DoubleFunction
#include "platform/farray.hpp"

namespace ruvo {

// Tests the component range that the spectrum routine left in GRID_DATA and gives every component
// first_component .. last_component its complex amplitude from DENSITY (m2/Hz at a frequency in
// Hz), by SPECTRUM_DATA.random_method: random phases ("PHASE"), two normal random coefficients
// ("COEFFICIENT", the density averaged over the component's band) or phases interpolated in the
// PHASE table ("TABLE", rows 1 .. VALUE_SET_DATA.phase_sets of PHASE_BLOCK). The random numbers
// start from SPECTRUM_DATA.seed. A range that is not set or not valid stops the run with one
// boxed message listing every fault (stop code 10).
void ASSIGN_ENERGY(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK,
                   std::int32_t rows, const DoubleFunction& density);

// YT at X by linear interpolation in the table (XT, YT) of N points, XT ascending; the end values
// outside the table.
float SPEK_INTERPOLATE(double x, const float* xt, const float* yt, std::int32_t n);

// The series of 2M samples of the one-sided spectrum X of M + 1 components (in the component form
// above), in place: X(n) at t = (n - 1) / (2 M df). X holds 2M + 2 values.
void FOUR2(float* x, std::int32_t m);

// Removes from column 1 of SIGNAL (a series of 2N samples) the components from the last one at or
// below the lowest maximum frequency of the boards up to N - 1; the Nyquist component stays.
void CLIP_ENERGY(FArray2<float>& SIGNAL, std::int32_t NDIM, std::int32_t n);

}  // namespace ruvo
