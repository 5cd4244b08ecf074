#pragma once
// The WAVEBOARD blocks of the facility file, read into BOARD_DATA one board at a time.

namespace ruvo {

// Reads every WAVEBOARD block (BOARD_BLOCKS has counted them and tested their ordering numbers)
// into the board of its ordering number: name, line, segments, DIRECTIONAL and direction range,
// hinge, drive, deflection, limits, servo filter and idle segments; sets
// SIDEWALL_DATA.selected_board; then reads the reflection-compensation and k-factor files.
void BOARD_INFORMATION();

}  // namespace ruvo
