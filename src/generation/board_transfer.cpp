#include "generation/board_transfer.hpp"

#include <cmath>

#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/failure.hpp"
#include "model/facility_records.hpp"
#include "model/generation_records.hpp"
#include "model/input_records.hpp"
#include "model/markers.hpp"

namespace ruvo {
namespace {

// The board table, once per run: the hinge's depth below the still-water level and its height
// above the bottom, and the kind of board.
void fill_board_table() {
    TransferData& t = TRANSFER_DATA;
    const double h = DIRECTIVE_DATA.depth;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        const double level = BOARD_DATA.hinge_level(b);
        if (level <= -MARKER_MAGNITUDE) {
            t.board_kind(b) = TRANSFER_PISTON;
            t.hinge_height(b) = 0.0;
        } else {
            t.board_kind(b) = level >= 0.0 ? TRANSFER_FLAP : TRANSFER_COLUMN_FLAP;
            t.hinge_height(b) = level;
        }
        t.hinge_depth(b) = h - level;
    }
    t.biesel_ready = true;
}

}  // namespace

float BIESEL(std::int32_t board, float f) {
    if (!TRANSFER_DATA.biesel_ready) fill_board_table();
    if (!(f > 0.0f)) return 0.0f;

    const double h = DIRECTIVE_DATA.depth;
    const double k = or_stop(WAVENMB(f, DIRECTIVE_DATA.depth, 0.0f));
    const double kh = h * k;
    if (kh > DEEP_WATER_KH) return 0.5f;

    const double s = std::sinh(kh);
    const double c = std::cosh(kh);
    const double a = 0.5 * (c + kh / s);
    const TransferData& t = TRANSFER_DATA;
    if (t.board_kind(board) == TRANSFER_PISTON) return static_cast<float>(a / s);

    // A flap: the profile rises linearly from the hinge to 1 at the still-water level. Hinged
    // below the bottom, the bottom itself moves, and cosh(k l) becomes cosh(0) = 1.
    const double d = t.hinge_depth(board);
    const double cosh_hinge = t.board_kind(board) == TRANSFER_FLAP ? std::cosh(k * t.hinge_height(board)) : 1.0;
    return static_cast<float>(a / (s + (cosh_hinge - c) / (k * d)));
}

}  // namespace ruvo
