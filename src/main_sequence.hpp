#pragma once
// The main sequence of a run: start-up, constants and DEBUG directive, the general directives, the
// facility, the side-wall method and the WAVETYPE block, then the waves, their directions and the
// wanted signal, each step once in a fixed order, with the work arrays allocated and released
// between the steps. A complete run ends with the stop text "normal end"; every error ends it
// earlier with its stop code.

namespace ruvo {

// The whole run. Never returns: it ends with the stop of the run. A failed allocation that no step
// tells of itself ends it with the out-of-memory box (stop code 10).
[[noreturn]] void TALVIREN();

// The WAVETYPE step: the WAVETYPE block, the crest type and the sizing of the work arrays.
void WAVETYPE();

}  // namespace ruvo
