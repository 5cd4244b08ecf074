/*
 * Turns each spectrum component's phase by its wave number times the board's distance to the point
 * of generation, with the modulus kept.
 */
#include "generation/spectrum_move.hpp"

#include <cmath>

#include "RuvoPCMath/dispersion.hpp"
#include "Ruvogen/failure.hpp"
#include "model/direction_records.hpp"
#include "model/input_records.hpp"

namespace ruvo {

void MOVE_SPECTRUM(float* spectrum, std::int32_t, std::int32_t, std::int32_t board, std::string_view) {
    if (!POSITION_DATA.given) return;
    const double x = POSITION_DATA.board_distance(board);
    const float df = GRID_DATA.df;
    for (std::int32_t k = GRID_DATA.first_component; k <= GRID_DATA.last_component; ++k) {
        // Component k is at 0-based elements 2k-2 (real) and 2k-1 (imaginary); k = 1 is the mean
        // level at elements 0 and 1.
        float& re = spectrum[2 * k - 2];
        float& im = spectrum[2 * k - 1];
        const float f = static_cast<float>(k - 1) * df;
        if (!(f > 0.0f)) continue;   // the mean level does not travel
        const float a = std::sqrt(re * re + im * im);
        // The wave number depends on the amplitude as well, so the modulus is found before the
        // phase moves.
        const double kw = or_stop(WAVENMB(f, DIRECTIVE_DATA.depth, a));
        const double phi = std::atan2(static_cast<double>(im), static_cast<double>(re)) + kw * x;
        re = static_cast<float>(a * std::cos(phi));
        im = static_cast<float>(a * std::sin(phi));
    }
}

}  // namespace ruvo
