#include "spectra/group_series.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "driver/nsamp.hpp"
#include "driver/sizing_support.hpp"
#include "model/allocation.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "model/spectrum_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/fortran_format.hpp"
#include "spectra/moments.hpp"
#include "spectra/reference_frequencies.hpp"
#include "spectra/spectral_support.hpp"

namespace ruvo {
namespace {

constexpr float TARGET_MIN = 0.001f;
constexpr float TARGET_MAX = 1.0E10f;
// The group steepness of a laboratory sea is of the order of 1.0E-5: any value above 0 may be
// asked for. The test range lets every real through and the sign is tested apart.
constexpr float STEEPNESS_MIN = -std::numeric_limits<float>::max();
constexpr double DURATION_SLACK = 0.001;        // s a GROUP-SERIES-DURATION may exceed the series by
constexpr float DEFAULT_GROUP_PERIODS = 5.0f;
constexpr float MAX_TAPER_SECONDS = 10.0f;
constexpr std::int32_t TAPER_FRACTION = 10;     // the taper is at most this part of the window
constexpr float NO_CRITERION = 1.0E10f;
constexpr float SQRT_TWO = 1.4142135f;
constexpr float PI = 3.1415927f;
constexpr float HALF_PI = 1.5707964f;
constexpr std::int64_t REAL_BYTES = 4;
constexpr std::string_view HINT = ">>GROUP_SERIES ";
constexpr std::string_view MODULE = "GROUP_SERIES";

[[noreturn]] void duration_box(std::string_view reason, std::string_view line) {
    FATAL_MESSAGE({" ", "The directive GROUP-SERIES-DURATION is given,", reason, "    " + std::string(line), " ",
                   "Please correct."});
}

[[noreturn]] void window_box(double group, double extra) {
    FATAL_MESSAGE({" ", "Module>>GROUPSER", "  The asked group duration is too ", "  long for the available duration.",
                   " Group duration wanted            =" + e12(group),
                   " Extra duration used for smoothing=" + e12(extra),
                   " Duration that is really available=" + e12(GRID_DATA.actual_duration), " ",
                   "When possible correct.", " "});
}

[[noreturn]] void too_short_box(float fp, float df) {
    FATAL_MESSAGE({" ", "Module>>GROUP_SERIES:", "  The series is too short to measure", "  its wave groups: half the peak frequency",
                   "  lies within two frequency steps of 0.", " Peak frequency                   =" + e12(fp),
                   " Frequency step of the series     =" + e12(df), " ", "When possible take a longer duration.", " "});
}

[[noreturn]] void no_window_box() {
    FATAL_MESSAGE({" ", "Module>>GROUP_SERIES:", "  No part of the series has wave groups", "  whose steepness and Kappa can be",
                   "  measured and compared with the wanted values.", " ", "Change the wanted values or the wave.", " "});
}

[[noreturn]] void criterion_box(float best) {
    FATAL_MESSAGE({" ", "Module>>GROUP_SERIES:", "  You gave a criterium for the  ", "  selection of a series.",
                   "  The criterium found is higher:", " ", "   " + e12(best), " ", "Change your criterium.", " "});
}

// The GROUP-SERIES request into GROUP_SERIES_DATA; FALSE without the directive.
bool read_request() {
    GroupSeriesData& d = GROUP_SERIES_DATA;
    d.requested = false;
    if (!find_from_top("GROUP-SERIES")) return false;
    d.reset();
    d.requested = true;
    const std::string line(found_block_line());
    sizing::named_value(line, "NORM-KAPPA", TARGET_MIN, TARGET_MAX, d.norm_kappa);
    if (sizing::named_value(line, "NORM-STEEPNESS", STEEPNESS_MIN, TARGET_MAX, d.norm_steepness) &&
        !(d.norm_steepness > 0.0f))
        FATAL_MESSAGE({" ", "Directive:", "    " + line, "The parameter NORM-STEEPNESS is given", "with a value of 0 or below.",
                       "It must be greater than 0.", " ", "Please correct."});
    sizing::named_value(line, "CRITERIUM", TARGET_MIN, TARGET_MAX, d.criterium);

    if (!find_from_top("GROUP-SERIES-DURATION")) return true;
    const std::string duration_line(found_block_line());
    FixedText<LINE_LENGTH> value;
    std::int32_t length = 0;
    PARAM(duration_line, static_cast<std::int32_t>(duration_line.size()), 2, value.span(), length, ",");
    if (!TCHECK(value.view())) duration_box("with a time string that is not correct:", duration_line);
    const double t = TIMVAL(value.view());
    if (t > 0.0) {
        if (t > GRID_DATA.actual_duration + DURATION_SLACK)
            duration_box("with a time that is greater than the total duration.", duration_line);
        d.duration = static_cast<float>(t);
    }
    return true;
}

void release(FArray1<float>& array, std::int64_t bytes, std::int64_t& total, std::string_view name) {
    ALLOCATION(-bytes, total, name, 0, HINT);
    array.release();
}

// Halves the coefficient pairs k = 0 .. n-1 of a transformed series X and sums over the pairs
// k = 1 .. last the squared half amplitudes, plain (S0) and times the squared frequency k DF (S2).
void envelope_sums(float* x, std::int32_t n, std::int32_t last, float df, double& s0, double& s2) {
    for (std::int32_t i = 0; i < 2 * n; ++i) x[i] *= 0.5f;
    s0 = s2 = 0.0;
    for (std::int32_t k = 1; k <= std::min(last, n - 1); ++k) {
        const double a2 = static_cast<double>(x[2 * k]) * x[2 * k] + static_cast<double>(x[2 * k + 1]) * x[2 * k + 1];
        const double f = static_cast<float>(k) * df;
        s0 += a2;
        s2 += f * f * a2;
    }
}

// Group steepness from the envelope sums: sqrt(2 s0) / g / Tg^2 with Tg = sqrt(2 s0 / 2 s2).
float steepness(double s0, float group_period) {
    return static_cast<float>(std::sqrt(2.0 * s0) / CONSTANTS.g / (static_cast<double>(group_period) * group_period));
}
float group_period(double s0, double s2) { return static_cast<float>(std::sqrt((2.0 * s0) / (2.0 * s2))); }

// sqrt(|C1 / C0|) of the envelope A from FIRST on: C1 over the products of A^2 - Q with the value
// LAG samples later (the first COUNT - LAG samples), C0 over the squares (COUNT samples).
float kappa(const FArray1<float>& a, std::int32_t first, std::int32_t count, std::int32_t lag, float q) {
    double c1 = 0.0, c0 = 0.0;
    for (std::int32_t j = 0; j < count; ++j) {
        const double u = static_cast<double>(a(first + j)) * a(first + j) - q;
        c0 += u * u;
        if (j < count - lag) {
            const double v = static_cast<double>(a(first + lag + j)) * a(first + lag + j) - q;
            c1 += u * v;
        }
    }
    return static_cast<float>(std::sqrt(std::fabs(c1 / c0)));
}

}  // namespace

void GROUP_SERIES(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int64_t& allocated_bytes) {
    PAGN2(PageWord::PROGRESS, "Find the group series");
    if (!read_request()) return;

    GroupSeriesData& d = GROUP_SERIES_DATA;
    GridData& grid = GRID_DATA;
    const std::int32_t N = grid.N_IN_SPECTRUM;
    const std::int32_t n = 2 * N;
    const float dt = grid.dt;
    const float df = grid.df;
    float fp = SPECTRUM_DATA.peak_frequency;
    float* x = SPECTRAL_SIGNAL.column(1);
    float* y = SPECTRAL_SIGNAL.column(2);

    // B. The envelope and the groupiness of the whole series.
    PAGN2(PageWord::PROGRESS, "Find the group series, Hilbert transform");
    HILBERT(x, y, NDIM, n);
    PAGN2(PageWord::PROGRESS, "Find the group series, spectral moments");
    const std::int32_t orders[2] = {0, 2};
    float moments[2] = {0.0f, 0.0f};
    GET_MOMENTS(moments, orders, 2, x, NDIM, n, df);
    if (!(moments[0] > 0.0f && moments[1] > 0.0f)) no_window_box();
    const float mean_period = std::sqrt(moments[0] / moments[1]);
    const std::int32_t P = spectra::limited_index((mean_period + 0.5f * dt) / dt, n);
    if (P < 1) no_window_box();

    FArray1<float> A, Af;
    const std::int64_t series_bytes = REAL_BYTES * NDIM;
    allocate_reported(A, NDIM, series_bytes, allocated_bytes, "A", HINT);
    allocate_reported(Af, NDIM, series_bytes, allocated_bytes, "Af", HINT);
    // A spectrum that leaves its peak unset (a prescribed spectrum, a bimodal sea) is measured with
    // the peak frequency of its series, as the steering synthesis finds it later.
    if (fp < 0.0f) {
        for (std::int32_t i = 1; i <= n; ++i) Af(i) = x[i - 1];
        FOURIER(Af.data(), NDIM, N, TIME_TO_FREQUENCY, "Af", MODULE);
        fp = SET_FP(Af.data(), NDIM, N, allocated_bytes);
        REMOVE_VARIABLE("Af");
    }
    for (std::int32_t i = 1; i <= n; ++i) A(i) = Af(i) = std::sqrt(x[i - 1] * x[i - 1] + y[i - 1] * y[i - 1]);

    PAGN2(PageWord::PROGRESS, "Find the group series, overall parameters");
    FOURIER(Af.data(), NDIM, N, TIME_TO_FREQUENCY, "Af", MODULE);
    const std::int32_t K = spectra::limited_index((0.5f * fp + 0.5f * df) / df, N);
    if (K <= 2) too_short_box(fp, df);
    double s0 = 0.0, s2 = 0.0;
    envelope_sums(Af.data(), N, K - 2, df, s0, s2);
    release(Af, series_bytes, allocated_bytes, "Af");
    if (!(s0 > 0.0 && s2 > 0.0)) no_window_box();
    const float Tg = group_period(s0, s2);
    const float S0 = steepness(s0, Tg);

    double sum = 0.0;
    for (std::int32_t i = 1; i <= n; ++i) sum += A(i);
    const auto mean_envelope = static_cast<float>(sum / (n - 1));   // over n - 1, as the measure is defined
    const float Q = mean_envelope * mean_envelope;
    const float kappa0 = kappa(A, 1, n, P, Q);

    // C. Window length, tails and candidate windows.
    float D = d.duration >= 0.0f ? d.duration : DEFAULT_GROUP_PERIODS * Tg;
    D = std::max(Tg, D);
    const std::int32_t m = spectra::limited_index((static_cast<double>(D) + 0.001 * dt) / dt, MAX_SERIES_SAMPLES);
    std::int32_t L = m + 1;
    std::int32_t status = 0;
    NSAMP(m + 1, L, 2 * (m + 1), NSAMP_ABOVE, status, false);
    if (status != NSAMP_FOUND) window_box(D, 0.0);
    d.duration = static_cast<float>(L - 1) * dt;
    const std::int32_t T = std::min(spectra::limited_index(MAX_TAPER_SECONDS / dt, n), L / TAPER_FRACTION);

    // The new series of 2 N' samples holds the window and its tails; no such count within the
    // arrays means the window with its taper is longer than the series.
    const std::int32_t most = (NDIM - 2) / 2;
    std::int32_t N_new = 0;
    NSAMP(spectra::limited_index(static_cast<float>(L + T) * dt * grid.F_NYQUIST, most + 1), N_new, most,
          NSAMP_ABOVE, status, false);
    while (status == NSAMP_FOUND && N_new % 2 != 0) NSAMP(N_new + 1, N_new, most, NSAMP_ABOVE, status, false);
    if (status != NSAMP_FOUND) window_box(d.duration, (2.0 * T - 1.0) * dt);
    const std::int32_t E = 2 * N_new - L;
    const std::int32_t W = (n - L - 2 * E - 1 + P) / P;
    if (W <= 0) window_box(d.duration, (2.0 * E - 1.0) * dt);

    // D. Steepness and Kappa of every window.
    const float dfw = 1.0f / (static_cast<float>(L) * dt);
    const std::int32_t K2 = spectra::limited_index((0.5f * fp + 0.5f * dfw) / dfw, L / 2);
    FArray1<float> At, measures;
    const std::int64_t window_bytes = REAL_BYTES * (L + 2);
    const std::int64_t measure_bytes = 2 * REAL_BYTES * W;
    allocate_reported(At, L + 2, window_bytes, allocated_bytes, "At", HINT);
    allocate_reported(measures, 2 * static_cast<std::int64_t>(W), measure_bytes, allocated_bytes, "STI and KAPPAI", HINT);
    auto STI = [&measures](std::int32_t w) -> float& { return measures(w); };
    auto KAPPAI = [&measures, W](std::int32_t w) -> float& { return measures(W + w); };
    auto start = [E, P](std::int32_t w) { return E + 1 + (w - 1) * P; };

    std::int32_t every = 1;
    INIBAR("Group series, compute steepness", 1, W, 1, every);
    for (std::int32_t w = 1; w <= W; ++w) {
        for (std::int32_t j = 1; j <= L; ++j) At(j) = A(start(w) + j - 1);
        REMOVE_VARIABLE("At");
        FOURIER(At.data(), L + 2, L / 2, TIME_TO_FREQUENCY, "At", MODULE);
        double s0w = 0.0, s2w = 0.0;
        envelope_sums(At.data(), L / 2, K2 - 1, dfw, s0w, s2w);
        STI(w) = steepness(s0w, group_period(s0w, s2w));
        if (every > 0 && w % every == 0) BAR();
    }
    REMOVE_VARIABLE("At");
    release(At, window_bytes, allocated_bytes, "At");

    INIBAR("Group series, compute Kappa", 1, W, 1, every);
    for (std::int32_t w = 1; w <= W; ++w) {
        KAPPAI(w) = kappa(A, start(w), L, P, Q);
        if (every > 0 && w % every == 0) BAR();
    }

    // E. The window closest to the targets; among equal criteria the earliest.
    if (d.norm_kappa < 0.0f) d.norm_kappa = kappa0;
    if (d.norm_steepness < 0.0f) d.norm_steepness = S0;
    float best = NO_CRITERION;
    std::int32_t b = 0;
    for (std::int32_t w = 1; w <= W; ++w) {
        const float dk = std::fabs(KAPPAI(w) - d.norm_kappa) / d.norm_kappa;
        const float ds = std::fabs(STI(w) - d.norm_steepness) / d.norm_steepness;
        const float c = std::sqrt(dk * dk + ds * ds) / SQRT_TWO;
        if (c < best) {
            best = c;
            b = w;
        }
    }
    if (b == 0) no_window_box();
    if (d.criterium > 0.0f && best > d.criterium) criterion_box(best);

    if (DEBUG_DATA.report) {
        DEBUG_RECORD("  ");
        DEBUG_RECORD("GROUPINESS information");
        DEBUG_RECORD("^^^^^^^^^^^^^^^^^^^^^^");
        DEBUG_RECORD("Total series information");
        DEBUG_RECORD("~~~~~~~~~~~~~~~~~~~~~~~~");
        DEBUG_RECORD("Groupiness period  : " + e12(Tg));
        DEBUG_RECORD("Steepness          : " + e12(S0));
        DEBUG_RECORD("Kappa              : " + e12(kappa0));
        if (d.criterium > 0.0f) DEBUG_RECORD("Criterium          : " + e12(d.criterium));
        DEBUG_RECORD("");
        DEBUG_RECORD("Group series information");
        DEBUG_RECORD("~~~~~~~~~~~~~~~~~~~~~~~~");
        DEBUG_RECORD("Group series length: " + e12(static_cast<double>(L - 1) * dt));
        DEBUG_RECORD("Steepness          : " + e12(STI(b)));
        DEBUG_RECORD("Kappa              : " + e12(KAPPAI(b)));
        DEBUG_RECORD("Criterium reached  : " + e12(best));
        DEBUG_RECORD("");
        DEBUG_RECORD("Added in front     : " + e12(static_cast<double>(E - 1) * dt));
        DEBUG_RECORD("");
    }
    release(measures, measure_bytes, allocated_bytes, "STI and KAPPAI");

    // F. The window with its tails as the new periodic series: the E samples before the window
    // fade in, the E after it fade out, and the two overlap ahead of the window.
    const std::int32_t s = start(b);
    FArray1<float> tails;
    const std::int64_t tail_bytes = 2 * REAL_BYTES * (E + 1);
    allocate_reported(tails, 2 * static_cast<std::int64_t>(E + 1), tail_bytes, allocated_bytes, "TAILS", HINT);
    const float h = PI / static_cast<float>(E + 1);
    for (std::int32_t j = 1; j <= E; ++j) {
        const float phase = static_cast<float>(j) * h;
        tails(j) = 0.5f * (1.0f + std::sin(phase - HALF_PI)) * x[s - E + j - 2];
        tails(E + 1 + j) = 0.5f * (1.0f + std::cos(phase)) * x[s + L - 1 + j - 1];
    }
    for (std::int32_t j = 1; j <= E; ++j) x[j - 1] = tails(j) + tails(E + 1 + j);
    for (std::int32_t j = 1; j <= L; ++j) x[E + j - 1] = x[s + j - 2];

    grid.N_IN_SPECTRUM = N_new;
    FOURIER(x, NDIM, N_new, TIME_TO_FREQUENCY, "spectral_signal-1", MODULE);
    x[0] = x[1] = 0.0f;
    for (std::int32_t i = 2 * N_new; i < 2 * (NDIM / 2); ++i) x[i] = 0.0f;
    FOURIER(x, NDIM, N_new, FREQUENCY_TO_TIME, "spectral_signal-1", MODULE);

    // The band of the entry grid on the new one: the components at or just below its lowest and at
    // or just above its highest frequency, within the series and the boards' maximum frequency.
    const float f_low = static_cast<float>(grid.first_component - 1) * df;
    const float f_high = static_cast<float>(grid.last_component - 1) * df;
    grid.actual_duration = static_cast<double>(L + E) * dt;
    grid.df = static_cast<float>(1.0 / grid.actual_duration);
    const float eps = 0.01f * grid.df;
    const std::int32_t first = std::max(spectra::limited_index((f_low + eps) / grid.df, N_new) + 1, 2);
    std::int32_t last = spectra::limited_index((f_high - eps) / grid.df, N_new) + 2;
    last = std::min(last, N_new);
    last = std::min(last, spectra::limited_index(spectra::lowest_board_frequency() / grid.df, N_new) + 1);
    grid.first_component = first;
    grid.last_component = std::max(last, first);
    grid.frequency_low = static_cast<float>(grid.first_component - 1) * grid.df;
    grid.frequency_high = static_cast<float>(grid.last_component - 1) * grid.df;

    release(tails, tail_bytes, allocated_bytes, "TAILS");
    release(A, series_bytes, allocated_bytes, "A");
}

}  // namespace ruvo
