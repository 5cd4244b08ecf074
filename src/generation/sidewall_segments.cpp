// The side-wall modes at a segment of the per-segment path.
//
// To be completed with the side-wall method: column 2 of the signal array := the sum over the used
// modes m (column c of T1 and T2) of cos(psi) T1(., c) + sin(psi) T2(., c), psi = (P - 1) DPHASE(m)
// in radians, P the segment's record position counted on through both boards; for spectra column 2
// is then registered in the time domain and transformed to the frequency domain. Until then the
// segment's series is zero, so that the board stays at rest, and the report says so once.
#include <algorithm>

#include "Ruvogen/report.hpp"
#include "driver/records.hpp"
#include "facility/records.hpp"
#include "generation/steering_synthesis.hpp"
#include "numerics/fourier.hpp"

namespace ruvo {

void SIDEWALL_SEGMENT_SERIES(SynthesisArguments& a, SteeringImage& image, const BoardPass& pass, std::int32_t) {
    const bool sines = WAVETYPE_DATA.wave_type <= WAVE_TYPE_MULTI_CHROMATIC;
    FArray2<float>& signal = sines ? a.SINE_SIGNAL : a.SPECTRAL_SIGNAL;
    std::fill_n(signal.data(), signal.size(), 0.0f);
    if (!sines) {
        SET_VARIABLE("spectral_signal-1", "FR", "XSTEER");
        SET_VARIABLE("spectral_signal-2", "FR", "XSTEER");
    }
    if (image.segments.modes_missing_reported) return;
    image.segments.modes_missing_reported = true;
    report_line("XSTEER: the side-wall modes of the segments are not built yet: board " +
                BOARD_DATA.name(pass.board).str() + " stays at rest.");
}

}  // namespace ruvo
