#pragma once
// The correction chain of one series (a board's on the perpendicular path, a segment's on the
// per-segment path): the series is demodulated about the reference frequency into its complex
// envelope and rebuilt from it with the board's first-order factor (and, with second order, its
// second-order terms); the lowest frequencies are removed.
//
// Spectral columns: component k (frequency (k - 1) df, k = 1 .. n + 1) in elements 2k - 1 (real
// part) and 2k (imaginary part); a coefficient X stands for Re(X e^(i omega t)).
#include <cstdint>
#include <string_view>

#include "generation/wave_arrays.hpp"
#include "model/generation_records.hpp"
#include "model/low_cut.hpp"
#include "platform/farray.hpp"

namespace ruvo {

// What the chain of every series of a board is made with.
struct ChainSettings {
    std::int32_t n = 0;                    // half the length of a series: 2n samples
    float reference_frequency = 0.0f;      // Hz, the board's
    float df = 0.0f;                       // Hz, the frequency step
    float wave_angle = 0.0f;               // degrees: the board's wave angle whose cosine the movement carries (0: none)
};

// SIGNAL column 2, the relative movement of board GENERATION_STATE.current_board in the frequency
// domain, becomes the corrected movement series (2N samples, registered as BASE_NAME + "-2" in the
// time domain), without the components of the steering's low cut (STEERING_CUT_COUNT). When
// ARC_ON, reflection compensation acts: ETA receives the compensation series from column 1, the
// wanted surface elevation. SEGMENT (the segment within the board) and the component angles ANGLES
// are those of the compensation filter. CHAIN.wave_angle: see CORRECTIONS.
// GENERATION_STATE.progress_prefix receives the words of the steps; the work arrays are reported
// with the running total ALLOCATED_BYTES.
void T_ETA(std::int32_t segment, FArray2<float>& SIGNAL, std::string_view base_name, FArray1<float>& ETA, bool arc_on,
           const ChainSettings& chain, const AngleTables& angles, std::int64_t& allocated_bytes);

// SERIES (NDIM values, spectral coefficients of a series of 2N samples, registered as
// VARIABLE_NAME) becomes the corrected series in the time domain: 2 Re[F1 A(t) e^(-i omega t)],
// A the complex envelope of SERIES about the reference frequency and F1 the first-order factor of
// the current board; with second order besides the subharmonic term (the running integral of
// |A|^2 less its mean), the superharmonic term (A^2 at twice the frequency) and the second-order
// part of the first harmonic. The set-ups of the run and of the board are made at their first
// call; the first call of the run fixes the reference frequency and N for the whole run. With
// WITH_ETA, ETA receives the surface elevation at the board (the reflection factors are set up at
// the first such call of the run and of the board). WAVE_ANGLE (degrees): the angle of an oblique
// wave at the board whose cosine SERIES already carries (the movement of a segment); the
// subharmonic term is divided by that cosine, so that the board supplies the bound long wave's
// mass flux normal to it, which does not shrink with the angle. 0 (or a cosine below 1E-3) leaves
// the term undivided.
void CORRECTIONS(float* SERIES, std::int32_t NDIM, std::int32_t n, float reference_frequency,
                 std::int64_t& allocated_bytes, FArray1<float>& ETA, std::int32_t neta, bool with_eta,
                 std::string_view variable_name, float wave_angle = 0.0f);

// The first of the components 1 .. N + 1 of a series of 2N samples (component k at (k - 1) DF)
// that lies above MAX_FREQUENCY by more than GRID_EDGE_MARGIN DF: the second-order terms keep the
// components below it and lose it and those above it up to N (component N + 1 is never touched).
// N + 1 when every component up to N lies within; 1 when none does (a negative maximum), and so
// for a maximum that is not a number and a DF that is not a finite number above 0.
std::int32_t HIGH_CUT_FIRST(float max_frequency, float df, std::int32_t n);

// The running integral of the COUNT values D sampled at DT, by the leapfrog rule after a first
// trapezoid step: INTEGRAL(1) = 0, INTEGRAL(2) = DT (D(1) + D(2)) / 2, INTEGRAL(i) = INTEGRAL(i - 2)
// + 2 DT D(i - 1). Exact for a D linear in time.
void LEAPFROG_INTEGRAL(const double* d, std::int64_t count, double dt, double* integral);

// The time derivative D of the COUNT complex values X sampled at DT: central differences of the
// neighbouring samples, one-sided second-order differences at both ends (0 for fewer than 3 values).
void TIME_DERIVATIVE(const Complex8* x, std::int64_t count, double dt, Complex8* d);

}  // namespace ruvo
