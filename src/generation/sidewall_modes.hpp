#pragma once
// The side-wall modes in the steering signals of a CONTINUED side-wall run. The computation driver
// reads the results of the side-wall computation into the mode arrays (READ_SIDEWALL_RESULTS); at
// the start of the per-segment path of the generating board SIDEWALL_PREPARATIONS sums, for every
// used mode, its components as the board is to make them: T1, and T2 the same a quarter period
// later. A segment whose mode phase is psi then takes cos(psi) T1 + sin(psi) T2 of each mode,
// which is the mode's series moved by psi: cos(psi) cos(wt - phi) + sin(psi) sin(wt - phi) =
// cos(wt - phi - psi).
#include <cstdint>

#include "generation/steering_synthesis.hpp"
#include "platform/farray.hpp"

namespace ruvo {

// Marker of a DPHASE place that the DPHASE-MODE block leaves without a value.
inline constexpr float DPHASE_NO_VALUE = -1.0E10f;

// The intake of the driver's step "Side-wall results": COMPUTE_DATA.DPHASE from the DPHASE-MODE
// block, the mode arrays of MODES for its modes and the NC components of the run (reported to
// ALLOCATION with the running total ALLOCATED_BYTES), filled from the FREQUENCY blocks with the
// components' frequencies and their matching tolerance; SIDEWALL_DATA.results_used := TRUE.
void READ_SIDEWALL_RESULTS(SidewallModes& modes, std::int32_t nc, std::int64_t& allocated_bytes);

// T1 and T2 of board PASS.board: one column per used mode (DAL_USE_MODE), in the order of the
// modes, rows as the signal array of the wave type (sine_length or NDIM), in the time domain; a
// mode's column sums, over the components that it gives, A cos(theta) cos(wt - phi) (T1) and
// A cos(theta) sin(wt - phi) (T2), A being the mode's amplitude carried through the board's
// transfer relative to its reference. Both are reported to ALLOCATION under "T1" and "T2"; the
// steering synthesis keeps them to its end. Returns the number of used modes.
std::int32_t SIDEWALL_PREPARATIONS(SynthesisArguments& a, const BoardPass& pass, FArray2<float>& T1,
                                   FArray2<float>& T2);

}  // namespace ruvo
