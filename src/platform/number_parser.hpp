#pragma once
// Numbers in: sign, digits, one point, exponent E or D; inner blanks are ignored. Anything else
// (inf, nan, hexadecimal forms, other letters) is refused, and so is a value out of range.
//
// Accepted: "+1", "-.5", "5.", "1D2", "2.5e1", "1 000" (blanks and tabs anywhere are ignored).
// Refused (Illegal): "1.5" as an integer, "1E2" as an integer, "inf", "nan", "0x10", "1E" (an
// exponent mark needs digits), "1.0-3" (an exponent needs its mark), ".", "+", "1.2.3".
// A text of blanks only is Empty and leaves VALUE as it was. A value that underflows the form
// becomes 0 or the nearest subnormal value; one that overflows it is Overflow.
#include <cstdint>
#include <string_view>

namespace ruvo {

enum class NumberForm { Integer, Real4, Real8 };

enum class ParseResult { Ok, Empty, Illegal, Overflow };

// Integer form: sign and digits only (a point or exponent is illegal); range of a 32-bit integer.
// Real4: the value must lie within single precision and is returned rounded to single precision
// (one correct rounding from the decimal text); Real8: within double precision.
// VALUE is written only when the result is Ok.
ParseResult parse_number(std::string_view text, NumberForm form, double& value);
ParseResult parse_int32(std::string_view text, std::int32_t& value);

// Columns FIRST..LAST (1-based) of a fixed-column RECORD read as the Fortran edits Iw, Fw.d and
// Ew.d read them: blanks anywhere in the field are ignored, a field of blanks only (or one that
// the record does not reach) reads as 0, and a real written without a decimal point takes
// IMPLIED_DECIMALS decimals ("12345" in F10.4 is 1.2345, "12345E2" is 123.45). Otherwise as
// parse_number; VALUE is written only when the result is Ok.
ParseResult parse_fixed_field(std::string_view record, int first, int last, NumberForm form, int implied_decimals,
                              double& value);

}  // namespace ruvo
