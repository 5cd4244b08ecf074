#pragma once
// The spreading input of short-crested waves: the SPREADING, ANGLE and ALLOCATION directives of the
// WAVETYPE block into SPREADING_DATA, the USER function's file and parameters, and which boards
// take part.
#include <cstdint>

#include "directions/ranges.hpp"
#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// Largest S of COS-2S and M of COS-M: the 100 classes of the cumulative table still integrate to the
// accuracy of the Romberg rule (the peak is then about 0.2 degrees wide); beyond it the directions
// could no longer be drawn from the table.
inline constexpr float MAX_COS2S_PARAMETER = 10000.0f;
inline constexpr float MAX_COSM_PARAMETER = 10000.0f;
// Smallest SIGMA of NORMAL, degrees: a narrower function no longer integrates over its classes.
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
