// Every series length that the sizing can produce is one the transform accepts, whole (2N samples
// as complex values) and as the N complex values of a real series; and the sizing refuses a series
// longer than MAX_SERIES_SAMPLES with its box instead of choosing a length the transform refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FFT/fft.hpp"
#include "driver/sizing_components.hpp"
#include "driver/sizing_seas.hpp"
#include "driver/wavetype.hpp"
#include "model/input_records.hpp"
#include "platform/farray.hpp"
#include "support/stop_check.hpp"
#include "wavetype_test_env.hpp"

namespace ruvo {
namespace {

using test::BoxLines;

// Counts 2^a 3^b 5^c with a >= 2 up to LIMIT, ascending: the series lengths of the sizing (2N with
// N even for the spectra, the closing sine series, the measured grid).
std::vector<std::int32_t> series_lengths(std::int64_t limit) {
    std::vector<std::int32_t> out;
    for (std::int64_t p2 = 4; p2 <= limit; p2 *= 2)
        for (std::int64_t p3 = p2; p3 <= limit; p3 *= 3)
            for (std::int64_t v = p3; v <= limit; v *= 5) out.push_back(static_cast<std::int32_t>(v));
    std::sort(out.begin(), out.end());
    return out;
}

// The transform takes N complex values when its factor list has at most 15 entries and its work
// space (4 fmax + pmax words and 4 of bookkeeping after the first 10) fits the stack.
bool transform_accepts(std::int64_t n) {
    FftFactors f;
    return FFT_FACTORS(n, f) && 4 * f.fmax + f.pmax + 14 <= ISTAK_CAPACITY;
}

// A series of S samples goes through the transform as S/2 complex values; a length that also
// passes whole leaves room for any caller that transforms the series as it is.
void expect_transformable(std::int64_t samples) {
    EXPECT_TRUE(transform_accepts(samples / 2)) << samples;
    EXPECT_TRUE(transform_accepts(samples)) << samples;
}

TEST(SeriesLengths, TheLimitIsTheLastLengthBeforeTheFirstThatTheTransformRefuses) {
    // 12,754,584 = 2^3 3^13 needs 16 factor entries; its half 2^2 3^14 still fits.
    EXPECT_FALSE(transform_accepts(std::int64_t{MAX_SERIES_SAMPLES} + 1));
    EXPECT_TRUE(transform_accepts((std::int64_t{MAX_SERIES_SAMPLES} + 1) / 2));
    const std::vector<std::int32_t> lengths = series_lengths(MAX_SERIES_SAMPLES);
    for (std::int32_t s : lengths) expect_transformable(s);
    EXPECT_EQ(lengths.back(), 12'597'120);   // 2^7 3^9 5
}

class SeriesSizing : public test::WavetypeRun {
protected:
    BoxLines last_box() {
        const auto all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.back();
    }
};

// The spectral grid asked for 2m samples, m = c/2, gives N = c/2 for every length c within the
// limit. Half a step more than m keeps the quotient with the single-precision 1/duration (off by
// less than 0.4 steps at this size) at m.
TEST_F(SeriesSizing, TheSpectralGridWalksEveryLengthWithinTheLimit) {
    block("PM-SPECTRUM", "");
    DIRECTIONAL_OK();
    const double f_nyquist = GRID_DATA.F_NYQUIST;
    auto duration_for = [f_nyquist](std::int64_t samples) { return (static_cast<double>(samples / 2) + 0.5) / f_nyquist; };
    for (std::int32_t c : series_lengths(MAX_SERIES_SAMPLES)) {
        GRID_DATA.duration = duration_for(c);
        MEMORY_SPECTRA();
        ASSERT_EQ(GRID_DATA.N_IN_SPECTRUM, c / 2) << c;
        expect_transformable(2 * static_cast<std::int64_t>(GRID_DATA.N_IN_SPECTRUM));
    }

    // One step more: 12,597,122 rounds up to 12,656,250, whose half is odd, and then to
    // 12,754,584, the first length the transform refuses. A wanted count beyond the limit is
    // refused before any search.
    const BoxLines box = {"", "The DURATION asked for is too long:", "the series of the spectrum would need more",
                          "than 12754583 samples at the time step (dt).", "", "Please use a shorter DURATION."};
    for (std::int64_t wanted : {std::int64_t{12'597'122}, std::int64_t{MAX_SERIES_SAMPLES} + 1}) {
        SCOPED_TRACE(wanted);
        GRID_DATA.duration = duration_for(wanted);
        EXPECT_STOP(10, MEMORY_SPECTRA());
        EXPECT_EQ(last_box(), box);
    }
}

// One component of c time steps (a time step exact in binary): the closing series is that one
// period, c samples, for every length c within the limit.
TEST_F(SeriesSizing, TheClosingSineSeriesWalksEveryLengthWithinTheLimit) {
    constexpr float DT = 0.0625f;
    OneBased<float, MAX_COMPONENTS> period;
    FArray1<std::int32_t> periods(1, 0);
    std::int32_t samples = 0;
    for (std::int32_t c : series_lengths(MAX_SERIES_SAMPLES)) {
        period(1) = static_cast<float>(c) * DT;
        N_PERIODS(period, 1, DT, 0.001f, -1.0f, samples, periods);
        ASSERT_EQ(samples, c);
        EXPECT_EQ(periods(1), 1);
        expect_transformable(samples);
    }

    // Four steps more: half of them, 6,298,562, rounds up to 6,377,292; twice that is beyond.
    period(1) = static_cast<float>(12'597'124) * DT;
    EXPECT_STOP(10, N_PERIODS(period, 1, DT, 0.001f, -1.0f, samples, periods));
    EXPECT_EQ(last_box(), (BoxLines{"", "The sine series that closes on itself with the",
                                    "given accuracy needs more samples than the", "program can handle (12754583).",
                                    "Change the accuracy or the wave periods", ""}));
}

}  // namespace
}  // namespace ruvo
