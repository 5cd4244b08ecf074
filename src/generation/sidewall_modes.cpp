#include "generation/sidewall_modes.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/report.hpp"
#include "directions/sidewall_results.hpp"
#include "model/allocation.hpp"
#include "model/direction_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

constexpr std::int64_t REAL_BYTES = 4;
constexpr std::int64_t FLAG_BYTES = 2;
constexpr std::string_view INTAKE_HINT = "Warn administrator";
// A single component matches every block: the tolerance of a run without two frequencies.
constexpr float NO_DISTANCE = 1.0E10f;

// The frequency of component I, Hz.
float component_frequency(std::int32_t i) {
    return WAVETYPE_DATA.spectral_waves() ? static_cast<float>(GRID_DATA.first_component + i - 2) * GRID_DATA.df
                                          : COMPONENT_DATA.frequency_used(i);
}

// How far a block's frequency may lie from a component's: a tenth of the frequency step, or of the
// smallest distance between two frequencies of components that the run makes (one the low cut
// leaves out does not narrow it).
float matching_tolerance(const FArray1<float>& frequency, std::int32_t nc) {
    if (WAVETYPE_DATA.spectral_waves()) return GRID_DATA.df / 10.0f;
    const ComponentData& c = COMPONENT_DATA;
    float smallest = NO_DISTANCE;
    for (std::int32_t i = 1; i <= nc; ++i) {
        if (c.left_out(i)) continue;
        for (std::int32_t j = i + 1; j <= nc; ++j)
            if (!c.left_out(j)) smallest = std::min(smallest, std::fabs(frequency(i) - frequency(j)));
    }
    return smallest / 10.0f;
}

// How far a block's frequency may lie from a component that the low cut leaves out: a tenth of the
// smallest distance above 0 between the frequencies of any two components, made or left out, so
// that such a block is taken only where it can be no other component's. Components that share a
// frequency leave their distance out: each of them takes a block of its own there.
float left_out_tolerance(const FArray1<float>& frequency, std::int32_t nc) {
    if (WAVETYPE_DATA.spectral_waves()) return GRID_DATA.df / 10.0f;
    float smallest = NO_DISTANCE;
    for (std::int32_t i = 1; i <= nc; ++i) {
        for (std::int32_t j = i + 1; j <= nc; ++j) {
            const float distance = std::fabs(frequency(i) - frequency(j));
            if (distance > 0.0f) smallest = std::min(smallest, distance);
        }
    }
    return smallest / 10.0f;
}

}  // namespace

void READ_SIDEWALL_RESULTS(SidewallModes& modes, std::int32_t nc, std::int64_t& allocated_bytes) {
    OneBased<float, MAX_DPHASE_VALUES>& DPHASE = COMPUTE_DATA.DPHASE;
    DPHASE.fill(DPHASE_NO_VALUE);
    const std::int32_t mode_count = DPHASE_MODE(std::span<float>(DPHASE.data(), MAX_DPHASE_VALUES));

    const std::int64_t mc = mode_count;
    const std::int64_t n = nc;
    allocate_work_array(modes.DAL_NR, FLAG_BYTES * mc * n, allocated_bytes, "DAL_NR", INTAKE_HINT, mc, n);
    allocate_work_array(modes.DAL_AMPL, REAL_BYTES * mc * n, allocated_bytes, "DAL_AMPL", INTAKE_HINT, mc, n);
    allocate_work_array(modes.DAL_PHASE, REAL_BYTES * mc * n, allocated_bytes, "DAL_PHASE", INTAKE_HINT, mc, n);
    allocate_work_array(modes.DAL_DIR, REAL_BYTES * mc * n, allocated_bytes, "DAL_DIR", INTAKE_HINT, mc, n);
    allocate_work_array(modes.DAL_USE_MODE, FLAG_BYTES * mc, allocated_bytes, "DAL_USE_MODE", INTAKE_HINT, mc);
    allocate_work_array(modes.DAL_USE_FREQUENCY, FLAG_BYTES * n, allocated_bytes, "DAL_USE_FREQUENCY", INTAKE_HINT,
                        n);
    FArray1<float> DAL_FREQUENCY;
    allocate_work_array(DAL_FREQUENCY, REAL_BYTES * n, allocated_bytes, "DAL_FREQUENCY", INTAKE_HINT, n);
    modes.mode_count = mode_count;
    modes.rows = nc;

    for (std::int32_t i = 1; i <= nc; ++i) DAL_FREQUENCY(i) = component_frequency(i);
    const MatchingTolerance tolerance{matching_tolerance(DAL_FREQUENCY, nc), left_out_tolerance(DAL_FREQUENCY, nc)};
    DALRYMPLE_RESULTS(mode_count, nc, modes.DAL_NR, modes.DAL_AMPL, modes.DAL_PHASE, modes.DAL_DIR,
                      modes.DAL_USE_FREQUENCY, modes.DAL_USE_MODE, DAL_FREQUENCY, tolerance,
                      std::span<const float>(DPHASE.data(), MAX_DPHASE_VALUES), nc * mode_count);
    release_work_array(DAL_FREQUENCY, REAL_BYTES * n, allocated_bytes, "DAL_FREQUENCY");
    SIDEWALL_DATA.results_used = true;
}

std::int32_t SIDEWALL_PREPARATIONS(SynthesisArguments& a, const BoardPass& pass, FArray2<float>& T1,
                                   FArray2<float>& T2) {
    const SidewallModes& modes = a.modes;
    const std::int32_t b = pass.board;
    SET_PHASE_TEXT("Dalrymple preparations");
    const std::string_view text = GENERATION_STATE.progress_prefix.view();
    PAGN2(PageWord::PROGRESS, text);

    std::int32_t nused = 0;
    for (std::int32_t m = 1; m <= modes.mode_count; ++m) nused += modes.DAL_USE_MODE(m) != 0 ? 1 : 0;
    std::int32_t every = 1;
    INIBAR(text, 1, modes.mode_count, 1, every);
    const std::int64_t rows = WAVETYPE_DATA.spectral_waves() ? a.NDIM() : a.sine_length();
    const std::int64_t columns = nused;
    allocate_work_array(T1, REAL_BYTES * rows * columns, a.allocated_bytes, "T1", " ", rows, columns);
    allocate_work_array(T2, REAL_BYTES * rows * columns, a.allocated_bytes, "T2", " ", rows, columns);
    INIBAR(text, 1, modes.mode_count, 1, every);

    const ComponentData& c = COMPONENT_DATA;
    std::int32_t column = 0;
    for (std::int32_t m = 1; m <= modes.mode_count; ++m) {
        if (m % every == 0) BAR();
        if (modes.DAL_USE_MODE(m) == 0) continue;
        ++column;
        // The weight A cos(theta) and the phase phi of the mode at component J.
        auto term = [&](std::int32_t j, float& weight, float& phi) {
            const float amplitude = modes.DAL_AMPL(m, j) * a.USE_BIESEL(j, b) / pass.biesel_reference;
            weight = amplitude * std::cos(modes.DAL_DIR(m, j) * CONSTANTS.deg_to_rad);
            phi = modes.DAL_PHASE(m, j) * CONSTANTS.deg_to_rad;
        };
        if (!WAVETYPE_DATA.spectral_waves()) {
            for (std::int32_t n = 1; n <= c.sample_count; ++n) {
                const float t = static_cast<float>(n - 1) * GRID_DATA.dt;
                for (std::int32_t j = 1; j <= c.component_count; ++j) {
                    // A component left out takes no part, whatever the results file holds for it.
                    if (modes.DAL_NR(m, j) == 0 || c.left_out(j)) continue;
                    float weight = 0.0f, phi = 0.0f;
                    term(j, weight, phi);
                    const float angle = phi - CONSTANTS.two_pi * c.frequency_used(j) * t;
                    T1(n, column) += weight * std::cos(angle);
                    T2(n, column) -= weight * std::sin(angle);
                }
            }
            continue;
        }
        for (std::int32_t j = 1; j <= a.nc(); ++j) {
            if (modes.DAL_NR(m, j) == 0) continue;
            const std::int32_t i = GRID_DATA.first_component + j - 1;
            float weight = 0.0f, phi = 0.0f;
            term(j, weight, phi);
            T1(2 * i - 1, column) = weight * std::cos(phi);
            T1(2 * i, column) = -weight * std::sin(phi);
            T2(2 * i - 1, column) = -weight * std::sin(phi);
            T2(2 * i, column) = -weight * std::cos(phi);
        }
        for (FArray2<float>* t : {&T1, &T2}) {
            const std::string name = (t == &T1 ? "T1-" : "T2-") + fmt_I(column, 3, 3);
            or_stop(SET_VARIABLE(name, "FR", "XSTEER"));
            or_stop(FOURIER(t->column(column), a.NDIM(), GRID_DATA.N_IN_SPECTRUM, FREQUENCY_TO_TIME, name, "XSTEER"));
        }
    }
    return nused;
}

}  // namespace ruvo
