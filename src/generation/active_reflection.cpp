/*
 * Applies the reflection-compensation filter of one board to its elevation series in the frequency
 * domain, and supplies the check and the angle lookup that the filter needs. ACTIVE_REFLECTION
 * transforms ETA forward and multiplies each kept component by several factors: the gain from
 * COMPENSATION_GAIN (cached per board in REFLECTION_FILTER_STATE), the angle factor from
 * SET_ANGLE, ARC_DATA's adjustment and the ZERO-over-POLE ratio of each filter section. It then
 * transforms ETA back. CHECK_COMPENSATION_FILTERS runs first and stops the run where a POLE sum
 * vanishes at a component frequency. Faults end the run through FATAL_MESSAGE boxes.
 */
#include "generation/active_reflection.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <string>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "generation/second_order_setup.hpp"
#include "generation/steering_synthesis.hpp"
#include "generation/transfer_chain.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

using ComplexF = std::complex<float>;

// Line indices into ARC_DATA's coefficient table: the POLE sum divides and the ZERO sum multiplies
// in each section.
constexpr std::int32_t POLE_LINE = 1;
constexpr std::int32_t ZERO_LINE = 2;

// sum_j c_j exp(-i omega 0.01 (j - 1)) over the coefficients of line TYPE of section F of board B;
// 0 for a line not given or without coefficients.
ComplexF section_sum(std::int32_t type, std::int32_t f, std::int32_t b, float omega) {
    ComplexF sum(0.0f, 0.0f);
    // Term j = 1 has phase 0, so one coefficient c gives c at every frequency, and c1, c2 give c1
    // + c2 exp(-i omega 0.01).
    for (std::int32_t j = 1; j <= ARC_DATA.coefficient_count(type, f, b); ++j) {
        const float phase = -ARC_SECTION_INTERVAL * static_cast<float>(j - 1) * omega;
        sum += ARC_DATA.coefficients(type, f, j, b) * ComplexF(std::cos(phase), std::sin(phase));
    }
    return sum;
}

// The sum of the coefficients' magnitudes of line TYPE: the scale against which a vanishing sum is
// told from rounding.
float section_scale(std::int32_t type, std::int32_t f, std::int32_t b) {
    // A line without coefficients gives 0.
    float scale = 0.0f;
    for (std::int32_t j = 1; j <= ARC_DATA.coefficient_count(type, f, b); ++j)
        scale += std::fabs(ARC_DATA.coefficients(type, f, j, b));
    return scale;
}

[[noreturn]] void odd_count() {
    FATAL_MESSAGE({" ", "Module>>ACTIVE_REFLECTION:", "  WARN administrator.", "  The number of spectral values is odd", " "});
}

[[noreturn]] void vanishing_pole_sum(std::int32_t f, std::int32_t b, float frequency) {
    const std::string hz = without_leading_blanks(fmt_F(static_cast<double>(frequency), 24, 4));
    const std::string rad = without_leading_blanks(fmt_F(static_cast<double>(frequency * CONSTANTS.two_pi), 24, 4));
    FATAL_MESSAGE({" ", "Module>>ACTIVE_REFLECTION:",
                   "  The POLE coefficients of filter " + std::to_string(f) + " of board " + BOARD_DATA.name(b).str(),
                   "  add up to zero at " + hz + " Hz (" + rad + " rad/s):", "  the compensation filter cannot divide by them.",
                   " ", "Please correct."});
}

// The compensation filter of board B turns a finite component at FREQUENCY (Hz) into one that is
// not finite: its gain there lies beyond the range of the program's numbers.
[[noreturn]] void gain_not_finite(std::int32_t b, float frequency) {
    FATAL_MESSAGE({" ", "Module>>ACTIVE_REFLECTION:", "  The compensation filter of board " + BOARD_DATA.name(b).str(),
                   "  makes a component that is not finite at", "     " + FREQUENCY_IN_BOTH_UNITS(frequency) + ":",
                   "  its gain there, with the filter sections of its", "  ARC-COEFFICIENTS, is too large for the program.",
                   " ", "Please correct."});
}

// The nearest component of wave type 2 to frequency F that board B makes, or the marker.
float nearest_component_angle(float f, std::int32_t b, const FArray2<float>& directions, std::int32_t rows) {
    const ComponentData& c = COMPONENT_DATA;
    float angle = NOT_SET;
    float distance = 0.0f;
    for (std::int32_t j = 1; j <= std::min(c.component_count, rows); ++j) {
        const float a = directions(j, b + 1);
        if (marked(a)) continue;
        const float d = std::fabs(f - c.frequency_used(j));
        // The first unmarked row sets the distance, and later rows replace it only when strictly
        // nearer, so the earlier of two equally near components wins. If every row is marked, the
        // marker comes back.
        if (marked(angle) || d < distance) {
            angle = a;
            distance = d;
        }
    }
    return angle;
}

// The angle of row R of the spectral angle table at board B; a row outside the table takes the
// nearest row inside it whose angle the board makes.
float spectral_row_angle(std::int32_t r, std::int32_t b, const FArray2<float>& angles, std::int32_t rows) {
    // A row inside the table is returned as it stands, marked or not.
    if (r >= 1 && r <= rows) return angles(r, b + 1);
    // With rows = 10, r = 0 scans rows 1, 2, ... upward and r = 12 scans rows 10, 9, ... downward,
    // taking the first unmarked angle.
    const std::int32_t edge = r < 1 ? 1 : rows;
    const std::int32_t step = r < 1 ? 1 : -1;
    for (std::int32_t i = edge; i >= 1 && i <= rows; i += step)
        if (!marked(angles(i, b + 1))) return angles(i, b + 1);
    return NOT_SET;
}

}  // namespace

float COMPENSATION_GAIN(std::int32_t b) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const double h = s.depth, hb = s.hinge(b), d = s.below_hinge(b);
    double ratio = 0.0;
    if (turns_about_hinge(hb)) ratio = 2.0 * h / d;
    else if (hinge_far_below(hb, h)) ratio = 2.0 * h / (h - h / (h / hb - 1.0));
    else ratio = 2.0 * h / (h - h * hb / d);
    // The root is taken in float and only then widened, so the gain carries float precision.
    const auto root = static_cast<double>(std::sqrt(CONSTANTS.g / static_cast<float>(h)));
    return static_cast<float>(root * ratio);
}

void CHECK_COMPENSATION_FILTERS(std::int32_t n, float df) {
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        if (!BOARD_DATA.generates(b) || !COMPENSATES(b) || ARC_DATA.mode(b) == 0) continue;
        for (std::int32_t f = 1; f <= ARC_DATA.filter_count(b); ++f) {
            const float scale = section_scale(POLE_LINE, f, b);
            // k starts at 2 because ACTIVE_REFLECTION zeroes component 1 rather than filtering it.
            for (std::int32_t k = 2; k <= n; ++k) {
                const float frequency = static_cast<float>(k - 1) * df;
                // The test is relative to the coefficients' magnitudes, so cancellation down to
                // rounding counts as zero. A POLE line without coefficients has scale 0 and sum 0,
                // so it stops the run too.
                if (std::abs(section_sum(POLE_LINE, f, b, frequency * CONSTANTS.two_pi)) <= FLT_EPSILON * scale)
                    vanishing_pole_sum(f, b, frequency);
            }
        }
    }
}

void SET_ANGLE(std::int32_t k, std::int32_t segment, float& angle, const AngleTables& angles) {
    const FArray2<float>& BOARD_DIRECTIONS = angles.BOARD_DIRECTIONS;
    const FArray2<float>& ANGLES_TO_USE = angles.ANGLES_TO_USE;
    const std::int32_t component_rows = angles.component_rows();
    const std::int32_t board_columns = angles.board_columns();
    const std::int32_t angle_rows = angles.angle_rows();
    const std::int32_t angle_columns = angles.angle_columns();
    const std::int32_t b = GENERATION_STATE.current_board;
    const std::int32_t last = BOARD_DATA.segment_count(b);
    // Short-circuiting keeps the idle lookups inside 1 .. last: segment - 1 is read only when
    // segment > 1, and segment + 1 only when segment < last.
    if (segment <= 1 || segment >= last || BOARD_DATA.idle(segment - 1, b) || BOARD_DATA.idle(segment + 1, b)) {
        angle = ARC_EDGE_ANGLE;
        return;
    }
    switch (WAVETYPE_DATA.wave_type) {
        case WAVE_TYPE_REGULAR:
            // Column b + 1 belongs to board b, and a regular wave has only row 1.
            angle = component_rows >= 1 && board_columns >= b + 1 ? BOARD_DIRECTIONS(1, b + 1) : NOT_SET;
            return;
        case WAVE_TYPE_MULTI_CHROMATIC: {
            const float df = GRID_DATA.df;
            const float f = static_cast<float>(k - 1) * df;
            if (board_columns < b + 1) {
                angle = NOT_SET;
                return;
            }
            const ComponentData& c = COMPONENT_DATA;
            for (std::int32_t j = 1; j <= std::min(c.component_count, component_rows); ++j) {
                // A component within 0.01 df counts as this frequency: with df = 0.01 Hz and k =
                // 11, f = 0.1 Hz, and a component at 0.10005 Hz matches.
                if (std::fabs(f - c.frequency_used(j)) < 0.01f * df) {
                    angle = BOARD_DIRECTIONS(j, b + 1);
                    return;
                }
            }
            angle = nearest_component_angle(f, b, BOARD_DIRECTIONS, component_rows);
            return;
        }
        default:
            if (WAVETYPE_DATA.longcrested()) {
                angle = SPREADING_DATA.propagation_angle(b + 1);
                // A component above the board's spurious-wave limit: the angle table's marker.
                const std::int32_t r = k - GRID_DATA.first_component + 1;
                // Only a marked entry replaces the propagation angle, and ACTIVE_REFLECTION then
                // gives that component zero compensation.
                if (r >= 1 && r <= angle_rows && angle_columns >= b + 1 && marked(ANGLES_TO_USE(r, b + 1)))
                    angle = ANGLES_TO_USE(r, b + 1);
            } else if (WAVETYPE_DATA.shortcrested() && angle_columns >= b + 1) {
                angle = spectral_row_angle(k - GRID_DATA.first_component + 1, b, ANGLES_TO_USE, angle_rows);
            } else {
                angle = 0.0f;
            }
            return;
    }
}

void ACTIVE_REFLECTION(std::int32_t segment, FArray1<float>& ETA, std::int32_t n, const AngleTables& angles) {
    // Parity is checked before the mode, so an odd N stops the run even for an uncompensated
    // board.
    if (n % 2 != 0) odd_count();
    const std::int32_t b = GENERATION_STATE.current_board;
    const std::int32_t mode = ARC_DATA.mode(b);
    if (mode == 0) return;
    ReflectionFilterState& state = REFLECTION_FILTER_STATE;
    // The gain is worked out once per board, and that first write happens on the program thread.
    if (!state.gain_ready(b)) {
        REQUIRE_PROGRAM_THREAD();
        state.gain(b) = COMPENSATION_GAIN(b);
        state.gain_ready(b) = true;
    }
    const float c0 = state.gain(b);

    const auto neta = static_cast<int>(ETA.extent());
    // Afterwards component k lies at x[2k - 2] (real) and x[2k - 1] (imaginary).
    or_stop(FOURIER(ETA.data(), neta, n, TIME_TO_FREQUENCY, "eta", "ACTIVE_REFLECTION"));
    float* x = ETA.data();
    auto modulus = [x](std::int32_t k) { return std::sqrt(x[2 * k - 2] * x[2 * k - 2] + x[2 * k - 1] * x[2 * k - 1]); };
    const float largest = LARGEST_MODULUS(x, n);
    // A largest modulus of 2.0 gives a threshold of 0.002; smaller components are zeroed, not
    // filtered.
    const float threshold = largest / ARC_NEGLIGIBLE_DIVISOR;
    // Frequency 0 is zeroed because C0 / (i omega) has no value at omega = 0.
    x[0] = 0.0f;
    x[1] = 0.0f;

    const bool three_d = mode == 2 || mode == 4;
    for (std::int32_t k = 2; k <= n; ++k) {
        float& re = x[2 * k - 2];
        float& im = x[2 * k - 1];
        if (modulus(k) < threshold) {
            re = 0.0f;
            im = 0.0f;
            continue;
        }
        const float omega = static_cast<float>(k - 1) * CONSTANTS.two_pi * GRID_DATA.df;
        ComplexF h(0.0f, -c0 / omega);
        if (three_d) {
            float angle = 0.0f;
            SET_ANGLE(k, segment, angle, angles);
            // A marked angle means the board does not make this component, so its compensation is
            // zero.
            if (marked(angle)) {
                h = ComplexF(0.0f, 0.0f);
            } else {
                const float sine = std::sin(angle * CONSTANTS.deg_to_rad);
                // An angle of 30 degrees with adjust_sine 1 gives sin^2 = 0.25 and a factor of
                // 0.875.
                h *= 1.0f - 0.5f * ARC_DATA.adjust_sine * sine * sine;
            }
        }
        h *= ARC_DATA.adjustment;
        for (std::int32_t f = 1; f <= ARC_DATA.filter_count(b); ++f)
            h = (section_sum(ZERO_LINE, f, b, omega) * h) / section_sum(POLE_LINE, f, b, omega);
        const ComplexF y = h * ComplexF(re, im);
        // Only a finite input that the filter turns non-finite stops the run; a component that was
        // already not finite passes through.
        if (!is_finite(y) && is_finite(ComplexF(re, im))) gain_not_finite(b, static_cast<float>(k - 1) * GRID_DATA.df);
        re = y.real();
        im = y.imag();
    }
    or_stop(FOURIER(ETA.data(), neta, n, FREQUENCY_TO_TIME, "eta", "ACTIVE_REFLECTION"));
}

}  // namespace ruvo
