#pragma once
// The k-factor file, named by the K-FILE directive of the facility file: a per-board value file
// (facility/value_files.hpp) that gives segments a k factor between 0 and 1.

#include <cstdint>

#include "Ruvogen/keyword_reader.hpp"

namespace ruvo {

// The K-FILE line of the facility file open on FACILITY_UNIT and the name it gives, as written
// (case and inner blanks kept): the k-factor file, opened as named.
NamedFile K_FILE_NAME(std::int32_t facility_unit);

// Gives every segment of every board its k factor in KFACTOR_DATA: 1.0 without a K-FILE
// directive; else the values of the k-file, opened as named (without a search). Idle segments get
// 0, a segment whose k is below 1.0E-10 becomes idle, and KFACTOR_DATA.partial marks a board with
// some k strictly between 0 and 1. Every fault ends the run with a boxed message.
void K_FACTOR_INFO();

}  // namespace ruvo
