/*
 * Boxed messages under the program's name, and two small readers: one field of a line, and an
 * existing file opened read-only.
 */
#include "facility/reading.hpp"

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

void box_lines(const std::vector<std::string>& lines) {
    // The START body is written first; each line then follows on a new line.
    MESSAGE_BODY("START", PROGRAM_ID);
    for (const std::string& line : lines) PAGN2("NEWLINE", line);
}

}  // namespace

void facility_fatal(const std::vector<std::string>& lines) {
    box_lines(lines);
    // The fatal box ends with END_FATAL_BOX, while the warning box ends with an END body.
    END_FATAL_BOX();
}

void facility_warning(const std::vector<std::string>& lines) {
    box_lines(lines);
    MESSAGE_BODY("END", PROGRAM_ID);
}

LineField field_of(std::string_view line, std::int32_t n, std::string_view sep) {
    LineField f;
    PARAM(line, static_cast<std::int32_t>(line.size()), n, f.text, f.length, sep);
    return f;
}

// The return value is UNITS().open's result: 0, or its error number.
int open_to_read(std::int32_t unit, const std::string& name) {
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    return UNITS().open(unit, how);
}

}  // namespace ruvo
