/*
 * Writes the outputs of a run that are not steering signals. DUMP_SPECTRUM opens the dump file and
 * lists the spectrum's components. The WAVE_INFO routines write the side-wall wave block and are
 * called in order: OPEN, one COMPONENT per component, then CLOSE. WRITE_WAVE_SERIES builds the
 * wanted series, a cosine sum or the spectrum, and passes it to STORE_ONE_SERIES, which writes it
 * as text lines or as 4-byte direct-access records. Any failed write stops the run through
 * OUTPUT_WRITE_FAILED.
 */
#include "generation/wanted_wave_output.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/named_files.hpp"
#include "generation/generation.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr int WAVE_INFO_WIDTH = 13;      // each number of a wave line, F13.7
constexpr int WAVE_INFO_DECIMALS = 7;
// Matches the record length that WRITE_WAVE_SERIES sets for BINARY, so each record holds exactly
// one value.
constexpr int SERIES_VALUE_BYTES = 4;    // a value of a BINARY wave series

void write_line(std::int32_t unit, std::string_view line) {
    if (UNITS().write_record(unit, line) != 0) OUTPUT_WRITE_FAILED(unit);
}

// Stops the run with a box that names the file and the reason CREATE_FAILURE_REASON gives for the
// error code.
[[noreturn]] void cannot_make(std::string_view what, const std::string& name, int error) {
    FATAL_MESSAGE({" ", what, "   " + name, "   " + CREATE_FAILURE_REASON(error), " "});
}

}  // namespace

void DUMP_SPECTRUM(const FArray2<float>& SPECTRAL_SIGNAL, const FArray2<float>& ANGLES_TO_USE) {
    ComputeData& d = COMPUTE_DATA;
    // dump_on is cleared first, so it stays false when no dump file is named.
    d.dump_on = false;
    const std::string name = DUMP_FILE_NAME().name;
    if (name.empty()) return;

    d.dump_unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.action = UnitAction::Write;
    // A dump of an earlier run under this name is replaced.
    if (const int error = OPEN_OUTPUT_FILE(d.dump_unit, name, how, OldFile::REPLACE_OLD); error != 0)
        cannot_make("The dump file cannot be made:", name, error);
    d.dump_on = true;

    const GridData& g = GRID_DATA;
    const bool shortcrested = WAVETYPE_DATA.shortcrested();
    const float* x = SPECTRAL_SIGNAL.column(1);
    // Component k sits at x[2k - 2] and x[2k - 1] with frequency (k - 1) df. With df = 0.01 Hz, k
    // = 11 is listed at 0.1 Hz, and k = 1 is the mean at 0 Hz.
    for (std::int32_t k = 1; k <= g.N_IN_SPECTRUM; ++k) {
        const float re = x[2 * k - 2];
        const float im = x[2 * k - 1];
        std::string line = fmt_free(k) + fmt_free(static_cast<float>(k - 1) * g.df) + fmt_free(std::sqrt(re * re + im * im));
        if (shortcrested) {
            // Maps a component to its row of ANGLES_TO_USE. With first_component = 5, k = 7 reads
            // row 3. Components outside the drawn range, or past the table's rows, get NOT_SET.
            const std::int32_t row = k - g.first_component + 1;
            const bool drawn = k >= g.first_component && k <= g.last_component && row <= ANGLES_TO_USE.rows();
            line += fmt_free(drawn ? ANGLES_TO_USE(row, 1) : NOT_SET);
        }
        write_line(d.dump_unit, line);
    }
}

void WAVE_INFO_OPEN() { write_line(SIDEWALL_DATA.wave_info_unit, "WAVE-INFO"); }

void WAVE_INFO_COMPONENT(float frequency, float amplitude, float phase, float direction) {
    // A marked direction means board 1 does not make this component, so no line is written.
    if (marked(direction)) return;
    struct Value {
        const char* name;
        float value;
    };
    const Value values[] = {{"frequency", frequency}, {"amplitude", amplitude}, {"phase", phase},
                            {"direction", direction}};
    std::string line;
    // The four values are written in this fixed order and joined by commas into one line.
    for (const Value& v : values) {
        const std::string field = fmt_F(v.value, WAVE_INFO_WIDTH, WAVE_INFO_DECIMALS);
        // The side-wall computation would read the asterisks of a value that does not fit: the run
        // stops before the line is written, and the wave-info file is not kept.
        if (field.find('*') != std::string::npos) {
            const std::string form = "F" + std::to_string(WAVE_INFO_WIDTH) + "." + std::to_string(WAVE_INFO_DECIMALS);
            FATAL_MESSAGE({" ", "The " + std::string(v.name) + " of a wave component does not fit",
                           "its field in the wave-info file:",
                           "   " + fmt_F(v.value, 0, WAVE_INFO_DECIMALS) + " needs more than " +
                               std::to_string(WAVE_INFO_WIDTH) + " columns (" + form + ").",
                           "It is the wave component at " + e12(frequency) + " Hz.", " ", "Please correct."});
        }
        if (!line.empty()) line += ",";
        line += field;
    }
    write_line(SIDEWALL_DATA.wave_info_unit, line);
}

void WAVE_INFO_CLOSE() { write_line(SIDEWALL_DATA.wave_info_unit, "END:WAVE-INFO"); }

void STORE_ONE_SERIES(std::int32_t unit, const float* series, std::int32_t n, std::string_view storage, bool& first) {
    // Trailing blanks are trimmed, so "ASCII   " matches. An all-blank word trims to empty and
    // writes nothing.
    const std::string_view kind = storage.substr(0, storage.find_last_not_of(' ') + 1);
    if (kind == "ASCII") {
        for (std::int32_t i = 0; i < n; ++i) write_line(unit, fmt_free(series[i]));
    } else if (kind == "BINARY") {
        for (std::int32_t i = 0; i < n; ++i) {
            // The float's bits are split least significant byte first, whatever the host's byte
            // order, and value i goes to record i + 1.
            std::uint32_t bits = 0;
            std::memcpy(&bits, &series[i], sizeof bits);
            unsigned char bytes[SERIES_VALUE_BYTES];
            for (int b = 0; b < SERIES_VALUE_BYTES; ++b) bytes[b] = static_cast<unsigned char>(bits >> (8 * b));
            if (UNITS().write_direct(unit, i + 1, bytes) != 0) OUTPUT_WRITE_FAILED(unit);
        }
        first = false;
    }
}

void WRITE_WAVE_SERIES(FArray2<float>& SINE_SIGNAL, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM) {
    DirectiveData& directive = DIRECTIVE_DATA;
    const std::string_view storage = directive.storage_kind.view();
    OpenSpec how;
    how.action = UnitAction::Write;
    // Only BINARY and ASCII open a file. Any other storage word returns before a unit is taken.
    if (directive.storage_kind.sub(1, 6) == "BINARY") {
        how.access = UnitAccess::Direct;
        how.record_length = SERIES_VALUE_BYTES;
    } else if (directive.storage_kind.sub(1, 5) != "ASCII") {
        return;
    }
    directive.data_unit = FREEFILE(FIRST_FREE_UNIT);
    const std::string name = directive.data_file.str();
    // An old data file stays until this one takes its name, and only DELETE lets it go.
    const OldFile old = directive.replaces_old_data ? OldFile::REPLACE_OLD_ANY_CASE : OldFile::KEEP;
    if (const int error = OPEN_OUTPUT_FILE(directive.data_unit, name, how, old); error != 0)
        cannot_make("The wave series file cannot be made:", name, error);

    bool first = true;
    if (WAVETYPE_DATA.component_waves()) {
        ComponentData& c = COMPONENT_DATA;
        // Only WAVE-WANTED recomputes each frequency as 1 / period_used. Other kinds keep
        // frequency_used as it stands.
        if (directive.signal_kind.sub(1, 11) == "WAVE-WANTED")
            for (std::int32_t j = 1; j <= c.component_count; ++j) c.frequency_used(j) = 1.0f / c.period_used(j);
        for (std::int32_t i = 1; i <= c.sample_count; ++i) {
            const float t = static_cast<float>(i - 1) * GRID_DATA.dt;
            float eta = 0.0f;
            // The elevation is the sum of 0.5 H cos(2 pi f t + phase in radians). For H = 2, f =
            // 0.5 and phase 0, t = 0 gives 1.0.
            for (std::int32_t j = 1; j <= c.component_count; ++j)
                eta += 0.5f * c.height(j) *
                       std::cos(CONSTANTS.two_pi * c.frequency_used(j) * t + CONSTANTS.deg_to_rad * c.phase(j));
            SINE_SIGNAL(i, 1) = eta;
        }
        if (WAVETYPE_DATA.cyclic()) {
            STORE_ONE_SERIES(directive.data_unit, SINE_SIGNAL.column(1), c.sample_count, storage, first);
            return;
        }
        // DURATION mode: the series covers the whole duration, the cycle repeated as the steering
        // data repeats it, so that it holds the samples the controller files name.
        std::vector<float> whole(static_cast<std::size_t>(c.cycle_samples));
        for (std::size_t i = 0; i < whole.size(); ++i)
            whole[i] = SINE_SIGNAL(static_cast<std::int32_t>(i % static_cast<std::size_t>(c.sample_count)) + 1, 1);
        STORE_ONE_SERIES(directive.data_unit, whole.data(), c.cycle_samples, storage, first);
        return;
    }
    const std::int32_t n = GRID_DATA.N_IN_SPECTRUM;
    // Only WAVE-TO-GENERATE transforms column 1 back to the time domain, in place, before writing.
    // Otherwise the 2n values are written as they stand.
    if (directive.signal_kind.sub(1, 16) == "WAVE-TO-GENERATE")
        or_stop(FOURIER(SPECTRAL_SIGNAL.column(1), NDIM, n, FREQUENCY_TO_TIME, "spectral_signal-1", "COMPUTE"));
    STORE_ONE_SERIES(directive.data_unit, SPECTRAL_SIGNAL.column(1), 2 * n, storage, first);
}

}  // namespace ruvo
