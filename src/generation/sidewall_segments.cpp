// The side-wall modes of the per-segment path.
//
// To be completed with the side-wall method: the mode series T1 and T2 of the board (once), and
// every segment's series as the sum over the used modes of cos(psi) T1 + sin(psi) T2, psi the
// mode's phase at the segment's record position. Until then a run cannot reach them: the intake of
// the side-wall results stops first.
#include "generation/generation.hpp"
#include "generation/steering_synthesis.hpp"

namespace ruvo {

void SIDEWALL_PREPARATIONS(SynthesisArguments&, SteeringImage&, const BoardPass&) {
    NOT_YET_AVAILABLE({"The side-wall results (DALRYMPLE,CONTINUED)"});
}

void SIDEWALL_SEGMENT_SERIES(SynthesisArguments&, SteeringImage&, const BoardPass&, std::int32_t) {
    NOT_YET_AVAILABLE({"The side-wall results (DALRYMPLE,CONTINUED)"});
}

}  // namespace ruvo
