/*
 * Reads the spectral directives into SPECTRUM_DATA, lets the wave type's routine fill the complex
 * components, turns them into the time signal and stores that signal in two columns. Each small
 * reader takes its fields from found_line, the line of the last successful search, so it reads
 * only right after its own find_from_top. The directives are read, and the peak values reset to
 * -1, before the switch, because the routines and the user check depend on them. The flag
 * maximum_frequency_handled is cleared before the switch and decides whether CLIP_ENERGY runs at
 * the end.
 */
#include "spectra/spectral_density.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/sorting.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/sizing_support.hpp"
#include "driver/value_sets.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "platform/fortran_format.hpp"
#include "spectra/components.hpp"
#include "spectra/parametric_spectra.hpp"
#include "spectra/prescribed_spectrum.hpp"
#include "spectra/spectral_support.hpp"
#include "spectra/user_spectrum.hpp"

namespace ruvo {
namespace {

using sizing::found_line;

// The ranges handed to sizing::line_value and sizing::named_value for the HM0, PRECISION, CUT-OFF
// and FP/TP values.
constexpr float HM0_MIN = 0.001f;
constexpr float HM0_MAX = 5.0f;
constexpr float PRECISION_MIN = 0.001f;
constexpr float PRECISION_MAX = 1.0f;
constexpr float CUT_OFF_MIN = 0.0f;
constexpr float CUT_OFF_MAX = 1.0f;
constexpr float PEAK_MIN = 0.001f;
constexpr float PEAK_MAX = 1.0E10f;
// The JONSWAP shape takes these when no GAMMA or SIGMA directive is found, or when GAMMA has an
// empty value field.
constexpr double DEFAULT_GAMMA = 3.3;
constexpr float DEFAULT_SIGMA_LOW = 0.07f;
constexpr float DEFAULT_SIGMA_HIGH = 0.09f;

// A fatal box of the directives: its first line names the directive and the spectrum.
[[noreturn]] void refuse(const std::string& opening, std::initializer_list<std::string_view> lines) {
    // The opening is completed with the spectrum name, so a box reads "The PEAK directive in the
    // <name> wave type," followed by the caller's lines and the closing request.
    std::vector<std::string> all{" ", opening + spectra::spectrum_name() + " wave type,"};
    all.insert(all.end(), lines.begin(), lines.end());
    all.insert(all.end(), {" ", "Please correct."});
    FATAL_MESSAGE(all);
}

void debug(const std::string& label, float value) {
    // Writes only when the debug report is on, with the free-format value appended to the padded
    // label.
    if (DEBUG_DATA.report) DEBUG_RECORD(label + fmt_free(value));
}

// Field N of the directive found last, with its length (-1: no such field).
std::string field_of_found(std::int32_t n, std::int32_t& length) {
    // PARAM splits the last found line at commas, so field 1 is the keyword itself and field 2 its
    // first value; a field of length 0 or below gives an empty string.
    const std::string line(found_line());
    FixedText<LINE_LENGTH> field;
    PARAM(line, static_cast<std::int32_t>(line.size()), n, field.span(), length, ",");
    return length > 0 ? std::string(field.sub(1, length)) : std::string();
}

// Field N of the directive found last as a 4-byte real into VALUE; an absent or empty field leaves
// it, one that is not a number stops the run.
void real_field(std::int32_t n, float& value) {
    const std::string line(found_line());
    // Because an absent field leaves VALUE as it was, the caller's initial value acts as the
    // default.
    UNFORM(line, static_cast<std::int32_t>(line.size()), n, "R4", value, ",");
}

void read_hm0() {
    SpectrumData& s = SPECTRUM_DATA;
    // HM0 is obliged: without the directive, refuse never returns, so the -1 never reaches the
    // spectrum routines.
    s.hm0 = -1.0f;
    if (!find_from_top("HM0")) refuse("No HM0 directive in the ", {"it is obliged"});
    s.hm0 = sizing::line_value(HM0_MIN, HM0_MAX);
    debug("Hm0            :", s.hm0);
}

void read_extend() {
    SpectrumData& s = SPECTRUM_DATA;
    // YES is the default. The comparison is exact, so a lower-case word such as "yes" is refused;
    // the word is only stored and reported here.
    s.extend_type = "YES";
    if (find_from_top("EXTEND")) {
        std::int32_t length = -1;
        const std::string word = field_of_found(2, length);
        if (length <= 0) refuse("The EXTEND directive in the ", {"has no parameter."});
        if (word != "HALF" && word != "NO" && word != "YES")
            refuse("The EXTEND directive in the ", {"has no correct parameter.", "It must be NO, YES or HALF."});
        s.extend_type = word;
    }
    if (DEBUG_DATA.report) DEBUG_RECORD("Extend type    : " + s.extend_type.str());
}

void read_precision_or_cut_off(std::int32_t wave_type) {
    SpectrumData& s = SPECTRUM_DATA;
    // The prescribed spectrum uses a cut-off fraction and every other spectral type a precision
    // fraction, so each run sets only one of the two.
    if (wave_type != WAVE_TYPE_PRESCRIBED_SPECTRUM) {
        s.precision = 0.99f;
        if (find_from_top("PRECISION")) s.precision = sizing::line_value(PRECISION_MIN, PRECISION_MAX);
        debug("Precision      :", s.precision);
    } else {
        s.cut_off = 0.05f;
        if (find_from_top("CUT-OFF")) s.cut_off = sizing::line_value(CUT_OFF_MIN, CUT_OFF_MAX);
        debug("Cut off        :", s.cut_off);
    }
}

void read_peak() {
    SpectrumData& s = SPECTRUM_DATA;
    if (!find_from_top("PEAK")) refuse("The PEAK directive in the ", {"is not found.", "It is required."});
    const std::string line(found_line());
    // Having both named parameters is refused before either is read, so FP can never silently win
    // over TP.
    if (PAR0("FP", line) && PAR0("TP", line))
        refuse("The PEAK directive in the ", {"has both the FP and TP named parameters.", "Only one is allowed."});
    float value = 0.0f;
    if (sizing::named_value(line, "FP", PEAK_MIN, PEAK_MAX, value)) {
        // FP is divided by the directives' frequency factor to get Hz, and then inverted for the
        // period; TP is taken in seconds as it stands. Example: with a factor of 1, FP=0.125 gives
        // a Tp of 8.
        s.peak_frequency = value / DIRECTIVE_DATA.frequency_factor;
        s.peak_period = 1.0f / s.peak_frequency;
    } else if (sizing::named_value(line, "TP", PEAK_MIN, PEAK_MAX, value)) {
        s.peak_period = value;
        s.peak_frequency = 1.0f / s.peak_period;
    } else {
        refuse("The PEAK directive in the ", {"has no TP or FP named parameter.", "One is requires."});
    }
    debug("Peak period    :", s.peak_period);
    debug("Peak frequency :", s.peak_frequency);
}

void read_gamma_and_sigma() {
    SpectrumData& s = SPECTRUM_DATA;
    s.gamma = DEFAULT_GAMMA;
    if (find_from_top("GAMMA")) {
        std::int32_t length = -1;
        // Only the length is used here: GAMMA without a value field keeps 3.3, while a value that
        // is not a number stops the run in real_field.
        field_of_found(2, length);
        if (length > 0) {
            float gamma = 0.0f;
            real_field(2, gamma);
            // The peak factor gamma^r has no value for a gamma of 0 or below.
            if (!(gamma > 0.0f))
                refuse("The GAMMA directive in the ", {"has a value of 0 or below.", "It must be greater than 0."});
            s.gamma = gamma;
        }
    }
    if (DEBUG_DATA.report) DEBUG_RECORD("Gamma          :" + fmt_free(s.gamma));
    // The sigmas get no range check. SIGMA,0.05 alone changes only sigma_low, because the absent
    // third field leaves sigma_high at 0.09.
    s.sigma_low = DEFAULT_SIGMA_LOW;
    s.sigma_high = DEFAULT_SIGMA_HIGH;
    if (find_from_top("SIGMA")) {
        real_field(2, s.sigma_low);
        real_field(3, s.sigma_high);
    }
    debug("Sigma 1 (<=Fp) :", s.sigma_low);
    debug("Sigma 2 (> Fp) :", s.sigma_high);
}

// The PHASE table: pairs of frequency and phase, in any number a line, sorted by frequency.
void read_phase_table(FArray2<float>& PHASE_BLOCK, std::int32_t phase_rows) {
    ReaderData& r = READER_DATA;
    // The result is not tested. Reading starts on the line after READER_DATA.current_line, as the
    // search leaves it, and ends at END:PHASE or at the lower of block_line_count and
    // MAX_BLOCK_LINES.
    find_from_top("PHASE");
    std::int32_t length = -1;
    // Any second field other than RADIAN, including none, means degrees, which are converted with
    // deg_to_rad.
    const float factor = field_of_found(2, length) == "RADIAN" ? 1.0f : CONSTANTS.deg_to_rad;
    // The rows are bounded by both the counted phase sets and the array's rows; values beyond them
    // are still counted, but not stored.
    const std::int32_t rows = std::min(VALUE_SET_DATA.phase_sets, phase_rows);
    std::int32_t values = 0;
    for (std::int32_t i = r.current_line + 1; i <= std::min(r.block_line_count, MAX_BLOCK_LINES); ++i) {
        const std::string line(block_line_text(i));
        if (LINE_KEYWORD(line) == "END:PHASE") break;
        std::int32_t n = -1;
        FixedText<5> mode("START");
        FixedText<VALUE_FIELD_LENGTH> field;
        while (NEXT_PARAMETER(mode.span(), line, static_cast<std::int32_t>(line.size()), field.span(), n)) {
            float x = 0.0f;
            UNFORM(field.view(), n, 1, "R4", x, ",");
            // The values alternate frequency and phase regardless of line breaks. The fifth value
            // (values = 4) goes to row 3, column 1, and the sixth to row 3, column 2.
            const std::int32_t row = values / 2 + 1;
            if (row <= rows) {
                if (values % 2 == 0)
                    PHASE_BLOCK(row, 1) = x / DIRECTIVE_DATA.frequency_factor;
                else
                    PHASE_BLOCK(row, 2) = x * factor;
            }
            ++values;
        }
    }
    // Runs over the stored rows only, with the phase column carried along with its frequency.
    USRTWR(PHASE_BLOCK.column(1), rows, PHASE_BLOCK.column(2));
}

// The user spectrum must leave a peak frequency and period and a wave height.
void check_user_results() {
    const SpectrumData& s = SPECTRUM_DATA;
    // The peak values start at -1, set before the switch, so a negative value means the user
    // routine did not set it; both missing results are listed in one box.
    const bool height = s.hm0 < 0.0f;
    const bool peak = s.peak_frequency < 0.0f || s.peak_period < 0.0f;
    if (!height && !peak) return;
    std::vector<std::string> lines{" ", "The User function for the spectrum", "did  not set the variable(s):"};
    if (height) lines.emplace_back("   The Hm0 variable.");
    if (peak) lines.emplace_back("   The Fp and Tp variable.");
    lines.insert(lines.end(), {" ", "Please correct."});
    FATAL_MESSAGE(lines);
}

// The user function, not HM0, fixes the height of a user spectrum: the report shows both.
void report_user_height(float hm0_given) {
    // Issued on every user-spectrum run. hm0_given is the HM0 read from the directives before
    // USER_SPECTRAL replaced s.hm0.
    WARNING_MESSAGE({"WARNING", " ", "The user function fixes the wave height, not HM0:",
                     "   HM0 given                : " + e12(hm0_given) + " m",
                     "   Hm0 of the wanted series : " + e12(SPECTRUM_DATA.hm0) + " m", " "});
}

}  // namespace

void SPECTRAL_DENSITY(const SpectrumArrays& arrays) {
    // The struct members are references, so the routines below write straight into the caller's
    // arrays.
    FArray1<std::complex<float>>& C = arrays.C_SPECTRAL_SIGNAL;
    FArray2<float>& SPECTRAL_SIGNAL = arrays.SPECTRAL_SIGNAL;
    FArray2<float>& PHASE_BLOCK = arrays.PHASE_BLOCK;
    // NDIM, phase_rows and npar come from the extents of the arrays themselves.
    const auto NDIM = static_cast<std::int32_t>(C.extent());
    const auto phase_rows = static_cast<std::int32_t>(PHASE_BLOCK.rows());
    const auto npar = static_cast<std::int32_t>(arrays.USER_SPECTRUM_PARAMETERS.extent());
    SpectrumData& s = SPECTRUM_DATA;
    GridData& g = GRID_DATA;
    const std::int32_t wave_type = WAVETYPE_DATA.wave_type;

    PAGN2(PageWord::PROGRESS, "Compute the wave. Get additional information");
    if (DEBUG_DATA.report) {
        DEBUG_RECORD(" ");
        DEBUG_RECORD("Spectral information");
        DEBUG_RECORD("^^^^^^^^^^^^^^^^^^^^");
        DEBUG_RECORD("Spectrum type  : " + spectra::spectrum_name());
    }
    // Directives come before any component is filled, because the wave-type routines take their
    // values from SPECTRUM_DATA; CHECK_MAX_AND_PRECISION, for one, reads the precision.
    read_hm0();
    read_extend();
    read_precision_or_cut_off(wave_type);
    // -1 marks the peak as not set: PEAK overwrites it for PM and JONSWAP, USER_SPECTRAL from
    // parameter 4, and check_user_results tests for it.
    s.peak_frequency = -1.0f;
    s.peak_period = -1.0f;
    if (wave_type == WAVE_TYPE_PM_SPECTRUM || wave_type == WAVE_TYPE_JONSWAP_SPECTRUM) read_peak();
    if (wave_type == WAVE_TYPE_JONSWAP_SPECTRUM) read_gamma_and_sigma();
    // Only the first five characters are compared, so any random method beginning with TABLE reads
    // the table.
    if (s.random_method.sub(1, 5) == "TABLE") read_phase_table(PHASE_BLOCK, phase_rows);

    // Components that a routine does not touch stay zero and carry no energy. The flag is cleared
    // so that a routine which cuts at the maximum frequency itself can set it.
    C.fill({0.0f, 0.0f});
    s.maximum_frequency_handled = false;
    PAGN2(PageWord::PROGRESS, "Compute the wave. Fill the arrays.");
    switch (wave_type) {
    case WAVE_TYPE_PM_SPECTRUM:
        PM_SPECTRAL(C, NDIM, PHASE_BLOCK, phase_rows);
        break;
    case WAVE_TYPE_JONSWAP_SPECTRUM:
        JONSWAP_SPECTRAL(C, NDIM, PHASE_BLOCK, phase_rows);
        break;
    case WAVE_TYPE_PRESCRIBED_SPECTRUM:
        PRESCRIBED_SPECTRAL(C, NDIM, arrays.DENSITY_FREQUENCY, arrays.DENSITY_VALUE, arrays.DENSITY_PHASE,
                            arrays.DENSITY_PHASE_FREQUENCY, PHASE_BLOCK, phase_rows);
        break;
    case WAVE_TYPE_USER_SPECTRUM: {
        const float hm0_given = s.hm0;
        // The grid band is reset to -1 for USER_SPECTRAL to set. hm0_given keeps the directive's
        // HM0 for the warning, because the user routine overwrites s.hm0.
        g.frequency_low = -1.0f;
        g.frequency_high = -1.0f;
        g.first_component = -1;
        g.last_component = -1;
        // Parameters are read only when SPECTRUM-PARAMETER lines were counted; otherwise
        // check_parameters reports all four as not given.
        if (VALUE_SET_DATA.spectrum_parameters > 0)
            USER_PARAMETERS(arrays.USER_SPECTRUM_PARAMETERS, arrays.SPECTRUM_PARAMETER_NAMES, npar);
        SPECTRUM_FILE();
        USER_SPECTRAL(C, NDIM, PHASE_BLOCK, phase_rows, arrays.USER_SPECTRUM_PARAMETERS, arrays.SPECTRUM_PARAMETER_NAMES,
                      npar);
        check_user_results();
        report_user_height(hm0_given);
        break;
    }
    default:
        // The main sequence calls this only for the spectral wave types.
        CODING_ERROR("SPECTRAL_DENSITY", "No spectrum of wave type " + std::to_string(wave_type));
    }

    PAGN2(PageWord::PROGRESS, "Compute the wave. Make the time signal.");
    // C is passed as 2 N_IN_SPECTRUM interleaved reals, a layout std::complex<float> guarantees,
    // and the time signal is read back from C below.
    FOUR2(reinterpret_cast<float*>(C.data()), 2 * g.N_IN_SPECTRUM);

    // Sample 2k-1 of the series at half the time step goes to column 1, sample 2k to column 2.
    PAGN2(PageWord::PROGRESS, "Compute the wave. Rearrange the arrays.");
    // NDIM complex elements give NDIM rows in each of the two columns.
    for (std::int32_t k = 1; k <= NDIM; ++k) {
        SPECTRAL_SIGNAL(k, 1) = C(k).real();
        SPECTRAL_SIGNAL(k, 2) = C(k).imag();
    }

    // CHECK_MAX_AND_PRECISION sets this flag for the user spectrum; for any routine that leaves it
    // false, the cut is applied here to the time signal instead.
    if (!s.maximum_frequency_handled) {
        if (DEBUG_DATA.report) {
            DEBUG_RECORD(" ");
            DEBUG_RECORD("The maximum frequency was not handled in");
            DEBUG_RECORD("a (user-)function.");
            DEBUG_RECORD("It is done now.");
        }
        CLIP_ENERGY(SPECTRAL_SIGNAL, NDIM, g.N_IN_SPECTRUM);
    }
}

}  // namespace ruvo
