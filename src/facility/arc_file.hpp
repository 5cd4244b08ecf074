#pragma once
// Active reflection compensation: the reflection-compensation (ARC) file that the ARC-FILE
// directive of the facility file names, and the filter coefficients of the short-wave modes, which
// stand in ARC-COEFFICIENTS blocks inside the WAVEBOARD blocks of the facility file.
//
// The ARC file is a per-board value file (facility/value_files.hpp) whose value is alpha, the
// compensation weight of a segment; its blocks may hold an ARC-MODE line naming the board's mode,
// and the file may hold ARC-ADJUSTMENT and ARC-ADJUSTSINE lines outside the blocks.

#include <cstdint>
#include <string>

#include "Ruvogen/keyword_reader.hpp"

namespace ruvo {

// The ARC-FILE line of the facility file open on FACILITY_UNIT and the name it gives, as written
// (case and inner blanks kept).
NamedFile ARC_FILE_NAME(std::int32_t facility_unit);

// Where the run finds the ARC file NAME. An absolute name is tried alone, and so is a name with a
// drive letter, as the facility file's name is: without its drive, from the root or (after "C:"
// alone) from the working directory. Any other name is tried in the working directory, in the
// RUVOPC directory (when set) and in the program's own directory, in this order. Each place is
// tried with OPEN_EXISTING on UNIT (0: looked at only, not opened).
struct ArcFileSearch {
    // Where the file is (ERROR 0); else the first place that holds the name but cannot be opened,
    // or, when none does (ERROR ENOENT), the place tried (a name tried alone) or NAME (SEARCHED).
    std::string path;
    int error = 0;
    bool searched = false;   // looked for in several places
};
ArcFileSearch FIND_ARC_FILE(const std::string& name, std::int32_t unit);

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
