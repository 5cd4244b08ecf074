/*
 * Takes a census of the WAVEBOARD blocks of the facility file in two passes. The first pass counts
 * the blocks and checks that each ends with its own END:WAVEBOARD. After the count is bounded to
 * 1..MAX_BOARDS, a second pass from a rewound file checks the ordering numbers. next_block loads
 * the next block into READER_DATA's block buffer, and an empty buffer ends each pass. Every fault
 * goes through census_error, which puts the facility file name first and ends the run.
 */
#include "facility/board_blocks.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/utilities.hpp"
#include "model/facility_records.hpp"
#include "model/markers.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// A number of a census message: four digits with leading zeros, "****" when negative or longer.
std::string four_digits(std::int64_t n) { return n < 0 ? std::string("****") : fmt_I(n, 4, 4); }

// Prefixes the lines with the facility file name between blank lines; FATAL_MESSAGE ends the run.
[[noreturn]] void census_error(std::initializer_list<std::string_view> lines) {
    std::vector<std::string> all{" ", " file:" + FACILITY_DATA.file_name.str(), " "};
    all.insert(all.end(), lines.begin(), lines.end());
    FATAL_MESSAGE(all);
}

bool next_block() {
    // NONEED makes a missing further block no fault; the loop ends when the block line count is 0.
    VULREG("WAVEBOARD", "END:WAVEBOARD", FACILITY_DATA.unit, BlockNeed::NONEED, ReaderMode::CHANGE);
    return READER_DATA.block_line_count > 0;
}

// The keyword of block line I.
std::string keyword_of(std::int32_t i) { return LINE_KEYWORD(block_line_text(i)); }

// The block in the buffer, the NUMBER-th of the file, ends with its own END:WAVEBOARD: a block
// without it would take the lines of the next block as its own.
void test_block_frame(std::int32_t number) {
    const std::int32_t count = READER_DATA.block_line_count;
    for (std::int32_t i = 2; i < count; ++i) {
        if (keyword_of(i) == "WAVEBOARD")
            census_error({"A WAVEBOARD-block is followed by another WAVEBOARD directive",
                          "before its END:WAVEBOARD directive.", " ",
                          " Number of the block in the file: " + four_digits(number)});
    }
    // A count below 2 is a block holding only its opening line.
    if (count < 2 || keyword_of(count) != "END:WAVEBOARD")
        census_error({"A WAVEBOARD-block has no END:WAVEBOARD directive.", " ",
                      " Number of the block in the file: " + four_digits(number)});
}

}  // namespace

void BOARD_BLOCKS() {
    // met[n-1] records ordering number n; an unnumbered block uses met[0] as board 1.
    bool met[MAX_BOARDS] = {false, false};
    BoardData& d = BOARD_DATA;
    d.board_count = 0;

    UNITS().rewind(FACILITY_DATA.unit);
    while (next_block()) {
        ++d.board_count;
        test_block_frame(d.board_count);
    }
    // Both bounds are tested before any number is read, so the second pass sees 1 or 2 blocks
    // only.
    if (d.board_count == 0) census_error({"There must be one WAVEBOARD-block at least in this file."});
    if (d.board_count > MAX_BOARDS)
        census_error({"Utmost two WAVEBOARD-blocks are allowed.", " ", " Number of blocks found: " + four_digits(d.board_count)});

    UNITS().rewind(FACILITY_DATA.unit);
    while (next_block()) {
        std::int32_t number = INTEGER_NOT_GIVEN;
        // number keeps INTEGER_NOT_GIVEN when the WAVEBOARD line has no field 2.
        UNFORM(READER_DATA.block_line(1).view(), READER_DATA.block_line_length(1), 2, "I4", number, ",");
        if (number == INTEGER_NOT_GIVEN) {
            // An unnumbered block is allowed only when it is the only one, and it then counts as
            // board 1.
            if (d.board_count == 2)
                census_error({"More than one WAVEBOARD-block is found, so", "each block must have a number.",
                              "Nevertheless at least one block has no number."});
            met[0] = true;
            continue;
        }
        if (number != 1 && number != 2)
            census_error({"The ordering number of a WAVEBOARD-block must be 1 or 2.", " ",
                          " Number found: " + four_digits(number)});
        // With one block, only no number or 1 is accepted.
        if (number == 2 && d.board_count == 1)
            census_error({"The ordering number of a WAVEBOARD-block is 2,", "but only one WAVEBOARD-block is found.",
                          "It is allowed to give no number or", "the ordering number 1."});
        // For example, two blocks both numbered 1 fail here at the second block.
        if (met[number - 1])
            census_error({"The ordering number of a WAVEBOARD-block must be unique.", " ",
                          " Number found more than once: " + four_digits(number)});
        met[number - 1] = true;
    }
}

}  // namespace ruvo
