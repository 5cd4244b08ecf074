#pragma once
// A run for the tests of the directions: the run of the sizing tests (report and error unit on a
// temporary file, the constants set, a WAVETYPE block in the block buffer as the command file gives
// it), with boards described as the facility would leave them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/run_records.hpp"
#include "driver/sizing_test_env.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"
#include "support/run_fixture.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {

// π, and a degree in radians, for the expected values.
inline constexpr double PI = std::numbers::pi;
inline constexpr double DEG = PI / 180.0;

// A board as the facility describes it: the direction of its normal and the limits of its range
// (left = normal + 90 - minimum angle, right = normal - 90 + minimum angle, into 0..360).
struct BoardSpec {
    float normal;
    float left;
    float right;
    float minimum_angle = 5.0f;
    float width = 0.5f;
};

// Boards facing the four axes with the default minimum angle of 5 degrees, and one at 45 degrees.
inline constexpr BoardSpec FACING_X{0.0f, 85.0f, 275.0f};
inline constexpr BoardSpec FACING_Y{90.0f, 175.0f, 5.0f};
inline constexpr BoardSpec FACING_MINUS_X{180.0f, 265.0f, 95.0f};
inline constexpr BoardSpec FACING_MINUS_Y{270.0f, 355.0f, 185.0f};
inline constexpr BoardSpec FACING_45{45.0f, 130.0f, 320.0f};
// A board whose range leaves out only a sliver before 180 degrees, for input that is read before any
// real board would judge it.
inline constexpr BoardSpec ALL_AROUND{0.0f, 179.99f, 180.0f, 0.0f};

class DirectionsRun : public SizingRun {
protected:
    void SetUp() override {
        SizingRun::SetUp();
        DIRECTIVE_DATA.depth = 1.0f;
        side_wall("NONE");
        boards({FACING_X});
    }

    // The boards of the facility, in board order; both generate (the main sequence's preset).
    static void boards(std::initializer_list<BoardSpec> specs) {
        BoardData& d = BOARD_DATA;
        d.board_count = static_cast<std::int32_t>(specs.size());
        std::int32_t b = 0;
        for (const BoardSpec& s : specs) {
            ++b;
            d.name(b) = b == 1 ? "FIRST" : "SECOND";
            d.normal_direction(b) = s.normal;
            d.direction_range(1, b) = s.left;
            d.direction_range(2, b) = s.right;
            d.minimum_angle(b) = s.minimum_angle;
            d.segment_width(b) = s.width;
            d.segment_count(b) = 10;
        }
        d.generates(1) = true;
        d.generates(2) = true;
        d.direction_reference = "DIRECTION ";
    }

    // The side-wall method METHOD ("NONE", "PREPARE", "CONTINUED").
    static void side_wall(std::string_view method) {
        SIDEWALL_DATA.method = method;
        SIDEWALL_DATA.method_length = static_cast<std::int32_t>(method.size());
    }
    // The side-wall method METHOD with its TWO-BOARDS choice of board SELECTED.
    static void two_boards_choice(std::string_view method, std::int32_t selected) {
        side_wall(method);
        SIDEWALL_DATA.two_boards = true;
        SIDEWALL_DATA.selected_board = selected;
    }

    // The spectral grid: components FIRST .. LAST of the step DF, the band between their frequencies.
    static void grid(std::int32_t first, std::int32_t last, float df) {
        GridData& g = GRID_DATA;
        g.df = df;
        g.first_component = first;
        g.last_component = last;
        g.frequency_low = static_cast<float>(first - 1) * df;
        g.frequency_high = static_cast<float>(last - 1) * df;
    }

    // The command file with the WAVETYPE block of BODY (a spectrum's) in the block buffer.
    void load_block(std::string_view body) { SizingRun::load_block(WAVE_TYPE_JONSWAP_SPECTRUM, body); }

    // The spreading of METHOD with parameter P over plus and minus RANGE degrees around MAIN,
    // borders LOW, HIGH, drawn by ALLOCATION from SEED.
    static void spreading(const char* method, float p, float range, float low, float high, float main = 0.0f,
                          const char* allocation = "SINGLE-FREQUENCY", std::int32_t count = 0, std::int32_t seed = 100) {
        SpreadingData& s = SPREADING_DATA;
        s.spreading_method = method;
        s.spreading_parameter = p;
        s.angle_range = range;
        s.low_border = low;
        s.high_border = high;
        s.propagation_angle(1) = main;
        s.allocation = allocation;
        s.direction_count = count;
        s.spreading_seed = seed;
    }

    // Runs STEP, which must stop the run with stop code 10; the lines of the last box.
    template <class Step>
    BoxLines stop_box(Step&& step) {
        EXPECT_STOP(10, step());
        auto all = boxes();
        return all.empty() ? BoxLines{"(no box)"} : all.back();
    }

};

}  // namespace ruvo::test
