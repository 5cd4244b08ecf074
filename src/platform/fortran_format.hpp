#pragma once
// Numbers out, as the Fortran edit descriptors of the documented layouts write them.
// A value that does not fit its field gives w asterisks; the leading zero of a fraction is
// written only where the field has room for it.
//
// Rounding is the exact decimal rounding of the binary value, ties to even (as the usual
// Fortran run-times do: 0.125 in F5.2 is " 0.12"). A result that shows only zeros carries no
// minus sign (-0.0 and -0.001 in F5.2 are both " 0.00"). NaN and infinities are written as
// "NaN", "Inf"/"Infinity" right-aligned, or asterisks when even those do not fit.
#include <cstdint>
#include <string>

namespace ruvo {

// Iw[.m]: at least m digits (leading zeros; m = 0 is plain Iw). w = 0: as narrow as possible.
std::string fmt_I(long long value, int w, int m = 0);
// Fw.d: d decimals, the decimal point always written. w = 0: as narrow as possible (F0.d).
std::string fmt_F(double value, int w, int d);
// Ew.d: [-]0.ddddE+ee, and [-]0.dddd+eee for exponents beyond 99 (d >= 1).
std::string fmt_E(double value, int w, int d);
// Iw and Fw.d for texts that must stay readable: a value that does not fit the field is written as
// wide as it needs instead of as asterisks.
std::string fmt_I_or_wider(long long value, int w);
std::string fmt_F_or_wider(double value, int w, int d);
// E12.6, the form of most numbers in the messages and the debug report.
std::string e12(double value);

// List-directed output of one item, as gfortran writes it: the item's field with its leading
// blanks (the first being the record's or the separator's blank), trailing blanks removed.
//   single: 9 significant digits; fixed form for 0.1 <= |x| < 1E9, else d.ddddddddE+ee
//           (1.0 -> "   1.00000000", 0.02 -> "   1.99999996E-02");
//   double: 17 significant digits; fixed form for 0.1 <= |x| < 1E17, else d.dddE+eee
//           (1.0 -> "   1.0000000000000000", 1E-5 -> "   1.0000000000000001E-005");
//   integer: right-aligned in 12 columns (200 -> "         200").
std::string fmt_free(float value);
std::string fmt_free(double value);
std::string fmt_free(std::int32_t value);

}  // namespace ruvo
