#pragma once
// The spreading input of short-crested waves: the SPREADING, ANGLE and ALLOCATION directives of the
// WAVETYPE block into SPREADING_DATA, the USER function's file and parameters, and which boards
// take part.
#include <cstdint>

#include "directions/ranges.hpp"
#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// The parameters that the 100 classes of the cumulative table can integrate to the accuracy of the
// Romberg rule. S of COS-2S and M of COS-M: 0 (uniform), or an exponent of the cosine of at least 1
// (below it the function's slope at the end of its range is infinite and the end classes do not
// converge), up to 1.0E6 (the spreading is then narrower than a fiftieth of a class; the table
// still integrates to about 7E8). SIGMA of NORMAL from 0.01 degrees (narrower peaks are not
// resolved within their class).
inline constexpr float MIN_COS2S_PARAMETER = 0.5f;
inline constexpr float MAX_COS2S_PARAMETER = 1.0E6f;
inline constexpr float MIN_COSM_PARAMETER = 1.0f;
inline constexpr float MAX_COSM_PARAMETER = 1.0E6f;
inline constexpr float MIN_NORMAL_SIGMA = 0.01f;
// NARROW-BAND M and the SEED of the drawing.
inline constexpr float MAX_NARROW_BAND_COUNT = 100000.0f;
inline constexpr float MAX_SPREADING_SEED = 2147483647.0f;

// Reads the spreading into SPREADING_DATA, checks it against the boards (CHECK_SPREADING) and gives
// the main angle its angle at each board.
void GET_SPREADING(FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                   std::int32_t n);

// The USER function: SPREADING-FILE (opened and kept open) and the SPREADING-PARAMETER lines.
void INIT_USER_SPREADING(FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                         std::int32_t n);

// The borders of the spreading as directions: the main angle plus each border, into 0..360.
void absolute_borders(float& low, float& high);
// The wanted range of the spreading, from the low to the high border.
RangeList wanted_range();

// Stops the run when the boards together cannot generate the wanted range; a board whose own range
// misses the wanted range stops generating.
void CHECK_SPREADING();

}  // namespace ruvo
