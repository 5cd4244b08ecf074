#pragma once
// The census of the WAVEBOARD blocks of the facility file.

namespace ruvo {

// Counts the WAVEBOARD blocks into BOARD_DATA.board_count (1 or 2) and tests that each block is
// closed by its own END:WAVEBOARD and that the ordering numbers (WAVEBOARD,n) can serve as board
// indices: one block without a number or with 1, or two blocks numbered 1 and 2 in either order.
// Every fault ends the run with a boxed message (stop code 10).
void BOARD_BLOCKS();

}  // namespace ruvo
