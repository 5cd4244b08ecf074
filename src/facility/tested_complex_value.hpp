#pragma once
// The complex member of the tested value readers: a directive NAME,real part,imaginary part whose
// two parts must be given, be real numbers and lie within the caller's bounds.
#include <complex>
#include <string_view>

namespace ruvo {

// Fields 2 and 3 of LINE into VALUE (written only when both pass). A missing part, a part that is
// not a real number or one outside MIN..MAX (both included) ends the run with a boxed message under
// PROGRAM (stop code 10).
void TESTED_COMPLEX_VALUE(std::string_view program, std::string_view line, float min, float max,
                          std::complex<float>& value);

}  // namespace ruvo
