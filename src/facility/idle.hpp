#pragma once
// Idle segment lists: IDLE,5,3:7,18:,:2 names segments and ranges of segments that are out of use.
#include <cstdint>
#include <string_view>

#include "model/facility_records.hpp"

namespace ruvo {

// Raises the flag in IDLE_FLAGS of every segment that the IDLE line LINE(1:NCHARS) names: a number,
// first:last, first: (to the last segment), :last (from segment 1) or ':' (every segment); only the
// first two sub-fields of a field count. Flags are only ever set. A field that is empty, not an
// integer, 0 or less, above SEGMENT_COUNT, or a range whose lower end exceeds its upper end ends the
// run with a boxed message naming BOARD's block (stop code 10).
void IDLE(std::string_view line, std::int32_t nchars, std::int32_t board, std::int32_t segment_count,
          OneBased<bool, MAX_SEGMENTS>& idle_flags);

}  // namespace ruvo
