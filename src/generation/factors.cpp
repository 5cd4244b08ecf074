/*
 * Reads two kinds of gain tables and combines them into one factor for a frequency and a
 * direction. The response file named by a directive holds sets of three values (frequency,
 * amplitude factor, phase correction). PREPARE_RESPONSE_FACTORS opens that file, checks it and
 * counts its sets; GET_RESPONSE_FACTORS must come after it, because it rewinds the same unit and
 * fills an array of that many rows. GET_FACTORS reads the facility file's FACTORS blocks, each
 * with an optional direction and (frequency, factor) pairs, into one flat array. SET_FACTOR
 * interpolates within a block, between the two blocks around a direction, and multiplies by the
 * response file's factor; a part that is absent counts as 1.
 */
#include "generation/factors.hpp"

#include <cerrno>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/input_files.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/run_records.hpp"
#include "Ruvogen/sorting.hpp"
#include "Ruvogen/utilities.hpp"
#include "driver/named_files.hpp"
#include "model/allocation.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "numerics/interpolation.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// The response file's values are grouped by position: the first of every three starts a new set.
constexpr std::int32_t SET_VALUES = 3;      // frequency, amplitude factor, phase correction
constexpr std::int32_t PAIR_VALUES = 2;     // frequency, factor
// Directions closer than this to a block's direction take that block alone, with no blend with its
// neighbour.
constexpr float SAME_DIRECTION = 1.0E-6f;   // degrees
constexpr std::int64_t REAL_BYTES = 4;

// ---- the response file ----

[[noreturn]] void directive_fault(std::initializer_list<std::string> what, std::string_view remedy) {
    // The message starts with the directive's text and ends with REMEDY; FATAL_MESSAGE does not
    // return here.
    std::vector<std::string> lines{" ", "Directive:", "  " + directive_text(), " "};
    lines.insert(lines.end(), what.begin(), what.end());
    lines.insert(lines.end(), {std::string(remedy), " "});
    FATAL_MESSAGE(lines);
}

[[noreturn]] void value_fault(const FixedText<LINE_LENGTH>& line, std::int32_t length,
                              std::initializer_list<std::string_view> what) {
    // Quotes the offending line up to LENGTH, then the lines of WHAT.
    std::vector<std::string> lines{" ", "Error in:", " ", "   " + std::string(line.sub(1, length))};
    lines.insert(lines.end(), what.begin(), what.end());
    FATAL_MESSAGE(lines);
}

[[noreturn]] void count_fault(std::initializer_list<std::string_view> what) {
    std::vector<std::string> lines{" ", "Reading in the response file:", " "};
    lines.insert(lines.end(), what.begin(), what.end());
    FATAL_MESSAGE(lines);
}

// Every value of the file on UNIT in reading order, handed to TAKE(value, line, length); each field
// is checked by CHECK(field, length, line, line length) first.
template <class Check, class Take>
void walk_values(std::int32_t unit, Check check, Take take) {
    // CHECK runs on the raw field before it is converted, so it can stop the run on text that is
    // not a number before UNFORM reads it.
    FixedText<LINE_LENGTH> line;
    std::int32_t length = 0;
    while (PLEZEN(unit, line.span(), length)) {
        CASEF(line.span());
        FixedText<5> mode("START");
        FixedText<LINE_LENGTH> field;
        std::int32_t field_length = 0;
        while (NEXT_PARAMETER(mode.span(), line.view(), length, field.span(), field_length)) {
            check(field, field_length, line, length);
            float value = 0.0f;
            UNFORM(field.view(), field_length, 1, "R4", value, ",");
            take(value);
        }
    }
}

// ---- the FACTORS blocks ----

// Entry (pair, block, column) of EXPERIENCE_FACTORS (pairs x blocks x 2, pair fastest).
std::ptrdiff_t factor_index(std::int32_t pair, std::int32_t block, std::int32_t column, std::int32_t pairs,
                            std::int32_t blocks) {
    // The index is 1-based, pair fastest, then block, then column. With 4 pairs and 3 blocks,
    // entry (2, 3, 2) is 2 + 2·4 + 1·12 = 22.
    return pair + static_cast<std::ptrdiff_t>(block - 1) * pairs +
           static_cast<std::ptrdiff_t>(column - 1) * pairs * blocks;
}

// The factor of block O at frequency F, over its own pairs.
float block_factor(float f, std::int32_t o, const FArray1<std::int32_t>& FACTOR_BLOCKS_SETS,
                   const FArray1<float>& EXPERIENCE_FACTORS, std::int32_t blocks, std::int32_t pairs) {
    // Only the first M pairs of the block are used, which is the count GET_FACTORS stored; the
    // remaining slots up to PAIRS are not read.
    const std::int32_t m = FACTOR_BLOCKS_SETS(o);
    const float* frequencies = &EXPERIENCE_FACTORS(factor_index(1, o, 1, pairs, blocks));
    const float* factors = &EXPERIENCE_FACTORS(factor_index(1, o, 2, pairs, blocks));
    const auto count = static_cast<std::size_t>(m);
    return FACTOR_FROM_ONE(f, {frequencies, count}, {factors, count}, m);
}

}  // namespace

// SETS receives the number of complete sets. With no directive line the file stays closed, and
// SET_FACTOR then uses 1 for its part.
void PREPARE_RESPONSE_FACTORS(std::int32_t& sets) {
    UNIT_DATA.response_file_open = false;
    const NamedFile response = RESPONSE_FILE_NAME();
    if (!response.line) return;
    if (response.name.empty()) directive_fault({"No filedescriptor found."}, "Please correct.");
    UNIT_DATA.response_unit = FREEFILE(FIRST_FREE_UNIT);
    // A missing file (ENOENT) gets a message of its own; any other open error quotes the reason
    // reported for it.
    if (const std::int32_t error = OPEN_EXISTING(response.name, UNIT_DATA.response_unit); error == ENOENT)
        directive_fault({"The file from the filedescriptor not found."}, "Please check.");
    else if (error != 0)
        directive_fault({"The file from the filedescriptor cannot be opened:", "   " + OPEN_FAILURE_REASON(error, response.name)},
                        "Please check.");
    UNIT_DATA.response_file_open = true;
    NOTE_INPUT_FILE(UNIT_DATA.response_unit, response.name, "response file");

    // IN_SET is the position within the current set of the values already taken; COUNT is the
    // number of complete sets.
    std::int32_t count = 0;
    std::int32_t in_set = 0;
    const auto check = [&in_set](const FixedText<LINE_LENGTH>& field, std::int32_t field_length,
                                 const FixedText<LINE_LENGTH>& line, std::int32_t length) {
        if (!YTYPE(field.view(), field_length, "R4"))
            value_fault(line, length, {" ", "Found a parameter in the response file which is not a value."});
        float value = 0.0f;
        UNFORM(field.view(), field_length, 1, "R4", value, ",");
        // The frequency and the amplitude factor of a set; the phase correction may be negative.
        if (value < 0.0f && in_set + 1 < SET_VALUES)
            value_fault(line, length, {" ", "Found a negative value in the response file.", " ", "Please correct."});
    };
    walk_values(UNIT_DATA.response_unit, check, [&](float) {
        if (++in_set == SET_VALUES) {
            ++count;
            in_set = 0;
        }
    });
    // Seven values would make two sets and leave IN_SET at 1, which stops the run here.
    if (in_set != 0)
        count_fault({"   The number of values is not a multiple of 3.", "This means that a set is not complete."});
    if (count == 0) count_fault({"   There is not any set.", " "});
    sets = count;
}

void GET_RESPONSE_FACTORS(FArray2<float>& RESPONSE_FACTORS, std::int32_t& sets, std::int64_t& allocated_bytes) {
    // SETS comes in as the count that PREPARE_RESPONSE_FACTORS made, which is the number of rows
    // of RESPONSE_FACTORS, and goes out as the number of rows filled.
    const std::int32_t rows = sets;
    UNITS().rewind(UNIT_DATA.response_unit);
    sets = 0;
    std::int32_t c = 0;
    // The file was checked and counted in this run; a file changed since fills no more than the rows.
    walk_values(
        UNIT_DATA.response_unit, [](const auto&, std::int32_t, const auto&, std::int32_t) {},
        [&](float value) {
            // C cycles 1, 2, 3 through the columns, and each C of 1 opens the next row. Values
            // beyond ROWS are counted but not stored.
            if (++c > SET_VALUES) c = 1;
            if (c == 1) ++sets;
            if (sets <= rows) RESPONSE_FACTORS(sets, c) = value;
        });
    if (sets > rows) sets = rows;

    FArray1<float> FR_TEMP;
    const std::int64_t n = sets;
    allocate_work_array(FR_TEMP, REAL_BYTES * n, allocated_bytes, "FR_TEMP", " ", n);
    for (std::int32_t i = 1; i <= sets; ++i) {
        // Frequencies are divided by the directive's frequency factor before sorting.
        RESPONSE_FACTORS(i, 1) = RESPONSE_FACTORS(i, 1) / DIRECTIVE_DATA.frequency_factor;
        // FR_TEMP is a copy of the frequencies, so that column 1 still holds the same, unsorted
        // keys for the second sort.
        FR_TEMP(i) = RESPONSE_FACTORS(i, 1);
    }
    // Both sorts see the same keys and make the same exchanges: the columns stay aligned.
    USRTWR(FR_TEMP.data(), sets, RESPONSE_FACTORS.column(2));
    release_work_array(FR_TEMP, REAL_BYTES * n, allocated_bytes, "FR_TEMP");
    USRTWR(RESPONSE_FACTORS.column(1), sets, RESPONSE_FACTORS.column(3));
}

// BLOCKS and PAIRS are the sizes that the arrays were allocated with; each block's pair count goes
// to FACTOR_BLOCKS_SETS.
void GET_FACTORS(FArray1<float>& FACTOR_BLOCKS_DIRECTION, FArray1<std::int32_t>& DIRECTION_ORDER,
                 FArray1<std::int32_t>& FACTOR_BLOCKS_SETS, FArray1<float>& EXPERIENCE_FACTORS, std::int32_t blocks,
                 std::int32_t pairs) {
    const std::int32_t unit = FACILITY_DATA.unit;
    UNITS().rewind(unit);
    ReaderData& r = READER_DATA;
    bool direction_seen = false;
    std::int32_t b = 0;
    // The facility reader has counted and checked every block; the bounds only guard a file that
    // changed since.
    while (b < blocks && OPDR("FACTORS", unit, r.line.span(), r.line_length, ReaderMode::CHANGE)) {
        ++b;
        FACTOR_BLOCKS_SETS(b) = 0;
        FixedText<LINE_LENGTH> value;
        std::int32_t value_length = 0;
        // A block with a DIRECTION value records it and its own number as its place in
        // DIRECTION_ORDER.
        if (NAMEDS(r.line.view(), r.line_length, "DIRECTION", value.span(), value_length, ",") && value_length > 0) {
            UNFORM(value.view(), value_length, 1, "R4", FACTOR_BLOCKS_DIRECTION(b), ",");
            DIRECTION_ORDER(b) = b;
            direction_seen = true;
        }

        // K starts at PAIR_VALUES, so the first value wraps it to 1 and is read as a frequency.
        std::int32_t k = PAIR_VALUES;
        std::int32_t m = 0;
        bool full = false;   // a pair beyond the counted ones is passed over
        FixedText<LINE_LENGTH> line;
        std::int32_t length = 0;
        std::string keyword;
        while (PLEZEN(unit, line.span(), length, nullptr, &keyword)) {
            CASEF(line.span());
            FixedText<LINE_LENGTH> field;
            std::int32_t field_length = 0;
            if (keyword == "END:FACTORS") break;
            FixedText<5> mode("START");
            while (NEXT_PARAMETER(mode.span(), line.view(), length, field.span(), field_length)) {
                float v = 0.0f;
                UNFORM(field.view(), field_length, 1, "R4", v, ",");
                if (++k > PAIR_VALUES) k = 1;
                if (k == 1) {
                    // FULL is decided again at the start of each pair: once M reaches PAIRS, both
                    // values of every later pair are skipped.
                    full = m == pairs;
                    if (full) continue;
                    m = ++FACTOR_BLOCKS_SETS(b);
                    // Frequencies are divided by the facility's frequency divisor; the factor of
                    // the pair goes in column 2.
                    EXPERIENCE_FACTORS(factor_index(m, b, 1, pairs, blocks)) = v / FACILITY_DATA.frequency_divisor;
                } else if (!full) {
                    EXPERIENCE_FACTORS(factor_index(m, b, 2, pairs, blocks)) = v;
                }
            }
        }
        // Each block's first M pairs are sorted by frequency, with the factors carried along.
        USRTWR(&EXPERIENCE_FACTORS(factor_index(1, b, 1, pairs, blocks)), m,
               &EXPERIENCE_FACTORS(factor_index(1, b, 2, pairs, blocks)));
    }
    // Without any direction, block 1 is given direction 0 and keeps its own place. With
    // directions, they are sorted together with DIRECTION_ORDER, which then maps each sorted
    // position to its block.
    if (!direction_seen) {
        FACTOR_BLOCKS_DIRECTION(1) = 0.0f;
        DIRECTION_ORDER(1) = 1;
    } else if (b > 1) {
        USRTWI(FACTOR_BLOCKS_DIRECTION.data(), b, DIRECTION_ORDER.data());
    }
}

float FACTOR_FROM_TWO(float f, float a, std::int32_t j, const FArray1<float>& EXPERIENCE_FACTORS,
                      const FArray1<std::int32_t>& DIRECTION_ORDER, const FArray1<float>& FACTOR_BLOCKS_DIRECTION,
                      const FArray1<std::int32_t>& FACTOR_BLOCKS_SETS, std::int32_t blocks, std::int32_t pairs) {
    const float f1 = block_factor(f, DIRECTION_ORDER(j), FACTOR_BLOCKS_SETS, EXPERIENCE_FACTORS, blocks, pairs);
    const float f2 = block_factor(f, DIRECTION_ORDER(j + 1), FACTOR_BLOCKS_SETS, EXPERIENCE_FACTORS, blocks, pairs);
    // T is A's fraction of the way between the two directions. For directions 0 and 30 and A = 10,
    // T is 1/3; block factors 1.0 and 1.3 then give 1.1.
    const float t = (a - FACTOR_BLOCKS_DIRECTION(j)) / (FACTOR_BLOCKS_DIRECTION(j + 1) - FACTOR_BLOCKS_DIRECTION(j));
    return f1 + (f2 - f1) * t;
}

float SET_FACTOR(float f, float a, const FArray1<float>& FACTOR_BLOCKS_DIRECTION,
                 const FArray1<std::int32_t>& DIRECTION_ORDER, const FArray1<std::int32_t>& FACTOR_BLOCKS_SETS,
                 const FArray1<float>& EXPERIENCE_FACTORS, std::int32_t blocks, std::int32_t pairs,
                 const FArray2<float>& RESPONSE_FACTORS, std::int32_t sets) {
    // Each part defaults to 1, so a missing table leaves the other part unchanged.
    float e = 1.0f;
    float r = 1.0f;
    const std::int32_t count = FACILITY_DATA.factor_block_count;
    if (count >= 1) {
        const FArray1<float>& d = FACTOR_BLOCKS_DIRECTION;
        std::int32_t j = 1;
        bool two = false;
        // Directions at or outside the first or last block's direction use that block alone, with
        // no extrapolation.
        if (count == 1 || a <= d(1)) {
            j = 1;
        } else if (a >= d(count)) {
            j = count;
        } else {
            j = 1;
            for (std::int32_t i = count - 1; i >= 1; --i) {
                if (d(i) <= a) {
                    j = i;
                    break;
                }
            }
            // Blends with block J + 1 unless A is within SAME_DIRECTION of D(J).
            two = !(std::fabs(a - d(j)) < SAME_DIRECTION);
        }
        e = two ? FACTOR_FROM_TWO(f, a, j, EXPERIENCE_FACTORS, DIRECTION_ORDER, d, FACTOR_BLOCKS_SETS, blocks, pairs)
                : block_factor(f, DIRECTION_ORDER(j), FACTOR_BLOCKS_SETS, EXPERIENCE_FACTORS, blocks, pairs);
    }
    if (UNIT_DATA.response_file_open) {
        const auto rows = static_cast<std::size_t>(RESPONSE_FACTORS.rows());
        // The response factor is interpolated over the SETS sorted frequencies of column 1 against
        // column 2; column 3 is not used here.
        r = FACTOR_FROM_ONE(f, {RESPONSE_FACTORS.column(1), rows}, {RESPONSE_FACTORS.column(2), rows}, sets);
    }
    return r * e;
}

float FACTOR_FROM_ONE(float x, std::span<const float> xt, std::span<const float> yt, std::int32_t n) {
    // GET_POINTER finds where X falls among the first N entries of XT, and INTERPOLATE_IN_ARRAY
    // reads YT at that place.
    return INTERPOLATE_IN_ARRAY(GET_POINTER(x, xt, n), x, xt, yt, n);
}

}  // namespace ruvo
