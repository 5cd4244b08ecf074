#pragma once
// Reference frequencies of the steering synthesis (the mean frequency of components, the peak
// frequency of a spectrum), and the move of a spectrum to its point of generation.
//
// Spectrum layout: a series of 2n samples in the frequency domain, component k (k = 1 .. n + 1,
// frequency (k - 1) GRID_DATA.df) in elements 2k - 1 (real part) and 2k (imaginary part).
#include <cstdint>
#include <string_view>

namespace ruvo {

// The mean frequency (Hz) of the N components HEIGHT (m) at FREQUENCY (Hz), weighted by their
// amplitudes, rounded to the nearest multiple of DF (a mean halfway goes up).
float SET_FM(const float* height, const float* frequency, std::int32_t n, float df);

// The peak frequency (Hz) of SPECTRUM, NDIM values: the centroid of the part of the amplitude
// spectrum of the components 1 .. n that lies above 0.8 of its largest amplitude, found by the
// trapezoid rule with the crossings of that level interpolated. Every region above the level
// counts, also of different peaks. The work array "SPM" of n amplitudes is reported to ALLOCATION
// on entry and on return. A spectrum without energy, or with a component that is not finite, has
// no peak frequency: it stops the run with a boxed message (stop code 10).
float SET_FP(const float* spectrum, std::int32_t NDIM, std::int32_t n, std::int64_t& allocated_bytes);

// The phases of the components GRID_DATA.first_component .. last_component of SPECTRUM grow by
// k x, x the distance of board BOARD to the point of generation and k the wave number of the
// component (from the dispersion relation with the component's amplitude), so that the waves have
// their phases at that point; the moduli stay. Nothing happens unless POSITION_DATA.given. N and
// VARIABLE (the spectrum's registry name) are not used: the domain stays as it is.
void MOVE_SPECTRUM(float* spectrum, std::int32_t NDIM, std::int32_t n, std::int32_t board, std::string_view variable);

}  // namespace ruvo
