#include "driver/sizing_measurement.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/nsamp.hpp"
#include "driver/named_files.hpp"
#include "driver/sizing_support.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

using sizing::found_line;
using sizing::line_value;
using sizing::lowest_board_frequency;
using sizing::named_value;
using sizing::NO_UPPER_BOUND;

constexpr int RECORD_LINE_LENGTH = 100;      // characters of a line of the ASCII file that count
constexpr float MIN_SCALE = 1.0E-10f;
constexpr float MIN_RECORD_DT = 1.0E-10f;    // s
constexpr float MIN_RECORD_FREQUENCY = 0.001f;
constexpr float TAPER_SECONDS = 10.0f;       // played-back time of the taper
constexpr double SAME_TIME_STEP = 1.0E-6;    // played-back step / run's step within this of 1: equal
constexpr std::int32_t INT32_LIMIT = std::numeric_limits<std::int32_t>::max();

bool debug() { return DEBUG_DATA.report; }

std::string file_name() { return MEASUREMENT_DATA.file_name.str(); }

// The record kind of the RUVO/pc acquisition system is not readable by this program.
[[noreturn]] void ruvopc_refused() {
    FATAL_MESSAGE({" ", "The measured wave is to come from the RUVO/pc", "data-acquisition system (the RUVOPC option, which",
           "is also in force when no ASCII directive is given).", "This program reads measured records from ASCII",
           "files only: give the directives ASCII and DATAFILE.", " ", "Please correct."});
}

// The ASCII line: the record's time step or sampling frequency, and its scale.
void read_ascii_line(std::string_view line) {
    MeasurementData& m = MEASUREMENT_DATA;
    const bool dt_given = PAR("DT", line);
    const bool freq_given = PAR("FREQ", line);
    if (dt_given && freq_given)
        FATAL_MESSAGE({" ", "In the ASCII directive both the DT", "and FREQ parameters are found.", "Just one is allowed.", " ",
               "Please correct."});
    if (dt_given) {
        named_value(line, "DT", MIN_RECORD_DT, NO_UPPER_BOUND, m.record_dt);
        m.record_frequency = 1.0f / m.record_dt;
    } else if (freq_given) {
        float written = 0.0f;
        named_value(line, "FREQ", MIN_RECORD_FREQUENCY, NO_UPPER_BOUND, written);
        m.record_frequency = written / DIRECTIVE_DATA.frequency_factor;
        m.record_dt = 1.0f / m.record_frequency;
    } else {
        FATAL_MESSAGE({" ", "In the ASCII directive neither the DT", "nor the FREQ parameter is found.", "One is obliged.", " ",
               "Please correct."});
    }
    m.scale = 1.0f;
    named_value(line, "SCALE", MIN_SCALE, NO_UPPER_BOUND, m.scale);
}

// The DATAFILE line: the name of the ASCII file, which is opened on a free unit.
void open_ascii_file() {
    MeasurementData& m = MEASUREMENT_DATA;
    const NamedFile record = MEASURED_RECORD_NAME();
    if (!record.line)
        FATAL_MESSAGE({" ", "When an ASCII file is used the", "name must be given with the ", "DATAFILE directive.", " ",
               "The directive is not in the WAVETYPE-blok", " ", "Please correct."});
    if (record.name.empty()) FATAL_MESSAGE({" ", "In the DATAFILE directive no name found.", " ", "Please correct."});
    m.file_name = record.name;

    if (debug()) {
        DEBUG_RECORD(" The measured wave is in an ASCII-file");
        DEBUG_RECORD(" Time-step : " + fmt_free(m.record_dt));
        DEBUG_RECORD(" Frequency : " + fmt_free(m.record_frequency));
        DEBUG_RECORD(" Scale     : " + fmt_free(m.scale));
        DEBUG_RECORD(" File      : " + file_name());
    }

    m.unit = FREEFILE(FIRST_FREE_UNIT);
    if (const std::int32_t error = OPEN_EXISTING(m.file_name.view(), m.unit); error == ENOENT)
        FATAL_MESSAGE({" ", "The ASCII file " + file_name(), "is not found.", " ", "Please correct."});
    else if (error != 0)
        FATAL_MESSAGE({" ", "The ASCII file " + file_name(), "cannot be opened:",
                       "   " + OPEN_FAILURE_REASON(error, m.file_name.view()), " ", "Please correct."});
    NOTE_INPUT_FILE(m.unit, file_name(), "measured record file");
}

// The BAND-PASS line: the band limits in Hz, as frequencies of the record.
void read_band() {
    MeasurementData& m = MEASUREMENT_DATA;
    m.band_low = 0.0f;
    m.band_high = NO_UPPER_BOUND;
    if (!find_from_top("BAND-PASS")) return;
    const std::string line(found_line());
    const bool low_given = PAR("LOW", line);
    const bool high_given = PAR("HIGH", line);
    if (!low_given && !high_given)
        FATAL_MESSAGE({" ", "Directive BAND-PASS found but ", "no LOW or HIGH parameter.", " ", "Please correct."});
    // HIGH is tested against LOW in the frequency unit of the command file.
    float low = 0.0f;
    if (low_given) {
        named_value(line, "LOW", 0.0f, NO_UPPER_BOUND, low);
        m.band_low = low / DIRECTIVE_DATA.frequency_factor;
    }
    if (high_given) {
        float high = 0.0f;
        named_value(line, "HIGH", low, NO_UPPER_BOUND, high);
        m.band_high = high / DIRECTIVE_DATA.frequency_factor;
    }
    if (debug()) {
        DEBUG_RECORD(" Frequency range for generation:");
        DEBUG_RECORD(" low bound : " + fmt_free(m.band_low));
        DEBUG_RECORD(" high bound: " + fmt_free(m.band_high));
        DEBUG_RECORD("");
    }
}

// Counts and checks the samples of the ASCII file; the file stays open at its end.
void count_samples() {
    MeasurementData& m = MEASUREMENT_DATA;
    m.samples_in_file = 0;
    PAGN2(PageWord::PROGRESS, "Read the file for memory assignment and for checking.");
    std::string record;
    for (;;) {
        const ReadStatus status =
            read_text_line(m.unit, record, static_cast<std::size_t>(RECORD_LINE_LENGTH), LongLines::NONE);
        if (status == ReadStatus::End) break;
        if (status == ReadStatus::Error)
            FATAL_MESSAGE({" ", "The ASCII file " + file_name(), "cannot be read: " + unit_error_text(UNITS().last_error()),
                   " ", "Please correct."});
        FixedText<RECORD_LINE_LENGTH> text(CONTROLS_AS_BLANKS(record));
        const std::int32_t used = CHARL(text);
        if (used < 1) FATAL_MESSAGE({" ", "A line in the ASCII file which ", "is empty, this is not allowed."});
        if (!YTYPE(text.view(), used, "R4"))
            FATAL_MESSAGE({" ", "A line in the ASCII file with", "a string which is not a value:", " ",
                   "   " + std::string(text.sub(1, used)), " "});
        // The record is transformed whole: one longer than the longest series is refused unread.
        if (m.samples_in_file >= MAX_SERIES_SAMPLES)
            FATAL_MESSAGE({" ", "The ASCII file " + file_name(),
                   "holds more samples than the program can handle (" + std::to_string(MAX_SERIES_SAMPLES) + ").",
                   " ", "Please use a shorter measurement."});
        ++m.samples_in_file;
    }
    if (m.samples_in_file == 0) FATAL_MESSAGE({" ", "There is not any value in the ASCII file.", " ", "Please correct."});
    PAGN2(PageWord::PROGRESS, "Done");
    if (debug()) {
        DEBUG_RECORD(" The number of samples found");
        DEBUG_RECORD(" # samples : " + fmt_free(m.samples_in_file));
        DEBUG_RECORD("");
    }
}

[[noreturn]] void record_too_short() {
    FATAL_MESSAGE({" ", "The measured record in the ASCII file " + file_name(), "is too short for the generation:",
           "without its taper it must keep at least 4 samples,", "and played back it must last at least",
           "4 time steps (dt) of the generation.", " ", "Please correct."});
}

[[noreturn]] void record_too_long() {
    FATAL_MESSAGE({" ", "The measured record in the ASCII file " + file_name(),
           "needs more samples at the time step (dt) of the", "generation than the program can handle (" +
               std::to_string(MAX_SERIES_SAMPLES) + ").",
           " ", "Please use a shorter measurement."});
}

[[noreturn]] void low_above(std::string_view limit_line, std::string_view board_line = {}) {
    if (board_line.empty())
        FATAL_MESSAGE({" ", "The LOW parameter of directive BAND-PASS found but ", std::string(limit_line),
               "So no energy available for generation.", " ", "Please correct."});
    FATAL_MESSAGE({" ", "The LOW parameter of directive BAND-PASS found but ", std::string(limit_line), std::string(board_line),
           "So no energy available for generation.", " ", "Please correct."});
}

// The largest even transform-friendly count not above WANTED (at least 2); MAXIMUM as NSAMP takes it.
std::int32_t count_below(std::int64_t wanted, std::int64_t maximum) {
    std::int32_t result = static_cast<std::int32_t>(wanted);
    std::int32_t status = 0;
    NSAMP(static_cast<std::int32_t>(wanted), result, static_cast<std::int32_t>(std::min(maximum, std::int64_t{INT32_LIMIT})),
          NSAMP_BELOW, status, true);
    return result;
}

}  // namespace

void MEMORY_MEASUREMENT() {
    MeasurementData& m = MEASUREMENT_DATA;
    const bool ruvopc_given = find_from_top("RUVOPC");
    const bool ascii_given = find_from_top("ASCII");
    if (ruvopc_given && ascii_given)
        FATAL_MESSAGE({" ", "Both an RUVOPC and an ASCII directive", "found.", "Give one of the options, no one",
               "means the RUVOPC option.", " ", "Please correct."});

    if (debug()) {
        DEBUG_RECORD(" MEASUREMENT");
        DEBUG_RECORD(" ^^^^^^^^^^^");
        DEBUG_RECORD("");
    }

    if (!ascii_given) {
        m.file_kind = "RUVOPC";
        if (debug()) {
            DEBUG_RECORD(" The measured wave is in an RUVOPC-file");
            DEBUG_RECORD(" so the RUVO/pc system handles it.");
        }
        ruvopc_refused();
    }

    m.file_kind = "ASCII ";
    find_from_top("ASCII");
    read_ascii_line(std::string(found_line()));
    open_ascii_file();
    if (debug()) DEBUG_RECORD("");

    read_band();

    m.generation_scale = 1.0f;
    if (find_from_top("SCALE-FOR-GENERATION")) m.generation_scale = line_value(MIN_SCALE, NO_UPPER_BOUND);
    if (debug()) {
        DEBUG_RECORD(" Scale used for generation");
        DEBUG_RECORD(" scale     : " + fmt_free(m.generation_scale));
        DEBUG_RECORD("");
    }

    count_samples();
    SET_MEASUREMENT();
}

void SET_MEASUREMENT() {
    MeasurementData& m = MEASUREMENT_DATA;
    GridData& g = GRID_DATA;

    m.time_scale = m.scale / m.generation_scale;
    const float root = std::sqrt(m.time_scale);
    const float dt_gen = root * m.record_dt;

    // Taper: ten seconds of played-back time, at most a tenth of the record.
    const double taper = std::min(std::trunc(static_cast<double>(TAPER_SECONDS / dt_gen)),
                                  std::trunc(static_cast<double>(static_cast<float>(m.samples_in_file) / 10.0f)));
    m.smoothing_samples = static_cast<std::int32_t>(taper);

    const std::int32_t half = (m.samples_in_file - m.smoothing_samples) / 2;
    if (half < 2) record_too_short();
    m.samples_used = 2 * count_below(half, 2 * static_cast<std::int64_t>(half));
    m.samples_to_read = m.smoothing_samples + m.samples_used;
    // The joined samples 1 .. U are one period of the series: it lasts U steps of the record.
    g.duration = static_cast<double>(m.samples_used) * static_cast<double>(dt_gen);

    // The grid of the run: 2N samples at its time step, no longer than the played-back record, with
    // N even. Played back at the run's own time step, the record is the series: 2N = U, which is
    // transform-friendly with N even already. Otherwise m = INT(duration x F_NYQUIST) in double
    // precision. The series of 2N samples must stay within MAX_SERIES_SAMPLES; when m reaches that
    // limit, even the largest power of two within 2m lies beyond it.
    const double ratio = static_cast<double>(dt_gen) / static_cast<double>(g.dt);
    const double product = std::fabs(ratio - 1.0) <= SAME_TIME_STEP
                               ? static_cast<double>(m.samples_used / 2)
                               : g.duration * static_cast<double>(g.F_NYQUIST);
    if (!(product < static_cast<double>(MAX_SERIES_SAMPLES))) record_too_long();
    const std::int64_t steps = static_cast<std::int64_t>(std::trunc(product));
    if (steps < 2) record_too_short();
    std::int32_t r2 = count_below(2 * steps, 4 * steps);
    while ((r2 / 2) % 2 != 0) r2 = count_below(r2 - 1, 2 * static_cast<std::int64_t>(r2 - 1));
    if (r2 > MAX_SERIES_SAMPLES) record_too_long();
    g.N_IN_SPECTRUM = r2 / 2;
    g.actual_duration = 1.0 / static_cast<double>(g.F_NYQUIST / static_cast<float>(g.N_IN_SPECTRUM));
    g.df = static_cast<float>(1.0 / g.actual_duration);

    // The band: LOW as a frequency of the record against the record's own Nyquist frequency, then
    // both limits moved with the time scaling and LOW tested against the grid and the boards.
    const float f_rec = 0.5f / dt_gen;
    if (m.band_low > 0.5f / m.record_dt)
        low_above("it is higher than the Nyquist frequency in the measurement.");
    m.band_low /= root;
    m.band_high /= root;
    if (m.band_low > g.F_NYQUIST) low_above("it is higher than the Nyquist frequency in the scaled measurement.");
    const float f_max = lowest_board_frequency();
    if (m.band_low > f_max)
        low_above("it is higher than the maximum frequency.",
                  BOARD_DATA.board_count > 1 ? "allowed for a wave board." : "allowed for the wave board.");

    // Component i has the frequency (i - 1) df; the last one kept is at most the Nyquist component.
    g.first_component = static_cast<std::int32_t>(m.band_low / g.df) + 2;
    const float f_high = std::min(f_max, m.band_high);
    const double last = std::trunc(static_cast<double>((g.df * GRID_EDGE_MARGIN + f_high) / g.df));
    g.last_component = static_cast<std::int32_t>(std::min(last, static_cast<double>(g.N_IN_SPECTRUM + 1)));
    if (g.last_component < g.first_component)
        FATAL_MESSAGE({" ", "The frequency range of directive BAND-PASS, within", "the maximum frequency of the wave boards,",
               "holds no frequency of the spectral grid.", "So no energy available for generation.", " ",
               "Please correct."});
    g.frequency_low = static_cast<float>(g.first_component - 1) * g.df;
    g.frequency_high = static_cast<float>(g.last_component - 1) * g.df;

    if (debug()) {
        DEBUG_RECORD(" Information for the scaled signal");
        DEBUG_RECORD(" dt                : " + fmt_free(dt_gen));
        DEBUG_RECORD(" F Nyquist         : " + fmt_free(f_rec));
        DEBUG_RECORD(" # to read         : " + fmt_free(m.samples_to_read));
        DEBUG_RECORD(" # smoothing       : " + fmt_free(m.smoothing_samples));
        DEBUG_RECORD(" # really used     : " + fmt_free(m.samples_used));
        DEBUG_RECORD(" duration          : " + fmt_free(g.actual_duration));
        DEBUG_RECORD(" # spectral values : " + fmt_free(g.N_IN_SPECTRUM));
        DEBUG_RECORD(" lowest frequency  : " + fmt_free(g.frequency_low));
        DEBUG_RECORD(" highest frequency : " + fmt_free(g.frequency_high));
    }
}

}  // namespace ruvo
