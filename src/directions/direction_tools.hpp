#pragma once
// Small tools that the routines of the directions share: report and box lines, the debug report,
// searches of the WAVETYPE block, the number forms of their messages and the wrap of a direction
// into the circle.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ruvo::dir {

inline constexpr float FULL_CIRCLE = 360.0f;

// A report line; inside an open box a line of the box.
void line(std::string_view text);
void lines(std::initializer_list<std::string_view> texts);
// Opens and closes a boxed message under the program's name.
void box_start();
void box_end();

// A fault of the program itself (a word outside its list reaching a routine): the coding-error lines
// " ROUTINE>WHAT", "This is a coding error." and "WARN administrator." on the error unit, the report
// completed, stop code 1.
[[noreturn]] void coding_error(std::string_view routine, std::string_view what);

// A line of the debug file (a blank, then TEXT), only while the debug report is on.
void debug(std::string_view text);

// The first line of the WAVETYPE block whose keyword is KEY, searched from its top.
bool from_top(std::string_view key);
// The block line found last, up to its length.
std::string found_line();

// Ew.d and Fw.d of the messages.
std::string e12(float x);
std::string fixed(float x, int w, int d);
std::string digit(std::int32_t i);

// A direction brought back into the circle: above 360 one turn off, else below 0 one turn on; 360
// itself stays.
float into_circle(float a);

}  // namespace ruvo::dir
