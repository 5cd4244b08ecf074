#pragma once
// The outputs of the computation driver that are not steering signals: the dump listing of the
// wanted spectrum, the wave block of the side-wall information file, the wanted wave series file.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// The dump listing of the spectrum (column 1 of SPECTRAL_SIGNAL in the frequency domain) when the
// command file names a DUMP-FILE (with the drawn direction of every component of a short-crested sea).
void DUMP_SPECTRUM(const FArray2<float>& SPECTRAL_SIGNAL, const FArray2<float>& ANGLES_TO_USE);

// The wave block of the side-wall information file: its opening line, one line per component
// (frequency in Hz, amplitude in m, phase and direction in degrees), its closing line.
void WAVE_INFO_OPEN();
void WAVE_INFO_COMPONENT(float frequency, float amplitude, float phase, float direction);
void WAVE_INFO_CLOSE();

// The wanted wave series into the file of the DATA directive (signal kinds WAVE-WANTED and
// WAVE-TO-GENERATE).
void WRITE_WAVE_SERIES(FArray2<float>& SINE_SIGNAL, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM);

}  // namespace ruvo
