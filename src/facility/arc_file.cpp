#include "facility/arc_file.hpp"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/records.hpp"
#include "facility/reading_tools.hpp"
#include "facility/value_files.hpp"
#include "platform/file_names.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::Field;
using facility::field_of;
using facility::open_to_read;
using facility::read_value_blocks;
using facility::value_file_name;
using facility::value_line_message;
using facility::ValueFaults;
using facility::ValueFileRules;
using facility::ValueLine;

namespace {

constexpr std::string_view KIND = "ARC-file";

// A name that begins at the root of the file system (with either separator).
bool is_absolute(std::string_view name) { return !name.empty() && (name.front() == '/' || name.front() == '\\'); }

// NAME made absolute against the working directory.
std::string absolute(std::string_view name) {
    if (is_absolute(name)) return std::string(name);
    std::error_code ec;
    const std::filesystem::path here = std::filesystem::current_path(ec);
    return ec ? std::string(name) : join_path(here.string(), name);
}

// Finds and opens the ARC file NAME on UNIT; the name under which it opened. An absolute name is
// tried alone; any other in the working directory, in the RUVOPC directory (when set) and in the
// program's own directory, in this order.
std::string open_arc_file(std::int32_t unit, const std::string& name) {
    if (is_absolute(name)) {
        if (const int error = open_to_read(unit, name); error != 0)
            fatal_box({"Opening the file with ARC-factors is a problem.", " ", "The file looked for:", "   " + name,
                       " ", "Error number=" + fmt_I(error, 4)});
        return name;
    }
    std::string candidate = absolute(name);
    if (open_to_read(unit, candidate) == 0) return candidate;
    if (const std::string ruvopc = environment("RUVOPC"); !ruvopc.empty()) {
        candidate = join_path(absolute(ruvopc), name);
        if (open_to_read(unit, candidate) == 0) return candidate;
    }
    if (RUN_DATA.program_directory_length > 0) {
        candidate = join_path(absolute(RUN_DATA.program_directory.sub(1, RUN_DATA.program_directory_length)), name);
        if (open_to_read(unit, candidate) == 0) return candidate;
    }
    fatal_box({"finding the file with ARC-factors is a problem.", " ", "The file looked for:", "   " + name, " "});
}

// ARC-ADJUSTMENT or ARC-ADJUSTSINE: the first such line of the ARC file, else 1.0. An empty value
// is refused (it would silently switch the compensation off).
float adjustment(std::int32_t unit, std::string_view keyword, std::string_view file_name) {
    UNITS().rewind(unit);
    if (!OPDR(keyword, unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) return DEFAULT_ARC_ADJUSTMENT;
    if (field_of(READER_DATA.line.sub(1, READER_DATA.line_length), 2).length <= 0)
        fatal_box({" ", " Error in " + std::string(KIND) + " " + std::string(file_name) + ":", " ",
                   "Line >>>" + std::string(READER_DATA.line.sub(1, READER_DATA.line_length)) + "<<<", " ",
                   "The " + std::string(keyword) + " directive has no value.", "Please correct.", " "});
    float v = 0.0f;
    UNFORM(READER_DATA.line.view(), READER_DATA.line_length, 2, "R4", v, ",");
    return v;
}

// ARC-MODE,<mode word> inside a board block.
bool mode_line(const ValueLine& at, std::string_view keyword) {
    if (keyword != "ARC-MODE") return false;
    const Field word = field_of(at.line, 2);
    if (word.length <= 0)
        fatal_box(value_line_message(at, {" ", "No code in the ARC-MODE directive.", "Please correct.", " "}));
    for (std::size_t code = 0; code < ARC_MODE_NAMES.size(); ++code) {
        if (word.used() == ARC_MODE_NAMES[code]) {
            ARC_DATA.mode(at.board) = static_cast<std::int32_t>(code);
            return true;
        }
    }
    fatal_box(value_line_message(at, {" ", "No correct code used.", "Please correct.", " "}));
}

// A stored alpha above 0 makes its board compensate.
void alpha_stored(float alpha, std::int32_t, std::int32_t board) {
    if (alpha > 0.0f) ARC_DATA.active(board) = true;
}

ValueFaults alpha_faults() {
    return {{"    has no alpha value.", " ", "Please correct.", " "},
            {"    has a not correct alpha value.", "Please correct.", " "},
            {"    has an alpha value < 0.", " ", "Please correct.", " "},
            {"    has an alpha value > 1.", " ", "Please correct.", " "}};
}

}  // namespace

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
    if (!value_file_name("ARC-FILE", name))
        FATAL_MESSAGE({"Asked for reflection compensation but", " no file with ARC-information found.", " ",
                       "Please correct.", " "});
    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    const std::string opened = open_arc_file(unit, name);
    NOTE_INPUT_FILE(unit, opened, "ARC file");
    ARC_DATA.file_name = opened;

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
    UNITS().close(unit);

    bool any = false;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        if (!ARC_DATA.active(b)) ARC_DATA.mode(b) = 0;
        if (ARC_DATA.mode(b) == 0) {
            ARC_DATA.active(b) = false;
            for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) ARC_DATA.alpha(s, b) = 0.0f;
        }
        any = any || ARC_DATA.mode(b) != 0;
    }
    DIRECTIVE_DATA.reflection_compensation = DIRECTIVE_DATA.reflection_compensation && any;

    read_arc_coefficients();
}

}  // namespace ruvo
