#pragma once
// Start-up of a run: the unit numbers, the run string, the identity of the run, DEVICE.CNF, the
// screen and the start-up banner, and the report, error and command files with the file review.
// After INITPR the paged writer writes to the report file, boxed messages reach the error file
// and every input routine can read the command file on UNIT_DATA.command_unit.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace ruvo {

// The identity of this program as the main sequence gives it to INITPR.
inline constexpr std::string_view SYSTEM_NAME = "RUVO/pc";
inline constexpr float PROGRAM_VERSION = 7.1f;
inline constexpr float BANNER_SECONDS = 0.0f;

inline constexpr int BANNER_WIDTH = 51;
inline constexpr int BANNER_ROWS = 9;
inline constexpr int PROGRAM_NAME_LENGTH = 10;   // characters of the program identifier kept

// Starts the run. SYSTEM is the system name of the banner, PROGRAM the program identifier (a
// leading '-' gives a run without report, error and command files), VERSION the version number
// printed in page headers, SECONDS how long the banner stays (0: no banner). Stops with stop code
// 1 without DEVICE.CNF or with a file name longer than the program keeps (run string, progress
// file), 12/13/14 on report-file errors and 10 on error- or command-file errors.
void INITPR(std::string_view system, std::string_view program, float version, float seconds);

// The start-up stops on a file name longer than the program keeps, before any file of the run is
// read or written: lines on standard error that name the file (WHAT: "report"), where its name is
// given (WHERE: "after OU=", "in the PROGRESS line of DEVICE.CNF"), the name and the LIMIT; stop
// code 1.
[[noreturn]] void NAME_TOO_LONG(std::string_view what, std::string_view where, std::string_view name, int limit);

// The program name (PROGRAM's first 10 characters without a leading '-'), the date-time text,
// and a fresh page numbering.
void PROGRM(std::string_view program);

// DIR := drive and directory of the running program, with its closing separator, whole: the ARC
// file and DEVICE.CNF are looked for there, so a cut one would name another folder. Taken from
// command-line argument 0; when that names no directory, from the executable's own path. Always
// TRUE.
bool DIRPR(std::string& dir);

// The start-up banner: a box of 9 rows of 51 characters with SYSTEM, PROGRAM and VERSION, shown for
// SECONDS seconds or until a key. Nothing at all when SECONDS is not above 0.
void VERSION(std::string_view system, std::string_view program, float version, float seconds);

}  // namespace ruvo
