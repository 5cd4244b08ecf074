/*
 * Turns the wanted waves into the steering data file, board by board. XSTEER sizes the records
 * from the wave type, reserves the work record, the compensation series, the in-memory image and
 * the fade factors, and then walks the boards in order. For each generating board it restores the
 * wanted spectrum, fixes the reference frequency and its transfer, and hands the board to the
 * per-segment path or the perpendicular path. Both paths write into the same image through the
 * shared SteeringOutput. After the last board the set-point check runs first, then the image
 * write-out, then the descriptor.
 */
#include "generation/steering_synthesis.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "generation/active_reflection.hpp"
#include "generation/board_transfer.hpp"
#include "generation/fade.hpp"
#include "generation/generation.hpp"
#include "generation/second_order_setup.hpp"
#include "generation/spectrum_move.hpp"
#include "generation/steering_file.hpp"
#include "model/allocation.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/low_cut.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/reference_frequencies.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
// Width of GENERATION_STATE.progress_prefix: text is only placed from the board name's end up to
// this column.
constexpr int PREFIX_LENGTH = 40;

void debug_line(std::string_view text) {
    if (DEBUG_DATA.report) UNITS().write_record(DEBUG_DATA.unit, text);
}


// Reached when the transfer at the reference frequency is not positive, so the board cannot scale
// its series.
[[noreturn]] void no_reference(std::int32_t b) {
    FATAL_MESSAGE({" ", "Module>>XSTEER:", "  The reference frequency of board " + BOARD_DATA.name(b).str(),
                   "  lies at 0 Hz, where no wave can be made.", " ", "Please correct."});
}

// The reference frequency of board B and the board's transfer there.
void reference(BoardPass& pass, SynthesisArguments& a) {
    const std::int32_t b = pass.board;
    // Component waves take the reference from the component heights; spectral waves take it from
    // the peak of the spectrum in column 1.
    if (!WAVETYPE_DATA.spectral_waves()) {
        const ComponentData& c = COMPONENT_DATA;
        const float fm =
            SET_FM(c.height.data(), c.frequency_used.data(), c.left_out.data(), c.component_count, GRID_DATA.df);
        pass.biesel_reference = BIESEL(b, fm);
        pass.reference_frequency = fm;
        // A component left out has no amplitude in any series of the board.
        for (std::int32_t j = 1; j <= c.component_count; ++j)
            SYNTHESIS_DATA.amplitude(j) = c.left_out(j) ? 0.0f : 0.5f * c.height(j);
    } else {
        // A negative peak frequency means it has not been computed yet. It is computed once and
        // stored, so later boards reuse the first board's value.
        if (SPECTRUM_DATA.peak_frequency < 0.0f)
            SPECTRUM_DATA.peak_frequency =
                SET_FP(a.SPECTRAL_SIGNAL.column(1), a.NDIM(), GRID_DATA.N_IN_SPECTRUM, a.allocated_bytes);
        // The transfer at the peak frequency itself, where the correction chain rebuilds the series.
        const float fp = SPECTRUM_DATA.peak_frequency;
        pass.biesel_reference = BIESEL(b, fp);
        pass.reference_frequency = fp;
    }
    // Written as a negated comparison so that 0, negative values and NaN all stop the run.
    if (!(pass.biesel_reference > 0.0f)) no_reference(b);
}

// Steering data without a set-point other than 0: what the steering makes of the wave (every wave
// below the low cut left out) rounds to 0 at the set-point resolution. No wave would be made.
[[noreturn]] void steering_stands_still() {
    std::string limit("Lowest frequency of steering");
    std::string resolution("Set-point resolution");
    // The resolution label is padded with blanks to the length of the limit label passed to
    // LOW_CUT_LINE, so both labels have the same width.
    resolution.resize(limit.size(), ' ');
    FATAL_MESSAGE({" ", "The steering data of the " + WAVETYPE_DATA.written_name() + " wave type",
                   "hold no set-point other than 0 on any board:", "what the steering makes of the wave (nothing",
                   "below its lowest frequency) rounds to 0 at the", "set-point resolution of the facility:",
                   LOW_CUT_LINE(limit), "   " + resolution + " : " + e12(FACILITY_DATA.setpoint_resolution),
                   "No wave would be generated.", " ", "Please correct."});
}

// Generating boards of the run.
std::int32_t generating_boards(std::int32_t board_count) {
    std::int32_t count = 0;
    for (std::int32_t b = 1; b <= board_count; ++b)
        if (BOARD_DATA.generates(b)) ++count;
    return count;
}

// The wanted spectrum, once moved to the point of generation by the distance of the first
// generating board, kept aside so that every board starts from it (the set-points of a board
// replace it in column 1). Only needed when a second board follows.
void keep_spectrum(SynthesisArguments& a, std::int32_t board_count, FArray1<float>& wanted) {
    // Only the first generating board moves the spectrum; the break skips every later board.
    for (std::int32_t b = 1; b <= board_count; ++b) {
        if (!BOARD_DATA.generates(b)) continue;
        MOVE_SPECTRUM(a.SPECTRAL_SIGNAL.column(1), a.NDIM(), GRID_DATA.N_IN_SPECTRUM, b, "spectral_signal-1");
        POSITION_DATA.given = false;
        break;
    }
    // With a single generating board nothing overwrites column 1 before that board reads it, so no
    // copy is kept.
    if (generating_boards(board_count) < 2) return;
    const std::int64_t n = a.NDIM();
    allocate_work_array(wanted, REAL_BYTES * n, a.allocated_bytes, "WANTED_SPECTRUM", " ", n);
    std::copy_n(a.SPECTRAL_SIGNAL.column(1), n, wanted.data());
}

void restore_spectrum(SynthesisArguments& a, const FArray1<float>& wanted) {
    // No copy exists with fewer than two generating boards; column 1 is then used as it stands.
    if (!wanted.allocated()) return;
    std::copy_n(wanted.data(), a.NDIM(), a.SPECTRAL_SIGNAL.column(1));
    or_stop(SET_VARIABLE("spectral_signal-1", "FR", "XSTEER"));
}

}  // namespace

float ANGLE_AT_BOARD(const SynthesisArguments& a, std::int32_t j, std::int32_t b) {
    const AngleTables& t = a.angles;
    if (!WAVETYPE_DATA.spectral_waves()) {
        // Indices beyond the table give 0 rather than a read. Board b sits in column b + 1 of
        // every table.
        if (j > t.component_rows() || b + 1 > t.board_columns()) return 0.0f;
        return t.BOARD_DIRECTIONS(j, b + 1);
    }
    // Only a marked entry (a component above the spurious-wave limit) is taken from the table;
    // every other component gets the board's propagation angle.
    if (WAVETYPE_DATA.longcrested()) {
        // The angle table marks the components above the board's spurious-wave limit.
        if (j <= t.angle_rows() && b + 1 <= t.angle_columns() && marked(t.ANGLES_TO_USE(j, b + 1)))
            return t.ANGLES_TO_USE(j, b + 1);
        return SPREADING_DATA.propagation_angle(b + 1);
    }
    if (WAVETYPE_DATA.shortcrested()) {
        if (j > t.angle_rows() || b + 1 > t.angle_columns()) return 0.0f;
        return t.ANGLES_TO_USE(j, b + 1);
    }
    return 0.0f;
}

// Both the run-wide directive and the board's own active-reflection setting are needed.
bool COMPENSATES(std::int32_t b) { return DIRECTIVE_DATA.reflection_compensation && ARC_DATA.active(b); }

void SET_PHASE_TEXT(std::string_view text) {
    FixedText<40>& prefix = GENERATION_STATE.progress_prefix;
    const std::int32_t length = GENERATION_STATE.progress_prefix_length;
    // Nothing is written when the name already fills all 40 columns. Otherwise the text starts
    // right after the name, overwriting what the last phase left there.
    if (length + 1 <= PREFIX_LENGTH) prefix.assign_sub(length + 1, PREFIX_LENGTH, " " + std::string(text));
}

void SET_SEGMENT_TEXT(std::string_view text, std::int32_t position) {
    std::string t(text);
    if (const std::size_t dots = t.find("{...}"); dots != std::string::npos)
        t.replace(dots + 1, 3, fmt_I(position, 3, 3));
    FixedText<40>& prefix = GENERATION_STATE.progress_prefix;
    const std::int32_t length = GENERATION_STATE.progress_prefix_length;
    if (length + 1 <= PREFIX_LENGTH) prefix.assign_sub(length + 1, PREFIX_LENGTH, t);
}

std::string SEGMENT_SUMMARY_LABEL(std::int32_t b) { return BOARD_DATA.name(b).str() + " Compute segments"; }

void XSTEER(const WaveArrays& wave, std::int64_t& allocated_bytes, const FArray2<float>& USE_BIESEL,
            const SidewallModes& modes, const OneBased<float, MAX_DPHASE_VALUES>& DPHASE) {
    // One column of USE_BIESEL per board fixes the board count.
    const auto board_count = static_cast<std::int32_t>(USE_BIESEL.cols());
    SteeringImage image;
    // Non-generating boards are counted too. No path writes their positions, so those positions
    // keep 0.
    for (std::int32_t b = 1; b <= board_count; ++b) image.total_segments += BOARD_DATA.segment_count(b);
    const ComponentData& c = COMPONENT_DATA;
    if (!WAVETYPE_DATA.spectral_waves()) {
        GRID_DATA.df = c.series_df(GRID_DATA.dt);
        image.series_length = c.sample_count;
        // Cyclic component waves repeat their series over all its samples. Other component waves
        // get cycle_samples records, and STORE_PASS wraps the series index when the records
        // outnumber the samples.
        image.record_count = WAVETYPE_DATA.cyclic() ? c.sample_count : c.cycle_samples;
    } else {
        // Spectra: N_IN_SPECTRUM = 512 gives series of 1024 samples and 1024 records. The checks
        // below receive half this length, i.e. 512.
        image.series_length = 2 * GRID_DATA.N_IN_SPECTRUM;
        image.record_count = image.series_length;
    }
    // The work arrays in the order of the allocation log: the work record, the compensation series,
    // the in-memory image and the fade factors.
    SET_UP_WORK_RECORD(image, allocated_bytes);
    FArray1<float> ETA;
    // With compensation, NT = 1024 gives 1026 values (4104 bytes). Without it, one value is still
    // allocated, so ETA is never empty.
    const std::int64_t eta = DIRECTIVE_DATA.reflection_compensation ? image.series_length + std::int64_t{2} : 1;
    allocate_work_array(ETA, REAL_BYTES * eta, allocated_bytes, "ETA", " ", eta);
    SET_UP_IN_MEMORY_IMAGE(image, allocated_bytes);
    SteeringFade fade;
    FADE_IN_AND_OUT(fade, image.record_count, allocated_bytes);
    CHECK_COMPENSATION_FILTERS(image.series_length / 2, GRID_DATA.df);
    CHECK_COARSE_TIME_STEP(image.series_length / 2, GRID_DATA.df);

    SynthesisArguments a{wave.SINE_SIGNAL, wave.SPECTRAL_SIGNAL, wave.angles, ETA, allocated_bytes, USE_BIESEL,
                         modes,            DPHASE};
    const SteeringOutput out{image, fade};
    SegmentArrays segments;

    FArray1<float> wanted;
    // The spectrum is moved and kept before the loop, so every board starts from the same moved
    // spectrum.
    if (WAVETYPE_DATA.spectral_waves()) keep_spectrum(a, board_count, wanted);

    for (std::int32_t b = 1; b <= board_count; ++b) {
        if (DEBUG_DATA.report) debug_line("####COMPUTATION FOR BOARD " + fmt_I(b, 1));
        GENERATION_STATE.current_board = b;
        BoardPass pass;
        pass.board = b;
        pass.first_position = b == 1 ? 1 : BOARD_DATA.segment_count(1) + 1;
        pass.last_position = pass.first_position + BOARD_DATA.segment_count(b) - 1;
        GENERATION_STATE.progress_prefix = BOARD_DATA.name(b).used();
        // The phase and segment texts are appended after this length, so the name must be set
        // before SET_PHASE_TEXT.
        GENERATION_STATE.progress_prefix_length = BOARD_DATA.name(b).length();
        if (BOARD_DATA.generates(b)) {
            SET_PHASE_TEXT("Prepare");
            PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
            debug_line("####BOARD IS USED");
            // Must precede reference(): the previous board's set-points have replaced column 1,
            // and SET_FP may read it.
            if (WAVETYPE_DATA.spectral_waves()) restore_spectrum(a, wanted);
            reference(pass, a);
            // The segment path is chosen whenever side-wall results are used, the board is not
            // limited to perpendicular waves, or its k factor is partial.
            if (SIDEWALL_DATA.results_used || !BOARD_DATA.perpendicular_only(b) || KFACTOR_DATA.partial(b)) {
                SEGMENT_PATH(a, segments, out, pass);
            } else {
                debug_line("####PERPENDICULAR");
                PERPENDICULAR_PATH(a, out, pass);
            }
        }
        debug_line("####END computation BOARD " + fmt_I(b, 1));
    }

    // Before anything of the run takes its name: steering data of only zeros is no end of a run.
    if (!HOLDS_A_SETPOINT(image)) steering_stands_still();
    WRITE_IN_MEMORY_IMAGE(image);
    WRITE_STEERING_DESCRIPTOR(image.total_segments);
    // The correction buffers are released only after the file and its descriptor are complete.
    CORRECTION_BUFFERS.reset();
}

}  // namespace ruvo
