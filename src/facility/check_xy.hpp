#pragma once
// The check of the point of generation of a long-crested wave (POSITION): the point must lie on the
// side of every generating board that its waves go to; POSITION_DATA.board_distance(b) receives each
// board's distance to it.

namespace ruvo {

void CHECK_XY();

}  // namespace ruvo
