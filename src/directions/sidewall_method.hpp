#pragma once
// The side-wall reflection method, which works in two runs. A PREPARE run checks the basin section
// between the two reflection walls of the board in use and writes the head of the wave-info file
// for the side-wall computation outside the program (the computation driver adds the wave lines);
// a CONTINUED run opens that computation's results file (the wave-info file's name with the
// extension DAL) for the computation driver. The modulation-factors and bottom files that the
// wave-info file names are checked here, though the program does not use their values.
//
// The board in use is SIDEWALL_DATA.selected_board: board 1, or the board that TWO-BOARDS names.
// The wave-info file is an output file of the run: it gets its name at the normal end.
#include <cstdint>
#include <string>
#include <string_view>

namespace ruvo {

// All tolerances of the section's geometry, m.
inline constexpr float SIDEWALL_TOLERANCE = 0.001f;
// Bounds of the values of the modulation-factors and bottom files.
inline constexpr float SIDEWALL_VALUE_LIMIT = 1.0E9f;

// The board in use: SIDEWALL_DATA.selected_board, board 1 while that is not a board of the facility.
std::int32_t board_in_use();

// The DALRYMPLE directive and the side-wall directives of the command file: SIDEWALL_DATA, and in
// a PREPARE run the head of the wave-info file, in a CONTINUED run the results file open on
// SIDEWALL_DATA.wave_info_unit. Every failure is a boxed message and stop code 10; a
// MODULATION-FACTORS or BOTTOM-FILE file that cannot be opened gets a warning box.
void DALRYMPLE();

// Field N of LINE (split at commas; NAME=value gives the value) converted as TYPE ("R..." into
// RVALUE, "I..." into IVALUE) and tested MIN <= value <= MAX. An empty field returns with both
// values unchanged when EMPTY_OK; otherwise it, a field that does not convert and a value out of
// range each get their boxed message under PROGRAM, headed by TITLE when that is not blank, and
// stop code 10.
void TEST_A_VALUE(std::string_view program, std::string_view line, std::int32_t n, bool empty_ok,
                  std::string_view title, std::string_view type, float min, float max, float& rvalue,
                  std::int32_t& ivalue);

// TRUE when the bottom HEIGHT lies below the water LEVEL; at or above it a boxed message and stop
// code 10.
bool BOTTOM_OK(float height, float level);

}  // namespace ruvo
