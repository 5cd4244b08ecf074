#include "platform/fixed_text.hpp"

#include <gtest/gtest.h>

namespace ruvo {
namespace {

#ifndef NDEBUG
// A position outside the capacity is a programming fault, never a read or write beside the text.
TEST(FixedTextDeathTest, PositionsOutsideTheCapacityAreAProgrammingFault) {
    FixedText<4> text("ABCD");
    EXPECT_DEATH(text.at(0), "");
    EXPECT_DEATH(text.at(5), "");
    EXPECT_DEATH(text.sub(2, 5), "");
    EXPECT_DEATH(text.sub(0, 2), "");
    EXPECT_DEATH(text.assign_sub(3, 6, "XY"), "");
    TextSpan span = text.span();
    EXPECT_DEATH(span.at(5), "");
    EXPECT_DEATH(span.sub(4, 5), "");
    EXPECT_DEATH(span.assign_sub(0, 1, "X"), "");
}
#endif

// The edges themselves, and an empty range anywhere, are fine.
TEST(FixedText, TheWholeCapacityAndEmptyRangesAreWithinIt) {
    FixedText<4> text("ABCD");
    EXPECT_EQ(text.at(1), 'A');
    EXPECT_EQ(text.at(4), 'D');
    EXPECT_EQ(text.sub(1, 4), "ABCD");
    EXPECT_EQ(text.sub(5, 4), "");
    EXPECT_EQ(text.sub(1, 0), "");
    text.assign_sub(3, 4, "X");
    EXPECT_EQ(text.view(), "ABX ");
}

}  // namespace
}  // namespace ruvo
