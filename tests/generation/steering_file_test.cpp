// The stored set-point and its overflow counts, the lines of the steering descriptor and the values
// that its fields cannot state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "generation/steering_file.hpp"
#include "generation_test_env.hpp"
#include "support/stop_check.hpp"

namespace ruvo::test {
namespace {

class SteeringFile : public GenerationRun {
protected:
    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec board;
        board.deflection = 30.0f;
        set_board(1, board);
        FACILITY_DATA.setpoint_resolution = 1.0f;
    }
};

TEST_F(SteeringFile, SetPointsRoundHalfAwayFromZero) {
    struct Case {
        float q;
        float v;
        std::int16_t stored;
    };
    const Case cases[] = {{1.0f, 1.5f, 2},        {1.0f, -1.5f, -2},       {1.0f, 1.49f, 1},
                          {0.5f, 0.75f, 2},       {1.0f, 32767.0f, 32767}, {1.0f, 32767.4f, 32767},
                          {1.0f, -32768.0f, -32768}, {1.0f, -32768.4f, -32768}, {0.002f, 0.0f, 0}};
    for (const Case& c : cases) {
        FACILITY_DATA.setpoint_resolution = c.q;
        EXPECT_EQ(I2_X_BITS(c.v, 1), c.stored) << c.v << " / " << c.q;
    }
}

// A value that rounds beyond the two bytes, or that is not finite, stops the run with its box.
TEST_F(SteeringFile, AValueThatDoesNotFitStops) {
    const float beyond[] = {32767.5f, -32768.5f, 1.0E9f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float v : beyond) EXPECT_STOP(10, I2_X_BITS(v, 1));
    const auto all = boxes();
    ASSERT_EQ(all.size(), 5u) << report();
    EXPECT_EQ(all[0], (BoxLines{"", "A wave generation value does not fit in a 2 bytes integer value",
                                "when it is transformed with the storage unit.", "",
                                "This probably means that something is wrong with the signal.", "",
                                "Value: 0.327675E+05", "", "Please check or consult the Administrator."}));
    // Not finite: a number grew beyond the program's range on the way, which the box says.
    for (std::size_t i : {3u, 4u}) {
        EXPECT_EQ(all[i][1], "A wave generation value is not finite: on its way") << i;
        EXPECT_EQ(all[i][8], i == 3 ? "Value:          NaN" : "Value:     Infinity") << i;
    }
}

// Beyond the deflection a set-point is counted and kept; the deflection itself is no overflow.
TEST_F(SteeringFile, OverflowsAreCountedAndKept) {
    EXPECT_EQ(I2_X_BITS(30.0f, 1), 30);
    EXPECT_FALSE(BOARD_DATA.overflow(1));
    EXPECT_EQ(I2_X_BITS(-30.01f, 1), -30);
    EXPECT_EQ(I2_X_BITS(31.0f, 1), 31);
    EXPECT_EQ(I2_X_BITS(45.0f, 1), 45);
    EXPECT_TRUE(BOARD_DATA.overflow(1));
    EXPECT_EQ(BOARD_DATA.overflow_negative(1), 1);
    EXPECT_EQ(BOARD_DATA.overflow_positive(1), 2);
}

// A series is stored, counted and stopped at as value after value: halfway values, values whose
// quotient lies a rounding away from a whole number, the limits of the two bytes and of the
// deflection, in series longer and shorter than the stretches the conversion takes together, and of
// every remainder of four values.
TEST_F(SteeringFile, ASeriesIsStoredAsValueByValue) {
    for (const float q : {1.0f, 0.5f, 0.002f, 0.1f, 3.0e-3f}) {
        SCOPED_TRACE(q);
        FACILITY_DATA.setpoint_resolution = q;
        std::vector<float> values;
        for (int k = -40; k <= 40; ++k) {
            const float half = (static_cast<float>(k) + 0.5f) * q;
            for (float v : {half, std::nextafter(half, 0.0f), std::nextafter(half, 100.0f), static_cast<float>(k) * q})
                values.push_back(v);
        }
        for (float v : {0.0f, -0.0f, 30.0f, -30.0f, std::nextafter(30.0f, 31.0f), -45.0f, 32767.4f * q, -32768.4f * q})
            values.push_back(v);
        for (int i = 0; values.size() < 1100; ++i) values.push_back(29.0f * std::sin(0.37f * static_cast<float>(i)));
        const std::size_t counts[] = {values.size(), 256, 7, 259, 515, 4, 3};
        for (const std::size_t count : counts) {
            BOARD_DATA.overflow(1) = false;
            BOARD_DATA.overflow_positive(1) = BOARD_DATA.overflow_negative(1) = 0;
            std::vector<std::int16_t> expected(count);
            for (std::size_t i = 0; i < count; ++i) expected[i] = I2_X_BITS(values[i], 1);
            const bool overflow = BOARD_DATA.overflow(1);
            const std::int32_t positive = BOARD_DATA.overflow_positive(1), negative = BOARD_DATA.overflow_negative(1);

            BOARD_DATA.overflow(1) = false;
            BOARD_DATA.overflow_positive(1) = BOARD_DATA.overflow_negative(1) = 0;
            std::vector<std::int16_t> stored(count);
            I2_X_BITS_SERIES(values.data(), static_cast<std::int64_t>(count), 1, stored.data());
            EXPECT_EQ(stored, expected) << count;
            EXPECT_EQ(BOARD_DATA.overflow(1), overflow);
            EXPECT_EQ(BOARD_DATA.overflow_positive(1), positive);
            EXPECT_EQ(BOARD_DATA.overflow_negative(1), negative);
        }
    }
}

// The first value of a series that does not fit stops the run, with its own value in the box.
TEST_F(SteeringFile, TheFirstValueOfASeriesThatDoesNotFitStops) {
    std::vector<float> values(600, 1.0f);
    values[300] = 32767.5f;
    values[400] = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::int16_t> stored(values.size());
    EXPECT_STOP(10, I2_X_BITS_SERIES(values.data(), 600, 1, stored.data()));
    ASSERT_EQ(boxes().size(), 1u) << report();
    EXPECT_EQ(boxes()[0][6], "Value: 0.327675E+05");
    values[300] = 1.0f;
    EXPECT_STOP(10, I2_X_BITS_SERIES(values.data(), 600, 1, stored.data()));
    ASSERT_EQ(boxes().size(), 2u) << report();
    EXPECT_EQ(boxes()[1][1], "A wave generation value is not finite: on its way");
}

TEST_F(SteeringFile, TheScalingLineByTheDriveOfBoardOne) {
    struct Case {
        std::string drive_type;
        float q;
        const char* line;
    };
    const Case cases[] = {
        {"ANGLE,DEGREE", 0.002f, "A/D-CONVERSION,LOWSTORED=-100.,LOWUSED=-0.2,HIGHSTORED=100.,HIGHUSED=0.2"},
        {"ANGLE,RADIAN", 0.5f, "A/D-CONVERSION,LOWSTORED=-1.,LOWUSED=-0.5,HIGHSTORED=1.,HIGHUSED=0.5"},
        {"ANGLE,DEGREE", 1.0f, "A/D-CONVERSION,LOWSTORED=-1.,LOWUSED=-1,HIGHSTORED=1.,HIGHUSED=1"},
        {"ANGLE,DEGREE", 0.005f, "A/D-CONVERSION,LOWSTORED=-100.,LOWUSED=-0.5,HIGHSTORED=100.,HIGHUSED=0.5"},
        {"ANGLE,DEGREE", 250.0f, "A/D-CONVERSION,LOWSTORED=-1.,LOWUSED=-250,HIGHSTORED=1.,HIGHUSED=250"},
        {"POSITION", 0.002f, "A/D-CONVERSION,LOWSTORED=-32767,LOWUSED=-10.,HIGHSTORED=32768,HIGHUSED=10."},
        {"", 0.002f, "A/D-CONVERSION,LOWSTORED=-32767,LOWUSED=-10.,HIGHSTORED=32768,HIGHUSED=10."},
    };
    for (const Case& c : cases) {
        BOARD_DATA.drive_type(1) = c.drive_type;
        FACILITY_DATA.setpoint_resolution = c.q;
        EXPECT_EQ(AD_CONVERSION_LINE(), c.line) << c.drive_type << " " << c.q;
    }
}

// The time of the last record: the duration of a DURATION generation, one step less otherwise.
TEST_F(SteeringFile, TheTimeLine) {
    GRID_DATA.dt = 0.04f;
    GRID_DATA.actual_duration = 600.0;
    WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
    EXPECT_EQ(TIME_LINE(), "EQ,SERIES,LOW=0.,HIGH=  599.96,STEP=.04000,NAME=TIME,TYPE=TIME");
    WAVETYPE_DATA.wave_type = WAVE_TYPE_REGULAR;
    WAVETYPE_DATA.type_word = "DURATION";
    EXPECT_EQ(TIME_LINE(), "EQ,SERIES,LOW=0.,HIGH=  600.00,STEP=.04000,NAME=TIME,TYPE=TIME");
    WAVETYPE_DATA.type_word = "CYCLIC";
    EXPECT_EQ(TIME_LINE(), "EQ,SERIES,LOW=0.,HIGH=  599.96,STEP=.04000,NAME=TIME,TYPE=TIME");
}

// What the descriptor cannot state is refused before the data file is made.
TEST_F(SteeringFile, ValuesBeyondTheDescriptorFieldsAreRefused) {
    WAVETYPE_DATA.wave_type = WAVE_TYPE_JONSWAP_SPECTRUM;
    BOARD_DATA.drive_type(1) = "ANGLE,DEGREE";
    GRID_DATA.dt = 0.04f;
    GRID_DATA.actual_duration = 99999.99 + 0.04;
    FACILITY_DATA.setpoint_resolution = 0.002f;
    CHECK_DESCRIPTOR_FIELDS();   // the largest time that fits
    EXPECT_TRUE(boxes().empty());

    GRID_DATA.actual_duration = 100000.04;
    EXPECT_STOP(10, CHECK_DESCRIPTOR_FIELDS());
    GRID_DATA.actual_duration = 100.0;
    GRID_DATA.dt = 1.0f;
    EXPECT_STOP(10, CHECK_DESCRIPTOR_FIELDS());
    GRID_DATA.dt = 0.000001f;
    EXPECT_STOP(10, CHECK_DESCRIPTOR_FIELDS());
    GRID_DATA.dt = 0.04f;
    FACILITY_DATA.setpoint_resolution = 1.0E-9f;
    EXPECT_STOP(10, CHECK_DESCRIPTOR_FIELDS());
    FACILITY_DATA.setpoint_resolution = 2.0E7f;
    EXPECT_STOP(10, CHECK_DESCRIPTOR_FIELDS());
    BOARD_DATA.drive_type(1) = "POSITION";   // the fixed line states any resolution
    CHECK_DESCRIPTOR_FIELDS();

    const auto all = boxes();
    ASSERT_EQ(all.size(), 5u) << report();
    EXPECT_EQ(all[0][1], "The steering descriptor cannot state the");
    EXPECT_EQ(all[0][4], "its field holds at most 99999.99 s.");
    EXPECT_EQ(all[1][2], "time step of this run,");
    EXPECT_EQ(all[3][1], "The setpoint resolution");
}

}  // namespace
}  // namespace ruvo::test
