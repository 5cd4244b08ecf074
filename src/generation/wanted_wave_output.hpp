#pragma once
// The outputs of the computation driver that are not steering signals: the dump listing of the
// wanted spectrum, the wave block of the side-wall information file, the wanted wave series file.
#include <cstdint>
#include <string_view>

#include "platform/farray.hpp"

namespace ruvo {

// The dump listing of the spectrum (column 1 of SPECTRAL_SIGNAL in the frequency domain) when the
// command file names a DUMP-FILE: one line per component, its number, frequency and amplitude (and
// the drawn direction of a short-crested sea), written under a temporary name until the run ends
// normally.
void DUMP_SPECTRUM(const FArray2<float>& SPECTRAL_SIGNAL, const FArray2<float>& ANGLES_TO_USE);

// The wave block of the side-wall information file (open on SIDEWALL_DATA.wave_info_unit): its
// opening line, one line per component that board 1 makes (frequency in Hz, amplitude in m, phase
// and direction at board 1 in degrees, each as F13.7; a direction of marker size leaves the
// component out), its closing line. A value that does not fit its field stops the run with a box
// before its line is written (the wave-info file is then not kept).
void WAVE_INFO_OPEN();
void WAVE_INFO_COMPONENT(float frequency, float amplitude, float phase, float direction);
void WAVE_INFO_CLOSE();

// The N values of SERIES into the file on UNIT by the storage word STORAGE: "ASCII" one value a
// line, "BINARY" 4-byte reals, least significant byte first, one a record of 4 bytes (FIRST is
// then cleared); any other word writes nothing.
void STORE_ONE_SERIES(std::int32_t unit, const float* series, std::int32_t n, std::string_view storage, bool& first);

// The wanted wave series into the file of the DATA directive (signal kinds WAVE-WANTED and
// WAVE-TO-GENERATE), written under a temporary name until the run ends normally: the sum of the
// components, or the spectrum (factored and back in the time domain for WAVE-TO-GENERATE).
void WRITE_WAVE_SERIES(FArray2<float>& SINE_SIGNAL, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM);

}  // namespace ruvo
