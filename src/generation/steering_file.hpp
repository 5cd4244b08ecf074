#pragma once
// The steering data file and its descriptor. The data file has one record per time step, each the
// set-point of every segment of every board (board 1's segments first) as a 2-byte signed integer,
// least significant byte first, in units of the facility's setpoint resolution. The descriptor (the
// DATA name with the extension SEQ) tells a reader its layout, scaling and time axis.
#include <cstdint>
#include <string>

namespace ruvo {

// Bytes of one stored set-point.
inline constexpr std::int32_t SETPOINT_BYTES = 2;

// The stored set-point of VALUE (drive units) for board BOARD: VALUE divided by the setpoint
// resolution, rounded half away from zero. A magnitude beyond the board's deflection is counted
// (and kept); a value that is not finite, or that does not round into -32768 .. 32767, stops the
// run with a boxed message.
std::int16_t I2_X_BITS(float value, std::int32_t board);
// I2_X_BITS of the COUNT values VALUES into STORED, value after value: the same stored values,
// counts and stops, without a division per value.
void I2_X_BITS_SERIES(const float* values, std::int64_t count, std::int32_t board, std::int16_t* stored);

// The set-points that I2_X_BITS finds beyond a board's deflection.
struct SetpointOverflow {
    bool overflow = false;
    std::int32_t positive = 0;
    std::int32_t negative = 0;
};

// Where the calling thread counts them: nullptr for BOARD_DATA (the program thread); a thread of the
// segment pool counts a segment's own, which the program thread adds in the segment's turn.
inline thread_local SetpointOverflow* setpoint_overflow = nullptr;

// COUNTS added to those of board B in BOARD_DATA.
void ADD_SETPOINT_OVERFLOW(std::int32_t b, const SetpointOverflow& counts);

// The fields of the steering descriptor that a value of this run has to fit (the time of the last
// record, the time step, the scaling of an angle drive): a value that does not fit stops the run
// with a boxed message. Called before the steering data file is made.
void CHECK_DESCRIPTOR_FIELDS();

// The steering data file of DIRECTIVE_DATA.data_file on DIRECTIVE_DATA.data_unit (a free unit from
// 100 on): direct access, records of 2 TOTAL_SEGMENTS bytes, written under a temporary name until
// the run ends normally. A file that cannot be made stops the run with a boxed message.
void OPEN_STEERING_FILE(std::int32_t total_segments);

// The close of the steering data file and its descriptor, on the same unit: DIRECTIVE_DATA.data_file
// takes the extension SEQ, and the descriptor stays open until the run ends.
void WRITE_STEERING_DESCRIPTOR(std::int32_t total_segments);

// The A/D-CONVERSION line of the descriptor, by the drive type of board 1.
std::string AD_CONVERSION_LINE();
// The time line of the descriptor: the time of the last record and the time step.
std::string TIME_LINE();

}  // namespace ruvo
