#pragma once
// The drawing of directions from the spreading: every spectral component asks for one direction.
// SINGLE-FREQUENCY draws a fresh direction from the cumulative table; NARROW-BAND hands out the
// fixed directions of PHI in random order, a new order after every full pass. The state of the
// drawing lives in DRAWING_DATA.
#include <cstdint>
#include <string_view>

#include "platform/farray.hpp"

namespace ruvo {

// The next direction, degrees 0..360. STATE "NEW" asks for it; the first call of a run builds the
// table (INITIALIZE_SPREADING). The component's context (R, F, ANGLES_TO_USE, SCRATCH) is handed on.
float GET_FROM_SPREADING(std::string_view state, FArray1<float>& PHI, FArray1<std::int32_t>& PERM,
                         std::int32_t phi_length, const FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows,
                         std::int32_t angle_columns, std::int32_t r, float f, float& scratch);

// One SINGLE-FREQUENCY direction.
float GET_FROM_SEED();

// The next NARROW-BAND direction.
float GET_FROM_PHI(std::string_view state, FArray1<float>& PHI, FArray1<std::int32_t>& PERM, std::int32_t phi_length,
                   const FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows, std::int32_t angle_columns,
                   std::int32_t r, float f, float& scratch);

}  // namespace ruvo
