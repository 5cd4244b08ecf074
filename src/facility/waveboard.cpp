#include "facility/waveboard.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "facility/board_blocks.hpp"
#include "facility/board_information.hpp"
#include "facility/facility_file.hpp"
#include "facility/layout.hpp"
#include "facility/reading_tools.hpp"
#include "facility/walls.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

using facility::directive_field;
using facility::Field;

constexpr float PARALLEL_TOLERANCE = 1.0E-6f;   // m: a board line this close to x = const is along y

std::string error_in_line() { return "  " + directive_text(); }

// The first board whose line is parallel to the y axis is the reference of the directions.
void direction_reference() {
    BoardData& d = BOARD_DATA;
    d.direction_reference = "DIRECTION ";
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (std::fabs(d.line(1, b) - d.line(3, b)) < PARALLEL_TOLERANCE) {
            d.direction_reference = "BOARD     ";
            d.reference_board = b;
            return;
        }
    }
}

void walls() {
    UNITS().rewind(FACILITY_DATA.unit);
    while (REFLECTION_WALL(MAX_WALLS)) {
        if (WALL_DATA.wall_count > MAX_WALLS)
            FATAL_MESSAGE({" ", "The number of reflection walls declared is too great.", "Utmost 2 walls are allowed."});
    }
    if (WALL_DATA.wall_count > 0) CHECK_WALLS();
}

// Field 2 of the directive line as a real: refused when missing or not a number. NAME is the
// directive's name in the messages.
float directive_value(std::string_view name) {
    const Field value = directive_field(2);
    if (!value.given())
        FATAL_MESSAGE({" ", "When used the " + std::string(name) + " directive must have a parameter."});
    if (!YTYPE(value.text.view(), value.length, "R4"))
        FATAL_MESSAGE({" ", "Error in:", error_in_line(), " ", "The parameter in the " + std::string(name) + " directive",
                       "must be a value."});
    float v = 0.0f;
    UNFORM(value.text.view(), value.length, 1, "R4", v, ",");
    return v;
}

void setpoint_resolution() {
    FacilityData& f = FACILITY_DATA;
    if (!find_directive(FACILITY_DATA.unit, "SETPOINT-RESOLUTION")) {
        f.setpoint_resolution = DEFAULT_SETPOINT_RESOLUTION;
        f.setpoint_line = DEFAULT_SETPOINT_LINE;
        return;
    }
    f.setpoint_resolution = directive_value("SETPOINT-RESOLUTION");
    if (f.setpoint_resolution <= 0.0f)
        FATAL_MESSAGE({" ", "Error in:", error_in_line(), " ", "The value in the SETPOINT-RESOLUTION directive",
                       "must be >0."});
    f.setpoint_line = LINE_AS_READ(directive_text());
}

void amplification() {
    FACILITY_DATA.amplification = DEFAULT_AMPLIFICATION;
    if (!find_directive(FACILITY_DATA.unit, "AMPLIFICATION")) return;
    const float a = directive_value("AMPLIFICATION");
    if (!(a > 0.0f && a <= 1.0f))
        FATAL_MESSAGE({" ", "Error in:", error_in_line(), " ", "The value in the AMPLIFICATION directive",
                       "must be >0 and <=1."});
    FACILITY_DATA.amplification = a * 1000.0f;
}

std::string block_number() { return "   FACTORS-block number " + fmt_I(FACILITY_DATA.factor_block_count, 2, 2); }

// The DIRECTION parameter of the FACTORS line: whether the block has one (its value must be a number).
bool factors_direction() {
    FixedText<LINE_LENGTH> value;
    std::int32_t length = 0;
    if (!NAMEDS(READER_DATA.line.view(), READER_DATA.line_length, "DIRECTION", value.span(), length, ",")) return false;
    if (length <= 0)
        FATAL_MESSAGE({" ", "Error in:", error_in_line(), " ", "When used the DIRECTION parameter must have a value."});
    if (!YTYPE(value.view(), length, "R4"))
        FATAL_MESSAGE({" ", "Error in:", error_in_line(), " ", "It must be a value in the DIRECTION parameter."});
    return true;
}

// The data lines of one FACTORS block, up to its END:FACTORS: the number of (frequency, factor) pairs.
std::int32_t factors_pairs() {
    const std::int32_t unit = FACILITY_DATA.unit;
    FixedText<LINE_LENGTH> data;
    std::int32_t length = 0;
    std::int32_t values = 0;
    std::int32_t pairs = 0;
    std::string keyword;
    for (;;) {
        if (!PLEZEN(unit, data.span(), length, nullptr, &keyword))
            FATAL_MESSAGE({" ", "Reading in a factors block:", " ", "The end of file is found and no END:FACTORS directive",
                           "for the last FACTORS-block."});
        CASEF(data.span());
        NOTE_READ_LINE(unit, "FACTORS", data.sub(1, length));
        const std::string shown = "   " + std::string(data.sub(1, length));
        FixedText<LINE_LENGTH> field;
        std::int32_t field_length = -1;
        // The block ends at its END line as every reader of the file finds that line.
        if (keyword == "END:FACTORS") break;
        if (keyword == "FACTORS")
            FATAL_MESSAGE({" ", "Error in:", block_number(), " ", "   A new FACTORS-block while the current one has no",
                           "   END:FACTORS directive."});

        FixedText<5> mode("START");
        while (NEXT_PARAMETER(mode.span(), data.view(), length, field.span(), field_length, FACILITY_DATA.factor_block_count)) {
            if (!YTYPE(field.view(), field_length, "R4"))
                FATAL_MESSAGE({" ", "Error in:", " ", shown, " ", "Found a parameter which is not a value."});
            ++values;
            float v = 0.0f;
            UNFORM(field.view(), field_length, 1, "R4", v, ",");
            if (v < 0.0f)
                FATAL_MESSAGE({" ", "Error in:", " ", shown, " ", "Found a negative value in a FACTORS-block.", " ",
                               "Please correct."});
            if (values == 2) {
                ++pairs;
                values = 0;
            }
        }
    }
    if (values == 1)
        FATAL_MESSAGE({" ", "Reading in a factors block:", " ", "Error in:", block_number(),
                       "   In this FACTORS-block the number of values is odd.", "This means that a set is not complete."});
    if (pairs == 0)
        FATAL_MESSAGE({" ", "Reading in a factors block:", " ", "Error in:", block_number(),
                       "   In this FACTORS-block there is not any set.", " ", "Please correct or remove the block"});
    return pairs;
}

// The FACTORS blocks: their count and the most pairs in one of them (GET_FACTORS reads the values).
void factors_blocks() {
    FacilityData& f = FACILITY_DATA;
    UNITS().rewind(f.unit);
    f.factor_block_count = 0;
    bool first_has_direction = false;
    while (OPDR("FACTORS", f.unit, READER_DATA.line.span(), READER_DATA.line_length, ReaderMode::CHANGE)) {
        ++f.factor_block_count;
        const bool has_direction = factors_direction();
        if (f.factor_block_count == 1) {
            first_has_direction = has_direction;
        } else if (!first_has_direction || !has_direction) {
            FATAL_MESSAGE({" ", "When there are more FACTOR-blocks they all must", "have a DIRECTION parameter."});
        }
        f.factor_pair_max = std::max(f.factor_pair_max, factors_pairs());
    }
}

}  // namespace

void WAVEBOARD() {
    GET_FACILITY();
    OPEN_FACILITY();
    // Both keyword files are open: the lines that no reader takes are told before the boards and
    // the waves are read, so that a stop which a misspelt keyword causes follows the warning that
    // names it.
    WARN_UNKNOWN_KEYWORDS({KeywordFile::COMMAND, KeywordFile::FACILITY});
    BOARD_BLOCKS();
    BOARD_INFORMATION();
    if (BOARD_DATA.board_count == 2) CHECK_BOARDS();
    direction_reference();
    CORNER();
    walls();
    setpoint_resolution();
    amplification();
    factors_blocks();
    // The facility file is read: the fields of its lines that nothing reads are told.
    WARN_UNREAD_FIELDS(KeywordFile::FACILITY);
}

}  // namespace ruvo
