#pragma once
// Records of the signal generation and steering output.
#include <cstdint>

#include "platform/fixed_text.hpp"
#include "platform/run_record.hpp"

namespace ruvo {

// The board being computed and the progress text of its computation: the board's name followed by
// the text of the current phase.
struct GenerationState {
    std::int32_t current_board = 0;             // 1 or 2 once the board loop has started
    FixedText<40> progress_prefix;
    std::int32_t progress_prefix_length = 0;    // trimmed length of the board's name
    void reset() { *this = GenerationState{}; }
    bool operator==(const GenerationState&) const = default;
};

inline RunRecord<GenerationState> GENERATION_STATE;

}  // namespace ruvo
