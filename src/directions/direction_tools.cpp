#include "directions/direction_tools.hpp"

#include <algorithm>

#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "driver/constants.hpp"
#include "driver/records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo::dir {

void line(std::string_view text) { PAGN2("NEWLINE", text); }

void lines(std::initializer_list<std::string_view> texts) {
    for (std::string_view t : texts) line(t);
}

void box_start() { MESSAGE_BODY("START", PROGRAM_ID); }
void box_end() { MESSAGE_BODY("END", PROGRAM_ID); }

void coding_error(std::string_view routine, std::string_view what) {
    const std::int32_t unit = UNIT_DATA.error_unit;
    UNITS().write_record(unit, " " + std::string(routine) + ">" + std::string(what));
    UNITS().write_record(unit, "              This is a coding error.");
    UNITS().write_record(unit, "              WARN administrator.");
    ENDPR();
    STOP_RUN(1);
}

void debug(std::string_view text) {
    if (DEBUG_DATA.report) DEBUG_RECORD(text);
}

bool from_top(std::string_view key) {
    READER_DATA.restart = true;
    return ZOEK(key);
}

std::string found_line() {
    const ReaderData& r = READER_DATA;
    if (r.current_line < 1 || r.current_line > std::min(r.block_line_count, MAX_BLOCK_LINES)) return {};
    const std::int32_t n = std::clamp(r.block_line_length(r.current_line), 0, LINE_LENGTH);
    return std::string(r.block_line(r.current_line).sub(1, n));
}

std::string e12(float x) { return fmt_E(static_cast<double>(x), 12, 6); }
std::string fixed(float x, int w, int d) { return fmt_F(static_cast<double>(x), w, d); }
std::string digit(std::int32_t i) { return fmt_I(i, 1); }

float into_circle(float a) {
    if (a > FULL_CIRCLE) return a - FULL_CIRCLE;
    if (a < 0.0f) return a + FULL_CIRCLE;
    return a;
}

}  // namespace ruvo::dir
