// The per-segment path: a board that makes waves at an angle, short-crested seas, corner waves,
// side-wall modes or k factors between 0 and 1 gets a series of its own for every working segment.
// Each component reaches a segment with the phase it gains along the board (k times the distance
// times the sine of its angle), its stroke is that of an oblique wave (the board's transfer times
// the cosine of the angle), and a segment that faces a corner also makes the wave mirrored in the
// corner wall. Every series passes the correction chain and the transfer chain on its own.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/report.hpp"
#include "directions/position_check.hpp"
#include "generation/corrections.hpp"
#include "generation/segment_threads.hpp"
#include "generation/sidewall_modes.hpp"
#include "generation/steering_synthesis.hpp"
#include "generation/transfer_chain.hpp"
#include "model/allocation.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
// A component this close (degrees) outside a segment's corner limits still counts as inside.
constexpr float CORNER_MARGIN = 0.001f;

void debug_line(std::string_view text) {
    if (DEBUG_DATA.report) UNITS().write_record(DEBUG_DATA.unit, text);
}

void show_phase(std::string_view text) {
    SET_PHASE_TEXT(text);
    PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
}

void show_segment(std::string_view text, std::int32_t number) {
    SET_SEGMENT_TEXT(text, number);
    PAGN2(PageWord::PROGRESS, GENERATION_STATE.progress_prefix.view());
}

void reset_prefix(std::int32_t b) {
    GENERATION_STATE.progress_prefix = BOARD_DATA.name(b).used();
    GENERATION_STATE.progress_prefix_length = BOARD_DATA.name(b).length();
}

// The spectral component of row J.
std::int32_t spectral_index(std::int32_t j) { return GRID_DATA.first_component + j - 1; }

// The wave's angle of component J at boards 1 and 2, as the tie of board 2's phase to board 1's
// takes them, and its angle along board 1's segments. A long-crested wave keeps its angles there
// where board 1 does not make the component: the tie is geometry.
void tie_angles(const SynthesisArguments& a, std::int32_t j, float& theta_segments, float& theta_1, float& theta_2) {
    theta_1 = NOT_SET;
    theta_2 = NOT_SET;
    theta_segments = ANGLE_AT_BOARD(a, j, 1);
    const AngleTables& t = a.angles;
    if (WAVETYPE_DATA.component_waves()) {
        if (j > t.component_rows() || t.board_columns() < 3) return;
        theta_1 = t.BOARD_DIRECTIONS(j, 2);
        theta_2 = t.BOARD_DIRECTIONS(j, 3);
    } else if (WAVETYPE_DATA.shortcrested()) {
        if (j > t.angle_rows() || t.angle_columns() < 3) return;
        theta_1 = t.ANGLES_TO_USE(j, 2);
        theta_2 = t.ANGLES_TO_USE(j, 3);
    } else {
        theta_1 = SPREADING_DATA.propagation_angle(2);
        theta_2 = SPREADING_DATA.propagation_angle(3);
        if (WAVETYPE_DATA.longcrested()) theta_segments = theta_1;
    }
}

// The one angle (degrees) of the waves at board B with second order, which is refused for mixed
// directions and short-crested seas: the long-crested angle, or the angle of the components that
// the board makes; 0 for other seas and without second order.
float board_wave_angle(const SynthesisArguments& a, std::int32_t b) {
    if (!DIRECTIVE_DATA.second_order) return 0.0f;
    float angle = 0.0f;
    const AngleTables& t = a.angles;
    if (WAVETYPE_DATA.component_waves()) {
        for (std::int32_t j = 1; j <= std::min(COMPONENT_DATA.component_count, t.component_rows()); ++j) {
            if (b + 1 > t.board_columns() || marked(t.BOARD_DIRECTIONS(j, b + 1))) continue;
            angle = t.BOARD_DIRECTIONS(j, b + 1);
            break;
        }
    } else if (WAVETYPE_DATA.longcrested()) {
        angle = SPREADING_DATA.propagation_angle(b + 1);
    }
    return marked(angle) ? 0.0f : angle;
}

// The arrays of the path, made at the first board that enters it; the wanted spectrum is saved
// then, so that every segment and board starts from it.
void make_arrays(SynthesisArguments& a, SegmentArrays& w) {
    if (w.made) return;
    w.made = true;
    const std::int64_t nc = a.nc();
    allocate_work_array(w.PHASE_SHIFT, REAL_BYTES * nc, a.allocated_bytes, "PHASE_SHIFT", " ", nc);
    allocate_work_array(w.BOARD_PHASE_SHIFT, REAL_BYTES * nc, a.allocated_bytes, "BOARD_PHASE_SHIFT", " ", nc);
    if (WAVETYPE_DATA.component_waves()) return;
    const std::int64_t ndim = a.NDIM();
    allocate_work_array(w.SPECTRAL_ORIG, REAL_BYTES * ndim, a.allocated_bytes, "SPECTRAL_ORIG", " ", ndim);
    std::copy_n(a.SPECTRAL_SIGNAL.column(1), ndim, w.SPECTRAL_ORIG.data());
}

// The phase step per segment of every component at board B, and the phase of the centre of the
// board's first segment: 0 on board 1; on board 2 the phase the wave gains from board 1's first
// segment along board 1 to the crossing of the board lines and along board 2.
void phase_shifts(SynthesisArguments& a, SegmentArrays& w, std::int32_t b) {
    const float width = BOARD_DATA.segment_width(b);
    const bool tied = b == 2 && BOARD_DATA.generates(1);
    w.angle.resize(static_cast<std::size_t>(a.nc()));
    for (std::int32_t j = 1; j <= a.nc(); ++j) {
        w.PHASE_SHIFT(j) = 0.0f;
        w.BOARD_PHASE_SHIFT(j) = 0.0f;
        const float theta = ANGLE_AT_BOARD(a, j, b);
        w.angle[static_cast<std::size_t>(j - 1)] = theta;
        if (marked(theta)) continue;
        float f = 0.0f;
        float amplitude = 0.0f;
        if (WAVETYPE_DATA.component_waves()) {
            f = COMPONENT_DATA.frequency_used(j);
            amplitude = SYNTHESIS_DATA.amplitude(j);
        } else {
            const std::int32_t i = spectral_index(j);
            f = static_cast<float>(i - 1) * GRID_DATA.df;
            const float re = w.SPECTRAL_ORIG(2 * i - 1);
            const float im = w.SPECTRAL_ORIG(2 * i);
            amplitude = std::sqrt(re * re + im * im);
        }
        // A component at 0 Hz has no phase along the board.
        if (!(f > 0.0f)) continue;
        const float k = or_stop(WAVENMB(f, DIRECTIVE_DATA.depth, amplitude));
        w.PHASE_SHIFT(j) = k * width * std::sin(theta * CONSTANTS.deg_to_rad);
        if (!tied) continue;
        float theta_segments = 0.0f, theta_1 = 0.0f, theta_2 = 0.0f;
        tie_angles(a, j, theta_segments, theta_1, theta_2);
        w.BOARD_PHASE_SHIFT(j) = static_cast<float>(k * board_tie_path(theta_segments, theta_1, theta_2));
    }
}

// The modulus and phase of every saved spectral coefficient and its stroke factor at board B: the
// same for every segment of the board.
void spectral_components(SynthesisArguments& a, SegmentArrays& w, const BoardPass& pass) {
    const auto nc = static_cast<std::size_t>(a.nc());
    w.modulus.assign(nc, 0.0f);
    w.phase.assign(nc, 0.0f);
    w.stroke.assign(nc, 0.0f);
    for (std::int32_t j = 1; j <= a.nc(); ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        const float theta = w.angle[at];
        if (marked(theta)) continue;
        const std::int32_t i = spectral_index(j);
        const float re = w.SPECTRAL_ORIG(2 * i - 1);
        const float im = w.SPECTRAL_ORIG(2 * i);
        w.modulus[at] = std::sqrt(re * re + im * im);
        w.phase[at] = std::atan2(im, re);
        w.stroke[at] = std::cos(theta * CONSTANTS.deg_to_rad) * a.USE_BIESEL(j, pass.board) / pass.biesel_reference;
    }
}

// What every component contributes to segment S of the pass: the phase offset of the segment, and
// whether (and with which extra phase per unit of the phase step) the corner mirrors it onto the segment.
struct SegmentGeometry {
    std::int32_t board = 0;
    std::int32_t segment = 0;
    float offset_steps = 0.0f;     // (s - 1): the segment's phase is offset_steps x PHASE_SHIFT + BOARD_PHASE_SHIFT
    bool facing = false;
    float mirror_steps = 0.0f;     // sigma x 2 x the distance to the corner wall in segment widths
};

SegmentGeometry geometry(const BoardPass& pass, std::int32_t s) {
    SegmentGeometry g;
    const std::int32_t b = pass.board;
    g.board = b;
    g.segment = s;
    g.offset_steps = static_cast<float>(s - 1);
    g.facing = CORNER_DATA.facing(b);
    if (!g.facing) return g;
    // The distance from the segment's centre to the wall, counted from the corner end of the board
    // (board 1 from its last segment, board 2 from its first); the mirror image lies beyond the wall.
    const std::int32_t position = pass.first_position + s - 1;
    const std::int32_t x = b == 1 ? BOARD_DATA.segment_count(1) - position + 1 : s;
    const float sigma = b == 1 ? 1.0f : -1.0f;
    g.mirror_steps = sigma * 2.0f *
                     ((static_cast<float>(x) - 0.5f) + CORNER_DATA.crossing_distance(b) / BOARD_DATA.segment_width(b));
    return g;
}

// Whether the corner reflects the component of angle THETA onto the segment.
bool mirrored(const SegmentGeometry& g, float theta) {
    return g.facing && CORNER_DATA.angle_limits(g.segment, 1) - CORNER_MARGIN < theta &&
           theta < CORNER_DATA.angle_limits(g.segment, 2) + CORNER_MARGIN;
}

// Components (wave types 1 and 2): column 2 the segment's stroke series relative to the board's
// reference, column 1 (compensated segments only) the wanted surface at the segment.
void component_series(SynthesisArguments& a, const SegmentArrays& w, const BoardPass& pass, const SegmentGeometry& g,
                      bool compensated) {
    const std::int32_t b = pass.board;
    const ComponentData& c = COMPONENT_DATA;
    struct Wave {
        float frequency, phase, shift, amplitude, stroke, mirror;
        bool mirrored;
    };
    std::vector<Wave> waves;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        const float theta = ANGLE_AT_BOARD(a, j, b);
        if (marked(theta)) continue;
        const float amplitude = SYNTHESIS_DATA.amplitude(j);
        const float relative = amplitude * a.USE_BIESEL(j, b) / pass.biesel_reference;
        waves.push_back({c.frequency_used(j), CONSTANTS.deg_to_rad * c.phase(j),
                         g.offset_steps * w.PHASE_SHIFT(j) + w.BOARD_PHASE_SHIFT(j), amplitude,
                         relative * std::cos(theta * CONSTANTS.deg_to_rad), g.mirror_steps * w.PHASE_SHIFT(j),
                         mirrored(g, theta)});
    }

    FArray2<float>& x = a.SINE_SIGNAL;
    std::int32_t every = 1;
    INIBAR(GENERATION_STATE.progress_prefix.view(), 1, c.sample_count, 1, every);
    for (std::int32_t n = 1; n <= c.sample_count; ++n) {
        const float t = static_cast<float>(n - 1) * GRID_DATA.dt;
        float wanted = 0.0f, stroke = 0.0f;
        for (const Wave& v : waves) {
            const float arg = CONSTANTS.two_pi * v.frequency * t + v.phase + v.shift;
            if (compensated) wanted += v.amplitude * std::cos(arg);
            stroke += v.stroke * std::cos(arg);
            // The corner's wave: the image of the direct one in the wall, in the same form.
            if (v.mirrored) stroke += v.stroke * std::cos(arg + v.mirror);
        }
        x(n, 1) = wanted;
        x(n, 2) = stroke;
        if (n % every == 0) BAR();
    }
}

// Spectra (wave types 3 to 7): column 2 the segment's relative stroke spectrum, column 1 the wanted
// spectrum (turned to the segment's phase for a compensated segment).
void spectral_series(SynthesisArguments& a, const SegmentArrays& w, const SegmentGeometry& g, bool compensated) {
    FArray2<float>& x = a.SPECTRAL_SIGNAL;
    std::copy_n(w.SPECTRAL_ORIG.data(), a.NDIM(), x.column(1));
    std::fill_n(x.column(2), a.NDIM(), 0.0f);
    for (std::int32_t j = 1; j <= a.nc(); ++j) {
        const auto at = static_cast<std::size_t>(j - 1);
        const float theta = w.angle[at];
        if (marked(theta)) continue;
        const std::int32_t i = spectral_index(j);
        const float m = w.modulus[at];
        const float psi = w.phase[at] + g.offset_steps * w.PHASE_SHIFT(j) + w.BOARD_PHASE_SHIFT(j);
        float real = m * std::cos(psi);
        float imaginary = m * std::sin(psi);
        if (compensated) {
            x(2 * i - 1, 1) = real;
            x(2 * i, 1) = imaginary;
        }
        if (mirrored(g, theta)) {
            // The corner's wave: the image of the direct one in the wall, in the same form as the
            // corner wave of components.
            const float mirror = psi + g.mirror_steps * w.PHASE_SHIFT(j);
            real += m * std::cos(mirror);
            imaginary += m * std::sin(mirror);
        }
        const float factor = w.stroke[at];
        x(2 * i - 1, 2) = real * factor;
        x(2 * i, 2) = imaginary * factor;
    }
    or_stop(SET_VARIABLE("spectral_signal-1", "FR", "XSTEER"));
    or_stop(SET_VARIABLE("spectral_signal-2", "FR", "XSTEER"));
}

// The segment's k factor below 1 scales both series.
void scale_by_k(SynthesisArguments& a, float k, bool compensated) {
    if (!(k < 1.0f)) return;
    if (WAVETYPE_DATA.component_waves()) {
        for (std::int32_t n = 1; n <= COMPONENT_DATA.sample_count; ++n) {
            a.SINE_SIGNAL(n, 2) *= k;
            if (compensated) a.SINE_SIGNAL(n, 1) *= k;
        }
        return;
    }
    for (std::int32_t i = 2 * GRID_DATA.first_component - 1; i <= 2 * GRID_DATA.last_component; ++i) {
        a.SPECTRAL_SIGNAL(i, 1) *= k;
        a.SPECTRAL_SIGNAL(i, 2) *= k;
    }
}

}  // namespace

void SEGMENT_PATH(SynthesisArguments& a, SegmentArrays& segments, const SteeringOutput& out, const BoardPass& pass) {
    const std::int32_t b = pass.board;
    const BoardData& d = BOARD_DATA;
    reset_prefix(b);
    show_phase("Compute phase shifts");
    debug_line("####with DIRECTIONS or k-FACTORS between 0 and 1");

    const bool sidewall = SIDEWALL_DATA.results_used;
    if (sidewall) {
        segments.used_modes = SIDEWALL_PREPARATIONS(a, pass, segments.T1, segments.T2);
    } else {
        make_arrays(a, segments);
        phase_shifts(a, segments, b);
        if (!WAVETYPE_DATA.component_waves()) spectral_components(a, segments, pass);
    }

    const bool sines = WAVETYPE_DATA.component_waves();
    const std::int32_t extent = sines ? a.sine_length() : a.NDIM();
    const std::int32_t n = sines ? COMPONENT_DATA.sample_count / 2 : GRID_DATA.N_IN_SPECTRUM;
    const std::string_view base = sines ? "sine_signal" : "spectral_signal";
    const auto neta = static_cast<std::int32_t>(a.ETA.extent());
    const bool board_compensated = COMPENSATES(b);
    // The movement carries the cosine of this angle (the stroke of an oblique wave).
    const float wave_angle = sidewall ? 0.0f : board_wave_angle(a, b);
    // Reflection compensation acts on the segment where it acts on the board and the segment has a
    // weight.
    auto segment_compensated = [&](std::int32_t s) { return board_compensated && ARC_DATA.alpha(s, b) > 0.0f; };

    // The set-points of segment s in column 1 of the signal array of the arguments given: the same
    // on the program thread and on a thread of the segment pool.
    const ChainSettings chain{n, pass.reference_frequency, GRID_DATA.df, wave_angle};
    const SegmentSetpoints setpoints = [&](SynthesisArguments& w, std::int32_t s) {
        FArray2<float>& x = sines ? w.SINE_SIGNAL : w.SPECTRAL_SIGNAL;
        const std::int32_t position = pass.first_position + s - 1;
        show_segment("{...} Compute basic spectrum", position);
        debug_line("####Segment=" + fmt_I(s, 3, 3));
        if (d.idle(s, b)) {
            debug_line("####No Computation for segment=" + fmt_I(s, 3, 3));
            return false;
        }
        const bool compensated = segment_compensated(s);

        if (!sines) show_segment("{...} Compute spectra", position);
        if (sidewall) SIDEWALL_SEGMENT_SERIES(w, segments, s);
        else if (sines) component_series(w, segments, pass, geometry(pass, s), compensated);
        else spectral_series(w, segments, geometry(pass, s), compensated);
        scale_by_k(w, KFACTOR_DATA.k(s, b), compensated);

        if (sines) {
            show_segment("{...} FFT of time series", position);
            if (compensated) {
                or_stop(SET_VARIABLE("sine_signal-1", "TI", "XSTEER"));
                or_stop(FOURIER(x.column(1), w.sine_length(), n, TIME_TO_FREQUENCY, "sine_signal-1", "XSTEER"));
            }
            or_stop(SET_VARIABLE("sine_signal-2", "TI", "XSTEER"));
            or_stop(FOURIER(x.column(2), w.sine_length(), n, TIME_TO_FREQUENCY, "sine_signal-2", "XSTEER"));
        }

        SET_SEGMENT_TEXT("{...}", position);
        T_ETA(s, x, base, w.ETA, compensated, chain, w.angles, w.allocated_bytes);
        show_segment("{...} Compute setpoint", sines ? position : s);
        MAKE_MOVEMENT(x, extent, w.ETA, neta, b, out.image.series_length, compensated ? ARC_DATA.alpha(s, b) : 0.0f, n,
                      base);
        debug_line("####WRITE to file for segment=" + fmt_I(s, 3, 3));
        SET_SEGMENT_TEXT("{...} Assign time series", position);
        return true;
    };

    // The once-only set-ups of the corrections run at the board's first working segment, those of
    // the compensation at its first compensated one: up to both, the segments run in order.
    std::int32_t sequential = 0;
    bool working = false, compensating = !board_compensated;
    for (std::int32_t s = 1; s <= d.segment_count(b) && !(working && compensating); ++s) {
        sequential = s;
        if (d.idle(s, b)) continue;
        working = true;
        if (segment_compensated(s)) compensating = true;
    }
    SEGMENTS_IN_TURN(a, out, pass, d.segment_count(b), sequential, sines, setpoints);
}

}  // namespace ruvo
