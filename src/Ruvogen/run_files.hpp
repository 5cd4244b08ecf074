#pragma once
// The three text files of a run: the report file (appended to when it exists), the error file
// (the report file itself unless the run string names another) and the command file, whose
// contents are copied into the report as the file review. Besides, the replacement of a file
// name's extension (GUMEXT) that the whole program uses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int MAX_REVIEW_FILES = 50;
inline constexpr int REVIEW_NAME_LENGTH = 60;
inline constexpr std::string_view REVIEW_OVERFLOW_MARK = "*****";
inline constexpr int REVIEW_UNIT = 50;            // a file of the review that is not open
inline constexpr int REVIEW_LINE_LENGTH = 100;    // characters of a file line the review copies
inline constexpr int COMMAND_NAME_PROGRAM_LENGTH = 50;   // characters of PROGRAM in the default name

// Stop codes of the report file.
inline constexpr int STOP_REPORT_READ = 12;
inline constexpr int STOP_REPORT_WRITE = 13;
inline constexpr int STOP_REPORT_OPEN = 14;

// The files collected for the file review, in the order they were offered.
struct ReviewData {
    std::array<FixedText<REVIEW_NAME_LENGTH>, MAX_REVIEW_FILES + 1> file_name{};
    std::array<std::int32_t, MAX_REVIEW_FILES + 1> file_name_length{};
    std::int32_t file_count = 0;
    bool started = false;   // COLLFI has been given a name; file_count is valid only then
    void reset() { *this = ReviewData{}; }
    bool operator==(const ReviewData&) const = default;
};

inline RunRecord<ReviewData> REVIEW_DATA;

// Opens the report file NAME (or the run string's OUTPUT value, upper-cased) on
// UNIT_DATA.report_unit, held (Ruvogen/held_files.hpp), every line appended to the end of the file
// (another run may append to it at the same time), and reads NEWPAGE and LINES of DEVICE.CNF. An
// already connected file keeps its unit; one connected for reading only (an input file) cannot be
// the report. Failures: lines on the screen, stop code 14 (open), 12 (read) or 13 (write).
void OUTPUT(std::string_view name);

// UNIT_DATA.error_unit: the report unit, or the file of the run string's ERROR value, opened (or
// created) held and appended to as the report is. Failures: report lines, stop code 10.
void ERUNIT();

// Opens the command file PROGRAM.KDF (or the run string's INPUT value) on UNIT_DATA.command_unit
// and offers it to the file review. A missing file is created empty and an empty one is accepted,
// each with a remark on the error unit. Failures: lines on the error unit, stop code 10.
void INPUT(std::string_view program);

// Tells on standard error, one line each, the arguments of the run string that no key takes: a
// bare name, an unknown key, a second argument of a key, a key without a value, and the arguments
// beyond the tenth. The run goes on.
void TELL_UNUSED_ARGUMENTS();

// The names that the run string's INPUT, OUTPUT and ERROR give fit in the 30 characters kept of
// them; the first that does not stops the run (NAME_TOO_LONG), before any file is opened.
void CHECK_RUN_STRING_NAMES();

// The name of the command file: the run string's INPUT value, or PROGRAM.KDF.
std::string COMMAND_FILE_NAME(std::string_view program);

// Adds NAME to the file review (once; at most 50 names).
void COLLFI(std::string_view name);

// Writes the file review into the report: every collected file, line by line.
void PRCOLL(std::int32_t& lu);

// Replaces the extension of NAME by EXT (a blank EXT removes it): the directory part (up to the
// last '\' or '/') stays, the file part is the text before its first '.'. A blank NAME, a name
// ending in a separator and a file part beginning with '.' stay unchanged. NCHARS := the used
// length of NAME.
void GUMEXT(TextSpan name, std::int32_t& nchars, std::string_view ext);

}  // namespace ruvo
