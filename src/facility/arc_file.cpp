/*
 * Settles the reflection-compensation state in ARC_DATA for every board. ARC_INFO first clears the
 * mode, the active flag and every alpha of each board, and stops there when no compensation is
 * asked. Otherwise it takes the name from the ARC-FILE directive and finds and opens the file
 * through FIND_ARC_FILE. It then reads the two adjustment factors, rewinding for each, and passes
 * the per-board alpha blocks to read_value_blocks with mode_line and alpha_stored as hooks. After
 * the unit is closed, boards without both a mode and a positive alpha are switched off, and the
 * run-wide flag is cleared when none is left.
 */
#include "facility/arc_file.hpp"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "facility/reading_tools.hpp"
#include "facility/value_files.hpp"
#include "model/input_records.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::Field;
using facility::field_of;
using facility::read_value_blocks;
using facility::value_file_name;
using facility::value_line_message;
using facility::ValueFaults;
using facility::ValueFileRules;
using facility::ValueLine;

namespace {

// Names the file kind both in the boxes of this file and in the value-file rules handed to
// read_value_blocks.
constexpr std::string_view KIND = "ARC-file";
// ARC-ADJUSTMENT and ARC-ADJUSTSINE: a size beyond any gain is refused.
constexpr float MAX_ARC_FACTOR = 1.0E6f;
// ARC-ADJUSTSINE up to which the angle factor 1 - 0.5 x ARC-ADJUSTSINE x sin^2 stays within 0..1.
constexpr float MAX_ADJUST_SINE = 2.0f;

// A name that begins at the root of the file system (with either separator).
bool is_absolute(std::string_view name) { return !name.empty() && (name.front() == '/' || name.front() == '\\'); }

// NAME made absolute against the working directory.
std::string absolute(std::string_view name) {
    // A name starting with either separator is returned as given.
    if (is_absolute(name)) return std::string(name);
    // When the working directory cannot be read, the name comes back unchanged, so the search
    // still tries it relative to wherever the open resolves it.
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string(name) : join_path(here.string(), name);
}

// The ARC file PATH is there but cannot be opened (ERROR): the box says why.
[[noreturn]] void arc_file_unreadable(const std::string& path, int error) {
    fatal_box({"Opening the file with ARC-factors is a problem.", " ", "The file looked for:", "   " + path, " ",
               "The file cannot be opened:", "   " + OPEN_FAILURE_REASON(error, path), " ",
               "Error number=" + fmt_I(error, 4)});
}

// Finds and opens the ARC file NAME on UNIT (FIND_ARC_FILE); the name under which it opened.
std::string open_arc_file(std::int32_t unit, const std::string& name) {
    // There are four outcomes. Error 0 returns the opened path. An error other than ENOENT stops
    // the run with the reason. ENOENT for a single place tried gives a box with that path and the
    // number. ENOENT after several places gives a box with the name as written.
    const ArcFileSearch search = FIND_ARC_FILE(name, unit);
    if (search.error == 0) return search.path;
    if (search.error != ENOENT) arc_file_unreadable(search.path, search.error);
    if (!search.searched)
        fatal_box({"Opening the file with ARC-factors is a problem.", " ", "The file looked for:", "   " + search.path,
                   " ", "Error number=" + fmt_I(search.error, 4)});
    fatal_box({"finding the file with ARC-factors is a problem.", " ", "The file looked for:", "   " + name, " "});
}

// The head of a box about a factor line: the ARC file and the line.
std::vector<std::string> factor_line_head(std::string_view file_name) {
    // Shows READER_DATA.line, which holds the line OPDR read last, so it must be built right after
    // that read and before any other read.
    return {" ", " Error in " + std::string(KIND) + " " + std::string(file_name) + ":", " ",
            "Line >>>" + std::string(READER_DATA.line.sub(1, READER_DATA.line_length)) + "<<<", " "};
}

// A factor that the compensation accepts but that does not compensate as a user would expect:
// the run goes on after the warning.
void factor_warning(std::string_view file_name, std::initializer_list<std::string_view> why) {
    // Like factor_line_head, this quotes the line OPDR read last, then appends the reasons and the
    // note that the run goes on.
    std::vector<std::string> lines = {"WARNING", "=======", " ", "In the " + std::string(KIND) + " " +
                                      std::string(file_name) + ":",
                                      "Line >>>" + std::string(READER_DATA.line.sub(1, READER_DATA.line_length)) + "<<<",
                                      " "};
    lines.insert(lines.end(), why.begin(), why.end());
    lines.insert(lines.end(), {" ", "The program does not stop."});
    WARNING_MESSAGE(lines);
}

// ARC-ADJUSTMENT or ARC-ADJUSTSINE: the first such line of the ARC file, else 1.0. An empty value
// is refused (it would silently switch the compensation off), and so is a value beyond any gain
// (it overflows the compensated series). 0 and negative values are kept, with a warning where
// they switch the compensation off or turn it round.
float adjustment(std::int32_t unit, std::string_view keyword, std::string_view file_name) {
    // Each keyword is searched from the top of the file, so the first matching line counts and the
    // order of the two calls in ARC_INFO does not matter.
    UNITS().rewind(unit);
    if (!OPDR(keyword, unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) return DEFAULT_ARC_ADJUSTMENT;
    const std::string word(keyword);
    // Field 2 of the line as read, with zero or negative length meaning the keyword stands without
    // a value.
    if (field_of(READER_DATA.line.sub(1, READER_DATA.line_length), 2).length <= 0) {
        std::vector<std::string> lines = factor_line_head(file_name);
        lines.insert(lines.end(), {"The " + word + " directive has no value.", "Please correct.", " "});
        fatal_box(lines);
    }
    float v = 0.0f;
    // Field 2 is read as a real into v, with commas as separators.
    UNFORM(READER_DATA.line.view(), READER_DATA.line_length, 2, "R4", v, ",");
    // NaN and infinity are refused along with any size above 1.0E6. For example, -2.0E6 stops the
    // run, while -5 is kept and only warned about.
    if (!std::isfinite(v) || std::fabs(v) > MAX_ARC_FACTOR) {
        std::vector<std::string> lines = factor_line_head(file_name);
        lines.insert(lines.end(), {"The " + word + " value is beyond any gain:",
                                   "its size must not exceed " + e12(MAX_ARC_FACTOR) + ".", "Please correct.",
                                   " "});
        fatal_box(lines);
    }
    // Only ARC-ADJUSTMENT warns for 0 or below; ARC-ADJUSTSINE has its own range test.
    if (keyword == "ARC-ADJUSTMENT" && v <= 0.0f)
        factor_warning(file_name, {v == 0.0f ? "ARC-ADJUSTMENT 0 switches the reflection compensation off,"
                                             : "A negative ARC-ADJUSTMENT reverses the reflection compensation,",
                                   "while the controller file still names the compensation mode."});
    // Worked case at sin^2 = 1: a value of 2.5 gives 1 - 1.25 = -0.25, and -1 gives 1.5. Both
    // leave 0..1, so both warn but are still returned.
    if (keyword == "ARC-ADJUSTSINE" && (v < 0.0f || v > MAX_ADJUST_SINE))
        factor_warning(file_name, {"With ARC-ADJUSTSINE outside 0 to 2 the angle factor of the",
                                   "compensation, 1 - 0.5 x ARC-ADJUSTSINE x sin^2 of the wave angle,",
                                   "leaves the range 0 to 1."});
    return v;
}

// ARC-MODE,<mode word> inside a board block.
bool mode_line(const ValueLine& at, std::string_view keyword) {
    // Any other keyword returns false and is left to read_value_blocks.
    if (keyword != "ARC-MODE") return false;
    const Field word = field_of(at.line, 2);
    if (word.length <= 0)
        fatal_box(value_line_message(at, {" ", "No code in the ARC-MODE directive.", "Please correct.", " "}));
    // The mode code is the index of the exactly matching name in ARC_MODE_NAMES. Code 0 is later
    // treated by ARC_INFO as no compensation.
    for (std::size_t code = 0; code < ARC_MODE_NAMES.size(); ++code) {
        if (word.used() == ARC_MODE_NAMES[code]) {
            ARC_DATA.mode(at.board) = static_cast<std::int32_t>(code);
            return true;
        }
    }
    // A mode word that matches no name stops the run.
    fatal_box(value_line_message(at, {" ", "No correct code used.", "Please correct.", " "}));
}

// A stored alpha above 0 makes its board compensate.
void alpha_stored(float alpha, std::int32_t, std::int32_t board) {
    // An alpha of 0 or below leaves the flag as it is, so one positive segment is enough to mark
    // its board.
    if (alpha > 0.0f) ARC_DATA.active(board) = true;
}

// Four texts for a missing alpha, one that is not a number, one below 0 and one above 1, in this
// order.
ValueFaults alpha_faults() {
    return {{"    has no alpha value.", " ", "Please correct.", " "},
            {"    has a not correct alpha value.", "Please correct.", " "},
            {"    has an alpha value < 0.", " ", "Please correct.", " "},
            {"    has an alpha value > 1.", " ", "Please correct.", " "}};
}

}  // namespace

// NOCHNG mode keeps the name as written.
NamedFile ARC_FILE_NAME(std::int32_t facility_unit) {
    return DIRECTIVE_FILE(facility_unit, "ARC-FILE", ReaderMode::NOCHNG);
}

ArcFileSearch FIND_ARC_FILE(const std::string& name, std::int32_t unit) {
    // For a drive-letter name, the first two characters are dropped. The rest is made absolute
    // when it lacks a leading separator: "C:arc" becomes the working directory joined with "arc",
    // while "C:\arc" stays "\arc".
    const bool drive = facility::drive_letter(name);
    if (drive || is_absolute(name)) {
        const std::string path = drive ? absolute(std::string_view(name).substr(2)) : name;
        return ArcFileSearch{path, OPEN_EXISTING(path, unit), false};
    }
    // Candidates are tried in this order; an empty RUVOPC or program directory adds no place.
    std::vector<std::string> candidates{absolute(name)};
    if (const std::string ruvopc = environment("RUVOPC"); !ruvopc.empty())
        candidates.push_back(join_path(absolute(ruvopc), name));
    if (!RUN_DATA.program_directory.empty())
        candidates.push_back(join_path(absolute(RUN_DATA.program_directory), name));
    // Starts as "not found anywhere". Only the first place that exists but fails to open replaces
    // it, and a later successful open still wins.
    ArcFileSearch unreadable{name, ENOENT, true};
    for (const std::string& candidate : candidates) {
        const int error = OPEN_EXISTING(candidate, unit);
        if (error == 0) return ArcFileSearch{candidate, 0, true};
        if (error != ENOENT && unreadable.error == ENOENT) unreadable = ArcFileSearch{candidate, error, true};
    }
    return unreadable;
}

// The reset comes before the early return, so a run without compensation also leaves every board
// off with zero alphas.
void ARC_INFO() {
    for (std::size_t code = 0; code < ARC_MODE_NAMES.size(); ++code) {
        ARC_DATA.mode_name[code] = ARC_MODE_NAMES[code];
        ARC_DATA.mode_name_length[code] = static_cast<std::int32_t>(ARC_MODE_NAMES[code].size());
    }
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        ARC_DATA.mode(b) = 0;
        ARC_DATA.active(b) = false;
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) ARC_DATA.alpha(s, b) = 0.0f;
    }
    if (!DIRECTIVE_DATA.reflection_compensation) return;

    std::string name;
    // A missing ARC-FILE directive stops the run here.
    if (!value_file_name("ARC-FILE", ARC_FILE_NAME(FACILITY_DATA.unit), name))
        FATAL_MESSAGE({"Asked for reflection compensation but", " no file with ARC-information found.", " ",
                       "Please correct.", " "});
    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    const std::string opened = open_arc_file(unit, name);
    NOTE_INPUT_FILE(unit, opened, "ARC file");
    // Marks the unit as the ARC keyword file for the unknown-keyword and unread-field warnings
    // below. forget_keyword_file undoes this before the close.
    set_keyword_file(unit, KeywordFile::ARC);
    ARC_DATA.file_name = opened;

    // Both factors are read before the value blocks.
    ARC_DATA.adjustment = adjustment(unit, "ARC-ADJUSTMENT", opened);
    ARC_DATA.adjust_sine = adjustment(unit, "ARC-ADJUSTSINE", opened);

    ValueFileRules rules;
    rules.kind = KIND;
    rules.file_name = opened;
    rules.values = &ARC_DATA.alpha;
    rules.faults = alpha_faults();
    rules.keyword_line = mode_line;
    rules.stored = alpha_stored;
    read_value_blocks(unit, rules);
    WARN_UNKNOWN_KEYWORDS({KeywordFile::ARC});
    WARN_UNREAD_FIELDS(KeywordFile::ARC);
    forget_keyword_file(unit);
    UNITS().close(unit);

    // A board without a positive alpha loses its mode, and a board with mode 0 loses its flag and
    // its alphas. For example, alpha 0.3 but no ARC-MODE line keeps mode 0 from the reset, so the
    // alphas are zeroed.
    bool any = false;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        if (!ARC_DATA.active(b)) ARC_DATA.mode(b) = 0;
        if (ARC_DATA.mode(b) == 0) {
            ARC_DATA.active(b) = false;
            for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) ARC_DATA.alpha(s, b) = 0.0f;
        }
        any = any || ARC_DATA.mode(b) != 0;
    }
    // This can only clear the flag, never set it.
    DIRECTIVE_DATA.reflection_compensation = DIRECTIVE_DATA.reflection_compensation && any;

    // Reached only when compensation was asked, after ARC_DATA is settled for every board.
    read_arc_coefficients();
}

}  // namespace ruvo
