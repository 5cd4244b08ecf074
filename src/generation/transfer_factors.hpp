#pragma once
// The second-order transfer factors of a board at the reference frequency: the factor of the
// second-order first harmonic and that of the second harmonic, each the sum of closed-form parts
// of the progressive mode and of sums over the evanescent modes. With the first-order and the
// subharmonic factors of the board set-up they are the factors of the board's movement, which the
// correction of a series applies.
//
// Every routine reads SECOND_ORDER_DATA of board GENERATION_STATE.current_board as the board set-up
// has left it, with DIRECTIVE_DATA.second_order_modes evanescent modes.
#include <cstdint>

#include "model/generation_records.hpp"

namespace ruvo {

// The evanescent sums of the first-harmonic factor; (0, 0) without modes.
Complex8 SUM21B();
Complex8 SUM21D();
// The evanescent sums of the second-harmonic factor; (0, 0) without modes.
Complex8 SUM22A();
Complex8 SUM22C();
Complex8 SUM22D();

// The factors fac21a .. fac22_total of board B, each announced on the progress line, and their
// report on the debug file when the debug reports are on.
void TRANSFER_FACTORS(std::int32_t b);

}  // namespace ruvo
