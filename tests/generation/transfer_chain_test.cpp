// The board transfer chain: the servo filter against its zero-pole-gain response, the negligible
// components, the blend with the compensation series and the conversion to the drive unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "generation/transfer_chain.hpp"
#include "generation_test_env.hpp"
#include "model/constants.hpp"
#include "model/generation_records.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

using Complex = std::complex<double>;

class TransferChain : public GenerationRun {
protected:
    static constexpr std::int32_t N = 32;

    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec piston;
        set_board(1, piston);
        GRID_DATA.df = 1.0f / (2.0f * N * GRID_DATA.dt);
    }

    // Board 1 in water of DEPTH with its hinge at HINGE_LEVEL and its drive, in a facility whose
    // AMPLIFICATION is stored as given; the transfer values worked out anew.
    static void set_drive_board(float depth, float hinge_level, const std::string& drive_type, float drive_level,
                                float amplification) {
        TRANSFER_DATA.reset();
        DIRECTIVE_DATA.depth = depth;
        BoardSpec board_shape;
        board_shape.hinge_level = hinge_level;
        board_shape.drive_type = drive_type;
        board_shape.drive_level = drive_level;
        set_board(1, board_shape);
        FACILITY_DATA.amplification = amplification;
    }

    // A series of components (k, amplitude, phase in rad) with a mean of MEAN.
    static std::vector<float> series(const std::vector<std::array<double, 3>>& components, double mean = 0.0) {
        std::vector<float> x(2 * N + 2, 0.0f);
        for (std::int32_t i = 0; i < 2 * N; ++i) {
            double v = mean;
            for (const auto& c : components)
                v += c[1] * std::cos(2 * PI * (c[0] - 1) * GRID_DATA.df * i * static_cast<double>(GRID_DATA.dt) + c[2]);
            x[static_cast<std::size_t>(i)] = static_cast<float>(v);
        }
        return x;
    }
};

// The servo response of a zero-pole-gain filter whose gain at zero frequency is KDC:
// H(s) = KDC prod(s - z) / prod(s - p) * prod(-p) / prod(-z).
Complex servo(Complex s, double kdc, const std::vector<Complex>& zeros, const std::vector<Complex>& poles) {
    Complex h = kdc;
    for (const Complex& z : zeros) h *= (s - z) / -z;
    for (const Complex& p : poles) h /= (s - p) / -p;
    return h;
}

TEST_F(TransferChain, TheServoFilterIsDividedOut) {
    const std::vector<Complex> zeros = {{-30.0, 0.0}};
    const std::vector<Complex> poles = {{-4.0, 6.0}, {-4.0, -6.0}, {-12.0, 0.0}};
    const double kdc = 1.6;
    BoardData& d = BOARD_DATA;
    d.zero_count(1) = 1;
    d.pole_count(1) = 3;
    d.zeros(1, 1) = std::complex<float>(zeros[0]);
    for (std::size_t j = 0; j < poles.size(); ++j)
        d.poles(static_cast<std::ptrdiff_t>(j + 1), 1) = std::complex<float>(poles[j]);
    d.filter_gain(1) = static_cast<float>(kdc);

    const std::vector<std::array<double, 3>> components = {{3, 0.05, 0.2}, {6, 0.03, -1.0}, {11, 0.01, 2.5}};
    std::vector<float> x = series(components, 0.4);
    SET_MECHANICAL(x.data(), 2 * N + 2, N, 1, "x");
    for (std::int32_t i = 0; i < 2 * N; ++i) {
        const double t = i * static_cast<double>(GRID_DATA.dt);
        double expected = 0.0;   // the mean goes
        for (const auto& c : components) {
            const double omega = 2 * PI * (c[0] - 1) * GRID_DATA.df;
            const Complex h = servo(Complex(0.0, omega), kdc, zeros, poles);
            expected += (std::polar(c[1], c[2]) / h * std::polar(1.0, omega * t)).real();
        }
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], expected, 2e-6) << i;
    }
    EXPECT_NEAR(std::abs(servo(0.0, kdc, zeros, poles)), kdc, 1e-12) << "the reference is KDC at zero frequency";
}

// A servo response that is 0 at a component's frequency (a ZERO on the frequency axis right there),
// or so small that the component divided by it is not finite (five POLEs of 1.0E-9 rad/s), stops
// the run with a box that names the board and that frequency. A component dropped as negligible is
// not divided, and the zero at its frequency stops nothing.
TEST_F(TransferChain, AServoResponseThatTheSetPointsCannotBeDividedByStopsTheRun) {
    const auto omega = [](std::int32_t k) { return static_cast<float>(k - 1) * GRID_DATA.df * CONSTANTS.two_pi; };
    BoardData& d = BOARD_DATA;
    struct Row {
        std::string label;
        std::vector<std::complex<float>> zeros, poles;
        std::int32_t k;   // the component that stops the run; 0 for none
    };
    const std::vector<Row> rows = {
        {"a zero at component 6", {{0.0f, omega(6)}}, {}, 6},
        {"five poles of 1.0E-9", {}, std::vector<std::complex<float>>(5, {-1.0E-9f, 0.0f}), 4},
        {"a zero at the negligible component 9", {{0.0f, omega(9)}}, {}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        d.zero_count(1) = static_cast<std::int32_t>(row.zeros.size());
        for (std::size_t j = 0; j < row.zeros.size(); ++j) d.zeros(static_cast<std::ptrdiff_t>(j + 1), 1) = row.zeros[j];
        d.pole_count(1) = static_cast<std::int32_t>(row.poles.size());
        for (std::size_t j = 0; j < row.poles.size(); ++j) d.poles(static_cast<std::ptrdiff_t>(j + 1), 1) = row.poles[j];
        std::vector<float> x = series({{4, 0.05, 0.2}, {6, 0.03, -1.0}, {9, 1.0E-6, 0.0}});
        if (row.k == 0) {
            SET_MECHANICAL(x.data(), 2 * N + 2, N, 1, "x");
            for (float v : x) EXPECT_TRUE(std::isfinite(v));
            EXPECT_TRUE(boxes().empty()) << report();
        } else {
            EXPECT_STOP(10, SET_MECHANICAL(x.data(), 2 * N + 2, N, 1, "x"));
            const auto all = boxes();
            ASSERT_EQ(all.size(), 1u) << report();
            EXPECT_EQ(all[0], (BoxLines{"", "Module>>SET_MECHANICAL:", "  The servo response of board PADDLE",
                                        "  (its FILTER block) is 0, too small or not finite at",
                                        "     " + FREQUENCY_IN_BOTH_UNITS(static_cast<float>(row.k - 1) * GRID_DATA.df) +
                                            ":",
                                        "  the set-points divided by it are not finite.", "", "Please correct."}))
                << report();
        }
        TearDown();
        SetUp();
    }
}

// A component of at most a thousandth of the largest one is dropped; one just above stays. With
// SIGNAL,BOARD the series stays as it is, its mean included.
TEST_F(TransferChain, NegligibleComponentsAndTheBoardSignal) {
    std::vector<float> x = series({{4, 1.0, 0.0}, {7, 0.001, 0.0}, {9, 0.0011, 0.0}});
    std::vector<float> y = x;
    SET_MECHANICAL(x.data(), 2 * N + 2, N, 1, "x");
    for (std::int32_t i = 0; i < 2 * N; ++i) {
        const double t = i * static_cast<double>(GRID_DATA.dt);
        const double expected =
            std::cos(2 * PI * 3 * GRID_DATA.df * t) + 0.0011 * std::cos(2 * PI * 8 * GRID_DATA.df * t);
        EXPECT_NEAR(x[static_cast<std::size_t>(i)], expected, 1e-6) << i;
    }

    DIRECTIVE_DATA.signal_kind = "BOARD";
    std::vector<float> z = series({{4, 1.0, 0.0}}, 0.25);
    const std::vector<float> before = z;
    SET_MECHANICAL(z.data(), 2 * N + 2, N, 1, "z");
    EXPECT_EQ(z, before);
}

TEST_F(TransferChain, StrokeInTheDriveUnit) {
    struct Case {
        const char* board;
        float depth;
        float hinge_level;
        std::string drive_type;
        float drive_level;
        float amplification;
        float stroke;
        double expected;
    };
    const Case cases[] = {
        {"piston, amplification 0.5", 1.0f, NOT_GIVEN, "", 0.0f, 500.0f, 0.1f, 0.2},
        {"flap in degrees", 2.0f, 1.0f, "ANGLE,DEGREE", 0.0f, 1000.0f, 1.0f, 45.0},
        {"flap in radians", 2.0f, 1.0f, "ANGLE,RADIAN", 0.0f, 1000.0f, 1.0f, PI / 4},
        {"flap by position", 1.5f, 0.5f, "POSITION", 2.5f, 1000.0f, 0.1f, 0.2},
        {"hinge below the bottom", 1.0f, -0.5f, "ANGLE,DEGREE", 0.0f, 1000.0f, 0.15f, std::atan(0.1) * 180.0 / PI},
    };
    for (const Case& c : cases) {
        set_drive_board(c.depth, c.hinge_level, c.drive_type, c.drive_level, c.amplification);
        float x = c.stroke;
        STROKE(&x, 1, 1);
        EXPECT_NEAR(x, c.expected, 1e-5 * std::fabs(c.expected)) << c.board;
    }
}

// The drives of the three kinds of board, each with an AMPLIFICATION other than 1. The set-point
// follows from the geometry: a piston's stroke x itself, the paddle angle atan(x / d) of a flap
// whose hinge lies d below the still-water level, or the displacement x e / d at a drive level e
// above the hinge; each divided by the amplification a.
struct Drive {
    const char* board;
    float depth;
    float hinge_level;
    std::string drive_type;
    float drive_level;
    double (*set_point)(double x, double d, double e);
};

double piston_set_point(double x, double, double) { return x; }
double degrees_set_point(double x, double d, double) { return std::atan(x / d) * 180.0 / PI; }
double radians_set_point(double x, double d, double) { return std::atan(x / d); }
double position_set_point(double x, double d, double e) { return x * e / d; }

const Drive DRIVES[] = {
    {"piston", 1.0f, NOT_GIVEN, "", 0.0f, piston_set_point},
    {"flap in degrees", 2.0f, 0.5f, "ANGLE,DEGREE", 0.0f, degrees_set_point},
    {"flap in radians", 2.0f, 0.0f, "ANGLE,RADIAN", 0.0f, radians_set_point},
    {"flap by position", 1.5f, 0.5f, "POSITION", 2.5f, position_set_point},
    {"flap hinged below the floor, in degrees", 1.0f, -0.5f, "ANGLE,DEGREE", 0.0f, degrees_set_point},
    {"flap hinged below the floor, by position", 1.0f, -0.5f, "POSITION", 1.5f, position_set_point},
};

class Drives : public TransferChain {
protected:
    // Board 1 as DRIVE, in a facility of AMPLIFICATION a (stored as 1000 a).
    void set_drive(const Drive& drive, double a) {
        set_drive_board(drive.depth, drive.hinge_level, drive.drive_type, drive.drive_level,
                        static_cast<float>(1000.0 * a));
    }
    static double expected(const Drive& drive, double x, double a) {
        const double d = static_cast<double>(drive.depth) - static_cast<double>(drive.hinge_level);
        const double e = static_cast<double>(drive.drive_level) - static_cast<double>(drive.hinge_level);
        return drive.set_point(x, d, e) / a;
    }
};

TEST_F(Drives, StrokeDividesEveryDriveByTheAmplification) {
    const std::vector<float> strokes = {-0.2f, 0.05f, 0.3f};
    for (const Drive& drive : DRIVES) {
        for (double a : {0.5, 0.25}) {
            set_drive(drive, a);
            std::vector<float> x = strokes;
            STROKE(x.data(), static_cast<std::int32_t>(x.size()), 1);
            for (std::size_t i = 0; i < x.size(); ++i)
                EXPECT_NEAR(x[i], expected(drive, strokes[i], a), 1e-5 * std::fabs(expected(drive, strokes[i], a)))
                    << drive.board << ", amplification " << a << ", stroke " << strokes[i];
        }
    }
}

// Where the program converts: MAKE_MOVEMENT turns every sample of the series into the set-point
// of the board's drive (with SIGNAL,BOARD the servo filter leaves the series as it is).
TEST_F(Drives, TheMovementIsInTheDriveUnitDividedByTheAmplification) {
    DIRECTIVE_DATA.signal_kind = "BOARD";
    const double a = 0.5;
    const std::vector<float> x = series({{3, 0.2, 0.4}, {7, 0.05, -1.0}}, 0.02);
    FArray2<float> signal(2 * N + 2, 2);
    FArray1<float> eta(2 * N + 2);
    for (std::int32_t i = 1; i <= 2 * N; ++i) signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
    for (const Drive& drive : DRIVES) {
        set_drive(drive, a);
        MAKE_MOVEMENT(signal, 2 * N + 2, eta, 2 * N + 2, 1, 2 * N, 0.0f, N, "signal");
        for (std::int32_t i = 1; i <= 2 * N; ++i) {
            const double want = expected(drive, x[static_cast<std::size_t>(i - 1)], a);
            EXPECT_NEAR(signal(i, 1), want, 1e-5 * std::max(std::fabs(want), 1e-3)) << drive.board << " sample " << i;
        }
    }
}

// MAKE_MOVEMENT: column 1 the filtered column 2 (unchanged itself), blended with ETA as weights 1
// and alpha, in the drive unit.
TEST_F(TransferChain, TheBlendWithTheCompensationSeries) {
    FACILITY_DATA.amplification = 500.0f;   // a piston's set-point is twice its stroke
    const std::vector<float> x = series({{5, 0.1, 0.3}});
    FArray2<float> signal(2 * N + 2, 2);
    FArray1<float> eta(2 * N + 2);
    for (std::int32_t i = 1; i <= 2 * N; ++i) {
        signal(i, 2) = x[static_cast<std::size_t>(i - 1)];
        eta(i) = 0.01f * static_cast<float>(i);
    }
    for (float alpha : {0.0f, 1.0f}) {
        MAKE_MOVEMENT(signal, 2 * N + 2, eta, 2 * N + 2, 1, 2 * N, alpha, N, "signal");
        for (std::int32_t i = 1; i <= 2 * N; ++i) {
            const double moved = x[static_cast<std::size_t>(i - 1)];
            const double expected = alpha > 0.0f ? 2.0 * (moved + eta(i)) / 2.0 : 2.0 * moved;
            EXPECT_NEAR(signal(i, 1), expected, 1e-5) << "alpha " << alpha << " sample " << i;
            EXPECT_EQ(signal(i, 2), x[static_cast<std::size_t>(i - 1)]);
        }
    }
}

std::uint32_t bits(float x) {
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// The divisions and products of the drives go four values at a time: every set-point is the one of
// the scalar expression bit for bit, for every length of series (whole fours and every remainder).
TEST_F(Drives, EverySetPointAsTheScalarExpression) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> stroke(-0.4f, 0.4f);
    for (const Drive& drive : DRIVES) {
        set_drive(drive, 0.25);
        std::vector<float> probe = {0.0f};
        STROKE(probe.data(), 1, 1);   // the drive geometry
        const TransferData& t = TRANSFER_DATA;
        const float depth = t.stroke_depth(1), scale = FACILITY_DATA.amplification / 1000.0f;
        for (const std::int32_t count : {0, 1, 3, 4, 7, 8, 13, 1001}) {
            std::vector<float> x(static_cast<std::size_t>(count));
            for (float& v : x) v = stroke(random);
            std::vector<float> expected = x;
            for (float& v : expected) {
                if (BOARD_DATA.kind(1) == BoardKind::PISTON) v = v / scale;
                else if (drive.drive_type.starts_with("ANGLE")) v = std::atan(v / depth) * t.angle_factor(1) / scale;
                else v = v * t.lever(1) / depth / scale;
            }
            STROKE(x.data(), count, 1);
            for (std::size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(bits(x[i]), bits(expected[i])) << drive.board << ", " << count << " values, value " << i;
        }
    }
}

// The largest modulus, four components at a time: the one of the scalar scan, whatever the number
// of components, where it lies, and with zeros, infinite and NaN moduli among them.
TEST(LargestModulus, TheScalarScansMaximum) {
    auto scan = [](const std::vector<float>& x, std::int32_t n) {
        float largest = 0.0f;
        for (std::int32_t k = 2; k <= n; ++k) {
            const float re = x[static_cast<std::size_t>(2 * k - 2)], im = x[static_cast<std::size_t>(2 * k - 1)];
            largest = std::max(largest, std::sqrt(re * re + im * im));
        }
        return largest;
    };
    std::mt19937 random(23);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    std::uniform_int_distribution<int> at(0, 1000);
    for (std::int32_t n = 0; n <= 41; ++n) {
        for (int round = 0; round < 20; ++round) {
            std::vector<float> x(static_cast<std::size_t>(2 * std::max(n, 1) + 2));
            for (float& v : x) v = round % 5 == 0 ? 0.0f : value(random);
            // Some component's imaginary part NaN, some real part far out.
            auto component = [&](int offset) {
                return static_cast<std::size_t>(2 * (2 + at(random) % (n - 1)) - offset);
            };
            if (n >= 2 && round % 4 == 1) x[component(1)] = std::nanf("");
            if (n >= 2 && round % 7 == 3) x[component(2)] = 1e30f;
            if (n >= 2 && round == 6) x[static_cast<std::size_t>(2 * n - 2)] = -std::numeric_limits<float>::infinity();
            ASSERT_EQ(bits(LARGEST_MODULUS(x.data(), n)), bits(scan(x, n))) << n << " components, round " << round;
        }
    }
}

}  // namespace
}  // namespace ruvo::test
