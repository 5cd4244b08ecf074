#pragma once
// Linear interpolation between two points and in tables, the ordered-table search, the step-table
// lookup and the cubic spline.
#include <cstdint>
#include <span>

namespace ruvo {

// An end derivative above this value gives SPLINE a natural end (second derivative 0).
inline constexpr float SPLINE_NATURAL_END = 9.9e29f;

// The straight line through (XX(1), YY(1)) and (XX(2), YY(2)) at X; not limited to [XX(1), XX(2)].
float INTERPOLATE(float x, std::span<const float> xx, std::span<const float> yy);

// Bracket of X in the ascending table T(1..N): 0 when X <= T(1), N+1 when X >= T(N), otherwise
// the largest i < N with T(i) <= X.
std::int32_t GET_POINTER(float x, std::span<const float> t, std::int32_t n);

// The table (XT, YT) at X for the bracket I of GET_POINTER: YT(1) for I = 0, YT(N) for I = N+1,
// otherwise the straight line through points I and I+1.
float INTERPOLATE_IN_ARRAY(std::int32_t i, float x, std::span<const float> xt, std::span<const float> yt,
                           std::int32_t n);

// JLO such that X lies between XX(JLO) and XX(JLO+1) of the monotonic table XX(1..N) (ascending or
// descending), 0 or N when X lies outside; JLO's value on entry is the guess to hunt from (a
// guess outside 1..N starts a plain bisection).
void HUNT(std::span<const float> xx, std::int32_t n, float x, std::int32_t& jlo);

// The flag of the interval of the ascending borders T(1..N) that holds X: the smallest i in 2..N
// with X < T(i) gives FLAGS(i-1). INTERVAL is the interval of the previous call, which X at or
// above T(N) uses again (the last interval when INTERVAL is outside 1..N-1, as 0 before a first
// call); it returns the interval used. FLAGS holds at least N-1 values.
bool ALLOWEDTOUSE(float x, std::span<const float> t, std::span<const bool> flags, std::int32_t n,
                  std::int32_t& interval);

// Second derivatives Y2 of the cubic interpolating spline through (X, Y), points 1..N, with the
// end derivatives YP1 and YPN (above SPLINE_NATURAL_END: natural end); U is work space of N values.
void SPLINE(std::span<const float> x, std::span<const float> y, std::int32_t n, float yp1, float ypn,
            std::span<float> y2, std::span<float> u);

// Value Y at X of the spline of SPLINE. Two equal abscissae around X give the pause "Bad XA input.".
void SPLINT(std::span<const float> xa, std::span<const float> ya, std::span<const float> y2a, std::int32_t n,
            float x, float& y);

}  // namespace ruvo
