#include "spectra/group_series.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "Ruvogen/failure.hpp"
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

// The wanted series in hand: columns 1 (x) and 2 (y) of SPECTRAL_SIGNAL, NDIM values each, of
// which the first n = 2 N are samples at the time step dt; df is the frequency step of the grid.
struct Series {
    float* x;
    float* y;
    std::int32_t NDIM;
    std::int32_t N;
    std::int32_t n;
    float dt;
    float df;

    std::int64_t bytes() const { return REAL_BYTES * NDIM; }
};

// The groups of the whole series, against which the windows are measured.
struct WholeSeries {
    std::int32_t P = 0;        // samples of one mean wave period
    float fp = 0.0f;           // the peak frequency
    float Tg = 0.0f;           // the groupiness period
    float S0 = 0.0f;           // the group steepness
    float Q = 0.0f;            // the squared mean envelope
    float kappa0 = 0.0f;       // Kappa
};

// The candidate windows of L samples: window w starts E + 1 + (w - 1) P, so that E tail samples
// lie before every window and more than E after it. The new series of 2 N_new = L + E samples
// holds one window and its tails.
struct Windows {
    std::int32_t L = 0;
    std::int32_t E = 0;
    std::int32_t W = 0;
    std::int32_t P = 0;
    std::int32_t N_new = 0;

    std::int32_t start(std::int32_t w) const { return E + 1 + (w - 1) * P; }
    std::int64_t window_bytes() const { return REAL_BYTES * (L + 2); }
    std::int64_t tail_bytes() const { return 2 * REAL_BYTES * (E + 1); }
};

// The group steepness STI(w) and the Kappa KAPPAI(w) of the windows w = 1 .. W, in one array.
struct WindowMeasures {
    FArray1<float> values;
    std::int32_t W = 0;

    float& STI(std::int32_t w) { return values(w); }
    float& KAPPAI(std::int32_t w) { return values(W + w); }
    float STI(std::int32_t w) const { return values(w); }
    float KAPPAI(std::int32_t w) const { return values(W + w); }
    std::int64_t bytes() const { return 2 * REAL_BYTES * W; }
};

// The window chosen, b, and its criterion.
struct Choice {
    std::int32_t b = 0;
    float best = NO_CRITERION;
};

// Column 1 without its mean and its negligible components, column 2 its quadrature series.
void quadrature_series(const Series& s) {
    PAGN2(PageWord::PROGRESS, "Find the group series, Hilbert transform");
    HILBERT(s.x, s.y, s.NDIM, s.n);
}

// The number of samples of one mean wave period sqrt(m0 / m2), rounded.
std::int32_t mean_period_samples(const Series& s) {
    PAGN2(PageWord::PROGRESS, "Find the group series, spectral moments");
    const std::int32_t orders[2] = {0, 2};
    float moments[2] = {0.0f, 0.0f};
    GET_MOMENTS(moments, orders, 2, s.x, s.NDIM, s.n, s.df);
    if (!(moments[0] > 0.0f && moments[1] > 0.0f)) no_window_box();
    const float mean_period = std::sqrt(moments[0] / moments[1]);
    const std::int32_t P = spectra::limited_index((mean_period + 0.5f * s.dt) / s.dt, s.n);
    if (P < 1) no_window_box();
    return P;
}

// The peak frequency of the spectrum. A spectrum that leaves its peak unset (a prescribed
// spectrum, a bimodal sea) is measured with the peak frequency of its series, as the steering
// synthesis finds it later; AF is the transform's work space then.
float peak_frequency(const Series& s, FArray1<float>& Af, std::int64_t& allocated_bytes) {
    float fp = SPECTRUM_DATA.peak_frequency;
    if (fp < 0.0f) {
        for (std::int32_t i = 1; i <= s.n; ++i) Af(i) = s.x[i - 1];
        or_stop(FOURIER(Af.data(), s.NDIM, s.N, TIME_TO_FREQUENCY, "Af", MODULE));
        fp = SET_FP(Af.data(), s.NDIM, s.N, allocated_bytes);
        REMOVE_VARIABLE("Af");
    }
    return fp;
}

// The wave envelope sqrt(x^2 + y^2) into A and AF.
void envelope(const Series& s, FArray1<float>& A, FArray1<float>& Af) {
    for (std::int32_t i = 1; i <= s.n; ++i) A(i) = Af(i) = std::sqrt(s.x[i - 1] * s.x[i - 1] + s.y[i - 1] * s.y[i - 1]);
}

// The groupiness period and the group steepness of the whole series, from the spectrum of the
// envelope AF below half the peak frequency; AF is released.
void whole_series_steepness(const Series& s, FArray1<float>& Af, std::int64_t& allocated_bytes, WholeSeries& whole) {
    PAGN2(PageWord::PROGRESS, "Find the group series, overall parameters");
    or_stop(FOURIER(Af.data(), s.NDIM, s.N, TIME_TO_FREQUENCY, "Af", MODULE));
    const std::int32_t K = spectra::limited_index((0.5f * whole.fp + 0.5f * s.df) / s.df, s.N);
    if (K <= 2) too_short_box(whole.fp, s.df);
    double s0 = 0.0, s2 = 0.0;
    envelope_sums(Af.data(), s.N, K - 2, s.df, s0, s2);
    release(Af, s.bytes(), allocated_bytes, "Af");
    if (!(s0 > 0.0 && s2 > 0.0)) no_window_box();
    whole.Tg = group_period(s0, s2);
    whole.S0 = steepness(s0, whole.Tg);
}

// The squared mean envelope Q and the Kappa of the whole series.
void whole_series_kappa(const Series& s, const FArray1<float>& A, WholeSeries& whole) {
    double sum = 0.0;
    for (std::int32_t i = 1; i <= s.n; ++i) sum += A(i);
    const auto mean_envelope = static_cast<float>(sum / (s.n - 1));   // over n - 1, as the measure is defined
    whole.Q = mean_envelope * mean_envelope;
    whole.kappa0 = kappa(A, 1, s.n, whole.P, whole.Q);
}

// The window length L: the group duration asked (else five groupiness periods, at least one) as
// the next count the transform takes; GROUP_SERIES_DATA keeps the duration of L samples.
std::int32_t window_length(const Series& s, float Tg) {
    GroupSeriesData& d = GROUP_SERIES_DATA;
    const float dt = s.dt;
    float D = d.duration >= 0.0f ? d.duration : DEFAULT_GROUP_PERIODS * Tg;
    D = std::max(Tg, D);
    const std::int32_t m = spectra::limited_index((static_cast<double>(D) + 0.001 * dt) / dt, MAX_SERIES_SAMPLES);
    std::int32_t L = m + 1;
    std::int32_t status = 0;
    NSAMP(m + 1, L, 2 * (m + 1), NSAMP_ABOVE, status, false);
    if (status != NSAMP_FOUND) window_box(D, 0.0);
    d.duration = static_cast<float>(L - 1) * dt;
    return L;
}

// The count N' of the new series: the smallest even count the transform takes for the window of
// L samples and its taper (at most 10 s and a tenth of the window). No such count within the
// arrays means the window with its taper is longer than the series.
std::int32_t new_series_count(const Series& s, std::int32_t L) {
    const float dt = s.dt;
    const std::int32_t T = std::min(spectra::limited_index(MAX_TAPER_SECONDS / dt, s.n), L / TAPER_FRACTION);
    const std::int32_t most = (s.NDIM - 2) / 2;
    std::int32_t N_new = 0;
    std::int32_t status = 0;
    NSAMP(spectra::limited_index(static_cast<float>(L + T) * dt * GRID_DATA.F_NYQUIST, most + 1), N_new, most,
          NSAMP_ABOVE, status, false);
    while (status == NSAMP_FOUND && N_new % 2 != 0) NSAMP(N_new + 1, N_new, most, NSAMP_ABOVE, status, false);
    if (status != NSAMP_FOUND) window_box(GROUP_SERIES_DATA.duration, (2.0 * T - 1.0) * dt);
    return N_new;
}

// The windows of L samples that fit in the series with their tails, one mean wave period apart.
Windows candidate_windows(const Series& s, std::int32_t L, std::int32_t P) {
    Windows win;
    win.L = L;
    win.P = P;
    win.N_new = new_series_count(s, L);
    win.E = 2 * win.N_new - L;
    win.W = (s.n - L - 2 * win.E - 1 + P) / P;
    if (win.W <= 0) window_box(GROUP_SERIES_DATA.duration, (2.0 * win.E - 1.0) * s.dt);
    return win;
}

// The group steepness of every window, from the spectrum of its envelope below half the peak
// frequency, transformed in AT.
void window_steepness(const Windows& win, const WholeSeries& whole, float dt, const FArray1<float>& A,
                      FArray1<float>& At, WindowMeasures& m) {
    const std::int32_t L = win.L;
    const float dfw = 1.0f / (static_cast<float>(L) * dt);
    const std::int32_t K2 = spectra::limited_index((0.5f * whole.fp + 0.5f * dfw) / dfw, L / 2);
    std::int32_t every = 1;
    INIBAR("Group series, compute steepness", 1, win.W, 1, every);
    for (std::int32_t w = 1; w <= win.W; ++w) {
        for (std::int32_t j = 1; j <= L; ++j) At(j) = A(win.start(w) + j - 1);
        REMOVE_VARIABLE("At");
        or_stop(FOURIER(At.data(), L + 2, L / 2, TIME_TO_FREQUENCY, "At", MODULE));
        double s0w = 0.0, s2w = 0.0;
        envelope_sums(At.data(), L / 2, K2 - 1, dfw, s0w, s2w);
        m.STI(w) = steepness(s0w, group_period(s0w, s2w));
        if (every > 0 && w % every == 0) BAR();
    }
}

// The Kappa of every window, about the mean envelope of the whole series.
void window_kappa(const Windows& win, const WholeSeries& whole, const FArray1<float>& A, WindowMeasures& m) {
    std::int32_t every = 1;
    INIBAR("Group series, compute Kappa", 1, win.W, 1, every);
    for (std::int32_t w = 1; w <= win.W; ++w) {
        m.KAPPAI(w) = kappa(A, win.start(w), win.L, whole.P, whole.Q);
        if (every > 0 && w % every == 0) BAR();
    }
}

// Steepness and Kappa of every window into M; the window's transform needs AT only meanwhile.
void measure_windows(const Series& s, const Windows& win, const WholeSeries& whole, const FArray1<float>& A,
                     WindowMeasures& m, std::int64_t& allocated_bytes) {
    FArray1<float> At;
    allocate_reported(At, win.L + 2, win.window_bytes(), allocated_bytes, "At", HINT);
    m.W = win.W;
    allocate_reported(m.values, 2 * static_cast<std::int64_t>(win.W), m.bytes(), allocated_bytes, "STI and KAPPAI",
                      HINT);
    window_steepness(win, whole, s.dt, A, At, m);
    REMOVE_VARIABLE("At");
    release(At, win.window_bytes(), allocated_bytes, "At");
    window_kappa(win, whole, A, m);
}

// The window closest to the targets, a target not given being the value of the whole series;
// among equal criteria the earliest. A CRITERIUM given bounds the criterion accepted.
Choice select_window(const WholeSeries& whole, const WindowMeasures& m) {
    GroupSeriesData& d = GROUP_SERIES_DATA;
    if (d.norm_kappa < 0.0f) d.norm_kappa = whole.kappa0;
    if (d.norm_steepness < 0.0f) d.norm_steepness = whole.S0;
    Choice choice;
    for (std::int32_t w = 1; w <= m.W; ++w) {
        const float dk = std::fabs(m.KAPPAI(w) - d.norm_kappa) / d.norm_kappa;
        const float ds = std::fabs(m.STI(w) - d.norm_steepness) / d.norm_steepness;
        const float c = std::sqrt(dk * dk + ds * ds) / SQRT_TWO;
        if (c < choice.best) {
            choice.best = c;
            choice.b = w;
        }
    }
    if (choice.b == 0) no_window_box();
    if (d.criterium > 0.0f && choice.best > d.criterium) criterion_box(choice.best);
    return choice;
}

// The groups of the whole series and of the window chosen, into the debug file.
void debug_report(const WholeSeries& whole, const Windows& win, float dt, const WindowMeasures& m,
                  const Choice& choice) {
    if (!DEBUG_DATA.report) return;
    const GroupSeriesData& d = GROUP_SERIES_DATA;
    DEBUG_RECORD("  ");
    DEBUG_RECORD("GROUPINESS information");
    DEBUG_RECORD("^^^^^^^^^^^^^^^^^^^^^^");
    DEBUG_RECORD("Total series information");
    DEBUG_RECORD("~~~~~~~~~~~~~~~~~~~~~~~~");
    DEBUG_RECORD("Groupiness period  : " + e12(whole.Tg));
    DEBUG_RECORD("Steepness          : " + e12(whole.S0));
    DEBUG_RECORD("Kappa              : " + e12(whole.kappa0));
    if (d.criterium > 0.0f) DEBUG_RECORD("Criterium          : " + e12(d.criterium));
    DEBUG_RECORD("");
    DEBUG_RECORD("Group series information");
    DEBUG_RECORD("~~~~~~~~~~~~~~~~~~~~~~~~");
    DEBUG_RECORD("Group series length: " + e12(static_cast<double>(win.L - 1) * dt));
    DEBUG_RECORD("Steepness          : " + e12(m.STI(choice.b)));
    DEBUG_RECORD("Kappa              : " + e12(m.KAPPAI(choice.b)));
    DEBUG_RECORD("Criterium reached  : " + e12(choice.best));
    DEBUG_RECORD("");
    DEBUG_RECORD("Added in front     : " + e12(static_cast<double>(win.E - 1) * dt));
    DEBUG_RECORD("");
}

// Column 1 rebuilt as the window B with its tails, a periodic series of L + E samples: the E
// samples before the window fade in, the E after it fade out, and the two overlap ahead of the
// window. The faded tails are held in TAILS, which the caller releases.
void fade_window_into_series(const Series& s, const Windows& win, std::int32_t b, FArray1<float>& tails,
                             std::int64_t& allocated_bytes) {
    float* x = s.x;
    const std::int32_t E = win.E;
    const std::int32_t L = win.L;
    const std::int32_t start = win.start(b);
    allocate_reported(tails, 2 * static_cast<std::int64_t>(E + 1), win.tail_bytes(), allocated_bytes, "TAILS", HINT);
    const float h = PI / static_cast<float>(E + 1);
    for (std::int32_t j = 1; j <= E; ++j) {
        const float phase = static_cast<float>(j) * h;
        tails(j) = 0.5f * (1.0f + std::sin(phase - HALF_PI)) * x[start - E + j - 2];
        tails(E + 1 + j) = 0.5f * (1.0f + std::cos(phase)) * x[start + L - 1 + j - 1];
    }
    for (std::int32_t j = 1; j <= E; ++j) x[j - 1] = tails(j) + tails(E + 1 + j);
    for (std::int32_t j = 1; j <= L; ++j) x[E + j - 1] = x[start + j - 2];
}

// The new series of 2 N_new samples without its mean and Nyquist term; N_IN_SPECTRUM follows it.
void clean_new_series(const Series& s, std::int32_t N_new) {
    float* x = s.x;
    const std::int32_t NDIM = s.NDIM;
    GRID_DATA.N_IN_SPECTRUM = N_new;
    or_stop(FOURIER(x, NDIM, N_new, TIME_TO_FREQUENCY, "spectral_signal-1", MODULE));
    x[0] = x[1] = 0.0f;
    for (std::int32_t i = 2 * N_new; i < 2 * (NDIM / 2); ++i) x[i] = 0.0f;
    or_stop(FOURIER(x, NDIM, N_new, FREQUENCY_TO_TIME, "spectral_signal-1", MODULE));
}

// The grid of the new series: its duration and frequency step, and the band of the entry grid on
// it: the components at or just below its lowest and at or just above its highest frequency,
// within the series and the boards' maximum frequency.
void shorten_grid(const Series& s, const Windows& win) {
    GridData& grid = GRID_DATA;
    const float df = s.df;
    const float dt = s.dt;
    const std::int32_t N_new = win.N_new;
    const float f_low = static_cast<float>(grid.first_component - 1) * df;
    const float f_high = static_cast<float>(grid.last_component - 1) * df;
    grid.actual_duration = static_cast<double>(win.L + win.E) * dt;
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
}

}  // namespace

void GROUP_SERIES(FArray2<float>& SPECTRAL_SIGNAL, std::int32_t NDIM, std::int64_t& allocated_bytes) {
    PAGN2(PageWord::PROGRESS, "Find the group series");
    if (!read_request()) return;

    const GridData& grid = GRID_DATA;
    const Series s{SPECTRAL_SIGNAL.column(1), SPECTRAL_SIGNAL.column(2), NDIM, grid.N_IN_SPECTRUM,
                   2 * grid.N_IN_SPECTRUM, grid.dt, grid.df};
    quadrature_series(s);
    WholeSeries whole;
    whole.P = mean_period_samples(s);

    // The envelope A is kept to the end; AF only until the groups of the whole series are known.
    FArray1<float> A, Af;
    allocate_reported(A, NDIM, s.bytes(), allocated_bytes, "A", HINT);
    allocate_reported(Af, NDIM, s.bytes(), allocated_bytes, "Af", HINT);
    whole.fp = peak_frequency(s, Af, allocated_bytes);
    envelope(s, A, Af);
    whole_series_steepness(s, Af, allocated_bytes, whole);
    whole_series_kappa(s, A, whole);

    const Windows win = candidate_windows(s, window_length(s, whole.Tg), whole.P);
    WindowMeasures m;
    measure_windows(s, win, whole, A, m, allocated_bytes);
    const Choice choice = select_window(whole, m);
    debug_report(whole, win, s.dt, m, choice);
    release(m.values, m.bytes(), allocated_bytes, "STI and KAPPAI");

    FArray1<float> tails;
    fade_window_into_series(s, win, choice.b, tails, allocated_bytes);
    clean_new_series(s, win.N_new);
    shorten_grid(s, win);
    release(tails, win.tail_bytes(), allocated_bytes, "TAILS");
    release(A, s.bytes(), allocated_bytes, "A");
}

}  // namespace ruvo
