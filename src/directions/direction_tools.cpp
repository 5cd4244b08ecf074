/*
 * Shared direction tools: debug lines are written only while DEBUG_DATA.report is on, and
 * into_circle corrects an angle by one turn at most.
 */
#include "directions/direction_tools.hpp"

#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo::dir {

void debug(std::string_view text) {
    if (DEBUG_DATA.report) DEBUG_RECORD(text);
}

std::string fixed(float x, int w, int d) { return fmt_F(static_cast<double>(x), w, d); }
std::string digit(std::int32_t i) { return fmt_I(i, 1); }

float into_circle(float a) {
    if (a > FULL_CIRCLE) return a - FULL_CIRCLE;
    if (a < 0.0f) return a + FULL_CIRCLE;
    return a;
}

}  // namespace ruvo::dir
