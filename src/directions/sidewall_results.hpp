#pragma once
// The results of the side-wall computation outside the program, read back in a CONTINUED run from
// the results file that DALRYMPLE opened on SIDEWALL_DATA.wave_info_unit. The file holds a
// DPHASE-MODE block (the phase step per segment of every mode, degrees) and then FREQUENCY
// blocks, each followed by its mode lines in fixed columns:
//
//   columns  1-5   mode number          (I5)
//            7-18  amplitude            (E12.5)
//           20-29  phase, degrees       (F10.4)
//           31-40  direction, degrees   (F10.4)
//
// Blanks inside a field are ignored, a blank field (or one the line does not reach) reads 0, and a
// value without a decimal point takes the field's implied decimals.
//
// Flags of the mode arrays are 1 (TRUE) or 0 (FALSE). The directions allowed are those of the
// board in use (board_in_use): at most 90 degrees minus its minimum angle, and at most the largest
// spurious-free direction of the block's frequency at its segment width.
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/farray.hpp"

namespace ruvo {

// Characters of a line of the frequency blocks that are read (a line longer than the reader's
// LINE_LENGTH is refused).
inline constexpr int MODE_LINE_LENGTH = 80;
// The progress bar of the reading.
inline constexpr std::string_view RESULTS_BAR_TEXT = "Dalrymple read file:";

// The values of one mode line.
struct ModeLine {
    std::int32_t mode = 0;
    float amplitude = 0.0f;
    float phase = 0.0f;       // degrees
    float direction = 0.0f;   // degrees
};

// The fixed columns of LINE into M; FALSE when a field does not read as a number of its form.
bool READ_MODE_LINE(std::string_view line, ModeLine& m);

// The DPHASE-MODE block into DPHASE(1), DPHASE(2), ... (at most its size): the number of values,
// the mode count. No block, no value or too many values: a boxed message and stop code 10; a value
// that is not a number ends the run in UNFORM.
std::int32_t DPHASE_MODE(std::span<float> DPHASE);

// How far, in Hz, a block's frequency may lie from the frequency of the component it serves: of a
// component that the run makes (MADE), and of one that the low cut leaves out (LEFT_OUT).
struct MatchingTolerance {
    float made = 0.0f;
    float left_out = 0.0f;
};

// The FREQUENCY blocks into the mode arrays of MODE_COUNT modes and NC components, whose flags the
// caller has cleared: each block belongs to the component whose DAL_FREQUENCY lies nearest to its
// frequency (of two as near, one that the run makes before one that the low cut leaves out, and of
// those left out one without a block before one with), and only within that component's TOLERANCE;
// every mode line within the direction limits is stored. Then the report's overviews of the modes
// (DPHASE's values above -1.0E9) and of the components used. LINE_TOTAL is the length of the
// progress bar. Every failure is a boxed message and stop code 10.
void DALRYMPLE_RESULTS(std::int32_t mode_count, std::int32_t nc, FArray2<std::uint8_t>& DAL_NR,
                       FArray2<float>& DAL_AMPL, FArray2<float>& DAL_PHASE, FArray2<float>& DAL_DIR,
                       FArray1<std::uint8_t>& DAL_USE_FREQUENCY, FArray1<std::uint8_t>& DAL_USE_MODE,
                       const FArray1<float>& DAL_FREQUENCY, MatchingTolerance tolerance,
                       std::span<const float> DPHASE, std::int32_t line_total);

// One mode LINE of the block of COMPONENT (frequency BLOCK_FREQUENCY, for the messages): stored
// when its direction lies within 90 degrees minus the minimum angle and within MAX_ANGLE, passed
// over otherwise. A mode met twice in the block, a mode number outside 1..MODE_COUNT and a line
// whose columns are not numbers are refused with a boxed message naming FILE_NAME.
void HANDLE_MODE_LINE(std::string_view line, std::int32_t mode_count, std::int32_t nc, std::int32_t component,
                      float block_frequency, FArray2<std::uint8_t>& DAL_NR, FArray2<float>& DAL_AMPL,
                      FArray2<float>& DAL_PHASE, FArray2<float>& DAL_DIR, std::string_view file_name,
                      FArray1<std::uint8_t>& DAL_USE_MODE, FArray1<std::uint8_t>& DAL_USE_FREQUENCY, float max_angle);

}  // namespace ruvo
