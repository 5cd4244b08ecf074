#pragma once
// Active reflection compensation: the reflection-compensation (ARC) file that the ARC-FILE
// directive of the facility file names, and the filter coefficients of the short-wave modes, which
// stand in ARC-COEFFICIENTS blocks inside the WAVEBOARD blocks of the facility file.
//
// The ARC file is a per-board value file (facility/value_files.hpp) whose value is alpha, the
// compensation weight of a segment; its blocks may hold an ARC-MODE line naming the board's mode,
// and the file may hold ARC-ADJUSTMENT and ARC-ADJUSTSINE lines outside the blocks.

namespace ruvo {

// Settles ARC_DATA for every board. Without reflection compensation asked nothing is read. Else
// the ARC file is looked for (an absolute name as given; otherwise in the working directory, in the
// RUVOPC directory when set, and in the program's own directory), read and closed; a board
// compensates when it has a mode and some non-idle segment with alpha above 0, and
// DIRECTIVE_DATA.reflection_compensation is cleared when no board does. Then the coefficient blocks
// of the short-wave boards are read (read_arc_coefficients). Every fault ends the run.
void ARC_INFO();

// The last step of ARC_INFO: for every WAVEBOARD block of the facility file the coefficient counts
// are preset, and a compensating short-wave board reads the ARC-COEFFICIENTS block chosen for its
// mode; every such board must end with coefficients for all its filters.
void read_arc_coefficients();

}  // namespace ruvo
