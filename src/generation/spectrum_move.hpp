#pragma once
// The move of a spectrum to its point of generation.
//
// Spectrum layout: a series of 2n samples in the frequency domain, component k (k = 1 .. n + 1,
// frequency (k - 1) GRID_DATA.df) in elements 2k - 1 (real part) and 2k (imaginary part).
#include <cstdint>
#include <string_view>

namespace ruvo {

// The phases of the components GRID_DATA.first_component .. last_component of SPECTRUM grow by
// k x, x the distance of board BOARD to the point of generation and k the wave number of the
// component (from the dispersion relation with the component's amplitude), so that the waves have
// their phases at that point; the moduli stay. Nothing happens unless POSITION_DATA.given. N and
// VARIABLE (the spectrum's registry name) are not used: the domain stays as it is.
void MOVE_SPECTRUM(float* spectrum, std::int32_t NDIM, std::int32_t n, std::int32_t board, std::string_view variable);

}  // namespace ruvo
