// The transform service: closed forms of the coefficient pairs, the transform pair against direct
// sums in long double, and the rules of the domain registry with their boxed messages.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Ruvogen/report.hpp"
#include "Ruvogen/failure.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/run_record.hpp"
#include "platform/units.hpp"
#include "support/error_capture.hpp"
#include "support/random_values.hpp"
#include "support/stop_check.hpp"
#include "support/temp_dir.hpp"

namespace ruvo {
namespace {

constexpr long double PI_L = std::numbers::pi_v<long double>;

// Vector index of a signed count or position (FOURIER takes its lengths as signed integers).
std::size_t at(long long i) { return static_cast<std::size_t>(i); }

class FourierRun : public test::ErrorCaptureRun {
protected:
    // A series of 2n samples in an array with `extra` values to spare, all of them set to 7.
    static std::vector<float> array_for(int n, int extra = 5) { return std::vector<float>(at(2 * n + 2 + extra), 7.0f); }
    static void forward(std::vector<float>& x, int n, const char* name = "x") {
        or_stop(FOURIER(x.data(), static_cast<int>(x.size()), n, "TIME-TO-FREQUENCY", name, "TEST"));
    }
    static void inverse(std::vector<float>& x, int n, const char* name = "x") {
        or_stop(FOURIER(x.data(), static_cast<int>(x.size()), n, "FREQUENCY-TO-TIME", name, "TEST"));
    }
};

// ---- the transform ----

TEST_F(FourierRun, ConstantSeries) {
    for (int n : {8, 45, 1}) {
        std::vector<float> x = array_for(n);
        std::fill(x.begin(), x.begin() + 2 * n, 1.5f);
        forward(x, n, "constant");
        EXPECT_NEAR(x[0], 3.0f, 1e-5) << n;  // a_0 is twice the mean
        for (std::size_t i = 1; i < x.size(); ++i) EXPECT_NEAR(x[i], 0.0f, 1e-6) << n << " at " << i;
        inverse(x, n, "constant");
        for (std::size_t i = 0; i < at(2 * n); ++i) EXPECT_NEAR(x[i], 1.5f, 1e-5) << n;
        for (std::size_t i = at(2 * n); i < x.size(); ++i) EXPECT_EQ(x[i], 0.0f) << n;
    }
}

TEST_F(FourierRun, AlternatingSeries) {
    for (int n : {6, 25, 64}) {
        std::vector<float> x = array_for(n);
        for (std::size_t i = 0; i < at(2 * n); ++i) x[i] = i % 2 == 0 ? 1.0f : -1.0f;
        forward(x, n, ("alternating-" + std::to_string(n)).c_str());
        for (std::size_t k = 0; k <= at(n); ++k) {
            EXPECT_NEAR(x[2 * k], k == at(n) ? 2.0f : 0.0f, 1e-5) << n << " k " << k;
            EXPECT_NEAR(x[2 * k + 1], 0.0f, 1e-5) << n << " k " << k;
        }
    }
}

TEST_F(FourierRun, ImpulseGivesEqualCoefficients) {
    const int n = 30;
    std::vector<float> x = array_for(n);
    std::fill(x.begin(), x.begin() + 2 * n, 0.0f);
    x[0] = 1.0f;
    forward(x, n);
    for (std::size_t k = 0; k <= n; ++k) {
        EXPECT_NEAR(x[2 * k], 1.0f / n, 1e-7) << k;
        EXPECT_NEAR(x[2 * k + 1], 0.0f, 1e-7) << k;
    }
}

// A cos(pi n k/N + phi) gives a_k = A cos(phi), b_k = A sin(phi): amplitude and phase of component k.
TEST_F(FourierRun, CosineWithPhase) {
    struct Case {
        int n, k;
        double amplitude, phase;
    };
    for (const Case& c : {Case{16, 3, 2.0, 0.7}, Case{45, 44, 0.5, -2.0}, Case{512, 100, 1.25, 3.0}, Case{5625, 17, 3.0, 1.0}}) {
        std::vector<float> x = array_for(c.n);
        for (int i = 0; i < 2 * c.n; ++i)
            x[at(i)] = static_cast<float>(c.amplitude * std::cos(std::numbers::pi * i * c.k / c.n + c.phase));
        forward(x, c.n, ("cosine-" + std::to_string(c.n)).c_str());
        for (std::size_t k = 0; k <= at(c.n); ++k) {
            const double a = k == at(c.k) ? c.amplitude * std::cos(c.phase) : 0.0;
            const double b = k == at(c.k) ? c.amplitude * std::sin(c.phase) : 0.0;
            ASSERT_NEAR(x[2 * k], a, 2e-6 * c.amplitude * std::log2(c.n)) << c.n << " k " << k;
            ASSERT_NEAR(x[2 * k + 1], b, 2e-6 * c.amplitude * std::log2(c.n)) << c.n << " k " << k;
        }
    }
}

using test::random_values;

TEST_F(FourierRun, TransformPairAgainstDirectSums) {
    for (int n : {1, 2, 5, 7, 12, 19, 50, 96, 135, 256}) {
        const std::size_t samples = at(2 * n);
        std::vector<long double> cosine(samples), sine(samples);
        for (std::size_t t = 0; t < samples; ++t) {
            cosine[t] = std::cos(PI_L * static_cast<long double>(t) / n);
            sine[t] = std::sin(PI_L * static_cast<long double>(t) / n);
        }
        // TIME-TO-FREQUENCY
        std::vector<float> x = array_for(n);
        const std::vector<float> series = random_values(samples, static_cast<unsigned>(n));
        std::copy(series.begin(), series.end(), x.begin());
        forward(x, n);
        for (std::size_t k = 0; k <= at(n); ++k) {
            long double a = 0, b = 0;
            for (std::size_t i = 0; i < samples; ++i) {
                a += series[i] * cosine[(i * k) % samples];
                b -= series[i] * sine[(i * k) % samples];
            }
            EXPECT_NEAR(x[2 * k], static_cast<double>(a / n), 2e-6) << n << " a_" << k;
            EXPECT_NEAR(x[2 * k + 1], static_cast<double>(b / n), 2e-6) << n << " b_" << k;
        }
        // FREQUENCY-TO-TIME, with b_0 and b_N not zero.
        const std::vector<float> coefficients = random_values(samples + 2, static_cast<unsigned>(n) + 100u);
        std::copy(coefficients.begin(), coefficients.end(), x.begin());
        inverse(x, n);
        const long double a0 = coefficients[0], b0 = coefficients[1];
        const long double an = coefficients[samples], bn = coefficients[samples + 1];
        for (std::size_t i = 0; i < samples; ++i) {
            long double v = (a0 - bn) / 2 + ((an - b0) / 2) * (i % 2 == 0 ? 1 : -1);
            for (std::size_t k = 1; k < at(n); ++k)
                v += coefficients[2 * k] * cosine[(i * k) % samples] - coefficients[2 * k + 1] * sine[(i * k) % samples];
            EXPECT_NEAR(x[i], static_cast<double>(v), 1e-5) << n << " x_" << i;
        }
    }
}

TEST_F(FourierRun, RoundTripAndParseval) {
    for (int n : {11250 / 2, 22500, 1024, 7 * 4}) {
        std::vector<float> x = array_for(n, 0);
        const std::vector<float> series = random_values(at(2 * n), 1u);
        std::copy(series.begin(), series.end(), x.begin());
        long double time_power = 0;
        for (float v : series) time_power += static_cast<long double>(v) * v;
        forward(x, n);
        const std::size_t last = at(2 * n);
        long double coefficient_power = (x[0] * x[0] + x[last] * x[last]) / 2.0L;
        for (std::size_t k = 1; k < at(n); ++k) coefficient_power += static_cast<long double>(x[2 * k]) * x[2 * k] + x[2 * k + 1] * x[2 * k + 1];
        EXPECT_NEAR(static_cast<double>(n * coefficient_power / time_power), 1.0, 1e-5) << n;
        inverse(x, n);
        for (std::size_t i = 0; i < last; ++i) ASSERT_NEAR(x[i], series[i], 1e-5) << n << " at " << i;
    }
}

TEST_F(FourierRun, ZeroLengthStops) {
    std::vector<float> x(10, 1.0f);
    EXPECT_STOP(100, forward(x, 0, "a"));
    EXPECT_TRUE(has_line(" ERROR - ZERO IN FFT PARAMETERS         1         0         1        -2")) << errors_;
    errors_.clear();
    EXPECT_STOP_TEXT("", inverse(x, 0, "b"));  // REALS comes first and stops without a code
    EXPECT_TRUE(has_line(" ERROR - ZERO IN REALS PARAMETERS         0         2")) << errors_;
}

TEST_F(FourierRun, ArrayTooShortForTheLengthStops) {
    std::vector<float> x(17, 1.0f);  // 2N+2 = 18 values needed for N = 8
    EXPECT_STOP(10, forward(x, 8, "short"));
    EXPECT_TRUE(has_line("Module>>FOURIER:")) << errors_;
    EXPECT_EQ(x[16], 1.0f);
}

// ---- the registry ----

TEST_F(FourierRun, AskingForTheSameDomainAgainStops) {
    std::vector<float> x = array_for(4);
    forward(x, 4, "eta");
    ASSERT_EQ(FOURIER_REGISTRY.count, 1);
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[0].str(), "eta");
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "FR");
    inverse(x, 4, "eta");
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    forward(x, 4, "eta   ");  // trailing blanks do not count
    EXPECT_EQ(FOURIER_REGISTRY.count, 1);

    EXPECT_STOP(10, or_stop(FOURIER(x.data(), static_cast<int>(x.size()), 4, "TIME-TO-FREQUENCY", "eta", "SYNTHESIS")));
    for (const char* line : {"Module>>FOURIER:", "  Mistake during programming:", "   *Call from module SYNTHESIS",
                             "    Variable= eta", "    Status  = FR", "  The program asks again for this status.",
                             "    WARN the Administrator."}) {
        EXPECT_TRUE(has_line(line)) << line << "\n" << errors_;
    }
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "FR");
}

TEST_F(FourierRun, FirstCallForANameNeverFails) {
    std::vector<float> x = array_for(4);
    inverse(x, 4, "fresh");
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
}

TEST_F(FourierRun, NamesDifferInCase) {
    std::vector<float> x = array_for(4);
    forward(x, 4, "SPECTRAL_SIGNAL-1");
    forward(x, 4, "spectral_signal-1");
    EXPECT_EQ(FOURIER_REGISTRY.count, 2);
}

TEST_F(FourierRun, LongNamesAreKeptByTheirFirst50Characters) {
    const std::string name(60, 'n');
    std::vector<float> x = array_for(4);
    forward(x, 4, name.c_str());
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[0].str(), std::string(50, 'n'));
    EXPECT_STOP(10, forward(x, 4, name.c_str()));
    EXPECT_EQ(FOURIER_REGISTRY.count, 1);
}

TEST_F(FourierRun, SetVariable) {
    std::vector<float> x = array_for(4);
    or_stop(SET_VARIABLE("y-1", "TI", "TEST"));  // registers
    ASSERT_EQ(FOURIER_REGISTRY.count, 1);
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    EXPECT_STOP(10, inverse(x, 4, "y-1"));
    or_stop(SET_VARIABLE("y-1", "FRX", "TEST"));  // overwrites without a check, first two characters
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "FR");
    // Any other status lets the next transform go either way.
    for (const char* type : {"TIME-TO-FREQUENCY", "FREQUENCY-TO-TIME"}) {
        or_stop(SET_VARIABLE("y-1", "??", "TEST"));
        or_stop(FOURIER(x.data(), static_cast<int>(x.size()), 4, type, "y-1", "TEST"));
    }
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    EXPECT_EQ(FOURIER_REGISTRY.count, 1);
}

TEST_F(FourierRun, RemoveVariable) {
    std::vector<float> x = array_for(4);
    for (const char* name : {"At", "T2-", "teta22"}) forward(x, 4, name);
    REMOVE_VARIABLE("nothing");
    EXPECT_EQ(FOURIER_REGISTRY.count, 3);
    REMOVE_VARIABLE("teta22");
    EXPECT_EQ(FOURIER_REGISTRY.count, 2);
    REMOVE_VARIABLE("At");
    ASSERT_EQ(FOURIER_REGISTRY.count, 1);
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[0].str(), "T2-");
    forward(x, 4, "At");  // registered anew, no domain check
    ASSERT_EQ(FOURIER_REGISTRY.count, 2);
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[1].str(), "At");

    for (const char* name : {"a", "b", "c"}) or_stop(SET_VARIABLE(name, "TI", "TEST"));
    REMOVE_VARIABLE("T2-");
    std::vector<std::string> names;
    for (std::size_t i = 0; i < at(FOURIER_REGISTRY.count); ++i) names.push_back(FOURIER_REGISTRY.variable_name[i].str());
    EXPECT_EQ(names, (std::vector<std::string>{"At", "a", "b", "c"}));
}

TEST_F(FourierRun, RegistryHoldsFiveHundredNames) {
    std::vector<float> x = array_for(1);
    for (int i = 1; i <= MAX_REGISTERED_VARIABLES; ++i) forward(x, 1, ("v" + std::to_string(i)).c_str());
    EXPECT_EQ(FOURIER_REGISTRY.count, 500);
    EXPECT_STOP(10, forward(x, 1, "v501"));
    for (const char* line : {"Module>>FOURIER:", "  The number of variables used by",
                             "  the module is higher than the maximum allowed", "    WARN the Administrator."}) {
        EXPECT_TRUE(has_line(line)) << line << "\n" << errors_;
    }
    inverse(x, 1, "v7");  // a known name still goes: it takes no new entry
    errors_.clear();
    EXPECT_STOP(10, or_stop(SET_VARIABLE("w", "TI", "TEST")));
    EXPECT_TRUE(has_line("Module>>SET_VARIABLE:")) << errors_;
}

TEST_F(FourierRun, WrongTypeStops) {
    std::vector<float> x = array_for(4);
    EXPECT_STOP(10, or_stop(FOURIER(x.data(), static_cast<int>(x.size()), 4, "time-to-frequency", "x", "TEST")));
    for (const char* line : {"Module>>FOURIER:", "    Type used    : time-to-frequency", "    Correct types: TIME-TO-FREQUENCY",
                             "                   and", "                   FREQUENCY-TO-TIME", "    WARN the Administrator."}) {
        EXPECT_TRUE(has_line(line)) << line << "\n" << errors_;
    }
    EXPECT_EQ(FOURIER_REGISTRY.count, 0);
}

TEST_F(FourierRun, AFaultComesBackToTheCallerBeforeAnythingIsWritten) {
    std::vector<float> x = array_for(4);
    const int size = static_cast<int>(x.size());
    const Status wrong_type = FOURIER(x.data(), size, 4, "time-to-frequency", "x", "TEST");
    ASSERT_FALSE(wrong_type.ok());
    EXPECT_EQ(wrong_type.failure().form, Failure::Form::BOX);
    EXPECT_EQ(wrong_type.failure().code, 10);
    EXPECT_EQ(wrong_type.failure().lines.at(1), "Module>>FOURIER:");
    const Status zero = FOURIER(x.data(), size, 0, TIME_TO_FREQUENCY, "zero", "TEST");
    ASSERT_FALSE(zero.ok());
    EXPECT_EQ(zero.failure(),
              error_lines_failure({" ERROR - ZERO IN FFT PARAMETERS         1         0         1        -2"}, 100));
    forward(x, 4, "eta");
    const Status again = FOURIER(x.data(), size, 4, TIME_TO_FREQUENCY, "eta", "TEST");
    ASSERT_FALSE(again.ok());
    EXPECT_EQ(again.failure().lines.at(8), "  The program asks again for this status.");
    EXPECT_EQ(errors_, "");
}

std::vector<std::string> traced;

TEST_F(FourierRun, TheTraceGoesToTheInstalledSinkAlone) {
    traced.clear();
    DEBUG_DATA.trace_fourier = true;  // the debug record's switch alone writes nothing
    std::vector<float> x = array_for(4);
    forward(x, 4, "eta");
    EXPECT_TRUE(traced.empty());
    FOURIER_TRACE.sink = [](std::string_view items) { traced.emplace_back(items); };
    inverse(x, 4, "eta");
    EXPECT_EQ(traced, (std::vector<std::string>{"", " >>FOURIER<< in module TEST", "   type  =FREQUENCY-TO-TIME",
                                                "   array =eta", "   status=TI", " <<FOURIER>>", ""}));
    EXPECT_EQ(errors_, "");
}

TEST_F(FourierRun, TraceLinesInTheDebugFile) {
    test::TempDir dir;
    OpenSpec how;
    how.name = dir.file("TALVIREN.DBG");
    how.status = UnitStatus::Replace;
    how.action = UnitAction::Write;
    ASSERT_EQ(UNITS().open(100, how), 0);
    DEBUG_DATA.unit = 100;
    DEBUG_DATA.file_open = true;
    DEBUG_DATA.report = true;
    FOURIER_TRACE.sink = DEBUG_RECORD;
    std::vector<float> x = array_for(4);
    forward(x, 4, "eta");
    or_stop(SET_VARIABLE("eta", "TI", "MOD"));
    or_stop(SET_VARIABLE("new", "FR", "MOD"));
    UNITS().close(100);
    EXPECT_EQ(dir.read("TALVIREN.DBG"),
              " \n"
              "  >>FOURIER<< in module TEST\n"
              "    type  =TIME-TO-FREQUENCY\n"
              "    array =eta\n"
              "    status=FR\n"
              "  <<FOURIER>>\n"
              " \n"
              " \n"
              " RESET VARIABLE\n"
              " ^^^^^^^^^^^^^^\n"
              "   Module    =MOD\n"
              "   Variable  =eta\n"
              "   Status old=FR\n"
              "          new=TI\n"
              " \n"
              " \n"
              " SET VARIABLE\n"
              " ^^^^^^^^^^^^\n"
              "   Module  =MOD\n"
              "   Variable=new\n"
              "   Status  =FR\n"
              " \n");
}

}  // namespace
}  // namespace ruvo
