// The first-order transfer of pistons and flaps against linear wavemaker theory (Dean and
// Dalrymple, Water Wave Mechanics, ch. 6), and the first-order factor and evanescent ratios of the
// correction set-up against the same theory.
//
// A board whose displacement at height z above the bottom is S/2 xi(z) (xi = 1 at the still-water
// level) makes a progressive wave of height
//     H / S = 4 k sinh(kh) I0 / (sinh 2kh + 2kh),     I0 = integral from 0 to h of xi(z) cosh(kz) dz,
// the projection of the board's profile on the progressive mode. The tests integrate the profile
// numerically, so they rest on the profile alone and not on any closed form of the program.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "generation/board_transfer.hpp"
#include "generation/second_order_setup.hpp"
#include "generation_test_env.hpp"
#include "model/generation_records.hpp"

namespace ruvo::test {
namespace {

using Profile = std::function<double(double)>;

// Composite Simpson rule over [a, b].
double integrate(const std::function<double(double)>& g, double a, double b, int intervals = 2000) {
    const double step = (b - a) / intervals;
    double sum = g(a) + g(b);
    for (int i = 1; i < intervals; ++i) sum += (i % 2 == 1 ? 4.0 : 2.0) * g(a + i * step);
    return sum * step / 3.0;
}

// The profile of a board hinged at HL above the bottom in depth H: linear from the hinge to 1 at
// the still-water level, 0 below the hinge (the whole column moves when HL < 0); a piston moves
// the whole column alike.
Profile profile(double h, double hl, bool piston) {
    if (piston) return [](double) { return 1.0; };
    return [h, hl](double z) { return z <= hl ? 0.0 : (z - hl) / (h - hl); };
}

// S / H of the profile at wave number K.
double stroke_per_height(const Profile& xi, double k, double h) {
    const double i0 = integrate([&](double z) { return xi(z) * std::cosh(k * z); }, 0.0, h);
    return (std::sinh(2.0 * k * h) + 2.0 * k * h) / (4.0 * k * std::sinh(k * h) * i0);
}

class Transfer : public GenerationRun {
protected:
    // BIESEL of a board hinged at HL (NOT_GIVEN: a piston) at the frequency of KH in depth H.
    float biesel(double kh, double h, float hl) {
        TRANSFER_DATA.reset();
        CORRECTION_STATE.reset();
        SECOND_ORDER_DATA.reset();
        BOARD_DATA.reset();
        DIRECTIVE_DATA.depth = static_cast<float>(h);
        BoardSpec board_shape;
        board_shape.hinge_level = hl;
        set_board(1, board_shape);
        return BIESEL(1, static_cast<float>(frequency_of(kh / h, h)));
    }
};

TEST_F(Transfer, PistonAndFlapsFollowLinearWavemakerTheory) {
    struct Case {
        const char* board;
        double h;
        double hl;   // m above the bottom; NaN for a piston
    };
    const Case cases[] = {{"piston", 1.0, NAN},          {"flap on the bottom", 1.0, 0.0},
                          {"flap hinged above the bottom", 2.0, 0.5}, {"flap hinged high", 1.0, 0.7},
                          {"flap hinged below the bottom", 1.0, -0.5}, {"flap hinged far below", 0.8, -3.0}};
    for (const Case& c : cases) {
        const bool piston = std::isnan(c.hl);
        for (double kh : {0.05, 0.3, 1.0, 2.5, 6.0}) {
            const double expected = stroke_per_height(profile(c.h, c.hl, piston), kh / c.h, c.h);
            const float got = biesel(kh, c.h, piston ? NOT_GIVEN : static_cast<float>(c.hl));
            EXPECT_NEAR(got, expected, 2e-5 * expected) << c.board << " at kh " << kh;
        }
    }
}

// The closed forms of Dean and Dalrymple for the piston and the bottom-hinged flap, and the values
// that the transfer has always given.
TEST_F(Transfer, ClosedFormsOfPistonAndBottomHingedFlap) {
    for (double kh : {0.1, 0.5, 1.0, 3.0, 8.0}) {
        const double piston = 2.0 * (std::cosh(2 * kh) - 1.0) / (std::sinh(2 * kh) + 2 * kh);
        const double flap = 4.0 * (std::sinh(kh) / kh) * (kh * std::sinh(kh) - std::cosh(kh) + 1.0) /
                            (std::sinh(2 * kh) + 2 * kh);
        EXPECT_NEAR(biesel(kh, 1.0, NOT_GIVEN), 1.0 / piston, 2e-5 / piston) << kh;
        EXPECT_NEAR(biesel(kh, 1.0, 0.0f), 1.0 / flap, 2e-5 / flap) << kh;
    }
    EXPECT_NEAR(biesel(1.0, 1.0, NOT_GIVEN), 1.01855, 1e-5);
    EXPECT_NEAR(biesel(0.5, 1.0, NOT_GIVEN), 2.00265, 1e-5);
    EXPECT_NEAR(biesel(3.0, 1.0, NOT_GIVEN), 0.51743, 1e-5);
    EXPECT_NEAR(biesel(1.0, 1.0, 0.0f), 1.89363, 1e-5);
    EXPECT_NEAR(biesel(2.0, 1.0, 0.0f), 0.96039, 1e-5);
    EXPECT_NEAR(biesel(1.0, 1.0, 0.5f), 3.47670, 1e-5);
    EXPECT_NEAR(biesel(4.0, 2.0, 0.5f), 0.73403, 1e-5);
}

// Shallow water: the piston makes a wave of height kh S, the bottom-hinged flap half that; deep
// water: the piston makes a wave twice the stroke, a flap with its hinge at depth d twice the stroke
// less the share 1 / (kd) that its narrowing profile loses; beyond kh = 700 the transfer is exactly 0.5.
TEST_F(Transfer, ShallowAndDeepLimits) {
    const double kh = 0.002;
    EXPECT_NEAR(biesel(kh, 1.0, NOT_GIVEN) * kh, 1.0, 1e-3);
    EXPECT_NEAR(biesel(kh, 1.0, 0.0f) * kh, 2.0, 2e-3);
    EXPECT_NEAR(biesel(30.0, 1.0, NOT_GIVEN), 0.5, 1e-6);
    EXPECT_NEAR(biesel(30.0, 1.0, 0.3f), 0.5 / (1.0 - 1.0 / (30.0 * 0.7)), 1e-6);
    for (float hl : {NOT_GIVEN, 0.0f, 0.4f, -2.0f}) EXPECT_EQ(biesel(800.0, 1.0, hl), 0.5f) << hl;
}

// A hinge below the bottom: the whole column moves, linearly from (d - h) / d at the bottom to 1 at
// the still-water level. It joins the bottom-hinged flap at level 0 and tends to the piston as the
// hinge goes far below.
TEST_F(Transfer, AHingeBelowTheBottomJoinsTheFlapAndTendsToThePiston) {
    for (double kh : {0.2, 1.0, 3.0}) {
        const float at_bottom = biesel(kh, 1.0, 0.0f);
        EXPECT_NEAR(biesel(kh, 1.0, -1.0E-4f), at_bottom, 2e-4 * at_bottom) << kh;
        const float piston = biesel(kh, 1.0, NOT_GIVEN);
        EXPECT_NEAR(biesel(kh, 1.0, -1.0E4f), piston, 1e-3 * piston) << kh;
        EXPECT_GT(biesel(kh, 1.0, -1.0f), piston) << kh;
        EXPECT_LT(biesel(kh, 1.0, -1.0f), at_bottom) << kh;
    }
}

// A frequency of 0 makes no wave.
TEST_F(Transfer, NoWaveAtZeroFrequency) {
    biesel(1.0, 1.0, NOT_GIVEN);
    EXPECT_EQ(BIESEL(1, 0.0f), 0.0f);
    EXPECT_EQ(BIESEL(1, -1.0f), 0.0f);
}

// The first-order factor F1 of the correction set-up: 2 Im(F1) is the board's stroke per wave
// height, and its real part is 0. The evanescent ratio D_j is the first-order ratio D continued to
// the evanescent mode: D = nu (sinh 2kh + 2kh) / (2 k^2 sinh(kh) I0) becomes, with k = i kappa_j,
//     D_j = -nu (sin 2x_j + 2x_j) / (2 kappa_j^2 sin(x_j) Ij),  Ij = integral of xi(z) cos(kappa_j z) dz,
// the projection of the profile on the evanescent mode.
TEST_F(Transfer, TheFirstOrderFactorAndTheEvanescentRatiosOfTheSetUp) {
    struct Case {
        const char* board;
        double h;
        double hl;
        double kh;
    };
    const Case cases[] = {{"piston", 1.0, NAN, 1.0},           {"piston in deep water", 0.5, NAN, 12.0},
                          {"flap on the bottom", 1.0, 0.0, 0.7}, {"flap hinged above", 2.0, 0.5, 2.0},
                          {"flap below the bottom", 1.0, -0.5, 1.5}, {"deep flap, shallow hinge", 1.0, 0.5, 11.0}};
    for (const Case& c : cases) {
        const bool piston = std::isnan(c.hl);
        const float hl = piston ? NOT_GIVEN : static_cast<float>(c.hl);
        const float transfer = biesel(c.kh, c.h, hl);
        const auto f = static_cast<float>(frequency_of(c.kh / c.h, c.h));
        DIRECTIVE_DATA.second_order_modes = 5;
        GENERATION_STATE.current_board = 1;
        GENERAL_SETUP(64, f);
        BOARD_SETUP(1);
        const SecondOrderData& s = SECOND_ORDER_DATA;
        EXPECT_EQ(s.first_order_factor(1).real(), 0.0) << c.board;
        EXPECT_NEAR(2.0 * s.first_order_factor(1).imag(), transfer, 2e-5 * transfer) << c.board;

        const Profile xi = profile(c.h, c.hl, piston);
        const double nu = s.nu;
        for (std::int32_t j = 1; j <= 5; ++j) {
            const double kappa = s.mode_kappa(j);
            const double x = kappa * c.h;
            EXPECT_NEAR(nu + kappa * std::tan(x), 0.0, 1e-6 * (nu + kappa)) << c.board << " mode " << j;
            const double ij = integrate([&](double z) { return xi(z) * std::cos(kappa * z); }, 0.0, c.h, 20000);
            const double expected = -nu * (std::sin(2 * x) + 2 * x) / (2 * kappa * kappa * std::sin(x) * ij);
            EXPECT_NEAR(s.mode_ratio(j, 1), expected, 2e-5 * std::fabs(expected)) << c.board << " mode " << j;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
