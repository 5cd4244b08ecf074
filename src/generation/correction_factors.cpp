/*
 * Keeps one table of correction factors that both the debug report and the finiteness check walk.
 * Each record fixes a factor's label, report, setup stage, order and how its value is read from
 * SECOND_ORDER_DATA. Records without a value function are heading lines. FACTOR_REPORT writes one
 * report's records in table order when debug reporting is on. CHECK_CORRECTION_FACTORS evaluates
 * every value of one setup stage and stops the run at the first value that is not finite.
 * Second-order records take part in both only in a second-order run.
 */
#include "generation/correction_factors.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "generation/second_order_setup.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

constexpr FactorReport X = FactorReport::X_CORRECTIONS;
constexpr FactorReport ETA = FactorReport::ETA_CORRECTIONS;
constexpr FactorSetup BOARD = FactorSetup::BOARD;
// RUN is the REFLECTION stage, whose value functions ignore the board.
constexpr FactorSetup RUN = FactorSetup::REFLECTION;
constexpr FactorSetup BOARD_ETA = FactorSetup::REFLECTION_BOARD;

const SecondOrderData& s() { return SECOND_ORDER_DATA; }

// A heading record of a report.
constexpr CorrectionFactor heading(std::string_view text, FactorReport report, bool second_order) {
    // A heading has no value function, so the report prints its text as it stands and the check
    // skips it.
    return {text, report, BOARD, second_order, false, nullptr};
}

// Record order is report-line order. A record flagged real is reported by its real part only, and
// such values are built with a zero imaginary part.
const std::array FACTORS = {
    heading(" ", X, true),
    heading(" FACTORS (FOR  X-CORRECTIONS)", X, true),
    heading(" ^^^^^^^^^^^^^^^^^^^^^^^^^^^^", X, true),
    CorrectionFactor{"  first order subharmonic       : ", X, BOARD, true, true,
                     [](std::int32_t b) { return Complex8(s().subharmonic_factor(b), 0.0); }},
    CorrectionFactor{"  first order first harmonic    : ", X, BOARD, false, false,
                     [](std::int32_t b) { return s().first_order_factor(b); }},
    CorrectionFactor{"  second order first harmonic   : ", X, BOARD, true, false,
                     [](std::int32_t b) { return s().fac21_total(b); }},
    CorrectionFactor{"  second order second harmonic  : ", X, BOARD, true, false,
                     [](std::int32_t b) { return s().fac22_total(b); }},

    heading(" ", ETA, false),
    heading(" FACTORS (FOR ETA CORRECTIONS)", ETA, false),
    heading(" ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^", ETA, false),
    CorrectionFactor{"  first order first harmonic    : ", ETA, BOARD_ETA, false, false,
                     [](std::int32_t b) { return s().eta11(b); }},
    heading("  second order subharmonic      :", ETA, true),
    CorrectionFactor{"     a[*A2 ]     =", ETA, RUN, true, true,
                     [](std::int32_t) { return Complex8(s().subharmonic_a, 0.0); }},
    CorrectionFactor{"     b[*A2m]     =", ETA, RUN, true, true,
                     [](std::int32_t) { return Complex8(s().subharmonic_b, 0.0); }},
    CorrectionFactor{"     c[*A2+A2m ] =", ETA, RUN, true, true,
                     [](std::int32_t) { return Complex8(s().subharmonic_c, 0.0); }},
    heading("  second order first harmonic   : ", ETA, true),
    CorrectionFactor{"     b21mt[dAdt] =", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().b21mt(b); }},
    CorrectionFactor{"     b21mm[A]    =", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().b21mm(b); }},
    CorrectionFactor{"     b21x21[x21] =", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().b21t21(b); }},
    CorrectionFactor{"     zeta21[dAdt]=", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().zeta21(b); }},
    CorrectionFactor{"     A21[dx11dt] =", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().a21(b); }},
    heading("  second order second harmonic  : ", ETA, true),
    CorrectionFactor{"     zeta22      =", ETA, BOARD_ETA, true, false, [](std::int32_t b) { return s().zeta22(b); }},

    // Not in a report.
    CorrectionFactor{"dz11dx0", FactorReport::NONE, BOARD_ETA, true, false,
                     [](std::int32_t b) { return s().dz11dx0(b); }},
};

// In a first-order run the X headings, which are marked second order, are not written, but the
// first-order first-harmonic X line still is.
bool set_up_in_this_run(const CorrectionFactor& f) { return DIRECTIVE_DATA.second_order || !f.second_order; }

// The box of factor F of board B, which is not finite.
[[noreturn]] void not_finite(const CorrectionFactor& f, std::int32_t b) {
    // BOARD-stage factors concern the board's movement; the other two stages concern reflection
    // compensation.
    const bool movement = f.setup == FactorSetup::BOARD;
    const std::string what = !movement ? "reflection compensation"
                             : f.second_order ? "second-order movement"
                                              : "first-order movement";
    std::vector<std::string> lines = {" ",
                                      "Module>>CORRECTIONS:",
                                      "  A factor of the " + what + " is not finite:",
                                      "     " + FACTOR_NAME(f) + " of board " + BOARD_DATA.name(b).str(),
                                      "  It is worked out at the reference frequency",
                                      "     " + FREQUENCY_IN_BOTH_UNITS(static_cast<float>(s().frequency)),
                                      "  in a depth of " + without_leading_blanks(fmt_F(s().depth, 24, 3)) + " m."};
    // The closing line names the directive that would make the factor unneeded; a first-order
    // movement factor has none.
    if (movement && !f.second_order) {
        lines.emplace_back("  Every run of the board needs it.");
    } else if (movement) {
        lines.emplace_back("  It is not needed with SECOND-ORDER,NO.");
    } else if (f.second_order) {
        lines.emplace_back("  It is not needed with SECOND-ORDER,NO");
        lines.emplace_back("  or with REFLECTION-COMPENSATION,NO.");
    } else {
        lines.emplace_back("  It is not needed with REFLECTION-COMPENSATION,NO.");
    }
    lines.emplace_back(" ");
    lines.emplace_back("Please correct.");
    FATAL_MESSAGE(lines);
}

}  // namespace

std::span<const CorrectionFactor> CORRECTION_FACTORS() { return FACTORS; }

std::string FACTOR_NAME(const CorrectionFactor& factor) {
    std::string_view name = factor.label;
    // An all-blank label gives npos, and min with the size then removes everything, leaving an
    // empty name. For example, "     a[*A2 ]     =" becomes "a[*A2 ]".
    name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
    while (!name.empty() && (name.back() == ' ' || name.back() == ':' || name.back() == '=')) name.remove_suffix(1);
    return std::string(name);
}

void FACTOR_RECORD(std::string_view label, double value) { DEBUG_RECORD(std::string(label) + fmt_free(value)); }

void FACTOR_RECORD(std::string_view label, Complex8 value) {
    DEBUG_RECORD(std::string(label) + " (" + without_leading_blanks(fmt_free(value.real())) + "," +
                 without_leading_blanks(fmt_free(value.imag())) + ")");
}

void FACTOR_REPORT(FactorReport report, std::int32_t b) {
    // When reporting is off, no value is evaluated.
    if (!DEBUG_DATA.report) return;
    for (const CorrectionFactor& f : FACTORS) {
        if (f.report != report || !set_up_in_this_run(f)) continue;
        // Headings print their label alone, and a real record goes through the double overload.
        if (f.value == nullptr) DEBUG_RECORD(f.label);
        else if (f.real) FACTOR_RECORD(f.label, f.value(b).real());
        else FACTOR_RECORD(f.label, f.value(b));
    }
}

void CHECK_CORRECTION_FACTORS(FactorSetup setup, std::int32_t b) {
    for (const CorrectionFactor& f : FACTORS) {
        // The dz11dx0 record belongs to no report but is still checked here. Because the first
        // non-finite value stops the run, later ones go unreported.
        if (f.value == nullptr || f.setup != setup || !set_up_in_this_run(f)) continue;
        if (!is_finite(f.value(b))) not_finite(f, b);
    }
}

}  // namespace ruvo
