// The filter coefficients of the short-wave compensation modes: the ARC-COEFFICIENTS blocks inside
// the WAVEBOARD blocks of the facility file,
//
//     ARC-COEFFICIENTS[,<mode word>]
//     POLE,<filter>,<c1>[,..,<c10>]      denominator of filter section <filter>
//     ZERO,<filter>,<c1>[,..,<c10>]      numerator
//     END:ARC-COEFFICIENTS
//
// A block for the board's exact mode word wins (the first one), else the last one for the word
// without its -2D or -3D, else the first one without a word.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "facility/arc_file.hpp"
#include "facility/reading_tools.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::Field;
using facility::field_of;

namespace {

constexpr std::string_view HEAD_KEY = "ARC-COEFFICIENTS";
constexpr std::string_view END_KEY = "END:ARC-COEFFICIENTS";
constexpr std::int32_t POLE_LINE = 1;
constexpr std::int32_t ZERO_LINE = 2;

std::string_view block_text(std::int32_t i) { return READER_DATA.block_line(i).sub(1, READER_DATA.block_line_length(i)); }

bool short_wave(std::int32_t board) { return ARC_DATA.mode(board) == 3 || ARC_DATA.mode(board) == 4; }

// Whether BOARD reads its coefficients: reflection compensation in use and a compensating
// short-wave board.
bool needs_coefficients(std::int32_t board) {
    return DIRECTIVE_DATA.reflection_compensation && ARC_DATA.active(board) && short_wave(board);
}

// The coefficient block chosen for one board, in the block buffer.
struct ChosenBlock {
    std::int32_t board = 0;
    std::int32_t head = 0;          // block line of the chosen head; 0 while none
    std::string head_text;          // names the chosen block in messages
};

[[noreturn]] void fault(const ChosenBlock& block, const std::vector<std::string>& lines) {
    std::vector<std::string> all = {" ", "Error found in:", "   WAVEBOARD block number: " + std::to_string(block.board), " "};
    all.insert(all.end(), lines.begin(), lines.end());
    fatal_box(all);
}

void choose(ChosenBlock& block, std::int32_t line, std::string_view word) {
    block.head = line;
    block.head_text = std::string(HEAD_KEY);
    if (!word.empty()) block.head_text += "," + std::string(word);
}

void choose_head(ChosenBlock& block) {
    const auto mode = static_cast<std::size_t>(ARC_DATA.mode(block.board));
    const std::string_view word = ARC_DATA.mode_name[mode].sub(1, ARC_DATA.mode_name_length[mode]);
    const std::string_view shortened = word.substr(0, word.size() - 3);
    READER_DATA.restart = true;
    while (ZOEK(HEAD_KEY)) {
        const std::int32_t i = READER_DATA.current_line;
        const Field given = field_of(block_text(i), 2);
        if (given.length <= 0) {
            if (block.head == 0) choose(block, i, "");
        } else if (given.used() == word) {
            choose(block, i, word);
            break;
        } else if (given.used() == shortened) {
            choose(block, i, shortened);
        }
    }
    if (block.head == 0)
        fault(block, {"No ARC-COEFFICIENTS-block found.", "This is obliged for the SHORTWAVE-THEORY mode."});
}

// The END:ARC-COEFFICIENTS line of the chosen block: before the next head line, or before
// END:WAVEBOARD when no head line follows.
std::int32_t find_end(const ChosenBlock& block) {
    READER_DATA.restart = false;
    READER_DATA.current_line = block.head;
    const std::string_view stop_key = ZOEK(HEAD_KEY) ? HEAD_KEY : std::string_view("END:WAVEBOARD");
    READER_DATA.restart = false;
    READER_DATA.current_line = block.head;
    if (!ZOEKBF(END_KEY, stop_key))
        fault(block, {"The block " + block.head_text, "has no END:ARC-COEFFICIENTS directive."});
    return READER_DATA.current_line;
}

void read_line(const ChosenBlock& block, std::string_view line) {
    const std::string& h = block.head_text;
    const std::string kind = LINE_KEYWORD(line);
    std::int32_t type = 0;
    if (kind == "POLE") type = POLE_LINE;
    else if (kind == "ZERO") type = ZERO_LINE;
    else fault(block, {"The lines in block " + h, "must start with POLE or ZERO.", " "});

    const Field number = field_of(line, 2);
    if (number.length <= 0)
        fault(block, {"Pole and zero lines for ARC-coefficients ", "must have a filter number.", " "});
    if (!YTYPE(number.used(), number.length, "I4"))
        fault(block, {"Pole and zero lines for ARC-coefficients ", "must have an integer filter number.", " "});
    std::int32_t filter = 0;
    UNFORM(number.used(), number.length, 1, "I4", filter, ",");
    if (filter > MAX_ARC_FILTERS)
        fault(block, {h, "The filter number exceeds the number allowed.",
                      "Maximum allowed is " + fmt_I(MAX_ARC_FILTERS, 2), " ", "If you need more warn the Administrator",
                      " "});
    if (filter < 1) fault(block, {h, "A filter number must be 1 or greater.", " "});

    ARC_DATA.filter_count(block.board) = std::max(ARC_DATA.filter_count(block.board), filter);
    std::int32_t& count = ARC_DATA.coefficient_count(type, filter, block.board);
    if (count > 0) fault(block, {h, "More than one line  found for the filter and", "a coefficients type.", " "});
    count = 0;
    for (std::int32_t n = 3;; ++n) {
        const Field c = field_of(line, n);
        if (c.length < 0) break;
        if (c.length == 0)
            fault(block, {"A line in the block " + h, "has at least one empty parameter field:", " ", std::string(line),
                          " ", "Please correct.", " "});
        if (!YTYPE(c.used(), c.length, "R4"))
            fault(block, {"A line in the block " + h, "has a non-numeric parameter.", " ", "Please correct.", " "});
        ++count;
        if (count > MAX_ARC_COEFFICIENTS)
            fault(block, {h, "The number of coefficients in a line",
                          "exceeds the maximum of " + fmt_I(MAX_ARC_COEFFICIENTS, 2), " ",
                          "If you need more warn the Administrator", " "});
        UNFORM(c.used(), c.length, 1, "R4", ARC_DATA.coefficients(type, filter, count, block.board), ",");
    }
}

// Every filter up to the highest one given has both its lines, with coefficients.
void check_complete(const ChosenBlock& block) {
    const std::int32_t b = block.board;
    if (ARC_DATA.filter_count(b) == 0) fault(block, {"The block " + block.head_text, "has not any set of coefficients."});
    for (std::int32_t f = 1; f <= ARC_DATA.filter_count(b); ++f) {
        const bool poles = ARC_DATA.coefficient_count(POLE_LINE, f, b) > 0;
        const bool zeros = ARC_DATA.coefficient_count(ZERO_LINE, f, b) > 0;
        if (poles && zeros) continue;
        std::vector<std::string> lines = {block.head_text, "Not all the filters have", "sets of coefficients."};
        if (!poles && !zeros) {
            lines.emplace_back("At least a filter has no POLES and ZEROS");
            lines.emplace_back("or is not defined.");
        } else {
            lines.emplace_back(poles ? "At least a filter has no ZEROS" : "At least a filter has no POLES");
        }
        fault(block, lines);
    }
}

void read_coefficients(std::int32_t board) {
    ChosenBlock block;
    block.board = board;
    choose_head(block);
    const std::int32_t end = find_end(block);
    for (std::int32_t i = block.head + 1; i < end; ++i) {
        NOTE_BLOCK_LINE(i);
        read_line(block, block_text(i));
    }
    check_complete(block);
}

}  // namespace

void read_arc_coefficients() {
    UNITS().rewind(FACILITY_DATA.unit);
    for (std::int32_t block = 1; block <= BOARD_DATA.board_count; ++block) {
        VULREG("WAVEBOARD", "END:WAVEBOARD", FACILITY_DATA.unit, BlockNeed::NEEDED, ReaderMode::CHANGE);
        // The block's ordering number is its board (checked when the blocks were counted).
        std::int32_t b = 1;
        UNFORM(block_text(1), READER_DATA.block_line_length(1), 2, "I4", b, ",");
        if (b < 1 || b > BOARD_DATA.board_count) continue;
        for (std::int32_t t = POLE_LINE; t <= ZERO_LINE; ++t)
            for (std::int32_t f = 1; f <= MAX_ARC_FILTERS; ++f) ARC_DATA.coefficient_count(t, f, b) = -1;
        ARC_DATA.filter_count(b) = 0;
        if (needs_coefficients(b)) read_coefficients(b);
    }
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        if (needs_coefficients(b) && ARC_DATA.filter_count(b) == 0)
            fatal_box({" ", "Board " + BOARD_DATA.name(b).str() + " needs", " ARC-coefficients but they",
                       " where not found.", " ", "Please correct.", " "});
    }
}

}  // namespace ruvo
