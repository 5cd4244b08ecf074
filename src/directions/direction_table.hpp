#pragma once
// The direction table of short-crested waves: rows of (frequency, direction arriving from below,
// direction leaving upward) in DIRECTION_BLOCK, read from the DIRECTION block or its direction
// file, jumps resolved, fitted to the band of the spectrum and checked against the boards. Rows 1 ..
// VALUE_SET_DATA.direction_sets are in use.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// Reads, sorts and resolves the table, then CHECK_DIRECTION.
void GET_DIRECTION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows);

// Fits the table to the band GRID_DATA.frequency_low .. frequency_high, stops the run when some
// interval lies (partly) outside the boards' common range, and sets the boards' flags.
void CHECK_DIRECTION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows);

// The direction at the frequency F, interpolated linearly in the table; below the first set and
// above the last the first and the last interval are extended.
float SET_DIRECTION(float f, const FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows);

}  // namespace ruvo
