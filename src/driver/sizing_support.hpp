#pragma once
// Small helpers that the sizing routines share: searches of the WAVETYPE block in the
// block buffer and the tested reading of its values.
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/facility_records.hpp"
#include "platform/stop.hpp"

namespace ruvo::sizing {

inline constexpr float NO_UPPER_BOUND = 1.0E10f;

// The block line found last, up to its used length.
inline std::string_view found_line() {
    const FixedText<LINE_LENGTH>& line = READER_DATA.block_line(READER_DATA.current_line);
    return line.sub(1, CHARL(line));
}

// The value of the directive KEYWORD,value found last, tested against MIN..MAX.
inline float line_value(float min, float max) {
    float value = 0.0f;
    std::int32_t unused = 0;
    TESTED_VALUE(PROGRAM_ID, found_line(), "R4", min, max, value, unused);
    return value;
}

// The named parameter NAME=value of LINE tested against MIN..MAX into VALUE; FALSE (VALUE
// unchanged) when LINE has no such named parameter. The field passes through READER_DATA.line.
inline bool named_value(std::string_view line, std::string_view name, float min, float max, float& value) {
    std::int32_t position = 0;
    if (!PAR_POSITION(name, line, position)) return false;
    PARAM(line, static_cast<std::int32_t>(line.size()), position, READER_DATA.line.span(), READER_DATA.line_length,
          ",=");
    std::int32_t unused = 0;
    TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, line, READER_DATA.line.sub(1, std::max(READER_DATA.line_length, 0)), "R4",
                              min, max, value, unused);
    return true;
}

// The lowest maximum frequency of the boards 1 .. board_count, Hz (1.0E10 without boards).
inline float lowest_board_frequency() {
    float fmax = NO_UPPER_BOUND;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        fmax = std::min(fmax, BOARD_DATA.max_frequency(b));
    return fmax;
}

}  // namespace ruvo::sizing
