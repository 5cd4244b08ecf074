// The second-order and reflection factors of a board at the reference frequency: the long formulas
// reduce to the classical results they contain (the bound long wave of Longuet-Higgins and
// Stewart, the set-down of a uniform train, Stokes' second-order wave, the first-order piston and
// flap with their evanescent modes, Madsen's long-wave limit of the piston's second harmonic), they
// converge as the number of evanescent modes grows, and every mode sum agrees with a second,
// independent evaluation; the factor reports on the debug file.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "generation/correction_factors.hpp"
#include "generation/reflection_factors.hpp"
#include "generation/second_order_setup.hpp"
#include "generation/transfer_factors.hpp"
#include "generation_test_env.hpp"
#include "mode_sums_reference.hpp"
#include "model/generation_records.hpp"
#include "platform/fortran_format.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

constexpr float PISTON = NOT_GIVEN;

class SecondOrderFactors : public GenerationRun {
protected:
    void SetUp() override {
        GenerationRun::SetUp();
        DIRECTIVE_DATA.second_order = true;
        GENERATION_STATE.progress_prefix = "PADDLE";
    }

    // The set-ups of the run and of board 1 (hinge level HINGE) at FREQUENCY in DEPTH with MODES
    // evanescent modes, with the reflection factors unless told otherwise.
    static void set_up(float hinge, float frequency, float depth = 1.0f, std::int32_t modes = 200,
                       bool reflection = true) {
        BoardSpec board_shape;
        board_shape.hinge_level = hinge;
        set_board(1, board_shape);
        DIRECTIVE_DATA.depth = depth;
        DIRECTIVE_DATA.second_order_modes = modes;
        GENERATION_STATE.current_board = 1;
        GENERAL_SETUP(512, frequency);
        BOARD_SETUP(1);
        if (!reflection) return;
        REFLECTION_SETUP();
        REFLECTION_BOARD_SETUP(1);
    }

    // A fresh run state for the next case of a table.
    void next_case() {
        TearDown();
        SetUp();
    }

    // The independent evaluation from the wave numbers that the set-up found.
    static ModeSumsReference reference() {
        const SecondOrderData& s = SECOND_ORDER_DATA;
        ModeSumsReference r;
        r.h = s.depth;
        r.g = s.g;
        r.w = s.omega;
        r.k = s.k;
        r.big_k = s.k_2f;
        r.hl = s.hinge(1);
        r.modes = DIRECTIVE_DATA.second_order_modes;
        r.root.assign(static_cast<std::size_t>(r.modes) + 1, 0.0L);
        r.root_2f.assign(static_cast<std::size_t>(r.modes) + 1, 0.0L);
        for (std::int32_t j = 1; j <= r.modes; ++j) {
            r.root[static_cast<std::size_t>(j)] = s.mode_root(j);
            r.root_2f[static_cast<std::size_t>(j)] = s.mode_kappa_2f(j) * s.depth;
        }
        r.prepare();
        return r;
    }

    // Linear theory of the reference wave, from the set-up's wave number.
    static double group_speed() {
        const SecondOrderData& s = SECOND_ORDER_DATA;
        return s.omega / s.k / 2.0 * (1.0 + 2.0 * s.kh / std::sinh(2.0 * s.kh));
    }
    // Longuet-Higgins and Stewart: the bound long wave under a group of local amplitude a is
    // g a^2 (2 cg / c - 1/2) / (2 (cg^2 - g h)), a set-down.
    static double bound_long_wave() {
        const SecondOrderData& s = SECOND_ORDER_DATA;
        const double cg = group_speed(), c = s.omega / s.k;
        return s.g * (2.0 * cg / c - 0.5) / (2.0 * (cg * cg - s.g * s.depth));
    }
};

void expect_close(Complex8 value, std::complex<long double> expected, double tolerance, const std::string& what) {
    const auto e = std::complex<double>(static_cast<double>(expected.real()), static_cast<double>(expected.imag()));
    EXPECT_LE(std::abs(value - e), tolerance * std::abs(e)) << what << ": " << value << " against " << e;
}

// The board's subharmonic movement supplies the mass flux of the bound long wave, which travels
// with the group speed: S0 times half the profile area is c_g times the set-down coefficient. The
// eta terms split the same long wave into the set-down of a uniform train, k / (2 sinh 2kh), and
// the group's part.
TEST_F(SecondOrderFactors, TheSubharmonicTermsAreTheBoundLongWave) {
    for (float hinge : {PISTON, 0.0f, 0.3f, -0.4f}) {
        for (float frequency : {0.25f, 0.6f, 1.2f}) {
            SCOPED_TRACE("hinge " + std::to_string(hinge) + ", f " + std::to_string(frequency));
            next_case();
            set_up(hinge, frequency, 1.0f, 10);   // these terms hold no mode
            const SecondOrderData& s = SECOND_ORDER_DATA;
            const double cg = group_speed();
            EXPECT_NEAR(s.group_speed(1), cg, 1e-12 * cg);
            const double flux = s.subharmonic_factor(1) * s.double_profile_area(1) / 2.0;
            EXPECT_NEAR(flux, cg * bound_long_wave(), 1e-6 * std::fabs(flux));
            // (k^2 - nu^2) of a single-precision wave number: an absolute tolerance in deep water.
            EXPECT_NEAR(s.subharmonic_c, s.k / (2.0 * std::sinh(2.0 * s.kh)), 1e-6 * s.k);
            EXPECT_NEAR(s.subharmonic_a - s.subharmonic_c, bound_long_wave(), 1e-6 * std::fabs(bound_long_wave()));
            // The mean level: the Stokes transport g k / (2 omega) carried back over the depth at c_g.
            EXPECT_NEAR(s.subharmonic_b * s.g * s.depth / cg, s.g * s.k / (2.0 * s.omega), 1e-9);
        }
        if (hinge == PISTON) {
            EXPECT_NEAR(SECOND_ORDER_DATA.double_profile_area(1), 2.0, 1e-9);
        }
    }
}

// Without evanescent modes the elevation at the board is the progressive wave alone: its second
// harmonic is Stokes' (k a^2 / 4) cosh kh (2 + cosh 2kh) / sinh^3 kh.
TEST_F(SecondOrderFactors, WithoutModesTheSecondHarmonicIsStokes) {
    for (float frequency : {0.2f, 0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(frequency);
        next_case();
        set_up(0.3f, frequency, 0.8f, 0);
        const SecondOrderData& s = SECOND_ORDER_DATA;
        const double kh = s.kh;
        const double stokes = s.k / 4.0 * std::cosh(kh) * (2.0 + std::cosh(2.0 * kh)) / std::pow(std::sinh(kh), 3);
        const Complex8 twice = 2.0 * (s.zeta22a + s.zeta22e(1));
        EXPECT_NEAR(twice.real(), stokes, 2e-6 * stokes);
        EXPECT_EQ(twice.imag(), 0.0);
        EXPECT_EQ(s.zeta22(1), s.zeta22a + s.zeta22e(1));
        EXPECT_EQ(s.eta11(1), Complex8(0.5, 0.0));
        EXPECT_EQ(s.dz11dx0(1), Complex8(0.0, 0.5 * s.k));
        EXPECT_EQ(s.mode_sum(1), Complex8(0.0, 0.0));
    }
}

// The first-order elevation at the board is the progressive wave plus the evanescent modes that
// the board's profile X(z) excites: mode n stands to the progressive wave as
// -i k N0 I_n cos(kappa h) / (kappa N_n I_0 cosh kh), with I the projections of the profile on
// cosh k(z + h) and cos kappa(z + h) and N their norms (Dean and Dalrymple, ch. 6).
TEST_F(SecondOrderFactors, TheFirstOrderElevationIsTheClassicalWaveMakerSolution) {
    for (float hinge : {PISTON, 0.0f, 0.35f}) {
        for (float frequency : {0.3f, 0.8f}) {
            SCOPED_TRACE("hinge " + std::to_string(hinge) + ", f " + std::to_string(frequency));
            next_case();
            set_up(hinge, frequency, 1.0f, 60);
            const SecondOrderData& s = SECOND_ORDER_DATA;
            const double h = s.depth, k = s.k;
            const bool piston = hinge == PISTON;
            const double hl = piston ? 0.0 : hinge, l = h - hl;
            // Projections of the profile, 1 for the piston and (u - hl) / l above the hinge for a flap.
            auto progressive = [&]() {
                if (piston) return std::sinh(k * h) / k;
                return (l * std::sinh(k * h) / k - (std::cosh(k * h) - std::cosh(k * hl)) / (k * k)) / l;
            };
            auto evanescent = [&](double kappa) {
                if (piston) return std::sin(kappa * h) / kappa;
                return (l * std::sin(kappa * h) / kappa + (std::cos(kappa * h) - std::cos(kappa * hl)) / (kappa * kappa)) / l;
            };
            const double n0 = (2.0 * k * h + std::sinh(2.0 * k * h)) / (4.0 * k);
            std::complex<double> elevation(1.0, 0.0);
            for (std::int32_t j = 1; j <= 60; ++j) {
                const double kappa = s.mode_kappa(j);
                const double nn = (2.0 * kappa * h + std::sin(2.0 * kappa * h)) / (4.0 * kappa);
                const double ratio = k * n0 * evanescent(kappa) * std::cos(kappa * h) /
                                     (kappa * nn * progressive() * std::cosh(k * h));
                elevation += std::complex<double>(0.0, -ratio);
                EXPECT_NEAR(s.mode_amplitude(j, 1).imag(), -ratio, 1e-5 * std::fabs(ratio) + 1e-9) << j;
            }
            EXPECT_DOUBLE_EQ(s.eta11(1).real(), 0.5);
            EXPECT_NEAR(s.eta11(1).imag(), 0.5 * elevation.imag(), 1e-6 * std::fabs(elevation.imag()));
            // The first-order factor is half the board's stroke per wave height.
            const double stroke = piston ? piston_transfer(frequency, h)
                                         : (std::sinh(2 * k * h) + 2 * k * h) / (4 * k * std::sinh(k * h) * progressive());
            EXPECT_NEAR(s.first_order_factor(1).imag(), 0.5 * stroke, 1e-6 * stroke);
        }
    }
}

// Madsen (1971): in long waves a piston that is to make no free second harmonic adds to its stroke
// a / (kh) sin(wt) the second harmonic 3 a^2 / (8 k^3 h^4) sin(2wt); the superharmonic factor tends
// to i 3 / (16 k^3 h^4), with an error of order (kh)^2.
TEST_F(SecondOrderFactors, ThePistonsSecondHarmonicTendsToMadsensLongWaveLimit) {
    double previous = 1.0;
    for (float frequency : {0.1f, 0.05f, 0.025f}) {
        SCOPED_TRACE(frequency);
        next_case();
        set_up(PISTON, frequency, 1.0f, 200, false);
        const SecondOrderData& s = SECOND_ORDER_DATA;
        const double madsen = 3.0 / (16.0 * std::pow(s.k, 3) * std::pow(s.depth, 4));
        const double error = std::fabs(s.fac22_total(1).imag() / madsen - 1.0);
        EXPECT_LT(error, s.kh * s.kh) << "kh " << s.kh;
        EXPECT_LT(error, previous / 3.0);
        EXPECT_LT(std::fabs(s.fac22_total(1).real()), 1e-3 * madsen);
        previous = error;
    }
}

// Each factor settles as the number of evanescent modes grows (the slowest like 1/N): doubling
// the modes shrinks the change, which at 200 modes is below a percent of the factor.
TEST_F(SecondOrderFactors, TheFactorsConvergeAsTheModesGrow) {
    auto factors = [] {
        const SecondOrderData& s = SECOND_ORDER_DATA;
        return std::vector<Complex8>{s.fac21_total(1), s.fac22_total(1), s.eta11(1), s.b21mt(1), s.b21mm(1),
                                     s.b21t21(1),      s.a21(1),         s.zeta21(1), s.zeta22(1), s.dz11dx0(1)};
    };
    for (float hinge : {PISTON, 0.0f, 0.3f}) {
        SCOPED_TRACE(hinge);
        std::vector<std::vector<Complex8>> by_modes;
        for (std::int32_t modes : {50, 100, 200}) {
            next_case();
            set_up(hinge, 0.6f, 1.0f, modes);
            by_modes.push_back(factors());
        }
        for (std::size_t i = 0; i < by_modes[0].size(); ++i) {
            const double first = std::abs(by_modes[1][i] - by_modes[0][i]);
            const double second = std::abs(by_modes[2][i] - by_modes[1][i]);
            EXPECT_LE(second, 0.65 * first + 1e-12) << "factor " << i;
            EXPECT_LE(second, 0.01 * std::abs(by_modes[2][i])) << "factor " << i;
        }
    }
}

// Every sum and factor against the independent evaluation, for a piston, flaps hinged on and
// above the bottom and a flap hinged below it, in shallow and in deeper water.
TEST_F(SecondOrderFactors, EveryModeSumAgreesWithASecondEvaluation) {
    struct Case {
        float hinge, frequency, depth;
        std::int32_t modes;
    };
    for (const Case& c : {Case{PISTON, 0.6f, 1.0f, 200}, Case{0.0f, 0.6f, 1.0f, 200}, Case{0.3f, 1.1f, 0.8f, 80},
                          Case{-0.5f, 0.35f, 1.0f, 80}}) {
        SCOPED_TRACE("hinge " + std::to_string(c.hinge) + ", f " + std::to_string(c.frequency));
        next_case();
        set_up(c.hinge, c.frequency, c.depth, c.modes);
        const ModeSumsReference r = reference();
        const SecondOrderData& s = SECOND_ORDER_DATA;
        constexpr double TOLERANCE = 1e-12;
        expect_close(SUM21B(), r.sum21b(), TOLERANCE, "SUM21B");
        expect_close(SUM21D(), r.sum21d(), TOLERANCE, "SUM21D");
        expect_close(SUM22A(), r.sum22a(), TOLERANCE, "SUM22A");
        expect_close(SUM22C(), r.sum22c(), TOLERANCE, "SUM22C");
        expect_close(SUM22D(), r.sum22d(), TOLERANCE, "SUM22D");
        expect_close(s.fac21_total(1), r.fac21(), TOLERANCE, "fac21_total");
        expect_close(s.fac22_total(1), r.fac22(), TOLERANCE, "fac22_total");
        expect_close(s.eta11(1), r.eta11(), TOLERANCE, "eta11");
        expect_close(s.zeta21(1), r.zeta21(), TOLERANCE, "zeta21");
        expect_close(s.b21t21(1), r.b21t21(), TOLERANCE, "b21t21");
        expect_close(s.a21(1), r.a21(), TOLERANCE, "a21");
        expect_close(s.b21mt(1), r.b21mt(), TOLERANCE, "b21mt");
        expect_close(s.b21mm(1), r.b21mm(), TOLERANCE, "b21mm");
        expect_close(s.zeta22a, r.zeta22a(), TOLERANCE, "zeta22a");
        expect_close(s.zeta22b(1), r.zeta22b(), TOLERANCE, "zeta22b");
        expect_close(s.zeta22c(1), r.zeta22c(), TOLERANCE, "zeta22c");
        // The triple sum of zeta22d whole at 80 modes (quick); at 200 modes its terms one by one below.
        if (c.modes <= 80) expect_close(s.zeta22d(1), r.zeta22d(r.fac22()), TOLERANCE, "zeta22d");
        expect_close(s.zeta22e(1), r.zeta22e(), TOLERANCE, "zeta22e");
        expect_close(s.dz11dx0(1), r.dz11dx0(), TOLERANCE, "dz11dx0");
        const double q = s.omega * s.k * s.first_order_ratio(1) / (8.0 * s.nu_squared);
        for (std::int32_t m : {1, 2, 7, c.modes / 2, c.modes})
            expect_close(FDM2QA(m, q), r.dm2qa(static_cast<std::size_t>(m), static_cast<LD>(q)), TOLERANCE,
                         "FDM2QA " + std::to_string(m));
    }
}

// Waves so long that 4k^2 - K^2 and c_g^2 - g h (which vanish as kh goes to 0) are lost in the
// rounding of the wave numbers: the factors would divide by zero, and the run stops at the general
// set-up, before any set-point; without second order the same wave is fine.
TEST_F(SecondOrderFactors, AReferenceWaveTooLongForTheFactorsStops) {
    DIRECTIVE_DATA.depth = 1.0f;
    EXPECT_STOP(10, GENERAL_SETUP(512, 0.0003f));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][1], "Module>>CORRECTIONS:");
    EXPECT_EQ(all[0][2], "  The reference frequency 0.00030 Hz (0.00188 rad/s)");
    EXPECT_EQ(all[0][4], "  in a depth of 1.000 m: its factors would divide by zero.");

    next_case();
    DIRECTIVE_DATA.second_order = false;
    DIRECTIVE_DATA.depth = 1.0f;
    GENERAL_SETUP(512, 0.0003f);
    EXPECT_TRUE(boxes().empty());
    next_case();
    set_up(PISTON, 0.01f, 1.0f, 10);   // kh = 0.02: still computed
    EXPECT_TRUE(boxes().empty());
}

// Every factor that the correction of a series multiplies in (the movement's and the reflection
// compensation's) is checked where it is set up: one planted not finite stops the run with a box
// that names it as the debug file's report does, with the board, the reference frequency and the
// depth, and tells the directive that does without it. A factor of second order is not checked in
// a run without second order, which neither sets it up nor uses it.
TEST_F(SecondOrderFactors, AFactorThatIsNotFiniteStopsTheRunWithABoxThatNamesIt) {
    constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
    constexpr double INFINITE = std::numeric_limits<double>::infinity();
    constexpr FactorSetup MOVEMENT = FactorSetup::BOARD;
    constexpr FactorSetup RUN = FactorSetup::REFLECTION;
    constexpr FactorSetup BOARD = FactorSetup::REFLECTION_BOARD;
    SecondOrderData& s = SECOND_ORDER_DATA;
    struct Row {
        std::string name;                // as the debug file's report names it
        FactorSetup setup;
        bool second_order;
        std::function<void()> plant;
    };
    const std::vector<Row> rows = {
        {"first order subharmonic", MOVEMENT, true, [&] { s.subharmonic_factor(1) = NOT_A_NUMBER; }},
        {"first order first harmonic", MOVEMENT, false, [&] { s.first_order_factor(1) = {0.0, INFINITE}; }},
        {"second order first harmonic", MOVEMENT, true, [&] { s.fac21_total(1) = {NOT_A_NUMBER, 0.0}; }},
        {"second order second harmonic", MOVEMENT, true, [&] { s.fac22_total(1) = {-INFINITE, 1.0}; }},
        {"first order first harmonic", BOARD, false, [&] { s.eta11(1) = {0.5, NOT_A_NUMBER}; }},
        {"a[*A2 ]", RUN, true, [&] { s.subharmonic_a = INFINITE; }},
        {"b[*A2m]", RUN, true, [&] { s.subharmonic_b = NOT_A_NUMBER; }},
        {"c[*A2+A2m ]", RUN, true, [&] { s.subharmonic_c = -INFINITE; }},
        {"b21mt[dAdt]", BOARD, true, [&] { s.b21mt(1) = {NOT_A_NUMBER, 0.0}; }},
        {"b21mm[A]", BOARD, true, [&] { s.b21mm(1) = {0.0, INFINITE}; }},
        {"b21x21[x21]", BOARD, true, [&] { s.b21t21(1) = {INFINITE, 0.0}; }},
        {"zeta21[dAdt]", BOARD, true, [&] { s.zeta21(1) = {1.0, NOT_A_NUMBER}; }},
        {"A21[dx11dt]", BOARD, true, [&] { s.a21(1) = {-INFINITE, 0.0}; }},
        {"zeta22", BOARD, true, [&] { s.zeta22(1) = {INFINITE, NOT_A_NUMBER}; }},
        {"dz11dx0", BOARD, true, [&] { s.dz11dx0(1) = {0.0, -INFINITE}; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool second_order : {true, false}) {
            next_case();
            DIRECTIVE_DATA.second_order = second_order;
            set_up(0.3f, 0.6f, 1.0f, 20);
            ASSERT_TRUE(boxes().empty()) << report();
            CHECK_CORRECTION_FACTORS(row.setup, 1);
            row.plant();
            if (row.second_order && !second_order) {
                CHECK_CORRECTION_FACTORS(row.setup, 1);
                EXPECT_TRUE(boxes().empty()) << report();
                continue;
            }
            EXPECT_STOP(10, CHECK_CORRECTION_FACTORS(row.setup, 1));
            const bool movement = row.setup == MOVEMENT;
            BoxLines box = {"",
                            "Module>>CORRECTIONS:",
                            "  A factor of the " +
                                std::string(!movement           ? "reflection compensation"
                                            : row.second_order ? "second-order movement"
                                                               : "first-order movement") +
                                " is not finite:",
                            "     " + row.name + " of board PADDLE",
                            "  It is worked out at the reference frequency",
                            "     0.600000E+00 Hz (0.376991E+01 rad/s)",
                            "  in a depth of 1.000 m."};
            if (movement && !row.second_order) {
                box.push_back("  Every run of the board needs it.");
            } else if (movement) {
                box.push_back("  It is not needed with SECOND-ORDER,NO.");
            } else if (row.second_order) {
                box.push_back("  It is not needed with SECOND-ORDER,NO");
                box.push_back("  or with REFLECTION-COMPENSATION,NO.");
            } else {
                box.push_back("  It is not needed with REFLECTION-COMPENSATION,NO.");
            }
            box.push_back("");
            box.push_back("Please correct.");
            const auto all = boxes();
            ASSERT_EQ(all.size(), 1u) << report();
            EXPECT_EQ(all[0], box);
        }
    }
    // The check of one set-up leaves the factors of the others alone.
    next_case();
    set_up(0.3f, 0.6f, 1.0f, 20);
    s.zeta22(1) = {INFINITE, NOT_A_NUMBER};
    CHECK_CORRECTION_FACTORS(MOVEMENT, 1);
    CHECK_CORRECTION_FACTORS(RUN, 1);
    EXPECT_TRUE(boxes().empty()) << report();
}

// The set-ups check what they make: in 0.8 m of water a flap hinged 0.3 m above the bottom gets at
// 0.05 Hz a second-harmonic reflection factor zeta22 that is not finite (a sum over pairs of
// evanescent modes whose terms divide by a difference lost in rounding), and its reflection set-up
// stops the run there, after the factor report; at 0.06 Hz every factor is finite.
TEST_F(SecondOrderFactors, TheSetUpsStopAtAFactorThatIsNotFinite) {
    debug_on(40);
    EXPECT_STOP(10, set_up(0.3f, 0.05f, 0.8f));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][3], "     zeta22 of board PADDLE");
    EXPECT_EQ(all[0][5], "     0.500000E-01 Hz (0.314159E+00 rad/s)");
    EXPECT_EQ(all[0][6], "  in a depth of 0.800 m.");
    EXPECT_NE(debug_text().find("      zeta22      = (Infinity,NaN)"), std::string::npos) << debug_text();

    next_case();
    set_up(0.3f, 0.06f, 0.8f);
    EXPECT_TRUE(boxes().empty()) << report();
}

// The set-up of the run and that of the board check what they make from their inputs too. A group
// speed of the shallow-water limit, cg * cg = g * h, divides the reflection's subharmonic factor a
// by 0; a flap hinged at the surface has no depth below its hinge, and its first-order factor is
// 0 / 0 also in a run without second order, where the board's set-up stops on it all the same.
TEST_F(SecondOrderFactors, TheSetUpsStopAtAnInputThatMakesAFactorNotFinite) {
    set_up(0.3f, 0.6f, 1.0f, 20, false);
    ASSERT_TRUE(boxes().empty()) << report();
    SecondOrderData& s = SECOND_ORDER_DATA;
    // A depth a few rounding steps from 1 m whose g * h is a square in double precision.
    double h = s.depth;
    double cg = std::sqrt(s.g * h);
    for (int step = 0; step < 64 && cg * cg != s.g * h; ++step) {
        h = std::nextafter(h, 2.0);
        cg = std::sqrt(s.g * h);
    }
    ASSERT_EQ(cg * cg, s.g * h);
    s.depth = h;
    s.group_speed(1) = cg;
    EXPECT_STOP(10, REFLECTION_SETUP());
    auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][2], "  A factor of the reflection compensation is not finite:");
    EXPECT_EQ(all[0][3], "     a[*A2 ] of board PADDLE");

    next_case();
    DIRECTIVE_DATA.second_order = false;
    EXPECT_STOP(10, set_up(1.0f, 0.6f, 1.0f, 20, false));
    all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][2], "  A factor of the first-order movement is not finite:");
    EXPECT_EQ(all[0][3], "     first order first harmonic of board PADDLE");
    EXPECT_EQ(all[0][7], "  Every run of the board needs it.");
}

// No modes: the sums vanish and the totals come from the closed forms; one mode: the double sum is
// its diagonal term alone.
TEST_F(SecondOrderFactors, NoModesAndOneMode) {
    set_up(0.3f, 0.6f, 1.0f, 0);
    for (Complex8 sum : {SUM21B(), SUM21D(), SUM22A(), SUM22C(), SUM22D(), FZETA22B(), FZETA22C()})
        EXPECT_EQ(sum, Complex8(0.0, 0.0));
    const SecondOrderData& s = SECOND_ORDER_DATA;
    EXPECT_EQ(s.fac21b(1), Complex8(0.0, 0.0));
    EXPECT_EQ(s.fac22d(1), Complex8(0.0, 0.0));
    EXPECT_NE(s.fac22_total(1), Complex8(0.0, 0.0));

    next_case();
    set_up(0.3f, 0.6f, 1.0f, 1);
    const double kappa = s.mode_kappa(1);
    const double diagonal = (6.0 * kappa * kappa + 6.0 * s.nu_squared) * 2.0 * kappa / (4.0 * kappa * kappa + s.k_2f_squared);
    const Complex8 a = s.mode_amplitude(1, 1);
    expect_close(SUM22D(), Complex8(0.0, s.omega / (16.0 * s.nu)) * diagonal * a * a, 1e-14, "SUM22D");
}

// The factor reports: the X-correction factors once per board at the board's set-up, the eta
// factors once per board at its first eta series; without second order only the first-order lines.
TEST_F(SecondOrderFactors, TheFactorReportsOnTheDebugFile) {
    debug_on(40);
    set_up(0.3f, 0.6f, 1.0f, 20);
    GENERATION_STATE.current_board = 2;
    set_board(2, BoardSpec{});
    BOARD_SETUP(2);
    REFLECTION_BOARD_SETUP(2);
    std::vector<std::string> lines;
    const std::string text = debug_text();
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    auto starts = [&](std::string_view head) {
        int count = 0;
        for (const std::string& line : lines) count += line.starts_with(head) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(starts("  FACTORS (FOR  X-CORRECTIONS)"), 2) << text;
    EXPECT_EQ(starts("  FACTORS (FOR ETA CORRECTIONS)"), 2);
    EXPECT_EQ(starts("   second order second harmonic  : "), 4);
    EXPECT_EQ(starts("      zeta22      ="), 2);
    const SecondOrderData& s = SECOND_ORDER_DATA;
    const std::string first = "   first order subharmonic       : " + fmt_free(s.subharmonic_factor(1));
    EXPECT_EQ(starts(first), 1) << text;
    EXPECT_EQ(starts("   first order first harmonic    :  (0.0000000000000000,"), 2) << text;
    EXPECT_EQ(starts("      b21x21[x21] = ("), 2);

    next_case();
    DIRECTIVE_DATA.second_order = false;
    debug_on(40);
    set_up(0.3f, 0.6f, 1.0f, 20);
    const std::string first_order = debug_text();
    EXPECT_EQ(first_order.find("X-CORRECTIONS"), std::string::npos);
    EXPECT_NE(first_order.find("  FACTORS (FOR ETA CORRECTIONS)\n  ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^\n"
                               "   first order first harmonic    :  (0.50000000000000000,"),
              std::string::npos)
        << first_order;
    EXPECT_EQ(first_order.find("subharmonic"), std::string::npos);
}

}  // namespace
}  // namespace ruvo::test
