/*
 * Checks the component range that the spectrum routine left in GRID_DATA, then fills the complex
 * amplitudes of the spectral signal by one of three methods: random normal coefficients, random
 * phases, or phases interpolated from a table. SPEK_INTERPOLATE serves the table method. FOUR2
 * turns a one-sided spectrum into its time series in place, and CLIP_ENERGY takes a series to
 * frequency and back, removing the components at and above the lowest board maximum on the way.
 */
#include "spectra/components.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "numerics/random.hpp"
#include "platform/fortran_format.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

// The largest component index that the cut at the boards' maximum frequency starts from.
constexpr std::int32_t CLIP_START_INDEX = 2000000;

// The range tests of ASSIGN_ENERGY: every fault of the range that the spectrum routine left, as
// the lines of one boxed message (none when the range is valid).
std::vector<std::string> range_faults() {
    const GridData& g = GRID_DATA;
    std::vector<std::string> lines;
    // A negative value means the spectrum routine never set it: only those variables are listed,
    // and the consistency tests below are skipped.
    if (g.last_component < 0 || g.first_component < 0 || g.frequency_low < 0.0f || g.frequency_high < 0.0f) {
        lines = {" ", "Errors in the User function for the spectrum.", "The next variables were not set:"};
        if (g.frequency_low < 0.0f || g.frequency_high < 0.0f) lines.emplace_back("  - The frequency_range variable.");
        if (g.first_component <= 0 || g.last_component <= 0) lines.emplace_back("  - The component_range variable.");
        lines.emplace_back(" ");
        return lines;
    }
    // The first fault opens the box with its header; each fault then adds its two lines and a
    // blank line.
    auto fault = [&lines](std::string first, std::string second) {
        if (lines.empty()) lines = {" ", "Errors in the User function for the spectrum.", " "};
        lines.push_back(std::move(first));
        lines.push_back(std::move(second));
        lines.emplace_back(" ");
    };
    if (g.frequency_low >= g.frequency_high)
        fault("*The start of the frequency range is", " is not lower than the end.");
    if (g.frequency_high > g.F_NYQUIST)
        fault("*The end of the frequency range is",
              " higher than F_NYQUIST=" + fmt_F(g.F_NYQUIST, 8, 4) + " (" +
                  fmt_F(static_cast<double>(spectra::two_pi() * g.F_NYQUIST), 12, 6) + " rad/s)");
    if (g.first_component == 0) fault("*The start of the component range", " must be 1 or higher.");
    if (g.first_component >= g.last_component)
        fault("*The start of the component range is", " is not lower than the end.");
    if (g.last_component > g.N_IN_SPECTRUM)
        fault("*The end of the component range is",
              " higher than the last allowed index N_IN_SPECTRUM (" + fmt_I(g.N_IN_SPECTRUM, 7) + ")");
    return lines;
}

void set_component(std::complex<float>& c, double a, double phase) {
    c = {static_cast<float>(a * std::cos(phase)), static_cast<float>(a * std::sin(phase))};
}

}  // namespace

void ASSIGN_ENERGY(FArray1<std::complex<float>>& C, std::int32_t, FArray2<float>& PHASE_BLOCK, std::int32_t,
                   const DoubleFunction& density) {
    // The lines already start with the box header, so only the closing request is added before
    // stopping.
    std::vector<std::string> faults = range_faults();
    if (!faults.empty()) {
        faults.emplace_back("Please correct.");
        FATAL_MESSAGE(faults);
    }

    const GridData& g = GRID_DATA;
    const double df = g.df;
    const double seed = SPECTRUM_DATA.seed;
    const FixedText<12>& method = SPECTRUM_DATA.random_method;
    if (method == "COEFFICIENT") {
        std::int32_t iseed = spectra::seed_integer(seed);
        // Component k covers the band from (k - 1.5) df to (k - 0.5) df. S_PREV carries each edge
        // density over to the next component, so each edge is evaluated once. Example:
        // first_component 2 and df 0.1 use the densities at 0.05 and 0.15 Hz.
        double s_prev = density((g.first_component - 1.5) * df);
        for (std::int32_t k = g.first_component; k <= g.last_component; ++k) {
            const double s_next = density((k - 0.5) * df);
            const double a = std::sqrt(0.5 * (s_prev + s_next) * df);
            s_prev = s_next;
            const std::complex<float> uv = CNOR2(iseed);
            C(k) = {static_cast<float>(a * uv.real()), static_cast<float>(a * uv.imag())};
        }
    } else if (method == "PHASE") {
        // A whole number held as a real becomes that integer, also below zero.
        std::int32_t iseed = spectra::seed_integer(seed + 0.001);
        if (seed < 0.0) iseed -= 1;
        const float two_pi = spectra::two_pi();
        for (std::int32_t k = g.first_component; k <= g.last_component; ++k) {
            // The amplitude sqrt(2 S(f) df) is taken at the component's own frequency (k - 1) df,
            // not averaged over its band.
            const double a = std::sqrt(2.0 * density((k - 1) * df) * df);
            const float phase = two_pi * RAN3(iseed);
            set_component(C(k), a, phase);
        }
    } else if (method == "TABLE") {
        const std::int32_t n = VALUE_SET_DATA.phase_sets;
        for (std::int32_t k = g.first_component; k <= g.last_component; ++k) {
            const double f = (k - 1) * df;
            const double a = std::sqrt(2.0 * density(f) * df);
            // The phase is read from column 2 of PHASE_BLOCK against the frequencies in column 1,
            // over the first n rows.
            set_component(C(k), a, SPEK_INTERPOLATE(f, PHASE_BLOCK.column(1), PHASE_BLOCK.column(2), n));
        }
    }
}

float SPEK_INTERPOLATE(double x, const float* xt, const float* yt, std::int32_t n) {
    // 1-based: XT(i) is xt[i - 1].
    std::int32_t i = n;
    while (i >= 1 && !(x > xt[i - 1])) --i;
    if (i < 1) return yt[0];
    if (i == n) return yt[n - 1];
    const double x0 = xt[i - 1];
    const double y0 = yt[i - 1];
    return static_cast<float>(y0 + (yt[i] - y0) * (x - x0) / (xt[i] - x0));
}

void FOUR2(float* x, std::int32_t m) {
    // The components a (cos phi, sin phi) stand for a e^(-i phi): conjugated, they are the
    // coefficients of the inverse transform.
    for (std::int32_t j = 1; j <= m / 2; ++j) x[2 * j - 1] = -x[2 * j - 1];
    or_stop(REAL_INVERSE(x, m, 0.5f));
    // X holds 2m + 2 values; the two past the 2m samples are set to 0.
    x[2 * m] = 0.0f;
    x[2 * m + 1] = 0.0f;
}

void CLIP_ENERGY(FArray2<float>& SIGNAL, std::int32_t NDIM, std::int32_t n) {
    float* x = SIGNAL.column(1);
    or_stop(FOURIER(x, NDIM, n, TIME_TO_FREQUENCY, "spectral-signal-1", "CLIP_ENERGY"));
    // Each board can only lower kmax, so the lowest maximum frequency decides. Example: 2.0 Hz and
    // df 0.01 Hz give quotient 200, and clearing starts at the pair of component 200 (200 df = 2.0
    // Hz).
    std::int32_t kmax = CLIP_START_INDEX;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        const float quotient = BOARD_DATA.max_frequency(b) / GRID_DATA.df;
        kmax = std::min(kmax, spectra::limited_index(quotient, n));
    }
    // The coefficient at kmax df goes as well; the Nyquist coefficient (values 2N+1, 2N+2) stays.
    for (std::int32_t i = 2 * kmax + 1; i <= 2 * n; ++i) x[i - 1] = 0.0f;
    // Column 1 goes back to the time domain in place, now without the cleared components.
    or_stop(FOURIER(x, NDIM, n, FREQUENCY_TO_TIME, "spectral-signal-1", "CLIP_ENERGY"));
}

}  // namespace ruvo
