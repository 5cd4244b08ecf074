#pragma once
// The measured wave record (wave type 7), as the sizing left it in MEASUREMENT_DATA and GRID_DATA:
// the record read and scaled, its ends joined so that its first U samples repeat without a jump,
// band-passed and resampled to the run's grid through the frequency domain, and its peak frequency.
//
// The U samples of the record become U/2 + 1 components, and component k comes out at the
// frequency (k - 1) df of the run: every frequency of the record is multiplied by
// U dt_record / (2 N dt), with dt_record the played-back time step of the record. A factor that
// differs from 1 by more than 0.5 % is shown in a warning box.
#include <complex>
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Reads the record into C_SPECTRAL_SIGNAL, joins its ends, and leaves in SPECTRAL_SIGNAL column 1
// the wanted series of 2 N_IN_SPECTRUM samples ("spectral_signal-1", time domain) and in column 2
// its spectrum ("spectral_signal-2", frequency domain; SET_MEAS_FP), with
// SPECTRUM_DATA.peak_frequency.
void MEASURED_SPECTRUM(FArray1<std::complex<float>>& C_SPECTRAL_SIGNAL, FArray2<float>& SPECTRAL_SIGNAL,
                       std::int32_t NDIM, std::int64_t& allocated_bytes);

// The series x of U record samples (NDIM >= U + 2 values) band-passed to the components
// first_component .. last_component and turned into the series of 2N samples of the run's grid.
void TRANSFORM_SIGNAL(float* series, std::int32_t NDIM, std::int32_t U, std::int32_t n);

// Column 2 := the spectrum of column 1 (2N samples); SPECTRUM_DATA.peak_frequency from it
// (SET_FP); then places 1 .. N of column 2 hold the moduli of the halved components 1 .. N. A
// spectrum that is not finite (a sample too large for the program) stops the run with a box that
// names the record file, here and in TRANSFORM_SIGNAL.
void SET_MEAS_FP(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int32_t n, std::int64_t& allocated_bytes);

}  // namespace ruvo
