// Transforms work on the caller's array and allocate nothing per call: once a length has been used,
// further transforms of it (and of any shorter length) take no memory from the heap. Every
// allocation of this test program is counted.
#include <gtest/gtest.h>

#include <vector>

#include "FFT/fft.hpp"
#include "Ruvogen/failure.hpp"
#include "numerics/fourier.hpp"
#include "platform/run_record.hpp"
#include "support/allocation_count.hpp"

namespace ruvo {
namespace {

class TransformAllocation : public ::testing::Test {
protected:
    void SetUp() override { reset_run_state(); }
    void TearDown() override { reset_run_state(); }
};

std::vector<float> series(int n) {
    std::vector<float> x(2 * static_cast<std::size_t>(n) + 2, 0.0f);
    for (int i = 0; i < 2 * n; ++i) x[static_cast<std::size_t>(i)] = static_cast<float>((i * 37) % 11) - 5.0f;
    return x;
}

TEST_F(TransformAllocation, FourierAllocatesNothingAfterTheFirstCallOfALength) {
    std::vector<float> a = series(5625), b = series(1024);
    const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
    // First use of the lengths makes the tables (which also shows that the count works).
    const long start = test::ALLOCATIONS.load();
    or_stop(FOURIER(a.data(), na, 5625, "TIME-TO-FREQUENCY", "eta", "TEST"));
    or_stop(FOURIER(b.data(), nb, 1024, "TIME-TO-FREQUENCY", "spectral_signal-1", "TEST"));
    ASSERT_GT(test::ALLOCATIONS.load(), start);

    const long before = test::ALLOCATIONS.load();
    for (int round = 0; round < 3; ++round) {
        or_stop(FOURIER(a.data(), na, 5625, "FREQUENCY-TO-TIME", "eta", "TEST"));
        or_stop(FOURIER(b.data(), nb, 1024, "FREQUENCY-TO-TIME", "spectral_signal-1", "TEST"));
        or_stop(FOURIER(a.data(), na, 5625, "TIME-TO-FREQUENCY", "eta", "TEST"));
        or_stop(FOURIER(b.data(), nb, 1024, "TIME-TO-FREQUENCY", "spectral_signal-1", "TEST"));
    }
    // A new name takes a registry entry, not memory.
    or_stop(FOURIER(b.data(), nb, 1024, "FREQUENCY-TO-TIME", "teta22", "TEST"));
    EXPECT_EQ(test::ALLOCATIONS.load() - before, 0);
}

TEST_F(TransformAllocation, PackageRoutinesAllocateNothingAfterTheFirstCall) {
    std::vector<float> x = series(3600);
    or_stop(FFT(x.data(), x.data() + 1, 1, 3600, 1, -2));
    or_stop(REALS(x.data(), x.data() + 1, 3600, -2));
    const long before = test::ALLOCATIONS.load();
    or_stop(REALS(x.data(), x.data() + 1, 3600, 2));
    or_stop(FFT(x.data(), x.data() + 1, 1, 3600, 1, 2));
    or_stop(FFT(x.data(), x.data() + 1, 1, 3600, 1, -2));
    or_stop(REALS(x.data(), x.data() + 1, 3600, -2));
    EXPECT_EQ(test::ALLOCATIONS.load() - before, 0);
}

}  // namespace
}  // namespace ruvo
