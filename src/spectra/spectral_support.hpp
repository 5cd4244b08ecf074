#pragma once
// Small helpers that the spectrum routines share: the name of the spectrum in messages, the
// lowest maximum frequency of the boards and the safe forming of a component index from a
// frequency quotient.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "driver/sizing_support.hpp"
#include "model/input_records.hpp"

namespace ruvo::spectra {

// 2 pi as the spectrum routines form it: 8 atan(1) in single precision.
inline float two_pi() { return 8.0f * std::atan(1.0f); }

// The name of the spectrum in messages and the debug report: "TMA-spectrum" for a JONSWAP
// spectrum with the finite-depth factor, else the name of the wave type.
inline std::string spectrum_name() {
    const WavetypeData& w = WAVETYPE_DATA;
    if (w.tma && w.wave_type == WAVE_TYPE_JONSWAP_SPECTRUM) return "TMA-spectrum";
    if (w.wave_type < WAVE_TYPE_REGULAR || w.wave_type > MAX_WAVE_TYPES) return {};
    return w.type_name(w.wave_type).str();
}

// The lowest maximum frequency of the boards, Hz.
inline float lowest_board_frequency() { return sizing::lowest_board_frequency(); }

// INT(QUOTIENT) for a non-negative frequency quotient, with the quotient first limited to LIMIT
// in floating point, so that a huge frequency cannot overflow the integer (NaN gives LIMIT).
inline std::int32_t limited_index(double quotient, std::int32_t limit) {
    if (!(quotient < static_cast<double>(limit))) return limit;
    if (!(quotient > 0.0)) return 0;
    return static_cast<std::int32_t>(quotient);
}

// A seed held as a real, as the 4-byte integer the generators take: truncated, and limited to
// the integer's range.
inline std::int32_t seed_integer(double value) {
    constexpr double largest = std::numeric_limits<std::int32_t>::max();
    if (!(value > -largest)) return -std::numeric_limits<std::int32_t>::max();
    if (!(value < largest)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

}  // namespace ruvo::spectra
