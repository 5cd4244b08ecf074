/*
 * Reads the per-board value files in two passes over the same open unit. census checks that each
 * WAVEBOARD block names a known board, counts the blocks and gathers repeated names. read_blocks
 * then walks each block to its END:WAVEBOARD, giving each line to the file's own keyword handler
 * or to data_line, which checks the value and range and writes into rules.values. Every fault
 * message starts with a head naming the file's kind and name; faults end the run through
 * fatal_box, while warnings let it go on. Both passes rewind the unit, and read_blocks relies on
 * census having already checked the block names.
 */
#include "facility/value_files.hpp"

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/unread_fields.hpp"
#include "facility/reading_tools.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace ruvo::facility {
namespace {

// A one-space line stands for an empty line inside the message boxes.
const std::string BLANK = " ";

// The head of every fault message: the file's kind and name.
std::vector<std::string> head(std::string_view kind, std::string_view file_name) {
    return {BLANK, " Error in " + std::string(kind) + " " + std::string(file_name) + ":", BLANK};
}

std::string block_line(std::int32_t board) { return " WAVEBOARD," + BOARD_DATA.name(board).str() + " block"; }
std::string line_line(std::string_view line) { return "Line >>>" + std::string(line) + "<<<"; }

// Puts the file head in front of LINES; fatal_box does not return, which [[noreturn]] states.
[[noreturn]] void fault(const ValueFileRules& rules, const std::vector<std::string>& lines) {
    std::vector<std::string> all = head(rules.kind, rules.file_name);
    all.insert(all.end(), lines.begin(), lines.end());
    fatal_box(all);
}

void warning(const ValueFileRules& rules, const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"WARNING", "=======", BLANK,
                                    " In " + std::string(rules.kind) + " " + std::string(rules.file_name) + ":"};
    all.insert(all.end(), lines.begin(), lines.end());
    WARNING_MESSAGE(all);
}

// The first board of that name; 0 when none has it.
std::int32_t board_named(std::string_view name) {
    // A linear search from board 1, so when two boards share a name the later one is never found.
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        if (BOARD_DATA.name(b) == name) return b;
    return 0;
}

// Pass 1: every WAVEBOARD line of the file names a board; no more blocks than boards, at least one.
void census(std::int32_t unit, const ValueFileRules& rules) {
    UNITS().rewind(unit);
    std::int32_t count = 0;
    std::vector<std::string> seen;
    std::vector<std::string> repeated_lines;
    while (OPDR("WAVEBOARD", unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) {
        const std::string_view line = READER_DATA.line.sub(1, READER_DATA.line_length);
        ++count;
        const Field name = field_of(line, 2);
        if (name.length <= 0) fault(rules, {"A WAVEBOARD block has no name.", BLANK, "Please correct.", BLANK});
        if (board_named(name.used()) == 0)
            fault(rules, {"The WAVEBOARD block name " + std::string(name.used()),
                          "is not an indication in the wave board configuration file.", BLANK});
        bool again = false;
        // Compares against every name seen so far. For blocks A, B, A, seen ends as {A, B} and the
        // third block's whole line goes to repeated_lines.
        for (const std::string& s : seen) again = again || s == name.used();
        if (again) repeated_lines.emplace_back(line);
        else seen.emplace_back(name.used());
    }
    // Each block has already matched a board, so more blocks than boards can only come from
    // repeated names.
    if (count > BOARD_DATA.board_count)
        fault(rules, {"More WAVEBOARD blocks then the number", "of boards used.", "(Blocks have the same name.)", BLANK,
                      "Please correct.", BLANK});
    if (count == 0) fault(rules, {"Not any WAVEBOARD block found.", BLANK, "Please correct.", BLANK});
    // Two blocks for one board both apply to it, in file order, and the other board gets nothing.
    for (const std::string& line : repeated_lines)
        warning(rules, {line_line(line), BLANK, "A second WAVEBOARD block for the same board.",
                        "Its lines are applied after those of the first block,",
                        "and the other board gets no values from this file."});
}

// The segment number of a sub-field of the range: 1..the board's segment count, else the run stops.
std::int32_t segment_number(const Field& sub, const ValueFileRules& rules, std::int32_t board) {
    auto segment_fault = [&](std::string_view text) {
        fault(rules, {block_line(board), BLANK, std::string(text), BLANK, "Please correct.", BLANK});
    };
    // The text is tested as an integer before UNFORM converts it, so UNFORM only ever sees a
    // number.
    if (!YTYPE(sub.used(), sub.length, "I4")) segment_fault("A segment number is not a number.");
    std::int32_t n = 0;
    UNFORM(sub.used(), sub.length, 1, "I4", n, ",");
    if (n <= 0) segment_fault("A segment number <=0 which is not correct.");
    if (n > BOARD_DATA.segment_count(board)) segment_fault("A segment number > # of segments in the board.");
    return n;
}

// The value field of a data line: present, a real number, 0..1.
float checked_value(const ValueLine& at, const ValueFaults& faults) {
    // The tests run in this order: missing, not a number, below 0, above 1. Both 0 and 1 are
    // accepted.
    const Field value = field_of(at.line, 2);
    if (value.length <= 0) fatal_box(value_line_message(at, faults.missing));
    if (!YTYPE(value.used(), value.length, "R4")) fatal_box(value_line_message(at, faults.not_number));
    float v = 0.0f;
    UNFORM(value.used(), value.length, 1, "R4", v, ",");
    if (v < 0.0f) fatal_box(value_line_message(at, faults.below_zero));
    if (v > 1.0f) fatal_box(value_line_message(at, faults.above_one));
    return v;
}

// A data line of the block of BOARD.
void data_line(const ValueLine& at, const ValueFileRules& rules) {
    FixedText<SEGMENT_RANGE_LENGTH> range;
    std::int32_t range_length = 0;
    // A range longer than its 10 characters stops the run in the field extraction.
    PARAM(at.line, static_cast<std::int32_t>(at.line.size()), 1, range, range_length, ",");
    if (range_length <= 0)
        fatal_box(value_line_message(at, {BLANK, "No segment indication found", "Please correct.", BLANK}));

    // The value is checked before the range, so a line wrong in both reports its value.
    const float value = checked_value(at, rules.faults);

    const std::string_view r = range.sub(1, range_length);
    const Field first_field = field_of(r, 1, ":");
    // An empty or absent first sub-field starts the range at segment 1, as in :5.
    const std::int32_t first = first_field.length > 0 ? segment_number(first_field, rules, at.board) : 1;
    const Field last_field = field_of(r, 2, ":");
    std::int32_t last = first;
    // A second sub-field of length 0, as in 4:, runs the range to the board's last segment. A
    // negative length, meaning no colon as in 4, keeps last equal to first, so only segment 4 is
    // set.
    if (last_field.length == 0) last = BOARD_DATA.segment_count(at.board);
    else if (last_field.length > 0) last = segment_number(last_field, rules, at.board);

    // For example, 7:3 draws a warning and writes nothing.
    if (first > last) {
        warning(rules, {block_line(at.board), line_line(at.line), BLANK,
                        "The first segment of the range lies beyond its last one,", "so the line sets no segment."});
        return;
    }
    for (std::int32_t s = first; s <= last; ++s) {
        // Idle segments keep their old value and are not passed to the stored callback.
        if (BOARD_DATA.idle(s, at.board)) continue;
        (*rules.values)(s, at.board) = value;
        if (rules.stored) rules.stored(value, s, at.board);
    }
}

// Pass 2: every block, line after line, up to its END:WAVEBOARD.
void read_blocks(std::int32_t unit, const ValueFileRules& rules) {
    UNITS().rewind(unit);
    while (OPDR("WAVEBOARD", unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) {
        // census has already refused unknown names, so board is never 0 here.
        const Field name = field_of(READER_DATA.line.sub(1, READER_DATA.line_length), 2);
        const std::int32_t board = board_named(name.used());
        for (;;) {
            // SLEZEN fails at end of file, which means the open block has no END line.
            if (!SLEZEN(unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE))
                fault(rules, {"The last WAVEBOARD block has no END:WAVEBOARD line.", BLANK, "Please correct.", BLANK});
            const ValueLine at{rules.kind, rules.file_name, board, READER_DATA.line.sub(1, READER_DATA.line_length)};
            Field keyword;
            LINE_KEYWORD(at.line, keyword.text.span(), keyword.length);
            // This test comes before the keyword tests, so in the k-file an empty first field
            // stops the run before anything else is looked at.
            if (rules.refuse_empty_first_field && keyword.length <= 0)
                fatal_box(value_line_message(
                    at, {BLANK, "The first parameter field is empty.", "Please correct.", BLANK}));
            // A new WAVEBOARD line before END:WAVEBOARD means the current block was never closed.
            if (keyword.used() == "WAVEBOARD")
                fault(rules, {" The WAVEBOARD," + BOARD_DATA.name(board).str() + " block", BLANK,
                              "has no END:WAVEBOARD line.", BLANK, "Please correct.", BLANK});
            // The line is noted before the END test, so the END:WAVEBOARD line itself is noted as
            // read too.
            NOTE_READ_LINE(unit, "WAVEBOARD", at.line);
            if (keyword.used() == "END:WAVEBOARD") break;
            // The file's keyword handler gets each keyword line first. Lines with an empty first
            // field, which the ARC file allows, go straight to data_line.
            if (keyword.length > 0 && rules.keyword_line && rules.keyword_line(at, keyword.used())) continue;
            data_line(at, rules);
        }
    }
}

}  // namespace

// The layout is the head, the WAVEBOARD block line, a blank line, the faulty line between >>> and
// <<<, and then LINES.
std::vector<std::string> value_line_message(const ValueLine& at, const std::vector<std::string>& lines) {
    std::vector<std::string> all = head(at.kind, at.file_name);
    for (const std::string& line : {block_line(at.board), BLANK, line_line(at.line)}) all.push_back(line);
    all.insert(all.end(), lines.begin(), lines.end());
    return all;
}

bool value_file_name(std::string_view keyword, const NamedFile& named, std::string& name) {
    // named.line is false when the facility file has no such directive, and that case is not an
    // error.
    if (!named.line) return false;
    if (named.name.empty())
        fatal_box({BLANK, "The " + std::string(keyword) + " directive found", "but it has no parameter.", BLANK,
                   "Please correct."});
    name = named.name;
    return true;
}

void read_value_blocks(std::int32_t unit, const ValueFileRules& rules) {
    // census must run first: it rewinds the unit and checks the block names that read_blocks then
    // uses without checking.
    census(unit, rules);
    read_blocks(unit, rules);
}

}  // namespace ruvo::facility
