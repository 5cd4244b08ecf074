// The side-wall modes at a segment of the per-segment path. Every used mode runs along the board
// with its own phase step per segment (DPHASE, degrees); its series at segment s is its series at
// the board's first segment moved by psi = (s - 1) DPHASE, which T1 and T2 give as
// cos(psi) T1 + sin(psi) T2. The segment is counted on its own board, so that the modes keep their
// relative phases whichever board generates.
#include <algorithm>
#include <cmath>

#include "generation/steering_synthesis.hpp"
#include "Ruvogen/failure.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"

namespace ruvo {

void SIDEWALL_SEGMENT_SERIES(SynthesisArguments& a, const SegmentArrays& w, std::int32_t s) {
    const bool sines = WAVETYPE_DATA.component_waves();
    FArray2<float>& signal = sines ? a.SINE_SIGNAL : a.SPECTRAL_SIGNAL;
    std::fill_n(signal.data(), signal.size(), 0.0f);
    const std::int32_t samples = sines ? COMPONENT_DATA.sample_count : 2 * GRID_DATA.N_IN_SPECTRUM;
    const SidewallModes& modes = a.modes;
    float* column = signal.column(2);

    std::int32_t c = 0;
    for (std::int32_t m = 1; m <= modes.mode_count && c < w.used_modes; ++m) {
        if (modes.DAL_USE_MODE(m) == 0) continue;
        ++c;
        // The phase in whole turns dropped first, so that far segments keep it to single precision.
        const double degrees = std::fmod(static_cast<double>(s - 1) * static_cast<double>(a.DPHASE(m)), 360.0);
        const float psi = static_cast<float>(degrees) * CONSTANTS.deg_to_rad;
        const float cosine = std::cos(psi);
        const float sine = std::sin(psi);
        const float* t1 = w.T1.column(c);
        const float* t2 = w.T2.column(c);
        for (std::int32_t i = 0; i < samples; ++i) column[i] += cosine * t1[i] + sine * t2[i];
    }

    if (sines) return;
    or_stop(SET_VARIABLE("spectral_signal-2", "TI", "XSTEER"));
    or_stop(FOURIER(column, a.NDIM(), GRID_DATA.N_IN_SPECTRUM, TIME_TO_FREQUENCY, "spectral_signal-2", "XSTEER"));
}

}  // namespace ruvo
