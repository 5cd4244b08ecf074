#pragma once
// The prescribed spectrum (wave type 5, also the form of a bimodal sea): the density table of the
// WAVETYPE block or of a density file, as the sizing counted it (VALUE_SET_DATA), turned into
// spectral components.
//
//   DENSITY[,SEED[=n]|,PHASE=RADIAN|DEGREE][,DF=step[,FIRST=f]]
//   <sets: [frequency,] density [,phase], any number a line>     or    FILE,<density file>
//   END:DENSITY
//
// The table is scaled so that its trapezoid area is Hm0^2 / 4.0004^2, and its components lie on
// the grid from the first frequency above the table's first one up to the end of the table or
// the lowest maximum frequency of the boards.
#include <complex>
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Reads the table into the four density arrays (sorted by frequency), warns (the run goes on) when
// more than SPECTRUM_DATA.cut_off of its area lies above the boards' maximum frequency, sets
// SPECTRUM_DATA.alpha and the component range, and fills the components (GET_SHAPE). A table
// without area, or one that gives no component energy, stops the run with a boxed message.
void PRESCRIBED_SPECTRAL(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM,
                         FArray1<float>& DENSITY_FREQUENCY, FArray1<float>& DENSITY_VALUE,
                         FArray1<float>& DENSITY_PHASE, FArray1<float>& DENSITY_PHASE_FREQUENCY,
                         FArray2<float>& PHASE_BLOCK, std::int32_t rows);

// The components first_component .. last_component from the table: amplitudes from the
// interpolated density, phases at random from the table's seed (or two normal coefficients), from
// the PHASE table, or interpolated in the phases of the table.
void GET_SHAPE(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM,
               const FArray1<float>& DENSITY_FREQUENCY, const FArray1<float>& DENSITY_VALUE,
               const FArray1<float>& DENSITY_PHASE, FArray2<float>& PHASE_BLOCK, std::int32_t rows);

}  // namespace ruvo
