#include "directions/sidewall_method.hpp"

#include "driver/sidewall_names.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/output_files.hpp"
#include "Ruvogen/run_files.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/tested_values.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/sidewall_names.hpp"
#include "facility/geometry.hpp"
#include "facility/reading_tools.hpp"
#include "model/constants.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "numerics/interpolation.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::directive_field;
using facility::fatal_box;
using facility::Field;

namespace {

bool method_is(std::string_view word) { return SIDEWALL_DATA.method_word() == word; }

// ---- the method and the files of the run ------------------------------------------------------

// The method word of the DALRYMPLE directive; "NONE" without one.
void read_method() {
    SidewallData& s = SIDEWALL_DATA;
    s.method = "NONE";
    s.method_length = 4;
    const DalrympleWord dalrymple = DALRYMPLE_WORD();
    if (!dalrymple.line) return;
    const std::string& word = dalrymple.word;
    if (word.empty()) FATAL_MESSAGE({" ", "The DALRYMPLE command has no parameter.", "Please correct."});
    if (!(word == "CONTINUED" || word == "PREPARE" || word == "NONE"))
        FATAL_MESSAGE({" ", "Command line:", "   " + directive_text(), " ",
                       "The DALRYMPLE command has no correct parameter.", "It must be PREPARE, CONTINUED", "or NONE.",
                       "Please correct."});
    s.method = word;
    s.method_length = static_cast<std::int32_t>(word.size());
}


// The name of the wave-info file (PREPARE) or of the results file (CONTINUED); one that does not
// fit its 64 characters with its extension is refused by WAVE_INFO_FILE_NAME.
void read_file_name() {
    SidewallData& s = SIDEWALL_DATA;
    const NamedFile file = WAVE_INFO_FILE_NAME(method_is("PREPARE"));
    if (file.line && file.name.empty())
        FATAL_MESSAGE({" ", "The WAVE-INFO-FILE command has no parameter.", "Please correct."});
    s.wave_info_file = file.name;
}

// The results file of a CONTINUED run, kept open for the computation driver.
void open_results_file() {
    SidewallData& s = SIDEWALL_DATA;
    s.wave_info_unit = FREEFILE(FIRST_FREE_UNIT);
    if (const int error = facility::open_to_read(s.wave_info_unit, s.wave_info_file.str()); error == ENOENT)
        FATAL_MESSAGE({" ", "Request for a continued Dalrymple computation,",
                       "but the file " + s.wave_info_file.str() + " is not found.", " ", "Please correct."});
    else if (error != 0)
        FATAL_MESSAGE({" ", "Request for a continued Dalrymple computation,",
                       "but the file " + s.wave_info_file.str() + " cannot be opened:",
                       "   " + OPEN_FAILURE_REASON(error, s.wave_info_file.str()), " ", "Please correct."});
    NOTE_INPUT_FILE(s.wave_info_unit, s.wave_info_file.str(), "side-wall results file");
}

// ---- the section between the walls -------------------------------------------------------------

// Where the two walls meet the line of the board in use.
struct Section {
    std::int32_t board = 1;
    double crossing_x[MAX_WALLS] = {};
    double crossing_y[MAX_WALLS] = {};
    double along[MAX_WALLS] = {};    // position along the board from START, negative before it
    double shortest_wall = 0.0;      // from its crossing point to its END
};

// The crossing points, the positions along the board and the shorter wall.
Section section() {
    Section sec;
    sec.board = board_in_use();
    const PlaneLine& board = BOARD_DATA.line.column(sec.board);
    const double bx = double(board(3)) - board(1);
    const double by = double(board(4)) - board(2);
    const double length = std::hypot(bx, by);
    for (std::int32_t w = 1; w <= MAX_WALLS; ++w) {
        const PlaneLine& wall = WALL_DATA.line.column(w);
        float x = 0.0f;
        float y = 0.0f;
        CROSS(board, wall, x, y);
        const auto i = static_cast<std::size_t>(w - 1);
        sec.crossing_x[i] = x;
        sec.crossing_y[i] = y;
        sec.along[i] = length > 0.0 ? ((x - double(board(1))) * bx + (y - double(board(2))) * by) / length : 0.0;
        const double wall_length = std::hypot(double(wall(3)) - x, double(wall(4)) - y);
        sec.shortest_wall = w == 1 ? wall_length : std::min(sec.shortest_wall, wall_length);
    }
    return sec;
}

// DISTANCE-TO-REALISATION: at least 0 and at most the shorter wall.
void read_realisation_distance(const Section& sec) {
    SidewallData& s = SIDEWALL_DATA;
    s.distance_to_realisation = 0.0f;
    if (!find_directive(UNIT_DATA.command_unit, "DISTANCE-TO-REALISATION")) return;
    if (!directive_field(2).given())
        FATAL_MESSAGE({" ", "The DISTANCE-TO-REALISATION command has no parameter.", "Please correct."});
    float r = 0.0f;
    UNFORM(READER_DATA.line.view(), READER_DATA.line_length, 2, "R4", r, ",");
    if (r < 0.0f) FATAL_MESSAGE({" ", "The DISTANCE-TO-REALISATION command has a value < 0.", "Please correct."});
    if (double(r) > sec.shortest_wall + SIDEWALL_TOLERANCE)
        FATAL_MESSAGE({" ", "The DISTANCE-TO-REALISATION command has a distance",
                       "that is greater than the shortest reflection wall.",
                       "The maximum distance allowed is " + fmt_F(sec.shortest_wall, 7, 2), "Please correct."});
    s.distance_to_realisation = r;
}

// The segment border nearest to D, m: a multiple of the segment width W. Rounding to the nearest
// border keeps the tolerance the same on both sides of a border.
double nearest_border(double d, double w) { return std::round(d / w) * w; }

// The walls stand a whole number of segments apart.
void check_wall_distance(const Section& sec) {
    const double w = BOARD_DATA.segment_width(sec.board);
    const double distance = std::hypot(sec.crossing_x[0] - sec.crossing_x[1], sec.crossing_y[0] - sec.crossing_y[1]);
    if (distance < SIDEWALL_TOLERANCE)
        FATAL_MESSAGE({" ", "The two walls meet the line of the wave board", "at the same point.", "Please correct."});
    if (std::fabs(distance - nearest_border(distance, w)) > SIDEWALL_TOLERANCE)
        FATAL_MESSAGE({" ", "The distance between the two walls", "is not a multiple of the segment width.",
                       "Please correct."});
    SIDEWALL_DATA.wall_distance = static_cast<float>(distance);
}

// Each wall stands on a segment border of the board, from its START to its END.
void check_wall_positions(const Section& sec) {
    const double w = BOARD_DATA.segment_width(sec.board);
    const double end = BOARD_DATA.segment_count(sec.board) * w;
    for (double d : sec.along) {
        if (d < -SIDEWALL_TOLERANCE)
            FATAL_MESSAGE({" ", "A wall is positioned before", "the begin of the wave board.", "Please correct."});
        if (d > end + SIDEWALL_TOLERANCE)
            FATAL_MESSAGE({" ", "A wall is positioned too far", "beyond the end of the board.", "Please correct."});
        if (std::fabs(nearest_border(d, w) - d) <= SIDEWALL_TOLERANCE) continue;
        if (d >= 0.5 * w)
            FATAL_MESSAGE({" ", "A wall is not positioned at the transition", "point of two segments.",
                           "Please correct."});
        FATAL_MESSAGE({" ", "A wall is not positioned at the begin", "of the wave board.", "Please correct."});
    }
}

// ---- the head of the wave-info file ------------------------------------------------------------

// A value of the head in its columns (Fw.d); one that does not fit is refused before anything is
// written, for the computation outside the program would read the asterisks.
struct HeadValue {
    const char* name;
    float value;
    int w;
    int d;
};

std::string head_field(const HeadValue& v) { return fmt_F(v.value, v.w, v.d); }

void check_head_values(std::initializer_list<HeadValue> values) {
    for (const HeadValue& v : values) {
        if (head_field(v).find('*') == std::string::npos) continue;
        const std::string form = "F" + std::to_string(v.w) + "." + std::to_string(v.d);
        FATAL_MESSAGE({" ", "The value of " + std::string(v.name) + " does not fit", "its field in the wave-info file:",
                       "   " + fmt_F(v.value, 0, v.d) + " needs more than " + std::to_string(v.w) + " columns (" +
                           form + ").",
                       " ", "Please correct."});
    }
}

void write_head_line(std::string_view line) {
    const std::int32_t unit = SIDEWALL_DATA.wave_info_unit;
    if (UNITS().write_record(unit, line) != 0) OUTPUT_WRITE_FAILED(unit);
}

// The wave-info file, under a temporary name until the run ends normally.
void open_wave_info_file() {
    SidewallData& s = SIDEWALL_DATA;
    s.wave_info_unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.action = UnitAction::Write;
    const std::string name = s.wave_info_file.str();
    if (const int error = OPEN_OUTPUT_FILE(s.wave_info_unit, name, how, OldFile::REPLACE_OLD); error != 0)
        FATAL_MESSAGE({" ", "The wave-info file cannot be made:", "   " + name, "   " + CREATE_FAILURE_REASON(error),
                       " ", "Please correct."});
}

// ---- the modulation-factors and bottom files ---------------------------------------------------

// Where the wave-info file is to stand at the end of the run.
std::string wave_info_final_path() {
    for (const PendingOutput& p : OUTPUT_FILES.pending)
        if (p.unit == SIDEWALL_DATA.wave_info_unit) return p.final_path;
    return std::string();
}

// The file that the directive KEYWORD names, when the command file has that directive: the
// directive line goes into the wave-info file, and the file is opened on UNIT. FALSE when there is
// no directive, or when the file cannot be opened (a warning box: the wave-info file names it all
// the same, unchecked).
bool open_named_file(std::string_view keyword, const NamedFile& named, std::string_view no_name, std::string& name,
                     std::int32_t& unit) {
    if (!named.line) return false;
    if (named.name.empty()) FATAL_MESSAGE({" ", no_name, "Please correct."});
    write_head_line(LINE_AS_READ(directive_text()));
    name = named.name;
    unit = FREEFILE(FIRST_FREE_UNIT);
    const int error = facility::open_to_read(unit, name);
    if (error == 0) {
        NOTE_INPUT_FILE(unit, name, keyword == "BOTTOM-FILE" ? "bottom file" : "modulation-factors file");
        // The wave-info file replaces its old namesake at the end of the run: that file is no input.
        if (UNITS().unit_of(wave_info_final_path()) != unit) return true;
        FATAL_MESSAGE({" ", "The " + std::string(keyword) + " directive names the file", "   " + name,
                       "that the wave-info file of this run replaces.", "Please correct."});
    }
    WARNING_MESSAGE({" ", "WARNING", "The file " + name, "of the " + std::string(keyword) + " directive",
                     "cannot be opened: " + OPEN_FAILURE_REASON(error, name), "It is not checked, but the wave-info file",
                     "names it for the side-wall computation."});
    return false;
}

std::string file_title(const std::string& name, std::string_view what) {
    return "File: " + name + " (" + std::string(what) + ")";
}

// The modulation-factors file: distances s along the section in order, coefficients of which at
// least one exceeds 0.
void check_modulation_factors() {
    std::string name;
    std::int32_t unit = 0;
    if (!open_named_file("MODULATION-FACTORS", MODULATION_FACTORS_FILE_NAME(),
                         "The MODULATION-FACTORS command has no file name parameter.", name, unit))
        return;
    const std::string distance_title = file_title(name, "Distance s value");
    const std::string coefficient_title = file_title(name, "Coefficient value");
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    std::int32_t count = 0;
    float previous = 0.0f;
    float largest = 0.0f;
    std::int32_t ignored = 0;
    while (SLEZEN(unit, line.span(), length, ReaderMode::CHANGE)) {
        ++count;
        const std::string_view text = line.sub(1, length);
        float s = 0.0f;
        TEST_A_VALUE(PROGRAM_ID, text, 1, false, distance_title, "R4", 0.0f, SIDEWALL_DATA.wall_distance, s, ignored);
        if (count > 1 && s < previous)
            FATAL_MESSAGE({" ", "The MODULATION-FACTORS file is not sorted for s.", "Please correct."});
        previous = s;
        float coefficient = 0.0f;
        TEST_A_VALUE(PROGRAM_ID, text, 2, false, coefficient_title, "R4", 0.0f, SIDEWALL_VALUE_LIMIT, coefficient,
                     ignored);
        largest = std::max(largest, coefficient);
    }
    if (count == 0) FATAL_MESSAGE({" ", "The MODULATION-FACTORS file has not any values.", "Is this correct?"});
    if (!(largest > 0.0f))
        FATAL_MESSAGE({" ", "The MODULATION-FACTORS file has not any factor > 0.", "Is this correct?"});
    UNITS().close(unit);
}

// The bottom file: the bottom up to the realisation distance stays below the water level.
void check_bottom() {
    std::string name;
    std::int32_t unit = 0;
    if (!open_named_file("BOTTOM-FILE", BOTTOM_FILE_NAME(), "The BOTTOM-FILE command has no file name parameter.", name,
                         unit))
        return;
    const std::string title = file_title(name, "Distance value");
    const float r = SIDEWALL_DATA.distance_to_realisation;
    const float depth = DIRECTIVE_DATA.depth;
    // The points between which the bottom at R is interpolated: the last one before R (the bottom
    // at the board to begin with) and the first one at or beyond it.
    float xt[2] = {0.0f, 0.0f};
    float yt[2] = {0.0f, 0.0f};
    bool upper_found = false;
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    std::int32_t count = 0;
    float previous = 0.0f;
    std::int32_t ignored = 0;
    while (!upper_found && SLEZEN(unit, line.span(), length, ReaderMode::CHANGE)) {
        ++count;
        const std::string_view text = line.sub(1, length);
        float d = 0.0f;
        float h = 0.0f;
        TEST_A_VALUE(PROGRAM_ID, text, 1, false, title, "R4", 0.0f, SIDEWALL_VALUE_LIMIT, d, ignored);
        TEST_A_VALUE(PROGRAM_ID, text, 2, false, title, "R4", -SIDEWALL_VALUE_LIMIT, SIDEWALL_VALUE_LIMIT, h, ignored);
        if (count > 1 && d < previous)
            FATAL_MESSAGE({" ", "The BOTTOM-FILE file is not sorted", "for the distance.", "Please correct."});
        previous = d;
        const std::size_t point = d < r ? 0 : 1;
        xt[point] = d;
        yt[point] = h;
        if (d < r) BOTTOM_OK(h, depth);
        else upper_found = true;
    }
    if (count == 0) FATAL_MESSAGE({" ", "The BOTTOM-FILE file has not any values.", "Is this correct?"});
    UNITS().close(unit);
    if (!upper_found) return;
    // Both points at R itself (R = 0 and a first line at 0): the file gives the bottom there.
    const float at_r = xt[1] > xt[0] ? INTERPOLATE_IN_ARRAY(1, r, xt, yt, 2) : yt[1];
    BOTTOM_OK(at_r, depth);
}

// ---- the messages of TEST_A_VALUE --------------------------------------------------------------

enum class ValueFailure { Empty, NotConvertible, OutOfRange };

[[noreturn]] void value_failure(std::string_view program, ValueFailure failure, std::string_view title,
                                std::string_view shown, std::string_view field, std::string_view type, float min,
                                float max) {
    const std::string_view heading = program.substr(0, static_cast<std::size_t>(CHARL(program)));
    const bool integer = !type.empty() && type[0] == 'I';
    std::vector<std::string> lines{" "};
    if (CHARL(title) > 0) lines.emplace_back(title);
    switch (failure) {
        case ValueFailure::Empty:
            lines.insert(lines.end(), {"Empty field in :", "   " + std::string(shown), " "});
            break;
        case ValueFailure::NotConvertible:
            lines.insert(lines.end(),
                         {"Error in :", "   " + std::string(shown), "No correct value in " + std::string(field), " "});
            if (integer) lines.insert(lines.end(), {"It has illegal characters", "or it is not an INTEGER."});
            else lines.emplace_back("It has illegal characters.");
            lines.emplace_back(" ");
            break;
        case ValueFailure::OutOfRange: {
            lines.insert(lines.end(), {"Error in :", "   " + std::string(shown),
                                       "The value " + std::string(field) + " is not", "in the wanted range:", " "});
            const std::vector<std::string> bounds = bound_lines(min, max, type);
            lines.insert(lines.end(), bounds.begin(), bounds.end());
            lines.emplace_back(" ");
            break;
        }
    }
    lines.emplace_back("Please correct.");
    FATAL_MESSAGE(heading, lines);
}

}  // namespace

std::int32_t board_in_use() {
    const std::int32_t selected = SIDEWALL_DATA.selected_board;
    return selected >= 1 && selected <= BOARD_DATA.board_count ? selected : 1;
}

void TEST_A_VALUE(std::string_view program, std::string_view line, std::int32_t n, bool empty_ok,
                  std::string_view title, std::string_view type, float min, float max, float& rvalue,
                  std::int32_t& ivalue) {
    const std::int32_t nchars = CHARL(line);
    const std::string_view shown = line.substr(0, static_cast<std::size_t>(nchars));
    FixedText<UNFORM_FIELD_LENGTH> field;
    std::int32_t length = -1;
    PARAM(shown, nchars, n, field.span(), length, ",");
    const bool integer = !type.empty() && type[0] == 'I';
    const std::string_view kind = integer ? "I4" : "R4";
    const std::string_view text = field.sub(1, length);
    auto failed = [&](ValueFailure f) { value_failure(program, f, title, shown, text, type, min, max); };
    if (length <= 0) {
        if (empty_ok) return;
        failed(ValueFailure::Empty);
    }
    if (!YTYPE(text, length, kind)) failed(ValueFailure::NotConvertible);
    if (integer) {
        std::int32_t v = ivalue;
        UNFORM(text, length, 1, kind, v, ",");
        if (static_cast<float>(v) < min || static_cast<float>(v) > max) failed(ValueFailure::OutOfRange);
        ivalue = v;
    } else {
        float v = rvalue;
        UNFORM(text, length, 1, kind, v, ",");
        if (v < min || v > max) failed(ValueFailure::OutOfRange);
        rvalue = v;
    }
}

bool BOTTOM_OK(float height, float level) {
    if (height < level) return true;
    FATAL_MESSAGE({" ", "As a result from the BOTTOM-FILE file", "a bottom height is above the water level",
                   "before or on the position of line distance.", "Please correct."});
}

void DALRYMPLE() {
    read_method();
    if (method_is("NONE")) return;

    if (!SIDEWALL_DATA.two_boards && BOARD_DATA.board_count > 1)
        FATAL_MESSAGE({" ", "The Dalrymple method needs just", "one wave board.", "Please correct."});
    if (WALL_DATA.wall_count < 2)
        FATAL_MESSAGE({" ", "The Dalrymple method needs two", "reflection walls.", "Please correct."});
    read_file_name();
    if (DIRECTIVE_DATA.second_order)
        FATAL_MESSAGE({" ", "Asked for the Dalrymple method and", "also for second order corrections.",
                       "This combination is not allowed.", "Please correct."});
    if (DIRECTIVE_DATA.reflection_compensation)
        FATAL_MESSAGE({" ", "Asked for the Dalrymple method and", "also for reflection compensation.",
                       "This combination is not allowed.", "Please correct."});
    if (method_is("CONTINUED")) {
        open_results_file();
        return;
    }

    const Section sec = section();
    read_realisation_distance(sec);
    check_wall_distance(sec);
    check_wall_positions(sec);

    const SidewallData& s = SIDEWALL_DATA;
    const HeadValue width{"WAVEBOARD-WIDTH", s.wall_distance, 7, 3};
    const HeadValue segment{"SEGMENT-WIDTH", BOARD_DATA.segment_width(sec.board), 5, 3};
    const HeadValue realisation{"DISTANCE-TO-REALISATION", s.distance_to_realisation, 7, 2};
    const HeadValue depth{"DEPTH", DIRECTIVE_DATA.depth, 5, 2};
    const HeadValue g{"GRAV-ACCEL", CONSTANTS.g, 5, 3};
    check_head_values({width, segment, realisation, depth, g});

    open_wave_info_file();
    write_head_line("WAVEBOARD-WIDTH," + head_field(width));
    write_head_line("SEGMENT-WIDTH," + head_field(segment));
    write_head_line("DISTANCE-TO-REALISATION," + head_field(realisation));
    check_modulation_factors();
    check_bottom();
    write_head_line("DEPTH," + head_field(depth));
    write_head_line("GRAV-ACCEL," + head_field(g));
}

}  // namespace ruvo
