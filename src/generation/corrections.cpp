#include "generation/corrections.hpp"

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
#include "numerics/lanes.hpp"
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

// The per-sample loops of the chain take their samples one at a time or two at a time (each lane
// of a pair the same operations as one sample alone), through one of these.
template <class P>
struct OneSample {
    using Real = double;
    using Complex = Complex8;
    static Complex mul(Complex a, Complex b) { return P::mul(a, b); }
    static Complex constant(Complex8 c) { return c; }
    static Real real(const float* x) { return *x; }
    static Real real(const double* x) { return *x; }
    static Complex complex(const Complex8* x) { return *x; }
    static Complex complex(const float* re, const float* im) { return Complex(*re, *im); }
    static void put(float* x, Real v) { *x = static_cast<float>(v); }
    static void put(double* x, Real v) { *x = v; }
    static void put(Complex8* x, Complex z) { *x = z; }
};

struct TwoSamples {
    using Real = DoublePair;
    using Complex = ComplexPair;
    static Complex mul(Complex a, Complex b) { return PLAIN_PRODUCT(a, b); }
    static Complex constant(Complex8 c) { return ComplexPair(c); }
    static Real real(const float* x) { return load_pair(x); }
    static Real real(const double* x) { return load_pair(x); }
    static Complex complex(const Complex8* x) { return ComplexPair::load(x); }
    static Complex complex(const float* re, const float* im) { return {load_pair(re), load_pair(im)}; }
    static void put(float* x, Real v) { store_pair(x, v); }
    static void put(double* x, Real v) { store_pair(x, v); }
    static void put(Complex8* x, Complex z) { z.store(x); }
};

// |Z|^2 as std::norm forms it.
template <class Z>
auto squared_modulus(const Z& z) {
    return z.real() * z.real() + z.imag() * z.imag();
}

// BODY(lanes, i) for the samples 0 .. COUNT - 1, two at a time (the last one alone): for loops
// without complex products.
template <class Body>
void each_sample(std::int64_t count, Body body) {
    const auto size = static_cast<std::size_t>(count);
    std::size_t i = 0;
    for (; i + 2 <= size; i += 2) body(TwoSamples{}, i);
    for (; i < size; ++i) body(OneSample<PlainProducts>{}, i);
}

// BODY(lanes, i) for the samples 0 .. COUNT - 1: it computes samples i .. (two with TwoSamples, one
// with OneSample<P>), stores them and returns a value of theirs that is NaN when one of the stored
// values is. The samples go two at a time with plain products (the rest one at a time), and all
// again one at a time with the library's products where such a value came out NaN: the stored
// values are the library's either way.
template <class Body>
void over_samples(std::int64_t count, Body body) {
    const auto size = static_cast<std::size_t>(count);
    MaskPair nan{};
    std::size_t i = 0;
    for (; i + 2 <= size; i += 2) {
        const DoublePair v = body(TwoSamples{}, i);
        nan |= v != v;
    }
    bool numbers = (nan[0] | nan[1]) == 0;
    for (; i < size; ++i) numbers &= !std::isnan(body(OneSample<PlainProducts>{}, i));
    if (numbers) return;
    for (i = 0; i < size; ++i) body(OneSample<LibraryProducts>{}, i);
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
DoublePair twice_real(const ComplexPair& z) { return 2.0 * z.real(); }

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
    const float* y = s.w.Y.column(1);
    const float* q = s.w.Y.column(2);
    const Complex8* turn = CORRECTION_STATE.envelope_turn.data();
    const Complex8* carrier = CORRECTION_STATE.carrier.data();
    float* values = s.values;
    float* eta = s.eta;
    // The wave (y + i q) e^(i omega t) e^(-i omega t) of sample I.
    auto wave_at = [&](auto lanes, std::size_t i) {
        using L = decltype(lanes);
        return L::mul(L::mul(L::complex(y + i, q + i), L::complex(turn + i)), L::complex(carrier + i));
    };
    if (eta == nullptr) {
        over_samples(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Real v = twice_real(L::mul(L::constant(f1), wave_at(lanes, i)));
            L::put(values + i, v);
            return v;
        });
    } else {
        over_samples(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Complex wave = wave_at(lanes, i);
            const typename L::Real v = twice_real(L::mul(L::constant(f1), wave));
            const typename L::Real e = twice_real(L::mul(L::constant(e1), wave));
            L::put(values + i, v);
            L::put(eta + i, e);
            return v + e;
        });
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
    const std::int32_t i0 = HIGH_CUT_FIRST(BOARD_DATA.max_frequency(GENERATION_STATE.current_board), df, n);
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
    {
        const float* y = w.Y.column(1);
        const float* q = w.Y.column(2);
        const Complex8* turn = CORRECTION_STATE.envelope_turn.data();
        Complex8* envelope = w.Ay.data();
        over_samples(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Complex a = L::mul(L::complex(y + i, q + i), L::complex(turn + i));
            L::put(envelope + i, a);
            return a.real() + a.imag();
        });
    }
    double squares = 0.0;
    for (std::int64_t i = 0; i < count; ++i) squares += std::norm(w.Ay.data()[i]);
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
    each_sample(count, [&](auto lanes, std::size_t i) {
        using L = decltype(lanes);
        L::put(d + i, squared_modulus(L::complex(ay + i)) - m);
    });
    LEAPFROG_INTEGRAL(d, count, dt, integral);
    float* t10 = teta10.data();
    float* t22 = teta22.data();
    each_sample(count, [&](auto lanes, std::size_t i) {
        using L = decltype(lanes);
        L::put(t10 + i, L::real(integral + i) * subharmonic);
    });
    over_samples(count, [&](auto lanes, std::size_t i) {
        using L = decltype(lanes);
        const typename L::Complex wave = L::mul(L::complex(ay + i), L::complex(carrier + i));
        const typename L::Real v = twice_real(L::mul(L::mul(L::constant(f22), wave), wave));
        L::put(t22 + i, v);
        return v;
    });
    if (with_eta) {
        Complex8* t11 = w.teta11.data();
        float* e20 = eta20.data();
        over_samples(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Complex p = L::mul(L::constant(f1), L::complex(ay + i));
            L::put(t11 + i, p);
            return p.real() + p.imag();
        });
        each_sample(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Real di = L::real(d + i);
            L::put(e20 + i, so.subharmonic_a * di - so.subharmonic_b * m - so.subharmonic_c * (di + m));
        });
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
    const double flux_cosine = s.flux_cosine;
    const bool oblique = flux_cosine != 1.0;
    float* values = s.values;
    over_samples(count, [&](auto lanes, std::size_t i) {
        using L = decltype(lanes);
        const typename L::Real th10 = L::real(t10 + i);
        const typename L::Complex e = L::complex(carrier + i);
        const typename L::Complex p = L::mul(L::constant(f1), L::complex(ay + i));
        // Subharmonic only: the F21 and superharmonic terms have no single right factor without 3-D theory.
        const typename L::Real flux = oblique ? th10 / flux_cosine : th10;
        const typename L::Real v = flux + L::real(t22 + i) + twice_real(L::mul(p, e)) +
                                   twice_real(L::mul(L::mul(L::constant(f21) * th10, p), e));
        L::put(values + i, v);
        return v;
    });
    if (with_eta) {
        const Complex8* dadt = w.dadt.data();
        const Complex8* dt11dt = w.dt11dt.data();
        const float* e20 = eta20.data();
        const Complex8 b21t21 = so.b21t21(b), b21mm = so.b21mm(b), b21mt = so.b21mt(b), a21 = so.a21(b);
        const Complex8 zeta21 = so.zeta21(b), eta11 = so.eta11(b), zeta22 = so.zeta22(b), dz11dx0 = so.dz11dx0(b);
        float* eta = s.eta;
        over_samples(count, [&](auto lanes, std::size_t i) {
            using L = decltype(lanes);
            const typename L::Real th10 = L::real(t10 + i);
            const typename L::Complex a = L::complex(ay + i);
            const typename L::Complex e = L::complex(carrier + i);
            const typename L::Complex p = L::mul(L::constant(f1), a);
            const typename L::Complex da = L::complex(dadt + i);
            const typename L::Complex correction = L::mul(L::mul(L::constant(b21t21), L::constant(f21)) * th10, p) +
                                                   L::mul(th10 * L::constant(b21mm), a) +
                                                   L::mul(L::constant(b21mt), da);
            const typename L::Complex wv = L::mul(L::constant(0.5 * a21), L::complex(dt11dt + i)) + 0.5 * correction +
                                           L::mul(L::constant(zeta21), da) + L::mul(L::constant(eta11), a);
            const typename L::Complex squared = L::mul(L::mul(L::mul(L::mul(L::constant(zeta22), a), a), e), e);
            const typename L::Complex slope =
                L::mul(L::mul(L::mul(L::mul(L::mul(L::constant(f1), L::constant(dz11dx0)), a), a), e), e);
            const typename L::Real v =
                L::real(e20 + i) + twice_real(squared) + twice_real(L::mul(wv, e)) + twice_real(slope);
            L::put(eta + i, v);
            return v;
        });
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

    const std::int32_t ncut = STEERING_CUT_COUNT(chain.df, n);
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

std::int32_t HIGH_CUT_FIRST(float max_frequency, float df, std::int32_t n) {
    const double step = df;
    const double limit = static_cast<double>(max_frequency) + static_cast<double>(GRID_EDGE_MARGIN) * step;
    if (!(step > 0.0 && std::isfinite(step) && limit >= 0.0)) return 1;
    // Component k lies at (k - 1) step, a product that double precision holds exactly.
    auto above = [&](std::int32_t k) { return static_cast<double>(k - 1) * step > limit; };
    const double quotient = limit / step;
    std::int32_t k = quotient >= static_cast<double>(n) ? n + 1 : static_cast<std::int32_t>(quotient) + 2;
    // The quotient may round across a grid frequency: the frequencies themselves decide.
    while (k > 1 && above(k - 1)) --k;
    while (k <= n && !above(k)) ++k;
    return k;
}

void LEAPFROG_INTEGRAL(const double* d, std::int64_t count, double dt, double* integral) {
    // V(i) = D(i - 1) + V(i - 2) from V(1) = 0 and V(2) = (D(1) + D(2)) / 4, and INTEGRAL(i) = 2 DT V(i):
    // the odd and the even samples are two sums of their own, run side by side in the two lanes of
    // a pair, each in its own order.
    if (count <= 0) return;
    if (count == 1) {
        integral[0] = 0.0 * 2.0 * dt;
        return;
    }
    DoublePair v{0.0, (d[1] + d[0]) * 0.25};   // V(i), V(i + 1) for i = 1, 3, 5, ...
    store_pair(integral, v * 2.0 * dt);
    std::int64_t i = 3;
    for (; i + 1 <= count; i += 2) {
        v = load_pair(d + (i - 2)) + v;
        store_pair(integral + (i - 1), v * 2.0 * dt);
    }
    if (i == count) integral[i - 1] = (d[i - 2] + v[0]) * 2.0 * dt;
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
