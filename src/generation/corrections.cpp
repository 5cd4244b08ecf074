#include "generation/corrections.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/utilities.hpp"
#include "driver/allocation.hpp"
#include "driver/records.hpp"
#include "facility/records.hpp"
#include "generation/active_reflection.hpp"
#include "generation/records.hpp"
#include "generation/reflection_factors.hpp"
#include "generation/second_order_setup.hpp"
#include "numerics/fourier.hpp"

namespace ruvo {
namespace {

constexpr std::string_view HINT = "Module>CORRECTIONS";
constexpr std::int64_t REAL_BYTES = 4;
constexpr std::int64_t COMPLEX_BYTES = 16;
constexpr int PREFIX_LENGTH = 40;

// The word of a step of the chain behind the caller's text of the progress prefix, which is
// LENGTH characters long: one blank, then WORD, cut at the end of the prefix.
void prefix_word(std::int32_t length, std::string_view word) {
    if (length + 1 > PREFIX_LENGTH) return;
    GENERATION_STATE.progress_prefix.assign_sub(length + 1, PREFIX_LENGTH, " " + std::string(word));
}

// The complex envelope A of SERIES about the reference frequency: A(i) = (y + i q) e^(i omega t_i),
// y the series without its mean and Nyquist components and q its quadrature; the result is the
// mean squared modulus of A. Y is reported and released here; AY stays allocated (and reported)
// for the caller.
double envelope(const float* series, std::int32_t n, std::int64_t& allocated_bytes, FArray1<Complex8>& ay) {
    const std::int64_t rows = 2 * static_cast<std::int64_t>(n) + 2;
    FArray2<float> y;
    allocate_work_array(y, REAL_BYTES * rows * 2, allocated_bytes, "Y", HINT, rows, std::int64_t{2});
    CORRECTION_PROGRESS(" Hilbert Transform.");
    for (std::int32_t k = 2; k <= n; ++k) {
        y(2 * k - 1, 1) = series[2 * k - 2];
        y(2 * k, 1) = series[2 * k - 1];
        y(2 * k - 1, 2) = -series[2 * k - 1];
        y(2 * k, 2) = series[2 * k - 2];
    }
    const int extent = static_cast<int>(rows);
    FOURIER(y.column(1), extent, n, FREQUENCY_TO_TIME, "y-1", "CORRECTIONS");
    FOURIER(y.column(2), extent, n, FREQUENCY_TO_TIME, "y-2", "CORRECTIONS");

    const std::int64_t samples = 2 * static_cast<std::int64_t>(n);
    allocate_work_array(ay, COMPLEX_BYTES * samples, allocated_bytes, "Ay", HINT, samples);
    const double omega = SECOND_ORDER_DATA.omega;
    const double dt = CORRECTION_STATE.saved_dt;
    double squares = 0.0;
    for (std::int64_t i = 1; i <= samples; ++i) {
        const double t = static_cast<double>(i - 1) * dt;
        ay(i) = Complex8(y(i, 1), y(i, 2)) * std::polar(1.0, omega * t);
        squares += std::norm(ay(i));
    }
    release_work_array(y, REAL_BYTES * rows * 2, allocated_bytes, "Y", HINT);
    REMOVE_VARIABLE("y-1");
    REMOVE_VARIABLE("y-2");
    return squares / static_cast<double>(samples);
}

std::int64_t samples(std::int32_t n) { return 2 * static_cast<std::int64_t>(n); }

// One call's series: SERIES (and ETA with the eta series), the envelope AY and its mean square.
struct Series {
    float* values;
    std::int32_t n;
    float* eta;                  // nullptr without the eta series
    FArray1<Complex8> ay;
    double mean_square;
};

// e^(-i omega t_i) of sample I.
Complex8 carrier(std::int64_t i) {
    return std::polar(1.0, -SECOND_ORDER_DATA.omega * static_cast<double>(i - 1) * CORRECTION_STATE.saved_dt);
}

// Twice the real part.
double twice_real(Complex8 z) { return 2.0 * z.real(); }

// Second order off: the series rebuilt from its envelope with the first-order factor (and the eta
// series with the first-order elevation factor).
void first_order_path(Series& s, std::int64_t& allocated_bytes) {
    CORRECTION_PROGRESS(" Compute first order signal.");
    const std::int32_t b = GENERATION_STATE.current_board;
    const Complex8 f1 = SECOND_ORDER_DATA.first_order_factor(b);
    const Complex8 e1 = SECOND_ORDER_DATA.eta11(b);
    for (std::int64_t i = 1; i <= samples(s.n); ++i) {
        const Complex8 wave = s.ay(i) * carrier(i);
        s.values[i - 1] = static_cast<float>(twice_real(f1 * wave));
        if (s.eta != nullptr) s.eta[i - 1] = static_cast<float>(twice_real(e1 * wave));
    }
    release_work_array(s.ay, COMPLEX_BYTES * samples(s.n), allocated_bytes, "Ay", HINT);
}

// Components 1 .. N of the second-order series ARRAYS (time series of 2N samples) outside the band
// of the facility's minimum frequency and the board's maximum frequency are removed.
void band_limit(const std::vector<std::pair<FArray1<float>*, std::string_view>>& arrays, std::int32_t n) {
    const float df = GRID_DATA.df;
    const int extent = static_cast<int>(samples(n) + 2);
    std::int32_t ncut = 0;
    if (FACILITY_DATA.min_frequency > 1.0E-10) ncut = LOW_CUT_COUNT(FACILITY_DATA.min_frequency, df, n);
    const float top = (0.01f * df + BOARD_DATA.max_frequency(GENERATION_STATE.current_board)) / df;
    const auto i0 = static_cast<std::int32_t>(std::clamp(std::trunc(top), 1.0f, static_cast<float>(n) + 1.0f));
    for (const auto& [array, name] : arrays) {
        FArray1<float>& x = *array;
        FOURIER(x.data(), extent, n, TIME_TO_FREQUENCY, name, "CORRECTIONS");
        for (std::int32_t k = 1; k <= ncut; ++k) x(2 * k - 1) = x(2 * k) = 0.0f;
        for (std::int32_t k = i0; k <= n; ++k) x(2 * k - 1) = x(2 * k) = 0.0f;
        FOURIER(x.data(), extent, n, FREQUENCY_TO_TIME, name, "CORRECTIONS");
    }
}

// Second order on: the series rebuilt with the subharmonic, the superharmonic and the second-order
// first-harmonic terms (and the eta series with its second-order elevation terms).
void second_order_path(Series& s, std::int64_t& allocated_bytes) {
    const SecondOrderData& so = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const std::int64_t count = samples(s.n);
    const std::int64_t rows = count + 2;
    const bool with_eta = s.eta != nullptr;
    FArray1<float> teta10, teta22, eta20;
    FArray1<Complex8> teta11, dadt, dt11dt;
    allocate_work_array(teta10, REAL_BYTES * rows, allocated_bytes, "ALLOC_TETA10", HINT, rows);
    allocate_work_array(teta22, REAL_BYTES * rows, allocated_bytes, "TETA22", HINT, rows);
    if (with_eta) {
        allocate_work_array(teta11, COMPLEX_BYTES * count, allocated_bytes, "Alloc_teta11", HINT, count);
        allocate_work_array(eta20, REAL_BYTES * rows, allocated_bytes, "eta20", HINT, rows);
    }
    CORRECTION_PROGRESS(" Compute second order signal.");

    const double dt = CORRECTION_STATE.saved_dt;
    const double m = s.mean_square;
    const Complex8 f1 = so.first_order_factor(b);
    std::vector<double> d(static_cast<std::size_t>(count));
    for (std::int64_t i = 1; i <= count; ++i) d[static_cast<std::size_t>(i - 1)] = std::norm(s.ay(i)) - m;
    std::vector<double> integral(static_cast<std::size_t>(count));
    LEAPFROG_INTEGRAL(d.data(), count, dt, integral.data());
    for (std::int64_t i = 1; i <= count; ++i) {
        const double di = d[static_cast<std::size_t>(i - 1)];
        const Complex8 wave = s.ay(i) * carrier(i);
        teta10(i) = static_cast<float>(integral[static_cast<std::size_t>(i - 1)] * so.subharmonic_factor(b));
        teta22(i) = static_cast<float>(twice_real(so.fac22_total(b) * wave * wave));
        if (!with_eta) continue;
        teta11(i) = f1 * s.ay(i);
        eta20(i) = static_cast<float>(so.subharmonic_a * di - so.subharmonic_b * m - so.subharmonic_c * (di + m));
    }
    if (with_eta) band_limit({{&teta10, "alloc_teta10"}, {&teta22, "teta22"}, {&eta20, "eta20"}}, s.n);
    else band_limit({{&teta10, "alloc_teta10"}, {&teta22, "teta22"}}, s.n);

    if (with_eta) {
        allocate_work_array(dadt, COMPLEX_BYTES * count, allocated_bytes, "dAdt", HINT, count);
        allocate_work_array(dt11dt, COMPLEX_BYTES * count, allocated_bytes, "dt11dt", HINT, count);
        TIME_DERIVATIVE(s.ay.data(), count, dt, dadt.data());
        TIME_DERIVATIVE(teta11.data(), count, dt, dt11dt.data());
    }

    const Complex8 f21 = so.fac21_total(b);
    for (std::int64_t i = 1; i <= count; ++i) {
        const double th10 = teta10(i);
        const Complex8 a = s.ay(i);
        const Complex8 e = carrier(i);
        const Complex8 p = f1 * a;
        s.values[i - 1] =
            static_cast<float>(th10 + static_cast<double>(teta22(i)) + twice_real(p * e) + twice_real(f21 * th10 * p * e));
        if (!with_eta) continue;
        const Complex8 da = dadt(i);
        const Complex8 correction = so.b21t21(b) * f21 * th10 * p + th10 * so.b21mm(b) * a + so.b21mt(b) * da;
        const Complex8 w = 0.5 * so.a21(b) * dt11dt(i) + 0.5 * correction + so.zeta21(b) * da + so.eta11(b) * a;
        s.eta[i - 1] = static_cast<float>(static_cast<double>(eta20(i)) + twice_real(so.zeta22(b) * a * a * e * e) +
                                          twice_real(w * e) + twice_real(f1 * so.dz11dx0(b) * a * a * e * e));
    }

    release_work_array(s.ay, COMPLEX_BYTES * count, allocated_bytes, "Ay", HINT);
    release_work_array(teta10, REAL_BYTES * rows, allocated_bytes, "ALLOC_TETA10", HINT);
    release_work_array(teta22, REAL_BYTES * rows, allocated_bytes, "TETA22", HINT);
    if (!with_eta) return;
    release_work_array(eta20, REAL_BYTES * rows, allocated_bytes, "eta20", HINT);
    release_work_array(teta11, COMPLEX_BYTES * count, allocated_bytes, "Alloc_teta11", HINT);
    release_work_array(dadt, COMPLEX_BYTES * count, allocated_bytes, "dAdt", HINT);
    release_work_array(dt11dt, COMPLEX_BYTES * count, allocated_bytes, "dt11dt", HINT);
}

}  // namespace

std::int32_t LOW_CUT_COUNT(double frequency, float df, std::int32_t n) {
    const double step = df;
    const double count = std::trunc((frequency - 0.01 * step) / step) + 1.0;
    return static_cast<std::int32_t>(std::clamp(count, 0.0, static_cast<double>(n) + 1.0));
}

void T_ETA(std::int32_t segment, FArray2<float>& SIGNAL, std::int32_t NDIM, std::int32_t n, float reference_frequency,
           std::int64_t& allocated_bytes, FArray1<float>& ETA, std::int32_t neta, bool arc_on,
           std::string_view base_name, float df, FArray2<float>& BOARD_DIRECTIONS, std::int32_t component_rows,
           std::int32_t board_columns, FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows,
           std::int32_t angle_columns) {
    const std::int32_t length = CHARL(GENERATION_STATE.progress_prefix);
    prefix_word(length, "Move");
    const std::string column_2 = std::string(base_name) + "-2";
    CORRECTIONS(SIGNAL.column(2), NDIM, n, reference_frequency, allocated_bytes, ETA, neta, false, column_2);

    const std::int32_t ncut = LOW_CUT_COUNT(LOW_CUT_FREQUENCY, df, n);
    const int extent = static_cast<int>(SIGNAL.rows());
    FOURIER(SIGNAL.column(2), extent, n, TIME_TO_FREQUENCY, column_2, "T_ETA");
    for (std::int32_t k = 1; k <= ncut; ++k) {
        SIGNAL(2 * k - 1, 2) = 0.0f;
        SIGNAL(2 * k, 2) = 0.0f;
    }
    FOURIER(SIGNAL.column(2), extent, n, FREQUENCY_TO_TIME, column_2, "T_ETA");
    if (!arc_on) return;

    prefix_word(length, "Eta");
    const std::string column_1 = std::string(base_name) + "-1";
    CORRECTIONS(SIGNAL.column(1), NDIM, n, reference_frequency, allocated_bytes, ETA, neta, true, column_1);
    ACTIVE_REFLECTION(segment, ETA, neta, n, BOARD_DIRECTIONS, component_rows, board_columns, ANGLES_TO_USE,
                      angle_rows, angle_columns);
    FOURIER(ETA.data(), neta, n, TIME_TO_FREQUENCY, "eta", "T_ETA");
    for (std::int32_t k = 1; k <= ncut; ++k) {
        ETA(2 * k - 1) = 0.0f;
        ETA(2 * k) = 0.0f;
    }
    FOURIER(ETA.data(), neta, n, FREQUENCY_TO_TIME, "eta", "T_ETA");
}

void CORRECTIONS(float* SERIES, std::int32_t, std::int32_t n, float reference_frequency, std::int64_t& allocated_bytes,
                 FArray1<float>& ETA, std::int32_t, bool with_eta, std::string_view variable_name) {
    const std::int32_t b = GENERATION_STATE.current_board;
    if (!CORRECTION_STATE.general_ready) GENERAL_SETUP(n, reference_frequency);
    if (!CORRECTION_STATE.board_ready(b)) BOARD_SETUP(b);
    if (with_eta) {
        if (!CORRECTION_STATE.reflection_ready) REFLECTION_SETUP();
        if (!CORRECTION_STATE.reflection_board_ready(b)) REFLECTION_BOARD_SETUP(b);
    }

    Series series{SERIES, n, with_eta ? ETA.data() : nullptr, {}, 0.0};
    series.mean_square = envelope(SERIES, n, allocated_bytes, series.ay);
    if (DIRECTIVE_DATA.second_order) second_order_path(series, allocated_bytes);
    else first_order_path(series, allocated_bytes);
    SET_VARIABLE(variable_name, "TI", "CORRECTIONS");
    if (DIRECTIVE_DATA.second_order) CORRECTION_PROGRESS(" End of corrections.");
}

void LEAPFROG_INTEGRAL(const double* d, std::int64_t count, double dt, double* integral) {
    double previous = 0.0, last = 0.0;   // V(i - 2), V(i - 1)
    for (std::int64_t i = 1; i <= count; ++i) {
        double v = 0.0;
        if (i == 2) v = (d[1] + d[0]) * 0.25;
        else if (i >= 3) v = d[i - 2] + previous;
        previous = last;
        last = v;
        integral[i - 1] = v * 2.0 * dt;
    }
}

void TIME_DERIVATIVE(const Complex8* x, std::int64_t count, double dt, Complex8* d) {
    if (count < 3) {
        for (std::int64_t j = 0; j < count; ++j) d[j] = Complex8(0.0, 0.0);
        return;
    }
    const double step = 2.0 * dt;
    d[0] = (4.0 * x[1] - 3.0 * x[0] - x[2]) / step;
    for (std::int64_t j = 1; j < count - 1; ++j) d[j] = (x[j + 1] - x[j - 1]) / step;
    d[count - 1] = (3.0 * x[count - 1] - 4.0 * x[count - 2] + x[count - 3]) / step;
}

}  // namespace ruvo
