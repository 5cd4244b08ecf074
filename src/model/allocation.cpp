/*
 * Takes the work arrays of the main sequence one step at a time and reports each through
 * ALLOCATION, so WORK_ARRAYS.allocated_bytes grows and shrinks with them. Each step works out
 * extents and a byte count from the run records and the element sizes, checks the bytes against a
 * test's limit, asks for the arrays, then reports the status. The release steps give back bytes
 * from fields their allocation step stored (spectral_bytes, density_bytes, phase_rows,
 * direction_rows, phi_length), so those fields must not change between the two. Placeholder arrays
 * of extent 1 take the place of arrays the wave type does not use.
 */
#include "model/allocation.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

// ALLOCATION and the header templates treat any non-zero status as a failure, so GRANTED must stay
// 0.
constexpr std::int32_t GRANTED = 0;
constexpr std::int32_t NO_MEMORY = 1;

// Element sizes of the work arrays.
constexpr std::int64_t REAL_BYTES = 4;
// One complex value is two reals of REAL_BYTES each.
constexpr std::int64_t COMPLEX_BYTES = 8;
constexpr std::int64_t INTEGER_BYTES = 4;
constexpr std::int64_t NAME_BYTES = PARAMETER_NAME_LENGTH;

// Whether BYTES more fit under the byte limit of a test.
bool within_limit(std::int64_t bytes) {
    // Against a test's limit the running total decides, which is the program thread's.
    if (WORK_ARRAYS.byte_limit > 0) REQUIRE_PROGRAM_THREAD();
    // A limit of 0 or less means no limit. With a limit of 1000 and 900 bytes already counted, 100
    // more bytes fit but 101 do not.
    return WORK_ARRAYS.byte_limit <= 0 || WORK_ARRAYS.allocated_bytes + bytes <= WORK_ARRAYS.byte_limit;
}

// Requests of one array whose bytes are within the limit: GRANTED, or NO_MEMORY with the array
// left empty.
template <class A, class... Extents>
std::int32_t request(A& array, Extents... extents) {
    // The caller has already checked the limit for the whole array or group, so 0 bytes are
    // passed. try_allocate then only turns bad_alloc or length_error into NO_MEMORY, with the
    // array released.
    return try_allocate(array, 0, extents...) ? GRANTED : NO_MEMORY;
}

// One array of BYTES bytes, asked for and reported under NAME.
template <class A, class... Extents>
void reported(A& array, std::int64_t bytes, std::string_view name, std::string_view hint, Extents... extents) {
    // An array beyond the limit is never asked for. ALLOCATION then stops the run on NO_MEMORY,
    // after the log block is written.
    const std::int32_t status = within_limit(bytes) ? request(array, extents...) : NO_MEMORY;
    ALLOCATION(bytes, WORK_ARRAYS.allocated_bytes, name, status, hint);
}

// A group asked for together and written to the log directly: TEXT in the log, ERROR_NAME in the
// failure message.
void logged(std::int64_t bytes, std::int32_t status, std::string_view text, std::string_view error_name,
            std::string_view hint) {
    // The log block comes first, so the log also shows a request that failed. ALLOCATION_ERROR
    // does not return, so the total grows only for a granted group.
    WRITE_ALLOCATE(bytes, WORK_ARRAYS.allocated_bytes, text);
    if (status != GRANTED) ALLOCATION_ERROR(bytes, error_name, hint);
    WORK_ARRAYS.allocated_bytes += bytes;
}

// A name passed in a text of 100 characters: the log shows it with its trailing blanks.
std::string long_name(std::string_view name) { return std::string(FixedText<100>(name).view()); }

// For a measured wave the record's length sets the array size; for the other spectral types
// DURATION does.
std::string_view spectral_hint() {
    return WAVETYPE_DATA.wave_type == WAVE_TYPE_MEASUREMENT ? "use a shorter measurement" : "use a shorter DURATION";
}

// The extent 2N + 2 of a spectral series, in 64 bits.
std::int64_t spectral_extent() { return 2 * static_cast<std::int64_t>(GRID_DATA.N_IN_SPECTRUM) + 2; }

}  // namespace

std::string allocation_number(std::int64_t x) {
    if (x <= 0) return "0";
    // One more digit (a leading zero) just below a power of ten, as the log has always shown it.
    const int digits = static_cast<int>(std::log10(static_cast<double>(x)) + 0.0001) + 1;
    // With x = 999999, log10 gives 5.9999996, and adding 0.0001 makes 6, so 7 digits and
    // "0999999". With x = 1000, log10 gives exactly 3, so 4 digits and "1000".
    return fmt_I(x, digits, digits);
}

void WRITE_ALLOCATE(std::int64_t size, std::int64_t total, std::string_view text) {
    // Without DEBUG ALLOCATE=YES nothing is written, and the total is still kept by the caller.
    if (!DEBUG_DATA.trace_allocation) return;
    const std::string t(text.substr(0, static_cast<std::size_t>(CHARL(text))));
    DEBUG_RECORD(">>>");
    if (size > 0) {
        DEBUG_RECORD("Allocation to " + t + ".");
        DEBUG_RECORD("Already " + allocation_number(total) + " bytes allocated.");
        DEBUG_RECORD("New allocation of " + allocation_number(size) + " bytes.");
    } else {
        DEBUG_RECORD("Deallocation for " + t + ".");
        DEBUG_RECORD("A total of " + allocation_number(total) + " bytes are allocated of which");
        DEBUG_RECORD(" " + allocation_number(-size) + " bytes are deallocated now.");
    }
    DEBUG_RECORD("<<<");
}

void ALLOCATION(std::int64_t size, std::int64_t& total, std::string_view name, std::int32_t status,
                std::string_view hint) {
    // A worker thread logs against its own total, which starts every segment from the run's (the
    // program thread takes a segment only when the run's total is still that one); a failed
    // allocation is left to the program thread, which meets it again in the segment's turn.
    if (on_worker_thread && size > 0 && status != 0) throw WorkerGivesUp{};
    // Only a worker thread's failed allocation skips the log; every other report is logged before
    // a failure stops the run.
    WRITE_ALLOCATE(size, total, "\"" + std::string(name) + "\"");
    if (size > 0 && status != 0) ALLOCATION_ERROR(size, name, hint);
    // Releases pass a negative size, so the same addition shrinks the total.
    total += size;
}

void ALLOCATION_ERROR(std::int64_t size, std::string_view name, std::string_view hint) {
    std::string wave_type;
    // A JONSWAP wave with the TMA flag set is named as a TMA spectrum. A wave type outside
    // 1..MAX_WAVE_TYPES leaves only " wave type".
    if (WAVETYPE_DATA.tma && WAVETYPE_DATA.wave_type == WAVE_TYPE_JONSWAP_SPECTRUM) {
        wave_type = "TMA-spectrum wave type";
    } else {
        const std::int32_t t = WAVETYPE_DATA.wave_type;
        if (t >= 1 && t <= MAX_WAVE_TYPES)
            wave_type = std::string(WAVETYPE_DATA.type_name(t).sub(1, WAVETYPE_DATA.type_name_length(t)));
        wave_type += " wave type";
    }

    const std::string_view array = name.substr(0, static_cast<std::size_t>(CHARL(name)));
    std::vector<std::string> lines{" ",
                                   "Memory allocation for the",
                                   wave_type,
                                   "gives an error.",
                                   " ",
                                   "Tried to allocate " + fmt_I_or_wider(size, 7) + " bytes to",
                                   "the \"" + std::string(array) + "\"-array, but",
                                   "not enough memory."};
    // Callers that pass an empty hint, such as the sine arrays, get no "Possible solution" lines.
    const std::int32_t hint_length = CHARL(hint);
    if (hint_length > 0)
        lines.insert(lines.end(),
                     {" ", "Possible solution: " + std::string(hint.substr(0, static_cast<std::size_t>(hint_length)))});
    lines.emplace_back(" ");
    FATAL_MESSAGE(lines);
}

void allocate_reported(FArray1<float>& array, std::int64_t n, std::int64_t bytes, std::int64_t& total,
                       std::string_view name, std::string_view hint) {
    // The limit is still checked against WORK_ARRAYS.allocated_bytes, even when the caller passes
    // another running total.
    const std::int32_t status = within_limit(bytes) ? request(array, n) : NO_MEMORY;
    ALLOCATION(bytes, total, name, status, hint);
}

bool within_byte_limit(std::int64_t bytes) { return within_limit(bytes); }

void allocate_sine_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    const std::int64_t rows = COMPONENT_DATA.component_count;
    const std::int64_t columns = BOARD_DATA.board_count + 1;
    // There is one row per component and one column per board plus one. For example, 3 components
    // and 2 boards give 3 × 3 × 4 = 36 bytes.
    reported(w.BOARD_DIRECTIONS, REAL_BYTES * rows * columns, "BOARD_DIRECTIONS", "", rows, columns);
    w.component_rows = static_cast<std::int32_t>(rows);
    w.board_columns = static_cast<std::int32_t>(columns);

    const std::int64_t length = static_cast<std::int64_t>(COMPONENT_DATA.sample_count) + 2;
    reported(w.SINE_SIGNAL, REAL_BYTES * length * 2, "SINE_SIGNAL", "", length, std::int64_t{2});
    w.sine_length = static_cast<std::int32_t>(length);
}

void allocate_spectral_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    // With N_IN_SPECTRUM = 1024 the extent is 2050, so both C_SPECTRAL_SIGNAL (2050 × 8) and
    // SPECTRAL_SIGNAL (2050 × 2 × 4) take 16400 bytes.
    const std::int64_t length = spectral_extent();
    reported(w.C_SPECTRAL_SIGNAL, COMPLEX_BYTES * length, "C_SPECTRAL_SIGNAL", spectral_hint(), length);
    // Kept for release_complex_spectrum, which gives back exactly this count.
    w.spectral_bytes = COMPLEX_BYTES * length;
    reported(w.SPECTRAL_SIGNAL, REAL_BYTES * length * 2, "SPECTRAL_SIGNAL", spectral_hint(), length, std::int64_t{2});
    w.spectral_length = static_cast<std::int32_t>(length);

    // The density block: the four arrays of a prescribed spectrum, each asked for on its own, or
    // four placeholders asked for together.
    FArray1<float>* const density[] = {&w.DENSITY_FREQUENCY, &w.DENSITY_VALUE, &w.DENSITY_PHASE,
                                       &w.DENSITY_PHASE_FREQUENCY};
    std::int32_t status = GRANTED;
    // Each of the four arrays is checked against the bytes of the whole block, since the total
    // only grows in logged. A failed array sets the status, but the loop still asks for the rest,
    // and the block is logged once.
    if (WAVETYPE_DATA.wave_type == WAVE_TYPE_PRESCRIBED_SPECTRUM) {
        const std::int64_t sets = VALUE_SET_DATA.density_sets;
        const std::int64_t bytes = 4 * REAL_BYTES * sets;
        for (FArray1<float>* array : density) {
            const std::int32_t s = within_limit(bytes) ? request(*array, sets) : NO_MEMORY;
            if (s != GRANTED) status = s;
        }
        logged(bytes, status, "the DENSITY-block", "PRESCR_...", "");
        w.density_bytes = bytes;
    } else {
        const std::int64_t bytes = 4 * REAL_BYTES;
        // For the placeholders the limit is checked once, and the loop stops at the first array
        // that is refused.
        if (!within_limit(bytes)) status = NO_MEMORY;
        for (FArray1<float>* array : density) {
            if (status != GRANTED) break;
            status = request(*array, 1);
        }
        logged(bytes, status, "the DENSITY-block (Dummy)", "PRESCR_...", "");
        w.density_bytes = bytes;
    }

    const bool table = SPECTRUM_DATA.random_method == "TABLE";
    // Only the TABLE random method needs one row per phase set; otherwise a single dummy row is
    // taken.
    const std::int64_t phase_rows = table ? VALUE_SET_DATA.phase_sets : 1;
    reported(w.PHASE_BLOCK, REAL_BYTES * phase_rows * 2, table ? "PHASE_BLOCK" : "PHASE_BLOCK (dummy)",
             "use less phase sets", phase_rows, std::int64_t{2});
    w.phase_rows = static_cast<std::int32_t>(phase_rows);

    // The count is never below 1, so both parameter arrays always get at least one element.
    w.parameter_count = (WAVETYPE_DATA.wave_type == WAVE_TYPE_USER_SPECTRUM && VALUE_SET_DATA.spectrum_parameters > 0)
                            ? VALUE_SET_DATA.spectrum_parameters
                            : 1;
    const std::int64_t count = w.parameter_count;
    reported(w.USER_SPECTRUM_PARAMETERS, REAL_BYTES * count, "USER_SPECTRUM_PARAMETERS", "use less parameters.", count);
    reported(w.SPECTRUM_PARAMETER_NAMES, NAME_BYTES * count, "SPECTRUM_PARAMETER_NAMES", "use less parameters.", count);
}

void release_density_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    w.DENSITY_FREQUENCY.release();
    w.DENSITY_PHASE_FREQUENCY.release();
    w.DENSITY_PHASE.release();
    w.PHASE_BLOCK.release();
    w.DENSITY_VALUE.release();
    // Two log entries give back what allocate_spectral_arrays counted: the density block and
    // PHASE_BLOCK. PHASE_BLOCK was reported on its own when it was allocated.
    ALLOCATION(-w.density_bytes, w.allocated_bytes, "the DENSITY-block", GRANTED, "");
    ALLOCATION(-2 * REAL_BYTES * w.phase_rows, w.allocated_bytes, "the PHASE-block", GRANTED, "");
}

void allocate_measured_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    // The record is read whole (samples_to_read) and its U samples used are transformed in place,
    // which needs U + 2 values.
    const std::int64_t length =
        std::max({spectral_extent(), std::int64_t{MEASUREMENT_DATA.samples_to_read},
                  std::int64_t{MEASUREMENT_DATA.samples_used} + 2});
    w.spectral_length = static_cast<std::int32_t>(length);
    reported(w.C_SPECTRAL_SIGNAL, COMPLEX_BYTES * length, "C_SPECTRAL_SIGNAL", spectral_hint(), length);
    w.spectral_bytes = COMPLEX_BYTES * length;
    reported(w.SPECTRAL_SIGNAL, REAL_BYTES * length * 2, "SPECTRAL_SIGNAL", spectral_hint(), length, std::int64_t{2});
}

void allocate_direction_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    const bool table = WAVETYPE_DATA.shortcrested() && SPREADING_DATA.direction_kind == "DIRECTION";
    // The two rows beyond the value sets are part of the table's extent. Any other case takes a
    // single dummy row of three values.
    w.direction_rows = table ? VALUE_SET_DATA.direction_sets + 2 : 1;
    const std::int64_t rows = w.direction_rows;
    reported(w.DIRECTION_BLOCK, REAL_BYTES * rows * 3, long_name(table ? "DIRECTION_BLOCK" : "DIRECTION_BLOCK (dummy)"),
             "Use less value sets", rows, std::int64_t{3});

    w.spreading_count = VALUE_SET_DATA.spreading_parameters > 0 ? VALUE_SET_DATA.spreading_parameters : 1;
    const std::int64_t count = w.spreading_count;
    reported(w.USER_SPREADING_PARAMETERS, REAL_BYTES * count, "USER_SPREADING_PARAMETERS", "use less parameters.",
             count);
    reported(w.SPREADING_PARAMETER_NAMES, NAME_BYTES * count, "SPREADING_PARAMETER_NAMES", "use less parameters.",
             count);
}

void allocate_angle_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    // One row per component for both crest types: a long-crested wave marks there the components
    // that a board does not generate.
    const bool angles = WAVETYPE_DATA.shortcrested() || WAVETYPE_DATA.longcrested();
    w.angle_columns = BOARD_DATA.board_count + 1;
    // This counts the components from first to last inclusive: first 10 and last 409 give 400
    // rows.
    w.angle_rows = angles ? GRID_DATA.last_component - GRID_DATA.first_component + 1 : 1;
    const std::int64_t rows = w.angle_rows;
    const std::int64_t columns = w.angle_columns;
    reported(w.ANGLES_TO_USE, REAL_BYTES * rows * columns, long_name(angles ? "ANGLES_TO_USE" : "ANGLES_TO_USE (dummy)"),
             "use a shorter DURATION", rows, columns);

    const bool spread = SPREADING_DATA.allocation == "NARROW-BAND" && WAVETYPE_DATA.shortcrested() &&
                        SPREADING_DATA.direction_kind == "SPREADING";
    // Each element of PHI and PERM costs one real and one integer, so 8 bytes.
    w.phi_length = spread ? SPREADING_DATA.direction_count : 1;
    const std::int64_t length = w.phi_length;
    const std::int64_t bytes = (REAL_BYTES + INTEGER_BYTES) * length;
    std::int32_t status = within_limit(bytes) ? request(w.PHI, length) : NO_MEMORY;
    // PERM is asked for only when PHI was granted, under the single limit check made for both.
    if (status == GRANTED) status = request(w.PERM, length);
    logged(bytes, status, spread ? "\"PHI\" and \"PERM\"" : "\"PHI\" and \"PERM\" (dummy)", "PHI and PERM",
           "use a smaller bandwidth");
}

void allocate_spectral_placeholders() {
    WorkArrays& w = WORK_ARRAYS;
    // These are three reals: SPECTRAL_SIGNAL of 1 × 2 and ANGLES_TO_USE of 1 × 1.
    const std::int64_t bytes = 2 * REAL_BYTES + REAL_BYTES;
    std::int32_t status = within_limit(bytes) ? request(w.SPECTRAL_SIGNAL, 1, 2) : NO_MEMORY;
    if (status == GRANTED) status = request(w.ANGLES_TO_USE, 1, 1);
    logged(bytes, status, "arrays for spectral computation (dummy)", "spectral computation", "warn administrator");
    // The stored extents are set to 1 to match the placeholders, in place of the sizes from any
    // earlier step.
    w.spectral_length = 1;
    w.angle_rows = 1;
    w.angle_columns = 1;
}

void release_complex_spectrum() {
    WORK_ARRAYS.C_SPECTRAL_SIGNAL.release();
    // spectral_bytes is set by both allocate_spectral_arrays and allocate_measured_arrays, so this
    // holds for wave types 3 to 7.
    ALLOCATION(-WORK_ARRAYS.spectral_bytes, WORK_ARRAYS.allocated_bytes, "C_SPECTRAL_SIGNAL", GRANTED, "");
}

void release_direction_arrays() {
    WorkArrays& w = WORK_ARRAYS;
    w.DIRECTION_BLOCK.release();
    w.PHI.release();
    w.PERM.release();
    // The bytes are worked out again from the stored extents. For example, 12 direction rows and a
    // phi_length of 1 give 144 + 8 = 152.
    const std::int64_t bytes = 3 * REAL_BYTES * w.direction_rows + (REAL_BYTES + INTEGER_BYTES) * w.phi_length;
    ALLOCATION(-bytes, w.allocated_bytes, "DIRECTION_BLOCK, PHI and PERM", GRANTED, "");
}

void allocate_sine_placeholders() {
    WorkArrays& w = WORK_ARRAYS;
    const std::int64_t bytes = REAL_BYTES + 2 * REAL_BYTES;
    std::int32_t status = within_limit(bytes) ? request(w.BOARD_DIRECTIONS, 1, 1) : NO_MEMORY;
    if (status == GRANTED) status = request(w.SINE_SIGNAL, 1, 2);
    // Unlike the spectral placeholders, this group goes through ALLOCATION, so the log shows its
    // name in double quotes.
    ALLOCATION(bytes, w.allocated_bytes, "sine computation (dummy)", status, "Warn administrator");
    w.component_rows = 1;
    w.board_columns = 1;
    w.sine_length = 1;
}

}  // namespace ruvo
