#pragma once
// The directions of the spectral components (wave types 3 to 7): every component carrying energy
// gets its direction and its angle at every board in ANGLES_TO_USE (row r is component
// GRID_DATA.first_component + r - 1; column 1 the direction, column b + 1 the angle at board b,
// NOT_SET where board b does not generate the component); the point of generation of a
// long-crested wave (POSITION).
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Short-crested waves draw their directions from the spreading or the direction table; a
// long-crested wave takes the main angle and its board angles, and a component above a board's
// spurious-wave limit is marked as not generated there. A run in which no component is left for
// any board stops.
void PREPARE_SPECTRUM(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows, FArray2<float>& ANGLES_TO_USE,
                      std::int32_t angle_rows, std::int32_t angle_columns, FArray1<float>& PHI,
                      FArray1<std::int32_t>& PERM, std::int32_t phi_length);

}  // namespace ruvo
