// Board angles: the angle of a direction at a board is the board's normal minus the direction,
// brought into -180..180, as long as its magnitude is at most 90 - the minimum angle; else the
// board cannot take the direction (NOT_GIVEN).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "directions/board_angles.hpp"
#include "directions_test_env.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

class BoardAngles : public DirectionsRun {};

// The angle by plane geometry: normal - direction, wrapped into (-180, 180].
float geometric_angle(float normal, float direction) {
    double d = static_cast<double>(normal) - static_cast<double>(direction);
    while (d > 180.0) d -= 360.0;
    while (d <= -180.0) d += 360.0;
    return static_cast<float>(d);
}

// Every direction of a whole turn at boards facing the four axes and at 45 degrees, away from the
// limits: the angle of plane geometry inside the range, NOT_GIVEN outside it.
TEST_F(BoardAngles, FollowPlaneGeometryAtBoardsFacingEveryWay) {
    for (const BoardSpec& board_shape : {FACING_X, FACING_Y, FACING_MINUS_X, FACING_MINUS_Y, FACING_45}) {
        boards({board_shape});
        for (int tenth = 0; tenth <= 3600; tenth += 5) {
            const float direction = static_cast<float>(tenth) / 10.0f;
            const float expected = geometric_angle(board_shape.normal, direction);
            const float limit = 90.0f - board_shape.minimum_angle;
            if (std::fabs(std::fabs(expected) - limit) < 0.01f) continue;
            const float angle = SET_BOARD_DIRECTION(1, direction);
            if (std::fabs(expected) < limit)
                EXPECT_NEAR(angle, expected, 1.0E-4f) << "normal " << board_shape.normal << ", direction " << direction;
            else
                EXPECT_EQ(angle, NOT_GIVEN) << "normal " << board_shape.normal << ", direction " << direction;
        }
    }
}

// The limits themselves belong to the range; a hundredth of a degree beyond them does not.
TEST_F(BoardAngles, LimitsAreIncluded) {
    struct Case {
        BoardSpec board;
        float direction;
        float angle;
    };
    const std::vector<Case> cases = {
        {FACING_X, 85.0f, -85.0f},        {FACING_X, 275.0f, 85.0f},       {FACING_X, 85.01f, NOT_GIVEN},
        {FACING_X, 274.99f, NOT_GIVEN},   {FACING_X, 10.0f, -10.0f},       {FACING_X, 350.0f, 10.0f},
        {FACING_X, 180.0f, NOT_GIVEN},    {FACING_X, 0.0f, 0.0f},          {FACING_X, 360.0f, 0.0f},
        {FACING_Y, 5.0f, 85.0f},          {FACING_Y, 175.0f, -85.0f},      {FACING_Y, 4.99f, NOT_GIVEN},
        {FACING_MINUS_X, 95.0f, 85.0f},   {FACING_MINUS_X, 265.0f, -85.0f},
        {FACING_MINUS_Y, 185.0f, 85.0f},  {FACING_MINUS_Y, 355.0f, -85.0f}, {FACING_MINUS_Y, 0.0f, NOT_GIVEN},
        {FACING_45, 320.0f, 85.0f},       {FACING_45, 130.0f, -85.0f},     {FACING_45, 0.0f, 45.0f},
        {FACING_45, 360.0f, 45.0f},       {FACING_45, 200.0f, NOT_GIVEN},
    };
    for (const Case& c : cases) {
        boards({c.board});
        const float angle = SET_BOARD_DIRECTION(1, c.direction);
        if (c.angle == NOT_GIVEN)
            EXPECT_EQ(angle, NOT_GIVEN) << "normal " << c.board.normal << ", direction " << c.direction;
        else
            EXPECT_NEAR(angle, c.angle, 1.0E-4f) << "normal " << c.board.normal << ", direction " << c.direction;
    }
}

// A direction on a board's normal goes to that board perpendicularly, and the other board does
// not take it, whatever it could; 360 is 0.
TEST_F(BoardAngles, ADirectionOnANormalGoesToThatBoardAlone) {
    boards({FACING_X, FACING_45});
    struct Case {
        float direction;
        float first;
        float second;
    };
    for (const Case& c : {Case{0.0f, 0.0f, NOT_GIVEN}, Case{360.0f, 0.0f, NOT_GIVEN}, Case{45.0f, NOT_GIVEN, 0.0f},
                          Case{30.0f, -30.0f, 15.0f}}) {
        PerBoard<float> angles{};
        float direction = c.direction;
        ASSIGN_DIRECTION(true, direction, angles);
        EXPECT_EQ(direction, c.direction) << "a given direction stays";
        EXPECT_NEAR(angles(1), c.first, 1.0E-4f) << c.direction;
        EXPECT_NEAR(angles(2), c.second, 1.0E-4f) << c.direction;
    }
    // Alone, each board takes the other's normal at its own angle.
    EXPECT_NEAR(BOARD_ANGLE_ALONE(2, 0.0f), 45.0f, 1.0E-4f);
    EXPECT_NEAR(BOARD_ANGLE_ALONE(2, 360.0f), 45.0f, 1.0E-4f);
    EXPECT_NEAR(BOARD_ANGLE_ALONE(1, 45.0f), -45.0f, 1.0E-4f);
}

TEST_F(BoardAngles, DefaultDirectionOfOneBoardIsItsNormal) {
    boards({FACING_Y});
    BOARD_DATA.generates(1) = false;
    PerBoard<float> angles{NOT_SET, NOT_SET};
    float direction = 12.0f;
    ASSIGN_DIRECTION(false, direction, angles);
    EXPECT_EQ(direction, 90.0f);
    EXPECT_EQ(angles(1), 0.0f);
    EXPECT_EQ(angles(2), NOT_SET) << "a second board is not touched";
    EXPECT_TRUE(BOARD_DATA.generates(1));
}

// Two boards under the reference DIRECTION: 0 degrees, at each board's own angle, both generating.
TEST_F(BoardAngles, DefaultDirectionOfTwoBoardsIsZero) {
    boards({FACING_X, FACING_45});
    BOARD_DATA.generates(1) = false;
    BOARD_DATA.generates(2) = false;
    BOARD_DATA.perpendicular_only(1) = true;
    BOARD_DATA.perpendicular_only(2) = true;
    PerBoard<float> angles{};
    float direction = 12.0f;
    ASSIGN_DIRECTION(false, direction, angles);
    EXPECT_EQ(direction, 0.0f);
    EXPECT_NEAR(angles(1), 0.0f, 1.0E-4f);
    EXPECT_NEAR(angles(2), 45.0f, 1.0E-4f);
    for (std::int32_t b = 1; b <= 2; ++b) {
        EXPECT_TRUE(BOARD_DATA.generates(b));
        EXPECT_FALSE(BOARD_DATA.perpendicular_only(b));
    }
}

// Under the reference BOARD the waves leave the reference board perpendicularly: their recorded
// direction is that board's normal, the true direction of travel.
TEST_F(BoardAngles, DefaultDirectionUnderTheReferenceBoardIsItsNormal) {
    boards({FACING_Y, FACING_MINUS_X});
    BOARD_DATA.direction_reference = "BOARD     ";
    BOARD_DATA.reference_board = 2;
    BOARD_DATA.generates(1) = false;
    BOARD_DATA.generates(2) = false;
    BOARD_DATA.perpendicular_only(1) = true;
    PerBoard<float> angles{};
    float direction = 12.0f;
    ASSIGN_DIRECTION(false, direction, angles);
    EXPECT_EQ(direction, 180.0f);
    EXPECT_EQ(angles(2), 0.0f);
    EXPECT_EQ(angles(1), NOT_GIVEN);
    EXPECT_TRUE(BOARD_DATA.generates(2));
    EXPECT_FALSE(BOARD_DATA.generates(1));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));
}

TEST_F(BoardAngles, TwoBoardsChoiceExcludesTheOtherBoard) {
    struct Case {
        const char* method;
        bool two_boards;
        std::int32_t selected;
        bool first_excluded;
        bool second_excluded;
    };
    const std::vector<Case> cases = {
        {"NONE", true, 2, false, false},       {"PREPARE", false, 2, false, false},
        {"PREPARE", true, 1, false, true},     {"CONTINUED", true, 2, true, false},
    };
    for (const Case& c : cases) {
        SIDEWALL_DATA.method = c.method;
        SIDEWALL_DATA.method_length = static_cast<std::int32_t>(std::string_view(c.method).size());
        SIDEWALL_DATA.two_boards = c.two_boards;
        SIDEWALL_DATA.selected_board = c.selected;
        EXPECT_EQ(EXCLUDED_BY_TWO_BOARDS(1), c.first_excluded) << c.method << " " << c.selected;
        EXPECT_EQ(EXCLUDED_BY_TWO_BOARDS(2), c.second_excluded) << c.method << " " << c.selected;
    }
    // The board left takes even the excluded board's normal, at its own angle.
    boards({FACING_X, FACING_45});
    two_boards_choice("PREPARE", 2);
    PerBoard<float> angles{};
    BOARD_ANGLES(0.0f, angles);
    EXPECT_EQ(angles(1), NOT_SET);
    EXPECT_NEAR(angles(2), 45.0f, 1.0E-4f);
}

}  // namespace
}  // namespace ruvo::test
