#pragma once
// The spectrum engine of the spectral wave types 3 to 6. It reads the spectral directives of the
// WAVETYPE block:
//
//   HM0,<m>                      required, 0.001 .. 5
//   EXTEND,NO|YES|HALF           default YES (reported only)
//   PRECISION,<fraction>         wave types 3, 4, 6: default 0.99, 0.001 .. 1
//   CUT-OFF,<fraction>           wave type 5: default 0.05, 0 .. 1
//   PEAK,FP=<f>|TP=<s>           wave types 3 and 4, required, one of the two
//   GAMMA,<gamma>                wave type 4: default 3.3, above 0
//   SIGMA,<low>,<high>           wave type 4: default 0.07, 0.09 (reported only)
//   PHASE[,RADIAN] ... END:PHASE the phase table when the random method is TABLE
//
// lets the routine of the wave type fill the spectral components and makes the wanted series.
#include <complex>
#include <cstdint>

#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// The work arrays of the spectrum engine. Each carries its extent: NDIM of C_SPECTRAL_SIGNAL and
// SPECTRAL_SIGNAL (NDIM, 2), the density sets of the four density arrays (the table of a
// prescribed spectrum), phase_rows of PHASE_BLOCK (phase_rows, 2) and npar of the user spectrum
// parameters and their names.
struct SpectrumArrays {
    FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL;
    FArray2<float>& SPECTRAL_SIGNAL;
    FArray1<float>& DENSITY_FREQUENCY;
    FArray1<float>& DENSITY_VALUE;
    FArray1<float>& DENSITY_PHASE;
    FArray1<float>& DENSITY_PHASE_FREQUENCY;
    FArray2<float>& PHASE_BLOCK;
    FArray1<float>& USER_SPECTRUM_PARAMETERS;
    FArray1<FixedText<20>>& SPECTRUM_PARAMETER_NAMES;
};

// On return SPECTRAL_SIGNAL column 1 holds the wanted series of 2 N_IN_SPECTRUM samples at the time
// step dt and column 2 the same series half a time step later; when the wave type's routine did not
// cut its components at the boards' maximum frequency, column 1 is cut (CLIP_ENERGY) and column 2
// is not. PHASE_BLOCK holds the PHASE table when the random method is TABLE. Faults of the
// directives stop the run with a boxed message.
void SPECTRAL_DENSITY(const SpectrumArrays& arrays);

}  // namespace ruvo
