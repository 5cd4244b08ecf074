// A pass into the in-memory steering image: record i takes sample ((i - 1) mod NT) + 1 of the
// series, times the fade factor of the record when the fade is on, stored as I2_X_BITS stores it,
// at the positions of the pass's working segments; idle segments get 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "generation/steering_file.hpp"
#include "generation/steering_image.hpp"
#include "generation_test_env.hpp"

namespace ruvo::test {
namespace {

class SteeringImagePass : public GenerationRun {
protected:
    static constexpr std::int32_t SEGMENTS = 3;

    void SetUp() override {
        GenerationRun::SetUp();
        BoardSpec board;
        board.segments = SEGMENTS;
        board.idle = {2};
        board.deflection = 0.5f;
        set_board(1, board);
        FACILITY_DATA.setpoint_resolution = 0.0001f;
    }

    // An image of NR records of SEGMENTS positions, held in memory, for series of NT samples.
    static SteeringImage image(std::int32_t nt, std::int32_t nr) {
        SteeringImage image;
        image.total_segments = SEGMENTS;
        image.series_length = nt;
        image.record_count = nr;
        image.in_memory = true;
        image.IN_MEMORY.allocate(nr, SEGMENTS);
        image.SEGMENTS_ARRAY.allocate(SEGMENTS);
        image.SEGMENTS_ARRAY_I2.allocate(SEGMENTS);
        return image;
    }
};

// Series shorter than the file (wrapping at every length), with and without the fade, in passes
// whose records the progress bar cuts into stretches of every length.
TEST_F(SteeringImagePass, EveryRecordTakesItsSampleAndFadeFactor) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-0.6f, 0.6f), factor(0.0f, 1.0f);
    for (const std::int32_t nt : {1, 3, 37, 640}) {
        for (const std::int32_t nr : {1, 5, 101, 1283}) {
            for (const bool fade_on : {false, true}) {
                SCOPED_TRACE("NT " + std::to_string(nt) + ", NR " + std::to_string(nr) + (fade_on ? ", fade" : ""));
                std::vector<float> series(static_cast<std::size_t>(nt));
                for (float& v : series) v = value(random);
                SteeringFade fade;
                fade.fade_on = fade_on;
                fade.FADE_FACTOR.allocate(nr);
                for (std::int32_t i = 1; i <= nr; ++i) fade.FADE_FACTOR(i) = factor(random);
                SteeringImage steering = image(nt, nr);

                BOARD_DATA.overflow(1) = false;
                BOARD_DATA.overflow_positive(1) = BOARD_DATA.overflow_negative(1) = 0;
                std::vector<std::int16_t> expected(static_cast<std::size_t>(nr));
                float last = 0.0f;
                for (std::int32_t i = 1; i <= nr; ++i) {
                    float v = series[static_cast<std::size_t>((i - 1) % nt)];
                    if (fade_on) v *= fade.FADE_FACTOR(i);
                    expected[static_cast<std::size_t>(i - 1)] = I2_X_BITS(v, 1);
                    last = v;
                }
                const std::int32_t positive = BOARD_DATA.overflow_positive(1);
                const std::int32_t negative = BOARD_DATA.overflow_negative(1);
                BOARD_DATA.overflow(1) = false;
                BOARD_DATA.overflow_positive(1) = BOARD_DATA.overflow_negative(1) = 0;

                BoardPass pass;
                pass.board = 1;
                pass.first_position = 1;
                pass.last_position = SEGMENTS;
                STORE_PASS({steering, fade}, pass, series.data(), 1, SEGMENTS, "Pass");
                for (const std::int32_t s : {1, 3}) {
                    const std::int16_t* column = steering.IN_MEMORY.column(s);
                    ASSERT_EQ(std::vector<std::int16_t>(column, column + nr), expected) << "segment " << s;
                    EXPECT_EQ(steering.SEGMENTS_ARRAY(s), last);
                    EXPECT_EQ(steering.SEGMENTS_ARRAY_I2(s), expected.back());
                }
                const std::int16_t* idle = steering.IN_MEMORY.column(2);
                EXPECT_EQ(std::vector<std::int16_t>(idle, idle + nr),
                          std::vector<std::int16_t>(static_cast<std::size_t>(nr), 0));
                EXPECT_EQ(BOARD_DATA.overflow_positive(1), positive);
                EXPECT_EQ(BOARD_DATA.overflow_negative(1), negative);
            }
        }
    }
}

}  // namespace
}  // namespace ruvo::test
