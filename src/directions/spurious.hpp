#pragma once
// Spurious waves: a component of linear wave length L that leaves a board of segment width w at
// the angle theta from the board's normal causes spurious waves when L < w (1 + |sin theta|).
// Frequencies in Hz, lengths in m; the angles of SPURIOUS and F_SPURIOUS in radians.

namespace ruvo {

// TRUE when the component of frequency F leaving the board at ANGLE is spurious. An angle below
// 0.01 rad is never spurious; neither is a wave length within 0.0001 m below the critical length.
bool SPURIOUS(float f, float angle, float width, float depth);

// The highest frequency free of spurious waves at ANGLE: the one whose wave length is the
// critical length w (1 + |sin angle|).
float F_SPURIOUS(float angle, float width, float depth);

// The largest angle in degrees, between 0.5 and 90 - MINIMUM_ANGLE, at which the frequency F is
// still free of spurious waves.
float SPURIOUS_DIRECTION(float f, float width, float depth, float minimum_angle);

}  // namespace ruvo
