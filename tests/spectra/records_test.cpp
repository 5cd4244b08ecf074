#include <gtest/gtest.h>

#include "platform/run_record.hpp"
#include "spectra/records.hpp"

namespace ruvo {
namespace {

// A run that makes no spectrum (regular waves) must leave the peak frequency negative, so that the
// steering synthesis finds it itself; the random method and the seed start as "PHASE" without seed.
TEST(SpectraRecords, ResetRunStateGivesTheSpectrumPresets) {
    SPECTRUM_DATA.random_method = "TABLE";
    SPECTRUM_DATA.seed = 1234.0f;
    SPECTRUM_DATA.hm0 = 0.1f;
    SPECTRUM_DATA.peak_frequency = 0.5f;
    SPECTRUM_DATA.peak_period = 2.0f;
    SPECTRUM_DATA.maximum_frequency_handled = true;

    reset_run_state();

    EXPECT_EQ(SPECTRUM_DATA.random_method, "PHASE");
    EXPECT_EQ(SPECTRUM_DATA.random_method.length(), 5);
    EXPECT_EQ(SPECTRUM_DATA.seed, -1.0f);
    EXPECT_LT(SPECTRUM_DATA.hm0, 0.0f);
    EXPECT_LT(SPECTRUM_DATA.peak_frequency, 0.0f);
    EXPECT_LT(SPECTRUM_DATA.peak_period, 0.0f);
    EXPECT_FALSE(SPECTRUM_DATA.maximum_frequency_handled);
    EXPECT_EQ(SPECTRUM_DATA.extend_type, "YES");
    EXPECT_EQ(SPECTRUM_DATA.precision, 0.99f);
    EXPECT_EQ(SPECTRUM_DATA.cut_off, 0.05f);
}

}  // namespace
}  // namespace ruvo
