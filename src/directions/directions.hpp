#pragma once
// Entries of the directions and generation ranges that the main sequence calls. The side-wall
// method still stands in: DALRYMPLE leaves the method "NONE" and says in the report that it is not
// built yet.
#include "directions/propagation.hpp"
#include "directions/sine_directions.hpp"
#include "directions/spectrum_directions.hpp"
#include "directions/spurious_check.hpp"

namespace ruvo {

// The DALRYMPLE directive and the side-wall directives: SIDEWALL_DATA.
void DALRYMPLE();

}  // namespace ruvo
