#pragma once
// The point of generation (POSITION of the WAVETYPE block): the point of the basin where a
// long-crested wave is to have the phases of the wanted series, instead of at the board. The
// steering synthesis moves the wanted spectrum by k x POSITION_DATA.board_distance (k the wave
// number), so the distance is the path of the wave, along its direction, from the point to which
// the series' phase refers to the point of generation: for board 1 (or board 2 when board 1 does
// not generate) the centre of its first segment; for board 2 beside a generating board 1 the same
// point of board 1, reached through the phase tie between the boards.

namespace ruvo {

// Refuses a point of generation for short-crested waves and a point behind a generating board (or
// beyond the ends of a board that only generates perpendicular waves), each with a boxed message
// and stop code 10; else sets POSITION_DATA.board_distance of every generating board and
// POSITION_DATA.given.
void CHECK_XY();

// The path, in m, along which the per-segment synthesis ties the phase of the centre of board 2's
// first segment to that of board 1's: along board 1 from the centre of its first segment to the
// crossing point of the two board lines, then along board 2 to the centre of its first segment,
// each stretch weighted by the sine of the wave's angle at that board (degrees): THETA_SEGMENTS the
// angle of board 1's segment phases, THETA_1 and THETA_2 the wave's angle at boards 1 and 2. The
// wave number times it is the phase that board 2's first segment is ahead of board 1's. 0 when
// THETA_1 or THETA_2 is a marker of a direction a board does not generate.
double board_tie_path(float theta_segments, float theta_1, float theta_2);

}  // namespace ruvo
