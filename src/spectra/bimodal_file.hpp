#pragma once
// The reader of the bimodal seas file: the frequencies, the directions and the energy matrix of a
// bimodal sea, checked as they are read.
//
// The bimodal seas file, read once from the top (lines before the matrix of at most 100
// characters, lines of the matrix of at most 100,000; a longer line is refused):
//   lines 1-8        free text
//   line 9           number of frequencies nf, columns 1-3 (up to a comma)
//   nf lines         one frequency in Hz each, columns 1-10, ascending by a constant step
//   2 lines          free text
//   1 line           number of directions nd, columns 1-3
//   nd lines         one direction in degrees each, columns 1-10, ascending by a constant step
//                    within 0..360 and closing the circle
//   7 lines          free text
//   1 line           the scale factor, the first comma-separated field
//   the rest         nf rows of nd values, blanks or commas between them; every row starts on a
//                    new line and may go on over several lines
// Matrix values times the scale factor are densities per Hz and per degree. Frequencies are in Hz
// whatever RADIAL-FREQUENCY says.
#include "spectra/bimodal_seas.hpp"

namespace ruvo::bimodal {

// Opens the file named by WAVETYPE_DATA.bimodal_file, refuses one that would be overwritten by the
// DNS or DIR file, and reads it into SEA: frequencies, directions, scale and energy matrix with its
// maximum.
void read_sea_file(BimodalSeaData& sea);

}  // namespace ruvo::bimodal
