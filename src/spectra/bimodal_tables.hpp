#pragma once
// The density and direction tables of a bimodal sea. The energy matrix is mapped onto the
// frequency grid of the run; every grid frequency draws one direction from the directional
// distribution of its energy (Park-Miller numbers, the same for every run of the same input) and
// gets as density the energy of the directions that the boards can generate. Two files are
// written beside the bimodal seas file:
//
//   DNS (density file):   " Density,Seed,df=<df>,first=<first grid frequency>"
//                         then one density per grid frequency
//   DIR (direction file): "<frequency>,<direction>" lines: each grid frequency's direction held
//                         from 0.4 df below to 0.4 df above it, a jump ("1.E10") halfway to the
//                         next grid frequency
//
// Frequencies are written so that the readers give back Hz, also under RADIAL-FREQUENCY,YES.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/input_records.hpp"
#include "platform/farray.hpp"
#include "spectra/bimodal_seas.hpp"

namespace ruvo {

// Most grid frequencies of one bimodal sea: the DIR file holds three sets per grid frequency
// (one fewer for the last), and a table may hold at most MAX_VALUE_SETS.
inline constexpr std::int32_t MAX_BIMODAL_GRID_FREQUENCIES = (MAX_VALUE_SETS + 1) / 3;

// RESULT := the table (X, Y) of N points at VALUE, X ascending: Y(1) before X(1), Y(N) from X(N)
// on, else the straight line between the bracketing points. The search starts from the bracket of
// the previous call (LININT_DATA).
void LININT(std::span<const float> x, std::span<const float> y, std::int32_t n, float value, float& result);

namespace bimodal {

// The grid frequencies of the energetic band and what they carry.
struct GridTables {
    std::int32_t grid_first = 0;              // k_lo: grid frequency i is (k_lo + i - 1) df
    std::int32_t grid_count = 0;              // nk
    FArray1<float> grid_frequency;            // (1 .. nk), Hz
    FArray1<float> grid_direction;            // (1 .. nk), degrees, file frame
    FlagArray grid_fallback;                  // (1 .. nk): no direction could be drawn
    FArray1<float> density;                   // (1 .. nk): the DNS value
};

// The grid frequencies of SEA's energetic band, every one with its drawn direction and density.
GridTables grid_tables(const BimodalSeaData& sea);

// The lines of the DNS file and of the DIR file.
std::vector<std::string> density_lines(const GridTables& grid);
std::vector<std::string> direction_lines(const BimodalSeaData& sea, const GridTables& grid);

// The grid tables of SEA written as the DNS and DIR files beside the bimodal seas file;
// WAVETYPE_DATA.bimodal_file ends with the extension "dir".
void write_tables(const BimodalSeaData& sea);

}  // namespace bimodal
}  // namespace ruvo
