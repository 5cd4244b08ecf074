#pragma once
// Reflection walls: straight walls perpendicular to a wave board, one WALL line each,
//
//     WALL,START:<x>;<y>,END:<x>;<y>,INDICATION=<name>      (fields 2 to 4 in any order)
//
// read one after the other from the facility file, then tied to their boards and cut to their
// stretch in front of the board.
#include <cstdint>

namespace ruvo {

// Looks for the next WALL line of the facility file from its current position: FALSE when there
// is none. Else WALL_DATA.wall_count grows by one and, unless it now exceeds max_walls, the
// line is read into that wall; TRUE. A faulty line ends the run with a boxed message.
bool REFLECTION_WALL(std::int32_t max_walls);

// Links every wall to the board it is perpendicular to, classes where its line crosses the board
// line, tests the layout of walls and boards (stop code 10 with boxed messages), and leaves each
// wall as its stretch in front of its board, its START the end nearer to the board line.
void CHECK_WALLS();

}  // namespace ruvo
