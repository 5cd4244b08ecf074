#pragma once
// Small routines the whole system rests on: used length and upper-casing of texts, blank handling
// inside a text, a free unit number, and whether a file is connected or exists.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace ruvo {

inline constexpr int CHARL_SCAN_LENGTH = 1000;   // CHARL looks at no more than this many characters

// SHOVE option bits.
inline constexpr int SHOVE_LEADING = 1;
inline constexpr int SHOVE_INNER = 2;
inline constexpr int SHOVE_TRAILING = 4;

// Used length: position of the last character that is neither blank nor NUL among the first 1000.
std::int32_t CHARL(std::string_view string);
template <class T>
    requires requires(const T& t) { t.view(); }
std::int32_t CHARL(const T& text) {
    return CHARL(std::string_view(text.view()));
}

// Upper-cases 'a'..'z' in the used part of STRING.
void CASEF(TextSpan string);

// Blank handling in STRING(FIRST:LAST): option bit 1 removes leading blanks, bit 2 inner blanks,
// bit 4 trailing blanks (LAST follows the text); a range without a non-blank ends with LAST = 0.
void SHOVE(TextSpan string, std::int32_t first, std::int32_t& last, std::int32_t option);

// Lowest unit number from START up that is not connected to a file.
std::int32_t FREEFILE(std::int32_t start);
// Where the search for a free unit starts for every file a run opens (FREEFILE(FIRST_FREE_UNIT)):
// the units below it are the framework's own.
inline constexpr std::int32_t FIRST_FREE_UNIT = 100;

// TRUE, with LU := the unit, when the file NAME (its used length) is connected to a unit.
bool LUCONN(std::string_view name, std::int32_t& lu);

// TRUE when the file NAME exists; with LU above 0 it is also opened on LU (as an existing file)
// and left open, and the result tells whether that open succeeded.
bool EXISTF(std::string_view name, std::int32_t lu);
// EXISTF with the reason when it is FALSE, as an error number for OPEN_FAILURE_REASON: 0 when the
// file is there (and, with LU above 0, open on LU), ENOENT when nothing has the name, EISDIR for a
// directory, UNIT_ERROR_NOT_A_FILE for a device, UNIT_ERROR_PIPE for a pipe or a socket,
// UNIT_ERROR_AMBIGUOUS, or the error of the open (EACCES: the file may not be read). Only ENOENT
// means that the file does not exist.
std::int32_t OPEN_EXISTING(std::string_view name, std::int32_t lu);

// TRUE when something answers to the file name NAME: a file or a directory, or several names that
// differ only in case. Such a name is not free for a new file; whether it can be read, its open
// tells.
bool NAME_TAKEN(std::string_view name);

// Why a file could not be opened for reading, as a sentence for the user, from the error number of
// its open (a name that fits several files but for case, a directory, no permission, ...).
std::string OPEN_FAILURE_REASON(int error);
// The same for the file NAME: a device (UNIT_ERROR_NOT_A_FILE) is named with its kind and number.
std::string OPEN_FAILURE_REASON(int error, std::string_view name);
// The same for a file that could not be made or opened for writing: no permission means that the
// file, or the folder it is to stand in, may not be written.
std::string CREATE_FAILURE_REASON(int error);
// The same for the file NAME: a name that is a link to nothing says so, with the link's target,
// and a device that takes no text (UNIT_ERROR_DEVICE) is named by its number.
std::string CREATE_FAILURE_REASON(int error, std::string_view name);

// Looks for the file NAME: 0 when found (DTA receives the directory-search record, the size as four
// little-endian bytes at positions 27..30 and the file's own name from position 31), -2 when not.
inline constexpr int DTA_LENGTH = 43;
std::int32_t FIFRST(std::string_view name, std::int32_t attribute, TextSpan dta);

}  // namespace ruvo
