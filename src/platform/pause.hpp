#pragma once
// Waits never block a run without a terminal: the text is written to stderr and, only when a
// person is at the keyboard (a terminal, the run not in its background), the run waits for a key.
#include <string_view>

namespace ruvo {

// "Press any key" and the pauses of the numerical routines.
void pause_for_key(std::string_view text);

}  // namespace ruvo
