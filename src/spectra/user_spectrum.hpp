#pragma once
// The user spectrum (wave type 6): a density of a fixed built-in form whose coefficients are the
// SPECTRUM-PARAMETER values of the WAVETYPE block,
//
//   SPECTRUM-PARAMETER,<index>,<value>[,<name>]
//   SPECTRUM-FILE,<file>            (optional; opened and kept open, not read)
//
// parameter 1 the scale alpha, 2 the peak enhancement gamma, 3 the width s of the peak
// enhancement, 4 the peak radian frequency omega_p (rad/s); with omega = 2 pi f and
// x = omega / omega_p the density is
//   alpha g^2 x omega^-5 exp(-x^-4 + ln(gamma) exp(-(x - 1)^2 / (2 s^3))).
// Parameters 1 to 4 must be given and above 0.
#include <complex>
#include <cstdint>

#include "numerics/integration.hpp"  // DoubleFunction
#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// The SPECTRUM-PARAMETER lines into PARAMETERS and NAMES (npar entries each); an index that no line
// sets holds 1.0E10 and a blank name. A line without a value or with one that is not a number stops
// the run with a boxed message.
void USER_PARAMETERS(FArray1<float>& parameters, FArray1<FixedText<20>>& names, std::int32_t npar);

// The SPECTRUM-FILE line: the file must exist; it is opened (for reading) and stays open.
void SPECTRUM_FILE();

// The band of components whose density exceeds 1/10000 of its peak value, cut at the boards'
// maximum frequency (CHECK_MAX_AND_PRECISION), and its components (ASSIGN_ENERGY). Sets the peak
// frequency and period and SPECTRUM_DATA.hm0 := 4.0004 times the square root of the variance of
// the components as assigned.
void USER_SPECTRAL(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK,
                   std::int32_t rows, FArray1<float>& parameters, FArray1<FixedText<20>>& names, std::int32_t npar);

// The built-in density at F (Hz), from USER_SPECTRUM_DATA.
double DP_ACTION(double f);

// Cuts GRID_DATA.last_component at the lowest maximum frequency of the boards; a boxed warning
// (the run goes on) when the components that stay hold less than SPECTRUM_DATA.precision of the
// trapezoid sum of the band's amplitudes. Sets SPECTRUM_DATA.maximum_frequency_handled.
void CHECK_MAX_AND_PRECISION(const DoubleFunction& density);

}  // namespace ruvo
