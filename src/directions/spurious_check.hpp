#pragma once
// The spurious-wave check of the boards as a whole, before the components get their angles:
// long-crested waves give every generating board a spurious-free limit and type (RANGE_DATA);
// short-crested waves with spreading leave out a board whose whole generation would be spurious;
// a direction table changes nothing (an overview goes to the debug report).
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

void CHECK_SPURIOUS(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows);

// RANGE_DATA.spurious_type(b) from RANGE_DATA.spurious_limit(b) against the components' band:
// "ERASE" below it, "NONE" above it, "CLIP" within it. Long-crested waves only.
void SET_SPURIOUS_TYPE(std::int32_t b);

}  // namespace ruvo
