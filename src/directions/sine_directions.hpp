#pragma once
// The directions of regular and multi-chromatic components (wave types 1 and 2): BOARD_DIRECTIONS
// (component_rows x board_columns) receives each component's direction in column 1 and its angle at
// board b in column b + 1 (NOT_GIVEN outside the board's range, NOT_SET when dropped as spurious);
// the boards' generation flags follow.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

void PREPARE_SINE(FArray2<float>& BOARD_DIRECTIONS, std::int32_t component_rows, std::int32_t board_columns);

}  // namespace ruvo
