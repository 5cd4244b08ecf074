#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "directions/records.hpp"
#include "driver/constants_markers.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

// Without a DALRYMPLE directive the method is "NONE": the spurious-wave check runs and the
// controller files are written. No side-wall state may survive from an earlier run.
TEST(DirectionsRecords, ResetRunStateGivesSideWallMethodNone) {
    SIDEWALL_DATA.method = "PREPARE";
    SIDEWALL_DATA.method_length = 7;
    SIDEWALL_DATA.two_boards = true;
    SIDEWALL_DATA.selected_board = 2;
    SIDEWALL_DATA.results_used = true;

    reset_run_state();

    EXPECT_EQ(SIDEWALL_DATA.method_word(), "NONE");
    EXPECT_EQ(SIDEWALL_DATA.method_length, SIDEWALL_DATA.method.length());
    EXPECT_FALSE(SIDEWALL_DATA.two_boards);
    EXPECT_EQ(SIDEWALL_DATA.selected_board, 0);
    EXPECT_FALSE(SIDEWALL_DATA.results_used);
}

// The method is compared as taken to its used length; a length out of range never reads beyond
// the field.
TEST(DirectionsRecords, MethodWordIsTakenToTheMethodLength) {
    struct Case {
        std::string_view method;
        int length;
        std::string_view word;
    };
    const std::vector<Case> cases = {
        {"CONTINUED", 9, "CONTINUED"},
        {"PREPARE", 4, "PREP"},
        {"NONE", 0, ""},
        {"NONE", -3, ""},
        {"NONE", 40, "NONE      "},
    };
    for (const auto& c : cases) {
        SidewallData sidewall;
        sidewall.method = c.method;
        sidewall.method_length = c.length;
        EXPECT_EQ(sidewall.method_word(), c.word) << c.method << " " << c.length;
    }
}

// The spreading defaults hold when the WAVETYPE block gives no SPREADING, ANGLE or ALLOCATION
// line; the angles at the boards are not set until the propagation input gives them.
TEST(DirectionsRecords, ResetRunStateGivesTheSpreadingDefaults) {
    SPREADING_DATA.spreading_method = "NORMAL";
    SPREADING_DATA.allocation = "NARROW-BAND";
    SPREADING_DATA.spreading_seed = -7;
    SPREADING_DATA.propagation_angle = {30.0f, 10.0f, 20.0f};
    SPREADING_DATA.direction_kind = "SPREADING";
    POSITION_DATA.given = true;
    POSITION_DATA.board_distance(2) = 3.0f;

    reset_run_state();

    EXPECT_EQ(SPREADING_DATA.spreading_method, "COS-M");
    EXPECT_EQ(SPREADING_DATA.allocation, "SINGLE-FREQUENCY");
    EXPECT_EQ(SPREADING_DATA.spreading_parameter, 2.0f);
    EXPECT_EQ(SPREADING_DATA.spreading_seed, 100);
    EXPECT_EQ(SPREADING_DATA.angle_range, 90.0f);
    EXPECT_EQ(SPREADING_DATA.low_border, -90.0f);
    EXPECT_EQ(SPREADING_DATA.high_border, 90.0f);
    EXPECT_EQ(SPREADING_DATA.propagation_angle(1), 0.0f);
    EXPECT_EQ(SPREADING_DATA.propagation_angle(2), NOT_SET);
    EXPECT_EQ(SPREADING_DATA.propagation_angle(3), NOT_SET);
    EXPECT_EQ(SPREADING_DATA.direction_kind.length(), 0);
    EXPECT_FALSE(POSITION_DATA.given);
    EXPECT_EQ(POSITION_DATA.board_distance(2), 0.0f);
}

}  // namespace
}  // namespace ruvo
