#pragma once
// The error numbers of the unit layer's own (platform/units.hpp) beside the system's errno: below
// the unit table and the terminal alike, which both hand them on.

namespace ruvo {

// Every other non-zero error number is the system's errno.
inline constexpr int UNIT_ERROR_NOT_CONNECTED = 1001;  // no file on the unit
inline constexpr int UNIT_ERROR_READ_ONLY = 1002;      // write on a unit opened for reading
inline constexpr int UNIT_ERROR_WRITE_ONLY = 1003;     // read on a unit opened for writing
inline constexpr int UNIT_ERROR_AMBIGUOUS = 1004;      // the name fits several files but for case
inline constexpr int UNIT_ERROR_BAD_RECORD = 1005;     // record number below 1 or not in the file
inline constexpr int UNIT_ERROR_WRONG_ACCESS = 1006;   // record read/write of the other access kind
inline constexpr int UNIT_ERROR_BAD_UNIT = 1007;       // negative unit number
inline constexpr int UNIT_ERROR_IN_USE = 1008;         // the open would write into a file open elsewhere
inline constexpr int UNIT_ERROR_NOT_A_FILE = 1009;     // a device or a pipe where a file is looked for
inline constexpr int UNIT_ERROR_PIPE = 1010;           // a pipe (FIFO) or a socket opened as a file
inline constexpr int UNIT_ERROR_READING_ONLY = 1011;   // a line for a descriptor open for reading only
inline constexpr int UNIT_ERROR_BLOCK_DEVICE = 1012;   // a block device opened for writing
inline constexpr int UNIT_ERROR_NO_DISPLAY = 1013;     // a display channel on a device that shows no text
inline constexpr int UNIT_ERROR_CHANGED = 1014;        // the name led to another file at the open
inline constexpr int UNIT_ERROR_MULTIPLEXER = 1015;    // the pseudo-terminal multiplexer opened (5:2)
inline constexpr int UNIT_ERROR_DEVICE = 1016;         // a device that takes no text opened for writing
inline constexpr int UNIT_ERROR_OWN_FILE = 1017;       // a held file that is one of the run's own files

}  // namespace ruvo
