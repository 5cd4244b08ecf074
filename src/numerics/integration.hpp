#pragma once
// Romberg integration of a double-precision function: the extended trapezoidal rule refined
// stage by stage and extrapolated to step zero by polynomial interpolation.
#include <cstdint>
#include <functional>
#include <span>

namespace ruvo {

inline constexpr int QROMB_MAX_STAGES = 15;
inline constexpr int QROMB_ORDER = 5;
inline constexpr double QROMB_EPS = 1.0e-10;
// The last stage that TRAPZD can take: stage N adds 2^(N-2) points, counted in 64 bits.
inline constexpr std::int32_t TRAPZD_MAX_STAGE = 62;

using DoubleFunction = std::function<double(double)>;

// S = integral of FUNC from A to B, to a relative accuracy of 1.0E-10 (an integral that is exactly
// zero at every stage is accepted too). 15 stages without convergence stop the run with a boxed
// message (stop code 10).
void QROMB(const DoubleFunction& func, double a, double b, double& s);

// Refines S to stage N (1, 2, 3, ... in order on the same S, at most TRAPZD_MAX_STAGE) of the
// extended trapezoidal rule: stage 1 is the rule on the whole interval, stage N > 1 adds the
// 2^(N-2) midpoints of the intervals of stage N-1.
void TRAPZD(const DoubleFunction& func, double a, double b, double& s, std::int32_t n);

// Value Y at X of the polynomial through the N points (XA, YA) by Neville's algorithm, with the
// error estimate DY. Two equal abscissae stop the run with "POLINT>WARN ADMINISTRATOR".
void POLINT(std::span<const double> xa, std::span<const double> ya, std::int32_t n, double x, double& y,
            double& dy);

}  // namespace ruvo
