#pragma once
// Wave numbers of water waves: the progressive wave of the dispersion relation (with an amplitude
// term) and the evanescent modes, each with the root finder that solves it. The functions that the
// root finders solve take their parameters from the call that hands them over.
#include <cstdint>
#include <functional>

#include "Ruvogen/failure.hpp"
#include "numerics/roots.hpp"  // SingleFunction

namespace ruvo {

// Most doublings of the upper and halvings of the lower end of WAVENMB's bracket.
inline constexpr int MAX_BRACKET_STEPS = 1000;

// Wave number k (rad/m) of frequency F (Hz) in depth H (m) with wave amplitude A (m):
// omega^2 = g k (1 + (A k)^2) tanh((k h + A k)/(1 + (A k)^2)); A = 0 is the linear relation.
// A failure to bracket or to converge fails with its lines for the error file (stop code 10).
Result<float> WAVENMB(float f, float h, float a);

// The linear relation omega^2 = g k tanh(k h) (g = 9.81) solved in double precision, for the
// quantities whose single-precision wave number is too rough (the finite-depth factor of the TMA
// spectrum, integrated to a relative accuracy of 1.0E-10). Frequency F (Hz) and depth H (m) above
// 0; otherwise 0.
double DWAVENMB(double f, double h);

// Residual of the dispersion relation at K for the period T (s), depth H (m) and amplitude A (m):
// positive below the root, negative above it.
float HEDGES(float k, float t, float h, float a);

// Root of FUNC between X1 and X2 by Brent's method to the absolute tolerance TOL, in single
// precision. An unbracketed root or 100 iterations without convergence fail with their lines for
// the error file (stop code 10).
Result<float> ZBRENT(const SingleFunction& func, float x1, float x2, float tol);

// Root x = kappa_N h of x tan x + omega^2 h/g = 0 in ((N - 1/2) pi, (N + 1/2) pi): the N-th
// evanescent mode; kappa_N = x/h.
double EVANESC(double f, double h, std::int32_t n);

// A function and its derivative at X: FUNCD(X, FX, DFX).
using FunctionAndDerivative = std::function<void(double x, double& fx, double& dfx)>;

// Root of FUNCD between X1 and X2 by Newton steps safeguarded by bisection, to XACC. Does not
// stop: an unbracketed root and 100 iterations without convergence are pauses after which it goes on.
double RTSAFE(const FunctionAndDerivative& funcd, double x1, double x2, double xacc);

// FX = x tan x + C and its derivative DFX, with C = omega^2 h/g of the evanescent modes.
void FUNCD(double x, double c, double& fx, double& dfx);

}  // namespace ruvo
