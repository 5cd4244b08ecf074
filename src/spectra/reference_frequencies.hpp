#pragma once
// Reference frequencies of a wave: the mean frequency of components and the peak frequency of a
// spectrum.
//
// Spectrum layout: a series of 2n samples in the frequency domain, component k (k = 1 .. n + 1,
// frequency (k - 1) GRID_DATA.df) in elements 2k - 1 (real part) and 2k (imaginary part).
#include <cstdint>

namespace ruvo {

// The mean frequency (Hz) of the N components HEIGHT (m) at FREQUENCY (Hz), weighted by their
// amplitudes, rounded to the nearest multiple of DF (a mean halfway goes up). A component whose
// LEFT_OUT is true does not count; with none left, 0.
float SET_FM(const float* height, const float* frequency, const bool* left_out, std::int32_t n, float df);

// The peak frequency (Hz) of SPECTRUM, NDIM values: the centroid of the part of the amplitude
// spectrum of the components 1 .. n that lies above 0.8 of its largest amplitude, found by the
// trapezoid rule with the crossings of that level interpolated. Every region above the level
// counts, also of different peaks. The work array "SPM" of n amplitudes is reported to ALLOCATION
// on entry and on return. A spectrum without energy, or with a component that is not finite, has
// no peak frequency: it stops the run with a boxed message (stop code 10).
float SET_FP(const float* spectrum, std::int32_t NDIM, std::int32_t n, std::int64_t& allocated_bytes);

}  // namespace ruvo
