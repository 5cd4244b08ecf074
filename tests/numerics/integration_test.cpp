#include "numerics/integration.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

constexpr double PI = std::numbers::pi;

class IntegrationRun : public test::ReportRun {};

struct IntegralCase {
    const char* name;
    double (*f)(double);
    double a, b;
    double exact;
};

TEST(Qromb, ClosedFormIntegrals) {
    const IntegralCase cases[] = {
        {"x^3", [](double x) { return x * x * x; }, 0.0, 1.0, 0.25},
        {"x^3 reversed", [](double x) { return x * x * x; }, 1.0, 0.0, -0.25},
        {"exp", [](double x) { return std::exp(x); }, 0.0, 1.0, std::numbers::e - 1.0},
        {"sin", [](double x) { return std::sin(x); }, 0.0, PI, 2.0},
        {"1/(1+x^2)", [](double x) { return 1.0 / (1.0 + x * x); }, 0.0, 1.0, PI / 4.0},
        {"1/x", [](double x) { return 1.0 / x; }, 1.0, 10.0, std::log(10.0)},
        {"gauss", [](double x) { return std::exp(-x * x); }, -1.0, 2.0,
         0.5 * std::sqrt(PI) * (std::erf(2.0) + std::erf(1.0))},
        {"x^5 - 3x", [](double x) { return std::pow(x, 5) - 3.0 * x; }, -2.0, 3.0, (729.0 - 64.0) / 6.0 - 7.5},
    };
    for (const IntegralCase& c : cases) {
        double s = 0.0;
        QROMB(c.f, c.a, c.b, s);
        EXPECT_NEAR(s, c.exact, 1.0e-9 * std::fabs(c.exact)) << c.name;
    }
}

TEST(Qromb, ACubicConvergesAtTheFifthStage) {
    // Stage 1 takes both ends, stage j > 1 another 2^(j-2) points: 17 values in five stages.
    int calls = 0;
    double s = 0.0;
    QROMB(
        [&](double x) {
            ++calls;
            return x * x * x;
        },
        0.0, 1.0, s);
    EXPECT_EQ(s, 0.25);
    EXPECT_EQ(calls, 17);
}

// The step ratio: Romberg's method extrapolates in the square of the step, so with the step
// halved each stage the abscissae h(j) that QROMB gives POLINT shrink by 1/4 a stage. For exp on
// [0, 1] the trapezoid rule of stage j (step 2^(1-j)) errs by sum_k c_k x_j^k with x_j = 4^(1-j)
// and c_k = B(2k)/(2k)! (e - 1) (Euler-Maclaurin). Neville's scheme starts at the point nearest
// to 0, the last stage, so its last correction dS is the 5-point value minus the 4-point value of
// the last four stages, whose error leads with |c_4| x_(j-3) x_(j-2) x_(j-1) x_j. The first stage
// j >= 5 where that is below 1.0E-10 |S| is the stage QROMB stops at, having called the function
// twice at stage 1 and 2^(j-2) times at each later stage. (A ratio of 1/2 would need 9 stages.)
TEST(Qromb, TheStepRatioOfTheExtrapolationIsAQuarter) {
    const double b8_over_8_factorial = (1.0 / 30.0) / 40320.0;   // |B8| / 8!
    auto relative_correction = [&](int j) {
        double product = 1.0;
        for (int i = j - 3; i <= j; ++i) product *= std::pow(0.25, i - 1);
        return b8_over_8_factorial * product;
    };
    int stage = 5;
    while (relative_correction(stage) >= 1.0e-10) ++stage;
    // The estimate decides clearly: a hundred times below the limit at the stage it picks.
    ASSERT_LT(relative_correction(stage), 1.0e-12);
    const int expected_calls = 2 + ((1 << (stage - 1)) - 1);   // 2 + 1 + 2 + ... + 2^(stage-2)

    int calls = 0;
    double s = 0.0;
    QROMB(
        [&](double x) {
            ++calls;
            return std::exp(x);
        },
        0.0, 1.0, s);
    EXPECT_EQ(calls, expected_calls);
    EXPECT_NEAR(s, std::numbers::e - 1.0, 1.0e-12);
}

TEST(Qromb, AnIntegralThatIsExactlyZeroHasConverged) {
    // A narrow function that is zero wherever it is sampled, and a function zero everywhere.
    double s = 1.0;
    QROMB([](double) { return 0.0; }, 0.0, 3.0, s);
    EXPECT_EQ(s, 0.0);
    s = 1.0;
    QROMB([](double x) { return std::fabs(x - 0.3) < 1.0e-9 ? 1.0 : 0.0; }, 0.0, 1.0, s);
    EXPECT_EQ(s, 0.0);
}

TEST_F(IntegrationRun, AStepThatTheStagesDoNotResolveStopsWithTheBox) {
    double s = 0.0;
    EXPECT_STOP(10, QROMB([](double x) { return x < 1.0 / 3.0 ? 0.0 : 1.0; }, 0.0, 1.0, s));
    // The lines of one blank come out as empty lines.
    EXPECT_NE(report().find("********** >>message from program TALVIREN<< ***\n"
                            "\n"
                            "Too much steps in the integration\n"
                            "with QROMB.\n"
                            "Warn administrator.\n"
                            "\n"
                            "**********\n"),
              std::string::npos)
        << report();
}

TEST(Trapzd, EachStageIsTheTrapezoidRuleOnTwiceAsManyIntervals) {
    auto f = [](double x) { return std::exp(x) * std::sin(3.0 * x); };
    const double a = -0.5, b = 2.0;
    double s = 0.0;
    for (int n = 1; n <= 8; ++n) {
        TRAPZD(f, a, b, s, n);
        const int intervals = 1 << (n - 1);
        const double h = (b - a) / intervals;
        double direct = 0.5 * (f(a) + f(b));
        for (int i = 1; i < intervals; ++i) direct += f(a + i * h);
        direct *= h;
        EXPECT_NEAR(s, direct, 1.0e-13) << "stage " << n;
    }
}

// The trapezoid rule of F on [A, B] with 2^(N-1) intervals, summed directly.
double trapezoid(double (*f)(double), double a, double b, int n) {
    const int intervals = 1 << (n - 1);
    const double h = (b - a) / intervals;
    double direct = 0.5 * (f(a) + f(b));
    for (int i = 1; i < intervals; ++i) direct += f(a + i * h);
    return direct * h;
}

TEST(Trapzd, TwoIntegrationsTakenStageByStageInTurnKeepTheirOwnStages) {
    double (*f)(double) = [](double x) { return std::exp(x) * std::sin(3.0 * x); };
    double (*g)(double) = [](double x) { return std::cos(x) / (1.0 + x * x); };
    double sf = 0.0, sg = 0.0;
    for (int n = 1; n <= 8; ++n) {
        TRAPZD(f, -0.5, 2.0, sf, n);
        TRAPZD(g, 0.0, 3.0, sg, n);
        EXPECT_NEAR(sf, trapezoid(f, -0.5, 2.0, n), 1.0e-13) << "stage " << n;
        EXPECT_NEAR(sg, trapezoid(g, 0.0, 3.0, n), 1.0e-13) << "stage " << n;
    }
}

TEST(Qromb, AnIntegrandMayItselfIntegrate) {
    // The integral of x y^2 over [0, 1] x [0, 2] is 1/2 * 8/3.
    double s = 0.0;
    QROMB(
        [](double x) {
            double inner = 0.0;
            QROMB([x](double y) { return x * y * y; }, 0.0, 2.0, inner);
            return inner;
        },
        0.0, 1.0, s);
    EXPECT_NEAR(s, 4.0 / 3.0, 1.0e-12);
}

// Every thread integrates the same functions over and over, all threads at once; each answer must
// be the one that a single thread gets.
TEST(Qromb, ThreadsIntegratingAtOnceGetTheAnswersOfOneThread) {
    struct Case {
        double (*f)(double);
        double a, b;
        double s = 0.0;
    };
    std::vector<Case> cases = {{[](double x) { return std::exp(x); }, 0.0, 1.0},
                               {[](double x) { return std::sin(x); }, 0.0, PI},
                               {[](double x) { return 1.0 / (1.0 + x * x); }, 0.0, 1.0},
                               {[](double x) { return std::exp(-x * x); }, -1.0, 2.0}};
    for (Case& c : cases) QROMB(c.f, c.a, c.b, c.s);
    constexpr int THREADS = 8, ROUNDS = 200;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                const Case& c = cases[static_cast<std::size_t>(round + t) % cases.size()];
                double s = 0.0;
                QROMB(c.f, c.a, c.b, s);
                if (s != c.s) ++wrong;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Polint, ReproducesAPolynomialOfItsDegree) {
    auto p = [](double x) { return 2.0 - x + 0.5 * x * x - 0.25 * x * x * x; };
    const std::vector<double> xa = {-1.0, 0.5, 1.5, 4.0};
    std::vector<double> ya;
    for (double x : xa) ya.push_back(p(x));
    for (double x : {-3.0, 0.0, 0.5, 1.0, 2.7, 6.0}) {
        double y = 0.0, dy = 1.0;
        POLINT(xa, ya, 4, x, y, dy);
        EXPECT_NEAR(y, p(x), 1.0e-12 * (1.0 + std::fabs(p(x)))) << x;
    }
}

// Value at X of the polynomial through the points FIRST..FIRST+COUNT-1 by Lagrange's formula.
double lagrange(const std::vector<double>& xa, const std::vector<double>& ya, std::size_t first, std::size_t count,
                double x) {
    double sum = 0.0;
    for (std::size_t i = first; i < first + count; ++i) {
        double term = ya[i];
        for (std::size_t j = first; j < first + count; ++j) {
            if (j != i) term *= (x - xa[j]) / (xa[i] - xa[j]);
        }
        sum += term;
    }
    return sum;
}

TEST(Polint, ErrorEstimateIsTheStepFromALowerOrderInterpolant) {
    // The estimate is the last correction: Y - DY is the polynomial through four neighbouring
    // points of the five.
    const std::vector<double> xa = {0.0, 0.7, 2.0, 3.1, 4.0};
    std::vector<double> ya;
    for (double x : xa) ya.push_back(std::exp(x));
    for (double x : {0.2, 1.3, 2.5, 3.9}) {
        double y = 0.0, dy = 0.0;
        POLINT(xa, ya, 5, x, y, dy);
        EXPECT_NEAR(y, lagrange(xa, ya, 0, 5, x), 1.0e-12 * std::fabs(y)) << x;
        const double lower = y - dy;
        const bool first_four = std::fabs(lower - lagrange(xa, ya, 0, 4, x)) < 1.0e-12 * std::fabs(y);
        const bool last_four = std::fabs(lower - lagrange(xa, ya, 1, 4, x)) < 1.0e-12 * std::fabs(y);
        EXPECT_TRUE(first_four || last_four) << x;
    }
}

TEST_F(IntegrationRun, PolintStopsWithItsTextOnTwoEqualAbscissae) {
    const std::vector<double> xa = {0.0, 1.0, 1.0};
    const std::vector<double> ya = {0.0, 1.0, 2.0};
    double y = 0.0, dy = 0.0;
    EXPECT_STOP_TEXT("POLINT>WARN ADMINISTRATOR", POLINT(xa, ya, 3, 0.5, y, dy));
}

}  // namespace
}  // namespace ruvo
