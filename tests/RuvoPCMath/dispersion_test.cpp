/*
 * Checks the dispersion routines against relations written out here in double precision: WAVENMB
 * solves for the wave number of a frequency, depth and amplitude, HEDGES gives that relation's
 * residual, and EVANESC gives the roots of x tan x = -C on each branch. Each test checks worked
 * values, limits, residuals or the error lines of a failure. WAVENMB and ZBRENT return a Result
 * whose failure carries the error lines and stop code 10, and nothing is written until or_stop
 * turns it into a stop. A threaded test demands that concurrent calls give exactly the
 * single-thread answers.
 */
#include "RuvoPCMath/dispersion.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "Ruvogen/failure.hpp"
#include "platform/fortran_format.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

// The same g as the relation below; the evanescent tests instead widen the float 9.81f, so their C
// matches single-precision input to the last bit.
constexpr double G = 9.81;
constexpr double PI = std::numbers::pi;

// Report and error unit on one file, as in a run.
class DispersionRun : public test::ReportRun {};

// The dispersion relation with its amplitude term, written out independently in double precision:
// omega^2 - g k (1 + e^2) tanh((k h + e)/(1 + e^2)), e = A k.
double relation_residual(double f, double h, double a, double k) {
    // With a = 0 this reduces to omega^2 - g k tanh(k h); at 1 Hz, 1 m, k = 4.0269 gives 39.478 -
    // 9.81 * 4.0269 * 0.99936, about 0, as in the first worked example.
    const double omega = 2.0 * PI * f;
    const double e = a * k;
    return omega * omega - G * k * (1.0 + e * e) * std::tanh((k * h + e) / (1.0 + e * e));
}

// Input frequency (Hz), depth (m) and amplitude, with the expected wave number in double
// precision.
struct WaveCase {
    float f, h, a;
    double k;
};

TEST(Wavenmb, WorkedExamples) {
    const WaveCase cases[] = {
        {1.0f, 1.0f, 0.0f, 4.0269},  {0.5f, 0.5f, 0.0f, 1.5489},  {0.5f, 0.5f, 0.05f, 1.4889},
        {0.1f, 0.5f, 0.0f, 0.28466},
    };
    for (const WaveCase& c : cases) {
        EXPECT_NEAR(or_stop(WAVENMB(c.f, c.h, c.a)), c.k, 1.0e-4 * c.k) << c.f << " Hz, " << c.h << " m, A " << c.a;
    }
}

TEST(Wavenmb, SolvesTheRelationToSinglePrecisionOverTheWholeRange) {
    const float frequencies[] = {0.02f, 0.05f, 0.1f, 0.3f, 0.5f, 0.8f, 1.0f, 1.5f, 2.5f, 4.0f, 6.0f, 9.0f, 20.0f};
    const float depths[] = {0.01f, 0.05f, 0.3f, 1.0f, 2.5f, 10.0f, 100.0f};
    const float amplitudes[] = {0.0f, 0.01f, 0.1f};
    // 13 frequencies by 7 depths by 3 amplitudes, 273 solves, each residual measured against
    // omega^2 so that low and high frequencies get the same relative bar.
    for (float f : frequencies) {
        for (float h : depths) {
            for (float a : amplitudes) {
                const double k = or_stop(WAVENMB(f, h, a));
                const double omega2 = std::pow(2.0 * PI * f, 2);
                ASSERT_GT(k, 0.0);
                EXPECT_LT(std::fabs(relation_residual(f, h, a, k)), 1.0e-6 * omega2)
                    << f << " Hz, " << h << " m, A " << a << ": k = " << k;
            }
        }
    }
}

TEST(Wavenmb, DeepWaterGivesOmegaSquaredOverG) {
    // k h well above 20, also where the upper end of the bracket must be doubled (above 6.5 Hz).
    for (float f : {2.0f, 3.0f, 7.0f, 15.0f, 40.0f}) {
        const double omega = 2.0 * PI * f;
        // At 2 Hz omega^2 / g is about 16.1, so k h is about 161 at 10 m and tanh is 1 to far
        // below the 3e-7 tolerance.
        const double expected = omega * omega / G;
        EXPECT_NEAR(or_stop(WAVENMB(f, 10.0f, 0.0f)), expected, 3.0e-7 * expected) << f << " Hz";
    }
}

TEST(Wavenmb, ShallowWaterGivesTheLongWaveLimit) {
    // k h << 1: tanh(kh) = kh (1 - (kh)^2/3 ...), so k = omega/sqrt(g h) (1 + (kh)^2/6 ...).
    for (float h : {0.5f, 1.0f, 2.0f}) {
        // At 0.002 Hz and 1 m, k0 is about 0.00401, so k h is about 0.004 and the (kh)^2/6
        // correction is only about 2.7e-6 of k.
        const float f = 0.002f;
        const double omega = 2.0 * PI * f;
        const double k0 = omega / std::sqrt(G * h);
        const double expected = k0 * (1.0 + (k0 * h) * (k0 * h) / 6.0);
        const double k = or_stop(WAVENMB(f, h, 0.0f));
        EXPECT_LT(k * h, 0.05);
        EXPECT_NEAR(k, expected, 1.0e-6 * expected) << h << " m";
    }
}

TEST(Wavenmb, AmplitudeTermLowersTheWaveNumber) {
    // Each larger amplitude must give a strictly smaller k than the one before, starting from the
    // linear value.
    const float k_linear = or_stop(WAVENMB(0.5f, 0.5f, 0.0f));
    float previous = k_linear;
    for (float a : {0.01f, 0.05f, 0.1f}) {
        const float k = or_stop(WAVENMB(0.5f, 0.5f, a));
        EXPECT_LT(k, previous) << a;
        previous = k;
    }
}

TEST_F(DispersionRun, NoUpperEndOfTheBracketStopsWithModuleWavenmb1) {
    // Zero depth has no root at all; a frequency whose omega^2 overflows cannot be bracketed.
    const float bad[][2] = {{1.0f, 0.0f}, {1.0e20f, 1.0f}};
    // Both bad inputs stop with code 10 and write the same WAVENMB 1 block.
    for (const auto& c : bad) EXPECT_STOP(10, or_stop(WAVENMB(c[0], c[1], 0.0f)));
    // The leading newline lets the two-newline block match even at the very start of the report;
    // the second find, after the first match, proves both stops wrote it.
    const std::string text = "\n" + report();
    const std::string lines = "\n\n Module> WAVENMB 1\n WARN administrator.\n";
    const auto first = text.find(lines);
    ASSERT_NE(first, std::string::npos) << text;
    EXPECT_NE(text.find(lines, first + 1), std::string::npos) << text;
}

TEST_F(DispersionRun, AFailureComesBackToTheCallerBeforeAnythingIsWritten) {
    // Without or_stop the failures stay in the returned Result; the final check that the report is
    // empty shows none of the three wrote anything.
    const Result<float> no_root = WAVENMB(1.0f, 0.0f, 0.0f);   // zero depth
    ASSERT_FALSE(no_root.ok());
    EXPECT_EQ(no_root.failure(), error_lines_failure({"", " Module> WAVENMB 1", " WARN administrator."}, 10));
    // The second line holds the function values at the two ends, f(-1) = 2 and f(2) = 5, both
    // positive, so no sign change brackets a root.
    const Result<float> unbracketed = ZBRENT([](float x) { return x * x + 1.0f; }, -1.0f, 2.0f, 1.0e-6f);
    ASSERT_FALSE(unbracketed.ok());
    EXPECT_EQ(unbracketed.failure(),
              error_lines_failure({" Root must be bracketed for ZBRENT.", fmt_free(2.0f) + fmt_free(5.0f),
                                   " WARN administrator."},
                                  10));
    // With a negative tolerance the step at 0.3 is never accepted as resolved, so the solver runs
    // out of iterations rather than returning.
    const Result<float> endless = ZBRENT([](float x) { return x < 0.3f ? -1.0f : 1.0f; }, 0.0f, 1.0f, -1.0f);
    ASSERT_FALSE(endless.ok());
    EXPECT_EQ(endless.failure(),
              error_lines_failure({"", "  Module WAVENMB/ZBRENT", "  Exceeding maximum iterations."}, 10));
    EXPECT_EQ(report(), "");
}

TEST(Hedges, IsTheResidualForThePeriodDepthAndAmplitudeItIsGiven) {
    struct Case {
        float k, t, h, a;
    };
    // Period t is in seconds, so f = 1/t; the last case has k h = 120, deep water.
    const Case cases[] = {{4.0f, 1.0f, 1.0f, 0.0f}, {1.5f, 2.0f, 0.5f, 0.05f}, {0.3f, 10.0f, 0.5f, 0.0f},
                          {40.0f, 0.5f, 3.0f, 0.0f}};
    for (const Case& c : cases) {
        const double f = 1.0 / c.t;
        // The tolerance scales with the sum of the two terms' sizes, since the residual is their
        // difference and may be far below either.
        const double scale = std::pow(2.0 * PI * f, 2) + G * c.k * (1.0 + std::pow(c.a * c.k, 2));
        const float before = HEDGES(c.k, c.t, c.h, c.a);
        EXPECT_NEAR(before, relation_residual(f, c.h, c.a, c.k), 1.0e-6 * scale) << c.k << " " << c.t;
        // Solving another relation in between changes nothing.
        EXPECT_TRUE(WAVENMB(0.37f, 7.0f, 0.2f).ok());
        EXPECT_EQ(HEDGES(c.k, c.t, c.h, c.a), before);
    }
}

// Every thread solves the same cases over and over, all threads at once; each answer must be the
// one that a single thread gets.
TEST(Dispersion, ThreadsSolvingAtOnceGetTheAnswersOfOneThread) {
    struct Case {
        float f, h, a;
        float k = 0.0f;
        double x = 0.0;
    };
    std::vector<Case> cases;
    // 6 frequencies by 4 depths by 2 amplitudes, 48 cases, solved once on this thread before any
    // other thread starts.
    for (float f : {0.05f, 0.3f, 0.8f, 1.5f, 4.0f, 9.0f})
        for (float h : {0.05f, 0.6f, 2.5f, 40.0f})
            for (float a : {0.0f, 0.03f}) cases.push_back({f, h, a});
    for (Case& c : cases) {
        c.k = or_stop(WAVENMB(c.f, c.h, c.a));
        c.x = EVANESC(c.f, c.h, 3);
    }
    constexpr int THREADS = 8, ROUNDS = 40;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < ROUNDS; ++round) {
                for (std::size_t i = 0; i < cases.size(); ++i) {
                    // Offsetting by 5 cases per thread starts each thread on a different case, so
                    // different inputs are in flight at the same moment.
                    const Case& c = cases[(i + static_cast<std::size_t>(t) * 5) % cases.size()];
                    const Result<float> k = WAVENMB(c.f, c.h, c.a);
                    // Exact equality: any state shared between calls would show as a differing
                    // bit, counted in the atomic.
                    if (!k.ok() || k.value() != c.k) ++wrong;
                    if (EVANESC(c.f, c.h, 3) != c.x) ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(Zbrent, ReturnsAtOnceWhenTheFunctionIsZeroAtTheSecondEnd) {
    int calls = 0;
    // The root sits exactly at the second end, x = 2, so only the two end evaluations are made
    // before it is returned.
    const float root = or_stop(ZBRENT(
        [&](float x) {
            ++calls;
            return x - 2.0f;
        },
        0.0f, 2.0f, 1.0e-6f));
    EXPECT_EQ(root, 2.0f);
    EXPECT_EQ(calls, 2);
}

TEST(Zbrent, FindsRootsOfSmoothFunctionsToTheTolerance) {
    struct Case {
        float (*f)(float);
        float x1, x2;
        double root;
    };
    // The cos x - x case gives its ends in reverse order (1 then 0), so the order of the bracket
    // ends must not matter.
    const Case cases[] = {
        {[](float x) { return x * x - 2.0f; }, 0.0f, 2.0f, std::sqrt(2.0)},
        {[](float x) { return std::cos(x) - x; }, 1.0f, 0.0f, 0.7390851332151607},
        {[](float x) { return std::exp(x) - 10.0f; }, -5.0f, 5.0f, std::log(10.0)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(or_stop(ZBRENT(c.f, c.x1, c.x2, 1.0e-6f)), c.root, 2.0e-6);
    }
}

TEST_F(DispersionRun, ZbrentStopsWhenTheRootIsNotBracketed) {
    EXPECT_STOP(10, or_stop(ZBRENT([](float x) { return x * x + 1.0f; }, -1.0f, 2.0f, 1.0e-6f)));
    const std::string text = report();
    const std::string lines =
        " Root must be bracketed for ZBRENT.\n" + fmt_free(2.0f) + fmt_free(5.0f) + "\n WARN administrator.\n";
    EXPECT_NE(text.find(lines), std::string::npos) << text;
}

TEST_F(DispersionRun, ZbrentStopsAfterOneHundredIterations) {
    // A step with a negative tolerance can never be resolved.
    EXPECT_STOP(10, or_stop(ZBRENT([](float x) { return x < 0.3f ? -1.0f : 1.0f; }, 0.0f, 1.0f, -1.0f)));
    EXPECT_TRUE(report_has_line("\n  Module WAVENMB/ZBRENT\n  Exceeding maximum iterations.")) << report();
}

TEST(Evanesc, WorkedExamples) {
    // At 1 Hz and 1 m, C = 39.478 / 9.81 = 4.024 and x = 2.04 gives x tan x = 2.04 * (-1.973),
    // about -C.
    EXPECT_NEAR(EVANESC(1.0, 1.0, 1), 2.03996, 1.0e-5);
    EXPECT_NEAR(EVANESC(1.0, 1.0, 2), 5.66557, 1.0e-5);
    EXPECT_NEAR(EVANESC(0.5, 0.5, 1), 2.97404, 1.0e-5);
}

TEST(Evanesc, RootsLieOnTheirBranchAndSolveTheRelation) {
    const double frequencies[] = {0.1, 0.5, 1.0, 2.0, 5.0};
    const double depths[] = {0.1, 0.5, 1.0, 5.0};
    for (double f : frequencies) {
        for (double h : depths) {
            const double omega = 2.0 * PI * f;
            // C = omega^2 h / g; the root of branch n must lie strictly between (n - 1/2) pi and n
            // pi and solve x tan x + C = 0 to 1e-8 of 1 + C.
            const double c = omega * omega * h / static_cast<double>(9.81f);
            for (int n : {1, 2, 3, 10, 50, 200}) {
                const double x = EVANESC(f, h, n);
                EXPECT_GT(x, (n - 0.5) * PI) << f << " " << h << " " << n;
                EXPECT_LT(x, n * PI) << f << " " << h << " " << n;
                EXPECT_LT(std::fabs(x * std::tan(x) + c), 1.0e-8 * (1.0 + c)) << f << " " << h << " " << n;
            }
        }
    }
}

TEST(Evanesc, HighModesApproachTheAsymptote) {
    // x_n = n pi - C/(n pi) + O(C^2/(n pi)^3): kappa_n h tends to n pi.
    const double f = 1.0, h = 1.0;
    const double c = std::pow(2.0 * PI * f, 2) * h / static_cast<double>(9.81f);
    for (int n : {20, 50, 100, 200}) {
        const double npi = n * PI;
        // The allowed error is twice the size of the first neglected term; at n = 20 and C = 4.02
        // that is about 1.3e-4.
        EXPECT_NEAR(EVANESC(f, h, n), npi - c / npi, 2.0 * c * c / (npi * npi * npi)) << n;
    }
}

TEST(Evanesc, AnUnbracketedRootPausesAndGoesOn) {
    // omega^2 h/g so large that x tan x + C keeps its sign on the whole branch.
    testing::internal::CaptureStderr();
    // At 10^4 Hz and 100 m, C is of order 4e10; the message goes to standard error and the call
    // still returns a finite value rather than stopping.
    const double x = EVANESC(1.0e4, 100.0, 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("root must be bracketed"), std::string::npos) << err;
    EXPECT_TRUE(std::isfinite(x));
}

TEST(Rtsafe, FindsTheRootOfFuncdInAGivenBracket) {
    const double c = 1.0;
    // x tan x = -1 on the second branch.
    const double x = RTSAFE([c](double t, double& ft, double& dft) { FUNCD(t, c, ft, dft); }, 1.5 * PI + 1.0e-10,
                            2.5 * PI - 1.0e-10, 1.0e-12);
    double fx, dfx;
    FUNCD(x, c, fx, dfx);
    EXPECT_NEAR(fx, 0.0, 1.0e-9);
    // The root 6.1213 lies inside the bracket 4.712 to 7.854.
    EXPECT_NEAR(x, 6.121250466, 1.0e-8);
}

}  // namespace
}  // namespace ruvo
