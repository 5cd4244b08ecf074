#pragma once
// Tested value readers: a numeric directive value is taken out of its line, checked to be a number
// of the wanted kind and to lie within the caller's bounds, and returned; anything else ends the
// run with a boxed message that names the directive and the allowed range (stop code 10).
//
// TYPE is "R4" (single precision, into RVALUE) or "I4" (32-bit integer, into IVALUE); only its
// first character chooses, the whole text goes on to YTYPE and UNFORM. Both bounds belong to the
// range and are single precision also for integers. A lower bound below -1.0E9 or an upper bound
// above 1.0E9 is not printed in the message (it still takes part in the test).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fixed_text.hpp"

namespace ruvo {

// Working text through which the value field passes (a longer field stops the run in PARAM).
inline constexpr int TESTED_VALUE_FIELD_LENGTH = 80;
// Bounds beyond these are "no bound" in a message.
inline constexpr float NO_BOUND_LIMIT = 1.0E9f;

// Value of a directive KEYWORD,value: field 2 of LINE (a field NAME=value yields its value).
void TESTED_VALUE(std::string_view program, std::string_view line, std::string_view type, float min,
                  float max, float& rvalue, std::int32_t& ivalue);

// Value of the named parameter PARAMETER (NAME=value, one field of LINE): the text after its first
// '='. LINE is only shown in the messages.
void TESTED_VALUE_IN_PARAMETER(std::string_view program, std::string_view line,
                               std::string_view parameter, std::string_view type, float min,
                               float max, float& rvalue, std::int32_t& ivalue);

// The bound lines of an out-of-range message, as every tested value reader gives them: with MIN
// below -1.0E9 only "It must be <=" MAX, else with MAX above 1.0E9 only "It must be >=" MIN, else
// both bounds. Integer bounds (TYPE "I...") as INT_IN_CHAR writes them, reals in the form E12.6.
std::vector<std::string> bound_lines(float min, float max, std::string_view type);
// The same for the refused VALUE: a bound that VALUE lies beyond is always shown, also when it
// counts as "no bound" (a value above 1.0E10 is told the upper bound, not only "It must be >=").
std::vector<std::string> bound_lines(float min, float max, std::string_view type, double value);

// I written left-adjusted into TEXT, blank-padded, as wide as the number needs. The value passes
// through single precision (beyond 2^24 the nearest single-precision value is written), and the
// width comes from the logarithm of 1.001 |I|, so a number of four or more digits just below a
// power of ten gets one leading blank (9995 is written " 9995"). A TEXT too short for the number
// receives asterisks.
void INT_IN_CHAR(std::int64_t i, TextSpan text);

}  // namespace ruvo
