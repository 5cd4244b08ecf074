#pragma once
// The wave-group series. With a GROUP-SERIES directive in the WAVETYPE block the wanted series is
// replaced by the stretch of it whose group steepness and groupiness factor Kappa, both measured on
// the wave envelope, lie closest to the wanted values; raised-cosine tails make the stretch
// periodic, and the time and frequency grid is shortened with it.
//
//   GROUP-SERIES[,NORM-KAPPA=k][,NORM-STEEPNESS=s][,CRITERIUM=c]
//                                NORM-KAPPA and CRITERIUM 0.001 .. 1.0E10, NORM-STEEPNESS above 0
//                                up to 1.0E10; a target not given is the value of the whole
//                                series; CRITERIUM bounds the accepted selection criterion
//   GROUP-SERIES-DURATION,time   length of the stretch, h:m:s, m:s or s (default: five
//                                groupiness periods); read only together with GROUP-SERIES
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Wave types 3 to 7, after the spectrum or the measured record: column 1 of SPECTRAL_SIGNAL (NDIM
// values per column) holds the wanted series of 2 N_IN_SPECTRUM samples. Without GROUP-SERIES
// nothing changes. With it, column 1 becomes the new series (its mean and Nyquist term removed),
// column 2 the quadrature series of the whole cleaned series, and N_IN_SPECTRUM, df, the actual
// duration and the band of GRID_DATA follow the new series; GROUP_SERIES_DATA keeps the targets and
// the window's duration. ALLOCATED_BYTES is on return what it was on entry. Faults and a selection
// that cannot be made stop the run with a boxed message.
void GROUP_SERIES(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int64_t& allocated_bytes);

}  // namespace ruvo
