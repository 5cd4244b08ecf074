#pragma once
// The steering's low cut: the correction chain removes from every steering series each component
// below LOW_CUT_FREQUENCY, whatever the facility's MIN-FREQUENCY says. The checks that tell the user
// of a wave the cut takes count with the same function as the chain.
#include <cstdint>
#include <string>
#include <string_view>

namespace ruvo {

// Components at or below this frequency (less a hundredth of the frequency step) are removed from
// the corrected series, Hz.
inline constexpr double LOW_CUT_FREQUENCY = 0.02;

// The number of components 1 .. ncut at or below FREQUENCY - 0.01 DF (the mean level included),
// at most N + 1, the components of a series of 2N samples.
std::int32_t LOW_CUT_COUNT(double frequency, float df, std::int32_t n);

// The components 1 .. (this count) of a steering series of 2N samples at the frequency step DF that
// the low cut removes: LOW_CUT_COUNT at LOW_CUT_FREQUENCY. Component k lies at (k - 1) DF.
std::int32_t STEERING_CUT_COUNT(float df, std::int32_t n);

// TRUE when the run makes steering series, the only series the low cut acts on: SIGNAL GENERATION
// or BOARD, outside a side-wall PREPARE run (which writes the wave-info file only). The WAVE kinds
// of SIGNAL write the wave series uncut.
bool MAKES_STEERING_SERIES();

// TRUE when the low cut decides which sine components the run makes: a run that makes steering
// series, and a side-wall PREPARE run whatever its SIGNAL, whose wave-info file its CONTINUED run
// answers with the steering of the same components at the same frequencies. Every other run keeps
// every component.
bool LOW_CUT_DECIDES_COMPONENTS();

// The line of a box that shows the limit: "   " LABEL " : 0.200000E-01 Hz (0.125664E+00 rad/s)".
std::string LOW_CUT_LINE(std::string_view label);

}  // namespace ruvo
