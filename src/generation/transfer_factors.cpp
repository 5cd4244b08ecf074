/*
 * Computes the second-order transfer factors of one board and stores them in SECOND_ORDER_DATA.
 * TRANSFER_FACTORS builds the first-harmonic parts fac21a..fac21d and the second-harmonic parts
 * fac22a..fac22d and fac22t, then combines each set into fac21_total and fac22_total. The
 * evanescent parts come from the SUM routines; each sums over modes 1 ..
 * DIRECTIVE_DATA.second_order_modes. Every routine reads the shared record for
 * GENERATION_STATE.current_board, so that record must already hold the board's set-up.
 */
#include "generation/transfer_factors.hpp"

#include <cmath>

#include "generation/correction_factors.hpp"
#include "generation/second_order_setup.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"

namespace ruvo {
namespace {

// The imaginary unit. It turns the real closed-form parts and the sums into the imaginary parts of
// the factors.
constexpr Complex8 I{0.0, 1.0};

// The board values that the sums share.
struct Board {
    std::int32_t b;
    // The fields are filled in the order of board_values' initializer: f from flap, l from
    // below_hinge, x1 and x2 the cosh ratios at the hinge and the bottom, y1 the 2f cosh ratio at
    // the hinge, y2 and y3 the sinh ratios at the hinge (plain and 2f), z2 the 2f cosh ratio at
    // the bottom.
    double f, l, x1, x2, y1, y2, y3, z2;
};

// The values are copied once per call, so every mode term of a sum uses the same board values. The
// board is always the current board, whatever board a caller has in mind.
Board board_values() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    return {b,
            s.flap(b),
            s.below_hinge(b),
            s.cosh_ratio_hinge(b),
            s.cosh_ratio_bottom(b),
            s.cosh_ratio_hinge_2f(b),
            s.sinh_ratio_hinge(b),
            s.sinh_ratio_hinge_2f(b),
            s.cosh_ratio_bottom_2f(b)};
}

// The sum of TERM(j) over the evanescent modes j = 1 .. N, in increasing j; (0, 0) without modes.
template <class Term>
Complex8 over_modes(Term term) {
    // The sum runs in a fixed order of j, so a rounded result does not change between runs. With a
    // mode count of zero or less, the loop never runs.
    Complex8 sum(0.0, 0.0);
    for (std::int32_t j = 1; j <= DIRECTIVE_DATA.second_order_modes; ++j) sum += term(j);
    return sum;
}

}  // namespace

// Each mode term is weight * kappa^2 / (k^2 + kappa^2)^2 * amplitude / cos. With f = 0, the two
// hinge terms drop out and the weight is (2 nu^2 + kappa^2 - k^2) cos + (k^2 - kappa^2) x2.
Complex8 SUM21B() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const Board w = board_values();
    const double k = s.k, k2 = s.k_squared, nu2 = s.nu_squared;
    return over_modes([&](std::int32_t j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j), cos_x = s.mode_cos(j);
        const double weight = (2.0 * nu2 + kappa2 - k2) * cos_x + (1.0 - w.f) * (k2 - kappa2) * w.x2 +
                              w.f * (k2 - kappa2) * s.mode_cos_hinge(j, w.b) * w.x1 +
                              2.0 * w.f * k * kappa * s.mode_sin_hinge(j, w.b) * w.y2;
        const double denominator = (k2 + kappa2) * (k2 + kappa2);
        return weight * kappa2 / denominator * s.mode_amplitude(j, w.b) / cos_x;
    });
}

// The whole sum is negated. With f = 0, a term's weight reduces to kappa x2 - (nu^2 / kappa +
// kappa) cos.
Complex8 SUM21D() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const Board w = board_values();
    const double k = s.k, k2 = s.k_squared, nu2 = s.nu_squared;
    return -over_modes([&](std::int32_t j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j), cos_x = s.mode_cos(j);
        const double weight = (1.0 - w.f) * kappa * w.x2 - (nu2 / kappa + kappa) * cos_x +
                              w.f * kappa * s.mode_cos_hinge(j, w.b) * w.x1 - k * w.f * s.mode_sin_hinge(j, w.b) * w.y2;
        return weight * kappa * s.mode_amplitude(j, w.b) / ((k2 + kappa2) * cos_x);
    });
}

// The terms use the wave number of twice the frequency (k_2f) in place of k. Both u and v divide
// by l and by powers of k_2f^2 + kappa^2, and each term is (u kappa + v kappa^2) amplitude / cos.
Complex8 SUM22A() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const Board w = board_values();
    const double big_k = s.k_2f, big_k2 = s.k_2f_squared, nu = s.nu, nu2 = s.nu_squared;
    return over_modes([&](std::int32_t j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j), cos_x = s.mode_cos(j);
        const double c = s.mode_cos_hinge(j, w.b), sn = s.mode_sin_hinge(j, w.b);
        const double plus = big_k2 + kappa2;
        const double u = (-(4.0 * nu2 / kappa + kappa) * cos_x - w.f * (big_k * sn * w.y3 - w.y1 * kappa * c) +
                          (1.0 - w.f) * w.z2 * kappa) /
                         (w.l * plus);
        const double v = (w.f * ((big_k2 - kappa2) * c * w.y1 + 2.0 * big_k * kappa * sn * w.y3) +
                          (1.0 - w.f) * (big_k2 - kappa2) * w.z2) /
                             (w.l * plus * plus) +
                         ((kappa2 - big_k2 + 8.0 * nu2) / w.l + 3.0 * nu * plus) * cos_x / (plus * plus);
        return (u * kappa + v * kappa2) * s.mode_amplitude(j, w.b) / cos_x;
    });
}

// Unlike the other sums, this one reads no board values. Only the mode's amplitude depends on the
// board, and r and r_prime are complex quotients of mode and wave-number values.
Complex8 SUM22C() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double k = s.k, k2 = s.k_squared, big_k2 = s.k_2f_squared, nu = s.nu, nu2 = s.nu_squared;
    const double omega = s.omega;
    return over_modes([&](std::int32_t j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j);
        const double spread = 4.0 * nu2 + kappa2 - k2;
        const Complex8 r = (I * omega * Complex8(6.0 * nu2 + kappa2 - k2, -4.0 * k * kappa) * s.mode_amplitude(j, b)) /
                           (8.0 * s.mode_sin(j) * Complex8(2.0 * k * kappa, -spread));
        const Complex8 r_prime =
            ((nu / (k * kappa)) * Complex8(-2.0 * k * kappa, spread)) / Complex8(k2 - kappa2 - big_k2, 2.0 * k * kappa);
        return -(k / nu) * ((Complex8(-kappa, k) * r) * (s.mode_cos(j) * r_prime));
    });
}

// A double sum over the pairs of modes j <= m, each pair taken once.
Complex8 SUM22D() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double big_k2 = s.k_2f_squared, nu2 = s.nu_squared;
    Complex8 total(0.0, 0.0);
    for (std::int32_t m = 1; m <= DIRECTIVE_DATA.second_order_modes; ++m) {
        const double kappa_m = s.mode_kappa(m), kappa_m2 = s.mode_kappa_squared(m);
        const Complex8 a_m = s.mode_amplitude(m, b);
        // This diagonal term is half of the off-diagonal weight taken at j = m: with sum = 2
        // kappa_m, 6 nu^2 + 2 kappa_m^2 + sum^2 gives the same bracket. The weight is symmetric in
        // m and j, so the total is half the sum over every ordered pair (m, j).
        const double diagonal = (2.0 * kappa_m2 + 4.0 * kappa_m2 + 6.0 * nu2) * 2.0 * kappa_m / (4.0 * kappa_m2 + big_k2);
        Complex8 partial = diagonal * a_m * a_m;
        for (std::int32_t j = 1; j <= m - 1; ++j) {
            const double kappa_j = s.mode_kappa(j);
            const double sum = kappa_m + kappa_j;
            const double weight = (6.0 * nu2 + 2.0 * kappa_m * kappa_j + sum * sum) * 2.0 * sum / (big_k2 + sum * sum);
            partial += weight * a_m * s.mode_amplitude(j, b);
        }
        total += partial;
    }
    return total * Complex8(0.0, s.omega) / (16.0 * s.nu);
}

// Results are stored under index b, while the board values and the sums come from
// GENERATION_STATE.current_board. Each part is announced on the progress line before it is
// computed, and the report comes last.
void TRANSFER_FACTORS(std::int32_t b) {
    SecondOrderData& s = SECOND_ORDER_DATA;
    const Board w = board_values();
    const double k = s.k, k2 = s.k_squared, big_k = s.k_2f, big_k2 = s.k_2f_squared;
    const double nu = s.nu, nu2 = s.nu_squared, omega = s.omega;
    // a0 divides both fac21_total and m, the multiplier of fac22a.
    const double a0 = (k2 - nu2) * s.depth + nu;
    const double f = w.f, l = w.l;

    CORRECTION_PROGRESS(" Initialize for second order fac21a.");
    s.fac21a(b) = -I * ((k2 * s.double_profile_area(b) * w.x2 * w.x2 + 2.0 * nu + (f * w.y2 * w.y2 + w.x2 * w.x2 - 1.0) / l) / 4.0);
    CORRECTION_PROGRESS(" Initialize for second order fac21b.");
    s.fac21b(b) = I * SUM21B() / l;
    CORRECTION_PROGRESS(" Initialize for second order fac21c.");
    s.fac21c(b) = -I * ((nu2 / k2 - f * w.y2 * w.y2) / (2.0 * l));
    CORRECTION_PROGRESS(" Initialize for second order fac21d.");
    s.fac21d(b) = -I * SUM21D() / l;
    // fac21_total is the sum of the four first-harmonic parts, scaled by -2k / a0.
    s.fac21_total(b) = -(2.0 * k / a0) * (s.fac21a(b) + s.fac21b(b) + s.fac21c(b) + s.fac21d(b));

    CORRECTION_PROGRESS(" Initialize for second order fac22a.");
    const double m = omega * k * a0 / (8.0 * nu2 * (((1.0 - f) * w.x2 + f * w.x1 - 1.0) / l + nu));
    const double e = k * (1.0 - f) * w.x2 * w.z2 / ((big_k2 - k2) * l) +
                     (1.0 - 4.0 * nu2 / (big_k * k) - f * (w.x1 * w.y1 - w.y2 * w.y3)) / ((k - big_k) * 2.0 * l) +
                     (4.0 * nu2 / (big_k * k) + 1.0 - f * (w.x1 * w.y1 + w.y2 * w.y3)) / ((big_k + k) * 2.0 * l);
    // gap = (k^2 - k_2f^2)^2 divides both terms of g.
    const double gap = (k2 - big_k2) * (k2 - big_k2);
    const double g = (f * ((big_k2 + k2) * w.y1 * w.x1 - 2.0 * k * big_k * w.y2 * w.y3) + (big_k2 + k2) * (1.0 - f) * w.x2 * w.z2) /
                         (l * gap) +
                     (3.0 * nu * (big_k2 - k2) - ((big_k2 + k2) - 8.0 * nu2) / l) / gap;
    s.fac22a(b) = m * (k * e + k2 * g - SUM22A());
    CORRECTION_PROGRESS(" Initialize for second order fac22b.");
    const double t1 = -4.0 * s.nu_cubed / (4.0 * k2 - big_k2);
    const double stokes = -(k2 - nu2) * 3.0 * omega / (32.0 * nu2 * nu2);
    // fac22b is one value, not one per board, so each call overwrites it.
    s.fac22b = -t1 * (Complex8(0.0, 4.0 * k) * Complex8(0.0, stokes));
    CORRECTION_PROGRESS(" Initialize for second order fac22c.");
    s.fac22c(b) = -2.0 * SUM22C();
    CORRECTION_PROGRESS(" Initialize for second order fac22d.");
    s.fac22d(b) = 2.0 * SUM22D();
    CORRECTION_PROGRESS(" Initialize for second order fac22t.");
    const double q = (((1.0 - f) * w.z2 + f * w.y1) / l + 4.0 * nu - 1.0 / l) / big_k2;
    s.fac22t(b) = -I / (2.0 * omega * q);
    // fac22_total is fac22t times the sum of the four second-harmonic parts.
    s.fac22_total(b) = s.fac22t(b) * (s.fac22a(b) + s.fac22b + s.fac22c(b) + s.fac22d(b));

    FACTOR_REPORT(FactorReport::X_CORRECTIONS, b);
}

}  // namespace ruvo
