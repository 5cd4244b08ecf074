/*
 * Gives every segment of every board its k factor. All values first get DEFAULT_K_FACTOR, and a
 * named k-file is then opened, registered for keyword warnings, read through read_value_blocks and
 * closed. After that, idle segments and k factors are brought into line, and each board is marked
 * as partial or not.
 */
#include "facility/kfactor_file.hpp"

#include <cerrno>
#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/unknown_keywords.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "facility/reading_tools.hpp"
#include "facility/value_files.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::read_value_blocks;
using facility::value_file_name;
using facility::ValueFaults;
using facility::ValueFileRules;

namespace {

// A k factor below this makes its segment idle.
constexpr float IDLE_K = 1.0E-10f;

// The four message tails, in this order: a k that is missing, one that is not a number, one below
// 0 and one above 1.
ValueFaults k_faults() {
    return {{"    has no k factor.", " ", "Please correct.", " "},
            {"    has a k factor that is not a number.", "Please correct.", " "},
            {"    has a k factor < 0.", " ", "Please correct.", " "},
            {"    has a k factor > 1.", " ", "Please correct.", " "}};
}

}  // namespace

NamedFile K_FILE_NAME(std::int32_t facility_unit) {
    return NAME_WITHIN(DIRECTIVE_FILE(facility_unit, "K-FILE", ReaderMode::NOCHNG), "K-FILE command",
                       KFACTOR_DATA.file_name.capacity());
}

void K_FACTOR_INFO() {
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) KFACTOR_DATA.k(s, b) = DEFAULT_K_FACTOR;

    std::string file_name;
    // Without a K-FILE directive the default values stay and nothing else is changed, not even the
    // idle flags.
    if (!value_file_name("K-FILE", K_FILE_NAME(FACILITY_DATA.unit), file_name)) return;

    const std::int32_t unit = FREEFILE(FIRST_FREE_UNIT);
    // A file that does not exist gets a box with only the error number; any other failure also
    // gives the reason for it.
    if (const int error = OPEN_EXISTING(file_name, unit); error == ENOENT)
        fatal_box({"Opening the file with k-factors is a problem.", " ", "The file name used:", "   " + file_name,
                   " ", "Error number=" + fmt_I(error, 4)});
    else if (error != 0)
        fatal_box({"Opening the file with k-factors is a problem.", " ", "The file name used:", "   " + file_name,
                   " ", "The file cannot be opened:", "   " + OPEN_FAILURE_REASON(error, file_name), " ",
                   "Error number=" + fmt_I(error, 4)});
    NOTE_INPUT_FILE(unit, file_name, "k-factor file");
    // The unit is registered under K_FACTORS so that the warnings about unknown keywords and
    // unread fields can report on this file; it is forgotten again before the unit closes.
    set_keyword_file(unit, KeywordFile::K_FACTORS);
    KFACTOR_DATA.file_name = file_name;

    ValueFileRules rules;
    rules.kind = "k-file";
    rules.file_name = file_name;
    rules.values = &KFACTOR_DATA.k;
    rules.faults = k_faults();
    rules.refuse_empty_first_field = true;
    read_value_blocks(unit, rules);
    WARN_UNKNOWN_KEYWORDS({KeywordFile::K_FACTORS});
    WARN_UNREAD_FIELDS(KeywordFile::K_FACTORS);
    forget_keyword_file(unit);
    UNITS().close(unit);

    // The order matters: idle segments first get 0, and the pass after it then turns every k below
    // IDLE_K into an idle flag.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s)
            if (BOARD_DATA.idle(s, b)) KFACTOR_DATA.k(s, b) = 0.0f;
    // A segment made idle here keeps its small k.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s)
            if (KFACTOR_DATA.k(s, b) < IDLE_K) BOARD_DATA.idle(s, b) = true;
    // A board is partial when one of its k factors lies strictly between 0 and 1: 0.5 makes it
    // partial, while 0 and 1 do not.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        KFACTOR_DATA.partial(b) = false;
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) {
            const float k = KFACTOR_DATA.k(s, b);
            if (k > 0.0f && k < 1.0f) KFACTOR_DATA.partial(b) = true;
        }
    }
}

}  // namespace ruvo
