#include "generation/corrections.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "Ruvogen/utilities.hpp"
#include "generation/active_reflection.hpp"
#include "generation/reflection_factors.hpp"
#include "generation/second_order_setup.hpp"
#include "model/allocation.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/worker_thread.hpp"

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

// The turn e^(+i omega t_i) and the carrier e^(-i omega t_i) of the COUNT samples, made at the first
// correction of the run (the reference frequency and the time step are the run's from then on).
void make_carriers(std::int64_t count) {
    CorrectionState& state = CORRECTION_STATE;
    if (static_cast<std::int64_t>(state.envelope_turn.size()) == count) return;
    REQUIRE_PROGRAM_THREAD();
    const double omega = SECOND_ORDER_DATA.omega;
    const double dt = state.saved_dt;
    state.envelope_turn.resize(static_cast<std::size_t>(count));
    state.carrier.resize(static_cast<std::size_t>(count));
    for (std::int64_t i = 1; i <= count; ++i) {
        const double t = static_cast<double>(i - 1) * dt;
        state.envelope_turn[static_cast<std::size_t>(i - 1)] = std::polar(1.0, omega * t);
        state.carrier[static_cast<std::size_t>(i - 1)] = std::polar(1.0, -omega * static_cast<double>(i - 1) * dt);
    }
}

// The series and its quadrature, y and q of SERIES without its mean and Nyquist components, in the
// time domain in the two columns of Y (taken and reported here; the caller gives it back).
void quadrature(const float* series, std::int32_t n, std::int64_t& allocated_bytes, CorrectionBuffers& w) {
    const std::int64_t rows = 2 * static_cast<std::int64_t>(n) + 2;
    FArray2<float>& y = w.Y;
    take_work_array(y, REAL_BYTES * rows * 2, allocated_bytes, "Y", HINT, rows, std::int64_t{2});
    CORRECTION_PROGRESS(" Hilbert Transform.");
    for (std::int32_t c = 1; c <= 2; ++c) {
        // The mean and Nyquist components stay 0.
        float* column = y.column(c);
        column[0] = column[1] = 0.0f;
        column[rows - 2] = column[rows - 1] = 0.0f;
    }
    for (std::int32_t k = 2; k <= n; ++k) {
        y(2 * k - 1, 1) = series[2 * k - 2];
        y(2 * k, 1) = series[2 * k - 1];
        y(2 * k - 1, 2) = -series[2 * k - 1];
        y(2 * k, 2) = series[2 * k - 2];
    }
    const int extent = static_cast<int>(rows);
    or_stop(FOURIER(y.column(1), extent, n, FREQUENCY_TO_TIME, "y-1", "CORRECTIONS"));
    or_stop(FOURIER(y.column(2), extent, n, FREQUENCY_TO_TIME, "y-2", "CORRECTIONS"));
}

std::int64_t samples(std::int32_t n) { return 2 * static_cast<std::int64_t>(n); }

// The complex envelope of sample I (0-based): A(i) = (y + i q) e^(i omega t_i).
Complex8 envelope_at(const CorrectionBuffers& w, std::int64_t i) {
    return Complex8(w.Y.column(1)[i], w.Y.column(2)[i]) * CORRECTION_STATE.envelope_turn[static_cast<std::size_t>(i)];
}

// One call's series: SERIES (and ETA with the eta series) and the work arrays with the quadrature
// in Y.
struct Series {
    float* values;
    std::int32_t n;
    float* eta;                  // nullptr without the eta series
    CorrectionBuffers& w;
    double flux_cosine;          // the subharmonic term of VALUES is divided by it
};

// Cosines of an oblique wave's angle below this leave the subharmonic term undivided.
constexpr double SMALLEST_FLUX_COSINE = 1.0E-3;

// The cosine of the wave angle ANGLE (degrees) that a movement series carries, as the segment's
// stroke takes it; 1 where the subharmonic term is to stay as it is.
double flux_cosine(float angle) {
    if (angle == 0.0f) return 1.0;
    const double c = std::cos(angle * CONSTANTS.deg_to_rad);
    return std::fabs(c) < SMALLEST_FLUX_COSINE ? 1.0 : c;
}

// Twice the real part.
double twice_real(Complex8 z) { return 2.0 * z.real(); }

// Second order off: the series rebuilt from its envelope A with the first-order factor (and the eta
// series with the first-order elevation factor). A is made sample by sample as it is used; "Ay" is
// reported as taken and given back all the same.
void first_order_path(Series& s, std::int64_t& allocated_bytes) {
    const std::int64_t count = samples(s.n);
    const std::int64_t rows = count + 2;
    take_work_array(s.w.Ay, COMPLEX_BYTES * count, allocated_bytes, "Ay", HINT, count);
    // Y stays as it is until the next correction: it is read here after it has been given back.
    give_back_work_array(s.w.Y, REAL_BYTES * rows * 2, allocated_bytes, "Y", HINT);
    REMOVE_VARIABLE("y-1");
    REMOVE_VARIABLE("y-2");
    CORRECTION_PROGRESS(" Compute first order signal.");
    const std::int32_t b = GENERATION_STATE.current_board;
    const Complex8 f1 = SECOND_ORDER_DATA.first_order_factor(b);
    const Complex8 e1 = SECOND_ORDER_DATA.eta11(b);
    const Complex8* carrier = CORRECTION_STATE.carrier.data();
    for (std::int64_t i = 0; i < count; ++i) {
        const Complex8 wave = envelope_at(s.w, i) * carrier[i];
        s.values[i] = static_cast<float>(twice_real(f1 * wave));
        if (s.eta != nullptr) s.eta[i] = static_cast<float>(twice_real(e1 * wave));
    }
    give_back_work_array(s.w.Ay, COMPLEX_BYTES * count, allocated_bytes, "Ay", HINT);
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
        or_stop(FOURIER(x.data(), extent, n, TIME_TO_FREQUENCY, name, "CORRECTIONS"));
        for (std::int32_t k = 1; k <= ncut; ++k) x(2 * k - 1) = x(2 * k) = 0.0f;
        for (std::int32_t k = i0; k <= n; ++k) x(2 * k - 1) = x(2 * k) = 0.0f;
        or_stop(FOURIER(x.data(), extent, n, FREQUENCY_TO_TIME, name, "CORRECTIONS"));
    }
}

// Second order on: the series rebuilt with the subharmonic, the superharmonic and the second-order
// first-harmonic terms (and the eta series with its second-order elevation terms).
void second_order_path(Series& s, std::int64_t& allocated_bytes) {
    const SecondOrderData& so = SECOND_ORDER_DATA;
    CorrectionBuffers& w = s.w;
    const std::int32_t b = GENERATION_STATE.current_board;
    const std::int64_t count = samples(s.n);
    const std::int64_t rows = count + 2;
    const bool with_eta = s.eta != nullptr;

    // The envelope and its mean squared modulus.
    take_work_array(w.Ay, COMPLEX_BYTES * count, allocated_bytes, "Ay", HINT, count);
    double squares = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        w.Ay.data()[i] = envelope_at(w, i);
        squares += std::norm(w.Ay.data()[i]);
    }
    const double m = squares / static_cast<double>(count);
    give_back_work_array(w.Y, REAL_BYTES * rows * 2, allocated_bytes, "Y", HINT);
    REMOVE_VARIABLE("y-1");
    REMOVE_VARIABLE("y-2");

    FArray1<float>& teta10 = w.teta10;
    FArray1<float>& teta22 = w.teta22;
    FArray1<float>& eta20 = w.eta20;
    take_work_array(teta10, REAL_BYTES * rows, allocated_bytes, "ALLOC_TETA10", HINT, rows);
    take_work_array(teta22, REAL_BYTES * rows, allocated_bytes, "TETA22", HINT, rows);
    if (with_eta) {
        take_work_array(w.teta11, COMPLEX_BYTES * count, allocated_bytes, "Alloc_teta11", HINT, count);
        take_work_array(eta20, REAL_BYTES * rows, allocated_bytes, "eta20", HINT, rows);
    }
    CORRECTION_PROGRESS(" Compute second order signal.");

    const double dt = CORRECTION_STATE.saved_dt;
    const Complex8 f1 = so.first_order_factor(b);
    const Complex8 f22 = so.fac22_total(b);
    const double subharmonic = so.subharmonic_factor(b);
    const Complex8* ay = w.Ay.data();
    const Complex8* carrier = CORRECTION_STATE.carrier.data();
    const auto size = static_cast<std::size_t>(count);
    w.d.resize(size);
    w.integral.resize(size);
    double* d = w.d.data();
    double* integral = w.integral.data();
    for (std::size_t i = 0; i < size; ++i) d[i] = std::norm(ay[i]) - m;
    LEAPFROG_INTEGRAL(d, count, dt, integral);
    float* t10 = teta10.data();
    float* t22 = teta22.data();
    for (std::size_t i = 0; i < size; ++i) {
        const Complex8 wave = ay[i] * carrier[i];
        t10[i] = static_cast<float>(integral[i] * subharmonic);
        t22[i] = static_cast<float>(twice_real(f22 * wave * wave));
    }
    if (with_eta) {
        Complex8* t11 = w.teta11.data();
        float* e20 = eta20.data();
        for (std::size_t i = 0; i < size; ++i) {
            t11[i] = f1 * ay[i];
            e20[i] = static_cast<float>(so.subharmonic_a * d[i] - so.subharmonic_b * m - so.subharmonic_c * (d[i] + m));
        }
        band_limit({{&teta10, "alloc_teta10"}, {&teta22, "teta22"}, {&eta20, "eta20"}}, s.n);
    } else {
        band_limit({{&teta10, "alloc_teta10"}, {&teta22, "teta22"}}, s.n);
    }

    if (with_eta) {
        take_work_array(w.dadt, COMPLEX_BYTES * count, allocated_bytes, "dAdt", HINT, count);
        take_work_array(w.dt11dt, COMPLEX_BYTES * count, allocated_bytes, "dt11dt", HINT, count);
        TIME_DERIVATIVE(ay, count, dt, w.dadt.data());
        TIME_DERIVATIVE(w.teta11.data(), count, dt, w.dt11dt.data());
    }

    const Complex8 f21 = so.fac21_total(b);
    for (std::size_t i = 0; i < size; ++i) {
        const double th10 = t10[i];
        const Complex8 a = ay[i];
        const Complex8 e = carrier[i];
        const Complex8 p = f1 * a;
        // Subharmonic only: the F21 and superharmonic terms have no single right factor without 3-D theory.
        const double flux = s.flux_cosine == 1.0 ? th10 : th10 / s.flux_cosine;
        s.values[i] = static_cast<float>(flux + static_cast<double>(t22[i]) + twice_real(p * e) + twice_real(f21 * th10 * p * e));
    }
    if (with_eta) {
        const Complex8* dadt = w.dadt.data();
        const Complex8* dt11dt = w.dt11dt.data();
        const float* e20 = eta20.data();
        const Complex8 b21t21 = so.b21t21(b), b21mm = so.b21mm(b), b21mt = so.b21mt(b), a21 = so.a21(b);
        const Complex8 zeta21 = so.zeta21(b), eta11 = so.eta11(b), zeta22 = so.zeta22(b), dz11dx0 = so.dz11dx0(b);
        for (std::size_t i = 0; i < size; ++i) {
            const double th10 = t10[i];
            const Complex8 a = ay[i];
            const Complex8 e = carrier[i];
            const Complex8 p = f1 * a;
            const Complex8 da = dadt[i];
            const Complex8 correction = b21t21 * f21 * th10 * p + th10 * b21mm * a + b21mt * da;
            const Complex8 wv = 0.5 * a21 * dt11dt[i] + 0.5 * correction + zeta21 * da + eta11 * a;
            s.eta[i] = static_cast<float>(static_cast<double>(e20[i]) + twice_real(zeta22 * a * a * e * e) +
                                          twice_real(wv * e) + twice_real(f1 * dz11dx0 * a * a * e * e));
        }
    }

    give_back_work_array(w.Ay, COMPLEX_BYTES * count, allocated_bytes, "Ay", HINT);
    give_back_work_array(teta10, REAL_BYTES * rows, allocated_bytes, "ALLOC_TETA10", HINT);
    give_back_work_array(teta22, REAL_BYTES * rows, allocated_bytes, "TETA22", HINT);
    if (!with_eta) return;
    give_back_work_array(eta20, REAL_BYTES * rows, allocated_bytes, "eta20", HINT);
    give_back_work_array(w.teta11, COMPLEX_BYTES * count, allocated_bytes, "Alloc_teta11", HINT);
    give_back_work_array(w.dadt, COMPLEX_BYTES * count, allocated_bytes, "dAdt", HINT);
    give_back_work_array(w.dt11dt, COMPLEX_BYTES * count, allocated_bytes, "dt11dt", HINT);
}

}  // namespace

std::int32_t LOW_CUT_COUNT(double frequency, float df, std::int32_t n) {
    const double step = df;
    const double count = std::trunc((frequency - 0.01 * step) / step) + 1.0;
    return static_cast<std::int32_t>(std::clamp(count, 0.0, static_cast<double>(n) + 1.0));
}

void T_ETA(std::int32_t segment, FArray2<float>& SIGNAL, std::string_view base_name, FArray1<float>& ETA, bool arc_on,
           const ChainSettings& chain, const AngleTables& angles, std::int64_t& allocated_bytes) {
    const std::int32_t NDIM = static_cast<std::int32_t>(SIGNAL.rows());
    const std::int32_t neta = static_cast<std::int32_t>(ETA.extent());
    const std::int32_t n = chain.n;
    const std::int32_t length = CHARL(GENERATION_STATE.progress_prefix);
    prefix_word(length, "Move");
    const std::string column_2 = std::string(base_name) + "-2";
    CORRECTIONS(SIGNAL.column(2), NDIM, n, chain.reference_frequency, allocated_bytes, ETA, neta, false, column_2,
                chain.wave_angle);

    const std::int32_t ncut = LOW_CUT_COUNT(LOW_CUT_FREQUENCY, chain.df, n);
    const int extent = static_cast<int>(SIGNAL.rows());
    or_stop(FOURIER(SIGNAL.column(2), extent, n, TIME_TO_FREQUENCY, column_2, "T_ETA"));
    for (std::int32_t k = 1; k <= ncut; ++k) {
        SIGNAL(2 * k - 1, 2) = 0.0f;
        SIGNAL(2 * k, 2) = 0.0f;
    }
    or_stop(FOURIER(SIGNAL.column(2), extent, n, FREQUENCY_TO_TIME, column_2, "T_ETA"));
    if (!arc_on) return;

    prefix_word(length, "Eta");
    const std::string column_1 = std::string(base_name) + "-1";
    CORRECTIONS(SIGNAL.column(1), NDIM, n, chain.reference_frequency, allocated_bytes, ETA, neta, true, column_1);
    ACTIVE_REFLECTION(segment, ETA, n, angles);
    or_stop(FOURIER(ETA.data(), neta, n, TIME_TO_FREQUENCY, "eta", "T_ETA"));
    for (std::int32_t k = 1; k <= ncut; ++k) {
        ETA(2 * k - 1) = 0.0f;
        ETA(2 * k) = 0.0f;
    }
    or_stop(FOURIER(ETA.data(), neta, n, FREQUENCY_TO_TIME, "eta", "T_ETA"));
}

void CORRECTIONS(float* SERIES, std::int32_t, std::int32_t n, float reference_frequency, std::int64_t& allocated_bytes,
                 FArray1<float>& ETA, std::int32_t, bool with_eta, std::string_view variable_name, float wave_angle) {
    const std::int32_t b = GENERATION_STATE.current_board;
    if (!CORRECTION_STATE.general_ready) GENERAL_SETUP(n, reference_frequency);
    if (!CORRECTION_STATE.board_ready(b)) BOARD_SETUP(b);
    if (with_eta) {
        if (!CORRECTION_STATE.reflection_ready) REFLECTION_SETUP();
        if (!CORRECTION_STATE.reflection_board_ready(b)) REFLECTION_BOARD_SETUP(b);
    }

    CorrectionBuffers& buffers = CORRECTION_BUFFERS;
    Series series{SERIES, n, with_eta ? ETA.data() : nullptr, buffers, flux_cosine(wave_angle)};
    quadrature(SERIES, n, allocated_bytes, buffers);
    make_carriers(samples(n));
    if (DIRECTIVE_DATA.second_order) second_order_path(series, allocated_bytes);
    else first_order_path(series, allocated_bytes);
    or_stop(SET_VARIABLE(variable_name, "TI", "CORRECTIONS"));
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
