#pragma once
// The value sets of the WAVETYPE block: lists of numbers that fill sets of a fixed size in reading
// order, a set possibly running on over several lines.
//
//   DENSITY[,...]        density table of a prescribed spectrum, the sets in the block or in a
//   [FILE,<name>]        density file; per set, by the start line: [frequency,] density [,phase]
//   END:DENSITY
//   DIRECTION            direction table of a short-crested sea, in the block or in a direction
//   [FILE,<name>]        file; per set: frequency, direction (1.0E10 marks a jump)
//   END:DIRECTION
//   PHASE[,DEGREE|RADIAN]  phase table; per set: frequency, phase (0 to 360)
//   END:PHASE
//
// A density file may begin with a RANDOM and a DENSITY line (either order) and may end with
// END:DENSITY; a direction file holds value lines only. Only the first 80 characters of a file
// line count (a longer line is reported). Every field must be a number within the bounds of its
// place in the set, and the last set must be complete. These routines count the sets, which size
// the work arrays; a density or direction file stays open on its unit for the later readers.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/farray.hpp"
#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

inline constexpr int VALUE_FIELD_LENGTH = 20;        // characters of one value
inline constexpr int VALUE_FILE_LINE_LENGTH = 80;    // characters of a density or direction file line
inline constexpr int COLLECTED_SET_LENGTH = 80;      // the fields of one set, joined by commas

// What HANDLE_VALUES_LINE keeps between its calls: the fields of the set being filled, for the
// debug report.
struct ValueSetWork {
    FixedText<COLLECTED_SET_LENGTH> collected;
    std::int32_t collected_length = 0;
    void reset() { *this = ValueSetWork{}; }
    bool operator==(const ValueSetWork&) const = default;
};
inline RunRecord<ValueSetWork> VALUE_SET_WORK;

// Counts the sets of the DENSITY or DIRECTION block (KIND) that stand in the block itself, from the
// line after READER_DATA.current_line (the start line) to END:KIND, into
// VALUE_SET_DATA.density_sets or direction_sets. A block without a complete set stops the run.
void GET_NUMBER_FROM_BLOCK(std::string_view kind);

// The FILE line LINE of the DENSITY or DIRECTION block (KIND): opens the file it names on a free
// unit, reads a density file's header lines, counts the sets into density_sets or direction_sets
// and keeps the file's name and unit in VALUE_SET_DATA.
void GET_NUMBER_FROM_FILE(std::string_view line, std::string_view kind);

// Counts the (frequency, phase) sets of the PHASE block whose start line is
// READER_DATA.current_line into VALUE_SET_DATA.phase_sets.
void GET_NUMBER_PHASE();

// One value line: every field is tested as the next value of the set being filled. SETS (complete
// sets) and VALUES (values of the set being filled) run on over the lines of a table. BOUNDS holds
// the lower (row 1) and upper (row 2) bound of each of the TUPLE places of a set; TEXT describes
// the table in a message.
void HANDLE_VALUES_LINE(std::string_view line, std::int32_t tuple, std::int32_t& sets, std::int32_t& values,
                        const FArray2<float>& bounds, std::string_view text);

// FIELD, the K-th value of its set, must lie within BOUNDS (lower, upper; both included).
void TEST_VALUE_STRING(std::string_view field, std::int32_t k, const std::array<float, 2>& bounds,
                       std::string_view text);

// TRUE when the last set is complete (VALUES 0); otherwise the run stops with a message that names
// the block KIND ("DENSITY", "DIRECTION", "PHASE") or, for KIND "FILE", shows the FILE line TEXT.
bool CHECK_SETS_OK(std::int32_t tuple, std::int32_t sets, std::int32_t values, std::string_view kind,
                   std::string_view text);

}  // namespace ruvo
