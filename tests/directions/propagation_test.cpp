// The propagation input of long-crested waves: the main angle (ANGLE or the board's normal), and
// which boards generate it at which angle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directions/propagation.hpp"
#include "directions_test_env.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

class Propagation : public DirectionsRun {
protected:
    void propagate(std::string_view crest, std::string_view body) {
        WAVETYPE_DATA.type_word = crest;
        load_block(body);
        ASSERT_TRUE(completes([] {
            FArray2<float> table(1, 3);
            FArray1<float> parameters(1);
            FArray1<FixedText<20>> names(1);
            GET_PROPAGATION(table, 1, parameters, names, 1);
        }));
    }
    BoxLines refused(std::string_view crest, std::string_view body) {
        WAVETYPE_DATA.type_word = crest;
        load_block(body);
        return stop_box([] {
            FArray2<float> table(1, 3);
            FArray1<float> parameters(1);
            FArray1<FixedText<20>> names(1);
            GET_PROPAGATION(table, 1, parameters, names, 1);
        });
    }
};

// One board without ANGLE: perpendicular generation in the middle of the board's range, its normal.
TEST_F(Propagation, OneBoardWithoutAngleGeneratesPerpendicularly) {
    for (const BoardSpec& board_shape : {FACING_X, FACING_Y, FACING_MINUS_Y, FACING_45}) {
        for (const char* crest : {"LONGCRESTED", "NO-DIRECTIONAL-TYPE"}) {
            reset_run_state();
            SetUp();
            boards({board_shape});
            propagate(crest, "");
            SCOPED_TRACE(std::string(crest) + " normal " + std::to_string(board_shape.normal));
            EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "LONGCRESTED");
            // LONGCRESTED without ANGLE is the default direction; no directional type keeps its word.
            EXPECT_EQ(SPREADING_DATA.direction_kind.str(), crest == std::string("LONGCRESTED") ? "DEFAULT" : "");
            EXPECT_FLOAT_EQ(SPREADING_DATA.propagation_angle(1), board_shape.normal);
            EXPECT_EQ(SPREADING_DATA.propagation_angle(2), 0.0f);
            EXPECT_TRUE(BOARD_DATA.generates(1));
            EXPECT_TRUE(BOARD_DATA.perpendicular_only(1));
        }
    }
}

TEST_F(Propagation, MainAngleOfTheAngleDirective) {
    struct Case {
        const char* body;
        float main_angle;
        float board_angle;
        bool perpendicular;
    };
    const std::vector<Case> cases = {
        {"ANGLE,30\n", 30.0f, -30.0f, false},
        {"ANGLE,330\nANGLE,30\n", 330.0f, 30.0f, false},
        {"ANGLE,0\n", 0.0f, 0.0f, true},
        // 360 is not the normal 0 for the perpendicular test, but its angle is 0.
        {"ANGLE,360\n", 360.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        reset_run_state();
        SetUp();
        propagate("LONGCRESTED", c.body);
        EXPECT_EQ(SPREADING_DATA.direction_kind.str(), "ANGLE");
        EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "LONGCRESTED");
        EXPECT_FLOAT_EQ(SPREADING_DATA.propagation_angle(1), c.main_angle);
        EXPECT_NEAR(SPREADING_DATA.propagation_angle(2), c.board_angle, 1.0E-4f);
        EXPECT_TRUE(BOARD_DATA.generates(1));
        EXPECT_EQ(BOARD_DATA.perpendicular_only(1), c.perpendicular);
    }
}

// Directional generation asked where no board can make it: the ANGLE line is not read.
TEST_F(Propagation, IgnoredAnglesAreNotRead) {
    WAVETYPE_DATA.angles_ignored = true;
    propagate("LONGCRESTED", "ANGLE,30\n");
    EXPECT_EQ(SPREADING_DATA.direction_kind.str(), "DEFAULT");
    EXPECT_EQ(SPREADING_DATA.propagation_angle(1), 0.0f);
    EXPECT_TRUE(BOARD_DATA.perpendicular_only(1));
}

// Two boards without a direction: 0 degrees, made perpendicularly by the board whose normal it is;
// the other board is not used.
TEST_F(Propagation, TwoBoardsWithoutADirectionTakeZeroDegrees) {
    boards({FACING_Y, FACING_X});
    propagate("NO-DIRECTIONAL-TYPE", "");
    EXPECT_EQ(WAVETYPE_DATA.type_word.str(), "LONGCRESTED");
    EXPECT_EQ(SPREADING_DATA.direction_kind.str(), "ANGLE");
    EXPECT_EQ(SPREADING_DATA.propagation_angle(1), 0.0f);
    EXPECT_EQ(SPREADING_DATA.propagation_angle(2), NOT_SET);
    EXPECT_EQ(SPREADING_DATA.propagation_angle(3), 0.0f);
    EXPECT_FALSE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.generates(2));
    EXPECT_TRUE(BOARD_DATA.perpendicular_only(2));
}

// An oblique wave of two boards: each board that can take it generates it at its own angle.
TEST_F(Propagation, TwoBoardsAtAnAngle) {
    boards({FACING_X, FACING_45});
    propagate("LONGCRESTED", "ANGLE,20\n");
    EXPECT_NEAR(SPREADING_DATA.propagation_angle(2), -20.0f, 1.0E-4f);
    EXPECT_NEAR(SPREADING_DATA.propagation_angle(3), 25.0f, 1.0E-4f);
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.generates(2));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(2));

    reset_run_state();
    SetUp();
    boards({FACING_X, FACING_45});
    propagate("LONGCRESTED", "ANGLE,120\n");
    EXPECT_EQ(SPREADING_DATA.propagation_angle(2), NOT_GIVEN);
    EXPECT_FALSE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.generates(2));
}

// With the side-wall method's TWO-BOARDS choice only the chosen board generates, even where the
// other board's normal is the main angle.
TEST_F(Propagation, TheTwoBoardsChoiceIsRespected) {
    boards({FACING_X, FACING_45});
    two_boards_choice("PREPARE", 2);
    BOARD_DATA.generates(1) = false;
    propagate("LONGCRESTED", "ANGLE,0\n");
    EXPECT_FALSE(BOARD_DATA.generates(1));
    EXPECT_EQ(SPREADING_DATA.propagation_angle(2), NOT_SET);
    EXPECT_TRUE(BOARD_DATA.generates(2));
    EXPECT_NEAR(SPREADING_DATA.propagation_angle(3), 45.0f, 1.0E-4f);
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(2));
}

TEST_F(Propagation, ADirectionNoBoardCanMakeIsRefused) {
    EXPECT_EQ(refused("LONGCRESTED", "ANGLE,180\n"),
              (BoxLines{"", "The wanted direction can not be generated.", "Please correct.", ""}));
}

TEST_F(Propagation, AnAngleOutsideTheCircleIsRefused) {
    for (const char* body : {"ANGLE,361\n", "ANGLE,-1\n", "ANGLE\n", "ANGLE,EAST\n"}) {
        const BoxLines box = refused("LONGCRESTED", body);
        EXPECT_EQ(box.back(), "Please correct.") << body;
        reset_run_state();
        SetUp();
    }
}

TEST_F(Propagation, DebugReportNamesEveryBoard) {
    debug_on();
    boards({FACING_X, FACING_45});
    BOARD_DATA.name(2).clear();
    propagate("LONGCRESTED", "ANGLE,120\n");
    const std::string text = debug_text();
    EXPECT_NE(text.find(" Module>Get_propagation\n ^^^^^^^^^^^^^^^^^^^^^^\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Wave propagation angle  120.00\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Wave board FIRST can not be used.\n"), std::string::npos) << text;
    EXPECT_NE(text.find(" Wave board 2: direction is  -75.00\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ruvo::test
