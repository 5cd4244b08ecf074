// The directions of regular and multi-chromatic components: default directions, board angles and
// flags, the second-order test, the spurious pairs with their warning, and the boxed messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "directions/sine_directions.hpp"
#include "directions_test_env.hpp"
#include "model/markers.hpp"

namespace ruvo::test {
namespace {

struct Component {
    float period;
    bool given;
    float angle = 0.0f;
    float height = 0.1f;
};

class SineDirections : public DirectionsRun {
protected:
    void SetUp() override {
        DirectionsRun::SetUp();
        WAVETYPE_DATA.wave_type = WAVE_TYPE_MULTI_CHROMATIC;
        DIRECTIVE_DATA.reflection_compensation = false;
    }
    void components(std::initializer_list<Component> list) {
        ComponentData& c = COMPONENT_DATA;
        c.component_count = static_cast<std::int32_t>(list.size());
        std::int32_t j = 0;
        for (const Component& k : list) {
            ++j;
            c.period_used(j) = k.period;
            c.user_angle(j) = k.given;
            c.angle(j) = k.angle;
            c.height(j) = k.height;
        }
        table_.allocate(c.component_count, BOARD_DATA.board_count + 1, 0.0f);
    }
    void prepare() {
        ASSERT_TRUE(completes([this] { run(); }));
    }
    BoxLines refused() {
        return stop_box([this] { run(); });
    }
    FArray2<float> table_;

private:
    void run() {
        PREPARE_SINE(table_, static_cast<std::int32_t>(table_.rows()), static_cast<std::int32_t>(table_.cols()));
    }
};

TEST_F(SineDirections, WithoutAnglesOneBoardGeneratesPerpendicularly) {
    boards({FACING_Y});
    components({{2.0f, false}, {1.0f, false}});
    prepare();
    for (std::int32_t j = 1; j <= 2; ++j) {
        EXPECT_EQ(table_(j, 1), 90.0f);
        EXPECT_EQ(table_(j, 2), 0.0f);
        EXPECT_EQ(COMPONENT_DATA.angle(j), 90.0f) << "the default direction is kept";
    }
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.perpendicular_only(1));
}

// A board stays perpendicular-only below a thousandth of a degree.
TEST_F(SineDirections, PerpendicularWithinAThousandthOfADegree) {
    for (const auto& [angle, perpendicular] : {std::pair{359.9995f, true}, std::pair{359.998f, false}}) {
        reset_run_state();
        SetUp();
        components({{2.0f, true, angle}});
        prepare();
        EXPECT_EQ(BOARD_DATA.perpendicular_only(1), perpendicular) << angle;
        EXPECT_TRUE(BOARD_DATA.generates(1));
    }
}

TEST_F(SineDirections, TwoBoards) {
    boards({FACING_X, FACING_45});
    components({{2.0f, true, 0.0f}, {2.0f, true, 30.0f}, {2.0f, false}});
    prepare();
    EXPECT_EQ(table_(1, 2), 0.0f);
    EXPECT_EQ(table_(1, 3), NOT_GIVEN);
    EXPECT_NEAR(table_(2, 2), -30.0f, 1.0E-4f);
    EXPECT_NEAR(table_(2, 3), 15.0f, 1.0E-4f);
    // Without ANGLE under the reference DIRECTION: 0 degrees at both boards' own angles.
    EXPECT_EQ(table_(3, 1), 0.0f);
    EXPECT_NEAR(table_(3, 3), 45.0f, 1.0E-4f);
    EXPECT_TRUE(BOARD_DATA.generates(1));
    EXPECT_TRUE(BOARD_DATA.generates(2));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(1));
    EXPECT_FALSE(BOARD_DATA.perpendicular_only(2));
}

// The TWO-BOARDS choice of the side-wall method: the other board never generates, and a component
// without ANGLE leaves the chosen board perpendicularly.
TEST_F(SineDirections, TheTwoBoardsChoiceIsRespected) {
    boards({FACING_X, FACING_45});
    two_boards_choice("PREPARE", 2);
    components({{2.0f, true, 0.0f}, {2.0f, false}});
    prepare();
    EXPECT_FALSE(BOARD_DATA.generates(1));
    EXPECT_EQ(table_(1, 2), NOT_SET);
    EXPECT_NEAR(table_(1, 3), 45.0f, 1.0E-4f);
    EXPECT_EQ(table_(2, 1), 45.0f);
    EXPECT_EQ(table_(2, 3), 0.0f);
    EXPECT_TRUE(BOARD_DATA.generates(2));
}

TEST_F(SineDirections, AComponentNoBoardCanMakeIsRefused) {
    components({{2.0f, true, 180.0f}});
    WAVETYPE_DATA.wave_type = WAVE_TYPE_REGULAR;
    EXPECT_EQ(refused(), (BoxLines{"", "It is not possible to generate the regular wave", "with the board configuration.", ""}));
    reset_run_state();
    SetUp();
    components({{2.0f, true, 10.0f}, {1.0f, true, 180.0f}});
    EXPECT_EQ(refused(), (BoxLines{"", "It is not possible to generate wave", "component 2 with the board configuration.", ""}));
}

TEST_F(SineDirections, SecondOrderNeedsOneDirection) {
    DIRECTIVE_DATA.second_order = true;
    components({{2.0f, true, 10.0f}, {1.0f, true, 10.001f}});
    EXPECT_EQ(refused(), (BoxLines{"", "With second order correction or reflection compensation",
                                   "all components must have the same direction.", ""}));
    reset_run_state();
    SetUp();
    DIRECTIVE_DATA.second_order = true;
    components({{2.0f, true, 10.0f}, {1.0f, true, 10.0f}});
    prepare();
}

// At 30 degrees a segment of 0.5 m in 1 m of water is free of spurious waves up to 1.442826 Hz, at
// 75 degrees up to 1.260302 Hz: the 2 Hz component is dropped at both boards with one warning, the
// 0.5 Hz component stays.
TEST_F(SineDirections, SpuriousPairsAreDroppedWithAWarning) {
    boards({FACING_X, FACING_45});
    components({{2.0f, true, 330.0f}, {0.5f, true, 330.0f, 0.05f}});
    prepare();
    EXPECT_NEAR(table_(1, 2), 30.0f, 1.0E-4f);
    EXPECT_EQ(table_(2, 2), NOT_SET);
    EXPECT_NEAR(table_(1, 3), 75.0f, 1.0E-4f);
    EXPECT_EQ(table_(2, 3), NOT_SET) << "2 Hz is spurious at 75 degrees as well (limit 1.260302 Hz)";
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0], (BoxLines{"", "Spurious waves found.", "=====================", "", "Board 1", "", "Component with",
                                "   Frequency: 0.200000E+01 Hz (0.125664E+02 rad/s)", "   Height   : 0.500000E-01",
                                "   Angle    : 0.330000E+03", "  The spurious frequency =0.144283E+01", "", "Board 2", "",
                                "Component with", "   Frequency: 0.200000E+01 Hz (0.125664E+02 rad/s)",
                                "   Height   : 0.500000E-01", "   Angle    : 0.330000E+03",
                                "  The spurious frequency =0.126030E+01", ""}));
}

// A perpendicular-only board is tested only with reflection compensation, against its limit at
// angle 0 (1.767094 Hz for 0.5 m in 1 m).
TEST_F(SineDirections, APerpendicularBoardIsTestedOnlyWithReflectionCompensation) {
    components({{2.0f, false}, {0.5f, false}});
    prepare();
    EXPECT_EQ(table_(2, 2), 0.0f);
    EXPECT_TRUE(boxes().empty());

    reset_run_state();
    SetUp();
    DIRECTIVE_DATA.reflection_compensation = true;
    components({{2.0f, false}, {0.5f, false}});
    prepare();
    EXPECT_EQ(table_(1, 2), 0.0f);
    EXPECT_EQ(table_(2, 2), NOT_SET);
    const std::vector<BoxLines> all = boxes();
    ASSERT_EQ(all.size(), 1u);
    const BoxLines head(all[0].begin(), all[0].begin() + 5);
    EXPECT_EQ(head, (BoxLines{"", "Spurious waves found.", "=====================", "Spurious frequency=0.176709E+01", ""}));
}

// With a side-wall method nothing is tested after the board angles.
TEST_F(SineDirections, SideWallRunsAreNotTestedFurther) {
    side_wall("PREPARE");
    DIRECTIVE_DATA.second_order = true;
    components({{0.5f, true, 330.0f}, {2.0f, true, 10.0f}});
    prepare();
    EXPECT_NEAR(table_(1, 2), 30.0f, 1.0E-4f);
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SineDirections, NoComponentLeftStopsTheRun) {
    components({{0.5f, true, 330.0f}});
    EXPECT_EQ(refused(), (BoxLines{"", "Not any wave component left", "for generation.", "",
                                   "The program stops for that reason.", ""}));
    EXPECT_EQ(boxes().size(), 2u) << "the warning first";
}

}  // namespace
}  // namespace ruvo::test
