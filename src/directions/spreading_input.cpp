/*
 * Reads the spreading of a short-crested sea into SPREADING_DATA and decides which boards take
 * part. GET_SPREADING sets defaults (COS-M, parameter 2, main angle 0, borders -90 to 90,
 * SINGLE-FREQUENCY, seed 100) and lets the SPREADING, ANGLE and ALLOCATION directives override
 * them. With the USER method, INIT_USER_SPREADING also opens the spreading file and fills the
 * caller's parameter arrays. Once the borders are found to be ordered, CHECK_SPREADING switches
 * off boards whose range misses the wanted range. ASSIGN_DIRECTION then gives each board its
 * angle.
 */
#include "directions/spreading_input.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_tools.hpp"
#include "directions/ranges.hpp"
#include "driver/named_files.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// Stands for no upper limit in the range tests of NORMAL and USER.
constexpr float NO_UPPER_BOUND = 1.0E10f;

// A spreading function as the SPREADING directive names it.
struct Method {
    std::string_view word;
    // Half-width in degrees of the function's range around the main angle, copied to angle_range;
    // the cumulative table spans from minus to plus this value.
    float angle_range;
    // The parameter kept when the directive has no parameter_name field.
    float default_parameter;
    // Name of the field (S, M, SIGMA or U) that carries the parameter.
    std::string_view parameter_name;
    bool zero_allowed;      // 0 is allowed below the smallest value
    // min_parameter is the smallest non-zero value accepted and max_parameter the largest.
    float min_parameter;
    float max_parameter;
};

// The parameters that the table can integrate (spreading_input.hpp); SIGMA is never 0.
constexpr std::array<Method, 4> METHODS = {{
    {"COS-2S", 180.0f, 1.0f, "S", true, MIN_COS2S_PARAMETER, MAX_COS2S_PARAMETER},
    {"COS-M", 90.0f, 2.0f, "M", true, MIN_COSM_PARAMETER, MAX_COSM_PARAMETER},
    {"NORMAL", 180.0f, 90.0f, "SIGMA", false, MIN_NORMAL_SIGMA, NO_UPPER_BOUND},
    {"USER", 180.0f, 0.0f, "U", true, 0.0f, NO_UPPER_BOUND},
}};

// The box of a directive: a blank, "Directive:", the line, a blank, TEXTS, a blank, "Please
// correct".
[[noreturn]] void refuse(const std::string& directive, std::initializer_list<std::string_view> texts) {
    std::vector<std::string> lines{" ", "Directive:", "    " + directive, " "};
    lines.insert(lines.end(), texts.begin(), texts.end());
    lines.insert(lines.end(), {" ", "Please correct"});
    FATAL_MESSAGE(lines);
}

// Field NAME=value of LINE, taken whole; FALSE when the line has none.
bool named_field(const std::string& text, std::string_view name, FixedText<NAMED_FIELD_LENGTH>& field) {
    std::int32_t position = 0;
    // PAR_POSITION finds which field holds NAME; without it the caller's value stays untouched.
    if (!PAR_POSITION(name, text, position)) return false;
    std::int32_t length = 0;
    PARAM(text, static_cast<std::int32_t>(text.size()), position, field.span(), length, ",=");
    return true;
}

// The value of the field NAME=value of LINE, tested against MIN and MAX; VALUE stays without the
// field.
void tested_real(const std::string& text, std::string_view name, float min, float max, float& value) {
    FixedText<NAMED_FIELD_LENGTH> field;
    if (!named_field(text, name, field)) return;
    std::int32_t unused = 0;
    TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, text, field.used(), "R4", min, max, value, unused);
}

// As tested_real, but the field is read as an integer (I4) into VALUE; the limits are still passed
// as floats.
void tested_integer(const std::string& text, std::string_view name, float min, float max, std::int32_t& value) {
    FixedText<NAMED_FIELD_LENGTH> field;
    if (!named_field(text, name, field)) return;
    float unused = 0.0f;
    TESTED_VALUE_IN_PARAMETER(PROGRAM_ID, text, field.used(), "I4", min, max, unused, value);
}

// The named field NAME stands in field 2 of LINE.
bool in_field_two(const std::string& text, std::string_view name) {
    std::int32_t position = 0;
    return PAR_POSITION(name, text, position) && position == 2;
}

// Without a SPREADING directive the defaults of GET_SPREADING stay. Otherwise METHOD must name one
// of the four entries of METHODS, whose angle range and default parameter replace the current ones
// before the named parameter is read; the borders are not touched here.
void spreading_directive(FArray1<float>& parameters, FArray1<FixedText<20>>& names, std::int32_t n) {
    SpreadingData& s = SPREADING_DATA;
    if (!find_from_top("SPREADING")) return;
    // The line is kept: INIT_USER_SPREADING searches the block again.
    const std::string text(found_block_line());
    FixedText<NAMED_FIELD_LENGTH> word;
    std::int32_t length = 0;
    // A missing METHOD field and an empty one stop the run with different texts.
    if (!SPREADING_METHOD_FIELD(text, word, length))
        refuse(text, {"has no METHOD parameter.", " ", "It must be given when the directive is used."});
    if (length <= 0) refuse(text, {"The METHOD parameter has no name."});
    const Method* method = nullptr;
    // The four words differ, so at most one entry matches; a shortened word such as COS matches
    // none and is refused.
    for (const Method& m : METHODS)
        if (word.sub(1, length) == m.word) method = &m;
    if (method == nullptr) refuse(text, {"The method must be COS-2S, COS-M, NORMAL or USER."});
    // Each method reads its own parameter.
    READ_AS(text, method->word);

    s.spreading_method = method->word;
    s.angle_range = method->angle_range;
    s.spreading_parameter = method->default_parameter;
    // USER reads its file and parameter lines before its own parameter U, whose default is 0.
    if (method->word == "USER") INIT_USER_SPREADING(parameters, names, n);
    // 0, where allowed, passes the first test; a value between 0 and the smallest one meets the
    // range message of the second.
    const float low = method->zero_allowed ? 0.0f : method->min_parameter;
    tested_real(text, method->parameter_name, low, method->max_parameter, s.spreading_parameter);
    // Example: COS-2S with S=0.3 passes the first test (0 to 1.0E6) and is then read again against
    // 0.5 to 1.0E6, which stops it; S=0 skips the second test. For NORMAL the first test already
    // starts at 0.01, and USER's minimum is 0, so for neither can the second test apply.
    if (s.spreading_parameter != 0.0f && s.spreading_parameter < method->min_parameter)
        tested_real(text, method->parameter_name, method->min_parameter, method->max_parameter, s.spreading_parameter);
}

// SPREADING=value narrows the angle range and centres both borders on it; LOW and HIGH, read
// afterwards, replace single borders and are tested against the possibly narrowed range. Example
// with COS-M (range 90): SPREADING=30 gives -30 to 30, and LOW=-10 then gives -10 to 30.
void angle_directive() {
    SpreadingData& s = SPREADING_DATA;
    if (!find_from_top("ANGLE")) return;
    const std::string text(found_block_line());
    // Only a short-crested sea with spreading reads the spread and the borders.
    READ_AS(text, "SPREADING");
    // The main angle is read from field 2, within 0 to dir::FULL_CIRCLE, unless field 2 is one of
    // the named fields SPREADING, LOW or HIGH; in that case the main angle stays as it was.
    if (!in_field_two(text, "SPREADING") && !in_field_two(text, "LOW") && !in_field_two(text, "HIGH")) {
        std::int32_t unused = 0;
        TESTED_VALUE(PROGRAM_ID, text, "R4", 0.0f, dir::FULL_CIRCLE, s.propagation_angle(1), unused);
    }
    FixedText<NAMED_FIELD_LENGTH> field;
    if (named_field(text, "SPREADING", field)) {
        // The new range may not exceed the method's own range, which is already in angle_range.
        tested_real(text, "SPREADING", 0.0f, s.angle_range, s.angle_range);
        s.high_border = s.angle_range;
        s.low_border = -s.angle_range;
    }
    tested_real(text, "LOW", -s.angle_range, s.angle_range, s.low_border);
    tested_real(text, "HIGH", -s.angle_range, s.angle_range, s.high_border);
}

// Field 2 is required. It is SINGLE-FREQUENCY, or NARROW-BAND with an optional M (default
// NARROW_BAND_DEFAULT_COUNT, from 1 to MAX_NARROW_BAND_COUNT), or SEED=value alone, which keeps
// the current allocation.
void allocation_directive() {
    SpreadingData& s = SPREADING_DATA;
    if (!find_from_top("ALLOCATION")) return;
    const std::string text(found_block_line());
    FixedText<NAMED_FIELD_LENGTH> field;
    std::int32_t length = 0;
    PARAM(text, static_cast<std::int32_t>(text.size()), 2, field.span(), length, ",=");
    if (length <= 0)
        refuse(text, {"It has no parameter in the parameter field", "following the directive.", "It is required."});
    const std::string_view word = field.sub(1, length);
    if (word == "SINGLE-FREQUENCY") {
        s.allocation = word;
    } else if (word == "NARROW-BAND") {
        READ_AS(text, "NARROW-BAND");
        s.allocation = word;
        s.direction_count = NARROW_BAND_DEFAULT_COUNT;
        tested_integer(text, "M", 1.0f, MAX_NARROW_BAND_COUNT, s.direction_count);
    } else if (!in_field_two(text, "SEED")) {
        refuse(text, {"The second parameter must be NARROW-BAND or", "SINGLE-FREQUENCY when filled.", " ",
                      "Also allowed is the \"SEED=value\" parameter."});
    }
    // SEED may follow either allocation word; it is tested from 1 to MAX_SPREADING_SEED and
    // otherwise keeps its current value.
    tested_integer(text, "SEED", 1.0f, MAX_SPREADING_SEED, s.spreading_seed);
}

// Printed only with DEBUG_DATA.report; LOW and HIGH are the absolute borders, and the band width
// is shown only for NARROW-BAND.
void debug_report(float low, float high) {
    const SpreadingData& s = SPREADING_DATA;
    if (!DEBUG_DATA.report) return;
    dir::debug(" SPREADING information");
    dir::debug(" =====================");
    dir::debug(" ");
    dir::debug(" Function       : " + std::string(s.spreading_method.view()));
    dir::debug(" Parameter value: " + fmt_free(s.spreading_parameter));
    dir::debug(" Main angle     : " + fmt_free(s.propagation_angle(1)));
    dir::debug(" Angle range    : " + fmt_free(s.angle_range));
    dir::debug(" Low border     : " + fmt_free(low));
    dir::debug(" High border    : " + fmt_free(high));
    dir::debug(" Allocation type: " + s.allocation.str());
    if (s.allocation == "NARROW-BAND") dir::debug(" Band width     : " + fmt_free(s.direction_count));
    dir::debug(" Random seed    : " + fmt_free(s.spreading_seed));
}

}  // namespace

void absolute_borders(float& low, float& high) {
    const SpreadingData& s = SPREADING_DATA;
    // Example: main angle 350 with borders -30 and 30 gives 320 and 380, which into_circle turns
    // into 20, so low may come out numerically above high.
    low = dir::into_circle(s.propagation_angle(1) + s.low_border);
    high = dir::into_circle(s.propagation_angle(1) + s.high_border);
}

RangeList wanted_range() {
    float low = 0.0f;
    float high = 0.0f;
    absolute_borders(low, high);
    return range_list(low, high);
}

void GET_SPREADING(FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                   std::int32_t n) {
    SpreadingData& s = SPREADING_DATA;
    s.spreading_method = "COS-M";
    s.propagation_angle(1) = 0.0f;
    s.angle_range = 90.0f;
    s.low_border = -90.0f;
    s.high_border = 90.0f;
    s.spreading_parameter = 2.0f;
    s.allocation = "SINGLE-FREQUENCY";
    s.spreading_seed = 100;

    // The order matters: ANGLE tests SPREADING, LOW and HIGH against the angle_range that
    // SPREADING has just set. The borders keep -90 to 90 unless ANGLE changes them, even when the
    // method's range is 180.
    spreading_directive(USER_SPREADING_PARAMETERS, SPREADING_PARAMETER_NAMES, n);
    angle_directive();
    allocation_directive();

    float low = 0.0f;
    float high = 0.0f;
    absolute_borders(low, high);
    debug_report(low, high);
    // The test uses the borders relative to the main angle. LOW=20 with HIGH=10, or equal borders,
    // stop the run, while an absolute range across 0 degrees such as 320 to 20 passes; the message
    // shows the absolute values.
    if (!(s.low_border < s.high_border)) {
        FATAL_MESSAGE({" ", "As a result the lowest direction border is equal", "or higher than the highest border.",
                       "    low border : " + dir::fixed(low, 7, 3), "   high border : " + dir::fixed(high, 7, 3), " ",
                       "Please correct"});
    }
    // CHECK_SPREADING runs only after the borders are known to be ordered, since it builds the
    // wanted range from them.
    CHECK_SPREADING();

    // The stored board angles go in as starting values, and ASSIGN_DIRECTION's results are written
    // back to propagation_angle(b + 1); main_angle is a copy, so propagation_angle(1) is not
    // changed by the call.
    PerBoard<float> angles;
    angles(1) = s.propagation_angle(2);
    angles(2) = s.propagation_angle(3);
    float main_angle = s.propagation_angle(1);
    ASSIGN_DIRECTION(true, main_angle, angles);
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) s.propagation_angle(b + 1) = angles(b);
}

// SPREADING-FILE is optional, but when present it must name a file that opens. A missing file and
// other open errors give separate messages, the latter with the reason and the error number. The
// opened file is recorded by unit and name.
void INIT_USER_SPREADING(FArray1<float>& USER_SPREADING_PARAMETERS, FArray1<FixedText<20>>& SPREADING_PARAMETER_NAMES,
                         std::int32_t n) {
    SpreadingData& s = SPREADING_DATA;
    s.spreading_file_given = false;
    if (const NamedFile named = SPREADING_FILE_NAME(); named.line) {
        if (named.name.empty())
            FATAL_MESSAGE({" ", "The SPREADING-FILE directive has no file name.", "This is obliged.", " ",
                           "Please correct."});
        const std::string& file = named.name;
        const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
        const std::int32_t error = OPEN_EXISTING(file, unit);
        if (error == ENOENT)
            FATAL_MESSAGE({" ", "The file", "  " + file, "in the SPREADING-FILE directive", "does not exist.", " ",
                           "Please correct."});
        if (error != 0)
            FATAL_MESSAGE({" ", "The file", "  " + file, "in the SPREADING-FILE directive", "can not be opened.",
                           "   " + OPEN_FAILURE_REASON(error, file), " ", "Error number: " + fmt_I(error, 4, 4), " ",
                           "Please correct."});
        NOTE_INPUT_FILE(unit, file, "spreading file");
        s.spreading_file_unit = unit;
        s.spreading_file = file;
        s.spreading_file_given = true;
    }

    // Without sized parameters nothing is read. Otherwise the first count entries, with count
    // capped at the array length n, are reset to NOT_SET with blank names, so an index that no
    // line gives stays marked.
    if (VALUE_SET_DATA.spreading_parameters <= 0) return;
    const std::int32_t count = std::min<std::int32_t>(VALUE_SET_DATA.spreading_parameters, n);
    for (std::int32_t i = 1; i <= count; ++i) {
        USER_SPREADING_PARAMETERS(i) = NOT_SET;
        SPREADING_PARAMETER_NAMES(i).clear();
    }
    // restart is set before the loop so the search for SPREADING-PARAMETER lines starts again from
    // the beginning of the block.
    READER_DATA.restart = true;
    while (ZOEK("SPREADING-PARAMETER")) {
        const std::string text(found_block_line());
        READ_AS(text, "USER");
        const auto nchars = static_cast<std::int32_t>(text.size());
        std::int32_t index = 0;
        // Field 2 holds the index, field 3 the required real value and field 4 an optional name.
        UNFORM(text, nchars, 2, "I4", index, ",");
        FixedText<LINE_LENGTH> field;
        std::int32_t length = 0;
        PARAM(text, nchars, 3, field.span(), length, ",");
        if (length <= 0)
            FATAL_MESSAGE({" ", "Errors in reading the SPREADING-PARAMETER directive:",
                           "   A directive has an empty value field.", " ", "Please correct."});
        if (!YTYPE(field.view(), length, "R4"))
            FATAL_MESSAGE({" ", "Errors in reading the SPREADING-PARAMETER directive:",
                           "   A directive has no correct value.", " ", "Please correct."});
        // The sizing has tested every index; one outside the arrays has no place.
        if (index < 1 || index > count) continue;
        UNFORM(field.view(), length, 1, "R4", USER_SPREADING_PARAMETERS(index), ",");
        PARAM(text, nchars, 4, field.span(), length, ",");
        if (length > 0) SPREADING_PARAMETER_NAMES(index) = field.sub(1, length);
    }
}

// SET_AREA_TYPE sets the combined board ranges against the wanted range. Then each board that
// still generates is cleared of perpendicular_only and keeps generating unless area_type finds its
// own range AREA_OUTSIDE the wanted range; a board that is already off stays off.
void CHECK_SPREADING() {
    BoardData& d = BOARD_DATA;
    const RangeList possible = boards_range();
    const RangeList wanted = wanted_range();
    std::int32_t overlap = 0;
    std::int32_t area = 0;
    SET_AREA_TYPE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area, true);

    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        d.perpendicular_only(b) = false;
        d.generates(b) = area_type(board_range(b), wanted) != AREA_OUTSIDE;
    }
}

}  // namespace ruvo
