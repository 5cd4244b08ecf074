/*
 * Fills SECOND_ORDER_DATA and CORRECTION_STATE with the values that the correction and reflection
 * factors read. GENERAL_SETUP runs per reference frequency for what depends only on frequency and
 * depth: wave numbers at f and 2f and the evanescent mode roots. BOARD_SETUP then runs per board
 * for the hinge geometry, the first-order and mode ratios, and with second order the board's
 * second-order values and transfer factors; it reads what GENERAL_SETUP left, so that set-up comes
 * first. The file also stops too-long reference waves and warns when second-order terms reach half
 * the sampling rate.
 */
#include "generation/second_order_setup.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "generation/correction_factors.hpp"
#include "generation/transfer_factors.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

// Subtracted before truncation so that a cycle count that is whole up to rounding does not move to
// the next index.
constexpr double REFERENCE_INDEX_SHIFT = 1.0E-5;

// How a board's hinge stands against the wave: 1 deep below it, 2 only the water deep, 3 neither.
int regime(double flap, double kh, double kl) {
    // A flap board tests the depth below its hinge (k l) first; any other board tests the whole
    // depth (kh) first. For example, a flap with k l above DEEP_PRODUCT gives 1 whatever kh is.
    if (flap == 1.0) return kl > DEEP_PRODUCT ? 1 : (kh > DEEP_PRODUCT ? 2 : 3);
    return kh > DEEP_PRODUCT ? 1 : (kl > DEEP_PRODUCT ? 2 : 3);
}

// The group speed of the reference wave, m/s.
double reference_group_speed(const SecondOrderData& s) {
    const double c = s.phase_speed;
    // c_g = c/2 in deep water, otherwise c/2 (2kh / sinh 2kh + 1). For kh = 1: 2 / sinh 2 = 0.551,
    // so c_g = 0.776 c.
    if (s.kh > DEEP_PRODUCT) return c * 0.5;
    return (c * 0.5) * (2.0 * s.kh / std::sinh(2.0 * s.kh) + 1.0);
}

// The second-order factors divide by 4 k^2 - K^2 and c_g^2 - g h, which vanish as kh goes to 0: a
// reference wave so long that they no longer stand out from the rounding of the wave numbers stops
// the run, before any set-point is computed.
void check_long_wave_limit(const SecondOrderData& s) {
    const double cg = reference_group_speed(s);
    const double shallow_speed = s.g * s.depth;
    // Both tests are relative. The run goes on only when K^2 - 4 k^2 exceeds LONG_WAVE_MARGIN of
    // K^2 and g h - c_g^2 exceeds LONG_WAVE_MARGIN of g h.
    if (s.k_2f_squared - 4.0 * s.k_squared > LONG_WAVE_MARGIN * s.k_2f_squared &&
        shallow_speed - cg * cg > LONG_WAVE_MARGIN * shallow_speed)
        return;
    const std::string hz = without_leading_blanks(fmt_F(s.frequency, 24, 5));
    const std::string rad = without_leading_blanks(fmt_F(s.omega, 24, 5));
    FATAL_MESSAGE({" ", "Module>>CORRECTIONS:", "  The reference frequency " + hz + " Hz (" + rad + " rad/s)",
                   "  makes waves too long for the second-order correction",
                   "  in a depth of " + without_leading_blanks(fmt_F(s.depth, 24, 3)) + " m: its factors would divide by zero.", " ",
                   "Please correct."});
}

// The second-order values of board B in regime REGIME: hinge values at twice the frequency, the
// evanescent mode amplitudes and their sums, the depth values and the subharmonic factor.
void second_order_board_values(std::int32_t b, int board_regime) {
    SecondOrderData& s = SECOND_ORDER_DATA;
    const double h = s.depth;
    const double k = s.k;
    const double big_k = s.k_2f;
    const double hl = s.hinge(b);
    const double l = s.below_hinge(b);
    // Same regime as in BOARD_SETUP. Case 3 reads CORRECTION_STATE.cosh_kh, which BOARD_SETUP sets
    // in that same case just before calling here.
    switch (board_regime) {
        case 1:
            s.cosh_ratio_hinge_2f(b) = 0.0;
            s.sinh_ratio_hinge(b) = 0.0;
            s.sinh_ratio_hinge_2f(b) = 0.0;
            break;
        case 2:
            s.cosh_ratio_hinge_2f(b) = std::exp(-big_k * l);
            // Case 2 reuses exp(-k l) from the first-order hinge ratio: for large arguments the
            // sinh and cosh ratios both approach that exponential.
            s.sinh_ratio_hinge(b) = s.cosh_ratio_hinge(b);
            s.sinh_ratio_hinge_2f(b) = std::exp(-big_k * l);
            break;
        default:
            s.cosh_ratio_hinge_2f(b) = std::cosh(big_k * hl) / std::cosh(big_k * h);
            s.sinh_ratio_hinge(b) = std::sinh(k * hl) / CORRECTION_STATE.cosh_kh;
            s.sinh_ratio_hinge_2f(b) = std::sinh(big_k * hl) / std::cosh(big_k * h);
            break;
    }

    const double d = s.first_order_ratio(b);
    // Reset first because both sums are accumulated with += and BOARD_SETUP may run again for the
    // board.
    s.mode_sum_kappa(b) = Complex8(0.0, 0.0);
    s.mode_sum(b) = Complex8(0.0, 0.0);
    for (std::int32_t j = 1; j <= DIRECTIVE_DATA.second_order_modes; ++j) {
        const double kappa = s.mode_kappa(j);
        s.mode_sin_hinge(j, b) = std::sin(kappa * hl);
        // X_j = -i k D / (kappa_j D_j) is purely imaginary, with D and D_j the first-order and
        // mode ratios from BOARD_SETUP.
        const Complex8 amplitude(0.0, -k * d / (kappa * s.mode_ratio(j, b)));
        s.mode_amplitude(j, b) = amplitude;
        s.mode_cos_hinge_2f(j, b) = std::cos(s.mode_kappa_2f(j) * hl);
        s.mode_sin_hinge_2f(j, b) = std::sin(s.mode_kappa_2f(j) * hl);
        s.mode_sum_kappa(b) += kappa * amplitude;
        s.mode_sum(b) += amplitude;
    }

    // In deep water these take their limits (0, 0 and 1) instead of being computed.
    if (s.kh > DEEP_PRODUCT) {
        s.inverse_sinh_kh(b) = 0.0;
        s.cosh_ratio_bottom_2f(b) = 0.0;
        s.tanh_kh(b) = 1.0;
    } else {
        s.inverse_sinh_kh(b) = 1.0 / std::sinh(s.kh);
        s.cosh_ratio_bottom_2f(b) = 1.0 / std::cosh(h * big_k);
        s.tanh_kh(b) = std::tanh(s.kh);
    }
    // Stored per board, though it depends only on the reference wave; REFLECTION_SETUP reads it
    // for the current board.
    s.group_speed(b) = reference_group_speed(s);

    const double omega = s.omega;
    const double cg = s.group_speed(b);
    const double g = s.g;
    // Divides by c_g^2 - g h, which check_long_wave_limit keeps away from zero under second order.
    const double bound = s.g_squared * h * (2.0 * omega * k + (s.k_squared - s.nu_squared) * cg) /
                         (4.0 * s.omega_squared * (cg * cg - g * h));
    s.subharmonic_factor(b) = (bound + g * k / (2.0 * omega)) / (s.double_profile_area(b) * 0.5);
}

// The grid number m (frequency m DF) of the highest first-order component of the steering series:
// a wave's highest component that is not left out, as fitted to the series, or a spectrum's or
// record's highest (which lies within the lowest MAX-FREQUENCY of the boards already). -1 for none.
std::int32_t highest_first_order(float df) {
    // A spectrum's component k lies at frequency (k - 1) df, so its last component has grid number
    // last_component - 1.
    if (WAVETYPE_DATA.spectral_waves()) return GRID_DATA.last_component - 1;
    std::int32_t highest = -1;
    const ComponentData& c = COMPONENT_DATA;
    // A component has whole periods in the series: it lies on the grid up to rounding.
    for (std::int32_t j = 1; j <= c.component_count; ++j)
        if (!c.left_out(j))
            highest = std::max(highest, static_cast<std::int32_t>(std::lround(static_cast<double>(c.frequency_used(j)) /
                                                                              static_cast<double>(df))));
    return highest;
}

// The lines of the box that name the limit of TIME-STEP for the highest frequency F, or say that
// none ensures it.
std::vector<std::string> limit_lines(float f) {
    // Five wordings: spectra, then regular and other waves, each with a positive limit or without
    // one.
    const double limit = COARSE_TIME_STEP_LIMIT(f);
    const std::string named = "   TIME-STEP limit        : " + e12(limit) + " s";
    if (WAVETYPE_DATA.spectral_waves()) return {"A TIME-STEP below 1/(4 f) keeps twice f below it:", named};
    if (WAVETYPE_DATA.wave_type == WAVE_TYPE_REGULAR) {
        if (limit > 0.0)
            return {"A TIME-STEP below (T - ACCURACY)/4, T the period as", "asked, keeps twice f below it (the fit moves T by",
                    "less than ACCURACY):", named};
        return {"No TIME-STEP ensures that twice f stays below it:", "the fit moves T, the period as asked, by less than",
                "ACCURACY, and (T - ACCURACY)/4 is not above 0."};
    }
    if (limit > 0.0)
        return {"A TIME-STEP below (T - 2 ACCURACY)/4, T the shortest", "period as asked, keeps twice f below it (the fit",
                "moves each period by less than 2 ACCURACY):", named};
    return {"No TIME-STEP ensures that twice f stays below it:", "the fit moves each period by less than 2 ACCURACY,",
            "and (T - 2 ACCURACY)/4, T the shortest period as", "asked, is not above 0."};
}

}  // namespace

std::string without_leading_blanks(std::string_view text) {
    // An empty text, or one of only blanks, gives an empty string.
    const std::size_t first = text.find_first_not_of(' ');
    return std::string(first == std::string_view::npos ? std::string_view{} : text.substr(first));
}

void CORRECTION_PROGRESS(std::string_view text) {
    const FixedText<40>& prefix = GENERATION_STATE.progress_prefix;
    // CHARL of the prefix is clamped to 0 .. 40, the prefix's capacity, so sub never reads past
    // it.
    const std::int32_t length = std::max(0, std::min(CHARL(prefix), 40));
    PAGN2(PageWord::PROGRESS, std::string(prefix.sub(1, length)) + std::string(text));
}

void GENERAL_SETUP(std::int32_t n, float frequency) {
    REQUIRE_PROGRAM_THREAD();
    CORRECTION_PROGRESS(": Initialize in general.");
    CorrectionState& state = CORRECTION_STATE;
    SecondOrderData& s = SECOND_ORDER_DATA;
    state.general_ready = true;

    state.saved_dt = GRID_DATA.dt;
    // cycles = 2 n f dt in long double. Example: n = 1024, f = 0.5 Hz, dt = 0.05 s gives 51.2, and
    // trunc(51.19999) + 1 = 52; an exact 51 gives trunc(50.99999) + 1 = 51.
    const long double cycles = static_cast<long double>(2 * static_cast<std::int64_t>(n)) * frequency * GRID_DATA.dt;
    state.reference_index = static_cast<std::int32_t>(std::trunc(cycles - REFERENCE_INDEX_SHIFT)) + 1;

    const double h = DIRECTIVE_DATA.depth;
    s.depth = h;
    s.g = CONSTANTS.g;
    s.g_squared = s.g * s.g;
    s.omega = static_cast<double>(CONSTANTS.pi) * 2.0 * frequency;
    s.omega_squared = s.omega * s.omega;
    s.omega_fourth = s.omega_squared * s.omega_squared;
    s.nu = s.omega_squared / s.g;
    s.nu_squared = s.nu * s.nu;
    s.nu_cubed = s.nu_squared * s.nu;
    s.frequency = frequency;

    // A failing wave-number solution stops the run through or_stop.
    s.k = or_stop(WAVENMB(frequency, DIRECTIVE_DATA.depth, 0.0f));
    s.k_squared = s.k * s.k;
    s.k_cubed = s.k_squared * s.k;
    s.kh = h * s.k;
    s.phase_speed = s.omega / s.k;
    // k_2f must be known before the long-wave check compares K^2 with 4 k^2.
    s.k_2f = or_stop(WAVENMB(2.0f * frequency, DIRECTIVE_DATA.depth, 0.0f));
    s.k_2f_squared = s.k_2f * s.k_2f;
    if (DIRECTIVE_DATA.second_order) check_long_wave_limit(s);

    for (std::int32_t j = 1; j <= DIRECTIVE_DATA.second_order_modes; ++j) {
        // EVANESC gives the root x_j = kappa_j h. Root, kappa and cos x_j are needed even without
        // second order, because BOARD_SETUP builds the first-order mode ratios from them.
        const double x = EVANESC(frequency, h, j);
        s.mode_root(j) = x;
        s.mode_kappa(j) = x / h;
        s.mode_kappa_squared(j) = s.mode_kappa(j) * s.mode_kappa(j);
        s.mode_cos(j) = std::cos(x);
        // Without second order the remaining mode values keep whatever they held before.
        if (!DIRECTIVE_DATA.second_order) continue;
        s.mode_phase_speed(j) = s.omega / s.mode_kappa(j);
        s.mode_group_speed(j) = (2.0 * x / std::sin(2.0 * x) + 1.0) * (s.omega / s.mode_kappa(j)) * 0.5;
        s.mode_sin(j) = std::sin(x);
        // K_j is the mode wave number at twice the frequency, from EVANESC at 2f divided by h.
        s.mode_kappa_2f(j) = EVANESC(2.0 * static_cast<double>(frequency), h, j) / h;
        s.mode_kappa_2f_squared(j) = s.mode_kappa_2f(j) * s.mode_kappa_2f(j);
        s.mode_cos_2f(j) = std::cos(h * s.mode_kappa_2f(j));
        s.mode_sin_2f(j) = std::sin(h * s.mode_kappa_2f(j));
    }
}

void BOARD_SETUP(std::int32_t b) {
    REQUIRE_PROGRAM_THREAD();
    CORRECTION_PROGRESS(" Initialize for the board.");
    CorrectionState& state = CORRECTION_STATE;
    SecondOrderData& s = SECOND_ORDER_DATA;
    // The flag is set before any value is computed.
    state.board_ready(b) = true;

    const double h = s.depth;
    const double k = s.k;
    const double nu = s.nu;
    const double hl = BOARD_DATA.hinge_level(b);
    const double l = h - hl;
    const double flap = BOARD_DATA.kind(b) == BoardKind::FLAP ? 1.0 : 0.0;
    s.hinge(b) = hl;
    s.below_hinge(b) = l;
    s.flap(b) = flap;

    // Where hinge_far_below(hl, h) holds, the area is (1 - 1/(h/hl - 1)) h; otherwise it is h - (h
    // hl - flap hl^2) / l, so a piston board (flap 0) gives h - h hl / l.
    s.double_profile_area(b) =
        hinge_far_below(hl, h) ? (1.0 - 1.0 / (h / hl - 1.0)) * h : h - (h * hl - flap * hl * hl) / l;

    const int board_regime = regime(flap, s.kh, k * l);
    switch (board_regime) {
        case 1: s.cosh_ratio_hinge(b) = 0.0; break;
        case 2: s.cosh_ratio_hinge(b) = std::exp(-k * l); break;
        default:
            // cosh kh is kept in CORRECTION_STATE for case 3 of second_order_board_values.
            state.cosh_kh = std::cosh(s.kh);
            s.cosh_ratio_hinge(b) = std::cosh(k * hl) / state.cosh_kh;
            break;
    }
    s.cosh_ratio_bottom(b) = s.kh > DEEP_PRODUCT ? 0.0 : 1.0 / std::cosh(s.kh);

    const double x1 = s.cosh_ratio_hinge(b);
    const double x2 = s.cosh_ratio_bottom(b);
    // The flap term uses the hinge ratio x1 and the other term the bottom ratio x2; flap is 1 or
    // 0, so exactly one of the two counts.
    const double d = ((s.k_squared - s.nu_squared) * h + nu) / ((1.0 - flap) * x2 / l + flap * x1 / l + nu - 1.0 / l);
    s.first_order_ratio(b) = d;
    s.first_order_factor(b) = Complex8(0.0, k * d / (4.0 * nu));

    for (std::int32_t j = 1; j <= DIRECTIVE_DATA.second_order_modes; ++j) {
        const double kappa = s.mode_kappa(j);
        const double cos_x = s.mode_cos(j);
        s.mode_cos_hinge(j, b) = std::cos(kappa * hl);
        // Same pattern for each mode: a flap uses cos(kappa hl) / cos x_j, any other board 1 / cos
        // x_j.
        s.mode_ratio(j, b) = -((s.nu_squared + s.mode_kappa_squared(j)) * h - nu) /
                             ((1.0 - flap) / (cos_x * l) + flap * s.mode_cos_hinge(j, b) / (cos_x * l) + nu - 1.0 / l);
    }

    if (DIRECTIVE_DATA.second_order) {
        // The board's second-order values are set before TRANSFER_FACTORS runs for the board.
        second_order_board_values(b, board_regime);
        TRANSFER_FACTORS(b);
    }
    CHECK_CORRECTION_FACTORS(FactorSetup::BOARD, b);
}

double COARSE_TIME_STEP_LIMIT(float f) {
    // For spectra the limit is 1/(4 f); for example f = 0.5 Hz gives 0.5 s.
    if (WAVETYPE_DATA.spectral_waves()) return 0.25 / static_cast<double>(f);
    // The fit of the series moves a regular wave's period by less than ACCURACY, a multi-chromatic
    // component's by less than 2 ACCURACY: every period, as fitted, stays above 4 time steps.
    const ComponentData& c = COMPONENT_DATA;
    double shortest = 0.0;
    bool any = false;
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        if (c.left_out(j)) continue;
        shortest = any ? std::min(shortest, static_cast<double>(c.period(j))) : static_cast<double>(c.period(j));
        any = true;
    }
    // Example with shortest T = 2 s and ACCURACY 0.01 s: a regular wave gives (2 - 0.01)/4 =
    // 0.4975 s, multi-chromatic waves (2 - 0.02)/4 = 0.495 s. With no kept component, shortest
    // stays 0 and the limit is negative.
    const double moved = (WAVETYPE_DATA.wave_type == WAVE_TYPE_REGULAR ? 1.0 : 2.0) * static_cast<double>(c.accuracy);
    return (shortest - moved) / 4.0;
}

void CHECK_COARSE_TIME_STEP(std::int32_t n, float df) {
    // !(df > 0) also rejects a NaN df.
    if (!DIRECTIVE_DATA.second_order || !(df > 0.0f) || !std::isfinite(df)) return;
    const std::int32_t highest = highest_first_order(df);
    // Warns only when twice the highest grid number reaches n. With n = 512 it warns from highest
    // = 256 (512 >= 512) but not at 255 (510); the 64-bit product cannot overflow.
    if (highest < 1 || 2 * static_cast<std::int64_t>(highest) < n) return;
    const float f = static_cast<float>(highest) * df;
    std::vector<std::string> lines = {"WARNING",
                                      "=======",
                                      " ",
                                      "The second-order terms reach half the sampling rate:",
                                      "   TIME-STEP              : " + e12(GRID_DATA.dt) + " s",
                                      "   Highest frequency f    : " + FREQUENCY_IN_BOTH_UNITS(f),
                                      "   Half the sampling rate : " + FREQUENCY_IN_BOTH_UNITS(static_cast<float>(n) * df),
                                      "A term at half the sampling rate stays in the series'",
                                      "top component, which the cut at MAX-FREQUENCY keeps;",
                                      "a term above it folds back to 1/TIME-STEP less its",
                                      "frequency: twice f to 1/TIME-STEP - 2 f, which lies",
                                      "at or below f where TIME-STEP >= 1/(3 f)."};
    // The TIME-STEP limit lines follow the fixed lines.
    for (std::string& line : limit_lines(f)) lines.push_back(std::move(line));
    lines.push_back("The run goes on.");
    lines.push_back(" ");
    // A warning only: the run goes on after the box.
    WARNING_MESSAGE(lines);
}

}  // namespace ruvo
