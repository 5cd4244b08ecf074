#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Ruvogen/run_records.hpp"
#include "Ruvogen/sorting.hpp"
#include "platform/farray.hpp"
#include "platform/run_record.hpp"
#include "platform/screen.hpp"
#include "platform/units.hpp"
#include "support/stop_check.hpp"

namespace ruvo {
namespace {

TEST(Sorting, NoElementOrOneStaysPut) {
    float a[1] = {5.0f};
    float b[1] = {50.0f};
    USRTWR(a, 0, b);
    USRTWR(a, 1, b);
    USRTWR(a, -3, b);
    EXPECT_EQ(a[0], 5.0f);
    EXPECT_EQ(b[0], 50.0f);
    USRTWR(nullptr, 0, nullptr);
}

TEST(Sorting, CompanionFollowsItsKey) {
    std::vector<float> a = {3, 1, 2};
    std::vector<float> b = {30, 10, 20};
    USRTWR(a.data(), 3, b.data());
    EXPECT_EQ(a, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(b, (std::vector<float>{10, 20, 30}));

    FArray1<float> keys(3);
    FArray1<std::int32_t> index(3);
    keys(1) = 3;
    keys(2) = 1;
    keys(3) = 2;
    for (int i = 1; i <= 3; ++i) index(i) = i;
    USRTWI(keys, 3, index);
    EXPECT_EQ(keys(1), 1);
    EXPECT_EQ(keys(3), 3);
    EXPECT_EQ(index(1), 2);
    EXPECT_EQ(index(2), 3);
    EXPECT_EQ(index(3), 1);
}

TEST(Sorting, ReversedSequencesUseTheMedianOfThree) {
    for (int n : {7, 8, 9, 15, 100}) {
        std::vector<float> a(static_cast<std::size_t>(n));
        std::vector<std::int32_t> b(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            a[static_cast<std::size_t>(i)] = static_cast<float>(n - i);
            b[static_cast<std::size_t>(i)] = (n - i) * 10;
        }
        USRTWI(a.data(), n, b.data());
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(a[static_cast<std::size_t>(i)], static_cast<float>(i + 1)) << n;
            EXPECT_EQ(b[static_cast<std::size_t>(i)], (i + 1) * 10) << n;
        }
    }
}

// The order of equal keys is that of the algorithm (worked through by hand), not the input order.
TEST(Sorting, EqualKeysTakeTheAlgorithmsOrder) {
    {
        std::vector<float> a = {2, 1, 2, 1};
        std::vector<float> b = {1, 2, 3, 4};
        USRTWR(a.data(), 4, b.data());
        EXPECT_EQ(a, (std::vector<float>{1, 1, 2, 2}));
        EXPECT_EQ(b, (std::vector<float>{4, 2, 1, 3}));
    }
    {
        // Seven keys: the median of three exchanges the middle and the last element.
        std::vector<float> a = {5, 3, 5, 1, 3, 5, 1};
        std::vector<std::int32_t> b = {1, 2, 3, 4, 5, 6, 7};
        USRTWI(a.data(), 7, b.data());
        EXPECT_EQ(a, (std::vector<float>{1, 1, 3, 3, 5, 5, 5}));
        EXPECT_EQ(b, (std::vector<std::int32_t>{4, 7, 2, 5, 1, 6, 3}));
    }
}

TEST(Sorting, AllEqualKeys) {
    const int n = 50;
    std::vector<float> a(n, 2.5f);
    std::vector<std::int32_t> b(n);
    for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = i;
    USRTWI(a.data(), n, b.data());
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](float x) { return x == 2.5f; }));
    std::sort(b.begin(), b.end());
    for (int i = 0; i < n; ++i) EXPECT_EQ(b[static_cast<std::size_t>(i)], i);
}

// Random keys with many duplicates: ascending keys, and every companion still beside its key.
TEST(Sorting, RandomArraysKeepEveryPair) {
    std::mt19937 gen(2024);
    for (int n : {2, 3, 5, 6, 7, 8, 13, 64, 200, 1000, 5000}) {
        for (int range : {3, 50, 1000000}) {
            std::uniform_int_distribution<int> key(0, range);
            std::vector<float> a(static_cast<std::size_t>(n));
            for (float& x : a) x = static_cast<float>(key(gen)) * 0.25f - 7.0f;
            const std::vector<float> original = a;

            std::vector<std::int32_t> index(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) index[static_cast<std::size_t>(i)] = i;
            std::vector<float> a2 = a;
            std::vector<float> companion(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) companion[static_cast<std::size_t>(i)] = -original[static_cast<std::size_t>(i)] + 0.5f * static_cast<float>(i);

            USRTWI(a.data(), n, index.data());
            USRTWR(a2.data(), n, companion.data());

            ASSERT_TRUE(std::is_sorted(a.begin(), a.end())) << n << " " << range;
            std::vector<std::int32_t> seen = index;
            std::sort(seen.begin(), seen.end());
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(seen[static_cast<std::size_t>(i)], i) << "a permutation";
                ASSERT_EQ(a[static_cast<std::size_t>(i)], original[static_cast<std::size_t>(index[static_cast<std::size_t>(i)])]);
            }
            // Both members make the same exchanges.
            EXPECT_EQ(a2, a);
            for (int i = 0; i < n; ++i) {
                const std::int32_t k = index[static_cast<std::size_t>(i)];
                EXPECT_EQ(companion[static_cast<std::size_t>(i)], -original[static_cast<std::size_t>(k)] + 0.5f * static_cast<float>(k));
            }
        }
    }
}

TEST(Sorting, ExchangeRoutines) {
    float r[4] = {1, 2, 3, 4};
    WISLR(r, 1, 4);
    WISLR(r, 2, 2);
    EXPECT_EQ(r[0], 4);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[3], 1);
    std::int32_t k[3] = {7, 8, 9};
    WISLI(k, 3, 2);
    EXPECT_EQ(k[1], 9);
    EXPECT_EQ(k[2], 8);
}

// An ascending array of 2^21 - 1 keys needs a 21st stack entry: the sort stops the run as a
// program fault instead of writing past its stack.
TEST(Sorting, StackExhaustionStopsTheRun) {
    reset_run_state();
    set_screen(std::make_unique<VirtualScreen>());
    std::string errors;
    UNITS().capture(0, &errors);

    const std::int32_t n = (1 << 21) - 1;
    std::vector<float> a(static_cast<std::size_t>(n));
    std::vector<float> b(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = b[static_cast<std::size_t>(i)] = static_cast<float>(i);
    EXPECT_STOP(10, USRTWR(a.data(), n, b.data()));
    EXPECT_NE(errors.find(" USRTWR>Sort stack exhausted.\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find(" WARN the Administrator.\n"), std::string::npos) << errors;
    // Whatever was exchanged before the stop was exchanged in both arrays.
    EXPECT_EQ(a, b);

    errors.clear();
    std::vector<std::int32_t> c(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) a[static_cast<std::size_t>(i)] = static_cast<float>(i);
    EXPECT_STOP(10, USRTWI(a.data(), n, c.data()));
    EXPECT_NE(errors.find(" USRTWI>Sort stack exhausted.\n"), std::string::npos) << errors;

    UNITS().capture(0, nullptr);
    set_screen(nullptr);
    reset_run_state();
}

}  // namespace
}  // namespace ruvo
