/*
 * Builds the user spectrum from four SPECTRUM-PARAMETER values and opens the optional spectrum
 * file. USER_PARAMETERS fills the parameter table first. USER_SPECTRAL then checks the table and
 * stores derived constants in USER_SPECTRUM_DATA, which DP_ACTION reads. It picks the band of
 * components around the peak, lets CHECK_MAX_AND_PRECISION trim that band at the boards' lowest
 * maximum frequency, has ASSIGN_ENERGY fill C, and finally sets hm0 from the filled components.
 * DP_ACTION therefore depends on USER_SPECTRAL having set those constants first.
 */
#include "spectra/user_spectrum.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/named_files.hpp"
#include "driver/sizing_support.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "model/spectrum_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/components.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr std::int32_t NEEDED_PARAMETERS = 4;
// Example: a density of 2.0 at the peak puts the band threshold at 0.0002.
constexpr double BAND_LEVEL = 10000.0;               // the band: density above peak / BAND_LEVEL
// Starting value of kmax. With no boards it stays at this value, so the band is left uncut unless
// last_component exceeds it.
constexpr std::int32_t CUT_START_INDEX = 2000000;

using sizing::found_line;

[[noreturn]] void parameter_fault(std::string_view what) {
    FATAL_MESSAGE({" ", "Errors in reading the SPECTRUM-PARAMETER directive:", what, " ", "Please correct."});
}

// Parameters 1 to 4 given and above 0; otherwise a box that names every one that is not.
void check_parameters(const FArray1<float>& parameters, std::int32_t npar) {
    static constexpr const char* meaning[NEEDED_PARAMETERS] = {"scale alpha", "peak enhancement gamma",
                                                               "width of the peak enhancement",
                                                               "peak radian frequency"};
    // Only the SPECTRUM-PARAMETER lines fill the table; without any it is a placeholder.
    const auto given = static_cast<std::int32_t>(
        std::min<std::int64_t>({VALUE_SET_DATA.spectrum_parameters, npar, parameters.extent()}));
    std::vector<std::string> faults;
    for (std::int32_t k = 1; k <= NEEDED_PARAMETERS; ++k) {
        const std::string head = "   Parameter " + std::to_string(k) + " (" + meaning[k - 1] + ")";
        // marked detects the NOT_SET that USER_PARAMETERS writes first, so a counted index with no
        // directive counts as not given. The test !(x > 0) also refuses a NaN.
        if (k > given || marked(parameters(k)))
            faults.push_back(head + " is not given.");
        else if (!(parameters(k) > 0.0f))
            faults.push_back(head + " is not above 0.");
    }
    if (faults.empty()) return;
    std::vector<std::string> lines{" ", "The USER-SPECTRUM needs the SPECTRUM-PARAMETER",
                                   "directives 1 to 4, each with a value above 0:"};
    lines.insert(lines.end(), faults.begin(), faults.end());
    lines.insert(lines.end(), {" ", "Please correct."});
    FATAL_MESSAGE(lines);
}

}  // namespace

void USER_PARAMETERS(FArray1<float>& parameters, FArray1<FixedText<20>>& names, std::int32_t npar) {
    // Only indices up to the lower of the counted parameter sets and npar are cleared and later
    // filled.
    const std::int32_t count = std::min<std::int32_t>(VALUE_SET_DATA.spectrum_parameters, npar);
    for (std::int32_t k = 1; k <= count; ++k) {
        parameters(k) = NOT_SET;
        names(k).clear();
    }
    READER_DATA.restart = true;
    while (ZOEK("SPECTRUM-PARAMETER")) {
        const std::string line(found_line());
        const auto nchars = static_cast<std::int32_t>(line.size());
        std::int32_t index = 0;
        // Field 2 is the index, field 3 the value and field 4 an optional name;
        // SPECTRUM-PARAMETER,4,0.8 sets parameter 4 to 0.8.
        UNFORM(line, nchars, 2, "I4", index, ",");

        FixedText<LINE_LENGTH> field;
        std::int32_t length = -1;
        PARAM(line, nchars, 3, field.span(), length, ",");
        // The value is checked before the index, so a bad value stops the run even on a line whose
        // index is skipped.
        if (length <= 0) parameter_fault("   A directive has an empty value field.");
        if (!YTYPE(field.view(), length, "R4")) parameter_fault("   A directive has no correct value.");
        // The sizing has tested the index against 1 and the highest index, which sized the arrays.
        if (index < 1 || index > count) continue;
        UNFORM(field.view(), length, 1, "R4", parameters(index), ",");

        PARAM(line, nchars, 4, field.span(), length, ",");
        // An index given twice keeps the value and name of the last line read; a line without a
        // name leaves the cleared name.
        if (length > 0) names(index) = field.sub(1, length);
    }
}

void SPECTRUM_FILE() {
    UserSpectrumData& u = USER_SPECTRUM_DATA;
    u.spectrum_file_open = false;
    const NamedFile named = SPECTRUM_FILE_NAME();
    // Without a SPECTRUM-FILE directive the file stays marked closed. A directive without a name,
    // a missing file or any other nonzero open status stops the run.
    if (!named.line) return;
    if (named.name.empty())
        FATAL_MESSAGE({" ", "The SPECTRUM-FILE directive has no file name.", "This is obliged.", " ", "Please correct."});
    const std::string& file = named.name;
    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    const std::int32_t status = OPEN_EXISTING(file, unit);
    if (status == ENOENT)
        FATAL_MESSAGE({" ", "The file", "  " + file, "in the SPECTRUM-FILE directive", "does not exist.", " ",
                       "Please correct."});
    if (status != 0)
        FATAL_MESSAGE({" ", "The file", "  " + file, "in the SPECTRUM-FILE directive", "can not be opened.",
                       "   " + OPEN_FAILURE_REASON(status, file), " ", "Error number: " + fmt_I(status, 4), " ",
                       "Please correct."});
    // The unit and name are stored only after a successful open, and the open flag is set last.
    NOTE_INPUT_FILE(unit, file, "spectrum file");
    u.spectrum_file_unit = unit;
    u.spectrum_file = file;
    u.spectrum_file_open = true;
}

double DP_ACTION(double f) {
    const UserSpectrumData& u = USER_SPECTRUM_DATA;
    // The constants come from USER_SPECTRUM_DATA, so USER_SPECTRAL must set them before the first
    // call. At f = 0, omega and x are 0 and the quotients break down, which is why the band search
    // starts at component 2.
    const double omega = static_cast<double>(CONSTANTS.two_pi) * f;
    const double x = omega / u.peak_radian_frequency;
    // The width enters to the third power, and the low-frequency cut has the factor 1, not 1.25.
    const double p = std::exp(-(x - 1.0) * (x - 1.0) * 0.5 / (u.width * u.width * u.width));
    const double omega5 = omega * omega * omega * omega * omega;
    // At the peak, x = 1 and p = 1, so the result is scale / omega^5 times exp(-1 + ln gamma),
    // which is gamma times e^-1 times scale / omega^5.
    return u.scale * x / omega5 * std::exp(-1.0 / (x * x * x * x) + u.log_peak_factor * p);
}

void CHECK_MAX_AND_PRECISION(const DoubleFunction& density) {
    GridData& g = GRID_DATA;
    SpectrumData& s = SPECTRUM_DATA;
    // The flag is set before any early return, so SPECTRAL_DENSITY skips CLIP_ENERGY for this
    // spectrum even when nothing is cut.
    s.maximum_frequency_handled = true;

    std::int32_t kmax = CUT_START_INDEX;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        const float quotient = BOARD_DATA.max_frequency(b) / g.df;
        // kmax becomes the lowest board limit as an index, max_frequency / df truncated and capped
        // at N_IN_SPECTRUM; for example, 2.0 Hz with a df of 0.25 gives 8.
        kmax = std::min(kmax, spectra::limited_index(quotient, g.N_IN_SPECTRUM));
    }
    // A band that already ends at or below the limit needs no cut.
    if (kmax >= g.last_component) return;

    // Trapezoid sums of the amplitudes over the band and over its part up to kmax.
    const double df = g.df;
    double total = 0.0, cut = 0.0, previous = 0.0;
    double m_total = 0.0, m_cut = 0.0;
    for (std::int32_t i = g.first_component; i <= g.last_component; ++i) {
        const double a = std::sqrt(2.0 * density((i - 1) * df) * df);
        total += a + previous;
        if (i <= kmax) cut += a + previous;
        previous = a;
        // m_total and m_cut are updated only from the second component on, so a band of one
        // component leaves both at 0.
        if (i > g.first_component) {
            m_total = df * total * 0.5;
            m_cut = df * cut * 0.5;
        }
    }
    // When enough of the sum lies below kmax, the band is cut quietly. Example: with precision
    // 0.99, m_total 10 and m_cut 9.95 pass, since 9.9 <= 9.95.
    if (m_total * s.precision <= m_cut) {
        g.last_component = std::min(g.last_component, kmax);
        return;
    }
    // Otherwise the band is still cut at kmax, after a warning that gives cut / total as the
    // reachable precision, or 0 for an empty sum.
    const double possible = total > 0.0 ? cut / total : 0.0;
    WARNING_MESSAGE({" ", "The wanted precision is not possible.", "   Wanted precision   : " + e12(s.precision),
                     "   Possible precision : " + e12(possible), "   Max. freq. allowed : " + e12((kmax - 1) * df),
                     "Solutions:", "   1.  Reset the wanted precision.", "   2.  Set maximum frequency higher",
                     " "});
    g.last_component = kmax;
}

void USER_SPECTRAL(FArray1<std::complex<float>>& C, std::int32_t NDIM, FArray2<float>& PHASE_BLOCK, std::int32_t rows,
                   FArray1<float>& parameters, FArray1<FixedText<20>>&, std::int32_t npar) {
    // The check comes first, because the logarithm of parameter 2 and the divisions by parameters
    // 3 and 4 need values above 0.
    check_parameters(parameters, npar);
    UserSpectrumData& u = USER_SPECTRUM_DATA;
    SpectrumData& s = SPECTRUM_DATA;
    GridData& g = GRID_DATA;

    u.width = parameters(3);
    // Parameter 4 is a radian frequency, so the peak in Hz is its quotient by 2 pi; 2 pi rad/s
    // gives 1 Hz and a Tp of 1 s.
    s.peak_frequency = parameters(4) / CONSTANTS.two_pi;
    s.peak_period = 1.0f / s.peak_frequency;
    u.peak_radian_frequency = parameters(4);
    const double gravity = CONSTANTS.g;
    // scale holds g squared times alpha, and log_peak_factor holds ln gamma, so DP_ACTION's
    // exp(... + ln gamma * p) equals gamma to the power p.
    u.scale = gravity * gravity * static_cast<double>(parameters(1));
    u.log_peak_factor = std::log(static_cast<double>(parameters(2)));

    // The band: every component above the threshold, from the first to the last such one; the
    // components at frequency 0 and at the Nyquist frequency are never in it.
    const double threshold = DP_ACTION(s.peak_frequency) / BAND_LEVEL;
    const double df = g.df;
    std::int32_t first = -1, last = -1;
    for (std::int32_t i = 2; i <= g.N_IN_SPECTRUM; ++i) {
        if (!(DP_ACTION((i - 1) * df) > threshold)) continue;
        if (first < 0) first = i;
        last = i;
    }
    // If no component exceeds the threshold, both ends stay -1.
    g.first_component = first;
    g.last_component = last;

    // This must follow the band search, because it trims last_component against the boards; the
    // band frequencies are derived afterwards so that they reflect the trim.
    CHECK_MAX_AND_PRECISION(DP_ACTION);
    g.frequency_low = static_cast<float>(g.first_component - 1) * g.df;
    g.frequency_high = static_cast<float>(g.last_component - 1) * g.df;

    // Called only once the band in GRID_DATA is final, with DP_ACTION as the density.
    ASSIGN_ENERGY(C, NDIM, PHASE_BLOCK, rows, DP_ACTION);

    // The wave height of the components as assigned: 4.0004 times the root of their variance.
    double variance = 0.0;
    // Each complex component adds |C|^2 / 2, the variance of a cosine of that amplitude; for
    // example, one component of modulus 1 adds 0.5.
    for (std::int32_t k = g.first_component; k <= g.last_component; ++k) variance += 0.5 * std::norm(C(k));
    s.hm0 = HM0_FACTOR * static_cast<float>(std::sqrt(variance));
}

}  // namespace ruvo
