/*
 * Counts the value sets of the DENSITY, DIRECTION and PHASE tables of the WAVETYPE block, whether
 * they are written in the block or in a file that a FILE directive names, and tests every value on
 * the way. Each entry point picks a Layout, which holds the set size and the bounds of each place.
 * It hands every line to HANDLE_VALUES_LINE, which splits it into fields, tests each with
 * TEST_VALUE_STRING and closes a set when its count reaches the size. The counts carry from line
 * to line, so a set may span lines; CHECK_SETS_OK then refuses a last set left open. Block counts
 * walk READER_DATA.current_line onward from the start line. File counts store the opened unit in
 * VALUE_SET_DATA and do not close it.
 */
#include "driver/value_sets.hpp"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/density_random.hpp"
#include "driver/named_files.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

constexpr float NO_UPPER_BOUND = 1.0E10f;
constexpr float DEGREES_FULL_CIRCLE = 360.0f;

// The size of a set and the bounds of each of its places.
struct Layout {
    // Values per set: from 1 to 3 in the layouts below.
    std::int32_t tuple = 0;
    // Row 1 holds the lowest and row 2 the highest accepted value of each place (columns 1 to 3);
    // a place that a layout does not set stays 0 to 0.
    FArray2<float> bounds{2, 3, 0.0f};
    void place(std::int32_t k, float low, float high) {
        bounds(1, k) = low;
        bounds(2, k) = high;
    }
};

// Density sets: [frequency,] density [,phase], by the settings of the DENSITY line in force.
Layout density_layout() {
    const ValueSetData& v = VALUE_SET_DATA;
    Layout lay;
    lay.tuple = 3;
    lay.place(1, 0.0f, NO_UPPER_BOUND);
    lay.place(2, 0.0f, NO_UPPER_BOUND);
    // Example: DF with DEGREE phases gives 2 places, density then phase in 0 to 360; DF with SEED
    // gives 1, density alone; with neither, there are 3 places: frequency, density and phase.
    if (v.sampling_kind == "DF") lay.tuple = 2;
    if (v.phase_kind == "SEED") {
        lay.tuple -= 1;
    } else {
        // The phase bound goes on the last place: RADIAN allows 0 to two pi, and any other word
        // allows 0 to 360.
        lay.place(lay.tuple, 0.0f, v.phase_kind == "RADIAN" ? CONSTANTS.two_pi : DEGREES_FULL_CIRCLE);
    }
    return lay;
}

// Direction sets: frequency, direction; the jump marker 1.0E10 lies within the bound.
Layout direction_layout() {
    Layout lay;
    lay.tuple = 2;
    lay.place(1, 0.0f, NO_UPPER_BOUND);
    lay.place(2, 0.0f, NO_UPPER_BOUND);
    return lay;
}

// Phase sets: frequency, phase in 0 to 360, whatever the unit word of the start line.
Layout phase_layout() {
    Layout lay;
    lay.tuple = 2;
    lay.place(1, 0.0f, NO_UPPER_BOUND);
    lay.place(2, 0.0f, DEGREES_FULL_CIRCLE);
    return lay;
}

// Cut to CHARL(text) characters, the text as messages show it.
std::string used(std::string_view text) { return std::string(text.substr(0, static_cast<std::size_t>(CHARL(text)))); }


// The value lines of a block from the line after the current one up to END:KIND.
void count_block_lines(std::string_view kind, const Layout& lay, std::string_view text, std::int32_t& sets,
                       std::int32_t& values) {
    ReaderData& r = READER_DATA;
    const std::string end = "END:" + std::string(kind);
    sets = 0;
    values = 0;
    // The caller has made sure that the END line follows; the end of the buffer ends the walk too.
    while (r.current_line >= 0 && r.current_line < std::min(r.block_line_count, MAX_BLOCK_LINES)) {
        // Stepped before the read, so the walk starts on the line after the start line and leaves
        // current_line on the END line.
        ++r.current_line;
        const std::string_view block_line = block_line_text(r.current_line);
        // The END line is matched by keyword only and never passed to HANDLE_VALUES_LINE.
        if (LINE_KEYWORD(block_line) == end) break;
        HANDLE_VALUES_LINE(block_line, lay.tuple, sets, values, lay.bounds, text);
    }
}

// The next data line of a density or direction file into TEXT, its keyword (as every reader finds a
// line's keyword) into KEYWORD; FALSE at its end. A density file is read again, line by line in the
// same 80 characters, for its values: a line with more behind them stops the run, as a value there
// would be lost.
bool next_file_line(std::int32_t unit, FixedText<VALUE_FILE_LINE_LENGTH>& text, std::string& keyword,
                    bool density = false) {
    std::int32_t n = 0;
    // Direction files are read without the line-length test.
    if (!density) return PLEZEN(unit, text.span(), n, nullptr, &keyword);
    bool cut = false;
    const bool have = PLEZEN(unit, text.span(), n, &cut, &keyword);
    if (have && cut)
        FATAL_MESSAGE({" ", "File " + used(VALUE_SET_DATA.density_file_name.view()),
                       "has a line longer than " + std::to_string(VALUE_FILE_LINE_LENGTH) + " characters:",
                       "   " + std::string(text.used()),
                       "What stands behind its first " + std::to_string(VALUE_FILE_LINE_LENGTH) + " characters",
                       "would be lost.", " ", "Please correct."});
    return have;
}

[[noreturn]] void no_lines_with_values(std::string_view file_name) {
    FATAL_MESSAGE({" ", "File " + used(file_name), "has no lines with values.", " "});
}

}  // namespace

void GET_NUMBER_FROM_BLOCK(std::string_view kind) {
    // Any kind other than DENSITY is counted with the direction layout.
    const bool density = kind == "DENSITY";
    const Layout lay = density ? density_layout() : direction_layout();
    const std::string text = "In the values sets in the " + std::string(kind) + "-block";
    std::int32_t sets = 0;
    std::int32_t values = 0;
    count_block_lines(kind, lay, text, sets, values);
    CHECK_SETS_OK(lay.tuple, sets, values, kind, " ");
    // CHECK_SETS_OK only refuses a partial set, so a block with no value lines at all passes it
    // and is stopped here.
    if (sets == 0) FATAL_MESSAGE({" ", "The " + std::string(kind) + "-block has not any", "complete set.", " "});
    if (density)
        VALUE_SET_DATA.density_sets = sets;
    else
        VALUE_SET_DATA.direction_sets = sets;
}

void GET_NUMBER_FROM_FILE(std::string_view line_in, std::string_view kind) {
    ValueSetData& v = VALUE_SET_DATA;
    const bool density = kind == "DENSITY";
    const std::string file_line = used(line_in);

    const FixedText<VALUE_TABLE_NAME_LENGTH> name(VALUE_TABLE_NAME_OF(file_line, kind));
    if (name.length() == 0)
        FATAL_MESSAGE({" ", "The FILE-directive in the " + std::string(kind) + "-block", "has no parameter.", " ",
             "Please correct."});
    // The unit is not closed here: it is kept in density_unit or direction_unit for later reads.
    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    // A missing file gets its own message; any other open error shows its reason.
    if (const std::int32_t error = OPEN_EXISTING(name.used(), unit); error == ENOENT)
        FATAL_MESSAGE({" ", "Directive:", "     " + file_line, "The FILE-directive in the " + std::string(kind) + "-block",
             "gives a filedescriptor but", "the file is not found.", " ", "Please correct."});
    else if (error != 0)
        FATAL_MESSAGE({" ", "Directive:", "     " + file_line,
                       "The FILE-directive in the " + std::string(kind) + "-block", "gives a filedescriptor but",
                       "the file cannot be opened:", "   " + OPEN_FAILURE_REASON(error, name.used()), " ", "Please correct."});
    // The tables of a bimodal sea are the run's own, written from the bimodal seas file.
    if (!WAVETYPE_DATA.bimodal) NOTE_INPUT_FILE(unit, name.used(), density ? "density file" : "direction file");

    FixedText<VALUE_FILE_LINE_LENGTH> text;
    std::string keyword;
    bool have = false;
    Layout lay;
    std::string description;
    if (density) {
        v.density_file_name = name.view();
        v.density_unit = unit;
        UNITS().rewind(unit);
        if (!next_file_line(unit, text, keyword, true))
            FATAL_MESSAGE({" ", "File " + used(v.density_file_name.view()), "has not any line.", " "});
        // At most two header lines, RANDOM and DENSITY in either order.
        CASEF(text.span());
        // The first line is a header only when its keyword is RANDOM or DENSITY; any other line
        // becomes the first value line (have is true) and goes to the count.
        const std::string first = keyword;
        if (first == "RANDOM" || first == "DENSITY") {
            const bool random_first = first == "RANDOM";
            if (random_first)
                RANDOM_SPECTRUM(text.view());
            else
                DENSITY(text.view());
            have = next_file_line(unit, text, keyword, true);
            if (have) {
                CASEF(text.span());
                // A second line with the other header is read as such; any other keyword leaves
                // the line in TEXT for the count.
                if (keyword == (random_first ? "DENSITY" : "RANDOM")) {
                    if (random_first)
                        DENSITY(text.view());
                    else
                        RANDOM_SPECTRUM(text.view());
                    have = next_file_line(unit, text, keyword, true);
                }
            }
        } else {
            have = true;
        }
        // A file holding only header lines is refused.
        if (!have) no_lines_with_values(v.density_file_name.view());
        lay = density_layout();
        description = "In the values sets in the DENSITY file";
    } else {
        v.direction_file_name = name.view();
        v.direction_unit = unit;
        UNITS().rewind(unit);
        have = next_file_line(unit, text, keyword);
        if (!have) no_lines_with_values(v.direction_file_name.view());
        lay = direction_layout();
        description = "In the values sets in the DIRECTION file";
    }

    std::int32_t sets = 0;
    std::int32_t values = 0;
    // Each pass reads one line ahead. In a density file the END:DENSITY keyword ends the count
    // before that line is handled; a direction file is counted to its end.
    while (have) {
        HANDLE_VALUES_LINE(text.view(), lay.tuple, sets, values, lay.bounds, description);
        have = next_file_line(unit, text, keyword, density);
        if (have && density) {
            CASEF(text.span());
            if (keyword == "END:DENSITY") break;
        }
    }
    // The directive line, not a block name, opens the message about a partial set.
    CHECK_SETS_OK(lay.tuple, sets, values, "FILE", file_line);
    if (density)
        v.density_sets = sets;
    else
        v.direction_sets = sets;
}

void GET_NUMBER_PHASE() {
    const Layout lay = phase_layout();
    std::int32_t sets = 0;
    std::int32_t values = 0;
    count_block_lines("PHASE", lay, "In the values sets in the PHASE-block", sets, values);
    CHECK_SETS_OK(lay.tuple, sets, values, "PHASE", " ");
    if (sets == 0) FATAL_MESSAGE({" ", "The PHASE block has not any", "complete set.", " "});
    VALUE_SET_DATA.phase_sets = sets;
}

void HANDLE_VALUES_LINE(std::string_view value_line, std::int32_t tuple, std::int32_t& sets, std::int32_t& values,
                        const FArray2<float>& bounds, std::string_view text) {
    ValueSetWork& work = VALUE_SET_WORK;
    // The debug text is cleared only on the first call for a table, when both counts are still 0.
    if (DEBUG_DATA.report && sets == 0 && values == 0) {
        work.collected.clear();
        work.collected_length = 0;
        DEBUG_RECORD("");
        DEBUG_RECORD("========");
    }

    const std::int32_t nchars = CHARL(value_line);
    FixedText<5> mode("START");
    FixedText<VALUE_FIELD_LENGTH> field;
    std::int32_t n = -1;
    // sets and values come in by reference from the lines before, so a set may start on one line
    // and end on the next.
    while (NEXT_PARAMETER(mode.span(), value_line, nchars, field.span(), n)) {
        const std::string_view value = field.sub(1, n);
        if (!YTYPE(value, n, "R4"))
            FATAL_MESSAGE({" ", "Error in:", " ", "   " + used(value_line), " ", "Found a parameter which is not a value."});

        ++values;
        // A set never holds more values than BOUNDS has places.
        const auto place = static_cast<std::int32_t>(std::min<std::ptrdiff_t>(values, bounds.cols()));
        // The value's position in its set picks the bounds column; its index, values, also appears
        // in the error message.
        TEST_VALUE_STRING(value, values, {bounds(1, place), bounds(2, place)}, text);

        // Rebuilt on each value: the values of the open set so far, comma-joined, with the stored
        // length capped at COLLECTED_SET_LENGTH.
        std::string joined(work.collected.sub(1, work.collected_length));
        if (!joined.empty()) joined += ',';
        joined += value;
        work.collected = joined;
        work.collected_length = std::min<std::int32_t>(static_cast<std::int32_t>(joined.size()), COLLECTED_SET_LENGTH);

        if (values >= tuple) {
            // The sets size work arrays: a table longer than the program handles is refused as
            // soon as it shows.
            if (sets >= MAX_VALUE_SETS)
                FATAL_MESSAGE({" ", std::string(text), "there are more sets than the program",
                     "can handle: at most " + std::to_string(MAX_VALUE_SETS) + ".", " ",
                     "Please use a shorter table."});
            // The limit is tested before the increment, so at most MAX_VALUE_SETS sets are
            // counted.
            ++sets;
            values = 0;
            if (DEBUG_DATA.report)
                DEBUG_RECORD("Set nr=" + std::to_string(sets) + ": " +
                             std::string(work.collected.sub(1, work.collected_length)));
            work.collected.clear();
            work.collected_length = 0;
        }
    }
}

void TEST_VALUE_STRING(std::string_view field, std::int32_t k, const std::array<float, 2>& bounds,
                       std::string_view text) {
    const std::string shown = used(field);
    float value = 0.0f;
    // The field is read as R4 and both bounds are inclusive; on failure the message shows the
    // range from bound_lines and the value's place K in the tuple.
    UNFORM(shown, static_cast<std::int32_t>(shown.size()), 1, "R4", value, ",");
    const float low = bounds[0];
    const float high = bounds[1];
    // A NaN fails both comparisons and is refused.
    if (value >= low && value <= high) return;

    std::vector<std::string> lines{" ", std::string(text), "Value " + shown + " is not correct", " "};
    const std::vector<std::string> range = bound_lines(low, high, "R4", static_cast<double>(value));
    lines.insert(lines.end(), range.begin(), range.end());
    lines.insert(lines.end(), {" ", "It is number " + std::to_string(k) + " in a tuple"});
    FATAL_MESSAGE(lines);
}

bool CHECK_SETS_OK(std::int32_t tuple, std::int32_t sets, std::int32_t values, std::string_view kind,
                   std::string_view text) {
    // A count of 0 means the last set closed. Any other count is a partial set and stops the run,
    // so the function only ever returns true.
    if (values <= 0) return true;
    // For kind FILE the directive line in TEXT opens the message in place of the block name.
    const std::string opening = kind == "FILE" ? used(text) : "The " + std::string(kind) + "-block";
    FATAL_MESSAGE({" ", opening, "has a not complete set.", " ", "Each set has " + std::to_string(tuple) + " values but",
         "the last set has only " + std::to_string(values) + " value(s),", "which is not enough.", " ",
         "The number of complete sets is " + std::to_string(sets) + ".", " "});
}

}  // namespace ruvo
