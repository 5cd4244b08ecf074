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
// above the bottom, and whether the piston's form is taken. It is, besides for a piston, for a flap
// hinged as deep below the floor as the not-given marker lies (or deeper): its column moves as a
// piston's to within rounding, and the form keeps the hinge level's huge products out.
void fill_board_table() {
    TransferData& t = TRANSFER_DATA;
    const double h = DIRECTIVE_DATA.depth;
    for (std::int32_t b = 1; b <= BOARD_DATA.board_count; ++b) {
        const double level = BOARD_DATA.hinge_level(b);
        t.piston_form(b) = BOARD_DATA.kind(b) == BoardKind::PISTON || level <= -MARKER_MAGNITUDE;
        t.hinge_height(b) = t.piston_form(b) ? 0.0 : level;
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
    if (t.piston_form(board)) return static_cast<float>(a / s);

    // A flap: the profile rises linearly from the hinge to 1 at the still-water level. Hinged
    // below the bottom, the bottom itself moves, and cosh(k l) becomes cosh(0) = 1.
    const double d = t.hinge_depth(board);
    const double cosh_hinge = BOARD_DATA.kind(board) == BoardKind::FLAP ? std::cosh(k * t.hinge_height(board)) : 1.0;
    return static_cast<float>(a / (s + (cosh_hinge - c) / (k * d)));
}

}  // namespace ruvo
