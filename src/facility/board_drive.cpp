/*
 * Reads the drive-related directives of the WAVEBOARD block in the buffer into BOARD_DATA for
 * board b: hinge, driving type, deflection, minimum angle, maximum frequency and filter. Each
 * reader locates its line with find_in_block, presets defaults for optional directives and stops
 * the run through block_error on a bad value. read_driving_type compares the drive position with
 * hinge_level, so read_hinge must run first. The filter readers go back to the FILTER line before
 * each ZOEKBF scan bounded by END:FILTER.
 */
#include <cmath>
#include <complex>
#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/tested_values.hpp"
#include "facility/board_steps.hpp"
#include "facility/reading_tools.hpp"
#include "facility/tested_complex_value.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"

namespace ruvo::facility {
namespace {

// The upper bound of MINIMUM-ANGLE; 0 is the lower.
constexpr float MAX_MINIMUM_ANGLE = 15.0f;   // degrees
constexpr float ROOT_BOUND = 1.0E10f;        // each part of a ZERO or POLE, either sign
// Bound on the size of KDC, either sign.
constexpr float GAIN_BOUND = 1.0E10f;

// Field 2 of LINE as a real, refused when it is not given or not a number: the messages say that
// the DIRECTIVE "must have a parameter." and that its parameter "must be a value.".
float real_parameter(std::int32_t b, const BlockLine& line, std::string_view directive) {
    const Field f = line.field(2);
    if (!f.given()) block_error(b, &line, {" ", "The " + std::string(directive) + " directive must have a parameter."});
    // YTYPE checks that the field text is a real, and UNFORM then reads it as field 1 of that
    // text.
    if (!YTYPE(f.text.view(), f.length, "R4"))
        block_error(b, &line, {" ", "The parameter in the " + std::string(directive) + " directive ", "must be a value."});
    float v = 0.0f;
    UNFORM(f.text.view(), f.length, 1, "R4", v, ",");
    return v;
}

// The ZERO or POLE lines of the FILTER block, in their order, into ROOTS(1.., b); their count.
std::int32_t read_roots(std::int32_t b, std::string_view key, PerBoard<std::complex<float>, MAX_FILTER_ROOTS>& roots) {
    BlockLine line;
    // Repositions the reader at the FILTER line so ZOEKBF scans only from there to END:FILTER.
    // read_filter has already found the line, so the result is not needed.
    find_in_block("FILTER", line);
    std::int32_t count = 0;
    while (ZOEKBF(key, "END:FILTER")) {
        const BlockLine root = current_block_line();
        // The count is raised and tested before storing, so the index never exceeds
        // MAX_FILTER_ROOTS.
        if (++count > MAX_FILTER_ROOTS)
            block_error(b, nullptr,
                        {" ", "The number of " + std::string(key) + " directives exceeds the",
                         "number that may be used: " + std::to_string(MAX_FILTER_ROOTS), " ", "Please correct", "   or",
                         "WARN the administrator to enlarge the array."});
        // Reads the line's complex value into slot count, each part bounded by plus or minus
        // 1.0E10.
        TESTED_COMPLEX_VALUE(PROGRAM_ID, root.text, -ROOT_BOUND, ROOT_BOUND, roots(count, b));
        // The servo response is divided by each of its roots.
        if (roots(count, b) == std::complex<float>(0.0f, 0.0f))
            block_error(b, &root, {" ", "A " + std::string(key) + " of (0,0) is not allowed:",
                                   "the servo response is divided by every root."});
    }
    return count;
}

}  // namespace

void read_hinge(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    // Cleared first, so only a numeric HINGE value sets it.
    d.hinged(b) = false;
    BlockLine line;
    if (!find_in_block("HINGE", line))
        block_error(b, nullptr, {" ", "Error found in:", board_line(b), " ", "There must be a HINGE directive."});
    const Field f = line.field(2);
    if (!f.given()) block_error(b, &line, {" ", "The HINGE directive has no parameter."});
    // With depth 0.8: HINGE,0.3 is kept, HINGE,0.8 and HINGE,1.0 are refused, and HINGE,-0.5 is
    // kept.
    if (YTYPE(f.text.view(), f.length, "R4")) {
        float level = 0.0f;
        UNFORM(f.text.view(), f.length, 1, "R4", level, ",");
        d.hinged(b) = true;
        d.hinge_level(b) = level;
        // A hinge below the floor is a flap whose whole water column moves: it stays accepted.
        if (DIRECTIVE_DATA.depth < level)
            block_error(b, &line, {" ", "The water depth is such that it is below the hinge position."});
        // At the water surface the flap moves no water, and the transfer divides by the depth below
        // the hinge.
        if (DIRECTIVE_DATA.depth == level)
            block_error(b, &line, {" ", "The hinge position is at the water surface:", "the flap would move no water."});
    } else if (f == "NO") {
        // HINGE,NO leaves hinged false and marks the level as not given.
        d.hinge_level(b) = NOT_GIVEN;
    } else {
        block_error(b, &line, {" ", "The HINGE directive must have NO when", "it is not a value."});
    }
}

void read_driving_type(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    BlockLine line;
    if (!find_in_block("DRIVING-TYPE", line)) {
        // DRIVING-TYPE is optional; without it the board takes DEFAULT_DRIVE_TYPE.
        d.drive_type(b) = DEFAULT_DRIVE_TYPE;
        return;
    }
    const Field kind = line.field(2);
    if (!kind.given())
        block_error(b, nullptr, {" ", "Error found in:", board_line(b), " ", "When the directive DRIVING-TYPE is given",
                                 "there must be a second parameter,", "and it must be POSITION or ANGLE."});
    if (kind == "POSITION") {
        d.drive_type(b) = "POSITION";
        // Field 3 is read from the whole line. A result above MARKER_MAGNITUDE means the preset
        // was left, that is, no value.
        float level = NOT_SET;
        UNFORM(line.text, line.length, 3, "R4", level, ",");
        if (level > MARKER_MAGNITUDE)
            block_error(b, &line, {" ", "Error: POSITION must have a value when it is given."});
        if (level < 0.0f)
            block_error(b, &line, {" ", "Error: POSITION must have a positive value when it is given."});
        // At the hinge itself the lever is zero and every set-point would be 0.
        if (level <= d.hinge_level(b))
            block_error(b, &line, {" ", "Error: POSITION must have a value that", "is above the hinge position."});
        d.drive_level(b) = level;
    } else if (kind == "ANGLE") {
        const Field unit = line.field(3);
        if (!unit.given()) {
            // ANGLE without a unit falls back to DEFAULT_DRIVE_TYPE.
            d.drive_type(b) = DEFAULT_DRIVE_TYPE;
        } else if (unit == "DEGREE" || unit == "RADIAN") {
            // Stored as "ANGLE,DEGREE" or "ANGLE,RADIAN".
            d.drive_type(b) = "ANGLE," + std::string(unit.used());
        } else {
            block_error(b, nullptr,
                        {" ", "Error found in:", board_line(b), " ", "When the directive DRIVING-TYPE has an ANGLE type",
                         "the parameter  DEGREE or RADIAN must be given in the", "directive."});
        }
    } else {
        block_error(b, nullptr, {" ", "Error found in:", board_line(b), " ", "When the directive DRIVING-TYPE is given",
                                 "the second parameter  must be POSITION or ANGLE."});
    }
}

void read_deflection(std::int32_t b) {
    BlockLine line;
    if (!find_in_block("DEFLECTION", line))
        block_error(b, nullptr,
                    {" ", "Error found in:", board_line(b), " ", "The DEFLECTION directive is obliged.", "Please correct."});
    const float deflection = real_parameter(b, line, "DEFLECTION");
    BOARD_DATA.deflection(b) = deflection;
    // Zero or negative values are stored and only warned about.
    if (deflection <= 0.0f)
        block_warning(b, line, {"The DEFLECTION is not above 0:", "every set-point will count as beyond it.", " ",
                                "The program does not stop."});
}

void read_minimum_angle(std::int32_t b) {
    // Preset so a missing line leaves the default.
    BOARD_DATA.minimum_angle(b) = DEFAULT_MINIMUM_ANGLE;
    BlockLine line;
    if (!find_in_block("MINIMUM-ANGLE", line)) return;
    const float angle = real_parameter(b, line, "MINIMUM-ANGLE");
    BOARD_DATA.minimum_angle(b) = angle;
    // Stored before the test; 0 and 15 themselves are accepted.
    if (angle < 0.0f || angle > MAX_MINIMUM_ANGLE)
        block_error(b, &line, {" ", "The parameter in the MINIMUM-ANGLE directive ", "must be between 0 an 15."});
}

void read_max_frequency(std::int32_t b) {
    BOARD_DATA.max_frequency(b) = DEFAULT_MAX_FREQUENCY;
    BlockLine line;
    if (!find_in_block("MAX-FREQUENCY", line)) return;
    const float frequency = real_parameter(b, line, "MAX-FREQUENCY");
    if (frequency <= 0.0f)
        block_error(b, &line, {" ", "The parameter in the MAX-FREQUENCY directive ", "must be >0."});
    // Kept divided by the facility's frequency divisor; for example, 4.0 with a divisor of 2 is
    // stored as 2.0.
    BOARD_DATA.max_frequency(b) = frequency / FACILITY_DATA.frequency_divisor;
}

void read_filter(std::int32_t b) {
    BoardData& d = BOARD_DATA;
    // Preset so a board without a FILTER block has no roots and the default gain.
    d.zero_count(b) = 0;
    d.pole_count(b) = 0;
    d.filter_gain(b) = DEFAULT_FILTER_GAIN;
    BlockLine line;
    if (!find_in_block("FILTER", line)) return;
    // END:FILTER must come before END:WAVEBOARD, or the root scans would run past the filter.
    if (!ZOEKBF("END:FILTER", "END:WAVEBOARD"))
        block_error(b, nullptr, {" ", "Error found in:", board_line(b), " ", "A FILTER-block has no END:FILTER directive."});

    // Zeros and poles are scanned separately, each from the FILTER line.
    d.zero_count(b) = read_roots(b, "ZERO", d.zeros);
    d.pole_count(b) = read_roots(b, "POLE", d.poles);

    // Back to the FILTER line again so KDC is looked for within the filter only.
    find_in_block("FILTER", line);
    if (!ZOEKBF("KDC", "END:FILTER")) return;
    const BlockLine kdc = current_block_line();
    float gain = DEFAULT_FILTER_GAIN;
    std::int32_t unused = 0;
    // The second output of TESTED_VALUE is not needed here.
    TESTED_VALUE(PROGRAM_ID, kdc.text, "R4", -GAIN_BOUND, GAIN_BOUND, gain, unused);
    // The signal is divided by the servo response, and so by its gain.
    if (gain == 0.0f)
        block_error(b, &kdc, {" ", "The gain KDC must not be 0:", "the signal is divided by the servo response."});
    d.filter_gain(b) = gain;
}

}  // namespace ruvo::facility
