// The measured wave record: a record of a known cosine reproduced on the run's grid (its amplitude
// kept, its frequency scaled by U dt_record / (2N dt), with the warning that says so), the joining of
// its ends, a record without a taper, and the faults.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/fourier.hpp"
#include "spectra/measured_record.hpp"
#include "spectra_test_env.hpp"

namespace ruvo::test {
namespace {

class MeasuredRecord : public SpectraRun {
protected:
    // The record of COUNT samples value(n), n = 0 .. COUNT - 1, at DT, in REC.ASC; sized and prepared.
    template <class Value>
    void prepare(int count, const std::string& dt, Value value, const std::string& extra = "") {
        std::ostringstream text;
        text.precision(9);
        for (int n = 0; n < count; ++n) text << value(n) << "\n";
        dir_.write("REC.ASC", text.str());
        size_block(7, "ASCII,DT=" + dt + "\nDATAFILE,REC.ASC\n" + extra);
        WorkArrays& w = WORK_ARRAYS;
        MEASURED_SPECTRUM(w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.spectral_length, w.allocated_bytes);
    }
};

// 1000 samples of 0.125 s: 900 used (112.5 s), the run's series 2N = 2700 samples of 0.04 s (108 s).
// A cosine of 45 periods in the samples used, 0.4 Hz, comes out at 45 / 108 Hz with its amplitude
// and phase; the mean goes with the band-pass; the peak frequency is that of the cosine.
TEST_F(MeasuredRecord, ACosineIsReproducedFasterWithItsAmplitude) {
    const double f0 = 45.0 / 112.5;
    ASSERT_TRUE(completes([&] { prepare(1000, "0.125", [&](int n) { return 0.3 + 0.05 * std::cos(2 * PI * f0 * n * 0.125 + 0.4); }); }));
    ASSERT_EQ(GRID_DATA.N_IN_SPECTRUM, 1350);
    const double f = 45.0 / 108.0;
    const std::vector<double> x = series(1);
    for (std::size_t n = 0; n < x.size(); n += 7)
        EXPECT_NEAR(x[n], 0.05 * std::cos(2 * PI * f * static_cast<double>(n) * 0.04 + 0.4), 2e-6) << n;
    EXPECT_NEAR(SPECTRUM_DATA.peak_frequency, f, 1e-5);
    EXPECT_TRUE(SPECTRUM_DATA.maximum_frequency_handled);
    // Column 2: the moduli of the halved components.
    EXPECT_NEAR(WORK_ARRAYS.SPECTRAL_SIGNAL(46, 2), 0.025, 1e-6);
    EXPECT_NEAR(WORK_ARRAYS.SPECTRAL_SIGNAL(45, 2), 0.0, 1e-6);
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[0].str(), "spectral_signal-1");
    EXPECT_EQ(FOURIER_REGISTRY.status[0].str(), "TI");
    EXPECT_EQ(FOURIER_REGISTRY.variable_name[1].str(), "spectral_signal-2");
    EXPECT_EQ(FOURIER_REGISTRY.status[1].str(), "FR");
    EXPECT_EQ(first_box(), (BoxLines{"WARNING", "=======", "", "The reproduced record runs faster than the measured one:",
                                     "   Record used, played back : 0.112500E+03 s",
                                     "   Series of the run        : 0.108000E+03 s",
                                     "   Frequency factor         : 0.104167E+01",
                                     "Every frequency of the record is multiplied by this factor.", ""}));
}

// 2260 samples of 0.040021 s: 2000 used, the run's 2000 samples of 0.04 s last 0.05 % less. No
// warning for so small a factor.
TEST_F(MeasuredRecord, ANearlyEqualDurationGivesNoWarning) {
    ASSERT_TRUE(completes([&] { prepare(2260, "0.040021", [](int n) { return std::sin(0.1 * n); }); }));
    EXPECT_EQ(MEASUREMENT_DATA.samples_used, 2000);
    EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, 1000);
    EXPECT_TRUE(boxes().empty()) << report();
}

// The first M samples fade in while the samples after sample U fade out over them, so that the
// samples 1 .. U repeat without a jump.
TEST_F(MeasuredRecord, TheEndsAreJoined) {
    auto ramp = [](int n) { return 0.001 * n; };
    ASSERT_TRUE(completes([&] { prepare(1000, "0.125", ramp); }));
    const int m = MEASUREMENT_DATA.smoothing_samples, u = MEASUREMENT_DATA.samples_used;
    ASSERT_EQ(m, 80);
    const double h = PI / (m + 1);
    for (int c = 1; c <= m; ++c) {
        const double rising = 0.5 * (1 - std::cos(c * h)), falling = 0.5 * (1 + std::cos(c * h));
        EXPECT_NEAR(WORK_ARRAYS.C_SPECTRAL_SIGNAL(c).real(), rising * ramp(c - 1) + falling * ramp(u + c - 1), 1e-6) << c;
    }
    EXPECT_NEAR(WORK_ARRAYS.C_SPECTRAL_SIGNAL(m + 1).real(), ramp(m), 1e-7);
}

// Records of 19 and 9 samples at the run's time step have a taper of 1 sample or none: the 16 or
// 8 samples used and their transform need 18 or 10 values, more than the samples read; the series
// of the run is the record's 2N = U samples.
TEST_F(MeasuredRecord, ShortRecordsWithoutTaper) {
    struct Case {
        int count, taper, used, n;
    };
    for (const Case& c : {Case{19, 1, 16, 8}, Case{9, 0, 8, 4}}) {
        SCOPED_TRACE(c.count);
        TearDown();
        SetUp();
        BOARD_DATA.max_frequency(1) = 20.0f;
        ASSERT_TRUE(completes([&] { prepare(c.count, "0.04", [](int n) { return n % 3 == 0 ? 1.0 : -0.5; }); }));
        EXPECT_EQ(MEASUREMENT_DATA.smoothing_samples, c.taper);
        EXPECT_EQ(MEASUREMENT_DATA.samples_used, c.used);
        EXPECT_EQ(GRID_DATA.N_IN_SPECTRUM, c.n);
        EXPECT_EQ(WORK_ARRAYS.spectral_length, c.used + 2);
        for (double v : series(1)) EXPECT_TRUE(std::isfinite(v));
    }
}

// A constant record has no energy after the band-pass, so no peak frequency.
TEST_F(MeasuredRecord, AConstantRecordStops) {
    EXPECT_STOP(10, prepare(1000, "0.125", [](int) { return 0.25; }));
    const std::vector<BoxLines> all = boxes();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), (BoxLines{"", "The wave spectrum has no energy: every", "spectral component is zero, so it has",
                                    "no peak frequency.", "", "Please correct."}));
}

TEST_F(MeasuredRecord, TheTaperStoreMayFail) {
    std::ostringstream text;
    for (int n = 0; n < 1000; ++n) text << n % 5 << "\n";
    dir_.write("REC.ASC", text.str());
    size_block(7, "ASCII,DT=0.125\nDATAFILE,REC.ASC\n");
    WORK_ARRAYS.byte_limit = 1;
    WORK_ARRAYS.allocated_bytes = 0;
    WorkArrays& w = WORK_ARRAYS;
    EXPECT_STOP(10, MEASURED_SPECTRUM(w.C_SPECTRAL_SIGNAL, w.SPECTRAL_SIGNAL, w.spectral_length, w.allocated_bytes));
    EXPECT_EQ(first_box(), (BoxLines{"", "Memory allocation for the", "MEASUREMENT wave type", "gives an error.",
                                     "Tried to allocate     640 bytes", "to the the tempory array \"tails\",",
                                     "but not enough memory.", "", "WARN the administrator.", ""}));
}

}  // namespace
}  // namespace ruvo::test
