// The direction range of a directional board from its line and minimum angle.
#include <gtest/gtest.h>

#include <vector>

#include "facility/board_range.hpp"
#include "model/facility_records.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

struct BoardRangeCase {
    PlaneLine line{};
    float minimum_angle{};
    float normal{};
    float left{};
    float right{};
};

TEST(BoardRange, NormalAndLimitsOfBoardsAlongAndAcrossTheAxes) {
    const std::vector<BoardRangeCase> cases = {
        {{0, 0, 0, 10}, 5, 0, 85, 275},
        {{0, 10, 0, 0}, 5, 180, 265, 95},
        {{0, 0, 10, 0}, 5, 270, 355, 185},
        {{10, 0, 0, 0}, 5, 90, 175, 5},
        {{0, 0, 10, 10}, 5, 315, 40, 230},     // left 405 wraps to 45
        {{0, 0, -10, -10}, 5, 135, 220, 50},
        {{0, 0, 10, 0}, 0, 270, 360, 180},     // exactly 360 stays
        {{10, 0, 0, 0}, 0, 90, 180, 0},        // exactly 0 stays
        {{0, 0, 1.0E-7f, 10}, 5, 0, 85, 275},  // within 1E-6 of the y axis
        {{3, 4, 3, 4}, 5, 180, 265, 95},       // a point counts as along y, downwards
        {{0, 0, 0, 10}, 15, 0, 75, 285},
    };
    for (const BoardRangeCase& c : cases) {
        reset_run_state();
        BOARD_DATA.line.column(2) = c.line;
        BOARD_DATA.minimum_angle(2) = c.minimum_angle;
        BOARD_RANGE(2);
        EXPECT_EQ(BOARD_DATA.normal_direction(2), c.normal) << c.line(3) << "," << c.line(4);
        EXPECT_EQ(BOARD_DATA.direction_range(1, 2), c.left) << c.line(3) << "," << c.line(4);
        EXPECT_EQ(BOARD_DATA.direction_range(2, 2), c.right) << c.line(3) << "," << c.line(4);
        EXPECT_EQ(BOARD_DATA.normal_direction(1), 0.0f);   // the other board is not touched
    }
    reset_run_state();
}

// Just off the y axis the general case holds: the normal lies just below 360, not at 0.
TEST(BoardRange, ABoardJustOffTheYAxisTakesTheGeneralCase) {
    reset_run_state();
    BOARD_DATA.line.column(1) = PlaneLine{0, 0, 1.0E-5f, 10};
    BOARD_DATA.minimum_angle(1) = 5;
    BOARD_RANGE(1);
    EXPECT_NEAR(BOARD_DATA.normal_direction(1), 359.99994f, 2.0E-5f);
    EXPECT_LT(BOARD_DATA.normal_direction(1), 360.0f);
    EXPECT_NEAR(BOARD_DATA.direction_range(1, 1), 84.99994f, 2.0E-5f);
    EXPECT_NEAR(BOARD_DATA.direction_range(2, 1), 274.99994f, 2.0E-5f);
    reset_run_state();
}

}  // namespace
}  // namespace ruvo
