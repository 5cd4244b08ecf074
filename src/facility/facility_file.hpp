#pragma once
// The facility file: its name from the FACILITY command of the command file, and its opening. The
// file stays open on FACILITY_DATA.unit for the whole run; every reader of the facility description
// rewinds it or goes on from where the previous search stopped.
//
// File names keep their case as written (a component is matched without regard to case only when
// it does not exist as written) and the blanks written inside them; '\' and '/' both separate
// directories. A name without a directory is looked for in the working directory and then in the
// directory that RUVOPC gives (never elsewhere when RUVOPC is unset or empty).

#include <cstdint>
#include <string>
#include <string_view>

#include "Ruvogen/keyword_reader.hpp"

namespace ruvo {

// The FACILITY line of the command file (the first one) and the descriptor it gives, read with its
// case and inner blanks kept.
NamedFile FACILITY_DESCRIPTOR();

// Why a FACILITY descriptor names no file (each has its box in GET_FACILITY).
enum class FacilityNameFault { NONE, JUST_A_DOT, COLONS, BACKSLASHES, NO_NAME, TOO_LONG };
// The facility file that the descriptor names: the name with the default extension ".pos" when it
// has none, a name with a directory as a full path (a drive letter dropped); BARE when the
// descriptor names no directory.
struct FacilityFileName {
    std::string name;
    bool bare = false;
    FacilityNameFault fault = FacilityNameFault::NONE;
};
FacilityFileName FACILITY_FILE_NAME(std::string_view descriptor);

// Opens the facility file NAME on UNIT for reading where the run looks for it: as it stands, and a
// BARE name that does not open there in the directory that RUVOPC names.
struct FacilitySearch {
    std::string path;        // the name under which it opened; "" when it did not
    int here = 0;            // the error of the open of NAME as it stands
    std::string directory;   // the RUVOPC directory, when the name was looked for there
    int there = 0;           // the error of the open there
};
FacilitySearch OPEN_FACILITY_FILE(std::int32_t unit, const std::string& name, bool bare);

// The FACILITY command: FACILITY_DATA.file_name and FACILITY_DATA.bare_name.
void GET_FACILITY();

// Opens the facility file, copies it into the report, and reads RADIAL-FREQUENCY and
// MIN-FREQUENCY. FACILITY_DATA.file_name becomes the name under which the file opened.
void OPEN_FACILITY();

}  // namespace ruvo
