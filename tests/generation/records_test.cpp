#include <gtest/gtest.h>

#include "generation/records.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

// A new run starts without a board being computed and without a progress prefix.
TEST(GenerationRecords, ResetRunStateClearsTheGenerationState) {
    GENERATION_STATE.current_board = 2;
    GENERATION_STATE.progress_prefix = "PADDLE Prepare";
    GENERATION_STATE.progress_prefix_length = 6;

    reset_run_state();

    EXPECT_EQ(GENERATION_STATE.current_board, 0);
    EXPECT_EQ(GENERATION_STATE.progress_prefix.length(), 0);
    EXPECT_EQ(GENERATION_STATE.progress_prefix_length, 0);
}

}  // namespace
}  // namespace ruvo
