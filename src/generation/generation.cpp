/*
 * Turns the wave arrays into the wanted signal and, when asked, into steering data. COMPUTE first
 * makes sure some board generates. Unless the signal kind begins with WAVE-WANTED, it moves
 * spectral signals to the frequency domain, reads the response and FACTORS tables, scales every
 * component by its factor and phase correction, writes a wave-info line per component when side
 * walls are being prepared, and then releases the tables. After that it either stops, writes the
 * wave series, or works out the Biesel factors, side-wall modes and overflow counters that XSTEER
 * uses and that overflow_report reads. All of these steps share the global run records.
 */
#include "generation/generation.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "generation/board_transfer.hpp"
#include "generation/factors.hpp"
#include "generation/sidewall_modes.hpp"
#include "generation/steering_file.hpp"
#include "generation/steering_synthesis.hpp"
#include "generation/wanted_wave_output.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/low_cut.hpp"
#include "model/markers.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// Byte sizes for the allocation accounting; release_factor_tables must use the same sizes as
// get_factor_tables so that allocated_bytes comes back to its earlier value.
constexpr std::int64_t REAL_BYTES = 4;
constexpr std::int64_t INTEGER_BYTES = 4;

// PREPARE means the run only writes the wave-info file, so COMPUTE returns right after the factor
// pass.
bool preparing_side_walls() { return SIDEWALL_DATA.method_word() == "PREPARE"; }

// The column of the board in use in the angle tables (column 1 is the absolute direction): the
// wave-info file describes the waves as that board makes them; with TWO-BOARDS naming board 2 the
// other board generates nothing.
std::int32_t wave_info_column() { return 1 + std::max(SIDEWALL_DATA.selected_board, 1); }

// Reached only when no board passes d.generates; the boxed message stops the run.
[[noreturn]] void no_generating_board() {
    FATAL_MESSAGE({" ", "Module>>COMPUTE:", "  It was not detected that no board", "  can be used for generation.", " ",
                   "WARN the Administrator.", " "});
}

// The factor tables of the response file and the FACTORS blocks: read before the factors are
// applied to the wanted signal, released afterwards.
struct FactorTables {
    std::int32_t sets = 0;
    // Blocks, pairs and sets are kept at least 1, so every table below has at least one element
    // even without FACTORS blocks or a response file.
    std::int32_t blocks = 1;
    std::int32_t pairs = 1;
    FArray2<float> RESPONSE_FACTORS;
    FArray1<float> FACTOR_BLOCKS_DIRECTION;
    FArray1<std::int32_t> DIRECTION_ORDER;
    FArray1<std::int32_t> FACTOR_BLOCKS_SETS;
    FArray1<float> EXPERIENCE_FACTORS;
};

void get_factor_tables(FactorTables& t, std::int64_t& allocated_bytes) {
    PAGN2(PageWord::PROGRESS, "Compute the wanted signal. Get possible the factors.");
    PREPARE_RESPONSE_FACTORS(t.sets);
    // PREPARE_RESPONSE_FACTORS leaves sets untouched without the directive, so 0 becomes 1 here to
    // give a one-row table.
    t.sets = std::max(t.sets, 1);
    const std::string_view response_hint =
        UNIT_DATA.response_file_open ? "Less factors possible?" : "Warn administrator.";
    // The hint in a failed allocation's message depends on whether the size came from the user's
    // response file.
    allocate_work_array(t.RESPONSE_FACTORS, 3 * REAL_BYTES * t.sets, allocated_bytes, "RESPONSE_FACTORS", response_hint,
                        std::int64_t{t.sets}, std::int64_t{3});
    // GET_RESPONSE_FACTORS may lower sets to the count actually read; the table keeps its
    // allocated rows.
    if (UNIT_DATA.response_file_open) GET_RESPONSE_FACTORS(t.RESPONSE_FACTORS, t.sets, allocated_bytes);

    const bool blocks_given = FACILITY_DATA.factor_block_count > 0;
    t.blocks = blocks_given ? FACILITY_DATA.factor_block_count : 1;
    // The largest pair count of any block sets the pair stride for all blocks.
    t.pairs = blocks_given ? std::max(FACILITY_DATA.factor_pair_max, 1) : 1;
    const std::string_view hint = blocks_given ? "Less FACTORS blocks possible?" : "Warn administrator.";
    const std::int64_t blocks = t.blocks;
    allocate_work_array(t.FACTOR_BLOCKS_DIRECTION, REAL_BYTES * blocks, allocated_bytes, "FACTOR_BLOCKS_DIRECTION",
                        hint, blocks);
    allocate_work_array(t.DIRECTION_ORDER, INTEGER_BYTES * blocks, allocated_bytes, "DIRECTION_ORDER", hint, blocks);
    allocate_work_array(t.FACTOR_BLOCKS_SETS, INTEGER_BYTES * blocks, allocated_bytes, "FACTOR_BLOCKS_SETS", hint,
                        blocks);
    // Each block holds a frequency and a factor per pair, e.g. 3 blocks of at most 5 pairs give 30
    // floats, 120 bytes.
    const std::int64_t values = 2 * static_cast<std::int64_t>(t.pairs) * blocks;
    allocate_work_array(t.EXPERIENCE_FACTORS, REAL_BYTES * values, allocated_bytes, "EXPERIENCE_FACTORS", hint, values);
    if (blocks_given)
        GET_FACTORS(t.FACTOR_BLOCKS_DIRECTION, t.DIRECTION_ORDER, t.FACTOR_BLOCKS_SETS, t.EXPERIENCE_FACTORS, t.blocks,
                    t.pairs);
}

void release_factor_tables(FactorTables& t, std::int64_t& allocated_bytes) {
    const std::int64_t blocks = t.blocks;
    release_work_array(t.RESPONSE_FACTORS, 3 * REAL_BYTES * t.RESPONSE_FACTORS.rows(), allocated_bytes,
                       "RESPONSE_FACTORS");
    release_work_array(t.FACTOR_BLOCKS_DIRECTION, REAL_BYTES * blocks, allocated_bytes, "FACTOR_BLOCKS_DIRECTION");
    release_work_array(t.DIRECTION_ORDER, INTEGER_BYTES * blocks, allocated_bytes, "DIRECTION_ORDER");
    release_work_array(t.FACTOR_BLOCKS_SETS, INTEGER_BYTES * blocks, allocated_bytes, "FACTOR_BLOCKS_SETS");
    release_work_array(t.EXPERIENCE_FACTORS, 2 * REAL_BYTES * t.pairs * blocks, allocated_bytes, "EXPERIENCE_FACTORS");
}

float factor(const FactorTables& t, float f, float direction) {
    return SET_FACTOR(f, direction, t.FACTOR_BLOCKS_DIRECTION, t.DIRECTION_ORDER, t.FACTOR_BLOCKS_SETS,
                      t.EXPERIENCE_FACTORS, t.blocks, t.pairs, t.RESPONSE_FACTORS, t.sets);
}

// The phase correction of the response file at F, degrees.
float response_phase(const FactorTables& t, float f) {
    // The spans cover every allocated row, but only the first t.sets points are used in the
    // interpolation.
    const auto sets = static_cast<std::size_t>(t.RESPONSE_FACTORS.rows());
    const std::span<const float> frequency(t.RESPONSE_FACTORS.column(1), sets);
    const std::span<const float> phase(t.RESPONSE_FACTORS.column(3), sets);
    return FACTOR_FROM_ONE(f, frequency, phase, t.sets);
}

// The factors applied to the components of regular and multi-chromatic waves.
void factor_components(const FactorTables& t, const AngleTables& angles) {
    const FArray2<float>& BOARD_DIRECTIONS = angles.BOARD_DIRECTIONS;
    const std::int32_t component_rows = angles.component_rows();
    const std::int32_t board_columns = angles.board_columns();
    ComponentData& c = COMPONENT_DATA;
    // frequency_used is stored here because the Biesel step of COMPUTE reads it later for the same
    // component.
    for (std::int32_t j = 1; j <= c.component_count; ++j) {
        const float f = 1.0f / c.period_used(j);
        c.frequency_used(j) = f;
        c.height(j) = c.height(j) * factor(t, f, c.angle(j));
        if (UNIT_DATA.response_file_open) {
            float phase = c.phase(j) + response_phase(t, f);
            // One add or subtract of 360 brings the sum back into range, e.g. 350 + 20 = 370
            // becomes 10.
            if (phase < 0.0f) phase += 360.0f;
            else if (phase > 360.0f) phase -= 360.0f;
            c.phase(j) = phase;
        }
        if (preparing_side_walls()) {
            const std::int32_t column = wave_info_column();
            // The side-wall direction comes from the board column only when the angle table has
            // that row and column; otherwise 0 is written.
            const float direction = j <= component_rows && board_columns >= column ? BOARD_DIRECTIONS(j, column) : 0.0f;
            // Half the height is written as the component's amplitude.
            WAVE_INFO_COMPONENT(f, 0.5f * c.height(j), c.phase(j), direction);
        }
    }
}

// The factors applied to the spectral components of the spectral wave types and measurements.
void factor_spectrum(const FactorTables& t, const WaveArrays& wave) {
    const FArray2<float>& ANGLES_TO_USE = wave.angles.ANGLES_TO_USE;
    const std::int32_t NDIM = wave.NDIM();
    const std::int32_t angle_rows = wave.angles.angle_rows();
    const std::int32_t angle_columns = wave.angles.angle_columns();
    const GridData& g = GRID_DATA;
    float* x = wave.SPECTRAL_SIGNAL.column(1);
    // Column 1 holds interleaved real and imaginary parts, with component k at positions 2k-1 and
    // 2k. Everything outside first_component..last_component is cleared, e.g. first_component 3
    // clears positions 1 to 4, which are components 1 and 2.
    for (std::int32_t i = 1; i <= std::min(2 * (g.first_component - 1), NDIM); ++i) x[i - 1] = 0.0f;
    for (std::int32_t i = std::max(2 * g.last_component + 1, 1); i <= NDIM; ++i) x[i - 1] = 0.0f;

    // The component's absolute direction (for the factors) and its direction at the side-wall
    // board in use (for the wave-info file), degrees.
    float direction = 0.0f;
    float direction_at_board = 0.0f;
    const bool shortcrested = WAVETYPE_DATA.shortcrested();
    // Long-crested waves use one direction for every component. Short-crested waves take a
    // direction per row of ANGLES_TO_USE. For other wave types the direction stays 0.
    if (WAVETYPE_DATA.longcrested()) {
        direction = SPREADING_DATA.propagation_angle(1);
        direction_at_board = SPREADING_DATA.propagation_angle(wave_info_column());
    }
    for (std::int32_t k = g.first_component; k <= g.last_component; ++k) {
        // Component 1 is 0 Hz, so component k lies at (k-1)·df.
        const float f = static_cast<float>(k - 1) * g.df;
        const std::int32_t r = k - g.first_component + 1;
        // Rows past the end of the angle table keep the last direction read.
        if (shortcrested && r <= angle_rows) {
            direction = ANGLES_TO_USE(r, 1);
            direction_at_board = angle_columns >= wave_info_column() ? ANGLES_TO_USE(r, wave_info_column()) : NOT_SET;
        }
        float& re = x[2 * k - 2];
        float& im = x[2 * k - 1];
        const float multiplier = factor(t, f, direction);
        re *= multiplier;
        im *= multiplier;
        // The phase correction turns the complex value without changing its magnitude: the
        // amplitude is kept and the phase is shifted.
        if (UNIT_DATA.response_file_open) {
            const float a = std::sqrt(re * re + im * im);
            const float phase = std::atan2(im, re) * CONSTANTS.rad_to_deg + response_phase(t, f);
            re = a * std::cos(phase * CONSTANTS.deg_to_rad);
            im = a * std::sin(phase * CONSTANTS.deg_to_rad);
        }
        if (preparing_side_walls()) {
            // atan2 returns a value between -180 and 180 degrees, so one addition of 360 is enough
            // to move it into 0 to 360.
            float phase = std::atan2(im, re) * CONSTANTS.rad_to_deg;
            if (phase < 0.0f) phase += 360.0f;
            WAVE_INFO_COMPONENT(f, std::sqrt(re * re + im * im), phase, direction_at_board);
        }
    }
}

// The set-points beyond the boards' deflection: the debug lines, and the warning box.
void overflow_report() {
    const BoardData& d = BOARD_DATA;
    bool any = false;
    // any tells whether at least one board, generating or not, has its overflow flag set by
    // XSTEER.
    for (std::int32_t b = 1; b <= d.board_count; ++b) any = any || d.overflow(b);
    const std::int32_t error_unit = UNIT_DATA.error_unit;

    if (DEBUG_DATA.report) {
        const std::int32_t unit = DEBUG_DATA.unit;
        DEBUG_RECORD(" ");
        DEBUG_RECORD("OVERFLOW DETECTION");
        DEBUG_RECORD("^^^^^^^^^^^^^^^^^^");
        if (!any) DEBUG_RECORD(" No overflow detected");
        // Per-board debug lines appear only when some board overflowed; boards that do not
        // generate are skipped.
        for (std::int32_t b = 1; any && b <= d.board_count; ++b) {
            if (!d.generates(b)) continue;
            UNITS().write_record(unit, " Board: " + d.name(b).str());
            if (d.overflow(b)) {
                DEBUG_RECORD(" Overflow detected");
                DEBUG_RECORD("    # at positive side :" + fmt_free(d.overflow_positive(b)));
                DEBUG_RECORD("    # at negative side :" + fmt_free(d.overflow_negative(b)));
            } else {
                DEBUG_RECORD(" No overflow detected");
            }
            DEBUG_RECORD(" -----");
        }
    }
    // Without any overflow no warning box is written.
    if (!any) return;

    MESSAGE_BODY(BoxWord::START, PROGRAM_ID);
    report_lines({" ", "OVERFLOW DETECTION", "^^^^^^^^^^^^^^^^^^"});
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        report_line(" Board: " + std::string(d.name(b).view()));
        if (d.overflow(b)) {
            report_line(" Overflow detected");
            report_line("    # at positive side :" + fmt_I(d.overflow_positive(b), 7));
            report_line("    # at negative side :" + fmt_I(d.overflow_negative(b), 7));
        } else {
            UNITS().write_record(error_unit, " No overflow detected");
        }
        UNITS().write_record(error_unit, " -----");
    }
    MESSAGE_BODY(BoxWord::END, PROGRAM_ID);
}

}  // namespace

void COMPUTE(const WaveArrays& wave, std::int64_t& allocated_bytes) {
    BoardData& d = BOARD_DATA;
    const std::int32_t board_count = d.board_count;
    bool generating = false;
    // Fatal when the loop finds no board for which generates holds.
    for (std::int32_t b = 1; b <= board_count; ++b) generating = generating || d.generates(b);
    if (!generating) no_generating_board();

    const bool spectral = WAVETYPE_DATA.spectral_waves();
    // WAVE-WANTED skips the transform and the factors, so the wanted signal is written as it was
    // synthesized.
    const bool wanted_only = DIRECTIVE_DATA.signal_kind.sub(1, 11) == "WAVE-WANTED";
    if (!wanted_only) {
        PAGN2(PageWord::PROGRESS, "Compute the wanted signal. Transform to frequency domain.");
        if (spectral) {
            // The transform works in place on column 1, which factor_spectrum then reads as
            // interleaved frequency pairs.
            or_stop(FOURIER(wave.SPECTRAL_SIGNAL.column(1), wave.NDIM(), GRID_DATA.N_IN_SPECTRUM, TIME_TO_FREQUENCY,
                    "spectral_signal-1", "COMPUTE"));
            DUMP_SPECTRUM(wave.SPECTRAL_SIGNAL, wave.angles.ANGLES_TO_USE);
        }
        // The factor tables exist only for the factor pass and are released before the steering
        // work begins.
        FactorTables tables;
        get_factor_tables(tables, allocated_bytes);
        PAGN2(PageWord::PROGRESS, "Compute the wanted signal. Use the factors.");
        // Opening and closing the wave-info file around the pass is required because every
        // component writes one line during it.
        if (preparing_side_walls()) WAVE_INFO_OPEN();
        if (spectral) factor_spectrum(tables, wave);
        else factor_components(tables, wave.angles);
        if (preparing_side_walls()) WAVE_INFO_CLOSE();
        release_factor_tables(tables, allocated_bytes);
    }
    if (preparing_side_walls()) return;
    if (!MAKES_STEERING_SERIES()) {   // SIGNAL WAVE-WANTED or WAVE-TO-GENERATE
        WRITE_WAVE_SERIES(wave.SINE_SIGNAL, wave.SPECTRAL_SIGNAL, wave.NDIM());
        return;
    }

    PAGN2(PageWord::PROGRESS, "Compute the wanted signal. The Biesel factor.");
    // nc counts the components that have Biesel factors, e.g. first 3 and last 10 give 8; it is
    // never negative.
    const std::int32_t nc = spectral ? std::max(GRID_DATA.last_component - GRID_DATA.first_component + 1, 0)
                                     : COMPONENT_DATA.component_count;
    FArray2<float> USE_BIESEL;
    allocate_work_array(USE_BIESEL, REAL_BYTES * nc * board_count, allocated_bytes, "USE_BIESEL", " ", std::int64_t{nc},
                        std::int64_t{board_count});
    for (std::int32_t b = 1; b <= board_count; ++b) {
        for (std::int32_t i = 1; i <= nc; ++i) {
            // Row i stands for component first_component+i-1, so its frequency is
            // (first_component+i-2)·df, the same frequency factor_spectrum used.
            const float f = spectral ? static_cast<float>(GRID_DATA.first_component - 1 + i - 1) * GRID_DATA.df
                                     : COMPONENT_DATA.frequency_used(i);
            USE_BIESEL(i, b) = BIESEL(b, f);
        }
    }
    // The counters are cleared so that overflow_report shows only what this XSTEER pass found.
    for (std::int32_t b = 1; b <= board_count; ++b) {
        d.overflow(b) = false;
        d.overflow_positive(b) = 0;
        d.overflow_negative(b) = 0;
    }

    SidewallModes modes;
    // CONTINUED reads the stored side-wall modes for the nc components; any other method marks the
    // results as unused.
    if (SIDEWALL_DATA.method_word() == "CONTINUED") {
        PAGN2(PageWord::PROGRESS, "Compute the wanted signal. Read the modes.");
        READ_SIDEWALL_RESULTS(modes, nc, allocated_bytes);
    } else {
        SIDEWALL_DATA.results_used = false;
    }

    std::int32_t total_segments = 0;
    // Segments are summed over every board, generating or not, to size the steering file.
    for (std::int32_t b = 1; b <= board_count; ++b) total_segments += d.segment_count(b);
    CHECK_DESCRIPTOR_FIELDS();
    OPEN_STEERING_FILE(total_segments);
    // XSTEER sets the overflow flags and counters that overflow_report reads next, so the two
    // calls must stay in this order.
    XSTEER(wave, allocated_bytes, USE_BIESEL, modes, COMPUTE_DATA.DPHASE);
    overflow_report();
}

}  // namespace ruvo
