/*
 * Counts which low components the steering's cut removes, and decides from SIGNAL and the
 * side-wall method whether the cut applies to a run at all. It also builds the box line that shows
 * the limit.
 */
#include "model/low_cut.hpp"

#include <algorithm>
#include <cmath>

#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"

namespace ruvo {

std::int32_t LOW_CUT_COUNT(double frequency, float df, std::int32_t n) {
    const double step = df;
    // The hundredth of a step keeps a component lying exactly on FREQUENCY out of the count. For
    // example, 0.02 Hz at df 0.005 gives trunc(3.99) + 1 = 4, so components 1 to 4 (0 to 0.015 Hz)
    // are counted and the clamp holds the result within 0 .. n + 1.
    const double count = std::trunc((frequency - 0.01 * step) / step) + 1.0;
    return static_cast<std::int32_t>(std::clamp(count, 0.0, static_cast<double>(n) + 1.0));
}

std::int32_t STEERING_CUT_COUNT(float df, std::int32_t n) { return LOW_CUT_COUNT(LOW_CUT_FREQUENCY, df, n); }

bool MAKES_STEERING_SERIES() {
    return !(DIRECTIVE_DATA.signal_kind.sub(1, 4) == "WAVE") && SIDEWALL_DATA.method_word() != "PREPARE";
}

bool LOW_CUT_DECIDES_COMPONENTS() {
    return MAKES_STEERING_SERIES() || SIDEWALL_DATA.method_word() == "PREPARE";
}

std::string LOW_CUT_LINE(std::string_view label) {
    return "   " + std::string(label) + " : " + FREQUENCY_IN_BOTH_UNITS(static_cast<float>(LOW_CUT_FREQUENCY));
}

}  // namespace ruvo
