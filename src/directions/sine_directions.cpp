/*
 * Fills BOARD_DIRECTIONS for sine waves and sets each board's generates and perpendicular_only
 * flags. Column 1 of each row holds a component's direction and column b+1 its angle at board b,
 * with NOT_SET where that board does not make it. After the board flags are settled, the checks
 * run only when SIDEWALL_DATA's method word is "NONE": same direction under second order, then the
 * spurious drop, then the stop when no direction is left. drop_spurious collects every dropped
 * pair in one SpuriousReport box.
 */
#include "directions/sine_directions.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_tools.hpp"
#include "directions/spurious.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

constexpr float PERPENDICULAR_ANGLE = 0.001f;      // degrees: a smaller board angle is perpendicular
constexpr float SAME_DIRECTION = 1.0E-9f;          // degrees between two components' directions

// The board that the TWO-BOARDS choice leaves, or 0 when every board takes part.
std::int32_t only_board() {
    // With any other board count, every board takes part.
    if (BOARD_DATA.board_count != 2) return 0;
    if (EXCLUDED_BY_TWO_BOARDS(1)) return 2;
    if (EXCLUDED_BY_TWO_BOARDS(2)) return 1;
    return 0;
}

// The direction of component J and its angle at every board.
void component_angles(std::int32_t j, PerBoard<float>& angles) {
    ComponentData& c = COMPONENT_DATA;
    const std::int32_t only = only_board();
    // No board is singled out, so ASSIGN_DIRECTION fills the angle at every board from the
    // component's user or default direction.
    if (only == 0) {
        ASSIGN_DIRECTION(c.user_angle(j), c.angle(j), angles);
        return;
    }
    // One board takes part: without ANGLE the component leaves it perpendicularly.
    if (c.user_angle(j)) {
        BOARD_ANGLES(c.angle(j), angles);
        return;
    }
    // This overwrites the component's own direction, so column 1 and the second-order check later
    // see the board's normal.
    c.angle(j) = BOARD_DATA.normal_direction(only);
    angles(only) = 0.0f;
    // 3 - only names the other board of the two: only = 1 gives board 2, only = 2 gives board 1.
    angles(3 - only) = NOT_SET;
}

void debug_component(std::int32_t j, const PerBoard<float>& angles) {
    if (!DEBUG_DATA.report) return;
    const ComponentData& c = COMPONENT_DATA;
    dir::debug("Component=" + fmt_I(j, 4));
    dir::debug(std::string(c.user_angle(j) ? "User Direction=" : "Def. Direction=") + dir::fixed(c.angle(j), 10, 3));
    dir::debug("Board Directions");
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
        dir::debug("Board=" + fmt_I(b, 2) + " direction=" + dir::e12(angles(b)));
}

// The one warning box of the spurious pairs of the run: its lines gathered pair by pair, the box
// written at the end when some pair was found.
struct SpuriousReport {
    std::vector<std::string> lines;
    // The board whose heading was last written; starting at 0 makes the first pair always write
    // one, since boards count from 1.
    std::int32_t board = 0;

    void pair(std::int32_t b, std::int32_t j, float f, bool perpendicular, float limit) {
        const ComponentData& c = COMPONENT_DATA;
        if (lines.empty()) {
            lines = {" ", "Spurious waves found.", "====================="};
            // A perpendicular board's limit is written once, at the head of the box, not with each
            // pair.
            if (perpendicular) lines.push_back("Spurious frequency=" + dir::e12(limit));
        }
        if (board != b) {
            lines.insert(lines.end(), {" ", "Board " + dir::digit(b)});
            board = b;
        }
        lines.insert(lines.end(),
                     {" ", "Component with",
                      "   Frequency: " + dir::e12(f) + " Hz (" + dir::e12(f * CONSTANTS.two_pi) + " rad/s)",
                      "   Height   : " + dir::e12(c.height(j)), "   Angle    : " + dir::e12(c.angle(j))});
        if (!perpendicular) lines.push_back("  The spurious frequency =" + dir::e12(limit));
    }
    void close() {
        if (lines.empty()) return;
        lines.emplace_back(" ");
        WARNING_MESSAGE(lines);
    }
};

void drop_spurious(FArray2<float>& directions, std::int32_t components) {
    const BoardData& d = BOARD_DATA;
    const ComponentData& c = COMPONENT_DATA;
    const float depth = DIRECTIVE_DATA.depth;
    SpuriousReport report;
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        const float width = d.segment_width(b);
        const bool perpendicular = d.perpendicular_only(b);
        // A perpendicular-only board is checked only under reflection compensation; otherwise its
        // components all stay.
        if (perpendicular && !DIRECTIVE_DATA.reflection_compensation) continue;
        // For a perpendicular board one limit at angle 0 serves every component; an angled board
        // gets a limit per component from F_SPURIOUS.
        const float fs = perpendicular ? F_SPURIOUS(0.0f, width, depth) : 0.0f;
        for (std::int32_t j = 1; j <= components; ++j) {
            const float a = directions(j, b + 1);
            if (marked(a)) continue;
            // The frequency in Hz comes from the period in use, e.g. a period of 2 s gives 0.5 Hz.
            const float f = 1.0f / c.period_used(j);
            const float radians = a * CONSTANTS.pi / 180.0f;
            const bool spurious = perpendicular ? f > fs : SPURIOUS(f, radians, width, depth);
            if (!spurious) continue;
            report.pair(b, j, f, perpendicular, perpendicular ? fs : F_SPURIOUS(radians, width, depth));
            // Marking the angle NOT_SET takes the component off this board, and the final check in
            // PREPARE_SINE counts it as dropped.
            directions(j, b + 1) = NOT_SET;
        }
    }
    report.close();
}

}  // namespace

void PREPARE_SINE(FArray2<float>& BOARD_DIRECTIONS, std::int32_t component_rows, std::int32_t) {
    BoardData& d = BOARD_DATA;
    ComponentData& c = COMPONENT_DATA;
    FArray2<float>& directions = BOARD_DIRECTIONS;
    // Rows beyond the caller's array are never written, even when more components exist.
    const std::int32_t components = std::min(c.component_count, component_rows);
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        // Each board starts as perpendicular-only and idle; any component angle that reaches it
        // clears these flags.
        d.perpendicular_only(b) = true;
        d.generates(b) = false;
    }

    for (std::int32_t j = 1; j <= components; ++j) {
        PerBoard<float> angles{NOT_SET, NOT_SET};
        component_angles(j, angles);
        // A component that the low cut leaves out is made by no board.
        if (c.left_out(j)) angles = PerBoard<float>{NOT_SET, NOT_SET};
        directions(j, 1) = c.angle(j);
        bool reached = false;
        for (std::int32_t b = 1; b <= d.board_count; ++b) {
            const float a = angles(b);
            directions(j, b + 1) = a;
            if (marked(a)) continue;
            reached = true;
            d.generates(b) = true;
            // An angle of 0.0005 degrees still counts as perpendicular; 0.002 clears the flag.
            if (std::fabs(a) > PERPENDICULAR_ANGLE) d.perpendicular_only(b) = false;
        }
        debug_component(j, angles);
        // A component left out is allowed to reach no board; any other one must reach at least
        // one.
        if (reached || c.left_out(j)) continue;
        if (WAVETYPE_DATA.wave_type == WAVE_TYPE_REGULAR)
            FATAL_MESSAGE({" ", "It is not possible to generate the regular wave", "with the board configuration.", " "});
        FATAL_MESSAGE({" ", "It is not possible to generate wave",
                       "component " + std::to_string(j) + " with the board configuration.", " "});
    }
    // A board that the TWO-BOARDS choice leaves out never generates.
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        // Both flags are cleared, so drop_spurious and the final check pass this board over.
        if (!EXCLUDED_BY_TWO_BOARDS(b)) continue;
        d.generates(b) = false;
        d.perpendicular_only(b) = false;
    }

    // Other side-wall methods skip the direction, spurious and empty-run checks below.
    if (SIDEWALL_DATA.method_word() != "NONE") return;

    // Of the components that are made, each has the direction of the one before it.
    if (DIRECTIVE_DATA.second_order) {
        std::int32_t before = 0;
        for (std::int32_t j = 1; j <= components; ++j) {
            if (c.left_out(j)) continue;
            // Each made component is compared only with the made one before it, skipping
            // components left out.
            if (before > 0 && std::fabs(c.angle(j) - c.angle(before)) > SAME_DIRECTION)
                FATAL_MESSAGE({" ", "With second order correction or reflection compensation",
                               "all components must have the same direction.", " "});
            before = j;
        }
    }

    drop_spurious(directions, components);

    // The run goes on as soon as one generating board keeps one component direction.
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        for (std::int32_t j = 1; j <= components; ++j)
            if (!marked(directions(j, b + 1))) return;
    }
    FATAL_MESSAGE({" ", "Not any wave component left", "for generation.", " ", "The program stops for that reason.", " "});
}

}  // namespace ruvo
