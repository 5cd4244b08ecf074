#pragma once
// The wave-maker solution at the reference frequency on which the correction of a series rests:
// one progressive mode and the evanescent modes, for a board whose displacement varies linearly
// with height about its hinge (over the whole depth when the hinge lies below the bottom; a piston
// as the limit). Results in SECOND_ORDER_DATA, markers and the values of the time-domain part in
// CORRECTION_STATE.
#include <cstdint>
#include <string>
#include <string_view>

namespace ruvo {

// Above this product (kh, or k times the hinge depth) the water counts as deep.
inline constexpr double DEEP_PRODUCT = 10.0;

// A hinge level more than ten depths below the floor (FAR_BELOW_DEPTHS times the depth), the
// piston's not-given level among them: the profile area and the compensation gain are then taken in
// forms without the hinge level's huge products.
inline constexpr double FAR_BELOW_DEPTHS = -10.0;
inline bool hinge_far_below(double hinge, double depth) { return hinge < FAR_BELOW_DEPTHS * depth; }

// The share by which 4 k^2 must stay below K^2 (k, K the wave numbers at the reference frequency and
// twice it), and the group speed's square below g h, for the second-order factors to be computed.
inline constexpr double LONG_WAVE_MARGIN = 1.0E-5;

// TEXT (a formatted number) without the blanks that lead it.
std::string without_leading_blanks(std::string_view text);

// The first L characters of GENERATION_STATE.progress_prefix followed by TEXT, on the progress
// line (L its trimmed length).
void CORRECTION_PROGRESS(std::string_view text);

// The set-up of the run, at the first correction of the run: the reference wave at FREQUENCY (Hz)
// and twice that frequency, the evanescent modes, the time step and the reference component of a
// series of 2N samples. With second order, a reference wave too long for the second-order factors
// (they would divide by zero) stops the run with a box.
void GENERAL_SETUP(std::int32_t n, float frequency);

// The set-up of board BOARD at its first correction: its geometry, the first-order ratio D, the
// first-order factor F1 and the evanescent ratios D_j; with second order, its second-order values.
// A factor of the board's movement that is not finite stops the run with a box.
void BOARD_SETUP(std::int32_t board);

// Before the computation of a run with second order, of steering series of 2N samples at the
// frequency step DF: where twice the highest first-order frequency f of the series reaches half
// the sampling rate, a WARNING box says that the second-order terms there stay in the series' top
// component or fold back to lower frequencies, and names the limit of TIME-STEP below which the
// same waves never reach it (COARSE_TIME_STEP_LIMIT), or says that none ensures it. f is the
// highest component of a wave that is not left out, as fitted to the series, whatever the boards'
// MAX-FREQUENCY, or the highest of a spectrum or record; both sides are compared on the series'
// grid (component m at m DF, half the sampling rate at N DF), where the program holds the
// frequencies.
void CHECK_COARSE_TIME_STEP(std::int32_t n, float df);

// The limit of TIME-STEP below which the series of the run's waves keeps twice its highest
// first-order frequency below half the sampling rate, s; 0 or less where no TIME-STEP ensures it.
// For a spectrum or a record whose highest frequency is F, 1/(4 F). For regular and multi-chromatic
// waves, whose series is fitted to the periods asked, (T - ACCURACY)/4 and (T - 2 ACCURACY)/4, T
// the shortest period asked of the components that are not left out: the fit moves a regular
// wave's period by less than ACCURACY and a multi-chromatic component's by less than 2 ACCURACY
// (its span and the longest component's both lie within ACCURACY a period of the longest), so
// below the limit every period, as fitted, spans more than 4 time steps.
double COARSE_TIME_STEP_LIMIT(float f);

}  // namespace ruvo
