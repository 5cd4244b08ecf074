#pragma once
// The propagation input of the spectral wave types: a direction table or a spreading for
// short-crested waves, the main angle of long-crested waves (ANGLE, or the board's normal), and
// which boards generate a long-crested wave at which angle.
#include <cstdint>

#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"

namespace ruvo {

// Reads how the waves propagate. The arrays are handed on: DIRECTION_BLOCK to GET_DIRECTION, the
// spreading parameters to GET_SPREADING.
void GET_PROPAGATION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows,
                     FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                     std::int32_t n);

// The boards that generate the long-crested main angle, and its angle at each of them. A board
// that the TWO-BOARDS choice of the side-wall method excludes never generates.
void CHECK_LONGCRESTED();

}  // namespace ruvo
