/*
 * Computes a board's reflection (eta) factors from the values that the second-order set-up leaves
 * in SECOND_ORDER_DATA. REFLECTION_SETUP fills the board-independent subharmonic and
 * second-harmonic constants once. REFLECTION_BOARD_SETUP then calls the F term functions in turn
 * and stores each result under board B. Every term function takes its board from
 * GENERATION_STATE.current_board, not from an argument, and sums over the modes 1 ..
 * DIRECTIVE_DATA.second_order_modes. With second order, REFLECTION_SETUP must run before the board
 * set-up: zeta22b, c and d are scaled by zeta22_factor, and dm2qa reads zeta22_k2_term.
 */
#include "generation/reflection_factors.hpp"

#include <cmath>
#include <vector>

#include "generation/correction_factors.hpp"
#include "generation/second_order_setup.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/worker_thread.hpp"

namespace ruvo {
namespace {

constexpr Complex8 I{0.0, 1.0};

// Mode count for every sum below; modes are numbered from 1, so with 0 modes each sum keeps its
// starting value.
std::int32_t modes() { return DIRECTIVE_DATA.second_order_modes; }

// H(j) = h (nu^2 + kappa_j^2) - nu.
double h_term(std::int32_t j) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    return s.depth * (s.nu_squared + s.mode_kappa_squared(j)) - s.nu;
}

// D0 = (k^2 - nu^2) h + nu, the numerator of the first-order ratio.
double d0() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    return (s.k_squared - s.nu_squared) * s.depth + s.nu;
}

// Gamma(j, n) of the pairs of evanescent modes.
double gamma_pair(std::int32_t j, std::int32_t n) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const double kj = s.mode_kappa(j), kn = s.mode_kappa(n);
    // Only the square of difference enters, and the cosines appear as a product, so the value is
    // symmetric in j and n; pair_terms relies on this to visit each unordered pair once.
    const double sum = kj + kn, difference = kn - kj;
    return kj * kn * (6.0 * s.nu_squared + 2.0 * kj * kn + sum * sum) /
           ((4.0 * s.nu_squared + difference * difference) * s.mode_cos(n) * s.mode_cos(j));
}

// The progressive-mode quotient of a single mode j that the second-harmonic terms share:
// (i omega / 8) ((6 nu^2 + kappa^2 - k^2) - 4 i k kappa) X(j) / (sin x_j (2 k kappa - i (4 nu^2 +
// kappa^2 - k^2))).
Complex8 single_mode_quotient(std::int32_t j, std::int32_t b) {
    // Shared by FZETA22B and dm2qa, each of which calls it once per mode at the reference
    // frequency.
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const double k = s.k, kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j);
    const Complex8 numerator =
        (I * s.omega / 8.0) * Complex8(6.0 * s.nu_squared + kappa2 - s.k_squared, -4.0 * k * kappa) * s.mode_amplitude(j, b);
    // The complex factor in the denominator is 2 k kappa - i (kappa^2 - k^2 + 4 nu^2); the
    // constructor carries that negated imaginary part.
    return numerator / (s.mode_sin(j) * Complex8(2.0 * k * kappa, -(kappa2 - s.k_squared + 4.0 * s.nu_squared)));
}

// The pairs of modes at the reference frequency in the double sum of FDM2QA, without the factors
// of the mode at twice the frequency: each unordered pair once (the pairs of two different modes
// with weight 2), with the sum of their wave numbers.
struct PairTerm {
    Complex8 weight;
    double sum;
};

std::vector<PairTerm> pair_terms(std::int32_t b) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const double nu = s.nu, nu2 = s.nu_squared;
    // scale = -i omega / (16 nu^2), the same factor that FZETA22C applies to its ordered double
    // sum.
    const Complex8 scale = -I * (s.omega / (16.0 * nu2));
    std::vector<PairTerm> terms;
    // One entry per unordered pair. With 3 modes that is 3 * 4 / 2 = 6 entries: (1,1), (1,2),
    // (1,3), (2,2), (2,3), (3,3).
    terms.reserve(static_cast<std::size_t>(modes()) * static_cast<std::size_t>(modes() + 1) / 2);
    for (std::int32_t j = 1; j <= modes(); ++j) {
        for (std::int32_t n = j; n <= modes(); ++n) {
            const double kj = s.mode_kappa(j), kn = s.mode_kappa(n);
            const double sum = kj + kn, difference = kj - kn;
            // The factor (difference^2 + 4 nu^2) cos_j cos_n / (kj kn) cancels gamma_pair's
            // denominator and its kj kn. What remains is scale x_j x_n (kj + kn) nu (6 nu^2 + 2 kj
            // kn + (kj + kn)^2).
            const Complex8 term = scale * gamma_pair(j, n) * s.mode_amplitude(j, b) * s.mode_amplitude(n, b) * sum * nu *
                                  (difference * difference + 4.0 * nu2) * s.mode_cos(j) * s.mode_cos(n) / (kj * kn);
            // An off-diagonal pair stands for both orders (j, n) and (n, j), hence the weight 2; a
            // diagonal pair counts once.
            terms.push_back({n == j ? term : 2.0 * term, sum});
        }
    }
    return terms;
}

// Contribution of mode M at twice the frequency for the current board. It is Q times the mode sums
// a and bsum less the progressive terms k^2 u1 and k u2, plus twice the single-mode sum cs, less
// twice the pair sum, plus the u3 term built on zeta22_k2_term from REFLECTION_SETUP. PAIRS must
// come from pair_terms of the same board.
Complex8 dm2qa(std::int32_t m, double q, const std::vector<PairTerm>& pairs) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double k = s.k, k2 = s.k_squared, nu = s.nu, nu2 = s.nu_squared;
    const double big_k = s.mode_kappa_2f(m), big_k2 = s.mode_kappa_2f_squared(m);
    const double c2 = s.mode_cos_2f(m);
    const double ch2 = s.mode_cos_hinge_2f(m, b), sh2 = s.mode_sin_hinge_2f(m, b);
    const double f = s.flap(b), l = s.below_hinge(b);
    const double ec = s.cosh_ratio_hinge(b), eb = s.cosh_ratio_bottom(b), es = s.sinh_ratio_hinge(b);

    // u1, u2 and u3 depend only on M and the board, not on the summed mode j, so they are computed
    // once outside the loop.
    const double plus = big_k2 + k2;
    const double u1 = (((big_k2 - k2 + 8.0 * nu2) / l - 3.0 * nu * plus) * c2 +
                       ((1.0 - f) * (k2 - big_k2) * eb + f * (k2 - big_k2) * ch2 * ec + 2.0 * f * k * big_k * sh2 * es) / l) /
                      (plus * plus);
    const double u2 = ((k - 4.0 * nu2 / k) * c2 - f * (k * ch2 * ec + big_k * sh2 * es - k * eb) - k * eb) / (l * plus);
    const double u3 = -4.0 * s.nu_cubed * c2 / (4.0 * k2 + big_k2);

    Complex8 a(0.0, 0.0), bsum(0.0, 0.0), cs(0.0, 0.0);
    for (std::int32_t j = 1; j <= modes(); ++j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j), c = s.mode_cos(j);
        const double ch = s.mode_cos_hinge(j, b), sh = s.mode_sin_hinge(j, b);
        const Complex8 x = s.mode_amplitude(j, b);
        // gap = kappa_j^2 - K_m^2: a divides by its square, bsum by it once.
        const double gap = kappa2 - big_k2;
        const double weight_a = (3.0 * nu * gap + (kappa2 + big_k2 + 8.0 * nu2) / l) * c * c2 -
                                ((1.0 - f) * (kappa2 + big_k2) + f * (kappa2 + big_k2) * ch * ch2 +
                                 2.0 * f * kappa * big_k * sh * sh2) /
                                    l;
        a += weight_a * kappa2 * x / (c * gap * gap);
        const double weight_b = (f - 1.0) * kappa + (4.0 * nu2 / kappa + kappa) * c2 * c - f * kappa * ch * ch2 -
                                f * big_k * sh * sh2;
        bsum -= weight_b * kappa * x / (c * l * gap);

        // p1 = (-kappa + i k) times the shared single-mode quotient; cs then divides it by kappa
        // (k^2 - kappa^2 + K^2 + 2 i k kappa).
        const Complex8 p1 = Complex8(-kappa, k) * single_mode_quotient(j, b);
        cs += -c2 * c * Complex8(-2.0 * k * kappa, kappa2 - k2 + 4.0 * nu2) * p1 /
              (kappa * Complex8(k2 - kappa2 + big_k2, 2.0 * k * kappa));
    }

    Complex8 es_sum(0.0, 0.0);
    // Each pair enters as weight / (K_m^2 - (kappa_j + kappa_n)^2); the doubled weights already
    // account for both orders.
    for (const PairTerm& p : pairs) es_sum += p.weight / (big_k2 - p.sum * p.sum);
    es_sum *= c2;

    return q * (a + bsum - k2 * u1 - k * u2) + 2.0 * cs - 2.0 * es_sum + u3 * 4.0 * I * s.zeta22_k2_term / k;
}

}  // namespace

void REFLECTION_SETUP() {
    REQUIRE_PROGRAM_THREAD();
    CORRECTION_PROGRESS(" Initialize reflection factors.");
    // The flag is set before the second-order test. Without second order the set-up still counts
    // as done and the second-order constants are left untouched.
    CORRECTION_STATE.reflection_ready = true;
    if (!DIRECTIVE_DATA.second_order) return;
    SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    // cg is the group speed that the board set-up stored for the board current at this call; the
    // subharmonic terms keep it for every later board.
    const double g = s.g, h = s.depth, k = s.k, omega = s.omega, cg = s.group_speed(b);
    const double spread = s.k_squared - s.nu_squared;

    // Stored in the record so that REFLECTION_BOARD_SETUP can build zeta22e's u from it.
    s.unit_i = Complex8(0.0, 1.0);
    s.subharmonic_a = g * cg * (cg * spread + 2.0 * omega * k) / ((cg * cg - g * h) * 4.0 * s.omega_squared);
    s.subharmonic_b = cg * k / (2.0 * omega * h);
    s.subharmonic_c = g * spread / (4.0 * s.omega_squared);

    // tau = 3 omega (k^2 - nu^2) / (32 nu^4).
    const double tau = 3.0 * omega * spread / (32.0 * s.nu_squared * s.nu_squared);
    // zeta22_factor = 4 i omega / g must exist before zeta22a is built on the next lines and
    // before the board set-up scales zeta22b, c and d by it.
    s.zeta22_factor = Complex8(0.0, 4.0 * omega / g);
    // -i k^2 tau; every dm2qa call reads it for its u3 term.
    s.zeta22_k2_term = Complex8(0.0, -s.k_squared * tau);
    s.zeta22a = (-I * ((s.nu_squared + s.k_squared) * tau)) * s.zeta22_factor;
    CHECK_CORRECTION_FACTORS(FactorSetup::REFLECTION, b);
}

void REFLECTION_BOARD_SETUP(std::int32_t b) {
    REQUIRE_PROGRAM_THREAD();
    CORRECTION_PROGRESS(" Initialize for second order reflection.");
    // The flag is set first, so the board counts as prepared whether or not second order is on.
    CORRECTION_STATE.reflection_board_ready(b) = true;
    SecondOrderData& s = SECOND_ORDER_DATA;
    // eta11 is needed by the first-order compensation as well, so it is computed outside the
    // second-order branch.
    s.eta11(b) = FETA11();
    if (DIRECTIVE_DATA.second_order) {
        CORRECTION_PROGRESS(" Initialize for second order reflection b21mt.");
        s.b21mt(b) = FB21MT();
        CORRECTION_PROGRESS(" Initialize for second order reflection b21mm.");
        s.b21mm(b) = FB21MM();
        CORRECTION_PROGRESS(" Initialize for second order reflection b21t21.");
        s.b21t21(b) = FB21T21();
        CORRECTION_PROGRESS(" Initialize for second order reflection A21.");
        s.a21(b) = FA21();
        CORRECTION_PROGRESS(" Initialize for second order reflection zeta21.");
        s.zeta21(b) = FETA21();
        CORRECTION_PROGRESS(" Initialize for second order reflection zeta22b.");
        // zeta22b, c and d are scaled by zeta22_factor here; zeta22a already carries the factor,
        // and zeta22e is not scaled.
        s.zeta22b(b) = FZETA22B() * s.zeta22_factor;
        CORRECTION_PROGRESS(" Initialize for second order reflection zeta22c.");
        s.zeta22c(b) = FZETA22C() * s.zeta22_factor;
        CORRECTION_PROGRESS(" Initialize for second order reflection zeta22d.");
        // fac22_total(b) must be in place before this call. FZETA22D builds the mode pairs once
        // and sums over every mode at twice the frequency.
        s.zeta22d(b) = FZETA22D(s.fac22_total(b)) * s.zeta22_factor;
        CORRECTION_PROGRESS(" Initialize for second order reflection zeta22e.");
        // u = i k - sum kappa_j X_j and w = 1 + sum X_j, using the sums that
        // second_order_board_values left in mode_sum_kappa and mode_sum.
        const Complex8 u = s.k * s.unit_i - s.mode_sum_kappa(b);
        const Complex8 w = 1.0 + s.mode_sum(b);
        s.zeta22e(b) = (u * u + 3.0 * s.nu_squared * w * w) / (8.0 * s.nu);
        // The total second-harmonic factor, so each of its five parts must be computed before this
        // line.
        s.zeta22(b) = s.zeta22a + s.zeta22b(b) + s.zeta22c(b) + s.zeta22d(b) + s.zeta22e(b);
        CORRECTION_PROGRESS(" Initialize for second order reflection dz11dx0.");
        s.dz11dx0(b) = FDZ11DX0();
    }
    // The report is made even without second order, then covering eta11 only.
    FACTOR_REPORT(FactorReport::ETA_CORRECTIONS, b);
    CHECK_CORRECTION_FACTORS(FactorSetup::REFLECTION_BOARD, b);
}

Complex8 FETA11() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    double sum = 0.0;
    // Sum of 1 / (kappa_j D_j) over the modes; with no modes the factor is exactly 0.5.
    for (std::int32_t j = 1; j <= modes(); ++j) sum += 1.0 / (s.mode_kappa(j) * s.mode_ratio(j, b));
    return {0.5, -0.5 * s.k * s.first_order_ratio(b) * sum};
}

Complex8 FETA21() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double hn = s.depth * s.nu;
    // Starts from the progressive wave's 1 + h nu c / c_g and adds each mode's like ratio weighted
    // by its amplitude X_j; the total is scaled by i / (2 omega).
    Complex8 t = 1.0 + hn * s.phase_speed / s.group_speed(b);
    for (std::int32_t j = 1; j <= modes(); ++j)
        t += (1.0 + hn * s.mode_phase_speed(j) / s.mode_group_speed(j)) * s.mode_amplitude(j, b);
    return I / (2.0 * s.omega) * t;
}

Complex8 FB21T21() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double nu = s.nu, f = s.flap(b), l = s.below_hinge(b);
    double sum = 0.0;
    for (std::int32_t j = 1; j <= modes(); ++j) {
        const double c = s.mode_cos(j), kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j);
        sum += (c * (1.0 / l - nu) - (f * s.mode_cos_hinge(j, b) + 1.0 - f) / l) * (s.nu_squared + kappa2) * c /
               (h_term(j) * kappa * kappa2);
    }
    // Purely real: the imaginary part is fixed at 0.
    return {-4.0 * nu * sum, 0.0};
}

Complex8 FA21() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double k = s.k, k2 = s.k_squared, nu = s.nu, omega = s.omega, h = s.depth;
    const double f = s.flap(b), l = s.below_hinge(b), cg = s.group_speed(b);
    const double ec = s.cosh_ratio_hinge(b), eb = s.cosh_ratio_bottom(b);
    Complex8 sum(0.0, 0.0);
    for (std::int32_t j = 1; j <= modes(); ++j)
        sum += h_term(j) * s.mode_amplitude(j, b) / ((k2 + s.mode_kappa_squared(j)) * s.mode_group_speed(j));
    // phi divides by d0, the numerator of the first-order ratio D. The whole result is scaled by 2
    // nu / d0 again on return.
    const double phi = (nu + (f * ec - 1.0 + (1.0 - f) * eb) / l) / d0();
    const double r1 = -((3.0 * k2 - s.nu_squared) * h + nu) / (k2 * cg);
    const double r2 = 2.0 * (nu - 1.0 / l) / (k * omega);
    const double r3 = 2.0 * ((ec - eb) * f + eb) / (k * omega * l);
    return (2.0 * nu / d0()) * (phi * (r1 - 4.0 * I * sum) + r2 + r3);
}

Complex8 FB21MT() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double k2 = s.k_squared, nu = s.nu, h = s.depth;
    const double f = s.flap(b), l = s.below_hinge(b);
    Complex8 t1(0.0, 0.0), t2(0.0, 0.0), t3(0.0, 0.0);
    double t4 = 0.0, t5 = 0.0;
    for (std::int32_t j = 1; j <= modes(); ++j) {
        const double kappa = s.mode_kappa(j), kappa2 = s.mode_kappa_squared(j), hj = h_term(j);
        const double group = s.mode_group_speed(j);
        const Complex8 x = s.mode_amplitude(j, b);
        Complex8 inner(0.0, 0.0);
        for (std::int32_t n = 1; n <= modes(); ++n) {
            // The diagonal is skipped because kappa_j^2 - kappa_n^2 would be zero there.
            if (n == j) continue;
            inner += h_term(n) * s.mode_amplitude(n, b) / ((kappa2 - s.mode_kappa_squared(n)) * s.mode_group_speed(n));
        }
        t1 += kappa / hj * inner;
        t2 += x / (kappa * group);
        t3 += ((s.nu_squared - kappa2) * h - nu) * x / (hj * group * kappa);
        t4 += kappa / (hj * (k2 + kappa2));
        t5 += (1.0 / l - nu - (f * s.mode_cos_hinge(j, b) + 1.0 - f) / (l * s.mode_cos(j))) / (hj * kappa);
    }
    // Five sums combine here: t1 to t3 with imaginary weights, t4 scaled by 2 D0 / c_g, and t5 by
    // k D / omega.
    return 2.0 * I * t1 - I * t2 + 0.5 * I * t3 - (2.0 * d0() / s.group_speed(b)) * t4 +
           (s.k * s.first_order_ratio(b) / s.omega) * t5;
}

Complex8 FB21MM() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double k = s.k, k2 = s.k_squared, nu2 = s.nu_squared;
    const double f = s.flap(b), l = s.below_hinge(b), area = s.double_profile_area(b);
    const double ec = s.cosh_ratio_hinge(b), eb = s.cosh_ratio_bottom(b), es = s.sinh_ratio_hinge(b);
    // w holds each mode's weight cos x_j (nu^2 + kappa_j^2) / (H_j kappa_j) once, at index j;
    // element 0 is unused. The double loop then reuses these weights instead of recomputing them
    // modes^2 times.
    std::vector<double> w(static_cast<std::size_t>(modes()) + 1, 0.0);
    for (std::int32_t j = 1; j <= modes(); ++j)
        w[static_cast<std::size_t>(j)] =
            s.mode_cos(j) * (nu2 + s.mode_kappa_squared(j)) / (h_term(j) * s.mode_kappa(j));

    Complex8 t1(0.0, 0.0), t2(0.0, 0.0), t4(0.0, 0.0), t6(0.0, 0.0);
    double t3 = 0.0, t5 = 0.0;
    for (std::int32_t j = 1; j <= modes(); ++j) {
        const double wj = w[static_cast<std::size_t>(j)];
        const double kj = s.mode_kappa(j), kj2 = s.mode_kappa_squared(j), cj = s.mode_cos(j), sj = s.mode_sin(j);
        const double chj = s.mode_cos_hinge(j, b), shj = s.mode_sin_hinge(j, b);
        const Complex8 xj = s.mode_amplitude(j, b);
        Complex8 inner1(0.0, 0.0), inner2(0.0, 0.0);
        for (std::int32_t n = 1; n <= modes(); ++n) {
            // The diagonal is skipped: gap would be zero.
            if (n == j) continue;
            const double kn = s.mode_kappa(n), kn2 = s.mode_kappa_squared(n), cn = s.mode_cos(n);
            const double chn = s.mode_cos_hinge(n, b), shn = s.mode_sin_hinge(n, b);
            const Complex8 xn = s.mode_amplitude(n, b);
            const double both = kj2 + kn2, gap = kj2 - kn2;
            const double weight = (2.0 * nu2 + both) * cj * cn - (1.0 - f) * both - f * both * chn * chj -
                                  2.0 * f * kn * kj * shn * shj;
            inner1 += kn2 * weight * xn / (cn * gap * gap);
            inner2 += (kn * shn * chj - kj * shj * chn) * kn * xn / (cn * gap);
        }
        t1 += wj * inner1;
        t2 += wj * inner2;
        const double plus = k2 + kj2;
        t3 += ((2.0 * nu2 + kj2 - k2) * cj + (1.0 - f) * (k2 - kj2) * eb + f * (k2 - kj2) * chj * ec +
               2.0 * f * k * kj * shj * es) *
              wj / (plus * plus);
        t4 += (((f - 1.0) - f * chj * chj) / l + kj2 * area + cj * cj * (1.0 / l - 2.0 * s.nu)) * wj * xj / cj;
        t5 += (cj * (k - nu2 / k) - f * (k * chj * ec + kj * shj * es - k * eb) - k * eb) * wj / plus;
        t6 += (sj * sj - f * shj * shj) * wj * xj / cj;
    }
    // Every sum except t4 is scaled by 1 / l, and l = h - hinge level must be nonzero.
    return (2.0 / l) * (t1 + f * t2) - (2.0 * k2 / l) * t3 + 0.5 * t4 - (2.0 * k / l) * t5 + (1.0 / l) * t6;
}

Complex8 FZETA22B() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double t = s.tanh_kh(b);
    Complex8 sum(0.0, 0.0);
    for (std::int32_t j = 1; j <= modes(); ++j) {
        // e = cos x_j / tanh kh + i sin x_j; in deep water the board values set tanh_kh to 1.
        const Complex8 e(s.mode_cos(j) / t, s.mode_sin(j));
        sum += e * single_mode_quotient(j, b);
    }
    return -sum;
}

Complex8 FZETA22C() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    Complex8 sum(0.0, 0.0);
    // Unlike pair_terms, this runs over every ordered pair: (1,2) and (2,1) both enter, and each
    // diagonal pair enters once.
    for (std::int32_t j = 1; j <= modes(); ++j)
        for (std::int32_t n = 1; n <= modes(); ++n)
            sum += std::cos(s.mode_root(j) + s.mode_root(n)) *
                   (-I * gamma_pair(j, n) * s.mode_amplitude(j, b) * s.mode_amplitude(n, b));
    return (s.omega / (16.0 * s.nu_squared)) * sum;
}

Complex8 FZETA22D(const Complex8& fz) {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    const double q = s.omega * s.k * s.first_order_ratio(b) / (8.0 * s.nu_squared);
    const double f = s.flap(b), l = s.below_hinge(b);
    // The pairs depend only on the board, so they are built once here and shared by every m;
    // FDM2QA rebuilds them on each call.
    const std::vector<PairTerm> pairs = pair_terms(b);
    Complex8 sum(0.0, 0.0);
    for (std::int32_t m = 1; m <= modes(); ++m) {
        const double c2 = s.mode_cos_2f(m);
        // w = ((1/l - 4 nu) cos - (1 - f + f cos at hinge) / l) / K_m^2 multiplies the board's
        // factor FZ.
        const double w = ((1.0 / l - 4.0 * s.nu) * c2 - (1.0 - f + f * s.mode_cos_hinge_2f(m, b)) / l) /
                         s.mode_kappa_2f_squared(m);
        // Each mode's term is divided by h K_m + sin x_m cos x_m, the values at twice the
        // frequency.
        sum += c2 * (2.0 * I * s.omega * w * fz + dm2qa(m, q, pairs)) /
               (s.depth * s.mode_kappa_2f(m) + s.mode_sin_2f(m) * c2);
    }
    return sum;
}

// Builds the pair terms afresh on each call, so each call costs one pass over all modes^2 pairs.
Complex8 FDM2QA(std::int32_t m, double q) { return dm2qa(m, q, pair_terms(GENERATION_STATE.current_board)); }

Complex8 FDZ11DX0() {
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::int32_t b = GENERATION_STATE.current_board;
    Complex8 sum(0.0, 0.0);
    for (std::int32_t j = 1; j <= modes(); ++j) sum += s.mode_kappa(j) * s.mode_amplitude(j, b);
    // 0.5 (i k - sum kappa_j X_j); the zeta22e set-up builds its u from the same sum.
    return 0.5 * (I * s.k - sum);
}

}  // namespace ruvo
