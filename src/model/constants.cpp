/*
 * Sets the run's angle and gravity constants, fills WAVETYPE_DATA's name table, formats
 * frequencies in Hz and rad/s, and writes debug-file records.
 */
#include "model/constants.hpp"

#include <cmath>
#include <cstdint>
#include <string>

#include "Ruvogen/utilities.hpp"
#include "model/input_records.hpp"
#include "platform/fortran_format.hpp"
#include "platform/units.hpp"

namespace ruvo {

void CONSTA() {
    // Pi comes from 4 atan(1) in float, and the three angle constants below derive from it, so
    // CONSTA must run before any of them is read.
    CONSTANTS.pi = 4.0f * std::atan(1.0f);
    CONSTANTS.two_pi = CONSTANTS.pi + CONSTANTS.pi;
    CONSTANTS.rad_to_deg = 180.0f / CONSTANTS.pi;
    CONSTANTS.deg_to_rad = CONSTANTS.pi / 180.0f;
    CONSTANTS.g = 9.81f;

    WAVETYPE_DATA.type_count = static_cast<std::int32_t>(WAVE_TYPE_NAMES.size());
    // The name table is numbered from 1, so slot i takes element i - 1 of WAVE_TYPE_NAMES.
    for (std::int32_t i = 1; i <= WAVETYPE_DATA.type_count; ++i) {
        WAVETYPE_DATA.type_name(i).clear();
        WAVETYPE_DATA.type_name(i) = WAVE_TYPE_NAMES[static_cast<std::size_t>(i - 1)];
        WAVETYPE_DATA.type_name_length(i) = CHARL(WAVETYPE_DATA.type_name(i));
    }
}

std::string FREQUENCY_IN_BOTH_UNITS(float f) {
    const float two_pi = 8.0f * std::atan(1.0f);   // CONSTANTS.two_pi, also where CONSTA has not run
    return e12(f) + " Hz (" + e12(static_cast<double>(two_pi * f)) + " rad/s)";
}

void DEBUG_RECORD(std::string_view items) {
    if (!DEBUG_DATA.file_open) return;
    std::string record(" ");
    record += items;
    UNITS().write_record(DEBUG_DATA.unit, record);
}

}  // namespace ruvo
