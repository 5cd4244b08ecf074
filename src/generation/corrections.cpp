#include "generation/corrections.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "Ruvogen/utilities.hpp"
#include "driver/allocation.hpp"
#include "driver/records.hpp"
#include "generation/generation.hpp"
#include "generation/records.hpp"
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

[[noreturn]] void reflection_not_available() {
    NOT_YET_AVAILABLE({"Active reflection compensation", "(use REFLECTION-COMPENSATION,NO)"});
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

}  // namespace

std::int32_t LOW_CUT_COUNT(double frequency, float df, std::int32_t n) {
    const double step = df;
    const double count = std::trunc((frequency - 0.01 * step) / step) + 1.0;
    return static_cast<std::int32_t>(std::clamp(count, 0.0, static_cast<double>(n) + 1.0));
}

void T_ETA(std::int32_t, FArray2<float>& SIGNAL, std::int32_t NDIM, std::int32_t n, float reference_frequency,
           std::int64_t& allocated_bytes, FArray1<float>& ETA, std::int32_t neta, bool arc_on,
           std::string_view base_name, float df, FArray2<float>&, std::int32_t, std::int32_t, FArray2<float>&,
           std::int32_t, std::int32_t) {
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
    // To be completed: the compensation series from column 1 (its correction with the eta
    // factors), the compensation filter and the low cut of ETA.
    reflection_not_available();
}

void CORRECTIONS(float* SERIES, std::int32_t, std::int32_t n, float reference_frequency, std::int64_t& allocated_bytes,
                 FArray1<float>&, std::int32_t, bool with_eta, std::string_view variable_name) {
    const std::int32_t b = GENERATION_STATE.current_board;
    if (!CORRECTION_STATE.general_ready) GENERAL_SETUP(n, reference_frequency);
    if (!CORRECTION_STATE.board_ready(b)) BOARD_SETUP(b);
    // To be completed: the reflection set-ups and the eta series.
    if (with_eta) reflection_not_available();

    FArray1<Complex8> ay;
    [[maybe_unused]] const double mean_square = envelope(SERIES, n, allocated_bytes, ay);
    const std::int64_t samples = 2 * static_cast<std::int64_t>(n);

    // To be completed: with second order, the second-order path (subharmonic, superharmonic and
    // second-order first-harmonic terms of the movement, from the envelope AY and its MEAN_SQUARE).
    // Until then every series takes the first-order path.
    CORRECTION_PROGRESS(" Compute first order signal.");
    const Complex8 f1 = SECOND_ORDER_DATA.first_order_factor(b);
    const double omega = SECOND_ORDER_DATA.omega;
    const double dt = CORRECTION_STATE.saved_dt;
    for (std::int64_t i = 1; i <= samples; ++i) {
        const double t = static_cast<double>(i - 1) * dt;
        SERIES[i - 1] = static_cast<float>(2.0 * (f1 * ay(i) * std::polar(1.0, -omega * t)).real());
    }
    release_work_array(ay, COMPLEX_BYTES * samples, allocated_bytes, "Ay", HINT);
    SET_VARIABLE(variable_name, "TI", "CORRECTIONS");
}

}  // namespace ruvo
