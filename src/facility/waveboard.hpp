#pragma once
// Entry of the facility description: the facility file named by the FACILITY command, with its
// facility-wide directives, its WAVEBOARD blocks and the files it names, read and tested in one
// fixed order.

namespace ruvo {

// Reads the facility description into FACILITY_DATA, BOARD_DATA and the other facility records
// and sets SIDEWALL_DATA.selected_board. Returns only when the whole facility is correct; the
// facility file stays open on FACILITY_DATA.unit (GET_FACTORS reads its FACTORS blocks later).
void WAVEBOARD();

}  // namespace ruvo
