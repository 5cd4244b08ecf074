#include "spectra/measured_record.hpp"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/low_cut.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"
#include "spectra/reference_frequencies.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr int RECORD_LINE_LENGTH = 100;          // characters of a line of the ASCII file
constexpr std::int64_t TAIL_BYTES = 8;           // per taper sample: a rising and a falling value
constexpr double SPEED_TOLERANCE = 0.005;        // a frequency factor further from 1 is shown
constexpr float ROUNDING_LEVEL = 1.0E-5f;        // of the record's largest component

std::string record_name() { return MEASUREMENT_DATA.file_name.str(); }

[[noreturn]] void tails_refused(std::int64_t bytes) {
    FATAL_MESSAGE({" ", "Memory allocation for the", spectra::spectrum_name() + " wave type", "gives an error.",
                   "Tried to allocate " + fmt_I_or_wider(bytes, 7) + " bytes", "to the the tempory array \"tails\",",
                   "but not enough memory.", " ", "WARN the administrator.", " "});
}

// A sample too large for the program (a logger's mark of a missing value, 9.99E37 say) leaves
// the record's spectrum not finite: no peak can be found in it and no series made from it.
[[noreturn]] void spectrum_not_finite() {
    FATAL_MESSAGE({" ", "The measured record in the ASCII file " + record_name(),
                   "has a spectrum that is not finite: a sample is too large",
                   "for the program (a logger's mark of a missing value?).", " ", "Please correct."});
}

// Every wave of the record's band lies below the steering's low cut.
[[noreturn]] void record_below_low_cut() {
    FATAL_MESSAGE({" ", "Of the measured record in the ASCII file " + record_name(),
                   "the band that is reproduced holds no wave at or above",
                   "the lowest frequency of the steering, which leaves", "out every wave below it:",
                   LOW_CUT_LINE("Lowest frequency of steering"), "No wave would be generated.", " ",
                   "Please correct."});
}

// TRUE when the COUNT values from X on are all finite.
bool all_finite(const float* x, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i)
        if (!std::isfinite(x[i])) return false;
    return true;
}

// TRUE when the moduli of the COUNT components from X on are finite as the peak search takes them:
// a finite component can still overflow when squared.
bool moduli_finite(const float* x, std::int32_t count) {
    for (std::int32_t k = 0; k < count; ++k) {
        const float re = x[2 * k];
        const float im = x[2 * k + 1];
        if (!std::isfinite(std::sqrt(re * re + im * im))) return false;
    }
    return true;
}

// The first S samples of the ASCII file, scaled, as the real parts of C.
void read_record(FArray1<std::complex<float>>& C, std::int32_t s) {
    const MeasurementData& m = MEASUREMENT_DATA;
    std::int32_t every = 1;
    INIBAR("Read samples: ", 1, s, 1, every);
    UNITS().rewind(m.unit);
    std::string record;
    for (std::int32_t k = 1; k <= s; ++k) {
        if (read_text_line(m.unit, record, static_cast<std::size_t>(RECORD_LINE_LENGTH), LongLines::NONE) !=
            ReadStatus::Ok)
            FATAL_MESSAGE({" ", "The ASCII file " + record_name(), "cannot be read again at sample " + std::to_string(k) + ".",
                           " ", "Please correct."});
        const FixedText<RECORD_LINE_LENGTH> text(CONTROLS_AS_BLANKS(record));
        float v = 0.0f;
        UNFORM(text.view(), CHARL(text), 1, "R4", v, ",");
        C(k) = {m.time_scale * v, 0.0f};
        if (every > 0 && k % every == 0) BAR();
    }
}

// The first M samples become the faded-in start plus the faded-out samples after sample U, so the
// samples 1 .. U repeat without a jump.
void join_ends(FArray1<std::complex<float>>& C, std::int32_t s, std::int32_t m_taper) {
    const std::int64_t bytes = TAIL_BYTES * m_taper;
    std::vector<float> rising, falling;
    try {
        if (!within_byte_limit(bytes)) throw std::bad_alloc();
        rising.resize(static_cast<std::size_t>(m_taper));
        falling.resize(static_cast<std::size_t>(m_taper));
    } catch (const std::bad_alloc&) {
        tails_refused(bytes);
    }
    const float pi = 4.0f * std::atan(1.0f);
    const float h = pi / static_cast<float>(m_taper + 1);
    const float shift = 2.0f * std::atan(1.0f);
    for (std::int32_t c = 1; c <= m_taper; ++c) {
        const float ch = static_cast<float>(c) * h;
        const float r = 0.5f * (1.0f + std::sin(ch - shift));
        const float d = 0.5f * (1.0f + std::cos(ch));
        rising[static_cast<std::size_t>(c - 1)] = r * C(c).real();
        falling[static_cast<std::size_t>(c - 1)] = d * C(s - m_taper + c).real();
        C(c) = {rising[static_cast<std::size_t>(c - 1)] + falling[static_cast<std::size_t>(c - 1)], 0.0f};
    }
}

// The record played back over U samples becomes the run's 2N samples: a factor on every frequency.
void speed_warning() {
    const MeasurementData& m = MEASUREMENT_DATA;
    const double played = static_cast<double>(m.samples_used) *
                          static_cast<double>(std::sqrt(m.time_scale) * m.record_dt);
    const double series = 2.0 * GRID_DATA.N_IN_SPECTRUM * static_cast<double>(GRID_DATA.dt);
    if (!(series > 0.0)) return;
    const double factor = played / series;
    if (!(std::fabs(factor - 1.0) > SPEED_TOLERANCE)) return;
    WARNING_MESSAGE({"WARNING", "=======", " ", "The reproduced record runs faster than the measured one:",
                     "   Record used, played back : " + e12(played) + " s",
                     "   Series of the run        : " + e12(series) + " s",
                     "   Frequency factor         : " + e12(factor),
                     "Every frequency of the record is multiplied by this factor.", " "});
}

}  // namespace

void MEASURED_SPECTRUM(FArray1<std::complex<float>>& C, FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM,
                       std::int64_t& allocated_bytes) {
    const MeasurementData& m = MEASUREMENT_DATA;
    if (DEBUG_DATA.report) {
        DEBUG_RECORD("");
        DEBUG_RECORD("Spectral information");
        DEBUG_RECORD("^^^^^^^^^^^^^^^^^^^^");
        DEBUG_RECORD("Spectrum type  : " + spectra::spectrum_name());
    }
    const std::int32_t s = m.samples_to_read;
    if (m.file_kind == "ASCII") read_record(C, s);
    PAGN2(PageWord::PROGRESS, "Make the measurement available.");
    join_ends(C, s, m.smoothing_samples);

    for (std::int32_t i = 1; i <= NDIM; ++i) {
        SPECTRAL_SIGNAL(i, 1) = C(i).real();
        SPECTRAL_SIGNAL(i, 2) = C(i).imag();
    }
    TRANSFORM_SIGNAL(SPECTRAL_SIGNAL.column(1), NDIM, m.samples_used, GRID_DATA.N_IN_SPECTRUM);
    speed_warning();
    SET_MEAS_FP(SPECTRAL_SIGNAL, NDIM, GRID_DATA.N_IN_SPECTRUM, allocated_bytes);
}

void TRANSFORM_SIGNAL(float* x, std::int32_t NDIM, std::int32_t U, std::int32_t n) {
    const GridData& g = GRID_DATA;
    for (std::int32_t i = U + 1; i <= NDIM; ++i) x[i - 1] = 0.0f;
    or_stop(FOURIER(x, NDIM, U / 2, TIME_TO_FREQUENCY, "spectral_signal-1", "TRANSFORM_SIGNAL"));
    SPECTRUM_DATA.maximum_frequency_handled = true;
    auto magnitude = [x](std::int32_t k) { return std::hypot(x[2 * k - 2], x[2 * k - 1]); };
    auto clear = [x](std::int32_t k) {
        x[2 * k - 2] = 0.0f;
        x[2 * k - 1] = 0.0f;
    };
    const std::int32_t components = std::min(U / 2, n) + 1;
    if (!all_finite(x, 2 * components)) spectrum_not_finite();
    float whole = 0.0f;
    for (std::int32_t k = 1; k <= components; ++k) whole = std::max(whole, magnitude(k));
    for (std::int32_t k = g.last_component + 1; k <= n + 1; ++k) clear(k);
    for (std::int32_t k = 1; k <= g.first_component - 1; ++k) clear(k);
    // Components FIRST .. COMPONENTS that hold nothing but the rounding of the transform.
    auto only_rounding = [&](std::int32_t first) {
        float kept = 0.0f;
        for (std::int32_t k = first; k <= components; ++k) kept = std::max(kept, magnitude(k));
        return kept <= ROUNDING_LEVEL * whole;
    };
    // A band that keeps nothing but the rounding of the transform (a constant record, a band
    // without the record's waves) keeps nothing: its peak frequency is then refused. A band whose
    // every wave the steering's low cut removes makes no steering series.
    if (only_rounding(1)) {
        for (std::int32_t k = 1; k <= components; ++k) clear(k);
    } else if (MAKES_STEERING_SERIES() && only_rounding(STEERING_CUT_COUNT(g.df, n) + 1)) {
        record_below_low_cut();
    }
    // Every component keeps its place k, so it comes out at the frequency (k - 1) df of the run.
    or_stop(FOURIER(x, NDIM, n, FREQUENCY_TO_TIME, "spectral_signal-1", "TRANSFORM_SIGNAL"));
}

void SET_MEAS_FP(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int32_t n, std::int64_t& allocated_bytes) {
    float* column = SPECTRAL_SIGNAL.column(2);
    const float* series = SPECTRAL_SIGNAL.column(1);
    for (std::int32_t i = 0; i < 2 * n; ++i) column[i] = series[i];
    or_stop(FOURIER(column, NDIM, n, TIME_TO_FREQUENCY, "spectral_signal-2", "SET_MEAS_FP"));
    // The series on the run's grid sums the record's components: it can overflow where they did not.
    if (!all_finite(column, 2 * n + 2) || !moduli_finite(column, n)) spectrum_not_finite();
    SPECTRUM_DATA.peak_frequency = SET_FP(column, NDIM, n, allocated_bytes);
    for (std::int32_t j = 1; j <= n; ++j) {
        const float re = 0.5f * column[2 * j - 2];
        const float im = 0.5f * column[2 * j - 1];
        column[2 * j - 2] = re;
        column[2 * j - 1] = im;
        column[j - 1] = std::sqrt(re * re + im * im);
    }
}

}  // namespace ruvo
