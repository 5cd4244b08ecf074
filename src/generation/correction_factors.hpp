#pragma once
// The factors at the reference frequency that the correction of a series multiplies in, as the
// set-ups leave them in SECOND_ORDER_DATA: one table for their reports on the debug file and for
// the check that each of them is finite.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/generation_records.hpp"

namespace ruvo {

// Where a factor is set up: the set-up of a board (the factors of its movement), the reflection
// set-up of the run, the reflection set-up of a board.
enum class FactorSetup { BOARD, REFLECTION, REFLECTION_BOARD };

// The report on the debug file that writes a factor (or a heading), if any.
enum class FactorReport { NONE, X_CORRECTIONS, ETA_CORRECTIONS };

struct CorrectionFactor {
    std::string_view label;             // the report's text before the value; a heading's whole record
    FactorReport report;
    FactorSetup setup;
    bool second_order;                  // set up (and reported) only with second order
    bool real;                          // reported as one number
    Complex8 (*value)(std::int32_t b);  // of board B; nullptr for a heading
};

// The factors and the headings of their reports, in the order of the reports.
std::span<const CorrectionFactor> CORRECTION_FACTORS();

// The name of FACTOR as its report shows it: the label without its blanks and its closing colon or
// equals sign.
std::string FACTOR_NAME(const CorrectionFactor& factor);

// One record of a factor report on the debug file: LABEL followed by the value; a complex value
// as the pair (real part, imaginary part).
void FACTOR_RECORD(std::string_view label, double value);
void FACTOR_RECORD(std::string_view label, Complex8 value);

// The records of REPORT for board B on the debug file, when the debug reports are on.
void FACTOR_REPORT(FactorReport report, std::int32_t b);

// Every factor of SETUP that the run sets up (those of second order only with it), of board B:
// the first that is not finite stops the run with a box that names it, the board, the reference
// frequency and the depth, and the directive that does without it.
void CHECK_CORRECTION_FACTORS(FactorSetup setup, std::int32_t b);

}  // namespace ruvo
