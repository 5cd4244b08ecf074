#pragma once
// The first-order transfer of a wave board (the Biesel transfer function of linear wave-maker
// theory): the stroke at the still-water level per unit height of the wave that it makes.
#include <cstdint>

namespace ruvo {

// Above this kh the transfer is that of deep water, 0.5 for every board.
inline constexpr double DEEP_WATER_KH = 700.0;

// Stroke at the still-water level per unit wave height (m/m) of board BOARD at frequency F (Hz),
// in the depth of the run: a piston (HINGE,NO), a flap hinged at or above the bottom, or a flap
// hinged below the bottom, whose whole water column moves (its profile runs linearly from the
// bottom to the still-water level). A frequency of 0 or less makes no wave: 0.
float BIESEL(std::int32_t board, float f);

}  // namespace ruvo
