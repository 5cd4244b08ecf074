#pragma once
// The board transfer chain: a corrected stroke series becomes the set-points of a board in its
// drive unit, through the board's servo filter, the blend with the reflection-compensation series
// and the conversion to the drive level or the paddle angle.
//
// Signal arrays hold two columns of NDIM values: column 2 the corrected stroke series (m at the
// still-water level), column 1 the set-points. Their registry names are the base name followed by
// "-1" and "-2".
#include <cstdint>
#include <string_view>

#include "platform/farray.hpp"

namespace ruvo {

// Below this share of the largest component, a component of the series is dropped.
inline constexpr float NEGLIGIBLE_COMPONENT = 0.001f;

// The largest modulus sqrt(re^2 + im^2) (single precision) of the components 2 .. N of X, a series
// in the frequency domain (component k in X[2k - 2] and X[2k - 1]); 0 without such components. A
// modulus that is NaN is passed over.
float LARGEST_MODULUS(const float* X, std::int32_t n);

// Column 1 of SIGNAL := the set-points of board BOARD for SAMPLES samples: column 2 copied, divided
// by the servo response (SET_MECHANICAL), blended with ETA as weights 1 and ALPHA when ALPHA > 0,
// and converted by STROKE. N is half the series length of the transforms; column 2 is not changed.
void MAKE_MOVEMENT(FArray2<float>& SIGNAL, std::int32_t NDIM, const FArray1<float>& ETA, std::int32_t neta,
                   std::int32_t board, std::int32_t samples, float alpha, std::int32_t n, std::string_view base_name);

// X, a time series of 2n samples registered as VARIABLE, divided component by component by the
// servo response of board BOARD, KDC (1 - s/z1)...(1 - s/zm) / ((1 - s/p1)...(1 - s/pl)) at
// s = i omega; its mean goes, and so does every component of at most NEGLIGIBLE_COMPONENT times
// the largest one (the Nyquist component stays as it is). A finite component whose quotient is not
// finite (a response of 0 there, or one too small or not finite) stops the run with a box. With
// SIGNAL,BOARD X is left as it is.
void SET_MECHANICAL(float* X, std::int32_t NDIM, std::int32_t n, std::int32_t board, std::string_view variable);

// The COUNT strokes X (m at the still-water level), in place, become set-points of board BOARD in
// its drive unit: the stroke itself for a piston, for a flap the paddle angle atan(x / d) (degrees
// or radians) or the displacement x e / d at the drive level (d the hinge's depth below the
// still-water level, e the drive level's height above the hinge), each divided by the facility's
// AMPLIFICATION.
void STROKE(float* x, std::int32_t count, std::int32_t board);

}  // namespace ruvo
