#include "facility/reading_tools.hpp"

#include <algorithm>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/report.hpp"
#include "facility/records.hpp"
#include "platform/units.hpp"

namespace ruvo::facility {

bool find_facility_directive(std::string_view keyword) {
    UNITS().rewind(FACILITY_DATA.unit);
    return OPDR(keyword, FACILITY_DATA.unit, READER_DATA.line.span(), READER_DATA.line_length, "CHANGE");
}

Field directive_field(std::int32_t n) {
    Field f;
    PARAM(READER_DATA.line.view(), READER_DATA.line_length, n, f.text.span(), f.length, ",");
    return f;
}

std::string current_directive() {
    return std::string(READER_DATA.line.sub(1, std::clamp(READER_DATA.line_length, 0, LINE_LENGTH)));
}

Field BlockLine::field(std::int32_t n) const {
    Field f;
    PARAM(text, length, n, f.text.span(), f.length, ",");
    return f;
}

BlockLine current_block_line() {
    const ReaderData& r = READER_DATA;
    BlockLine line;
    if (r.current_line < 1 || r.current_line > std::min(r.block_line_count, MAX_BLOCK_LINES)) return line;
    line.length = std::clamp(r.block_line_length(r.current_line), 0, LINE_LENGTH);
    line.text = std::string(r.block_line(r.current_line).sub(1, line.length));
    return line;
}

bool find_in_block(std::string_view key, BlockLine& line) {
    READER_DATA.restart = true;
    if (!ZOEK(key)) return false;
    line = current_block_line();
    return true;
}

std::string board_line(std::int32_t b) { return "   WAVEBOARD block number: " + std::to_string(b); }

std::string directive_line(const BlockLine& line) { return "   Directive: " + line.text; }

namespace {

void head_lines(std::int32_t b, const BlockLine& line) {
    PAGN2("NEWLINE", " ");
    PAGN2("NEWLINE", "Error found in:");
    PAGN2("NEWLINE", board_line(b));
    PAGN2("NEWLINE", directive_line(line));
}

}  // namespace

void block_error(std::int32_t b, const BlockLine* head, std::initializer_list<std::string_view> lines) {
    MESSAGE_BODY("START", PROGRAM_ID);
    if (head != nullptr) head_lines(b, *head);
    for (std::string_view l : lines) PAGN2("NEWLINE", l);
    END_FATAL_BOX();
}

void block_warning(std::int32_t b, const BlockLine& line, std::initializer_list<std::string_view> lines) {
    MESSAGE_BODY("START", PROGRAM_ID);
    PAGN2("NEWLINE", " ");
    PAGN2("NEWLINE", "WARNING");
    PAGN2("NEWLINE", board_line(b));
    PAGN2("NEWLINE", directive_line(line));
    PAGN2("NEWLINE", " ");
    for (std::string_view l : lines) PAGN2("NEWLINE", l);
    MESSAGE_BODY("END", PROGRAM_ID);
}

}  // namespace ruvo::facility
