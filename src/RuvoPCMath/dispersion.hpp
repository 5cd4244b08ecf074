#pragma once
// Wave numbers of water waves: the progressive wave of the dispersion relation (with an amplitude
// term) and the evanescent modes, each with the root finder that solves it.
#include <cstdint>

#include "numerics/roots.hpp"  // SingleFunction
#include "platform/run_record.hpp"

namespace ruvo {

// What WAVENMB and EVANESC leave for the functions their root finders call, which take only the
// unknown as argument.
struct DispersionData {
    float period = 0.0f;      // T = 1/F, s
    float depth = 0.0f;       // h, m
    float amplitude = 0.0f;   // A, m, of the amplitude term (0 gives the linear relation)
    double mode_c = 0.0;      // C = omega^2 h / g of the evanescent modes
    void reset() { *this = DispersionData{}; }
    bool operator==(const DispersionData&) const = default;
};

inline RunRecord<DispersionData> DISPERSION_DATA;

// Most doublings of the upper and halvings of the lower end of WAVENMB's bracket.
inline constexpr int MAX_BRACKET_STEPS = 1000;

// Wave number k (rad/m) of frequency F (Hz) in depth H (m) with wave amplitude A (m):
// omega^2 = g k (1 + (A k)^2) tanh((k h + A k)/(1 + (A k)^2)); A = 0 is the linear relation.
// A failure to bracket or to converge stops the run (stop code 10) after lines on the error file.
float WAVENMB(float f, float h, float a);

// The linear relation omega^2 = g k tanh(k h) (g = 9.81) solved in double precision, for the
// quantities whose single-precision wave number is too rough (the finite-depth factor of the TMA
// spectrum, integrated to a relative accuracy of 1.0E-10). Frequency F (Hz) and depth H (m) above
// 0; otherwise 0.
double DWAVENMB(double f, double h);

// Residual of the dispersion relation at K for the period, depth and amplitude in
// DISPERSION_DATA: positive below the root, negative above it.
float HEDGES(float k);

// Root of FUNC between X1 and X2 by Brent's method to the absolute tolerance TOL, in single
// precision. An unbracketed root or 100 iterations without convergence stop the run (stop code 10).
float ZBRENT(const SingleFunction& func, float x1, float x2, float tol);

// Root x = kappa_N h of x tan x + omega^2 h/g = 0 in ((N - 1/2) pi, (N + 1/2) pi): the N-th
// evanescent mode; kappa_N = x/h.
double EVANESC(double f, double h, std::int32_t n);

// Root of FUNCD between X1 and X2 by Newton steps safeguarded by bisection, to XACC. Does not
// stop: an unbracketed root and 100 iterations without convergence are pauses after which it goes on.
double RTSAFE(double x1, double x2, double xacc);

// FX = x tan x + C and its derivative DFX, with C from DISPERSION_DATA.mode_c.
void FUNCD(double x, double& fx, double& dfx);

}  // namespace ruvo
