#include <gtest/gtest.h>

#include <string_view>

#include "model/facility_records.hpp"
#include "model/markers.hpp"

namespace ruvo {
namespace {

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
