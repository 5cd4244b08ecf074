#pragma once
// The time step against the sine components of a regular or multi-chromatic wave: a component
// whose frequency, as fitted to the series, lies at or above half the sampling rate cannot be held
// by the series (its samples are those of a wave folded back to 1/TIME-STEP less its frequency).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/farray.hpp"

namespace ruvo {

// After the fit of the series and the low cut's decisions: the first component of COMPONENT_DATA
// that is not left out and whose PERIODS(J) whole periods in the series of sample_count samples
// reach half of them (2 PERIODS(J) >= sample_count) stops the run with a box that shows SHOWN(J),
// its directive line, its frequency as fitted, TIME-STEP and half the sampling rate.
void CHECK_HALF_SAMPLING_RATE(const FArray1<std::int32_t>& periods, const std::vector<std::string>& shown);

}  // namespace ruvo
