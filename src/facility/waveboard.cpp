#include "facility/waveboard.hpp"

#include "Ruvogen/report.hpp"
#include "directions/records.hpp"
#include "facility/records.hpp"

namespace ruvo {

void WAVEBOARD() {
    FACILITY_DATA.frequency_divisor = 1.0f;
    FACILITY_DATA.min_frequency = DEFAULT_MIN_FREQUENCY;
    FACILITY_DATA.setpoint_resolution = DEFAULT_SETPOINT_RESOLUTION;
    FACILITY_DATA.setpoint_line = DEFAULT_SETPOINT_LINE;
    FACILITY_DATA.amplification = DEFAULT_AMPLIFICATION;

    // One board of one segment, without coordinates, named after its index.
    BOARD_DATA.board_count = 1;
    BOARD_DATA.name(1) = "1";
    BOARD_DATA.segment_count(1) = 1;
    BOARD_DATA.segment_width(1) = 1.0f;
    BOARD_DATA.drive_type(1) = DEFAULT_DRIVE_TYPE;
    BOARD_DATA.minimum_angle(1) = DEFAULT_MINIMUM_ANGLE;
    BOARD_DATA.max_frequency(1) = DEFAULT_MAX_FREQUENCY;
    BOARD_DATA.filter_gain = DEFAULT_FILTER_GAIN;
    BOARD_DATA.direction_reference = "BOARD";
    BOARD_DATA.reference_board = 1;
    KFACTOR_DATA.k(1, 1) = DEFAULT_K_FACTOR;

    SIDEWALL_DATA.selected_board = 1;
    PAGN2(PageWord::NEWLINE, "WAVEBOARD: the facility description is not built yet.");
}

}  // namespace ruvo
