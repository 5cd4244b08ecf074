#pragma once
// The reflection-compensation filter: the surface elevation at a board (or segment) becomes the
// compensation series that the transfer chain blends into the board's movement. Every component
// is multiplied by the long-wave gain C0 / (i omega), the angle factor of the three-dimensional
// modes, the overall adjustment and the board's digital filter sections, rational functions of
// exp(-i omega 0.01) (sections for a sampling interval of 0.01 s).
#include <cstdint>

#include "generation/wave_arrays.hpp"
#include "platform/farray.hpp"

namespace ruvo {

// The sampling interval of the digital filter sections of the compensation, s.
inline constexpr float ARC_SECTION_INTERVAL = 0.01f;
// Components below the largest component of the elevation series divided by this are dropped.
inline constexpr float ARC_NEGLIGIBLE_DIVISOR = 1000.0f;
// The wave angle of the three-dimensional modes at a segment of the board's ends or beside an
// idle segment, degrees: compensated as for perpendicular waves.
inline constexpr float ARC_EDGE_ANGLE = 0.0f;

// ETA, a time series of 2N samples (N even; at least 2N + 2 values) of board
// GENERATION_STATE.current_board, becomes its compensation series (registered as "eta" in the time
// domain). SEGMENT (within the board) and the component angle tables ANGLES give the angles of the
// three-dimensional modes. An odd N stops the run with a box, and so does a finite component that
// the filter makes not finite (a gain beyond the range of the program's numbers); mode NONE leaves
// ETA as it is.
void ACTIVE_REFLECTION(std::int32_t segment, FArray1<float>& ETA, std::int32_t n, const AngleTables& angles);

// ANGLE (degrees from the board's normal, or a value of magnitude above 1.0E9 for a wave that the
// board does not make) of spectral component K (frequency (K - 1) df) at SEGMENT of the current
// board, from the component angle tables ANGLES. A frequency without a component of its own takes
// the angle of the nearest component that the board makes.
void SET_ANGLE(std::int32_t k, std::int32_t segment, float& angle, const AngleTables& angles);

// The gain constant C0 of board B, 1/s: sqrt(g / h) times the ratio of twice the depth to the
// board's swept profile (2 for a flap hinged on the bottom, 1 for a piston).
float COMPENSATION_GAIN(std::int32_t b);

// Stops the run with a box when the POLE sum of a filter section of a compensated, generating
// board vanishes at the frequency of one of the components 2 .. N (frequency (k - 1) df), so that
// the filter would divide by zero; called before any set-point is computed.
void CHECK_COMPENSATION_FILTERS(std::int32_t n, float df);

}  // namespace ruvo
