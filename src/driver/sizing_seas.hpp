#pragma once
// Sizing of the spectral wave types (PM-SPECTRUM, JONSWAP-SPECTRUM, PRESCRIBED-SPECTRUM,
// USER-SPECTRUM; a bimodal sea comes as a prescribed spectrum).
//
// From the wanted duration and the Nyquist frequency it lays the frequency grid: N spectral
// values, N even and 2N a sample count of the form 2^a 3^b 5^c, with the step F_NYQUIST / N, so
// that the generated duration 1/df is the wanted one or a little longer. It decides how the
// directions of a short-crested sea are given (a DIRECTION table or spreading, not both), how the
// component amplitudes are made (random phases, a RANDOM line, or a PHASE table) and counts what
// the work arrays must hold: density, direction and phase sets and the highest SPECTRUM-PARAMETER
// and SPREADING-PARAMETER indices.

#include <cstdint>

namespace ruvo {

// Fills the spectral grid of GRID_DATA (inverse_duration, N_IN_SPECTRUM, df, actual_duration),
// SPREADING_DATA.direction_kind, SPECTRUM_DATA.random_method and seed, and the counts of
// VALUE_SET_DATA. Reads GRID_DATA.duration and F_NYQUIST, WAVETYPE_DATA.wave_type and type_word
// and the WAVETYPE block in the block buffer. Faults stop the run with a boxed message.
void MEMORY_SPECTRA();

// The frequency grid of a spectrum from GRID_DATA.duration and F_NYQUIST: N_IN_SPECTRUM even, 2
// N_IN_SPECTRUM of the form 2^a 3^b 5^c and at least the wanted duration in time steps; df =
// F_NYQUIST / N_IN_SPECTRUM, inverse_duration and actual_duration. A series longer than
// MAX_SERIES_SAMPLES or a duration shorter than two time steps stops the run with a boxed message.
// Returns the count of spectral values that the wanted duration asked for (before rounding up).
std::int32_t spectral_grid();

}  // namespace ruvo
