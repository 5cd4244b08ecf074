#include <gtest/gtest.h>

#include <string_view>

#include "driver/constants_markers.hpp"
#include "facility/records.hpp"
#include "platform/run_record.hpp"

namespace ruvo {
namespace {

// Later steps rely on every facility field starting at zero: fields of a board that the facility
// file does not describe, the wall count, the reference board, the FACTORS pair maximum.
TEST(FacilityRecords, ResetRunStateReturnsEveryFacilityFieldToZero) {
    FACILITY_DATA.factor_pair_max = 7;
    FACILITY_DATA.setpoint_line = "SETPOINT-RESOLUTION,.01,M";
    BOARD_DATA.board_count = 2;
    BOARD_DATA.name(2) = "PADDLE";
    BOARD_DATA.direction_reference = "BOARD";
    BOARD_DATA.reference_board = 2;
    BOARD_DATA.idle(MAX_SEGMENTS, MAX_BOARDS) = true;
    BOARD_DATA.poles(MAX_FILTER_ROOTS, 2) = {1.0f, -2.0f};
    BOARD_DATA.overflow_negative(1) = 12;
    WALL_DATA.wall_count = 3;
    WALL_DATA.line(4, MAX_WALLS) = 8.5f;
    CORNER_DATA.angle_limits(MAX_SEGMENTS, 2) = 45.0f;
    ARC_DATA.coefficient_count(2, MAX_ARC_FILTERS, 2) = -1;
    ARC_DATA.coefficients(2, MAX_ARC_FILTERS, MAX_ARC_COEFFICIENTS, 2) = 0.25f;
    ARC_DATA.adjustment = 1.0f;
    KFACTOR_DATA.k(1, 2) = 0.5f;
    KFACTOR_DATA.partial(2) = true;

    reset_run_state();

    EXPECT_EQ(FACILITY_DATA.factor_pair_max, 0);
    EXPECT_EQ(FACILITY_DATA.setpoint_line.length(), 0);
    EXPECT_EQ(BOARD_DATA.board_count, 0);
    EXPECT_EQ(BOARD_DATA.name(2).length(), 0);
    EXPECT_EQ(BOARD_DATA.direction_reference.length(), 0);
    EXPECT_EQ(BOARD_DATA.reference_board, 0);
    EXPECT_FALSE(BOARD_DATA.idle(MAX_SEGMENTS, MAX_BOARDS));
    EXPECT_EQ(BOARD_DATA.poles(MAX_FILTER_ROOTS, 2), std::complex<float>(0.0f, 0.0f));
    EXPECT_EQ(BOARD_DATA.overflow_negative(1), 0);
    EXPECT_EQ(WALL_DATA.wall_count, 0);
    EXPECT_EQ(WALL_DATA.line(4, MAX_WALLS), 0.0f);
    EXPECT_EQ(CORNER_DATA.angle_limits(MAX_SEGMENTS, 2), 0.0f);
    EXPECT_EQ(ARC_DATA.coefficient_count(2, MAX_ARC_FILTERS, 2), 0);
    EXPECT_EQ(ARC_DATA.coefficients(2, MAX_ARC_FILTERS, MAX_ARC_COEFFICIENTS, 2), 0.0f);
    EXPECT_EQ(ARC_DATA.adjustment, 0.0f);
    EXPECT_EQ(KFACTOR_DATA.k(1, 2), 0.0f);  // a board without segments keeps k factors of 0
    EXPECT_FALSE(KFACTOR_DATA.partial(2));
}

// The mode words are written into the IFG file with these used lengths.
TEST(FacilityRecords, CompensationModeNamesFitTheirFieldWithTheDocumentedLengths) {
    const std::int32_t lengths[ARC_MODE_COUNT] = {4, 18, 18, 19, 19};
    for (std::size_t code = 0; code < ARC_MODE_NAMES.size(); ++code) {
        FixedText<20> name(ARC_MODE_NAMES[code]);
        EXPECT_EQ(name.length(), lengths[code]) << ARC_MODE_NAMES[code];
        EXPECT_EQ(name.used(), ARC_MODE_NAMES[code]);
    }
}

// Values stored in single precision must still equal the markers and the threshold exactly.
TEST(FacilityRecords, MarkersAreExactInSinglePrecision) {
    EXPECT_EQ(static_cast<double>(NOT_SET), 1.0E10);
    EXPECT_EQ(static_cast<double>(NOT_GIVEN), -1.0E10);
    EXPECT_EQ(static_cast<double>(MARKER_MAGNITUDE), 1.0E9);
    EXPECT_EQ(static_cast<double>(DEFAULT_SETPOINT_RESOLUTION), static_cast<double>(0.002f));
    EXPECT_EQ(DEFAULT_SETPOINT_LINE.size(), 31u);  // fits the 40 characters of setpoint_line
}

}  // namespace
}  // namespace ruvo
