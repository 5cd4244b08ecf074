#pragma once
// The entries of the signal generation and steering output: the computation driver, which turns
// the wanted waves into the run's output, and the controller files at the end of the run.
#include <cstdint>

#include "generation/wave_arrays.hpp"

namespace ruvo {

// The wanted signal: the side-wall information lines, the wanted wave series or the steering data
// file with its descriptor, by the signal kind and the side-wall method. On the way the spectrum is
// transformed to the frequency domain, the response and experience factors are applied and the
// transfer of every component at every board is tabulated; afterwards the set-points beyond a
// board's deflection are reported. ALLOCATED_BYTES is the running total of the work arrays.
void COMPUTE(const WaveArrays& wave, std::int64_t& allocated_bytes);

// The IFG and STA controller files beside the data file (the name of the DATA directive with the
// extensions IFG and STA); DIRECTIVE_DATA.data_file is left with the STA file's name.
void MAKE_IFG_FILE();

}  // namespace ruvo
