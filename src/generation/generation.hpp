#pragma once
// The entries of the signal generation and steering output: the computation driver, which turns
// the wanted waves into the run's output, and the controller files at the end of the run.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// The wanted signal: the side-wall information lines, the wanted wave series or the steering data
// file with its descriptor, by the signal kind and the side-wall method. On the way the spectrum is
// transformed to the frequency domain, the response and experience factors are applied and the
// transfer of every component at every board is tabulated; afterwards the set-points beyond a
// board's deflection are reported.
void COMPUTE(FArray2<float>& SINE_SIGNAL, std::int32_t sine_length, FArray2<float>& BOARD_DIRECTIONS,
             std::int32_t component_rows, std::int32_t board_columns, FArray2<float>& SPECTRAL_SIGNAL,
             std::int32_t NDIM, FArray2<float>& ANGLES_TO_USE, std::int32_t angle_rows, std::int32_t angle_columns,
             std::int64_t& allocated_bytes);

// The IFG and STA controller files beside the data file (the name of the DATA directive with the
// extensions IFG and STA); DIRECTIVE_DATA.data_file is left with the STA file's name.
void MAKE_IFG_FILE();

}  // namespace ruvo
