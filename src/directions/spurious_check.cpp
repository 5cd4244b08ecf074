/*
 * Checks the boards for spurious waves according to the kind of waves. For long-crested waves each
 * generating board gets a spurious-free frequency limit and a type in RANGE_DATA; the run stops if
 * no board keeps any energy, and warns about boards that lose part of it. For short-crested waves
 * with spreading, each board's possible direction range is set against the wanted range, and
 * BOARD_DATA.generates is cleared for a board that serves no wanted direction or whose whole
 * generation is spurious. A direction table only gets a per-interval overview in the debug report.
 */
#include "directions/spurious_check.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Ruvogen/messages.hpp"
#include "directions/board_angles.hpp"
#include "directions/direction_tools.hpp"
#include "directions/ranges.hpp"
#include "directions/spreading_input.hpp"
#include "directions/spurious.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"

namespace ruvo {
namespace {

// The debug overview: 36 classes of 10 degrees, the marks from column 27 of the texts.
constexpr std::int32_t SCALE_LENGTH = 64;
// Each class-line label is 26 characters long, so the 36 marks start in column 27, the column that
// holds the '0' of the scale line.
constexpr std::int32_t MARK_COLUMN = 27;

// The board's name as the messages show it.
std::string board_name(std::int32_t b) { return BOARD_DATA.name(b).str(); }

// "is ............ Hz (............ rad/s)." with the board's limit.
std::string limit_line(std::int32_t b) {
    // The same limit is also shown as an angular frequency, e.g. 0.5 Hz gives about 3.14 rad/s.
    const float limit = RANGE_DATA.spurious_limit(b);
    return "is " + dir::e12(limit) + " Hz (" + dir::e12(limit * CONSTANTS.two_pi) + " rad/s).";
}

// A board that only generates perpendicular waves is given type NONE without a limit. Every other
// generating board gets its limit at its propagation angle, and SET_SPURIOUS_TYPE then compares
// that limit with the component band. When no board generates at all, some_board stays false as
// well and the fatal box follows.
void long_crested() {
    BoardData& d = BOARD_DATA;
    RangeData& r = RANGE_DATA;
    bool some_board = false;
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        if (d.perpendicular_only(b)) {
            r.spurious_type(b) = "NONE";
        } else {
            // The propagation angle is held in degrees and F_SPURIOUS takes radians.
            r.spurious_limit(b) = F_SPURIOUS(CONSTANTS.pi * SPREADING_DATA.propagation_angle(b + 1) / 180.0f,
                                             d.segment_width(b), DIRECTIVE_DATA.depth);
            SET_SPURIOUS_TYPE(b);
        }
        // NONE and CLIP both leave the board some energy, so only ERASE fails to count.
        if (!(r.spurious_type(b) == "ERASE")) some_board = true;
    }

    if (!some_board) {
        // The fatal box lists the limit of every generating board, so the user can see how far
        // each one falls short.
        std::vector<std::string> lines{" ", "Because of spurious waves it is not", "possible to generate any waves."};
        for (std::int32_t b = 1; b <= d.board_count; ++b) {
            if (!d.generates(b)) continue;
            lines.insert(lines.end(), {" ", "Maximum frequency for wave board " + board_name(b), limit_line(b)});
        }
        FATAL_MESSAGE(lines);
    }

    // The warning head is added only when the first board with a limit (CLIP or ERASE) is met, so
    // when every board is NONE no warning box is shown.
    std::vector<std::string> lines;
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b) || r.spurious_type(b) == "NONE") continue;
        if (lines.empty()) lines = {" ", "Part of the energy is not generated", "because of spurious waves."};
        lines.insert(lines.end(), {" ", "Maximum frequency for wave board " + board_name(b), limit_line(b)});
        if (r.spurious_type(b) == "ERASE")
            lines.insert(lines.end(), {"As a result no waves are generated", "for this board."});
        else
            lines.insert(lines.end(), {"As a result only part of the waves are generated", "for this board."});
    }
    if (!lines.empty()) WARNING_MESSAGE(lines);
}

// A class line of the debug overview: LABEL, a blank, the marks of the list.
void class_line(std::string_view label, const RangeList& list) {
    // CLASS_USAGE marks each of the DIRECTION_CLASSES classes over 0..FULL_CIRCLE by how much of
    // it the list's ranges cover.
    FixedText<DIRECTION_CLASSES> marks;
    const OneBased<float, 2> limits{0.0f, dir::FULL_CIRCLE};
    CLASS_USAGE(marks.span(), limits, DIRECTION_CLASSES, list.ranges, list.count);
    dir::debug(std::string(label) + std::string(marks.view()));
}

void overview_head(const RangeList& wanted) {
    if (!DEBUG_DATA.report) return;
    for (std::string_view text : {"Overview of directions", "======================", "Class width = 10 degrees",
                                  " - no generation in the class", " + class partly used",
                                  " * class is completely used", ""})
        dir::debug(text);
    std::string scale(SCALE_LENGTH, ' ');
    // The scale puts '0' above the first mark and ends in "360" at column 64.
    scale[MARK_COLUMN - 1] = '0';
    scale.replace(SCALE_LENGTH - 3, 3, "360");
    dir::debug(scale);
    class_line(" directions to generate : ", wanted);
}

[[noreturn]] void no_board_left() {
    FATAL_MESSAGE({" ", "It is not possible to generate", "any waves because all generation", "is spurious.", " "});
}

// The overview head is written before the loop so that the class lines of each board follow it in
// the debug report.
void spreading() {
    BoardData& d = BOARD_DATA;
    const RangeList wanted = wanted_range();
    overview_head(wanted);

    bool some_board = false;
    std::vector<std::int32_t> not_served;
    for (std::int32_t b = 1; b <= d.board_count; ++b) {
        if (!d.generates(b)) continue;
        // The boards are handled one by one and each can be switched off on its own; the checks on
        // the recorded boards and on some_board come only after the loop.
        const RangeList possible = board_range(b);
        if (DEBUG_DATA.report) class_line("   board " + dir::digit(b) + " can generate : ", possible);
        std::int32_t overlap = 0;
        // area_type also fills overlap, which SET_GENERATE_RANGE then needs to cut the wanted
        // range down to what this board can generate.
        const std::int32_t area = area_type(possible, wanted, overlap);
        if (area == AREA_OUTSIDE) {
            // The board is switched off so that later steps skip it, and it is recorded for the
            // fatal box after the loop.
            d.generates(b) = false;
            not_served.push_back(b);
            continue;
        }
        RangeList generated;
        SET_GENERATE_RANGE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area,
                           generated.ranges, generated.count);
        if (DEBUG_DATA.report) class_line("       really generated : ", generated);
        bool result = false;
        // CHECK_FREQUENCY_RANGE sets result to false when the board's whole generated range would
        // be spurious. Such a board is then switched off with a warning.
        CHECK_FREQUENCY_RANGE(b, generated.ranges, generated.count, result);
        if (result) {
            some_board = true;
        } else {
            WARNING_MESSAGE({" ", "It is not possible to generate", "any waves by board " + dir::digit(b),
                             "because all generationis spurious.", " "});
            d.generates(b) = false;
        }
    }

    // A board that the spreading input let generate but that serves no wanted direction: the two
    // checks disagree. The box lists every such board once the loop is done.
    if (!not_served.empty()) {
        std::vector<std::string> lines{" ", "WARN ADMINISTRATOR", "==================", ">>module CHECK_SPURIOUS",
                                       "  It was detected in CHECK_SPREADING"};
        for (std::size_t i = 0; i < not_served.size(); ++i) {
            // "AND" separates the entries when more than one board is listed.
            if (i > 0) lines.emplace_back("AND");
            lines.insert(lines.end(), {"  that it is possible for board " + dir::digit(not_served[i]),
                                       "  to generate waves."});
        }
        lines.insert(lines.end(),
                     {"  Now it is found that no waves can be generated.", " ", "This must be checked.", " "});
        FATAL_MESSAGE(lines);
    }
    // This check is reached only when every board serves a wanted direction. It stops the run if
    // each of those boards turned out fully spurious.
    if (!some_board) no_board_left();
}

// The overview of a direction table, per table interval and board, into the debug report.
void direction_table_overview(const FArray2<float>& t) {
    // For each pair of neighbouring table rows, the interval runs from the direction in column 3
    // of row i to the direction in column 2 of row i+1. Its frequencies are column 1 of the two
    // rows. Each generating board's generated subranges are then checked at both ends.
    if (!DEBUG_DATA.report) return;
    const BoardData& d = BOARD_DATA;
    const std::int32_t n = VALUE_SET_DATA.direction_sets;
    const float depth = DIRECTIVE_DATA.depth;
    for (std::int32_t i = 1; i <= n - 1; ++i) {
        const float d1 = t(i, 3);
        const float d2 = t(i + 1, 2);
        const float f1 = t(i, 1);
        const float f2 = t(i + 1, 1);
        const RangeList wanted = range_list(std::min(d1, d2), std::max(d1, d2));
        dir::debug("");
        dir::debug("Direction interval=" + fmt_I(i, 4));
        dir::debug(" =====================");
        dir::debug(" Direction range:" + dir::fixed(d1, 7, 2) + " until " + dir::fixed(d2, 7, 2));
        dir::debug(" Frequency range:" + dir::fixed(f1, 7, 3) + " until " + dir::fixed(f2, 7, 3));
        // The table frequency of the smaller and of the larger direction.
        const bool rising = d1 <= d2;
        // The frequencies are tied to the smaller and the larger direction, so interpolation works
        // for falling intervals too. Example: d1=30, d2=10, f1=0.2, f2=0.4 gives f_small=0.4 and
        // f_large=0.2.
        const float f_small = rising ? f1 : f2;
        const float f_large = rising ? f2 : f1;
        const float d_small = std::min(d1, d2);
        const float d_large = std::max(d1, d2);
        for (std::int32_t b = 1; b <= d.board_count; ++b) {
            dir::debug("");
            if (!d.generates(b)) {
                dir::debug("Board " + dir::digit(b) + " is not used.");
                dir::debug("--------");
                continue;
            }
            dir::debug("Board " + dir::digit(b));
            dir::debug("--------");
            const RangeList possible = board_range(b);
            std::int32_t overlap = 0;
            const std::int32_t area = area_type(possible, wanted, overlap);
            RangeList generated;
            SET_GENERATE_RANGE(possible.ranges, possible.count, wanted.ranges, wanted.count, overlap, area,
                               generated.ranges, generated.count);
            if (generated.count == 0) {
                dir::debug(" Range is not generated");
                continue;
            }
            dir::debug(" Generated range(s)");
            for (std::int32_t k = 1; k <= generated.count; ++k) {
                const float g1 = generated.ranges(1, k);
                const float g2 = generated.ranges(2, k);
                const float a1 = BOARD_ANGLE_ALONE(b, g1);
                const float a2 = BOARD_ANGLE_ALONE(b, g2);
                float fg1 = f_small;
                float fg2 = f_large;
                // When the board angles at the two ends are (almost) the same, the table
                // frequencies are used as they stand. Otherwise the frequency is interpolated
                // linearly in direction. With the example above, a subrange from 15 to 25 gets
                // 0.4-5*0.2/20=0.35 and 0.25.
                if (std::fabs(a1 - a2) >= 0.000001f) {
                    auto at = [&](float g) { return f_small + (g - d_small) * (f_large - f_small) / (d_large - d_small); };
                    fg1 = at(g1);
                    fg2 = at(g2);
                }
                const float width = d.segment_width(b);
                // Board angles are in degrees and SPURIOUS takes radians.
                const bool s1 = SPURIOUS(fg1, a1 * CONSTANTS.pi / 180.0f, width, depth);
                const bool s2 = SPURIOUS(fg2, a2 * CONSTANTS.pi / 180.0f, width, depth);
                // Each pair in the table's order, from d1 towards d2.
                const float ga = rising ? g1 : g2;
                const float gb = rising ? g2 : g1;
                const float fa = rising ? fg1 : fg2;
                const float fb = rising ? fg2 : fg1;
                auto yes = [](bool s) { return std::string(s ? "  YES  " : "  NO   "); };
                const bool sa = rising ? s1 : s2;
                const bool sb = rising ? s2 : s1;
                dir::debug("  Direction: " + dir::fixed(ga, 7, 2) + " until " + dir::fixed(gb, 7, 2));
                dir::debug("  frequency: " + dir::fixed(fa, 7, 3) + " until " + dir::fixed(fb, 7, 3));
                dir::debug("  spurious?: " + yes(sa) + std::string(7, ' ') + yes(sb));
                // Ends on opposite sides of the board normal mean the subrange passes through
                // angles below the perpendicular limit, which are never spurious. Otherwise both
                // ends being spurious is called complete only when the frequency does not fall
                // from g1 to g2.
                if (a1 * a2 < 0.0f)
                    dir::debug(" (sub)interval not complete spurious");
                else if (s1 && s2)
                    dir::debug(fg1 <= fg2 ? " (sub)interval complete spurious" : " (sub)interval may be complete spurious");
                else
                    dir::debug(" (sub)interval not complete spurious");
            }
        }
    }
}

}  // namespace

// Only the first nine characters of direction_kind are compared. Any other kind, for short-crested
// waves, leaves everything as it is.
void CHECK_SPURIOUS(FArray2<float>& DIRECTION_BLOCK, std::int32_t) {
    if (WAVETYPE_DATA.longcrested())
        long_crested();
    else if (SPREADING_DATA.direction_kind.sub(1, 9) == "SPREADING")
        spreading();
    else if (SPREADING_DATA.direction_kind.sub(1, 9) == "DIRECTION")
        direction_table_overview(DIRECTION_BLOCK);
}

void SET_SPURIOUS_TYPE(std::int32_t b) {
    if (!WAVETYPE_DATA.longcrested()) return;
    const GridData& g = GRID_DATA;
    // Component k has the frequency (k-1)*df, so component 1 is 0 Hz. Example: first 11, last 201,
    // df 0.01 gives the band 0.1..2.0 Hz. A limit of 0.05 is ERASE, 2.5 is NONE, and 1.2 is CLIP.
    // A limit exactly on a band edge counts as CLIP.
    const float f_first = static_cast<float>(g.first_component - 1) * g.df;
    const float f_last = static_cast<float>(g.last_component - 1) * g.df;
    const float limit = RANGE_DATA.spurious_limit(b);
    if (limit < f_first)
        RANGE_DATA.spurious_type(b) = "ERASE";
    else if (limit > f_last)
        RANGE_DATA.spurious_type(b) = "NONE";
    else
        RANGE_DATA.spurious_type(b) = "CLIP";
}

}  // namespace ruvo
