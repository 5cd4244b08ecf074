// The correction of a series: the envelope about the reference frequency rebuilt with the
// first-order factor gives every component times the board's transfer, a quarter period ahead of
// the wave (the board's velocity in phase with the wave at the board); the second-order terms and
// the eta series in closed form; the running integral and the time derivative of the envelope;
// the low cut of the chain.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generation/corrections.hpp"
#include "Ruvogen/failure.hpp"
#include "generation/second_order_setup.hpp"
#include "generation_test_env.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

struct Component {
    std::int32_t k;   // spectral component (frequency (k - 1) df)
    double amplitude;
    double phase;     // rad
};

class Corrections : public GenerationRun {
protected:
    static constexpr std::int32_t N = 64;

    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec piston;
        set_board(1, piston);
        GENERATION_STATE.current_board = 1;
        GENERATION_STATE.progress_prefix = "PADDLE";
        GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);
        eta_.allocate(1);
    }

    // The coefficients of the components, as FOURIER leaves a series: X_k for Re(X_k e^(i omega t)).
    static std::vector<float> spectrum(const std::vector<Component>& components) {
        std::vector<float> x(2 * N + 2, 0.0f);
        for (const Component& c : components) {
            x[static_cast<std::size_t>(2 * c.k - 2)] = static_cast<float>(c.amplitude * std::cos(c.phase));
            x[static_cast<std::size_t>(2 * c.k - 1)] = static_cast<float>(c.amplitude * std::sin(c.phase));
        }
        return x;
    }

    FArray1<float> eta_;
};

TEST_F(Corrections, EveryComponentTimesTheTransferAQuarterPeriodAhead) {
    const std::int32_t m = 9;
    const float reference = static_cast<float>(m - 1) * GRID_DATA.df;
    const std::vector<Component> components = {{m, 0.04, 0.3}, {m + 3, 0.02, -1.2}, {m - 4, 0.01, 2.0}};
    std::vector<float> x = spectrum(components);
    x[0] = 0.5f;   // the mean level and the Nyquist component take no part
    x[2 * N] = 0.3f;
    CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series");

    // One transfer for all: the factor of the reference frequency.
    const double transfer = piston_transfer(reference, DIRECTIVE_DATA.depth);
    for (std::int32_t i = 1; i <= 2 * N; ++i) {
        const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
        double expected = 0.0;
        for (const Component& c : components)
            expected += transfer * c.amplitude * std::sin(2 * PI * (c.k - 1) * GRID_DATA.df * t + c.phase);
        EXPECT_NEAR(x[static_cast<std::size_t>(i - 1)], expected, 2e-6) << "sample " << i;
    }
    EXPECT_EQ(bytes_, 0) << "the work arrays are released again";
}

// The reference component of a frequency on the grid is that component's index less one: the one
// a step below; the set-up of the run is made at its first call only.
TEST_F(Corrections, TheGeneralSetUpOncePerRun) {
    const float reference = 7.0f * GRID_DATA.df;
    std::vector<float> x = spectrum({{8, 0.01, 0.0}});
    CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series");
    EXPECT_EQ(CORRECTION_STATE.reference_index, 7);
    EXPECT_FLOAT_EQ(static_cast<float>(SECOND_ORDER_DATA.frequency), reference);

    x = spectrum({{8, 0.01, 0.0}});
    CORRECTIONS(x.data(), 2 * N + 2, N, 2.0f * reference, bytes_, eta_, 1, false, "series");
    EXPECT_FLOAT_EQ(static_cast<float>(SECOND_ORDER_DATA.frequency), reference) << "the first call fixes it";
}

TEST_F(Corrections, TheLowCutCount) {
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.01f, 100), 2);   // 0 and 0.01 Hz go, 0.02 Hz stays
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.03f, 100), 1);   // only the mean level
    EXPECT_EQ(LOW_CUT_COUNT(LOW_CUT_FREQUENCY, 0.001f, 10), 11);  // never beyond the Nyquist component
}

// The chain removes every component below 0.02 Hz; a component on 0.02 Hz stays.
TEST_F(Corrections, TheChainCutsTheLowestFrequencies) {
    GRID_DATA.dt = 0.5f;
    GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);   // 1/64 Hz: component 2 lies below 0.02 Hz
    FArray2<float> signal(2 * N + 2, 2);
    const std::vector<float> x = spectrum({{2, 0.01, 0.0}, {10, 0.02, 0.5}});
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
    FArray2<float> unused;
    T_ETA(1, signal, "signal", eta_, false, {N, 9.0f * GRID_DATA.df, GRID_DATA.df, 0.0f}, {unused, unused}, bytes_);
    or_stop(FOURIER(signal.column(2), 2 * N + 2, N, TIME_TO_FREQUENCY, "check", "TEST"));
    EXPECT_NEAR(std::hypot(signal(3, 2), signal(4, 2)), 0.0, 1e-7);
    EXPECT_GT(std::hypot(signal(19, 2), signal(20, 2)), 0.01);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.str(), "PADDLE Move");
}

// The words of the chain stand behind the caller's text, cut at the 40 characters of the prefix.
TEST_F(Corrections, TheStepWordIsCutAtTheEndOfThePrefix) {
    FArray2<float> signal(2 * N + 2, 2);
    const std::vector<float> x = spectrum({{10, 0.02, 0.5}});
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
    GENERATION_STATE.progress_prefix = std::string(38, 'P');
    FArray2<float> unused;
    T_ETA(1, signal, "signal", eta_, false, {N, 9.0f * GRID_DATA.df, GRID_DATA.df, 0.0f}, {unused, unused}, bytes_);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.str(), std::string(38, 'P') + " M");
}

// The leapfrog integral of the subharmonic term is exact for a D linear in time, on the odd and on
// the even samples alike.
TEST(LeapfrogIntegral, ExactForALinearD) {
    constexpr std::int64_t COUNT = 101;
    constexpr double DT = 0.05, A = 0.7, B = -2.3;
    std::vector<double> d(COUNT), integral(COUNT);
    for (std::int64_t i = 0; i < COUNT; ++i) d[static_cast<std::size_t>(i)] = A + B * static_cast<double>(i) * DT;
    LEAPFROG_INTEGRAL(d.data(), COUNT, DT, integral.data());
    for (std::int64_t i = 0; i < COUNT; ++i) {
        const double t = static_cast<double>(i) * DT;
        EXPECT_NEAR(integral[static_cast<std::size_t>(i)], A * t + 0.5 * B * t * t, 1e-13) << i;
    }
}

// The leapfrog integral goes over the odd and the even samples side by side: every value is that
// of the recurrence worked sample by sample, bit for bit, for every length.
TEST(LeapfrogIntegral, TheRecurrenceSampleBySample) {
    std::mt19937_64 random(41);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (std::int64_t count = 0; count <= 12; ++count) {
        std::vector<double> d(static_cast<std::size_t>(count) + 1), integral(static_cast<std::size_t>(count) + 1, -7.0);
        for (double& v : d) v = value(random);
        const double dt = 0.04;
        std::vector<double> expected(integral.size(), -7.0);
        double previous = 0.0, last = 0.0;
        for (std::int64_t i = 1; i <= count; ++i) {
            double v = 0.0;
            if (i == 2) v = (d[1] + d[0]) * 0.25;
            else if (i >= 3) v = d[static_cast<std::size_t>(i - 2)] + previous;
            previous = last;
            last = v;
            expected[static_cast<std::size_t>(i - 1)] = v * 2.0 * dt;
        }
        LEAPFROG_INTEGRAL(d.data(), count, dt, integral.data());
        for (std::size_t i = 0; i < integral.size(); ++i)
            EXPECT_EQ(std::memcmp(&integral[i], &expected[i], sizeof(double)), 0) << count << " samples, sample " << i;
    }
}

// The time derivative of the envelope uses the neighbouring samples whatever the record length: a
// 20 s group in a 900 s record at 0.05 s (where a step of the reference component's index, 450
// samples at 0.5 Hz, would give a tenth of the derivative with its sign reversed) comes out to
// the accuracy of the central difference, the ends included.
TEST(TimeDerivative, NeighbouringSamplesForEveryRecordLength) {
    constexpr std::int64_t COUNT = 18000;
    constexpr double DT = 0.05, SIGMA = 5.0, BETA = 0.3;
    auto at = [](double t, double t0) {
        const double u = (t - t0) / SIGMA;
        const Complex8 x = std::exp(-u * u) * std::polar(1.0, BETA * t);
        return std::pair{x, x * Complex8(-2.0 * u / SIGMA, BETA)};
    };
    for (double t0 : {450.0, 2.0, 898.0}) {   // the group in the middle and at either end
        std::vector<Complex8> x(COUNT), d(COUNT);
        for (std::int64_t i = 0; i < COUNT; ++i) x[static_cast<std::size_t>(i)] = at(static_cast<double>(i) * DT, t0).first;
        TIME_DERIVATIVE(x.data(), COUNT, DT, d.data());
        double worst = 0.0;
        for (std::int64_t i = 0; i < COUNT; ++i) {
            const Complex8 exact = at(static_cast<double>(i) * DT, t0).second;
            worst = std::max(worst, std::abs(d[static_cast<std::size_t>(i)] - exact));
        }
        EXPECT_LT(worst, 2e-3 * std::sqrt(2.0 / SIGMA / SIGMA + BETA * BETA)) << "group at " << t0;
    }
    // The one-sided ends are exact for a quadratic.
    std::vector<Complex8> x(5), d(5);
    for (std::size_t i = 0; i < 5; ++i) x[i] = Complex8(std::pow(0.1 * static_cast<double>(i), 2), 1.0);
    TIME_DERIVATIVE(x.data(), 5, 0.1, d.data());
    EXPECT_NEAR(d[0].real(), 0.0, 1e-12);
    EXPECT_NEAR(d[4].real(), 0.8, 1e-12);
    EXPECT_NEAR(d[2].real(), 0.4, 1e-12);
}

// Two components about the reference frequency, corrected to second order: the movement is the
// first-order movement, the subharmonic term Gs times the integral of |A|^2 less its mean (at the
// difference frequency), the superharmonic term 2 Re[F22 B^2] and the second-order first harmonic
// 2 Re[F21 th10 F1 B], each worked out here from the two components in closed form; the eta
// series likewise from the elevation factors, with the envelope's time derivative.
class SecondOrderCorrections : public Corrections {
protected:
    void SetUp() override {
        Corrections::SetUp();
        DIRECTIVE_DATA.second_order = true;
        DIRECTIVE_DATA.second_order_modes = 40;
        eta_.allocate(2 * N + 2);
    }

    // B(t) = sum a_j e^(-i (omega_j t + phase_j)) and its parts.
    struct Closed {
        std::vector<Component> components;
        double omega;   // reference, rad/s
        Complex8 b(double t) const {
            Complex8 sum(0.0, 0.0);
            for (const Component& c : components) sum += c.amplitude * std::polar(1.0, -(w(c) * t + c.phase));
            return sum;
        }
        Complex8 envelope(double t) const { return b(t) * std::polar(1.0, omega * t); }
        Complex8 envelope_derivative(double t) const {
            Complex8 sum(0.0, 0.0);
            for (const Component& c : components)
                sum += Complex8(0.0, -(w(c) - omega)) * c.amplitude * std::polar(1.0, -((w(c) - omega) * t + c.phase));
            return sum;
        }
        // |A|^2 less its mean, and its integral less the integral's mean.
        double d(double t) const {
            const Component &p = components[0], &q = components[1];
            return 2.0 * p.amplitude * q.amplitude * std::cos((w(q) - w(p)) * t + q.phase - p.phase);
        }
        double integral(double t) const {
            const Component &p = components[0], &q = components[1];
            return 2.0 * p.amplitude * q.amplitude * std::sin((w(q) - w(p)) * t + q.phase - p.phase) / (w(q) - w(p));
        }
        static double w(const Component& c) { return 2.0 * PI * (c.k - 1) * static_cast<double>(GRID_DATA.df); }
    };
};

TEST_F(SecondOrderCorrections, MovementAndEtaInClosedForm) {
    const std::vector<Component> components = {{5, 0.03, 0.4}, {7, 0.02, -1.1}};
    const float reference = 5.0f * GRID_DATA.df;
    std::vector<float> x = spectrum(components);
    std::vector<float> elevation = x;
    CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series");
    CORRECTIONS(elevation.data(), 2 * N + 2, N, reference, bytes_, eta_, 2 * N + 2, true, "elevation");
    EXPECT_EQ(bytes_, 0) << "the work arrays are released again";

    const SecondOrderData& s = SECOND_ORDER_DATA;
    const Closed closed{components, s.omega};
    const Complex8 f1 = s.first_order_factor(1), f21 = s.fac21_total(1), f22 = s.fac22_total(1);
    const double gs = s.subharmonic_factor(1);
    double worst_movement = 0.0, worst_eta = 0.0;
    for (std::int32_t i = 1; i <= 2 * N; ++i) {
        const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
        const Complex8 b = closed.b(t), a = closed.envelope(t), e = std::polar(1.0, -s.omega * t);
        const double th10 = gs * closed.integral(t);
        const double movement = th10 + 2.0 * (f22 * b * b).real() + 2.0 * (f1 * b).real() + 2.0 * (f21 * th10 * f1 * b).real();
        worst_movement = std::max(worst_movement, std::fabs(x[static_cast<std::size_t>(i - 1)] - movement));

        const Complex8 da = closed.envelope_derivative(t);
        const Complex8 second = s.b21t21(1) * f21 * th10 * f1 * a + th10 * s.b21mm(1) * a + s.b21mt(1) * da;
        const Complex8 w = 0.5 * s.a21(1) * f1 * da + 0.5 * second + s.zeta21(1) * da + s.eta11(1) * a;
        const double eta = (s.subharmonic_a - s.subharmonic_c) * closed.d(t) + 2.0 * (s.zeta22(1) * b * b).real() +
                           2.0 * (w * e).real() + 2.0 * (f1 * s.dz11dx0(1) * b * b).real();
        worst_eta = std::max(worst_eta, std::fabs(eta_(i) - eta));
    }
    EXPECT_LT(worst_movement, 2e-6);
    // The derivative terms (about 0.02) carry the central difference's error, (dw dt)^2 / 6 = 4e-4.
    EXPECT_LT(worst_eta, 2e-5);
}

// The movement of an oblique wave, which carries cos(theta) of the perpendicular one: the
// subharmonic term is divided by cos(theta), so that the board supplies the bound long wave's mass
// flux normal to it; the near-peak (F21) and the superharmonic terms stay as they are. A cosine
// below 1E-3 leaves the movement as it is at 0 degrees.
TEST_F(SecondOrderCorrections, AnObliqueMovementDividesOnlyItsSubharmonicTerm) {
    const std::vector<Component> components = {{5, 0.03, 0.4}, {7, 0.02, -1.1}};
    const float reference = 5.0f * GRID_DATA.df;
    auto corrected = [&](float angle) {
        std::vector<float> x = spectrum(components);
        CORRECTIONS(x.data(), 2 * N + 2, N, reference, bytes_, eta_, 1, false, "series", angle);
        return x;
    };
    const std::vector<float> perpendicular = corrected(0.0f);
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const Closed closed{components, s.omega};
    const Complex8 f1 = s.first_order_factor(1), f21 = s.fac21_total(1), f22 = s.fac22_total(1);
    for (const double angle : {30.0, -60.0}) {
        SCOPED_TRACE(angle);
        const std::vector<float> x = corrected(static_cast<float>(angle));
        const double cosine = std::cos(angle * PI / 180.0);
        double worst = 0.0, moved = 0.0;
        for (std::int32_t i = 1; i <= 2 * N; ++i) {
            const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
            const Complex8 b = closed.b(t);
            const double th10 = s.subharmonic_factor(1) * closed.integral(t);
            const double movement = th10 / cosine + 2.0 * (f22 * b * b).real() + 2.0 * (f1 * b).real() +
                                    2.0 * (f21 * th10 * f1 * b).real();
            const auto at = static_cast<std::size_t>(i - 1);
            worst = std::max(worst, std::fabs(x[at] - movement));
            moved = std::max(moved, static_cast<double>(std::fabs(x[at] - perpendicular[at])));
        }
        EXPECT_LT(worst, 2e-6);
        EXPECT_GT(moved, 1e-5) << "the subharmonic term changes";
    }
    EXPECT_EQ(corrected(89.97f), perpendicular);
}

// The second-order terms keep to the board's band: a difference frequency on the facility's
// minimum frequency stays, one below it goes (and with it the sidebands that the subharmonic term
// makes through F21); every sum frequency up to the board's maximum frequency stays, one on it (or
// below it by less than a ten-thousandth of a step, rounding) included, with the superharmonic
// stroke 2 |F22| a_i a_j (twice that for two components), and every one above it goes.
TEST_F(SecondOrderCorrections, TheSecondOrderTermsKeepToTheBoardsBand) {
    // f1 = 4 df and f2 = 7 df: the difference at 3 df, the sums at 8, 11 and 14 df.
    const std::vector<Component> components = {{5, 0.03, 0.4}, {8, 0.02, -1.1}};
    const float df = GRID_DATA.df;
    FACILITY_DATA.min_frequency = 3.0 * df;   // the difference frequency itself stays
    std::vector<float> x;
    auto modulus = [&x](std::int32_t k) {
        return std::hypot(x[static_cast<std::size_t>(2 * k - 2)], x[static_cast<std::size_t>(2 * k - 1)]);
    };
    auto correct = [&] {
        x = spectrum(components);
        CORRECTIONS(x.data(), 2 * N + 2, N, 5.0f * df, bytes_, eta_, 1, false, "series");
        REMOVE_VARIABLE("check");
        or_stop(FOURIER(x.data(), 2 * N + 2, N, TIME_TO_FREQUENCY, "check", "TEST"));
    };

    struct Sum {
        std::int32_t k;   // the component of the sum frequency
        double stroke;    // the superharmonic stroke there, per |F22|
    };
    const double a1 = components[0].amplitude, a2 = components[1].amplitude;
    const Sum sums[] = {{9, 2.0 * a1 * a1}, {12, 4.0 * a1 * a2}, {15, 2.0 * a2 * a2}};
    struct Edge {
        float maximum;
        std::int32_t kept;   // the sums that stay, from the lowest
    };
    for (const Edge& edge : {Edge{8.0f * df, 1}, Edge{9.0f * df, 1}, Edge{10.99f * df, 1}, Edge{11.0f * df, 2},
                             Edge{14.0f * df - 0.00005f * df, 3}, Edge{14.0f * df - 0.0002f * df, 2},
                             Edge{14.0f * df, 3}, Edge{7.99f * df, 0}}) {
        SCOPED_TRACE("maximum " + std::to_string(edge.maximum / df) + " df");
        BOARD_DATA.max_frequency(1) = edge.maximum;
        correct();
        EXPECT_GT(modulus(4), 1e-4) << "the difference frequency, on the minimum frequency";
        const double f22 = std::abs(SECOND_ORDER_DATA.fac22_total(1));
        for (std::int32_t s = 0; s < 3; ++s) {
            const Sum& sum = sums[s];
            if (s < edge.kept) EXPECT_NEAR(modulus(sum.k), f22 * sum.stroke, 1e-5 * f22 * sum.stroke) << sum.k;
            else EXPECT_LT(modulus(sum.k), 1e-8) << sum.k;
        }
    }

    BOARD_DATA.max_frequency(1) = 9.0f * df;
    FACILITY_DATA.min_frequency = 3.5 * df;
    correct();
    // The subharmonic term gone, so are its sidebands: the first-order components and 2 f1 are all.
    for (std::int32_t k = 1; k <= N; ++k) {
        if (k == 5 || k == 8 || k == 9) continue;
        EXPECT_LT(modulus(k), 1e-7) << k;
    }
}

// The first component the high cut removes, on the coarse grids of regular waves (a series of one
// period: a step of 0.83 Hz at 1.2 s) as on fine ones: the last component kept lies on or below
// the maximum (a ten-thousandth of a step above it counts as on it: rounding), the first removed
// above it, whatever the rounding of the maximum over the step; the index stays within 1 .. n + 1.
TEST(HighCut, TheLastComponentKeptLiesOnOrBelowTheMaximum) {
    struct Case {
        float maximum, df;
        std::int32_t n, first_removed;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {2.0f, 1.0f / 1.2f, 30, 4},       // 1.67 Hz stays, 2.5 Hz goes
        {1.662f, 1.0f / 1.2f, 30, 3},     // 1.67 Hz goes
        {2.0f, 0.02f, 1000, 102},         // 2 Hz stays (100 df, in single precision just below 2)
        {2.0f, 0.1f, 100, 22},            // 20 df lies above 2 Hz, by less than the margin: it stays
        {2.5f, 1.0f / 600.0f, 7500, 1502},  // the 2.5 Hz of a 10-minute series, 1500 df, stays
        {2.0f, 1.0f, 25, 4},              // 2 Hz on the maximum, on the coarsest grid
        {2.0f, 1.0f / 1.01f, 25, 4},
        {1.9999f, 1.0f, 25, 3},           // a ten-thousandth of a step below 2 Hz: 2 Hz goes
        {1.99995f, 1.0f, 25, 4},          // half a ten-thousandth: 2 Hz stays
        {0.0f, 0.5f, 10, 2},              // the mean level alone
        {0.4f, 0.5f, 10, 2},
        {-1.0f, 0.5f, 10, 1},             // nothing
        {4.5f, 0.5f, 10, 11},             // component n on the maximum: nothing goes
        {4.49f, 0.5f, 10, 10},            // component n goes
        {5.0f, 0.5f, 10, 11},             // the Nyquist component n + 1 is never touched
        {1.0E30f, 0.5f, 10, 11},
        {inf, 0.5f, 10, 11},
        {-inf, 0.5f, 10, 1},
        {nan, 0.5f, 10, 1},
        {2.0f, 0.0f, 10, 1},
        {2.0f, nan, 10, 1},
        {2.0f, 1.0E-30f, 2'000'000'000, 2'000'000'001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("maximum " + std::to_string(c.maximum) + ", df " + std::to_string(c.df) + ", n " +
                     std::to_string(c.n));
        EXPECT_EQ(HIGH_CUT_FIRST(c.maximum, c.df, c.n), c.first_removed);
    }

    // Regular waves of 0.50 to 5.00 s in series of one to three periods at a board's maximum of
    // 2 Hz: the second harmonic (component 2m + 1 of a series of m periods) stays from 1.00 s on.
    for (std::int32_t hundredths = 50; hundredths <= 500; ++hundredths)
        for (std::int32_t m = 1; m <= 3; ++m) {
            const float df = 1.0f / (static_cast<float>(m) * static_cast<float>(hundredths) * 0.01f);
            const bool kept = HIGH_CUT_FIRST(2.0f, df, 1000) > 2 * m + 1;
            EXPECT_EQ(kept, hundredths >= 100) << "period " << hundredths << " / 100 s, " << m << " periods";
        }
}

// Without second order the eta series is the first-order elevation at the board, 2 Re[E1 B].
TEST_F(Corrections, TheFirstOrderEtaSeries) {
    DIRECTIVE_DATA.second_order_modes = 20;
    eta_.allocate(2 * N + 2);
    const std::vector<Component> components = {{9, 0.04, 0.3}, {12, 0.02, -1.2}};
    std::vector<float> x = spectrum(components);
    CORRECTIONS(x.data(), 2 * N + 2, N, 8.0f * GRID_DATA.df, bytes_, eta_, 2 * N + 2, true, "elevation");
    const Complex8 e1 = SECOND_ORDER_DATA.eta11(1);
    EXPECT_EQ(e1.real(), 0.5);
    for (std::int32_t i = 1; i <= 2 * N; ++i) {
        const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
        Complex8 b(0.0, 0.0);
        for (const Component& c : components)
            b += c.amplitude * std::polar(1.0, -(2 * PI * (c.k - 1) * GRID_DATA.df * t + c.phase));
        EXPECT_NEAR(eta_(i), 2.0 * (e1 * b).real(), 2e-7) << i;
    }
    EXPECT_EQ(bytes_, 0);
}

// The chain's per-sample arithmetic goes two samples at a time with plain complex products; the
// corrected series and the eta series are those of the chain with std::complex products throughout,
// bit for bit, worked out here step by step after the set-ups of a first call.
class ChainArithmetic : public SecondOrderCorrections {
protected:
    struct Series {
        std::vector<float> values, eta;
        std::vector<Complex8> envelope, first_order;   // with second order: A and F1 A
    };

    // A spectrum of random components 2 .. N (the mean level and the Nyquist component empty).
    static std::vector<float> random_spectrum(std::mt19937& random) {
        std::uniform_real_distribution<double> amplitude(0.0, 0.02), phase(-PI, PI);
        std::vector<Component> components;
        for (std::int32_t k = 2; k <= N; ++k) components.push_back({k, amplitude(random), phase(random)});
        return spectrum(components);
    }

    static std::vector<float> fourier(std::vector<float> x, bool to_time) {
        or_stop(FOURIER(x.data(), 2 * N + 2, N, to_time ? FREQUENCY_TO_TIME : TIME_TO_FREQUENCY, "reference", "TEST"));
        REMOVE_VARIABLE("reference");
        return x;
    }

    // Components outside the board's band removed, as the chain does it to its second-order series:
    // those of the low cut, and every one up to N whose frequency lies above the board's maximum
    // frequency by more than the margin (the fixture's maximum, 5 Hz, lies on component 33).
    static std::vector<float> band_limited(const std::vector<float>& series) {
        std::vector<float> x = fourier(series, false);
        const double df = GRID_DATA.df;
        std::int32_t ncut = 0;
        if (FACILITY_DATA.min_frequency > 1.0E-10) ncut = LOW_CUT_COUNT(FACILITY_DATA.min_frequency, GRID_DATA.df, N);
        const double highest = BOARD_DATA.max_frequency(1) + GRID_EDGE_MARGIN * df;
        auto remove = [&x](std::int32_t k) {
            x[static_cast<std::size_t>(2 * k - 2)] = x[static_cast<std::size_t>(2 * k - 1)] = 0.0f;
        };
        for (std::int32_t k = 1; k <= ncut; ++k) remove(k);
        for (std::int32_t k = 1; k <= N; ++k)
            if (static_cast<double>(k - 1) * df > highest) remove(k);
        return fourier(x, true);
    }

    // The chain of the spectral series X with std::complex arithmetic, as CORRECTIONS computes it.
    static Series library_chain(const std::vector<float>& x, bool with_eta, double flux_cosine) {
        constexpr std::size_t COUNT = 2 * N;
        const SecondOrderData& so = SECOND_ORDER_DATA;
        const CorrectionState& state = CORRECTION_STATE;
        const Complex8 f1 = so.first_order_factor(1);
        std::vector<float> y(2 * N + 2, 0.0f), q(2 * N + 2, 0.0f);
        for (std::size_t k = 2; k <= static_cast<std::size_t>(N); ++k) {
            y[2 * k - 2] = x[2 * k - 2];
            y[2 * k - 1] = x[2 * k - 1];
            q[2 * k - 2] = -x[2 * k - 1];
            q[2 * k - 1] = x[2 * k - 2];
        }
        y = fourier(y, true);
        q = fourier(q, true);
        std::vector<Complex8> a(COUNT);
        for (std::size_t i = 0; i < COUNT; ++i) a[i] = Complex8(y[i], q[i]) * state.envelope_turn[i];
        const std::vector<Complex8>& e = state.carrier;
        Series out{std::vector<float>(COUNT), std::vector<float>(COUNT), {}, {}};
        if (!DIRECTIVE_DATA.second_order) {
            for (std::size_t i = 0; i < COUNT; ++i) {
                const Complex8 wave = a[i] * e[i];
                out.values[i] = static_cast<float>(2.0 * (f1 * wave).real());
                out.eta[i] = static_cast<float>(2.0 * (so.eta11(1) * wave).real());
            }
            return out;
        }
        out.envelope = a;
        double squares = 0.0;
        for (std::size_t i = 0; i < COUNT; ++i) squares += std::norm(a[i]);
        const double m = squares / static_cast<double>(COUNT);
        std::vector<double> d(COUNT), integral(COUNT);
        for (std::size_t i = 0; i < COUNT; ++i) d[i] = std::norm(a[i]) - m;
        LEAPFROG_INTEGRAL(d.data(), COUNT, state.saved_dt, integral.data());
        std::vector<float> t10(2 * N + 2), t22(2 * N + 2), e20(2 * N + 2);
        std::vector<Complex8> t11(COUNT), dadt(COUNT), dt11dt(COUNT);
        for (std::size_t i = 0; i < COUNT; ++i) {
            const Complex8 wave = a[i] * e[i];
            t10[i] = static_cast<float>(integral[i] * so.subharmonic_factor(1));
            t22[i] = static_cast<float>(2.0 * (so.fac22_total(1) * wave * wave).real());
            t11[i] = f1 * a[i];
            e20[i] = static_cast<float>(so.subharmonic_a * d[i] - so.subharmonic_b * m - so.subharmonic_c * (d[i] + m));
        }
        t10 = band_limited(t10);
        t22 = band_limited(t22);
        e20 = band_limited(e20);
        TIME_DERIVATIVE(a.data(), COUNT, state.saved_dt, dadt.data());
        TIME_DERIVATIVE(t11.data(), COUNT, state.saved_dt, dt11dt.data());
        const Complex8 f21 = so.fac21_total(1);
        for (std::size_t i = 0; i < COUNT; ++i) {
            const double th10 = t10[i];
            const Complex8 p = f1 * a[i];
            const double flux = flux_cosine == 1.0 ? th10 : th10 / flux_cosine;
            out.values[i] = static_cast<float>(flux + static_cast<double>(t22[i]) + 2.0 * (p * e[i]).real() +
                                               2.0 * (f21 * th10 * p * e[i]).real());
            const Complex8 correction =
                so.b21t21(1) * f21 * th10 * p + th10 * so.b21mm(1) * a[i] + so.b21mt(1) * dadt[i];
            const Complex8 wv =
                0.5 * so.a21(1) * dt11dt[i] + 0.5 * correction + so.zeta21(1) * dadt[i] + so.eta11(1) * a[i];
            const Complex8 squared = so.zeta22(1) * a[i] * a[i] * e[i] * e[i];
            const Complex8 slope = f1 * so.dz11dx0(1) * a[i] * a[i] * e[i] * e[i];
            out.eta[i] = static_cast<float>(static_cast<double>(e20[i]) + 2.0 * squared.real() +
                                            2.0 * (wv * e[i]).real() + 2.0 * slope.real());
        }
        if (with_eta) out.first_order = t11;
        else out.eta.clear();
        return out;
    }

    // CORRECTIONS of X (with the eta series), with the wave angle ANGLE.
    Series chain(const std::vector<float>& x, bool with_eta, float angle = 0.0f) {
        Series out{x, {}, {}, {}};
        CORRECTIONS(out.values.data(), 2 * N + 2, N, reference(), bytes_, eta_, 2 * N + 2, with_eta, "series", angle);
        REMOVE_VARIABLE("series");
        out.values.resize(2 * N);
        if (with_eta) out.eta.assign(eta_.data(), eta_.data() + 2 * N);
        // The envelope and F1 A stay in the work arrays after they are given back.
        const CorrectionBuffers& w = CORRECTION_BUFFERS;
        if (DIRECTIVE_DATA.second_order) out.envelope.assign(w.Ay.data(), w.Ay.data() + 2 * N);
        if (DIRECTIVE_DATA.second_order && with_eta) out.first_order.assign(w.teta11.data(), w.teta11.data() + 2 * N);
        return out;
    }

    static std::uint32_t bits(float x) {
        std::uint32_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    }
    static std::uint64_t bits(double x) {
        std::uint64_t b;
        std::memcpy(&b, &x, sizeof b);
        return b;
    }
    static void expect_same(const std::vector<Complex8>& got, const std::vector<Complex8>& expected) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            ASSERT_EQ(bits(got[i].real()), bits(expected[i].real())) << "sample " << i;
            ASSERT_EQ(bits(got[i].imag()), bits(expected[i].imag())) << "sample " << i;
        }
    }
    // Bit for bit; where NANS_ALIKE, any NaN counts as any other.
    static void expect_same(const std::vector<float>& got, const std::vector<float>& expected,
                            bool nans_alike = false) {
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (nans_alike && std::isnan(got[i]) && std::isnan(expected[i])) continue;
            ASSERT_EQ(bits(got[i]), bits(expected[i]))
                << "sample " << i << ": " << got[i] << " against " << expected[i];
        }
    }

    // The reference frequency: component 9.
    static float reference() { return 8.0f * GRID_DATA.df; }
};

TEST_F(ChainArithmetic, TheLibrarysChainBitForBitOnRandomSeries) {
    std::mt19937 random(28);
    for (const bool second_order : {true, false}) {
        DIRECTIVE_DATA.second_order = second_order;
        CORRECTION_STATE = CorrectionState{};
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(std::string(second_order ? "second" : "first") + " order, round " + std::to_string(round));
            const std::vector<float> x = random_spectrum(random);
            const bool with_eta = round % 2 == 1;
            const float angle = round == 2 ? 30.0f : 0.0f;
            const Series got = chain(x, with_eta, angle);
            const double cosine = angle == 0.0f ? 1.0 : std::cos(angle * CONSTANTS.deg_to_rad);
            const Series expected = library_chain(x, with_eta, cosine);
            expect_same(got.values, expected.values);
            if (with_eta) expect_same(got.eta, expected.eta);
            expect_same(got.envelope, expected.envelope);
            expect_same(got.first_order, expected.first_order);
        }
    }
}

// A factor that is not finite (no run gives one) makes a plain product NaN + i NaN where the
// library recovers an infinite value: the chain then gives the library's values all the same.
TEST_F(ChainArithmetic, TheLibrarysValuesWhereAPlainProductComesOutNaN) {
    std::mt19937 random(5);
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (const bool second_order : {false, true}) {
        SCOPED_TRACE(second_order ? "second order" : "first order");
        DIRECTIVE_DATA.second_order = second_order;
        CORRECTION_STATE = CorrectionState{};
        const std::vector<float> x = random_spectrum(random);
        chain(x, true);   // the set-ups
        if (second_order) SECOND_ORDER_DATA.fac21_total(1) = Complex8(inf, nan);
        else SECOND_ORDER_DATA.first_order_factor(1) = Complex8(inf, nan);
        const Series got = chain(x, true);
        const Series expected = library_chain(x, true, 1.0);
        const auto infinite =
            std::count_if(expected.values.begin(), expected.values.end(), [](float v) { return std::isinf(v); });
        EXPECT_GT(infinite, 0) << "the library recovers infinite values";
        expect_same(got.values, expected.values, true);
        expect_same(got.eta, expected.eta, true);
    }
}

}  // namespace
}  // namespace ruvo::test
