/*
 * Tools that the facility readers share. They give one field of a directive, of a block line or of
 * any line, all through PARAM. They also build the WAVEBOARD block lines that head a boxed
 * message, pass whole boxes to FATAL_MESSAGE or WARNING_MESSAGE, and open files to read.
 */
#include "facility/reading_tools.hpp"

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "platform/units.hpp"

namespace ruvo::facility {

Field field_of(std::string_view line, std::int32_t n, std::string_view sep) {
    Field f;
    PARAM(line, static_cast<std::int32_t>(line.size()), n, f.text.span(), f.length, sep);
    return f;
}

// Only the first READER_DATA.line_length characters are split, so text after the directive is
// ignored.
Field directive_field(std::int32_t n) { return field_of(READER_DATA.line.sub(1, READER_DATA.line_length), n); }

Field BlockLine::field(std::int32_t n) const {
    Field f;
    PARAM(text, length, n, f.text.span(), f.length, ",");
    return f;
}

// The found line is copied into its own string, and its length is the length of that copy.
BlockLine current_block_line() {
    BlockLine line;
    line.text = std::string(found_block_line());
    line.length = static_cast<std::int32_t>(line.text.size());
    return line;
}

// When the key is not found, LINE is left as it was and the result is false.
bool find_in_block(std::string_view key, BlockLine& line) {
    if (!find_from_top(key)) return false;
    line = current_block_line();
    return true;
}

std::string board_line(std::int32_t b) { return "   WAVEBOARD block number: " + std::to_string(b); }

std::string directive_line(const BlockLine& line) { return "   Directive: " + line.text; }

void block_error(std::int32_t b, const BlockLine* head, std::initializer_list<std::string_view> lines) {
    std::vector<std::string> all;
    // Without a head, the box holds only the caller's lines.
    if (head != nullptr) all = {" ", "Error found in:", board_line(b), directive_line(*head)};
    all.insert(all.end(), lines.begin(), lines.end());
    FATAL_MESSAGE(all);
}

void block_warning(std::int32_t b, const BlockLine& line, std::initializer_list<std::string_view> lines) {
    std::vector<std::string> all{" ", "WARNING", board_line(b), directive_line(line), " "};
    all.insert(all.end(), lines.begin(), lines.end());
    WARNING_MESSAGE(all);
}

void fatal_box(const std::vector<std::string>& lines) { FATAL_MESSAGE(lines); }

// "C:" and "c:x" qualify; "1:" and a single character do not.
bool drive_letter(std::string_view d) {
    return d.size() >= 2 && d[1] == ':' && ((d[0] >= 'A' && d[0] <= 'Z') || (d[0] >= 'a' && d[0] <= 'z'));
}

int open_to_read(std::int32_t unit, const std::string& name) {
    OpenSpec how;
    how.name = name;
    how.status = UnitStatus::Old;
    how.action = UnitAction::Read;
    return UNITS().open(unit, how);
}

}  // namespace ruvo::facility
