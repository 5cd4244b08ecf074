#include "facility/kfactor_file.hpp"

#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/utilities.hpp"
#include "facility/reading.hpp"
#include "facility/value_files.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// A k factor below this makes its segment idle.
constexpr float IDLE_K = 1.0E-10f;

// The first unit number tried for the k-file.
constexpr std::int32_t FIRST_FILE_UNIT = 100;

ValueFaults k_faults() {
    return {{"    has no k factor.", " ", "Please correct.", " "},
            {"    has a k factor that is not a number.", "Please correct.", " "},
            {"    has a k factor < 0.", " ", "Please correct.", " "},
            {"    has a k factor > 1.", " ", "Please correct.", " "}};
}

}  // namespace

void K_FACTOR_INFO() {
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) KFACTOR_DATA.k(s, b) = DEFAULT_K_FACTOR;

    // The name as written in the facility file: its case and inner blanks are kept.
    UNITS().rewind(FACILITY_DATA.unit);
    if (!OPDR("K-FILE", FACILITY_DATA.unit, READER_DATA.line, READER_DATA.line_length, "NOCHNG")) return;
    const LineField name = field_of(READER_DATA.line.sub(1, READER_DATA.line_length), 2);
    if (name.length <= 0)
        facility_fatal({" ", "The K-FILE directive found", "but it has no parameter.", " ", "Please correct."});
    const std::string file_name(name.value());

    const std::int32_t unit = FREEFILE(FIRST_FILE_UNIT);
    if (const int error = open_to_read(unit, file_name); error != 0)
        facility_fatal({"Opening the file with k-factors is a problem.", " ", "The file name used:", "   " + file_name,
                        " ", "Error number=" + fmt_I(error, 4)});
    KFACTOR_DATA.file_name = file_name;

    ValueFileRules rules;
    rules.kind = "k-file";
    rules.file_name = file_name;
    rules.values = &KFACTOR_DATA.k;
    rules.faults = k_faults();
    rules.refuse_empty_first_field = true;
    READ_VALUE_BLOCKS(unit, rules);
    UNITS().close(unit);

    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s)
            if (BOARD_DATA.idle(s, b)) KFACTOR_DATA.k(s, b) = 0.0f;
    // A segment made idle here keeps its small k.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s)
            if (KFACTOR_DATA.k(s, b) < IDLE_K) BOARD_DATA.idle(s, b) = true;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        KFACTOR_DATA.partial(b) = false;
        for (std::int32_t s = 1; s <= BOARD_DATA.segment_count(b); ++s) {
            const float k = KFACTOR_DATA.k(s, b);
            if (k > 0.0f && k < 1.0f) KFACTOR_DATA.partial(b) = true;
        }
    }
}

}  // namespace ruvo
