#pragma once
// The reflection (eta) factors of a board at the reference frequency: the surface elevation that
// the corrected board motion makes at the board, which the reflection compensation needs. The
// first-order factor always; with second order the sub- and superharmonic factors and those of
// the second-order first harmonic.
//
// The term functions read SECOND_ORDER_DATA of board GENERATION_STATE.current_board, as the
// second-order set-up of the board has left it, with DIRECTIVE_DATA.second_order_modes modes.
#include <cstdint>

#include "model/generation_records.hpp"

namespace ruvo {

// The board-independent terms, once per run at the first correction with the eta series: the
// subharmonic terms (with the group speed of the board current then) and the second-harmonic
// constants; only with second order. A term that is not finite stops the run with a box.
void REFLECTION_SETUP();

// The factors of board B, once per board at its first correction with the eta series: eta11
// always; with second order the others, each announced on the progress line; their report on the
// debug file when the debug reports are on. A factor that is not finite then stops the run with a
// box.
void REFLECTION_BOARD_SETUP(std::int32_t b);

// First-order elevation factor: 0.5 (1 - i k D sum 1/(kappa_j D_j)).
Complex8 FETA11();
// Second-order first-harmonic factors on the envelope's time derivative (b21mt), on the envelope
// (b21mm), on the second-order first-harmonic movement (b21t21, real), on the time derivative of
// the first-order movement (A21) and the elevation factor on the envelope's derivative (zeta21).
Complex8 FB21MT();
Complex8 FB21MM();
Complex8 FB21T21();
Complex8 FA21();
Complex8 FETA21();

// Second-harmonic terms: of the evanescent modes at the reference frequency (FZETA22B single
// modes, FZETA22C pairs of modes), of the modes at twice that frequency driven by the board's
// second-harmonic factor FZ (FZETA22D), the contribution of mode M at twice the frequency with
// Q = omega k D / (8 nu^2), and the slope of the first-order elevation at the board.
Complex8 FZETA22B();
Complex8 FZETA22C();
Complex8 FZETA22D(const Complex8& fz);
Complex8 FDM2QA(std::int32_t m, double q);
Complex8 FDZ11DX0();

}  // namespace ruvo
