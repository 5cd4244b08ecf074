// The reflection-compensation filter: every component of the elevation at the board times the
// long-wave gain C0 / (i omega) (C0 = sqrt(g/h) for a piston, twice that for a flap hinged on the
// bottom), the overall adjustment, the angle factor of the three-dimensional modes and the digital
// sections, checked against their z-domain response; the angle of a component at a segment; the
// refusal of a section that would divide by zero; the eta branch of the correction chain.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "generation/active_reflection.hpp"
#include "Ruvogen/failure.hpp"
#include "generation/corrections.hpp"
#include "generation_test_env.hpp"
#include "model/constants.hpp"
#include "model/generation_records.hpp"
#include "numerics/fourier.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

using ComplexD = std::complex<double>;

struct Wave {
    std::int32_t k;      // spectral component
    ComplexD x;          // its coefficient: the wave Re(x e^(i omega t))
};

class ActiveReflection : public GenerationRun {
protected:
    static constexpr std::int32_t N = 64;

    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec board;
        board.segments = 5;
        set_board(1, board);
        GENERATION_STATE.current_board = 1;
        GENERATION_STATE.progress_prefix = "PADDLE";
        GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);
        ARC_DATA.mode(1) = 1;
        ARC_DATA.active(1) = true;
        ARC_DATA.adjustment = 1.0f;
        ARC_DATA.adjust_sine = 1.0f;
        set_geometry(1.0, NOT_GIVEN);
        directions_.allocate(1, 2);
        angles_.allocate(1, 2);
    }

    // What the board set-up of the correction leaves for the filter.
    static void set_geometry(double depth, double hinge) {
        SECOND_ORDER_DATA.depth = depth;
        SECOND_ORDER_DATA.hinge(1) = hinge;
        SECOND_ORDER_DATA.below_hinge(1) = depth - hinge;
    }

    static double omega(std::int32_t k) { return 2.0 * PI * (k - 1) * static_cast<double>(GRID_DATA.df); }

    // The time series of the waves, in an array of 2N + 2 values.
    static FArray1<float> series(const std::vector<Wave>& waves) {
        FArray1<float> eta(2 * N + 2);
        for (std::int32_t i = 1; i <= 2 * N; ++i) {
            const double t = (i - 1) * static_cast<double>(GRID_DATA.dt);
            double v = 0.0;
            for (const Wave& w : waves) v += (w.x * std::polar(1.0, omega(w.k) * t)).real();
            eta(i) = static_cast<float>(v);
        }
        return eta;
    }

    void filter(FArray1<float>& eta, std::int32_t segment = 3, std::int32_t n = N) {
        ACTIVE_REFLECTION(segment, eta, n, {directions_, angles_});
    }

    // Component K of a time series of 2N samples.
    static ComplexD component(FArray1<float> eta, std::int32_t k) {
        or_stop(FOURIER(eta.data(), 2 * N + 2, N, TIME_TO_FREQUENCY, "check", "TEST"));
        REMOVE_VARIABLE("check");
        return {eta(2 * k - 1), eta(2 * k)};
    }

    // Each wave against its coefficient times H(k).
    template <class H>
    void expect_filtered(const std::vector<Wave>& waves, H h, std::int32_t segment = 3) {
        FArray1<float> eta = series(waves);
        filter(eta, segment);
        for (const Wave& w : waves) {
            const ComplexD expected = h(w.k) * w.x;
            EXPECT_LE(std::abs(component(eta, w.k) - expected), 2e-6 * std::abs(expected) + 1e-9) << "component " << w.k;
        }
    }
};

// C0 = sqrt(g / h) G, G twice the depth over the depth of the swept profile: 1 for a piston, 2 for a
// flap hinged on the bottom, 2h / d for a flap hinged at d below the surface; a column flap hinged
// below the bottom sweeps a trapezium.
TEST_F(ActiveReflection, TheGainOfPistonsAndFlaps) {
    const double root = std::sqrt(9.81);
    struct Case {
        double hinge, g;
    };
    for (const Case& c : {Case{NOT_GIVEN, 1.0}, Case{0.0, 2.0}, Case{0.3, 2.0 / 0.7}, Case{-0.5, 1.5}}) {
        SCOPED_TRACE(c.hinge);
        set_geometry(1.0, c.hinge);
        EXPECT_NEAR(COMPENSATION_GAIN(1), root * c.g, 2e-6 * root * c.g);
    }
    set_geometry(1.0, NOT_GIVEN);
    EXPECT_NEAR(COMPENSATION_GAIN(1), 3.1321, 1e-4);
    set_geometry(1.0, 0.0);
    EXPECT_NEAR(COMPENSATION_GAIN(1), 6.2642, 1e-4);
}

// Every component times C0 / (i omega) and the adjustment; the mean level goes; the gain of the
// board's first call is kept for its later calls.
TEST_F(ActiveReflection, LongWaveGainAndAdjustment) {
    ARC_DATA.adjustment = 0.9f;
    const double c0 = std::sqrt(9.81);
    std::vector<Wave> waves = {{5, {0.02, 0.01}}, {9, {-0.03, 0.0}}, {30, {0.0, 0.015}}};
    expect_filtered(waves, [&](std::int32_t k) { return 0.9 * c0 / ComplexD(0.0, omega(k)); });
    EXPECT_TRUE(REFLECTION_FILTER_STATE.gain_ready(1));
    set_geometry(1.0, 0.0);   // a later call keeps the board's first gain
    expect_filtered(waves, [&](std::int32_t k) { return 0.9 * c0 / ComplexD(0.0, omega(k)); });

    FArray1<float> mean = series({{5, {0.02, 0.0}}});
    for (std::int32_t i = 1; i <= 2 * N; ++i) mean(i) += 0.5f;
    filter(mean);
    EXPECT_NEAR(component(mean, 1).real(), 0.0, 1e-7);
}

// Mode NONE: the series comes back bit for bit, without a transform; an odd number of components
// stops the run first, whatever the mode.
TEST_F(ActiveReflection, ModeNoneAndAnOddCount) {
    ARC_DATA.mode(1) = 0;
    FArray1<float> eta = series({{5, {0.02, 0.01}}});
    const FArray1<float> before = eta;
    filter(eta);
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) EXPECT_EQ(eta(i), before(i));
    for (std::int32_t i = 0; i < FOURIER_REGISTRY.count; ++i)
        EXPECT_NE(FOURIER_REGISTRY.variable_name[static_cast<std::size_t>(i)].str(), "eta");

    EXPECT_STOP(10, filter(eta, 3, N - 1));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0], (BoxLines{"", "Module>>ACTIVE_REFLECTION:", "  WARN administrator.",
                                "  The number of spectral values is odd", ""}))
        << report();
}

// A component below a thousandth of the largest is dropped; one just above it is filtered.
TEST_F(ActiveReflection, TheNegligibleComponents) {
    const double c0 = std::sqrt(9.81);
    FArray1<float> eta = series({{5, {1.0, 0.0}}, {9, {0.00101, 0.0}}, {12, {0.0, 0.00099}}});
    filter(eta);
    EXPECT_NEAR(std::abs(component(eta, 9)), 0.00101 * c0 / omega(9), 1e-6 * c0 / omega(9));
    EXPECT_NEAR(std::abs(component(eta, 12)), 0.0, 1e-8);
}

// The digital sections are rational functions of z = exp(i omega T), T = 0.01 s: for the sections
// 0.5 / (1 - 0.5 z^-1) and 0.25 (1 + z^-1), the response 0.125 (1 + z^-1) / (1 - 0.5 z^-1).
TEST_F(ActiveReflection, TheDigitalSectionsAgainstTheirZDomainResponse) {
    ARC_DATA.filter_count(1) = 2;
    auto line = [](std::int32_t type, std::int32_t f, std::vector<float> c) {
        ARC_DATA.coefficient_count(type, f, 1) = static_cast<std::int32_t>(c.size());
        for (std::size_t j = 0; j < c.size(); ++j) ARC_DATA.coefficients(type, f, static_cast<std::int32_t>(j + 1), 1) = c[j];
    };
    line(1, 1, {1.0f, -0.5f});
    line(2, 1, {0.5f});
    line(1, 2, {1.0f});
    line(2, 2, {0.25f, 0.25f});
    const double c0 = std::sqrt(9.81);
    std::vector<Wave> waves;
    for (std::int32_t k : {3, 17, 40, 64}) waves.push_back({k, {0.01, -0.02}});
    expect_filtered(waves, [&](std::int32_t k) {
        const ComplexD z = std::polar(1.0, omega(k) * 0.01);
        return c0 / ComplexD(0.0, omega(k)) * 0.125 * (1.0 + 1.0 / z) / (1.0 - 0.5 / z);
    });
}

// The three-dimensional modes take off sin^2 of the wave's angle, weighted by ARC-ADJUSTSINE:
// for a segment inside the board; an end segment and a segment beside an idle one are compensated
// as for perpendicular waves; a component that the board does not make is dropped.
TEST_F(ActiveReflection, TheAngleFactorOfTheThreeDimensionalModes) {
    ARC_DATA.mode(1) = 2;
    ARC_DATA.adjust_sine = 0.5f;
    set_components(2 * N, {8}, {0.1f}, {0.0f});
    directions_(1, 2) = 30.0f;
    const double c0 = std::sqrt(9.81);
    const std::vector<Wave> waves = {{9, {0.02, 0.01}}, {20, {0.0, 0.01}}};
    auto gain = [&](double factor) { return [=](std::int32_t k) { return factor * c0 / ComplexD(0.0, omega(k)); }; };
    expect_filtered(waves, gain(1.0 - 0.5 * 0.5 * 0.25), 3);
    expect_filtered(waves, gain(1.0), 1);
    expect_filtered(waves, gain(1.0), 5);
    BOARD_DATA.idle(4, 1) = true;
    expect_filtered(waves, gain(1.0), 3);
    ARC_DATA.mode(1) = 4;
    expect_filtered(waves, gain(1.0 - 0.5 * 0.5 * 0.25), 2);
    directions_(1, 2) = NOT_SET;
    expect_filtered(waves, gain(0.0), 2);
}

// The angle of a frequency: a component's own angle; between components the angle of the nearest
// component that the board makes, never one left from an earlier component, segment or board.
TEST_F(ActiveReflection, TheAngleOfAFrequencyBetweenComponents) {
    BoardSpec second;
    second.segments = 5;
    set_board(2, second);
    set_components(2 * N, {8, 12, 20}, {0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 0.0f});
    for (std::int32_t j = 1; j <= 3; ++j) COMPONENT_DATA.frequency_used(j) = 1.0f / COMPONENT_DATA.period_used(j);
    directions_.allocate(3, 3);
    directions_(1, 2) = 10.0f;
    directions_(2, 2) = NOT_SET;   // board 1 does not make the second component
    directions_(3, 2) = -25.0f;
    directions_(1, 3) = 40.0f;
    directions_(2, 3) = 41.0f;
    directions_(3, 3) = 42.0f;
    auto angle = [&](std::int32_t k, std::int32_t segment = 3) {
        float a = 777.0f;
        SET_ANGLE(k, segment, a, {directions_, angles_});
        return a;
    };
    EXPECT_EQ(angle(9), 10.0f);           // component 1 itself
    EXPECT_EQ(angle(13), NOT_SET);        // component 2, which board 1 does not make
    EXPECT_EQ(angle(14), 10.0f);          // nearer component 2, but board 1 makes component 1
    EXPECT_EQ(angle(17), -25.0f);         // nearest made: component 3
    EXPECT_EQ(angle(2), 10.0f);
    EXPECT_EQ(angle(60), -25.0f);
    EXPECT_EQ(angle(60, 1), 0.0f);        // an end segment
    GENERATION_STATE.current_board = 2;
    EXPECT_EQ(angle(14), 41.0f);          // board 2 makes component 2
    EXPECT_EQ(angle(9), 40.0f);
}

// Spectra: the long-crested angle of the board, or the marker of a component the angle table
// marks; short-crested components by their row, and a frequency outside the table's rows the
// nearest row that the board makes; other crest types 0.
TEST_F(ActiveReflection, TheAngleOfASpectralComponent) {
    WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
    WAVETYPE_DATA.type_word = "LONGCRESTED";
    SPREADING_DATA.propagation_angle(2) = -12.0f;
    auto angle = [&](std::int32_t k) {
        float a = 777.0f;
        SET_ANGLE(k, 2, a, {directions_, angles_});
        return a;
    };
    EXPECT_EQ(angle(40), -12.0f);
    // A long-crested component that the angle table marks (above the board's spurious-wave limit)
    // is not made there: the marker, as for short-crested seas.
    GRID_DATA.first_component = 10;
    angles_.allocate(4, 2);   // components 10 .. 13
    for (std::int32_t r = 1; r <= 3; ++r) angles_(r, 2) = -12.0f;
    angles_(4, 2) = NOT_SET;
    EXPECT_EQ(angle(12), -12.0f);
    EXPECT_EQ(angle(13), NOT_SET);
    EXPECT_EQ(angle(50), -12.0f);    // beyond the table: the board's angle

    WAVETYPE_DATA.type_word = "SHORTCRESTED";
    angles_(1, 2) = NOT_SET;
    angles_(2, 2) = 5.0f;
    angles_(3, 2) = -7.0f;
    angles_(4, 2) = NOT_SET;
    EXPECT_EQ(angle(11), 5.0f);
    EXPECT_EQ(angle(10), NOT_SET);   // a component that the board does not make
    EXPECT_EQ(angle(3), 5.0f);       // below the table: the lowest row the board makes
    EXPECT_EQ(angle(50), -7.0f);     // above it: the highest one

    WAVETYPE_DATA.type_word = "MEASURED";
    EXPECT_EQ(angle(11), 0.0f);
}

// A section whose POLE coefficients add up to zero at a component's frequency is refused before
// any set-point: 1 + z^-1 vanishes at half the sampling frequency of the sections, 50 Hz.
TEST_F(ActiveReflection, ASectionThatWouldDivideByZeroIsRefused) {
    DIRECTIVE_DATA.reflection_compensation = true;
    ARC_DATA.filter_count(1) = 1;
    ARC_DATA.coefficient_count(1, 1, 1) = 2;
    ARC_DATA.coefficients(1, 1, 1, 1) = 1.0f;
    ARC_DATA.coefficients(1, 1, 2, 1) = 1.0f;
    ARC_DATA.coefficient_count(2, 1, 1) = 1;
    ARC_DATA.coefficients(2, 1, 1, 1) = 1.0f;
    CHECK_COMPENSATION_FILTERS(N, 0.5f);   // up to 31.5 Hz: no zero
    EXPECT_TRUE(boxes().empty());
    EXPECT_STOP(10, CHECK_COMPENSATION_FILTERS(N, 1.0f));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0][2], "  The POLE coefficients of filter 1 of board PADDLE");
    EXPECT_EQ(all[0][3], "  add up to zero at 50.0000 Hz (314.1593 rad/s):");

    // A section without POLE coefficients is refused at once; a board without compensation is not
    // looked at.
    ARC_DATA.coefficient_count(1, 1, 1) = 0;
    ARC_DATA.active(1) = false;
    CHECK_COMPENSATION_FILTERS(N, 0.5f);
    ARC_DATA.active(1) = true;
    EXPECT_STOP(10, CHECK_COMPENSATION_FILTERS(N, 0.5f));
}

// Sections whose gains multiply beyond the range of 4-byte numbers (two of 1.0E20) make a
// component that is not finite: the run stops with a box that names the board and the frequency of
// the first such component. Sections of 1.0E15 each, and a component that is dropped as negligible,
// make none.
TEST_F(ActiveReflection, AGainBeyondTheProgramsNumbersStopsTheRun) {
    ARC_DATA.filter_count(1) = 2;
    auto sections = [](float zero) {
        for (std::int32_t f = 1; f <= 2; ++f) {
            ARC_DATA.coefficient_count(1, f, 1) = 1;
            ARC_DATA.coefficients(1, f, 1, 1) = 1.0f;
            ARC_DATA.coefficient_count(2, f, 1) = 1;
            ARC_DATA.coefficients(2, f, 1, 1) = zero;
        }
    };
    sections(1.0E15f);
    FArray1<float> eta = series({{5, {0.02, 0.01}}, {9, {0.0, 0.03}}});
    filter(eta);
    for (std::int32_t i = 1; i <= 2 * N; ++i) ASSERT_TRUE(std::isfinite(eta(i))) << i;
    EXPECT_TRUE(boxes().empty()) << report();

    sections(1.0E20f);
    eta = series({{5, {1.0E-9, 0.0}}, {9, {0.0, 0.03}}});
    EXPECT_STOP(10, filter(eta));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 1u) << report();
    EXPECT_EQ(all[0], (BoxLines{"", "Module>>ACTIVE_REFLECTION:", "  The compensation filter of board PADDLE",
                                "  makes a component that is not finite at", "     " + FREQUENCY_IN_BOTH_UNITS(8.0f * GRID_DATA.df) + ":",
                                "  its gain there, with the filter sections of its",
                                "  ARC-COEFFICIENTS, is too large for the program.", "", "Please correct."}))
        << report();
}

// The eta branch of the chain: the elevation at the board from the wanted surface (2 Re[E1 B]),
// filtered, and cut below 0.02 Hz; without compensation column 1 and ETA are left as they were.
TEST_F(ActiveReflection, TheEtaBranchOfTheChain) {
    GRID_DATA.dt = 0.5f;
    GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);   // component 2 lies below 0.02 Hz
    DIRECTIVE_DATA.second_order_modes = 30;
    FArray2<float> signal(2 * N + 2, 2);
    const std::vector<Wave> waves = {{2, {0.01, 0.0}}, {10, {0.02, 0.01}}};
    for (const Wave& w : waves) {
        signal(2 * w.k - 1, 1) = signal(2 * w.k - 1, 2) = static_cast<float>(w.x.real());
        signal(2 * w.k, 1) = signal(2 * w.k, 2) = static_cast<float>(w.x.imag());
    }
    FArray1<float> eta(2 * N + 2);
    const FArray2<float> before = signal;
    T_ETA(1, signal, "signal", eta, false, {N, 9.0f * GRID_DATA.df, GRID_DATA.df, 0.0f}, {directions_, angles_}, bytes_);
    for (std::int32_t i = 1; i <= 2 * N + 2; ++i) {
        EXPECT_EQ(signal(i, 1), before(i, 1));
        EXPECT_EQ(eta(i), 0.0f);
    }

    signal = before;
    GENERATION_STATE.progress_prefix = "PADDLE";
    T_ETA(1, signal, "signal", eta, true, {N, 9.0f * GRID_DATA.df, GRID_DATA.df, 0.0f}, {directions_, angles_}, bytes_);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.str(), "PADDLE Eta");
    const double c0 = std::sqrt(9.81);
    const ComplexD e1 = SECOND_ORDER_DATA.eta11(1);
    EXPECT_NEAR(std::abs(component(eta, 2)), 0.0, 1e-8);
    const ComplexD expected = c0 / ComplexD(0.0, omega(10)) * 2.0 * std::conj(e1) * waves[1].x;
    EXPECT_LE(std::abs(component(eta, 10) - expected), 1e-5 * std::abs(expected));
    EXPECT_EQ(bytes_, 0);
}

}  // namespace
}  // namespace ruvo::test
