#include "generation/transfer_chain.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <string>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Ruvogen/failure.hpp"
#include "Ruvogen/messages.hpp"
#include "model/constants.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "numerics/lanes.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

using ComplexF = std::complex<float>;

// The servo response of board B at s, its products rounded to single precision step by step.
ComplexF servo_response(std::int32_t b, ComplexF s) {
    const BoardData& d = BOARD_DATA;
    ComplexF z(d.filter_gain(b), 0.0f);
    for (std::int32_t j = 1; j <= d.zero_count(b); ++j) z *= ComplexF(1.0f, 0.0f) - s / d.zeros(j, b);
    ComplexF p(1.0f, 0.0f);
    for (std::int32_t j = 1; j <= d.pole_count(b); ++j) p *= ComplexF(1.0f, 0.0f) - s / d.poles(j, b);
    return z / p;
}

// The servo response of board B is so small at FREQUENCY (Hz), or not finite there, that a finite
// component divided by it is not finite.
[[noreturn]] void servo_response_unusable(std::int32_t b, float frequency) {
    FATAL_MESSAGE({" ", "Module>>SET_MECHANICAL:", "  The servo response of board " + BOARD_DATA.name(b).str(),
                   "  (its FILTER block) is 0, too small or not finite at", "     " + FREQUENCY_IN_BOTH_UNITS(frequency) + ":",
                   "  the set-points divided by it are not finite.", " ", "Please correct."});
}

// The drive geometry of board B, on its first call.
void prepare_stroke(std::int32_t b) {
    REQUIRE_PROGRAM_THREAD();
    TransferData& t = TRANSFER_DATA;
    const BoardData& d = BOARD_DATA;
    t.stroke_depth(b) = DIRECTIVE_DATA.depth - d.hinge_level(b);
    t.angle_factor(b) = d.drive_type(b).sub(7, 12) == "DEGREE" ? CONSTANTS.rad_to_deg : 1.0f;
    t.lever(b) = d.drive_level(b) - d.hinge_level(b);
    t.stroke_ready(b) = true;
}

// The servo response of board B at the components 2 .. N of the run's series: made at the first
// call for the board (on the program thread, before any segment thread starts).
const ComplexF* servo_table(std::int32_t b, std::int32_t n) {
    ServoResponseData& t = SERVO_RESPONSE_DATA;
    const float df = GRID_DATA.df;
    if (t.components(b) != n || t.df(b) != df) {
        REQUIRE_PROGRAM_THREAD();
        std::vector<ComplexF>& table = t.response(b);
        table.assign(static_cast<std::size_t>(std::max(n - 1, 0)), ComplexF(0.0f, 0.0f));
        for (std::int32_t k = 2; k <= n; ++k) {
            const float omega = static_cast<float>(k - 1) * df * CONSTANTS.two_pi;
            table[static_cast<std::size_t>(k - 2)] = servo_response(b, ComplexF(0.0f, omega));
        }
        t.components(b) = n;
        t.df(b) = df;
    }
    return t.response(b).data();
}

// The square roots of four values, each as std::sqrt of the value alone (IEEE square roots,
// correctly rounded).
FloatQuad square_roots(FloatQuad v) {
#if defined(__SSE__)
    return (FloatQuad)_mm_sqrt_ps((__m128)v);
#else
    return FloatQuad{std::sqrt(v[0]), std::sqrt(v[1]), std::sqrt(v[2]), std::sqrt(v[3])};
#endif
}

}  // namespace

float LARGEST_MODULUS(const float* X, std::int32_t n) {
    auto modulus = [X](std::int32_t k) { return std::sqrt(X[2 * k - 2] * X[2 * k - 2] + X[2 * k - 1] * X[2 * k - 1]); };
    // Four running maxima, each kept as max(largest, modulus) is, of every fourth component: the
    // moduli are not negative, so the largest of them is the largest of all in any order.
    FloatQuad lanes{};
    std::int32_t k = 2;
    for (; k + 3 <= n; k += 4) {
        FloatQuad low, high;
        std::memcpy(&low, X + 2 * k - 2, sizeof low);
        std::memcpy(&high, X + 2 * k + 2, sizeof high);
        const FloatQuad re = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const FloatQuad im = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        const FloatQuad m = square_roots(re * re + im * im);
        lanes = lanes < m ? m : lanes;
    }
    float largest = 0.0f;
    for (int lane = 0; lane < 4; ++lane) largest = std::max(largest, lanes[lane]);
    for (; k <= n; ++k) largest = std::max(largest, modulus(k));
    return largest;
}

void MAKE_MOVEMENT(FArray2<float>& SIGNAL, std::int32_t, const FArray1<float>& ETA, std::int32_t,
                   std::int32_t board, std::int32_t samples, float alpha, std::int32_t n, std::string_view base_name) {
    for (std::int32_t i = 1; i <= samples; ++i) SIGNAL(i, 1) = SIGNAL(i, 2);
    const std::string column_1 = std::string(base_name) + "-1";
    or_stop(SET_VARIABLE(column_1, "TI", "MAKE_MOVEMENT"));
    SET_MECHANICAL(SIGNAL.column(1), static_cast<std::int32_t>(SIGNAL.rows()), n, board, column_1);
    if (alpha > 0.0f)
        for (std::int32_t i = 1; i <= samples; ++i) SIGNAL(i, 1) = (alpha * ETA(i) + SIGNAL(i, 1)) / (alpha + 1.0f);
    STROKE(SIGNAL.column(1), samples, board);
}

void SET_MECHANICAL(float* X, std::int32_t NDIM, std::int32_t n, std::int32_t board, std::string_view variable) {
    if (DIRECTIVE_DATA.signal_kind.sub(1, 5) == "BOARD") return;
    or_stop(FOURIER(X, NDIM, n, TIME_TO_FREQUENCY, variable, "SET_MECHANICAL"));
    X[0] = 0.0f;
    X[1] = 0.0f;

    auto modulus = [X](std::int32_t k) { return std::sqrt(X[2 * k - 2] * X[2 * k - 2] + X[2 * k - 1] * X[2 * k - 1]); };
    const float largest = LARGEST_MODULUS(X, n);

    const ComplexF* response = servo_table(board, n);
    for (std::int32_t k = 2; k <= n; ++k) {
        float& re = X[2 * k - 2];
        float& im = X[2 * k - 1];
        if (modulus(k) <= NEGLIGIBLE_COMPONENT * largest) {
            re = 0.0f;
            im = 0.0f;
            continue;
        }
        const ComplexF c = ComplexF(re, im) / response[k - 2];
        if (!is_finite(c) && is_finite(ComplexF(re, im)))
            servo_response_unusable(board, static_cast<float>(k - 1) * GRID_DATA.df);
        re = c.real();
        im = c.imag();
    }
    or_stop(FOURIER(X, NDIM, n, FREQUENCY_TO_TIME, variable, "SET_MECHANICAL"));
}

void STROKE(float* x, std::int32_t count, std::int32_t board) {
    if (!TRANSFER_DATA.stroke_ready(board)) prepare_stroke(board);
    const TransferData& t = TRANSFER_DATA;
    const BoardData& d = BOARD_DATA;
    const float scale = FACILITY_DATA.amplification / 1000.0f;
    const float depth = t.stroke_depth(board);
    // The divisions and products go over the series four values at a time; atan one value at a time.
    if (d.kind(board) == BoardKind::PISTON) {
        EACH_VALUE(x, count, [scale](auto v) { return v / scale; });
    } else if (d.drive_type(board).sub(1, 5) == "ANGLE") {
        const float factor = t.angle_factor(board);
        EACH_VALUE(x, count, [depth](auto v) { return v / depth; });
        for (std::int32_t i = 0; i < count; ++i) x[i] = std::atan(x[i]);
        EACH_VALUE(x, count, [factor, scale](auto v) { return v * factor / scale; });
    } else {
        const float lever = t.lever(board);
        EACH_VALUE(x, count, [lever, depth, scale](auto v) { return v * lever / depth / scale; });
    }
}

}  // namespace ruvo
