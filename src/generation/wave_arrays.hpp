#pragma once
// The arrays of the wave that the computation of the wanted signal works on, as the main sequence
// made them. Each array carries its extents; the counts that the computation knows them by are
// read from the arrays. An array that the wave type does not need has extent 1.
#include <cstdint>

#include "platform/farray.hpp"

namespace ruvo {

// The angle of every component at every board, read only: BOARD_DIRECTIONS for the components of
// wave types 1 and 2 (row j component j), ANGLES_TO_USE for the spectral components of wave types
// 3 to 7 (row r component first_component + r - 1); column 1 the absolute direction, column b + 1
// the angle at board b, degrees (a value of magnitude above MARKER_MAGNITUDE where the board does
// not make the component).
struct AngleTables {
    const FArray2<float>& BOARD_DIRECTIONS;
    const FArray2<float>& ANGLES_TO_USE;

    std::int32_t component_rows() const { return static_cast<std::int32_t>(BOARD_DIRECTIONS.rows()); }
    std::int32_t board_columns() const { return static_cast<std::int32_t>(BOARD_DIRECTIONS.cols()); }
    std::int32_t angle_rows() const { return static_cast<std::int32_t>(ANGLES_TO_USE.rows()); }
    std::int32_t angle_columns() const { return static_cast<std::int32_t>(ANGLES_TO_USE.cols()); }
};

// The two signal arrays and the angle tables. SINE_SIGNAL (sine_length, 2) holds the series of
// wave types 1 and 2, SPECTRAL_SIGNAL (NDIM, 2) the spectrum of wave types 3 to 7; column 1 the
// wanted surface elevation, column 2 the board's movement.
struct WaveArrays {
    FArray2<float>& SINE_SIGNAL;
    FArray2<float>& SPECTRAL_SIGNAL;
    AngleTables angles;

    std::int32_t sine_length() const { return static_cast<std::int32_t>(SINE_SIGNAL.rows()); }
    std::int32_t NDIM() const { return static_cast<std::int32_t>(SPECTRAL_SIGNAL.rows()); }
};

}  // namespace ruvo
