/*
 * Builds the direction table for short-crested waves and looks up the direction at a given
 * frequency. GET_DIRECTION fills rows from the DIRECTION block or from the direction file, orders
 * them and checks where the jump sets lie. It then folds each jump into one row whose before and
 * after directions differ. CHECK_DIRECTION fits the rows to the band, stops the run when an
 * interval leaves the boards' common range, and sets each board's generates flag. SET_DIRECTION
 * later interpolates from one row's after direction to the next row's before direction;
 * VALUE_SET_DATA.direction_sets carries the row count between these steps.
 */
#include "directions/direction_table.hpp"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "Ruvogen/report.hpp"
#include "Ruvogen/sorting.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_tools.hpp"
#include "directions/ranges.hpp"
#include "driver/value_sets.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "numerics/interpolation.hpp"
#include "platform/fortran_format.hpp"
#include "platform/stop.hpp"
#include "platform/units.hpp"

namespace ruvo {
namespace {

// One row of the table.
struct Row {
    // The frequency, already divided by DIRECTIVE_DATA.frequency_factor when read.
    float f = 0.0f;
    float before = 0.0f;   // column 2
    float after = 0.0f;    // column 3
};

// A direction above MARKER_MAGNITUDE is read as a jump marker; only column 2 holds it, and only
// until resolve_jumps.
bool jump(float direction) { return direction > MARKER_MAGNITUDE; }

Row row(const FArray2<float>& t, std::int32_t i) { return {t(i, 1), t(i, 2), t(i, 3)}; }
void put(FArray2<float>& t, std::int32_t i, const Row& r) {
    t(i, 1) = r.f;
    t(i, 2) = r.before;
    t(i, 3) = r.after;
}

// The message names the block when direction_unit is negative and the file otherwise, the same
// test GET_DIRECTION uses to choose the source.
[[noreturn]] void direction_out_of_range() {
    const std::string where = VALUE_SET_DATA.direction_unit < 0
                                  ? "A direction in the DIRECTION-block"
                                  : "A direction in the DIRECTION file " + VALUE_SET_DATA.direction_file_name.str();
    FATAL_MESSAGE({" ", where, "is not in the range 0 to 360 and",
                   "has not the infinite value (1.E10) for a jump-frequency.", " ", "Please correct.", " "});
}

[[noreturn]] void jump_at_an_end(std::string_view which) {
    FATAL_MESSAGE({" ", "A jump-direction in the DIRECTION-block", "has no frequencies before and after.", which, " ",
                   "Please correct.", " "});
}

[[noreturn]] void jumps_side_by_side() {
    FATAL_MESSAGE({" ", "A jump-direction in the DIRECTION-block", "has no frequencies before and after",
                   "with directions in the range 0 to 360.", " ", "Please correct.", " "});
}

// The values of one line of the table, in the sequence frequency, direction, frequency, ...: value
// CELL (counted over the whole table) is column 1 or 2 of set (CELL + 1) / 2.
void take_values(std::string_view text, std::int32_t nchars, FArray2<float>& t, std::int32_t sets, std::int32_t& cell) {
    FixedText<5> mode("START");
    FixedText<LINE_LENGTH> field;
    std::int32_t length = 0;
    while (NEXT_PARAMETER(mode.span(), text, nchars, field.span(), length)) {
        // CELL carries on across lines, so a set may start on one line and end on the next: cells
        // 1 and 2 are set 1, cells 3 and 4 are set 2.
        ++cell;
        const std::int32_t set = (cell + 1) / 2;
        // The sizing counted the sets; a value beyond them has no place.
        if (set > sets) continue;
        float value = 0.0f;
        UNFORM(field.view(), length, 1, "R4", value, ",");
        // Odd cells are frequencies and even cells are directions; a direction above 360 is
        // accepted only as a jump marker.
        if (cell % 2 == 1) {
            t(set, 1) = value / DIRECTIVE_DATA.frequency_factor;
        } else {
            if (value > 360.0f && !jump(value)) direction_out_of_range();
            t(set, 2) = value;
        }
    }
}

void read_from_block(FArray2<float>& t, std::int32_t sets) {
    const ReaderData& r = READER_DATA;
    // Without a DIRECTION keyword the table is left as it stands.
    if (!find_from_top("DIRECTION")) return;
    std::int32_t cell = 0;
    // Lines beyond MAX_BLOCK_LINES are not read, even when the block is longer.
    const std::int32_t last = std::min(r.block_line_count, MAX_BLOCK_LINES);
    for (std::int32_t i = r.current_line + 1; i <= last; ++i) {
        const std::int32_t n = std::clamp(r.block_line_length(i), 0, LINE_LENGTH);
        const std::string text(r.block_line(i).sub(1, n));
        // The line after DIRECTION is always a value line.
        if (i > r.current_line + 1 && LINE_KEYWORD(text) == "END:DIRECTION") break;
        take_values(text, n, t, sets, cell);
    }
}

void read_from_file(FArray2<float>& t, std::int32_t sets) {
    const std::int32_t unit = VALUE_SET_DATA.direction_unit;
    // Rewinding lets every call read the file from its first line.
    UNITS().rewind(unit);
    FixedText<VALUE_FILE_LINE_LENGTH> text;
    std::int32_t n = 0;
    std::int32_t cell = 0;
    while (PLEZEN(unit, text.span(), n)) take_values(text.view(), n, t, sets, cell);
}

std::string e_columns(const Row& r) {
    return "  " + dir::e12(r.f) + "  " + dir::e12(r.before) + "  " + dir::e12(r.after);
}

void debug_sorted(const FArray2<float>& t, std::int32_t n) {
    if (!DEBUG_DATA.report) return;
    for (std::string_view text : {"", "Sorted DIRECTIONs table", "=======================", ""}) dir::debug(text);
    for (std::int32_t i = 1; i <= n; ++i)
        dir::debug(fmt_I(i, 5) + "  " + dir::e12(t(i, 1)) + "  " + (jump(t(i, 2)) ? "JUMP" : dir::fixed(t(i, 2), 6, 2)));
}

void debug_table(const FArray2<float>& t, std::int32_t n, std::string_view head, int number_width) {
    if (!DEBUG_DATA.report) return;
    dir::debug("");
    dir::debug(head);
    dir::debug(std::string(head.size(), '='));
    for (std::int32_t i = 1; i <= n; ++i) dir::debug(fmt_I(i, number_width) + e_columns(row(t, i)));
}

// The jump sets in ascending order: none may be the first or the last set, nor stand next to
// another jump set. A single set that is a jump has nothing on either side either.
void check_jumps(const FArray2<float>& t, std::int32_t n) {
    for (std::int32_t i = 1; i <= n; ++i) {
        if (!jump(t(i, 2))) continue;
        if (i == 1) jump_at_an_end("It is the lowest frequency.");
        if (i == n) jump_at_an_end("It is the highest frequency.");
        // Because jump_at_an_end never returns, the neighbours i - 1 and i + 1 are read only for 1
        // < i < n.
        if (jump(t(i - 1, 2)) || jump(t(i + 1, 2))) jumps_side_by_side();
    }
}

// The jumps resolved in place: a jump set takes the directions of its two neighbours, which leave
// the table.
std::int32_t resolve_jumps(FArray2<float>& t, std::int32_t n) {
    // After check_jumps, one or two sets cannot hold a jump, so each row only copies its direction
    // into column 3.
    if (n <= 2) {
        for (std::int32_t i = 1; i <= n; ++i) t(i, 3) = t(i, 2);
        return n;
    }
    // Rows are rewritten in place, and OUT never passes I, so no row is overwritten before it is
    // read. Example: (0.1, 30), (0.2, jump), (0.3, 60), (0.4, 70) becomes (0.2, 30, 60), (0.4, 70,
    // 70).
    std::int32_t out = 0;
    std::int32_t i = 1;
    while (i <= n) {
        if (jump(t(i, 2))) {
            const Row r{t(i, 1), t(i - 1, 2), t(i + 1, 2)};
            put(t, ++out, r);
            // The set above the jump has gone into the jump row's after direction and is skipped.
            i += 2;
        } else if (i < n && jump(t(i + 1, 2))) {
            // The set below a jump is dropped here; its direction becomes the jump row's before
            // direction.
            i += 1;
        } else {
            const Row r{t(i, 1), t(i, 2), t(i, 2)};
            put(t, ++out, r);
            i += 1;
        }
    }
    return out;
}

// The direction between rows A and B at F, by the rule of SET_DIRECTION; an interval of zero width
// gives its left value.
float between(const Row& a, const Row& b, float f) {
    if (b.f == a.f) return a.after;
    const float xs[2] = {a.f, b.f};
    // Row A's after direction meets row B's before direction, so a jump row turns sharply at its
    // own frequency.
    const float ys[2] = {a.after, b.before};
    return INTERPOLATE(f, std::span<const float>(xs), std::span<const float>(ys));
}

// The first step of CHECK_DIRECTION: the table fitted to the band [fL, fH].
void fit_to_band(FArray2<float>& t, std::int32_t direction_rows) {
    ValueSetData& v = VALUE_SET_DATA;
    const std::int32_t n = v.direction_sets;
    const float fl = GRID_DATA.frequency_low;
    const float fh = GRID_DATA.frequency_high;
    // The rows are copied first because the fitted rows are written back over the same table.
    std::vector<Row> old(static_cast<std::size_t>(n) + 1);
    for (std::int32_t i = 1; i <= n; ++i) old[static_cast<std::size_t>(i)] = row(t, i);
    auto at = [&](std::int32_t i) -> const Row& { return old[static_cast<std::size_t>(i)]; };

    const float f1 = at(1).f;
    const float fn = at(n).f;
    const float d1 = at(1).before;
    const float dn = at(n).after;
    // IH ends as the first row at or above fH (N when there is none), and IL as the last row at or
    // below fL (1 when there is none).
    std::int32_t ih = n;
    for (std::int32_t i = n; i >= 1; --i)
        if (at(i).f >= fh) ih = i;
    std::int32_t il = 1;
    for (std::int32_t i = 1; i <= n; ++i)
        if (at(i).f <= fl) il = i;

    std::vector<Row> fitted;
    auto copy = [&](std::int32_t first, std::int32_t last) {
        for (std::int32_t i = first; i <= last; ++i) fitted.push_back(at(i));
    };
    auto at_high = [&] { return between(at(ih - 1), at(ih), fh); };
    auto at_low = [&] { return between(at(il), at(il + 1), fl); };
    // Each case starts with a row at fL and ends with one at fH, both with equal before and after.
    // Example: rows at 0.1, 0.3, 0.5 and band 0.2 .. 0.4 give IL = 1 and IH = 3. The result is 0.2
    // (between rows 1 and 2), row 2, and 0.4 (between rows 2 and 3).
    if (f1 >= fh) {
        // A table wholly above the band holds its first before direction over the band; one wholly
        // below holds its last after direction.
        fitted = {{fl, d1, d1}, {fh, d1, d1}};
    } else if (fn <= fl) {
        fitted = {{fl, dn, dn}, {fh, dn, dn}};
    } else if (f1 <= fl && fn >= fh) {
        const float dl = at_low();
        fitted.push_back({fl, dl, dl});
        copy(il + 1, ih - 1);
        const float dh = at_high();
        fitted.push_back({fh, dh, dh});
    } else if (f1 > fl && fn > fh) {
        // A table starting inside the band holds its first direction down to fL.
        fitted.push_back({fl, d1, d1});
        copy(1, ih - 1);
        const float dh = at_high();
        fitted.push_back({fh, dh, dh});
    } else if (f1 < fl && fn < fh) {
        // A table ending inside the band holds its last direction up to fH.
        const float dl = at_low();
        fitted.push_back({fl, dl, dl});
        copy(il + 1, n);
        fitted.push_back({fh, dn, dn});
    } else {
        // The rest, a table within the band whose ends may equal fL or fH, holds both end
        // directions outward.
        fitted.push_back({fl, d1, d1});
        copy(1, n);
        fitted.push_back({fh, dn, dn});
    }

    // The count is capped by the table's rows and becomes the new direction_sets.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(fitted.size(), static_cast<std::size_t>(direction_rows)));
    for (std::int32_t i = 1; i <= count; ++i) put(t, i, fitted[static_cast<std::size_t>(i - 1)]);
    v.direction_sets = count;
    debug_table(t, count, "Direction range really used", 4);
}

// The wanted range of table interval K: the directions swept between its two ends.
RangeList interval_range(const FArray2<float>& t, std::int32_t k) {
    const float a = t(k, 3);
    const float b = t(k + 1, 2);
    return range_list(std::min(a, b), std::max(a, b));
}

}  // namespace

void GET_DIRECTION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows) {
    ValueSetData& v = VALUE_SET_DATA;
    FArray2<float>& t = DIRECTION_BLOCK;
    // Only as many sets as the table has rows are read; take_values skips further values.
    const std::int32_t n = std::min(v.direction_sets, direction_rows);
    if (v.direction_unit < 0)
        read_from_block(t, n);
    else
        read_from_file(t, n);

    USRTWR(t.column(1), n, t.column(2));
    debug_sorted(t, n);
    // check_jumps and resolve_jumps judge neighbours by row position, so the rows must be ordered
    // by frequency before them.
    check_jumps(t, n);
    // The resolved count must be in direction_sets before CHECK_DIRECTION, whose fit_to_band reads
    // it.
    v.direction_sets = resolve_jumps(t, n);
    debug_table(t, v.direction_sets, "After jump corrections", 5);
    CHECK_DIRECTION(DIRECTION_BLOCK, direction_rows);
}

void CHECK_DIRECTION(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows) {
    FArray2<float>& t = DIRECTION_BLOCK;
    fit_to_band(t, direction_rows);
    const std::int32_t n = VALUE_SET_DATA.direction_sets;
    BoardData& d = BOARD_DATA;

    const RangeList possible = boards_range();
    std::vector<std::string> lines;
    // Every failing interval is gathered first, so a single stop lists them all.
    for (std::int32_t k = 1; k <= n - 1; ++k) {
        if (area_type(possible, interval_range(t, k)) == AREA_INSIDE) continue;
        lines.insert(lines.end(), {" ", "Not possible to generate next range", "partly or complete.",
                                   " fr=" + dir::e12(t(k, 1)) + " direction=" + dir::fixed(t(k, 3), 6, 2),
                                   "    " + dir::e12(t(k + 1, 1)) + std::string(11, ' ') +
                                       dir::fixed(t(k + 1, 2), 6, 2)});
    }
    if (!lines.empty()) {
        lines.emplace_back(" ");
        FATAL_MESSAGE(lines);
    }

    // A board generates when some interval is not completely outside its own range.
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        // A board left out by the TWO-BOARDS choice keeps both flags false.
        d.perpendicular_only(b) = false;
        d.generates(b) = false;
        if (EXCLUDED_BY_TWO_BOARDS(b)) continue;
        const RangeList own = board_range(b);
        // The search stops at the first interval that reaches into the board's own range.
        for (std::int32_t k = 1; k <= n - 1 && !d.generates(b); ++k)
            d.generates(b) = area_type(own, interval_range(t, k)) != AREA_OUTSIDE;
    }
}

float SET_DIRECTION(float f, const FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows) {
    const FArray2<float>& t = DIRECTION_BLOCK;
    const std::int32_t n = std::min(VALUE_SET_DATA.direction_sets, direction_rows);
    std::int32_t k = 0;
    // K becomes the last row whose frequency is at or below F, or 0 when F is below the first row.
    for (std::int32_t i = n; i >= 1; --i) {
        if (t(i, 1) <= f) {
            k = i;
            break;
        }
    }
    if (n < 1) {
        report_lines({" ", " SET_DIRECTION>>teller=0", " WARN administrator."});
        ENDPR();
        STOP_RUN(10);
    }
    // Below the first set the first interval is extended, as the last one is above the last set
    // (a wave-group series may move the first component below the table).
    if (k == 0) k = 1;
    // Example with n = 3: F at or above row 3 gives K = 2, the interval of rows 2 and 3. With n =
    // 1, K falls to 0 and the single row's after direction is returned.
    if (k == n) k = n - 1;
    if (k < 1) return t(1, 3);
    return between(row(t, k), row(t, k + 1), f);
}

}  // namespace ruvo
