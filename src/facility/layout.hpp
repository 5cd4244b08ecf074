#pragma once
// The layout of two boards: they must stand at right angles and frame one corner of the basin,
// board 2 on the right of board 1, the crossing point of their lines beyond board 1's START. The
// corner ends are the END of board 1 and the START of board 2. The optional CORNER directive names
// the board whose stretch next to the corner reflects the other board's waves:
//
//     CORNER,INDICATION=<board name>[,SEGMENTS,NUMBER=<n> | ,SEGMENTS,LENGTH=<l>]

namespace ruvo {

// Checks the two-board layout (stop code 10 with a boxed message when it is not met), sets
// CORNER_DATA.crossing_distance and crossing_segments of both boards, and makes idle, with a
// warning, the segments of a board that reach past the other board's line.
void CHECK_BOARDS();

// Reads the CORNER directive of a two-board facility: the facing flags, the corner section (and
// its idle segments with SEGMENTS) and the angle limits of the facing board's working segments.
// A one-board facility, or one without the directive, has no facing board.
void CORNER();

}  // namespace ruvo
