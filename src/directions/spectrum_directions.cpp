/*
 * Fills the angle table of the spectral wave types row by row, one row per component from
 * GRID_DATA.first_component on. Column 1 holds the component's direction and column b + 1 its
 * angle at board b. PREPARE_SPECTRUM runs the second-order check first. A short-crested wave then
 * draws its directions from the spreading or the direction table, while a long-crested wave copies
 * the angles kept in SPREADING_DATA. The run stops when no board angle is left in any row, and the
 * POSITION directive is read last.
 */
#include "directions/spectrum_directions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_table.hpp"
#include "directions/direction_tools.hpp"
#include "directions/drawing.hpp"
#include "directions/position_check.hpp"
#include "directions/spurious.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

// The frequency of row R of the angle table.
float row_frequency(std::int32_t r) {
    // Component k has frequency (k - 1) * df, and row r holds component first_component + r - 1,
    // hence the - 2; with first_component 5 and df 0.01, row 1 lies at 4 * 0.01 = 0.04.
    return static_cast<float>(GRID_DATA.first_component + r - 2) * GRID_DATA.df;
}

// Component F lies above the spurious-wave limit that the check gave board B (long-crested waves).
bool above_spurious_limit(std::int32_t b, float f) {
    const RangeData& r = RANGE_DATA;
    // Only the ERASE and CLIP types drop a component, and only strictly above the limit: a
    // component exactly at the limit is still generated.
    return (r.spurious_type(b) == "ERASE" || r.spurious_type(b) == "CLIP") && f > r.spurious_limit(b);
}

// Second-order correction is refused for short-crested waves and for any sidewall method other
// than NONE; with second_order off nothing is checked.
void second_order_check() {
    if (!DIRECTIVE_DATA.second_order) return;
    if (WAVETYPE_DATA.shortcrested())
        FATAL_MESSAGE({" ", "With second order correction SHORTCRESTED", "generation is not allowed.", " "});
    if (SIDEWALL_DATA.method_word() != "NONE")
        FATAL_MESSAGE({" ", "With second order correction DALRYMPLE", "generation is not allowed.", " "});
}

// Each row takes its direction from the spreading drawing when the direction kind starts with
// SPREADING, else from the direction table by its frequency. BOARD_ANGLES turns it into an angle
// per board, and a board keeps that angle only when it generates, the angle is not marked and
// SPURIOUS gives false for it.
void short_crested(const FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows, FArray2<float>& angles,
                   std::int32_t rows, FArray1<float>& PHI, FArray1<std::int32_t>& PERM, std::int32_t phi_length) {
    const BoardData& d = BOARD_DATA;
    const bool from_spreading = SPREADING_DATA.direction_kind.used().starts_with("SPREADING");
    bool some_board_generates = false;
    // Computed once over all boards: it decides whether a row that no board reaches is dropped or
    // stops the run.
    for (std::int32_t b = 1; b <= d.board_count; ++b) some_board_generates = some_board_generates || d.generates(b);

    for (std::int32_t r = 1; r <= rows; ++r) {
        const float f = row_frequency(r);
        float direction = 0.0f;
        if (from_spreading) {
            float scratch = 0.0f;
            direction = GET_FROM_SPREADING("NEW   ", PHI, PERM, phi_length, angles, static_cast<std::int32_t>(angles.rows()),
                                           static_cast<std::int32_t>(angles.cols()), r, f, scratch);
        } else {
            direction = SET_DIRECTION(f, DIRECTION_BLOCK, direction_rows);
        }
        angles(r, 1) = direction;
        // Both board entries start as NOT_SET, so an angle that BOARD_ANGLES does not give stays
        // marked.
        PerBoard<float> board_angle{NOT_SET, NOT_SET};
        BOARD_ANGLES(direction, board_angle);
        bool reached = false;
        for (std::int32_t b = 1; b <= d.board_count; ++b) {
            const float a = board_angle(b);
            // Every board column is cleared first, so a board skipped below never keeps an earlier
            // value.
            angles(r, b + 1) = NOT_SET;
            if (!d.generates(b) || marked(a)) continue;
            // A board counts as reached before the spurious test, so a component that only
            // SPURIOUS removes keeps its direction in column 1.
            reached = true;
            if (!SPURIOUS(f, a * CONSTANTS.pi / 180.0f, d.segment_width(b), DIRECTIVE_DATA.depth)) angles(r, b + 1) = a;
        }
        if (reached) continue;
        // No board took the component: while some board generates, only this row is dropped; with
        // none generating, every row would fail, so the run stops.
        if (some_board_generates) {
            angles(r, 1) = NOT_SET;
            continue;
        }
        FATAL_MESSAGE({" ", "It is not possible to generate a wave for", "frequency is " + dir::e12(f) + ".",
                       "The direction is " + dir::e12(direction) + ".", " ", "It is found during directions assignment,",
                       "but it should have been found at the geometrical check.", "WARN administrator.", " "});
    }
}

// A long-crested wave: every component takes the main angle and the boards' angles; a board that
// does not generate, and a board for a component above its spurious-wave limit, get NOT_SET.
void long_crested(FArray2<float>& angles, std::int32_t rows) {
    const BoardData& d = BOARD_DATA;
    const SpreadingData& s = SPREADING_DATA;
    for (std::int32_t r = 1; r <= rows; ++r) {
        const float f = row_frequency(r);
        bool reached = false;
        for (std::int32_t b = 1; b <= d.board_count; ++b) {
            // propagation_angle(1) holds the main angle and propagation_angle(b + 1) the angle at
            // board b, the same layout as the table's columns.
            const float a = s.propagation_angle(b + 1);
            const bool generated = d.generates(b) && !marked(a) && !above_spurious_limit(b, f);
            angles(r, b + 1) = generated ? a : NOT_SET;
            reached = reached || generated;
        }
        // Column 1 keeps the main angle only while at least one board still generates this
        // component after the spurious-wave limit.
        angles(r, 1) = reached ? s.propagation_angle(1) : NOT_SET;
    }
}

// No component is left for any board: the run would make nothing.
void some_component_left(const FArray2<float>& angles, std::int32_t rows) {
    // Column 1 is not looked at: a single unmarked board angle in any row is enough to go on.
    for (std::int32_t r = 1; r <= rows; ++r)
        for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
            if (!marked(angles(r, b + 1))) return;
    FATAL_MESSAGE({" ", "Not any wave component left", "for generation.", " ", "The program stops for that reason.", " "});
}

// The generation point is read only for a wave that is not short-crested, not bimodal and has
// sidewall method NONE; otherwise, and without the POSITION directive, given stays false and the
// wave starts at the board.
void position() {
    PositionData& p = POSITION_DATA;
    p.given = false;
    if (WAVETYPE_DATA.shortcrested() || WAVETYPE_DATA.bimodal ||
        SIDEWALL_DATA.method_word() != "NONE")
        return;
    if (!find_from_top("POSITION")) {
        dir::debug("");
        dir::debug("The wave is generated at the wave-board.");
        dir::debug("");
        return;
    }
    const std::string text(found_block_line());
    const auto nchars = static_cast<std::int32_t>(text.size());
    FixedText<LINE_LENGTH> field;
    std::int32_t x_length = 0;
    std::int32_t y_length = 0;
    PARAM(text, nchars, 2, field.span(), x_length, ",");
    PARAM(text, nchars, 3, field.span(), y_length, ",");
    // Fields 2 and 3 must both be non-empty before either is read as a real; the message names
    // each missing one, joined by " and" when both are missing.
    if (x_length <= 0 || y_length <= 0) {
        std::vector<std::string> lines{" ", "Directive POSITION found but "};
        if (x_length <= 0) lines.emplace_back("x-position not given");
        if (x_length <= 0 && y_length <= 0) lines.emplace_back(" and");
        if (y_length <= 0) lines.emplace_back("y-position not given");
        lines.insert(lines.end(), {" ", "Please correct."});
        FATAL_MESSAGE(lines);
    }
    p.given = true;
    UNFORM(text, nchars, 2, "R4", p.x, ",");
    UNFORM(text, nchars, 3, "R4", p.y, ",");
    CHECK_XY();
    dir::debug("");
    dir::debug("Position where the wave is generated");
    dir::debug("  X       : " + fmt_free(p.x));
    dir::debug("  Y       : " + fmt_free(p.y));
    dir::debug("");
}

}  // namespace

void PREPARE_SPECTRUM(FArray2<float>& DIRECTION_BLOCK, std::int32_t direction_rows, FArray2<float>& ANGLES_TO_USE,
                      std::int32_t angle_rows, std::int32_t, FArray1<float>& PHI, FArray1<std::int32_t>& PERM,
                      std::int32_t phi_length) {
    // The second-order check comes first, so a forbidden combination stops the run before any
    // table is filled.
    second_order_check();
    const bool short_crest = WAVETYPE_DATA.shortcrested();
    const bool long_crest = WAVETYPE_DATA.longcrested();
    // Other wave types leave the table as it is and skip the check for an empty table, but still
    // read POSITION.
    if (short_crest || long_crest) {
        // One row per component carrying energy, as the table was sized.
        const std::int32_t rows = std::min(GRID_DATA.last_component - GRID_DATA.first_component + 1, angle_rows);
        if (short_crest)
            short_crested(DIRECTION_BLOCK, direction_rows, ANGLES_TO_USE, rows, PHI, PERM, phi_length);
        else
            long_crested(ANGLES_TO_USE, rows);
        some_component_left(ANGLES_TO_USE, rows);
    }
    position();
}

}  // namespace ruvo
