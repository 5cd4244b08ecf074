#pragma once
// The facility file: its name from the FACILITY command of the command file, and its opening. The
// file stays open on FACILITY_DATA.unit for the whole run; every reader of the facility description
// rewinds it or goes on from where the previous search stopped.
//
// File names keep their case as written (a component is matched without regard to case only when
// it does not exist as written) and the blanks written inside them; '\' and '/' both separate
// directories. A name without a directory is looked for in the working directory and then in the
// directory that RUVOPC gives (never elsewhere when RUVOPC is unset or empty).

namespace ruvo {

// The FACILITY command: FACILITY_DATA.file_name, with the default extension ".pos", and
// FACILITY_DATA.bare_name. A name with a directory is stored as a full path.
void GET_FACILITY();

// Opens the facility file, copies it into the report, and reads RADIAL-FREQUENCY and
// MIN-FREQUENCY. FACILITY_DATA.file_name becomes the name under which the file opened.
void OPEN_FACILITY();

}  // namespace ruvo
