#include "platform/one_based.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

namespace ruvo {
namespace {

// The documented layout: the first index runs fastest, so one value of the last index (one board)
// holds its elements together and in order.
TEST(OneBased, TheFirstIndexRunsFastestAndAColumnIsOneValueOfTheLast) {
    OneBased<std::int32_t, 3, 2> a;
    for (int b = 1; b <= 2; ++b)
        for (int s = 1; s <= 3; ++s) a(s, b) = 10 * b + s;
    const std::int32_t* first = &a(1, 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(first[k], 10 * (k / 3 + 1) + k % 3 + 1) << k;

    OneBased<std::int32_t, 3>& column = a.column(2);
    EXPECT_EQ(column(1), 21);
    EXPECT_EQ(column(3), 23);
    column(2) = 99;
    EXPECT_EQ(a(2, 2), 99);
    EXPECT_EQ(&a.column(2)(1), &a(1, 2));
}

TEST(OneBased, FourIndicesInTheirDocumentedOrder) {
    OneBased<float, 2, 4, 5, 2> c;   // (type, filter, n, board)
    c(2, 4, 5, 2) = 1.5f;
    c(1, 1, 1, 1) = -2.0f;
    EXPECT_EQ(c.column(2)(2, 4, 5), 1.5f);
    EXPECT_EQ(c.column(1).column(1).column(1)(1), -2.0f);
    EXPECT_EQ(c(1, 1, 1, 2), 0.0f);
    EXPECT_EQ(decltype(c)::extent(3), 5);
}

TEST(OneBased, StartsAtZeroOrTheGivenValuesAndCompares) {
    OneBased<float, 3> angles{0.0f, 1.0E10f, 1.0E10f};
    EXPECT_EQ(angles(1), 0.0f);
    EXPECT_EQ(angles(3), 1.0E10f);
    OneBased<float, 3> zero;
    for (float v : zero) EXPECT_EQ(v, 0.0f);
    EXPECT_FALSE(angles == zero);
    zero(2) = 1.0E10f;
    zero(3) = 1.0E10f;
    EXPECT_TRUE(angles == zero);

    OneBased<bool, 4, 2> flags;
    flags.fill(true);
    EXPECT_TRUE(flags(4, 2));
    EXPECT_TRUE(flags(1, 1));
}

TEST(OneBased, AcceptsIndicesOfAnyIntegerType) {
    OneBased<int, 5> a;
    a(std::size_t{5}) = 1;
    a(std::int16_t{4}) = 2;
    a(std::int64_t{3}) = 3;
    EXPECT_EQ(a(5), 1);
    EXPECT_EQ(a(4u), 2);
    EXPECT_EQ(a(3L), 3);
}

#ifndef NDEBUG
TEST(OneBasedDeathTest, AnIndexOutsideItsExtentIsAProgrammingFault) {
    OneBased<int, 3, 2> a;
    EXPECT_DEATH(a(0, 1), "");
    EXPECT_DEATH(a(4, 1), "");
    EXPECT_DEATH(a(1, 3), "");
    EXPECT_DEATH(a.column(0), "");
    OneBased<int, 3> b;
    EXPECT_DEATH(b(std::size_t{4}), "");
    EXPECT_DEATH(b(-1), "");
}
#endif

}  // namespace
}  // namespace ruvo
