/*
 * Lays the frequency grid of a spectral wave type and sizes the work arrays from the WAVETYPE
 * block. MEMORY_SPECTRA runs the steps in a fixed order: spectral_grid fills GRID_DATA, directions
 * sets SPREADING_DATA.direction_kind, density_table and random_method fill SPECTRUM_DATA and count
 * value sets through the value-set readers, and highest_index counts parameter lines. The searches
 * share READER_DATA.current_line. Each table reader counts from the line after the current one, so
 * the table's start line is found again just before the count.
 */
#include "driver/sizing_seas.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/density_random.hpp"
#include "driver/named_files.hpp"
#include "driver/nsamp.hpp"
#include "driver/value_sets.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"

namespace ruvo {
namespace {

// These bounds only test the index as a number; the program's own limit MAX_PARAMETER_INDEX is
// checked after the test.
constexpr float PARAMETER_INDEX_MIN = 1.0f;
constexpr float PARAMETER_INDEX_MAX = 1.0E10f;

[[noreturn]] void spectral_series_too_long() {
    FATAL_MESSAGE({" ", "The DURATION asked for is too long:", "the series of the spectrum would need more",
         "than " + std::to_string(MAX_SERIES_SAMPLES) + " samples at the time step (dt).", " ",
         "Please use a shorter DURATION."});
}

}  // namespace

std::int32_t spectral_grid() {
    GridData& g = GRID_DATA;
    g.inverse_duration = static_cast<float>(1.0 / g.duration);

    // The quotient is formed in double precision from the two single-precision values: 900 s at
    // 12.5 Hz must give m = 11249 (1/900 rounded to single precision lies just above 1/900), which
    // a single-precision quotient would round up to 11250. The series has at least 2m samples.
    const double quotient = static_cast<double>(g.F_NYQUIST) / static_cast<double>(g.inverse_duration);
    // Written negated so that a NaN quotient also takes the too-long stop, and it bounds the
    // quotient before the integer cast so the cast cannot overflow.
    if (!(quotient < static_cast<double>(MAX_SERIES_SAMPLES / 2 + 1))) spectral_series_too_long();
    const auto m = static_cast<std::int32_t>(quotient);
    // A zero duration gives an infinite inverse and a quotient of 0, so it also stops here.
    if (m < 1)
        FATAL_MESSAGE({" ", "The DURATION asked for is shorter than", "two time steps, so no frequency step",
             "can be found for the spectrum.", " ", "Please correct."});

    std::int32_t wanted = 2 * m;
    std::int32_t result = wanted;
    std::int32_t status = 0;
    // NSAMP gets the wanted count 2m and a limit of 4m; its result is the sample count of the
    // series, and half of it is the count of spectral values.
    NSAMP(wanted, result, 4 * m, NSAMP_ABOVE, status, true);
    g.N_IN_SPECTRUM = result / 2;
    // N must be even: each retry asks from one above the last count, so the search only moves
    // upward until the halved count is even.
    while (g.N_IN_SPECTRUM % 2 != 0) {
        wanted = result + 1;
        result = wanted;
        NSAMP(wanted, result, 2 * wanted, NSAMP_ABOVE, status, true);
        g.N_IN_SPECTRUM = result / 2;
    }
    // Checked again after rounding up, because the count found can pass MAX_SERIES_SAMPLES even
    // when the quotient passed.
    if (result > MAX_SERIES_SAMPLES) spectral_series_too_long();
    // Example: if N came out as 12000 at a Nyquist frequency of 12.5 Hz, df = 12.5/12000 Hz and
    // the generated duration is 960 s, longer than 900 s asked.
    g.df = g.F_NYQUIST / static_cast<float>(g.N_IN_SPECTRUM);
    g.actual_duration = 1.0 / static_cast<double>(g.df);
    // wanted changes in the loop, so this is m only when the first count already gave an even N;
    // otherwise it is half of what the last retry asked.
    return wanted / 2;
}

namespace {

// The frequency grid with its debug report.
void frequency_grid() {
    const GridData& g = GRID_DATA;
    const std::int32_t values_asked = spectral_grid();
    if (DEBUG_DATA.report) {
        DEBUG_RECORD(" Module>memory_spectra");
        DEBUG_RECORD(" ^^^^^^^^^^^^^^^^^^^^^");
        DEBUG_RECORD(" Available information");
        DEBUG_RECORD(" =====================");
        DEBUG_RECORD(" Asked duration    :" + fmt_free(g.duration));
        DEBUG_RECORD(" Frequency step    :" + fmt_free(g.inverse_duration));
        DEBUG_RECORD(" Nyquist frequency :" + fmt_free(g.F_NYQUIST));
        DEBUG_RECORD(" # spectral values :" + fmt_free(values_asked));
        DEBUG_RECORD("");
        DEBUG_RECORD(" Computed for use");
        DEBUG_RECORD(" ================");
        DEBUG_RECORD(" Duration          :" + fmt_free(g.actual_duration));
        DEBUG_RECORD(" Frequency step    :" + fmt_free(g.df));
        DEBUG_RECORD(" # spectral values :" + fmt_free(g.N_IN_SPECTRUM));
    }
}

// How the directions of a short-crested sea are given: a DIRECTION table or spreading.
void directions() {
    // Cleared first, so a long-crested sea leaves it empty.
    SPREADING_DATA.direction_kind.clear();
    if (!WAVETYPE_DATA.shortcrested()) return;

    const bool spreading = find_from_top("SPREADING");
    const bool table = find_from_top("DIRECTION");
    if (spreading && table)
        FATAL_MESSAGE({" ", "A SPREADING directive found and", "a DIRECTION-block.", "Only one is allowed.", " ",
             "Please correct."});
    // Without a table, spreading is taken whether or not a SPREADING line is present.
    if (!table) {
        SPREADING_DATA.direction_kind = "SPREADING";
        return;
    }
    SPREADING_DATA.direction_kind = "DIRECTION";
    if (!ZOEK("END:DIRECTION"))
        FATAL_MESSAGE({" ", "A DIRECTION directive found but", "not the directive END:DIRECTION", "which closes the BLOCK.", " ",
             "Please correct."});
    // When a FILE line is given, the sets are counted from the file it names and the block's own
    // value lines are not counted.
    if (VALUE_TABLE_FILE_NAME("DIRECTION").line) {
        GET_NUMBER_FROM_FILE(found_block_line(), "DIRECTION");
    } else {
        VALUE_SET_DATA.direction_unit = -1;
        // ZOEK left the current line on END:DIRECTION, and the count walks from the line after the
        // current one, so the start line is found again.
        find_from_top("DIRECTION");
        GET_NUMBER_FROM_BLOCK("DIRECTION");
    }
}

// The density table of a prescribed spectrum.
void density_table() {
    if (!find_from_top("DENSITY"))
        FATAL_MESSAGE({" ", "A PRESCRIBED-spectrum needs a", "DENSITY-block.", " ", "Please correct."});
    if (!ZOEK("END:DENSITY"))
        FATAL_MESSAGE({" ", "A PRESCRIBED-spectrum needs a", "complete DENSITY-block.", "No END:DENSITY directive found.", " ",
             "Please correct."});

    // The start line goes whole to DENSITY: cut at 80 characters it could lose a parameter unseen.
    find_from_top("DENSITY");
    DENSITY(found_block_line());
    if (VALUE_TABLE_FILE_NAME("DENSITY").line) {
        GET_NUMBER_FROM_FILE(found_block_line(), "DENSITY");
    } else {
        VALUE_SET_DATA.density_unit = -1;
        find_from_top("DENSITY");
        GET_NUMBER_FROM_BLOCK("DENSITY");
    }
    // Fewer than two sets are refused even when each set is complete.
    if (VALUE_SET_DATA.density_sets < 2)
        FATAL_MESSAGE({" ", "A PRESCRIBED-spectrum needs at", "least two sets of information.", " ", "Please correct."});
}

// The random method: a RANDOM line decides; otherwise a PHASE table makes it TABLE.
void random_method() {
    ReaderData& r = READER_DATA;
    // A RANDOM line decides the method, and any PHASE block is then not looked at.
    if (find_from_top("RANDOM")) {
        RANDOM_SPECTRUM(found_block_line());
        return;
    }
    if (!find_from_top("PHASE")) return;

    const std::string phase_line(found_block_line());
    FixedText<LINE_LENGTH> unit_word;
    std::int32_t n = -1;
    // Field 2 is the unit word; n stays at or below 0 when there is none, and a start line without
    // a unit passes.
    PARAM(phase_line, static_cast<std::int32_t>(phase_line.size()), 2, unit_word.span(), n, ",");
    if (n > 0 && unit_word != "DEGREE" && unit_word != "RADIAN")
        FATAL_MESSAGE({" ", "In the WAVETYPE block a PHASE", "startline with a not correct", "parameter:", " ",
             "   " + phase_line, " ", "It must be DEGREE or RADIAN.", " ", "Please correct."});
    // ZOEKBF moves the current line, and GET_NUMBER_PHASE counts from the line after the current
    // one, so the start line is restored.
    const std::int32_t start = r.current_line;
    if (!ZOEKBF("END:PHASE", "END:WAVETYPE"))
        FATAL_MESSAGE({" ", "In the WAVETYPE block a PHASE", "startline found but no END:PHASE line.", " ", "Please correct."});
    r.current_line = start;
    SPECTRUM_DATA.random_method = "TABLE";
    GET_NUMBER_PHASE();
}

// The highest index (field 2, an integer from 1) of the lines KEY; 0 when there is none. The index
// sizes the parameter arrays, so one above MAX_PARAMETER_INDEX is refused.
std::int32_t highest_index(std::string_view key) {
    std::int32_t highest = 0;
    READER_DATA.restart = true;
    while (ZOEK(key)) {
        float unused = 0.0f;
        std::int32_t index = 0;
        // Example: lines with indices 1, 3 and 2 give 3; a gap in the numbering is not refused
        // here.
        TESTED_VALUE(PROGRAM_ID, found_block_line(), "I4", PARAMETER_INDEX_MIN, PARAMETER_INDEX_MAX, unused,
                     index);
        if (index > MAX_PARAMETER_INDEX)
            FATAL_MESSAGE({" ", "Directive:", "    " + std::string(found_block_line()),
                 "The parameter index is higher than the", "program can handle: at most " +
                     std::to_string(MAX_PARAMETER_INDEX) + ".",
                 " ", "Please number the parameters from 1 to " + std::to_string(MAX_PARAMETER_INDEX) + "."});
        highest = std::max(highest, index);
    }
    return highest;
}

}  // namespace

void MEMORY_SPECTRA() {
    const std::int32_t wave_type = WAVETYPE_DATA.wave_type;
    ValueSetData& v = VALUE_SET_DATA;

    frequency_grid();
    directions();

    // Defaults set before the density table and random method are read, so either may overwrite
    // them; a DENSITY file can hold its own RANDOM line.
    SPECTRUM_DATA.random_method = "PHASE";
    SPECTRUM_DATA.seed = -1.0f;
    if (wave_type == WAVE_TYPE_PRESCRIBED_SPECTRUM) density_table();
    random_method();

    // A density table with random phases but no seed of its own takes the seed of the spectrum.
    if (wave_type == WAVE_TYPE_PRESCRIBED_SPECTRUM && v.phase_kind == "SEED" && v.density_seed < -MARKER_MAGNITUDE)
        v.density_seed = SPECTRUM_DATA.seed;

    // Other wave types leave spectrum_parameters as it was; SPREADING-PARAMETER lines are counted
    // for every spectral type.
    if (wave_type == WAVE_TYPE_USER_SPECTRUM) v.spectrum_parameters = highest_index("SPECTRUM-PARAMETER");
    v.spreading_parameters = highest_index("SPREADING-PARAMETER");
}

}  // namespace ruvo
