#pragma once
// The constants of the run, set right after start-up, and the records of the debug file.
#include <string>
#include <string_view>

namespace ruvo {

// CONSTANTS, and the wave-type name table of WAVETYPE_DATA.
void CONSTA();

// A frequency F (Hz) as the boxes show it: Hz, and rad/s between brackets,
// "0.200000E-01 Hz (0.125664E+00 rad/s)".
std::string FREQUENCY_IN_BOTH_UNITS(float f);

// One debug-file record: a blank, then ITEMS. Nothing is written while no debug file is open.
void DEBUG_RECORD(std::string_view items);

}  // namespace ruvo
