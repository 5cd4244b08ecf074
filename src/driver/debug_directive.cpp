#include "driver/debug_directive.hpp"

#include <cstdint>
#include <string>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/held_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/constants.hpp"
#include "model/input_records.hpp"
#include "numerics/fourier.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// The switch of the named field NAME on LINE: its value is exactly YES. The value is taken into a
// text as long as a line, so that any value, however long, just counts as "not YES".
bool named_switch(std::string_view line, std::int32_t nchars, std::string_view name) {
    FixedText<NAMED_FIELD_LENGTH> value;
    std::int32_t length = 0;
    if (!NAMEDS(line, nchars, name, value.span(), length, ",")) return false;
    return length == 3 && value == "YES";
}

}  // namespace

void GET_DEBUG_DIRECTIVE() {
    DEBUG_DATA.report = false;
    if (!find_directive(UNIT_DATA.command_unit, "DEBUG")) return;
    const std::string_view line = READER_DATA.line.view();
    const std::int32_t nchars = READER_DATA.line_length;

    DEBUG_DATA.unit = FREEFILE(FIRST_FREE_UNIT);
    OpenSpec how;
    how.name = std::string(DEBUG_FILE_NAME);
    how.status = UnitStatus::Replace;
    how.action = UnitAction::Write;
    if (const int error = HOLD_FILE(DEBUG_DATA.unit, how, "debug file")) {
        // Without its file the run cannot write debug output: say so and why, and go on without it.
        WARNING_MESSAGE({"WARNING", "=======", " ", "The debug file " + std::string(DEBUG_FILE_NAME) + " cannot be made:",
                         "   " + CREATE_FAILURE_REASON(error, DEBUG_FILE_NAME), "The run goes on without debug output.",
                         "The program does not stop."});
        return;
    }
    DEBUG_DATA.file_open = true;

    DEBUG_RECORD(" " + std::string(RUN_DATA.time_text.sub(1, CHARL(RUN_DATA.time_text))));
    DEBUG_RECORD(" ");
    DEBUG_RECORD(" !!! REMARK");
    DEBUG_RECORD(" !!! All frequencies in the DBG file are presented in Hz");
    DEBUG_RECORD(" !!!");

    DEBUG_DATA.level = 0;
    FixedText<LINE_LENGTH> field;
    std::int32_t length = 0;
    PARAM(line, nchars, 2, field.span(), length, ",");
    if (length > 0 && YTYPE(field.view(), length, "I4")) UNFORM(line, nchars, 2, "I4", DEBUG_DATA.level, ",");

    const std::int32_t level = DEBUG_DATA.level;
    DEBUG_DATA.report = !(level > 1 && level != 3);
    // Without the reports of the steps, the switches of the traces are not read.
    if (!DEBUG_DATA.report) READ_AS(line.substr(0, static_cast<std::size_t>(nchars)), "HEAD");
    if (DEBUG_DATA.report) {
        DEBUG_DATA.trace_fourier = named_switch(line, nchars, "FOURIER");
        DEBUG_DATA.trace_allocation = named_switch(line, nchars, "ALLOCATE");
    }
    // The transform service writes its trace into the debug file.
    if (DEBUG_DATA.trace_fourier) FOURIER_TRACE.sink = DEBUG_RECORD;
}

}  // namespace ruvo
