// Fresh pages from the system: they read 0 without a fill, a block of a huge page or more starts on
// a huge page, a move hands the block over, and extents that no size can hold are refused before
// anything is mapped.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/fresh_pages.hpp"

namespace ruvo::test {
namespace {

TEST(FreshPages, ReadZeroAndLargeBlocksStartOnAHugePage) {
    for (const std::size_t bytes : {std::size_t{1}, std::size_t{4096}, std::size_t{5000}, HUGE_PAGE_BYTES,
                                    3 * HUGE_PAGE_BYTES + 17}) {
        SCOPED_TRACE(bytes);
        const FreshPages pages(bytes);
        ASSERT_NE(pages.data(), nullptr);
        EXPECT_EQ(pages.size(), bytes);
        const auto* at = static_cast<const unsigned char*>(pages.data());
        std::size_t nonzero = 0;
        for (std::size_t i = 0; i < bytes; ++i) nonzero += at[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        if (bytes >= HUGE_PAGE_BYTES) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pages.data()) % HUGE_PAGE_BYTES, 0u);
        }
    }
    EXPECT_EQ(FreshPages(0).data(), nullptr);
}

TEST(FreshPages, AMoveHandsTheBlockOver) {
    FreshPages first(HUGE_PAGE_BYTES + 1);
    static_cast<unsigned char*>(first.data())[HUGE_PAGE_BYTES] = 7;
    void* const block = first.data();
    FreshPages second(std::move(first));
    EXPECT_EQ(first.data(), nullptr);
    EXPECT_EQ(second.data(), block);
    FreshPages third(100);
    third = std::move(second);
    EXPECT_EQ(third.data(), block);
    EXPECT_EQ(third.size(), HUGE_PAGE_BYTES + 1);
    EXPECT_EQ(static_cast<unsigned char*>(third.data())[HUGE_PAGE_BYTES], 7);
}

// An image of positions (columns) of which only some are written: the others read 0, as the
// positions of idle segments must.
TEST(ZeroArray2, UnwrittenColumnsReadZeroAndTheLayoutIsColumnMajor) {
    ZeroArray2<std::int16_t> image;
    EXPECT_FALSE(image.allocated());
    image.allocate(90001, 13);
    ASSERT_TRUE(image.allocated());
    EXPECT_EQ(image.size(), 90001 * 13);
    for (std::ptrdiff_t i = 1; i <= image.rows(); ++i) image(i, 5) = static_cast<std::int16_t>(i % 1000 - 500);
    EXPECT_EQ(image.column(5)[0], image(1, 5));
    EXPECT_EQ(&image(1, 6), image.column(5) + image.rows());
    std::int64_t elsewhere = 0;
    for (std::ptrdiff_t j = 1; j <= image.cols(); ++j)
        if (j != 5)
            for (std::ptrdiff_t i = 1; i <= image.rows(); ++i) elsewhere += image(i, j) != 0;
    EXPECT_EQ(elsewhere, 0);
    image.release();
    EXPECT_FALSE(image.allocated());
}

TEST(ZeroArray2, ExtentsThatNoSizeHoldsAreRefusedAndTheArrayStaysAsItWas) {
    ZeroArray2<std::int16_t> image;
    image.allocate(10, 2);
    image(3, 2) = 9;
    const std::ptrdiff_t huge = std::numeric_limits<std::ptrdiff_t>::max() / 2;
    EXPECT_THROW(image.allocate(huge, 4), std::length_error);
    EXPECT_THROW(image.allocate(-1, 4), std::length_error);
    EXPECT_EQ(image.rows(), 10);
    EXPECT_EQ(image(3, 2), 9);
}

}  // namespace
}  // namespace ruvo::test
