#include "facility/walls.hpp"

#include <cmath>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "Ruvogen/fields.hpp"
#include "Ruvogen/keyword_reader.hpp"
#include "Ruvogen/messages.hpp"
#include "Ruvogen/named_parameters.hpp"
#include "facility/geometry.hpp"
#include "facility/reading_tools.hpp"
#include "model/direction_records.hpp"
#include "model/facility_records.hpp"
#include "model/markers.hpp"

namespace ruvo {

using facility::fatal_box;
using facility::Field;
using facility::field_of;

namespace {

constexpr int FIELD_START = 0;
constexpr int FIELD_END = 1;
constexpr int FIELD_INDICATION = 2;
constexpr const char* KEYWORDS[] = {"START", "END", "INDICATION"};

[[noreturn]] void wall_line_fault(std::string_view line, const std::vector<std::string>& lines) {
    std::vector<std::string> all = {" ", "Error in:", "  " + std::string(line), " "};
    all.insert(all.end(), lines.begin(), lines.end());
    fatal_box(all);
}

// The pair x;y behind the ':' of a START or END field, into elements FIRST and FIRST + 1 of the
// line of wall W.
void read_point(std::string_view line, std::string_view field, std::string_view label, std::int32_t first,
                std::int32_t w) {
    const Field pair = field_of(field, 2, ":");
    float x = NOT_GIVEN;
    float y = NOT_GIVEN;
    UNFORM(pair.used(), pair.length, 1, "R4", x, ";");
    UNFORM(pair.used(), pair.length, 2, "R4", y, ";");
    const bool no_x = x < -MARKER_MAGNITUDE;
    const bool no_y = y < -MARKER_MAGNITUDE;
    if (no_x || no_y) {
        std::string padded(label);
        padded.resize(6, ' ');
        std::vector<std::string> lines = {"Coordinate missing in " + padded + ":"};
        if (no_x) lines.emplace_back("   X-coordinate");
        if (no_y) lines.emplace_back("   Y-coordinate");
        wall_line_fault(line, lines);
    }
    WALL_DATA.line(first, w) = x;
    WALL_DATA.line(first + 1, w) = y;
}

const PlaneLine& board_line(std::int32_t b) { return BOARD_DATA.line.column(b); }
const PlaneLine& wall_line(std::int32_t w) { return WALL_DATA.line.column(w); }
std::string wall_name(std::int32_t w) { return WALL_DATA.name(w).str(); }
std::string board_name(std::int32_t b) { return b >= 1 && b <= MAX_BOARDS ? BOARD_DATA.name(b).str() : std::string(); }
// A board name in its full width of 20 characters.
std::string full_board_name(std::int32_t b) {
    return b >= 1 && b <= MAX_BOARDS ? std::string(BOARD_DATA.name(b).view()) : std::string(MAX_NAME_LENGTH, ' ');
}

// The crossing point of the line of wall W with the line of its board.
void crossing(std::int32_t w, float& x, float& y) { CROSS(board_line(WALL_DATA.board(w)), wall_line(w), x, y); }

// Every wall tied to the board it stands perpendicular to (the last such board), 0 for none.
void link_walls_to_boards() {
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        WALL_DATA.board(w) = 0;
        for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b)
            if (ANGLE_90(board_line(b), wall_line(w))) WALL_DATA.board(w) = b;
    }
}

// One box for all walls perpendicular to no board, then the end of the run.
void refuse_unlinked_walls() {
    std::vector<std::string> lines;
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        if (WALL_DATA.board(w) != 0) continue;
        for (const std::string& l : {std::string(" "), std::string(" *****"), "Wall " + wall_name(w) + " is not ",
                                     std::string("perpendicular to a wave board.")})
            lines.push_back(l);
    }
    if (!lines.empty()) fatal_box(lines);
}

// Two walls at two boards: at different boards, or both at the board that the side-wall method
// on two boards names.
void check_wall_pair() {
    const bool two_boards = SIDEWALL_DATA.two_boards;
    if (!two_boards && WALL_DATA.board(1) == WALL_DATA.board(2))
        fatal_box({" ", "The walls are perpendicular to one board: " + full_board_name(WALL_DATA.board(1))});
    const std::int32_t selected = SIDEWALL_DATA.selected_board;
    if (two_boards && !(WALL_DATA.board(1) == selected && WALL_DATA.board(2) == selected))
        fatal_box({" ", "The walls are not perpendicularto board: " + full_board_name(selected)});
}

// Where the line of every wall crosses the line of its board: 0 on the board, 1 before its
// START, 2 beyond its END.
void position_crossings() {
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        const std::int32_t b = WALL_DATA.board(w);
        float x = 0.0f;
        float y = 0.0f;
        CROSS(wall_line(w), board_line(b), x, y);
        if (POINT_ON_LINE_SEGMENT(x, y, board_line(b))) WALL_DATA.position(w) = 0;
        else WALL_DATA.position(w) = BEYOND_BEGIN(board_line(b), wall_line(w)) ? 2 : 1;
    }
}

// Two boards meeting at a corner: one box for all walls beyond board 1's END or before board 2's
// START, where the boards meet, then the end of the run.
void refuse_walls_at_corner() {
    std::vector<std::string> lines;
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        const std::int32_t b = WALL_DATA.board(w);
        const std::int32_t p = WALL_DATA.position(w);
        if (!((b == 1 && p == 2) || (b == 2 && p == 1))) continue;
        lines.emplace_back(" ");
        lines.emplace_back(" *****");
        lines.push_back("Wall " + wall_name(w) + " is ");
        lines.push_back(b == 1 ? "after the end of board " + full_board_name(1) + "."
                               : "before the begin of board " + full_board_name(2) + ".");
    }
    if (!lines.empty()) fatal_box(lines);
}

// A wall whose line crosses its board must stop short of the board: the first that reaches it or
// runs through it ends the run.
void refuse_walls_through_board() {
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        if (WALL_DATA.position(w) != 0) continue;
        float x = 0.0f;
        float y = 0.0f;
        crossing(w, x, y);
        if (POINT_ON_LINE_SEGMENT(x, y, wall_line(w)))
            fatal_box({" ", "Wall " + wall_name(w) + " intersects",
                       "wave board " + board_name(WALL_DATA.board(w)) + ".", "Please correct."});
    }
}

// A wall whose line passes by its board must reach in front of the board line: a box for every
// wall wholly behind it, then the end of the run.
void refuse_walls_behind_board() {
    bool behind = false;
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        if (WALL_DATA.position(w) == 0) continue;
        const std::int32_t b = WALL_DATA.board(w);
        const PlaneLine& l = wall_line(w);
        float x = 0.0f;
        float y = 0.0f;
        crossing(w, x, y);
        const bool start_in_front = TO_THE_RIGHT(board_line(b), PlaneLine{x, y, l(1), l(2)});
        const bool end_in_front = TO_THE_RIGHT(board_line(b), PlaneLine{x, y, l(3), l(4)});
        if (start_in_front || end_in_front) continue;
        STOP_BOX({" ", "Wall " + wall_name(w) + " has no part in front", "of wave board " + board_name(b) + ".",
                  "It will not be available for reflection.", "Please correct."});
        behind = true;
    }
    if (behind) STOP_AFTER_BOXES();
}

// Wall W, whose line crosses the line of its board at (X, Y) outside the board, cut off at that
// point where it reaches behind the board line.
void cut_behind_board(std::int32_t w, float x, float y) {
    const std::int32_t b = WALL_DATA.board(w);
    const PlaneLine& l = wall_line(w);
    const bool start_in_front = TO_THE_RIGHT(board_line(b), PlaneLine{l(1), l(2), x, y});
    const bool end_in_front = TO_THE_RIGHT(board_line(b), PlaneLine{l(3), l(4), x, y});
    if (start_in_front && !end_in_front) {
        WALL_DATA.line(3, w) = x;
        WALL_DATA.line(4, w) = y;
    } else if (end_in_front && !start_in_front) {
        WALL_DATA.line(1, w) = x;
        WALL_DATA.line(2, w) = y;
    }
}

// Wall W turned, when need be, so that its START is the end nearer to (X, Y) on the board line.
void start_nearer_board(std::int32_t w, float x, float y) {
    OneBased<float, 4, MAX_WALLS>& line = WALL_DATA.line;
    const double d1 = std::hypot(double(line(1, w)) - x, double(line(2, w)) - y);
    const double d2 = std::hypot(double(line(3, w)) - x, double(line(4, w)) - y);
    if (d2 < d1) {
        std::swap(line(1, w), line(3, w));
        std::swap(line(2, w), line(4, w));
    }
}

// Every wall left as its stretch in front of its board, its START the end nearer to the board line.
void cut_and_order_walls() {
    for (std::int32_t w = 1; w <= WALL_DATA.wall_count; ++w) {
        float x = 0.0f;
        float y = 0.0f;
        crossing(w, x, y);
        if (WALL_DATA.position(w) != 0) cut_behind_board(w, x, y);
        start_nearer_board(w, x, y);
    }
}

}  // namespace

bool REFLECTION_WALL(std::int32_t max_walls) {
    if (!OPDR("WALL", FACILITY_DATA.unit, READER_DATA.line, READER_DATA.line_length, ReaderMode::CHANGE)) return false;
    WALL_DATA.wall_count += 1;
    if (WALL_DATA.wall_count > max_walls) return true;
    const std::int32_t w = WALL_DATA.wall_count;
    const std::string line(READER_DATA.line.sub(1, READER_DATA.line_length));

    Field fields[3];
    for (int i = 0; i < 3; ++i) {
        fields[i] = field_of(line, i + 2, ",=");
        if (fields[i].length <= 0)
            wall_line_fault(line, {"Three parameter fields are used.", "A parameter is missing.", "You must give:",
                                   "    START:x;y", "    END:x;y", "    INDICATION=name"});
    }
    // Which field holds which keyword; a later field replaces an earlier one.
    int where[3] = {-1, -1, -1};
    for (int i = 0; i < 3; ++i) {
        const Field head = field_of(fields[i].used(), 1, ":");
        if (head.used() == "START") where[FIELD_START] = i;
        if (head.used() == "END") where[FIELD_END] = i;
    }
    for (int i = 0; i < 3; ++i)
        if (field_of(fields[i].used(), 1, "=").used() == "INDICATION") where[FIELD_INDICATION] = i;
    int missing = 0;
    for (int where_k : where) missing += where_k < 0 ? 1 : 0;
    if (missing > 0) {
        std::vector<std::string> lines = {missing == 1 ? "A parameter field is missing:" : "Parameter fields are missing:"};
        for (int k = 0; k < 3; ++k)
            if (where[k] < 0) lines.push_back("   " + std::string(KEYWORDS[k]) + "-parameter field");
        lines.emplace_back(missing == 1 ? "It must be in one of the first 3 parameter fields"
                                        : "They must be found in the first 3 parameter fields");
        lines.emplace_back("where parameter fields are seperated by commas");
        wall_line_fault(line, lines);
    }

    read_point(line, fields[where[FIELD_START]].used(), "START", 1, w);
    read_point(line, fields[where[FIELD_END]].used(), "END", 3, w);

    const Field& indication = fields[where[FIELD_INDICATION]];
    FixedText<LINE_LENGTH> name;
    std::int32_t name_length = 0;
    NAMEDS(indication.used(), indication.length, "INDICATION", name, name_length, ",");
    if (name_length <= 0) wall_line_fault(line, {"No name in the INDICATION parameter."});
    WALL_DATA.name(w) = name.sub(1, name_length);
    return true;
}

void CHECK_WALLS() {
    const bool two_board_layout = BOARD_DATA.board_count == 2;
    link_walls_to_boards();
    refuse_unlinked_walls();
    if (two_board_layout && WALL_DATA.wall_count == 2) check_wall_pair();
    position_crossings();
    if (two_board_layout && !SIDEWALL_DATA.two_boards) refuse_walls_at_corner();
    refuse_walls_through_board();
    refuse_walls_behind_board();
    cut_and_order_walls();
}

}  // namespace ruvo
