#pragma once
// The response and experience factors of the wanted components: the response file of the command
// file (amplitude factor and phase correction by frequency) and the FACTORS blocks of the facility
// file (factor by frequency and direction).
#include <cstdint>
#include <span>

#include "platform/farray.hpp"

namespace ruvo {

// The response file of the RESPONSE-FILE directive, opened and checked whole: UNIT_DATA.response_file_open,
// and SETS, the number of its sets (left as it is without the directive). A fault of the directive
// or of the file stops the run with a boxed message.
void PREPARE_RESPONSE_FACTORS(std::int32_t& sets);

// RESPONSE_FACTORS (sets, 3: frequency, amplitude factor, phase correction in degrees) from the
// response file, sorted by frequency; SETS the sets read.
void GET_RESPONSE_FACTORS(FArray2<float>& RESPONSE_FACTORS, std::int32_t& sets, std::int64_t& allocated_bytes);

// The FACTORS blocks of the facility file: the direction of each of the BLOCKS blocks, their order
// by direction, their pair counts and their (frequency, factor) pairs, PAIRS at most per block
// (EXPERIENCE_FACTORS (pair, block, 1) the frequency, (pair, block, 2) the factor, stored pair
// fastest).
void GET_FACTORS(FArray1<float>& FACTOR_BLOCKS_DIRECTION, FArray1<std::int32_t>& DIRECTION_ORDER,
                 FArray1<std::int32_t>& FACTOR_BLOCKS_SETS, FArray1<float>& EXPERIENCE_FACTORS, std::int32_t blocks,
                 std::int32_t pairs);

// The amplitude multiplier of a component of frequency F (Hz) and direction A (degrees): its
// experience factor times its response factor; 1 without FACTORS blocks and response file.
float SET_FACTOR(float f, float a, const FArray1<float>& FACTOR_BLOCKS_DIRECTION,
                 const FArray1<std::int32_t>& DIRECTION_ORDER, const FArray1<std::int32_t>& FACTOR_BLOCKS_SETS,
                 const FArray1<float>& EXPERIENCE_FACTORS, std::int32_t blocks, std::int32_t pairs,
                 const FArray2<float>& RESPONSE_FACTORS, std::int32_t sets);

// The experience factor at frequency F (Hz) and direction A (degrees) interpolated in direction
// between the blocks at positions J and J+1 of the direction order, each block's factor taken at F
// within its own pairs.
float FACTOR_FROM_TWO(float f, float a, std::int32_t j, const FArray1<float>& EXPERIENCE_FACTORS,
                      const FArray1<std::int32_t>& DIRECTION_ORDER, const FArray1<float>& FACTOR_BLOCKS_DIRECTION,
                      const FArray1<std::int32_t>& FACTOR_BLOCKS_SETS, std::int32_t blocks, std::int32_t pairs);

// The table (XT, YT) of N points at X, interpolated linearly, the end values beyond its ends.
float FACTOR_FROM_ONE(float x, std::span<const float> xt, std::span<const float> yt, std::int32_t n);

}  // namespace ruvo
