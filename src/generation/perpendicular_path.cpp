// The perpendicular path: a board whose waves all run perpendicular to it and whose segments all
// move alike gets one series, the wanted surface scaled component by component to the board's
// transfer relative to its transfer at the reference frequency; the correction chain works on it
// once, and the transfer chain makes the set-points of every segment from it.
#include <cmath>
#include <string>

#include "Ruvogen/report.hpp"
#include "Ruvogen/failure.hpp"
#include "generation/corrections.hpp"
#include "generation/steering_synthesis.hpp"
#include "generation/transfer_chain.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "numerics/fourier.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// Whether two compensation weights count as one.
constexpr float SAME_WEIGHT = 1.0E-6f;

void debug_line(std::string_view text) {
    if (DEBUG_DATA.report) UNITS().write_record(DEBUG_DATA.unit, text);
}

void show_phase(std::string_view text) {
    SET_PHASE_TEXT(text);
    PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
}

void reset_prefix(std::int32_t b) {
    GENERATION_STATE.progress_prefix = BOARD_DATA.name(b).used();
    GENERATION_STATE.progress_prefix_length = BOARD_DATA.name(b).length();
}

// The series of components: column 1 the wanted surface (with reflection compensation only),
// column 2 each component scaled to the board's transfer relative to its reference, then both to
// the frequency domain.
void component_series(SynthesisArguments& a, const BoardPass& pass, bool compensated) {
    debug_line("####for REGULAR/MULTICHROMATIC");
    const std::int32_t b = pass.board;
    const ComponentData& c = COMPONENT_DATA;
    FArray2<float>& x = a.SINE_SIGNAL;
    SET_PHASE_TEXT("Compute time series:");
    std::int32_t every = 1;
    INIBAR(GENERATION_STATE.progress_prefix.view(), 1, c.sample_count, 1, every);
    for (std::int32_t i = 1; i <= c.sample_count; ++i) {
        const float t = static_cast<float>(i - 1) * GRID_DATA.dt;
        float wanted = 0.0f, relative = 0.0f;
        for (std::int32_t j = 1; j <= c.component_count; ++j) {
            const float wave = std::cos(CONSTANTS.two_pi * c.frequency_used(j) * t + CONSTANTS.deg_to_rad * c.phase(j));
            const float amplitude = SYNTHESIS_DATA.amplitude(j);
            if (compensated) wanted += amplitude * wave;
            if (marked(ANGLE_AT_BOARD(a, j, b))) continue;
            relative += amplitude / (pass.biesel_reference / a.USE_BIESEL(j, b)) * wave;
        }
        x(i, 1) = wanted;
        x(i, 2) = relative;
        if (i % every == 0) BAR();
    }

    show_phase("FFT of time series");
    const std::int32_t n = c.sample_count / 2;
    if (compensated) {
        or_stop(SET_VARIABLE("sine_signal-1", "TI", "XSTEER"));
        or_stop(FOURIER(x.column(1), a.sine_length(), n, TIME_TO_FREQUENCY, "sine_signal-1", "XSTEER"));
    }
    or_stop(SET_VARIABLE("sine_signal-2", "TI", "XSTEER"));
    or_stop(FOURIER(x.column(2), a.sine_length(), n, TIME_TO_FREQUENCY, "sine_signal-2", "XSTEER"));
}

// The relative spectrum: column 2 the wanted spectrum of column 1 scaled component by component.
void relative_spectrum(SynthesisArguments& a, const BoardPass& pass) {
    debug_line("####for SPECTRUM");
    show_phase("Compute relative spectra");
    const std::int32_t b = pass.board;
    FArray2<float>& x = a.SPECTRAL_SIGNAL;
    for (std::int32_t i = 1; i <= a.NDIM(); ++i) x(i, 2) = 0.0f;
    for (std::int32_t k = GRID_DATA.first_component; k <= GRID_DATA.last_component; ++k) {
        const std::int32_t j = k - GRID_DATA.first_component + 1;
        if (marked(ANGLE_AT_BOARD(a, j, b))) continue;
        const float ratio = pass.biesel_reference / a.USE_BIESEL(j, b);
        x(2 * k - 1, 2) = x(2 * k - 1, 1) / ratio;
        x(2 * k, 2) = x(2 * k, 1) / ratio;
    }
    or_stop(SET_VARIABLE("spectral_signal-1", "FR", "XSTEER"));
    or_stop(SET_VARIABLE("spectral_signal-2", "FR", "XSTEER"));
}

// Whether every working segment of board B has the same compensation weight; WEIGHT is that weight
// (0 without compensation or without a working segment).
bool shared_weight(std::int32_t b, bool compensated, float& weight) {
    weight = 0.0f;
    if (!compensated) return true;
    bool first = true;
    for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) {
        if (BOARD_DATA.idle(s, b)) continue;
        const float alpha = ARC_DATA.alpha(s, b);
        if (first) {
            weight = alpha;
            first = false;
        } else if (std::fabs(weight - alpha) > SAME_WEIGHT) {
            return false;
        }
    }
    return true;
}

}  // namespace

void PERPENDICULAR_PATH(SynthesisArguments& a, const SteeringOutput& out, const BoardPass& pass) {
    const std::int32_t b = pass.board;
    const BoardData& d = BOARD_DATA;
    std::int32_t first_working_segment = 0;
    for (std::int32_t s = 1; s <= d.segment_count(b) && first_working_segment == 0; ++s)
        if (!d.idle(s, b)) first_working_segment = s;
    reset_prefix(b);
    debug_line("####PERPENDICULAR");
    a.ETA.fill(0.0f);

    const bool compensated = COMPENSATES(b);
    const bool components = WAVETYPE_DATA.component_waves();
    FArray2<float>& signal = components ? a.SINE_SIGNAL : a.SPECTRAL_SIGNAL;
    const std::int32_t n = components ? COMPONENT_DATA.sample_count / 2 : GRID_DATA.N_IN_SPECTRUM;
    const std::string_view base = components ? "sine_signal" : "spectral_signal";
    if (components) component_series(a, pass, compensated);
    else relative_spectrum(a, pass);

    reset_prefix(b);
    const auto extent = static_cast<std::int32_t>(signal.rows());
    const auto neta = static_cast<std::int32_t>(a.ETA.extent());
    const ChainSettings chain{n, pass.reference_frequency, GRID_DATA.df, 0.0f};
    T_ETA(first_working_segment, signal, base, a.ETA, compensated, chain, a.angles, a.allocated_bytes);
    debug_line("####WRITE to file for all segments");

    float weight = 0.0f;
    if (shared_weight(b, compensated, weight)) {
        show_phase("Compute the setpoint");
        MAKE_MOVEMENT(signal, extent, a.ETA, neta, b, out.image.series_length, weight, n, base);
        SET_PHASE_TEXT("Assign time series");
        STORE_PASS(out, pass, signal.column(1), 1, d.segment_count(b), GENERATION_STATE.progress_prefix.view());
        return;
    }
    // Off a terminal one bar over the board's segments stands for their own texts and bars.
    ProgressSummary summary(SEGMENT_SUMMARY_LABEL(b), d.segment_count(b));
    for (std::int32_t s = 1; s <= d.segment_count(b); ++s) {
        if (!d.idle(s, b)) {
            const std::int32_t position = pass.first_position + s - 1;
            SET_SEGMENT_TEXT("{...} Compute setpoint", position);
            PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
            MAKE_MOVEMENT(signal, extent, a.ETA, neta, b, out.image.series_length, ARC_DATA.alpha(s, b), n, base);
            SET_SEGMENT_TEXT("{...} Assign time series", position);
            STORE_PASS(out, pass, signal.column(1), s, s, GENERATION_STATE.progress_prefix.view());
        }
        summary.pass();
    }
}

}  // namespace ruvo
