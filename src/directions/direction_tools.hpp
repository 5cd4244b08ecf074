#pragma once
// Small tools that the routines of the directions share: the debug report, the number forms of
// their messages and the wrap of a direction into the circle.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fortran_format.hpp"

namespace ruvo::dir {

inline constexpr float FULL_CIRCLE = 360.0f;

// A line of the debug file (a blank, then TEXT), only while the debug report is on.
void debug(std::string_view text);

// E12.6 and Fw.d of the messages.
using ruvo::e12;
std::string fixed(float x, int w, int d);
std::string digit(std::int32_t i);

// A direction brought back into the circle: above 360 one turn off, else below 0 one turn on; 360
// itself stays.
float into_circle(float a);

}  // namespace ruvo::dir
