#pragma once
// The constants of the run, set right after start-up, and the records of the debug file.
#include <string_view>

namespace ruvo {

// CONSTANTS, and the wave-type name table of WAVETYPE_DATA.
void CONSTA();

// One debug-file record: a blank, then ITEMS. Nothing is written while no debug file is open.
void DEBUG_RECORD(std::string_view items);

}  // namespace ruvo
